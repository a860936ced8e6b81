# Linux on mipsel (32-bit MIPS), on musl and linked statically with zig; tests run under qemu-mipsel.
set(CMAKE_SYSTEM_PROCESSOR mips)
set(GREETING_ZIG_TARGET mipsel-linux-musl)
set(GREETING_ZIG_CPU mips32r2)
set(GREETING_QEMU_NAME qemu-mipsel)
set(GREETING_BASELINE "MIPS32r2")
set(GREETING_BASELINE_CPUS 24Kf)
include(${CMAKE_CURRENT_LIST_DIR}/../ports/musl.cmake)
