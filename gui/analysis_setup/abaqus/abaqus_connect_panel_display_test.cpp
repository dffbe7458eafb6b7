// The ABAQUS connection page and its extra connection wizard on a display (label gui, under
// xvfb-run): the page in a wizard of its own, driven by pointer presses and releases on its
// controls and by its button messages; the extra connection wizard is answered by a scripted
// prompter that reads it first. Expected names and types come from the global decks and local
// sets written here and from the page's stated rules.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <fx.h>
#include <FXPNGImage.h>
#include <gtest/gtest.h>

#include "gui/analysis_setup/abaqus/abaqus_connect_panel.hpp"
#include "gui/analysis_setup/abaqus/abaqus_contact_panels.hpp"
#include "gui/analysis_setup/anal_command_dialog.hpp"
#include "gui/analysis_setup/analysis_opts_wizard.hpp"
#include "gui/analysis_setup/abaqus/abaqus_extra_connection_wizard.hpp"
#include "gui/analysis_setup/models/options/abaqus_opts_data.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/controls/kel_toggle_lists.hpp"
#include "gui/kit/dialogs/kel_dialog_box.hpp"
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

constexpr const char* kScreens = "/tmp/abaqusconn_screens";

using KelTest::MouseEvent;
using KelTest::ClickMiddle;
using KelTest::ClickItem;
using KelTest::WithText;
using KelTest::Items;

// A global deck of one element of `type`, node sets and surface interactions.
std::string Deck(const std::string& type, const std::vector<std::string>& nodeSets,
                 const std::vector<std::string>& interactions = {})
{
    // Builds just enough deck for names and element types to be read. The twenty nodes lie on the
    // x axis, node 7 at x = 7.0, so the element has no real shape.
    std::string text = "*NODE\n";
    for (int i = 1; i <= 20; ++i) text += std::to_string(i) + ", " + std::to_string(i) + ".0, 0.0, 0.0\n";
    text += "*ELEMENT, TYPE=" + type + ", ELSET=SOLID\n";
    // ABAQUS takes at most 16 entries on a data line: the element number and 15 nodes fill the
    // first, and the other five nodes go on the second. A type other than C3D20R gets eight nodes.
    text += type == "C3D20R" ? "1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15,\n16, 17, 18, 19, 20\n"
                             : "1, 1, 2, 3, 4, 5, 6, 7, 8\n";
    for (const std::string& s : nodeSets) text += "*NSET, NSET=" + s + "\n1, 2\n";
    for (const std::string& s : interactions) text += "*SURFACE INTERACTION, NAME=" + s + "\n1.\n";
    return text;
}

// A wizard whose single page is the connection page, built for a static analysis. The page is
// created inside the wizard's switcher, so the wizard must exist first, and FOX deletes the page
// together with its parent. The option model and local model are borrowed and must outlive the
// host.
struct Host {
    Host(FXWindow* owner, AbaqusOptsData& model, const FemModel* fem)
        : wizard(owner, "ABAQUS connection", DECOR_TITLE | DECOR_BORDER | DECOR_RESIZE)
    {
        page = new AbaqusConnectPanel(wizard.switcher, &wizard, &model, fem, true);
        wizard.AddPage(page, "AbaqusConnect", "");
    }
    KELWizard wizard;
    AbaqusConnectPanel* page = nullptr;
};

class AbaqusConnectPageTest : public KelTest::ConnectPageTest {
protected:
    AbaqusConnectPageTest() : ConnectPageTest(kScreens) {}
};

