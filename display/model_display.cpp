#include "display/model_display.hpp"

#include <algorithm>
#include <set>
#include <stdexcept>
#include <utility>
#include <vector>

#include "core/app/state/growth_front.hpp"
#include "core/app/state/insert_front.hpp"
#include "core/app/state/model_front.hpp"
#include "core/app/state/fracture_front.hpp"
#include "display/display_object.hpp"
#include "flaws/shapes/flaw_geometry.hpp"
#include "flaws/recon/geom_recon.hpp"
#include "flaws/recon/mesh_boundary_3d.hpp"
#include "flaws/recon/topo_recon_3d.hpp"
#include "fracture/params/iterators/fracture_params.hpp"
#include "fracture/params/iterators/layer_iterator_factory.hpp"
#include "ktools/fem/crack_face.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/spatial/search_tree_poly.hpp"
#include "ktools/spatial/search_tree_spline.hpp"
#include "mesh_common/template_params.hpp"
#include "records/fronts/template_nodes.hpp"
#include "records/history/crack_growth.hpp"

using KTools::CubicBezSurf;
using KTools::List;
using KTools::Vec3D;

namespace {

// The group names the main window and its toggles address.
constexpr const char* kSolidGroup = "solid";
constexpr const char* kMeshGroup = "mesh";
constexpr const char* kFrontsGroup = "fronts";
constexpr const char* kTemplateGroup = "template";
constexpr const char* kCrackGroup = "crack";
constexpr const char* kMouthGroup = "crack mouth";
// The crack mouth and the fronts are drawn this many pixels wide, the model's edges one.
constexpr double kMarkedLineWidth = 3.0;
constexpr double kEarlierLineWidth = 2.5;

// The picking trees of one build, stored in the caller's slots only when the build succeeded:
// a caller whose rebuild fails keeps its old display, which still refers to the old trees.
struct PickTrees {
    std::unique_ptr<KTools::SearchTreeSpline> surface;
    std::unique_ptr<KTools::SearchTreePoly> facets;

