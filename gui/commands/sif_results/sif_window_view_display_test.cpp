// The SIF command's result window over the real core on the penny crack in the demo block (the
// exact mode I near-tip field as its results): the 3-D pane beside the K plot shows the crack
// front, which lies inside the block, framed on the front and drawn in its own colour. A capture
// of the window is kept.
#include <algorithm>
#include <memory>
#include <string>

#include <fx.h>
#include <gtest/gtest.h>

#include "core/app/kel_core.hpp"
#include "display/display_object.hpp"
#include "gui/app/kelvane_object.hpp"
#include "gui/commands/base/command_set.hpp"
#include "gui/commands/sif_results/result_dialogs.hpp"
#include "gui/kit/plots/kel_canvas.hpp"
#include "gui/kit/dialogs/kel_top_levels.hpp"
#include "ktools/fem/fem_model.hpp"
#include "records/history/crack_growth.hpp"
#include "testsupport/core/core_state.hpp"
#include "testsupport/fracture/near_tip_results.hpp"
#include "testsupport/core/growth_step_testing.hpp"
#include "testsupport/windows/result_window_testing.hpp"
#include "testsupport/windows/scripted_prompter.hpp"

namespace {

using KCore::KELCore;

constexpr double kRadius = 2.0;  // the penny's, in the block of 20 across

class SifWindowViewTest : public KelTest::ResultWindowTest<KELCore> {
protected:
    void SetUp() override
    {
        ResultWindowTest::SetUp();
        if (HasFatalFailure()) return;
        auto mesher = KelTest::DemoBlockCore();
        ASSERT_TRUE(mesher->InsertAndMeshFlaw(*KelTest::CentredPenny(kRadius), nullptr));
        KelTest::ModelsOf(core).model = std::move(KelTest::ModelsOf(*mesher).model);
        KelTest::FlawsOf(core).flawGeometry = std::move(KelTest::FlawsOf(*mesher).flawGeometry);
        KelTest::FlawsOf(core).templateParams = std::move(KelTest::FlawsOf(*mesher).templateParams);
        KelTest::ModelsOf(core).results = KelTest::ModeINearTipResults(*KelTest::ModelsOf(core).model, 100.0, 1);
        KelTest::SetModelState(core, mesher->ModelState() | KELCore::kStateDisplacements);
        appObject->RebuildDisplay();
    }
};

// Pixels of the front's blue (the main view's front colour, which the SIF windows draw the front
// they plot in), seen through the crack's faces or not, in `image`'s rectangle [x0, x0 + w) x
// [y0, y0 + h): blue well above red and green.
int FrontPixels(const FX::FXImage& image, int x0, int y0, int w, int h)
{
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(image.getHeight(), y0 + h); ++y)
        for (int x = std::max(0, x0); x < std::min(image.getWidth(), x0 + w); ++x) {
            const FX::FXColor c = image.getPixel(x, y);
            const int r = FXREDVAL(c), g = FXGREENVAL(c), b = FXBLUEVAL(c);
            if (b > 120 && b > r + 40 && b > g + 40) ++n;
        }
    return n;
}

TEST_F(SifWindowViewTest, TheThreeDPaneShowsTheFrontFramedOnIt)
{
    KelTest::ScriptedPrompter prompter;
    prompter.Answer(1);  // "Compute SIFs" with its defaults
    CmdSIFWizard command(appObject);
    const std::size_t before = ResultWindows().size();
    ASSERT_EQ(command.Execute(), nullptr);
    EXPECT_TRUE(WaitFor([&] { return ResultWindows().size() > before; }, "the SIFs window"));
    ASSERT_EQ(ResultWindows().size(), before + 1) << (prompter.asked.empty() ? "" : prompter.asked.back().text);
    KELTopLevel* window = ResultWindows().back();
    auto* dialog = dynamic_cast<KsDialog*>(window->frame->getFirst());
    ASSERT_NE(dialog, nullptr);
    KELCanvas* canvas = dialog->Canvas();
    ASSERT_NE(canvas, nullptr);
    ASSERT_TRUE(WaitFor([&] { return window->shown() && !app->hasChore(window, FX::FXShell::ID_LAYOUT); }, "the SIFs window laid out"));

    FX::FXPNGImage image(app, nullptr, FX::IMAGE_KEEP, window->getWidth(), window->getHeight());
    Capture(image, window);
    Keep(image, "sif_window_front.png");

    // Every point of the front plotted projects into the pane, and the front spans a good part of
    // it: the view is framed on the front, not on the block around it.
    const CrackGrowth& growth = core.GetCrackGrowth();
    ASSERT_GT(growth.steps.Count(), 0);
    ASSERT_GT(growth.steps[-1].fronts.Count(), 0);
    const CrackFront& front = growth.steps[-1].fronts[0];
    ASSERT_GT(front.points.Count(), 3);
    int xMin = 1 << 30, xMax = -(1 << 30), yMin = 1 << 30, yMax = -(1 << 30);
    for (const FrontPoint& p : front.points) {
        int x = 0, y = 0;
        dialog->Display().ProjectToScreen(p.Coord, x, y);
        xMin = std::min(xMin, x), xMax = std::max(xMax, x), yMin = std::min(yMin, y), yMax = std::max(yMax, y);
    }
    const int w = canvas->getWidth(), h = canvas->getHeight();
    EXPECT_GE(xMin, 0);
    EXPECT_GE(yMin, 0);
    EXPECT_LE(xMax, w);
    EXPECT_LE(yMax, h);
    EXPECT_GT(std::max(xMax - xMin, yMax - yMin), std::min(w, h) / 3) << "the front is a speck in the pane";

    // The front is seen through the block: its blue shows in the pane, a line of some 3 px all
    // round a circle that spans more than a third of the pane.
    FX::FXint cx = 0, cy = 0;
    canvas->translateCoordinatesTo(cx, cy, window, 0, 0);
    EXPECT_GT(FrontPixels(image, cx, cy, w, h), 3 * (std::min(w, h) / 3) * 3) << "no front to be seen in the 3-D pane";
}

}  // namespace
