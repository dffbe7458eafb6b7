/*
 * Builds flat triangulated crack surfaces in the plane z = 0, with x spanning the thickness and y
 * the crack length, and the matching crack front curves. Lengths stored in params become a
 * QuadraticFront, which Build samples for vertices, front vertex ids and the curved front edges of
 * the patches. FrontSegments samples the same quadratic for points and unit normals, and its
 * result goes into front_geometry as the last step of Build. The two Build methods differ in
 * layout: ThroughCrack scales its grid to the proportions of the crack, while CenterCrack uses a
 * fixed set of nine vertices and eight patches.
 */
#include "flaws/shapes/through_crack.hpp"

#include <algorithm>
#include <cmath>

#include "ktools/geometry/cubic_bez_surf.hpp"

namespace {

using KTools::List;
using KTools::Vec3D;

const Vec3D kUp(0.0, 0.0, 1.0);

// The smallest non-zero of three lengths (0 when all are zero).
double SmallestNonZero(double a, double b, double c)
{
    double v[3] = {a, b, c};
    std::sort(v, v + 3);
    return v[0] != 0.0 ? v[0] : v[1] != 0.0 ? v[1] : v[2];
}

// Callers list corners counterclockwise as seen from +z, so the winding agrees with kUp; keep that
// order when adding patches.
KTools::CubicBezSurf FlatPatch(const Vec3D& p0, const Vec3D& p1, const Vec3D& p2)
{
    const Vec3D corners[3] = {p0, p1, p2};
    const Vec3D normals[3] = {kUp, kUp, kUp};
    return KTools::CubicBezSurf(corners, normals);
}

// A flat patch whose edge 0 (p0 to p1) runs through e0 and e1.
KTools::CubicBezSurf FrontPatch(const Vec3D& p0, const Vec3D& p1, const Vec3D& p2, const Vec3D& e0, const Vec3D& e1)
{
    const Vec3D corners[3] = {p0, p1, p2};
    const Vec3D normals[3] = {kUp, kUp, kUp};
    // Only edge 0 is flagged as given, so the four zero vectors merely fill the slots of the other
    // two edges.
    const Vec3D edges[6] = {e0, e1, Vec3D(), Vec3D(), Vec3D(), Vec3D()};
    const bool flags[3] = {true, false, false};
    return KTools::CubicBezSurf(corners, normals, edges, flags);
}

FrontGeomSegment Segment(const Vec3D* points, const Vec3D* directions)
{
    const double noDraft[4] = {0.0, 0.0, 0.0, 0.0};
    return FrontGeomSegment(points, directions, noDraft, true);
}

}  // namespace

double QuadraticFront::Length(double s) const
{
    // The coefficients make the curve hit all three lengths exactly. With lengths 1, 2, 1 it is 1
    // + 4s - 4s^2, which gives 2 at s = 0.5 and 1 at s = 1.
    return l0 + (4 * l1 - 3 * l0 - l2) * s + (2 * (l0 + l2) - 4 * l1) * s * s;
}

// The derivative is with respect to s, not x; dy/dx is this value divided by the thickness.
double QuadraticFront::Slope(double s) const { return (4 * l1 - 3 * l0 - l2) + 2 * (2 * (l0 + l2) - 4 * l1) * s; }

// --- ThroughCrack ------------------------------------------------------------------------------

ThroughCrack::ThroughCrack(const List<double>& dimensions, const TemplateParams& templates)
    : ParametricFlaw(kCrack, 1, templates)
{
    params = dimensions;
}

QuadraticFront ThroughCrack::Front() const
{
    QuadraticFront f;
    if (params.Count() >= 3) f = QuadraticFront{params[0], params[1], params[2]};
    return f;
}

double ThroughCrack::CharLength() const
{
    const QuadraticFront f = Front();
    return 0.1 * SmallestNonZero(f.l0, f.l1, f.l2);
}

