#pragma once
// The bytes of the embedded math font, Latin Modern Math 1.959 (GUST Font License), written into
// the program as an array by the build from the fonts-lmodern file; opened from memory by the
// math font context. The configure step and the build both refuse a file of other size or kind.
#include <cstddef>

extern const unsigned char kMathFontData[];
extern const std::size_t kMathFontSize;
