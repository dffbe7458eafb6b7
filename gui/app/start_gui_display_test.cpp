// The GUI start-up on a display (ctest label gui, run under xvfb-run): a settings file in a
// private home goes through StartGui and a save, and Python's configparser reads the saved file
// back, so the rows are checked against a reader that is not ours.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fx.h>
#include <gtest/gtest.h>

#include "core/app/code_wrapper.hpp"
#include "core/app/kel_core.hpp"
#include "core/wrappers/code_wrappers.hpp"
#include "display/math/eqn_renderer.hpp"
#include "gui/app/framework/kel_language.hpp"
#include "gui/app/kel_main_window.hpp"
#include "gui/app/framework/kel_translator.hpp"
#include "gui/app/start_gui.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/settings.hpp"
#include "testsupport/gl/pin_libraries.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/run_program.hpp"

namespace {

namespace fs = std::filesystem;

// A private home and empty settings from the kit fixture; StartGui initialises the toolkit.
class StartGuiDisplayTest : public KelTest::KitWindowTest {
protected:
    StartGuiDisplayTest() : KelTest::KitWindowTest(false) {}
    void TearDown() override
    {
        delete appObject;  // the program's order: application object, toolkit application, core
        appObject = nullptr;
        KelTest::PinLoadedLibraries();  // the main view's GL driver stays loaded past the display
        KelTest::KitWindowTest::TearDown();
        delete core;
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
        window = appObject->mainWindow;
        app->runWhileEvents();
        // Save writes only a modified registry: seeding must have marked it.
        ASSERT_TRUE(settings.Modified());
        ASSERT_TRUE(settings.Save());
        savedFile = path;
    }

    // The configparser check of the saved file; mismatches land in the log.
    int CheckWithPython(const std::vector<std::string>& overrides, std::string& log)
    {
        // The working folder a start seeds is the folder it started in, named in full.
        std::vector<std::string> args = {"/usr/bin/python3", KEL_SETTINGS_CHECK, savedFile,
                                         "prog_defs/def_dir=" + fs::current_path().string()};
        args.insert(args.end(), overrides.begin(), overrides.end());
        const std::string logFile = home + "/check.log";
        const int code = KelTest::RunProgram(args, std::string(), logFile);
        std::ifstream in(logFile);
        log.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return code;
    }

    std::string savedFile;
    KCore::KELCore* core = nullptr;
    KelvaneObject* appObject = nullptr;

