// The ANSYS connection page and its extra connection wizard on a display (label gui, under
// xvfb-run): the page in a wizard of its own and behind the analysis options wizard's run page,
// driven by pointer presses and releases on its controls and by its button messages; the
// dialogs it opens are answered by a scripted prompter that reads them first. Expected names and
// labels come from the global decks and local sets written here, expected ids and texts from the
// page's stated rules.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <fx.h>
#include <FXPNGImage.h>
#include <gtest/gtest.h>

#include "gui/analysis_setup/anal_command_dialog.hpp"
#include "gui/analysis_setup/analysis_code_pages.hpp"
#include "gui/analysis_setup/analysis_opts_wizard.hpp"
#include "gui/analysis_setup/ansys/ansys_connect_panel.hpp"
#include "gui/analysis_setup/ansys/ansys_constraint_panel.hpp"
#include "gui/analysis_setup/ansys/ansys_contact_panel.hpp"
#include "gui/analysis_setup/ansys/ansys_extra_connection_wizard.hpp"
#include "gui/analysis_setup/models/options/ansys_opts_data.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/controls/kel_toggle_lists.hpp"
#include "gui/kit/dialogs/kel_file_panel.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/id_set.hpp"
#include "testsupport/windows/connect_page_testing.hpp"
#include "testsupport/windows/kit_widget_lookup.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/windows/scripted_prompter.hpp"

namespace {

namespace fs = std::filesystem;
using namespace FX;
using KTools::FemModel;
using KTools::List;
using KTools::String;

constexpr const char* kScreens = "/tmp/ansysconn_screens";

using KelTest::MouseEvent;
using KelTest::ClickMiddle;
using KelTest::ClickItem;
using KelTest::WithText;
using KelTest::Box;
using KelTest::Items;
using KelTest::Flags;
using KelTest::Std;

// A global deck: one element type (186 with mid-side nodes, 185 without) and node components.
std::string Deck(int elementType, const std::vector<std::string>& components)
{
    // A 2i9 field is nine columns wide, so the type is padded for three digits: six spaces and 186
    // make nine. These pieces come to five lines, up to the -1 that closes the block, and the test
    // that checks a reported line number counts on that.
    std::string text = "/PREP7\nETBLOCK,        1,        1\n(2i9,19a9)\n        1      " + std::to_string(elementType) +
                       "\n       -1\n";
    // Each component adds three lines and holds the one node 1, right-aligned in ten columns for
    // 8i10. Names go out in the order given, so a caller can pass them unsorted and tell file
    // order from the sorted order of the page's list.
    for (const std::string& c : components) text += "CMBLOCK," + c + ",NODE,       1\n(8i10)\n         1\n";
    return text;
}

// The page in a wizard of its own, as its last page.
struct Host {
    // The page keeps pointers to the options and the FE model, so a test declares those before its
    // Host and they are destroyed after it. A null fem is accepted and leaves the local list
    // empty.
    Host(FXWindow* owner, AnsysOptsData& model, const FemModel* fem, bool staticAnalysis = true)
        : wizard(owner, "ANSYS connection", DECOR_TITLE | DECOR_BORDER | DECOR_RESIZE)
    {
        page = new AnsysConnectPanel(wizard.switcher, &wizard, &model, fem, staticAnalysis);
        wizard.AddPage(page, "AnsysConnect", "");
    }
    KELWizard wizard;
    AnsysConnectPanel* page = nullptr;
};

class AnsysConnectPageTest : public KelTest::ConnectPageTest {
protected:
    AnsysConnectPageTest() : ConnectPageTest(kScreens) {}

