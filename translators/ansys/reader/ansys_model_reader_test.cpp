/*
 * Runs AnsysModelReader over small decks and checks which handlers run, in what order, and what
 * ends up in the model. Tests that look at dispatch put recording handlers into the reader's
 * keyword tables, run the pre-scan or the main pass, and compare the shared g_calls list with the
 * expected sequence. That list is global because the handlers here are plain functions that
 * receive just the reader, so a test clears it before a run. The later tests go through the free
 * ReadAnsys functions and judge them by the model, the captured warnings and the exceptions
 * thrown.
 */
#include "translators/ansys/reader/ansys_model_reader.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ktools/fem/bound_cond.hpp"
#include "ktools/io/logger.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/mutate.hpp"

namespace {

using KTools::FemModel;
using KTools::String;

using KelTest::LogCapture;

// What the recording handlers saw, in call order: "main:" or "pre:" and the line text.
std::vector<std::string> g_calls;

// Takes the line as it stands in the deck, so an entry keeps its lower case even though the
// keyword was matched in upper case: "n,1" gives "main:n,1".
void RecordMain(AnsysModelReader& reader) { g_calls.push_back("main:" + std::string(reader.input->Current().LineText())); }

// Reads from the pre-scan's own file stack, not from reader.input; the two passes hold separate
// positions, and the other stack would give the wrong line.
void RecordPrescan(AnsysModelReader& reader)
{
    g_calls.push_back("pre:" + std::string(reader.prescanInput.Current().LineText()));
}

// Stands in for a handler that ends the main pass: the line is recorded first, then the phase
// changes, so the line itself still shows in g_calls but no later one does.
void RecordAndEnterPostprocessing(AnsysModelReader& reader)
{
    RecordMain(reader);
    reader.phase = AnsysModelReader::kPostprocessing;
}

// Shows the state a pass starts with, as section, slash and phase number. An empty section with
// phase 0 gives "state:/0".
void RecordSectionAndPhase(AnsysModelReader& reader)
{
    g_calls.push_back("state:" + std::string(reader.section.CStr()) + "/" + std::to_string(reader.phase));
}

// A block handler: its records are the lines that begin with a digit; it pushes back the first
// line that does not.
void ReadNumberBlock(AnsysModelReader& reader)
{
    RecordMain(reader);
    for (;;) {
        reader.input->NextLine();
        // The end has to be tested before Current() is used. A block that runs to the end of the
        // deck has no following line, so nothing is pushed back here.
        if (reader.input->AtEnd()) return;
        const char first = reader.input->Current().LineText()[0];
        if (first < '0' || first > '9') {
            // The main pass fetches a new line after a handler returns. Without the push-back, the
            // line that ended the block would be lost: in "BLK, 1, 2, N,1" the N line would never
            // reach its own handler.
            reader.input->PushBackLine();
            return;
        }
        g_calls.push_back("record:" + std::string(reader.input->Current().LineText()));
    }
}

// Adds nothing to the text, so a caller decides whether the last line ends in a newline.
std::string WriteDeck(const std::string& tag, const std::string& text)
{
    const std::string path = KelTest::TempDir(tag) + "/deck.cdb";
    KelTest::WriteFile(path, text);
    return path;
}

// Collects into an ordered set so that comparisons do not depend on the order in which the table
// yields its keys.
std::set<std::string> Keys(const KeywordTable& table)
{
    std::set<std::string> keys;
    for (auto it = table.Begin(); it.Valid(); it.Next()) keys.insert(it.Key().CStr());
    return keys;
}

// Returns a marker for a missing name, so that a failed comparison tells a value that was never
// set from one that was set to an empty text.
std::string ModelString(const FemModel& model, const char* name)
{
    if (!model.modelValues.Contains(name)) return "<absent>";
    String value;
    FemModel::GetStringValue(model.modelValues, value, String(name));
    return value.CStr();
}

}  // namespace

