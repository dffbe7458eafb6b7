/*
 * Computes one growth step from editable values, merges the grown fronts and decides whether the
 * result may be used. Compute copies the chosen increment and the multipliers into the step
 * values, then calls the runner and, if that succeeds, the loader. Initialise and OnUserChange
 * both go through Compute: the first passes a failure on, the second undoes the edit and leaves a
 * notice. Merge and CheckEnds are separate calls, and IsValid combines what all of them left in
 * the flags and the merge record.
 */
#include "gui/growth_plan/models/grow_merge_step.hpp"

#include <cmath>
#include <exception>
#include <optional>

#include "flaws/surface/grow_merge_data.hpp"
#include "ktools/base/except.hpp"
#include "ktools/io/logger.hpp"
#include "records/history/crack_growth.hpp"

GrowMergeStep::GrowMergeStep(CrackGrowth& history, GrowMergeData& merge) : history_(history), merge_(merge)
{
    variables.dist_step = 0.0;
    variables.scale_node = 0.5;
}

double GrowMergeStep::DefaultLength(int radiusType, double firstRadius)
{
    return radiusType == 1 ? 0.01 : firstRadius;
}

void GrowMergeStep::Initialise(const GrowthParams& growth, const GrowthVariables& stepValues, int radiusType,
                               double firstRadius)
{
    params = growth;
    const double c = DefaultLength(radiusType, firstRadius);
    // Anything other than CYCLES is treated as a median extension, and Compute then writes DIST
    // back into the parameters.
    kind = params.extension_type == GrowthParams::ExtensionType::CYCLES ? 1 : 0;
    // Zero means "not given". With absolute radii and a first radius of 0.2 the median becomes 1.5
    // * 0.2 = 0.3.
    median = stepValues.dist_step != 0.0 ? stepValues.dist_step : 1.5 * c;
    cycles = stepValues.cycles_step != 0.0 ? stepValues.cycles_step : 1000.0;
    try {
        Compute();
    } catch (...) {  // anything, foreign ones too: the growth error
        // Runs inside the handler, while the caught exception is still the current one.
        GrowthExtensions::RaiseGrowthError();
    }
}

void GrowMergeStep::LoadFactors(const KTools::List<double>& values, int fronts)
{
    factors.Clear();
    // A list that is too short is ignored as a whole: {0.5} for two fronts gives 1.0 for both, not
    // 0.5 and 1.0.
    if (values.Count() < fronts) {
        for (int i = 0; i < fronts; ++i) factors.Append(GrowthFactor{true, 1.0});
        return;
    }
    // Zero and negative values both load as a front that does not grow, with its factor stored as
    // 0.
    for (int i = 0; i < values.Count(); ++i)
        factors.Append(values[i] > 0.0 ? GrowthFactor{true, values[i]} : GrowthFactor{false, 0.0});
}

KTools::List<double> GrowMergeStep::Multipliers() const
{
    KTools::List<double> out;
    for (int i = 0; i < factors.Count(); ++i) out.Append(factors[i].grow ? factors[i].factor : 0.0);
    return out;
}

void GrowMergeStep::Compute()
{
    // Cleared before anything can throw, so every way out except the last line leaves the step
    // invalid.
    stepValid = false;
    if (kind == 0) {
        params.extension_type = GrowthParams::ExtensionType::DIST;
        variables.dist_step = median;
    } else {
        params.extension_type = GrowthParams::ExtensionType::CYCLES;
        variables.cycles_step = cycles;
    }
    // Each run starts at zero, whatever an earlier run or the loaded step values left here.
    variables.start_cycle = 0.0;
    variables.start_time = 0.0;
    variables.front_mult = Multipliers();
    if (!runner_) throw KTools::ExceptBase(144, "ComputeGrowth");
    // Empty when the history has no step yet, as there is then nothing to put back.
    std::optional<CrackStep> saved;
    if (history_.steps.Count() > 0) saved = history_.steps[-1];
    try {
        runner_(params, variables, history_);
    } catch (...) {  // whatever ends the run: the step put back, then passed on
        if (saved) history_.steps[-1] = *saved;
        throw;
    }
    // Called only for a completed run; the step counts as valid only after the loader has returned
    // as well.
    if (loader_) loader_(history_);
    stepValid = true;
}

