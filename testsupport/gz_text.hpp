#pragma once
// The text of a gzip file (the packed decks of the CalculiX examples), for tests. Header-only:
// the test program links zlib.
#include <zlib.h>

#include <string>

namespace KelTest {

/// The unpacked text of `path`; empty when it cannot be opened or read.
inline std::string ReadGzText(const std::string& path)
{
    gzFile in = gzopen(path.c_str(), "rb");
    if (in == nullptr) return std::string();
    std::string text;
    char buffer[1 << 16];
    int n;
    while ((n = gzread(in, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
    gzclose(in);
    return text;
}

}  // namespace KelTest