    void Commit(std::unique_ptr<KTools::SearchTreeSpline>& surfaceSlot,
                std::unique_ptr<KTools::SearchTreePoly>& facetSlot)
    {
        surfaceSlot = std::move(surface);
        facetSlot = std::move(facets);
    }
};

const Vec3D& NodePoint(const GeomRecon& recon, int nodeId)
{
    const Vec3D* point = recon.nodes.Lookup(nodeId);
    if (point == nullptr) throw GeomRecon::UnknownNodeId(nodeId);
    return *point;
}

// The face groups on the two sides of a reconstructed face (-1 the outside of the model).
void FaceSides(const GeomRecon& recon, int faceId, int& first, int& second)
{
    first = second = -1;
    if (recon.topo) recon.topo->FacetRegions(faceId, first, second);
}

// The region number of a face group: the region of the solid elements it was grouped from, or,
// for a reconstruction from surface facets, the region the facets name on that side (there the
// side numbers are the regions themselves). -1 when there is none.
int RegionOfFaceGroup(const GeomRecon& recon, int group)
{
    if (group < 0) return -1;
    if (!recon.from_volume_mesh) return group;
    if (!recon.boundary) return -1;
    const int* region = recon.boundary->group_region.Lookup(group);
    return region != nullptr ? *region : -1;
}

// One face of a set: nine triangles while the set is within the subdivision limit, else the
// flat triangle through its corners.
void AddFace(DisplayObject& display, const CubicBezSurf& face, bool flat)
{
    if (flat)
        display.AddTriangle(face.ControlPoint(0), face.ControlPoint(6), face.ControlPoint(9));
    else
        AddBezierTriangle(display, face);
}

void AddEdges(DisplayObject& display, const GeomRecon& recon)
{
    for (auto it = recon.edges.Begin(); it.Valid(); it.Next()) {
        const KTools::BSpline3D* curve = it.Value().curve.get();
        if (curve == nullptr) continue;  // an edge without a curve has no segments
        const int s = curve->SpanCount();
        if (s <= 0) continue;
        const int steps = 2 * s;
        for (int j = 0; j < steps; ++j)
            display.AddVector(curve->Evaluate(double(j) / steps), curve->Evaluate(double(j + 1) / steps));
    }
}

void AddRetainedNodes(DisplayObject& display, const GeomRecon& recon)
{
    for (auto it = recon.nodes.Begin(); it.Valid(); it.Next()) {
        const int* flags = recon.node_flags.Lookup(it.Key());
        if (flags != nullptr && (*flags & GeomRecon::kRetainedNode) != 0) display.AddMarker(it.Value());
    }
}

// Whether the reconstructed face lies on a crack face (drawn in the group "crack" instead).
bool OnCrack(const GeomRecon& recon, const CrackFaceCorners* crack, int faceId)
{
    if (crack == nullptr || !recon.topo) return false;
    const List<int>* v = recon.topo->FacetVertices(faceId);
    return v != nullptr && v->Count() >= 3 && crack->OnOneFace(&(*v)[0], v->Count());
}

bool OnCrack(const CrackFaceCorners* crack, const List<int>& facet)
{
    return crack != nullptr && facet.Count() >= 3 && crack->OnOneFace(&facet[0], facet.Count());
}

void AddSurface(DisplayObject& display, const GeomRecon& recon, bool colorByRegion, const CrackFaceCorners* crack)
{
    if (!colorByRegion) {
        const bool flat = recon.patches.Count() > kSurfaceSubdivisionLimit;
        for (auto it = recon.patches.Begin(); it.Valid(); it.Next())
            if (it.Value() && !OnCrack(recon, crack, it.Key())) AddFace(display, *it.Value(), flat);
        return;
    }
    // Every face group on a side of some face, the outside excepted, in ascending order so that
    // the same reconstruction always draws the same way.
    std::set<int> groups;
    for (auto it = recon.patches.Begin(); it.Valid(); it.Next()) {
        int first = -1, second = -1;
        FaceSides(recon, it.Key(), first, second);
        if (first != -1) groups.insert(first);
        if (second != -1) groups.insert(second);
    }
    std::set<int> regions;
    for (const int g : groups) regions.insert(RegionOfFaceGroup(recon, g));
    const bool push = regions.size() > 1;
    for (const int g : groups) {
        const int region = RegionOfFaceGroup(recon, g);
        // A group without a region number has no table entry: it keeps the current colour.
        const bool pushed = push && region >= 0;
        if (pushed) display.PushPolyColor(RegionColorTable()[static_cast<std::size_t>(region % kRegionColorCount)]);
        const GeomRecon::RegionPatches faces = recon.GetRegionPatches(g);
        const bool flat = faces.Count() > kSurfaceSubdivisionLimit;
        for (auto it = faces.patches.Begin(); it.Valid(); it.Next())
            if (!OnCrack(recon, crack, it.Key())) AddFace(display, it.Value(), flat);
        if (pushed) display.PopPolyColor();
    }
}

std::unique_ptr<KTools::SearchTreeSpline> BuildSurfaceTree(const GeomRecon& recon)
{
    auto tree = std::make_unique<KTools::SearchTreeSpline>();
    const GeomRecon::RegionPatches exterior = recon.GetRegionPatches(-1);
    for (auto it = recon.patches.Begin(); it.Valid(); it.Next()) {
        const CubicBezSurf* face = exterior.patches.Lookup(it.Key());
        if (face == nullptr) continue;
        tree->ids.Append(it.Key());
        tree->patches.Insert(it.Key(), *face);
    }
    tree->Rebuild();
    return tree;
}

// The facets on the crack (`onCrack`) or the others, each as a face, and their edges once each.
void AddMesh(DisplayObject& display, const GeomRecon& recon, const KTools::Dict<int, List<int>>& facets,
             const CrackFaceCorners* crack, bool onCrack)
{
    std::set<std::pair<int, int>> edges;  // an edge two facets share is drawn once
    for (auto it = facets.Begin(); it.Valid(); it.Next()) {
        const List<int>& c = it.Value();
        const int n = c.Count();
        if (n < 3 || OnCrack(crack, c) != onCrack) continue;
        for (int k = 0; k < n; ++k) {
            const int a = c[k], b = c[(k + 1) % n];
            edges.insert({std::min(a, b), std::max(a, b)});
        }
        if (n == 4)
            display.AddQuad(NodePoint(recon, c[0]), NodePoint(recon, c[1]), NodePoint(recon, c[2]),
                            NodePoint(recon, c[3]));
        else
            display.AddTriangle(NodePoint(recon, c[0]), NodePoint(recon, c[1]), NodePoint(recon, c[2]));
    }
    for (const auto& [a, b] : edges) display.AddVector(NodePoint(recon, a), NodePoint(recon, b));
}

// The crack mouth: the edges where a crack facet meets a facet of the outer surface, where the
// crack opens on the model's face. An edge of the crack faces alone (the front, the faces'
// inside) is no mouth.
void AddCrackMouth(DisplayObject& display, const GeomRecon& recon, const KTools::Dict<int, List<int>>& facets,
                   const CrackFaceCorners& crack)
{
    std::set<std::pair<int, int>> onCrack, outside;
    for (auto it = facets.Begin(); it.Valid(); it.Next()) {
        const List<int>& c = it.Value();
        const int n = c.Count();
        if (n < 3) continue;
        std::set<std::pair<int, int>>& edges = OnCrack(&crack, c) ? onCrack : outside;
        for (int k = 0; k < n; ++k) edges.insert({std::min(c[k], c[(k + 1) % n]), std::max(c[k], c[(k + 1) % n])});
    }
    // Wider than the model's edges, which run along it: it shows beside them.
    display.PushVectorColor(CrackMouthColor());
    display.PushLineWidth(kMarkedLineWidth);
    for (const auto& edge : onCrack)
        if (outside.count(edge) != 0) display.AddVector(NodePoint(recon, edge.first), NodePoint(recon, edge.second));
    display.PopLineWidth();
    display.PopVectorColor();
}

std::unique_ptr<KTools::SearchTreePoly> BuildFacetTree(const GeomRecon& recon,
                                                       const KTools::Dict<int, List<int>>& facets)
{
    auto tree = std::make_unique<KTools::SearchTreePoly>();
    int number = 0;
    for (auto it = facets.Begin(); it.Valid(); it.Next()) {
        const List<int>& c = it.Value();
        for (const int id : c) tree->vertices.Insert(id, NodePoint(recon, id));
        tree->AddPolygon(number++, c);
    }
    tree->Rebuild();
    return tree;
}

void AddFronts(DisplayObject& display, const CrackGrowth& history)
{
    for (int s = 0; s < history.steps.Count(); ++s) {
        const CrackStep& step = history.steps[s];
        // The fronts the crack grew through are set apart from the current one by colour, and
        // wide enough to be seen over the mesh edges.
        const bool earlier = s + 1 < history.steps.Count();
        if (earlier) {
            display.PushVectorColor(EarlierCrackFrontColor());
            display.PushLineWidth(kEarlierLineWidth);
        }
        for (const CrackFront& front : step.fronts) {
            const List<FrontPoint>& p = front.points;
            const int n = p.Count();
            // A front without points is drawn through the origin.
            const Vec3D first = n > 0 ? p[0].Coord : Vec3D();
            const Vec3D last = n > 0 ? p[n - 1].Coord : Vec3D();
            display.AddVector(front.Start, first);
            for (int k = 0; k + 1 < n; ++k) display.AddVector(p[k].Coord, p[k + 1].Coord);
            display.AddVector(last, front.Stop);
        }
        if (earlier) {
            display.PopLineWidth();
            display.PopVectorColor();
        }
    }
}

std::unique_ptr<DisplayObject> BuildModel(const GeomRecon& recon, const CrackGrowth* history, bool colorByRegion,
                                          PickTrees& trees, const CrackFaceCorners* crack = nullptr)
{
    if (crack != nullptr && crack->Empty()) crack = nullptr;
    auto display = std::make_unique<DisplayObject>();
    display->BeginGroup(kSolidGroup);
    AddEdges(*display, recon);
    AddRetainedNodes(*display, recon);
    AddSurface(*display, recon, colorByRegion, crack);
    display->EndGroup();

    trees.surface = BuildSurfaceTree(recon);
    display->SetSurfaceSearchTree(trees.surface.get());
    display->SetPickMode(2);  // picks hit the smooth model surface

    const KTools::Dict<int, List<int>>& facets = recon.GetOriginalFaces();
    display->BeginGroup(kMeshGroup);
    AddMesh(*display, recon, facets, crack, false);
    display->EndGroup();

    // The crack faces, both sides, in their own colour in either display style: the faces the
    // insertion made are what the user checks before a long solve.
    if (crack != nullptr) {
        display->BeginGroup(kCrackGroup);
        display->PushPolyColor(CrackFaceColor());
        AddMesh(*display, recon, facets, crack, true);
        display->PopPolyColor();
        display->EndGroup();
        // Where the crack opens on the model's face, seen from outside in either style.
        display->BeginGroup(kMouthGroup);
        AddCrackMouth(*display, recon, facets, *crack);
        display->EndGroup();
    }

    trees.facets = BuildFacetTree(recon, facets);
    display->SetFacetSearchTree(trees.facets.get());

    if (history != nullptr) {
        display->BeginGroup(kFrontsGroup);
        display->PushVectorColor(CrackFrontColor());  // apart from the black edges of the model
        display->PushLineWidth(kMarkedLineWidth);
        AddFronts(*display, *history);
        display->PopLineWidth();
        display->PopVectorColor();
        display->EndGroup();
    }

    display->SetGroupVisible(kSolidGroup, true);
    display->SetGroupVisible(kMeshGroup, false);
    display->SetGroupVisible(kFrontsGroup, false);
    // The mesh and the fronts have their own switches: the vectors switch leaves their lines.
    display->SetGroupOverlay(kMeshGroup, true);
    display->SetGroupOverlay(kFrontsGroup, true);
    if (crack != nullptr) {
        display->SetGroupVisible(kCrackGroup, true);
        display->SetGroupVisible(kMouthGroup, true);
    }
    return display;
}

// The outer faces of the outermost ring of one template, as outlines and filled faces.
void AddTemplateFront(DisplayObject& display, const TemplateParams& coreParams, const TemplateNodes::FrontData& front,
                      KCore::KELCore& core, int flags)
{
    TemplateParams params = coreParams;
    if (params.temp_type == TemplateParams::CRACK) {
        params.num_rings = front.rings;
        params.num_circ = front.circ;
    }
    const int rings = params.temp_type == TemplateParams::NOTCH ? params.notch_num_rings : params.num_rings;
    std::unique_ptr<FractureParams::FrontLayerIterator> layers =
        KCore::FractureFrontOf(core).MakeTemplateLayerWalk(params, front, flags);
    if (!layers) return;  // a template kind without a walk of its layers
    for (layers->First(); layers->More(); layers->Next()) {
        // The rings the layer holds: the outermost wanted is never beyond the last of them.
        int available = 0;
        {
            std::unique_ptr<FractureParams::RingIterator> count(layers->MakeRingIterator());
            for (count->First(); count->More(); count->Next()) ++available;
        }
        const int steps = std::min(rings, available) - 1;
        if (steps < 0) continue;
        std::unique_ptr<FractureParams::RingIterator> ring(layers->MakeRingIterator());
        ring->First();
        for (int k = 0; k < steps; ++k) ring->Next();
        std::unique_ptr<FractureParams::OuterIterator> outer(ring->MakeOuterIterator());
        if (!outer) continue;
        std::vector<Vec3D> q(static_cast<std::size_t>(std::max(outer->NodeMap().count, 0)));
        for (outer->First(); outer->More(); outer->Next()) {
            const int count = outer->Coordinates(q.data());
            const int n = count / 2;  // corners first, then as many mid-side points
            if (n < 3) continue;
            for (int i = 0; i < n; ++i) display.AddVector(q[i], q[(i + 1) % n]);
            if (n == 3)
                display.AddTriangle(q[0], q[1], q[2]);
            else
                display.AddQuad(q[0], q[1], q[2], q[3]);
        }
    }
}

}  // namespace

