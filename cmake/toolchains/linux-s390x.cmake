# Linux on s390x, with Debian's s390x-linux-gnu cross compiler; tests run under qemu-s390x.
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(GREETING_TRIPLET s390x-linux-gnu)
set(GREETING_QEMU_NAME qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
