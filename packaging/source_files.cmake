# What the source is, one rule for every tool that copies or packs it: in a checkout of this
# project, the files git tracks; in an unpacked source tarball, which has no git, the files its
# MANIFEST lists, the tracked files of the commit it was made from. Nothing else in the folder,
# a build tree or logs of any name, is ever source, and nothing here walks the folder to find out.
#   include(): own_checkout(DIR OUT) and source_files(DIR OUT), below
#   cmake -DSOURCE_DIR=DIR -DMANIFEST=FILE -P source_files.cmake: writes DIR's MANIFEST to FILE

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

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  if(NOT SOURCE_DIR OR NOT MANIFEST)
    message(FATAL_ERROR "usage: cmake -DSOURCE_DIR=DIR -DMANIFEST=FILE -P ${CMAKE_CURRENT_LIST_FILE}")
  endif()
  source_files(${SOURCE_DIR} entries)
  list(JOIN entries "\n" lines)
  file(WRITE ${MANIFEST} "${lines}\n")
endif()
