// The growth commands' run of the growth-parameter wizard (label gui, under xvfb-run): through
// the production prompter the step dialogs run their real nested modal loops, Next by Next to
// Finish or to Cancel; through a test prompter the first step is answered as one modal dialog.
// The parameters handed back are checked against the input record's text (its own writer).
#include <string>

#include <fx.h>
#include <gtest/gtest.h>

#include "gui/commands/growth/grow_wizards.hpp"
#include "gui/growth_params/quasi_static_panel.hpp"
#include "gui/kit/dialogs/ui_prompter.hpp"
#include "records/history/crack_growth.hpp"
#include "testsupport/records/growth_param_records.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/windows/scripted_prompter.hpp"

namespace {

using GrowthParamTesting::FullQuasiStaticRecord;
using GrowthParamTesting::WriteText;
using KelTest::TimedAction;

class RunGrowthParamWizardTest : public KelTest::KitWindowTest {
protected:
    // A Next press on the step shown at `ms`, which must allow it.
    void NextAt(TimedAction& action, GrowthParamWizard& wizard, const std::string& page, int ms)
    {
        action.action = [this, &wizard, page] {
            ASSERT_GT(wizard.history.Count(), 0);
            const KELVsWizard::DAGItem* item = wizard.pages.Lookup(page.c_str());
            ASSERT_NE(item, nullptr) << page;
            EXPECT_EQ(wizard.history[-1].panel, item->panel) << page;
            EXPECT_TRUE(item->dialog->shown()) << page;
            EXPECT_TRUE(item->panel->IsValid()) << page;
            shownPages += page + " ";
            wizard.Next();
        };
        app->addTimeout(&action, TimedAction::ID_RUN, ms);
    }
    std::string shownPages;
};

TEST_F(RunGrowthParamWizardTest, ProductionRunGoesStepByStepToFinish)
{
    app->create();
    CrackGrowth history;
    history.SetSymmetry(0, 0, false);
    const GrowthParams input = FullQuasiStaticRecord();
    GrowthParamWizard wizard(window, 2, 2, &history, nullptr, true, true);
    wizard.SetGrowthParams(input);
    TimedAction type, kink, qs;
    NextAt(type, wizard, "type", 300);
    NextAt(kink, wizard, "kink", 700);
    NextAt(qs, wizard, "qs", 1100);
    TimedAction guard([&] { wizard.Cancel(); });  // ends a run that went astray
    app->addTimeout(&guard, TimedAction::ID_RUN, 8000);
    EXPECT_TRUE(RunGrowthParamWizard(wizard));
    app->removeTimeout(&guard, TimedAction::ID_RUN);
    EXPECT_FALSE(guard.ran);
    EXPECT_EQ(shownPages, "type kink qs ");
    // The last step's Next reads as Finish.
    EXPECT_EQ(std::string(wizard.pages.Lookup("qs")->dialog->nextButton->getText().text()), "Finish");
    GrowthParams out = input;
    wizard.GetGrowthParams(out);
    EXPECT_EQ(WriteText(out), WriteText(input));
}

TEST_F(RunGrowthParamWizardTest, CancelOnALaterStepAnswersFalse)
{
    app->create();
    CrackGrowth history;
    history.SetSymmetry(0, 0, false);
    GrowthParamWizard wizard(window, 2, 2, &history, nullptr, false, true);
    wizard.SetGrowthParams(FullQuasiStaticRecord());
    TimedAction type;
    NextAt(type, wizard, "type", 300);
    TimedAction cancel([&] {
        EXPECT_EQ(wizard.history[-1].panel, wizard.pages.Lookup("kink")->panel);
        wizard.Cancel();
    });
    app->addTimeout(&cancel, TimedAction::ID_RUN, 700);
    EXPECT_FALSE(RunGrowthParamWizard(wizard));
    EXPECT_TRUE(cancel.ran);
}

TEST_F(RunGrowthParamWizardTest, TestPromptersAnswerTheFirstStep)
{
    GrowthParamWizard shown(window, 2, 2, nullptr, nullptr, false, true);
    GrowthParamWizard hidden(window, 2, 2, nullptr, nullptr, true, false);
    KelTest::ScriptedPrompter prompter;
    prompter.Answer(1);
    prompter.Answer(0);
    EXPECT_TRUE(RunGrowthParamWizard(shown));
    EXPECT_FALSE(RunGrowthParamWizard(hidden));
    ASSERT_EQ(prompter.asked.size(), 2u);
    EXPECT_EQ(prompter.asked[0].title, "Growth Type");
    EXPECT_EQ(prompter.asked[1].title, "Kink angle model");
}

}  // namespace
