#include "translators/common/include_file_search.hpp"

#include <cstddef>
#include <string>

#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "ktools/io/platform.hpp"

namespace IncludeFiles {

namespace {

// The read buffer of an input stream, a base so that it outlives the stream that reads into it.
struct InputBuffer {
    // Decks run to hundreds of megabytes: a larger buffer than the library's few kilobytes takes
    // them in with far fewer system calls.
    static constexpr std::size_t kSize = 256 * 1024;
    std::unique_ptr<char[]> bytes{new char[kSize]};
};

// A file stream reading through its own large buffer.
class InputStream : private InputBuffer, public std::ifstream {
public:
    explicit InputStream(const char* name)
    {
        rdbuf()->pubsetbuf(bytes.get(), static_cast<std::streamsize>(kSize));  // before open to take effect
        open(name, std::ios::in | std::ios::binary);
    }
};

// Opens `name` for reading when it is a regular file; null otherwise. Directories, devices and
// pipes are no input files: reading them would give nothing or never end.
std::unique_ptr<std::ifstream> TryOpen(const KTools::String& name)
{
    if (name.IsEmpty() || !KTools::FileExists(name.CStr())) return nullptr;
    std::unique_ptr<std::ifstream> stream = std::make_unique<InputStream>(name.CStr());
    if (!stream->is_open()) return nullptr;
    return stream;
}

bool IsAbsolute(const KTools::String& path)
{
    return path.CharAt(0) == '/' || path.CharAt(0) == '\\' || (path.Length() > 1 && path.CharAt(1) == ':');
}

}  // namespace

KTools::String FindAndOpen(const KTools::String& path, const KTools::List<KTools::String>& directories, Beside beside,
                           std::unique_ptr<std::ifstream>& stream)
{
    stream = TryOpen(path);
    if (stream) return path;
    KTools::String swapped = path;
    swapped.Replace('\\', '/');
    // Beside the file opened last: include names are written relative to the including file,
    // while the reading process may run anywhere.
    for (const KTools::String& directory : directories) {
        if (directory.IsEmpty()) continue;
        if (beside == Beside::kNameThenFileName && !IsAbsolute(swapped)) {
            const KTools::String joined(KTools::JoinPath(directory.CStr(), swapped.CStr()).c_str());
            stream = TryOpen(joined);
            if (stream) return joined;
        }
        const KTools::String joined(KTools::JoinPath(directory.CStr(), swapped.FileName().CStr()).c_str());
        stream = TryOpen(joined);
        if (stream) return joined;
    }
    // Windows separators written into the file.
    stream = TryOpen(swapped);
    if (stream) return swapped;
    // Files written on systems whose file names ignore letter case.
    const KTools::String wanted = swapped.FileName().ToLower();
    if (wanted.IsEmpty()) return KTools::String();
    KTools::List<KTools::String> places;
    places.Append(swapped.DirName());
    places.AppendList(directories);
    for (const KTools::String& place : places) {
        const std::string listed = place.IsEmpty() ? std::string(".") : std::string(place.CStr());
        for (const std::string& entry : KTools::FindFiles(listed, "*")) {
            if (!(KTools::String(entry.c_str()).ToLower() == wanted)) continue;
            const KTools::String candidate(KTools::JoinPath(place.CStr(), entry).c_str());
            stream = TryOpen(candidate);
            if (!stream) continue;
            KTools::Logger::Instance().Warning(
                KTools::Translate("File %s not found; reading %s, whose name differs only in letter case"), path.CStr(),
                candidate.CStr());
            return candidate;
        }
    }
    return KTools::String();
}

}  // namespace IncludeFiles
