// The OxBOLT connection page on a display (label gui, under xvfb-run), hosted in a plain wizard
// that shares "base_name" and "current_step" as the analysis options wizard does, as its last
// page, on a small local FE model with two node sets. The global model check runs on files
// written here; message boxes and the command dialog run through a scripted prompter. A capture
// of the page is kept as PNG in /tmp/sierraox_screens.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <fx.h>
#include <FXPNGImage.h>
#include <gtest/gtest.h>

#include "gui/analysis_setup/anal_command_dialog.hpp"
#include "gui/analysis_setup/models/options/oxbolt_opts_data.hpp"
#include "gui/analysis_setup/oxbolt/oxbolt_connect_panel.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/controls/kel_toggle_lists.hpp"
#include "ktools/fem/fem_model.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/windows/scripted_prompter.hpp"
#include "testsupport/shlex_words.hpp"

namespace {

using namespace FX;
using KTools::FemModel;
using KTools::String;
using Words = std::vector<std::string>;

// Keeps the model, FE model, job name and step that the page and wizard use by address. A test may
// change the step after building and the next command takes it up.
class OxboltConnectPageTest : public KelTest::KitWindowTest {
protected:
    // Building the page rewrites the local names and clears the flags in the model, so a record
    // that ticks names has to be loaded after this call, never before it.
    void Build(const FemModel* local, bool staticAnalysis = true)
    {
        app->create();
        wizard = new KELWizard(window, "Analysis Options");
        wizard->InsertData("base_name", KELDataMixin::kString, &baseName);
        wizard->InsertData("current_step", KELDataMixin::kInt, &step);
        page = new OxboltConnectPanel(wizard->switcher, wizard, &model, local, staticAnalysis);
        wizard->AddPage(page, "OxboltConnect", "");
    }
    // The button's state is set by its update handler, so the refresh must come before the read.
    bool FinishEnabled()
    {
        app->forceRefresh();
        return wizard->finishButton->isEnabled() != 0;
    }
    std::vector<std::string> LocalItems() const
    {
        std::vector<std::string> out;
        for (int i = 0; i < page->local_list->getNumItems(); ++i) out.push_back(page->local_list->getItemText(i).text());
        return out;
    }

