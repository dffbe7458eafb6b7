// The choosers of the result dialog levels on the real toolkit: the entries, enabled state and
// shown rows of the load-step, front, sub-step and crack-step lists, and the load-step change the
// crack-front dialogs share (the "sum" entry with the single "FINAL", a load step's sub-steps or
// "NA"), which moves the choices without telling their observers. Every expected entry is
// written out by hand from the list rules.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gui/kit/controls/bound_controls.hpp"
#include "gui/results/dialogs/plot_dialog_levels.hpp"
#include "records/base/load_step_map.hpp"
#include "records/history/crack_growth.hpp"
#include "testsupport/windows/kit_window_testing.hpp"

namespace {

class NoPages : public PlotDialogExportItem {
public:
    explicit NoPages(PlotDialogBase* owner) : PlotDialogExportItem(owner, 62, 63, 1, 2, 4) {}
    ChkItems GetContentItems() override { return {}; }
    ChkItems GetOptionItems() override { return {}; }
};

// The fullest level with one export page; its protected helpers opened for the test.
class Levels : public PlotLoadSubFrontStepDialog {
public:
    using PlotLoadSubFrontStepDialog::PlotLoadSubFrontStepDialog;
    using PlotLoadSubFrontDialog::LoadStepChange;
    using PlotLoadSubFrontDialog::SetSingleSubStep;

    std::vector<std::unique_ptr<PlotDialogItem>> CreateItems() override
    {
        std::vector<std::unique_ptr<PlotDialogItem>> list;
        list.push_back(std::make_unique<NoPages>(this));
        return list;
    }
    std::unique_ptr<FileOutputTable> GetOutputTable(int) override { return nullptr; }
    void WriteFile(const KTools::String&, int, FileOutputTable*, const KTools::String&) override {}
    void SubStepChanged(int subStep) override { subStepCalls.push_back(subStep); }
    void UpdateItemStates() override { ++itemStateCalls; }

    std::vector<int> subStepCalls;
    int itemStateCalls = 0;
};

class Counter : public IntObserver {
public:
    void Update(int, int) override { ++calls; }
    int calls = 0;
};

std::vector<std::string> Entries(KELIntListBoxObs* box)
{
    std::vector<std::string> out;
    for (int i = 0; i < box->getNumItems(); ++i) out.emplace_back(box->getItemText(i).text());
    return out;
}

using Texts = std::vector<std::string>;

class LevelChoosersDisplay : public KelTest::KitWindowTest {
protected:
    void SetUp() override
    {
        KitWindowTest::SetUp();
        if (HasFatalFailure()) return;
        dialog = new Levels(window, &history);
        dialog->Build();
        Show();
    }

