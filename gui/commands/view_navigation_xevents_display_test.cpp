// The main view and its menus driven as a user drives them, by the X server's own pointer and
// keyboard (xdotool) under a window manager (openbox), on the program with the demo block loaded:
// by default a wheel step leaves the camera, with Zoom bound to the wheel a step forward brings it
// nearer by the zoom step, a left drag turns it by one rotation step for each motion the view
// received whether the pointer moved in one jump or in many, Alt + F and F10 open the menus, and
// a maximised view without a model shows the background everywhere. Every wait is for the state
// the test looks for, bounded in time, never a fixed sleep.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <memory>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include <fx.h>
#include <FXPNGImage.h>
#include <gtest/gtest.h>

#include "core/app/kel_core.hpp"
#include "display/display_object.hpp"
#include "gui/app/kel_main_window.hpp"
#include "gui/kit/plots/kel_canvas.hpp"
#include "gui/prefs/kel_view_opt_panel.hpp"
#include "ktools/io/settings.hpp"
#include "testsupport/core/core_state.hpp"
#include "testsupport/core/growth_step_testing.hpp"
#include "testsupport/windows/program_window_testing.hpp"
#include "testsupport/windows/window_manager.hpp"

#include <X11/Xlib.h>

namespace {

double Angle(const KTools::Vec3D& a, const KTools::Vec3D& b)
{
    return std::acos(std::clamp(a.Dot(b) / (a.Length() * b.Length()), -1.0, 1.0));
}

// Between the main view's canvas and its side panel: hands every event on to the panel's own
// handler and counts what arrived, so that the test knows when the server's events of a gesture
// have all been through the view.
struct CountingHandler : KELView::MouseHandler {
    explicit CountingHandler(KELViewOptPanel* panel) : panel(panel) {}
    void OnPress(int button, unsigned int state, int x, int y) override { panel->OnPress(button, state, x, y); }
    void OnMotion(int buttons, unsigned int state, int x, int y, int dx, int dy) override
    {
        ++((buttons & 8) != 0 ? wheelSteps : dragMotions);
        panel->OnMotion(buttons, state, x, y, dx, dy);
    }
    void OnRelease(int button, unsigned int state, int x, int y) override
    {
        ++releases;
        panel->OnRelease(button, state, x, y);
    }
    KELViewOptPanel* panel;
    int wheelSteps = 0, dragMotions = 0, releases = 0;
};

class ViewNavigationXEventsTest : public KelTest::ProgramWindowTest {
protected:
    void TearDown() override
    {
        if (counter_ != nullptr) {
            appObject->mainWindow->SidePanel()->RemoveMouseHandler(counter_.get());
            counter_.reset();
        }
        windowManager_.reset();
        KelTest::ProgramWindowTest::TearDown();
    }

    /// The program on `core` under openbox, its main window mapped, focused and laid out.
    void Start(KCore::KELCore* core)
    {
        StartProgram(core);
        if (HasFatalFailure()) return;
        appObject->offerSessionLog = false;
        windowManager_ = std::make_unique<KelTest::WindowManager>();
        ASSERT_TRUE(windowManager_->Started()) << "openbox could not be started (make deps installs it)";
        ASSERT_TRUE(PumpUntil([this] { return WindowManagerRuns(); })) << "openbox never took the screen";
        // The window manager re-parents the window it finds: wait until the window is shown
        // and has the keyboard.
        ASSERT_TRUE(RunXdotool({"windowactivate", "--sync", std::to_string(window->id())}));
        ASSERT_TRUE(PumpUntil([this] { return window->shown() && window->hasFocus(); }))
            << "the main window never had the focus";
    }

    bool WindowManagerRuns() const { return KelTest::WindowManager::Manages(static_cast<Display*>(app->getDisplay())); }

