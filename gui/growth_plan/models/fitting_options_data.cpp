/*
 * Moves fitting settings between the caller's records, the shared values on display and the
 * parallel per-front lists. SetFrontCount has to run before LoadFitData, because the lists are
 * built to that count. After loading, SelectFront copies one front's entries into the shared
 * values, and StoreCurrentFront or ApplyToAllFronts carries edits back to the lists. StoreFitData
 * finally writes the records out, and RestrictForClosedFronts overrides fit types according to
 * which fronts are closed.
 */
#include "gui/growth_plan/models/fitting_options_data.hpp"

using FitData = FittingOptionsData::FitData;
using Smoothing = FitFrontParams::SmoothingOpts;

namespace {

/// Every field but the adjustment flag, which is shared by all fronts.
bool SameSettings(const FitData& a, const FitData& b)
{
    // Giving the copy b's flag makes the whole-record comparison ignore just that field; the
    // keep-all-points flag still counts.
    FitData x = a;
    x.autoAdjustFit = b.autoAdjustFit;
    return x == b;
}

}  // namespace

FitData FittingOptionsData::Defaults()
{
    FitData d;
    d.fitType = FitFrontParams::FIXED_ORDER_POLY;
    d.polyOrder = 3;
    d.discardStart = 0;
    d.discardEnd = 0;
    d.extrapolateStart = 2.0;
    d.extrapolateEnd = 2.0;
    d.multPolyRatio = 5;
    d.mvPolyRange = 5;
    d.retainAllNodes = false;
    d.autoAdjustFit = true;
    d.isPartialFit = false;
    d.partialExtensionTol = 0.0;
    return d;
}

void FittingOptionsData::SetFrontCount(int fronts)
{
    // A negative count becomes 0. The per-front lists are not resized here; they keep their old
    // length until LoadFitData rebuilds them.
    numFronts = fronts < 0 ? 0 : fronts;
    selectorValues.Clear();
    for (int i = 0; i < numFronts; ++i) selectorValues.Append(i);
}

int FittingOptionsData::FrontIndex(int index) const
{
    const int n = frontFitType.Count();
    // With three entries, -1 becomes 2 and -3 becomes 0, while -4 becomes -1 and is rejected. The
    // bound comes from frontFitType alone, so the other per-front lists must have the same length.
    if (index < 0) index += n;
    return index >= 0 && index < n ? index : -1;
}

void FittingOptionsData::LoadShared(const FitData& d)
{
    fitType.Set(d.fitType);
    polyOrder.Set(d.polyOrder);
    extrapStart.Set(d.extrapolateStart);
    extrapEnd.Set(d.extrapolateEnd);
    ignoreStart.Set(d.discardStart);
    ignoreEnd.Set(d.discardEnd);
    multPolyRatio.Set(d.multPolyRatio);
    movingPolyRange.Set(d.mvPolyRange);
    // These two are plain members, so unlike the observed values around them they change without a
    // notification.
    partialFit = d.isPartialFit;
    partialTolerance = d.partialExtensionTol;
    autoAdjust.Set(d.autoAdjustFit);
}

void FittingOptionsData::SetFrontFitData(int index, const FitData& d)
{
    const int i = FrontIndex(index);
    if (i < 0) return;
    frontFitType[i] = static_cast<Smoothing>(d.fitType);
    frontPolyOrder[i] = d.polyOrder;
    frontExtrapStart[i] = d.extrapolateStart;
    frontExtrapEnd[i] = d.extrapolateEnd;
    frontIgnoreStart[i] = d.discardStart;
    frontIgnoreEnd[i] = d.discardEnd;
    frontMultPolyRatio[i] = d.multPolyRatio;
    frontMovingPolyRange[i] = d.mvPolyRange;
    frontPartialFit[i] = d.isPartialFit;
    frontPartialTolerance[i] = d.partialExtensionTol;
}

