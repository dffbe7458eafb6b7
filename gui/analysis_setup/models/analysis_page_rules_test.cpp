// The rules of the wizard's code and file pages, case by case: the cases come from the pages'
// stated behaviour (step 0 valid, blanks only in the folder allowed, the uncracked model's own
// name refused in any folder but another case or another name accepted) and from the characters
// a job name must not carry into a command line; the protected files are reached through a
// symbolic link and through "./x/../" made on disk for the test.
#include "gui/analysis_setup/models/analysis_page_rules.hpp"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using KelSetup::FileRefusal;
using KelSetup::GrowthRefusal;

TEST(AnalysisPageRules, CodePageIndexFollowsTheSuccessorOrder)
{
    struct Case {
        int code;
        int index;
    };
    for (const Case c : {Case{2, 0}, Case{4, 1}, Case{8, 2}, Case{16, 3}, Case{32, 4}, Case{0, 0}, Case{-1, 0},
                         Case{3, 0}, Case{64, 0}, Case{6, 0}}) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(KelSetup::CodePageIndex(c.code), c.index);
    }
}

TEST(AnalysisPageRules, StaticCodePageWantsACodeFromTwoToThirtyTwo)
{
    for (const int code : {2, 4, 8, 16, 32}) EXPECT_TRUE(KelSetup::StaticCodePageValid(code)) << code;
    for (const int code : {-1, 0, 1, 33, 64}) EXPECT_FALSE(KelSetup::StaticCodePageValid(code)) << code;
}

TEST(AnalysisPageRules, GrowthCodePage)
{
    struct Case {
        const char* name;
        int step;
        GrowthRefusal refusal;
    };
    const Case cases[] = {
        {"bracket_crack", 0, GrowthRefusal::kNone},
        {"bracket_crack", 12, GrowthRefusal::kNone},
        {"/home/my cases/bracket", 1, GrowthRefusal::kNone},
        {"C:\\my cases\\bracket", 1, GrowthRefusal::kNone},
        {"D:bracket.v2-a", 1, GrowthRefusal::kNone},
        {"", 1, GrowthRefusal::kEmptyName},
        {"", -1, GrowthRefusal::kEmptyName},
        {"bracket", -1, GrowthRefusal::kNegativeStep},
        {"bracket crack", 1, GrowthRefusal::kBlankInName},
        {"/home/cases/bracket crack", 1, GrowthRefusal::kBlankInName},
        {"C:\\cases\\a b", 1, GrowthRefusal::kBlankInName},
        {"a;rm", 1, GrowthRefusal::kUnsafeName},
        {"a|b", 1, GrowthRefusal::kUnsafeName},
        {"a&b", 1, GrowthRefusal::kUnsafeName},
        {"a$(id)", 1, GrowthRefusal::kUnsafeName},
        {"a`id`", 1, GrowthRefusal::kUnsafeName},
        {"a\"b", 1, GrowthRefusal::kUnsafeName},
        {"/home/cases/", 1, GrowthRefusal::kUnsafeName},  // no file name at all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " step " + std::to_string(c.step));
        EXPECT_EQ(KelSetup::GrowthCodePageRefusal(c.name, c.step), c.refusal);
        EXPECT_EQ(KelSetup::GrowthCodePageValid(c.name, c.step), c.refusal == GrowthRefusal::kNone);
    }
    EXPECT_FALSE(KelSetup::GrowthRefusalText(GrowthRefusal::kUnsafeName).IsEmpty());
    EXPECT_TRUE(KelSetup::GrowthRefusalText(GrowthRefusal::kNone).IsEmpty());
}

TEST(AnalysisPageRules, FilePageNamesWithTheUncrackedModelBracket)
{
    struct Case {
        const char* chosen;
        FileRefusal refusal;
    };
    const Case cases[] = {
        {"/work/a/bracket.fdb", FileRefusal::kUncrackedName},
        {"/elsewhere/deeper/bracket.fdb", FileRefusal::kUncrackedName},
        {"C:\\cases\\bracket.fdb", FileRefusal::kUncrackedName},
        {"bracket.fdb", FileRefusal::kUncrackedName},
        {"/work/a/bracket_crack.fdb", FileRefusal::kNone},
        {"/work/a/Bracket.fdb", FileRefusal::kNone},
        {"/work/my cases/bracket_crack.fdb", FileRefusal::kNone},
        {"/work/a/bracket crack.fdb", FileRefusal::kBlankInName},
        {"", FileRefusal::kEmpty},
        {"/work/a/x;rm.fdb", FileRefusal::kUnsafeName},
        {"/work/a/x|y.fdb", FileRefusal::kUnsafeName},
        {"/work/a/x&y.fdb", FileRefusal::kUnsafeName},
        {"/work/a/x$(id).fdb", FileRefusal::kUnsafeName},
        {"/work/a/x`id`.fdb", FileRefusal::kUnsafeName},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        EXPECT_EQ(KelSetup::FilePageRefusal(c.chosen, "bracket", "", ""), c.refusal);
    }
    EXPECT_FALSE(KelSetup::FileRefusalText(FileRefusal::kUnsafeName).IsEmpty());
}

