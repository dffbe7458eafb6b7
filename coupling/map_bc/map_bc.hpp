#pragma once
// KTools::MapBc: carries what the engineer defined on one FE model (named sets, surfaces,
// boundary conditions and loads with their nodal value tables, contact pairs, ties, rigid
// bodies, constraints, couplings, pre-tension sections, load steps) onto a new mesh of the same
// part. Near a crack the new mesh has other ids and other node positions, so sets and loads go
// across by location, not by id; nodal value tables are interpolated through the old element
// that contains each new node; nodal forces travel as a pressure field.
//
// One mapper serves one (old model, new model) pair: construct it, call TransferDefinitions,
// MapBoundarySets and MapNodalTables in that order (or MapNodalValues alone to carry one
// temperature field), and destroy it. It changes the new model only and owns neither model.
// Problems are logged as translated warnings; no entry throws or fails as a whole.
#include <memory>
#include <utility>
#include <vector>

#include "coupling/map_bc/model_tools.hpp"
#include "ktools/base/dict.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/base/list.hpp"
#include "ktools/spatial/point_search_tree.hpp"
#include "ktools/spatial/range_search_tree.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/tuples.hpp"
#include "ktools/base/vec.hpp"

namespace KTools {

class BodyMatch;
class KdTree;

/// Whether the node set holds every node of the model and nothing else (a deck's set of all its
/// nodes, whichever way it lists them): on a new mesh it stands for every node of that mesh, with
/// no place to match.
bool HoldsEveryNode(const FemModel& model, const FemModel::IdSet& set);

/// The surfaces the model's ties, contact pairs and couplings name, each once, in that order
/// (each kind by name or id): the surfaces whose faces decide what a constraint joins.
List<String> ConstraintSurfaceNames(const FemModel& model);

/// Every node a solid element of the model uses.
Set<int> SolidElementNodes(const FemModel& model);

class MapBc {
public:
    /// A set, surface set, element set or surface carried into the new model: its id there and
    /// the ids of the conditions acting through it (-1 entries for carries of other reasons).
    struct SetEntry {
        int id = -1;
        List<int> bcIds;
    };

    /// Target kinds of a SetRef.
    enum RefKind : int {
        kRefNodeSet = 0,       ///< member of a node set through a point or face use
        kRefSurfSet = 1,       ///< surface set
        kRefEdgeNodeSet = 2,   ///< node set member through an edge use; completed along edges
        kRefSingleNode = 3,    ///< a condition on a single node
    };

    /// Where one old node use points to in the new model. A model holds several uses per node,
    /// each with a reference, so the record is small: what it carries besides its target lives
    /// in one shared, unchanging payload, which every reference of a target without values or
    /// faces shares (a set of every node: one payload for all its uses).
    struct SetRef {
        struct Payload {
            List<int> bcIds;              ///< the conditions acting through the target
            std::vector<double> values;   ///< the node's value in each value table of the target
            std::vector<int> faces;       ///< surface-set targets: face keys of the old set at the node
        };

        /// A reference carrying the ids of base (none for null) with values and faces: base
        /// itself when both are empty, else a payload of its own.
        static SetRef Make(int target, int targetKind, const std::shared_ptr<const Payload>& base,
                           std::vector<double> values = {}, std::vector<int> faces = {});

        const List<int>& BcIds() const;
        const std::vector<double>& Values() const;
        const std::vector<int>& Faces() const;

        int target = -1;
        int targetKind = kRefNodeSet;
        std::shared_ptr<const Payload> payload;   ///< null: no conditions, values or faces
    };

    /// A new point found on an old face.
    struct SurfRef {
        int face = -1;
        int csys = 0;
        Vec3D normal;
        Vec2D uv;
    };

