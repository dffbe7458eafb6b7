// Front template: what the insertion reads of a numbered template (the rim points, the edges of
// its outer surface with their surface codes) and the moves it makes to the template's points.
#include <ostream>

#include "mesh_common/message_streams.hpp"
#include "msh3d/region/notch_template3d.hpp"
#include "msh3d/region/template3d.hpp"

namespace Msh3D {

using KTools::Vec3D;

namespace {

// The mean of two directions, each taken as a unit vector (a zero vector counts as zero).
Vec3D MeanDirection(const Vec3D& a, const Vec3D& b) { return (a.Normalized() + b.Normalized()) * 0.5; }

// Refers to the caller's five lists, which describe one edge per position. Appending through Add
// alone keeps them the same length.
struct EdgeLists {
    KTools::List<KTools::UPair<int>>& ids;
    KTools::List<int>& codes;
    KTools::List<Vec3D>& directions;
    KTools::List<bool>& alongFront;
    KTools::List<double>& lengths;

    void Add(int a, int b, int code, const Vec3D& direction, bool along, double length)
    {
        ids.Append(KTools::UPair<int>{a, b});
        codes.Append(code);
        directions.Append(direction);
        alongFront.Append(along);
        lengths.Append(length);
    }
};

// Together with IsFreeEnd this decides which edges an end gets. Kinds that neither accepts, such
// as MERGED_CAP or SURFACE_END, add none.
bool MeetsModelFace(int code)
{
    return code == Template3D::ENTER || code == Template3D::LEAVE || code == Template3D::CROSS;
}

bool IsFreeEnd(int code) { return code == Template3D::STOP_SHORT || code == Template3D::START_AFTER; }

}  // namespace

// Gives -1 both for a point the template lacks and for one that NumberPoints has not numbered.
int Template3D::RegistryId(int point) const
{
    const NodeRecord* n = nodes.Lookup(point);
    return n == nullptr ? -1 : n->globalId;
}

KTools::List<int> Template3D::ExtraAngles() const
{
    // The sector boundaries are the angular indices of code 5 on the outer ring.
    KTools::List<int> out;
    // The two ends of the ring are left out because GetSurfaceEdges lists their edges itself,
    // under other codes.
    for (const int a : sectorBoundaries)
        if (a > 0 && a < params.num_circ) out.Append(a);
    return out;
}

// Moves are applied in order, so the last one for a point wins. Points the template lacks are
// skipped, and a point without a registry id moves in the template only.
void Template3D::MovePoints(const KTools::List<KTools::Pair<int, Vec3D>>& moves, PointRegistry& registry)
{
    for (const KTools::Pair<int, Vec3D>& m : moves) {
        NodeRecord* n = nodes.Lookup(m.first);
        if (n == nullptr) continue;
        n->point = m.second;
        if (n->globalId >= 0) registry.MovePoint(n->globalId, m.second, false);
    }
}

// The lists stay parallel, but a skipped section leaves no entry, so a position equals the section
// number only when all sections are built.
void Template3D::GetRimPoints(KTools::List<Vec3D>& frontPoints, KTools::List<KTools::Pair<Vec3D, Vec3D>>& outerPairs,
                              KTools::List<KTools::UPair<int>>& codePairs) const
{
    frontPoints.Clear();
    outerPairs.Clear();
    codePairs.Clear();
    const int r = GetNumRings(), c = params.num_circ;
    for (int i = 0; i < numSections; ++i) {
        const NodeRecord* tip = nodes.Lookup(NodeAt(i, 0, 0));
        const NodeRecord* first = nodes.Lookup(NodeAt(i, 0, r));
        const NodeRecord* last = nodes.Lookup(NodeAt(i, c, r));
        if (tip == nullptr || first == nullptr || last == nullptr) continue;  // not a built section
        frontPoints.Append(tip->point);
        outerPairs.Append(KTools::Pair<Vec3D, Vec3D>{first->point, last->point});
        codePairs.Append(KTools::UPair<int>{first->surfCode, last->surfCode});
    }
}

// The edges come in a fixed order: layer by layer along the front, then round the ends on model
// faces, then the radial edges at free ends. Ids are registry ids, so NumberPoints must have run.
// The directions point from the edge into the neighbouring surface and are in general not of unit
// length.
void Template3D::GetSurfaceEdges(KTools::List<KTools::UPair<int>>& ids, KTools::List<int>& codes,
                                 KTools::List<Vec3D>& directions, KTools::List<bool>& alongFront,
                                 KTools::List<double>& lengths) const
{
    ids.Clear();
    codes.Clear();
    directions.Clear();
    alongFront.Clear();
    lengths.Clear();
    EdgeLists out{ids, codes, directions, alongFront, lengths};
    const int r = GetNumRings(), c = params.num_circ, n = numSections;
    // A missing node reads as the origin here, with id -1 and code 0 from the two functions below,
    // so its edges are listed all the same.
    auto pos = [&](int s, int a, int ring) {
        const NodeRecord* p = nodes.Lookup(NodeAt(s, a, ring));
        return p == nullptr ? Vec3D() : p->point;
    };
    auto reg = [&](int s, int a, int ring) { return RegistryId(NodeAt(s, a, ring)); };
    auto code = [&](int s, int a, int ring) {
        const NodeRecord* p = nodes.Lookup(NodeAt(s, a, ring));
        return p == nullptr ? 0 : p->surfCode;
    };
    // An edge between (s, a, ring) and (t, b, ring2) with the direction given.
    auto edge = [&](int s, int a, int ring, int t, int b, int ring2, int surfCode, const Vec3D& dir, bool along) {
        out.Add(reg(s, a, ring), reg(t, b, ring2), surfCode, dir, along, (pos(t, b, ring2) - pos(s, a, ring)).Length());
    };
    // 1. Along the front.
    const KTools::List<int> extra = ExtraAngles();
    for (const KTools::UPair<int>& seg : segments)
        for (int i = seg.first; i + 1 < seg.second; ++i) {
            // On a closed front the last layer leads back to section 0, whose nodes the last
            // section shares. With n = 9, i = 7 gives 8 % 8 = 0.
            const int j = closed && n > 1 ? (i + 1) % (n - 1) : i + 1;
            // The direction from angle a towards its neighbour b, averaged over the two sections
            // the edge joins.
            auto towards = [&](int a, int b) {
                return MeanDirection(pos(i, b, r) - pos(i, a, r), pos(j, b, r) - pos(j, a, r));
            };
            // A plain surface has one edge per layer, with code 1. Otherwise each layer gives code
            // 3, then any sector boundaries with code 5, then code 4 at the far end of the ring,
            // whose direction runs back to c - 1.
            edge(i, 0, r, j, 0, r, plainSurface ? 1 : 3, towards(0, 1), true);
            for (const int l : extra) edge(i, l, r, j, l, r, 5, towards(l, l + 1), true);
            if (!plainSurface) edge(i, c, r, j, c, r, 4, towards(c, c - 1), true);
        }
    // 2. Across the ends that meet a model face.
    for (const KTools::Pair<int, SType>& e : endTypes) {
        if (!MeetsModelFace(e.second) || c < 1) continue;
        const int f = e.first;
        // The neighbouring section on the template's side of the face: the one before a leaving
        // end, the one after an entering or crossing one.
        const int nb = e.second == LEAVE ? f - 1 : f + 1;
        const bool fullRing = code(f, 0, r) == 1;
        for (int i = 0; i < c; ++i) {
            // A full ring closes on itself: with c = 4 the last edge runs from index 3 to index 0.
            // An open ring ends at index 4 instead.
            const int g = fullRing ? (i + 1) % c : i + 1;
            const Vec3D dir = MeanDirection(pos(nb, i, r) - pos(f, i, r), pos(nb, g, r) - pos(f, g, r));
            // Each edge takes the surface code of its first node.
            edge(f, i, r, f, g, r, code(f, i, r), dir, false);
        }
    }
    // 3. Radial edges at the free ends of an open front.
    if (closed) return;
    for (const KTools::Pair<int, SType>& e : endTypes) {
        if (!IsFreeEnd(e.second)) continue;
        const int f = e.first;
        const bool fullRing = code(f, 0, r) == 1;
        for (int i = 0; i < r; ++i) {
            // On ring 0 the angular indices meet in the front point, so a difference taken there
            // would give no direction; the innermost edge uses ring 1 alone.
            const Vec3D d0 = i == 0 ? pos(f, 1, 1) - pos(f, 0, 1)
                                    : MeanDirection(pos(f, 1, i) - pos(f, 0, i), pos(f, 1, i + 1) - pos(f, 0, i + 1));
            // Measured at index 0 and used for both radial edges of this step.
            const double length = (pos(f, 0, i + 1) - pos(f, 0, i)).Length();
            out.Add(reg(f, 0, i), reg(f, 0, i + 1), fullRing ? 1 : 3, d0, false, length);
            // A full ring has one radial line of code 1 per free end; otherwise a code 3 edge is
            // followed by its code 4 partner on the other face.
            if (fullRing) continue;
            const Vec3D d1 = i == 0 ? pos(f, c - 1, 1) - pos(f, c, 1)
                                    : MeanDirection(pos(f, c - 1, i) - pos(f, c, i),
                                                    pos(f, c - 1, i + 1) - pos(f, c, i + 1));
            // The innermost edge starts at index 0 of ring 0, so both radial lines leave from the
            // same front point.
            if (i == 0) out.Add(reg(f, 0, 0), reg(f, c, 1), 4, d1, false, length);
            else out.Add(reg(f, c, i), reg(f, c, i + 1), 4, d1, false, length);
        }
    }
}

// --- Notch templates: the outer ring runs from -h to h with h the half count of the outer ring.

void NotchTemplate3D::GetRimPoints(KTools::List<Vec3D>& frontPoints,
                                   KTools::List<KTools::Pair<Vec3D, Vec3D>>& outerPairs,
                                   KTools::List<KTools::UPair<int>>& codePairs) const
{
    // A notch reports no front points: this list stays empty while the other two get one entry per
    // section, so it can't be indexed along with them.
    frontPoints.Clear();
    outerPairs.Clear();
    codePairs.Clear();
    const int r = GetNumRings(), h = HalfWidth(r);
    for (int i = 0; i < numSections; ++i) {
        const NodeRecord* first = nodes.Lookup(NodeAt(i, -h, r));
        const NodeRecord* last = nodes.Lookup(NodeAt(i, h, r));
        if (first == nullptr || last == nullptr) continue;
        outerPairs.Append(KTools::Pair<Vec3D, Vec3D>{first->point, last->point});
        codePairs.Append(KTools::UPair<int>{first->surfCode, last->surfCode});
    }
}

// Same lists and order as for a crack, but the outer ring is always open: codes 3 and 4 at its
// ends -h and h, no wrap-around and no sector boundaries.
void NotchTemplate3D::GetSurfaceEdges(KTools::List<KTools::UPair<int>>& ids, KTools::List<int>& codes,
                                      KTools::List<Vec3D>& directions, KTools::List<bool>& alongFront,
                                      KTools::List<double>& lengths) const
{
    ids.Clear();
    codes.Clear();
    directions.Clear();
    alongFront.Clear();
    lengths.Clear();
    EdgeLists out{ids, codes, directions, alongFront, lengths};
    const int r = GetNumRings(), h = HalfWidth(r);
    auto pos = [&](int s, int a) {
        const NodeRecord* p = nodes.Lookup(NodeAt(s, a, r));
        return p == nullptr ? Vec3D() : p->point;
    };
    auto reg = [&](int s, int a) { return RegistryId(NodeAt(s, a, r)); };
    auto code = [&](int s, int a) {
        const NodeRecord* p = nodes.Lookup(NodeAt(s, a, r));
        return p == nullptr ? 0 : p->surfCode;
    };
    auto edge = [&](int s, int a, int t, int b, int surfCode, const Vec3D& dir, bool along) {
        out.Add(reg(s, a), reg(t, b), surfCode, dir, along, (pos(t, b) - pos(s, a)).Length());
    };
    for (const KTools::UPair<int>& seg : segments)
        for (int i = seg.first; i + 1 < seg.second; ++i) {
            // The directions point from each end of the ring to the next index inwards, -h + 1
            // here and h - 1 for the edge below.
            edge(i, -h, i + 1, -h, 3, MeanDirection(pos(i, -h + 1) - pos(i, -h), pos(i + 1, -h + 1) - pos(i + 1, -h)),
                 true);
            edge(i, h, i + 1, h, 4, MeanDirection(pos(i, h - 1) - pos(i, h), pos(i + 1, h - 1) - pos(i + 1, h)), true);
        }
    for (const KTools::Pair<int, SType>& e : endTypes) {
        if (!MeetsModelFace(e.second)) continue;
        const int f = e.first;
        const int nb = e.second == LEAVE ? f - 1 : f + 1;
        // An open ring of 2h + 1 points has 2h edges: for h = 4, m runs from -4 to 3.
        for (int m = -h; m < h; ++m)
            edge(f, m, f, m + 1, code(f, m), MeanDirection(pos(nb, m) - pos(f, m), pos(nb, m + 1) - pos(f, m + 1)),
                 false);
    }
    if (closed) return;
    for (const KTools::Pair<int, SType>& e : endTypes)
        if (IsFreeEnd(e.second)) ErrorStream() << "Notch template end caps not implemented yet" << std::endl;
}

}  // namespace Msh3D
