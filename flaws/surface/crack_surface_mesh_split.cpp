// Picking on the crack-surface mesh, local refinement by splitting faces and edges, and adding
// faces whose sides follow their neighbours.
#include <algorithm>
#include <cmath>

#include "flaws/surface/crack_surface_mesh.hpp"

using KTools::CubicBezCurve;
using KTools::CubicBezSurf;
using KTools::List;
using KTools::UPair;
using KTools::Vec3D;

namespace {

// Parameter constants are six-decimal numbers: where split patches sample the old surface.
constexpr double k19 = 0.111111, k16 = 0.166667, k29 = 0.222222, k13 = 0.333333, k59 = 0.555555,
                 k23 = 0.666667, k79 = 0.777777, k56 = 0.833333;

// The six-decimal constant for an exact multiple of 1/18 between 0 and 1 (the values the split
// rules produce).
double SixDecimal(double x)
{
    static const double exact[] = {0.0, 1.0 / 9, 1.0 / 6, 2.0 / 9, 1.0 / 3, 0.5, 5.0 / 9, 2.0 / 3, 7.0 / 9, 5.0 / 6, 1.0};
    static const double sixDecimal[] = {0.0, k19, k16, k29, k13, 0.5, k59, k23, k79, k56, 1.0};
    // The tolerance lies far below the gap between a fraction and its six-decimal form (about 3e-7
    // for 1/3), so only exact fractions are replaced. Other values pass through unchanged.
    for (int i = 0; i < 11; ++i)
        if (std::fabs(x - exact[i]) < 1e-9) return sixDecimal[i];
    return x;
}

// Fills the nine parameter points of a new patch from its corners' parameter points: corners,
// then the points at one and two thirds of each straight side in (u, v).
void ThirdsFromCorners(const double (*corner)[2], double (*uv)[2])
{
    // Row i holds corner i; rows 3 + 2i and 4 + 2i hold the side from corner i to the next. For
    // corners (0, 1) and (0, 0.5), row 3 gets v = 1 - 0.5 / 3, that is 5/6, stored as 0.833333.
    for (int i = 0; i < 3; ++i) {
        uv[i][0] = SixDecimal(corner[i][0]);
        uv[i][1] = SixDecimal(corner[i][1]);
        const double* p = corner[i];
        const double* q = corner[(i + 1) % 3];
        for (int k = 1; k <= 2; ++k)
            for (int c = 0; c < 2; ++c) uv[3 + 2 * i + k - 1][c] = SixDecimal(p[c] + (q[c] - p[c]) * k / 3.0);
    }
}

// Parameter points of face vertices 0, 1, 2.
constexpr double kCornerUV[3][2] = {{0, 1}, {0, 0}, {1, 0}};

}  // namespace

// Builds a patch from nine points of the old surface, so that a split follows its shape instead of
// flattening it. The order of uv is corners first, then two points per side; points[9] is not
// sampled.
CubicBezSurf CrackSurfaceMesh::ResamplePatch(const CubicBezSurf& source, const double (*uv)[2])
{
    Vec3D points[10];
    for (int i = 0; i < 9; ++i) points[i] = source.Evaluate(uv[i][0], uv[i][1]);
    return CubicBezSurf(0, points, 0);
}

// Evaluates the cubic at 0.333333 and 0.666667. The weights are about 0.296, 0.444, 0.222 and
// 0.037, and by symmetry the second point uses them in reverse.
void CrackSurfaceMesh::CurveThirds(const CubicBezCurve& curve, Vec3D& first, Vec3D& second)
{
    const double w[4] = {k23 * k23 * k23, 3 * k13 * k23 * k23, 3 * k13 * k13 * k23, k13 * k13 * k13};
    first = curve.P[0] * w[0] + curve.P[1] * w[1] + curve.P[2] * w[2] + curve.P[3] * w[3];
    second = curve.P[0] * w[3] + curve.P[1] * w[2] + curve.P[2] * w[1] + curve.P[3] * w[0];
}

// --- Picks ------------------------------------------------------------------------------------------

int CrackSurfaceMesh::PickBoundaryVertex(const Vec3D& a, const Vec3D& b) const
{
    // Finds the boundary vertex nearest to the line through a and b, or -1 if there is none. The
    // line is endless, as r is not limited to 0..1. If a equals b, the distance to that point is
    // used.
    const Vec3D dir = b - a;
    const double dd = dir.Dot(dir);
    int best = -1;
    double bestDistance = 0.0;
    for (auto it = vertices.Begin(); it.Valid(); it.Next()) {
        bool boundary = false;
        for (int s : EdgesAtVertex(it.Key())) {
            if (UseCount(*edges.Lookup(std::abs(s))) == 1) {
                boundary = true;
                break;
            }
        }
        if (!boundary) continue;
        const Vec3D& p = it.Value();
        const double r = dd > 0.0 ? (p - a).Dot(dir) / dd : 0.0;
        const double d = (a + dir * r - p).Length();
        if (best < 0 || d < bestDistance) {
            best = it.Key();
            bestDistance = d;
        }
    }
    return best;
}

