# The README and the manual page name the keys that end the wait in the words of
# packaging/keys.txt, from which the packages' READMEs take them: however each wraps its lines.
# Run as: cmake -DSOURCE_DIR=... -P documents_name_the_keys.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../support/problems.cmake)

# A document's words, one space between each, as a reader sees them.
function(words_of path out)
  file(READ ${path} text)
  string(REGEX REPLACE "[ \t\r\n]+" " " text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

words_of(${SOURCE_DIR}/packaging/keys.txt keys)
string(STRIP "${keys}" keys)
set(problems "")
foreach(document README.md doc/greeting.1)
  words_of(${SOURCE_DIR}/${document} text)
  string(FIND "${text}" "${keys}" at)
  if(at LESS 0)
    list(APPEND problems "${document} does not name them so")
  endif()
endforeach()
report_problems("The documents name the keys otherwise than packaging/keys.txt"
                "The README and the manual page name the keys as packaging/keys.txt does")
