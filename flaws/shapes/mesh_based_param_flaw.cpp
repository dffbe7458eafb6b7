/*
 * Builds flat cracks from cubic Bezier patches: each shape samples its outline, a planar mesher
 * fills it with triangles, and triangle sides lying on the outline are bent onto the true curve
 * through a lookup table. MeshBasedParamFlaw::Build calls the shape's virtual methods in a fixed
 * order, since BoundaryPoints also sets members that later calls read, such as concave or
 * inner_points. RingCrack runs its own build because a second outline bounds a hole. Vertex ids
 * tie the stages together: outline point i is mesh vertex i and front id i, so edge tables, front
 * ids and front segments must count the outline alike.
 */
#include "flaws/shapes/mesh_based_param_flaw.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"

namespace {

using KTools::List;
using KTools::UPair;
using KTools::Vec2D;
using KTools::Vec3D;

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2.0 * kPi;

// A point of the ellipse and its unit outward normal (b cos t, a sin t) / |...|.
Vec3D EllipsePoint(double a, double b, double t) { return Vec3D(a * std::cos(t), b * std::sin(t), 0.0); }
Vec3D EllipseNormal(double a, double b, double t) { return Vec3D(b * std::cos(t), a * std::sin(t), 0.0).Normalized(); }

// The front geometry along the ellipse (a, b) in n segments from angle 0, counter-clockwise for
// sense 1 with outward directions, clockwise for sense -1 with inward ones. The curve passes
// through the equal arc-length thirds between its vertices; no draft.
List<FrontGeomSegment> EllipseFront(double a, double b, int n, double sense)
{
    // The sign of sense goes into the angle step, so sense -1 walks t from 0 down to -2 pi. With n
    // = 50 and sense -1 the first segment ends at -7.2 degrees.
    const double d = sense * kTwoPi / n;
    List<FrontGeomSegment> segments;
    Vec3D start = EllipsePoint(a, b, 0.0);
    Vec3D startDirection = sense * EllipseNormal(a, b, 0.0);
    const double noDraft[4] = {0.0, 0.0, 0.0, 0.0};
    for (int i = 0; i < n; ++i) {
        const double t1 = (i + 1) * d;
        const UPair<double> thirds = ArcLengthThirds(a, b, i * d, t1);
        const Vec3D points[4] = {start, EllipsePoint(a, b, thirds.first), EllipsePoint(a, b, thirds.second),
                                 EllipsePoint(a, b, t1)};
        const Vec3D directions[4] = {startDirection, sense * EllipseNormal(a, b, thirds.first),
                                     sense * EllipseNormal(a, b, thirds.second), sense * EllipseNormal(a, b, t1)};
        segments.Append(FrontGeomSegment(points, directions, noDraft, true));
        // End point and end direction are carried over as the next start, so neighbouring segments
        // meet in exactly the same values.
        start = points[3];
        startDirection = directions[3];
    }
    return segments;
}

}  // namespace

MeshBasedParamFlaw::MeshBasedParamFlaw(int crackType, const List<double>& dimensions, const TemplateParams& templates)
    : ParametricFlaw(kCrack, crackType, templates)
{
    // Set before any derived constructor's own initializers run, which is why PartialCircleCrack
    // can already read its angle there.
    params = dimensions;
}

