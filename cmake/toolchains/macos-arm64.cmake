# macOS on Apple silicon, compiled by zig and linked by Apple's rules; nothing here can run what
# it builds, so its image and package are checked as files.
set(CMAKE_SYSTEM_PROCESSOR arm64)
set(GREETING_BASELINE "Apple silicon, from the M1 on")
set(GREETING_MACOS_MINIMUM 11.0) # the oldest macOS whose system library stubs zig carries
include(${CMAKE_CURRENT_LIST_DIR}/../ports/darwin.cmake)
