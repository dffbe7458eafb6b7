// Coarsening (removing small, flat interior vertices of low valence) and Laplacian smoothing
// of the crack-surface mesh.
#include <algorithm>
#include <cmath>

#include "flaws/surface/crack_surface_mesh.hpp"
#include "ktools/geometry/planar_polygon.hpp"

using KTools::CubicBezCurve;
using KTools::CubicBezSurf;
using KTools::Dict;
using KTools::List;
using KTools::Pair;
using KTools::UPair;
using KTools::Vec3D;

namespace {

// The two weights add up to one, so a point mixed from two ends with them stays on the straight
// line between the ends.
constexpr double kThirdLow = 0.333333;
constexpr double kThirdHigh = 0.666667;

// Puts the smaller id first, so that sides 2-5 and 5-2 find the same entry.
UPair<int> Key(int a, int b) { return UPair<int>{std::min(a, b), std::max(a, b)}; }

// A vector of length zero comes back as zero instead of being divided by its length; the convexity
// test in RemoveVertices then sees a dot product of 0 and lets that corner pass.
Vec3D UnitOrZero(const Vec3D& v)
{
    const double length = v.Length();
    return length > 0.0 ? v * (1.0 / length) : Vec3D();
}

// The two other corners of a face in its cyclic order after v.
void OthersAfter(const int* x, int v, int& a, int& b)
{
    // v has to be one of the three corners, since any other id is treated as the third.
    const int i = v == x[0] ? 0 : (v == x[1] ? 1 : 2);
    a = x[(i + 1) % 3];
    b = x[(i + 2) % 3];
}

}  // namespace

// Selection reads the mesh and removal then changes it. True means that at least one vertex was
// selected; on false the mesh is as it was.
bool CrackSurfaceMesh::Coarsen(int extraValence)
{
    const Dict<int, Vec3D> selection = SelectRemovableVertices(extraValence);
    if (selection.Count() == 0) return false;
    RemoveVertices(selection);
    InvalidateCaches();
    return true;
}

// Returns the chosen interior vertices with the unit normal of their fan. A vertex qualifies when
// its valence fits, it has a small face and its surroundings are nearly flat.
Dict<int, Vec3D> CrackSurfaceMesh::SelectRemovableVertices(int extraValence)
{
    Dict<int, Vec3D> selection;
    if (faces.Count() == 0) return selection;
    Dict<int, double> areaOf;
    List<Pair<int, double>> areaList;
    FaceAreas(areaOf, areaList);
    List<double> sorted;
    for (const auto& entry : areaList) sorted.Append(entry.second);
    std::sort(sorted.begin(), sorted.end());
    const int n = sorted.Count();
    // Limit for a small face: normally the area a tenth of the way up the sorted list, but the
    // median once the largest area is over 100 times the smallest. With 40 faces that is entry 4
    // or entry 20.
    const double M = sorted[n - 1] > 100.0 * sorted[0] ? sorted[n / 2] : sorted[n / 10];
    const Dict<int, bool> B = BoundaryVertices();

    List<Pair<int, double>> candidates;
    for (auto it = vertexFaces.Begin(); it.Valid(); it.Next()) {
        if (B.Contains(it.Key())) continue;
        const int k = it.Value().Count();
        // Fewer than three faces cannot close around an interior vertex. With extraValence 1,
        // valences 3 to 5 pass.
        if (k < 3 || k > extraValence + 4) continue;
        bool small = false;
        double sum = 0.0;
        for (int f : it.Value()) {
            const double area = *areaOf.Lookup(f);
            sum += area;
            small = small || area <= M;
        }
        if (small) candidates.Append(Pair<int, double>{it.Key(), sum / k});
    }
    // Vertices with the smallest mean face area get the first choice, and ties keep the order in
    // which they were found.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Pair<int, double>& x, const Pair<int, double>& y) { return x.second < y.second; });

    // Holds the ring vertices of the selected ones. Two neighbours are therefore not both
    // selected, and no face belongs to two selected fans, so removing one vertex leaves the fans
    // of the others whole.
    Dict<int, int> blocked;
    for (const auto& candidate : candidates) {
        const int V = candidate.first;
        if (blocked.Contains(V)) continue;
        const Vec3D P = *vertices.Lookup(V);
        KTools::PlanarPolygon points;
        points.Append(P);
        List<int> ring;
        Vec3D N;
        for (int f : *vertexFaces.Lookup(V)) {
            int x[3];
            FaceVertices(*faces.Lookup(f), x);
            int a, b;
            OthersAfter(x, V, a, b);
            const Vec3D pa = *vertices.Lookup(a);
            const Vec3D pb = *vertices.Lookup(b);
            ring.Append(a);
            points.Append(pa);
            // Cross products follow the winding of the faces, so the summed normal points to the
            // side the faces do, weighted by their area.
            N = N + (pa - P).Cross(pb - P);
        }
        Vec3D normal;
        double offset = 0.0;
        points.GetPlane(normal, offset);
        double s = 0.0;
        // Starts at 1 because point 0 is the centre; just the ring's signed distances from the
        // plane are averaged.
        for (int i = 1; i < points.Count(); ++i) s += normal.Dot(points[i]) + offset;
        const int k = ring.Count();
        const double mean = s / k;
        // Compares a squared distance with an area, which makes the test independent of the mesh's
        // scale. A mean area of 0.25 gives 0.0025, so the mean distance must stay below 0.05.
        // Written negated, the test also turns away NaN.
        if (!(0.01 * candidate.second > mean * mean)) continue;
        selection.Insert(V, UnitOrZero(N * (1.0 / k)));
        for (int r : ring) blocked.Insert(r);
    }
    return selection;
}

