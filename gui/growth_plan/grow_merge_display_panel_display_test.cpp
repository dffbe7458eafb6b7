// The grow-and-merge display page on a display (label gui, under xvfb-run), with a stand-in for
// the growth computation: an error raised while the user edits after the page is loaded is
// caught at the observer entry (one box with the core's text, the previous step kept, Next
// disabled, the process alive), and the next good edit makes the step valid again. A capture of
// the page is kept as PNG.
#include <filesystem>
#include <string>

#include <fx.h>
#include <FXPNGImage.h>
#include <gtest/gtest.h>

#include "core/app/exception_messages.hpp"
#include "display/display_object.hpp"
#include "flaws/surface/grow_merge_data.hpp"
#include "fracture/growth/compute_growth.hpp"
#include "fracture/rates/growth_base_model.hpp"
#include "gui/growth_plan/grow_merge_display_panel.hpp"
#include "gui/kit/dialogs/kel_message_box.hpp"
#include "gui/kit/dialogs/kel_wizard.hpp"
#include "records/history/crack_growth.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/windows/scripted_prompter.hpp"

namespace {

using namespace FX;

class GrowMergeDisplayPanelTest : public KelTest::KitWindowTest {
protected:
    void Build()
    {
        for (int f = 0; f < 2; ++f) {
            history.EnsureFront(0, f);
            for (int i = 0; i < 3; ++i) history.steps[0].fronts[f].points.AppendDefault();
        }
        app->create();
        wizard = new KELWizard(window, "Crack growth & merge");
        page = new GrowMergeDisplayPanel(wizard->switcher, wizard, &display, nullptr, &history, nullptr, &merge);
        wizard->AddPage(page, "Disp", "");
        page->step.SetRunner([this](GrowthParams&, GrowthVariables& v, CrackGrowth& g) {
            ++runs;
            if (runs == throwOn) raise();
            for (CrackFront& front : g.steps[-1].fronts)
                for (FrontPoint& p : front.points) p.Ext = v.dist_step;
            return 0;
        });
        merge.crossingPoints.Append(KTools::Vec3D(0.0, 0.48, 0.0));  // as a merge would leave it
    }

    DisplayObject display;
    CrackGrowth history;
    GrowMergeData merge;
    KELWizard* wizard = nullptr;
    GrowMergeDisplayPanel* page = nullptr;
    int runs = 0;
    int throwOn = 0;
    std::function<void()> raise;
};

TEST_F(GrowMergeDisplayPanelTest, GrowthErrorsWhileEditingAreCaughtAtTheObserverEntry)
{
    FillCoreExceptionMessages();
    struct Case {
        std::function<void()> raise;
        const char* text;
    };
    const Case cases[] = {
        {[] { throw ComputeGrowth::ComputeGrowthUnstable(); }, "Crack extension cannot be computed because K >= Kc"},
        {[] { throw GrowthModel::GrowthModelError("limit"); }, "Crack growth model error occurred."},
    };
    Build();
    GrowthVariables v;
    v.dist_step = 0.1;
    page->Initialise(GrowthParams(), v, 0, 0.05);
    Show(wizard);
    ASSERT_TRUE(WaitFor([&] { return page->active; }, "the page activated"));
    ASSERT_TRUE(page->active);
    EXPECT_TRUE(page->IsValid());
    EXPECT_EQ(page->median.Get(), 0.1);

    for (const Case& c : cases) {
        KelTest::ScriptedPrompter prompter;
        raise = c.raise;
        throwOn = runs + 1;
        prompter.Answer(KELMessageBox::ID_CLICKED_OK);
        page->median.Set(0.3);  // the user's edit reaches the observer: the run throws
        ASSERT_EQ(prompter.asked.size(), 1u);
        EXPECT_EQ(prompter.asked[0].text, c.text);
        EXPECT_FALSE(page->IsValid());
        for (const FrontPoint& p : history.steps[-1].fronts[0].points) EXPECT_EQ(p.Ext, 0.1);  // previous step

        page->median.Set(0.2);  // a good edit computes again
        EXPECT_TRUE(page->IsValid());
        for (const FrontPoint& p : history.steps[-1].fronts[0].points) EXPECT_EQ(p.Ext, 0.2);
        page->median.Set(0.1);
    }
    // The chosen kind's value must be positive.
    page->median.Set(0.0);
    EXPECT_FALSE(page->IsValid());
    page->median.Set(0.1);

    ASSERT_TRUE(WaitFor([&] { return wizard->shown() && !app->hasChore(wizard, FX::FXShell::ID_LAYOUT); }, "the wizard laid out"));
    FXPNGImage image(app, nullptr, IMAGE_KEEP, wizard->getWidth(), wizard->getHeight());
    Capture(image, wizard);
    std::filesystem::create_directories("/tmp/growwiz_screens");
    Keep(image, "/tmp/growwiz_screens/grow_merge_disp.png");
}

TEST_F(GrowMergeDisplayPanelTest, DefaultsFromTheTemplateRadiusAndNextNeedsAnIntersection)
{
    Build();
    page->Initialise(GrowthParams(), GrowthVariables(), 1, 50.0);
    EXPECT_DOUBLE_EQ(page->median.Get(), 0.015);  // 1.5 x 0.01 for relative radii
    EXPECT_DOUBLE_EQ(page->cycles.Get(), 1000.0);
    EXPECT_EQ(page->fitType.Get(), 3);
    EXPECT_EQ(page->order.Get(), 2);
    EXPECT_DOUBLE_EQ(page->extrapolation.Get(), 2.0);
    EXPECT_TRUE(page->IsValid());
    merge.crossingPoints.Clear();
    EXPECT_FALSE(page->IsValid());
    EXPECT_FALSE(wizard->GetBool("do_file", true));
}

}  // namespace
