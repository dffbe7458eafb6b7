// The temperature rows of the NASGRO page by hand: a raised count appends default vectors and
// leaves the new rows incomplete, a lowered and raised count brings back the hidden
// temperatures and vectors, a row's vector is written and read alone (negative rows count from
// the end).
#include "gui/growth_params/models/nasgro_temp_rows.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gui/growth_params/models/nasgro_param_vectors.hpp"

namespace {

std::vector<int> Vec(const KTools::List<int>& list)
{
    std::vector<int> v;
    for (int i = 0; i < list.Count(); ++i) v.push_back(list[i]);
    return v;
}

void MakeValid(ObsNasgro4Params& set)
{
    for (ObsDouble* v : {&set.UTS, &set.YS, &set.K1e, &set.K1c, &set.C, &set.n}) v->Set(10.0);
    for (ObsDouble* v : {&set.Ak, &set.Bk, &set.a0, &set.KthRatio, &set.p, &set.q, &set.DK1, &set.Cth, &set.Cthm,
                         &set.Fthp, &set.Fthm, &set.DK1f})
        v->Set(0.5);
    set.alpha.Set(2.0);
    set.alphath.Set(2.0);
    set.ratio.Set(0.3);
    set.ratioth.Set(0.3);
}

TEST(NasgroTempRows, CountUpDownUpRestoresHiddenRows)
{
    NasgroTempData data;
    data.table.Reset(0, 1);
    NasgroSetTempCount(data, 2, 4);
    ASSERT_EQ(data.paramSets.Count(), 2);
    data.table.cells[0][0] = "20";
    data.table.cells[1][0] = "100";
    ObsNasgro4Params valid;
    MakeValid(valid);
    ASSERT_TRUE(valid.IsValid());
    NasgroStoreTempRow(data, 0, 4, ObsNasgro3Params(), valid);
    NasgroStoreTempRow(data, 1, 4, ObsNasgro3Params(), valid);
    EXPECT_EQ(NasgroIncompleteTempRows(data, 4).Count(), 0);

    NasgroSetTempCount(data, 4, 4);
    ASSERT_EQ(data.table.numRows, 4);
    ASSERT_EQ(data.paramSets.Count(), 4);
    ASSERT_EQ(data.paramSets[3].Count(), 29);  // a fresh set's vector
    EXPECT_DOUBLE_EQ(data.paramSets[3][0], 0.0);
    EXPECT_DOUBLE_EQ(data.paramSets[3][4], -1.0);
    EXPECT_EQ(Vec(NasgroIncompleteTempRows(data, 4)), (std::vector<int>{2, 3}));
    data.table.cells[2][0] = "200";
    data.table.cells[3][0] = "300";
    valid.UTS.Set(33.0);
    NasgroStoreTempRow(data, 2, 4, ObsNasgro3Params(), valid);
    valid.UTS.Set(44.0);
    NasgroStoreTempRow(data, -1, 4, ObsNasgro3Params(), valid);  // the last row
    EXPECT_EQ(NasgroIncompleteTempRows(data, 4).Count(), 0);

    NasgroSetTempCount(data, 2, 4);
    EXPECT_EQ(data.table.numRows, 2);
    EXPECT_EQ(data.paramSets.Count(), 4);  // never removed
    NasgroSetTempCount(data, 4, 4);
    EXPECT_EQ(data.table.numRows, 4);
    EXPECT_EQ(std::string(data.table.cells[2][0].CStr()), "200");
    EXPECT_EQ(std::string(data.table.cells[3][0].CStr()), "300");
    EXPECT_DOUBLE_EQ(data.paramSets[2][0], 33.0);
    EXPECT_DOUBLE_EQ(data.paramSets[3][0], 44.0);
    EXPECT_EQ(NasgroIncompleteTempRows(data, 4).Count(), 0);
}

TEST(NasgroTempRows, RowsWriteAndReadAlone)
{
    NasgroTempData data;
    data.table.Reset(0, 1);
    NasgroSetTempCount(data, 3, 3);
    ASSERT_EQ(data.paramSets[0].Count(), 17);
    ObsNasgro3Params set;
    set.UTS.Set(70.0);
    NasgroStoreTempRow(data, 2, 3, set, ObsNasgro4Params());
    EXPECT_DOUBLE_EQ(data.paramSets[2][0], 70.0);
    EXPECT_DOUBLE_EQ(data.paramSets[1][0], 0.0);
    EXPECT_DOUBLE_EQ(data.paramSets[0][0], 0.0);

    ObsNasgro3Params shown;
    ObsNasgro4Params unused;
    ASSERT_TRUE(NasgroLoadTempRow(data, 2, 3, shown, unused));
    EXPECT_DOUBLE_EQ(shown.UTS.Get(), 70.0);
    ASSERT_TRUE(NasgroLoadTempRow(data, 0, 3, shown, unused));
    EXPECT_DOUBLE_EQ(shown.UTS.Get(), 0.0);
    EXPECT_FALSE(NasgroLoadTempRow(data, 7, 3, shown, unused));
    // A row without a temperature is incomplete even with a valid set.
    EXPECT_EQ(Vec(NasgroIncompleteTempRows(data, 3)), (std::vector<int>{0, 1, 2}));
}

TEST(NasgroTempRows, DefaultVectorIsAFreshSetOfTheVersion)
{
    // A fresh v4 set: UTS 0, Ak -1 (not given), C2 1, choices 0, then the Kcut place -1.
    const KTools::List<double> v4 = NasgroDefaultParamVector(4);
    ASSERT_EQ(v4.Count(), 29);
    EXPECT_EQ(v4[0], 0.0);
    EXPECT_EQ(v4[4], -1.0);
    EXPECT_EQ(v4[22], 0.0);
    EXPECT_EQ(v4[27], 1.0);
    EXPECT_EQ(v4[28], -1.0);
    EXPECT_EQ(NasgroDefaultParamVector(3).Count(), 17);
    // A count raised from 0 appends exactly that vector per row.
    NasgroTempData data;
    NasgroSetTempCount(data, 2, 4);
    ASSERT_EQ(data.paramSets.Count(), 2);
    ASSERT_EQ(data.paramSets[1].Count(), 29);
    for (int i = 0; i < 29; ++i) EXPECT_EQ(data.paramSets[1][i], v4[i]) << i;
}

}  // namespace
