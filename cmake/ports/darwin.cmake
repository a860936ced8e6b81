# Cross-building the program for macOS, by Apple's rules, with no Mac and no Apple SDK: zig's
# clang compiles, with the Darwin headers and the libc++ that zig carries; Debian's clang-14 links
# as Apple's compiler driver does, calling Debian's ld64.lld, which like Apple's ld takes Apple's
# options and no GNU ones. zig comes from npm, pinned by tools/npm/package-lock.json and installed
# into tools/npm/node_modules by tools/install-packages, which also has zig build libc++ once for
# each processor (tools/npm/darwin/PROCESSOR). Nothing here can run a Mach-O. Included by a port's
# toolchain file in cmake/toolchains/, which first names:
#   CMAKE_SYSTEM_PROCESSOR  x86_64 or arm64, as Apple names them
#   GREETING_BASELINE       the oldest Mac it is for, in words
#   GREETING_MACOS_MINIMUM  the oldest macOS it is for, as MAJOR.MINOR: one whose system library
#                           stubs zig carries (lib/libc/darwin/ in zig's folder); on Apple
#                           silicon 11 at the oldest
# The preset is named as the toolchain file, and so is the tarball: two targets never share one.
if(NOT CMAKE_SYSTEM_PROCESSOR OR NOT GREETING_BASELINE OR NOT GREETING_MACOS_MINIMUM)
  message(FATAL_ERROR "cmake/ports/darwin.cmake is included by a port's toolchain file in "
                      "cmake/toolchains/, which names the port first; it is no port of its own.")
endif()
# The oldest Mac in words with its oldest macOS, as the documents give them (once, though CMake
# reads a toolchain file more than once).
string(REGEX REPLACE "\\..*" "" macos_major ${GREETING_MACOS_MINIMUM})
string(REGEX REPLACE ", macOS [0-9]+ or later$" "" GREETING_BASELINE "${GREETING_BASELINE}")
string(APPEND GREETING_BASELINE ", macOS ${macos_major} or later")
string(REPLACE "arm64" "aarch64" zig_arch ${CMAKE_SYSTEM_PROCESSOR})
set(GREETING_ZIG_TARGET ${zig_arch}-macos.${GREETING_MACOS_MINIMUM})
set(apple_target ${CMAKE_SYSTEM_PROCESSOR}-apple-macos${GREETING_MACOS_MINIMUM})
include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)
set(GREETING_PORT_PACKAGES clang-14 lld-14 llvm-14 python3 googletest)
find_pinned_zig()
# One libc++ for each processor, built for the oldest macOS zig carries stubs for, which every
# later macOS runs; beside it, a system root for each macOS whose stubs zig carries.
set(runtime ${npm_tools}/darwin/${CMAKE_SYSTEM_PROCESSOR})
set(sdk ${runtime}/macos-${macos_major})
set(GREETING_PORT_NEEDS clang++-14 ld64.lld-14 llvm-ar-14 llvm-ranlib-14 llvm-objdump-14 llvm-nm-14
    llvm-strip-14 python3 ${zig} ${runtime}/libc++.a ${sdk}/usr/lib/libSystem.tbd
    /usr/src/googletest/CMakeLists.txt)
if(CMAKE_SCRIPT_MODE_FILE AND PREPARE)
  include(${CMAKE_CURRENT_LIST_DIR}/darwin_runtime.cmake)
  return()
endif()
answer_as_a_script_or_configure()

if(NOT EXISTS ${zig} OR NOT EXISTS ${runtime}/libc++.a)
  message(FATAL_ERROR "This Mac build needs zig from npm and the libc++ it builds, which are not "
                      "in ${npm_tools}: tools/install-packages installs them there.")
endif()
if(NOT EXISTS ${sdk}/usr/lib/libSystem.tbd)
  file(GLOB carried RELATIVE ${runtime} ${runtime}/macos-*)
  list(TRANSFORM carried REPLACE "^macos-" "")
  list(JOIN carried ", " carried)
  message(FATAL_ERROR "zig carries no system library stubs for macOS ${macos_major}, which "
                      "GREETING_MACOS_MINIMUM names; it has those of macOS ${carried}.")
endif()
set(CMAKE_SYSTEM_NAME Darwin)
compile_with_zig(${GREETING_ZIG_TARGET})
find_program(GREETING_LINK_DRIVER clang++-14 REQUIRED)
# LLVM's archiver, whose index ld64.lld reads: GNU ar's leaves Mach-O objects out of it.
find_program(CMAKE_AR llvm-ar-14 REQUIRED)
find_program(CMAKE_RANLIB llvm-ranlib-14 REQUIRED)
find_program(CMAKE_STRIP llvm-strip-14 REQUIRED)
# What the Mac suite reads the image with.
find_program(CMAKE_OBJDUMP llvm-objdump-14 REQUIRED)
find_program(GREETING_NM llvm-nm-14 REQUIRED)
set(CMAKE_USER_MAKE_RULES_OVERRIDE_CXX ${CMAKE_CURRENT_LIST_DIR}/darwin_rules.cmake)
# Apple's way: the compiler driver links, here Debian's clang-14 for the same target, and passes
# the options it is given to ld64 untouched; `lld` is clang's own ld64.lld (Debian's lld-14).
# libc++ is zig's, linked in.
# A rule is a shell line: its paths are quoted, for a tree in a folder with a space. ld64.lld
# hashes the image for its UUID in as many pieces as it has threads: one thread, so that the
# image is the same on any number of cores.
set(CMAKE_CXX_LINK_EXECUTABLE
    "\"${GREETING_LINK_DRIVER}\" --target=${apple_target} -fuse-ld=lld -Wl,--threads=1 \
-nostdlib++ -isysroot \"${sdk}\" <FLAGS> <CMAKE_CXX_LINK_FLAGS> <LINK_FLAGS> <OBJECTS> \
-o <TARGET> <LINK_LIBRARIES> \"${runtime}/libc++.a\" \"${runtime}/libc++abi.a\"")
find_target_files_in(${sdk})
