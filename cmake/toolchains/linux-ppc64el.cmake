# Linux on ppc64el, with Debian's powerpc64le-linux-gnu cross compiler; tests run under qemu-ppc64le.
set(CMAKE_SYSTEM_PROCESSOR ppc64le)
set(GREETING_TRIPLET powerpc64le-linux-gnu)
set(GREETING_QEMU_NAME qemu-ppc64le)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
