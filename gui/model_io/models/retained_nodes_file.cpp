#include "gui/model_io/models/retained_nodes_file.hpp"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace KelLogic {

namespace {

// Whether the name is free for `text`: no such file, or one that holds exactly `text`.
bool FreeFor(const std::string& path, const std::string& text)
{
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec))) return true;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    const std::string held((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return held == text;
}

}  // namespace

KTools::String RetainedNodesFile(const KTools::String& deckPath, const std::string& text)
{
    const std::string stem = deckPath.StripExtension().CStr();
    std::string name = stem + "_RETAINED.txt";
    for (int n = 2; !FreeFor(name, text); ++n) name = stem + "_RETAINED_" + std::to_string(n) + ".txt";
    return KTools::String(name.c_str());
}

}  // namespace KelLogic
