/*
 * Checks id sets by filling them through their add and remove operations, then comparing walks,
 * counts, lookups and collected ids with expected values. The free helpers turn walks, lists and
 * tables into vectors, so one comparison covers both content and order. Hash-table order is not
 * spelled out: the expected order comes from a Dict given the same insertions, or from the model's
 * own tables. Sets with no model pointer cover lists, ranges and hash tables, while the
 * whole-model and union fixtures own a model because those forms look up nodes, elements or member
 * sets through it. Some tests also read or write flags, idList and idTable directly, so they
 * depend on the stored layout as well as on results.
 */
#include "ktools/fem/id_set.hpp"

#include <algorithm>
#include <climits>
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ktools/fem/named_values.hpp"
#include "ktools/io/logger.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/mutate.hpp"

namespace {

using KTools::Dict;
using KTools::FemModel;
using KTools::List;
using KTools::String;
using IdSet = KTools::FemModel::IdSet;

// Same values as kNodeSetKind (0x40) and kElemSetKind (0x80). The tests mostly write flags as bare
// numbers: 1 list, 2 paired, 4 ranges, 16 union, 64 node set. Renumbering the enum therefore fails
// here instead of passing along with the change.
constexpr std::uint32_t kNodeKind = 64;
constexpr std::uint32_t kElemKind = 128;

using KelTest::LogCapture;

// The iterator must already be bound to a set by one of the New...Iterator calls. First is called
// here, so the walk starts from the beginning wherever the iterator stood before.
std::vector<int> Walk(IdSet::Iterator& it)
{
    std::vector<int> ids;
    for (it.First(); it.More(); it.Next()) ids.push_back(it.Current());
    return ids;
}

std::vector<int> WalkSet(const IdSet& set)
{
    IdSet::Iterator it;
    set.NewIterator(it);
    return Walk(it);
}

std::vector<int> WalkNodes(const IdSet& set)
{
    IdSet::Iterator it;
    set.NewNodeIterator(it);
    return Walk(it);
}

std::vector<int> WalkElems(const IdSet& set)
{
    IdSet::Iterator it;
    set.NewElemIterator(it);
    return Walk(it);
}

std::vector<int> ToVector(const List<int>& list)
{
    return std::vector<int>(list.begin(), list.end());
}

List<int> Ids(std::initializer_list<int> ids) { return List<int>(ids); }

// The keys of a dictionary filled with `keys` in that order: the order a hash-table set or a
// scratch table with the same insertions walks in.
std::vector<int> TableOrder(std::initializer_list<int> keys)
{
    Dict<int, int> table;
    // Callers must list the keys in the order the set receives them, since a table's walk order
    // can depend on its insertion history. A repeated key only replaces its value, so it appears
    // once in the result.
    for (const int k : keys) table.Insert(k, 0);
    std::vector<int> order;
    for (auto it = table.Begin(); it.Valid(); it.Next()) order.push_back(it.Key());
    return order;
}

std::vector<int> Keys(const Dict<int, int>& table)
{
    std::vector<int> keys;
    for (auto it = table.Begin(); it.Valid(); it.Next()) keys.push_back(it.Key());
    return keys;
}

// Whole-model walks follow the node table, not the order of the AddNode calls, so the expected
// order is read from the table itself.
std::vector<int> NodeTableOrder(const FemModel& model)
{
    std::vector<int> keys;
    for (auto it = model.nodes.Begin(); it.Valid(); it.Next()) keys.push_back(it.Key());
    return keys;
}

// All nodes sit at the origin because these tests look only at ids.
void AddNodes(FemModel& model, std::initializer_list<int> ids)
{
    for (const int id : ids) model.AddNode(id, KTools::Vec3D(0.0, 0.0, 0.0), 0);
}

// ----- Construction -----

TEST(IdSetConstruction, DefaultAndGivenFields)
{
    const IdSet empty;
    EXPECT_EQ(empty.id, 0);
    EXPECT_TRUE(empty.name == "");
    EXPECT_EQ(empty.flags, 0u);
    EXPECT_FALSE(empty.values);
    EXPECT_EQ(empty.idTable.Count(), 0);
    EXPECT_EQ(empty.idList.Count(), 0);
    EXPECT_EQ(empty.valueTables.Count(), 0);
    EXPECT_EQ(empty.model, nullptr);
    EXPECT_EQ(empty.Count(), 0);
    // On an empty set More must already be false right after First; Current would have no id to
    // return.
    EXPECT_TRUE(WalkSet(empty).empty());

    const IdSet given(7, "fixed", 64);
    EXPECT_EQ(given.id, 7);
    EXPECT_TRUE(given.name == "fixed");
    EXPECT_EQ(given.flags, 64u);
}

TEST(IdSetConstruction, CopyAssignmentCopiesContentsAndKeepsTheModel)
{
    FemModel first;
    FemModel second;
    // 64 | 2 is a node set with paired values.
    IdSet source(3, "src", 64 | 2);
    // Source and target get different models, so a copied model pointer can be told from a kept
    // one.
    source.model = &first;
    source.AddIdValue(5, 50);
    source.valueTables.AppendDefault();
    source.valueTables[0].Insert(5, 2.5);
    // The named values start out as a null pointer, so Ensure has to create the dictionary before
    // a value can be stored in it.
    FemModel::SetIntValue(source.values.Ensure(), "from_ncopy", 1);

    IdSet target;
    target.model = &second;
    target = source;
    EXPECT_EQ(target.id, 3);
    EXPECT_TRUE(target.name == "src");
    EXPECT_EQ(target.flags, source.flags);
    EXPECT_EQ(target.GetPairedValue(5), 50);
    ASSERT_EQ(target.valueTables.Count(), 1);
    EXPECT_EQ(*target.valueTables[0].Lookup(5), 2.5);
    EXPECT_EQ(target.model, &second);
    ASSERT_TRUE(target.values);
    EXPECT_NE(target.values.get(), source.values.get());   // deep, not shared
    EXPECT_EQ(FemModel::GetIntValue(*target.values, "from_ncopy"), 1);
}

// ----- Explicit ordered lists -----

TEST(IdSetList, KeepsOrderAndDuplicates)
{
    IdSet set(1, "list", 64);
    set.AddIds(Ids({5, 3, 5}), true);

    EXPECT_EQ(set.flags & 1u, 1u);
    EXPECT_EQ(WalkSet(set), (std::vector<int>{5, 3, 5}));
    EXPECT_EQ(set.Count(), 3);
    // The 99 already in the output tells the two modes apart: without clear the members follow it,
    // with clear it is gone.
    List<int> out = Ids({99});
    set.GetIds(out, false);
    EXPECT_EQ(ToVector(out), (std::vector<int>{99, 5, 3, 5}));
    set.GetIds(out, true);
    EXPECT_EQ(ToVector(out), (std::vector<int>{5, 3, 5}));
    EXPECT_TRUE(set.Contains(3));
    EXPECT_FALSE(set.Contains(4));

    // Lists carry no paired values, not even for their members.
    for (const int id : {5, 3, 4}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(set.GetPairedValue(id), -1);
    }

    // A list takes an id it already holds: 5, 3, 5 becomes 5, 3, 5, 3. Removing 5 then drops only
    // the leading one and leaves 3, 5, 3.
    set.AddId(3);
    EXPECT_EQ(ToVector(set.idList), (std::vector<int>{5, 3, 5, 3}));
    set.RemoveId(5);   // first occurrence only
    EXPECT_EQ(ToVector(set.idList), (std::vector<int>{3, 5, 3}));
    // Removing an id that is not a member changes nothing.
    set.RemoveId(42);
    EXPECT_EQ(set.Count(), 3);
}

TEST(IdSetList, MapsGetMinusOneAndMergeKeepsPresentValues)
{
    IdSet set(1, "list", 64);
    set.AddIds(Ids({4, 6}), true);

    // The set holds 4 and 6. Filling overwrites 4 -> 40 with -1, adds 6 -> -1 and leaves 8 -> 80
    // alone, which makes three entries.
    Dict<int, int> filled;
    filled.Insert(4, 40);
    filled.Insert(8, 80);
    set.FillIdMap(filled, false);   // inserts or replaces
    EXPECT_EQ(filled.Count(), 3);
    EXPECT_EQ(*filled.Lookup(4), -1);
    EXPECT_EQ(*filled.Lookup(6), -1);
    EXPECT_EQ(*filled.Lookup(8), 80);

    Dict<int, int> merged;
    merged.Insert(4, 40);
    set.MergeIdMap(merged, false);   // absent ids only
    EXPECT_EQ(*merged.Lookup(4), 40);
    EXPECT_EQ(*merged.Lookup(6), 0);

    // With clear the old 4 -> 40 is dropped before merging, so 4 counts as absent and comes back
    // with 0.
    set.MergeIdMap(merged, true);
    EXPECT_EQ(merged.Count(), 2);
    EXPECT_EQ(*merged.Lookup(4), 0);
}

// ----- Compressed ranges -----

TEST(IdSetRanges, TriplesIterateCountAndContain)
{
    IdSet set(1, "gen", 64);
    // Start 1, end 10, step 3 gives 1, 4, 7, 10. The second range has equal start and end and
    // holds the single id 20, for five members in all.
    set.AddRange(1, 10, 3);
    set.AddRange(20, 20, 1);

    EXPECT_EQ(set.flags & 4u, 4u);
    EXPECT_EQ(WalkSet(set), (std::vector<int>{1, 4, 7, 10, 20}));
    EXPECT_EQ(set.Count(), 5);
    List<int> ids;
    set.GetIds(ids, true);
    EXPECT_EQ(ToVector(ids), (std::vector<int>{1, 4, 7, 10, 20}));

    struct Probe {
        int id;
        bool member;
    };
    // The non-members cover the separate ways to miss: 0 is below the start, 8 is inside the range
    // but off the step, 11 is past the end, 13 is on the step (1 + 4 * 3) but past the end, and 19
    // and 21 lie on either side of the single id.
    const Probe probes[] = {{1, true}, {7, true}, {10, true}, {20, true}, {0, false},
                            {8, false}, {11, false}, {13, false}, {19, false}, {21, false}};
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.id);
        EXPECT_EQ(set.Contains(p.id), p.member);
        EXPECT_EQ(set.GetPairedValue(p.id), -1);
    }

    List<int> triples;
    set.GetDataCompressed(triples);
    EXPECT_EQ(ToVector(triples), (std::vector<int>{1, 10, 3, 20, 20, 1}));

    Dict<int, int> map;
    set.FillIdMap(map, true);
    EXPECT_EQ(map.Count(), 5);
    EXPECT_EQ(*map.Lookup(10), -1);
}

