/*
 * Computes the growth of a crack step for a page and keeps the page's values, the step record and
 * the history in agreement. Loading copies the parameters in, applies defaults, scans the load
 * schedule and runs a first computation; later changes can go through Recompute, which turns the
 * errors it catches into notices. Each computation checks the data, writes the page's values into
 * params and variables, runs on the history, then derives the estimates and the valid flag.
 * IdleRecompute stands in front and postpones a change when the last run was long. The history,
 * fitter, model and ignored-point lists are only referred to and must outlive the object.
 */
#include "gui/growth_plan/models/growth_extensions.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>
#include <numbers>
#include <optional>

#include "fracture/front_fit/flaw_front.hpp"
#include "fracture/growth/compute_growth.hpp"
#include "fracture/growth/growth_checks.hpp"
#include "fracture/rates/growth_base_model.hpp"
#include "core/app/exception_messages.hpp"
#include "records/base/file_read_error.hpp"
#include "records/growth/fatigue_load_schedule.hpp"
#include "records/growth/load_event.hpp"
#include "records/history/crack_growth.hpp"

namespace {

// The core's codes of the growth library's exceptions.
constexpr int kGrowthModelCode = 182;
constexpr int kUnstableCode = 183;
constexpr int kUserHookCode = 184;

// The reference length of a default extension when template radii are relative: a radius of
// one percent of the increment.
constexpr double kRelativeReference = 0.01;

}  // namespace

GrowthExtensions::GrowthExtensions(CrackGrowth& history, FlawFront* fitter, KTools::FemModel* model)
    : history_(history), fitter_(fitter), model_(model)
{
}

// Walks depth first and stops at the first match. A node with children is judged only by them, not
// by its own cyclic state, and a group without children counts as not cyclic.
bool GrowthExtensions::HasCyclicLeaf(const LoadEvent* event)
{
    if (!event) return false;
    if (event->children.Count() == 0) return !event->IsGroup() && event->IsCyclic();
    for (const auto& child : event->children)
        if (HasCyclicLeaf(child.get())) return true;
    return false;
}

// The same walk as HasCyclicLeaf, so a schedule can be cyclic and timed at once through different
// leaves.
bool GrowthExtensions::HasTimedLeaf(const LoadEvent* event)
{
    if (!event) return false;
    if (event->children.Count() == 0) return !event->IsGroup() && (event->HasHold() || event->hasHold);
    for (const auto& child : event->children)
        if (HasTimedLeaf(child.get())) return true;
    return false;
}

bool GrowthExtensions::LoadGrowthParams(const GrowthParams& source, const GrowthVariables& sourceVariables,
                                        int units, bool relativeRadius, double firstRadius,
                                        const GrowthFactorList& factors)
{
    params = source;
    variables = sourceVariables;
    unitCode = units;
    const double reference = relativeRadius ? kRelativeReference : firstRadius;

    mode = params.extension_type;
    // For user points scaleNode, cycles and time keep what they held before, since only the scale
    // is used.
    if (params.growth_type == GrowthParams::GrowthType::USER_POINTS) {
        extension = variables.user_ext_scale;
    } else {
        scaleNode = variables.scale_node;
        // An exact 0.0 means not set. The default distance is 1.5 times the reference: relative
        // radii give 1.5 * 0.01 = 0.015, and a first radius of 0.2 gives 0.3.
        extension = variables.dist_step == 0.0 ? 1.5 * reference : variables.dist_step;
        cycles = variables.cycles_step == 0.0 ? 1000.0 : variables.cycles_step;
        time = variables.time_step == 0.0 ? 1.0 : variables.time_step;
    }
    startCycle = variables.start_cycle;
    startTime = variables.start_time;

    // Needs the params copied above, and must precede the run because SetEstimates reads the two
    // rate flags it sets.
    ScanSchedule();

    try {
        return ComputeExtensions(factors);
    } catch (const GrowthModel::UserModelError&) {
        // Runs inside the catch clause, so the handler can still look at the exception being
        // handled. The error thrown afterwards carries no detail.
        if (userHookHandler_) userHookHandler_();
        throw KCore::ExceptionBase(kUserHookCode, KTools::String());
    } catch (...) {  // anything else, foreign ones too: the growth error
        RaiseGrowthError();
    }
}

