#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "testsupport/log_capture.hpp"
#include "testsupport/near.hpp"
#include "ktools/fem/bound_cond.hpp"
#include "testsupport/deck_number_texts.hpp"
#include "translators/abaqus/reader/abaqus_model_reader.hpp"
#include "testsupport/translators/abaqus_test_decks.hpp"

namespace {

using AbaqusTest::NodeSetIds;
using AbaqusTest::Read;
using AbaqusTest::Sorted;
using KTools::FemModel;

void ExpectNode(const FemModel& model, int id, double x, double y, double z)
{
    const FemModel::Node* node = model.FindNode(id);
    ASSERT_NE(node, nullptr) << id;
    // Closed forms of the cylindrical and spherical conversions; rounding only.
    EXPECT_TRUE(KelTest::Near(node->position.x, x, 0, 1e-12)) << id;
    EXPECT_TRUE(KelTest::Near(node->position.y, y, 0, 1e-12)) << id;
    EXPECT_TRUE(KelTest::Near(node->position.z, z, 0, 1e-12)) << id;
}

// Deck coordinates read by the deck rule: a field of the table reads the table's answer as a
// node's x (Fortran D exponents as exponents, a subnormal number as the double nearest it), or
// fails the read naming the file, the line, the node and the field; a blank field reads 0.
TEST(AbaqusReadNode, NumberFieldTable)
{
    for (const KelTest::DeckNumberText& n : KelTest::kDeckNumberTexts) {
        SCOPED_TRACE(n.text);
        KelTest::LogCapture log;
        FemModel model;
        const bool read =
            Read(model, "abaqus_node_numbers", std::string("*NODE\n1, 0, 0, 0\n2, ") + n.text + ", 0, 0\n");
        switch (n.lettered.outcome) {
        case KelTest::DeckNumberOutcome::kValue: {
            ASSERT_TRUE(read) << log.Text();
            const FemModel::Node* node = model.FindNode(2);
            ASSERT_NE(node, nullptr);
            EXPECT_EQ(node->position.x, n.lettered.value);
            break;
        }
        default:
            EXPECT_FALSE(read);
            EXPECT_NE(log.Text().find("deck.inp, line 3: *NODE 2: " +
                                      KelTest::DeckNumberRefusal(n.text, n.lettered.outcome)),
                      std::string::npos)
                << log.Text();
            break;
        }
    }
    FemModel blank;
    ASSERT_TRUE(Read(blank, "abaqus_node_blank_field", "*NODE\n2, , 1.5, 2.5\n"));
    ASSERT_NE(blank.FindNode(2), nullptr);
    EXPECT_EQ(blank.FindNode(2)->position.x, 0.0);
    EXPECT_EQ(blank.FindNode(2)->position.y, 1.5);
}

// A load's magnitude follows the same rule: the Fortran form is the load the solver applies.
TEST(AbaqusReadNode, LoadMagnitudeInFortranForm)
{
    FemModel model;
    ASSERT_TRUE(Read(model, "abaqus_cload_fortran",
                     "*NODE\n1, 0, 0, 0\n*STEP\n*STATIC\n*CLOAD\n1, 2, -1.0D+01\n*END STEP\n"));
    std::vector<double> magnitudes;
    for (auto it = model.boundConds.Begin(); it.Valid(); it.Next()) {
        const FemModel::BoundCond& load = it.Value();
        if (load.hasTable == 0) {
            magnitudes.push_back(load.value[0]);
            continue;
        }
        const FemModel::IdSet& set = *model.nodeSets.Lookup(load.targetId);
        for (auto v = set.valueTables[load.tableIndex].Begin(); v.Valid(); v.Next()) magnitudes.push_back(v.Value());
    }
    EXPECT_EQ(magnitudes, std::vector<double>{-10.0});

    KelTest::LogCapture log;
    FemModel refused;
    EXPECT_FALSE(Read(refused, "abaqus_cload_trailing",
                      "*NODE\n1, 0, 0, 0\n*STEP\n*STATIC\n*CLOAD\n1, 2, -10abc\n*END STEP\n"));
    EXPECT_NE(log.Text().find("deck.inp, line 6: field \"-10abc\" is not a number"), std::string::npos) << log.Text();
}

// Id fields are read whole: a node, element, set member, degree of freedom or term count that
// is not an integer ("15abc" read as 15 would put the element, the load or the tie on another
// node) fails the read naming the file, the line and the field, wherever the field stands.
TEST(AbaqusReadIds, IdFieldTable)
{
    const std::vector<std::string> deck = {
        "*NODE", "1, 0, 0, 0", "2, 1, 0, 0", "3, 1, 1, 0", "4, 0, 1, 0", "5, 0, 0, 1", "6, 1, 0, 1", "7, 1, 1, 1",
        "8, 0, 1, 1", "*ELEMENT, TYPE=C3D8, ELSET=E", "1, 1, 2, 3, 4, 5, 6, 7, 8", "*ELEMENT, TYPE=SPRINGA, ELSET=S",
        "2, 5, 6", "*NSET, NSET=N", "1, 2", "*NSET, NSET=G, GENERATE", "1, 8, 1", "*EQUATION", "2",
        "5, 1, 1.0, 6, 1, -1.0", "*MPC", "LINEAR, 7, 8, 6", "*STEP", "*STATIC", "*BOUNDARY", "1, 1, 3", "*CLOAD",
        "7, 2, 10.", "*END STEP"};
    auto text = [&](int line, int field, const std::string& value) {
        std::string out;
        for (int i = 0; i < static_cast<int>(deck.size()); ++i) {
            std::string row = deck[i];
            if (i + 1 == line) {
                std::vector<std::string> fields;
                std::size_t from = 0;
                for (std::size_t comma; (comma = row.find(',', from)) != std::string::npos; from = comma + 1)
                    fields.push_back(row.substr(from, comma - from));
                fields.push_back(row.substr(from));
                fields[field] = (field > 0 ? " " : "") + value;
                row.clear();
                for (std::size_t f = 0; f < fields.size(); ++f) row += (f > 0 ? "," : "") + fields[f];
            }
            out += row + "\n";
        }
        return out;
    };
    {
        KelTest::LogCapture log;
        FemModel model;
        ASSERT_TRUE(Read(model, "abaqus_id_fields", text(0, 0, ""))) << log.Text();
        EXPECT_NE(model.FindElem(1), nullptr);
    }
    struct Place {
        int line, field;
        const char* what;
    };
    const Place places[] = {{3, 0, "node id"},          {11, 0, "element id"},      {11, 4, "element node"},
                            {13, 2, "spring node"},     {15, 1, "set member"},      {17, 1, "generated set end"},
                            {19, 0, "equation terms"},  {20, 3, "equation node"},   {20, 1, "equation dof"},
                            {22, 2, "mpc node"},        {26, 1, "boundary dof"},    {26, 2, "boundary last dof"},
                            {28, 0, "load node"},       {28, 1, "load dof"}};
    for (const Place& place : places)
        for (const char* bad : {"15abc", "1.5", "99999999999"}) {
            SCOPED_TRACE(std::string(place.what) + " \"" + bad + "\"");
            KelTest::LogCapture log;
            FemModel model;
            EXPECT_FALSE(Read(model, "abaqus_id_fields", text(place.line, place.field, bad)));
            EXPECT_NE(log.Text().find("deck.inp, line " + std::to_string(place.line) + ": field \"" + bad +
                                      "\" is not an integer"),
                      std::string::npos)
                << log.Text();
        }
}

TEST(AbaqusReadNode, CoordinateSystemsOfNodeLines)
{
    FemModel model;
    ASSERT_TRUE(Read(model, "abaqus_nodes_systems",
                     "*NODE, SYSTEM=C\n5, 2.0, 90.0, 1.0\n*NODE, SYSTEM=S\n6, 2.0, 0.0, 90.0\n"
                     "7, 2.0, 30.0, 60.0\n*node, nset=Top, system=r\n8, 1.5, 2.5\n9, 1, 2, 3\n10, 4\n"));
    ExpectNode(model, 5, 0, 2, 1);
    ExpectNode(model, 6, 0, 0, 2);
    // r cos(phi) cos(theta), r cos(phi) sin(theta), r sin(phi) with theta 30, phi 60 degrees.
    ExpectNode(model, 7, 2 * 0.5 * std::sqrt(3.0) / 2, 2 * 0.5 * 0.5, 2 * std::sqrt(3.0) / 2);
    ExpectNode(model, 8, 1.5, 2.5, 0);
    ExpectNode(model, 9, 1, 2, 3);
    EXPECT_EQ(model.FindNode(10), nullptr);  // a line of an id and one value ends the block
    EXPECT_EQ(Sorted(NodeSetIds(model, "Top")), (std::vector<int>{8, 9}));
}

TEST(AbaqusReadNode, LocalSystemMovesTheFollowingNodes)
{
    FemModel model;
    // Origin (1, 1, 0), x axis towards (1, 2, 0): local x is global y, local y is -global x.
    ASSERT_TRUE(Read(model, "abaqus_nodes_local",
                     "*SYSTEM\n1, 1, 0, 1, 2, 0\n*NODE\n1, 1, 0, 0\n2, 0, 1, 5\n*SYSTEM\n*NODE\n3, 1, 0, 0\n"
                     "*SYSTEM\n0, 0, 0, 0, 0, 1\n0, 1, 0\n*NODE\n4, 1, 2, 3\n"));
    ExpectNode(model, 1, 1, 2, 0);
    ExpectNode(model, 2, 0, 1, 5);
    ExpectNode(model, 3, 1, 0, 0);
    // Local x towards (0, 0, 1), the x-y plane through (0, 1, 0): X = (0, 0, 1),
    // Z = X x (0, 1, 0) = (-1, 0, 0), Y = Z x X = (0, 1, 0); local (1, 2, 3) is X + 2Y + 3Z.
    ExpectNode(model, 4, -3, 2, 1);
}

// A node given again takes its later place, as the analysis codes read it, and each such node
// is said by the deck line that moved it; nodes given once, in any order or block, are not.
TEST(AbaqusReadNode, ANodeGivenAgainKeepsItsLaterPlaceAndIsSaid)
{
    struct Case {
        const char* what;
        const char* nodes;
        int id;          // the node given again, 0 for none
        double x;        // its x as read
        const char* said;  // "line <n>" of the later definition, or ""
    };
    const Case cases[] = {
        {"ascending, once each", "*NODE\n1, 0, 0, 0\n2, 1, 0, 0\n3, 2, 0, 0\n", 0, 0.0, ""},
        {"out of order, once each", "*NODE\n3, 2, 0, 0\n1, 0, 0, 0\n2, 1, 0, 0\n", 0, 0.0, ""},
        {"two blocks, once each", "*NODE\n1, 0, 0, 0\n2, 1, 0, 0\n*NODE\n3, 2, 0, 0\n", 0, 0.0, ""},
        {"again in the same block", "*NODE\n1, 0, 0, 0\n2, 1, 0, 0\n2, 7, 0, 0\n", 2, 7.0, "line 4"},
        {"again in a later block", "*NODE\n1, 0, 0, 0\n2, 1, 0, 0\n*NODE, NSET=PIN\n2, 9, 0, 0\n", 2, 9.0,
         "line 5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KelTest::LogCapture log;
        FemModel model;
        ASSERT_TRUE(Read(model, "abaqus_nodes_again", c.nodes));
        const int said = log.WarningsContaining("is given again");
        if (c.id == 0) {
            EXPECT_EQ(said, 0) << log.Text();
            continue;
        }
        EXPECT_EQ(said, 1) << log.Text();
        EXPECT_NE(log.Text().find("node " + std::to_string(c.id) + " is given again in"), std::string::npos)
            << log.Text();
        EXPECT_NE(log.Text().find(std::string(c.said) + "; its later place is kept"), std::string::npos) << log.Text();
        ExpectNode(model, c.id, c.x, 0, 0);
    }
}

TEST(AbaqusReadNset, ListsRangesAndMembers)
{
    FemModel model;
    KelTest::LogCapture log;
    ASSERT_TRUE(Read(model, "abaqus_nsets",
                     "*NODE\n1,0,0,0\n2,0,0,0\n3,0,0,0\n4,0,0,0\n5,0,0,0\n6,0,0,0\n7,0,0,0\n8,0,0,0\n9,0,0,0\n"
                     "10,0,0,0\n"
                     "*NSET, NSET=A, GENERATE\n1, 10, 3\n"
                     "*NSET, NSET=B, GEN\n2, 6,\n"
                     "*NSET, NSET=Bad, GENERATE\n1, 10, 0\n5, 1, 1\n"
                     "*NSET, NSET=Front_Nodes_1\n9, 3, 7\n"
                     "*NSET, NSET=U, UNSORTED\n5, 4\n"
                     "*NSET, NSET=M\n3, 44, A\n"
                     "*NSET, NSET=Gone\n100, 200\n"
                     "*NSET, NSET=crack_mate_side_3\n1\n*NSET, NSET=crack_main_side_\n1\n"
                     "*NSET, NSET=Q, FOO=1\n1\n"));
    EXPECT_EQ(NodeSetIds(model, "A"), (std::vector<int>{1, 4, 7, 10}));
    EXPECT_EQ(NodeSetIds(model, "B"), (std::vector<int>{2, 3, 4, 5, 6}));  // a trailing comma: step 1
    EXPECT_EQ(model.FindNodeSet("Bad"), nullptr);
    EXPECT_EQ(log.WarningsContaining("GENERATE: line ignored"), 2);
    EXPECT_EQ(NodeSetIds(model, "front_nodes_1"), (std::vector<int>{9, 3, 7}));
    EXPECT_EQ(NodeSetIds(model, "u"), (std::vector<int>{5, 4}));
    EXPECT_EQ(Sorted(NodeSetIds(model, "M")), (std::vector<int>{1, 3, 4, 7, 10}));
    EXPECT_EQ(model.FindNodeSet("Gone"), nullptr);
    EXPECT_EQ(model.FindNodeSet("crack_mate_side_3"), nullptr);
    EXPECT_NE(model.FindNodeSet("crack_main_side_"), nullptr);
}

TEST(AbaqusReadNset, HugeRangesAreCheckedWithoutExpansion)
{
    FemModel model;
    ASSERT_TRUE(Read(model, "abaqus_nsets_huge",
                     "*NODE\n1,0,0,0\n20000001,0,0,0\n*NSET, NSET=R, GENERATE\n1, 90000001, 2\n"));
    EXPECT_EQ(Sorted(NodeSetIds(model, "R")), (std::vector<int>{1, 20000001}));
}

// A set keeps the ids that name nodes of the deck and loses the others, whether it holds a few
// of the nodes or most of them, and whatever the spread of the node ids (one far beyond the
// rest among them or not); the set of the whole model loses none.
TEST(AbaqusReadNset, KeepsTheIdsOfNodesTheDeckHolds)
{
    struct Case {
        const char* name;
        int farNode;  // a node id beyond the others, 0 for none
    };
    for (const Case c : {Case{"dense ids", 0}, Case{"one id far beyond the rest", 100000000}}) {
        SCOPED_TRACE(c.name);
        std::string deck = "*NODE\n";
        for (int id = 1; id <= 40; ++id) deck += std::to_string(id) + ", 0., 0., 0.\n";
        deck += "1000, 1., 0., 0.\n";
        if (c.farNode != 0) deck += std::to_string(c.farNode) + ", 2., 0., 0.\n";
        deck += "*NSET, NSET=FEW\n5, 77\n";
        deck += "*NSET, NSET=MANY\n";
        for (int id = 1; id <= 30; ++id) deck += std::to_string(id) + (id % 8 == 0 ? "\n" : ", ");
        deck += "77, 78, 1000, 5000\n";
        deck += "*NSET, NSET=NONE\n41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51\n";
        deck += "*NSET, NSET=FRONT_NODES_2\n3, 99, 3, 1000, 2\n";
        deck += "*NSET, NSET=all_nodes\n1, 2, 3\n";
        FemModel model;
        ASSERT_TRUE(Read(model, "abaqus_nset_missing", deck));
        EXPECT_EQ(Sorted(NodeSetIds(model, "FEW")), (std::vector<int>{5}));
        std::vector<int> many;
        for (int id = 1; id <= 30; ++id) many.push_back(id);
        many.push_back(1000);
        EXPECT_EQ(Sorted(NodeSetIds(model, "MANY")), many);
        EXPECT_EQ(model.FindNodeSet("NONE"), nullptr);
        EXPECT_EQ(NodeSetIds(model, "front_nodes_2"), (std::vector<int>{3, 3, 1000, 2}));
        // The set of the whole model holds every node of the deck, whatever its lines list.
        std::vector<int> all;
        for (int id = 1; id <= 40; ++id) all.push_back(id);
        all.push_back(1000);
        if (c.farNode != 0) all.push_back(c.farNode);
        EXPECT_EQ(Sorted(NodeSetIds(model, "all_nodes")), all);
    }
}

TEST(AbaqusReadNset, NamesAreResolvedBeforeTheirDefinition)
{
    FemModel model;
    AbaqusFileStack files;
    const std::string path = AbaqusTest::WriteDeck("abaqus_find_nset",
                                                   "*NODE, NSET=SET1\n1,0,0,0\n*NSET, NSET=Later\n1\n");
    files.Open(path.c_str());
    AbaqusModelReader reader(files, model, 0, false);
    reader.PreScan(path.c_str());
    reader.MainPass(0);
    KTools::String name = "set1";
    FindNodeSetByName(reader, name);
    EXPECT_STREQ(name.CStr(), "SET1");
    name = "LATER";
    FindNodeSetByName(reader, name);
    EXPECT_STREQ(name.CStr(), "Later");

    FemModel fresh;
    AbaqusFileStack files2;
    files2.Open(path.c_str());
    AbaqusModelReader early(files2, fresh, 0, false);
    early.PreScan(path.c_str());
    name = "Later";
    FindNodeSetByName(early, name);
    EXPECT_STREQ(name.CStr(), "Later");
    EXPECT_NE(fresh.FindNodeSet("Later"), nullptr);  // made at once, filled when it is read
    early.assemblyNames.Append("Assembly");
    name = "Assembly_Set-1";
    FindNodeSetByName(early, name);
    EXPECT_STREQ(name.CStr(), "Set-1");
    KelTest::LogCapture log;
    name = "nothing";
    FindNodeSetByName(early, name);
    EXPECT_STREQ(name.CStr(), "nothing");
    EXPECT_EQ(log.Warnings("Node set nothing not defined; check case and/or spelling"), 1);

    early.instanceNodeIds.Insert("Part-1-1", KTools::Dict<int, int>());
    early.instanceNodeIds.Lookup("Part-1-1")->Insert(25, 125);
    EXPECT_EQ(ResolveInstanceNodeRef(early, "part-1-1.25"), 125);
    EXPECT_EQ(ResolveInstanceNodeRef(early, "Part-1-1.Set"), -1);
    EXPECT_EQ(ResolveInstanceNodeRef(early, "25"), -1);
    EXPECT_EQ(ResolveInstanceNodeRef(early, "Part-1-1.26"), -1);
}

TEST(AbaqusReadNcopy, ShiftedAndTurnedCopies)
{
    FemModel model;
    KelTest::LogCapture log;
    // Node 1 at (1, 0, 0) shifted by (1, 0, 0) to (2, 0, 0), then turned 90 degrees about the
    // z axis to (0, 2, 0), under id 1 + 100.
    ASSERT_TRUE(Read(model, "abaqus_ncopy",
                     "*NODE, NSET=OLD\n1, 1, 0, 0\n*NCOPY, OLD SET=OLD, NEW SET=NEW, CHANGE NUMBER=100, SHIFT\n1, 0, 0\n"
                     "0, 0, 0, 0, 0, 1, 90\n*NCOPY, OLD SET=OLD, NEW SET=T, CHANGE NUMBER=10, SHIFT\n0, 0, 5\n0, 0, 0\n"
                     "*NCOPY, OLD SET=NONE, CHANGE NUMBER=10, SHIFT\n0, 0, 5\n0, 0, 0\n*NCOPY, OLD SET=OLD, REFLECT=LINE\n"
                     "*NMAP,NSET=OLD,TYPE=SCALE\n2, 2, 2\n*NMAP, NSET=OLD\n3, 3, 3\n"));
    ExpectNode(model, 101, 0, 2, 0);
    ExpectNode(model, 11, 1, 0, 5);
    EXPECT_EQ(NodeSetIds(model, "NEW"), (std::vector<int>{101}));
    EXPECT_EQ(log.Warnings("Node set NONE not found; cannot do NCOPY"), 1);
    const std::string text = AbaqusTest::Write(model, kAbaqusOutAnalysis);
    EXPECT_NE(text.find("*NMAP, NSET=all_nodes, TYPE=SCALE\n2, 2, 2\n*NMAP, NSET=OLD\n3, 3, 3\n"), std::string::npos) << text;
}

}  // namespace
