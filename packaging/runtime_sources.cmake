# Which Debian source packages the statically linked runtime really comes from, read from this
# machine: the compiler names the library files it links, dpkg the package that installed each.
#   runtime_source(LIBRARY OUT): OUT_SOURCE and OUT_VERSION, empty where dpkg does not know.
function(runtime_source library out)
  set(${out}_SOURCE "" PARENT_SCOPE)
  set(${out}_VERSION "" PARENT_SCOPE)
  find_program(DPKG_QUERY_PROGRAM dpkg-query)
  if(NOT DPKG_QUERY_PROGRAM)
    return()
  endif()
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${library}
                  OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(NOT IS_ABSOLUTE "${path}")
    return()
  endif()
  get_filename_component(path "${path}" REALPATH)
  execute_process(COMMAND ${DPKG_QUERY_PROGRAM} -S ${path} OUTPUT_VARIABLE owner
                  RESULT_VARIABLE failed ERROR_QUIET)
  if(failed OR NOT owner MATCHES "^([^:, ]+)")
    return()
  endif()
  execute_process(COMMAND ${DPKG_QUERY_PROGRAM} -W "-f=\${source:Package} \${source:Version}"
                          ${CMAKE_MATCH_1}
                  OUTPUT_VARIABLE source RESULT_VARIABLE failed ERROR_QUIET)
  if(failed OR NOT source MATCHES "^([^ ]+) ([^ ]+)$")
    return()
  endif()
  set(${out}_SOURCE ${CMAKE_MATCH_1} PARENT_SCOPE)
  set(${out}_VERSION ${CMAKE_MATCH_2} PARENT_SCOPE)
endfunction()
