// The fretting commands without a display: the load-case pair the nucleation run gets (the pair
// page's rule, its Cancel, two cases and none), the record each command stores back (a whole copy,
// never the window's), Cancel leaving the core's record as it was, core errors in the error box,
// the nucleation data import's arguments, the region colour switch and the model import's model
// type and result files.
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include <fx.h>
#include <gtest/gtest.h>

#include "core/app/kel_core.hpp"
#include "fracture/fretting/fret_contact_data.hpp"
#include "fracture/fretting/fretting_swt.hpp"
#include "gui/app/kelvane_object.hpp"
#include "gui/commands/base/command_set.hpp"
#include "gui/commands/fretting_dialogs.hpp"
#include "gui/kit/dialogs/kel_dialog_box.hpp"
#include "gui/bcs/select_surface.hpp"
#include "gui/kit/dialogs/kel_message_box.hpp"
#include "ktools/io/settings.hpp"
#include "testsupport/windows/command_set_testing.hpp"
#include "testsupport/core/core_state.hpp"
#include "testsupport/core/fake_core.hpp"
#include "testsupport/windows/scripted_prompter.hpp"
#include "testsupport/fem/structured_block.hpp"

namespace {

using KTools::ResultsId;
using KTools::String;
// Results as the commands read them: 0 ends a command early, another value lets it go on.
constexpr FX::FXuint kAccept = 1;
constexpr FX::FXuint kCancel = 0;
constexpr FX::FXuint kOk = 61;

// The recording core, keeping the two load cases and the lists of the fretting calls (the
// common record shows structured arguments as "-").
class FrettingCore : public KelTest::FakeCore {
public:
    // The arguments are kept before the base is called, so they are there even when the base
    // throws. The command passes the record's first_load_case as the maximum step and its
    // last_load_case as the minimum.
    void FretNucleationCycles(int modelType, const KTools::Dict<String, double>& parameters, int averaging,
                              String saveFile, bool addResidual, const KTools::InterpFunc& residual,
                              const String& residualFile, ResultsId maxLoadStep, ResultsId minLoadStep) override
    {
        maxCase = maxLoadStep;
        minCase = minLoadStep;
        this->parameters = parameters;
        // Holds the address of the record the core has at the moment of the call. If it still
        // equals FrettingState() afterwards, the command stored its copy before the run and did
        // not replace it later.
        stateAtCall = FrettingState();
        FakeCore::FretNucleationCycles(modelType, parameters, averaging, saveFile, addResidual, residual,
                                       residualFile, maxLoadStep, minLoadStep);
    }
    // Keeps the lists whole, so that tests can compare file names with load cases index by index;
    // the base then does the common recording and the throwing a test asked for.
    void FretModelImport(int modelType, const String& fileName, const KTools::List<String>& resultsFiles,
                         const KTools::List<ResultsId>& resultsLcs, const KTools::List<String>& contactPair,
                         int resultsOption) override
    {
        importFiles = resultsFiles;
        importCases = resultsLcs;
        importPairs = contactPair;
        FakeCore::FretModelImport(modelType, fileName, resultsFiles, resultsLcs, contactPair, resultsOption);
    }

    // No record built here has a case {99, 99}, so a pair that was never handed over cannot pass
    // for a real one. The values stay from one run to the next within a test, which is why the
    // looping tests also count the calls.
    ResultsId maxCase{99, 99};
    KTools::Dict<String, double> parameters;
    ResultsId minCase{99, 99};
    const Fretting::FretModelData* stateAtCall = nullptr;
    KTools::List<String> importFiles;
    KTools::List<ResultsId> importCases;
    KTools::List<String> importPairs;
};

// Depth-first search that tries the window itself before its children and returns the first match,
// or null. It is needed for the load-case panel, which sits inside a plain dialog box, so that a
// cast of the box alone would not find it. The window passed must not be null.
template <class T>
T* FindIn(FX::FXWindow* window)
{
    if (auto* found = dynamic_cast<T*>(window)) return found;
    for (FX::FXWindow* child = window->getFirst(); child != nullptr; child = child->getNext()) {
        if (T* found = FindIn<T>(child)) return found;
    }
    return nullptr;
}

class FrettingCommandsTest : public KelTest::CommandSetTest<FrettingCore> {
protected:
    FrettingCommandsTest() : CommandSetTest("fretting") {}

    // A failed lookup ends this helper only, and the test goes on to its own checks. A null result
    // says nothing about the outcome, since the commands return it on each of their paths.
    void Run(const char* name)
    {
        Kui::KuiCommand* command = appObject->commands.Find(name);
        ASSERT_NE(command, nullptr) << name;
        EXPECT_EQ(command->Execute(), nullptr);
    }

    // A fretting record of `count` load cases (step i+1, sub-step 2i) as an import leaves it:
    // the pair the first and the last case.
    Fretting::FretModelData& Imported(int count)
    {
        // A fresh record replaces the core's old one, so a loop can call this for each row and
        // start clean. The reference returned is good only until a command stores its copy, which
        // puts another object in the core.
        KelTest::AnalysisOf(core).frettingState = std::make_shared<Fretting::FretModelData>();
        Fretting::FretModelData& state = *KelTest::AnalysisOf(core).frettingState;
        state.model_file = "contact.cdb";
        // A count of 4 gives {1, 0}, {2, 2}, {3, 4}, {4, 6}; step and sub-step differ in all of
        // them, so a mixed-up index or a swapped pair shows.
        for (int i = 0; i < count; ++i) state.load_cases.Append(ResultsId{i + 1, 2 * i});
        state.load_case_count = count;
        // The same limit as in the nucleation command, which asks for a pair only above two cases.
        state.multi_step = count > 2;
        state.first_load_case = count > 0 ? state.load_cases[0] : ResultsId{-1, -1};
        state.last_load_case = count > 0 ? state.load_cases[count - 1] : ResultsId{-1, -1};
        state.contact_pairs.Append("pair_1");
        state.raw_data.file_name = "old_data.txt";
        // One point is there from the start, so a point added in a window makes the count 2.
        state.raw_data.points.Append(KTools::UPair<double>{1000.0, 250.0});
        return state;
    }

