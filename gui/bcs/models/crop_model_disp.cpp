#include "gui/bcs/models/crop_model_disp.hpp"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "display/display_object.hpp"
#include "gui/bcs/models/croppers.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/geometry/planar_polygon.hpp"
#include "ktools/topology/exterior_faces.hpp"

using KTools::Dict;
using KTools::ExteriorFaceTable;
using KTools::FemModel;
using KTools::List;
using KTools::String;
using KTools::Vec2D;
using KTools::Vec3D;

const KELView::Color CropModelDisp::kRetainedColour(0.99f, 0.4f, 0.5f, 1.0f);
const KELView::Color CropModelDisp::kCutColour(0.95f, 0.95f, 0.95f, 1.0f);

namespace {

const KELView::Color kRefColour(1.0f, 0.0f, 0.0f, 1.0f);
constexpr int kRefMarkerType = 3;
constexpr double kRefFixedSize = 0.02;

// Corner count of a solid element's shape for the preview: 5 pyramid, 6 wedge, 8 brick, else 4.
int CornerCount(int type)
{
    switch (type) {
    case FemModel::kPyramid5:
    case FemModel::kPyramid13: return 5;
    case FemModel::kWedge6:
    case FemModel::kWedge15: return 6;
    case FemModel::kBrick8:
    case FemModel::kBrick20: return 8;
    default: return 4;
    }
}

// Enters the faces of one solid element by its type; other types and elements whose nodes or
// id cannot form faces add nothing.
void AddElementFaces(ExteriorFaceTable& table, const FemModel::Elem& elem)
{
    try {
        switch (elem.type) {
        case FemModel::kTet4:
        case FemModel::kTet10: table.AddTetFaces(elem.id, elem.nodes); break;
        case FemModel::kPyramid5:
        case FemModel::kPyramid13: table.AddPyramidFaces(elem.id, elem.nodes); break;
        case FemModel::kWedge6:
        case FemModel::kWedge15: table.AddWedgeFaces(elem.id, elem.nodes); break;
        case FemModel::kBrick8:
        case FemModel::kBrick20: table.AddHexFaces(elem.id, elem.nodes); break;
        default: break;
        }
    } catch (const ExteriorFaceTable::ElementInputError&) {
        // the table checks the whole element before entering a face: nothing of it is left
    }
}

Vec3D Min3(const Vec3D& a, const Vec3D& b) { return Vec3D(std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)); }
Vec3D Max3(const Vec3D& a, const Vec3D& b) { return Vec3D(std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)); }

}  // namespace

CropModelDisp::CropModelDisp(const FemModel* source) : CropModel(source), display(std::make_unique<DisplayObject>())
{
    FillShellTypes(shellTypes);
    if (model) Rebuild();
}

CropModelDisp::~CropModelDisp() = default;

void CropModelDisp::FillShellTypes(Dict<String, int>& types)
{
    static const char* const kTriangles[] = {"CPE3", "CPE3H", "CPE6", "CPE6H", "CPE6M", "CPE6MH", "CPS3", "S3",
                                             "S3R", "CPS6", "CPS6M", "STRI65", "R3D3", "ANS_181_3", "ANS_281_6"};
    static const char* const kQuads[] = {"S4",    "S4R",   "CPE4",   "CPE4H", "CPE4I", "CPE4IH",   "CPE4R",
                                         "CPE4RH", "CPE8", "CPE8H",  "CPE8R", "CPE8RH", "CPS4",    "CPS4I",
                                         "CPS4R", "CPS8",  "CPS8R",  "S8R",   "R3D4",  "ANS_181_4", "ANS_281_8"};
    static const char* const kTwoNodeLines[] = {"B21", "R2D2", "RB2D2", "RB3D2", "ANS_188_2"};
    static const char* const kThreeNodeLines[] = {"B22", "ANS_189_3"};
    for (const char* name : kTriangles) types.Insert(String(name), 3);
    for (const char* name : kQuads) types.Insert(String(name), 4);
    for (const char* name : kTwoNodeLines) types.Insert(String(name), -2);
    for (const char* name : kThreeNodeLines) types.Insert(String(name), -3);
}

void CropModelDisp::SetModel(const FemModel* source)
{
    if (!source) return;
    CropModel::SetModel(source);
    initialExteriorFaces.reset();
    nodeList_.clear();
    Rebuild();
    DrawShells();
}