bool GrowMergeStep::OnUserChange(const std::function<void(GrowMergeStep&)>& change)
{
    notices.Clear();
    // `change` gets the whole object, but only the values copied here are put back after a
    // failure.
    const int oldKind = kind;
    const double oldMedian = median, oldCycles = cycles;
    const GrowthFactorList oldFactors = factors;
    const GrowthParams oldParams = params;
    const GrowthVariables oldVariables = variables;
    change(*this);
    KTools::String text;
    try {
        Compute();
        return true;
    } catch (...) {  // an event handler of the toolkit: nothing may unwind through it
        // Every error of the computation stops here: none may unwind through the toolkit.
        KTools::LogCaughtException("GrowMergeStep::OnUserChange");
        // A code of 0 means no known growth error, so the text is taken from the caught exception
        // itself.
        const int code = GrowthExtensions::GrowthErrorCode();
        text = code != 0 ? GrowthExtensions::ErrorText(code, "") : KTools::CaughtText();
    }
    kind = oldKind;
    median = oldMedian;
    cycles = oldCycles;
    factors = oldFactors;
    params = oldParams;
    variables = oldVariables;
    // The old values are back but were not computed again, so the step stays invalid until a later
    // Compute succeeds.
    stepValid = false;
    notices.Append(GrowthNotice{true, "Crack Growth Error", text});
    return false;
}

bool GrowMergeStep::Merge(const KTools::List<KTools::List<KTools::Vec3D>>& newFronts)
{
    merge_.smoothType = fitType;
    merge_.polyOrder = order;
    merge_.extrapolatePercent = extrapolation;
    merge_.discardCount = discard;
    merge_.allNewFronts = newFronts;
    // Without a merger the answer is false, though the settings have already been copied into the
    // record.
    merged = merger_ ? merger_(merge_, Multipliers()) : false;
    return merged;
}

bool GrowMergeStep::CheckEnds(const Classifier& classify)
{
    // Reset first, so a result from earlier fronts cannot linger; without a classifier the flag
    // therefore ends up false.
    endPointsInside = false;
    if (!classify) return false;
    // Holds pointers into the merge record, so the record must not change while the ends are
    // classified.
    KTools::List<const KTools::List<KTools::Vec3D>*> fronts;
    fronts.Append(&merge_.mergedNewFront);
    for (const KTools::List<KTools::Vec3D>& separate : merge_.unmergedNewFronts) fronts.Append(&separate);
    for (const KTools::List<KTools::Vec3D>* front : fronts) {
        if (front->Count() < 2 || IsClosed(*front)) continue;
        const double distance = EndCheckDistance(*front);
        for (const KTools::Vec3D& end : {(*front)[0], (*front)[-1]}) {
            const int c = classify(end, distance);
            // A failed classification blocks like an end inside, while 2 (on) and 3 (outside)
            // leave the flag alone.
            if (c == 0 || c == 1) endPointsInside = true;
        }
    }
    return endPointsInside;
}

bool GrowMergeStep::IsValid() const
{
    if (endPointsInside || !stepValid) return false;
    if (merge_.crossingPoints.Count() == 0) return false;
    return kind == 0 ? median > 0.0 : cycles > 0.0;
}

double GrowMergeStep::EndCheckDistance(const KTools::List<KTools::Vec3D>& p)
{
    const int n = p.Count();
    if (n < 2) return 0.0;
    auto length = [](const KTools::Vec3D& a, const KTools::Vec3D& b) {
        const double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
        return std::sqrt(dx * dx + dy * dy + dz * dz);
    };
    // Segments of length 1 and 3 give (0.2 + 0.6) / 2 = 0.4. With two points both terms measure
    // the same segment.
    return (length(p[1], p[0]) / 5.0 + length(p[n - 1], p[n - 2]) / 5.0) / 2.0;
}

bool GrowMergeStep::IsClosed(const KTools::List<KTools::Vec3D>& p)
{
    // The comparison is exact, without a tolerance. The count keeps a single point, which equals
    // itself, from passing as closed.
    return p.Count() > 1 && p[0].x == p[-1].x && p[0].y == p[-1].y && p[0].z == p[-1].z;
}