    /// Key of the matched-use tables: a use of the new model with the values of the set
    /// reference through which it was matched, and the old node it was matched at (-1 for a
    /// match on an old face or edge). Hash and equality are those of the use.
    struct UseEntry {
        NodeUse use;
        List<double> values;
        int oldNode = -1;
        bool operator==(const UseEntry& other) const { return use == other.use; }
        std::int32_t HashCode() const { return use.HashCode(); }
    };
    /// Matched uses of one target -> old face keys gathered for each.
    using MatchedUses = Dict<UseEntry, List<int>>;
    /// (target, target kind) -> matched uses.
    using ResultTable = Dict<UPair<int>, MatchedUses>;

    /// What a converted force column summed to on the old faces: the signed sum (the net
    /// force) and the sum of the absolute values.
    struct ConvertedTotal {
        double net = 0.0;
        double absolute = 0.0;
    };

    /// The references of one old use, face or edge, in recording order. Most hold one, and a
    /// model holds several uses per node: the first lives in the list itself, the others in one
    /// heap array, so that an entry costs no heap block at all in the common case.
    class SetRefList {
    public:
        class Iterator {
        public:
            const SetRef& operator*() const { return (*list_)[at_]; }
            Iterator& operator++()
            {
                ++at_;
                return *this;
            }
            bool operator!=(const Iterator& other) const { return at_ != other.at_; }

        private:
            friend class SetRefList;
            Iterator(const SetRefList* list, int at) : list_(list), at_(at) {}
            const SetRefList* list_;
            int at_;
        };

        SetRefList() { first_.targetKind = kEmpty; }
        SetRefList(const SetRefList& other) : first_(other.first_)
        {
            if (other.more_) more_ = std::make_unique<std::vector<SetRef>>(*other.more_);
        }
        SetRefList(SetRefList&& other) noexcept : first_(std::move(other.first_)), more_(std::move(other.more_))
        {
            other.first_ = SetRef();
            other.first_.targetKind = kEmpty;
        }
        SetRefList& operator=(const SetRefList& other)
        {
            if (this != &other) *this = SetRefList(other);
            return *this;
        }
        SetRefList& operator=(SetRefList&& other) noexcept
        {
            first_ = std::move(other.first_);
            more_ = std::move(other.more_);
            other.first_ = SetRef();
            other.first_.targetKind = kEmpty;
            return *this;
        }

        void Append(SetRef ref)
        {
            if (first_.targetKind == kEmpty) {
                first_ = std::move(ref);
                return;
            }
            if (!more_) more_ = std::make_unique<std::vector<SetRef>>();
            more_->push_back(std::move(ref));
        }
        int Count() const
        {
            if (first_.targetKind == kEmpty) return 0;
            return 1 + (more_ ? static_cast<int>(more_->size()) : 0);
        }
        const SetRef& operator[](int i) const { return i == 0 ? first_ : (*more_)[static_cast<std::size_t>(i - 1)]; }
        Iterator begin() const { return Iterator(this, 0); }
        Iterator end() const { return Iterator(this, Count()); }

    private:
        static constexpr int kEmpty = -1;   ///< target kind of first_ while the list is empty
        SetRef first_;
        std::unique_ptr<std::vector<SetRef>> more_;
    };

    /// Old uses -> the references of the targets they stand for (keyed by use equality).
    using UseMap = Dict<NodeUse, SetRefList>;
    /// Old face key -> references of every target covering it, in recording order.
    using FaceUses = Dict<int, SetRefList>;
    /// Old edge -> references of every node set recorded along it.
    using EdgeUses = Dict<FemModelTools::EdgeId, SetRefList>;
    /// The uses of one target, as a set (values always 0).
    using UseSet = Dict<NodeUse, int>;
    /// Node-set name -> value columns rebuilt from the nearest new nodes.
    using RebuiltColumns = Dict<String, List<int>>;

    /// A point use of the old model not yet carried over: one entry per set reference.
    struct PendingPointUse {
        List<int> targets;
        List<List<int>> bcIdLists;
        List<List<double>> valueLists;
        int faceCode = -1;   ///< the new exterior face found near the old node; -1 for none
    };
    using PendingTable = Dict<NodeUse, PendingPointUse>;

    /// The nearest old edge found for a point.
    struct EdgeHit {
        int edge = -1;   ///< running index of the edge tree; -1 for none
        int csys = 0;
        double t = 0.0;
        Vec3D point;
    };

