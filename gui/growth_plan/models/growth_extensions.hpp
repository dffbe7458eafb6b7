#pragma once
// What a growth step will do before the user commits it: the growth display page's working
// copies of the growth parameters and step values, the increment the user chose (a distance or
// a number of cycles), and the extension and kink angle of every point of the last crack step
// of the wizard's history clone, with the estimates of the cycles and time the step takes.
// Free of any toolkit: the page shows the notices this leaves (through the UI prompter) and
// writes the field texts it names.
//
// The computation itself is the growth library's ComputeGrowth; a runner that stands in for it
// can be set. Its exceptions are not caught by ComputeExtensions; GrowthErrorCode and
// RaiseGrowthError turn them into the core's error codes (182 growth model, 183 unstable growth,
// 184 user hook). When a run throws, the history's last crack step and the step's end values are
// put back as they were, so the previous extensions stay.
#include <functional>

#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "records/base/sif_comp_params.hpp"
#include "records/growth/growth_params.hpp"
#include "records/growth/growth_variables.hpp"

class CrackGrowth;
class FlawFront;
class LoadEvent;
namespace KTools {
class FemModel;
}

/// A box the page shows: an error box or an information box, with an OK button.
struct GrowthNotice {
    bool error = true;  ///< false: information box
    KTools::String title;
    KTools::String text;
};

/// One entry of the growth-factor list: the front's grow flag and factor.
struct GrowthFactor {
    bool grow = true;
    double factor = 1.0;
    bool operator==(const GrowthFactor&) const = default;
};
using GrowthFactorList = KTools::List<GrowthFactor>;

class GrowthExtensions {
public:
    /// The increment mode: "extension:", "number of cycles:", "ellapsed time:", and passes
    /// (only from loaded parameters).
    enum Mode : int { DISTANCE = 0, CYCLES = 1, TIME = 2, PASSES = 3 };

    /// The per-point growth of one step; status 0 normal, 1 critical K, 2 below threshold,
    /// 3 one cycle grows more than the step.
    using Runner = std::function<int(GrowthParams&, GrowthVariables&, CrackGrowth&)>;
    /// The growth model's data check (0 ready, 1 and 2 temperatures, 3 yield stress).
    using DataCheck = std::function<int(GrowthParams&, CrackGrowth&)>;

    /// Placeholder texts of the cycle and time fields.
    static constexpr const char* kNoCycleRate = "no da/dN";
    static constexpr const char* kNoTimeRate = "no da/dt";
    static constexpr const char* kNotApplicable = "------";

    /// `history` is the wizard's clone (not owned); `fitter` may be null (no front-fitting
    /// record to load). Runs ComputeGrowth::Run on `model` with the SIF settings and the unit
    /// code unless a runner is set.
    GrowthExtensions(CrackGrowth& history, FlawFront* fitter, KTools::FemModel* model);

    /// A clock in seconds (steady by default); the runs are timed with it.
    using Clock = std::function<double()>;
    /// A run longer than this (seconds) makes the page's later changes wait for an idle chore.
    static constexpr double kIdleThreshold = 0.2;

    void SetRunner(Runner runner) { runner_ = std::move(runner); }
    void SetClock(Clock clock) { clock_ = std::move(clock); }
    void SetDataCheck(DataCheck check) { dataCheck_ = std::move(check); }
    /// The per-front lists of points ignored at the first and the last end that the end-kink
    /// check sets (the fitting group's; not owned; null: no check).
    void SetIgnoredPointLists(KTools::List<int>* first, KTools::List<int>* last)
    {
        ignoreFirst_ = first;
        ignoreLast_ = last;
    }
    /// Called while a user hook error is handled, before LoadGrowthParams raises 184 (the page
    /// shows the hook's error window there).
    void SetUserHookHandler(std::function<void()> handler) { userHookHandler_ = std::move(handler); }

    /// Loads the parameters and step values with their defaults and runs the first computation
    /// on `factors`. `relativeRadius` true: template radii are percent of the increment, else
    /// `firstRadius` is the first template radius. Growth-library exceptions leave as the core's
    /// error codes (KCore::ExceptionBase).
    bool LoadGrowthParams(const GrowthParams& params, const GrowthVariables& variables, int unitCode,
                          bool relativeRadius, double firstRadius, const GrowthFactorList& factors);

    /// Takes edited growth parameters (the growth-parameter wizard's) and looks at their load
    /// schedule again for the choices and placeholder texts; the page's values stay.
    void ReplaceParams(const GrowthParams& edited);

    /// Recomputes the extensions with `factors`; answers and stores the extensions-valid flag.
    /// Exceptions of the computation pass through (the step put back first).
    bool ComputeExtensions(const GrowthFactorList& factors);

    /// The observer entry of the page: ComputeExtensions with every growth error caught. An
    /// error leaves one error box with the core's text of its code, the previous extensions,
    /// and the extensions not valid.
    bool Recompute(const GrowthFactorList& factors);

