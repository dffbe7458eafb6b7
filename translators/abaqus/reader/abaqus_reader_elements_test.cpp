#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "ktools/base/dict.hpp"
#include "testsupport/log_capture.hpp"
#include "translators/abaqus/reader/abaqus_model_reader.hpp"
#include "testsupport/translators/abaqus_test_decks.hpp"

namespace {

using AbaqusTest::ElemSetIds;
using AbaqusTest::Read;
using AbaqusTest::Sorted;
using AbaqusTest::StringValue;
using KTools::FemModel;

std::string Nodes(int first, int count)
{
    std::string out;
    for (int i = 0; i < count; ++i) out += ", " + std::to_string(first + i);
    return out;
}

// Nodes 1 to 40 at distinct places, so that solid elements have nodes to name.
std::string NodeBlock()
{
    std::string out = "*NODE\n";
    for (int i = 1; i <= 40; ++i) out += std::to_string(i) + ", " + std::to_string(i) + ", 0, 0\n";
    return out;
}

std::vector<int> ElemNodes(const FemModel& model, int id)
{
    const FemModel::Elem* elem = model.FindElem(id);
    if (elem == nullptr) return {};
    return std::vector<int>(elem->nodes.begin(), elem->nodes.end());
}

TEST(AbaqusReadElement, NodeOrderOfEachShape)
{
    FemModel model;
    ASSERT_TRUE(Read(model, "abaqus_elem_orders",
                     NodeBlock() + "*ELEMENT, TYPE=C3D4\n1" + Nodes(1, 4) + "\n*ELEMENT, TYPE=C3D6\n2" + Nodes(1, 6) +
                         "\n*ELEMENT, TYPE=C3D8R\n3" + Nodes(1, 8) + "\n*ELEMENT, TYPE=C3D10\n4" + Nodes(1, 10) +
                         "\n*ELEMENT, TYPE=C3D15\n5" + Nodes(1, 15) + "\n*ELEMENT, TYPE=c3d20r\n6" + Nodes(1, 15) +
                         ",\n" + Nodes(16, 5).substr(2) + "\n*ELEMENT, TYPE=C3D5\n7" + Nodes(1, 5) +
                         "\n*ELEMENT, TYPE=C3D20, ELSET=Split\n8" + Nodes(1, 5) + ",\n" + Nodes(6, 7).substr(2) + ",\n" +
                         Nodes(13, 8).substr(2) + "\n"));
    // Model node k is ABAQUS node order[k]; nodes carry their ABAQUS position as id here.
    EXPECT_EQ(ElemNodes(model, 1), (std::vector<int>{1, 2, 4, 3}));
    EXPECT_EQ(ElemNodes(model, 2), (std::vector<int>{1, 3, 2, 4, 6, 5}));
    EXPECT_EQ(ElemNodes(model, 3), (std::vector<int>{4, 1, 8, 5, 3, 2, 7, 6}));
    EXPECT_EQ(ElemNodes(model, 4), (std::vector<int>{1, 2, 4, 3, 5, 9, 8, 10, 6, 7}));
    EXPECT_EQ(ElemNodes(model, 5), (std::vector<int>{1, 3, 2, 4, 6, 5, 9, 8, 7, 12, 11, 10, 13, 15, 14}));
    const std::vector<int> brick20 = {4, 1, 8, 5, 3, 2, 7, 6, 12, 16, 10, 14, 20, 17, 19, 18, 11, 9, 15, 13};
    EXPECT_EQ(ElemNodes(model, 6), brick20);
    EXPECT_EQ(ElemNodes(model, 8), brick20);
    EXPECT_EQ(ElemNodes(model, 7), (std::vector<int>{4, 3, 2, 1, 5}));
    const int types[] = {0, 4, 6, 1, 5, 7, 2, 7};
    for (int id = 1; id <= 8; ++id) EXPECT_EQ(int(model.FindElem(id)->type), types[id - 1]) << id;
    EXPECT_EQ(StringValue(model.FindElem(6)->values.get(), "abaqus_native_element_eset"), "C3D20R");
    EXPECT_EQ(StringValue(model.FindElemSet("all_elements")->values.get(), "element_type_name"), "C3D5");
    EXPECT_EQ(StringValue(model.FindElemSet("Split")->values.get(), "element_type_name"), "C3D20");
}

TEST(AbaqusReadElement, CollapsedBricksArePyramids)
{
    FemModel model;
    // The 8-node brick with corners 5-8 at node 9; the 20-node brick with face 3-4-8-7 at node 30.
    std::string deck = NodeBlock() + "*ELEMENT, TYPE=C3D8\n1, 1, 2, 3, 4, 9, 9, 9, 9\n*ELEMENT, TYPE=C3D20\n";
    int n[21];
    for (int i = 1; i <= 20; ++i) n[i] = i;
    n[3] = n[4] = n[8] = n[7] = 30;
    deck += "2";
    for (int i = 1; i <= 15; ++i) deck += ", " + std::to_string(n[i]);
    deck += ",\n" + std::to_string(n[16]);
    for (int i = 17; i <= 20; ++i) deck += ", " + std::to_string(n[i]);
    deck += "\n3, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15,\n16, 17, 18, 19, 20\n";
    // Three coinciding corners of a face keep the brick.
    deck += "4, 1, 2, 3, 3, 5, 6, 7, 3, 9, 10, 11, 12, 13, 14, 15,\n16, 17, 18, 19, 20\n";
    ASSERT_TRUE(Read(model, "abaqus_elem_collapsed", deck));
    EXPECT_EQ(int(model.FindElem(1)->type), 2);
    EXPECT_EQ(ElemNodes(model, 1), (std::vector<int>{4, 3, 2, 1, 9}));
    EXPECT_EQ(int(model.FindElem(2)->type), 3);
    // Row 3-4-8-7 takes brick nodes 2, 6, 5, 1, 3, 18, 13, 17, 9, 10, 14, 16, 12.
    EXPECT_EQ(ElemNodes(model, 2), (std::vector<int>{2, 6, 5, 1, 30, 18, 13, 17, 9, 10, 14, 16, 12}));
    EXPECT_EQ(int(model.FindElem(3)->type), 7);
    EXPECT_EQ(int(model.FindElem(4)->type), 7);
}

TEST(AbaqusReadElement, OtherElementsAndHeatTransfer)
{
    FemModel model;
    KelTest::LogCapture log;
    ASSERT_TRUE(Read(model, "abaqus_elem_other",
                     NodeBlock() + "*ELEMENT, TYPE=MASS, ELSET=M1\n7, 12\n8, 13,\n*ELEMENT, TYPE=DC3D8\n9" +
                         Nodes(1, 8) + "\n*ELEMENT, TYPE=B31, INSTANCE=X\n10, 1, 2\n*ELEMENT\n11, 1\n"));
    const FemModel::Elem* mass = model.otherElems.Lookup(7);
    ASSERT_NE(mass, nullptr);
    EXPECT_EQ(std::vector<int>(mass->nodes.begin(), mass->nodes.end()), (std::vector<int>{12}));
    EXPECT_EQ(StringValue(mass->values.get(), "native_element_etype"), "MASS");
    EXPECT_EQ(StringValue(mass->values.get(), "native_element_elset"), "M1");
    const FemModel::Elem* trailing = model.otherElems.Lookup(8);
    EXPECT_EQ(std::vector<int>(trailing->nodes.begin(), trailing->nodes.end()), (std::vector<int>{13, 0}));
    EXPECT_EQ(Sorted(ElemSetIds(model, "M1")), (std::vector<int>{7, 8}));
    EXPECT_EQ(int(model.FindElem(9)->type), 6);
    EXPECT_EQ(StringValue(model.otherElems.Lookup(10)->values.get(), "native_element_elset"), "<none>");
    EXPECT_EQ(log.Warnings("Heat transfer converted to regular structural elements"), 1);
    EXPECT_EQ(log.Warnings("For keyword *ELEMENT, ignoring parameter: INSTANCE=X"), 1);
    EXPECT_EQ(log.Warnings("Unknown element type in input file: "), 1);
    EXPECT_FALSE(model.otherElems.Contains(11));
}

// An element of a type not modelled here goes on over lines that end with a comma, as the
// solvers read it (eight-node axisymmetric elements written seven nodes and one); a line without
// the comma is one element.
TEST(AbaqusReadElement, OtherElementsGoOnOverLinesEndingWithAComma)
{
    FemModel model;
    KelTest::LogCapture log;
    ASSERT_TRUE(Read(model, "abaqus_elem_other_continued",
                     NodeBlock() + "*ELEMENT, TYPE=CAX8, ELSET=AX\n1" + Nodes(1, 7) + ",\n8\n2" + Nodes(11, 4) +
                         ",\n" + Nodes(15, 3).substr(2) + ",\n18\n3" + Nodes(21, 8) + "\n*ELEMENT, TYPE=B31\n4, 1, 2\n"));
    const std::vector<std::pair<int, std::vector<int>>> expected = {
        {1, {1, 2, 3, 4, 5, 6, 7, 8}},
        {2, {11, 12, 13, 14, 15, 16, 17, 18}},
        {3, {21, 22, 23, 24, 25, 26, 27, 28}},
        {4, {1, 2}},
    };
    EXPECT_EQ(model.otherElems.Count(), 4);
    for (const auto& [id, nodes] : expected) {
        const FemModel::Elem* elem = model.otherElems.Lookup(id);
        ASSERT_NE(elem, nullptr) << id;
        EXPECT_EQ(std::vector<int>(elem->nodes.begin(), elem->nodes.end()), nodes) << id;
    }
    EXPECT_EQ(Sorted(ElemSetIds(model, "AX")), (std::vector<int>{1, 2, 3}));
}

// Every element of one TYPE carries the same type name: read, it is held packed by the name's
// layout. The name is the TYPE the deck gave, for the element and for its section; writing reads
// it without unpacking, and the decks written are those of the same model with each element's
// values in a dictionary of its own.
TEST(AbaqusReadElement, TypeNamesStayPackedThroughReadAndWrite)
{
    // A 20-node brick whose face 1-2-3-4 is node 30 (a pyramid), a heat-transfer brick, and
    // types of every other shape; the C3D6 block has an empty ELSET.
    std::string pyramid = "1, 30, 30, 30, 30" + Nodes(5, 11) + ",\n16" + Nodes(17, 4) + "\n";
    const std::string deck =
        NodeBlock() + "*ELEMENT, TYPE=C3D20R, ELSET=PYR\n" + pyramid + "*ELEMENT, TYPE=c3d8, ELSET=REST\n2" +
        Nodes(1, 8) + "\n*ELEMENT, TYPE=DC3D20, ELSET=REST\n3" + Nodes(1, 15) + ",\n16" + Nodes(17, 4) +
        "\n*ELEMENT, TYPE=C3D10M, ELSET=REST\n4" + Nodes(1, 10) + "\n*ELEMENT, TYPE=C3D15, ELSET=REST\n5" +
        Nodes(1, 15) + "\n*ELEMENT, TYPE=C3D6, ELSET=\n6" + Nodes(1, 6) + "\n*ELEMENT, TYPE=C3D4T, ELSET=REST\n7" +
        Nodes(1, 4) + "\n*ELSET, ELSET=REST\nC3D6\n*SURFACE, NAME=TOP, TYPE=ELEMENT\n2, S2\n3, S5\n"
        "*MATERIAL, NAME=STEEL\n*ELASTIC\n210000., 0.3\n*SOLID SECTION, ELSET=PYR, MATERIAL=STEEL\n"
        "*SOLID SECTION, ELSET=REST, MATERIAL=STEEL, ORIENTATION=OR1\n"
        "*ORIENTATION, NAME=OR1\n1, 0, 0, 0, 1, 0\n";
    KelTest::LogCapture log;
    const std::string path = AbaqusTest::WriteDeck("abaqus_elem_packed", deck);
    FemModel model;
    ASSERT_TRUE(ReadAbaqusModel(model, path.c_str(), kAbaqusReadOrdinary, 0, false));
    const char* const types[] = {"C3D20R", "C3D8", "DC3D20", "C3D10M", "C3D15", "C3D6", "C3D4T"};
    const int shapes[] = {FemModel::kPyramid13, FemModel::kBrick8, FemModel::kBrick20, FemModel::kTet10,
                          FemModel::kWedge15,   FemModel::kWedge6, FemModel::kTet4};
    ASSERT_EQ(model.elems.Count(), 7);
    auto expectPacked = [&](const FemModel& m) {
        for (int id = 1; id <= 7; ++id) {
            SCOPED_TRACE(id);
            const FemModel::Elem* elem = m.FindElem(id);
            ASSERT_NE(elem, nullptr);
            EXPECT_EQ(int(elem->type), shapes[id - 1]);
            EXPECT_TRUE(elem->values.IsPacked());
            const char* text = nullptr;
            ASSERT_TRUE(elem->values.FindString(kNativeElementTypeValue, text));
            EXPECT_STREQ(text, types[id - 1]);
        }
    };
    expectPacked(model);
    // Each section records the type names of its elements by shape.
    for (auto it = model.sections.Begin(); it.Valid(); it.Next()) {
        const FemModel::Section& section = it.Value();
        for (int id = 1; id <= 7; ++id) {
            const FemModel::Elem* elem = model.FindElem(id);
            if (elem->section != section.id) continue;
            EXPECT_EQ(StringValue(section.values.get(), SectionTypeNameKey(shapes[id - 1]).CStr()), types[id - 1]) << id;
        }
    }

    const std::string analysis = AbaqusTest::Write(model, kAbaqusOutAnalysis);
    const std::string intermediate = AbaqusTest::Write(model, kAbaqusOutIntermediate);
    expectPacked(model);
    for (const char* type : {"C3D20R", "C3D8", "C3D10M", "C3D15", "C3D6", "C3D4T"})
        EXPECT_NE(intermediate.find(std::string("*Element, type=") + type), std::string::npos) << type;
    FemModel unpacked(model);
    for (auto it = unpacked.elems.Begin(); it.Valid(); it.Next()) {
        ASSERT_NE(it.Value().values.get(), nullptr);
        EXPECT_FALSE(it.Value().values.IsPacked());
    }
    EXPECT_EQ(AbaqusTest::Write(unpacked, kAbaqusOutAnalysis), analysis);
    EXPECT_EQ(AbaqusTest::Write(unpacked, kAbaqusOutIntermediate), intermediate);
    // The deck's *ELSET names the set C3D6, which only the reader's own naming of a block
    // with an empty ELSET defines: a plain count of the deck knows no such set.
    AbaqusTest::CardCount count;
    count.leftOut = "the set C3D6 is named by the reader's own convention";
    AbaqusTest::ExpectRoundTrip(path, "abaqus_elem_packed_again", &count);
}

// The landed decks: read, every solid is packed; read again from the written deck, the model
// and the text written are the same.
TEST(AbaqusReadElement, LandedDecksReadPackedAndRoundTrip)
{
    for (const char* name : {"abaqus/loads.inp", "abaqus/materials.inp", "abaqus/constraints_contact.inp",
                             "abaqus/submodel_initial.inp", "demo/block_hex20.inp"}) {
        SCOPED_TRACE(name);
        const std::string path = KelTest::TestData(name);
        FemModel model;
        KelTest::LogCapture log;
        ASSERT_TRUE(ReadAbaqusModel(model, path.c_str(), kAbaqusReadOrdinary, 0, false));
        ASSERT_GT(model.elems.Count(), 0);
        for (auto it = model.elems.Begin(); it.Valid(); it.Next()) {
            const char* text = nullptr;
            EXPECT_TRUE(it.Value().values.IsPacked()) << it.Key();
            EXPECT_TRUE(it.Value().values.FindString(kNativeElementTypeValue, text)) << it.Key();
        }
        AbaqusTest::ExpectRoundTrip(path, "abaqus_landed_round_trip");
    }
}

TEST(AbaqusReadElement, ShortAndCutElementsAreDroppedWithAWarning)
{
    FemModel model;
    KelTest::LogCapture log;
    ASSERT_TRUE(Read(model, "abaqus_elem_short",
                     NodeBlock() + "*ELEMENT, TYPE=C3D8\n1, 1, 2, 3\n2" + Nodes(1, 8) + "\n4" + Nodes(1, 4) + ",\n"));
    EXPECT_EQ(model.FindElem(1), nullptr);
    EXPECT_NE(model.FindElem(2), nullptr);
    EXPECT_EQ(model.FindElem(4), nullptr);
    EXPECT_EQ(log.WarningsContaining("element dropped"), 2);
}

// Lines of more node numbers than the type has (a solver's own extra nodes, written on the
// element's line): the type's nodes are read, in their order, and the rest passed over with one
// warning per type that counts the elements and shows the first.
TEST(AbaqusReadElement, NodeNumbersPastTheTypesOwnArePassedOverWithOneWarningPerType)
{
    const struct {
        const char* name;
        std::string lines;        // *ELEMENT block
        std::vector<int> ids;     // elements read
        std::vector<int> nodes;   // model nodes of the first
        int type;                 // its ElemType
        std::vector<std::string> warnings;  // expected texts, one warning each
    } cases[] = {
        {"ten on a C3D8I line, trailing comma",
         "*ELEMENT, TYPE=C3D8I\n1" + Nodes(1, 10) + ",\n2" + Nodes(11, 10) + ",\n3" + Nodes(21, 8) + "\n",
         {1, 2, 3},
         {4, 1, 8, 5, 3, 2, 7, 6},
         6,
         {"*ELEMENT of type C3D8I: 2 elements give more than its 8 node numbers; the first 8 of each are read "
          "(element 1 gives 10: 1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10,)"}},
        {"a 20-node brick continued past its 20",
         "*ELEMENT, TYPE=C3D20R\n5" + Nodes(1, 15) + ",\n" + Nodes(16, 7).substr(2) + "\n",
         {5},
         {4, 1, 8, 5, 3, 2, 7, 6, 12, 16, 10, 14, 20, 17, 19, 18, 11, 9, 15, 13},
         7,
         {"*ELEMENT of type C3D20R: 1 elements give more than its 20 node numbers; the first 20 of each are read "
          "(element 5 gives 22: 16, 17, 18, 19, 20, 21, 22)"}},
        {"two types, two warnings",
         "*ELEMENT, TYPE=C3D4\n7" + Nodes(1, 5) + "\n*ELEMENT, TYPE=C3D8\n8" + Nodes(1, 9) + "\n*ELEMENT, TYPE=C3D4\n9" +
             Nodes(2, 6) + "\n",
         {7, 8, 9},
         {1, 2, 4, 3},
         0,
         {"*ELEMENT of type C3D4: 2 elements give more than its 4 node numbers; the first 4 of each are read "
          "(element 7 gives 5: 7, 1, 2, 3, 4, 5)",
          "*ELEMENT of type C3D8: 1 elements give more than its 8 node numbers; the first 8 of each are read "
          "(element 8 gives 9: 8, 1, 2, 3, 4, 5, 6, 7, 8, 9)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FemModel model;
        KelTest::LogCapture log;
        ASSERT_TRUE(Read(model, "abaqus_elem_extra", NodeBlock() + c.lines));
        EXPECT_EQ(model.elems.Count(), int(c.ids.size()));
        for (int id : c.ids) EXPECT_NE(model.FindElem(id), nullptr) << id;
        ASSERT_NE(model.FindElem(c.ids[0]), nullptr);
        EXPECT_EQ(ElemNodes(model, c.ids[0]), c.nodes);
        EXPECT_EQ(int(model.FindElem(c.ids[0])->type), c.type);
        int total = 0;
        for (const std::string& text : c.warnings) EXPECT_EQ(log.Warnings(text, &total), 1) << log.Text();
        EXPECT_EQ(total, int(c.warnings.size())) << log.Text();
    }
}

// A deck whose solid-element blocks give elements of which none is read fails, naming the file;
// a deck of other elements only (shells, beams) has no solid element to lose and reads.
TEST(AbaqusReadElement, ADeckWhoseSolidElementsAreAllDroppedFailsNamingTheFile)
{
    const std::string dropped = NodeBlock() + "*ELEMENT, TYPE=C3D8\n1, 1, 2, 3\n2, 4, 5\n";
    for (int entry = 0; entry < 3; ++entry) {
        SCOPED_TRACE(entry);
        const std::string path = AbaqusTest::WriteDeck("abaqus_elem_none_left", dropped);
        FemModel model;
        KelTest::LogCapture log;
        const bool read = entry == 0   ? ReadAbaqusModel(model, path.c_str(), 0, 0, false)
                          : entry == 1 ? ReadAbaqusGlobalModel(model, path.c_str())
                                       : ReadAbaqusMeshOnly(model, path.c_str());
        EXPECT_FALSE(read);
        EXPECT_EQ(log.Warnings(path + ": not one of its 2 solid elements was read"), 1) << log.Text();
    }
    FemModel shells;
    KelTest::LogCapture log;
    EXPECT_TRUE(Read(shells, "abaqus_elem_shells", NodeBlock() + "*ELEMENT, TYPE=S4\n1" + Nodes(1, 4) + "\n"));
    EXPECT_EQ(shells.otherElems.Count(), 1);
    EXPECT_EQ(log.WarningsContaining("solid elements was read"), 0);
}

TEST(AbaqusReadElement, IdsBeyondTheFaceKeyRangeFailTheRead)
{
    FemModel model;
    KelTest::LogCapture log;
    EXPECT_FALSE(Read(model, "abaqus_elem_range", NodeBlock() + "*ELEMENT, TYPE=C3D4\n2147483647, 1, 2, 3, 4\n"));
    EXPECT_EQ(log.Warnings("Error reading .inp file "), 1);
    EXPECT_EQ(log.WarningsContaining("largest that face keys can hold"), 1);
}

TEST(AbaqusReadElset, ListsRangesMembersAndDroppedSets)
{
    FemModel model;
    KelTest::LogCapture log;
    std::string deck = NodeBlock() + "*ELEMENT, TYPE=C3D4\n";
    for (int i = 1; i <= 10; ++i) deck += std::to_string(i) + Nodes(1, 4) + "\n";
    deck += "*ELSET, ELSET=G, GENERATE\n1, 10, 3\n*ELSET, ELSET=H, GENERATE\n1, 10\n"
            "*ELSET, ELSET=Z, GENERATE\n1, 10, -1\n"
            "*ELSET, ELSET=B\n3, 4, A\n*ELSET, ELSET=A\n9\n*ELSET, ELSET=C\nA, D\n"
            "*ELSET, ELSET=Template_Ring_1\n1\n*ELSET, ELSET=crack_main_side_2\n1\n"
            "*ELSET, ELSET=All\n1, 2, 3, 4, 5, 6, 7, 8, 9, 10\n";
    ASSERT_TRUE(Read(model, "abaqus_elsets", deck));
    EXPECT_EQ(ElemSetIds(model, "G"), (std::vector<int>{1, 4, 7, 10}));
    EXPECT_EQ(ElemSetIds(model, "H").size(), 10u);
    EXPECT_EQ(model.FindElemSet("Z"), nullptr);
    EXPECT_EQ(log.WarningsContaining("GENERATE: line ignored"), 1);
    EXPECT_EQ(Sorted(ElemSetIds(model, "B")), (std::vector<int>{3, 4, 9}));
    EXPECT_EQ(Sorted(ElemSetIds(model, "C")), (std::vector<int>{9}));
    EXPECT_NE(model.FindElemSet("D"), nullptr);
    EXPECT_EQ(model.FindElemSet("Template_Ring_1"), nullptr);
    EXPECT_EQ(model.FindElemSet("crack_main_side_2"), nullptr);
    EXPECT_EQ(StringValue(model.FindElemSet("All")->values.get(), "is_all_elements"), "yes");
    EXPECT_EQ(StringValue(model.FindElemSet("G")->values.get(), "is_all_elements"), "<none>");
}

// Element blocks that name one set fill it in the order the ids come, whatever form the set
// had: the walk of the set (the order written decks list it in) is that of a table the ids
// entered one by one. Ascending, descending and repeated ids; a set begun by ranges.
TEST(AbaqusReadElset, BlocksJoiningASetKeepTheOrderOfTheirIds)
{
    auto block = [](const char* set, std::vector<int> ids) {
        std::string out = std::string("*ELEMENT, TYPE=C3D4, ELSET=") + set + "\n";
        for (const int id : ids) out += std::to_string(id) + Nodes(1, 4) + "\n";
        return out;
    };
    auto stride = [](int first, int count, int step) {
        std::vector<int> ids;
        for (int i = 0; i < count; ++i) ids.push_back(first + i * step);
        return ids;
    };
    std::vector<int> descending = stride(900, 300, -1);
    const std::string deck = NodeBlock() + block("BODY", stride(1, 400, 1)) + block("BODY", descending) +
                             block("BODY", {401, 402, 5, 403}) + "*ELSET, ELSET=R, GENERATE\n2, 60, 2\n" +
                             block("R", stride(1000, 50, 1)) + block("R", {4, 1100});
    FemModel model;
    ASSERT_TRUE(Read(model, "abaqus_block_sets", deck));
    auto walked = [](std::initializer_list<std::vector<int>> runs) {
        KTools::Dict<int, int> table;
        for (const std::vector<int>& run : runs)
            for (const int id : run) table.Insert(id, -1);
        std::vector<int> order;
        for (auto it = table.Begin(); it.Valid(); it.Next()) order.push_back(it.Key());
        return order;
    };
    EXPECT_EQ(ElemSetIds(model, "BODY"), walked({stride(1, 400, 1), descending, {401, 402, 5, 403}}));
    EXPECT_EQ(ElemSetIds(model, "R"), walked({stride(2, 30, 2), stride(1000, 50, 1), {4, 1100}}));
}

TEST(AbaqusReadElset, LookupsOfElementSetsAndInstanceElements)
{
    FemModel model;
    AbaqusFileStack files;
    const std::string path =
        AbaqusTest::WriteDeck("abaqus_find_elset", NodeBlock() + "*ELEMENT, TYPE=C3D4, ELSET=BOLT\n1, 1, 2, 3, 4\n*ELSET, ELSET=Later\n1\n");
    files.Open(path.c_str());
    AbaqusModelReader reader(files, model, 0, false);
    reader.PreScan(path.c_str());
    KTools::String name = "Later";
    FindElemSetByName(reader, name, true);
    EXPECT_NE(model.FindElemSet("Later"), nullptr);
    reader.MainPass(0);
    name = "Bolt";
    FindElemSetByName(reader, name, true);
    EXPECT_STREQ(name.CStr(), "BOLT");
    KelTest::LogCapture log;
    name = "none";
    FindElemSetByName(reader, name, true);
    FindElemSetByName(reader, name, false);
    EXPECT_EQ(log.Warnings("Elem set none not defined; check case and/or spelling"), 1);
    reader.instanceElemIds.Insert("Part-1-1", KTools::Dict<int, int>());
    reader.instanceElemIds.Lookup("Part-1-1")->Insert(25, 225);
    EXPECT_EQ(FindInstanceElemId(reader, "PART-1-1.25"), 225);
    EXPECT_EQ(FindInstanceElemId(reader, "Part-1-1.x"), -1);
    EXPECT_EQ(FindInstanceElemId(reader, "25"), -1);
}

TEST(AbaqusReadElement, AssemblyLevelIdsAreRenumbered)
{
    FemModel model;
    AbaqusFileStack files;
    const std::string path = AbaqusTest::WriteDeck(
        "abaqus_assembly_ids", "*NODE\n1, 0, 0, 0\n2, 1, 0, 0\n*ELEMENT, TYPE=SPRINGA\n5, P.3, 17\n*ELSET, ELSET=S\n5\n"
                               "*NSET, NSET=N\n1, 2\n");
    files.Open(path.c_str());
    AbaqusModelReader reader(files, model, 0, false);
    for (int id = 1; id <= 100; ++id) model.AddNode(id + 1000, KTools::Vec3D(0, 0, 0), 0);
    model.AddNode(17, KTools::Vec3D(0, 0, 0), 0);
    reader.instanceNodeIds.Insert("P", KTools::Dict<int, int>());
    reader.instanceNodeIds.Lookup("P")->Insert(3, 1003);
    reader.current = &model;
    reader.structureLevel = AbaqusModelReader::kAssemblyLevel;
    // Handlers one after the other, as the dispatcher would call them at assembly level.
    ReadNode(reader);
    files.NextLine();
    ReadElement(reader);
    files.NextLine();
    ReadElset(reader);
    files.NextLine();
    ReadNset(reader);
    EXPECT_NE(model.FindNode(1101), nullptr);
    EXPECT_NE(model.FindNode(1102), nullptr);
    EXPECT_EQ(AbaqusTest::Sorted(AbaqusTest::NodeSetIds(model, "N")), (std::vector<int>{1101, 1102}));
    const int spring = *reader.assemblyElemIds.Lookup(5);
    EXPECT_EQ(spring, 1);  // the next element id: the model had none
    const FemModel::Elem* elem = model.otherElems.Lookup(spring);
    ASSERT_NE(elem, nullptr);
    EXPECT_EQ(std::vector<int>(elem->nodes.begin(), elem->nodes.end()), (std::vector<int>{1003, 17}));
    EXPECT_EQ(ElemSetIds(model, "S"), (std::vector<int>{spring}));
}

}  // namespace
