# What a Mac port needs done once, run by `cmake -DPREPARE=ON -P` on its toolchain file
# (tools/install-packages) from darwin.cmake, which names `zig`, `zig_arch` and `runtime`:
# - libc++ for the processor, built by zig for the oldest macOS whose stubs it carries: what zig
#   links into a program of its own, built into a cache of the probe's own, where they are the
#   only two (zig's link line names them, but unquoted, which a path with a space would break).
#   Stripped (-s), they give an image no path of this machine (their members' names hold the
#   probe's, which no image keeps).
# - for each macOS whose libSystem stubs zig carries, a system root holding them where Apple's
#   compiler driver looks (macos-MAJOR/usr/lib/libSystem.tbd).
get_filename_component(zig_home ${zig} DIRECTORY)
file(GLOB stubs ${zig_home}/lib/libc/darwin/libSystem.*.tbd)
set(majors "")
foreach(stub IN LISTS stubs)
  string(REGEX REPLACE ".*/libSystem\\.([0-9]+)\\.tbd$" "\\1" major ${stub})
  list(APPEND majors ${major})
  if(NOT EXISTS ${runtime}/macos-${major}/usr/lib/libSystem.tbd)
    configure_file(${stub} ${runtime}/macos-${major}/usr/lib/libSystem.tbd COPYONLY)
  endif()
endforeach()
if(EXISTS ${runtime}/libc++.a)
  return()
endif()
list(SORT majors COMPARE NATURAL)
list(GET majors 0 oldest)
set(work ${runtime}.work)
file(REMOVE_RECURSE ${work})
file(WRITE ${work}/probe.cpp "#include <iostream>\nint main() { std::cout << 9; }\n")
execute_process(COMMAND ${CMAKE_COMMAND} -E env ZIG_GLOBAL_CACHE_DIR=${work}/cache
                        ZIG_LOCAL_CACHE_DIR=${work}/cache
                        ${zig} c++ -target ${zig_arch}-macos.${oldest}.0 -O2 -g0 -s -v
                        ${work}/probe.cpp -o ${work}/probe
                ERROR_VARIABLE said RESULT_VARIABLE failed OUTPUT_QUIET)
file(GLOB_RECURSE libraries ${work}/cache/libc++.a ${work}/cache/libc++abi.a)
list(LENGTH libraries found)
if(failed OR NOT found EQUAL 2)
  message(FATAL_ERROR "zig could not build libc++ for ${zig_arch}-macos.${oldest}.0:\n${said}")
endif()
file(COPY ${libraries} DESTINATION ${runtime})
file(REMOVE_RECURSE ${work})
