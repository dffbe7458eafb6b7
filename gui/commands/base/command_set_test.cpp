// The command set as the application object registers it, without a display (the toolkit's
// objects are made, not created): every command under its name in order, its bases and undo
// flag, the application object it holds, and what is available right after start-up.
#include "gui/commands/base/command_set.hpp"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <fx.h>
#include <gtest/gtest.h>

#include "gui/app/framework/command_names.hpp"
#include "gui/app/framework/command_set_hook.hpp"
#include "gui/app/framework/main_menu.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/io/settings.hpp"
#include "testsupport/core/fake_core.hpp"

namespace {

// Builds the application object over a fake core and a toolkit application that is never given
// create(), then reads its command registry back by iterator and by Find. The hook
// KelApp::InstalledCommandSet() is shared by the whole process: SetUp fills it, the application
// object's construction is expected to act on it, and TearDown clears it. The tests therefore
// compare what the registry holds with name lists written here or taken from the registration
// table. Each test calls Make itself, after any change it wants to the hook.
class CommandSetTest : public ::testing::Test {
protected:
    void SetUp() override { KelApp::InstalledCommandSet() = &KelCmd::InstallCommandSet; }
    void TearDown() override
    {
        delete appObject;  // before the toolkit application, which destroys the main window
        delete app;
        // The hook outlives the fixture, so a value left in it would carry over to whatever test
        // runs next in the process.
        KelApp::InstalledCommandSet() = nullptr;
    }
    // Kept out of SetUp so that a test can still change the hook, which has to hold its final
    // value before the application object is constructed.
    void Make()
    {
        app = new FX::FXApp("kelvane", "test");
        appObject = new KelvaneObject(&core, app, settings);
    }
    // Names come in the registry's walk order, which need not be the table's; callers sort them or
    // just count them.
    std::vector<std::string> RegisteredNames() const
    {
        std::vector<std::string> names;
        for (auto it = appObject->commands.Begin(); it.Valid(); it.Next()) names.push_back(it.Key().CStr());
        return names;
    }
    std::set<std::string> EnabledNames() const
    {
        std::set<std::string> names;
        for (auto it = appObject->commands.Begin(); it.Valid(); it.Next()) {
            // Asks each command afresh with IsEnabled(); the state already published, Enabled(),
            // is compared separately by the start-up test.
            if (it.Value()->IsEnabled()) names.insert(it.Key().CStr());
        }
        return names;
    }

