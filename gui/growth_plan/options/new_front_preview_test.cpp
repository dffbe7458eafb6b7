// The fit-and-preview cycle of a growth step: the boxes go through the UI prompter, and every
// group is checked against the points it was given.
#include "gui/growth_plan/options/new_front_preview.hpp"

#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

#include "display/display_object.hpp"
#include "flaws/shapes/flaw_geometry.hpp"
#include "records/history/crack_growth.hpp"
#include "testsupport/flaws/flaw_testing.hpp"
#include "testsupport/fracture/growth_fit_testing.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/windows/scripted_prompter.hpp"

namespace {

using namespace GrowthFitTesting;
using namespace GrowthPreview;

// Handed to ScriptedPrompter as the reply to an expected box.
constexpr FX::FXuint kOk = 64;  // KELMessageBox::ID_CLICKED_OK

// A null list counts as 0. The `auto` parameter lets one helper serve the markers, vectors and
// texts lists.
int CountOf(const auto& list) { return list ? list->Count() : 0; }

// Null when the display has no group of that name, which the two counters below rely on.
const DisplayObject::Group* GroupOf(const DisplayObject& display, const char* name)
{
    return display.Groups().Lookup(name);
}
// A missing group, a group without a list and an empty list all give 0, so an expected 0 says that
// nothing is drawn, not that the group exists.
int Markers(const DisplayObject& d, const char* g) { return GroupOf(d, g) ? CountOf(GroupOf(d, g)->markers) : 0; }
int Vectors(const DisplayObject& d, const char* g) { return GroupOf(d, g) ? CountOf(GroupOf(d, g)->vectors) : 0; }

// Refresh must report the bad fit once and leave the stored fit of step 0, front 0 as it was, even
// though it works on the same history object.
TEST(NewFrontPreview, NaNGrowthPointGivesOneInvalidFitBoxAndKeepsTheHistory)
{
    CircleStep s(30);
    // Taken before Refresh runs, so that the comparisons below are against the fit stored earlier
    // and not against what Refresh left behind.
    const CrackGrowth before = s.history;
    KelTest::ScriptedPrompter prompter;
    prompter.Answer(kOk);
    DisplayObject display;
    DrawInputs draw;
    draw.history = &s.history;
    KelTest::LogCapture log;
    const NewFrontFitOutcome out = Refresh(nullptr, s.in, draw, s.options, s.scaleNode, s.state, &s.guard, display);
    EXPECT_TRUE(out.invalidFit);
    // ASSERT rather than EXPECT, because asked[0] is read next.
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].title, "Invalid crack front fit");
    EXPECT_EQ(prompter.asked[0].text, "Invalid crack front fit! Check crack growth model and computed SIFs.");
    EXPECT_EQ(prompter.asked[0].kind, MessageKind::Warning);
    const CrackFront& a = s.history.steps[0].fronts[0];
    const CrackFront& b = before.steps[0].fronts[0];
    EXPECT_EQ(a.mask, b.mask);
    // The counts must agree before the bytes are compared: memcmp takes its length from `b` and
    // would read past a shorter list in `a`.
    ASSERT_EQ(a.FitFrt.Count(), b.FitFrt.Count());
    // A byte comparison demands the very same values, with no tolerance; a refit that came out
    // nearly equal would fail it.
    EXPECT_EQ(std::memcmp(&a.FitFrt[0], &b.FitFrt[0], sizeof(KTools::Vec3D) * b.FitFrt.Count()), 0);
    ASSERT_EQ(a.FitOld.Count(), b.FitOld.Count());
    EXPECT_EQ(std::memcmp(&a.FitOld[0], &b.FitOld[0], sizeof(KTools::Vec3D)), 0);
    ASSERT_EQ(a.FitExt.Count(), b.FitExt.Count());
    EXPECT_EQ(std::memcmp(&a.FitExt[0], &b.FitExt[0], sizeof(double) * b.FitExt.Count()), 0);
    // Nothing drawn after an invalid fit.
    EXPECT_EQ(Vectors(display, kFrontGroup), 0);
    EXPECT_EQ(Markers(display, kPointGroup), 0);
}

