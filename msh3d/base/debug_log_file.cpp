#include "msh3d/base/debug_log_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Msh3D {

bool DebugLogFile::Open(const char* fileName)
{
    Close();
    // No O_TRUNC yet: the file is emptied only once it is known to be a regular file.
    const int fd = ::open(fileName, O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || ::ftruncate(fd, 0) != 0) {
        ::close(fd);
        return false;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    file_ = ::fdopen(fd, "w");
    if (file_ == nullptr) {
        ::close(fd);
        return false;
    }
    return true;
}

void DebugLogFile::Close()
{
    if (file_ != nullptr) std::fclose(file_);
    file_ = nullptr;
}

}  // namespace Msh3D
