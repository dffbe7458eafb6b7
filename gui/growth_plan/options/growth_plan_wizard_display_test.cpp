// The growth plan wizard on a display (label gui, under xvfb-run): its page for subcritical and
// quasi-static growth, walked through the page protocol (Activate, IsValid, Apply, NextPage),
// with plans whose flag words and limits are written by hand, the "Read from file" button on
// crack steps files written here, and the "Define steps" button through a scripted prompter.
// Captures of the page are kept as PNG in the working folder.
#include <string>
#include <vector>

#include <fx.h>
#include <FXPNGImage.h>
#include <gtest/gtest.h>

#include "gui/growth_plan/options/growth_plan_wizard.hpp"
#include "gui/growth_plan/options/user_growth_step_panel.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/controls/kel_float_table.hpp"
#include "gui/kit/dialogs/kel_message_box.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/windows/scripted_prompter.hpp"

namespace {

using namespace FX;

// Sets just the two types a test chooses the page by; the remaining parameters keep their
// defaults.
GrowthParams Params(int growthType, int extensionType)
{
    GrowthParams params;
    params.growth_type = growthType;
    params.extension_type = extensionType;
    return params;
}

// Collects the descendants of `root`, not `root` itself, depth first and in sibling order. The
// dynamic_cast also accepts derived classes: in FOX, buttons, check buttons and radio buttons are
// labels too, so All<FXLabel> returns them as well.
template <class T>
std::vector<T*> All(FXWindow* root)
{
    std::vector<T*> found;
    for (FXWindow* w = root->getFirst(); w != nullptr; w = w->getNext()) {
        if (auto* t = dynamic_cast<T*>(w)) found.push_back(t);
        const std::vector<T*> below = All<T>(w);
        found.insert(found.end(), below.begin(), below.end());
    }
    return found;
}

// The text must match exactly, including the blank after "=" in the row labels. The first match in
// tree order wins. A null result is used by some tests to show that a row is not on the page.
template <class T>
T* WithText(FXWindow* root, const char* text)
{
    for (T* w : All<T>(root))
        if (w->getText() == text) return w;
    return nullptr;
}

// Sends the button's command straight to its target, without mouse events. A disabled button would
// still fire, so tests that care about the state check isEnabled themselves.
void Press(FXButton* button) { button->getTarget()->handle(button, FXSEL(SEL_COMMAND, button->getSelector()), nullptr); }

// Fixture for the wizard tests. Most checks read widget state and the page's `values` without
// showing the wizard; only Keep shows it, so the tests that call Keep hide the wizard again before
// it goes out of scope.
class GrowthPlanWizardTest : public KelTest::KitWindowTest {
protected:
    // The page protocol as the wizard runs it for its single page, then Finish's update rule.
    static bool Walk(GrowthPlanWizard& wizard)
    {
        GrowthPlanPanel* page = wizard.page;
        page->Activate();
        const bool valid = page->IsValid();
        // Apply and NextPage run only on a valid page. The wizard has a single page, so NextPage
        // is expected to answer 0.
        if (valid) {
            page->Apply();
            EXPECT_EQ(page->NextPage(), 0);
        }
        FXButton* finish = wizard.finishButton;
        // FOX sends SEL_UPDATE when the event loop is idle. No loop runs at this point, so the
        // update is sent by hand; without it the Finish button would keep its earlier state and
        // the comparison with IsValid would mean nothing.
        finish->getTarget()->handle(finish, FXSEL(SEL_UPDATE, finish->getSelector()), nullptr);
        EXPECT_EQ(finish->isEnabled() != 0, valid);
        return valid;
    }
    // Paints `widget` and its children as they are now, so that a capture holds every child.
    static void RepaintAll(FXWindow* widget)
    {
        widget->repaint();
        for (FXWindow* child = widget->getFirst(); child != nullptr; child = child->getNext()) RepaintAll(child);
    }
    void Keep(FXTopWindow& top, const std::string& file)
    {
        Show(&top);
        // Waits until no layout chore is pending, since a capture taken earlier could show widgets
        // at old positions. A failed ASSERT leaves this helper only: the calling test runs on
        // without a picture.
        ASSERT_TRUE(WaitFor([&] { return top.shown() && !app->hasChore(&top, FX::FXShell::ID_LAYOUT); }, "the window laid out"));
        top.layout();
        RepaintAll(&top);
        // Pushes the queued paint requests to the display before the pixels are read back.
        app->flush(true);
        FXPNGImage image(app, nullptr, IMAGE_KEEP, top.getWidth(), top.getHeight());
        Capture(image, &top);
        // The qualified name is needed because this class's Keep hides the base class's Keep,
        // which takes an image.
        KitWindowTest::Keep(image, file);
    }
};

TEST_F(GrowthPlanWizardTest, SubcriticalPageLocksTheFirstThreeCriteria)
{
    app->create();
    GrowthPlanWizard wizard(window, "Growth plan", Params(GrowthParams::GrowthType::SUBCRITICAL, GrowthParams::ExtensionType::DIST));
    GrowthPlanPanel* page = wizard.page;
    ASSERT_NE(page->criteriaGroup, nullptr);
    // No plan has been set yet, so the ticks and the lock come from building the page, not from a
    // plan's flags.
    for (const char* text : {"Completed load schedule", "Critical stress intensity factor", "Threshold stress intensity factor"}) {
        KELCheckButtonObs* box = WithText<KELCheckButtonObs>(page, text);
        ASSERT_NE(box, nullptr) << text;
        EXPECT_EQ(box->getCheck(), TRUE) << text;
        EXPECT_FALSE(box->isEnabled()) << text;
    }
    KELCheckButtonObs* failure = WithText<KELCheckButtonObs>(page, "Crack front extension failure");
    ASSERT_NE(failure, nullptr);
    EXPECT_TRUE(failure->isEnabled());
    EXPECT_EQ(failure->getCheck(), FALSE);
    // No steps row in the step group: the steps limit is edited in the criteria.
    EXPECT_EQ(WithText<FXLabel>(page, "Number of Crack Growth Steps = "), nullptr);
    FXLabel* stepsLabel = WithText<FXLabel>(page, "Steps:");
    ASSERT_NE(stepsLabel, nullptr);
    // The label follows its criterion's tick box: it is off here and turns on below, once a plan
    // with bit 0x40 arrives.
    EXPECT_FALSE(stepsLabel->isEnabled());
    EXPECT_NE(WithText<KELRadioButtonObs>(page, "Constant crack growth increments"), nullptr);
    EXPECT_NE(WithText<FXButton>(page, "Read from file"), nullptr);

    GrowthPlan plan;
    plan.stepType = GrowthPlan::SCONST;
    plan.constStepSize = 0.02;
    plan.numSteps = 4;
    // 0x1, 0x4 and 0x10 are the three locked criteria and 0x40 is the steps limit, 0x55 together.
    plan.checkFlags = 0x1 | 0x4 | 0x10 | 0x40;
    wizard.SetPlan(plan);
    EXPECT_TRUE(stepsLabel->isEnabled());
    KELIntFieldObs* stepsField = nullptr;
    // Keeps the last integer field in tree order, which is the steps limit on this page. A further
    // integer field placed after it would make the checks below read the wrong one.
    for (KELIntFieldObs* f : All<KELIntFieldObs>(page)) stepsField = f;
    ASSERT_NE(stepsField, nullptr);
    EXPECT_STREQ(stepsField->getText().text(), "4");
    // Setting the bound value must refresh the field by itself, with no command from the widget.
    page->values.numSteps.Set(9);
    EXPECT_STREQ(stepsField->getText().text(), "9");
    EXPECT_TRUE(Walk(wizard));
    // The copy starts with 4 steps, so a 9 in it can only have come from the page. The one value
    // is written both as the number of steps and as the maximum.
    GrowthPlan out = plan;
    wizard.GetPlan(out);
    EXPECT_EQ(out.numSteps, 9);
    EXPECT_EQ(out.constStepSize, 0.02);
    EXPECT_EQ(out.maximumSteps, 9);
    Keep(wizard, "growth_plan_wizard_subcritical.png");
    wizard.hide();
}

// The locked criteria cannot be clicked, but they still follow the plan: flags without 0x1, 0x4
// and 0x10 show them unticked.
TEST_F(GrowthPlanWizardTest, ExtensionFailureAloneUnticksTheLockedCriteria)
{
    app->create();
    GrowthPlanWizard wizard(window, "Growth plan", Params(GrowthParams::GrowthType::SUBCRITICAL, GrowthParams::ExtensionType::CYCLES));
    GrowthPlanPanel* page = wizard.page;
    EXPECT_NE(WithText<KELRadioButtonObs>(page, "Constant cycle count increments"), nullptr);
    GrowthPlan plan;
    plan.stepType = GrowthPlan::SCONST;
    // 0x1000 and 0x20 are the bits behind "Crack front extension failure"; nothing else is set.
    plan.checkFlags = 0x1020;
    wizard.SetPlan(plan);
    EXPECT_EQ(WithText<KELCheckButtonObs>(page, "Crack front extension failure")->getCheck(), TRUE);
    for (const char* text : {"Completed load schedule", "Critical stress intensity factor", "Threshold stress intensity factor"})
        EXPECT_EQ(WithText<KELCheckButtonObs>(page, text)->getCheck(), FALSE) << text;
    EXPECT_TRUE(Walk(wizard));
    GrowthPlan out;
    // The target starts with bits the page has off, which shows that GetPlan clears bits as well
    // as setting them: 0x1435 less 0x15 for the locked three and less 0x400 gives 0x1020.
    out.checkFlags = 0x1435;
    wizard.GetPlan(out);
    EXPECT_EQ(out.checkFlags, 0x1020);  // 0x400 cleared, the locked three off
}

TEST_F(GrowthPlanWizardTest, GetPlanClearsTheHcfThresholdBit)
{
    app->create();
    GrowthPlanWizard wizard(window, "Growth plan", Params(GrowthParams::GrowthType::SUBCRITICAL, GrowthParams::ExtensionType::DIST));
    GrowthPlan plan;
    plan.stepType = GrowthPlan::SCONST;
    // 0x1435 is 0x1035 plus 0x400. SetPlan accepts the extra bit, and GetPlan takes it out even
    // though the same plan record is used for input and output.
    plan.checkFlags = 0x1435;
    plan.hcfThresholds = KTools::List<int>{2, 3};
    wizard.SetPlan(plan);
    EXPECT_TRUE(Walk(wizard));
    wizard.GetPlan(plan);
    EXPECT_EQ(plan.checkFlags, 0x1035);
    EXPECT_EQ(plan.hcfThresholds.Count(), 2);  // not the page's to change
}

TEST_F(GrowthPlanWizardTest, QuasiStaticStepsLimitReachesTheNumberOfSteps)
{
    app->create();
    GrowthPlanWizard wizard(window, "Growth plan", Params(GrowthParams::GrowthType::QUASI_STATIC, GrowthParams::ExtensionType::DIST));
    GrowthPlanPanel* page = wizard.page;
    // Without subcritical growth there is no criteria group, so the number of steps gets its own
    // row in the step group. Code that uses criteriaGroup has to allow for null.
    EXPECT_EQ(page->criteriaGroup, nullptr);
    ASSERT_NE(WithText<FXLabel>(page, "Number of Crack Growth Steps = "), nullptr);
    GrowthPlan plan;
    plan.stepType = GrowthPlan::SCONST;
    plan.checkFlags = 0x40;
    plan.numSteps = 7;
    // Starting from 0 shows that GetPlan raises the maximum: with 7 steps it must come back as at
    // least 7, or the limit set by 0x40 would end the growth before the plan is done.
    plan.maximumSteps = 0;
    wizard.SetPlan(plan);
    EXPECT_TRUE(Walk(wizard));
    wizard.GetPlan(plan);
    EXPECT_EQ(plan.checkFlags, 0x40);
    EXPECT_GE(plan.maximumSteps, 7);
    Keep(wizard, "growth_plan_wizard_quasi_static.png");
    wizard.hide();
}

TEST_F(GrowthPlanWizardTest, UserPlanWithoutStepsKeepsFinishOffUntilAFileIsRead)
{
    app->create();
    GrowthPlanWizard wizard(window, "Growth plan", Params(GrowthParams::GrowthType::QUASI_STATIC, GrowthParams::ExtensionType::DIST));
    GrowthPlanPanel* page = wizard.page;
    GrowthPlan plan;
    plan.stepType = GrowthPlan::SUSER;
    plan.checkFlags = 0x40;
    wizard.SetPlan(plan);
    // The list is empty, so the page is invalid: Walk skips Apply and checks that Finish is off.
    EXPECT_FALSE(Walk(wizard));
    EXPECT_TRUE(page->defineRow->shown());
    EXPECT_FALSE(page->tableRow->shown());
    EXPECT_TRUE(WithText<FXButton>(page, "Define steps")->isEnabled());

    // The empty line between the numbers is skipped, so this file holds two steps and is no format
    // error.
    const std::string path = HomeFile("steps.txt", "0.1\n\n0.2\n");
    KelTest::ScriptedPrompter prompter;
    prompter.AnswerFile(path.c_str());
    Press(WithText<FXButton>(page, "Read from file"));
    // One question means the file choice alone; an error box would have been recorded as a second
    // one.
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].title, "Crack steps file");
    ASSERT_EQ(page->values.userSteps.Count(), 2);
    EXPECT_EQ(page->values.userSteps[0], 0.1);
    EXPECT_EQ(page->values.userSteps[1], 0.2);
    // The step count follows the length of the list that was read, here 2, without being typed.
    EXPECT_EQ(page->values.numSteps.Get(), 2);
    EXPECT_FALSE(page->defineRow->shown());
    EXPECT_TRUE(page->tableRow->shown());
    EXPECT_EQ(page->stepsTable->getNumRows(), 2);
    // The table pads numbers on the left, so the leading blanks belong to the expected text.
    EXPECT_STREQ(page->stepsTable->getItemText(1, 0).text(), "         0.2");
    EXPECT_FALSE(page->stepsTable->isEditable());  // the steps change through "Edit" only
    // The same walk that failed before the file was read now passes, because the list is no longer
    // empty.
    EXPECT_TRUE(Walk(wizard));
    wizard.GetPlan(plan);
    ASSERT_EQ(plan.userSteps.Count(), 2);
    EXPECT_EQ(plan.numSteps, 2);
    Keep(wizard, "growth_plan_wizard_user_steps.png");
    wizard.hide();
}

