// The file rules of the movie windows' frames: the analysis section of a database file, and a
// model file found beside its database when the stored path no longer exists.
#include "gui/commands/file_display/model_frame.hpp"

#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "gui/command_logic/fdb_header_scan.hpp"
#include "records/base/analysis_meta.hpp"
#include "testsupport/mutate.hpp"

namespace {

// The section comes from AnalysisMeta::Write, so the accepted case follows the writer's own format
// and not a typed copy of it.
TEST(ModelFrames, DatabaseWithoutReadableStaticMetaThrows)
{
    AnalysisMeta written;
    written.analType = 2;
    written.meshFile = "block.inp";
    std::ostringstream section;
    written.Write(section);

    struct Case {
        std::string text;
        bool ok;
    };
    // In turn: a section between other lines, a file with another section only, an empty file, and
    // a section cut at half its length, for which finding the keyword is not enough.
    const Case cases[] = {
        {"HEADER\n" + section.str() + "MORE\n", true},
        {"HEADER\nOTHER_SECTION\n(\n)\n", false},
        {"", false},
        {"HEADER\n" + section.str().substr(0, section.str().size() / 2), false},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.text);
        AnalysisMeta meta;
        bool threw = false;
        try {
            ModelFrames::ReadStaticMeta(in, "a.fdb", meta);
        } catch (...) {
            // Any exception type counts, because a missing section and an unreadable one throw
            // different types.
            threw = true;
        }
        EXPECT_EQ(!threw, c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(meta.analType, 2);
            EXPECT_EQ(meta.meshFile, KTools::String("block.inp"));
        }
    }
}

TEST(ModelFrames, ModelFileIsFoundBesideTheDatabase)
{
    const std::string dir = KelTest::TempDir("model_frame_locate");
    std::ofstream(dir + "/block.inp") << "*NODE\n";
    const std::string beside = dir + "/block.inp";
    struct Case {
        std::string stored;
        bool found;
        std::string result;
    };
    // A stale path must be resolved with either kind of separator; a name found in neither place
    // must come back unchanged.
    const Case cases[] = {
        {"/no/such/place/block.inp", true, beside},
        {"C:\\old\\dir\\block.inp", true, beside},  // stored on the other platform
        {beside, true, beside},
        {"/no/such/place/other.inp", false, "/no/such/place/other.inp"},
    };
    for (const Case& c : cases) {
        // The call rewrites the name when it finds the file elsewhere, so each case starts from a
        // fresh copy.
        KTools::String name = c.stored.c_str();
        KTools::String folder = dir.c_str();
        bool found = false;
        EXPECT_EQ(KelOpen::LocateWithoutAsking(name, folder, found), c.found) << c.stored;
        EXPECT_EQ(found, c.found) << c.stored;
        EXPECT_EQ(std::string(name.CStr()), c.result) << c.stored;
    }
}

TEST(ModelFrames, AModelFileThatGivesNoModelIsAReadError)
{
    const std::string dir = KelTest::TempDir("model_frame_build");
    std::ofstream(dir + "/empty.inp") << "";
    // Code 4 is used here with a file that does not exist. In the second call the file opens, so
    // the exception has to come from a later check.
    EXPECT_THROW(ModelFrames::Build((dir + "/none.inp").c_str(), 4, -1.0), KTools::ExceptBase);
    EXPECT_THROW(ModelFrames::Build((dir + "/empty.inp").c_str(), 12345, -1.0), KTools::ExceptBase);
}

}  // namespace
