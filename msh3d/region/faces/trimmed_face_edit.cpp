// Editing a trimmed face: splitting, renaming and moving loop vertices, joining the hole to the
// outer loop, removing spikes and reversing. Every edit keeps vertexIds, params, paramCurves,
// edgeTags (and edgeCurves when present) in step.
#include <algorithm>
#include <cmath>
#include <utility>

#include "msh3d/region/faces/trimmed_face.hpp"

namespace Msh3D {

using KTools::BSpline3D;
using KTools::List;
using KTools::UTriple;
using KTools::Vec2D;
using KTools::Vec3D;

namespace {

Vec3D Flat(const Vec2D& p) { return Vec3D(p.x, p.y, 0.0); }

// Parameter of the curve point nearest x.
double NearestOn(const CartEdge& edge, const Vec3D& x)
{
    double t = 0.0;
    if (edge.isBezier) {
        Vec3D point;
        KTools::CubicBezCurve(edge.control, 0).ClosestPoint(x, t, point);
    } else {
        edge.spline.ClosestPoint(x, t, true, 1e-7);
    }
    return t;
}

double NearestOn(const BSpline3D& curve, const Vec3D& x)
{
    double t = 0.0;
    curve.ClosestPoint(x, t, true, 1e-7);
    return t;
}

// A Bezier edge counts as three segments, so each piece cut from it is sampled at four points, as
// many as it had control points.
int SegmentCount(const CartEdge& edge) { return edge.isBezier ? 3 : edge.spline.SpanCount(); }

CartEdge SplineEdge(const List<Vec3D>& points)
{
    CartEdge edge;
    edge.spline = BSpline3D(points, false);
    return edge;
}

// Drops a point equal to the one before it: where the split lies at an end of a curve, a half
// degenerates into repeats of that end, and a curve cannot pass through one point twice in a row.
List<Vec3D> WithoutRepeats(const List<Vec3D>& points)
{
    // The comparison is exact, so points that differ only by rounding are both kept; kept[-1] is
    // the last point kept so far.
    List<Vec3D> kept;
    for (const Vec3D& p : points)
        if (kept.Count() == 0 || !(kept[-1] == p)) kept.Append(p);
    return kept;
}

template <class T>
void RemoveTwo(List<T>& list, int first, int second)
{
    // An empty list is left alone, which lets callers pass edgeCurves when the face has no space
    // curves. The larger position goes first, because removing the smaller one would shift it.
    if (list.Count() == 0) return;
    list.Remove(std::max(first, second));
    list.Remove(std::min(first, second));
}

}  // namespace

void TrimmedFace::InsertEdgeVertex(int vertex, const Vec3D& position, int a, int b)
{
    int n = vertexIds.Count();
    // When the vertex already stands between a and b, in either direction, the split has been made
    // and a repeated call changes nothing.
    for (int i = 0; i < n; ++i) {
        if (vertexIds[i] != vertex) continue;
        const int previous = vertexIds[(i + n - 1) % n];
        const int next = vertexIds[(i + 1) % n];
        if ((previous == a && next == b) || (previous == b && next == a)) return;
    }
    // The loop can run along the same edge twice, as it does on a slit, once each way; both passes
    // have to be split or the two sides would no longer match.
    List<int> splits;
    for (int i = 0; i < n; ++i) {
        const int p = vertexIds[i];
        const int q = vertexIds[(i + 1) % n];
        if ((p == a && q == b) || (p == b && q == a)) splits.Append(i);
    }
    if (splits.Count() == 0) return;
    const Vec2D uv = Project(position);

    for (int which = 0; which < splits.Count(); ++which) {
        // The positions were gathered in ascending order, so with splits at 1 and 4 the second one
        // is found at 5 after the first insertion.
        const int i = splits[which] + which;  // the first insertion moved later positions up
        // The negative tolerance skips refinement. On the second pass the curves are already there
        // and nothing is built.
        if (edgeCurves.Count() == 0) BuildEdgeCurves(-1.0);
        const BSpline3D curve = paramCurves[i];
        const int m = curve.SpanCount();
        const CartEdge edge = edgeCurves[i];
        const int k = SegmentCount(edge);
        const double s = NearestOn(curve, Flat(uv));
        const double c = NearestOn(edge, position);
        // The new vertex need not lie on the space curve. This gap is spread over both halves so
        // that they meet exactly at the vertex while their far ends stay in place.
        const Vec3D offset = position - edge.Evaluate(c);
        // The offset blend divides by c and by 1 - c: at an end of the space curve (as at an
        // end of the parameter curve) both halves are built without it. The nearest-point
        // search lands on an end only to its rounding, hence the small margin.
        constexpr double kEnd = 1e-12;
        const bool blend = s != 0.0 && s != 1.0 && c > kEnd && c < 1.0 - kEnd;
        // Blended points can leave the patch, so each interior sample is pulled back to its
        // nearest surface point.
        const auto onSurface = [this](const Vec3D& x) {
            Vec2D near;
            Vec3D point;
            surface.ClosestPoint(x, near, point, true);
            return point;
        };

        List<Vec3D> firstParam;
        // The first half keeps the span count m. With m = 2 and s = 0.4 it samples the old curve
        // at 0 and 0.2 and then ends on uv itself instead of the curve point at 0.4, so both
        // halves share that end.
        for (int q = 0; q < m; ++q) firstParam.Append(curve.Evaluate(q * s / m));
        firstParam.Append(Flat(uv));
        List<Vec3D> firstSpace;
        for (int q = 0; q < k; ++q) {
            const double l = q * c / k;
            // The weight l / c grows towards the vertex: with c = 0.5 and k = 3 the samples at 0,
            // 1/6 and 1/3 take 0, 1/3 and 2/3 of the offset, and the vertex appended next stands
            // for all of it.
            firstSpace.Append(onSurface(blend ? edge.Evaluate(l) + offset * (l / c) : edge.Evaluate(l)));
        }
        firstSpace.Append(position);
        List<Vec3D> secondParam;
        secondParam.Append(Flat(uv));
        for (int q = 1; q < m; ++q) secondParam.Append(curve.Evaluate(s + (1.0 - s) * q / m));
        secondParam.Append(curve.Evaluate(1.0));
        List<Vec3D> secondSpace;
        secondSpace.Append(position);
        for (int q = 1; q < k; ++q) {
            const double mm = c + (1.0 - c) * q / k;
            // Here the weight falls from the vertex to the far end: with c = 0.5 and k = 3 the
            // samples at 2/3 and 5/6 take 2/3 and 1/3 of the offset.
            secondSpace.Append(onSurface(blend ? edge.Evaluate(mm) + offset * ((1.0 - mm) / (1.0 - c))
                                               : edge.Evaluate(mm)));
        }
        secondSpace.Append(edge.Evaluate(1.0));
        // All four curves are made before the face changes, so a curve that cannot be built
        // leaves the face as it was.
        const BSpline3D firstParamCurve(WithoutRepeats(firstParam), true);
        const CartEdge firstSpaceCurve = SplineEdge(WithoutRepeats(firstSpace));
        const BSpline3D secondParamCurve(WithoutRepeats(secondParam), true);
        const CartEdge secondSpaceCurve = SplineEdge(WithoutRepeats(secondSpace));

        // Vertex lists grow at i + 1 and side lists at i, so that side i becomes the first half
        // and side i + 1 the second. Both halves inherit the tag of the old side.
        vertexIds.Insert(i + 1, vertex);
        edgeTags.Insert(i, edgeTags[i]);
        params.Insert(i + 1, uv);
        paramCurves.Insert(i, firstParamCurve);
        edgeCurves.Insert(i, firstSpaceCurve);
        paramCurves[i + 1] = secondParamCurve;
        edgeCurves[i + 1] = secondSpaceCurve;
    }

    n = vertexIds.Count();
    for (int k = 0; k < n; ++k) {
        // If the loop turned back at an end of the split edge, it now reads A, V, B, V, A.
        // Dropping the first V and the B, with the sides V -> B and B -> V, leaves A, V, A. The
        // modulo also catches a pattern that wraps past the end of the loop.
        if (vertexIds[k] != vertex || vertexIds[(k + 2) % n] != vertex) continue;
        const int next = (k + 1) % n;
        RemoveTwo(vertexIds, k, next);
        RemoveTwo(params, k, next);
        RemoveTwo(paramCurves, k, next);
        RemoveTwo(edgeCurves, k, next);
        RemoveTwo(edgeTags, k, next);
        break;
    }
    // Triangles refer to loop positions, which the insertions and removals have shifted.
    Retriangulate(false);
}

void TrimmedFace::ReplaceVertex(int oldId, int newId, const Vec3D& position)
{
    const int n = vertexIds.Count();
    int i = 0;
    while (i < n && vertexIds[i] != oldId) ++i;
    if (i == n) return;
    const int incoming = (i + n - 1) % n;
    const Vec2D uv = Project(position);

    const BSpline3D& in = paramCurves[incoming];
    const BSpline3D& out = paramCurves[i];
    const double sIn = NearestOn(in, Flat(uv));
    const double sOut = NearestOn(out, Flat(uv));
    List<Vec3D> inPoints;
    List<Vec3D> outPoints;
    // The incoming curve is resampled over 0 to sIn and the outgoing one over sOut to 1, each with
    // its old span count. With two spans and sIn = 0.8 the samples fall at 0, 0.4 and 0.8.
    for (int q = 0; q <= in.SpanCount(); ++q) inPoints.Append(in.Evaluate(q * sIn / in.SpanCount()));
    for (int q = 0; q <= out.SpanCount(); ++q)
        outPoints.Append(out.Evaluate(sOut + (1.0 - sOut) * q / out.SpanCount()));
    const BSpline3D newIn(inPoints, true);
    const BSpline3D newOut(outPoints, true);

    CartEdge spaceIn;
    CartEdge spaceOut;
    const bool haveSpace = edgeCurves.Count() > 0;
    if (haveSpace) {
        const CartEdge& ein = edgeCurves[incoming];
        const CartEdge& eout = edgeCurves[i];
        const double cIn = NearestOn(ein, position);
        const double cOut = NearestOn(eout, position);
        const int kIn = SegmentCount(ein);
        const int kOut = SegmentCount(eout);
        List<Vec3D> a;
        List<Vec3D> b;
        for (int q = 0; q <= kIn; ++q) a.Append(ein.Evaluate(q * cIn / kIn));
        for (int q = 0; q <= kOut; ++q) b.Append(eout.Evaluate(cOut + (1.0 - cOut) * q / kOut));
        spaceIn = SplineEdge(a);
        spaceOut = SplineEdge(b);
    }

    // The references above still point into the lists, so the new curves must be complete before
    // any entry is overwritten. This also means that a curve that fails to build leaves the face
    // unchanged.
    vertexIds[i] = newId;
    params[i] = uv;
    paramCurves[incoming] = newIn;
    paramCurves[i] = newOut;
    if (haveSpace) {
        edgeCurves[incoming] = spaceIn;
        edgeCurves[i] = spaceOut;
    }
    Retriangulate(false);
}

void TrimmedFace::MoveVertexParam(int vertex, const Vec3D& position)
{
    // The stored space curves end at the old position, so they are dropped. The parameter curves
    // and triangles are not touched here.
    edgeCurves.Clear();
    const Vec2D uv = Project(position);
    for (int i = 0; i < vertexIds.Count(); ++i)
        if (vertexIds[i] == vertex) params[i] = uv;
}

void TrimmedFace::MergeInnerLoop()
{
    const int n = vertexIds.Count();
    const int m = innerVertexIds.Count();
    if (n == 0 || m == 0) return;
    int bridgeOuter = 0;
    int bridgeInner = 0;
    // The bridge joins the closest pair of outer and inner vertices, measured in the parameter
    // plane; on a tie the first pair found stays.
    double best = (params[0] - innerParams[0]).Length();
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < m; ++j) {
            const double d = (params[i] - innerParams[j]).Length();
            if (d < best) {
                best = d;
                bridgeOuter = i;
                bridgeInner = j;
            }
        }
    }
    // These are references into params and innerParams, so the new lists must be filled before
    // either is replaced or cleared.
    const Vec2D& pb = params[bridgeOuter];
    const Vec2D& pa = innerParams[bridgeInner];
    const BSpline3D there({Flat(pb), Flat(pa)}, true);
    const BSpline3D back({Flat(pa), Flat(pb)}, true);

    List<int> ids;
    List<BSpline3D> curves;
    List<Vec2D> points;
    List<int> tags;
    // The new loop starts at the bridge, goes round the outer loop, crosses over, goes round the
    // hole and comes back. With n = 4, m = 3 and the bridge from outer 2 to inner 1, it reads
    // outer 2, 3, 0, 1, 2 and inner 1, 2, 0, 1: n + m + 2 = 9 vertices, both bridge ends appearing
    // twice.
    for (int q = 0; q < n; ++q) {
        const int p = (bridgeOuter + q) % n;
        ids.Append(vertexIds[p]);
        curves.Append(paramCurves[p]);
        points.Append(params[p]);
        tags.Append(edgeTags[p]);
    }
    ids.Append(vertexIds[bridgeOuter]);
    curves.Append(there);
    points.Append(pb);
    tags.Append(edgeTags[bridgeOuter]);
    for (int q = 0; q < m; ++q) {
        const int p = (bridgeInner + q) % m;
        ids.Append(innerVertexIds[p]);
        curves.Append(innerParamCurves[static_cast<std::size_t>(p)]);
        points.Append(innerParams[p]);
        tags.Append(-1);
    }
    ids.Append(innerVertexIds[bridgeInner]);
    curves.Append(back);
    points.Append(pa);
    tags.Append(-1);

    vertexIds = ids;
    paramCurves = curves;
    params = points;
    edgeTags = tags;
    edgeCurves.Clear();
    innerVertexIds.Clear();
    innerParams.Clear();
    innerParamCurves.clear();
    // The inner lists are already empty at this point, so the triangulation works on one loop.
    Retriangulate(false);
    slit = true;
}