// Does not recompute, so the extensions still belong to the earlier parameters until the next
// computation. That computation also sets extension_type again from mode, except for user points,
// so an edited type does not last unless mode is changed too.
void GrowthExtensions::ReplaceParams(const GrowthParams& edited)
{
    params = edited;
    ScanSchedule();
}

void GrowthExtensions::ScanSchedule()
{
    // Cleared first, so that a text from an earlier scan does not stay over a field whose rate now
    // exists.
    cyclePlaceholder = KTools::String();
    timePlaceholder = KTools::String();
    if (params.growth_type == GrowthParams::GrowthType::SUBCRITICAL) {
        // Without schedule data the root is null; both walks answer false to that, which disables
        // both choices and sets both texts.
        const LoadEvent* root = params.load_schedule_data ? params.load_schedule_data->root.get() : nullptr;
        hasCycleRate = HasCyclicLeaf(root);
        hasTimeRate = HasTimedLeaf(root);
        cycleChoiceEnabled = hasCycleRate;
        timeChoiceEnabled = hasTimeRate;
        if (!hasCycleRate) cyclePlaceholder = kNoCycleRate;
        if (!hasTimeRate) timePlaceholder = kNoTimeRate;
    } else {
        hasCycleRate = hasTimeRate = false;
        cycleChoiceEnabled = timeChoiceEnabled = false;
        cyclePlaceholder = kNotApplicable;
        timePlaceholder = kNotApplicable;
    }
}

// Writes only the increment of the current mode; the step values of the other modes keep their
// last contents. It must run before the computation, which reads params and variables and not the
// page's fields.
void GrowthExtensions::TransferValues(const GrowthFactorList& factors)
{
    if (params.growth_type == GrowthParams::GrowthType::USER_POINTS) {
        variables.user_ext_scale = extension;
    } else {
        switch (mode) {
        case DISTANCE:
            params.extension_type = GrowthParams::ExtensionType::DIST;
            variables.dist_step = extension;
            // Only the stored value is limited: a scaleNode of 1.4 is written as 1.0 while the
            // page's field stays 1.4.
            variables.scale_node = std::clamp(scaleNode, 0.0, 1.0);
            break;
        case CYCLES:
            params.extension_type = GrowthParams::ExtensionType::CYCLES;
            variables.cycles_step = cycles;
            break;
        case TIME:
            params.extension_type = GrowthParams::ExtensionType::TIME;
            variables.time_step = time;
            break;
        // Passes have no value on the page, so only the type is set.
        case PASSES:
            params.extension_type = GrowthParams::ExtensionType::PASSES;
            break;
        default:
            break;
        }
    }
    variables.start_cycle = startCycle;
    variables.start_time = startTime;
    // Rebuilt from empty so that there is one entry per factor. {true, 0.5} and {false, 0.8} give
    // 0.5 and 0.0; the 0.8 of the unchecked front is not kept here.
    variables.front_mult.Clear();
    for (const GrowthFactor& f : factors) variables.front_mult.Append(f.grow ? f.factor : 0.0);
}

