# Linux on armel (32-bit Arm, soft float), on musl and linked statically with zig; tests run under
# qemu-arm. ARMv6 at the oldest, not Debian's ARMv5TE: zig's runtimes have no atomics for ARMv5.
set(CMAKE_SYSTEM_PROCESSOR arm)
set(GREETING_ZIG_TARGET arm-linux-musleabi)
set(GREETING_ZIG_CPU arm1176jz_s)
set(GREETING_QEMU_NAME qemu-arm)
set(GREETING_BASELINE "ARMv6")
set(GREETING_BASELINE_CPUS arm1176)
set(GREETING_OLDER_CPU arm926)
include(${CMAKE_CURRENT_LIST_DIR}/../ports/musl.cmake)
