// Interface elements between the faces of a crack.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ktools/fem/id_set.hpp"
#include "ktools/fem/section.hpp"
#include "ktools/io/logger.hpp"
#include "testsupport/fem/cracked_block.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/mutate.hpp"

namespace {

using KTools::FemModel;
using KTools::List;
using KTools::String;
using KTools::Vec3D;
using IdSet = FemModel::IdSet;

using KelTest::LogCapture;

// Keeps the list's order, so the comparisons made with it check node positions and not just
// membership.
std::vector<int> ToVector(const List<int>& list) { return std::vector<int>(list.begin(), list.end()); }

// The ids of the interface elements (types 18 to 21) in the solid-element table.
std::set<int> InterfaceElemIds(const FemModel& model)
{
    // The set is sorted, so begin() gives the lowest interface element id and rbegin() the
    // highest; the repeated-call test relies on that.
    std::set<int> ids;
    for (auto it = model.elems.Begin(); it.Valid(); it.Next())
        if (it.Value().type >= FemModel::kInterface3x2 && it.Value().type <= FemModel::kInterface8x2) ids.insert(it.Key());
    return ids;
}

// Gives an id set the same form as InterfaceElemIds, so the two can be compared whatever order the
// ids were added in.
std::set<int> SetIds(const IdSet& set)
{
    List<int> ids;
    set.GetIds(ids, true);
    return std::set<int>(ids.begin(), ids.end());
}

// Element `elemId` of `type` on nodes 1, 2, ...; node n's mate is n + 100 unless listed in
// `unmated`; one face key in "all_crack_face_pairs".
FemModel OneFaceModel(int elemId, FemModel::ElemType type, int nodeCount, int faceIndex, std::set<int> unmated = {})
{
    // The mates n + 100 are bare ids with no node behind them, and the nodes lie on a straight
    // line. That is enough because AddInterfaceElems works on ids and never reads a position.
    FemModel model;
    List<int> nodes;
    for (int n = 1; n <= nodeCount; ++n) {
        model.AddNode(n, Vec3D(n, 0, 0), 0);
        nodes.Append(n);
    }
    // Section 1 is just a number on the element; no section is added here, and a later test counts
    // on finding none.
    model.AddElem(elemId, 1, type, nodes);
    IdSet* pairs = model.GetOrAddNodeSet(FemModel::kAllCrackNodePairsName);
    // A node left out here has no paired value, so AddInterfaceElems puts the node itself in its
    // mate's place.
    for (int n = 1; n <= nodeCount; ++n)
        if (unmated.count(n) == 0) pairs->AddIdValue(n, n + 100);
    // The face's key is what gets read from this set; the value 0 plays no part.
    model.NewSurfSet(FemModel::kAllCrackFacePairsName)->AddIdValue(FemModel::FaceKey(elemId, faceIndex), 0);
    return model;
}

TEST(InterfaceElems, TenNodeTetrahedronFace)
{
    FemModel model = OneFaceModel(12, FemModel::kTet10, 10, 3);
    const int highestBefore = model.highestIds.elem;
    model.AddInterfaceElems();

    // Node id = local index + 1; the mates are 100 further on.
    const int* f = FemModel::GetFaceNodesOfType(FemModel::kTet10, 3);
    // a, b and c are the corners of the face row, d, e and g its mid-side nodes; f is already the
    // row.
    const int a = f[0] + 1, b = f[1] + 1, c = f[2] + 1, d = f[3] + 1, e = f[4] + 1, g = f[5] + 1;
    // Row positions 0 2 1 and then their mates, followed by positions 5 4 3 and their mates.
    // Reversing the corners turns the edges round as well: 0-2 comes first and holds mid-side node
    // 5, then 2-1 holds 4 and 1-0 holds 3.
    const std::vector<int> expected = {a, c, b, a + 100, c + 100, b + 100, g, e, d, g + 100, e + 100, d + 100};

    const std::set<int> made = InterfaceElemIds(model);
    ASSERT_EQ(made.size(), 1u);
    const FemModel::Elem* elem = model.FindElem(*made.begin());
    EXPECT_EQ(elem->id, highestBefore + 1);
    EXPECT_EQ(model.highestIds.elem, highestBefore + 1);
    EXPECT_EQ(elem->type, FemModel::kInterface6x2);
    EXPECT_EQ(ToVector(elem->nodes), expected);
    EXPECT_FALSE(elem->values);
    // AddInterfaceElems rebuilds no derived table, so the model must still be flagged as needing
    // that.
    EXPECT_FALSE(model.derivedTablesCurrent);

    const FemModel::Section* section = model.FindSectionById(elem->section);
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(section->kind, FemModel::Section::kInterface);
    EXPECT_EQ(section->material, -1);
    const IdSet* set = model.FindElemSet("interface_elems");
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(section->elemSet, set->id);
    EXPECT_EQ(SetIds(*set), made);
    // Creating the interface set also brings in the set of all elements when the model has none
    // yet.
    EXPECT_NE(model.FindElemSet(FemModel::kAllElemsSetName), nullptr);
}

TEST(InterfaceElems, LayoutOfEachFaceShape)
{
    // The wedge row, for example, reads as three corners, their three mates, three mid-side nodes
    // and their three mates, 12 ids in all. The linear faces have a single group and so need no
    // -1.
    const struct {
        FemModel::ElemType solid;
        int nodeCount;
        int face;
        FemModel::ElemType made;
        std::vector<int> order;   // positions in the face row, -1 standing for "mates of the group before"
    } kCases[] = {
        {FemModel::kTet4, 4, 1, FemModel::kInterface3x2, {0, 2, 1}},
        {FemModel::kBrick8, 8, 0, FemModel::kInterface4x2, {0, 3, 2, 1}},
        {FemModel::kWedge15, 15, 3, FemModel::kInterface6x2, {0, 2, 1, -1, 5, 4, 3}},
        {FemModel::kBrick20, 20, 5, FemModel::kInterface8x2, {0, 3, 2, 1, -1, 7, 6, 5, 4}},
    };
    for (const auto& k : kCases) {
        SCOPED_TRACE(::testing::Message() << "type " << k.solid << " face " << k.face);
        FemModel model = OneFaceModel(1, k.solid, k.nodeCount, k.face);
        model.AddInterfaceElems();
        const std::set<int> made = InterfaceElemIds(model);
        ASSERT_EQ(made.size(), 1u);
        const FemModel::Elem* elem = model.FindElem(*made.begin());
        EXPECT_EQ(elem->type, k.made);

        const int* row = FemModel::GetFaceNodesOfType(k.solid, k.face);
        std::vector<int> expected;
        std::vector<int> group;
        // Writes the mates of the nodes gathered since the last call, then empties the group so
        // that they are not written again.
        auto flush = [&]() {
            for (const int id : group) expected.push_back(id + 100);
            group.clear();
        };
        for (const int position : k.order) {
            if (position < 0) {
                flush();
                continue;
            }
            expected.push_back(row[position] + 1);
            group.push_back(row[position] + 1);
        }
        // The last group has no -1 after it, so its mates are still to be written; for the linear
        // faces this is the one flush.
        flush();
        EXPECT_EQ(ToVector(elem->nodes), expected);
    }
}

TEST(InterfaceElems, BrickFaceNodeWithoutMateIsWarnedAbout)
{
    const int* row = FemModel::GetFaceNodesOfType(FemModel::kBrick20, 5);
    // Row position 2 is a corner. In the order 0 3 2 1 it also lands at index 2 of the element,
    // and since the mates of the four corners start at index 4, its mate's place is 4 + 2 = 6.
    // Both must hold the node itself.
    const int unmatedNode = row[2] + 1;
    FemModel model = OneFaceModel(1, FemModel::kBrick20, 20, 5, {unmatedNode});
    LogCapture log;
    model.AddInterfaceElems();
    const std::string text = log.Text();

    const std::set<int> made = InterfaceElemIds(model);
    ASSERT_EQ(made.size(), 1u);
    const List<int>& nodes = model.FindElem(*made.begin())->nodes;
    EXPECT_EQ(nodes[2], unmatedNode);
    EXPECT_EQ(nodes[6], unmatedNode);
    EXPECT_NE(text.find("without a mate"), std::string::npos) << text;
    // The ids end the message, joined by spaces, so the colon before and the line break after show
    // that this node is the sole one listed.
    EXPECT_NE(text.find(": " + std::to_string(unmatedNode) + "\n"), std::string::npos) << text;
}

TEST(InterfaceElems, CrackedBlockTwiceAndFrontNodesAreNotWarnedAbout)
{
    FemModel model;
    const KelTest::CrackedBlock block = KelTest::BuildCrackedBlock(model);
    const int faceCount = static_cast<int>(block.mainFaceKeys.size());
    ASSERT_GT(faceCount, 0);
    // Without front nodes the check at the end for a missing warning would prove nothing.
    ASSERT_FALSE(block.frontNodes.empty());

    // Captures the log of both calls below.
    LogCapture log;
    const int start = model.highestIds.elem;
    model.AddInterfaceElems();
    const std::set<int> first = InterfaceElemIds(model);
    EXPECT_EQ(static_cast<int>(first.size()), faceCount);
    EXPECT_EQ(model.highestIds.elem, start + faceCount);

    // Each element: the main face's nodes as the brick's face row gives them, then their mates
    // (a front node is its own mate).
    const int* row = FemModel::GetFaceNodesOfType(FemModel::kBrick20, 5);
    const int order[2][4] = {{0, 3, 2, 1}, {7, 6, 5, 4}};
    auto mateOf = [&](int id) {
        const auto found = block.mateOf.find(id);
        return found != block.mateOf.end() ? found->second : id;
    };
    // A set of whole node lists: which element got which face does not matter, but the node order
    // inside a list does.
    std::set<std::vector<int>> expectedLists;
    for (const int key : block.mainFaceKeys) {
        const FemModel::Elem* solid = model.FindElem(FemModel::FaceKeyElemId(key));
        std::vector<int> list;
        for (const auto& group : order) {
            for (const int p : group) list.push_back(solid->nodes[row[p]]);
            for (const int p : group) list.push_back(mateOf(solid->nodes[row[p]]));
        }
        expectedLists.insert(list);
    }
    std::set<std::vector<int>> madeLists;
    for (const int id : first) madeLists.insert(ToVector(model.FindElem(id)->nodes));
    EXPECT_EQ(madeLists, expectedLists);

    const int sectionsAfterFirst = model.sections.Count();
    const int setsAfterFirst = model.elemSets.Count();
    // The second call finds the interface section, empties its set, removes the old elements and
    // makes new ones. Ids are not reused: with two faces and a start of 10, the first call makes
    // 11 and 12, the second 13 and 14.
    model.AddInterfaceElems();
    const std::set<int> second = InterfaceElemIds(model);
    EXPECT_EQ(static_cast<int>(second.size()), faceCount);
    EXPECT_EQ(model.highestIds.elem, start + 2 * faceCount);
    EXPECT_GT(*second.begin(), *first.rbegin());   // all new ids
    EXPECT_EQ(model.sections.Count(), sectionsAfterFirst);
    EXPECT_EQ(model.elemSets.Count(), setsAfterFirst);
    EXPECT_EQ(SetIds(*model.FindElemSet("interface_elems")), second);

    EXPECT_EQ(log.Text().find("without a mate"), std::string::npos);
}

TEST(InterfaceElems, FacesOfNonSolidOrMissingElementsAreSkipped)
{
    // Face 0, entered by the helper, is a valid face and would produce an element, so the face set
    // is emptied before the keys under test go in.
    FemModel model = OneFaceModel(5, FemModel::kTet4, 4, 0);
    model.AddElem(6, 1, FemModel::kSurfTriangle3, List<int>{1, 2, 3});
    model.AddElem(7, 1, FemModel::kTriangle3, List<int>{1, 2, 3});
    IdSet* faces = model.FindSurfSet(*model.surfSetNames.Lookup(FemModel::kAllCrackFacePairsName));
    faces->idTable.Clear();
    faces->AddIdValue(FemModel::FaceKey(6, 0), 0);
    faces->AddIdValue(FemModel::FaceKey(7, 0), 0);
    faces->AddIdValue(FemModel::FaceKey(8, 0), 0);   // no element 8
    faces->AddIdValue(FemModel::FaceKey(5, 6), 0);   // a tetrahedron has no face 6

    LogCapture log;
    model.AddInterfaceElems();
    const std::string text = log.Text();
    EXPECT_TRUE(InterfaceElemIds(model).empty());
    // The keys of elements 6 and 7 are passed over silently because those are not solids. The
    // missing element 8 and the face number beyond the tetrahedron's last are the two that are
    // counted, and they share one message.
    EXPECT_NE(text.find("2 face keys of set all_crack_face_pairs name no solid element face"), std::string::npos)
        << text;
}

TEST(InterfaceElems, WithoutNodePairsNothingChangesWithoutFacePairsNoElements)
{
    FemModel model = OneFaceModel(1, FemModel::kTet4, 4, 0);
    // Without the node pairs the call returns before it touches sections or sets, so both counts
    // must stay as they were.
    model.RemoveNodeSetByName(FemModel::kAllCrackNodePairsName);
    const int sets = model.elemSets.Count();
    model.AddInterfaceElems();
    EXPECT_EQ(model.sections.Count(), 0);
    EXPECT_EQ(model.elemSets.Count(), sets);
    EXPECT_TRUE(InterfaceElemIds(model).empty());

    // With node pairs but no face pairs the call gets further: the section and its set are made
    // before the face set is looked up, and they stay behind empty.
    FemModel noFaces;
    noFaces.GetOrAddNodeSet(FemModel::kAllCrackNodePairsName)->AddIdValue(1, 2);
    noFaces.AddInterfaceElems();
    EXPECT_EQ(noFaces.sections.Count(), 1);
    EXPECT_NE(noFaces.FindElemSet("interface_elems"), nullptr);
    EXPECT_TRUE(InterfaceElemIds(noFaces).empty());
}

TEST(InterfaceElems, ExistingInterfaceSectionWithoutItsSetGetsOne)
{
    FemModel model = OneFaceModel(1, FemModel::kTet4, 4, 0);
    FemModel::Section* section = model.AddSection(4);
    section->kind = FemModel::Section::kInterface;
    // The id is not negative, so the set is looked up first; when that finds nothing, a new set is
    // made and its id stored in the section.
    section->elemSet = 17;   // no such element set
    // Belongs to no interface set, which shows that old elements are found by their type and not
    // through the section's set.
    model.AddElem(50, 4, FemModel::kInterface3x2, List<int>{1, 2, 3, 1, 2, 3});   // a stale one
    model.AddInterfaceElems();
    const std::set<int> made = InterfaceElemIds(model);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made.count(50), 0u);
    // The existing section 4 is taken over and no second interface section is added for the
    // element.
    EXPECT_EQ(model.FindElem(*made.begin())->section, 4);
    const IdSet* set = model.elemSets.Lookup(model.FindSectionById(4)->elemSet);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(SetIds(*set), made);
}

}  // namespace
