#pragma once
// The contact data of one fretting model: the chosen contact pair of an analysed FE model, its
// contact side (the side with contact status) and opposite side as surface facets with areas,
// centroids, node coordinates and node normals, the outline of each side's facet patch, the
// nodes in closed contact, the edge of contact (the contact side's outline ordered into chains
// with a local frame per node) and the projections onto the opposite side. Built from the
// model, its results and the point locator, which are only read; model units.
//
// FretModelData is the record the core keeps per fretting model: the imported model's file and
// result sets, the requested pairs, the contact data, the life model of the last run and the
// fretting test data.
#include <memory>

#include "ktools/base/basis.hpp"
#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/tuples.hpp"
#include "ktools/base/vec.hpp"
#include "ktools/fem/fem_model.hpp"
#include "fracture/fretting/fret_raw_data.hpp"
#include "fracture/fretting/fretting_life.hpp"

namespace KTools {
class FemResults;
class MeshTools;
}  // namespace KTools

namespace Fretting {

class FretContactData {
public:
    /// Edge tables: (smaller node id, larger node id) -> 0.
    using EdgeTable = KTools::Dict<KTools::UPair<int>, int>;

    /// A contact status of at least this means closed contact.
    static constexpr double kClosedStatus = 1.5;
    /// A contact status of at least this counts as a contact condition when the side is chosen.
    static constexpr double kContactCondition = 0.51;

    bool valid = false;
    KTools::String contact_surface;
    KTools::String opposite_surface;
    KTools::List<KTools::FemModel::Elem> contact_elems;
    KTools::List<KTools::FemModel::Elem> opposite_elems;
    KTools::Dict<int, KTools::FemModel::Node> contact_node_recs;
    KTools::Dict<int, KTools::FemModel::Node> opposite_node_recs;
    KTools::Dict<int, KTools::Vec3D> contact_coords;
    KTools::Dict<int, KTools::Vec3D> opposite_coords;
    KTools::Dict<int, KTools::Vec3D> contact_normals;
    KTools::Dict<int, KTools::Vec3D> opposite_normals;
    KTools::List<FacetNode> contact_facets;
    KTools::List<FacetNode> opposite_facets;
    KTools::Dict<int, KTools::Vec3D> contact_outline_nodes;
    KTools::Dict<int, KTools::Vec3D> opposite_outline_nodes;
    KTools::List<int> eoc_chain;
    KTools::List<KTools::Vec3D> eoc_points;
    KTools::List<Basis> eoc_frames;
    KTools::List<KTools::Vec3D> eoc_projections;
    KTools::List<int> closed_node_ids;
    KTools::List<KTools::Vec3D> closed_node_points;
    KTools::List<int> closed_node_partners;
    KTools::List<KTools::Vec3D> closed_node_projections;
    double min_node_spacing = 1.0;   ///< smallest non-zero distance between two closed nodes
    double node_tolerance = 1.0e-6;  ///< a fifth of the smallest step between consecutive closed nodes

    /// Builds the record from the first of `contact_pairs` at `load_cases` (the first decides
    /// the contact side, the one with most closed nodes gives them). Never throws for missing
    /// data: a shortfall is logged as a warning and leaves `valid` false. The model's
    /// node-to-element map is refreshed; nothing else of the three objects changes.
    void Build(KTools::FemModel& model, const KTools::FemResults& results, const KTools::MeshTools& locator,
               const KTools::List<KTools::String>& contact_pairs, const KTools::List<KTools::ResultsId>& load_cases);

    // ----- Steps of Build, public for their tests -----

