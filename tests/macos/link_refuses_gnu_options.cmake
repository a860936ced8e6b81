# The Mac build links as Apple's linker does: a GNU-only option fails it, where a driver that
# quietly translated the option (zig's own) would hide the fault. Builds the program in a folder
# of this test's own with -Wl,--gc-sections among its release link options, as the project once
# had it, expects ld64.lld to refuse it, and removes the folder.
# Run as: cmake -DSOURCE_DIR=... -DTOOLCHAIN=... -DWORK=... -P link_refuses_gnu_options.cmake
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK} -G Ninja
                        -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN} -DBUILD_TESTING=OFF
                        -DGREETING_BENCH=OFF -DCMAKE_BUILD_TYPE=Release
                        -DCMAKE_EXE_LINKER_FLAGS_RELEASE=-Wl,--gc-sections
                OUTPUT_VARIABLE said ERROR_VARIABLE said RESULT_VARIABLE configure_failed)
set(build_failed 0)
if(NOT configure_failed)
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK} --target greeting
                  OUTPUT_VARIABLE said ERROR_VARIABLE said RESULT_VARIABLE build_failed)
endif()
file(REMOVE_RECURSE ${WORK})
if(configure_failed OR NOT build_failed OR NOT said MATCHES "unknown argument '--gc-sections'")
  message(FATAL_ERROR "-Wl,--gc-sections did not fail the Mac link as Apple's ld would:\n${said}")
endif()
message(STATUS "ld64.lld refused -Wl,--gc-sections, as Apple's ld does")
