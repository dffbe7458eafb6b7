// The ABAQUS contact parameters and constraint options dialogs on a display (run under xvfb-run):
// the panels' controls and enable rules, the Accept rule on the interaction name, and the openers
// run through the scripted prompter (Accept writes back, Cancel leaves the record). Texts and
// values are those the dialogs are defined with, written out here.
#include <string>
#include <vector>

#include <fx.h>
#include <FXPNGImage.h>
#include <gtest/gtest.h>

#include "gui/analysis_setup/abaqus/abaqus_contact_panels.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/dialogs/kel_dialog_box.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/windows/scripted_prompter.hpp"

using namespace FX;

namespace {

// Scripted answers that stand in for the user: with 1 the openers below return true, with 0 they
// return false.
constexpr FXuint kAccept = 1;
constexpr FXuint kCancel = 0;

// Keeps the order of the braces; an empty pair of braces gives an empty list, the case in which
// the panel has no list of existing names.
KTools::List<KTools::String> Names(std::initializer_list<const char*> texts)
{
    KTools::List<KTools::String> out;
    for (const char* t : texts) out.Append(t);
    return out;
}

// The texts of the "Use:" buttons, in order, and which of them is checked.
struct RadioRow {
    // Both vectors get one entry per button, so the same index means the same button in each.
    std::vector<std::string> texts;
    std::vector<bool> checked;
};

// Copies texts and check marks out of the widgets, so the result can still be compared once the
// dialog that owned them is gone. The check is read from the button and not from the record, so it
// also shows whether the button follows the bound value.
RadioRow TypesOf(const AbaqusContactPanel* panel)
{
    RadioRow row;
    for (KELRadioButtonObs* radio : panel->typeButtons) {
        row.texts.push_back(radio->getText().text());
        row.checked.push_back(radio->getCheck() == TRUE);
    }
    return row;
}

class AbaqusContactPanelsTest : public KelTest::KitWindowTest {};

// Puts the panel straight into a dialog, without an opener, so that the mode and the name can be
// changed step by step and the Accept rule asked after each change.
TEST_F(AbaqusContactPanelsTest, ExistingAndNewInteractionNamesAndTheAcceptRule)
{
    Show();
    KELDialogBox dialog(window, "ABAQUS Contact Parameters");
    // FOX windows delete their children, so the panel belongs to the container and must not be
    // deleted here.
    auto* panel = new AbaqusContactPanel(dialog.container, &dialog, Names({"steel_hard", "rubber"}), false);
    AbaqusContact record;  // starting values: the name "---"
    panel->SetValues(record);
    Show(&dialog);

    EXPECT_STREQ(panel->box->getText().text(), "ABAQUS Contact Parameters");
    EXPECT_EQ(TypesOf(panel).texts, (std::vector<std::string>{"general contact", "surface to surface"}));
    EXPECT_EQ(panel->mode.Get(), 1);
    EXPECT_STREQ(panel->nameField->getText().text(), "---");
    EXPECT_FALSE(panel->IsValid());  // "---" does not begin with a letter
    ASSERT_NE(panel->existingList, nullptr);
    // In mode 1 the name is typed, so the list is off and the field is on; the "Existing" button
    // stays enabled because there are two names to choose from.
    EXPECT_FALSE(panel->existingList->isEnabled());
    EXPECT_TRUE(panel->nameField->isEnabled());
    EXPECT_TRUE(panel->existingButton->isEnabled());

    // FOX lays out a shell in a chore that runs later. The image takes its size from the dialog,
    // so the layout must be finished before it is created.
    ASSERT_TRUE(WaitFor([&] { return dialog.shown() && !app->hasChore(&dialog, FX::FXShell::ID_LAYOUT); }, "the dialog laid out"));
    FXPNGImage image(app, nullptr, IMAGE_KEEP, dialog.getWidth(), dialog.getHeight());
    Capture(image, &dialog);
    Keep(image, "abaqus_contact_dialog.png");

    // A new interaction may not take an existing name; chosen from the list it may.
    panel->contact.surf_interact.Set("steel_hard");
    // "steel_hard" begins with a letter, so the only reason to refuse it is that the list already
    // holds it.
    EXPECT_FALSE(panel->IsValid());
    // The switch puts in the first name of the list, which is again "steel_hard". The name refused
    // a moment ago is now accepted, because in mode 0 a defined name is what is wanted.
    panel->mode.Set(0);
    EXPECT_STREQ(panel->contact.surf_interact.Get().CStr(), "steel_hard");
    EXPECT_TRUE(panel->IsValid());
    EXPECT_TRUE(panel->existingList->isEnabled());
    EXPECT_FALSE(panel->nameField->isEnabled());
    // Going back to New empties the name, and the bound field with it; an empty name has no first
    // letter, so it is refused.
    panel->mode.Set(1);
    EXPECT_TRUE(panel->contact.surf_interact.Get().IsEmpty());
    EXPECT_STREQ(panel->nameField->getText().text(), "");
    EXPECT_FALSE(panel->IsValid());
    // Begins with a letter and is not in the list; the underscore and the digits after the first
    // letter do no harm.
    panel->contact.surf_interact.Set("Fric_02");
    EXPECT_TRUE(panel->IsValid());
    dialog.hide();
}

TEST_F(AbaqusContactPanelsTest, WithoutDefinedInteractionsTheNameMustBeTyped)
{
    Show();
    KELDialogBox dialog(window, "ABAQUS Contact Parameters");
    // With an empty list there is nothing to choose from: no list control is made, the "Existing"
    // button is off and only the name field is left.
    auto* panel = new AbaqusContactPanel(dialog.container, &dialog, Names({}), false);
    Show(&dialog);
    EXPECT_EQ(panel->existingList, nullptr);
    EXPECT_FALSE(panel->existingButton->isEnabled());
    EXPECT_TRUE(panel->nameField->isEnabled());
    dialog.hide();
}

// Three runs over one record: Cancel, Accept, then Cancel with the crack face choices. Each answer
// is given before its run, and the same fill edits the panel in all three, so the differences come
// from the answer and the arguments.
TEST_F(AbaqusContactPanelsTest, TheOpenersWriteBackOnAcceptOnly)
{
    KelTest::ScriptedPrompter prompter;
    AbaqusContact record;
    record.surf_interact.Set("steel_hard");
    record.type.Set(3);  // self contact: no button for it outside the crack faces
    RadioRow seen;
    // Called while the opener is running, in place of the user's input. It captures by reference,
    // so `seen` holds the buttons of the latest run only.
    prompter.fill = [&](FXDialogBox& dialog) {
        // The dynamic_cast gives null when the page is another kind of panel; the assertion then
        // leaves the lambda, not the whole test.
        auto* panel = dynamic_cast<AbaqusContactPanel*>(static_cast<KELDialogBox&>(dialog).Page());
        ASSERT_NE(panel, nullptr);
        seen = TypesOf(panel);
        panel->contact.friction.Set(0.3);
        panel->contact.surf_interact.Set("Pads");
    };
    prompter.Answer(kCancel);
    EXPECT_FALSE(RunAbaqusContactDialog(window, false, Names({"steel_hard"}), record));
    // The type is 3 and only two buttons are offered, so neither of them is checked.
    EXPECT_EQ(seen.checked, (std::vector<bool>{false, false}));
    EXPECT_STREQ(record.surf_interact.Get().CStr(), "steel_hard");
    // The fill set 0.3 in the panel's own record; the caller's record still has its starting
    // value.
    EXPECT_EQ(record.friction.Get(), 0.0);

    prompter.Answer(kAccept);
    EXPECT_TRUE(RunAbaqusContactDialog(window, false, Names({"steel_hard"}), record));
    EXPECT_STREQ(record.surf_interact.Get().CStr(), "Pads");
    EXPECT_EQ(record.friction.Get(), 0.3);
    EXPECT_EQ(record.type.Get(), 3);  // written back unchanged

    prompter.Answer(kCancel);
    // Only the title and the buttons matter here, so the result is not looked at. With all four
    // choices offered, type 3 finds its button, the last one.
    RunAbaqusContactDialog(window, true, Names({}), record);
    // Must hold before asked[2] is read below, so it is an assertion that ends the test.
    ASSERT_EQ(prompter.asked.size(), 3u);
    EXPECT_EQ(prompter.asked[0].title, "ABAQUS Contact Parameters");
    EXPECT_EQ(prompter.asked[2].title, "ABAQUS Crack Face Contact Parameters");
    EXPECT_EQ(seen.texts, (std::vector<std::string>{"general contact", "surface to surface", "node to surface", "self contact"}));
    EXPECT_EQ(seen.checked, (std::vector<bool>{false, false, false, true}));
}

// Counts the notifications of an observed value.
struct Count : BoolObserver, DoubleObserver {
    // The type of the first argument selects the Update overload, so one object can watch both
    // values of the constraint record and count them apart.
    int bools = 0;
    int doubles = 0;
    void Update(bool, int) override { ++bools; }
    void Update(double, int) override { ++doubles; }
};

TEST_F(AbaqusContactPanelsTest, TheConstraintDialog)
{
    Show();
    KelTest::ScriptedPrompter prompter;
    AbaqusConstraint record;
    Count count;
    // Registered before the dialog runs, so the counts cover what the opener sets in the record.
    record.adjust.AddObserver(&count);
    record.pos_tol.AddObserver(&count);
    // Starts as the opposite of the expected false, so the check below fails if the fill never
    // gets as far as reading the panel.
    bool shownAdjust = true;
    std::string shownTol;
    prompter.fill = [&](FXDialogBox& dialog) {
        // The dialog must be on the display to be captured; it is hidden again at the end of the
        // fill.
        Show(&dialog);
        auto* panel = dynamic_cast<AbaqusConstraintPanel*>(static_cast<KELDialogBox&>(dialog).Page());
        ASSERT_NE(panel, nullptr);
        shownAdjust = panel->constraint.adjust.Get();
        shownTol = std::to_string(panel->constraint.pos_tol.Get());
        FXPNGImage image(app, nullptr, IMAGE_KEEP, dialog.getWidth(), dialog.getHeight());
        Capture(image, &dialog);
        Keep(image, "abaqus_constraint_dialog.png");
        dialog.hide();
    };
    prompter.Answer(kAccept);
    EXPECT_TRUE(RunAbaqusConstraintDialog(window, record));
    EXPECT_FALSE(shownAdjust);
    // Both sides go through std::to_string, which keeps six decimals, so the texts compared are
    // "0.001000".
    EXPECT_EQ(shownTol, std::to_string(0.001));
    // Accept with nothing changed still sets both values.
    EXPECT_EQ(count.bools, 1);
    EXPECT_EQ(count.doubles, 1);

    // Changes both values, so that Cancel has something to discard.
    prompter.fill = [](FXDialogBox& dialog) {
        auto* panel = dynamic_cast<AbaqusConstraintPanel*>(static_cast<KELDialogBox&>(dialog).Page());
        ASSERT_NE(panel, nullptr);
        panel->constraint.adjust.Set(true);
        panel->constraint.pos_tol.Set(0.5);
    };
    prompter.Answer(kCancel);
    EXPECT_FALSE(RunAbaqusConstraintDialog(window, record));
    EXPECT_FALSE(record.adjust.Get());
    EXPECT_EQ(record.pos_tol.Get(), 0.001);
    // Still 1 from the accepted run: Cancel did not set the value at all, not even to what it
    // already was.
    EXPECT_EQ(count.bools, 1);
    // `count` is declared after `record` and so is destroyed first; it is taken off both values
    // before that happens.
    record.adjust.RemoveObserver(&count);
    record.pos_tol.RemoveObserver(&count);
}

}  // namespace