TEST(AnsysModelReader, KeywordTablesHoldExactlyTheirKeywords)
{
    const std::set<std::string> main = {
        "/COM", "N", "NBLOCK", "LOCAL", "/NOLIST", "ET", "ETBLOCK", "KEYOP", "TYPE", "EN", "EBLOCK", "SE", "SLOAD",
        "SECTYPE", "SECDATA", "SECMODIF", "CM", "CMBLOCK", "CMSEL", "NSEL", "ESEL", "NSLE", "ESLN", "ALLSEL",
        "SELTOL", "CSYS", "CLOCAL", "CS", "CSKP", "CSWPLA", "MPTEMP", "MPDATA", "MP", "TB", "TREF", "BF",
        "BFE", "BFBLOCK", "BFEBLOCK", "BFUNIF", "TUNIF", "D", "DBLOCK", "F", "FBLOCK", "CP", "CE", "CERIG", "CECMOD", "ACEL",
        "OMEGA", "DOMEGA", "CGLOC", "CGOMEGA", "DCGOMG", "CMOM", "CMOMEGA", "CMDO", "CMDOMEGA", "CMRO", "DDEL",
        "DDELE", "FDEL", "FDELE", "SFEDEL", "SFEDELE", "BFDEL", "BFDELE", "BFEDELE", "SF", "SFE", "SFEBLOCK", "SFCONTROL",
        "*SET", "*DIM", "*IF", "TIME", "ANTYPE", "_LSNUM", "_LSNUM=", "LSWRITE", "LSCLEAR", "NLDIAG", "NSUBST",
        "NSUBS", "SOLVE", "SOLV", "LSSOLVE", "CDWRITE", "/PREP7", "/SOLU", "/SOLUTION", "/POST1", "FINISH", "FINI",
        "/AUX15", ":NEUTRAL", "/TITLE", "SFGRAD", "EXTOPT", "CINT",
    };
    // Not a subset of the main keywords: DELTIM and :CDWRITE are known to the pre-scan alone.
    const std::set<std::string> prescan = {
        "BF", "BFBLOCK", "D", "DBLOCK", "F", "FBLOCK", "ACEL", "OMEGA", "DOMEGA", "CGLOC", "CGOMEGA", "DCGOMG",
        "SFE", "SFEBLOCK", "*DIM", "DELTIM", "TIME", "ANTYPE", ":CDWRITE",
    };
    // Every keyword here is also in the main table. /COM and /POST1 are among those left out, so
    // this reader has no handler for comment lines or for entering postprocessing.
    const std::set<std::string> global = {
        "BFUNIF", "_LSNUM", "_LSNUM=", "LSWRITE", "ANTYPE", "/PREP7", "/SOLU", "/SOLUTION", "ET", "ETBLOCK", "N",
        "NBLOCK", "EN", "EBLOCK", "SE", "CMBLOCK", "MPTEMP", "MPDATA", "MP", "TB", "LOCAL", "D", "DBLOCK", "F",
        "FBLOCK", "SFE", "SFEBLOCK", "SLOAD", "BFBLOCK", "BF", "BFE", "TREF", "TIME", "ACEL", "OMEGA", "DOMEGA",
        "CGLOC", "CGOMEGA", "DCGOMG", "CMOM", "CMOMEGA", "CMDO", "CMDOMEGA", "CMRO", "SECTYPE", "SECDATA", "SECMODIF",
    };
    const std::set<std::string> meshOnly = {"/COM", "N", "NBLOCK", "ET", "ETBLOCK", "EN", "EBLOCK", "CMBLOCK"};
    // A set silently drops a repeated literal, so the sizes are checked to catch a keyword typed
    // twice in the lists above. They must be changed together with the lists.
    ASSERT_EQ(main.size(), 101u);
    ASSERT_EQ(prescan.size(), 19u);
    ASSERT_EQ(global.size(), 47u);

    // No file is opened, since building a reader and its tables needs none.
    AnsysFileStack input;
    FemModel model;
    const AnsysModelReader full(input, model, 0, false);
    EXPECT_EQ(Keys(full.mainTable), main);
    EXPECT_EQ(Keys(full.prescanTable), prescan);
    // The temporary reader lives until the end of the statement, and Keys copies the names out
    // before that.
    EXPECT_EQ(Keys(AnsysModelReader::MakeGlobalModelReader(input, model)->mainTable), global);
    EXPECT_EQ(Keys(AnsysModelReader::MakeMeshOnlyReader(input, model)->mainTable), meshOnly);
    // Reduced tables keep the full table's handlers.
    const auto meshReader = AnsysModelReader::MakeMeshOnlyReader(input, model);
    // Compares the stored handlers themselves; equal key sets alone would not notice a keyword
    // bound to another function.
    EXPECT_EQ(*meshReader->mainTable.Lookup("NBLOCK"), *full.mainTable.Lookup("NBLOCK"));
}

