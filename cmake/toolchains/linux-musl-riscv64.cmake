# Linux on riscv64, on musl and linked statically with zig; tests run under qemu-riscv64.
set(CMAKE_SYSTEM_PROCESSOR riscv64)
set(GREETING_ZIG_TARGET riscv64-linux-musl)
set(GREETING_QEMU_NAME qemu-riscv64)
set(GREETING_BASELINE "RV64GC")
set(GREETING_BASELINE_CPUS sifive-u54)
include(${CMAKE_CURRENT_LIST_DIR}/../ports/musl.cmake)
