#pragma once
// KTools::FemModel::IdSet: every named collection of ids of an FE model (node sets, element
// sets, surface sets of face keys), held by value in the model's three set tables. A set keeps
// its ids as an explicit ordered list, a hash table with an optional paired value per id,
// compressed (start, end, step) ranges, the whole model, or a union of other sets; the
// operations here hide which. The set owns its containers and named values; its model pointer
// is non-owning. Single-threaded; a set must not change while an iterator walks it.
#include <cstdint>
#include <memory>

#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/fem/fem_model.hpp"

namespace KTools {

class FemModel::IdSet {
public:
    /// Flag bits. The representation is read from bits 1, 4 and 16 in that order; a set with
    /// none of them is a hash-table set whose members are the keys of the id table.
    enum Flag : std::uint32_t {
        kOrderedList = 0x1,    ///< members are the id list, in order, duplicates kept
        kPairedValues = 0x2,   ///< the id table's values are paired ids (-1: none)
        kRanges = 0x4,         ///< the id list holds (start, end, step) triples
        kWholeModel = 0x8,     ///< every node or every solid element of the model
        kUnion = 0x10,         ///< own id-table entries, then the members of the listed sets
        kNodeSetKind = 0x40,
        kElemSetKind = 0x80,   ///< also: the member sets of a union are element sets
        kSurfSetKind = 0x100,  ///< face keys
    };

    /// The state of one walk over a set: First, then while More: Current, Next.
    class Iterator {
    public:
        Iterator() = default;
        /// Copies the whole walk, the walk of the current union member included, so the copy
        /// goes on from the same place as the original.
        Iterator(const Iterator& other);
        Iterator& operator=(const Iterator& other);
        Iterator(Iterator&& other) noexcept = default;
        Iterator& operator=(Iterator&& other) noexcept = default;
        ~Iterator() = default;

        void First();
        bool More() const;
        /// The id under the iterator (More must be true).
        int Current() const;
        // Model editing (model_tables.cpp):
        /// The paired value of the id under the iterator: the id-table value of a hash-table
        /// set (through the member walks of a union); -1 for lists, ranges, whole-model walks
        /// and an iterator that stands on no id.
        int CurrentValue() const;
        void Next();

    private:
        friend class IdSet;

        enum class Walk { kNone, kSnapshot, kList, kRanges, kTable, kUnion };
        Walk Kind() const;
        // Positions the walk on the first member set, from `index` on, that yields an id.
        void EnterMember(int index);

        const IdSet* set_ = nullptr;
        Dict<int, int>::ConstIterator tableCursor_;
        const List<int>* list_ = nullptr;
        // List index (lists, snapshots), current value (ranges) or member index of a union
        // (-1 while its own id table is walked).
        int position_ = 0;
        int tripleIndex_ = 0;
        int snapshotKind_ = 0;   ///< 0 none, 1 node ids of the model, 2 its solid-element ids
        List<int> snapshot_;
        std::unique_ptr<Iterator> member_;
    };

    /// Id 0, empty name, flags 0, no values, empty containers, no model.
    IdSet() = default;
    IdSet(int id, const String& name, int flags);

    IdSet(const IdSet& other) = default;
    IdSet(IdSet&& other) noexcept = default;
    /// Copies id, name, flags, id table, id list, value tables and named values (deeply); the
    /// model pointer stays this set's own, since the owning model re-points it.
    IdSet& operator=(const IdSet& other);
    IdSet& operator=(IdSet&& other) noexcept;
    ~IdSet() = default;

    // ----- Change -----

    /// Appends to an explicit list, otherwise enters id -> -1 in the id table; the set then
    /// holds no ranges and is no union (their members are kept as plain ids first).
    void AddId(int id);
    /// ordered: appends in order and makes the set an explicit list; otherwise enters each id
    /// with -1. Ranges and union members are kept as plain ids first.
    void AddIds(const List<int>& ids, bool ordered);
    /// Enters every key of map with -1 (map's order).
    void AddKeys(const Dict<int, int>& map);
    /// paired: enters every key with its value and marks the set paired; otherwise every key
    /// with -1 and the mark is removed.
    void AddIdMap(const Dict<int, int>& map, bool paired);
    /// Enters or replaces id -> value and marks the set paired.
    void AddIdValue(int id, int value);
    /// Adds the ids start, start + step, ... <= end. An empty set or a range set stores the
    /// triple (once per start and end); a set already holding ids in another form takes them
    /// as plain ids. Requires start <= end and step >= 1.
    void AddRange(int start, int end, int step);
    /// Removes one id: the first occurrence of a list; a range set becomes a hash-table set of
    /// its remaining ids; a union removes it from its own table and from every member.
    void RemoveId(int id);
    /// Empties the id list, the id table and each value table; keeps the number of value
    /// tables and the flags.
    void Clear();
    /// Clear, then drops the value tables and the flags.
    void Reset();

