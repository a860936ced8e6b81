# Cross-building for the 32-bit x86 Windows console with Debian's MinGW-w64 compiler; its
# suite runs under Wine (wine32 is an i386 package).
set(GREETING_TRIPLET i686-w64-mingw32)
set(GREETING_PORT_NEEDS ${GREETING_TRIPLET}-g++ wine wineboot wineserver)
set(GREETING_PORT_PACKAGES g++-mingw-w64-i686 wine wine32:i386)
if(CMAKE_SCRIPT_MODE_FILE)
  include(${CMAKE_CURRENT_LIST_DIR}/port_needs.cmake)
  return()
endif()

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)
set(CMAKE_CXX_COMPILER ${GREETING_TRIPLET}-g++)
set(CMAKE_RC_COMPILER ${GREETING_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${GREETING_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

# The C++ runtime, libgcc and winpthread go into the executable, so it needs no DLL that
# Windows itself does not ship.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
# Release images carry no symbols.
set(CMAKE_EXE_LINKER_FLAGS_RELEASE_INIT "-s")

find_program(WINE_PROGRAM wine)
if(WINE_PROGRAM)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${WINE_PROGRAM})
endif()
