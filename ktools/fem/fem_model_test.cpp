/*
 * Tests a finite element model: construction, the node, element and set tables, face keys,
 * lookups, Clear and the node lists kept as read. The tests change a model through its Add, Remove
 * and Clear calls and then read its public tables and counters directly. Two pieces of state run
 * through many of them: highestIds, which follows the largest id given out, and
 * derivedTablesCurrent, which a test raises by hand to see whether a later call lowers it.
 * KeysInOrder and SameList capture the walk order of a table, so that two models, or two moments
 * of one model, can be compared.
 */
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/id_set.hpp"

#include <algorithm>
#include <climits>
#include <vector>

#include <gtest/gtest.h>

#include "ktools/fem/constraint.hpp"
#include "ktools/fem/coord_sys.hpp"
#include "ktools/fem/named_values.hpp"

namespace {

using KTools::FemModel;
using KTools::List;
using KTools::Vec3D;

// Keys of a node or element table in iteration order.
template <class Table>
List<int> KeysInOrder(const Table& table)
{
    // The keys are copied out, so a list taken before a change still shows the old order after it.
    List<int> keys;
    for (auto it = table.Begin(); it.Valid(); it.Next()) keys.Append(it.Key());
    return keys;
}

// Order matters here: {1, 2} and {2, 1} differ, which is what lets the tests notice an entry that
// moved.
bool SameList(const List<int>& a, const List<int>& b)
{
    if (a.Count() != b.Count()) return false;
    for (int i = 0; i < a.Count(); ++i)
        if (a[i] != b[i]) return false;
    return true;
}

// A new model is not empty: it already has load step 0 and coordinate system 0, while the other
// tables checked here hold nothing.
TEST(FemModelConstruction, NewModelHasOneLoadStepAndTheBaseSystem)
{
    FemModel model;

    ASSERT_EQ(model.loadSteps.Count(), 1);
    EXPECT_EQ(model.GetLoadStep(0)->model, &model);
    EXPECT_EQ(model.GetLoadStep(-1), model.GetLoadStep(0));
    EXPECT_EQ(model.GetLoadStep(0)->conditionIds.Count(), 0);

    ASSERT_EQ(model.coordSystems.Count(), 1);
    const FemModel::CoordSys* base = model.FindCoordSys(0);
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->id, 0);
    EXPECT_TRUE(base->name == "%%base");
    EXPECT_EQ(base->type, 0);
    // The optional values of a record are absent until Ensure() makes them, so a plain record
    // tests false.
    EXPECT_FALSE(base->values);
    EXPECT_EQ(base->firstVector, Vec3D(1.0, 0.0, 0.0));
    EXPECT_EQ(base->secondVector, Vec3D(0.0, 1.0, 0.0));
    EXPECT_EQ(base->origin, Vec3D(0.0, 0.0, 0.0));
    EXPECT_EQ(model.coordSysNames.Count(), 0);

    const FemModel::IdCounters& c = model.highestIds;
    EXPECT_EQ(c.nodeSet, -1);
    EXPECT_EQ(c.elemSet, -1);
    EXPECT_EQ(c.surfSet, -1);
    for (const int counter : {c.node, c.elem, c.surface, c.coordSys, c.amplitude, c.boundCond,
                              c.material, c.section, c.rigidBody, c.coupling})
        EXPECT_EQ(counter, 0);

    EXPECT_FALSE(model.derivedTablesCurrent);
    EXPECT_FALSE(model.quarterPointNodesPlaced);
    EXPECT_EQ(model.nodes.Count(), 0);
    EXPECT_EQ(model.elems.Count(), 0);
    EXPECT_EQ(model.modelValues.Count(), 0);
    EXPECT_EQ(model.nodeSetNames.Count(), 0);
}

// Steps are appended, so the new one has index 1 and becomes what -1 returns.
TEST(FemModelConstruction, AddLoadStepAppendsAStepPointingBack)
{
    FemModel model;
    FemModel::LoadStep* second = model.AddLoadStep();
    ASSERT_EQ(model.loadSteps.Count(), 2);
    EXPECT_EQ(second, model.GetLoadStep(1));
    EXPECT_EQ(second, model.GetLoadStep(-1));
    EXPECT_EQ(second->model, &model);

    // Past the six steps held inside the list, every step still points back to its model.
    for (int i = 0; i < 10; ++i) model.AddLoadStep();
    ASSERT_EQ(model.loadSteps.Count(), 12);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(model.GetLoadStep(i)->model, &model);
}

