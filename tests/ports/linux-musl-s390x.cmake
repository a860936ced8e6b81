# Linux on s390x on musl, a port nobody named, written as data as any port is: zig 0.11 cannot
# build for it (its LLVM has no s390x linker), and the port must say so.
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(GREETING_ZIG_TARGET s390x-linux-musl)
set(GREETING_QEMU_NAME qemu-s390x)
set(GREETING_BASELINE "z196")
set(lacking klmd-sha-1 kimd-sha-1 km-tdea-192 km-tdea-128 km-dea kmc-tdea-192 kmc-tdea-128 kmc-dea
            kmac-tdea-192 kmac-tdea-128 kmac-dea dateh2 cmpsceh pfpo dfphp dfp emon parseh hfpue
            hfpm nonqks csske asnlxr tods)
list(TRANSFORM lacking APPEND =off)
list(JOIN lacking "," lacking)
set(GREETING_BASELINE_CPUS "z196-base,${lacking}")
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/ports/musl.cmake)
