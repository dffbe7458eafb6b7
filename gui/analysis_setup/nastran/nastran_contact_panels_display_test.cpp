// The NASTRAN contact and constraint dialogs on a display (run under xvfb-run), run through their
// openers and the scripted prompter: what the bound fields show for the record given, that
// Accept copies the edited values back and that Cancel leaves the record as it was. Captures of
// both dialogs are kept as PNG in /tmp/nastran_screens.
#include <filesystem>
#include <string>

#include <fx.h>
#include <FXPNGImage.h>
#include <gtest/gtest.h>

#include "gui/analysis_setup/nastran/nastran_contact_panels.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/windows/scripted_prompter.hpp"

using namespace FX;

namespace {

// The runners compare the modal result with 0, so 1 takes their copy-back path and 0 their early
// return.
constexpr FXuint kAccept = 1;
constexpr FXuint kCancel = 0;
const char* const kShots = "/tmp/nastran_screens";

// Finds the panel inside a dialog the prompter was given. The static_cast relies on the runners
// passing a KELDialogBox; the dynamic_cast then yields null when the page is of another type,
// which the callers assert against before using it.
template <class Panel>
Panel* PanelOf(FXDialogBox& dialog)
{
    return dynamic_cast<Panel*>(static_cast<KELDialogBox&>(dialog).Page());
}

class NastranContactPanelsTest : public KelTest::KitWindowTest {
protected:
    // Shows the dialog, waits for its layout, saves a picture and hides it again. It is called
    // from within `fill`, while the runner's dialog still exists. A failed assertion here leaves
    // just this helper, and the calling lambda goes on.
    void KeepShot(FXDialogBox& dialog, const std::string& file)
    {
        Show(&dialog);
        // Being shown is not enough: while the layout chore is pending the size may still change,
        // and the image below is created with the dialog's width and height.
        ASSERT_TRUE(WaitFor([&] { return dialog.shown() && !app->hasChore(&dialog, FX::FXShell::ID_LAYOUT); }, "the dialog laid out"));
        std::filesystem::create_directories(kShots);
        FXPNGImage image(app, nullptr, IMAGE_KEEP, dialog.getWidth(), dialog.getHeight());
        Capture(image, &dialog);
        Keep(image, std::string(kShots) + "/" + file);
        dialog.hide();
    }
};

// Follows one record through Accept. The id goes in as 612 and comes back as 620, min_dist and
// offset come back edited, and friction 0.3 and max_dist 0.5 must survive the round trip
// untouched.
TEST_F(NastranContactPanelsTest, TheContactDialogShowsTheRecordAndAcceptCopiesTheEditsBack)
{
    Show();
    NastranContact record;
    record.bctset_id.Set(612);
    record.friction.Set(0.3);
    record.max_dist.Set(0.5);
    KelTest::ScriptedPrompter prompter;
    // Filled inside the lambda and checked after the run, since the panel is destroyed with its
    // dialog when the runner returns.
    std::string group, idText, frictionText, maxText, name;
    prompter.fill = [&](FXDialogBox& dialog) {
        auto* panel = PanelOf<NastranContactPanel>(dialog);
        // A failure returns from the lambda alone; the captured strings then stay empty and the
        // later text checks fail too.
        ASSERT_NE(panel, nullptr);
        group = panel->box->getText().text();
        name = panel->name.CStr();
        idText = static_cast<FXTextField*>(panel->idField)->getText().text();
        frictionText = static_cast<FXTextField*>(panel->frictionField)->getText().text();
        maxText = static_cast<FXTextField*>(panel->maxDistField)->getText().text();
        // Taken before the edits below, so the picture shows the values that came from the
        // caller's record.
        KeepShot(dialog, "nastran_contact_dialog.png");
        // Edits go to the panel's observables, not through typed text, so this covers the copy
        // back and not the parsing of input.
        panel->contact.min_dist.Set(0.125);
        panel->contact.offset.Set(-0.25);
        panel->contact.bctset_id.Set(620);
    };
    prompter.Answer(kAccept);
    EXPECT_TRUE(RunNastranContactDialog(window, "NASTRAN Contact Options", "local_global", record));
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].title, "NASTRAN Contact Options");
    // Every caller's panel carries the same group title.
    EXPECT_EQ(group, "NASTRAN Crack Face Contact Parameters");
    EXPECT_EQ(name, "local_global");
    EXPECT_EQ(idText, "612");
    // Compared as numbers, so the check does not depend on how many digits the field prints.
    EXPECT_DOUBLE_EQ(std::stod(frictionText), 0.3);
    EXPECT_DOUBLE_EQ(std::stod(maxText), 0.5);
    EXPECT_EQ(record.bctset_id.Get(), 620);
    EXPECT_DOUBLE_EQ(record.friction.Get(), 0.3);
    EXPECT_DOUBLE_EQ(record.min_dist.Get(), 0.125);
    EXPECT_DOUBLE_EQ(record.max_dist.Get(), 0.5);
    EXPECT_DOUBLE_EQ(record.offset.Get(), -0.25);
}

