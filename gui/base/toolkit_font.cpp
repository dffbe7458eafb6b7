/*
 * Falls back to a default font text when the stored one lacks a usable size, and writes that
 * default into the settings registry.
 */
#include "gui/base/toolkit_font.hpp"

#include <cstdlib>

#include "ktools/io/settings.hpp"

namespace KelFont {

KTools::String UsableNormalFont(const KTools::String& normalFont)
{
    const KTools::List<KTools::String> fields = normalFont.Split(',');
    // Testing the count first guarantees fields[1] exists; atoi turns "big" into 0.
    if (fields.Count() < 2 || std::atoi(fields[1].CStr()) <= 0) return kDefaultNormalFont;
    return normalFont;
}

KTools::String MendNormalFont(KTools::Settings& settings)
{
    const KTools::String stored = settings.ReadString("SETTINGS", "normalfont", "");
    const KTools::String font = UsableNormalFont(stored);
    if (!(font == stored)) settings.WriteString("SETTINGS", "normalfont", font);
    return font;
}

}  // namespace KelFont
