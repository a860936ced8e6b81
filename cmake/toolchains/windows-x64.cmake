# Windows, the 64-bit x86 console, with Debian's x86_64-w64-mingw32 compiler; its suite runs
# under wine64 in a 64-bit prefix.
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(GREETING_TRIPLET x86_64-w64-mingw32)
set(GREETING_WINE_NAME wine64)
set(GREETING_WINE_PACKAGE wine64)
set(GREETING_WINE_ARCH win64)
include(${CMAKE_CURRENT_LIST_DIR}/../ports/mingw.cmake)
