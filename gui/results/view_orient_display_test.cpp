// The orientation view at a front point on the real toolkit: a history of one step whose front has
// 31 points at positions i/30, the middle point's frame turned so that local x is global y.
#include "gui/results/view_orient.hpp"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "display/display_object.hpp"
#include "records/history/crack_growth.hpp"
#include "testsupport/windows/kit_window_testing.hpp"

namespace {

using KTools::Vec3D;

const double kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

int Count(DisplayObject& display, const char* group)
{
    const DisplayObject::Group* g = display.Groups().Find(group);
    if (g == nullptr) return 0;
    int n = 0;
    if (g->vectors) n += g->vectors->Count();
    if (g->texts) n += g->texts->Count();
    if (g->triangles) n += g->triangles->Count();
    if (g->transTriangles) n += g->transTriangles->Count();
    return n;
}

Vec3D FirstText(DisplayObject& display, const char* group)
{
    const DisplayObject::Group* g = display.Groups().Find(group);
    if (g == nullptr || !g->texts || g->texts->Count() == 0) return Vec3D(-99, -99, -99);
    return (*g->texts)[0].pos;
}

CrackGrowth FrontOf(int points)
{
    CrackGrowth history;
    history.steps.AppendDefault();
    history.steps[0].fronts.AppendDefault();
    for (int i = 0; i < points; ++i) {
        FrontPoint p;
        p.NPos = points > 1 ? i / double(points - 1) : 0.0;
        history.steps[0].fronts[0].points.Append(p);
    }
    return history;
}

class ViewOrientDisplay : public KelTest::KitWindowTest {
protected:
    void Open(int points)
    {
        history = FrontOf(points);
        if (points == 31) {
            auto& axes = history.steps[0].fronts[0].points[15].Axes;
            axes[0] = Vec3D(0, 1, 0);
            axes[1] = Vec3D(0, 0, 1);
            axes[2] = Vec3D(1, 0, 0);
        }
        view = new ViewOrient(window, 0, 0, &history, ViewCameraSet(), kIdentity);
        window->resize(1000, 600);
        Show();
    }

    CrackGrowth history;
    ViewOrient* view = nullptr;
};

TEST_F(ViewOrientDisplay, ThirtyOnePointsListedFifteenAtATimeFromTheMiddle)
{
    Open(31);
    FXListBox* list = view->LocationList();
    ASSERT_EQ(list->getNumItems(), 31);
    EXPECT_EQ(list->getNumVisible(), 15);
    EXPECT_EQ(view->location.Get(), 15);
    EXPECT_EQ(list->getCurrentItem(), 15);
    EXPECT_EQ(std::string(list->getItemText(15).text()), "0.5000");
    EXPECT_EQ(std::string(list->getItemText(30).text()), "1.0000");
    // Created: the default drawing is there before any change. Wedge (7 lines, 4 triangles) and
    // the three crack axes with their labels.
    EXPECT_EQ(Count(*view->display, "crack"), 7 + 4 + 3 + 3);
    EXPECT_EQ(Count(*view->display, "plane"), 0);
    EXPECT_EQ(Count(*view->display, "cube"), 0);
    const Vec3D xc = FirstText(*view->display, "crack");
    EXPECT_DOUBLE_EQ(xc.y, 1.5);  // "Xc" along the turned point's local x, global y
    EXPECT_DOUBLE_EQ(xc.x, 0.0);
}

TEST_F(ViewOrientDisplay, SwitchesAndLocationRedrawTheGroupsInPlace)
{
    Open(31);
    view->slipPlanes[1].Set(true);
    // Four outline lines, one quad, the normal and three directions with their labels.
    EXPECT_EQ(Count(*view->display, "plane"), 4 + 2 + 4 + 4);
    view->materialCube.Set(true);
    EXPECT_EQ(Count(*view->display, "cube"), 12 + 12);
    view->materialAxis.Set(true);
    EXPECT_EQ(Count(*view->display, "cube"), 12 + 12 + 3 + 3);
    view->normalPlane.Set(true);
    EXPECT_EQ(Count(*view->display, "crack"), 17 + 4 + 2);
    for (int i = 0; i < 3; ++i) {
        view->update();
        RunIdle();
    }
    EXPECT_EQ(Count(*view->display, "plane"), 14);  // repaints replace, never add
    // Another point: its frame is the default one, so "Xc" moves to global x.
    view->location.Set(0);
    EXPECT_EQ(view->LocationList()->getCurrentItem(), 0);
    EXPECT_DOUBLE_EQ(FirstText(*view->display, "crack").x, 1.5);
    view->location.Set(15);
    view->slipPlanes[0].Set(true);
    std::filesystem::create_directories("/tmp/vorient_screens");
    Screenshot("/tmp/vorient_screens/view_orient.png");
}

TEST_F(ViewOrientDisplay, ShortFrontShowsAllItsRowsAndAMissingFrontNone)
{
    Open(5);
    EXPECT_EQ(view->LocationList()->getNumItems(), 5);
    EXPECT_EQ(view->LocationList()->getNumVisible(), 5);
    EXPECT_EQ(view->location.Get(), 2);

    auto* other = new ViewOrient(window, 3, 0, &history, ViewCameraSet(), kIdentity);
    other->create();
    EXPECT_EQ(other->LocationList()->getNumItems(), 0);
    EXPECT_EQ(other->location.Get(), 0);
    EXPECT_EQ(Count(*other->display, "crack"), 0);  // no point to read the axes from
    other->materialCube.Set(true);
    EXPECT_EQ(Count(*other->display, "cube"), 24);
}

TEST_F(ViewOrientDisplay, PopupIsTitledAndTakesTheViewWithItWhenDismissed)
{
    history = FrontOf(31);
    Show();
    std::string title;
    ViewOrient* shown = nullptr;
    KelTest::TimedAction close([&] {
        FXWindow* modal = app->getModalWindow();
        if (auto* box = dynamic_cast<FXTopWindow*>(modal)) title = box->getTitle().text();
        if (modal != nullptr) {
            for (FXWindow* w = modal->getFirst(); w != nullptr && shown == nullptr; w = w->getNext())
                for (FXWindow* c = w->getFirst(); c != nullptr && shown == nullptr; c = c->getNext())
                    shown = dynamic_cast<ViewOrient*>(c);
            if (shown != nullptr) {
                EXPECT_EQ(shown->location.Get(), 15);
            }
        }
        app->stopModal(0);
    });
    app->addTimeout(&close, KelTest::TimedAction::ID_RUN, 400);
    RunViewOrientPopup(window, 0, 0, &history, kIdentity);
    EXPECT_TRUE(close.ran);
    EXPECT_EQ(title, "Crack front orientations");
    EXPECT_NE(shown, nullptr);
}

}  // namespace
