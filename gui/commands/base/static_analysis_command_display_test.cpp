// The static analysis command on a display. The core records its command operations, except
// the analysis run, which is the core's own: the ANSYS wrapper writes the deck and starts the
// ANSYS stand-in (the settings' executable), which records its argument vector and writes the
// results of the exact field u = A x. The scripted prompter answers the wizard, the questions
// and the SIF dialog. A stand-in that sleeps is a long solve: the status window's Cancel ends it.
#include <sys/stat.h>
#include <signal.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <fx.h>
#include <gtest/gtest.h>

#include "core/app/code_wrapper.hpp"
#include "core/app/exception_messages.hpp"
#include "core/app/kel_core.hpp"
#include "core/wrappers/code_wrappers.hpp"
#include "gui/app/kel_main_window.hpp"
#include "gui/app/kelvane_object.hpp"
#include "gui/commands/base/analysis_command_steps.hpp"
#include "gui/analysis_setup/analysis_code_pages.hpp"
#include "gui/analysis_setup/analysis_opts_wizard.hpp"
#include "gui/commands/base/command_set.hpp"
#include "gui/command_logic/fdb_header_scan.hpp"
#include "gui/kit/dialogs/kel_message_box.hpp"
#include "gui/kit/dialogs/kel_status_message.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/results/fem_results.hpp"
#include "ktools/io/atomic_file.hpp"
#include "ktools/io/settings.hpp"
#include "records/fronts/history_summary.hpp"
#include "records/growth/growth_params.hpp"
#include "records/history/crack_growth.hpp"
#include "testsupport/core/core_state.hpp"
#include "testsupport/core/fake_core.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/windows/scripted_prompter.hpp"
#include "testsupport/standins/standins.hpp"
#include "testsupport/fem/structured_block.hpp"