TEST_F(AbaqusConnectPageTest, ACutSurfaceNotRetainedIsTiedOnEveryShowingAndTwoGlobalsKeepFinishOff)
{
    // This value marks the cut surface as not retained, which is what makes the page choose a tie
    // below. It must be set before the page is activated.
    FemModel::SetStringValue(cut->values.Ensure(), "retain_auto_cut_surf", "no");
    AbaqusOptsData model;
    Connect(model, HomeFile("global.inp", Deck("C3D20R", {"GLOBAL_CONNECT_SURF", "G_SIDE"})));
    Host host(window, model, &fem);
    AbaqusConnectPanel* page = host.page;
    Show(&host.wizard);
    page->Activate();
    // The stored type follows the radio buttons: 0 is merge nodes, 1 a tie, 2 contact.
    EXPECT_EQ(model.connection_type.Get(), 1);
    EXPECT_TRUE(WithText<FXRadioButton>(page, "Tie constraint")->getCheck());
    EXPECT_TRUE(page->constraint_button->isEnabled());
    EXPECT_FALSE(page->contact_button->isEnabled());
    EXPECT_EQ(Items(page->local_list), (std::vector<std::string>{"AUTO_CUT_SURF", "LOC_A", "LOC_B"}));
    // G_SIDE is in the deck too, but stays hidden while "Show all labels" is off.
    EXPECT_EQ(Items(page->global_list), (std::vector<std::string>{"GLOBAL_CONNECT_SURF"}));
    EXPECT_TRUE(FinishEnabled(host.wizard)) << "the cut surface and the connect surface are checked";
    Snap(&host.wizard, "abaqus_connect_page.png");

    // The user picks merge nodes; the next showing ties again.
    ClickMiddle(WithText<FXRadioButton>(page, "Merge nodes"));
    EXPECT_EQ(model.connection_type.Get(), 0);
    // Activation applies the rule afresh, so the choice of merge nodes just clicked does not
    // survive it.
    page->Activate();
    EXPECT_EQ(model.connection_type.Get(), 1);

    // Two global entries under tie: no Finish.
    ClickMiddle(page->show_all_check);
    EXPECT_TRUE(page->show_all_labels.Get());
    // With all labels shown, the deck's sets are followed by the entry all_nodes.
    EXPECT_EQ(Items(page->global_list), (std::vector<std::string>{"GLOBAL_CONNECT_SURF", "G_SIDE", "all_nodes"}));
    // Index 1 is G_SIDE. It joins GLOBAL_CONNECT_SURF, which is already checked, so the tie now
    // has two global entries.
    ClickItem(page->global_list, 1);
    EXPECT_FALSE(FinishEnabled(host.wizard));
    host.wizard.hide();
}

TEST_F(AbaqusConnectPageTest, LinearGlobalElementsForceTieAndATypeFromTheCoreShowsNoButton)
{
    // C3D8R is the linear eight-node brick, against the quadratic C3D20R of the second half. The
    // cut surface is left as the fixture made it, so the tie found below comes from the element
    // type.
    AbaqusOptsData model;
    Connect(model, HomeFile("lin.inp", Deck("C3D8R", {"GLOBAL_CONNECT_SURF"})));
    Host host(window, model, &fem);
    Show(&host.wizard);
    host.page->Activate();
    EXPECT_EQ(model.connection_type.Get(), 1) << "linear global elements win over the merge rule";

    AbaqusOptsData quad;
    Connect(quad, HomeFile("quad.inp", Deck("C3D20R", {"GLOBAL_CONNECT_SURF"})));
    // This local model holds one plain node set and no cut surface, so neither the local side nor
    // the quadratic deck gives a reason to change the type.
    FemModel plain;
    plain.GetOrAddNodeSet(String("L1"));
    Host other(window, quad, &plain);
    Show(&other.wizard);
    // Type 3 has no radio button on this page. It is set after the wizard is shown and just before
    // the activation under test, so the check that follows sees what Activate alone does with it.
    quad.connection_type.Set(3);
    other.page->Activate();
    EXPECT_EQ(quad.connection_type.Get(), 3) << "quadratic elements leave the type";
    for (const char* label : {"Merge nodes", "Tie constraint", "Contact conditions"})
        EXPECT_FALSE(WithText<FXRadioButton>(other.page, label)->getCheck()) << label;
    // One entry is picked on either side, so missing names cannot be why Finish stays off; the
    // type without a button is.
    ClickItem(other.page->local_list, 0);
    ClickItem(other.page->global_list, 0);
    EXPECT_FALSE(FinishEnabled(other.wizard));
    ClickMiddle(WithText<FXRadioButton>(other.page, "Tie constraint"));
    // The same two entries are enough as soon as a type with a button is chosen, which confirms
    // that the lists were complete before.
    EXPECT_TRUE(FinishEnabled(other.wizard));
    other.wizard.hide();
    host.wizard.hide();
}

