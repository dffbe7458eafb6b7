# The lines of a source text as a CMake list, for the checks that scan sources line by line. The
# text is cut into lines by hand, since file(STRINGS) splits a line at its semicolons; backslashes
# and brackets, which would change how the list splits, are put out of the way first (each becomes
# "_", "(" or ")"; a semicolon becomes ","). Every line after the first starts with "|", which
# keeps an empty line a list element of its own.
function(kel_source_lines text outVar)
  string(REPLACE "\\" "_" text "${text}")
  string(REPLACE "[" "(" text "${text}")
  string(REPLACE "]" ")" text "${text}")
  string(REPLACE ";" "," text "${text}")
  string(REPLACE "\n" ";|" text "${text}")
  set(${outVar} "${text}" PARENT_SCOPE)
endfunction()
