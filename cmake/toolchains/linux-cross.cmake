# Cross-building the Linux program with one of Debian's cross compilers, and running what it
# builds under qemu-user (a launcher prefix, never a binfmt handler). The file per architecture
# names the processor, the triplet and the emulator, then includes this one.
set(GREETING_PORT_NEEDS ${GREETING_TRIPLET}-g++ ${GREETING_QEMU_NAME}
    /usr/src/googletest/CMakeLists.txt)
set(GREETING_PORT_PACKAGES g++-${GREETING_TRIPLET} qemu-user googletest)
if(CMAKE_SCRIPT_MODE_FILE)
  include(${CMAKE_CURRENT_LIST_DIR}/port_needs.cmake)
  return()
endif()

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${GREETING_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${GREETING_TRIPLET}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${GREETING_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# -L: the target's dynamic loader and libraries, for the test programs that are not static.
# The loader would still read this machine's own library cache, which names its own libraries
# of that architecture where there are any (i386's, for Wine): LD_LIBRARY_PATH comes first.
find_program(GREETING_QEMU ${GREETING_QEMU_NAME})
if(GREETING_QEMU)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${GREETING_QEMU} -L /usr/${GREETING_TRIPLET}
      -E LD_LIBRARY_PATH=/usr/${GREETING_TRIPLET}/lib)
endif()
