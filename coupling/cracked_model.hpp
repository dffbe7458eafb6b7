#pragma once
// The cracked FE model built from the meshed crack region: its nodes, its quadratic elements
// given back a section of the source model, and per front template two node sets
// ("front_nodes_<id>", "front_temp_nodes_<id>") with typed values, from which the template can
// be found again without the mesher.
#include <functional>

#include "ktools/base/dict.hpp"
#include "ktools/fem/fem_model.hpp"
#include "msh3d/remesh/crack_region.hpp"

class CrackFrontIds;

/// Region number -> section id of `source`, matching the region numbering of the crack-region
/// feed: with numberBySection the first section of each new (material, coordinate system) pair,
/// in table order, maps its region number (1, 2, ...) to its own id; else every section id maps
/// to itself.
void RegionSectionMap(const KTools::FemModel& source, bool numberBySection, KTools::Dict<int, int>& map);

/// Writes the two node sets of segment `segment` of a crack template under front id `frontId`
/// (nothing when the template has fewer than two rings). Sets already holding ids keep them;
/// their value tables are replaced. std::out_of_range when the segment or a front node index
/// lies outside the template's lists.
void WriteCrackTemplateSets(int frontId, const Msh3D::CrackRegion3D::FrontTemplateInfo& info, int segment,
                            KTools::FemModel& model);
/// The notch-template form of WriteCrackTemplateSets for the first segment of the given data.
void WriteNotchTemplateSets(int frontId, const Msh3D::CrackRegion3D::FrontTemplateInfo& info,
                            KTools::FemModel& model);
/// Fetches the template data of front `frontId` from the region, then as above.
void WriteNotchTemplateSets(int frontId, const Msh3D::CrackRegion3D& region, KTools::FemModel& model);

/// The crack data of the meshed region as named sets of `model`: the crack-face node pairs
/// (from the region's twin table), the crack-face pairs, the main-side (upper) and mate-side
/// (lower) crack-face nodes, the notch or void surface nodes and faces, and per front line its
/// front id, closed flag and nodes. Writes "all_crack_node_pairs", "all_crack_faces",
/// "all_main_side_nodes", "all_mate_side_nodes", "all_void_nodes", "all_void_faces" (each only
/// with content), and for every front "front_nodes_<id>", emptied and refilled in front order
/// with a new value table holding "closed", and "all_front_nodes".
void WriteCrackNodeSets(const Msh3D::CrackRegion3D& region, KTools::FemModel& model);

/// Template data of one front id, as the region's GetFrontTemplateInfo answers it.
using FrontTemplateLookup = std::function<Msh3D::CrackRegion3D::FrontTemplateInfo(int)>;

/// The region's front index (the key of its templates and front lines) of each front id of
/// `ids`: the flaw hand-over draws one new id per front, in front order, so the j-th new id is
/// front j. Old ids belong to no front of the flaw being inserted and are not in the table.
KTools::Dict<int, int> FrontIndexOfId(const CrackFrontIds& ids);

/// Fills the new, empty `model` from the region's completed output mesh: every node (coordinate
/// system 0), every element (tet10, pyramid13, wedge15 or brick20 by its node count; section:
/// the RegionSectionMap entry of its region, 1 when none). With useTemplates: a notch writes
/// the template sets of the first front id of `ids` (old ids, then new ids); a crack looks up
/// every such id: no template segment terminates the id, one segment writes its sets under the
/// id, several segments each draw a split id of the front and write under it. Last the region's
/// crack data (WriteCrackNodeSets), whose front node sets replace template ones of the same id.
/// `reserved` is not read. std::invalid_argument for an element whose node count is none of 10,
/// 13, 15, 20. The region keys its templates and front lines by front index: the first form
/// looks the templates up through FrontIndexOfId (an id without an index has no template), and
/// both write a front line of index j under the j-th new id when the record has one.
void FemModelFromCrackRegion(const Msh3D::CrackRegion3D& region, bool useTemplates, KTools::FemModel& model,
                             CrackFrontIds& ids, const KTools::FemModel& source, bool numberBySection, int reserved,
                             bool notch);
/// As above, with the template data taken from `lookup` instead of the region.
void FemModelFromCrackRegion(const Msh3D::CrackRegion3D& region, bool useTemplates, KTools::FemModel& model,
                             CrackFrontIds& ids, const KTools::FemModel& source, bool numberBySection, int reserved,
                             bool notch, const FrontTemplateLookup& lookup);
