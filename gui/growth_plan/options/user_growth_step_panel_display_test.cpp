// The "Define growth steps" dialog on a display (label gui, under xvfb-run): the table's rows
// as the number of steps changes, the Accept rule (every cell a number; a typo keeps it off, so
// that no text becomes a step of 0) and what Accept hands back, checked against the values
// typed. The dialog is run through a scripted prompter that fills and answers it. A capture of
// the dialog is kept as PNG in the working folder.
#include <string>
#include <vector>

#include <fx.h>
#include <FXPNGImage.h>
#include <gtest/gtest.h>

#include "gui/growth_plan/options/user_growth_step_panel.hpp"
#include "gui/kit/controls/kel_float_table.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/windows/scripted_prompter.hpp"

namespace {

using namespace FX;

class UserGrowthStepPanelTest : public KelTest::KitWindowTest {
protected:
    static bool AcceptEnabled(KELDialogBox& dialog)
    {
        FXButton* accept = dialog.acceptButton;
        accept->getTarget()->handle(accept, FXSEL(SEL_UPDATE, accept->getSelector()), nullptr);
        return accept->isEnabled();
    }
    static UserGrowthStepPanel* PanelOf(FXDialogBox& dialog)
    {
        auto* box = dynamic_cast<KELDialogBox*>(&dialog);
        return box == nullptr ? nullptr : dynamic_cast<UserGrowthStepPanel*>(box->Page());
    }
    static std::vector<std::string> Cells(const UserGrowthStepPanel* panel)
    {
        std::vector<std::string> cells;
        for (int r = 0; r < panel->stepsTable->getNumRows(); ++r) cells.push_back(panel->stepsTable->getItemText(r, 0).text());
        return cells;
    }
    // Opens the cell editor on (row, 0) with `text`, left open as while the user types.
    static void TypeWithoutEnter(FXTable* table, int row, const char* text)
    {
        table->setCurrentItem(row, 0);
        table->startInput(row, 0);
        FXTextField* field = nullptr;
        for (FXWindow* w = table->getFirst(); w != nullptr; w = w->getNext())
            if (auto* f = dynamic_cast<FXTextField*>(w)) field = f;
        ASSERT_NE(field, nullptr);
        field->setText(text);
    }
    void Keep(FXDialogBox& dialog, const std::string& file)
    {
        Show(&dialog);
        ASSERT_TRUE(WaitFor([&] { return dialog.shown() && !app->hasChore(&dialog, FX::FXShell::ID_LAYOUT); }, "the dialog laid out"));
        FXPNGImage image(app, nullptr, IMAGE_KEEP, dialog.getWidth(), dialog.getHeight());
        Capture(image, &dialog);
        KitWindowTest::Keep(image, file);
        dialog.hide();
    }
};

TEST_F(UserGrowthStepPanelTest, WithoutStepsFiveEmptyRowsAndAcceptOff)
{
    app->create();
    KelTest::ScriptedPrompter prompter;
    prompter.fill = [&](FXDialogBox& dialog) {
        EXPECT_STREQ(dialog.getTitle().text(), "Define growth steps");
        UserGrowthStepPanel* panel = PanelOf(dialog);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->numSteps.Get(), 5);
        EXPECT_EQ(Cells(panel), std::vector<std::string>(5, ""));
        EXPECT_STREQ(panel->stepsTable->getColumnText(0).text(), "Step");
        EXPECT_STREQ(panel->stepsTable->getRowText(4).text(), "5");
        EXPECT_EQ(panel->stepsTable->getVisibleRows(), 5);
        EXPECT_FALSE(AcceptEnabled(*static_cast<KELDialogBox*>(&dialog)));
        Keep(dialog, "define_growth_steps_dialog.png");
    };
    prompter.Answer(0);  // Cancel
    KTools::List<double> result{7.0};
    EXPECT_FALSE(DefineGrowthSteps(window, KTools::List<double>(), result));
    ASSERT_EQ(result.Count(), 1);
    EXPECT_EQ(result[0], 7.0);
}

TEST_F(UserGrowthStepPanelTest, StepsShowTwelveWideAndAcceptHandsThemBack)
{
    app->create();
    KelTest::ScriptedPrompter prompter;
    prompter.fill = [&](FXDialogBox& dialog) {
        UserGrowthStepPanel* panel = PanelOf(dialog);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->numSteps.Get(), 3);
        // "%12.6g" of 0.1, 0.25 and 1234567 by hand.
        EXPECT_EQ(Cells(panel), (std::vector<std::string>{"         0.1", "        0.25", " 1.23457e+06"}));
        EXPECT_TRUE(AcceptEnabled(*static_cast<KELDialogBox*>(&dialog)));
        dialog.create();  // the cell editor is a window of the table
        KelTest::KitWindowTest::EditCell(panel->stepsTable, 2, 0, "0.5");
    };
    prompter.Answer(1);
    KTools::List<double> result;
    ASSERT_TRUE(DefineGrowthSteps(window, KTools::List<double>{0.1, 0.25, 1234567.0}, result));
    ASSERT_EQ(result.Count(), 3);
    EXPECT_EQ(result[0], 0.1);
    EXPECT_EQ(result[1], 0.25);
    EXPECT_EQ(result[2], 0.5);
}