    void SetUp() override
    {
        ConnectPageTest::SetUp();
        // A fatal assertion in the base SetUp returns from that function alone, so without this
        // check the next call would go on with a fixture that is only partly built.
        if (HasFatalFailure()) return;
        // The local model: two sets and the retained automatic cut surface.
        RetainCutSurface();
    }
};

// ----- the page -----

TEST_F(AnsysConnectPageTest, CutAndConnectSurfacesAreMergedCheckedAndTheTypeSwitchesTheControls)
{
    const std::string global = HomeFile("global.cdb", Deck(186, {"TOP", "GLOBAL_CONNECT_SURF", "BASE"}));
    AnsysOptsData model;
    Connect(model, global);
    // Starts at 2 (contact), so the 0 expected after Show can come only from the refill and not
    // from the value set here.
    model.connection_type.Set(2);
    Host host(window, model, &fem);
    AnsysConnectPanel* page = host.page;
    Show(&host.wizard);

    // Local names sorted by bytes; the cut surface checked. Global: only the connect surface.
    EXPECT_EQ(Items(page->local_list), (std::vector<std::string>{"AUTO_CUT_SURF", "LOC_A", "LOC_B"}));
    EXPECT_EQ(Flags(model.merge_surf_flags), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(Items(page->global_list), (std::vector<std::string>{"GLOBAL_CONNECT_SURF"}));
    EXPECT_EQ(Flags(model.global_surf_flags), (std::vector<bool>{true}));
    EXPECT_FALSE(page->show_all_labels.Get());
    // The model keeps all three names in file order, while the flags above have one entry, for the
    // one row shown. An index into one list is therefore no index into the other:
    // GLOBAL_CONNECT_SURF is row 0 but label 1.
    EXPECT_EQ(Std(model.global_file_labels), (std::vector<std::string>{"TOP", "GLOBAL_CONNECT_SURF", "BASE"}));
    EXPECT_EQ(model.connection_type.Get(), 0) << "switched to merge nodes";
    EXPECT_EQ(model.connection_modify.Get(), 0) << "quadratic global elements keep the midsides";

    auto* merge = WithText<FXRadioButton>(page, "Merge nodes");
    auto* constraint = WithText<FXRadioButton>(page, "Constraint equations");
    auto* contact = WithText<FXRadioButton>(page, "Contact conditions");
    ASSERT_NE(merge, nullptr);
    ASSERT_NE(constraint, nullptr);
    ASSERT_NE(contact, nullptr);
    EXPECT_TRUE(merge->getCheck());
    // The field has no fixed text to search for, so it is found as the widget that follows its
    // label under the same parent. The lookup holds as long as the page creates the label and then
    // the field.
    auto* tolField = dynamic_cast<FXTextField*>(WithText<FXLabel>(page, "Merge tolerance: ")->getNext());
    ASSERT_NE(tolField, nullptr);
    EXPECT_TRUE(tolField->isEnabled());
    EXPECT_FALSE(page->constraint_button->isEnabled());
    EXPECT_FALSE(page->contact_button->isEnabled());
    EXPECT_TRUE(FinishEnabled(host.wizard)) << "one local and one global component for merge nodes";

    // The connection list: nothing defined, Delete disabled even with that row selected.
    EXPECT_EQ(Items(page->connection_list), (std::vector<std::string>{"<none defined>"}));
    EXPECT_EQ(page->connection_list->getNumVisible(), 3);
    // TRUE makes the list notify its target, as a user's choice would, and that is how
    // selected_connection becomes 0. Row 0 exists, yet with no extra connection in the model
    // CanDelete(0) fails on 0 < 0.
    page->connection_list->setCurrentItem(0, TRUE);
    EXPECT_EQ(page->selected_connection.Get(), 0);
    EXPECT_FALSE(page->delete_button->isEnabled());
    ASSERT_NE(page->file_only_check, nullptr);
    EXPECT_EQ(std::string(page->file_only_check->getText().text()), "Write files but DO NOT run analysis");
    for (const char* title : {"ANSYS local/global model connection:", "Local component(s) to merge/constrain:",
                              "Global component(s) to merge/constrain:", "Additional local/global connections:",
                              "ANSYS command:"})
        EXPECT_NE(Box(page, title), nullptr) << title;
    Snap(&host.wizard, "ansys_connect_page.png");

    // Constraint equations: its button only; no DOF set keeps Finish off until one is.
    ClickMiddle(constraint);
    EXPECT_EQ(model.connection_type.Get(), 1);
    EXPECT_TRUE(page->constraint_button->isEnabled());
    EXPECT_FALSE(page->contact_button->isEnabled());
    EXPECT_FALSE(tolField->isEnabled());
    EXPECT_FALSE(FinishEnabled(host.wizard));
    model.locglob_constraint.dofy.Set(true);
    EXPECT_TRUE(FinishEnabled(host.wizard));

    // Contact with a second local component checked: invalid; merge with two local: invalid.
    ClickMiddle(contact);
    EXPECT_TRUE(page->contact_button->isEnabled());
    EXPECT_TRUE(FinishEnabled(host.wizard));
    // Checks a second local row, giving flags true, true, false, which both contact and merge
    // refuse. The later click on row 0 clears the cut surface and leaves false, true, false: one
    // checked component is enough again, and it need not be the cut surface.
    ClickItem(page->local_list, 1);
    EXPECT_EQ(Flags(model.merge_surf_flags), (std::vector<bool>{true, true, false}));
    EXPECT_FALSE(FinishEnabled(host.wizard));
    ClickMiddle(merge);
    EXPECT_FALSE(FinishEnabled(host.wizard));
    ClickItem(page->local_list, 0);
    EXPECT_TRUE(FinishEnabled(host.wizard));
    host.wizard.hide();
}

TEST_F(AnsysConnectPageTest, ShowAllLabelsRefillsFromTheKeptScanUntilTheFileChanges)
{
    const std::string global = HomeFile("global.cdb", Deck(185, {"TOP", "GLOBAL_CONNECT_SURF", "BASE"}));
    AnsysOptsData model;
    Connect(model, global);
    Host host(window, model, nullptr, false);
    AnsysConnectPanel* page = host.page;
    Show(&host.wizard);
    EXPECT_EQ(page->file_only_check, nullptr) << "growth analysis: no file-only choice";
    EXPECT_EQ(Items(page->local_list), std::vector<std::string>{});
    EXPECT_EQ(model.connection_modify.Get(), 1) << "linear global elements remove the midsides";
    EXPECT_EQ(Items(page->global_list), (std::vector<std::string>{"GLOBAL_CONNECT_SURF"}));
    EXPECT_EQ(page->label_cache.ReadCount(), 1);

    auto* check = WithText<FXCheckButton>(page, "Show all labels");
    ASSERT_NE(check, nullptr);
    // The box is clicked three times in this test: on, off, and on again after the file has
    // changed. The first two refill from the scan held for the same path and time; the final count
    // of 2 also proves that the second click read nothing.
    ClickMiddle(check);
    EXPECT_TRUE(page->show_all_labels.Get());
    EXPECT_EQ(Items(page->global_list), (std::vector<std::string>{"BASE", "GLOBAL_CONNECT_SURF", "TOP"}));
    EXPECT_EQ(page->label_cache.ReadCount(), 1) << "same file, same time: not read again";
    ClickMiddle(check);
    EXPECT_EQ(Items(page->global_list), (std::vector<std::string>{"GLOBAL_CONNECT_SURF"}));

    // The file gets one more component and a new time: the next visit reads it.
    const auto before = fs::last_write_time(global);
    HomeFile("global.cdb", Deck(185, {"TOP", "GLOBAL_CONNECT_SURF", "BASE", "EXTRA"}));
    // The cache knows a file by its path and modification time. A rewrite this soon after the
    // first could get the same time stamp on a coarse file system and the old scan would be used,
    // so the time is moved three seconds on by hand.
    fs::last_write_time(global, before + std::chrono::seconds(3));
    ClickMiddle(check);
    EXPECT_EQ(page->label_cache.ReadCount(), 2);
    EXPECT_EQ(Items(page->global_list), (std::vector<std::string>{"BASE", "EXTRA", "GLOBAL_CONNECT_SURF", "TOP"}));
    host.wizard.hide();
}

TEST_F(AnsysConnectPageTest, AFileWithoutAConnectSurfaceSwitchesShowAllOnByItself)
{
    const std::string global = HomeFile("global.cdb", Deck(186, {"ZED", "ALPHA"}));
    AnsysOptsData model;
    Connect(model, global);
    Host host(window, model, &fem);
    Show(&host.wizard);
    // Nothing in the deck is a connect surface, so a filtered list would be empty; the refill
    // turns the flag on and the bound check box follows. The count of 1 below shows that the
    // search and the full list came from one scan.
    EXPECT_TRUE(host.page->show_all_labels.Get());
    EXPECT_TRUE(WithText<FXCheckButton>(host.page, "Show all labels")->getCheck());
    EXPECT_EQ(Items(host.page->global_list), (std::vector<std::string>{"ALPHA", "ZED"}));
    EXPECT_EQ(host.page->label_cache.ReadCount(), 1);
    host.wizard.hide();
}

TEST_F(AnsysConnectPageTest, AMissingGlobalFileIsReportedAndKeepsFinishOff)
{
    AnsysOptsData model;
    Connect(model, (fs::path(home) / "gone.cdb").string());
    KelTest::ScriptedPrompter prompter;
    prompter.Answer(MBOX_CLICKED_OK);
    Host host(window, model, &fem);
    Show(&host.wizard);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].kind, MessageKind::Error);
    EXPECT_EQ(prompter.asked[0].title, "File Error");
    EXPECT_EQ(prompter.asked[0].text, "Global file missing or not found.");
    EXPECT_FALSE(host.page->global_file_read);
    EXPECT_FALSE(FinishEnabled(host.wizard));
    // The local list was rebuilt before the refill stopped.
    EXPECT_EQ(Items(host.page->local_list), (std::vector<std::string>{"AUTO_CUT_SURF", "LOC_A", "LOC_B"}));
    host.wizard.hide();
}

