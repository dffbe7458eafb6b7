// Opening the model along one face of a pair: the face's edges that also bound a face with an
// empty side are cut into copies with the same two vertices, one per group of faces still
// joined round the edge.
#include <cstdlib>

#include "msh3d/region/solid/solid_model.hpp"

namespace Msh3D {

using KTools::List;
using KTools::UPair;

namespace {

constexpr int kEmptyRegion = -1;

}  // namespace

// Works in three passes: mark the loop's edges, split the open ones, then sort the vertices by the
// marks. An unknown face throws before any output list or the model is touched.
void SolidModel::SplitOpenFaceEdges(int pairedFace, int face, List<int>& splitVertices, List<int>& keptVertices,
                                    List<UPair<int>>& plainEdges)
{
    const Face* record = faces.Lookup(face);
    if (record == nullptr) throw TopoFaceError();
    // Taken up front because the face's own entries are renumbered below, while the later steps
    // need the ids from before the split.
    const List<int> loop = record->edges;
    const List<int> vertexLoop = GetFaceVertices(face);
    const int n = loop.Count();

    // Marks of every loop position, all taken before anything changes.
    List<bool> tagged(n);
    List<bool> open(n);
    for (int i = 0; i < n; ++i) {
        const Edge& e = *edges.Lookup(std::abs(loop[i]));
        // The key is ordered, so 6 to 2 looks up {2, 6}. Splitting leaves edgeIds alone, so the
        // pair still finds the original edge and its tag when the loop already names a copy.
        const int* pairId = edgeIds.Lookup(UPair<int>{std::min(e.first, e.second), std::max(e.first, e.second)});
        const Edge* byPair = pairId != nullptr ? edges.Lookup(*pairId) : nullptr;
        const bool isTagged = byPair != nullptr && byPair->tag != 0;
        bool isOpen = false;
        if (!isTagged) {
            for (const FaceRef* ref = e.uses; ref != nullptr && !isOpen; ref = ref->next) {
                const int other = std::abs(ref->face);
                // The gap between the paired faces does not count. An edge used by these two alone
                // is therefore not open.
                if (other == pairedFace || other == face) continue;
                const Face* f = faces.Lookup(other);
                isOpen = f != nullptr && (f->regionA == kEmptyRegion || f->regionB == kEmptyRegion);
            }
        }
        tagged.Append(isTagged);
        open.Append(isOpen);
    }

    plainEdges.Clear();
    for (int i = 0; i < n; ++i) {
        if (!open[i] && !tagged[i]) {
            plainEdges.Append(UPair<int>{vertexLoop[i], vertexLoop[(i + 1) % n]});
            continue;
        }
        if (!open[i]) continue;
        const int u = std::abs(loop[i]);
        Edge* edge = edges.Lookup(u);

        int start = 0;
        for (const FaceRef* ref = edge->uses; ref != nullptr; ref = ref->next)
            if (std::abs(ref->face) == face) {
                start = ref->face;
                break;
            }
        if (start == 0) continue;
        // The walk below steps through neighbours in the list, so the uses must be in radial order
        // first.
        if (!edge->usesOrdered) OrderEdgeFaces(u, *edge, false);

        // The radial walk from the face's use, turning away from its front side.
        List<int> ring;
        for (const FaceRef* ref = edge->uses; ref != nullptr; ref = ref->next) ring.Append(ref->face);
        const int m = ring.Count();
        int at = 0;
        while (ring[at] != start) ++at;
        List<List<int>> groups;
        groups.Append(List<int>{start});
        bool startNew = false;
        for (int step = 1; step < m; ++step) {
            // The sign of the starting use sets the direction. With m = 4, at = 0 and a positive
            // start, the walk visits 3, 2, 1.
            at = start > 0 ? (at + m - 1) % m : (at + 1) % m;
            const int use = ring[at];
            if (use == start) break;
            if (startNew) groups.Append(List<int>());
            groups[-1].Append(use);
            const Face* f = faces.Lookup(std::abs(use));
            // The region beyond this face in the walking direction: regionB if it is used with the
            // same sign as the start, otherwise regionA. An empty one closes the group. The first
            // neighbour joins the start's group untested, so four faces with empty regions on both
            // sides give three groups.
            const int onward = f == nullptr ? 0 : (use > 0) == (start > 0) ? f->regionB : f->regionA;
            startNew = onward == kEmptyRegion;
        }
        const int k = groups.Count();

        // The last group keeps the original edge. Faces of the others leave the index while their
        // loops still name it, and return once renumbered.
        for (int j = 0; j + 1 < k; ++j)
            for (const int member : groups[j]) UnindexFaceByMinVertex(member);

        // Every use node goes to the list of the group holding its signed face.
        List<FaceRef*> lists(k);
        for (int j = 0; j < k; ++j) lists.Append(nullptr);
        for (FaceRef* ref = edge->uses; ref != nullptr;) {
            FaceRef* next = ref->next;
            // A use found in no group stays with the original edge.
            int target = k - 1;
            for (int j = 0; j < k && target == k - 1; ++j)
                for (const int member : groups[j])
                    if (member == ref->face) {
                        target = j;
                        break;
                    }
            // Pushing at the head reverses the order, which is why usesOrdered is cleared on every
            // resulting list.
            ref->next = lists[target];
            lists[target] = ref;
            ref = next;
        }
        const int first = edge->first;
        const int second = edge->second;
        edge->uses = lists[k - 1];
        edge->usesOrdered = false;
        // A nonzero tag stops later calls from splitting this edge again. It is set even when
        // there is one group and no copy is made.
        edge->tag = u;
        List<int> copies;
        for (int j = 0; j + 1 < k; ++j) {
            const int id = ++lastEdgeId;
            Edge copy;
            copy.first = first;
            copy.second = second;
            copy.uses = lists[j];
            copy.tag = u;
            copy.usesOrdered = false;
            edges.Insert(id, copy);
            copies.Append(id);
        }
        // The original is entered under its signed loop entry, the copies under their plain ids.
        if (k >= 3) {
            keptEdges.Insert(loop[i], 0);
            for (const int id : copies) keptEdges.Insert(id, 0);
        }

        // The groups' faces run along their copy from now on.
        for (int j = 0; j + 1 < k; ++j) {
            for (const int member : groups[j]) {
                int sign = 1;
                for (const FaceRef* ref = lists[j]; ref != nullptr; ref = ref->next)
                    if (std::abs(ref->face) == std::abs(member)) {
                        sign = ref->face < 0 ? -1 : 1;
                        break;
                    }
                Face* f = faces.Lookup(std::abs(member));
                // The opened face takes its first matching entry whatever the direction; other
                // faces need the entry whose sign agrees with their use.
                const bool anySign = member == face;
                for (int& entry : f->edges) {
                    if (std::abs(entry) != u) continue;
                    const int entrySign = entry < 0 ? -1 : 1;
                    if (!anySign && entrySign != sign) continue;
                    // Keeps the direction: entry -12 with copy 40 becomes -40.
                    entry = entrySign * copies[j];
                    break;
                }
            }
            for (const int member : groups[j]) IndexFaceByMinVertex(member);
        }
    }

    splitVertices.Clear();
    keptVertices.Clear();
    for (int k = 0; k < n; ++k) {
        const int before = (k + n - 1) % n;
        // Vertex k lies between edges before and k, and both must be open or tagged. If one edge
        // of a triangle is marked, all three vertices are kept.
        const bool marked = (open[before] || tagged[before]) && (open[k] || tagged[k]);
        (marked ? splitVertices : keptVertices).Append(vertexLoop[k]);
    }
}

}  // namespace Msh3D
