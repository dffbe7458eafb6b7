#pragma once
// Where the display font comes from: the font file fontconfig gives for "Arial" (Liberation Sans,
// its metric twin, on a usual Linux system), else the one it gives for "DejaVu Sans".
#include "ktools/base/string.hpp"

namespace KELView {

/// The file of the display font, or an empty text when fontconfig finds no scalable font file
/// for either name.
KTools::String FindDisplayFontFile();

/// The scalable font file fontconfig matches to `family` (its best match, which for a family not
/// installed is a substitute), or an empty text when the match is no readable outline font.
KTools::String MatchFontFile(const char* family);

}  // namespace KELView
