// The SIF history computations: the front path from the front lineage, K smoothing along the
// fronts, least-squares refits of a path, and the three entry points (the SIF history command,
// the path tables and plots, the path points).
#include <limits>
#include <utility>

#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "records/history/crack_growth.hpp"
#include "records/fronts/front_graph.hpp"
#include "records/sif_paths/sif_hist_calc.hpp"
#include "records/sif_paths/sif_hist_sampling.hpp"

using KTools::List;
using KTools::Vec3D;
using namespace SifSampling;

namespace {

// Relative tolerance on the curve parameter of the nearest approach of a fitted path curve.
constexpr double kCurveTolerance = 0.00001;
// A point projects onto a segment, for the nearest-segment search, within this much of the
// segment's length beyond either end.
constexpr double kProjectionSlack = 0.01;

void Warn(const char* text) { KTools::Logger::Instance().Warning("%s", KTools::Translate(text)); }

// The chain of fronts from the start front to the final front (the last step for a negative
// final step), searched forward along the children or backward along the nearest parents.
// `searchStep` receives the step the search began at.
SifHistCalc::FrontPath BuildFrontPath(const CrackGrowth& history, const FrontGraph* graph, int startStep,
                                      int startFront, int finalStep, int finalFront, bool backward, int& searchStep)
{
    const int lastStep = finalStep < 0 ? history.steps.Count() - 1 : finalStep;
    searchStep = backward ? lastStep : startStep;
    std::unique_ptr<FrontGraph> built;
    if (graph == nullptr) {
        built = FrontGraph::Build(history);
        graph = built.get();
    }
    const List<FrontGraph::PathNode> nodes = backward
                                                 ? graph->PathBackward(lastStep, finalFront, startStep, startFront)
                                                 : graph->PathForward(startStep, startFront, lastStep, finalFront);
    SifHistCalc::FrontPath frontPath;
    for (const FrontGraph::PathNode& node : nodes) frontPath.Append(KTools::UPair<int>{node.step, node.front});
    return frontPath;
}

// Where a fitted curve passes nearest to the line of segment (a, b): the parameter of the
// segment point under the curve's point of nearest approach, measured on the segment.
double NearestApproach(const KTools::XYZPolyFit& curve, const Vec3D& a, const Vec3D& b, double guess)
{
    const Vec3D direction = b - a;
    FindLinePolyMin distance(&curve, &direction, &a);
    const double s = distance.Minimize(0.0, guess, 1.0, kCurveTolerance);
    const Vec3D x = curve.Evaluate(s);
    const double length2 = direction.Dot(direction);
    return length2 > 0.0 ? (x - a).Dot(direction) / length2 : 0.0;
}

// Segment k and parameter c on front f where the fitted curve passes nearest to the front,
// starting from segment k and walking along the front while the nearest approach lies beyond
// the segment's ends. Where the walk would turn back onto the segment it just left, the curve
// passes nearest to the vertex the two share, and that vertex is taken.
void WalkToNearestApproach(const KTools::XYZPolyFit& curve, const CrackFront& f, double guess, int& k, double& c)
{
    const int n = f.points.Count();
    int left = -1;
    c = NearestApproach(curve, f.points[k].Coord, f.points[k + 1].Coord, guess);
    for (int moves = 0; moves < n; ++moves) {
        int next = k;
        if (c < 0.0 && k >= 1) next = k - 1;
        else if (c > 1.0 && k < n - 2) next = k + 1;
        if (next == k) return;
        if (next == left) {
            c = c < 0.0 ? 0.0 : 1.0;
            return;
        }
        left = k;
        k = next;
        c = NearestApproach(curve, f.points[k].Coord, f.points[k + 1].Coord, guess);
    }
}

// The curve parameter of point b of n where the minimisation starts.
double StartGuess(int b, int n) { return n > 1 ? static_cast<double>(b) / (n - 1) : 0.5; }

}  // namespace

// --- The nearest-approach function ------------------------------------------------------------

double FindLinePolyMin::Evaluate(double s)
{
    const Vec3D x = curve_->Evaluate(s);
    const Vec3D& d = *direction_;
    const Vec3D& o = *origin_;
    const double length2 = d.Dot(d);
    if (length2 == 0.0) return (x - o).Length();
    return (x - (o + ((x - o).Dot(d) / length2) * d)).Length();
}

// --- Nearest segment --------------------------------------------------------------------------

