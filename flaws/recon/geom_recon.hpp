#pragma once
// GeomRecon: the reconstructed exterior surface of one FE model. It is filled from a solid mesh
// (nodes and solid elements; the exterior faces come from the mesh boundary) or from a surface
// mesh (nodes and facets), and Reconstruct groups the facets into faces, edges and vertices
// (TopoRecon3D). LookupTables is its element face topology: every element face gets an id, faces
// shared by two elements are matched whatever the elements' node order, and each face knows the
// elements on its two sides. Owns everything it holds. Model units, angles in degrees.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "ktools/base/except.hpp"
#include "flaws/recon/flat_index.hpp"
#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/tuples.hpp"
#include "ktools/base/vec.hpp"
#include "ktools/geometry/bspline3d.hpp"
#include "ktools/geometry/cubic_bez_surf.hpp"
#include "ktools/topology/element_topology.hpp"
#include "ktools/topology/mesh_topology.hpp"

class MeshBoundary3D;
class TopoRecon3D;

class GeomRecon {
public:
    /// The base of the reconstruction's input errors (no members).
    class GeomReconException : public KTools::TextError {};
    /// A node id given twice (no data).
    class DuplicateNodeId : public GeomReconException {};
    /// An element id given twice (no data).
    class DuplicateElemId : public GeomReconException {};
    /// An element or facet names a node that has no coordinates.
    class UnknownNodeId : public GeomReconException {
    public:
        explicit UnknownNodeId(int nodeId) : node_id(nodeId) {}
        int NodeId() const { return node_id; }
        int node_id;
    };

    /// Element kinds of AddElement.
    enum ElementKind : int { kTetrahedron = 0, kPyramid = 1, kWedge = 2, kBrick = 3 };
    /// Node flag bits.
    static constexpr int kRetainedNode = 1;
    static constexpr int kUserEdgeNode = 2;

    /// A facet of surface-mesh input; node3 is -1 for a triangle.
    struct Facet {
        int id = 0;
        int nodes[4] = {-1, -1, -1, -1};
        int region0 = -1;
        int region1 = -1;
        bool retained = false;
    };

    /// Element face and edge topology. Throws KTools::MeshTopo3D::MeshTopologyError (FaceFull)
    /// for a face met by a third element. Copies are deep.
    class LookupTables {
    public:
        /// One face: the creating element `elem_b`, the element that met it with the opposite
        /// winding `elem_a` (-1 until then), and its corner ids in the creating element's
        /// winding, rotated to start at the smallest id.
        struct Face {
            int elem_a = -1;
            int elem_b = -1;
            int nodes[4] = {-1, -1, -1, -1};
            int count = 0;
        };
        /// Coordinates of a node; the default answers the origin for every node.
        using CoordLookup = KTools::Vec3D (*)(int nodeId, const void* context);

        LookupTables() = default;

        void AddTet(int elemId, const int* nodes) { AddElement(elemId, nodes, kTetShape); }
        void AddPyramid(int elemId, const int* nodes) { AddElement(elemId, nodes, kPyramidShape); }
        void AddWedge(int elemId, const int* nodes) { AddElement(elemId, nodes, kWedgeShape); }
        /// A brick whose node 0 equals node 1 and node 4 equals node 5 is added as the wedge
        /// (0, 3, 2, 4, 7, 6).
        void AddBrick(int elemId, const int* nodes);

