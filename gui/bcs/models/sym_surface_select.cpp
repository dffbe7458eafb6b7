#include "gui/bcs/models/sym_surface_select.hpp"

#include "ktools/fem/elements/elem_class.hpp"
#include "ktools/fem/fem_model.hpp"

using KTools::Vec3D;

void SymSurfaceSelect::SetModel(const KTools::FemModel* femModel)
{
    model = femModel;
    if (model != nullptr) {
        boundary_.Build(*model);
    } else {
        const KTools::FemModel empty;
        boundary_.Build(empty);
    }
    // Build drops the pick caches of the old face list; the candidates index it too.
    surfaces.Clear();
    faces.Clear();
    for (int i = 0; i < boundary_.faces.Count(); ++i) {
        Face face;
        face.nodes = boundary_.faces[i].nodes;
        face.code = boundary_.faces[i].code;
        faces.Append(std::move(face));
    }
}

int SymSurfaceSelect::AddSurface(int kind, const KTools::Dict<int, int>& nodes, const KTools::String& name)
{
    Surface surface;
    surface.kind = kind;
    surface.name = name;
    surfaces.Append(std::move(surface));
    const int index = surfaces.Count() - 1;
    KTools::List<int> found;
    boundary_.FindFaces(nodes, found, true);
    for (int i = 0; i < found.Count(); ++i) {
        surfaces[index].faceIndices.Append(found[i]);
        faces[found[i]].surface = index;  // a face of an earlier candidate now belongs to this one
    }
    return index;
}

int SymSurfaceSelect::AddNodeSurface(const KTools::Dict<int, int>& nodes, const KTools::String& name)
{
    return AddSurface(kNodeSurface, nodes, name);
}

int SymSurfaceSelect::AddFaceSurface(const KTools::Dict<int, int>& faceCodes, const KTools::String& name)
{
    KTools::Dict<int, int> nodes;
    NodesOfFaceCodes(faceCodes, nodes);
    return AddSurface(kFaceSurface, nodes, name);
}

void SymSurfaceSelect::NodesOfFaceCodes(const KTools::Dict<int, int>& faceCodes, KTools::Dict<int, int>& nodes) const
{
    if (model == nullptr) return;
    for (auto it = faceCodes.Begin(); it.Valid(); it.Next()) {
        const int code = it.Key();
        const KTools::FemModel::Elem* elem = model->FindElem(KTools::FemModel::FaceKeyElemId(code));
        if (elem == nullptr || elem->type < KTools::FemModel::kTet4 || elem->type > KTools::FemModel::kBrick20)
            continue;
        const KTools::ElemClass* elemClass = nullptr;
        KTools::FemModel::GetSolidElemClass(elem->type, elemClass);
        const int local = KTools::FemModel::FaceKeyFaceIndex(code);
        if (elemClass == nullptr || local < 0 || local >= elemClass->NumFaces()) continue;
        const int count = elemClass->NumFaceNodes(local);
        const int* row = elemClass->FaceNodes(local);
        for (int j = 0; j < count; ++j) {
            if (row[j] < 0 || row[j] >= elem->nodes.Count()) continue;
            const int id = elem->nodes[row[j]];
            if (id > 0) nodes.Insert(id, 0);  // 0 and -1 stand for mid-side nodes left out
        }
    }
}

int SymSurfaceSelect::PickFace(const KELView::PickRay& ray)
{
    return boundary_.PickFace(ray);
}

int SymSurfaceSelect::Pick(const KELView::PickRay& ray)
{
    const int hit = PickFace(ray);
    if (hit < 0 || hit >= faces.Count()) return -1;
    const int owner = faces[hit].surface;
    if (owner >= 0 && owner < surfaces.Count()) {
        if (surfaces[owner].selected) {
            surfaces[owner].selected = false;
        } else {
            for (int s = 0; s < surfaces.Count(); ++s) surfaces[s].selected = false;
            surfaces[owner].selected = true;
        }
    }
    return hit;
}

bool SymSurfaceSelect::HasSelection() const
{
    for (int s = 0; s < surfaces.Count(); ++s)
        if (surfaces[s].selected) return true;
    return false;
}

void SymSurfaceSelect::GetSelection(KTools::String& name, int& kind, Vec3D& normal, KTools::List<int>& nodes) const
{
    const Surface* chosen = nullptr;
    for (int s = 0; s < surfaces.Count() && chosen == nullptr; ++s)
        if (surfaces[s].selected) chosen = &surfaces[s];
    if (chosen == nullptr) {
        name = KTools::String();
        kind = -1;
        return;
    }
    name = chosen->name;
    kind = chosen->kind;
    nodes.Clear();
    KTools::Dict<int, int> seen;
    for (int i = 0; i < chosen->faceIndices.Count(); ++i) {
        const KTools::List<int>& corners = faces[chosen->faceIndices[i]].nodes;
        for (int k = 0; k < corners.Count(); ++k)
            if (seen.Insert(corners[k], 0)) nodes.Append(corners[k]);
    }
    normal = Vec3D(0, 0, 0);
    if (chosen->faceIndices.Count() == 0) return;
    const KTools::List<int>& corners = faces[chosen->faceIndices[0]].nodes;
    if (corners.Count() < 3) return;
    const Vec3D* p0 = NodeCoords().Lookup(corners[0]);
    const Vec3D* p1 = NodeCoords().Lookup(corners[1]);
    const Vec3D* p2 = NodeCoords().Lookup(corners[2]);
    if (p0 == nullptr || p1 == nullptr || p2 == nullptr) return;
    const Vec3D product = Cross(*p2 - *p1, *p0 - *p1);
    const double length = product.Length();
    if (length > 0.0) normal = product * (1.0 / length);
}
