#include "core/app/view_wrapper.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/app/fdb_read.hpp"
#include "core/app/kel_core.hpp"
#include "records/base/analysis_meta.hpp"
#include "records/base/file_read_error.hpp"
#include "records/fronts/history_summary.hpp"
#include "records/views/view_mngr_base.hpp"
#include "testsupport/core/core_state.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/mutate.hpp"

namespace {

// The sections of a database file alone, without the FE files OpenFdbModel reads after them.
void ReadSections(KCore::KELCore& core, const KTools::String& file, const KTools::String& origMesh,
                  const KTools::List<KTools::String>& extraFiles = {})
{
    std::ifstream in(file.CStr(), std::ios::binary);
    KCore::KELCore::FdbReadRecords records;
    core.ReadFdbSections(in, file, origMesh, extraFiles, records);
}

namespace fs = std::filesystem;
using KCore::BaseViewMngrWrapper;
using KCore::KELCore;
using KTools::String;

std::string ReadWhole(const fs::path& path) { return KelTest::ReadFile(path.string()); }

KELView::ViewList& ViewsOf(KELCore& core) { return dynamic_cast<BaseViewMngrWrapper&>(*KelTest::SettingsOf(core).viewManager).views; }

std::vector<std::string> Names(const KELView::ViewList& views)
{
    std::vector<std::string> names;
    for (const String& name : views.names) names.emplace_back(name.CStr());
    return names;
}

// Three views: the reset view, one whose name has blanks and is the default, one without a name.
void GiveViews(KELCore& core)
{
    KELView::ViewList& views = ViewsOf(core);
    views.names = KTools::List<String>{String("(reset)"), String("Crack front view (d)"), String("")};
    KELView::Camera reset, front, unnamed;
    front.eye = {0.25, -3.5, 12};
    front.fieldOfView = 22.5;
    front.perspective = false;
    unnamed.centre = {1, 2, 3};
    unnamed.farDist = 400;
    views.cameras.Append(reset);
    views.cameras.Append(front);
    views.cameras.Append(unnamed);
    views.defaultIndex = 1;
}

const char* const kHeader = "KEL_V9.0\n(\nVERSION: 5\nORIG_MODEL_NAME: a.inp\nORIG_MODEL_TYPE: ABAQUS\n)\n";

class SavedViewsFdb : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_ = KelTest::TempDir("views");
        HistoryItem::SetClockForTest(1'800'000'000);  // the file's date must not move between writes
    }
    void TearDown() override { HistoryItem::SetClockForTest(-1); }
    fs::path File(const char* name) const { return fs::path(folder_) / name; }
    std::string folder_;
};

TEST_F(SavedViewsFdb, ANewCoresStoreHoldsNoViewsAndWritesAnEmptySectionLast)
{
    KELCore core;
    EXPECT_EQ(ViewsOf(core).names.Count(), 0);
    EXPECT_EQ(ViewsOf(core).cameras.Count(), 0);
    EXPECT_EQ(ViewsOf(core).defaultIndex, 0);
    std::ostringstream out;
    core.WriteFdbSections(out, "x.fdb", AnalysisMeta());
    const std::string text = out.str();
    const std::string section = "SAVED_VIEWS\n{\nVERSION: 1\nNUM_VIEWS: 0\n}\n";
    ASSERT_GE(text.size(), section.size());
    EXPECT_EQ(text.substr(text.size() - section.size()), section);
}

// A database with views: written, opened by another core, written again: the same bytes, and
// the views come back with their names, the empty one included.
TEST_F(SavedViewsFdb, ADatabaseWithViewsRoundTripsByteForByte)
{
    const fs::path file = File("views.fdb");
    KELCore core;
    KelTest::SetOrigModelName(core, "a.inp");
    GiveViews(core);
    core.WriteFdbFile(file.string().c_str(), AnalysisMeta());
    const std::string written = ReadWhole(file);
    const std::string section =
        "SAVED_VIEWS\n{\nVERSION: 1\nNUM_VIEWS: 3\n"
        "NAME: (reset)\n0 0 1\n0 0 0\n0 1 0\n35\n0.2\n1.8\n1\n"
        "NAME: Crack front view (d)\n0.25 -3.5 12\n0 0 0\n0 1 0\n22.5\n0.2\n1.8\n0\n"
        "NAME: \n0 0 1\n1 2 3\n0 1 0\n35\n0.2\n400\n1\n"
        "DEFAULT: 1\n}\n";
    // The views are the last section of the body; only the fingerprint of the file's own text
    // follows them.
    const std::string body = written.substr(0, written.find("DATABASE_FINGERPRINT\n"));
    ASSERT_GE(body.size(), section.size());
    EXPECT_EQ(body.substr(body.size() - section.size()), section);

    KELCore reread;
    ReadSections(reread, file.string().c_str(), "a.inp");
    EXPECT_EQ(Names(ViewsOf(reread)), (std::vector<std::string>{"(reset)", "Crack front view (d)", ""}));
    EXPECT_EQ(ViewsOf(reread).defaultIndex, 1);
    EXPECT_EQ(ViewsOf(reread).cameras[2].farDist, 400.0);
    reread.WriteFdbFile(file.string().c_str(), *reread.StaticMeta());
    EXPECT_EQ(ReadWhole(file), written);
}