// BoundaryPoints has to come first: FrontVertexIds reads boundary_count, and CurvedEllipseCrack's
// front methods read the concave flag that its BoundaryPoints sets. The ids 0 to n - 1 stay
// reserved for the outline; vertices the mesher adds are recognised by not yet being in the points
// table.
void MeshBasedParamFlaw::Build()
{
    Reset();
    const List<Vec2D> outline = BoundaryPoints();
    // The outline repeats its first point at the end, so n is one less than its length. An empty
    // outline gives -1 and a single point gives 0; both end the build right after Reset.
    boundary_count = outline.Count() - 1;
    const int n = boundary_count;
    if (n < 1) return;

    KTools::PlanarMesh mesh;
    mesh.searchAllVertices = true;
    DefaultMeshParams(mesh);
    KTools::Dict<int, Vec3D> points;
    for (int i = 0; i < n; ++i) {
        points.Insert(i, Vec3D(outline[i].x, outline[i].y, 0.0));
        mesh.AddVertex(i, outline[i]);
    }
    // The modulo closes the loop with the edge from n - 1 to 0. The edges run in outline order,
    // the same direction in which BoundaryEdgePoints keys its table.
    for (int i = 0; i < n; ++i) mesh.AddEdge(i, (i + 1) % n);

    const List<KTools::PlanarMesh::Triangle> triangles = mesh.Triangulate();
    // boundary_count already holds n on this path, so a positive value alone does not show that
    // patches and fronts exist.
    if (triangles.Count() == 0) {
        KTools::Logger::Instance().Warning("%s", KTools::Translate("Error defining new flaw"));
        return;
    }

    // Interior vertices next to the centre snap onto it, so a placed flaw has a vertex at its
    // local origin.
    const double snap = 0.01 * (points.Lookup(1) != nullptr ? (*points.Lookup(1) - *points.Lookup(0)).Length() : 0.0);
    for (const KTools::PlanarMesh::Triangle& t : triangles) {
        for (const int id : t.ids) {
            // Several triangles share a vertex, so each id is stored once. Outline ids are already
            // present, which also keeps outline points out of the snapping.
            if (points.Contains(id)) continue;
            const Vec2D p = mesh.Vertices().Lookup(id)->position;
            points.Insert(id, p.Length() < snap ? Vec3D() : Vec3D(p.x, p.y, 0.0));
        }
    }

    const EdgePointTable edgePoints = BoundaryEdgePoints(n);
    for (const KTools::PlanarMesh::Triangle& t : triangles) AppendPatch(t, points, edgePoints, nullptr);

    // fronts and front_geometry are parallel lists, entry k of one describing entry k of the
    // other, so both get exactly one entry here.
    fronts.Append(FrontVertexIds());
    template_params.radii.Clear();
    template_params.radii.Append(DefaultTemplateRadius());
    front_geometry = BuildFront(n);
    RebuildVertices();
}

// Each triangle side is looked up by its directed key (start id, end id). A side that is found
// passes through its two stored points, any other side stays straight. Direction counts: outline
// edge (3, 4) is found only by a triangle that runs from 3 to 4, as a counter-clockwise triangle
// inside a counter-clockwise outline does.
void MeshBasedParamFlaw::AppendPatch(const KTools::PlanarMesh::Triangle& t, const KTools::Dict<int, Vec3D>& points,
                                     const EdgePointTable& table, const EdgePointTable* second)
{
    Vec3D corners[3];
    for (int j = 0; j < 3; ++j) corners[j] = *points.Lookup(t.ids[j]);
    // Taken at corner 1. For corners (0, 0), (1, 0), (0, 1) it is (-1, 1) x (-1, 0), which is +1
    // along z, so counter-clockwise triangles face +z. One normal serves all three corners because
    // the patch is flat.
    const Vec3D normal = (corners[2] - corners[1]).Cross(corners[0] - corners[1]).Normalized();
    const Vec3D normals[3] = {normal, normal, normal};
    Vec3D edges[6];
    bool flags[3] = {false, false, false};
    for (int j = 0; j < 3; ++j) {
        const UPair<int> key{t.ids[j], t.ids[(j + 1) % 3]};
        const List<Vec3D>* thirds = table.Lookup(key);
        if (thirds == nullptr && second != nullptr) thirds = second->Lookup(key);
        if (thirds == nullptr || thirds->Count() < 2) continue;
        // Side j owns slots 2j and 2j + 1. Slots of unflagged sides keep default vectors, so the
        // flag and the two points must be set together.
        flags[j] = true;
        edges[2 * j] = (*thirds)[0];
        edges[2 * j + 1] = (*thirds)[1];
    }
    patches.Append(Patch{t.ids[0], t.ids[1], t.ids[2], KTools::CubicBezSurf(corners, normals, edges, flags)});
}

