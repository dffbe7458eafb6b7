// The J-by-ring data rules against hand-computed positions and hand-built ring values.
#include "gui/results/models/dialogs/ring_result_rules.hpp"

#include <gtest/gtest.h>

#include "core/app/kel_core.hpp"
#include "records/history/crack_growth.hpp"

namespace {

using Flags = KCore::KELCore::WriteSifFlags;
using KTools::Vec3D;

// Three points on a bent line: legs of length 3 (3-4-5 triangle sides) and 1, so the positions
// are 0, 3/4 and 1. Ring values J = 10 * (point + 1) + ring.
struct Fixture {
    KTools::List<Vec3D> points;
    KTools::List<KTools::List<double>> values;
    Fixture(int rings)
    {
        points.Append(Vec3D(0.0, 0.0, 0.0));
        points.Append(Vec3D(0.0, 3.0, 0.0));
        points.Append(Vec3D(0.0, 3.0, 1.0));
        for (int p = 0; p < 3; ++p) {
            KTools::List<double> ring;
            for (int r = 0; r < rings; ++r) ring.Append(10.0 * (p + 1) + r);
            values.Append(ring);
        }
    }
};

TEST(RingResultRules, PositionsAreTheLengthAlongThePolylineOverItsWholeLength)
{
    Fixture f(1);
    const auto positions = NormalizedPositions(f.points);
    ASSERT_EQ(positions.Count(), 3);
    EXPECT_DOUBLE_EQ(positions[0], 0.0);
    EXPECT_DOUBLE_EQ(positions[1], 0.75);
    EXPECT_DOUBLE_EQ(positions[2], 1.0);
    EXPECT_EQ(NormalizedPositions({}).Count(), 0);
    // Coinciding points have no length to divide by: all at 0, nothing undefined.
    KTools::List<Vec3D> same;
    same.Append(Vec3D(1.0, 1.0, 1.0));
    same.Append(Vec3D(1.0, 1.0, 1.0));
    const auto flat = NormalizedPositions(same);
    ASSERT_EQ(flat.Count(), 2);
    EXPECT_EQ(flat[1], 0.0);
}

TEST(RingResultRules, RingListsOfOneAndSeveralRingsAndNone)
{
    const ChooserList one = RingChooser(1, 1);
    ASSERT_EQ(one.labels.Count(), 1);
    EXPECT_EQ(one.labels[0], KTools::String("1"));
    EXPECT_FALSE(one.enabled);
    EXPECT_EQ(one.visible, 2);

    const ChooserList three = RingChooser(3, 2);
    ASSERT_EQ(three.labels.Count(), 4);
    EXPECT_EQ(three.labels[0], KTools::String("2"));
    EXPECT_EQ(three.labels[2], KTools::String("4"));
    EXPECT_EQ(three.labels[3], KTools::String("all"));
    EXPECT_EQ(three.codes[3], 3);
    EXPECT_TRUE(three.enabled);
    EXPECT_EQ(three.visible, 4);
    EXPECT_EQ(RingChooser(20, 1).visible, 15);

    const ChooserList none = RingChooser(0, 2);
    ASSERT_EQ(none.labels.Count(), 1);
    EXPECT_EQ(none.labels[0], KTools::String("all"));

    const ChooserList positions = PositionChooser({0.0, 0.75, 1.0});
    ASSERT_EQ(positions.labels.Count(), 3);
    EXPECT_EQ(positions.labels[1], KTools::String("0.750"));
    EXPECT_EQ(positions.visible, 3);
    EXPECT_EQ(NoPositionChooser().labels[0], KTools::String("NA"));
}

TEST(RingResultRules, AllRingsAlongTheFrontGiveOneColumnPerRingThenTheCoordinates)
{
    Fixture f(3);
    const auto positions = NormalizedPositions(f.points);
    RingTableChoice choice;
    choice.ring = 3;  // "all"
    const Units none;
    auto table = RingValueTable(f.points, f.values, positions, choice, Flags::kSifCrd | Flags::kSifUnits, none, none);
    ASSERT_EQ(table->LastColumn(), 6);
    EXPECT_EQ(table->GetColumnLabel(0), KTools::String("NCoord"));
    EXPECT_EQ(table->GetColumnUnits(0), KTools::String("(normalized)"));
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(table->GetColumnLabel(1 + r), KTools::String(r == 0 ? "Ring_1" : r == 1 ? "Ring_2" : "Ring_3"));
        EXPECT_EQ(table->GetColumnUnits(1 + r), KTools::String("(FL/L^2)"));
        for (int p = 0; p < 3; ++p) EXPECT_EQ(table->GetCellValue(p, 1 + r), 10.0 * (p + 1) + r);
    }
    EXPECT_EQ(table->GetColumnLabel(4), KTools::String("X"));
    EXPECT_EQ(table->GetColumnLabel(6), KTools::String("Z"));
    EXPECT_EQ(table->GetColumnUnits(5), KTools::String("(L)"));
    EXPECT_EQ(table->GetCellValue(1, 5), 3.0);
    EXPECT_EQ(table->GetCellValue(2, 6), 1.0);
    EXPECT_DOUBLE_EQ(table->GetCellValue(1, 0), 0.75);

