# Linux on i386 (32-bit x86), on musl and linked statically with zig; tests run under qemu-i386.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(GREETING_ZIG_TARGET x86-linux-musl)
set(GREETING_ZIG_CPU i686)
set(GREETING_QEMU_NAME qemu-i386)
set(GREETING_BASELINE "i686")
set(GREETING_BASELINE_CPUS pentium2)
include(${CMAKE_CURRENT_LIST_DIR}/../ports/musl.cmake)
