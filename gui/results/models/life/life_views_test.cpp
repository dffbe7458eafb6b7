#include "gui/results/models/life/life_views.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "core/app/kel_core.hpp"
#include "gui/results/models/life/life_plot_series.hpp"
#include "records/history/crack_growth.hpp"

namespace {

using KTools::Vec3D;
using K = KCore::KELCore;

// Straight fronts along z at x = a[s] (z = 0, 1, 2), growing along +x: axis 1 is +x, axis 2 +y,
// axis 3 (the cutting plane's normal) +z; every point of step s extends by ext[s].
CrackGrowth Fronts(const std::vector<double>& a, const std::vector<double>& ext)
{
    CrackGrowth cg;
    for (int s = 0; s < static_cast<int>(a.size()); ++s) {
        cg.EnsureFront(s, 0);
        for (int p = 0; p < 3; ++p) {
            FrontPoint fp;
            fp.mask = FrontPoint::kCoord | FrontPoint::kAxes | FrontPoint::kExt | FrontPoint::kKs;
            fp.Coord = Vec3D(a[s], 0.0, p);
            fp.Ext = ext[s];
            cg.steps[s].fronts[0].points.Append(fp);
        }
    }
    return cg;
}

IntegrationData Fraction(double f)
{
    IntegrationData r;
    r.meanFraction = f;
    r.stepCycles = 10;
    return r;
}

TEST(LifeTable, FlagsOfTheChoices)
{
    const struct {
        int abscissa, quantity, delimiter;
        unsigned flags;
    } cases[] = {
        {kLifeByStep, kLifeCycles, 0, K::kFatCycles | K::kFatSteps},
        {kLifeByStep, kLifeCycles, 1, K::kFatCycles | K::kFatSteps | K::kFatTab},
        {kLifeByPath, kLifeTime, 2, K::kFatTime | K::kFatPath | K::kFatComma},
        {kLifeByArea, kLifePasses, 0, K::kFatPasses | K::kFatArea},
        {kLifeByVariance, kLifeCycles, 0, K::kFatCycles},
    };
    for (const auto& c : cases) EXPECT_EQ(LifeTableFlags(c.abscissa, c.quantity, c.delimiter), c.flags);
}

TEST(LifeFronts, LinesOfTheCountedStepsWithTheirEnds)
{
    CrackGrowth cg = Fronts({1.0, 2.0, 3.0}, {1.0, 1.0, 1.0});
    cg.steps[0].fronts[0].mask |= CrackFront::kStart;
    cg.steps[0].fronts[0].Start = Vec3D(1.0, 0.0, -1.0);
    int between = 0;
    const auto lines = LifeFrontLines(cg, 2, &between);
    EXPECT_EQ(between, 4);         // two lines in each of the two counted steps
    EXPECT_EQ(lines.Count(), 5);   // and the start line
    EXPECT_EQ(LifeStepLines(cg, 2).Count(), 2);
    EXPECT_EQ(LifeStepLines(cg, 7).Count(), 0);
}

TEST(LifeFronts, FinalFrontAtTheFractionReached)
{
    CrackGrowth cg = Fronts({1.0, 2.0, 3.0}, {1.0, 1.0, 1.0});
    cg.steps[1].fronts[0].points[1].Ext = 0.0;   // stays where it is
    cg.steps[1].fronts[0].points[2].Ext = 0.2;   // the next front is 5 extensions away: left out
    KTools::List<IntegrationData> records;
    records.Append(Fraction(1.0));
    records.Append(Fraction(0.5));
    const auto fronts = LifeFinalFronts(cg, records, 0);
    ASSERT_EQ(fronts.Count(), 1);
    ASSERT_EQ(fronts[0].Count(), 2);
    EXPECT_NEAR(fronts[0][0].x, 2.5, 1e-12);  // half way from x = 2 to x = 3
    EXPECT_NEAR(fronts[0][0].z, 0.0, 1e-12);
    EXPECT_NEAR(fronts[0][1].x, 2.0, 1e-12);
    EXPECT_NEAR(fronts[0][1].z, 1.0, 1e-12);
    // Past the recorded steps, or without extensions, nothing is drawn.
    EXPECT_EQ(LifeFinalFronts(cg, records, 1).Count(), 0);
    cg.steps[1].fronts[0].points[1].mask &= ~FrontPoint::kExt;
    EXPECT_EQ(LifeFinalFronts(cg, records, 0).Count(), 0);
}

TEST(LifeFronts, PrincipalFrameOfThePoints)
{
    const CrackGrowth cg = Fronts({1.0, 1.0}, {1.0, 1.0});
    const auto frame = LifeFrontsFrame(cg, 2);
    ASSERT_EQ(frame.orients.Count(), 1);
    ASSERT_EQ(frame.front_segment.Count(), 1);
    const auto& f = frame.orients[0];
    EXPECT_NEAR(std::fabs(f.axis1.z), 1.0, 1e-12);  // the points lie along z
    EXPECT_NEAR(f.size.x, 2.0, 1e-12);
    EXPECT_NEAR(f.size.y, 0.0, 1e-12);
    EXPECT_NEAR(f.center.x, 1.0, 1e-12);
    EXPECT_NEAR(f.center.z, 1.0, 1e-12);
    // No point at all: a finite unit box, not a division by zero.
    const auto none = LifeFrontsFrame(CrackGrowth(), 0);
    ASSERT_EQ(none.orients.Count(), 1);
    EXPECT_DOUBLE_EQ(none.orients[0].size.x, 1.0);
    EXPECT_DOUBLE_EQ(none.orients[0].axis3.z, 1.0);
}

}  // namespace