        /// The record of a face id taken from these tables.
        const Face& FaceRecord(int faceId) const;
        /// The element's face ids in its face-table order; empty for an unknown element.
        std::span<const int> ElemFaces(int elemId) const
        {
            const int slot = ElemSlot(elemId);
            return slot < 0 ? std::span<const int>() : SlotFaces(slot);
        }
        /// ElemFaces by the element's slot (see ElemSlot).
        std::span<const int> SlotFaces(int slot) const
        {
            const auto s = static_cast<std::size_t>(slot);
            return {slot_face_ids.data() + slot_face_start[s],
                    static_cast<std::size_t>(Topology(slot_shapes[s]).faceCount)};
        }
        /// The faces that have the element edge (a, b), newest first.
        KTools::List<int> EdgeFaces(int a, int b) const;
        /// The face table the element was added with; null for an unknown element.
        const KTools::ElementTopology* ElemTable(int elemId) const;
        /// The element's slot: 0, 1, ... in order of first addition; -1 for an unknown element.
        /// Side tables indexed by slot serve where a hash lookup by id would be slow.
        int ElemSlot(int elemId) const
        {
            if (elemId >= 0 && static_cast<std::size_t>(elemId) < dense_slots_.size()) {
                const int slot = dense_slots_[static_cast<std::size_t>(elemId)];
                if (slot >= 0) return slot;
            }
            return sparse_slots_.Find(elemId);
        }
        /// Number of slots (distinct elements added).
        int SlotCount() const { return static_cast<int>(slot_shapes.size()); }
        /// Additions that left a face without one of the elements listing it: an element id
        /// added again, or a face met with the winding of its creator (which then loses it).
        int Displacements() const { return displacements_; }

        int FaceCount() const { return face_count; }
        /// Frees the index that matches the faces of new elements (tens of megabytes for a large
        /// mesh) once the additions are done; a later addition first rebuilds it from the records.
        void ReleaseFaceIndex();

        /// The owner's coordinate source (see CoordLookup); context is handed back to it.
        void SetCoordLookup(CoordLookup lookup, const void* context);
        KTools::Vec3D Coordinates(int nodeId) const;

        /// Face id i at index i - 1 (ids run 1, 2, ...). Large arrays grow in place on large
        /// pages: millions of faces would otherwise be copied and faulted in over and over.
        PodArray<Face> face_records;
        /// Face id i at index i - 1: 1 once a second element has met the face, else 0.
        PodArray<unsigned char> face_shared;
        int face_count = 0;

    private:
        /// The element shapes, each with its face table (Topology).
        enum Shape : unsigned char { kTetShape = 0, kPyramidShape = 1, kWedgeShape = 2, kHexShape = 3 };
        static const KTools::ElementTopology& Topology(unsigned char shape)
        {
            static constexpr const KTools::ElementTopology* kTables[4] = {
                &KTools::kTetTopology, &KTools::kPyramidTopology, &KTools::kWedgeTopology, &KTools::kHexTopology};
            return *kTables[shape & 3];
        }

        struct FaceKeyHash {
            std::uint64_t operator()(const KTools::FaceKey& k) const;
        };
        struct EdgeKeyHash {
            std::uint64_t operator()(std::uint64_t k) const;
        };
        struct IdHash {
            std::uint64_t operator()(int id) const;
        };
        struct EdgeList {
            int head = -1;  ///< oldest entry
            int tail = -1;  ///< newest entry
        };
        struct EdgeEntry {
            int face = 0;
            int next = -1;
        };
        /// One completed element addition: its shape and which of its faces it created. Its
        /// corner ids (in call_nodes_) and face ids (in slot_face_ids) follow those of the calls
        /// before it.
        struct Call {
            unsigned char shape = kTetShape;
            unsigned char new_faces = 0;  ///< bit f: local face f was created by this addition
        };

        void SetSlot(int elemId, int slot);
        /// Brings the edge index up to the last call (the edges are indexed on first use only).
        void IndexEdges() const;

        // Lookup-only side tables (nothing walks them, so their order is free).
        /// Face ids by corner key, open addressing from the top bits of the key's hash:
        /// (upper half of the hash << 32) | id, 0 for an empty slot; a key is confirmed against
        /// the face's record.
        PodArray<std::uint64_t> face_slots_;
        std::size_t face_mask_ = 0;
        int face_shift_ = 64;  ///< 64 - log2 of the slot count
        /// Where the search for a face with this hash (or a slot holding its tag) starts.
        std::size_t FaceHome(std::uint64_t hash) const
        {
            return face_shift_ < 64 ? static_cast<std::size_t>(hash >> face_shift_) : 0;
        }
        /// The id of the face with `key` (hash `hash`), or `newId` entered for it.
        int FindOrAddFace(const KTools::FaceKey& key, std::uint64_t hash, int newId);
        void GrowFaceSlots();
        /// The index of every face record, after ReleaseFaceIndex.
        void RebuildFaceSlots();
        std::vector<Call> calls_;
        PodArray<int> call_nodes_;
        mutable FlatIndex<std::uint64_t, EdgeKeyHash> edge_index_;  ///< sorted node pair -> edge list
        mutable std::vector<EdgeList> edge_lists_;
        mutable std::vector<EdgeEntry> edge_entries_;               ///< oldest first along `next`
        mutable std::size_t indexed_calls_ = 0;
        mutable std::size_t indexed_nodes_ = 0;                     ///< corner ids of the indexed calls
        mutable std::size_t indexed_faces_ = 0;                     ///< face ids of the indexed calls
        int displacements_ = 0;
        PodArray<int> dense_slots_;                               ///< slot by element id, -1 none
        FlatIndex<int, IdHash> sparse_slots_;                     ///< ids past the dense range
        PodArray<int> slot_face_start;                              ///< into slot_face_ids
        std::vector<unsigned char> slot_shapes;                     ///< the shape each slot was last added as
        PodArray<int> slot_face_ids;

