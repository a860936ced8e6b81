# macOS on Apple silicon, compiled by zig and linked by Apple's rules; nothing here can run what
# it builds, so its image and package are checked as files.
set(CMAKE_SYSTEM_PROCESSOR arm64)
set(GREETING_BASELINE "Apple silicon, from the M1 on")
include(${CMAKE_CURRENT_LIST_DIR}/../ports/darwin.cmake)
