# Checks, with Debian's LLVM tools, that an image is what a Mac runs: a position-independent Mach-O
# executable for ARCH, for macOS MINIMUM and later, that loads libraries from /usr/lib alone
# (the system's own) and waits with select(), since macOS's poll() cannot wait on a terminal.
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