// The opposite path: a fit that succeeds is stored, then drawn, and the drawing is compared with
// what was stored.
TEST(NewFrontPreview, GoodFitDrawsPointsAndFrontWithoutABox)
{
    CircleStep s;
    KelTest::ScriptedPrompter prompter;  // no answer: a box would fail the test
    DisplayObject display;
    DrawInputs draw;
    draw.history = &s.history;
    // One point list per front: the circle has a single front, so one list is appended and then
    // filled in point order.
    draw.growthPoints.AppendDefault();
    for (int p = 0; p < s.history.steps[0].fronts[0].points.Count(); ++p)
        draw.growthPoints[0].Append(s.history.GetExtendedPoint(0, 0, p));
    const NewFrontFitOutcome out = Refresh(nullptr, s.in, draw, s.options, s.scaleNode, s.state, &s.guard, display);
    // The rest reads the stored fit and the drawn lists, so the test stops here if nothing was
    // stored.
    ASSERT_TRUE(out.stored);
    EXPECT_TRUE(prompter.asked.empty());
    // One marker for each extended point gathered above, 60 in all.
    EXPECT_EQ(Markers(display, kPointGroup), 60);
    const CrackFront& front = s.history.steps[0].fronts[0];
    // The front is an open chain of segments: n fitted points give n - 1 vectors. Stopping on a
    // mismatch also protects the access to vectors[0] when nothing was drawn.
    ASSERT_EQ(Vectors(display, kFrontGroup), front.FitFrt.Count() - 1);
    const auto& vectors = *GroupOf(display, kFrontGroup)->vectors;
    EXPECT_EQ(vectors[0].color, kNewFrontColor);
    EXPECT_EQ(vectors[0].width, 2.0);
    // The first segment starts at exactly the first fitted point; drawing neither rounds nor moves
    // it.
    EXPECT_EQ(std::memcmp(&vectors[0].tail, &front.FitFrt[0], sizeof(KTools::Vec3D)), 0);
    EXPECT_EQ((*GroupOf(display, kPointGroup)->markers)[0].color, kPointColor);
}

// Two fronts drawn from stored fits: grow flags, no smoothing, the individual highlight.
struct TwoFronts {
    // The sizes differ so that a total tells which front was drawn. Front 0 has 2 growth points
    // and a 3-point fit (2 segments); front 1 has 3 growth points and a 2-point fit (1 segment).
    // Only front 1 has a fitted old front, 3 points or 2 segments.
    TwoFronts()
    {
        history.EnsureFront(0, 0);
        history.EnsureFront(0, 1);
        // The fronts lie at different y: new fits at 0 and 5, growth points at 1 and 6, the old
        // front at 4. A coordinate therefore identifies its source.
        history.SetFitFront(0, 0, {KTools::Vec3D(0, 0, 0), KTools::Vec3D(1, 0, 0), KTools::Vec3D(2, 0, 0)});
        history.SetFitFront(0, 1, {KTools::Vec3D(0, 5, 0), KTools::Vec3D(1, 5, 0)});
        history.SetFitOldFront(0, 1, {KTools::Vec3D(0, 4, 0), KTools::Vec3D(1, 4, 0), KTools::Vec3D(2, 4, 0)});
        draw.history = &history;
        draw.growthPoints = {{KTools::Vec3D(0, 1, 0), KTools::Vec3D(1, 1, 0)},
                             {KTools::Vec3D(0, 6, 0), KTools::Vec3D(1, 6, 0), KTools::Vec3D(2, 6, 0)}};
        // The options are set up for two fronts before the cases write frontFitType[1].
        options.SetFrontCount(2);
        KTools::List<FitData> fits;
        options.LoadFitData(fits);
    }
    CrackGrowth history;
    DrawInputs draw;
    FittingOptionsData options;
    DisplayObject display;
};

TEST(NewFrontPreview, GroupsFollowGrowFlagsFitTypesAndTheFrontShown)
{
    // `points`, `segments` and `highlight` are the expected counts in the point, front and
    // front-end groups. An empty `grow` list stands for every front growing.
    struct Case {
        const char* what;
        KTools::List<bool> grow;
        int secondType;
        int mode;
        int points, segments, highlight;
    };
    // Both fronts give 2 + 3 = 5 points and 2 + 1 = 3 segments. Not growing front 1 removes its
    // points and its segment, leaving 2 and 2. An unsmoothed fit type removes just the segment,
    // leaving 5 and 2.
    const Case cases[] = {
        {"both grow", {}, FitFrontParams::FIXED_ORDER_POLY, 0, 5, 3, 0},
        {"second not grown", {true, false}, FitFrontParams::FIXED_ORDER_POLY, 0, 2, 2, 0},
        {"second not smoothed", {true, true}, FitFrontParams::NOFIT_EXTRAP, 0, 5, 2, 0},
        {"second without extrapolation", {true, true}, FitFrontParams::NOFIT_NOEXTRAP, 0, 5, 2, 0},
        {"individual, second shown", {}, FitFrontParams::FIXED_ORDER_POLY, 1, 5, 3, 2},
    };
    for (const Case& c : cases) {
        // Built anew for each case, so no group drawn by an earlier case can add to the counts.
        TwoFronts t;
        t.draw.growFlags = c.grow;
        t.options.frontFitType[1] = static_cast<FitFrontParams::SmoothingOpts>(c.secondType);
        t.options.applyTo.Set(c.mode);
        // Front 1 is the one shown in every case, yet a highlight is expected only with mode 1:
        // the mode decides, not the selection alone.
        t.options.frontShown.Set(1);
        DrawFronts(t.draw, t.options, t.display);
        EXPECT_EQ(Markers(t.display, kPointGroup), c.points) << c.what;
        EXPECT_EQ(Vectors(t.display, kFrontGroup), c.segments) << c.what;
        EXPECT_EQ(Vectors(t.display, kFrontEndGroup), c.highlight) << c.what;
        if (c.highlight > 0) {
            const auto* g = GroupOf(t.display, kFrontEndGroup);
            // The highlight traces the old front, not the new one: its two segments come from the
            // three points at y = 4.
            EXPECT_EQ((*g->vectors)[0].color, kOldFrontColor);
            EXPECT_EQ((*g->vectors)[0].width, 3.0);
            ASSERT_EQ(CountOf(g->texts), 1);
            EXPECT_STREQ((*g->texts)[0].text.CStr(), "e0");
            EXPECT_EQ((*g->texts)[0].pos.y, 4.0);  // the first point of the fitted old front
        }
        // Marker size: every growing front's points and new front, whatever its fit type.
        t.draw.markerType = 6;
        // RedrawMarkers gets no options and so cannot filter by fit type. In the two unsmoothed
        // cases the front group goes from 2 segments to 3 here.
        RedrawMarkers(t.draw, t.display);
        // Only a two-entry list with a false second flag leaves front 1 out; the empty list counts
        // as both growing.
        const int grown = c.grow.Count() == 2 && !c.grow[1] ? 1 : 2;
        EXPECT_EQ(Vectors(t.display, kFrontGroup), grown == 2 ? 3 : 2) << c.what;
        EXPECT_EQ((*GroupOf(t.display, kPointGroup)->markers)[0].type, 6) << c.what;
        EXPECT_EQ(Vectors(t.display, kFrontEndGroup), c.highlight) << c.what;  // untouched
    }
}

