# Read by cpack once per generator, before it packs anything.

# The same bytes from every build of one commit: every time in the archives is the commit's
# (SOURCE_DATE_EPOCH, which CPack honours), or, in an unpacked source tarball, the stamp it
# carries; a SOURCE_DATE_EPOCH set by the builder wins. Zip entries hold local time: UTC here.
# Only a checkout of this project counts: a tarball unpacked inside some other work tree must
# not take that tree's commit or files. git is told to trust this one tree, which may belong to
# another user than the builder; nothing is set for the machine.
get_filename_component(source_dir "${CPACK_GREETING_SOURCE_DIR}" REALPATH)
set(git git -c safe.directory=${source_dir} -C ${source_dir})
set(in_git FALSE)
if(EXISTS ${source_dir}/.git)
  execute_process(COMMAND ${git} rev-parse --show-toplevel OUTPUT_VARIABLE top
                  OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed ERROR_QUIET)
  get_filename_component(top "${top}" REALPATH)
  if(NOT failed AND top STREQUAL source_dir)
    set(in_git TRUE)
  endif()
endif()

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
  # The source tarball: exactly the tracked files, with their executable bits, and the stamp.
  set(stage ${CPACK_GREETING_BINARY_DIR}/source-tree)
  file(REMOVE_RECURSE ${stage})
  set(entries "")
  if(in_git)
    execute_process(COMMAND ${git} ls-files -s OUTPUT_VARIABLE tracked ERROR_QUIET)
    string(REGEX MATCHALL "[0-9]+ [0-9a-f]+ [0-9]\t[^\n]+" entries "${tracked}")
  else()
    # No git: an unpacked source tarball, whose files are all tracked. Build trees (any folder
    # with a CMakeCache.txt) and links (a Wine prefix links to /) are not walked into.
    set(folders "/")
    while(folders)
      list(POP_FRONT folders folder)
      file(GLOB children LIST_DIRECTORIES true RELATIVE ${CPACK_GREETING_SOURCE_DIR}
           ${CPACK_GREETING_SOURCE_DIR}${folder}* ${CPACK_GREETING_SOURCE_DIR}${folder}.*)
      foreach(child IN LISTS children)
        set(path ${CPACK_GREETING_SOURCE_DIR}/${child})
        if(IS_SYMLINK ${path} OR child MATCHES "(^|/)\\.\\.?$" OR child STREQUAL "SOURCE_DATE_EPOCH")
          continue()
        elseif(IS_DIRECTORY ${path})
          if(NOT EXISTS ${path}/CMakeCache.txt)
            list(APPEND folders /${child}/)
          endif()
        else()
          execute_process(COMMAND test -x ${path} RESULT_VARIABLE plain)
          if(plain)
            list(APPEND entries "100644 0 0\t${child}")
          else()
            list(APPEND entries "100755 0 0\t${child}")
          endif()
        endif()
      endforeach()
    endwhile()
  endif()
  foreach(entry IN LISTS entries)
    string(REGEX REPLACE "^([0-9]+) [^\t]*\t" "" file "${entry}")
    get_filename_component(folder ${stage}/${file} DIRECTORY)
    if(entry MATCHES "^100755")
      set(permissions OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
                      WORLD_EXECUTE)
    else()
      set(permissions OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    endif()
    file(COPY ${CPACK_GREETING_SOURCE_DIR}/${file} DESTINATION ${folder}
         FILE_PERMISSIONS ${permissions})
  endforeach()
  if(DEFINED ENV{SOURCE_DATE_EPOCH})
    file(WRITE ${stage}/SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}\n")
    file(CHMOD ${stage}/SOURCE_DATE_EPOCH PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  endif()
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