    CrackGrowth history;
    Levels* dialog = nullptr;
};

TEST_F(LevelChoosersDisplay, ListsFollowTheirCounts)
{
    dialog->SetNumLoadSteps(1);
    EXPECT_EQ(Entries(dialog->loadStepList), (Texts{"1"}));
    EXPECT_FALSE(dialog->loadStepList->isEnabled());
    EXPECT_EQ(dialog->loadSteps.sumPosition, 0);

    dialog->SetNumLoadSteps(2);
    EXPECT_EQ(Entries(dialog->loadStepList), (Texts{"1", "2", "sum"}));
    EXPECT_TRUE(dialog->loadStepList->isEnabled());
    EXPECT_EQ(dialog->loadSteps.sumPosition, 2);
    EXPECT_EQ(dialog->loadStepList->getNumVisible(), 3);

    dialog->SetNumSubSteps(1);
    EXPECT_EQ(Entries(dialog->subStepList), (Texts{"NA"}));
    EXPECT_FALSE(dialog->subStepList->isEnabled());
    EXPECT_EQ(dialog->subSteps.codes.Count(), 1);
    EXPECT_EQ(dialog->subSteps.codes[0], 1);

    dialog->SetNumSubSteps(3);
    EXPECT_EQ(Entries(dialog->subStepList), (Texts{"FINAL", "2", "1", "ALL"}));
    ASSERT_EQ(dialog->subSteps.codes.Count(), 4);
    EXPECT_EQ(dialog->subSteps.codes[0], 3);
    EXPECT_EQ(dialog->subSteps.codes[1], 2);
    EXPECT_EQ(dialog->subSteps.codes[2], 1);
    EXPECT_EQ(dialog->subSteps.codes[3], -1);

    dialog->SetNumCrackSteps(4);
    EXPECT_EQ(Entries(dialog->crackStepList), (Texts{"3", "2", "1", "0"}));

    dialog->SetNumFronts(20);
    EXPECT_EQ(dialog->frontList->getNumItems(), 20);
    EXPECT_EQ(dialog->frontList->getNumVisible(), 15);
    // No front at all: one disabled placeholder, nothing to choose.
    dialog->SetNumFronts(0);
    EXPECT_EQ(Entries(dialog->frontList), (Texts{"--"}));
    EXPECT_FALSE(dialog->frontList->isEnabled());
}

TEST_F(LevelChoosersDisplay, ARefilledListShowsTheChosenEntry)
{
    dialog->SetNumLoadSteps(3);
    dialog->loadStepChoice.Set(2);
    dialog->SetNumLoadSteps(3);
    EXPECT_EQ(dialog->loadStepList->getCurrentItem(), 2);
    EXPECT_EQ(dialog->loadStepChoice.Get(), 2);
}

TEST_F(LevelChoosersDisplay, LoadStepChangeSettlesSumSubStepsOrNaWithoutTellingTheObservers)
{
    // Two load steps; load step 1 has the sub-steps 1 to 3, load step 2 none.
    LoadStepMap map;
    map.EnsureLoadSteps(2);
    map.AddSubStep(1, 1);
    map.AddSubStep(1, 3);
    ASSERT_EQ(map.NumSubSteps(1), 3);
    ASSERT_EQ(map.NumSubSteps(2), 1);
    Counter load, sub;
    dialog->loadStepChoice.AddObserver(&load, 0);
    dialog->subStepChoice.AddObserver(&sub, 0);

    // "sum": the entry after the two load steps, the single disabled "FINAL" standing for 0.
    dialog->LoadStepChange(&map, true);
    EXPECT_EQ(Entries(dialog->loadStepList), (Texts{"1", "2", "sum"}));
    EXPECT_EQ(dialog->loadStepChoice.Get(), 2);
    EXPECT_EQ(dialog->loadStepList->getCurrentItem(), 2);
    EXPECT_EQ(Entries(dialog->subStepList), (Texts{"FINAL"}));
    EXPECT_FALSE(dialog->subStepList->isEnabled());
    EXPECT_EQ(dialog->subStepCount, 1);
    EXPECT_EQ(ChooserCode(dialog->subSteps, dialog->subStepChoice.Get(), 99), 0);

    // Load step 1: its three sub-steps, the last first.
    dialog->loadStepChoice.value = 0;
    dialog->LoadStepChange(&map, false);
    EXPECT_EQ(dialog->loadStepChoice.Get(), 0);
    EXPECT_EQ(Entries(dialog->subStepList), (Texts{"FINAL", "2", "1", "ALL"}));
    EXPECT_TRUE(dialog->subStepList->isEnabled());
    EXPECT_EQ(dialog->subStepChoice.Get(), 0);
    EXPECT_EQ(ChooserCode(dialog->subSteps, dialog->subStepChoice.Get(), 99), 3);

    // Load step 2 has one sub-step: "NA", disabled, value 0.
    dialog->loadStepChoice.value = 1;
    dialog->LoadStepChange(&map, false);
    EXPECT_EQ(dialog->loadStepChoice.Get(), 1);
    EXPECT_EQ(Entries(dialog->subStepList), (Texts{"NA"}));
    EXPECT_FALSE(dialog->subStepList->isEnabled());
    EXPECT_EQ(ChooserCode(dialog->subSteps, 0, 99), 0);

    // An entry beyond the load steps, "sum" not counting: back to the first load step.
    dialog->loadStepChoice.value = 5;
    dialog->LoadStepChange(&map, false);
    EXPECT_EQ(dialog->loadStepChoice.Get(), 0);

    EXPECT_EQ(load.calls, 0);
    EXPECT_EQ(sub.calls, 0);
    EXPECT_EQ(dialog->subStepCalls, (std::vector<int>{0, 0, 0, 0}));
}

TEST_F(LevelChoosersDisplay, OneLoadStepGivesItsSingleEntryAndFinalWhenSumCounts)
{
    LoadStepMap map;
    map.EnsureLoadSteps(1);
    dialog->loadStepChoice.value = 1;
    dialog->LoadStepChange(&map, true);
    EXPECT_EQ(Entries(dialog->loadStepList), (Texts{"1"}));
    EXPECT_FALSE(dialog->loadStepList->isEnabled());
    EXPECT_EQ(dialog->loadStepChoice.Get(), 0);
    EXPECT_EQ(Entries(dialog->subStepList), (Texts{"FINAL"}));
    // Without a map there is no load step to offer and nothing breaks.
    dialog->LoadStepChange(nullptr, false);
    EXPECT_EQ(dialog->loadStepCount, 0);
    EXPECT_EQ(dialog->loadStepChoice.Get(), 0);
    EXPECT_EQ(Entries(dialog->subStepList), (Texts{"NA"}));
}

TEST_F(LevelChoosersDisplay, AStepWithFewerFrontsTakesTheChoiceBackToTheFirstFront)
{
    // Step 0 with three fronts, step 1 with one; each front of two points.
    for (int fronts : {3, 1}) {
        CrackStep step;
        for (int f = 0; f < fronts; ++f) {
            CrackFront front;
            front.points.Append(FrontPoint());
            front.points.Append(FrontPoint());
            step.fronts.Append(front);
        }
        history.steps.Append(step);
    }
    dialog->SetNumCrackSteps(2);  // entries "1", "0"
    dialog->crackStepChoice.value = 1;  // step 0
    dialog->CrackStepChanged();
    EXPECT_EQ(Entries(dialog->frontList), (Texts{"1", "2", "3"}));
    dialog->frontChoice.value = 2;
    dialog->CrackStepChanged();
    EXPECT_EQ(dialog->frontChoice.Get(), 2);  // step 0 still has a third front
    dialog->crackStepChoice.value = 0;        // step 1: one front
    dialog->CrackStepChanged();
    EXPECT_EQ(Entries(dialog->frontList), (Texts{"1"}));
    EXPECT_FALSE(dialog->frontList->isEnabled());
    EXPECT_EQ(dialog->frontChoice.Get(), 0);
    EXPECT_EQ(dialog->itemStateCalls, 3);
}

}  // namespace
