#pragma once
// The builders of the main 3-D view's model display: the FE model drawn from its model-surface
// reconstruction (edges, retained nodes, the smooth surface, the boundary facets) with the crack
// fronts of the growth history, and, from the application core, the crack faces of the current
// model and the outer faces of every crack-front template. Each call makes a new display (owned
// by the caller) and two new picking trees, which go into slots the caller owns; the display
// only refers to the trees. Model units.
#include <array>
#include <memory>
#include <unordered_map>
#include <vector>

#include "display/display_manager.hpp"

class CrackGrowth;
class DisplayObject;
class GeomRecon;

namespace KCore {
class KELCore;
}
namespace KTools {
class CubicBezSurf;
class FemModel;
class SearchTreePoly;
class SearchTreeSpline;
}  // namespace KTools

/// Faces of one set above this many are drawn as one flat triangle each, else as nine.
inline constexpr int kSurfaceSubdivisionLimit = 10000;
/// Entries of the region colour table (a region number picks entry region mod this).
inline constexpr int kRegionColorCount = 14;

/// The region colour table: red, green, blue, alpha for region numbers 0 to 13.
const std::array<KELView::Color, kRegionColorCount>& RegionColorTable();

/// The colour of the crack faces (group "crack"): red, green, blue, alpha.
const KELView::Color& CrackFaceColor();
/// The colour of the crack mouth (group "crack mouth": the line where the crack faces meet the
/// model's outer faces), seen from outside: red.
const KELView::Color& CrackMouthColor();
/// The colour of the crack fronts (group "fronts"), apart from the black edges: blue.
const KELView::Color& CrackFrontColor();
/// The colour of the fronts of the growth history's earlier steps, drawn a little thinner than
/// the current one: yellow, which stands out on the red crack faces and the black mesh edges.
const KELView::Color& EarlierCrackFrontColor();

/// Shows the model as its element faces (group "mesh") or as its smooth surface (group "solid"),
/// and picks go through the structure of what is shown: the facets, whose corners are the nodes a
/// pick names, or the smooth surface.
void ShowMeshOrSolid(DisplayObject& display, bool meshOn);

/// The crack faces of a cracked FE model (its crack-face table, both sides) as sets of corner
/// node ids, for telling which facets of the model's surface reconstruction lie on the crack.
/// Reads the table once; the model need not outlive it.
class CrackFaceCorners {
public:
    explicit CrackFaceCorners(const KTools::FemModel& model);
    /// True when the model has no crack face.
    bool Empty() const { return faces_.empty(); }
    /// Whether every one of `corners` (node ids, at least three) is a corner of one and the same
    /// crack face: a facet of the reconstruction, or one of the triangles it is cut into, lies on
    /// that face. The crack's two sides have their own nodes, so each side is told apart.
    bool OnOneFace(const int* corners, int count) const;

private:
    std::vector<std::vector<int>> faces_;                       // sorted corner ids of each face
    std::unordered_map<int, std::vector<std::size_t>> ofNode_;  // node id -> faces with it as a corner
};

/// The model display with colour by region off. `recon` is only read, except that its boundary
/// facet table is built on first use. `history` may be null (no "fronts" group then). The trees
/// in the two slots are replaced when the whole build succeeds; on an exception the display is
/// destroyed and both slots keep the trees they held.
std::unique_ptr<DisplayObject> BuildModelDisplay(const GeomRecon& recon, const CrackGrowth* history,
                                                 std::unique_ptr<KTools::SearchTreeSpline>& surfaceTree,
                                                 std::unique_ptr<KTools::SearchTreePoly>& facetTree);
/// The same with colour by region as given: each face group is drawn in its region's colour
/// when the face groups carry more than one distinct region number. A face group without a
/// region number takes the display's current polygon colour.
std::unique_ptr<DisplayObject> BuildModelDisplay(const GeomRecon& recon, const CrackGrowth* history,
                                                 std::unique_ptr<KTools::SearchTreeSpline>& surfaceTree,
                                                 std::unique_ptr<KTools::SearchTreePoly>& facetTree,
                                                 bool colorByRegion);

/// The model display of the core's state: the current model, cracked or not, from the core's
/// reconstruction of it, its crack faces, when it has any, taken out of the groups "solid" and
/// "mesh" and drawn, both sides with their facet edges, in the crack-face colour in the group
/// "crack" (visible), plus the group "template" with the outer faces of the outermost element
/// ring of every crack-front template of the current model. Gives the core an
/// empty growth history and default template parameters when it holds none. The core must hold
/// its model-surface reconstruction (std::logic_error otherwise). Slots as BuildModelDisplay.
std::unique_ptr<DisplayObject> BuildTemplateDisplay(KCore::KELCore& core,
                                                    std::unique_ptr<KTools::SearchTreeSpline>& surfaceTree,
                                                    std::unique_ptr<KTools::SearchTreePoly>& facetTree);

/// Adds the face to the current group of `display` as nine flat triangles over the parameter
/// grid of thirds, each with the orientation of the corner triangle (control points 0, 6, 9).
void AddBezierTriangle(KELView::DisplayManager& display, const KTools::CubicBezSurf& face);
