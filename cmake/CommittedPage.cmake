# The check that a committed generated page (docs/layout.md, docs/reference.md) is what its
# generator writes now, shared by the pages' generator scripts.
#
# take_line(text line): moves the first line of the variable `text` into `line`. The text is
# walked as a string, never as a list, so a ";" or "[" in a line stays as written.
macro(take_line text line)
  string(FIND "${${text}}" "\n" _at)
  if(_at EQUAL -1)
    set(${line} "${${text}}")
    set(${text} "")
  else()
    string(SUBSTRING "${${text}}" 0 ${_at} ${line})
    math(EXPR _at "${_at} + 1")
    string(SUBSTRING "${${text}}" ${_at} -1 ${text})
  endif()
endmacro()

# kel_check_committed(who committed page generated regenerate): fails, naming every line where
# they differ, when the file `committed` does not hold `page` (the text written to `generated`);
# `who` starts the message and `regenerate` is the command that brings the committed page up to date.
function(kel_check_committed who committed page generated regenerate)
  if(NOT EXISTS "${committed}")
    message(FATAL_ERROR "${who}: ${committed} is missing")
  endif()
  file(READ "${committed}" was)
  if(was STREQUAL page)
    return()
  endif()
  set(now "${page}")
  set(report "")
  set(lineNo 0)
  while(NOT was STREQUAL "" OR NOT now STREQUAL "")
    take_line(was wasLine)
    take_line(now nowLine)
    math(EXPR lineNo "${lineNo} + 1")
    if(NOT wasLine STREQUAL nowLine)
      string(APPEND report "  line ${lineNo}:\n    committed: ${wasLine}\n    generated: ${nowLine}\n")
    endif()
  endwhile()
  if(report STREQUAL "")
    set(report "  the lines agree; the files differ in their final line end\n")
  endif()
  message(FATAL_ERROR "${who}: ${committed} differs from the page generated into ${generated}:\n${report}"
                      "  Regenerate it: ${regenerate}")
endfunction()