    /// Old point uses gathered by position within a radius; one tree point per group. The
    /// groups hold the uses by address, in one flat table: the uses must outlive the groups
    /// (GroupPointUses gives them the keys of the main use map, which lives longer).
    class PointGroups {
    public:
        /// The uses of one group in the order they joined it.
        class Members {
        public:
            class Iterator {
            public:
                const NodeUse& operator*() const { return *groups_->members_[static_cast<std::size_t>(at_)]; }
                Iterator& operator++()
                {
                    at_ = groups_->next_[static_cast<std::size_t>(at_)];
                    return *this;
                }
                bool operator!=(const Iterator& other) const { return at_ != other.at_; }

            private:
                friend class Members;
                Iterator(const PointGroups* groups, int at) : groups_(groups), at_(at) {}
                const PointGroups* groups_;
                int at_;
            };
            Iterator begin() const { return Iterator(groups_, groups_->first_[static_cast<std::size_t>(group_)]); }
            Iterator end() const { return Iterator(groups_, -1); }
            int Count() const;
            /// The i-th use of the group (a walk from the first).
            const NodeUse& operator[](int i) const;

        private:
            friend class PointGroups;
            Members(const PointGroups* groups, int group) : groups_(groups), group_(group) {}
            const PointGroups* groups_;
            int group_;
        };

        explicit PointGroups(double groupRadius) : radius(groupRadius) {}
        /// Opens an empty group at point and returns its index (0 for the first, which builds
        /// the tree). The caller appends the use that opened it.
        int AddGroup(const Vec3D& point);
        /// Appends use to group g; the group keeps its address.
        void Append(int g, const NodeUse& use);
        /// The group whose position lies nearest to point, strictly within r; -1 for none.
        int FindNearest(const Vec3D& point, double r) const;
        /// Number of groups.
        int Count() const { return static_cast<int>(positions_.size()); }
        /// The point that opened group g.
        const Vec3D& Position(int g) const { return positions_[static_cast<std::size_t>(g)]; }
        Members operator[](int g) const { return Members(this, g); }

        double radius;
        std::unique_ptr<PointSearchTree> tree;

    private:
        std::vector<Vec3D> positions_;   ///< per group: its opening point
        std::vector<int> first_;         ///< per group: its first member, -1 while empty
        std::vector<int> last_;          ///< per group: its last member, -1 while empty
        std::vector<const NodeUse*> members_;
        std::vector<int> next_;          ///< per member: the next one of its group, -1 at the end
    };

    /// A point load or point support the new model cannot hold at its old node's place: the
    /// condition, its node set ("" for a single node), the old node and its place, and the
    /// distance from there to the nearest node of the new model (-1: the new model has none).
    struct PointRefusal {
        String condition;
        String set;
        bool support = false;
        int node = -1;
        Vec3D where;
        double nearest = -1.0;
        bool inFlawBox = false;   ///< the place lies where the flaw's region is meshed anew
        /// The remesh was to keep the node at its place (SetKeptPoints).
        bool keptPlace = false;
        /// One line: the load kind, the condition and set, the node and its place, the cause
        /// and the ways on (a retained-nodes file, moving the flaw's box, the setting
        /// load_balance_warn_only of section kel_meshing; with `goingOn`, that the setting is
        /// given and the insertion goes on).
        String Describe(bool goingOn) const;
    };

    MapBc(FemModel* oldModel, FemModel* newModel);
    ~MapBc();
    MapBc(const MapBc&) = delete;
    MapBc& operator=(const MapBc&) = delete;

    // ----- Entries -----

