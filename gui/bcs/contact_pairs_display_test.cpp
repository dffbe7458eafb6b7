// The contact-pair selection on a display (run under xvfb-run): its wizard over a block with
// three contact pairs, run modally and acted on from a timer inside its modal loop; pairs are
// checked through the check list, as the toggle list does on a click. Finish is
// enabled only while exactly one pair is checked. A capture of the step dialog is kept in
// /tmp/bcview_screens.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <fx.h>
#include <FXPNGImage.h>
#include <gtest/gtest.h>

#include "gui/bcs/contact_pairs.hpp"
#include "gui/kit/controls/kel_toggle_lists.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/section.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/fem/structured_block.hpp"

namespace {

using KTools::FemModel;
using KTools::String;
using KTools::Vec3D;

std::vector<std::string> Texts(const KTools::List<String>& list)
{
    std::vector<std::string> out;
    for (int i = 0; i < list.Count(); ++i) out.emplace_back(list[i].CStr());
    return out;
}

class ContactSelectTest : public KelTest::KitWindowTest {
protected:
    void SetUp() override
    {
        KelTest::KitWindowTest::SetUp();
        KelTest::BlockMesher mesher(model);
        mesher.AddBlock(Vec3D(0, 0, 0), Vec3D(3, 1, 1), 3, 1, 1, FemModel::kBrick8);
        FemModel::IdSet* left = model.GetOrAddNodeSet("LEFT");
        FemModel::IdSet* right = model.GetOrAddNodeSet("RIGHT");
        for (auto it = model.nodes.Begin(); it.Valid(); it.Next()) {
            if (it.Value().position.x == 0) left->AddId(it.Key());
            if (it.Value().position.x == 3) right->AddId(it.Key());
        }
        AddPair("first", "RIGHT", "LEFT", "abaqus_contact_pair", "TOP-BASE");
        AddPair("second", "LEFT", "RIGHT", nullptr, nullptr);
        AddPair("third", "RIGHT", "RIGHT", "ansys_contact_pair", "CONTA_7");
        Show();
    }
    void AddPair(const char* name, const char* main, const char* mate, const char* key, const char* value)
    {
        FemModel::ContactPair pair;
        pair.name = name;
        pair.mainSurfaces.Append(String(main));
        pair.mateSurfaces.Append(String(mate));
        if (key != nullptr) FemModel::SetStringValue(pair.values.Ensure(), key, value);
        model.contactPairs.Insert(pair.name, pair);
    }
    bool Run(ContactSelectWizard& wizard, const std::function<void()>& act)
    {
        KelTest::TimedAction action([&] {
            EXPECT_TRUE(WaitFor([&] { return wizard.steps[0]->shown(); }, "the wizard's step shown"));
            EXPECT_TRUE(WaitFor([&] { return !app->hasChore(wizard.steps[0], FX::FXShell::ID_LAYOUT); }, "the step laid out"));
            app->forceRefresh();  // the widgets' update handlers run now, not at a later idle pass
            act();
        });
        app->addTimeout(&action, KelTest::TimedAction::ID_RUN, 300);
        const bool finished = wizard.Execute();
        EXPECT_TRUE(action.ran);
        return finished;
    }
    FemModel model;
};

TEST_F(ContactSelectTest, FinishNeedsExactlyOneCheckedPair)
{
    ContactSelectWizard wizard(window, "Select contact-pair surface", ViewCameraSet(), &model);
    ASSERT_NE(wizard.panel, nullptr);
    EXPECT_TRUE(wizard.pages.Contains("SelectContact"));
    SelectContact* widget = wizard.panel->widget;
    EXPECT_EQ(Texts(widget->PairNames()), (std::vector<std::string>{"CONTA_7", "LEFT_RIGHT", "TOP-BASE"}));
    const bool finished = Run(wizard, [&] {
        KELWizardDBox* step = wizard.steps[0];
        EXPECT_STREQ(step->nextButton->getText().text(), "Finish");
        ASSERT_NE(widget->CheckList(), nullptr);
        ASSERT_TRUE(widget->ListPanel()->shown());
        bool on = true;
        bool off = false;
        app->forceRefresh();  // the buttons' update cycle
        EXPECT_FALSE(step->nextButton->isEnabled()) << "no pair checked";
        widget->CheckList()->SetAt(1, &on);
        app->forceRefresh();  // the buttons' update cycle
        EXPECT_TRUE(step->nextButton->isEnabled());
        widget->CheckList()->SetAt(2, &on);
        app->forceRefresh();  // the buttons' update cycle
        EXPECT_FALSE(step->nextButton->isEnabled()) << "two pairs checked";
        widget->CheckList()->SetAt(2, &off);
        app->forceRefresh();  // the buttons' update cycle
        EXPECT_TRUE(step->nextButton->isEnabled());
        std::filesystem::create_directories("/tmp/bcview_screens");
        // The toggles and buttons painted as they are now before the capture.
        ASSERT_TRUE(WaitFor([&] { return step->shown() && !app->hasChore(step, FX::FXShell::ID_LAYOUT); }, "the step laid out"));
        app->forceRefresh();
        app->flush(true);
        widget->Redraw();
        FX::FXPNGImage image(app, nullptr, FX::IMAGE_KEEP, step->getWidth(), step->getHeight());
        Capture(image, step);
        Keep(image, "/tmp/bcview_screens/contact_select.png");
        wizard.Next();
    });
    EXPECT_TRUE(finished);
    EXPECT_EQ(Texts(wizard.CheckedPairs()), (std::vector<std::string>{"LEFT_RIGHT"}));
}

TEST_F(ContactSelectTest, WithoutPairsFinishStaysDisabled)
{
    model.contactPairs.Clear();
    ContactSelectWizard wizard(window, "Select contact-pair surface", ViewCameraSet(), &model);
    const bool finished = Run(wizard, [&] {
        app->forceRefresh();  // the buttons' update cycle
        EXPECT_FALSE(wizard.steps[0]->nextButton->isEnabled());
        EXPECT_EQ(wizard.panel->widget->PairNames().Count(), 0);
        wizard.Cancel();
    });
    EXPECT_FALSE(finished);
}

}  // namespace
