# Building the Linux program on musl, static, with zig: zig's clang compiles and links it with the
# musl, libc++, libc++abi and libunwind that zig carries as sources, so that the image needs no
# library of the system it runs on, and carries no LGPL code. zig comes from npm (see
# common.cmake); tools/install-packages has it build those runtimes for each target once
# (tools/npm/musl/TARGET), and each tree starts its zig cache from that. What is built runs here
# natively (x86_64) or under qemu-user. Included by a port's toolchain file in cmake/toolchains/,
# named linux-musl-ARCH for Debian's name of the architecture, which first names:
#   CMAKE_SYSTEM_PROCESSOR  the processor
#   GREETING_ZIG_TARGET     zig's target for it, ARCH-linux-ABI
#   GREETING_ZIG_CPU        optional: zig's model of the oldest processor it is for, where zig's
#                           own default for the target is another (-mcpu)
#   GREETING_QEMU_NAME      qemu-user's program for it; left out for this machine's own
#   GREETING_BASELINE       the oldest processor it is for, in words
#   GREETING_BASELINE_CPUS  qemu's models of that processor, as for the glibc ports (linux.cmake)
#   GREETING_OLDER_CPU      optional: a model older than the baseline, which must fail to run it
if(NOT GREETING_ZIG_TARGET OR NOT GREETING_BASELINE)
  message(FATAL_ERROR "cmake/ports/musl.cmake is included by a port's toolchain file in "
                      "cmake/toolchains/, which names the port first; it is no port of its own.")
endif()
include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)
set(GREETING_PORT_PACKAGES llvm-14 googletest)
find_pinned_zig()
set(zig_flags -target ${GREETING_ZIG_TARGET})
set(runtime ${npm_tools}/musl/${GREETING_ZIG_TARGET})
if(GREETING_ZIG_CPU)
  list(APPEND zig_flags -mcpu=${GREETING_ZIG_CPU})
  string(APPEND runtime "-${GREETING_ZIG_CPU}")
endif()
set(GREETING_PORT_NEEDS llvm-objcopy-14 llvm-strip-14 ${zig} ${runtime}/cache
    /usr/src/googletest/CMakeLists.txt)
if(GREETING_QEMU_NAME)
  list(APPEND GREETING_PORT_NEEDS ${GREETING_QEMU_NAME})
  list(APPEND GREETING_PORT_PACKAGES qemu-user)
endif()
# Whether zig can build for the target at all, told in a second by compiling alone; a target it
# cannot build for is refused by name.
function(refuse_a_target_zig_cannot_build work)
  file(WRITE ${work}/target.cpp "#include <iostream>\nint main() { std::cout << 9; }\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -E env ZIG_GLOBAL_CACHE_DIR=${work}/cache
                          ZIG_LOCAL_CACHE_DIR=${work}/cache
                          ${zig} c++ ${zig_flags} -g0 -O3 -c ${work}/target.cpp
                          -o ${work}/target.o
                  ERROR_VARIABLE said RESULT_VARIABLE failed OUTPUT_QUIET)
  if(failed)
    execute_process(COMMAND ${zig} version OUTPUT_VARIABLE version OUTPUT_STRIP_TRAILING_WHITESPACE)
    file(REMOVE_RECURSE ${work})
    list(JOIN zig_flags " " target)
    message(FATAL_ERROR "zig ${version} cannot build for ${target}, which this port's toolchain "
                        "file names:\n${said}")
  endif()
  file(REMOVE ${work}/target.cpp ${work}/target.o)
