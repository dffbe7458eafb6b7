// Pass-through blocks: where lines without a handler are kept, how blocks are numbered, the
// modal block and its check, and reads of mutated and real decks.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "testsupport/translators/ansys_control_testing.hpp"
#include "translators/ansys/reader/ansys_model_values.hpp"

namespace {

using namespace AnsysControlTesting;
using KTools::FemModel;
using Lines_ = std::vector<std::string>;

std::string Fixture(const char* name) { return KelTest::TestData(std::string("ansys/") + name); }

}  // namespace

TEST(AnsysControlPassThrough, BlocksBeforeAnyProcessorAreDroppedAndPreprocessingBlocksJoin)
{
    ProbedDeck deck(DeckFile("C***, header\nSHPP,OFF\n/PREP7\n/NOPR\nET,1,186\nR,1\nET,2,185\nMSHKEY,1\n"));
    deck.Read();
    // "/PREP7" and "/NOPR" form a block with an empty section: dropped, but it took number 0.
    EXPECT_EQ(Lines(&deck.model.modelValues, "PRE_NODE"), (Lines_{"ET,1,186", "R,1", "ET,2,185", "MSHKEY,1"}));
    EXPECT_EQ(deck.reader->blockCounter, 3);
    EXPECT_EQ(deck.model.modelValues.Count(), 1);
    EXPECT_EQ(deck.model.loadSteps.Count(), 1);
}