TEST_F(GrowthPlanWizardTest, BadCrackStepsFilesLeaveThePlanUnchanged)
{
    app->create();
    GrowthPlanWizard wizard(window, "Growth plan", Params(GrowthParams::GrowthType::QUASI_STATIC, GrowthParams::ExtensionType::DIST));
    GrowthPlanPanel* page = wizard.page;
    GrowthPlan plan;
    plan.stepType = GrowthPlan::SUSER;
    // A list with a known content, so that a partial read would show up as a changed value or
    // count.
    plan.userSteps = KTools::List<double>{0.5};
    plan.numSteps = 1;
    wizard.SetPlan(plan);
    struct Case {
        const char* name;
        const char* text;
        const char* message;  // with the path after it and ")"
    };
    // In two.txt the first line is good and the second is not, so the 0.1 already read must be
    // dropped too. In blank.txt the line with a single blank counts as empty, which leads to the
    // "no increments" message and not to the format error.
    const Case cases[] = {
        {"two.txt", "0.1\n1 2\n", "Format error in file ("},
        {"word.txt", "abc\n", "Format error in file ("},
        {"empty.txt", "", "No crack increments read from file ("},
        {"blank.txt", "\n \n", "No crack increments read from file ("},
    };
    for (const Case& c : cases) {
        const std::string path = HomeFile(c.name, c.text);
        // A new prompter for each case starts with an empty `asked` list. The answers are queued
        // in the order the handler asks: first the file, then the OK of the error box.
        KelTest::ScriptedPrompter prompter;
        prompter.AnswerFile(path.c_str());
        prompter.Answer(KELMessageBox::ID_CLICKED_OK);
        // The table row is shown: "Edit" opens the dialog, and there is no "Read from file"
        // to press any more. The handler is the one the button sends to.
        page->handle(nullptr, FXSEL(SEL_COMMAND, GrowthPlanPanel::ID_READ_STEPS), nullptr);
        ASSERT_EQ(prompter.asked.size(), 2u) << c.name;
        EXPECT_EQ(prompter.asked[1].kind, MessageKind::Error);
        EXPECT_EQ(prompter.asked[1].title, "File Format Error") << c.name;
        EXPECT_EQ(prompter.asked[1].text, std::string(c.message) + path + ")") << c.name;
        ASSERT_EQ(page->values.userSteps.Count(), 1) << c.name;
        EXPECT_EQ(page->values.userSteps[0], 0.5) << c.name;
        EXPECT_EQ(page->values.numSteps.Get(), 1) << c.name;
    }
    // A cancelled file choice changes nothing and asks nothing more.
    KelTest::ScriptedPrompter prompter;
    prompter.CancelFile();
    page->handle(nullptr, FXSEL(SEL_COMMAND, GrowthPlanPanel::ID_READ_STEPS), nullptr);
    EXPECT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(page->values.userSteps.Count(), 1);
}

