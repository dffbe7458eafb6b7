#pragma once
// SurfaceFaces: the faces that bound the solid elements of an FE model, for drawing its outer
// surface. A face is listed when one side lies outside the mesh (exterior face) or when its two
// sides belong to elements of different materials (interface face, listed once with both
// regions). Only corner nodes are kept: a quadratic element's mid-side nodes never appear.
// A region is the set of elements of one material id; region indices count from 0 in the order
// in which the material ids are first met in the model's element table.
#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
#include "ktools/fem/fem_model.hpp"

class SurfaceFaces {
public:
    struct Face {
        int faceNumber = 0;
        int regionA = -1;   ///< region on the first side; -1 outside the mesh
        int regionB = -1;   ///< region on the second side; -1 outside
        int elementA = -1;
        int elementB = -1;
        int corners[4] = {-1, -1, -1, -1};  ///< corner 3 is -1 for a triangle

        int CornerCount() const noexcept { return corners[3] < 0 ? 3 : 4; }
        bool IsExterior() const noexcept { return regionA < 0 || regionB < 0; }
    };

    SurfaceFaces() = default;

    /// The boundary faces of the model's solid elements (tetrahedra, pyramids, wedges, bricks,
    /// linear or quadratic); other element types are skipped.
    static SurfaceFaces FromModel(const KTools::FemModel& model);

    const KTools::List<Face>& Faces() const noexcept { return faces_; }
    /// Material id -> region indices of that material (each listed once).
    const KTools::Dict<int, KTools::List<int>>& MaterialRegions() const noexcept { return materialRegions_; }
    /// The region list of a material id; null when the material has none.
    const KTools::List<int>* RegionsOfMaterial(int materialId) const { return materialRegions_.Lookup(materialId); }
    int MaterialCount() const noexcept { return materialRegions_.Count(); }

private:
    KTools::List<Face> faces_;
    KTools::Dict<int, KTools::List<int>> materialRegions_;
};

/// A cursor over the faces of one SurfaceFaces that pass a filter: -2 = every face; -1 = the
/// faces with a side outside the mesh; a material id >= 0 = the faces that have a side in one of
/// that material's regions (a material without regions passes nothing).
class SurfaceFaceIterator {
public:
    SurfaceFaceIterator(const SurfaceFaces& faces, int filter);

    bool Valid() const noexcept { return index_ < faces_.Faces().Count(); }
    void Next();
    const SurfaceFaces::Face& Current() const { return faces_.Faces()[index_]; }
    /// The region the current face is coloured by: with a negative filter region A when it is
    /// >= 0, else region B; with a material filter region A when it is accepted, else region B.
    int ShownRegion() const;

private:
    bool Passes(const SurfaceFaces::Face& face) const;
    bool Accepted(int region) const;

    const SurfaceFaces& faces_;
    int filter_;
    KTools::List<int> accepted_;
    int index_ = 0;
};
