# Linux on mips64el, with Debian's mips64el-linux-gnuabi64 cross compiler; tests run under qemu-mips64el.
set(CMAKE_SYSTEM_PROCESSOR mips64)
set(GREETING_TRIPLET mips64el-linux-gnuabi64)
set(GREETING_QEMU_NAME qemu-mips64el)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
