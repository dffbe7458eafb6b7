// The typed name of the file chooser: absolute and relative paths, the filter extension on the
// last component only, and the start directory with and without a usable stored one.
#include "gui/kit/dialogs/typed_path.hpp"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// Pure text cases: none of these directories has to exist.
TEST(TypedPath, AbsoluteNamesStandAsTypedRelativeOnesGoUnderTheShownDirectory)
{
    struct Case {
        const char* shown;
        const char* typed;
        const char* expected;
    };
    // In "/data/work/../other/./roads.fdb" the ".." cancels "work" and the "." drops out. A
    // backslash is an ordinary character of a name here, not a separator.
    const Case cases[] = {
        {"/data/work", "roads.fdb", "/data/work/roads.fdb"},
        {"/data/work", "runs/case1/roads.fdb", "/data/work/runs/case1/roads.fdb"},
        {"/data/work/", "runs/case1/roads.fdb", "/data/work/runs/case1/roads.fdb"},
        {"/data/work", "/elsewhere/case2/roads.fdb", "/elsewhere/case2/roads.fdb"},
        {"/data/work", "../other/./roads.fdb", "/data/other/roads.fdb"},
        {"/data/work", "a b-c_d:e\\f.inp", "/data/work/a b-c_d:e\\f.inp"},
        {"/", "roads.fdb", "/roads.fdb"},
        {"/data/work", "", ""},
    };
    // EXPECT_EQ carries on after a mismatch, and the streamed name tells which row failed.
    for (const Case& c : cases) EXPECT_EQ(KelKit::TypedPath(c.shown, c.typed), c.expected) << c.typed;
}

TEST(TypedPath, FilterExtensionLooksOnlyAtTheLastComponent)
{
    struct Case {
        const char* path;
        const char* extension;
        const char* expected;
    };
    // A different extension is kept and the filter's added after it, so "crack.inp" becomes
    // "crack.inp.cdb"; a match in other case keeps the typed spelling.
    const Case cases[] = {
        {"/w/crack", "cdb", "/w/crack.cdb"},
        {"/w/crack.CDB", "cdb", "/w/crack.CDB"},
        {"/w/crack.inp", "cdb", "/w/crack.inp.cdb"},
        {"/w/case.cdb/crack", "cdb", "/w/case.cdb/crack.cdb"},
        {"/w/runs.v2/crack.cdb", "cdb", "/w/runs.v2/crack.cdb"},
        {"/w/crack", "", "/w/crack"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KelKit::WithFilterExtension(c.path, c.extension), c.expected) << c.path << " " << c.extension;
}

TEST(TypedPath, StartDirectoryIsTheStoredOneWhenItExistsElseTheWorkingFolder)
{
    const fs::path root = fs::path(testing::TempDir()) / "typed_path_start";
    // Clears what an interrupted run may have left, so "gone" is sure to be missing.
    fs::remove_all(root);
    fs::create_directories(root / "work" / "runs");
    fs::create_directories(root / "kept");
    // The temporary stream closes at the end of this statement; the path then exists but is no
    // directory.
    std::ofstream(root / "work" / "plain.txt") << "x";
    const std::string work = (root / "work").string();
    struct Case {
        std::string stored;
        std::string expected;
    };
    // "~" is not expanded: it is looked up as an entry of `work`, isn't found, and gives `work`.
    // "runs" is found under `work`, whatever the process's current directory is.
    const Case cases[] = {
        {"", work},
        {"~", work},
        {(root / "kept").string(), (root / "kept").string()},
        {(root / "kept").string() + "/", (root / "kept").string()},
        {"runs", work + "/runs"},
        {(root / "gone").string(), work},
        {(root / "work" / "plain.txt").string(), work},
    };
    for (const Case& c : cases) EXPECT_EQ(KelKit::StartDirectory(c.stored, work), c.expected) << c.stored;
    fs::remove_all(root);
}

}  // namespace