TEST(AnsysModelReader, ConstructionBuildsTheTypeTables)
{
    AnsysFileStack input;
    FemModel model;
    // The two values differ from the 0 and false used by the other tests, so a constructor that
    // dropped them would show.
    const AnsysModelReader reader(input, model, 31, true);
    EXPECT_EQ(reader.meshCheckFlags, 31);
    EXPECT_TRUE(reader.hasExtraLoadStepFiles);
    EXPECT_EQ(reader.time, -1.0);
    EXPECT_EQ(reader.solidElemTypes.Count(), 28);
    for (const int type : {5, 45, 185, 186, 187, 200}) EXPECT_TRUE(reader.solidElemTypes.Contains(type)) << type;
    EXPECT_FALSE(reader.solidElemTypes.Contains(170));
    EXPECT_EQ(reader.contactElemTypes.Count(), 5);
    EXPECT_TRUE(reader.contactElemTypes.Contains(174));
    EXPECT_EQ(reader.surfaceElemTypes.Count(), 2);
    EXPECT_TRUE(reader.surfaceElemTypes.Contains(154));
    // Each node order is a permutation of the positions 1..n for the shapes of whole elements,
    // and of some positions of the parent brick for the degenerate ones.
    const int sizes[] = {4, 5, 6, 8, 10, 10, 13, 15, 20};
    // Shapes are numbered from 1 while sizes starts at index 0: shape 4 uses sizes[3], which is 8,
    // and shape 9 uses sizes[8], which is 20.
    for (int shape = 1; shape <= 9; ++shape) {
        SCOPED_TRACE(shape);
        const KTools::List<int>* order = reader.nodeOrderTables.Lookup(shape);
        ASSERT_NE(order, nullptr);
        ASSERT_EQ(order->Count(), sizes[shape - 1]);
        // Repeated positions collapse in the set, so it is as large as the list only when no node
        // is used twice.
        std::set<int> distinct(order->begin(), order->end());
        EXPECT_EQ(distinct.size(), static_cast<std::size_t>(order->Count()));
    }
    // Indexes start at 0 but the stored positions start at 1. Both ends are sampled: the first
    // entry of the 8-node order and the last, at index 19, of the 20-node order.
    EXPECT_EQ((*reader.nodeOrderTables.Lookup(4))[0], 4);
    EXPECT_EQ((*reader.nodeOrderTables.Lookup(9))[19], 13);
    EXPECT_EQ(reader.materialPropertyKinds.Count(), 16);
    // The extra parentheses keep the comma inside the braces from being taken as a separator of
    // macro arguments.
    EXPECT_EQ(*reader.materialPropertyKinds.Lookup("NUYZ"), (KTools::UPair<int>{256, 1}));
    EXPECT_EQ(*reader.materialPropertyKinds.Lookup("DENS"), (KTools::UPair<int>{128, 0}));
    EXPECT_EQ(reader.materialPropertyKinds.Lookup("ex"), nullptr);  // labels match as written
    EXPECT_EQ(*reader.coordSysKinds.Lookup(2), 2);
}

TEST(AnsysModelReader, LinesSelectHandlersByTheirUpperCasedFirstToken)
{
    // NSUB matches no keyword although NSUBS and NSUBST begin with it, which shows that a token
    // must match in full. Of the four keyword lines before the release line, just n and NSUBS
    // reach a recorder.
    const std::string deck = WriteDeck("ansys_dispatch", "/com, text\nn,1\nNSUB,2\nNSUBS,3\n/COM,ANSYS RELEASE 2021 R1\n");
    AnsysFileStack input;
    input.Open(String(deck.c_str()));
    FemModel model;
    AnsysModelReader reader(input, model, 0, false);
    // N already has a handler in the table; inserting the same key replaces it. /COM keeps its own
    // handler, which the check of lastComment relies on.
    reader.mainTable.Insert(String("N"), RecordMain);
    reader.mainTable.Insert(String("NSUBS"), RecordMain);
    g_calls.clear();
    reader.RunMainPass(kAnsysReadOrdinary);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"main:n,1", "main:NSUBS,3"}));
    // The release line leaves the comment of the user's /COM line.
    EXPECT_EQ(reader.lastComment, "/com, text");
    EXPECT_EQ(reader.mode, kAnsysReadOrdinary);
}

