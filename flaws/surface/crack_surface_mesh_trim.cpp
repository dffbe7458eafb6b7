// Cleaning the crack-surface boundary against the model (trim and fill), and the vertex tools
// (merge duplicate points, pull a boundary vertex).
#include <algorithm>
#include <cmath>

#include "flaws/surface/crack_surface_mesh.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"

using KTools::CubicBezCurve;
using KTools::CubicBezSurf;
using KTools::Dict;
using KTools::GeoSearchTree;
using KTools::List;
using KTools::Pair;
using KTools::UPair;
using KTools::UTriple;
using KTools::Vec3D;

namespace {

// Thirds to six decimals. The two add up to 1, so a weighted mean of two points stays on their
// line, off the exact third by about 3e-7 of the distance.
constexpr double kThirdLow = 0.333333;
constexpr double kThirdHigh = 0.666667;

// Edge tables are keyed with the lower id first, so 3, 1 and 1, 3 find the same entry.
UPair<int> Key(int a, int b) { return UPair<int>{std::min(a, b), std::max(a, b)}; }

// An interior vertex is absent from the table and a boundary vertex away from the fronts is
// present with false; both give false here.
bool TouchesFront(const Dict<int, bool>& boundaryVertices, int v)
{
    const bool* touches = boundaryVertices.Lookup(v);
    return touches != nullptr && *touches;
}

// The tree must not be null; the callers check that first.
bool Outside(GeoSearchTree* tree, const Vec3D& p, double tolerance)
{
    return tree->ClassifyPoint(p, tolerance) == GeoSearchTree::PointType::Outside;
}

}  // namespace

// --- Trim ---------------------------------------------------------------------------------------------

double CrackSurfaceMesh::BoundaryLengthScale(const Dict<int, int>& boundaryEdges)
{
    // Once worked out, the scale is returned whatever edges are passed in, until it is reset. The
    // 0 for an empty boundary is not stored.
    if (lengthScale > 0.0) return lengthScale;
    List<double> lengths;
    for (auto it = boundaryEdges.Begin(); it.Valid(); it.Next()) lengths.Append(EdgeLength(it.Key()));
    const int n = lengths.Count();
    if (n == 0) return 0.0;
    std::sort(lengths.begin(), lengths.end());
    const int mid = n / 2;
    // Takes the first length above the median that exceeds it 1.75 times, or else the longest.
    // Sorted lengths 1, 1, 1, 2, 2 have the median 1 and give 2 at index 3; 1, 1, 1, 1.5, 1.6 show
    // no such jump and give 1.6.
    int i = mid + 1;
    while (i < n - 1 && !(lengths[i] > 1.75 * lengths[mid])) ++i;
    // Also covers one or two edges, where i starts past the end: with n = 1 it is 1 and comes back
    // to 0.
    if (i >= n - 1) i = n - 1;
    lengthScale = lengths[i];
    return lengthScale;
}

// A face counts as outside when its three corners are outside and at least two of its sides lie on
// the boundary. In strict mode a corner on a front rules it out; otherwise such a corner is tested
// with twice the tolerance.
bool CrackSurfaceMesh::FaceOutsideModel(int f, const Dict<int, bool>& boundaryVertices,
                                        const Dict<int, int>& boundaryEdges, GeoSearchTree* tree, double L, bool strict)
{
    const Face* face = faces.Lookup(f);
    if (face == nullptr || tree == nullptr) return false;
    int v[3];
    FaceVertices(*face, v);
    int count = 0;
    for (int i = 0; i < 3; ++i) {
        double tolerance = L;
        if (TouchesFront(boundaryVertices, v[i])) {
            if (strict) return false;
            tolerance = 2.0 * L;
        }
        if (!Outside(tree, *vertices.Lookup(v[i]), tolerance)) return false;
        const int* e = edgeIds.Lookup(Key(v[i], v[(i + 1) % 3]));
        if (e != nullptr && boundaryEdges.Contains(*e)) ++count;
    }
    // A face with a single boundary side stays, even with its corners outside, so the surface is
    // worn away from its rim.
    return count > 1;
}