TEST_F(AbaqusConnectPageTest, AddConnectionOffersASelfContactWithItsLocalListAndNumbersTheLabels)
{
    AbaqusOptsData model;
    Connect(model, HomeFile("global.inp", Deck("C3D20R", {"GLOBAL_CONNECT_SURF", "G_SIDE"})));
    Host host(window, model, &fem);
    AbaqusConnectPanel* page = host.page;
    Show(&host.wizard);
    page->Activate();

    KelTest::ScriptedPrompter prompter;
    // Counts the dialogs answered: the first becomes a self contact, the second a tie.
    int run = 0;
    // Called with the dialog in place of a user. An ASSERT that fails in here leaves this lambda
    // only, and the test body goes on.
    prompter.fill = [&](FXDialogBox& dialog) {
        auto* extra = dynamic_cast<AbaqusExtraConnectWizard*>(&dialog);
        ASSERT_NE(extra, nullptr);
        EXPECT_EQ(std::string(extra->getTitle().text()), "ABAQUS Extra Local/Global Connection");
        // The pointer clicks below need the controls laid out on the display, so the wizard is
        // shown before it is driven.
        Show(extra);
        AbaqusExtraConnectPanel* p = extra->page;
        EXPECT_EQ(Items(p->global_list), (std::vector<std::string>{"GLOBAL_CONNECT_SURF", "G_SIDE", "all_nodes"}))
            << "every global name, whatever the page shows";
        if (run++ == 0) {
            EXPECT_TRUE(WithText<FXRadioButton>(p, "None:")->getCheck());
            // Without a connection type there is nothing to pick, and Finish has to wait for one.
            EXPECT_FALSE(p->global_list->isEnabled());
            EXPECT_FALSE(FinishEnabled(*extra));
            ClickMiddle(WithText<FXRadioButton>(p, "Self contact:"));
            EXPECT_TRUE(p->local_list->isEnabled()) << "a self contact needs a local entry";
            EXPECT_FALSE(p->master_check->isEnabled());
            // The global entry G_SIDE alone does not complete a self contact; the next click adds
            // LOC_B, index 2 of the local list, and Finish comes on.
            ClickItem(p->global_list, 1);
            EXPECT_FALSE(FinishEnabled(*extra));
            ClickItem(p->local_list, 2);
            EXPECT_TRUE(FinishEnabled(*extra));
            Snap(extra, "abaqus_extra_connection_wizard.png");
        } else {
            EXPECT_TRUE(WithText<FXRadioButton>(p, "Self contact:")->getCheck()) << "starts from the last";
            ClickMiddle(WithText<FXRadioButton>(p, "Tie constraint:"));
            EXPECT_TRUE(p->constraint_button->isEnabled());
            EXPECT_TRUE(p->master_check->isEnabled());
            // Entry 0 on both sides is the connect surface and the cut surface, the two names that
            // show up in the second label below.
            ClickItem(p->global_list, 0);
            ClickItem(p->local_list, 0);
            EXPECT_TRUE(FinishEnabled(*extra));
        }
        extra->hide();
    };
    // One answer for either run of the wizard, queued before the button messages because the
    // dialog is answered inside the message handler. 1 accepts.
    prompter.Answer(1);
    prompter.Answer(1);
    // Sends the button's message straight to the page, without a pointer press.
    auto add = [&] { page->handle(page->add_button, FXSEL(SEL_COMMAND, AbaqusConnectPanel::ID_ADD_CONNECTION), nullptr); };
    add();
    add();
    // A label is made of kind, number, global name and local name. Right after adding, the numbers
    // start at 1: the first connection reads contact_1, the second constraint_2.
    EXPECT_EQ(Items(page->connection_list),
              (std::vector<std::string>{"contact_1_G_SIDE_LOC_B", "constraint_2_GLOBAL_CONNECT_SURF_AUTO_CUT_SURF"}));
    ASSERT_EQ(model.extra_types.Count(), 2);
    EXPECT_EQ(model.extra_types[0], kAbaqusSelfContact);
    EXPECT_EQ(model.extra_types[1], kAbaqusTie);

    // A refill builds the labels anew and counts from 0, so the same two connections now read
    // contact_0 and constraint_1.
    page->Activate();
    EXPECT_EQ(Items(page->connection_list),
              (std::vector<std::string>{"contact_0_G_SIDE_LOC_B", "constraint_1_GLOBAL_CONNECT_SURF_AUTO_CUT_SURF"}));
    // TRUE makes the list notify its target, as a selection by the user would.
    page->connection_list->setCurrentItem(0, TRUE);
    EXPECT_TRUE(page->delete_button->isEnabled());
    page->handle(page->delete_button, FXSEL(SEL_COMMAND, AbaqusConnectPanel::ID_DELETE_CONNECTION), nullptr);
    // Deleting takes the label out without renumbering: the tie keeps constraint_1 although it is
    // now the first entry.
    EXPECT_EQ(Items(page->connection_list), (std::vector<std::string>{"constraint_1_GLOBAL_CONNECT_SURF_AUTO_CUT_SURF"}));
    EXPECT_EQ(model.extra_types.Count(), 1);
    host.wizard.hide();
}

