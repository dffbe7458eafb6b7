#pragma once
// The per-point crack growth of one growth step: for every point of every front of the last
// crack step, the extension and kink angle of the next step, stored on the point (Ext, KAng and,
// with fractional tracking, the named fractional extension and angle). Quasi-static growth scales
// each point's equivalent K against a reference point and asks the point material's kink-angle
// criterion; subcritical growth integrates the growth-rate model (StepPredictor); user growth asks
// the hook on_new_point.
#include "ktools/base/except.hpp"
#include "fracture/growth/step_predictor.hpp"
#include "ktools/fem/fem_model.hpp"

class CrackGrowth;
class GrowthParams;
class GrowthVariables;
class SifCompParams;

class ComputeGrowth {
public:
    /// Raised by the core's growth driver and the growth wizard (never by Run): unstable growth
    /// and growth above the HCF threshold stop the growth.
    class ComputeGrowthUnstable {};
    class HCFAboveThreshold : public KTools::TextError {};

    /// Runs the step. Status 0 normal; subcritical: 1 critical K, 2 below threshold, 3 one
    /// cycle grows more than the step. Throws GrowthModel::UserModelError from a user hook or
    /// criterion and StepPredictor::MissingData; the per-material criteria are deleted either way.
    static int Run(GrowthParams& params, GrowthVariables& variables, KTools::FemModel& model, CrackGrowth& growth);
    /// The step as the growth wizards run it: `unitCode` is the packed Units code of the FE
    /// model, in which the stored K data and the extensions are; the growth-rate models convert
    /// from it to their own units (0: the parameters' FEM_UNITS stay in force). The parameters'
    /// FEM_UNITS are put back afterwards. `sif` holds the settings the step's K data were
    /// computed with; the growth reads those stored K or G data, so they change nothing of it.
    static int Run(const SifCompParams& sif, GrowthParams& params, GrowthVariables& variables,
                   KTools::FemModel& model, int unitCode, CrackGrowth& growth);

    /// The sign-keeping square roots of energy release rates (0 for a zero component).
    static KTools::Vec3D SignedRoots(const KTools::Vec3D& G);
    /// The angle cut to the maximum kink angle when the parameters set one (sign kept).
    static double LimitAngle(const GrowthParams& params, double angle);
};
