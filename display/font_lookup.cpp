#include "display/font_lookup.hpp"

#include <fontconfig/fontconfig.h>
#include <unistd.h>

namespace KELView {

KTools::String MatchFontFile(const char* family)
{
    if (family == nullptr) return KTools::String();
    // A configuration of our own, released again: the lookup runs once at start-up, and the
    // library's process-wide one would stay allocated to the end.
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (config == nullptr) return KTools::String();
    FcPattern* pattern = FcPatternCreate();
    if (pattern == nullptr) {
        FcConfigDestroy(config);
        return KTools::String();
    }
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);
    KTools::String file;
    if (match != nullptr) {
        FcChar8* path = nullptr;
        FcBool scalable = FcFalse;
        const bool named = FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path != nullptr;
        // A font without the scalable property (a bitmap strike) cannot be set to any point size.
        const bool outline = FcPatternGetBool(match, FC_SCALABLE, 0, &scalable) == FcResultMatch && scalable;
        if (named && outline && access(reinterpret_cast<const char*>(path), R_OK) == 0) {
            file = KTools::String(reinterpret_cast<const char*>(path));
        }
        FcPatternDestroy(match);
    }
    FcConfigDestroy(config);
    return file;
}

KTools::String FindDisplayFontFile()
{
    KTools::String file = MatchFontFile("Arial");
    if (file.IsEmpty()) file = MatchFontFile("DejaVu Sans");
    return file;
}

}  // namespace KELView
