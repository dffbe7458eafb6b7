#pragma once
// Msh3D::TraceFile: the file "debug.tst" that receives the mesher trace of one flaw insertion.
// The trace is written to a new file of its own (created exclusively, never through an existing
// name or link) and renamed over "debug.tst" when it is closed, so a link or a foreign file of
// that name is replaced rather than followed. When the directory cannot take a new file the
// trace is simply not written.
#include <filesystem>
#include <memory>
#include <ostream>

namespace Msh3D {

class TraceFile {
public:
    TraceFile() = default;
    TraceFile(const TraceFile&) = delete;
    TraceFile& operator=(const TraceFile&) = delete;
    /// Closes (and renames into place) an open trace.
    ~TraceFile();

    /// Starts a new trace for "debug.tst" in `directory`; false (no stream) when the file
    /// cannot be created.
    bool Open(const std::filesystem::path& directory);
    /// The trace stream while open, else null.
    std::ostream* Stream() { return stream_.get(); }
    /// Flushes the trace and renames it over "debug.tst"; the final path, or empty when no
    /// trace was open or the rename failed (the temporary file is then removed).
    std::filesystem::path Close();

private:
    struct Impl;
    std::unique_ptr<std::ostream> stream_;
    std::shared_ptr<Impl> impl_;
    std::filesystem::path temp_;
    std::filesystem::path target_;
};

}  // namespace Msh3D
