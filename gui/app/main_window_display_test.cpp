// The main window on a display (ctest label gui, run under xvfb-run): the menus the flags select,
// read from the window tree, the rows bound or greyed, and what is drawn, from a capture of the
// window kept as PNG in the test's working folder.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <fx.h>
#include <FXPNGImage.h>
#include <gtest/gtest.h>

#include "core/app/kel_core.hpp"
#include "display/display_object.hpp"
#include "display/gl_choice.hpp"
#include "gui/app/kel_main_window.hpp"
#include "gui/app/start_gui.hpp"
#include "gui/kit/plots/kel_canvas.hpp"
#include "ktools/io/settings.hpp"

#include <stdexcept>

#include "core/app/exception_messages.hpp"
#include "flaws/recon/geom_recon.hpp"
#include "gui/app/kelvane_object.hpp"
#include "gui/app/framework/main_menu.hpp"
#include "gui/kit/dialogs/kel_message_box.hpp"
#include "gui/kit/dialogs/kel_wizard.hpp"
#include "gui/prefs/kel_gl_panels.hpp"
#include "gui/prefs/kel_view_opt_panel.hpp"
#include "ktools/fem/fem_model.hpp"
#include "records/base/file_read_error.hpp"
#include "testsupport/core/block_core.hpp"
#include "testsupport/core/fake_core.hpp"
#include "testsupport/gl/pin_libraries.hpp"
#include "testsupport/gl/pixel_scene.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/windows/scripted_prompter.hpp"
#include "testsupport/fem/structured_block.hpp"

// The toolkit's font lookup keeps one fontconfig pattern until the process ends: the system
// library's, not a leak of ours. The kit test header names the suppressions for the sanitizer.

namespace {

namespace fs = std::filesystem;

// A private home and empty settings from the kit fixture; StartGui initialises the toolkit.
class MainWindowDisplayTest : public KelTest::KitWindowTest {
protected:
    MainWindowDisplayTest() : KelTest::KitWindowTest(false) {}
    void TearDown() override
    {
        delete appObject;  // the program's order: application object, toolkit application, core
        appObject = nullptr;
        KelTest::PinLoadedLibraries();  // the main view's GL driver stays loaded past the display
        KelTest::KitWindowTest::TearDown();
        delete core;
    }

    /// `givenCore` (taken over; a recording core with a model, say) or a core of its own.
    void Start(bool fretting, KCore::KELCore* givenCore = nullptr)
    {
        KTools::Settings::Instance().WriteString("prog_defs", "fretting", fretting ? "true" : "false");
        app = new FX::FXApp("kelvane", "test");
        core = givenCore != nullptr ? givenCore : new KCore::KELCore();
        static char name[] = "kel_gui_app_display_tests";
        char* argv[] = {name, nullptr};
        ASSERT_EQ(StartGui(1, argv, core, app, appObject), 0);
        ASSERT_NE(appObject, nullptr);
        ASSERT_NE(appObject->mainWindow, nullptr);
        window = appObject->mainWindow;
        // Start-up names the display font before any view draws: fontconfig's Arial here.
        EXPECT_NE(std::string(KELView::GLTextFontPath().CStr()).find("LiberationSans-Regular"), std::string::npos);
        // Let the window map, lay out and paint. A busy machine (the whole suite running) can
        // take a while to map it: the events run until the window is laid out and the server
        // shows the window's own base colour in the middle of its client area.
        EXPECT_TRUE(WaitFor(
            [this] {
                Window()->repaint();
                app->flush(true);
                return Window()->shown() && !app->hasChore(Window(), FX::FXShell::ID_LAYOUT) &&
                       Window()->SideFrame()->getWidth() > 1 && ShowsBaseColour();
            },
            "the main window mapped, laid out and painted"));
    }

    // A point of the side frame below the product label: nothing is drawn there but the
    // window's base colour (the middle of the window is the 3-D view).
    void BasePoint(int& x, int& y) const
    {
        FX::FXWindow* side = Window()->SideFrame();
        side->translateCoordinatesTo(x, y, Window(), side->getWidth() / 2, side->getHeight() * 3 / 4);
    }

    // Whether the server shows the base colour at the point the checks look at.
    bool ShowsBaseColour() const
    {
        int x = 0, y = 0;
        BasePoint(x, y);
        FX::FXImage probe(app, nullptr, FX::IMAGE_KEEP, 1, 1);
        probe.create();
        {
            FX::FXDCWindow dc(&probe);
            dc.clipChildren(false);
            dc.drawArea(Window(), x, y, 1, 1, 0, 0);
        }
        probe.restore();
        const FX::FXColor c = probe.getPixel(0, 0), base = app->getBaseColor();
        return std::abs(int(FXREDVAL(c)) - int(FXREDVAL(base))) <= 8 &&
               std::abs(int(FXGREENVAL(c)) - int(FXGREENVAL(base))) <= 8 &&
               std::abs(int(FXBLUEVAL(c)) - int(FXBLUEVAL(base))) <= 8;
    }

    KELMainWindow* Window() const { return appObject->mainWindow; }

    std::vector<FX::FXMenuTitle*> Titles() const
    {
        std::vector<FX::FXMenuTitle*> titles;
        for (FX::FXWindow* w = Window()->MenuBar()->getFirst(); w != nullptr; w = w->getNext()) {
            if (w->isMemberOf(FXMETACLASS(FX::FXMenuTitle))) titles.push_back(static_cast<FX::FXMenuTitle*>(w));
        }
        return titles;
    }

    std::vector<std::string> TitleTexts() const
    {
        std::vector<std::string> texts;
        for (FX::FXMenuTitle* t : Titles()) texts.push_back(t->getText().text());
        return texts;
    }

    // Captures the window's pixels into `image` and keeps them as PNG under `file`.
    void CaptureWindow(FX::FXPNGImage& image, const std::string& file)
    {
        Capture(image, Window());
        Keep(image, file);
    }

    // Runs what the server has been sent so far: the sync has it deliver every event sent
    // before it, so all of them are queued here and dispatched now, however loaded the machine.
    void Deliver()
    {
        app->flush(true);
        app->runWhileEvents();
    }

    // The main window is shown and the toolkit has laid out what changed in it.
    ::testing::AssertionResult WaitLaidOut()
    {
        return WaitFor([this] { return Window()->shown() && !app->hasChore(Window(), FX::FXShell::ID_LAYOUT); },
                       "the main window laid out");
    }

    // Whether the rectangle of `widget` in the capture holds a pixel darker than the base
    // colour by far: its text or frame has been drawn.
    bool HasDarkPixel(const FX::FXPNGImage& image, const FX::FXWindow* widget) const
    {
        return DarkPixels(image, widget, Window()) > 0;
    }