namespace {

// The parameters at one and two thirds of the summed chord length of `point` over [t0, t1], by
// 100 equal parameter steps (accumulated) and linear interpolation.
template <class Curve>
UPair<double> ChordLengthThirds(const Curve& point, double t0, double t1)
{
    // A descending range works as well: h is then negative while the lengths still grow, which the
    // clockwise front of EllipseFront relies on. The curve must have a length above 0, because
    // total is a divisor below.
    constexpr int kSteps = 100;
    const double h = (t1 - t0) / kSteps;
    double angles[kSteps + 1];
    double lengths[kSteps + 1];
    angles[0] = t0;
    lengths[0] = 0.0;
    for (int k = 1; k <= kSteps; ++k) {
        angles[k] = angles[k - 1] + h;
        lengths[k] = lengths[k - 1] + (point(angles[k]) - point(angles[k - 1])).Length();
    }
    const double total = lengths[kSteps];
    double result[2] = {t1, t1};
    // k is not reset between the two targets, since the second lies further along the same table.
    int k = 1;
    for (int part = 0; part < 2; ++part) {
        const double target = (part + 1) / 3.0;
        while (k < kSteps && lengths[k] / total < target) ++k;
        // With equal chords the first target falls between entries 33 and 34, at 0.33 and 0.34,
        // and the interpolation gives 33.33 steps past t0. The second falls between 66 and 67 and
        // gives 66.67 steps.
        const double before = lengths[k - 1] / total;
        const double after = lengths[k] / total;
        result[part] = angles[k - 1] + (angles[k] - angles[k - 1]) * (target - before) / (after - before);
    }
    return UPair<double>{result[0], result[1]};
}

}  // namespace

UPair<double> ArcLengthThirds(double a, double b, double t0, double t1)
{
    // The result is in the parameter t of EllipsePoint, so callers pass it straight back to
    // EllipsePoint and EllipseNormal. On a circle the thirds are equal angles: 0 to 0.3 gives 0.1
    // and 0.2. On a slender ellipse they move away from that.
    return ChordLengthThirds([a, b](double t) { return EllipsePoint(a, b, t); }, t0, t1);
}

EllipseCrack::EllipseCrack(const List<double>& dimensions, const TemplateParams& templates)
    : MeshBasedParamFlaw(3, dimensions, templates)
{
}

// The count has to be tested first, because A() and B() index params without a check of their own.
bool EllipseCrack::Valid() const { return params.Count() >= 2 && A() > 0.0 && B() > 0.0; }

// -1 marks invalid dimensions, and DefaultTemplateRadius passes it on. With a = 4 and b = 2 the
// result is 0.2.
double EllipseCrack::CharLength() const { return Valid() ? 0.1 * std::min(A(), B()) : -1.0; }

double EllipseCrack::DefaultTemplateRadius() const { return CharLength(); }

List<Vec2D> EllipseCrack::BoundaryPoints()
{
    List<Vec2D> outline;
    if (!Valid()) return outline;
    const double a = A();
    const double b = B();
    // Each test overrides the one before: more points for more slender ellipses.
    int count = 50;
    // With a = 6 and b = 1 this test and the next hold but the last does not, so count ends at
    // 150. The tests must stay ordered from mild to strong, as the last match wins.
    if (a >= 2 * b || a <= 0.5 * b) count = 100;
    if (a >= 5 * b || a <= b / 5) count = 150;
    if (a >= 10 * b || a <= b / 10) count = 200;
    const int n = count * division_factor;
    // n is included, so the list has n + 1 points, the last equal to the first up to rounding.
    // Build takes only the first n as vertices.
    for (int i = 0; i <= n; ++i) {
        const double t = i * kTwoPi / n;
        outline.Append(Vec2D(a * std::cos(t), b * std::sin(t)));
    }
    return outline;
}

