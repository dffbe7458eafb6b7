/*
 * Checks the slip-label rules against ResolvedSifs' own slip table, so that a change to the table
 * or to the formatting shows up here. The first test proves the geometry of that table, and the
 * label tests then pin the exact text built from chosen entries of it. The remaining tests feed
 * flag words, a small hand-built crack history and plain number rows to the functions. Each test
 * builds its own input, so they share no state.
 */
#include "gui/results/models/views/resolved_slip_labels.hpp"

#include <cmath>

#include <gtest/gtest.h>

#include "fracture/growth/resolved_sifs.hpp"
#include "records/history/crack_growth.hpp"

namespace {

using namespace ResolvedSlip;

TEST(ResolvedSlipTable, NormalsAreBodyDiagonalsAndDirectionsAreFaceDiagonalsInTheirPlane)
{
    // All components are 0, 1 or -1, so a body diagonal such as (1, -1, -1) has length sqrt(3) and
    // a face diagonal such as (0, -1, 1) has length sqrt(2).
    const double r3 = std::sqrt(3.0), r2 = std::sqrt(2.0);
    for (int p = 0; p < 4; ++p) {
        const KTools::Vec3D n = ResolvedSifs::kPlaneNormals[p];
        const double nl = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        EXPECT_DOUBLE_EQ(nl, r3) << p;
        for (double c : {n.x, n.y, n.z}) EXPECT_DOUBLE_EQ(std::fabs(c / nl), 1.0 / r3) << p;
        for (int d = 0; d < 3; ++d) {
            const KTools::Vec3D s = ResolvedSifs::kSlipDirections[p][d];
            const double sl = std::sqrt(s.x * s.x + s.y * s.y + s.z * s.z);
            EXPECT_DOUBLE_EQ(sl, r2) << p << " " << d;
            // One zero component beside two of magnitude 1 makes the direction a face diagonal.
            int zeros = 0;
            for (double c : {s.x, s.y, s.z}) {
                if (c == 0.0) ++zeros;
                else EXPECT_DOUBLE_EQ(std::fabs(c), 1.0);
            }
            EXPECT_EQ(zeros, 1);
            // A zero cosine puts the direction in its plane: for plane 1 and direction 0, (1, -1,
            // -1) . (0, -1, 1) = 0 + 1 - 1 = 0.
            const double dot = (n.x * s.x + n.y * s.y + n.z * s.z) / (nl * sl);
            EXPECT_LE(std::fabs(dot), 1e-15) << p << " " << d;
        }
    }
}

TEST(ResolvedSlipLabels, IndicesPrintWithTheirSign)
{
    // Nothing separates the indices except a minus sign, so "0-11" reads 0, -1, 1.
    EXPECT_EQ(IndexText(ResolvedSifs::kPlaneNormals[0]), KTools::String("111"));
    EXPECT_EQ(IndexText(ResolvedSifs::kPlaneNormals[1]), KTools::String("1-1-1"));
    EXPECT_EQ(IndexText(ResolvedSifs::kSlipDirections[1][0]), KTools::String("0-11"));
    EXPECT_EQ(IndexText(ResolvedSifs::kSlipDirections[0][0]), KTools::String("01-1"));
    EXPECT_EQ(IndexText(ResolvedSifs::kPlaneNormals[3]), KTools::String("-1-11"));
}

TEST(ResolvedSlipLabels, LegendOfSecondPlane)
{
    // The overline covers only the digit that follows it: "\overline11" is -1 then 1, not -11.
    EXPECT_EQ(LegendLabel(1, 0), KTools::String("$\\left( 1\\overline1\\overline1 \\right) \\left[ 0\\overline11 \\right]$"));
    const auto lists = LegendLists();
    ASSERT_EQ(lists.Count(), 4);
    for (int p = 0; p < 4; ++p) ASSERT_EQ(lists[p].Count(), 3);
    EXPECT_EQ(lists[3][2], KTools::String("$\\left( \\overline1\\overline11 \\right) \\left[ \\overline110 \\right]$"));
    EXPECT_EQ(lists[0][1], KTools::String("$\\left( 111 \\right) \\left[ \\overline101 \\right]$"));
    EXPECT_EQ(PlaneLabels()[2], KTools::String("$\\left( \\overline11\\overline1 \\right)$"));
}

TEST(ResolvedSlipChoice, EachChoiceLeavesExactlyOnePlaneBit)
{
    const int others = kKrss | kCrd | kComma;
    // The six plane-choice bits are written as numbers, so renumbering the enum fails here.
    const int choices[] = {64, 128, 256, 512, 1024, 4096};
    for (int before : choices) {
        for (int after : choices) {
            // The second call must remove the first choice and keep the unrelated bits. When both
            // choices are equal the bit has to stay set, which rules out a toggle.
            const int flags = ApplyPlaneChoice(ApplyPlaneChoice(others, before), after);
            EXPECT_EQ(flags, others | after) << before << " -> " << after;
        }
    }
    for (int p = 0; p < 4; ++p) EXPECT_EQ(PlaneChoiceValue(p), 64 << p);
}

TEST(ResolvedSlipTypes, TablesPerTickedSlipType)
{
    struct Case { int flags; const char* names; };
    // The first case has no slip-type bit and falls back to the maximum. The others show that the
    // table order is fixed, with the maximum first and reverse last.
    const Case cases[] = {
        {kKrss, "Maximum Slip"},
        {kKrss | kFwd, "Forward Slip"},
        {kKrss | kRev | kMax, "Maximum Slip,Reverse Slip"},
        {kKrss | kRev | kMax | kFwd, "Maximum Slip,Forward Slip,Reverse Slip"},
    };
    for (const Case& c : cases) {
        const auto tables = SlipTypeTables(c.flags);
        KTools::String names;
        for (int i = 0; i < tables.Count(); ++i) {
            if (i) names += ",";
            names += tables[i].name;
            // Comparing for equality with a single bit rejects a table that carries two slip types
            // at once.
            const int type = tables[i].flags & (kMax | kFwd | kRev);
            EXPECT_TRUE(type == kMax || type == kFwd || type == kRev);
            EXPECT_EQ(tables[i].flags & ~(kMax | kFwd | kRev), kKrss);
        }
        EXPECT_EQ(names, KTools::String(c.names));
    }
}

TEST(ResolvedFrontLocations, ThirtyOnePointsStartAtTheMiddle)
{
    CrackGrowth history;
    history.steps.AppendDefault();
    history.steps[0].fronts.AppendDefault();
    for (int i = 0; i < 31; ++i) {
        FrontPoint p;
        p.NPos = i / 30.0;
        history.steps[0].fronts[0].points.Append(p);
    }
    const auto list = FrontLocations(history, 0, 0);
    EXPECT_EQ(list.rows.Count(), 31);
    // The two 15s come from different rules: visibleRows is the cap on 31 rows, while start is 31
    // / 2 rounded down.
    EXPECT_EQ(list.visibleRows, 15);
    EXPECT_EQ(list.start, 15);
    EXPECT_EQ(list.rows[0], KTools::String("0.0000"));
    EXPECT_EQ(list.rows[15], KTools::String("0.5000"));
    EXPECT_EQ(list.rows[30], KTools::String("1.0000"));

    // Step 1 and, below, front 3 lie past the only entry; both must give an empty list.
    const auto missing = FrontLocations(history, 1, 0);
    EXPECT_EQ(missing.rows.Count(), 0);
    EXPECT_EQ(missing.start, 0);
    EXPECT_EQ(FrontLocations(history, 0, 3).rows.Count(), 0);
}

TEST(ResolvedExportOrder, ReverseOrderRunsFromTheLastPointWithComplementedCoordinate)
{
    KTools::List<KTools::List<double>> rows;
    const double coords[] = {0.0, 0.25, 1.0};
    for (int i = 0; i < 3; ++i) {
        KTools::List<double> row;
        row.Append(coords[i]);
        row.Append(10.0 + i);
        rows.Append(row);
    }
    const auto reversed = ReverseRows(rows);
    ASSERT_EQ(reversed.Count(), 3);
    // The last row (1.0, 12) comes first as (0.0, 12), so the coordinate still rises from 0 to 1
    // while column 1 is only reordered.
    const double expectCoord[] = {0.0, 0.75, 1.0};
    const double expectValue[] = {12.0, 11.0, 10.0};
    for (int i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(reversed[i][0], expectCoord[i]);
        EXPECT_DOUBLE_EQ(reversed[i][1], expectValue[i]);
    }
}

}  // namespace