TEST(AnsysControlPassThrough, SectionIsCorrectedByTheProcessor)
{
    // The reader's state when an unhandled line "X,1" comes, and where its block goes.
    struct Case {
        const char* what;
        int phase, previousPhase, currentLoadStep;
        const char* section;
        const char* modelKey;      // model value that receives the block, or null
        const char* stepKey;       // load-step value of step currentLoadStep, or null
        const char* sectionAfter;
    };
    const Case cases[] = {
        {"begin level, nothing left before", 0, 0, 0, "", nullptr, nullptr, ""},
        {"begin level with a section", 0, 0, 0, "ANS_TITLE", "ANS_TITLE", nullptr, "ANS_TITLE"},
        {"after FINISH of preprocessing", 0, 1, 0, "", "POST_PREP7", nullptr, "POST_PREP7"},
        {"after FINISH of solution", 0, 2, 1, "", nullptr, "POST_SOLU", ""},
        {"preprocessing, empty section", 1, 0, 0, "", nullptr, nullptr, ""},
        {"preprocessing", 1, 0, 0, "PRE_SOLU", "PRE_SOLU", nullptr, "PRE_SOLU"},
        {"solution before the first load step", 2, 0, 0, "BCDATA", "PRE_BCDATA", nullptr, "PRE_BCDATA"},
        {"solution, empty section", 2, 0, 1, "", nullptr, "ansys_BCDATA_7", "BCDATA"},
        {"solution, other section", 2, 0, 3, "PREP7", "PREP7", nullptr, "PREP7"},
        {"solution after modal block", 2, 0, 1, "POST_SOLU", nullptr, "POST_SOLU", ""},
        {"table without a name", 1, 0, 0, "ANSYS_TABLE", "ansys_ANSYS_TABLE_7", nullptr, "ANSYS_TABLE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProbedDeck deck(DeckFile("X,1\nY\n\nD,1\n"));
        AnsysModelReader& reader = *deck.reader;
        reader.phase = static_cast<AnsysModelReader::Phase>(c.phase);
        reader.previousPhase = static_cast<AnsysModelReader::Phase>(c.previousPhase);
        reader.currentLoadStep = c.currentLoadStep;
        reader.section = c.section;
        reader.blockCounter = 7;
        reader.PassThroughBlock();
        // The block ends before the handled line, which is given back to the main pass.
        deck.input.NextLine();
        EXPECT_EQ(std::string(deck.input.Current().LineText()), "D,1");
        EXPECT_EQ(deck.model.loadSteps.Count(), c.currentLoadStep + 1);
        if (c.modelKey != nullptr) {
            EXPECT_EQ(Lines(&deck.model.modelValues, c.modelKey), (Lines_{"X,1", "Y"}));
        }
        EXPECT_EQ(deck.model.modelValues.Count(), c.modelKey != nullptr ? 1 : 0);
        const FemModel::ValueDict* step = deck.Step(c.currentLoadStep);
        if (c.stepKey != nullptr) {
            EXPECT_EQ(Lines(step, c.stepKey), (Lines_{"X,1", "Y"}));
        } else {
            EXPECT_TRUE(step == nullptr || step->Count() == 0);
        }
        EXPECT_EQ(std::string(reader.section.CStr()), c.sectionAfter);
        const bool dropped = std::string(c.what) == "begin level, nothing left before";
        EXPECT_EQ(reader.blockCounter, dropped ? 7 : 8);
        EXPECT_EQ(reader.phase, c.phase);
    }
}

TEST(AnsysControlPassThrough, LoadStepBlocksAreKeyedByTheReadsBlockNumber)
{
    ProbedDeck deck(DeckFile("OUTRES,ALL\nKBC,1\nSOLVE\nAUTOTS,ON\n"));
    AnsysModelReader& reader = *deck.reader;
    reader.phase = AnsysModelReader::kSolution;
    reader.currentLoadStep = 2;
    reader.section = "BCDATA";
    reader.blockCounter = 7;
    reader.PassThroughBlock();
    deck.input.NextLine();
    (*reader.mainTable.Lookup("SOLVE"))(reader);
    reader.PassThroughBlock();
    ASSERT_EQ(deck.model.loadSteps.Count(), 3);
    EXPECT_EQ(Lines(deck.Step(2), "ansys_BCDATA_7"), (Lines_{"OUTRES,ALL", "KBC,1"}));
    EXPECT_EQ(Lines(deck.Step(2), "ansys_BCDATA_8"), (Lines_{"SOLVE", "AUTOTS,ON"}));
    EXPECT_EQ(Lines(deck.Step(2), "pass_through_blocks"), (Lines_{"ansys_BCDATA_7", "ansys_BCDATA_8"}));
    EXPECT_EQ(deck.Step(1), nullptr);
}

TEST(AnsysControlPassThrough, ModalPerturbationBlockIsKeptWholeAndMarksItsStep)
{
    ProbedDeck deck(Fixture("control_modal_perturbation.cdb"));
    deck.Read();
    ASSERT_EQ(deck.model.loadSteps.Count(), 2);
    // The D inside the modal block is part of the modal run, not a load of the model.
    EXPECT_EQ(ProbeLoadSteps(), (std::vector<int>{1}));
    EXPECT_EQ(Lines(&deck.model.modelValues, "PRE_BCDATA"), (Lines_{"/SOLU", "ANTYPE,0"}));
    EXPECT_EQ(IntValue(deck.Step(0), "analysis_type"), kAnsysStatic);
    EXPECT_EQ(IntValue(deck.Step(1), "analysis_type"), kAnsysModalPerturbation);
    EXPECT_EQ(Lines(deck.Step(1), "pass_through_blocks"),
              (Lines_{"ansys_BCDATA_2", "ansys_BCDATA_3", "ansys_MODAL_BCDATA_4"}));
    EXPECT_EQ(Lines(deck.Step(1), "ansys_MODAL_BCDATA_4"),
              (Lines_{"ANTYPE,,RESTART,,,PERTURB", "PERTURB,MODAL,,CURRENT", "MODOPT,LANB,6", "D,2,UY,0.0", "SOLVE", "FINISH"}));
    EXPECT_EQ(Lines(deck.Step(1), "POST_SOLU"), (Lines_{"OUTRES,ALL"}));
    EXPECT_EQ(StringValue(deck.Step(1), "modal_step"), "yes");
    EXPECT_EQ(StringValue(&deck.model.modelValues, "modal_analysis"), "yes");
    // The FINISH that ended the block was consumed without running: the deck is still in solution.
    EXPECT_EQ(deck.reader->phase, 2);
    EXPECT_EQ(deck.reader->section, "");
}

TEST(AnsysControlPassThrough, ModalBlocksEndAtFinishOrClearOrTheInputEnd)
{
    struct Case {
        const char* deck;
        Lines_ block;
    };
    const Case cases[] = {
        {"/SOLU\nD,1\nANTYPE,2\nMODOPT,LANB,4\n\nD,5\n/CLEAR\nSOLVE\n", {"ANTYPE,2", "MODOPT,LANB,4", "D,5", "/CLEAR"}},
        {"/SOLU\nD,1\nANTYPE,2\nMXPAND,4\nfinish\n", {"ANTYPE,2", "MXPAND,4", "finish"}},
        {"/SOLU\nD,1\nANTYPE,2\nMXPAND,4\nLSWRITE,9", {"ANTYPE,2", "MXPAND,4", "LSWRITE,9"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deck);
        ProbedDeck deck(DeckFile(c.deck));
        deck.Read();
        EXPECT_EQ(Lines(deck.Step(1), "ansys_MODAL_BCDATA_1"), c.block);  // block 0 was "/SOLU"
        EXPECT_EQ(StringValue(deck.Step(1), "modal_step"), "yes");
        EXPECT_EQ(deck.model.loadSteps.Count(), 2);  // LSWRITE inside the block is not read
    }
}

TEST(AnsysControlPassThrough, ModalBlockBeforeTheFirstLoadStepIsNotModal)
{
    ProbedDeck deck(DeckFile("/SOLU\nANTYPE,2\nMODOPT,LANB,4\nSOLVE\nD,1\n"));
    deck.Read();
    EXPECT_EQ(Lines(&deck.model.modelValues, "PRE_BCDATA"), (Lines_{"/SOLU", "ANTYPE,2", "MODOPT,LANB,4", "SOLVE", "D,1"}));
    EXPECT_FALSE(deck.model.modelValues.Contains("modal_analysis"));
    EXPECT_EQ(StringValue(deck.Step(0), "modal_step"), "<absent>");
    EXPECT_EQ(IntValue(deck.Step(0), "analysis_type"), kAnsysModal);
}

TEST(AnsysControlPassThrough, ModalCheckLooksForPerturbModalOrAntypeTwo)
{
    struct Case {
        Lines_ lines;
        bool modal;
    };
    const Case cases[] = {
        {{"MODOPT,LANB,4", "PERTURB,MODAL"}, true},
        {{"perturbation,modal,,CURRENT"}, true},   // PERTURB in the first 7 characters
        {{"PERTURB, MODAL"}, true},                // blanks around fields count for nothing
        {{"PERTURB,MODALS"}, false},
        {{"PERTURB"}, false},
        {{"ANTYPE, 2"}, true},
        {{"ANTYPE,2,NEW"}, true},
        {{"ANTYPES,2"}, false},
        {{"ANTYPE,MODAL"}, false},
        {{"ANTYPE,,RESTART"}, false},
        {{""}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines[0]);
        AnsysFileStack input;
        FemModel model;
        model.AddLoadStep();
        AnsysModelReader reader(input, model, 0, false);
        reader.currentLoadStep = 1;
        KTools::List<KTools::String> lines;
        for (const std::string& line : c.lines) lines.Append(KTools::String(line.c_str()));
        reader.MarkModalStep(lines);
        EXPECT_EQ(StringValue(model.GetLoadStep(1)->values.get(), "modal_step"), c.modal ? "yes" : "<absent>");
        EXPECT_EQ(StringValue(&model.modelValues, "modal_analysis"), c.modal ? "yes" : "<absent>");
    }
}

TEST(AnsysControlPassThrough, TextAfterASolutionIsKeptAndSoluReturnsToSolution)
{
    ProbedDeck deck(Fixture("control_post_solution.cdb"));
    deck.Read();
    ASSERT_EQ(deck.model.loadSteps.Count(), 2);
    // "/SOLU" after the solution's FINISH stays in the kept text; "/SOLUTION" ends it. The text
    // split by the /COM line is kept whole, in deck order.
    EXPECT_EQ(Lines(deck.Step(1), "POST_SOLU"), (Lines_{"SAVE,model,db", "PARSAV,ALL", "/SOLU", "*GET,ux,NODE,1,U,X"}));
    EXPECT_EQ(Lines(deck.Step(1), "pass_through_blocks"), (Lines_{"ansys_BCDATA_1", "ansys_BCDATA_4", "ansys_BCDATA_6", "ansys_BCDATA_7"}));
    EXPECT_EQ(Lines(deck.Step(1), "ansys_BCDATA_4"), (Lines_{"ANTYPE,0"}));
    EXPECT_EQ(Lines(deck.Step(1), "ansys_BCDATA_6"), (Lines_{"/SOLUTION"}));
    EXPECT_EQ(IntValue(deck.Step(1), "analysis_type"), kAnsysStatic);
    EXPECT_EQ(deck.reader->phase, 2);
}

// A handled line that splits the text after a solution (a /COM line, say) left only the last
// part: every earlier line of that text was lost.
TEST(AnsysControlPassThrough, PostSolutionTextSplitByAHandledLineIsAllKept)
{
    ProbedDeck deck(DeckFile("/SOLU\nD,1\nSOLVE\nFINISH\nSAVE\n/COM,x\nPARSAV\nLSCLEAR,ALL\nRESUME\n"));
    deck.Read();
    EXPECT_EQ(Lines(deck.Step(1), "POST_SOLU"), (Lines_{"SAVE", "PARSAV", "RESUME"}));
    EXPECT_EQ(StringValue(deck.Step(1), "lsclear"), "all");
}

TEST(AnsysControlPassThrough, TableDefinitionIsKeptUnderItsReference)
{
    ProbedDeck deck(DeckFile("/PREP7\n*DIM,PRES1,TABLE,2,1,1,TIME\n*PREAD,PRES1,2\n0 1\n1 2\nEND PREAD\n"
                             "*DIM,PRES1,TABLE,2,1,1,TIME\n*PREAD,PRES1,2\n0 3\nEND PREAD\n"));
    deck.Read();
    // A second definition of the same table replaces the first.
    EXPECT_EQ(Lines(&deck.model.modelValues, "ansys_table_%PRES1%"),
              (Lines_{"*DIM,PRES1,TABLE,2,1,1,TIME", "*PREAD,PRES1,2", "0 3", "END PREAD"}));
    EXPECT_EQ(deck.reader->blockCounter, 1);  // only the /PREP7 block took a number
}

// A handled line inside a table definition (a /COM line, or NSUBST, which leaves the section
// alone) made the rest of the definition replace its start: the *DIM line was lost and the
// stored definition no longer said which table it was.
TEST(AnsysControlPassThrough, TableDefinitionInterruptedByAHandledLineKeepsItsDimLine)
{
    ProbedDeck deck(DeckFile("/PREP7\n*DIM,T1,TABLE,2,1,1,TIME\n*PREAD,T1,2\n/COM,values\n0 1\n1 2\nEND PREAD\n"));
    deck.Read();
    EXPECT_EQ(Lines(&deck.model.modelValues, "ansys_table_%T1%"),
              (Lines_{"*DIM,T1,TABLE,2,1,1,TIME", "*PREAD,T1,2", "0 1", "1 2", "END PREAD"}));
}

TEST(AnsysControlPassThrough, MutatedDecksEndInDocumentedExceptionsOnly)
{
    // Every control command and the pass-through places, read with the full tables.
    const std::string base = KelTest::ReadFile(Fixture("control_load_steps.cdb")) +
                             KelTest::ReadFile(Fixture("control_modal_perturbation.cdb")) +
                             "/AUX15\nX\nFINISH\n:NEUTRAL\nY\n:CDWRITE\n_LSNUM= 3\nLSWRITE,2\nNLDIAG,CONT\n/SOLU\n"
                             "LSSOLVE,1,2\n/TITLE,a\n/POST1\n";
    const std::string dir = KelTest::TempDir("ansys_control_mutations");
    int completed = 0;
    for (const KelTest::Mutation& m : KelTest::Mutations(base, 1500, 4711)) {
        KelTest::WriteFile(dir + "/deck.cdb", m.text);
        AnsysFileStack input;
        FemModel model;
        try {
            input.Open(KTools::String((dir + "/deck.cdb").c_str()));
            AnsysModelReader reader(input, model, 0, false);
            reader.prescanInput.Open(KTools::String((dir + "/deck.cdb").c_str()));
            reader.RunPrescan();
            reader.RunMainPass(kAnsysReadOrdinary);
            ++completed;
            SCOPED_TRACE(m.what);
            // The load-step counters stay inside the model's load steps, whatever the deck says.
            EXPECT_GE(reader.currentLoadStep, 0);
            EXPECT_LT(reader.currentLoadStep, model.loadSteps.Count());
            EXPECT_LE(reader.closedLoadStep, reader.currentLoadStep);
            // An LSWRITE number beyond 9999 is refused; each line opens at most one step more.
            const long lineCount = std::count(m.text.begin(), m.text.end(), '\n') + 1;
            EXPECT_LE(model.loadSteps.Count(), 10000 + lineCount);
        } catch (const AnsysFileStack::FileOpenError&) {
        } catch (const KTools::FileIterator::NumValuesExc&) {
        } catch (const AnsysFileStack::FormatError&) {
        }
    }
    EXPECT_GT(completed, 1000);
}

TEST(AnsysControlPassThrough, RealDecksKeepTheirAnalysisSetUp)
{
    const std::string dir = std::string(KEL_REALDATA_DIR) + "/ansys";
    if (!std::filesystem::exists(dir)) GTEST_SKIP() << "no real decks here";
    struct Case {
        const char* name;
        const char* title;
        int stepZeroType;   // analysis type of load step 0
        const char* modal;  // model value "modal_analysis"
    };
    const Case cases[] = {
        {"HexBeam.cdb", "translated ANSYS cdb file", kAnsysModal, "yes"},  // "/TITLE," and blanks
        {"hypermesh.cdb", "<absent>", kAnsysModal, "yes"},                 // no /TITLE
        {"TetBeam.cdb", "translated ANSYS cdb file", -999, "<absent>"},    // no ANTYPE
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir + "/" + c.name;
        if (!std::filesystem::exists(path)) continue;
        FemModel model;
        ASSERT_TRUE(ReadAnsysModel(model, KTools::String(path.c_str()), kAnsysReadOrdinary, 0, false));
        EXPECT_EQ(StringValue(&model.modelValues, "title"), c.title);
        EXPECT_EQ(IntValue(model.GetLoadStep(0)->values.get(), "analysis_type"), c.stepZeroType);
        EXPECT_EQ(StringValue(&model.modelValues, "modal_analysis"), c.modal);
    }
}
