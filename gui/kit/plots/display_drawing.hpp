#pragma once
// Drawing helpers of the pages that preview geometry in a 3-D view: each puts one piece of
// geometry into a named group of a display. Every function opens its group before it adds
// anything, closes it afterwards and pops every attribute it pushed, so the display's attribute
// stacks are left as they were.
#include "display/display_manager.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/vec.hpp"

class DisplayTemplate;
class FlawGeometry;

namespace KelKit {

/// The see-through colours of a flaw surface: highlighted (a green) and normal (pale blue-grey).
inline const KELView::Color kFlawHighlightColor{0.353f, 0.627f, 0.275f, 0.75f};
inline const KELView::Color kFlawNormalColor{0.75f, 0.75f, 0.9f, 0.75f};

/// The flaw's patches as nine triangles each, and the outline of the surface (the patch sides no
/// other patch shares) as three vectors per side in the display's current vector colour.
void DrawFlawSurface(const FlawGeometry& flaw, KELView::DisplayManager& display, const KTools::String& group,
                     bool highlighted);

/// A vector from each point to the next; fewer than two points add nothing.
void DrawPolyline(const KTools::List<KTools::Vec3D>& points, KELView::DisplayManager& display,
                  const KELView::Color& color, float lineWidth, const KTools::String& group);

/// A marker at every point, in the given colour and type.
void DrawPointMarkers(const KTools::List<KTools::Vec3D>& points, KELView::DisplayManager& display,
                      const KELView::Color& color, KELView::DisplayManager::MarkerType type,
                      const KTools::String& group);
/// A marker at every point, with the display's current marker attributes.
void DrawPointMarkers(const KTools::List<KTools::Vec3D>& points, KELView::DisplayManager& display,
                      const KTools::String& group);
/// The two DrawPointMarkers forms under the name the growth previews use.
inline void DrawPoints(const KTools::List<KTools::Vec3D>& points, KELView::DisplayManager& display,
                       const KELView::Color& color, KELView::DisplayManager::MarkerType type,
                       const KTools::String& group)
{
    DrawPointMarkers(points, display, color, type, group);
}
inline void DrawPoints(const KTools::List<KTools::Vec3D>& points, KELView::DisplayManager& display,
                       const KTools::String& group)
{
    DrawPointMarkers(points, display, group);
}

/// The template's arc-a faces, then its arc-b faces when `secondSet` is set, else its radial
/// faces: each face as its closed outline of vectors and as one polygon.
void DrawDisplayTemplate(const DisplayTemplate& preview, bool secondSet, KELView::DisplayManager& display,
                         const KTools::String& group);
/// DrawDisplayTemplate under the name the growth previews use.
inline void DrawTemplate(const DisplayTemplate& preview, bool secondSet, KELView::DisplayManager& display,
                         const KTools::String& group)
{
    DrawDisplayTemplate(preview, secondSet, display, group);
}

}  // namespace KelKit
