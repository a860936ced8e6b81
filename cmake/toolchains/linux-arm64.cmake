# Linux on arm64, with Debian's aarch64-linux-gnu cross compiler; tests run under qemu-aarch64.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(GREETING_TRIPLET aarch64-linux-gnu)
set(GREETING_QEMU_NAME qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