TEST_F(AbaqusConnectPageTest, AMissingGlobalFileIsReportedAndKeepsFinishOff)
{
    AbaqusOptsData model;
    // The path is inside the test's home directory, but no deck is written there.
    Connect(model, (fs::path(home) / "gone.inp").string());
    KelTest::ScriptedPrompter prompter;
    // The error box comes up before Show returns, so its answer must already be waiting.
    prompter.Answer(MBOX_CLICKED_OK);
    Host host(window, model, &fem);
    Show(&host.wizard);
    // No call of Activate is needed: showing the wizard fills the page, and it reports the file
    // once, not once per list.
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].kind, MessageKind::Error);
    EXPECT_EQ(prompter.asked[0].title, "File Error");
    EXPECT_EQ(prompter.asked[0].text, "Global file missing or not found.");
    EXPECT_FALSE(host.page->global_file_read);
    EXPECT_FALSE(FinishEnabled(host.wizard));
    // The local names come from the local model, so they are offered even without a global deck.
    EXPECT_EQ(Items(host.page->local_list), (std::vector<std::string>{"AUTO_CUT_SURF", "LOC_A", "LOC_B"}));
    host.wizard.hide();
}

// Switching "Show all labels" off again refills the page, which switches it on again when the deck
// has no connect surface.
TEST_F(AbaqusConnectPageTest, ShowAllComesBackOnForADeckWithoutAConnectSurface)
{
    AbaqusOptsData model;
    Connect(model, HomeFile("plain.inp", Deck("C3D20R", {"TOP", "BASE"})));
    Host host(window, model, &fem);
    Show(&host.wizard);
    // Neither TOP nor BASE is a connect surface, so the first showing has already switched the
    // labels on.
    EXPECT_TRUE(host.page->show_all_labels.Get());
    EXPECT_TRUE(host.page->show_all_check->getCheck());
    // The click switches the check off, which starts a refill, and the refill switches it on
    // again. All this happens within the one click, so the state reads the same before and after.
    ClickMiddle(host.page->show_all_check);
    EXPECT_TRUE(host.page->show_all_labels.Get());
    EXPECT_EQ(Items(host.page->global_list), (std::vector<std::string>{"BASE", "TOP", "all_nodes"}));
    host.wizard.hide();
}