    std::string File(const std::string& name, const std::string& text)
    {
        const std::string path = dir + "/" + name;
        // The unnamed stream is closed at the semicolon, so a command run afterwards reads the
        // full text.
        std::ofstream(path) << text;
        return path;
    }
};

// ----- The nucleation run's load-case pair -----

TEST_F(FrettingCommandsTest, ThreeCasesWithNoneCheckedFindThePairOnTheFirstAndTheLast)
{
    // The colours are switched on here so that the check at the end tells a full copy from a
    // record built anew with the flag off.
    Imported(3).color_regions = true;
    KelTest::ScriptedPrompter prompter;
    prompter.Answer(kAccept);  // the pair page, nothing checked
    prompter.Answer(kAccept);  // the nucleation wizard
    Run("CmdFrettingNucleation");

    EXPECT_EQ(KelTest::Titles(prompter), (std::vector<std::string>{"Load step_substep", "Fretting nucleation"}));
    ASSERT_EQ(core.CountOf("FretNucleationCycles"), 1);
    // With no box ticked the page falls back to the ends of the list: index 0 is {1, 0} and index
    // 2 is {3, 4}.
    EXPECT_EQ(core.maxCase, (ResultsId{1, 0}));
    EXPECT_EQ(core.minCase, (ResultsId{3, 4}));
    // The chosen pair persists, with "Find pair", in the record stored before the run.
    ASSERT_TRUE(core.FrettingState());
    EXPECT_EQ(core.stateAtCall, core.FrettingState());
    EXPECT_EQ(core.FrettingState()->first_load_case, (ResultsId{1, 0}));
    EXPECT_EQ(core.FrettingState()->last_load_case, (ResultsId{3, 4}));
    EXPECT_TRUE(core.FrettingState()->multi_step);
    EXPECT_TRUE(core.FrettingState()->color_regions);  // the region colours survive the run
}

TEST_F(FrettingCommandsTest, CheckedCasesMakeThePairInListOrder)
{
    // checked holds the tick for each of the four cases and mode the page's radio value, where the
    // command turns a non-zero answer into multi_step. findPair is the multi_step expected in the
    // stored record, which need not follow from mode.
    struct Case {
        const char* what;
        std::vector<bool> checked;
        int mode;
        ResultsId max, min;
        bool findPair;
    };
    // One tick gives a single case, so the second becomes a default ResultsId, which is {0, -1}.
    // Three ticks give a list whose first two entries are used, {1, 0} and {2, 2}. No tick gives
    // the first and last case and sets multi_step, even though the page was left on mode 0.
    const std::vector<Case> cases = {
        {"second and fourth picked", {false, true, false, true}, 0, {2, 2}, {4, 6}, false},
        {"only the third: no second case", {false, false, true, false}, 0, {3, 4}, {0, -1}, false},
        {"three checked: the third ignored", {true, true, true, false}, 1, {1, 0}, {2, 2}, true},
        {"none checked with pick pair", {false, false, false, false}, 0, {1, 0}, {4, 6}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Imported(4);
        // The call log is emptied for each row, so the count of 1 below belongs to this row alone.
        core.calls.clear();
        KelTest::ScriptedPrompter prompter;
        prompter.fill = [&](FX::FXDialogBox& box) {
            // The callback also runs for the nucleation wizard; the search finds no such panel
            // there and leaves it alone.
            if (ChooseLcPanel* panel = FindIn<ChooseLcPanel>(&box)) {
                ASSERT_EQ(panel->flags.Count(), 4);
                for (int i = 0; i < 4; ++i) {
                    // An element of vector<bool> is a proxy without an address of its own, so the
                    // tick is copied to a real bool before its address is passed.
                    bool tick = c.checked[i];
                    panel->flags.SetAt(i, &tick);
                }
                panel->mode.Set(c.mode);
            }
        };
        prompter.Answer(kAccept);
        prompter.Answer(kAccept);
        Run("CmdFrettingNucleation");
        ASSERT_EQ(core.CountOf("FretNucleationCycles"), 1);
        EXPECT_EQ(core.maxCase, c.max);
        EXPECT_EQ(core.minCase, c.min);
        EXPECT_EQ(core.FrettingState()->multi_step, c.findPair);
    }
}

TEST_F(FrettingCommandsTest, TwoCasesSkipThePairPageAndNoCaseDoesNothing)
{
    // Two is not above the limit of two, so the page is skipped and the pair comes from the record
    // as the import left it: {1, 0} and {2, 2}.
    Imported(2);
    {
        KelTest::ScriptedPrompter prompter;
        prompter.Answer(kAccept);
        Run("CmdFrettingNucleation");
        EXPECT_EQ(KelTest::Titles(prompter), (std::vector<std::string>{"Fretting nucleation"}));
        EXPECT_EQ(core.maxCase, (ResultsId{1, 0}));
        EXPECT_EQ(core.minCase, (ResultsId{2, 2}));
    }
    // A count of zero makes the command return before it builds a window or touches the core.
    Imported(0);
    core.calls.clear();
    const Fretting::FretModelData* before = core.FrettingState();
    {
        // No answer is queued, and the empty list of prompts below shows that none was needed.
        KelTest::ScriptedPrompter prompter;
        Run("CmdFrettingNucleation");
        EXPECT_TRUE(prompter.asked.empty());
    }
    EXPECT_TRUE(core.calls.empty());
    // The same address means that no copy was stored, not even one with equal contents.
    EXPECT_EQ(core.FrettingState(), before);
}

TEST_F(FrettingCommandsTest, CancelLeavesTheCoreRecordAsItWas)
{
    // The answers decide which window is cancelled: {kAccept, kCancel} passes the pair page and
    // stops at the wizard, when the command has already written the chosen pair to its own copy.
    struct Case {
        const char* command;
        int cases;
        std::vector<FX::FXuint> answers;
    };
    const std::vector<Case> cases = {
        {"CmdFrettingNucleation", 3, {kCancel}},
        {"CmdFrettingNucleation", 3, {kAccept, kCancel}},
        {"CmdFrettingNucleation", 2, {kCancel}},
        {"CmdFrettingDataRead", 2, {kCancel}},
        {"CmdFrettingRegionColor", 2, {kCancel}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " after " + std::to_string(c.answers.size()) + " answers");
        Imported(c.cases);
        core.calls.clear();
        // Both the address and the contents are checked later: a changed address would mean a
        // stored copy, changed contents would mean that a window worked on the core's own record.
        const Fretting::FretModelData* before = core.FrettingState();
        KelTest::ScriptedPrompter prompter;
        prompter.fill = [](FX::FXDialogBox& box) {
            // Whatever the window did to its copy stays there.
            if (ChooseLcPanel* panel = FindIn<ChooseLcPanel>(&box))
                for (int i = 0; i < panel->flags.Count(); ++i) {
                    bool tick = true;
                    panel->flags.SetAt(i, &tick);
                }
            // The wizard's state pointer is the command's copy, so {7, 7} lands there. Were it the
            // core's record, the check for {1, 0} after the run would fail.
            if (auto* wizard = dynamic_cast<FrettingNucleationWizard*>(&box)) wizard->state->first_load_case = {7, 7};
            // lifeData points to the raw data inside the command's copy, so the new name goes away
            // with that copy when the command returns.
            if (auto* wizard = dynamic_cast<FrettingReadDataWizard*>(&box)) wizard->panel->lifeData->file_name = "changed.txt";
            // The dialog really holds a changed setting here, so an unchanged record is due to
            // Cancel and not to the command's test for an equal value.
            if (auto* dialog = dynamic_cast<ColorRegionDialog*>(&box)) dialog->colorRegions.Set(true);
        };
        for (FX::FXuint a : c.answers) prompter.Answer(a);
        Run(c.command);
        EXPECT_TRUE(core.calls.empty());
        // This has to be an ASSERT: if the record had been replaced, the old one could be gone and
        // the reads through before that follow would not be valid.
        ASSERT_EQ(core.FrettingState(), before);
        EXPECT_EQ(before->first_load_case, (ResultsId{1, 0}));
        EXPECT_EQ(before->raw_data.file_name, String("old_data.txt"));
        EXPECT_FALSE(before->color_regions);
    }
}

TEST_F(FrettingCommandsTest, TheResidualSurfacesGoToTheWorkingDirectoryOneIdALine)
{
    Imported(2);
    // The residual file takes its name from the model name, which is contact here without
    // directory or extension, giving contact_FRET_RS_SURF.txt.
    core.NameModel(String(dir.c_str()) + "/contact.cdb");
    // One brick: its faces are 11 to 16 (element id x 10 + local face).
    KelTest::ModelsOf(core).model = std::make_unique<KTools::FemModel>(KelTest::UnitBrickBlock(1, 1, 1));
    // A file of that name beside the model is never overwritten.
    const std::string besideModel = dir + "/contact_FRET_RS_SURF.txt";
    std::ofstream(besideModel, std::ios::binary) << "keep\n";
    // The working directory differs from the model's and must exist before the run, as the file is
    // expected inside it. With one directory for both, the test could not tell which of them the
    // command used.
    std::filesystem::create_directories(dir + "/work");
    KelTest::SetWorkingDirectoryName(core, String(dir.c_str()) + "/work");
    KelTest::ScriptedPrompter prompter;
    prompter.fill = [](FX::FXDialogBox& box) {
        auto* wizard = dynamic_cast<FrettingNucleationWizard*>(&box);
        ASSERT_NE(wizard, nullptr);
        wizard->SetInt("nucleation_model", 2);
        wizard->SetInt("do_averaging", 1);
        wizard->SetBool("add_residual", true);
        ASSERT_NE(wizard->residualSelectPage, nullptr);
        // The faces are picked as 15 and then 12, so a file that simply kept the order of picking
        // would read differently from the one expected below.
        wizard->residualSelectPage->picker->faces.AddSelectedFaceGroup(KTools::List<int>{15, 12});
        wizard->SetText("save_to_file", "lives.txt");
    };
    prompter.Answer(kAccept);
    Run("CmdFrettingNucleation");
    const std::string surfaces = dir + "/work/contact_FRET_RS_SURF.txt";
    {
        // Read in binary mode, so that the comparison sees the exact bytes, line ends included.
        std::ifstream kept(besideModel, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "keep\n");
    }
    std::ifstream in(surfaces, std::ios::binary);
    ASSERT_TRUE(in) << surfaces;
    // In the faces' order: element 1's face 2, then its face 5.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "12\n15\n");
    const auto& call = core.LastCall("FretNucleationCycles");
    // The length is asserted before the fixed indexes are used. The arguments follow the order of
    // the core call, so index 1 is the parameter table and averaging stands at 2.
    ASSERT_EQ(call.args.size(), 9u);
    EXPECT_EQ(call.args[0], "2");
    EXPECT_EQ(call.args[2], "1");
    EXPECT_EQ(call.args[3], "lives.txt");
    EXPECT_EQ(call.args[4], "true");
    // The core gets the full path that was written, not the bare file name.
    EXPECT_EQ(call.args[6], surfaces);
}

TEST_F(FrettingCommandsTest, FinishHandsTheCoreTheModelItsParametersTheAveragingAndThePair)
{
    Imported(2);
    KelTest::ScriptedPrompter prompter;
    prompter.fill = [](FX::FXDialogBox& box) {
        auto* wizard = dynamic_cast<FrettingNucleationWizard*>(&box);
        ASSERT_NE(wizard, nullptr);
        wizard->SetInt("nucleation_model", 1);  // critical shear stress
        wizard->SetInt("do_averaging", 2);
    };
    prompter.Answer(kAccept);
    Run("CmdFrettingNucleation");
    const auto& call = core.LastCall("FretNucleationCycles");
    // The recorded form: model, parameters, averaging, save file, residual flag, profile,
    // id file, maximum and minimum load step.
    EXPECT_EQ(call.args, (std::vector<std::string>{"1", "-", "2", "", "false", "-", "", "-", "-"}));
    // The wizard was left with the record's own pair, so with two cases the first goes over as the
    // maximum and the second as the minimum.
    EXPECT_EQ(core.maxCase, (ResultsId{1, 0}));
    EXPECT_EQ(core.minCase, (ResultsId{2, 2}));
    // The page's defaults, then the averaging page's length (half the record's node spacing of 1) and angle.
    const std::vector<std::pair<std::string, double>> expected = {
        {"a", 6.46}, {"b", -0.686}, {"c", 0.00465}, {"d", 0.0122}, {"G", 46982}, {"m", 0.45},
        {"scale", 0.5}, {"rotate", 0.0}};
    // The count is compared first, so a surplus parameter fails the test as well as a lacking one;
    // the loop alone would only notice those that are lacking.
    ASSERT_EQ(core.parameters.Count(), static_cast<int>(expected.size()));
    for (const auto& [key, value] : expected) {
        // Looked up by name, so the order in the table does not matter; null means that the name
        // is absent and must be caught before the value is read.
        const double* got = core.parameters.Lookup(key.c_str());
        ASSERT_NE(got, nullptr) << key;
        EXPECT_EQ(*got, value) << key;
    }
}

TEST_F(FrettingCommandsTest, AnEmptyResidualSelectionWritesNoFileAndHandsNoName)
{
    Imported(2);
    core.NameModel(String(dir.c_str()) + "/contact.cdb");
    // The working directory exists and could take the file, so its absence below comes from the
    // empty selection and not from a failed write.
    KelTest::SetWorkingDirectoryName(core, String(dir.c_str()));
    KelTest::ScriptedPrompter prompter;
    prompter.fill = [](FX::FXDialogBox& box) {
        auto* wizard = dynamic_cast<FrettingNucleationWizard*>(&box);
        ASSERT_NE(wizard, nullptr);
        // Residual stress is switched on but no face is picked. The command does not treat this as
        // a write error: it goes on to the core with the flag true and the file name empty.
        wizard->SetBool("add_residual", true);
    };
    prompter.Answer(kAccept);
    Run("CmdFrettingNucleation");
    EXPECT_FALSE(std::filesystem::exists(dir + "/contact_FRET_RS_SURF.txt"));
    const auto& call = core.LastCall("FretNucleationCycles");
    ASSERT_EQ(call.args.size(), 9u);
    EXPECT_EQ(call.args[4], "true");
    EXPECT_EQ(call.args[6], "");
}

TEST_F(FrettingCommandsTest, AnUnwritableResidualFileStopsBeforeTheCore)
{
    Imported(2);
    core.NameModel(String(dir.c_str()) + "/contact.cdb");
    // The folder is not created, so opening a file in it fails.
    KelTest::SetWorkingDirectoryName(core, String(dir.c_str()) + "/no_such_folder");
    KelTest::ModelsOf(core).model = std::make_unique<KTools::FemModel>(KelTest::UnitBrickBlock(1, 1, 1));
    KelTest::ScriptedPrompter prompter;
    prompter.fill = [](FX::FXDialogBox& box) {
        auto* wizard = dynamic_cast<FrettingNucleationWizard*>(&box);
        ASSERT_NE(wizard, nullptr);
        wizard->SetBool("add_residual", true);
        // One face is enough, but it is needed: with an empty selection no file is written, so the
        // bad folder would go unnoticed and the run would reach the core.
        wizard->residualSelectPage->picker->faces.AddSelectedFaceGroup(KTools::List<int>{15});
    };
    prompter.Answer(kAccept);
    // Answers the message box that follows the wizard; the command then returns before it stores
    // its copy or calls the core.
    prompter.Answer(FX::MBOX_CLICKED_OK);
    Run("CmdFrettingNucleation");
    EXPECT_EQ(core.CountOf("FretNucleationCycles"), 0);
    // The user is told in a box, not only in the log.
    ASSERT_EQ(prompter.asked.size(), 2u);
    EXPECT_EQ(prompter.asked[1].kind, MessageKind::Error);
    EXPECT_EQ(prompter.asked[1].text, "Error saving residual surface data to file");
}

// ----- Core errors -----

TEST_F(FrettingCommandsTest, CoreErrorsComeBackAsTheErrorBoxAndTheCommandEnds)
{
    // op names the core call that is made to throw, and titles the windows expected in order, the
    // error box last.
    struct Case {
        const char* command;
        const char* op;
        std::vector<std::string> titles;
    };
    const std::vector<Case> cases = {
        {"CmdFrettingNucleation", "FretNucleationCycles", {"Fretting nucleation", "KELVANE Error"}},
        {"CmdFrettingDataRead", "FretNucleationDataImport", {"Fretting read data", "KELVANE Error"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        Imported(2);
        core.calls.clear();
        // The failure is armed before the run. The command catches the exception around the core
        // call and passes it to ShowError, so nothing leaves Execute.
        core.ThrowOn(c.op, KelTest::FakeCore::kNoMeshData);
        KelTest::ScriptedPrompter prompter;
        prompter.Answer(kAccept);
        // Answers the error box, the second window of either row.
        prompter.Answer(kOk);
        Run(c.command);
        EXPECT_EQ(KelTest::Titles(prompter), c.titles);
        // rfind with position 0 matches only at the start, so this checks the prefix and leaves
        // the wording after it open.
        EXPECT_EQ(prompter.asked.back().text.rfind("Error: \n", 0), 0u) << prompter.asked.back().text;
        EXPECT_EQ(core.CountOf(c.op), 1);
        // The commands store their copy before the call that throws, and the error path does not
        // take it back, so a full record must still be there.
        ASSERT_TRUE(core.FrettingState());
        EXPECT_EQ(core.FrettingState()->model_file, String("contact.cdb"));
    }
}

// ----- The record stored back -----

TEST_F(FrettingCommandsTest, NucleationDataImportStoresAWholeCopyAndPassesTheWizardsAnswers)
{
    // This is the core's own record, to be filled before the run only: the command puts a new
    // object in its place, and the reference must not be used after that.
    Fretting::FretModelData& original = Imported(2);
    original.color_regions = true;
    KTools::Dict<String, double> params;
    params.Insert("a", 900.0);
    params.Insert("E", 2.0e5);
    // The life model is held by pointer and has a derived type, so a whole copy has to clone it;
    // copying the other fields alone would lose it.
    original.life_model = std::make_unique<Fretting::FrettingNucleationSWT>(params, 1);
    const Fretting::FretRawData* dialogData = nullptr;

    KelTest::ScriptedPrompter prompter;
    prompter.fill = [&](FX::FXDialogBox& box) {
        auto* wizard = dynamic_cast<FrettingReadDataWizard*>(&box);
        ASSERT_NE(wizard, nullptr);
        // Keeps the address of the raw data the window works on, for a comparison after the window
        // and its copy are gone. It must not be read through by then.
        dialogData = wizard->panel->lifeData;
        // The wizard starts with the file name from the record, which shows that it was given the
        // copied data and not an empty set.
        EXPECT_EQ(wizard->GetText("fretting_data_file"), String("old_data.txt"));
        wizard->SetText("fretting_data_file", "tests.txt");
        wizard->SetInt("fretting_life_fitfunc_type", 1);
        wizard->SetInt("fretting_life_fitfunc_id", 2);
        // The point is added through the window's pointer, so it goes into the command's copy and
        // reaches the core when that copy is stored: one old point and one new make 2.
        wizard->panel->lifeData->points.Append(KTools::UPair<double>{2000.0, 200.0});
    };
    prompter.Answer(kAccept);
    Run("CmdFrettingDataRead");

    const auto& call = core.LastCall("FretNucleationDataImport");
    // The first argument is the name typed in the wizard, not the old one from the record,
    // followed by the type and the id in that order.
    EXPECT_EQ(call.args, (std::vector<std::string>{"tests.txt", "1", "2"}));
    // The core holds a record of its own: not the old one, not the window's copy (which is gone;
    // reading through a shared part would fail under the address checker).
    ASSERT_TRUE(core.FrettingState());
    const Fretting::FretModelData& stored = *core.FrettingState();
    // The stored record is made while the window's copy still exists, so equal addresses could
    // only mean that the core took over the window's object.
    EXPECT_NE(&stored.raw_data, dialogData);
    ASSERT_EQ(stored.raw_data.points.Count(), 2);
    EXPECT_EQ(stored.raw_data.points[1].first, 2000.0);
    EXPECT_EQ(stored.model_file, String("contact.cdb"));
    EXPECT_EQ(stored.load_cases.Count(), 2);
    EXPECT_EQ(stored.contact_pairs.Count(), 1);
    EXPECT_TRUE(stored.color_regions);
    ASSERT_TRUE(stored.life_model);
    // typeid of the object pointed to gives its real type, so this fails for a copy cut down to
    // the base class even if its shared values are right.
    EXPECT_EQ(typeid(*stored.life_model), typeid(Fretting::FrettingNucleationSWT));
    const auto& life = static_cast<const Fretting::FrettingNucleationSWT&>(*stored.life_model);
    EXPECT_EQ(life.a, 900.0);
    EXPECT_EQ(life.E, 2.0e5);
}

TEST_F(FrettingCommandsTest, ACopiedRecordSharesNothingWithItsSource)
{
    auto source = std::make_unique<Fretting::FretModelData>();
    source->model_file = "m.inp";
    source->load_cases.Append(ResultsId{1, 0});
    // A list inside a nested structure is filled too, to show that the copy reaches below the
    // top-level fields.
    source->contact_data.eoc_chain.Append(4);
    KTools::Dict<String, double> params;
    params.Insert("a", 3.0);
    source->life_model = std::make_unique<Fretting::FrettingNucleationSWT>(params, 0);
    std::unique_ptr<Fretting::FretModelData> copy = KelCmd::CopyFrettingState(*source);
    source.reset();  // the copy must stand alone (checked by the address checker below)
    EXPECT_EQ(copy->model_file, String("m.inp"));
    ASSERT_EQ(copy->contact_data.eoc_chain.Count(), 1);
    EXPECT_EQ(copy->contact_data.eoc_chain[0], 4);
    ASSERT_TRUE(copy->life_model);
    // Read through the base pointer after the source is gone, so the constants must have been
    // copied along with the type checked next.
    EXPECT_EQ(copy->life_model->a, 3.0);
    EXPECT_EQ(typeid(*copy->life_model), typeid(Fretting::FrettingNucleationSWT));

    // A record need not have a life model: copying one without it must give null again, with no
    // attempt to clone.
    Fretting::FretModelData empty;
    EXPECT_FALSE(KelCmd::CopyFrettingState(empty)->life_model);
}

// ----- Region colours -----

TEST_F(FrettingCommandsTest, RegionColourStoresOnlyAChangedSetting)
{
    Imported(2);
    const Fretting::FretModelData* before = core.FrettingState();
    {
        KelTest::ScriptedPrompter prompter;
        // OK without a change: the command compares the dialog's value with the record's and
        // returns before it stores anything, so the address below stays the same.
        prompter.Answer(kAccept);  // the setting as it was (off)
        prompter.fill = [](FX::FXDialogBox& box) {
            EXPECT_FALSE(static_cast<KELDataMixin&>(static_cast<ColorRegionDialog&>(box)).GetBool("do_color_region"));
        };
        Run("CmdFrettingRegionColor");
    }
    EXPECT_EQ(core.FrettingState(), before);
    {
        KelTest::ScriptedPrompter prompter;
        // The setting goes from off to on, so this time the command passes its comparison and
        // stores a changed copy.
        prompter.fill = [](FX::FXDialogBox& box) { static_cast<ColorRegionDialog&>(box).SetBool("do_color_region", true); };
        prompter.Answer(kAccept);
        Run("CmdFrettingRegionColor");
    }
    ASSERT_TRUE(core.FrettingState());
    EXPECT_NE(core.FrettingState(), before);
    EXPECT_TRUE(core.FrettingState()->color_regions);
    // The new record is a full copy with one field changed, so the model file is still there.
    EXPECT_EQ(core.FrettingState()->model_file, String("contact.cdb"));
    // No model: no display was built.
    EXPECT_EQ(appObject->modelDisplay, nullptr);
}

// ----- The contact model import -----

TEST_F(FrettingCommandsTest, TheModelTypeComesFromTheLowerCasedExtension)
{
    // file gives the extension under test, and deck is the text the command's own reader must get
    // through before it can list contact pairs.
    struct Case {
        const char* file;
        const char* deck;  // read for the contact selection
        int modelType;     // 0: not imported
    };
    // CDB is lowered to cdb and gives 2, inp gives 4, and Nas becomes nas, the second NASTRAN
    // extension, and gives 8. The extension dat matches no reader and gives 0, which ends the
    // command.
    const std::vector<Case> cases = {{"block.CDB", "/PREP7\nFINISH\n", 2},
                                     {"block.inp", "", 4},
                                     {"block.Nas", "", 8},
                                     {"block.dat", "", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        core.calls.clear();
        const std::string path = File(c.file, c.deck);
        KelTest::ScriptedPrompter prompter;
        prompter.AnswerFile(path.c_str());
        prompter.fill = [&](FX::FXDialogBox& box) {
            if (auto* wizard = dynamic_cast<FrettingResultsReadWizard*>(&box)) {
                // Both names are filled in because a case with an empty file name is skipped, and
                // with none left the command would return before it looked at the model type.
                wizard->panel->input.caseFiles[0] = "max.str";
                wizard->panel->input.caseFiles[1] = "min.str";
            }
        };
        prompter.Answer(kAccept);                      // the results wizard
        // The model type is checked after the results wizard and before the contact selection, so
        // the unknown extension needs one answer and the others two.
        if (c.modelType != 0) prompter.Answer(kAccept);  // the contact selection
        Run("CmdFrettingModelRead");
        if (c.modelType == 0) {
            EXPECT_EQ(core.CountOf("FretModelImport"), 0);
            continue;
        }
        ASSERT_EQ(core.CountOf("FretModelImport"), 1);
        const auto& call = core.LastCall("FretModelImport");
        EXPECT_EQ(call.args[0], std::to_string(c.modelType));
        // Only the extension taken from the path is lowered; the path itself goes to the core as
        // chosen, since block.CDB and block.cdb can be two files.
        EXPECT_EQ(call.args[1], path);
        EXPECT_EQ(core.importFiles.Count(), 2);
        ASSERT_TRUE(core.FrettingState());
        EXPECT_TRUE(core.FrettingState()->color_regions);
    }
}

TEST_F(FrettingCommandsTest, ThePairOfResultsPassesTheCheckedNonEmptyFiles)
{
    // max and min are the ticks of the two results, and option is the results choice, where a
    // non-zero value means one file for all steps. files and lcs are what the core should get;
    // empty lists mean no import.
    struct Case {
        const char* what;
        bool max, min;
        const char* maxFile;
        const char* minFile;
        int option;
        std::vector<std::string> files;
        std::vector<ResultsId> lcs;
    };
    // In the third row both are ticked, but index 0 has an empty path and is passed over; index 1
    // adds min.str with its own case {2, 0}, not the first one's. In the last row the ticks are
    // not looked at: the one file goes over with {-1, -1} as its case.
    const std::vector<Case> cases = {
        {"both", true, true, "max.str", "min.str", 0, {"max.str", "min.str"}, {{1, 0}, {2, 0}}},
        {"only P + Qmin", false, true, "max.str", "min.str", 0, {"min.str"}, {{2, 0}}},
        {"P + Qmax with an empty path", true, true, "", "min.str", 0, {"min.str"}, {{2, 0}}},
        {"nothing left", true, false, "", "min.str", 0, {}, {}},
        {"multiple load steps", false, false, "", "", 1, {"steps.dtp"}, {{-1, -1}}},
    };
    // An empty deck is enough here: the command reads it for the contact selection and carries on
    // to the import.
    const std::string model = File("contact.inp", "");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        core.calls.clear();
        KelTest::ScriptedPrompter prompter;
        prompter.AnswerFile(model.c_str());
        prompter.fill = [&](FX::FXDialogBox& box) {
            if (auto* wizard = dynamic_cast<FrettingResultsReadWizard*>(&box)) {
                // The wizard gets the extension without its dot and already in lower case.
                EXPECT_EQ(wizard->panel->input.modelExtension, String("inp"));
                wizard->SetInt("results_option", c.option);
                wizard->SetBool("fretting_lc1", c.max);
                wizard->SetBool("fretting_lc2", c.min);
                wizard->panel->input.caseFiles = KTools::List<String>{c.maxFile, c.minFile};
                wizard->panel->input.caseSteps = KTools::List<ResultsId>{{1, 0}, {2, 0}};
                // Set in all rows, but the command reads this field only for a non-zero option;
                // the rows with option 0 show that it does not slip into their lists.
                wizard->SetText("fretting_dtp_file", "steps.dtp");
            }
        };
        prompter.Answer(kAccept);
        // With no file left the command returns before the contact selection, so that row has no
        // second window to answer.
        if (!c.files.empty()) prompter.Answer(kAccept);
        Run("CmdFrettingModelRead");
        if (c.files.empty()) {
            EXPECT_EQ(core.CountOf("FretModelImport"), 0);
            continue;
        }
        ASSERT_EQ(core.CountOf("FretModelImport"), 1);
        // Both lengths are asserted before the loop, which indexes the two lists together and
        // would otherwise run past a short one.
        ASSERT_EQ(core.importFiles.Count(), static_cast<int>(c.files.size()));
        ASSERT_EQ(core.importCases.Count(), static_cast<int>(c.lcs.size()));
        for (size_t i = 0; i < c.files.size(); ++i) {
            EXPECT_EQ(core.importFiles[static_cast<int>(i)], String(c.files[i].c_str()));
            EXPECT_EQ(core.importCases[static_cast<int>(i)], c.lcs[i]);
        }
        EXPECT_EQ(core.LastCall("FretModelImport").args[5], std::to_string(c.option));
    }
}

TEST_F(FrettingCommandsTest, AFailedImportIsShownAndTheRecordStillGetsRegionColours)
{
    // The code and the name are the parts of the exception the core call will raise; this test
    // looks only at the box that results and at the record kept.
    core.ThrowOn("FretModelImport", 101, "contact.inp");
    const std::string model = File("contact.inp", "");
    KelTest::ScriptedPrompter prompter;
    prompter.AnswerFile(model.c_str());
    prompter.fill = [](FX::FXDialogBox& box) {
        // One non-empty file is all the command needs to get past its check for an empty list.
        if (auto* wizard = dynamic_cast<FrettingResultsReadWizard*>(&box)) wizard->panel->input.caseFiles[0] = "max.str";
    };
    prompter.Answer(kAccept);
    prompter.Answer(kAccept);
    // The third answer is for the error box, which opens between the import and the display work
    // that follows it.
    prompter.Answer(kOk);
    Run("CmdFrettingModelRead");
    EXPECT_EQ(KelTest::Titles(prompter).back(), "KELVANE Error");
    ASSERT_TRUE(core.FrettingState());
    // The command copies the core's record after the failed call, sets the flag in the copy and
    // stores it, so the flag comes from the command and not from the import.
    EXPECT_TRUE(core.FrettingState()->color_regions);
}

TEST_F(FrettingCommandsTest, TheChooserOffersThePreferredCodeFirst)
{
    // first is compared as a prefix, so a row may stop early: the one for ANSYS ends at the word
    // NASTRAN and leaves its patterns unchecked.
    struct Case {
        const char* preference;
        const char* first;  // the first line of the type list; "" for no file types at all
    };
    // The comparison with the preference is case-sensitive, so ansys matches no branch and both
    // the names and the patterns stay empty.
    const std::vector<Case> cases = {{"ANSYS", "ANSYS (*.cdb,*.CDB)\nABAQUS (*.inp,*.INP)\nNASTRAN"},
                                     {"ABAQUS", "ABAQUS (*.inp,*.INP)\nANSYS"},
                                     {"NASTRAN", "NASTRAN (*.bdf,*.BDF,*.nas,*.NAS)\nANSYS (*.cdb,*.CDB)\n"},
                                     {"ansys", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.preference);
        // The settings object is shared by the whole process and read when the command starts, so
        // the preference has to be written before the run.
        KTools::Settings::Instance().WriteString("prog_defs", "fe_input", c.preference);
        KelTest::ScriptedPrompter prompter;
        // Cancelling the chooser ends the command at once. The chooser is the one prompt recorded,
        // and its text is the list of file types.
        prompter.CancelFile();
        Run("CmdFrettingModelRead");
        ASSERT_EQ(prompter.asked.size(), 1u);
        const std::string types = prompter.asked[0].text;
        if (*c.first == '\0') {
            EXPECT_EQ(types.find("ANSYS"), std::string::npos) << types;
        } else {
            EXPECT_EQ(types.rfind(c.first, 0), 0u) << types;
        }
        EXPECT_TRUE(core.calls.empty());
    }
}

// ----- The session record, written by the real core -----

class FrettingRecordTest : public KelTest::CommandSetTest<KCore::KELCore> {
protected:
    FrettingRecordTest() : CommandSetTest("fretting_record") {}

    void Run(const char* name)
    {
        Kui::KuiCommand* command = appObject->commands.Find(name);
        ASSERT_NE(command, nullptr) << name;
        EXPECT_EQ(command->Execute(), nullptr);
    }
    // Starts the session record into memory and returns a plain pointer for reading it. The core
    // takes over the stream, so the pointer must not be deleted and is good only while the core
    // keeps the recorder.
    std::ostringstream* Record()
    {
        auto* out = new std::ostringstream;  // the recorder owns it
        // With the recorder's directory set to the test folder, a file in that folder appears in
        // the record by its bare name, as the 'tests.txt' expected below.
        KelTest::SettingsOf(core).recorder.SetDirectory(dir.c_str());
        core.StartSessionRecord(std::unique_ptr<std::ostream>(out), "");
        return out;
    }
};

TEST_F(FrettingRecordTest, TheImportedDataAreRecordedWithTheWizardsAnswers)
{
    const std::string data = dir + "/tests.txt";
    // One heading line and three rows of numbers, which the real core turns into the three points
    // counted at the end.
    std::ofstream(data) << "cycles stress\n1000 300\n10000 200\n100000 150\n";
    std::ostringstream* record = Record();
    KelTest::ScriptedPrompter prompter;
    prompter.fill = [&](FX::FXDialogBox& box) {
        // A cast to a reference throws if another kind of window turns up, so no separate check is
        // needed.
        auto& wizard = dynamic_cast<FrettingReadDataWizard&>(box);
        wizard.SetText("fretting_data_file", data.c_str());
        // The type and the id differ, 0 and 1, so a swap of the two would show in the recorded
        // text.
        wizard.SetInt("fretting_life_fitfunc_type", 0);
        wizard.SetInt("fretting_life_fitfunc_id", 1);
    };
    prompter.Answer(kAccept);
    Run("CmdFrettingDataRead");
    EXPECT_EQ(record->str(),
              "\nFretNucleationDataImport(\n    fretting_raw_data_file='tests.txt',\n    fretting_function_type=0,\n"
              "    fretting_function_id=1)\n");
    ASSERT_TRUE(core.FrettingState());
    EXPECT_EQ(core.FrettingState()->raw_data.points.Count(), 3);
}

TEST_F(FrettingRecordTest, ARunTheCoreRefusesIsRecordedAndShownAndTheRecordKept)
{
    // Built by hand without contact data and without a chosen pair, so the pair in the record
    // below can only come from the pair page.
    KelTest::AnalysisOf(core).frettingState = std::make_shared<Fretting::FretModelData>();
    Fretting::FretModelData& state = *KelTest::AnalysisOf(core).frettingState;
    state.model_file = "contact.inp";
    state.load_cases = KTools::List<ResultsId>{{1, 0}, {2, 0}, {3, 4}};
    // The count is a field of its own beside the list, and it is the one the command tests: 3 is
    // above 2, so the pair page opens.
    state.load_case_count = 3;
    std::ostringstream* record = Record();
    KelTest::ScriptedPrompter prompter;
    prompter.fill = [](FX::FXDialogBox& box) {
        if (auto* wizard = dynamic_cast<FrettingNucleationWizard*>(&box)) {
            // Model 2 is written as FRET_SWT and averaging 1 as FRET_ELEM_CENT in the record; the
            // core writes names there, not the numbers it was given.
            wizard->SetInt("nucleation_model", 2);
            wizard->SetInt("do_averaging", 1);
        }
    };
    prompter.Answer(kAccept);  // the pair page: none checked
    prompter.Answer(kAccept);  // the wizard
    prompter.Answer(kOk);      // the error box: no contact model imported
    Run("CmdFrettingNucleation");
    EXPECT_EQ(KelTest::Titles(prompter),
              (std::vector<std::string>{"Load step_substep", "Fretting nucleation", "KELVANE Error"}));
    // The full call stands in the record although the core then refuses the run, so it is written
    // before the refusal. The save file and the residual inputs, which are not set here, do not
    // appear.
    EXPECT_EQ(record->str(),
              // The SWT page's constants and a = 376.6^2 / 126100, b = 2 x 0.000178,
              // c = 32.4 x 376.6, d = 0.000178 - 0.767; the averaging length is half the record's
              // node spacing of 1, the rotation 0; by name.
              "\nFretNucleationCycles(\n    fretting_model_type=FRET_SWT,\n"
              "    fretting_param_names=[B,C,E,a,b,c,d,ef,rotate,scale,sf],\n"
              "    fretting_param_vals=[0.000178,-0.767,126100,1.1247229183187948,0.000356,12201.84,-0.766822,32.4,0,"
              "0.5,376.6],\n    do_averaging=FRET_ELEM_CENT,\n    do_add_residual=false,\n"
              "    max_load_step=[1,0],\n    min_load_step=[3,4])\n");
    ASSERT_TRUE(core.FrettingState());
    EXPECT_EQ(core.FrettingState()->model_file, String("contact.inp"));
    // The pair page chose {3, 4}, the last of the three cases, and the command stored it before
    // the run, so the refusal does not undo it.
    EXPECT_EQ(core.FrettingState()->last_load_case, (ResultsId{3, 4}));
}

}  // namespace
