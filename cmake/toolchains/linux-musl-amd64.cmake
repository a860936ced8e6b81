# Linux on amd64, on musl and linked statically with zig, for the tarball that runs on any Linux;
# its programs run here natively.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(GREETING_ZIG_TARGET x86_64-linux-musl)
set(GREETING_BASELINE "x86-64")
set(GREETING_BASELINE_CPUS qemu64)
include(${CMAKE_CURRENT_LIST_DIR}/../ports/musl.cmake)