bool GrowthExtensions::ComputeExtensions(const GrowthFactorList& factors)
{
    notices.Clear();
    // Cleared before anything can return or throw, so an early exit leaves the extensions not
    // valid.
    extensionsValid = false;

    // A failed check returns before TransferValues and the run, so the page's values do not reach
    // variables, and lastStatus and lastRunSeconds still describe the run before.
    const int check = dataCheck_ ? dataCheck_(params, history_) : CheckGrowthData(params, nullptr, history_);
    if (check != 0) {
        warningsArmed = false;
        switch (check) {
        case kNoFrontTemperatures:
            AddNotice(true, "No Temperature Data",
                      "Crack extensions cannot be computed because\nthe growth model requires temperature data,\n"
                      "and no temperature data has been defined for\nthis model, nor are constant temperatures\n"
                      "specified for all load schedule events.");
            break;
        case kEventNotTemperatureDependent:
            AddNotice(true, "No Temperature Data",
                      "Crack extensions cannot be computed because\na temperature dependent growth model was "
                      "defined,\nbut the load schedule event(s) were not all set\nto be temperature dependent.");
            break;
        case kNoYieldStress:
            AddNotice(true, "No Yield Stress Data",
                      "Crack extensions cannot be computed because\nthe growth model requires yield stress data,\n"
                      "and no yeild stress data has been defined for\nthe model.");
            break;
        default:
            AddNotice(true, "Missing Data",
                      "Crack extensions cannot be computed because\nsome of the required data is not available.");
            break;
        }
        return false;
    }

    TransferValues(factors);

    // A run that throws may have written part of the last step: put it and the end values back,
    // so that the previous extensions (and the drawing made from them) stay.
    std::optional<CrackStep> savedStep;
    // The index -1 means the last step, so an empty history must be excluded here; the empty
    // optional then skips the restore as well. The step is copied by value because the run writes
    // to the original.
    if (history_.steps.Count() > 0) savedStep = history_.steps[-1];
    const double savedEndCycle = variables.end_cycle;
    const double savedEndTime = variables.end_time;
    // The steady clock does not jump when the system time is set, so the difference of two
    // readings is a true duration.
    const auto now = [this] {
        if (clock_) return clock_();
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    };
    const double started = now();
    try {
        if (runner_) {
            lastStatus = runner_(params, variables, history_);
        } else {
            // The model is needed only on this path; with a runner set it may be null.
            if (!model_) throw KCore::ExceptionBase(144, "ComputeGrowth");
            lastStatus = ComputeGrowth::Run(sifParams, params, variables, *model_, unitCode, history_);
        }
    } catch (...) {  // whatever ends the run: the step put back, then passed on
        // A failed run is timed too, so RunsLong also postpones the next change after a long run
        // that ended in an error.
        lastRunSeconds = now() - started;
        if (savedStep) history_.steps[-1] = *savedStep;
        variables.end_cycle = savedEndCycle;
        variables.end_time = savedEndTime;
        throw;
    }
    lastRunSeconds = now() - started;
    extensionsValid = true;

    // AnyPositiveExtension reads the fitter's extensions when there is a fitter, so the new step
    // has to be loaded before that test.
    if (fitter_) fitter_->LoadStepFronts(history_);
    SetEstimates();
    CheckEndKinks();

    // The points are examined only when both end values are exactly zero. If either one is
    // nonzero, the run counts as valid without looking at them.
    if (variables.end_cycle == 0.0 && variables.end_time == 0.0) extensionsValid = AnyPositiveExtension();

    if (!extensionsValid) {
        if (lastStatus == 1) {
            AddNotice(false, "Crack Growth Error", "No crack extension: K max >= Kc !");
        } else if (lastStatus == 3) {
            if (extension != 0.0)
                AddNotice(false, "Crack Growth Error",
                          "No crack extension: The predicted growth for one cycle\nis greater the specified "
                          "crack extension.");
            // Status 3 stays valid although nothing grew. With an extension of 0.0 there is not
            // even a notice, but IsValid still answers false in distance mode.
            extensionsValid = true;
        } else {
            AddNotice(false, "Crack Growth Error", "Null crack extension: check growth parameters!");
        }
    }
    return extensionsValid;
}

// Cycles are rounded up to whole numbers, end and difference separately: a start of 100.5 and an
// end of 250.4 show an end cycle of 251 and an estimate of 150, from 149.9. Times are not rounded.
void GrowthExtensions::SetEstimates()
{
    if (hasCycleRate && variables.end_cycle > 0.0) {
        endCycle = std::ceil(variables.end_cycle);
        estimatedCycles = std::ceil(variables.end_cycle - variables.start_cycle);
    } else {
        // Without a rate or a positive end value the step is shown as ending where it starts.
        endCycle = std::ceil(variables.start_cycle);
        estimatedCycles = 0.0;
    }
    if (hasTimeRate && variables.end_time > 0.0) {
        endTime = variables.end_time;
        estimatedTime = variables.end_time - variables.start_time;
    } else {
        endTime = variables.start_time;
        estimatedTime = 0.0;
    }
}

