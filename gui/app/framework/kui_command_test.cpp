#include "gui/app/framework/kui_command.hpp"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Kui::KuiCommand;
using Kui::KuiHistory;
using Kui::KuiCommandRegistry;

// An invoker that writes "<tag>:<0|1>" to a shared log for every SetEnabled.
class LogInvoker : public Kui::KuiInvoker {
public:
    LogInvoker(std::vector<std::string>& log, std::string tag) : log_(log), tag_(std::move(tag)) {}
    void SetEnabled(bool enabled) override { log_.push_back(tag_ + (enabled ? ":1" : ":0")); }

private:
    std::vector<std::string>& log_;
    std::string tag_;
};

// A command whose availability the test sets and whose runs, tokens and deletion it counts.
class ProbeCommand : public KuiCommand {
public:
    ProbeCommand(const char* name, bool undoable, int* deleted = nullptr)
        : KuiCommand(name, undoable), deleted_(deleted)
    {
    }
    ~ProbeCommand() override
    {
        if (deleted_ != nullptr) ++*deleted_;
    }
    Kui::KuiStateToken* Execute() override
    {
        ++runs;
        if (fail) throw std::runtime_error("command failed");
        return token;
    }
    bool IsEnabled() override
    {
        ++asked;
        return available;
    }

    bool available = true;
    bool fail = false;
    int runs = 0;
    int asked = 0;
    Kui::KuiStateToken* token = nullptr;

private:
    int* deleted_;
};

class CountedToken : public Kui::KuiStateToken {
public:
    explicit CountedToken(int& deleted) : deleted_(deleted) {}
    ~CountedToken() override { ++deleted_; }

private:
    int& deleted_;
};

TEST(KuiCommandTest, NewCommandIsEnabledWithItsNameAndUndoFlag)
{
    ProbeCommand quit("CmdQuit", true);
    EXPECT_STREQ(quit.Name().CStr(), "CmdQuit");
    EXPECT_TRUE(quit.Undoable());
    EXPECT_TRUE(quit.Enabled());
    EXPECT_EQ(quit.InvokerCount(), 0);
}

TEST(KuiCommandTest, RefreshCallsInvokersOnlyOnAChangeInTheirOrder)
{
    std::vector<std::string> log;
    ProbeCommand command("CmdCloseFile", false);
    command.AddInvoker(new LogInvoker(log, "a"));
    command.AddInvoker(new LogInvoker(log, "b"));
    KuiHistory history;

    history.Refresh(command);  // still available: nothing published
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(command.asked, 1);

    command.available = false;
    history.Refresh(command);
    EXPECT_EQ(log, (std::vector<std::string>{"a:0", "b:0"}));
    EXPECT_FALSE(command.Enabled());

    history.Refresh(command);  // unchanged again
    EXPECT_EQ(log.size(), 2u);

    command.available = true;
    history.Refresh(command);
    EXPECT_EQ(log, (std::vector<std::string>{"a:0", "b:0", "a:1", "b:1"}));
}

TEST(KuiCommandTest, RefreshUpdatesACommandWithoutInvokers)
{
    ProbeCommand command("KuiRedo", true);
    command.available = false;
    KuiHistory history;
    history.Refresh(command);
    EXPECT_FALSE(command.Enabled());
}

TEST(KuiHistoryTest, NonUndoableRunOnEmptyRecordLeavesItEmpty)
{
    KuiHistory history;
    ProbeCommand open("CmdOpenFile", false);
    history.Execute(open);
    EXPECT_EQ(open.runs, 1);
    EXPECT_EQ(history.Count(), 0);
    EXPECT_EQ(history.Position(), 0);
}

