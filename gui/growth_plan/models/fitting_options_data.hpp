#pragma once
// The values of the "Front fitting options" group, free of any toolkit: the shared values that
// the group's controls show (the settings of one front at a time), the per-front lists behind
// them, and the rules that move settings between the two: loading from and storing to the
// per-front fitting records, "all" and "individual" fitting, and the restrictions of closed
// fronts. The group's window (FittingOptionsMixin) derives from it and adds the controls.
//
// Every observed value carries the change tag under which its host observes it; the host tells
// by the tag which setting changed. A negative front index counts from the end of the lists.
#include "gui/base/obs_values.hpp"
#include "ktools/base/list.hpp"
#include "records/history/fit_front_params.hpp"

class FittingOptionsData {
public:
    using FitData = FitFrontParams::FitData;
    using FitList = KTools::List<FitData>;

    /// The change tags of the observed values.
    enum Tag : int {
        kTagFitType = 0,
        kTagPolyOrder = 1,
        kTagExtrapolation = 2,
        kTagIgnoredPoints = 3,
        kTagMultPolyRatio = 4,
        kTagMovingPolyRange = 5,
        kTagFrontShown = 6,
        kTagApplyTo = 8,
        kTagAutoAdjust = 9,
    };
    /// The apply-to modes.
    enum ApplyTo : int { kApplyAll = 0, kApplyIndividual = 1 };

    /// Which fit-type buttons and number fields the closed-front rules leave usable.
    struct Usable {
        bool kinkExtenPoly = true;
        bool fixedOrderPoly = true;
        bool multiplePoly = true;
        bool hermitian = true;
        bool cubicSpline = true;
        bool movingPoly = true;
        bool noSmoothing = true;
        bool extrapolationFields = true;  ///< both extrapolation fields
        bool ignoredPointsFields = true;  ///< both ignored-points fields
    };

    /// The settings used when no fitting data is loaded.
    static FitData Defaults();

    FittingOptionsData() = default;
    FittingOptionsData(const FittingOptionsData&) = delete;
    FittingOptionsData& operator=(const FittingOptionsData&) = delete;

    /// Sets the number of fronts and the selector values 0 to n-1 (the mixin's Build does it).
    void SetFrontCount(int fronts);
    /// The host's updating guard, set while the rules write values the host must not react to.
    void SetUpdatingGuard(bool* guard) { hostUpdating = guard; }

    /// Fills the shared values and the per-front lists from `fits`; an empty list first gets
    /// one default entry appended. Never switches the apply-to mode back to "all".
    void LoadFitData(FitList& fits);
    /// Empties `fits` and writes one entry per front (one from the shared values for a single
    /// front, none without fronts).
    void StoreFitData(FitList& fits) const;
    /// While the mode is "all": the shared settings into every front's entries.
    void ApplyToAllFronts();
    /// ApplyToAllFronts under the name of the read-growth preview's first step.
    void CopyShownToAllFronts() { ApplyToAllFronts(); }
    /// The shared fit type, order, extrapolations, ignored points, ratio and range into the
    /// entries of the front shown.
    void StoreCurrentFront();
    /// Only the two extrapolations into the entries of the front shown.
    void StoreExtrapolation();
    /// The entries of front `index` into the shared values.
    void SelectFront(int index);
    /// Adapts the settings to the per-front closed flags and answers what stays usable.
    Usable RestrictForClosedFronts(const KTools::List<bool>& closedFronts);

    /// The entries of front `index` as one record (keep-all-points false, the shared
    /// fit-adjustment flag).
    FitData FrontFitData(int index) const;
    /// Writes `data` into the entries of front `index` (all fields but the adjustment flag).
    void SetFrontFitData(int index, const FitData& data);
    /// Writes every field of `data` into the shared values (notifying observers).
    void LoadShared(const FitData& data);

    int FrontCount() const { return numFronts; }

    int numFronts = 0;
    ObsInt fitType;
    ObsInt polyOrder;
    ObsDouble extrapStart;
    ObsDouble extrapEnd;
    ObsInt ignoreStart;
    ObsInt ignoreEnd;
    ObsInt multPolyRatio;
    ObsInt movingPolyRange;
    ObsBool saveFiles;
    ObsBool autoAdjust;
    ObsInt applyTo;
    bool partialFit = false;
    double partialTolerance = 0.0;
    ObsInt frontShown;
    KTools::List<int> selectorValues;

    KTools::List<FitFrontParams::SmoothingOpts> frontFitType;
    KTools::List<int> frontPolyOrder;
    KTools::List<double> frontExtrapStart;
    KTools::List<double> frontExtrapEnd;
    KTools::List<int> frontIgnoreStart;
    KTools::List<int> frontIgnoreEnd;
    KTools::List<int> frontMultPolyRatio;
    KTools::List<int> frontMovingPolyRange;
    KTools::List<bool> frontPartialFit;
    KTools::List<double> frontPartialTolerance;

protected:
    /// Index into the per-front lists; a negative index counts from the end. -1 when outside.
    int FrontIndex(int index) const;
    bool* hostUpdating = nullptr;
};

/// Sets a host's guard flag for the lifetime of the object and puts the old value back, so the
/// host's observers can tell its own writes from a user's.
class FitGuardSet {
public:
    explicit FitGuardSet(bool* guard) : guard_(guard), before_(guard != nullptr && *guard)
    {
        if (guard_) *guard_ = true;
    }
    ~FitGuardSet()
    {
        if (guard_) *guard_ = before_;
    }
    FitGuardSet(const FitGuardSet&) = delete;
    FitGuardSet& operator=(const FitGuardSet&) = delete;

private:
    bool* guard_;
    bool before_;
};

/// The ratio and range mean something only for their own fit types: the others go back to 5.
inline void ResetUnusedFitParameters(FitFrontParams::FitData& d)
{
    if (d.fitType != FitFrontParams::MULTIPLE_POLY) d.multPolyRatio = 5;
    if (d.fitType != FitFrontParams::MOVING_POLY) d.mvPolyRange = 5;
}
