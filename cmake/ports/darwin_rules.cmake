# Read after CMake's rules for Apple's clang (CMAKE_USER_MAKE_RULES_OVERRIDE_CXX, which
# darwin.cmake names): zig's compiler refuses a linker option where it only compiles, so CMake's
# compiler checks ask it for verbose output with the compiler's own option alone.
set(CMAKE_CXX_VERBOSE_FLAG "-v")