    KCore::KELCore* core = nullptr;
    KelvaneObject* appObject = nullptr;
};

TEST_F(MainWindowDisplayTest, WithoutFrettingFlagTheFrettingMenuIsAbsent)
{
    Start(false);
    EXPECT_EQ(TitleTexts(), (std::vector<std::string>{"File", "Edit", "Cracks", "Loads", "Analysis", "Fatigue",
                                                      "Display", "Advanced", "Help"}));
    EXPECT_TRUE(Window()->shown());
    EXPECT_EQ(Window()->getWidth(), 900);
    EXPECT_EQ(Window()->getHeight(), 675);
    EXPECT_STREQ(Window()->getTitle().text(), "KELVANE Version 9.0.0");
    EXPECT_STREQ(Window()->StatusBar()->getStatusLine()->getNormalText().text(), "Ready.");

    FX::FXPNGImage image(app, nullptr, FX::IMAGE_KEEP, Window()->getWidth(), Window()->getHeight());
    CaptureWindow(image, "main_window_fretting_off.png");
    // Every title is drawn, and Help sits at the right end of the bar, the others left to right.
    const std::vector<FX::FXMenuTitle*> titles = Titles();
    for (FX::FXMenuTitle* t : titles) EXPECT_TRUE(HasDarkPixel(image, t)) << t->getText().text();
    for (std::size_t i = 1; i + 1 < titles.size(); ++i) EXPECT_GT(titles[i]->getX(), titles[i - 1]->getX());
    FX::FXMenuTitle* help = titles.back();
    EXPECT_GT(help->getX(), titles[titles.size() - 2]->getX() + titles[titles.size() - 2]->getWidth());
    EXPECT_NEAR(help->getX() + help->getWidth(), Window()->MenuBar()->getWidth(), 8);
    // Away from the widgets the window shows the base colour.
    const FX::FXColor base = app->getBaseColor();
    int bx = 0, by = 0;
    BasePoint(bx, by);
    const FX::FXColor mid = image.getPixel(bx, by);
    EXPECT_NEAR(FXREDVAL(mid), FXREDVAL(base), 8);
    EXPECT_NEAR(FXGREENVAL(mid), FXGREENVAL(base), 8);
    EXPECT_NEAR(FXBLUEVAL(mid), FXBLUEVAL(base), 8);
}

TEST_F(MainWindowDisplayTest, WithFrettingFlagTheFrettingMenuFollowsFatigue)
{
    Start(true);
    EXPECT_EQ(TitleTexts(), (std::vector<std::string>{"File", "Edit", "Cracks", "Loads", "Analysis", "Fatigue",
                                                      "Fretting", "Display", "Advanced", "Help"}));
    FX::FXPNGImage image(app, nullptr, FX::IMAGE_KEEP, Window()->getWidth(), Window()->getHeight());
    CaptureWindow(image, "main_window_fretting_on.png");
    for (FX::FXMenuTitle* t : Titles()) EXPECT_TRUE(HasDarkPixel(image, t)) << t->getText().text();
}

TEST_F(MainWindowDisplayTest, RowsShowTheirTextsAndUnregisteredCommandsAreGreyed)
{
    Start(false);
    FX::FXMenuTitle* file = Titles().front();
    ASSERT_STREQ(file->getText().text(), "File");
    std::vector<FX::FXMenuCommand*> items;
    int separators = 0;
    for (FX::FXWindow* w = file->getMenu()->getFirst(); w != nullptr; w = w->getNext()) {
        if (w->isMemberOf(FXMETACLASS(FX::FXMenuCommand))) items.push_back(static_cast<FX::FXMenuCommand*>(w));
        else if (w->isMemberOf(FXMETACLASS(FX::FXMenuSeparator))) ++separators;
    }
    ASSERT_EQ(items.size(), 9u);
    EXPECT_EQ(separators, 4);
    EXPECT_STREQ(items[0]->getText().text(), "Open...");
    EXPECT_STREQ(items[0]->getAccelText().text(), "Ctl-O");
    EXPECT_STREQ(items[0]->getHelpText().text(), "Open a file.");
    EXPECT_STREQ(items[8]->getText().text(), "Quit");
    EXPECT_STREQ(items[8]->getAccelText().text(), "Ctl-Q");
    // The file commands are not part of this build yet: their rows are greyed and bound to no command.
    for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_FALSE(items[i]->isEnabled()) << items[i]->getText().text();
        EXPECT_EQ(items[i]->getSelector(), static_cast<FX::FXSelector>(KELMainWindow::ID_MENU_FIRST + i));
        EXPECT_EQ(Window()->CommandOfId(KELMainWindow::ID_MENU_FIRST + static_cast<int>(i)), nullptr);
    }
    EXPECT_NE(appObject->commands.Find("KuiUndo"), nullptr);
    EXPECT_NE(appObject->commands.Find("KuiRedo"), nullptr);
    EXPECT_EQ(appObject->availableCodes, 2 | 4 | 8);
}

// The 3-D view: the main display is current and drawn in the window's canvas; a square in the
// middle of the view comes out in the capture where the camera puts it, the view's corner shows
// the background. ClearDisplay empties it and leaves it current; SetDisplay changes the current one.
TEST_F(MainWindowDisplayTest, MainDisplayIsDrawnInTheViewCanvas)
{
    Start(false);
    DisplayObject* display = Window()->MainDisplay();
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(Window()->CurrentDisplay(), display);
    KELCanvas* canvas = Window()->Canvas();
    ASSERT_NE(canvas, nullptr);
    ASSERT_GT(canvas->getWidth(), 100);
    ASSERT_GT(canvas->getHeight(), 100);
    // Left of the side frame, filling the window's body.
    int cx = 0, cy = 0, sx = 0, sy = 0;
    canvas->translateCoordinatesTo(cx, cy, Window(), 0, 0);
    Window()->SideFrame()->translateCoordinatesTo(sx, sy, Window(), 0, 0);
    EXPECT_LT(cx + canvas->getWidth(), sx);
    EXPECT_GT(canvas->getWidth(), Window()->getWidth() / 2);

    display->AddQuad(KTools::Vec3D(-1.0, -1.0, 0.0), KTools::Vec3D(1.0, -1.0, 0.0), KTools::Vec3D(1.0, 1.0, 0.0),
                     KTools::Vec3D(-1.0, 1.0, 0.0));
    display->SetViewportSize(canvas->getWidth(), canvas->getHeight());
    display->SetCamera(KelTest::AxisCamera());
    FX::FXPNGImage image(app, nullptr, FX::IMAGE_KEEP, Window()->getWidth(), Window()->getHeight());
    const auto centreOf = [&] { return image.getPixel(cx + canvas->getWidth() / 2, cy + canvas->getHeight() / 2); };
    const auto cornerOf = [&] { return image.getPixel(cx + 5, cy + 5); };
    EXPECT_TRUE(WaitFor(
        [&] {
            display->Render();
            CaptureWindow(image, "main_window_display.png");
            return centreOf() != cornerOf();
        },
        "the square drawn in the view"));
    const FX::FXColor centre = centreOf();
    const FX::FXColor corner = cornerOf();
    EXPECT_NE(centre, corner) << "the square is drawn in the middle of the view";
    // The background is the settings' white; the square's grey (lit or not) is darker.
    EXPECT_EQ(corner, FXRGB(255, 255, 255));
    EXPECT_LT(FXREDVAL(centre) + FXGREENVAL(centre) + FXBLUEVAL(centre), 3 * 240);

    // The camera's 35-degree field spans the view's height: the square's half side of 1 at a
    // distance of 10 covers 1 / (10 tan 17.5 deg) of the half height, in both directions.
    const double half = 0.5 * canvas->getHeight() / (10.0 * std::tan(17.5 * M_PI / 180.0));
    const int mx = cx + canvas->getWidth() / 2, my = cy + canvas->getHeight() / 2;
    for (const double f : {0.8, 1.2}) {
        const int d = static_cast<int>(f * half);
        for (const FX::FXColor c : {image.getPixel(mx + d, my), image.getPixel(mx - d, my), image.getPixel(mx, my + d),
                                    image.getPixel(mx, my - d)}) {
            if (f < 1.0) EXPECT_EQ(c, centre) << "inside the square, at " << f << " of its half side";
            else EXPECT_EQ(c, corner) << "outside the square, at " << f << " of its half side";
        }
    }

    Window()->ClearDisplay();
    EXPECT_EQ(Window()->CurrentDisplay(), display) << "the window's own display, emptied, is current again";
    int triangles = 0;
    for (auto it = display->Groups().Begin(); it.Valid(); it.Next())
        if (it.Value().triangles) triangles += it.Value().triangles->Count();
    EXPECT_EQ(triangles, 0) << "the square is gone";
    Window()->SetDisplay(nullptr);
    EXPECT_EQ(Window()->CurrentDisplay(), nullptr);
    Window()->SetDisplay(display);
    EXPECT_EQ(Window()->CurrentDisplay(), display);
}