// The contact dialog offers the local model's and the deck's interactions and writes back only on
// Accept.
TEST_F(AbaqusConnectPageTest, ContactDialogOffersTheKnownInteractions)
{
    // Must come before the page is made: its constructor copies the local model's names, and a
    // name added later would not reach the list.
    FemModel::SetStringListValue(fem.modelValues, "surface interactions", List<String>{String("LocalFric")});
    AbaqusOptsData model;
    Connect(model, HomeFile("global.inp", Deck("C3D20R", {"GLOBAL_CONNECT_SURF"}, {"Rough"})));
    // 2 is the contact type, the choice that goes with the contact button.
    model.connection_type.Set(2);
    Host host(window, model, &fem);
    Show(&host.wizard);
    KelTest::ScriptedPrompter prompter;
    std::vector<std::string> offered;
    prompter.fill = [&](FXDialogBox& dialog) {
        auto* box = dynamic_cast<KELDialogBox*>(&dialog);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(std::string(box->getTitle().text()), "ABAQUS Contact Parameters");
        auto* panel = dynamic_cast<AbaqusContactPanel*>(box->Page());
        ASSERT_NE(panel, nullptr);
        for (const String& n : panel->interaction_names) offered.push_back(n.CStr());
        // The button on this page asks for the short form of the dialog; self contact and node to
        // surface are left to the crack face form.
        EXPECT_EQ(panel->typeButtons.size(), 2u) << "only the first two choices";
        // These values go into the panel's own record. Whether they reach the option model depends
        // on the answer given to the dialog.
        panel->contact.surf_interact.Set(String("Rough"));
        panel->contact.friction.Set(0.25);
    };
    auto press = [&] { host.page->handle(host.page->contact_button, FXSEL(SEL_COMMAND, AbaqusConnectPanel::ID_CONTACT), nullptr); };
    prompter.Answer(0);
    press();
    // Local names come before those of the deck. The check has to stand before the second press,
    // because `offered` is not cleared and would then hold both names twice.
    EXPECT_EQ(offered, (std::vector<std::string>{"LocalFric", "Rough"}));
    EXPECT_EQ(model.locglob_contact.friction.Get(), 0.0) << "Cancel writes nothing";
    // The same values are filled in again, but this time the dialog is accepted and they are
    // copied out.
    prompter.Answer(1);
    press();
    EXPECT_EQ(model.locglob_contact.friction.Get(), 0.25);
    EXPECT_STREQ(model.locglob_contact.surf_interact.Get().CStr(), "Rough");
    host.wizard.hide();
}

// The command shown is built for the wizard's job: global "global.inp", base "bracket", step 12.
TEST_F(AbaqusConnectPageTest, ViewEditCommandBuildsTheJobOfTheWizardAndKeepsAnAcceptedText)
{
    AbaqusOptsData model;
    Connect(model, HomeFile("global.inp", Deck("C3D20R", {"GLOBAL_CONNECT_SURF"})));
    // Executable, processor count and delete question are set to known values so that their words
    // can be looked for in the command below.
    model.executable.Set(String("abaqus"));
    model.num_procs = 4;
    model.ask_delete = false;
    Host host(window, model, &fem);
    String baseName("bracket");
    int step = 12;
    // Values are handed over by address with a kind tag, and the tag must fit the type pointed to:
    // kString for a String, kInt for an int.
    host.wizard.InsertData("base_name", KELDataMixin::kString, &baseName);
    host.wizard.InsertData("current_step", KELDataMixin::kInt, &step);
    Show(&host.wizard);
    KelTest::ScriptedPrompter prompter;
    std::string shown;
    prompter.fill = [&](FXDialogBox& dialog) {
        auto* command = dynamic_cast<AnalCommandDialog*>(&dialog);
        ASSERT_NE(command, nullptr);
        // Copied while the dialog is alive, since it is gone once the handler returns.
        shown = command->command.Get().CStr();
    };
    auto press = [&] {
        host.page->handle(host.page->command_button, FXSEL(SEL_COMMAND, AbaqusConnectPanel::ID_VIEW_COMMAND), nullptr);
    };
    prompter.Answer(0);
    press();
    // The step is padded to three digits, so base "bracket" and step 12 give
    // bracket_STEP_012_full. The words are looked for one by one, which leaves their order free.
    for (const char* word : {"job=bracket_STEP_012_full", "cpus=4", "ask_delete=NO", "-interactive"})
        EXPECT_NE(shown.find(word), std::string::npos) << word << " in " << shown;
    EXPECT_TRUE(model.command.IsEmpty()) << "Cancel keeps nothing";
    // A command already stored is shown as it is and not rebuilt from the job, so the user's own
    // text is not lost on a second look.
    model.command = String("abaqus job=mine");
    prompter.Answer(1);
    press();
    EXPECT_EQ(shown, "abaqus job=mine");
    EXPECT_EQ(std::string(model.command.CStr()), "abaqus job=mine");
    host.wizard.hide();
}

