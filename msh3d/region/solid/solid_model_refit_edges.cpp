// Fresh splines along the topological edges for the refit of the face geometry: resampled
// evenly, trimmed to the edge's end vertices, with every segment's parameters found on them.
#include <cmath>

#include "ktools/base/except.hpp"
#include "msh3d/region/solid/solid_model.hpp"

namespace Msh3D {

using KTools::BSpline3D;
using KTools::List;
using KTools::Vec3D;

namespace {

// A segment far shorter than its neighbour carries no shape of its own: it is left out of the
// sampling (one per edge at most).
constexpr double kTinySegment = 0.005;
// How far (relative to the segment) the first sample may lie from the segment's first vertex
// before the samples are taken to run the other way.
constexpr double kStartReach = 0.01;
// Parameter slack of the end trims.
constexpr double kTrimTolerance = 0.002;
// Step tolerance of the segment-end projections.
constexpr double kProjectTolerance = 1e-7;

}  // namespace

List<Vec3D> SolidModel::TopoEdgeSamples(const TopoEdge& edge) const
{
    const List<EdgeSegData>& segs = edge.segments;
    const int n = segs.Count();
    List<Vec3D> points;
    if (n == 0) return points;
    auto at = [this](int v) { return GetVertexPoint(v); };

    if (n == 1) {
        const int a = segs[0].first;
        const int b = segs[0].second;
        const List<int> uses = GetEdgeFaces(a, b);
        // A face side in the segment's direction first, then one running against it.
        for (int pass = 0; pass < 2 && points.Count() == 0; ++pass) {
            for (const int use : uses) {
                const TrimmedFace* geometry = FindFaceGeometry(std::abs(use));
                if (geometry == nullptr) continue;
                const BSpline3D* side =
                    pass == 0 ? GetFaceSideCurve(std::abs(use), a, b) : GetFaceSideCurve(std::abs(use), b, a);
                if (side == nullptr) continue;
                for (int i = 0; i <= 3; ++i) {
                    const double t = pass == 0 ? i / 3.0 : (3 - i) / 3.0;
                    const Vec3D uv = side->Evaluate(t);
                    points.Append(geometry->surface.Evaluate(uv.x, uv.y));
                }
                break;
            }
        }
        if (points.Count() == 0) {
            points.Append(at(a));
            points.Append(at(b));
        }
        if ((points[0] - at(a)).Length() > kStartReach * (at(a) - at(b)).Length()) {
            List<Vec3D> reversed(points.Count());
            for (int i = points.Count() - 1; i >= 0; --i) reversed.Append(points[i]);
            points = reversed;
        }
        return points;
    }

    List<double> len(n);
    for (const EdgeSegData& s : segs) len.Append((at(s.second) - at(s.first)).Length());
    int shortest = 0;
    for (int i = 1; i < n; ++i)
        if (len[i] < len[shortest]) shortest = i;
    const bool dropped = (shortest < n - 2 && len[shortest] < kTinySegment * len[shortest + 1]) ||
                         (shortest >= 1 && len[shortest] < kTinySegment * len[shortest - 1]);
    double unit = len[shortest];
    if (dropped) {
        unit = -1.0;
        for (int i = 0; i < n; ++i)
            if (i != shortest && (unit < 0.0 || len[i] < unit)) unit = len[i];
    }

    points.Append(at(segs[0].first));
    for (int j = 0; j < n; ++j) {
        if (dropped && j == shortest) {
            if (j == n - 1) points[-1] = at(segs[j].second);
            continue;
        }
        // A zero unit length (coincident vertices) leaves each segment one step.
        const int k = unit > 0.0 ? std::max(1, static_cast<int>(std::floor(len[j] / unit + 0.5))) : 1;
        const Vec3D a = at(segs[j].first);
        const Vec3D b = at(segs[j].second);
        for (int i = 1; i <= k; ++i) points.Append(a * (1.0 - double(i) / k) + b * (double(i) / k));
    }
    return points;
}

void SolidModel::FitTopoEdgeSplines(KTools::Dict<int, BSpline3D>& out)
{
    for (auto it = topoEdges.Begin(); it.Valid(); it.Next()) {
        TopoEdge& edge = it.Value();
        if (edge.segments.Count() == 0) continue;
        const BSpline3D fitted(TopoEdgeSamples(edge), true);
        out.Insert(edge.id, fitted);
        BSpline3D& spline = *out.Lookup(edge.id);
        const bool closed = edge.first == edge.second;
        if (!closed) {
            spline.CutBefore(GetVertexPoint(edge.first), kTrimTolerance);
            spline.CutAfter(GetVertexPoint(edge.second), kTrimTolerance);
        }
        for (EdgeSegData& s : edge.segments) {
            double t = 0.0;
            spline.ClosestPoint(GetVertexPoint(s.first), t, false, kProjectTolerance);
            s.t0 = t;
            t = 1.0;
            spline.ClosestPoint(GetVertexPoint(s.second), t, false, kProjectTolerance);
            s.t1 = t;
        }
        if (closed) {
            edge.segments[0].t0 = 0.0;
            edge.segments[-1].t1 = 1.0;
        }
    }
}

}  // namespace Msh3D