// A deck with a component line cut short is reported with the line, not read in part.
TEST_F(AnsysConnectPageTest, ABrokenGlobalFileIsReportedAndKeepsFinishOff)
{
    AnsysOptsData model;
    Connect(model, HomeFile("broken.cdb", Deck(186, {"GLOBAL_CONNECT_SURF"}) + "CMBLOCK,HALF\n"));
    KelTest::ScriptedPrompter prompter;
    prompter.Answer(MBOX_CLICKED_OK);
    Host host(window, model, &fem);
    Show(&host.wizard);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].kind, MessageKind::Error);
    EXPECT_EQ(prompter.asked[0].title, "File Error");
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test; the rest of the text holds details that depend on where the file lies.
    EXPECT_EQ(prompter.asked[0].text.rfind("Global file could not be read.\n", 0), 0u) << prompter.asked[0].text;
    // The ninth line of the deck written above.
    EXPECT_NE(prompter.asked[0].text.find("broken.cdb (9): CMBLOCK,HALF"), std::string::npos) << prompter.asked[0].text;
    EXPECT_FALSE(host.page->global_file_read);
    // GLOBAL_CONNECT_SURF is complete and comes before the broken line, yet the list stays empty:
    // one bad line drops the whole scan.
    EXPECT_EQ(Items(host.page->global_list), std::vector<std::string>{});
    EXPECT_FALSE(FinishEnabled(host.wizard));
    host.wizard.hide();
}