endfunction()
if(CMAKE_SCRIPT_MODE_FILE AND PREPARE)
  # The runtimes, built into a zig cache by building the program as a tree of this port does,
  # with the same link, and renamed into place only once whole.
  if(EXISTS ${runtime}/cache)
    return()
  endif()
  set(work ${runtime}.work)
  file(REMOVE_RECURSE ${work})
  refuse_a_target_zig_cannot_build(${work})
  get_filename_component(source ${CMAKE_CURRENT_LIST_DIR}/../.. ABSOLUTE)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env GREETING_PREPARING_RUNTIMES=ON
                          ${CMAKE_COMMAND} -S ${source} -B ${work}/tree -G Ninja
                          -DCMAKE_TOOLCHAIN_FILE=${CMAKE_SCRIPT_MODE_FILE}
                          -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DGREETING_BENCH=OFF
                  OUTPUT_VARIABLE said ERROR_VARIABLE said RESULT_VARIABLE failed)
  if(NOT failed)
    execute_process(COMMAND ${CMAKE_COMMAND} --build ${work}/tree --target greeting
                    OUTPUT_VARIABLE said ERROR_VARIABLE said RESULT_VARIABLE failed)
  endif()
  if(failed)
    message(FATAL_ERROR "zig could not build musl and libc++ for ${GREETING_ZIG_TARGET}:\n${said}")
  endif()
  file(MAKE_DIRECTORY ${runtime})
  file(RENAME ${work}/tree/zig-cache ${runtime}/cache)
  file(REMOVE_RECURSE ${work})
  return()
endif()
answer_as_a_script_or_configure()
# The tree that builds the runtimes (above) says so in the environment, which its configure's
# checks see too.
set(preparing "$ENV{GREETING_PREPARING_RUNTIMES}")

if(EXISTS ${zig} AND NOT EXISTS ${runtime}/cache AND NOT preparing)
  refuse_a_target_zig_cannot_build(${CMAKE_BINARY_DIR}/zig-target)
endif()
if(NOT EXISTS ${zig} OR (NOT EXISTS ${runtime}/cache AND NOT preparing))
  message(FATAL_ERROR "This musl build needs zig from npm and the runtimes it builds, which are "
                      "not in ${npm_tools}: tools/install-packages installs them there.")
endif()
set(CMAKE_SYSTEM_NAME Linux)
compile_with_zig(${GREETING_ZIG_TARGET})
if(GREETING_ZIG_CPU)
  string(APPEND CMAKE_CXX_FLAGS_INIT " -mcpu=${GREETING_ZIG_CPU}")
  string(APPEND CMAKE_C_FLAGS_INIT " -mcpu=${GREETING_ZIG_CPU}")
endif()
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
set(GREETING_LINKS_ONLY_STATICALLY ON)
set(GREETING_C_LIBRARY musl)
# The configure's checks compile and do not link: a link would build the runtimes again in a
# cache of the check's own.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
get_property(in_try_compile GLOBAL PROPERTY IN_TRY_COMPILE)
if(NOT in_try_compile AND NOT EXISTS ${zig_cache} AND NOT preparing)
  # zig rewrites the manifests (h/) it reads, and only reads what they name: the manifests are
  # copied, the rest linked, hard where it may be and else symbolically (another file system, a
  # FUSE one say): a hundred megabytes in every tree otherwise.
  file(MAKE_DIRECTORY ${zig_cache})
  file(COPY ${runtime}/cache/h DESTINATION ${zig_cache})
  foreach(links -al -as)
    execute_process(COMMAND cp ${links} ${runtime}/cache/o ${runtime}/cache/z ${zig_cache}
                    RESULT_VARIABLE not_linked ERROR_QUIET)
    if(NOT not_linked)
      break()
    endif()
    file(REMOVE_RECURSE ${zig_cache}/o ${zig_cache}/z)
  endforeach()
  if(not_linked)
    file(COPY ${runtime}/cache/o ${runtime}/cache/z DESTINATION ${zig_cache})
  endif()
endif()
# GNU binutils here read only this machine's own architectures; LLVM's read every one.
find_program(GREETING_OBJCOPY llvm-objcopy-14 REQUIRED)
find_program(GREETING_STRIP llvm-strip-14 REQUIRED)
# Debian's name of the architecture, as the toolchain file's name has it.
get_filename_component(port_name "${CMAKE_TOOLCHAIN_FILE}" NAME_WE)
string(REGEX REPLACE "^linux-musl-" "" GREETING_PACKAGE_ARCHITECTURE "${port_name}")
# Headers and libraries are zig's alone, never this machine's.
get_filename_component(zig_home ${zig} DIRECTORY)
find_target_files_in(${zig_home}/lib/libc)
if(GREETING_QEMU_NAME)
  run_under_qemu()
else()
  set(GREETING_RUNS_NATIVELY ON)
endif()
