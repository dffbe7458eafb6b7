// Front template handed out as a stand-alone FE model: its wedges and bricks with nodes under
// the registry ids of the template points, so that the model matches the numbering of the
// region the template was inserted into.
#include "ktools/base/except.hpp"
#include "ktools/fem/elements/elem_class.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/section.hpp"
#include "msh3d/region/notch_template3d.hpp"
#include "msh3d/region/template3d.hpp"

namespace Msh3D {

using KTools::FemModel;
using KTools::Vec3D;

namespace {

constexpr FemModel::ElemType kWedgeType = FemModel::kWedge6;
constexpr FemModel::ElemType kBrickType = FemModel::kBrick8;

// Section 0 with material 0 and element set 0 "elems".
void StartExportModel(FemModel& model)
{
    model.AddSection(0)->material = 0;
    model.AddElemSet(0, "elems");
}

}  // namespace

KTools::List<int> Template3D::ExportElements()
{
    // Every cross section of a built template is kept: the whole element table, in its order.
    KTools::List<int> out;
    for (auto it = elements.Begin(); it.Valid(); it.Next()) out.Append(it.Key());
    return out;
}

FemModel Template3D::ExportFemModel(const Vec3D& offset)
{
    FemModel model;
    StartExportModel(model);
    FemModel::IdSet* elems = model.FindElemSet("elems");
    int number = 0;
    for (const int id : ExportElements()) {
        const KTools::List<int>& e = *elements.Lookup(id);
        ++number;  // numbers run on over elements that are not exported
        const int k = e.Count() - 1;
        KTools::List<int> ids;
        for (int i = 0; i < k; ++i) {
            const int r = RegistryId(e[i]);
            KEL_ASSERT(r >= 0);  // exported only after NumberPoints
            const KTools::UPair<int>* link = nodeOfGlobal.Lookup(r);
            const NodeRecord* first = nodes.Lookup(link != nullptr ? link->first : e[i]);
            model.AddNode(r, first->point + offset, 0);
            ids.Append(r);
        }
        if (k != 6 && k != 8) continue;
        model.AddElem(number, 0, k == 6 ? kWedgeType : kBrickType, ids);
        elems->AddId(number);
    }
    return model;
}

FemModel NotchTemplate3D::ExportFemModel(const Vec3D& offset)
{
    // The swept section mesh before any split into tetrahedra: its wedges and bricks.
    const bool split = params.tet_elems;
    KTools::Dict<int, KTools::List<int>> table;
    if (split) {
        for (auto it = tetWedges.Begin(); it.Valid(); it.Next()) table.Insert(it.Key(), it.Value());
        for (auto it = tetBricks.Begin(); it.Valid(); it.Next()) table.Insert(it.Key(), it.Value());
    } else {
        table = elements;
    }
    if (table.Count() == 0) return Template3D::ExportFemModel(offset);

    FemModel model;
    StartExportModel(model);
    FemModel::IdSet* elems = model.FindElemSet("elems");
    // Node positions: a later point under the same registry id replaces the earlier one.
    KTools::Dict<int, Vec3D> positions;
    for (auto it = table.Begin(); it.Valid(); it.Next())
        for (int i = 0; i + 1 < it.Value().Count(); ++i) {
            const int p = it.Value()[i];
            const int r = RegistryId(p);
            KEL_ASSERT(r >= 0);  // exported only after NumberPoints
            positions.Insert(r, nodes.Lookup(p)->point + offset);
        }
    for (auto it = positions.Begin(); it.Valid(); it.Next()) model.AddNode(it.Key(), it.Value(), 0);

    // Elements keep their ids (counted from 1); those on the notch root also name their face
    // there, the one whose corners all lie on ring 0.
    KTools::Dict<int, int> rootPoints;
    for (int s = 0; s < numSections; ++s)
        for (int j = -HalfWidth(0); j <= HalfWidth(0); ++j) rootPoints.Insert(NodeAt(s, j, 0), 0);
    KTools::List<int> frontFaces;
    for (auto it = table.Begin(); it.Valid(); it.Next()) {
        const KTools::List<int>& e = it.Value();
        const int k = e.Count() - 1;
        if (k != 6 && k != 8) continue;
        KTools::List<int> ids;
        for (int i = 0; i < k; ++i) ids.Append(RegistryId(e[i]));
        const int id = it.Key() + 1;
        FemModel::Elem* elem = model.AddElem(id, 0, k == 6 ? kWedgeType : kBrickType, ids);
        elems->AddId(id);
        const KTools::ElemClass* cls = nullptr;
        FemModel::GetSolidElemClass(elem->type, cls);
        for (int f = 0; cls != nullptr && f < cls->NumFaces(); ++f) {
            const int* corners = cls->FaceCorners(f);
            bool onRoot = cls->NumFaceCorners(f) == 4;
            for (int c = 0; onRoot && c < cls->NumFaceCorners(f); ++c) onRoot = rootPoints.Contains(e[corners[c]]);
            if (onRoot) frontFaces.Append(id * 10 + f);
        }
    }

    // The notch front: the middle point of the root ring at every cross section.
    KTools::List<int> frontNodes;
    for (const KTools::UPair<int>& seg : segments)
        for (int m = seg.first; m < seg.second; ++m) frontNodes.Append(RegistryId(NodeAt(m, 0, 0)));
    model.GetOrAddNodeSet("template_front_nodes")->AddIds(frontNodes, true);
    model.NewSurfSet("template_front_surface")->AddIds(frontFaces, true);
    return FemModel(model);
}

}  // namespace Msh3D
