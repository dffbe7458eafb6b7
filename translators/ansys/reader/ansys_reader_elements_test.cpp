/*
 * Exercises the element handlers of AnsysModelReader on small decks built as text: helpers lay out
 * EBLOCK records in fixed columns, a Deck holds the model and the reader, and the checks look at
 * the tables and elements left behind. Some tests run one handler at a time, where the line the
 * handler stops on matters, and others run the handlers over a whole deck. Type lines come before
 * the elements that use them, because a record is classified by the types known when it is read.
 * The last test feeds damaged decks and accepts only four kinds of exception.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "ktools/fem/id_set.hpp"
#include "ktools/fem/named_values.hpp"
#include "ktools/fem/section.hpp"
#include "testsupport/translators/ansys_mesh_test_support.hpp"
#include "testsupport/mutate.hpp"
#include "translators/ansys/reader/ansys_model_reader.hpp"
#include "translators/common/deck_numbers.hpp"

namespace {

using AnsysMeshTest::Deck;
using AnsysMeshTest::LogCapture;
using KTools::FemModel;
using KTools::List;
using KTools::String;

// Integers right-justified in fixed columns, as the records of (19i8) and the like.
std::string Ints(const std::vector<int>& values, int width = 8)
{
    // The width is a minimum: a value with more digits than the width would push all later fields
    // out of their columns. Ints({1, 186}, 9) gives 18 characters, with the 1 in column 9 and the
    // 186 ending in column 18.
    std::string line;
    for (const int v : values) {
        char field[32];
        std::snprintf(field, sizeof field, "%*d", width, v);
        line += field;
    }
    return line;
}

// An EBLOCK,19 record: material, type, real constant, section, element coordinate system,
// three zero fields, the node count, a zero field, the element id, then the nodes; a record of
// more than eight nodes continues on a second line.
std::string SolidRecord(int material, int type, int id, const std::vector<int>& nodes, int coordSys = 0,
                        int section = 1, int realConst = 1)
{
    // Eleven leading values put the first node at field 11, where OnEblock starts to read nodes.
    // The node count at field 8 must be the full count, since the reader uses it to decide whether
    // a second line follows.
    std::vector<int> first = {material, type, realConst, section, coordSys, 0, 0, 0, static_cast<int>(nodes.size()), 0, id};
    std::vector<int> rest;
    // Twenty nodes give 11 + 8 = 19 fields on the first line, which fills the (19i8) format
    // exactly, and 12 on the second. Eight nodes or fewer leave the second line out, as the reader
    // takes a continuation only for a count above eight.
    for (std::size_t i = 0; i < nodes.size(); ++i) (i < 8 ? first : rest).push_back(nodes[i]);
    return Ints(first) + "\n" + (rest.empty() ? "" : Ints(rest) + "\n");
}

// Each record must already end in a newline, as those of SolidRecord do. The ending can be
// replaced to close the block with an EN line instead of -1.
std::string Eblock(const std::string& records, const char* ending = "      -1")
{
    // The highest id only: the count of records is not declared, so the block is read to its end.
    return "EBLOCK,19,SOLID,100\n(19i8)\n" + records + ending + "\n";
}

// The second argument is a count and not the last id: Range(101, 20) runs from 101 to 120.
std::vector<int> Range(int first, int count)
{
    std::vector<int> ids;
    for (int i = 0; i < count; ++i) ids.push_back(first + i);
    return ids;
}

List<int> ToList(const std::vector<int>& ids)
{
    List<int> list;
    for (const int id : ids) list.Append(id);
    return list;
}

// Order counts as well as content, since node order defines an element. The counts are compared
// first so that the loop cannot index past the end of the expected ids.
bool SameIds(const List<int>& list, const std::vector<int>& ids)
{
    if (list.Count() != static_cast<int>(ids.size())) return false;
    for (int i = 0; i < list.Count(); ++i)
        if (list[i] != ids[static_cast<std::size_t>(i)]) return false;
    return true;
}

// Reads through the element's values without a check, so the element must have some; HasValue can
// also be asked of an element without values.
int IntValue(const FemModel::Elem& elem, const char* name) { return FemModel::GetIntValue(*elem.values, name); }

bool HasValue(const FemModel::Elem& elem, const char* name) { return elem.values && elem.values->Contains(name); }

// ----- Element types -----

TEST(AnsysMeshElements, EtAndKeyopFillTheTypeTables)
{
    struct Case {
        const char* deck;
        int typeNumber;
        int ansysType;        // -1: not in the table
        int keyoptCount;      // pairs of the type; -1: none stored
    };
    // In the eighth case KEYOP,3,2,0 removes type 3, because only key option 1 can re-type a 200.
    // The following KEYOP,3,1,10 then finds no type and returns before it stores its pair, which
    // leaves one pair and no type.
    const Case kCases[] = {
        {"ET,1,186\n", 1, 186, -1},
        {"ET,2,SOLID186\n", 2, 0, -1},                          // a name reads 0
        {"ET,3\n", 3, -1, -1},                                  // too short: nothing
        {"ET,3,200\nKEYOP,3,1,10\n", 3, 45, 1},
        {"ET,3,200\nKEYOP,3,1,11\n", 3, 95, 1},
        {"ET,3,200\nKEYOP,3,1,6\n", 3, 200, 1},                 // stays a meshing aid
        {"ET,3,200\nKEYOP,3,1,9\n", 3, -1, 1},                  // no longer any type
        {"ET,3,200\nKEYOP,3,2,0\nKEYOP,3,1,10\n", 3, -1, 1},    // removed before it could be re-typed
        {"ET,4,174\nKEYOP,4,2,2\nKEYOP,4,12,5\n", 4, 174, 2},   // other types keep their number
        {"KEYOP,5,1,1\n", 5, -1, -1},                           // unknown type: nothing
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.deck);
        Deck deck(c.deck);
        AnsysMeshTest::RunMeshHandlers(deck);
        const AnsysModelReader& reader = *deck.reader;
        const int* ansysType = reader.etTable.Lookup(c.typeNumber);
        // Only a negative number means absent. Zero is a real entry here: a type given by name is
        // stored with the value 0, so the lookup must succeed.
        if (c.ansysType < 0) {
            EXPECT_EQ(ansysType, nullptr);
        } else {
            ASSERT_NE(ansysType, nullptr);
            EXPECT_EQ(*ansysType, c.ansysType);
        }
        const List<FemModel::IFPair>* pairs = reader.keyoptTable.Lookup(c.typeNumber);
        // Type and pairs are checked apart because they can differ: KEYOP,3,1,9 takes the type out
        // of its table but still stores the pair.
        if (c.keyoptCount < 0) {
            EXPECT_EQ(pairs, nullptr);
        } else {
            ASSERT_NE(pairs, nullptr);
            EXPECT_EQ(pairs->Count(), c.keyoptCount);
        }
    }
    // The table above checks only how many pairs there are; this deck checks their numbers and
    // that they stay in the order of the KEYOP lines.
    Deck deck("ET,4,174\nKEYOP,4,2,2\nKEYOP,4,12,5\n");
    AnsysMeshTest::RunMeshHandlers(deck);
    const List<FemModel::IFPair>& pairs = *deck.reader->keyoptTable.Lookup(4);
    EXPECT_EQ(pairs[0].first, 2);
    EXPECT_EQ(pairs[0].second, 2.0);
    EXPECT_EQ(pairs[1].first, 12);
    EXPECT_EQ(pairs[1].second, 5.0);
    EXPECT_EQ(deck.reader->section, String("PRE_NODE"));
}

TEST(AnsysMeshElements, EtblockRecordsGiveTypesAndKeyOptions)
{
    // (2i9,19a9): the number, the ANSYS type, then one field holding every key option.
    const std::string deckText = "ETBLOCK,2,2\n(2i9,19a9)\n" + Ints({1, 186, 0, 0, 0, 0, 0, 0}, 9) + "\n" +
                                 Ints({2, 174, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5}, 9) + "\n       -1\nTYPE,1\n";
    // The KEYOP line stands before the block so that type 2 already has the pair 7, 7 when ETBLOCK
    // is read.
    Deck deck("KEYOP,2,7,7\n" + deckText);
    deck.reader->etTable.Insert(2, 999);  // KEYOP needs the type; the block replaces its pairs
    deck.Run(&AnsysModelReader::OnKeyop);
    deck.Next();
    // The handler stops on the closing line and does not step past it, so moving on to TYPE is
    // left to the caller.
    EXPECT_EQ(deck.Run(&AnsysModelReader::OnEtblock), "       -1");
    const AnsysModelReader& reader = *deck.reader;
    EXPECT_EQ(*reader.etTable.Lookup(1), 186);
    EXPECT_EQ(*reader.etTable.Lookup(2), 174);
    // All key options of type 1 are zero, and zero options are not stored, so the type gets no
    // entry at all instead of an empty list.
    EXPECT_EQ(reader.keyoptTable.Lookup(1), nullptr);
    const List<FemModel::IFPair>* pairs = reader.keyoptTable.Lookup(2);
    ASSERT_NE(pairs, nullptr);
    // Two pairs and not three: the list from the block replaces the earlier 7, 7. The value at
    // position 1 becomes option 2 and the one at position 11 becomes option 12.
    ASSERT_EQ(pairs->Count(), 2);
    EXPECT_EQ((*pairs)[0].first, 2);
    EXPECT_EQ((*pairs)[0].second, 2.0);
    EXPECT_EQ((*pairs)[1].first, 12);
    EXPECT_EQ((*pairs)[1].second, 5.0);
    EXPECT_EQ(reader.section, String("PRE_NODE"));
}

TEST(AnsysMeshElements, TypeLineIsKeptOnlyForAKnownType)
{
    const struct {
        const char* deck;
        bool kept;
    } kCases[] = {{"ET,1,186\nTYPE,1\n", true}, {"ET,1,186\nTYPE,2\n", false}, {"ET,1,186\nTYPE\n", false}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.deck);
        Deck deck(c.deck);
        deck.Run(&AnsysModelReader::OnEt);
        deck.Next();
        // OnType returns on a line without a number before it touches the flag, so the flag needs
        // a known value for the last case to mean anything.
        deck.reader->passThroughRequested = false;
        deck.Run(&AnsysModelReader::OnType);
        EXPECT_EQ(deck.reader->passThroughRequested, c.kept);
    }
}

// ----- EBLOCK -----

TEST(AnsysMeshElements, EblockBrickGoesIntoTheSectionOfItsMaterial)
{
    const std::vector<int> nodes = Range(101, 20);
    // Material 2, type 1, id 7, section number 3 and real constant 4 all differ, so a field read
    // from the wrong column shows up in the checks below.
    Deck deck("ET,1,186\n" + Eblock(SolidRecord(2, 1, 7, nodes, 0, 3, 4)) + "FINISH\n");
    deck.Run(&AnsysModelReader::OnEt);
    deck.Next();
    EXPECT_EQ(deck.Run(&AnsysModelReader::OnEblock), "      -1");
    EXPECT_EQ(deck.reader->section, String("PRE_SOLU"));

    FemModel& model = deck.model;
    ASSERT_EQ(model.elems.Count(), 1);
    const FemModel::Elem& elem = *model.FindElem(7);
    EXPECT_EQ(elem.type, FemModel::kBrick20);
    ASSERT_EQ(elem.nodes.Count(), 20);
    // The record spread over two lines: eight nodes on the first, twelve on the second.
    List<int> asRead;
    // This solid keeps its nodes in the order read, so KeepNativeNodeList only marks the element's
    // own value as the list. The model must still give the list back when asked by element id.
    ASSERT_TRUE(model.NativeNodeList(7, asRead));
    EXPECT_TRUE(SameIds(asRead, nodes));
    EXPECT_EQ(*model.nativeElemTypes.Lookup(7), 186);
    EXPECT_EQ(IntValue(elem, "native_element_eset"), 1);
    EXPECT_EQ(IntValue(elem, "native_element_rc"), 4);
    EXPECT_TRUE(SameIds(*AnsysMeshTest::IntListValue(elem.values, "native_node_list"), nodes));

    const FemModel::Section* section = model.FindSectionById(elem.section);
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(section->material, 2);
    EXPECT_EQ(section->coordSys, 0);
    const FemModel::IdSet* set = model.FindElemSet(String::Format("section_elset_%d", section->elemSet));
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->id, section->elemSet);
    EXPECT_TRUE(set->Contains(7));
    // The section's set does not take the place of the whole-model set.
    EXPECT_NE(section->elemSet, 0);
    ASSERT_NE(model.FindElemSet(FemModel::kAllElemsSetName), nullptr);
    EXPECT_EQ(model.FindElemSet(FemModel::kAllElemsSetName)->id, 0);
}

TEST(AnsysMeshElements, SectionsAreSharedByMaterialAndCoordinateSystemAcrossBlocks)
{
    // All five elements share the same nodes, so only material and coordinate system can tell
    // their sections apart.
    const std::vector<int> nodes = Range(1, 8);
    const std::string deckText = "ET,1,185\n" +
                                 Eblock(SolidRecord(1, 1, 1, nodes) + SolidRecord(1, 1, 2, nodes, 11) +
                                        SolidRecord(2, 1, 3, nodes)) +
                                 Eblock(SolidRecord(1, 1, 4, nodes) + SolidRecord(1, 1, 5, nodes, 11));
    Deck deck(deckText);
    AnsysMeshTest::RunMeshHandlers(deck);
    const FemModel& model = deck.model;
    ASSERT_EQ(model.elems.Count(), 5);
    // The five records use three keys of material and coordinate system: 1 and 0, 1 and 11, 2 and
    // 0. The second block finds its two keys in the reader's table, which outlives the single
    // OnEblock call.
    EXPECT_EQ(model.sections.Count(), 3);
    EXPECT_EQ(model.FindElem(1)->section, model.FindElem(4)->section);
    EXPECT_EQ(model.FindElem(2)->section, model.FindElem(5)->section);
    EXPECT_NE(model.FindElem(1)->section, model.FindElem(2)->section);
    EXPECT_NE(model.FindElem(1)->section, model.FindElem(3)->section);
    EXPECT_EQ(model.FindSectionById(model.FindElem(2)->section)->coordSys, 11);
    const FemModel::IdSet* set = model.elemSets.Lookup(model.FindSectionById(model.FindElem(1)->section)->elemSet);
    // Elements 1 and 4, one from each block: the second block adds to the existing set and does
    // not start a new one.
    EXPECT_EQ(set->Count(), 2);
}

TEST(AnsysMeshElements, EblockEndsAndOtherLayoutsAreNotRead)
{
    {
        // An EN line ends the block and is consumed with it.
        Deck deck("ET,1,185\n" + Eblock(SolidRecord(1, 1, 1, Range(1, 8)), "EN,R5.5,ATTR,      -1,") + "FINISH\n");
        AnsysMeshTest::RunMeshHandlers(deck);
        EXPECT_EQ(deck.model.elems.Count(), 1);
    }
    {
        Deck deck("EBLOCK,19,SOLID\n(19i8)\n" + SolidRecord(1, 1, 1, Range(1, 8)) + "EN,R5.5,ATTR,      -1,\nFINISH\n");
        // Run stops on the EN line itself, and the next step goes to FINISH, so a caller that
        // moves on never hands this EN line to OnEn.
        EXPECT_EQ(deck.Run(&AnsysModelReader::OnEblock), "EN,R5.5,ATTR,      -1,");
        deck.Next();
        EXPECT_EQ(deck.Line(), "FINISH");
    }
    // The last of these has a word where the layout number belongs; it reads as 0, which is
    // neither of the two known layouts.
    for (const char* layout : {"EBLOCK,10,SOLID", "EBLOCK,20", "EBLOCK,SOLID"}) {
        SCOPED_TRACE(layout);
        Deck deck(std::string(layout) + "\n(19i8)\n" + SolidRecord(1, 1, 1, Range(1, 8)));
        EXPECT_EQ(deck.Run(&AnsysModelReader::OnEblock), layout);  // nothing read past its line
        // Both tables are counted, since a record read by mistake could end up as a solid or as an
        // other element.
        EXPECT_EQ(deck.model.elems.Count() + deck.model.otherElems.Count(), 0);
    }
}

TEST(AnsysMeshElements, OlderLayoutTakesTheIdFromField3)
{
    // EBLOCK,18: the element id in field 3, no section number.
    const std::vector<int> record = {1, 1, 1, 42, 0, 0, 0, 0, 4, 0, 0, 11, 12, 13, 14};
    Deck deck("ET,1,181\nEBLOCK,18\n(15i8)\n" + Ints(record) + "\n      -1\n");
    AnsysMeshTest::RunMeshHandlers(deck);
    const FemModel::Elem* elem = deck.model.otherElems.Lookup(42);
    ASSERT_NE(elem, nullptr);
    EXPECT_TRUE(SameIds(elem->nodes, {11, 12, 13, 14}));
    // Field 3 holds the id 42 in this layout, so the section number is set to 1 and not taken from
    // that field.
    EXPECT_EQ(IntValue(*elem, "native_element_secid"), 1);
}

TEST(AnsysMeshElements, ElementClassesAreStoredByTheirKind)
{
    // Types: 1 SOLID185, 2 CONTA174, 3 TARGE170, 4 SURF154, 5 SHELL181 with key options,
    // 6 MESH200, 7 COMBIN52-like 52; type 9 is not declared.
    const std::string deckText =
        "ET,1,185\nET,2,174\nET,3,170\nET,4,154\nET,5,181\nKEYOP,5,3,2\nET,6,200\nKEYOP,6,1,6\nET,7,52\n" +
        Eblock(SolidRecord(1, 1, 1, Range(1, 8)) + SolidRecord(3, 2, 2, Range(1, 8), 0, 5, 6) +
               SolidRecord(4, 3, 3, {1, 2, 3}) + SolidRecord(1, 4, 4, {1, 2, 3, 4}, 11) +
               SolidRecord(1, 5, 5, {1, 2, 3, 4}, 0, 8) + SolidRecord(1, 6, 6, {1, 2, 3, 4}) +
               SolidRecord(1, 7, 7, {1, 2}) + SolidRecord(1, 9, 9, {1, 2, 3, 4}));
    Deck deck(deckText);
    AnsysMeshTest::RunMeshHandlers(deck);
    const FemModel& model = deck.model;

    EXPECT_TRUE(model.HasElem(1));
    // Together with the next two checks this shows that elements 6 and 7 are in neither table.
    EXPECT_EQ(model.elems.Count(), 1);
    EXPECT_FALSE(model.HasOtherElem(6));  // meshing aid: dropped
    EXPECT_FALSE(model.HasOtherElem(7));
    List<int> asRead;
    EXPECT_TRUE(model.NativeNodeList(6, asRead));  // though its node list was read

    // Contact: the material as its int, outside every section set.
    const FemModel::Elem& contact = *model.otherElems.Lookup(2);
    // For a contact element the section member holds the material number 3 itself, as no section
    // is looked up or made for it.
    EXPECT_EQ(contact.section, 3);
    EXPECT_EQ(IntValue(contact, "native_element_et"), 174);
    EXPECT_EQ(IntValue(contact, "native_element_rc"), 6);
    EXPECT_EQ(IntValue(contact, "native_element_secid"), 5);
    String etype;
    // The name is built from the ANSYS type number and the node count: type 174 with eight nodes.
    EXPECT_EQ(FemModel::GetStringValue(*contact.values, etype, "native_element_etype"), String("ANS_174_8"));
    EXPECT_EQ(FemModel::GetStringValue(*model.otherElems.Lookup(3)->values, etype, "native_element_etype"),
              String("ANS_170_3"));

    // Surface effect: its section id as its int, but not in the section's set.
    const FemModel::Elem& surface = *model.otherElems.Lookup(4);
    const FemModel::Section* surfaceSection = model.FindSectionById(surface.section);
    ASSERT_NE(surfaceSection, nullptr);
    EXPECT_EQ(surfaceSection->material, 1);
    EXPECT_EQ(surfaceSection->coordSys, 11);
    // Element 4 is the only one with coordinate system 11, so its section and that section's set
    // were made for it, and the set must exist but stay without it.
    EXPECT_FALSE(model.elemSets.Lookup(surfaceSection->elemSet)->Contains(4));

    // Other element of a declared type: in its section and set, with the type's key options.
    const FemModel::Elem& shell = *model.otherElems.Lookup(5);
    // Elements 1 and 5 both have material 1 and coordinate system 0, so the solid and the shell
    // share one section.
    EXPECT_EQ(shell.section, model.FindElem(1)->section);
    EXPECT_TRUE(model.elemSets.Lookup(model.FindSectionById(shell.section)->elemSet)->Contains(5));
    EXPECT_EQ(IntValue(shell, "native_element_eset"), 5);
    EXPECT_EQ(IntValue(shell, "native_element_secid"), 8);
    EXPECT_EQ(IntValue(shell, "native_element_eshp"), 0);
    ASSERT_TRUE(HasValue(shell, "native_element_keyop"));
    EXPECT_EQ(FemModel::GetStringValue(*shell.values, etype, "native_element_etype"), String("ANS_181_4"));

    // Undeclared type in a deck with types: an other element without the type's values.
    const FemModel::Elem& unknown = *model.otherElems.Lookup(9);
    // The type number from the record is kept although the type table has no entry for 9; the
    // three values checked next are set only when that lookup succeeds.
    EXPECT_EQ(IntValue(unknown, "native_element_eset"), 9);
    EXPECT_FALSE(HasValue(unknown, "native_element_et"));
    EXPECT_FALSE(HasValue(unknown, "native_element_keyop"));
    EXPECT_FALSE(HasValue(unknown, "native_element_etype"));
}

TEST(AnsysMeshElements, WithoutTypesTheNodeCountTellsTheSolid)
{
    // With no ET line the type table stays empty, so type 1 in these records means nothing and the
    // node count has to decide. Counts of 8, 10 and 20 give solids, while 4 nodes stay an other
    // element.
    Deck deck(Eblock(SolidRecord(1, 1, 1, Range(1, 10)) + SolidRecord(1, 1, 2, Range(1, 4)) +
                     SolidRecord(1, 1, 3, Range(1, 20)) + SolidRecord(1, 1, 4, Range(1, 8))));
    AnsysMeshTest::RunMeshHandlers(deck);
    const FemModel& model = deck.model;
    EXPECT_EQ(model.FindElem(1)->type, FemModel::kTet10);
    EXPECT_EQ(*model.nativeElemTypes.Lookup(1), 187);
    EXPECT_TRUE(model.HasOtherElem(2));
    EXPECT_EQ(model.FindElem(3)->type, FemModel::kBrick20);
    EXPECT_EQ(model.FindElem(4)->type, FemModel::kBrick8);
    EXPECT_EQ(*model.nativeElemTypes.Lookup(4), 185);
}

// ----- EN, SE and the section commands -----

TEST(AnsysMeshElements, EnLinesReadElementsOfEveryNodeCount)
{
    // The release decides where the id stands: R5.5 and UNBL have it in token 9, R5.3 in token 7
    // because the two zero fields are missing. A node count of -1 marks the end line, which gives
    // no element.
    const std::string deckText =
        "ET,1,186\nET,2,181\n"
        "EN,R5.5,ATTR,20,2,1,3,0,0,      31\n"
        "EN,R5.5,NODE,1,2,3,4,5,6,7,8\n"
        "EN,R5.5,NODE,9,10,11,12,13,14,15,16\n"
        "EN,R5.5,NODE,17,18,19,20\n"
        "EN,R5.3,ATTR,4,2,2,5,      32\n"
        "EN,R5.3,NODE,1,2,3,4,0,0,0,0\n"
        "EN,UNBL,ATTR,4,2,2,5,0,0,      33\n"
        "EN,R5.5,NODE,1,2,3,4,0,0,0,0\n"
        "EN,R5.5,ATTR,      -1,\n"
        "EN,R6.0,ATTR,4,2,2,5,0,0,      34\n"
        "FINISH\n";
    Deck deck(deckText);
    AnsysMeshTest::RunMeshHandlers(deck);
    const FemModel& model = deck.model;

    const FemModel::Elem* brick = model.FindElem(31);
    ASSERT_NE(brick, nullptr);
    EXPECT_EQ(brick->type, FemModel::kBrick20);
    // The 20 ids come from three NODE lines as 8, then 8, then 20 - 16 = 4.
    EXPECT_TRUE(SameIds(*AnsysMeshTest::IntListValue(brick->values, "native_node_list"), Range(1, 20)));
    EXPECT_EQ(IntValue(*brick, "native_element_rc"), 3);
    List<int> asRead;
    EXPECT_FALSE(model.NativeNodeList(31, asRead));  // only EBLOCK keeps the list as read
    EXPECT_EQ(model.FindSectionById(brick->section)->material, 2);

    for (const int id : {32, 33}) {
        SCOPED_TRACE(id);
        const FemModel::Elem* shell = model.otherElems.Lookup(id);
        ASSERT_NE(shell, nullptr);
        // The first NODE line gives eight ids whatever the count says, so the four zeros are kept
        // in the node list of an element with a count of 4.
        EXPECT_TRUE(SameIds(shell->nodes, {1, 2, 3, 4, 0, 0, 0, 0}));
        EXPECT_EQ(IntValue(*shell, "native_element_secid"), 1);
        EXPECT_EQ(IntValue(*shell, "native_element_eshp"), 0);
        EXPECT_EQ(IntValue(*shell, "native_element_rc"), 5);
    }
    EXPECT_FALSE(model.HasOtherElem(34));  // unknown release: ignored
    EXPECT_EQ(model.otherElems.Count(), 2);
}

TEST(AnsysMeshElements, SeStoresAnElementTypeHolder)
{
    {
        // The type number is token 6, the last 3 on the SE line, so the line needs at least seven
        // values.
        Deck deck("ET,3,154\nKEYOP,3,2,1\nSE,1,2,3,4,5,3\n");
        LogCapture log;
        AnsysMeshTest::RunMeshHandlers(deck);
        // The holder has no element number of its own and is stored under id 0.
        const FemModel::Elem* holder = deck.model.otherElems.Lookup(0);
        ASSERT_NE(holder, nullptr);
        EXPECT_EQ(holder->nodes.Count(), 0);
        EXPECT_EQ(IntValue(*holder, "native_element_eset"), 3);
        EXPECT_EQ(IntValue(*holder, "native_element_et"), 154);
        EXPECT_TRUE(HasValue(*holder, "native_element_keyop"));
        String etype;
        EXPECT_EQ(FemModel::GetStringValue(*holder->values, etype, "native_element_etype"), String("ANS_154_0"));
        EXPECT_TRUE(deck.reader->passThroughRequested);
        EXPECT_EQ(log.TakeWarningsContaining("not processed"), 0);
    }
    {
        Deck deck("SE,1,2,3,4,5\n");
        LogCapture log;
        deck.Run(&AnsysModelReader::OnSe);
        EXPECT_EQ(deck.model.otherElems.Count(), 0);
        // The flag and the deck section are set before the length check, so a line that is too
        // short is still passed through and only the holder is not made.
        EXPECT_TRUE(deck.reader->passThroughRequested);
        EXPECT_EQ(deck.reader->section, String("PRE_SOLU"));
        EXPECT_EQ(log.TakeWarningsContaining("SE,1,2,3,4,5 not processed"), 1);
    }
}

TEST(AnsysMeshElements, SectionCommandsArePassedThroughByLoadStep)
{
    // Step 0 stands for the part of the deck before any load step; every other number places the
    // command with the boundary conditions.
    for (const int loadStep : {0, 2}) {
        SCOPED_TRACE(loadStep);
        Deck deck("SECTYPE,1,SHELL\n");
        deck.reader->currentLoadStep = loadStep;
        deck.Run(&AnsysModelReader::OnSection);
        EXPECT_TRUE(deck.reader->passThroughRequested);
        EXPECT_EQ(deck.reader->section, String(loadStep == 0 ? "PRE_SOLU" : "BCDATA"));
    }
}

// ----- Node helpers -----

TEST(AnsysMeshElements, DistinctElemNodesLeavesOutRepeatedNodes)
{
    struct Case {
        std::vector<int> nodes;
        std::vector<int> distinct;
    };
    // In the first 8-node triangle the seventh node repeats corner 3 and is left out; in the
    // second it repeats the sixth node, 5, and is left out for that reason. A count without a case
    // of its own, such as 5 or 0, adds nothing.
    const Case kCases[] = {
        {{1, 2, 3}, {1, 2, 3}},
        {{1, 2, 3, 4}, {1, 2, 3, 4}},
        {{1, 2, 3, 3}, {1, 2, 3}},
        {{1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}},
        {{1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4, 5, 6, 7, 8}},
        // A 6-node triangle written as an 8-node quadrilateral.
        {{1, 2, 3, 3, 4, 5, 3, 6}, {1, 2, 3, 4, 5, 6}},
        {{1, 2, 3, 3, 4, 5, 5, 6}, {1, 2, 3, 4, 5, 6}},
        {{1, 2, 3, 4, 5}, {}},
        {{}, {}},
    };
    for (const Case& c : kCases) {
        FemModel::Elem elem;
        elem.nodes = ToList(c.nodes);
        List<int> out;
        out.Append(99);  // appended to, not emptied
        DistinctElemNodes(elem, out);
        std::vector<int> expected = {99};
        expected.insert(expected.end(), c.distinct.begin(), c.distinct.end());
        EXPECT_TRUE(SameIds(out, expected)) << "nodes of count " << c.nodes.size();
    }
}

TEST(AnsysMeshElements, AddExistingNodesStopsAtTheFirstUnknownNode)
{
    // The deck only serves to get a reader with a model; the nodes are added directly below.
    Deck deck("FINISH\n");
    for (const int id : {1, 2, 3}) deck.model.AddNode(id, KTools::Vec3D(), 0);
    KTools::Dict<int, int> table;
    // An entry that is already there is overwritten, so the 7 must become 0 and the table still
    // ends with three entries.
    table.Insert(2, 7);
    EXPECT_FALSE(deck.reader->AddExistingNodes(ToList({1, 2, 3}), table));
    EXPECT_EQ(table.Count(), 3);
    EXPECT_EQ(*table.Lookup(2), 0);
    KTools::Dict<int, int> partial;
    // True means that a node is unknown. Node 3 is entered, 8 ends the loop, and 1 is never
    // reached although it exists, so entries made before the stop stay in the table.
    EXPECT_TRUE(deck.reader->AddExistingNodes(ToList({3, 8, 1}), partial));
    EXPECT_EQ(partial.Count(), 1);
    EXPECT_TRUE(partial.Contains(3));
}

// ----- Robustness -----

TEST(AnsysMeshElements, MutatedElementDecksEndInDocumentedErrorsOnly)
{
    const std::string text =
        "ET,1,186\nET,2,174\nKEYOP,2,2,1\nETBLOCK,1,1\n(2i9,19a9)\n" + Ints({3, 187, 0, 1}, 9) + "\n       -1\nTYPE,1\n" +
        Eblock(SolidRecord(1, 1, 1, Range(1, 20)) + SolidRecord(2, 2, 2, Range(1, 8)) + SolidRecord(1, 3, 3, Range(1, 10)) +
               SolidRecord(1, 9, 4, {1, 2, 3})) +
        "EN,R5.5,ATTR,20,2,1,3,0,0,      31\nEN,R5.5,NODE,1,2,3,4,5,6,7,8\nEN,R5.5,NODE,9,10,11,12,13,14,15,16\n"
        "EN,R5.5,NODE,17,18,19,20\nSE,1,2,3,4,5,2\nSECTYPE,1,SHELL\n";
    int failures = 0;
    for (const KelTest::Mutation& m : KelTest::Mutations(text, 1500, 107)) {
        SCOPED_TRACE(m.what);
        Deck deck(m.text);
        // An exception of another type is not caught here and fails the test, which is how an
        // undocumented error would show.
        try {
            AnsysMeshTest::RunMeshHandlers(deck);
        } catch (const KTools::FileIterator::NumValuesExc&) {
            ++failures;
        } catch (const AnsysFileStack::FormatError&) {
            ++failures;
        } catch (const FemModel::ElemIdRangeError&) {
            ++failures;
        } catch (const DeckNumbers::BadField&) {  // a handler's refusal, which the read names by line
            ++failures;
        }
        // These checks also run after a handler has thrown, so a model that was filled only in
        // part must keep them too.
        EXPECT_FALSE(deck.model.HasNode(0));
        // The whole-model set comes into being with the first element set, so a model that has no
        // sets yet has nothing to check.
        if (deck.model.elemSets.Count() > 0) {
            const FemModel::IdSet* whole = deck.model.FindElemSet(FemModel::kAllElemsSetName);
            ASSERT_NE(whole, nullptr) << "whole-model set lost";
            EXPECT_EQ(whole->id, 0);
        }
    }
    // At least one damaged deck must have been refused; otherwise the loop would say nothing about
    // the error paths.
    EXPECT_GT(failures, 0);
}

}  // namespace