TEST(IdSetRanges, RepeatedTripleIsStoredOnce)
{
    IdSet set(1, "gen", 64);
    set.AddRange(1, 9, 2);
    set.AddRange(1, 9, 2);
    EXPECT_EQ(ToVector(set.idList), (std::vector<int>{1, 9, 2}));
    EXPECT_EQ(set.Count(), 5);
    // Same start and end with another step is the same range as far as the test goes.
    set.AddRange(1, 9, 4);
    EXPECT_EQ(set.idList.Count(), 3);
    // Another end makes a new triple, although its ids 1 to 8 overlap those of the first. Count
    // adds up the triples without looking for shared ids: 5 + 8 = 13.
    set.AddRange(1, 8, 1);
    EXPECT_EQ(set.Count(), 5 + 8);
}

TEST(IdSetRanges, NegativeIdsAndIdsAtTheTopOfTheIntRange)
{
    IdSet negative(1, "neg", 64);
    // Membership has to be measured from the start, not from zero: -3 is 2 above -5 and on the
    // step, -4 is 1 above and off it.
    negative.AddRange(-5, -1, 2);
    EXPECT_EQ(WalkSet(negative), (std::vector<int>{-5, -3, -1}));
    EXPECT_EQ(negative.Count(), 3);
    EXPECT_TRUE(negative.Contains(-3));
    EXPECT_FALSE(negative.Contains(-4));

    IdSet top(2, "top", 64);
    // The last id is INT_MAX itself, so a walk that adds the step before testing for the end would
    // overflow a signed int. It has to stop by comparing what is left of the range with the step.
    top.AddRange(INT_MAX - 4, INT_MAX, 2);
    EXPECT_EQ(WalkSet(top), (std::vector<int>{INT_MAX - 4, INT_MAX - 2, INT_MAX}));
    EXPECT_EQ(top.Count(), 3);
    EXPECT_TRUE(top.Contains(INT_MAX));

    IdSet wide(3, "wide", 64);
    // The width end - start is 4294967295 and does not fit in an int, so Count needs wider or
    // unsigned arithmetic: 4294967295 / 2147483647 is 2, plus 1 for the start gives 3.
    wide.AddRange(INT_MIN, INT_MAX, INT_MAX);   // INT_MIN, -1, INT_MAX - 1
    EXPECT_EQ(wide.Count(), 3);
    EXPECT_EQ(WalkSet(wide), (std::vector<int>{INT_MIN, -1, INT_MAX - 1}));
}