    /// Keeps the sides when a contact-side node has a status of at least 0.51 at `loadCase`;
    /// else exchanges node sets and surface names when an opposite node has one; else warns.
    void ChooseContactSide(const KTools::FemResults& results, const KTools::ResultsId& loadCase,
                           KTools::Dict<int, int>& contactNodes, KTools::Dict<int, int>& oppositeNodes);
    /// Corner coordinates and running-mean facet normals of one side's facets.
    static void ComputeNodeNormals(const KTools::FemModel& model, const KTools::List<KTools::FemModel::Elem>& elems,
                                   KTools::Dict<int, KTools::Vec3D>& coords, KTools::Dict<int, KTools::Vec3D>& normals);
    /// One facet location per element and the side's edge tables: every edge, and the edges
    /// used by an odd number of facets (the outline).
    static void CollectFacets(const KTools::FemModel& model, const KTools::List<KTools::FemModel::Elem>& elems,
                              KTools::List<FacetNode>& facets, EdgeTable& allEdges, EdgeTable& outlineEdges);
    /// Every node of an outline edge, once, with its model coordinates.
    static void CollectOutlineNodes(const KTools::FemModel& model, const EdgeTable& outlineEdges,
                                    KTools::Dict<int, KTools::Vec3D>& outlineNodes);
    /// The closed nodes of the load case with most of them (the first on ties), their
    /// coordinates and `min_node_spacing`.
    void FindClosedNodes(const KTools::FemModel& model, const KTools::FemResults& results,
                         const KTools::List<KTools::ResultsId>& load_cases);
    /// The contact-side corner nodes with a status of at least 1.5 at `loadCase`.
    void CollectClosedNodes(const KTools::FemResults& results, const KTools::ResultsId& loadCase,
                            KTools::Dict<int, int>& closed) const;

    // ----- Edge of contact and opposite-side projection (fret_edge_of_contact.cpp) -----

    /// The second half of Build: walk edges, chains, frames, projections, `node_tolerance`;
    /// sets `valid`.
    void BuildEdgeOfContact(const EdgeTable& allEdges, const EdgeTable& outlineEdges);
    /// Removes every edge of `walk` whose two nodes both have more than two walk edges.
    static void PruneBranchEdges(EdgeTable& walk);
    /// The first end of an edge that belongs to that edge only (`closed` false); else the first
    /// node of the first edge with `closed` true; -1 for an empty table.
    static int FindChainStart(const EdgeTable& walk, bool& closed);
    /// Orders the walk edges into chains one after another in `chain`; an edge is never taken
    /// twice, so every edge set ends.
    static void WalkChains(EdgeTable walk, KTools::List<int>& chain);
    /// One frame per chain node: e1 = unit(normal x tangent), e2 the stored node normal, e3 the
    /// unit tangent.
    static void ChainFrames(const KTools::List<int>& chain, const KTools::Dict<int, KTools::Vec3D>& coords,
                            const KTools::Dict<int, KTools::Vec3D>& normals, KTools::List<Basis>& frames);

    /// The corner count of a facet: 3 for types 12 and 13, 4 for 14 and 15, else 0.
    static int CornerCount(const KTools::FemModel::Elem& elem);
    /// The edge key of two nodes, the smaller id first.
    static KTools::UPair<int> EdgeKey(int a, int b);

private:
    void Reset();
};

class FretModelData {
public:
    FretModelData() = default;
    FretModelData(const FretModelData&) = delete;
    FretModelData& operator=(const FretModelData&) = delete;

    KTools::String model_file;
    int load_case_count = 0;
    KTools::List<KTools::ResultsId> load_cases;
    bool multi_step = false;
    KTools::ResultsId first_load_case{-1, -1};
    KTools::ResultsId last_load_case{-1, -1};
    KTools::List<KTools::String> contact_pairs;
    FretContactData contact_data;
    std::unique_ptr<FrettingNucleationLife> life_model;   ///< of the last nucleation run
    FretRawData raw_data;
    /// Whether the main view colours the model boundary by region (set by the GUI's fretting
    /// model import and its region colour switch; the core never reads it).
    bool color_regions = false;

    /// False when a mid-side node of a 10-node tetrahedron, 13-node pyramid, 15-node wedge or
    /// 20-node brick has status exactly 0 at `first_load_case` while the mean status of the two
    /// corners of its edge is positive (results that carry no status at mid-side nodes).
    bool CheckMidsideStatus(const KTools::FemModel& model, const KTools::FemResults& results) const;
};

}  // namespace Fretting
