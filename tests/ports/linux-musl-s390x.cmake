# Linux on s390x on musl, a port nobody named, written as data as any port is: zig 0.11 cannot
# build for it (its LLVM has no s390x linker), and the port must say so.
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(GREETING_ZIG_TARGET s390x-linux-musl)
set(GREETING_QEMU_NAME qemu-s390x)
set(GREETING_BASELINE "z196")
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/ports/musl.cmake)
