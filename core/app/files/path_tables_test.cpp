/*
 * Exercises KELCore::GetSifPathTable on small synthetic crack-growth histories and compares cells,
 * labels and errors with expected values. Bent() describes straight fronts whose K, J and T are
 * formulas of crack step and load step, and Core turns that description into the growth history of
 * a fresh KELCore. In the resulting tables row s stands for crack step s and column 0 holds the
 * length along the path. The value tests reuse the input formulas for their expectations, so
 * editing a formula moves both sides together.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/app/file_output_table.hpp"
#include "core/app/kel_core.hpp"
#include "records/base/file_read_error.hpp"
#include "records/base/units.hpp"
#include "records/history/crack_growth.hpp"
#include "records/sif_paths/sif_hist_params.hpp"
#include "testsupport/core/core_state.hpp"
#include "testsupport/core/front_history_testing.hpp"

namespace {

using CoreTableTesting::BentPath;
using CoreTableTesting::StraightFronts;
using KCore::KELCore;
using KTools::Vec3D;

// Distinct values per crack step s and load step l, so that a value from the wrong step shows.
double KIOf(int s, int l) { return 10.0 * (s + 1) + l; }
double JOf(int s, int l) { return 0.01 * (s + 1) * l; }
double TOf(int s, int l) { return 100.0 + s + 0.5 * l; }

// One front centre per crack step and two load steps. KIII depends on the load step alone; for s =
// 1, l = 2 the K vector is (22, -2.2, 1).
StraightFronts Bent(int steps = 3)
{
    StraightFronts f;
    for (int s = 0; s < steps; ++s) f.centres.Append(BentPath()[s]);
    f.loadSteps = 2;
    f.k = [](int s, int, int l) { return Vec3D(KIOf(s, l), -KIOf(s, l) / 10.0, 0.5 * l); };
    f.j = JOf;
    f.t = TOf;
    return f;
}

// The constructor installs the growth history straight away, because the path table is built from
// it.
struct Core {
    KELCore core;
    explicit Core(const StraightFronts& f)
    {
        KelTest::GrowthOf(core).crackGrowth = std::make_unique<CrackGrowth>(CoreTableTesting::StraightFrontHistory(f));
    }
};

// LastColumn is an index and not a count, hence the inclusive bound. A column without a label
// still yields an entry, an empty string.
std::vector<std::string> Names(const FileOutputTable& t)
{
    std::vector<std::string> names;
    for (int c = 0; c <= t.LastColumn(); ++c) names.push_back(t.GetColumnLabel(c).CStr());
    return names;
}

// The two unit sets differ in length alone, so a difference between them comes from a length or
// from the root of length inside K.
const Units kMm(Units::Length::MM, Units::Stress::MPA, Units::Temperature::C, Units::Time::SEC);
const Units kM(Units::Length::M, Units::Stress::MPA, Units::Temperature::C, Units::Time::SEC);

TEST(SifPathTable, LengthsAndValuesAlongThePath)
{
    Core c(Bent());
    // Load step 1, load step 2, the sum by flag and the sum by a load step one above the map's.
    const struct {
        // The first two members go into the call; the list names the load steps whose values the
        // cells must add up.
        int loadStep;
        int flags;
        std::vector<int> loadSteps;
    } cases[] = {{1, 0, {1}}, {2, 0, {2}}, {1, KELCore::kSifSumSteps, {1, 2}}, {3, 0, {1, 2}}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.loadStep * 100 + k.flags);
        auto t = c.core.GetSifPathTable(k.loadStep, -2, SifPathParams(),
                                        k.flags | KELCore::kSifKI | KELCore::kSifKIII | KELCore::kSifJ |
                                            KELCore::kSifT,
                                        kMm, kMm);
        ASSERT_EQ(t->LastRow(), 2);
        EXPECT_EQ(Names(*t), (std::vector<std::string>{"Length", "KI", "KIII", "J", "T"}));
        // Running distance between the front centres: 0, then 1, then 1 + 2 = 3.
        const double lengths[] = {0.0, 1.0, 3.0};
        for (int s = 0; s < 3; ++s) {
            double kI = 0.0, kIII = 0.0, j = 0.0, tStress = 0.0;
            // For s = 1 with both load steps KI is 21 + 22 = 43 and T is 101.5 + 102 = 203.5.
            for (int l : k.loadSteps) kI += KIOf(s, l), kIII += 0.5 * l, j += JOf(s, l), tStress += TOf(s, l);
            EXPECT_NEAR(t->GetCellValue(s, 0), lengths[s], 1e-12);
            EXPECT_NEAR(t->GetCellValue(s, 1), kI, 1e-9);
            EXPECT_NEAR(t->GetCellValue(s, 2), kIII, 1e-9);
            EXPECT_NEAR(t->GetCellValue(s, 3), j, 1e-12);
            EXPECT_NEAR(t->GetCellValue(s, 4), tStress, 1e-9);
        }
    }
}

TEST(SifPathTable, StartDataAndUnitConversion)
{
    Core c(Bent());
    SifPathParams p;
    p.start_type = SifPathParams::POINT;
    // The distance from this point to the first front, 3 mm, comes before the path's own 0, 1, 3
    // and gives 3, 4, 6.
    p.start_point = Vec3D(-3.0, 0.0, 0.0);
    // Metres from millimetres: lengths / 1000, K in MPa sqrt(m) = K in MPa sqrt(mm) / sqrt(1000)
    // (the unit table's factor carries seven digits).
    auto t = c.core.GetSifPathTable(1, -2, p, KELCore::kSifKI | KELCore::kSifCrd, kMm, kM);
    ASSERT_EQ(t->LastRow(), 2);
    const double lengths[] = {3.0, 4.0, 6.0};
    for (int s = 0; s < 3; ++s) {
        EXPECT_NEAR(t->GetCellValue(s, 0), lengths[s] / 1000.0, 1e-15);
        EXPECT_NEAR(t->GetCellValue(s, 1), KIOf(s, 1) / std::sqrt(1000.0), 1e-6 * KIOf(s, 1));
        EXPECT_NEAR(t->GetCellValue(s, 2), BentPath()[s].x / 1000.0, 1e-15);
        EXPECT_NEAR(t->GetCellValue(s, 3), BentPath()[s].y / 1000.0, 1e-15);
    }
    p.start_type = SifPathParams::LENGTH;
    // A start length is taken as the first entry's length, so the last entry becomes 0.5 + 3 =
    // 3.5.
    p.start_length = 0.5;
    t = c.core.GetSifPathTable(1, -2, p, KELCore::kSifKI, kMm, kMm);
    EXPECT_DOUBLE_EQ(t->GetCellValue(0, 0), 0.5);
    EXPECT_DOUBLE_EQ(t->GetCellValue(2, 0), 3.5);
}

TEST(SifPathTable, TemperaturesAreNotAddedUp)
{
    // Crack step 1 has a different temperature in load step 2.
    StraightFronts f = Bent();
    // Crack steps 0 and 2 keep 20 and 22 in both load steps. Step 1 has 21 and then 80, so the
    // summed table has no single temperature for it and shows stars.
    f.temperature = [](int s, int l) { return s == 1 && l == 2 ? 80.0 : 20.0 + s; };
    Core c(f);
    auto t = c.core.GetSifPathTable(1, -2, SifPathParams(), KELCore::kSifTemp | KELCore::kSifSumSteps, kMm, kMm);
    ASSERT_EQ(Names(*t), (std::vector<std::string>{"Length", "Temp"}));
    EXPECT_DOUBLE_EQ(t->GetCellValue(0, 1), 20.0);
    EXPECT_EQ(std::string(t->GetCellText(1, 1).CStr()), "*****");
    EXPECT_DOUBLE_EQ(t->GetCellValue(2, 1), 22.0);
    t = c.core.GetSifPathTable(2, -2, SifPathParams(), KELCore::kSifTemp, kMm, kMm);
    EXPECT_DOUBLE_EQ(t->GetCellValue(1, 1), 80.0);
}

TEST(SifPathTable, ColumnOrderAndLabels)
{
    StraightFronts f = Bent();
    f.temperature = [](int, int) { return 20.0; };
    Core c(f);
    const int all = KELCore::kSifKI | KELCore::kSifKII | KELCore::kSifJ | KELCore::kSifT | KELCore::kSifTemp |
                    KELCore::kSifNcrd | KELCore::kSifAxes | KELCore::kSifUnits | KELCore::kSifReverse;
    // Units that name nothing: generic K label, the J label left empty.
    auto t = c.core.GetSifPathTable(1, -2, SifPathParams(), all, Units(), Units());
    // The cell and unit checks below use positions in this list: 6 is NPos and 7 is e1-x.
    const std::vector<std::string> names{"Length", "KI", "KII", "J", "T", "Temp", "NPos", "e1-x", "e1-y",
                                         "e1-z", "e2-x", "e2-y", "e2-z", "e3-x", "e3-y", "e3-z"};
    EXPECT_EQ(Names(*t), names);
    EXPECT_EQ(std::string(t->GetColumnUnits(0).CStr()), "(L)");
    EXPECT_EQ(std::string(t->GetColumnUnits(1).CStr()), "(F/L^2*sqrt(L))");
    EXPECT_EQ(std::string(t->GetColumnUnits(3).CStr()), "");
    EXPECT_EQ(std::string(t->GetColumnUnits(6).CStr()), "(normalized)");
    // REVERSE is not read: rows stay in path order.
    EXPECT_DOUBLE_EQ(t->GetCellValue(2, 0), 3.0);
    EXPECT_DOUBLE_EQ(t->GetCellValue(1, 6), 0.5);
    EXPECT_DOUBLE_EQ(t->GetCellValue(1, 7), 1.0);
    // NO_LABELS: no names.
    t = c.core.GetSifPathTable(1, -2, SifPathParams(), KELCore::kSifKI | KELCore::kSifNoLabels, kMm, kMm);
    EXPECT_EQ(Names(*t), (std::vector<std::string>{"", ""}));
}

TEST(SifPathTable, APathOfFewerThanTwoEntriesRaises192)
{
    for (int steps : {1, 0}) {
        SCOPED_TRACE(steps);
        Core c(Bent(steps));
        try {
            c.core.GetSifPathTable(1, -2, SifPathParams(), KELCore::kSifKI, kMm, kMm);
            // Reached only when the call returns normally; without it a missing exception would
            // let the test pass.
            ADD_FAILURE() << "no exception";
        } catch (const KCore::ExceptionBase& e) {
            EXPECT_EQ(e.Code(), 192);
        }
    }
    // A core without a growth history must throw as well; here the exception type is checked but
    // not its code.
    KELCore none;
    EXPECT_THROW(none.GetSifPathTable(1, -2, SifPathParams(), KELCore::kSifKI, kMm, kMm), KCore::ExceptionBase);
}

}  // namespace
