# Linux on mips64el, with Debian's mips64el-linux-gnuabi64 cross compiler; tests run under qemu-
# mips64el, as the oldest processor Debian's mips64el is for.
set(CMAKE_SYSTEM_PROCESSOR mips64)
set(GREETING_TRIPLET mips64el-linux-gnuabi64)
set(GREETING_QEMU_NAME qemu-mips64el)
set(GREETING_BASELINE "MIPS64r2")
set(GREETING_BASELINE_CPUS MIPS64R2-generic)
include(${CMAKE_CURRENT_LIST_DIR}/../ports/linux.cmake)
