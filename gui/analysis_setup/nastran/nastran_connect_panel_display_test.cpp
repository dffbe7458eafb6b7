// The NASTRAN connection page and its extra connection wizard on a display (label gui, under
// xvfb-run): the page in a wizard of its own and behind the analysis options wizard's run page,
// driven by pointer presses and releases on its controls and by its button messages; the
// dialogs it opens are answered by a scripted prompter that reads them first. Expected names and
// labels come from the bulk data files and local sets written here, expected ids and texts from
// the page's stated rules, the command's words from Python's shlex.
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
#include "gui/analysis_setup/models/options/nastran_opts_data.hpp"
#include "gui/analysis_setup/nastran/nastran_connect_panel.hpp"
#include "gui/analysis_setup/nastran/nastran_contact_panels.hpp"
#include "gui/analysis_setup/nastran/nastran_extra_connection_wizard.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/dialogs/kel_dialog_box.hpp"
#include "gui/kit/dialogs/kel_file_panel.hpp"
#include "gui/kit/controls/kel_toggle_lists.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/id_set.hpp"
#include "testsupport/windows/connect_page_testing.hpp"
#include "testsupport/windows/kit_widget_lookup.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/windows/scripted_prompter.hpp"
#include "testsupport/shlex_words.hpp"

namespace {

namespace fs = std::filesystem;
using namespace FX;
using KTools::FemModel;
using KTools::List;
using KTools::String;
using Vec = std::vector<std::string>;

constexpr const char* kScreens = "/tmp/nastranconn_screens";

using KelTest::MouseEvent;
using KelTest::ClickMiddle;
using KelTest::ClickItem;
using KelTest::WithText;
using KelTest::Box;
using KelTest::Items;
using KelTest::Flags;
using KelTest::Std;

// A bulk data deck: one SET1 card per name, each after its "$ Set:" comment.
std::string Deck(const Vec& names)
{
    std::string text = "BEGIN BULK\nGRID,1,,0.,0.,0.\nGRID,2,,1.,0.,0.\n";
    int id = 1;
    // The name stands in the comment card alone; the SET1 card has just a number, counted from 1,
    // and the two grids above. Deck({"TOP", "BASE"}) gives sets 1 and 2, and the page can learn
    // "TOP" and "BASE" only from the comments.
    for (const std::string& n : names) text += "$ Set: " + n + "\nSET1," + std::to_string(id++) + ",1,2\n";
    return text + "ENDDATA\n";
}

// The page in a wizard of its own, as its last page.
struct Host {
    // The page borrows both `model` and `fem`, so a test declares them before its Host.
    Host(FXWindow* owner, NastranOptsData& model, const FemModel* fem, bool staticAnalysis = true)
        : wizard(owner, "NASTRAN connection", DECOR_TITLE | DECOR_BORDER | DECOR_RESIZE)
    {
        // Created as a child of the wizard's switcher, which makes FOX destroy it together with
        // the wizard; the pointer kept here is not an owner.
        page = new NastranConnectPanel(wizard.switcher, &wizard, &model, fem, staticAnalysis);
        wizard.AddPage(page, "NastranConnect", "");
    }
    KELWizard wizard;
    NastranConnectPanel* page = nullptr;
};

class NastranConnectPageTest : public KelTest::ConnectPageTest {
protected:
    NastranConnectPageTest() : ConnectPageTest(kScreens) {}

