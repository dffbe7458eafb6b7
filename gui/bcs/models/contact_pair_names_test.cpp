// The contact-pair choice on a block model: display names, their sorting, the nodes of a pair's
// surfaces, the groups of equal names and the one-pair rule that enables Finish.
#include "gui/bcs/models/contact_pair_names.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "ktools/fem/id_set.hpp"
#include "ktools/fem/section.hpp"
#include "testsupport/fem/structured_block.hpp"

namespace {

using KTools::FemModel;
using KTools::String;
using KTools::Vec3D;

std::vector<std::string> Texts(const KTools::List<String>& list)
{
    std::vector<std::string> out;
    for (int i = 0; i < list.Count(); ++i) out.emplace_back(list[i].CStr());
    return out;
}

std::set<int> Keys(const KTools::Dict<int, int>& map)
{
    std::set<int> keys;
    for (auto it = map.Begin(); it.Valid(); it.Next()) keys.insert(it.Key());
    return keys;
}

FemModel::ContactPair Pair(const char* name, std::vector<const char*> main, std::vector<const char*> mate,
                           const char* key = nullptr, const char* value = nullptr)
{
    FemModel::ContactPair pair;
    pair.name = name;
    for (const char* s : main) pair.mainSurfaces.Append(String(s));
    for (const char* s : mate) pair.mateSurfaces.Append(String(s));
    if (key != nullptr) FemModel::SetStringValue(pair.values.Ensure(), key, value);
    return pair;
}

TEST(ContactPairNames, TranslatorNamesFirstThenTheFirstSurfaceOfEachSide)
{
    const struct {
        FemModel::ContactPair pair;
        const char* name;
    } cases[] = {
        {Pair("p1", {"A", "B"}, {"C"}, "ansys_contact_pair", "CONTA_3"), "CONTA_3"},
        {Pair("p2", {"A"}, {"C"}, "abaqus_contact_pair", "TOP-BASE"), "TOP-BASE"},
        {Pair("p3", {"A", "B"}, {"C", "D"}), "A_C"},
        {Pair("p4", {}, {"C"}), ""},
        {Pair("p5", {"A"}, {}), ""},
    };
    for (const auto& c : cases) EXPECT_STREQ(ContactPairChoice::DisplayName(c.pair).CStr(), c.name) << c.pair.name.CStr();
    // Both translator names: the ANSYS one wins.
    FemModel::ContactPair both = Pair("p6", {"A"}, {"C"}, "abaqus_contact_pair", "AQ");
    FemModel::SetStringValue(both.values.Ensure(), "ansys_contact_pair", "AN");
    EXPECT_STREQ(ContactPairChoice::DisplayName(both).CStr(), "AN");
}

// A block 2 x 1 x 1: its left end as a node set, its right end as an element-based surface.
struct ContactBlock {
    FemModel model;
    std::set<int> left;
    std::set<int> right;
    ContactBlock()
    {
        KelTest::BlockMesher mesher(model);
        mesher.AddBlock(Vec3D(0, 0, 0), Vec3D(2, 1, 1), 2, 1, 1, FemModel::kBrick8);
        FemModel::IdSet* leftSet = model.GetOrAddNodeSet("LEFT");
        FemModel::IdSet* rightNodes = model.GetOrAddNodeSet("RIGHT_NODES");
        for (auto it = model.nodes.Begin(); it.Valid(); it.Next()) {
            if (it.Value().position.x == 0) {
                leftSet->AddId(it.Key());
                left.insert(it.Key());
            }
            if (it.Value().position.x == 2) {
                rightNodes->AddId(it.Key());
                right.insert(it.Key());
            }
        }
        FemModel::IdSet* faces = model.NewSurfSet("RIGHT_FACES");
        faces->AddKeys(rightNodes->FindFacesWithCornersInSet());
        model.NewSurface("RIGHT", FemModel::Surface::kElementBased)->AddSetId(faces->id);
    }
    void AddPair(const FemModel::ContactPair& pair) { model.contactPairs.Insert(pair.name, pair); }
};

TEST(ContactPairNames, PairIdsCollectNodeSetsAndSurfacesOfBothSides)
{
    ContactBlock block;
    KTools::Dict<int, int> ids;
    ContactPairChoice::CollectPairIds(block.model, Pair("p", {"NOSUCH", "LEFT"}, {"RIGHT"}), ids);
    std::set<int> both = block.left;
    both.insert(block.right.begin(), block.right.end());
    EXPECT_EQ(Keys(ids), both);
    KTools::Dict<int, int> only;
    ContactPairChoice::CollectPairIds(block.model, Pair("q", {"RIGHT"}, {"NOSUCH"}), only);
    EXPECT_EQ(Keys(only), block.right);
}

TEST(ContactPairChoice, ListedSortedAndFinishNeedsExactlyOnePair)
{
    ContactBlock block;
    // Table order differs from the sorted order; two pairs share a display name.
    block.AddPair(Pair("a", {"RIGHT"}, {"LEFT"}, "abaqus_contact_pair", "zeta"));
    block.AddPair(Pair("b", {"LEFT"}, {"RIGHT"}));
    block.AddPair(Pair("c", {"LEFT"}, {"LEFT"}, "ansys_contact_pair", "Alpha"));
    block.AddPair(Pair("d", {"RIGHT"}, {"RIGHT"}, "ansys_contact_pair", "Alpha"));
    ContactPairChoice choice;
    choice.SetModel(&block.model);
    EXPECT_EQ(Texts(choice.pairNames), (std::vector<std::string>{"Alpha", "Alpha", "LEFT_RIGHT", "zeta"}));
    EXPECT_FALSE(choice.OneChecked());

    choice.SetChecked(3, true);
    EXPECT_TRUE(choice.OneChecked());
    choice.SetChecked(2, true);
    EXPECT_FALSE(choice.OneChecked());
    choice.SetChecked(3, false);
    EXPECT_TRUE(choice.OneChecked());
    KTools::List<String> names{String("kept")};
    choice.GetSelected(names);
    EXPECT_EQ(Texts(names), (std::vector<std::string>{"kept", "LEFT_RIGHT"}));
    choice.SetChecked(2, false);

    // Either "Alpha" item lights the surfaces of both pairs of that name: both ends.
    choice.SetChecked(0, true);
    for (int i = 0; i < choice.faces.faces.Count(); ++i) {
        const SurfFaces::Face& face = choice.faces.faces[i];
        double x = 0;
        for (int k = 0; k < face.nodes.Count(); ++k) x += block.model.FindNode(face.nodes[k])->position.x;
        x /= face.nodes.Count();
        EXPECT_EQ(face.selections, (x == 0 || x == 2) ? 1 : 0) << i;
    }
}

TEST(ContactPairChoice, NoPairsNoNamesAndNoModelNoFaces)
{
    ContactBlock block;
    ContactPairChoice choice;
    choice.SetModel(&block.model);
    EXPECT_EQ(choice.pairNames.Count(), 0);
    EXPECT_FALSE(choice.OneChecked());
    choice.SetChecked(0, true);  // no such item: nothing happens
    EXPECT_FALSE(choice.OneChecked());
    choice.SetModel(nullptr);
    EXPECT_EQ(choice.faces.faces.Count(), 0);
}

}  // namespace
