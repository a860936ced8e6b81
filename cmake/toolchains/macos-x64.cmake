# macOS on 64-bit Intel Macs, compiled by zig and linked by Apple's rules; nothing here can run
# what it builds, so its image and package are checked as files.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(GREETING_BASELINE "any 64-bit Intel Mac")
set(GREETING_MACOS_MINIMUM 11.0) # the oldest macOS whose system library stubs zig carries
include(${CMAKE_CURRENT_LIST_DIR}/../ports/darwin.cmake)
