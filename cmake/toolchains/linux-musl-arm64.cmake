# Linux on arm64, on musl and linked statically with zig; tests run under qemu-aarch64.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(GREETING_ZIG_TARGET aarch64-linux-musl)
set(GREETING_QEMU_NAME qemu-aarch64)
set(GREETING_BASELINE "ARMv8.0-A")
set(GREETING_BASELINE_CPUS cortex-a53)
include(${CMAKE_CURRENT_LIST_DIR}/../ports/musl.cmake)
