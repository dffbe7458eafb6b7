// The GUI start-up on a display (ctest label gui, run under xvfb-run): a settings file in a
// private home goes through StartGui and a save, and Python's configparser reads the saved file
// back, so the rows are checked against a reader that is not ours.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fx.h>
#include <gtest/gtest.h>

#include "core/app/kel_core.hpp"
#include "display/math/eqn_renderer.hpp"
#include "gui/app/start_gui.hpp"
#include "ktools/io/settings.hpp"
#include "testsupport/run_program.hpp"

// The leak suppressions of the toolkit's font lookup come with the main window tests, which
// share this executable.

namespace {

namespace fs = std::filesystem;

class StartGuiDisplayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* display = std::getenv("DISPLAY");
        ASSERT_TRUE(display != nullptr && *display != '\0') << "no DISPLAY: run under xvfb-run";
        char pattern[] = "/tmp/kel_start_home_XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        home = pattern;
        ::setenv("HOME", pattern, 1);
        ::setenv("USERPROFILE", pattern, 1);
    }
    void TearDown() override
    {
        delete appObject;
        delete app;
        delete core;
        if (!home.empty()) fs::remove_all(home);
    }

    // Writes the settings file, reads it as the entry does, starts the GUI and saves.
    void StartWith(const std::string& fileText)
    {
        KTools::Settings& settings = KTools::Settings::Instance();
        settings.SetAppName("kelvane");
        const std::string path = settings.FilePath().CStr();
        ASSERT_EQ(path, home + "/kelvane.ini");
        std::ofstream(path) << fileText;
        ASSERT_TRUE(settings.ReadFile(path.c_str()));
        app = new FX::FXApp("kelvane", "test");
        core = new KCore::KELCore();
        static char name[] = "kel_gui_app_display_tests";
        char* argv[] = {name, nullptr};
        ASSERT_EQ(StartGui(1, argv, core, app, appObject), 0);
        ASSERT_NE(appObject, nullptr);
        app->runWhileEvents();
        // Save writes only a modified registry: seeding must have marked it.
        ASSERT_TRUE(settings.Modified());
        ASSERT_TRUE(settings.Save());
        savedFile = path;
    }

    // The configparser check of the saved file; mismatches land in the log.
    int CheckWithPython(const std::vector<std::string>& overrides, std::string& log)
    {
        std::vector<std::string> args = {"/usr/bin/python3", KEL_SETTINGS_CHECK, savedFile};
        args.insert(args.end(), overrides.begin(), overrides.end());
        const std::string logFile = home + "/check.log";
        const int code = KelTest::RunProgram(args, std::string(), logFile);
        std::ifstream in(logFile);
        log.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return code;
    }

    std::string home, savedFile;
    FX::FXApp* app = nullptr;
    KCore::KELCore* core = nullptr;
    KelvaneObject* appObject = nullptr;
};

TEST_F(StartGuiDisplayTest, SettingsRoundTrip)
{
    StartWith("[SETTINGS]\nforecolor=#123456\nnormalfont=arial,120,bold\neqn_scale_fact=100\n\n"
              "[kel_3d_color]\n3rd Highlight=#cccc00\n");
    std::string log;
    EXPECT_EQ(CheckWithPython({"SETTINGS/forecolor=#123456", "SETTINGS/normalfont=arial,120,bold",
                               "SETTINGS/eqn_scale_fact=100", "kel_3d_color/3rd Highlight=#00cc00"},
                              log),
              0)
        << log;
    // floor(120 / 10 x 100 / 100)
    EXPECT_EQ(EqnRenderer::Instance().CurrentSize(), 12);
    // The toolkit took its colour from the settings file before it was initialised.
    EXPECT_EQ(app->getForeColor(), FXRGB(0x12, 0x34, 0x56));
}

TEST_F(StartGuiDisplayTest, FontWithoutSizeFallsBackToTheDefault)
{
    StartWith("[SETTINGS]\nnormalfont=arial\n");
    std::string log;
    EXPECT_EQ(CheckWithPython({"SETTINGS/normalfont=helvetica,90,normal"}, log), 0) << log;
    EXPECT_EQ(EqnRenderer::Instance().CurrentSize(), 10);  // floor(9 x 1.15)
}

}  // namespace