bool CropModelDisp::RefreshNodeCache()
{
    // The node table changes only with a new model (Reset empties the class table with it), so
    // a cache whose counts still match both tables is the current one.
    const auto n = static_cast<size_t>(nodePoints.Count());
    if (nodeList_.size() == n && classSlots_.size() == n && static_cast<size_t>(previewClasses.Count()) == n &&
        static_cast<size_t>(nodeIndex_.Count()) == n)
        return false;
    nodeList_.clear();
    classSlots_.clear();
    nodeIndex_.Clear();
    previewClasses.Clear();
    nodeList_.reserve(n);
    classSlots_.reserve(n);
    for (auto it = nodePoints.Begin(); it.Valid(); it.Next()) {
        nodeIndex_.Insert(it.Key(), static_cast<int>(nodeList_.size()));
        nodeList_.push_back(it.Value());
        previewClasses.Insert(it.Key(), Cropper::kInside);
    }
    // Entries of the table stay where they are while it grows: the slots hold until the next
    // model.
    for (auto it = nodePoints.Begin(); it.Valid(); it.Next()) classSlots_.push_back(previewClasses.Lookup(it.Key()));
    classes_.assign(n, Cropper::kInside);
    return true;
}

void CropModelDisp::Rebuild()
{
    if (!model) return;
    RefreshNodeCache();
    exteriorFaces = std::make_unique<ExteriorFaceTable>();
    for (auto it = model->elems.Begin(); it.Valid(); it.Next()) {
        const bool* keep = keepFlags.Lookup(it.Key());
        if (keep && *keep) AddElementFaces(*exteriorFaces, it.Value());
    }

    boundaryElems.Clear();
    previewRetained.Clear();
    boundaryList_.clear();
    boundaryCorners_.clear();
    faceList_.clear();
    Dict<int, int> boundaryIndex;  // element id to its place in boundaryList_
    const ExteriorFaceTable& table = *exteriorFaces;
    for (auto it = table.Begin(); it.Valid(); it.Next()) {
        const int index = it.Value();
        FlatFace face;
        face.code = *table.CodeTable().Lookup(index);
        const ExteriorFaceTable::FaceCorners& corners = *table.CornerTable().Lookup(index);
        face.cornerCount = corners.Count();
        for (int k = 0; k < face.cornerCount; ++k) {
            const Vec3D* p = nodePoints.Lookup(corners.ids[k]);
            face.corners[k] = p ? *p : Vec3D();
        }
        const int elemId = face.code / 10;
        const int* known = boundaryIndex.Lookup(elemId);
        if (known) {
            face.boundaryElem = *known;
        } else {
            const FemModel::Elem* elem = model->FindElem(elemId);
            List<int> cornerIds;
            const int count = elem ? std::min(CornerCount(elem->type), elem->nodes.Count()) : 0;
            for (int k = 0; k < count; ++k) cornerIds.Append(elem->nodes[k]);
            BoundaryElem entry;
            entry.firstCorner = static_cast<int>(boundaryCorners_.size());
            entry.cornerCount = count;
            for (int k = 0; k < count; ++k) {
                const int* place = nodeIndex_.Lookup(cornerIds[k]);
                // a corner the model lacks has no class: it never counts as cut away
                boundaryCorners_.push_back(place ? *place : -1);
            }
            boundaryElems.Insert(elemId, cornerIds);
            previewRetained.Insert(elemId, true);
            face.boundaryElem = static_cast<int>(boundaryList_.size());
            boundaryIndex.Insert(elemId, face.boundaryElem);
            boundaryList_.push_back(entry);
        }
        faceList_.push_back(face);
    }
    // verdict slots once the table is complete (its entries do not move as it grows)
    for (auto it = boundaryIndex.Begin(); it.Valid(); it.Next())
        boundaryList_[it.Value()].verdict = previewRetained.Lookup(it.Key());

    faceBoxMax.reset();
    faceBoxMin.reset();
    DrawBoundary();
    if (!initialExteriorFaces) initialExteriorFaces = std::make_unique<ExteriorFaceTable>(*exteriorFaces);
}

void CropModelDisp::DrawFace(const FlatFace& face, bool edges)
{
    if (edges)
        for (int k = 0; k < face.cornerCount; ++k)
            display->AddVector(face.corners[k], face.corners[(k + 1) % face.cornerCount]);
    List<Vec3D> polygon;
    for (int k = 0; k < face.cornerCount; ++k) polygon.Append(face.corners[k]);
    display->AddPolygon(polygon);
}