// Each refusal the page shows says which rule the name broke: the uncracked model's own name
// (for example "block_hex20", which has no blank and no odd character) is not told to avoid
// blanks; a name the page takes, or no name yet, gives no line.
TEST(AnalysisPageRules, EachFileRefusalHasItsOwnLine)
{
    const FileRefusal refused[] = {FileRefusal::kUncrackedName, FileRefusal::kBlankInName, FileRefusal::kUnsafeName,
                                   FileRefusal::kOpenDatabase, FileRefusal::kGlobalModel};
    std::vector<std::string> lines;
    for (const FileRefusal r : refused) {
        const std::string line = KelSetup::FileRefusalText(r).CStr();
        EXPECT_FALSE(line.empty()) << static_cast<int>(r);
        for (const std::string& earlier : lines) EXPECT_NE(line, earlier);
        lines.push_back(line);
    }
    EXPECT_EQ(KelSetup::FilePageRefusal("/work/a/block_hex20.fdb", "block_hex20", "", ""), FileRefusal::kUncrackedName);
    EXPECT_EQ(std::string(KelSetup::FileRefusalText(FileRefusal::kUncrackedName).CStr()).find("blank"), std::string::npos);
    EXPECT_TRUE(KelSetup::FileRefusalText(FileRefusal::kNone).IsEmpty());
    EXPECT_TRUE(KelSetup::FileRefusalText(FileRefusal::kEmpty).IsEmpty());
    EXPECT_EQ(KelSetup::GrowthRefusalText(GrowthRefusal::kBlankInName), KelSetup::FileRefusalText(FileRefusal::kBlankInName));
}

// A folder of its own with an open database, a global model, a sub-folder and a link to it.
class ProtectedFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/kel_page_rules_XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root = fs::path(pattern);
        fs::create_directories(root / "x");
        fs::create_directories(root / "real");
        std::ofstream(root / "real" / "open.fdb") << "database\n";
        std::ofstream(root / "real" / "global.cdb") << "model\n";
        fs::create_directory_symlink(root / "real", root / "link");
        startDir = fs::current_path();
    }
    void TearDown() override
    {
        fs::current_path(startDir);
        fs::remove_all(root);
    }
    KTools::String P(const fs::path& path) const { return path.string().c_str(); }

    fs::path root;
    fs::path startDir;
};

TEST_F(ProtectedFiles, TheOpenDatabaseAndTheGlobalModelAreRefusedUnderAnyOfTheirNames)
{
    const KTools::String open = P(root / "real" / "open.fdb");
    const KTools::String global = P(root / "real" / "global.cdb");
    struct Case {
        fs::path chosen;
        FileRefusal refusal;
    };
    const Case cases[] = {
        {root / "real" / "open.fdb", FileRefusal::kOpenDatabase},
        {root / "link" / "open.fdb", FileRefusal::kOpenDatabase},
        {root / "." / "x" / ".." / "real" / "open.fdb", FileRefusal::kOpenDatabase},
        {root / "link" / "global.cdb", FileRefusal::kGlobalModel},
        {root / "x" / ".." / "link" / "global.cdb", FileRefusal::kGlobalModel},
        {root / "real" / "other.fdb", FileRefusal::kNone},
        {root / "link" / "open2.fdb", FileRefusal::kNone},
        {root / "x" / "open.fdb", FileRefusal::kNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen.string());
        EXPECT_EQ(KelSetup::FilePageRefusal(P(c.chosen), "bracket", open, global), c.refusal);
    }
    // Not checked when the protected names are empty.
    EXPECT_EQ(KelSetup::FilePageRefusal(open, "bracket", "", ""), FileRefusal::kNone);
    EXPECT_FALSE(KelSetup::FileRefusalText(FileRefusal::kOpenDatabase).IsEmpty());
    EXPECT_FALSE(KelSetup::FileRefusalText(FileRefusal::kGlobalModel).IsEmpty());
}

TEST_F(ProtectedFiles, ARelativeGlobalModelNameIsTakenInTheWorkingFolder)
{
    // The core keeps the global model as a bare name when it lies in its working folder, and
    // the core's working folder is the process's.
    fs::current_path(root / "link");
    EXPECT_EQ(KelSetup::FilePageRefusal(P(root / "real" / "global.cdb"), "bracket", "", "global.cdb"),
              FileRefusal::kGlobalModel);
    EXPECT_EQ(KelSetup::FilePageRefusal(P(root / "x" / "global.cdb"), "bracket", "", "global.cdb"),
              FileRefusal::kNone);
    EXPECT_TRUE(KelSetup::SameFile("./x/../open.fdb", P(root / "real" / "open.fdb")));
    EXPECT_FALSE(KelSetup::SameFile("", ""));
}

}  // namespace
