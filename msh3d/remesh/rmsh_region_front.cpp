// The front lines of an insertion without templates. The insertion knows a front only as the
// chain of model vertices where the two crack faces meet; the mesh, though, puts its nodes along
// the model edges of that chain where the edge-node placer chose them. So the chain waits until
// the edge nodes are numbered and the front line then lists those nodes: the nodes the elements
// of both crack sides share.
#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "msh3d/region/region_mesh_output.hpp"
#include "msh3d/region/solid/solid_model.hpp"
#include "msh3d/remesh/rmsh_region.hpp"

namespace Msh3D {

using KTools::Dict;
using KTools::List;
using KTools::UPair;

namespace {

[[noreturn]] void Refuse(int frontId, const std::string& why)
{
    throw RmshRegion3D::SurfMeshError("front line " + std::to_string(frontId) + ": " + why);
}

UPair<int> Key(int a, int b) { return a < b ? UPair<int>{a, b} : UPair<int>{b, a}; }

}  // namespace

void RmshRegion3D::TakeFrontChains(RegionMeshOutput& output, int firstListedId, const Flaw& flaw)
{
    for (const RegionMeshOutput::FrontNodeList& line : output.frontNodeLists) {
        FrontChain chain;
        chain.frontId = line.frontId;
        chain.closed = line.closed;
        for (const int node : line.nodes) {
            const int* vertex = output.registryIdOfNode.Lookup(node);
            if (vertex == nullptr) Refuse(line.frontId, "node " + std::to_string(node) + " has no model vertex");
            chain.vertices.Append(*vertex);
        }
        // The lists number their chains in the order the cut met them; the templates, and so the
        // front ids, go by the flaw's front index.
        if (chain.vertices.Count() > 0)
            for (auto it = flaw.fronts.Begin(); it.Valid(); it.Next())
                if (std::find(it.Value().begin(), it.Value().end(), chain.vertices[0]) != it.Value().end()) {
                    chain.frontId = it.Key();
                    break;
                }
        frontChains.Append(std::move(chain));
    }
    output.frontNodeLists.Clear();
    List<int> listed;
    for (auto it = output.registryIdOfNode.Begin(); it.Valid(); it.Next())
        if (it.Key() >= firstListedId) listed.Append(it.Key());
    for (const int node : listed) {
        output.nodeOfRegistryId.Remove(*output.registryIdOfNode.Lookup(node));
        output.registryIdOfNode.Remove(node);
        output.nodePositions.Remove(node);
    }
    if (listed.Count() > 0) output.nextNodeId = firstListedId;
}

void RmshRegion3D::FrontLinesFromEdgeNodes()
{
    if (frontChains.Count() == 0) return;
    if (model == nullptr || idCounters == nullptr)
        throw std::invalid_argument("front lines: the region has no model or id counters");
    // Every segment of every model edge by its two vertices: the edge and the segment's place.
    Dict<UPair<int>, UPair<int>> edgeOfSegment;
    for (auto it = model->topoEdges.Begin(); it.Valid(); it.Next()) {
        const List<SolidModel::EdgeSegData>& segments = it.Value().segments;
        for (int k = 0; k < segments.Count(); ++k)
            edgeOfSegment.Insert(Key(segments[k].first, segments[k].second), UPair<int>{it.Key(), k});
    }

    for (const FrontChain& chain : frontChains) {
        List<int> vertices = chain.vertices;
        const int id = chain.frontId;
        if (vertices.Count() < 2) Refuse(id, "has fewer than two vertices");
        // A closed chain is walked from the end of a model edge, so that no edge is cut in two.
        if (chain.closed) {
            if (vertices[0] == vertices[-1]) vertices.Remove(vertices.Count() - 1);
            const int n = vertices.Count();
            int start = -1;
            for (int i = 0; i < n && start < 0; ++i) {
                const UPair<int>* at = edgeOfSegment.Lookup(Key(vertices[i], vertices[(i + 1) % n]));
                if (at == nullptr) continue;
                const SolidModel::TopoEdge& edge = *model->topoEdges.Lookup(at->first);
                const SolidModel::EdgeSegData& first = edge.segments[0];
                const SolidModel::EdgeSegData& last = edge.segments[edge.segments.Count() - 1];
                if ((at->second == 0 && first.first == vertices[i]) ||
                    (at->second == edge.segments.Count() - 1 && last.second == vertices[i]))
                    start = i;
            }
            if (start < 0) Refuse(id, "no model edge ends on the closed front");
            List<int> turned;
            for (int i = 0; i <= n; ++i) turned.Append(vertices[(start + i) % n]);
            vertices = turned;
        }

        List<int> line;
        int i = 0;
        while (i + 1 < vertices.Count()) {
            const int a = vertices[i], b = vertices[i + 1];
            const UPair<int>* at = edgeOfSegment.Lookup(Key(a, b));
            if (at == nullptr)
                Refuse(id, "vertices " + std::to_string(a) + " and " + std::to_string(b) + " lie on no model edge");
            const SolidModel::TopoEdge& edge = *model->topoEdges.Lookup(at->first);
            const List<SolidModel::EdgeSegData>& segments = edge.segments;
            const int m = segments.Count();
            const bool forward = segments[at->second].first == a;
            // The whole edge must run along the chain from here, in one direction.
            if (at->second != (forward ? 0 : m - 1) || i + m > vertices.Count() - 1)
                Refuse(id, "model edge " + std::to_string(at->first) + " leaves the front at vertex " + std::to_string(a));
            for (int s = 0; s < m; ++s) {
                const SolidModel::EdgeSegData& seg = segments[forward ? s : m - 1 - s];
                const int from = forward ? seg.first : seg.second;
                const int to = forward ? seg.second : seg.first;
                if (from != vertices[i + s] || to != vertices[i + s + 1])
                    Refuse(id, "model edge " + std::to_string(at->first) + " leaves the front at vertex " +
                                   std::to_string(vertices[i + s]));
            }
            const List<MeshEdgeNodes::EdgeNode>* nodes = EdgeNodeList(at->first);
            if (nodes == nullptr || nodes->Count() < 2)
                Refuse(id, "model edge " + std::to_string(at->first) + " has no nodes");
            const int count = nodes->Count();
            for (int k = 0; k < count; ++k) {
                const int node = (*nodes)[forward ? k : count - 1 - k].node;
                if (line.Count() > 0 && line[-1] == node) continue;
                line.Append(node);
            }
            i += m;
        }
        idCounters->frontLines.Append(line);
        idCounters->frontLineIds.Append(chain.frontId);
        idCounters->frontLineClosed.Append(chain.closed);
    }
    frontChains.Clear();
}

}  // namespace Msh3D
