// The NASGRO parameter vectors by hand: each value lands in its place of the vector order, a
// version 4 vector ends in -1 and a 28-value vector reads to the same set, the bulk read tells
// the set's own observers nothing while the observers of the single values are told.
#include "gui/growth_params/models/nasgro_param_vectors.hpp"

#include <gtest/gtest.h>

namespace {

struct CountingObserver : Nasgro4ParamsObserver {
    void Update(ObsNasgro4Params&, int) override { ++calls; }
    int calls = 0;
};

struct CountingDouble : DoubleObserver {
    void Update(double, int) override { ++calls; }
    int calls = 0;
};

KTools::List<double> Numbered(int count)
{
    KTools::List<double> v;
    for (int i = 0; i < count; ++i) v.Append(10.0 + i);
    return v;
}

TEST(NasgroParamVectors, Version3Order)
{
    ObsNasgro3Params set;
    KTools::List<double> v = Numbered(17);
    v[15] = 2.0;
    Nasgro3ParamsFromVector(set, v);
    EXPECT_DOUBLE_EQ(set.UTS.Get(), 10.0);
    EXPECT_DOUBLE_EQ(set.a0.Get(), 16.0);
    EXPECT_DOUBLE_EQ(set.C.Get(), 17.0);
    EXPECT_DOUBLE_EQ(set.DK0.Get(), 21.0);
    EXPECT_DOUBLE_EQ(set.ratio.Get(), 24.0);
    EXPECT_EQ(set.kcOption.Get(), 2);
    EXPECT_DOUBLE_EQ(set.thickness.Get(), 26.0);
    KTools::List<double> back;
    Nasgro3ParamsToVector(set, back);
    ASSERT_EQ(back.Count(), 17);
    for (int i = 0; i < 17; ++i) EXPECT_DOUBLE_EQ(back[i], v[i]) << i;
}

TEST(NasgroParamVectors, Version4OrderAndTrailingMinusOne)
{
    ObsNasgro4Params set;
    KTools::List<double> v = Numbered(28);
    v[22] = 1.9;  // toughness choice, truncated
    v[23] = 2.0;  // Cth choice
    v[24] = 1.0;  // fanning
    v[25] = 0.5;  // closure: any value but 0 is true
    Nasgro4ParamsFromVector(set, v);
    EXPECT_DOUBLE_EQ(set.KthRatio.Get(), 17.0);
    EXPECT_DOUBLE_EQ(set.Cth.Get(), 23.0);
    EXPECT_DOUBLE_EQ(set.Cthm.Get(), 24.0);   // Cth- stands before alpha
    EXPECT_DOUBLE_EQ(set.alpha.Get(), 25.0);
    EXPECT_DOUBLE_EQ(set.ratio.Get(), 26.0);
    EXPECT_DOUBLE_EQ(set.alphath.Get(), 27.0);
    EXPECT_DOUBLE_EQ(set.DK1f.Get(), 31.0);
    EXPECT_EQ(set.kcOption.Get(), 1);
    EXPECT_EQ(set.cthOption.Get(), 2);
    EXPECT_EQ(set.fanOption.Get(), 1);
    EXPECT_TRUE(set.suppressClosure.Get());
    EXPECT_DOUBLE_EQ(set.thickness.Get(), 36.0);
    EXPECT_DOUBLE_EQ(set.C2.Get(), 37.0);

    KTools::List<double> back;
    Nasgro4ParamsToVector(set, back);
    ASSERT_EQ(back.Count(), 29);
    EXPECT_DOUBLE_EQ(back[28], -1.0);
    EXPECT_DOUBLE_EQ(back[22], 1.0);
    EXPECT_DOUBLE_EQ(back[25], 1.0);
    for (int i : {0, 7, 13, 14, 15, 21, 26, 27}) EXPECT_DOUBLE_EQ(back[i], v[i]) << i;

    // The 28 leading values read to the same set as the 29.
    ObsNasgro4Params again;
    KTools::List<double> first28;
    for (int i = 0; i < 28; ++i) first28.Append(back[i]);
    Nasgro4ParamsFromVector(again, first28);
    KTools::List<double> twice;
    Nasgro4ParamsToVector(again, twice);
    ASSERT_EQ(twice.Count(), 29);
    for (int i = 0; i < 29; ++i) EXPECT_DOUBLE_EQ(twice[i], back[i]) << i;
}

TEST(NasgroParamVectors, BulkReadTellsOnlyTheSingleValues)
{
    ObsNasgro4Params set;
    CountingObserver whole;
    set.observers.Append(&whole);
    set.tags.Append(-1);
    CountingDouble uts;
    set.UTS.AddObserver(&uts, -1);
    Nasgro4ParamsFromVector(set, Numbered(28));
    EXPECT_EQ(whole.calls, 0);
    EXPECT_EQ(uts.calls, 1);
    EXPECT_TRUE(set.notify);
    set.UTS.RemoveObserver(&uts);
}

}  // namespace
