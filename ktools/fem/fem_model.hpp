#pragma once
// KTools::FemModel: the in-memory finite-element model every subsystem works on. A set of
// tables keyed by id or name, each owning its records by value; id counters that only ever
// rise; name tables; and the derived node-to-element maps, rebuilt on demand. Pointers to
// records are non-owning and stay valid until the record is removed, replaced by an add of the
// same id, its table is emptied or laid out anew (Dict::LayOutInWalkOrder) or the model is
// destroyed (load steps live in a growable list: their addresses change when a load step is
// appended). Single-threaded.
//
// The record kinds of the other tables are nested classes defined in their own headers
// (id_set.hpp, coord_sys.hpp, ...); include those to work on their tables. The named typed
// values (Value and its ten kinds) are in named_values.hpp.
#include <climits>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "ktools/base/dict.hpp"
#include "ktools/base/except.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/tuples.hpp"
#include "ktools/base/vec.hpp"

namespace KTools {

class ElemClass;
class SurfElemClass;

class FemModel {
public:
    // ----- Named typed values (the kinds themselves are in named_values.hpp) -----

    /// Type codes of the value kinds; 5, 6 and 8 are not used.
    enum ValueType : int {
        kValueInt = 0,
        kValueFloat = 1,
        kValueString = 2,
        kValueIntList = 3,
        kValueFloatList = 4,
        kValueIFPairList = 7,
        kValueStringList = 9,
        kValueVec3D = 10,
        kValueVec3DList = 11,
        kValueIntMap = 12,   ///< int -> int (the facet and region tables of a surface model)
    };

    /// A named typed attribute: the base of the ten kinds. The type code is fixed by the
    /// kind's constructor; readers that do not know the kind switch on it.
    class Value {
    public:
        virtual ~Value() = default;
        /// A new value of the same kind with a copy of the type code and the payload.
        virtual std::unique_ptr<Value> Clone() const = 0;
        int TypeCode() const noexcept { return typeCode_; }

    protected:
        explicit Value(int typeCode) noexcept : typeCode_(typeCode) {}
        Value(const Value&) = default;
        Value& operator=(const Value&) = delete;

    private:
        int typeCode_;
    };

    class ValueInt;
    class ValueFloat;
    class ValueString;
    class ValueIntList;
    class ValueFloatList;
    class ValueIFPairList;
    class ValueStringList;
    class ValueVec3D;
    class ValueVec3DList;
    class ValueIntMap;

    /// An (int, double) pair, in that order.
    using IFPair = Pair<int, double>;

    /// Name -> one owned value; names compare exactly. Replacing or removing a name releases
    /// its value.
    using ValueDict = Dict<String, std::unique_ptr<Value>>;

    /// The owning pointer through which a record holds its named values: null until the first
    /// value is set. Copying a record copies its values deeply (every value cloned under the
    /// same name), so no two records ever share a value.
    ///
    /// A translator that gives very many records the same few values may store them packed
    /// (SetPacked): a few ints, one int list and one text the layout holds, in one small block
    /// (none when the layout holds them all), without the dictionary. The packed form is an encoding only: the first access to the
    /// dictionary (get, ->, *, Ensure) unpacks it into exactly the dictionary the same values
    /// set one by one in layout order would have made, and the queries FindInt, FindIntList,
    /// FindString and Contains answer from either form without unpacking.
    class ValueDictPtr {
    public:
        /// Names and order of packed values: intCount ints under intNames, then, when listName
        /// is not null, one int list under it, then, when textName is not null, the string
        /// `text` under it: one text for every pointer packed with the layout. The layout, its
        /// names and its text must outlive every pointer packed with it (static storage).
        struct PackedLayout {
            const char* const* intNames;
            int intCount;
            const char* listName;
            const char* textName = nullptr;
            const char* text = nullptr;
        };

        ValueDictPtr() noexcept = default;
        ValueDictPtr(const ValueDictPtr& other);
        ValueDictPtr(ValueDictPtr&& other) noexcept : bits_(other.bits_) { other.bits_ = 0; }
        /// Releases this pointer's dictionary, then copies the other's deeply (null stays null).
        ValueDictPtr& operator=(const ValueDictPtr& other);
        ValueDictPtr& operator=(ValueDictPtr&& other) noexcept;
        // Inline for the pointers that own nothing (most records of a big model), which every
        // destruction of a model passes over by the million.
        ~ValueDictPtr()
        {
            if (OwnsStorage()) Release();
        }

        /// The dictionary (unpacked first when packed); null when there is none.
        ValueDict* get() const { return (bits_ & kPackedBit) != 0 ? Unpack() : reinterpret_cast<ValueDict*>(bits_); }
        ValueDict* operator->() const { return get(); }
        ValueDict& operator*() const { return *get(); }
        explicit operator bool() const noexcept { return bits_ != 0; }

        /// The dictionary, made empty first when there is none yet.
        ValueDict& Ensure();
        /// Releases the dictionary and every value in it; the pointer becomes null.
        void Reset() noexcept
        {
            if (OwnsStorage()) Release();
            bits_ = 0;
        }

        /// Replaces what the pointer holds by the packed values: layout.intCount ints from
        /// `ints`, and `listCount` ints from `list` when the layout names a list.
        void SetPacked(const PackedLayout& layout, const int* ints, const int* list, int listCount);
        /// Whether the values are held packed (no dictionary made yet).
        bool IsPacked() const noexcept { return (bits_ & kPackedBit) != 0; }

        /// Whether a value of that name is held.
        bool Contains(const char* name) const;
        /// The int stored under name; false (value unchanged) when absent or of another kind.
        bool FindInt(const char* name, int& value) const;
        /// The elements and count of the int list stored under name, valid until the values
        /// change; false when absent or of another kind.
        bool FindIntList(const char* name, const int*& data, int& count) const;
        /// The text of the string stored under name, valid until the values change; false
        /// when absent or of another kind.
        bool FindString(const char* name, const char*& text) const;

    private:
        struct Packed;
        static constexpr std::uintptr_t kPackedBit = 1;
        static constexpr std::uintptr_t kLayoutOnlyBit = 2;
        static constexpr std::uintptr_t kTagBits = kPackedBit | kLayoutOnlyBit;

        // Set when the pointer holds the address of its layout itself: a layout without ints and
        // list needs no block of its own.
        bool IsLayoutOnly() const noexcept { return (bits_ & kTagBits) == kTagBits; }
        // Whether the pointer holds a dictionary or a packed block of its own to release.
        bool OwnsStorage() const noexcept { return bits_ != 0 && !IsLayoutOnly(); }
        Packed* PackedBlock() const noexcept { return reinterpret_cast<Packed*>(bits_ & ~kTagBits); }
        const PackedLayout& Layout() const noexcept;
        ValueDict* Unpack() const;
        void Release() noexcept;

        // Null, a dictionary the pointer owns, (with the low bit set) a packed block it owns, or
        // (with both low bits set) a layout of static storage. Unpacking replaces the packed
        // form by its dictionary, even through a const pointer: the values read stay the same.
        mutable std::uintptr_t bits_ = 0;
    };

    // ----- Element types -----

    /// Element type codes. 0 to 16 and 18 to 21 live in the solid-element table, 17 (every
    /// element the system does not model) in the other-element table.
    enum ElemType : int {
        kTet4 = 0,
        kTet10 = 1,
        kPyramid5 = 2,
        kPyramid13 = 3,
        kWedge6 = 4,
        kWedge15 = 5,
        kBrick8 = 6,
        kBrick20 = 7,
        kTriangle3 = 8,        ///< planar
        kTriangle6 = 9,        ///< planar
        kQuad4 = 10,           ///< planar
        kQuad8 = 11,           ///< planar
        kSurfTriangle3 = 12,
        kSurfTriangle6 = 13,
        kSurfQuad4 = 14,
        kSurfQuad8 = 15,
        kSurfLine3 = 16,
        kOtherElem = 17,
        kInterface3x2 = 18,    ///< interface between two 3-node faces (6 nodes)
        kInterface4x2 = 19,    ///< between two 4-node faces (8 nodes)
        kInterface6x2 = 20,    ///< between two 6-node faces (12 nodes)
        kInterface8x2 = 21,    ///< between two 8-node faces (16 nodes)
    };

    // ----- Records of this class's own tables -----

