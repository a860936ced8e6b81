# What the source is, one rule for every tool that copies or packs it: in a checkout of this
# project, the files git tracks; in an unpacked source tarball, which has no git, the files its
# MANIFEST lists, the tracked files of the commit it was made from. Nothing else in the folder,
# a build tree or logs of any name, is ever source, and nothing here walks the folder to find out.
#   include(): own_checkout(), source_files() and source_time(), below
#   cmake -DSOURCE_DIR=DIR -DCOPY=DEST -P source_files.cmake: copies DIR's source into DEST as a
#   source tarball holds it: the files with their modes, their MANIFEST and the time stamp

# OUT: whether DIR is the top of a git checkout of its own. A tarball unpacked inside some other
# work tree is not: it must take neither that tree's commit nor its files. git is told to trust
# this one folder, which may belong to another user than the builder; nothing is set for the
# machine.
function(own_checkout dir out)
  set(${out} FALSE PARENT_SCOPE)
  get_filename_component(dir "${dir}" REALPATH)
  if(NOT EXISTS ${dir}/.git)
    return()
  endif()
  execute_process(COMMAND git -c safe.directory=${dir} -C ${dir} rev-parse --show-toplevel
                  OUTPUT_VARIABLE top OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed
                  ERROR_QUIET)
  get_filename_component(top "${top}" REALPATH)
  if(NOT failed AND top STREQUAL dir)
    set(${out} TRUE PARENT_SCOPE)
  endif()
endfunction()

# OUT: the source files of DIR, as MANIFEST's lines: "MODE PATH", MODE git's 100644 or 100755.
function(source_files dir out)
  get_filename_component(dir "${dir}" REALPATH)
  own_checkout(${dir} checkout)
  if(checkout)
    execute_process(COMMAND git -c safe.directory=${dir} -C ${dir} ls-files -s
                    OUTPUT_VARIABLE tracked RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "git cannot list the files of ${dir}")
    endif()
    string(REGEX MATCHALL "[0-9]+ [0-9a-f]+ [0-9]\t[^\n]+" entries "${tracked}")
    list(TRANSFORM entries REPLACE "^([0-9]+) [^\t]*\t" "\\1 ")
  elseif(EXISTS ${dir}/MANIFEST)
    file(STRINGS ${dir}/MANIFEST entries)
  else()
    message(FATAL_ERROR "${dir} is neither a git checkout nor an unpacked source tarball "
                        "(with its MANIFEST): what is source there cannot be told.")
  endif()
  set(${out} "${entries}" PARENT_SCOPE)
endfunction()

# OUT: the time of DIR's source in seconds since 1970: its last commit's in a checkout, its
# stamp in an unpacked tarball, or nothing where neither can be read.
function(source_time dir out)
  set(${out} "" PARENT_SCOPE)
  own_checkout(${dir} checkout)
  if(checkout)
    execute_process(COMMAND git -c safe.directory=${dir} -C ${dir} log -1 --format=%ct
                    OUTPUT_VARIABLE time OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  elseif(EXISTS ${dir}/SOURCE_DATE_EPOCH)
    file(READ ${dir}/SOURCE_DATE_EPOCH time)
    string(STRIP "${time}" time)
  endif()
  if(time MATCHES "^[0-9]+$")
    set(${out} ${time} PARENT_SCOPE)
  endif()
endfunction()

# Writes the source of DIR into DEST as a source tarball holds it: every file at its mode, the
# MANIFEST that lists them and, where the time is known (or TIME gives it), SOURCE_DATE_EPOCH.
function(stage_source dir dest time)
  get_filename_component(dir "${dir}" REALPATH)
  source_files(${dir} entries)
  foreach(entry IN LISTS entries)
    string(REGEX REPLACE "^[0-9]+ " "" file "${entry}")
    get_filename_component(folder ${dest}/${file} DIRECTORY)
    if(entry MATCHES "^100755")
      set(permissions OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
                      WORLD_EXECUTE)
    else()
      set(permissions OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    endif()
    file(COPY ${dir}/${file} DESTINATION ${folder} FILE_PERMISSIONS ${permissions})
  endforeach()
  list(JOIN entries "\n" manifest)
  file(WRITE ${dest}/MANIFEST "${manifest}\n")
  set(generated MANIFEST)
  if(time)
    file(WRITE ${dest}/SOURCE_DATE_EPOCH "${time}\n")
    list(APPEND generated SOURCE_DATE_EPOCH)
  endif()
  foreach(file IN LISTS generated)
    file(CHMOD ${dest}/${file} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  endforeach()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  if(NOT SOURCE_DIR OR NOT COPY)
    message(FATAL_ERROR "usage: cmake -DSOURCE_DIR=DIR -DCOPY=DEST -P ${CMAKE_CURRENT_LIST_FILE}")
  endif()
  source_time(${SOURCE_DIR} time)
  stage_source(${SOURCE_DIR} ${COPY} "${time}")
endif()
