// The availability refresh after menu commands, through the toolkit's real event loop (ctest
// label gui, run under xvfb-run): menu selections sent before the loop runs give one refresh at
// the next idle moment, and a menu item changes only when its command's answer does.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <fx.h>
#include <gtest/gtest.h>

#include "gui/app/kel_main_window.hpp"
#include "gui/app/framework/kui_command.hpp"
#include "testsupport/gl/pin_libraries.hpp"
#include "testsupport/windows/kit_window_testing.hpp"

namespace {


// The shared state the stub commands answer from, and what the refresh asked and published.
struct Board {
    bool openAvailable = true;  ///< what the "Open" stub answers
    bool saveAvailable = true;  ///< what the "Save" stub answers
    std::vector<std::string> published;  ///< "<command>:<0|1>" per SetEnabled, in order
};

class LogInvoker : public Kui::KuiInvoker {
public:
    LogInvoker(Board& board, std::string tag) : board_(board), tag_(std::move(tag)) {}
    void SetEnabled(bool enabled) override { board_.published.push_back(tag_ + (enabled ? ":1" : ":0")); }

private:
    Board& board_;
    std::string tag_;
};

// A command that answers from the board and, when run, applies its effect to the board.
class StubCommand : public Kui::KuiCommand {
public:
    StubCommand(const char* name, Board& board, bool Board::*answer, void (*effect)(Board&))
        : KuiCommand(name, false), board_(board), answer_(answer), effect_(effect)
    {
    }
    Kui::KuiStateToken* Execute() override
    {
        ++runs;
        if (effect_ != nullptr) effect_(board_);
        return nullptr;
    }
    bool IsEnabled() override
    {
        ++asked;
        return answer_ != nullptr ? board_.*answer_ : true;
    }
    int runs = 0;
    int asked = 0;

private:
    Board& board_;
    bool Board::*answer_;
    void (*effect_)(Board&);
};

// A private home, empty settings and an initialised toolkit from the kit fixture.
class CommandRefreshDisplayTest : public KelTest::KitWindowTest {
protected:
    void TearDown() override
    {
        KelTest::PinLoadedLibraries();  // the main view's GL driver stays loaded past the display
        KelTest::KitWindowTest::TearDown();  // destroys the main window with the application
    }

    // The menu items of the window in menu order, read from its menu bar.
    std::vector<FX::FXMenuCommand*> MenuItems() const
    {
        std::vector<FX::FXMenuCommand*> items;
        for (FX::FXWindow* w = mainWindow->MenuBar()->getFirst(); w != nullptr; w = w->getNext()) {
            auto* title = dynamic_cast<FX::FXMenuTitle*>(w);
            if (title == nullptr) continue;
            for (FX::FXWindow* row = title->getMenu()->getFirst(); row != nullptr; row = row->getNext()) {
                if (auto* item = dynamic_cast<FX::FXMenuCommand*>(row)) items.push_back(item);
            }
        }
        return items;
    }
    // Runs what the loop has queued: the toolkit runs at most one chore each time it finds no
    // event waiting, and runWhileEvents() returns once a turn dispatched nothing, so a single
    // call may end before the chore ran. Several turns let every queued chore run.
    void RunQueued()
    {
        // A busy display may keep the loop dispatching events for longer: the turns go on
        // until the window's refresh chore has run.
        for (int turn = 0; turn < 20; ++turn) app->runWhileEvents();
        EXPECT_TRUE(WaitFor(
            [this] { return mainWindow == nullptr || !app->hasChore(mainWindow, KELMainWindow::ID_CHORE_UPDATE); },
            "the window's refresh chore to run"));
    }
    // What choosing the item does: its command message to its target, the window.
    static void Choose(FX::FXMenuCommand* item)
    {
        item->getTarget()->handle(item, FXSEL(FX::SEL_COMMAND, item->getSelector()), nullptr);
    }

    KELMainWindow* mainWindow = nullptr;
    Kui::KuiHistory history;
    Kui::KuiCommandRegistry commands;
};

TEST_F(CommandRefreshDisplayTest, TwoSelectionsBeforeTheLoopRunsGiveOneRefreshAndOnlyChangesReachTheItems)
{
    Board board;
    // Running "Close" makes "Save" unavailable; "Open" stays available throughout.
    auto* open = new StubCommand("CmdOpenFile", board, &Board::openAvailable, nullptr);
    auto* save = new StubCommand("CmdSaveFile", board, &Board::saveAvailable, nullptr);
    auto* close = new StubCommand("CmdCloseFile", board, nullptr, [](Board& b) { b.saveAvailable = false; });
    commands.Insert(open);
    commands.Insert(save);
    commands.Insert(close);
    static const KelApp::MenuRow kRows[] = {
        {"Open...", "Ctl-O", "Open a file.", nullptr, "CmdOpenFile"},
        {"Save...", nullptr, "Save the model.", nullptr, "CmdSaveFile"},
        {"Close", nullptr, "Close a file.", nullptr, "CmdCloseFile"},
    };
    KTools::List<KelApp::MenuEntry> menus;
    menus.Append({"File", kRows, 3});
    menus.Append({nullptr, nullptr, 0});
    mainWindow = new KELMainWindow(app, "refresh test", nullptr, nullptr, nullptr, nullptr, 400, 300);
    mainWindow->SetCommandHistory(&history);
    mainWindow->SetCommandRegistry(&commands);
    mainWindow->BuildContents(menus, commands, "KELVANE\nVersion 9.0.0");
    open->AddInvoker(new LogInvoker(board, "open"));
    save->AddInvoker(new LogInvoker(board, "save"));
    close->AddInvoker(new LogInvoker(board, "close"));
    app->create();
    RunQueued();  // whatever start-up queued is done before the count starts
    const int askedBefore[] = {open->asked, save->asked, close->asked};

    const std::vector<FX::FXMenuCommand*> items = MenuItems();
    ASSERT_EQ(items.size(), 3u);
    Choose(items[2]);  // Close
    Choose(items[0]);  // Open
    EXPECT_EQ(close->runs, 1);
    EXPECT_EQ(open->runs, 1);
    // Nothing is refreshed inside the handler: the answers are asked at the idle moment.
    EXPECT_EQ(save->asked, askedBefore[1]);
    EXPECT_TRUE(items[1]->isEnabled());

    RunQueued();
    EXPECT_EQ(open->asked, askedBefore[0] + 1);
    EXPECT_EQ(save->asked, askedBefore[1] + 1);
    EXPECT_EQ(close->asked, askedBefore[2] + 1);
    // Only Save changed: its two invokers (the menu item, then the log) were told once.
    EXPECT_EQ(board.published, (std::vector<std::string>{"save:0"}));
    EXPECT_TRUE(items[0]->isEnabled());
    EXPECT_FALSE(items[1]->isEnabled());
    EXPECT_TRUE(items[2]->isEnabled());

    // A further selection refreshes once more; nothing has changed, so no invoker is called.
    Choose(items[0]);
    RunQueued();
    EXPECT_EQ(open->asked, askedBefore[0] + 2);
    EXPECT_EQ(save->asked, askedBefore[1] + 2);
    EXPECT_EQ(board.published.size(), 1u);
    EXPECT_FALSE(items[1]->isEnabled());
}

}  // namespace
