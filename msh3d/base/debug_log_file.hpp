#pragma once
// Msh3D::DebugLogFile: a debug text file in the working directory, emptied when opened. Only a
// regular file is written: a symbolic link in its place is not followed and a device or pipe is
// not opened, so switching on a debug log never empties or blocks on anything but its own file.
// A failed open is silent (debug output is best effort); the handle is then null.
#include <cstdio>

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

}  // namespace Msh3D