    /// Runs xdotool with `words` while the program answers its events; whether it ended well.
    bool RunXdotool(const std::vector<std::string>& words)
    {
        std::vector<std::string> command = {"xdotool"};
        command.insert(command.end(), words.begin(), words.end());
        const pid_t pid = KelTest::StartInBackground(command);
        if (pid <= 0) {
            ADD_FAILURE() << "xdotool could not be started (make deps installs it)";
            return false;
        }
        int status = 0;
        const bool ended = PumpUntil([&] { return ::waitpid(pid, &status, WNOHANG) == pid; });
        if (!ended) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            ADD_FAILURE() << "xdotool did not end";
            return false;
        }
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "xdotool " << words.front();
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    /// The centre of the main view on the screen.
    void ViewCentre(int& x, int& y)
    {
        KELCanvas* canvas = appObject->mainWindow->Canvas();
        canvas->translateCoordinatesTo(x, y, app->getRootWindow(), canvas->getWidth() / 2, canvas->getHeight() / 2);
    }

    KELView::Camera Camera() const { return appObject->mainWindow->SidePanel()->GetCamera(); }

    /// The demo block loaded and shown from its reset view, the view's events counted.
    void StartOnTheDemoBlock()
    {
        KCore::KELCore* core = KelTest::DemoBlockCore().release();
        KelTest::SetModelState(*core, KCore::KELCore::kStateMeshLoaded);
        Start(core);
        if (HasFatalFailure()) return;
        appObject->RebuildDisplayAndResetView();
        ASSERT_TRUE(WaitFor([&] { return appObject->mainWindow->shown() && !app->hasChore(appObject->mainWindow, FX::FXShell::ID_LAYOUT); }, "the main window laid out"));
        counter_ = std::make_unique<CountingHandler>(appObject->mainWindow->SidePanel());
        appObject->mainWindow->SidePanel()->AppendMouseHandler(counter_.get());
    }

    /// One wheel step forward over the view, waited for until the view has received it.
    void WheelForward(int x, int y)
    {
        const int seen = counter_->wheelSteps;
        ASSERT_TRUE(RunXdotool({"mousemove", "--sync", std::to_string(x), std::to_string(y), "click", "4"}));
        ASSERT_TRUE(PumpUntil([&] { return counter_->wheelSteps > seen; }))
            << "the wheel step never reached the view";
        EXPECT_EQ(counter_->wheelSteps, seen + 1);
    }