TEST_F(AnsysConnectPageTest, TheContactDialogAlwaysOpensWithTheMainConnectionIds)
{
    AnsysOptsData model;
    Connect(model, HomeFile("global.cdb", Deck(186, {"GLOBAL_CONNECT_SURF"})));
    // The ids 5 to 8 all differ from the 711 and 712 expected in the dialog, while mu must come
    // through as 0.3, so the test tells the fields that are replaced from the one that is kept.
    model.locglob_contact.mat_id.Set(5);
    model.locglob_contact.real_id.Set(6);
    model.locglob_contact.et170_id.Set(7);
    model.locglob_contact.et174_id.Set(8);
    model.locglob_contact.mu.Set(0.3);
    Host host(window, model, &fem);
    Show(&host.wizard);

    KelTest::ScriptedPrompter prompter;
    std::vector<AnsysContact> shown;
    // Called with each dialog the page opens. The values are copied into shown so they can be
    // checked after the dialog has closed. A failed ASSERT leaves only this lambda, so the size
    // check further down is what proves that both dialogs were read.
    prompter.fill = [&](FXDialogBox& dialog) {
        auto* box = dynamic_cast<KELDialogBox*>(&dialog);
        ASSERT_NE(box, nullptr);
        auto* panel = dynamic_cast<AnsysContactPanel*>(box->Page());
        ASSERT_NE(panel, nullptr);
        shown.emplace_back();
        panel->GetValues(shown.back());
    };
    prompter.Answer(0);  // Cancel
    // Sends the button's message straight to the page, as a click would. After Cancel the model
    // still has 5 although the dialog showed 711, so the new ids go into the dialog's values and
    // reach the model on Accept alone.
    host.page->handle(host.page->contact_button, FXSEL(SEL_COMMAND, AnsysConnectPanel::ID_CONTACT), nullptr);
    EXPECT_EQ(model.locglob_contact.mat_id.Get(), 5) << "Cancel changes nothing";
    prompter.Answer(1);  // Accept
    host.page->handle(host.page->contact_button, FXSEL(SEL_COMMAND, AnsysConnectPanel::ID_CONTACT), nullptr);
    ASSERT_EQ(shown.size(), 2u);
    for (const AnsysContact& c : shown) {
        EXPECT_EQ(c.mat_id.Get(), 711);
        EXPECT_EQ(c.real_id.Get(), 711);
        EXPECT_EQ(c.et170_id.Get(), 711);
        EXPECT_EQ(c.et174_id.Get(), 712);
        EXPECT_DOUBLE_EQ(c.mu.Get(), 0.3);
    }
    EXPECT_EQ(Titles(prompter), (std::vector<std::string>{"ANSYS Contact Parameters", "ANSYS Contact Parameters"}));
    EXPECT_EQ(model.locglob_contact.mat_id.Get(), 711);
    EXPECT_EQ(model.locglob_contact.et174_id.Get(), 712);

    // The constraint dialog shows the main connection's constraint and writes back on Accept.
    model.locglob_constraint.tol.Set(0.75);
    std::vector<AnsysConstraint> constraints;
    prompter.fill = [&](FXDialogBox& dialog) {
        // The reference cast throws std::bad_cast if some other kind of dialog was opened, while
        // the pointer cast around it gives null for the ASSERT to catch.
        auto* panel = dynamic_cast<AnsysConstraintPanel*>(dynamic_cast<KELDialogBox&>(dialog).Page());
        ASSERT_NE(panel, nullptr);
        constraints.emplace_back();
        panel->GetValues(constraints.back());
    };
    prompter.Answer(1);
    host.page->handle(host.page->constraint_button, FXSEL(SEL_COMMAND, AnsysConnectPanel::ID_CONSTRAINT), nullptr);
    ASSERT_EQ(constraints.size(), 1u);
    EXPECT_DOUBLE_EQ(constraints[0].tol.Get(), 0.75);
    EXPECT_EQ(prompter.asked.back().title, "ANSYS Constraint Options");
    host.wizard.hide();
}