const KELView::Color& CrackFaceColor()
{
    static const KELView::Color color{0.9f, 0.15f, 0.1f, 1.0f};
    return color;
}

const KELView::Color& CrackMouthColor()
{
    static const KELView::Color color{0.85f, 0.0f, 0.0f, 1.0f};
    return color;
}

const KELView::Color& CrackFrontColor()
{
    static const KELView::Color color{0.0f, 0.35f, 1.0f, 1.0f};
    return color;
}

const KELView::Color& EarlierCrackFrontColor()
{
    static const KELView::Color color{1.0f, 0.9f, 0.1f, 1.0f};
    return color;
}

CrackFaceCorners::CrackFaceCorners(const KTools::FemModel& model)
{
    for (auto it = model.crackFaces.Begin(); it.Valid(); it.Next()) {
        const List<int>& ids = it.Value().nodeIds;
        // Corners first, then as many mid-side nodes for the quadratic faces (six or eight).
        const int n = ids.Count();
        const int corners = n == 6 || n == 8 ? n / 2 : n;
        if (corners < 3) continue;
        std::vector<int> face(ids.begin(), ids.begin() + corners);
        std::sort(face.begin(), face.end());
        const std::size_t index = faces_.size();
        for (const int id : face) ofNode_[id].push_back(index);
        faces_.push_back(std::move(face));
    }
}

