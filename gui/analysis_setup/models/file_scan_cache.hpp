#pragma once
// Scans of files kept per path and modification time: asking again for a file whose time is
// unchanged answers the kept scan without reading the file; a file whose time changed is read
// afresh. Failed reads are not kept. The connection pages of the analysis codes use it for the
// names they read from a global model file on every showing. No toolkit here.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "ktools/base/string.hpp"

enum class FileScanResult {
    kRead,       ///< the scan holds the file's scan
    kMissing,    ///< no regular file could be opened under the path
    kMalformed,  ///< the file was opened but could not be read (the error text tells why)
};

template <class ScanT>
class FileScanCache {
public:
    /// Reads the regular file `path` into `scan`: kRead, or kMissing when it cannot be opened, or
    /// kMalformed with `error` set.
    using Reader = std::function<FileScanResult(const std::string& path, ScanT& scan, KTools::String& error)>;

    /// The scan of the file `path`, from the kept one when the file's modification time is the one
    /// it had when it was read; `error` is set for kMalformed only.
    FileScanResult Scan(const KTools::String& path, const Reader& read, ScanT& scan, KTools::String& error)
    {
        namespace fs = std::filesystem;
        const std::string key(path.CStr());
        std::error_code ec;
        const bool regular = !key.empty() && fs::is_regular_file(key, ec);
        const fs::file_time_type modified = regular ? fs::last_write_time(key, ec) : fs::file_time_type();
        auto held = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.path == key; });
        if (!regular || ec) {
            if (held != entries_.end()) entries_.erase(held);
            return FileScanResult::kMissing;
        }
        if (held != entries_.end() && held->modified == modified) {
            scan = held->scan;
            return FileScanResult::kRead;
        }
        if (held != entries_.end()) entries_.erase(held);
        ScanT fresh{};
        const FileScanResult result = read(key, fresh, error);
        if (result != FileScanResult::kMissing) ++reads_;
        if (result != FileScanResult::kRead) return result;
        entries_.push_back(Entry{key, modified, fresh});
        scan = std::move(fresh);
        return FileScanResult::kRead;
    }

    /// How many times a file was actually read.
    int ReadCount() const { return reads_; }

private:
    struct Entry {
        std::string path;
        std::filesystem::file_time_type modified;
        ScanT scan;
    };
    std::vector<Entry> entries_;
    int reads_ = 0;
};