    /// A node or a reference node. The id equals the key it is stored under, and in the node
    /// tables it is that key (the tables keep no other copy): a stored node's id is not changed.
    struct Node {
        /// The node tables hold each key in the node's id (KTools::DictKeyInValue).
        static constexpr bool kDictKeyIsId = true;

        int id = 0;
        int coordSys = 0;    ///< coordinate system the translator read it in; 0 = base system
        Vec3D position;      ///< global Cartesian coordinates
        ValueDictPtr values;
    };

    /// An element: node ids in the local order of its element class.
    struct Elem {
        int id = 0;
        int section = 0;     ///< section or property id as the model's translator stores it
        ElemType type = kTet4;
        /// Two markers stand for a mid-side node that is not there, and stay distinct: 0 in an
        /// element as read (the deck left the position empty; ConvertToQuadratic fills it with a
        /// new node) and -1 for a mid-side node dropped on purpose (never filled).
        List<int> nodes;
        ValueDictPtr values;

        // Model editing (model_tables.cpp):
        /// The local corner indices at the ends of the edge of local node i (a corner gives
        /// itself twice), from the class of a solid (0 to 7) or surface (12 to 15) type; for
        /// any other type nothing is written.
        void MidsideEnds(int i, int& end1, int& end2) const;
    };

    // ----- Load steps (bound_cond.hpp holds the conditions; operations in bound_cond.cpp) -----

    /// One change of the analysis model at the start of a step ("*MODEL CHANGE" block).
    struct ModelChange {
        String action;             ///< "ADD" (with "=" and the option's value when it has one) or "REMOVE"
        String type;               ///< "TYPE=" followed by the block's type, or empty
        List<String> firstNames;   ///< first entry of each data line
        List<String> secondNames;  ///< second entry of each data line, empty when a line has one
    };

    class BoundCond;           // bound_cond.hpp

    /// One analysis step: the ids of the boundary conditions it applies, with a scale each.
    /// The model it belongs to is set by the model when it places the step in its list.
    class LoadStep {
    public:
        // ----- Copy (model_copy.cpp) -----
        LoadStep() = default;
        LoadStep(const LoadStep& other) = default;
        LoadStep(LoadStep&& other) = default;
        /// Copies the condition ids and scales and the case-control flag; the case-control
        /// members only when other's flag is set (else this step keeps its own); then the model
        /// changes, the name and the named values (deeply). The model pointer stays this step's
        /// own: the owning model re-points it.
        LoadStep& operator=(const LoadStep& other);
        LoadStep& operator=(LoadStep&& other) = default;
        ~LoadStep() = default;
        // ----- End of copy -----

        /// The condition whose id stands at index i of the condition ids (negative i counts
        /// from the end), from the model's table; null when the model does not hold that id.
        BoundCond* GetBoundCond(int i) const;
        /// Whether one of the step's conditions has exactly this name.
        bool HasBoundCondNamed(const String& name) const;
        /// Replace the LOAD or DLOAD combination by a copy of entries.
        void SetLoadCombination(const List<Pair<int, double>>& entries);
        void SetDloadCombination(const List<Pair<int, double>>& entries);
        /// Append one (load set id, scale) entry; an entry with the same set id may be there.
        void AddLoadCombination(const Pair<int, double>& entry);
        void AddDloadCombination(const Pair<int, double>& entry);
        /// Empty further SPC set ids become a copy of ids; otherwise each key not held yet is
        /// added with value 0 (only the keys carry meaning).
        void MergeSpcIds(const Dict<int, int>& ids);
        /// Empties the condition ids and their scales together, keeping their storage; the
        /// conditions stay in the model's table.
        void ClearBoundConds();
        // Model editing (model_tables.cpp):
        /// Copies the source's case-control set ids (SPC, LOAD, DLOAD, initial temperature, the
        /// further SPC ids), the LOAD and DLOAD scales and combinations into this step.
        void CopyCaseControl(const LoadStep& source);
        /// Takes the source's analysis settings: sets the settings (case-control) flag and
        /// copies what CopyCaseControl copies.
        void CopySettings(const LoadStep& source);

        String name;
        ValueDictPtr values;
        List<int> conditionIds;
        List<double> conditionScales;   ///< parallel to conditionIds
        FemModel* model = nullptr;      ///< non-owning back pointer
        // Set selections of a step read from a case-control deck; in use while caseControl.
        bool caseControl = false;
        int spcSetId = -1;
        int loadSetId = -1;
        int dloadSetId = -1;
        int initTempSetId = -1;
        Dict<int, int> spcSetIds;       ///< further constraint sets, keys only
        double loadScale = 1.0;
        List<Pair<int, double>> loadCombination;    ///< (load set id, scale)
        double dloadScale = 1.0;
        List<Pair<int, double>> dloadCombination;   ///< (load set id, scale)
        List<ModelChange> modelChanges;
    };
    // ----- End of load steps -----

    // Record kinds defined in their own headers.
    class IdSet;               // id_set.hpp
    class CoordSys;            // coord_sys.hpp
    class Amplitude;           // coord_sys.hpp
    class MatProps;            // mat_props.hpp
    class Section;             // section.hpp
    class Surface;             // section.hpp
    class ContactPair;         // section.hpp
    class Tie;                 // section.hpp
    class CoupledNodeSet;      // constraint.hpp
    class Equation;            // constraint.hpp
    class RigidBody;           // constraint.hpp
    class Coupling;            // constraint.hpp
    class Constraint;          // constraint.hpp
    class PreTensionSection;   // constraint.hpp
    class NativePress;         // constraint.hpp
    class CrackFace;           // crack_face.hpp

    /// Node-to-element maps: node id -> owned list of element ids.
    using IdListMap = Dict<int, List<int>>;

    /// The derived node-to-element map: per node id the elements that use it, each once, in
    /// table order, held flat (one array of element ids, one of where each node's stretch
    /// starts) so that the millions of nodes of a big model cost no list each. Built whole from
    /// an element table and never changed: a model copy shares it with its source, and a
    /// rebuild or Clear gives the model a map of its own.
    class NodeElemMap {
    public:
        NodeElemMap() noexcept = default;
        /// Shares other's map.
        NodeElemMap(const NodeElemMap& other) noexcept = default;
        NodeElemMap& operator=(const NodeElemMap& other) noexcept = default;

        /// The map of the element table (replacing what this model held).
        void Build(const Dict<int, Elem>& table);
        /// How many nodes elements use.
        int Count() const noexcept { return table_ ? static_cast<int>(table_->nodeIds.size()) : 0; }
        bool Contains(int nodeId) const noexcept { return Rank(nodeId) >= 0; }
        /// The elements that use the node, in table order; empty: none does.
        std::span<const int> Lookup(int nodeId) const noexcept;
        /// Calls visit(nodeId, elements) for every node, in the order the table first names them.
        template <class Visit>
        void ForEach(Visit&& visit) const
        {
            if (!table_) return;
            for (std::size_t r = 0; r < table_->nodeIds.size(); ++r) visit(table_->nodeIds[r], Stretch(r));
        }
        /// Empties this model's map; a shared one is let go of.
        void Clear() noexcept { table_.reset(); }
        /// Whether another model holds the same map (for the tests of the sharing).
        bool SharesWith(const NodeElemMap& other) const noexcept { return table_ && table_ == other.table_; }

    private:
        struct Table {
            std::vector<int> nodeIds;    ///< in the order first named
            std::vector<int> starts;     ///< per rank, where its elements start; one more at the end
            std::vector<int> elemIds;    ///< the stretches, rank after rank
            long long low = 0;           ///< the lowest node id, where `dense` starts
            std::vector<int> dense;      ///< node id - low -> rank or -1 (ids close together)
            Dict<int, int> sparse;       ///< node id -> rank (ids spread too thinly for `dense`)
        };
        static int Rank(const Table& map, int nodeId) noexcept;
        int Rank(int nodeId) const noexcept;
        std::span<const int> Stretch(std::size_t rank) const noexcept
        {
            const auto from = static_cast<std::size_t>(table_->starts[rank]);
            const auto to = static_cast<std::size_t>(table_->starts[rank + 1]);
            return {table_->elemIds.data() + from, to - from};
        }
        std::shared_ptr<const Table> table_;   // null: empty
    };