bool CrackSurfaceMesh::TrimPass(GeoSearchTree* tree)
{
    if (tree == nullptr) return false;
    const Dict<int, bool> B = BoundaryVertices();
    Dict<int, int> E = BoundaryEdges();
    const double L = BoundaryLengthScale(E);
    // Faces are collected first and deleted after the loop, because a deletion changes the edges
    // being read. A face reached from two of its edges is marked once.
    Dict<int, int> marked;
    for (auto it = E.Begin(); it.Valid(); it.Next()) {
        const Edge& edge = *edges.Lookup(it.Key());
        if (!Outside(tree, *vertices.Lookup(edge.from), L) || !Outside(tree, *vertices.Lookup(edge.to), L)) continue;
        if (UseCount(edge) != 1) continue;
        // A use is a signed face id; the sign gives only the direction.
        const int f = std::abs(FirstUse(edge));
        // Both ends of a front edge touch the front, so the strict test would always refuse its
        // face; it is used only for edges without a front.
        if (FaceOutsideModel(f, B, E, tree, L, edge.front < 0)) marked.Insert(f);
    }
    // The search for isolated faces below is skipped as well when nothing was marked.
    if (marked.Count() == 0) return false;
    for (auto it = marked.Begin(); it.Valid(); it.Next()) DeleteFace(it.Key(), true);
    marked = Dict<int, int>();

    // The deletions have turned former interior edges into boundary edges, so the table is read
    // again before looking for faces with three free sides. B stays as it was read at the start.
    E = BoundaryEdges();
    for (auto it = faces.Begin(); it.Valid(); it.Next()) {
        const Face& face = it.Value();
        bool isolated = true;
        for (int s : face.sides) isolated = isolated && E.Contains(std::abs(s));
        if (!isolated) continue;
        // Strict, so an isolated face that touches a front stays and is only reported.
        if (FaceOutsideModel(it.Key(), B, E, tree, L, true)) marked.Insert(it.Key());
        else KTools::Logger::Instance().Warning("%s", KTools::Translate("Dangling face detected but not deleted"));
    }
    for (auto it = marked.Begin(); it.Valid(); it.Next()) DeleteFace(it.Key(), true);
    return true;
}

bool CrackSurfaceMesh::Trim(GeoSearchTree* tree, bool repeat)
{
    // Runs before the null check, so long edges are split even without a tree; the result tells
    // only about deleted faces.
    SplitLongBoundaryEdges();
    if (tree == nullptr) return false;
    bool any = false;
    // Deleting faces exposes the next ones to the test. The loop ends because each pass that
    // returns true has removed at least one face.
    while (TrimPass(tree)) {
        any = true;
        if (!repeat) break;
    }
    return any;
}

// --- Fill ---------------------------------------------------------------------------------------------

