#include "mesh_common/message_streams.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// The streams are process-wide and opened once, so each case runs in a child process started in
// a fresh working directory; the child's exit status says whether its own checks held.
int RunInChild(const fs::path& dir, const std::function<int()>& body)
{
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0) _exit(90);
        _exit(body());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 99;
}

struct TempDir {
    fs::path path;
    TempDir()
    {
        path = fs::temp_directory_path() /
               ("kel_msgstreams_" + std::to_string(getpid()) + "_" + std::to_string(counter++));
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
    static inline int counter = 0;
};

TEST(MessageStreams, FileNamesAreFixed)
{
    EXPECT_STREQ(Msh3D::MessageStreamFileName(0).c_str(), "debug.svw");
    for (int k = 1; k < Msh3D::kMessageStreamCount; ++k)
        EXPECT_STREQ(Msh3D::MessageStreamFileName(k).c_str(), "");
}

TEST(MessageStreams, ErrorTextGoesToStandardErrorAndLeavesEmptyDump)
{
    TempDir dir;
    int rc = RunInChild(dir.path, [] {
        std::ostream& err = Msh3D::ErrorStream();
        if (&err != &std::cerr) return 1;
        err << "Internal solid modeling error, watertight leak\n";
        return 0;
    });
    EXPECT_EQ(rc, 0);
    ASSERT_TRUE(fs::exists(dir.path / "debug.svw"));
    EXPECT_EQ(fs::file_size(dir.path / "debug.svw"), 0u);
}

TEST(MessageStreams, NoMessageCreatesNoDumpFile)
{
    TempDir dir;
    EXPECT_EQ(RunInChild(dir.path, [] { return 0; }), 0);
    EXPECT_FALSE(fs::exists(dir.path / "debug.svw"));
}

TEST(MessageStreams, SecondCallReturnsSameFlagAndOpensNothing)
{
    TempDir dir;
    int rc = RunInChild(dir.path, [] {
        int* first = Msh3D::InitMessageStreams();
        if (first == nullptr || *first != 1) return 1;
        Msh3D::MessageStreamAt(0) << "v 0 0 0\n";
        Msh3D::MessageStreamAt(0).flush();
        // Removing the file and calling again must not recreate it: nothing is reopened.
        fs::remove("debug.svw");
        if (Msh3D::InitMessageStreams() != first) return 2;
        if (fs::exists("debug.svw")) return 3;
        if (&Msh3D::MessageStreamAt(2) != &std::cerr) return 4;
        return 0;
    });
    EXPECT_EQ(rc, 0);
}

TEST(MessageStreams, ExistingDumpIsEmptiedAndReceivesGeometry)
{
    TempDir dir;
    {
        std::ofstream old(dir.path / "debug.svw");
        old << "stale text from an earlier run\n";
    }
    int rc = RunInChild(dir.path, [] {
        Msh3D::MessageStreamAt(0) << "v 1 2 3\n";
        Msh3D::MessageStreamAt(0).flush();
        return 0;
    });
    EXPECT_EQ(rc, 0);
    std::ifstream in(dir.path / "debug.svw");
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(all, "v 1 2 3\n");
}

}  // namespace

namespace {

TEST(MessageStreams, DumpNameThatIsASymbolicLinkIsNotFollowed)
{
    TempDir dir;
    const auto target = dir.path / "precious.txt";
    {
        std::ofstream out(target);
        out << "keep me\n";
    }
    std::filesystem::create_symlink(target, dir.path / "debug.svw");
    int rc = RunInChild(dir.path, [] {
        Msh3D::ErrorStream() << "Internal solid modeling error, watertight leak\n";
        Msh3D::MessageStreamAt(0) << "v 0 0 0\n";
        Msh3D::MessageStreamAt(0).flush();
        return 0;
    });
    EXPECT_EQ(rc, 0);
    std::ifstream in(target);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(all, "keep me\n");
}

}  // namespace
