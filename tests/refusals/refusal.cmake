# Bad input to the build, each refused with a clear error and nothing left behind:
#   tampered_npm   a lockfile whose integrity does not match what npm fetches installs nothing
#   unpinned_npm   a package with no lockfile to pin it installs nothing
#   no_zig         a Mac build where npm's zig is not installed says how to install it
#   musl_no_zig    so does a musl build
#   musl_unbuildable  a musl port for a target zig cannot build for is refused by name
#   unknown_cpu    a baseline model the emulator does not know is named as such, with flags in
#                  the environment that no compiler takes, which the port does without
#   macos_unstubbed  a Mac target for a macOS whose system library stubs zig lacks is refused by
#                  name
#   no_compiler    a CXX in the environment that names no compiler is named as such
#   no_googletest  a tree with the suites on but no GoogleTest says what to install, and how to
#                  build the program alone
#   tests_off      ctest in a tree built with BUILD_TESTING=OFF fails and says why
# Run as: cmake -DCASE=... -DSOURCE_DIR=... -DWORK=... -P refusal.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(npm_tools ${SOURCE_DIR}/tools/npm)
if(CASE STREQUAL "tampered_npm" OR CASE STREQUAL "unpinned_npm")
  file(READ ${npm_tools}/package.json package)
  if(CASE STREQUAL "tampered_npm")
    file(READ ${npm_tools}/package-lock.json lock)
    string(REGEX REPLACE "\"integrity\": \"sha512-[^\"]*\""
           "\"integrity\": \"sha512-AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA==\""
           lock "${lock}")
    file(WRITE ${WORK}/package-lock.json "${lock}")
    set(expected "EINTEGRITY|integrity")
  else()
    string(REGEX REPLACE "\"([0-9]+\\.[0-9]+\\.[0-9]+)\"" "\"^\\1\"" package "${package}")
    set(expected "package-lock.json")
  endif()
  file(WRITE ${WORK}/package.json "${package}")
  # npm's cache, logs and notes of its own in WORK, not in the builder's home.
  set(npm_options --cache ${WORK}/npm-cache --update-notifier=false --no-audit --no-fund)
  if(CASE STREQUAL "tampered_npm")
    # It downloads: a builder with no network says so at once, instead of after npm's retries.
    execute_process(COMMAND npm ping --fetch-retries=0 ${npm_options}
                    OUTPUT_VARIABLE pong ERROR_VARIABLE pong RESULT_VARIABLE offline)
    if(offline)
      file(REMOVE_RECURSE ${WORK})
      string(REGEX MATCH "npm error request to [^\n]*" pong "${pong}")
      message(STATUS "${CASE} skipped: it needs the npm registry, which cannot be reached "
                     "(${pong})")
      return()
    endif()
  endif()
  execute_process(COMMAND npm ci --prefix ${WORK} ${npm_options}
                  OUTPUT_VARIABLE said ERROR_VARIABLE said RESULT_VARIABLE failed)
  file(GLOB_RECURSE installed ${WORK}/node_modules/*/zig)
elseif(CASE STREQUAL "no_zig")
  execute_process(COMMAND ${CMAKE_COMMAND} -E env GREETING_NPM_TOOLS=${WORK}
                          ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK}/tree -G Ninja
                          -DCMAKE_TOOLCHAIN_FILE=${SOURCE_DIR}/cmake/toolchains/macos-x64.cmake
                  OUTPUT_VARIABLE said ERROR_VARIABLE said RESULT_VARIABLE failed)
  set(expected "tools/install-packages installs them")
  set(installed "")
elseif(CASE STREQUAL "musl_no_zig" OR CASE STREQUAL "musl_unbuildable")
  set(toolchain ${SOURCE_DIR}/cmake/toolchains/linux-musl-amd64.cmake)
  set(npm_tools ${WORK})
  set(expected "tools/install-packages installs them")
  if(CASE STREQUAL "musl_unbuildable")
    set(toolchain ${SOURCE_DIR}/tests/ports/linux-musl-s390x.cmake)
    set(npm_tools ${SOURCE_DIR}/tools/npm)
    set(expected "zig [0-9.]+ cannot build for -target s390x-linux-musl, which this port's")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E env GREETING_NPM_TOOLS=${npm_tools}
                          ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK}/tree -G Ninja
                          -DCMAKE_TOOLCHAIN_FILE=${toolchain}
                  OUTPUT_VARIABLE said ERROR_VARIABLE said RESULT_VARIABLE failed)
  set(installed "")
elseif(CASE STREQUAL "unknown_cpu" OR CASE STREQUAL "macos_unstubbed")
  if(CASE STREQUAL "unknown_cpu")
    include(${CMAKE_CURRENT_LIST_DIR}/../support/outer_flags.cmake) # the port's own, not these
    set(port linux-arm64)
    set(fact GREETING_BASELINE_CPUS no-such-cpu)
    set(expected "has no processor model no-such-cpu")
  else()
    set(port macos-x64)
    set(fact GREETING_MACOS_MINIMUM 14.0)
    set(expected "zig carries no system library stubs for macOS 14, which GREETING_MACOS_MINIMUM")
  endif()
  # The port's toolchain file with one fact changed, in WORK.
  file(READ ${SOURCE_DIR}/cmake/toolchains/${port}.cmake data)
  string(REGEX REPLACE "include\\(\\\${CMAKE_CURRENT_LIST_DIR}/\\.\\.([^)]*)\\)"
         "include(\"${SOURCE_DIR}/cmake\\1\")" data "${data}") # quoted: a path may have a space
  list(GET fact 0 name)
  list(GET fact 1 value)
  string(REGEX REPLACE "set\\(${name} [^)]*\\)" "set(${name} ${value})" data "${data}")
  file(WRITE ${WORK}/${port}.cmake "${data}")
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK}/tree -G Ninja
                          -DCMAKE_TOOLCHAIN_FILE=${WORK}/${port}.cmake
                  OUTPUT_VARIABLE said ERROR_VARIABLE said RESULT_VARIABLE failed)
  set(installed "")
elseif(CASE STREQUAL "no_compiler")
  execute_process(COMMAND ${CMAKE_COMMAND} -E env CXX=no-such-compiler
                          ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK}/tree -G Ninja
                  OUTPUT_VARIABLE said ERROR_VARIABLE said RESULT_VARIABLE failed)
  set(expected "Could not find compiler set in environment variable CXX: no-such-compiler")
  set(installed "")
elseif(CASE STREQUAL "no_googletest")
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK}/tree -G Ninja
                          -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON
                  OUTPUT_VARIABLE said ERROR_VARIABLE said RESULT_VARIABLE failed)
  set(expected "GoogleTest.*configure with -DBUILD_TESTING=OFF")
  set(installed "")
elseif(CASE STREQUAL "tests_off")
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK}/tree -G Ninja
                          -DBUILD_TESTING=OFF -DGREETING_BENCH=OFF
                  OUTPUT_QUIET ERROR_QUIET RESULT_VARIABLE configure_failed)
  execute_process(COMMAND ${CMAKE_CTEST_COMMAND} --test-dir ${WORK}/tree --output-on-failure
                  OUTPUT_VARIABLE said ERROR_VARIABLE said RESULT_VARIABLE failed)
  if(configure_failed)
    set(failed 0) # the tree should have configured
  endif()
  set(expected "configured with -DBUILD_TESTING=OFF")
  set(installed "")
else()
  message(FATAL_ERROR "no case ${CASE}")
endif()
file(REMOVE_RECURSE ${WORK})
string(REGEX REPLACE "[ \n]+" " " said "${said}") # as one line, however CMake wrapped it
if(NOT failed OR NOT said MATCHES "${expected}" OR installed)
  message(FATAL_ERROR "${CASE} was not refused as it should be (status ${failed}, "
                      "installed: ${installed}):\n${said}")
endif()
message(STATUS "${CASE}: refused")