// Through the analysis options wizard: the core's record with three extra connections of mixed
// kinds is loaded, the connection page is shown, and the wizard stores into a fresh record every
// one of the five lists at length 3 with every value it was given.
TEST_F(AbaqusConnectPageTest, ThreeMixedExtraConnectionsGoThroughTheWizardUnchanged)
{
    AbaqusOutOptions abaqus;
    abaqus.has_global_model = true;
    abaqus.global_model = String(HomeFile("global.inp", Deck("C3D20R", {"GLOBAL_CONNECT_SURF"})).c_str());
    // Three different kinds in an order that is not sorted, so a list that was regrouped by kind
    // would show.
    const int kinds[3] = {kAbaqusContactPair, kAbaqusTie, kAbaqusSelfContact};
    // Entry i of all five lists describes connection i, so the lists must grow together. The
    // values differ by index to reveal a shift or a swap: friction runs 0, 0.5, 1.0 and the
    // tolerance 0.002, 0.004, 0.006. Contact and constraint records are filled for all kinds, even
    // where the kind uses just one of them.
    for (int i = 0; i < 3; ++i) {
        abaqus.pair_kinds.Append(AnalysisOptions::ContactOptType(kinds[i]));
        abaqus.pair_masters.Append(List<String>{String::Format("M%d", i)});
        // Two slaves, so that a store keeping just the first name would fail.
        abaqus.pair_slaves.Append(List<String>{String::Format("S%d", i), String("SX")});
        AbaqusContactOpts c;
        c.surf_interact = String::Format("I%d", i);
        c.friction = 0.5 * i;
        c.tied = i == 2;
        abaqus.pair_contacts.Append(c);
        AbaqusConstraintOpts t;
        t.adjust = i == 1;
        t.pos_tol = 0.002 * (i + 1);
        abaqus.pair_constraints.Append(t);
    }
    AnsysOutOptions ansys;
    NastranOutOptions nastran;
    SierraOutOptions sierra;
    OxboltOutOptions oxbolt;
    AnalysisOptsWizard wizard(window, "Static analysis", true, 4, &fem);
    wizard.LoadOptions(4, ansys, abaqus, nastran, sierra, oxbolt);
    // The wizard builds its pages itself, so the page is searched for by its type.
    auto* page = dynamic_cast<AbaqusConnectPanel*>(
        KelTest::FindWindow(&wizard, [](FXWindow* w) { return dynamic_cast<AbaqusConnectPanel*>(w) != nullptr; }));
    ASSERT_NE(page, nullptr);
    page->Activate();
    // The label shows the first slave alone: S0 appears, SX does not. A self contact gets the
    // prefix "contact" as a contact pair does.
    EXPECT_EQ(Items(page->connection_list),
              (std::vector<std::string>{"contact_0_M0_S0", "constraint_1_M1_S1", "contact_2_M2_S2"}));

    // A new record starts without connections, so whatever is found in it was stored by the
    // wizard.
    AbaqusOutOptions fresh;
    wizard.StoreAbaqusOptions(fresh);
    // The lengths are asserted first because the loop below indexes all five lists up to 2.
    ASSERT_EQ(fresh.pair_kinds.Count(), 3);
    ASSERT_EQ(fresh.pair_masters.Count(), 3);
    ASSERT_EQ(fresh.pair_slaves.Count(), 3);
    ASSERT_EQ(fresh.pair_contacts.Count(), 3);
    ASSERT_EQ(fresh.pair_constraints.Count(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(int(fresh.pair_kinds[i]), kinds[i]);
        ASSERT_EQ(fresh.pair_masters[i].Count(), 1);
        EXPECT_STREQ(fresh.pair_masters[i][0].CStr(), String::Format("M%d", i).CStr());
        ASSERT_EQ(fresh.pair_slaves[i].Count(), 2);
        EXPECT_STREQ(fresh.pair_slaves[i][0].CStr(), String::Format("S%d", i).CStr());
        EXPECT_STREQ(fresh.pair_slaves[i][1].CStr(), "SX");
        EXPECT_STREQ(fresh.pair_contacts[i].surf_interact.CStr(), String::Format("I%d", i).CStr());
        // Exact comparison is meant: both sides come from the same expression, so a detour through
        // text or a narrower type that altered the number would be noticed.
        EXPECT_EQ(fresh.pair_contacts[i].friction, 0.5 * i);
        EXPECT_EQ(fresh.pair_contacts[i].tied, i == 2);
        EXPECT_EQ(fresh.pair_constraints[i].adjust, i == 1);
        EXPECT_EQ(fresh.pair_constraints[i].pos_tol, 0.002 * (i + 1));
    }
}

}  // namespace
