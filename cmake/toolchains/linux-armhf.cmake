# Linux on armhf, with Debian's arm-linux-gnueabihf cross compiler; tests run under qemu-arm.
set(CMAKE_SYSTEM_PROCESSOR arm)
set(GREETING_TRIPLET arm-linux-gnueabihf)
set(GREETING_QEMU_NAME qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