// Marks the end point of a front as ignored when its kink angle stands out from its two
// neighbours. Marks are only set here, never cleared, so a mark from an earlier run stays until
// the owner of the lists resets it.
void GrowthExtensions::CheckEndKinks()
{
    if (!ignoreFirst_ || !ignoreLast_ || history_.steps.Count() == 0) return;
    const CrackStep& last = history_.steps[-1];
    constexpr double toDegrees = 180.0 / std::numbers::pi;
    // The three lists may differ in length; fronts beyond the shortest are not checked.
    const int fronts = std::min({last.fronts.Count(), ignoreFirst_->Count(), ignoreLast_->Count()});
    for (int f = 0; f < fronts; ++f) {
        const auto& pts = last.fronts[f].points;
        const int n = pts.Count();
        // Short fronts are left alone, which also guarantees that the neighbours at 1, 2, n - 2
        // and n - 3 exist.
        if (n < 10) continue;
        auto angle = [&](int i) { return pts[i].KAng * toDegrees; };
        // The end must exceed three times both neighbours. With neighbours of 3.0 and 3.5 degrees
        // the limits are 9.0 and 10.5, so 12 is marked and 10 is not.
        if (angle(0) > 3.0 * angle(1) && angle(0) > 3.0 * angle(2)) (*ignoreFirst_)[f] = 1;
        if (angle(n - 1) > 3.0 * angle(n - 2) && angle(n - 1) > 3.0 * angle(n - 3)) (*ignoreLast_)[f] = 1;
    }
}

// With a fitter only its extensions count and the history is not consulted. One positive point on
// one front is enough.
bool GrowthExtensions::AnyPositiveExtension() const
{
    if (fitter_) {
        for (const auto& front : fitter_->extensions)
            for (double e : front)
                if (e > 0.0) return true;
        return false;
    }
    if (history_.steps.Count() == 0) return false;
    for (const CrackFront& front : history_.steps[-1].fronts)
        for (const FrontPoint& p : front.points)
            if (p.Ext > 0.0) return true;
    return false;
}

void GrowthExtensions::AddNotice(bool error, const char* title, const char* text)
{
    GrowthNotice n;
    n.error = error;
    n.title = title;
    n.text = text;
    notices.Append(n);
}

// The bare throw raises the current exception again so that the clauses can sort it by type. It
// needs an exception being handled; called elsewhere, it ends the program through std::terminate.
int GrowthExtensions::GrowthErrorCode()
{
    try {
        throw;
    } catch (const ComputeGrowth::ComputeGrowthUnstable&) {
        return kUnstableCode;
    } catch (const GrowthModel::GrowthModelError&) {
        return kGrowthModelCode;
    } catch (const GrowthModel::UserModelError&) {
        return kUserHookCode;
    } catch (const KTools::ExceptBase& e) {
        return e.Code();
    } catch (...) {  // no code of the core's: none
        return 0;
    }
}

// Uses the same rethrow as GrowthErrorCode and has the same precondition. An exception that
// matches no clause leaves the try block unchanged, which is how foreign types pass through.
void GrowthExtensions::RaiseGrowthError()
{
    try {
        throw;
    } catch (const GrowthModel::GrowthModelError& e) {
        // The rate models' errors first: under the common root, they still carry growth codes.
        throw KCore::ExceptionBase(kGrowthModelCode, e.what);
    } catch (const GrowthModel::UserModelError& e) {
        throw KCore::ExceptionBase(kUserHookCode, e.hook);
    } catch (const KTools::ExceptBase&) {
        // Already carries a code, so it goes on with its own type and message.
        throw;
    } catch (const ComputeGrowth::ComputeGrowthUnstable&) {
        throw KCore::ExceptionBase(kUnstableCode, KTools::String());
    }
}