TEST(AnsysModelReader, GeneratedBlocksAreSkippedAndMarkTheModel)
{
    AnsysFileStack input;
    input.Open(String(KelTest::TestData("ansys/generated_blocks.cdb").c_str()));
    FemModel model;
    AnsysModelReader reader(input, model, 0, false);
    // ET, KEYOP and CINT get recorders so that any such line escaping from a skipped block would
    // appear in g_calls. The expected list holds N lines alone.
    for (const char* keyword : {"ET", "KEYOP", "N", "CINT"}) reader.mainTable.Insert(String(keyword), RecordMain);
    g_calls.clear();
    reader.RunMainPass(kAnsysReadOrdinary);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"main:N,1,0.0,0.0,0.0", "main:N,2,1.0,0.0,0.0"}));
    EXPECT_EQ(ModelString(model, "crack_face_contact"), "contact");
    EXPECT_EQ(ModelString(model, "contour_integral"), "yes");
    // The /COM lines that open and close a generated block must not be kept as the user's comment.
    EXPECT_TRUE(reader.lastComment.IsEmpty());
}

TEST(AnsysModelReader, GeneratedBlockSkipStartsAtTheNextMatchedLineAndStopsAtTheEnd)
{
    struct Case {
        const char* what;
        std::string deck;
        std::vector<std::string> calls;
        const char* value;
        // Is 1 when the deck ends while a block is still being skipped, otherwise 0.
        int unclosedWarnings;
    };
    // In the first case FOO, BAR and X have no handler, ET is swallowed, and N,1 after the end
    // text is recorded. In the third case the blank after "macro" keeps the end text from
    // matching, so N,2 is swallowed as well and the deck ends inside the block.
    const Case cases[] = {
        {"lines without handler first",
         "/COM, CRACK FACE CONTACT PAIR CREATION - START\nFOO\nBAR,1\nET,5,174\nX\n"
         "/COM, CRACK FACE CONTACT PAIR CREATION - END\nN,1\n",
         {"main:N,1"}, "crack_face_contact", 0},
        {"end text never comes", "/COM, macro for computing J integral\nCINT,NEW,1\nN,1\nN,2\n", {},
         "contour_integral", 1},
        {"end text trails blanks", "/COM, macro for computing J integral\nN,1\n/COM, end Jint macro \nN,2\n", {},
         "contour_integral", 1},
        {"a /COM line is matched too",
         "/COM, CRACK FACE CONTACT PAIR CREATION - START\n/COM,x\n/COM, CRACK FACE CONTACT PAIR CREATION - END\nN,3\n",
         {"main:N,3"}, "crack_face_contact", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string deck = WriteDeck("ansys_skip", c.deck);
        AnsysFileStack input;
        input.Open(String(deck.c_str()));
        FemModel model;
        AnsysModelReader reader(input, model, 0, false);
        for (const char* keyword : {"ET", "N", "CINT"}) reader.mainTable.Insert(String(keyword), RecordMain);
        g_calls.clear();
        // Must exist before the pass runs, or the warning about the rest of the deck would not be
        // captured.
        LogCapture log;
        reader.RunMainPass(kAnsysReadOrdinary);
        EXPECT_EQ(g_calls, c.calls);
        // The mark is expected even where the block is never closed, so it cannot depend on
        // finding the end text.
        EXPECT_TRUE(model.modelValues.Contains(c.value));
        EXPECT_EQ(log.Warnings("the rest of the deck was skipped"), c.unclosedWarnings);
    }
}

TEST(AnsysModelReader, MainPassStopsInPostprocessingWhileThePrescanReadsOn)
{
    // One D line stands before /POST1 and one after it, so the two passes give different results
    // for the same deck.
    const std::string deck = WriteDeck("ansys_post", "D,1,UX,0\nN,1\n/POST1\nN,2\nD,2,UY,0\n");
    AnsysFileStack input;
    input.Open(String(deck.c_str()));
    FemModel model;
    AnsysModelReader reader(input, model, 0, false);
    reader.mainTable.Insert(String("N"), RecordMain);
    reader.mainTable.Insert(String("/POST1"), RecordAndEnterPostprocessing);
    reader.prescanTable.Insert(String("D"), RecordPrescan);
    // The pre-scan needs its own Open, although input already stands on the same file; running one
    // pass then leaves the other at the start of the deck.
    reader.prescanInput.Open(String(deck.c_str()));
    g_calls.clear();
    reader.RunPrescan();
    reader.RunMainPass(kAnsysReadOrdinary);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"pre:D,1,UX,0", "pre:D,2,UY,0", "main:N,1", "main:/POST1"}));
}

