#pragma once
// The values and rules of the grow-and-merge wizard's display page, free of any toolkit: the
// increment (a median extension or a number of cycles), the fitting settings handed to the
// merge, the per-front grow flags and factors, the growth step computed on the wizard's history
// copy, the merge of the grown fronts (GrowMerge::GrowMergeFronts) and when Next is allowed.
//
// A growth error raised while the user edits values after the wizard is loaded never leaves
// OnUserChange: it becomes one error box with the core's text of its code, the previous step
// and preview stay, and Next stays disabled until a computation succeeds again.
#include <functional>

#include "gui/growth_plan/models/growth_extensions.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/vec.hpp"
#include "records/growth/growth_params.hpp"
#include "records/growth/growth_variables.hpp"

class CrackGrowth;
struct GrowMergeData;

class GrowMergeStep {
public:
    /// The per-point growth of the step (ComputeGrowth's work); its status is not used.
    using Runner = std::function<int(GrowthParams&, GrowthVariables&, CrackGrowth&)>;
    /// After a computation: the fitter loads the last crack step.
    using Loader = std::function<void(CrackGrowth&)>;
    /// The merge of the grown fronts with the factors: true when the fronts merged.
    using Merger = std::function<bool(GrowMergeData&, const KTools::List<double>&)>;

    /// `history` is the wizard's copy, `merge` the wizard's record (neither owned).
    GrowMergeStep(CrackGrowth& history, GrowMergeData& merge);

    void SetRunner(Runner runner) { runner_ = std::move(runner); }
    void SetLoader(Loader loader) { loader_ = std::move(loader); }
    void SetMerger(Merger merger) { merger_ = std::move(merger); }

    /// The default length of a step: 0.01 for relative template radii, else the first radius.
    static double DefaultLength(int radiusType, double firstRadius);

    /// Loads the parameters and the step values' defaults (median extension DIST_STEP or 1.5 ×
    /// the default length, cycles CYCLES_STEP or 1000), then computes the step. Growth errors
    /// leave as the core's exceptions (183 unstable, 182 growth model, 184 user hook).
    void Initialise(const GrowthParams& growth, const GrowthVariables& stepValues, int radiusType,
                    double firstRadius);

    /// The growth factors from the front multipliers, for a last step of `fronts` fronts.
    void LoadFactors(const KTools::List<double>& values, int fronts);
    /// The front multipliers of the current factors (the factor when set to grow, else 0).
    KTools::List<double> Multipliers() const;

    /// Writes the step into the step values and runs the growth computation; on an exception
    /// the history's last step is put back and the exception passes.
    void Compute();

    /// The observer entry of a user change: applies `change` to the values, then computes the
    /// step and merges, with every growth error caught. Answers false when the computation
    /// failed: the values are put back, `notices` holds the error box, the step is not valid.
    bool OnUserChange(const std::function<void(GrowMergeStep&)>& change);

    /// Copies the fitting settings into the merge record and merges the grown fronts (when a
    /// merger is set); keeps the result.
    bool Merge(const KTools::List<KTools::List<KTools::Vec3D>>& newFronts);

    /// The class of a point against the model surface with an "on" distance: 1 inside, 2 on,
    /// 3 outside, 0 when the classification failed.
    using Classifier = std::function<int(const KTools::Vec3D&, double)>;
    /// The end check after a merge: for the merged front and every separate front that has more
    /// than one point and is not closed, the first and the last point are classified with
    /// EndCheckDistance; a failure (0) or inside (1) at either end sets endPointsInside. Answers
    /// the flag.
    bool CheckEnds(const Classifier& classify);

    /// Next is allowed: no front end inside the model, the last computation good, at least one
    /// intersection point, and a positive value of the chosen increment kind.
    bool IsValid() const;

    /// The distance the end check classifies a front's ends with: the mean of one fifth of its
    /// first and of its last segment length. 0 with fewer than two points.
    static double EndCheckDistance(const KTools::List<KTools::Vec3D>& points);
    /// A front is closed when its first point equals its last.
    static bool IsClosed(const KTools::List<KTools::Vec3D>& points);

    GrowthParams params;
    GrowthVariables variables;
    int kind = 0;             ///< 0 median extension, 1 number of cycles
    double median = 0.0;
    double cycles = 0.0;
    int fitType = 3;          ///< 4 cubic spline, 3 moving polynomial
    int order = 2;
    double extrapolation = 2.0;
    int discard = 0;
    GrowthFactorList factors;
    bool stepValid = false;
    bool merged = false;
    bool endPointsInside = false;
    KTools::List<GrowthNotice> notices;

private:
    CrackGrowth& history_;
    GrowMergeData& merge_;
    Runner runner_;
    Loader loader_;
    Merger merger_;
};
