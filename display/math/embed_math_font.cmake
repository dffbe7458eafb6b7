# Build step: writes the math font's bytes as a C++ array (cmake -P, with FONT and OUT set).
# The size and signature are checked again here, so a font file changed after the configure step
# stops the build instead of shipping other glyphs under the compiled-in metrics.
if(NOT DEFINED FONT OR NOT DEFINED OUT)
  message(FATAL_ERROR "embed_math_font.cmake needs -DFONT=<font file> -DOUT=<source file>")
endif()
include(${CMAKE_CURRENT_LIST_DIR}/math_font_check.cmake)
kel_check_math_font("${FONT}")
file(READ "${FONT}" hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
# 64 bytes a line keeps the generated file readable for the compiler's diagnostics.
string(REGEX REPLACE "((0x..,){64})" "\\1\n" bytes "${bytes}")
file(WRITE "${OUT}.tmp"
"// Generated at build time from ${FONT}; do not edit.\n"
"#include \"display/math/math_font_data.hpp\"\n\n"
"alignas(16) const unsigned char kMathFontData[] = {\n${bytes}\n};\n"
"const std::size_t kMathFontSize = sizeof(kMathFontData);\n")
file(RENAME "${OUT}.tmp" "${OUT}")
