/*
 * Checks the deck reader's handling of tables, special parameters, load steps and pilot nodes, and
 * the mesh check, on small inputs written in the tests. A deck text becomes a Deck, which holds
 * the reader and its model; a test then runs the pre-scan, a single handler or the main pass and
 * looks at the reader's fields, the model's values and the captured warnings. Where both passes
 * run, the pre-scan comes first, because the table kinds and values it collects are looked up
 * later. Tests that call one step directly set by hand the state that earlier steps would have
 * left. The mesh checks build their model without a deck.
 */
#include <gtest/gtest.h>

#include <string>

#include "ktools/fem/bound_cond.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/section.hpp"
#include "mesh_common/check_mesh.hpp"
#include "testsupport/translators/ansys_mesh_test_support.hpp"
#include "translators/common/deck_numbers.hpp"
#include "translators/ansys/reader/ansys_model_reader.hpp"
#include "translators/ansys/reader/ansys_model_values.hpp"

namespace {

using AnsysMeshTest::Deck;
using AnsysMeshTest::LogCapture;

// Six numbers for two rows and one column: each line is one column with its key in front, so the
// times are 0 and 1 and the values 1 and 2.
const char* const kTableDeck =
    "/PREP7\n"
    "*DIM,TAB,TABLE,2,1,1,TIME,\n"
    "*PREAD,TAB,6\n"
    "0.0 0.0 1.0\n"
    "0.0 1.0 2.0\n"
    "END PREAD\n"
    "FINISH\n";

// The pre-scan reads through an input of its own, prescanInput, so the deck's file has to be
// opened there before RunPrescan.
void Prescan(Deck& deck)
{
    deck.reader->prescanInput.Open(KTools::String(deck.path.c_str()));
    deck.reader->RunPrescan();
}

TEST(AnsysTables, PrescanKindsAndValues)
{
    struct Case {
        std::string dim;
        int kind;  // -1: not a TIME table
    };
    // The field after TIME decides the kind, in either letter case: present but empty gives 0,
    // NODE 1, ELEM 2, and no field at all 3. The temperature lookup relies on these numbers: 0
    // gives one value to all nodes, 1 takes a column's first entry as a node number.
    const Case cases[] = {{"*DIM,TAB,TABLE,3,1,1,TIME,", 0}, {"*DIM,TAB,TABLE,3,1,1,TIME,NODE", 1},
                          {"*DIM,TAB,TABLE,3,1,1,time,Elem", 2}, {"*DIM,TAB,TABLE,3,1,1,TIME", 3},
                          {"*DIM,TAB,ARRAY,3,1,1,TIME,", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dim);
        // Three rows plus the key entry make four numbers a column, so 8 numbers fill two columns.
        // The index in TAB(1) is not part of the name: the table is found as %TAB%.
        Deck deck(c.dim + "\n*PREAD,TAB(1),8\n0 0 1 2\n0 1 2 3 9\nEND PREAD\n");
        Prescan(deck);
        const int* kind = deck.reader->tableKinds.Lookup("%TAB%");
        if (c.kind < 0) {
            EXPECT_EQ(kind, nullptr);
            continue;
        }
        // ASSERT, since the next line dereferences the pointer; a failure ends the whole test,
        // including the cases still to come.
        ASSERT_NE(kind, nullptr);
        EXPECT_EQ(*kind, c.kind);
        const auto* values = deck.reader->tableValues.Lookup("%TAB%");
        ASSERT_NE(values, nullptr);
        ASSERT_EQ(values->Count(), 2);  // the trailing 9 is dropped
        EXPECT_EQ((*values)[0].Count(), 4);
        EXPECT_EQ((*values)[1][2], 2.0);
    }
}

TEST(AnsysTables, SetLinesMakeASetTable)
{
    // The same *DIM line without a *PREAD block: values given one by one put the name in setTables
    // and leave it without a kind, so kind lookups do not find it.
    Deck deck("*DIM,TAB,TABLE,2,1,1,TIME,\n*SET,TAB(1,1),0\n");
    Prescan(deck);
    EXPECT_TRUE(deck.reader->setTables.Contains("%TAB%"));
    EXPECT_FALSE(deck.reader->tableKinds.Contains("%TAB%"));
}

TEST(AnsysTables, TransientAndDeltimWarnings)
{
    LogCapture log;
    // Both settings stand before the table, which is what makes them count. Two TIME lines follow,
    // yet one DELTIM warning is expected.
    Deck deck("DELTIM,0.1\nANTYPE,4\n*DIM,TAB,TABLE,2,1,1,TIME,\n*PREAD,TAB,6\n0 0 1\n0 1 2\nEND PREAD\nTIME,1\nTIME,2\n");
    Prescan(deck);
    EXPECT_EQ(log.TakeWarningsContaining("Transient analyis using node/time table not supported"), 1);
    // The same text is pre-scanned again before the second warning is counted; the expected 1
    // stands for one pre-scan, not for two.
    Deck again(KelTest::ReadFile(deck.path));
    Prescan(again);
    EXPECT_EQ(log.TakeWarningsContaining("DELTIM settings not supported with tables"), 1);
    // An ANTYPE after the table, and a TIME before any DELTIM, give neither warning.
    Deck later("TIME,1\n*DIM,TAB,TABLE,2,1,1,TIME,\n*PREAD,TAB,6\n0 0 1\n0 1 2\nEND PREAD\nANTYPE,4\nDELTIM,1\n");
    Prescan(later);
    EXPECT_EQ(log.TakeWarningsContaining("Transient analyis"), 0);
    Deck later2(KelTest::ReadFile(later.path));
    Prescan(later2);
    EXPECT_EQ(log.TakeWarningsContaining("DELTIM settings"), 0);
}

TEST(AnsysTables, PilotBoltAndSet)
{
    struct Case {
        const char* line;
        int node;
        const char* pilot;
        const char* bolt;
        bool passed;
    };
    // Whatever follows _NPILOT or _NBOLT is the name and the value is the node number it is stored
    // under. An empty name is stored too, as for node 7. Any other parameter is passed through as
    // text.
    const Case cases[] = {{"*SET,_NPILOTabc,12", 12, "abc", nullptr, false},
                          {"*SET,_NPILOT,7", 7, "", nullptr, false},
                          {"*SET,_NBOLT3,9", 9, nullptr, "3", false},
                          {"*SET,X,1", 1, nullptr, nullptr, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Deck deck(std::string(c.line) + "\n");
        deck.Run(&AnsysModelReader::OnSet);
        EXPECT_EQ(deck.reader->section, "PREP7");
        EXPECT_EQ(deck.reader->passThroughRequested, c.passed);
        const KTools::String* pilot = deck.reader->pilotNames.Lookup(c.node);
        const KTools::String* bolt = deck.reader->boltNames.Lookup(c.node);
        if (c.pilot != nullptr) {
            ASSERT_NE(pilot, nullptr);
            EXPECT_EQ(*pilot, c.pilot);
        } else {
            EXPECT_EQ(pilot, nullptr);
        }
        if (c.bolt != nullptr) {
            ASSERT_NE(bolt, nullptr);
            EXPECT_EQ(*bolt, c.bolt);
        }
    }
}

TEST(AnsysTables, IfSkipsToFirstEndif)
{
    // Skipping does not count nesting: it stops at the inner *ENDIF, so N,2 is the next line read
    // although the outer block is still open.
    Deck deck("*IF,A,EQ,1,THEN\n*IF,B,EQ,1,THEN\nN,1\n*ENDIF\nN,2\n*ENDIF\n");
    EXPECT_EQ(deck.Run(&AnsysModelReader::OnIf), "*ENDIF");
    deck.Next();
    EXPECT_EQ(deck.Line(), "N,2");
}

TEST(AnsysTables, TimeAndFriction)
{
    struct Case {
        const char* line;
        double friction;
    };
    // Friction is interpolated linearly between the given times and held at the end values outside
    // them. At 1.5 it is 0.2 + 0.5 * (0.4 - 0.2) = 0.3; 5 takes the last value, 0.4, and -1 the
    // first, 0.1.
    const Case cases[] = {{"TIME,1.5", 0.3}, {"TIME,5", 0.4}, {"TIME,-1", 0.1}, {"TIME,1", 0.2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Deck deck(std::string(c.line) + "\n");
        // The phase decides where TIME goes: in the solution to BCDATA and the current load step,
        // in preprocessing to PRE_SOLU and load step 0, as the last part of the test shows.
        deck.reader->phase = AnsysModelReader::kSolution;
        deck.reader->frictionTimes = {0.0, 1.0, 2.0};
        deck.reader->frictionValues = {0.1, 0.2, 0.4};
        deck.Run(&AnsysModelReader::OnTime);
        EXPECT_EQ(deck.reader->section, "BCDATA");
        EXPECT_NEAR(deck.reader->currentFriction, c.friction, 1e-12);
        const auto& values = deck.reader->CurrentLoadStepValues();
        EXPECT_NEAR(KTools::FemModel::GetFloatValue(values, "time_friction"), c.friction, 1e-12);
    }
    Deck pre("TIME,3\n");
    pre.reader->phase = AnsysModelReader::kPreprocessing;
    pre.Run(&AnsysModelReader::OnTime);
    EXPECT_EQ(pre.reader->section, "PRE_SOLU");
    EXPECT_EQ(KTools::FemModel::GetFloatValue(*pre.model.GetLoadStep(0)->values, "time"), 3.0);
}

// A TIME table referred to by a displacement (type 3) stays in a global-model read; the same
// table without a reference is dropped.
TEST(AnsysTables, GlobalReadKeepsOnlyReferencedTables)
{
    for (const bool referenced : {true, false}) {
        SCOPED_TRACE(referenced);
        Deck deck(kTableDeck);
        Prescan(deck);
        // Inserted in both runs, so the outcome depends only on whether a condition in a load step
        // names the table.
        deck.reader->displacementTables.Insert("%TAB%");
        if (referenced) {
            KTools::FemModel::BoundCond* bc = deck.model.AddBoundCond(3, 0, 0);
            bc->tableName = "%TAB%";
            // Ids and scales are parallel lists, so an entry in one needs its entry in the other.
            deck.model.GetLoadStep(0)->conditionIds.Append(bc->id);
            deck.model.GetLoadStep(0)->conditionScales.Append(1.0);
        }
        deck.reader->RunMainPass(kAnsysReadGlobal);
        // The name stays listed in both runs; only the entry in modelValues depends on the
        // reference.
        EXPECT_EQ(deck.reader->tableNames.Count(), 1);
        EXPECT_EQ(deck.model.modelValues.Contains(AnsysTableKey("%TAB%")), referenced);
    }
}

TEST(AnsysTables, CheckReportsNodeTables)
{
    struct Case {
        const char* dim;
        const char* pread;
        bool used;
        const char* warning;
        bool kept;
    };
    // A TIME,NODE table is removed with a warning only when a condition uses it; unused, it stays.
    // The last two cases warn but keep the table: one has a third dimension of 2, the other has a
    // *PREAD for another name and 6 numbers where 2 rows and 2 columns with their keys take (2+1)
    // * (2+1) = 9.
    const Case cases[] = {
        {"*DIM,TAB,TABLE,2,1,1,TIME,NODE", "*PREAD,TAB,6", true, "TIME,NODE table not converted to boundary conditions", false},
        {"*DIM,TAB,TABLE,2,1,1,TIME,NODE", "*PREAD,TAB,6", false, nullptr, true},
        {"*DIM,TAB,TABLE,2,1,2,TIME,", "*PREAD,TAB,6", true, "Cannot process table: TAB", true},
        {"*DIM,TAB,TABLE,2,2,1,TIME,", "*PREAD,OTHER,6", true, "Inconsistent table: TAB", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.dim) + " " + c.pread);
        LogCapture log;
        Deck deck("/COM\n");
        AnsysModelReader& reader = *deck.reader;
        // No pre-scan runs here, so the flag, the name and the stored table lines it would have
        // left are set by hand.
        reader.tablesToCheck = true;
        reader.tableNames.Append("%TAB%");
        KTools::FemModel::SetStringListValue(deck.model.modelValues, AnsysTableKey("%TAB%"),
                                             {c.dim, c.pread, "0 0 1 0 1 2"});
        if (c.used) {
            KTools::FemModel::BoundCond* bc = deck.model.AddBoundCond(6, 0, 0);
            bc->tableName = "%TAB%";
            deck.model.GetLoadStep(0)->conditionIds.Append(bc->id);
            deck.model.GetLoadStep(0)->conditionScales.Append(1.0);
        }
        reader.CheckAnsysTables();
        if (c.warning != nullptr) {
            EXPECT_EQ(log.TakeWarningsContaining(c.warning), 1);
        }
        EXPECT_EQ(deck.model.modelValues.Contains(AnsysTableKey("%TAB%")), c.kept);
    }
}

TEST(AnsysStatus, NoMaterialsAndEtNumbers)
{
    LogCapture log;
    Deck deck("/PREP7\nFINISH\n");
    deck.model.NewSection(3, 0);
    deck.model.NewSection(4, 0);
    // Numbers 1 and 2 are taken beforehand; the read adds 3 and 4 for the two sections, and the
    // idMap of each section ends up with four entries.
    deck.reader->etTable.Insert(1, 186);
    deck.reader->etTable.Insert(2, 170);
    deck.reader->RunMainPass(kAnsysReadOrdinary);
    EXPECT_EQ(log.TakeWarningsContaining("No material data found"), 1);
    EXPECT_GE(deck.model.materials.Count(), 1);
    EXPECT_EQ(*deck.reader->etTable.Lookup(3), 185);
    EXPECT_EQ(*deck.reader->etTable.Lookup(4), 187);
    for (auto it = deck.model.sections.Begin(); it.Valid(); it.Next()) EXPECT_EQ(it.Value().idMap.Count(), 4);
    EXPECT_FALSE(deck.model.modelValues.Contains("status_check_fail"));
}

TEST(AnsysStatus, PilotNodesBecomeReferenceNodes)
{
    Deck deck("/COM\n");
    deck.model.AddNode(5, KTools::Vec3D(1, 2, 3), 0);
    deck.reader->pilotNames.Insert(5, "p1");
    // No node 77 exists, so this name must create no reference node. Node 5 moves instead: it
    // leaves the mesh nodes and keeps its number and name as a reference node.
    deck.reader->pilotNames.Insert(77, "none");
    deck.reader->ConvertPilotAndBoltNodes();
    EXPECT_FALSE(deck.model.HasNode(5));
    const KTools::FemModel::Node* ref = deck.model.FindRefNode(5);
    ASSERT_NE(ref, nullptr);
    KTools::String text;
    EXPECT_EQ(KTools::FemModel::GetStringValue(*ref->values, text, "pilot_num"), "p1");
    EXPECT_EQ(deck.model.FindRefNode(77), nullptr);
}

TEST(CheckMeshTest, DoubledElementsAndCloseNodes)
{
    KTools::FemModel model;
    model.AddNode(1, KTools::Vec3D(0, 0, 0), 0);
    model.AddNode(2, KTools::Vec3D(1, 0, 0), 0);
    model.AddNode(3, KTools::Vec3D(0, 1, 0), 0);
    model.AddNode(4, KTools::Vec3D(0, 0, 1), 0);
    model.AddElem(1, 1, KTools::FemModel::kTet4, KTools::List<int>{1, 2, 3, 4});
    {
        CheckMesh clean(model);
        KTools::List<int> elems, nodes;
        // 0x1F sets the five lowest bits, so five checks run at once and none may report anything
        // for a single tetrahedron.
        EXPECT_EQ(clean.Run(0x1F, elems, nodes), 0);
    }
    model.AddNode(5, KTools::Vec3D(1e-5, 0, 0), 0);  // in no element: the edge length stays 1
    {
        CheckMesh close(model);
        KTools::List<int> elems, nodes;
        // The result counts nodes, not pairs: nodes 1 and 5, 1e-5 apart, give 2.
        EXPECT_EQ(close.Run(CheckMesh::kCloseNodes, elems, nodes), 2);
        EXPECT_EQ(nodes.Count(), 2);
    }
    // The same four nodes in reverse order: an element counts as doubled whatever the order of its
    // nodes.
    model.AddElem(3, 1, KTools::FemModel::kTet4, KTools::List<int>{4, 3, 2, 1});
    CheckMesh doubled(model);
    KTools::List<int> elems, nodes;
    EXPECT_EQ(doubled.Run(CheckMesh::kDoubledElems, elems, nodes), 1);
    KTools::FemModel empty;
    CheckMesh none(empty);
    // A model without elements returns 1, not 0, so a caller cannot read this result as a number
    // of doubled elements.
    EXPECT_EQ(none.Run(CheckMesh::kDoubledElems, elems, nodes), 1);
}

TEST(AnsysTables, MutatedDecksEndInDocumentedOutcomes)
{
    // One text reaches many handlers: table, pilot name, plain parameter, *IF block, TIME after
    // DELTIM, and a component whose -10 closes a range, so that it names nodes 5 and 7 to 10.
    const std::string text = std::string("DELTIM,0.1\n") + kTableDeck +
                             "*SET,_NPILOTa,3\n*SET,X,2\n*IF,A,EQ,1\nN,1\n*ENDIF\nTIME,2\n"
                             "CMBLOCK,BOTTOM,NODE,       3\n(8i10)\n         5         7       -10\n";
    LogCapture log;
    for (const AnsysReadMode mode : {kAnsysReadOrdinary, kAnsysReadGlobal}) {
        for (const KelTest::Mutation& m : KelTest::Mutations(text, 500, 121 + mode)) {
            SCOPED_TRACE(m.what);
            // A mutated deck may be read or refused with one of the four exceptions below; any
            // other exception leaves the loop and fails the test. The Deck is built inside the
            // try, so no reader state passes from one mutation to the next.
            try {
                Deck deck(m.text);
                Prescan(deck);
                deck.reader->RunMainPass(mode);
            } catch (const KTools::FileIterator::NumValuesExc&) {
            } catch (const AnsysFileStack::FormatError&) {
            } catch (const AnsysFileStack::FileOpenError&) {
            } catch (const DeckNumbers::BadField&) {  // a handler's refusal, which the read names by line
            }
        }
    }
}

}  // namespace
