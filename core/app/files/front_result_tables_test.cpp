/*
 * The tests build a small crack history in memory, ask KELCore for its front tables and compare
 * headings, unit labels and cells with formulas. KI, KII, RingJ and their neighbours give the
 * value for point i at results step s, and MakePoint stores those same values, so an expected cell
 * is written as the formula with its indices. CoreWith puts the points and a load-step map into a
 * core, and single tests then alter masks or lists before asking for a table. Lines and Names
 * reduce a table to strings. Most tests leave both unit sets at their defaults, so stored values
 * appear unconverted and unit labels are generic.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/app/file_output_table.hpp"
#include "core/app/kel_core.hpp"
#include "records/base/load_step_map.hpp"
#include "records/base/units.hpp"
#include "records/history/crack_growth.hpp"
#include "testsupport/core/core_state.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/near.hpp"

namespace {

using KCore::KELCore;
using KTools::String;
using KTools::Vec3D;
using Table = std::unique_ptr<FileOutputTable>;

// The stored results of point i at results step s: every value distinct, so a value read from
// the wrong point, step, component or ring shows.
double KI(int i, int s) { return 10.0 * (i + 1) + s; }
// Negative throughout, so a lost sign or a magnitude taken by mistake would show.
double KII(int i, int s) { return -(i + 1) - 0.5 * s; }
double KIII(int i, int s) { return 0.25 * (i + 1) * (s + 1); }
double TStress(int i, int s) { return 100.0 + 10.0 * i + s; }
double J(int i, int s) { return 0.001 * (i + 1) * (s + 1); }
double Temp(int i, int s) { return 20.0 + i + 5.0 * s; }
Vec3D Cod(int i, int s) { return Vec3D(1e-5 * (i + 1) * (s + 1), 2e-6 * (i + 1), -3e-6 * s); }
// Ring k changes the value by 0.0001 and the results step by 0.01, so a mix-up of the two indices
// gives a different number.
double RingJ(int i, int s, int k) { return 0.002 * (i + 1) + 0.0001 * k + 0.01 * s; }
constexpr int kRings = 4;

// Load step 1 with substeps 1..3, load step 2 with substep 1: results steps (1,1) 0, (1,2) 1,
// (1,3) 2, (2,1) 3.
LoadStepMap TwoLoadSteps()
{
    // The second call raises load step 1 straight to substep 3, and substep 2 gets its own results
    // step in between. The map thus has four results steps from three calls.
    LoadStepMap map;
    map.AddSubStep(1, 1);
    map.AddSubStep(1, 3);
    map.AddSubStep(2, 1);
    return map;
}

// With a single results step, a sum over load steps and a plain read must agree.
LoadStepMap OneLoadStep()
{
    LoadStepMap map;
    map.AddSubStep(1, 1);
    return map;
}

// Fills all lists whatever the mask says. A test can therefore switch a quantity off by its bit
// alone and see that the bit, not the list, decides.
FrontPoint MakePoint(int i, int points, int results, int mask)
{
    FrontPoint p;
    p.mask = mask;
    // Runs evenly from 0 to 1: five points give 0, 0.25, 0.5, 0.75 and 1. A single point gets 0,
    // which avoids dividing by zero.
    p.NPos = points > 1 ? static_cast<double>(i) / (points - 1) : 0.0;
    // X equals the point number, which lets the reversal test read off which point a row came
    // from.
    p.Coord = Vec3D(i, 2.0 * i, 0.5);
    // Three mutually perpendicular unit vectors (0.6^2 + 0.8^2 = 1), so a unit conversion applied
    // to them by mistake would change their length.
    p.Axes[0] = Vec3D(0.0, 0.6, 0.8);
    p.Axes[1] = Vec3D(1.0, 0.0, 0.0);
    p.Axes[2] = Vec3D(0.0, 0.8, -0.6);
    for (int s = 0; s < results; ++s) {
        p.Ks.Append(Vec3D(KI(i, s), KII(i, s), KIII(i, s)));
        p.Ts.Append(TStress(i, s));
        p.Js.Append(J(i, s));
        p.Temp.Append(Temp(i, s));
        p.CODs.Append(Cod(i, s));
        // The ring list of step s must exist before the inner loop appends to EPJs[s].
        p.EPJs.AppendDefault();
        for (int k = 0; k < kRings; ++k) p.EPJs[s].Append(RingJ(i, s, k));
    }
    return p;
}

constexpr int kAllResults = FrontPoint::kNPos | FrontPoint::kKs | FrontPoint::kJs | FrontPoint::kTs |
                            FrontPoint::kTemp | FrontPoint::kCoord | FrontPoint::kAxes | FrontPoint::kCODs |
                            FrontPoint::kEPJs;

// A core whose history has crack step 0 with one front of `points` points, each holding the
// results of `mask` for every results step of the map.
std::unique_ptr<KELCore> CoreWith(const LoadStepMap& map, int points = 5, int mask = kAllResults)
{
    // The tests depend on the order here: the history is created, then the front, then its points,
    // and the map is set last for crack step 0.
    auto core = std::make_unique<KELCore>();
    KelTest::GrowthOf(*core).crackGrowth = std::make_unique<CrackGrowth>();
    CrackGrowth& history = *KelTest::GrowthOf(*core).crackGrowth;
    // Creates crack step 0 and front 0, which the next statement indexes directly.
    history.EnsureFront(0, 0);
    for (int i = 0; i < points; ++i)
        history.steps[0].fronts[0].points.Append(MakePoint(i, points, map.NumSteps(), mask));
    history.SetLoadStepMap(0, map);
    return core;
}

// Comma-separated by default, which lets a test compare a complete line as one string.
std::vector<std::string> Lines(FileOutputTable& table, int type = FileOutputTable::kCommas)
{
    std::vector<std::string> out;
    for (const String& line : table.Format(type)) out.emplace_back(line.CStr());
    return out;
}

// A table without columns has a last column of -1 and gives an empty list.
std::vector<std::string> Names(const FileOutputTable& table)
{
    std::vector<std::string> out;
    for (int c = 0; c <= table.LastColumn(); ++c) out.emplace_back(table.GetColumnLabel(c).CStr());
    return out;
}

TEST(FrontResultTables, SifColumnWithUnsetUnitsTakesTheGenericLabel)
{
    auto core = CoreWith(TwoLoadSteps());
    Table table = core->GetSifTable(0, 0, 1, -2, KELCore::kSifKI | KELCore::kSifUnits, Units(), Units());
    const std::vector<std::string> lines = Lines(*table);
    // One line of names, one of units and five points make seven.
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], "NCoord,KI");
    EXPECT_EQ(lines[1], "(normalized),(F/L^2*sqrt(L))");
    // Substep -2 is load step 1's last, substep 3: results step 2.
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(table->GetCellValue(i, 0), i / 4.0);
        EXPECT_EQ(table->GetCellValue(i, 1), KI(i, 2));
    }
}

TEST(FrontResultTables, HeaderLinesFollowNoLabelsAndUnits)
{
    // Names and units are separate lines, and each one disappears when it is switched off, so the
    // head has zero, one or two lines.
    const struct {
        int flags;
        std::vector<std::string> head;  // the lines before the first row
    } cases[] = {
        {KELCore::kSifKI, {"NCoord,KI"}},
        {KELCore::kSifKI | KELCore::kSifUnits, {"NCoord,KI", "(normalized),(F/L^2*sqrt(L))"}},
        {KELCore::kSifKI | KELCore::kSifUnits | KELCore::kSifNoLabels, {"(normalized),(F/L^2*sqrt(L))"}},
        {KELCore::kSifKI | KELCore::kSifNoLabels, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        auto core = CoreWith(TwoLoadSteps());
        Table table = core->GetSifTable(0, 0, 1, 3, c.flags, Units(), Units());
        const std::vector<std::string> lines = Lines(*table);
        ASSERT_EQ(lines.size(), c.head.size() + 5);
        // Compares the whole head at once; for the last case both sides are empty and the first
        // line is already a data row.
        EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + c.head.size()), c.head);
        EXPECT_EQ(lines[c.head.size()], "0.000000,12.0000");  // point 0: NCoord 0, KI at results step 2
    }
}

// The requested substep -2 has no influence here: all three substeps of load step 1 appear.
TEST(FrontResultTables, AllSubstepsPutTheComponentsOfOneSubstepSideBySide)
{
    auto core = CoreWith(TwoLoadSteps());
    Table table = core->GetSifTable(0, 0, 1, -2, KELCore::kSifKI | KELCore::kSifKIII | KELCore::kSifAllSubs, Units(),
                                    Units());
    EXPECT_EQ(Names(*table),
              (std::vector<std::string>{"NCoord", "KI_1", "KIII_1", "KI_2", "KIII_2", "KI_3", "KIII_3"}));
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        for (int s = 0; s < 3; ++s) {
            // Each substep takes two columns after the position, so index s puts KI in column 1 +
            // 2s and KIII in 2 + 2s. For s = 2 these are columns 5 and 6.
            EXPECT_EQ(table->GetCellValue(i, 1 + 2 * s), KI(i, s));
            EXPECT_EQ(table->GetCellValue(i, 2 + 2 * s), KIII(i, s));
        }
    }
}

TEST(FrontResultTables, SingleModeReadsTheRequestedSubstep)
{
    // The third number is the expected results step. Substeps -1 and -2 both reach the last
    // substep, and load step 0 is raised to 1, so {0, 1} reads results step 0.
    const struct {
        int loadStep, substep, results;
    } cases[] = {{1, 1, 0}, {1, 2, 1}, {1, 3, 2}, {1, -2, 2}, {1, -1, 2}, {2, 1, 3}, {2, -2, 3}, {0, 1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.loadStep << ' ' << c.substep);
        auto core = CoreWith(TwoLoadSteps());
        Table table = core->GetSifTable(0, 0, c.loadStep, c.substep,
                                        KELCore::kSifKI | KELCore::kSifKII | KELCore::kSifT | KELCore::kSifJ |
                                            KELCore::kSifTemp,
                                        Units(), Units());
        // Five quantities are requested together to check their fixed order as well as the step
        // each one is read from.
        EXPECT_EQ(Names(*table), (std::vector<std::string>{"NCoord", "KI", "KII", "T", "J", "TEMP"}));
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(table->GetCellValue(i, 1), KI(i, c.results));
            EXPECT_EQ(table->GetCellValue(i, 2), KII(i, c.results));
            EXPECT_EQ(table->GetCellValue(i, 3), TStress(i, c.results));
            EXPECT_EQ(table->GetCellValue(i, 4), J(i, c.results));
            EXPECT_EQ(table->GetCellValue(i, 5), Temp(i, c.results));
        }
    }
}

TEST(FrontResultTables, SumModeAddsEachLoadStepsLastSubstepOnce)
{
    // SUM_STEPS, or a load step above the map's two: load step 1 at substep 3 (results step 2)
    // plus load step 2 (results step 3). Temperatures do not add up and are left out.
    for (const auto& [loadStep, flags] : {std::pair{1, int(KELCore::kSifSumSteps)}, std::pair{3, 0}}) {
        SCOPED_TRACE(loadStep);
        auto core = CoreWith(TwoLoadSteps());
        // The all-substeps flag is set on purpose and has no effect, since summing takes
        // precedence. Substep 1 is ignored too.
        Table table = core->GetSifTable(0, 0, loadStep, 1,
                                        flags | KELCore::kSifKI | KELCore::kSifKIII | KELCore::kSifT |
                                            KELCore::kSifJ | KELCore::kSifTemp | KELCore::kSifAllSubs,
                                        Units(), Units());
        EXPECT_EQ(Names(*table), (std::vector<std::string>{"NCoord", "KI", "KIII", "T", "J"}));
        for (int i = 0; i < 5; ++i) {
            // For point 0 this is 12 + 13 = 25. The intermediate substeps, results steps 0 and 1,
            // must not be included.
            EXPECT_DOUBLE_EQ(table->GetCellValue(i, 1), KI(i, 2) + KI(i, 3));
            EXPECT_DOUBLE_EQ(table->GetCellValue(i, 2), KIII(i, 2) + KIII(i, 3));
            EXPECT_DOUBLE_EQ(table->GetCellValue(i, 3), TStress(i, 2) + TStress(i, 3));
            EXPECT_DOUBLE_EQ(table->GetCellValue(i, 4), J(i, 2) + J(i, 3));
        }
    }
}

TEST(FrontResultTables, OneLoadStepSumsToItself)
{
    const int flags = KELCore::kSifKI | KELCore::kSifKII | KELCore::kSifKIII | KELCore::kSifT | KELCore::kSifJ;
    auto core = CoreWith(OneLoadStep());
    Table plain = core->GetSifTable(0, 0, 1, -2, flags, Units(), Units());
    Table summed = core->GetSifTable(0, 0, 1, -2, flags | KELCore::kSifSumSteps, Units(), Units());
    Table cod = core->GetCODTable(0, 0, 1, -2, KELCore::kSifCod, Units(), Units());
    Table codSummed = core->GetCODTable(0, 0, 1, -2, KELCore::kSifCod | KELCore::kSifSumSteps, Units(), Units());
    // Compares the formatted lines, so headings and number formatting have to agree as well as the
    // values.
    EXPECT_EQ(Lines(*summed), Lines(*plain));
    EXPECT_EQ(Lines(*codSummed), Lines(*cod));
    // Guards against two tables that agree because both are empty: the last point must hold KI(4,
    // 0) = 50.
    EXPECT_EQ(plain->GetCellValue(4, 1), KI(4, 0));
}

TEST(FrontResultTables, ColumnsNeedTheirFlagAndTheFirstPointsResults)
{
    // The first point holds no J, the others do: the SIF table has no J column, the ERR table
    // (which tests nothing) shows 0 for the first point.
    auto core = CoreWith(TwoLoadSteps());
    FrontPoint& first = KelTest::GrowthOf(*core).crackGrowth->steps[0].fronts[0].points[0];
    // Clears the bit and leaves the J list in place, so the zero expected below comes from the
    // mask test.
    first.mask &= ~FrontPoint::kJs;
    Table sif = core->GetSifTable(0, 0, 1, 1, KELCore::kSifKI | KELCore::kSifJ, Units(), Units());
    EXPECT_EQ(Names(*sif), (std::vector<std::string>{"NCoord", "KI"}));
    Table err = core->GetElectrostaticERRTable(0, 0, 1, 1, KELCore::kSifUnits, Units(), Units());
    EXPECT_EQ(Names(*err), (std::vector<std::string>{"NCoord", "ERR"}));
    EXPECT_EQ(err->GetColumnUnits(0), "(normalized)");
    // The ERR column has no unit label even with kSifUnits, while the position column beside it
    // has one.
    EXPECT_EQ(err->GetColumnUnits(1), "");
    EXPECT_EQ(err->GetCellValue(0, 1), 0.0);
    for (int i = 1; i < 5; ++i) EXPECT_EQ(err->GetCellValue(i, 1), J(i, 0));

    // No flags: position only; KI flagged on a history without SIFs: position only.
    EXPECT_EQ(Names(*core->GetSifTable(0, 0, 1, 1, 0, Units(), Units())), std::vector<std::string>{"NCoord"});
    // Here the K bit is missing from all points; T keeps its bit and moves up to column 1.
    auto noSifs = CoreWith(TwoLoadSteps(), 5, kAllResults & ~FrontPoint::kKs);
    EXPECT_EQ(Names(*noSifs->GetSifTable(0, 0, 1, 1, KELCore::kSifKI | KELCore::kSifT, Units(), Units())),
              (std::vector<std::string>{"NCoord", "T"}));
}

TEST(FrontResultTables, AbsentResultsAreZero)
{
    // Point 2 keeps its bits but lost its lists, point 3 holds the "no value" marker.
    auto core = CoreWith(TwoLoadSteps());
    // The reference goes straight into the core's history, so the change is seen by the next table
    // request.
    FrontPoint& cut = KelTest::GrowthOf(*core).crackGrowth->steps[0].fronts[0].points[2];
    cut.Ks.Clear();
    cut.Js.Clear();
    cut.CODs.Clear();
    FrontPoint& marked = KelTest::GrowthOf(*core).crackGrowth->steps[0].fronts[0].points[3];
    // Two components carry the marker and the third a real value, which shows that the marker is
    // judged per component and not for the whole vector.
    marked.Ks[0] = Vec3D(kNoValue, kNoValue, 7.0);
    marked.Js[0] = kNoValue;
    Table sif = core->GetSifTable(0, 0, 1, 1, KELCore::kSifKI | KELCore::kSifKIII | KELCore::kSifJ, Units(), Units());
    EXPECT_EQ(sif->GetCellValue(2, 1), 0.0);
    EXPECT_EQ(sif->GetCellValue(2, 3), 0.0);
    EXPECT_EQ(sif->GetCellValue(3, 1), 0.0);
    EXPECT_EQ(sif->GetCellValue(3, 2), 7.0);
    EXPECT_EQ(sif->GetCellValue(3, 3), 0.0);
    // The neighbouring point keeps its value, so the gaps do not shift the rows.
    EXPECT_EQ(sif->GetCellValue(4, 1), KI(4, 0));
    Table cod = core->GetCODTable(0, 0, 1, 1, KELCore::kSifCod, Units(), Units());
    EXPECT_EQ(cod->GetCellValue(2, 1), 0.0);
}

TEST(FrontResultTables, CodTableTakesItsComponentsByFlag)
{
    // All points lose the opening bit and point 1 alone gets it back. The first point has none,
    // which would drop the columns if this table tested presence as the SIF table does.
    auto core = CoreWith(TwoLoadSteps(), 5, kAllResults & ~FrontPoint::kCODs);
    KelTest::GrowthOf(*core).crackGrowth->steps[0].fronts[0].points[1].mask |= FrontPoint::kCODs;
    Table table = core->GetCODTable(0, 0, 2, -2, KELCore::kSifCod | KELCore::kSifCtd | KELCore::kSifUnits, Units(),
                                    Units());
    EXPECT_EQ(Names(*table), (std::vector<std::string>{"NCoord", "COD", "CTD"}));
    EXPECT_EQ(table->GetColumnUnits(1), "(L)");
    // No presence test of the first point: the columns are there, point 1 alone holds values.
    EXPECT_EQ(table->GetCellValue(1, 1), Cod(1, 3).x);
    // CTD is column 2 because CSD was not requested, yet it must still read the z component, -9e-6
    // at results step 3.
    EXPECT_EQ(table->GetCellValue(1, 2), Cod(1, 3).z);
    EXPECT_EQ(table->GetCellValue(0, 1), 0.0);
}

TEST(FrontResultTables, ReverseRunsFromTheOtherEnd)
{
    auto core = CoreWith(TwoLoadSteps());
    Table table = core->GetSifTable(0, 0, 1, 1, KELCore::kSifKI | KELCore::kSifCrd | KELCore::kSifReverse, Units(),
                                    Units());
    for (int row = 0; row < 5; ++row) {
        SCOPED_TRACE(row);
        const int point = 4 - row;
        // Row 0 comes from point 4, whose position 1 turns into 0, so the column rises from 0 to 1
        // again. The other columns are moved with their rows and keep their values.
        EXPECT_EQ(table->GetCellValue(row, 0), 1.0 - point / 4.0);
        EXPECT_EQ(table->GetCellValue(row, 1), KI(point, 0));
        EXPECT_EQ(table->GetCellValue(row, 2), point);  // X
    }
    EXPECT_EQ(table->GetCellValue(0, 0), 0.0);
    EXPECT_EQ(table->GetCellValue(4, 0), 1.0);
}

TEST(FrontResultTables, CoordinatesAndAxesFollowTheValueColumns)
{
    auto core = CoreWith(TwoLoadSteps());
    const Units metres(Units::Length::M, Units::Stress::MPA, Units::Temperature::C, Units::Time::SEC);
    const Units millimetres(Units::Length::MM, Units::Stress::MPA, Units::Temperature::C, Units::Time::SEC);
    // Coordinates are stored in metres and shown in millimetres, so a missing conversion would be
    // off by a factor of 1000.
    Table table = core->GetSifTable(0, 0, 1, 1,
                                    KELCore::kSifKI | KELCore::kSifCrd | KELCore::kSifAxes | KELCore::kSifUnits,
                                    metres, millimetres);
    EXPECT_EQ(Names(*table), (std::vector<std::string>{"NCoord", "KI", "X", "Y", "Z", "e1-x", "e1-y", "e1-z", "e2-x",
                                                        "e2-y", "e2-z", "e3-x", "e3-y", "e3-z"}));
    // Columns 2 to 4 are the coordinates and 5 to 13 the nine axis components.
    for (int c = 2; c < 5; ++c) EXPECT_EQ(table->GetColumnUnits(c), "(mm)");
    for (int c = 5; c < 14; ++c) EXPECT_EQ(table->GetColumnUnits(c), "(unit vector)");
    // 1 m = 1000 mm for the coordinates; the axes are the points' unit vectors as they are.
    const double expected[] = {3000.0, 6000.0, 500.0, 0.0, 0.6, 0.8, 1.0, 0.0, 0.0, 0.0, 0.8, -0.6};
    for (int c = 0; c < 12; ++c)
        EXPECT_TRUE(KelTest::Near(table->GetCellValue(3, 2 + c), expected[c], 1e-12, 1e-12)) << c;
    // Without units the length label is the generic one.
    Table plain = core->GetSifTable(0, 0, 1, 1, KELCore::kSifCrd | KELCore::kSifUnits | KELCore::kSifNoLabels, Units(),
                                    Units());
    // With names switched off the unit line is the first line. No value column was asked for, so
    // the coordinates start at column 1.
    EXPECT_EQ(Lines(*plain)[0], "(normalized),(L),(L),(L)");
    EXPECT_EQ(plain->GetColumnLabel(1), "");
}

// K in MPa sqrt(m) shown in ksi sqrt(in): the unit table's 0.9100498, and the physics
// 1 ksi sqrt(in) = 6.894757 MPa x sqrt(0.0254 m).
TEST(FrontResultTables, ConvertsMetricResultsToInchUnits)
{
    auto core = CoreWith(TwoLoadSteps());
    const Units si(Units::Length::M, Units::Stress::MPA, Units::Temperature::C, Units::Time::SEC);
    const Units us(Units::Length::INCH, Units::Stress::KSI, Units::Temperature::F, Units::Time::SEC);
    Table table = core->GetSifTable(0, 0, 1, 2,
                                    KELCore::kSifKI | KELCore::kSifKII | KELCore::kSifKIII | KELCore::kSifT |
                                        KELCore::kSifTemp | KELCore::kSifCrd | KELCore::kSifUnits,
                                    si, us);
    const std::vector<std::string> lines = Lines(*table);
    EXPECT_EQ(lines[1], "(normalized),(ksi*sqrt(in)),(ksi*sqrt(in)),(ksi*sqrt(in)),(ksi),(F),(in),(in),(in)");
    // Comes to about 1.0988 MPa sqrt(m) for 1 ksi sqrt(in), the inverse of 0.91005. Point 0 has KI
    // = 11 at this step and is shown as about 10.01.
    const double ksiSqrtIn = 6.894757 * std::sqrt(0.0254);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const double k[] = {KI(i, 1), KII(i, 1), KIII(i, 1)};
        for (int c = 0; c < 3; ++c) {
            // Checked twice with different tolerances: tightly against the table's rounded factor,
            // and loosely against the physical value, from which that factor differs slightly.
            EXPECT_TRUE(KelTest::Near(table->GetCellValue(i, 1 + c), k[c] * 0.9100498, 1e-12));
            EXPECT_TRUE(KelTest::Near(table->GetCellValue(i, 1 + c), k[c] / ksiSqrtIn, 3e-6));
        }
        EXPECT_TRUE(KelTest::Near(table->GetCellValue(i, 4), TStress(i, 1) / 6.894757, 3e-6));
        // Temperature needs the offset as well as the factor: point 0 has 25 C at this step and
        // must read 77 F.
        EXPECT_TRUE(KelTest::Near(table->GetCellValue(i, 5), Temp(i, 1) * 9.0 / 5.0 + 32.0, 1e-12));
        EXPECT_TRUE(KelTest::Near(table->GetCellValue(i, 6), i / 0.0254, 3e-6));
    }
}

TEST(FrontResultTables, ConvertsJAndOpeningsToMillimetres)
{
    auto core = CoreWith(TwoLoadSteps());
    const Units metres(Units::Length::M, Units::Stress::MPA, Units::Temperature::C, Units::Time::SEC);
    const Units millimetres(Units::Length::MM, Units::Stress::MPA, Units::Temperature::C, Units::Time::SEC);
    // K scales with the square root of the length factor and J with the factor itself, so the two
    // columns need different conversions.
    Table sif = core->GetSifTable(0, 0, 1, 1, KELCore::kSifKI | KELCore::kSifJ | KELCore::kSifUnits, metres,
                                  millimetres);
    EXPECT_EQ(sif->GetColumnUnits(1), "(MPa*sqrt(mm))");
    EXPECT_EQ(sif->GetColumnUnits(2), "(MJ/mm^2)");
    Table cod = core->GetCODTable(0, 0, 1, 1, KELCore::kSifCod | KELCore::kSifCsd | KELCore::kSifCtd, metres,
                                  millimetres);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        // MPa sqrt(m) = sqrt(1000) MPa sqrt(mm); MPa m = 1000 MPa mm.
        EXPECT_TRUE(KelTest::Near(sif->GetCellValue(i, 1), KI(i, 0) * std::sqrt(1000.0), 1e-7));
        EXPECT_TRUE(KelTest::Near(sif->GetCellValue(i, 2), J(i, 0) * 1000.0, 1e-12));
        EXPECT_TRUE(KelTest::Near(cod->GetCellValue(i, 1), Cod(i, 0).x * 1000.0, 1e-12));
        EXPECT_TRUE(KelTest::Near(cod->GetCellValue(i, 2), Cod(i, 0).y * 1000.0, 1e-12));
        // The z opening is zero at results step 0, where a relative tolerance leaves no room,
        // hence the extra absolute one.
        EXPECT_TRUE(KelTest::Near(cod->GetCellValue(i, 3), Cod(i, 0).z * 1000.0, 1e-12, 1e-18));
    }
}

TEST(FrontResultTables, JTableFrontLayoutHasAColumnPerRing)
{
    // Covers the ways to ask for all rings: the ring count itself, -1, and the all-rings flag,
    // which overrides a single chosen ring.
    const struct {
        int ring, flags;
        std::vector<std::string> names;
    } cases[] = {
        {4, KELCore::kSifJ, {"NCoord", "Ring_2", "Ring_3", "Ring_4", "Ring_5"}},  // ring = R
        {-1, KELCore::kSifJ, {"NCoord", "Ring_2", "Ring_3", "Ring_4", "Ring_5"}},
        {1, KELCore::kSifJ, {"NCoord", "Ring_3"}},
        {1, KELCore::kSifJ | KELCore::kSifAllRings, {"NCoord", "Ring_2", "Ring_3", "Ring_4", "Ring_5"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.ring << ' ' << c.flags);
        auto core = CoreWith(TwoLoadSteps());
        Table table = core->GetJIntTable(0, 0, 1, 2, false, c.ring, -1, c.flags, Units(), Units());
        EXPECT_EQ(Names(*table), c.names);
        for (int col = 1; col < static_cast<int>(c.names.size()); ++col) {
            // Recovers the stored ring index from the heading: "Ring_3" gives 3 - 2 = 1.
            const int k = std::stoi(c.names[col].substr(5)) - 2;
            for (int i = 0; i < 5; ++i) EXPECT_EQ(table->GetCellValue(i, col), RingJ(i, 1, k)) << col << ' ' << i;
        }
    }
}

TEST(FrontResultTables, JTableSumsRingsOverLoadSteps)
{
    auto core = CoreWith(TwoLoadSteps());
    // Point 0 is passed for the ring count; the table still has a row for each front point.
    Table table =
        core->GetJIntTable(0, 0, 1, 1, false, -1, 0, KELCore::kSifJ | KELCore::kSifSumSteps, Units(), Units());
    // The position plus four rings makes five columns, so the last index is 4.
    ASSERT_EQ(table->LastColumn(), 4);
    for (int k = 0; k < kRings; ++k)
        for (int i = 0; i < 5; ++i) EXPECT_DOUBLE_EQ(table->GetCellValue(i, 1 + k), RingJ(i, 2, k) + RingJ(i, 3, k));
}

TEST(FrontResultTables, JTableRingLayoutHasARowPerRing)
{
    auto core = CoreWith(TwoLoadSteps());
    Table table = core->GetJIntTable(0, 0, 2, 1, true, 0, -2, KELCore::kSifJ | KELCore::kSifUnits, Units(), Units());
    const std::vector<std::string> lines = Lines(*table);
    // Two header lines are followed by one row per ring, not one per front point.
    ASSERT_EQ(lines.size(), 2u + kRings);
    EXPECT_EQ(lines[0], "Ring,J");
    EXPECT_EQ(lines[1], "(number),(FL/L^2)");
    for (int k = 0; k < kRings; ++k) {
        SCOPED_TRACE(k);
        // The ring number is compared as text, which requires it to be printed as a whole number
        // without decimals.
        EXPECT_EQ(table->GetCellText(k, 0), String::Format("%d", k + 2));
        EXPECT_EQ(table->GetCellValue(k, 1), RingJ(3, 3, k));  // point -2 is point 3; (2, 1) results step 3
    }
    // Summed, and no rows for a point outside the front.
    Table summed = core->GetJIntTable(0, 0, 1, 1, true, 0, 0, KELCore::kSifJ | KELCore::kSifSumSteps, Units(), Units());
    for (int k = 0; k < kRings; ++k) EXPECT_DOUBLE_EQ(summed->GetCellValue(k, 1), RingJ(0, 2, k) + RingJ(0, 3, k));
    // Point 5 lies just past the last index 4 and is not wrapped round. The table then has
    // headings but no rows, and it formats to no lines.
    EXPECT_EQ(core->GetJIntTable(0, 0, 1, 1, true, 0, 5, KELCore::kSifJ, Units(), Units())->Format(2).Count(), 0);
}

TEST(FrontResultTables, JTableTemperatureColumn)
{
    auto core = CoreWith(TwoLoadSteps());
    // Without J nothing at all unless the temperatures apply.
    EXPECT_EQ(core->GetJIntTable(0, 0, 1, 1, false, -1, 0, KELCore::kSifCrd, Units(), Units())->LastColumn(), -1);
    // Temperature without J skips the ring columns, so TEMP directly follows the position.
    Table table = core->GetJIntTable(0, 0, 1, 2, false, -1, 0, KELCore::kSifTemp, Units(), Units());
    EXPECT_EQ(Names(*table), (std::vector<std::string>{"NCoord", "TEMP"}));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(table->GetCellValue(i, 1), Temp(i, 1));

    // Summed, above the map: the map warns once and serves load step 1's last substep.
    KelTest::LogCapture log;
    // The capture has to be in place before this request for the warning to be counted. J is
    // summed over both load steps because 5 exceeds the map, while TEMP is a single reading and
    // makes the one map lookup that warns.
    Table beyond = core->GetJIntTable(0, 0, 5, 1, false, -1, 0, KELCore::kSifJ | KELCore::kSifTemp, Units(), Units());
    EXPECT_EQ(log.Warnings("Load step ID 5 exceeds number of load steps 2"), 1);
    EXPECT_EQ(Names(*beyond), (std::vector<std::string>{"NCoord", "Ring_2", "Ring_3", "Ring_4", "Ring_5", "TEMP"}));
    // Results step 2 is substep 3 of load step 1, although substep 1 was requested.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(beyond->GetCellValue(i, 5), Temp(i, 2));
}

TEST(FrontResultTables, RequestsOutsideTheHistory)
{
    const int flags = KELCore::kSifKI | KELCore::kSifCod | KELCore::kSifJ;
    // A map without load steps: no columns at all, no lines.
    auto emptyMap = CoreWith(LoadStepMap());
    EXPECT_EQ(emptyMap->GetSifTable(0, 0, 1, 1, flags, Units(), Units())->Format(0).Count(), 0);
    EXPECT_EQ(emptyMap->GetCODTable(0, 0, 1, 1, flags, Units(), Units())->LastColumn(), -1);
    EXPECT_EQ(emptyMap->GetElectrostaticERRTable(0, 0, 1, 1, flags, Units(), Units())->Format(1).Count(), 0);
    // This core has no crack history at all, which is a different path from a history whose map is
    // empty; both must end without lines.
    KELCore bare;
    EXPECT_EQ(bare.GetSifTable(0, 0, 1, 1, flags, Units(), Units())->Format(2).Count(), 0);
    EXPECT_EQ(bare.GetJIntTable(0, 0, 1, 1, false, -1, 0, flags, Units(), Units())->Format(2).Count(), 0);

    // A crack step or front outside the history: the header columns, no rows.
    auto core = CoreWith(TwoLoadSteps());
    // The pairs go one past the end and one too far back, for the crack step and for the front.
    // With one of each, -2 is already outside while -1 is valid.
    for (const auto& [step, front] : {std::pair{1, 0}, std::pair{0, 1}, std::pair{-2, 0}, std::pair{0, -2}}) {
        SCOPED_TRACE(::testing::Message() << step << ' ' << front);
        Table table = core->GetSifTable(step, front, 1, 1, KELCore::kSifKI, Units(), Units());
        EXPECT_EQ(table->GetColumnLabel(0), "NCoord");
        EXPECT_EQ(table->LastRow(), -1);
    }
    // Negative indices count from the end.
    Table last = core->GetSifTable(-1, -1, 1, 1, KELCore::kSifKI, Units(), Units());
    // Both -1 indices resolve to 0 here, so the last row must be that of point 4.
    EXPECT_EQ(last->GetCellValue(4, 1), KI(4, 0));
}

TEST(FrontResultTables, TheSameRequestGivesTheSameLines)
{
    auto core = CoreWith(TwoLoadSteps());
    const int flags = KELCore::kSifKI | KELCore::kSifKII | KELCore::kSifT | KELCore::kSifAllSubs | KELCore::kSifAxes |
                      KELCore::kSifUnits;
    // The temporary table lives until the end of this statement, long enough for Lines to copy its
    // text into strings.
    const std::vector<std::string> first = Lines(*core->GetSifTable(0, 0, 1, -2, flags, Units(), Units()), 0);
    // A different request with another load step and mode runs in between, so anything it left
    // behind in the core would show up in the repeat below.
    core->GetCODTable(0, 0, 2, 1, KELCore::kSifCod | KELCore::kSifSumSteps, Units(), Units())->Format(1);
    EXPECT_EQ(Lines(*core->GetSifTable(0, 0, 1, -2, flags, Units(), Units()), 0), first);
}

}  // namespace
