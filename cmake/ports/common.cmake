# What every port's helper in this folder does alike, once it has named what its port needs.
# Macros, so that a return() ends the helper that calls them.

# Run as a script (cmake -P on the port's toolchain file), the helper answers for the port
# (needs.cmake) and ends there. In a configure, the port's compilers take only the flags its
# toolchain file gives them: the CFLAGS, CXXFLAGS, LDFLAGS and RCFLAGS that CMake would read from
# the environment are for this machine's own compiler (a distribution's check step exports its
# own), and a cross compiler may refuse them (-m64 on hppa) or build something else with them.
macro(answer_as_a_script_or_configure)
  if(CMAKE_SCRIPT_MODE_FILE)
    include(${CMAKE_CURRENT_LIST_DIR}/needs.cmake)
    return()
  endif()
  foreach(variable CFLAGS CXXFLAGS LDFLAGS RCFLAGS)
    if(DEFINED ENV{${variable}})
      message(STATUS "${variable} in the environment is this machine's; the port does without it")
      unset(ENV{${variable}})
    endif()
  endforeach()
endmacro()

# Libraries, headers and packages from the port's own `root`; programs from this machine.
macro(find_target_files_in root)
  set(CMAKE_FIND_ROOT_PATH ${root})
  set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
  set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
  set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
  set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
endmacro()