    void SetUp() override
    {
        ConnectPageTest::SetUp();
        // A failed ASSERT in the base SetUp returns from that function only. Without this line the
        // set-up would go on with a model that may not be ready.
        if (HasFatalFailure()) return;
        // The local model: two sets and the retained automatic cut surface.
        RetainCutSurface();
    }
};

// ----- the page -----

TEST_F(NastranConnectPageTest, CutAndConnectSurfacesAreCheckedAndTheTypeSwitchesTheControls)
{
    // The names are deliberately out of order in the deck, so the sorted list expected below
    // cannot come from the file's own order.
    const std::string global = HomeFile("global.bdf", Deck({"TOP", "GLOBAL_CONNECT_SURF", "BASE"}));
    NastranOptsData model;
    Connect(model, global);
    // Type 0 is merge nodes. The cut surface is retained in this fixture, so showing the page
    // leaves the choice alone.
    model.connection_type.Set(0);
    model.stored_global_labels = List<String>{String("GONE")};
    model.stored_global_flags = List<bool>{true};
    Host host(window, model, &fem);
    NastranConnectPanel* page = host.page;
    Show(&host.wizard);

    EXPECT_EQ(Items(page->local_list), (Vec{"AUTO_CUT_SURF", "LOC_A", "LOC_B"}));
    // The flags run parallel to the list's rows. AUTO_CUT_SURF at index 0 is checked without a
    // click, and the two other sets stay unchecked.
    EXPECT_EQ(Flags(model.merge_surf_flags), (std::vector<bool>{true, false, false}));
    // The file's sets and the stored one it no longer defines, sorted; both reserved and stored checked.
    EXPECT_EQ(Items(page->global_list), (Vec{"BASE", "GLOBAL_CONNECT_SURF", "GONE", "TOP"}));
    EXPECT_EQ(Flags(model.global_surf_flags), (std::vector<bool>{false, true, true, false}));
    EXPECT_TRUE(page->global_file_read);

    auto* merge = WithText<FXRadioButton>(page, "Merge nodes");
    auto* constraint = WithText<FXRadioButton>(page, "Constraint equations");
    auto* contact = WithText<FXRadioButton>(page, "Contact conditions");
    ASSERT_NE(merge, nullptr);
    ASSERT_NE(constraint, nullptr);
    ASSERT_NE(contact, nullptr);
    EXPECT_TRUE(merge->getCheck());
    EXPECT_FALSE(page->constraint_button->isEnabled());
    EXPECT_FALSE(page->contact_button->isEnabled());
    EXPECT_TRUE(FinishEnabled(host.wizard)) << "merge: one local and two global sets";

    EXPECT_EQ(Items(page->connection_list), (Vec{"<none defined>"}));
    EXPECT_EQ(page->connection_list->getNumVisible(), 3);
    // The placeholder can be selected like a real row and makes the selection 0. Delete therefore
    // cannot go by the selected index alone, but must also know whether a connection stands behind
    // it.
    page->connection_list->setCurrentItem(0, TRUE);
    EXPECT_EQ(page->selected_connection.Get(), 0);
    EXPECT_FALSE(page->delete_button->isEnabled()) << "no connection behind the row";
    ASSERT_NE(page->file_only_check, nullptr);
    EXPECT_EQ(std::string(page->file_only_check->getText().text()), "Write files but DO NOT run analysis");
    for (const char* title : {"NASTRAN local/global model connection:", "Local node sets to merge/constrain:",
                              "Global node sets to merge/constrain:", "Additional local/global connections:",
                              "NASTRAN command:"})
        EXPECT_NE(Box(page, title), nullptr) << title;
    Snap(&host.wizard, "nastran_connect_page.png");

    // Constraint equations: its button only; two global sets checked are one too many.
    ClickMiddle(constraint);
    // The click reaches the model at once, and the buttons and Finish follow from the new type
    // without the page being shown again.
    EXPECT_EQ(model.connection_type.Get(), 1);
    EXPECT_TRUE(page->constraint_button->isEnabled());
    EXPECT_FALSE(page->contact_button->isEnabled());
    EXPECT_FALSE(FinishEnabled(host.wizard));
    // Row 2 is GONE, which the click unchecks. GLOBAL_CONNECT_SURF at row 1 remains, so one local
    // set meets one global set and the page becomes valid.
    ClickItem(page->global_list, 2);
    EXPECT_EQ(Flags(model.global_surf_flags), (std::vector<bool>{false, true, false, false}));
    EXPECT_TRUE(FinishEnabled(host.wizard));

    // Contact: its button only; a second local set makes it invalid, and merge too.
    ClickMiddle(contact);
    EXPECT_TRUE(page->contact_button->isEnabled());
    EXPECT_FALSE(page->constraint_button->isEnabled());
    EXPECT_TRUE(FinishEnabled(host.wizard));
    // Row 1 is LOC_A, checked in addition to AUTO_CUT_SURF: two local sets against one global set.
    ClickItem(page->local_list, 1);
    EXPECT_FALSE(FinishEnabled(host.wizard));
    // Merging took two global sets with one local set above, but does not take two local sets with
    // one global set: the limit is on the local side.
    ClickMiddle(merge);
    EXPECT_FALSE(FinishEnabled(host.wizard));
    // Unchecks AUTO_CUT_SURF, so that LOC_A is the one local set left and merging is valid again.
    ClickItem(page->local_list, 0);
    EXPECT_TRUE(FinishEnabled(host.wizard));

    // Shown again: the checks are kept, the cut surface checked once more.
    page->Activate();
    EXPECT_EQ(Flags(model.merge_surf_flags), (std::vector<bool>{true, true, false}));
    host.wizard.hide();
}

TEST_F(NastranConnectPageTest, ACutSurfaceNotRetainedForcesConstraintEquationsOnEveryShowing)
{
    // Overrides what SetUp did: the fixture retains the cut surface for the other tests, and the
    // value "no" on the node set takes that back before the page is built.
    FemModel::SetStringValue(fem.FindNodeSet(String("AUTO_CUT_SURF"))->values.Ensure(), "retain_auto_cut_surf", "no");
    NastranOptsData model;
    Connect(model, HomeFile("g.dat", Deck({"GLOBAL_CONNECT_SURF"})));
    Host host(window, model, &fem, false);
    NastranConnectPanel* page = host.page;
    Show(&host.wizard);
    EXPECT_EQ(page->file_only_check, nullptr) << "growth analysis: no file-only choice";
    // The type was not set by the test; showing the page made it 1, constraint equations, and the
    // radio button and its options button must agree with that.
    EXPECT_EQ(model.connection_type.Get(), 1);
    EXPECT_TRUE(WithText<FXRadioButton>(page, "Constraint equations")->getCheck());
    EXPECT_TRUE(page->constraint_button->isEnabled());
    ClickMiddle(WithText<FXRadioButton>(page, "Merge nodes"));
    // The forced type is not locked. A click still selects merging, and it is the next Activate
    // that puts constraint equations back.
    EXPECT_EQ(model.connection_type.Get(), 0);
    page->Activate();
    EXPECT_EQ(model.connection_type.Get(), 1);
    host.wizard.hide();
}

TEST_F(NastranConnectPageTest, AMissingGlobalFileIsReportedAndKeepsFinishOff)
{
    NastranOptsData model;
    // A path in the test's home folder where no file was written; the ending is a valid one, so it
    // is the absence of the file that is reported.
    Connect(model, (fs::path(home) / "gone.bdf").string());
    KelTest::ScriptedPrompter prompter;
    // Queued before the page is built and shown, because the error box comes up during that and
    // needs its answer ready.
    prompter.Answer(MBOX_CLICKED_OK);
    Host host(window, model, &fem);
    Show(&host.wizard);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].kind, MessageKind::Error);
    EXPECT_EQ(prompter.asked[0].title, "File Error");
    EXPECT_EQ(prompter.asked[0].text, "Global file missing or not found.");
    EXPECT_FALSE(host.page->global_file_read);
    EXPECT_FALSE(FinishEnabled(host.wizard));
    // The local sets come from the FE model and not from the file, so they are listed even though
    // the global list stays empty.
    EXPECT_EQ(Items(host.page->local_list), (Vec{"AUTO_CUT_SURF", "LOC_A", "LOC_B"}));
    EXPECT_EQ(Items(host.page->global_list), Vec{});

    // A file of another kind: no box, never valid.
    model.global_model.Set(String(HomeFile("g.inp", Deck({"GLOBAL_CONNECT_SURF"})).c_str()));
    host.page->Activate();
    // Still the one box from the first showing; the second opened none, and no answer was queued
    // for it.
    EXPECT_EQ(prompter.asked.size(), 1u);
    EXPECT_FALSE(host.page->global_file_read);
    EXPECT_EQ(Items(host.page->global_list), Vec{});
    host.wizard.hide();
}