    /// Copies every definition of the old model into the new one and registers the sets that
    /// are to be refilled by location. Returns true.
    bool TransferDefinitions();
    /// Refills the recreated sets of the new model by matching its exterior nodes against the
    /// uses of the old nodes. crackFaceNodes: the new model's crack-face nodes as keys;
    /// crackNormal: a unit crack normal or zero. Does nothing while the old model has nothing
    /// registered for location mapping.
    void MapBoundarySets(const Dict<int, int>& crackFaceNodes, const Vec3D& crackNormal);
    /// Interpolates the nodal value tables of the node sets listed by TransferDefinitions.
    void MapNodalTables();
    /// The three entries under the names the core's mapping after a flaw insertion calls them
    /// by, in the order it calls them: the definitions, the recreated sets, the value tables.
    bool MapNodeSetBcs() { return TransferDefinitions(); }
    void MapSurfaceBcs(const Dict<int, int>& crackFaceNodes, const Vec3D& crackNormal)
    {
        MapBoundarySets(crackFaceNodes, crackNormal);
    }
    void MapNodalValueBcs()
    {
        MapNodalTables();
        MapTemperatureFields();
    }
    /// The node temperatures of every load step that gives a field on part of the nodes or
    /// varying over them (TemperatureField::HasPartialField) made again on the new mesh: the
    /// step's conditions of that field give way to one value table of every new node of the
    /// solid mesh that lies in an old element with a temperature, its value the old field there
    /// (the old element's shape functions over its nodes' values, the deck's defaults included),
    /// and of every new node off the solid mesh (no solid element uses it: a pilot, a reference
    /// or mass node) that the old model has at its place off its solid, its value that node's
    /// own. The whole-model temperatures of the step stay, as the default of the nodes the table
    /// leaves out.
    void MapTemperatureFields();
    /// After the mapping: every node and element set of the old model made whole in the new one
    /// by place. An element set keeps its elements that stayed as they were (same id, type and
    /// nodes at their places) and takes each new element whose centroid lies in one of its
    /// elements the remesh took away; a set the mapping did not carry is made under its name,
    /// unless the new model has a set of that name (a section's). A node set no condition acts
    /// through keeps its nodes that stayed at their places and takes each new node at the place
    /// of one of its nodes, on an old element face wholly in the set (crack-face nodes, the keys
    /// of crackFaceNodes, excepted) or inside an old element wholly in it, of the body the new
    /// node belongs to (Bodies). What the mapping put in the sets stays; a set of temperatures
    /// no condition names any more (temperatureSets) is made anew so. The sets the mesher
    /// makes for a crack and its templates are left alone.
    void MapSetsByPlace(const Dict<int, int>& crackFaceNodes);
    /// out (emptied first): old node -> value interpolated onto every node of newSet.
    Dict<int, double>& MapNodalValues(Dict<int, double>& out, const FemModel::IdSet& newSet,
                                      const Dict<int, double>& oldValues);

    /// The box where the flaw went in and the mesh was made anew (the remesh kept no old node
    /// there): a point load or point support inside it must find new nodes at its place, or it
    /// is refused (pointRefusals). Unset, no place is inside.
    void SetFlawBox(const Vec3D& lo, const Vec3D& hi)
    {
        flawBoxLo = lo;
        flawBoxHi = hi;
        hasFlawBox = true;
    }
    /// The old nodes the remesh was to keep at their places (the nodes of point loads and point
    /// supports it kept with the exterior faces round them): a point load or support on one of
    /// them must find a new node at its place, or it is refused (pointRefusals), as inside the
    /// flaw box. Elsewhere outside the flaw box the remesh may move a point, and a node about as
    /// near as any takes it.
    void SetKeptPoints(const Set<int>& oldNodes) { keptPoints = oldNodes; }
    /// The point loads and supports MapBoundarySets could not carry at their place, in the
    /// order met; the caller stops or warns.
    List<PointRefusal> pointRefusals;

    // ----- Carrying named items (each registers its name once) -----

    int CarryNodeSet(const String& name, int bcId, int wantedId);
    /// Enters every node of the new model into set, in the table's order.
    void FillWithEveryNewNode(FemModel::IdSet& set) const;
    int CarryElemSet(const String& name, int bcId);
    int CarrySurfSet(const String& name, int bcId, int wantedId);
    int CarrySurface(const String& name, int bcId);

    // ----- Containing-element search -----

