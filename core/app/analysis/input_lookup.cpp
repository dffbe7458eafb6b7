// Finding an input file named by a path recorded earlier, perhaps on another machine or in
// another directory: the path as it stands first, then the same file name in the working
// directory. Separators are left as written; both "/" and "\" end a directory part.
#include "core/app/kel_core.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "ktools/io/platform.hpp"

namespace KCore {

namespace {

// Whether the path names a regular file this process may read. A directory or a device opens
// for reading too, but no reader can take a model or a result table from it.
bool IsReadableFile(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    ::close(fd);
    return regular;
}

}  // namespace

bool KELCore::LocateInputFile(KTools::String& path) const
{
    if (path.Length() == 0) return false;
    if (IsReadableFile(path.c_str())) return true;
    const KTools::String name = path.FileName();
    if (name.Length() == 0) return false;
    // Without a working directory the file is looked for where the process runs, never in
    // the root of the file system.
    const std::string dir =
        workingDirectory.Length() > 0 ? std::string(workingDirectory.c_str()) : KTools::CurrentDirectory();
    const std::string candidate = KTools::JoinPath(dir, name.c_str());
    if (!IsReadableFile(candidate)) return false;
    path = KTools::String(candidate.c_str());
    return true;
}

}  // namespace KCore