    std::unique_ptr<KelTest::WindowManager> windowManager_;
    std::unique_ptr<CountingHandler> counter_;
};

TEST_F(ViewNavigationXEventsTest, TheWheelDoesNothingByDefaultAndADragTurnsOneStepAMotion)
{
    StartOnTheDemoBlock();
    if (HasFatalFailure()) return;
    int x = 0, y = 0;
    ViewCentre(x, y);

    const KELView::Camera before = Camera();
    WheelForward(x, y);
    if (HasFatalFailure()) return;
    EXPECT_EQ(Camera(), before) << "the wheel moved the camera with no binding for it";

    // A left drag of 90 pixels to the right, in one jump of the pointer and in nine: the view
    // turns about its up vector (which the turn keeps) by the rotation step for each motion it
    // received, however many pixels each carried; the server may join motions on the way.
    const std::vector<std::vector<int>> paths = {{90}, {10, 20, 30, 40, 50, 60, 70, 80, 90}};
    for (const std::vector<int>& path : paths) {
        const KELView::Camera start = Camera();
        const int motions = counter_->dragMotions, releases = counter_->releases;
        std::vector<std::string> words = {"mousemove", "--sync", std::to_string(x), std::to_string(y), "mousedown", "1"};
        for (const int offset : path) {
            for (const std::string& w : {std::string("mousemove"), std::string("--sync"), std::to_string(x + offset),
                                         std::to_string(y)})
                words.push_back(w);
        }
        words.push_back("mouseup");
        words.push_back("1");
        ASSERT_TRUE(RunXdotool(words));
        ASSERT_TRUE(PumpUntil([&] { return counter_->releases > releases; }))
            << path.size() << " motions: the release never reached the view";
        const int received = counter_->dragMotions - motions;
        EXPECT_GE(received, 1) << path.size() << " motions";
        EXPECT_LE(received, static_cast<int>(path.size())) << path.size() << " motions";
        EXPECT_NEAR(Angle(start.eye - start.centre, Camera().eye - Camera().centre), 0.08377 * received, 1e-9)
            << path.size() << " motions sent, " << received << " received";
        EXPECT_NEAR((Camera().eye - Camera().centre).Length(), (start.eye - start.centre).Length(),
                    1e-9 * (start.eye - start.centre).Length());
        EXPECT_EQ(Camera().centre, start.centre);
    }
    Screenshot("main_view_after_xdotool_drag.png");
}

// Zoom bound to the wheel in the settings the program reads at start: one step forward comes
// nearer as a 9-pixel zoom drag does, each pixel 4 / height of the distance.
TEST_F(ViewNavigationXEventsTest, AWheelBoundToZoomBringsTheViewNearer)
{
    KTools::Settings::Instance().WriteString("kel_3d_view_func", "Zoom", "8");
    StartOnTheDemoBlock();
    KTools::Settings::Instance().RemoveEntry("kel_3d_view_func", "Zoom");
    if (HasFatalFailure()) return;
    int x = 0, y = 0;
    ViewCentre(x, y);
    const int height = appObject->mainWindow->Canvas()->getHeight();
    const KELView::Camera before = Camera();
    const double d0 = (before.eye - before.centre).Length();
    WheelForward(x, y);
    if (HasFatalFailure()) return;
    EXPECT_NEAR((Camera().eye - Camera().centre).Length(), d0 * (1.0 - 9.0 * 4.0 / height), 1e-9 * d0);
    EXPECT_EQ(Camera().centre, before.centre);
}

TEST_F(ViewNavigationXEventsTest, AltFAndF10OpenTheMenusFromTheKeyboard)
{
    Start(new KCore::KELCore());
    if (HasFatalFailure()) return;
    FX::FXMenuTitle* first = nullptr;
    for (FX::FXWindow* w = appObject->mainWindow->MenuBar()->getFirst(); w != nullptr && first == nullptr;
         w = w->getNext())
        if (w->isMemberOf(FXMETACLASS(FX::FXMenuTitle))) first = static_cast<FX::FXMenuTitle*>(w);
    ASSERT_NE(first, nullptr);
    ASSERT_STREQ(first->getText().text(), "File");
    FX::FXPopup* pane = first->getMenu();
    for (const char* key : {"alt+f", "F10"}) {
        ASSERT_FALSE(pane->shown());
        ASSERT_TRUE(RunXdotool({"key", key}));
        EXPECT_TRUE(PumpUntil([pane] { return pane->shown(); })) << key << " did not open the File menu";
        if (std::string(key) == "F10") Screenshot("main_window_f10_menu.png");
        ASSERT_TRUE(RunXdotool({"key", "Escape"}));
        EXPECT_TRUE(PumpUntil([pane] { return !pane->shown(); })) << "Escape did not close it";
    }
}

TEST_F(ViewNavigationXEventsTest, AMaximisedViewWithoutAModelShowsTheBackgroundEverywhere)
{
    Start(new KCore::KELCore());
    if (HasFatalFailure()) return;
    KELMainWindow* main = appObject->mainWindow;
    main->SetDisplay(nullptr);  // no display at all: nothing but the background to draw
    KELCanvas* canvas = main->Canvas();
    const int oldWidth = canvas->getWidth();
    main->maximize();
    ASSERT_TRUE(PumpUntil([&] { return canvas->getWidth() > oldWidth + 100; })) << "never maximised";
    const KELView::Color bg = DisplayObject::BackgroundColor();
    const FX::FXColor background = FXRGB(int(bg.r * 255.0f + 0.5f), int(bg.g * 255.0f + 0.5f), int(bg.b * 255.0f + 0.5f));
    // The view's pixels on a grid, until every one shows the background (the repaint may lag
    // behind the new size on a loaded machine).
    int wrong = -1;
    const auto wrongPixels = [&] {
        FX::FXPNGImage image(app, nullptr, FX::IMAGE_KEEP, canvas->getWidth(), canvas->getHeight());
        Capture(image, canvas);
        int count = 0;
        for (int py = 2; py < image.getHeight() - 2; py += 16)
            for (int px = 2; px < image.getWidth() - 2; px += 16)
                if (image.getPixel(px, py) != background) ++count;
        return count;
    };
    EXPECT_TRUE(PumpUntil([&] { return (wrong = wrongPixels()) == 0; }))
        << wrong << " grid pixels of the maximised view are not the background";
    Screenshot("main_view_maximised_no_model.png");
}

}  // namespace
