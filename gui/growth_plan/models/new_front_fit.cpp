/*
 * Fits the new crack fronts of the last growth step and stores the result in the crack history.
 * Settings are first padded to one entry per front, repaired and adjusted, then handed to the
 * fitter as a list that it may change. The returned settings go back into the options, even when
 * the fit turns out invalid, while the history is written only after all fronts have passed the
 * checks. The state object carries warnings and the once-per-page adjustment from one call to the
 * next.
 */
#include "gui/growth_plan/models/new_front_fit.hpp"

#include <cmath>

#include "flaws/shapes/flaw_geometry.hpp"
#include "fracture/front_fit/flaw_front.hpp"
#include "records/growth/growth_params.hpp"
#include "records/history/crack_growth.hpp"

using KTools::List;
using KTools::Vec3D;
using FitData = FitFrontParams::FitData;

namespace {

// True for an empty list. A single NaN or infinite coordinate makes it false.
bool AllFinite(const List<Vec3D>& points)
{
    for (const Vec3D& p : points)
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
    return true;
}

/// Gives every per-front list `n` entries, so that a page loaded with fewer never reads past them.
void EnsureEntries(FittingOptionsData& o, int n)
{
    // The length of frontFitType alone decides how many entries are added, so the lists must grow
    // together. New entries copy front 0: with one entry and n = 3, fronts 1 and 2 get its
    // settings.
    while (o.frontFitType.Count() < n) {
        const FitData d = o.frontFitType.Count() > 0 ? o.FrontFitData(0) : FittingOptionsData::Defaults();
        o.frontFitType.Append(static_cast<FitFrontParams::SmoothingOpts>(d.fitType));
        o.frontPolyOrder.Append(d.polyOrder);
        o.frontExtrapStart.Append(d.extrapolateStart);
        o.frontExtrapEnd.Append(d.extrapolateEnd);
        o.frontIgnoreStart.Append(d.discardStart);
        o.frontIgnoreEnd.Append(d.discardEnd);
        o.frontMultPolyRatio.Append(d.multPolyRatio);
        o.frontMovingPolyRange.Append(d.mvPolyRange);
        o.frontPartialFit.Append(d.isPartialFit);
        o.frontPartialTolerance.Append(d.partialExtensionTol);
    }
}

}  // namespace

bool FrontGrows(const List<bool>& growFlags, int front)
{
    // The length test comes first and guards the index: for front 2 and two flags, 2 < 3 is true
    // and the list is not read.
    return growFlags.Count() < front + 1 || growFlags[front];
}

