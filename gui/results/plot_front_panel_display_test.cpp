// The crack-front plot page on the real toolkit: the segments of a small hand-made history in
// the group "front", the camera fitted to their bounds only when there is a step, the fronts
// toggle leaving the group alone, and the growth history dialog's "Plot Crack Fronts" opening
// the page on its history without changing it.
#include "gui/results/plot_front_panel.hpp"

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "display/display_object.hpp"
#include "gui/results/growth_hist_dialog.hpp"
#include "records/history/crack_growth.hpp"
#include "testsupport/kit_window_testing.hpp"
#include "testsupport/scripted_prompter.hpp"

namespace {

using KTools::Vec3D;

FrontPoint At(double x, double y, double z)
{
    FrontPoint p;
    p.mask = FrontPoint::kCoord;
    p.Coord = Vec3D(x, y, z);
    return p;
}

// Step 0: a front with a start point and three points. Step 1: a front of four points with a
// stop point, a front with a start point and no points, and a lone point with neither.
CrackGrowth HandHistory()
{
    CrackGrowth history;
    history.EnsureFront(0, 0);
    CrackFront& a = history.steps[0].fronts[0];
    a.mask |= CrackFront::kStart;
    a.Start = Vec3D(-1, 0, 0);
    for (int i = 0; i < 3; ++i) a.points.Append(At(i, 0, 0));
    history.EnsureFront(1, 2);
    CrackFront& b = history.steps[1].fronts[0];
    for (int i = 0; i < 4; ++i) b.points.Append(At(i, 1, 0));
    b.mask |= CrackFront::kStop;
    b.Stop = Vec3D(4, 1, 0);
    CrackFront& c = history.steps[1].fronts[1];
    c.mask |= CrackFront::kStart;
    c.Start = Vec3D(5, 5, 5);
    history.steps[1].fronts[2].points.Append(At(9, 9, 9));
    return history;
}

// The segments of HandHistory, by hand, in drawing order.
const std::vector<std::pair<Vec3D, Vec3D>> kHandSegments = {
    {Vec3D(-1, 0, 0), Vec3D(0, 0, 0)}, {Vec3D(0, 0, 0), Vec3D(1, 0, 0)}, {Vec3D(1, 0, 0), Vec3D(2, 0, 0)},
    {Vec3D(0, 1, 0), Vec3D(1, 1, 0)},  {Vec3D(1, 1, 0), Vec3D(2, 1, 0)}, {Vec3D(2, 1, 0), Vec3D(3, 1, 0)},
    {Vec3D(3, 1, 0), Vec3D(4, 1, 0)},  {Vec3D(5, 5, 5), Vec3D(0, 0, 0)},
};

const KTools::List<DisplayObject::Vector>* Vectors(const DisplayObject& display, const char* group)
{
    for (auto it = display.Groups().Begin(); it.Valid(); it.Next())
        if (it.Key() == KTools::String(group)) return it.Value().vectors.get();
    return nullptr;
}

int VectorCount(const DisplayObject& display, const char* group)
{
    const auto* vectors = Vectors(display, group);
    return vectors != nullptr ? vectors->Count() : 0;
}

void ExpectPoint(const Vec3D& got, const Vec3D& want, const std::string& what)
{
    EXPECT_DOUBLE_EQ(got.x, want.x) << what;
    EXPECT_DOUBLE_EQ(got.y, want.y) << what;
    EXPECT_DOUBLE_EQ(got.z, want.z) << what;
}

template <class T>
T* FindIn(FX::FXWindow* window)
{
    if (auto* found = dynamic_cast<T*>(window)) return found;
    for (FX::FXWindow* child = window->getFirst(); child != nullptr; child = child->getNext())
        if (T* found = FindIn<T>(child)) return found;
    return nullptr;
}

class PlotFrontPanelDisplay : public KelTest::KitWindowTest {
protected:
    PlotFrontPanel* Open(const CrackGrowth& history, const ViewCameraSet& view = ViewCameraSet())
    {
        auto* panel = new PlotFrontPanel(window, nullptr, view, history);
        window->resize(700, 520);
        Show();
        PumpFor(100);
        return panel;
    }
};

TEST_F(PlotFrontPanelDisplay, EveryFrontOfEveryStepAsSegmentsAndTheCameraFittedToThem)
{
    PlotFrontPanel* panel = Open(HandHistory());
    const auto* vectors = Vectors(*panel->display, "front");
    ASSERT_NE(vectors, nullptr);
    ASSERT_EQ(vectors->Count(), static_cast<int>(kHandSegments.size()));
    for (int i = 0; i < vectors->Count(); ++i) {
        ExpectPoint((*vectors)[i].tail, kHandSegments[i].first, "tail " + std::to_string(i));
        ExpectPoint((*vectors)[i].head, kHandSegments[i].second, "head " + std::to_string(i));
    }
    // Drawn from (-1, 0, 0) to (5, 5, 5) (the lone point is not drawn): the fitted camera looks at
    // the middle of that box, from where the default camera looked (along +z), and is kept as the
    // reset view.
    const ViewCameraSet& view = panel->viewOpt->GetView();
    ExpectPoint(view.current.centre, Vec3D(2.0, 2.5, 2.5), "centre");
    const Vec3D look = view.current.eye - view.current.centre;
    EXPECT_NEAR(look.x, 0.0, 1e-9);
    EXPECT_NEAR(look.y, 0.0, 1e-9);
    EXPECT_GT(look.z, 0.0);
    EXPECT_TRUE(view.reference == view.current);
    std::filesystem::create_directories("/tmp/lifeplot_screens");
    Screenshot("/tmp/lifeplot_screens/plot_front_panel.png");
}

TEST_F(PlotFrontPanelDisplay, HistoryWithoutStepsGivesAnEmptyViewAndKeepsTheCamera)
{
    ViewCameraSet given;
    given.current.eye = Vec3D(7, 8, 20);
    given.current.centre = Vec3D(7, 8, 9);
    PlotFrontPanel* panel = Open(CrackGrowth(), given);
    EXPECT_EQ(VectorCount(*panel->display, "front"), 0);
    EXPECT_TRUE(panel->viewOpt->GetView().current == given.current);
}

TEST_F(PlotFrontPanelDisplay, StartOrStopPointWithoutPointsReachesTheOrigin)
{
    CrackGrowth history;
    history.EnsureFront(0, 1);
    history.steps[0].fronts[0].mask |= CrackFront::kStart;
    history.steps[0].fronts[0].Start = Vec3D(1, 2, 3);
    history.steps[0].fronts[1].mask |= CrackFront::kStop;
    history.steps[0].fronts[1].Stop = Vec3D(-4, 5, 6);
    PlotFrontPanel* panel = Open(history);
    const auto* vectors = Vectors(*panel->display, "front");
    ASSERT_NE(vectors, nullptr);
    ASSERT_EQ(vectors->Count(), 2);
    ExpectPoint((*vectors)[0].tail, Vec3D(1, 2, 3), "start");
    ExpectPoint((*vectors)[0].head, Vec3D(0, 0, 0), "start's end");
    ExpectPoint((*vectors)[1].tail, Vec3D(0, 0, 0), "stop's start");
    ExpectPoint((*vectors)[1].head, Vec3D(-4, 5, 6), "stop");
}

TEST_F(PlotFrontPanelDisplay, FrontsToggleLeavesTheDrawnFrontsShown)
{
    PlotFrontPanel* panel = Open(HandHistory());
    panel->SetFrontsOn(false, true);
    EXPECT_TRUE(panel->display->IsGroupVisible("front"));
    EXPECT_EQ(VectorCount(*panel->display, "front"), static_cast<int>(kHandSegments.size()));
}

TEST_F(PlotFrontPanelDisplay, GrowthHistoryMenuPlotsTheFrontsOfItsHistory)
{
    Show();
    CrackGrowth history = HandHistory();
    std::ostringstream before;
    history.WriteBody(before);
    auto* dialog = new GrowthHistDialog(window, ViewCameraSet(), &history, nullptr, nullptr, "Growth history",
                                        FX::DECOR_TITLE | FX::DECOR_BORDER | FX::DECOR_RESIZE, 4, 4, 4, 4, 4, 4);
    Show(dialog);
    FX::FXMenuCommand* entry = nullptr;
    for (int i = 0; i < dialog->commands.Count(); ++i)
        if (dialog->commands[i]->getText() == "Plot Crack Fronts") entry = dialog->commands[i];
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->getTarget(), dialog->Main());
    EXPECT_EQ(std::string(entry->getHelpText().text()), "Plot All Crack Fronts");

