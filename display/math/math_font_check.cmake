# The one check of the embedded math font: Latin Modern Math 1.959, an OpenType file with CFF
# outlines of 733,736 bytes that starts with "OTTO". The compiled-in MATH constants, italic
# corrections and glyph indices belong to exactly this file.
set(KEL_MATH_FONT_BYTES 733736)
set(KEL_MATH_FONT_SIGNATURE "4f54544f")  # "OTTO"

function(kel_check_math_font font)
  if(NOT EXISTS "${font}")
    message(FATAL_ERROR "Math font not found: ${font} (Debian package fonts-lmodern)")
  endif()
  file(SIZE "${font}" size)
  if(NOT size EQUAL KEL_MATH_FONT_BYTES)
    message(FATAL_ERROR "Math font ${font} has ${size} bytes, not ${KEL_MATH_FONT_BYTES} (Latin Modern Math 1.959)")
  endif()
  file(READ "${font}" signature LIMIT 4 HEX)
  if(NOT signature STREQUAL KEL_MATH_FONT_SIGNATURE)
    message(FATAL_ERROR "Math font ${font} does not start with \"OTTO\" (signature ${signature})")
  endif()
endfunction()
