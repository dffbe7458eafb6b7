/*
 * Tests the readers of crack front data at three levels: column tables, step blocks, and whole
 * files added to a growth history. The table and block tests pass text through string streams by
 * way of ReadGrowth, ReadSif and ReadStep. The fixture's tests write files into a temporary
 * directory and let ReadFrontDataFile choose the reader by extension. Many cases start from shared
 * fixture texts, some of them edited by searching for exact wording, so changing a fixture can
 * affect several tests. The last two tests feed in mutated copies and check what must hold for
 * damaged input.
 */
#include "records/fronts/crack_data_files.hpp"

#include <cmath>
#include <filesystem>
#include <sys/stat.h>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ktools/io/logger.hpp"
#include "records/fronts/crack_front_ids.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/mutate.hpp"

namespace {

using KTools::List;
using KTools::Vec3D;

constexpr double kPi = std::numbers::pi;

using KelTest::LogCapture;

// Compares to within four units in the last place, as EXPECT_DOUBLE_EQ does. A failure is reported
// at a line in here, so callers that loop add a SCOPED_TRACE to tell the cases apart.
void ExpectVec(const Vec3D& v, double x, double y, double z)
{
    EXPECT_DOUBLE_EQ(v.x, x);
    EXPECT_DOUBLE_EQ(v.y, y);
    EXPECT_DOUBLE_EQ(v.z, z);
}

// The front is handed over already holding a mask bit and one default point, so each use also
// shows that the reader replaces old contents instead of adding to them. The check is an EXPECT
// because a fatal ASSERT cannot be used in a function that returns a value.
CrackFront ReadGrowth(const std::string& text)
{
    std::istringstream in(text);
    CrackFront front;
    front.mask = CrackFront::kID;  // replaced by the reader
    front.points.AppendDefault();
    EXPECT_TRUE(CrackDataFiles::ReadGrowthColumns(in, front));
    return front;
}

// Starts with one stale point, as ReadGrowth does: a table of three rows must give three points,
// not four.
CrackFront ReadSif(const std::string& text)
{
    std::istringstream in(text);
    CrackFront front;
    front.points.AppendDefault();
    EXPECT_TRUE(CrackDataFiles::ReadSifColumns(in, front));
    return front;
}

// Lets the reader's exceptions pass to the caller, which tells the failures apart by type.
List<CrackFront> ReadStep(const std::string& text)
{
    std::istringstream in(text);
    KTools::FileIterator it(in, 0);
    List<CrackFront> fronts;
    fronts.AppendDefault();
    CrackDataFiles::ReadStepFronts(it, fronts);
    return fronts;
}

std::string Fixture(const char* name) { return KelTest::ReadFile(KelTest::TestData(std::string("records/") + name)); }

TEST(CrackDataFiles, GrowthTableFillsTheColumnsFields)
{
    const CrackFront front = ReadGrowth(Fixture("crack_data_growth.cgp"));
    EXPECT_EQ(front.mask, 0);
    ASSERT_EQ(front.points.Count(), 3);
    for (const FrontPoint& p : front.points) {
        // The whole mask is compared, so a bit set for a column that this kind of table does not
        // have fails as surely as a missing one.
        EXPECT_EQ(p.mask,
                  FrontPoint::kNPos | FrontPoint::kCoord | FrontPoint::kAxes | FrontPoint::kKAng | FrontPoint::kExt);
        EXPECT_EQ(p.Ks.Count(), 0);  // a "KI" column is none of a growth table's
    }
    const FrontPoint& p0 = front.points[0];
    EXPECT_DOUBLE_EQ(p0.NPos, 0.0);
    ExpectVec(p0.Coord, 0, 1, 2);
    EXPECT_DOUBLE_EQ(p0.KAng, kPi);  // degrees in the file, radians in the point
    EXPECT_DOUBLE_EQ(p0.Ext, 0.01);  // after "DK_eff_equiv" and "R_eff", which keep their places
    ExpectVec(p0.Axes[0], 1, 0, 0);
    const FrontPoint& p1 = front.points[1];
    EXPECT_DOUBLE_EQ(p1.NPos, 0.5);
    EXPECT_DOUBLE_EQ(p1.KAng, -kPi / 2);
    EXPECT_DOUBLE_EQ(p1.Ext, 0.02);
    ExpectVec(p1.Axes[0], 0, 1, 0);
    ExpectVec(p1.Axes[1], -1, 0, 0);
    ExpectVec(p1.Axes[2], 0, 0, 1);
    const FrontPoint& p2 = front.points[2];
    ExpectVec(p2.Coord, 2, 1.5, 2);
    EXPECT_DOUBLE_EQ(p2.KAng, 0.0);
    // A unit vector off the coordinate axes (0.36 + 0.64 = 1), so swapped or dropped components
    // would show.
    ExpectVec(p2.Axes[0], 0.6, 0.8, 0);
    ExpectVec(p2.Axes[1], -0.8, 0.6, 0);
}

TEST(CrackDataFiles, SifTableFillsTheColumnsFields)
{
    const CrackFront front = ReadSif(Fixture("crack_data_sif.sif"));
    ASSERT_EQ(front.points.Count(), 3);
    for (const FrontPoint& p : front.points) {
        EXPECT_EQ(p.mask, FrontPoint::kNPos | FrontPoint::kCoord | FrontPoint::kKs | FrontPoint::kJs |
                              FrontPoint::kTs | FrontPoint::kKAng);
        EXPECT_EQ(p.Ks.Count(), 1);
        EXPECT_EQ(p.Js.Count(), 1);
        EXPECT_EQ(p.Ts.Count(), 1);
        EXPECT_EQ(p.Ext, 0.0);  // "Extension" is no column of a SIF table
    }
    const FrontPoint& p0 = front.points[0];
    ExpectVec(p0.Ks[0], 100, -5, 2.5);
    EXPECT_DOUBLE_EQ(p0.Js[0], 0.004);
    EXPECT_DOUBLE_EQ(p0.Ts[0], -12);
    EXPECT_DOUBLE_EQ(p0.KAng, 180.0);  // taken as written
    ExpectVec(front.points[1].Coord, 1, 0, 0);
    EXPECT_DOUBLE_EQ(front.points[1].KAng, 170.0);
    const FrontPoint& p2 = front.points[2];
    EXPECT_DOUBLE_EQ(p2.NPos, 1.0);
    EXPECT_EQ(p2.Ks[0].x, 120.0);
    EXPECT_EQ(p2.Ks[0].y, kNoValue);  // "NO_DBL" is no value, not 0
    EXPECT_EQ(p2.Ks[0].z, 1.5);
}

TEST(CrackDataFiles, ColumnTableEdgeCases)
{
    {
        SCOPED_TRACE("header only / empty");
        // The reader got a front with one point, so a count of 0 shows that the list is emptied
        // even when no row follows. Neither a lone header nor empty text counts as a failure,
        // since the helpers expect true.
        EXPECT_EQ(ReadGrowth("npos Angle\n").points.Count(), 0);
        EXPECT_EQ(ReadSif("").points.Count(), 0);
    }
    {
        SCOPED_TRACE("SIF table without K columns, two of three coordinates");
        // The CRLF line ends matter here: the carriage return after the last value must not spoil
        // the 4 read into y.
        const CrackFront front = ReadSif("npos Crd-x Crd-y\r\n0.25 3 4\r\n");
        ASSERT_EQ(front.points.Count(), 1);
        const FrontPoint& p = front.points[0];
        // Two coordinate columns are stored in the point but do not set kCoord; the bit stands for
        // a complete set of three.
        EXPECT_EQ(p.mask, FrontPoint::kNPos);
        // A SIF point gets one K entry even when the table has no K column. The entry is all
        // zeros, and the absent kKs bit is what tells it from a K that was read.
        ASSERT_EQ(p.Ks.Count(), 1);
        ExpectVec(p.Ks[0], 0, 0, 0);
        ExpectVec(p.Coord, 3, 4, 0);
    }
    {
        SCOPED_TRACE("one K component, two J columns, eight axis columns");
        // The groups follow different rules: one K column is enough for kKs, and a repeated J
        // column adds a second value, while eight of nine axis columns leave kAxes unset. The
        // values still land in order: 7 in Ks[0].y, 1 and 2 in Js, then (0, 1, 0) as the first
        // axis.
        const CrackFront front = ReadSif("KII J J e1-x e1-y e1-z e2-x e2-y e2-z e3-x e3-y\n7 1 2 0 1 0 1 0 0 0 0\n");
        const FrontPoint& p = front.points[0];
        EXPECT_EQ(p.mask, FrontPoint::kKs | FrontPoint::kJs);
        ExpectVec(p.Ks[0], 0, 7, 0);
        ASSERT_EQ(p.Js.Count(), 2);
        EXPECT_EQ(p.Js[1], 2.0);
        ExpectVec(p.Axes[0], 0, 1, 0);
        ExpectVec(p.Axes[2], 0, 0, 1);  // the missing e3-z keeps its default
    }
    {
        SCOPED_TRACE("names are case-sensitive; a growth angle of NO_DBL stays no value");
        // "NPOS" and "angle" match no column, so 0.5 and 180 are dropped. "Angle" sets its bit
        // although its value is NO_DBL: the bit records that the column was there, not that the
        // row had a value. The conversion to radians must leave kNoValue alone.
        const CrackFront front = ReadGrowth("NPOS Angle angle\n0.5 NO_DBL 180\n");
        EXPECT_EQ(front.points[0].mask, FrontPoint::kKAng);
        EXPECT_EQ(front.points[0].NPos, 0.0);
        EXPECT_EQ(front.points[0].KAng, kNoValue);
    }
}

TEST(CrackDataFiles, RowsThatDoNotFitTheHeaderAreReadAndReported)
{
    // Has to exist before the read, because the warnings are issued during it.
    LogCapture log;
    // Row one lacks the angle, which stays 0. Row two has five values for three columns; the last
    // two are dropped and 90 becomes pi/2. In row three "abc" gives 0 and "1x" gives its leading
    // 1, so pi/180, and both count as not plain numbers. The read still succeeds with three
    // points.
    const CrackFront front = ReadGrowth("npos Extension Angle\n0.1 0.2\n0.3 0.4 90 77 78\n0.5 abc 1x\n");
    ASSERT_EQ(front.points.Count(), 3);
    EXPECT_DOUBLE_EQ(front.points[0].Ext, 0.2);
    EXPECT_EQ(front.points[0].KAng, 0.0);
    EXPECT_DOUBLE_EQ(front.points[1].KAng, kPi / 2);
    EXPECT_EQ(front.points[2].Ext, 0.0);
    EXPECT_DOUBLE_EQ(front.points[2].KAng, kPi / 180);
    const std::string text = log.Text();
    EXPECT_NE(text.find("1 rows have fewer values than columns"), std::string::npos) << text;
    EXPECT_NE(text.find("1 rows have more values than columns"), std::string::npos) << text;
    EXPECT_NE(text.find("2 values are not plain numbers"), std::string::npos) << text;
}

TEST(CrackDataFiles, StepBlockFillsEveryFront)
{
    // The extra line shows where the reader stops: the closing ")" is still the current line and
    // nothing after it has been taken, so a caller can go on with the same iterator.
    std::istringstream in(Fixture("crack_data_step.osif") + "NEXT\n");
    KTools::FileIterator it(in, 0);
    List<CrackFront> fronts;
    CrackDataFiles::ReadStepFronts(it, fronts);
    EXPECT_EQ(std::string(it.Line().CStr()), ")");
    it.NextLine();
    EXPECT_EQ(std::string(it[0].CStr()), "NEXT");

    ASSERT_EQ(fronts.Count(), 2);
    // The ids 7 and 9 differ from the positions 0 and 1, so numbering the fronts by index would
    // fail here.
    EXPECT_EQ(fronts[0].ID, 7);
    EXPECT_EQ(fronts[1].ID, 9);
    for (const CrackFront& f : fronts) {
        EXPECT_EQ(f.mask, 0);
        ASSERT_EQ(f.points.Count(), 3);
        for (const FrontPoint& p : f.points) EXPECT_EQ(p.mask, 0x1E7);
    }
    const FrontPoint& a = fronts[0].points[0];
    EXPECT_EQ(a.NPos, 0.0);
    ASSERT_EQ(a.Ks.Count(), 2);
    ExpectVec(a.Ks[0], 100, 10, 1);
    // K and J share a line in the block: "101 11 2 0.06" gives this vector and the second J, 0.06.
    // That is why both lists have the same length.
    ExpectVec(a.Ks[1], 101, 11, 2);
    ASSERT_EQ(a.Js.Count(), 2);
    EXPECT_DOUBLE_EQ(a.Js[1], 0.06);
    ExpectVec(a.Coord, 0, 0, 0);
    EXPECT_DOUBLE_EQ(a.KAng, kPi);
    EXPECT_DOUBLE_EQ(a.Ext, 0.01);
    const FrontPoint& c = fronts[0].points[2];
    ExpectVec(c.Axes[0], 0, 1, 0);
    ExpectVec(c.Axes[1], -1, 0, 0);
    EXPECT_DOUBLE_EQ(c.KAng, -kPi / 4);
    EXPECT_DOUBLE_EQ(c.Ext, 0.03);
    const FrontPoint& e = fronts[1].points[1];
    EXPECT_EQ(e.Ks[0].y, kNoValue);
    EXPECT_EQ(e.KAng, kNoValue);  // no angle, not an overflow of the conversion
    // A point may come without K lines; its lists are then empty, yet its mask equals that of the
    // other points.
    EXPECT_EQ(fronts[1].points[2].Ks.Count(), 0);
}

TEST(CrackDataFiles, StepBlockErrorsByKind)
{
    const std::string good = Fixture("crack_data_step.osif");
    // Edits the first match in a copy of the good block. The expectation names a pattern that is
    // not found, so a changed fixture cannot quietly turn a case into a read of the unedited text.
    const auto replace = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return text.replace(at, from.size(), to);
    };
    struct Case {
        const char* what;
        std::string text;
        int kind;  // -1 read, 0 FCGFormatException, 1 FCGVersionException, 2 NumValuesExc, 3 ids error
    };
    // A key line that lacks its value ends in kind 2, while a wrong word or a wrong number of
    // tokens on a data line is kind 0. The edits rely on the first match: "VERSION: 2" hits the
    // step's own version, "VERSION: 1" that of the identifier block. Leaving out the identifier
    // block altogether is allowed.
    const Case kCases[] = {
        {"version 1 without description and file name",
         replace("VERSION: 2\nDESCRIPTION: two fronts after the split\nFILENAME: cracked_block.fdb\n",
                 "VERSION: 1\n"),
         -1},
        {"version 3", replace("VERSION: 2", "VERSION: 3"), 1},
        {"wrong keyword", replace("STEP_CRACK_DATA", "STEP_DATA"), 0},
        {"no version", replace("VERSION: 2\n", ""), 0},
        {"version without value", replace("VERSION: 2", "VERSION:"), 2},
        {"point line with a fifth token", replace("0 2 0 0\n", "0 2 0 0 0\n"), 0},
        {"K line with three tokens", replace("101 11 2 0.06", "101 11 2"), 0},
        {"axis line with four tokens", replace("0 1 0\n0 0 1\n180", "0 1 0 0\n0 0 1\n180"), 0},
        {"front line without point count", replace("CRACK_FRONT: 9 3", "CRACK_FRONT: 9"), 2},
        {"front line misspelt", replace("CRACK_FRONT: 9 3", "CRACKFRONT: 9 3"), 0},
        {"no closing line", good.substr(0, good.rfind(")")), 0},
        {"no identifier block", replace(good.substr(good.find("CRACKFRONTIDS")), ")\n"), -1},
        {"broken identifier block", replace("NUM_SPLITS: 1", "NUM_SPLIT: 1"), 3},
        {"identifier block of version 2", replace("VERSION: 1", "VERSION: 2"), 3},
        {"something else after the fronts", replace("CRACKFRONTIDS", "MORE"), 0},
        {"empty input", "", 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // Stays -1 when nothing is thrown, which is the expected result of the cases that read. An
        // exception of a type not listed below escapes and fails the test.
        int kind = -1;
        try {
            ReadStep(c.text);
        } catch (const CrackDataFiles::FCGFormatException&) {
            kind = 0;
        } catch (const CrackDataFiles::FCGVersionException&) {
            kind = 1;
        } catch (const KTools::FileIterator::NumValuesExc&) {
            kind = 2;
        } catch (const CrackFrontIds::FormatException&) {
            // Errors of the nested identifier block arrive as CrackFrontIds' own types, not
            // translated into those of CrackDataFiles. Kind 3 covers both its format and its
            // version error.
            kind = 3;
        } catch (const CrackFrontIds::VersionException&) {
            kind = 3;
        }
        EXPECT_EQ(kind, c.kind);
    }
}

class CrackDataFileTest : public ::testing::Test {
protected:
    std::string Write(const std::string& name, const std::string& text)
    {
        const std::string path = dir_ + "/" + name;
        KelTest::WriteFile(path, text);
        return path;
    }
    // Writes the file and reads it into the history.
    bool Add(const std::string& name, const std::string& text, CrackGrowth& growth)
    {
        // The temporary path string lives until the end of the full expression, so the pointer
        // stays valid during the call.
        return CrackDataFiles::ReadFrontDataFile(Write(name, text).c_str(), growth);
    }
    // GoogleTest builds a new fixture object for each test, so this runs once per test.
    std::string dir_ = KelTest::TempDir("crack_data_files");
};

TEST_F(CrackDataFileTest, EachKindAddsOneNamedStep)
{
    CrackGrowth growth;
    // A step already in the history must survive: the five files are appended after it, which
    // gives six steps and the i + 1 offset below.
    growth.steps.AppendDefault();
    EXPECT_TRUE(Add("grown.cgp", Fixture("crack_data_growth.cgp"), growth));
    EXPECT_TRUE(Add("sifs.sif", Fixture("crack_data_sif.sif"), growth));
    // Only the last extension is cut off, so the step is called "two.fronts".
    EXPECT_TRUE(Add("two.fronts.osif", Fixture("crack_data_step.osif"), growth));
    // Upper-case extensions name the same kinds.
    EXPECT_TRUE(Add("UPPER.CGP", Fixture("crack_data_growth.cgp"), growth));
    EXPECT_TRUE(Add("Mixed.Osif", Fixture("crack_data_step.osif"), growth));

    ASSERT_EQ(growth.steps.Count(), 6);
    const char* const names[] = {"grown", "sifs", "two.fronts", "UPPER", "Mixed"};
    const int frontCounts[] = {1, 1, 2, 1, 2};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(names[i]);
        const CrackStep& step = growth.steps[i + 1];
        EXPECT_EQ(step.mask, CrackStep::kName);
        EXPECT_EQ(std::string(step.Name.CStr()), names[i]);
        EXPECT_EQ(step.fronts.Count(), frontCounts[i]);
    }
    // The unit depends on the kind of file: a growth table's 180 degrees are stored as pi, while a
    // SIF table's angle keeps the number written. One history can hold both.
    EXPECT_DOUBLE_EQ(growth.steps[1].fronts[0].points[0].KAng, kPi);
    EXPECT_DOUBLE_EQ(growth.steps[2].fronts[0].points[0].KAng, 180.0);
    EXPECT_EQ(growth.steps[3].fronts[1].ID, 9);
    EXPECT_EQ(growth.steps[4].fronts[0].points.Count(), 3);
}