int CrackSurfaceMesh::PickEdge(const Vec3D& a, const Vec3D& b) const
{
    const Vec3D t = b - a;
    int best = -1;
    double bestDistance = 0.0;
    for (auto it = edges.Begin(); it.Valid(); it.Next()) {
        const Vec3D& f = *vertices.Lookup(it.Value().from);
        const Vec3D e = *vertices.Lookup(it.Value().to) - f;
        const Vec3D w0 = a - f;
        const double tt = t.Dot(t), te = t.Dot(e), ee = e.Dot(e), tw = t.Dot(w0), ew = e.Dot(w0);
        const double denominator = tt * ee - te * te;
        double I = 0.0;
        double N = 0.0;
        if (denominator > 1e-14 * tt * ee) {  // not parallel
            I = (te * ew - ee * tw) / denominator;
            N = (tt * ew - te * tw) / denominator;
        }
        // An edge whose nearest point would lie beyond its ends is dropped, not clamped to an end.
        if (N < 0.0 || N > 1.0) continue;
        const double d = ((a + t * I) - (f + e * N)).Length();
        if (best < 0 || d < bestDistance) {
            best = it.Key();
            bestDistance = d;
        }
    }
    return best;
}

// Builds the search tree on the first pick and reuses it, so any change of the faces has to
// discard it. Returns -1 for an empty mesh and for any hit that is not on a face.
int CrackSurfaceMesh::PickFace(const Vec3D& a, const Vec3D& b)
{
    if (!faceTree_) {
        auto tree = std::make_unique<KTools::SearchTreeSpline>();
        for (auto it = faces.Begin(); it.Valid(); it.Next()) {
            tree->ids.Append(it.Key());
            tree->patches.Insert(it.Key(), it.Value().patch);
        }
        if (tree->ids.Count() > 0) tree->Rebuild();
        faceTree_ = std::move(tree);
        ++faceTreeBuilds_;
    }
    if (faceTree_->ids.Count() == 0) return -1;
    faceTree_->optionWord = 1;
    Vec3D hit;
    int out = -1;
    const auto kind = faceTree_->FindFirstIntersection(a, b, 0.0, 0.0, hit, out);
    return kind == KTools::GeoSearchTree::IntType::Face ? out : -1;
}

// --- Splits -----------------------------------------------------------------------------------------

void CrackSurfaceMesh::NoteFrontSides(const Face& face, List<FrontSide>& noted) const
{
    // Front marks live on edge records, which may be replaced along with the face. Noting the two
    // vertices instead of the edge id lets a mark be found again afterwards.
    for (int s : face.sides) {
        const Edge* edge = edges.Lookup(std::abs(s));
        if (edge != nullptr && edge->front >= 0) noted.Append(FrontSide{edge->from, edge->to, edge->front});
    }
}

// A noted side that is no longer an edge is skipped. SplitEdge depends on this, because the edge
// it splits is among the noted sides.
void CrackSurfaceMesh::RestoreFrontSides(const List<FrontSide>& noted)
{
    for (const FrontSide& side : noted) {
        const int* e = edgeIds.Lookup(UPair<int>{std::min(side.a, side.b), std::max(side.a, side.b)});
        if (e == nullptr) continue;
        if (Edge* edge = edges.Lookup(*e)) edge->front = side.front;
    }
}

// Replaces the face by three that meet in a new vertex at its middle. The outer edges keep their
// end vertices, so neighbouring faces need no change.
void CrackSurfaceMesh::SplitFace(int f)
{
    const Face* face = faces.Lookup(f);
    if (face == nullptr) return;
    int v[3];
    FaceVertices(*face, v);
    List<FrontSide> noted;
    NoteFrontSides(*face, noted);
    // One table per new face, in the row order of ResamplePatch. The third corner is the shared
    // middle point in all three.
    static const double uv[3][9][2] = {
        {{0, 1}, {0, 0}, {k13, k13}, {0, k23}, {0, k13}, {k19, k19}, {k29, k29}, {k29, k59}, {k19, k79}},
        {{0, 0}, {1, 0}, {k13, k13}, {k13, 0}, {k23, 0}, {k79, k19}, {k59, k29}, {k29, k29}, {k19, k19}},
        {{1, 0}, {0, 1}, {k13, k13}, {k23, k13}, {k13, k23}, {k19, k79}, {k29, k59}, {k59, k29}, {k79, k19}}};
    CubicBezSurf patches[3];
    // All sampling, including that of the new vertex, must happen before DeleteFace, because face
    // points into the table being changed.
    for (int i = 0; i < 3; ++i) patches[i] = ResamplePatch(face->patch, uv[i]);
    const int n = ++maxVertexId;
    vertices.Insert(n, face->patch.Evaluate(k13, k13));
    DeleteFace(f, false);
    // Taking v[i], v[i + 1] and then n keeps the winding of the old face.
    for (int i = 0; i < 3; ++i) AddFace(v[i], v[(i + 1) % 3], n, patches[i]);
    RestoreFrontSides(noted);
    InvalidateCaches();
}