    /// One box per old element (its node box grown by 0.1 of its diagonal, id the element id);
    /// smallest: the shortest element spacing of the old model.
    RangeSearchTree& BuildElemTree(RangeSearchTree& tree, double& smallest);
    /// The old element holding point (inside test tolerance 0.001), else the candidate whose
    /// clamped natural point lies nearest. False, outputs untouched, when no box lies within
    /// 512 tol or every candidate's inversion failed.
    bool ContainingElem(const Vec3D& point, const RangeSearchTree& tree, double tol,
                        FemModelTools::ElemInfo& elem, Vec3D& nat);

    // ----- Force and pressure conversion -----

    /// Column `column` (negative from the end) of a force condition on oldSet becomes nodal
    /// pressures over the old faces of the set: M p = f with the consistent face-mass matrix.
    /// Stores the field and the totals under (setId, column).
    void ForcesToPressures(const FemModel::IdSet& oldSet, int setId, int column);
    /// Integrates the pressures of the matched uses over the new faces of newSet into nodal
    /// forces, scaled so that their net force equals total.net (the sum of absolute values
    /// equals total.absolute where no net force can be kept); unscaled, with a warning, when
    /// the new forces sum to zero.
    void PressuresToForces(Dict<int, double>& out, const FemModel::IdSet& newSet, const MatchedUses& uses,
                           int column, const ConvertedTotal& total);

    // ----- Use collection -----

    void CollectBcUses(UseMap& uses, FaceUses& faceUses, EdgeUses& edgeUses, double& size1, double& size2);
    /// facesSpacing (when not null) receives the smallest spacing of the faces found. Faces
    /// that no exterior node of the new model comes near (the inner faces of a set of every
    /// node) are measured but give neither a face of `faces` nor uses: nothing on the new
    /// exterior could match them. farFaces (when not null) receives the count of faces left out
    /// so.
    void NodeSetUses(UseSet& uses, const FemModel::IdSet& set, Dict<int, int>& faces,
                     Set<FemModelTools::EdgeId>& edges, double& size1, double* facesSpacing = nullptr,
                     int* farFaces = nullptr);
    void SurfaceUses(const FemModel::IdSet& set, UseSet& uses, List<Dict<int, double>>& tables, double& size1,
                     Dict<int, List<int>>& nodeFaces);
    void EdgesWithinNodeSet(Set<FemModelTools::EdgeId>& out, const Dict<int, int>& nodeIds);
    /// startFlag 0: set is a node set whose faces are given; 1: set is the surface set itself.
    /// facesSpacing: the smallest spacing of the faces, when the caller measured them (a node
    /// set's faces, NodeSetUses); negative: each face not measured yet is measured here.
    void RecordFaceUses(FaceUses& faceUses, const Dict<int, int>& faces, int setId, int startFlag,
                        const std::shared_ptr<const SetRef::Payload>& base, const FemModel::IdSet& set, double& size2,
                        double facesSpacing = -1.0);
    void RecordEdgeUses(EdgeUses& edgeUses, const Set<FemModelTools::EdgeId>& edges, int setId, int kind,
                        const std::shared_ptr<const SetRef::Payload>& base, double& size2);

    // ----- Candidate uses and pending point uses -----

    /// Every use the new exterior node can take, in generation order.
    void CandidateUses(List<NodeUse>& out, int nodeId, const Dict<int, int>& crackFaceNodes,
                       const Vec3D& crackNormal, bool facesOnly);
    static void BuildPendingPointUses(PendingTable& pending, const UseMap& uses);
    static void RemovePendingPointUse(PendingTable& pending, const NodeUse& use);

    // ----- Location searches -----

