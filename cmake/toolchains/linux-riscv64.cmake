# Linux on riscv64, with Debian's riscv64-linux-gnu cross compiler; tests run under qemu-riscv64, as
# the oldest processor Debian's riscv64 is for.
set(CMAKE_SYSTEM_PROCESSOR riscv64)
set(GREETING_TRIPLET riscv64-linux-gnu)
set(GREETING_QEMU_NAME qemu-riscv64)
set(GREETING_BASELINE "RV64GC")
set(GREETING_BASELINE_CPUS sifive-u54)
include(${CMAKE_CURRENT_LIST_DIR}/../ports/linux.cmake)
