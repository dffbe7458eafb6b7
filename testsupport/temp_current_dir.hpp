#pragma once
// A test that writes files under fixed names in the current directory (traces, surface meshes,
// debug files) runs in a fresh folder of its own made the current directory, and leaves nothing
// behind. Header-only; POSIX.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace KelTest {

struct InTempDir {
    /// A new folder "/tmp/<tag>_XXXXXX" becomes the current directory until the end of scope.
    explicit InTempDir(const char* tag = "kel_test")
    {
        std::string pattern = std::string("/tmp/") + tag + "_XXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        dir = ::mkdtemp(name.data());
        std::filesystem::current_path(dir);
    }
    ~InTempDir()
    {
        std::filesystem::current_path(old);
        std::filesystem::remove_all(dir);
    }
    InTempDir(const InTempDir&) = delete;
    InTempDir& operator=(const InTempDir&) = delete;

    std::filesystem::path old = std::filesystem::current_path();
    std::filesystem::path dir;
};

}  // namespace KelTest