bool CrackFaceCorners::OnOneFace(const int* corners, int count) const
{
    if (count < 3) return false;
    const auto found = ofNode_.find(corners[0]);
    if (found == ofNode_.end()) return false;
    for (const std::size_t index : found->second) {
        const std::vector<int>& face = faces_[index];
        bool all = true;
        for (int k = 1; k < count && all; ++k) all = std::binary_search(face.begin(), face.end(), corners[k]);
        if (all) return true;
    }
    return false;
}

const std::array<KELView::Color, kRegionColorCount>& RegionColorTable()
{
    static const std::array<KELView::Color, kRegionColorCount> table = {{
        {0.0f, 0.0f, 1.0f, 1.0f},
        {0.0f, 1.0f, 0.0f, 1.0f},
        {1.0f, 0.0f, 0.0f, 1.0f},
        {1.0f, 1.0f, 0.0f, 1.0f},
        {1.0f, 0.0f, 1.0f, 1.0f},
        {0.0f, 1.0f, 1.0f, 1.0f},
        {1.0f, 0.5f, 0.0f, 1.0f},
        {1.0f, 0.5f, 0.5f, 1.0f},
        {0.5f, 1.0f, 0.5f, 1.0f},
        {0.5f, 0.0f, 1.0f, 1.0f},
        {0.0f, 0.5f, 0.5f, 1.0f},
        {0.0f, 0.5f, 1.0f, 1.0f},
        {0.0f, 1.0f, 0.5f, 1.0f},
        {0.0f, 1.0f, 0.5f, 1.0f},  // the same as entry 12
    }};
    return table;
}

