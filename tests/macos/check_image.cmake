# Checks, with Debian's LLVM tools, that an image is what a Mac runs: a position-independent Mach-O
# executable for ARCH, for macOS MINIMUM and later, with a null page and no segment both writable
# and executable, that loads libraries from /usr/lib alone (the system's own) and waits with
# select(), since macOS's poll() cannot wait on a terminal. Its code signature is
# check_signature.py's.
# Run as: cmake -DOBJDUMP=... -DNM=... -DIMAGE=... -DARCH=x86_64|arm64 -DMINIMUM=11.0
#         -P check_image.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../support/problems.cmake)
execute_process(COMMAND ${OBJDUMP} --macho --private-header --private-headers ${IMAGE}
                OUTPUT_VARIABLE headers RESULT_VARIABLE failed)
execute_process(COMMAND ${OBJDUMP} --macho --dylibs-used ${IMAGE} OUTPUT_VARIABLE dylibs)
execute_process(COMMAND ${NM} -u ${IMAGE} OUTPUT_VARIABLE undefined)
if(failed)
  message(FATAL_ERROR "${OBJDUMP} cannot read ${IMAGE} as Mach-O")
endif()
string(TOUPPER ${ARCH} cpu)
set(problems "")
function(require text pattern problem) # a function: a macro would read the pattern twice
  if(NOT text MATCHES "${pattern}")
    set(problems ${problems} "${problem}" PARENT_SCOPE)
  endif()
endfunction()
require("${headers}" "MH_MAGIC_64 +${cpu} " "not a 64-bit Mach-O for ${ARCH}")
require("${headers}" " EXECUTE " "not an executable")
require("${headers}" " PIE" "not position-independent")
require("${headers}" "cmd LC_BUILD_VERSION[^\n]*\n[^\n]*\n +platform macos\n[^\n]*\n +minos ${MINIMUM}\n"
        "not built for macOS ${MINIMUM} and later")
require("${headers}" "cmd LC_MAIN" "no entry point for dyld")
# A null page that catches null pointers, the first 4 GiB as Apple's linker makes it, and no
# segment both writable and executable, which macOS on Apple silicon refuses to map.
require("${headers}" "segname __PAGEZERO\n +vmaddr 0x0+\n +vmsize 0x0*100000000\n[^\n]*\n[^\n]*\n +maxprot ---\n"
        "no __PAGEZERO of 4 GiB at address 0 that may not be touched")
if(headers MATCHES "prot [r-]wx")
  list(APPEND problems "a segment is both writable and executable")
endif()
string(REGEX MATCHALL "\n\t[^\n(]+" libraries "${dylibs}")
if(NOT libraries)
  list(APPEND problems "loads no library at all")
endif()
foreach(library IN LISTS libraries)
  string(STRIP "${library}" library)
  if(NOT library MATCHES "^/usr/lib/")
    list(APPEND problems "loads ${library}, which is not the system's")
  endif()
endforeach()
require("${undefined}" "(^|\n) *_select(\\$[0-9A-Z]+)?\n" "does not import select()")
if(undefined MATCHES "(^|\n) *_poll\n")
  list(APPEND problems "imports poll()")
endif()
report_problems("${IMAGE}" "${IMAGE}: Mach-O for ${ARCH}, macOS ${MINIMUM} on, libraries:${libraries}")
