// The simple wizard's cyclic, transient and hold pages on a display: the widgets bound to the
// record enable Finish by the page rules, and Finish builds the schedule whose written text is
// checked against a hand-written one.
#include "gui/load_schedule/simple_pages.hpp"

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <FXPNGImage.h>
#include <gtest/gtest.h>

#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/plots/float_table.hpp"
#include "gui/load_schedule/load_schedule_wizard.hpp"
#include "gui/load_schedule/load_step_display.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/windows/scripted_prompter.hpp"

namespace {

using namespace FX;

// A fixed directory that gathers the pictures from all the tests; Picture creates it when it is
// absent.
const std::string kScreens = "/tmp/loadsched_screens";

// Load steps 1 and 2 with one substep each, enough for the tests to pick either step.
LoadStepMap TwoSteps()
{
    LoadStepMap map;
    map.AddSubStep(1, 1);
    map.AddSubStep(2, 1);
    return map;
}

// The float entries inside `window`, in creation order.
void FloatFields(FXWindow* window, std::vector<KELFloatFieldObs*>& out)
{
    // Goes depth first, adding a field before looking inside it, so fields from an earlier row
    // come before those of later rows. The hold test depends on this to find its time entry at
    // index 0.
    for (FXWindow* child = window->getFirst(); child != nullptr; child = child->getNext()) {
        if (auto* field = dynamic_cast<KELFloatFieldObs*>(child)) out.push_back(field);
        FloatFields(child, out);
    }
}

std::string Written(const FatigueLoadSchedule& schedule)
{
    std::ostringstream out;
    schedule.Write(out, "");
    return out.str();
}

class SimplePagesTest : public KelTest::KitWindowTest {
protected:
    // Lays out, captures and stores a widget. A failed ASSERT here leaves only this helper, and
    // the calling test goes on.
    void Picture(FXWindow* widget, const std::string& file)
    {
        widget->layout();
        app->forceRefresh();
        // FOX does layout in a deferred chore. Capturing before it has run could record stale
        // sizes, and the image below takes its width and height from the widget.
        ASSERT_TRUE(WaitFor([&] { return !app->hasChore(widget->getShell(), FX::FXShell::ID_LAYOUT); }, "the window laid out"));
        FXPNGImage image(app, nullptr, IMAGE_KEEP, widget->getWidth(), widget->getHeight());
        Capture(image, widget);
        Keep(image, file);
        std::filesystem::create_directories(kScreens);
        // Overwrites, so that a picture left by an earlier run does not make the copy fail.
        std::filesystem::copy_file(file, kScreens + "/" + file, std::filesystem::copy_options::overwrite_existing);
    }
    // Returns null for an unknown page name, which lets the test fail on an assertion instead of
    // dereferencing nothing.
    KELWizardDBox* StepOf(LoadScheduleWizard& wizard, const char* name)
    {
        const auto* item = wizard.pages.Lookup(name);
        return item != nullptr ? item->dialog : nullptr;
    }
};

// R = 1.0 keeps Finish disabled and 0.999 enables it; "Repeat FOREVER" disables the count entry
// and repeats the root forever.
TEST_F(SimplePagesTest, ConstantAmplitudeSingleBlockFollowsRatioAndRepeat)
{
    Show();
    LoadScheduleWizard wizard(window, 2, 2, TwoSteps());
    auto* step = StepOf(wizard, "simp_const_amp_single");
    ASSERT_NE(step, nullptr);
    auto* page = dynamic_cast<SimpConstAmpSingle*>(wizard.pages.Lookup("simp_const_amp_single")->panel);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(wizard.data.repeatCount.Get(), 1) << "the wizard presets one repetition";
    // Written straight into the record, which works because this page has no picker whose list
    // would replace it on Apply.
    wizard.data.primarySteps.items.Append(LoadStepList::LoadStepItem(2, -1, 1.0, 1.0, 0.0));
    // Together with 0.999 below this pins the limit: R must be less than 1, and 1.0 itself is
    // refused.
    wizard.data.stressRatio.Set(1.0);
    EXPECT_FALSE(page->IsValid());
    wizard.data.stressRatio.Set(0.999);
    EXPECT_TRUE(page->IsValid());
    // A zero count is refused only while the mode is 0; switching to forever below makes the page
    // valid with the count still 0.
    wizard.data.repeatCount.Set(0);
    EXPECT_FALSE(page->IsValid());
    wizard.data.repeatMode.Set(1);
    EXPECT_TRUE(page->IsValid());
    Show(step);
    Picture(step, "simple_const_amp_single.png");
    page->Apply();
    ASSERT_NE(wizard.data.schedule, nullptr);
    // Forever belongs to the root, while the cyclic event inside keeps a repeat count of 1. The
    // substep -1 given above is written as NONE.
    EXPECT_EQ(Written(*wizard.data.schedule),
              "FATIGUE_LOAD_SCHEDULE\n(\n    VERSION: 2\n    SCHEDULE (\n    REPEAT_COUNT: FOREVER\n"
              "        NUM_CHILDREN: 1\n        SIMPLE_CYCLIC (\n            REPEAT_COUNT: 1\n"
              "            R: 0.999\n            KMAX: \n                ONE_STEP: 2 NONE 1 1 0\n        )\n"
              "    )\n)\n");
}

// Three blocks typed into the table give three events in row order, their counts truncated.
TEST_F(SimplePagesTest, MultipleBlocksComeFromTheTable)
{
    Show();
    LoadScheduleWizard wizard(window, 2, 2, TwoSteps());
    auto* page = dynamic_cast<SimpConstAmpMult*>(wizard.pages.Lookup("simp_const_amp_mult")->panel);
    ASSERT_NE(page, nullptr);
    // The five rows come from the constructor's initial block count.
    EXPECT_EQ(page->table->getNumRows(), 5);
    EXPECT_EQ(std::string(page->table->getColumnText(0).text()), "R");
    EXPECT_EQ(std::string(page->table->getColumnText(1).text()), "Cycles");
    page->table->setItemText(0, 0, "0.1");
    page->table->setItemText(1, 0, "0.5");
    // Goes through the observer as an edit of the count field would, cutting the table from five
    // rows to three.
    page->blocks.Set(3);
    EXPECT_EQ(std::string(page->table->getItemText(1, 0).text()), "0.5") << "rows kept keep their texts";
    // Some cells are still empty, the cycles of the first two rows among them, so the table is not
    // complete.
    EXPECT_FALSE(page->IsValid());
    // The count 2500.9 tells truncation from rounding: the event must get 2500, where rounding
    // would give 2501.
    const char* cells[3][2] = {{"0.1", "1000"}, {"0.5", "2500.9"}, {"0.0", "10"}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 2; ++c) page->table->setItemText(r, c, cells[r][c]);
    EXPECT_TRUE(page->IsValid());
    page->table->setItemText(2, 1, "-");
    EXPECT_FALSE(page->IsValid()) << "a lone sign is no number";
    page->table->setItemText(2, 1, "10");
    // The step would normally come from the page before; this page neither picks nor checks it.
    wizard.data.primarySteps.items.Append(LoadStepList::LoadStepItem(1, -1, 1.0, 1.0, 0.0));
    Show(wizard.pages.Lookup("simp_const_amp_mult")->dialog);
    Picture(wizard.pages.Lookup("simp_const_amp_mult")->dialog, "simple_const_amp_mult.png");
    page->Apply();
    ASSERT_EQ(wizard.data.schedule->root->children.Count(), 3);
    const int counts[] = {1000, 2500, 10};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(wizard.data.schedule->root->children[i]->repeatCount, counts[i]);
    // The cycle counts sit on the three events, and the root runs through them once.
    EXPECT_EQ(wizard.data.schedule->root->repeatCount, 1);
}

// The transient page's factor entry is enabled only with the interpolation chosen; the event's
// source is 5 with the factor 0.25.
TEST_F(SimplePagesTest, TransientInterpolationEnablesItsFactor)
{
    Show();
    LoadScheduleWizard wizard(window, 2, 2, TwoSteps());
    auto* item = wizard.pages.Lookup("simp_transient");
    ASSERT_NE(item, nullptr);
    auto* page = dynamic_cast<SimpleTransientPanel*>(item->panel);
    ASSERT_NE(page, nullptr);
    // Fills the picker directly, which does not reach the record: the page is still invalid
    // afterwards.
    page->pickers[0]->SetLoadSteps(LoadStepList(LoadStepList::LoadStepItem(1, LoadStepList::ALL, 1.0, 1.0, 0.0)),
                                   TwoSteps(), 2);
    EXPECT_FALSE(page->IsValid()) << "the record has no step until the picker reports one";
    // Plays the part of the picker's changed flag. Tag 0 is the page's only picker, and its list
    // is now copied into primarySteps.
    page->Update(true, 0);
    EXPECT_TRUE(page->IsValid());
    wizard.data.tempDependent.Set(true);
    // On this page 3 is interpolation and 4 the external file, so the file text must be disabled
    // here and enabled after the change to 4.
    wizard.data.tempSource.Set(3);
    wizard.data.interpFactor.Set(0.25);
    EXPECT_FALSE(page->fileText->isEnabled());
    wizard.data.tempSource.Set(4);
    EXPECT_TRUE(page->fileText->isEnabled());
    EXPECT_FALSE(page->IsValid()) << "external temperatures without a file";
    // Back to interpolation, since the external source without a file would leave the page invalid
    // before Apply.
    wizard.data.tempSource.Set(3);
    item->dialog->resize(item->dialog->getDefaultWidth(), item->dialog->getDefaultHeight());
    Show(item->dialog);
    Picture(item->dialog, "simple_transient.png");
    page->Apply();
    const LoadEvent& event = *wizard.data.schedule->root->children[0];
    // The event numbers its sources differently from the page: the radio value 3 becomes 5 in the
    // built event.
    EXPECT_EQ(event.tempSource, 5);
    EXPECT_EQ(event.interpParam, 0.25);
    EXPECT_EQ(event.repeatCount, 1);
}

// Hold FOREVER writes "HOLD_TIME: FOREVER"; a zero hold time keeps Finish disabled.
TEST_F(SimplePagesTest, HoldForeverWritesForever)
{
    Show();
    LoadScheduleWizard wizard(window, 2, 2, TwoSteps());
    auto* item = wizard.pages.Lookup("simp_hold_time");
    ASSERT_NE(item, nullptr);
    auto* page = dynamic_cast<SimpleHoldTimePanel*>(item->panel);
    ASSERT_NE(page, nullptr);
    wizard.data.primarySteps.items.Append(LoadStepList::LoadStepItem(2, -1, 1.0, 1.0, 0.0));
    // The picker needs the same list as the record. The record's copy serves IsValid, but Apply
    // overwrites it with the picker's, and an empty picker would wipe the step.
    page->pickers[0]->SetLoadSteps(wizard.data.primarySteps, TwoSteps(), 2);
    wizard.data.holdTime.Set(0.0);
    EXPECT_FALSE(page->IsValid());
    std::vector<KELFloatFieldObs*> fields;
    FloatFields(page, fields);
    // Index 0 is the hold-time entry, because the page creates that group before the temperature
    // group with its constant-temperature field.
    ASSERT_GE(fields.size(), 1u);
    EXPECT_TRUE(fields[0]->isEnabled());
    // Mode 1 stands for hold forever on this page, so the zero hold time no longer matters and its
    // entry is disabled.
    wizard.data.repeatMode.Set(1);
    EXPECT_TRUE(page->IsValid());
    EXPECT_FALSE(fields[0]->isEnabled()) << "the hold-time entry waits for \"Hold time: \"";
    Show(item->dialog);
    Picture(item->dialog, "simple_hold_time.png");
    page->Apply();
    // The leading spaces are part of the match, so the line must also sit at the right nesting
    // depth.
    EXPECT_NE(Written(*wizard.data.schedule).find("            HOLD_TIME: FOREVER\n"), std::string::npos);
    // Inside the event, forever is stored as a hold time of -1, not as the 0 still in the record.
    EXPECT_EQ(wizard.data.schedule->root->children[0]->holdTime, -1.0);
}

}  // namespace
