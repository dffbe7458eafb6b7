// CrackFaceNodes with an FE model, and the template records beside it: the crack sets of the
// shared cracked block carried through the database sections onto a model without them.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ktools/fem/crack_face.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/named_values.hpp"
#include "records/fronts/crack_face_nodes.hpp"
#include "records/fronts/template_nodes.hpp"
#include "testsupport/fem/cracked_block.hpp"

namespace {

using KTools::Dict;
using KTools::FemModel;
using KTools::List;
using KTools::String;
using KTools::Vec3D;
using IdSet = KTools::FemModel::IdSet;

const IdSet* FindSurf(const FemModel& model, const char* name)
{
    const int* id = model.surfSetNames.Lookup(name);
    return id != nullptr ? model.FindSurfSet(*id) : nullptr;
}

int CountSurfSetsNamed(const FemModel& model, const char* name)
{
    int count = 0;
    for (auto s = model.surfSets.Begin(); s.Valid(); s.Next())
        if (s.Value().name == name) ++count;
    return count;
}

std::map<int, int> IdMap(const IdSet* set)
{
    std::map<int, int> out;
    if (set == nullptr) return out;
    Dict<int, int> ids;
    set->FillIdMap(ids, true);
    for (auto e = ids.Begin(); e.Valid(); e.Next()) out[e.Key()] = e.Value();
    return out;
}

std::vector<int> OrderedIds(const IdSet* set)
{
    std::vector<int> out;
    if (set == nullptr) return out;
    List<int> ids;
    set->GetNodeIds(ids, true);
    return std::vector<int>(ids.begin(), ids.end());
}

// The names of the front node sets, sorted.
std::vector<std::string> FrontSetNames(const FemModel& model)
{
    std::vector<std::string> names;
    for (auto s = model.nodeSets.Begin(); s.Valid(); s.Next())
        if (FemModel::HasSetNamePrefix(s.Value().name, FemModel::kFrontNodesPrefix)) names.push_back(s.Value().name.CStr());
    std::sort(names.begin(), names.end());
    return names;
}

int ClosedValue(const IdSet* set)
{
    if (set == nullptr || !set->values) return -1;
    return FemModel::GetIntValue(*set->values, "closed");
}

// A second block of the same options without any crack set: what an analysis-code file gives
// back.
void BuildStrippedBlock(FemModel& model, KelTest::CrackedBlockOptions options)
{
    options.crackFaceSets = false;
    options.surfaceSets = false;
    options.frontSets = false;
    KelTest::BuildCrackedBlock(model, options);
    for (const char* name : {FemModel::kAllCrackNodePairsName, FemModel::kAllMainSideNodesName,
                             FemModel::kAllMateSideNodesName, FemModel::kAllFrontNodesName})
        model.RemoveNodeSetByName(name);
    ASSERT_EQ(model.FindNodeSet(FemModel::kAllCrackNodePairsName), nullptr);
    ASSERT_EQ(FindSurf(model, FemModel::kAllCrackFacesName), nullptr);
    ASSERT_TRUE(FrontSetNames(model).empty());
}

// The template records the database writer makes from the model's template sets.
TemplateNodes TemplatesOf(const FemModel& model, int frontCount, bool closed)
{
    TemplateNodes templates;
    for (int f = 0; f < frontCount; ++f) {
        const IdSet* temp = model.FindNodeSet(String::Format("%s%d", FemModel::kFrontTempNodesPrefix, f));
        const IdSet* front = model.FindNodeSet(String::Format("%s%d", FemModel::kFrontNodesPrefix, f));
        List<int> nodes;
        List<int> frontNodes;
        temp->GetNodeIds(nodes, true);
        front->GetNodeIds(frontNodes, true);
        templates.AddFront(f, 0, frontNodes.Count(), 3, nodes, frontNodes, 1, 4, closed, false, 1, 0, false, 12, 5,
                           List<int>());
    }
    return templates;
}

// The database round trip of the crack and template sections through one stream, each read
// back into a fresh record by the form the database reader uses.
TEST(CrackFaceNodesModel, CrackSetsSurviveTheDatabaseRoundTrip)
{
    struct Case {
        const char* name;
        KelTest::CrackedBlockOptions options;
        bool closed;
    };
    const Case cases[] = {
        {"surface crack, open front", KelTest::CrackedBlockOptions(), false},
        {"embedded crack, closed front", KelTest::EmbeddedCrackOptions(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FemModel original;
        const KelTest::CrackedBlock block = KelTest::BuildCrackedBlock(original, c.options);
        IdSet* frontSet = original.FindNodeSet(String(FemModel::kFrontNodesPrefix) + "0");
        ASSERT_NE(frontSet, nullptr);
        // The mesher marks each front set closed or open.
        FemModel::SetIntValue(frontSet->values.Ensure(), "closed", c.closed ? 1 : 0);
        original.BuildCrackFaceTable();

        CrackFaceNodes written;
        written.FillFromModel(original);
        ASSERT_EQ(written.crackFronts.Count(), 1);
        EXPECT_EQ(written.crackFronts[0].third, c.closed);
        EXPECT_EQ(written.surfaceElems.Count(), 2 * static_cast<int>(block.mainFaceKeys.size()));
        const TemplateNodes templates = TemplatesOf(original, 1, c.closed);
        TemplateNodeCoords coords;
        coords.Build(templates, original);

        std::ostringstream out;
        out.precision(15);   // as the flaw-surface section leaves it in the database file
        written.Write(out);
        templates.Write(out);
        coords.Write(out);
        const std::string text = out.str();

        std::istringstream in(text);
        std::string keyword;
        CrackFaceNodes readNodes;
        TemplateNodes readTemplates;
        TemplateNodeCoords readCoords;
        std::getline(in, keyword);
        ASSERT_EQ(keyword, "CRACKFACENODES");
        readNodes.Read(in);
        std::getline(in, keyword);
        ASSERT_EQ(keyword, "TEMPLATENODES");
        {
            KTools::FileIterator it(in, 0);
            readTemplates.Read(it);
        }
        std::getline(in, keyword);
        ASSERT_EQ(keyword, "TEMPLATENODECOORDS");
        readCoords.Read(in);

        // Written again, every section comes out the same.
        std::ostringstream again;
        again.precision(15);
        readNodes.Write(again);
        readTemplates.Write(again);
        readCoords.Write(again);
        std::ostringstream expected;
        expected.precision(15);
        CrackFaceNodes withoutSurfaces = written;
        withoutSurfaces.surfaceCoords.Clear();
        withoutSurfaces.surfaceElems.Clear();
        withoutSurfaces.Write(expected);
        templates.Write(expected);
        coords.Write(expected);
        EXPECT_EQ(again.str(), expected.str());

        FemModel stripped;
        BuildStrippedBlock(stripped, c.options);
        readNodes.MakeModelSets(stripped);

        for (const char* name : {FemModel::kAllCrackNodePairsName, FemModel::kAllFrontNodesName}) {
            SCOPED_TRACE(name);
            EXPECT_EQ(IdMap(stripped.FindNodeSet(name)), IdMap(original.FindNodeSet(name)));
        }
        EXPECT_FALSE(IdMap(stripped.FindNodeSet(FemModel::kAllCrackNodePairsName)).empty());
        EXPECT_EQ(IdMap(FindSurf(stripped, FemModel::kAllCrackFacesName)),
                  IdMap(FindSurf(original, FemModel::kAllCrackFacesName)));
        EXPECT_EQ(CountSurfSetsNamed(stripped, FemModel::kAllCrackFacesName), 1);
        EXPECT_EQ(FrontSetNames(stripped), FrontSetNames(original));
        const String frontName = String(FemModel::kFrontNodesPrefix) + "0";
        EXPECT_EQ(OrderedIds(stripped.FindNodeSet(frontName)), OrderedIds(original.FindNodeSet(frontName)));
        EXPECT_EQ(OrderedIds(stripped.FindNodeSet(frontName)), block.fronts[0]);
        EXPECT_EQ(ClosedValue(stripped.FindNodeSet(frontName)), c.closed ? 1 : 0);

        // The template check of the reader: every stored template node where the model has it.
        ASSERT_EQ(readTemplates.fronts.Count(), 1);
        EXPECT_EQ(readTemplates.fronts[0].closed, c.closed);
        EXPECT_EQ(readCoords.tolerance, 0.5);   // half the unit edge of the bricks
        int checked = 0;
        for (const int nodeId : readTemplates.fronts[0].nodes) {
            const FemModel::Node* node = stripped.FindNode(nodeId);
            ASSERT_NE(node, nullptr);
            EXPECT_TRUE(readCoords.Matches(nodeId, node->position));
            ++checked;
        }
        EXPECT_GT(checked, 0);
        const int moved = readTemplates.fronts[0].nodes[0];
        EXPECT_FALSE(readCoords.Matches(moved, stripped.FindNode(moved)->position + Vec3D(0.6, 0, 0)));
    }
}

TEST(CrackFaceNodesModel, FillFromModelTakesTheSetsAndTheFaceCorners)
{
    FemModel model;
    const KelTest::CrackedBlock block = KelTest::BuildCrackedBlock(model);
    // A set of the user's that shares the prefix is no front: taken for front 0, it would replace
    // the true front 0 when the sets are made again.
    model.GetOrAddNodeSet("front_nodes_main")->AddId(1);
    model.BuildCrackFaceTable();

    CrackFaceNodes record;
    record.FillFromModel(model);
    EXPECT_EQ(record.nodePairs.Count(), static_cast<int>(block.mainSideNodes.size()));
    EXPECT_EQ(record.mainSideNodes.Count(), static_cast<int>(block.mainSideNodes.size()));
    EXPECT_EQ(record.facePairs.Count(), static_cast<int>(block.mainFaceKeys.size()));
    ASSERT_EQ(record.crackFronts.Count(), 1);
    EXPECT_EQ(record.crackFronts[0].second, 0);
    EXPECT_FALSE(record.crackFronts[0].third);   // the set carries no "closed" value

    // One surface element per crack face: its four corners, the corners' coordinates stored.
    ASSERT_EQ(record.surfaceElems.Count(), model.crackFaces.Count());
    for (const List<int>& face : record.surfaceElems) {
        ASSERT_EQ(face.Count(), 4);
        for (const int id : face) {
            const Vec3D* position = record.surfaceCoords.Lookup(id);
            ASSERT_NE(position, nullptr);
            EXPECT_EQ(position->z, 0.5 * 2 * block.options.crackLayer);
        }
    }
    // Corners of the crack plane only: the six grid corners on the main side and the mates of
    // the three off the front.
    EXPECT_EQ(record.surfaceCoords.Count(), 9);

    // The same faces as linear quadrilaterals keep all four nodes.
    FemModel linear;
    linear.AddNode(1, Vec3D(0, 0, 0), 0);
    linear.crackFaces.Insert(15, FemModel::CrackFace(1, 5, List<int>{1, 2, 3, 4}, FemModel::CrackFace::kMainFace));
    record.FillFromModel(linear);
    ASSERT_EQ(record.surfaceElems.Count(), 1);
    EXPECT_EQ(record.surfaceElems[0].Count(), 4);
    EXPECT_EQ(record.surfaceCoords.Count(), 1);   // nodes the model lacks have no coordinates

    // Without crack sets nothing is written, a crack-face table alone included.
    std::ostringstream out;
    record.Write(out);
    EXPECT_EQ(out.str(), "");
}

TEST(CrackFaceNodesModel, CreateSetsFromFrontsOrFromPairs)
{
    Dict<int, int> none;
    List<CrackFaceNodes::FrontEntry> fronts;
    CrackFaceNodes::FrontEntry front;
    front.first = List<int>{7, 8, 9};
    front.second = 4;
    front.third = false;
    fronts.Append(front);

    // Fronts without pairs: the front sets and "all_front_nodes". An existing front set keeps
    // none of its ids or named values.
    FemModel model;
    IdSet* old = model.GetOrAddNodeSet("front_nodes_4");
    old->AddId(99);
    FemModel::SetIntValue(old->values.Ensure(), "num_rings", 3);
    CrackFaceNodes::CreateSets(none, none, none, none, fronts, none, none, model);
    const IdSet* made = model.FindNodeSet("front_nodes_4");
    EXPECT_EQ(OrderedIds(made), (std::vector<int>{7, 8, 9}));
    ASSERT_TRUE(made->values);
    EXPECT_EQ(made->values->Count(), 1);
    EXPECT_EQ(ClosedValue(made), 0);
    EXPECT_EQ(IdMap(model.FindNodeSet(FemModel::kAllFrontNodesName)), (std::map<int, int>{{7, -1}, {8, -1}, {9, -1}}));
    EXPECT_EQ(model.FindNodeSet(FemModel::kAllCrackNodePairsName), nullptr);

    // Neither fronts nor pairs: no front sets.
    FemModel bare;
    Dict<int, int> voids;
    voids.Insert(5);
    CrackFaceNodes::CreateSets(none, none, none, none, List<CrackFaceNodes::FrontEntry>(), voids, voids, bare);
    EXPECT_TRUE(FrontSetNames(bare).empty());
    EXPECT_EQ(bare.FindNodeSet(FemModel::kAllFrontNodesName), nullptr);
    EXPECT_EQ(IdMap(bare.FindNodeSet("all_void_nodes")), (std::map<int, int>{{5, -1}}));
    EXPECT_EQ(IdMap(FindSurf(bare, FemModel::kAllVoidFacesName)), (std::map<int, int>{{5, -1}}));

    // Pairs without fronts: the front sets come from the crack faces.
    FemModel original;
    const KelTest::CrackedBlock block = KelTest::BuildCrackedBlock(original);
    CrackFaceNodes record;
    record.FillFromModel(original);
    FemModel stripped;
    BuildStrippedBlock(stripped, block.options);
    CrackFaceNodes::CreateSets(record.nodePairs, record.facePairs, record.mainSideNodes, record.mateSideNodes,
                               List<CrackFaceNodes::FrontEntry>(), none, none, stripped);
    ASSERT_EQ(FrontSetNames(stripped), (std::vector<std::string>{"front_nodes_0"}));
    std::vector<int> derived = OrderedIds(stripped.FindNodeSet("front_nodes_0"));
    if (!derived.empty() && derived.front() != block.fronts[0].front()) std::reverse(derived.begin(), derived.end());
    EXPECT_EQ(derived, block.fronts[0]);
    EXPECT_EQ(IdMap(stripped.FindNodeSet(FemModel::kAllFrontNodesName)),
              IdMap(original.FindNodeSet(FemModel::kAllFrontNodesName)));
    EXPECT_EQ(IdMap(stripped.FindNodeSet(FemModel::kAllMainSideNodesName)),
              IdMap(original.FindNodeSet(FemModel::kAllMainSideNodesName)));

    // Made again, the face pairs replace the set's contents instead of leaving a second set of
    // the same name behind.
    CrackFaceNodes::CreateSets(record.nodePairs, record.facePairs, none, none, record.crackFronts, none, none,
                               stripped);
    EXPECT_EQ(CountSurfSetsNamed(stripped, FemModel::kAllCrackFacesName), 1);
    EXPECT_EQ(IdMap(FindSurf(stripped, FemModel::kAllCrackFacesName)),
              IdMap(FindSurf(original, FemModel::kAllCrackFacesName)));
}

// A crack in the corner of a 3 x 3 x 2 block: two front sides meeting inside the block.
KelTest::CrackedBlockOptions CornerCrackOptions()
{
    KelTest::CrackedBlockOptions options;
    options.cellsX = 3;
    options.cellsY = 3;
    options.crackX1 = 2;
    options.crackY1 = 2;
    return options;
}

// An old section pairs corner nodes only; the mid-side pairs are completed from the faces.
TEST(CrackFaceNodesModel, OldSectionCompletesTheMidsidePairs)
{
    struct Case {
        const char* name;
        KelTest::CrackedBlockOptions options;
        bool closed;
        // Whether the derived crack faces pair every face: a main face whose first three corners
        // all lie on the front is paired with itself by the face derivation, so its mid-side
        // nodes stay unpaired.
        bool complete;
    };
    const Case cases[] = {
        {"surface crack", KelTest::CrackedBlockOptions(), false, true},
        {"corner crack", CornerCrackOptions(), false, true},
        {"embedded crack", KelTest::EmbeddedCrackOptions(), true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FemModel original;
        const KelTest::CrackedBlock block = KelTest::BuildCrackedBlock(original, c.options);
        original.BuildCrackFaceTable();
        const IdSet* pairs = original.FindNodeSet(FemModel::kAllCrackNodePairsName);

        // Corner pairs (even grid points of the crack plane), the main faces, the front; a
        // closed loop lists its first node once.
        const int crackK = 2 * c.options.crackLayer;
        std::ostringstream text;
        std::vector<std::pair<int, int>> cornerPairs;
        for (int j = 2 * c.options.crackY0; j <= 2 * c.options.crackY1; j += 2)
            for (int i = 2 * c.options.crackX0; i <= 2 * c.options.crackX1; i += 2) {
                const int id = block.NodeId(i, j, crackK);
                cornerPairs.emplace_back(id, pairs->GetPairedValue(id));
            }
        text << "CRACKFACENODES\n{\nVERSION: 2\nNUM_PAIRS: " << cornerPairs.size() << '\n';
        for (const auto& [node, partner] : cornerPairs) text << node << ' ' << partner << '\n';
        text << "NUM_COORDS: 0\nNUM_ELEMS: " << block.mainFaceKeys.size() << '\n';
        for (const int key : block.mainFaceKeys) {
            for (const int id : original.crackFaces.Lookup(key)->nodeIds) text << ' ' << id;
            text << '\n';
        }
        std::vector<int> front = block.fronts[0];
        if (c.closed) front.pop_back();
        text << "NUM_FRONTS: 1\n" << front.size();
        for (std::size_t n = 0; n < front.size(); ++n) text << (n % 10 == 0 ? "\n" : " ") << front[n];
        text << "\n}\n";

        std::istringstream in(text.str());
        KTools::FileIterator it(in, 0);
        CrackFaceNodes record;
        record.Read(it);
        ASSERT_TRUE(record.oldFormat);
        EXPECT_EQ(record.crackFronts[0].third, c.closed);

        FemModel stripped;
        BuildStrippedBlock(stripped, c.options);
        record.MakeModelSets(stripped);
        const std::map<int, int> made = IdMap(stripped.FindNodeSet(FemModel::kAllCrackNodePairsName));
        const std::map<int, int> expected = IdMap(pairs);
        if (c.complete) {
            // Every main-side node, corners and mid-side nodes alike, is paired as in the original.
            EXPECT_EQ(made, expected);
            EXPECT_EQ(IdMap(FindSurf(stripped, FemModel::kAllCrackFacesName)),
                      IdMap(FindSurf(original, FemModel::kAllCrackFacesName)));
        } else {
            // Faces without a mate face are passed over: no pair is made up for them.
            EXPECT_LT(made.size(), expected.size());
            for (const auto& [node, partner] : made) {
                SCOPED_TRACE(node);
                ASSERT_EQ(expected.count(node), 1u);
                EXPECT_EQ(partner, expected.at(node));
            }
        }
        EXPECT_EQ(OrderedIds(stripped.FindNodeSet("front_nodes_0")), front);
        EXPECT_EQ(ClosedValue(stripped.FindNodeSet("front_nodes_0")), c.closed ? 1 : 0);
        EXPECT_EQ(IdMap(stripped.FindNodeSet(FemModel::kAllFrontNodesName)),
                  IdMap(original.FindNodeSet(FemModel::kAllFrontNodesName)));
    }
}

TEST(CrackFaceNodesModel, OldFacesTheModelDoesNotHoldArePassedOver)
{
    FemModel original;
    const KelTest::CrackedBlock block = KelTest::BuildCrackedBlock(original);
    std::istringstream in("{\nVERSION: 1\nNUM_PAIRS: 1\n1 2\nNUM_COORDS: 0\nNUM_ELEMS: 3\n900 901 902 903\n"
                          "1 2\n" + std::to_string(block.NodeId(0, 0, 2)) + " 5 7\nNUM_FRONTS: 0\n}\n");
    CrackFaceNodes record;
    record.Read(in);
    FemModel stripped;
    BuildStrippedBlock(stripped, block.options);
    record.MakeModelSets(stripped);
    EXPECT_EQ(IdMap(stripped.FindNodeSet(FemModel::kAllCrackNodePairsName)), (std::map<int, int>{{1, 2}}));
    EXPECT_TRUE(FrontSetNames(stripped).empty());
}

TEST(CrackFaceNodesModel, SetFromRegionPairsNodesFromTheNodeTable)
{
    Dict<int, KTools::UPair<int>> nodeTable;
    nodeTable.Insert(1, KTools::UPair<int>{1, -1});    // main-side node on the front: no partner
    nodeTable.Insert(2, KTools::UPair<int>{12, -1});   // main-side node with its mate
    nodeTable.Insert(3, KTools::UPair<int>{13, -1});   // not a main-side node: left out
    nodeTable.Insert(4, KTools::UPair<int>{5, 6});     // three nodes paired in a ring
    Dict<int, int> mainSide;
    for (const int id : {1, 2, 4}) mainSide.Insert(id);
    Dict<int, int> none;

    FemModel model;
    CrackFaceNodes record;
    record.nodePairs.Insert(77, 78);
    record.SetFromRegion(nodeTable, none, mainSide, none, List<CrackFaceNodes::FrontEntry>(), none, none, model);
    std::map<int, int> pairs;
    for (auto e = record.nodePairs.Begin(); e.Valid(); e.Next()) pairs[e.Key()] = e.Value();
    EXPECT_EQ(pairs, (std::map<int, int>{{1, -1}, {2, 12}, {4, 5}, {5, 6}, {6, 4}}));
    EXPECT_EQ(IdMap(model.FindNodeSet(FemModel::kAllCrackNodePairsName)), pairs);
    EXPECT_EQ(IdMap(model.FindNodeSet(FemModel::kAllMainSideNodesName)),
              (std::map<int, int>{{1, -1}, {2, -1}, {4, -1}}));
}

}  // namespace
