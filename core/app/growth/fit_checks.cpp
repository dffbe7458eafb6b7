// The extension computation a growth step's fit starts with, and the two classifiers of the fit
// check: where a fitted front, with the template that will be built around it, crosses, nears or
// leaves the model surface, and how much of a scaled fit stays inside the model.
#include <algorithm>
#include <cmath>

#include "core/app/exception_messages.hpp"
#include "core/app/kel_core.hpp"
#include "flaws/shapes/flaw_geometry.hpp"
#include "flaws/recon/geom_recon.hpp"
#include "fracture/front_fit/flaw_front.hpp"
#include "fracture/growth/compute_growth.hpp"
#include "fracture/growth/growth_checks.hpp"
#include "fracture/rates/growth_base_model.hpp"
#include "fracture/rates/user_api.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/results/fem_results.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "records/base/file_read_error.hpp"
#include "records/base/sif_comp_params.hpp"
#include "records/growth/growth_params.hpp"
#include "records/growth/growth_variables.hpp"
#include "records/history/crack_growth.hpp"

namespace KCore {

using KTools::List;
using KTools::Vec3D;
using PointType = KTools::GeoSearchTree::PointType;

namespace {

// Degrees as the fit check's warnings give them.
double Degrees(double radians)
{
    return radians * 180.0 / 3.14;
}

// The growth-data codes of CheckGrowthData as core errors.
int GrowthDataError(int status)
{
    switch (status) {
    case kNoFrontTemperatures: return 205;            // "No temperature data available for crack extension"
    case kEventNotTemperatureDependent: return 206;   // "No temperature dependence data ... in load schedule"
    case kNoYieldStress: return 207;                  // "No yield stress data available for crack extension"
    default: return 208;                              // "Not all data available for crack extension"
    }
}

// The "middle" or "end" verdict of a crossing or nearing at fitted point k of n.
int ByIndex(int k, int n, int middle, int end)
{
    return n / 5 < k && k < 4 * n / 5 ? middle : end;
}

// One run of the step's growth; a user hook that failed ends it as the core's error, with
// Python's account of why.
int RunGrowth(GrowthParams& params, GrowthVariables& variables, KTools::FemModel& feModel, CrackGrowth& history)
{
    try {
        return ComputeGrowth::Run(params, variables, feModel, history);
    } catch (const GrowthModel::UserModelError& e) {
        throw UserExtensionFailed(e.hook, UserAPI::Instance().ErrorText(), UserAPI::Instance().ExitStatus());
    }
}

}  // namespace

int KELCore::ComputeStepExtensions(KTools::FemModel& feModel, const KTools::FemResults& feResults, SifCompParams& sif,
                                   GrowthParams& params, GrowthVariables& variables, int /*extensionOption*/)
{
    if (!crackGrowth || !crackGrowth->LastStepHasSifs() || !crackGrowth->LastStepHasCoords() ||
        !crackGrowth->LastStepHasAxes())
        RunSifComputation(feModel, feResults, sif, false);

    const SurfacePatches* surface = geomRecon ? &geomRecon->patches : nullptr;
    const int data = CheckGrowthData(params, surface, *crackGrowth);
    if (data != kGrowthDataReady) throw ExceptionBase(GrowthDataError(data), KTools::String());

    // A step of the current step type that was never given: five times the largest template
    // radius, as a distance.
    if (!defaultStepSize) defaultStepSize = 0.0;
    if (!EnsureStepSize(params, variables, *defaultStepSize)) {
        const KTools::String given = GrowthParams::ExtensionTypeWord(params.extension_type);
        defaultStepSize = ScaledMaxTemplateRadius(5.0);
        params.extension_type = GrowthParams::ExtensionType::DIST;
        EnsureStepSize(params, variables, *defaultStepSize);
        // The step then is not the one asked for: the user learns which and by how much.
        KTools::Logger::Instance().Warning(
            KTools::Translate("No %s step size given (0): the step grows by the default distance %g"), given.CStr(),
            variables.dist_step);
    }

    int status = RunGrowth(params, variables, feModel, *crackGrowth);
    if (params.extension_type == GrowthParams::ExtensionType::DIST) {
        double largest = 0.0;
        for (const CrackFront& front : crackGrowth->steps[-1].fronts)
            for (const FrontPoint& p : front.points)
                if ((p.mask & FrontPoint::kExt) != 0) largest = std::max(largest, p.Ext);
        if (largest > 1000.0 * variables.dist_step) {
            FrontFitWarning("Maximum extension >> DistStep");
            if (variables.scale_node > 0.5 && variables.scale_node < 1.0) variables.scale_node = 0.999;
            status = RunGrowth(params, variables, feModel, *crackGrowth);
        }
    }
    return status == 1 ? 1 : status == 2 ? 2 : 0;
}

List<int> KELCore::ClassifyFits(FlawFront& fitter, const List<FitFrontParams::FitData>& fits, const FlawGeometry& flaw,
                                bool planar)
{
    const int fronts = fitter.fitNewPoints.Count();
    List<int> status;
    for (int i = 0; i < fronts; ++i) status.Append(FlawFront::FIT_OK);
    List<bool> closed;
    GetFrontNodeLists(closed);
    const List<double>& radii = flaw.template_params.radii;
    const CrackStep* last = crackGrowth && crackGrowth->steps.Count() > 0 ? &crackGrowth->steps[-1] : nullptr;

    for (int i = 0; i < fronts; ++i) {
        const List<Vec3D>& front = fitter.fitNewPoints[i];
        const int n = front.Count();
        if (n < 2) continue;
        if (last != nullptr && i < last->fronts.Count() && last->fronts[i].ExtMult == 0.0) continue;
        const List<KTools::Basis> noAxes;
        const List<KTools::Basis>& axes = i < fitter.fitAxes.Count() ? fitter.fitAxes[i] : noAxes;
        auto axisAt = [&](int k) { return k < axes.Count() ? axes[k] : KTools::Basis(); };
        const double m = radii.Count() == fronts ? radii[i] : radii.Count() > 0 ? radii[0] : 0.001;
        const double d = 2.0 * m;
        const bool isClosed = i < closed.Count() && closed[i];
        const bool partial = i < fits.Count() && fits[i].isPartialFit;

        // An open front must end on the surface, its template too.
        if (!isClosed && !flaw.template_params.simp_int && !partial && fitter.EndCrossInside(front, axes, m))
            status[i] = FlawFront::ENDS_INSIDE;

        List<PointType> classes;
        List<double> distances;
        List<int> indices;
        fitter.NearSurfacePoints(front, d, classes, distances, indices, isClosed);
        if (indices.Count() == 0) {
            // No point near the surface: the template's reach beyond the middle third may still be.
            const int stride = n <= 100 ? 5 : 3;
            int notInside = 0;
            for (int k = n / 3; k < 2 * n / 3; k += stride)
                if (fitter.ClassifyAgainstSurface(front[k] + m * axisAt(k).e1, 1.25 * d) != PointType::Inside)
                    ++notInside;
            if (notInside > 1)
                status[i] = status[i] != FlawFront::FIT_OK ? FlawFront::END_NEAR_SURFACE : FlawFront::NEAR_SURFACE;
            continue;
        }
        bool deepInside = true;
        for (int k = 0; k < classes.Count(); ++k)
            if (classes[k] != PointType::Inside || !(distances[k] > 0.5 * d)) deepInside = false;
        if (deepInside) continue;

        bool departs = false, returns = false;
        FlawFront::SurfaceCrossingFlags(classes, departs, returns);
        int crossing = -1;
        if (!departs && !returns) {
            FlawFront::NearestNearSurfaceIndex(distances, indices, d, crossing);
            if (crossing < 0) continue;
        } else if (departs && returns) {
            if (FlawFront::CountOutsideBeyond(classes, distances, d) >= 3) continue;
            FlawFront::FarthestNotInsideIndex(classes, distances, indices, crossing);
            if (crossing < 0) continue;
        } else {
            status[i] = fitter.MostlyOutside(front) ? FlawFront::PARTLY_OUTSIDE : FlawFront::FIT_OK;
            continue;
        }

        // The template's section at the crossing: on both sides of the surface, or on one.
        const Vec3D p = front[crossing];
        const KTools::Basis b = axisAt(crossing);
        int inside = 0, other = 0;
        for (const Vec3D& q : {p, p + m * b.e1, p - m * b.e1, p + m * b.e2, p - m * b.e2}) {
            if (fitter.ClassifyAgainstSurface(q, d) == PointType::Inside) ++inside;
            else ++other;
        }
        if (inside > 0 && other > 0) {
            status[i] = fitter.MostlyOutside(front)
                            ? FlawFront::PARTLY_OUTSIDE
                            : ByIndex(crossing, n, FlawFront::SPANS_SURFACE, FlawFront::END_SPANS_SURFACE);
        } else if (indices.Count() > 1) {
            const double nearest = *std::min_element(&distances[0], &distances[0] + distances.Count());
            if (nearest < 1.25 * m) {
                FrontFitWarning("Front close enough to surface; classify as spanning");
                status[i] = ByIndex(crossing, n, FlawFront::SPANS_SURFACE, FlawFront::END_SPANS_SURFACE);
            } else {
                status[i] = ByIndex(crossing, n, FlawFront::NEAR_SURFACE, FlawFront::END_NEAR_SURFACE);
            }
        }
    }

    // Kinks: computed angles beyond the limit are reported, and a front whose fit turns too
    // many points beyond it is refitted by the caller.
    const bool maxKinkSet = growthParams && growthParams->max_kink_angle_set;
    if (!maxKinkSet && !planar) return status;
    double limit = maxKinkSet ? 1.05 * growthParams->max_kink_angle : 0.0;
    if (planar || limit == 0.0) limit = 0.01;
    for (int i = 0; i < fitter.kinkAngles.Count(); ++i)
        for (int j = 0; j < fitter.kinkAngles[i].Count(); ++j) {
            const double angle = fitter.kinkAngles[i][j];
            if (std::abs(angle) > limit)
                KTools::Logger::Instance().Warning(
                    KTools::Translate("Computed kink at %d is %f; exceeds specifed max kink angle"), j, Degrees(angle));
        }
    for (int i = 0; i < fronts; ++i) {
        if (i < fits.Count() && fits[i].isPartialFit) continue;
        List<Vec3D> matched;
        if (!fitter.ProjectOldOntoNewFit(i, matched)) break;
        const List<Vec3D>& old = fitter.fitOldPoints[i];
        const int count = i < fitter.fitAxes.Count() ? std::min(old.Count(), fitter.fitAxes[i].Count()) : 0;
        int beyond = 0;
        double largest = 0.0;
        for (int j = 0; j < count && j < matched.Count(); ++j) {
            Vec3D v = matched[j] - old[j];
            if (v.Length() < fitter.refLength) continue;
            const KTools::Basis& b = fitter.fitAxes[i][j];
            v = v.Normalized();
            v = (v - v.Dot(b.e3) * b.e3).Normalized();
            const double angle = std::acos(std::min(1.0, std::abs(v.Dot(b.e1))));
            if (angle > limit) {
                ++beyond;
                largest = std::max(largest, angle);
            }
        }
        if (largest > limit) {
            if (limit == 0.01) limit = 0.0;
            KTools::Logger::Instance().Warning(
                KTools::Translate("Fit point max kink angle is %f; exceeds specified kink angle %f"), Degrees(largest),
                Degrees(limit));
        }
        if (beyond > old.Count() / 3 && status[i] == FlawFront::FIT_OK) status[i] = FlawFront::EXCESSIVE_KINK;
    }
    return status;
}

int KELCore::ClassifyScaledFit(const FlawFront& fitter, const FitFrontParams::FitData& fit,
                               const List<Vec3D>& oldPoints, const List<Vec3D>& fitted,
                               const List<double>& /*extensions*/, double factor) const
{
    const int end = std::min(oldPoints.Count(), fitted.Count()) - fit.discardEnd;
    int inside = 0, total = 0;
    for (int k = std::max(fit.discardStart, 0); k < end; ++k) {
        ++total;
        if (fitter.Classify(oldPoints[k] + factor * (fitted[k] - oldPoints[k]), 1e-8) == 1) ++inside;
    }
    if (total == 0) return 2;
    const double f = static_cast<double>(inside) / total;
    return f <= 0.1 ? 6 : f >= 0.9 ? 3 : 2;
}

}  // namespace KCore
