/*
 * Fits the new crack fronts of a growth step and draws them, with the growth points and the flaw
 * outline, into a 3-D display. Refresh is the full path: it clears the old drawing, fits, draws if
 * the fit was stored, renders, and reports what went wrong. The parts share the NewFrontFitState,
 * whose warningsArmed flag holds back further warnings once a box has been shown. Fronts are read
 * from the last step of the crack history, and each kind of drawing has its own display group, so
 * one can be replaced without touching the others.
 */
#include "gui/growth_plan/options/new_front_preview.hpp"

#include <cstdio>

#include "flaws/shapes/flaw_geometry.hpp"
#include "gui/kit/plots/display_drawing.hpp"
#include "gui/kit/dialogs/ui_prompter.hpp"
#include "ktools/io/message_catalog.hpp"
#include "records/history/crack_growth.hpp"

using KTools::List;
using KTools::Vec3D;

namespace GrowthPreview {

namespace {

KTools::String Tr(const char* text) { return KTools::Translate(text); }

// Returns null for a missing or empty history and for an index outside the last step, so callers
// test the pointer and not the range. It points into the history and is good only while those
// lists stay unchanged.
const CrackFront* LastStepFront(const CrackGrowth* history, int f)
{
    if (history == nullptr || history->steps.Count() == 0) return nullptr;
    const CrackStep& last = history->steps[history->steps.Count() - 1];
    return f >= 0 && f < last.fronts.Count() ? &last.fronts[f] : nullptr;
}

int FrontCount(const DrawInputs& in)
{
    if (in.history == nullptr || in.history->steps.Count() == 0) return 0;
    return in.history->steps[in.history->steps.Count() - 1].fronts.Count();
}

void DrawPointsAndFront(const DrawInputs& in, int f, bool withFront, KELView::DisplayManager& display)
{
    // The list of growth points may be shorter than the number of fronts; a front beyond its end
    // gets no markers but can still get its curve.
    if (f < in.growthPoints.Count())
        KelKit::DrawPointMarkers(in.growthPoints[f], display, kPointColor, in.markerType, kPointGroup);
    const CrackFront* front = LastStepFront(in.history, f);
    if (withFront && front != nullptr) KelKit::DrawPolyline(front->FitFrt, display, kNewFrontColor, 2.0f, kFrontGroup);
}

}  // namespace

NewFrontFitOutcome FitAndReport(FXWindow* owner, const NewFrontFitInputs& in, FittingOptionsData& options,
                                double& scaleNode, NewFrontFitState& state, bool* updatingGuard)
{
    const NewFrontFitOutcome out = FitNewFrontsCore(in, options, scaleNode, state, updatingGuard);
    if (out.invalidFit) {
        UiPrompter::Current().Message(MessageKind::Warning, owner, Tr(kInvalidFitTitle),
                                      FXString(Tr(kInvalidFitText).CStr()));
        // Disarming here keeps ReportWarnings from adding a second box for the same fit when
        // Refresh calls it afterwards.
        state.warningsArmed = false;
    }
    return out;
}

NewFrontFitOutcome FitAndDraw(FXWindow* owner, const NewFrontFitInputs& in, const DrawInputs& draw,
                              FittingOptionsData& options, double& scaleNode, NewFrontFitState& state,
                              bool* updatingGuard, KELView::DisplayManager& display)
{
    const NewFrontFitOutcome out = FitAndReport(owner, in, options, scaleNode, state, updatingGuard);
    // If nothing was stored, the history may not match the current settings, so nothing is drawn
    // from it.
    if (out.stored) {
        DrawFronts(draw, options, display);
        display.Render();
    }
    return out;
}

NewFrontFitOutcome Refresh(FXWindow* owner, const NewFrontFitInputs& in, const DrawInputs& draw,
                           FittingOptionsData& options, double& scaleNode, NewFrontFitState& state,
                           bool* updatingGuard, KELView::DisplayManager& display)
{
    display.ClearGroup(kPointGroup);
    display.ClearGroup(kFrontGroup);
    // In "individual" mode the group is left alone here, because DrawFronts clears and rebuilds it
    // itself.
    if (options.applyTo.Get() != FittingOptionsData::kApplyIndividual) display.ClearGroup(kFrontEndGroup);
    // Has to come before the fit, which reads the per-front settings.
    options.ApplyToAllFronts();
    const NewFrontFitOutcome out = FitAndDraw(owner, in, draw, options, scaleNode, state, updatingGuard, display);
    // Needed when the fit was not stored: FitAndDraw has not rendered then, and the cleared groups
    // would stay visible.
    display.Render();
    ReportWarnings(owner, state);
    return out;
}

void ReportWarnings(FXWindow* owner, NewFrontFitState& state)
{
    if (!state.warningsArmed) return;
    if (state.fitTypeSwitched) {
        char text[256];
        // Fronts are numbered from 0 in the code and from 1 in the message, so switchedFront 0 is
        // reported as 1.
        std::snprintf(text, sizeof text, Tr(kFitSwitchText).CStr(), state.switchedFront + 1);
        UiPrompter::Current().Message(MessageKind::Warning, owner, Tr(kFitSwitchTitle), FXString(text));
        state.warningsArmed = false;
    } else if (state.fitFailed) {
        UiPrompter::Current().Message(MessageKind::Warning, owner, Tr(kFitOverlapTitle),
                                      FXString(Tr(kFitOverlapText).CStr()));
        state.warningsArmed = false;
    }
}

void DrawFronts(const DrawInputs& in, const FittingOptionsData& options, KELView::DisplayManager& display)
{
    const int n = FrontCount(in);
    for (int f = 0; f < n; ++f) {
        if (!FrontGrows(in.growFlags, f)) continue;
        // A front without an entry in the per-front list takes the common fit type.
        const int type = f < options.frontFitType.Count() ? options.frontFitType[f] : options.fitType.Get();
        const bool smooth = type != FitFrontParams::NOFIT_EXTRAP && type != FitFrontParams::NOFIT_NOEXTRAP;
        DrawPointsAndFront(in, f, smooth, display);
    }
    if (options.applyTo.Get() == FittingOptionsData::kApplyIndividual) {
        display.ClearGroup(kFrontEndGroup);
        int shown = options.frontShown.Get();
        // A negative index counts from the end: with 3 fronts, -1 becomes 2, the last one. An
        // index still out of range gives a null front below, and the group stays empty.
        if (shown < 0) shown += n;
        const CrackFront* front = LastStepFront(in.history, shown);
        if (front != nullptr && front->FitOld.Count() > 0) {
            KelKit::DrawPolyline(front->FitOld, display, kOldFrontColor, 3.0f, kFrontEndGroup);
            display.BeginGroup(kFrontEndGroup);
            display.PushTextColor(kOldFrontColor);
            display.AddText(front->FitOld[0], "e0");
            display.EndGroup();
            display.PopTextColor();
        }
    }
}

// Redraws from the stored results without a new fit. It does not render, so the caller has to.
void RedrawMarkers(const DrawInputs& in, KELView::DisplayManager& display)
{
    display.ClearGroup(kPointGroup);
    display.ClearGroup(kFrontGroup);
    const int n = FrontCount(in);
    for (int f = 0; f < n; ++f)
        if (FrontGrows(in.growFlags, f)) DrawPointsAndFront(in, f, true, display);
}

void DrawCrackGeometry(const FlawGeometry* flaw, bool show, KELView::DisplayManager& display)
{
    // Clearing comes before the early return, so that turning the outline off, or losing the flaw,
    // also removes the old one.
    display.ClearGroup(kCrackGeomGroup);
    if (flaw == nullptr || flaw->patches.Count() == 0 || !show) return;
    display.BeginGroup(kCrackGeomGroup);
    for (const FlawGeometry::Patch& patch : flaw->patches) {
        // The edges v = 0, u + v = 1 and u = 0, five straight pieces each.
        for (int edge = 0; edge < 3; ++edge) {
            for (int k = 0; k < 5; ++k) {
                // The divisor is a double on purpose; integer division would make t0 zero for each
                // k.
                const double t0 = k / 5.0;
                const double t1 = (k + 1) / 5.0;
                Vec3D a, b;
                if (edge == 0) {
                    a = patch.surface.Evaluate(t0, 0.0);
                    b = patch.surface.Evaluate(t1, 0.0);
                } else if (edge == 1) {
                    // Runs from (1, 0) to (0, 1); the first piece goes from (1, 0) to (0.8, 0.2).
                    // With the other two edges it closes the loop around the triangle, 15 pieces
                    // per patch.
                    a = patch.surface.Evaluate(1.0 - t0, t0);
                    b = patch.surface.Evaluate(1.0 - t1, t1);
                } else {
                    a = patch.surface.Evaluate(0.0, 1.0 - t0);
                    b = patch.surface.Evaluate(0.0, 1.0 - t1);
                }
                display.AddVector(a, b);
            }
        }
    }
    display.EndGroup();
}

}  // namespace GrowthPreview
