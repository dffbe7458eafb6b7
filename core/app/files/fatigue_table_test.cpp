/*
 * The tests ask a KELCore for fatigue tables built from a made-up crack history and a power-law
 * growth model whose cycle counts can be worked out by hand. Paris supplies the growth parameters,
 * ConstantK the history, and ExactCycles the closed-form count that the table cells are compared
 * with. Names and UnitLabels turn a table's header into string lists so that a whole heading row
 * is compared at once. The history has three crack steps, so a full cycles block has rows 0 to 2,
 * with row 0 as the zero starting point.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/app/file_output_table.hpp"
#include "core/app/kel_core.hpp"
#include "records/base/units.hpp"
#include "records/growth/crack_growth_rate.hpp"
#include "records/growth/fatigue_load_schedule.hpp"
#include "records/growth/growth_params.hpp"
#include "records/history/crack_growth.hpp"
#include "records/sif_paths/sif_hist_params.hpp"
#include "testsupport/core/front_history_testing.hpp"
#include "testsupport/fatigue/fatigue_test_fixtures.hpp"

namespace {

using CoreTableTesting::StraightFronts;
using KCore::KELCore;
using KTools::Vec3D;

// With these values the growth rate is 1e-9 * 20^3 = 8e-6 per cycle.
constexpr double kC = 1e-9, kM = 3.0, kDK = 20.0;

// Paris law C dK^m at R = 0, one cycle of load step 1 repeated for ever; the rate stored in the
// parameters' own table.
GrowthParams Paris()
{
    GrowthParams gp;
    gp.load_schedule_data = std::make_unique<FatigueLoadSchedule>();
    gp.load_schedule_data->AddEvent(fatigue_test::Cyclic(1, 1));
    gp.load_schedule_data->SetRepeatCount(-1);
    auto rate = std::make_unique<CrackGrowthRate>();
    rate->cycleModel = std::make_unique<fatigue_test::PowerLaw>(kC, kM);
    // The raw pointer is taken before the move empties rate. The model stays at the same heap
    // address, so current_growth_model can point at the object that growth_models now holds.
    CrackGrowthRate* placed = rate.get();
    gp.growth_models.Insert(GrowthModelKey{}, std::move(rate));
    gp.current_growth_model = placed;
    return gp;
}

// Straight fronts at x = 0, 0.01, 0.03 with the same K at every point: increments of 0.01 and
// 0.02, crack areas 645.16 mm^2 (1 in^2) per step number plus one.
const double kA[] = {0.0, 0.01, 0.03};
// K does not vary along the front or between steps, so the rate is the same for both increments
// and the count depends on the growth length alone.
CrackGrowth ConstantK()
{
    StraightFronts f;
    for (double a : kA) f.centres.Append(Vec3D(a, 0.0, 0.0));
    f.k = [](int, int, int) { return Vec3D(kDK, 0.0, 0.0); };
    f.area = [](int s) { return 645.16 * (s + 1); };
    return CoreTableTesting::StraightFrontHistory(f);
}

// Needs k of at least 1, since it reads kA[k - 1]. Increment 1 gives 0.01 / 8e-6 = 1250 cycles and
// increment 2 gives 0.02 / 8e-6 = 2500.
double ExactCycles(int k) { return (kA[k] - kA[k - 1]) / (kC * std::pow(kDK, kM)); }

const Units kMm(Units::Length::MM, Units::Stress::MPA, Units::Temperature::C, Units::Time::SEC);
const Units kIn(Units::Length::INCH, Units::Stress::MPA, Units::Temperature::C, Units::Time::SEC,
                Units::Passes::DUTY_CYCLES);

// The default -2 means all columns. It cannot be -1, because a caller that expects no names passes
// size - 1 = -1 and must get an empty list.
std::vector<std::string> Names(const FileOutputTable& t, int last = -2)
{
    std::vector<std::string> names;
    for (int c = 0; c <= (last == -2 ? t.LastColumn() : last); ++c) names.push_back(t.GetColumnLabel(c).CStr());
    return names;
}

std::vector<std::string> UnitLabels(const FileOutputTable& t)
{
    std::vector<std::string> units;
    for (int c = 0; c <= t.LastColumn(); ++c) units.push_back(t.GetColumnUnits(c).CStr());
    return units;
}

TEST(FatigueDataTable, CyclesOfEachIncrementAndTheirRunningSums)
{
    KELCore core;
    const GrowthParams gp = Paris();
    auto t = core.GetFatigueDataTable(0, 0, 0, KELCore::kFatCycles | KELCore::kFatUnits, gp, SifPathParams(),
                                      ConstantK(), kMm, kMm);
    EXPECT_EQ(Names(*t), (std::vector<std::string>{"Crack_Step", "Step_Cycles", "Total_Cycles"}));
    EXPECT_EQ(UnitLabels(*t), (std::vector<std::string>{"(count)", "(count)", "(count)"}));
    ASSERT_EQ(t->LastRow(), 2);
    // Row 0 is the initial crack, before any growth, so its step number and both counts are zero.
    for (int c = 0; c < 3; ++c) EXPECT_EQ(t->GetCellValue(0, c), 0.0);
    double total = 0.0;
    for (int k = 1; k <= 2; ++k) {
        SCOPED_TRACE(k);
        // The sum is taken from the table's own step counts, not from ExactCycles, so the total
        // column has to match exactly and not just within the tolerance of one cycle.
        total += t->GetCellValue(k, 1);
        EXPECT_EQ(t->GetCellValue(k, 0), k);
        EXPECT_NEAR(t->GetCellValue(k, 1), ExactCycles(k), 1.0);
        EXPECT_EQ(t->GetCellValue(k, 2), total);
        // Counts are integers.
        EXPECT_EQ(std::string(t->GetCellText(k, 1).CStr()).find('.'), std::string::npos);
    }
    // The caller's parameters keep their missing load step map.
    EXPECT_EQ(gp.load_step_map, nullptr);
}

TEST(FatigueDataTable, BlocksSideBySideEachWithItsAbscissa)
{
    KELCore core;
    // The area flag changes the abscissa of the cycles block alone: a time block asked for with it
    // still starts with Crack_Step. The last case combines flags that are expected to yield no
    // columns.
    const struct {
        unsigned flags;
        std::vector<std::string> names;
    } cases[] = {
        {KELCore::kFatCycles | KELCore::kFatTime,
         {"Crack_Step", "Step_Cycles", "Total_Cycles", "Crack_Step", "Step_Time", "Total_Time"}},
        {KELCore::kFatCycles | KELCore::kFatArea, {"Crack_Area", "Step_Cycles", "Total_Cycles"}},
        {KELCore::kFatTime | KELCore::kFatArea, {"Crack_Step", "Step_Time", "Total_Time"}},
        {KELCore::kFatPasses, {"Crack_Step", "Step_Duty_Cycles", "Total_Duty_Cycles"}},
        {KELCore::kFatSifs, {"NCoord", "Kmax", "Kmin", "Krange"}},
        {KELCore::kFatSequence, {"Load_Step", "Kmin", "Kmax"}},
        {KELCore::kFatSteps | KELCore::kFatKmax | KELCore::kFatDk, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        auto t = core.GetFatigueDataTable(0, 0, 0, c.flags, Paris(), SifPathParams(), ConstantK(), kMm, kIn);
        EXPECT_EQ(Names(*t, static_cast<int>(c.names.size()) - 1), c.names);
        // The column after the last expected one must have no label, which catches a block that
        // was added without being asked for.
        EXPECT_EQ(t->GetColumnLabel(static_cast<int>(c.names.size())).CStr(), std::string());
    }
    // The K blocks have no rows: the growth computation gives them no values.
    auto t = core.GetFatigueDataTable(0, 0, 0, KELCore::kFatSifs, Paris(), SifPathParams(), ConstantK(), kMm, kMm);
    EXPECT_EQ(t->LastRow(), -1);
}

TEST(FatigueDataTable, CrackAreaInSquareInches)
{
    KELCore core;
    auto t = core.GetFatigueDataTable(0, 0, 0, KELCore::kFatCycles | KELCore::kFatArea, Paris(), SifPathParams(),
                                      ConstantK(), kMm, kIn);
    ASSERT_EQ(t->LastRow(), 2);
    // 1 in^2 = 645.16 mm^2; the unit table's factor 0.00155 keeps three digits (2e-6 off).
    for (int k = 0; k <= 2; ++k) {
        const double mm2 = 645.16 * (k + 1);
        EXPECT_NEAR(t->GetCellValue(k, 0), mm2 / 645.16, 3e-6 * (k + 1));
    }
    // The inch display units change the area column but leave the count at about 2500.
    EXPECT_NEAR(t->GetCellValue(2, 1), ExactCycles(2), 1.0);
}

TEST(FatigueDataTable, PathLengthsAlongThePathPoints)
{
    KELCore core;
    StraightFronts f;
    f.centres = CoreTableTesting::BentPath();
    f.k = [](int, int, int) { return Vec3D(kDK, 0.0, 0.0); };
    const CrackGrowth h = CoreTableTesting::StraightFrontHistory(f);
    SifPathParams p;
    p.start_type = SifPathParams::NONE;
    auto t = core.GetFatigueDataTable(0, 0, 0, KELCore::kFatCycles | KELCore::kFatPath, Paris(), p, h, kMm, kMm);
    EXPECT_EQ(Names(*t), (std::vector<std::string>{"Path_Len", "Step_Cycles", "Total_Cycles"}));
    ASSERT_EQ(t->LastRow(), 2);
    // The path has increments of 1 and 2, so the running lengths are 0, 1 and 1 + 2 = 3.
    const double lengths[] = {0.0, 1.0, 3.0};
    for (int k = 0; k <= 2; ++k) EXPECT_DOUBLE_EQ(t->GetCellValue(k, 0), lengths[k]);
    EXPECT_EQ(t->GetCellValue(0, 1), 0.0);
    // The first increment grows 1 mm at dK 20.
    EXPECT_NEAR(t->GetCellValue(1, 1), 1.0 / (kC * std::pow(kDK, kM)), 1.0);
    // A start length moves every row.
    p.start_type = SifPathParams::LENGTH;
    // The offset is added to the first row too, so the lengths become 0.25, 1.25 and 3.25.
    p.start_length = 0.25;
    t = core.GetFatigueDataTable(0, 0, 0, KELCore::kFatTime | KELCore::kFatPath, Paris(), p, h, kMm, kMm);
    for (int k = 0; k <= 2; ++k) EXPECT_DOUBLE_EQ(t->GetCellValue(k, 0), lengths[k] + 0.25);
}

TEST(FatigueDataTable, SurfaceRowsOnlyWhereALengthExists)
{
    // No surface length is known for any increment: the cycles block has no rows, the time
    // block its row of zeros.
    KELCore core;
    auto t = core.GetFatigueDataTable(0, 0, 0, KELCore::kFatCycles | KELCore::kFatSurface, Paris(), SifPathParams(),
                                      ConstantK(), kMm, kMm);
    // The column limit is explicit here, so the three headings are checked although the table has
    // no rows.
    EXPECT_EQ(Names(*t, 2), (std::vector<std::string>{"Surface_Len", "Step_Cycles", "Total_Cycles"}));
    EXPECT_EQ(t->LastRow(), -1);
    t = core.GetFatigueDataTable(0, 0, 0, KELCore::kFatTime | KELCore::kFatSurface, Paris(), SifPathParams(),
                                 ConstantK(), kMm, kMm);
    // A last row of 0 means one row, unlike the -1 of the cycles block above.
    EXPECT_EQ(t->LastRow(), 0);
}

}  // namespace
