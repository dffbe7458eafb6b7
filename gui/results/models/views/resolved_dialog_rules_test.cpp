#include "gui/results/models/views/resolved_dialog_rules.hpp"

#include <string>

#include <gtest/gtest.h>

#include "core/app/file_output_table.hpp"
#include "ktools/base/except.hpp"

using namespace ResolvedDialog;

// The bits by hand: KRSS 0x8, KRNS 0x10, RRAT 0x20, planes 0x40..0x200, SSMAX 0x400, ALPHA 0x800,
// SPATH 0x1000, MAX 0x2000, FWD 0x4000, REV 0x8000, CRD 0x100000.

TEST(ResolvedDialogCalls, FrontChoicesBecomeTheCoreArguments)
{
    struct Case {
        int crackStep, front, loadChoice, subCode, flags;
        bool addMax;
        int wantLoad, wantFlags;
    };
    const Case cases[] = {
        {3, 0, 0, 0, 0x8, true, 1, 0x2008},           // first load step, MAX added
        {0, 2, 4, -1, 0x4008, true, 5, 0x6008},       // FWD kept: the core prefers it over MAX
        {1, 1, 1, 7, 0x100FC8, false, 2, 0x100FC8},   // maximum direction: flags unchanged
    };
    for (const Case& c : cases) {
        const FrontTableCall call = FrontCall(c.crackStep, c.front, c.loadChoice, c.subCode, c.flags, c.addMax);
        EXPECT_EQ(call.crackStep, c.crackStep);
        EXPECT_EQ(call.front, c.front);
        EXPECT_EQ(call.loadStep, c.wantLoad);
        EXPECT_EQ(call.subStep, c.subCode);
        EXPECT_EQ(call.flags, c.wantFlags);
    }
}

TEST(ResolvedDialogCalls, PathTablesAskForTheLoadStepNumberAndAllSubSteps)
{
    // One load step: the "sum" position is 1, so the core is asked for load step number 2.
    const PathTableCall slip = SlipSysPathCall(1, 0x1008);
    EXPECT_EQ(slip.loadStep, 2);
    EXPECT_EQ(slip.subStep, -1);
    EXPECT_EQ(slip.flags, 0x3008);
    const PathTableCall maxDir = MaxDirPathCall(0, 0x1007C8);
    EXPECT_EQ(maxDir.material, 1);
    EXPECT_EQ(maxDir.loadStep, 1);
    EXPECT_EQ(maxDir.subStep, -1);
    EXPECT_EQ(maxDir.flags, 0x1007C8);
}

TEST(ResolvedDialogTables, TableFlagsAndRatioColumns)
{
    EXPECT_EQ(CommonTableFlags(64), 0x40 | 0x8 | 0x10 | 0x20 | 0x100000);
    EXPECT_EQ(MaxDirTableFlags(false), 0x100FC8);
    EXPECT_EQ(MaxDirTableFlags(true), 0x1007C8);
    // Per plane: coordinate, three K_RSS, three K_RNS, then the three ratios.
    const KTools::List<int> plane = RatioColumns(128);
    ASSERT_EQ(plane.Count(), 3);
    EXPECT_EQ(plane[0], 7);
    EXPECT_EQ(plane[2], 9);
    // The maximum: coordinate, K_RSS, K_RNS, ratio.
    const KTools::List<int> max = RatioColumns(1024);
    ASSERT_EQ(max.Count(), 1);
    EXPECT_EQ(max[0], 3);
}

namespace {

int SumOfBits(const KTools::List<Check>& list)
{
    int sum = 0;
    for (const Check& c : list) sum += c.flag;
    return sum;
}

}  // namespace

TEST(ResolvedDialogExport, CheckBoxesOfTheThreeTabs)
{
    const KTools::List<Check> common = CommonExportContent();
    ASSERT_EQ(common.Count(), 13);
    // Each bit once: K's, planes, max, the three slip types, coordinates and axes.
    EXPECT_EQ(SumOfBits(common), 0x8 + 0x10 + 0x20 + 0x40 + 0x80 + 0x100 + 0x200 + 0x400 + 0x2000 + 0x4000 + 0x8000 +
                                     0x100000 + 0x200000);
    EXPECT_EQ(std::string(common[4].label.c_str()), "$\\left( 1 \\overline1 \\overline1 \\right)$");
    EXPECT_TRUE(common[8].on);    // Max slip
    EXPECT_FALSE(common[9].on);   // Forward slip
    EXPECT_TRUE(common[10].endsRow);

    const KTools::List<Check> maxDir = MaxDirExportContent();
    ASSERT_EQ(maxDir.Count(), 14);
    EXPECT_FALSE(maxDir[1].on);  // K_RNS starts unticked
    EXPECT_FALSE(maxDir[6].endsRow);
    EXPECT_EQ(std::string(maxDir[7].label.c_str()), "$\\alpha");

    const KTools::List<Check> path = PathMaxDirExportContent();
    ASSERT_EQ(path.Count(), 12);
    EXPECT_EQ(SumOfBits(maxDir) - SumOfBits(path), 0x800 + 0x80000);  // no alpha rows
    EXPECT_TRUE(path[6].endsRow);                                      // Max closes the row

    const KTools::List<Check> options = ExportOptions();
    ASSERT_EQ(options.Count(), 2);
    EXPECT_EQ(options[0].flag, 0x400000);
    EXPECT_EQ(options[1].flag, 0x800000);
    EXPECT_FALSE(options[0].on || options[1].on);
}

TEST(ResolvedDialogFetch, ACoreFailureGivesNoTableAndAMessage)
{
    const TableFetch failed = FetchTable([]() -> std::unique_ptr<FileOutputTable> {
        throw KTools::ExceptBase(192, "no stress intensity factors");
    });
    EXPECT_TRUE(failed.failed);
    EXPECT_EQ(failed.table, nullptr);
    EXPECT_EQ(std::string(failed.message.c_str()).rfind("Error: \n", 0), 0u);

    const TableFetch good = FetchTable([] { return std::make_unique<FileOutputTable>(); });
    EXPECT_FALSE(good.failed);
    EXPECT_NE(good.table, nullptr);
    EXPECT_TRUE(good.message.IsEmpty());
}