void AddBezierTriangle(KELView::DisplayManager& display, const CubicBezSurf& face)
{
    // The parameter grid of thirds, held at four decimals.
    static constexpr double kUV[10][2] = {
        {0.0, 1.0},    {0.0, 0.6667},    {0.3333, 0.6667}, {0.0, 0.3333}, {0.3333, 0.3333},
        {0.6667, 0.3333}, {0.0, 0.0},    {0.3333, 0.0},    {0.6667, 0.0}, {1.0, 0.0},
    };
    static constexpr int kTriangles[9][3] = {
        {0, 1, 2}, {1, 3, 4}, {4, 2, 1}, {2, 4, 5}, {3, 6, 7}, {7, 4, 3}, {4, 7, 8}, {8, 5, 4}, {5, 8, 9},
    };
    Vec3D p[10];
    for (int k = 0; k < 10; ++k) p[k] = face.Evaluate(kUV[k][0], kUV[k][1]);
    for (const auto& t : kTriangles) display.AddTriangle(p[t[0]], p[t[1]], p[t[2]]);
}

void ShowMeshOrSolid(DisplayObject& display, bool meshOn)
{
    display.SetGroupVisible(kMeshGroup, meshOn);
    display.SetGroupVisible(kSolidGroup, !meshOn);
    display.SetPickMode(meshOn ? 1 : 2);
}

