#include "gui/model_io/models/globloc_rules.hpp"

#include <filesystem>
#include <system_error>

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
    if (workingDirSet) return workingDirectory;
    return modelFileName.DirName();
}

String JoinPath(const String& folder, const String& file) { return folder + "/" + file; }

int PatternIndex(int fileType)
{
    switch (fileType) {
    case 2: return 6;
    case 4: return 1;
    case 8: return 2;
    case 16: return 3;
    case 32: return 4;
    default: return -1;
    }
}

ChoiceCheck CheckChoice(int fileType, const String& chosen, const String& otherName)
{
    ChoiceCheck check;
    check.identical = chosen == otherName;
    check.notCdb = fileType == 2 && !(chosen.Extension().ToLower() == "cdb");
    return check;
}

KTools::List<String> ExistingPaths(const KTools::List<String>& paths)
{
    KTools::List<String> existing;
    for (const String& path : paths) {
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
