// FretContactData, second half of the build: the edge of contact (the contact side's outline
// ordered into chains, a local frame per chain node) and the projections of its nodes and of the
// closed nodes onto the opposite side.
#include <limits>

#include "coupling/map_bc/mesh_tools.hpp"
#include "fracture/fretting/fret_contact_data.hpp"

namespace Fretting {

using KTools::Dict;
using KTools::FemModel;
using KTools::List;
using KTools::UPair;
using KTools::Vec3D;

namespace {

Vec3D Unit(const Vec3D& v)
{
    const double length = v.Length();
    return length == 0.0 ? Vec3D() : v * (1.0 / length);
}

bool HasNode(const UPair<int>& edge, int node) { return edge.first == node || edge.second == node; }

int OtherNode(const UPair<int>& edge, int node) { return edge.first == node ? edge.second : edge.first; }

// The number of edges of `walk` that contain `node`.
int EdgesAt(const FretContactData::EdgeTable& walk, int node)
{
    int count = 0;
    for (auto it = walk.Begin(); it.Valid(); it.Next())
        if (HasNode(it.Key(), node)) ++count;
    return count;
}

// The entries of `list` whose index is not marked, in order.
template <class T>
void KeepUnmarked(List<T>& list, const List<bool>& marked)
{
    List<T> kept;
    for (int i = 0; i < list.Count(); ++i)
        if (i >= marked.Count() || !marked[i]) kept.Append(list[i]);
    list = std::move(kept);
}

}  // namespace

void FretContactData::PruneBranchEdges(EdgeTable& walk)
{
    Dict<int, int> incident;
    for (auto it = walk.Begin(); it.Valid(); it.Next()) {
        ++incident.FindOrInsert(it.Key().first);
        ++incident.FindOrInsert(it.Key().second);
    }
    auto branch = [&incident](int node) { return *incident.Lookup(node) > 2; };
    List<UPair<int>> removed;
    for (auto it = walk.Begin(); it.Valid(); it.Next())
        if (branch(it.Key().first) && branch(it.Key().second)) removed.Append(it.Key());
    for (const UPair<int>& edge : removed) walk.Remove(edge);
}

int FretContactData::FindChainStart(const EdgeTable& walk, bool& closed)
{
    closed = false;
    if (walk.Count() == 0) return -1;
    for (auto it = walk.Begin(); it.Valid(); it.Next()) {
        if (EdgesAt(walk, it.Key().first) == 1) return it.Key().first;
        if (EdgesAt(walk, it.Key().second) == 1) return it.Key().second;
    }
    closed = true;
    return walk.Begin().Key().first;
}

void FretContactData::WalkChains(EdgeTable walk, List<int>& chain)
{
    chain.Clear();
    bool closed = false;
    int start = FindChainStart(walk, closed);
    if (start == -1) return;
    chain.Append(start);
    const int edgeCount = walk.Count();
    // Every edge is taken at most once, so the walk ends on every edge set: a loop with a tail
    // would otherwise be circled without end by a rule that only refuses the edge just taken.
    EdgeTable taken;
    List<UPair<int>> walked;
    int current = start;
    for (;;) {
        bool found = false;
        UPair<int> step;
        for (auto it = walk.Begin(); it.Valid(); it.Next()) {
            if (HasNode(it.Key(), current) && !taken.Contains(it.Key())) {
                step = it.Key();
                found = true;
                break;
            }
        }
        bool complete = false;
        if (found) {
            taken.Insert(step, 0);
            walked.Append(step);
            current = OtherNode(step, current);
            if (closed && current == start && edgeCount >= walked.Count())
                complete = true;   // a closed loop
            else if (chain[chain.Count() - 1] != current)
                chain.Append(current);
        } else if (walked.Count() < edgeCount) {
            complete = true;   // an open end with edges left
        } else {
            break;
        }
        if (!complete) continue;
        for (const UPair<int>& edge : walked) walk.Remove(edge);
        start = FindChainStart(walk, closed);
        if (start != -1) {
            chain.Append(start);
            current = start;
            continue;
        }
        // No start left: the last step from here finds no edge and closes the list with the
        // current node (a closed loop thus ends with its start).
        if (chain[chain.Count() - 1] != current) chain.Append(current);
        break;
    }
}

void FretContactData::ChainFrames(const List<int>& chain, const Dict<int, Vec3D>& coords,
                                  const Dict<int, Vec3D>& normals, List<Basis>& frames)
{
    const int n = chain.Count();
    List<Vec3D> p;
    for (const int id : chain) {
        const Vec3D* at = coords.Lookup(id);
        p.Append(at != nullptr ? *at : Vec3D());
    }
    const bool closedChain = n > 1 && chain[0] == chain[n - 1];
    for (int j = 0; j < n; ++j) {
        Vec3D t;
        if (n < 2) {
            t = Vec3D();   // a lone node has no tangent
        } else if (j == 0) {
            t = closedChain ? 0.5 * (Unit(p[0] - p[n - 2]) + Unit(p[1] - p[0])) : p[1] - p[0];
        } else if (j < n - 1) {
            t = 0.5 * (Unit(p[j] - p[j - 1]) + Unit(p[j + 1] - p[j]));
        } else {
            t = closedChain ? frames[0].e3 : p[n - 1] - p[n - 2];
        }
        // The first frame's axis is a unit vector already; normalising it again could move it by
        // a rounding step, and a closed chain ends with the frame it starts with.
        if (!(closedChain && j == n - 1)) t = Unit(t);
        const Vec3D* stored = normals.Lookup(chain[j]);
        const Vec3D m = stored != nullptr ? *stored : Vec3D();
        Basis frame;
        frame.e1 = Unit(m.Cross(t));
        frame.e2 = m;
        frame.e3 = t;
        frames.Append(frame);
    }
}

void FretContactData::BuildEdgeOfContact(const EdgeTable& allEdges, const EdgeTable& outlineEdges)
{
    // 1. The walk edges: the edges joining two outline nodes, pruned at branches.
    EdgeTable walk;
    for (auto it = allEdges.Begin(); it.Valid(); it.Next())
        if (contact_outline_nodes.Contains(it.Key().first) && contact_outline_nodes.Contains(it.Key().second))
            walk.Insert(it.Key(), 0);
    if (contact_outline_nodes.Count() == 0 || walk.Count() == 0)
        walk = outlineEdges;
    else
        PruneBranchEdges(walk);

    // 2 to 4. Chains, points, frames.
    WalkChains(walk, eoc_chain);
    eoc_points.Clear();
    for (const int id : eoc_chain) {
        const Vec3D* at = contact_coords.Lookup(id);
        eoc_points.Append(at != nullptr ? *at : Vec3D());
    }
    eoc_frames.Clear();
    ChainFrames(eoc_chain, contact_coords, contact_normals, eoc_frames);

    // 5. The opposite side as a model of its facets, with a locator of its own.
    FemModel opposite;
    for (const FemModel::Elem& elem : opposite_elems) opposite.AddElemRecord(elem.id, elem);
    for (auto it = opposite_node_recs.Begin(); it.Valid(); it.Next()) opposite.AddNodeRecord(it.Key(), it.Value());
    KTools::MeshTools locator(opposite);

    eoc_projections.Clear();
    List<bool> marked;
    bool anyMarked = false;
    for (const Vec3D& point : eoc_points) {
        Vec3D projected;
        const bool ok = locator.ClosestBoundaryPoint(point, projected);
        if (ok) eoc_projections.Append(projected);
        marked.Append(!ok);
        anyMarked = anyMarked || !ok;
    }
    if (anyMarked) {
        KeepUnmarked(eoc_chain, marked);
        KeepUnmarked(eoc_points, marked);
        KeepUnmarked(eoc_frames, marked);
    }

    // 6. The closed nodes, with the opposite corner node nearest to each projection.
    closed_node_partners.Clear();
    closed_node_projections.Clear();
    marked.Clear();
    anyMarked = false;
    for (const Vec3D& point : closed_node_points) {
        Vec3D projected;
        const bool ok = locator.ClosestBoundaryPoint(point, projected);
        if (ok) {
            closed_node_projections.Append(projected);
            closed_node_partners.Append(locator.NearestBoundaryNode(projected, true));
        }
        marked.Append(!ok);
        anyMarked = anyMarked || !ok;
    }
    if (anyMarked) {
        KeepUnmarked(closed_node_ids, marked);
        KeepUnmarked(closed_node_points, marked);
    }

    // 7. The display tolerance from consecutive closed nodes.
    double smallest = std::numeric_limits<double>::max();
    for (int i = 0; i + 1 < closed_node_points.Count(); ++i) {
        const double distance = (closed_node_points[i + 1] - closed_node_points[i]).Length();
        if (distance < smallest) smallest = distance;
    }
    node_tolerance = smallest / 5.0;
    valid = true;
}

}  // namespace Fretting