int SifHistCalc::NearestSegmentImpl(const Vec3D& x, int step, int front) const
{
    const CrackFront* f = FrontAt(growth, step, front);
    if (f == nullptr) return -1;
    const List<FrontPoint>& points = f->points;
    int best = -1;
    double bestDistance = std::numeric_limits<double>::max();
    for (int k = 0; k + 1 < points.Count(); ++k) {
        const Vec3D a = points[k].Coord;
        const Vec3D ab = points[k + 1].Coord - a;
        const double length2 = ab.Dot(ab);
        if (length2 == 0.0) continue;  // a segment without length has no projection
        const double t = (x - a).Dot(ab) / length2;
        if (t < -kProjectionSlack || t > 1.0 + kProjectionSlack) continue;
        const double distance = (x - (a + t * ab)).Length();
        if (distance < bestDistance) {
            bestDistance = distance;
            best = k;
        }
    }
    return best;
}

int SifHistCalc::NearestSegment(const Vec3D& x, int step, int front) const
{
    const int k = NearestSegmentImpl(x, step, front);
    if (k >= 0) return k;
    Warn("Error finding point on front");
    return 0;
}

int SifHistCalc::NearestSegmentOrNone(const Vec3D& x, int step, int front) const
{
    return NearestSegmentImpl(x, step, front);
}

// --- K smoothing ------------------------------------------------------------------------------

std::unique_ptr<CrackGrowth> SifHistCalc::SmoothFrontKs(int order) const
{
    if (growth == nullptr) return std::make_unique<CrackGrowth>();
    std::unique_ptr<CrackGrowth> copy = growth->Clone();
    for (int s = 0; s < growth->steps.Count(); ++s) {
        const CrackStep& step = growth->steps[s];
        if (step.fronts.Count() == 0 || step.fronts[0].points.Count() == 0 ||
            (step.fronts[0].points[0].mask & FrontPoint::kKs) == 0)
            continue;
        // The copy's map: a history without maps gets its default one there, not in the original.
        const LoadStepMap& map = copy->GetLoadStepMap(s);
        for (int fi = 0; fi < step.fronts.Count(); ++fi) {
            const List<FrontPoint>& source = step.fronts[fi].points;
            List<FrontPoint>& target = copy->steps[s].fronts[fi].points;
            for (int n = 1; n <= map.NumLoadSteps(); ++n) {
                const int r = map.GetStepIndex(n);
                if (r < 0) continue;
                // Only values that are there take part: a point without a K at r, or with the
                // no-value marker, would pull the fit towards a value nobody computed.
                List<double> positions;
                List<Vec3D> values;
                for (const FrontPoint& point : source) {
                    if (point.NPos < minSmoothNDist || point.NPos > maxSmoothNDist) continue;
                    if (r >= point.Ks.Count()) continue;
                    const Vec3D& k = point.Ks[r];
                    if (k.x == kNoValue || k.y == kNoValue || k.z == kNoValue) continue;
                    positions.Append(point.NPos);
                    values.Append(k);
                }
                if (values.Count() == 0) continue;
                const KTools::XYZPolyFit fit(order, positions, values);
                if (fit.Coefficients().Count() == 0) continue;  // no fit: the values stay
                for (FrontPoint& point : target) {
                    if (r >= point.Ks.Count()) continue;
                    Vec3D& k = point.Ks[r];
                    if (k.x == kNoValue || k.y == kNoValue || k.z == kNoValue) continue;
                    k = fit.Evaluate(point.NPos);
                    point.mask |= FrontPoint::kKs;
                }
            }
        }
    }
    return copy;
}

// --- Refits -----------------------------------------------------------------------------------