    /// The id-range block: eight ranges computed by UpdateIdRanges, two spare ints. Valid only
    /// after UpdateIdRanges.
    struct IdRanges {
        int highestNodeId = 0;
        int highestElemId = 0;
        int highestMatId = 0;
        int highestCoordSysId = 0;
        int highestSectionId = 0;
        int highestCoupledNodeSetId = 0;
        int lowestNodeId = 0;
        int lowestElemId = 0;
        int spare[2] = {0, 0};
    };

    /// The highest id in use per kind: upper bounds, never counts. Adds with an explicit id
    /// raise them; new-record operations take the counter plus one. Ids are never reused.
    struct IdCounters {
        int node = 0;         ///< nodes and reference nodes share it
        int elem = 0;         ///< solid and other elements share it
        int nodeSet = -1;     ///< -1: not even "all_nodes" exists yet
        int elemSet = -1;     ///< -1: not even "all_elements" exists yet
        int surfSet = -1;
        int surface = 0;
        int coordSys = 0;
        int amplitude = 0;
        int boundCond = 0;
        int material = 0;
        int section = 0;
        int rigidBody = 0;
        int coupling = 0;
    };

    // ----- Face keys -----

    /// One face of one solid element is named by the int elemId * 10 + faceIndex, the index
    /// being the face's row in its element class's face table. Element ids beyond this bound
    /// (either sign) would overflow the key, so the solid-element adds refuse them.
    static constexpr int kFaceKeyFactor = 10;
    static constexpr int kMaxFaceKeyElemId = INT_MAX / kFaceKeyFactor;   // 214,748,364

    /// Highest face index a key can carry for every allowed id; the element classes have at
    /// most six faces.
    static constexpr int kMaxFaceIndex = 7;

    /// The face key of a face (|elemId| within kMaxFaceKeyElemId, faceIndex 0 to kMaxFaceIndex).
    static int FaceKey(int elemId, int faceIndex);
    /// The element id and the face index a key names (negative ids too).
    static int FaceKeyElemId(int faceKey) noexcept;
    static int FaceKeyFaceIndex(int faceKey) noexcept;

    // ----- Element faces (elem_faces.hpp, elem_faces.cpp) -----
    // A face is taken from a solid element through its element class's face table; a negative
    // local index in a table row counts from the end of the element's node list. Every node and
    // element id met must be in the model.

    class Face;   // elem_faces.hpp

    /// Toggles every face of every solid element into faces (which is not emptied first): a
    /// face already there is removed, any other inserted. From an empty dictionary this leaves
    /// the faces that occur an odd number of times: the exterior faces of a conforming mesh and
    /// both sides of every interface between different non-zero sections.
    /// With `among`, only the faces with the corners of a face that lists a node of `among` are
    /// toggled: the same answer for every face listing such a node, at the cost of those faces
    /// alone (a big model's every face is the dear part of the walk).
    void CollectElemFaces(Dict<Face, Face>& faces, const Set<int>* among = nullptr) const;
    /// Emptied first, then node id -> the exterior faces (CollectElemFaces) that list it; with
    /// `among`, for the nodes of `among` only (their faces in another order).
    void MapNodesToExteriorFaces(Dict<int, List<Face>>& nodeFaces, const Set<int>* among = nullptr) const;
    /// Unit normal (p1 - p0) x (p2 - p0) of the first three node ids; (0, 0, 0) when that cross
    /// product is exactly zero. The element is not read.
    Vec3D PlaneNormalOfNodes(const Elem& elem, const List<int>& nodeIds) const;
    /// The same over three local node indices of the element.
    Vec3D ElemNodesNormal(const Elem& elem, int node0, int node1, int node2) const;
    /// Unit normal of a solid element's face from its first three corners (outward for an
    /// element of positive volume); (0, 0, 0) for any other element.
    Vec3D ElemFaceNormal(const Elem& elem, int face) const;
    /// One unit normal per face node in face-table order, from the face's own surface shape;
    /// a flat (three-node) or degenerate face gives ElemFaceNormal at every node. Empty, with a
    /// warning, for a face of any node count but 3, 4, 6 and 8. The element is solid or planar.
    List<Vec3D> FaceNormal(const Elem& elem, int face) const;
    /// Inserts with value 0 the node ids of face (a solid element's face, a planar element's
    /// side, a surface element's edge) into ids; other elements add nothing.
    static void AddElemFaceNodes(const Elem& elem, int face, Dict<int, int>& ids);
    // ----- End of element faces -----

    // ----- Errors -----

    /// Exception code of the model's errors: "Problem with input FE mesh data".
    static constexpr int kMeshDataErrorCode = 147;

    /// A solid element id whose face keys would not fit in an int.
    class ElemIdRangeError : public ExceptBase {
    public:
        explicit ElemIdRangeError(int elemId);
        int ElemId() const noexcept { return elemId_; }

    private:
        int elemId_;
    };

    /// A named value was asked for that the dictionary does not hold.
    class MissingValueError : public ExceptBase {
    public:
        explicit MissingValueError(const String& valueName);
        const String& Name() const noexcept { return name_; }

    private:
        String name_;
    };

    /// A named value was asked for as one kind but holds another.
    class ValueKindError : public ExceptBase {
    public:
        ValueKindError(const String& valueName, int expectedType, int foundType);
        const String& Name() const noexcept { return name_; }
        int ExpectedType() const noexcept { return expectedType_; }
        int FoundType() const noexcept { return foundType_; }

    private:
        String name_;
        int expectedType_;
        int foundType_;
    };

    // ----- Construction and state -----

    /// Empty tables, counters as in IdCounters, both flags false; one load step pointing back
    /// to this model and coordinate system 0 "%%base" (not entered in the name table).
    FemModel();
    ~FemModel();
    // ----- Model copy (model_copy.cpp) -----
    // A copy re-points the back pointers of its sets, conditions and load steps, so there is no
    // member-wise copy or move: both go through CopyFrom.
    /// Every table empty, without the default constructor's load step and base coordinate
    /// system; then CopyFrom(source), which brings both along.
    FemModel(const FemModel& source);
    /// CopyFrom(source); assigning a model to itself changes nothing.
    FemModel& operator=(const FemModel& source);
    /// Makes this model a deep copy of source, another model: every table is emptied and
    /// copied so that it iterates in the source's order (the node-to-id-list maps hold the same
    /// contents in any order), the counters and flags are copied, the id ranges are
    /// not (valid after the next UpdateIdRanges), and every set, condition and load step points
    /// back to this model. Source and copy share nothing afterwards but the two node-to-element
    /// maps, which each of them copies or makes anew before changing its own.
    void CopyFrom(const FemModel& source);
    /// Copies every material of source under its id and name (insert-or-replace), raising the
    /// material counter.
    void CopyMaterials(const FemModel& source);
    /// Copies every coordinate system of source under its id and name (the base system 0
    /// without a name-table entry, as the constructor makes it).
    void CopyCoordSystems(const FemModel& source);
    /// Stores a copy of the equation under its id, replacing one there.
    Equation* AddEquation(const Equation& record);
    // ----- End of model copy -----

    /// Empties every table except the load steps, the native pressures and the
    /// node-to-other-element map; removes the base coordinate system too (not re-made); resets
    /// the counters except the rigid-body and coupling ids (the surface-set counter becomes 0).
    /// Keeps the quarter-point flag.
    void Clear();

    /// Appends a default load step pointing back to this model; returns it.
    LoadStep* AddLoadStep();
    /// The i-th load step; a negative i counts from the end (-1 is the last).
    LoadStep* GetLoadStep(int i);
    const LoadStep* GetLoadStep(int i) const;

    // ----- Lookups: null when the key is absent -----

    bool HasNode(int id) const;
    Node* FindNode(int id);
    const Node* FindNode(int id) const;
    Node* FindRefNode(int id);
    const Node* FindRefNode(int id) const;
    bool HasElem(int id) const;
    Elem* FindElem(int id);
    const Elem* FindElem(int id) const;
    bool HasOtherElem(int id) const;
    IdSet* FindNodeSetById(int id);
    const IdSet* FindNodeSetById(int id) const;
    bool HasElemSet(int id) const;
    bool HasSection(int id) const;
    Section* FindSectionById(int id);
    const Section* FindSectionById(int id) const;
    Surface* FindSurface(int id);
    const Surface* FindSurface(int id) const;
    CoordSys* FindCoordSys(int id);
    const CoordSys* FindCoordSys(int id) const;
    bool HasMatProps(int id) const;
    MatProps* FindMatProps(int id);
    const MatProps* FindMatProps(int id) const;

