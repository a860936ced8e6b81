# Windows, the 32-bit x86 console, with Debian's i686-w64-mingw32 compiler; its suite runs under
# Wine in a 32-bit prefix (wine32 is an i386 package).
set(CMAKE_SYSTEM_PROCESSOR x86)
set(GREETING_TRIPLET i686-w64-mingw32)
set(GREETING_WINE_NAME wine)
set(GREETING_WINE_PACKAGE wine32:i386)
set(GREETING_WINE_ARCH win32)
include(${CMAKE_CURRENT_LIST_DIR}/../ports/mingw.cmake)