void CropModelDisp::DrawBoundary()
{
    for (const char* group : {"bdry", "ref", "cut", "point"}) display->ClearGroup(group);
    display->BeginGroup("bdry");
    for (const FlatFace& face : faceList_) DrawFace(face, true);
    display->EndGroup();
}

void CropModelDisp::ClassifyNodes(const Cropper& cropper)
{
    if (!model) return;
    // a node table replaced behind this display (the base's SetModel or Reset) leaves the
    // boundary lists pointing into the old one: rebuild them first
    if (RefreshNodeCache()) Rebuild();
    // classes_ mirrors the table's values, so that only the nodes whose class changed are
    // written into it (the table's entries lie scattered in memory)
    auto classifyAll = [this](auto&& classify) {
        const size_t n = nodeList_.size();
        const double t = tolerance;
        for (size_t i = 0; i < n; ++i) {
            const int c = classify(nodeList_[i], t);
            if (classes_[i] != c) {
                classes_[i] = c;
                *classSlots_[i] = c;
            }
        }
    };
    // The planes, the common case of a live preview, are tested without a virtual call per
    // node; only the exact classes whose Classify is known are taken this way.
    const std::type_info& type = typeid(cropper);
    if (type == typeid(NormalPlaneCropper) || type == typeid(ThreePointCropper)) {
        const auto& plane = static_cast<const PlaneCropper&>(cropper);
        classifyAll([&plane](const Vec3D& p, double t) { return plane.PlaneCropper::Classify(p, t); });
    } else if (type == typeid(CartPlaneCropper)) {
        const auto& plane = static_cast<const CartPlaneCropper&>(cropper);
        classifyAll([&plane](const Vec3D& p, double t) { return plane.CartPlaneCropper::Classify(p, t); });
    } else {
        classifyAll([&cropper](const Vec3D& p, double t) { return cropper.Classify(p, t); });
    }
}

void CropModelDisp::Preview(const CropperDisp& cropper)
{
    if (!exteriorFaces) return;
    const bool byIds = cropper.SelectsByIds();
    if (!byIds) ClassifyNodes(cropper);

    previewCount = 0;
    const Dict<int, int>* ids = byIds ? cropper.GetIdSet() : nullptr;
    const bool listed = cropper.KeepsListedIds();
    const bool allIn = cropper.RemoveIfAnyNodeOutside();
    if (byIds) {
        for (auto it = boundaryElems.Begin(); it.Valid(); it.Next()) {
            const bool inSet = ids && ids->Contains(it.Key());
            *previewRetained.Lookup(it.Key()) = listed ? inSet : !inSet;
        }
    } else {
        // only the elements that own an exterior face are judged; the interior is never read
        for (BoundaryElem& elem : boundaryList_) {
            int cut = 0;
            for (int k = 0; k < elem.cornerCount; ++k) {
                const int place = boundaryCorners_[elem.firstCorner + k];
                if (place >= 0 && classes_[static_cast<size_t>(place)] == Cropper::kOutside) ++cut;
            }
            *elem.verdict = allIn ? cut == 0 : cut < elem.cornerCount;
        }
    }
    for (const BoundaryElem& elem : boundaryList_)
        if (*elem.verdict) ++previewCount;

    const Vec3D centreV(centre[0], centre[1], centre[2]);
    const Vec3D lo(lowerCorner[0], lowerCorner[1], lowerCorner[2]);
    const Vec3D hi(upperCorner[0], upperCorner[1], upperCorner[2]);

    if (byIds && previewCount == 0 &&
        (cropper.kind == CropperDisp::kElemGroup || cropper.kind == CropperDisp::kFromFile)) {
        // None of the chosen elements owns an exterior face: show the chosen elements themselves.
        for (const char* group : {"bdry", "ref", "cut", "point"}) display->ClearGroup(group);
        if (hasRefPoint) DrawRefMarker();
        DrawOutline();
        ExteriorFaceTable chosen;
        AddSolidFaces(chosen, ids);
        display->BeginGroup("bdry");
        display->PushPolyColor(kRetainedColour);
        for (auto it = chosen.Begin(); it.Valid(); it.Next()) {
            const ExteriorFaceTable::FaceCorners& corners = *chosen.CornerTable().Lookup(it.Value());
            FlatFace face;
            face.cornerCount = corners.Count();
            for (int k = 0; k < face.cornerCount; ++k) {
                const Vec3D* p = nodePoints.Lookup(corners.ids[k]);
                face.corners[k] = p ? *p : Vec3D();
            }
            DrawFace(face, true);
        }
        display->PopPolyColor();
        display->EndGroup();
        previewCount = ids ? ids->Count() : 0;
        return;
    }

    for (const char* group : {"bdry", "ref", "cut", "point"}) display->ClearGroup(group);
    if (hasRefPoint) DrawRefMarker();
    display->BeginGroup("bdry");
    for (const FlatFace& face : faceList_) {
        if (showElems)
            for (int k = 0; k < face.cornerCount; ++k)
                display->AddVector(face.corners[k], face.corners[(k + 1) % face.cornerCount]);
        display->PushPolyColor(*boundaryList_[face.boundaryElem].verdict ? kRetainedColour : kCutColour);
        List<Vec3D> polygon;
        for (int k = 0; k < face.cornerCount; ++k) polygon.Append(face.corners[k]);
        display->AddPolygon(polygon);
        display->PopPolyColor();
    }
    display->EndGroup();
    if (showOutline) DrawOutline();
    cropper.Draw(*display, centreV, halfExtent, lo, hi);
}