TEST(AnsysModelReader, HandlerPushesBackTheLineAfterItsBlock)
{
    // The first block is ended by another keyword, the second by the end of the deck, and its last
    // record has no newline. N,1 must appear exactly once, neither lost nor dispatched twice.
    const std::string deck = WriteDeck("ansys_block_handler", "BLK\n1\n2\nN,1\nBLK\n3");
    AnsysFileStack input;
    input.Open(String(deck.c_str()));
    FemModel model;
    AnsysModelReader reader(input, model, 0, false);
    reader.mainTable.Insert(String("BLK"), ReadNumberBlock);
    reader.mainTable.Insert(String("N"), RecordMain);
    g_calls.clear();
    reader.RunMainPass(kAnsysReadOrdinary);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"main:BLK", "record:1", "record:2", "main:N,1", "main:BLK", "record:3"}));
}

TEST(AnsysModelReader, IncludeFilesAreReadByBothPasses)
{
    AnsysFileStack input;
    const String path(KelTest::TestData("ansys/include_main.cdb").c_str());
    input.Open(path);
    FemModel model;
    AnsysModelReader reader(input, model, 0, false);
    reader.mainTable.Insert(String("N"), RecordMain);
    // MP is not among the pre-scan's own keywords, so this adds a key instead of replacing a
    // handler.
    reader.prescanTable.Insert(String("MP"), RecordPrescan);
    reader.prescanInput.Open(path);
    g_calls.clear();
    reader.RunPrescan();
    reader.RunMainPass(kAnsysReadOrdinary);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"pre:MP,EX,1,2.0E5", "main:N,1,0.0,,2.5", "main:N,2,1.0,0.0,2.5"}));
}

