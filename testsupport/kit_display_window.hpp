#pragma once
// A toolkit application with one main window for the widget kit's tests on a display (run under
// xvfb-run): a home folder of its own, event pumping until a condition holds or a deadline
// passes, and captures of the window kept as PNG in the test's working folder.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>

#include <unistd.h>

#include <fx.h>
#include <FXPNGImage.h>
#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
// The toolkit's font lookup keeps one fontconfig pattern until the process ends: the system
// library's, not a leak of ours. Weak, so that every display test of the kit may carry it.
extern "C" __attribute__((weak)) const char* __lsan_default_options() { return "suppressions=" KEL_TOOLKIT_LEAKS; }
#endif

namespace KelTest {

class KitDisplayWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* display = std::getenv("DISPLAY");
        ASSERT_TRUE(display != nullptr && *display != '\0') << "no DISPLAY: run under xvfb-run";
        char pattern[] = "/tmp/kel_kit_home_XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        home = pattern;
        ::setenv("HOME", pattern, 1);
        app = new FX::FXApp("kelvane", "test");
        static char name[] = "kel_gui_kit_display_tests";
        static char* argv[] = {name, nullptr};
        int argc = 1;
        app->init(argc, argv);
        window = new FX::FXMainWindow(app, "kit", nullptr, nullptr, FX::DECOR_ALL, 0, 0, 480, 320);
    }
    void TearDown() override
    {
        delete app;  // takes its windows along
        if (!home.empty()) std::filesystem::remove_all(home);
    }

    // Creates and shows the window, then pumps events until it is mapped and painted.
    void Show()
    {
        app->create();
        window->create();  // children made after the application was created
        window->recalc();
        window->show(FX::PLACEMENT_SCREEN);
        PumpUntil([this] { return window->shown() && window->getWidth() > 1; }, 5000);
        for (int i = 0; i < 5; ++i) {
            window->repaint();
            app->flush(true);
            app->runWhileEvents();
        }
    }

    // Runs the toolkit's events and timers until `done` holds or `ms` milliseconds have passed;
    // whether it held.
    bool PumpUntil(const std::function<bool()>& done, int ms)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            if (!app->runOneEvent(false)) ::usleep(2000);
        }
        return true;
    }

    // Captures the window into `image` and keeps it as PNG under `file`.
    void Capture(FX::FXPNGImage& image, const std::string& file)
    {
        const int w = window->getWidth(), h = window->getHeight();
        image.create();
        {
            FX::FXDCWindow dc(&image);
            dc.clipChildren(false);
            dc.drawArea(window, 0, 0, w, h, 0, 0);
        }
        image.restore();
        FX::FXFileStream out;
        ASSERT_TRUE(out.open(file.c_str(), FX::FXStreamSave));
        ASSERT_TRUE(image.savePixels(out));
        out.close();
        std::cout << "capture kept as " << std::filesystem::absolute(file).string() << "\n";
    }

    // Number of pixels inside `widget`'s rectangle of the capture that are dark (ink).
    int DarkPixels(const FX::FXImage& image, const FX::FXWindow* widget) const
    {
        int x0 = 0, y0 = 0, count = 0;
        widget->translateCoordinatesTo(x0, y0, window, 0, 0);
        for (int y = std::max(y0, 0); y < std::min(y0 + widget->getHeight(), image.getHeight()); ++y)
            for (int x = std::max(x0, 0); x < std::min(x0 + widget->getWidth(), image.getWidth()); ++x) {
                const FX::FXColor c = image.getPixel(x, y);
                if (FXREDVAL(c) + FXGREENVAL(c) + FXBLUEVAL(c) < 3 * 80) ++count;
            }
        return count;
    }

    FX::FXApp* app = nullptr;
    FX::FXMainWindow* window = nullptr;
    std::string home;
};

}  // namespace KelTest
