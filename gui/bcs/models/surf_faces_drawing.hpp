#pragma once
// The drawing every boundary selection view shares: the model's boundary edges as one group of
// lines and the corners of one boundary face. Colours and the
// rest of each view's look stay the caller's.
#include "gui/bcs/models/surf_faces.hpp"
#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/vec.hpp"

class DisplayObject;

namespace SurfFacesDrawing {

/// Begins the group "edges", adds one line per edge whose two nodes have coordinates, ends it.
void DrawEdges(DisplayObject& display, const SurfFaces::EdgeTable& edges,
               const KTools::Dict<int, KTools::Vec3D>& coords);

/// The face's corner coordinates in its node order into `corners` (cleared first); false when a
/// node has no coordinates, so that no partial polygon is drawn.
bool FaceCorners(const KTools::List<int>& nodes, const KTools::Dict<int, KTools::Vec3D>& coords,
                 KTools::List<KTools::Vec3D>& corners);

}  // namespace SurfFacesDrawing