TEST_F(UserGrowthStepPanelTest, ChangingTheNumberOfStepsKeepsTheRowsThatStay)
{
    app->create();
    KELDialogBox dialog(window, "Define growth steps");
    auto* panel = new UserGrowthStepPanel(dialog.container, &dialog);
    panel->numSteps.Set(5);  // the first update, as the dialog's filling makes it
    Show(&dialog);
    const char* typed[] = {"0.1", "0.2", "0.3", "0.4", "0.5"};
    for (int r = 0; r < 5; ++r) EditCell(panel->stepsTable, r, 0, typed[r]);
    EXPECT_TRUE(AcceptEnabled(dialog));
    panel->numSteps.Set(3);
    EXPECT_EQ(Cells(panel), (std::vector<std::string>{"0.1", "0.2", "0.3"}));
    EXPECT_TRUE(AcceptEnabled(dialog));
    panel->numSteps.Set(6);
    EXPECT_EQ(Cells(panel), (std::vector<std::string>{"0.1", "0.2", "0.3", "", "", ""}));
    EXPECT_FALSE(AcceptEnabled(dialog));
    for (int r = 3; r < 6; ++r) EditCell(panel->stepsTable, r, 0, "1e-2");
    EXPECT_TRUE(AcceptEnabled(dialog));
    KTools::List<double> steps;
    ASSERT_TRUE(panel->Steps(steps));
    ASSERT_EQ(steps.Count(), 6);
    EXPECT_EQ(steps[5], 0.01);
    // The dialog grew to hold the table.
    EXPECT_GE(dialog.getHeight(), dialog.getDefaultHeight());
    dialog.hide();
}

TEST_F(UserGrowthStepPanelTest, ACellThatIsNoNumberKeepsAcceptOff)
{
    app->create();
    KELDialogBox dialog(window, "Define growth steps");
    auto* panel = new UserGrowthStepPanel(dialog.container, &dialog);
    panel->numSteps.Set(2);
    Show(&dialog);
    for (const char* bad : {"abc", "0.1x", "1 2", "nan"}) {
        panel->stepsTable->setItemText(0, 0, "0.1");
        panel->stepsTable->setItemText(1, 0, bad);
        EXPECT_FALSE(AcceptEnabled(dialog)) << bad;
        EXPECT_FALSE(panel->Verify()) << bad;
    }
    // The text under an open editor counts: a typo there keeps Accept off, a number turns it on.
    panel->stepsTable->setItemText(1, 0, "");
    TypeWithoutEnter(panel->stepsTable, 1, "abc");
    EXPECT_FALSE(AcceptEnabled(dialog));
    TypeWithoutEnter(panel->stepsTable, 1, "0.2");
    EXPECT_TRUE(AcceptEnabled(dialog));
    EXPECT_TRUE(panel->Verify());  // takes the editor's text into the table
    EXPECT_STREQ(panel->stepsTable->getItemText(1, 0).text(), "0.2");
    dialog.hide();
}

TEST_F(UserGrowthStepPanelTest, TableShapeForTwelveNoneAndANegativeCount)
{
    app->create();
    KELDialogBox dialog(window, "Define growth steps");
    auto* panel = new UserGrowthStepPanel(dialog.container, &dialog);
    dialog.create();
    panel->numSteps.Set(12);
    EXPECT_EQ(panel->stepsTable->getNumRows(), 12);
    EXPECT_EQ(panel->stepsTable->getVisibleRows(), 10);
    EXPECT_TRUE((panel->stepsTable->getScrollStyle() & VSCROLLER_ALWAYS) != 0);
    EXPECT_TRUE((panel->stepsTable->getScrollStyle() & HSCROLLER_NEVER) != 0);
    EXPECT_STREQ(panel->stepsTable->getRowText(11).text(), "12");
    EXPECT_EQ(panel->stepsTable->getDefColumnWidth(), panel->stepsTable->getFont()->getTextWidth("0000000000", 10));
    panel->numSteps.Set(3);
    EXPECT_EQ(panel->stepsTable->getVisibleRows(), 3);
    EXPECT_TRUE((panel->stepsTable->getScrollStyle() & VSCROLLER_ALWAYS) == 0);
    panel->numSteps.Set(-2);
    EXPECT_EQ(panel->stepsTable->getNumRows(), 0);
    EXPECT_TRUE(AcceptEnabled(dialog));
    KTools::List<double> steps{1.0};
    ASSERT_TRUE(panel->Steps(steps));
    EXPECT_EQ(steps.Count(), 0);
}

TEST_F(UserGrowthStepPanelTest, AcceptingNoStepsHandsBackAnEmptyList)
{
    app->create();
    KelTest::ScriptedPrompter prompter;
    prompter.fill = [&](FXDialogBox& dialog) {
        UserGrowthStepPanel* panel = PanelOf(dialog);
        ASSERT_NE(panel, nullptr);
        panel->numSteps.Set(0);
        EXPECT_TRUE(AcceptEnabled(*static_cast<KELDialogBox*>(&dialog)));
    };
    prompter.Answer(1);
    KTools::List<double> result{3.0};
    ASSERT_TRUE(DefineGrowthSteps(window, KTools::List<double>(), result));
    EXPECT_EQ(result.Count(), 0);
}

}  // namespace