TEST_F(GrowthPlanWizardTest, DefinedStepsReplaceTheListAndTwelveShowTenRows)
{
    app->create();
    GrowthPlanWizard wizard(window, "Growth plan", Params(GrowthParams::GrowthType::SUBCRITICAL, GrowthParams::ExtensionType::TIME));
    GrowthPlanPanel* page = wizard.page;
    GrowthPlan plan;
    plan.stepType = GrowthPlan::SUSER;
    wizard.SetPlan(plan);
    KelTest::ScriptedPrompter prompter;
    // `fill` stands in for the user's typing in the dialog, and the queued answer then closes it:
    // 1 accepts, 0 cancels. An ASSERT that fails in the lambda leaves the lambda only.
    prompter.fill = [&](FXDialogBox& dialog) {
        auto* panel = dynamic_cast<UserGrowthStepPanel*>(static_cast<KELDialogBox&>(dialog).Page());
        ASSERT_NE(panel, nullptr);
        // The count goes first so that rows 0 to 11 exist when they are written. Row r gets 0.5 *
        // (r + 1), so the last one holds 6.0.
        panel->numSteps.Set(12);
        for (int r = 0; r < 12; ++r) panel->stepsTable->setItemText(r, 0, FXStringVal(0.5 * (r + 1)));
    };
    prompter.Answer(1);
    Press(WithText<FXButton>(page, "Define steps"));
    ASSERT_EQ(page->values.userSteps.Count(), 12);
    EXPECT_EQ(page->values.userSteps[11], 6.0);
    EXPECT_EQ(page->values.numSteps.Get(), 12);
    // The table grows with the list up to the page's visibleRows, 10 by default. Twelve steps
    // exceed that, so the scroll bar is switched on.
    EXPECT_EQ(page->stepsTable->getVisibleRows(), 10);
    EXPECT_TRUE((page->stepsTable->getScrollStyle() & VSCROLLER_ALWAYS) != 0);
    // Row headers count from 1 while row indexes count from 0.
    EXPECT_STREQ(page->stepsTable->getRowText(11).text(), "12");

    // "Edit" opens the dialog on the list; three steps show three rows and no scroll bar.
    prompter.fill = [&](FXDialogBox& dialog) {
        auto* panel = dynamic_cast<UserGrowthStepPanel*>(static_cast<KELDialogBox&>(dialog).Page());
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->numSteps.Get(), 12);
        EXPECT_STREQ(panel->stepsTable->getItemText(0, 0).text(), "         0.5");
        // Lowering the count cuts the list at its end: the first three steps stay, so index 2
        // still holds 0.5 * 3 = 1.5.
        panel->numSteps.Set(3);
    };
    prompter.Answer(1);
    Press(WithText<FXButton>(page, "Edit"));
    ASSERT_EQ(page->values.userSteps.Count(), 3);
    EXPECT_EQ(page->values.userSteps[2], 1.5);
    EXPECT_EQ(page->stepsTable->getVisibleRows(), 3);
    EXPECT_TRUE((page->stepsTable->getScrollStyle() & VSCROLLER_ALWAYS) == 0);

    // Cancel keeps the list.
    prompter.fill = nullptr;
    prompter.Answer(0);
    Press(WithText<FXButton>(page, "Edit"));
    EXPECT_EQ(page->values.userSteps.Count(), 3);
    EXPECT_TRUE(Walk(wizard));
}