    // Starts a session the way a test body does.
    friend void ExpectWarningsInTheStartFolder(StartGuiDisplayTest&, const std::string&, bool);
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

// The settings file of the README (three lines, no font): the toolkit starts on the font the
// program writes back, so the next start, which reads it, looks as this one; the user's lines
// come back as they were.
TEST_F(StartGuiDisplayTest, AFirstStartUsesTheFontItWritesBack)
{
    StartWith("[kel_abaqus]\nexecutable=build/release/standins/abaqus\nversion=1\n");
    std::string log;
    EXPECT_EQ(CheckWithPython({"kel_abaqus/executable=build/release/standins/abaqus", "kel_abaqus/version=1",
                               "SETTINGS/normalfont=helvetica,90,normal"},
                              log),
              0)
        << log;
    ASSERT_NE(app->getNormalFont(), nullptr);
    EXPECT_EQ(std::string(app->getNormalFont()->getName().text()), "helvetica");
    EXPECT_EQ(app->getNormalFont()->getSize(), 90u);
}

// The warning and error log is restarted in the start directory the start-up chose: a remembered
// folder that exists.
TEST_F(StartGuiDisplayTest, WarningAndErrorLogGoesToTheStartDirectory)
{
    const fs::path work = fs::path(home) / "work";
    fs::create_directory(work);
    StartWith("[SETTINGS]\ndirectory=" + work.string() + "\n\n[prog_defs]\nlog_warn_err_messages=true\n");
    // (Started from a terminal the start directory is the current one instead: the log follows.)
    const std::string dir = KTools::Settings::Instance().ReadString("SETTINGS", "directory", "").CStr();
    if (::isatty(STDIN_FILENO) == 0 && ::isatty(STDOUT_FILENO) == 0) {
        EXPECT_EQ(dir, work.string());
    }
    EXPECT_TRUE(fs::is_regular_file(fs::path(dir) / "kel_warn_err.txt")) << dir;
}

// The program started on its own, not from a prompt: standard input and output are no terminal
// while the object lives (output into `file`), as for a program started from a desktop.
class NotFromAPrompt {
public:
    explicit NotFromAPrompt(const std::string& file)
        : in_(::dup(STDIN_FILENO)), out_(::dup(STDOUT_FILENO))
    {
        std::fflush(stdout);
        const int none = ::open("/dev/null", O_RDONLY);
        const int text = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(none, STDIN_FILENO);
        ::dup2(text, STDOUT_FILENO);
        ::close(none);
        ::close(text);
    }
    ~NotFromAPrompt()
    {
        std::fflush(stdout);
        ::dup2(in_, STDIN_FILENO);
        ::dup2(out_, STDOUT_FILENO);
        ::close(in_);
        ::close(out_);
    }
    NotFromAPrompt(const NotFromAPrompt&) = delete;
    NotFromAPrompt& operator=(const NotFromAPrompt&) = delete;

private:
    int in_;
    int out_;
};

// A session from the case folder (the settings file's folder, as USERPROFILE), started not from
// a prompt: the warnings file is made in the start folder from the start on, and the warning of a
// deck whose read warns is in it. The folder stored is that folder, named in full.
void ExpectWarningsInTheStartFolder(StartGuiDisplayTest& test, const std::string& settingsText, bool seeded)
{
    const fs::path startFolder = fs::canonical(test.home);
    const fs::path previous = fs::current_path();
    fs::current_path(startFolder);
    {
        const NotFromAPrompt desktop(startFolder.string() + ".out");
        test.StartWith(settingsText);
    }
    if (::testing::Test::HasFatalFailure()) return;
    const KTools::Settings& settings = KTools::Settings::Instance();
    EXPECT_EQ(std::string(settings.ReadString("SETTINGS", "directory", "").CStr()), startFolder.string());
    if (seeded) {
        EXPECT_EQ(std::string(settings.ReadString("prog_defs", "def_dir", "").CStr()), startFolder.string());
    }
    // A deck whose read warns, opened as File > Import opens it.
    std::ofstream(startFolder / "warns.inp") << "*HEADING\nwarns\n*NODE\n1, 0., 0., 0.\n2, 1., 0., 0.\n"
                                                "3, 0., 1., 0.\n4, 0., 0., 1.\n*ELEMENT, TYPE=C3D4, ELSET=E\n"
                                                "1, 1, 2, 3, 4\n*INCLUDE\n";
    KCore::InstallCodeWrappers();
    try {
        test.core->OpenMeshModel(KCore::kModelAbaqus, (startFolder / "warns.inp").c_str(), "", {}, {}, "", false,
                                  nullptr, nullptr, true, true, false);
    } catch (const KTools::ExceptBase&) {
        // the read's verdict on so small a deck is not what this test looks at
    }
    const std::string warnings = KelTest::ReadFile((startFolder / "kel_warn_err.txt").string());
    EXPECT_NE(warnings.find("WARNING : "), std::string::npos) << warnings;
    EXPECT_NE(warnings.find("*INCLUDE without INPUT file ignored"), std::string::npos) << warnings;
    fs::current_path(previous);
    fs::remove(startFolder.string() + ".out");
}

// The README's settings file (three lines): the first session seeds the start folder.
TEST_F(StartGuiDisplayTest, AFirstSessionKeepsItsWarningsInTheStartFolder)
{
    ExpectWarningsInTheStartFolder(*this, "[kel_abaqus]\nexecutable=abaqus\nversion=1\n", true);
}

// A settings file an older session left, its folders stored as ".": read as the start folder.
TEST_F(StartGuiDisplayTest, AStoredDotIsTheStartFolder)
{
    ExpectWarningsInTheStartFolder(
        *this, "[kel_abaqus]\nexecutable=abaqus\nversion=1\n\n[SETTINGS]\ndirectory=.\n\n[prog_defs]\ndef_dir=.\n",
        false);
}

// The folder of the compiled test catalogue: the program's folder as KELVANE_PATH names it.
std::string CatalogueFolder()
{
    return fs::path(KEL_TEST_CATALOGUE).parent_path().string();
}

// A saved Chinese language: the catalogue answers a toolkit text, the texts it lacks get their
// built-in Chinese form, and the toolkit's normal font is the Chinese face.
TEST_F(StartGuiDisplayTest, ChineseLanguageInstallsTheTranslatorAndTheChineseFont)
{
    ::setenv("KELVANE_PATH", CatalogueFolder().c_str(), 1);
    StartWith("[prog_defs]\nlanguage=chinese\n");
    ::unsetenv("KELVANE_PATH");
    FX::FXTranslator* translator = app->getTranslator();
    ASSERT_NE(translator, nullptr);
    struct Case {
        const char* text;
        const char* expected;  // UTF-8
    };
    const Case cases[] = {
        {"&OK", "\xE7\xA1\xAE\xE5\xAE\x9A"},      // from the .po fixture
        {"&Cancel", "\xE5\x8F\x96\xE6\xB6\x88"},  // from the .po fixture
        {"&Yes", "\xE6\x98\xAF"},                    // not in the fixture: the built-in form
        {"Ready.", "Ready."},                           // not a toolkit text
    };
    for (const Case& c : cases) EXPECT_STREQ(translator->tr("FXMessageBox", c.text), c.expected) << c.text;
    ASSERT_NE(app->getNormalFont(), nullptr);
    EXPECT_EQ(std::string(app->getNormalFont()->getName().text()), "WenQuanYi Micro Hei");
    EXPECT_EQ(appObject->languageFont.get(), app->getNormalFont()) << "the application object owns the font";
    EXPECT_EQ(std::string(KTools::Settings::Instance().ReadString("runtime_only", "language", "").CStr()), "chinese");
    EXPECT_EQ(std::string(KTools::Settings::Instance().ReadString("prog_defs", "plot font", "none").CStr()),
              "WenQuanYi Micro Hei");
}

// English (no language saved, not a first run): no translator of ours, the toolkit's own font,
// and the plot font is left to the plots.
TEST_F(StartGuiDisplayTest, EnglishKeepsTheToolkitTextsAndDropsThePlotFont)
{
    ::setenv("KELVANE_PATH", CatalogueFolder().c_str(), 1);
    StartWith("[prog_defs]\nplot font=Some Face\n");
    ::unsetenv("KELVANE_PATH");
    const char* ok = "&OK";
    EXPECT_EQ(app->getTranslator()->tr("FXMessageBox", ok), ok);
    EXPECT_EQ(appObject->languageFont, nullptr);
    EXPECT_EQ(std::string(KTools::Settings::Instance().ReadString("prog_defs", "plot font", "none").CStr()), "none");
}

// The first run with a Chinese catalogue beside the program: the language dialog comes before
// the main window; choosing Chinese saves the choice in the settings file at once.
TEST_F(StartGuiDisplayTest, FirstRunAsksForTheLanguageBeforeTheMainWindow)
{
    ::setenv("KELVANE_PATH", CatalogueFolder().c_str(), 1);
    KTools::Settings& settings = KTools::Settings::Instance();
    settings.SetAppName("kelvane");
    settings.WriteString("runtime_only", "new_registry_file", "true");
    app = new FX::FXApp("kelvane", "test");
    core = new KCore::KELCore();
    bool mainWindowBefore = true;
    KelTest::TimedAction pick([&] {
        KELLanguage* dialog = nullptr;
        for (FX::FXWindow* w = app->getRootWindow()->getFirst(); w != nullptr; w = w->getNext())
            if (auto* d = dynamic_cast<KELLanguage*>(w); d != nullptr && d->shown()) dialog = d;
        ASSERT_NE(dialog, nullptr) << "no language dialog shown";
        mainWindowBefore = appObject != nullptr;
        dialog->chosen.Set(1);
        dialog->handle(dialog->saveButton, FXSEL(FX::SEL_COMMAND, KELLanguage::ID_SAVE), nullptr);
    });
    app->addTimeout(&pick, KelTest::TimedAction::ID_RUN, 300);
    static char name[] = "kel_gui_app_display_tests";
    char* argv[] = {name, nullptr};
    ASSERT_EQ(StartGui(1, argv, core, app, appObject), 0);
    ::unsetenv("KELVANE_PATH");
    window = appObject->mainWindow;
    ASSERT_TRUE(pick.ran);
    EXPECT_FALSE(mainWindowBefore);
    EXPECT_EQ(std::string(settings.ReadString("runtime_only", "language", "").CStr()), "chinese");
    // Saved before the main window existed: the file holds the choice.
    std::ifstream in(settings.FilePath().CStr());
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("language=chinese"), std::string::npos) << text;
    EXPECT_EQ(std::string(app->getNormalFont()->getName().text()), "WenQuanYi Micro Hei");
}

}  // namespace