void EllipseCrack::DefaultMeshParams(KTools::PlanarMesh& mesh) const
{
    // The limit is 10.01, not the 10 of the point count: at a = 10 and b = 1 the outline already
    // uses the count of 200 while the mesher still gets 0.9 and 1.8.
    const bool slender = A() >= 10.01 * B() || A() <= B() / 10.01;
    mesh.boundaryGapFactor = slender ? 0.6 : 0.9;
    mesh.cellSizeFactor = slender ? 1.2 : 1.8;
}

MeshBasedParamFlaw::EdgePointTable EllipseCrack::BoundaryEdgePoints(int n)
{
    // Equal angle, not equal arc length, with the angles accumulated step by step.
    EdgePointTable table;
    // These points bend the patch sides, while EllipseFront places its points by arc length. Both
    // sets lie on the ellipse but differ unless it is a circle.
    const double d = kTwoPi / n;
    double t = 0.0;
    for (int i = 0; i < n; ++i) {
        table.Insert(UPair<int>{i, (i + 1) % n},
                     List<Vec3D>{EllipsePoint(A(), B(), t + d / 3), EllipsePoint(A(), B(), t + 2 * d / 3)});
        t += d;
    }
    return table;
}

List<int> EllipseCrack::FrontVertexIds()
{
    List<int> ids;
    // n + 1 ids describe n edges, matching the n segments of BuildFront.
    for (int i = 0; i < boundary_count; ++i) ids.Append(i);
    ids.Append(0);
    return ids;
}

List<List<FrontGeomSegment>> EllipseCrack::BuildFront(int n)
{
    List<List<FrontGeomSegment>> front;
    front.Append(EllipseFront(A(), B(), n, 1.0));
    return front;
}

RingCrack::RingCrack(const List<double>& dimensions, const TemplateParams& templates)
    : MeshBasedParamFlaw(5, dimensions, templates)
{
}

bool RingCrack::Valid() const
{
    // Param yields 0 for a missing entry, so the values can be read before the count is tested.
    // The strict c < a and d < b keep the inner ellipse inside the outer one without contact.
    const double a = Param(0), b = Param(1), c = Param(2), d = Param(3);
    return params.Count() >= 4 && a > 0.0 && b > 0.0 && c > 0.0 && d > 0.0 && c < a && d < b;
}

// A tenth of the band's smaller width on the two axes: dimensions 10, 8, 4, 6 give min(6, 2) / 10
// = 0.2. There is no -1 for invalid dimensions here, unlike in EllipseCrack.
double RingCrack::CharLength() const { return 0.1 * std::min(Param(0) - Param(2), Param(1) - Param(3)); }

double RingCrack::DefaultTemplateRadius() const { return 0.1 * Param(2); }

List<Vec2D> RingCrack::BoundaryPoints()
{
    List<Vec2D> outline;
    // Cleared ahead of the validity test, so invalid dimensions do not leave the inner outline of
    // an earlier build behind.
    inner_points.Clear();
    if (!Valid()) return outline;
    const double a = Param(0), b = Param(1), c = Param(2), d = Param(3);
    // Each test overrides the one before: more points for more slender ellipses.
    int count = 50;
    if (a >= 2 * b || a <= 0.5 * b || c >= 2 * d || c <= 0.5 * d) count = 100;
    if (a >= 5 * b || a <= b / 5 || c >= 5 * d || c <= d / 5) count = 150;
    if (a >= 10 * b || a <= b / 10 || c >= 10 * d || c <= d / 10) count = 200;
    // Both ellipses get the same n. Inner point k therefore sits at the same parameter angle as
    // outer point k, and its vertex id is n + k.
    const int n = count * division_factor;
    for (int i = 0; i <= n; ++i) {
        const double t = i * kTwoPi / n;
        outline.Append(Vec2D(a * std::cos(t), b * std::sin(t)));
        inner_points.Append(Vec2D(c * std::cos(t), d * std::sin(t)));
    }
    // The computed cosine and sine of 2 pi need not be exactly 1 and 0, so the closing points are
    // copied to close both loops exactly.
    outline[n] = outline[0];
    inner_points[n] = inner_points[0];
    return outline;
}

