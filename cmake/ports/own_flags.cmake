# A port's compilers take only the flags its toolchain file gives them. The CFLAGS, CXXFLAGS,
# LDFLAGS and RCFLAGS that CMake would read from the environment are for this machine's own
# compiler (a distribution's check step exports its own), and a cross compiler may refuse them
# (-m64 on hppa) or build something else with them. Included by each port's helper.
foreach(variable CFLAGS CXXFLAGS LDFLAGS RCFLAGS)
  if(DEFINED ENV{${variable}})
    message(STATUS "${variable} in the environment is this machine's; the port does without it")
    unset(ENV{${variable}})
  endif()
endforeach()