std::unique_ptr<DisplayObject> BuildModelDisplay(const GeomRecon& recon, const CrackGrowth* history,
                                                 std::unique_ptr<KTools::SearchTreeSpline>& surfaceTree,
                                                 std::unique_ptr<KTools::SearchTreePoly>& facetTree)
{
    return BuildModelDisplay(recon, history, surfaceTree, facetTree, false);
}

std::unique_ptr<DisplayObject> BuildModelDisplay(const GeomRecon& recon, const CrackGrowth* history,
                                                 std::unique_ptr<KTools::SearchTreeSpline>& surfaceTree,
                                                 std::unique_ptr<KTools::SearchTreePoly>& facetTree,
                                                 bool colorByRegion)
{
    PickTrees trees;
    std::unique_ptr<DisplayObject> display = BuildModel(recon, history, colorByRegion, trees);
    trees.Commit(surfaceTree, facetTree);
    return display;
}

std::unique_ptr<DisplayObject> BuildTemplateDisplay(KCore::KELCore& core,
                                                    std::unique_ptr<KTools::SearchTreeSpline>& surfaceTree,
                                                    std::unique_ptr<KTools::SearchTreePoly>& facetTree)
{
    KCore::GrowthFrontOf(core).KeepCrackGrowth();
    if (!KCore::ModelFrontOf(core).ModelRecon())
        throw std::logic_error("BuildTemplateDisplay: the core holds no model-surface reconstruction");
    PickTrees trees;
    std::unique_ptr<CrackFaceCorners> crack;
    if (KCore::ModelFrontOf(core).CurrentModel())
        crack = std::make_unique<CrackFaceCorners>(*KCore::ModelFrontOf(core).CurrentModel());
    std::unique_ptr<DisplayObject> display = BuildModel(
        *KCore::ModelFrontOf(core).ModelRecon(), KCore::GrowthFrontOf(core).CrackHistory(), false, trees, crack.get());

    // Made with their defaults when the core has none.
    KCore::InsertFrontOf(core).KeepDefaultTemplates();
    if (KCore::InsertFrontOf(core).CurrentFlaw() && KCore::InsertFrontOf(core).StoredTemplates() &&
        KCore::ModelFrontOf(core).CurrentModel()) {
        const TemplateParams& params = *KCore::InsertFrontOf(core).StoredTemplates();
        int flags = 0;
        if (KCore::InsertFrontOf(core).CurrentFlaw()->symmetric) flags += FractureParams::kSymmetric;
        if (params.tet_elems) flags += FractureParams::kTetElements;
        List<TemplateNodes::FrontData> fronts;
        KCore::InsertFrontOf(core).GetTemplateFrontData(*KCore::ModelFrontOf(core).CurrentModel(), fronts);
        display->BeginGroup(kTemplateGroup);
        for (const TemplateNodes::FrontData& front : fronts)
            AddTemplateFront(*display, params, front, core, flags);
        display->EndGroup();
        display->SetGroupOverlay(kTemplateGroup, true);
    }
    trees.Commit(surfaceTree, facetTree);
    return display;
}