    // ----- Queries -----
    // A whole-model set answers for every node (node sets) or every solid element (element
    // sets) of its model, through these and through the node and element variants alike.

    /// Number of members; a union counts an id once per member set that holds it.
    int Count() const;
    bool Contains(int id) const;
    /// The value paired with id, -1 when there is none.
    int GetPairedValue(int id) const;
    /// The names of the member sets of a union, in list order; empty for any other set.
    List<String> GetMemberNames() const;
    /// The stored triples of a range set; any other set leaves out unchanged and warns.
    void GetDataCompressed(List<int>& out) const;

    // ----- Collecting ids (clear: empty the destination first) -----

    /// Appends the members in set order; a union gives each distinct id once.
    void GetIds(List<int>& out, bool clear) const;
    void GetNodeIds(List<int>& out, bool clear) const;
    void GetElemIds(List<int>& out, bool clear) const;
    /// Inserts or replaces id -> paired value (-1 for lists, ranges and the whole model).
    void FillIdMap(Dict<int, int>& out, bool clear) const;
    void FillNodeIdMap(Dict<int, int>& out, bool clear) const;
    void FillElemIdMap(Dict<int, int>& out, bool clear) const;
    /// Inserts id -> 0 for ids out does not hold yet.
    void MergeIdMap(Dict<int, int>& out, bool clear) const;
    void MergeNodeIdMap(Dict<int, int>& out, bool clear) const;
    void MergeElemIdMap(Dict<int, int>& out, bool clear) const;

    // ----- Iteration -----

    void NewIterator(Iterator& it) const;
    /// A whole-model set is walked through a snapshot of the model's node ids or solid-element
    /// ids, in table order.
    void NewNodeIterator(Iterator& it) const;
    void NewElemIterator(Iterator& it) const;

    // ----- Faces and nodes of sets (set_faces.cpp) -----
    // Results are sets: the keys are face keys or node ids, every value 0. A set without a
    // model yields nothing.

    /// On a node set: the face keys of every solid-element face whose corners are all members.
    Dict<int, int> FindFacesWithCornersInSet() const;
    /// On a surface set: the node ids of all its faces.
    Dict<int, int> GetSurfSetNodeIds() const;
    /// On an element set: the node ids of all its solid elements ("all_elements": every one).
    Dict<int, int> GetElemSetNodeIds() const;
    // ----- End of faces and nodes of sets -----

    // ----- Fields -----

    int id = 0;
    String name;
    ValueDictPtr values;
    std::uint32_t flags = 0;
    Dict<int, int> idTable;   ///< id -> paired value; a union's own members
    /// Explicit ids, range triples or a union's member-set ids, by the flags.
    List<int> idList;
    /// Per-id real values; a boundary condition refers to one table by its index.
    List<Dict<int, double>> valueTables;
    FemModel* model = nullptr;   ///< non-owning back pointer to the owning model

private:
    enum class Form { kList, kRanges, kUnion, kTable };
    enum class Expand { kOwnKind, kNodes, kElems };

    Form GetForm() const;
    bool HasFlag(std::uint32_t bit) const { return (flags & bit) != 0; }
    bool MembersAreElemSets() const { return HasFlag(kElemSetKind); }
    // Stands for the whole model here: the flag and a model to answer from.
    bool IsWholeModel() const { return HasFlag(kWholeModel) && model != nullptr; }
    // Whether a whole-model expansion asked as `expand` lists elements (else nodes).
    bool ExpandsToElems(Expand expand) const;
    const IdSet* MemberSet(int memberId) const;
    IdSet* MemberSet(int memberId);
    int TripleCount() const { return idList.Count() / 3; }

    void AppendRangeIds(List<int>& out) const;
    void AppendIds(List<int>& out, Expand expand) const;
    void FillIds(Dict<int, int>& out, Expand expand) const;
    void MergeIds(Dict<int, int>& out, Expand expand) const;
    void StartWalk(Iterator& it, Expand expand) const;
    // Turns ranges or a union into plain ids (into the id list when toList, else the id table)
    // before an add ends that representation.
    void KeepMembersAsPlainIds(bool toList);
};

}  // namespace KTools
