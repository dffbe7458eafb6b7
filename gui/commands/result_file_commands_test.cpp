// The results commands without a display: the results chooser's file types by analysis code,
// the file and mapping flag handed to the core, a core error in the error box with the window
// title renewed, and the crack data file written after SIFs were computed only when the newest
// crack step lacks them and results are there.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <fx.h>
#include <gtest/gtest.h>

#include "core/app/kel_core.hpp"
#include "gui/app/kel_main_window.hpp"
#include "gui/commands/base/command_set.hpp"
#include "gui/commands/sif_results/result_dialogs.hpp"
#include "gui/kit/dialogs/kel_dialog_box.hpp"
#include "gui/kit/dialogs/kel_file_panel.hpp"
#include "gui/kit/dialogs/kel_message_box.hpp"
#include "gui/model_io/file_step_panels.hpp"
#include "records/base/analysis_meta.hpp"
#include "records/base/sif_comp_params.hpp"
#include "records/history/crack_growth.hpp"
#include "testsupport/windows/command_set_testing.hpp"
#include "testsupport/core/core_state.hpp"
#include "testsupport/core/sif_recording_core.hpp"
#include "testsupport/windows/scripted_prompter.hpp"

namespace {

using KCore::KELCore;
// The commands compare the dialog's result with 0, so a nonzero value takes the accept path and
// kCancel makes CmdReadResults return before it reads anything.
constexpr FX::FXuint kAccept = 1;
constexpr FX::FXuint kCancel = 0;
constexpr FX::FXuint kOk = KELMessageBox::ID_CLICKED_OK;

// Depth-first search that tests `window` itself before its children and returns the first match in
// child order, or null when the subtree holds no T. `window` must not be null, since its children
// are walked.
template <class T>
T* FindIn(FX::FXWindow* window)
{
    if (auto* found = dynamic_cast<T*>(window)) return found;
    for (FX::FXWindow* child = window->getFirst(); child != nullptr; child = child->getNext()) {
        if (T* found = FindIn<T>(child)) return found;
    }
    return nullptr;
}

// The file types the page's chooser offers, one a line as the caller wrote them.
std::string OfferedTypes(ReadDispPanel* page)
{
    // The search starts at the file panel, not at the page, because FindIn stops at the first
    // match and a combo box elsewhere on the page could come first.
    auto* types = FindIn<FX::FXComboBox>(page->file_panel);
    if (types == nullptr) return "(no file-type box)";
    std::string lines;
    // The separator goes between items only, so the two entries "ANSYS results(*.dtp,*.DTP)" and
    // "All files(*)" join into exactly the string that ResultPatterns returns for code 2.
    for (int i = 0; i < types->getNumItems(); ++i) lines += (i > 0 ? "\n" : "") + std::string(types->getItemText(i).text());
    return lines;
}

// The user picks `path` in the page's chooser and accepts: the page is valid and applied.
void ChooseAndApply(ReadDispPanel* page, const std::string& path)
{
    // The name field takes the last path component and the path field the whole text: "/data/run
    // 1/model.dtp" gives "model.dtp" and the full path. For a bare "r.pch" both are equal.
    page->file_panel->fileName.Set(KTools::String(std::filesystem::path(path).filename().c_str()));
    page->file_panel->path.Set(KTools::String(path.c_str()));
    EXPECT_TRUE(page->IsValid());
    // This has to happen while the dialog is still up, because the command reads "file_name" and
    // "do_map_results" from the dialog once RunModal has returned.
    page->Apply();
}

class ResultFileCommandsTest : public KelTest::CommandSetTest<KelTest::SifRecordingCore> {
protected:
    ResultFileCommandsTest() : CommandSetTest("result_file") {}

