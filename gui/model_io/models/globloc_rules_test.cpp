// The global and local pages' rules against the names, folders and patterns the pages are
// defined with, written out here as tables: the proposed names from the model file's base name
// and extension, the start folder, the chooser pattern of each file type, the checks of a chosen
// name, and which of the files to write exist already (made in a folder of the test's own).
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "gui/model_io/models/globloc_rules.hpp"

namespace {

using KTools::String;

struct NameCase {
    const char* model;
    const char* global;
    const char* local;
    const char* retained;
};

TEST(GlobLocRules, ProposedNamesComeFromTheBaseNameAndExtension)
{
    const NameCase cases[] = {
        {"/models/bracket.inp", "bracket_GLOBAL.inp", "bracket_LOCAL.inp", "bracket_RETAINED_ELEMS.txt"},
        {"bracket.inp", "bracket_GLOBAL.inp", "bracket_LOCAL.inp", "bracket_RETAINED_ELEMS.txt"},
        // Without an extension the dot stays.
        {"/models/bracket", "bracket_GLOBAL.", "bracket_LOCAL.", "bracket_RETAINED_ELEMS.txt"},
        {"/m/part.v2.cdb", "part.v2_GLOBAL.cdb", "part.v2_LOCAL.cdb", "part.v2_RETAINED_ELEMS.txt"},
        {"/m/with blank/a b.bdf", "a b_GLOBAL.bdf", "a b_LOCAL.bdf", "a b_RETAINED_ELEMS.txt"},
        {"C:\\data\\wing.INP", "wing_GLOBAL.INP", "wing_LOCAL.INP", "wing_RETAINED_ELEMS.txt"},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.model);
        const GlobLocRules::ProposedNames names = GlobLocRules::ProposeNames(c.model);
        EXPECT_STREQ(names.globalFile.CStr(), c.global);
        EXPECT_STREQ(names.localFile.CStr(), c.local);
        EXPECT_STREQ(names.retainedFile.CStr(), c.retained);
    }
}

TEST(GlobLocRules, NamesOfTheLocalModelDoNotGrowWhenProposedFromTheFirstName)
{
    // The page proposes from the model file as first read; proposing from the local file would
    // give bracket_LOCAL_GLOBAL.inp, which is what restoring the first name avoids.
    EXPECT_STREQ(GlobLocRules::ProposeNames("/m/bracket_LOCAL.inp").globalFile.CStr(), "bracket_LOCAL_GLOBAL.inp");
    EXPECT_STREQ(GlobLocRules::ProposeNames("/m/bracket.inp").globalFile.CStr(), "bracket_GLOBAL.inp");
}

struct FolderCase {
    bool workingDirSet;
    const char* workingDirectory;
    const char* model;
    const char* folder;
};

TEST(GlobLocRules, StartFolderIsTheWorkingDirectoryWhenSetElseTheModelsFolder)
{
    const FolderCase cases[] = {
        {false, "", "/models/bracket.inp", "/models"},
        {false, "/work", "/models/bracket.inp", "/models"},
        {true, "/work", "/models/bracket.inp", "/work"},
        {true, "/work dir", "/a/b/c.inp", "/work dir"},
        {false, "", "/bracket.inp", "/"},
    };
    for (const FolderCase& c : cases) {
        SCOPED_TRACE(c.model);
        EXPECT_STREQ(GlobLocRules::StartFolder(c.workingDirSet, c.workingDirectory, c.model).CStr(), c.folder);
    }
    EXPECT_STREQ(GlobLocRules::JoinPath("/models", "bracket_GLOBAL.inp").CStr(), "/models/bracket_GLOBAL.inp");
}

struct PatternCase {
    int fileType;
    int index;
};

TEST(GlobLocRules, ChooserPatternFollowsTheFileType)
{
    const PatternCase cases[] = {{2, 6}, {4, 1}, {8, 2}, {16, 3}, {32, 4}, {0, -1}, {1, -1}, {6, -1}, {64, -1}, {-4, -1}};
    for (const PatternCase& c : cases) {
        SCOPED_TRACE(c.fileType);
        EXPECT_EQ(GlobLocRules::PatternIndex(c.fileType), c.index);
    }
}

struct ChoiceCase {
    int fileType;
    const char* chosen;
    const char* other;
    bool identical;
    bool notCdb;
};

TEST(GlobLocRules, ChosenNameIsCheckedAgainstTheOtherFieldAndAnsysDecks)
{
    const ChoiceCase cases[] = {
        {4, "/m/a.inp", "/m/b.inp", false, false},
        {4, "/m/a.inp", "/m/a.inp", true, false},
        {4, "/m/a.inp", "", false, false},
        {2, "/m/a.cdb", "/m/b.cdb", false, false},
        {2, "/m/a.CDB", "/m/b.cdb", false, false},
        {2, "/m/a.inp", "/m/b.cdb", false, true},
        {2, "/m/a", "", false, true},
        {2, "/m/a.cdb", "/m/a.cdb", true, false},
        {8, "/m/a.inp", "", false, false},  // only ANSYS asks for decks
    };
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fileType << " " << c.chosen << " vs " << c.other);
        const GlobLocRules::ChoiceCheck check = GlobLocRules::CheckChoice(c.fileType, c.chosen, c.other);
        EXPECT_EQ(check.identical, c.identical);
        EXPECT_EQ(check.notCdb, c.notCdb);
    }
}

TEST(GlobLocRules, ExistingPathsAreThoseOnDiskInTheOrderGiven)
{
    char pattern[] = "/tmp/kel_globloc_rules_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    std::ofstream(dir + "/b_LOCAL.inp") << "*NODE\n";
    std::ofstream(dir + "/b_RETAINED_ELEMS.txt") << "1-4\n";
    std::filesystem::create_directory(dir + "/sub");
    const KTools::List<String> asked{(dir + "/b_RETAINED_ELEMS.txt").c_str(), (dir + "/b_GLOBAL.inp").c_str(),
                                     (dir + "/b_LOCAL.inp").c_str(), (dir + "/sub").c_str(),
                                     (dir + "/none/x.inp").c_str()};
    const KTools::List<String> existing = GlobLocRules::ExistingPaths(asked);
    ASSERT_EQ(existing.Count(), 3);
    EXPECT_EQ(existing[0], asked[0]);
    EXPECT_EQ(existing[1], asked[2]);
    EXPECT_EQ(existing[2], asked[3]);
    std::filesystem::remove_all(dir);
}

}  // namespace
