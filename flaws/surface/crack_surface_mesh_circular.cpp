// Mapping a crack-surface mesh onto a circular crack: a regular disk mesh draped onto the surface.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

#include "flaws/surface/crack_surface_mesh.hpp"
#include "ktools/geometry/planar_polygon.hpp"
#include "ktools/planar/planar_mesh.hpp"

using KTools::List;
using KTools::UPair;
using KTools::Vec2D;
using KTools::Vec3D;

namespace {

UPair<int> Key(int a, int b) { return a < b ? UPair<int>{a, b} : UPair<int>{b, a}; }

// One boundary edge held twice: its ends projected into the plane frame for crossing tests, and
// its true 3D ends, from which points on the outline are interpolated. front stays -1 for an edge
// off the crack front.
struct Segment {
    Vec2D a2, b2;
    Vec3D a3, b3;
    int front = -1;
};

}  // namespace

// Works in a plane frame and lifts the result back: disk vertices inside the source's projected
// outline are mapped onto its patches, those outside get no entry in mapped, and triangles across
// the outline are cut at it. A triangle becomes a face only when all three corners are in mapped,
// so that dictionary decides what is kept, while uv holds the matching plane positions. The caller
// owns the result.
std::unique_ptr<CrackSurfaceMesh> CrackSurfaceMesh::MapToCircularCrack(CrackSurfaceMesh& source, double radius,
                                                                       const Vec3D& centre)
{
    // 1. The destination: the source's attributes without its geometry.
    auto dest = std::make_unique<CrackSurfaceMesh>(source);
    dest->vertices.Clear();
    dest->edges.Clear();
    dest->edgeIds.Clear();
    dest->faces.Clear();
    dest->faceIds.Clear();
    dest->usePool_.Clear();
    dest->vertexFaces.Clear();
    dest->maxVertexId = dest->maxEdgeId = dest->maxFaceId = 0;
    dest->InvalidateCaches();
    // The steps below need a first face and divide by the vertex count, so an empty source gives
    // back the empty mesh.
    if (source.vertices.Count() == 0 || source.faces.Count() == 0) return dest;

    // 2. Mean plane, normal to the side of the first face.
    KTools::PlanarPolygon plane;
    for (auto it = source.vertices.Begin(); it.Valid(); it.Next()) plane.Append(it.Value());
    Vec3D n;
    double offset = 0.0;
    plane.GetPlane(n, offset);
    n = n.Normalized();
    // The sign of n sets the handedness of the e1, e2 frame, and step 9 accepts only an outline
    // that runs counterclockwise in it.
    if (n.Dot(FaceNormal(source.faces.Begin().Value().patch)) < 0.0) n = -1.0 * n;
    double d = 0.0;
    // The plane is placed at the mean height of the vertices along n, so sigma averages zero and
    // the zero start values of lo and hi lie within its range.
    for (auto it = source.vertices.Begin(); it.Valid(); it.Next()) d += n.Dot(it.Value());
    d /= source.vertices.Count();

    // 3. The source's patches in a search tree.
    KTools::SearchTreeSpline tree;
    for (auto it = source.faces.Begin(); it.Valid(); it.Next()) {
        tree.ids.Append(it.Key());
        tree.patches.Insert(it.Key(), it.Value().patch);
    }
    tree.Rebuild();

    // 4, 5. Tolerance and extent along the normal.
    double mx = 0.0, my = 0.0, mz = 0.0, lo = 0.0, hi = 0.0;
    for (auto it = source.vertices.Begin(); it.Valid(); it.Next()) {
        const Vec3D& p = it.Value();
        mx = std::max(mx, std::abs(p.x));
        my = std::max(my, std::abs(p.y));
        mz = std::max(mz, std::abs(p.z));
        const double sigma = n.Dot(p) - d;
        lo = std::min(lo, sigma);
        hi = std::max(hi, sigma);
    }
    // The tolerance scales with the coordinates: extents of 1 on each axis give about 2e-15.
    const double eps = 3.0 * std::numeric_limits<double>::epsilon() * (mx + my + mz);
    // The margin lets the search segment of step 9 start and end beyond the outermost vertices. lo
    // = -1 and hi = 1 give upper = 1.4 and lower = -1.48, as the second line already uses the
    // raised upper.
    const double upper = hi + 0.2 * (hi - lo);
    const double lower = lo - 0.2 * (upper - lo);

    // 6. Rim front and the in-plane frame.
    const KTools::Dict<int, int>& boundary = source.BoundaryEdges();
    // Stays -1 if no boundary edge lies on a front; the rim vertices then carry -1 as well.
    int rimFront = -1;
    for (auto it = boundary.Begin(); it.Valid(); it.Next())
        if (const Edge* e = source.edges.Lookup(it.Key()); e != nullptr && e->front >= 0) {
            rimFront = e->front;
            break;
        }
    auto project = [&](const Vec3D& p) { return p - (n.Dot(p) - d) * n; };
    const Vec3D c = project(centre);
    Vec3D e1;
    const KTools::Dict<int, bool> boundaryVertices = source.BoundaryVertices();
    if (boundaryVertices.Count() > 0) e1 = project(*source.vertices.Lookup(boundaryVertices.Begin().Key())) - c;
    if (e1.Length() <= 0.0) {  // the reference projects onto the centre: any in-plane direction
        // The axis is chosen away from n, since the cross product with a nearly parallel one would
        // be close to zero.
        e1 = n.Cross(std::abs(n.x) < 0.9 ? Vec3D(1, 0, 0) : Vec3D(0, 1, 0));
    }
    e1 = e1.Normalized();
    const Vec3D e2 = n.Cross(e1).Normalized();
    auto to2D = [&](const Vec3D& p) { return Vec2D((p - c).Dot(e1), (p - c).Dot(e2)); };

    // 7. The disk.
    KTools::PlanarMesh disk;
    disk.refine = true;
    disk.cellSizeFactor = 1.8;
    disk.boundaryGapFactor = 0.9;
    const double step = 2.0 * std::numbers::pi / 50;
    KTools::Dict<int, int> rimMark, frontMark;
    for (int k = 0; k < 50; ++k) {
        disk.AddVertex(k, Vec2D(radius * std::cos(k * step), radius * std::sin(k * step)));
        rimMark.Insert(k, rimFront);
    }
    for (int k = 0; k < 50; ++k) disk.AddEdge(k, (k + 1) % 50);
    const List<KTools::PlanarMesh::Triangle> diskTriangles = disk.Triangulate();
    KTools::Dict<int, Vec2D> uv;
    KTools::Dict<int, Vec3D> onPlane, mapped;
    int nextId = 0;
    for (int id : disk.VertexIds()) {
        const Vec2D p = disk.Vertices().Lookup(id)->position;
        uv.Insert(id, p);
        onPlane.Insert(id, c + p.x * e1 + p.y * e2);
        // Kept above every disk id, so that the vertices made in step 11 get ids of their own.
        nextId = std::max(nextId, id + 1);
    }
    List<std::array<int, 3>> triangles;
    for (const auto& t : diskTriangles) triangles.Append({t.ids[0], t.ids[1], t.ids[2]});

    // 8. The outline as seen along the normal.
    List<Segment> outline;
    List<UPair<Vec2D>> segments2D;
    for (auto it = boundary.Begin(); it.Valid(); it.Next()) {
        const Edge& e = *source.edges.Lookup(it.Key());
        const Vec3D& a = *source.vertices.Lookup(e.from);
        const Vec3D& b = *source.vertices.Lookup(e.to);
        outline.Append({to2D(project(a)), to2D(project(b)), a, b, e.front});
        // Filled in step with outline, so the index of a crossing found in segments2D picks the 3D
        // segment too.
        segments2D.Append({outline[-1].a2, outline[-1].b2});
    }

    // 9. Draping of the disk vertices inside the outline.
    for (auto it = uv.Begin(); it.Valid(); it.Next()) {
        const Vec2D p = it.Value();
        // Sum of the signed angles under which p sees the outline's segments: about 6.28 for a
        // point inside a counterclockwise outline and about 0 outside, so 6.0 separates the two.
        double sum = 0.0;
        for (const Segment& s : outline) {
            const Vec2D a = s.a2 - p, b = s.b2 - p;
            const double la = std::hypot(a.x, a.y), lb = std::hypot(b.x, b.y);
            if (la <= 0.0 || lb <= 0.0) {
                sum = std::numeric_limits<double>::quiet_NaN();  // on an outline vertex: undefined
                break;
            }
            const double angle = std::acos(std::clamp((a.x * b.x + a.y * b.y) / (la * lb), -1.0, 1.0));
            sum += a.x * b.y - a.y * b.x > 0.0 ? angle : -angle;
        }
        // Written as a negated test so that NaN, for which the comparison is false, also leaves
        // the vertex unmapped.
        if (!(sum > 6.0)) continue;
        const Vec3D q = *onPlane.Lookup(it.Key());
        Vec3D hit;
        int out = 0;
        tree.FindFirstIntersection(q + lower * n, q + upper * n, 0.0, 0.0, hit, out);
        if (upper == lower) hit = q;  // a flat crack: the segment is the plane point itself
        mapped.Insert(it.Key(), hit);
    }

    // Finds where disk edge x-y meets the outline: s is the place along the edge, t along the
    // segment. The 3D point is interpolated between the true ends of the boundary edge, not lifted
    // from the plane. Returns false when nothing is crossed.
    auto crossing = [&](int x, int y, double& s, Vec2D& at2, Vec3D& at3, int& front) {
        double t = 0.0;
        int index = -1;
        FirstSegmentCrossing(*uv.Lookup(x), *uv.Lookup(y), segments2D, eps, s, t, index);
        if (index < 0) return false;
        const Segment& g = outline[index];
        at2 = Vec2D(g.a2.x + t * (g.b2.x - g.a2.x), g.a2.y + t * (g.b2.y - g.a2.y));
        at3 = g.a3 + t * (g.b3 - g.a3);
        front = g.front;
        return true;
    };

    // 10. Snapping vertices close to the outline onto it.
    KTools::Dict<UPair<int>, int> handled;
    for (const auto& tri : triangles) {
        bool state[3];
        // Read once per triangle, so a vertex snapped at one side does not change how the other
        // sides are judged.
        for (int k = 0; k < 3; ++k) state[k] = mapped.Contains(tri[k]);
        for (int k = 0; k < 3; ++k) {
            const int x = tri[k], y = tri[(k + 1) % 3];
            // Insert tells whether the edge is new, so an edge shared by two triangles is tested
            // once.
            if (!handled.Insert(Key(x, y), 0)) continue;
            if (state[k] == state[(k + 1) % 3]) continue;
            double s = 0.0;
            Vec2D at2;
            Vec3D at3;
            int front = -1;
            if (!crossing(x, y, s, at2, at3, front)) continue;
            // s = 0.03 moves x onto the outline, s = 0.97 moves y, and s = 0.5 is left for step
            // 11. Cutting so close to a vertex would leave sliver triangles.
            const int moved = s < 0.05 ? x : (s > 0.95 ? y : -1);
            if (moved < 0) continue;
            uv.Insert(moved, at2);
            mapped.Insert(moved, at3);
            if (front >= 0) frontMark.Insert(moved, front);
        }
    }

    // 11. Splitting the disk edges that cross the outline.
    KTools::Dict<UPair<int>, int> split;
    handled.Clear();
    for (const auto& tri : triangles) {
        for (int k = 0; k < 3; ++k) {
            const int x = tri[k], y = tri[(k + 1) % 3];
            if (!handled.Insert(Key(x, y), 0)) continue;
            if (mapped.Contains(x) == mapped.Contains(y)) continue;
            double s = 0.0;
            Vec2D at2;
            Vec3D at3;
            int front = -1;
            if (!crossing(x, y, s, at2, at3, front) || s < 10 * eps || s > 1 - 10 * eps) continue;
            const int v = nextId++;
            uv.Insert(v, at2);
            mapped.Insert(v, at3);
            split.Insert(Key(x, y), v);
            if (front >= 0) frontMark.Insert(v, front);
            const int* mx2 = rimMark.Lookup(x);
            // A cut on an edge between two rim vertices takes the rim's mark, so that both parts
            // of the edge can still be marked in step 13.
            if (mx2 != nullptr && rimMark.Contains(y)) rimMark.Insert(v, *mx2);
        }
    }

    // 12. Clipping the triangles across the outline.
    const int listed = triangles.Count();
    // The count is fixed beforehand: the pieces appended below have only mapped corners and need
    // no clipping. tri is a copy, since the loop appends to the list it comes from.
    for (int i = 0; i < listed; ++i) {
        const std::array<int, 3> tri = triangles[i];
        int count = 0;
        for (int k = 0; k < 3; ++k) count += mapped.Contains(tri[k]) ? 1 : 0;
        if (count == 0 || count == 3) continue;
        // One or two corners are mapped here, so some mapped corner is followed by an unmapped
        // one, and p is that corner. Taking q and r in cyclic order keeps the triangle's sense in
        // the pieces.
        int k = 0;
        while (!(mapped.Contains(tri[k]) && !mapped.Contains(tri[(k + 1) % 3]))) ++k;
        const int p = tri[k], q = tri[(k + 1) % 3], r = tri[(k + 2) % 3];
        const int* s1 = split.Lookup(Key(p, q));
        const int* s2 = split.Lookup(Key(q, r));
        const int* s3 = split.Lookup(Key(r, p));
        if (s1 != nullptr && mapped.Contains(r)) {
            if (s2 != nullptr) {
                const Vec2D up = *uv.Lookup(p), u1 = *uv.Lookup(*s1), u2 = *uv.Lookup(*s2), ur = *uv.Lookup(r);
                // The mapped part is the four-sided p, s1, s2, r, which is cut along its shorter
                // diagonal.
                if (std::hypot(u2.x - up.x, u2.y - up.y) < std::hypot(ur.x - u1.x, ur.y - u1.y)) {
                    triangles.Append({p, *s1, *s2});
                    triangles.Append({p, *s2, r});
                } else {
                    triangles.Append({p, *s1, r});
                    triangles.Append({*s1, *s2, r});
                }
            } else {
                triangles.Append({p, *s1, r});
            }
        } else if (s1 != nullptr) {
            if (s3 != nullptr) triangles.Append({p, *s1, *s3});
        } else if (s2 != nullptr) {
            triangles.Append({p, *s2, r});
        }
    }

    // 13. Faces of the triangles with every corner mapped.
    for (const auto& tri : triangles) {
        if (!mapped.Contains(tri[0]) || !mapped.Contains(tri[1]) || !mapped.Contains(tri[2])) continue;
        Vec3D corners[3], normals[3];
        for (int k = 0; k < 3; ++k) {
            corners[k] = *mapped.Lookup(tri[k]);
            // Vertices are entered only with a face that uses them, so disk vertices outside the
            // outline never reach the result.
            dest->vertices.Insert(tri[k], corners[k]);
            dest->maxVertexId = std::max(dest->maxVertexId, tri[k]);
        }
        Vec3D normal = (corners[1] - corners[0]).Cross(corners[2] - corners[0]);
        normal = normal.Length() > 0.0 ? normal.Normalized() : Vec3D();
        for (auto& v : normals) v = normal;
        dest->AddFace(tri[0], tri[1], tri[2], KTools::CubicBezSurf(corners, normals));
        for (int k = 0; k < 3; ++k) {
            const int a = tri[k], b = tri[(k + 1) % 3];
            const int* edge = dest->edgeIds.Lookup(Key(a, b));
            if (edge == nullptr) continue;
            const int* fa = frontMark.Lookup(a);
            const int* fb = frontMark.Lookup(b);
            // An edge joins a front only if both ends carry the same mark. The edge id is looked
            // up after AddFace, which brings in the triangle's edges. The rim is tested second, so
            // its mark replaces one from the outline.
            if (fa != nullptr && fb != nullptr && *fa == *fb) dest->SetFrontEdge(*edge, *fa);
            const int* ra = rimMark.Lookup(a);
            const int* rb = rimMark.Lookup(b);
            if (ra != nullptr && rb != nullptr && *ra == *rb) dest->SetFrontEdge(*edge, *ra);
        }
    }

    // 14. Front radii: the source's mean on every front vertex.
    dest->frontRadii.Clear();
    double sum = 0.0;
    for (auto it = source.frontRadii.Begin(); it.Valid(); it.Next()) sum += it.Value();
    const double r = source.frontRadii.Count() > 0 ? sum / source.frontRadii.Count() : 0.0;
    const KTools::Dict<int, int>& fronts = dest->FrontEdges();
    List<int> ends;
    for (auto it = fronts.Begin(); it.Valid(); it.Next())
        if (const Edge* e = dest->edges.Lookup(it.Key())) {
            ends.Append(e->from);
            ends.Append(e->to);
        }
    // A vertex shared by two front edges appears twice in ends; both inserts write the same r,
    // which is 0 if the source has no radii.
    for (int v : ends) dest->frontRadii.Insert(v, r);
    return dest;
}
