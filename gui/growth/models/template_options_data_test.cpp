/*
 * Checks the template options model and the preview arithmetic without any widgets. Each test of
 * the model loads a small parameter set or sets the shown radius directly, drives the edits in the
 * order a user could make them, and reads back either the working copy or what Store wrote. The
 * preview tests use values small enough to work out by hand, with the sampling limit tested on
 * both sides.
 */
#include "gui/growth/models/template_options_data.hpp"

#include <gtest/gtest.h>

namespace {

// The list is cleared first so that it holds exactly the given radii, whatever a default record
// starts with.
TemplateParams WithRadii(TemplateParams::RadiusType type, std::initializer_list<double> radii)
{
    TemplateParams p;
    p.radius_type = type;
    p.radii.Clear();
    for (double r : radii) p.radii.Append(r);
    return p;
}

// The type picks the mode number 0, 1 or 2, and the first radius is the one shown. In these cases
// the front controls are enabled from two fronts on.
TEST(TemplateOptionsData, LoadSetsModeRadiusAndFrontControls)
{
    struct Case {
        TemplateParams::RadiusType type;
        std::initializer_list<double> radii;
        int mode;
        double shown;
        int fronts;
        bool enabled;
    };
    const Case cases[] = {
        {TemplateParams::ABSOLUTE, {0.25}, 0, 0.25, 1, false},
        {TemplateParams::RELATIVE, {40.0, 60.0}, 1, 40.0, 2, true},
        {TemplateParams::VARIABLE, {1.0, 2.0, 3.0}, 2, 1.0, 3, true},
    };
    for (const Case& c : cases) {
        TemplateOptionsData data;
        EXPECT_EQ(data.Load(WithRadii(c.type, c.radii)), c.fronts);
        EXPECT_EQ(data.mode, c.mode);
        EXPECT_DOUBLE_EQ(data.radius, c.shown);
        EXPECT_EQ(data.FrontControlsEnabled(), c.enabled);
    }
}

// The variable type must come back from a load and store unchanged, not fall back to one of the
// other two.
TEST(TemplateOptionsData, VariableTypeSurvivesStoreAndUnknownModeKeepsType)
{
    TemplateOptionsData data;
    data.Load(WithRadii(TemplateParams::VARIABLE, {1.0, 2.0}));
    TemplateParams out;
    data.Store(out);
    EXPECT_EQ(out.radius_type, TemplateParams::VARIABLE);

    data.Load(WithRadii(TemplateParams::RELATIVE, {5.0}));
    // No mode has the number 7, so Store has nothing to translate and the relative type stays.
    data.mode = 7;
    data.Store(out);
    EXPECT_EQ(out.radius_type, TemplateParams::RELATIVE);
}

TEST(TemplateOptionsData, SetAllFrontsWhileEditingFrontThreeThenOffKeepsValues)
{
    TemplateOptionsData data;
    data.Load(WithRadii(TemplateParams::ABSOLUTE, {1.0, 2.0, 3.0, 4.0}));
    // Index 2 is the third front, so the shown radius becomes 3.0 and is what the next call
    // spreads.
    data.SelectFront(2);
    EXPECT_DOUBLE_EQ(data.radius, 3.0);
    data.SetAllFronts(true);  // every entry takes the radius shown
    for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(data.params.radii[i], 3.0);
    // The set-all switch is still on, so this edit reaches all four radii; turning it off
    // afterwards must not restore older values.
    data.EditRadius(0.7);
    data.SetAllFronts(false);
    for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(data.params.radii[i], 0.7);
}

TEST(TemplateOptionsData, EditWithoutSetAllChangesOnlySelectedAndStoreUsesCurrentFront)
{
    TemplateOptionsData data;
    data.Load(WithRadii(TemplateParams::ABSOLUTE, {1.0, 2.0, 3.0}));
    data.SelectFront(1);
    // With set-all off, the edit writes 9.0 to index 1 alone.
    data.EditRadius(9.0);
    data.SelectFront(5);  // outside: nothing changes
    EXPECT_EQ(data.currentFront, 1);
    TemplateParams out;
    data.Store(out);
    ASSERT_EQ(out.radii.Count(), 3);
    EXPECT_DOUBLE_EQ(out.radii[0], 1.0);
    EXPECT_DOUBLE_EQ(out.radii[1], 9.0);
    EXPECT_DOUBLE_EQ(out.radii[2], 3.0);
    EXPECT_EQ(out.radius_type, TemplateParams::ABSOLUTE);

    data.currentFront = -1;  // counts from the end
    // Setting the field directly bypasses EditRadius, so the list holds 3.0 at the end until Store
    // writes 4.5 there.
    data.radius = 4.5;
    data.Store(out);
    EXPECT_DOUBLE_EQ(out.radii[2], 4.5);
}

TEST(TemplateOptionsData, FinishNeedsPositiveRadiusAndTwentyFrontsShowFifteen)
{
    TemplateOptionsData data;
    // Zero is refused as well as negative values; the smallest radius tried below, 1e-6, passes.
    for (double r : {0.0, -1.0}) {
        data.radius = r;
        EXPECT_FALSE(data.IsValid()) << r;
    }
    data.radius = 1e-6;
    EXPECT_TRUE(data.IsValid());
    // The visible list is capped at 15 items and shorter lists show in full.
    EXPECT_EQ(TemplateOptionsData::VisibleFrontItems(20), 15);
    EXPECT_EQ(TemplateOptionsData::VisibleFrontItems(3), 3);
}

TEST(TemplateOptionsData, ExtendAppendsShownRadiusRebuildReplacesAll)
{
    TemplateOptionsData data;
    data.Load(WithRadii(TemplateParams::ABSOLUTE, {1.0}));
    data.radius = 2.0;
    // One radius exists, so two are appended with the shown 2.0 and the first keeps its 1.0.
    data.ExtendRadii(3);
    ASSERT_EQ(data.params.radii.Count(), 3);
    EXPECT_DOUBLE_EQ(data.params.radii[0], 1.0);
    EXPECT_DOUBLE_EQ(data.params.radii[2], 2.0);
    // Rebuilding discards that 1.0 as well: both entries now hold the shown radius.
    data.RebuildRadii(2);
    ASSERT_EQ(data.params.radii.Count(), 2);
    EXPECT_DOUBLE_EQ(data.params.radii[0], 2.0);
}

TEST(TemplatePreview, SamplesEverySecondPointAboveOneHundredPlusLast)
{
    const KTools::List<int> s150 = TemplatePreview::SampleIndices(150);
    ASSERT_EQ(s150.Count(), 76);  // 0, 2, ..., 148 and 149
    for (int i = 0; i < 75; ++i) EXPECT_EQ(s150[i], 2 * i);
    EXPECT_EQ(s150[75], 149);

    const KTools::List<int> s101 = TemplatePreview::SampleIndices(101);
    ASSERT_EQ(s101.Count(), 51);  // 0 .. 100 by two: the last is already a sample
    EXPECT_EQ(s101[50], 100);

    // One hundred points is the largest count still sampled in full; the step of two begins at
    // 101.
    const KTools::List<int> s100 = TemplatePreview::SampleIndices(100);
    ASSERT_EQ(s100.Count(), 100);
    EXPECT_EQ(s100[99], 99);
    EXPECT_EQ(TemplatePreview::SampleIndices(0).Count(), 0);
}

TEST(TemplatePreview, StartRadiiByHand)
{
    KTools::List<double> ext;
    for (double v : {0.0, 0.2, -0.1, 0.4}) ext.Append(v);
    // Zero and the negative value are left out of both sum and count: (0.2 + 0.4) / 2 = 0.3. An
    // empty list gives 0 instead of a division by zero.
    EXPECT_DOUBLE_EQ(TemplatePreview::MeanPositive(ext), 0.3);
    EXPECT_DOUBLE_EQ(TemplatePreview::MeanPositive(KTools::List<double>()), 0.0);

    // Two fronts with mean extensions 0.3 and 0.1: half their mean.
    EXPECT_DOUBLE_EQ(TemplatePreview::GrowPageStartRadius(0, 0.4, 2), 0.1);
    // In percent mode the start value is a constant 50 and the extensions play no part.
    EXPECT_DOUBLE_EQ(TemplatePreview::GrowPageStartRadius(1, 0.4, 2), 50.0);
    EXPECT_DOUBLE_EQ(TemplatePreview::MergePageStartRadius(0, 0.5), 0.1);
    EXPECT_DOUBLE_EQ(TemplatePreview::MergePageStartRadius(1, 0.5), 20.0);
    // A radius of 0 on the merge page becomes a fifth of the mean extension.
    EXPECT_DOUBLE_EQ(TemplatePreview::MergePreviewRadius(0.0, 0.5), 0.1);
    EXPECT_DOUBLE_EQ(TemplatePreview::MergePreviewRadius(0.3, 0.5), 0.3);
    // Percent mode scales the mean extension, 50 / 100 * 0.2 = 0.1, while the absolute radius
    // below passes through unchanged.
    EXPECT_DOUBLE_EQ(TemplatePreview::PreviewLength(1, 50.0, 0.2), 0.1);
    EXPECT_DOUBLE_EQ(TemplatePreview::PreviewLength(0, 0.05, 0.2), 0.05);
}

}  // namespace
