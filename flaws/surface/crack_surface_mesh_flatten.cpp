// Flattening and stretching of the crack-surface mesh.
#include <cstdlib>

#include "flaws/surface/crack_surface_mesh.hpp"
#include "ktools/geometry/planar_polygon.hpp"

using KTools::List;
using KTools::Vec3D;

namespace {

// A vector of zero length comes back as Vec3D() instead of being divided by zero; the stretch step
// relies on this when two directions cancel.
Vec3D Unit(const Vec3D& v)
{
    const double length = v.Length();
    return length > 0.0 ? (1.0 / length) * v : Vec3D();
}

}  // namespace

// Moves the vertices into their best plane, then rebuilds each patch from them. With stretch > 0,
// boundary vertices off the fronts are also pushed outwards in that plane by that distance.
void CrackSurfaceMesh::Flatten(double stretch)
{
    if (faces.Count() == 0 || vertices.Count() == 0) return;
    KTools::PlanarPolygon plane;
    for (auto it = vertices.Begin(); it.Valid(); it.Next()) plane.Append(it.Value());
    Vec3D n;
    double offset = 0.0;
    plane.GetPlane(n, offset);
    // The projections below subtract a multiple of n, which lands on the plane only if n has
    // length one.
    n = Unit(n);
    // The plane through the centroid of the points: n . x = d.
    double d = 0.0;
    for (auto it = vertices.Begin(); it.Valid(); it.Next()) d += n.Dot(it.Value());
    d /= vertices.Count();
    for (auto it = vertices.Begin(); it.Valid(); it.Next()) it.Value() = it.Value() - (n.Dot(it.Value()) - d) * n;
    // The first face decides which side n points to. Negating n and d together leaves the plane
    // itself unchanged.
    if (faces.Begin().Value().patch.Normal(0.333333, 0.333333).Dot(n) < 0.0) {
        n = -1.0 * n;
        d = -d;
    }
    auto project = [&](const Vec3D& p) { return p - (n.Dot(p) - d) * n; };

    for (auto it = faces.Begin(); it.Valid(); it.Next()) {
        Face& face = it.Value();
        int ids[3];
        FaceVertices(face, ids);
        Vec3D corners[3], normals[3] = {n, n, n}, sides[6];
        bool curved[3] = {false, false, false};
        // These corners are already in the plane, while face.patch is still the old surface until
        // it is replaced below.
        for (int i = 0; i < 3; ++i) corners[i] = *vertices.Lookup(ids[i]);
        for (int i = 0; i < 3; ++i) {
            const Edge* edge = edges.Lookup(std::abs(face.sides[i]));
            // Only sides on a front keep their curve, as two projected points at the thirds.
            if (edge == nullptr || edge->front < 0) continue;
            const KTools::CubicBezCurve curve = face.patch.EdgeCurve(i);
            sides[2 * i] = project(curve.Evaluate(0.333333));
            sides[2 * i + 1] = project(curve.Evaluate(0.666667));
            curved[i] = true;
        }
        face.patch = KTools::CubicBezSurf(corners, normals, sides, curved);
    }

    if (stretch > 0.0) {
        // Targets are collected first, because the directions are read from patches that the last
        // loop rebuilds.
        KTools::Dict<int, Vec3D> moved;
        const KTools::Dict<int, bool> boundary = BoundaryVertices();
        for (auto it = boundary.Begin(); it.Valid(); it.Next()) {
            if (it.Value()) continue;  // a front ends here: front vertices stay
            const KTools::UPair<int> pair = BoundaryEdgePair(it.Key());
            if (pair.first == -1 && pair.second == -1) continue;
            // Each boundary edge's tangent at V taken the way its face runs it: with the faces
            // counter-clockwise seen from n, tangent x n points away from them, outwards,
            // whichever way the edge record itself runs.
            Vec3D sum;
            for (const int signedEdge : {pair.first, pair.second}) {
                const int e = std::abs(signedEdge);
                const Edge& edge = *edges.Lookup(e);
                const KTools::CubicBezCurve c = EdgeCurveOf(e);
                // End derivative of the cubic at V, in either case pointing from edge.from to
                // edge.to.
                Vec3D tangent = edge.to == it.Key() ? 3.0 * (c.P[3] - c.P[2]) : 3.0 * (c.P[1] - c.P[0]);
                const List<int> uses = FaceUses(e);
                if (uses.Count() > 0 && uses[0] < 0) tangent = -1.0 * tangent;
                sum += Unit(tangent.Cross(n));
            }
            // Normalizing makes the shift exactly stretch long: outward normals (1,0,0) and
            // (0,1,0) give (0.707,0.707,0).
            const Vec3D direction = Unit(0.5 * sum);
            moved.Insert(it.Key(), *vertices.Lookup(it.Key()) + stretch * direction);
        }
        for (auto it = moved.Begin(); it.Valid(); it.Next()) vertices.Insert(it.Key(), it.Value());
        for (auto it = moved.Begin(); it.Valid(); it.Next()) {
            const List<int>* around = vertexFaces.Lookup(it.Key());
            if (around == nullptr) continue;
            for (int f : *around) {
                Face* face = faces.Lookup(f);
                if (face == nullptr) continue;
                int ids[3];
                FaceVertices(*face, ids);
                Vec3D corners[3], normals[3] = {n, n, n};
                for (int i = 0; i < 3; ++i) corners[i] = *vertices.Lookup(ids[i]);
                face->patch = KTools::CubicBezSurf(corners, normals);
            }
        }
    }
    // Cached curves, patch pointers and the pick tree describe the old shape.
    InvalidateCaches();
}
