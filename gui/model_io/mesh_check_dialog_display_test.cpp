// The check options dialog on a display (label gui, under xvfb-run): opened through
// ChooseMeshChecks and run in the real modal loop, its five check buttons show the rows of the
// check word's bit table (written out here) checked as the word's bits say; a click on a row
// changes only the panel's word, Accept hands it back and Cancel keeps the caller's word. The
// dialog's capture is kept as PNG in /tmp/checks_screens.
#include <filesystem>
#include <string>
#include <vector>

#include <fx.h>
#include <FXPNGImage.h>
#include <gtest/gtest.h>

#include "gui/kit/controls/bound_controls.hpp"
#include "gui/model_io/mesh_check_dialog.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/windows/modal_steps.hpp"

namespace {

using namespace FX;
using KelTest::ModalSteps;
using KelTest::Press;

const std::vector<std::string> kLabels = {
    "Check for doubled nodes and elements:",          "Check for doubled elements (using same nodes):",
    "Check for bad aspect ratio on element faces:",   "Check for dangling (isolated) elements:",
    "Check sliver voids:",
};

// The check buttons below `root`, depth first in creation order.
void Collect(FXWindow* root, std::vector<FXCheckButton*>& found)
{
    for (FXWindow* child = root->getFirst(); child != nullptr; child = child->getNext()) {
        if (auto* check = dynamic_cast<FXCheckButton*>(child)) found.push_back(check);
        Collect(child, found);
    }
}

std::vector<FXCheckButton*> Checks(FXWindow* root)
{
    std::vector<FXCheckButton*> found;
    Collect(root, found);
    return found;
}

// A press and a release of the left button, as the server delivers them: the button flips its
// check and sends its command.
void Click(FXWindow* button)
{
    ASSERT_NE(button, nullptr);
    FXEvent down{};
    down.type = SEL_LEFTBUTTONPRESS;
    down.code = LEFTBUTTON;
    down.win_x = down.win_y = 3;
    button->handle(button, FXSEL(SEL_LEFTBUTTONPRESS, 0), &down);
    FXEvent up = down;
    up.type = SEL_LEFTBUTTONRELEASE;
    button->handle(button, FXSEL(SEL_LEFTBUTTONRELEASE, 0), &up);
}

class MeshCheckDialogTest : public KelTest::KitWindowTest {
protected:
    void KeepDialog(KELDialogBox& dialog, const std::string& file)
    {
        RunIdle();
        std::filesystem::create_directories("/tmp/checks_screens");
        FXPNGImage image(app, nullptr, IMAGE_KEEP, dialog.getWidth(), dialog.getHeight());
        Capture(image, &dialog);
        Keep(image, "/tmp/checks_screens/" + file);
    }
};

TEST_F(MeshCheckDialogTest, RowsShowTheWordAndAcceptHandsBackTheClearedBit)
{
    Show();
    int word = 31;
    ModalSteps steps(app);
    steps.Then("all five checked; clear sliver voids; accept", [&](KELDialogBox& dialog) {
        EXPECT_STREQ(dialog.getTitle().text(), "Check Mesh Options");
        EXPECT_STREQ(dialog.acceptButton->getText().text(), "Accept");   // the toolkit keeps "&" as the hot key
        EXPECT_STREQ(dialog.cancelButton->getText().text(), "Cancel");
        auto* panel = dynamic_cast<CheckMeshPanel*>(dialog.Page());
        ASSERT_NE(panel, nullptr);
        auto* group = dynamic_cast<FXGroupBox*>(panel->getFirst());
        ASSERT_NE(group, nullptr);
        EXPECT_STREQ(group->getText().text(), "Check Mesh Options");
        const std::vector<FXCheckButton*> checks = Checks(panel);
        ASSERT_EQ(checks.size(), kLabels.size());
        for (size_t i = 0; i < checks.size(); ++i) {
            EXPECT_EQ(std::string(checks[i]->getText().text()), kLabels[i]);
            EXPECT_EQ(checks[i]->getCheck(), TRUE) << kLabels[i];
        }
        KeepDialog(dialog, "check_mesh_options.png");
        Click(checks[4]);
        EXPECT_EQ(checks[4]->getCheck(), FALSE);
        EXPECT_EQ(panel->checkWord, 15);
        EXPECT_EQ(word, 31);   // nothing reaches the caller before Accept
        Press(dialog.acceptButton);
    });
    steps.Start();
    EXPECT_TRUE(ChooseMeshChecks(window, word));
    EXPECT_TRUE(steps.Done());
    EXPECT_EQ(word, 15);
}

TEST_F(MeshCheckDialogTest, CancelKeepsTheWord)
{
    Show();
    int word = 31;
    ModalSteps steps(app);
    steps.Then("clear sliver voids; cancel", [&](KELDialogBox& dialog) {
        const std::vector<FXCheckButton*> checks = Checks(dialog.Page());
        ASSERT_EQ(checks.size(), 5u);
        Click(checks[4]);
        Press(dialog.cancelButton);
    });
    steps.Start();
    EXPECT_FALSE(ChooseMeshChecks(window, word));
    EXPECT_TRUE(steps.Done());
    EXPECT_EQ(word, 31);
}

TEST_F(MeshCheckDialogTest, EachWordChecksItsRowsAndClicksSetTheirBits)
{
    Show();
    struct Case {
        int word;
        std::vector<int> clicks;   // rows clicked, in order
        int accepted;
    };
    const Case cases[] = {
        {0, {}, 0},          {0, {0, 2}, 5},      {5, {}, 5},    {5, {1, 0}, 6},
        {16, {4, 3}, 8},     {31, {0, 1, 2, 3, 4}, 0},           {10, {1, 1}, 10},
    };
    for (const Case& c : cases) {
        int word = c.word;
        ModalSteps steps(app);
        steps.Then("word " + std::to_string(c.word), [&](KELDialogBox& dialog) {
            const std::vector<FXCheckButton*> checks = Checks(dialog.Page());
            ASSERT_EQ(checks.size(), 5u);
            for (int i = 0; i < 5; ++i)
                EXPECT_EQ(checks[i]->getCheck() == TRUE, (c.word & (1 << i)) != 0) << c.word << " row " << i;
            for (const int row : c.clicks) Click(checks[row]);
            Press(dialog.acceptButton);
        });
        steps.Start();
        EXPECT_TRUE(ChooseMeshChecks(window, word));
        EXPECT_TRUE(steps.Done());
        EXPECT_EQ(word, c.accepted) << c.word;
    }
}

// Loading a word into the panel does not feed back into the word through the flags' observers.
TEST_F(MeshCheckDialogTest, SettingTheWordDoesNotEchoThroughTheFlags)
{
    Show();
    KELDialogBox dialog(window, "Check Mesh Options");
    auto* panel = new CheckMeshPanel(dialog.container, &dialog);
    EXPECT_EQ(panel->checkWord, 0);
    for (const ObsBool& flag : panel->checks) EXPECT_FALSE(flag.Get());
    panel->SetWord(0x7FFFFFE0 | 9);   // bits outside the table are kept as given
    EXPECT_EQ(panel->checkWord, 0x7FFFFFE0 | 9);
    EXPECT_TRUE(panel->checks[0].Get());
    EXPECT_FALSE(panel->checks[1].Get());
    EXPECT_TRUE(panel->checks[3].Get());
    panel->checks[1].Set(true);
    EXPECT_EQ(panel->checkWord, 0x7FFFFFE0 | 11);
}

}  // namespace