// Replaces the fan of each selected vertex by triangles over its ring. Everything that can fail is
// checked before the first deletion, so a skipped vertex leaves its fan untouched.
void CrackSurfaceMesh::RemoveVertices(const Dict<int, Vec3D>& selection)
{
    for (auto sel = selection.Begin(); sel.Valid(); sel.Next()) {
        const int V = sel.Key();
        const List<int>* listed = vertexFaces.Lookup(V);
        if (listed == nullptr) continue;
        const List<int> fan = *listed;
        const int k = fan.Count();
        if (k < 3 || k > 5) continue;  // only rings of three to five are re-filled
        List<Pair<int, int>> opposite;
        for (int f : fan) {
            int x[3];
            FaceVertices(*faces.Lookup(f), x);
            int c, d;
            OthersAfter(x, V, c, d);
            opposite.Append(Pair<int, int>{c, d});
        }
        // Chains the sides opposite V end to start. Sides (1,2), (3,4), (2,3), (4,1) give the ring
        // 1, 2, 3, 4, whatever order the fan lists its faces in.
        List<int> ring{opposite[0].first, opposite[0].second};
        while (ring.Count() < k) {
            int found = -1;
            for (int i = 1; i < k; ++i)
                if (opposite[i].first == ring[ring.Count() - 1]) {
                    found = i;
                    break;
                }
            if (found < 0) break;
            ring.Append(opposite[found].second);
        }
        if (ring.Count() != k) continue;  // an open or broken fan

        Vec3D corners[5];
        for (int i = 0; i < k; ++i) corners[i] = *vertices.Lookup(ring[i]);
        Vec3D cornerNormal[5];
        for (int i = 0; i < k; ++i) {
            const Vec3D& prev = corners[(i + k - 1) % k];
            const Vec3D& next = corners[(i + 1) % k];
            cornerNormal[i] = UnitOrZero((prev - corners[i]).Cross(next - corners[i]));
        }
        bool convex = true;
        // At a reflex corner the normal flips against the others. Comparing with corner 0 is
        // enough: if corner 0 is the reflex one, the others disagree with it.
        for (int i = 1; i < k; ++i) convex = convex && cornerNormal[0].Dot(cornerNormal[i]) >= 0.0;
        if (!convex) continue;

        CubicBezCurve curves[5];
        List<Pair<int, int>> fronts;
        bool sidesPresent = true;
        for (int l = 0; l < k; ++l) {
            const int* e = edgeIds.Lookup(Key(ring[l], ring[(l + 1) % k]));
            const Edge* edge = e != nullptr ? edges.Lookup(*e) : nullptr;
            if (edge == nullptr) {
                sidesPresent = false;
                break;
            }
            // The curves and front indices must be read now, while the fan's faces still exist.
            // Each curve is turned to run from ring[l] to ring[l + 1], the direction the new faces
            // use.
            curves[l] = EdgeCurveOf(*e);
            if (edge->to == ring[l]) curves[l].Reverse();
            if (edge->front >= 0) fronts.Append(Pair<int, int>{l, edge->front});
        }
        if (!sidesPresent) continue;

        for (int f : fan) DeleteFace(f, false);
        vertices.Remove(V);
        if (k == 3) {
            const int ids[3] = {ring[0], ring[1], ring[2]};
            const CubicBezCurve* sides[3] = {&curves[0], &curves[1], &curves[2]};
            AddTriangleFromCorners(ids, corners, sides);
        } else if (k == 4) {
            const int ids[4] = {ring[0], ring[1], ring[2], ring[3]};
            const CubicBezCurve* sides[4] = {&curves[0], &curves[1], &curves[2], &curves[3]};
            AddQuadFromCorners(ids, corners, sides);
        } else {
            // Corner L starts the shortest of the five diagonals, and the first wins a tie. If L
            // is 2, the triangle takes ring places 2, 3, 4 and the quad takes 2, 4, 0, 1.
            int L = 0;
            double shortest = 0.0;
            for (int i = 0; i < 5; ++i) {
                const double D = (corners[i] - corners[(i + 2) % 5]).Length();
                if (i == 0 || D < shortest) {
                    L = i;
                    shortest = D;
                }
            }
            const int r[5] = {L, (L + 1) % 5, (L + 2) % 5, (L + 3) % 5, (L + 4) % 5};
            const int tri[3] = {ring[r[0]], ring[r[1]], ring[r[2]]};
            const Vec3D triCorners[3] = {corners[r[0]], corners[r[1]], corners[r[2]]};
            // The null side is the diagonal, for which there is no old curve to pass on; the quad
            // below has it as its first side.
            const CubicBezCurve* triSides[3] = {&curves[r[0]], &curves[r[1]], nullptr};
            AddTriangleFromCorners(tri, triCorners, triSides);
            const int quad[4] = {ring[r[0]], ring[r[2]], ring[r[3]], ring[r[4]]};
            const Vec3D quadCorners[4] = {corners[r[0]], corners[r[2]], corners[r[3]], corners[r[4]]};
            const CubicBezCurve* quadSides[4] = {nullptr, &curves[r[2]], &curves[r[3]], &curves[r[4]]};
            AddQuadFromCorners(quad, quadCorners, quadSides);
        }
        // Edges are looked up again by their end vertices, because deleting and refilling may have
        // given the ring sides new ids.
        for (const auto& front : fronts) {
            const int* e = edgeIds.Lookup(Key(ring[front.first], ring[(front.first + 1) % k]));
            if (e == nullptr) continue;
            if (Edge* edge = edges.Lookup(*e)) edge->front = front.second;
        }
    }
    InvalidateCaches();
}

