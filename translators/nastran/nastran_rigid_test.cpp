// Rigid elements of a NASTRAN deck: RBE2 and RBE3 read into rigid-element records with their
// independent grid moved to the reference nodes, and written back with the grids the model
// still holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ktools/fem/constraint.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/named_values.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/translators/nastran_test_support.hpp"

namespace {

using KTools::FemModel;
using NastranTest::Card;

// A 2 x 2 x 2 block (grids 1-27, elements 1-8) and the grid 5 moved out of it: grids 28 and up
// stand alone, so that grid 5 here is a grid no element uses.
std::string Deck(const std::string& cards)
{
    std::string deck = "BEGIN BULK\n" + NastranTest::BlockCards(2, 100);   // grids 101-127, elements 1-8
    for (int id = 1; id <= 20; ++id) deck += "GRID," + std::to_string(id) + ",," + std::to_string(id) + ".,0.5,-2.\n";
    deck += "PSOLID,1,1\nMAT1,1,210000.,,0.3\n" + cards + "ENDDATA\n";
    return deck;
}

const FemModel::Constraint& Only(const FemModel& model)
{
    EXPECT_EQ(model.constraints.Count(), 1);
    return model.constraints.Begin().Value();
}

std::vector<int> Ids(const KTools::List<int>& list) { return {list.begin(), list.end()}; }

std::vector<int> SetIds(const FemModel& model, const char* name)
{
    KTools::List<int> ids;
    if (const FemModel::IdSet* set = model.FindNodeSet(name)) set->GetIds(ids, true);
    std::vector<int> out(ids.begin(), ids.end());
    std::sort(out.begin(), out.end());
    return out;
}

TEST(NastranRigid, Rbe2ReadsIntoARigidElementRecord)
{
    FemModel model = NastranTest::ReadText("rbe2.bdf", Deck(Card("RBE2", {"100", "5", "123456", "10", "11", "12", "0.5"})));
    const FemModel::Constraint& rbe = Only(model);
    EXPECT_EQ(rbe.type, FemModel::Constraint::kRbe2);
    EXPECT_EQ(rbe.elemNumber, 100);
    EXPECT_EQ(Ids(rbe.nodes), std::vector<int>{5});
    EXPECT_EQ(std::string(rbe.refComponents.CStr()), "123456");
    EXPECT_EQ(Ids(rbe.secondNodes), (std::vector<int>{10, 11, 12}));
    ASSERT_TRUE(rbe.values && rbe.values->Contains("alpha"));
    EXPECT_EQ(FemModel::GetFloatValue(*rbe.values, "alpha"), 0.5);
    // Grid 5 is now a reference node, kept at its place.
    EXPECT_FALSE(model.HasNode(5));
    ASSERT_NE(model.FindRefNode(5), nullptr);
    EXPECT_EQ(model.FindRefNode(5)->position.x, 5.0);
    EXPECT_EQ(SetIds(model, "rigid_body_1_ref_node"), std::vector<int>{5});
    EXPECT_EQ(SetIds(model, "rigid_body_1_grid_nodes"), (std::vector<int>{10, 11, 12}));

    // Without ALPHA the last field is one more grid; a real without a point is ALPHA, not grid 1.
    FemModel last = NastranTest::ReadText("rbe2_last.bdf", Deck(Card("RBE2", {"100", "5", "123456", "10", "11", "12"})));
    EXPECT_EQ(Ids(Only(last).secondNodes), (std::vector<int>{10, 11, 12}));
    FemModel exponent = NastranTest::ReadText("rbe2_exp.bdf", Deck(Card("RBE2", {"100", "5", "123", "10", "11", "1E-5"})));
    EXPECT_EQ(Ids(Only(exponent).secondNodes), (std::vector<int>{10, 11}));
    EXPECT_EQ(FemModel::GetFloatValue(*Only(exponent).values, "alpha"), 1e-5);

    // Two rigid elements on one independent grid: the second finds it among the reference nodes.
    FemModel shared = NastranTest::ReadText(
        "rbe2_shared.bdf", Deck(Card("RBE2", {"100", "5", "123", "10", "11"}) + Card("RBE2", {"101", "5", "123", "12", "13"})));
    EXPECT_EQ(shared.constraints.Count(), 2);
}

TEST(NastranRigid, UndefinedIndependentGridDropsTheElement)
{
    KelTest::LogCapture log;
    FemModel model = NastranTest::ReadText(
        "undefined.bdf", Deck(Card("RBE2", {"100", "999", "123", "10", "11"}) +
                              Card("RBE3", {"200", "", "998", "123", "1.0", "123", "10", "11"})));
    EXPECT_EQ(model.constraints.Count(), 0);
    EXPECT_EQ(model.FindRefNode(999), nullptr);
    EXPECT_EQ(log.WarningsContaining("independent grid is not defined dropped"), 2);
    EXPECT_EQ(NastranTest::Write(model).find("RBE"), std::string::npos);
}

TEST(NastranRigid, Rbe3ReadsTheFirstWeightGroup)
{
    // A second group (weight 2.0, components 12) adds its grids, not its weight or components.
    FemModel model = NastranTest::ReadText(
        "rbe3.bdf", Deck(Card("RBE3", {"200", "", "5", "123456", "1.0", "123", "10", "11", "2.0", "12", "13", "14"})));
    const FemModel::Constraint& rbe = Only(model);
    EXPECT_EQ(rbe.type, FemModel::Constraint::kRbe3);
    EXPECT_EQ(Ids(rbe.nodes), std::vector<int>{5});
    EXPECT_EQ(rbe.weight, 1.0);
    EXPECT_EQ(std::string(rbe.memberComponents.CStr()), "123");
    EXPECT_EQ(Ids(rbe.secondNodes), (std::vector<int>{10, 11, 13, 14}));
}

TEST(NastranRigid, WrittenCardsHoldTheGridsThatRemain)
{
    // Five grids and ALPHA: six items, the last on a continuation line of eight blanks.
    FemModel model = NastranTest::ReadText(
        "write.bdf", Deck(Card("RBE2", {"100", "5", "123456", "10", "11", "12", "13", "14", "0.5"}) +
                          Card("RBE2", {"3", "6", "123", "15", "16", "17", "18", "19"}) +
                          Card("RBE3", {"4", "", "7", "123", "1.0", "123", "20"})));
    std::string text = NastranTest::Write(model);
    EXPECT_NE(text.find("RBE2         100       5  123456      10      11      12      13      14\n"
                        "             0.5\n"),
              std::string::npos)
        << text;
    // Element ids 3 and 4 belong to solid elements: the highest element id + 1, then + 2.
    EXPECT_NE(text.find("RBE2           9       6     123      15      16      17      18      19\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("RBE3          10               7     123 1.0e+00     123      20\n"), std::string::npos) << text;
    // Six grids: five on the card's line, the sixth on a continuation of eight blanks.
    FemModel six = NastranTest::ReadText("six.bdf", Deck(Card("RBE2", {"200", "5", "123", "10", "11", "12", "13", "14", "15"})));
    EXPECT_NE(NastranTest::Write(six).find("RBE2         200       5     123      10      11      12      13      14\n"
                                           "              15\n"),
              std::string::npos);

    // Two grids gone (as a remesh would take them): the card names the rest.
    model.nodes.Remove(11);
    model.nodes.Remove(13);
    text = NastranTest::Write(model);
    EXPECT_NE(text.find("RBE2         100       5  123456      10      12      14     0.5\n"), std::string::npos) << text;

    // Read back, the cards give the same records.
    FemModel again = NastranTest::ReadText("write_again.bdf", text);
    ASSERT_EQ(again.constraints.Count(), 3);
    const FemModel::Constraint* back = nullptr;
    for (auto it = again.constraints.Begin(); it.Valid(); it.Next())
        if (it.Value().elemNumber == 100) back = &it.Value();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(Ids(back->secondNodes), (std::vector<int>{10, 12, 14}));
    ASSERT_TRUE(back->values && back->values->Contains("alpha"));
    EXPECT_EQ(FemModel::GetFloatValue(*back->values, "alpha"), 0.5);
}

TEST(NastranRigid, Rbe3LayoutAndLostIndependentGrid)
{
    FemModel model = NastranTest::ReadText(
        "rbe3_layout.bdf", Deck(Card("RBE3", {"200", "", "5", "123", "1.0", "123", "10"}) +
                                Card("RBE3", {"201", "", "6", "123", "1.0", "123", "10", "11", "12", "13"})));
    // A reference node the model has lost is written as a grid at its recorded point.
    model.refNodes.Remove(6);
    const std::string text = NastranTest::Write(model);
    EXPECT_NE(text.find("RBE3         200               5     123 1.0e+00     123      10\n"), std::string::npos) << text;
    // Large fields: the id, a blank system field, x and y; then z and the system.
    const std::string grid = "GRID*   " + std::string(15, ' ') + "6" + std::string(16, ' ') + "   6.0000000e+00" +
                             "   5.0000000e-01\n*       " + "  -2.0000000e+00" + "       0\n";
    EXPECT_NE(text.find(grid), std::string::npos) << text;
    EXPECT_NE(text.find("RBE3         201               6     123 1.0e+00     123      10      11        \n"
                        "              12      13\n"),
              std::string::npos)
        << text;
}

}  // namespace