bool CrackSurfaceMesh::FillPass()
{
    // The area list is indexed at 0 and n - 1 below and so must not be empty.
    if (faces.Count() == 0) return false;
    Dict<int, double> areaTable;
    List<Pair<int, double>> areaList;
    FaceAreas(areaTable, areaList);
    List<double> areas;
    for (const auto& entry : areaList) areas.Append(entry.second);
    std::sort(areas.begin(), areas.end());
    const int n = areas.Count();
    // Smallest area worth filling: the median when the largest face is over 100 times the
    // smallest, else the value a tenth of the way up. With 20 faces between 1 and 50 that is
    // areas[2]; between 1 and 200 it is areas[10].
    const double A = areas[n - 1] > 100.0 * areas[0] ? areas[n / 2] : areas[n / 10];

    const Dict<int, bool> B = BoundaryVertices();
    // Corners of triangles added in this pass. They are not taken as a starting vertex again,
    // since B was read before the additions.
    Dict<int, int> used;
    bool changed = false;
    // Accepts a signed edge id; v must be one of the edge's two ends.
    auto otherEnd = [&](int e, int v) {
        const Edge& edge = *edges.Lookup(std::abs(e));
        return edge.from == v ? edge.to : edge.from;
    };
    for (auto it = B.Begin(); it.Valid(); it.Next()) {
        const int b = it.Key();
        if (it.Value() || used.Contains(b)) continue;
        const UPair<int> pair = BoundaryEdgePair(b);
        // Along the boundary on side k, f[k] leads from b to g[k], and m[k] is the vertex after
        // that. The candidate triangle is b, g[k], m[k], which closes the notch at g[k].
        const int f[2] = {pair.first, pair.second};
        int g[2] = {-1, -1};
        int m[2] = {-1, -1};
        int faceUse[2] = {0, 0};
        bool skip = false;
        for (int k = 0; k < 2 && !skip; ++k) {
            if (f[k] == -1) continue;
            g[k] = otherEnd(f[k], b);
            // A front at either vertex rules out b entirely, including the candidate on the other
            // side.
            if (TouchesFront(B, g[k])) {
                skip = true;
                break;
            }
            const UPair<int> next = BoundaryEdgePair(g[k]);
            // One edge of the pair at g[k] leads back to b. Its sign may differ when seen from
            // there, so it is recognised by absolute value and the other edge is taken.
            const int nextEdge = std::abs(next.first) == std::abs(f[k]) ? next.second : next.first;
            if (nextEdge != -1) {
                m[k] = otherEnd(nextEdge, g[k]);
                if (TouchesFront(B, m[k])) skip = true;
            }
            faceUse[k] = FirstUse(*edges.Lookup(std::abs(f[k])));
        }
        if (skip) continue;
        const Vec3D& pb = *vertices.Lookup(b);
        bool valid[2] = {false, false};
        double I[2] = {0.0, 0.0};
        double cosine[2] = {0.0, 0.0};
        for (int k = 0; k < 2; ++k) {
            if (f[k] == -1 || g[k] < 0 || m[k] < 0) continue;
            const Vec3D nk = FaceNormal(faces.Lookup(std::abs(faceUse[k]))->patch);
            const Vec3D d1 = *vertices.Lookup(g[k]) - pb;
            const Vec3D d2 = *vertices.Lookup(m[k]) - pb;
            // With equal signs the neighbouring face runs b to g[k], so the new triangle must run
            // that side backwards, as b, m, g, and its normal is d2 x d1. With different signs it
            // runs b, g, m and the normal is d1 x d2.
            const bool differ = (f[k] > 0) != (faceUse[k] > 0);
            const Vec3D c = differ ? d1.Cross(d2) : d2.Cross(d1);
            I[k] = c.Length();
            const double lengths = d1.Length() * d2.Length();
            cosine[k] = lengths > 0.0 ? d1.Dot(d2) / lengths : 1.0;
            // The new normal must point to the same side as the neighbour's. Where the boundary
            // bulges outwards it points the other way, and the triangle would lie over existing
            // faces.
            valid[k] = I[k] > 0.0 && nk.Dot(c * (1.0 / I[k])) > 0.0;
        }
        int k = -1;
        // Side 1 wins only if its triangle is both larger and closer to a right angle at b;
        // otherwise side 0 is kept.
        if (valid[0] && valid[1]) k = (I[1] > I[0] && std::fabs(cosine[1]) < std::fabs(cosine[0])) ? 1 : 0;
        else if (valid[0]) k = 0;
        else if (valid[1]) k = 1;
        if (k < 0) continue;
        if (!(I[k] >= A && std::fabs(cosine[k]) < 0.923)) continue;
        const bool same = (f[k] > 0) == (faceUse[k] > 0);
        const int second = same ? m[k] : g[k];
        const int third = same ? g[k] : m[k];
        double sides[3] = {(*vertices.Lookup(second) - pb).Length(),
                           (*vertices.Lookup(third) - *vertices.Lookup(second)).Length(),
                           (pb - *vertices.Lookup(third)).Length()};
        std::sort(sides, sides + 3);
        // Turns down slivers whose longest side is nine or more times the shortest; the first
        // check also prevents a division by zero.
        if (!(sides[0] > 0.0 && sides[2] / sides[0] < 9.0)) continue;
        AddTriangle(b, second, third);
        used.Insert(b);
        used.Insert(g[k]);
        used.Insert(m[k]);
        changed = true;
    }
    return changed;
}

// The tree serves only as a switch: without one nothing is filled, and the pass itself does not
// consult it.
bool CrackSurfaceMesh::FillBoundary(GeoSearchTree* tree, bool repeat)
{
    if (tree == nullptr) return false;
    bool any = false;
    while (FillPass()) {
        any = true;
        if (!repeat) break;
    }
    return any;
}

// --- Merge and pull -----------------------------------------------------------------------------------