// A second AddNode with a known id overwrites the position and system and drops the old values,
// yet the entry keeps its address and its place in the walk.
TEST(FemModelNodes, ReaddingAnIdReplacesTheNodeInPlace)
{
    FemModel model;
    for (int id = 1; id <= 30; ++id) model.AddNode(id, Vec3D(id, 0.0, 0.0), 0);
    FemModel::Node* first = model.FindNode(17);
    FemModel::SetIntValue(first->values.Ensure(), "Retain", 1);
    const List<int> orderBefore = KeysInOrder(model.nodes);

    FemModel::Node* again = model.AddNode(17, Vec3D(4.0, 5.0, 6.0), 3);

    EXPECT_EQ(model.nodes.Count(), 30);
    EXPECT_EQ(again, first);  // same entry, so the same address
    EXPECT_EQ(again->id, 17);
    EXPECT_EQ(again->position, Vec3D(4.0, 5.0, 6.0));
    EXPECT_EQ(again->coordSys, 3);
    EXPECT_FALSE(again->values);
    EXPECT_TRUE(SameList(KeysInOrder(model.nodes), orderBefore));
}

// A block of nodes leaves the model as adding them one by one does: the same entries in the same
// walk order and the same table, whether the block fills an empty table in one pass (ascending
// ids) or goes in node by node (a table already holding nodes, ids out of order or repeated).
TEST(FemModelNodes, BlockOfNodesAsAddedOneByOne)
{
    // Ids from first in strides of step: range(3000, 3000, -1) runs from 3000 down to 1, and
    // range(5, 600, 2) gives 5, 7 and so on up to 1203.
    auto range = [](int first, int count, int step) {
        std::vector<int> ids;
        for (int i = 0; i < count; ++i) ids.push_back(first + i * step);
        return ids;
    };
    const struct {
        const char* what;
        std::vector<int> before;  // nodes the model holds first
        std::vector<int> ids;
        bool clearFirst;          // the held nodes cleared, their storage kept
    } cases[] = {
        {"ascending over several growths", {}, range(1, 5000, 1), false},
        {"ascending with gaps", {}, {3, 10, 11, 500, 501, 90000, 2147483647}, false},
        {"negative and zero ids", {}, {-40, -2, 0, 6}, false},
        {"descending", {}, range(3000, 3000, -1), false},
        {"a repeated id", {}, {1, 2, 2, 3, 7, 5}, false},
        {"one node", {}, {42}, false},
        {"none", {}, {}, false},
        {"into a table that holds nodes", range(90, 30, 1), range(1, 200, 1), false},
        {"into a table cleared keeping storage", range(1, 700, 1), range(5, 600, 2), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Vec3D> positions;
        // The position is computed from the id, so an entry filed under the wrong id shows up as a
        // wrong position: id 42 sits at (21, -42, 3).
        for (const int id : c.ids) positions.emplace_back(0.5 * id, -1.0 * id, 3.0);
        FemModel bulk;
        FemModel single;
        for (FemModel* model : {&bulk, &single}) {
            for (const int id : c.before) {
                FemModel::Node* held = model->AddNode(id, Vec3D(1.0, 1.0, 1.0), 2);
                // Held nodes carry values, so an entry taken over by the block can be checked for
                // having lost them.
                FemModel::SetIntValue(held->values.Ensure(), "Held", 1);
            }
            if (c.clearFirst) model->nodes.ClearKeepingStorage();
            model->derivedTablesCurrent = true;
        }
        bulk.AddNodes(c.ids.data(), positions.data(), static_cast<int>(c.ids.size()), 4);
        for (std::size_t i = 0; i < c.ids.size(); ++i) single.AddNode(c.ids[i], positions[i], 4);

        EXPECT_TRUE(SameList(KeysInOrder(bulk.nodes), KeysInOrder(single.nodes)));
        EXPECT_EQ(bulk.nodes.Count(), single.nodes.Count());
        // Equal bucket counts mean that the single pass ends at the table size that step by step
        // growth reaches.
        EXPECT_EQ(bulk.nodes.BucketCount(), single.nodes.BucketCount());
        EXPECT_EQ(bulk.highestIds.node, single.highestIds.node);
        // An empty block changes nothing and leaves the flag up; with one id or more it has to be
        // down.
        EXPECT_EQ(bulk.derivedTablesCurrent, c.ids.empty());
        // Going through one model and looking up in the other is enough, because the counts are
        // compared above.
        for (auto it = single.nodes.Begin(); it.Valid(); it.Next()) {
            const FemModel::Node* node = bulk.FindNode(it.Key());
            ASSERT_NE(node, nullptr) << it.Key();
            EXPECT_EQ(node->id, it.Key());
            EXPECT_EQ(node->position, it.Value().position);
            EXPECT_EQ(node->coordSys, it.Value().coordSys);
            EXPECT_EQ(static_cast<bool>(node->values), static_cast<bool>(it.Value().values));
        }
        // The last position given for an id is the one kept, in the given coordinate system.
        for (std::size_t i = 0; i < c.ids.size(); ++i) {
            // An id that comes again later in the block is skipped here: in {1, 2, 2, 3, 7, 5} the
            // first 2 is passed over and the second is checked.
            if (std::find(c.ids.begin() + static_cast<long>(i) + 1, c.ids.end(), c.ids[i]) != c.ids.end()) continue;
            EXPECT_EQ(bulk.FindNode(c.ids[i])->position, positions[i]);
            EXPECT_EQ(bulk.FindNode(c.ids[i])->coordSys, 4);
            EXPECT_FALSE(bulk.FindNode(c.ids[i])->values);
        }
    }
}

// Nodes and reference nodes live in separate tables but draw on one counter, which holds the
// largest id seen in either and does not go down when a smaller one is added.
TEST(FemModelNodes, NodesAndReferenceNodesShareTheHighestId)
{
    FemModel model;
    model.AddNode(12, Vec3D(), 0);
    model.AddNode(7, Vec3D(), 0);
    EXPECT_EQ(model.highestIds.node, 12);

    model.derivedTablesCurrent = true;
    FemModel::Node* pilot = model.AddRefNode(20, Vec3D(1.0, 2.0, 3.0));
    EXPECT_EQ(model.highestIds.node, 20);
    EXPECT_TRUE(model.derivedTablesCurrent);  // reference nodes are not in the element maps
    EXPECT_FALSE(model.HasNode(20));
    ASSERT_EQ(model.FindRefNode(20), pilot);
    EXPECT_EQ(pilot->id, 20);
    EXPECT_EQ(pilot->coordSys, 0);
    EXPECT_EQ(pilot->position, Vec3D(1.0, 2.0, 3.0));

    model.AddRefNode(5, Vec3D());
    EXPECT_EQ(model.highestIds.node, 20);

    model.AddNode(3, Vec3D(), 0);
    EXPECT_FALSE(model.derivedTablesCurrent);
}

// The id passed in wins over the one in the record: 99 is replaced by 4, and the counter follows
// 4.
TEST(FemModelNodes, RecordAddsCopyTheRecordDeeplyUnderTheGivenId)
{
    FemModel model;
    FemModel::Node record;
    record.id = 99;
    record.position = Vec3D(1.0, 1.0, 1.0);
    record.coordSys = 2;
    FemModel::SetIntValue(record.values.Ensure(), "Retain", 1);

    FemModel::Node* stored = model.AddNodeRecord(4, record);
    EXPECT_EQ(stored->id, 4);
    EXPECT_EQ(stored->coordSys, 2);
    EXPECT_EQ(model.highestIds.node, 4);
    ASSERT_TRUE(stored->values);
    // Two distinct value objects: a shared one would let the change below reach into the model.
    EXPECT_NE(stored->values.get(), record.values.get());

    // The record now says 0 and the stored node still 1; the reference node added further down
    // copies the record as it is by then, and so reads 0.
    FemModel::SetIntValue(*record.values, "Retain", 0);
    EXPECT_EQ(FemModel::GetIntValue(*stored->values, "Retain"), 1);

    // A stored record added again under its own id keeps its values.
    model.AddNodeRecord(4, *stored);
    // Source and target are the same entry here, so the add must not drop the old values before it
    // has read them.
    EXPECT_EQ(FemModel::GetIntValue(*model.FindNode(4)->values, "Retain"), 1);

    model.derivedTablesCurrent = true;
    model.AddRefNodeRecord(50, record);
    EXPECT_TRUE(model.derivedTablesCurrent);
    EXPECT_EQ(model.highestIds.node, 50);
    ASSERT_NE(model.FindRefNode(50), nullptr);
    EXPECT_EQ(model.FindRefNode(50)->id, 50);
    EXPECT_EQ(FemModel::GetIntValue(*model.FindRefNode(50)->values, "Retain"), 0);
}

TEST(FemModelElements, AddElemStoresACopyAndMarksTheMapsStale)
{
    FemModel model;
    List<int> nodeIds{1, 2, 3, 4};
    model.derivedTablesCurrent = true;
    FemModel::Elem* elem = model.AddElem(8, 2, FemModel::kTet4, nodeIds);
    // The element owns its node list, so the caller may go on to change or reuse the list it
    // passed.
    nodeIds[0] = 100;

    EXPECT_FALSE(model.derivedTablesCurrent);
    EXPECT_EQ(model.highestIds.elem, 8);
    ASSERT_EQ(model.FindElem(8), elem);
    EXPECT_EQ(elem->id, 8);
    EXPECT_EQ(elem->section, 2);
    EXPECT_EQ(elem->type, FemModel::kTet4);
    ASSERT_EQ(elem->nodes.Count(), 4);
    EXPECT_EQ(elem->nodes[0], 1);
    EXPECT_FALSE(elem->values);

    // The volume mesher's form takes a plain type code and returns nothing.
    model.derivedTablesCurrent = true;
    model.AddElem(9, 0, 2, List<int>{1, 2, 3, 4, 5});
    EXPECT_FALSE(model.derivedTablesCurrent);
    ASSERT_TRUE(model.HasElem(9));
    EXPECT_EQ(model.FindElem(9)->type, FemModel::kPyramid5);
    EXPECT_EQ(model.highestIds.elem, 9);
}

// A replaced element gives up its old section, type, nodes and values together, while its id and
// its place in the walk order stay.
TEST(FemModelElements, ReaddingAnIdKeepsItsPlaceAndDropsItsValues)
{
    FemModel model;
    for (int id = 1; id <= 40; ++id) model.AddElem(id, 1, FemModel::kTet4, {1, 2, 3, 4});
    FemModel::SetStringValue(model.FindElem(21)->values.Ensure(), "native_type", "SOLID187");
    const List<int> orderBefore = KeysInOrder(model.elems);

    FemModel::Elem* again = model.AddElem(21, 5, FemModel::kBrick8, {1, 2, 3, 4, 5, 6, 7, 8});

    EXPECT_EQ(model.elems.Count(), 40);
    EXPECT_TRUE(SameList(KeysInOrder(model.elems), orderBefore));
    EXPECT_EQ(again->section, 5);
    EXPECT_EQ(again->type, FemModel::kBrick8);
    EXPECT_EQ(again->nodes.Count(), 8);
    EXPECT_FALSE(again->values);
}

// Other elements have their own table but share the element counter, and adding one leaves the
// derived tables current.
TEST(FemModelElements, OtherElementsAreType17AndShareTheCounter)
{
    FemModel model;
    model.AddElem(5, 1, FemModel::kBrick8, {1, 2, 3, 4, 5, 6, 7, 8});
    model.derivedTablesCurrent = true;

    FemModel::Elem* beam = model.AddOtherElem(9, 3, {1, 2});
    EXPECT_EQ(beam->type, FemModel::kOtherElem);
    EXPECT_EQ(model.highestIds.elem, 9);
    EXPECT_TRUE(model.derivedTablesCurrent);
    EXPECT_TRUE(model.HasOtherElem(9));
    EXPECT_FALSE(model.HasElem(9));

    // A record add keeps the record's type as it is: only AddOtherElem sets 17.
    FemModel::Elem record = *model.FindElem(5);
    FemModel::Elem* copy = model.AddOtherElemRecord(12, record);
    EXPECT_EQ(copy->id, 12);
    EXPECT_EQ(copy->type, FemModel::kBrick8);
    EXPECT_EQ(model.highestIds.elem, 12);
    EXPECT_TRUE(model.derivedTablesCurrent);

    model.AddElem(3, 1, FemModel::kTet4, {1, 2, 3, 4});
    EXPECT_EQ(model.highestIds.elem, 12);
    EXPECT_FALSE(model.derivedTablesCurrent);
}

// Both the values and the node list are copied: the record is changed afterwards, and the stored
// element has to keep its 3 and its 10.
TEST(FemModelElements, AddElemRecordCopiesDeeplyUnderTheGivenId)
{
    FemModel model;
    FemModel::Elem record;
    record.id = 1;
    record.section = 4;
    record.type = FemModel::kTet10;
    record.nodes = List<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    FemModel::SetIntValue(record.values.Ensure(), "native_element_rc", 3);

    model.derivedTablesCurrent = true;
    FemModel::Elem* stored = model.AddElemRecord(70, record);
    EXPECT_FALSE(model.derivedTablesCurrent);
    EXPECT_EQ(stored->id, 70);
    EXPECT_EQ(stored->section, 4);
    EXPECT_EQ(stored->nodes.Count(), 10);
    EXPECT_EQ(model.highestIds.elem, 70);
    FemModel::SetIntValue(*record.values, "native_element_rc", 9);
    record.nodes[9] = 0;
    EXPECT_EQ(FemModel::GetIntValue(*stored->values, "native_element_rc"), 3);
    EXPECT_EQ(stored->nodes[9], 10);
}

// The return value tells whether the id was there; the flag is raised again before the second call
// because the first one cleared it, although it removed nothing.
TEST(FemModelElements, RemoveElemAnswersWhetherOneWasRemoved)
{
    FemModel model;
    model.AddElem(1, 1, FemModel::kTet4, {1, 2, 3, 4});
    model.derivedTablesCurrent = true;
    EXPECT_FALSE(model.RemoveElem(2));
    EXPECT_FALSE(model.derivedTablesCurrent);  // stale even when nothing was removed
    model.derivedTablesCurrent = true;
    EXPECT_TRUE(model.RemoveElem(1));
    EXPECT_FALSE(model.derivedTablesCurrent);
    EXPECT_FALSE(model.HasElem(1));
    EXPECT_EQ(model.FindElem(1), nullptr);
    EXPECT_EQ(model.highestIds.elem, 1);  // ids are not reused
}

// An element is kept when each of its node ids is either 0 or found among the plain nodes; one
// unknown id is enough to remove it, as with the 10 in element 3.
TEST(FemModelElements, ElementsWithUnknownNodesAreRemoved)
{
    FemModel model;
    for (int id = 1; id <= 4; ++id) model.AddNode(id, Vec3D(), 0);
    model.AddRefNode(10, Vec3D());
    model.AddElem(1, 1, FemModel::kTet4, {1, 2, 3, 4});      // all known
    model.AddElem(2, 1, FemModel::kTet4, {1, 2, 0, 4});      // 0 stands for no node
    model.AddElem(3, 1, FemModel::kTet4, {1, 2, 3, 10});     // a reference node does not count
    model.AddElem(4, 1, FemModel::kTet4, {7, 2, 3, 4});      // unknown first node
    model.AddOtherElem(5, 1, {1, 99});                        // other elements are not checked
    model.derivedTablesCurrent = true;

    model.RemoveElemsWithUnknownNodes();

    EXPECT_FALSE(model.derivedTablesCurrent);
    EXPECT_TRUE(model.HasElem(1));
    EXPECT_TRUE(model.HasElem(2));
    EXPECT_FALSE(model.HasElem(3));
    EXPECT_FALSE(model.HasElem(4));
    EXPECT_TRUE(model.HasOtherElem(5));
    EXPECT_EQ(model.elems.Count(), 2);
}

// Face keys are elemId * 10 + faceIndex in an int: an id past 214,748,364 would overflow.
TEST(FemModelElements, IdsBeyondTheFaceKeyRangeAreRefused)
{
    FemModel model;
    model.AddElem(1, 1, FemModel::kTet4, {1, 2, 3, 4});
    model.derivedTablesCurrent = true;

    // The first ids past the bound on either side, then the extremes: 214748365 * 10 is 2147483650
    // and its negative is -2147483650, and neither fits in an int.
    const int tooLarge[] = {214748365, -214748365, INT_MAX, INT_MIN};
    for (const int id : tooLarge) {
        SCOPED_TRACE(::testing::Message() << "id " << id);
        // A try block in place of EXPECT_THROW, so that the id and code carried by the exception
        // can be read; FAIL() leaves the test if the call returns.
        try {
            model.AddElem(id, 1, FemModel::kTet4, {1, 2, 3, 4});
            FAIL() << "accepted";
        } catch (const FemModel::ElemIdRangeError& e) {
            EXPECT_EQ(e.ElemId(), id);
            EXPECT_EQ(e.Code(), FemModel::kMeshDataErrorCode);
        }
        EXPECT_THROW(model.AddElem(id, 1, 0, List<int>{1, 2, 3, 4}), FemModel::ElemIdRangeError);
        EXPECT_THROW(model.AddElemRecord(id, *model.FindElem(1)), FemModel::ElemIdRangeError);
    }
    // Nothing changed.
    EXPECT_EQ(model.elems.Count(), 1);
    EXPECT_EQ(model.highestIds.elem, 1);
    // The flag is still up after twelve refused calls, so the id is checked before the model is
    // touched.
    EXPECT_TRUE(model.derivedTablesCurrent);

    // The bound itself is accepted, and its highest face key is exactly INT_MAX.
    model.AddElem(214748364, 1, FemModel::kBrick8, {1, 2, 3, 4, 5, 6, 7, 8});
    EXPECT_EQ(model.highestIds.elem, 214748364);
    // The sum is 2147483640 + 7 = 2147483647, so the highest face index leaves no room to spare.
    EXPECT_EQ(FemModel::FaceKey(214748364, FemModel::kMaxFaceIndex), INT_MAX);
    model.AddElem(-214748364, 1, FemModel::kTet4, {1, 2, 3, 4});
    EXPECT_TRUE(model.HasElem(-214748364));

    // Other elements never get face keys.
    model.AddOtherElem(INT_MAX, 1, {1});
    EXPECT_EQ(model.highestIds.elem, INT_MAX);
}

TEST(FemModelElements, FaceKeysRoundTrip)
{
    struct Case {
        int elemId;
        int faceIndex;
        int key;
    };
    const Case cases[] = {
        {1, 0, 10}, {123, 5, 1235}, {214748364, 7, 2147483647}, {0, 3, 3}, {-4, 3, -37},
        {-214748364, 0, -2147483640},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.elemId << "/" << c.faceIndex);
        EXPECT_EQ(FemModel::FaceKey(c.elemId, c.faceIndex), c.key);
        // Decoding has to round down for negative ids: -4 and face 3 give -40 + 3 = -37, while
        // plain int division would turn -37 into -3 with remainder -7.
        EXPECT_EQ(FemModel::FaceKeyElemId(c.key), c.elemId);
        EXPECT_EQ(FemModel::FaceKeyFaceIndex(c.key), c.faceIndex);
    }
}

