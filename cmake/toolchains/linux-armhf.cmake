# Linux on armhf (32-bit Arm, hard float), with Debian's arm-linux-gnueabihf cross compiler; tests
# run under qemu-arm, as the oldest processor Debian's armhf is for.
set(CMAKE_SYSTEM_PROCESSOR arm)
set(GREETING_TRIPLET arm-linux-gnueabihf)
set(GREETING_QEMU_NAME qemu-arm)
set(GREETING_BASELINE "ARMv7-A with VFPv3-D16 and no NEON")
# No model is exactly the baseline: cortex-a8 has NEON and no hardware divide, cortex-r5f the
# divide and no NEON, so an image that runs on both asks for neither.
set(GREETING_BASELINE_CPUS cortex-a8 cortex-r5f)
# The ARM1176 of the Raspberry Pi 1 and Zero is ARMv6, older than that: the program must fail
# there, where armel's runs.
set(GREETING_OLDER_CPU arm1176)
include(${CMAKE_CURRENT_LIST_DIR}/../ports/linux.cmake)
