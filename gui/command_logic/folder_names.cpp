/*
 * Shortens a path to its file name when the file lies directly in the given folder. Folders are
 * compared as text without their final separators, so case and spelling must agree and the disk is
 * not consulted.
 */
#include "gui/command_logic/folder_names.hpp"

#include <string>

namespace KelLogic {

namespace {

// The text without its final '/' or '\\' separators, a lone root kept.
std::string WithoutFinalSeparator(std::string text)
{
    while (text.size() > 1 && (text.back() == '/' || text.back() == '\\')) text.pop_back();
    return text;
}

}  // namespace

KTools::String NameInFolder(const KTools::String& path, const KTools::String& folder)
{
    const std::string dir = WithoutFinalSeparator(folder.CStr());
    if (dir.empty()) return path;
    const std::string full = path.CStr();
    const std::size_t cut = full.find_last_of("/\\");
    if (cut == std::string::npos || cut + 1 == full.size()) return path;
    // A cut at 0 keeps the root itself: "/block.inp" has the parent "/", not an empty text.
    const std::string parent = WithoutFinalSeparator(full.substr(0, cut == 0 ? 1 : cut));
    if (parent != dir) return path;
    return KTools::String(full.substr(cut + 1).c_str());
}

}  // namespace KelLogic