void TrimmedFace::RemoveSpike(int k)
{
    const int n = vertexIds.Count();
    if (n < 2) return;
    // Any integer is brought into 0 to n - 1: with n = 5, k = -1 becomes 4. Position k is the tip
    // of the spike, so the sides removed are the one into it and the one out of it.
    k = ((k % n) + n) % n;
    const int previous = (k + n - 1) % n;
    RemoveTwo(vertexIds, previous, k);
    RemoveTwo(params, previous, k);
    RemoveTwo(paramCurves, previous, k);
    RemoveTwo(edgeTags, previous, k);
    RemoveTwo(edgeCurves, previous, k);
    if (vertexIds.Count() > 3) {
        Retriangulate(false);
    } else {
        triangles.Clear();
        triangles.Append(UTriple<int>{0, 1, 2});
    }
}

void TrimmedFace::Reverse()
{
    const int n = vertexIds.Count();
    surface.Flip();
    std::reverse(vertexIds.begin(), vertexIds.end());
    // New edge i is old edge n - 2 - i run backwards; the last is old edge n - 1.
    const auto reorder = [n](auto& list, auto&& turn) {
        // Skips a list that does not hold one entry per side, such as edgeCurves when there are
        // none.
        if (list.Count() != n) return;
        // The copy is needed because entries are overwritten before they are read. For n = 4 the
        // new sides 0 to 3 are the old sides 2, 1, 0 and 3.
        auto old = list;
        for (int i = 0; i < n; ++i) {
            list[i] = old[i == n - 1 ? n - 1 : n - 2 - i];
            turn(list[i]);
        }
    };
    reorder(paramCurves, [](BSpline3D& curve) {
        // Running the curve backwards matches the reversed loop; exchanging x and y matches the
        // flipped patch, as is done for params below.
        curve.Reverse();
        curve.SwapXY();
    });
    reorder(edgeCurves, [](CartEdge& edge) {
        if (edge.isBezier) {
            std::swap(edge.control[0], edge.control[3]);
            std::swap(edge.control[1], edge.control[2]);
        } else {
            edge.spline.Reverse();
        }
    });
    reorder(edgeTags, [](int&) {});
    std::reverse(params.begin(), params.end());
    for (Vec2D& p : params) std::swap(p.x, p.y);
    for (UTriple<int>& t : triangles) {
        // Inner-loop vertices (n + j) keep their numbers: the inner loop is not reversed.
        for (int* p : {&t.first, &t.second, &t.third})
            if (*p < n) *p = n - 1 - *p;
        // Renumbering alone would leave the triangle wound against the new loop. With n = 4, (0,
        // 1, 2) becomes (3, 2, 1) and then (3, 1, 2), which follows the loop order again.
        std::swap(t.second, t.third);
    }
    std::swap(frontRegion, backRegion);
}

}  // namespace Msh3D