namespace {

namespace fs = std::filesystem;
using KCore::KELCore;
constexpr FX::FXuint kAccept = 1;
constexpr FX::FXuint kCancelDialog = 0;
constexpr FX::FXuint kYes = KELMessageBox::ID_CLICKED_YES;
constexpr FX::FXuint kNo = KELMessageBox::ID_CLICKED_NO;
constexpr FX::FXuint kOk = KELMessageBox::ID_CLICKED_OK;

// The stand-in's matrix (testsupport/standins/oracle_field.py): the independent truth of the
// displacements read back.
constexpr double kA[3][3] = {{1.0e-3, 2.0e-3, -5.0e-4}, {3.0e-4, -1.5e-3, 4.0e-3}, {-2.0e-3, 7.0e-4, 2.5e-3}};

std::string ReadAll(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Records every operation; the analysis run is the core's own; the SIF computation runs the
// test's hook after its record.
class RunCore : public KelTest::FakeCore {
public:
    void RunAnalysis(int modelType, const KTools::String& fileName, AnalysisOptions* options) override
    {
        FakeCore::RunAnalysis(modelType, fileName, options);
        KELCore::RunAnalysis(modelType, fileName, options);
        if (afterRun) afterRun();
    }
    void ComputeSif(const SifCompParams& params, bool raiseErrors) override
    {
        sifGiven = params;
        FakeCore::ComputeSif(params, raiseErrors);
        // As a computation leaves the history: the newest crack step holds a front.
        std::unique_ptr<CrackGrowth>& history = KelTest::GrowthOf(*this).crackGrowth;
        if (!history) history = std::make_unique<CrackGrowth>();
        const int newest = std::max(0, history->steps.Count() - 1);
        if (history->steps.Count() == 0 || history->steps[newest].fronts.Count() == 0) history->EnsureFront(newest, 0);
        if (afterSif) afterSif();
    }
    bool SetWorkingDirectory(const KTools::String& directory) override
    {
        FakeCore::SetWorkingDirectory(directory);
        return KELCore::SetWorkingDirectory(directory);
    }
    // The save is the core's own when a test asks for it.
    void SaveFdbModel(const KTools::String& fileName, const KTools::String& meshFileName,
                      const KTools::String& rsltFileName, const KTools::String& globalFileName, int analysisCode,
                      const KTools::List<AnalysisFlags>& flags) override
    {
        FakeCore::SaveFdbModel(fileName, meshFileName, rsltFileName, globalFileName, analysisCode, flags);
        if (ownSave) KELCore::SaveFdbModel(fileName, meshFileName, rsltFileName, globalFileName, analysisCode, flags);
    }
    bool ownSave = false;
    std::function<void()> afterRun;
    std::function<void()> afterSif;
    SifCompParams sifGiven;
};

// Fills the set-up wizard as the user would and keeps what it was given.
class WizardPrompter : public KelTest::ScriptedPrompter {
public:
    FX::FXuint RunModal(FX::FXDialogBox& dialog) override
    {
        if (auto* wizard = dynamic_cast<AnalysisOptsWizard*>(&dialog)) {
            presetCode = wizard->GetAnalysisCode();
            givenProposal = wizard->file_page != nullptr ? wizard->file_page->proposed_file.CStr() : "none";
            wizard->SetText("base_name", baseName.c_str());
            if (change) change(*wizard);
        }
        return ScriptedPrompter::RunModal(dialog);
    }
    std::string baseName;
    std::function<void(AnalysisOptsWizard&)> change;
    int presetCode = 0;
    std::string givenProposal = "unset";  ///< the database file the file page proposed
};

class StaticAnalysisCommandTest : public KelTest::KitWindowTest {
protected:
    void SetUp() override
    {
        KelTest::KitWindowTest::SetUp();
        if (HasFatalFailure()) return;
        startDir = fs::current_path();  // the core's working directory changes the process's
        KCore::InstallCodeWrappers();
        FillCoreExceptionMessages();
        caseDir = fs::path(home) / "case dir";
        fs::create_directories(caseDir);
        KTools::Settings::Instance().WriteString("kel_ansys", "executable", KelTest::StandinPath("ansys").c_str());
        appObject = new KelvaneObject(&core, app, KTools::Settings::Instance());
        app->create();
        appObject->mainWindow->ShowStatusText("Ready.");
        command = std::make_unique<CmdStaticAnalysis>(appObject);

        // A cracked ANSYS model with fronts: a 2 x 1.5 x 1 block of quadratic bricks.
        KelTest::ModelsOf(core).model = std::make_unique<KTools::FemModel>();
        KelTest::BlockMesher mesher(*KelTest::ModelsOf(core).model);
        mesher.AddBlock({0.0, 0.0, 0.0}, {2.0, 1.5, 1.0}, 2, 2, 2, KTools::FemModel::kBrick20);
        KelTest::SetModelType(core, KCore::kModelAnsys);
        core.NameModel("block.cdb");
        core.SetState(KELCore::kStateMeshLoaded | KELCore::kStateFlawPatches | KELCore::kStateFlawFronts |
                      KELCore::kStateChanged);
    }
    void TearDown() override
    {
        command.reset();
        delete appObject;
        appObject = nullptr;
        std::error_code ignored;
        fs::current_path(startDir, ignored);
        KTools::AtomicFile::SetWriteFaultForTest(0, 0);
        KelTest::KitWindowTest::TearDown();
    }

    std::string Status() const
    {
        return appObject->mainWindow->StatusBar()->getStatusLine()->getNormalText().text();
    }
    std::string Base() const { return (caseDir / "case1").string(); }
    // The stand-in's recorded calls, one JSON line each.
    std::vector<std::string> StandinCalls() const
    {
        std::vector<std::string> lines;
        std::istringstream in(ReadAll(caseDir / "standin_calls.txt"));
        for (std::string line; std::getline(in, line);)
            if (!line.empty()) lines.push_back(line);
        return lines;
    }

    RunCore core;
    KelvaneObject* appObject = nullptr;
    fs::path startDir;
    std::unique_ptr<CmdStaticAnalysis> command;
    fs::path caseDir;
};

TEST_F(StaticAnalysisCommandTest, CancelledWizardChangesNothingInTheCore)
{
    WizardPrompter prompter;
    prompter.baseName = Base();
    prompter.Answer(kCancelDialog);
    const std::int32_t state = core.ModelState();
    command->Execute();
    EXPECT_EQ(Titles(prompter), std::vector<std::string>({"Static analysis"}));
    EXPECT_EQ(prompter.presetCode, KCore::kModelAnsys);  // the model's code is preselected
    EXPECT_TRUE(core.calls.empty());
    EXPECT_EQ(core.ModelState(), state);
    EXPECT_EQ(std::string(core.ModelName().CStr()), "block.cdb");
    EXPECT_EQ(core.AnsysOptions(), nullptr);
    EXPECT_FALSE(fs::exists(caseDir / "standin_calls.txt"));
    EXPECT_EQ(Status(), "Ready.");
}

TEST_F(StaticAnalysisCommandTest, RunsTheStandInOnceReadsItsResultsAndRewritesTheDatabase)
{
    WizardPrompter prompter;
    prompter.baseName = Base();
    prompter.Answer(kAccept);  // the wizard
    prompter.Answer(kYes);     // "Compute SIF's and update the .fdb file?"
    prompter.Answer(kAccept);  // the "Compute SIFs" dialog
    std::string fdbBeforeRewrite;
    ino_t inodeBefore = 0;
    core.afterSif = [&] {
        fdbBeforeRewrite = ReadAll(caseDir / "case1.fdb");
        struct stat st {};
        if (::stat((caseDir / "case1.fdb").c_str(), &st) == 0) inodeBefore = st.st_ino;
    };
    command->Execute();

    // No working directory was chosen in this run: it follows the base name without a question.
    EXPECT_EQ(Titles(prompter), std::vector<std::string>({"Static analysis", "Update .fdb", "Compute SIFs"}));
    EXPECT_EQ(prompter.asked[1].text, "Compute SIF's and update the .fdb file?");
    EXPECT_EQ(prompter.givenProposal, "");  // a model read from a mesh file: no database to propose
    EXPECT_TRUE(appObject->workingDirSet);
    EXPECT_EQ(std::string(core.WorkingDirectory().CStr()).rfind(caseDir.string(), 0), 0u)
        << core.WorkingDirectory().CStr();

    // Step 0 of base "case1" for ANSYS: deck case1.cdb and database case1.fdb beside it.
    EXPECT_TRUE(fs::exists(caseDir / "case1.cdb"));
    EXPECT_TRUE(fs::exists(caseDir / "case1.fdb"));
    EXPECT_EQ(std::string(core.ModelName().CStr()), "case1");
    EXPECT_EQ(core.CurrentStepNumber(), 0);

    // One start of the stand-in, with the argument vector of the default ANSYS options.
    const std::vector<std::string> calls = StandinCalls();
    ASSERT_EQ(calls.size(), 1u) << ReadAll(caseDir / "standin_calls.txt");
    EXPECT_NE(calls[0].find("\"argv\": [\"-b\", \"-p\", \"ansys\", \"-smp\", \"-i\", \"case1.cdb\", \"-o\", "
                            "\"case1.out\"]"),
              std::string::npos)
        << calls[0];
    EXPECT_EQ(core.CountOf("RunAnalysis"), 1);
    EXPECT_EQ(core.LastCall("RunAnalysis").args[0], "2");
    EXPECT_EQ(core.LastCall("RunAnalysis").args[1], Base());

    // The results read back are the stand-in's field at every node.
    ASSERT_NE(core.CurrentResults(), nullptr);
    EXPECT_NE(core.ModelState() & KELCore::kStateDisplacements, 0);
    const KTools::ResultsId step{1, 0};
    int checked = 0;
    for (auto it = core.CurrentModel()->nodes.Begin(); it.Valid(); it.Next()) {
        const KTools::Vec3D x = it.Value().position;
        ASSERT_TRUE(core.CurrentResults()->HasResult(it.Key(), KTools::FemResults::kNodalGroup,
                                            KTools::FemResults::kDisplacement, step));
        const KTools::Vec3D u = core.CurrentResults()->GetVector(it.Key(), KTools::FemResults::kNodalGroup,
                                                        KTools::FemResults::kDisplacement, step);
        const double got[3] = {u.x, u.y, u.z};
        for (int r = 0; r < 3; ++r) {
            const double want = kA[r][0] * x.x + kA[r][1] * x.y + kA[r][2] * x.z;
            EXPECT_NEAR(got[r], want, 1e-12 * std::max(1e-3, std::fabs(want))) << it.Key();
        }
        ++checked;
    }
    EXPECT_GT(checked, 0);

    // The accepted options are the core's; SIFs computed with the static defaults.
    ASSERT_NE(core.AnsysOptions(), nullptr);
    EXPECT_EQ(std::string(core.AnsysOptions()->executable.CStr()), KelTest::StandinPath("ansys"));
    EXPECT_EQ(core.CountOf("ComputeSif"), 1);
    EXPECT_EQ(core.LastCall("ComputeSif").args[1], "true");
    EXPECT_EQ(core.CountOf("IntegrateStep"), 0);

    // The database was replaced by a new file (the rename of the synced temporary), whole.
    struct stat after {};
    ASSERT_EQ(::stat((caseDir / "case1.fdb").c_str(), &after), 0);
    EXPECT_NE(inodeBefore, 0u);
    EXPECT_NE(after.st_ino, inodeBefore);
    EXPECT_FALSE(fdbBeforeRewrite.empty());
    for (const auto& entry : fs::directory_iterator(caseDir))
        EXPECT_EQ(entry.path().filename().string().find(KTools::AtomicFile::kTemporaryTag), std::string::npos)
            << entry.path();
    // The road ends as the menu's "Compute SIF's..." does: the status line and the SIF window.
    EXPECT_EQ(Status(), "SIFs computed.");
    int sifWindows = 0;
    for (FX::FXWindow* w = app->getRootWindow()->getFirst(); w != nullptr; w = w->getNext())
        if (auto* top = dynamic_cast<FX::FXTopWindow*>(w); top != nullptr && top->shown() &&
                                                           top->getTitle().find("Stress intensity factors") == 0)
            ++sifWindows;
    EXPECT_EQ(sifWindows, 1);
}

// The status line speaks of the results there are: a second run whose SIFs the user does not
// want leaves the idle text, not the first run's "SIFs computed.".
TEST_F(StaticAnalysisCommandTest, ASecondRunAnsweredNoLeavesNoWordOfTheFirstRunsSifs)
{
    {
        WizardPrompter prompter;
        prompter.baseName = Base();
        prompter.Answer(kAccept);  // the wizard
        prompter.Answer(kYes);     // "Compute SIF's and update the .fdb file?"
        prompter.Answer(kAccept);  // the "Compute SIFs" dialog
        command->Execute();
        ASSERT_EQ(Status(), "SIFs computed.");
    }
    WizardPrompter prompter;
    prompter.baseName = (caseDir / "case2").string();
    prompter.Answer(kAccept);
    prompter.Answer(kNo);
    command->Execute();
    EXPECT_EQ(Titles(prompter), std::vector<std::string>({"Static analysis", "Update .fdb"}));
    EXPECT_EQ(core.CountOf("RunAnalysis"), 2);
    EXPECT_EQ(core.CountOf("ComputeSif"), 1);
    EXPECT_EQ(Status(), "Ready.");
    EXPECT_EQ(appObject->mainWindow->StatusDepth(), 0);
}

TEST_F(StaticAnalysisCommandTest, AFailedRewriteShowsTheErrorAndKeepsTheOldDatabase)
{
    // Every write of the rewrite fails as a full disk does.
    WizardPrompter prompter;
    prompter.baseName = Base();
    prompter.Answer(kAccept);
    prompter.Answer(kYes);
    prompter.Answer(kAccept);
    prompter.Answer(kOk);  // the error box
    std::string before;
    core.afterSif = [&] {
        before = ReadAll(caseDir / "case1.fdb");
        KTools::AtomicFile::SetWriteFaultForTest(1, 64);
    };
    command->Execute();
    KTools::AtomicFile::SetWriteFaultForTest(0, 0);
    EXPECT_EQ(Titles(prompter),
              std::vector<std::string>({"Static analysis", "Update .fdb", "Compute SIFs", "KELVANE Error"}));
    EXPECT_NE(prompter.asked[3].text.find("case1.fdb"), std::string::npos) << prompter.asked[3].text;
    EXPECT_FALSE(before.empty());
    EXPECT_EQ(ReadAll(caseDir / "case1.fdb"), before);
    for (const auto& entry : fs::directory_iterator(caseDir))
        EXPECT_EQ(entry.path().filename().string().find(KTools::AtomicFile::kTemporaryTag), std::string::npos)
            << entry.path();
}

TEST_F(StaticAnalysisCommandTest, ADatabaseThatCannotBeOpenedOrIsNotRecordedIsReported)
{
    struct Case {
        const char* name;
        bool emptyHistory;
        const char* box;
    };
    for (const Case c : {Case{"folder gone", false, "KELVANE Error"}, Case{"no history", true, "Update .fdb"}}) {
        SCOPED_TRACE(c.name);
        core.calls.clear();
        core.NameModel("block.cdb");  // the database of the run before is not the open one
        fs::remove(caseDir / "standin_calls.txt");
        WizardPrompter prompter;
        prompter.baseName = Base();
        prompter.Answer(kAccept);
        prompter.Answer(kYes);
        prompter.Answer(kAccept);
        prompter.Answer(kOk);
        const fs::path gone = caseDir / "moved away" / "case1.fdb";
        core.afterSif = [&] {
            if (c.emptyHistory) KelTest::GrowthOf(core).historySummary.Clear();
            else KelTest::GrowthOf(core).historySummary[KelTest::GrowthOf(core).historySummary.Count() - 1].file_name = gone.string().c_str();
        };
        const std::string before = fs::exists(caseDir / "case1.fdb") ? ReadAll(caseDir / "case1.fdb") : "";
        command->Execute();
        ASSERT_EQ(prompter.asked.size(), 4u);
        EXPECT_EQ(prompter.asked[3].title, c.box);
        EXPECT_FALSE(fs::exists(gone.parent_path()));
    }
}

TEST_F(StaticAnalysisCommandTest, TheFileCheckGuardsTheDatabaseOpenAtTheStart)
{
    // A database of the base name left by an earlier run is not the open one: the run goes on.
    // Opened from that database, the same base name is refused and nothing runs.
    WriteText((caseDir / "case1.fdb").string(), "earlier run\n");
    {
        WizardPrompter prompter;
        prompter.baseName = Base();
        prompter.Answer(kAccept);
        prompter.Answer(kNo);  // no SIFs
        command->Execute();
        EXPECT_EQ(Titles(prompter), std::vector<std::string>({"Static analysis", "Update .fdb"}));
        EXPECT_EQ(StandinCalls().size(), 1u);
    }
    core.NameModel("case1.fdb");
    const std::string open = ReadAll(caseDir / "case1.fdb");
    core.calls.clear();
    WizardPrompter prompter;
    prompter.baseName = Base();
    prompter.Answer(kAccept);
    prompter.Answer(kOk);  // the file check's box
    command->Execute();
    EXPECT_EQ(Titles(prompter), std::vector<std::string>({"Static analysis", "Analysis File Error"}));
    EXPECT_EQ(core.CountOf("RunAnalysis"), 0);
    EXPECT_EQ(StandinCalls().size(), 1u);
    EXPECT_EQ(ReadAll(caseDir / "case1.fdb"), open);
    EXPECT_EQ(Status(), "Ready.");
}

TEST_F(StaticAnalysisCommandTest, StoredSifParametersAndTheGrowthIntegration)
{
    // SIFs computed before: their parameters are used without the dialog. The growth step is
    // integrated only for growth parameters that are not quasi-static with more than one step.
    struct Case {
        const char* name;
        int growthType;
        int crackSteps;
        int integrations;
    };
    int run = 0;
    for (const Case c : {Case{"subcritical, two steps", GrowthParams::GrowthType::SUBCRITICAL, 2, 1},
                         Case{"quasi-static, two steps", GrowthParams::GrowthType::QUASI_STATIC, 2, 0},
                         Case{"subcritical, one step", GrowthParams::GrowthType::SUBCRITICAL, 1, 0}}) {
        SCOPED_TRACE(c.name);
        core.calls.clear();
        core.NameModel("block.cdb");
        core.SetState(KELCore::kStateMeshLoaded | KELCore::kStateFlawPatches | KELCore::kStateFlawFronts |
                      KELCore::kStateSifParams | KELCore::kStateGrowthParams);
        KelTest::AnalysisOf(core).sifCompParams = std::make_unique<SifCompParams>();
        KelTest::AnalysisOf(core).sifCompParams->sif_method = SifCompParams::VCCT;
        KelTest::AnalysisOf(core).sifCompParams->large_rotations = true;
        KelTest::GrowthOf(core).growthParams = std::make_unique<GrowthParams>();
        KelTest::GrowthOf(core).growthParams->growth_type = c.growthType;
        KelTest::GrowthOf(core).crackGrowth = std::make_unique<CrackGrowth>();
        for (int i = 0; i < c.crackSteps; ++i) KelTest::GrowthOf(core).crackGrowth->steps.Append(CrackStep());
        WizardPrompter prompter;
        prompter.baseName = Base() + std::to_string(++run);
        prompter.Answer(kAccept);
        prompter.Answer(kYes);
        command->Execute();
        EXPECT_EQ(Titles(prompter), std::vector<std::string>({"Static analysis", "Update .fdb"}));
        EXPECT_EQ(core.sifGiven.sif_method, SifCompParams::VCCT);
        EXPECT_TRUE(core.sifGiven.large_rotations);
        EXPECT_EQ(core.CountOf("IntegrateStep"), c.integrations);
        if (c.integrations > 0) {
            EXPECT_EQ(core.LastCall("IntegrateStep").args[0], "-1");
        }
    }
}

TEST_F(StaticAnalysisCommandTest, ASifErrorShowsTheCoreMessageAndLeavesTheDatabase)
{
    WizardPrompter prompter;
    prompter.baseName = Base();
    prompter.Answer(kAccept);
    prompter.Answer(kYes);
    prompter.Answer(kAccept);  // the "Compute SIFs" dialog
    prompter.Answer(kOk);      // the error box
    core.ThrowOn("ComputeSif", KelTest::FakeCore::kSifError);
    std::string before;
    ino_t inodeBefore = 0;
    core.afterRun = [&] {
        before = ReadAll(caseDir / "case1.fdb");
        struct stat st {};
        if (::stat((caseDir / "case1.fdb").c_str(), &st) == 0) inodeBefore = st.st_ino;
    };
    command->Execute();
    ASSERT_EQ(prompter.asked.size(), 4u);
    EXPECT_EQ(prompter.asked[3].title, "KELVANE Error");
    KTools::String message;
    GetExceptionMessages().Format(message, KelTest::FakeCore::kSifError, KTools::String());
    EXPECT_NE(prompter.asked[3].text.find(message.CStr()), std::string::npos) << prompter.asked[3].text;
    EXPECT_EQ(core.CountOf("IntegrateStep"), 0);
    // The database is the one the run wrote, not replaced.
    struct stat after {};
    ASSERT_EQ(::stat((caseDir / "case1.fdb").c_str(), &after), 0);
    EXPECT_NE(inodeBefore, 0u);
    EXPECT_EQ(after.st_ino, inodeBefore);
    EXPECT_FALSE(before.empty());
    EXPECT_EQ(ReadAll(caseDir / "case1.fdb"), before);
}

TEST_F(StaticAnalysisCommandTest, NoSifQuestionWithoutFrontsOrWhenOnlyFilesAreWritten)
{
    struct Case {
        const char* name;
        bool fronts;
        bool filesOnly;
        size_t standinRuns;
    };
    for (const Case c : {Case{"void flaw", false, false, 1}, Case{"files only", true, true, 0}}) {
        SCOPED_TRACE(c.name);
        fs::remove(caseDir / "standin_calls.txt");
        core.calls.clear();
        core.NameModel("block.cdb");
        core.SetState(KELCore::kStateMeshLoaded | KELCore::kStateFlawPatches |
                      (c.fronts ? KELCore::kStateFlawFronts : 0));
        WizardPrompter prompter;
        prompter.baseName = Base();
        prompter.change = [&](AnalysisOptsWizard& wizard) { wizard.ansys.file_only.Set(c.filesOnly); };
        prompter.Answer(kAccept);
        command->Execute();
        EXPECT_EQ(Titles(prompter), std::vector<std::string>({"Static analysis"}));
        EXPECT_EQ(core.CountOf("RunAnalysis"), 1);
        EXPECT_EQ(core.CountOf("ComputeSif"), 0);
        EXPECT_TRUE(fs::exists(caseDir / "case1.cdb"));
        EXPECT_EQ(fs::exists(caseDir / "standin_calls.txt") ? StandinCalls().size() : 0u, c.standinRuns);
    }
}

TEST_F(StaticAnalysisCommandTest, AFailedRunShowsTheCoreErrorAndDiscardsTheResults)
{
    ::setenv("KEL_STANDIN_FAIL", "1", 1);
    WizardPrompter prompter;
    prompter.baseName = Base();
    prompter.Answer(kAccept);
    prompter.Answer(kOk);  // the error box
    command->Execute();
    ::unsetenv("KEL_STANDIN_FAIL");
    EXPECT_EQ(Titles(prompter), std::vector<std::string>({"Static analysis", "KELVANE Error"}));
    EXPECT_EQ(core.CountOf("ComputeSif"), 0);
    EXPECT_EQ(core.ModelState() & KELCore::kStateResultBits, 0);
    EXPECT_NE(core.ModelState() & KELCore::kStateChanged, 0);
    EXPECT_EQ(Status(), "Ready.");
}

TEST_F(StaticAnalysisCommandTest, TheWorkingDirectoryQuestion)
{
    // A working directory chosen earlier in the run: another folder asks, "no" keeps it and
    // the analysis still runs under the chosen base name.
    const fs::path other = fs::path(home) / "other";
    fs::create_directories(other);
    ASSERT_TRUE(appObject->SetWorkingDirectory(other.string().c_str()));
    const std::string kept = core.WorkingDirectory().CStr();
    WizardPrompter prompter;
    prompter.baseName = Base();
    prompter.Answer(kAccept);
    prompter.Answer(kNo);  // keep the working directory
    prompter.Answer(kNo);  // no SIFs
    command->Execute();
    EXPECT_EQ(Titles(prompter), std::vector<std::string>({"Static analysis", "Working Directory", "Update .fdb"}));
    EXPECT_EQ(prompter.givenProposal, "");
    EXPECT_EQ(prompter.asked[1].text, "The current working directory is:\n\n" + kept +
                                          "\n\nWould you like to change it to:\n\n" + caseDir.string());
    EXPECT_EQ(std::string(core.WorkingDirectory().CStr()), kept);
    EXPECT_EQ(core.LastCall("RunAnalysis").args[1], Base());
    EXPECT_EQ(StandinCalls().size(), 1u);
}

}  // namespace

// After every use of the fixture's Status: Xlib defines Status, KeyPress and the like as macros.
#include "testsupport/windows/kit_x_events.hpp"

namespace {

// A frame inside the main window that notes when it was last painted: an expose of the main
// window answered.
class PaintProbe : public FX::FXFrame {
public:
    explicit PaintProbe(FX::FXComposite* parent)
        : FX::FXFrame(parent, FX::LAYOUT_SIDE_BOTTOM | FX::LAYOUT_FIX_WIDTH | FX::LAYOUT_FIX_HEIGHT, 0, 0, 60, 12)
    {
    }
    long handle(FX::FXObject* sender, FX::FXSelector sel, void* ptr) override
    {
        if (FXSELTYPE(sel) == FX::SEL_PAINT) lastPaint = std::chrono::steady_clock::now();
        return FX::FXFrame::handle(sender, sel, ptr);
    }
    std::chrono::steady_clock::time_point lastPaint{};
};

// The shown status window titled `title`, or null.
KELStatusMessage* ShownStatusWindow(FX::FXApp* app, const char* title)
{
    for (FX::FXWindow* w = app->getRootWindow()->getFirst(); w != nullptr; w = w->getNext()) {
        auto* status = dynamic_cast<KELStatusMessage*>(w);
        if (status != nullptr && status->shown() && status->getTitle() == title) return status;
    }
    return nullptr;
}

// The status window's Cancel button pressed: the message a click sends to its target.
bool PressCancel(KELStatusMessage* status)
{
    for (FX::FXWindow* w = status->getFirst(); w != nullptr;) {
        if (auto* button = dynamic_cast<FX::FXButton*>(w); button != nullptr && button->getText() == "Cancel")
            return button->getTarget()->handle(button, FXSEL(FX::SEL_COMMAND, button->getSelector()), nullptr) != 0;
        // depth first through the window tree of the dialog
        if (w->getFirst() != nullptr) {
            w = w->getFirst();
            continue;
        }
        while (w != status && w->getNext() == nullptr) w = w->getParent();
        if (w == status) break;
        w = w->getNext();
    }
    return false;
}

bool Alive(long pid) { return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH; }

TEST_F(StaticAnalysisCommandTest, DuringALongSolveTheWindowRepaintsAndCancelEndsTheCodeAsAFailedRun)
{
    using Clock = std::chrono::steady_clock;
    using std::chrono::milliseconds;
    // The stand-in sleeps 300 s: every bound below is far under it (the window answered and the
    // run ended while the code still ran) and far over what a loaded machine takes.
    ::setenv("KEL_STANDIN_SLEEP", "300", 1);
    KELMainWindow* main = appObject->mainWindow;
    auto* probe = new PaintProbe(main);  // the main window's own child
    probe->create();
    Show(main);
    ASSERT_TRUE(WaitFor([&] { return main->shown() && !app->hasChore(main, FX::FXShell::ID_LAYOUT); }, "the main window laid out"));

    WizardPrompter prompter;
    prompter.baseName = Base();
    prompter.Answer(kAccept);
    prompter.Answer(kOk);  // the box that tells of the cancel

    // From the core's wait: the status window is up over the main window; the main window is
    // exposed; once it has repainted, Cancel is pressed.
    long pid = 0;
    bool statusShown = false, pressed = false;
    Clock::time_point exposed{}, cancelled{};
    long answeredMs = -1;
    KelTest::TimedAction press([&] {
        if (pressed) return;
        const auto waited = Clock::now() - exposed;
        if (probe->lastPaint > exposed)
            answeredMs = std::chrono::duration_cast<milliseconds>(probe->lastPaint - exposed).count();
        if (answeredMs < 0 && waited < milliseconds(30000)) {
            app->addTimeout(&press, KelTest::TimedAction::ID_RUN, 10);
            return;
        }
        KELStatusMessage* status = ShownStatusWindow(app, "Analysis Status");
        pressed = status != nullptr && PressCancel(status);
        cancelled = Clock::now();
    });
    const Clock::time_point start = Clock::now();
    KelTest::TimedAction look([&] {
        std::ifstream in(caseDir / "standin_sleeping.pid");
        in >> pid;
        // A loaded machine may take a while to start the stand-in's interpreter.
        if (pid <= 1 && Clock::now() - start < milliseconds(60000)) {
            app->addTimeout(&look, KelTest::TimedAction::ID_RUN, 50);
            return;
        }
        KELStatusMessage* status = ShownStatusWindow(app, "Analysis Status");
        statusShown = status != nullptr;
        if (status != nullptr) {
            // The screen where the two windows lie, kept in the build folder: the run changed
            // the working directory.
            Keep(*CaptureScreenAround(main, status), (startDir / "analysis_status_over_main_window.png").string());
        }
        exposed = Clock::now();
        KelTest::ExposeWindow(probe);
        app->addTimeout(&press, KelTest::TimedAction::ID_RUN, 10);
    });
    app->addTimeout(&look, KelTest::TimedAction::ID_RUN, 1000);
    command->Execute();
    const Clock::time_point end = Clock::now();
    ::unsetenv("KEL_STANDIN_SLEEP");

    const long endedMs = std::chrono::duration_cast<milliseconds>(end - cancelled).count();
    std::cout << "expose answered in " << answeredMs << " ms; Cancel to the run's end " << endedMs << " ms\n";
    ASSERT_TRUE(look.ran) << "no event was taken while the code ran";
    EXPECT_TRUE(statusShown);
    ASSERT_GT(pid, 1) << "the stand-in was not sleeping when the window was looked at";
    EXPECT_GE(answeredMs, 0) << "the expose was never answered";
    EXPECT_LT(answeredMs, 30000);
    ASSERT_TRUE(pressed);
    EXPECT_LT(endedMs, 60000);
    EXPECT_LT(std::chrono::duration_cast<milliseconds>(end - start).count(), 200000);  // not the 300 s sleep
    EXPECT_FALSE(Alive(pid)) << "the stand-in outlived the cancel";
    // The first run of the job, cancelled, leaves none of the files it made in the case folder.
    for (const fs::directory_entry& entry : fs::directory_iterator(caseDir))
        EXPECT_NE(entry.path().filename().string().rfind("case1", 0), 0u) << entry.path() << " stays";

    // The core as after a failed run, and the user told why.
    EXPECT_EQ(Titles(prompter), std::vector<std::string>({"Static analysis", "Analysis Status"}));
    ASSERT_EQ(prompter.asked.size(), 2u);
    // A cancel is no error: a plain box under the status window's title tells of it.
    EXPECT_EQ(prompter.asked[1].kind, MessageKind::Information);
    EXPECT_EQ(prompter.asked[1].title, "Analysis Status");
    EXPECT_EQ(prompter.asked[1].text, "The analysis was cancelled; the model is as it was before it.");
    EXPECT_EQ(core.CurrentResults(), nullptr);
    EXPECT_EQ(core.ModelState() & KELCore::kStateResultBits, 0);
    EXPECT_NE(core.ModelState() & KELCore::kStateChanged, 0);
    EXPECT_EQ(core.CountOf("ComputeSif"), 0);
    EXPECT_EQ(StandinCalls().size(), 1u);
    EXPECT_EQ(ShownStatusWindow(app, "Analysis Status"), nullptr);
    EXPECT_STREQ(main->StatusBar()->getStatusLine()->getNormalText().text(), "Ready.");
}

// Whether this process holds `file` open: the results reader is at work on it.
bool HeldOpen(const fs::path& file)
{
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc/self/fd", error)) {
        std::error_code linkError;
        if (fs::read_symlink(entry.path(), linkError) == file) return true;
    }
    return false;
}

TEST_F(StaticAnalysisCommandTest, CancelDuringTheResultsReadEndsItAsAFailedRun)
{
    using Clock = std::chrono::steady_clock;
    using std::chrono::milliseconds;
    // The code ends by itself, leaving a results file of some two million lines.
    ::setenv("KEL_STANDIN_PAD_RESULTS", "2000000", 1);
    Show(appObject->mainWindow);
    WizardPrompter prompter;
    prompter.baseName = Base();
    prompter.Answer(kAccept);
    prompter.Answer(kOk);  // the box that tells of the cancel

    // From the read's questions to the poll: once the results file is open, Cancel is pressed.
    const fs::path results = fs::weakly_canonical(caseDir) / "case1.dtp";
    bool pressed = false;
    Clock::time_point cancelled{};
    const Clock::time_point start = Clock::now();
    KelTest::TimedAction press([&] {
        if (!HeldOpen(results)) {
            if (Clock::now() - start < milliseconds(60000)) app->addTimeout(&press, KelTest::TimedAction::ID_RUN, 5);
            return;
        }
        KELStatusMessage* status = ShownStatusWindow(app, "Analysis Status");
        pressed = status != nullptr && PressCancel(status);
        cancelled = Clock::now();
    });
    app->addTimeout(&press, KelTest::TimedAction::ID_RUN, 5);
    command->Execute();
    const Clock::time_point end = Clock::now();
    ::unsetenv("KEL_STANDIN_PAD_RESULTS");

    ASSERT_TRUE(pressed) << "the results file was never seen open under the status window";
    const long endedMs = std::chrono::duration_cast<milliseconds>(end - cancelled).count();
    std::cout << "Cancel to the read's end " << endedMs << " ms\n";
    // That the read stopped at the cancel is the message below; the bound is a hang's only, since a
    // loaded machine takes its time to answer any event.
    EXPECT_LT(endedMs, 60000);
    // The code had ended by itself: its results file is whole, the temperature after the padding
    // (a cancel after the solve finished keeps what the code wrote).
    EXPECT_NE(ReadAll(results).find("   0.0 0.0 0.0\nTEMPERATURE\nALL "), std::string::npos);

    // The core as after a failed run, and the user told of the cancel.
    EXPECT_EQ(Titles(prompter), std::vector<std::string>({"Static analysis", "Analysis Status"}));
    ASSERT_EQ(prompter.asked.size(), 2u);
    EXPECT_EQ(prompter.asked[1].kind, MessageKind::Information);
    EXPECT_EQ(prompter.asked[1].text.rfind("The analysis was cancelled", 0), 0u) << prompter.asked[1].text;
    EXPECT_EQ(core.CurrentResults(), nullptr);
    EXPECT_EQ(core.ModelState() & KELCore::kStateResultBits, 0);
    EXPECT_EQ(core.CountOf("ComputeSif"), 0);
    EXPECT_EQ(StandinCalls().size(), 1u);
    EXPECT_EQ(ShownStatusWindow(app, "Analysis Status"), nullptr);
}

}  // namespace