    // ----- Material property records (mat_props.hpp; mat_props.cpp) -----

    /// Stores a new record {id, name, everything else empty, reference temperature unset}
    /// under id, replacing one there; raises the material counter; name -> id entered.
    MatProps* AddMatProps(int id, const String& name);
    /// AddMatProps(id, "mat_props_<id>").
    MatProps* AddMatProps(int id);
    /// AddMatProps(next material id, name).
    MatProps* NewMatProps(const String& name);
    /// NewMatProps(name), then the stored record becomes a copy of record that keeps record's
    /// id field while it is stored under the new key.
    MatProps* NewMatPropsFrom(const String& name, const MatProps& record);
    // ----- End of material property records -----

    // ----- Nodes and reference nodes -----

    /// Stores {id, position, coordSys, no values}, replacing a node of that id (which keeps its
    /// place in iteration order); raises the node counter; marks derived tables stale.
    Node* AddNode(int id, const Vec3D& position, int coordSys);
    /// AddNode(ids[i], positions[i], coordSys) for i = 0 .. n-1 in turn, leaving the same table.
    /// An empty table given ids in strictly ascending order (a deck's node block) is built in
    /// one pass: no chain is walked and no entry relinked as the table grows.
    void AddNodes(const int* ids, const Vec3D* positions, int n, int coordSys);
    /// As AddNode, storing a deep copy of node under id (its id set to id).
    Node* AddNodeRecord(int id, const Node& node);
    /// Stores {id, position, 0, no values} in the reference-node table; raises the node
    /// counter; leaves the derived-tables flag alone.
    Node* AddRefNode(int id, const Vec3D& position);
    void AddRefNodeRecord(int id, const Node& node);

    // ----- Elements -----

    /// The shared shape-function class of a solid element type (also stored in elemClass), or
    /// null for a type that is not a solid.
    static const ElemClass* GetSolidElemClass(ElemType type, const ElemClass*& elemClass);
    /// The shared class of any element type: sets elemClass for solid and planar types (surfClass
    /// left as the caller set it), or surfClass for surface and line types (elemClass null);
    /// other types null both. Answers the kind: 0 other, 1 solid, 2 surface, 3 planar.
    static int GetElemClass(ElemType type, const ElemClass*& elemClass, const SurfElemClass*& surfClass);

    /// Stores {id, section, type, nodes, no values} in the solid-element table, replacing an
    /// element of that id; raises the element counter; marks derived tables stale.
    /// Throws ElemIdRangeError for an id beyond kMaxFaceKeyElemId, before anything changes.
    Elem* AddElem(int id, int section, ElemType type, const List<int>& nodes);
    /// The same with the type as a plain code, returning nothing (the volume mesher's form).
    void AddElem(int id, int section, int type, const List<int>& nodes);
    /// Stores a deep copy of elem under id (its id set to id); otherwise as AddElem.
    Elem* AddElemRecord(int id, const Elem& elem);
    /// Stores {id, section, type 17, nodes, no values} in the other-element table; raises the
    /// element counter; leaves the derived-tables flag alone.
    Elem* AddOtherElem(int id, int section, const List<int>& nodes);
    Elem* AddOtherElemRecord(int id, const Elem& elem);
    /// Removes the solid element of that id; marks derived tables stale either way.
    bool RemoveElem(int id);
    /// Removes every solid element that lists a node id other than 0 that is not in the node
    /// table (reference nodes do not count); marks derived tables stale.
    void RemoveElemsWithUnknownNodes();

    // ----- Named sets (model_sets.cpp; the set record is in id_set.hpp) -----
    // Sets are created, found and replaced by name. Node set 0 "all_nodes" and element set 0
    // "all_elements" stand for the whole model and are made by the first operation on their
    // table; explicit ids given to the adds below are 1 or more. Finds answer null for an
    // absent name or id.

    static constexpr const char* kAllNodesSetName = "all_nodes";
    static constexpr const char* kAllElemsSetName = "all_elements";

    /// "all_nodes", the set the name table holds for name, or a new set with the next id.
    IdSet* GetOrAddNodeSet(const String& name);
    /// Stores a new empty node set under id (replacing one there) and enters its name; the
    /// name "all_nodes" gives node set 0 and changes nothing.
    IdSet* AddNodeSet(int id, const String& name);
    IdSet* FindNodeSet(const String& name);
    const IdSet* FindNodeSet(const String& name) const;
    /// True when a node set of exactly that name exists.
    bool HasNodeSet(const String& name) const { return FindNodeSet(name) != nullptr; }
    /// A surface of that name is in the surface-name table.
    bool HasSurface(const String& name) const { return surfaceNames.Contains(name); }
    /// Stores a copy of set under id and name; a set already under id moves to the next id.
    IdSet* ReplaceNodeSet(int id, const String& name, const IdSet& set);
    /// The named set as the union of the member sets, or, when it already lists ids, with the
    /// members' ids appended.
    IdSet* DefineNodeSetFromSets(const String& name, const List<String>& members);

    /// A new element set with the next id, even when the name is taken (the name then names
    /// the new set); "all_elements" gives element set 0.
    IdSet* NewElemSet(const String& name);
    /// A new element set with the next id, named "elem_set_<id>".
    IdSet* NewElemSet();
    IdSet* AddElemSet(int id, const String& name);
    IdSet* AddElemSet(int id);
    /// AddElemSet, then the stored set becomes a copy of set under id and name.
    IdSet* AddElemSetRecord(int id, const String& name, const IdSet& set);
    /// True when an element set is entered under name (exact bytes); changes nothing.
    bool HasElemSet(const String& name) const;
    /// The element set entered under name: the model's own record, which stays at its place
    /// while further sets are added; null when the name is not entered.
    IdSet* FindElemSet(const String& name);
    const IdSet* FindElemSet(const String& name) const;
    IdSet* DefineElemSetFromSets(const String& name, const List<String>& members);
    /// The element set entered under name, made with NewElemSet(name) when there is none.
    IdSet* GetOrAddElemSet(const String& name)
    {
        if (IdSet* set = FindElemSet(name)) return set;
        return NewElemSet(name);
    }

    /// A new surface set with the next id.
    IdSet* NewSurfSet(const String& name);
    IdSet* AddSurfSet(int id, const String& name);
    /// AddSurfSet with the name "surf_set_<id>".
    IdSet* AddSurfSet(int id);
    IdSet* AddSurfSetRecord(int id, const String& name, const IdSet& set);
    IdSet* ReplaceSurfSet(int id, const String& name, const IdSet& set);
    IdSet* FindSurfSet(int id);
    const IdSet* FindSurfSet(int id) const;

    // ----- Boundary conditions, node-to-element maps, faces of sets -----
    // (bound_cond.cpp, node_elem_map.cpp, set_faces.cpp)

    /// A new condition with the next id and a name made unique by "_2", "_3", ...: prefix
    /// followed by GenBcName of type, the target's name and components.
    BoundCond* AddBoundCond(int type, int targetKind, int targetId, unsigned components = 0,
                            const String& prefix = String());
    /// A new condition with the next id holding a copy of every field of other but the id;
    /// other's name is entered for the new id in the condition-name table.
    BoundCond* AddBoundCond(const BoundCond& other);
    /// Type prefix, "_", target name and, for displacements, forces and moments, the component
    /// suffixes. Logs a warning for an unknown type ("UNKN_BC") and for missing components.
    static String GenBcName(int type, const String& targetName, unsigned components);
    /// Whether the step (negative counts from the end) only holds zero displacements of type 1
    /// and carries none of the flags of nonzero or added loads.
    bool IsFixedDispOnlyStep(int step) const;
    /// The reference temperature of the first load step: its "ref_temp" value, else its first
    /// uniform temperature condition. out is 0.0 when there is none (false).
    bool GetRefTemp(double& out) const;
    /// Whether some load step carries "has_nonzero_temp" or a condition of type 16 to 20.
    bool HasTempLoads() const;
    /// Gives the steps added for crack-face tractions ("CFT_new_load_step") the fixed
    /// displacements of the last step that has displacement conditions.
    void AddCftFixedBcs();