TEST(IdSetRangesDeathTest, ReversedOrStepLessTripleIsRefused)
{
    // Such a triple would make every walk of the set endless or divide by zero.
    IdSet set(1, "gen", 64);
    // EXPECT_DEATH runs the statement in a child process and matches the text against its error
    // output, so the set in this process stays empty for the second check.
    EXPECT_DEATH(set.AddRange(5, 1, 1), "start <= end");
    EXPECT_DEATH(set.AddRange(1, 5, 0), "step >= 1");
}

TEST(IdSetRanges, RemoveIdLeavesAHashSetOfTheRest)
{
    IdSet set(1, "gen", 64);
    set.AddRange(1, 10, 3);
    set.RemoveId(4);

    EXPECT_EQ(set.flags & 4u, 0u);
    EXPECT_EQ(set.Count(), 3);
    // The removal is replayed on the expected table too, rather than just leaving 4 out, because
    // inserting and removing a key may leave a different walk order from never having had it.
    Dict<int, int> expected;   // the range's ids entered in order, then 4 taken out
    for (const int id : {1, 4, 7, 10}) expected.Insert(id, -1);
    expected.Remove(4);
    EXPECT_EQ(WalkSet(set), Keys(expected));
    for (const int id : {1, 7, 10}) EXPECT_TRUE(set.Contains(id)) << id;
    EXPECT_FALSE(set.Contains(4));

    // A range added afterwards joins the remaining ids; the removed id stays removed.
    set.AddRange(20, 20, 1);
    EXPECT_EQ(set.Count(), 4);
    EXPECT_FALSE(set.Contains(4));
    EXPECT_TRUE(set.Contains(20));
    EXPECT_TRUE(set.Contains(1));
}