FitData FittingOptionsData::FrontFitData(int index) const
{
    // Starting from the defaults means an index outside the lists still returns a complete record.
    FitData d = Defaults();
    const int i = FrontIndex(index);
    if (i >= 0) {
        d.fitType = frontFitType[i];
        d.polyOrder = frontPolyOrder[i];
        d.extrapolateStart = frontExtrapStart[i];
        d.extrapolateEnd = frontExtrapEnd[i];
        d.discardStart = frontIgnoreStart[i];
        d.discardEnd = frontIgnoreEnd[i];
        d.multPolyRatio = frontMultPolyRatio[i];
        d.mvPolyRange = frontMovingPolyRange[i];
        d.isPartialFit = frontPartialFit[i];
        d.partialExtensionTol = frontPartialTolerance[i];
    }
    d.retainAllNodes = false;
    // The adjustment flag has no per-front list, so every front's record reports the same shared
    // value.
    d.autoAdjustFit = autoAdjust.Get();
    return d;
}

void FittingOptionsData::LoadFitData(FitList& fits)
{
    if (fits.Count() == 0) fits.Append(Defaults());
    const FitData first = fits[0];
    // The shared values are set while the per-front lists still hold their previous entries;
    // anything written to those lists before the clearing below is lost.
    LoadShared(first);

    for (auto* list : {&frontPolyOrder, &frontIgnoreStart, &frontIgnoreEnd, &frontMultPolyRatio,
                       &frontMovingPolyRange})
        list->Clear();
    frontFitType.Clear();
    frontExtrapStart.Clear();
    frontExtrapEnd.Clear();
    frontPartialFit.Clear();
    frontPartialTolerance.Clear();
    // Records are matched to fronts by position only when the counts agree. Two records for three
    // fronts, for example, give all three fronts the first record.
    const bool perFront = fits.Count() == numFronts;
    for (int f = 0; f < numFronts; ++f) {
        const FitData& d = perFront ? fits[f] : first;
        frontFitType.Append(static_cast<Smoothing>(d.fitType));
        frontPolyOrder.Append(d.polyOrder);
        frontExtrapStart.Append(d.extrapolateStart);
        frontExtrapEnd.Append(d.extrapolateEnd);
        frontIgnoreStart.Append(d.discardStart);
        frontIgnoreEnd.Append(d.discardEnd);
        frontMultPolyRatio.Append(d.multPolyRatio);
        frontMovingPolyRange.Append(d.mvPolyRange);
        frontPartialFit.Append(d.isPartialFit);
        frontPartialTolerance.Append(d.partialExtensionTol);
    }

    // Differing records cannot be represented by one shared setting. If the mode stayed at "all",
    // the next ApplyToAllFronts would overwrite them with the shared values.
    if (applyTo.Get() == kApplyAll && fits.Count() >= 2) {
        for (int i = 1; i < fits.Count(); ++i)
            if (!SameSettings(fits[i], first)) applyTo.Set(kApplyIndividual);
    }
}

void FittingOptionsData::StoreFitData(FitList& fits) const
{
    fits.Clear();
    if (numFronts <= 0) return;
    // A single front is read straight from the shared values, so its edits are stored even if
    // StoreCurrentFront was not called.
    if (numFronts == 1) {
        FitData d;
        d.fitType = fitType.Get();
        d.polyOrder = polyOrder.Get();
        d.discardStart = ignoreStart.Get();
        d.discardEnd = ignoreEnd.Get();
        d.extrapolateStart = extrapStart.Get();
        d.extrapolateEnd = extrapEnd.Get();
        d.multPolyRatio = multPolyRatio.Get();
        d.mvPolyRange = movingPolyRange.Get();
        d.retainAllNodes = false;
        d.autoAdjustFit = autoAdjust.Get();
        d.isPartialFit = partialFit;
        d.partialExtensionTol = partialTolerance;
        fits.Append(d);
        return;
    }
    // With several fronts the lists are the source, so an edit to the shared values counts only
    // once it has been copied into them. Lists shorter than the front count yield default records
    // for the rest.
    for (int f = 0; f < numFronts; ++f) fits.Append(FrontFitData(f));
}

