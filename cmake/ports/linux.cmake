# Cross-building the Linux program with one of Debian's cross compilers, and running what it
# builds under qemu-user (a launcher prefix, never a binfmt handler). Included by a port's
# toolchain file in cmake/toolchains/, which first names:
#   CMAKE_SYSTEM_PROCESSOR  the processor
#   GREETING_TRIPLET        Debian's triplet for it
#   GREETING_QEMU_NAME      qemu-user's program for it; left out where its programs run here
#                           natively (x32, where the kernel allows it)
#   GREETING_BASELINE       the oldest processor its Debian architecture is for, in words
#   GREETING_BASELINE_CPUS  qemu's models of that processor: the first runs every suite, each
#                           further one the terminal cases again (none where qemu has one only)
#   GREETING_OLDER_CPU      optional: a model older than the baseline, on which the program must
#                           fail, so that the baseline is known to be checked at all
if(NOT GREETING_TRIPLET)
  message(FATAL_ERROR "cmake/ports/linux.cmake is included by a port's toolchain file in "
                      "cmake/toolchains/, which names the port first; it is no port of its own.")
endif()
string(REPLACE "_" "-" package_triplet ${GREETING_TRIPLET}) # Debian's package names have no _
set(GREETING_PORT_NEEDS ${GREETING_TRIPLET}-g++ /usr/src/googletest/CMakeLists.txt)
set(GREETING_PORT_PACKAGES g++-${package_triplet} googletest)
if(GREETING_QEMU_NAME)
  list(APPEND GREETING_PORT_NEEDS ${GREETING_QEMU_NAME})
  list(APPEND GREETING_PORT_PACKAGES qemu-user)
endif()
include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)
answer_as_a_script_or_configure()
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${GREETING_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${GREETING_TRIPLET}-g++)

find_target_files_in(/usr/${GREETING_TRIPLET})

if(NOT GREETING_QEMU_NAME)
  set(GREETING_RUNS_NATIVELY ON)
  return()
endif()
# -L: the target's dynamic loader and libraries, for the test programs that are not static.
# The loader would still read this machine's own library cache, which names its own libraries
# of that architecture where there are any (i386's, for Wine): LD_LIBRARY_PATH comes first.
run_under_qemu(-L /usr/${GREETING_TRIPLET} -E LD_LIBRARY_PATH=/usr/${GREETING_TRIPLET}/lib)