TEST_F(AnsysConnectPageTest, ViewEditCommandKeepsEveryAcceptedText)
{
    AnsysOptsData model;
    Connect(model, HomeFile("global.cdb", Deck(186, {"GLOBAL_CONNECT_SURF"})));
    model.executable.Set(String("/opt/ansys/bin/ansys"));
    Host host(window, model, &fem);
    String baseName((fs::path(home) / "case3.fdb").string().c_str());
    int step = 2;
    // This wizard has no file page to supply the job, so the base name and the step are put in by
    // hand before the command button is pressed. The case3 looked for in the command comes from
    // this base name.
    host.wizard.InsertData("base_name", KELDataMixin::kString, &baseName);
    host.wizard.InsertData("current_step", KELDataMixin::kInt, &step);
    Show(&host.wizard);
    KelTest::ScriptedPrompter prompter;
    std::string shown;
    std::vector<std::string> captions;
    prompter.fill = [&](FXDialogBox& dialog) {
        auto* command = dynamic_cast<AnalCommandDialog*>(&dialog);
        ASSERT_NE(command, nullptr);
        shown = command->command.Get().CStr();
        // The caption is recorded only if the label is found, so the count of 3 at the end means
        // that each of the three openings had it.
        if (WithText<FXLabel>(command, "ANSYS Command Line") != nullptr) captions.push_back("ANSYS Command Line");
    };
    auto press = [&] {
        host.page->handle(host.page->command_button, FXSEL(SEL_COMMAND, AnsysConnectPanel::ID_VIEW_COMMAND), nullptr);
    };
    prompter.Answer(0);
    press();
    // Built from the options for the wizard's job: the program and the job's name in it.
    EXPECT_NE(shown.find("/opt/ansys/bin/ansys"), std::string::npos) << shown;
    EXPECT_NE(shown.find("case3"), std::string::npos) << shown;
    EXPECT_TRUE(model.command.IsEmpty()) << "Cancel keeps nothing";
    prompter.Answer(1);
    press();
    // From here the model holds a text of its own. Before, with the command empty, the page built
    // one from the options; afterwards the stored text is shown as it is. The quoted line assigned
    // next proves that, since it does not even contain the configured program's path.
    const std::string built = shown;
    EXPECT_EQ(std::string(model.command.CStr()), built) << "accepted unchanged, still kept";
    model.command = String("my ansys -b -i \"x.cdb\"");
    prompter.Answer(1);
    press();
    EXPECT_EQ(shown, "my ansys -b -i \"x.cdb\"");
    EXPECT_EQ(captions.size(), 3u);
    EXPECT_EQ(prompter.asked.back().title, "FE Analysis Command");
    host.wizard.hide();
}

// ----- extra connections -----

