#pragma once
// Hand-over of an FE model to the model-surface reconstruction (GeomRecon) and to the front end
// of the crack-insertion mesher (Msh3D::CrackRegion3D). A solid model hands over its nodes and
// solid elements; a surface model its nodes and facets (types 12 to 15), with four model values
// (ValueIntMap) giving each facet its two regions ("FacetRgn0", "FacetRgn1") and its retained
// flag ("RetainedFacets"), and each region its material ("RegionMat"). The adapters only read
// the model. A node is retained when its values hold "Retain" (only the name counts).
#include "ktools/base/dict.hpp"
#include "ktools/base/except.hpp"
#include "ktools/base/string.hpp"
#include "ktools/fem/fem_model.hpp"

class GeomRecon;
namespace Msh3D {
class CrackRegion3D;
}

/// A surface model lacks one of its four table values, holds it as another kind, or a facet
/// lacks its entry in one.
class SurfaceModelFormatError : public KTools::ExceptBase {
public:
    /// key -1: the value itself is missing or of another kind.
    SurfaceModelFormatError(const KTools::String& valueName, int key);
    const KTools::String& ValueName() const { return valueName_; }
    int Key() const { return key_; }

private:
    KTools::String valueName_;
    int key_;
};

/// Solid element id -> region, as the adapters give it: with numberBySection every (material,
/// coordinate system) pair of the section table, in its order, numbers a region from 1; else
/// the region is the section id. An element whose section is not in the table takes the region
/// of the element before it in table order (the first: 1, or one more than the pair count).
void ElemRegions(const KTools::FemModel& model, bool numberBySection, KTools::Dict<int, int>& regions);
/// Nodes and solid elements (types 0 to 7, all passed as linear) of a solid model; regions are
/// numbered by (material, coordinate system) pairs of the section table when numberBySection,
/// else they are the section ids. `reserved` is not read. With reconstructNow the
/// reconstruction runs at the end.
void GeomReconFromFemModel(const KTools::FemModel& model, GeomRecon& recon, bool numberBySection, int reserved,
                           bool reconstructNow);
/// Nodes and facets of a surface model (quadratic facets by their corners), the region
/// materials, then the reconstruction. Throws SurfaceModelFormatError.
void GeomReconFromSurfFemModel(const KTools::FemModel& model, GeomRecon& recon);
/// Feeds a solid model into the mesher's region: the retained-vertex setter (flag 1) for every
/// node a solid element uses whose values hold "Retain"; AddNode for every such used node
/// (retained as above); AddElem for every solid element (types 0 to 7: shape type / 2, order
/// type % 2, the region of ElemRegions); last the retained-vertex setter (flag 1) for every node,
/// used or not, whose values hold "UEdge". The region's feed errors pass to the caller; a solid
/// element with fewer nodes than its type has throws std::invalid_argument naming it.
void CrackRegionFromFemModel(const KTools::FemModel& model, bool numberBySection, Msh3D::CrackRegion3D& region);
/// Nodes (none retained), the linear facets (types 12 and 14) and the region materials of a
/// surface model. Throws SurfaceModelFormatError.
void CrackRegionFromSurfFemModel(const KTools::FemModel& model, Msh3D::CrackRegion3D& region);
