# Linux on riscv64, with Debian's riscv64-linux-gnu cross compiler; tests run under qemu-riscv64.
set(CMAKE_SYSTEM_PROCESSOR riscv64)
set(GREETING_TRIPLET riscv64-linux-gnu)
set(GREETING_QEMU_NAME qemu-riscv64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
