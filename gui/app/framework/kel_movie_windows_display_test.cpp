// The movie player's windows on a display (run under xvfb-run): the control window's stepping
// buttons, their bounds and its title, its modal loop ended by Close or by the window manager,
// and the display window painting its background only or a display object's picture. Each
// window is kept as PNG in the build folder.
#include <memory>
#include <string>
#include <vector>

#include <fx.h>
#include <FXPNGImage.h>
#include <gtest/gtest.h>

#include "display/display_object.hpp"
#include "gui/app/framework/kel_movie_windows.hpp"
#include "gui/kit/plots/kel_canvas.hpp"
#include "testsupport/windows/kit_window_testing.hpp"

namespace {

using KTools::Vec3D;

// Every value the frame index was set to, in order.
class IndexLog : public IntObserver {
public:
    void Update(int value, int tag) override
    {
        values.push_back(value);
        tags.push_back(tag);
    }
    std::vector<int> values;
    std::vector<int> tags;
};

class MovieWindowsTest : public KelTest::KitWindowTest {
protected:
    KELMovieCntrl* MakeControl(int count)
    {
        index.AddObserver(&log, -1);
        control = new KELMovieCntrl(app, "", &index, count);
        app->create();
        Show(control);
        return control;
    }
    // What a click does: an enabled button sends its message to its target.
    void Press(FX::FXButton* button)
    {
        ASSERT_TRUE(button->isEnabled());
        button->getTarget()->handle(button, FXSEL(FX::SEL_COMMAND, button->getSelector()), nullptr);
    }
    void Send(int id) { control->handle(control, FXSEL(FX::SEL_COMMAND, id), nullptr); }
    // Which of "Prev", "First", "Last", "Next" are enabled.
    std::vector<bool> Enabled() const
    {
        return {control->PrevButton()->isEnabled() != 0, control->FirstButton()->isEnabled() != 0,
                control->LastButton()->isEnabled() != 0, control->NextButton()->isEnabled() != 0};
    }
    std::string Title() const { return control->getTitle().text(); }