    void Run(const char* name)
    {
        Kui::KuiCommand* command = appObject->commands.Find(name);
        // A failed ASSERT leaves only Run, not the calling test, so the caller's later checks
        // still execute and may fail as well.
        ASSERT_NE(command, nullptr) << name;
        EXPECT_EQ(command->Execute(), nullptr);
    }
    // A history of one crack step, one front of one point, with KI when `withSifs`.
    void History(bool withSifs)
    {
        // A new record replaces the earlier one, so a test that calls this in a loop has one step
        // with one point each time instead of a growing history.
        KelTest::GrowthOf(core).crackGrowth = std::make_unique<CrackGrowth>();
        // Creates step 0 with front 0, which the last line of this method indexes, so it must come
        // first.
        KelTest::GrowthOf(core).crackGrowth->EnsureFront(0, 0);
        FrontPoint p;
        p.mask = FrontPoint::kNPos | FrontPoint::kCoord;
        p.Coord = KTools::Vec3D(1.0, 0.0, 0.0);
        if (withSifs) {
            // The mask bit and the value are set together: the mask tells which of the point's
            // fields are filled in, and the export command's choice depends on whether the newest
            // step has SIFs.
            p.mask |= FrontPoint::kKs;
            p.Ks.Append(KTools::Vec3D(10.0, 0.0, 0.0));
        }
        KelTest::GrowthOf(core).crackGrowth->steps[0].fronts[0].points.Append(p);
    }
    void AnalysisCode(int code)
    {
        KelTest::AnalysisOf(core).analysisMeta = std::make_unique<AnalysisMeta>();
        KelTest::AnalysisOf(core).analysisMeta->analType = code;
    }
    std::string Path(const std::string& name) const { return dir + "/" + name; }
};

TEST_F(ResultFileCommandsTest, ReadResultsOffersTheFileTypesOfTheModelsCode)
{
    struct Case {
        int code;
        const char* patterns;
    };
    // The codes are written as plain numbers, so a change to one of the KelApp constants makes a
    // case fail. Codes 16 and 0 both reach the default branch, and 0 is also what the command uses
    // when the model has no analysis record.
    const Case cases[] = {
        {2, "ANSYS results(*.dtp,*.DTP)\nAll files(*)"},
        {4, "ABAQUS results(*.dtp,*.DTP)\nAll files(*)"},
        {8, "NASTRAN results(*.pch,*.PCH)\nAll files(*)"},
        {32, "OxBOLT results(*.h5m)\nAll files(*)"},
        {16, "All files(*)"},  // SIERRA
        {0, "All files(*)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        AnalysisCode(c.code);
        KelTest::ScriptedPrompter prompter;
        // Stays in place if the fill callback never finds the page, so the comparison below fails
        // with a readable text.
        std::string seen = "(no page)";
        prompter.fill = [&](FX::FXDialogBox& dialog) {
            if (auto* page = FindIn<ReadDispPanel>(&dialog)) seen = OfferedTypes(page);
        };
        // Answers are queued before the command runs, because Execute does not return until its
        // dialogs are done.
        prompter.Answer(kCancel);
        Run("CmdReadResults");
        EXPECT_EQ(KelTest::Titles(prompter), std::vector<std::string>{"Results file"});
        EXPECT_EQ(seen, c.patterns);
    }
    // The core is not cleared between cases, so this one count covers all of them.
    EXPECT_EQ(core.CountOf("ReadResponse"), 0) << "a cancelled chooser reads nothing";
}

TEST_F(ResultFileCommandsTest, ReadResultsHandsTheChosenFileAndMappingFlagToTheCore)
{
    struct Case {
        const char* name;
        bool mapFlag;
        bool flagIsBoolean;  // false: the dialog's entry holds a number instead
        const char* expectedMap;
    };
    const Case cases[] = {
        {"mapping off", false, true, "false"},
        {"mapping on", true, true, "true"},
        {"entry not a boolean", false, false, "true"},
    };
    AnalysisCode(2);
    // Declared outside the callback so that the address given to InsertData is still valid when
    // the command reads the dialog after the callback has ended.
    int notABoolean = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KelTest::ScriptedPrompter prompter;
        prompter.fill = [&](FX::FXDialogBox& dialog) {
            auto* page = FindIn<ReadDispPanel>(&dialog);
            ASSERT_NE(page, nullptr);
            page->do_map_results.Set(c.mapFlag);
            ChooseAndApply(page, "/data/run 1/model.dtp");
            // Comes after Apply so that the number replaces the boolean entry. In the third case
            // the page's flag is false and the number is 0, yet the core gets "true": GetBool
            // falls back to its default when the entry is not a boolean.
            if (!c.flagIsBoolean)
                static_cast<KELDialogBox&>(dialog).InsertData("do_map_results", KELDataMixin::kInt, &notABoolean);
        };
        prompter.Answer(kAccept);
        Run("CmdReadResults");
        const auto& call = core.LastCall("ReadResponse");
        // Guards the two index accesses below.
        ASSERT_EQ(call.args.size(), 2u);
        EXPECT_EQ(call.args[0], "/data/run 1/model.dtp");
        EXPECT_EQ(call.args[1], c.expectedMap);
    }
}

TEST_F(ResultFileCommandsTest, ReadResultsShowsACoreErrorAndRenewsTheTitle)
{
    AnalysisCode(8);
    core.NameModel("plate");
    core.ThrowOn("ReadResponse", KelTest::FakeCore::kSifError, "x");
    // A marker that has to disappear: the command's catch block does not return, so the title is
    // renewed after a failed read too.
    appObject->mainWindow->setTitle("stale title");
    KelTest::ScriptedPrompter prompter;
    prompter.fill = [&](FX::FXDialogBox& dialog) { ChooseAndApply(FindIn<ReadDispPanel>(&dialog), "r.pch"); };
    // Answers are used in the order of the dialogs: first the results page, then the error box.
    prompter.Answer(kAccept);
    prompter.Answer(kOk);  // the error box
    Run("CmdReadResults");
    EXPECT_EQ(KelTest::Titles(prompter), (std::vector<std::string>{"Results file", "KELVANE Error"}));
    EXPECT_EQ(core.CountOf("ReadResponse"), 1);
    EXPECT_EQ(std::string(appObject->mainWindow->getTitle().text()), appObject->WindowTitle().CStr());
    EXPECT_NE(std::string(appObject->mainWindow->getTitle().text()), "stale title");
}

TEST_F(ResultFileCommandsTest, ExportCrackDataComputesSifsOnlyWhenTheNewestStepLacksThemAndResultsAreThere)
{
    struct Case {
        const char* name;
        bool withSifs;
        bool results;
        bool sifParams;
        std::vector<FX::FXuint> dialogAnswers;  // of "Compute SIFs", when asked
        std::vector<std::string> titles;
        int computed;
        bool written;
    };
    // The first row skips the computation because SIFs exist, the second because the displacement
    // state bit is missing. The last three reach ComputeMissingSifs, which asks for options only
    // without the SIF parameter bit. Cancelling there ends the command before the file chooser, so
    // no file title follows.
    const Case cases[] = {
        {"SIFs there", true, true, true, {}, {"Crack Data File"}, 0, true},
        {"no SIFs, no results", false, false, true, {}, {"Crack Data File"}, 0, true},
        {"no SIFs, stored options", false, true, true, {}, {"Crack Data File"}, 1, true},
        {"no SIFs, options asked", false, true, false, {kAccept}, {"Compute SIFs", "Crack Data File"}, 1, true},
        {"no SIFs, options cancelled", false, true, false, {kCancel}, {"Compute SIFs"}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The core is shared by all rows. Without clearing, the second row would count two
        // WriteQuillon calls instead of one.
        core.calls.clear();
        core.sifs.clear();
        History(c.withSifs);
        std::int32_t state = KELCore::kStateMeshLoaded | KELCore::kStateFlawPatches;
        if (c.results) state |= KELCore::kStateDisplacements;
        if (c.sifParams) state |= KELCore::kStateSifParams;
        core.SetState(state);
        KelTest::AnalysisOf(core).sifCompParams = std::make_unique<SifCompParams>();
        // Switched on here so that the check on the recorded options below can show that the
        // command's computation turned it off.
        KelTest::AnalysisOf(core).sifCompParams->do_epj = true;
        KelTest::ScriptedPrompter prompter;
        for (FX::FXuint answer : c.dialogAnswers) prompter.Answer(answer);
        // A file answer is queued only for rows that get as far as the chooser.
        if (c.written) prompter.AnswerFile(Path("history.fcg").c_str());
        Run("CmdExportQuillon");
        EXPECT_EQ(KelTest::Titles(prompter), c.titles);
        ASSERT_EQ(static_cast<int>(core.sifs.size()), c.computed);
        if (c.computed > 0) {
            EXPECT_FALSE(core.sifs[0].do_epj) << "elastic-plastic J is not computed for the file";
            EXPECT_EQ(core.LastCall("ComputeSif").args.back(), "true") << "errors are raised";
        }
        ASSERT_EQ(core.CountOf("WriteQuillon"), c.written ? 1 : 0);
        if (c.written) {
            EXPECT_EQ(core.LastCall("WriteQuillon").args[0], Path("history.fcg"));
            // The chooser is the last dialog in a successful run, since writing the file asks
            // nothing more.
            const auto& asked = prompter.asked.back();
            EXPECT_EQ(asked.dialog, KelTest::ScriptedPrompter::Dialog::SaveFile);
            EXPECT_NE(asked.text.find("Crack Growth Data"), std::string::npos) << asked.text;
            EXPECT_NE(asked.text.find("*.fcg"), std::string::npos) << asked.text;
        }
    }
}

TEST_F(ResultFileCommandsTest, ExportCrackDataCancelledOrFailingLeavesAnEarlierFileAsItWas)
{
    History(true);
    core.SetState(KELCore::kStateMeshLoaded | KELCore::kStateDisplacements);
    const std::string earlier = Path("kept.fcg");
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the command runs.
    std::ofstream(earlier) << "CRACK_GROWTH_DATA earlier\n";
    {
        // Each run has a prompter of its own in its own block, so the titles checked in the second
        // run do not include the first run's chooser.
        KelTest::ScriptedPrompter prompter;
        prompter.CancelFile();
        Run("CmdExportQuillon");
        EXPECT_EQ(core.CountOf("WriteQuillon"), 0);
    }
    {
        // Set only after the cancelled run; the count of 1 below therefore belongs to this failing
        // call alone.
        core.ThrowOn("WriteQuillon", KelTest::FakeCore::kSifError, "disk");
        KelTest::ScriptedPrompter prompter;
        prompter.AnswerFile(earlier.c_str());
        prompter.Answer(kOk);  // "File Exists": overwrite
        prompter.Answer(kOk);  // the error box
        Run("CmdExportQuillon");
        EXPECT_EQ(KelTest::Titles(prompter),
                  (std::vector<std::string>{"Crack Data File", "File Exists", "KELVANE Error"}));
        EXPECT_EQ(core.CountOf("WriteQuillon"), 1);
    }
    std::ifstream in(earlier);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "CRACK_GROWTH_DATA earlier\n") << "the core failed before writing: the earlier file stays whole";
}

// The SIF step's core error ends the command in the error box: no file is asked for.
TEST_F(ResultFileCommandsTest, ExportCrackDataShowsASifErrorAndWritesNothing)
{
    History(false);
    // Displacements together with missing SIFs lead into the computation, and the SIF parameter
    // bit makes it use the stored options, so the error box is the only dialog and one answer is
    // enough.
    core.SetState(KELCore::kStateMeshLoaded | KELCore::kStateDisplacements | KELCore::kStateSifParams);
    KelTest::AnalysisOf(core).sifCompParams = std::make_unique<SifCompParams>();
    core.ThrowOn("ComputeSif", KelTest::FakeCore::kSifError, "front");
    KelTest::ScriptedPrompter prompter;
    prompter.Answer(kOk);
    Run("CmdExportQuillon");
    EXPECT_EQ(KelTest::Titles(prompter), std::vector<std::string>{"KELVANE Error"});
    EXPECT_EQ(core.CountOf("WriteQuillon"), 0);
}

}  // namespace
