/*
 * Records triangles in dictionaries keyed by face id, turns their boxes into a search tree, and
 * sizes a point in two stages: the tree narrows the faces to those whose grown box holds the
 * point, then plane distance picks one. Candidates come only from the tree, so a newly added face
 * stays out of reach of Query until Build runs again. Before the first Build, Query answers false.
 */
#include "msh3d/remesh/uncracked_face_index.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Msh3D {

using KTools::Vec3D;

void UncrackedFaceIndex::AddTriangle(int faceId, const Vec3D& p0, const Vec3D& p1, const Vec3D& p2)
{
    Vec3D n = (p2 - p1).Cross(p0 - p1);
    const double length = n.Length();
    n = length != 0.0 ? n * (1.0 / length) : Vec3D(0.0, 0.0, 0.0);
    planes.Insert(faceId, Plane{n, p0});
    double u = (p2 - p0).Length();
    // Each step keeps the smaller length: sides met as 5, 4, 3 leave 3.
    if (!(u < (p2 - p1).Length())) u = (p2 - p1).Length();
    if (!(u < (p0 - p1).Length())) u = (p0 - p1).Length();
    shortestEdges.Insert(faceId, u);
    const Vec3D lo(std::min({p0.x, p1.x, p2.x}), std::min({p0.y, p1.y, p2.y}), std::min({p0.z, p1.z, p2.z}));
    const Vec3D hi(std::max({p0.x, p1.x, p2.x}), std::max({p0.y, p1.y, p2.y}), std::max({p0.z, p1.z, p2.z}));
    boxes.Insert(faceId, Box{lo, hi});
}

void UncrackedFaceIndex::Build()
{
    std::vector<KTools::RangeSearchTree::AABB> list;
    list.reserve(static_cast<size_t>(boxes.Count()));
    for (auto it = boxes.Begin(); it.Valid(); it.Next()) {
        const Box& b = it.Value();
        // A diagonal of 10 gives a margin of 1 on every side. It also gives thickness to the flat
        // box of an axis-aligned triangle, so points slightly off its plane are still found.
        const double f = 0.1 * (b.max - b.min).Length();
        KTools::RangeSearchTree::AABB box;
        box.minX = b.min.x - f;
        box.minY = b.min.y - f;
        box.minZ = b.min.z - f;
        box.maxX = b.max.x + f;
        box.maxY = b.max.y + f;
        box.maxZ = b.max.z + f;
        box.id = it.Key();
        list.push_back(box);
    }
    if (tree) tree->Clear();
    tree = std::make_unique<KTools::RangeSearchTree>();
    tree->Build(static_cast<int>(list.size()), list.data());
}

bool UncrackedFaceIndex::Query(const Vec3D& x, double& size) const
{
    if (!tree) return false;
    int kept = -1;
    double best = 0.0;
    bool any = false;
    for (const int id : tree->FindContaining(x)) {
        const Plane* plane = planes.Lookup(id);
        if (plane == nullptr) continue;
        // Distance to the unbounded plane, not to the triangle; fabs makes the winding order
        // irrelevant.
        const double measure = std::fabs((plane->point - x).Dot(plane->normal));
        if (!any || measure < best) {
            any = true;
            best = measure;
            kept = id;
        }
    }
    if (!any || kept < 0) return false;
    const double* edge = shortestEdges.Lookup(kept);
    if (edge == nullptr) return false;
    size = *edge;
    return true;
}

}  // namespace Msh3D