    /// Recomputes the eight id ranges of idRanges (the spare ints are not touched).
    void UpdateIdRanges() const;
    /// UpdateIdRanges, then rebuilds both node-to-element maps unless they are current. The id
    /// ranges and the maps are caches of the tables, so a const model fills them too; models
    /// read from several threads at once fill them under a lock of their own.
    void BuildNodeElemMap() const;
    /// Makes the node-to-element maps current: when they are stale, rebuilds them with the id
    /// ranges (under the lock, as BuildNodeElemMap); when current, touches nothing.
    void EnsureNodeElemMaps() const;
    /// The one solid element that holds every given node, or -1 (also for fewer than two
    /// nodes, or when several elements hold them all).
    int FindElemWithNodes(const List<int>& nodeIds) const;
    int FindElemWithNodes(const int* nodeIds, int count) const;
    /// The solid-element face made of exactly the given nodes (in any order): its element id
    /// and local face number (for a face two elements share, that of one of them).
    /// False, with both left unchanged, when no element has such a face.
    bool FindFaceByNodes(const List<int>& nodeIds, int& elemId, int& faceIndex) const;
    /// Whether a 4-node tetrahedron or 5-node pyramid shares a node with a 10-node tetrahedron.
    bool HasMixedTetOrders() const;

    /// Face keys (value 0) of every solid-element face all of whose nodes are in nodeSet.
    Dict<int, int> FindFacesOfNodeSet(const IdSet& nodeSet) const;
    /// The node ids (value 0) of one face of one solid element (which must exist).
    Dict<int, int> GetFaceNodeIds(int elemId, int faceIndex) const;
    /// The crack face whose corners hold the first three ids of nodes, the second and third
    /// following the first in the face's corner order or in the reverse order; null if none.
    CrackFace* FindCrackFaceByCorners(const List<int>& nodes);
    const CrackFace* FindCrackFaceByCorners(const List<int>& nodes) const;
    // ----- End of boundary conditions, node-to-element maps, faces of sets -----

    // ----- Coordinate systems, amplitudes, sections, surfaces, contact pairs, ties and
    // constraint records (coord_sys.hpp, section.hpp, constraint.hpp; model_coord_sys.cpp,
    // model_sections.cpp, model_constraints.cpp) -----
    // Every add stores with insert-or-replace (a replaced record keeps its place in iteration
    // order and loses its old contents) and answers the stored record. Adds with an explicit id
    // raise the kind's counter where it has one; new-record operations take the counter plus one.

    /// The system the name table holds for name, else AddCoordSys(next id, name).
    CoordSys* GetOrAddCoordSys(const String& name);
    /// GetOrAddCoordSys(name), then its first and second vectors are set (nothing else changes).
    CoordSys* GetOrAddCoordSys(const String& name, const Vec3D& first, const Vec3D& second);
    /// A default system {id, name} under id; name -> id entered.
    CoordSys* AddCoordSys(int id, const String& name);
    /// AddCoordSys(id, "coord_sys_<id>").
    CoordSys* AddCoordSys(int id);
    /// AddCoordSys(id), then a copy of record with its id set to id; both "coord_sys_<id>" and
    /// the record's name refer to it.
    CoordSys* AddCoordSysRecord(int id, const CoordSys& record);
    /// The system made from three angles in degrees (CoordSys angle constructor), named
    /// "coord_sys_<id>".
    CoordSys* AddCoordSysFromAngles(int id, const Vec3D& angles);

    /// The amplitude the name table holds for name, else AddAmplitude(next id, name).
    Amplitude* GetOrAddAmplitude(const String& name);
    /// An empty amplitude {id, name} with an empty lookup cache; name -> id entered.
    Amplitude* AddAmplitude(int id, const String& name);
    /// AddAmplitude(id, "amplitude_<id>"), then a copy of record (its cache not copied) with its
    /// id set to id. Only "amplitude_<id>" is entered; the record keeps the copied name.
    Amplitude* AddAmplitudeRecord(int id, const Amplitude& record);

    /// A default section under id (material 0, coordinate system 0, no element set, kind 0).
    Section* AddSection(int id);
    /// AddSection(id), then a copy of record with its id set to id.
    Section* AddSectionRecord(int id, const Section& record);
    /// AddSection(next id) with the given material and coordinate system.
    Section* NewSection(int material, int coordSys);

    /// An empty surface {id, name, type} under id; name -> id entered. Types outside 0 to 4
    /// are stored as they are.
    Surface* AddSurface(int id, const String& name, int type);
    /// AddSurface(next id, name, type).
    Surface* NewSurface(const String& name, int type);
    /// A copy of record with its id set to id; the record's name -> id entered.
    Surface* AddSurfaceRecord(int id, const Surface& record);

    /// Stores a copy of record under its name.
    ContactPair* SetContactPair(const ContactPair& record);
    /// Stores {name, no named values, main, mate} under name.
    ContactPair* SetContactPair(const String& name, const List<String>& main, const List<String>& mate);
    /// The same with one surface on each side.
    ContactPair* SetContactPair(const String& name, const String& main, const String& mate);
    /// Stores a copy of record under its name.
    Tie* SetTie(const Tie& record);
    /// Stores an empty tie under name, for the caller to fill.
    Tie* NewTie(const String& name);

    /// {id, nodeSet, no low or high set}.
    CoupledNodeSet* AddCoupledNodeSet(int id, const String& nodeSet);
    /// {id, no node set, lowSet, highSet}.
    CoupledNodeSet* AddCoupledNodeSet(int id, const String& lowSet, const String& highSet);
    /// A copy of record under its own id.
    CoupledNodeSet* AddCoupledNodeSetRecord(const CoupledNodeSet& record);
    /// {id, five empty names}.
    RigidBody* AddRigidBody(int id);
    /// A copy of record under its own id.
    RigidBody* AddRigidBodyRecord(const RigidBody& record);
    /// A copy of record with its id set to id.
    RigidBody* AddRigidBodyRecord(int id, const RigidBody& record);
    /// {id, name, kind, three empty names}; name -> id entered in the coupling names.
    Coupling* AddCoupling(int id, const String& name, int kind);
    /// AddCoupling(record's id, name and kind), then a copy of record.
    Coupling* AddCouplingRecord(const Coupling& record);
    /// AddCoupling(id, record's name and kind), then a copy of record with its id set to id.
    Coupling* AddCouplingRecord(int id, const Coupling& record);
    /// A new constraint of the given type with every other field at its default.
    Constraint* AddConstraint(int id, int type);
    /// AddConstraint(id, record's type), then a copy of record with its id set to id.
    Constraint* AddConstraintRecord(int id, const Constraint& record);
    /// {id, no names, no normal}.
    PreTensionSection* AddPreTensionSection(int id);
    /// A copy of record with its id set to id.
    PreTensionSection* AddPreTensionSectionRecord(int id, const PreTensionSection& record);
    // ----- End of coordinate systems ... constraint records -----

    // ----- Crack faces, crack node pairs, quadratic completion -----
    // (crack_faces.cpp, crack_surfaces.cpp, quadratic_completion.cpp; the record is in
    // crack_face.hpp). System set names of a cracked model; prefixes end in a front or surface
    // number and are compared lower-cased.

    static constexpr const char* kAllCrackNodePairsName = "all_crack_node_pairs";
    static constexpr const char* kAllMainSideNodesName = "all_main_side_nodes";
    static constexpr const char* kAllMateSideNodesName = "all_mate_side_nodes";
    static constexpr const char* kAllFrontNodesName = "all_front_nodes";
    static constexpr const char* kFrontNodesPrefix = "front_nodes_";
    static constexpr const char* kFrontTempNodesPrefix = "front_temp_nodes_";
    static constexpr const char* kAllCrackFacesName = "all_crack_faces";
    static constexpr const char* kAllCrackFacePairsName = "all_crack_face_pairs";
    static constexpr const char* kMainSurfacePrefix = "main_surface_";
    static constexpr const char* kMateSurfacePrefix = "mate_surface_";
    static constexpr const char* kAllVoidFacesName = "all_void_faces";
    /// The named node value that marks a crack-front node for the quarter-point placement.
    static constexpr const char* kFrontNodeValueName = "Front_node";
    /// Whether the first strlen(prefix) characters of name, lower-cased, are prefix (a lower-case
    /// text); a shorter name never matches.
    static bool HasSetNamePrefix(const String& name, const char* prefix);

