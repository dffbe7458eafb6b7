// The growth and fitted new fronts of the next step, the least form of the growth-step service
// the automatic growth needs after the fracture parameters (fracture/sif_computation.cpp).
#include <algorithm>
#include <cmath>
#include <memory>

#include "core/app/fracture/kept_sif_results.hpp"
#include "core/app/fracture/sif_checks.hpp"
#include "core/app/kel_core.hpp"
#include "flaws/shapes/flaw_geometry.hpp"
#include "fracture/front_fit/flaw_front.hpp"
#include "fracture/front_fit/growth_plan.hpp"
#include "fracture/growth/compute_growth.hpp"
#include "fracture/params/fracture_driver.hpp"
#include "ktools/fem/bound_cond.hpp"
#include "flaws/shapes/front_geom_segment.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/geometry/cubic_bez_curve.hpp"
#include "ktools/fem/results/fem_results.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "ktools/spatial/search_tree_spline.hpp"
#include "mesh_common/template_params.hpp"
#include "records/base/file_read_error.hpp"
#include "records/base/load_step_map.hpp"
#include "records/base/sif_comp_params.hpp"
#include "records/growth/growth_params.hpp"
#include "records/growth/growth_variables.hpp"
#include "records/history/crack_growth.hpp"

namespace KCore {

using KTools::List;
using KTools::Vec3D;

namespace {

// The nearest point to `p` of a front's smooth curve, found on a fine sampling of each segment
// and refined by halving the interval about the best sample; `p` itself without segments.
Vec3D NearestOnFrontCurve(const List<FrontGeomSegment>& segments, const Vec3D& p)
{
    // Both ends of the segment are sampled, at 33 values of t from 0 to 1, so a point beyond a
    // segment's end settles on that end and a joint is measured from both neighbours.
    constexpr int kSamples = 32;
    // Negative means nothing measured yet. A length is never negative, so the first segment
    // replaces it whatever its distance, and without segments nearest stays p.
    double best = -1.0;
    Vec3D nearest = p;
    for (const FrontGeomSegment& g : segments) {
        const KTools::CubicBezCurve curve = g.frontCurve();
        double t0 = 0.0;
        double d0 = -1.0;
        for (int k = 0; k <= kSamples; ++k) {
            const double t = static_cast<double>(k) / kSamples;
            const double d = (curve.Evaluate(t) - p).Length();
            if (d0 < 0.0 || d < d0) {
                d0 = d;
                t0 = t;
            }
        }
        // The interval starts at the sample spacing 1/32 and is halved 30 times, down to about
        // 3e-11 of the parameter range. The moves add up to less than 1/32, so t0 never passes the
        // samples next to the best one.
        double h = 1.0 / kSamples;
        for (int it = 0; it < 30; ++it) {
            h *= 0.5;
            // The two candidates are fixed before the loop body runs: when t0 - h is taken as the
            // new t0, the second candidate is still measured from the old one.
            for (const double t : {t0 - h, t0 + h}) {
                if (t < 0.0 || t > 1.0) continue;
                const double d = (curve.Evaluate(t) - p).Length();
                if (d < d0) {
                    d0 = d;
                    t0 = t;
                }
            }
        }
        // The strict comparison keeps the earlier segment when two are equally near, as at a
        // shared joint.
        if (best < 0.0 || d0 < best) {
            best = d0;
            nearest = curve.Evaluate(t0);
        }
    }
    return nearest;
}

}  // namespace

// A critical K stops a growth step both as the core's error 183 and as the unstable growth the
// automatic growth driver records as its stop reason.
namespace {
// Deriving from both types lets one throw reach a handler of either: commands that catch core
// errors by code see 183, and a caller that catches ComputeGrowthUnstable sees unstable growth.
class CriticalKError : public ExceptionBase, public ComputeGrowth::ComputeGrowthUnstable {
public:
    CriticalKError() : ExceptionBase(183, KTools::String()) {}
};
}  // namespace

// Fits the new fronts of the last step of crackGrowth and stores them there. In order: extensions
// if they are missing, projection onto the front curve, fit, classification, corrections, storing.
// fitData and variables are changed in place, so the caller gets back the settings finally used.
// Throws 144 without a flaw, 183 on a critical K, 181 when the extensions fail otherwise and 180
// when a fit fails. False means that no front is left to grow after this call's stops, not that
// the fit failed.
bool KELCore::CheckFit(KTools::FemModel& feModel, const KTools::FemResults& feResults, SifCompParams& sif,
                       GrowthParams& params, GrowthVariables& variables, List<FitFrontParams::FitData>& fitData,
                       int extensionOption, bool checkFit)
{
    if (!flawGeometry) throw ExceptionBase(144, "CheckFit");
    const FlawGeometry& flaw = *flawGeometry;
    // Index -1 is the last step, so the count is tested first. Without a history the value is 0,
    // which no front count is below, and the flaw is not taken as split.
    const int lastFronts = crackGrowth && crackGrowth->steps.Count() > 0 ? crackGrowth->steps[-1].fronts.Count() : 0;

    const double size = std::sqrt(flaw.MeanPatchArea());
    // Right after a split the step is not measured at the largest extension: the new ends of
    // the split fronts may grow far.
    const double scaleNodeOnEntry = variables.scale_node;
    // This must come before ComputeStepExtensions, which reads the variables. With one flaw front,
    // two fronts in the last step and a scale_node of 1.0, the step is computed at 0.95; a value
    // already below 1 is left alone. The value on entry is put back once the fit is stored.
    if (checkFit && variables.scale_node >= 1.0 && flaw.fronts.Count() < lastFronts) {
        FrontFitWarning("Decreasing scale node for crack front that just split");
        variables.scale_node = 0.95;
    }

    // Extensions already present in the last step are used as they are. If any of the four sets is
    // missing the whole computation runs, and the code below relies on it to leave a history with
    // at least one step.
    if (!crackGrowth || !crackGrowth->LastStepHasSifs() || !crackGrowth->LastStepHasCoords() ||
        !crackGrowth->LastStepHasAxes() || !crackGrowth->LastStepHasExtensions()) {
        const int result = ComputeStepExtensions(feModel, feResults, sif, params, variables, extensionOption);
        if (result == 1) throw CriticalKError();
        if (result != 0) throw ExceptionBase(181, KTools::String());
    }

    // Which fronts are loops in the model: a flaw's front may be a whole loop while the body
    // keeps only part of it (a surface crack's ellipse), and that front is open.
    List<bool> closed;
    GetFrontNodeLists(closed);

    std::unique_ptr<FlawFront> fitter = MakeFlawFront();
    {
        // The history keeps one point per template layer at its mid-section front node, which
        // straight-sided elements put on the chord inside a curved front: the step grows from the
        // nearest point of the flaw's front curve, else every step would lose the chord's sag. The
        // fitter takes a closed front with its first point repeated at the end; an open front
        // keeps its two ends.
        CrackGrowth onCurve(*crackGrowth);
        for (int f = 0; f < onCurve.steps[-1].fronts.Count() && f < flaw.front_geometry.Count(); ++f) {
            List<FrontPoint>& p = onCurve.steps[-1].fronts[f].points;
            for (FrontPoint& point : p) point.Coord = NearestOnFrontCurve(flaw.front_geometry[f], point.Coord);
            const List<int>* ids = f < flaw.fronts.Count() ? &flaw.fronts[f] : nullptr;
            // A loop repeats its first node id at the end. The count must exceed 1, since a single
            // id would compare equal to itself.
            const bool closedFlawFront = ids != nullptr && ids->Count() > 1 && (*ids)[0] == (*ids)[-1];
            const bool closedFront = closedFlawFront && f < closed.Count() && closed[f];
            // Points whose ends already coincide are skipped, so the closing point is never added
            // twice.
            if (!closedFront || p.Count() < 2 || p[0].Coord == p[-1].Coord) continue;
            // The end is copied out before the append, because growing the list may move the
            // element it comes from. It differs from the first point in NPos alone.
            FrontPoint end = p[0];
            end.NPos = 1.0;
            p.Append(end);
        }
        fitter->LoadStepFronts(onCurve);
    }
    const std::unique_ptr<KTools::SearchTreeSpline> tree = MakeBoundarySearchTree();
    // The fitter gets a plain pointer. The tree belongs to this function and lives until it
    // returns, which covers every fit and classification below.
    fitter->SetSurfaceTree(tree.get());
    fitter->refLength = size / 100.0;
    // The radii are read and perhaps scaled further down without another test, so default
    // parameters stand in when none are set.
    if (!templateParams) templateParams = std::make_unique<TemplateParams>();
    if (templateParams->radius_type == TemplateParams::ABSOLUTE && templateParams->radii.Count() > 0)
        fitter->templateRadius = templateParams->radii[0];

    // One entry that declines the adjustment turns it off for the whole first fit; an empty list
    // leaves it on.
    bool autoAdjust = true;
    for (const FitFrontParams::FitData& entry : fitData) autoAdjust = autoAdjust && entry.autoAdjustFit;
    const bool planar = params.kink_angle_strategy == GrowthParams::KinkAngleStrategy::PLANAR;

    // Bound only now, because ComputeStepExtensions may have changed the history.
    CrackStep& last = crackGrowth->steps[-1];
    const bool split = flaw.fronts.Count() < last.fronts.Count();
    if (split) {
        // A copy, not a reference: the appends below go to the same list and may move its
        // elements. Each front without settings of its own takes those of the first.
        const FitFrontParams::FitData first = fitData.Count() > 0 ? fitData[0] : FitFrontParams::FitData();
        while (fitData.Count() < last.fronts.Count()) fitData.Append(first);
        if (checkFit && !flaw.symmetric) {
            // The new ends of split fronts may run outside: leave those points out of the fit.
            List<KTools::Pair<int, int>> discard;
            fitter->CountOutsideEndPoints(fitter->newPoints, templateParams->radii, discard);
            for (int m = 0; m < discard.Count() && m < fitData.Count(); ++m) {
                fitData[m].discardStart = discard[m].first;
                fitData[m].discardEnd = discard[m].second;
                // A front that loses no points is extrapolated twice as far at both ends instead,
                // for example 3.0 becomes 6.0.
                if (discard[m].first == 0 && discard[m].second == 0) {
                    fitData[m].extrapolateStart *= 2.0;
                    fitData[m].extrapolateEnd *= 2.0;
                }
            }
        }
    }

    if (fitData.Count() == 0) fitData.AppendDefault();
    List<List<Vec3D>> fitNew, fitOld;
    List<List<double>> fitExt;
    if (fitter->FitFrontPoints(fitData, closed, fitNew, fitOld, fitExt, autoAdjust))
        throw ExceptionBase(180, KTools::String());

    List<int> status;
    // Every fitted front counts as good unless the classification below runs. After a split, for a
    // symmetric flaw, without templates or with checkFit off, the corrections further down
    // therefore leave all scales at 1.
    for (int i = 0; i < fitNew.Count(); ++i) status.Append(FlawFront::FIT_OK);
    if (checkFit && !split && flaw.template_params.use_templates && !flaw.symmetric)
        status = ClassifyFits(*fitter, fitData, flaw, planar);

    bool refit = false;
    for (int i = 0; i < status.Count(); ++i) {
        if (status[i] != FlawFront::EXCESSIVE_KINK) continue;
        while (fitData.Count() <= i) fitData.Append(fitData.Count() > 0 ? fitData[0] : FitFrontParams::FitData());
        // These settings replace the front's earlier ones, including an extrapolation doubled
        // above; the discard counts stay.
        fitData[i].fitType = FitFrontParams::MOVING_POLY;
        fitData[i].polyOrder = 2;
        fitData[i].extrapolateStart = 3.0;
        fitData[i].extrapolateEnd = 3.0;
        refit = true;
    }
    // One kinked front refits all of them, since the fitter fills the three lists as a whole. The
    // status is not computed again, so the switch below still meets EXCESSIVE_KINK and only warns.
    if (refit) {
        FrontFitWarning("Refitting; switching curve fit due to excessive kink");
        fitNew.Clear();
        fitOld.Clear();
        fitExt.Clear();
        if (fitter->FitFrontPoints(fitData, closed, fitNew, fitOld, fitExt, true))
            throw ExceptionBase(180, KTools::String());
    }

    // Corrections where a front or its template meets the surface; later fronts overwrite the
    // scales of earlier ones.
    List<double> multiplier;
    for (int i = 0; i < status.Count(); ++i) multiplier.Append(1.0);
    // The two scales and the meshing flag are shared by all fronts and applied once after the
    // loop, while multiplier is kept per front.
    double extensionScale = 1.0;
    double templateScale = 1.0;
    bool proximityMeshing = false;
    const List<double>& radii = templateParams->radii;
    const List<Vec3D> noPoints;
    const List<double> noValues;
    for (int i = 0; i < status.Count(); ++i) {
        // Twice the template radius of the front, or of the first front when it has none. With
        // radii 0.1 and 0.2, fronts 0, 1 and 2 get 0.2, 0.4 and 0.2. Without radii the mean
        // extension is used.
        const double r = radii.Count() > i   ? 2.0 * radii[i]
                         : radii.Count() > 0 ? 2.0 * radii[0]
                                             : fitter->MeanExtension(i);
        const List<Vec3D>& fresh = i < fitNew.Count() ? fitNew[i] : noPoints;
        const List<Vec3D>& old = i < fitOld.Count() ? fitOld[i] : noPoints;
        const List<double>& ext = i < fitExt.Count() ? fitExt[i] : noValues;
        const FitFrontParams::FitData entry = i < fitData.Count() ? fitData[i] : FitFrontParams::FitData();
        switch (status[i]) {
        case FlawFront::SPANS_SURFACE: {
            FrontFitWarning("CheckFit: front/template spans model surface;");
            FrontFitWarning("increasing median extension, decreasing template radius,");
            FrontFitWarning("and modifying surface meshing parameter.");
            FrontFitWarning("Might need to reduce extension instead.");
            proximityMeshing = true;
            // An earlier front's 0.5 is raised to 1.75, but its 2.0 is kept. The trial below then
            // classifies this front at that scale and may change it again.
            if (!(extensionScale > 1.0)) extensionScale = 1.75;
            templateScale = 0.75;
            if (!fitter->EndsNotInside(fresh, r)) multiplier[i] = 1.25;
            const int scaled = ClassifyScaledFit(*fitter, entry, old, fresh, ext, extensionScale);
            if (scaled == 6) extensionScale = 2.0;
            else if (scaled == 3) extensionScale = 0.5;
            break;
        }
        case FlawFront::END_SPANS_SURFACE:
            if (flaw.template_params.simp_int) break;
            FrontFitWarning("CheckFit: front/template end spans model surface; ");
            FrontFitWarning("modifying template radius; might need to modify extension.");
            templateScale = 0.85;
            if (!fitter->EndsNotInside(fresh, r)) multiplier[i] = 1.25;
            break;
        case FlawFront::NEAR_SURFACE:
            FrontFitWarning("CheckFit: front/template is close to model surface; ");
            FrontFitWarning("decreasing median extension and template radius,");
            FrontFitWarning("and modifying surface meshing parameter.");
            proximityMeshing = true;
            // Shortens the step only while no earlier front has asked for another scale; the
            // template scale is set regardless.
            if (extensionScale == 1.0) extensionScale = 0.5;
            templateScale = 0.75;
            break;
        case FlawFront::END_NEAR_SURFACE:
            FrontFitWarning("CheckFit: front/template end is near model surface;");
            FrontFitWarning("decreasing template radius and increasing extrapolation.");
            multiplier[i] = 1.5;
            templateScale = 0.75;
            break;
        case FlawFront::PARTLY_OUTSIDE:
            FrontFitWarning("CheckFit: front/template partly outside model;");
            FrontFitWarning("increasing extension and extrapolation.");
            multiplier[i] = 2.5;
            extensionScale = 2.0;
            proximityMeshing = true;
            if (ClassifyScaledFit(*fitter, entry, old, fresh, ext, 2.0) != 6)
                FrontFitWarning("CheckFit: potential error, front/template spanning surface.");
            break;
        case FlawFront::ENDS_INSIDE:
            FrontFitWarning("CheckFit: front ends inside model; increasing extrapolation.");
            multiplier[i] = 1.75;
            break;
        case FlawFront::EXCESSIVE_KINK: FrontFitWarning("CheckFit: nothing modified."); break;
        default: break;
        }
    }
    // New points and extensions are scaled together so that they keep matching. The ends are
    // extrapolated again only after this, from the scaled points.
    if (extensionScale != 1.0) fitter->ScaleFitExtensions(extensionScale, fitNew, fitExt);
    if (templateScale != 1.0) {
        // The core's stored radii change, so the reduction lasts beyond this step: 0.2 becomes
        // 0.15, and 0.1125 if a later step scales by 0.75 again.
        templateParams->ScaleRadii(templateScale);
        KTools::Logger::Instance().Warning(KTools::Translate("Scale template radii %f"), templateScale);
    }
    bool extrapolate = false;
    for (int i = 0; i < multiplier.Count() && i < fitData.Count(); ++i) {
        // The exact comparison holds because the multipliers are assigned constants, never
        // computed.
        if (multiplier[i] == 1.0) continue;
        fitData[i].extrapolateStart *= multiplier[i];
        fitData[i].extrapolateEnd *= multiplier[i];
        extrapolate = true;
    }
    if (extrapolate) fitter->ReextrapolateFitEnds(fitData, fitNew);
    if (proximityMeshing) meshParams.do_crack_proximity_refine = true;
    // Checked last, since scaling and extrapolation may both move the points.
    if (planar && !fitter->CheckPlanarFit()) {
        FrontFitWarning("Fit points do not satisfy planar check; trying to flatten!");
        fitter->ProjectOntoFlawFrontPlanes(fitNew);
    }

    const int step = crackGrowth->steps.Count() - 1;
    for (int j = 0; j < last.fronts.Count(); ++j) {
        if (j < fitNew.Count()) crackGrowth->SetFitFront(step, j, fitNew[j]);
        if (j < fitOld.Count()) crackGrowth->SetFitOldFront(step, j, fitOld[j]);
        if (j < fitExt.Count()) crackGrowth->SetFitExtensions(step, j, fitExt[j]);
        // With fewer settings than fronts the last entry serves the rest: one entry and three
        // fronts store entry 0 three times.
        const FitFrontParams::FitData entry =
            fitData.Count() == 0 ? FitFrontParams::FitData() : fitData[std::min(j, fitData.Count() - 1)];
        crackGrowth->SetFitData(step, j, entry);
    }
    while (variables.front_mult.Count() < last.fronts.Count()) variables.front_mult.Append(1.0);
    if (checkFit) variables.scale_node = scaleNodeOnEntry;

    // Fronts that no longer grow stop; when all of them stop in this step, so does the growth.
    int stopped = 0;
    for (int k = 0; k < last.fronts.Count(); ++k) {
        // A front stopped in an earlier step is skipped, so stopped counts only the fronts that
        // stop in this call.
        if (variables.front_mult[k] == 0.0) continue;
        const List<double>& ext = k < fitExt.Count() ? fitExt[k] : noValues;
        int nonPositive = 0;
        for (const double e : ext)
            if (e <= 0.0) ++nonPositive;
        // One positive extension keeps the whole front growing. A front without any extensions
        // compares 0 with 0 and stops.
        if (nonPositive != ext.Count()) continue;
        variables.front_mult[k] = 0.0;
        KTools::Logger::Instance().Warning(
            KTools::Translate("Negative or null growth for front %d; growth of front will stop."), k + 1);
        ++stopped;
    }
    if (stopped == last.fronts.Count()) {
        FrontFitWarning("Negative or null growth for all fronts; auto growth will stop.");
        return false;
    }
    return true;
}

}  // namespace KCore