void ThroughCrack::Build()
{
    Reset();
    // Cleared before the validity check, so a rejected crack keeps no counts from an earlier
    // build.
    thickness_divisions = 0;
    length_divisions = 0;
    const QuadraticFront f = Front();
    const double t = Thickness();
    const double mean = (f.l0 + f.l1 + f.l2) / 3.0;
    if (params.Count() < 4 || t <= 0.0 || mean <= 0.0 || f.l0 < 0.0 || f.l1 < 0.0 || f.l2 < 0.0) return;
    int n, m;
    // The shorter direction gets two divisions and the other a proportional number, rounded down,
    // which keeps cells roughly square. A thickness of 1 with mean length 3.7 gives n = 2, m = 7;
    // a thickness of 5 with mean 2 gives m = 2, n = 5.
    if (t < mean) {
        n = 2;
        m = std::max(1, static_cast<int>(2.0 * mean / t));
    } else {
        m = 2;
        n = std::max(1, static_cast<int>(2.0 * t / mean));
    }
    thickness_divisions = n;
    length_divisions = m;

    // Column i sits at s = i / n; k = 0 lies on the cut face y = 0 and k = m on the front. The
    // vertex id is i * (m + 1) + k, and the patches below rely on that numbering.
    auto at = [&](int i, int k) {
        const double s = static_cast<double>(i) / n;
        return Vec3D(s * t, k * f.Length(s) / m, 0.0);
    };
    auto front = [&](double s) { return Vec3D(s * t, f.Length(s), 0.0); };
    for (int i = 0; i <= n; ++i)
        for (int k = 0; k <= m; ++k) vertices.Insert(i * (m + 1) + k, at(i, k));

    List<int> ids;
    // Runs from s = 1 down to s = 0, the same direction as FrontSegments. For n = m = 2 the ids
    // are 8, 5, 2.
    for (int i = n; i >= 0; --i) ids.Append(i * (m + 1) + m);
    fronts.Append(ids);

    for (int i = 0; i < n; ++i) {
        auto g = [&](int k) { return i * (m + 1) + k; };
        auto h = [&](int k) { return (i + 1) * (m + 1) + k; };
        // The rows behind the front are cut into two flat triangles along the diagonal from g(k)
        // to h(k) + 1. The last row is handled separately because one of its triangles carries the
        // curved edge.
        for (int k = 0; k <= m - 2; ++k) {
            patches.Append(Patch{g(k), h(k), h(k) + 1, FlatPatch(at(i, k), at(i + 1, k), at(i + 1, k + 1))});
            patches.Append(Patch{g(k), h(k) + 1, g(k) + 1, FlatPatch(at(i, k), at(i + 1, k + 1), at(i, k + 1))});
        }
        patches.Append(Patch{g(m - 1), h(m - 1), h(m), FlatPatch(at(i, m - 1), at(i + 1, m - 1), at(i + 1, m))});
        // Edge 0 goes from column i + 1 back to column i, so its inner points come at two thirds
        // first and then one third.
        patches.Append(Patch{h(m), g(m), g(m - 1),
                             FrontPatch(at(i + 1, m), at(i, m), at(i, m - 1), front((i + 2.0 / 3.0) / n),
                                        front((i + 1.0 / 3.0) / n))});
    }
    RebuildVertices();
    front_geometry = FrontSegments();
}

List<List<FrontGeomSegment>> ThroughCrack::FrontSegments() const
{
    // The directions are the front normals at every point, the face ends included: the front
    // meets the faces x = 0 and x = t square only when L' is zero there, and a direction that
    // jumps between segments would give the template a kink the front does not have.
    const QuadraticFront f = Front();
    const double t = Thickness();
    // Set by Build, which must therefore choose the divisions before calling this; with zero
    // divisions the result is one front without segments.
    const int n = thickness_divisions;
    List<FrontGeomSegment> segments;
    for (int i = 0; i < n; ++i) {
        const double start = 1.0 - static_cast<double>(i) / n;
        // The last value uses the same expression as the next segment's start, so neighbouring
        // segments share exactly the same end point. For n = 2 the first segment samples 1, 5/6,
        // 2/3 and 1/2.
        const double s[4] = {start, start - 1.0 / (3 * n), start - 2.0 / (3 * n), 1.0 - static_cast<double>(i + 1) / n};
        Vec3D points[4], directions[4];
        for (int k = 0; k < 4; ++k) {
            points[k] = Vec3D(s[k] * t, f.Length(s[k]), 0.0);
            // The tangent per unit s is (t, L'), so (-L', t) is perpendicular to it and points
            // towards greater y, away from the cracked area.
            directions[k] = Vec3D(-f.Slope(s[k]), t, 0.0).Normalized();
        }
        segments.Append(Segment(points, directions));
    }
    List<List<FrontGeomSegment>> result;
    result.Append(segments);
    return result;
}

// --- CenterCrack -------------------------------------------------------------------------------

CenterCrack::CenterCrack(const List<double>& dimensions, const TemplateParams& templates)
    : ParametricFlaw(kCrack, 2, templates)
{
    params = dimensions;
}

QuadraticFront CenterCrack::Upper() const
{
    QuadraticFront f;
    if (params.Count() >= 3) f = QuadraticFront{params[0], params[1], params[2]};
    return f;
}