// A second analysis cancelled while its code runs: the first one's results, records, base name
// and title are the model's again, and the commands that need results are still there.
TEST_F(StaticAnalysisCommandTest, CancellingASecondAnalysisKeepsTheFirstOnesResults)
{
    Show(appObject->mainWindow);
    CmdSIFWizard computeSifs(appObject);
    EXPECT_FALSE(computeSifs.IsEnabled()) << "no results yet";
    {
        WizardPrompter prompter;
        prompter.baseName = Base();
        prompter.Answer(kAccept);
        prompter.Answer(kNo);  // "Compute SIF's and update the .fdb file?"
        command->Execute();
    }
    ASSERT_NE(core.CurrentResults(), nullptr) << "the first analysis gave no results";
    const std::int32_t state = core.ModelState();
    const std::string title = appObject->mainWindow->getTitle().text();
    const std::string meta = core.StaticMeta() ? core.StaticMeta()->rsltFile.CStr() : "";
    const std::string directory = core.WorkingDirectory().CStr();
    ASSERT_TRUE(core.AnsysOptions());
    const std::string executable = core.AnsysOptions()->executable.CStr();
    EXPECT_TRUE(computeSifs.IsEnabled());
    EXPECT_NE(title.find("case1"), std::string::npos) << title;

    // The second run, under another name, sleeps until it is cancelled.
    ::setenv("KEL_STANDIN_SLEEP", "300", 1);
    WizardPrompter prompter;
    prompter.baseName = (caseDir / "case2").string();
    prompter.Answer(kAccept);
    prompter.Answer(kOk);  // the box that tells of the cancel
    bool pressed = false;
    const auto start = std::chrono::steady_clock::now();
    KelTest::TimedAction press([&] {
        KELStatusMessage* status = ShownStatusWindow(app, "Analysis Status");
        if (status == nullptr || !fs::exists(caseDir / "standin_sleeping.pid")) {
            if (std::chrono::steady_clock::now() - start < std::chrono::seconds(120))
                app->addTimeout(&press, KelTest::TimedAction::ID_RUN, 20);
            return;
        }
        pressed = PressCancel(status);
    });
    app->addTimeout(&press, KelTest::TimedAction::ID_RUN, 20);
    command->Execute();
    ::unsetenv("KEL_STANDIN_SLEEP");
    ASSERT_TRUE(pressed) << "the second run was never seen under its status window";

    EXPECT_EQ(Titles(prompter), std::vector<std::string>({"Static analysis", "Analysis Status"}));
    ASSERT_NE(core.CurrentResults(), nullptr) << "the first analysis's results were dropped";
    const KTools::ResultsId step{1, 0};
    for (auto it = core.CurrentModel()->nodes.Begin(); it.Valid(); it.Next()) {
        const KTools::Vec3D x = it.Value().position;
        const KTools::Vec3D u = core.CurrentResults()->GetVector(it.Key(), KTools::FemResults::kNodalGroup,
                                                        KTools::FemResults::kDisplacement, step);
        EXPECT_NEAR(u.x, kA[0][0] * x.x + kA[0][1] * x.y + kA[0][2] * x.z, 1e-12) << it.Key();
    }
    EXPECT_EQ(core.ModelState(), state);
    EXPECT_EQ(std::string(core.ModelName().CStr()), "case1");
    EXPECT_EQ(std::string(core.StaticMeta()->rsltFile.CStr()), meta);
    EXPECT_EQ(std::string(core.WorkingDirectory().CStr()), directory);
    ASSERT_TRUE(core.AnsysOptions());
    EXPECT_EQ(std::string(core.AnsysOptions()->executable.CStr()), executable);
    EXPECT_EQ(appObject->mainWindow->getTitle().text(), title);
    EXPECT_TRUE(computeSifs.IsEnabled()) << "Compute SIF's greyed after the cancel";
    EXPECT_TRUE(fs::exists(caseDir / "case1.fdb"));
}

