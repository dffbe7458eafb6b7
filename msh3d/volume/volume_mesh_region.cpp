// The volume mesher's region input: the cavity surface of a FE model enters as region faces
// (reversed, so their normals point into the cavity), then the coincident vertices, the sizing
// octree and the search structures are built.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "ktools/io/timers.hpp"
#include "msh3d/volume/volume_mesh.hpp"

namespace Msh3D {

namespace {

// How many corner ids a region element contributes: 3 for triangles, 4 for quadrilaterals, 0
// for every element type the region input passes over.
int RegionCornerCount(int type)
{
    switch (type) {
    case KTools::FemModel::kTriangle3:
    case KTools::FemModel::kTriangle6: return 3;
    case KTools::FemModel::kQuad4:
    case KTools::FemModel::kQuad8: return 4;
    default: return 0;
    }
}

KTools::Vec3D Unit(const KTools::Vec3D& v)
{
    const double l = v.Length();
    return l > 0.0 ? v * (1.0 / l) : KTools::Vec3D();
}

}  // namespace

void VolumeMesh::CheckRegion(const KTools::FemModel& region)
{
    for (auto it = region.elems.Begin(); it.Valid(); it.Next()) {
        const KTools::FemModel::Elem& e = it.Value();
        const int n = RegionCornerCount(e.type);
        if (n == 0) continue;
        if (e.nodes.Count() < n) throw RegionInputError(it.Key(), 0);
        for (int k = 0; k < n; ++k)
            if (region.nodes.Lookup(e.nodes[k]) == nullptr) throw RegionInputError(it.Key(), e.nodes[k]);
    }

    // A closed surface wound one way runs each edge as often forwards as backwards (once each
    // for an ordinary edge). A face turned against its neighbours runs its edges the way they
    // do: an edge run twice one way and less often back. (An edge run only once is the rim of
    // an open surface, which the stages themselves stop on.)
    auto directed = [](int a, int b) {
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(a)) << 32) | static_cast<std::uint32_t>(b);
    };
    std::unordered_map<std::uint64_t, int> runs;
    for (auto it = region.elems.Begin(); it.Valid(); it.Next()) {
        const KTools::FemModel::Elem& e = it.Value();
        const int n = RegionCornerCount(e.type);
        for (int k = 0; k < n; ++k) ++runs[directed(e.nodes[k], e.nodes[(k + 1) % n])];
    }
    int worstElem = 0;
    int worstNode = 0;
    int worstCount = 0;
    for (auto it = region.elems.Begin(); it.Valid(); it.Next()) {
        const KTools::FemModel::Elem& e = it.Value();
        const int n = RegionCornerCount(e.type);
        int unmatched = 0;
        int firstNode = 0;
        for (int k = 0; k < n; ++k) {
            const int a = e.nodes[k];
            const int b = e.nodes[(k + 1) % n];
            const int forth = runs[directed(a, b)];
            const auto back = runs.find(directed(b, a));
            const int backs = back == runs.end() ? 0 : back->second;
            if (forth > backs && forth + backs >= 2) {
                if (unmatched++ == 0) firstNode = a;
            }
        }
        if (unmatched > worstCount) {
            worstCount = unmatched;
            worstElem = it.Key();
            worstNode = firstNode;
        }
    }
    if (worstCount > 0) throw RegionInputError(worstElem, worstNode, RegionInputError::Reason::UnmatchedEdge);
}

void VolumeMesh::ReadRegion(const KTools::FemModel& region)
{
    CheckRegion(region);
    for (auto it = region.nodes.Begin(); it.Valid(); it.Next()) {
        const int id = it.Key();
        vertices.Insert(id, Vertex{id, 0, it.Value().position, KTools::Vec3D()});
        if (vertexTree) vertexTree->Insert(it.Value().position, id);
    }
    for (auto it = region.elems.Begin(); it.Valid(); it.Next()) {
        const KTools::FemModel::Elem& e = it.Value();
        const int n = RegionCornerCount(e.type);
        if (n == 3)
            AddBoundaryTriangle(e.nodes[2], e.nodes[1], e.nodes[0]);
        else if (n == 4)
            AddBoundaryQuad(e.nodes[3], e.nodes[2], e.nodes[1], e.nodes[0]);
    }
    FindCoincidentVertices();
    KTools::Timers& timers = KTools::Timers::Instance();
    const int token = timers.Start("Oct_tree:", 0);
    PrepareFront();
    timers.Stop(token);
}

