// The solid model's search trees: sharp edges as Bezier curves and region faces as Bezier
// triangles, for quick nearness queries when templates and flaw surfaces are placed.
#include <cmath>
#include <cstdlib>

#include "msh3d/region/solid/solid_model.hpp"

namespace Msh3D {

using KTools::Vec3D;

namespace {

// In-face directions whose dot product is at most this (about 135 degrees apart or more) mean
// the two faces continue each other nearly smoothly across the edge.
constexpr double kSmoothEdgeDot = -0.7071;

}  // namespace

std::unique_ptr<KTools::SearchTreeBezCurve> SolidModel::MakeEdgeSearchTree() const
{
    auto tree = std::make_unique<KTools::SearchTreeBezCurve>();
    for (auto it = edges.Begin(); it.Valid(); it.Next()) {
        const int edgeId = it.Key();
        const Edge& edge = it.Value();
        if (edge.uses == nullptr) continue;
        if (edge.uses->next != nullptr && edge.uses->next->next == nullptr) {
            Vec3D inFace[2];
            const FaceRef* ref = edge.uses;
            for (int k = 0; k < 2; ++k, ref = ref->next) {
                const int from = ref->face > 0 ? edge.first : edge.second;
                const int to = ref->face > 0 ? edge.second : edge.first;
                inFace[k] = EvalFaceSideFrame(std::abs(ref->face), from, to, 0.5).second;
            }
            if (inFace[0].Dot(inFace[1]) <= kSmoothEdgeDot) continue;
        }
        const TrimmedFace* geometry = FindFaceGeometry(std::abs(edge.uses->face));
        if (geometry == nullptr) continue;
        const KTools::List<int>& loop = geometry->vertexIds;
        const int n = loop.Count();
        int side = -1;
        for (int i = 0; i < n && side < 0; ++i) {
            if (loop[i] != edge.first) continue;
            if (loop[(i + 1) % n] == edge.second) side = i;
            else if (loop[(i + n - 1) % n] == edge.second) side = (i + n - 1) % n;
        }
        if (side < 0) continue;
        tree->ids.Append(edgeId);
        tree->curves.Insert(edgeId, geometry->surface.EdgeCurve(side));
    }
    tree->Rebuild();
    return tree;
}

std::unique_ptr<KTools::SearchTreeSpline> SolidModel::MakeFaceSearchTree() const
{
    auto tree = std::make_unique<KTools::SearchTreeSpline>();
    for (auto it = faces.Begin(); it.Valid(); it.Next()) {
        const Face& face = it.Value();
        if (face.regionA == -1 && face.regionB == -1) continue;
        const TrimmedFace* geometry = FindFaceGeometry(it.Key());
        if (geometry == nullptr) continue;
        tree->ids.Append(it.Key());
        tree->patches.Insert(it.Key(), geometry->surface);
    }
    if (tree->ids.Count() == 0) return nullptr;
    tree->Rebuild();
    return tree;
}

}  // namespace Msh3D
