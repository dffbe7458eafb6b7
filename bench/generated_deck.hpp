#pragma once
// A text deck generated once into a fresh temporary directory for the reading benchmarks, and
// removed with it at exit. Its size in MB comes from an environment variable (a default when unset
// or not a positive number); the caller's line writer produces line i into a buffer.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "ktools/platform.hpp"

namespace KelBench {

/// Writes line `i` (from 1) into `line` of `size` bytes; answers the number of bytes written.
using DeckLineWriter = int (*)(long long i, char* line, std::size_t size);

class GeneratedDeck {
public:
    GeneratedDeck(const std::string& tag, const std::string& fileName, const char* sizeVariable,
                  long long defaultMegabytes, DeckLineWriter writeLine)
    {
        namespace fs = std::filesystem;
        dir_ = fs::temp_directory_path() / ("kel_bench_" + tag + "_" + std::to_string(KTools::ProcessId()));
        fs::create_directories(dir_);
        path_ = (dir_ / fileName).string();
        std::FILE* out = std::fopen(path_.c_str(), "wb");
        if (out == nullptr) {
            std::fprintf(stderr, "cannot write %s\n", path_.c_str());
            std::exit(1);
        }
        const long long target = Megabytes(sizeVariable, defaultMegabytes) * 1024 * 1024;
        char line[512];
        for (long long i = 1; bytes_ < target; ++i) {
            const int n = writeLine(i, line, sizeof line);
            std::fwrite(line, 1, static_cast<std::size_t>(n), out);
            bytes_ += n;
        }
        std::fclose(out);
    }
    ~GeneratedDeck()
    {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    GeneratedDeck(const GeneratedDeck&) = delete;
    GeneratedDeck& operator=(const GeneratedDeck&) = delete;

    const std::string& Path() const { return path_; }
    long long Bytes() const { return bytes_; }

private:
    static long long Megabytes(const char* variable, long long fallback)
    {
        const std::string text = KTools::GetEnv(variable);
        if (text.empty()) return fallback;
        char* end = nullptr;
        const long long mb = std::strtoll(text.c_str(), &end, 10);
        return (end != text.c_str() && mb > 0) ? mb : fallback;
    }

    std::filesystem::path dir_;
    std::string path_;
    long long bytes_ = 0;
};

}  // namespace KelBench