TEST_F(GrowthPlanWizardTest, AComputedPlanSelectsNoChoiceAndEnablesNoRow)
{
    app->create();
    GrowthPlanWizard wizard(window, "Growth plan", Params(GrowthParams::GrowthType::USER_POINTS, GrowthParams::ExtensionType::PASSES));
    GrowthPlanPanel* page = wizard.page;
    GrowthPlan plan;  // the defaults: one step of type COMPUTED
    ASSERT_EQ(plan.stepType, GrowthPlan::COMPUTED);
    wizard.SetPlan(plan);
    // A computed plan matches none of the three choices, so no radio button may be ticked and the
    // rows that belong to them stay disabled. The texts are those for extension counted in passes.
    for (const char* text : {"Constant number of passes increments", "Linearly increasing/decreasing pass increments",
                             "User specified number of passes for each step"}) {
        KELRadioButtonObs* choice = WithText<KELRadioButtonObs>(page, text);
        ASSERT_NE(choice, nullptr) << text;
        EXPECT_EQ(choice->getCheck(), FALSE) << text;
    }
    for (const char* text : {"Number of passes for each step = ", "First number of passes = ",
                             "Change in number of passes at each step = "}) {
        FXLabel* label = WithText<FXLabel>(page, text);
        ASSERT_NE(label, nullptr) << text;
        EXPECT_FALSE(label->isEnabled()) << text;
    }
    EXPECT_FALSE(WithText<FXButton>(page, "Define steps")->isEnabled());
    // The empty list of user steps does not matter here, since only the user-defined type requires
    // steps.
    EXPECT_TRUE(Walk(wizard));
    GrowthPlan out;
    wizard.GetPlan(out);
    EXPECT_EQ(out.stepType, GrowthPlan::COMPUTED);
    EXPECT_EQ(out.checkFlags, GrowthPlan::kDefaultChecks);  // 0x1035: every bit of it is the page's
}

