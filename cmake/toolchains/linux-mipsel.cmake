# Linux on mipsel, with Debian's mipsel-linux-gnu cross compiler; tests run under qemu-mipsel.
set(CMAKE_SYSTEM_PROCESSOR mips)
set(GREETING_TRIPLET mipsel-linux-gnu)
set(GREETING_QEMU_NAME qemu-mipsel)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