    /// Whether the page may be left with Next: the last fit did not fail, the last computation
    /// succeeded, and a positive extension in mode 0 or a positive number of cycles in mode 1.
    bool IsValid(bool fitFailed) const;

    /// The growth-factor list from FRONT_MULT for `fronts` fronts: (set, 1.0) for every front
    /// when FRONT_MULT is shorter, else per entry (set, value) for a positive value and
    /// (not set, 0.0) for any other. `changed` tells whether any entry differs from 1.0.
    static GrowthFactorList FactorsFromMultipliers(const KTools::List<double>& frontMult, int fronts, bool& changed);

    /// The text of a core error code with its detail, from the core's exception message table.
    static KTools::String ErrorText(int code, const KTools::String& detail);

    /// Inside a catch clause: the core's code of the exception being handled (182, 183, 184),
    /// the code of a KTools::ExceptBase, or 0 for anything else.
    static int GrowthErrorCode();
    /// Inside a catch clause: throws the exception being handled as the core's error of its code
    /// (anything that is no growth error is thrown again as it is).
    [[noreturn]] static void RaiseGrowthError();

    /// True when the event, or one leaf event below it, is cyclic (timed).
    static bool HasCyclicLeaf(const LoadEvent* event);
    static bool HasTimedLeaf(const LoadEvent* event);

    /// The boxes of the last call, in order; the page shows and clears them.
    KTools::List<GrowthNotice> notices;

    // The working copies; the unit code is the FE model's (packed Units), the one the K data
    // and the extensions are in.
    GrowthParams params;
    GrowthVariables variables;
    SifCompParams sifParams;
    int unitCode = 0;

    // The page's observed values.
    int mode = DISTANCE;
    double extension = 0.0;
    double scaleNode = 0.5;
    double cycles = 1000.0;
    double time = 1.0;
    double startCycle = 0.0;
    double startTime = 0.0;

    // The read-only estimates.
    double endCycle = 0.0;
    double endTime = 0.0;
    double estimatedCycles = 0.0;
    double estimatedTime = 0.0;

    // Choices and placeholder texts (empty: the field shows its value).
    bool cycleChoiceEnabled = true;
    bool timeChoiceEnabled = true;
    bool hasCycleRate = false;
    bool hasTimeRate = false;
    KTools::String cyclePlaceholder;
    KTools::String timePlaceholder;

    bool extensionsValid = false;
    bool warningsArmed = false;
    int lastStatus = 0;  ///< the computation's status of the last run
    double lastRunSeconds = 0.0;  ///< how long the last run of the computation took

    /// Whether a change of a setting would keep the observer call too long (long spectra): the
    /// last run took longer than kIdleThreshold.
    bool RunsLong() const { return lastRunSeconds > kIdleThreshold; }

private:
    void ScanSchedule();
    void TransferValues(const GrowthFactorList& factors);
    void SetEstimates();
    void CheckEndKinks();
    bool AnyPositiveExtension() const;
    void AddNotice(bool error, const char* title, const char* text);

    CrackGrowth& history_;
    FlawFront* fitter_;
    KTools::FemModel* model_;
    Runner runner_;
    DataCheck dataCheck_;
    Clock clock_;
    KTools::List<int>* ignoreFirst_ = nullptr;
    KTools::List<int>* ignoreLast_ = nullptr;
    std::function<void()> userHookHandler_;
};

/// The changes of a setting while the computation runs long: a change is computed at once while
/// the last run was short; otherwise it waits for one idle chore, which `schedule` asks for only
/// when none waits yet, and later changes before the chore only replace the waiting factors (the
/// page's values are read when the chore computes). So one change is never computed twice.
/// Any page whose rebuild can run long uses it: `runsLong` tells whether the last run was long.
class IdleRecompute {
public:
    /// `compute` runs one computation with a growth-factor list; `schedule` asks for the chore.
    IdleRecompute(GrowthExtensions& extensions, std::function<void(const GrowthFactorList&)> compute,
                  std::function<void()> schedule);
    /// As above, with the page's own test of a long last run (the factors may go unused).
    IdleRecompute(std::function<bool()> runsLong, std::function<void(const GrowthFactorList&)> compute,
                  std::function<void()> schedule);

    /// A change with `factors`: true when computed now, false when it waits for the chore.
    bool Change(const GrowthFactorList& factors);
    /// The chore: computes the waiting change once; false when nothing waits.
    bool RunPending();
    /// A change waits for the chore (its extensions are not computed yet).
    bool Pending() const { return pending_; }

private:
    std::function<bool()> runsLong_;
    std::function<void(const GrowthFactorList&)> compute_;
    std::function<void()> schedule_;
    bool pending_ = false;
    GrowthFactorList factors_;
};
