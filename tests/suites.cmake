# What every suite's CMakeLists uses, here and in the Windows suite's build for this machine.

# What a Linux or Mac package installs under its prefix, the tarball's files: each package's tests
# look for these, given them joined with '|' (a list would come apart on its way to a test).
set(GREETING_INSTALLED_FILES bin/greeting share/man/man1/greeting.1 share/doc/greeting/README
    share/doc/greeting/LICENSE share/doc/greeting/NEWS.md share/doc/greeting/THIRD-PARTY-NOTICES)
string(JOIN "|" GREETING_INSTALLED_FILES_JOINED ${GREETING_INSTALLED_FILES})

# Test code builds in half of -O3's time or less at -Og. What is tested (the program and its
# library) is built outside tests/, with the tree's own flags; only memcheck's dynamic copy of the
# program is built here, where its heap, not its speed, is what counts.
add_compile_options($<$<CXX_COMPILER_ID:GNU,Clang>:-Og>)

# Names the suite that the calling folder of tests/ belongs to: its first folder there. Every test
# the folder defines, and every case GoogleTest finds there, gets that name as its CTest label.
# (A folder's LABELS property alone reaches only the tests that run inside the folder.) A suite
# whose tests run scripts says RUNS_SCRIPTS, and its tests get the label runs_scripts as well:
# tools/stress runs those with slowed tools, which cannot slow the programs the others start.
function(name_suite)
  cmake_parse_arguments(PARSE_ARGV 0 arg "RUNS_SCRIPTS" "" "")
  file(RELATIVE_PATH folder ${CMAKE_CURRENT_FUNCTION_LIST_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REGEX REPLACE "/.*" "" suite "${folder}")
  if(arg_RUNS_SCRIPTS)
    list(APPEND suite runs_scripts)
  endif()
  set_property(DIRECTORY PROPERTY LABELS ${suite})
  cmake_language(DEFER CALL label_folder_tests)
endfunction()
function(label_folder_tests)
  get_property(label DIRECTORY PROPERTY LABELS)
  get_property(tests DIRECTORY PROPERTY TESTS)
  if(tests)
    set_tests_properties(${tests} PROPERTIES LABELS "${label}")
  endif()
endfunction()

# Ends the calling suite's CMakeLists outside the native release tree, the one tree that runs the
# suites about the release and the tools around it (the select() build proves the wait, and
# these would only run again there). A macro, so that its return() is the caller's.
macro(return_unless_native_release_tree)
  if(NOT CMAKE_BUILD_TYPE STREQUAL "Release" OR CMAKE_CROSSCOMPILING OR GREETING_WAIT_WITH_SELECT)
    return()
  endif()
endmacro()

# The Debian packages of `group` in tools/debian-packages, for a message that says what to get.
function(debian_packages group out)
  file(STRINGS ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../tools/debian-packages line
       REGEX "^${group}:")
  string(REGEX REPLACE "^${group}: *" "" line "${line}")
  set(${out} "${line}" PARENT_SCOPE)
endfunction()

# GoogleTest for this machine, or a configure error that says what to install, and how to build
# the program alone instead.
macro(find_googletest)
  find_package(GTest)
  if(NOT GTest_FOUND)
    debian_packages(tests packages)
    message(FATAL_ERROR "The tests need GoogleTest, which is not found here (Debian: ${packages}). "
                        "Install it, or configure with -DBUILD_TESTING=OFF to build the program "
                        "alone.")
  endif()
endmacro()

# Each case of a GoogleTest program becomes a CTest test of its own, so that CTest runs them side
# by side and names the one that failed. Under an emulator each start of a test program costs
# a tenth of a second of translation, more than most cases take, so there a program given SHARDS
# runs in that many processes instead, GoogleTest's shards, each a CTest test. Give SHARDS only to
# a program whose cases never skip: a skip inside a shard fails it, since CTest could not list it.
# Where the programs are only built (GREETING_BUILD_ONLY: a Mac build), no case is listed.
function(add_test_cases target)
  if(GREETING_BUILD_ONLY)
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "SHARDS" "PROPERTIES")
  if(NOT CMAKE_CROSSCOMPILING_EMULATOR OR NOT arg_SHARDS)
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES ${arg_PROPERTIES})
    return()
  endif()
  foreach(shard RANGE 1 ${arg_SHARDS})
    set(name ${target}/shard_${shard}_of_${arg_SHARDS})
    math(EXPR index "${shard} - 1")
    add_test(NAME ${name} COMMAND ${target})
    set_tests_properties(${name} PROPERTIES ${arg_PROPERTIES}
      ENVIRONMENT "GTEST_TOTAL_SHARDS=${arg_SHARDS};GTEST_SHARD_INDEX=${index}"
      FAIL_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
  endforeach()
endfunction()

# An optional suite: AUTO runs it when its tools are there, ON requires them, OFF skips it. The
# environment variable of the same name sets it too, and GREETING_REQUIRE_ALL=ON in the
# environment, as CI has it, makes every one ON, so that a missing tool fails instead of skipping.
macro(optional_suite variable help)
  if(DEFINED ENV{${variable}})
    set(${variable}_default $ENV{${variable}})
  elseif("$ENV{GREETING_REQUIRE_ALL}" STREQUAL "ON")
    set(${variable}_default ON)
  else()
    set(${variable}_default AUTO)
  endif()
  set(${variable} ${${variable}_default} CACHE STRING
      "${help}: AUTO when the tools are there, ON to require them, OFF to skip")
  set_property(CACHE ${variable} PROPERTY STRINGS AUTO ON OFF)
endmacro()

# A test that only says why something cannot be tested here; CTest lists it as skipped.
function(add_skipped_test name what reason)
  message(STATUS "${what} skipped: ${reason}")
  if(GREETING_BUILD_ONLY)
    return()
  endif()
  add_test(NAME ${name} COMMAND ${CMAKE_COMMAND} -E echo "${what} skipped: ${reason}")
  set_tests_properties(${name} PROPERTIES SKIP_REGULAR_EXPRESSION "skipped")
endfunction()

# A test that may find only as it runs that it cannot do its work here, and then says
# "skipped: WHY" and passes: CTest lists it as skipped, or as failed where every suite is
# required (GREETING_REQUIRE_ALL=ON in the environment, as CI has it).
function(skips_when_it_says_so test)
  if("$ENV{GREETING_REQUIRE_ALL}" STREQUAL "ON")
    set_tests_properties(${test} PROPERTIES FAIL_REGULAR_EXPRESSION "skipped: ")
  else()
    set_tests_properties(${test} PROPERTIES SKIP_REGULAR_EXPRESSION "skipped: ")
  endif()
endfunction()

# An optional suite that cannot run: an error where it is required, a skipped test otherwise.
function(skip_suite variable name what reason)
  if(${variable} STREQUAL "ON")
    message(FATAL_ERROR "${what}: required, but it cannot run: ${reason}")
  endif()
  add_skipped_test(${name} ${what} "${reason}")
endfunction()