// ReportWarnings shows at most one box for a state, and showing it disarms the warnings.
TEST(NewFrontPreview, WarningBoxes)
{
    // A null title means that no box is expected.
    struct Case {
        bool armed, switched, failed;
        const char* title;
        const char* text;
    };
    // The first row sets both flags and expects the switch text, so a switched fit type takes
    // precedence over a failed fit. The last row sets both as well but is not armed, and stays
    // silent.
    const Case cases[] = {
        {true, true, true, "Fit type switch",
         "Fit type was switched for front 3.\nVerify fit for all fronts before proceeding."},
        {true, false, true, "Growth/Extrapolation warning", "Ends of new crack front overlap with old.\nVerify before proceeding."},
        {true, false, false, nullptr, nullptr},
        {false, true, true, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        KelTest::ScriptedPrompter prompter;
        // The answer is queued only where a box is expected.
        if (c.title) prompter.Answer(kOk);
        NewFrontFitState state;
        state.warningsArmed = c.armed;
        state.fitTypeSwitched = c.switched;
        state.fitFailed = c.failed;
        // Counted from zero, while the text counts from one: index 2 is reported as front 3.
        state.switchedFront = 2;
        ReportWarnings(nullptr, state);
        if (c.title) {
            ASSERT_EQ(prompter.asked.size(), 1u);
            EXPECT_EQ(prompter.asked[0].title, c.title);
            EXPECT_EQ(prompter.asked[0].text, c.text);
            EXPECT_FALSE(state.warningsArmed);
        } else {
            EXPECT_TRUE(prompter.asked.empty());
            // Without a box the flag keeps its value: the third row stays armed for a later
            // problem, the fourth stays unarmed.
            EXPECT_EQ(state.warningsArmed, c.armed);
        }
    }
}

TEST(NewFrontPreview, CrackGeometryOutlineIsThePatchEdges)
{
    FlawGeometry flaw;
    FlawGeometry::Patch patch;
    // A right triangle with legs of length 1 along x and y, so its edges measure 1, 1 and sqrt(2).
    patch.surface = FlawTesting::FlatPatch(KTools::Vec3D(0, 0, 0), KTools::Vec3D(1, 0, 0), KTools::Vec3D(0, 1, 0));
    flaw.patches.Append(patch);
    DisplayObject display;
    DrawCrackGeometry(&flaw, true, display);
    // 3 edges of 5 pieces each.
    ASSERT_EQ(Vectors(display, kCrackGeomGroup), 15);
    // Five straight pieces per edge: together the triangle's perimeter, 2 + sqrt(2), every end
    // on the plane z = 0 and inside the triangle.
    double length = 0.0;
    for (const auto& v : *GroupOf(display, kCrackGeomGroup)->vectors) {
        length += (v.head - v.tail).Length();
        for (const KTools::Vec3D& p : {v.tail, v.head}) {
            EXPECT_NEAR(p.z, 0.0, 1e-12);
            EXPECT_GE(p.x, -1e-12);
            EXPECT_GE(p.y, -1e-12);
            // The slanted edge is the line x + y = 1; with x and y not negative this bounds the
            // triangle.
            EXPECT_LE(p.x + p.y, 1.0 + 1e-12);
        }
    }
    EXPECT_NEAR(length, 2.0 + std::sqrt(2.0), 1e-12);
    // Hidden, or no flaw: the group is emptied.
    DrawCrackGeometry(&flaw, false, display);
    EXPECT_EQ(Vectors(display, kCrackGeomGroup), 0);
    // Drawn again first, so that the null flaw has a filled group to empty; after the hidden call
    // it would already be at 0.
    DrawCrackGeometry(&flaw, true, display);
    DrawCrackGeometry(nullptr, true, display);
    EXPECT_EQ(Vectors(display, kCrackGeomGroup), 0);
}

}  // namespace
