// The load-sequence page's values by hand: the defaults of fresh growth parameters, the Accept
// rule, and the yield-stress table an accepted page stores, written by the growth-parameter
// writer and read back.
#include "gui/growth_params/models/life_tables/load_sequence_values.hpp"

#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "ktools/io/file_iterator.hpp"
#include "records/growth/growth_params.hpp"

namespace {

// Fresh parameters carry no yield stress, so the page opens with constant 0 and cannot be accepted
// until something is entered.
TEST(LoadSequenceValues, DefaultsFromFreshParameters)
{
    ObsLifeParams p;
    p.SetFrom(GrowthParams());
    const LoadSequenceValues v = LoadSequenceValues::From(p);
    EXPECT_EQ(v.modelChoice, 0);  // generalized Willenborg
    EXPECT_EQ(v.shutoffRatio, 2.0);
    EXPECT_EQ(v.phi0, 1.0);
    EXPECT_EQ(v.yieldKind, 0);  // constant
    EXPECT_EQ(v.constantYield, 0.0);
    EXPECT_FALSE(v.IsValid());
    LoadSequenceValues typed = v;
    // The rule is strictly above 0 with no other lower limit, so even this tiny value passes.
    typed.constantYield = 1e-9;
    EXPECT_TRUE(typed.IsValid());
    typed.constantYield = -5.0;
    EXPECT_FALSE(typed.IsValid());
    // The constant is still -5 from here on: the table kind ignores it and asks only for a row,
    // which the next step adds.
    typed.yieldKind = 1;
    EXPECT_FALSE(typed.IsValid());
    typed.table.Append({20.0, 300.0});
    EXPECT_TRUE(typed.IsValid());
}

// Covers one point and two points; the shape without points is what the fresh parameters above
// give.
TEST(LoadSequenceValues, PagesOfTheThreeTableShapes)
{
    ObsLifeParams p;
    p.sequenceAlgorithm = 2;
    p.yieldStress.points.Append({1.0, 350.0});
    LoadSequenceValues v = LoadSequenceValues::From(p);
    EXPECT_EQ(v.modelChoice, 1);
    EXPECT_EQ(v.yieldKind, 0);
    EXPECT_EQ(v.constantYield, 350.0);
    // The second point alone turns the same bundle from constant to temperature dependent.
    p.yieldStress.points.Append({500.0, 300.0});
    v = LoadSequenceValues::From(p);
    EXPECT_EQ(v.yieldKind, 1);
    ASSERT_EQ(v.table.Count(), 2);
    EXPECT_EQ(v.table[1], (KTools::UPair<double>{500.0, 300.0}));
}

// Follows a constant through the whole round trip: StoreInto, CopyTo, Write, Read, SetFrom and
// From. The value must come back as a constant, which works because one row is read as a constant
// again.
TEST(LoadSequenceValues, ConstantIsOnePointWrittenAsOneRow)
{
    ObsLifeParams p;
    p.SetFrom(GrowthParams());
    LoadSequenceValues v = LoadSequenceValues::From(p);
    v.constantYield = 450.0;
    v.StoreInto(p);
    EXPECT_TRUE(p.loadInteractionSet.Get());
    EXPECT_EQ(p.sequenceAlgorithm, 1);
    ASSERT_EQ(p.yieldStress.points.Count(), 1);
    EXPECT_EQ(p.yieldStress.points[0], (KTools::UPair<double>{1.0, 450.0}));
    EXPECT_EQ(p.yieldStress.cursor, -1);
    EXPECT_TRUE(p.yieldStress.flagByte);

    // Written by the growth-parameter writer and read back: the single row (1, 450).
    GrowthParams gp;
    // CopyTo writes the yield-stress table whether or not load interaction is in use, so the
    // record has one here in either case.
    p.CopyTo(gp);
    ASSERT_TRUE(gp.ys_vs_temp);
    std::ostringstream out;
    gp.Write(out, "");
    std::istringstream in(out.str());
    KTools::FileIterator it(in, 0);
    GrowthParams back;
    back.Read(it);
    ASSERT_TRUE(back.ys_vs_temp);
    ASSERT_EQ(back.ys_vs_temp->points.Count(), 1);
    EXPECT_EQ(back.ys_vs_temp->points[0].first, 1.0);
    EXPECT_EQ(back.ys_vs_temp->points[0].second, 450.0);

    // Shown again as constant 450.
    ObsLifeParams again;
    again.SetFrom(back);
    const LoadSequenceValues shown = LoadSequenceValues::From(again);
    EXPECT_EQ(shown.yieldKind, 0);
    EXPECT_EQ(shown.constantYield, 450.0);
}

TEST(LoadSequenceValues, TemperatureDependentStoresExactlyTheRows)
{
    ObsLifeParams p;
    // An old row that must be gone after the store; if it stayed, the count below would be 4.
    p.yieldStress.points.Append({1.0, 999.0});
    LoadSequenceValues v;
    v.modelChoice = 1;
    v.shutoffRatio = 3.0;
    v.phi0 = 0.5;
    v.yieldKind = 1;
    // The temperatures are out of order on purpose: the rows must be stored as entered, without
    // sorting.
    v.table = {{20.0, 400.0}, {300.0, 350.0}, {100.0, 380.0}};
    v.StoreInto(p);
    EXPECT_EQ(p.sequenceAlgorithm, 2);
    EXPECT_EQ(p.shutoffRatio, 3.0);
    EXPECT_EQ(p.phi0, 0.5);
    ASSERT_EQ(p.yieldStress.points.Count(), 3);
    EXPECT_EQ(p.yieldStress.points[0], (KTools::UPair<double>{20.0, 400.0}));
    EXPECT_EQ(p.yieldStress.points[1], (KTools::UPair<double>{300.0, 350.0}));
    EXPECT_EQ(p.yieldStress.points[2], (KTools::UPair<double>{100.0, 380.0}));
}

}  // namespace
