# Linux on armhf (32-bit Arm, hard float), on musl and linked statically with zig; tests run under
# qemu-arm.
set(CMAKE_SYSTEM_PROCESSOR arm)
set(GREETING_ZIG_TARGET arm-linux-musleabihf)
set(GREETING_ZIG_CPU generic+v7a+vfp3d16+thumb2-neon-d32)
set(GREETING_QEMU_NAME qemu-arm)
set(GREETING_BASELINE "ARMv7-A with VFPv3-D16 and no NEON")
set(GREETING_BASELINE_CPUS cortex-a8 cortex-r5f)
set(GREETING_OLDER_CPU arm1176)
include(${CMAKE_CURRENT_LIST_DIR}/../ports/musl.cmake)
