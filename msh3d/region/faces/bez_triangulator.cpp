#include "msh3d/region/faces/bez_triangulator.hpp"

#include <cmath>
#include <cstdio>

namespace Msh3D {

using KTools::List;
using KTools::UPair;
using KTools::UTriple;
using KTools::Vec2D;
using KTools::Vec3D;

namespace {

constexpr int kPolylinePoints = 7;
constexpr int kSegments = kPolylinePoints - 1;

// Whether the polyline of the edge (a, b) starts at vertex `at`: boundary polylines run in loop
// direction (the closing edge from n - 1 to 0), inner ones from the smaller index.
bool StartsAt(int a, int b, int at, int n)
{
    const int lo = a < b ? a : b;
    const int hi = a < b ? b : a;
    if (hi - lo == n - 1 && n > 2) return at == hi;
    return at == lo;
}

}  // namespace

bool BezTriangulator3D::IsBoundaryEdge(int a, int b) const
{
    const int n = points_.Count();
    const int d = std::abs(a - b);
    return d == 1 || d == n - 1;
}

void BezTriangulator3D::StoreBoundaryPolyline(int i, const List<CartEdge>& edges)
{
    const int n = points_.Count();
    const int j = i + 1 == n ? 0 : i + 1;
    Polyline line;
    line.Append(points_[i]);
    for (int k = 1; k < kSegments; ++k) line.Append(edges[i].Evaluate(k / 6.0));
    line.Append(points_[j]);
    polylines_.Insert(EdgeKey(i, j), line);
}

List<UTriple<int>> BezTriangulator3D::Triangulate(const List<Vec3D>& points,
                                                  const List<Vec2D>& parameters,
                                                  const List<CartEdge>& edges,
                                                  const KTools::CubicBezSurf& surface)
{
    surface_ = &surface;
    parameters_ = &parameters;
    points_ = points;
    polylines_.Clear();
    spans_.Clear();
    edgeSpans_.Clear();
    edgeSpanSet_.Clear();
    const int n = points_.Count();
    for (int i = 0; i < n && i < edges.Count(); ++i) StoreBoundaryPolyline(i, edges);
    if (std::FILE* file = DebugFile()) {
        for (int i = 0; i < n; ++i) {
            std::fputs("v ", file);
            WritePoint(file, points_[i]);
            std::fputs("\nt ", file);
            WritePoint(file, points_[i]);
            std::fprintf(file, " %d\n", i);
            const Polyline* line = polylines_.Lookup(EdgeKey(i, i + 1 == n ? 0 : i + 1));
            if (line == nullptr) continue;
            for (int k = 0; k + 1 < line->Count(); ++k) {
                std::fputs("e ", file);
                WritePoint(file, (*line)[k]);
                std::fputc(' ', file);
                WritePoint(file, (*line)[k + 1]);
                std::fputs("\nv ", file);
                WritePoint(file, (*line)[k]);
                std::fputc('\n', file);
            }
        }
        std::fputs("f\n", file);
    }
    normal_ = PolygonNormal(points_);
    coincident_.Clear();
    if (n > 4) FindCoincidentEdges(1e-12 * BoxDiagonal(points_));
    return RunLoop(1e-12, 1e-12, 0.999999999999);
}

const BezTriangulator3D::Polyline& BezTriangulator3D::EdgePolyline(const EdgeKey& key)
{
    if (const Polyline* stored = polylines_.Lookup(key)) return *stored;
    const Vec2D& pi = (*parameters_)[key.first];
    const Vec2D& pj = (*parameters_)[key.second];
    const Vec2D third = pi * (2.0 / 3.0) + pj * (1.0 / 3.0);
    const Vec2D twoThirds = pi * (1.0 / 3.0) + pj * (2.0 / 3.0);
    const Vec3D through[4] = {points_[key.first], surface_->Evaluate(third.x, third.y),
                              surface_->Evaluate(twoThirds.x, twoThirds.y), points_[key.second]};
    const KTools::CubicBezCurve curve(through, 1);
    Polyline line;
    line.Append(through[0]);
    for (int k = 1; k < kSegments; ++k) line.Append(curve.Evaluate(k / 6.0));
    line.Append(through[3]);
    polylines_.Insert(key, line);
    return *polylines_.Lookup(key);
}

const BezTriangulator3D::Polyline& BezTriangulator3D::EdgeNormals(const EdgeKey& key)
{
    if (const Polyline* stored = normals_.Lookup(key)) return *stored;
    const Vec2D& pi = (*parameters_)[key.first];
    const Vec2D& pj = (*parameters_)[key.second];
    Polyline normals;
    for (int k = 0; k < kPolylinePoints; ++k) {
        const Vec2D uv = k == 0 ? pi : k == kSegments ? pj : pi + (pj - pi) * (k / 6.0);
        normals.Append(surface_->Normal(uv.x, uv.y).Normalized());
    }
    normals_.Insert(key, normals);
    return *normals_.Lookup(key);
}

void BezTriangulator3D::FindCoincidentEdges(double tolerance)
{
    const int n = points_.Count();
    if (n < 3) return;
    const auto wrap = [n](int i) { return ((i % n) + n) % n; };
    const auto pair = [this](const EdgeKey& x, const EdgeKey& y) {
        coincident_.Insert(x, y);
        coincident_.Insert(y, x);
    };
    for (int c = 0; c < n; ++c) {
        int b = wrap(c - 1);
        int d = wrap(c + 1);
        if ((points_[b] - points_[d]).Length() > tolerance) continue;
        pair(EdgeKey(b, c), EdgeKey(c, d));
        // Outward while the loop keeps running back along itself (at most once round).
        for (int step = 0; step < n / 2; ++step) {
            const int bb = wrap(b - 1);
            const int dd = wrap(d + 1);
            if (!((points_[bb] - points_[dd]).Length() < tolerance)) break;
            pair(EdgeKey(bb, b), EdgeKey(d, dd));
            b = bb;
            d = dd;
        }
    }
}

bool BezTriangulator3D::PolylinesCross(const Polyline& first, const Polyline& second,
                                       const Vec3D& normal)
{
    const int lastA = first.Count() - 2;
    const int lastB = second.Count() - 2;
    for (int l = 0; l <= lastA; ++l) {
        for (int m = 0; m <= lastB; ++m) {
            const bool bounded = l == 0 || l == lastA || m == 0 || m == lastB;
            if (SegmentsCross(second[m], second[m + 1], first[l], first[l + 1], normal, bounded))
                return true;
        }
    }
    return false;
}

const Triangulator3D::SpanBox& BezTriangulator3D::PolylineSpan(const EdgeKey& key)
{
    if (const SpanBox* stored = spans_.Lookup(key)) return *stored;
    const Polyline& line = EdgePolyline(key);
    spans_.Insert(key, SpanOf(line.begin(), line.Count()));
    return *spans_.Lookup(key);
}

bool BezTriangulator3D::EdgesCross(const EdgeKey& first, const EdgeKey& second)
{
    if (!MayCross(PolylineSpan(first), PolylineSpan(second))) return false;
    return PolylinesCross(EdgePolyline(first), EdgePolyline(second), normal_);
}

Vec3D BezTriangulator3D::NeighbourAlong(int k, int other)
{
    const Polyline& line = EdgePolyline(EdgeKey(k, other));
    return StartsAt(k, other, k, points_.Count()) ? line[1] : line[kSegments - 1];
}

bool BezTriangulator3D::RejectTriangle(int a, int b, int c)
{
    const Vec3D n = (points_[c] - points_[b]).Cross(points_[a] - points_[b]).Normalized();
    if (n.Dot(normal_) < 0.7) return true;
    const EdgeKey keyA(a, c);
    const EdgeKey keyB(b, c);
    const SpanBox spanA = PolylineSpan(keyA);
    const SpanBox spanB = PolylineSpan(keyB);
    while (edgeSpans_.Count() < edges_.Count()) {
        edgeSpans_.Append(SpanBox());
        edgeSpanSet_.Append(0);
    }
    for (int e = 0; e < edges_.Count(); ++e) {
        const int m = vertUses_[edges_[e].startUse].vertex;
        const int o = vertUses_[edges_[e].endUse].vertex;
        if (m == a && o == b) continue;
        const EdgeKey key(m, o);
        if (!edgeSpanSet_[e]) {
            edgeSpans_[e] = PolylineSpan(key);
            edgeSpanSet_[e] = 1;
        }
        // Only an edge whose span allows a crossing is looked at further.
        bool testA = !(key == keyA) && MayCross(spanA, edgeSpans_[e]);
        bool testB = !(key == keyA) && !(key == keyB) && MayCross(spanB, edgeSpans_[e]);
        if (key == keyA) testB = MayCross(spanB, edgeSpans_[e]);
        if (!testA && !testB) continue;
        if (const EdgeKey* partner = coincident_.Lookup(key)) {
            if (*partner == keyA) testA = false;
            if (*partner == keyB) testB = false;
        }
        const Polyline& line = EdgePolyline(key);
        if (testA && PolylinesCross(EdgePolyline(keyA), line, normal_)) return true;
        if (testB && PolylinesCross(EdgePolyline(keyB), line, normal_)) return true;
    }
    // Corner test: the curved sides at each corner must not turn over against the face.
    const int corners[3][3] = {{a, b, c}, {b, c, a}, {c, a, b}};  // J, K, I
    for (const auto& corner : corners) {
        const int j = corner[0];
        const int k = corner[1];
        const int i = corner[2];
        if (std::abs(k - j) == std::abs(i - k)) continue;
        const Vec3D& pk = points_[k];
        const Vec3D uI = NeighbourAlong(k, i) - pk;
        const Vec3D uJ = NeighbourAlong(k, j) - pk;
        if (uI.Cross(uJ).Normalized().Dot(normal_) < -0.6) return true;
    }
    return false;
}

bool BezTriangulator3D::RejectClosingTriangle(int a, int b, int c)
{
    const EdgeKey ab(a, b);
    const EdgeKey bc(b, c);
    const EdgeKey ca(c, a);
    return EdgesCross(ab, bc) || EdgesCross(bc, ca) || EdgesCross(ca, ab);
}

bool BezTriangulator3D::RejectSwappedTriangle(int a, int b, int c)
{
    const EdgeKey bc(b, c);
    return EdgesCross(bc, EdgeKey(c, a)) || EdgesCross(bc, EdgeKey(a, b));
}

void BezTriangulator3D::CheckOverlaps(List<UPair<int>>& pairs, const List<Vec3D>& points,
                                      const List<Vec2D>& parameters, const List<CartEdge>& edges,
                                      const List<UTriple<int>>& triangles,
                                      const KTools::Dict<UPair<int>, int>& edgeTable,
                                      const KTools::CubicBezSurf& surface)
{
    points_ = points;
    polylines_.Clear();
    spans_.Clear();
    const int n = points_.Count();
    for (int i = 0; i < n && i < edges.Count(); ++i) {
        const int j = i + 1 == n ? 0 : i + 1;
        StoreBoundaryPolyline(i, edges);
        const Vec3D ni = surface.Normal(parameters[i].x, parameters[i].y).Normalized();
        const Vec3D nj = surface.Normal(parameters[j].x, parameters[j].y).Normalized();
        Polyline normals;
        normals.Append(ni);
        for (int k = 1; k < kSegments; ++k)
            normals.Append((ni * (1.0 - k / 6.0) + nj * (k / 6.0)).Normalized());
        normals.Append(nj);
        normals_.Remove(EdgeKey(i, j));
        normals_.Insert(EdgeKey(i, j), normals);
    }
    const double diagonal = BoxDiagonal(points_);
    const auto prepare = [this](const EdgeKey& key) {
        if (polylines_.Contains(key)) return;
        EdgePolyline(key);
        EdgeNormals(key);
    };
    for (auto it = edgeTable.Begin(); it.Valid(); it.Next())
        prepare(EdgeKey(it.Key().first, it.Key().second));
    for (const UTriple<int>& t : triangles) {
        prepare(EdgeKey(t.first, t.second));
        prepare(EdgeKey(t.second, t.third));
        prepare(EdgeKey(t.third, t.first));
    }
    if (std::FILE* file = DebugFile()) {
        for (int i = 0; i < n; ++i) {
            std::fputs("v ", file);
            WritePoint(file, points_[i]);
            std::fputs("\nt ", file);
            WritePoint(file, points_[i]);
            std::fprintf(file, " %d\n", i);
        }
        for (auto it = polylines_.Begin(); it.Valid(); it.Next()) {
            const Polyline& line = it.Value();
            for (int k = 1; k < line.Count(); ++k) {
                std::fputs("e ", file);
                WritePoint(file, line[k - 1]);
                std::fputc(' ', file);
                WritePoint(file, line[k]);
                std::fputc('\n', file);
            }
        }
    }
    coincident_.Clear();
    if (n >= 5) FindCoincidentEdges(1e-12 * diagonal);
    pairs.Clear();

    // Overlap phase: an inner side whose curve crosses another edge's curve.
    for (const UTriple<int>& t : triangles) {
        const int v[3] = {t.first, t.second, t.third};
        for (int k = 0; k < 3; ++k) {
            const int g = v[k];
            const int h = v[(k + 1) % 3];
            if (!(g < h) || IsBoundaryEdge(g, h)) continue;
            const EdgeKey key(g, h);
            const Polyline lineA = EdgePolyline(key);
            const Polyline normalsA = EdgeNormals(key);
            const EdgeKey* partner = coincident_.Lookup(key);
            bool found = false;
            for (auto it = polylines_.Begin(); it.Valid() && !found; it.Next()) {
                const EdgeKey& other = it.Key();
                if (other == key || (partner != nullptr && other == *partner)) continue;
                const Polyline& lineE = it.Value();
                const Polyline& normalsE = EdgeNormals(other);
                for (int l = 0; l < kSegments && !found; ++l) {
                    for (int m = 0; m < kSegments && !found; ++m) {
                        const Vec3D w = (normalsA[l] + normalsA[l + 1] + normalsE[m] +
                                         normalsE[m + 1]).Normalized();
                        const bool bounded = l == 0 || l == kSegments - 1 || m == 0 ||
                                             m == kSegments - 1;
                        if (SegmentsCross(lineE[m], lineE[m + 1], lineA[l], lineA[l + 1], w,
                                          bounded))
                            found = true;
                    }
                }
                if (found) {
                    pairs.Append(UPair<int>{g, h});
                    pairs.Append(UPair<int>{other.first, other.second});
                }
            }
        }
    }
    if (pairs.Count() > 0) return;

    // Fold phase: corner normals of one triangle that disagree.
    const auto leaving = [this, n](int at, int to) {
        const Polyline& line = EdgePolyline(EdgeKey(at, to));
        const Vec3D d = StartsAt(at, to, at, n) ? line[1] - line[0]
                                                : line[kSegments - 1] - line[kSegments];
        return d.Normalized();
    };
    for (const UTriple<int>& t : triangles) {
        const int v[3] = {t.first, t.second, t.third};
        Vec3D c[3];
        for (int k = 0; k < 3; ++k) {
            const Vec3D vP = leaving(v[k], v[(k + 2) % 3]);
            const Vec3D vN = leaving(v[k], v[(k + 1) % 3]);
            c[k] = vN.Cross(vP);
        }
        const double l = c[0].Dot(c[1]);
        const double f = c[2].Dot(c[1]);
        const double i = c[2].Dot(c[0]);
        if (l > 0.0 && f > 0.0 && i > 0.0) continue;
        if (f * l >= 0.0) {
            pairs.Append(UPair<int>{v[0], v[1]});
            pairs.Append(UPair<int>{v[1], v[2]});
        } else if (i * f >= 0.0) {
            pairs.Append(UPair<int>{v[1], v[2]});
            pairs.Append(UPair<int>{v[2], v[0]});
        } else {
            pairs.Append(UPair<int>{v[2], v[0]});
            pairs.Append(UPair<int>{v[0], v[1]});
        }
    }
}

void BezTriangulator3D::DebugDump(const KTools::String& label)
{
    std::FILE* file = DebugFile();
    if (file == nullptr) return;
    for (const Edge& edge : edges_) {
        const Polyline& line = EdgePolyline(
            EdgeKey(vertUses_[edge.startUse].vertex, vertUses_[edge.endUse].vertex));
        for (int k = 0; k + 1 < line.Count(); ++k) {
            std::fputs("e ", file);
            WritePoint(file, line[k]);
            std::fputc(' ', file);
            WritePoint(file, line[k + 1]);
            std::fputs("\nv ", file);
            WritePoint(file, line[k]);
            std::fputc('\n', file);
        }
    }
    for (int i = 0; i < points_.Count(); ++i) {
        std::fputs("t ", file);
        WritePoint(file, points_[i]);
        std::fprintf(file, " %d\n", i);
    }
    for (int i = 0; i < triangles_.Count(); ++i) {
        const UTriple<int>& t = triangles_[i];
        std::fputs("p 3 ", file);
        WritePoint(file, points_[t.first]);
        std::fputc(' ', file);
        WritePoint(file, points_[t.second]);
        std::fputc(' ', file);
        WritePoint(file, points_[t.third]);
        std::fputs("\nt ", file);
        WritePoint(file, (points_[t.first] + points_[t.second] + points_[t.third]) * (1.0 / 3.0));
        std::fprintf(file, " %d\n", i);
    }
    if (label.Length() > 0) std::fprintf(file, "a %s\n", label.CStr());
    std::fputs("f\n", file);
}

}  // namespace Msh3D