TEST_F(NastranConnectPageTest, TheContactAndConstraintDialogsEditTheMainConnection)
{
    NastranOptsData model;
    Connect(model, HomeFile("global.nas", Deck({"GLOBAL_CONNECT_SURF"})));
    // The numbers set here are chosen to be recognisable in the dialogs: 602 and 0.3 have to turn
    // up in the contact panel, 705 and 2.5 in the constraint panel.
    model.locglob_contact.bctset_id.Set(602);
    model.locglob_contact.friction.Set(0.3);
    model.locglob_constraint.bgset_id.Set(705);
    model.locglob_constraint.search_dist.Set(2.5);
    Host host(window, model, &fem);
    Show(&host.wizard);

    KelTest::ScriptedPrompter prompter;
    std::vector<int> shownIds;
    // Runs for each dialog before its queued answer is given, so it sees what the user would see
    // and can edit the fields first.
    prompter.fill = [&](FXDialogBox& dialog) {
        auto* box = dynamic_cast<KELDialogBox*>(&dialog);
        // Inside a lambda a failed ASSERT returns from the lambda alone; the test body then
        // continues with the queued answer.
        ASSERT_NE(box, nullptr);
        if (auto* panel = dynamic_cast<NastranContactPanel*>(box->Page())) {
            EXPECT_EQ(std::string(panel->name.CStr()), "local_global");
            EXPECT_DOUBLE_EQ(panel->contact.friction.Get(), 0.3);
            shownIds.push_back(panel->contact.bctset_id.Get());
            // Edits the panel's own contact, not the model's. The first dialog is cancelled, and
            // when the second opens, the check above must find 0.3 again, so the cancelled 0.45
            // has been dropped.
            panel->contact.friction.Set(0.45);
        } else if (auto* constraint = dynamic_cast<NastranConstraintPanel*>(box->Page())) {
            EXPECT_DOUBLE_EQ(constraint->constraint.search_dist.Get(), 2.5);
            shownIds.push_back(constraint->constraint.bgset_id.Get());
            constraint->constraint.ext_factor.Set(0.5);
        } else {
            ADD_FAILURE() << "another dialog";
        }
    };
    // Sends the button's message straight to the page and not through a click. The connection type
    // enables at most one of the two buttons, so clicks could not reach both dialogs without
    // changing the type in between.
    auto press = [&](FXButton* button, FXSelector id) { host.page->handle(button, FXSEL(SEL_COMMAND, id), nullptr); };
    prompter.Answer(0);  // Cancel
    press(host.page->contact_button, NastranConnectPanel::ID_CONTACT);
    EXPECT_DOUBLE_EQ(model.locglob_contact.friction.Get(), 0.3) << "Cancel changes nothing";
    prompter.Answer(1);  // Accept
    press(host.page->contact_button, NastranConnectPanel::ID_CONTACT);
    EXPECT_DOUBLE_EQ(model.locglob_contact.friction.Get(), 0.45);
    prompter.Answer(1);
    press(host.page->constraint_button, NastranConnectPanel::ID_CONSTRAINT);
    EXPECT_DOUBLE_EQ(model.locglob_constraint.ext_factor.Get(), 0.5);
    EXPECT_EQ(model.locglob_constraint.bgset_id.Get(), 705);
    // One entry per dialog in the order of opening: contact cancelled, contact accepted,
    // constraint accepted. The constraint's 705 also shows that its button does not open the
    // contact of the main connection.
    EXPECT_EQ(shownIds, (std::vector<int>{602, 602, 705}));
    ASSERT_EQ(prompter.asked.size(), 3u);
    EXPECT_EQ(prompter.asked[0].title, "NASTRAN Contact Options");
    EXPECT_EQ(prompter.asked[2].title, "NASTRAN Constraint Options");
    host.wizard.hide();
}

