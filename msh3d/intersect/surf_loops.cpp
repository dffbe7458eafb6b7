/*
 * Cuts the boundary of a face into closed loops along inserted edges. Boundary edges come first,
 * in any order, and are joined into chains; CloseBoundary turns these into rings, which is where
 * AddCutEdge looks for the ends of a cut. A cut is entered in both directions: it hangs from a
 * ring as a slit, forms a ring of its own, splits a ring or joins two. The boundary points also
 * feed the plane whose 2D directions decide between several visits of one vertex.
 */
#include "msh3d/intersect/surf_loops.hpp"

#include <cmath>

namespace Msh3D {

using KTools::List;
using KTools::Pair;
using KTools::Vec2D;
using KTools::Vec3D;

namespace {

Vec2D Unit(const Vec2D& v)
{
    const double len = v.Length();
    return Vec2D(v.x / len, v.y / len);  // zero length gives NaN: the comparisons then fail
}

// Cosine of half the counterclockwise angle from r to u: falls from 1 to -1 over a full turn.
double HalfAngleKey(const Vec2D& r, const Vec2D& u)
{
    const double c = r.x * u.x + r.y * u.y;
    const double s = r.x * u.y - r.y * u.x;
    if (c <= -1.0) return 0.0;
    // A quarter turn has c = 0 and gives 0.7071; three quarters have the same c but s = -1, and
    // give -0.7071.
    const double key = std::sqrt((c + 1.0) * 0.5);
    return s < 0.0 ? -key : key;
}

}  // namespace

void SurfLoops::AddBoundaryEdge(int a, const Vec3D& pa, int b, const Vec3D& pb)
{
    vertexPoints.Insert(a, pa);
    vertexPoints.Insert(b, pb);
    plane.Append(pa);
    const Edge e{a, b, pa, pb, true};
    // i is a chain that starts at b, so the edge fits before it; j is one that ends at a, so the
    // edge fits behind it.
    int i = -1;
    int j = -1;
    for (int k = 0; k < chains.Count() && i < 0; ++k)
        if (chains[k]->First()->value.startVertex == b) i = k;
    for (int k = 0; k < chains.Count() && j < 0; ++k)
        if (chains[k]->Last()->value.endVertex == a) j = k;
    if (i >= 0 && j < 0) {
        chains[i]->Prepend(e);
    } else if (i >= 0 && j >= 0 && i != j) {
        // With chains 1-2 and 3-4, edge 2-3 goes behind the first and the second is copied after
        // it. If the edge closes a chain, i equals j, and copying would append to the list being
        // walked; the next branch takes that case.
        chains[j]->Append(e);
        for (const Chain::Node* n = chains[i]->First(); n != nullptr; n = n->next) chains[j]->Append(n->value);
        chains.Remove(i);
    } else if (j >= 0) {
        chains[j]->Append(e);
    } else {
        auto chain = std::make_unique<Chain>();
        chain->Append(e);
        chains.Append(std::move(chain));
    }
}

void SurfLoops::CloseBoundary()
{
    for (int k = 0; k < chains.Count(); ++k) {
        auto ring = std::make_unique<Ring>();
        // In a ring the place before the head is the tail, so the order is kept. The last edge is
        // linked to the first as it is, so the whole boundary has to be in by now.
        for (const Chain::Node* n = chains[k]->First(); n != nullptr; n = n->next) ring->LinkBefore(ring->head, n->value);
        rings.Append(std::move(ring));
    }
    chains.Clear();
}

void SurfLoops::AddCutEdge(int a, const Vec3D& pa, int b, const Vec3D& pb)
{
    List<RingRef> P;
    List<RingRef> Q;
    for (int r = 0; r < rings.Count(); ++r) {
        Ring::Node* head = rings[r]->head;
        Ring::Node* n = head;
        for (int k = 0; k < rings[r]->count; ++k, n = n->next) {
            const Edge& e = n->value;
            // A cut that exists in either direction is dropped before anything has changed.
            if ((e.startVertex == a && e.endVertex == b) || (e.startVertex == b && e.endVertex == a)) return;
            // Edge a-b has to go before an edge that leaves b (P) and behind one that arrives at a
            // (Q).
            if (e.startVertex == b) P.Append(RingRef{r, n, head});
        }
    }
    for (int r = 0; r < rings.Count(); ++r) {
        Ring::Node* head = rings[r]->head;
        Ring::Node* n = head;
        for (int k = 0; k < rings[r]->count; ++k, n = n->next) {
            if (n->value.endVertex == a) Q.Append(RingRef{r, n, head});
        }
    }
    if (P.Count() == 0 && Q.Count() == 0) {
        auto ring = std::make_unique<Ring>();
        ring->LinkAfter(nullptr, Edge{a, b, pa, pb, false});
        ring->LinkAfter(ring->head, Edge{b, a, pb, pa, false});
        ring->head = ring->head->next;
        rings.Append(std::move(ring));
        return;
    }
    if (Q.Count() == 0) {  // b on a ring, a free: a slit hanging from b
        const int place = P.Count() == 1 ? 0 : FindCorner(b, a, pa, P);
        if (place < 0) return;
        Ring& ring = *rings[P[place].ring];
        Ring::Node* at = P[place].edge;
        ring.LinkBefore(at, Edge{b, a, pb, pa, false});
        ring.LinkBefore(at, Edge{a, b, pa, pb, false});
        return;
    }
    if (P.Count() == 0) {  // a on a ring, b free
        const int place = Q.Count() == 1 ? 0 : FindCorner(a, b, pb, Q);
        if (place < 0) return;
        Ring& ring = *rings[Q[place].ring];
        Ring::Node* first = ring.LinkAfter(Q[place].edge, Edge{a, b, pa, pb, false});
        ring.LinkAfter(first, Edge{b, a, pb, pa, false});
        return;
    }
    // Both ends on rings. The split walks from the place at b to the place at a, so both places
    // must lie on one ring: the searches run over the entries of a common ring only.
    List<int> common;
    for (const RingRef& p : P)
        for (const RingRef& q : Q)
            if (p.ring == q.ring) common.AppendUnique(p.ring);
    for (int r : common) {
        List<RingRef> PR;
        List<RingRef> QR;
        for (const RingRef& p : P)
            if (p.ring == r) PR.Append(p);
        for (const RingRef& q : Q)
            if (q.ring == r) QR.Append(q);
        // With one common ring a single visit of each end is the place; with several, the
        // corner test decides which ring the cut runs through.
        const bool choose = common.Count() > 1;
        const int jP = PR.Count() == 1 && !choose ? 0 : FindCorner(b, a, pa, PR);
        const int kQ = QR.Count() == 1 && !choose ? 0 : FindCorner(a, b, pb, QR);
        if (jP >= 0 && kQ >= 0) {
            SplitRing(a, pa, b, pb, PR[jP], QR[kQ]);
            return;
        }
    }
    // No common ring, or no place on one: the cut joins the rings where its ends are.
    const int jP = P.Count() == 1 ? 0 : FindCorner(b, a, pa, P);
    const int kQ = Q.Count() == 1 ? 0 : FindCorner(a, b, pb, Q);
    RingRef& atB = P[jP];
    RingRef& atA = Q[kQ];
    if (atB.ring != atA.ring)
        MergeRings(a, pa, b, pb, atB, atA);
    else
        SplitRing(a, pa, b, pb, atB, atA);  // both places on one ring: the walk reaches atA
}

int SurfLoops::FindCorner(int vertex, int /*otherVertex*/, const Vec3D& toward, const List<RingRef>& candidates)
{
    const Vec2D t = plane.To2D(toward);
    for (int i = 0; i < candidates.Count(); ++i) {
        const Ring::Node* n = candidates[i].edge;
        const Edge& e = n->value;
        if (e.startVertex == vertex) {
            const Vec2D V = plane.To2D(e.startPoint);
            const Vec2D r = Unit(plane.To2D(e.endPoint) - V);
            const Vec2D w = Unit(plane.To2D(n->prev->value.startPoint) - V);
            const Vec2D d = Unit(t - V);
            // Keys fall as angles grow, so d has to lie counterclockwise between the leaving and
            // the arriving edge. At corner (0, 0) of a counterclockwise unit square, toward (1,
            // 1), the keys are 0.9239 > 0.7071.
            if (HalfAngleKey(r, d) > HalfAngleKey(r, w)) return i;
        } else {
            const Vec2D V = plane.To2D(e.endPoint);
            const Vec2D r = Unit(plane.To2D(e.startPoint) - V);
            const Vec2D nx = Unit(plane.To2D(n->next->value.endPoint) - V);
            const Vec2D d = Unit(t - V);
            // The same sector measured from the arriving edge: in that corner nx has the key
            // -0.7071 and d, at 315 degrees, -0.9239.
            if (HalfAngleKey(r, nx) > HalfAngleKey(r, d)) return i;
        }
    }
    return -1;
}

void SurfLoops::SplitRing(int a, const Vec3D& pa, int b, const Vec3D& pb, RingRef& atB, RingRef& atA)
{
    const int old = atB.ring;
    // Works on a copy and gives a and b the points passed in, so both new rings agree there.
    auto moved = [&](Edge e) {
        if (e.startVertex == a) e.startPoint = pa;
        if (e.endVertex == b) e.endPoint = pb;
        if (e.startVertex == b) e.startPoint = pb;
        if (e.endVertex == a) e.endPoint = pa;
        return e;
    };
    auto r1 = std::make_unique<Ring>();
    // For ring 1-2-3-4 with a = 1 and b = 3, this walk takes 3-4 and 4-1 and is closed by 1-3; the
    // second takes 1-2 and 2-3 and is closed by 3-1.
    for (Ring::Node* n = atB.edge;; n = n->next) {
        r1->PushAfterHead(moved(n->value));
        if (n == atA.edge) break;
    }
    r1->PushAfterHead(Edge{a, b, pa, pb, false});
    auto r2 = std::make_unique<Ring>();
    atA.edge = atA.edge->next;
    atB.edge = atB.edge->prev;
    for (Ring::Node* n = atA.edge;; n = n->next) {
        r2->PushAfterHead(moved(n->value));
        if (n == atB.edge) break;
    }
    r2->PushAfterHead(Edge{b, a, pb, pa, false});
    rings.Append(std::move(r1));
    rings.Append(std::move(r2));
    // Comes last because both walks read the old ring's nodes; appending leaves its index valid.
    rings.Remove(old);
}

void SurfLoops::MergeRings(int a, const Vec3D& pa, int b, const Vec3D& pb, RingRef& atB, RingRef& atA)
{
    Ring& ra = *rings[atA.ring];
    Ring::Node* at = ra.LinkAfter(atA.edge, Edge{a, b, pa, pb, false});
    const Ring& rb = *rings[atB.ring];
    Ring::Node* n = atB.edge;
    // One full round from the edge leaving b ends at b again, where b-a leads back. Rings of 4 and
    // 3 edges give 4 + 3 + 2 = 9.
    for (int k = 0; k < rb.count; ++k, n = n->next) at = ra.LinkAfter(at, n->value);
    ra.LinkAfter(at, Edge{b, a, pb, pa, false});
    rings.Remove(atB.ring);
}

List<List<Pair<int, Vec3D>>> SurfLoops::GetLoops() const
{
    List<List<Pair<int, Vec3D>>> out;
    for (const auto& ring : rings) {
        List<Pair<int, Vec3D>> loop;
        const Ring::Node* n = ring->head;
        // An edge gives its start vertex, so the foot of a slit appears twice in the loop.
        for (int k = 0; k < ring->count; ++k, n = n->next) loop.Append({n->value.startVertex, n->value.startPoint});
        out.Append(loop);
    }
    return out;
}

}  // namespace Msh3D
