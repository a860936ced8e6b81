# Linux on arm64, with Debian's aarch64-linux-gnu cross compiler; tests run under qemu-aarch64, as
# the oldest processor Debian's arm64 is for.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(GREETING_TRIPLET aarch64-linux-gnu)
set(GREETING_QEMU_NAME qemu-aarch64)
set(GREETING_BASELINE "ARMv8.0-A")
set(GREETING_BASELINE_CPUS cortex-a53)
include(${CMAKE_CURRENT_LIST_DIR}/../ports/linux.cmake)
