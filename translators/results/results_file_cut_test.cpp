// A results file cut short is refused, naming where it ends, and leaves the caller's container as
// it was; a whole file, and one cut where nothing tells (at a record boundary), reads. The cases
// cut small fixtures of each reader of an analysis code's output at chosen places: inside the
// last record, inside a middle record (which the cut makes the last), and nowhere.
#include "translators/results/results_file_cut.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "ktools/fem/results/fem_results.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/translators/results_test_support.hpp"
#include "translators/results/abaqus_fil_reader.hpp"
#include "translators/results/ansys_listing_reader.hpp"
#include "translators/results/dtp_results_reader.hpp"
#include "translators/results/nastran_pch_reader.hpp"

namespace {

namespace fs = std::filesystem;
using KTools::FemResults;
using KTools::ResultsId;
using KTools::Vec3D;

constexpr int kNodal = FemResults::kNodalGroup;

// The offset of the first byte of line `k` (from 1) of `text`.
std::size_t LineStart(const std::string& text, int k)
{
    std::size_t at = 0;
    for (int line = 1; line < k; ++line) at = text.find('\n', at) + 1;
    return at;
}

// The offset of the '*' that begins record `k` (from 1) of a results file (.fil).
std::size_t RecordStart(const std::string& text, int k)
{
    std::size_t at = std::string::npos;
    for (int record = 0; record < k; ++record) at = text.find('*', at + 1);
    return at;
}

enum class Reader { kFil, kPch, kListing, kDtp };

// What a whole read must hold, from the fixture's own numbers.
void ExpectValues(Reader reader, const FemResults& r, bool secondStep)
{
    const auto vector = [&](int node, int type, const ResultsId& step, const Vec3D& expected) {
        ASSERT_TRUE(r.HasResult(node, kNodal, type, step)) << node;
        const Vec3D v = r.GetVector(node, kNodal, static_cast<FemResults::ResultsType>(type), step);
        EXPECT_DOUBLE_EQ(v.x, expected.x);
        EXPECT_DOUBLE_EQ(v.y, expected.y);
        EXPECT_DOUBLE_EQ(v.z, expected.z);
    };
    switch (reader) {
    case Reader::kFil:
        vector(1, FemResults::kDisplacement, {1, 1}, Vec3D(-1.4e-4, 2.5e-5, 9.5e-4));
        if (secondStep)
            vector(1, FemResults::kDisplacement, {2, 1}, Vec3D(-2.8e-4, 2.5e-5, 9.5e-4));
        else
            EXPECT_FALSE(r.HasResult(1, kNodal, FemResults::kDisplacement, {2, 1}));
        break;
    case Reader::kPch:
        vector(2, FemResults::kDisplacement, {1, 0}, Vec3D(2.0e-3, -4.0e-3, 5.0e-4));
        vector(2, FemResults::kDisplacement, {2, 0}, Vec3D(4.0e-3, -4.0e-3, 5.0e-4));
        EXPECT_DOUBLE_EQ(r.GetScalar(2, kNodal, FemResults::kTemperature, {1, 0}), 27.0);
        break;
    case Reader::kListing:
        vector(13, FemResults::kDisplacement, {1, 0}, Vec3D(-2.6e-2, -1.5e-3, -1.0e-3));
        break;
    case Reader::kDtp:
        ASSERT_TRUE(r.HasResult(1, kNodal, FemResults::kInitialStrain, {0, -1}));
        EXPECT_DOUBLE_EQ(r.GetTensor(1, kNodal, FemResults::kInitialStrain, {0, -1})[0], 1e-3);
        break;
    }
}

struct CutCase {
    const char* what;
    Reader reader;
    const char* fixture;  ///< under testdata/results/
    /// The bytes of the fixture kept; the whole file when it answers the file's size.
    std::function<std::size_t(const std::string&)> keep;
    /// Refused: the message begins with the place (after "<dir>/" for the DTP file) and holds
    /// `lacking`. Null: read.
    const char* place;
    const char* lacking;
    bool secondStep = true;  ///< for a .fil that is read: whether the second step is there
};

// The DTP cases copy the fixture folder, so that its includes resolve, and cut `cutFile` of it.
std::string Prepare(const CutCase& c, const std::string& dir)
{
    const fs::path source = KelTest::TestData("results") + "/" + c.fixture;
    const fs::path copy = fs::path(dir) / source.filename();
    if (c.reader == Reader::kDtp) {
        fs::create_directories(copy.parent_path() / "parts");
        for (const char* part : {"parts/extra.dtp", "parts/deeper.dtp"})
            fs::copy_file(source.parent_path() / part, copy.parent_path() / part);
    }
    const std::string text = KelTest::ReadFile(source.string());
    KelTest::WriteFile(copy.string(), text.substr(0, c.keep(text)));
    return copy.string();
}

void Read(Reader reader, const std::string& path, FemResults& target)
{
    std::ifstream in(path, std::ios::binary);
    switch (reader) {
    case Reader::kFil: ReadAbaqusFilResults(in, target); break;
    case Reader::kPch: ReadNastranPchResults(in, target); break;
    case Reader::kListing: ReadAnsysListResults(in, target, KTools::String(path.c_str())); break;
    case Reader::kDtp: ReadDtpResults(in, target, KTools::String(path.c_str())); break;
    }
}

std::size_t Whole(const std::string& text) { return text.size(); }

TEST(ResultsFileCut, CutFilesAreRefusedNamingWhereAndWholeOnesRead)
{
    const CutCase cases[] = {
        {"fil whole", Reader::kFil, "fil/two_steps.fil", Whole, nullptr, nullptr},
        // The file's last byte is the line end after the last record: line ends mean nothing here.
        {"fil without its last line end", Reader::kFil, "fil/two_steps.fil",
         [](const std::string& t) { return t.size() - 1; }, nullptr, nullptr},
        // "*I 12I 42001": the cut leaves "I 4200", a key that is not the record's.
        {"fil cut inside the last record's key", Reader::kFil, "fil/two_steps.fil",
         [](const std::string& t) { return t.size() - 2; }, "record 24:", "1 of the 2 items"},
        {"fil cut inside the last record's length width", Reader::kFil, "fil/two_steps.fil",
         [](const std::string& t) { return RecordStart(t, 24) + 2; }, "record 24:", "its length item is cut"},
        {"fil cut inside the last record's length", Reader::kFil, "fil/two_steps.fil",
         [](const std::string& t) { return RecordStart(t, 24) + 4; }, "record 24:", "its length item is cut"},
        {"fil cut after the last record's length", Reader::kFil, "fil/two_steps.fil",
         [](const std::string& t) { return RecordStart(t, 24) + 5; }, "record 24:", "1 of the 2 items"},
        // "*I 16I 3101I 12D-2.800000000000000D-04...": a cut inside the first displacement.
        {"fil cut inside a middle record", Reader::kFil, "fil/two_steps.fil",
         [](const std::string& t) { return RecordStart(t, 8) + 1 + 4 + 6 + 4 + 10; }, "record 8 (key 101):",
         "3 of the 6 items"},
        {"fil cut inside a middle record's last item", Reader::kFil, "fil/two_steps.fil",
         [](const std::string& t) { return RecordStart(t, 7) + 1 + 4 + 6 + 4 + 21; }, "record 7 (key 201):",
         "3 of the 4 items"},
        // At a record boundary nothing tells a cut: the first step stands alone.
        {"fil cut before the second step", Reader::kFil, "fil/two_steps.fil",
         [](const std::string& t) { return RecordStart(t, 13); }, nullptr, nullptr, false},

        {"punch whole", Reader::kPch, "pch/two_subcases.pch", Whole, nullptr, nullptr},
        {"punch cut inside the last line", Reader::kPch, "pch/two_subcases.pch",
         [](const std::string& t) { return t.size() - 3; }, "line 27:", "it has no line end"},
        {"punch cut inside a middle line's number", Reader::kPch, "pch/two_subcases.pch",
         [](const std::string& t) { return LineStart(t, 7) + 30; }, "line 7:", "it has no line end"},

        {"listing whole", Reader::kListing, "ansys_listing_seed.lis", Whole, nullptr, nullptr},
        {"listing cut inside the last line", Reader::kListing, "ansys_listing_seed.lis",
         [](const std::string& t) { return t.size() - 4; }, "ansys_listing_seed.lis, line 49:", "it has no line end"},
        // "      13-2.6000E-02...": read whole, the cut line would give UX = -2.6.
        {"listing cut inside a middle line's number", Reader::kListing, "ansys_listing_seed.lis",
         [](const std::string& t) { return LineStart(t, 8) + 12; }, "ansys_listing_seed.lis, line 8:",
         "it has no line end"},

        {"DTP whole", Reader::kDtp, "dtp/all_keywords.dtp", Whole, nullptr, nullptr},
        {"DTP cut inside the last line", Reader::kDtp, "dtp/all_keywords.dtp",
         [](const std::string& t) { return t.size() - 3; }, "all_keywords.dtp, line 88:", "it has no line end"},
        {"DTP cut inside a middle line", Reader::kDtp, "dtp/all_keywords.dtp",
         [](const std::string& t) { return LineStart(t, 4) + 9; }, "all_keywords.dtp, line 4:",
         "it has no line end"},
    };
    int n = 0;
    for (const CutCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dir = KelTest::TempDir("results_cut_" + std::to_string(++n));
        const std::string path = Prepare(c, dir);
        KelTest::LogCapture log;
        testing::internal::CaptureStdout();
        FemResults target;
        // A value of the caller's own, which a refused read must leave alone and alone.
        target.AddScalar(999, kNodal, FemResults::kTemperature, 1.5, {9, 9});
        const ResultsTest::Dump before = ResultsTest::DumpOf(target);
        std::string message;
        try {
            Read(c.reader, path, target);
        } catch (const ResultsFileCut& e) {
            message = e.message.CStr();
            EXPECT_EQ(e.Code(), ResultsFileCut::kCode);
        }
        testing::internal::GetCapturedStdout();
        if (c.place == nullptr) {
            EXPECT_EQ(message, "");
            ExpectValues(c.reader, target, c.secondStep);
            continue;
        }
        // A reader that knows the file's name puts it first; the others leave it to their caller.
        const std::string prefix = c.reader == Reader::kListing || c.reader == Reader::kDtp ? dir + "/" : "";
        EXPECT_EQ(message.rfind(prefix + c.place, 0), 0u) << message;
        EXPECT_NE(message.find(c.lacking), std::string::npos) << message;
        EXPECT_EQ(ResultsTest::DumpOf(target), before);
    }
}

// An included DTP file is checked as the file that includes it is: the cut one is named.
TEST(ResultsFileCut, ACutIncludeOfADtpFileIsNamed)
{
    const std::string dir = KelTest::TempDir("results_cut_include");
    const fs::path source = KelTest::TestData("results/dtp");
    fs::create_directories(fs::path(dir) / "parts");
    fs::copy_file(source / "all_keywords.dtp", fs::path(dir) / "all_keywords.dtp");
    fs::copy_file(source / "parts/extra.dtp", fs::path(dir) / "parts/extra.dtp");
    const std::string deeper = KelTest::ReadFile((source / "parts/deeper.dtp").string());
    // "DISPLACEMENT\r\n6 0.6 0.6 0.6\r\n" cut inside its value line.
    KelTest::WriteFile(dir + "/parts/deeper.dtp", deeper.substr(0, deeper.size() - 4));
    KelTest::LogCapture log;
    FemResults target;
    std::istringstream unused;
    try {
        ReadDtpResults(unused, target, KTools::String((dir + "/all_keywords.dtp").c_str()));
        ADD_FAILURE() << "the cut include was read";
    } catch (const ResultsFileCut& e) {
        const std::string message = e.message.CStr();
        EXPECT_NE(message.find("deeper.dtp, line 2:"), std::string::npos) << message;
    }
    EXPECT_EQ(target.nodalResults.Count(), 0);
}

// The check keeps the stream where the reader found it, so a reader that starts mid-stream
// still does; a stream that cannot seek is let through to its reader.
TEST(ResultsFileCut, TheLineEndCheckLeavesTheStreamWhereItWas)
{
    std::istringstream whole("a\nbc\n");
    whole.get();
    RefuseTextCutInLastLine(whole, KTools::String());
    EXPECT_EQ(whole.tellg(), std::streampos(1));
    EXPECT_TRUE(whole.good());

    std::istringstream empty("");
    EXPECT_NO_THROW(RefuseTextCutInLastLine(empty, KTools::String()));

    std::istringstream cr("a\rb\r");
    EXPECT_NO_THROW(RefuseTextCutInLastLine(cr, KTools::String()));

    std::istringstream cut("a\nbc\nde");
    cut.get();
    EXPECT_THROW(RefuseTextCutInLastLine(cut, KTools::String("f.lis")), ResultsFileCut);
    EXPECT_EQ(cut.tellg(), std::streampos(1));
}

}  // namespace
