/*
 * Checks the front file reader against files written from a known growth record, hand-made texts
 * and damaged input. History builds the record, WriteCrackPropagationFile writes it, and the
 * points read back are compared with the record and then rewritten in the two simpler forms. The
 * failure tests start from the same written text and change, cut or mutate it. A last test runs
 * the reader over fixture files turned into bad input, with limits on time and memory.
 */
#include "fracture/front_fit/front_file.hpp"

#include <cmath>
#include <cstdio>
#include <numbers>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "records/history/crack_growth.hpp"
#include "records/history/crack_propagation_file.hpp"
#include "records/base/file_read_error.hpp"
#include "testsupport/mutate.hpp"

namespace {

using KTools::List;
using KTools::Vec3D;
using Points = List<Vec3D>;

// Coordinates of at most 15 significant digits, so that the written text reads back exactly.
double Digits15(double v)
{
    // One third, for example, becomes 0.333333333333333, which prints and parses to the same
    // double again; this is what allows the exact comparisons of old and fitted points below.
    char text[40];
    std::snprintf(text, sizeof text, "%.15g", v);
    return std::strtod(text, nullptr);
}

// Three fronts of the last crack step: two open, one closed (its last point repeating the
// first), with kink angles, extensions and fitted fronts.
CrackGrowth History()
{
    CrackGrowth growth;
    for (int f = 0; f < 3; ++f) {
        growth.EnsureFront(0, f);
        CrackFront& front = growth.steps[0].fronts[f];
        const int n = f == 2 ? 9 : 7;
        Points fit;
        for (int i = 0; i < n; ++i) {
            // The remainder makes the last of the nine points use angle 0 again, so it equals the
            // first bit for bit. With 2 pi itself the sine would not be exactly 0 and the front
            // would count as open.
            const double t = f == 2 ? 2.0 * std::numbers::pi * (i % (n - 1)) / (n - 1) : 0.1 * i;
            FrontPoint p;
            p.mask = FrontPoint::kCoord | FrontPoint::kAxes | FrontPoint::kKAng | FrontPoint::kExt;
            p.Coord = f == 2 ? Vec3D(Digits15(std::cos(t) / 3.0), Digits15(std::sin(t) / 7.0), 0.0)
                             : Vec3D(Digits15(f + 1.0 / 3.0), Digits15(t + 1e-7 / 3.0), Digits15(-2.0 / 9.0));
            // The angle grows along the front, so on the closed front the two coinciding end
            // points have angles 0 and 0.08 and their extended points differ. That is what
            // exercises the midpoint rule of the reader.
            p.KAng = 0.01 * i;
            p.Ext = 0.05;
            front.points.Append(p);
            fit.Append(Vec3D(Digits15(p.Coord.x + 0.05 / 3.0), p.Coord.y, p.Coord.z));
        }
        if (f == 2) fit[-1] = fit[0];
        front.FitFrt = fit;
        front.mask |= CrackFront::kFitFrt;
        front.FitExt = List<double>(n);
        for (int i = 0; i < n; ++i) front.FitExt.Append(0.05);
        front.mask |= CrackFront::kFitExt;
    }
    return growth;
}

// The tests of this fixture write below dir_ through Path and use different file names, so none
// depends on a file another has left.
class FrontFileTest : public ::testing::Test {
protected:
    std::string Path(const std::string& name) { return dir_ + "/" + name; }
    const std::string dir_ = KelTest::TempDir("front_file");
};

TEST_F(FrontFileTest, WrittenHistoryReadsBack)
{
    const CrackGrowth growth = History();
    const std::string path = Path("history.frt");
    ASSERT_TRUE(WriteCrackPropagationFile(growth, path.c_str()));
    FrontFileData data;
    ReadFrontFile(data, path.c_str(), 4);
    // Three fronts read from number 4 on take 4, 5 and 6.
    EXPECT_EQ(data.nextFront, 7);
    for (int f = 0; f < 3; ++f) {
        const CrackFront& front = growth.steps[0].fronts[f];
        Points old;
        ASSERT_NE(GetFrontPoints(data.oldPointsByFront, old, 4 + f), nullptr);
        Points fresh;
        GetFrontPoints(data.newPointsByFront, fresh, 4 + f);
        Points fit;
        GetFrontPoints(data.fitPointsByFront, fit, 4 + f);
        ASSERT_EQ(old.Count(), front.points.Count());
        ASSERT_EQ(fresh.Count(), front.points.Count());
        ASSERT_EQ(fit.Count(), front.FitFrt.Count());
        for (int i = 0; i < old.Count(); ++i) {
            EXPECT_EQ(old[i], front.points[i].Coord);
            // The new points are written with 15 digits: equal to that precision.
            Vec3D extended = growth.GetExtendedPoint(0, f, i);
            if (f == 2 && (i == 0 || i == old.Count() - 1))  // closed: both ends at their midpoint
                extended = (growth.GetExtendedPoint(0, f, 0) + growth.GetExtendedPoint(0, f, -1)) * 0.5;
            // The tolerance grows with the distance from the origin, because 15 digits fix the
            // relative and not the absolute error.
            EXPECT_LT((fresh[i] - extended).Length(), 1e-14 * (1.0 + extended.Length()));
            EXPECT_EQ(fit[i], front.FitFrt[i]);
        }
        // Only the front with f = 2, stored under 6, repeats its first point.
        EXPECT_EQ(*data.closedByFront.Find(4 + f), f == 2);
    }
    // The closed front's new ends differ (the last point has the larger kink): both read as
    // their midpoint.
    Points closed;
    GetFrontPoints(data.newPointsByFront, closed, 6);
    EXPECT_EQ(closed[0], closed[-1]);

    // The same new points as "CRACK_FRONT:" and plain files.
    Points fresh0;
    GetFrontPoints(data.newPointsByFront, fresh0, 4);
    std::string crackFront;
    std::string plain;
    char line[128];
    // Only the two open fronts go into this file, so one file with two headers has to yield two
    // numbers.
    for (int f = 0; f < 2; ++f) {
        Points pts;
        GetFrontPoints(data.newPointsByFront, pts, 4 + f);
        crackFront += "CRACK_FRONT: " + std::to_string(f) + " " + std::to_string(pts.Count()) + "\n";
        for (const Vec3D& p : pts) {
            // Seventeen digits reproduce a double exactly, so the points read back can be compared
            // with EXPECT_EQ.
            std::snprintf(line, sizeof line, "%.17g %.17g %.17g\n", p.x, p.y, p.z);
            crackFront += line;
        }
    }
    for (const Vec3D& p : fresh0) {
        // Leading blanks, a tab and a fourth value check that the plain form splits at either kind
        // of blank and ignores what follows the third coordinate.
        std::snprintf(line, sizeof line, "  %.17g\t%.17g %.17g 1\n", p.x, p.y, p.z);
        plain += line;
    }
    // The line of two values ends the plain list; the point after it must not appear, which the
    // count of c checks below.
    plain += "1 2\n99 99 99\n";
    KelTest::WriteFile(Path("front.crk"), crackFront);
    KelTest::WriteFile(Path("front.txt"), plain);
    FrontFileData other;
    KTools::Dict<int, KTools::String> files;
    // Numbers 3 and 4 go to the two fronts of the first file, and 8 leaves a gap before the second
    // file.
    files.Insert(3, Path("front.crk").c_str());
    files.Insert(8, Path("front.txt").c_str());
    ReadFrontFiles(other, files);
    Points a;
    Points b;
    Points c;
    ASSERT_NE(GetFrontPoints(other.newPointsByFront, a, 3), nullptr);
    ASSERT_NE(GetFrontPoints(other.newPointsByFront, b, 4), nullptr);
    ASSERT_NE(GetFrontPoints(other.newPointsByFront, c, 8), nullptr);
    // c still holds the points of front 8 here, so the next check shows that a failed lookup
    // empties it; it is then filled again for the comparison.
    EXPECT_EQ(GetFrontPoints(other.newPointsByFront, c, 9), nullptr);
    EXPECT_EQ(c.Count(), 0);
    GetFrontPoints(other.newPointsByFront, c, 8);
    ASSERT_EQ(a.Count(), fresh0.Count());
    ASSERT_EQ(c.Count(), fresh0.Count());
    for (int i = 0; i < a.Count(); ++i) {
        EXPECT_EQ(a[i], fresh0[i]);
        EXPECT_EQ(c[i], fresh0[i]);
    }
    KTools::Dict<int, Points> olds;
    KTools::Dict<int, Points> news;
    KTools::Dict<int, bool> closedFlags;
    GetFrontLists(other, olds, news, closedFlags);
    EXPECT_EQ(news.Count(), 3);
    // Neither of these forms carries old points, so that dictionary stays empty.
    EXPECT_EQ(olds.Count(), 0);
}

TEST_F(FrontFileTest, BadFilesFailNamingFileAndLine)
{
    const CrackGrowth growth = History();
    const std::string path = Path("good.frt");
    ASSERT_TRUE(WriteCrackPropagationFile(growth, path.c_str()));
    const std::string text = KelTest::ReadFile(path);

    FrontFileData data;
    // A known starting value, so that the check after the cut file can tell whether a failed read
    // changed the counter.
    data.nextFront = 1;
    EXPECT_THROW(ReadFrontFile(data, Path("missing.frt").c_str(), 1), KCore::FileReadError);

    std::string version = text;
    // The ten characters replaced are exactly "VERSION: 1", so the rest of the file stays valid
    // and only the version can cause the error.
    version.replace(version.find("VERSION: 1"), 10, "VERSION: 2");
    KelTest::WriteFile(Path("version.frt"), version);
    try {
        ReadFrontFile(data, Path("version.frt").c_str(), 1);
        FAIL() << "no error";
    } catch (const KCore::FileReadError& e) {
        // The version stands on the third line, after the block keyword and the brace.
        EXPECT_NE(std::string(e.Message().c_str()).find("version.frt, line 3"), std::string::npos) << e.Message().c_str();
    }
    // Cut inside the second front's points: nothing of the file is kept.
    const std::size_t cut = text.find("NEW_FRT_PTS: 1");
    KelTest::WriteFile(Path("cut.frt"), text.substr(0, cut + 40));
    EXPECT_THROW(ReadFrontFile(data, Path("cut.frt").c_str(), 1), KCore::FileReadError);
    // The first front was read completely before the cut, but only into the copy inside
    // ReadFrontFile, so nothing of it may show here.
    EXPECT_EQ(data.newPointsByFront.Count(), 0);
    EXPECT_EQ(data.nextFront, 1);

    // Mutated files end in the documented error or read; never anything else.
    int failures = 0;
    for (const KelTest::Mutation& m : KelTest::Mutations(text, 200)) {
        KelTest::WriteFile(Path("mutated.frt"), m.text);
        // A new record for each mutation keeps one result from affecting the next.
        FrontFileData mutated;
        try {
            ReadFrontFile(mutated, Path("mutated.frt").c_str(), 1);
        } catch (const KCore::FileReadError&) {
            ++failures;
        } catch (...) {
            ADD_FAILURE() << "undocumented exception after " << m.what;
        }
    }
    // Guards the loop itself: if the reader accepted nearly every damaged file, or the mutations
    // changed too little, the catch blocks would prove nothing.
    EXPECT_GT(failures, 50);
}

TEST(FrontFileForms, SkippedFrontsAndPlainEnds)
{
    // A front with no new points takes no number.
    const std::string text =
        "CRACK_PROPAGATION\n{\nVERSION: 1\nNUM_CRACK_FRONTS: 2\n"
        "OLD_FRT_PTS: 0 1\n 0 0 0\nNEW_FRT_PTS: 0 0\nFIT_FRT_PTS: 0 0\n"
        "OLD_FRT_PTS: 1 2\n 0 0 0\n 1 0 0\nNEW_FRT_PTS: 1 2\n 0 1 0\n 1 1 0\nFIT_FRT_PTS: 1 0\n}\n";
    std::istringstream in(text);
    KTools::FileIterator it(in, 0);
    FrontFileData data;
    ReadCrackPropagation(data, it);
    // Reading starts at 1 because the counter was 0. The first front has an old point but no new
    // ones and is passed over, so the second gets number 1 and the counter ends at 2.
    EXPECT_EQ(data.nextFront, 2);
    ASSERT_NE(data.newPointsByFront.Find(1), nullptr);
    // An empty fitted list is not stored at all, so the lookup gives null and not an empty list.
    EXPECT_EQ(data.fitPointsByFront.Find(1), nullptr);
    EXPECT_FALSE(*data.closedByFront.Find(1));

    // A point of letters is no point.
    std::istringstream bad("CRACK_FRONT: 1 2\n1 2 3\n1 x 3\n");
    KTools::FileIterator badIt(bad, 0);
    // The text comes from a stream without a path; the name is set for the error message.
    badIt.SetFileName("bad.crk");
    EXPECT_THROW(ReadCrackPropagation(data, badIt), KCore::FileReadError);
}

}  // namespace

