// BaseSurfaceMesher: where the apex of the next triangle goes. The ideal point in front of an
// edge, the search for an existing front node that can serve instead, and the collection of the
// front edges that will share one new node.
#include <cmath>

#include "msh3d/surface/base_surface_mesher.hpp"

namespace Msh3D {

namespace {

using KTools::Vec3D;

// A projection that never succeeds must not halve the step for ever: after this many halvings
// the attempt is given up and the driver tries the next one.
constexpr int kMaxIdealHalvings = 50;

}  // namespace

// --- Node queue -------------------------------------------------------------------------------

void BaseSurfaceMesher::NodeHeapClass::Prepare(const Vec3D& start, const Vec3D& end, const Vec3D& midpoint,
                                               int prevNeighbour, int nextNeighbour)
{
    start_ = start;
    end_ = end;
    midpoint_ = midpoint;
    prevNeighbour_ = prevNeighbour;
    nextNeighbour_ = nextNeighbour;
    // The keys depend on start_ and end_, so cached ones are stale now. FindExistingNode returns
    // at its first fit, so the queue may also still hold uses from the previous edge.
    keyCache_.Clear();
    Clear();
}

const Vec3D& BaseSurfaceMesher::NodeHeapClass::UsePosition(int use) const
{
    return nodes_->Find((*uses_)[use].nodeId)->position;
}

double BaseSurfaceMesher::NodeHeapClass::Key(int use)
{
    if (const double* cached = keyCache_.Find(use)) return *cached;
    // Cosine of the angle A-X-B seen from the node: smaller means a wider view of the edge.
    const Vec3D& x = UsePosition(use);
    const Vec3D a = start_ - x;
    const Vec3D b = end_ - x;
    // For an edge from (0,0) to (2,0), a node at (1,1) gets key 0, a right angle, and one at (1,2)
    // gets 3/5 = 0.6, so the first is tried earlier. A node on an edge end would divide by zero;
    // FindExistingNode drops those before pushing.
    const double key = b.Dot(a) / (b.Length() * a.Length());
    keyCache_.Insert(use, key);
    return key;
}

int BaseSurfaceMesher::NodeHeapClass::Compare(const int& p, const int& q)
{
    const double kp = Key(p);
    const double kq = Key(q);
    if (kp < kq) return -1;
    if (kp > kq) return 1;
    // Two uses of one node share a position and so a key. The use whose stored normal agrees
    // better with the normal of the triangle goes first.
    const Vec3D m = (end_ - start_).Cross(UsePosition(q) - start_).Normalized();
    const double mp = m.Dot((*uses_)[p].normal);
    const double mq = m.Dot((*uses_)[q].normal);
    if (mp > mq) return -1;
    if (mp < mq) return 1;
    return (p == prevNeighbour_ || p == nextNeighbour_) ? -1 : 1;
}

// --- Ideal point ------------------------------------------------------------------------------

BaseSurfaceMesher::IdealResult BaseSurfaceMesher::IdealPoint(int edgeId)
{
    const FrontEdge e = EdgeRef(edgeId);
    const Vec3D& a = e.posA;
    const Vec3D& b = e.posB;
    const double length = e.length;
    const Vec3D& m = e.midpoint;
    const Vec3D& v = e.advance;

    const double d0 = (SizeAt(a) + SizeAt(b)) / 2.0 * sizeFactor_;
    double h = d0;
    // The height is capped at 1.5 edge lengths: sizes 1.0 and 1.4 with factor 0.9 give d0 = 1.08,
    // which an edge of length 0.6 cuts to 0.9. A zero-length edge would leave no height at all, so
    // it throws.
    if (d0 > 1.5 * length) {
        if (1.5 * length == 0.0) throw UnknownMeshError(a, true);
        h = 1.5 * length;
    }

    Vec3D candidate = m + h * v;
    Vec3D foot;
    Vec3D normal;
    unsigned char nearEdge = 0;
    int patch = ProjectToSurface(candidate, foot, normal, nearEdge, -1.0);
    double radius = h;
    // Up to five wider queries follow the plain one, with radius h, 2h, 4h, 8h and 16h.
    for (int k = 0; k < 5 && patch < 0; ++k) {
        patch = ProjectToSurface(candidate, foot, normal, nearEdge, radius);
        radius *= 2.0;
    }
    double u = SizeAt(candidate);
    for (int halvings = 0; patch < 0; ++halvings) {
        if (halvings >= kMaxIdealHalvings) throw AttemptFailed();
        u /= 2.0;
        candidate = m + u * v;
        patch = ProjectToSurface(candidate, foot, normal, nearEdge, -1.0);
        u = SizeAt(candidate);
    }

    IdealResult result;
    result.point = foot;
    // Here u is the wanted length at the accepted candidate, not h. RunFrontLoop divides the size
    // by 0.75 for its search radius, so u = 3 gives size 2.55 and radius 3.4.
    result.size = 0.85 * u;

    // Near a patch edge the normal there is poor: take it from a point nearer the edge.
    if (nearEdge != 0) {
        // The steps from the midpoint are u/2, u/4 and u/8. The queries overwrite foot, but
        // result.point is already stored and stays; if the flag never clears, the last normal
        // obtained stands.
        for (int k = 0; k < 3; ++k) {
            u /= 2.0;
            candidate = m + u * v;
            ProjectToSurface(candidate, foot, normal, nearEdge, -1.0);
            if (nearEdge == 0) break;
        }
    }
    result.normal = normal.Normalized();

    // Where the surface curves away from the chord to the ideal point, pull the point back.
    if (curvatureCheck) {
        for (int k = 0; k < 5; ++k) {
            const double d = (result.point - m).Length();
            if (d <= 0.25 * length || d <= 0.25 * d0) break;
            const Vec3D q = (result.point + m) * 0.5;
            ProjectToSurface(q, foot, normal, nearEdge, -1.0);
            // The gap between chord and surface is measured against the chord's length: with d =
            // 2, a gap of 0.1 gives 0.05 and is accepted, while 0.2 gives 0.1 and moves the point
            // to the foot below the chord's middle, with the size halved.
            if ((q - foot).Length() / d <= 0.055) break;
            result.point = foot;
            if (!(normal == Vec3D())) result.normal = normal.Normalized();
            result.size /= 2.0;
        }
    }
    return result;
}

// --- Existing node as apex --------------------------------------------------------------------

int BaseSurfaceMesher::CloseSmallAngle(bool atStart, int edgeId, const Vec3D& ideal)
{
    const FrontEdge& e = EdgeRef(edgeId);
    const FrontEdge& prev = EdgeRef(e.prevEdge);
    const FrontEdge& next = EdgeRef(e.nextEdge);
    const int neighbour = atStart ? prev.useA : next.useB;
    const Vec3D& farEnd = atStart ? e.posB : e.posA;
    const double adjacentLength = atStart ? prev.length : next.length;
    const Vec3D s = UsePosition(neighbour);
    const Vec3D& a = e.posA;
    const Vec3D& b = e.posB;
    const Vec3D& m = e.midpoint;

    const Vec3D t = (b - a).Normalized();
    const Vec3D toIdeal = ideal - m;
    const Vec3D toNeighbour = s - m;
    const Vec3D a1 = (toIdeal - toIdeal.Dot(t) * t).Normalized();
    const Vec3D a2 = (toNeighbour - toNeighbour.Dot(t) * t).Normalized();
    const double c = a1.Dot(a2);
    // With the parts along the edge removed, c compares the tilt of the two directions about the
    // edge. The limit is about 15 degrees: c = 0.97 passes, 0.96 does not. The negated range test
    // also turns away a NaN.
    if (!(c >= -1.0 && c <= 1.0) || std::acos(c) >= 0.26) return -1;
    if ((s - farEnd).Length() >= 2.0 * e.length) return -1;
    if (!IsValidTriangle(edgeId, s)) return -1;

    // A much longer neighbouring edge makes a long triangle that may cover other front nodes, so
    // those in its box are tested as well. The pad gives the box thickness when the triangle lies
    // in an axis plane.
    if (adjacentLength / e.length > 1.5) {
        Vec3D lo(std::min({b.x, a.x, s.x}), std::min({b.y, a.y, s.y}), std::min({b.z, a.z, s.z}));
        Vec3D hi(std::max({b.x, a.x, s.x}), std::max({b.y, a.y, s.y}), std::max({b.z, a.z, s.z}));
        const double pad = 0.05 * (hi - lo).Length();
        lo -= Vec3D(pad, pad, pad);
        hi += Vec3D(pad, pad, pad);
        const int nodeA = nodeUses_[e.useA].nodeId;
        const int nodeB = nodeUses_[e.useB].nodeId;
        const int nodeS = nodeUses_[neighbour].nodeId;
        KTools::List<Vec3D> inside;
        for (const int use : useTree_->FindInBox(lo, hi)) {
            // Compared by node, not by use, so that another use of a corner is not taken for a
            // point inside.
            const int node = nodeUses_[use].nodeId;
            if (node == nodeA || node == nodeB || node == nodeS) continue;
            inside.Append(NodePosition(node));
        }
        if (inside.Count() > 0 && AnyPointInTriangle(a, b, s, inside, (s - b).Cross(a - b).Normalized(), true))
            return -1;
    }
    return neighbour;
}

int BaseSurfaceMesher::FindExistingNode(int edgeId, const Vec3D& ideal, const Vec3D& normal, double radius)
{
    const FrontEdge e = EdgeRef(edgeId);
    const FrontEdge& prev = EdgeRef(e.prevEdge);
    const FrontEdge& next = EdgeRef(e.nextEdge);
    const int pa = prev.useA;
    const int nb = next.useB;
    const Vec3D& a = e.posA;
    const Vec3D& b = e.posB;
    const Vec3D& m = e.midpoint;
    const double length = e.length;

    // A very short neighbouring edge at a sharp corner: close onto its far node.
    {
        // Takes the shorter neighbour, the next one on a tie. With length 4, a previous edge of
        // 0.8 and a next one of 3, the limit is 1.0, so a corner of 1.2 at the start closes onto
        // the previous edge's start.
        const bool takePrev = next.length > prev.length;
        const int use = takePrev ? pa : nb;
        const double adjacent = takePrev ? prev.length : next.length;
        const double angle = takePrev ? e.angleA : e.angleB;
        if (adjacent < 0.25 * length && angle < 1.57 && IsValidTriangle(edgeId, UsePosition(use))) return use;
    }
    // Only the sharper corner is tried here; equal angles go straight to the candidate search.
    if (e.angleA > 0.0001 && e.angleA < 1.57 && e.angleA < e.angleB) {
        const int use = CloseSmallAngle(true, edgeId, ideal);
        if (use >= 0) return use;
    }
    if (e.angleB > 0.0001 && e.angleB < 1.57 && e.angleB < e.angleA) {
        const int use = CloseSmallAngle(false, edgeId, ideal);
        if (use >= 0) return use;
    }

    // Candidates near the ideal point, and the neighbours at sharp corners or on a retry.
    const double z = (ideal - m).Length();
    const Vec3D pad(1.5 * z, 1.5 * z, 1.5 * z);
    KTools::List<int> candidates = useTree_->FindInBox(ideal - pad, ideal + pad);
    if (e.retries > 0) {
        candidates.Append(pa);
        candidates.Append(nb);
    } else {
        if (e.angleA < 1.0) candidates.Append(pa);
        if (e.angleB < 1.0) candidates.Append(nb);
    }

    nodeQueue_.Prepare(a, b, m, pa, nb);
    int onIdeal = -1;
    const double zero = 1e-12 * length;
    const bool haveNormal = !(normal == Vec3D());
    for (const int u : candidates) {
        if (u == e.useA || u == e.useB) continue;
        const Vec3D d = UsePosition(u);
        // Drops other uses of the edge's own ends, which would give a triangle without area.
        if ((d - a).Length() < zero || (d - b).Length() < zero) continue;
        if (haveNormal && nodeUses_[u].normal.Dot(normal) < 0.0) continue;
        if ((d - ideal).Length() < 0.01 * z) onIdeal = u;
        // Through the fourth retry a node must lie within radius of the ideal point or the
        // midpoint; from the fifth on, the limit that grows with retries is the distance test that
        // remains.
        if (e.retries < 5 && (d - ideal).Length() > radius && (d - m).Length() > radius) continue;
        const Vec3D im = ideal - m;
        const double t = (d - m).Dot(im) / im.Dot(im);
        // Along the line to the ideal point, t is 0 at the midpoint and 1 at the ideal point. The
        // negated form also rejects the NaN that arises when the two coincide.
        if (!(t > 0.0)) continue;
        if (!SeesPoint(u, d, m)) continue;
        if (e.retries > 0) {
            if ((m - d).Length() >= e.retries * reachFactor_ * length) continue;
        } else if (u != pa && u != nb) {
            // The allowed offset from that line widens from half the edge length at the midpoint
            // to radius at the ideal point: with radius 1.5, length 2 and t = 0.5 it is 0.5 * 0.5
            // + 1 = 1.25.
            if (t < 1.0) {
                if ((d - (m + t * im)).Length() > (radius - length / 2.0) * t + length / 2.0) continue;
            } else if ((d - ideal).Length() > radius) {
                continue;
            }
        }
        // Only nodes ahead of the edge, within 45 degrees of its advance direction.
        const Vec3D ab = b - a;
        // Measured from the foot of the node on the edge's line, so a shift along the edge does
        // not count against it.
        const Vec3D w = d - (a + ((d - a).Dot(ab) / ab.Dot(ab)) * ab);
        if (w.Normalized().Dot(e.advance) >= 0.71) nodeQueue_.Push(u);
    }

    const int nodeA = nodeUses_[e.useA].nodeId;
    const int nodeB = nodeUses_[e.useB].nodeId;
    while (nodeQueue_.Count() > 0) {
        const int u = nodeQueue_.Pop()->item;
        const int node = nodeUses_[u].nodeId;
        if (node == nodeA || node == nodeB) continue;
        const Vec3D d = NodePosition(node);
        // Ends the whole search, not just this candidate, and RunFrontLoop goes on to try a new
        // node.
        if (!WithinReach(edgeId, u, d)) return -1;
        // A retried edge, or a node practically on the ideal point, is excused from the base angle
        // test.
        if (!(e.retries > 0 || u == onIdeal) && !BaseAnglesOk(edgeId, d)) continue;
        if (TriangleQuality(a, b, d) < 0.8 && !FollowsSurface(edgeId, d, false, u == pa || u == nb)) continue;
        if (IsValidTriangle(edgeId, d)) return u;
    }
    return -1;
}

// --- New node ---------------------------------------------------------------------------------

KTools::List<int> BaseSurfaceMesher::GatherEdgesForNewNode(int edgeId, Vec3D& ideal, double size, Vec3D& normal)
{
    const FrontEdge e = EdgeRef(edgeId);
    const int nodeA = nodeUses_[e.useA].nodeId;
    const int nodeB = nodeUses_[e.useB].nodeId;
    const double z = (ideal - e.midpoint).Length();
    KTools::RangeSearchTree::AABB box{ideal.x - 1.5 * z, ideal.y - 1.5 * z, ideal.z - 1.5 * z,
                                      ideal.x + 1.5 * z, ideal.y + 1.5 * z, ideal.z + 1.5 * z, 0};

    KTools::List<int> kept;
    for (const int x : edgeTree_->FindOverlapping(box)) {
        const FrontEdge& xe = EdgeRef(x);
        // Edges with a corner between 0.001 and 0.1 radians take no share in a new node, and
        // edgeId itself is no exception.
        if ((xe.angleA > 0.001 && xe.angleA < 0.1) || (xe.angleB > 0.001 && xe.angleB < 0.1)) continue;
        const double g = (ideal - xe.midpoint).Length();
        if ((ideal - xe.midpoint).Normalized().Dot(xe.advance) < 0.3) continue;
        if (x != edgeId) {
            if (g > 0.5 * xe.length) continue;
            // The edge running back between the same two nodes would get a triangle with the same
            // three corners as edgeId's.
            if (nodeUses_[xe.useB].nodeId == nodeA && nodeUses_[xe.useA].nodeId == nodeB) continue;
        }
        if (FollowsSurface(x, ideal, x == edgeId, false) && IsValidTriangle(x, ideal) && g / size <= 15.0 &&
            xe.length / e.length <= 32.0)
            kept.Append(x);
    }
    // A lone edge other than edgeId would leave the current edge without a triangle. On this
    // return ideal and normal are still the caller's.
    if (kept.Count() == 0 || (kept.Count() == 1 && kept[0] != edgeId)) return {};

    for (;;) {
        // The length-weighted mean of the edges' own ideal points, back on the surface.
        Vec3D sum;
        double weight = 0.0;
        for (const int x : kept) {
            // The weight is the inverse length: edges of length 1 and 4 weigh 1 and 0.25, so their
            // ideal points count for 0.8 and 0.2 of the mean.
            const double w = 1.0 / EdgeRef(x).length;
            sum += w * IdealPoint(x).point;
            weight += w;
        }
        unsigned char nearEdge = 0;
        ProjectToSurface(sum * (1.0 / weight), ideal, normal, nearEdge, -1.0);
        KTools::List<int> still;
        for (const int x : kept)
            if (IsValidTriangle(x, ideal)) still.Append(x);
        const bool dropped = still.Count() != kept.Count();
        kept = still;
        // Dropping an edge shifts the mean, so the point is computed and tested again for the
        // rest. Each repeat has lost at least one edge, so the loop ends, either with a point
        // valid for all that remain or with an empty list, on which RunFrontLoop counts a retry.
        if (!dropped || kept.Count() == 0) break;
    }
    return kept;
}

}  // namespace Msh3D
