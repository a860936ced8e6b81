# Run by cpack after each generator has written its packages, which are still in the staging
# area (CPACK_PACKAGE_FILES) until cpack copies them out: first a .deb's members get fixed
# modes, then SHA256SUMS beside the packages lists every package of this tree that is there, in
# the format that `sha256sum -c SHA256SUMS` reads.

# The members of the .deb's outer ar archive were written under the builder's umask; GNU ar's
# deterministic mode writes them again with mode 0644, owner 0 and time 0.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(package MATCHES "\\.deb$" AND CPACK_GREETING_AR)
    set(members ${package}.members)
    file(REMOVE_RECURSE ${members})
    file(MAKE_DIRECTORY ${members})
    execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ${package} WORKING_DIRECTORY ${members}
                    RESULT_VARIABLE failed)
    if(NOT failed)
      file(REMOVE ${package})
      execute_process(COMMAND ${CPACK_GREETING_AR} rcD ${package} debian-binary control.tar.gz
                              data.tar.gz
                      WORKING_DIRECTORY ${members} RESULT_VARIABLE failed)
    endif()
    if(failed)
      message(FATAL_ERROR "could not rewrite ${package}")
    endif()
    file(REMOVE_RECURSE ${members})
  endif()
endforeach()

set(lines "")
foreach(name IN LISTS CPACK_GREETING_PACKAGES)
  set(path ${CPACK_PACKAGE_DIRECTORY}/${name})
  foreach(written IN LISTS CPACK_PACKAGE_FILES)
    get_filename_component(written_name ${written} NAME)
    if(written_name STREQUAL name)
      set(path ${written})
    endif()
  endforeach()
  if(EXISTS ${path})
    file(SHA256 ${path} hash)
    string(APPEND lines "${hash}  ${name}\n")
  endif()
endforeach()
file(WRITE ${CPACK_PACKAGE_DIRECTORY}/SHA256SUMS "${lines}")
file(CHMOD ${CPACK_PACKAGE_DIRECTORY}/SHA256SUMS PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ
                                                            WORLD_READ)