void FittingOptionsData::ApplyToAllFronts()
{
    // In individual mode this does nothing, which keeps the separate settings of the fronts
    // intact.
    if (applyTo.Get() != kApplyAll) return;
    for (int f = 0; f < frontFitType.Count(); ++f) {
        frontFitType[f] = static_cast<Smoothing>(fitType.Get());
        frontPolyOrder[f] = polyOrder.Get();
        frontExtrapStart[f] = extrapStart.Get();
        frontExtrapEnd[f] = extrapEnd.Get();
        frontIgnoreStart[f] = ignoreStart.Get();
        frontIgnoreEnd[f] = ignoreEnd.Get();
        frontMultPolyRatio[f] = multPolyRatio.Get();
        frontMovingPolyRange[f] = movingPolyRange.Get();
    }
}

void FittingOptionsData::StoreCurrentFront()
{
    // The target is whichever front frontShown names at this moment, so store before that value
    // moves on to another front. The partial-fit flag and tolerance are not written here.
    const int i = FrontIndex(frontShown.Get());
    if (i < 0) return;
    frontFitType[i] = static_cast<Smoothing>(fitType.Get());
    frontPolyOrder[i] = polyOrder.Get();
    frontIgnoreStart[i] = ignoreStart.Get();
    frontIgnoreEnd[i] = ignoreEnd.Get();
    frontMultPolyRatio[i] = multPolyRatio.Get();
    frontMovingPolyRange[i] = movingPolyRange.Get();
    StoreExtrapolation();
}

void FittingOptionsData::StoreExtrapolation()
{
    const int i = FrontIndex(frontShown.Get());
    if (i < 0) return;
    frontExtrapStart[i] = extrapStart.Get();
    frontExtrapEnd[i] = extrapEnd.Get();
}

void FittingOptionsData::SelectFront(int index)
{
    // frontShown is left as it is; the caller has to keep it in step with the index, or a later
    // StoreCurrentFront writes these values to another front.
    const int i = FrontIndex(index);
    if (i < 0) return;
    fitType.Set(frontFitType[i]);
    polyOrder.Set(frontPolyOrder[i]);
    extrapStart.Set(frontExtrapStart[i]);
    extrapEnd.Set(frontExtrapEnd[i]);
    ignoreStart.Set(frontIgnoreStart[i]);
    ignoreEnd.Set(frontIgnoreEnd[i]);
    multPolyRatio.Set(frontMultPolyRatio[i]);
    movingPolyRange.Set(frontMovingPolyRange[i]);
    partialFit = frontPartialFit[i];
    partialTolerance = frontPartialTolerance[i];
}

FittingOptionsData::Usable FittingOptionsData::RestrictForClosedFronts(const KTools::List<bool>& closedFronts)
{
    // An empty list leaves this false and so takes the same path as a list of closed fronts only.
    bool anyOpen = false;
    for (bool closed : closedFronts) anyOpen = anyOpen || !closed;

    Usable usable;
    // The guard holds until the method returns, so the Set calls below run with the host's flag
    // raised; a null guard is accepted.
    FitGuardSet guard(hostUpdating);
    if (anyOpen) {
        for (int f = 0; f < closedFronts.Count(); ++f) {
            if (!closedFronts[f]) continue;
            // The mode switches before the range check, so even a closed front beyond the lists
            // selects individual fitting. With flags {false, true}, front 0 keeps its settings
            // while front 1 gets a moving polynomial without ignored points or extrapolation.
            applyTo.Set(kApplyIndividual);
            if (f >= frontFitType.Count()) continue;
            frontFitType[f] = FitFrontParams::MOVING_POLY;
            frontIgnoreStart[f] = 0;
            frontIgnoreEnd[f] = 0;
            frontExtrapStart[f] = 0.0;
            frontExtrapEnd[f] = 0.0;
        }
        usable.hermitian = false;
        return usable;
    }
    // With no open front, the shared type and every entry become Hermitian together, so the
    // apply-to mode need not change. The stored extrapolation and ignored-point values stay,
    // although their fields are reported unusable.
    fitType.Set(FitFrontParams::HERMITIAN);
    for (int f = 0; f < frontFitType.Count(); ++f) frontFitType[f] = FitFrontParams::HERMITIAN;
    usable.kinkExtenPoly = false;
    usable.fixedOrderPoly = false;
    usable.multiplePoly = false;
    usable.extrapolationFields = false;
    usable.ignoredPointsFields = false;
    return usable;
}