    ObsInt index;
    IndexLog log;
    KELMovieCntrl* control = nullptr;
};

TEST_F(MovieWindowsTest, OneFrameDisablesEveryStepAndShowsFrameOneOfOne)
{
    MakeControl(1);
    EXPECT_EQ(Title(), "Frame 1 of 1");
    EXPECT_EQ(Enabled(), (std::vector<bool>{false, false, false, false}));
    EXPECT_TRUE(control->CloseButton()->isEnabled());
    // Messages that reach the window anyway stay inside the single frame.
    Send(KELMovieCntrl::ID_NEXT_FRAME);
    Send(KELMovieCntrl::ID_PREV_FRAME);
    EXPECT_EQ(index.Get(), 0);
    EXPECT_TRUE(log.values.empty());
}

TEST_F(MovieWindowsTest, ButtonsReadLeftToRightWithIconsOnTheSteppingOnes)
{
    MakeControl(5);
    const std::vector<FX::FXButton*> order = {control->PrevButton(), control->FirstButton(), control->CloseButton(),
                                              control->LastButton(), control->NextButton()};
    const std::vector<std::string> labels = {"Prev", "First", "Close", "Last", "Next"};
    for (std::size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(std::string(order[i]->getText().text()), labels[i]);
        if (i > 0) {
            EXPECT_LT(order[i - 1]->getX(), order[i]->getX()) << labels[i];
        }
    }
    EXPECT_NE(control->PrevButton()->getIcon(), nullptr);
    EXPECT_NE(control->NextButton()->getIcon(), nullptr);
    EXPECT_EQ(control->FirstButton()->getIcon(), nullptr);
    FX::FXPNGImage shot(app, nullptr, FX::IMAGE_KEEP, control->getWidth(), control->getHeight());
    Capture(shot, control);
    Keep(shot, "movie_control.png");
    EXPECT_EQ(Title(), "Frame 1 of 5");
}

// From a fresh index, the buttons pressed in order give the index, the title and the buttons
// enabled ("Prev", "First", "Last", "Next").
struct StepCase {
    int count;
    std::vector<int> ids;
    int index;
    const char* title;
    std::vector<bool> enabled;
};

TEST_F(MovieWindowsTest, SteppingKeepsTheIndexInsideTheFrames)
{
    using C = KELMovieCntrl;
    const std::vector<StepCase> cases = {
        {5, {C::ID_LAST_FRAME, C::ID_PREV_FRAME}, 3, "Frame 4 of 5", {true, true, true, true}},
        {5, {C::ID_NEXT_FRAME, C::ID_NEXT_FRAME}, 2, "Frame 3 of 5", {true, true, true, true}},
        {3, {C::ID_LAST_FRAME}, 2, "Frame 3 of 3", {true, true, false, false}},
        {3, {C::ID_NEXT_FRAME, C::ID_NEXT_FRAME, C::ID_NEXT_FRAME}, 2, "Frame 3 of 3", {true, true, false, false}},
        {3, {C::ID_LAST_FRAME, C::ID_FIRST_FRAME}, 0, "Frame 1 of 3", {false, false, true, true}},
        {3, {C::ID_PREV_FRAME}, 0, "Frame 1 of 3", {false, false, true, true}},
        {2, {C::ID_NEXT_FRAME, C::ID_PREV_FRAME, C::ID_PREV_FRAME}, 0, "Frame 1 of 2", {false, false, true, true}},
    };
    app->create();
    for (const StepCase& c : cases) {
        ObsInt value;
        KELMovieCntrl window(app, "", &value, c.count);
        window.create();
        for (int id : c.ids) window.handle(&window, FXSEL(FX::SEL_COMMAND, id), nullptr);
        EXPECT_EQ(value.Get(), c.index) << c.title;
        EXPECT_EQ(std::string(window.getTitle().text()), c.title);
        const std::vector<bool> enabled = {window.PrevButton()->isEnabled() != 0,
                                           window.FirstButton()->isEnabled() != 0,
                                           window.LastButton()->isEnabled() != 0,
                                           window.NextButton()->isEnabled() != 0};
        EXPECT_EQ(enabled, c.enabled) << c.title;
    }
}

TEST_F(MovieWindowsTest, PressedButtonsTellTheIndexObserversEachNewIndex)
{
    MakeControl(5);
    Press(control->LastButton());
    Press(control->PrevButton());
    Press(control->FirstButton());
    EXPECT_EQ(log.values, (std::vector<int>{4, 3, 0}));
    EXPECT_EQ(log.tags, (std::vector<int>{-1, -1, -1}));
    EXPECT_EQ(Title(), "Frame 1 of 5");
}

TEST_F(MovieWindowsTest, CloseAndTheWindowManagersCloseEndTheModalLoopAccepted)
{
    for (const bool byWindowManager : {false, true}) {
        control = nullptr;
        ObsInt value;
        auto* window = new KELMovieCntrl(app, "", &value, 3);
        app->create();
        Show(window);
        KelTest::TimedAction close([&] {
            if (byWindowManager) window->handle(app, FXSEL(FX::SEL_CLOSE, 0), nullptr);
            else window->handle(window->CloseButton(), FXSEL(FX::SEL_COMMAND, window->CloseButton()->getSelector()), nullptr);
        });
        KelTest::TimedAction guard([&] { app->stopModal(window, 99); });
        app->addTimeout(&close, KelTest::TimedAction::ID_RUN, 100);
        app->addTimeout(&guard, KelTest::TimedAction::ID_RUN, 5000);
        const FX::FXint answer = app->runModalFor(window);
        app->removeTimeout(&guard, KelTest::TimedAction::ID_RUN);
        EXPECT_TRUE(close.ran);
        EXPECT_EQ(answer, 1) << byWindowManager;
        EXPECT_FALSE(window->shown()) << byWindowManager;
        delete window;  // still there: the owner deletes it
    }
}

class MovieDisplayTest : public KelTest::KitWindowTest {
protected:
    void TearDown() override
    {
        // The display releases its GL objects in the canvas's context, before the window goes.
        if (display) display->SetCanvas(nullptr);
        delete movie;
        movie = nullptr;
        KelTest::PinLoadedLibraries();
        KitWindowTest::TearDown();
        display.reset();
    }
    KELMovieDisplay* MakeDisplay(DisplayObject* shown)
    {
        KELView::Camera camera;
        camera.eye = Vec3D(0, 0, 4);
        camera.nearDist = 1.0;
        camera.farDist = 10.0;
        movie = new KELMovieDisplay(app, "movie", shown, camera, FX::DECOR_ALL);
        movie->resize(360, 300);
        app->create();
        Show(movie);
        EXPECT_TRUE(WaitFor([this] { return movie->shown() && !app->hasChore(movie, FX::FXShell::ID_LAYOUT); },
                            "the movie window laid out"));
        return movie;
    }
    // The canvas's pixels that differ from `color`.
    int PixelsOtherThan(FX::FXColor color, const std::string& keep)
    {
        KELCanvas* canvas = movie->Canvas();
        FX::FXPNGImage image(app, nullptr, FX::IMAGE_KEEP, canvas->getWidth(), canvas->getHeight());
        Capture(image, canvas);
        Keep(image, keep);
        int other = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if ((image.getPixel(x, y) & 0xffffff) != (color & 0xffffff)) ++other;
        return other;
    }