TEST(IdSetRanges, AddingIdsKeepsTheRangeMembers)
{
    IdSet unordered(1, "a", 64);
    unordered.AddRange(1, 5, 2);
    // Adding a plain id ends the range form, so 1, 3 and 5 must first be moved into the id table;
    // otherwise only 100 would remain.
    unordered.AddId(100);
    EXPECT_EQ(unordered.flags & 4u, 0u);
    EXPECT_EQ(unordered.Count(), 4);
    for (const int id : {1, 3, 5, 100}) EXPECT_TRUE(unordered.Contains(id)) << id;

    IdSet ordered(2, "b", 64);
    ordered.AddRange(1, 5, 2);
    // An ordered add moves the range's ids into the id list first, so they come before the new id:
    // 1, 3, 5, then 0.
    ordered.AddIds(Ids({0}), true);
    EXPECT_EQ(WalkSet(ordered), (std::vector<int>{1, 3, 5, 0}));
}

TEST(IdSetRanges, RangeAddedToAnotherFormJoinsAsPlainIds)
{
    IdSet list(1, "list", 64);
    list.AddIds(Ids({9}), true);
    // The list already holds 9, so its form wins and the range is appended as 1, 4, 7. Storing the
    // triple would put 1, 7, 3 into a list that is read as plain ids.
    list.AddRange(1, 7, 3);
    EXPECT_EQ(WalkSet(list), (std::vector<int>{9, 1, 4, 7}));
    EXPECT_EQ(list.flags & 4u, 0u);

    IdSet table(2, "table", 64);
    table.AddId(9);
    table.AddRange(1, 7, 3);
    EXPECT_EQ(table.Count(), 4);
    EXPECT_TRUE(table.Contains(9));
    EXPECT_TRUE(table.Contains(4));
}

TEST(IdSetRanges, CompressedDataOfAnUncompressedSetWarnsAndLeavesTheOutput)
{
    IdSet set(1, "plain", 64);
    set.AddId(3);
    // The output is filled beforehand so that both clearing it and appending to it would show.
    List<int> out = Ids({7, 8});
    LogCapture log;
    set.GetDataCompressed(out);
    EXPECT_EQ(ToVector(out), (std::vector<int>{7, 8}));
    EXPECT_EQ(log.Warnings("GetDataCompressed for an uncompressed set"), 1);
}

// ----- Hash tables and paired values -----

TEST(IdSetTable, PairedValues)
{
    IdSet set(1, "pairs", 64);
    Dict<int, int> map;
    map.Insert(10, 110);
    map.Insert(20, 120);
    set.AddIdMap(map, true);
    EXPECT_EQ(set.flags & 2u, 2u);
    EXPECT_EQ(set.GetPairedValue(10), 110);
    EXPECT_EQ(set.GetPairedValue(20), 120);
    EXPECT_EQ(set.GetPairedValue(30), -1);

    // Adding an id without a value still writes -1, so the pair 10 -> 110 is lost while 20 keeps
    // its value.
    set.AddId(10);
    EXPECT_EQ(set.GetPairedValue(10), -1);
    EXPECT_EQ(set.GetPairedValue(20), 120);

    set.AddIdValue(7, 70);
    EXPECT_EQ(set.GetPairedValue(7), 70);
    Dict<int, int> out;
    set.FillIdMap(out, true);
    EXPECT_EQ(out.Count(), 3);
    EXPECT_EQ(*out.Lookup(7), 70);
    EXPECT_EQ(*out.Lookup(20), 120);
    EXPECT_EQ(*out.Lookup(10), -1);

    // Unpaired: every key gets -1 (also one already present) and the mark goes.
    Dict<int, int> more;
    more.Insert(20, 999);
    more.Insert(40, 999);
    // The 999 values must be ignored. Key 20 was already present, so only 40 is new and the
    // members are 10, 20, 7 and 40.
    set.AddIdMap(more, false);
    EXPECT_EQ(set.flags & 2u, 0u);
    EXPECT_EQ(set.GetPairedValue(20), -1);
    EXPECT_EQ(set.GetPairedValue(40), -1);
    EXPECT_EQ(set.Count(), 4);
}

