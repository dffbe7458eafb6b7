/*
 * Runs the reader's D, DBLOCK, F and FBLOCK handlers over short decks and checks the conditions,
 * node sets and value tables they leave in the model. A typical test builds a LoadDeck, sets any
 * tables, time or extra node sets the handlers will consult, calls RunLoads and then inspects load
 * step 1. The setup has to come before RunLoads, because the handlers resolve tables and look up
 * crack sets while they read. Other tests cover the pre-scan, short command lines, loads on
 * undefined nodes and mutated decks. The numeric condition types in the expectations are the
 * FemModel::BoundCond values that the handlers choose between.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "ktools/fem/bound_cond.hpp"
#include "ktools/fem/id_set.hpp"
#include "testsupport/translators/ansys_mesh_test_support.hpp"
#include "testsupport/mutate.hpp"
#include "translators/common/deck_numbers.hpp"
#include "translators/ansys/reader/ansys_model_reader.hpp"

namespace {

using AnsysMeshTest::Deck;
using AnsysMeshTest::LogCapture;
using KTools::FemModel;
using KTools::String;

// A deck over a model with nodes 1 to 20.
struct LoadDeck : Deck {
    explicit LoadDeck(const std::string& text, AnsysReadMode mode = kAnsysReadOrdinary) : Deck(text)
    {
        // Nodes above 20 do not exist, so tests use numbers such as 96 to 99 or 99999 for loads on
        // undefined nodes.
        for (int id = 1; id <= 20; ++id) model.AddNode(id, KTools::Vec3D(id, 0.0, 0.0), 0);
        // Must be set before a handler runs: the mode picks the prefix of the set names and
        // decides whether time tables are turned into numbers.
        reader->mode = mode;
    }
    // Runs the load handlers on every D, DBLOCK, F and FBLOCK line; other lines are passed over.
    void RunLoads()
    {
        while (!input.AtEnd()) {
            if (input.NumValues() > 0) {
                // Taken before the handler moves the input, so the second test below still sees
                // the keyword of the line that started this pass; an F line following a D run is
                // not handled twice.
                const String keyword = input.Current()[0].ToUpper();
                if (keyword == "D" || keyword == "DBLOCK") reader->OnD();
                if (keyword == "F" || keyword == "FBLOCK") reader->OnF();
            }
            // A handler returns with its last line used up: the -1 line of a block, or a run whose
            // following line was pushed back. This one step therefore lands on the first line not
            // yet handled.
            input.NextLine();
        }
    }
    const FemModel::BoundCond& Cond(int step, int i) { return *model.GetLoadStep(step)->GetBoundCond(i); }
    int CondCount(int step) { return model.GetLoadStep(step)->conditionIds.Count(); }
    const FemModel::IdSet& SetOf(const FemModel::BoundCond& bc) { return *model.FindNodeSetById(bc.targetId); }
};

// A DBLOCK or FBLOCK record of the format (i9,a9,2e20.12): node, label, value, second value.
std::string Record(int node, const char* label, const char* value)
{
    // The widths match kBlockFormat: 9 + 9 + 20 + 20 = 58 characters, which fits the buffer. The
    // second value is never used as a load, but ReadBlock ends the block at a record with fewer
    // than four fields, so it has to be there. The caller adds the line break.
    char line[80];
    std::snprintf(line, sizeof line, "%9d%9s%20s%20s", node, label, value, "0.0");
    return line;
}
const char* const kBlockFormat = "(i9,a9,2e20.12)\n";

// Equal counts plus membership of each id mean the two sets are the same, provided the ids passed
// are distinct.
bool SetHolds(const FemModel::IdSet& set, std::initializer_list<int> ids)
{
    if (set.Count() != static_cast<int>(ids.size())) return false;
    for (int id : ids)
        if (!set.Contains(id)) return false;
    return true;
}

// Zero is a real value for a displacement, a fixed support, so it makes a constant condition; a
// single zero force does not, see ForceRules.
TEST(AnsysLoadsIn, EqualConstantDisplacementsShareOneSet)
{
    LoadDeck deck("D,12,UX,0.0\nD,13,UX,0.0\n");
    deck.RunLoads();
    ASSERT_EQ(deck.CondCount(1), 1);
    const FemModel::BoundCond& bc = deck.Cond(1, 0);
    EXPECT_EQ(bc.type, 2);
    EXPECT_EQ(bc.components, 1u);
    EXPECT_EQ(bc.value[0], 0.0);
    EXPECT_EQ(bc.targetKind, 1);
    const FemModel::IdSet& set = deck.SetOf(bc);
    EXPECT_EQ(set.name, String::Format("disp_%d", set.id));
    EXPECT_TRUE(SetHolds(set, {12, 13}));
    EXPECT_EQ(deck.model.GetLoadStep(1)->conditionScales[0], 1.0);
}

TEST(AnsysLoadsIn, DisplacementGroupingTable)
{
    struct Case {
        const char* deck;
        int conditions;
        int firstType;
        unsigned firstComponents;
    };
    // By row: unequal values on one label give one per-node condition; two labels give one
    // constant each, UX first; a lower-case label is stored in upper case; ROTZ has bit 64, since
    // the rotations use 16, 32 and 64; two different tables on one label give one condition per
    // node; an undefined node leaves no entry, yet the load step has been opened and is empty.
    const Case cases[] = {
        {"D,12,UX,0.0\nD,13,UX,0.5\n", 1, 1, 1},
        {"D,12,UX,0\nD,12,UY,0\n", 2, 2, 1},
        {"D,12,ux,%DT%\n", 1, 3, 1},
        {"D,5,ROTZ,1.5\n", 1, 2, 64},
        {"D,12,UZ,%A%\nD,13,UZ,%B%\n", 2, 3, 4},
        {"D,99999,UX,0\n", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deck);
        LoadDeck deck(c.deck);
        deck.RunLoads();
        ASSERT_EQ(deck.CondCount(1), c.conditions);
        if (c.conditions == 0) continue;
        EXPECT_EQ(deck.Cond(1, 0).type, c.firstType);
        EXPECT_EQ(deck.Cond(1, 0).components, c.firstComponents);
    }
}

TEST(AnsysLoadsIn, PerNodeDisplacementKeepsItsValueTable)
{
    LoadDeck deck("D,12,UX,0.0\nD,13,UX,0.5\n");
    deck.RunLoads();
    const FemModel::BoundCond& bc = deck.Cond(1, 0);
    ASSERT_EQ(bc.type, 1);
    EXPECT_EQ(bc.hasTable, 1);
    const FemModel::IdSet& set = deck.SetOf(bc);
    // The set was made for this condition, and its value table was appended last, so the index
    // points at the final one.
    ASSERT_EQ(bc.tableIndex, set.valueTables.Count() - 1);
    const KTools::Dict<int, double>& values = set.valueTables[bc.tableIndex];
    ASSERT_EQ(values.Count(), 2);
    EXPECT_EQ(*values.Lookup(12), 0.0);
    EXPECT_EQ(*values.Lookup(13), 0.5);
}

TEST(AnsysLoadsIn, TableReferenceKeepsPercentSigns)
{
    LoadDeck deck("D,12,UX,%DT%\n");
    deck.RunLoads();
    EXPECT_EQ(deck.Cond(1, 0).tableName, String("%DT%"));
}

TEST(AnsysLoadsIn, GlobalModeResolvesTimeTables)
{
    LoadDeck deck("D,12,UX,%DT%\n", kAnsysReadGlobal);
    // Kind 0 is what ResolveTimeTables looks for; a table of another kind, or one not listed,
    // would stay a reference and give type 3. The key includes the percent signs, as the entry's
    // text does.
    deck.reader->tableKinds.Insert(String("%DT%"), 0);
    KTools::List<KTools::List<double>> columns;
    KTools::List<double> times;
    KTools::List<double> values;
    for (double t : {0.0, 0.5, 1.0, 2.0}) times.Append(t);
    for (double v : {0.0, 10.0, 20.0, 40.0}) values.Append(v);
    columns.Append(times);
    columns.Append(values);
    deck.reader->tableValues.Insert(String("%DT%"), columns);
    deck.reader->time = 1.0;
    deck.RunLoads();
    ASSERT_EQ(deck.CondCount(1), 1);
    EXPECT_EQ(deck.Cond(1, 0).type, 2);
    // Time 1.0 equals the third time exactly, so the third value, 20, is taken without averaging.
    EXPECT_EQ(deck.Cond(1, 0).value[0], 20.0);
    // Between two times the mean of the two rows: (20 + 40) / 2 at 1.5; beyond the last, the last.
    deck.reader->time = 1.5;
    EXPECT_EQ(deck.reader->EvaluateTimeTable(String("%DT%")), 30.0);
    deck.reader->time = 9.0;
    EXPECT_EQ(deck.reader->EvaluateTimeTable(String("%DT%")), 40.0);
    // A negative time and an unknown table name both evaluate to 0.
    deck.reader->time = -1.0;
    EXPECT_EQ(deck.reader->EvaluateTimeTable(String("%DT%")), 0.0);
    EXPECT_EQ(deck.reader->EvaluateTimeTable(String("%NONE%")), 0.0);
}

TEST(AnsysLoadsIn, ForceRules)
{
    {
        // A single zero force adds no condition; it leaves a delete mark in the load step's values
        // instead.
        LoadDeck deck("F,12,FX,0.0\n");
        deck.RunLoads();
        EXPECT_EQ(deck.CondCount(1), 0);
        const KTools::FemModel::ValueDictPtr& values = deck.model.GetLoadStep(1)->values;
        ASSERT_TRUE(values.get() != nullptr);
        EXPECT_TRUE(values->Contains("delete_force"));
    }
    {
        // Two entries go through the grouping by label, which keeps forces per node even when
        // equal, so these zeros become a type 4 condition with two table rows.
        LoadDeck deck("F,12,FX,0.0\nF,13,FX,0.0\n");
        deck.RunLoads();
        ASSERT_EQ(deck.CondCount(1), 1);
        EXPECT_EQ(deck.Cond(1, 0).type, 4);
        EXPECT_EQ(deck.SetOf(deck.Cond(1, 0)).valueTables[deck.Cond(1, 0).tableIndex].Count(), 2);
    }
    {
        LoadDeck deck("F,12,MY,5.0\n");
        deck.RunLoads();
        ASSERT_EQ(deck.CondCount(1), 1);
        EXPECT_EQ(deck.Cond(1, 0).type, 8);
        // MY shares bit 2 with FY; the condition type is what tells a moment from a force.
        EXPECT_EQ(deck.Cond(1, 0).components, 2u);
        EXPECT_EQ(deck.Cond(1, 0).value[0], 5.0);
        const FemModel::IdSet& set = deck.SetOf(deck.Cond(1, 0));
        EXPECT_EQ(set.name, String::Format("force_%d", set.id));
    }
}

TEST(AnsysLoadsIn, CrackFrontForcesAreSkippedInLinesButReadInBlocks)
{
    const std::string text = "F,3,FX,1.0\nF,4,FY,2.0\nFBLOCK,2,2\n" + std::string(kBlockFormat) + Record(3, "FX", "1.0") + "\n-1\n";
    LoadDeck deck(text);
    // OnF collects the nodes of the crack sets when it starts, so the set must exist before
    // RunLoads. Node 3 is then dropped from the F run, leaving node 4, while ReadBlock makes no
    // such check and loads it.
    deck.model.GetOrAddNodeSet(String("ALL_FRONT_NODES"))->AddId(3);
    deck.RunLoads();
    ASSERT_EQ(deck.CondCount(1), 2);
    EXPECT_TRUE(SetHolds(deck.SetOf(deck.Cond(1, 0)), {4}));
    EXPECT_TRUE(SetHolds(deck.SetOf(deck.Cond(1, 1)), {3}));
}

TEST(AnsysLoadsIn, DblockRecordsAndRunEnd)
{
    // UX and ux become the same label, so both records share one constant condition. The D line
    // after -1 starts a run of its own and adds a second condition to the same step.
    LoadDeck deck("DBLOCK,2,2\n" + std::string(kBlockFormat) + Record(5, "UX", "2.5") + "\n" + Record(6, "ux", "2.5") +
                  "\n-1\nD,7,UY,1\nNSUBST,2\n");
    deck.RunLoads();
    ASSERT_EQ(deck.CondCount(1), 2);
    EXPECT_TRUE(SetHolds(deck.SetOf(deck.Cond(1, 0)), {5, 6}));
    EXPECT_EQ(deck.Cond(1, 0).value[0], 2.5);
    EXPECT_EQ(deck.Cond(1, 1).components, 2u);
}

TEST(AnsysLoadsIn, RunEndsAtFirstOtherLineWhichIsPushedBack)
{
    LoadDeck deck("D,1,UX,0\nD,2,UX,0\nNSUBST,2\n");
    // The first line after the run is pushed back: the main pass gets it again.
    EXPECT_EQ(deck.Run(&AnsysModelReader::OnD), "NSUBST,2");
    deck.Next();
    EXPECT_EQ(deck.Line(), "NSUBST,2");
}

TEST(AnsysLoadsIn, WrapperModeNamesGlobalSets)
{
    LoadDeck deck("D,1,UX,0\nF,2,FX,3\n", kAnsysReadByWrapper);
    deck.RunLoads();
    ASSERT_EQ(deck.CondCount(1), 2);
    // Find returning 0 means the name starts with the prefix; the id that follows is left open.
    EXPECT_EQ(deck.SetOf(deck.Cond(1, 0)).name.Find(String("global_disp_")), 0);
    EXPECT_EQ(deck.SetOf(deck.Cond(1, 1)).name.Find(String("global_force_")), 0);
}

// Supports on nodes the deck lacks are counted and said once when the reader ends; a force on
// such a node stops the read naming the command, the label and the node, never a load lost.
TEST(AnsysLoadsIn, SupportsOnMissingNodesAreCountedAndForcesThereStopTheRead)
{
    // Declared outside the deck's scope so that it is still capturing when the reader is
    // destroyed, which is when the dropped loads are reported.
    LogCapture log;
    {
        LoadDeck deck("D,99,UX,0\nD,1,UX,0\nD,98,UY,0\n");
        deck.RunLoads();
        EXPECT_EQ(deck.reader->droppedLoads.displacements, 2);
    }  // the reader ends here and reports
    // One warning carries the count for nodes 99 and 98 together.
    EXPECT_EQ(log.TakeWarningsContaining("2 displacement entries"), 1);
    struct Case {
        std::string text;
        const char* says;
    };
    // The line named is that of the offending load: the second line of the F run, and in the block
    // the record after the command and format lines.
    const Case kCases[] = {
        {"F,2,FZ,1\nF,97,FX,1\n", "line 2: F of label FX on node 97, which the deck does not define"},
        {"FBLOCK,1,1\n" + std::string(kBlockFormat) + Record(96, "FY", "1.0") + "\n-1\n",
         "line 3: FBLOCK record of label FY on node 96, which the deck does not define"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        LoadDeck deck(c.text);
        try {
            deck.RunLoads();
            ADD_FAILURE() << "read";
        } catch (const AnsysFileStack::FormatError& e) {
            EXPECT_NE(e.Text().Find(c.says), -1) << e.Text().CStr();
        }
    }
}

TEST(AnsysLoadsIn, FieldCountErrors)
{
    // Each deck stops before a field its handler must have: the value of D, the label of F, the
    // count of DBLOCK.
    const char* decks[] = {"D,1,UX\n", "F,1\n", "DBLOCK\n"};
    for (const char* text : decks) {
        SCOPED_TRACE(text);
        LoadDeck deck(text);
        EXPECT_THROW(deck.RunLoads(), KTools::FileIterator::NumValuesExc);
    }
}

TEST(AnsysLoadsIn, PrescanNotesUsedTables)
{
    LoadDeck deck("D,1,UX,%A%\nD,2,UX,%Z%\nF,1,FX,%B%\nF,1,FX,%S%\n");
    AnsysModelReader& r = *deck.reader;
    // %Z% is left out on purpose: a reference to a table the reader does not know must not be
    // noted.
    for (const char* name : {"%A%", "%B%", "%S%"}) r.tableKinds.Insert(String(name), 0);
    // Line-form F commands skip tables listed here, so %S% stays out of forceTables although its
    // kind is known.
    r.setTables.Insert(String("%S%"));
    r.prescanInput.Open(String(deck.path.c_str()));
    while (!r.prescanInput.AtEnd()) {
        if (r.prescanInput.NumValues() > 0) {
            const String keyword = r.prescanInput.Current()[0].ToUpper();
            if (keyword == "D") r.OnPrescanD();
            if (keyword == "F") r.OnPrescanF();
        }
        r.prescanInput.NextLine();
    }
    EXPECT_TRUE(r.displacementTables.Contains(String("%A%")));
    EXPECT_FALSE(r.displacementTables.Contains(String("%Z%")));
    EXPECT_TRUE(r.forceTables.Contains(String("%B%")));
    EXPECT_FALSE(r.forceTables.Contains(String("%S%")));
}

TEST(AnsysLoadsIn, MutatedDecksEndInDocumentedOutcomes)
{
    const std::string text =
        "D,1,UX,0.0\nD,2,UY,0.5\nD,3,ALL,0\nF,4,FX,%T%\nF,5,MZ,2.0\nDBLOCK,2,2\n" + std::string(kBlockFormat) +
        Record(5, "UZ", "1.0") + "\n-1\nFBLOCK,1,1\n" + kBlockFormat + Record(6, "FY", "2.0") + "\n-1\n";
    // A mutated deck may be read or refused with one of the three exceptions below; anything else
    // escapes the try and fails the test.
    for (const KelTest::Mutation& m : KelTest::Mutations(text, 1000, 115)) {
        SCOPED_TRACE(m.what);
        LoadDeck deck(m.text);
        try {
            deck.RunLoads();
        } catch (const KTools::FileIterator::NumValuesExc&) {
        } catch (const DeckNumbers::BadField&) {  // a handler's refusal, which the read names by line
        } catch (const AnsysFileStack::FormatError&) {
        }
        // A refusal can come after some conditions were made, so the ids already listed in the
        // last load step must still lead to existing conditions.
        for (int i = 0; i < deck.CondCount(deck.model.loadSteps.Count() - 1); ++i)
            ASSERT_NE(deck.model.GetLoadStep(-1)->GetBoundCond(i), nullptr);
    }
}

}  // namespace
