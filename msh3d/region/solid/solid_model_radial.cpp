// The radial order of the uses of an edge: by the region labels of the faces when these link
// every use unambiguously, else by the angles at which the faces leave the edge.
#include <cmath>
#include <cstdlib>

#include "ktools/base/except.hpp"
#include "msh3d/region/solid/solid_model.hpp"

namespace Msh3D {

using KTools::List;
using KTools::Vec3D;

// Expects unit vectors in the xy plane, as cross ignores z. The result falls from 1 towards -1 as
// b turns counter-clockwise from a through a full circle, so comparing results compares turns.
// With a = (1, 0, 0), a quarter turn gives 0.707, a half turn 0 and three quarters -0.707.
double HalfAngleCos(const Vec3D& a, const Vec3D& b)
{
    const double cross = a.x * b.y - b.x * a.y;
    const double dot = a.x * b.x + a.y * b.y + a.z * b.z;
    // Near-collinear vectors get exact values, because rounding noise in the sign of cross could
    // otherwise turn a result of 1 into -1.
    if (std::fabs(cross) < 2e-12) return dot >= 0.0 ? 1.0 : 0.0;
    // A dot product rounded below -1 would put a negative number under the root.
    if (dot <= -1.0) return 0.0;
    const double s = std::sqrt((dot + 1.0) / 2.0);
    return cross > 0.0 ? s : -s;
}

SolidModel::FaceRef* SolidModel::NewFaceUse(int faceId, bool reversed, FaceRef* next)
{
    return faceRefPool.New(reversed ? -faceId : faceId, next);
}

// Removes one use at most, matching the face in either direction. The order flag is cleared first,
// so the next neighbour query sorts the uses again.
void SolidModel::RemoveFaceUse(Edge& edge, int edgeId, int faceId)
{
    edge.usesOrdered = false;
    FaceRef* previous = nullptr;
    for (FaceRef* ref = edge.uses; ref != nullptr; previous = ref, ref = ref->next) {
        if (std::abs(ref->face) != std::abs(faceId)) continue;
        if (previous != nullptr) {
            previous->next = ref->next;
        } else if (ref->next != nullptr) {
            edge.uses = ref->next;
        } else {
            edges.Remove(std::abs(edgeId));  // the last use: the edge goes, its id pair stays
        }
        return;
    }
}

namespace {

// Region on the side of the face that the use faces, and on the other side.
int Front(const KTools::Dict<int, SolidModel::Face>& faces, int use)
{
    const SolidModel::Face* face = faces.Lookup(std::abs(use));
    KEL_ASSERT(face != nullptr);
    return use > 0 ? face->regionA : face->regionB;
}

int Back(const KTools::Dict<int, SolidModel::Face>& faces, int use)
{
    const SolidModel::Face* face = faces.Lookup(std::abs(use));
    KEL_ASSERT(face != nullptr);
    return use > 0 ? face->regionB : face->regionA;
}

}  // namespace

// Turns are measured in the plane of nA and w: the other use with the greatest turn from nA
// becomes beforeUse, the one with the least turn afterUse. Both stay 0 when the edge has no other
// use.
void SolidModel::FindAngularNeighbours(int a, int b, int& beforeUse, int& afterUse)
{
    const Edge* edge = edges.Lookup(std::abs(b));
    KEL_ASSERT(edge != nullptr);
    const int start = b > 0 ? edge->first : edge->second;
    const int end = b > 0 ? edge->second : edge->first;
    const KTools::UPair<Vec3D> frameA = EvalFaceSideFrame(std::abs(a), start, end, 0.5);
    Vec3D tangent = frameA.first;
    const Vec3D nA = frameA.second;
    if (b < 0) tangent = -tangent;
    const Vec3D w = tangent.Cross(nA);

    int sign = b;
    for (const FaceRef* ref = edge->uses; ref != nullptr; ref = ref->next)
        if (ref->face == a) sign = a > 0 ? 1 : -1;

    beforeUse = afterUse = 0;
    int beforeTie = 0;
    int afterTie = 0;
    double smallest = 1.0;
    double largest = -1.0;
    for (const FaceRef* ref = edge->uses; ref != nullptr; ref = ref->next) {
        const int c = ref->face;
        if (c == a) continue;
        // Only the signs matter; the product is taken in 64 bits because two ids of 100000 already
        // give 10^10, beyond a 32-bit int.
        const bool opposite = static_cast<long long>(c) * sign < 0;
        const Vec3D nC = opposite ? EvalFaceSideFrame(std::abs(c), end, start, 0.5).second
                                  : EvalFaceSideFrame(std::abs(c), start, end, 0.5).second;
        const double g = HalfAngleCos(Vec3D(1.0, 0.0, 0.0), Vec3D(nC.Dot(nA), nC.Dot(w), 0.0));
        // The half-angle cosine passes this threshold when the turn is within about 0.16 degrees
        // of zero or of a full circle.
        if (g < -0.999999 || g > 0.999999) {
            // Both faces leave the edge in one direction: the open sides decide.
            const Face* faceA = faces.Lookup(std::abs(a));
            const Face* faceC = faces.Lookup(std::abs(c));
            const int ra = b > 0 ? faceA->regionB : faceA->regionA;
            const int rc = c >= 0 ? faceC->regionA : faceC->regionB;
            if (ra == -1 && rc == -1) {
                beforeUse = c;
                // This value lies below any half-angle cosine, so a use at an ordinary angle can
                // no longer displace this one; 10 does the same for largest.
                smallest = -10.0;
                beforeTie = 0;
            } else {
                afterUse = c;
                largest = 10.0;
                afterTie = 0;
            }
            continue;
        }
        // A use within 1e-4 of the best is kept aside as a tie, because the angle alone cannot
        // order the two; a clearly better use drops the tie.
        if (std::fabs(g - smallest) < 1e-4) {
            beforeTie = c;
        } else if (g < smallest) {
            beforeUse = c;
            smallest = g;
            beforeTie = 0;
        }
        if (std::fabs(g - largest) < 1e-4) {
            afterTie = c;
        } else if (g > largest) {
            afterUse = c;
            largest = g;
            afterTie = 0;
        }
    }
    // A tie with the starting bound and no use chosen yet: the tie is the only candidate.
    if (beforeTie != 0 && beforeUse == 0) {
        beforeUse = beforeTie;
        beforeTie = 0;
    }
    if (afterTie != 0 && afterUse == 0) {
        afterUse = afterTie;
        afterTie = 0;
    }
    // The tie wins when it follows beforeUse through a shared region, since it then lies nearer to
    // a: for example, a Front of 3 on beforeUse and a Back of 3 on the tie. If the regions also
    // link the other way round they decide nothing, unless the shared one is -1.
    if (beforeTie != 0 && Front(faces, beforeUse) == Back(faces, beforeTie) &&
        (Front(faces, beforeTie) != Back(faces, beforeUse) || Front(faces, beforeUse) == -1))
        beforeUse = beforeTie;
    if (afterTie != 0 && Back(faces, afterUse) == Front(faces, afterTie) &&
        (Back(faces, afterTie) != Front(faces, afterUse) || Back(faces, afterUse) == -1))
        afterUse = afterTie;
    if (beforeUse == 0) beforeUse = afterUse;
    if (afterUse == 0) afterUse = beforeUse;
}

void SolidModel::OrderEdgeFaces(int edgeId, Edge& edge, bool geometric)
{
    int count = 0;
    for (const FaceRef* ref = edge.uses; ref != nullptr; ref = ref->next) ++count;
    // Neighbours are read cyclically, so one or two uses have the same neighbours in any order.
    if (count < 3) {
        edge.usesOrdered = true;
        return;
    }
    List<OrderInfo> elements;
    if (!geometric) {
        for (FaceRef* ref = edge.uses; ref != nullptr && !geometric; ref = ref->next) {
            const Face* face = faces.Lookup(std::abs(ref->face));
            KEL_ASSERT(face != nullptr);
            if (face->regionA < -1 || face->regionB < -1) {
                geometric = true;
                break;
            }
            OrderInfo info{ref, ref->face > 0 ? face->regionB : face->regionA,
                           ref->face > 0 ? face->regionA : face->regionB};
            // Two uses with the same nextKey would give a later use two possible predecessors, so
            // the region labels cannot settle the order.
            for (const OrderInfo& earlier : elements)
                if (earlier.nextKey == info.nextKey) geometric = true;
            if (!geometric) elements.Append(info);
        }
    }
    if (geometric) {
        elements.Clear();
        for (FaceRef* ref = edge.uses; ref != nullptr; ref = ref->next) {
            int before = 0;
            int after = 0;
            FindAngularNeighbours(ref->face, ref->face > 0 ? std::abs(edgeId) : -std::abs(edgeId), before, after);
            elements.Append(OrderInfo{ref, before, ref->face});
        }
    }

    // Chain the elements: each follows the one whose nextKey is its prevKey.
    List<List<OrderInfo>> chains;
    chains.Append(List<OrderInfo>{elements[0]});
    // With keys written as prev-next, take the uses 1-2, 3-1 and 2-3. No chain ends in 3, so 3-1
    // opens one and takes over the chain starting with 1, giving 3-1, 1-2; then 2-3 goes on its
    // end.
    for (int n = 1; n < elements.Count(); ++n) {
        const OrderInfo& e = elements[n];
        int k = -1;
        for (int c = 0; c < chains.Count() && k < 0; ++c)
            if (chains[c][-1].nextKey == e.prevKey) k = c;
        if (k >= 0) {
            chains[k].Append(e);
            int i = -1;
            for (int c = 1; c < chains.Count() && i < 0; ++c)
                if (chains[c][0].prevKey == e.nextKey) i = c;
            if (i == k) throw TopoOrientError();
            if (i >= 0) {
                chains[k].AppendList(chains[i]);
                chains.Remove(i);
            }
        } else {
            chains.Append(List<OrderInfo>{e});
            const int fresh = chains.Count() - 1;
            for (int c = 0; c < fresh; ++c) {
                if (chains[c][0].prevKey != e.nextKey) continue;
                chains[fresh].AppendList(chains[c]);
                chains.Remove(c);
                break;
            }
        }
    }
    // Uses left in a second chain would vanish from the edge: that is no radial order.
    if (chains.Count() != 1) throw TopoOrientError();
    const List<OrderInfo>& order = chains[0];
    // The nodes are relinked in place, and only now, so a throw above leaves the list as it was
    // and usesOrdered unset.
    edge.uses = order[0].ref;
    for (int n = 0; n + 1 < order.Count(); ++n) order[n].ref->next = order[n + 1].ref;
    order[-1].ref->next = nullptr;
    edge.usesOrdered = true;
}

void SolidModel::GetRadialNeighbours(int f, int edgeId, int& before, int& after, bool geometric)
{
    Edge* edge = edges.Lookup(std::abs(edgeId));
    KEL_ASSERT(edge != nullptr);
    RadialNeighboursOf(*edge, f, edgeId, before, after, geometric);
}

// Expects f with the sign it has in the list. When f is not among the uses, before and after keep
// the caller's values. An order already present is reused, so geometric matters only when the uses
// must be sorted.
void SolidModel::RadialNeighboursOf(Edge& edge, int f, int edgeId, int& before, int& after, bool geometric)
{
    if (!edge.usesOrdered) OrderEdgeFaces(edgeId, edge, geometric);
    const FaceRef* head = edge.uses;
    if (head == nullptr) return;
    if (head->face == f) {
        if (head->next == nullptr) {
            before = after = 0;
            return;
        }
        after = head->next->face;
        const FaceRef* last = head;
        while (last->next != nullptr) last = last->next;
        before = last->face;
        return;
    }
    const FaceRef* previous = head;
    for (const FaceRef* ref = head->next; ref != nullptr; previous = ref, ref = ref->next) {
        if (ref->face != f) continue;
        before = previous->face;
        // The list is read as a ring: in 5, -7, 9 the use 9 has -7 before it and 5 after it.
        after = ref->next != nullptr ? ref->next->face : head->face;
        return;
    }
}

}  // namespace Msh3D
