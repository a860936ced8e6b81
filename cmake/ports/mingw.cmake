# Cross-building for the Windows console with one of Debian's MinGW-w64 compilers, and running
# what it builds under Wine. Included by a port's toolchain file in cmake/toolchains/, which
# first names the processor, the triplet, Wine's program for its images and the package that
# holds it, and its prefix's architecture.
if(NOT GREETING_TRIPLET OR NOT GREETING_WINE_NAME)
  message(FATAL_ERROR "cmake/ports/mingw.cmake is included by a port's toolchain file in "
                      "cmake/toolchains/, which names the port first; it is no port of its own.")
endif()
string(REGEX REPLACE "-.*" "" cpu ${GREETING_TRIPLET})
string(REPLACE "_" "-" cpu ${cpu}) # Debian's package names write x86_64 as x86-64
# strip-nondeterminism writes the zip again, sorted (packaging/cpack_post_build.cmake).
set(GREETING_PORT_NEEDS ${GREETING_TRIPLET}-g++ ${GREETING_WINE_NAME} wineserver
    strip-nondeterminism)
set(GREETING_PORT_PACKAGES g++-mingw-w64-${cpu} wine ${GREETING_WINE_PACKAGE} strip-nondeterminism)
set(GREETING_PORT_PATHS /usr/lib/wine) # where Debian keeps wine64
include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)
answer_as_a_script_or_configure()
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_CXX_COMPILER ${GREETING_TRIPLET}-g++)
set(CMAKE_RC_COMPILER ${GREETING_TRIPLET}-windres)

find_target_files_in(/usr/${GREETING_TRIPLET})

# The C++ runtime, libgcc and winpthread go into the executable, so it needs no DLL that
# Windows itself does not ship.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
# Release images carry no symbols.
set(CMAKE_EXE_LINKER_FLAGS_RELEASE_INIT "-s")

find_program(GREETING_WINE ${GREETING_WINE_NAME} PATHS ${GREETING_PORT_PATHS})
if(GREETING_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${GREETING_WINE})
endif()
