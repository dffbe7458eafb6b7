/*
 * Checks the option values and the preview rules against numbers worked out by hand. The option
 * tests load a small radius list, change it through the calls or by setting fields directly, and
 * then look at the working copy or the stored record. The preview tests call the functions with
 * short lists, several of them driven by a table of cases whose label or indices are printed on
 * failure. Each test builds its own objects, so their order does not matter.
 */
#include "gui/growth_plan/models/template_options_data.hpp"

#include <gtest/gtest.h>

namespace {

TemplateParams WithRadii(TemplateParams::RadiusType type, std::initializer_list<double> radii)
{
    TemplateParams p;
    p.radius_type = type;
    // Clearing first makes the list hold exactly the given radii, whatever a new record starts
    // with.
    p.radii.Clear();
    for (double r : radii) p.radii.Append(r);
    return p;
}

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
    // One radius gives one front but leaves the front controls disabled, since they need more than
    // one.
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

TEST(TemplateOptionsData, VariableTypeSurvivesStoreAndUnknownModeKeepsType)
{
    TemplateOptionsData data;
    data.Load(WithRadii(TemplateParams::VARIABLE, {1.0, 2.0}));
    TemplateParams out;
    data.Store(out);
    EXPECT_EQ(out.radius_type, TemplateParams::VARIABLE);

    data.Load(WithRadii(TemplateParams::RELATIVE, {5.0}));
    // Mode 7 reaches the default branch of Store, so the RELATIVE type set by the load stays.
    data.mode = 7;
    data.Store(out);
    EXPECT_EQ(out.radius_type, TemplateParams::RELATIVE);
}

TEST(TemplateOptionsData, SetAllFrontsWhileEditingFrontThreeThenOffKeepsValues)
{
    TemplateOptionsData data;
    data.Load(WithRadii(TemplateParams::ABSOLUTE, {1.0, 2.0, 3.0, 4.0}));
    // Indices start at 0, so 2 is the third front, and its entry 3.0 becomes the shown radius.
    data.SelectFront(2);
    EXPECT_DOUBLE_EQ(data.radius, 3.0);
    data.SetAllFronts(true);  // every entry takes the radius shown
    for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(data.params.radii[i], 3.0);
    // The switch is still on, so 0.7 goes into all four entries and not just the selected one.
    data.EditRadius(0.7);
    data.SetAllFronts(false);
    for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(data.params.radii[i], 0.7);
}

TEST(TemplateOptionsData, EditWithoutSetAllChangesOnlySelectedAndStoreUsesCurrentFront)
{
    TemplateOptionsData data;
    data.Load(WithRadii(TemplateParams::ABSOLUTE, {1.0, 2.0, 3.0}));
    data.SelectFront(1);
    data.EditRadius(9.0);
    // The rejected call also leaves the shown radius at 9.0. Had it changed, Store would write a
    // different value into entry 1.
    data.SelectFront(5);  // outside: nothing changes
    EXPECT_EQ(data.currentFront, 1);
    TemplateParams out;
    data.Store(out);
    ASSERT_EQ(out.radii.Count(), 3);
    EXPECT_DOUBLE_EQ(out.radii[0], 1.0);
    EXPECT_DOUBLE_EQ(out.radii[1], 9.0);
    EXPECT_DOUBLE_EQ(out.radii[2], 3.0);
    EXPECT_EQ(out.radius_type, TemplateParams::ABSOLUTE);

    // Set directly because SelectFront refuses negative indices. With three radii, Store turns -1
    // into entry 2.
    data.currentFront = -1;  // counts from the end
    // Assigning the field bypasses EditRadius, so the entry changes only when Store copies the
    // radius in.
    data.radius = 4.5;
    data.Store(out);
    EXPECT_DOUBLE_EQ(out.radii[2], 4.5);
}

TEST(TemplateOptionsData, FinishNeedsPositiveRadiusAndTwentyFrontsShowFifteen)
{
    TemplateOptionsData data;
    // Zero is the boundary: the test for validity is strictly greater than zero.
    for (double r : {0.0, -1.0}) {
        data.radius = r;
        EXPECT_FALSE(data.IsValid()) << r;
    }
    data.radius = 1e-6;
    EXPECT_TRUE(data.IsValid());
    EXPECT_EQ(TemplateOptionsData::VisibleFrontItems(20), 15);
    EXPECT_EQ(TemplateOptionsData::VisibleFrontItems(3), 3);
}

TEST(TemplateOptionsData, ExtendAppendsShownRadiusRebuildReplacesAll)
{
    TemplateOptionsData data;
    data.Load(WithRadii(TemplateParams::ABSOLUTE, {1.0}));
    // The field is set without EditRadius, so entry 0 stays 1.0 and old and new entries can be
    // told apart: extending gives 1, 2, 2 and rebuilding gives 2, 2.
    data.radius = 2.0;
    data.ExtendRadii(3);
    ASSERT_EQ(data.params.radii.Count(), 3);
    EXPECT_DOUBLE_EQ(data.params.radii[0], 1.0);
    EXPECT_DOUBLE_EQ(data.params.radii[2], 2.0);
    data.RebuildRadii(2);
    ASSERT_EQ(data.params.radii.Count(), 2);
    EXPECT_DOUBLE_EQ(data.params.radii[0], 2.0);
}

TEST(TemplatePreview, SamplesEverySecondPointAboveOneHundredPlusLast)
{
    // 150 points: 0, 2, ..., 146 (every second point below 148) and the last, 149.
    const KTools::List<int> s150 = TemplatePreview::SampleIndices(150);
    // The even indices 0 to 146 make 74 samples, and the last point makes 75.
    ASSERT_EQ(s150.Count(), 75);
    for (int i = 0; i < 74; ++i) EXPECT_EQ(s150[i], 2 * i);
    EXPECT_EQ(s150[74], 149);

    const KTools::List<int> s101 = TemplatePreview::SampleIndices(101);
    // Fifty even indices plus the last point.
    ASSERT_EQ(s101.Count(), 51);  // 0 .. 98 by two, then 100
    EXPECT_EQ(s101[49], 98);
    EXPECT_EQ(s101[50], 100);

    // One hundred is the largest count that still uses step 1.
    const KTools::List<int> s100 = TemplatePreview::SampleIndices(100);  // every point
    ASSERT_EQ(s100.Count(), 100);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(s100[i], i);
    // A single point is both first and last but must appear once.
    EXPECT_EQ(TemplatePreview::SampleIndices(1).Count(), 1);
    EXPECT_EQ(TemplatePreview::SampleIndices(0).Count(), 0);
}

TEST(TemplatePreview, StartRadiiByHand)
{
    KTools::List<double> ext;
    // Zero and -0.1 are left out of both the sum and the count, so the mean is 0.6 / 2 = 0.3.
    for (double v : {0.0, 0.2, -0.1, 0.4}) ext.Append(v);
    EXPECT_DOUBLE_EQ(TemplatePreview::MeanPositive(ext), 0.3);
    EXPECT_DOUBLE_EQ(TemplatePreview::MeanPositive(KTools::List<double>()), 0.0);

    // Two fronts with mean extensions 0.3 and 0.1: half their mean.
    EXPECT_DOUBLE_EQ(TemplatePreview::GrowPageStartRadius(0, 0.4, 2), 0.1);
    // The percent mode ignores the extension sum and starts from 50.
    EXPECT_DOUBLE_EQ(TemplatePreview::GrowPageStartRadius(1, 0.4, 2), 50.0);
    EXPECT_DOUBLE_EQ(TemplatePreview::MergePageStartRadius(0, 0.5), 0.1);
    EXPECT_DOUBLE_EQ(TemplatePreview::MergePageStartRadius(1, 0.5), 20.0);
    // A radius of 0 on the merge page becomes a fifth of the mean extension.
    EXPECT_DOUBLE_EQ(TemplatePreview::MergePreviewRadius(0.0, 0.5), 0.1);
    EXPECT_DOUBLE_EQ(TemplatePreview::MergePreviewRadius(0.3, 0.5), 0.3);
    // 50 percent of 0.2 is 0.1; in the absolute mode on the next line the mean extension plays no
    // part.
    EXPECT_DOUBLE_EQ(TemplatePreview::PreviewLength(1, 50.0, 0.2), 0.1);
    EXPECT_DOUBLE_EQ(TemplatePreview::PreviewLength(0, 0.05, 0.2), 0.05);
}

// The merge preview's radii by hand, mean extension 0.5: a percent entry of 40 is 0.2, an
// entry of 0 a fifth of the mean (0.1).
TEST(TemplatePreview, MergePreviewRadiiByHand)
{
    EXPECT_DOUBLE_EQ(TemplatePreview::MergePreviewLength(0, 0.3, 0.5), 0.3);
    EXPECT_DOUBLE_EQ(TemplatePreview::MergePreviewLength(1, 40.0, 0.5), 0.2);
    EXPECT_DOUBLE_EQ(TemplatePreview::MergePreviewLength(1, 0.0, 0.5), 0.1);
    EXPECT_DOUBLE_EQ(TemplatePreview::MergePreviewLength(0, -1.0, 0.5), 0.1);

    // Three different values show by the result alone which entry was picked.
    const KTools::List<double> entries{0.3, 0.7, 0.9};
    struct Case {
        int selected, separate;
        double merged, separateRadius;
    };
    const Case cases[] = {
        {1, 1, 0.3, 0.25},   // the selected front stays separate: merged takes front 0's entry
        {0, 0, 0.7, 0.25},   // ... front 0 separate: the first other entry is front 1's
        {0, 2, 0.25, 0.9},   // merged takes t, separate the entry of the separate front
        {0, -1, 0.25, 0.25}, // all merged: no separate entry
        {0, 5, 0.25, 0.25},  // a separate index beyond the entries
    };
    // Mode 0 with positive entries passes them through unchanged, so each expected radius is
    // either an entry or t, which is 0.25.
    for (const Case& c : cases) {
        const TemplatePreview::MergeRadii r = TemplatePreview::MergePreviewRadii(0, 0.25, c.selected, c.separate, entries, 0.5);
        EXPECT_DOUBLE_EQ(r.merged, c.merged) << c.selected << " " << c.separate;
        EXPECT_DOUBLE_EQ(r.separate, c.separateRadius) << c.selected << " " << c.separate;
    }
    // One front only, selected and separate: no other entry, t for both.
    const TemplatePreview::MergeRadii one = TemplatePreview::MergePreviewRadii(0, 0.25, 0, 0, {0.4}, 0.5);
    EXPECT_DOUBLE_EQ(one.merged, 0.25);
}

// Frame vectors of a four-point front: first, then j - 1 for the middle points, then last.
TEST(TemplatePreview, MergeSampleNormalsFollowTheFrameVectors)
{
    // Each vector has its 1 in a different component, so one component is enough to identify the
    // vector a point received.
    const KTools::List<KTools::Vec3D> frames{KTools::Vec3D(1, 0, 0), KTools::Vec3D(0, 1, 0), KTools::Vec3D(0, 0, 1)};
    const KTools::List<KTools::Vec3D> n = TemplatePreview::MergeSampleNormals(4, frames);
    ASSERT_EQ(n.Count(), 4);
    EXPECT_EQ(n[0].x, 1.0);
    EXPECT_EQ(n[1].x, 1.0);  // vector 0
    EXPECT_EQ(n[2].y, 1.0);  // vector 1
    EXPECT_EQ(n[3].z, 1.0);  // the last vector
    // Without vectors the result is empty, even though four points were asked for.
    EXPECT_EQ(TemplatePreview::MergeSampleNormals(4, {}).Count(), 0);
}

TEST(TemplatePreview, NearSurfaceDecisionsByHand)
{
    using P = TemplatePreview::NearPoint;
    const double d = 0.1;
    // The expected checkAt is the index stored in a point, not its place in the list: in the
    // second case the answer 4 belongs to the point at place 1.
    struct Case {
        const char* what;
        KTools::List<P> points;
        bool warn;
        int checkAt;
    };
    // In the third case the point on the surface starts the way out, and only one point lies
    // outside beyond 0.1, so the farthest, at 0.15, is checked. The fourth case has three such
    // points, which keeps the warning but drops the check. In the last case no side changes and no
    // distance is below 0.1, so nothing is raised.
    const Case cases[] = {
        {"all inside and far", {P{0.15, 3, P::INSIDE}, P{0.18, 4, P::INSIDE}}, false, -1},
        {"inside, one close: checked there", {P{0.15, 3, P::INSIDE}, P{0.05, 4, P::INSIDE}, P{0.08, 5, P::INSIDE}}, true, 4},
        {"in, out, in: farthest outside checked",
         {P{0.05, 1, P::INSIDE}, P{0.02, 2, P::ON}, P{0.15, 3, P::OUTSIDE}, P{0.04, 4, P::INSIDE}}, true, 3},
        {"in, out far three times, in: no check",
         {P{0.05, 1, P::INSIDE}, P{0.15, 2, P::OUTSIDE}, P{0.16, 3, P::OUTSIDE}, P{0.17, 4, P::OUTSIDE},
          P{0.05, 5, P::INSIDE}},
         true, -1},
        {"out then in: no decision", {P{0.05, 1, P::OUTSIDE}, P{0.05, 2, P::INSIDE}}, false, -1},
        {"all outside, none nearer than d", {P{0.15, 1, P::OUTSIDE}, P{0.12, 2, P::OUTSIDE}}, false, -1},
    };
    for (const Case& c : cases) {
        const TemplatePreview::NearSurfaceDecision r = TemplatePreview::DecideNearSurface(c.points, d);
        EXPECT_EQ(r.warn, c.warn) << c.what;
        EXPECT_EQ(r.checkAt, c.checkAt) << c.what;
    }
}

TEST(TemplatePreview, EachWarningBoxAtMostOncePerPage)
{
    TemplatePreview::OneTimeWarnings w;
    // This call must not use up the boxes: both are still due once warnings are enabled.
    w.enabled = false;  // the refresh made at creation shows nothing
    EXPECT_EQ(w.Due(true, true).Count(), 0);
    w.enabled = true;
    const KTools::List<int> first = w.Due(true, true);
    ASSERT_EQ(first.Count(), 2);
    // The extrapolation box comes before the growth box when both are due.
    EXPECT_EQ(first[0], TemplatePreview::OneTimeWarnings::EXTRAPOLATION);
    EXPECT_EQ(w.Due(true, true).Count(), 0);  // reopening after Back: not again
}

}  // namespace
