/*
 * Checks KELCore::LocateInputFile against real files in temporary directories, looking at both its
 * result and what it leaves in the path argument. Dirs creates the files, then each test runs a
 * table of cases and compares the path after the call with the expected text. A path found through
 * its file name is rewritten; a failed lookup must leave it as it was. The first test sets a
 * working directory on the core, while the second leaves that empty and moves the whole process
 * instead.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "core/app/kel_core.hpp"
#include "ktools/io/platform.hpp"
#include "testsupport/core/core_state.hpp"
#include "testsupport/mutate.hpp"

namespace {

// A working directory holding "here.dtp" and "mesh.cdb", an other directory holding "there.dtp"
// and a subdirectory named "folder.dtp" (opens for reading, yet no file to read).
struct Dirs {
    std::string work = KelTest::TempDir("input_lookup_work");
    std::string other = KelTest::TempDir("input_lookup_other");
    Dirs()
    {
        KelTest::WriteFile(work + "/here.dtp", "1\n");
        KelTest::WriteFile(work + "/mesh.cdb", "2\n");
        KelTest::WriteFile(other + "/there.dtp", "3\n");
    }
};

TEST(InputFileLookup, PathAsGivenThenTheFileNameInTheWorkingDirectory)
{
    const Dirs dirs;
    const std::string folder = dirs.other + "/folder.dtp";
    // Opening this directory for reading succeeds, so only the regular-file check can turn it
    // down. The working directory has no entry of that name, so the second attempt fails too.
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    struct Case {
        const char* what;
        std::string working;
        std::string path;
        bool found;
        std::string after;
    };
    // For "D:\\runs\\old\\mesh.cdb" the path itself cannot be opened, the part after the last
    // separator is "mesh.cdb", and that is found in dirs.work. A path ending in a separator has an
    // empty file name, so the lookup stops before building a candidate.
    const std::vector<Case> cases = {
        {"a path that exists", dirs.work, dirs.other + "/there.dtp", true, dirs.other + "/there.dtp"},
        {"a path that exists, working directory elsewhere", dirs.other, dirs.work + "/here.dtp", true,
         dirs.work + "/here.dtp"},
        {"wrong directory, file in the working directory", dirs.work, "/no/such/dir/here.dtp", true,
         dirs.work + "/here.dtp"},
        {"path from another machine", dirs.work, "D:\\runs\\old\\mesh.cdb", true, dirs.work + "/mesh.cdb"},
        {"mixed separators, the last one counts", dirs.work, "C:/runs\\old/here.dtp", true, dirs.work + "/here.dtp"},
        {"a bare name", dirs.work, "mesh.cdb", true, dirs.work + "/mesh.cdb"},
        {"working directory with its final separator", dirs.work + "/", "x/here.dtp", true, dirs.work + "/here.dtp"},
        {"found nowhere", dirs.work, "/no/such/dir/missing.dtp", false, "/no/such/dir/missing.dtp"},
        {"a name found only in another directory", dirs.work, "/no/such/there.dtp", false, "/no/such/there.dtp"},
        {"a directory is no input file", dirs.work, folder, false, folder},
        {"a path ending in a separator", dirs.work, dirs.work + "/", false, dirs.work + "/"},
        {"empty", dirs.work, "", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KCore::KELCore core;
        KelTest::SetWorkingDirectoryName(core, c.working.c_str());
        // The lookup may overwrite its argument, so it gets a copy and the table row stays intact.
        KTools::String path(c.path.c_str());
        EXPECT_EQ(core.LocateInputFile(path), c.found);
        EXPECT_EQ(std::string(path.c_str()), c.after);
    }
}

TEST(InputFileLookup, WithoutAWorkingDirectoryTheCurrentDirectoryIsTried)
{
    const Dirs dirs;
    const std::string before = KTools::CurrentDirectory();
    ASSERT_TRUE(KTools::ChangeCurrentDirectory(dirs.work));
    KCore::KELCore core;
    // The empty name makes the lookup ask for the process's current directory, changed just above.
    KelTest::SetWorkingDirectoryName(core, "");
    struct Case {
        std::string path;
        bool found;
        std::string after;
    };
    // Looked for in the root of the file system, the first two would not be found.
    const std::vector<Case> cases = {
        {"/elsewhere/here.dtp", true, dirs.work + "/here.dtp"},
        {"E:\\mesh.cdb", true, dirs.work + "/mesh.cdb"},
        {"/elsewhere/there.dtp", false, "/elsewhere/there.dtp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        KTools::String path(c.path.c_str());
        EXPECT_EQ(core.LocateInputFile(path), c.found);
        EXPECT_EQ(std::string(path.c_str()), c.after);
    }
    // The current directory belongs to the process, so tests running later would otherwise inherit
    // this one.
    ASSERT_TRUE(KTools::ChangeCurrentDirectory(before));
}

}  // namespace
