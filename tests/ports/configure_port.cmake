# Configures the program for a port nobody named, from its toolchain file alone, in a folder of
# this test's own that is removed again, and checks what the build makes of it:
#   linux-hppa    the compiler warns that it has no stack protector: none is claimed or passed on
#   linux-x32     no emulator, since its programs run here natively where the kernel allows; a
#                 libm.a that names a missing file keeps it from linking statically, and the
#                 cache says so
#   macos-x64-13  built, and its suite passes: the image is for macOS 13 and later, and so says
#                 the tarball's README; the tarball is named as the port, apart from macos-x64's
# Either way, the flags in the environment are this machine's, and do not reach the port.
# Run as: cmake -DPORT=linux-hppa|linux-x32|macos-x64-13 -DSOURCE_DIR=... -DWORK=...
#         -P configure_port.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../support/problems.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../support/outer_flags.cmake)
file(REMOVE_RECURSE ${WORK})
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK} -G Ninja
          -DCMAKE_TOOLCHAIN_FILE=${SOURCE_DIR}/tests/ports/${PORT}.cmake
          -DGREETING_STATIC=ON -DBUILD_TESTING=${BUILD_TESTING}
  OUTPUT_VARIABLE said ERROR_VARIABLE said RESULT_VARIABLE failed)
if(failed)
  file(REMOVE_RECURSE ${WORK})
  message(FATAL_ERROR "configuring for ${PORT} failed:\n${said}")
endif()
file(READ ${WORK}/CMakeCache.txt cache)
file(READ ${WORK}/build.ninja rules)
set(problems "")
if(PORT STREQUAL "linux-hppa")
  if(cache MATCHES "GREETING_COMPILER_TAKES_fstack_protector_strong:INTERNAL=1")
    list(APPEND problems "-fstack-protector-strong is recorded as taken")
  endif()
  if(rules MATCHES "-fstack-protector")
    list(APPEND problems "-fstack-protector-strong reaches the compiler")
  endif()
elseif(PORT STREQUAL "linux-x32")
  if(NOT said MATCHES "libm.a: a linker script, and a static link with it fails")
    list(APPEND problems "the broken static libm.a was not noticed")
  endif()
  if(NOT cache MATCHES "GREETING_LINKED_STATICALLY:INTERNAL=OFF")
    list(APPEND problems "the cache does not say that it is linked dynamically")
  endif()
  if(rules MATCHES "qemu")
    list(APPEND problems "it has an emulator")
  endif()
  if(NOT EXISTS ${WORK}/tests/unit/CTestTestfile.cmake)
    list(APPEND problems "its suites are not there to run natively")
  endif()
elseif(PORT STREQUAL "macos-x64-13")
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK}
                  OUTPUT_VARIABLE ran ERROR_VARIABLE ran RESULT_VARIABLE failed)
  if(NOT failed) # one after the other: two COMMANDs would run side by side, as a pipeline
    execute_process(COMMAND ${CMAKE_CTEST_COMMAND} --test-dir ${WORK} --output-on-failure
                    OUTPUT_VARIABLE ran ERROR_VARIABLE ran RESULT_VARIABLE failed)
  endif()
  if(failed)
    list(APPEND problems "its build or its suite failed:\n${ran}")
  endif()
  string(REGEX MATCH "CMAKE_PROJECT_VERSION:STATIC=([^\n]+)" version "${cache}")
  set(tarball ${WORK}/greeting-${CMAKE_MATCH_1}-macos-x64-13.tar.gz)
  file(GLOB packed RELATIVE ${WORK} ${WORK}/*.tar.gz)
  if(NOT EXISTS ${tarball})
    list(APPEND problems "no ${tarball}, but: ${packed}")
  endif()
endif()
file(REMOVE_RECURSE ${WORK})
report_problems("${PORT}" "${PORT}: as it should be" "\nconfigure said:\n${said}")