TEST(IdSetTable, WalksInTableOrderAndRemoves)
{
    IdSet set(1, "hash", 64);
    // Unordered adding enters 10 once although it is given twice, so key 5 below brings the count
    // to four.
    set.AddIds(Ids({30, 10, 20, 10}), false);
    Dict<int, int> keys;
    // The value 1 must not be carried over: AddKeys takes only the keys, and the paired value of 5
    // is -1.
    keys.Insert(5, 1);
    set.AddKeys(keys);
    EXPECT_EQ(set.flags & 1u, 0u);
    EXPECT_EQ(set.Count(), 4);
    EXPECT_EQ(set.GetPairedValue(5), -1);
    EXPECT_EQ(WalkSet(set), TableOrder({30, 10, 20, 5}));
    List<int> ids;
    set.GetIds(ids, true);
    EXPECT_EQ(ToVector(ids), TableOrder({30, 10, 20, 5}));

    set.RemoveId(10);
    EXPECT_FALSE(set.Contains(10));
    EXPECT_EQ(set.Count(), 3);
}

// Ids added together to a hash-table set leave it as adding them one at a time to a plain
// table would (the walk order written decks follow), whichever way the set is filled: fresh
// or not, ascending or not, past several growths of the table.
TEST(IdSetTable, IdsAddedTogetherWalkAsInsertedOneByOne)
{
    // Gives count ids from first on, step apart: stride(3, 20000, 3) is 3, 6, ... 60000.
    auto stride = [](int first, int count, int step) {
        std::vector<int> ids;
        for (int i = 0; i < count; ++i) ids.push_back(first + i * step);
        return ids;
    };
    std::vector<int> reversed = stride(1, 3000, 1);
    std::reverse(reversed.begin(), reversed.end());
    // The odd ids 1 to 3999, followed by two of them again, so the input rises for most of its
    // length and then repeats ids already entered.
    std::vector<int> repeated = stride(1, 2000, 2);
    repeated.push_back(1999);
    repeated.push_back(3);
    // Runs -40, -33, ... 6253 and then drops to -41, below the first id. Looking only at the start
    // of the input would take it for ascending.
    std::vector<int> unsortedTail = stride(-40, 900, 7);
    unsortedTail.push_back(-41);
    struct Case {
        const char* what;
        std::vector<int> before;   // added first, one by one
        std::vector<int> added;    // then together
        bool cleared;              // the set emptied between
    } const cases[] = {
        {"ascending into a fresh set", {}, stride(1, 5000, 1), false},
        {"ascending with gaps", {}, stride(3, 20000, 3), false},
        {"a single id", {}, {7}, false},
        {"descending", {}, reversed, false},
        {"repeated ids", {}, repeated, false},
        {"ascending then one out of order", {}, unsortedTail, false},
        {"ascending into a set holding ids", stride(100, 50, 5), stride(1, 4000, 1), false},
        {"ascending into a cleared set", stride(100, 50, 5), stride(1, 4000, 1), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        IdSet set(1, "hash", IdSet::kNodeSetKind);
        Dict<int, int> expected;
        for (const int id : c.before) {
            set.AddId(id);
            expected.Insert(id, -1);
        }
        // The expected table is cleared at the same point rather than created anew, so both tables
        // carry the same growth history into the second fill.
        if (c.cleared) {
            set.Clear();
            expected.Clear();
        }
        List<int> added;
        for (const int id : c.added) added.Append(id);
        set.AddIds(added, false);
        for (const int id : c.added) expected.Insert(id, -1);
        EXPECT_EQ(set.Count(), expected.Count());
        EXPECT_EQ(WalkSet(set), Keys(expected));
        // Equal walks could still come from tables of different size, and those would grow at
        // different later insertions and could then walk differently.
        EXPECT_EQ(set.idTable.BucketCount(), expected.BucketCount());
        EXPECT_EQ(set.GetPairedValue(c.added.front()), -1);
    }
}

TEST(IdSetTable, ClearKeepsValueTablesAndResetDropsThem)
{
    IdSet set(1, "loaded", 64 | 2);
    set.AddIdValue(3, 4);
    set.valueTables.AppendDefault();
    set.valueTables.AppendDefault();
    set.valueTables[1].Insert(3, 1.5);

    set.Clear();
    EXPECT_EQ(set.Count(), 0);
    ASSERT_EQ(set.valueTables.Count(), 2);   // a condition's table index still points at a table
    EXPECT_EQ(set.valueTables[1].Count(), 0);
    EXPECT_EQ(set.flags, 64u | 2u);

    // Puts the set into list form first, so that Reset has ids and the list flag to remove as well
    // as the value tables.
    set.AddIds(Ids({1, 2}), true);
    set.Reset();
    EXPECT_EQ(set.Count(), 0);
    EXPECT_EQ(set.valueTables.Count(), 0);
    EXPECT_EQ(set.flags, 0u);
    EXPECT_TRUE(set.name == "loaded");
}

// ----- Whole-model sets -----

class IdSetWholeModel : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The ids are given out of ascending order, so table order is not simply assumed to be
        // sorted order.
        AddNodes(model, {12, 3, 40, 7, 25});
        model.AddElem(8, 1, FemModel::kTet4, Ids({12, 3, 40, 7}));
        model.AddElem(2, 1, FemModel::kTet4, Ids({12, 3, 40, 25}));
        // Element 90 goes in as an other element and must stay out of whole-model element sets,
        // which cover model.elems only.
        model.AddOtherElem(90, 1, Ids({3}));
        // No ids are entered in these two sets. Their members come from the model's node and
        // element tables when asked for.
        allNodes = model.GetOrAddNodeSet("all_nodes");
        allElems = model.NewElemSet("all_elements");
    }

    // The model owns both sets, so the pointers below are not deleted here and are valid only as
    // long as it is.
    FemModel model;
    IdSet* allNodes = nullptr;
    IdSet* allElems = nullptr;
};