    KelTest::ScriptedPrompter prompter;
    int drawn = -1;
    bool resizable = false;
    prompter.fill = [&](FX::FXDialogBox& box) {
        resizable = (box.getDecorations() & FX::DECOR_RESIZE) != 0;
        auto* panel = FindIn<PlotFrontPanel>(&box);
        ASSERT_NE(panel, nullptr);
        drawn = VectorCount(*panel->display, "front");
        // Shown for the picture, then dismissed by the script.
        box.create();
        box.resize(640, 480);
        box.show(FX::PLACEMENT_SCREEN);
        PumpFor(300);
        FX::FXPNGImage image(app, nullptr, FX::IMAGE_KEEP, box.getWidth(), box.getHeight());
        Capture(image, &box);
        std::filesystem::create_directories("/tmp/lifeplot_screens");
        Keep(image, "/tmp/lifeplot_screens/growth_hist_plot_fronts.png");
        box.hide();
    };
    prompter.Answer(1);
    entry->getTarget()->handle(entry, FXSEL(FX::SEL_COMMAND, entry->getSelector()), nullptr);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].title, "Crack fronts");
    EXPECT_TRUE(resizable);
    EXPECT_EQ(drawn, static_cast<int>(kHandSegments.size()));
    // Only shown: the pane's history is as it was.
    std::ostringstream after;
    dialog->GetHistory()->WriteBody(after);
    EXPECT_EQ(after.str(), before.str());
}

}  // namespace
