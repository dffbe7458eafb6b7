// BaseSurfaceMesher: the operations that change the mesh and the front. Front edges, nodes and
// triangles are made here, the front is rewired after a triangle, and loops of three and four
// edges are closed.
#include <algorithm>
#include <cmath>

#include "msh3d/surface/base_surface_mesher.hpp"

namespace Msh3D {

namespace {
using KTools::Vec3D;
// Grows the mesh and keeps the front as closed rings, in which edges and node uses link to their
// neighbours in both directions. AddElement records a triangle, and UpdateFront or one of the loop
// closers then takes its base edge off the front and links up what remains. An edge lives in the
// edge map, the queue and, if there is one, the edge tree; AddFrontEdge and RemoveFrontEdge keep
// these in step. A node may have several uses, one for each pass of the front through it, and the
// links hold use indices rather than node ids. Links come first, then angles, then requeueing.
constexpr double kHalfPi = 1.5707963267948966;
}  // namespace

int BaseSurfaceMesher::AddFrontEdge(int useA, int useB, int prevEdge, int nextEdge, int generation)
{
    FrontEdge e;
    e.id = nextEdgeId_++;
    e.useA = useA;
    e.useB = useB;
    e.prevEdge = prevEdge;
    e.nextEdge = nextEdge;
    e.retries = 0;
    e.generation = generation;
    e.posA = UsePosition(useA);
    e.posB = UsePosition(useB);
    e.length = (e.posB - e.posA).Length();
    e.angleA = kHalfPi;
    e.angleB = kHalfPi;

    const Vec3D straight = (e.posA + e.posB) * 0.5;
    Vec3D normal;
    unsigned char nearEdge = 0;
    // The midpoint is moved onto the surface. If that fails, patch stays negative and the straight
    // midpoint is used with a zero normal.
    e.patch = ProjectToSurface(straight, e.midpoint, normal, nearEdge, e.length / 2.0);
    if (e.patch < 0) {
        e.midpoint = straight;
        normal = Vec3D();
    }
    // Lies in the surface, to the left of A to B seen from the tip of the normal: normal (0,0,1)
    // and an edge along x give +y.
    e.advance = normal.Cross(e.posB - e.posA).Normalized();

    const int id = e.id;
    edges_.Insert(id, e);
    // The handle must go into the stored edge, not the local e, because RemoveFrontEdge and
    // RequeueEdge read it from there.
    EdgeRef(id).handle = edgeQueue_.PushWithHandle(id);
    if (edgeTree_ != nullptr) {
        const Vec3D& m = e.midpoint;
        // The box reaches slightly past the ends: for a length of 2 it extends 1.1 from the
        // midpoint, while the ends are 1 from the straight middle.
        const double d = 0.55 * e.length;
        edgeTree_->Insert({m.x - d, m.y - d, m.z - d, m.x + d, m.y + d, m.z + d, id});
    }
    return id;
}

void BaseSurfaceMesher::AddElement(const FrontEdge& edge, int apexUse)
{
    Element el;
    el.ids[0] = nodeUses_[edge.useA].nodeId;
    el.ids[1] = nodeUses_[edge.useB].nodeId;
    el.ids[2] = nodeUses_[apexUse].nodeId;
    // The tree entry, elements_ and elementNormals_ share this index, so each call must append
    // exactly once to both lists.
    const int index = elements_.Count();
    elements_.Append(el);

    const Vec3D& apex = NodePosition(el.ids[2]);
    const Vec3D& a = edge.posA;
    const Vec3D& b = edge.posB;
    const KTools::RangeSearchTree::AABB box{std::min({apex.x, a.x, b.x}), std::min({apex.y, a.y, b.y}),
                                            std::min({apex.z, a.z, b.z}), std::max({apex.x, a.x, b.x}),
                                            std::max({apex.y, a.y, b.y}), std::max({apex.z, a.z, b.z}), index};
    if (elementTree_ != nullptr) {
        elementTree_->Insert(box);
    } else {
        elementTree_ = new KTools::RangeSearchTree();
        // The element tree only grows, to the size of the whole mesh: rebuilding it every 2000
        // insertions would cost time in the square of the mesh size. Its query order does not
        // matter (any element under the apex rejects the triangle).
        elementTree_->SetRebuildGrowsWithSize(true);
        elementTree_->Build(1, &box);
    }
    // Follows the corner order A, B, apex, which AnyPointInTriangle needs to recognise the inside.
    elementNormals_.Append((apex - b).Cross(a - b).Normalized());
}

// Returns the index of the new use, not the node id. The use has no neighbours yet, and
// UpdateFront knows a new node by that.
int BaseSurfaceMesher::AddNode(const Vec3D& position, const Vec3D& normal)
{
    const int id = nextNodeId_;
    nodes_.Insert(id, MeshNode{position, false});
    NodeUse use;
    use.nodeId = id;
    use.normal = normal.Normalized();
    const int index = nodeUses_.Count();
    nodeUses_.Append(use);
    useTree_->Insert(position, index);
    nextNodeId_ += 1;
    return index;
}

// Fallback when no use sees the edge: takes the use with a neighbour lying closest in direction to
// the edge's midpoint. The list must not be empty, and its uses share one position. On a tie the
// earlier use stays.
int BaseSurfaceMesher::ChooseNodeUse(int edgeId, const KTools::List<int>& uses) const
{
    const Vec3D& x = UsePosition(uses[0]);
    const Vec3D d = (Edge(edgeId).midpoint - x).Normalized();
    int best = uses[0];
    bool haveScore = false;
    double bestScore = 0.0;
    for (const int u : uses) {
        const double scores[2] = {(UsePosition(nodeUses_[u].prevUse) - x).Normalized().Dot(d),
                                  (UsePosition(nodeUses_[u].nextUse) - x).Normalized().Dot(d)};
        for (const double s : scores) {
            if (!haveScore || s > bestScore) {
                best = u;
                bestScore = s;
                haveScore = true;
            }
        }
    }
    return best;
}

void BaseSurfaceMesher::UpdateFront(int edgeId, KTools::List<int>& uses)
{
    // A copy, because edges are added to and removed from the map while these values are still
    // needed.
    const FrontEdge e = EdgeRef(edgeId);
    int a = uses[0];
    // The front passes through this node more than once. The first use whose open sector contains
    // the edge's midpoint is the one to connect; another would tangle the rings.
    if (uses.Count() > 1) {
        a = -1;
        const Vec3D& x = UsePosition(uses[0]);
        for (const int u : uses) {
            if (SeesPoint(u, x, e.midpoint)) {
                a = u;
                break;
            }
        }
        if (a < 0) a = ChooseNodeUse(edgeId, uses);
    }

    const int useA = e.useA;
    const int useB = e.useB;
    const int p = e.prevEdge;
    const int n = e.nextEdge;
    // The old neighbours are read before any link is overwritten, since the branches both compare
    // them and rewire with them.
    const int pu = nodeUses_[a].prevUse;
    const int nu = nodeUses_[a].nextUse;
    const int pe = nodeUses_[a].prevEdge;
    const int ne = nodeUses_[a].nextEdge;
    const int generation = e.generation + 1;

    if (pu == -1) {
        // A new node: the edge becomes two edges through it.
        const int g = AddFrontEdge(useA, a, p, nextEdgeId_ + 1, generation);
        // Must take the id already given to g as its next edge: with nextEdgeId_ at 7, g became 7
        // with next 8, and this call becomes 8. No other edge may be made in between.
        const int h = AddFrontEdge(a, useB, g, n, generation);
        NodeUse& au = nodeUses_[a];
        au.prevUse = useA;
        au.nextUse = useB;
        au.prevEdge = g;
        au.nextEdge = h;
        EdgeRef(p).nextEdge = g;
        EdgeRef(n).prevEdge = h;
        nodeUses_[useA].nextUse = a;
        nodeUses_[useA].nextEdge = g;
        nodeUses_[useB].prevUse = a;
        nodeUses_[useB].prevEdge = h;
        UpdateFrontAngle(p, g);
        UpdateFrontAngle(g, h);
        UpdateFrontAngle(h, n);
        // Requeued only now, so that the edges enter the queue with their final angles.
        for (const int x : {p, g, h, n}) RequeueEdge(x);
    } else if (nu == useA && pu != useB) {
        // The node before the edge: its edge to A and the edge itself become one edge.
        const int u = AddFrontEdge(a, useB, pe, n, generation);
        nodeUses_[a].nextUse = useB;
        nodeUses_[a].nextEdge = u;
        EdgeRef(pe).nextEdge = u;
        EdgeRef(n).prevEdge = u;
        nodeUses_[useB].prevUse = a;
        nodeUses_[useB].prevEdge = u;
        UpdateFrontAngle(pe, u);
        UpdateFrontAngle(u, n);
        for (const int x : {pe, u, n}) RequeueEdge(x);
        // The edge from the apex to A is covered by the new triangle, so A drops out of the ring
        // and may no longer be found as a candidate.
        RemoveFrontEdge(ne);
        useTree_->Remove(useA);
    } else if (pu == useB && nu != useA) {
        // The node after the edge.
        const int m = AddFrontEdge(useA, a, p, ne, generation);
        nodeUses_[a].prevUse = useA;
        nodeUses_[a].prevEdge = m;
        EdgeRef(p).nextEdge = m;
        EdgeRef(ne).prevEdge = m;
        nodeUses_[useA].nextUse = a;
        nodeUses_[useA].nextEdge = m;
        UpdateFrontAngle(p, m);
        UpdateFrontAngle(m, ne);
        for (const int x : {p, m, ne}) RequeueEdge(x);
        RemoveFrontEdge(pe);
        useTree_->Remove(useB);
    } else if (nu == useA && pu == useB) {
        // The loop a, A, B closes.
        RemoveFrontEdge(ne);
        // With the base edge removed at the end, nothing of this ring remains, so no new edge is
        // made.
        RemoveFrontEdge(pe);
        useTree_->Remove(useA);
        useTree_->Remove(useB);
        useTree_->Remove(a);
    } else {
        // A node elsewhere on the front: the front is cut in two there.
        const int a2 = nodeUses_.Count();
        NodeUse second;
        second.nodeId = nodeUses_[a].nodeId;
        second.normal = nodeUses_[a].normal;
        nodeUses_.Append(second);
        // The use must already be in nodeUses_, because UsePosition and AddFrontEdge look it up by
        // index.
        useTree_->Insert(UsePosition(a2), a2);
        uses.Append(a2);
        const int u = AddFrontEdge(useA, a2, p, ne, generation);
        const int v = AddFrontEdge(a, useB, pe, n, generation);
        EdgeRef(pe).nextEdge = v;
        EdgeRef(ne).prevEdge = u;
        // Only the use changes; both uses belong to the same node, so the stored end position
        // stays right.
        EdgeRef(ne).useA = a2;
        EdgeRef(p).nextEdge = u;
        EdgeRef(n).prevEdge = v;
        NodeUse& s = nodeUses_[a2];
        s.prevUse = useA;
        s.nextUse = nu;
        s.prevEdge = u;
        s.nextEdge = ne;
        nodeUses_[a].nextUse = useB;
        nodeUses_[a].nextEdge = v;
        nodeUses_[useA].nextUse = a2;
        nodeUses_[useA].nextEdge = u;
        nodeUses_[useB].prevUse = a;
        nodeUses_[useB].prevEdge = v;
        nodeUses_[nu].prevUse = a2;
        UpdateFrontAngle(p, u);
        UpdateFrontAngle(u, ne);
        UpdateFrontAngle(pe, v);
        UpdateFrontAngle(v, n);
        for (const int x : {p, u, ne, pe, v, n}) RequeueEdge(x);
    }
    // Recorded by use indices, not node ids.
    usedEdges_.Insert(KTools::UPair<int>{useA, useB}, 1);
    RemoveFrontEdge(edgeId);
}

// Closes a ring of three edges and returns the use of the third corner, or -1 with nothing
// changed. The triangle itself is not made here, and after success edgeId is gone from the map.
int BaseSurfaceMesher::CloseTriangleLoop(int edgeId)
{
    const FrontEdge& e = EdgeRef(edgeId);
    const FrontEdge& p = EdgeRef(e.prevEdge);
    const FrontEdge& n = EdgeRef(e.nextEdge);
    if (p.useA != n.useB) return -1;
    const int c = p.useA;
    // Refuses a corner more than about 1 degree behind the edge, as the cosine of 91 degrees is
    // about -0.0175.
    if ((p.posA - e.midpoint).Normalized().Dot(e.advance) < -0.0175) return -1;
    const int useA = e.useA;
    const int useB = e.useB;
    // The ids are saved because e refers to an entry that is removed below.
    const int prevId = e.prevEdge;
    const int nextId = e.nextEdge;
    useTree_->Remove(useA);
    useTree_->Remove(useB);
    useTree_->Remove(c);
    RemoveFrontEdge(prevId);
    RemoveFrontEdge(nextId);
    RemoveFrontEdge(edgeId);
    return c;
}

BaseSurfaceMesher::QuadClosing BaseSurfaceMesher::CloseQuadLoop(int edgeId)
{
    QuadClosing result;
    const FrontEdge e = EdgeRef(edgeId);
    if (e.prevEdge == e.nextEdge) return result;
    const FrontEdge p = EdgeRef(e.prevEdge);
    const FrontEdge n = EdgeRef(e.nextEdge);
    // The edge after next and the edge before prev must be the same one, which makes the ring
    // exactly four edges long.
    if (n.nextEdge != p.prevEdge) return result;

    // The corners run x1, x2 (A), x3 (B), x4, with the fourth edge from x4 back to x1.
    const Vec3D& x1 = p.posA;
    const Vec3D& x2 = p.posB;
    const Vec3D& x3 = n.posA;
    const Vec3D& x4 = n.posB;
    const Vec3D& v = e.advance;
    if ((x1 - x2).Dot(v) < 0.0 && (x4 - x3).Dot(v) < 0.0) return result;
    if (e.generation == 0 && p.generation == 0 && n.generation == 0) return result;

    const Vec3D n123 = (x3 - x2).Cross(x1 - x2);
    const Vec3D n341 = (x1 - x4).Cross(x3 - x4);
    const Vec3D n124 = (x2 - x1).Cross(x4 - x1);
    const Vec3D n234 = (x4 - x3).Cross(x2 - x3);
    const double g = n123.Length() / 2.0;
    const double k = n341.Length() / 2.0;
    const double o = n124.Length() / 2.0;
    const double r = n234.Length() / 2.0;
    if ((g == 0.0 && k == 0.0) || o == 0.0) return result;

    bool diagonal24;
    // The diagonal x1-x3 is ruled out when one of its triangles is tiny beside the other or they
    // face opposite ways, as in a quad with a notch. The next branch tests x2-x4 likewise.
    if (g < 0.001 * k || k < 0.001 * g || n123.Dot(n341) < 0.0) {
        diagonal24 = true;
    } else if (o < 0.001 * r || r < 0.001 * o || n234.Dot(n124) < 0.0) {
        diagonal24 = false;
    } else {
        // Both diagonals work, so the one whose worse triangle is better wins. A unit square gives
        // 0.866 for each, and the tie goes to x1-x3.
        diagonal24 = std::min(TriangleQuality(x1, x2, x4), TriangleQuality(x3, x4, x2)) >
                     std::min(TriangleQuality(x1, x2, x3), TriangleQuality(x3, x4, x1));
    }
    // With x2-x4 the triangles are x1, x2, x4 on prev and x3, x4, x2 on next; with x1-x3 they are
    // x1, x2, x3 and x3, x4, x1.
    result.apexForPrev = diagonal24 ? n.useB : n.useA;
    result.apexForNext = diagonal24 ? p.useB : p.useA;

    useTree_->Remove(p.useA);
    useTree_->Remove(n.useB);
    useTree_->Remove(e.useA);
    useTree_->Remove(e.useB);
    RemoveFrontEdge(p.prevEdge);
    RemoveFrontEdge(p.id);
    RemoveFrontEdge(n.id);
    RemoveFrontEdge(edgeId);
    result.closed = true;
    // Copies, since the edges are already off the front but the two triangles are still to be
    // built on them.
    result.prev = p;
    result.next = n;
    return result;
}

// Does not mend the links of the neighbours; callers do that. An edge already gone is ignored. The
// map entry goes last because it holds the queue handle.
void BaseSurfaceMesher::RemoveFrontEdge(int edgeId)
{
    FrontEdge* e = edges_.Find(edgeId);
    if (e == nullptr) return;
    edgeQueue_.Remove(e->handle);
    if (edgeTree_ != nullptr) edgeTree_->Remove(edgeId);
    edges_.Remove(edgeId);
}

void BaseSurfaceMesher::RequeueEdge(int edgeId)
{
    FrontEdge& e = EdgeRef(edgeId);
    edgeQueue_.Remove(e.handle);
    e.handle = edgeQueue_.PushWithHandle(edgeId);
}

// Edge 1 must end where edge 2 begins. The angle at that node is stored in both edges, and a
// straight run gives pi.
void BaseSurfaceMesher::UpdateFrontAngle(int edgeId1, int edgeId2)
{
    FrontEdge& e1 = EdgeRef(edgeId1);
    FrontEdge& e2 = EdgeRef(edgeId2);
    const double angle = FrontAngle(e1.posB, nodeUses_[e1.useB].normal, e2.posB, e1.posA);
    e1.angleB = angle;
    e2.angleA = angle;
}

}  // namespace Msh3D
