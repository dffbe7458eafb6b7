/*
 * Path work on text, with std::filesystem doing the joining and normalising. The three functions
 * share no state and don't call one another; only StartDirectory asks the disk, so a typed name
 * need not exist.
 */
#include "gui/kit/dialogs/typed_path.hpp"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace KelKit {

namespace fs = std::filesystem;

std::string TypedPath(const std::string& shownDirectory, const std::string& typed)
{
    // Joining an empty name would give the directory with a trailing "/", not an empty result.
    if (typed.empty()) return std::string();
    const fs::path name(typed);
    const fs::path full = name.is_absolute() ? name : fs::path(shownDirectory) / name;
    return full.lexically_normal().string();
}

std::string WithFilterExtension(const std::string& path, const std::string& extension)
{
    if (extension.empty()) return path;
    const std::size_t slash = path.rfind('/');
    const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = path.rfind('.');
    // In "/w/case.cdb/crack" the last "." is at 7 and the component starts at 12, so there is no
    // extension.
    const std::string own = dot == std::string::npos || dot < start ? std::string() : path.substr(dot + 1);
    const auto same = [](unsigned char a, unsigned char b) { return std::toupper(a) == std::toupper(b); };
    if (own.size() == extension.size() && std::equal(own.begin(), own.end(), extension.begin(), same)) return path;
    return path + "." + extension;
}

std::string StartDirectory(const std::string& stored, const std::string& workingFolder)
{
    if (stored.empty()) return workingFolder;
    const fs::path dir = fs::path(stored).is_absolute() ? fs::path(stored) : fs::path(workingFolder) / stored;
    // With an error code, a failed lookup answers false instead of throwing.
    std::error_code error;
    if (!fs::is_directory(dir, error)) return workingFolder;
    std::string normal = dir.lexically_normal().string();
    // "/data/runs/" and "/data/runs" are one place; the history compares them as text.
    while (normal.size() > 1 && normal.back() == '/') normal.pop_back();
    return normal;
}

}  // namespace KelKit
