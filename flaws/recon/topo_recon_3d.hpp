#pragma once
// TopoRecon3D: the face grouping of the boundary reconstruction. It takes the exterior facets of
// an FE model (triangles with vertex ids, the side numbers on their two sides and a retained
// flag) and partitions them into face groups (future model faces), from which it derives edge
// groups (chains of mesh edges bounding the faces) and vertex groups (their ends). It works on
// ids only; geometry comes from callbacks the owner installs. Owns its groups and tables; the
// callback contexts belong to the owner. Angles in degrees.
#include <cstdint>
#include <memory>
#include <vector>

#include "flaws/recon/flat_index.hpp"
#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/tuples.hpp"
#include "ktools/base/vec.hpp"

class TopoRecon3D {
public:
    /// Member id -> value (a facet's side value 0 or 1, or 1 for edges and vertices).
    using Group = KTools::Dict<int, int>;
    using GroupList = KTools::List<std::unique_ptr<Group>>;

    /// One retained element face: the facets it became and its vertex ids.
    struct RetainedFace {
        KTools::List<int> facets;
        KTools::List<int> vertices;
    };

    /// (a, b, facet, context) -> the unit vector along the edge from a to b and the unit vector in
    /// the facet's plane perpendicular to the edge towards the facet's centroid.
    using EdgeInFacetFn = void (*)(int a, int b, int facet, void* context, KTools::Vec3D& along,
                                   KTools::Vec3D& inward);
    /// (a, b, flag, facet, context) -> the unit vector from a to b.
    using NodeDirectionFn = KTools::Vec3D (*)(int a, int b, int flag, int facet, void* context);
    /// (vertex, context) -> its coordinates.
    using NodeCoordFn = KTools::Vec3D (*)(int vertex, void* context);

    /// The cosine terms are computed with pi held as this value.
    static constexpr double kPi = 3.14159265359;
    /// Vertex flag bits.
    static constexpr int kRetainedVertex = 1;
    static constexpr int kUserEdgeVertex = 2;

    TopoRecon3D(double kinkAngle, int firstEdgeId);
    TopoRecon3D(const TopoRecon3D& other);
    TopoRecon3D& operator=(const TopoRecon3D&) = delete;

    /// Adds a facet to the last face group with side value 0 (creating the first group).
    void AddFace(int facet, const KTools::List<int>& vertices, int side0, int side1, bool retained);
    /// Records that the listed facets (added separately) form one retained face.
    void AddRetainedQuad(const KTools::List<int>& facets, const KTools::List<int>& vertices);

    // --- Stages of the driver -----------------------------------------------------------

    /// Cuts the face groups by unordered side-number pair; within a group every facet's side
    /// value then selects the same side number.
    void FindSameAdjacentFaceGroups();
    /// Gives every retained face a face group of its own and flags its vertices.
    void FindRetainedFaceGroups();
    /// Numbers every facet edge and lists the facets of each edge.
    void BuildAdjacentFaceTable();
    /// Splits every face group into pieces connected through shared mesh edges.
    void FindContiguousFaceGroups();
    /// Gives all facets of a face group the orientation of its first facet.
    void MakeOrientationConsistent();
    /// Edge group a: the rim edges of face group a and its edges between two user-edge vertices.
    void FindFaceGroupBoundaryEdges();
    /// Keeps together only edges that belong to the edge groups of the same face groups.
    void SplitEdgeGroupsByFaceGroups();
    /// Splits every edge group into pieces connected through vertices.
    void FindContiguousEdgeGroups();
    /// Entry r lists the face groups with side number r on one side, with r's slot (0 or 1).
    void CreateRegionFaces();
    /// Vertex group a: the ends of edge group a (one vertex of a closed loop).
    void FindEdgeGroupEndVerts();
    /// Keeps together only vertices that end the same edge groups.
    void SplitVertGroupsByEdgeGroups();
    /// Cuts every face group along its sharp inner edges (kink angle, smooth angle); a closed
    /// group that nothing cuts is broken into single facets.
    void FindSmoothFaceGroups();
    /// Every facet reachable from `seed` across edges of `edges`, through `edgeFacets`.
    void FloodFacets(int seed, const KTools::Dict<int, KTools::List<int>>& edgeFacets, const Group& edges,
                     Group& result);
    /// Cuts every edge group into chains that pass only smooth, unflagged two-edge vertices.
    void FindSmoothEdgeGroups();
    /// The unit vector along the edge in its reference facet's winding; zero when the edge's
    /// lower vertex is not in that facet.
    KTools::Vec3D EdgeDirection(int edge, int vertex);
    /// Switches planar seeding; only with `on` are the angle and the minimum stored.
    void SetPlanarSeed(bool on, double planarAngle, int minPlanarFacets);
    /// Makes each large enough cluster of nearly coplanar facets a face group of its own.
    void DoPlanarSeed();
    /// Cuts each face group into pieces joined across edges that are not folded back the wrong way.
    void SplitFaceGroupsAtFolds();
    /// The driver: every grouping stage in order, each under a timer of nesting level 4.
    void DoBuildLists();
    /// Writes the member ids of the region, face, edge and vertex groups to "test_grp.grp" in
    /// the working directory (created or truncated), for inspecting a reconstruction. A file
    /// that cannot be written loses the dump silently.
    void DumpGroups() const;
    /// The smooth angle of a kink angle, in degrees.
    static double SmoothAngle(double kinkAngle);

