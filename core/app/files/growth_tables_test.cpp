/*
 * Checks the growth tables cell by cell against numbers worked out by hand. Small synthetic
 * histories with known K and one cyclic load event go into a core whose model is not set, so no
 * material table takes part. Cells are read by column number, and the flags decide which block
 * stands in which column, so several tests compare the header names as well as the values.
 * Reversal, unknown events, indices outside the history and a path that is too short are covered
 * too.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/app/file_output_table.hpp"
#include "core/app/kel_core.hpp"
#include "records/base/file_read_error.hpp"
#include "records/base/load_step_list.hpp"
#include "records/base/units.hpp"
#include "records/growth/crack_growth_rate.hpp"
#include "records/growth/fatigue_load_schedule.hpp"
#include "records/growth/growth_params.hpp"
#include "records/history/crack_growth.hpp"
#include "records/sif_paths/sif_hist_params.hpp"
#include "testsupport/core/front_history_testing.hpp"
#include "testsupport/fatigue/fatigue_test_fixtures.hpp"
#include "testsupport/log_capture.hpp"

namespace {

using CoreTableTesting::BentPath;
using CoreTableTesting::StraightFronts;
using KCore::KELCore;
using KTools::Vec3D;

// The two differ only in length, which still changes K: going from mm to m divides it by
// sqrt(1000), about 31.62.
const Units kMm(Units::Length::MM, Units::Stress::MPA, Units::Temperature::C, Units::Time::SEC);
const Units kM(Units::Length::M, Units::Stress::MPA, Units::Temperature::C, Units::Time::SEC);

// A power law whose threshold falls with the stress ratio: Kth = 5 (1 - R)^0.7.
class RatioThreshold : public fatigue_test::PowerLaw {
public:
    RatioThreshold() : PowerLaw(1e-10, 3.0) {}
    // Copies as the derived type, so a clone taken through the base pointer keeps the threshold
    // below.
    std::unique_ptr<GrowthRateModel> CloneModel() const override { return std::make_unique<RatioThreshold>(*this); }
    // Ignores the units code and the state, so the number is the same for any output units: 5 at R
    // = 0 and about 4.64 at R = 0.1.
    double ThresholdDK(double R, int, const GrowthPointState*) const override { return 5.0 * std::pow(1.0 - R, 0.7); }
};

// One simple cyclic event: load step 1 at its last substep, scaled by 2, R = 0.1; the model's
// rate stored in the parameters' own table.
GrowthParams Params(bool withRate = true)
{
    GrowthParams gp;
    gp.load_schedule_data = std::make_unique<FatigueLoadSchedule>();
    auto e = std::make_unique<SimpleCyclic>();
    // With K (10, 1, 0) in the history the factor 2 gives Kmax (20, 2, 0), and R = 0.1 then gives
    // Kmin (2, 0.2, 0).
    e->kmaxCases.items.Append(LoadStepList::LoadStepItem(1, LoadStepList::FINAL, 2.0, 1.0, 0.0));
    e->r = 0.1;
    e->repeatCount = 1;
    gp.load_schedule_data->AddEvent(std::move(e));
    if (withRate) {
        auto rate = std::make_unique<CrackGrowthRate>();
        rate->cycleModel = std::make_unique<RatioThreshold>();
        // Taken before the move empties rate. The parameters' table owns the object;
        // current_growth_model only points at it.
        CrackGrowthRate* placed = rate.get();
        gp.growth_models.Insert(GrowthModelKey{}, std::move(rate));
        gp.current_growth_model = placed;
    }
    return gp;
}

// Fronts through the bent path's centres, K (10, 1, 0) at every point; five points for the
// front table.
CrackGrowth History()
{
    StraightFronts f;
    f.centres = BentPath();
    f.k = [](int, int, int) { return Vec3D(10.0, 1.0, 0.0); };
    return CoreTableTesting::StraightFrontHistory(f);
}

CrackGrowth FivePointFront()
{
    CrackGrowth h;
    h.EnsureFront(0, 0);
    for (int i = 0; i < 5; ++i) {
        FrontPoint p;
        p.mask = FrontPoint::kNPos | FrontPoint::kCoord | FrontPoint::kAxes | FrontPoint::kKs;
        // Evenly spaced from 0 to 1, so the complemented column after a reversal again rises by
        // 0.25 per row.
        p.NPos = 0.25 * i;
        p.Coord = Vec3D(i, 2.0 * i, 0.0);
        // K grows by 1 per point so that a wrong row order shows in the values.
        p.Ks.Append(Vec3D(10.0 + i, 1.0, 0.0));
        h.steps[0].fronts[0].points.Append(p);
    }
    return h;
}

// The names of columns 0 .. last (by default the table's last column).
std::vector<std::string> Names(const FileOutputTable& t, int last = -2)
{
    // LastColumn counts only columns that hold cells, so a table with headers alone needs an
    // explicit last.
    std::vector<std::string> names;
    for (int c = 0; c <= (last == -2 ? t.LastColumn() : last); ++c) names.push_back(t.GetColumnLabel(c).CStr());
    return names;
}

constexpr unsigned kAllK = KELCore::kGrowthKmax | KELCore::kGrowthKmin | KELCore::kGrowthDk | KELCore::kGrowthKeq |
                           KELCore::kGrowthKth | KELCore::kGrowthR;

TEST(GrowthDataTable, TheEventAtEveryPointByHand)
{
    KELCore core;
    const CrackGrowth h = History();
    auto t = core.GetGrowthDataTable(1, 0, 1, kAllK, Params(), h, kMm, kMm);
    // Column 0 is the position; the blocks follow in the builder's fixed order: Kmax 1-3, Kmin
    // 4-6, ranges 7-10, equivalents 11-12, Kth 13, R 14.
    ASSERT_EQ(Names(*t), (std::vector<std::string>{"NCoord", "Kmax_I", "Kmax_II", "Kmax_III", "Kmin_I", "Kmin_II",
                                                   "Kmin_III", "DK_equiv", "DK_I", "DK_II", "DK_III", "KmaxEq",
                                                   "KminEq", "Kth", "R"}));
    ASSERT_EQ(t->LastRow(), 2);
    // Kmax = 2 K, Kmin = R Kmax; the equivalent K of mode I is KI.
    const double expected[] = {20.0, 2.0, 0.0, 2.0, 0.2, 0.0, 18.0, 18.0, 1.8, 0.0, 20.0, 2.0};
    // DK_equiv is KmaxEq - KminEq = 20 - 2 = 18, and DK_II is 2 - 0.2 = 1.8.
    for (int r = 0; r < 3; ++r) {
        EXPECT_DOUBLE_EQ(t->GetCellValue(r, 0), 0.5 * r);
        for (int c = 0; c < 12; ++c) EXPECT_NEAR(t->GetCellValue(r, c + 1), expected[c], 1e-12) << c;
        EXPECT_NEAR(t->GetCellValue(r, 13), 5.0 * std::pow(0.9, 0.7), 1e-12);
        EXPECT_NEAR(t->GetCellValue(r, 14), 0.1, 1e-15);
    }
    // Without a cycle-rate model the threshold is 0.
    t = core.GetGrowthDataTable(-2, -1, 1, KELCore::kGrowthKth, Params(false), h, kMm, kMm);
    // Step -2 of three resolves to step 1 and front -1 to the last front. Kth is the only block,
    // so it stands in column 1.
    for (int r = 0; r < 3; ++r) EXPECT_EQ(t->GetCellValue(r, 1), 0.0);
}

TEST(GrowthDataTable, AnUnloadedPointHasRatioZeroNotADivisionByZero)
{
    KELCore core;
    StraightFronts f;
    f.centres = BentPath();
    f.k = [](int, int, int) { return Vec3D(0.0, 0.0, 0.0); };
    const CrackGrowth h = CoreTableTesting::StraightFrontHistory(f);
    auto t = core.GetGrowthDataTable(0, 0, 1, KELCore::kGrowthKth | KELCore::kGrowthR, Params(), h, kMm, kMm);
    ASSERT_EQ(t->LastRow(), 2);
    // With KmaxEq at 0 the ratio is set to 0, so the law gives 5 (1 - 0)^0.7 = 5. Only two blocks
    // are selected: Kth in column 1, R in column 2.
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(t->GetCellValue(r, 2), 0.0);
        EXPECT_NEAR(t->GetCellValue(r, 1), 5.0, 1e-12);
    }
}

TEST(GrowthDataTable, ANodeThatIsNoLeafEventGivesHeadersOnly)
{
    KELCore core;
    const CrackGrowth h = History();
    // The schedule's one event answers to number 1, so each of these misses and the table is
    // returned after Start, before any K is evaluated.
    for (int event : {0, 2, -1}) {
        SCOPED_TRACE(event);
        KelTest::LogCapture log;
        auto t = core.GetGrowthDataTable(0, 0, event, KELCore::kGrowthKmax | KELCore::kGrowthTemp, Params(), h, kMm,
                                         kMm);
        EXPECT_EQ(log.Warnings("No event " + std::to_string(event) + " in list"), 1);
        // Column 5 is one past Temp; its empty name shows that no further header was set.
        EXPECT_EQ(Names(*t, 5), (std::vector<std::string>{"NCoord", "Kmax_I", "Kmax_II", "Kmax_III", "Temp", ""}));
        // The first column has its cells, the others none.
        EXPECT_EQ(t->LastRow(), 2);
        EXPECT_EQ(t->LastColumn(), 0);
    }
}

TEST(GrowthDataTable, ReverseGeometryAndIndicesOutside)
{
    KELCore core;
    const CrackGrowth h = FivePointFront();
    auto t = core.GetGrowthDataTable(0, 0, 1,
                                     KELCore::kGrowthKmax | KELCore::kGrowthCrd | KELCore::kGrowthReverse |
                                         KELCore::kGrowthUnits,
                                     Params(), h, kMm, kM);
    ASSERT_EQ(t->LastRow(), 4);
    EXPECT_EQ(Names(*t), (std::vector<std::string>{"NCoord", "Kmax_I", "Kmax_II", "Kmax_III", "X", "Y", "Z"}));
    EXPECT_EQ(std::string(t->GetColumnUnits(0).CStr()), "(normalized)");
    for (int r = 0; r < 5; ++r) {
        // Row 0 holds point 4: NPos 1 becomes 1 - 1 = 0, Kmax_I is 2 * 14 / sqrt(1000), about
        // 0.885, and x = 4 mm becomes 0.004 m.
        const int point = 4 - r;
        EXPECT_DOUBLE_EQ(t->GetCellValue(r, 0), 0.25 * r);
        EXPECT_NEAR(t->GetCellValue(r, 1), 2.0 * (10.0 + point) / std::sqrt(1000.0), 1e-6);
        EXPECT_NEAR(t->GetCellValue(r, 4), point / 1000.0, 1e-15);
        EXPECT_NEAR(t->GetCellValue(r, 5), 2.0 * point / 1000.0, 1e-15);
    }
    // A step or front outside the history: headers, no rows.
    for (int step : {1, -2}) {
        // The history has one step, so 1 is past its end and -2 + 1 = -1 is before its start.
        t = core.GetGrowthDataTable(step, 0, 1, KELCore::kGrowthKmax, Params(), h, kMm, kMm);
        EXPECT_EQ(t->LastRow(), -1);
        EXPECT_EQ(t->LastColumn(), -1);
        EXPECT_EQ(std::string(t->GetColumnLabel(0).CStr()), "NCoord");
    }
    t = core.GetGrowthDataTable(0, 3, 1, 0, Params(), h, kMm, kMm);
    EXPECT_EQ(t->LastRow(), -1);
}

TEST(GrowthPathTable, LengthsForwardAndReversed)
{
    KELCore core;
    const CrackGrowth h = History();
    const GrowthParams gp = Params();
    auto t = core.GetGrowthPathTable(1, KELCore::kGrowthDk, gp, SifPathParams(), h, kMm, kMm);
    ASSERT_EQ(t->LastRow(), 2);
    EXPECT_EQ(Names(*t), (std::vector<std::string>{"Length", "DK_equiv", "DK_I", "DK_II", "DK_III"}));
    const double forward[] = {0.0, 1.0, 3.0};
    for (int r = 0; r < 3; ++r) {
        EXPECT_DOUBLE_EQ(t->GetCellValue(r, 0), forward[r]);
        EXPECT_NEAR(t->GetCellValue(r, 2), 18.0, 1e-12);
    }
    // Measured from the path's last entry, the rows from that end.
    t = core.GetGrowthPathTable(1, KELCore::kGrowthCrd | KELCore::kGrowthReverse, gp, SifPathParams(), h, kMm, kMm);
    // The total is 3, so the forward lengths 3, 1, 0 become 3 - 3, 3 - 1 and 3 - 0.
    const double reversed[] = {0.0, 2.0, 3.0};
    for (int r = 0; r < 3; ++r) {
        EXPECT_DOUBLE_EQ(t->GetCellValue(r, 0), reversed[r]);
        // No K block is selected, so the coordinates start at column 1.
        EXPECT_DOUBLE_EQ(t->GetCellValue(r, 1), BentPath()[2 - r].x);
        EXPECT_DOUBLE_EQ(t->GetCellValue(r, 2), BentPath()[2 - r].y);
    }
    // The caller's parameters and history are unchanged.
    EXPECT_EQ(gp.load_step_map, nullptr);
    EXPECT_EQ(h.steps.Count(), 3);
}

TEST(GrowthPathTable, AOneEntryPathRaises192)
{
    KELCore core;
    CrackGrowth h = History();
    // The later step goes first so that index 1 still means the middle one. One step leaves one
    // path entry, below the two the table needs.
    h.steps.Remove(2);
    h.steps.Remove(1);
    try {
        core.GetGrowthPathTable(1, KELCore::kGrowthKmax, Params(), SifPathParams(), h, kMm, kMm);
        ADD_FAILURE() << "no exception";
    } catch (const KCore::ExceptionBase& e) {
        EXPECT_EQ(e.Code(), 192);
    }
}

}  // namespace