void RingCrack::DefaultMeshParams(KTools::PlanarMesh& mesh) const
{
    const double a = Param(0), c = Param(2);
    // Judged on the x semi-axes: a = 10 with c = 7 leaves a band of 0.3 a and counts as tight, c =
    // 5 does not.
    const bool tight = a >= 10.01 * c || (a - c) / a < 0.33;
    mesh.boundaryGapFactor = tight ? 0.6 : 0.9;
    mesh.cellSizeFactor = tight ? 1.2 : 1.8;
}

MeshBasedParamFlaw::EdgePointTable RingCrack::BoundaryEdgePoints(int n)
{
    const double a = Param(0), b = Param(1), c = Param(2), dd = Param(3);
    EdgePointTable outer;
    inner_edge_points.Clear();
    const double d = kTwoPi / n;
    double t = 0.0;
    for (int k = 0; k < n; ++k) {
        outer.Insert(UPair<int>{k, (k + 1) % n},
                     List<Vec3D>{EllipsePoint(a, b, t + d / 3), EllipsePoint(a, b, t + 2 * d / 3)});
        // The key runs backwards, as Build adds the inner edges, so the point at two thirds of the
        // angle step has to come first. For n = 50 and k = 49 the key is (50, 99).
        inner_edge_points.Insert(UPair<int>{n + (k + 1) % n, n + k},
                                 List<Vec3D>{EllipsePoint(c, dd, t + 2 * d / 3), EllipsePoint(c, dd, t + d / 3)});
        t += d;
    }
    return outer;
}

List<int> RingCrack::FrontVertexIds()
{
    List<int> ids;
    for (int i = 0; i < boundary_count; ++i) ids.Append(i);
    ids.Append(0);
    return ids;
}

List<List<FrontGeomSegment>> RingCrack::BuildFront(int n)
{
    List<List<FrontGeomSegment>> front;
    // The switches are tested in the same order as in Build, so the segment lists line up with the
    // entries of fronts.
    if (Param(4) > 0.0) front.Append(EllipseFront(Param(0), Param(1), n, 1.0));
    if (Param(5) > 0.0) front.Append(EllipseFront(Param(2), Param(3), n, -1.0));
    return front;
}

void RingCrack::Build()
{
    Reset();
    const List<Vec2D> outline = BoundaryPoints();
    // Valid only after the BoundaryPoints call above, which fills it as a side effect.
    const List<Vec2D> inner = inner_points;
    boundary_count = outline.Count() - 1;
    const int n = boundary_count;
    if (n < 1) return;

    KTools::PlanarMesh mesh;
    mesh.searchAllVertices = true;
    DefaultMeshParams(mesh);
    KTools::Dict<int, Vec3D> points;
    for (int i = 0; i < n; ++i) {
        points.Insert(i, Vec3D(outline[i].x, outline[i].y, 0.0));
        mesh.AddVertex(i, outline[i]);
    }
    for (int i = 0; i < n; ++i) {
        points.Insert(n + i, Vec3D(inner[i].x, inner[i].y, 0.0));
        mesh.AddVertex(n + i, inner[i]);
    }
    for (int k = 0; k < n; ++k) mesh.AddEdge(k, (k + 1) % n);
    // The inner edges run clockwise: the inner ellipse bounds a hole.
    for (int k = 0; k < n; ++k) mesh.AddEdge(n + (k + 1) % n, n + k);

    const List<KTools::PlanarMesh::Triangle> triangles = mesh.Triangulate();
    if (triangles.Count() == 0) {
        KTools::Logger::Instance().Warning("%s", KTools::Translate("Error defining new flaw"));
        return;
    }
    for (const KTools::PlanarMesh::Triangle& t : triangles)
        for (const int id : t.ids)
            if (!points.Contains(id)) {
                const Vec2D p = mesh.Vertices().Lookup(id)->position;
                points.Insert(id, Vec3D(p.x, p.y, 0.0));
            }

    const EdgePointTable outer = BoundaryEdgePoints(n);
    // BoundaryEdgePoints must have run, since it also fills inner_edge_points. The two tables
    // cannot clash: outer keys use ids below n, inner keys ids from n up.
    for (const KTools::PlanarMesh::Triangle& t : triangles) AppendPatch(t, points, outer, &inner_edge_points);

    if (Param(4) > 0.0) fronts.Append(FrontVertexIds());
    if (Param(5) > 0.0) {
        // For n = 4 this gives 4, 7, 6, 5, 4: clockwise from angle 0, the path EllipseFront takes
        // for sense -1.
        List<int> ids{n};
        for (int k = n - 1; k >= 1; --k) ids.Append(n + k);
        ids.Append(n);
        fronts.Append(ids);
    }
    front_geometry = BuildFront(n);
    template_params.radii.Clear();
    template_params.radii.Append(DefaultTemplateRadius());
    RebuildVertices();
}

