/*
 * Decides whether the analysis wizard's pages can accept what the user entered, and turns a
 * refusal into a text. The refusal functions test their rules in a fixed order and return the
 * first one broken; the text functions translate that reason, or return an empty string for
 * reasons that have no text here. SameFile supports the file page by comparing paths after
 * resolving them.
 */
#include "gui/analysis_setup/models/analysis_page_rules.hpp"

#include <filesystem>
#include <system_error>

#include "ktools/io/message_catalog.hpp"
#include "translators/ansys/ansys_run.hpp"

namespace KelSetup {

namespace fs = std::filesystem;

// The codes are powers of two from 4 up: 4 gives page 1 and 32 gives page 4. Code 2 and values not
// listed share page 0.
int CodePageIndex(int code)
{
    switch (code) {
    case 4: return 1;
    case 8: return 2;
    case 16: return 3;
    case 32: return 4;
    default: return 0;
    }
}

GrowthRefusal GrowthCodePageRefusal(const KTools::String& baseName, int step)
{
    if (baseName.IsEmpty()) return GrowthRefusal::kEmptyName;
    // Step 0 is accepted.
    if (step < 0) return GrowthRefusal::kNegativeStep;
    // Only the file name is tested, so a blank in a folder name is no reason to refuse. The blank
    // is looked for before the general character rule so that it gets its own message.
    const KTools::String name = baseName.FileName();
    if (name.Find(' ') >= 0) return GrowthRefusal::kBlankInName;
    if (!IsSafeAnsysName(name)) return GrowthRefusal::kUnsafeName;
    return GrowthRefusal::kNone;
}

bool StaticCodePageValid(int code) { return code >= 2 && code <= 32; }

bool SameFile(const KTools::String& a, const KTools::String& b)
{
    // An unset open database or global model therefore matches no chosen file.
    if (a.IsEmpty() || b.IsEmpty()) return false;
    std::error_code errorA;
    std::error_code errorB;
    // The chosen file usually does not exist yet: weakly_canonical resolves the part that does.
    const fs::path first = fs::weakly_canonical(fs::absolute(fs::path(a.CStr()), errorA), errorA);
    const fs::path second = fs::weakly_canonical(fs::absolute(fs::path(b.CStr()), errorB), errorB);
    if (errorA || errorB) return false;
    return first == second;
}

FileRefusal FilePageRefusal(const KTools::String& chosen, const KTools::String& uncrackedName,
                            const KTools::String& openDatabase, const KTools::String& globalModel)
{
    if (chosen.IsEmpty()) return FileRefusal::kEmpty;
    if (chosen.BaseName() == uncrackedName) return FileRefusal::kUncrackedName;
    const KTools::String name = chosen.FileName();
    if (name.Find(' ') >= 0) return FileRefusal::kBlankInName;
    if (!IsSafeAnsysName(name)) return FileRefusal::kUnsafeName;
    // The path comparisons come last because they consult the file system, and they run only for a
    // name that has passed the text rules.
    if (SameFile(chosen, openDatabase)) return FileRefusal::kOpenDatabase;
    if (SameFile(chosen, globalModel)) return FileRefusal::kGlobalModel;
    return FileRefusal::kNone;
}

namespace {

const char* const kUnsafeText =
    "The file name may hold only letters, digits, \".\", \"_\" and \"-\" (no spaces or other characters).";

const char* const kBlankText = "The file name holds a blank: choose a name without one.";

}  // namespace

KTools::String GrowthRefusalText(GrowthRefusal refusal)
{
    switch (refusal) {
    case GrowthRefusal::kUnsafeName: return KTools::Translate(kUnsafeText);
    case GrowthRefusal::kBlankInName: return KTools::Translate(kBlankText);
    // An empty name and a negative step end here as well, so an empty text does not mean that the
    // input was accepted.
    default: return KTools::String();
    }
}

KTools::String FileRefusalText(FileRefusal refusal)
{
    switch (refusal) {
    // The page's standing warning names the uncracked model; this line says which rule the
    // chosen name broke, so that a name with neither blanks nor odd characters is not left
    // looking refused for them.
    case FileRefusal::kUncrackedName:
        return KTools::Translate("This is the uncracked model's name: the database needs another name.");
    case FileRefusal::kBlankInName: return KTools::Translate(kBlankText);
    case FileRefusal::kUnsafeName: return KTools::Translate(kUnsafeText);
    case FileRefusal::kOpenDatabase:
        return KTools::Translate("This is the open analysis database file: choose another name.");
    case FileRefusal::kGlobalModel: return KTools::Translate("This is the global model file: choose another name.");
    // Reached for kNone and also for kEmpty: callers must test the refusal itself, not the text.
    default: return KTools::String();
    }
}

}  // namespace KelSetup