    /// Rebuilds the crack-face table and the node-to-crack-face map from the system sets: the
    /// void faces when "all_void_faces" exists, else the pairs of "all_crack_faces" (derived
    /// from "all_crack_node_pairs" when missing). Missing sets leave both tables empty.
    void BuildCrackFaceTable();
    /// Creates the surface set "all_crack_faces" (main face key -> mate face key) from the node
    /// pairs of "all_crack_node_pairs"; nothing when that node set is missing or the face set
    /// exists.
    void DeriveCrackFacePairs();
    /// Adds a kind-0 record per face of "all_void_faces" whose element exists.
    void BuildVoidFaceTable();
    /// Each emptied first, then filled with the ids (value 0) of "all_front_nodes", of
    /// "all_crack_node_pairs", or of every node set whose name begins with "front_nodes_".
    void CollectFrontNodes(Dict<int, int>& out) const;
    void CollectCrackNodes(Dict<int, int>& out) const;
    void CollectFrontNodeSetNodes(Dict<int, int>& out) const;
    /// Emptied first; one list per "front_nodes_" set in node-set table order, in set order.
    void GetFrontNodeLists(List<List<int>>& out) const;
    /// Emptied first; the ids of "all_crack_node_pairs", then of every "front_temp_nodes_" set
    /// (a node in several sets is listed once per set).
    void GetCrackAndTemplateNodes(List<int>& out) const;
    /// Emptied first; the ids of every "front_temp_nodes_" set in node-set table order, each set's
    /// in set order (a node in several sets is listed once per set); "all_crack_node_pairs" is
    /// not taken. (front_node_sets.cpp)
    void GetFrontTemplateNodeIds(List<int>& out) const;
    /// Brings a model just read up to date for the crack work: CompleteToQuadratic, then the
    /// node-to-element maps and the crack-face tables are rebuilt. (front_node_sets.cpp)
    void RefreshFaceTables();
    /// The mesh part of RefreshFaceTables, for a model that is only cut and written: the nodes of
    /// its "front_nodes_N" sets that carry no "Front_node" value get "Front_node" = N, and the
    /// mesh is completed to quadratic elements with quarter-point nodes next to those front nodes
    /// (ConvertToQuadratic). The tables are left as they were. (front_node_sets.cpp)
    void CompleteToQuadratic();
    /// Adds (not emptied first) id and position of every member of "all_crack_node_pairs" on an
    /// exterior face that reaches off the crack, the nodes of "front_nodes_" sets excepted.
    void FindCrackNodesOnExterior(Dict<int, Vec3D>& out) const;

    /// Splits the crack faces into connected main-side surfaces and makes a "main_surface_%d"
    /// and a "mate_surface_%d" set for each; returns the main names in the order made (empty
    /// when the model has no "all_crack_faces").
    List<String> BuildMainMateSurfaces();
    /// BuildMainMateSurfaces, then ordered "front_nodes_%d" sets of the front edges of each
    /// main surface (extended when the name exists); returns their names in order.
    List<String> BuildFrontNodeSets();
    /// Emptied first; the names of the named surfaces and node sets a user may pick, each once,
    /// every system name left out.
    void GetUserSetNames(List<String>& out) const;
    /// Accepts the retain-filter flags of older database files: warns, stores nothing.
    void IgnoreRetainFilterFlags(bool flag1, bool flag2, bool flag3, bool flag4, bool flag5, bool flag6);

    /// Makes every linear solid, planar, surface and interface element quadratic and fills the
    /// 0 mid-side ids of quadratic solid elements, creating the mid-side nodes: at the quarter
    /// point next to the front node on an edge with exactly one "Front_node" end, else at the
    /// middle. New nodes join the node sets and value tables of both their end nodes. Edges with
    /// a missing end node get no node; their elements are listed in a warning.
    void ConvertToQuadratic();
    /// The position of the mid-side node of the edge from a to b: the quarter point next to the
    /// front end when exactly one of the ends lies on a crack front (frontA, frontB), else the
    /// middle. Every quarter-point placement, here and in the remeshed crack region, uses it.
    static Vec3D MidsidePosition(const Vec3D& a, const Vec3D& b, bool frontA, bool frontB);
    // ----- End of crack faces, crack node pairs, quadratic completion -----

    // ----- Summary queries and edge lengths (model_summary.cpp, model_geometry.cpp) -----
    // Read-only single passes over the tables; the element table is the solid-element table,
    // the other elements (type 17) are never consulted.

    /// Face j of the class of a solid or planar type (0 to 11): its node count, its corner
    /// count and its row of local node indices (NumFaceNodes, NumFaceCorners, FaceNodes).
    static int NumFaceNodesOfType(ElemType type, int face);
    static int NumFaceCornersOfType(ElemType type, int face);
    static const int* GetFaceNodesOfType(ElemType type, int face);
    /// The surface class of face j by its node count: 3 SECTriangle3, 4 SECQuadrilateral4,
    /// 6 SECTriangle6, 8 SECQuadrilateral8; null for any other count, a type without a class
    /// and a planar type (whose faces are sides).
    static const SurfElemClass* GetFaceClassOfType(ElemType type, int face);

    /// Emptied first; the material ids (value 0) of the kind-0 sections that elements use.
    void GetUsedMaterialIds(Dict<int, int>& materialIds) const;
    /// Whether the model has materials and every material of a kind-0 section that elements use
    /// exists with a Young's modulus and a Poisson ratio (major or minor).
    bool HasElasticData() const;
    /// Whether every node id but 0 of every element names a node (reference nodes do not count).
    bool AllElemNodesExist() const;
    /// Number of 4- and 10-node tetrahedra.
    int CountTetElems() const;
    /// Whether an element is a 10-node tetrahedron, 13-node pyramid, 15-node wedge or 20-node brick.
    bool HasQuadraticElems() const;
    /// The same, under the name the temperature mapping of crack-face tractions uses.
    bool HasQuadraticSolids() const { return HasQuadraticElems(); }
    /// Number of node sets whose name begins with "front_nodes_" (compared lower-cased).
    int CountFrontNodeSets() const;
    /// Appends the name of every node set in table order (names is not emptied).
    void GetNodeSetNames(List<String>& names) const;
    /// The first section in table order of that kind whose element set and material have the
    /// given names and whose coordinate system has the orientation name (an empty name: a
    /// section without one). Names compare exactly. sectionId is set only on a match.
    bool FindSection(int kind, const String& materialName, const String& elemSetName,
                     const String& orientationName, int& sectionId) const;
    /// (smaller corner id, larger corner id) -> mid-side node id for every edge of every
    /// quadratic solid or planar element, inserted or replaced (midsides is not emptied). The
    /// markers 0 and -1 of a mid-side node that is not there are not entered.
    void BuildEdgeMidsideMap(Dict<UPair<int>, int>& midsides) const;
    /// The vector value of that name; throws MissingValueError or ValueKindError as the other
    /// getters do.
    static Vec3D GetVec3DValue(const ValueDict& values, const String& name);

    /// The shortest non-zero corner-to-corner edge over the solid and planar elements; -1 when
    /// there is none. The length scale from which tolerances are derived.
    double MinEdgeLength() const;
    /// The shortest non-zero corner-to-corner edge of one element (mid-side nodes ignored); -1
    /// when it has none. An edge with a corner the model lacks is not measured.
    double ElemMinEdgeLength(const Elem& elem) const;
    // ----- End of summary queries and edge lengths -----

    // ----- Model editing (model_tables.cpp, node_collections.cpp, orphan_nodes.cpp,
    // linear_upgrade.cpp, symmetry_surfaces.cpp, coincident_nodes.cpp) -----
    // Small edits of a loaded model, the node collections that decide them, and the clean-ups
    // that change element orders. Sets of ids are Dict<int,int> keyed by id; an operation
    // empties one only where it says so. None of them reports an error.

