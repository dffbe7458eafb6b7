/*
 * Streams a trace into a uniquely named temporary file that takes its final name on closing; Open
 * and the destructor both go through Close, for which a null stream_ means nothing is open.
 */
#include "msh3d/region/trace_file.hpp"

#include <ext/stdio_filebuf.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <system_error>

namespace Msh3D {

struct TraceFile::Impl {
    explicit Impl(int fd) : buffer(fd, std::ios::out) {}
    __gnu_cxx::stdio_filebuf<char> buffer;
};

TraceFile::~TraceFile() { Close(); }

bool TraceFile::Open(const std::filesystem::path& directory)
{
    Close();
    // Same directory as the target, so the later rename stays within one filesystem; mkstemp
    // overwrites the X's with the name it chose.
    std::string pattern = (directory / "debug.tst.XXXXXX").string();
    const int fd = ::mkstemp(pattern.data());  // O_CREAT | O_EXCL: never an existing name or link
    if (fd < 0) return false;
    impl_ = std::make_shared<Impl>(fd);
    stream_ = std::make_unique<std::ostream>(&impl_->buffer);
    temp_ = pattern;
    target_ = directory / "debug.tst";
    return true;
}

std::filesystem::path TraceFile::Close()
{
    if (!stream_) return {};
    stream_->flush();
    // The stream points into impl_'s buffer, so it goes first; closing the buffer also closes the
    // descriptor.
    stream_.reset();
    impl_->buffer.close();
    impl_.reset();
    std::error_code ec;
    std::filesystem::rename(temp_, target_, ec);  // replaces a link of that name, never follows it
    if (ec) {
        std::filesystem::remove(temp_, ec);
        return {};
    }
    return target_;
}

}  // namespace Msh3D