void VolumeMesh::FindCoincidentVertices()
{
    coincidentVertices.Clear();
    double shortest = -1.0;
    for (auto it = faces.Begin(); it.Valid(); it.Next()) {
        const Face& f = it.Value();
        const int n = f.EdgeCount();
        for (int i = 0; i < n; ++i) {
            const double l = (f.v[(i + 1) % n]->position - f.v[i]->position).Length();
            if (shortest < 0.0 || l < shortest) shortest = l;
        }
    }
    if (shortest < 0.0) return;  // no faces: nothing shares a place
    const double tol = 0.01 * shortest;

    std::vector<KTools::RangeSearchTree::AABB> boxes;
    boxes.reserve(static_cast<std::size_t>(vertices.Count()));
    for (auto it = vertices.Begin(); it.Valid(); it.Next()) {
        const KTools::Vec3D& p = it.Value().position;
        boxes.push_back({p.x - tol, p.y - tol, p.z - tol, p.x + tol, p.y + tol, p.z + tol, it.Key()});
    }
    KTools::RangeSearchTree tree;
    tree.Build(static_cast<int>(boxes.size()), boxes.data());
    for (auto it = vertices.Begin(); it.Valid(); it.Next()) {
        const KTools::List<int> found = tree.FindContaining(it.Value().position);
        if (found.Count() < 2) continue;
        KTools::List<Vertex*> others;
        for (const int id : found)
            if (id != it.Key()) others.Append(vertices.Lookup(id));
        coincidentVertices.Insert(it.Key(), others);
    }
}

void VolumeMesh::PrepareFront()
{
    BuildSizeField();
    for (auto it = faces.Begin(); it.Valid(); it.Next())
        it.Value().targetSize = octree ? octree->SizeAt(it.Value().centroid) : 0.0;

    KTools::List<KTools::Pair<KTools::Vec3D, int>> points;
    for (auto it = vertices.Begin(); it.Valid(); it.Next()) points.Append({it.Value().position, it.Key()});
    vertexTree = std::make_unique<KTools::PointSearchTree>(points);

    // Vertices with coincident partners (the two sides of a crack) get the mean normal of their
    // own faces, so that the partners' normals point away from each other.
    KTools::Dict<int, KTools::Pair<KTools::Vec3D, int>> sums;
    for (auto it = coincidentVertices.Begin(); it.Valid(); it.Next())
        for (const Vertex* v : it.Value())
            if (!sums.Contains(v->id)) sums.Insert(v->id, {KTools::Vec3D(), 0});
    for (auto it = faces.Begin(); it.Valid(); it.Next()) {
        const Face& f = it.Value();
        for (int i = 0; i < f.EdgeCount(); ++i) {
            if (KTools::Pair<KTools::Vec3D, int>* s = sums.Lookup(f.v[i]->id)) {
                s->first = s->first + f.normal;
                ++s->second;
            }
        }
    }
    for (auto it = sums.Begin(); it.Valid(); it.Next()) {
        Vertex* v = vertices.Lookup(it.Key());
        if (v == nullptr) continue;
        const KTools::Pair<KTools::Vec3D, int>& s = it.Value();
        v->normal = s.second > 0 ? Unit(s.first * (1.0 / s.second)) : KTools::Vec3D();
    }

    if (faceBoxes.LiveCount() == 0) BuildFaceBoxTree();

    for (auto it = faces.Begin(); it.Valid(); it.Next()) {
        const Face& f = it.Value();
        const int n = f.EdgeCount();
        for (int i = 0; i < n; ++i) {
            const int a = f.v[i]->id;
            const int b = f.v[(i + 1) % n]->id;
            boundaryEdges.Insert(EdgeKey{std::min(a, b), std::max(a, b)});
        }
    }
}

}  // namespace Msh3D