// ---- A window built from the whole table, every row bound to a stand-in command ----

// A command that records its runs and availability questions; it may show status texts while it
// works, and may throw instead of reporting its own failure.
class StubCommand : public Kui::KuiCommand {
public:
    explicit StubCommand(const char* name, bool undoable = false) : Kui::KuiCommand(name, undoable) {}
    Kui::KuiStateToken* Execute() override;
    bool IsEnabled() override
    {
        ++asked;
        return enabled;
    }

    int runs = 0;
    int asked = 0;
    bool enabled = true;
    std::function<void()> work;  // what Execute does
};

class MenuWindowTest : public KelTest::KitWindowTest {
protected:
    void TearDown() override
    {
        KelTest::PinLoadedLibraries();  // the main view's GL driver stays loaded past the display
        KelTest::KitWindowTest::TearDown();
    }

    /// The main window with every menu row on a stub command; shown and laid out unless `shown` is
    /// false (then created only: nothing has drawn).
    void Build(bool fretting, bool shown = true)
    {
        for (const KelApp::MenuEntry* m = KelApp::MainMenuTable(); m->title != nullptr; ++m) {
            for (int r = 0; r < m->rowCount; ++r) {
                if (!KelApp::IsSeparator(m->rows[r])) commands.Insert(new StubCommand(m->rows[r].command));
            }
        }
        win = new KELMainWindow(app, "menus", nullptr, nullptr, nullptr, nullptr, 900, 675);
        win->SetCommandHistory(&history);
        win->SetCommandRegistry(&commands);
        win->BuildContents(KelApp::FilterMenus(KelApp::MainMenuTable(), {false, fretting, false}), commands,
                           "KELVANE\nVersion 9.0.0");
        if (!app->getRootWindow()->id()) app->create();
        if (shown) Show(win);
        else win->create();
    }

    StubCommand& Stub(const char* name) { return *static_cast<StubCommand*>(commands.Find(name)); }

    // The menu command rows from the window tree, menus in the bar's order, rows in pane order.
    std::vector<FX::FXMenuCommand*> Items() const
    {
        std::vector<FX::FXMenuCommand*> items;
        for (FX::FXWindow* t = win->MenuBar()->getFirst(); t != nullptr; t = t->getNext()) {
            if (!t->isMemberOf(FXMETACLASS(FX::FXMenuTitle))) continue;
            for (FX::FXWindow* w = static_cast<FX::FXMenuTitle*>(t)->getMenu()->getFirst(); w != nullptr;
                 w = w->getNext()) {
                if (w->isMemberOf(FXMETACLASS(FX::FXMenuCommand))) items.push_back(static_cast<FX::FXMenuCommand*>(w));
            }
        }
        return items;
    }

    FX::FXMenuCommand* Item(const char* label) const
    {
        for (FX::FXMenuCommand* item : Items()) {
            if (item->getText() == label) return item;
        }
        ADD_FAILURE() << "no menu row " << label;
        return nullptr;
    }

    // Selects a row as the toolkit does: the item's command message to its target.
    void Select(const char* label)
    {
        FX::FXMenuCommand* item = Item(label);
        ASSERT_NE(item, nullptr);
        item->getTarget()->handle(item, FXSEL(FX::SEL_COMMAND, item->getSelector()), nullptr);
    }

    std::string Status() const { return win->StatusBar()->getStatusLine()->getNormalText().text(); }

public:
    KELMainWindow* win = nullptr;
    Kui::KuiCommandRegistry commands;
    Kui::KuiHistory history;
};

Kui::KuiStateToken* StubCommand::Execute()
{
    ++runs;
    if (work) work();
    return nullptr;
}

TEST_F(MenuWindowTest, IdsRunFromThousandOverTheCommandRowsOfTheMenusShown)
{
    struct Case {
        bool fretting;
        int viewResponseId;  // the Display menu's first row: 31 command rows before it, 35 with Fretting
        int aboutId;         // the last row of all: 52 or 56 command rows in all
    };
    for (const Case c : {Case{false, 1031, 1051}, Case{true, 1035, 1055}}) {
        SCOPED_TRACE(c.fretting ? "fretting" : "no fretting");
        Build(c.fretting);
        const std::vector<FX::FXMenuCommand*> items = Items();
        std::vector<const KelApp::MenuRow*> rows;
        for (const KelApp::MenuEntry& m : KelApp::FilterMenus(KelApp::MainMenuTable(), {false, c.fretting, false})) {
            for (int r = 0; m.title != nullptr && r < m.rowCount; ++r) {
                if (!KelApp::IsSeparator(m.rows[r])) rows.push_back(&m.rows[r]);
            }
        }
        ASSERT_EQ(items.size(), rows.size());
        for (std::size_t k = 0; k < items.size(); ++k) {
            const int id = KELMainWindow::ID_MENU_FIRST + static_cast<int>(k);
            EXPECT_EQ(items[k]->getText(), rows[k]->label);
            EXPECT_EQ(items[k]->getSelector(), static_cast<FX::FXSelector>(id)) << rows[k]->label;
            EXPECT_EQ(items[k]->getTarget(), win);
            ASSERT_NE(win->CommandOfId(id), nullptr) << rows[k]->label;
            EXPECT_EQ(std::string(win->CommandOfId(id)->Name().CStr()), rows[k]->command);
            EXPECT_EQ(win->CommandOfId(id)->InvokerCount(), 1);
        }
        EXPECT_EQ(Item("View Response...")->getSelector(), static_cast<FX::FXSelector>(c.viewResponseId));
        EXPECT_EQ(Item("About...")->getSelector(), static_cast<FX::FXSelector>(c.aboutId));
        EXPECT_EQ(win->CommandOfId(c.aboutId + 1), nullptr);
        delete win;  // the next case builds its own window
        win = nullptr;
        commands.Clear();
    }
}

TEST_F(MenuWindowTest, AcceleratorsAndHelpTextsShowOnTheirRows)
{
    Build(false);
    struct Case {
        const char* label;
        const char* accelerator;
        const char* help;
    };
    for (const Case c : {Case{"Open...", "Ctl-O", "Open a file."}, Case{"Quit", "Ctl-Q", "Quit the application."},
                         Case{"Reference", "F1", "KELVANE Reference"},
                         Case{"Close", "", "Close a file."}}) {
        FX::FXMenuCommand* item = Item(c.label);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->getAccelText(), c.accelerator) << c.label;
        EXPECT_EQ(item->getHelpText(), c.help) << c.label;
    }
}