    private:
        void AddElement(int elemId, const int* nodes, Shape shape);

        CoordLookup coord_lookup_ = nullptr;
        const void* coord_context_ = nullptr;
    };

    /// One mesh edge of a model edge's chain, in chain order, with its curve parameters.
    struct EdgeSegData {
        int node0 = 0;
        int node1 = 0;
        unsigned char byte_flags[2] = {0, 0};
        double t0 = 0.0;
        double t1 = 1.0;
        int seg_id = -1;
        bool mark = true;
    };
    /// One model edge: a chain of mesh edges from `start_node` to `end_node` (equal for a closed
    /// loop) and the spline through it, parameter 0 at the head and 1 at the tail.
    struct EdgeData {
        int start_node = 0;
        int end_node = 0;
        int group_index = -1;
        KTools::List<EdgeSegData> segs;
        std::unique_ptr<KTools::BSpline3D> curve;

        EdgeData() = default;
        EdgeData(const EdgeData& other);
        EdgeData& operator=(const EdgeData& other);
    };

    /// The patches of one region, oriented for it: copies keyed by facet id.
    struct RegionPatches {
        KTools::Dict<int, KTools::CubicBezSurf> patches;
        int Count() const { return patches.Count(); }
    };

    /// What the geometry callbacks of the face grouping receive.
    struct CallbackContext {
        TopoRecon3D* topo = nullptr;
        const KTools::Dict<int, KTools::Vec3D>* nodes = nullptr;
    };

    GeomRecon();
    /// Deep copy; the copy's tables, boundary and face grouping refer to its own nodes.
    GeomRecon(const GeomRecon& other);
    GeomRecon& operator=(const GeomRecon&) = delete;
    ~GeomRecon();

    void SetKinkAngle(double degrees) { kink_angle = degrees; }
    void SetPlanarSeed(bool on, double planarAngle, int minPlanarFacets);

    /// Stores the node; throws DuplicateNodeId for an id already present (after replacing its
    /// coordinates).
    void AddNode(int id, double x, double y, double z, bool retained);
    /// AddNode for each id in turn (retained[i] nonzero for a retained node); the ids must be
    /// distinct, as a table's keys are. Into an empty reconstruction the nodes go in one pass
    /// that leaves the node table as the calls one by one would.
    void AddNodes(std::span<const int> ids, std::span<const KTools::Vec3D> points,
                  std::span<const unsigned char> retained);
    /// Records a solid element of `kind` with its corner (and, with `midside`, mid-side) node ids.
    /// Throws DuplicateElemId for an id already present, and the lookup tables' error for a face
    /// met a third time.
    void AddElement(int id, int region, int kind, int midside, const KTools::List<int>& nodeIds);
    /// Stores a facet of surface-mesh input (switching to surface mode); true when the id is new.
    bool AddSurfaceFacet(int id, int nodeCount, const int* nodeIds, int region0, int region1, bool retained);
    /// Records a region's material (switching to surface mode).
    void AddRegionMaterial(int region, int material);

    /// Rebuilds the face grouping from the stored input. Throws UnknownNodeId for a facet node
    /// without coordinates, and MeshBoundary3D::InvalidMesh from the boundary.
    void Reconstruct(bool report);