TEST_F(IdSetWholeModel, NodeSetListsEveryNodeInTableOrder)
{
    const std::vector<int> order = NodeTableOrder(model);
    // 1 is not a node of this model, so it would show up as an extra entry if the output were not
    // cleared.
    List<int> ids = Ids({1});
    allNodes->GetNodeIds(ids, true);
    EXPECT_EQ(ToVector(ids), order);
    EXPECT_EQ(WalkNodes(*allNodes), order);
    allNodes->GetIds(ids, true);
    EXPECT_EQ(ToVector(ids), order);
    EXPECT_EQ(WalkSet(*allNodes), order);
    EXPECT_EQ(allNodes->Count(), 5);
    EXPECT_TRUE(allNodes->Contains(25));
    // 8 is an element id; a node set must not answer for it.
    EXPECT_FALSE(allNodes->Contains(8));

    Dict<int, int> map;
    map.Insert(3, 33);
    // Merging keeps 3 -> 33 and adds the other four nodes with 0; the fill after it replaces all
    // of them with -1.
    allNodes->MergeNodeIdMap(map, false);
    EXPECT_EQ(map.Count(), 5);
    EXPECT_EQ(*map.Lookup(3), 33);
    EXPECT_EQ(*map.Lookup(12), 0);
    allNodes->FillNodeIdMap(map, false);
    EXPECT_EQ(*map.Lookup(3), -1);
}

TEST_F(IdSetWholeModel, ElementSetListsEverySolidElement)
{
    std::vector<int> order;
    for (auto it = model.elems.Begin(); it.Valid(); it.Next()) order.push_back(it.Key());
    // Makes sure the model really holds two solid elements, so the comparisons below cannot pass
    // on an empty order.
    ASSERT_EQ(order.size(), 2u);

    EXPECT_EQ(WalkElems(*allElems), order);
    List<int> ids;
    allElems->GetElemIds(ids, true);
    EXPECT_EQ(ToVector(ids), order);
    EXPECT_EQ(allElems->Count(), 2);   // the other element (type 17) is not a solid element
    EXPECT_FALSE(allElems->Contains(90));
    EXPECT_TRUE(allElems->Contains(8));

    Dict<int, int> map;
    allElems->FillElemIdMap(map, true);
    EXPECT_EQ(Keys(map).size(), 2u);
    EXPECT_EQ(*map.Lookup(2), -1);
}

TEST_F(IdSetWholeModel, SnapshotIsTakenWhenTheWalkStarts)
{
    IdSet::Iterator it;
    allNodes->NewNodeIterator(it);
    // The node is added after NewNodeIterator but before Walk calls First. First must therefore
    // rewind the snapshot rather than take a new one, which would give six ids.
    model.AddNode(500, KTools::Vec3D(1.0, 0.0, 0.0), 0);
    EXPECT_EQ(Walk(it).size(), 5u);
}

// ----- Unions -----