TEST(FemModelLookups, FindsGiveNullForAbsentIds)
{
    FemModel model;
    model.AddNode(1, Vec3D(), 0);
    const FemModel& view = model;
    EXPECT_NE(view.FindNode(1), nullptr);
    EXPECT_EQ(view.FindNode(2), nullptr);
    // Id 1 exists only as a plain node; the reference nodes are looked up in a table of their own.
    EXPECT_EQ(view.FindRefNode(1), nullptr);
    EXPECT_EQ(view.FindElem(1), nullptr);
    EXPECT_EQ(view.FindNodeSetById(0), nullptr);
    EXPECT_FALSE(view.HasElemSet(0));
    EXPECT_FALSE(view.HasSection(1));
    EXPECT_EQ(view.FindSectionById(1), nullptr);
    EXPECT_EQ(view.FindSurface(1), nullptr);
    EXPECT_EQ(view.FindCoordSys(1), nullptr);
    EXPECT_FALSE(view.HasMatProps(1));
    EXPECT_EQ(view.FindMatProps(1), nullptr);
}

// Clear is not a return to the state of a new model: the checks below record what goes, what
// stays, and which counter restarts at another value.
TEST(FemModelClear, KeepsLoadStepsAndNativePressuresAndEmptiesTheRest)
{
    FemModel model;
    model.AddLoadStep();
    model.nativePressures.Insert(1, List<FemModel::NativePress>(2));
    model.AddNode(5, Vec3D(), 0);
    model.AddRefNode(9, Vec3D());
    model.AddElem(3, 1, FemModel::kTet4, {5, 5, 5, 5});
    model.AddOtherElem(4, 1, {5});
    model.nativeNodeLists.Insert(3, List<int>{5, 5, 5, 5});
    model.nativeElemTypes.Insert(3, 187);
    FemModel::SetIntValue(model.modelValues, "x", 1);
    // Both maps are filled by this call, and after Clear only the one for ordinary elements is
    // empty.
    model.BuildNodeElemMap();   // node 5 -> element 3, and -> the other element 4
    model.nodeCrackFaceMap.Insert(5, List<int>{31});
    model.coordSysNames.Insert("cs", 2);
    // Thirteen different values, one for each counter, so that a check afterwards shows whether
    // that very counter was reset: 18 and 19 still stand in rigidBody and coupling.
    model.highestIds = {7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
    model.derivedTablesCurrent = true;
    model.quarterPointNodesPlaced = true;

    model.Clear();

    EXPECT_EQ(model.loadSteps.Count(), 2);
    EXPECT_EQ(model.GetLoadStep(1)->model, &model);
    EXPECT_TRUE(model.nativePressures.Contains(1));
    EXPECT_EQ(model.coordSystems.Count(), 0);  // the base system is not re-made
    EXPECT_EQ(model.nodes.Count(), 0);
    EXPECT_EQ(model.refNodes.Count(), 0);
    EXPECT_EQ(model.elems.Count(), 0);
    EXPECT_EQ(model.otherElems.Count(), 0);
    EXPECT_EQ(model.nativeNodeLists.Count(), 0);
    EXPECT_EQ(model.nativeElemTypes.Count(), 0);
    EXPECT_EQ(model.modelValues.Count(), 0);
    EXPECT_EQ(model.nodeElemMap.Count(), 0);
    EXPECT_EQ(model.nodeCrackFaceMap.Count(), 0);
    // The single entry is node 5, mapped to the other element 4; it stays although that element is
    // gone.
    EXPECT_EQ(model.nodeOtherElemMap.Count(), 1);
    EXPECT_EQ(model.coordSysNames.Count(), 0);
    EXPECT_FALSE(model.derivedTablesCurrent);
    EXPECT_TRUE(model.quarterPointNodesPlaced);

    const FemModel::IdCounters& c = model.highestIds;
    EXPECT_EQ(c.node, 0);
    EXPECT_EQ(c.elem, 0);
    EXPECT_EQ(c.nodeSet, -1);
    EXPECT_EQ(c.elemSet, -1);
    EXPECT_EQ(c.surfSet, 0);  // not the -1 of a new model
    EXPECT_EQ(c.surface, 0);
    EXPECT_EQ(c.coordSys, 0);
    EXPECT_EQ(c.amplitude, 0);
    EXPECT_EQ(c.boundCond, 0);
    EXPECT_EQ(c.material, 0);
    EXPECT_EQ(c.section, 0);
    EXPECT_EQ(c.rigidBody, 18);
    EXPECT_EQ(c.coupling, 19);

    // The cleared model takes new records as before.
    model.AddNode(1, Vec3D(), 0);
    EXPECT_EQ(model.highestIds.node, 1);
}

}  // namespace