// A pipe named like a data file blocked the read for ever, a directory let the stream's
// exception escape, and a link to /dev/zero grew without end: only regular files are read.
TEST_F(CrackDataFileTest, SpecialFilesAreRefused)
{
    const std::string fifo = dir_ + "/pipe.osif";
    // Nobody opens the pipe for writing, so a reader that simply opened it would hang here instead
    // of failing an expectation.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string directory = dir_ + "/x.cgp";
    std::filesystem::create_directory(directory);
    const std::string device = dir_ + "/zero.sif";
    // The link itself is harmless to inspect; what must be refused is its target, a device that
    // never reaches an end of input.
    std::filesystem::create_symlink("/dev/zero", device);
    for (const std::string& path : {fifo, directory, device}) {
        SCOPED_TRACE(path);
        CrackGrowth growth;
        // A new capture for each path, so the message found below belongs to this path and not to
        // an earlier one.
        LogCapture log;
        EXPECT_FALSE(CrackDataFiles::ReadFrontDataFile(path.c_str(), growth));
        EXPECT_EQ(growth.steps.Count(), 0);
        EXPECT_NE(log.Text().find("Cannot open crack data file " + path), std::string::npos);
    }
}

// The warnings of a table and the failure of a block name the file and the first line at fault.
TEST_F(CrackDataFileTest, FaultsNameTheFileAndLine)
{
    CrackGrowth growth;
    {
        LogCapture log;
        const std::string path = Write("rows.cgp", "npos Extension Angle\n0.1 0.2 3\n\n0.3 0.4\n0.5 abc 1\n");
        EXPECT_TRUE(CrackDataFiles::ReadFrontDataFile(path.c_str(), growth));
        const std::string text = log.Text();
        EXPECT_NE(text.find("1 rows have fewer values than columns, the first at " + path + ", line 4"), std::string::npos) << text;
        EXPECT_NE(text.find("1 values are not plain numbers, the first at " + path + ", line 5"), std::string::npos) << text;
    }
    {
        LogCapture log;
        const std::string step = Fixture("crack_data_step.osif");
        // Where half of the fixture ends depends on its text, so the check asks for the path and a
        // line but for no particular number.
        const std::string path = Write("cut.osif", step.substr(0, step.size() / 2));
        EXPECT_FALSE(CrackDataFiles::ReadFrontDataFile(path.c_str(), growth));
        EXPECT_NE(log.Text().find(path + ", line "), std::string::npos) << log.Text();
    }
}