PartialCircleCrack::PartialCircleCrack(const List<double>& dimensions, const TemplateParams& templates)
    : MeshBasedParamFlaw(8, dimensions, templates), arc_points(static_cast<int>(Angle() / 6.0))
{
    // arc_points is used as a loop bound and an id offset, so a negative angle must not make it
    // negative.
    if (arc_points < 0) arc_points = 0;
}

double PartialCircleCrack::CharLength() const { return 0.1 * Radius(); }

double PartialCircleCrack::DefaultTemplateRadius() const { return 0.1 * Radius(); }

void PartialCircleCrack::DefaultMeshParams(KTools::PlanarMesh& mesh) const
{
    mesh.boundaryGapFactor = 0.75;
    mesh.cellSizeFactor = 1.6;
}

Vec3D PartialCircleCrack::ArcPoint(double f) const
{
    const double t = f * Angle() * std::numbers::pi / 180.0;
    return Vec3D(Radius() * std::cos(t), Radius() * std::sin(t), 0.0);
}

List<Vec2D> PartialCircleCrack::BoundaryPoints()
{
    List<Vec2D> outline;
    const double r = Radius();
    const double s = r / radial_points;
    const int m = arc_points;
    const double a = Angle() * std::numbers::pi / 180.0;
    // Each loop leaves its end point to the next one, so no corner appears twice. At 90 degrees
    // ids 0 to 9 lie on the first radius, 10 to 24 on the arc and 25 to 34 on the second radius,
    // starting at the arc's end; the closing apex makes n = 35.
    for (int i = 0; i < radial_points; ++i) outline.Append(Vec2D(i * s, 0.0));
    for (int i = 0; i < m; ++i) {
        const Vec3D p = ArcPoint(static_cast<double>(i) / m);
        outline.Append(Vec2D(p.x, p.y));
    }
    for (int k = radial_points; k >= 1; --k) outline.Append(Vec2D(k * s * std::cos(a), k * s * std::sin(a)));
    outline.Append(Vec2D(0.0, 0.0));
    return outline;
}

MeshBasedParamFlaw::EdgePointTable PartialCircleCrack::BoundaryEdgePoints(int n)
{
    EdgePointTable table;
    const List<Vec2D> outline = BoundaryPoints();
    // The radii are straight, yet their edges are entered as well, with exact third points, so the
    // table covers the whole outline. The modulo leads the last edge back to the apex, id 0.
    auto chord = [&table, &outline, n](int from) {
        const int to = (from + 1) % n;
        const Vec3D p(outline[from].x, outline[from].y, 0.0);
        const Vec3D q(outline[to].x, outline[to].y, 0.0);
        table.Insert(UPair<int>{from, to}, List<Vec3D>{p + (q - p) * (1.0 / 3.0), p + (q - p) * (2.0 / 3.0)});
    };
    const int m = arc_points;
    for (int i = 0; i < radial_points; ++i) chord(i);
    for (int i = 0; i < m; ++i) {
        const int from = radial_points + i;
        table.Insert(UPair<int>{from, from + 1},
                     List<Vec3D>{ArcPoint((i + 1.0 / 3.0) / m), ArcPoint((i + 2.0 / 3.0) / m)});
    }
    for (int j = 0; j < radial_points; ++j) chord(radial_points + m + j);
    return table;
}