QuadraticFront CenterCrack::Lower() const
{
    QuadraticFront f;
    // Lower lengths are kept as positive numbers; the minus sign is applied only where points are
    // made.
    if (params.Count() >= 6) f = QuadraticFront{params[3], params[4], params[5]};
    return f;
}

double CenterCrack::CharLength() const
{
    const QuadraticFront u = Upper(), l = Lower();
    return 0.1 * std::min(SmallestNonZero(u.l0, u.l1, u.l2), SmallestNonZero(l.l0, l.l1, l.l2));
}

void CenterCrack::Build()
{
    Reset();
    const double t = Thickness();
    if (params.Count() < 7 || t <= 0.0) return;
    for (int i = 0; i < 6; ++i)
        if (params[i] < 0.0) return;
    const QuadraticFront up = Upper(), low = Lower();
    auto u = [&](double s) { return Vec3D(s * t, up.Length(s), 0.0); };
    auto w = [&](double s) { return Vec3D(s * t, -low.Length(s), 0.0); };
    // Ids 0 to 2 lie on y = 0, 3 to 5 on the upper front and 6 to 8 on the lower front, each
    // triple at s = 0, 0.5 and 1.
    const Vec3D v[9] = {Vec3D(0, 0, 0),       Vec3D(t / 2, 0, 0),          Vec3D(t, 0, 0),
                        Vec3D(0, params[0], 0), Vec3D(t / 2, params[1], 0), Vec3D(t, params[2], 0),
                        Vec3D(0, -params[3], 0), Vec3D(t / 2, -params[4], 0), Vec3D(t, -params[5], 0)};
    for (int i = 0; i < 9; ++i) vertices.Insert(i, v[i]);
    // Upper ids run towards s = 0 and lower ids towards s = 1, so both fronts go counterclockwise
    // around the crack seen from +z.
    fronts.Append(List<int>{5, 4, 3});
    fronts.Append(List<int>{6, 7, 8});
    // All eight triangles meet at vertex 1, the middle of the centre line. Those with a curved
    // edge list it first, and its inner points follow the direction of that edge: falling s above,
    // rising s below.
    patches.Append(Patch{3, 0, 1, FlatPatch(v[3], v[0], v[1])});
    patches.Append(Patch{4, 3, 1, FrontPatch(v[4], v[3], v[1], u(1.0 / 3), u(1.0 / 6))});
    patches.Append(Patch{5, 4, 1, FrontPatch(v[5], v[4], v[1], u(5.0 / 6), u(2.0 / 3))});
    patches.Append(Patch{1, 2, 5, FlatPatch(v[1], v[2], v[5])});
    patches.Append(Patch{6, 1, 0, FlatPatch(v[6], v[1], v[0])});
    patches.Append(Patch{6, 7, 1, FrontPatch(v[6], v[7], v[1], w(1.0 / 6), w(1.0 / 3))});
    patches.Append(Patch{7, 8, 1, FrontPatch(v[7], v[8], v[1], w(2.0 / 3), w(5.0 / 6))});
    patches.Append(Patch{2, 1, 8, FlatPatch(v[2], v[1], v[8])});
    RebuildVertices();
    front_geometry = FrontSegments();
}

List<List<FrontGeomSegment>> CenterCrack::FrontSegments() const
{
    const QuadraticFront up = Upper(), low = Lower();
    const double t = Thickness();
    auto segment = [&](const QuadraticFront& f, double sign, const double* s) {
        Vec3D points[4], directions[4];
        for (int k = 0; k < 4; ++k) {
            points[k] = Vec3D(s[k] * t, sign * f.Length(s[k]), 0.0);
            // With sign = -1 the normal becomes (-L', -t), still perpendicular to the mirrored
            // front and pointing down, out of the crack.
            directions[k] = Vec3D(-f.Slope(s[k]), sign * t, 0.0).Normalized();
        }
        return Segment(points, directions);
    };
    // The samples match the corner and inner edge points used in Build, and both halves evaluate s
    // = 0.5, so position and direction agree where they join.
    const double upper0[4] = {1.0, 5.0 / 6, 2.0 / 3, 0.5}, upper1[4] = {0.5, 1.0 / 3, 1.0 / 6, 0.0};
    const double lower0[4] = {0.0, 1.0 / 6, 1.0 / 3, 0.5}, lower1[4] = {0.5, 2.0 / 3, 5.0 / 6, 1.0};
    List<List<FrontGeomSegment>> result;
    result.Append(List<FrontGeomSegment>{segment(up, 1.0, upper0), segment(up, 1.0, upper1)});
    result.Append(List<FrontGeomSegment>{segment(low, -1.0, lower0), segment(low, -1.0, lower1)});
    return result;
}