    String baseName = "/runs/case.fdb";
    int step = -1;
    OxboltOptsData model;
    FemModel fem;
    KELWizard* wizard = nullptr;
    OxboltConnectPanel* page = nullptr;
};

TEST_F(OxboltConnectPageTest, AFoundGlobalFileAndATickedLocalNameMakeThePageValid)
{
    // Added with B before A, so that nothing below can rely on alphabetical order.
    fem.GetOrAddNodeSet(String("LOC_B"));
    fem.GetOrAddNodeSet(String("LOC_A"));
    model.executable.Set("oxbolt");
    model.connect_to_global.Set(true);
    model.global_model.Set(HomeFile("g.model", "model\n").c_str());
    Build(&fem);
    ASSERT_EQ(model.local_names.Count(), 2);
    std::vector<std::string> names{model.local_names[0].CStr(), model.local_names[1].CStr()};
    // Sorted because the order in which the model lists its sets is not part of what is tested.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"LOC_A", "LOC_B"}));
    EXPECT_EQ(LocalItems().size(), 2u);
    EXPECT_EQ(model.local_flags.Count(), 2);
    EXPECT_FALSE(model.local_flags[0] || model.local_flags[1]);

    // The core's record ticks LOC_A once the page has offered the names.
    OxboltOutOptions record;
    record.executable = "oxbolt";
    record.global_model = model.global_model.Get();
    // ELSEWHERE is no set of this model. Loading must ignore it and tick LOC_A alone.
    record.merge_surf_labels = KelTest::Strings({"LOC_A", "ELSEWHERE"});
    record.merge_surf_used = {true, true};
    model.Load(record);
    // Index of LOC_A in whichever order the names came: if it is second, ticked is 1 and 1 -
    // ticked is 0, the index of LOC_B.
    const int ticked = model.local_names[0] == "LOC_A" ? 0 : 1;
    EXPECT_TRUE(model.local_flags[ticked]);
    EXPECT_FALSE(model.local_flags[1 - ticked]);

    KelTest::ScriptedPrompter prompter;
    Show(wizard);
    // The file can be read, so activating the page while it is shown opens no box.
    EXPECT_TRUE(prompter.asked.empty());
    EXPECT_TRUE(page->global_file_found);
    EXPECT_EQ(page->global_list->getNumItems(), 0);
    EXPECT_TRUE(page->IsValid());
    EXPECT_TRUE(FinishEnabled());

    app->forceRefresh();
    ASSERT_TRUE(WaitFor([&] { return wizard->shown() && !app->hasChore(wizard, FX::FXShell::ID_LAYOUT); }, "the wizard laid out"));
    std::filesystem::create_directories("/tmp/sierraox_screens");
    FXPNGImage image(app, nullptr, IMAGE_KEEP, wizard->getWidth(), wizard->getHeight());
    Capture(image, wizard);
    Keep(image, "/tmp/sierraox_screens/oxbolt_connect_page.png");

    // Takes away the only tick: the file is still found, but IsValid needs both. Ticking the other
    // name below is enough to restore it.
    page->local_list->SetItemState(ticked, false);
    EXPECT_FALSE(page->IsValid());
    EXPECT_FALSE(FinishEnabled());
    page->local_list->SetItemState(1 - ticked, true);
    EXPECT_TRUE(page->IsValid());

    // What the page leaves is stored: every local name with its flag, no global names.
    OxboltOutOptions stored;
    // The record starts with an old global name, so the count of 0 below shows that Store replaces
    // the list and does not just add to it.
    stored.global_surf_labels = KelTest::Strings({"old"});
    stored.global_surf_used = {true};
    model.Store(stored);
    ASSERT_EQ(stored.merge_surf_labels.Count(), 2);
    EXPECT_EQ(stored.merge_surf_used[1 - ticked], true);
    EXPECT_EQ(stored.merge_surf_used[ticked], false);
    EXPECT_EQ(stored.global_surf_labels.Count(), 0);
}

// Calls Activate directly instead of showing the wizard, so each path is checked exactly when the
// test asks for it.
TEST_F(OxboltConnectPageTest, AMissingGlobalModelFileIsReportedAndAForeignOneIsNotOpened)
{
    fem.GetOrAddNodeSet(String("LOC_A"));
    model.connect_to_global.Set(true);
    // The upper-case extension still counts as a global model name: the error box below shows that
    // the file was looked for.
    model.global_model.Set((std::filesystem::path(home) / "missing.MODEL").string().c_str());
    Build(&fem);
    // With a local name ticked, the global file alone decides IsValid in the rest of the test.
    page->local_list->SetItemState(0, true);
    KelTest::ScriptedPrompter prompter;
    prompter.Answer(MBOX_CLICKED_OK);
    page->Activate();
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].title, "File Error");
    EXPECT_EQ(prompter.asked[0].text, "Global file missing or not found.");
    EXPECT_FALSE(page->IsValid());

    // Another kind of file, even a readable one, is not looked at.
    model.global_model.Set(HomeFile("g.inp", "*NODE\n").c_str());
    page->Activate();
    // Still one box: the name check fails first, so Readable is not asked, and the flag stays
    // false.
    EXPECT_EQ(prompter.asked.size(), 1u);
    EXPECT_FALSE(page->IsValid());

    // A directory named like a global model cannot be read either.
    std::filesystem::create_directories(home + "/dir.model");
    // The name passes the check, so the path gets as far as Readable and fails there, which makes
    // the second box.
    model.global_model.Set((home + "/dir.model").c_str());
    prompter.Answer(MBOX_CLICKED_OK);
    page->Activate();
    EXPECT_EQ(prompter.asked.size(), 2u);
    EXPECT_FALSE(page->IsValid());

    // Once found, the flag stays for the rest of the run.
    model.global_model.Set(HomeFile("g.model", "model\n").c_str());
    page->Activate();
    EXPECT_TRUE(page->IsValid());
    model.global_model.Set("elsewhere.inp");
    // Activate skips this name and nothing resets global_file_found, so the earlier success still
    // counts.
    page->Activate();
    EXPECT_TRUE(page->IsValid());
}