TEST_F(NastranConnectPageTest, ViewEditCommandBuildsTheJobCommandAndKeepsAnAcceptedText)
{
    NastranOptsData model;
    Connect(model, HomeFile("G.NAS", Deck({"GLOBAL_CONNECT_SURF"})));
    model.executable.Set(String("/opt/nastran/bin/nastran"));
    Host host(window, model, &fem);
    // The job's file name is made from these two entries of the wizard. From "case3.fdb" the
    // folder and the ending are dropped, step 2 is written with three digits, and the connected
    // model adds "_full", giving case3_STEP_002_full.bdf.
    String baseName((fs::path(home) / "case3.fdb").string().c_str());
    int step = 2;
    host.wizard.InsertData("base_name", KELDataMixin::kString, &baseName);
    host.wizard.InsertData("current_step", KELDataMixin::kInt, &step);
    Show(&host.wizard);
    KelTest::ScriptedPrompter prompter;
    std::string shown;
    prompter.fill = [&](FXDialogBox& dialog) {
        auto* command = dynamic_cast<AnalCommandDialog*>(&dialog);
        ASSERT_NE(command, nullptr);
        // Taken anew at each press, so `shown` is the text of the latest dialog and can be
        // compared with what the model keeps.
        shown = command->command.Get().CStr();
        EXPECT_NE(WithText<FXLabel>(command, "NASTRAN Command Line"), nullptr);
    };
    auto press = [&] {
        host.page->handle(host.page->command_button, FXSEL(SEL_COMMAND, NastranConnectPanel::ID_VIEW_COMMAND), nullptr);
    };
    prompter.Answer(0);
    press();
    // Filled in by ShlexWords and checked on its own after the words, so a command line that could
    // not be split is reported as such.
    bool ok = false;
    // The job of base case3 at step 2, connected: the full model's deck in the working folder.
    EXPECT_EQ(KelTest::ShlexWords(shown, ok), (Vec{"/opt/nastran/bin/nastran", "case3_STEP_002_full.bdf"})) << shown;
    EXPECT_TRUE(ok);
    EXPECT_TRUE(model.command.IsEmpty()) << "Cancel keeps nothing";
    prompter.Answer(1);
    press();
    EXPECT_EQ(std::string(model.command.CStr()), shown) << "accepted unchanged, still kept";
    // Once the model has a command of its own, the dialog must show that text as it stands and not
    // build one from the job again. This one has neither the executable nor the file name of the
    // job, so the two cannot be confused.
    model.command = String("my nastran x.bdf");
    prompter.Answer(1);
    press();
    EXPECT_EQ(shown, "my nastran x.bdf");
    host.wizard.hide();
}

