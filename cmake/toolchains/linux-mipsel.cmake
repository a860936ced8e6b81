# Linux on mipsel (32-bit MIPS), with Debian's mipsel-linux-gnu cross compiler; tests run under
# qemu-mipsel, as the oldest processor Debian's mipsel is for.
set(CMAKE_SYSTEM_PROCESSOR mips)
set(GREETING_TRIPLET mipsel-linux-gnu)
set(GREETING_QEMU_NAME qemu-mipsel)
set(GREETING_BASELINE "MIPS32r2")
set(GREETING_BASELINE_CPUS 24Kf)
# A 4Kc is MIPS32r1, without the r2 instructions: the program must fail there.
set(GREETING_OLDER_CPU 4Kc)
include(${CMAKE_CURRENT_LIST_DIR}/../ports/linux.cmake)