class IdSetUnion : public ::testing::Test {
protected:
    // A union node set of the named sets, built as the model's builders leave it.
    IdSet* Union(const char* name, std::initializer_list<const IdSet*> members)
    {
        IdSet* u = model.GetOrAddNodeSet(name);
        // The union is built by hand because AddId and AddIds would end the union form. Members
        // are stored by set id and looked up through the model, so they must belong to the same
        // one.
        u->flags |= 16;
        for (const IdSet* m : members) u->idList.Append(m->id);
        return u;
    }

    IdSet* ListSet(const char* name, std::initializer_list<int> ids)
    {
        IdSet* s = model.GetOrAddNodeSet(name);
        s->AddIds(List<int>(ids), true);
        return s;
    }

    FemModel model;
};

TEST_F(IdSetUnion, MembersInTurnCountedOncePerMember)
{
    IdSet* a = ListSet("A", {1, 2});
    IdSet* b = ListSet("B", {2, 3});
    IdSet* u = Union("U", {a, b});

    EXPECT_EQ(WalkSet(*u), (std::vector<int>{1, 2, 2, 3}));
    EXPECT_EQ(WalkNodes(*u), (std::vector<int>{1, 2, 2, 3}));
    EXPECT_EQ(u->Count(), 4);
    List<int> ids;
    u->GetIds(ids, true);
    // Id 2 is in both members; the walk gives it twice and Count says 4, but GetIds drops repeats
    // through a table, so its order is that table's.
    EXPECT_EQ(ToVector(ids), TableOrder({1, 2, 3}));
    u->GetNodeIds(ids, true);
    EXPECT_EQ(ToVector(ids), TableOrder({1, 2, 3}));
    EXPECT_TRUE(u->Contains(3));
    EXPECT_FALSE(u->Contains(4));

    List<String> names = u->GetMemberNames();
    ASSERT_EQ(names.Count(), 2);
    EXPECT_TRUE(names[0] == "A");
    EXPECT_TRUE(names[1] == "B");
    EXPECT_EQ(a->GetMemberNames().Count(), 0);

    // Members are followed, not copied.
    b->AddId(9);
    EXPECT_TRUE(u->Contains(9));
    EXPECT_EQ(u->Count(), 5);
}

TEST_F(IdSetUnion, EmptyMembersArePassedOver)
{
    IdSet* e1 = ListSet("E1", {});
    IdSet* b = ListSet("B", {5, 6});
    IdSet* e2 = model.GetOrAddNodeSet("E2");
    IdSet* c = ListSet("C", {7});
    // Covers an empty list at the front, an empty hash-table set between members and the same one
    // at the end. The walk must skip past all of them and must not claim More after 7.
    IdSet* u = Union("U", {e1, b, e2, c, e2});
    EXPECT_EQ(WalkSet(*u), (std::vector<int>{5, 6, 7}));

    IdSet* none = Union("N", {});
    EXPECT_TRUE(WalkSet(*none).empty());
    EXPECT_EQ(none->Count(), 0);
    IdSet* onlyEmpty = Union("OE", {e1, e2});
    EXPECT_TRUE(WalkSet(*onlyEmpty).empty());
}

TEST_F(IdSetUnion, OwnEntriesComeFirstAndPairedValuesResolveThroughMembers)
{
    IdSet* pairs = model.GetOrAddNodeSet("P");
    pairs->AddIdValue(4, 40);
    pairs->AddIdValue(5, 50);
    IdSet* inner = Union("Inner", {pairs});
    IdSet* list = ListSet("L", {6});
    IdSet* u = Union("U", {list, inner});
    // Written straight into the table because AddId would turn the union into plain ids.
    u->idTable.Insert(5, 500);   // an own entry

    // Own entry 5, then member L, then the nested union's member P in its table order.
    std::vector<int> expected{5, 6};
    for (const int k : TableOrder({4, 5})) expected.push_back(k);
    EXPECT_EQ(WalkSet(*u), expected);
    // One own entry, one id from the list and two from the nested union; 5 is counted both as an
    // own entry and as a member's.
    EXPECT_EQ(u->Count(), 4);
    EXPECT_EQ(u->GetPairedValue(5), 500);   // own entry first
    EXPECT_EQ(u->GetPairedValue(4), 40);    // down through the nested union
    EXPECT_EQ(u->GetPairedValue(6), -1);    // an explicit list has no pairs
    EXPECT_EQ(u->GetPairedValue(7), -1);

    Dict<int, int> filled;
    u->FillIdMap(filled, true);   // own values, then the members' (replacing)
    EXPECT_EQ(filled.Count(), 3);
    // The lookup above gave 500 for the same id: it stops at the first holder, while filling goes
    // on through the members and the last value written stays.
    EXPECT_EQ(*filled.Lookup(5), 50);
    EXPECT_EQ(*filled.Lookup(6), -1);

    Dict<int, int> merged;
    merged.Insert(6, 66);
    u->MergeIdMap(merged, false);
    EXPECT_EQ(merged.Count(), 3);
    EXPECT_EQ(*merged.Lookup(6), 66);
    EXPECT_EQ(*merged.Lookup(4), 0);
}