TEST_F(AnsysConnectPageTest, AddConnectionRunsTheExtraWizardAndDeleteRemovesTheSelectedOne)
{
    AnsysOptsData model;
    Connect(model, HomeFile("global.cdb", Deck(186, {"GLOBAL_CONNECT_SURF", "G_SIDE"})));
    Host host(window, model, &fem);
    AnsysConnectPanel* page = host.page;
    Show(&host.wizard);

    KelTest::ScriptedPrompter prompter;
    int run = 0;
    prompter.fill = [&](FXDialogBox& dialog) {
        auto* extra = dynamic_cast<AnsysExtraConnectWizard*>(&dialog);
        ASSERT_NE(extra, nullptr);
        EXPECT_EQ(std::string(extra->getTitle().text()), "ANSYS Extra Local/Global Connection");
        Show(extra);
        AnsysExtraConnectPanel* p = extra->page;
        EXPECT_EQ(Items(p->first_list), (std::vector<std::string>{"GLOBAL_CONNECT_SURF", "G_SIDE"}));
        EXPECT_EQ(Items(p->second_list), (std::vector<std::string>{"AUTO_CUT_SURF", "LOC_A", "LOC_B"}));
        if (run++ == 0) {
            // The first connection: nothing chosen, the first ids, Finish off.
            EXPECT_TRUE(WithText<FXRadioButton>(p, "None:")->getCheck());
            EXPECT_FALSE(p->contact_button->isEnabled());
            EXPECT_FALSE(p->constraint_button->isEnabled());
            EXPECT_FALSE(FinishEnabled(*extra));
            EXPECT_EQ(p->draft.contact.mat_id.Get(), 911);
            EXPECT_EQ(p->draft.contact.et174_id.Get(), 912);
            ClickMiddle(WithText<FXRadioButton>(p, "Paired contact:"));
            EXPECT_TRUE(p->contact_button->isEnabled());
            ClickItem(p->first_list, 1);
            EXPECT_FALSE(FinishEnabled(*extra)) << "no local component yet";
            ClickItem(p->second_list, 2);
            EXPECT_TRUE(FinishEnabled(*extra));
            Snap(extra, "ansys_extra_connection_wizard.png");
        } else {
            // The second starts from the first and takes the next ids.
            EXPECT_TRUE(WithText<FXRadioButton>(p, "Paired contact:")->getCheck());
            // A connection uses up two numbers, n and n + 1. The first took 911 and 912, so the
            // second begins at 913 and has 914 as its et174_id.
            EXPECT_EQ(p->draft.contact.mat_id.Get(), 913);
            EXPECT_EQ(p->draft.contact.et174_id.Get(), 914);
            ClickMiddle(WithText<FXRadioButton>(p, "Paired constraint:"));
            EXPECT_TRUE(p->constraint_button->isEnabled());
            EXPECT_FALSE(p->contact_button->isEnabled());
            ClickItem(p->first_list, 0);
            ClickItem(p->second_list, 0);
            EXPECT_FALSE(FinishEnabled(*extra)) << "a constraint needs a DOF";
            p->draft.constraint.dofx.Set(true);
            EXPECT_TRUE(FinishEnabled(*extra));
        }
        extra->hide();
    };
    prompter.Answer(1);
    prompter.Answer(1);
    auto add = [&] { page->handle(page->add_button, FXSEL(SEL_COMMAND, AnsysConnectPanel::ID_ADD_CONNECTION), nullptr); };
    add();
    add();
    EXPECT_EQ(Items(page->connection_list),
              (std::vector<std::string>{"contact_1_G_SIDE_LOC_B", "constraint_2_GLOBAL_CONNECT_SURF_AUTO_CUT_SURF"}));
    ASSERT_EQ(model.extra_types.Count(), 2);
    EXPECT_EQ(model.extra_types[0], 2);
    EXPECT_EQ(model.extra_types[1], 3);
    EXPECT_EQ(Std(model.extra_masters[0]), (std::vector<std::string>{"G_SIDE"}));
    EXPECT_EQ(Std(model.extra_slaves[0]), (std::vector<std::string>{"LOC_B"}));
    // The second connection is a constraint, yet its contact entry is filled too: the extra lists
    // run parallel, with an entry per connection whatever its type, so one index serves them all.
    EXPECT_EQ(model.extra_contacts[1].mat_id.Get(), 913);
    EXPECT_TRUE(model.extra_constraints[1].dofx.Get());

    // Cancel adds nothing.
    prompter.fill = nullptr;
    prompter.Answer(0);
    add();
    EXPECT_EQ(model.extra_types.Count(), 2);

    // Back and Next: the page is shown again and numbers from 0.
    page->Activate();
    EXPECT_EQ(Items(page->connection_list),
              (std::vector<std::string>{"contact_0_G_SIDE_LOC_B", "constraint_1_GLOBAL_CONNECT_SURF_AUTO_CUT_SURF"}));
    EXPECT_FALSE(page->delete_button->isEnabled());
    page->connection_list->setCurrentItem(0, TRUE);
    EXPECT_TRUE(page->delete_button->isEnabled());
    // Deletes index 0 from the labels and the options together, so row 0 is afterwards the
    // constraint in both. Its label keeps the number 1, because deletion does not renumber; that
    // happens when the page is activated.
    page->handle(page->delete_button, FXSEL(SEL_COMMAND, AnsysConnectPanel::ID_DELETE_CONNECTION), nullptr);
    EXPECT_EQ(Items(page->connection_list),
              (std::vector<std::string>{"constraint_1_GLOBAL_CONNECT_SURF_AUTO_CUT_SURF"}));
    EXPECT_EQ(model.extra_types.Count(), 1);
    EXPECT_EQ(model.extra_types[0], 3);
    // The deletion leaves no row selected, so the button is off even though one connection is
    // left. The message sent next goes round the disabled button and tests that the handler itself
    // copes with no selection.
    EXPECT_FALSE(page->delete_button->isEnabled());
    // Pressed with no selection: nothing happens.
    page->handle(page->delete_button, FXSEL(SEL_COMMAND, AnsysConnectPanel::ID_DELETE_CONNECTION), nullptr);
    EXPECT_EQ(model.extra_types.Count(), 1);
    host.wizard.hide();
}