void CropModelDisp::AddSolidFaces(ExteriorFaceTable& table, const Dict<int, int>* only) const
{
    if (!model || !only) return;
    for (auto it = model->elems.Begin(); it.Valid(); it.Next())
        if (only->Contains(it.Key())) AddElementFaces(table, it.Value());
}

void CropModelDisp::DrawRefMarker()
{
    display->BeginGroup("ref");
    display->PushMarkerColor(kRefColour);
    display->PushMarkerType(kRefMarkerType);
    display->AddMarker(refPoint);
    display->EndGroup();
    display->PopMarkerColor();
    display->PopMarkerType();
}

void CropModelDisp::DrawOutline()
{
    if (!initialExteriorFaces) return;
    if (!initialExteriorFaces->EdgesBuilt()) {
        initialExteriorFaces->ComputeEdges([this](int nodeId) {
            const Vec3D* p = nodePoints.Lookup(nodeId);
            return p ? *p : Vec3D();
        });
    }
    display->BeginGroup("bdry");
    // Crease edges and the edges only one exterior face uses (a non-conforming mesh's rims)
    // alike: both bound what the user sees of the uncropped model.
    for (auto it = initialExteriorFaces->EdgeTable().Begin(); it.Valid(); it.Next()) {
        const Vec3D* a = nodePoints.Lookup(it.Key().first);
        const Vec3D* b = nodePoints.Lookup(it.Key().second);
        if (a && b) display->AddVector(*a, *b);
    }
    display->EndGroup();
}

void CropModelDisp::Crop(const Cropper& cropper)
{
    faceBoxMax.reset();
    faceBoxMin.reset();
    CropModel::Crop(cropper);
    Rebuild();
}

void CropModelDisp::Undo()
{
    CropModel::Undo();
    Rebuild();
}

void CropModelDisp::Redo()
{
    CropModel::Redo();
    Rebuild();
}

void CropModelDisp::ShowShells()
{
    display->SetGroupVisible("shell", true);
    display->Render();
}

void CropModelDisp::HideShells()
{
    display->SetGroupVisible("shell", false);
    display->Render();
}

void CropModelDisp::DrawShells()
{
    if (!model) return;
    display->ClearGroup("shell");
    display->BeginGroup("shell");
    display->PushVectorColor(shellEdgeColour);
    display->PushPolyColor(shellFillColour);
    for (auto it = model->otherElems.Begin(); it.Valid(); it.Next()) {
        const FemModel::Elem& elem = it.Value();
        const FemModel::ValueDict* held = elem.values.get();
        if (!held) continue;
        const FemModel::ValueDict& values = *held;
        if (!values.Contains("native_element_etype")) continue;
        String type;
        FemModel::GetStringValue(values, type, "native_element_etype");
        const int* n = shellTypes.Lookup(type);
        if (!n) continue;
        const int count = std::abs(*n);
        List<Vec3D> points;
        for (int k = 0; k < count && k < elem.nodes.Count(); ++k)
            if (const Vec3D* p = nodePoints.Lookup(elem.nodes[k])) points.Append(*p);
        // an element short of nodes, or naming nodes the model lacks, cannot be drawn whole
        if (points.Count() != count) continue;
        if (*n > 0) {
            for (int k = 0; k < count; ++k) display->AddVector(points[k], points[(k + 1) % count]);
            display->AddPolygon(points);
        } else {
            display->AddVector(points[0], points[count - 1]);
        }
        hasShells = true;
    }
    display->PopVectorColor();
    display->PopPolyColor();
    display->EndGroup();
}

