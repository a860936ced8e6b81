# Read by cpack once per generator, before it packs anything.

# A .deb holds a program of Debian's own compiler and C library, as a Debian user expects.
if(CPACK_GENERATOR STREQUAL "DEB" AND CPACK_GREETING_C_LIBRARY STREQUAL "musl")
  message(FATAL_ERROR "This tree builds greeting on musl, for the tarball that runs on any "
                      "Linux: a .deb is built by the tree of the port's Debian compiler, the "
                      "preset without -musl in its name.")
endif()

# The same bytes from every build of one commit: every time in the archives is the commit's
# (SOURCE_DATE_EPOCH, which CPack honours), or, in an unpacked source tarball, the stamp it
# carries; a SOURCE_DATE_EPOCH set by the builder wins. Zip entries hold local time: UTC here.
include(${CMAKE_CURRENT_LIST_DIR}/source_files.cmake)
get_filename_component(source_dir "${CPACK_GREETING_SOURCE_DIR}" REALPATH)
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  source_time(${source_dir} epoch)
  if(NOT epoch AND EXISTS ${source_dir}/.git)
    # A checkout whose time cannot be read would give packages that no second build matches.
    message(FATAL_ERROR "${source_dir} is a git checkout, but git cannot read its last "
                        "commit's time (is git installed?). Set SOURCE_DATE_EPOCH to that time, "
                        "in seconds since 1970, when you build the packages, for example:\n"
                        "  SOURCE_DATE_EPOCH=$(date -d 2026-12-24 +%s) cmake --build build "
                        "--target package")
  endif()
  if(epoch)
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
  stage_source(${source_dir} ${stage} "$ENV{SOURCE_DATE_EPOCH}")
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