namespace {

// Every battery input of each front file form by its name: a pipe blocked the open for ever.
// A file that reads gives fronts of whole points only; anything else is the core's read error.
TEST(FrontFileForms, BatteryEndsInFrontsOrTheReadError)
{
    for (const char* fixture : {"fronts/crack_front.frt", "fronts/plain.frt", "fronts/propagation.frt"}) {
        const std::string text = KelTest::ReadFile(KelTest::TestData(fixture));
        for (const KelTest::BadInput& input : KelTest::BadInputFiles(KelTest::TempDir("front_battery"), "f.frt", text)) {
            // Names the fixture and the input in each failure message, since all cases share the
            // same checks.
            SCOPED_TRACE(::testing::Message() << fixture << ": " << input.what);
            const KelTest::ReadCost cost = KelTest::Measure([&] {
                FrontFileData data;
                try {
                    ReadFrontFile(data, input.path.c_str(), 1);
                    // A read that succeeds is accepted only for a regular file; a pipe or similar
                    // input has to end in the read error.
                    EXPECT_TRUE(input.regularFile);
                } catch (const KCore::FileReadError&) {
                }
            });
            // The limits catch a reader that hangs or that reserves memory for a huge declared
            // count, even if it ends in the right error.
            EXPECT_LT(cost.seconds, KelTest::kBatterySeconds);
            EXPECT_LT(cost.peakGrowthMb, KelTest::kBatteryMegabytes);
        }
    }
}

}  // namespace