TEST_F(OxboltConnectPageTest, LoadedGlobalNamesOrNoLocalSetsKeepThePageInvalid)
{
    model.connect_to_global.Set(true);
    model.global_model.Set(HomeFile("g.model", "model\n").c_str());
    Build(nullptr);  // no local model: nothing to tick
    EXPECT_EQ(model.local_names.Count(), 0);
    page->Activate();
    EXPECT_TRUE(page->global_file_found);
    // The file is found, but there are no local flags for IsValid to find ticked.
    EXPECT_FALSE(page->IsValid());

    OxboltOptsData carried;
    carried.connect_to_global.Set(true);
    carried.global_model.Set(model.global_model.Get());
    FemModel local;
    local.GetOrAddNodeSet(String("LOC_A"));
    // A second page with a model of its own, built on the stack and not added to the wizard. It is
    // declared after carried and local, so it is destroyed before the objects it borrows.
    OxboltConnectPanel second(wizard->switcher, wizard, &carried, &local, true);
    OxboltOutOptions record;
    record.global_surf_labels = KelTest::Strings({"G1"});
    record.global_surf_used = {true};
    carried.Load(record);
    second.local_list->SetItemState(0, true);
    second.Activate();
    // The tick alone is not enough, because Activate returned without setting the file flag.
    EXPECT_FALSE(second.global_file_found);
    EXPECT_FALSE(second.IsValid());
}

TEST_F(OxboltConnectPageTest, TheGlobalListFollowsTheConnectionTypeAndTheCommandDialog)
{
    fem.GetOrAddNodeSet(String("LOC_A"));
    model.executable.Set("oxbolt");
    model.connect_to_global.Set(true);
    const std::string global = HomeFile("g.model", "model\n");
    OxboltOutOptions record;
    record.connection_type = 3;
    record.global_model = global.c_str();
    record.executable = "oxbolt";
    Build(&fem, false);
    model.Load(record);
    Show(wizard);
    EXPECT_EQ(page->file_only_check, nullptr);
    EXPECT_FALSE(page->global_list->isEnabled());
    // The type is changed in the model only; the list must follow at once, enabled for 0 and 2 and
    // disabled for 3 and 4.
    model.connection_type.Set(0);
    EXPECT_TRUE(page->global_list->isEnabled());
    model.connection_type.Set(2);
    EXPECT_TRUE(page->global_list->isEnabled());
    model.connection_type.Set(4);
    EXPECT_FALSE(page->global_list->isEnabled());

    // The wizard holds the address of step, so the next command built uses 7 without a new page.
    step = 7;
    std::vector<std::string> labels;
    std::string shown;
    KelTest::ScriptedPrompter prompter;
    // Collects the label texts, keeps the command the dialog offers, then puts an edited one in
    // its place before the scripted Accept.
    prompter.fill = [&](FXDialogBox& dialog) {
        std::vector<FXWindow*> todo{&dialog};
        while (!todo.empty()) {
            FXWindow* w = todo.back();
            todo.pop_back();
            if (auto* label = dynamic_cast<FXLabel*>(w)) labels.push_back(label->getText().text());
            for (FXWindow* c = w->getFirst(); c != nullptr; c = c->getNext()) todo.push_back(c);
        }
        auto* commandDialog = dynamic_cast<AnalCommandDialog*>(&dialog);
        ASSERT_NE(commandDialog, nullptr);
        shown = commandDialog->command.Get().CStr();
        commandDialog->command.Set("oxbolt -i mine");
    };
    // Emptied first, so the text the dialog shows must have been built because of the press below.
    model.command = "";
    prompter.Answer(1);
    // Sends the button's own command message to its target, as a click would.
    page->command_button->getTarget()->handle(
        page->command_button, FXSEL(SEL_COMMAND, page->command_button->getSelector()), nullptr);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(page->command_button->getSelector(), 54u);  // its only button
    EXPECT_NE(std::find(labels.begin(), labels.end(), "Oxbolt Command Line"), labels.end());
    bool ok = false;
    // The command keeps the folder of the job: "/runs/case.fdb" at step 7 gives
    // /runs/case_STEP_007_full, with no extension.
    EXPECT_EQ(KelTest::ShlexWords(shown, ok), (Words{"oxbolt", "-i", "/runs/case_STEP_007_full"}));
    EXPECT_TRUE(ok);
    // Accept stores the edited text as it stands, with no rebuild over it.
    EXPECT_STREQ(model.command.CStr(), "oxbolt -i mine");
}

}  // namespace