std::unique_ptr<SifPath> RefitPathLeastSquares(SifHistCalc& calc, int order, const SifHistCalc::FrontPath& frontPath,
                                               const SifPath& path)
{
    auto result = std::make_unique<SifPath>(SifPath(calc.ValueFlags()));
    const int n = path.entries.Count();
    if (n == 0) {
        Warn("No points for path; no smoothing done");
        return std::make_unique<SifPath>(0);
    }
    List<Vec3D> through;
    for (const SifPath::SifEntry& entry : path.entries) through.Append(entry.coord);
    const KTools::XYZPolyFit curve(order, through);
    // A curve that could not be fitted (the fitter has warned) would pull every entry towards
    // the origin: the entries stay as they were sampled.
    const bool fitted = curve.Coefficients().Count() > 0;

    for (int b = 0; b < n; ++b) {
        const SifPath::SifEntry& source = path.entries[b];
        const int step = b < frontPath.Count() ? frontPath[b].first : 0;
        const int front = b < frontPath.Count() ? frontPath[b].second : source.front;
        const CrackFront* f = FrontAt(calc.growth, step, front);
        if (!fitted || b >= frontPath.Count() || PointCount(f) < 2) {
            // No front to move the entry along: it stays as it was sampled.
            result->entries.Append(source);
            continue;
        }
        int k = calc.NearestSegment(source.coord, step, front);
        double c = 0.0;
        WalkToNearestApproach(curve, *f, StartGuess(b, n), k, c);

        const FrontPoint& a = f->points[k];
        const FrontPoint& e = f->points[k + 1];
        if ((a.mask & e.mask & FrontPoint::kNPos) != 0) {
            const double pos = (1.0 - c) * a.NPos + c * e.NPos;
            if (calc.minSmoothNDist >= pos || calc.maxSmoothNDist <= pos) {
                const double limit = calc.minSmoothNDist >= pos ? calc.minSmoothNDist : calc.maxSmoothNDist;
                k = SifSampling::SegmentAt(limit, *f);
                c = SifSampling::SegmentParameter(limit, *f, k);
            }
        }
        SifPath::SifEntry entry;
        calc.InterpolateEntry(c, step, front, k, k + 1, entry);
        result->entries.Append(std::move(entry));
    }
    return result;
}

List<Vec3D> RefitPointsLeastSquares(SifHistCalc& calc, const SifPathParams& p, int order,
                                    const SifHistCalc::FrontPath& frontPath, const List<Vec3D>& points)
{
    List<Vec3D> result;
    const int n = points.Count();
    if (n == 0) {
        Warn("No points for path; no smoothing done");
        return result;
    }
    const KTools::XYZPolyFit curve(order, points);
    if (curve.Coefficients().Count() == 0) return points;  // no curve to move them onto

    for (int b = 0; b < n; ++b) {
        const CrackFront* f =
            b < frontPath.Count() ? FrontAt(calc.growth, frontPath[b].first, frontPath[b].second) : nullptr;
        const int nearest = f == nullptr ? -1 : calc.NearestSegmentOrNone(points[b], frontPath[b].first,
                                                                          frontPath[b].second);
        if (nearest < 0) {
            result.Append(points[b]);  // no segment of its front to move it along
            continue;
        }
        int k = nearest;
        double c = 0.0;
        WalkToNearestApproach(curve, *f, StartGuess(b, n), k, c);

        const double pos = (1.0 - c) * f->points[k].NPos + c * f->points[k + 1].NPos;
        if (pos < p.min_smooth_n_dist || pos > p.max_smooth_n_dist) {
            const double limit = pos < p.min_smooth_n_dist ? p.min_smooth_n_dist : p.max_smooth_n_dist;
            k = SifSampling::SegmentAt(limit, *f);
            c = SifSampling::SegmentParameter(limit, *f, k);
        }
        result.Append(CoordAt(*f, k, c));
    }
    return result;
}

// --- The computations -------------------------------------------------------------------------

std::unique_ptr<SifPath> SifHistCalc::SampleByType(int pathType, double constN, double nearN, const Vec3D& normal,
                                                   double d, const Vec3D& reference, const FrontPath& frontPath,
                                                   FrontPath* sampled) const
{
    switch (pathType) {
        case SifHistParams::CONST_N: return SampleConstN(constN, frontPath, sampled);
        case SifHistParams::CLOSEST: return SampleClosest(nearN, frontPath, sampled);
        case SifHistParams::PLANE: return SamplePlane(normal, d, reference, frontPath, sampled);
        default: return nullptr;
    }
}

