// Analysis type and load-step control: the opening rule, the numbering lines, ANTYPE, the
// solution commands, the processors, skipped data and the title. Load lines are the probe "D"
// of ansys_control_testing.hpp, which applies the opening rule exactly as the load handlers do.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testsupport/translators/ansys_control_testing.hpp"
#include "translators/ansys/reader/ansys_model_values.hpp"

namespace {

using namespace AnsysControlTesting;
using KTools::FemModel;

// Name is relative to the ansys folder of the test data; unlike DeckFile, which takes the deck's
// text, this takes the name of a stored file.
std::string Fixture(const char* name) { return KelTest::TestData(std::string("ansys/") + name); }

}  // namespace

// Drives OpenLoadStep without parsing a deck: the three counters that decide it are set by hand.
// It steps on when closedLoadStep equals currentLoadStep or when announcedLoadSteps is greater
// than currentLoadStep, and otherwise stays where it is.
TEST(AnsysControlLoadSteps, OpeningRuleOpensAfterStartLswriteAndUnmatchedAnnouncement)
{
    struct Case {
        const char* what;
        // stepCount is the model's size before the call and includes load step 0, so it must be at
        // least current + 1: current 3 needs 4 load steps.
        int current, closed, announced, stepCount;
        int expectedCurrent, expectedCount;
    };
    // At the start closed and current are both 0, which counts as a closed step, so the first load
    // lands on step 1 and step 0 stays free of loads. With current 1 and announced 2 the second
    // condition opens step 2; with current 2 and announced 2 neither holds. The last row moves
    // from 1 to 2 but appends nothing, since four steps already exist.
    const Case cases[] = {
        {"first load after the start", 0, 0, 0, 1, 1, 2},
        {"second load before any LSWRITE", 1, 0, 0, 2, 1, 2},
        {"first load after LSWRITE", 1, 1, 0, 2, 2, 3},
        {"after an unmatched announcing line", 1, 0, 2, 2, 2, 3},
        {"announcing line already matched", 2, 0, 2, 3, 2, 3},
        {"the step exists already (extra load-step file)", 3, 2, 0, 4, 3, 4},
        {"the next step exists already", 1, 1, 0, 4, 2, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AnsysFileStack input;
        FemModel model;
        while (model.loadSteps.Count() < c.stepCount) model.AddLoadStep();
        AnsysModelReader reader(input, model, 0, false);
        reader.currentLoadStep = c.current;
        reader.closedLoadStep = c.closed;
        reader.announcedLoadSteps = c.announced;
        reader.OpenLoadStep();
        EXPECT_EQ(reader.currentLoadStep, c.expectedCurrent);
        EXPECT_EQ(model.loadSteps.Count(), c.expectedCount);
        EXPECT_EQ(reader.closedLoadStep, c.closed);  // only LSWRITE closes
    }
}

// Runs whole decks through the main pass, so the counters are moved by OnLsnum, OnLswrite and the
// probe load together, in deck order.
TEST(AnsysControlLoadSteps, LswriteAndAnnouncingLinesNumberTheLoadSteps)
{
    struct Case {
        const char* what;
        const char* deck;
        std::vector<int> loadSteps;  // of each probe load, in order
        // State after the last line of the deck. stepCount counts load step 0 too, so a deck whose
        // highest step is 4 expects 5.
        int stepCount, current, closed;
        int outOfRangeWarnings;
    };
    // In the LSWRITE,3 row the first load opens step 1, LSWRITE appends steps 2 and 3 and closes
    // 3, and the next load opens 4. LSWRITE,2 at step 4 can't go back: it closes step 4 instead.
    // Two _LSNUM lines without loads raise both counters to 2, so the load after them stays on 2.
    // A number above 9999 is dropped with a warning, yet the line still closes the current step,
    // which is why the next load opens step 2.
    const Case cases[] = {
        {"loads without LSWRITE share load step 1", "D,1\nD,2\n", {1, 1}, 2, 1, 0, 0},
        {"LSWRITE closes, the next load opens", "D,1\nLSWRITE\nD,2\n", {1, 2}, 3, 2, 1, 0},
        {"LSWRITE,3 from step 1 appends two", "D,1\nLSWRITE,3\nD,2\n", {1, 4}, 5, 4, 3, 0},
        {"LSWRITE with an empty number", "D,1\nLSWRITE,,\nD,2\n", {1, 2}, 3, 2, 1, 0},
        {"LSWRITE,-1", "D,1\nLSWRITE,-1\nD,2\n", {1, 2}, 3, 2, 1, 0},
        {"LSWRITE below the current step", "D,1\nLSWRITE,3\nD\nLSWRITE,2\n", {1, 4}, 5, 4, 4, 0},
        {"two announcing lines without loads", "_LSNUM 5\n_LSNUM= 6\nD,1\n", {2}, 3, 2, 0, 0},
        {"announcing line then its loads", "_LSNUM=  1\nD,1\nD,2\n_LSNUM= 2\nD,3\n", {1, 1, 2}, 3, 2, 0, 0},
        {"LSWRITE number beyond any deck", "D,1\nLSWRITE,99999999999999999999\nD,2\n", {1, 2}, 3, 2, 1, 1},
        {"LSWRITE number at the limit", "LSWRITE,9999\n", {}, 10000, 9999, 9999, 0},
        {"LSWRITE number above the limit", "LSWRITE,10000\n", {}, 1, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProbedDeck deck(DeckFile(c.deck));
        // Has to exist before Read, because the warnings counted below are logged during the read.
        LogCapture log;
        deck.Read();
        EXPECT_EQ(ProbeLoadSteps(), c.loadSteps);
        EXPECT_EQ(deck.model.loadSteps.Count(), c.stepCount);
        EXPECT_EQ(deck.reader->currentLoadStep, c.current);
        EXPECT_EQ(deck.reader->closedLoadStep, c.closed);
        EXPECT_EQ(log.Warnings("is out of range and was ignored"), c.outOfRangeWarnings);
    }
}

// The number on an announcing line is only stored as a value; which step it belongs to follows
// from how many such lines came before. The number 5 therefore sits on step 1 and 12 on step 4.
TEST(AnsysControlLoadSteps, AnnouncedNumbersAreKeptOnTheirSteps)
{
    ProbedDeck deck(DeckFile("_LSNUM 5\nD,1\n_LSNUM= 0\nD,2\n_LSNUM\n_LSNUM= 12\n"));
    deck.Read();
    // Fatal on failure, because the lines below look up steps as high as 4.
    ASSERT_EQ(deck.model.loadSteps.Count(), 5);
    EXPECT_EQ(IntValue(deck.Step(1), "lsnum"), 5);
    // -999 is what IntValue yields for a name that was not set. OnLsnum stores a number only when
    // it is above 0, but opens the step in either case.
    EXPECT_EQ(IntValue(deck.Step(2), "lsnum"), -999);  // 0 is no number
    EXPECT_EQ(IntValue(deck.Step(3), "lsnum"), -999);  // no number at all
    EXPECT_EQ(IntValue(deck.Step(4), "lsnum"), 12);
    // Counts the four announcing lines, not the numbers written on them.
    EXPECT_EQ(deck.reader->announcedLoadSteps, 4);
    EXPECT_EQ(deck.reader->section, "BCDATA");
}

// Calls OnAntype by itself instead of reading the deck, so the section, the input position and the
// pass-through request are seen as the handler leaves them, before the main pass acts on them.
TEST(AnsysControlLoadSteps, AntypeStoresItsCodeOnTheCurrentStep)
{
    struct Case {
        const char* what;
        const char* deck;
        // Phase as a number: 0 begin level, 1 preprocessing, 2 solution, 3 postprocessing.
        int phase;
        // The reader's own code, not the number in the deck: ANTYPE,2 is stored as 1 and ANTYPE,3
        // as 2. Code 3 is modal perturbation and 5 is unknown.
        int code;
        const char* section;         // after the handler
        const char* currentLine;     // where the handler left the input
        int harmonicWarnings, unknownWarnings;
    };
    // Only preprocessing selects ANS_TITLE, and a modal code then replaces it, so ANTYPE,2 gives
    // MODAL_BCDATA in both phases. An empty or unlisted number makes the handler move past comment
    // lines to the next command; PERTURB,MODAL there gives 3, and something else gives 5 with a
    // warning. In the last row the input ends during that search, so the current line is empty.
    const Case cases[] = {
        {"static", "ANTYPE,0\nX\n", 2, 0, "", "ANTYPE,0", 0, 0},
        {"no field 1", "ANTYPE\nX\n", 2, 0, "", "ANTYPE", 0, 0},
        {"a word counts as 0", "ANTYPE,MODAL\nX\n", 2, 0, "", "ANTYPE,MODAL", 0, 0},
        {"modal", "ANTYPE, 2\nX\n", 2, 1, "MODAL_BCDATA", "ANTYPE, 2", 0, 0},
        {"modal in preprocessing", "ANTYPE,2\nX\n", 1, 1, "MODAL_BCDATA", "ANTYPE,2", 0, 0},
        {"static in preprocessing", "ANTYPE,0,NEW\nX\n", 1, 0, "ANS_TITLE", "ANTYPE,0,NEW", 0, 0},
        {"harmonic", "ANTYPE,3\nX\n", 2, 2, "", "ANTYPE,3", 1, 0},
        {"transient", "ANTYPE,4\nX\n", 2, 4, "", "ANTYPE,4", 0, 0},
        {"perturbation after comments", "ANTYPE,,RESTART\n! note\n/com,x\nPERTURB, modal ,,CURRENT\nX\n", 2, 3,
         "MODAL_BCDATA", "PERTURB, modal ,,CURRENT", 0, 0},
        {"other number, then PERTURB,MODAL", "ANTYPE,7\nPERTURB,MODAL\n", 2, 3, "MODAL_BCDATA", "PERTURB,MODAL", 0, 0},
        {"empty field 1, then NSUBST", "ANTYPE,,RESTART\nNSUBST,5\n", 2, 5, "", "NSUBST,5", 0, 1},
        {"PERTURB of another analysis", "ANTYPE,,RESTART\nPERTURB,STATIC\n", 2, 5, "", "PERTURB,STATIC", 0, 1},
        {"unknown at the end of the input", "ANTYPE,9\n! nothing follows\n", 2, 5, "", "", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProbedDeck deck(DeckFile(c.deck));
        AnsysModelReader& reader = *deck.reader;
        reader.phase = static_cast<AnsysModelReader::Phase>(c.phase);
        // Step 1 is used rather than 0 so that a value written to the wrong step shows up.
        // EnsureLoadStep must follow, since currentLoadStep has to stay below the model's
        // load-step count.
        reader.currentLoadStep = 1;
        reader.EnsureLoadStep(1);
        LogCapture log;
        reader.OnAntype();
        EXPECT_EQ(IntValue(deck.Step(1), "analysis_type"), c.code);
        EXPECT_EQ(IntValue(deck.Step(0), "analysis_type"), -999);
        EXPECT_EQ(reader.analysisType, c.code);
        EXPECT_EQ(std::string(reader.section.CStr()), c.section);
        EXPECT_EQ(std::string(reader.input->Current().LineText()), c.currentLine);
        EXPECT_TRUE(reader.passThroughRequested);
        // The expected text is the deck's first line. OnAntype saves it before it moves on, so it
        // remains the ANTYPE line even when the handler ends on a later one.
        EXPECT_EQ(std::string(reader.lastAntypeLine.CStr()), std::string(c.deck).substr(0, std::string(c.deck).find('\n')));
        EXPECT_EQ(deck.model.loadSteps.Count(), 2);  // ANTYPE opens no load step
        EXPECT_EQ(log.Warnings("ANTYPE harmonic is not supported yet"), c.harmonicWarnings);
        EXPECT_EQ(log.Warnings("ANTYPE is unknown for load step 1"), c.unknownWarnings);
    }
}

TEST(AnsysControlLoadSteps, UnknownAntypeLeavesTheNextCommandUnhandled)
{
    // The line that ended the perturbation test opens the pass-through block: NSUBST is kept as
    // text of the step, not read as the step's sub-step command.
    ProbedDeck deck(DeckFile("/SOLU\nD,1\nANTYPE,,RESTART\nNSUBST,5\nSOLVE\n"));
    LogCapture log;
    deck.Read();
    EXPECT_EQ(IntValue(deck.Step(1), "analysis_type"), kAnsysUnknownAnalysis);
    EXPECT_EQ(StringValue(deck.Step(1), "ansys_nsubst"), "<absent>");
    EXPECT_EQ(StringValue(deck.Step(1), "ansys_solve"), "yes");
    // SOLVE goes through its handler again and asks for a block of its own, hence the second name.
    // Only the line directly after the unresolved ANTYPE loses its handler.
    EXPECT_EQ(Lines(deck.Step(1), "pass_through_blocks"), (std::vector<std::string>{"ansys_BCDATA_1", "ansys_BCDATA_2"}));
    EXPECT_EQ(Lines(deck.Step(1), "ansys_BCDATA_1"), (std::vector<std::string>{"NSUBST,5"}));
    EXPECT_EQ(log.Warnings("ANTYPE is unknown for load step 1"), 1);
}

// The pre-scan handler differs from OnAntype: an empty or absent field 1 leaves the earlier code
// alone instead of meaning static or a perturbation, and it doesn't look at the following line.
TEST(AnsysControlLoadSteps, PrescanAntypeKeepsTheLastCode)
{
    struct Case {
        const char* deck;
        int code;
    };
    const Case cases[] = {
        {"ANTYPE,4\n", 4}, {"ANTYPE,2\n", 1}, {"ANTYPE,3\n", 2}, {"ANTYPE,0\n", 0}, {"ANTYPE,8\n", 5},
        {"ANTYPE,,RESTART\n", 7},          // empty field 1: no change
        {"ANTYPE\n", 7},                   // no field 1: no change
        {"ANTYPE,4\nN\nANTYPE,2\n", 1},    // the last wins
        {"ANTYPE,STATIC\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deck);
        const std::string path = DeckFile(c.deck);
        ProbedDeck deck(path);
        // The pre-scan reads through its own input, so the same deck is opened a second time and
        // the main input keeps its position.
        deck.reader->prescanInput.Open(KTools::String(path.c_str()));
        deck.reader->prescanAnalysisType = 7;  // a marker: unchanged when no ANTYPE sets it
        LogCapture log;
        deck.reader->RunPrescan();
        EXPECT_EQ(deck.reader->prescanAnalysisType, c.code);
        // Harmonic and unknown types are reported by the main pass; a warning here as well would
        // show the user the same line twice.
        EXPECT_EQ(log.Warnings("ANTYPE harmonic is not supported yet") + log.Warnings("ANTYPE is unknown for load step 0"), 0);
    }
}

// Looks up the handler through mainTable as a deck line would, so the short and lower-case
// spellings (nsubs, solv) are covered too, but runs just that one handler.
TEST(AnsysControlLoadSteps, SolutionCommandsMarkTheCurrentStep)
{
    struct Case {
        const char* line;
        const char* name;          // value set on the current step, or null
        const char* value;
        // Whether the handler asks for its line to be kept as text as well as, or instead of,
        // setting a value.
        bool passedThrough;
    };
    const Case cases[] = {
        {"NSUBST,10,20,5", "ansys_nsubst", "NSUBST,10,20,5", true},
        {"nsubs, 4 ", "ansys_nsubst", "nsubs, 4 ", true},
        {"SOLVE", "ansys_solve", "yes", true},
        {"solv  ", "ansys_solve", "yes", true},
        {"SOLVE,", nullptr, nullptr, true},     // an empty argument is an argument
        {"SOLVE,1", nullptr, nullptr, true},
        {"LSCLEAR,SOLID", "lsclear", "all", false},
        {"NLDIAG,NRRE,ON", "nldiag", "off", false},
        {"LSSOLVE,1,3", nullptr, nullptr, false},
        {"CDWRITE,DB,model,cdb", nullptr, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ProbedDeck deck(DeckFile(std::string(c.line) + "\n"));
        AnsysModelReader& reader = *deck.reader;
        reader.currentLoadStep = 2;
        reader.EnsureLoadStep(2);
        // Cleared first, so that a true value afterwards can only come from the handler.
        reader.passThroughRequested = false;
        (*reader.mainTable.Lookup(reader.input->Current()[0].ToUpper()))(reader);
        EXPECT_EQ(reader.passThroughRequested, c.passedThrough);
        // Checks the four names for each row, so a handler that set a second value, or wrote to
        // step 1, would fail. Rows with a null name expect all four to be absent.
        for (const char* name : {"ansys_nsubst", "ansys_solve", "lsclear", "nldiag"}) {
            SCOPED_TRACE(name);
            const bool expected = c.name != nullptr && std::string(c.name) == name;
            EXPECT_EQ(StringValue(deck.Step(2), name), expected ? c.value : "<absent>");
            EXPECT_EQ(StringValue(deck.Step(1), name), "<absent>");
        }
        // LSCLEAR does call OpenLoadStep, but with current 2, closed 0 and nothing announced
        // neither condition holds, so it stays on step 2.
        EXPECT_EQ(reader.currentLoadStep, 2);  // none of them opens or closes a step
        EXPECT_EQ(reader.closedLoadStep, 0);
    }
}

// FINISH saves the phase it leaves in previousPhase, while /SOLU resets previousPhase to 0. That
// is why /PREP7, FINISH, /SOLU ends with 0 and not 1.
TEST(AnsysControlLoadSteps, ProcessorCommandsFollowTheDeck)
{
    struct Case {
        const char* deck;
        int phase, previousPhase;
        const char* section;
    };
    const Case cases[] = {
        {"/PREP7\n", 1, 0, ""},
        {"/SOLU\n", 2, 0, "PRE_BCDATA"},  // its own line is kept as solution text before any step
        {"/SOLUTION\n", 2, 0, "PRE_BCDATA"},
        {"/PREP7\nET,1\nFINISH\n", 0, 1, ""},  // FINISH empties the section PRE_NODE
        {"/SOLU\nFINI\n", 0, 2, ""},
        {"/PREP7\nFINISH\n/SOLU\n", 2, 0, "PRE_BCDATA"},
        {"/PREP7\nET,1\n", 1, 0, "PRE_NODE"},
        {"LSWRITE,1\n", 2, 0, "BCDATA"},  // LSWRITE works in solution
        {"/PREP7\n/POST1\n", 3, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deck);
        ProbedDeck deck(DeckFile(c.deck));
        deck.Read();
        EXPECT_EQ(deck.reader->phase, c.phase);
        EXPECT_EQ(deck.reader->previousPhase, c.previousPhase);
        EXPECT_EQ(std::string(deck.reader->section.CStr()), c.section);
    }
}

TEST(AnsysControlLoadSteps, WholeDeckOfTwoLoadSteps)
{
    ProbedDeck deck(Fixture("control_load_steps.cdb"));
    deck.Read();
    const FemModel& model = deck.model;
    EXPECT_EQ(StringValue(&model.modelValues, "title"), "Bracket, two load steps");
    // /PREP7 and the preprocessing ANTYPE with the line after it are kept as title text.
    EXPECT_EQ(Lines(&model.modelValues, "ANS_TITLE"), (std::vector<std::string>{"/PREP7", "ANTYPE,0", "MODOPT,LANB,10"}));
    EXPECT_EQ(Lines(&model.modelValues, "PRE_BCDATA"), (std::vector<std::string>{"/SOLU", "OUTRES,ALL,ALL"}));
    EXPECT_EQ(ProbeLoadSteps(), (std::vector<int>{1, 2}));  // the load after /POST1 is never read
    // Three means step 0 and the two solved steps; fatal because steps 1 and 2 are looked up
    // below.
    ASSERT_EQ(model.loadSteps.Count(), 3);
    // ANTYPE came before the first load, when currentLoadStep was still 0, and it opens no step,
    // so its code stays on step 0.
    EXPECT_EQ(IntValue(deck.Step(0), "analysis_type"), kAnsysStatic);
    EXPECT_EQ(StringValue(deck.Step(1), "ansys_nsubst"), "NSUBST,10,20,5");
    EXPECT_EQ(StringValue(deck.Step(1), "ansys_solve"), "yes");
    // The second step has SOLVE,1. With an argument it sets no mark and is kept only as text, as
    // the block below shows.
    EXPECT_EQ(StringValue(deck.Step(2), "ansys_solve"), "<absent>");
    EXPECT_EQ(Lines(deck.Step(1), "pass_through_blocks"),
              (std::vector<std::string>{"ansys_BCDATA_3", "ansys_BCDATA_4", "ansys_BCDATA_5"}));
    EXPECT_EQ(Lines(deck.Step(1), "ansys_BCDATA_5"), (std::vector<std::string>{"LSWRITE"}));
    // Block numbers run on across load steps: step 1 ends with 5, so step 2 starts at 6.
    EXPECT_EQ(Lines(deck.Step(2), "pass_through_blocks"), (std::vector<std::string>{"ansys_BCDATA_6"}));
    EXPECT_EQ(Lines(deck.Step(2), "ansys_BCDATA_6"), (std::vector<std::string>{"SOLVE,1"}));
    EXPECT_EQ(deck.reader->phase, 3);
    // No LSWRITE follows the second step's load, so the last closed step is still 1.
    EXPECT_EQ(deck.reader->closedLoadStep, 1);
}

TEST(AnsysControlLoadSteps, Aux15AndNeutralDataAreSkipped)
{
    ProbedDeck deck(Fixture("control_skipped_data.cdb"));
    // The pre-scan needs its own opened copy of the deck, because the :CDWRITE warning comes from
    // a pre-scan handler.
    deck.reader->prescanInput.Open(KTools::String(Fixture("control_skipped_data.cdb").c_str()));
    LogCapture log;
    deck.reader->RunPrescan();
    deck.Read();
    // The loads inside the skipped blocks are never read; the ending "fini" does not run FINISH.
    EXPECT_EQ(ProbeLoadSteps(), (std::vector<int>{1, 1}));
    // Still preprocessing. Had the closing "fini" run OnFinish, the phase would be 0.
    EXPECT_EQ(deck.reader->phase, 1);
    EXPECT_EQ(log.Warnings("Skipping ANSYS data: /AUX15 to FINISH"), 1);
    EXPECT_EQ(log.Warnings("ANSYS .cdb file contains :NEUTRAL data"), 1);
    EXPECT_EQ(log.Warnings("Use ANSYS command: CDWRITE,DB,file_name,cdb"), 1);
    EXPECT_EQ(log.Warnings("Error reading cdb file with :CDWRITE"), 1);  // the pre-scan's
}

// The near misses must not end a skip: FIN and :CDW are one letter short of the prefixes FINI and
// :CDWR, xFINISH doesn't begin with FINI, and " CDWRITE" has a blank where the colon belongs. The
// loop then stops only at the end of the input.
TEST(AnsysControlLoadSteps, UnterminatedSkipsConsumeTheRestOfTheInput)
{
    struct Case {
        const char* deck;
        const char* warning;
    };
    const Case cases[] = {
        {"D,1\n/AUX15\nD,2\nFIN\nxFINISH\nD,3", "Skipping ANSYS data: /AUX15 to FINISH"},
        {"D,1\n:NEUTRAL\nD,2\n:CDW\n CDWRITE\nD,3", "ANSYS .cdb file contains :NEUTRAL data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deck);
        ProbedDeck deck(DeckFile(c.deck));
        LogCapture log;
        deck.Read();
        EXPECT_EQ(ProbeLoadSteps(), (std::vector<int>{1}));
        EXPECT_TRUE(deck.input.AtEnd());
        EXPECT_EQ(log.Warnings(c.warning), 1);
    }
}

// OnTitle cuts the first 7 characters, the length of "/TITLE,", from the raw line. In "/TITLE x"
// the blank takes the comma's place, and further commas belong to the title.
TEST(AnsysControlLoadSteps, TitleTakesTheTextAfterTheCommand)
{
    struct Case {
        const char* line;
        const char* title;
    };
    const Case cases[] = {
        {"/TITLE", "translated ANSYS cdb file"},
        {"/TITLE,                 ", "translated ANSYS cdb file"},
        {"/TITLE,Bracket", "Bracket"},
        {"/title,  Lug, rev 2  ", "  Lug, rev 2  "},
        {"/TITLE x", "x"},
        {"/TITLE,,,a", ",,a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Ends the line with CR LF to show that no trace of it reaches the title, not even a
        // trailing blank from the replacement of '\r'.
        ProbedDeck deck(DeckFile(std::string(c.line) + "\r\n"));
        deck.reader->passThroughRequested = false;
        deck.reader->OnTitle();
        EXPECT_EQ(StringValue(&deck.model.modelValues, "title"), c.title);
        EXPECT_EQ(deck.reader->section, "ANS_TITLE");
        EXPECT_FALSE(deck.reader->passThroughRequested);
    }
}

TEST(AnsysControlLoadSteps, GeneratedMacroBlocksInSolutionAreNotRead)
{
    // The system's own J-integral macro, written into the solution part of a deck it made: its
    // LSWRITE and SOLVE lines are neither handled nor kept; the model is marked instead.
    ProbedDeck deck(DeckFile("/SOLU\nD,1\n/COM, macro for computing J integral\nCINT,NEW,1\nLSWRITE,7\n"
                             "SOLVE,X\n/COM, end Jint macro\nSOLVE\n"));
    deck.Read();
    EXPECT_EQ(StringValue(&deck.model.modelValues, "contour_integral"), "yes");
    // LSWRITE,7 inside the macro would have raised the count to 8.
    EXPECT_EQ(deck.model.loadSteps.Count(), 2);
    EXPECT_EQ(deck.reader->closedLoadStep, 0);
    EXPECT_EQ(StringValue(deck.Step(1), "ansys_solve"), "yes");
    EXPECT_EQ(Lines(deck.Step(1), "pass_through_blocks"), (std::vector<std::string>{"ansys_BCDATA_1"}));
    // Only the SOLVE after the end marker is kept; SOLVE,X from inside the macro would otherwise
    // appear here.
    EXPECT_EQ(Lines(deck.Step(1), "ansys_BCDATA_1"), (std::vector<std::string>{"SOLVE"}));
}

TEST(AnsysControlLoadSteps, ReducedGlobalTableReadsLoadStepsAndPassesTheRestThrough)
{
    // The global-model reader keeps ANTYPE, LSWRITE and the processors but passes SOLVE,
    // FINISH and /POST1 through and reads on.
    const std::string path = DeckFile("/SOLU\nANTYPE,0\nD,1\nSOLVE\nLSWRITE\nFINISH\n/POST1\nD,2\n");
    AnsysFileStack input;
    input.Open(KTools::String(path.c_str()));
    FemModel model;
    const std::unique_ptr<AnsysModelReader> reader = AnsysModelReader::MakeGlobalModelReader(input, model);
    // This reader is not made by ProbedDeck, so the test registers the load probe itself and
    // empties the probe's shared record before the run.
    reader->mainTable.Insert(KTools::String("D"), ProbeLoad);
    ProbeLoadSteps().clear();
    reader->RunMainPass(kAnsysReadByWrapper);
    // The second load stands after /POST1 and is still read. LSWRITE closed step 1, so it opens
    // step 2.
    EXPECT_EQ(ProbeLoadSteps(), (std::vector<int>{1, 2}));
    EXPECT_EQ(StringValue(model.GetLoadStep(1)->values.get(), "ansys_solve"), "<absent>");
    // LSWRITE has a handler and starts this block; FINISH and /POST1 have none in the reduced
    // table, so they follow it into the same block.
    EXPECT_EQ(Lines(model.GetLoadStep(1)->values.get(), "ansys_BCDATA_3"),
              (std::vector<std::string>{"LSWRITE", "FINISH", "/POST1"}));
    // Remains at solution, as set by /SOLU, because neither OnFinish nor OnPost1 runs.
    EXPECT_EQ(reader->phase, 2);
}
