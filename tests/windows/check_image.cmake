# Checks that an executable is a BITS-bit x86 Windows console image that needs no DLL beyond
# those every Windows ships, that it keeps ASLR and DEP (and, at 64 bits, high-entropy ASLR) and
# is terminal-server aware, that a 32-bit one says it registers no structured exception
# handler, that its header names Vista (6.0) as its oldest system and MAJOR.MINOR as its
# version, and that it carries no link time.
# Run as: cmake -DOBJDUMP=... -DIMAGE=... -DBITS=32|64 -DMAJOR=... -DMINOR=... -P check_image.cmake
execute_process(COMMAND ${OBJDUMP} -p -f ${IMAGE} OUTPUT_VARIABLE dump RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "objdump could not read ${IMAGE}")
endif()

set(problems "")
# A pattern the dump must match, and what it means when it does not.
macro(require pattern problem)
  if(NOT dump MATCHES "${pattern}")
    list(APPEND problems "${problem}")
  endif()
endmacro()
if(BITS EQUAL 64)
  set(format pei-x86-64)
  set(magic 020b) # PE32+
  set(flags DYNAMIC_BASE NX_COMPAT TERMINAL_SERVICE_AWARE HIGH_ENTROPY_VA)
else()
  set(format pei-i386)
  set(magic 010b) # PE32
  set(flags DYNAMIC_BASE NX_COMPAT TERMINAL_SERVICE_AWARE NO_SEH)
endif()
require("file format ${format}" "not a ${format} image")
require("Magic[ \t]+${magic}" "not the ${BITS}-bit PE format")
require("Subsystem[ \t]+00000003" "not the console subsystem")
require("MajorOSystemVersion[ \t]+6\n" "the oldest system is not 6")
require("MajorSubsystemVersion[ \t]+6\n" "the subsystem version is not 6")
require("MajorImageVersion[ \t]+${MAJOR}\nMinorImageVersion[ \t]+${MINOR}\n"
        "the image version is not ${MAJOR}.${MINOR}")
require("Time/Date[ \t]+Thu Jan  1 00:00:00 1970" "carries a link time")
foreach(characteristic IN LISTS flags)
  require("DllCharacteristics[^\n]*\n([ \t]+[A-Z_]+\n)*[ \t]+${characteristic}\n"
          "no ${characteristic}")
endforeach()
string(REGEX MATCHALL "DLL Name: [^\n]+" import_lines "${dump}")
set(imports "")
foreach(line IN LISTS import_lines)
  string(REPLACE "DLL Name: " "" dll "${line}")
  list(APPEND imports "${dll}")
  string(TOLOWER "${dll}" dll)
  if(NOT dll MATCHES "^(kernel32|msvcrt)\\.dll$")
    list(APPEND problems "imports ${dll}")
  endif()
endforeach()

if(problems)
  message(FATAL_ERROR "${IMAGE}: ${problems}")
endif()
message(STATUS "${IMAGE}: ${format} console image for Windows 6.0 (${flags}) importing ${imports}")