    /// One model edge per edge group of the face grouping, with its chain and curve.
    void BuildEdges();
    /// BuildEdges, then one cubic Bezier triangle per facet with smoothed node normals per face
    /// group, following the open model-edge curves.
    void MakeGeoPatches();

    // --- Queries after Reconstruct (geom_recon_queries.cpp) --------------------------------

    /// The exterior faces as the mesh gave them: face number -> corner node ids (built on first
    /// use: the boundary's exterior faces for a solid mesh, the facets for a surface mesh).
    const KTools::Dict<int, KTools::List<int>>& GetOriginalFaces() const;
    /// The side numbers met on the exterior faces (-1 for an empty side).
    KTools::Set<int> GetRegionIds() const;
    /// The node's position and its area-weighted face normal (not rescaled). False when no face
    /// has the node at a corner; a surface node at no corner logs a warning.
    bool GetSurfaceNodeNormal(int node, KTools::Vec3D& position, KTools::Vec3D& normal) const;
    /// Copies of the patches of the facets with `side` on one side, reversed where `side` is the
    /// facet's first side; side -1 gives the patches of facets with an empty side.
    RegionPatches GetRegionPatches(int side) const;
    /// For each point, whether it lies inside the solid bounded by the exterior patches (summed
    /// solid angles, near 4 pi inside); `refine` lets close patches be subdivided on the surface.
    void PointsInside(const KTools::List<KTools::Vec3D>& points, KTools::List<bool>& results, bool refine) const;
    /// The signed solid angle of the flat triangle a, b, c seen from p.
    static double SolidAngle(const KTools::Vec3D& p, const KTools::Vec3D& a, const KTools::Vec3D& b,
                             const KTools::Vec3D& c);

    /// Twice the area of the triangle a, b, c: |(c - a) x (b - a)|; 0 when an edge from a is empty.
    static double FacetArea(const KTools::Vec3D& a, const KTools::Vec3D& b, const KTools::Vec3D& c);
    /// Lowers min and raises max by the three edge lengths of the triangle.
    static void EdgeLengthRange(const KTools::Vec3D& a, const KTools::Vec3D& b, const KTools::Vec3D& c, double& min,
                                double& max);

    // Geometry callbacks of the face grouping (context: CallbackContext).
    static KTools::Vec3D NodeCoordCallback(int node, void* context);
    static KTools::Vec3D NodeDirCallback(int a, int b, int flag, int facet, void* context);
    static void EdgeInFacetCallback(int a, int b, int facet, void* context, KTools::Vec3D& along,
                                    KTools::Vec3D& inward);

    bool from_volume_mesh = true;
    bool first_element = true;
    double kink_angle = 150.0;
    bool do_planar_seed = false;
    double planar_angle = 178.0;
    int min_planar_facets = 5;
    int quadratic = 0;
    bool boundary_built = false;
    CallbackContext callback_context;
    KTools::Dict<int, KTools::Vec3D> nodes;
    KTools::Dict<int, int> elem_ids;
    KTools::Dict<int, int> node_flags;
    LookupTables lookup_tables;  ///< for the boundary's build; emptied once the boundary is built
    std::unique_ptr<TopoRecon3D> topo;
    std::unique_ptr<MeshBoundary3D> boundary;
    KTools::Dict<int, int> surface_nodes;
    std::unique_ptr<KTools::Dict<KTools::UPair<int>, int>> midside_nodes;
    double mean_facet_area = 0.0;
    std::unique_ptr<KTools::Dict<int, Facet>> facets;
    std::unique_ptr<KTools::Dict<int, int>> region_materials;
    KTools::Dict<int, int> seg_edges;                                  ///< mesh-edge id -> model edge id
    KTools::Dict<int, EdgeData> edges;                                 ///< model edges, ids 1, 2, ...
    KTools::Dict<int, std::unique_ptr<KTools::CubicBezSurf>> patches;  ///< facet id -> its patch
    /// Built by the first GetOriginalFaces, a cache of what the mesh gives.
    mutable std::unique_ptr<KTools::Dict<int, KTools::List<int>>> orig_faces;

private:
    void PointTablesAtOwnNodes();
    const KTools::Vec3D& NodeOrThrow(int id) const;
};