// A single contact needs a checked local component too, so its local list stays enabled.
TEST_F(AnsysConnectPageTest, ASingleContactKeepsTheLocalListEnabledAndNeedsOneLocalEntry)
{
    AnsysOptsData model;
    // No deck or connection page is involved here: the two label lists are filled by hand and
    // InitFromOptions turns them into the two lists of the wizard, so it has to run before
    // anything is shown or clicked.
    model.global_model.Set(String("global.db"));
    model.global_file_labels.Append(String("G1"));
    model.merge_surf_labels.Append(String("L1"));
    AnsysExtraConnectWizard extra(window);
    extra.page->InitFromOptions(model);
    Show(&extra);
    AnsysExtraConnectPanel* p = extra.page;
    EXPECT_FALSE(p->first_list->isEnabled());
    EXPECT_FALSE(p->second_list->isEnabled());
    ClickMiddle(WithText<FXRadioButton>(p, "Single contact:"));
    EXPECT_EQ(p->draft.connection_type.Get(), 1);
    EXPECT_TRUE(p->first_list->isEnabled());
    EXPECT_TRUE(p->second_list->isEnabled());
    EXPECT_TRUE(p->contact_button->isEnabled());
    ClickItem(p->first_list, 0);
    EXPECT_FALSE(FinishEnabled(extra));
    ClickItem(p->second_list, 0);
    EXPECT_TRUE(FinishEnabled(extra));
    List<String> labels;
    ASSERT_TRUE(p->AppendConnection(model, labels));
    EXPECT_EQ(Std(labels), (std::vector<std::string>{"contact_1_G1_L1"}));
    EXPECT_TRUE(model.extra_contacts[0].symmetric_pair.Get()) << "the Contact dialog was never opened";
    Snap(&extra, "ansys_extra_connection_single_contact.png");
    extra.hide();
}

// ----- behind the analysis options wizard -----

