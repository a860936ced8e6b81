# Read by cpack once per generator, before it packs anything.

# The same bytes from every build of one commit: every time in the archives is the commit's
# (SOURCE_DATE_EPOCH, which CPack honours), or, in an unpacked source tarball, the stamp it
# carries; a SOURCE_DATE_EPOCH set by the builder wins. Zip entries hold local time: UTC here.
include(${CMAKE_CURRENT_LIST_DIR}/source_files.cmake)
get_filename_component(source_dir "${CPACK_GREETING_SOURCE_DIR}" REALPATH)
set(git git -c safe.directory=${source_dir} -C ${source_dir})
own_checkout(${source_dir} in_git)

if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(epoch "")
  if(in_git)
    execute_process(COMMAND ${git} log -1 --format=%ct OUTPUT_VARIABLE epoch
                    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
  if(NOT epoch MATCHES "^[0-9]+$" AND EXISTS ${source_dir}/.git)
    # A checkout whose time cannot be read would give packages that no second build matches.
    message(FATAL_ERROR "${source_dir} is a git checkout, but git cannot read its last "
                        "commit's time (is git installed?). Set SOURCE_DATE_EPOCH to that time, "
                        "in seconds since 1970, when you build the packages, for example:\n"
                        "  SOURCE_DATE_EPOCH=$(date -d 2026-12-24 +%s) cmake --build build "
                        "--target package")
  endif()
  if(NOT epoch MATCHES "^[0-9]+$" AND EXISTS ${source_dir}/SOURCE_DATE_EPOCH)
    file(READ ${source_dir}/SOURCE_DATE_EPOCH epoch)
    string(STRIP "${epoch}" epoch)
  endif()
  if(epoch MATCHES "^[0-9]+$")
    set(ENV{SOURCE_DATE_EPOCH} ${epoch})
  else()
    message(WARNING "No commit time and no SOURCE_DATE_EPOCH: the packages carry today's time")
  endif()
endif()
set(ENV{TZ} UTC)

if(CPACK_PACKAGE_FILE_NAME STREQUAL CPACK_SOURCE_PACKAGE_FILE_NAME)
  # The source tarball: exactly the source files with their modes, their MANIFEST, the stamp.
  set(stage ${CPACK_GREETING_BINARY_DIR}/source-tree)
  file(REMOVE_RECURSE ${stage})
  source_files(${source_dir} entries)
  foreach(entry IN LISTS entries)
    string(REGEX REPLACE "^[0-9]+ " "" file "${entry}")
    get_filename_component(folder ${stage}/${file} DIRECTORY)
    if(entry MATCHES "^100755")
      set(permissions OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
                      WORLD_EXECUTE)
    else()
      set(permissions OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    endif()
    file(COPY ${source_dir}/${file} DESTINATION ${folder} FILE_PERMISSIONS ${permissions})
  endforeach()
  list(JOIN entries "\n" manifest)
  file(WRITE ${stage}/MANIFEST "${manifest}\n")
  if(DEFINED ENV{SOURCE_DATE_EPOCH})
    file(WRITE ${stage}/SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}\n")
  endif()
  foreach(generated MANIFEST SOURCE_DATE_EPOCH)
    if(EXISTS ${stage}/${generated})
      file(CHMOD ${stage}/${generated} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    endif()
  endforeach()
  set(CPACK_INSTALL_CMAKE_PROJECTS "")
  return()
endif()

# Which install components make up each binary package.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(components program debian)
elseif(CPACK_GENERATOR STREQUAL "ZIP")
  set(components program docs)
else()
  set(components program manual docs)
endif()
set(CPACK_INSTALL_CMAKE_PROJECTS "")
foreach(component IN LISTS components)
  list(APPEND CPACK_INSTALL_CMAKE_PROJECTS "${CPACK_GREETING_BINARY_DIR};greeting;${component};/")
endforeach()
