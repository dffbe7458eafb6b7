// The twin copy: the two surfaces of a crack share their geometry, so the second gets the first's
// triangles turned over, with the twin edges' nodes on its boundary and new nodes at the same
// points inside. The coincident nodes are recorded for pairing the crack faces later.
#include <cstdlib>
#include <string>

#include "msh3d/remesh/rmsh_region.hpp"
#include "msh3d/region/solid/solid_model.hpp"

namespace Msh3D {

using KTools::Dict;
using KTools::List;
using KTools::UPair;
using KTools::Vec3D;

namespace {

// Marked noreturn so that a caller can use a pointer straight after its null test, as nodeList and
// the point lookup below do.
[[noreturn]] void Refuse(int meshFaceId, const std::string& why)
{
    throw RmshRegion3D::SurfMeshError("surface meshing error: twin of mesh face " + std::to_string(meshFaceId) +
                                      ": " + why);
}

// Exchanges bits 4 and 8 and leaves the others: 5 becomes 9 and 9 becomes 5.
int TwinFlags(int g)
{
    if (g & 4) return (g & ~4) | 8;
    if (g & 8) return (g & ~8) | 4;
    return g;
}

}  // namespace

// Loops hold signed edge ids, the sign being the direction of travel. Boundary nodes are mapped
// first, so the triangle pass creates nodes just for what is still missing from nodeMap, and the
// pairing at the end walks the finished map.
void RmshRegion3D::CopyTwinFaceMesh(int meshFaceId, int twinId, int flags, const List<List<int>>& loops,
                                    Dict<int, Vec3D>& nodes, Dict<int, UPair<int>>& partners)
{
    const int twinFlags = TwinFlags(flags);
    auto nodeList = [&](int edgeId) -> const List<MeshEdgeNodes::EdgeNode>& {
        const List<MeshEdgeNodes::EdgeNode>* list = EdgeNodeList(std::abs(edgeId));
        if (list == nullptr) Refuse(meshFaceId, "model edge " + std::to_string(std::abs(edgeId)) + " has no nodes");
        return *list;
    };
    // Node i of a twin traversed with the edge (forward) or against it; a twin with fewer
    // nodes than the edge cannot be matched node by node.
    auto twinNode = [&](const List<MeshEdgeNodes::EdgeNode>& twin, int n, int i, bool forward) {
        if (twin.Count() != n) Refuse(meshFaceId, "a twin edge has a different node count");
        // With n = 4 and an opposed twin, node 0 pairs with entry 3 and node 1 with entry 2.
        return twin[forward ? i : n - 1 - i].node;
    };

    // Own node to its candidates on the twin; second is -1 when there is just one.
    Dict<int, UPair<int>> nodeMap;
    // Filled for nodes with two candidates: the two twin edges, signed by their direction along
    // the loop.
    Dict<int, UPair<int>> edgeMap;
    for (const List<int>& loop : loops)
        for (const int e : loop) {
            const List<MeshEdgeNodes::EdgeNode>& own = nodeList(e);
            const int n = own.Count();
            const List<int> twins = model->GetTwinEdgesOnFace(std::abs(e), twinId);
            if (twins.Count() == 0) {
                // Without a twin edge the nodes map to themselves, so the two surfaces stay joined
                // along this edge.
                for (const MeshEdgeNodes::EdgeNode& node : own) nodeMap.Insert(node.node, UPair<int>{node.node, -1});
            } else if (twins.Count() == 1) {
                const int w = twins[0];
                const List<MeshEdgeNodes::EdgeNode>& twin = nodeList(w);
                // Neighbouring edges share their end node; the test keeps the mapping an earlier
                // edge gave it.
                for (int i = 0; i < n; ++i)
                    if (!nodeMap.Contains(own[i].node))
                        nodeMap.Insert(own[i].node, UPair<int>{twinNode(twin, n, i, w > 0), -1});
            } else {
                const int w1 = twins[0], w2 = twins[1];
                const List<MeshEdgeNodes::EdgeNode>& twin1 = nodeList(w1);
                const List<MeshEdgeNodes::EdgeNode>& twin2 = nodeList(w2);
                // The sign of w1 relates the twin to the stored edge, that of e relates the stored
                // edge to the loop. Both negative give +1: the twin is then walked in its own
                // order.
                const int sign1 = (e > 0) == (w1 > 0) ? 1 : -1;
                const int sign2 = (e > 0) == (w2 > 0) ? 1 : -1;
                for (int i = 0; i < n; ++i) {
                    nodeMap.Insert(own[i].node,
                                   UPair<int>{twinNode(twin1, n, i, w1 >= 1), twinNode(twin2, n, i, w2 >= 1)});
                    edgeMap.Insert(own[i].node, UPair<int>{std::abs(w1) * sign1, std::abs(w2) * sign2});
                }
            }
        }

    // Copies: the tables below grow while the twin is filled.
    List<Element> ownElements;
    // A face without an entry leaves the list empty, and the twin is stored with no triangles.
    if (const List<Element>* own = faceElements.Lookup(meshFaceId)) ownElements = *own;
    List<Element> twinElements;
    for (const Element& element : ownElements) {
            int mapped[3];
            for (int k = 0; k < 3; ++k) {
                const int node = element.nodes[k];
                if (const UPair<int>* m = nodeMap.Lookup(node)) {
                    if (m->second < 0) {
                        mapped[k] = m->first;
                    } else {
                        const UPair<int>* edgesOfNode = edgeMap.Lookup(node);
                        // One node can go to different candidates in different triangles, so the
                        // choice is made per triangle and not written back to nodeMap.
                        mapped[k] = edgesOfNode != nullptr ? ChooseTwinNode(*m, *edgesOfNode, element.nodes, nodes)
                                                           : m->first;
                    }
                    continue;
                }
                const Vec3D* found = nodes.Lookup(node);
                if (found == nullptr) Refuse(meshFaceId, "node " + std::to_string(node) + " has no point");
                // Taken by value because found points into the table that the Insert below grows.
                const Vec3D point = *found;
                const int id = idCounters->nextNodeId++;
                nodes.Insert(id, point);
                // Later triangles sharing this node find it here, which keeps the copy connected.
                nodeMap.Insert(node, UPair<int>{id, -1});
                mapped[k] = id;
            }
            Element copy;
            // Swapping the last two corners turns the normal over: corners mapped to 20, 21, 22
            // are stored as 20, 22, 21.
            copy.nodes[0] = mapped[0];
            copy.nodes[1] = mapped[2];
            copy.nodes[2] = mapped[1];
            // BuildRegionModels reads -1 in the fourth place as a triangle.
            copy.nodes[3] = -1;
            twinElements.Append(copy);
    }
    faceElements.Insert(twinId, twinElements);
    faceFlags.Insert(twinId, twinFlags);

    for (auto it = nodeMap.Begin(); it.Valid(); it.Next()) {
        const int u = it.Key();
        const int x = it.Value().first;
        twinNodes.Insert(u, x);
        const UPair<int>* mine = partners.Lookup(u);
        // Links three coincident nodes so that each names the other two. For u = 5, x = 9, y = 7:
        // 5 gets (9, 7), 9 gets (7, 5), 7 gets (5, 9). y is passed by value, since the entry it
        // came from is overwritten here.
        auto ring = [&](int y) {
            partners.Insert(u, UPair<int>{x, y});
            partners.Insert(x, UPair<int>{y, u});
            partners.Insert(y, UPair<int>{u, x});
        };
        if (mine != nullptr) {
            // The same pair met again needs no change; a different partner makes a third node at
            // this point.
            if (mine->first != x) ring(mine->first);
        } else if (const UPair<int>* theirs = partners.Lookup(x)) {
            ring(theirs->first);
        } else {
            // A node mapped to itself ends up as its own partner, with -1 as second.
            partners.Insert(u, UPair<int>{x, it.Value().second});
            partners.Insert(x, UPair<int>{u, -1});
        }
    }
}

// Decides by the side of the first twin edge on which the triangle lies. The points come from the
// original triangle, which works because the twin geometry coincides with it.
int RmshRegion3D::ChooseTwinNode(const UPair<int>& candidates, const UPair<int>& twinEdges, const int element[3],
                                 const Dict<int, Vec3D>& nodes) const
{
    const Vec3D* a = nodes.Lookup(element[0]);
    const Vec3D* b = nodes.Lookup(element[1]);
    const Vec3D* c = nodes.Lookup(element[2]);
    const List<MeshEdgeNodes::EdgeNode>* list = EdgeNodeList(std::abs(twinEdges.first));
    if (a == nullptr || b == nullptr || c == nullptr || list == nullptr || list->Count() < 2)
        throw SurfMeshError("surface meshing error: twin node choice without its element or twin edge");
    const Vec3D normal = (*c - *b).Cross(*a - *b);
    const Vec3D centroid = (*a + *b + *c) * (1.0 / 3.0);
    // The twin edge in the order it is traversed.
    const int n = list->Count();
    const bool reversed = twinEdges.first < 1;
    auto at = [&](int i) -> const MeshEdgeNodes::EdgeNode& { return (*list)[reversed ? n - 1 - i : i]; };
    int arrive = -1;
    for (int i = 0; i < n; ++i)
        if (at(i).node == candidates.first) {
            arrive = i;
            break;
        }
    if (arrive < 0) throw SurfMeshError("surface meshing error: twin node not on its twin edge");
    // Uses the segment arriving at the node, or the first segment when the node starts the edge.
    // With at least two nodes, from + 1 stays in range.
    const int from = arrive > 0 ? arrive - 1 : 0;
    const Vec3D start = at(from).point;
    const Vec3D direction = at(from + 1).point - start;
    // Positive means the centroid is left of the segment seen against the normal. For a segment
    // along +x from the origin and normal +z, centroid (0.5, 0.3, 0) gives the first candidate and
    // (0.5, -0.3, 0) the second; zero also gives the second.
    return direction.Cross(centroid - start).Dot(normal) > 0.0 ? candidates.first : candidates.second;
}

}  // namespace Msh3D