TEST_F(MenuWindowTest, AfterACommandAndAfterAThrowingOneTheStatusLineReadsReady)
{
    FillCoreExceptionMessages();
    Build(false);
    KelTest::ScriptedPrompter prompter;
    std::vector<std::string> seen;
    Stub("CmdOpenFile").work = [&] {
        win->SetStatusText("Opening file...");
        seen.push_back(Status());
        win->ClearStatusText();
    };
    Stub("CmdSIFWizard").work = [&] {
        win->SetStatusText("Computing...");
        win->SetStatusText("Reading results...");
        throw KCore::ExceptionBase(151, "");
    };
    Stub("CmdReadResults").work = [&] {
        win->SetStatusText("Reading results...");
        throw std::runtime_error("disk full");
    };

    Select("Open...");
    EXPECT_EQ(seen, std::vector<std::string>{"Opening file..."});
    EXPECT_EQ(Status(), "Ready.");
    EXPECT_TRUE(prompter.asked.empty());

    // Two failures, each answered by OK: the error boxes are recorded, the status line and its
    // remembered texts are as before the command, and the event loop goes on.
    prompter.Answer(KELMessageBox::ID_CLICKED_OK);
    prompter.Answer(KELMessageBox::ID_CLICKED_OK);
    Select("Compute SIF's...");
    Select("Read Results...");
    EXPECT_EQ(Status(), "Ready.");
    EXPECT_EQ(win->StatusDepth(), 0);
    ASSERT_EQ(prompter.asked.size(), 2u);
    EXPECT_EQ(prompter.asked[0].kind, MessageKind::Error);
    EXPECT_EQ(prompter.asked[0].title, "KELVANE Error");
    EXPECT_EQ(prompter.asked[0].text, "Error: \nCannot compute SIF's because there is no mesh data");
    EXPECT_EQ(prompter.asked[1].title, "KELVANE Error");
    EXPECT_EQ(prompter.asked[1].text, "Error: \ndisk full");
    EXPECT_EQ(Stub("CmdSIFWizard").runs, 1);

    // The refresh still follows the failed commands at the next idle moment.
    const int asked = Stub("CmdQuit").asked;
    EXPECT_TRUE(WaitFor([&] { return Stub("CmdQuit").asked > asked; }, "the idle refresh to ask Quit"));
    EXPECT_EQ(Stub("CmdQuit").asked, asked + 1);
}

TEST_F(MenuWindowTest, AThrowingCommandLeavesTheHistoryAndAnOuterStatusTextAsTheyWere)
{
    Build(false);
    KelTest::ScriptedPrompter prompter;
    // An undoable command in the record; a plain one that had succeeded would empty it.
    StubCommand undoable("CmdUndoableStandIn", true);
    history.Execute(undoable);
    ASSERT_EQ(history.Count(), 1);
    Stub("CmdCloseFile").work = [] { throw KCore::FileReadError("model.fdb"); };
    win->SetStatusText("Long job...");
    prompter.Answer(KELMessageBox::ID_CLICKED_OK);
    Select("Close");
    EXPECT_EQ(Status(), "Long job...");
    EXPECT_EQ(win->StatusDepth(), 1);
    win->ClearStatusText();
    EXPECT_EQ(Status(), "Ready.");
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(history.Count(), 1);
    EXPECT_EQ(history.CommandAt(0), &undoable);
    history.Clear();
}

TEST_F(MenuWindowTest, RowsFollowTheModelOnceTheLoopIsIdleNotDuringTheCommand)
{
    Build(false);
    bool open = false;
    StubCommand& close = Stub("CmdCloseFile");
    close.enabled = false;
    Select("Quit");  // any command: the refresh after it greys Close
    EXPECT_TRUE(WaitFor([&] { return !Item("Close")->isEnabled(); }, "the idle refresh to grey Close"));
    Stub("CmdOpenFile").work = [&] { open = true; close.enabled = true; };
    Select("Open...");
    EXPECT_TRUE(open);
    EXPECT_FALSE(Item("Close")->isEnabled());
    EXPECT_TRUE(WaitFor([&] { return Item("Close")->isEnabled(); }, "the idle refresh to enable Close"));
}

TEST_F(MenuWindowTest, TheWindowManagersCloseRunsTheQuitCommandThroughTheHistory)
{
    Build(false);
    const int runs = Stub("CmdQuit").runs;
    EXPECT_EQ(win->handle(win, FXSEL(FX::SEL_CLOSE, 0), nullptr), 1);  // 1: the window stays
    EXPECT_EQ(Stub("CmdQuit").runs, runs + 1);
}

TEST_F(MenuWindowTest, StatusTextsComeBackInReverseOrder)
{
    Build(false);
    win->SetStatusText("first");
    win->SetStatusText("second");
    EXPECT_EQ(Status(), "second");
    win->ClearStatusText();
    EXPECT_EQ(Status(), "first");
    win->ClearStatusText();
    EXPECT_EQ(Status(), "Ready.");
    win->ClearStatusText();  // nothing remembered: nothing changes
    EXPECT_EQ(Status(), "Ready.");

    // The text already shown, set and cleared again, leaves the line as it was.
    win->SetStatusText("Ready.");
    win->SetStatusText("Ready.");
    EXPECT_EQ(win->StatusDepth(), 1);
    win->ClearStatusText();
    EXPECT_EQ(Status(), "Ready.");
    EXPECT_EQ(win->StatusDepth(), 0);

    win->ShowStatusText("shown only");
    EXPECT_EQ(win->StatusDepth(), 0);
    win->ClearStatusText();
    EXPECT_EQ(Status(), "shown only");
}

// A row that carries GIF data shows its icon, made from that data, in front of its text; a
// row without data has none. The GIF is made here by the toolkit's own writer.
TEST_F(MenuWindowTest, RowWithImageDataShowsItsIcon)
{
    FX::FXGIFIcon source(app, nullptr, FXRGB(192, 192, 192), FX::IMAGE_KEEP | FX::IMAGE_OWNED, 16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) source.setPixel(x, y, x < 8 ? FXRGB(0, 0, 0) : FXRGB(192, 192, 192));
    FX::FXMemoryStream out;
    ASSERT_TRUE(out.open(FX::FXStreamSave, nullptr));
    ASSERT_TRUE(source.savePixels(out));
    FX::FXuchar* gif = nullptr;
    FX::FXuval size = 0;
    out.takeBuffer(gif, size);
    out.close();
    ASSERT_GT(size, 6u);
    ASSERT_EQ(std::string(reinterpret_cast<const char*>(gif), 3), "GIF");

    commands.Insert(new StubCommand("CmdOpenFile"));
    commands.Insert(new StubCommand("CmdCloseFile"));
    const KelApp::MenuRow rows[] = {
        {"Open...", "Ctl-O", "Open a file.", gif, "CmdOpenFile"},
        {"Close", nullptr, "Close a file.", nullptr, "CmdCloseFile"},
    };
    KTools::List<KelApp::MenuEntry> menus;
    menus.Append({"File", rows, 2});
    menus.Append({nullptr, nullptr, 0});
    win = new KELMainWindow(app, "icons", nullptr, nullptr, nullptr, nullptr, 400, 300);
    win->SetCommandHistory(&history);
    win->SetCommandRegistry(&commands);
    win->BuildContents(menus, commands, "");
    FX::fxfree(reinterpret_cast<void**>(&gif));  // the icon keeps its own pixels
    app->create();
    Show(win);
    FX::FXMenuCommand* open = Item("Open...");
    FX::FXMenuCommand* close = Item("Close");
    ASSERT_NE(open, nullptr);
    ASSERT_NE(close, nullptr);
    ASSERT_NE(open->getIcon(), nullptr);
    EXPECT_EQ(open->getIcon()->getWidth(), 16);
    EXPECT_EQ(open->getIcon()->getHeight(), 16);
    EXPECT_EQ(close->getIcon(), nullptr);
}