// One pass moves interior vertices to the mean of their neighbours and rebuilds the patches. False
// means nothing moved, and then neither patches nor caches are touched.
bool CrackSurfaceMesh::Smooth()
{
    const Dict<int, bool> B = BoundaryVertices();
    // New positions are collected here and written later, so each mean uses old positions and the
    // order of the vertices does not matter.
    Dict<int, Vec3D> moved;
    bool changed = false;
    for (auto it = vertices.Begin(); it.Valid(); it.Next()) {
        const int V = it.Key();
        if (B.Contains(V)) continue;
        const List<int>* fan = vertexFaces.Lookup(V);
        if (fan == nullptr || fan->Count() == 0) continue;
        Vec3D sum;
        int count = 0;
        for (int f : *fan) {
            int x[3];
            FaceVertices(*faces.Lookup(f), x);
            int a, b;
            OthersAfter(x, V, a, b);
            // Around a closed fan each ring vertex is added twice, once from either face beside
            // it, so the result is the plain ring mean.
            sum = sum + *vertices.Lookup(a) + *vertices.Lookup(b);
            count += 2;
        }
        const Vec3D p = sum * (1.0 / count);
        if ((p - it.Value()).Length() > 1e-16) changed = true;
        moved.Insert(V, p);
    }
    if (!changed) return false;

    // Boundary curves come from the patches as they are, before anything moves.
    Dict<UPair<int>, Pair<Vec3D, Vec3D>> thirds;
    for (auto it = edges.Begin(); it.Valid(); it.Next()) {
        const Edge& edge = it.Value();
        if (UseCount(edge) != 1) continue;
        Vec3D first, second;
        CurveThirds(EdgeCurveOf(it.Key()), first, second);
        // Thirds are stored from the lower to the higher id. For an edge from 7 to 3 the pair is
        // swapped, so the first point is the one near 3.
        if (edge.from > edge.to) std::swap(first, second);
        thirds.Insert(Key(edge.from, edge.to), Pair<Vec3D, Vec3D>{first, second});
    }
    // Has to come after the boundary curves are read and before the inner sides are laid between
    // the new positions.
    for (auto it = moved.Begin(); it.Valid(); it.Next()) *vertices.Lookup(it.Key()) = it.Value();
    for (auto it = edges.Begin(); it.Valid(); it.Next()) {
        const Edge& edge = it.Value();
        if (UseCount(edge) == 1) continue;
        const int lo = std::min(edge.from, edge.to);
        const int hi = std::max(edge.from, edge.to);
        const Vec3D& pl = *vertices.Lookup(lo);
        const Vec3D& ph = *vertices.Lookup(hi);
        // Inner sides become straight. Ends at 0 and 3 give 0.999999 and 2.000001.
        thirds.Insert(UPair<int>{lo, hi}, Pair<Vec3D, Vec3D>{pl * kThirdHigh + ph * kThirdLow, pl * kThirdLow + ph * kThirdHigh});
    }
    for (auto it = faces.Begin(); it.Valid(); it.Next()) {
        int v[3];
        FaceVertices(it.Value(), v);
        Vec3D points[10];
        for (int i = 0; i < 3; ++i) {
            points[i] = *vertices.Lookup(v[i]);
            const int s = v[i];
            const int t = v[(i + 1) % 3];
            const Pair<Vec3D, Vec3D>& entry = *thirds.Lookup(Key(s, t));
            // A side walked from the higher to the lower id reads the stored pair backwards. Both
            // faces at an edge thus get the same two points and no gap opens between them.
            points[3 + 2 * i] = s < t ? entry.first : entry.second;
            points[4 + 2 * i] = s < t ? entry.second : entry.first;
        }
        it.Value().patch = CubicBezSurf(0, points, 0);
    }
    InvalidateCaches();
    return true;
}
