#pragma once
// The polynomial and spline fit engines of one crack front (moving polynomial, multiple
// polynomial, cubic spline) and the point-list operations they share. Each engine reads the
// front's step lists from the front fitter record, fits a smooth new front, extends its ends
// to the model surface (open fronts) or closes it, matches the fitted points to the old front
// and returns copies of the stored result. Engines throw nothing: a fit that cannot be built
// is a failed fit.
#include "fracture/front_fit/flaw_front.hpp"

namespace FrontFits {

using Points = KTools::List<KTools::Vec3D>;
using Values = KTools::List<double>;

/// True when the fit is accepted.
bool FitMovingPoly(FlawFront& fitter, int f, FlawFront::FitList& fitData, Points& outNew, Points& outOld,
                   Values& outExtensions, bool closed);
/// Always true unless the front cannot be fitted at all.
bool FitMultiplePoly(FlawFront& fitter, int f, FlawFront::FitList& fitData, Points& outNew, Points& outOld,
                     Values& outExtensions);
/// False when fewer than 3 points remain after discarding and clean-up.
bool FitCubicSpline(FlawFront& fitter, int f, FlawFront::FitList& fitData, Points& outNew, Points& outOld,
                    Values& outExtensions, bool closed);

struct Quantiles {
    double secondSmallest = 0.0;
    double median = 0.0;
    double secondLargest = 0.0;
};
/// Needs at least 2 values (fewer give zeros).
Quantiles ExtensionQuantiles(const Values& extensions);
bool TrimFrontPoints(Points& points, int startCount, int endCount);
/// Removes the points of every loop found by crossing segments (in the plane of the front).
int RemoveFrontLoops(Points& points);
int RemoveFrontReversals(Points& points, Values& values, bool reversalsOnly);
void MovingPolyPass(Points& points, Values& values, int order, int range, bool cleanUp);
/// Re-spaces the points along a spline through them; false (points unchanged) when no spline
/// can be built.
bool SplineRespace(Points& points);
void SmoothIsolatedStalls(Points& fresh, const Points& old, Values& ext, double p);
void DropIsolatedAdvances(Points& fresh, const Points& old, Values& ext, double p);
void CleanKinkAngles(const FlawFront& fitter, Values& theta, const KTools::List<KTools::Basis>& axes, Points& fresh,
                     const Points& old, const Values& ext, double p, bool partial);
struct EndRun {
    int nonAdvancing = 0;
    KTools::List<int> indices;
    int advancing = 0;
};
EndRun ClassifyEndRun(const Points& fresh, const Points& old, const KTools::List<KTools::Basis>& axes,
                      double scale, double p, const Values& ext);
void SmoothGrowthTransitions(Points& fresh, const Points& old, Values& ext, double p);

}  // namespace FrontFits
