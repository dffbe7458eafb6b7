/*
 * Checks how export flags are combined and how axis labels get their units. The flag tests use
 * small hand-made lists and bit layouts, so the expected sums can be read off directly; the label
 * test uses one fixed set of units.
 */
#include "gui/results/models/dialogs/export_flags.hpp"

#include <gtest/gtest.h>

#include "gui/results/models/dialogs/axis_labels.hpp"

namespace {

TEST(ExportFlags, DelimiterAndCheckedItems)
{
    KTools::List<ExportCheck> content;
    content.Append(ExportCheck{"KI", true, 16, true, false});
    // This box is on by default but currently off, so bit 32 must stay out of the result: only the
    // current value counts.
    content.Append(ExportCheck{"KII", false, 32, true, true});
    KTools::List<ExportCheck> options;
    options.Append(ExportCheck{"Coordinates", false, 64, false, false});
    EXPECT_EQ(ComposeExportFlags(1, content, options), 2 | 16);
    options[0].on = true;
    EXPECT_EQ(ComposeExportFlags(0, content, options), 1 | 16 | 64);
    EXPECT_EQ(ComposeExportFlags(2, {}, {}), 4);
}

TEST(ExportFlags, SetDelimiterFlagReplacesOnlyTheDelimiterBit)
{
    const struct {
        int choice;
        // Choices outside 0 to 2, negative ones included, fall to commas.
        int bit;
    } cases[] = {{0, 1}, {1, 2}, {2, 4}, {5, 4}, {-1, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.choice);
        // Starts with all three delimiter bits set, so two must go, while 16 stands for an
        // unrelated flag that must survive.
        int flags = 1 | 2 | 4 | 16;
        EXPECT_EQ(SetDelimiterFlag(c.choice, flags), c.bit);
        EXPECT_EQ(flags, c.bit | 16);
    }
    // Other bit layouts are taken as given.
    int flags = 0x300;
    EXPECT_EQ(SetDelimiterFlag(1, flags, DelimiterBits{0x100, 0x200, 0x400}), 0x200);
    EXPECT_EQ(flags, 0x200);
}

TEST(AxisLabels, UnitKinds)
{
    const Units si(Units::Length::M, Units::Stress::MPA, Units::Temperature::C, Units::Time::SEC);
    const auto [x, y] = BuildAxisLabels("a", kAxisNoUnit, "K_I", kAxisSif, si);
    EXPECT_STREQ(x.c_str(), "a");
    EXPECT_STREQ(y.c_str(), "K_I\\ \\ \\left( {\\rm MPa \\sqrt{m}} \\right)");
    // Kind 5 is a gap in the enumeration and is treated like any unknown kind.
    EXPECT_STREQ(BuildAxisLabel("a", 5, si).c_str(), "");
    EXPECT_STREQ(BuildAxisLabel("a", 99, si).c_str(), "");
    KTools::String length = "a\\ \\ ";
    length += si.LengthTexStr();
    EXPECT_STREQ(BuildAxisLabel("a", kAxisLength, si).c_str(), length.c_str());
    // Without this check the comparison above would also pass for an empty unit text.
    EXPECT_GT(si.LengthTexStr().Length(), 0);
}

}  // namespace
