#pragma once
// The toolkit font text of a settings file (SETTINGS / normalfont: "face,size in tenths of a
// point,weight") as both programs hand it to the toolkit at start-up. The toolkit reads the text
// once, when it is initialised; a text mended after that would be used only from the next start
// on, so the first start would look unlike every later one.
#include "ktools/base/string.hpp"

namespace KTools {
class Settings;
}

namespace KelFont {

/// The toolkit font used when the stored one is missing or unusable.
inline constexpr const char* kDefaultNormalFont = "helvetica,90,normal";

/// The normal-font text when it has at least two comma-separated fields and its size (the
/// second, tenths of a point, read like atoi) is above 0; else kDefaultNormalFont. A
/// hand-edited "arial" or "arial,0" would otherwise leave the toolkit and the math-text size
/// without a usable size.
KTools::String UsableNormalFont(const KTools::String& normalFont);

/// Writes UsableNormalFont of the stored SETTINGS / normalfont back when it differs (a missing
/// text included), so that the toolkit starts on the text the settings file keeps. Answers the
/// font text now stored.
KTools::String MendNormalFont(KTools::Settings& settings);

}  // namespace KelFont