    /// Each removes the record of that id (a name) from its table, and its name from the name
    /// table when the name still names that record; nothing else is adjusted (conditions, load
    /// steps and sections keep their ids, the counters stay). An id not held changes nothing.
    void RemoveBoundCond(int id);
    void RemoveElemSet(int id);
    void RemoveMatProps(int id);
    void RemoveNodeSet(int id);
    void RemoveNodeSetByName(const String& name);
    /// Resolves the named union set in place into the ids of its members (its own id-table
    /// entries stay); a whole-model member makes it a whole-model set. A name that names no
    /// union changes nothing.
    void FlattenElemSetUnion(const String& name);
    void FlattenNodeSetUnion(const String& name);
    /// Over the materials in use (GetUsedMaterialIds), two or more of them: whether the first
    /// density points differ, or the first EX or Poisson ratio (PRXY, else NUXY) points differ.
    bool DensitiesDiffer() const;
    bool ElasticConstantsDiffer() const;
    /// Whether every section names a material the model holds (true without sections).
    bool AllSectionMaterialsDefined() const;
    /// Emptied first; copies of the solid elements that use the node, in map order. Makes the
    /// node-to-element maps current.
    void GetNodeElems(List<Elem>& out, int nodeId) const;
    /// A walk over the reference-node table, positioned on its first entry.
    Dict<int, Node>::Iterator RefNodesBegin();
    Dict<int, Node>::ConstIterator RefNodesBegin() const;

    /// Inserts (value 0, a present id keeps its value) the mid-side node ids of every quadratic
    /// solid, planar and surface element; the markers 0 and -1 of absent nodes are left out.
    void CollectMidsideNodes(Dict<int, int>& set) const;
    /// Inserts (value 0, overwriting) the nodes of the node sets, surface sets and surfaces
    /// that boundary conditions other than temperatures and rotational velocities act on.
    void CollectBcNodes(Dict<int, int>& set) const;
    /// Inserts, overwriting, the nodes of the named surface (value 0) or else node set (value:
    /// the id's paired value, -1 when the set pairs none); any other name adds nothing.
    void CollectNamedNodes(const String& name, Dict<int, int>& set) const;
    /// The node ids of the named surface (its element faces or node lists) or else node set,
    /// entered with value 0; keys already in the table keep their values. Any other name adds
    /// nothing.
    void CollectSetNodes(const String& name, Dict<int, int>& set) const;
    /// The nodes of the surfaces of ties and contact pairs (those named "crack_..." left out)
    /// and of the tie and pin node sets of rigid bodies.
    void CollectConnectionNodes(Dict<int, int>& set) const;
    /// Emptied first; the nodes of other elements, equations, constraints and coupled node
    /// sets. Coupled nodes that no solid element uses become reference nodes.
    void CollectAuxiliaryNodes(Dict<int, int>& set);
    /// Whether a node is used by no solid element and not collected by CollectAuxiliaryNodes
    /// (which it runs, with its side effect).
    bool HasUnusedNodes();

    /// Removes every node that no element, reference node, equation, constraint, coupled node
    /// set or "from_ncopy" node set needs; node sets may go on listing removed ids.
    void RemoveUnusedNodes();
    /// Every quadratic solid element becomes its linear counterpart (first corner ids kept);
    /// the nodes whose ids are keys of midsideNodes are removed. Face keys of the changed
    /// elements in surface sets and the crack-face table follow the new face order.
    void CollapseToLinear(const Dict<int, int>& midsideNodes);
    /// The same, under the name the temperature mapping of crack-face tractions uses.
    void MakeLinear(const Dict<int, int>& midsideNodes) { CollapseToLinear(midsideNodes); }
    /// Turns the 4-node tetrahedra and 5-node pyramids that share faces with 10-node
    /// tetrahedra into 10-node tetrahedra and 13-node pyramids holding the neighbours' mid-side
    /// nodes (-1 where there is none), pass after pass. Leaves the node-to-element map current.
    void UpgradeLinearNeighbours();
    /// One pass over the given element sets; fills upgradedSet with the elements changed.
    void UpgradeLinearElems(const Dict<int, int>& linearSet, const Dict<int, int>& quadraticSet,
                            Dict<int, int>& upgradedSet);

    /// All emptied first; one entry per boundary condition that holds a planar node or surface
    /// set at zero displacement normal to its plane: the node ids, the direction code (0 to 2
    /// global X to Z, 3 local), the unit normal, the set's name and kind (0 node, 2 surface set).
    void FindSymmetrySurfaces(List<Dict<int, int>>& sets, List<int>& directions, List<Vec3D>& normals,
                              List<String>& names, List<int>& setKinds) const;

    /// Moves the nodes of the elements on coincident nodes of a surface model 0.05 of the
    /// shortest edge along their averaged normals; saved gets each moved node's old position.
    void SeparateCoincidentNodes(Dict<int, Vec3D>& saved);
    /// Puts every listed node back at its saved position; ids the model lacks are skipped.
    void RestoreNodeCoords(const Dict<int, Vec3D>& saved);
    /// Shortest corner-to-corner edge of the triangles and quadrilaterals (types 8 to 15), zero
    /// lengths included; -1 when there is none.
    double MinSurfEdgeLength() const;
    /// node id -> the id of another node within the box of half-width tolerance around it.
    void FindCoincidentNodes(double tolerance, Dict<int, int>& coincident) const;
    /// Appends the triangles and quadrilaterals whose corners all have partners, and every
    /// element of another type.
    void CollectCoincidentElems(const Dict<int, int>& coincident, List<int>& elemIds) const;
    /// node id of nodeElems -> mean of the unit normals of its listed elements, made a unit
    /// vector unless shorter than 1e-8.
    void AverageNodeNormals(const List<int>& elemIds, const IdListMap& nodeElems,
                            Dict<int, Vec3D>& directions) const;
    // ----- End of model editing -----

    // ----- Test dump, duplicate merging, interface elements, transfer after remeshing,
    // template elements (model_test_dump.cpp, merge_duplicates.cpp, interface_elems.cpp,
    // model_transfer.cpp, template_elems.cpp) -----

    /// Bits of the DumpTestModel flags; every other bit is ignored.
    enum TestDumpFlag : int {
        kDumpNodes = 1,
        kDumpElems = 2,
    };
    /// The file DumpTestModel writes, in the current working directory.
    static constexpr const char* kTestDumpFileName = "test_model.mdl";
    /// Creates (or truncates) "test_model.mdl" and writes the node table (kDumpNodes) and then
    /// the solid-element table (kDumpElems) in iteration order, numbers in the C locale with six
    /// significant digits. A file that cannot be created is not reported.
    void DumpTestModel(int flags) const;

    /// Keeps one record of each group of equal materials, of equal coordinate systems (the base
    /// system and those of type bits 8 or 16 stay apart) and of equal sections, always the one
    /// with the smallest id, and points the sections and elements at them. Sections whose
    /// material or coordinate system does not exist are warned about and left alone.
    void MergeDuplicateProperties();

    /// Puts an interface element (types 18 to 21) on every face of "all_crack_face_pairs",
    /// joining the face's nodes to their mates in "all_crack_node_pairs", in the element set of
    /// the first interface section (made, with the set "interface_elems", when there is none).
    /// The interface elements of an earlier call are removed first. Nothing happens without
    /// "all_crack_node_pairs". Crack nodes off the fronts without a mate are warned about.
    void AddInterfaceElems();

    /// Called on the model before remeshing with the remeshed one: removes the new model's
    /// unused nodes, copies the retained marks (CopyRetainedMarks), and carries the coordinate
    /// systems, amplitudes, materials, sections (their element sets rebuilt for the new
    /// elements), surfaces, contact pairs, ties, equations, couplings, rigid bodies, constraints,
    /// reference nodes, other elements, pre-tension sections and model values over. This model
    /// is only read.
    void TransferModelData(FemModel& newModel) const;
    /// The marks a node keeps through remeshing, from oldModel onto newModel (nothing else of
    /// either changes; oldModel is only read): every node of newModel whose id has a "Retain"
    /// value in oldModel and that stayed within oldModel.MinEdgeLength() / 1000 of its old place
    /// gets "Retain" = "yes" and the old node's coordinate system; oldModel's "AUTO_CUT_SURF" ids
    /// that are new nodes join newModel's set of that name (its named values copied); an id of
    /// that set naming no new node is replaced by the new node within 1e-9 of the old node's
    /// place, else kept with the warning "AUTO_CUT_SURF node is missing from new mesh" ("... from
    /// original mesh" when oldModel lacks it too); and every node of the set gets "Retain" = "yes".
    static void CopyRetainedMarks(FemModel& newModel, const FemModel& oldModel);
    /// The named value the *NCOPY reader gives the node sets of the copies it makes (the text
    /// names the set copied).
    static constexpr const char* kFromNcopyValueName = "from_ncopy";
    /// Checks the node sets marked "from_ncopy" once the model is cracked: an id that names no
    /// node of this model leaves its set, with a warning naming the set and the count, and a set
    /// left without any node is warned about (the mapping refills sets by location, which finds
    /// no copy that lies in no element).
    void ProcessNCopyEntities();

