/*
 * Keeps a set of node or element ids in one of four forms: a table with a value slot per id, an
 * ordered list, start/end/step triples, or a union of other sets in the same model. The flags
 * choose the form, and idList holds ids, triples or member set ids accordingly, so flags and
 * containers must change together. Calls that add plain ids first turn ranges and unions into ids
 * through KeepMembersAsPlainIds. Reading goes through AppendIds, FillIds, MergeIds or an Iterator,
 * and a set that stands for the whole model is answered from the model's tables.
 */
#include "ktools/fem/id_set.hpp"

#include <climits>
#include <cstdint>
#include <vector>

#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"

namespace KTools {

namespace {

// Range arithmetic in 64 bits: a triple near the ends of the int range must not overflow.
std::int64_t RangeSize(int start, int end, int step)
{
    // The division drops an end that no step reaches: 1 to 9 by 3 gives 8 / 3 + 1 = 3, for 1, 4
    // and 7.
    return (static_cast<std::int64_t>(end) - start) / step + 1;
}

template <class Table>
void AppendKeys(const Table& table, List<int>& out)
{
    for (auto it = table.Begin(); it.Valid(); it.Next()) out.Append(it.Key());
}

template <class Table>
void FillKeys(const Table& table, Dict<int, int>& out)
{
    for (auto it = table.Begin(); it.Valid(); it.Next()) out.Insert(it.Key(), -1);
}

// Passes the key alone, where FillKeys also writes -1; this is the difference between the Fill and
// Merge calls below.
template <class Table>
void MergeKeys(const Table& table, Dict<int, int>& out)
{
    for (auto it = table.Begin(); it.Valid(); it.Next()) out.Insert(it.Key());
}

// Enters every id with -1, as inserting them one by one would. An empty table given ids in
// strictly ascending order (a block of nodes or elements as decks list them) is built in one
// pass: they are distinct, so no chain needs walking and no entry is relinked as the table
// grows. Otherwise the ids go in one by one.
void InsertUnpaired(Dict<int, int>& table, const List<int>& ids)
{
    const int n = ids.Count();
    const int* const at = ids.begin();
    if (table.Count() == 0 && table.HasInlineBuckets() && n > 1) {
        bool ascending = true;
        // Strictly less, so a repeated id ends the check: {1, 2, 2} fails at the last pair and
        // goes through the loop below.
        for (int i = 1; i < n && ascending; ++i) ascending = at[i - 1] < at[i];
        if (ascending) {
            const std::vector<int> unpaired(static_cast<std::size_t>(n), -1);
            table.InsertAllNew(at, unpaired.data(), n);
            return;
        }
    }
    for (int i = 0; i < n; ++i) table.Insert(at[i], -1);
}

}  // namespace

// ----- Construction and copy -----

FemModel::IdSet::IdSet(int setId, const String& setName, int setFlags)
    : id(setId), name(setName), flags(static_cast<std::uint32_t>(setFlags))
{
}

// The model pointer is not taken over, so the member ids of a copied union are looked up in the
// model the target already belongs to.
FemModel::IdSet& FemModel::IdSet::operator=(const IdSet& other)
{
    if (this == &other) return *this;
    id = other.id;
    name = other.name;
    flags = other.flags;
    idTable = other.idTable;
    idList = other.idList;
    valueTables = other.valueTables;
    values = other.values;
    return *this;
}

FemModel::IdSet& FemModel::IdSet::operator=(IdSet&& other) noexcept
{
    if (this == &other) return *this;
    id = other.id;
    name = std::move(other.name);
    flags = other.flags;
    idTable = std::move(other.idTable);
    idList = std::move(other.idList);
    valueTables = std::move(other.valueTables);
    values = std::move(other.values);
    return *this;
}

// ----- Representation -----

FemModel::IdSet::Form FemModel::IdSet::GetForm() const
{
    // The first flag found decides, so the list form hides a range or union flag that is set as
    // well; a set with none of the three is a table.
    if (HasFlag(kOrderedList)) return Form::kList;
    if (HasFlag(kRanges)) return Form::kRanges;
    if (HasFlag(kUnion)) return Form::kUnion;
    return Form::kTable;
}

// Matters for sets that stand for the whole model, which can be read as all nodes or all elements;
// kOwnKind falls back on the kind of the set.
bool FemModel::IdSet::ExpandsToElems(Expand expand) const
{
    if (expand == Expand::kOwnKind) return HasFlag(kElemSetKind);
    return expand == Expand::kElems;
}

// Member ids come from the model's builders; a stale id or a set outside any model yields no
// member rather than a dangling lookup.
const FemModel::IdSet* FemModel::IdSet::MemberSet(int memberId) const
{
    if (model == nullptr) return nullptr;
    return MembersAreElemSets() ? model->elemSets.Lookup(memberId)
                                : model->nodeSets.Lookup(memberId);
}

FemModel::IdSet* FemModel::IdSet::MemberSet(int memberId)
{
    if (model == nullptr) return nullptr;
    return MembersAreElemSets() ? model->elemSets.Lookup(memberId)
                                : model->nodeSets.Lookup(memberId);
}

// Triples are written out in the order they were added and are not merged, so an id covered by two
// ranges appears twice. The triple 1, 10, 4 gives 1, 5 and 9.
void FemModel::IdSet::AppendRangeIds(List<int>& out) const
{
    for (int t = 0; t < TripleCount(); ++t) {
        const int start = idList[3 * t];
        const int end = idList[3 * t + 1];
        const int step = idList[3 * t + 2];
        // An int counter could overflow when end is close to INT_MAX, since v goes one step past
        // it before the loop stops.
        for (std::int64_t v = start; v <= end; v += step) out.Append(static_cast<int>(v));
    }
}

// Adding to ranges or to a union would end that representation; its members become plain ids
// first so that they stay members.
void FemModel::IdSet::KeepMembersAsPlainIds(bool toList)
{
    // The form is read once, before anything is emptied, and the flags are dropped last because
    // GetIds below still depends on them.
    const Form form = GetForm();
    if (form == Form::kRanges) {
        List<int> ids;
        AppendRangeIds(ids);
        idList.Clear();
        idTable.Clear();
        if (toList) {
            idList = ids;
        } else {
            for (const int v : ids) idTable.Insert(v, -1);
        }
    } else if (form == Form::kUnion) {
        if (toList) {
            List<int> ids;
            GetIds(ids, true);
            idTable.Clear();
            idList = ids;
        } else {
            // Built beside idTable and moved in at the end: it starts with the set's own pairs,
            // and each member adds its ids with their values.
            Dict<int, int> all(idTable);
            const bool elemMembers = MembersAreElemSets();
            for (const int memberId : idList)
                if (const IdSet* member = MemberSet(memberId))
                    member->FillIds(all, elemMembers ? Expand::kElems : Expand::kNodes);
            idList.Clear();
            idTable = std::move(all);
        }
    }
    flags &= ~static_cast<std::uint32_t>(kRanges | kUnion);
}

// ----- Change -----

void FemModel::IdSet::AddId(int newId)
{
    if (HasFlag(kOrderedList)) {
        // A list does not check for repeats, so adding 7 twice stores it twice; the table branch
        // holds it once.
        idList.Append(newId);
    } else {
        KeepMembersAsPlainIds(false);
        idTable.Insert(newId, -1);
    }
    flags &= ~static_cast<std::uint32_t>(kRanges | kUnion);
}

void FemModel::IdSet::AddIds(const List<int>& ids, bool ordered)
{
    if (ordered) {
        if (!HasFlag(kOrderedList)) KeepMembersAsPlainIds(true);
        idList.AppendList(ids);
        // Raised only after the conversion above, which looks at the form the set had until now.
        flags |= kOrderedList;
    } else {
        KeepMembersAsPlainIds(false);
        InsertUnpaired(idTable, ids);
    }
    flags &= ~static_cast<std::uint32_t>(kRanges | kUnion);
}

// Only the keys are taken over; the map's values are dropped and -1 goes in instead.
void FemModel::IdSet::AddKeys(const Dict<int, int>& map)
{
    KeepMembersAsPlainIds(false);
    for (auto it = map.Begin(); it.Valid(); it.Next()) idTable.Insert(it.Key(), -1);
    flags &= ~static_cast<std::uint32_t>(kRanges | kUnion);
}

void FemModel::IdSet::AddIdMap(const Dict<int, int>& map, bool paired)
{
    KeepMembersAsPlainIds(false);
    for (auto it = map.Begin(); it.Valid(); it.Next()) idTable.Insert(it.Key(), paired ? it.Value() : -1);
    if (paired) {
        flags |= kPairedValues;
    } else {
        flags &= ~static_cast<std::uint32_t>(kPairedValues);
    }
    flags &= ~static_cast<std::uint32_t>(kRanges | kUnion);
}

void FemModel::IdSet::AddIdValue(int newId, int value)
{
    KeepMembersAsPlainIds(false);
    idTable.Insert(newId, value);
    flags = (flags & ~static_cast<std::uint32_t>(kRanges | kUnion)) | kPairedValues;
}

void FemModel::IdSet::AddRange(int start, int end, int step)
{
    // The triple loops rely on this: a step of 0 would keep AppendRangeIds from ending and divide
    // by zero in RangeSize, and an empty range would still make the Iterator give out its start.
    KEL_ASSERT(step >= 1 && start <= end);
    const Form form = GetForm();
    // An empty table holds nothing that triples could hide, so it may switch to the range form.
    const bool storesTriples = form == Form::kRanges || (form == Form::kTable && idTable.Count() == 0);
    if (!storesTriples) {
        // Triples appended to an explicit list, a union's member list or beside a table's ids
        // would be read as ids or members; the range's ids join the set in its own form.
        for (std::int64_t v = start; v <= end; v += step) AddId(static_cast<int>(v));
        return;
    }
    if (form == Form::kTable) idList.Clear();   // nothing in it is read; it must not become triples
    for (int t = 0; t < TripleCount(); ++t)
        if (idList[3 * t] == start && idList[3 * t + 1] == end && idList[3 * t + 2] != 0) return;
    idList.Append(start);
    idList.Append(end);
    idList.Append(step);
    flags |= kRanges;
}

void FemModel::IdSet::RemoveId(int oldId)
{
    switch (GetForm()) {
    case Form::kList:
        for (int i = 0; i < idList.Count(); ++i) {
            if (idList[i] == oldId) {
                // Only the first match goes: {4, 7, 4} without 4 leaves {7, 4}.
                idList.Remove(i);
                break;
            }
        }
        break;
    case Form::kRanges: {
        // A triple cannot have a gap, so the range becomes a table: 1 to 5 without 3 leaves 1, 2,
        // 4 and 5.
        List<int> ids;
        AppendRangeIds(ids);
        idTable.Clear();
        for (const int v : ids) idTable.Insert(v, -1);
        idTable.Remove(oldId);
        // The triples go too: a later range added to this set must not bring them back.
        idList.Clear();
        flags &= ~static_cast<std::uint32_t>(kRanges);
        break;
    }
    case Form::kTable:
        idTable.Remove(oldId);
        break;
    case Form::kUnion:
        idTable.Remove(oldId);
        // The id is removed from the member sets themselves, so it is gone for whatever else uses
        // those sets too.
        for (const int memberId : idList)
            if (IdSet* member = MemberSet(memberId)) member->RemoveId(oldId);
        break;
    }
}

// Flags stay, so an emptied union is still a union, and the value tables stay in their list with
// the entries gone; Reset drops both as well.
void FemModel::IdSet::Clear()
{
    idList.Clear();
    idTable.Clear();
    for (Dict<int, double>& table : valueTables) table.Clear();
}

void FemModel::IdSet::Reset()
{
    Clear();
    valueTables = List<Dict<int, double>>();
    flags = 0;
}

// ----- Queries -----

int FemModel::IdSet::Count() const
{
    // Checked before the form, because such a set is answered from the model and its own
    // containers are not read.
    if (IsWholeModel()) return HasFlag(kElemSetKind) ? model->elems.Count() : model->nodes.Count();
    std::int64_t count = 0;
    switch (GetForm()) {
    case Form::kList:
        return idList.Count();
    case Form::kRanges:
        for (int t = 0; t < TripleCount(); ++t)
            count += RangeSize(idList[3 * t], idList[3 * t + 1], idList[3 * t + 2]);
        break;
    case Form::kUnion:
        // Members are added up without looking for shared ids, so an id in two members counts
        // twice here though GetIds lists it once.
        count = idTable.Count();
        for (const int memberId : idList)
            if (const IdSet* member = MemberSet(memberId)) count += member->Count();
        break;
    case Form::kTable:
        return idTable.Count();
    }
    // The sum is kept in 64 bits and capped, so a huge set reports INT_MAX and not a negative
    // number.
    return count > INT_MAX ? INT_MAX : static_cast<int>(count);
}

bool FemModel::IdSet::Contains(int wanted) const
{
    if (IsWholeModel()) return HasFlag(kElemSetKind) ? model->elems.Contains(wanted) : model->nodes.Contains(wanted);
    switch (GetForm()) {
    case Form::kList:
        for (const int v : idList)
            if (v == wanted) return true;
        return false;
    case Form::kRanges:
        for (int t = 0; t < TripleCount(); ++t) {
            const int start = idList[3 * t];
            const int end = idList[3 * t + 1];
            const int step = idList[3 * t + 2];
            // For 1 to 10 by 3, 7 passes with 6 % 3 = 0 and 8 fails with 7 % 3 = 1. The wide
            // subtraction matters when start is far below zero.
            if (wanted >= start && wanted <= end && (static_cast<std::int64_t>(wanted) - start) % step == 0)
                return true;
        }
        return false;
    case Form::kUnion:
        if (idTable.Contains(wanted)) return true;
        for (const int memberId : idList) {
            const IdSet* member = MemberSet(memberId);
            if (member != nullptr && member->Contains(wanted)) return true;
        }
        return false;
    case Form::kTable:
        return idTable.Contains(wanted);
    }
    return false;
}

// An answer of -1 can mean that the id is absent, that the form stores no values, or that -1 was
// stored.
int FemModel::IdSet::GetPairedValue(int wanted) const
{
    switch (GetForm()) {
    case Form::kList:
    case Form::kRanges:
        return -1;
    case Form::kUnion: {
        // The set's own table goes first, then the first member that contains the id; later
        // members are not asked even if that one answers -1.
        if (const int* own = idTable.Lookup(wanted)) return *own;
        for (const int memberId : idList) {
            const IdSet* member = MemberSet(memberId);
            if (member != nullptr && member->Contains(wanted)) return member->GetPairedValue(wanted);
        }
        return -1;
    }
    case Form::kTable:
        break;
    }
    const int* value = idTable.Lookup(wanted);
    return value != nullptr ? *value : -1;
}

List<String> FemModel::IdSet::GetMemberNames() const
{
    List<String> names;
    if (GetForm() != Form::kUnion) return names;
    // Ids that do not lead to a set are passed over, so the result can be shorter than the member
    // list.
    for (const int memberId : idList)
        if (const IdSet* member = MemberSet(memberId)) names.Append(member->name);
    return names;
}

void FemModel::IdSet::GetDataCompressed(List<int>& out) const
{
    if (!HasFlag(kRanges)) {
        Logger::Instance().Warning("%s", Translate("GetDataCompressed for an uncompressed set"));
        return;
    }
    out = idList;
}

// ----- Collecting ids -----

void FemModel::IdSet::AppendIds(List<int>& out, Expand expand) const
{
    if (IsWholeModel()) {
        // The expand argument counts only here; a set with its own ids gives them out as they are.
        if (ExpandsToElems(expand)) {
            AppendKeys(model->elems, out);
        } else {
            AppendKeys(model->nodes, out);
        }
        return;
    }
    switch (GetForm()) {
    case Form::kList:
        out.AppendList(idList);
        break;
    case Form::kRanges:
        AppendRangeIds(out);
        break;
    case Form::kTable:
        AppendKeys(idTable, out);
        break;
    case Form::kUnion: {
        // Each id once: gathered in a scratch table, listed in its order.
        Dict<int, int> scratch;
        MergeIds(scratch, Expand::kOwnKind);
        AppendKeys(scratch, out);
        break;
    }
    }
}

void FemModel::IdSet::FillIds(Dict<int, int>& out, Expand expand) const
{
    if (IsWholeModel()) {
        if (ExpandsToElems(expand)) {
            FillKeys(model->elems, out);
        } else {
            FillKeys(model->nodes, out);
        }
        return;
    }
    switch (GetForm()) {
    case Form::kList:
        for (const int v : idList) out.Insert(v, -1);
        break;
    case Form::kRanges: {
        List<int> ids;
        AppendRangeIds(ids);
        for (const int v : ids) out.Insert(v, -1);
        break;
    }
    case Form::kTable:
    case Form::kUnion:
        for (auto it = idTable.Begin(); it.Valid(); it.Next()) out.Insert(it.Key(), it.Value());
        if (GetForm() == Form::kUnion) {
            // A member may stand for the whole model, so it has to be told whether this union
            // collects elements or nodes.
            const Expand memberExpand = MembersAreElemSets() ? Expand::kElems : Expand::kNodes;
            for (const int memberId : idList)
                if (const IdSet* member = MemberSet(memberId)) member->FillIds(out, memberExpand);
        }
        break;
    }
}

// Follows the same paths as FillIds but inserts keys without values, so paired values are not
// passed on.
void FemModel::IdSet::MergeIds(Dict<int, int>& out, Expand expand) const
{
    if (IsWholeModel()) {
        if (ExpandsToElems(expand)) {
            MergeKeys(model->elems, out);
        } else {
            MergeKeys(model->nodes, out);
        }
        return;
    }
    switch (GetForm()) {
    case Form::kList:
        for (const int v : idList) out.Insert(v);
        break;
    case Form::kRanges: {
        List<int> ids;
        AppendRangeIds(ids);
        for (const int v : ids) out.Insert(v);
        break;
    }
    case Form::kTable:
    case Form::kUnion:
        MergeKeys(idTable, out);
        if (GetForm() == Form::kUnion) {
            const Expand memberExpand = MembersAreElemSets() ? Expand::kElems : Expand::kNodes;
            for (const int memberId : idList)
                if (const IdSet* member = MemberSet(memberId)) member->MergeIds(out, memberExpand);
        }
        break;
    }
}

// With clear false the ids are added to what out holds, which lets a caller collect several sets
// into one.
void FemModel::IdSet::GetIds(List<int>& out, bool clear) const
{
    if (clear) out.Clear();
    AppendIds(out, Expand::kOwnKind);
}

void FemModel::IdSet::GetNodeIds(List<int>& out, bool clear) const
{
    if (clear) out.Clear();
    AppendIds(out, Expand::kNodes);
}

void FemModel::IdSet::GetElemIds(List<int>& out, bool clear) const
{
    if (clear) out.Clear();
    AppendIds(out, Expand::kElems);
}

void FemModel::IdSet::FillIdMap(Dict<int, int>& out, bool clear) const
{
    if (clear) out.Clear();
    FillIds(out, Expand::kOwnKind);
}

void FemModel::IdSet::FillNodeIdMap(Dict<int, int>& out, bool clear) const
{
    if (clear) out.Clear();
    FillIds(out, Expand::kNodes);
}

void FemModel::IdSet::FillElemIdMap(Dict<int, int>& out, bool clear) const
{
    if (clear) out.Clear();
    FillIds(out, Expand::kElems);
}

void FemModel::IdSet::MergeIdMap(Dict<int, int>& out, bool clear) const
{
    if (clear) out.Clear();
    MergeIds(out, Expand::kOwnKind);
}

void FemModel::IdSet::MergeNodeIdMap(Dict<int, int>& out, bool clear) const
{
    if (clear) out.Clear();
    MergeIds(out, Expand::kNodes);
}

void FemModel::IdSet::MergeElemIdMap(Dict<int, int>& out, bool clear) const
{
    if (clear) out.Clear();
    MergeIds(out, Expand::kElems);
}

// ----- Iteration -----

void FemModel::IdSet::StartWalk(Iterator& it, Expand expand) const
{
    // All walking state is reset so that a used Iterator can start afresh. It points into this
    // set, which must outlive the walk, and First has to follow to place it on an id.
    it.set_ = this;
    it.tableCursor_ = Dict<int, int>::ConstIterator();
    it.list_ = &idList;
    it.position_ = 0;
    it.tripleIndex_ = 0;
    it.snapshotKind_ = 0;
    it.snapshot_ = List<int>();
    it.member_.reset();
    // The keys are copied, so the walk goes on undisturbed if nodes or elements are added or
    // removed meanwhile.
    if (IsWholeModel()) {
        const bool elems = ExpandsToElems(expand);
        it.snapshotKind_ = elems ? 2 : 1;
        if (elems) {
            AppendKeys(model->elems, it.snapshot_);
        } else {
            AppendKeys(model->nodes, it.snapshot_);
        }
    }
}

void FemModel::IdSet::NewIterator(Iterator& it) const { StartWalk(it, Expand::kOwnKind); }
void FemModel::IdSet::NewNodeIterator(Iterator& it) const { StartWalk(it, Expand::kNodes); }
void FemModel::IdSet::NewElemIterator(Iterator& it) const { StartWalk(it, Expand::kElems); }

// A nested member walk is owned by its Iterator, so it is cloned, level by level for unions inside
// unions; the set itself is shared.
FemModel::IdSet::Iterator::Iterator(const Iterator& other)
    : set_(other.set_),
      tableCursor_(other.tableCursor_),
      list_(other.list_),
      position_(other.position_),
      tripleIndex_(other.tripleIndex_),
      snapshotKind_(other.snapshotKind_),
      snapshot_(other.snapshot_),
      member_(other.member_ ? std::make_unique<Iterator>(*other.member_) : nullptr)
{
}

FemModel::IdSet::Iterator& FemModel::IdSet::Iterator::operator=(const Iterator& other)
{
    if (this != &other) {
        Iterator copy(other);
        *this = std::move(copy);
    }
    return *this;
}

FemModel::IdSet::Iterator::Walk FemModel::IdSet::Iterator::Kind() const
{
    if (set_ == nullptr) return Walk::kNone;
    if (snapshotKind_ != 0) return Walk::kSnapshot;
    switch (set_->GetForm()) {
    case Form::kList:
        return Walk::kList;
    case Form::kRanges:
        return Walk::kRanges;
    case Form::kUnion:
        return Walk::kUnion;
    case Form::kTable:
        return Walk::kTable;
    }
    return Walk::kNone;
}

void FemModel::IdSet::Iterator::EnterMember(int index)
{
    const bool elemMembers = set_->MembersAreElemSets();
    // Unknown members and empty ones are passed over, so on return the walk stands on an id or is
    // at the end.
    for (int k = index; k < list_->Count(); ++k) {
        const IdSet* member = set_->MemberSet((*list_)[k]);
        if (member == nullptr) continue;
        auto walk = std::make_unique<Iterator>();
        if (elemMembers) {
            member->NewElemIterator(*walk);
        } else {
            member->NewNodeIterator(*walk);
        }
        walk->First();
        if (walk->More()) {
            position_ = k;
            member_ = std::move(walk);
            return;
        }
    }
    position_ = list_->Count();
    member_.reset();
}

void FemModel::IdSet::Iterator::First()
{
    switch (Kind()) {
    case Walk::kNone:
        break;
    case Walk::kSnapshot:
    case Walk::kList:
        position_ = 0;
        break;
    case Walk::kRanges:
        tripleIndex_ = 0;
        // In the range walk position_ is the id itself, and tripleIndex_ tells which triple it
        // came from.
        position_ = set_->TripleCount() > 0 ? (*list_)[0] : -1;
        break;
    case Walk::kTable:
        tableCursor_ = set_->idTable.Begin();
        break;
    case Walk::kUnion:
        member_.reset();
        tableCursor_ = set_->idTable.Begin();
        // Here -1 stands for the set's own table; from 0 on, position_ is the index of the member
        // being walked. An empty table goes straight to the members.
        position_ = -1;
        if (!tableCursor_.Valid()) EnterMember(0);
        break;
    }
}

bool FemModel::IdSet::Iterator::More() const
{
    switch (Kind()) {
    case Walk::kNone:
        return false;
    case Walk::kSnapshot:
        return position_ < snapshot_.Count();
    case Walk::kList:
        return position_ < list_->Count();
    case Walk::kRanges:
        // The triple index, not the sign of the value, marks the end: ids may be negative.
        return tripleIndex_ < set_->TripleCount();
    case Walk::kTable:
        return tableCursor_.Valid();
    case Walk::kUnion:
        if (position_ < 0) return tableCursor_.Valid();
        return position_ < list_->Count() && member_ != nullptr;
    }
    return false;
}

int FemModel::IdSet::Iterator::Current() const
{
    KEL_ASSERT(More());
    switch (Kind()) {
    case Walk::kSnapshot:
        return snapshot_[position_];
    case Walk::kList:
        return (*list_)[position_];
    case Walk::kRanges:
        return position_;
    case Walk::kTable:
        return tableCursor_.Key();
    case Walk::kUnion:
        return position_ < 0 ? tableCursor_.Key() : member_->Current();
    case Walk::kNone:
        break;
    }
    return -1;
}

void FemModel::IdSet::Iterator::Next()
{
    switch (Kind()) {
    case Walk::kNone:
        break;
    case Walk::kSnapshot:
    case Walk::kList:
        ++position_;
        break;
    case Walk::kRanges: {
        if (tripleIndex_ >= set_->TripleCount()) break;
        const std::int64_t next = static_cast<std::int64_t>(position_) + (*list_)[3 * tripleIndex_ + 2];
        // For 1 to 10 by 4 the walk gives 1, 5 and 9; then 13 is past the end and the next triple
        // begins.
        if (next <= (*list_)[3 * tripleIndex_ + 1]) {
            position_ = static_cast<int>(next);
        } else if (++tripleIndex_ < set_->TripleCount()) {
            position_ = (*list_)[3 * tripleIndex_];
        } else {
            position_ = -1;
        }
        break;
    }
    case Walk::kTable:
        tableCursor_.Next();
        break;
    case Walk::kUnion:
        if (position_ < 0) {
            // Next on the cursor returns false once the table is used up, and the members follow.
            // An id in two members is visited twice, as no scratch table is kept.
            if (!tableCursor_.Next()) EnterMember(0);
        } else if (member_ != nullptr) {
            member_->Next();
            if (!member_->More()) EnterMember(position_ + 1);
        }
        break;
    }
}

}  // namespace KTools
