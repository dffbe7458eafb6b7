#pragma once
// The fixture of the widget-kit tests on a display (run under xvfb-run): a toolkit application
// with a main window in a home folder of its own and empty system settings, showing a top window and pumping events until
// it is mapped and painted, actions run from a timer inside a modal loop, event pumping that runs the toolkit's timers, captures of a widget's
// pixels, kept as PNG in the test's working folder, and a count of the ink in a capture.
// Header only; the test links FOX and kel_testsupport_gl (the libraries pinned at tear-down).
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <string>

#include <unistd.h>

#include <fx.h>
#include <fxkeys.h>
#include <FXPNGImage.h>
#include <gtest/gtest.h>

#include "ktools/io/settings.hpp"
#include "testsupport/gl/pin_libraries.hpp"

#if defined(__SANITIZE_ADDRESS__) && defined(KEL_TOOLKIT_LEAKS)
// The toolkit's font lookup keeps one fontconfig pattern until the process ends: the system
// library's, not a leak of ours. Weak, so that every test file of one program may hold it.
extern "C" __attribute__((weak)) const char* __lsan_default_options()
{
    return "suppressions=" KEL_TOOLKIT_LEAKS;
}
#endif

namespace KelTest {

/// Runs one action from a toolkit timer (add it with ID_RUN), that is from inside whatever
/// modal loop runs at that time; `ran` tells whether the timer fired. Header-safe: it answers
/// the timer in its own handle, without a message map.
class TimedAction : public FX::FXObject {
public:
    enum { ID_RUN = 1 };
    TimedAction() = default;
    explicit TimedAction(std::function<void()> run) : action(std::move(run)) {}
    long handle(FX::FXObject* sender, FX::FXSelector sel, void* ptr) override
    {
        if (FXSELTYPE(sel) != FX::SEL_TIMEOUT || FXSELID(sel) != ID_RUN) return FX::FXObject::handle(sender, sel, ptr);
        ran = true;
        if (action) action();
        return 1;
    }
    std::function<void()> action;
    bool ran = false;
};

class KitWindowTest : public ::testing::Test {
protected:
    KitWindowTest() = default;
    /// With `makesToolkit` false SetUp prepares the home and the settings only: `app` and
    /// `window` stay null for a test whose code under test initialises the toolkit itself (it
    /// sets them; TearDown deletes `app`).
    explicit KitWindowTest(bool makesToolkit) : makesToolkit_(makesToolkit) {}

    void SetUp() override
    {
        // A gate that cannot run fails: without a display there is nothing to look at.
        const char* display = std::getenv("DISPLAY");
        ASSERT_TRUE(display != nullptr && *display != '\0') << "no DISPLAY: run under xvfb-run";
        char pattern[] = "/tmp/kel_kit_home_XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        home = pattern;
        // Neither the toolkit's settings nor the user's are touched.
        ::setenv("HOME", pattern, 1);
        ::setenv("USERPROFILE", pattern, 1);
        // Every test starts from empty system settings whose file lies in that home.
        KTools::Settings::Instance() = KTools::Settings();
        KTools::Settings::Instance().SetAppName("kel_kit_test");
        if (!makesToolkit_) return;
        app = new FX::FXApp("kel_kit_test", "test");
        static char name[] = "kel_gui_kit_display_tests";
        static char* argv[] = {name, nullptr};
        int argc = 1;
        app->init(argc, argv);
        window = new FX::FXMainWindow(app, "kit test", nullptr, nullptr, FX::DECOR_ALL, 0, 0, 420, 320);
    }
    void TearDown() override
    {
        // Windows with a GL view load the GL driver with the display and unload it when the
        // display closes: kept loaded, what it set up once is not reported as a leak.
        PinLoadedLibraries();
        delete app;  // destroys the window and its widgets
        app = nullptr;
        window = nullptr;
        if (!home.empty()) std::filesystem::remove_all(home);
    }

    /// Creates and shows the main window, then lets it map and paint.
    void Show()
    {
        app->create();
        Show(window);
    }

    /// Creates and shows `top` (the main window or another top window: a dialog, a pop-up)
    /// without a modal loop, then runs events until it is mapped and painted.
    void Show(FX::FXTopWindow* top)
    {
        top->create();  // widgets made after the application was created
        top->recalc();
        top->show(FX::PLACEMENT_SCREEN);
        WaitLaidOut(top);
    }

