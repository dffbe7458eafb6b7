// Front advance of the crack-surface mesh: a band of faces from each old front to new points.
#include <algorithm>

#include "flaws/surface/crack_surface_mesh.hpp"
#include "flaws/shapes/loop_triangulator.hpp"

using KTools::List;
using KTools::Vec3D;

namespace {

// Edge keys hold the smaller vertex id first, so edges 7-4 and 4-7 find the same entry in edgeIds.
KTools::UPair<int> Key(int a, int b) { return a < b ? KTools::UPair<int>{a, b} : KTools::UPair<int>{b, a}; }

// Newell's area normal of a loop (the last point joined to the first).
Vec3D LoopAreaNormal(const List<Vec3D>& points)
{
    // The length is twice the enclosed area and the direction follows the sense of travel. A
    // closing point that repeats the first adds a zero cross product, so loops with or without it
    // give the same normal.
    Vec3D n;
    for (int i = 0; i < points.Count(); ++i) n += points[i].Cross(points[(i + 1) % points.Count()]);
    return n;
}

}  // namespace

// Keys of newFronts count from 1, the fronts of the chains from 0. Each front is handled on its
// own: its marks and radii are lifted off, a band is triangulated between old and new points, and
// then either the band's faces are added or the front is restored. The result lists the vertex ids
// of the new triangles.
List<List<int>> CrackSurfaceMesh::AdvanceFronts(const KTools::Dict<int, List<Vec3D>>& newFronts)
{
    List<List<int>> result;
    const List<KTools::Pair<int, List<int>>> chains = FrontChains();
    // Returning before anything is touched leaves the mesh as it was when the number of fronts
    // differs.
    if (chains.Count() != newFronts.Count()) return result;

    for (auto entry = newFronts.Begin(); entry.Valid(); entry.Next()) {
        const int front = entry.Key() - 1;
        const List<Vec3D>& fresh = entry.Value();
        const List<int>* chain = nullptr;
        for (const auto& c : chains)
            if (c.first == front) {
                chain = &c.second;
                break;
            }
        // A chain needs three entries, so a front of a single edge stays where it is, as does one
        // given fewer than two new points.
        if (chain == nullptr || chain->Count() <= 2 || fresh.Count() < 2) continue;

        // What this front changes, so that a failed band can be undone.
        KTools::Dict<int, int> oldMarks;        // edge id -> its front mark before
        KTools::Dict<int, double> oldRadii;     // vertex id -> its radius before
        List<int> added;
        const int maxBefore = maxVertexId;

        const int k = chain->Count();
        List<int> oldIds;
        List<Vec3D> oldPoints;
        KTools::Dict<int, Vec3D> normals;
        double radiusSum = 0.0;
        int radiusCount = 0;
        for (int j = 0; j < k; ++j) {
            const int id = (*chain)[j];
            oldIds.Append(id);
            oldPoints.Append(*vertices.Lookup(id));
            // The side of the old surface is read from one face per front vertex now, before the
            // band adds faces of its own.
            const List<int>* around = vertexFaces.Lookup(id);
            Vec3D normal;
            if (around != nullptr && around->Count() > 0)
                if (const Face* face = faces.Lookup((*around)[0])) normal = FaceNormal(face->patch);
            normals.Insert(id, normal);
            // In a closed chain the first vertex comes again at the end. Its radius is already
            // removed by then, so it enters the mean once.
            if (const double* r = frontRadii.Lookup(id)) {
                radiusSum += *r;
                ++radiusCount;
                oldRadii.Insert(id, *r);
                frontRadii.Remove(id);
            }
        }
        for (int j = 1; j < k; ++j) {
            const int* e = edgeIds.Lookup(Key(oldIds[j - 1], oldIds[j]));
            if (e == nullptr) continue;
            Edge* edge = edges.Lookup(*e);
            if (edge == nullptr) continue;
            // Only the first mark seen is stored; a second visit would record the -1 written
            // below.
            if (!oldMarks.Contains(*e)) oldMarks.Insert(*e, edge->front);
            edge->front = -1;
        }

        LoopTriangulator triangulator;
        List<int> newIds;
        List<Vec3D> newPoints;
        const int count = fresh.Count();
        auto addVertex = [&](const Vec3D& p) {
            ++maxVertexId;
            vertices.Insert(maxVertexId, p);
            added.Append(maxVertexId);
            newIds.Append(maxVertexId);
            newPoints.Append(p);
        };
        const bool closed = oldIds[0] == oldIds[k - 1];
        int status = 1;
        if (closed) {
            // Both loops in the same rotational sense, as the band triangulation needs; their
            // area normals decide, whichever vertex either loop starts at.
            const bool sameWay = LoopAreaNormal(oldPoints).Dot(LoopAreaNormal(fresh)) > 0.0;
            for (int l = 0; l < count; ++l) addVertex(fresh[sameWay ? l : count - 1 - l]);
            oldIds.Remove(oldIds.Count() - 1);
            oldPoints.Remove(oldPoints.Count() - 1);
            const Vec3D& a = newPoints[0];
            const Vec3D& b = newPoints[newPoints.Count() - 1];
            // The comparison is exact, so only a last point equal to the first in all coordinates
            // is dropped. Its id is given back, which keeps the numbering without a gap.
            if (a.x == b.x && a.y == b.y && a.z == b.z) {
                vertices.Remove(newIds[newIds.Count() - 1]);
                added.Remove(added.Count() - 1);
                newIds.Remove(newIds.Count() - 1);
                newPoints.Remove(newPoints.Count() - 1);
                --maxVertexId;
            }
            List<int> outIds;
            List<Vec3D> outPoints;
            status = triangulator.TriangulateBand(newIds, newPoints, oldIds, oldPoints, outIds, outPoints, 1.8, 0.9,
                                                  false);
        } else {
            // The outline runs along the old front and back along the new one, so the new points
            // must start near the old front's end. With old points at x = 1, y = 0, 1, 2 and fresh
            // from (1.5, 0) to (1.5, 2), the distances are 0.5 and about 2.06, so fresh is walked
            // backwards.
            const bool fromLast = (fresh[0] - oldPoints[0]).Length() < (fresh[count - 1] - oldPoints[0]).Length();
            for (int l = 0; l < count; ++l) addVertex(fresh[fromLast ? count - 1 - l : l]);
            List<int> ids = oldIds;
            List<Vec3D> points = oldPoints;
            for (int l = 0; l < newIds.Count(); ++l) {
                ids.Append(newIds[l]);
                points.Append(newPoints[l]);
            }
            status = triangulator.TriangulateLoop(ids, points, 1.2, 0.8, false);
        }
        if (status != 0) {
            // Undo: the front keeps its marks, radii and vertices.
            for (int id : added) vertices.Remove(id);
            maxVertexId = maxBefore;
            for (auto it = oldMarks.Begin(); it.Valid(); it.Next())
                if (Edge* edge = edges.Lookup(it.Key())) edge->front = it.Value();
            for (auto it = oldRadii.Begin(); it.Valid(); it.Next()) frontRadii.Insert(it.Key(), it.Value());
            continue;
        }
        const double radius = radiusCount > 0 ? radiusSum / radiusCount : 0.0;
        for (const auto& tri : triangulator.triangles) {
            const int a = tri.ids[0], b = tri.ids[1], c = tri.ids[2];
            result.Append(List<int>{a, b, c});
            const Vec3D pa = *vertices.Lookup(a), pb = *vertices.Lookup(b), pc = *vertices.Lookup(c);
            Vec3D n = (pb - pa).Cross(pc - pa);
            const double length = n.Length();
            n = length > 0.0 ? (1.0 / length) * n : Vec3D();
            Vec3D reference;
            // Only old vertices have a stored normal, and the last such corner decides. A triangle
            // of new vertices alone keeps a zero reference, so its dot product is 0 and its order
            // stays.
            for (int id : {a, b, c})
                if (const Vec3D* r = normals.Lookup(id)) reference = *r;
            if (n.Dot(reference) < -0.05)
                AddTriangle(b, a, c);
            else
                AddTriangle(a, b, c);
        }
        // The edges of the new front have ids only once the faces are in, so they are marked last.
        // Each new vertex takes the old front's mean radius.
        for (int l = 0; l < newIds.Count(); ++l) {
            frontRadii.Insert(newIds[l], radius);
            if (l == 0) continue;
            if (const int* e = edgeIds.Lookup(Key(newIds[l - 1], newIds[l])))
                if (Edge* edge = edges.Lookup(*e)) edge->front = front;
        }
        if (closed && newIds.Count() > 2)  // the edge that closes the new loop is front too
            if (const int* e = edgeIds.Lookup(Key(newIds[newIds.Count() - 1], newIds[0])))
                if (Edge* edge = edges.Lookup(*e)) edge->front = front;
    }
    return result;
}
