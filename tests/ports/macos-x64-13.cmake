# macOS 13 and later on Intel Macs, a Mac target nobody named, written as data as any port is:
# the same processor as macos-x64, so its tarball must be named apart from that one's.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(GREETING_BASELINE "a 64-bit Intel Mac")
set(GREETING_MACOS_MINIMUM 13.0)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/ports/darwin.cmake)
