# How the program is linked and hardened on each platform, and whether statically; included by
# the top CMakeLists.txt before any target is made, since position independence is a default.

include(CheckCXXCompilerFlag)
if(NOT MSVC)
  # Release images keep only the functions and data they use.
  add_compile_options($<$<CONFIG:Release>:-ffunction-sections> $<$<CONFIG:Release>:-fdata-sections>)
  if(APPLE)
    # Apple's linker's own words for it, and no debug map pointing into the build tree.
    add_link_options($<$<CONFIG:Release>:LINKER:-dead_strip> $<$<CONFIG:Release>:LINKER:-S>)
  else()
    add_link_options($<$<CONFIG:Release>:LINKER:--gc-sections>)
  endif()
endif()

# Hardened on Linux as distributions build their programs, and on macOS as Apple's compiler
# builds them (which is position-independent there anyway). The Windows image has no stack
# protector: its runtime would import a DLL that the image otherwise does without.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux" OR APPLE)
  # Each only where the compiler takes it: -fcf-protection is x86's, -mbranch-protection arm64's,
  # and a compiler may warn that a flag does nothing for its target and go on without it, which
  # -Werror turns into the refusal that it is.
  set(CMAKE_REQUIRED_FLAGS -Werror)
  foreach(flag -fstack-protector-strong -fcf-protection -mbranch-protection=standard)
    string(MAKE_C_IDENTIFIER "GREETING_COMPILER_TAKES${flag}" takes_flag)
    check_cxx_compiler_flag(${flag} ${takes_flag})
    if(${takes_flag})
      add_compile_options($<$<CONFIG:Release>:${flag}>)
    endif()
  endforeach()
  unset(CMAKE_REQUIRED_FLAGS)
  add_compile_definitions($<$<CONFIG:Release>:_FORTIFY_SOURCE=2>)
endif()
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  # Read-only relocations and every symbol bound at start, in every build.
  add_link_options(LINKER:-z,relro LINKER:-z,now)
  # The objcopy and strip of the linker's own binutils, found as the compiler finds that linker:
  # CMake's picks for clang are LLVM's, which refuse a static image that GNU ld made. The strip
  # is the one packing and `cmake --install --strip` use.
  foreach(tool objcopy strip)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-prog-name=${tool}
                    OUTPUT_VARIABLE beside_linker OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    string(TOUPPER ${tool} name)
    find_program(GREETING_${name} NAMES ${beside_linker} ${tool})
    if(NOT GREETING_${name})
      message(FATAL_ERROR "No ${tool} beside ${CMAKE_CXX_COMPILER}'s linker, nor on PATH "
                          "(Debian: binutils)")
    endif()
  endforeach()
  set(CMAKE_STRIP ${GREETING_STRIP})
endif()

# The project's presets link the Linux program statically (GREETING_STATIC): the dynamic
# loader's start-up work would cost many times what the program itself executes. Left to itself,
# as a distribution builds it, the program links dynamically and position-independent.
# GREETING_STATIC is what was asked for; GREETING_LINKED_STATICALLY is what this machine's
# libraries allow, and what the rest of the build reads.
option(GREETING_STATIC "Ask for greeting to be linked statically (Linux); \
GREETING_LINKED_STATICALLY says whether it is" OFF)
# Whether the compiler has `library` to link statically: the compiler gives a library's whole
# path only when it has the file, which is quicker to ask than a trial link. A file that is a
# linker script instead of an archive (x32's libm.a) may name files that are not there, so
# `script` says that only a trial link can tell.
function(static_library_found library found script)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${library}
                  OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  set(${found} FALSE PARENT_SCOPE)
  set(${script} FALSE PARENT_SCOPE)
  if(IS_ABSOLUTE "${path}" AND EXISTS "${path}")
    set(${found} TRUE PARENT_SCOPE)
    file(READ ${path} head LIMIT 8 HEX)
    if(NOT head STREQUAL "213c617263683e0a") # "!<arch>\n"
      set(${script} TRUE PARENT_SCOPE)
    endif()
  endif()
endfunction()
set(linked_statically ${GREETING_STATIC})
if(GREETING_LINKS_ONLY_STATICALLY) # a port whose toolchain has static libraries alone (musl)
  set(linked_statically ON)
elseif(linked_statically AND NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
  message(STATUS "GREETING_STATIC is for Linux: ${CMAKE_SYSTEM_NAME}'s program links its own way")
  set(linked_statically OFF)
endif()
if(linked_statically AND NOT GREETING_LINKS_ONLY_STATICALLY)
  # Not every distribution installs the static C and C++ libraries: fall back to dynamic.
  set(scripts "")
  foreach(library libstdc++.a libm.a libc.a)
    static_library_found(${library} found script)
    if(NOT found)
      message(WARNING "No ${library} here: greeting is linked dynamically")
      set(linked_statically OFF)
      break()
    elseif(script)
      list(APPEND scripts ${library})
    endif()
  endforeach()
  if(linked_statically AND scripts)
    include(CheckCXXSourceCompiles)
    set(CMAKE_REQUIRED_LINK_OPTIONS -static)
    check_cxx_source_compiles("#include <cmath>
#include <iostream>
int main(int count, char **) { std::cout << std::sqrt(count); }" GREETING_STATIC_TRIAL_LINK)
    unset(CMAKE_REQUIRED_LINK_OPTIONS)
    if(NOT GREETING_STATIC_TRIAL_LINK)
      list(JOIN scripts " and " scripts)
      message(WARNING "${scripts}: a linker script, and a static link with it fails (see "
                      "CMakeFiles/CMakeError.log): greeting is linked dynamically")
      set(linked_statically OFF)
    endif()
  endif()
endif()
set(GREETING_LINKED_STATICALLY ${linked_statically} CACHE INTERNAL
    "Whether greeting is linked statically: GREETING_STATIC asked, and the libraries allowed it")
if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND NOT linked_statically)
  include(CheckPIESupported)
  check_pie_supported()
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
endif()
