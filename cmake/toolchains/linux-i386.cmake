# Linux on i386 (32-bit x86), with Debian's i686-linux-gnu cross compiler; tests run under
# qemu-i386, as the oldest processor Debian's i386 is for.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(GREETING_TRIPLET i686-linux-gnu)
set(GREETING_QEMU_NAME qemu-i386)
set(GREETING_BASELINE "i686")
set(GREETING_BASELINE_CPUS pentium2)
# A 486 has no CMOV, which i686 code uses: the program must fail there.
set(GREETING_OLDER_CPU 486)
include(${CMAKE_CURRENT_LIST_DIR}/../ports/linux.cmake)