TEST(KuiHistoryTest, CancelledQuitMakesUndoAvailableUntilAnotherCommandRuns)
{
    KuiHistory history;
    Kui::KuiUndo undo(&history);
    Kui::KuiRedo redo(&history);
    ProbeCommand quit("CmdQuit", true);
    ProbeCommand open("CmdOpenFile", false);
    EXPECT_FALSE(undo.IsEnabled());
    EXPECT_FALSE(redo.IsEnabled());

    history.Execute(quit);
    EXPECT_EQ(history.Count(), 1);
    EXPECT_EQ(history.Position(), 1);
    EXPECT_EQ(history.CommandAt(0), &quit);
    EXPECT_TRUE(undo.IsEnabled());
    EXPECT_FALSE(redo.IsEnabled());

    history.Execute(open);
    EXPECT_EQ(history.Count(), 0);
    EXPECT_EQ(history.Position(), 0);
    EXPECT_FALSE(undo.IsEnabled());
}

TEST(KuiHistoryTest, SevenUndoableRunsAreKeptInOrderPastTheInlinePlaces)
{
    KuiHistory history;
    std::vector<std::unique_ptr<ProbeCommand>> runs;
    for (int i = 0; i < 7; ++i) {
        runs.push_back(std::make_unique<ProbeCommand>("CmdQuit", true));
        history.Execute(*runs.back());
    }
    ASSERT_EQ(history.Count(), 7);
    EXPECT_EQ(history.Position(), 7);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(history.CommandAt(i), runs[i].get()) << i;
}

TEST(KuiHistoryTest, TokensAreDeletedWhenTheRecordIsClearedOrDestroyed)
{
    int deleted = 0;
    ProbeCommand quit("CmdQuit", true);
    ProbeCommand open("CmdOpenFile", false);
    {
        KuiHistory history;
        quit.token = new CountedToken(deleted);
        history.Execute(quit);
        quit.token = nullptr;
        history.Execute(quit);  // a null token is kept too
        EXPECT_EQ(history.Count(), 2);
        EXPECT_EQ(deleted, 0);
        open.token = new CountedToken(deleted);  // a non-undoable command's token is not kept
        history.Execute(open);
        EXPECT_EQ(deleted, 2);
        EXPECT_EQ(history.Count(), 0);
        quit.token = new CountedToken(deleted);
        history.Execute(quit);
    }
    EXPECT_EQ(deleted, 3);
}

TEST(KuiHistoryTest, FailingCommandLeavesTheRecordAsItWas)
{
    KuiHistory history;
    ProbeCommand quit("CmdQuit", true);
    ProbeCommand broken("CmdOpenFile", false);
    broken.fail = true;
    history.Execute(quit);
    EXPECT_THROW(history.Execute(broken), std::runtime_error);
    EXPECT_EQ(history.Count(), 1);
    EXPECT_EQ(history.Position(), 1);
}

TEST(KuiCommandRegistryTest, ADuplicateNameReplacesAndDeletesTheEarlierCommand)
{
    int firstDeleted = 0, secondDeleted = 0;
    {
        KuiCommandRegistry registry;
        auto* first = new ProbeCommand("CmdOpenFile", false, &firstDeleted);
        auto* second = new ProbeCommand("CmdOpenFile", false, &secondDeleted);
        registry.Insert(first);
        registry.Insert(new ProbeCommand("CmdQuit", true));
        registry.Insert(second);
        EXPECT_EQ(firstDeleted, 1);
        EXPECT_EQ(secondDeleted, 0);
        EXPECT_EQ(registry.Count(), 2);
        EXPECT_EQ(registry.Find("CmdOpenFile"), second);
    }
    EXPECT_EQ(secondDeleted, 1);  // the registry owns what it holds
}

TEST(KuiCommandRegistryTest, LookupIsExactAndCaseSensitive)
{
    KuiCommandRegistry registry;
    auto* quit = new ProbeCommand("CmdQuit", true);
    registry.Insert(quit);
    struct Case {
        const char* name;
        bool found;
    };
    for (const Case& c : {Case{"CmdQuit", true}, Case{"cmdquit", false}, Case{"CMDQUIT", false},
                          Case{"CmdQuit ", false}, Case{"CmdQui", false}, Case{"", false},
                          Case{"CmdOpenFile", false}}) {
        EXPECT_EQ(registry.Find(c.name), c.found ? quit : nullptr) << '"' << c.name << '"';
    }
}

}  // namespace
