# Linux on armel (32-bit Arm, soft float), with Debian's arm-linux-gnueabi cross compiler; tests run
# under qemu-arm, as the oldest processor Debian's armel is for.
set(CMAKE_SYSTEM_PROCESSOR arm)
set(GREETING_TRIPLET arm-linux-gnueabi)
set(GREETING_QEMU_NAME qemu-arm)
set(GREETING_BASELINE "ARMv5TE")
set(GREETING_BASELINE_CPUS arm926)
include(${CMAKE_CURRENT_LIST_DIR}/../ports/linux.cmake)
