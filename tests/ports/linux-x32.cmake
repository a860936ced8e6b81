# Linux on x32 (x86-64 with 32-bit pointers), a port nobody named, written as data as any port is:
# its programs run on x86-64 natively where the kernel allows it, with no emulator, and Debian's
# cross libm.a names a library that is not there, so it cannot link statically.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(GREETING_TRIPLET x86_64-linux-gnux32)
set(GREETING_BASELINE "x86-64")
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/ports/linux.cmake)