// The clauses are tried from top to bottom, so their order decides which text an exception gets
// when it matches more than one. Those for coded errors only fill code and detail and share the
// notice at the end; the others add their own notice and return.
bool GrowthExtensions::Recompute(const GrowthFactorList& factors)
{
    int code = 0;
    KTools::String detail;
    try {
        return ComputeExtensions(factors);
    } catch (const GrowthModel::GrowthModelError& e) {
        // The rate models' errors first: under the common root, they still carry growth codes.
        code = kGrowthModelCode;
        detail = e.what;
    } catch (const GrowthModel::UserModelError& e) {
        code = kUserHookCode;
        detail = e.hook;
    } catch (const KTools::TextError& e) {
        // A family with its text in what() has no code of the growth table: shown as it is.
        extensionsValid = false;
        AddNotice(true, "Crack Growth Error", e.what());
        return false;
    } catch (const KTools::ExceptBase& e) {
        code = e.Code();
        detail = e.Message();
    } catch (const ComputeGrowth::ComputeGrowthUnstable&) {
        code = kUnstableCode;
    } catch (const StepPredictor::MissingData&) {
        // Not one of the core's growth codes: the data-check box says what is meant.
        AddNotice(true, "Missing Data",
                  "Crack extensions cannot be computed because\nsome of the required data is not available.");
        extensionsValid = false;
        return false;
    } catch (const std::exception& e) {
        // Anything else the computation throws is shown as it is, never passed to the toolkit.
        extensionsValid = false;
        AddNotice(true, "Crack Growth Error", e.what());
        return false;
    }
    // Reached only from the clauses that set a code, since the try block itself returns.
    extensionsValid = false;
    GrowthNotice n;
    n.error = true;
    n.title = "Crack Growth Error";
    n.text = ErrorText(code, detail);
    notices.Append(n);
    return false;
}

// The increment is tested besides the flag because the page's fields can change after a successful
// run. Elapsed time and passes answer false whatever their values.
bool GrowthExtensions::IsValid(bool fitFailed) const
{
    if (fitFailed || !extensionsValid) return false;
    if (mode == DISTANCE) return extension > 0.0;
    if (mode == CYCLES) return cycles > 0.0;
    return false;
}

// For three fronts, multipliers 1.0, 0.5, 0.0 give {true, 1.0}, {true, 0.5}, {false, 0.0} and
// changed is true. For four fronts the same list is too short, so four default entries come back
// and changed is false.
GrowthFactorList GrowthExtensions::FactorsFromMultipliers(const KTools::List<double>& frontMult, int fronts,
                                                          bool& changed)
{
    GrowthFactorList out;
    changed = false;
    if (frontMult.Count() < fronts) {
        for (int f = 0; f < fronts; ++f) out.Append(GrowthFactor{});
        return out;
    }
    // Goes over the multipliers, not the fronts, so a longer list gives more entries than there
    // are fronts.
    for (double m : frontMult) {
        out.Append(m > 0.0 ? GrowthFactor{true, m} : GrowthFactor{false, 0.0});
        if (m != 1.0) changed = true;
    }
    return out;
}

KTools::String GrowthExtensions::ErrorText(int code, const KTools::String& detail)
{
    KTools::String out;
    return GetExceptionMessages().Format(out, code, detail);
}

// Keeps a reference to the extensions, which must outlive this object. The test is asked anew at
// each change that finds none waiting, so it follows the latest run.
IdleRecompute::IdleRecompute(GrowthExtensions& extensions, std::function<void(const GrowthFactorList&)> compute,
                             std::function<void()> schedule)
    : IdleRecompute([&extensions] { return extensions.RunsLong(); }, std::move(compute), std::move(schedule))
{
}

IdleRecompute::IdleRecompute(std::function<bool()> runsLong, std::function<void(const GrowthFactorList&)> compute,
                             std::function<void()> schedule)
    : runsLong_(std::move(runsLong)), compute_(std::move(compute)), schedule_(std::move(schedule))
{
}

bool IdleRecompute::Change(const GrowthFactorList& factors)
{
    // While a change waits, later ones join it without asking for the run time, so a newer change
    // is not computed ahead of an older one. Without a test each change is computed at once.
    if (!pending_ && !(runsLong_ && runsLong_())) {
        compute_(factors);
        return true;
    }
    factors_ = factors;
    if (!pending_) {
        // Set before the request, so that a schedule function that runs the chore at once finds
        // the change waiting.
        pending_ = true;
        if (schedule_) schedule_();
    }
    return false;
}

bool IdleRecompute::RunPending()
{
    if (!pending_) return false;
    // Cleared before computing, so that a change made during the computation can wait for a chore
    // of its own, and a computation that throws is not repeated.
    pending_ = false;
    // A copy, because a change made while compute_ runs may replace factors_.
    const GrowthFactorList factors = factors_;
    compute_(factors);
    return true;
}