std::unique_ptr<SifPath> SifHistCalc::Compute(const SifHistParams& p, const FrontGraph* graph)
{
    if (growth == nullptr || growth->steps.Count() < 2) return nullptr;
    if (p.path_type < SifHistParams::CONST_N || p.path_type > SifHistParams::PLANE) return nullptr;

    int searchStep = 0;
    const FrontPath frontPath = BuildFrontPath(*growth, graph, p.start_step, p.start_front, p.final_step,
                                               p.final_front, p.reverse_dir, searchStep);
    maxNDist = p.max_n_dist;
    minNDist = p.min_n_dist;
    maxSmoothNDist = p.max_smooth_n_dist;
    minSmoothNDist = p.min_smooth_n_dist;

    if (p.do_smooth_Ks && !smoothed) {
        smoothed.reset(new SifHistCalc(SmoothFrontKs(p.Ks_poly_order)));
    }
    SifHistCalc* work = this;
    if (p.do_smooth_Ks) {
        // The limits the user gave hold for the smoothed history too.
        smoothed->maxNDist = maxNDist;
        smoothed->minNDist = minNDist;
        smoothed->maxSmoothNDist = maxSmoothNDist;
        smoothed->minSmoothNDist = minSmoothNDist;
        work = smoothed.get();
    }

    FrontPath sampled;
    std::unique_ptr<SifPath> path = work->SampleByType(p.path_type, p.const_n_dist, p.near_n_dist, p.plane_normal,
                                                       -p.plane_normal.Dot(p.plane_point), p.plane_point, frontPath,
                                                       &sampled);
    if (p.do_least_squares) path = RefitPathLeastSquares(*work, p.poly_order, sampled, *path);
    if (p.reverse_dir) path->Reverse();

    path->hasStartPoint = p.start_type == SifHistParams::POINT;
    path->hasStartLength = p.start_type == SifHistParams::LENGTH;
    if (path->hasStartPoint) path->startPoint = p.start_point;
    if (path->hasStartLength) path->startLength = p.start_length;
    return path;
}

std::unique_ptr<SifPath> ComputeSifPath(const CrackGrowth& history, const SifPathParams& p, const FrontGraph* graph)
{
    if (p.path_type < SifPathParams::CONST_N || p.path_type > SifPathParams::PLANE) return nullptr;
    const bool backward = p.reverse_dir && p.path_type == SifPathParams::CLOSEST;
    int searchStep = 0;
    const SifHistCalc::FrontPath frontPath = BuildFrontPath(history, graph, p.start_step, p.start_front,
                                                            p.final_step, p.final_front, backward, searchStep);
    // The calculator only reads the history: it never asks for a map the history lacks.
    SifHistCalc calc(const_cast<CrackGrowth*>(&history));
    calc.maxNDist = p.max_n_dist;
    calc.minNDist = p.min_n_dist;
    calc.maxSmoothNDist = p.max_smooth_n_dist;
    calc.minSmoothNDist = p.min_smooth_n_dist;

    SifHistCalc::FrontPath sampled;
    // The plane is the record's normal and constant, as for the path's points; its point only
    // picks among several crossings of the first front.
    std::unique_ptr<SifPath> path = calc.SampleByType(p.path_type, p.const_n_dist, p.near_n_dist, p.plane_normal,
                                                      p.plane_D, p.plane_point, frontPath, &sampled);
    if (p.do_smooth) path = RefitPathLeastSquares(calc, p.poly_order, sampled, *path);
    if (p.reverse_dir) path->Reverse();

    path->hasStartPoint = p.start_type == SifPathParams::POINT;
    path->hasStartLength = p.start_type == SifPathParams::LENGTH;
    if (path->hasStartPoint) path->startPoint = p.start_point;
    if (path->hasStartLength) path->startLength = searchStep <= 0 ? p.start_length : 0.0;
    return path;
}

List<Vec3D> ComputeSifPathPoints(const SifPathParams& p, const CrackGrowth& history, const FrontGraph* graph)
{
    int searchStep = 0;
    const SifHistCalc::FrontPath frontPath = BuildFrontPath(history, graph, p.start_step, p.start_front,
                                                            p.final_step, p.final_front, p.reverse_dir, searchStep);
    SifHistCalc calc(const_cast<CrackGrowth*>(&history));
    SifHistCalc::FrontPath sampled;
    List<Vec3D> points;
    if (p.path_type == SifPathParams::CONST_N) {
        points = calc.PointsConstN(p.const_n_dist, frontPath, &sampled);
        if (p.do_smooth) points = RefitPointsLeastSquares(calc, p, p.poly_order, sampled, points);
    } else if (p.path_type == SifPathParams::CLOSEST) {
        points = calc.PointsClosest(p.near_n_dist, p.min_n_dist, p.max_n_dist, frontPath, &sampled);
        if (p.do_smooth) points = RefitPointsLeastSquares(calc, p, p.poly_order, sampled, points);
    } else if (p.path_type == SifPathParams::PLANE) {
        points = calc.PlanePoints(p.plane_normal, p.plane_D, frontPath);
    }
    if (p.reverse_dir) {
        const int n = points.Count();
        for (int k = 0; k < n / 2; ++k) std::swap(points[k], points[n - 1 - k]);
    }
    return points;
}
