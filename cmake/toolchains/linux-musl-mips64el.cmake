# Linux on mips64el, on musl and linked statically with zig; tests run under qemu-mips64el.
set(CMAKE_SYSTEM_PROCESSOR mips64)
set(GREETING_ZIG_TARGET mips64el-linux-musl)
set(GREETING_QEMU_NAME qemu-mips64el)
set(GREETING_BASELINE "MIPS64r2")
set(GREETING_BASELINE_CPUS MIPS64R2-generic)
include(${CMAKE_CURRENT_LIST_DIR}/../ports/musl.cmake)
