/*
 * Turns the boundary of a finite element model into lines and labels on a display. BuildSurface
 * has to run first, because BuildGeometry reconstructs from its faces and the mesh and label
 * drawing walk them. DrawOutline depends on BuildGeometry instead. A step whose input is not there
 * yet returns without drawing, so a wrong order shows up as an empty picture rather than an error.
 */
#include "gui/results/models/views/mesh_displayer.hpp"

#include <algorithm>
#include <cstdio>
#include <exception>

#include "ktools/fem/id_set.hpp"
#include "ktools/geometry/bspline3d.hpp"

using KTools::FemModel;
using KTools::Vec3D;

MeshDisplayer::MeshDisplayer(const FemModel* model) : model_(model), display_(std::make_unique<DisplayObject>()) {}

MeshDisplayer::~MeshDisplayer() = default;

const Vec3D& MeshDisplayer::CoordLookup(int nodeId, const FemModel* model)
{
    // Static because the function returns a reference, which has to outlive the call when there is
    // no model or no such node.
    static const Vec3D origin(0.0, 0.0, 0.0);
    if (model == nullptr) return origin;
    const FemModel::Node* node = model->nodes.Lookup(nodeId);
    return node != nullptr ? node->position : origin;
}

void MeshDisplayer::BuildSurface()
{
    // Without a model this still stores an empty face list, so later null checks on faces_ pass
    // and the loops simply find nothing.
    faces_ = std::make_unique<SurfaceFaces>(model_ != nullptr ? SurfaceFaces::FromModel(*model_) : SurfaceFaces());
}

std::string MeshDisplayer::BuildGeometry()
{
    // Replaced before the early return, so an outline from a previous build cannot survive a call
    // that has nothing to work on.
    geometry_ = std::make_unique<GeomRecon>();
    if (model_ == nullptr || faces_ == nullptr) return std::string();
    KTools::Dict<int, int> retained;
    for (auto it = model_->nodeSets.Begin(); it.Valid(); it.Next()) {
        const FemModel::IdSet& set = it.Value();
        // The presence of the key is what counts; its value is not read.
        if (!set.values || !set.values->Contains("Retain")) continue;
        KTools::List<int> ids;
        set.GetNodeIds(ids, true);
        for (int i = 0; i < ids.Count(); ++i) retained.Insert(ids[i], 1);
    }
    for (auto it = model_->nodes.Begin(); it.Valid(); it.Next()) {
        const FemModel::Node& node = it.Value();
        // A node is kept either through a set that carries the key or through its own values.
        // Interior nodes are added as well, since the loop runs over the whole model.
        const bool keep = retained.Lookup(node.id) != nullptr || (node.values && node.values->Contains("Retain"));
        geometry_->AddNode(node.id, node.position.x, node.position.y, node.position.z, keep);
    }
    const KTools::List<SurfaceFaces::Face>& faces = faces_->Faces();
    for (int i = 0; i < faces.Count(); ++i) {
        const SurfaceFaces::Face& f = faces[i];
        geometry_->AddSurfaceFacet(f.faceNumber, f.CornerCount(), f.corners, f.regionA, f.regionB, false);
    }
    for (auto it = faces_->MaterialRegions().Begin(); it.Valid(); it.Next()) {
        const KTools::List<int>& regions = it.Value();
        for (int i = 0; i < regions.Count(); ++i) geometry_->AddRegionMaterial(regions[i], it.Key());
    }
    // A model without boundary faces counts as success: the geometry stays without edges and the
    // message is empty.
    if (faces.Count() == 0) return std::string();
    try {
        geometry_->Reconstruct(false);
        geometry_->MakeGeoPatches();  // the edge curves and the surface patches
    } catch (const std::exception& e) {
        // The mesh and labels are still drawn from the faces; only the outline is missing.
        geometry_ = std::make_unique<GeomRecon>();
        return e.what();
    }
    return std::string();
}

void MeshDisplayer::DrawMesh(int filter)
{
    if (faces_ == nullptr) return;
    KTools::Dict<KTools::UPair<int>, int> edges;
    // The dictionary detects repeats, while this list keeps the order of first encounter, so the
    // lines do not depend on how the dictionary orders its keys.
    KTools::List<KTools::UPair<int>> order;
    for (SurfaceFaceIterator it(*faces_, filter); it.Valid(); it.Next()) {
        const SurfaceFaces::Face& face = it.Current();
        const int k = face.CornerCount();
        for (int i = 0; i < k; ++i) {
            const int a = face.corners[i];
            // The modulo closes the polygon: with four corners, i = 3 joins corner 3 back to
            // corner 0.
            const int b = face.corners[(i + 1) % k];
            // Neighbouring faces may run along a shared edge in opposite directions. Sorting the
            // ids maps both 3-7 and 7-3 to {3, 7}.
            const KTools::UPair<int> key{std::min(a, b), std::max(a, b)};
            if (edges.Insert(key, 1)) order.Append(key);
        }
    }
    if (meshColour == 1) display_->PushVectorColor(KELView::Color(1.0f, 1.0f, 1.0f, 1.0f));
    for (int i = 0; i < order.Count(); ++i)
        display_->AddVector(NodePosition(order[i].first), NodePosition(order[i].second));
    if (meshColour == 1) display_->PopVectorColor();
}

void MeshDisplayer::DrawNodeLabels(int filter)
{
    if (faces_ == nullptr) return;
    KTools::Dict<int, int> seen;
    for (SurfaceFaceIterator it(*faces_, filter); it.Valid(); it.Next()) {
        const SurfaceFaces::Face& face = it.Current();
        for (int i = 0; i < face.CornerCount(); ++i) {
            const int id = face.corners[i];
            if (!seen.Insert(id, 1)) continue;
            // Sixteen characters hold any 32-bit id, whose longest text is 11 characters plus the
            // terminator.
            char text[16];
            std::snprintf(text, sizeof text, "%d", id);
            display_->AddText(NodePosition(id), KTools::String(text));
        }
    }
}

void MeshDisplayer::DrawOutline()
{
    if (geometry_ == nullptr) return;
    for (auto it = geometry_->edges.Begin(); it.Valid(); it.Next()) {
        const GeomRecon::EdgeData& edge = it.Value();
        const int n = edge.segs.Count();
        // Skipping curves without segments also keeps the division by chords below from dividing
        // by zero.
        if (n <= 0 || edge.curve == nullptr) continue;
        const int chords = 2 * n;
        Vec3D previous = edge.curve->Evaluate(0.0);
        for (int j = 0; j < chords; ++j) {
            // For n = 3 the parameters are 1/6, 2/6 and so on up to exactly 1, so the last chord
            // ends at the curve's end. The cast prevents integer division.
            const Vec3D next = edge.curve->Evaluate(static_cast<double>(j + 1) / chords);
            display_->AddVector(previous, next);
            previous = next;
        }
    }
}

bool MeshDisplayer::FindNodeLabel(int nodeId, Vec3D& position) const
{
    char text[16];
    // Must use the same format as DrawNodeLabels, because the label is found by its text. When
    // nothing matches, position is left untouched.
    std::snprintf(text, sizeof text, "%d", nodeId);
    const KTools::List<Vec3D> found = display_->FindTextPositions(KTools::String(text));
    if (found.Count() == 0) return false;
    position = found[0];
    return true;
}
