// The include-file search against a folder of files written here: which file each request opens,
// told by the text each file holds, under both rules for joining a search directory.
#include "translators/common/include_file_search.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "testsupport/log_capture.hpp"
#include "testsupport/mutate.hpp"

namespace {

using IncludeFiles::Beside;

// The whole text of an open stream.
std::string Contents(std::ifstream& stream)
{
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

// A relative request is looked for in the search directory by its path, then by its file name
// alone; the ANSYS rule takes the file name alone. Each file holds its own relative path, so the
// opened text names the file that was found.
TEST(IncludeFileSearch, EachRuleOpensTheFileItNames)
{
    const std::string dir = KelTest::TempDir("include_search");
    std::filesystem::create_directories(dir + "/sub");
    KelTest::WriteFile(dir + "/sub/both.inc", "sub/both.inc");
    KelTest::WriteFile(dir + "/both.inc", "both.inc");
    KelTest::WriteFile(dir + "/sub/deep.inc", "sub/deep.inc");
    KelTest::WriteFile(dir + "/plain.inc", "plain.inc");
    struct Case {
        const char* request;
        Beside beside;
        const char* opened;   // relative to dir; "" when nothing opens
        int caseWarnings;     // "differs only in letter case"
    };
    const Case cases[] = {
        {"sub/both.inc", Beside::kNameThenFileName, "sub/both.inc", 0},
        {"sub/both.inc", Beside::kFileNameOnly, "both.inc", 0},
        {"sub\\deep.inc", Beside::kNameThenFileName, "sub/deep.inc", 0},
        {"sub\\deep.inc", Beside::kFileNameOnly, "", 0},
        {"elsewhere/plain.inc", Beside::kFileNameOnly, "plain.inc", 0},
        {"PLAIN.INC", Beside::kNameThenFileName, "plain.inc", 1},
        {"PLAIN.INC", Beside::kFileNameOnly, "plain.inc", 1},
        {"absent.inc", Beside::kNameThenFileName, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.request) + (c.beside == Beside::kFileNameOnly ? " by file name" : " by path"));
        KelTest::LogCapture log;
        std::unique_ptr<std::ifstream> stream;
        const KTools::List<KTools::String> directories{KTools::String(dir.c_str())};
        const KTools::String name = IncludeFiles::FindAndOpen(c.request, directories, c.beside, stream);
        if (std::string(c.opened).empty()) {
            EXPECT_EQ(stream, nullptr);
            EXPECT_TRUE(name.IsEmpty()) << name.CStr();
        } else {
            ASSERT_NE(stream, nullptr);
            EXPECT_EQ(Contents(*stream), c.opened);
            EXPECT_TRUE(std::filesystem::equivalent(name.CStr(), dir + "/" + c.opened)) << name.CStr();
        }
        EXPECT_EQ(log.WarningsContaining("differs only in letter case"), c.caseWarnings);
    }
}

}  // namespace
