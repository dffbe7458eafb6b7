/*
 * Builds a planar subdivision from edges inserted one at a time and reads its faces back as loops
 * of vertices and edges. An edge that reaches a new vertex is hung into an existing face as a
 * spur, and one that joins two placed vertices splits a face in two. Where an edge goes in a
 * vertex's rotation is decided by the clockwise search over the directions of the edges already
 * there. Face -1 is the face outside the others, which the list of face ids leaves out. Curve
 * edges need an end that is already placed, so boundary edges come first.
 */
#include "msh3d/intersect/trim_graph.hpp"

#include <cmath>
#include <iostream>

#include "ktools/base/except.hpp"

namespace Msh3D {

namespace {

// Directions are compared in the parameter plane, so z is ignored. Coinciding points give the zero
// vector instead of a division by zero.
KTools::Vec2D UnitXY(const KTools::Vec3D& from, const KTools::Vec3D& to)
{
    KTools::Vec2D d(to.x - from.x, to.y - from.y);
    const double length = d.Length();
    if (length == 0.0) return KTools::Vec2D();
    return KTools::Vec2D(d.x / length, d.y / length);
}

}  // namespace

// --- Half-edge topology ---------------------------------------------------------------------

TrimGraph::HalfEdge* TrimGraph::HalfEdgeTopology::Half(int id)
{
    return HalfEdges.Lookup(id);
}

const TrimGraph::HalfEdge* TrimGraph::HalfEdgeTopology::Half(int id) const
{
    return HalfEdges.Lookup(id);
}

TrimGraph::HalfEdge* TrimGraph::HalfEdgeTopology::Leaving(int e, int v)
{
    const int* id = EdgeHalf.Lookup(e);
    if (id == nullptr) return nullptr;
    HalfEdge* h = Half(*id);
    if (h == nullptr) return nullptr;
    // The stored half-edge may run either way; if it ends at v, its twin is the one leaving v. The
    // edge must touch v, since that is not checked here.
    return h->Target == v ? h->Twin : h;
}

TrimGraph::HalfEdge* TrimGraph::HalfEdgeTopology::Outgoing(int v)
{
    const int* id = VertexOut.Lookup(v);
    if (id == nullptr || *id < 0) return nullptr;
    return Half(*id);
}

std::pair<TrimGraph::HalfEdge*, TrimGraph::HalfEdge*> TrimGraph::HalfEdgeTopology::NewPair(
    int targetFirst, int faceFirst, int targetSecond, int faceSecond, int e)
{
    const int id1 = NextHalfEdge;
    const int id2 = NextHalfEdge + 1;
    NextHalfEdge += 2;
    HalfEdge first;
    first.Id = id1;
    first.Target = targetFirst;
    first.Face = faceFirst;
    first.EdgeId = e;
    HalfEdge second;
    second.Id = id2;
    second.Target = targetSecond;
    second.Face = faceSecond;
    second.EdgeId = e;
    HalfEdges.Insert(id1, first);
    HalfEdges.Insert(id2, second);
    // The links must point at the stored half-edges, not at the local copies, so both are looked
    // up again after insertion. Twin, Next and Prev are plain pointers, which requires HalfEdges
    // to keep its elements in place as it grows.
    HalfEdge* h1 = Half(id1);
    HalfEdge* h2 = Half(id2);
    h1->Twin = h2;
    h2->Twin = h1;
    return {h1, h2};
}

void TrimGraph::HalfEdgeTopology::AttachEdge(int a, int v, int e, int cwEdge)
{
    HalfEdge* p = cwEdge >= 0 ? Leaving(cwEdge, a) : Outgoing(a);
    const int face = (cwEdge >= 0 && p != nullptr) ? p->Face : -1;

    auto [h1, h2] = NewPair(v, face, a, face, e);
    VertexOut.Insert(a, h1->Id);
    EdgeHalf.Insert(e, h1->Id);
    FaceHalf.Insert(face, h1->Id);
    VertexOut.Insert(v, h2->Id);

    h1->Next = h2;
    h2->Prev = h1;
    // The spur goes in just before p: a cycle r, p becomes r, h1, h2, p, out to v and back. At a
    // vertex without edges the two halves form a cycle of their own.
    if (p != nullptr) {
        HalfEdge* r = p->Prev;
        r->Next = h1;
        h1->Prev = r;
        h2->Next = p;
        p->Prev = h2;
    } else {
        h1->Prev = h2;
        h2->Next = h1;
    }
}

bool TrimGraph::HalfEdgeTopology::SplitFace(int a, int b, int e, int cwEdgeA, int cwEdgeB, int newFace)
{
    // An edge closing on its own vertex has no second rotation to link into: linked like any
    // other, its two half-edges would leave the cycle walk below without an end.
    if (a == b) return false;
    HalfEdge* s = cwEdgeA >= 0 ? Leaving(cwEdgeA, a) : Outgoing(a);
    HalfEdge* t = cwEdgeB >= 0 ? Leaving(cwEdgeB, b) : Outgoing(b);
    // A vertex without an edge cannot be linked by a split; the caller attaches instead.
    if (s == nullptr || t == nullptr) return false;
    if (s->Target == b) return false;

    const int g = s->Face;
    // Both predecessors are read before any link changes. s and t must lie on the same cycle,
    // since the links below cut one cycle in two but would join two separate ones.
    HalfEdge* ps = s->Prev;
    HalfEdge* pt = t->Prev;

    auto [h1, h2] = NewPair(b, newFace, a, g, e);
    EdgeHalf.Insert(e, h1->Id);
    FaceHalf.Insert(newFace, h1->Id);
    // The old entry for g may name a half-edge that now belongs to newFace, so it is moved to h2,
    // which stays in g. Splitting the square 0-1-2-3 from 0 to 2, with s = 0-1 and t = 2-3, gives
    // newFace the cycle 0-2-3 and leaves g with 2-0-1.
    FaceHalf.Insert(g, h2->Id);

    ps->Next = h1;
    h1->Prev = ps;
    h1->Next = t;
    t->Prev = h1;
    pt->Next = h2;
    h2->Prev = pt;
    h2->Next = s;
    s->Prev = h2;

    for (HalfEdge* h = h1->Next; h != h1; h = h->Next) h->Face = newFace;
    return true;
}

KTools::List<int> TrimGraph::HalfEdgeTopology::EdgesAround(int v) const
{
    KTools::List<int> edges;
    const int* id = VertexOut.Lookup(v);
    if (id == nullptr || *id < 0) return edges;
    const HalfEdge* start = Half(*id);
    const HalfEdge* h = start;
    do {
        edges.Append(h->EdgeId);
        // Prev arrives at v, so its twin leaves v: this steps to the next edge of the rotation.
        h = h->Prev->Twin;
        KEL_ASSERT(edges.Count() <= HalfEdges.Count());
    } while (h != start);
    return edges;
}

bool TrimGraph::HalfEdgeTopology::Adjacent(int a, int b) const
{
    const int* id = VertexOut.Lookup(a);
    if (id == nullptr || *id < 0) return false;
    const HalfEdge* start = Half(*id);
    const HalfEdge* h = start;
    int steps = 0;
    do {
        if (h->Target == b) return true;
        h = h->Prev->Twin;
        KEL_ASSERT(++steps <= HalfEdges.Count());
    } while (h != start);
    return false;
}

KTools::List<KTools::UPair<int>> TrimGraph::HalfEdgeTopology::LoopOf(int face) const
{
    KTools::List<KTools::UPair<int>> loop;
    const int* id = FaceHalf.Lookup(face);
    if (id == nullptr) return loop;
    const HalfEdge* start = Half(*id);
    const HalfEdge* h = start;
    do {
        // The twin's target is the vertex where h starts, so each vertex is paired with the edge
        // that leaves it along the loop.
        loop.Append({h->Twin->Target, h->EdgeId});
        h = h->Next;
        KEL_ASSERT(loop.Count() <= HalfEdges.Count());
    } while (h != start);
    return loop;
}

// --- Graph ----------------------------------------------------------------------------------

void TrimGraph::AddVertex(int v)
{
    Vertices.Insert(v, 0);
}

void TrimGraph::AddBoundaryEdge(int e, int a, int b, double paramA, double paramB, const KTools::BSpline3D& curve)
{
    Edges.Insert(e, Edge{e, a, b, paramA, paramB, curve});
    // The -1 marks a vertex that is known but has no edge yet; Outgoing and EdgesAround treat it
    // as having none.
    if (!Topology.VertexOut.Contains(a)) Topology.VertexOut.Insert(a, -1);
    // The smaller id comes first, so an edge from 7 to 3 is found under the same key as one from 3
    // to 7.
    const KTools::UPair<int> pair{a < b ? a : b, a < b ? b : a};

    if (!Topology.VertexOut.Contains(b)) {
        const int cw = FindCWEdge(a, curve.Evaluate(0.0), curve.Evaluate(1.0), false);
        Topology.AttachEdge(a, b, e, cw);
        VertexPairs.Insert(pair, e);
    } else if (VertexPairs.Contains(pair)) {
        DuplicatePair = true;
    } else if (*Topology.VertexOut.Lookup(a) < 0 && *Topology.VertexOut.Lookup(b) >= 0) {
        // A loop given out of order (its first vertex has no edge while the second has): the
        // edge hangs from b, whose rotation is known, instead of being lost to a failed split.
        const int cw = FindCWEdge(b, curve.Evaluate(1.0), curve.Evaluate(0.0), false);
        Topology.AttachEdge(b, a, e, cw);
        VertexPairs.Insert(pair, e);
    } else {
        Topology.SplitFace(a, b, e, -1, -1, NextFace);
        ++NextFace;
        VertexPairs.Insert(pair, e);
    }
}

bool TrimGraph::AddCurveEdge(int e, int a, int b, const KTools::BSpline3D& curve, const KTools::Vec3D& positionA,
                             const KTools::Vec3D& positionB)
{
    const bool inA = Topology.VertexOut.Contains(a);
    const bool inB = Topology.VertexOut.Contains(b);
    // Refused before anything is stored, so the same edge can be offered again once one of its
    // ends has been placed.
    if (!inA && !inB) return false;

    Edges.Insert(e, Edge{e, a, b, 0.0, 1.0, curve});
    if (inA && inB) {
        const int cwA = FindCWEdge(a, positionA, positionB, false);
        const int cwB = FindCWEdge(b, positionB, positionA, false);
        Topology.SplitFace(a, b, e, cwA, cwB, NextFace);
        ++NextFace;
    } else if (inB) {
        const int cw = FindCWEdge(b, positionB, positionA, false);
        Topology.AttachEdge(b, a, e, cw);
    } else {
        const int cw = FindCWEdge(a, positionA, positionB, false);
        Topology.AttachEdge(a, b, e, cw);
    }
    return true;
}

// The cosine of half the angle between c and d, negative when d lies clockwise of c. For c =
// (1,0), d = (0,1) gives 0.707, d = (0,-1) gives -0.707, an equal direction 1 and an opposite one
// 0. The lowest score therefore belongs to the first direction met when turning clockwise from c.
// The early return also keeps rounding from putting a negative value under the root.
double TrimGraph::CWScore(const KTools::Vec2D& c, const KTools::Vec2D& d)
{
    const double k = c.Dot(d);
    const double z = c.x * d.y - c.y * d.x;
    if (k <= -1.0) return 0.0;
    const double score = std::sqrt((1.0 + k) / 2.0);
    return z < 0.0 ? -score : score;
}

int TrimGraph::FindCWEdge(int v, const KTools::Vec3D& position, const KTools::Vec3D& directionPoint, bool trace) const
{
    const KTools::List<int> around = Topology.EdgesAround(v);
    if (around.Count() == 0) return -1;
    if (around.Count() == 1) return around[0];

    KTools::List<KTools::Vec2D> directions;
    for (const int e : around) {
        const Edge* edge = Edges.Lookup(e);
        KEL_ASSERT(edge != nullptr);
        // An edge's direction is its chord to the far end, not its tangent at v.
        const double far = edge->Vertex1 == v ? edge->Param2 : edge->Param1;
        directions.Append(UnitXY(position, edge->Curve.Evaluate(far)));
    }
    const KTools::Vec2D c = UnitXY(position, directionPoint);

    if (trace) {
        std::cerr << "Find CW edge about " << v << std::endl;
        std::cerr << "Adjacent vectors" << std::endl;
        for (int i = 0; i < directions.Count(); ++i) {
            std::cerr << i << ' ' << directions[i].x << ' ' << directions[i].y << std::endl;
        }
        std::cerr << "check vector " << c.x << ' ' << c.y << std::endl;
    }

    int best = -1;
    double bestScore = 0.0;
    for (int i = 0; i < around.Count(); ++i) {
        const double score = CWScore(c, directions[i]);
        if (trace) std::cerr << "edge score " << around[i] << ' ' << score << std::endl;
        // On equal scores the edge found first in the rotation is kept.
        if (best < 0 || score < bestScore) {
            best = around[i];
            bestScore = score;
        }
    }
    return best;
}

KTools::List<int> TrimGraph::FaceIds() const
{
    KTools::List<int> ids;
    for (auto it = Topology.FaceHalf.Begin(); it.Valid(); it.Next()) {
        if (it.Key() >= 0) ids.Append(it.Key());
    }
    return ids;
}

KTools::List<KTools::UPair<int>> TrimGraph::FaceLoop(int face) const
{
    if (!DuplicatePair) return Topology.LoopOf(face);
    const KTools::List<KTools::UPair<int>> outer = Topology.LoopOf(-1);
    const int n = outer.Count();
    KTools::List<KTools::UPair<int>> loop;
    // For n = 3 and an outer loop (A,e1), (B,e2), (C,e3), the second index runs 1, 0, 2 and the
    // result is (C,e2), (B,e1), (A,e3).
    for (int i = 0; i < n; ++i) {
        // Reversed, each vertex paired with the edge that leaves it in the reversed direction.
        loop.Append({outer[n - 1 - i].first, outer[(2 * n - 2 - i) % n].second});
    }
    return loop;
}

}  // namespace Msh3D