    KelTest::FakeCore core;
    KTools::Settings settings;
    FX::FXApp* app = nullptr;
    KelvaneObject* appObject = nullptr;
};

TEST_F(CommandSetTest, EveryCommandIsRegisteredInOrderUnderItsOwnName)
{
    Make();
    const std::vector<std::string> expected(KelApp::kCommandRegistrationOrder,
                                            KelApp::kCommandRegistrationOrder + KelApp::kCommandCount);
    // Made in the table's order...
    std::vector<std::string> made;
    // The set is made directly here, apart from the registry, because the registry's walk could
    // not show the order of making. The names are copied into strings, so the list does not depend
    // on the made commands afterwards.
    for (const auto& command : KelCmd::MakeCommandSet(*appObject)) made.push_back(command->Name().CStr());
    EXPECT_EQ(made, expected);
    // ... and every one registered (the registry walks its own order).
    std::vector<std::string> registered = RegisteredNames();
    // Both sides are sorted as vectors, not turned into sets, so a name present twice on one side
    // would still make them differ.
    std::sort(registered.begin(), registered.end());
    std::vector<std::string> sortedExpected = expected;
    std::sort(sortedExpected.begin(), sortedExpected.end());
    EXPECT_EQ(registered, sortedExpected);
    // The literal pins the number apart from the table: a command dropped from both the table and
    // the set would pass the comparison above but fail here.
    EXPECT_EQ(appObject->commands.Count(), 67);
    for (auto it = appObject->commands.Begin(); it.Valid(); it.Next()) {
        EXPECT_EQ(it.Value()->Name(), it.Key());
        const std::string name = it.Key().CStr();
        // Three names are expected to give true; the other 64 must give false.
        const bool undoable = name == "KuiUndo" || name == "KuiRedo" || name == "CmdQuit";
        EXPECT_EQ(it.Value()->Undoable(), undoable) << name;
    }
    // Every command row of the menu table starts a registered command.
    for (const KelApp::MenuEntry* menu = KelApp::MainMenuTable(); menu->title != nullptr; ++menu) {
        for (int r = 0; r < menu->rowCount; ++r) {
            if (KelApp::IsSeparator(menu->rows[r])) continue;
            EXPECT_NE(appObject->commands.Find(menu->rows[r].command), nullptr) << menu->rows[r].command;
        }
    }
}

TEST_F(CommandSetTest, CommandsHaveTheirBasesAndHoldTheApplicationObject)
{
    Make();
    const std::set<std::string> openBases = {"CmdOpenFile", "CmdImportFile"};
    const std::set<std::string> helpBases = {"CmdHelpReference",      "CmdHelpCommandPython", "CmdHelpAnsysTutorial",
                                             "CmdHelpAbaqusTutorial", "CmdHelpNastranTutorial", "CmdHelpTutorials",
                                             "CmdHelpBenchmark",      "CmdHelpUserGuide",     "CmdHelpOnline"};
    for (auto it = appObject->commands.Begin(); it.Valid(); it.Next()) {
        const std::string name = it.Key().CStr();
        Kui::KuiCommand* command = it.Value();
        // Undo and redo are not KelAppCommands, so they must be skipped before the ASSERT below,
        // which would end the test at the first of them.
        if (name == "KuiUndo" || name == "KuiRedo") {
            EXPECT_EQ(dynamic_cast<KelAppCommand*>(command), nullptr) << name;
            continue;
        }
        auto* own = dynamic_cast<KelAppCommand*>(command);
        // Fatal on failure, because the next line dereferences the cast's result.
        ASSERT_NE(own, nullptr) << name;
        EXPECT_EQ(own->App(), appObject) << name;
        // Comparing two booleans checks both directions: a listed command without the base fails,
        // and so does an unlisted one that has it.
        EXPECT_EQ(dynamic_cast<CmdOpenFileBase*>(command) != nullptr, openBases.count(name) == 1) << name;
        EXPECT_EQ(dynamic_cast<CmdHelpBase*>(command) != nullptr, helpBases.count(name) == 1) << name;
        EXPECT_EQ(dynamic_cast<IntObserver*>(command) != nullptr, name == "CmdCrackGrowthMovie") << name;
    }
}

TEST_F(CommandSetTest, RightAfterStartUpTheAlwaysCommandsAndTheFourNoModelOnesAreAvailable)
{
    Make();
    // 23 names: 19 that are available at any time, then in the last row the four that need no
    // model. The comparison is exact, so the other 44 commands, undo and redo among them, must be
    // unavailable.
    const std::set<std::string> expected = {
        "CmdOpenFile",       "CmdWorkingDir",        "CmdCloseFile",         "CmdPlayback",
        "CmdQuit",           "CmdPreferences",       "CmdConvUnits",         "CmdCreateAnimation",
        "CmdUserExtension",  "CmdHelpReference",     "CmdHelpCommandPython", "CmdHelpAnsysTutorial",
        "CmdHelpAbaqusTutorial", "CmdHelpNastranTutorial", "CmdHelpTutorials", "CmdHelpBenchmark",
        "CmdHelpUserGuide",  "CmdHelpOnline",        "CmdAboutKEL",
        "CmdImportFile",     "CmdFrettingModelRead", "CmdLifePrediction",    "CmdGrowthHist",
    };
    EXPECT_EQ(EnabledNames(), expected);
    // The constructor's refresh published the same answers.
    for (auto it = appObject->commands.Begin(); it.Valid(); it.Next()) {
        EXPECT_EQ(it.Value()->Enabled(), expected.count(it.Key().CStr()) == 1) << it.Key().CStr();
    }
    // Availability asked the core nothing and created no record.
    EXPECT_TRUE(core.calls.empty());
    EXPECT_EQ(core.StoredTemplates(), nullptr);
    EXPECT_EQ(core.StoredGrowthParams(), nullptr);
    EXPECT_EQ(core.CrackHistory(), nullptr);
}

TEST_F(CommandSetTest, WithoutAnInstalledSetOnlyTheFrameworkCommandsAreRegistered)
{
    // Undoes what SetUp installed, before Make constructs the application object.
    KelApp::InstalledCommandSet() = nullptr;
    Make();
    // A count of two with both names found leaves no room for a third command.
    EXPECT_EQ(RegisteredNames().size(), 2u);
    EXPECT_NE(appObject->commands.Find("KuiUndo"), nullptr);
    EXPECT_NE(appObject->commands.Find("KuiRedo"), nullptr);
}

}  // namespace
