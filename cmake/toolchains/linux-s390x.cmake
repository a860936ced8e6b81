# Linux on s390x (IBM Z), with Debian's s390x-linux-gnu cross compiler; tests run under
# qemu-s390x, as the oldest processor Debian's s390x is for.
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(GREETING_TRIPLET s390x-linux-gnu)
set(GREETING_QEMU_NAME qemu-s390x)
set(GREETING_BASELINE "z196")
# qemu 7.2's TCG cannot give every z196 facility: its z196 goes without those (qemu names them
# when asked for the whole model), none of which a compiler emits for ordinary code.
set(lacking klmd-sha-1 kimd-sha-1 km-tdea-192 km-tdea-128 km-dea kmc-tdea-192 kmc-tdea-128 kmc-dea
            kmac-tdea-192 kmac-tdea-128 kmac-dea dateh2 cmpsceh pfpo dfphp dfp emon parseh hfpue
            hfpm nonqks csske asnlxr tods)
list(TRANSFORM lacking APPEND =off)
list(JOIN lacking "," lacking)
set(GREETING_BASELINE_CPUS "z196-base,${lacking}")
include(${CMAKE_CURRENT_LIST_DIR}/../ports/linux.cmake)
