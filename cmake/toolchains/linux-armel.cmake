# Linux on armel, with Debian's arm-linux-gnueabi cross compiler; tests run under qemu-arm.
set(CMAKE_SYSTEM_PROCESSOR arm)
set(GREETING_TRIPLET arm-linux-gnueabi)
set(GREETING_QEMU_NAME qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