// Puts a vertex in the middle of the edge and cuts each face on it in two, so no neighbour is left
// with an undivided side.
void CrackSurfaceMesh::SplitEdge(int g)
{
    const Edge* edge = edges.Lookup(g);
    if (edge == nullptr) return;
    // Copied out because the record may not outlive the deletion of its faces.
    const int front = edge->front;
    const int from = edge->from;
    const int to = edge->to;
    const CubicBezCurve curve = EdgeCurveOf(g);
    const int m = ++maxVertexId;
    // Cubic Bezier weights at 0.5: 1/8, 3/8, 3/8, 1/8.
    vertices.Insert(m, curve.P[0] * 0.125 + curve.P[1] * 0.375 + curve.P[2] * 0.375 + curve.P[3] * 0.125);

    // New faces wait here until all old ones are deleted, since both halves are sampled from the
    // old patch.
    struct Queued {
        int ids[3];
        CubicBezSurf patch;
    };
    List<Queued> queue;
    List<int> split;
    List<FrontSide> noted;
    for (int use : FaceUses(g)) {
        const int f = std::abs(use);
        const Face& face = *faces.Lookup(f);
        int v[3];
        FaceVertices(face, v);
        // A negative use runs the edge backwards, so on that face the split side starts at to.
        const int s = use > 0 ? from : to;
        int k = 0;  // the split side runs from face vertex k to vertex k + 1
        while (k < 3 && v[k] != s) ++k;
        if (k == 3) continue;  // inconsistent use: leave the face alone
        const int t = v[(k + 1) % 3];
        const int p = v[(k + 2) % 3];
        NoteFrontSides(face, noted);
        const double* us = kCornerUV[k];
        const double* ut = kCornerUV[(k + 1) % 3];
        const double* up = kCornerUV[(k + 2) % 3];
        const double um[2] = {0.5 * (us[0] + ut[0]), 0.5 * (us[1] + ut[1])};
        // The old face s, t, p becomes s, m, p and t, p, m, both with its winding. The corner
        // order here must match the ids queued below.
        const double first[3][2] = {{us[0], us[1]}, {um[0], um[1]}, {up[0], up[1]}};
        const double second[3][2] = {{ut[0], ut[1]}, {up[0], up[1]}, {um[0], um[1]}};
        double uv[9][2];
        ThirdsFromCorners(first, uv);
        queue.Append(Queued{{s, m, p}, ResamplePatch(face.patch, uv)});
        ThirdsFromCorners(second, uv);
        queue.Append(Queued{{t, p, m}, ResamplePatch(face.patch, uv)});
        split.Append(f);
    }
    for (int f : split) DeleteFace(f, false);
    for (const Queued& q : queue) AddFace(q.ids[0], q.ids[1], q.ids[2], q.patch);
    RestoreFrontSides(noted);
    // The halves are new edges, which RestoreFrontSides cannot mark because only the undivided
    // side was noted.
    if (front >= 0) {
        for (int end : {from, to}) {
            const int e = *edgeIds.Lookup(UPair<int>{std::min(end, m), std::max(end, m)});
            if (Edge* half = edges.Lookup(e)) half->front = front;
        }
        // The new front vertex takes the mean template radius of the ends that have one.
        const double* r1 = frontRadii.Lookup(from);
        const double* r2 = frontRadii.Lookup(to);
        if (r1 != nullptr && r2 != nullptr) frontRadii.Insert(m, 0.5 * (*r1 + *r2));
        else if (r1 != nullptr || r2 != nullptr) frontRadii.Insert(m, r1 != nullptr ? *r1 : *r2);
    }
    InvalidateCaches();
}

bool CrackSurfaceMesh::SplitLongBoundaryEdges()
{
    // The list is made once, with four times the median as limit, so halves that are still too
    // long are not split again in this pass. A true result means the lengths have changed.
    const List<int> list = LongBoundaryEdges(4);
    for (int e : list) SplitEdge(e);
    return list.Count() > 0;
}