List<int> PartialCircleCrack::FrontVertexIds()
{
    List<int> ids;
    for (int i = 0; i <= arc_points; ++i) ids.Append(radial_points + i);
    return ids;
}

List<List<FrontGeomSegment>> PartialCircleCrack::BuildFront(int)
{
    const int m = arc_points;
    const double r = Radius();
    List<FrontGeomSegment> segments;
    const double noDraft[4] = {0.0, 0.0, 0.0, 0.0};
    for (int i = 0; i < m; ++i) {
        Vec3D points[4], directions[4];
        for (int k = 0; k < 4; ++k) {
            // Equal angle steps on a circle are equal arc lengths, so no length search is needed.
            // The circle is centred at the origin, so point / r is the unit outward direction.
            points[k] = ArcPoint((i + k / 3.0) / m);
            directions[k] = points[k] * (1.0 / r);
        }
        segments.Append(FrontGeomSegment(points, directions, noDraft, true));
    }
    List<List<FrontGeomSegment>> front;
    front.Append(segments);
    return front;
}

CurvedEllipseCrack::CurvedEllipseCrack(const List<double>& dimensions, const TemplateParams& templates)
    : MeshBasedParamFlaw(7, dimensions, templates)
{
}

// r is checked too: the outline divides by it.
bool CurvedEllipseCrack::Valid() const { return params.Count() >= 3 && params[0] > 0.0 && params[1] > 0.0 && params[2] > 0.0; }

double CurvedEllipseCrack::CharLength() const { return Valid() ? 0.1 * std::min(params[0], params[1]) : -1.0; }

double CurvedEllipseCrack::DefaultTemplateRadius() const { return CharLength(); }

// a sin(phi) is laid off as arc length along the circle, which gives the angle psi, and b cos(phi)
// is added to the radius. phi = 0 gives (0, b), phi = -pi gives (0, -b), and phi = -pi/2 lies at
// positive x for a moderate bend, so growing phi runs counter-clockwise.
Vec3D CurvedEllipseCrack::Point(double phi) const
{
    const double a = params[0], b = params[1], r = params[2];
    const double rho = r + b * std::cos(phi);
    const double psi = (a / r) * std::sin(phi);
    return Vec3D(-rho * std::sin(psi), rho * std::cos(psi) - r, 0.0);
}

void CurvedEllipseCrack::PointAndNormal(double phi, Vec3D& point, Vec3D& normal) const
{
    const double a = params[0], b = params[1], r = params[2];
    const double rho = r + b * std::cos(phi);
    const double psi = (a / r) * std::sin(phi);
    point = Point(phi);
    // dx and dy are the derivative of Point. (dy, -dx) is the tangent turned a quarter clockwise,
    // which points outward on a counter-clockwise outline: at phi = 0 dx is -(r + b) a / r and dy
    // is 0, so the normal is +y at (0, b).
    const double dx = b * std::sin(phi) * std::sin(psi) - rho * (a / r) * std::cos(phi) * std::cos(psi);
    const double dy = -b * std::sin(phi) * std::cos(psi) - rho * (a / r) * std::cos(phi) * std::sin(psi);
    normal = Vec3D(dy, -dx, 0.0).Normalized();
}