    static std::unique_ptr<PointGroups> GroupPointUses(const UseMap& uses, double radius);
    std::unique_ptr<RangeSearchTree> BuildFaceTree(const FaceUses& faceUses);
    std::unique_ptr<RangeSearchTree> BuildEdgeTree(const EdgeUses& edgeUses);
    static List<SurfRef> FindNearFaces(const Vec3D& x, const RangeSearchTree& tree, double h, FemModelTools& tools,
                                       Dict<int, FemModelTools::FaceInfo>& cache);
    /// newNode (when not -1): only edges of the old body that node belongs to (BodyMatch).
    EdgeHit FindNearestEdge(const Vec3D& x, const RangeSearchTree& tree, double h, double dmax, int newNode = -1);
    /// The nearest exterior node of the new model for each point; points with none are skipped.
    List<int> FindNearestNodes(const List<Vec3D>& points, double h);
    /// The exterior node of the new model nearest to p among those within half of it on every
    /// axis (the first of equals in the tree's order); -1 when there is none.
    int NearestExteriorNodeInBox(const Vec3D& p, double half);
    /// Whether an exterior node of the new model lies in the box [lo, hi] widened by reach on
    /// every side.
    bool NearNewExterior(const Vec3D& lo, const Vec3D& hi, double reach);
    void TransferLeftoverPointUses(PendingTable& pending, double rf, const UseMap& uses, ResultTable& result);

    // ----- Writing -----

    RebuiltColumns& WriteMappedTargets(RebuiltColumns& out, const ResultTable& result, double re,
                                       const RangeSearchTree* faceTree);
    List<int> FillNodeSet(FemModel::IdSet& set, const MatchedUses& uses, double t);
    void FillEdgeSet(FemModel::IdSet& set, const MatchedUses& uses);
    Dict<int, List<int>> BuildNodeFaceIndex();
    void FillSurfaceSet(FemModel::IdSet& set, const MatchedUses& uses, const Dict<int, List<int>>& nodeFaces,
                        const RangeSearchTree* faceTree);
    /// Whether the old model's surface set of this name is one of a surface a tie, a contact pair
    /// or a coupling names (ConstraintSurfaceNames).
    bool ConstraintSurfSet(const String& name);
    /// The part of new face a's area covered by old face b (corner polygons in a common plane).
    double FaceOverlapFraction(int newFace, int oldFace);
    /// Whether the whole of newFace lies on the old faces among oldFaces: each of its nodes and
    /// its centre (on its own shape) lies on one of them facing its way, inside its rim to a
    /// thousandth of its natural size and off its shape by a tenth of its mean edge at most.
    /// A new face reaching past the old surface's border is no part of it, however much of it
    /// lies on it.
    bool FaceOnOldFaces(int newFace, const Set<int>& oldFaces, const RangeSearchTree& faceTree);
    /// The old faces among oldFaces that cover part of newFace, each with the part it covers.
    List<Pair<int, double>> OverlappingOldFaces(int newFace, const Set<int>& oldFaces, const RangeSearchTree& faceTree);
    void DistributePendingValues(const PendingTable& pending, const RebuiltColumns& rebuilt);
    /// Nodal forces and moments on node sets and single nodes made again on the new model from
    /// the old nodes' values: each on the new node at its old node's place, else shared among
    /// the corners of the new exterior face holding the point (the face's own load shares at
    /// its centre; the element's shape functions on a curved face or inside the body), so that
    /// the resultant force and moment are kept. Face loads with values per node, which travel
    /// as pressures, keep their mapped values, set right by BalanceFaceLoad.
    void CarryConcentratedLoads();
    /// The mapped values of a face load with values per node (old condition `old`) corrected
    /// to the old load's sum and, for a force along one axis, its moment.
    void BalanceFaceLoad(const FemModel::BoundCond& old);
    /// How PointLoadCarriers found its nodes.
    enum class CarriedHow : int {
        kNone = 0,     ///< no node takes the load
        kAtNode = 1,   ///< the one new node at P
        kSplit = 2,    ///< divided evenly between the sides of a crack at P (nodes at P, or faces)
        kShared = 3,   ///< shared among the nodes of a face or element round P
    };
    /// The new nodes carrying a load given at P and their shares (empty when none is found);
    /// how (when not null) says how they were found.
    List<Pair<int, double>> PointLoadCarriers(const Vec3D& P, const RangeSearchTree& faceTree, double nodeTol,
                                              CarriedHow* how = nullptr);
    /// Every node of the new model within tol of P, ascending.
    List<int> NewNodesAt(const Vec3D& P, double tol);
    /// The distance from P to the nearest node of the new model; -1 when it has none.
    double NearestNewNodeDistance(const Vec3D& P);
    bool InFlawBox(const Vec3D& P) const;
    /// Point supports (displacement conditions on single nodes, or on the nodes of a node set
    /// that lie on none of its whole faces or edges, LoadBalance::PointNodes) whose carried target holds no new node at the old
    /// node's place (inside the flaw box) or none at all near it: recorded in pointRefusals.
    void CheckPointSupports();
    /// A rotational load turning about a grid ("grid_id", NASTRAN's RFORCE; 0 is the origin)
    /// names the new model's node at the old grid's place: the same id where the new model keeps
    /// it there, else the lowest id of a new node at that place, else a new reference node made
    /// there under an id above every id of the new model. Unchanged when the old model lacks
    /// the grid (the load check names that).
    void CarryAxisGrid(FemModel::BoundCond& copy);
    /// The nodes of the new element holding P (natural coordinates inside within insideTol),
    /// with its shape functions there (empty: none).
    List<Pair<int, double>> InteriorLoadCarriers(const Vec3D& P, double insideTol);

