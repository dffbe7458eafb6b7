// The topological edges of a reconstruction: chains of face-level edges ordered into paths,
// their start vertices chosen and their splines fitted.
#include <cmath>
#include <cstdlib>
#include <deque>

#include "ktools/base/except.hpp"
#include "ktools/io/platform.hpp"
#include "msh3d/region/solid/solid_model.hpp"

namespace Msh3D {

using KTools::BSpline3D;
using KTools::List;
using KTools::UPair;
using KTools::Vec3D;

namespace {

// Rotates a closed edge's segments to start at index m and updates its vertex fields.
void RotateSegments(SolidModel::TopoEdge& edge, int m)
{
    // The index must lie in [0, Count()) and the list must not be empty. Segments A, B, C with m =
    // 1 become B, C, A, which stays connected only because the path is closed. With m = 0 the
    // order stays and just the vertex fields are refreshed, which is also valid for an open path.
    if (m > 0) {
        List<SolidModel::EdgeSegData> rotated;
        for (int k = m; k < edge.segments.Count(); ++k) rotated.Append(edge.segments[k]);
        for (int k = 0; k < m; ++k) rotated.Append(edge.segments[k]);
        edge.segments = rotated;
    }
    // These four fields repeat what the segments say, so they must be set again after each change
    // of the order. With a single segment, afterFirst equals second and beforeSecond equals first.
    edge.first = edge.segments[0].first;
    edge.afterFirst = edge.segments[0].second;
    edge.second = edge.segments[-1].second;
    edge.beforeSecond = edge.segments[-1].first;
}

}  // namespace

void SolidModel::BuildTopoEdges(TopoRecon& recon, int& counter, KTools::Dict<int, int>& topoEdgeOfEdge)
{
    // Numbers are handed out to all chains before any edge is built, and counter is left at the
    // next free one for the caller. An empty chain uses up a number too, though it gets no
    // topological edge.
    const List<KTools::Pair<int, List<int>>> chains = recon.ListEdgeChains();
    for (const auto& chain : chains) {
        for (const int member : chain.second) topoEdgeOfEdge.Insert(member, counter);
        ++counter;
    }
    // The chain members are keys of recon.edgeVertices, while the segments store this model's own
    // edge ids. The vertex pair links the two, with the smaller vertex first as in edgeIds: 12 ->
    // 10 is looked up as {10, 12}.
    auto modelEdge = [this](int a, int b) {
        const int* id = edgeIds.Lookup(UPair<int>{std::min(a, b), std::max(a, b)});
        KEL_ASSERT(id != nullptr);
        return *id;
    };
    for (const auto& chain : chains) {
        // Each topological edge gets a spline fitted: on a cut model that is a large share of
        // the insertion, so the user's stop ends the pass at the next edge.
        if (KTools::CancelRequested()) throw KTools::WorkCancelled();
        const List<int>& members = chain.second;
        if (members.Count() == 0) continue;
        const int id = *topoEdgeOfEdge.Lookup(members[0]);
        topoEdges.Insert(id, TopoEdge());
        TopoEdge& edge = *topoEdges.Lookup(id);
        edge.id = id;

        const UPair<int>* firstPair = recon.edgeVertices.Lookup(members[0]);
        KEL_ASSERT(firstPair != nullptr);
        std::deque<EdgeSegData> path;
        auto segment = [&](int from, int to) {
            EdgeSegData s;
            s.first = from;
            s.second = to;
            s.edge = modelEdge(from, to);
            return s;
        };
        // The first member gives the path its direction and the others are turned to fit. With (1,
        // 2) first and (4, 3), (3, 2) queued, (4, 3) touches neither end and is put back, (3, 2)
        // is appended as 2 -> 3, and then (4, 3) as 3 -> 4.
        path.push_back(segment(firstPair->first, firstPair->second));
        int start = firstPair->first;
        int end = firstPair->second;
        KTools::Dict<int, UPair<int>> rest;
        for (int k = 1; k < members.Count(); ++k) {
            const UPair<int>* pair = recon.edgeVertices.Lookup(members[k]);
            KEL_ASSERT(pair != nullptr);
            rest.Insert(members[k], *pair);
        }
        std::deque<UPair<int>> queue;
        for (auto it = rest.Begin(); it.Valid(); it.Next()) queue.push_back(it.Value());
        // A member that cannot be attached goes to the tail; a whole pass without progress
        // means the chain is not one path or cycle.
        std::size_t misses = 0;
        while (!queue.empty()) {
            const UPair<int> pair = queue.front();
            queue.pop_front();
            const int u = pair.first;
            const int w = pair.second;
            if (u == start) {
                path.push_front(segment(w, u));
                start = w;
            } else if (w == start) {
                path.push_front(segment(u, w));
                start = u;
            } else if (u == end) {
                path.push_back(segment(u, w));
                end = w;
            } else if (w == end) {
                path.push_back(segment(w, u));
                end = u;
            } else {
                queue.push_back(pair);
                if (++misses >= queue.size()) throw TopoOrientError();
                continue;
            }
            // Each attached member moves an end of the path, so members put back earlier may fit
            // now and the count of failures starts again.
            misses = 0;
        }
        for (const EdgeSegData& s : path) edge.segments.Append(s);
        RotateSegments(edge, 0);

        // A closed path could start anywhere. The start is moved to a vertex paired through the
        // vertex classes if the path has it, otherwise to the first segment that begins at an edge
        // end; failing both, the order found above stays.
        if (edge.first == edge.second) {
            bool placed = false;
            if (vertexClasses.GetClass(edge.first).Count() != 0) {
                int o = -1;
                for (auto it = topoEdges.Begin(); it.Valid(); it.Next()) {
                    const TopoEdge& e = it.Value();
                    if (e.first != e.second) continue;
                    const KTools::SmallSet<int, 2> cls = vertexClasses.GetClass(e.first);
                    if (cls.Count() == 0) continue;
                    if (e.first == cls[0] && cls.Count() > 1) o = cls[1];
                    else if (cls.Count() > 1 && e.first == cls[1]) o = cls[0];
                }
                // If no partner was found, or it is not on this path, m stays -1 and the choice by
                // edge ends below takes over.
                int m = -1;
                for (int k = 0; k < edge.segments.Count() && m < 0 && o >= 0; ++k)
                    if (edge.segments[k].first == o) m = k;
                if (m >= 0) {
                    for (const EdgeSegData& s : edge.segments)
                        if (recon.IsEdgeEnd(s.first)) recon.ReplaceEdgeEnd(s.first, o);
                    RotateSegments(edge, m);
                    placed = true;
                }
            }
            if (!placed) {
                for (int k = 0; k < edge.segments.Count(); ++k) {
                    if (!recon.IsEdgeEnd(edge.segments[k].first)) continue;
                    // The loop must stop after the rotation, since k no longer names the same
                    // segment. At k = 0 the path already starts at an edge end.
                    if (k > 0) RotateSegments(edge, k);
                    break;
                }
            }
        }
        // The fit comes last because the spline starts at the first segment and the parameters
        // written to the segments follow their order.
        edge.spline = FitTopoEdgeSpline(edge);
    }
}

// Besides returning the spline, the fit writes each segment's parameter range t0 to t1 when there
// are several segments or the edge is closed, hence the non-const edge in a const method.
std::unique_ptr<BSpline3D> SolidModel::FitTopoEdgeSpline(TopoEdge& edge) const
{
    List<EdgeSegData>& segs = edge.segments;
    const int n = segs.Count();
    KEL_ASSERT(n > 0);
    auto position = [this](int v) {
        const Vertex* vertex = vertices.Lookup(v);
        return vertex != nullptr ? vertex->point : Vec3D(0.0, 0.0, 0.0);
    };
    // The face side along a segment in its own direction, with that face's surface.
    struct CurvedSide {
        // Both pointers borrow from the model's geometry and serve only during the fit. The side
        // is a curve in the surface's parameter plane, so a point takes two evaluations.
        const BSpline3D* side = nullptr;
        const KTools::CubicBezSurf* surface = nullptr;
        Vec3D At(double t) const
        {
            const Vec3D uv = side->Evaluate(t);
            return surface->Evaluate(uv.x, uv.y);
        }
    };
    auto curvedSide = [this](const EdgeSegData& s) {
        CurvedSide found;
        for (const int f : GetEdgeFaces(s.edge)) {
            const TrimmedFace* geometry = FindFaceGeometry(std::abs(f));
            if (geometry == nullptr) continue;
            // The side lookup depends on direction, so a face that runs along the segment the
            // other way is passed over. The curve used therefore goes from s.first at t = 0 to
            // s.second at t = 1.
            const BSpline3D* side = GetFaceSideCurve(std::abs(f), s.first, s.second);
            if (side == nullptr) continue;
            found.side = side;
            found.surface = &geometry->surface;
            break;
        }
        return found;
    };

    List<Vec3D> points;
    std::unique_ptr<BSpline3D> spline;
    if (n == 1) {
        const CurvedSide c = curvedSide(segs[0]);
        if (c.side != nullptr) {
            for (int i = 0; i <= 3; ++i) points.Append(c.At(i / 3.0));
        } else {
            points.Append(position(segs[0].first));
            points.Append(position(segs[0].second));
        }
        spline = std::make_unique<BSpline3D>(points, true);
    } else {
        List<double> len;
        for (const EdgeSegData& s : segs) len.Append((position(s.second) - position(s.first)).Length());
        List<bool> tiny;
        for (int i = 0; i < n; ++i) {
            bool t = false;
            // A segment is tiny when its chord is under a hundredth of a neighbour's: in 1, 0.005,
            // 0.8 the middle one is. The end segments have just one neighbour, and n is at least 2
            // here. The longest segment cannot be tiny, so a shortest one is found below.
            if (i == 0) t = len[0] < 0.01 * len[1];
            else if (i == n - 1) t = len[n - 1] < 0.01 * len[n - 2];
            else t = len[i] < 0.01 * len[i - 1] || len[i] < 0.01 * len[i + 1];
            tiny.Append(t);
        }
        double shortest = -1.0;
        for (int i = 0; i < n; ++i)
            if (!tiny[i] && (shortest < 0.0 || len[i] < shortest)) shortest = len[i];
        points.Append(position(segs[0].first));
        for (int j = 0; j < n; ++j) {
            if (tiny[j]) {
                // A tiny segment adds no point, which keeps near-coincident points out of the fit.
                // The last one instead moves the final point to its end, so that the spline still
                // ends at the edge's last vertex.
                if (j == n - 1) points[-1] = position(segs[j].second);
                continue;
            }
            if (n >= 500) {
                points.Append(position(segs[j].second));
                continue;
            }
            // Longer segments get more points so that the spacing stays about even: with a
            // shortest length of 1, a length of 2.6 gives floor(3.1) = 3 steps. A shortest length
            // of zero would divide by zero, so the ratio is then 1.
            const double ratio = shortest > 0.0 ? len[j] / shortest : 1.0;
            const int k = std::max(1, static_cast<int>(std::floor(ratio + 0.5)));
            const CurvedSide c = curvedSide(segs[j]);
            if (c.side != nullptr) {
                // One step would add only the end point and lose the bend, so a curved side gets
                // its middle too.
                const int d = k == 1 ? 2 : k;
                for (int i = 1; i <= d; ++i) points.Append(c.At(double(i) / d));
            } else {
                const Vec3D a = position(segs[j].first);
                const Vec3D b = position(segs[j].second);
                for (int i = 1; i <= k; ++i) points.Append(a * (1.0 - double(i) / k) + b * (double(i) / k));
            }
        }
        spline = std::make_unique<BSpline3D>(points, true);
        double t = 0.0;
        // Each segment begins where the previous one ended, so the ranges leave no gaps. The last
        // end is set to 1 and not searched for: on a closed edge it coincides with the start, and
        // the closest point could come out as 0.
        for (int j = 0; j + 1 < n; ++j) {
            double c = 0.0;
            spline->ClosestPoint(position(segs[j].second), c, false, 1e-7);
            segs[j].t0 = t;
            segs[j].t1 = c;
            t = c;
        }
        segs[n - 1].t0 = t;
        segs[n - 1].t1 = 1.0;
    }
    // For a closed edge of one segment this is the only place where the range is set.
    if (edge.first == edge.second) {
        segs[0].t0 = 0.0;
        segs[n - 1].t1 = 1.0;
    }
    return spline;
}

}  // namespace Msh3D
