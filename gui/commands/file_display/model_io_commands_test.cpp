// Import, save-as and export without a display: what each hands the core from its wizard's
// record or the chosen name (the expected names worked out by hand from the companion rules),
// the retained-nodes file, and the cancels and failures.
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <fx.h>
#include <gtest/gtest.h>

#include "core/app/kel_core.hpp"
#include "flaws/recon/geom_recon.hpp"
#include "gui/app/kel_main_window.hpp"
#include "gui/app/framework/command_set_hook.hpp"
#include "gui/commands/base/command_set.hpp"
#include "gui/commands/file_display/model_io_dialogs.hpp"
#include "gui/model_io/mesh_in_wizard.hpp"
#include "gui/model_io/mesh_out_wizard.hpp"
#include "gui/kit/dialogs/kel_message_box.hpp"
#include "ktools/io/settings.hpp"
#include "records/base/analysis_meta.hpp"
#include "testsupport/windows/command_set_testing.hpp"
#include "testsupport/core/core_state.hpp"
#include "testsupport/core/fake_core.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/windows/scripted_prompter.hpp"

namespace {

// The first two are the results of a dialog's run, used for wizard steps; the other two are the
// button ids that message boxes return.
constexpr FX::FXuint kAccept = 1;
constexpr FX::FXuint kCancelled = 0;
constexpr FX::FXuint kOk = KELMessageBox::ID_CLICKED_OK;
constexpr FX::FXuint kCancel = KELMessageBox::ID_CLICKED_CANCEL;

// The import wizard whose first step the prompter is answering, or null.
MeshInWizard* ImportWizardOf(FX::FXDialogBox& dialog)
{
    // A dialog that is no wizard step, or a step of another wizard, gives null. The callers assert
    // on that inside their `fill` lambda, where a failed ASSERT leaves only the lambda and the
    // command runs on.
    auto* step = dynamic_cast<KELWizardDBox*>(&dialog);
    return step != nullptr ? dynamic_cast<MeshInWizard*>(step->wizard) : nullptr;
}

// Runs the registered commands against a fake core that records each call by name with its
// arguments as text. The scripted prompter stands in for the user: its answers are given in the
// order in which the command asks, so a test has to script them in that order.
class ModelIoTest : public KelTest::CommandSetTest<KelTest::FakeCore> {
protected:
    ModelIoTest() : CommandSetTest("model_io") {}
    template <class C>
    C* Command(const char* name)
    {
        // Null means that the name is not registered or belongs to another command type. ASSERT_NE
        // cannot stand here, because it needs a function that returns void.
        auto* command = dynamic_cast<C*>(appObject->commands.Find(name));
        EXPECT_NE(command, nullptr) << name;
        return command;
    }
};

TEST_F(ModelIoTest, ImportWizardStartsOnTheCodeOfTheSetting)
{
    const struct {
        const char* setting;  // nullptr: not set
        int code;             // an unknown name leaves the wizard's own first code, 4
    } cases[] = {{nullptr, 4}, {"NASTRAN", 8}, {"ANSYS", 2}, {"SIERRA", 16}, {"OXBOLT", 32}, {"nastran", 4}, {"", 4}};
    // The lower-case "nastran" gives 4 and not 8: the setting's name is matched with its case.
    for (const auto& c : cases) {
        // The unset case has to be the first one, since a value written here stays in the settings
        // for the passes that follow.
        if (c.setting != nullptr) KTools::Settings::Instance().WriteString("prog_defs", "fe_input", c.setting);
        KelTest::ScriptedPrompter prompter;
        // 0 is none of the expected codes, so a wizard that never came up fails the comparison
        // below.
        int seen = 0;
        prompter.fill = [&](FX::FXDialogBox& dialog) {
            MeshInWizard* wizard = ImportWizardOf(dialog);
            ASSERT_NE(wizard, nullptr);
            EXPECT_EQ(std::string(dialog.getTitle().text()), "Select Type of Import");
            seen = wizard->data.fileType.Get();
        };
        prompter.Answer(kCancelled);
        Command<CmdImportFile>("CmdImportFile")->Execute();
        EXPECT_EQ(seen, c.code) << (c.setting ? c.setting : "(unset)");
    }
    // Each cancel closed the model the core held, and nothing was opened.
    EXPECT_EQ(core.CountOf("CloseModel"), 7);
    EXPECT_EQ(core.CountOf("OpenMeshModel"), 0);
}

TEST_F(ModelIoTest, ImportHandsTheWizardRecordToTheCore)
{
    // Has to be written before the command runs: the start record is made from the settings at the
    // beginning of Execute.
    KTools::Settings::Instance().WriteString("prog_defs", "default_fem_units", "INCH|PSI|FAHRENHEIT|SECOND");
    const std::string modelDir = KelTest::TempDir("model_io_m");
    const std::string model = modelDir + "/part.inp";
    const KTools::FemModel* given = nullptr;
    Units startUnits;
    KelTest::ScriptedPrompter prompter;
    prompter.fill = [&](FX::FXDialogBox& dialog) {
        MeshInWizard* wizard = ImportWizardOf(dialog);
        ASSERT_NE(wizard, nullptr);
        startUnits = Units(static_cast<std::uint32_t>(wizard->data.unitsCode));
        MeshImportData& d = wizard->data;
        d.importType.Set(1);  // divided on import: the global file goes by its name
        d.fileType.Set(4);
        d.modelFileName = model.c_str();
        d.globalFileName = (modelDir + "/global.inp").c_str();
        d.extraFiles.Append(KTools::FileName{KTools::String((modelDir + "/ls2.inp").c_str())});
        d.extraFiles.Append(KTools::FileName{KTools::String((modelDir + "/ls 3.inp").c_str())});
        d.model = std::make_unique<KTools::FemModel>();
        // Only the address is noted, to show later that the core receives the very model the
        // wizard read, not a second reading of the deck.
        given = d.model.get();
        // Out of order on purpose: the file has to list them as 3 5 7.
        d.retainedNodeIds = KTools::List<int>{7, 3, 5};
        d.retainCutSurf = true;
        d.unitsCode = 0x1234;
    };
    prompter.Answer(kAccept);
    KelTest::ModelsOf(core).origGeomRecon = std::make_unique<GeomRecon>();  // the surface the opened model is shown by
    Command<CmdImportFile>("CmdImportFile")->Execute();
    EXPECT_EQ(prompter.asked.size(), 1u);  // the working directory was not set yet: no question

    Units expectedStart;
    expectedStart.FromString("INCH|PSI|FAHRENHEIT|SECOND");
    EXPECT_EQ(startUnits, expectedStart);
    // Guards the comparison above: if the setting were not understood at all, both sides could be
    // equal default units.
    EXPECT_NE(startUnits, Units());

    ASSERT_EQ(core.CountOf("OpenMeshModel"), 1);
    const auto& call = core.LastCall("OpenMeshModel");
    // The fake writes "-" for a list, whose contents it keeps apart in openMeshExtraFiles and
    // openMeshRetainedNodes, and "set" or "null" for a model pointer. The wizard filled in no
    // global model, only the global file's name, hence "null" beside a named global file.
    const std::vector<std::string> expected = {"4", model, modelDir + "/global.inp", "-", "-",
                                               modelDir + "/part_RETAINED.txt", "false", "set", "null", "true",
                                               "true", "false"};
    EXPECT_EQ(call.args, expected);
    // The space in "ls 3.inp" must not split the name: the files travel as separate entries.
    EXPECT_EQ(core.openMeshExtraFiles, (std::vector<std::string>{modelDir + "/ls2.inp", modelDir + "/ls 3.inp"}));
    EXPECT_TRUE(core.openMeshRetainedNodes.empty());  // the ids go through the file
    EXPECT_EQ(core.openMeshModel, given);
    ASSERT_EQ(core.CountOf("SetFemUnits"), 1);
    // The units code passes through unchanged: 0x1234 arrives as the decimal text "4660".
    EXPECT_EQ(core.LastCall("SetFemUnits").args[0], std::to_string(0x1234));
    ASSERT_EQ(core.CountOf("SetWorkingDirectory"), 1);
    EXPECT_EQ(core.LastCall("SetWorkingDirectory").args[0], modelDir);

    // One block, the ids in ascending order.
    EXPECT_EQ(KelTest::ReadFile(modelDir + "/part_RETAINED.txt"),
              "RETAINED_NODES\n(\nVERSION: 1\nLEN: 3\n 3 5 7\n)\n");
    EXPECT_EQ(core.ModelName(), KTools::String("part"));
}

// Two imports of one deck in a session, each retaining other nodes: each import's file holds its
// own nodes, so that the session record's two commands, played back, read each its own; a third
// import of the first's nodes takes the first's file again. Each import after the first starts
// its units page on the units the one before took.
TEST_F(ModelIoTest, EachImportOfADeckRetainsItsOwnNodesAndStartsOnTheUnitsTakenBefore)
{
    KTools::Settings::Instance().WriteString("prog_defs", "default_fem_units", "MM|MPA|UNKNOWN|UNKNOWN|PASSES");
    const std::string modelDir = KelTest::TempDir("model_io_twice");
    const std::string model = modelDir + "/part.inp";
    struct Import {
        KTools::List<int> retained;
        int units;
        const char* file;
        const char* text;
    };
    // The first and third imports list the same ids in a different order. The ids are sorted
    // before the file is named from its text, so both give " 3 5 7" and the same file, while the
    // ids 4 and 2 give another text and get the name with _2.
    const Import imports[] = {
        {{7, 3, 5}, 0x1233, "/part_RETAINED.txt", "RETAINED_NODES\n(\nVERSION: 1\nLEN: 3\n 3 5 7\n)\n"},
        {{4, 2}, 0x3111, "/part_RETAINED_2.txt", "RETAINED_NODES\n(\nVERSION: 1\nLEN: 2\n 2 4\n)\n"},
        {{5, 7, 3}, 0x1233, "/part_RETAINED.txt", "RETAINED_NODES\n(\nVERSION: 1\nLEN: 3\n 3 5 7\n)\n"},
    };
    Units settingsUnits;
    settingsUnits.FromString("MM|MPA|UNKNOWN|UNKNOWN|PASSES");
    // Before the first import the command remembers no units, so the settings decide. After that
    // the expected start is the code the previous pass left, for example 0x1233 for the second
    // import.
    int expectedStart = static_cast<int>(settingsUnits.code);
    for (const Import& imp : imports) {
        SCOPED_TRACE(imp.file);
        int startUnits = -1;
        KelTest::ScriptedPrompter prompter;
        prompter.fill = [&](FX::FXDialogBox& dialog) {
            MeshInWizard* wizard = ImportWizardOf(dialog);
            ASSERT_NE(wizard, nullptr);
            MeshImportData& d = wizard->data;
            startUnits = d.unitsCode;
            d.importType.Set(0);
            d.fileType.Set(4);
            d.modelFileName = model.c_str();
            d.model = std::make_unique<KTools::FemModel>();
            d.retainedNodeIds = imp.retained;
            d.unitsCode = imp.units;
        };
        prompter.Answer(kAccept);
        KelTest::ModelsOf(core).origGeomRecon = std::make_unique<GeomRecon>();
        // The units taken last are kept in a member of the command, so the passes depend on the
        // command set returning the same object each time.
        Command<CmdImportFile>("CmdImportFile")->Execute();
        EXPECT_EQ(startUnits, expectedStart);
        expectedStart = imp.units;
        ASSERT_GE(core.CountOf("OpenMeshModel"), 1);
        // Argument 5 is the retained-nodes file. Its name goes into the session record, which is
        // why a later import must not replace the contents of an earlier one.
        EXPECT_EQ(core.LastCall("OpenMeshModel").args[5], modelDir + imp.file);
        EXPECT_EQ(KelTest::ReadFile(modelDir + imp.file), imp.text);
    }
    // The first import's file still holds its nodes, the second's its own.
    EXPECT_EQ(KelTest::ReadFile(modelDir + "/part_RETAINED.txt"), imports[0].text);
    // Read again after the third import, which must have left the second one's file alone.
    EXPECT_EQ(KelTest::ReadFile(modelDir + "/part_RETAINED_2.txt"), imports[1].text);
}

// A read that failed inside the wizard leaves its result unfinished even when its first step
// was accepted: nothing is opened and the current model is closed as after Cancel.
TEST_F(ModelIoTest, ImportAfterAFailedReadOpensNothing)
{
    KelTest::ScriptedPrompter prompter;
    prompter.fill = [&](FX::FXDialogBox& dialog) {
        MeshInWizard* wizard = ImportWizardOf(dialog);
        ASSERT_NE(wizard, nullptr);
        wizard->data.importType.Set(0);
        wizard->data.modelFileName = (dir + "/part.inp").c_str();
        // The model is there and the step is accepted, so the read error alone has to make the
        // wizard's run fail.
        wizard->data.model = std::make_unique<KTools::FemModel>();
        wizard->data.readError = true;
    };
    prompter.Answer(kAccept);
    Command<CmdImportFile>("CmdImportFile")->Execute();
    EXPECT_EQ(core.CountOf("OpenMeshModel"), 0);
    EXPECT_EQ(core.CountOf("SetFemUnits"), 0);
    // The command takes the same branch as for a cancelled wizard: it closes the current model and
    // returns before it takes over any result.
    EXPECT_EQ(core.CountOf("CloseModel"), 1);
}

TEST_F(ModelIoTest, ImportStopsWhenTheRetainedFileCannotBeMade)
{
    KelTest::ScriptedPrompter prompter;
    prompter.fill = [&](FX::FXDialogBox& dialog) {
        MeshInWizard* wizard = ImportWizardOf(dialog);
        ASSERT_NE(wizard, nullptr);
        MeshImportData& d = wizard->data;
        d.importType.Set(0);
        d.fileType.Set(2);
        // The folder does not exist, so the retained-nodes file, which goes beside the deck,
        // cannot be created.
        d.modelFileName = (dir + "/no such dir/part.cdb").c_str();
        // One id is enough. With an empty list the command writes no file and would go on to open
        // the deck.
        d.retainedNodeIds = KTools::List<int>{1};
    };
    prompter.Answer(kAccept);
    // Answers the error box that follows the wizard.
    prompter.Answer(kOk);
    Command<CmdImportFile>("CmdImportFile")->Execute();
    ASSERT_EQ(prompter.asked.size(), 2u);
    EXPECT_EQ(prompter.asked[1].title, "File Open Error");
    EXPECT_EQ(prompter.asked[1].text, "Error opening file (" + dir + "/no such dir/part_RETAINED.txt)");
    // The file is written before the session log is started and before the core is called, so a
    // failure here leaves both untouched.
    EXPECT_EQ(core.CountOf("OpenMeshModel"), 0);
    EXPECT_EQ(core.CountOf("SetFemUnits"), 0);
}

TEST_F(ModelIoTest, FailedImportShowsTheCoreErrorAndSetsNoUnits)
{
    KelTest::ScriptedPrompter prompter;
    prompter.fill = [&](FX::FXDialogBox& dialog) {
        MeshInWizard* wizard = ImportWizardOf(dialog);
        ASSERT_NE(wizard, nullptr);
        MeshImportData& d = wizard->data;
        d.importType.Set(0);
        d.fileType.Set(2);
        d.modelFileName = (dir + "/block.cdb").c_str();
    };
    // Makes the fake throw from this call. SetFemUnits and the remembering of the units follow it
    // in the same try block, so both are skipped.
    core.ThrowOn("OpenMeshModel", 144);
    prompter.Answer(kAccept);
    prompter.Answer(kOk);
    Command<CmdImportFile>("CmdImportFile")->Execute();
    ASSERT_EQ(prompter.asked.size(), 2u);
    EXPECT_EQ(prompter.asked[1].title, "KELVANE Error");
    // rfind with position 0 tests for a prefix: only the start of the text is fixed here, not the
    // message that follows it.
    EXPECT_EQ(prompter.asked[1].text.rfind("Error: \n", 0), 0u);
    // The fake records the call even though it throws, so its arguments can still be checked.
    EXPECT_EQ(core.LastCall("OpenMeshModel").args[5], "");  // no retained ids: no file
    EXPECT_EQ(core.CountOf("SetFemUnits"), 0);
    EXPECT_EQ(core.ModelName(), KTools::String());  // not shown
}

TEST_F(ModelIoTest, SaveAsNamesTheCompanionsOfTheAnalysisCode)
{
    // With code 4 and a global file, run2.fdb gives the mesh run2.inp and the results
    // run2_full.dtp; without a global file the suffix goes. SIERRA (16) keeps run2.dtp even with a
    // global file. Code 0 starts the save-as wizard from -1, which it takes as ANSYS, so .cdb and
    // 2 are expected. Code 64 gets companions without extension and is also passed on as 2.
    const struct {
        int code;
        const char* global;
        const char* mesh;
        const char* results;
        int passed;
    } cases[] = {
        {4, "/g/global.inp", "run2.inp", "run2_full.dtp", 4}, {4, "", "run2.inp", "run2.dtp", 4},
        {2, "", "run2.cdb", "run2.dtp", 2},                   {2, "/g/g.cdb", "run2.cdb", "run2_full.dtp", 2},
        {8, "/g/g.bdf", "run2.bdf", "run2_full.pch", 8},      {16, "/g/g.i", "run2.i", "run2.dtp", 16},
        {32, "", "run2.h5", "run2.h5m", 32},                  {0, "", "run2.cdb", "run2.dtp", 2},
        {64, "", "run2", "run2", 2},                          {64, "/g/g", "run2", "run2_full", 2},
    };
    for (const auto& c : cases) {
        // The analysis record lasts for the whole test, so each pass sets both fields and takes
        // nothing over from the pass before.
        KelTest::AnalysisOf(core).analysisMeta->analType = c.code;
        KelTest::AnalysisOf(core).analysisMeta->globalFile = c.global;
        KelTest::ScriptedPrompter prompter;
        prompter.AnswerFile((dir + "/run2.fdb").c_str());
        // The merge warning comes up only when a global file is named; an answer scripted without
        // it would have no question to go to.
        if (*c.global != '\0') prompter.Answer(kOk);
        Command<CmdSaveAsFile>("CmdSaveAsFile")->Execute();
        const auto& call = core.LastCall("SaveFdbModel");
        // The companions are built from the database name with its extension stripped, so they
        // keep its folder. The last argument is the flag list, which is empty for a save.
        const std::vector<std::string> expected = {dir + "/run2.fdb", dir + "/" + c.mesh, dir + "/" + c.results,
                                                   c.global, std::to_string(c.passed), "-"};
        EXPECT_EQ(call.args, expected) << c.code << " " << c.global;
        EXPECT_TRUE(core.saveFlags.empty());
        // The model is named after the database with its extension but without its folder.
        EXPECT_EQ(core.ModelName(), KTools::String("run2.fdb"));
    }
    EXPECT_EQ(core.CountOf("SaveFdbModel"), 10);
}

TEST_F(ModelIoTest, SaveAsCancelledAtTheMergeWarningKeepsTheOldFile)
{
    const std::string old = dir + "/run2.fdb";
    // The file must exist beforehand: that is what brings up the overwrite question, and its bytes
    // show later whether anything touched it.
    KelTest::WriteFile(old, "KEL_V9.0\nold bytes\n");
    KelTest::AnalysisOf(core).analysisMeta->analType = 4;
    KelTest::AnalysisOf(core).analysisMeta->globalFile = "/g/global.inp";
    KelTest::ScriptedPrompter prompter;
    // The answers follow the order of the questions: the file dialog, the overwrite question, then
    // the merge warning.
    prompter.AnswerFile(old.c_str());
    prompter.Answer(kOk);      // overwrite
    prompter.Answer(kCancel);  // the merge warning
    Command<CmdSaveAsFile>("CmdSaveAsFile")->Execute();
    ASSERT_EQ(prompter.asked.size(), 3u);
    EXPECT_EQ(prompter.asked[1].text, "File (" + old + ") exists. Overwrite?");
    EXPECT_EQ(prompter.asked[2].title, "Save As... Warning");
    EXPECT_EQ(prompter.asked[2].text, "Local+global merging is not done; \n select OK to continue.");
    EXPECT_EQ(core.CountOf("SaveFdbModel"), 0);
    // Agreeing to overwrite must not empty the file by itself. Only the core's save replaces it,
    // and that was never called.
    EXPECT_EQ(KelTest::ReadFile(old), "KEL_V9.0\nold bytes\n");

    // A cancelled name leaves no file behind and calls nothing.
    KelTest::ScriptedPrompter again;
    // The record still names a global file, but the command returns before it reaches the merge
    // warning, so no answer is scripted for it.
    again.CancelFile();
    Command<CmdSaveAsFile>("CmdSaveAsFile")->Execute();
    EXPECT_EQ(core.CountOf("SaveFdbModel"), 0);
}

TEST_F(ModelIoTest, FailedSaveStillRenewsTheTitleName)
{
    KelTest::AnalysisOf(core).analysisMeta->analType = 2;
    core.ThrowOn("SaveFdbModel", 141);
    KelTest::ScriptedPrompter prompter;
    prompter.AnswerFile((dir + "/bad.fdb").c_str());
    // Answers the box with the core's error; no global file is set here, so no warning comes
    // before it.
    prompter.Answer(kOk);
    Command<CmdSaveAsFile>("CmdSaveAsFile")->Execute();
    ASSERT_EQ(prompter.asked.size(), 2u);
    EXPECT_EQ(prompter.asked[1].title, "KELVANE Error");
    // The save catches the core's exception and carries on, so the model takes the chosen name
    // even though nothing was saved.
    EXPECT_EQ(core.ModelName(), KTools::String("bad.fdb"));
}

// The title follows the save: the saved database names the results written beside it (none
// when the case had none), though the core's record still names the file the case was read
// with; a failed save names no results it did not write, and Close forgets the saved case.
TEST_F(ModelIoTest, SaveAsTitleNamesTheSavedDatabasesResults)
{
    struct Case {
        const char* readResults;  // the results file the case was read with
        bool fails;
        const char* title;
    };
    // Code 2 without a global file writes run2.dtp, which the first title shows. Without results
    // the title is the bare name with no extension. After a failed save the new model name stands
    // beside case.rst, the results file the core's record still holds.
    const Case cases[] = {
        {"/old/case.rst", false, "KELVANE: run2.fdb/run2.dtp"},
        {"", false, "KELVANE: run2"},
        {"/old/case.rst", true, "KELVANE: run2.fdb/case.rst"},
    };
    for (const Case& c : cases) {
        KelTest::AnalysisOf(core).analysisMeta->analType = 2;
        KelTest::AnalysisOf(core).analysisMeta->globalFile = "";
        KelTest::AnalysisOf(core).analysisMeta->rsltFile = c.readResults;
        // Clears the saved case of the pass before. A failed save notes nothing, so without this
        // the third title would be judged by the second pass's note.
        appObject->NoteSavedCase(KTools::String(), KTools::String());
        if (c.fails) core.ThrowOn("SaveFdbModel", 141);
        KelTest::ScriptedPrompter prompter;
        prompter.AnswerFile((dir + "/run2.fdb").c_str());
        if (c.fails) prompter.Answer(kOk);
        Command<CmdSaveAsFile>("CmdSaveAsFile")->Execute();
        EXPECT_STREQ(appObject->WindowTitle().CStr(), c.title) << c.readResults << (c.fails ? " failed" : "");
        // Without a display there may be no main window. Where there is one, it has to show the
        // same title that the application works out.
        if (appObject->mainWindow != nullptr) {
            EXPECT_STREQ(appObject->mainWindow->getTitle().text(), c.title);
        }
    }
    // Another name for the model (a growth step, an open) takes the core's record again.
    core.NameModel("run2_STEP_001.fdb");
    // The last pass left /old/case.rst in the analysis record, so that is the results name to
    // expect beside the new model name.
    EXPECT_STREQ(appObject->WindowTitle().CStr(), "KELVANE: run2_STEP_001.fdb/case.rst");
}

TEST_F(ModelIoTest, ExportProposesTheModelNameAndHandsTheRecordBack)
{
    const struct {
        const char* global;
        bool mergeOn;  // what the user leaves "Merge global and local portions" at
        // The one flag, 18, is expected whenever the merge is left off, with or without a global
        // file; with the merge on, the list is empty.
        std::vector<int> flags;
    } cases[] = {{"", false, {18}}, {"/g/global.cdb", true, {}}, {"/g/global.cdb", false, {18}}};
    for (const auto& c : cases) {
        core.NameModel("wing.fdb");
        KelTest::AnalysisOf(core).analysisMeta->analType = 8;
        KelTest::AnalysisOf(core).analysisMeta->globalFile = c.global;
        KelTest::ScriptedPrompter prompter;
        int startType = -1;
        std::string startName, stepTitle;
        // Both start as the opposite of what is expected, so the checks fail if the wizard never
        // came up.
        bool startHasGlobal = !*c.global, startMerge = !*c.global;
        prompter.fill = [&](FX::FXDialogBox& dialog) {
            auto* step = dynamic_cast<KELWizardDBox*>(&dialog);
            ASSERT_NE(step, nullptr);
            auto* wizard = dynamic_cast<MeshOutWizard*>(step->wizard);
            ASSERT_NE(wizard, nullptr);
            stepTitle = step->getTitle().text();
            MeshExportData& d = wizard->data;
            startType = d.fileType.Get();
            startName = d.fileName.CStr();
            startHasGlobal = d.hasGlobal.Get();
            startMerge = d.mergeGlobalLocal.Get();
            // Differs from the type the wizard started on, 8, so the 2 in the core's call can only
            // come from the wizard's result.
            d.fileType.Set(2);
            d.fileName = (dir + "/wing_out.cdb").c_str();
            d.mergeGlobalLocal.Set(c.mergeOn);
        };
        prompter.Answer(kAccept);
        Command<CmdExportFile>("CmdExportFile")->Execute();
        EXPECT_EQ(stepTitle, "Enter a file name");
        EXPECT_EQ(startType, 8);
        // Worked out from the model name: wing.fdb loses its extension and gets _EXPORT. The
        // proposal carries no extension of its own.
        EXPECT_EQ(startName, "wing_EXPORT");
        EXPECT_EQ(startHasGlobal, *c.global != '\0');
        // The merge is proposed exactly when the model has a global file.
        EXPECT_EQ(startMerge, *c.global != '\0');
        const auto& call = core.LastCall("SaveMeshModel");
        // The "-" stands for the flag list, whose contents the fake keeps in saveFlags.
        EXPECT_EQ(call.args, (std::vector<std::string>{dir + "/wing_out.cdb", "2", "-"}));
        EXPECT_EQ(core.saveFlags, c.flags);
    }

    KelTest::ScriptedPrompter prompter;
    prompter.Answer(kCancelled);
    Command<CmdExportFile>("CmdExportFile")->Execute();
    // Still the three calls of the loop: a cancelled export returns before it reaches the core.
    // Unlike a cancelled import, it does not close the model.
    EXPECT_EQ(core.CountOf("SaveMeshModel"), 3);
}

}  // namespace