// ----- extra connections -----

TEST_F(NastranConnectPageTest, AddConnectionRunsTheExtraWizardAndDeleteRemovesTheSelectedOne)
{
    NastranOptsData model;
    Connect(model, HomeFile("global.bdf", Deck({"GLOBAL_CONNECT_SURF", "G_SIDE"})));
    Host host(window, model, &fem);
    NastranConnectPanel* page = host.page;
    Show(&host.wizard);

    KelTest::ScriptedPrompter prompter;
    // Tells the two runs apart: the same fill step serves both wizards, with the first branch for
    // the first connection and the second for the next.
    int run = 0;
    prompter.fill = [&](FXDialogBox& dialog) {
        auto* extra = dynamic_cast<NastranExtraConnectWizard*>(&dialog);
        ASSERT_NE(extra, nullptr);
        EXPECT_EQ(std::string(extra->getTitle().text()), "NASTRAN Extra Local/Global Connection");
        // The prompter stands in for the wizard's modal run, so the window is put on the display
        // here; the pointer clicks below need it there.
        Show(extra);
        NastranExtraConnectPanel* p = extra->page;
        EXPECT_EQ(Items(p->global_list), (Vec{"GLOBAL_CONNECT_SURF", "G_SIDE"}));
        EXPECT_EQ(Items(p->local_list), (Vec{"AUTO_CUT_SURF", "LOC_A", "LOC_B"}));
        for (const char* title : {"NASTRAN Extra Local/Global Connection", "Select global surfaces:",
                                  "Select local surfaces:"})
            EXPECT_NE(Box(p, title), nullptr) << title;
        if (run++ == 0) {
            EXPECT_TRUE(WithText<FXRadioButton>(p, "None:")->getCheck());
            EXPECT_FALSE(p->contact_button->isEnabled());
            EXPECT_FALSE(p->constraint_button->isEnabled());
            // With "None:" chosen there is nothing to connect, so both lists and both option
            // buttons are off until a type is picked.
            EXPECT_FALSE(p->global_list->isEnabled());
            EXPECT_FALSE(p->local_list->isEnabled());
            EXPECT_FALSE(FinishEnabled(*extra));
            // A new connection gets both a contact id and a constraint id, before its type is
            // known. The first takes 603 and 703, the second 604 and 704.
            EXPECT_EQ(p->draft.contact.bctset_id.Get(), 603);
            EXPECT_EQ(p->draft.constraint.bgset_id.Get(), 703);
            ClickMiddle(WithText<FXRadioButton>(p, "Paired contact:"));
            EXPECT_TRUE(p->contact_button->isEnabled());
            EXPECT_FALSE(p->constraint_button->isEnabled());
            EXPECT_TRUE(p->global_list->isEnabled());
            ClickItem(p->global_list, 1);
            EXPECT_FALSE(FinishEnabled(*extra)) << "no local set yet";
            // LOC_B is clicked before LOC_A on purpose. The model is expected to hold LOC_A,
            // LOC_B, so the sets are stored in list order and not in click order.
            ClickItem(p->local_list, 2);
            ClickItem(p->local_list, 1);
            EXPECT_TRUE(FinishEnabled(*extra));
            Snap(extra, "nastran_extra_connection_wizard.png");
        } else {
            // The second starts from the first and takes the next ids.
            EXPECT_TRUE(WithText<FXRadioButton>(p, "Paired contact:")->getCheck());
            EXPECT_EQ(p->draft.contact.bctset_id.Get(), 604);
            EXPECT_EQ(p->draft.constraint.bgset_id.Get(), 704);
            ClickMiddle(WithText<FXRadioButton>(p, "Constrain surfaces:"));
            EXPECT_TRUE(p->constraint_button->isEnabled());
            EXPECT_FALSE(p->contact_button->isEnabled());
            // Row 0 of both lists: GLOBAL_CONNECT_SURF and AUTO_CUT_SURF, the two names that
            // appear in the second connection's label.
            ClickItem(p->global_list, 0);
            ClickItem(p->local_list, 0);
            EXPECT_TRUE(FinishEnabled(*extra));
        }
        extra->hide();
    };
    // Two answers for the two calls of add() below, each accepting its wizard. They are used up in
    // the order in which the dialogs open.
    prompter.Answer(1);
    prompter.Answer(1);
    auto add = [&] { page->handle(page->add_button, FXSEL(SEL_COMMAND, NastranConnectPanel::ID_ADD_CONNECTION), nullptr); };
    add();
    add();
    // A label is made of the kind, a number, the first global set and the first local set. The
    // first connection also has LOC_B, which its label leaves out. Connections added while the
    // page is open are numbered from 1.
    EXPECT_EQ(Items(page->connection_list),
              (Vec{"contact_1_G_SIDE_LOC_A", "constraint_2_GLOBAL_CONNECT_SURF_AUTO_CUT_SURF"}));
    // The extra connections are kept in parallel lists: index 0 in the types, masters, slaves,
    // contacts and constraints is the same connection. The count is asserted first because the
    // lines below index into them.
    ASSERT_EQ(model.extra_types.Count(), 2);
    EXPECT_EQ(model.extra_types[0], kNastranPairedContact);
    EXPECT_EQ(model.extra_types[1], kNastranConstrainedSurfaces);
    EXPECT_EQ(Std(model.extra_masters[0]), (Vec{"G_SIDE"}));
    EXPECT_EQ(Std(model.extra_slaves[0]), (Vec{"LOC_A", "LOC_B"}));
    // The second connection is a constraint, yet its contact is stored too, with id 604, which
    // keeps the lists equally long.
    EXPECT_EQ(model.extra_contacts[1].bctset_id.Get(), 604);
    EXPECT_EQ(model.extra_constraints[1].bgset_id.Get(), 704);

    // Cancel adds nothing.
    prompter.fill = nullptr;
    prompter.Answer(0);
    add();
    EXPECT_EQ(model.extra_types.Count(), 2);

    // Shown again: numbered from 0, Delete enabled without a selection, and then harmless.
    page->Activate();
    EXPECT_EQ(Items(page->connection_list),
              (Vec{"contact_0_G_SIDE_LOC_A", "constraint_1_GLOBAL_CONNECT_SURF_AUTO_CUT_SURF"}));
    EXPECT_EQ(page->selected_connection.Get(), -1);
    EXPECT_TRUE(page->delete_button->isEnabled());
    // Nothing is selected at this point, so the page acts on the index -1 and both connections
    // must survive.
    page->handle(page->delete_button, FXSEL(SEL_COMMAND, NastranConnectPanel::ID_DELETE_CONNECTION), nullptr);
    EXPECT_EQ(model.extra_types.Count(), 2);
    page->connection_list->setCurrentItem(0, TRUE);
    EXPECT_TRUE(page->delete_button->isEnabled());
    page->handle(page->delete_button, FXSEL(SEL_COMMAND, NastranConnectPanel::ID_DELETE_CONNECTION), nullptr);
    // The remaining row keeps its old number 1; a deletion does not number the rows again, as
    // showing the page does.
    EXPECT_EQ(Items(page->connection_list), (Vec{"constraint_1_GLOBAL_CONNECT_SURF_AUTO_CUT_SURF"}));
    ASSERT_EQ(model.extra_types.Count(), 1);
    EXPECT_EQ(model.extra_types[0], kNastranConstrainedSurfaces);
    // The id 604 has moved from index 1 to index 0, so the contact list was shortened along with
    // the types. Removing an entry from one list alone would pair a type with another connection's
    // data.
    EXPECT_EQ(model.extra_contacts[0].bctset_id.Get(), 604);
    // Off although a connection is left: the deletion took the selected row away, and a new one
    // has to be selected first.
    EXPECT_FALSE(page->delete_button->isEnabled());
    host.wizard.hide();
}