List<Vec2D> CurvedEllipseCrack::BoundaryPoints()
{
    List<Vec2D> outline;
    if (!Valid()) return outline;
    const double a = params[0], b = params[1], r = params[2];
    // 48 and its multiples divide by 4, so vertices n/4 and 3n/4 fall on phi = -pi/2 and pi/2, the
    // ends of the front on a concave outline.
    int count = 48;
    if (a >= 2 * b || a <= 0.5 * b) count = 96;
    if (a >= 5 * b || a <= b / 5) count = 144;
    if (a >= 10 * b || a <= b / 10) count = 192;
    const int n = count * division_factor;
    concave = false;
    for (int i = 0; i <= n; ++i) {
        const Vec3D p = Point(-kPi + i * kTwoPi / n);
        outline.Append(Vec2D(p.x, p.y));
    }
    // x'y'' - y'x'' of P: the numerator of the outline's signed curvature.
    for (int i = 1; i <= n; ++i) {
        // Starting at i = 1 skips phi = -pi, the same outline point as i = n.
        const double phi = -kPi + i * kTwoPi / n;
        // A negative value means the counter-clockwise outline turns right at phi. For a = 4, b =
        // 1, r = 4 at phi = pi the bracket is -6144 and the divisor 1024, so v = -6 and the side
        // facing the bending centre is concave.
        const double v = (16 * a * a * a * b * r * std::cos(2 * phi) +
                          2 * a * std::cos(phi) * (6 * r * r * (a * a + 2 * b * b) + 5 * a * a * b * b) +
                          4 * b * r * (4 * a * r * r + 3 * a * a * a) +
                          a * std::cos(3 * phi) * (4 * r * r * (a * a - 2 * b * b) + 5 * a * a * b * b) +
                          4 * a * a * a * b * r * std::cos(4 * phi) + a * a * a * b * b * std::cos(5 * phi)) /
                         (16 * r * r * r);
        if (v < 0.0) concave = true;
    }
    return outline;
}

void CurvedEllipseCrack::DefaultMeshParams(KTools::PlanarMesh& mesh) const
{
    const bool slender = params[0] >= 10.01 * params[1] || params[0] <= params[1] / 10.01;
    mesh.boundaryGapFactor = slender ? 0.6 : 0.9;
    mesh.cellSizeFactor = slender ? 1.2 : 1.8;
}

MeshBasedParamFlaw::EdgePointTable CurvedEllipseCrack::BoundaryEdgePoints(int n)
{
    EdgePointTable table;
    const double d = kTwoPi / n;
    double phi = -kPi;
    for (int i = 0; i < n; ++i) {
        table.Insert(UPair<int>{i, (i + 1) % n}, List<Vec3D>{Point(phi + d / 3), Point(phi + 2 * d / 3)});
        phi += d;
    }
    return table;
}

List<int> CurvedEllipseCrack::FrontVertexIds()
{
    const int n = boundary_count;
    List<int> ids;
    if (!concave) {
        for (int i = 0; i < n; ++i) ids.Append(i);
        ids.Append(0);
    } else {
        // With n = 48 these are ids 12 to 36: 25 ids, 24 edges, passing vertex 24 at phi = 0, on
        // the side away from the bending centre.
        for (int i = n / 4; i <= 3 * n / 4; ++i) ids.Append(i);
    }
    return ids;
}

List<List<FrontGeomSegment>> CurvedEllipseCrack::BuildFront(int n)
{
    // One segment per front edge, also on a concave outline's open half front (n / 2 edges).
    const double d = kTwoPi / n;
    // Start angle and count must mirror FrontVertexIds: -pi/2 is vertex n/4 and n / 2 edges lead
    // to vertex 3n/4.
    const int count = concave ? n / 2 : n;
    double phi = concave ? -kPi / 2 : -kPi;
    Vec3D start, startDirection;
    PointAndNormal(phi, start, startDirection);
    const double noDraft[4] = {0.0, 0.0, 0.0, 0.0};
    List<FrontGeomSegment> segments;
    for (int i = 0; i < count; ++i) {
        // Placed by chord length, whereas BoundaryEdgePoints uses equal steps of phi for the patch
        // sides.
        const UPair<double> t = ChordLengthThirds([this](double u) { return Point(u); }, phi, phi + d);
        const double thirds[2] = {t.first, t.second};
        Vec3D points[4], directions[4];
        points[0] = start;
        directions[0] = startDirection;
        PointAndNormal(thirds[0], points[1], directions[1]);
        PointAndNormal(thirds[1], points[2], directions[2]);
        PointAndNormal(phi + d, points[3], directions[3]);
        segments.Append(FrontGeomSegment(points, directions, noDraft, true));
        start = points[3];
        startDirection = directions[3];
        phi += d;
    }
    List<List<FrontGeomSegment>> front;
    front.Append(segments);
    return front;
}
