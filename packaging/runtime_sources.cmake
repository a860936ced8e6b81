# Which Debian source packages the statically linked runtime really comes from, read from this
# machine: the compiler names the library files it links, dpkg the package that installed each.
#   runtime_sources(LIBRARY OUT [LIBRARY OUT]...): for each, OUT_SOURCE and OUT_VERSION, empty
#   where dpkg does not know. One dpkg query for them all, since each reads dpkg's whole file list.
function(runtime_sources)
  set(paths "")
  while(ARGN)
    list(POP_FRONT ARGN library out)
    set(${out}_SOURCE "" PARENT_SCOPE)
    set(${out}_VERSION "" PARENT_SCOPE)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${library}
                    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(IS_ABSOLUTE "${path}")
      get_filename_component(path "${path}" REALPATH)
      list(APPEND paths ${path})
      set(out_of_${path} ${out})
    endif()
  endwhile()
  find_program(DPKG_QUERY_PROGRAM dpkg-query)
  if(NOT DPKG_QUERY_PROGRAM OR NOT paths)
    return()
  endif()
  # Each line found is "package[:arch][, other]: path"; a path dpkg does not know has none.
  execute_process(COMMAND ${DPKG_QUERY_PROGRAM} -S ${paths} OUTPUT_VARIABLE owners ERROR_QUIET)
  string(REPLACE "\n" ";" owners "${owners}")
  foreach(line IN LISTS owners)
    if(NOT line MATCHES "^([^:, ]+)[^/]* (/.*)$")
      continue()
    endif()
    set(out "${out_of_${CMAKE_MATCH_2}}")
    if(NOT out)
      continue()
    endif()
    execute_process(COMMAND ${DPKG_QUERY_PROGRAM} -W "-f=\${source:Package} \${source:Version}"
                            ${CMAKE_MATCH_1}
                    OUTPUT_VARIABLE source RESULT_VARIABLE failed ERROR_QUIET)
    if(NOT failed AND source MATCHES "^([^ ]+) ([^ ]+)$")
      set(${out}_SOURCE ${CMAKE_MATCH_1} PARENT_SCOPE)
      set(${out}_VERSION ${CMAKE_MATCH_2} PARENT_SCOPE)
    endif()
  endforeach()
endfunction()