    choice.ring = 1;  // one ring only
    table = RingValueTable(f.points, f.values, positions, choice, 0, none, none);
    ASSERT_EQ(table->LastColumn(), 1);
    EXPECT_EQ(table->GetColumnLabel(1), KTools::String("Ring_2"));
    EXPECT_EQ(table->GetCellValue(2, 1), 31.0);
}

TEST(RingResultRules, ByRingListsTheRingsOfThePointAndConvertsTheUnits)
{
    Fixture f(3);
    RingTableChoice choice;
    choice.byRing = true;
    choice.position = 1;
    // A model in m and Pa shown in m and MPa: J in Pa m = J/m^2 reads 1e-6 as many MJ/m^2.
    const Units mm(Units::Length::M, Units::Stress::PA, Units::Temperature::C, Units::Time::SEC);
    const Units m(Units::Length::M, Units::Stress::MPA, Units::Temperature::C, Units::Time::SEC);
    auto table = RingValueTable(f.points, f.values, NormalizedPositions(f.points), choice, Flags::kSifUnits, mm, m);
    ASSERT_EQ(table->LastRow(), 2);
    EXPECT_EQ(table->GetColumnLabel(0), KTools::String("Ring"));
    EXPECT_EQ(table->GetColumnUnits(0), KTools::String("(number)"));
    EXPECT_EQ(table->GetColumnLabel(1), KTools::String("J"));
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(table->GetCellValue(r, 0), r + 1);
        EXPECT_NEAR(table->GetCellValue(r, 1), (20.0 + r) * 1e-6, 1e-15);
    }
    EXPECT_EQ(table->GetColumnUnits(1), KTools::String("(MJ/m^2)"));
    // No such point: headers only.
    choice.position = 7;
    EXPECT_EQ(RingValueTable(f.points, f.values, {}, choice, 0, mm, m)->LastRow(), -1);
}

TEST(RingResultRules, CurveNamesStartAtRingTwoForTwoOrMoreCurves)
{
    EXPECT_EQ(RingCurveNames(1).Count(), 0);
    const auto names = RingCurveNames(3);
    ASSERT_EQ(names.Count(), 3);
    EXPECT_EQ(names[0], KTools::String("Ring_2"));
    EXPECT_EQ(names[2], KTools::String("Ring_4"));
}

// The map seen from a front's first point is looked up, never made: a history without maps
// keeps none, and the count is the first point's SIF count (two here). A front without points
// or beyond the step gives no map.
TEST(RingResultRules, FrontMapLookupLeavesAHistoryWithoutMapsAsItWas)
{
    CrackGrowth history;
    CrackStep step;
    CrackFront front;
    FrontPoint point;
    point.mask = FrontPoint::kKs | FrontPoint::kNPos;
    point.Ks.Append(Vec3D(10.0, 1.0, 0.0));
    point.Ks.Append(Vec3D(15.0, 1.0, 0.0));
    front.points.Append(point);
    step.fronts.Append(front);
    step.fronts.Append(CrackFront());
    history.steps.Append(step);

    const auto map = FrontLoadStepMap(history, -1, 0);
    ASSERT_TRUE(map.has_value());
    EXPECT_EQ(map->NumLoadSteps(), 2);
    EXPECT_FALSE(FrontLoadStepMap(history, -1, 1).has_value());
    EXPECT_FALSE(FrontLoadStepMap(history, 0, 2).has_value());
    EXPECT_FALSE(FrontLoadStepMap(history, 1, 0).has_value());
    EXPECT_EQ(LastStepRingCount(history, 0), 0);  // no J by ring
    EXPECT_EQ(history.loadStepMaps.Count(), 0);
}

}  // namespace
