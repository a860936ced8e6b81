# Linux on ppc64el (64-bit POWER, little-endian), on musl and linked statically with zig; tests run
# under qemu-ppc64le.
set(CMAKE_SYSTEM_PROCESSOR ppc64le)
set(GREETING_ZIG_TARGET powerpc64le-linux-musl)
set(GREETING_QEMU_NAME qemu-ppc64le)
set(GREETING_BASELINE "POWER8")
set(GREETING_BASELINE_CPUS power8)
include(${CMAKE_CURRENT_LIST_DIR}/../ports/musl.cmake)