void CropModelDisp::SetRefPoint(const Vec3D& point)
{
    hasRefPoint = true;
    refPoint = point;
    display->ClearGroup("ref");
    display->BeginGroup("ref");
    display->PushMarkerColor(kRefColour);
    display->AddFixed(point, kRefFixedSize);
    display->PopMarkerColor();
    display->EndGroup();
}

bool CropModelDisp::FindNodeCoord(int nodeId, Vec3D& point) const
{
    if (!model) return false;
    const Vec3D* p = nodePoints.Lookup(nodeId);
    if (!p) return false;
    point = *p;
    return true;
}

int CropModelDisp::PickElement(const KELView::PickRay& segment)
{
    if (!exteriorFaces) return -1;
    const Vec3D r0(segment.nearRadius, segment.nearRadius, segment.nearRadius);
    const Vec3D r1(segment.farRadius, segment.farRadius, segment.farRadius);
    const Vec3D cullMin = Min3(segment.nearPoint - r0, segment.farPoint - r1);
    const Vec3D cullMax = Max3(segment.nearPoint + r0, segment.farPoint + r1);
    if (!faceBoxMax) faceBoxMax = std::make_unique<Dict<int, Vec3D>>();
    if (!faceBoxMin) faceBoxMin = std::make_unique<Dict<int, Vec3D>>();
    double best = 2.0;
    int bestElem = -1;
    List<Vec3D> corners;
    for (const FlatFace& face : faceList_) {
        const Vec3D* boxMax = faceBoxMax->Lookup(face.code);
        const Vec3D* boxMin = faceBoxMin->Lookup(face.code);
        if (!boxMax || !boxMin) {
            Vec3D lo = face.corners[0], hi = face.corners[0];
            for (int k = 1; k < face.cornerCount; ++k) {
                lo = Min3(lo, face.corners[k]);
                hi = Max3(hi, face.corners[k]);
            }
            faceBoxMax->Insert(face.code, hi);
            faceBoxMin->Insert(face.code, lo);
            boxMax = faceBoxMax->Lookup(face.code);
            boxMin = faceBoxMin->Lookup(face.code);
        }
        if (boxMin->x > cullMax.x || boxMin->y > cullMax.y || boxMin->z > cullMax.z) continue;
        if (boxMax->x < cullMin.x || boxMax->y < cullMin.y || boxMax->z < cullMin.z) continue;
        corners.Clear();
        for (int k = 0; k < face.cornerCount; ++k) corners.Append(face.corners[k]);
        Vec3D hit;
        double s = 0.0;
        if (IntersectFace(segment, corners, hit, s) && s < best) {
            best = s;
            bestElem = face.code / 10;
        }
    }
    return bestElem;
}

bool CropModelDisp::IntersectFace(const KELView::PickRay& segment, const List<Vec3D>& c, Vec3D& hit, double& s)
{
    if (c.Count() < 3) return false;
    const Vec3D normal = (c[2] - c[1]).Cross(c[0] - c[1]).Normalized();
    const Vec3D d = segment.farPoint - segment.nearPoint;
    const double e = normal.Dot(d);
    if (e == 0.0) return false;
    const double param = (normal.Dot(c[0]) - normal.Dot(segment.nearPoint)) / e;
    if (!(param >= 0.0 && param <= 1.0)) return false;
    const Vec3D p = segment.nearPoint + param * d;
    const double ax = std::abs(normal.x), ay = std::abs(normal.y), az = std::abs(normal.z);
    // drop the coordinate in which the face is flattest in view
    auto flat = [&](const Vec3D& q) {
        if (ax >= ay && ax > az) return Vec2D(q.y, q.z);
        if (ay > ax && ay > az) return Vec2D(q.x, q.z);
        return Vec2D(q.x, q.y);
    };
    Vec2D polygon[4];
    const int n = std::min(c.Count(), 4);
    for (int k = 0; k < n; ++k) polygon[k] = flat(c[k]);
    if (!KTools::PointInPolygon2D(flat(p), n, polygon, 0.0)) return false;
    hit = p;
    s = param;
    return true;
}
