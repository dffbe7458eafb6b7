/*
 * Picks the file types for a file that is being looked for: a name like "Case.RST" gives one
 * lower-cased pattern, a name without extension gives the model types.
 */
#include "gui/commands/file_display/locate_patterns.hpp"

#include "gui/app/kelvane_object.hpp"

void LocatePatterns(const KTools::String& name, const KTools::String& patternName, int availableCodes,
                    KelStrings& extensions, KelStrings& names)
{
    const KTools::String extension = name.Extension();
    if (!extension.IsEmpty()) {
        extensions = KelStrings{extension.ToLower()};
        names = KelStrings{patternName};
    } else {
        extensions = KelvaneObject::FileTypeExtensions(availableCodes);
        names = KelvaneObject::FileTypeNames(availableCodes);
    }
}
