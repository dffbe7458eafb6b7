#include "gui/command_logic/folder_names.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(NameInFolder, AFileOfTheFolderGoesByItsNameAloneAnyOtherKeepsItsPath)
{
    struct Case {
        const char* path;
        const char* folder;
        const char* named;
    };
    const std::vector<Case> cases = {
        {"/work/case/block.inp", "/work/case", "block.inp"},
        {"/work/case/block.inp", "/work/case/", "block.inp"},
        {"/work/case/roads.fdb", "/work/case//", "roads.fdb"},
        {"C:\\cases\\block.inp", "C:\\cases", "block.inp"},
        {"C:\\cases\\block.inp", "C:\\cases\\", "block.inp"},
        // Another folder, a folder below, one above, a name that only starts alike: kept whole.
        {"/work/other/block.inp", "/work/case", "/work/other/block.inp"},
        {"/work/case/sub/block.inp", "/work/case", "/work/case/sub/block.inp"},
        {"/work/block.inp", "/work/case", "/work/block.inp"},
        {"/work/cases/block.inp", "/work/case", "/work/cases/block.inp"},
        // A name alone, no folder given, a path that names a folder: unchanged.
        {"block.inp", "/work/case", "block.inp"},
        {"/work/case/block.inp", "", "/work/case/block.inp"},
        {"/work/case/", "/work/case", "/work/case/"},
        {"/block.inp", "/", "block.inp"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::string(KelLogic::NameInFolder(c.path, c.folder).CStr()), c.named) << c.path << " in " << c.folder;
}

}  // namespace