TEST_F(IdSetUnion, WholeModelMemberIsExpanded)
{
    AddNodes(model, {3, 1, 2});
    IdSet* all = model.GetOrAddNodeSet("all_nodes");
    IdSet* extra = ListSet("X", {99});
    IdSet* u = Union("U", {all, extra});

    std::vector<int> expected = NodeTableOrder(model);
    expected.push_back(99);
    EXPECT_EQ(WalkSet(*u), expected);
    // Three nodes of the model plus 99, which a list may hold although the model has no such node.
    EXPECT_EQ(u->Count(), 4);
    EXPECT_TRUE(u->Contains(2));
}

TEST_F(IdSetUnion, ElementUnionWalksElementSets)
{
    model.AddElem(11, 1, FemModel::kTet4, Ids({1, 2, 3, 4}));
    IdSet* allElems = model.NewElemSet("all_elements");
    IdSet* e = model.NewElemSet("E");
    e->AddIds(Ids({70}), true);
    IdSet* u = model.NewElemSet("U");
    u->flags |= 16 | kNodeKind;   // as the builders leave it: the element kind decides
    u->idList.Append(allElems->id);
    u->idList.Append(e->id);
    // The member ids are resolved as element sets because of this bit. Without it they would be
    // looked up among the node sets.
    ASSERT_EQ(u->flags & kElemKind, kElemKind);
    EXPECT_EQ(WalkSet(*u), (std::vector<int>{11, 70}));
    EXPECT_EQ(u->Count(), 2);
}

TEST_F(IdSetUnion, RemoveIdReachesEveryMember)
{
    IdSet* a = ListSet("A", {1, 2});
    IdSet* b = model.GetOrAddNodeSet("B");
    b->AddIds(Ids({2, 3}), false);
    IdSet* u = Union("U", {a, b});
    // Id 2 now sits in the union's own table, in a list member and in a hash-table member, one for
    // each path the removal has to take. It changes the member sets themselves, not just the
    // union's view of them.
    u->idTable.Insert(2, -1);

    u->RemoveId(2);
    EXPECT_FALSE(u->Contains(2));
    EXPECT_EQ(ToVector(a->idList), (std::vector<int>{1}));
    EXPECT_FALSE(b->Contains(2));
    EXPECT_EQ(u->Count(), 2);
}

TEST_F(IdSetUnion, AddingIdsKeepsTheMembersIds)
{
    IdSet* a = ListSet("A", {1, 2});
    IdSet* b = ListSet("B", {2, 3});
    IdSet* u = Union("U", {a, b});
    u->AddId(10);
    EXPECT_EQ(u->flags & 16u, 0u);
    // Turning the union into plain table ids merges the shared 2, so the count is 1, 2, 3 and 10,
    // not the five that counting per member would give.
    EXPECT_EQ(u->Count(), 4);
    for (const int id : {1, 2, 3, 10}) EXPECT_TRUE(u->Contains(id)) << id;

    IdSet* v = Union("V", {a, b});
    // The members' ids go into the id list once each, in table order, before 0 is appended.
    v->AddIds(Ids({0}), true);
    std::vector<int> expected = TableOrder({1, 2, 3});
    expected.push_back(0);
    EXPECT_EQ(WalkSet(*v), expected);
}

TEST_F(IdSetUnion, CopiedIteratorGoesOnFromTheSamePlace)
{
    IdSet* a = ListSet("A", {1, 2});
    IdSet* b = ListSet("B", {3, 4});
    IdSet* u = Union("U", {a, b});

    IdSet::Iterator it;
    u->NewIterator(it);
    it.First();
    it.Next();
    it.Next();   // on 3, inside member B
    // The walk of member B is held through a unique_ptr, so the copy constructor must duplicate
    // it. The copy then walks to its end without moving the original.
    IdSet::Iterator copy(it);
    std::vector<int> rest;
    for (; copy.More(); copy.Next()) rest.push_back(copy.Current());
    EXPECT_EQ(rest, (std::vector<int>{3, 4}));

    IdSet::Iterator assigned;
    assigned = it;
    // Only the original moves on. If assignment shared the member walk, the assigned iterator
    // would also stand on 4.
    it.Next();
    EXPECT_EQ(assigned.Current(), 3);
    EXPECT_EQ(it.Current(), 4);
}

}  // namespace
