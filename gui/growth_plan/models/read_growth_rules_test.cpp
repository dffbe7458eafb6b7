// The read crack growth wizard's rules against hand values: the located-file table (keys,
// replacement, the mode switch, a file that does not read), the template-radius rules, the
// preview's template sampling, the returned fit records, and the preview fit of two straight
// fronts read from a written front file, whose fitted points stay on their straight lines; the
// sphere the preview camera looks at, and slow refits moved to one idle chore.
#include "gui/growth_plan/models/read_growth_rules.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fracture/front_fit/flaw_front.hpp"
#include "gui/growth_plan/models/growth_extensions.hpp"
#include "mesh_common/template_params.hpp"
#include "testsupport/fracture/front_fit_testing.hpp"
#include "testsupport/mutate.hpp"

namespace {

using namespace ReadGrowth;
using KTools::List;
using KTools::String;
using KTools::Vec3D;
using FitData = FitFrontParams::FitData;

class ReadGrowthRulesTest : public ::testing::Test {
protected:
    std::string Write(const std::string& name, const std::string& text)
    {
        const std::string path = dir_ + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    const std::string dir_ = KelTest::TempDir("read_growth_rules");
};

// A plain list of points: one front.
std::string PointLines(const std::vector<Vec3D>& points)
{
    std::string text;
    char line[96];
    for (const Vec3D& p : points) {
        std::snprintf(line, sizeof line, "%.17g %.17g %.17g\n", p.x, p.y, p.z);
        text += line;
    }
    return text;
}

std::vector<Vec3D> Std(const Points* points)
{
    return points != nullptr ? std::vector<Vec3D>(points->begin(), points->end()) : std::vector<Vec3D>{};
}

std::vector<int> Keys(const FileDict& files)
{
    std::vector<int> keys;
    for (auto it = files.Begin(); it.Valid(); it.Next()) keys.push_back(it.Key());
    std::sort(keys.begin(), keys.end());
    return keys;
}

// The two-front block of the system's own front files: front 1 old points on x = 0, new on
// x = 0.1; front 2 old points on x = 2, new on x = 1.9 (both fronts along y from 0 to 1, in
// eleven points).
std::string TwoStraightFronts()
{
    std::string text = "CRACK_PROPAGATION\n{\nVERSION: 1\nNUM_CRACK_FRONTS: 2\n";
    const double oldX[2] = {0.0, 2.0};
    const double newX[2] = {0.1, 1.9};
    char line[96];
    for (int f = 0; f < 2; ++f) {
        text += "OLD_FRT_PTS: " + std::to_string(f) + " 11\n";
        for (int i = 0; i <= 10; ++i) {
            std::snprintf(line, sizeof line, " %.17g %.17g 0\n", oldX[f], 0.1 * i);
            text += line;
        }
        text += "NEW_FRT_PTS: " + std::to_string(f) + " 11\n";
        for (int i = 0; i <= 10; ++i) {
            std::snprintf(line, sizeof line, " %.17g %.17g 0\n", newX[f], 0.1 * i);
            text += line;
        }
        text += "FIT_FRT_PTS: " + std::to_string(f) + " 0\n";
    }
    return text + "}\n";
}

TEST_F(ReadGrowthRulesTest, SeparateFrontFilesAreKeptPerFrontAndTheModeSwitchForgetsThem)
{
    const std::vector<Vec3D> a{{0, 0, 0}, {1, 0, 0}}, b{{0, 1, 0}, {1, 1, 0}, {2, 1, 0}}, c{{5, 5, 5}};
    const std::string fa = Write("a.txt", PointLines(a)), fb = Write("b.txt", PointLines(b)),
                      fc = Write("c.txt", PointLines(c));
    FrontFileTable table(2);
    EXPECT_FALSE(table.IsValid()) << "no file yet";
    EXPECT_STREQ(table.PatternName(), "frt");
    ASSERT_TRUE(table.SetReadMode(FrontFileTable::kSeparateFronts));
    EXPECT_STREQ(table.PatternName(), "txt");
    EXPECT_STREQ(table.Extension(), ".txt");
    EXPECT_EQ(table.CurrentFront(), 1);

    String error;
    table.ChooseFront(1);  // front 2
    EXPECT_EQ(table.CurrentFront(), 2);
    ASSERT_TRUE(table.Locate(fa.c_str(), error));
    table.ChooseFront(0);  // front 1
    ASSERT_TRUE(table.Locate(fb.c_str(), error));
    EXPECT_EQ(Keys(table.Files()), (std::vector<int>{1, 2}));
    EXPECT_EQ(std::string(table.Files().Find(2)->CStr()), fa);
    EXPECT_EQ(Std(table.PointsRead().Find(2)), a);
    EXPECT_EQ(Std(table.PointsRead().Find(1)), b);
    EXPECT_TRUE(table.IsValid());

    // A second file for front 2 replaces its entry and its points.
    table.ChooseFront(1);
    ASSERT_TRUE(table.Locate(fc.c_str(), error));
    EXPECT_EQ(Keys(table.Files()), (std::vector<int>{1, 2}));
    EXPECT_EQ(std::string(table.Files().Find(2)->CStr()), fc);
    EXPECT_EQ(Std(table.PointsRead().Find(2)), c);

    FileDict handed;
    handed.Insert(9, "stale");
    table.GetFrontFiles(handed);
    EXPECT_EQ(Keys(handed), (std::vector<int>{1, 2}));

    // Back to all fronts: the table and the points are emptied, the current front is 0.
    ASSERT_TRUE(table.SetReadMode(FrontFileTable::kAllFronts));
    EXPECT_EQ(table.Files().Count(), 0);
    EXPECT_EQ(table.PointsRead().Count(), 0);
    EXPECT_EQ(table.CurrentFront(), 0);
    EXPECT_FALSE(table.IsValid());
    EXPECT_FALSE(table.SetReadMode(FrontFileTable::kAllFronts)) << "no change";
}

// One front: the mode stays "all fronts" and a file is recorded under 0; the points are every
// front's new points of the file, by front number.
TEST_F(ReadGrowthRulesTest, OneFrontRecordsItsFrtFileUnderZero)
{
    const std::string path = Write("both.frt", TwoStraightFronts());
    FrontFileTable table(1);
    EXPECT_FALSE(table.SetReadMode(FrontFileTable::kSeparateFronts));
    EXPECT_EQ(table.ReadMode(), FrontFileTable::kAllFronts);
    String error;
    ASSERT_TRUE(table.Locate(path.c_str(), error)) << error.CStr();
    EXPECT_EQ(Keys(table.Files()), std::vector<int>{0});
    ASSERT_EQ(table.PointsRead().Count(), 2);
    const Points* first = table.PointsRead().Find(1);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->Count(), 11);
    EXPECT_EQ((*first)[3], Vec3D(0.1, 0.1 * 3, 0.0));
    EXPECT_EQ((*table.PointsRead().Find(2))[10], Vec3D(1.9, 1.0, 0.0));
}

// A front file cut in the middle of a front (and the seeded mutations of a good one) that does
// not read: the message names the file, and the table and the points stay those of the file
// located before.
TEST_F(ReadGrowthRulesTest, AFileThatDoesNotReadChangesNothing)
{
    const std::string text = TwoStraightFronts();
    const std::string good = Write("good.frt", text);
    FrontFileTable table(2);
    String error;
    ASSERT_TRUE(table.Locate(good.c_str(), error));
    const std::vector<Vec3D> before = Std(table.PointsRead().Find(2));

    std::vector<std::string> bad{text.substr(0, text.find("NEW_FRT_PTS: 1") + 40)};
    for (const KelTest::Mutation& m : KelTest::Mutations(text, 60)) bad.push_back(m.text);
    int refused = 0;
    for (const std::string& t : bad) {
        const std::string path = Write("bad.frt", t);
        String message;
        FrontFileTable probe(2);
        String ignored;
        ASSERT_TRUE(probe.Locate(good.c_str(), ignored));
        if (probe.Locate(path.c_str(), message)) continue;  // a mutation the reader takes
        ++refused;
        EXPECT_EQ(std::string(message.CStr()), "Format error in file (" + path + ")");
        EXPECT_EQ(std::string(probe.Files().Find(0)->CStr()), good);
        EXPECT_EQ(Std(probe.PointsRead().Find(2)), before);
    }
    EXPECT_GT(refused, 0) << "the cut file at least does not read";
    String cutMessage;
    EXPECT_FALSE(table.Locate(Write("cut.frt", bad[0]).c_str(), cutMessage));
    EXPECT_EQ(Std(table.PointsRead().Find(2)), before);

    PointDict oldPts, newPts;
    KTools::Dict<int, bool> closed;
    FileDict files;
    files.Insert(0, (dir_ + "/cut.frt").c_str());
    newPts.Insert(7, Points{Vec3D(1, 2, 3)});
    String readError;
    EXPECT_FALSE(ReadLocatedFiles(files, oldPts, newPts, closed, readError));
    EXPECT_EQ(std::string(readError.CStr()), "Format error in file (" + dir_ + "/cut.frt)");
    EXPECT_EQ(newPts.Count(), 1) << "the points held before stay";
}

TEST(ReadGrowthTemplateRules, RadiiByHand)
{
    const int abs = TemplateParams::ABSOLUTE, rel = TemplateParams::RELATIVE, var = TemplateParams::VARIABLE;
    EXPECT_DOUBLE_EQ(RadiusOnActivation(0.0, abs, 2.5), 1.375);
    EXPECT_DOUBLE_EQ(RadiusOnActivation(-1.0, rel, 2.5), 55.0);
    EXPECT_DOUBLE_EQ(RadiusOnActivation(0.7, abs, 2.5), 0.7);
    EXPECT_DOUBLE_EQ(RadiusOnActivation(0.0, var, 2.5), 0.0);
    EXPECT_DOUBLE_EQ(AbsoluteRadius(40.0, rel, 2.5), 1.0);
    EXPECT_DOUBLE_EQ(AbsoluteRadius(0.3, abs, 2.5), 0.3);

    TemplateParams params;
    params.use_templates = false;
    params.radius_type = TemplateParams::RELATIVE;
    params.radii = List<double>{7.0, 8.0};
    ApplyTemplateChoice(params, true, 40.0, rel, true, 2.5);
    EXPECT_TRUE(params.use_templates);
    ASSERT_EQ(params.radii.Count(), 1);
    EXPECT_DOUBLE_EQ(params.radii[0], 1.0);
    EXPECT_EQ(params.radius_type, TemplateParams::ABSOLUTE);
    EXPECT_TRUE(params.simp_int);
    params.use_templates = false;
    ApplyTemplateChoice(params, false, 0.5, abs, false, 2.5);
    EXPECT_FALSE(params.use_templates) << "an off choice keeps the flag";

    EXPECT_DOUBLE_EQ(PreviewTemplateRadius(4.0, rel, 2.5), 0.0) << "below 5 percent: none";
    EXPECT_DOUBLE_EQ(PreviewTemplateRadius(5.0, rel, 2.5), 0.125);
    EXPECT_DOUBLE_EQ(PreviewTemplateRadius(0.2, abs, 2.5), 0.2);
    EXPECT_DOUBLE_EQ(PreviewTemplateRadius(0.0, abs, 2.5), 0.0);
    EXPECT_TRUE(FrontShowsTemplate(0.001, 5.0));
    EXPECT_FALSE(FrontShowsTemplate(0.0009, 5.0));

    EXPECT_DOUBLE_EQ(MeanExtension({{1.0, 2.0, 3.0}, {4.0}}), 3.0);
    EXPECT_DOUBLE_EQ(MeanExtension({{1.0}, {}}), 0.5);
    EXPECT_DOUBLE_EQ(MeanExtension({}), 0.0);
}

TEST(ReadGrowthTemplateRules, SampledPointsOfLongAndShortFronts)
{
    std::vector<int> want150;
    for (int j = 0; j <= 146; j += 2) want150.push_back(j);
    want150.push_back(149);
    const List<int> got150 = TemplateSampleIndices(150);
    EXPECT_EQ(std::vector<int>(got150.begin(), got150.end()), want150);

    const List<int> got7 = TemplateSampleIndices(7);
    EXPECT_EQ(std::vector<int>(got7.begin(), got7.end()), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    const List<int> got201 = TemplateSampleIndices(201);
    EXPECT_EQ(got201[1], 4);
    EXPECT_EQ(got201[-2], 196);
    EXPECT_EQ(got201[-1], 200);
    const List<int> got1001 = TemplateSampleIndices(1001);
    EXPECT_EQ(got1001[1], 10);
    EXPECT_EQ(got1001[-2], 990);
    EXPECT_EQ(got1001[-1], 1000);
    EXPECT_EQ(TemplateSampleIndices(1).Count(), 1);
    EXPECT_EQ(TemplateSampleIndices(0).Count(), 0);
}

// Two fronts, "individual": "Moving Polynomial" of range 7 on front 2 only; front 1's record
// comes back as it was (the default), front 2's with MOVING_POLY and 7; one front gives one
// record of the shown values. "Use points as mesh nodes" reaches every record.
TEST(ReadGrowthFitRecords, IndividualSettingsComeBackPerFront)
{
    FittingOptionsData options;
    options.SetFrontCount(2);
    List<FitData> none;
    options.LoadFitData(none);
    options.applyTo.Set(FittingOptionsData::kApplyIndividual);
    options.SelectFront(1);
    options.frontShown.Set(1);
    options.fitType.Set(FitFrontParams::MOVING_POLY);
    options.movingPolyRange.Set(7);
    options.StoreCurrentFront();
    options.SelectFront(0);
    options.frontShown.Set(0);
    EXPECT_EQ(options.fitType.Get(), FitFrontParams::FIXED_ORDER_POLY) << "front 1's own values shown";

    const List<FitData> fits = FitParamsToReturn(options, true);
    ASSERT_EQ(fits.Count(), 2);
    FitData want1 = FittingOptionsData::Defaults();
    want1.retainAllNodes = true;
    EXPECT_TRUE(fits[0] == want1);
    EXPECT_EQ(fits[1].fitType, FitFrontParams::MOVING_POLY);
    EXPECT_EQ(fits[1].mvPolyRange, 7);
    EXPECT_TRUE(fits[1].retainAllNodes);

    FittingOptionsData one;
    one.SetFrontCount(1);
    List<FitData> given{FittingOptionsData::Defaults()};
    given[0].polyOrder = 2;
    given[0].extrapolateEnd = 4.5;
    one.LoadFitData(given);
    const List<FitData> single = FitParamsToReturn(one, false);
    ASSERT_EQ(single.Count(), 1);
    EXPECT_EQ(single[0].polyOrder, 2);
    EXPECT_DOUBLE_EQ(single[0].extrapolateEnd, 4.5);
    EXPECT_FALSE(single[0].retainAllNodes);
}

// Two straight fronts read from the written file: every fitted preview point of a front lies
// on the straight line of its new points (x = 0.1 and x = 1.9 in the plane z = 0).
TEST_F(ReadGrowthRulesTest, PreviewFitOfStraightFrontsStaysOnTheirLines)
{
    using namespace FrontFitTesting;
    List<FrontPoint> front1, front2;
    for (int i = 0; i <= 10; ++i) {
        front1.Append(GrownPoint(Vec3D(0.0, 0.1 * i, 0.0), Vec3D(1, 0, 0), Vec3D(0, 0, 1), 0.1, 0.1 * i));
        front2.Append(GrownPoint(Vec3D(2.0, 0.1 * i, 0.0), Vec3D(-1, 0, 0), Vec3D(0, 0, 1), 0.1, 0.1 * i));
    }
    FlawFront fitter = MakeFitter({LineFront(Vec3D(0, 0, 0), Vec3D(0, 1, 0), Vec3D(0, 0, 1), 4),
                                   LineFront(Vec3D(2, 0, 0), Vec3D(2, 1, 0), Vec3D(0, 0, 1), 4)},
                                  {front1, front2});
    // The model: a box whose faces y = 0 and y = 1 the fronts end on.
    const auto box = MakeBox(Vec3D(-1, 0, -1), Vec3D(3, 1, 1));
    fitter.SetSurfaceTree(box.get());
    fitter.refLength = 1e-3;

    FileDict files;
    files.Insert(0, Write("fronts.frt", TwoStraightFronts()).c_str());
    PointDict oldPts, newPts;
    KTools::Dict<int, bool> closed;
    String error;
    ASSERT_TRUE(ReadLocatedFiles(files, oldPts, newPts, closed, error)) << error.CStr();
    ASSERT_EQ(newPts.Count(), 2);
    EXPECT_TRUE(HandPointsToFitter(fitter, oldPts, newPts));
    EXPECT_NEAR(MeanExtension(fitter.extensions), 0.1, 1e-12);

    FittingOptionsData options;
    options.SetFrontCount(2);
    List<FitData> none;
    options.LoadFitData(none);
    bool guard = false;
    const PreviewFit fit = FitPreview(fitter, options, closed, &guard);
    EXPECT_FALSE(guard) << "the guard is put back";
    ASSERT_TRUE(fit.ran);
    EXPECT_FALSE(fit.allClosed);
    EXPECT_FALSE(fit.usable.hermitian) << "open fronts";
    ASSERT_EQ(fit.newFronts.Count(), 2);
    // Each front's fitted points on one straight line x = const, z = 0: the two lines of the
    // file (the fitter numbers the fronts in the order it takes them from the file).
    std::vector<double> lines;
    for (int f = 0; f < 2; ++f) {
        SCOPED_TRACE(f);
        ASSERT_GT(fit.newFronts[f].Count(), 2);
        const double x = fit.newFronts[f][0].x;
        for (const Vec3D& p : fit.newFronts[f]) {
            EXPECT_NEAR(p.x, x, 1e-9);
            EXPECT_NEAR(p.z, 0.0, 1e-9);
        }
        lines.push_back(x);
    }
    std::sort(lines.begin(), lines.end());
    EXPECT_NEAR(lines[0], 0.1, 1e-9);
    EXPECT_NEAR(lines[1], 1.9, 1e-9);
}

// Nothing read: nothing is fitted.
TEST(ReadGrowthPreview, NoNewPointsFitNothing)
{
    FlawFront fitter;
    FittingOptionsData options;
    options.SetFrontCount(1);
    List<FitData> none;
    options.LoadFitData(none);
    const PreviewFit fit = FitPreview(fitter, options, KTools::Dict<int, bool>(), nullptr);
    EXPECT_FALSE(fit.ran);
    EXPECT_EQ(fit.newFronts.Count(), 0);
}

// The sphere a preview camera looks at: two fronts along y at x = 0 and x = 2, z = 0, and a
// point read at (1, 1.5, 0.4): the box [0, 2] x [0, 1.5] x [0, 0.4], centre (1, 0.75, 0.2),
// radius half its diagonal, sqrt(4 + 2.25 + 0.16) / 2.
TEST(ReadGrowthCamera, CrackSphereHoldsTheFrontsAndThePointsRead)
{
    const List<Points> fronts{Points{Vec3D(0, 0, 0), Vec3D(0, 1, 0)}, Points{Vec3D(2, 0, 0), Vec3D(2, 1, 0)}};
    PointDict more;
    more.Insert(1, Points{Vec3D(1, 1.5, 0.4)});
    Vec3D centre;
    double radius = 0.0;
    ASSERT_TRUE(CrackSphere(fronts, more, centre, radius));
    EXPECT_NEAR(centre.x, 1.0, 1e-15);
    EXPECT_NEAR(centre.y, 0.75, 1e-15);
    EXPECT_NEAR(centre.z, 0.2, 1e-15);
    EXPECT_NEAR(radius, 0.5 * std::sqrt(4.0 + 2.25 + 0.16), 1e-15);

    // Without a point there is nothing to look at: the values stay.
    centre = Vec3D(7, 7, 7);
    radius = 3.0;
    EXPECT_FALSE(CrackSphere(List<Points>{Points{}}, PointDict(), centre, radius));
    EXPECT_EQ(centre.x, 7.0);
    EXPECT_EQ(radius, 3.0);
}

// A refit of 0.125 s (over 100 ms) makes the next changes wait for one chore, which refits once
// with the values of the last change; after a refit of 0.0625 s a change refits at once.
TEST(ReadGrowthRefit, ASlowRefitMovesTheNextChangesToOneIdleChore)
{
    double now = 0.0, takes = 0.125;
    RefitTimer timer;
    timer.SetClock([&] { return now; });
    int refits = 0, scheduled = 0, shown = 0, refitWith = -1;
    IdleRecompute idle([&] { return timer.RunsLong(); },
                       [&](const GrowthFactorList&) {
                           timer.Time([&] {
                               ++refits;
                               refitWith = shown;
                               now += takes;
                           });
                       },
                       [&] { ++scheduled; });

    EXPECT_TRUE(idle.Change({}));  // nothing timed yet: at once
    EXPECT_EQ(refits, 1);
    EXPECT_NEAR(timer.LastSeconds(), 0.125, 1e-12);
    EXPECT_TRUE(timer.RunsLong());

    shown = 1;
    EXPECT_FALSE(idle.Change({}));
    shown = 2;
    EXPECT_FALSE(idle.Change({}));
    EXPECT_EQ(refits, 1) << "no refit inside the observer calls";
    EXPECT_EQ(scheduled, 1) << "one chore for both changes";
    EXPECT_TRUE(idle.RunPending());
    EXPECT_EQ(refits, 2);
    EXPECT_EQ(refitWith, 2) << "the chore refits with the last values";
    EXPECT_FALSE(idle.RunPending());

    takes = 0.0625;
    EXPECT_FALSE(idle.Change({}));  // the last refit was still slow
    EXPECT_TRUE(idle.RunPending());
    EXPECT_FALSE(timer.RunsLong());
    EXPECT_TRUE(idle.Change({}));
    EXPECT_EQ(refits, 4);
    EXPECT_EQ(scheduled, 2);

    // Exactly 100 ms is not over the threshold.
    now = 0.0;
    takes = 0.1;
    EXPECT_TRUE(idle.Change({}));
    EXPECT_FALSE(timer.RunsLong());
}

}  // namespace