// The section need not be last: the database reader goes on after its closing brace. A database
// without the section leaves the views held untouched; a reset keeps them too.
TEST_F(SavedViewsFdb, TheSectionEndsAtItsBraceAndADatabaseWithoutItKeepsTheViews)
{
    const fs::path file = File("order.fdb");
    std::ofstream(file) << kHeader
                        << "SAVED_VIEWS\n{\nVERSION: 1\nNUM_VIEWS: 1\nNAME: Side view\n1 0 0\n0 0 0\n0 0 1\n35\n"
                           "0.2\n1.8\n1\n}\nRETAINED_NODES\n(\nVERSION: 1\nLEN: 2\n 4 9\n)\n";
    KELCore core;
    ReadSections(core, file.string().c_str(), "a.inp");
    EXPECT_EQ(Names(ViewsOf(core)), (std::vector<std::string>{"(reset)", "Side view"}));
    EXPECT_EQ(core.RetainedNodeList().Count(), 2);

    std::ofstream(file, std::ios::trunc) << kHeader;
    ReadSections(core, file.string().c_str(), "a.inp");
    EXPECT_EQ(Names(ViewsOf(core)), (std::vector<std::string>{"(reset)", "Side view"}));
    core.ResetState();
    EXPECT_EQ(Names(ViewsOf(core)), (std::vector<std::string>{"(reset)", "Side view"}));
}

// A section that does not read ends the database read in "Error reading SAVED_VIEWS" and the
// file's read error; a view saved with an empty name is no such section.
TEST_F(SavedViewsFdb, ASectionThatDoesNotReadIsTheDatabasesReadError)
{
    const std::string cam = "0 0 1\n0 0 0\n0 1 0\n35\n0.2\n1.8\n1\n";
    struct Case {
        const char* what;
        std::string section;
        bool reads;
    };
    const Case cases[] = {
        {"a view with an empty name", "SAVED_VIEWS\n{\nVERSION: 1\nNUM_VIEWS: 2\nNAME: (reset)\n" + cam + "NAME: \n" +
                                          cam + "}\n",
         true},
        {"version 2", "SAVED_VIEWS\n{\nVERSION: 2\nNUM_VIEWS: 0\n}\n", false},
        {"a camera line with two numbers", "SAVED_VIEWS\n{\nVERSION: 1\nNUM_VIEWS: 1\nNAME: v\n0 0\n", false},
        {"cut after its views", "SAVED_VIEWS\n{\nVERSION: 1\nNUM_VIEWS: 1\nNAME: v\n" + cam, false},
        {"a count without its number", "SAVED_VIEWS\n{\nVERSION: 1\nNUM_VIEWS:\n}\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path file = File("bad.fdb");
        std::ofstream(file, std::ios::trunc) << kHeader << c.section;
        KELCore core;
        KelTest::LogCapture log;
        try {
            ReadSections(core, file.string().c_str(), "a.inp");
            EXPECT_TRUE(c.reads);
            EXPECT_EQ(Names(ViewsOf(core)), (std::vector<std::string>{"(reset)", ""}));
        } catch (const KCore::ExceptionBase& e) {
            EXPECT_FALSE(c.reads);
            EXPECT_EQ(e.code, KCore::FileReadError::kCode);
            EXPECT_EQ(std::string(e.message.CStr()), file.string());
        }
        EXPECT_EQ(log.Count("Error reading SAVED_VIEWS"), c.reads ? 0 : 1);
    }
}

TEST(CoreMapState, BothSayAtInfoThatTheyDoNothing)
{
    KELCore core;
    KelTest::LogCapture log;
    KTools::List<KELCore::MapFlags> flags;
    flags.Append(KELCore::kMapState);
    core.MapState(flags, 0);
    core.MapStateGlobal();
    EXPECT_EQ(log.LinesEndingIn("INFO", "Map State not functional"), 1);
    EXPECT_EQ(log.LinesEndingIn("INFO", "Map State Global not functional"), 1);
    EXPECT_EQ(log.WarningCount(), 0);
}

}  // namespace