TEST_F(NastranConnectPageTest, TheExtraWizardReportsAMissingGlobalFileAndCannotFinish)
{
    NastranOptsData model;
    model.global_model.Set(String((fs::path(home) / "gone.dat").string().c_str()));
    // Gives the panel a local label it could show. The local list is still expected to be empty,
    // so the missing file ends the filling before the local sets are entered.
    model.merge_surf_labels.Append(String("L1"));
    KelTest::ScriptedPrompter prompter;
    prompter.Answer(MBOX_CLICKED_OK);
    NastranExtraConnectWizard extra(window);
    // Called directly on the panel, without a connection page behind it, which is why the answer
    // to the error box is queued above.
    extra.page->InitFromOptions(model);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].title, "File Error");
    EXPECT_EQ(prompter.asked[0].text, "Global file missing or not found.");
    Show(&extra);
    EXPECT_EQ(Items(extra.page->global_list), Vec{});
    EXPECT_EQ(Items(extra.page->local_list), Vec{});
    ClickMiddle(WithText<FXRadioButton>(extra.page, "Paired contact:"));
    EXPECT_FALSE(FinishEnabled(extra));
    List<String> labels;
    // The panel itself refuses to append without sets, apart from Finish being off, and the model
    // keeps no half-made connection.
    EXPECT_FALSE(extra.page->AppendConnection(model, labels));
    EXPECT_EQ(model.extra_types.Count(), 0);
    extra.hide();
}