NewFrontFitOutcome FitNewFrontsCore(const NewFrontFitInputs& in, FittingOptionsData& o, double& scaleNode,
                                    NewFrontFitState& state, bool* updatingGuard)
{
    NewFrontFitOutcome out;
    // Returns before anything is touched, with `ran` still false; the pointers must be checked
    // before they are used below.
    if (!in.extensionsValid || in.history == nullptr || in.fitter == nullptr) return out;
    if (in.history->steps.Count() == 0) return out;
    const int step = in.history->steps.Count() - 1;
    const int n = in.history->steps[step].fronts.Count();
    if (n == 0) return out;
    out.ran = true;
    FlawFront& fitter = *in.fitter;
    EnsureEntries(o, n);

    // 1. Repairs of values typed out of range.
    for (int f = 0; f < o.frontFitType.Count(); ++f) {
        if (o.frontIgnoreStart[f] < 0) o.frontIgnoreStart[f] = 0;
        if (o.frontIgnoreEnd[f] < 0) o.frontIgnoreEnd[f] = 0;
        // A negative extrapolation goes to 1.0, not to 0: -2.0 becomes 1.0, while a typed 0.0 is
        // kept.
        if (o.frontExtrapStart[f] < 0.0) o.frontExtrapStart[f] = 1.0;
        if (o.frontExtrapEnd[f] < 0.0) o.frontExtrapEnd[f] = 1.0;
    }

    // 2. Fronts that split off the flaw's own may run outside at their new ends: leave the
    //    outside end points out of the fit, once per page.
    if (in.flaw != nullptr && in.flaw->fronts.Count() < n && o.autoAdjust.Get() && !state.adjustmentDone) {
        // Kept in the caller's state, so later fits do not overwrite the end-point counts again.
        state.adjustmentDone = true;
        out.adjusted = true;
        List<KTools::Pair<int, int>> proposals;
        fitter.CountOutsideEndPoints(fitter.newPoints, in.flaw->template_params.radii, proposals);
        for (int f = 0; f < proposals.Count() && f < n; ++f) {
            o.frontIgnoreStart[f] = proposals[f].first;
            o.frontIgnoreEnd[f] = proposals[f].second;
            // Fronts with nothing to leave out keep their fit type and order.
            if (proposals[f].first > 0 || proposals[f].second > 0) {
                o.frontFitType[f] = FitFrontParams::FIXED_ORDER_POLY;
                o.frontPolyOrder[f] = 3;
            }
        }
        // 1.2 becomes 0.95, while 0.7 is kept.
        if (scaleNode >= 1.0) {
            scaleNode = 0.95;
            out.scaleNodeChanged = true;
        }
    }

    // 3. An extension far beyond the step asked for.
    if (in.incrementMode == 0) {
        double largest = 0.0;
        bool any = false;
        for (const List<double>& front : fitter.extensions)
            for (double e : front) {
                // `any` lets the first extension count even if it is negative, and skips the check
                // when there are none.
                if (!any || e > largest) largest = e;
                any = true;
            }
        if (any && largest > 1000.0 * in.requestedExtension) {
            FrontFitWarning("Maximum extension >> StepSize");
            // Both ends are excluded: 0.7 becomes 0.999, but 0.4 and 1.0 stay. The 0.95 set in
            // step 2 falls inside and is raised too.
            if (scaleNode > 0.5 && scaleNode < 1.0) {
                scaleNode = 0.999;
                out.scaleNodeChanged = true;
            }
        }
    }

    // 4-6. The fit.
    List<FitData> fits;
    for (int f = 0; f < n; ++f) fits.Append(o.FrontFitData(f));
    // The fitter may change `fits`, so this copy is what the fit types are compared with
    // afterwards.
    const List<FitData> sent = fits;
    state.fitFailed = false;
    state.fitTypeSwitched = false;
    List<bool> closed = in.closedFronts;
    while (closed.Count() < n) closed.Append(false);
    List<List<Vec3D>> newFronts, oldFronts;
    List<List<double>> fitExt;
    const bool adjust = o.autoAdjust.Get();
    // A reported failure does not end the call; whether the result is stored depends on the checks
    // in steps 10-11.
    state.fitFailed = fitter.FitFrontPoints(fits, closed, newFronts, oldFronts, fitExt, adjust);
    if (adjust) {
        for (int f = 0; f < fits.Count() && f < sent.Count(); ++f) {
            if (fits[f].fitType != sent[f].fitType) {
                state.warningsArmed = true;
                state.fitTypeSwitched = true;
                // Records the first switched front. It is not reset between fits, so it has
                // meaning only while fitTypeSwitched is true.
                state.switchedFront = f;
                break;
            }
        }
    }

    // 7.
    if (in.kinkCriterion == GrowthParams::KinkAngleStrategy::PLANAR && !fitter.CheckPlanarFit())
        FrontFitWarning("Fit points do not satisfy planar check");

    // 8-9. The returned settings back into the group, without the host reacting.
    {
        FitGuardSet guard(updatingGuard);
        if (state.fitTypeSwitched) o.applyTo.Set(FittingOptionsData::kApplyIndividual);
        // Done before the settings are copied, so that the options and the history receive the
        // same reset values.
        for (FitData& d : fits) ResetUnusedFitParameters(d);
        int shown = o.frontShown.Get();
        // A negative index counts from the end: -1 with three fronts shows front 2.
        if (shown < 0) shown += fits.Count();
        if (shown >= 0 && shown < fits.Count()) o.LoadShared(fits[shown]);
        for (int f = 0; f < fits.Count() && f < n; ++f) o.SetFrontFitData(f, fits[f]);
    }

    // 10-11. Store only a complete, finite fit: an invalid one leaves the history as it was.
    bool valid = newFronts.Count() == n && oldFronts.Count() == n && fitExt.Count() == n;
    // `valid` is tested first so that lists of the wrong length are not indexed. A front without
    // new points passes here and is skipped when storing.
    for (int f = 0; valid && f < n; ++f)
        if (newFronts[f].Count() > 0 && (!AllFinite(newFronts[f]) || !AllFinite(oldFronts[f]))) valid = false;
    if (!valid) {
        out.invalidFit = true;
        state.warningsArmed = false;
        return out;
    }
    // A separate loop from the checks, so that one bad front cannot leave the step half written.
    for (int f = 0; f < n; ++f) {
        if (newFronts[f].Count() == 0) continue;
        in.history->SetFitFront(step, f, newFronts[f]);
        in.history->SetFitOldFront(step, f, oldFronts[f]);
        in.history->SetFitExtensions(step, f, fitExt[f]);
        in.history->SetFitData(step, f, fits[f]);
    }
    out.stored = true;
    return out;
}