TEST(AnsysModelReader, ExtraLoadStepModesStartInSolution)
{
    const std::string deck = WriteDeck("ansys_modes", "PROBE\n");
    // PROBE is in no built-in table and is the deck's one line, so its handler sees the state
    // exactly as the pass set it up. The two extra load step modes begin in section BCDATA with
    // phase 2; the other two begin with no section and phase 0.
    const struct {
        AnsysReadMode mode;
        const char* state;
    } cases[] = {
        {kAnsysReadOrdinary, "state:/0"},
        {kAnsysReadExtraAfterOrdinary, "state:BCDATA/2"},
        {kAnsysReadExtraAfterOther, "state:BCDATA/2"},
        {kAnsysReadMeshOnly, "state:/0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        AnsysFileStack input;
        input.Open(String(deck.c_str()));
        FemModel model;
        AnsysModelReader reader(input, model, 0, false);
        reader.mainTable.Insert(String("PROBE"), RecordSectionAndPhase);
        g_calls.clear();
        reader.RunMainPass(c.mode);
        EXPECT_EQ(g_calls, (std::vector<std::string>{c.state}));
    }
}

TEST(AnsysModelReader, NoActionKeywordsAskForNoPassThrough)
{
    AnsysFileStack input;
    FemModel model;
    AnsysModelReader reader(input, model, 0, false);
    for (const char* keyword : {"SFGRAD", "EXTOPT", "CINT"}) {
        SCOPED_TRACE(keyword);
        // Reset for each keyword so that a handler which raises the flag is caught under its own
        // name.
        reader.passThroughRequested = false;
        (*reader.mainTable.Lookup(keyword))(reader);
        EXPECT_FALSE(reader.passThroughRequested);
    }
}

TEST(AnsysModelReader, ExtraLoadStepFileGoesToItsLoadStep)
{
    const std::string deck = WriteDeck("ansys_extra", "/COM,loads\n");
    {
        FemModel model;
        model.AddLoadStep();  // steps 0 and 1
        LogCapture log;
        EXPECT_TRUE(ReadAnsysExtraLoadStepFile(model, String(deck.c_str()), 3, kAnsysReadExtraAfterOrdinary));
        // The model grows from two steps to four so that index 3 exists. Step 2 is created just to
        // fill the gap, and the file name must not be stored there.
        ASSERT_EQ(model.loadSteps.Count(), 4);
        const FemModel::LoadStep* step = model.GetLoadStep(3);
        ASSERT_TRUE(step->values);
        String file;
        FemModel::GetStringValue(*step->values, file, String("extra_load_step_file"));
        EXPECT_EQ(file, deck.c_str());
        // The values of a step may be absent, so they are tested before being dereferenced; a step
        // without any passes too.
        EXPECT_FALSE(model.GetLoadStep(2)->values && model.GetLoadStep(2)->values->Contains("extra_load_step_file"));
        // This text is common to the warnings about ddel, fdel and sfedel, so a single count
        // covers all three.
        EXPECT_EQ(log.Warnings("found!"), 0);  // no loads in the file
    }
    {
        // A new model already has step 0, so asking for step 1 adds exactly one.
        FemModel model;
        EXPECT_TRUE(ReadAnsysExtraLoadStepFile(model, String(deck.c_str()), 1, kAnsysReadExtraAfterOther));
        EXPECT_EQ(model.loadSteps.Count(), 2);
    }
}

TEST(AnsysModelReader, ExtraLoadStepFileWarnsAboutLoadsWithoutDeletes)
{
    const std::string deck = WriteDeck("ansys_extra_warn", "/COM,loads\n");
    // Load step n already holds conditions of each kind, as the file's load handlers would make.
    struct Case {
        int loadStep;
        int type;
        // Name of the value that records a delete command for the step; null leaves the step
        // without it, which is the case that should warn.
        const char* deleteValue;
        const char* warning;
        int count;
    };
    const Case cases[] = {
        {2, 2, nullptr, "Load step file has displacements, but no ddel found!", 1},
        {2, 2, "delete_disp", "Load step file has displacements, but no ddel found!", 0},
        {2, 8, nullptr, "Load step file has forces, but no fdel found!", 1},  // a moment counts as a force
        {2, 11, nullptr, "Load step file has pressure, but no sfedel found!", 1},
        {2, 11, "delete_sfe", "Load step file has pressure, but no sfedel found!", 0},
        {1, 2, nullptr, "Load step file has displacements, but no ddel found!", 0},  // step 1 is never checked
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "step " << c.loadStep << " type " << c.type);
        // A new model has one load step, so the loop below adds two for load step 2 and one for
        // load step 1.
        FemModel model;
        while (model.loadSteps.Count() < c.loadStep + 1) model.AddLoadStep();
        model.GetOrAddNodeSet(String("all_nodes"));
        FemModel::BoundCond* condition =
            model.AddBoundCond(c.type, FemModel::BoundCond::kTargetNodeSet, 0, FemModel::BoundCond::kY);
        FemModel::LoadStep* step = model.GetLoadStep(c.loadStep);
        // Ids and scales are parallel lists: the entry at one index belongs to the entry at the
        // same index in the other, so both must be appended together.
        step->conditionIds.Append(condition->id);
        step->conditionScales.Append(1.0);
        // Ensure creates the step's values when they do not exist yet, as in a step that was just
        // added.
        if (c.deleteValue != nullptr) FemModel::SetStringValue(step->values.Ensure(), c.deleteValue, "all,all,all");
        LogCapture log;
        ReadAnsysExtraLoadStepFile(model, String(deck.c_str()), c.loadStep, kAnsysReadExtraAfterOrdinary);
        EXPECT_EQ(log.Warnings(c.warning), c.count);
    }
}

