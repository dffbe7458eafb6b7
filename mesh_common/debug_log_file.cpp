#include "mesh_common/debug_log_file.hpp"

#include <fcntl.h>
#include <locale>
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

FileStreamBuf::int_type FileStreamBuf::overflow(int_type c)
{
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    if (file_ == nullptr) return traits_type::eof();
    return std::fputc(traits_type::to_char_type(c), file_) == EOF ? traits_type::eof() : c;
}

std::streamsize FileStreamBuf::xsputn(const char* text, std::streamsize count)
{
    if (file_ == nullptr) return 0;
    return static_cast<std::streamsize>(std::fwrite(text, 1, static_cast<std::size_t>(count), file_));
}

int FileStreamBuf::sync() { return file_ != nullptr && std::fflush(file_) == 0 ? 0 : -1; }

DebugLogStream::DebugLogStream() : std::ostream(nullptr) { imbue(std::locale::classic()); }

DebugLogStream::~DebugLogStream()
{
    if (rdbuf() != nullptr) flush();
    rdbuf(nullptr);
}

bool DebugLogStream::Open(const char* fileName)
{
    rdbuf(nullptr);
    buf_.SetFile(nullptr);
    if (!file_.Open(fileName)) {
        setstate(std::ios::badbit);
        return false;
    }
    buf_.SetFile(file_.Handle());
    rdbuf(&buf_);  // clears the state
    return true;
}

}  // namespace Msh3D