// Save As under a new name after an analysis: the database written names the mesh and results
// files saved beside it, each there to open, so the open finds every file without a question;
// the results are those of the analysis, byte for byte.
TEST_F(StaticAnalysisCommandTest, SaveAsANewNameAfterAnAnalysisWritesEveryFileTheDatabaseNames)
{
    {
        WizardPrompter prompter;
        prompter.baseName = Base();
        prompter.Answer(kAccept);
        prompter.Answer(kNo);  // "Compute SIF's and update the .fdb file?"
        command->Execute();
    }
    ASSERT_NE(core.CurrentResults(), nullptr) << "the analysis gave no results";
    ASSERT_TRUE(fs::exists(caseDir / "case1.dtp"));
    core.ownSave = true;
    {
        KelTest::ScriptedPrompter prompter;
        prompter.AnswerFile((caseDir / "grown.fdb").string().c_str());
        CmdSaveAsFile save(appObject);
        delete save.Execute();
        EXPECT_EQ(prompter.asked.size(), 1u) << "the file name only, no error";
    }
    KelOpen::FdbHeader header;
    ASSERT_TRUE(KelOpen::ScanFdbHeader((caseDir / "grown.fdb").string().c_str(), header));
    EXPECT_EQ(std::string(header.resultsFile.FileName().CStr()), "grown.dtp");
    EXPECT_EQ(std::string(header.meshFile.FileName().CStr()), "grown.cdb");
    // As the open looks for them, from the database's folder; the working directory is that folder.
    KTools::String directory = caseDir.string().c_str();
    for (KTools::String name : {header.meshFile, header.resultsFile}) {
        bool found = false;
        EXPECT_TRUE(KelOpen::LocateWithoutAsking(name, directory, found)) << name.CStr();
        EXPECT_TRUE(found) << name.CStr();
    }
    EXPECT_EQ(ReadAll(caseDir / "grown.dtp"), ReadAll(caseDir / "case1.dtp"));
}
