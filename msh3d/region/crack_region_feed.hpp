#pragma once
// Feeding an FE model into a crack region: a volume model (nodes, solid elements, retained and
// "UEdge" vertices) or a surface model (nodes, facets with their side regions, region
// materials). The feed's errors (duplicate ids, order mismatch) and the model's value errors
// pass to the caller.
namespace KTools {
class FemModel;
}
namespace Msh3D {
class CrackRegion3D;
}

/// Feeds a volume model: the retained-vertex setter (flag 0) for every node carrying the node
/// data "Retain"; AddNode for every node used by an element (retained when it carries "Retain");
/// AddElem for every element of types 0 to 7 (shape type / 2, order type % 2); last the
/// retained-vertex setter (flag 1) for every node carrying "UEdge". With `numberRegions` an
/// element's region is its section id; without it every element is in region 0.
void FeedCrackRegionFromFemModel(bool numberRegions, const KTools::FemModel& model, Msh3D::CrackRegion3D& region);

/// Feeds a surface model: AddNode for every node (not retained); AddBoundaryFace for every
/// facet of types 12 and 14, its sides and retained flag from the integer element data
/// "FacetRgn0", "FacetRgn1" and "RetainedFacets" (retained when not 0); AddRegionMaterial for
/// every (region, material) pair of the model's integer list "RegionMat". A facet without one
/// of its values throws the model's MissingValueError; a "RegionMat" list of odd length throws
/// std::invalid_argument.
void FeedCrackRegionFromSurfModel(const KTools::FemModel& model, Msh3D::CrackRegion3D& region);
