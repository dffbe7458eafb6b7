/*
 * Works out names, folders and file patterns for a model divided into a global and a local file,
 * and checks what the user chose. The functions keep no state and depend on their arguments alone,
 * except ExistingPaths, which looks at the disk.
 */
#include "gui/model_io/models/globloc_rules.hpp"

#include <filesystem>
#include <system_error>

#include "gui/model_io/models/fe_file_types.hpp"

using KTools::String;

namespace GlobLocRules {

ProposedNames ProposeNames(const String& modelFileName)
{
    const String base = modelFileName.BaseName();
    const String extension = modelFileName.Extension();
    ProposedNames names;
    names.globalFile = base + "_GLOBAL." + extension;
    names.localFile = base + "_LOCAL." + extension;
    names.retainedFile = base + "_RETAINED_ELEMS.txt";
    return names;
}

String StartFolder(bool workingDirSet, const String& workingDirectory, const String& modelFileName)
{
    // The flag decides, not the text: a directory that is given but not marked as set is ignored.
    if (workingDirSet) return workingDirectory;
    return modelFileName.DirName();
}

String JoinPath(const String& folder, const String& file) { return folder + "/" + file; }

int PatternIndex(int fileType)
{
    // Both files of a divided ANSYS model are decks: the ".cdb" text, not the database one.
    if (fileType == KelModelIo::kFileAnsys) return KelModelIo::kPatternAnsysGlobalLocal;
    return KelModelIo::PatternIndexOfFileType(fileType);
}

ChoiceCheck CheckChoice(int fileType, const String& chosen, const String& otherName)
{
    ChoiceCheck check;
    check.identical = chosen == otherName;
    // A name without an extension counts as not a deck, while "a.CDB" passes because of the
    // lower-casing.
    check.notCdb = fileType == 2 && !(chosen.Extension().ToLower() == "cdb");
    return check;
}

KTools::List<String> ExistingPaths(const KTools::List<String>& paths)
{
    KTools::List<String> existing;
    for (const String& path : paths) {
        // symlink_status does not follow links, so a link whose target is gone still counts as
        // existing. A fresh error code for each path keeps one failure from affecting the next.
        std::error_code ec;
        // An unreadable entry counts as existing: replacing it must be asked for too.
        const std::filesystem::file_status status = std::filesystem::symlink_status(path.CStr(), ec);
        if (!ec && std::filesystem::exists(status)) existing.Append(path);
        else if (ec && ec != std::errc::no_such_file_or_directory && ec != std::errc::not_a_directory)
            existing.Append(path);
    }
    return existing;
}

}  // namespace GlobLocRules