TEST(AnsysModelReader, FilesThatCannotBeOpenedLeaveTheModelUntouched)
{
    const std::string dir = KelTest::TempDir("ansys_reader_missing");
    const std::string missing = dir + "/absent.cdb";
    // A deck whose generated block would mark the model, followed by an include that is missing:
    // the pre-scan meets the include before the main pass reads anything.
    const std::string deck = dir + "/deck.cdb";
    KelTest::WriteFile(deck, "/COM, macro for computing J integral\nN,1\n/COM, end Jint macro\n/INPUT,gone,inp\n");
    struct Case {
        const char* what;
        // The file name expected in the exception. For the include it is "gone.inp", joined from
        // the name and extension fields of the /INPUT line and without the deck's directory.
        std::string requested;
        std::function<void(FemModel&)> read;
    };
    // The lambdas hold references to missing and deck, which outlive the loop that calls them.
    const Case cases[] = {
        {"whole model", missing, [&](FemModel& m) { ReadAnsysModel(m, String(missing.c_str()), kAnsysReadOrdinary, 0, false); }},
        {"global model", missing, [&](FemModel& m) { ReadAnsysGlobalModel(m, String(missing.c_str())); }},
        {"mesh only", missing, [&](FemModel& m) { ReadAnsysMeshOnly(m, String(missing.c_str())); }},
        {"extra load step", missing,
         [&](FemModel& m) { ReadAnsysExtraLoadStepFile(m, String(missing.c_str()), 4, kAnsysReadExtraAfterOrdinary); }},
        {"whole model, missing include", "gone.inp",
         [&](FemModel& m) { ReadAnsysModel(m, String(deck.c_str()), kAnsysReadOrdinary, 0, false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FemModel model;
        LogCapture log;
        try {
            c.read(model);
            // Reached when the read returns normally. FAIL also leaves the test function, so the
            // remaining cases are not run.
            FAIL() << "no error";
        } catch (const AnsysFileStack::FileOpenError& e) {
            EXPECT_EQ(std::string(e.fileName.CStr()), c.requested);
            EXPECT_EQ(e.reason, AnsysFileStack::FileOpenError::kCannotOpen);
        }
        // Exactly one warning is allowed, so a file error must not be reported again on its way
        // out through the callers.
        EXPECT_EQ(log.Warnings("Error reading file: " + c.requested), 1);
        // One step and no values is the state of a new model. The extra load step case asks for
        // step 4, so a reader that added steps before opening the file would leave five here.
        EXPECT_EQ(model.loadSteps.Count(), 1);
        EXPECT_EQ(model.modelValues.Count(), 0);
    }
}

TEST(AnsysModelReader, MutatedDecksEndInDocumentedExceptionsOnly)
{
    const std::string dir = KelTest::TempDir("ansys_reader_mutations");
    // The included file is written once and stays unmutated, so a deck whose /INPUT line survives
    // still finds it beside itself.
    KelTest::WriteFile(dir + "/sub.inp", "ET,1,186\nMP,EX,1,2e5\n");
    // The base deck combines an include, a generated block, a fixed-width node block and the phase
    // changes, so that mutations reach the code behind each of them.
    const std::string base =
        "/COM,ANSYS RELEASE 2021 R1\n/PREP7\n/INPUT,sub,inp\nN,1,0.0,,2.5\n"
        "/COM, CRACK FACE CONTACT PAIR CREATION - START\nET,5,174\n/COM, CRACK FACE CONTACT PAIR CREATION - END\n"
        "NBLOCK,6,SOLID,1,1\n(3i9,6e21.13e3)\n        1        0        0 1.0\nN,R5.3,LOC,-1\n"
        "/SOLU\nD,1,UX,0\nSOLVE\n/POST1\nFINISH\n";
    int completed = 0;
    for (const KelTest::Mutation& m : KelTest::Mutations(base, 1000, 2024)) {
        KelTest::WriteFile(dir + "/deck.cdb", m.text);
        FemModel model;
        // The three exceptions below are accepted outcomes, as is a false return. Any other
        // exception leaves the loop and fails the test.
        try {
            if (ReadAnsysModel(model, String((dir + "/deck.cdb").c_str()), kAnsysReadOrdinary, 0, false)) ++completed;
        } catch (const AnsysFileStack::FileOpenError&) {
        } catch (const KTools::FileIterator::NumValuesExc&) {
        } catch (const AnsysFileStack::FormatError&) {
        }
    }
    // Without this the test would also pass if every single deck ended in an exception.
    EXPECT_GT(completed, 0);
}

TEST(AnsysModelReader, RealDecksAreReadToTheirEnd)
{
    const std::string dir = std::string(KEL_REALDATA_DIR) + "/ansys";
    // A missing directory marks the whole test as skipped, while a single missing deck is just
    // passed over in the loop.
    if (!std::filesystem::exists(dir)) GTEST_SKIP() << "no real decks here";
    for (const char* name : {"HexBeam.cdb", "TetBeam.cdb", "all_solid_cells.cdb", "hypermesh.cdb"}) {
        SCOPED_TRACE(name);
        const std::string path = dir + "/" + name;
        if (!std::filesystem::exists(path)) continue;
        FemModel model;
        EXPECT_TRUE(ReadAnsysModel(model, String(path.c_str()), kAnsysReadOrdinary, 0, false));
    }
}
