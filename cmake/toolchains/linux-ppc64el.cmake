# Linux on ppc64el (64-bit POWER, little-endian), with Debian's powerpc64le-linux-gnu cross
# compiler; tests run under qemu-ppc64le, as the oldest processor Debian's ppc64el is for.
set(CMAKE_SYSTEM_PROCESSOR ppc64le)
set(GREETING_TRIPLET powerpc64le-linux-gnu)
set(GREETING_QEMU_NAME qemu-ppc64le)
set(GREETING_BASELINE "POWER8")
set(GREETING_BASELINE_CPUS power8)
include(${CMAKE_CURRENT_LIST_DIR}/../ports/linux.cmake)
