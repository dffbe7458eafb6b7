/*
 * Collects the faces that bound each material of a finite element model and walks them under a
 * filter. FromModel first feeds the solid elements into one table per material, then merges the
 * faces left in those tables into a single list by face key, and last maps material ids to
 * regions. SurfaceFaceIterator moves an index through that list and skips faces that fail its
 * filter. It keeps a reference to the SurfaceFaces, which must outlive it.
 */
#include "gui/results/models/views/surface_faces.hpp"

#include <memory>

#include "ktools/topology/exterior_faces.hpp"

using KTools::ExteriorFaceTable;
using KTools::FaceKey;
using KTools::FemModel;

SurfaceFaces SurfaceFaces::FromModel(const FemModel& model)
{
    // One exterior-face table per material: a face two elements of one material share cancels
    // in that material's table, so each table ends with the material's own boundary. A face in
    // two tables is an interface between two materials; a face in one table is exterior.
    KTools::List<std::unique_ptr<ExteriorFaceTable>> tables;
    // A region number indexes both this list and the tables, while regionOfMaterial maps back from
    // material to region. The three must grow together.
    KTools::List<int> materialOfRegion;
    KTools::Dict<int, int> regionOfMaterial;

    for (auto it = model.elems.Begin(); it.Valid(); it.Next()) {
        const FemModel::Elem& elem = it.Value();
        using AddFaces = void (ExteriorFaceTable::*)(int, const KTools::List<int>&);
        // Linear and quadratic variants of a shape share one member function, which receives the
        // element's full node list.
        AddFaces add = nullptr;
        switch (elem.type) {
        case FemModel::kTet4:
        case FemModel::kTet10: add = &ExteriorFaceTable::AddTetFaces; break;
        case FemModel::kPyramid5:
        case FemModel::kPyramid13: add = &ExteriorFaceTable::AddPyramidFaces; break;
        case FemModel::kWedge6:
        case FemModel::kWedge15: add = &ExteriorFaceTable::AddWedgeFaces; break;
        case FemModel::kBrick8:
        case FemModel::kBrick20: add = &ExteriorFaceTable::AddHexFaces; break;
        default: continue;  // shells, beams, planar and interface elements have no solid faces
        }
        // Only solid elements get this far, so a material used by shells alone has no region.
        // Sections 5, 5, 8 would give regions 0, 0, 1.
        int region = 0;
        if (const int* known = regionOfMaterial.Lookup(elem.section)) {
            region = *known;
        } else {
            region = tables.Count();
            regionOfMaterial.Insert(elem.section, region);
            materialOfRegion.Append(elem.section);
            tables.Append(std::make_unique<ExteriorFaceTable>());
        }
        try {
            (tables[region].get()->*add)(elem.id, elem.nodes);
        } catch (const ExteriorFaceTable::ElementInputError&) {
            // An element too short for its shape or with an unusable id enters no face at all.
        }
    }

    SurfaceFaces out;
    KTools::Dict<FaceKey, int> indexByKey;
    for (int region = 0; region < tables.Count(); ++region) {
        const ExteriorFaceTable& table = *tables[region];
        for (auto it = table.Begin(); it.Valid(); it.Next()) {
            const int index = it.Value();
            const ExteriorFaceTable::FaceCorners* corners = table.CornerTable().Lookup(index);
            const int* code = table.CodeTable().Lookup(index);
            if (corners == nullptr || code == nullptr) continue;
            // Dropping the last decimal digit of the code leaves the element id: 52 gives element
            // 5.
            const int element = *code / 10;
            // Regions are visited in ascending order, so a face already listed came from a lower
            // region and this one becomes its second side. A face that already has both sides is
            // left as it is.
            if (int* present = indexByKey.Lookup(it.Key())) {
                Face& face = out.faces_[*present];
                if (face.regionB < 0) {
                    face.regionB = region;
                    face.elementB = element;
                }
                continue;
            }
            Face face;
            // The face number equals the position in faces_, which lets indexByKey store it and
            // index the list with it later.
            face.faceNumber = out.faces_.Count();
            // Side B keeps its -1, meaning outside the mesh, unless a later region holds the same
            // face.
            face.regionA = region;
            face.elementA = element;
            for (int k = 0; k < 4; ++k) face.corners[k] = corners->ids[k];
            indexByKey.Insert(it.Key(), face.faceNumber);
            out.faces_.Append(face);
        }
    }
    for (int region = 0; region < materialOfRegion.Count(); ++region) {
        const int material = materialOfRegion[region];
        KTools::List<int>* list = out.materialRegions_.Lookup(material);
        if (list == nullptr) {
            out.materialRegions_.Insert(material, KTools::List<int>());
            // Looked up again to get a pointer to the stored list, not to the temporary that was
            // inserted.
            list = out.materialRegions_.Lookup(material);
        }
        list->AppendUnique(region);
    }
    return out;
}

// Turns the filter into a list of accepted region numbers, then advances to the first passing
// face. Filter -1 accepts the number -1 itself, the mark for outside the mesh, so exterior faces
// need no test of their own. An unknown material leaves the list empty and the iterator invalid
// from the start.
SurfaceFaceIterator::SurfaceFaceIterator(const SurfaceFaces& faces, int filter) : faces_(faces), filter_(filter)
{
    if (filter_ == -1) {
        accepted_.Append(-1);
    } else if (filter_ >= 0) {
        if (const KTools::List<int>* regions = faces_.RegionsOfMaterial(filter_)) accepted_ = *regions;
    }
    while (Valid() && !Passes(Current())) ++index_;
}

void SurfaceFaceIterator::Next()
{
    if (!Valid()) return;
    // Steps off the current face first; it passes the filter, so the search below would otherwise
    // stay on it.
    ++index_;
    while (Valid() && !Passes(Current())) ++index_;
}

bool SurfaceFaceIterator::Accepted(int region) const
{
    for (int i = 0; i < accepted_.Count(); ++i)
        if (accepted_[i] == region) return true;
    return false;
}

bool SurfaceFaceIterator::Passes(const SurfaceFaces::Face& face) const
{
    if (filter_ == -2) return true;
    // Filters below -2 have no meaning and pass nothing.
    if (filter_ < -2) return false;
    return Accepted(face.regionA) || Accepted(face.regionB);
}

// Needs a valid position. Under a material filter at least one side of a passing face is accepted,
// so if A is not, B is. For a face between regions 0 and 1, filtering by region 1's material shows
// 1 although A is 0.
int SurfaceFaceIterator::ShownRegion() const
{
    const SurfaceFaces::Face& face = Current();
    if (filter_ < 0) return face.regionA >= 0 ? face.regionA : face.regionB;
    return Accepted(face.regionA) ? face.regionA : face.regionB;
}
