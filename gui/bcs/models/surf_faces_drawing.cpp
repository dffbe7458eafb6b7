/*
 * Both functions only read the caller's node coordinates and keep no state, but they treat a
 * missing node differently: an edge is skipped on its own, a face is reported as incomplete.
 */
#include "gui/bcs/models/surf_faces_drawing.hpp"

#include <algorithm>

#include "display/display_object.hpp"

namespace SurfFacesDrawing {

void DrawEdges(DisplayObject& display, const SurfFaces::EdgeTable& edges,
               const KTools::Dict<int, KTools::Vec3D>& coords)
{
    display.BeginGroup("edges");
    for (auto it = edges.Begin(); it.Valid(); it.Next()) {
        // The line runs from the lower node id to the higher, so keys (7, 3) and (3, 7) give the
        // same direction.
        const int low = std::min(it.Key().first, it.Key().second);
        const int high = std::max(it.Key().first, it.Key().second);
        const KTools::Vec3D* from = coords.Find(low);
        const KTools::Vec3D* to = coords.Find(high);
        if (from != nullptr && to != nullptr) display.AddVector(*from, *to);
    }
    display.EndGroup();
}

bool FaceCorners(const KTools::List<int>& nodes, const KTools::Dict<int, KTools::Vec3D>& coords,
                 KTools::List<KTools::Vec3D>& corners)
{
    corners.Clear();
    for (int k = 0; k < nodes.Count(); ++k)
        if (const KTools::Vec3D* p = coords.Find(nodes[k])) corners.Append(*p);
    // Missing nodes were skipped above, so a quadrilateral lacking one gives 3 against 4: false,
    // with the 3 found still in the list. An empty face gives true and no corners.
    return corners.Count() == nodes.Count();
}

}  // namespace SurfFacesDrawing
