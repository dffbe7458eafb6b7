// The viewer's start-up on a display, from a private home: the settings file it reads, what the
// toolkit and the display receive, the seeded defaults and the working directory. Run under
// xvfb-run.
#include "viewer/lumara_startup.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "display/gl_choice.hpp"
#include "gui/app/kel_main_window.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "viewer/lumara.hpp"
#include "viewer/models/startup_rules.hpp"

namespace {

class LumaraStartupTest : public KelTest::KitWindowTest {
protected:
    LumaraStartupTest() : KitWindowTest(false) {}

    void Start(std::vector<std::string> words)
    {
        words.insert(words.begin(), "lumara");
        words_ = std::move(words);
        std::vector<char*> args;
        for (std::string& w : words_) args.push_back(w.data());
        args.push_back(nullptr);
        argv_ = args;
        app = new FX::FXApp("", "");
        viewer = Viewer::StartLumara(*app, static_cast<int>(argv_.size()) - 1, argv_.data());
        window = viewer->mainWindow;
    }
    void TearDown() override
    {
        delete viewer;
        viewer = nullptr;
        std::filesystem::current_path(start_);
        KitWindowTest::TearDown();
    }

    Lumara* viewer = nullptr;

private:
    std::vector<std::string> words_;
    std::vector<char*> argv_;
    std::filesystem::path start_ = std::filesystem::current_path();
};

}  // namespace

// A first start: no settings file, so every key of the defaults table is seeded (the file is
// written only when a command saves it), the window has the default size, and with no "-glv"
// argument and no "open_gl" section the OpenGL 4.5 back end is asked for.
TEST_F(LumaraStartupTest, FirstStartSeedsEveryDefault)
{
    Start({});
    const KTools::Settings& settings = KTools::Settings::Instance();
    EXPECT_STREQ(settings.AppName().CStr(), "lumara");
    for (const Viewer::DefaultEntry& e : Viewer::ViewerDefaults()) {
        const KTools::Settings::Section* section = settings.FindSection(e.section);
        ASSERT_NE(section, nullptr) << e.section;
        const KTools::String* value = section->Lookup(e.key);
        ASSERT_NE(value, nullptr) << e.section << " / " << e.key;
        EXPECT_STREQ(value->CStr(), e.value) << e.section << " / " << e.key;
    }
    EXPECT_FALSE(std::filesystem::exists(home + "/lumara.ini"));
    EXPECT_EQ(window->getWidth(), 900);
    EXPECT_EQ(window->getHeight(), 675);
    EXPECT_EQ(KELView::GetGlRequest(), KELView::kGlV45);
}

// A stored file: its colours reach the toolkit before it starts, "open_gl"/"version" 1 asks for
// OpenGL 1.1 unless an argument says otherwise, a width of -5 gives 900, and "." keeps the
// current directory, told to the toolkit's registry.
TEST_F(LumaraStartupTest, StoredSettingsReachTheToolkitAndTheDisplay)
{
    HomeFile("lumara.ini",
             "[SETTINGS]\nbasecolor=#101010\n\n[open_gl]\nversion=1\n\n[kel_startup_size]\nwidth=-5\nheight=500\n");
    const std::string here = std::filesystem::current_path().string();
    Start({"."});
    EXPECT_EQ(app->getBaseColor(), FXRGB(0x10, 0x10, 0x10));
    EXPECT_EQ(KELView::GetGlRequest(), KELView::kGlV1);
    EXPECT_EQ(window->getWidth(), 900);
    EXPECT_EQ(window->getHeight(), 500);
    EXPECT_EQ(std::string(app->reg().readStringEntry("SETTINGS", "directory", "")), here);
    EXPECT_EQ(std::string(viewer->workingDirectory.CStr()), here);
    EXPECT_STREQ(KTools::Settings::Instance().ReadString("SETTINGS", "basecolor", "").CStr(), "#101010");
}

TEST_F(LumaraStartupTest, ArgumentBeatsTheStoredVersion)
{
    HomeFile("lumara.ini", "[open_gl]\nversion=1\n");
    Start({"-glv4"});
    EXPECT_EQ(KELView::GetGlRequest(), KELView::kGlV45);
}