namespace {
// The name decides: a known one returns the set already there, ids included, and a new one gets a
// set of its own.
TEST(FemModelSets, GetOrAddElemSetFindsOrMakesTheNamedSet)
{
    FemModel model;
    auto* made = model.GetOrAddElemSet("crack_region");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(model.FindElemSet("crack_region"), made);
    made->AddId(7);
    EXPECT_EQ(model.GetOrAddElemSet("crack_region"), made);  // no second set of that name
    EXPECT_NE(model.GetOrAddElemSet("other"), made);
}
}  // namespace

// An element marked as holding its as-read node list answers with its own "native_node_list"
// value; an entry of the table wins over the mark; an unmarked element without an entry has none.
TEST(FemModelNativeNodeLists, MarkedElementsAnswerFromTheirValuesAndTableEntriesWin)
{
    FemModel model;
    const int ids[] = {5, 3, 7, 4, 6, 20, 1, 19, 21, 2};  // out of order: runs are joined and split
    for (const int id : ids) {
        model.AddElem(id, 1, FemModel::kTet4, {1, 2, 3, 4});
        // Each list starts at the id of its element, so element 5 has {5, 6, 7, 8} and a list
        // taken from the wrong element shows.
        FemModel::SetIntListValue(model.FindElem(id)->values.Ensure(), FemModel::kNativeNodeListValue,
                                  List<int>{id, id + 1, id + 2, id + 3});
    }
    // Marking ends in two runs, 1 to 7 and 19 to 21; for instance 5 and 3 stand apart until 4
    // joins them.
    for (const int id : ids) model.MarkNativeNodeListInValues(id);
    auto idsOf = [](const List<int>& list) { return std::vector<int>(list.begin(), list.end()); };
    model.MarkNativeNodeListInValues(4);  // twice is once
    model.AddElem(10, 1, FemModel::kTet4, {1, 2, 3, 4});  // not marked
    model.nativeNodeLists.Insert(7, List<int>{9, 9});       // the table wins
    model.nativeNodeLists.Insert(30, List<int>{8});         // an entry without an element

    // The walk includes the ids just outside both runs, 0, 8, 18 and 22, where a run that is too
    // long would show.
    for (int id = 0; id <= 31; ++id) {
        SCOPED_TRACE(id);
        const bool marked = (id >= 1 && id <= 7) || (id >= 19 && id <= 21);
        EXPECT_EQ(model.NativeNodeListInValues(id), marked);
        List<int> nodes{-1};
        const bool found = model.NativeNodeList(id, nodes);
        EXPECT_EQ(found, marked || id == 30);
        // Element 7 is marked and has {7, 8, 9, 10} in its values, yet the table entry {9, 9} is
        // the answer.
        if (id == 7) EXPECT_EQ(idsOf(nodes), (std::vector<int>{9, 9}));
        else if (id == 30) EXPECT_EQ(idsOf(nodes), std::vector<int>{8});
        else if (marked) EXPECT_EQ(idsOf(nodes), (std::vector<int>{id, id + 1, id + 2, id + 3}));
        else EXPECT_EQ(idsOf(nodes), std::vector<int>{-1});  // left alone
    }

    // A marked element whose value is gone has no list.
    model.FindElem(2)->values.Reset();
    List<int> nodes;
    EXPECT_FALSE(model.NativeNodeList(2, nodes));

    // Removing or replacing a marked element keeps its list as read, as an entry would.
    ASSERT_TRUE(model.RemoveElem(5));
    // AddElem on a known id drops the old values, so the list of element 6 has to be moved to the
    // table first.
    model.AddElem(6, 1, FemModel::kTet4, {4, 3, 2, 1});
    FemModel::Elem record;
    record.type = FemModel::kTet4;
    model.AddElemRecord(19, record);
    model.RemoveElemsWithUnknownNodes();  // element 6's nodes are unknown
    EXPECT_FALSE(model.HasElem(6));
    for (const int id : {5, 6, 19}) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(model.NativeNodeList(id, nodes));
        EXPECT_EQ(idsOf(nodes), (std::vector<int>{id, id + 1, id + 2, id + 3}));
        // The list now comes from the table, since elements 5 and 6 are gone and 19 has no values
        // left.
        EXPECT_TRUE(model.nativeNodeLists.Contains(id));
    }

    // Copies keep the marks; Clear drops them with the elements.
    const FemModel copy(model);
    EXPECT_TRUE(copy.NativeNodeList(21, nodes));
    EXPECT_EQ(idsOf(nodes), (std::vector<int>{21, 22, 23, 24}));
    model.Clear();
    // Marks are tied to ids, so a mark left behind would apply to a later element with the same
    // id.
    for (const int id : ids) EXPECT_FALSE(model.NativeNodeListInValues(id));
}