void CrackSurfaceMesh::MergeCoincidentVertex(int a)
{
    const List<int> around = EdgesAtVertex(a);
    if (around.Count() == 0) return;
    // The shortest edge at a sets the search radius: with a shortest edge of 1, points closer than
    // 0.001 count as duplicates.
    double g = EdgeLength(around[0]);
    for (int e : around) g = std::min(g, EdgeLength(e));
    const Vec3D p = *vertices.Lookup(a);
    int m = -1;
    double best = 0.0;
    for (auto it = vertices.Begin(); it.Valid(); it.Next()) {
        if (it.Key() == a) continue;
        const double d = (it.Value() - p).Length();
        // Only the nearest candidate is taken, so further duplicates need further calls. A vertex
        // joined to a by a straight edge cannot qualify, since that edge's own length bounds g.
        if (d < 0.001 * g && (m < 0 || d < best)) {
            m = it.Key();
            best = d;
        }
    }
    if (m < 0) return;
    const List<int>* list = vertexFaces.Lookup(m);
    if (list == nullptr) {
        // A loose position without faces: nothing to re-form.
        return;
    }
    // The front marks of the re-formed faces' sides, read with m as a: the faces go and their
    // edges come back unmarked, so the fronts are put back afterwards.
    List<FrontSide> noted;
    // The loops walk this list rather than the entry in vertexFaces, which DeleteFace and AddFace
    // change on the way.
    const List<int> faceList = *list;
    for (int u : faceList) {
        const Face* face = faces.Lookup(u);
        if (face == nullptr) continue;
        for (int s : face->sides) {
            const Edge* edge = edges.Lookup(std::abs(s));
            if (edge == nullptr || edge->front < 0) continue;
            noted.Append(FrontSide{edge->from == m ? a : edge->from, edge->to == m ? a : edge->to, edge->front});
        }
    }
    for (int u : faceList) {
        const Face* face = faces.Lookup(u);
        if (face == nullptr) continue;
        int v[3];
        FaceVertices(*face, v);
        for (int& id : v)
            if (id == m) id = a;
        int sorted[3] = {v[0], v[1], v[2]};
        std::sort(sorted, sorted + 3);
        // With m renamed, the face may have the same corners as one already present. A triple can
        // hold only one face, so this one is dropped.
        if (faceIds.Contains(UTriple<int>{sorted[0], sorted[1], sorted[2]})) {
            DeleteFace(u, true);
            continue;
        }
        // The face comes back at once on a in place of m: its other corners keep their
        // positions (removing them as loose would leave the re-formed face without them).
        const CubicBezSurf patch = face->patch;
        DeleteFace(u, false);
        // The corner order is unchanged, so the patch still fits the face's corners and
        // orientation.
        AddFace(v[0], v[1], v[2], patch);
    }
    // DeleteFace was told to keep positions, so m is still there and is removed once no face uses
    // it.
    if (vertexFaces.Lookup(m) == nullptr) vertices.Remove(m);
    // Must follow the re-forming, because the marks go onto edges that exist only now.
    RestoreFrontSides(noted);
    InvalidateCaches();
}

void CrackSurfaceMesh::PullVertex(int a, const Vec3D& p)
{
    Vec3D* position = vertices.Lookup(a);
    if (position == nullptr) return;
    *position = p;
    // Two inner points for each edge, the first nearer the lower id. The table is filled before a
    // patch is replaced, because front curves are still read from the old patches.
    Dict<UPair<int>, Pair<Vec3D, Vec3D>> thirds;
    for (auto it = edges.Begin(); it.Valid(); it.Next()) {
        const Edge& edge = it.Value();
        const int S = std::min(edge.from, edge.to);
        const int T = std::max(edge.from, edge.to);
        Vec3D first, second;
        // A boundary edge on a front keeps its curved shape; the other edges become straight,
        // including those far from a.
        if (UseCount(edge) == 1 && edge.front >= 0) {
            CurveThirds(EdgeCurveOf(it.Key()), first, second);  // from `from` to `to`
            if (edge.from != S) std::swap(first, second);
        } else {
            const Vec3D& ps = *vertices.Lookup(S);
            const Vec3D& pt = *vertices.Lookup(T);
            // With ps at 0 and pt at 3 along an axis, the points are 0.999999 and 2.000001.
            first = ps * kThirdHigh + pt * kThirdLow;
            second = ps * kThirdLow + pt * kThirdHigh;
        }
        thirds.Insert(UPair<int>{S, T}, Pair<Vec3D, Vec3D>{first, second});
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
            // Side i fills slots 3 + 2i and 4 + 2i in its running direction, so side 4 to 1 takes
            // the stored pair in reverse. Two faces on one edge get identical points, which leaves
            // no gap between them.
            points[3 + 2 * i] = s < t ? entry.first : entry.second;
            points[4 + 2 * i] = s < t ? entry.second : entry.first;
        }
        it.Value().patch = CubicBezSurf(0, points, 0);
    }
    InvalidateCaches();
}

// Adds two positions per face, the corners after and before a in running order; a neighbour shared
// by two faces appears twice.
List<Vec3D> CrackSurfaceMesh::NeighbourRing(const List<int>& faceList, int a) const
{
    List<Vec3D> ring;
    for (int f : faceList) {
        const Face* face = faces.Lookup(f);
        if (face == nullptr) continue;
        int x[3];
        FaceVertices(*face, x);
        // Expects a to be a corner of the face, since the last branch does not check it. For
        // corners 1, 3, 4 and a = 3, the first is 4 and the second 1.
        const int first = a == x[0] ? x[1] : (a == x[1] ? x[2] : x[0]);
        const int second = a == x[0] ? x[2] : (a == x[1] ? x[0] : x[1]);
        ring.Append(*vertices.Lookup(first));
        ring.Append(*vertices.Lookup(second));
    }
    return ring;
}