TEST_F(CrackDataFileTest, FilesThatCannotBeReadAddNothingAndSaySo)
{
    CrackGrowth growth;
    LogCapture log;
    const std::string step = Fixture("crack_data_step.osif");
    EXPECT_FALSE(CrackDataFiles::ReadFrontDataFile((dir_ + "/missing.cgp").c_str(), growth));
    std::string version3 = step;
    // 10 is the length of "VERSION: 2".
    version3.replace(version3.find("VERSION: 2"), 10, "VERSION: 3");
    EXPECT_FALSE(Add("v3.osif", version3, growth));
    // The cut comes partway through the block, so fronts read before the fault must not reach the
    // history. The failure comes back as false and a log message, not as an exception.
    EXPECT_FALSE(Add("cut.osif", step.substr(0, step.size() / 2), growth));
    // The content is a valid SIF table; the extension alone decides the kind, and it is not
    // guessed from the text.
    EXPECT_FALSE(Add("table.txt", Fixture("crack_data_sif.sif"), growth));
    EXPECT_FALSE(Add("noextension", Fixture("crack_data_sif.sif"), growth));
    EXPECT_EQ(growth.steps.Count(), 0);
    // The next file is read as if the failures had not been.
    EXPECT_TRUE(Add("ok.sif", Fixture("crack_data_sif.sif"), growth));
    EXPECT_EQ(growth.steps.Count(), 1);
    const std::string text = log.Text();
    EXPECT_NE(text.find("Cannot open crack data file"), std::string::npos) << text;
    EXPECT_NE(text.find("Error reading crack data file"), std::string::npos) << text;
    EXPECT_NE(text.find("Unknown kind of crack data file"), std::string::npos) << text;
}