    std::unique_ptr<DisplayObject> display;
    KELMovieDisplay* movie = nullptr;
};

TEST_F(MovieDisplayTest, WithoutADisplayObjectOnlyTheBackgroundIsPainted)
{
    MakeDisplay(nullptr);
    EXPECT_EQ(movie->GetDisplayObject(), nullptr);
    EXPECT_EQ(PixelsOtherThan(movie->getBackColor(), "movie_display_empty.png"), 0);
    // Its close by the window manager hides it and leaves it to its owner.
    EXPECT_FALSE(movie->close(true));
    EXPECT_FALSE(movie->shown());
}

TEST_F(MovieDisplayTest, ADisplayObjectIsDrawnWithTheWindowsCamera)
{
    display = std::make_unique<DisplayObject>();
    display->AddTriangle(Vec3D(-1, -1, 0), Vec3D(1, -1, 0), Vec3D(0, 1, 0));
    MakeDisplay(display.get());
    EXPECT_EQ(movie->GetDisplayObject(), display.get());
    EXPECT_EQ(display->GetCamera(), movie->GetCamera());
    KELCanvas* canvas = movie->Canvas();
    FX::FXPNGImage image(app, nullptr, FX::IMAGE_KEEP, canvas->getWidth(), canvas->getHeight());
    EXPECT_TRUE(WaitFor(
        [&] {
            Capture(image, canvas);
            return (image.getPixel(canvas->getWidth() / 2, canvas->getHeight() / 2) & 0xffffff) !=
                   (image.getPixel(2, 2) & 0xffffff);
        },
        "the triangle drawn over the view's centre"));
    Keep(image, "movie_display_frame.png");
    // The display clears to its background colour; the triangle over the view's centre is drawn
    // in another.
    const KELView::Color back = DisplayObject::BackgroundColor();
    const FX::FXColor corner = image.getPixel(2, 2);
    EXPECT_NEAR(FXREDVAL(corner), 255.0 * back.r, 1.0);
    EXPECT_NEAR(FXGREENVAL(corner), 255.0 * back.g, 1.0);
    EXPECT_NEAR(FXBLUEVAL(corner), 255.0 * back.b, 1.0);
    const FX::FXColor centre = image.getPixel(canvas->getWidth() / 2, canvas->getHeight() / 2);
    EXPECT_NE(centre & 0xffffff, corner & 0xffffff);
    EXPECT_NE(centre & 0xffffff, movie->getBackColor() & 0xffffff);

    // Another display object replaces it at once.
    DisplayObject empty;
    movie->SetDisplayObject(&empty);
    canvas->update();
    app->repaint();  // the view paints the new object now
    EXPECT_EQ(movie->GetDisplayObject(), &empty);
    EXPECT_EQ(empty.GetCamera(), movie->GetCamera());
    movie->SetDisplayObject(nullptr);
    canvas->update();
    app->repaint();  // and then none
    empty.SetCanvas(nullptr);
}

// A window made without an application cannot be deleted (its destructor asks the application
// to drop its timers): kept reachable until the process ends.
std::vector<FX::FXObject*>* const made_ = new std::vector<FX::FXObject*>;

TEST_F(MovieDisplayTest, TheToolkitsMakerStartsFromAFreshCamera)
{
    FX::FXObject* made = FXMETACLASS(KELMovieDisplay)->makeInstance();
    made_->push_back(made);
    auto* window = dynamic_cast<KELMovieDisplay*>(made);
    ASSERT_NE(window, nullptr);
    const KELView::Camera camera = window->GetCamera();
    EXPECT_EQ(camera.fieldOfView, 35.0);
    EXPECT_EQ(camera.nearDist, 0.2);
    EXPECT_EQ(camera.farDist, 1.8);
    EXPECT_TRUE(camera.perspective);
    EXPECT_EQ(window->GetDisplayObject(), nullptr);
}

}  // namespace
