/*
 * Runs the component handlers of the ANSYS reader on small decks written as strings and checks
 * what they leave behind: node and element sets, a contact pair, the reader's section and
 * pass-through state, and the input position. A Deck holds the text, the reader and the model; Run
 * calls one handler on the current line and gives back the line it stopped on, and Next steps on
 * as the main pass would. State that a handler must overwrite is preset before Run, so that an
 * untouched value shows. Warnings are counted through a LogCapture, and the last tests cover
 * mutated decks and components without items.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ktools/fem/id_set.hpp"
#include "ktools/fem/section.hpp"
#include "testsupport/translators/ansys_mesh_test_support.hpp"
#include "translators/ansys/reader/ansys_model_reader.hpp"
#include "translators/common/deck_numbers.hpp"

namespace {

using AnsysMeshTest::Deck;
using AnsysMeshTest::LogCapture;

// Gives an empty vector for a null set as well as for an empty one, so a test that must tell a
// missing set from an empty one asserts the pointer separately.
std::vector<int> SetIds(const KTools::FemModel::IdSet* set)
{
    std::vector<int> out;
    if (set == nullptr) return out;
    KTools::List<int> ids;
    set->GetIds(ids, true);
    for (int id : ids) out.push_back(id);
    return out;
}

// Returns -999 when the set or pair has no value dictionary or no such key. A test can thus assert
// that an attribute was never written, since the values these decks give are small positive
// numbers.
int IntValue(const KTools::FemModel::ValueDictPtr& values, const char* name)
{
    if (!values || !values->Contains(name)) return -999;
    return KTools::FemModel::GetIntValue(*values, KTools::String(name));
}

// A negative value closes a range that starts after the last id added: 5, 7, -10 gives 5 and 7,
// then 8, 9 and 10. The 7 is not added a second time.
TEST(AnsysComponents, NodeComponentWithRange)
{
    Deck deck("CMBLOCK,BOTTOM,NODE,       3\n(8i10)\n         5         7       -10\nNEXT,1\n");
    deck.reader->mode = kAnsysReadOrdinary;
    // The handler stops on its last record and does not look ahead: the three declared values are
    // counted before range expansion, so five ids still come from a count of 3 and NEXT stays
    // unread.
    EXPECT_EQ(deck.Run(&AnsysModelReader::OnCmblock), "         5         7       -10");
    EXPECT_EQ(deck.reader->section, "PRE_SOLU");
    const KTools::FemModel::IdSet* set = deck.model.FindNodeSet("BOTTOM");
    ASSERT_NE(set, nullptr);
    // Only names with certain prefixes keep the order of the deck. A plain component is added
    // unordered, which is why its ids are sorted before they are compared.
    EXPECT_EQ(set->flags & KTools::FemModel::IdSet::kOrderedList, 0u);
    std::vector<int> ids = SetIds(set);
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<int>{5, 7, 8, 9, 10}));
}

// A component named again in another letter case is the same component: its ids go to the set
// of the name first written, and no second set is made.
TEST(AnsysComponents, NamesMatchFreeOfLetterCase)
{
    Deck deck("CMBLOCK,Bottom,NODE,2\n(8i10)\n         1         2\ncmblock,BOTTOM,node,1\n(8i10)\n         5\n"
              "CMBLOCK,Brick,ELEM,1\n(8i10)\n         3\ncmblock,brick,elem,1\n(8i10)\n         4\nNEXT\n");
    // Each Run ends on the last record of its block, so one Next is needed to reach the following
    // command. After the fourth block that step lands on NEXT, which shows that no block took a
    // line too many or too few.
    for (int i = 0; i < 4; ++i) {
        deck.Run(&AnsysModelReader::OnCmblock);
        deck.Next();
    }
    EXPECT_EQ(deck.Line(), "NEXT");
    std::vector<int> bottom = SetIds(deck.model.FindNodeSet("Bottom"));
    std::sort(bottom.begin(), bottom.end());
    // Node ids accumulate: the second block adds 5 to the 1 and 2 already held under the first
    // spelling.
    EXPECT_EQ(bottom, (std::vector<int>{1, 2, 5}));
    // The model's own lookup is exact in letter case; the match free of case is made by the reader
    // before it asks for the set.
    EXPECT_EQ(deck.model.FindNodeSet("BOTTOM"), nullptr);
    // A block names its element component anew (as in the upper-case deck); the name stays as
    // first written.
    EXPECT_EQ(SetIds(deck.model.FindElemSet("Brick")), (std::vector<int>{4}));
    EXPECT_FALSE(deck.model.elemSetNames.Contains("brick"));
}

// A component cut short kept what was read, as if the deck had named fewer ids: now the count
// not met fails the read naming the file and the line where the block stopped.
TEST(AnsysComponents, CmblockShortOfItsCountFails)
{
    struct Case {
        std::string deck;
        int line;
    };
    const Case kCases[] = {
        {"CMBLOCK,SHORT,NODE,5\n(8i10)\n         1         2\n", 3},             // the file ends
        {"CMBLOCK,SHORT,NODE,5\n(8i10)\n         1         2\nFINISH\n", 4},     // the next command
        {"CMBLOCK,BAD,NODE,2\n(8i10)\n         1        x2\nFINISH\n", 3},       // no number
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.deck);
        LogCapture log;
        Deck deck(c.deck);
        try {
            deck.Run(&AnsysModelReader::OnCmblock);
            FAIL() << "a short component was read";
        } catch (const AnsysFileStack::FormatError& e) {
            EXPECT_EQ(std::string(e.fileName.CStr()), deck.path);
            EXPECT_EQ(e.lineNumber, c.line);
        }
        EXPECT_EQ(log.WarningsContaining(deck.path + ", line " + std::to_string(c.line) + ":"), 1);
        // The set is made only after all declared values are read, so a block that fails midway
        // leaves no partial component in the model.
        EXPECT_EQ(deck.model.FindNodeSet("SHORT"), nullptr);
    }
}

TEST(AnsysComponents, TargetSetsAndOrder)
{
    struct Case {
        std::string deck;
        AnsysReadMode mode;
        const char* nodeSet;   // expected node set, or null
        const char* elemSet;   // expected element set, or null
        bool ordered;
        std::vector<int> ids;
    };
    // The name can outweigh the declared kind: FRONT_NODES_1 given as ELEM still becomes an
    // ordered node set with a lower-case name. A template ring of elements has its records read
    // but makes no set, and so does a kind that is neither NODE nor ELEM. CUT_SURFACE is renamed
    // in a local read.
    const Case cases[] = {
        {"CMBLOCK,FRONT_NODES_1,NODE,3\n(8i10)\n         9         3         4\n", kAnsysReadOrdinary, "front_nodes_1", nullptr, true, {9, 3, 4}},
        {"CMBLOCK,FRONT_NODES_1,ELEM,2\n(8i10)\n         9         3\n", kAnsysReadOrdinary, "front_nodes_1", nullptr, true, {9, 3}},
        {"CMBLOCK,All_Main_Side_2,NODE,2\n(8i10)\n         6         2\n", kAnsysReadOrdinary, "all_main_side_2", nullptr, true, {6, 2}},
        {"CMBLOCK,TEMPLATE_RING_3,ELEM,2\n(8i10)\n         6         2\n", kAnsysReadOrdinary, nullptr, nullptr, false, {}},
        {"CMBLOCK,CUT_SURFACE,NODE,1\n(8i10)\n         6\n", kAnsysReadLocal, "local_cut_surf", nullptr, false, {6}},
        {"CMBLOCK,EL1,ELEMENT,2\n(8i10)\n         1        -3\n", kAnsysReadOrdinary, nullptr, "EL1", false, {1, 2, 3}},
        {"CMBLOCK,NK,KP,2\n(8i10)\n         1         2\n", kAnsysReadOrdinary, nullptr, nullptr, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deck);
        Deck deck(c.deck);
        deck.reader->mode = c.mode;
        deck.Run(&AnsysModelReader::OnCmblock);
        if (c.nodeSet != nullptr) {
            const KTools::FemModel::IdSet* set = deck.model.FindNodeSet(c.nodeSet);
            ASSERT_NE(set, nullptr);
            std::vector<int> ids = SetIds(set);
            // Ordered sets are compared as read, so 9, 3, 4 must not come back as 3, 4, 9; sorting
            // here would hide a lost order.
            if (!c.ordered) std::sort(ids.begin(), ids.end());
            EXPECT_EQ(ids, c.ids);
            EXPECT_EQ((set->flags & KTools::FemModel::IdSet::kOrderedList) != 0, c.ordered);
        }
        if (c.elemSet != nullptr) {
            std::vector<int> ids = SetIds(deck.model.FindElemSet(c.elemSet));
            std::sort(ids.begin(), ids.end());
            EXPECT_EQ(ids, c.ids);
        }
        // The sets all_nodes and all_elements are not components of the deck, so each is taken off
        // the count when the model holds it; Contains counts as 1 or 0 in the sum.
        if (c.nodeSet == nullptr && c.elemSet == nullptr) {
            EXPECT_EQ(deck.model.nodeSetNames.Count() + deck.model.elemSetNames.Count() -
                          deck.model.nodeSetNames.Contains("all_nodes") - deck.model.elemSetNames.Contains("all_elements"),
                      0);
        }
    }
}

TEST(AnsysComponents, GlobalReadWarnsOfReservedNames)
{
    LogCapture log;
    // The reserved name is matched in upper case, so the lower-case spelling warns too. The
    // warning does not stop the read: the set is still made, under the name as written.
    Deck deck("CMBLOCK,auto_cut_surf,NODE,1\n(8i10)\n         1\n");
    deck.reader->mode = kAnsysReadGlobal;
    deck.Run(&AnsysModelReader::OnCmblock);
    EXPECT_EQ(log.TakeWarningsContaining("Imported model already contains nset auto_cut_surf"), 1);
    EXPECT_NE(deck.model.FindNodeSet("auto_cut_surf"), nullptr);
}

// The model holds no solid-model entities: a component of them travels as text.
TEST(AnsysComponents, CmOfAreasPassesThrough)
{
    LogCapture log;
    Deck deck("CM,SIDE,AREA\n");
    // The section is preset so that its clearing shows. The handler clears it before it looks at
    // the entity, and leaves for a solid-model entity before it asks whether the selection is
    // tracked.
    deck.reader->section = "X";
    deck.Run(&AnsysModelReader::OnCm);
    EXPECT_TRUE(deck.reader->passThroughRequested);
    EXPECT_EQ(deck.reader->section, "");
    EXPECT_EQ(log.TakeWarningsContaining("CM,SIDE,AREA - passed through"), 1);
    EXPECT_EQ(deck.model.FindNodeSet("SIDE"), nullptr);
}

TEST(AnsysComponents, ContactSurfaceBlock)
{
    LogCapture log;
    Deck deck("CMSEL,s,contact_surface_2_4\nET,3,170\nET,4,174\nET,5,173\nKEYOP,4,2,1\nMAT,1\nREAL,2\nTYPE,4\n"
              "ESURF\nallsel,all,all\nNEXT\n");
    // The surface's set must exist before the block is read: the handler only looks it up to
    // attach the attributes and does not create it.
    deck.model.GetOrAddNodeSet("contact_surface_2_4")->AddId(1);
    deck.reader->lastComment = "x";
    EXPECT_EQ(deck.Run(&AnsysModelReader::OnCmsel), "allsel,all,all");
    // The closing line is pushed back once the block is read, so the next step delivers it a
    // second time and its selection command still takes effect.
    deck.Next();
    EXPECT_EQ(deck.Line(), "allsel,all,all");  // read again by the dispatcher
    EXPECT_EQ(log.TakeWarningsContaining("173 contact element type not supported"), 1);
    // The name is built from the target type, the contact type and the real constant: ET,3,170
    // gives 3, ET,4,174 gives 4 and REAL,2 gives 2. The type 5 entry is only warned about and
    // changes neither number.
    const KTools::FemModel::ContactPair* pair = deck.model.contactPairs.Lookup("contact_pair_3_4_2");
    ASSERT_NE(pair, nullptr);
    EXPECT_EQ(IntValue(pair->values, "MAT_ID"), 1);
    EXPECT_EQ(IntValue(pair->values, "REAL_ID"), 2);
    EXPECT_EQ(IntValue(pair->values, "TARGET_ET"), 3);
    EXPECT_EQ(IntValue(pair->values, "CONTACT_ET"), 4);
    // KEYOP,4,2,1 is filed under element type 4, the contact side. Type 3 has no options, so its
    // key is left out instead of being stored as an empty list.
    EXPECT_FALSE(pair->values->Contains("TARGET_KEYOPS"));
    ASSERT_TRUE(pair->values->Contains("CONTACT_KEYOPS"));
    const auto& value = *pair->values->Lookup("CONTACT_KEYOPS");
    ASSERT_EQ(value->TypeCode(), KTools::FemModel::kValueIFPairList);
    const auto& keyops = static_cast<const KTools::FemModel::ValueIFPairList&>(*value).value;
    ASSERT_EQ(keyops.Count(), 1);
    EXPECT_EQ(keyops[0].first, 2);
    EXPECT_EQ(keyops[0].second, 1.0);
    const KTools::FemModel::IdSet* set = deck.model.FindNodeSet("contact_surface_2_4");
    EXPECT_EQ(IntValue(set->values, "native_element_mat"), 1);
    EXPECT_EQ(IntValue(set->values, "native_element_rc"), 2);
    EXPECT_EQ(IntValue(set->values, "native_element_eset"), 4);
    // The block has no ESYS line, so the coordinate system keeps its starting -1, and only values
    // above zero are written to the set.
    EXPECT_EQ(IntValue(set->values, "native_element_cs"), -999);
    EXPECT_EQ(deck.reader->lastComment, "");
}

TEST(AnsysComponents, OtherSelections)
{
    struct Case {
        const char* line;
        const char* section;
        bool passed;
    };
    // Component names match free of letter case, as the commands do. The selection is
    // evaluated, not kept as text: the loads after it are read onto the ids it selects.
    const Case cases[] = {{"CMSEL,S,NOSUCH", "", false},         {"CMSEL,S,BOTTOM", "PRE_BCDATA", false},
                          {"cmsel,s,bottom", "PRE_BCDATA", false}, {"CMSEL,S,Bottom", "PRE_BCDATA", false},
                          {"CMSEL,ALL", "", false},              {"cmsel,s,bottoms", "", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Deck deck(std::string(c.line) + "\n");
        deck.model.GetOrAddNodeSet("BOTTOM");
        // A set in the model is not enough for CMSEL: the name must also be noted as a component,
        // or the lookup fails and the selection is ignored with a warning.
        deck.reader->NoteComponent("BOTTOM");
        // Both fields start with values that no case expects, so the handler has to write them
        // itself. CMSEL,ALL and an unknown name leave the section empty; a component that is found
        // sets it, even one without ids, as here.
        deck.reader->section = "X";
        deck.reader->passThroughRequested = true;
        deck.Run(&AnsysModelReader::OnCmsel);
        EXPECT_EQ(deck.reader->section, c.section);
        EXPECT_EQ(deck.reader->passThroughRequested, c.passed);
    }
}

TEST(AnsysComponents, MutatedDecksEndInDocumentedOutcomes)
{
    const std::string text =
        "CMBLOCK,BOTTOM,NODE,       3\n(8i10)\n         5         7       -10\n"
        "CMBLOCK,FRONT_NODES_1,ELEM,2\n(8i10)\n         9         3\n"
        "CM,SIDE,NODE\nCMSEL,S,BOTTOM\n"
        "CMSEL,s,contact_surface_2_4\nET,3,170\nET,4,174\nKEYOP,4,2,1\nMAT,1\nREAL,2\nallsel,all,all\n";
    LogCapture log;
    // Only the way a read ends is checked, not what it yields: a damaged deck may be read to its
    // end or stop with one of the exceptions caught below. Another exception type would escape and
    // fail the test.
    for (const KelTest::Mutation& m : KelTest::Mutations(text, 1000, 108)) {
        SCOPED_TRACE(m.what);
        Deck deck(m.text);
        try {
            while (!deck.input.AtEnd()) {
                // Stands in for the main pass: a line without values has no first field to look
                // at, so it is stepped over. Each handler leaves the input on a line it has
                // finished with, or pushes one back, and the NextLine below moves on from there.
                if (deck.input.NumValues() > 0) {
                    const KTools::String key = deck.input.Current()[0].ToUpper();
                    if (key == "CMBLOCK") deck.reader->OnCmblock();
                    else if (key == "CM") deck.reader->OnCm();
                    else if (key == "CMSEL") deck.reader->OnCmsel();
                }
                deck.input.NextLine();
            }
        } catch (const KTools::FileIterator::NumValuesExc&) {
        } catch (const AnsysFileStack::FormatError&) {
        } catch (const AnsysFileStack::FileOpenError&) {
        } catch (const DeckNumbers::BadField&) {  // a handler's refusal, which the read names by line
        }
    }
}

}  // namespace

namespace {

// A component of no items was dropped and its format line reached the dispatcher as a command:
// it is kept as an empty set of its kind, its format line (when it has one) is read with it,
// and the next command is the main pass's next line.
TEST(AnsysComponents, EmptyComponentIsKeptAndItsFormatLineReadWithIt)
{
    struct Case {
        const char* deck;
        const char* name;
        bool element;
    };
    const Case kCases[] = {
        {"CMBLOCK,NO_ELEMS,ELEM,       0\n(8i10)\nFINISH\n", "NO_ELEMS", true},
        {"CMBLOCK,NO_NODES,NODE,       0\n(8i10)\nFINISH\n", "NO_NODES", false},
        {"CMBLOCK,NO_ELEMS,ELEMENT,0\nFINISH\n", "NO_ELEMS", true},  // no format line
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.deck);
        Deck deck(c.deck);
        deck.reader->mode = kAnsysReadOrdinary;
        deck.Run(&AnsysModelReader::OnCmblock);
        deck.Next();
        // With a format line, the handler consumes it and Next reaches FINISH. Without one, the
        // handler has already read FINISH, sees no opening parenthesis and pushes it back, so Next
        // delivers it again.
        EXPECT_EQ(deck.Line(), "FINISH");
        const KTools::FemModel::IdSet* set = c.element ? deck.model.FindElemSet(c.name) : deck.model.FindNodeSet(c.name);
        // This check has to come first, because SetIds would report a missing set as empty too.
        ASSERT_NE(set, nullptr);
        EXPECT_TRUE(SetIds(set).empty());
    }
}

}  // namespace