// The record is left as constructed, so 601 and 0.0 are its defaults. The panel's copy is changed
// to 999 and 0.9 before the cancelled result, and neither value may reach the record.
TEST_F(NastranContactPanelsTest, CancelLeavesTheContactRecord)
{
    Show();
    NastranContact record;
    KelTest::ScriptedPrompter prompter;
    prompter.fill = [&](FXDialogBox& dialog) {
        auto* panel = PanelOf<NastranContactPanel>(dialog);
        ASSERT_NE(panel, nullptr);
        panel->contact.bctset_id.Set(999);
        panel->contact.friction.Set(0.9);
    };
    prompter.Answer(kCancel);
    EXPECT_FALSE(RunNastranContactDialog(window, "NASTRAN Contact Options", "extra", record));
    EXPECT_EQ(record.bctset_id.Get(), 601);
    EXPECT_DOUBLE_EQ(record.friction.Get(), 0.0);
}

// Runs the constraint dialog twice over one record: first accepted with edits, then cancelled. The
// second run starts from what the first one wrote.
TEST_F(NastranContactPanelsTest, TheConstraintDialogAcceptAndCancel)
{
    Show();
    NastranConstraint record;
    // Only the id is set; the 1.0 and 0.01 expected in the fields further down are the record's
    // default search distance and extension factor.
    record.bgset_id.Set(703);
    KelTest::ScriptedPrompter prompter;
    std::string group, idText, searchText, extensionText;
    prompter.fill = [&](FXDialogBox& dialog) {
        auto* panel = PanelOf<NastranConstraintPanel>(dialog);
        ASSERT_NE(panel, nullptr);
        group = panel->box->getText().text();
        idText = static_cast<FXTextField*>(panel->idField)->getText().text();
        searchText = static_cast<FXTextField*>(panel->searchField)->getText().text();
        extensionText = static_cast<FXTextField*>(panel->extensionField)->getText().text();
        KeepShot(dialog, "nastran_constraint_dialog.png");
        panel->constraint.search_dist.Set(2.5);
        panel->constraint.ext_factor.Set(0.05);
    };
    prompter.Answer(kAccept);
    EXPECT_TRUE(RunNastranConstraintDialog(window, record));
    // Checked before the second run, while one dialog has been asked for.
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].title, "NASTRAN Constraint Options");
    EXPECT_EQ(group, "NASTRAN Constraint Options");
    EXPECT_EQ(idText, "703");
    EXPECT_DOUBLE_EQ(std::stod(searchText), 1.0);
    EXPECT_DOUBLE_EQ(std::stod(extensionText), 0.01);
    EXPECT_EQ(record.bgset_id.Get(), 703);
    EXPECT_DOUBLE_EQ(record.search_dist.Get(), 2.5);
    EXPECT_DOUBLE_EQ(record.ext_factor.Get(), 0.05);

    // Replaces the first script. This one sets the id to 1 in the panel, and after Cancel the
    // record must still hold 703.
    prompter.fill = [&](FXDialogBox& dialog) {
        auto* panel = PanelOf<NastranConstraintPanel>(dialog);
        ASSERT_NE(panel, nullptr);
        panel->constraint.bgset_id.Set(1);
    };
    prompter.Answer(kCancel);
    EXPECT_FALSE(RunNastranConstraintDialog(window, record));
    EXPECT_EQ(record.bgset_id.Get(), 703);
}

}  // namespace
