# Included by a port's helper in this folder when the port's toolchain file is run as a script.
# `cmake -P cmake/toolchains/PORT.cmake` prints a line "missing: WHAT (..., Debian: PACKAGES)" for
# each program or file of the port's GREETING_PORT_NEEDS that this machine lacks (for one in the
# port's npm folder, what pins it there instead of Debian's packages), and nothing when it has
# them all. With an option it prints one thing instead:
#   -DPACKAGES=ON  the Debian packages of GREETING_PORT_PACKAGES
#   -DNPM=ON       the folder whose npm lockfile names the rest of what it needs (GREETING_PORT_NPM)
#   -DBASELINE=ON  the oldest processor the port is for
#   -DFACTS=ON     the words doc/ports.md's row for the port must hold (its compiler and what runs
#                  its tests, each quoted as there)
# and -DPREPARE=ON does what a port needs done once its packages are in (darwin_runtime.cmake,
# musl.cmake).
if(NOT GREETING_PORT_NEEDS)
  message(FATAL_ERROR "cmake/ports/needs.cmake answers for a port: run a port's toolchain file, "
                      "cmake -P cmake/toolchains/PORT.cmake")
endif()
function(say line)
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${line}")
endfunction()
if(PACKAGES)
  foreach(package IN LISTS GREETING_PORT_PACKAGES)
    say("${package}")
  endforeach()
  return()
elseif(NPM)
  if(GREETING_PORT_NPM)
    say("${GREETING_PORT_NPM}")
  endif()
  return()
elseif(PREPARE)
  return() # nothing to do once its packages are there, unless the port's helper says so
elseif(BASELINE)
  say("${GREETING_BASELINE}")
  return()
elseif(FACTS)
  if(GREETING_TRIPLET)
    say("`${GREETING_TRIPLET}-g++`")
  endif()
  if(GREETING_QEMU_NAME AND GREETING_BASELINE_CPUS)
    list(GET GREETING_BASELINE_CPUS 0 model)
    string(REGEX REPLACE ",.*" "" model "${model}") # the model, without the features it turns off
    say("`${GREETING_QEMU_NAME} -cpu ${model}")
  endif()
  if(GREETING_WINE_NAME)
    say("`${GREETING_WINE_NAME}`")
  endif()
  return()
endif()
list(JOIN GREETING_PORT_PACKAGES " " packages)
foreach(need IN LISTS GREETING_PORT_NEEDS)
  if(IS_ABSOLUTE ${need})
    string(FIND "${need}" "${GREETING_PORT_NPM}/" in_npm_folder)
    if(NOT EXISTS ${need} AND GREETING_PORT_NPM AND in_npm_folder EQUAL 0)
      # zig and what it builds: npm's, not Debian's.
      set(pins "${GREETING_PORT_NPM}/package-lock.json")
      say("missing: ${need} (tools/install-packages installs it, with what ${pins} pins from npm)")
    elseif(NOT EXISTS ${need})
      say("missing: ${need} (tools/install-packages installs it; Debian: ${packages})")
    endif()
  else()
    unset(found CACHE)
    find_program(found ${need} PATHS ${GREETING_PORT_PATHS} NO_CACHE)
    if(NOT found)
      say("missing: ${need} (tools/install-packages installs it; Debian: ${packages})")
    endif()
  endif()
endforeach()