// --- Adding faces and marking fronts ----------------------------------------------------------------

int CrackSurfaceMesh::AddTriangleFromCorners(const int* ids, const Vec3D* corners, const CubicBezCurve* const* curves)
{
    // A given curve must run from corner i to corner i + 1, since its thirds are stored in that
    // order. Without a curve the side is straight.
    Vec3D points[10];
    for (int i = 0; i < 3; ++i) {
        points[i] = corners[i];
        const Vec3D& d = corners[i];
        const Vec3D& n = corners[(i + 1) % 3];
        if (curves != nullptr && curves[i] != nullptr) {
            CurveThirds(*curves[i], points[3 + 2 * i], points[4 + 2 * i]);
        } else {
            points[3 + 2 * i] = d * k23 + n * k13;
            points[4 + 2 * i] = d * k13 + n * k23;
        }
    }
    return AddFace(ids[0], ids[1], ids[2], CubicBezSurf(0, points, 0));
}

// Sides that already exist as edges take over that edge's curve, so the new face meets its
// neighbour without a gap. Other sides are straight. All three vertices must exist.
int CrackSurfaceMesh::AddTriangle(int a, int b, int c)
{
    const int ids[3] = {a, b, c};
    Vec3D corners[3];
    for (int i = 0; i < 3; ++i) corners[i] = *vertices.Lookup(ids[i]);
    Vec3D points[10];
    for (int i = 0; i < 3; ++i) {
        points[i] = corners[i];
        const int d = ids[i];
        const int n = ids[(i + 1) % 3];
        const int e = EdgeIdFor(d, n);
        if (const Edge* edge = edges.Lookup(e)) {
            Vec3D first, second;
            CurveThirds(EdgeCurveOf(e), first, second);
            // The stored curve runs from from to to; if this triangle runs the side the other way,
            // the two points trade places.
            const bool forward = edge->from == d;
            points[3 + 2 * i] = forward ? first : second;
            points[4 + 2 * i] = forward ? second : first;
        } else {
            points[3 + 2 * i] = corners[i] * k23 + corners[(i + 1) % 3] * k13;
            points[4 + 2 * i] = corners[i] * k13 + corners[(i + 1) % 3] * k23;
        }
    }
    return AddFace(a, b, c, CubicBezSurf(0, points, 0));
}

// curves[i] belongs to the side from corner i to the next. Cutting along the shorter diagonal
// avoids thin triangles; equal diagonals take the cut from 1 to 3.
void CrackSurfaceMesh::AddQuadFromCorners(const int* ids, const Vec3D* corners, const CubicBezCurve* const* curves)
{
    auto curve = [&](int i) { return curves != nullptr ? curves[i] : nullptr; };
    auto add = [&](int i, int j, int k) {
        const int tri[3] = {ids[i], ids[j], ids[k]};
        const Vec3D at[3] = {corners[i], corners[j], corners[k]};
        // The third side is the diagonal, which has no given curve and is therefore straight.
        const CubicBezCurve* sides[3] = {curve(i), curve(j), nullptr};
        AddTriangleFromCorners(tri, at, sides);
    };
    const double d02 = (corners[0] - corners[2]).Length();
    const double d13 = (corners[1] - corners[3]).Length();
    if (d02 < d13) {
        add(0, 1, 2);
        add(2, 3, 0);
    } else {
        add(3, 0, 1);
        add(1, 2, 3);
    }
}

void CrackSurfaceMesh::SetFrontEdge(int e, int front)
{
    Edge* edge = edges.Lookup(std::abs(e));
    if (edge == nullptr) return;
    edge->front = front;
    if (const double* r = frontRadii.Lookup(edge->from)) {
        // Copied before Insert, because r points into the same table that Insert changes.
        const double value = *r;
        frontRadii.Insert(edge->to, value);
    } else if (const double* r2 = frontRadii.Lookup(edge->to)) {
        const double value = *r2;
        frontRadii.Insert(edge->from, value);
    }
    InvalidateCaches();
}

// Corrects the two cached tables that record fronts instead of discarding everything. The
// remaining caches do not depend on front marks and stay valid, as does a built pick tree.
void CrackSurfaceMesh::ClearFrontEdge(int e)
{
    Edge* edge = edges.Lookup(std::abs(e));
    if (edge == nullptr) return;
    edge->front = -1;
    if (edgeCurves_) {
        if (EdgeCurve* entry = edgeCurves_->Lookup(std::abs(e))) entry->front = -1;
    }
    if (frontEdges_) frontEdges_->Remove(std::abs(e));
}