    /// Delete later groups that hold an earlier group's first member: one per earlier face
    /// group, every one for edge and vertex groups.
    void RemoveDuplicateFaceGroups();
    void RemoveDuplicateEdgeGroups();
    void RemoveDuplicateVertGroups();

    // --- Queries --------------------------------------------------------------------------

    /// The facet's vertex list in winding order (the object's own), or null.
    KTools::List<int>* FacetVertices(int facet);
    /// The facet's two side numbers; (-1, -1) for a facet never added.
    void FacetRegions(int facet, int& firstSide, int& secondSide) const;
    /// The id of the mesh edge (a, b), numbering it when new.
    int EdgeId(int a, int b);

    GroupList region_groups;
    GroupList face_groups;
    GroupList edge_groups;
    GroupList vertex_groups;
    GroupList region_faces;
    KTools::Dict<int, KTools::List<int>> facet_vertices;
    KTools::Dict<int, KTools::UPair<int>> facet_sides;
    KTools::Dict<int, KTools::List<int>> edge_faces;        ///< mesh-edge id -> facets, in order of first use
    KTools::Dict<KTools::UPair<int>, int> edge_ids;          ///< (lower, higher) vertex ids -> mesh-edge id
    KTools::Dict<int, KTools::UPair<int>> edge_vertices;     ///< mesh-edge id -> (lower, higher)
    int edge_counter;
    KTools::Dict<int, int> vertex_flags;
    double kink_angle;
    double cos_kink;
    bool planar_seed = false;
    double planar_angle = 0.0;
    double cos_planar = 0.0;
    int min_planar_facets = 0;
    EdgeInFacetFn edge_in_facet = nullptr;
    void* edge_in_facet_context = nullptr;
    NodeDirectionFn node_direction = nullptr;
    void* node_direction_context = nullptr;
    NodeCoordFn node_coord = nullptr;
    void* node_coord_context = nullptr;
    int retained_face_counter = 0;
    KTools::Dict<int, RetainedFace> retained_faces;
    KTools::Dict<int, int> facet_retained_face;

private:
    struct EdgeCodeHash {
        std::uint64_t operator()(std::uint64_t code) const;
    };
    // EdgeId's lookup: the grouping stages ask it millions of times for a few hundred thousand
    // edges, where one probe of an open-addressing index beats a bucket and a chain of edge_ids.
    // Keyed by the packed (lower, higher) pair; the value is the edge's place in edge_id_list_.
    // edge_ids stays the table of record, filled as before.
    FlatIndex<std::uint64_t, EdgeCodeHash> edge_index_;
    std::vector<int> edge_id_list_;                ///< mesh-edge ids in order of numbering
    std::vector<KTools::UPair<int>> edge_ends_;    ///< their (lower, higher) vertex ids
    /// The place of the mesh edge (a, b) in numbering order, numbering it when new.
    int EdgePlace(int a, int b);

    // The edge-to-facets table of a group: facets in the group's order, edges in winding order.
    KTools::Dict<int, KTools::List<int>> EdgeTable(const Group& group);
    // The inward vector (and, through `along`, the edge direction) of the facet at edge (a, b),
    // the edge's vertices taken in the facet's winding.
    KTools::Vec3D Inward(int facet, int a, int b, KTools::Vec3D* along = nullptr);
    // Breaks a group none of whose edges has a single facet into single facets.
    void BreakClosedGroup(int index);

    // The facet's near side (what its side value selects) and far side.
    int NearSide(int facet, int value) const;
    int FarSide(int facet, int value) const;
};
