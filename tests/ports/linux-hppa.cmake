# Linux on hppa (PA-RISC), a port nobody named, written as data as any port is: Debian's
# hppa-linux-gnu cross compiler warns that it has no stack protector and builds on without one,
# and the build must not claim one.
set(CMAKE_SYSTEM_PROCESSOR hppa)
set(GREETING_TRIPLET hppa-linux-gnu)
set(GREETING_QEMU_NAME qemu-hppa)
set(GREETING_BASELINE "PA-RISC 1.1")
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/ports/linux.cmake)