TEST_F(GrowthPlanWizardTest, ALimitTypedWhileUntickedIsNotWritten)
{
    app->create();
    GrowthPlanWizard wizard(window, "Growth plan", Params(GrowthParams::GrowthType::SUBCRITICAL, GrowthParams::ExtensionType::CYCLES));
    GrowthPlanPanel* page = wizard.page;
    GrowthPlan plan;
    plan.stepType = GrowthPlan::SCONST;
    // Bit 0x80, the cycles limit, is absent, so that criterion starts unticked and its label
    // disabled.
    plan.checkFlags = 0x35;
    plan.maximumCycles = 1000.0;
    wizard.SetPlan(plan);
    FXLabel* cycles = WithText<FXLabel>(page, "Cycles:");
    ASSERT_NE(cycles, nullptr);
    EXPECT_FALSE(cycles->isEnabled());
    // The value changes while the criterion is off. GetPlan must leave the plan's own 1000 in
    // place.
    page->values.cyclesLimit.Set(2e6);
    EXPECT_TRUE(Walk(wizard));
    wizard.GetPlan(plan);
    EXPECT_EQ(plan.maximumCycles, 1000.0);
    // Ticked as a click does: the box's state, then its command to itself.
    KELCheckButtonObs* box = WithText<KELCheckButtonObs>(page, "Maximum number of load cycles");
    // In FOX, setCheck changes the look without sending a command. The handle call that follows
    // passes the new state on to the bound value, which in turn enables the label.
    box->setCheck(TRUE);
    box->handle(box, FXSEL(SEL_COMMAND, kBoundCommandId), nullptr);
    EXPECT_TRUE(cycles->isEnabled());
    wizard.GetPlan(plan);
    // The 2e6 set earlier was kept by the page all along and is written now that its criterion is
    // on.
    EXPECT_EQ(plan.maximumCycles, 2e6);
    EXPECT_EQ(plan.checkFlags, 0x1035 | 0x80);  // 0x20 of 0x35 is a failure bit: both come back
}

}  // namespace
