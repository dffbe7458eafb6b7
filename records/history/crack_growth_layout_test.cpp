// The published byte layout against the live records: a walk written in C, which knows nothing
// but the offsets of records/crack_growth_layout.h, reads the same values as the C++ accessors.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "records/history/crack_growth.hpp"
#include "records/history/crack_growth_layout_walk.h"
#include "testsupport/records/crack_growth_testing.hpp"

namespace {

using KTools::Vec3D;

// Seven steps (the step list leaves its inline room); step 3 has eight fronts, front 1 of each
// step nine points (heap lists), the others at most six (inline lists).
std::unique_ptr<CrackGrowth> MixedHistory()
{
    auto history = std::make_unique<CrackGrowth>();
    for (int s = 0; s < 7; ++s) {
        const int fronts = s == 3 ? 8 : 2;
        for (int f = 0; f < fronts; ++f) {
            history->EnsureFront(s, f);
            CrackFront& front = history->steps[s].fronts[f];
            front.SrcFile = KTools::String::Format("front %d of step %d.frt", f, s);
            front.FitParams.fitType = (s + f) % 8;
            front.FitParams.mvPolyRange = 10 * s + f;
            const int points = f == 1 ? 9 : 3;
            for (int p = 0; p < points; ++p)
                front.points.Append(CrackGrowthTesting::FullPoint(s * 100 + f * 10 + p, 1 + (p % 8)));
        }
        history->steps[s].Name = KTools::String::Format("step %d", s);
    }
    history->SetLoadStepMap(0, LoadStepMap());
    history->SetLoadStepMap(5, LoadStepMap());
    return history;
}

TEST(CrackGrowthLayout, WalkInCReadsTheSameValuesAsTheAccessors)
{
    auto history = MixedHistory();
    int walked = 0;
    for (int s = 0; s < history->steps.Count(); ++s) {
        for (int f = 0; f < history->steps[s].fronts.Count(); ++f) {
            const CrackFront& front = history->steps[s].fronts[f];
            for (int p = 0; p < front.points.Count(); ++p) {
                SCOPED_TRACE(::testing::Message() << s << ' ' << f << ' ' << p);
                KelWalkedPoint got{};
                ASSERT_EQ(KelWalkCrackGrowth(history.get(), s, f, p, &got), 0);
                const FrontPoint& point = history->Point(s, f, p);
                EXPECT_EQ(got.stepCount, history->steps.Count());
                EXPECT_EQ(got.frontCount, history->steps[s].fronts.Count());
                EXPECT_EQ(got.pointCount, front.points.Count());
                EXPECT_EQ(got.mask, point.mask);
                const Vec3D coord = history->GetPointCoord(s, f, p);
                EXPECT_EQ(got.coord[0], coord.x);
                EXPECT_EQ(got.coord[1], coord.y);
                EXPECT_EQ(got.coord[2], coord.z);
                ASSERT_EQ(got.sifCount, point.Ks.Count());
                EXPECT_EQ(got.firstK[0], point.Ks[0].x);
                EXPECT_EQ(got.firstK[1], point.Ks[0].y);
                EXPECT_EQ(got.firstK[2], point.Ks[0].z);
                EXPECT_EQ(got.lastK[0], point.Ks[-1].x);
                EXPECT_EQ(got.lastK[2], point.Ks[-1].z);
                EXPECT_EQ(got.sectId[0], point.SectId[0]);
                EXPECT_EQ(got.sectId[1], point.SectId[1]);
                EXPECT_EQ(got.fitType, front.FitParams.fitType);
                EXPECT_EQ(got.mvPolyRange, front.FitParams.mvPolyRange);
                EXPECT_EQ(std::string(got.stepName), history->steps[s].Name.CStr());
                EXPECT_EQ(std::string(got.srcFile), front.SrcFile.CStr());
                EXPECT_EQ(std::string(got.cgm), "Paris");
                EXPECT_EQ(got.mapCount, 2);
                EXPECT_EQ(got.lastMapFirstStep, 5);
                ++walked;
            }
        }
    }
    EXPECT_EQ(walked, 7 * (9 + 3) + 6 * 3);

    // A record read from the section is walked the same way.
    auto back = CrackGrowthTesting::ReadText(CrackGrowthTesting::WriteSection(*history));
    KelWalkedPoint got{};
    ASSERT_EQ(KelWalkCrackGrowth(back.get(), 6, 1, 8, &got), 0);
    EXPECT_EQ(got.coord[1], back->GetPointCoord(6, 1, 8).y);
    EXPECT_EQ(got.lastK[1], back->Point(6, 1, 8).Ks[-1].y);

    // Indices outside the record are found so by the counts alone.
    EXPECT_EQ(KelWalkCrackGrowth(history.get(), 7, 0, 0, &got), -1);
    EXPECT_EQ(KelWalkCrackGrowth(history.get(), 3, 8, 0, &got), -1);
    EXPECT_EQ(KelWalkCrackGrowth(history.get(), 3, 7, 3, &got), -1);
}

}  // namespace