    /// Runs events until `top` is shown and laid out (its pending layout done), then RunIdle:
    /// however slow a loaded machine is, the window then looks as the user sees it.
    void WaitLaidOut(FX::FXTopWindow* top)
    {
        EXPECT_TRUE(WaitFor([this, top] {
            return top->shown() && top->getWidth() > 1 && !app->hasChore(top, FX::FXShell::ID_LAYOUT);
        }, "the window shown and laid out"));
        RunIdle();
    }

    /// Handles all the server has sent for the requests made so far (after the sync the
    /// exposures and the events sent through the server are queued here), gives every widget its
    /// update message as the idle refresh does, and paints what is marked: the state the user
    /// sees once the program waits for input. Timers are not waited for: wait for what they do.
    void RunIdle()
    {
        app->flush(true);
        app->runWhileEvents();
        app->forceRefresh();
        app->repaint();
        app->flush(true);
        app->runWhileEvents();
    }

    /// Runs the toolkit's events and timers for `ms` milliseconds. A test waits for what it
    /// asserts (WaitFor); this is for checking that something does NOT happen, where no event
    /// marks that nothing more will.
    void PumpFor(int ms)  // fixed wait: the definition; each call names its own reason
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            app->runWhileEvents();
            app->flush(true);
            // fixed wait: the pause between two looks at the event queue
            ::usleep(2000);
        }
        app->runWhileEvents();
    }

    /// The longest a test waits for the program before it fails: generous, since a loaded
    /// machine runs the toolkit's idle work and timers late, but a test waits for the condition
    /// itself and ends as soon as it holds.
    static constexpr int kWaitMs = 30000;

    /// Runs events and timers until `done` holds, for at most `maxMs`; whether it came to hold.
    bool PumpUntil(const std::function<bool()>& done, int maxMs = kWaitMs)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxMs);
        while (!done()) {
            if (std::chrono::steady_clock::now() >= end) return false;
            app->runWhileEvents();
            app->flush(true);
            // fixed wait: the pause between two looks at the condition
            ::usleep(1000);
        }
        return true;
    }

    /// Runs events and timers until `done` holds (at most kWaitMs): the assertion a test makes
    /// on what the program does later (an idle refresh, a timer, a window that maps), failing
    /// with `what` it waited for. Use as EXPECT_TRUE(WaitFor([&] { ... }, "the Close row greyed")).
    ::testing::AssertionResult WaitFor(const std::function<bool()>& done, const std::string& what,
                                       int maxMs = kWaitMs)
    {
        if (PumpUntil(done, maxMs)) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "waited " << maxMs << " ms for " << what;
    }

    /// Calls `look` until it answers true, for at most `maxMs`, without running the toolkit's
    /// events itself: for code under test that takes the events in its own polls (a status
    /// pop-up, a cancel poll). Fails with `what` it waited for.
    static ::testing::AssertionResult PollFor(const std::function<bool()>& look, const std::string& what,
                                              int maxMs = kWaitMs)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxMs);
        while (!look()) {
            if (std::chrono::steady_clock::now() >= end)
                return ::testing::AssertionFailure() << "waited " << maxMs << " ms for " << what;
            // fixed wait: the pause between two looks
            ::usleep(1000);
        }
        return ::testing::AssertionSuccess();
    }

    /// The pixels of `widget` as the server shows them, its child windows' pixels too.
    void Capture(FX::FXImage& image, FX::FXWindow* widget)
    {
        widget->repaint();
        app->flush(true);
        // The sync has the server answer every request made so far, so the exposures of what it
        // mapped or laid out since are now queued here: painted before the copy, the copy shows
        // the painted window however slow a loaded server is, not the server's empty pixels.
        app->runWhileEvents();
        app->repaint();
        app->flush(true);
        image.create();
        {
            FX::FXDCWindow dc(&image);
            dc.clipChildren(false);
            dc.drawArea(widget, 0, 0, widget->getWidth(), widget->getHeight(), 0, 0);
        }
        image.restore();
    }

    /// The screen as the user sees it over the rectangle that holds both top windows `a` and `b`
    /// (a pop-up and the window under it, say), cut at the screen's top left corner.
    std::unique_ptr<FX::FXPNGImage> CaptureScreenAround(const FX::FXWindow* a, const FX::FXWindow* b)
    {
        const int x0 = std::max(0, std::min(a->getX(), b->getX()));
        const int y0 = std::max(0, std::min(a->getY(), b->getY()));
        const int x1 = std::max(a->getX() + a->getWidth(), b->getX() + b->getWidth());
        const int y1 = std::max(a->getY() + a->getHeight(), b->getY() + b->getHeight());
        auto shot = std::make_unique<FX::FXPNGImage>(app, nullptr, FX::IMAGE_KEEP, x1 - x0, y1 - y0);
        shot->create();
        {
            FX::FXDCWindow dc(shot.get());
            dc.clipChildren(false);
            dc.drawArea(app->getRootWindow(), x0, y0, x1 - x0, y1 - y0, 0, 0);
        }
        shot->restore();
        return shot;
    }

    /// Keeps the pixels of `image` as `file` (PNG) in the working folder.
    void Keep(FX::FXPNGImage& image, const std::string& file)
    {
        FX::FXFileStream out;
        ASSERT_TRUE(out.open(file.c_str(), FX::FXStreamSave)) << file;
        ASSERT_TRUE(image.savePixels(out)) << file;
        out.close();
        std::cout << "capture kept as " << std::filesystem::absolute(file).string() << "\n";
    }

    /// Captures the whole main window and keeps it as `file` (PNG) in the working folder.
    void Screenshot(const std::string& file)
    {
        RunIdle();
        FX::FXPNGImage image(app, nullptr, FX::IMAGE_KEEP, window->getWidth(), window->getHeight());
        Capture(image, window);
        Keep(image, file);
    }

    /// Number of dark (ink) pixels inside `widget`'s rectangle of `image`, a capture of `top`
    /// (the main window when null): far darker than any base colour, so text, icon or frame.
    int DarkPixels(const FX::FXImage& image, const FX::FXWindow* widget, const FX::FXWindow* top = nullptr) const
    {
        int x0 = 0, y0 = 0, count = 0;
        widget->translateCoordinatesTo(x0, y0, top != nullptr ? top : window, 0, 0);
        for (int y = std::max(y0, 0); y < std::min(y0 + widget->getHeight(), image.getHeight()); ++y)
            for (int x = std::max(x0, 0); x < std::min(x0 + widget->getWidth(), image.getWidth()); ++x) {
                const FX::FXColor c = image.getPixel(x, y);
                if (FXREDVAL(c) + FXGREENVAL(c) + FXBLUEVAL(c) < 3 * 80) ++count;
            }
        return count;
    }

    /// Types `text` into `field` as the keyboard does, one key press per character, then Enter
    /// when `enter` is set.
    static void TypeKeys(FX::FXWindow* field, const std::string& text, bool enter = false)
    {
        const auto press = [field](FX::FXuint code, const FX::FXString& chars) {
            FX::FXEvent event;
            event.type = FX::SEL_KEYPRESS;
            event.code = code;
            event.state = 0;
            event.text = chars;
            field->handle(field, FXSEL(FX::SEL_KEYPRESS, 0), &event);
        };
        for (const char c : text) press(FX::FXuchar(c), FX::FXString(c, 1));
        if (enter) press(FX::KEY_Return, FX::FXString("\r"));
    }

    /// Writes `text` byte for byte as the file `name` of the test's home and answers its path.
    std::string HomeFile(const std::string& name, const std::string& text) const
    {
        const std::string path = (std::filesystem::path(home) / name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    /// Types `text` into cell (row, col) of `table` through the table's own cell editor and
    /// commits it, as Enter does: the table reports the edit once the cell holds the new text.
    static void EditCell(FX::FXTable* table, int row, int col, const char* text)
    {
        table->setCurrentItem(row, col);
        table->startInput(row, col);
        FX::FXTextField* field = nullptr;
        for (FX::FXWindow* w = table->getFirst(); w != nullptr; w = w->getNext())
            if (auto* f = dynamic_cast<FX::FXTextField*>(w)) field = f;
        ASSERT_NE(field, nullptr) << "no cell editor";
        field->setText(text);
        table->acceptInput(TRUE);
    }

    std::string home;
    FX::FXApp* app = nullptr;
    FX::FXMainWindow* window = nullptr;

private:
    bool makesToolkit_ = true;
};

}  // namespace KelTest
