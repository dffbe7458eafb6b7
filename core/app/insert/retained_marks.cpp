// Retained nodes: mesh the remeshing must keep. The core keeps their ids in its retained-node
// list; on the FE models they are the node value "Retain", which the boundary reconstruction and
// the remeshing read. A model cut out of a global model keeps its cut surface (the node set
// "AUTO_CUT_SURF") unless the user said otherwise.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "core/app/kel_core.hpp"
#include "coupling/map_bc/load_balance.hpp"
#include "coupling/map_bc/map_bc.hpp"
#include "coupling/map_bc/model_tools.hpp"
#include "ktools/base/except.hpp"
#include "ktools/base/tuples.hpp"
#include "ktools/fem/bound_cond.hpp"
#include "ktools/fem/constraint.hpp"
#include "ktools/fem/faces/elem_faces.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/section.hpp"

namespace KCore {

namespace {

using KTools::FemModel;

constexpr const char* kRetainValue = "Retain";
constexpr const char* kAutoCutSurf = "AUTO_CUT_SURF";

void MarkRetained(FemModel& model, int id)
{
    if (FemModel::Node* node = model.FindNode(id)) FemModel::SetStringValue(node->values.Ensure(), kRetainValue, "yes");
}

void UnmarkRetained(FemModel& model, int id)
{
    FemModel::Node* node = model.FindNode(id);
    if (node != nullptr && node->values) FemModel::RemoveValue(*node->values, kRetainValue);
}

bool IsMarkedRetained(const FemModel& model, int id)
{
    const FemModel::Node* node = model.FindNode(id);
    return node != nullptr && node->values && node->values.Contains(kRetainValue);
}

bool IsSurfaceLoad(int type)
{
    return type >= FemModel::BoundCond::kPressTable && type <= FemModel::BoundCond::kTractFunc;
}

// A displacement, force or moment condition: one the engineer may put on single nodes.
bool IsPointCondition(int type)
{
    return type >= FemModel::BoundCond::kDispTable && type <= FemModel::BoundCond::kMomentFunc;
}

// The faces of every face set of `surface` together: a surface as CAE writes it holds one set
// for each face label (S1, S2, ...), and its outline is that of all of them.
void MergeSurfaceFaces(const FemModel& model, const FemModel::Surface& surface, KTools::Dict<int, int>& faces)
{
    for (const int id : surface.setIds)
        if (const FemModel::IdSet* set = model.surfSets.Lookup(id)) set->MergeIdMap(faces, false);
}

// The faces a surface load acts on: its face set, the face sets of its surface, or the faces
// wholly inside its node set.
KTools::Dict<int, int> LoadedFaces(FemModel& model, const FemModel::BoundCond& bc)
{
    KTools::Dict<int, int> faces;
    if (bc.targetKind == FemModel::BoundCond::kTargetSurfSet) {
        if (const FemModel::IdSet* set = bc.GetSurfSet()) set->MergeIdMap(faces, true);
    } else if (bc.targetKind == FemModel::BoundCond::kTargetSurface) {
        if (const FemModel::Surface* surface = bc.GetSurface()) MergeSurfaceFaces(model, *surface, faces);
    } else if (bc.targetKind == FemModel::BoundCond::kTargetNodeSet) {
        if (const FemModel::IdSet* set = bc.GetNodeSet()) faces = model.FindFacesOfNodeSet(*set);
    }
    return faces;
}

// The faces of the model's element surface `name` (none for another kind of surface).
KTools::Dict<int, int> SurfaceFaces(FemModel& model, const KTools::String& name)
{
    KTools::Dict<int, int> faces;
    const int* id = model.surfaceNames.Lookup(name);
    const FemModel::Surface* surface = id != nullptr ? model.surfaces.Lookup(*id) : nullptr;
    if (surface == nullptr || surface->type != FemModel::Surface::kElementBased) return faces;
    MergeSurfaceFaces(model, *surface, faces);
    return faces;
}

// Whether the edge (a, b) of loaded face `normal` is an edge of the body's own shape: another
// exterior face holding both ends turns away from the face by more than a few degrees. The
// surface reconstruction keeps such an edge anyway, so a load's outline along it needs no
// retained nodes (holding them there only crowds the remesh).
// Faces this near to parallel lie in one plane of the body's shape (about 5 degrees).
constexpr double kFlatCosine = 0.996;

// `flatCosine`: faces whose normals meet at a larger cosine count as one side of the shape.
bool IsShapeEdge(const FemModel& model, const KTools::Dict<int, KTools::List<FemModel::Face>>& nodeFaces, int a, int b,
                 const KTools::Vec3D& normal, double flatCosine)
{
    const KTools::List<FemModel::Face>* facesOfA = nodeFaces.Lookup(a);
    if (facesOfA == nullptr) return false;
    for (const FemModel::Face& face : *facesOfA) {
        if (std::find(face.nodes.begin(), face.nodes.end(), b) == face.nodes.end()) continue;
        const FemModel::Elem* elem = model.FindElem(face.elemId);
        if (elem == nullptr) continue;
        const KTools::Vec3D other = model.ElemFaceNormal(*elem, face.faceIndex);
        if (other.Length() > 0.0 && other.Dot(normal) < flatCosine) return true;
    }
    return false;
}

// SurfaceLoadBorderNodes; `lines`: every group's border (no box given) less the body's own edges,
// for the remesh to keep as lines.
KTools::List<int> BorderNodes(FemModel& femModel, const KTools::Vec3D& clearLo, const KTools::Vec3D& clearHi,
                              double kinkAngle, bool lines)
{
    KTools::Set<int> border;
    KTools::Set<int> cleared;   // the nodes of loaded faces that reach into the box
    KTools::FemModelTools tools(&femModel);
    // Corner pair -> the nodes along that edge and how many faces of the load hold it.
    struct Edge {
        KTools::List<int> nodes;
        int faces = 0;
        KTools::Vec3D normal;   ///< of the first loaded face holding it
    };
    // The edges of each group's outline, judged once the exterior faces round their first
    // corners are known; whether the edge is a constraint surface's.
    struct OutlineEdge {
        KTools::UPair<int> key;
        Edge edge;
        bool constraint = false;
    };
    std::vector<OutlineEdge> outline;
    KTools::Set<int> ends;
    // The face groups whose outlines the remesh is to keep: each surface load's faces, and the
    // faces of each element surface a tie, a contact pair or a coupling names (rebuilt on faces
    // that cross its border, such a surface loses or gains area). A constraint's surface gives
    // up only the nodes of its own faces that reach into the box: a load's faces reaching there
    // (a pressure on the whole face the surface is part of) leave its border where it was.
    std::vector<KTools::Dict<int, int>> groups;
    for (auto it = femModel.boundConds.Begin(); it.Valid(); it.Next())
        if (IsSurfaceLoad(it.Value().type)) groups.push_back(LoadedFaces(femModel, it.Value()));
    const std::size_t loads = groups.size();
    for (const KTools::String& name : KTools::ConstraintSurfaceNames(femModel))
        groups.push_back(SurfaceFaces(femModel, name));
    KTools::Set<int> constraintBorder;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        const KTools::Dict<int, int>& faces = groups[g];
        const bool load = g < loads;
        KTools::Set<int> ownCleared;
        KTools::Set<int>& clearedHere = load ? cleared : ownCleared;
        KTools::Dict<KTools::UPair<int>, Edge> edges;
        for (auto f = faces.Begin(); f.Valid(); f.Next()) {
            const KTools::FemModelTools::FaceInfo info = tools.GetFaceInfo(f.Key());
            const int corners = info.numCorners;
            if (corners < 3 || info.coords.Count() < info.nodes.Count()) continue;
            KTools::Vec3D lo = info.coords[0];
            KTools::Vec3D hi = info.coords[0];
            for (const KTools::Vec3D& p : info.coords) {
                lo = KTools::Vec3D(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
                hi = KTools::Vec3D(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
            }
            if (lo.x <= clearHi.x && hi.x >= clearLo.x && lo.y <= clearHi.y && hi.y >= clearLo.y &&
                lo.z <= clearHi.z && hi.z >= clearLo.z)
                for (const int n : info.nodes) clearedHere.Insert(n);
            for (int i = 0; i < corners; ++i) {
                const int j = (i + 1) % corners;
                const int a = info.nodes[i];
                const int b = info.nodes[j];
                const KTools::UPair<int> key{std::min(a, b), std::max(a, b)};
                Edge* edge = edges.Lookup(key);
                if (edge == nullptr) {
                    edges.Insert(key, Edge{});
                    edge = edges.Lookup(key);
                    edge->nodes.Append(a);
                    edge->nodes.Append(b);
                    const FemModel::Elem* elem = femModel.FindElem(FemModel::FaceKeyElemId(f.Key()));
                    if (elem != nullptr) edge->normal = femModel.ElemFaceNormal(*elem, FemModel::FaceKeyFaceIndex(f.Key()));
                    // The mid-side node of the edge: the one at its middle.
                    const KTools::Vec3D middle = (info.coords[i] + info.coords[j]) * 0.5;
                    int mid = -1;
                    double nearest = 0.0;
                    for (int m = corners; m < info.nodes.Count(); ++m) {
                        const double d = (info.coords[m] - middle).Length();
                        if (mid < 0 || d < nearest) {
                            mid = info.nodes[m];
                            nearest = d;
                        }
                    }
                    if (mid >= 0) edge->nodes.Append(mid);
                }
                edge->faces += 1;
            }
        }
        for (auto e = edges.Begin(); e.Valid(); e.Next()) {
            if (e.Value().faces != 1) continue;
            bool clear = true;
            for (const int n : e.Value().nodes) clear = clear && !ownCleared.Contains(n);
            if (!clear) continue;
            outline.push_back(OutlineEdge{e.Key(), e.Value(), !load});
            ends.Insert(e.Key().first);
        }
    }
    KTools::Dict<int, KTools::List<FemModel::Face>> nodeFaces;
    if (!outline.empty()) femModel.MapNodesToExteriorFaces(nodeFaces, &ends);
    // The reconstruction keeps the lines where the shape turns by more than its kink angle,
    // and a cylinder's faceting can turn by less: a constraint's surface keeps its border save
    // where the reconstruction makes a line of it anyway (a bore's rim on the plate's faces).
    // Its nodes held there would crowd the remesh round a crack near the rim, where the new
    // division of the line is free to grade, and a held rim on a coarse bore folded elements.
    const double creaseCosine = std::min(kFlatCosine, std::cos(std::numbers::pi * (1.0 - kinkAngle / 180.0)));
    // As lines for the reconstruction, a border along the body's own edges is one it keeps;
    // on a coarse curved face (a bore's faces turn by 20 degrees from one to the next) a border
    // along the faces is no such edge, and must be kept as a line of its own.
    for (const OutlineEdge& o : outline) {
        const double flatCosine = o.constraint || lines ? creaseCosine : kFlatCosine;
        if (IsShapeEdge(femModel, nodeFaces, o.key.first, o.key.second, o.edge.normal, flatCosine)) continue;
        for (const int n : o.edge.nodes) (o.constraint ? constraintBorder : border).Insert(n);
    }
    KTools::List<int> out;
    for (auto it = border.Begin(); it.Valid(); it.Next())
        if (!cleared.Contains(it.Key())) out.Append(it.Key());
    for (auto it = constraintBorder.Begin(); it.Valid(); it.Next())
        if (!border.Contains(it.Key()) || cleared.Contains(it.Key())) out.Append(it.Key());
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

KTools::List<int> KELCore::SurfaceLoadBorderNodes(FemModel& femModel, const KTools::Vec3D& clearLo,
                                                  const KTools::Vec3D& clearHi, double kinkAngle)
{
    return BorderNodes(femModel, clearLo, clearHi, kinkAngle, false);
}

KTools::List<int> KELCore::SurfaceLoadBorderLines(FemModel& femModel)
{
    constexpr double kFar = 1e300;
    return BorderNodes(femModel, KTools::Vec3D(kFar, kFar, kFar), KTools::Vec3D(-kFar, -kFar, -kFar),
                       EdgeExtractParams().kink_angle, true);
}

KTools::List<int> KELCore::PointConditionNodes(FemModel& femModel, const KTools::Vec3D& clearLo,
                                              const KTools::Vec3D& clearHi)
{
    KTools::Set<int> points;
    for (auto it = femModel.boundConds.Begin(); it.Valid(); it.Next()) {
        const FemModel::BoundCond& bc = it.Value();
        if (!IsPointCondition(bc.type)) continue;
        if (bc.targetKind == FemModel::BoundCond::kTargetNode) {
            points.Insert(bc.targetId);
            continue;
        }
        if (bc.targetKind != FemModel::BoundCond::kTargetNodeSet) continue;
        const FemModel::IdSet* set = femModel.FindNodeSetById(bc.targetId);
        // A set of every node holds every face of the body: none of its nodes is a point, and
        // the walk round every element that would show it is not taken.
        if (set == nullptr || set->name == FemModel::kAllNodesSetName || KTools::HoldsEveryNode(femModel, *set))
            continue;
        // The nodes of whole faces or edges of a support travel with those; the rest are points.
        // A concentrated load keeps every node it names where it can: shared out anew over a
        // new division of the faces its nodes cover, its forces would change nodes and signs
        // though their sum stays (nine forces on a beam's end face became seventy-five).
        KTools::List<int> ids;
        set->GetNodeIds(ids, true);
        const bool load = bc.type >= FemModel::BoundCond::kForceTable && bc.type <= FemModel::BoundCond::kMomentFunc;
        if (load) {
            for (const int n : ids) points.Insert(n);
            continue;
        }
        for (const int n : KTools::LoadBalance::PointNodes(femModel, ids)) points.Insert(n);
    }
    // The remesh keeps a boundary face whose corners are all retained, and nothing of a lone
    // retained node: the exterior faces round each point are kept whole, and the point with
    // them (a mid-side node too, between its kept corners). A point inside the body has no
    // such face, and one whose faces reach into the box would have the flaw cut a kept face:
    // round those the mesh is made anew.
    const auto inBox = [&](int id) {
        const FemModel::Node* node = femModel.FindNode(id);
        if (node == nullptr) return true;
        const KTools::Vec3D& p = node->position;
        return p.x >= clearLo.x && p.x <= clearHi.x && p.y >= clearLo.y && p.y <= clearHi.y && p.z >= clearLo.z &&
               p.z <= clearHi.z;
    };
    KTools::Set<int> kept;
    if (points.Count() > 0) {
        KTools::Dict<int, KTools::List<FemModel::Face>> nodeFaces;
        femModel.MapNodesToExteriorFaces(nodeFaces, &points);
        for (auto it = points.Begin(); it.Valid(); it.Next()) {
            const KTools::List<FemModel::Face>* faces = nodeFaces.Lookup(it.Key());
            if (faces == nullptr || faces->Count() == 0) continue;
            bool clear = true;
            for (const FemModel::Face& face : *faces)
                for (const int n : face.nodes) clear = clear && !inBox(n);
            // On an edge or corner of the body's shape too: the reconstruction keeps the shape's
            // lines and corners but divides the lines anew and numbers their nodes anew, which
            // moves a point along its edge or gives it another id.
            if (!clear) continue;
            for (const FemModel::Face& face : *faces)
                for (const int n : face.nodes) kept.Insert(n);
        }
    }
    KTools::List<int> out;
    for (auto it = kept.Begin(); it.Valid(); it.Next()) out.Append(it.Key());
    std::sort(out.begin(), out.end());
    return out;
}

KTools::List<int> KELCore::MarkPointConditionNodes(FemModel& femModel, const KTools::Vec3D& clearLo,
                                                   const KTools::Vec3D& clearHi)
{
    KTools::List<int> marked;
    for (const int id : PointConditionNodes(femModel, clearLo, clearHi)) {
        if (IsMarkedRetained(femModel, id)) continue;
        MarkRetained(femModel, id);
        marked.Append(id);
    }
    return marked;
}

KTools::List<int> KELCore::MarkSurfaceLoadBorders(FemModel& femModel, const KTools::Vec3D& clearLo,
                                                  const KTools::Vec3D& clearHi, double kinkAngle)
{
    KTools::List<int> marked;
    for (const int id : SurfaceLoadBorderNodes(femModel, clearLo, clearHi, kinkAngle)) {
        if (IsMarkedRetained(femModel, id)) continue;
        MarkRetained(femModel, id);
        marked.Append(id);
    }
    return marked;
}

void KELCore::UnmarkSurfaceLoadBorders(FemModel& femModel, const KTools::List<int>& marked)
{
    for (const int id : marked) UnmarkRetained(femModel, id);
}

void KELCore::ApplyRetainedMarks(FemModel& femModel, bool retainAutoCutSurf)
{
    for (const int id : retainedNodes) MarkRetained(femModel, id);
    FemModel::IdSet* cut = femModel.FindNodeSet(kAutoCutSurf);
    if (cut == nullptr) return;
    FemModel::SetStringValue(cut->values.Ensure(), "retain_auto_cut_surf", retainAutoCutSurf ? "yes" : "no");
    if (!retainAutoCutSurf) return;
    KTools::List<int> ids;
    cut->GetNodeIds(ids, true);
    for (const int id : ids) MarkRetained(femModel, id);
}

void KELCore::SetRetainedNodes(const KTools::List<int>& previous, const KTools::List<int>& current)
{
    if (!model || !origModel) return;
    // Removal first, so that an id in both lists ends marked.
    for (const int id : previous) {
        UnmarkRetained(*model, id);
        UnmarkRetained(*origModel, id);
    }
    retainedNodes = current;
    for (const int id : current) MarkRetained(*model, id);
    for (const int id : current) MarkRetained(*origModel, id);
    if (current.Count() == 0) modelState |= kAutoCutSurfNotRetained;

    // The boundary reconstruction reads the marks, so it is built afresh from the current model
    // (none is kept when building fails).
    RebuildGeomRecon();
}

KTools::List<int> KELCore::GetRetainedNodeIds() const
{
    KEL_ASSERT(model != nullptr);   // the query is only offered with a model
    KTools::List<int> ids;
    for (auto it = model->nodes.Begin(); it.Valid(); it.Next())
        if (it.Value().values && it.Value().values.Contains(kRetainValue)) ids.Append(it.Key());
    return ids;
}

}  // namespace KCore
