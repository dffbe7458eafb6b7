#pragma once
// Msh3D::DebugLogFile: a debug text file in the working directory, emptied when opened. Only a
// regular file is written: a symbolic link in its place is not followed and a device or pipe is
// not opened, so switching on a debug log never empties or blocks on anything but its own file.
// A failed open is silent (debug output is best effort); the handle is then null.
#include <cstdio>
#include <ostream>
#include <streambuf>

namespace Msh3D {

class DebugLogFile {
public:
    DebugLogFile() = default;
    ~DebugLogFile() { Close(); }
    DebugLogFile(const DebugLogFile&) = delete;
    DebugLogFile& operator=(const DebugLogFile&) = delete;

    /// Opens (creating or emptying) the named file for writing; false when it could not be.
    bool Open(const char* fileName);
    /// Flushes and closes the file, if open.
    void Close();
    /// The open file, or null.
    std::FILE* Handle() const { return file_; }

private:
    std::FILE* file_ = nullptr;
};

/// A C file as the buffer of an output stream, so that a stream writes into a file the safe
/// opener made. Borrows the file; sync flushes it.
class FileStreamBuf : public std::streambuf {
public:
    explicit FileStreamBuf(std::FILE* file = nullptr) : file_(file) {}
    void SetFile(std::FILE* file) { file_ = file; }

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int sync() override;

private:
    std::FILE* file_;
};

/// An output stream into a file it opens as DebugLogFile does (a regular file only, no link
/// followed) and owns: destroying the stream flushes and closes the file. Numbers in the "C"
/// locale. Until a successful Open it has no buffer and writes nothing.
class DebugLogStream : public std::ostream {
public:
    DebugLogStream();
    ~DebugLogStream() override;
    DebugLogStream(const DebugLogStream&) = delete;
    DebugLogStream& operator=(const DebugLogStream&) = delete;

    /// Opens (creating or emptying) the named file; false when it could not be.
    bool Open(const char* fileName);

private:
    DebugLogFile file_;
    FileStreamBuf buf_;
};

}  // namespace Msh3D