TEST_F(MenuWindowTest, DisplayInformationBeforeAnyDrawingShowsNothing)
{
    Build(false, false);  // not shown: the view has never drawn
    KelTest::ScriptedPrompter prompter;  // a box asked for would fail: no answer is scripted
    ASSERT_EQ(KELView::GLBackendInUse(), KELView::kGlNone);
    win->handle(nullptr, FXSEL(FX::SEL_COMMAND, KELMainWindow::ID_DISPLAY_INFO), nullptr);
    EXPECT_TRUE(prompter.asked.empty());
}

}  // namespace

// After the window and panel headers: Xlib's event macros (KeyPress and the like) would rename
// their operations.
#include <X11/X.h>

#include "testsupport/windows/kit_x_events.hpp"
#include "testsupport/windows/window_button_testing.hpp"

namespace {

// ---- The model display in the main view ----

// A block [2, 5] x [-1, 1] x [0, 1] of 3 x 2 x 1 bricks, off the origin so that a view fitted to
// the origin would miss it: the recording core's current model and its surface reconstruction.
KelTest::FakeCore* CoreWithBlock()
{
    return KelTest::FakeCoreWithBlock(KTools::Vec3D(2, -1, 0));
}

std::vector<KTools::Vec3D> NodePositions(const KTools::FemModel& model)
{
    std::vector<KTools::Vec3D> points;
    for (auto it = model.nodes.Begin(); it.Valid(); it.Next()) points.push_back(it.Value().position);
    return points;
}

// The camera keeps every point in view: the sphere about the points' box centre through its
// farthest point fits the 35-degree field and lies between the clipping planes, and each point
// lies in front of the eye, between the planes and within the half field of the view's axis.
void ExpectInView(const KELView::Camera& camera, const std::vector<KTools::Vec3D>& points)
{
    ASSERT_FALSE(points.empty());
    KTools::Vec3D lo = points[0], hi = points[0];
    for (const KTools::Vec3D& p : points) {
        lo = KTools::Vec3D(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
        hi = KTools::Vec3D(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
    }
    const KTools::Vec3D centre = 0.5 * (lo + hi);
    double r = 0.0;
    for (const KTools::Vec3D& p : points) r = std::max(r, (p - centre).Length());
    const double d = (camera.eye - centre).Length();
    const double half = 17.5 * M_PI / 180.0;
    EXPECT_GE(d * std::sin(half), r * (1 - 1e-9)) << "the model's sphere fits the field";
    EXPECT_LE(camera.nearDist, d - r);
    EXPECT_GE(camera.farDist, d + r);
    const KTools::Vec3D axis = (camera.centre - camera.eye) * (1.0 / (camera.centre - camera.eye).Length());
    for (const KTools::Vec3D& p : points) {
        const KTools::Vec3D toPoint = p - camera.eye;
        const double depth = toPoint.x * axis.x + toPoint.y * axis.y + toPoint.z * axis.z;
        EXPECT_GE(depth, camera.nearDist);
        EXPECT_LE(depth, camera.farDist);
        EXPECT_LE(std::acos(std::min(1.0, depth / toPoint.Length())), half + 1e-9);
    }
}

KELView::Camera ChosenCamera()
{
    KELView::Camera camera;
    camera.eye = KTools::Vec3D(3.5, -20.0, 4.0);
    camera.centre = KTools::Vec3D(3.5, 0.0, 0.5);
    camera.up = KTools::Vec3D(0.0, 0.0, 1.0);
    camera.nearDist = 2.0;
    camera.farDist = 60.0;
    return camera;
}

TEST_F(MainWindowDisplayTest, ResetViewMakesTheModelCurrentAndFramesItsNodes)
{
    KelTest::FakeCore* fake = CoreWithBlock();
    Start(false, fake);
    KELViewOptPanel* panel = Window()->SidePanel();
    ASSERT_NE(panel, nullptr);
    appObject->RebuildDisplayAndResetView();
    DisplayObject* model = appObject->modelDisplay.get();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(Window()->CurrentDisplay(), model);
    EXPECT_EQ(panel->GetDisplay(), model) << "the panel drives the model's display";
    const KELView::Camera fitted = panel->GetCamera();
    ExpectInView(fitted, NodePositions(*fake->CurrentModel()));
    EXPECT_EQ(model->GetCamera(), fitted);
    EXPECT_EQ(panel->GetViewRecord()->reference, fitted) << "kept as the reset view";

    FX::FXPNGImage image(app, nullptr, FX::IMAGE_KEEP, Window()->getWidth(), Window()->getHeight());
    // The block sits in the middle of the view, drawn over the settings' white background.
    KELCanvas* canvas = Window()->Canvas();
    int cx = 0, cy = 0;
    canvas->translateCoordinatesTo(cx, cy, Window(), 0, 0);
    ASSERT_TRUE(WaitLaidOut());
    EXPECT_TRUE(WaitFor(
        [&] {
            model->Render();
            CaptureWindow(image, "main_window_model.png");
            return image.getPixel(cx + canvas->getWidth() / 2, cy + canvas->getHeight() / 2) != FXRGB(255, 255, 255);
        },
        "the block drawn in the middle of the view"));
    EXPECT_EQ(image.getPixel(cx + 5, cy + 5), FXRGB(255, 255, 255));
    EXPECT_NE(image.getPixel(cx + canvas->getWidth() / 2, cy + canvas->getHeight() / 2), FXRGB(255, 255, 255));
    EXPECT_TRUE(HasDarkPixel(image, panel)) << "the side panel is drawn beside the view";
}

TEST_F(MainWindowDisplayTest, RebuildingTheDisplayKeepsTheCameraTheUserHad)
{
    KelTest::FakeCore* fake = CoreWithBlock();
    Start(false, fake);
    KELViewOptPanel* panel = Window()->SidePanel();
    appObject->RebuildDisplayAndResetView();
    const KELView::Camera chosen = ChosenCamera();
    panel->SetCamera(chosen);
    appObject->RebuildDisplay();
    DisplayObject* model = appObject->modelDisplay.get();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(Window()->CurrentDisplay(), model);
    EXPECT_EQ(panel->GetDisplay(), model);
    EXPECT_EQ(panel->GetCamera(), chosen);
    EXPECT_EQ(model->GetCamera(), chosen) << "the new display is drawn with the camera kept";
    // The growth record the display's fronts come from is the core's own, the same every time.
    const CrackGrowth* growth = appObject->GetCrackGrowth();
    EXPECT_EQ(growth, fake->CrackHistory());
    EXPECT_EQ(appObject->GetCrackGrowth(), growth);
}

TEST_F(MainWindowDisplayTest, ALeftDragInTheViewTurnsTheCameraAboutItsTarget)
{
    KelTest::FakeCore* fake = CoreWithBlock();
    Start(false, fake);
    KELViewOptPanel* panel = Window()->SidePanel();
    appObject->RebuildDisplayAndResetView();
    ASSERT_TRUE(WaitLaidOut());
    const KELView::Camera before = panel->GetCamera();
    KELCanvas* canvas = Window()->Canvas();
    const int x0 = canvas->getWidth() / 2, y0 = canvas->getHeight() / 2;
    ASSERT_TRUE(KelTest::SendXButton(canvas, true, Button1, x0, y0, 0));
    Deliver();
    for (int k = 1; k <= 4; ++k) {
        ASSERT_TRUE(KelTest::SendXMotion(canvas, x0 + 15 * k, y0 + 5 * k, Button1Mask));
        Deliver();  // each motion on its own: the toolkit folds queued motions into one
    }
    ASSERT_TRUE(KelTest::SendXButton(canvas, false, Button1, x0 + 60, y0 + 20, Button1Mask));
    Deliver();
    const KELView::Camera after = panel->GetCamera();
    EXPECT_GT((after.eye - before.eye).Length(), 1e-3) << "the eye has moved";
    EXPECT_EQ(after.centre, before.centre) << "about the target";
    EXPECT_NEAR((after.eye - after.centre).Length(), (before.eye - before.centre).Length(),
                1e-9 * (before.eye - before.centre).Length());
    EXPECT_EQ(appObject->modelDisplay->GetCamera(), after) << "the view draws the turned camera";
}

// The toolkit's events of the view as the canvas receives them: a left drag along x through
// the given offsets from (x, y), and a wheel step.
void LeftDragMessages(KELCanvas* canvas, int x, int y, const std::vector<int>& offsets)
{
    int last = x;
    for (const int offset : offsets) {
        FX::FXEvent event;
        event.type = FX::SEL_MOTION;
        event.state = FX::LEFTBUTTONMASK;
        event.last_x = last;
        event.last_y = y;
        event.win_x = x + offset;
        event.win_y = y;
        canvas->handle(canvas, FXSEL(FX::SEL_MOTION, 0), &event);
        last = x + offset;
    }
}

void WheelMessage(KELCanvas* canvas, int code)
{
    FX::FXEvent event;
    event.type = FX::SEL_MOUSEWHEEL;
    event.state = 0;
    event.code = code;
    event.win_x = canvas->getWidth() / 2;
    event.win_y = canvas->getHeight() / 2;
    canvas->handle(canvas, FXSEL(FX::SEL_MOUSEWHEEL, 0), &event);
}

double AngleBetween(const KTools::Vec3D& a, const KTools::Vec3D& b)
{
    return std::acos(std::clamp(a.Dot(b) / (a.Length() * b.Length()), -1.0, 1.0));
}

// The main view's wheel does nothing by default (no binding takes code 8), and a left drag
// turns it by one rotation step for each motion, a 60-pixel motion as far as a 10-pixel one.
TEST_F(MainWindowDisplayTest, TheWheelLeavesTheViewAndADragTurnsItByOneStepAMotion)
{
    KelTest::FakeCore* fake = CoreWithBlock();
    Start(false, fake);
    KELViewOptPanel* panel = Window()->SidePanel();
    appObject->RebuildDisplayAndResetView();
    ASSERT_TRUE(WaitLaidOut());
    KELCanvas* canvas = Window()->Canvas();
    for (const int code : {120, -120, 240}) {
        const KELView::Camera before = panel->GetCamera();
        WheelMessage(canvas, code);
        EXPECT_EQ(panel->GetCamera(), before) << "wheel " << code;
    }
    for (const std::vector<int>& path : {std::vector<int>{60}, std::vector<int>{10, 20, 30, 40, 50, 60}}) {
        const KELView::Camera before = panel->GetCamera();
        LeftDragMessages(canvas, canvas->getWidth() / 2, canvas->getHeight() / 2, path);
        const KELView::Camera after = panel->GetCamera();
        // About the up vector of the reset view, which the turn keeps: the steps add up.
        EXPECT_NEAR(AngleBetween(before.eye - before.centre, after.eye - after.centre),
                    0.08377 * static_cast<double>(path.size()), 1e-9)
            << path.size() << " motions";
        EXPECT_EQ(appObject->modelDisplay->GetCamera(), after) << "the view draws the turned camera";
    }
}

// Pointer motions with the middle button held, as the toolkit hands them to the canvas.
void MiddleDragMessages(KELCanvas* canvas, int x, int y, int offset)
{
    FX::FXEvent event;
    event.type = FX::SEL_MOTION;
    event.state = FX::MIDDLEBUTTONMASK;
    event.last_x = x;
    event.last_y = y;
    event.win_x = x + offset;
    event.win_y = y;
    canvas->handle(canvas, FXSEL(FX::SEL_MOTION, 0), &event);
}

// Zoom bound to the wheel in the user's settings for the views made while it lives.
struct WheelZoomSetting {
    WheelZoomSetting() { KTools::Settings::Instance().WriteString("kel_3d_view_func", "Zoom", "8"); }
    ~WheelZoomSetting() { KTools::Settings::Instance().RemoveEntry("kel_3d_view_func", "Zoom"); }
    WheelZoomSetting(const WheelZoomSetting&) = delete;
    WheelZoomSetting& operator=(const WheelZoomSetting&) = delete;
};

void ExpectSameCamera(const KELView::Camera& got, const KELView::Camera& want, const std::string& what)
{
    const double scale = (want.eye - want.centre).Length();
    EXPECT_NEAR((got.eye - want.eye).Length(), 0.0, 1e-12 * scale) << what << ": eye";
    EXPECT_NEAR((got.centre - want.centre).Length(), 0.0, 1e-12 * scale) << what << ": target";
    EXPECT_NEAR((got.up - want.up).Length(), 0.0, 1e-12) << what << ": up";
}

// A wizard page's preview, opened on a copy of the main view's display with the main view's
// record, moves as the main view does for the same events: left drags turn both cameras alike,
// one rotation step a motion; a middle drag pans each by one step of its distance x 4 / its own
// canvas height; with Zoom bound to the wheel (read by both views when they are made) a wheel
// step forward brings each eye nearer by 9 x 4 / its canvas height of the distance (at most a
// tenth), about the same target.
TEST_F(MainWindowDisplayTest, AWizardPreviewMovesAsTheMainViewDoesForTheSameEvents)
{
    const WheelZoomSetting wheelZoom;
    KelTest::FakeCore* fake = CoreWithBlock();
    Start(false, fake);
    KELViewOptPanel* mainPanel = Window()->SidePanel();
    appObject->RebuildDisplayAndResetView();
    ASSERT_TRUE(WaitLaidOut());
    KELCanvas* mainCanvas = Window()->Canvas();
    std::unique_ptr<DisplayObject> copy = appObject->modelDisplay->Clone();
    auto* wizard = new KELGlWizard(Window(), "Preview", *mainPanel->GetViewRecord(), FX::DECOR_ALL, 0, 0, 900, 560);
    auto* page = new KELGlWizardPanel(wizard->switcher, copy.get(), wizard, nullptr);
    new FX::FXLabel(page, "Shape", nullptr, FX::LAYOUT_LEFT);
    wizard->AddPage(page, "only", "");
    Show(wizard);
    page->Activate();
    KELCanvas* pageCanvas = page->canvas;
    ASSERT_TRUE(PumpUntil([&] { return copy->ViewportHeight() == pageCanvas->getHeight() && pageCanvas->getHeight() > 1; },
                          5000));
    ExpectSameCamera(page->viewOpt->GetCamera(), mainPanel->GetCamera(), "opened");

    struct View {
        const char* what;
        KELViewOptPanel* panel;
        KELCanvas* canvas;
        DisplayObject* display;
    };
    const View views[] = {{"main view", mainPanel, mainCanvas, appObject->modelDisplay.get()},
                          {"wizard preview", page->viewOpt, pageCanvas, copy.get()}};
    const auto both = [&](const std::function<void(const View&)>& events) {
        for (const View& v : views) events(v);
    };
    for (const std::vector<int>& path : {std::vector<int>{60}, std::vector<int>{10, 20, 30, 40}}) {
        const KELView::Camera before = mainPanel->GetCamera();
        both([&](const View& v) { LeftDragMessages(v.canvas, v.canvas->getWidth() / 2, v.canvas->getHeight() / 2, path); });
        const KELView::Camera turned = mainPanel->GetCamera();
        EXPECT_NEAR(AngleBetween(before.eye - before.centre, turned.eye - turned.centre),
                    0.08377 * static_cast<double>(path.size()), 1e-9);
        ExpectSameCamera(page->viewOpt->GetCamera(), turned, std::to_string(path.size()) + " motions");
        EXPECT_EQ(copy->GetCamera(), page->viewOpt->GetCamera()) << "the preview draws the turned camera";
    }

    for (const View& v : views) {
        const KELView::Camera start = v.panel->GetCamera();
        const double d = (start.eye - start.centre).Length();
        const KTools::Vec3D forward = (start.centre - start.eye) * (1.0 / d);
        const KTools::Vec3D right = forward.Cross(start.up);
        MiddleDragMessages(v.canvas, v.canvas->getWidth() / 2, v.canvas->getHeight() / 2, 25);
        const KELView::Camera panned = v.panel->GetCamera();
        const KTools::Vec3D moved = panned.centre - start.centre;
        EXPECT_NEAR(moved.Dot(right), -d * 4.0 / v.canvas->getHeight(), 1e-9 * d) << v.what << ": pan";
        EXPECT_NEAR((panned.eye - start.eye - moved).Length(), 0.0, 1e-9 * d) << v.what << ": the eye goes along";

        const double step = std::min(9.0 * 4.0 / v.canvas->getHeight(), 0.1);
        WheelMessage(v.canvas, 120);
        const KELView::Camera nearer = v.panel->GetCamera();
        EXPECT_NEAR((nearer.eye - nearer.centre).Length(), d * (1.0 - step), 1e-9 * d) << v.what << ": wheel";
        EXPECT_EQ(nearer.centre, panned.centre) << v.what << ": the wheel keeps the target";
        EXPECT_EQ(v.display->GetCamera(), nearer) << v.what << ": the view draws the zoomed camera";
    }

    FX::FXPNGImage image(app, nullptr, FX::IMAGE_KEEP, wizard->getWidth(), wizard->getHeight());
    EXPECT_TRUE(WaitFor(
        [&] {
            copy->Render();
            Capture(image, wizard);
            return DarkPixels(image, page->viewOpt, wizard) > 0;
        },
        "the preview's side panel drawn"));
    Keep(image, "wizard_preview_of_the_model.png");
    EXPECT_GT(DarkPixels(image, page->viewOpt, wizard), 0) << "the preview's side panel is drawn beside it";
    delete wizard;
}

// A dialog closed over the view leaves the background behind it, both with the empty display of
// the start and with no display at all: the view answers the exposure.
TEST_F(MainWindowDisplayTest, AClosedDialogLeavesNoPictureInTheViewWithOrWithoutADisplay)
{
    Start(false);
    KELCanvas* canvas = Window()->Canvas();
    const KELView::Color bg = DisplayObject::BackgroundColor();
    const FX::FXColor background = FXRGB(int(bg.r * 255.0f + 0.5f), int(bg.g * 255.0f + 0.5f), int(bg.b * 255.0f + 0.5f));
    // The pixels of the view's middle half on a grid (the whole view: every pixel) that do not
    // show the background; the empty display draws its axes in a corner.
    const auto wrongPixels = [&](bool whole) {
        FX::FXPNGImage image(app, nullptr, FX::IMAGE_KEEP, canvas->getWidth(), canvas->getHeight());
        Capture(image, canvas);
        const int w = image.getWidth(), h = image.getHeight();
        const int x0 = whole ? 0 : w / 4, x1 = whole ? w : 3 * w / 4, y0 = whole ? 0 : h / 4, y1 = whole ? h : 3 * h / 4;
        const int step = whole ? 1 : 4;
        int count = 0;
        for (int py = y0; py < y1; py += step)
            for (int px = x0; px < x1; px += step)
                if (image.getPixel(px, py) != background) ++count;
        return count;
    };
    int wrong = -1;
    for (const bool withDisplay : {true, false}) {
        if (!withDisplay) {
            // The view lets go of the display (as when its owner goes) and shows the bare background.
            Window()->SetDisplay(nullptr);
            EXPECT_TRUE(PumpUntil([&] { return (wrong = wrongPixels(true)) == 0; }))
                << wrong << " pixels of the view still show the display let go of";
        }
        EXPECT_EQ(Window()->CurrentDisplay() != nullptr, withDisplay);
        // A dark dialog in the middle of the view.
        int x = 0, y = 0;
        canvas->translateCoordinatesTo(x, y, app->getRootWindow(), canvas->getWidth() / 4, canvas->getHeight() / 4);
        auto* dialog = new FX::FXDialogBox(Window(), "Over the view", FX::DECOR_BORDER, x, y, canvas->getWidth() / 2,
                                           canvas->getHeight() / 2);
        auto* ink = new FX::FXLabel(dialog, "A dialog over the view", nullptr,
                                    FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y | FX::JUSTIFY_CENTER_X);
        ink->setBackColor(FXRGB(20, 20, 60));
        ink->setTextColor(FXRGB(250, 250, 0));
        dialog->create();
        dialog->show(FX::PLACEMENT_DEFAULT);
        ASSERT_TRUE(WaitFor([&] { return dialog->shown() && !app->hasChore(dialog, FX::FXShell::ID_LAYOUT); },
                            "the dialog over the view shown and laid out"));
        if (!withDisplay) {
            FX::FXPNGImage image(app, nullptr, FX::IMAGE_KEEP, Window()->getWidth(), Window()->getHeight());
            Capture(image, Window());
            Keep(image, "main_view_dialog_open.png");
        }
        delete dialog;
        EXPECT_TRUE(PumpUntil([&] { return (wrong = wrongPixels(!withDisplay)) == 0; }))
            << (withDisplay ? "with the empty display: " : "without a display: ") << wrong
            << " grid pixels of the view are not the background";
    }
    FX::FXPNGImage image(app, nullptr, FX::IMAGE_KEEP, Window()->getWidth(), Window()->getHeight());
    CaptureWindow(image, "main_view_after_dialog_closed.png");
}

// Alt and a title's letter open its menu, F10 the first menu, as toolkit key messages to the
// window; the titles show their letters underlined and read as before.
TEST_F(MainWindowDisplayTest, AltLettersAndF10OpenTheMenus)
{
    Start(false);
    const std::vector<FX::FXMenuTitle*> titles = Titles();
    ASSERT_GE(titles.size(), 6u);
    EXPECT_STREQ(titles[0]->getText().text(), "File");
    struct Key {
        FX::FXuint code;
        FX::FXuint state;
        std::size_t title;
    };
    // File, Edit, Cracks by their first letters; Fatigue by its "t", F being File's.
    for (const Key& k : {Key{FX::KEY_f, FX::ALTMASK, 0}, Key{FX::KEY_e, FX::ALTMASK, 1}, Key{FX::KEY_c, FX::ALTMASK, 2},
                         Key{FX::KEY_t, FX::ALTMASK, 5}, Key{FX::KEY_F10, 0, 0}}) {
        FX::FXPopup* pane = titles[k.title]->getMenu();
        ASSERT_FALSE(pane->shown());
        FX::FXEvent event;
        event.type = FX::SEL_KEYPRESS;
        event.code = k.code;
        event.state = k.state;
        Window()->handle(Window(), FXSEL(FX::SEL_KEYPRESS, 0), &event);
        event.type = FX::SEL_KEYRELEASE;
        Window()->handle(Window(), FXSEL(FX::SEL_KEYRELEASE, 0), &event);
        EXPECT_TRUE(PumpUntil([pane] { return pane->shown(); }))
            << "key " << k.code << " did not open " << titles[k.title]->getText().text();
        titles[k.title]->handle(Window(), FXSEL(FX::SEL_COMMAND, FX::FXWindow::ID_UNPOST), nullptr);
        EXPECT_TRUE(PumpUntil([pane] { return !pane->shown(); }));
    }
}

// Clearing (as File > Close does) lets go of the model's display: the window's own empty display
// is current and the side panel drives it, as at a start without a model; drags of the view move
// that display's camera, never the model's.
TEST_F(MainWindowDisplayTest, ClearingTheDisplayLeavesTheWindowsOwnCurrentAndTheModelDisplayAlone)
{
    KelTest::FakeCore* fake = CoreWithBlock();
    Start(false, fake);
    KELViewOptPanel* panel = Window()->SidePanel();
    appObject->RebuildDisplayAndResetView();
    ASSERT_TRUE(WaitLaidOut());
    DisplayObject* model = appObject->modelDisplay.get();
    ASSERT_NE(model, nullptr);
    Window()->ClearDisplay();
    EXPECT_EQ(Window()->CurrentDisplay(), Window()->MainDisplay());
    EXPECT_EQ(panel->GetDisplay(), Window()->MainDisplay());
    const KELView::Camera modelCamera = model->GetCamera();
    const KELView::Camera before = Window()->MainDisplay()->GetCamera();
    KELCanvas* canvas = Window()->Canvas();
    ASSERT_TRUE(KelTest::SendXButton(canvas, true, Button1, 50, 50, 0));
    ASSERT_TRUE(KelTest::SendXMotion(canvas, 80, 60, Button1Mask));
    ASSERT_TRUE(KelTest::SendXButton(canvas, false, Button1, 80, 60, Button1Mask));
    Deliver();
    EXPECT_TRUE(WaitFor([&] { return !(Window()->MainDisplay()->GetCamera().eye == before.eye); },
                        "the drag turning the empty display's camera"));
    EXPECT_TRUE(model->GetCamera().eye == modelCamera.eye) << "the model's display let go of stays where it was";
    // A later rebuild makes the model current again.
    appObject->RebuildDisplay();
    EXPECT_EQ(Window()->CurrentDisplay(), appObject->modelDisplay.get());
    EXPECT_EQ(panel->GetDisplay(), appObject->modelDisplay.get());
}

// ---- The side panel's tools and buttons, the window holding the keyboard focus ----

// The node of the model nearest the eye: a corner of the convex block, seen whatever the view.
int NearestNode(const KTools::FemModel& model, const KTools::Vec3D& eye)
{
    int best = -1;
    double bestDistance = 0.0;
    for (auto it = model.nodes.Begin(); it.Valid(); it.Next()) {
        const double d = (it.Value().position - eye).Length();
        if (best < 0 || d < bestDistance) {
            best = it.Key();
            bestDistance = d;
        }
    }
    return best;
}

// The main window with the keyboard focus, as a window manager gives it to the window clicked:
// the view's tools put the focus on the view, which the window passes down its focus chain.
class FocusedMainWindowTest : public MainWindowDisplayTest {
protected:
    void StartFocused(KCore::KELCore* givenCore)
    {
        Start(false, givenCore);
        if (HasFatalFailure()) return;
        if (givenCore != nullptr) appObject->RebuildDisplayAndResetView();
        KelTest::GiveKeyboardFocus(Window());
        ASSERT_TRUE(PumpUntil([this] { return Window()->hasFocus(); })) << "the window took no focus";
        ASSERT_TRUE(WaitLaidOut());
    }
    // The shared press helpers pause between the events they send: the events sent so far are
    // delivered and run, which is what each pause is for.
    KelTest::Pump Pumper()
    {
        return [this](int) { Deliver(); };
    }
    void Press(FX::FXWindow* w) { KelTest::PressThroughServer(w, Pumper()); }
    FX::FXWindow* CheckButton(const char* text)
    {
        for (FX::FXWindow* w : KelTest::PressableWidgets(Window()->SidePanel()))
            if (w->isMemberOf(FXMETACLASS(FX::FXCheckButton)) && KelTest::WidgetName(w) == text) return w;
        ADD_FAILURE() << "no check button " << text;
        return nullptr;
    }
};

// The magnifier pressed, a box dragged in the view zooms to it; the ruler pressed with the mesh
// shown, a click on the corner of the block nearest the eye names that node and its position.
// Both buttons put the keyboard focus on the view; the window lives on.
TEST_F(FocusedMainWindowTest, TheMagnifierZoomsAndTheRulerNamesTheNodeClicked)
{
    KelTest::FakeCore* fake = CoreWithBlock();
    StartFocused(fake);
    if (HasFatalFailure()) return;
    KELViewOptPanel* panel = Window()->SidePanel();
    ASSERT_NE(appObject->modelDisplay, nullptr);
    KelTest::ExpectZoomBoxCentresTheView(panel, appObject->modelDisplay.get(), Pumper());

    FX::FXWindow* mesh = CheckButton("Mesh");
    ASSERT_NE(mesh, nullptr);
    Press(mesh);
    appObject->RebuildDisplayAndResetView();  // the whole block in view again
    ASSERT_TRUE(WaitLaidOut());
    DisplayObject* display = appObject->modelDisplay.get();
    EXPECT_EQ(display->PickMode(), 1) << "with the mesh shown a pick names nodes";
    const int node = NearestNode(*fake->CurrentModel(), panel->GetCamera().eye);
    // The block is 3 long: the point the ray met lies within 0.05 of the node.
    KelTest::ExpectRulerNamesTheNode(panel, display, node, fake->CurrentModel()->nodes.Lookup(node)->position, 0.05, Pumper());
    FX::FXPNGImage image(app, nullptr, FX::IMAGE_KEEP, Window()->getWidth(), Window()->getHeight());
    CaptureWindow(image, "main_window_after_ruler.png");
}

TEST_F(MainWindowDisplayTest, TheApplicationObjectLetsGoOfItsDisplayBeforeItGoes)
{
    KelTest::FakeCore* fake = CoreWithBlock();
    Start(false, fake);
    KELMainWindow* window = Window();
    appObject->RebuildDisplayAndResetView();
    ASSERT_TRUE(WaitLaidOut());
    delete appObject;  // the window lives on until the toolkit application goes
    appObject = nullptr;
    EXPECT_EQ(window->CurrentDisplay(), nullptr);
    EXPECT_EQ(window->SidePanel()->GetDisplay(), nullptr);
    // A repaint of the view now draws nothing rather than a display that is gone.
    window->Canvas()->update();
    window->SidePanel()->Redraw(window->Canvas());
    // fixed wait: nothing is to happen: the repaint draws no display that is gone (a sanitizer
    // would report it), and no event tells that the view has painted nothing
    PumpFor(60);
}

}  // namespace