TEST(CrackDataFiles, MutatedStepBlocksFailCleanly)
{
    const std::string text = Fixture("crack_data_step.osif");
    // Counts the mutants that were accepted. Without the final check the test would also pass if
    // each one threw and no point was ever examined.
    int read = 0;
    for (const KelTest::Mutation& m : KelTest::Mutations(text, 400, 4119)) {
        SCOPED_TRACE(m.what);
        try {
            // A mutant may be read or may end in one of the five exception types caught below; any
            // other type escapes and fails the test.
            const List<CrackFront> fronts = ReadStep(m.text);
            ++read;
            // An accepted block gives whole points: every K line came with its J.
            for (const CrackFront& f : fronts) {
                for (const FrontPoint& p : f.points) EXPECT_EQ(p.Ks.Count(), p.Js.Count());
            }
        } catch (const CrackDataFiles::FCGFormatException&) {
        } catch (const CrackDataFiles::FCGVersionException&) {
        } catch (const KTools::FileIterator::NumValuesExc&) {
        } catch (const CrackFrontIds::FormatException&) {
        } catch (const CrackFrontIds::VersionException&) {
        }
    }
    EXPECT_GT(read, 0);
}

TEST(CrackDataFiles, MutatedColumnTablesGiveOnePointPerRow)
{
    LogCapture log;  // the warnings of broken rows go to the file, not the test output
    for (const char* name : {"crack_data_growth.cgp", "crack_data_sif.sif"}) {
        const std::string text = Fixture(name);
        const bool growth = std::string(name).ends_with(".cgp");
        for (const KelTest::Mutation& m : KelTest::Mutations(text, 300, 4120)) {
            SCOPED_TRACE(m.what);
            // One point per non-blank line after the header.
            int rows = -1;
            {
                std::istringstream in(m.text);
                KTools::FileIterator it(in, 0);
                // The count starts at -1 so that the header brings it to 0: a header and three
                // rows give 3. The loop ends at the end of input, as that is the iterator's one
                // line without tokens.
                for (it.NextLine(); it.NumValues() > 0; it.NextLine()) ++rows;
            }
            const CrackFront front = growth ? ReadGrowth(m.text) : ReadSif(m.text);
            // Text without a header line leaves rows at -1, for which no points are expected.
            // Damaged rows still count, since the reader keeps them and warns.
            EXPECT_EQ(front.points.Count(), rows < 0 ? 0 : rows);
            if (!growth) {
                // Holds even when a mutation has spoiled the K column names, because the entry
                // does not depend on those columns.
                for (const FrontPoint& p : front.points) EXPECT_EQ(p.Ks.Count(), 1);
            }
        }
    }
}

}  // namespace
