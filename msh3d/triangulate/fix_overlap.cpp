#include "msh3d/triangulate/fix_overlap.hpp"

#include <cmath>
#include <cstdio>

#include "ktools/geometry/bez_from_normals.hpp"

namespace Msh3D {

namespace {

// Above this corner distortion a side net is fitted by the rule for distorted nets.
constexpr double kDistortedNet = 25.0;

}  // namespace

using KTools::CubicBezCurve;
using KTools::List;
using KTools::UTriple;
using KTools::Vec2D;
using KTools::Vec3D;

FixOverlap::FixOverlap(const List<CubicBezCurve>& boundaryCurves, const List<Vec2D>& params,
                       const List<Vec3D>& loopPositions, const List<UTriple<int>>& triangles,
                       const KTools::CubicBezSurf& surface)
    : boundaryCount(boundaryCurves.Count()), positions(loopPositions)
{
    const int n = boundaryCount;
    for (int i = 0; i < n; ++i) {
        CubicBezCurve curve = boundaryCurves[i];
        if (i == n - 1 && n > 1) {
            curve.Reverse();  // stored from position 0
            curves.Insert(EdgeKey(0, n - 1), curve);
        } else {
            curves.Insert(EdgeKey(i, i + 1), curve);
        }
    }
    for (const UTriple<int>& t : triangles) {
        const int v[3] = {t.first, t.second, t.third};
        for (int k = 0; k < 3; ++k) {
            const int a = v[k];
            const int b = v[(k + 1) % 3];
            if (curves.Contains(EdgeKey(a, b))) continue;
            const Vec2D third = (params[a] * 2.0 + params[b]) * (1.0 / 3.0);
            const Vec2D twoThirds = (params[a] + params[b] * 2.0) * (1.0 / 3.0);
            const Vec3D through[4] = {positions[a], surface.Evaluate(third.x, third.y),
                                      surface.Evaluate(twoThirds.x, twoThirds.y), positions[b]};
            CubicBezCurve curve(through, 1);
            if (b < a) curve.Reverse();
            curves.Insert(EdgeKey(a, b), curve);
        }
    }
}

bool FixOverlap::IsBoundarySide(int a, int b) const
{
    return b == a + 1 || (a == boundaryCount - 1 && b == 0);
}

CubicBezCurve FixOverlap::CurveFrom(int from, int to) const
{
    const CubicBezCurve* stored = curves.Lookup(EdgeKey(from, to));
    if (stored == nullptr) return CubicBezCurve();
    CubicBezCurve curve = *stored;
    if (to < from) curve.Reverse();
    return curve;
}

Vec3D FixOverlap::LegDirection(int c, int x) const
{
    const CubicBezCurve* stored = curves.Lookup(EdgeKey(c, x));
    if (stored == nullptr) return Vec3D();
    if (c < x) return ((stored->P[1] - stored->P[0]) * 3.0).Normalized();
    return -(((stored->P[3] - stored->P[2]) * 3.0).Normalized());
}

void FixOverlap::CornerNormals(const UTriple<int>& t, Vec3D normals[3]) const
{
    const int v[3] = {t.first, t.second, t.third};
    for (int k = 0; k < 3; ++k) {
        const Vec3D dn = LegDirection(v[k], v[(k + 1) % 3]);
        const Vec3D dp = LegDirection(v[k], v[(k + 2) % 3]);
        normals[k] = dn.Cross(dp);
    }
}

List<FixOverlap::Overlap> FixOverlap::FindOverlaps(const List<UTriple<int>>& triangles) const
{
    List<Overlap> overlaps;
    for (int i = 0; i < triangles.Count(); ++i) {
        Vec3D c[3];
        CornerNormals(triangles[i], c);
        const double l = c[0].Dot(c[1]);
        const double f = c[2].Dot(c[1]);
        const double in = c[2].Dot(c[0]);
        if (l > 0.0 && f > 0.0 && in > 0.0) continue;
        const int corner = f * l >= 0.0 ? 1 : in * f >= 0.0 ? 2 : 0;
        const int v[3] = {triangles[i].first, triangles[i].second, triangles[i].third};
        const int d = v[corner];
        const int previous = v[(corner + 2) % 3];
        const int next = v[(corner + 1) % 3];
        overlaps.Append(Overlap{i, corner, IsBoundarySide(previous, d), IsBoundarySide(d, next)});
    }
    return overlaps;
}

Vec3D FixOverlap::RotateAboutAxis(const Vec3D& v, const Vec3D& axis, double angle)
{
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    return v * c + axis.Cross(v) * s + axis * (axis.Dot(v) * (1.0 - c));
}

List<KTools::Pair<FixOverlap::EdgeKey, CubicBezCurve>> FixOverlap::AdjustCurves(
    const List<Overlap>& overlaps, const List<UTriple<int>>& triangles, int attempt)
{
    List<KTools::Pair<EdgeKey, CubicBezCurve>> saved;
    const double margin = 0.03 / std::pow(2.0, attempt);
    for (const Overlap& overlap : overlaps) {
        const UTriple<int>& t = triangles[overlap.triangle];
        const int v[3] = {t.first, t.second, t.third};
        const int d = v[overlap.corner];
        const int f = v[(overlap.corner + 2) % 3];
        const int g = v[(overlap.corner + 1) % 3];
        CubicBezCurve c1 = CurveFrom(d, f);
        CubicBezCurve c2 = CurveFrom(d, g);
        bool changeFirst;
        if (overlap.inBoundary == overlap.outBoundary)
            changeFirst = c1.Length(10) > c2.Length(10);
        else
            changeFirst = !overlap.inBoundary;
        const Vec3D u1 = c1.P[1] - c1.P[0];
        const Vec3D u2 = c2.P[1] - c2.P[0];
        const Vec3D axis = u1.Cross(u2).Normalized();
        const Vec3D e1 = u1.Normalized();
        const Vec3D e2 = u2.Normalized();
        const double angle = std::atan2(e1.Cross(e2).Length(), e1.Dot(e2));
        const int other = changeFirst ? f : g;
        CubicBezCurve& changed = changeFirst ? c1 : c2;
        changed.P[1] = changed.P[0] + (changeFirst ? RotateAboutAxis(u1, axis, angle + margin)
                                                    : RotateAboutAxis(u2, axis, -(angle + margin)));
        const EdgeKey key(d, other);
        CubicBezCurve* stored = curves.Lookup(key);
        saved.Append({key, *stored});
        if (other < d) changed.Reverse();
        *stored = changed;
    }
    return saved;
}

bool FixOverlap::IsFolded(const List<UTriple<int>>& triangles) const
{
    for (const UTriple<int>& t : triangles) {
        Vec3D c[3];
        CornerNormals(t, c);
        if (!(c[0].Dot(c[1]) > 0.0) || !(c[2].Dot(c[1]) > 0.0) || !(c[2].Dot(c[0]) > 0.0))
            return true;
        if (NetPatch(t).Normal(0.3333, 0.3333).Normalized().Dot(c[0]) < 0.0) return true;
    }
    return false;
}

KTools::CubicBezSurf FixOverlap::NetPatch(const UTriple<int>& triangle) const
{
    const int v[3] = {triangle.first, triangle.second, triangle.third};
    KTools::CubicBezBoundary net;
    for (int k = 0; k < 3; ++k) {
        const CubicBezCurve side = CurveFrom(v[k], v[(k + 1) % 3]);
        net.Corner(k) = side.P[0];
        net.EdgePoint(k, 0) = side.Evaluate(1.0 / 3.0);
        net.EdgePoint(k, 1) = side.Evaluate(2.0 / 3.0);
    }
    // The centre rule reproduces a quadratic patch, but on a thin or sheared net it throws the
    // interior point far off the boundary; such nets get the interior from their edge curves.
    if (net.Distortion() > kDistortedNet) return KTools::CubicBezSurf::FromEdgeThirds(net);
    return KTools::CubicBezSurf(0, net.points, 0);
}

void FixOverlap::Fix(Result& result, const List<UTriple<int>>& triangles)
{
    result.Clear();
    if (debug) DebugDump(triangles);
    const List<Overlap> overlaps = FindOverlaps(triangles);
    if (overlaps.Count() == 0) return;
    for (int attempt = 0; attempt < 10; ++attempt) {
        const auto saved = AdjustCurves(overlaps, triangles, attempt);
        if (debug) DebugDump(triangles);
        if (!IsFolded(triangles)) break;
        // Undo from the last change back, so an edge changed twice gets its first value.
        for (int i = saved.Count() - 1; i >= 0; --i) *curves.Lookup(saved[i].first) = saved[i].second;
    }
    for (auto it = curves.Begin(); it.Valid(); it.Next()) {
        const CubicBezCurve& c = it.Value();
        result.Insert(it.Key(), {c.Evaluate(1.0 / 3.0), c.Evaluate(2.0 / 3.0)});
    }
}

void FixOverlap::DebugDump(const List<UTriple<int>>& triangles) const
{
    for (const UTriple<int>& t : triangles) {
        const int v[3] = {t.first, t.second, t.third};
        for (int k = 0; k < 3; ++k) {
            const int a = v[k];
            const int b = v[(k + 1) % 3];
            for (const int p : {a, b}) {
                const Vec3D& x = positions[p];
                std::printf("t %g %g %g %d\n", x.x, x.y, x.z, p);
            }
            const CubicBezCurve* c = curves.Lookup(EdgeKey(a, b));
            if (c == nullptr) continue;
            for (int j = 1; j <= 10; ++j) {
                const Vec3D p = c->Evaluate((j - 1) / 10.0);
                const Vec3D q = c->Evaluate(j / 10.0);
                std::printf("e %g %g %g %g %g %g\n", p.x, p.y, p.z, q.x, q.y, q.z);
            }
        }
    }
    std::printf("f\n");
}

}  // namespace Msh3D