TEST_F(AnsysConnectPageTest, TheConnectedRunPageLeadsToTheConnectionPageWhichFinishes)
{
    const fs::path caseDir = fs::path(home) / "cases";
    fs::create_directories(caseDir);
    const std::string global = HomeFile("global.cdb", Deck(186, {"GLOBAL_CONNECT_SURF", "OTHER"}));
    AnsysOutOptions ansys;
    AbaqusOutOptions abaqus;
    NastranOutOptions nastran;
    SierraOutOptions sierra;
    OxboltOutOptions oxbolt;
    // This flag and the path below make the run page lead on to the connection page. The options
    // of the other codes stay at their defaults and are there because LoadOptions takes all five.
    ansys.has_global_model = true;
    ansys.global_model = String(global.c_str());
    FemModel plain;  // no automatic cut surface: nothing is checked for the user
    // Added in reverse order, so LOC_A before LOC_B in the list checked at the end shows sorting
    // and not the order of insertion.
    plain.GetOrAddNodeSet(String("LOC_B"));
    plain.GetOrAddNodeSet(String("LOC_A"));
    AnalysisOptsWizard wizard(window, "Static analysis", true, 2, &plain);
    wizard.LoadOptions(2, ansys, abaqus, nastran, sierra, oxbolt);

    KELWizardPanel* last = nullptr;
    // This flag and the next start at the opposite of what is expected, so a run in which the
    // inspecting step is not reached fails instead of passing by default.
    bool finishShown = false;
    bool finishEnabled = true;
    // The call to execute blocks in its own event loop, so the test is cut into six steps that a
    // timer feeds in from inside that loop: fill the file page, Next three times, look at the
    // connection page and check its rows, Finish. One step per tick lets the events raised by one
    // be handled before the next.
    std::vector<std::function<void()>> steps = {
        [&] {
            wizard.file_page->chooser->SetDirectory(caseDir.string().c_str(), false);
            wizard.file_page->chooser->fileName.Set("case7");
        },
        [&] { wizard.handle(wizard.nextButton, FXSEL(SEL_COMMAND, KELWizard::ID_NEXT), nullptr); },
        [&] { wizard.handle(wizard.nextButton, FXSEL(SEL_COMMAND, KELWizard::ID_NEXT), nullptr); },
        [&] { wizard.handle(wizard.nextButton, FXSEL(SEL_COMMAND, KELWizard::ID_NEXT), nullptr); },
        [&] {
            last = wizard.history.Count() > 0 ? wizard.history[-1].panel : nullptr;
            finishShown = wizard.finishButton->shown() != FALSE;
            finishEnabled = wizard.finishButton->isEnabled() != FALSE;
            Snap(&wizard, "ansys_connect_page_in_wizard.png");
            auto* page = dynamic_cast<AnsysConnectPanel*>(last);
            if (page != nullptr) {
                ClickItem(page->local_list, 0);
                ClickItem(page->global_list, 0);
            }
        },
        [&] { wizard.handle(wizard.finishButton, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr); },
    };
    std::size_t next = 0;
    KelTest::TimedAction tick;
    // Runs one step, then sets the timer again while steps remain; after the sixth, which presses
    // Finish, no further tick is queued.
    tick.action = [&] {
        if (next < steps.size()) steps[next++]();
        if (next < steps.size()) app->addTimeout(&tick, KelTest::TimedAction::ID_RUN, 150);
    };
    app->addTimeout(&tick, KelTest::TimedAction::ID_RUN, 150);
    // A modal wizard that is not finished would hang the test run. Six ticks of 150 ms need about
    // 0.9 s, so 15 s leaves ample room, and ending with 0 makes the result check fail as well.
    KelTest::TimedAction guard([&] {
        ADD_FAILURE() << "the wizard did not finish";
        app->stopModal(&wizard, 0);
    });
    app->addTimeout(&guard, KelTest::TimedAction::ID_RUN, 15000);
    const FXuint result = wizard.execute(PLACEMENT_OWNER);
    // Both timers live on this function's stack while app outlives it, so a timeout still queued
    // must not be left pointing at them.
    app->removeTimeout(&tick, KelTest::TimedAction::ID_RUN);
    app->removeTimeout(&guard, KelTest::TimedAction::ID_RUN);

    auto* page = dynamic_cast<AnsysConnectPanel*>(last);
    ASSERT_NE(page, nullptr) << "the connected run page leads to the connection page";
    EXPECT_TRUE(finishShown);
    EXPECT_FALSE(finishEnabled) << "no component checked yet";
    EXPECT_EQ(result, 1u) << "Finish once a local and a global component were checked";
    EXPECT_EQ(Items(page->local_list), (std::vector<std::string>{"LOC_A", "LOC_B"}));
    EXPECT_EQ(Items(page->global_list), (std::vector<std::string>{"GLOBAL_CONNECT_SURF"}));
    EXPECT_EQ(Flags(wizard.ansys.merge_surf_flags), (std::vector<bool>{true, false}));
    EXPECT_EQ(Flags(wizard.ansys.global_surf_flags), (std::vector<bool>{true}));
}

}  // namespace
