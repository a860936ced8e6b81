# The program's own three lines, as it writes them with no terminal (it ends at once then), stand
# in every user document that shows them, one under the other: the README, the manual page, and
# the READMEs of the tarball and of the zip.
# Run as: cmake -DCOMMAND=LAUNCHER|...|PROGRAM -DSOURCE_DIR=... -P documents_show_the_lines.cmake
cmake_policy(SET CMP0007 NEW) # a list keeps its empty elements
include(${CMAKE_CURRENT_LIST_DIR}/../support/problems.cmake)
string(REPLACE "|" ";" command "${COMMAND}")
execute_process(COMMAND setsid -w ${command} INPUT_FILE /dev/null OUTPUT_VARIABLE written
                RESULT_VARIABLE failed)
string(REGEX REPLACE "\n$" "" written "${written}")
string(REPLACE "\n" ";" lines "${written}")
list(LENGTH lines count)
if(failed OR NOT count EQUAL 3)
  message(FATAL_ERROR "the program did not write three lines (status ${failed}):\n${written}")
endif()
set(problems "")
foreach(document README.md doc/greeting.1 packaging/tarball/README.in
        packaging/windows/README.txt.in)
  file(STRINGS ${SOURCE_DIR}/${document} text)
  list(TRANSFORM text STRIP)
  set(shown FALSE)
  list(LENGTH text length)
  set(index 0)
  while(index LESS length)
    list(SUBLIST text ${index} ${count} here)
    if(here STREQUAL lines)
      set(shown TRUE)
      break()
    endif()
    math(EXPR index "${index} + 1")
  endwhile()
  if(NOT shown)
    list(APPEND problems "${document} does not show them")
  endif()
endforeach()
report_problems("The documents and the program's lines disagree"
                "Every document shows the program's three lines as it writes them")