    /// Each emptied first: the nodes of the "front_temp_nodes_" sets, and the solid elements
    /// built from them (a 20-node brick also with exactly 15). Then, when ringCount > 0 and
    /// there are template elements, appends ringCount rings: ring 0 the solid elements on a
    /// "front_nodes_" node, ring k the 20-node bricks touching ring k - 1 and in no earlier
    /// ring. Makes the node-to-element maps current.
    void FindTemplateElems(Dict<int, int>& templateNodes, Dict<int, int>& templateElems,
                           List<Dict<int, int>>& rings, int ringCount);
    // ----- End of test dump ... template elements -----

    // ----- Named values: operations on one dictionary -----

    static void SetIntValue(ValueDict& values, const char* name, int value);
    static void SetFloatValue(ValueDict& values, const char* name, double value);
    static void SetStringValue(ValueDict& values, const char* name, const char* value);
    static void SetStringValue(ValueDict& values, const char* name, const String& value);
    static void SetStringValue(ValueDict& values, const String& name, const char* value);
    static void SetStringValue(ValueDict& values, const String& name, const String& value);
    static void SetIntListValue(ValueDict& values, const char* name, const List<int>& value);
    static void SetIntListValue(ValueDict& values, const String& name, const List<int>& value);
    static void SetFloatListValue(ValueDict& values, const char* name, const List<double>& value);
    static void SetIFPairListValue(ValueDict& values, const char* name, const List<IFPair>& value);
    static void SetStringListValue(ValueDict& values, const char* name, const List<String>& value);
    static void SetStringListValue(ValueDict& values, const String& name, const List<String>& value);
    static void SetVec3DValue(ValueDict& values, const char* name, const Vec3D& value);
    static void SetVec3DListValue(ValueDict& values, const char* name, const List<Vec3D>& value);
    /// Stores the given value itself (never null) under name; the dictionary owns it.
    static void SetValue(ValueDict& values, const String& name, std::unique_ptr<Value> value);

    /// The getters throw MissingValueError for an absent name and ValueKindError when the
    /// name holds another kind: a wrong payload is never read.
    static int GetIntValue(const ValueDict& values, const String& name);
    static double GetFloatValue(const ValueDict& values, const String& name);
    /// Copies the string into out and returns out.
    static String& GetStringValue(const ValueDict& values, String& out, const String& name);
    /// The list inside the value, valid until the value is replaced or removed.
    static List<String>* GetStringListValue(ValueDict& values, const String& name);
    static const List<String>* GetStringListValue(const ValueDict& values, const String& name);

    /// Removes the name and releases its value; an absent name is no error.
    static void RemoveValue(ValueDict& values, const char* name);

    /// Stores a clone of every model value of source here under its name (source's iteration
    /// order, insert-or-replace); names only this model has stay.
    void CopyModelValuesFrom(const FemModel& source);

    // ----- The tables, in declaration order -----

    ValueDict modelValues;              ///< named typed attributes of the whole model
    // The caches of the tables a const model's lookups fill (BuildNodeElemMap).
    mutable bool derivedTablesCurrent = false;  ///< the two node-to-element maps match the tables
    mutable NodeElemMap nodeElemMap;            ///< node id -> solid elements using it
    mutable NodeElemMap nodeOtherElemMap;       ///< node id -> other elements using it
    mutable IdRanges idRanges;
    Dict<int, Node> nodes;
    Dict<int, Node> refNodes;           ///< pilot nodes of couplings, rigid bodies, constraints
    Dict<int, Elem> elems;              ///< solid elements (types 0-16, 18-21)
    Dict<int, Elem> otherElems;         ///< type 17
    Dict<int, MatProps> materials;
    Dict<int, IdSet> nodeSets;          ///< set 0 is "all_nodes" once it exists
    Dict<int, IdSet> elemSets;          ///< set 0 is "all_elements" once it exists
    Dict<int, IdSet> surfSets;          ///< sets of face keys
    Dict<int, Surface> surfaces;
    Dict<int, Section> sections;
    Dict<String, ContactPair> contactPairs;
    Dict<String, Tie> ties;
    Dict<int, CoordSys> coordSystems;   ///< system 0 is "%%base"
    Dict<int, Amplitude> amplitudes;
    Dict<int, BoundCond> boundConds;
    Dict<int, CoupledNodeSet> coupledNodeSets;
    Dict<int, Equation> equations;
    Dict<int, RigidBody> rigidBodies;
    Dict<int, Coupling> couplings;
    Dict<int, Constraint> constraints;
    List<LoadStep> loadSteps;           ///< never empty after construction
    Dict<int, PreTensionSection> preTensionSections;
    Dict<int, List<NativePress>> nativePressures;   ///< load-step index -> pressures
    IdCounters highestIds;
    Dict<String, int> nodeSetNames;
    Dict<String, int> elemSetNames;
    Dict<String, int> surfSetNames;
    Dict<String, int> surfaceNames;
    Dict<String, int> coordSysNames;    ///< "%%base" is not entered
    Dict<String, int> amplitudeNames;
    Dict<String, int> boundCondNames;
    Dict<String, int> matNames;
    Dict<String, int> couplingNames;
    Dict<int, CrackFace> crackFaces;    ///< face key -> crack face
    IdListMap nodeCrackFaceMap;         ///< node id -> face keys of the crack faces using it
    bool quarterPointNodesPlaced = false;

    /// Element id -> the analysis code's own node list, as the translator read it, except for
    /// the elements marked by MarkNativeNodeListInValues. Read through NativeNodeList.
    Dict<int, List<int>> nativeNodeLists;
    /// Element id -> the analysis code's element type number.
    Dict<int, int> nativeElemTypes;

    /// Name of coordinate system 0.
    static constexpr const char* kBaseCoordSysName = "%%base";

    // ----- As-read node lists (fem_model.cpp) -----
    // Most elements a translator reads keep their node list as read in their own values as well:
    // such an element is marked instead of given a second copy in nativeNodeLists.

    /// The int-list value under which an element may hold its node list as read.
    static constexpr const char* kNativeNodeListValue = "native_node_list";
    /// Marks element `id` as holding its node list as read in its kNativeNodeListValue value.
    void MarkNativeNodeListInValues(int id);
    /// Whether element `id` is marked so.
    bool NativeNodeListInValues(int id) const;
    /// The analysis code's node list of element `id` as read: its nativeNodeLists entry when it
    /// has one, else, for a marked element, its kNativeNodeListValue value. `data` stays valid
    /// until that entry or value changes; false when the element has neither.
    bool NativeNodeList(int id, const int*& data, int& count) const;
    /// The same list as a copy; false (`nodes` unchanged) when there is none.
    bool NativeNodeList(int id, List<int>& nodes) const;

private:
    // The lock the caches are filled under; a copy of the model has a lock of its own.
    struct CacheLock {
        std::mutex mutex;
        CacheLock() = default;
        CacheLock(const CacheLock&) noexcept {}
        CacheLock& operator=(const CacheLock&) noexcept { return *this; }
    };
    mutable CacheLock cacheLock_;
    // Sorted, disjoint, non-adjacent runs {first, last} of the ids marked by
    // MarkNativeNodeListInValues: a read model's ids come in a few runs, so marking costs
    // nearly nothing per element.
    std::vector<UPair<int>> nativeListInValuesRuns_;
    // Gives a marked element's as-read list its own nativeNodeLists entry, before the element or
    // its values are replaced or removed: the list as read outlives the element, as an entry does.
    void SeparateNativeNodeList(int id);
    // Refuses a solid-element id whose face keys would overflow.
    static void CheckFaceKeyElemId(int id);
};

}  // namespace KTools