    // ----- Result table -----

    /// oldNode: the old node whose use the new node took (the ids of the two models may name
    /// different places).
    static void RecordPointMatch(ResultTable& table, const NodeUse& use, const SetRef& ref, int oldNode);
    static void RecordFaceMatch(ResultTable& table, const NodeUse& use, const SetRef& ref, int faceKey);
    static void RecordEdgeMatch(ResultTable& table, const NodeUse& use, const SetRef& ref);

    // ----- State read by the steps (and by tests) -----

    FemModel* oldModel;
    FemModel* newModel;
    FemModelTools oldTools;
    FemModelTools newTools;
    Dict<String, SetEntry> nodeSetRegistry;
    Dict<String, SetEntry> surfSetRegistry;
    Dict<String, SetEntry> elemSetRegistry;
    Dict<String, SetEntry> surfaceRegistry;
    Dict<int, Set<int>> singleNodeRegistry;       ///< old node id -> condition ids on it
    Dict<String, SetEntry> refNodeSetRegistry;
    /// Sets of every old node no condition acts through, carried as every new node (name ->
    /// id in the new model): no place of theirs needs matching.
    Dict<String, int> everyNodeSets;
    Dict<String, int> convertedForceSets;         ///< name -> id in the new model
    Dict<String, List<String>> surfaceAliases;    ///< first set of a surface -> all its sets
    Dict<String, String> carriedSurfSets;         ///< surface-set name -> first set of its surface
    List<String> valueTableSets;                  ///< node sets whose value tables get mapped
    /// Node sets of temperatures copied with their old members: the temperature fields give
    /// their conditions way, and MapSetsByPlace makes each that no condition names any more
    /// anew by place (its old ids name other places in the new mesh, or none).
    Set<String> temperatureSets;
    Dict<int, double> nodeSpacing;
    Dict<int, double> faceSpacing;
    Dict<FemModelTools::EdgeId, double> edgeSpacing;
    /// Old faces -> their node normals: the faces of surface sets (their uses average them).
    Dict<int, List<Vec3D>> faceNormalCache;
    /// Old faces whose spacing the face recording has taken (once per face and mapper); the
    /// faces of node sets come measured and are not held here.
    Set<int> measuredFaces;
    /// Old edges whose spacing the edge recording has taken (once per edge and mapper).
    Set<FemModelTools::EdgeId> measuredEdges;
    Dict<int, FemModelTools::FaceInfo> oldFaceCache;
    Dict<int, FemModelTools::ElemInfo> elemCache;
    Dict<int, FemModelTools::FaceInfo> newFaceCache;
    Dict<int, FemModelTools::EdgeId> edgeIndex;
    Dict<UPair<int>, Dict<int, double>> convertedTables;   ///< (set id, column) -> node -> pressure
    Dict<UPair<int>, ConvertedTotal> convertedTotals;
    std::unique_ptr<PointSearchTree> exteriorNodeTree;
    /// The old model's nodes on its exterior faces, found when a node set with faces has
    /// nodes off them (a lone point or edge of the same support), which are kept as such.
    Set<int> oldExteriorNodes;
    bool oldExteriorKnown = false;
    /// Every node of the new model, built when a point load or support needs it.
    std::unique_ptr<PointSearchTree> newNodeTree;
    /// The diagonal of the new model's node box, measured with newNodeTree.
    double newNodeSpan = 0.0;
    /// The new model's crack-face nodes for one MapBoundarySets call (null outside it): a load
    /// on new nodes at one place of which one is a crack-face node is on both sides of a split.
    const Dict<int, int>* splitNodes = nullptr;
    Vec3D flawBoxLo, flawBoxHi;
    bool hasFlawBox = false;
    Set<int> keptPoints;   ///< SetKeptPoints
    /// Boxes of the new model's elements, built when a load inside the body needs them.
    std::unique_ptr<RangeSearchTree> newElemTree;
    /// Surface-set target id -> the old faces recorded for it, for one MapBoundarySets call: the
    /// overlap fill counts every old face of the surface, also those no new node landed on.
    Dict<int, Set<int>> surfTargetFaces;
    /// Surface-set target id -> old face -> the face's values, for one MapBoundarySets call: the
    /// values a valued surface's new faces are weighted from.
    Dict<int, Dict<int, List<double>>> surfTargetFaceValues;
    /// The names of the old model's surface sets of constraint surfaces, made on first need.
    Set<String> constraintSurfSets;
    bool constraintSurfSetsKnown = false;

private:
    // The value of the nearest old node that the table holds, for a node no element took.
    class NearestOldValue;
    // ContainingElem answering the cached record itself; null when no element was found. With
    // newNode (not -1), only the old elements of the body that new node belongs to (Bodies).
    const FemModelTools::ElemInfo* FindContainingElem(const Vec3D& point, const RangeSearchTree& tree, double tol,
                                                      Vec3D& nat, int newNode = -1);
    // The element at one new node with its shape functions there in N; null when none.
    const FemModelTools::ElemInfo* Locate(const Vec3D& point, const RangeSearchTree& tree, double tol, double* N,
                                          int newNode = -1);
    /// As Locate, taking among the old elements whose boxes lie within tol of the point the one
    /// it lies deepest in (its natural point nearest the element), where that one holds it.
    const FemModelTools::ElemInfo* LocateWithin(const Vec3D& point, const RangeSearchTree& tree, double tol, double* N,
                                                int newNode = -1);
    double SearchTolerance(double smallest) const;
    // Whether new node `id` at `place` is off the new solid (not in newSolid) and the old model
    // has it under that id within tol of its place and off the old solid: a pilot, reference or
    // mass node the insertion carried as it was, which keeps its own values.
    bool KeptOffSolid(int id, const Vec3D& place, const Set<int>& oldSolid, const Set<int>& newSolid, double tol) const;
    // The bodies of the two models matched, made on first use (the new model is complete by
    // then): what an old node, face or element holds goes only to new nodes of its own body.
    const BodyMatch& Bodies();
    std::unique_ptr<BodyMatch> bodies_;
    // newNodeTree, built on first use.
    const PointSearchTree& NewNodeTree();
    // nodeSpacing, faceSpacing and edgeSpacing of the new model, taken once.
    void EnsureBoundarySpacing();
    // exteriorNodeTree, built on first use from nodeSpacing (with exteriorSpacingMax_).
    const PointSearchTree& ExteriorNodeTree();
    bool boundarySpacingKnown_ = false;
    double exteriorSpacingMax_ = 0.0;   ///< the largest spacing of an exterior node of the new model
    int farFaceCount_ = 0;              ///< node-set faces CollectBcUses left out as far from the new exterior
};

}  // namespace KTools
