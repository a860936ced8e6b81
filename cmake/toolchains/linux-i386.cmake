# Linux on i386, with Debian's i686-linux-gnu cross compiler; tests run under qemu-i386.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(GREETING_TRIPLET i686-linux-gnu)
set(GREETING_QEMU_NAME qemu-i386)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