// ----- behind the analysis options wizard -----

TEST_F(NastranConnectPageTest, TheConnectedRunPageLeadsToTheConnectionPageWhichFinishes)
{
    const fs::path caseDir = fs::path(home) / "cases";
    fs::create_directories(caseDir);
    const std::string global = HomeFile("global.bdf", Deck({"GLOBAL_CONNECT_SURF", "OTHER"}));
    // LoadOptions takes the options of all five codes, though this test fills in NASTRAN's alone;
    // the others stay at their defaults.
    AnsysOutOptions ansys;
    AbaqusOutOptions abaqus;
    NastranOutOptions nastran;
    SierraOutOptions sierra;
    OxboltOutOptions oxbolt;
    // This makes the analysis a connected one, so that Next on the run page leads to the
    // connection page and the run page is not the last.
    nastran.has_global_model = true;
    nastran.global_model = String(global.c_str());
    FemModel plain;  // no automatic cut surface: nothing is checked for the user
    // Added in the order B, A, so the sorted list expected at the end shows that the page does the
    // ordering.
    plain.GetOrAddNodeSet(String("LOC_B"));
    plain.GetOrAddNodeSet(String("LOC_A"));
    // 8 is NASTRAN's model type number, the same in the constructor and in LoadOptions; `true`
    // selects the static analysis.
    AnalysisOptsWizard wizard(window, "Static analysis", true, 8, &plain);
    wizard.LoadOptions(8, ansys, abaqus, nastran, sierra, oxbolt);

    // Noted by a step while the wizard runs and checked after it has closed, since an ASSERT
    // inside a step would only leave that step.
    KELWizardPanel* last = nullptr;
    bool finishShown = false;
    bool finishEnabled = true;
    // execute() blocks in its modal loop, so the user's actions are queued as steps that a timer
    // runs one at a time: name the file, press Next three times, look at the page and check two
    // sets, press Finish.
    std::vector<std::function<void()>> steps = {
        [&] {
            wizard.file_page->chooser->SetDirectory(caseDir.string().c_str(), false);
            wizard.file_page->chooser->fileName.Set("case7");
        },
        [&] { wizard.handle(wizard.nextButton, FXSEL(SEL_COMMAND, KELWizard::ID_NEXT), nullptr); },
        [&] { wizard.handle(wizard.nextButton, FXSEL(SEL_COMMAND, KELWizard::ID_NEXT), nullptr); },
        [&] { wizard.handle(wizard.nextButton, FXSEL(SEL_COMMAND, KELWizard::ID_NEXT), nullptr); },
        [&] {
            // Index -1 reads the last entry, the panel now shown, so an empty history has to be
            // ruled out first.
            last = wizard.history.Count() > 0 ? wizard.history[-1].panel : nullptr;
            finishShown = wizard.finishButton->shown() != FALSE;
            // Read before the two clicks below, so it records the state with no set checked, in
            // which Finish must be off.
            finishEnabled = wizard.finishButton->isEnabled() != FALSE;
            Snap(&wizard, "nastran_connect_page_in_wizard.png");
            auto* page = dynamic_cast<NastranConnectPanel*>(last);
            // On a wrong page the clicks are left out, and the failure is reported after the run
            // by the assertion on the same cast.
            if (page != nullptr) {
                ClickItem(page->local_list, 0);
                ClickItem(page->global_list, 0);
            }
        },
        [&] { wizard.handle(wizard.finishButton, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr); },
    };
    std::size_t next = 0;
    KelTest::TimedAction tick;
    // Assigned after `tick` has been made, because the action starts `tick` again. A FOX timeout
    // fires once, so each step has to ask for the next; after the sixth there is no further
    // request.
    tick.action = [&] {
        if (next < steps.size()) steps[next++]();
        if (next < steps.size()) app->addTimeout(&tick, KelTest::TimedAction::ID_RUN, 150);
    };
    app->addTimeout(&tick, KelTest::TimedAction::ID_RUN, 150);
    // Ends the test if the wizard never closes, for example because Finish stayed off. The six
    // steps take about 0.9 seconds at 150 ms each, far below the 15 seconds allowed; stopModal
    // then makes execute() return 0, which the check of `result` reports as well.
    KelTest::TimedAction guard([&] {
        ADD_FAILURE() << "the wizard did not finish";
        app->stopModal(&wizard, 0);
    });
    app->addTimeout(&guard, KelTest::TimedAction::ID_RUN, 15000);
    const FXuint result = wizard.execute(PLACEMENT_OWNER);
    // Both timers are locals that the application knows by address, so a request still pending
    // must be withdrawn before they go out of scope.
    app->removeTimeout(&tick, KelTest::TimedAction::ID_RUN);
    app->removeTimeout(&guard, KelTest::TimedAction::ID_RUN);

    // The panel belongs to the wizard, which is still in scope, so its lists can be read after the
    // modal run has ended.
    auto* page = dynamic_cast<NastranConnectPanel*>(last);
    ASSERT_NE(page, nullptr) << "the connected run page leads to the connection page";
    EXPECT_TRUE(finishShown);
    EXPECT_FALSE(finishEnabled) << "no set checked yet";
    EXPECT_EQ(result, 1u) << "Finish once a local and a global set were checked";
    EXPECT_EQ(Items(page->local_list), (Vec{"LOC_A", "LOC_B"}));
    EXPECT_EQ(Items(page->global_list), (Vec{"GLOBAL_CONNECT_SURF", "OTHER"}));
    // The clicks on row 0 of each list went into the wizard's own option model, in which LOC_A and
    // GLOBAL_CONNECT_SURF are now the checked sets.
    EXPECT_EQ(Flags(wizard.nastran.merge_surf_flags), (std::vector<bool>{true, false}));
    EXPECT_EQ(Flags(wizard.nastran.global_surf_flags), (std::vector<bool>{true, false}));
    NastranOutOptions stored;
    wizard.StoreNastranOptions(stored);
    // The stored labels are the whole list and not just the checked sets: OTHER is there although
    // its flag is false.
    EXPECT_EQ(Std(stored.global_surf_labels), (Vec{"GLOBAL_CONNECT_SURF", "OTHER"}));
}

}  // namespace
