# How a checking script run with -P ends: with the problems it listed in `problems`, a line each
# under HEADING, as a failure; or with none, by saying what it found (the text `passed`). What
# follows them in the failure (what a tool said, say) is the rest of the arguments.
function(report_problems heading passed)
  if(problems)
    list(JOIN problems "\n  " lines)
    message(FATAL_ERROR "${heading}:\n  ${lines}${ARGN}")
  endif()
  message(STATUS "${passed}")
endfunction()
