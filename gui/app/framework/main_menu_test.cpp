/*
 * Checks the menu table and its filtering without opening a window. Some tests compare the titles
 * that FilterMenus returns for given flags, using the real table or a small handmade one. The
 * others walk MainMenuTable up to its null title and compare row counts, command names and
 * selected texts with expected values. A change to the menus therefore usually needs a matching
 * change here.
 */
#include "gui/app/framework/main_menu.hpp"

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gui/app/framework/command_names.hpp"

namespace {

using KelApp::FilterMenus;
using KelApp::MainMenuTable;
using KelApp::MenuEntry;
using KelApp::OptionalMenus;

// The terminating entry is shown as "<end>", so the expected lists also prove that it was kept and
// comes last. The null test is needed because a std::string cannot be built from a null pointer.
std::vector<std::string> Titles(const KTools::List<MenuEntry>& menus)
{
    std::vector<std::string> titles;
    for (const MenuEntry& m : menus) titles.push_back(m.title == nullptr ? "<end>" : m.title);
    return titles;
}

TEST(MainMenuTest, FlagsSelectTheOptionalMenus)
{
    struct Case {
        OptionalMenus keep;
        std::vector<std::string> titles;
    };
    // The flags are in member order: singleCrystal, fretting, electrical. The cases cover none,
    // each one alone and all three, which shows that a flag affects only its own menu and that the
    // order is unchanged.
    const std::vector<Case> cases = {
        {{false, false, false},
         {"File", "Edit", "Cracks", "Loads", "Analysis", "Fatigue", "Display", "Advanced", "Help", "<end>"}},
        {{false, true, false},
         {"File", "Edit", "Cracks", "Loads", "Analysis", "Fatigue", "Fretting", "Display", "Advanced", "Help",
          "<end>"}},
        {{true, false, false},
         {"File", "Edit", "Cracks", "Loads", "Analysis", "Fatigue", "Display", "SingleCrystal", "Advanced",
          "Help", "<end>"}},
        {{false, false, true},
         {"File", "Edit", "Cracks", "Loads", "Analysis", "Fatigue", "Display", "Electrical", "Advanced", "Help",
          "<end>"}},
        {{true, true, true},
         {"File", "Edit", "Cracks", "Loads", "Analysis", "Fatigue", "Fretting", "Display", "SingleCrystal",
          "Electrical", "Advanced", "Help", "<end>"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Titles(FilterMenus(MainMenuTable(), c.keep)), c.titles)
            << c.keep.singleCrystal << c.keep.fretting << c.keep.electrical;
    }
}

TEST(MainMenuTest, TitlesAreMatchedByThePrefixTheFlagsName)
{
    // A title that only begins with "Fretting" or "Electrical" follows its flag; "SingleCrystal"
    // is matched whole.
    const KelApp::MenuRow row{"Open...", nullptr, "Open a file.", nullptr, "CmdOpenFile"};
    const MenuEntry table[] = {{"Fretting Tools", &row, 1}, {"Electrical2", &row, 1}, {"SingleCrystals", &row, 1},
                               {"File", &row, 1}, {nullptr, nullptr, 0}};
    // With every flag off, the two prefix matches are dropped, but "SingleCrystals" stays because
    // it is not exactly "SingleCrystal".
    EXPECT_EQ(Titles(FilterMenus(table, {false, false, false})),
              (std::vector<std::string>{"SingleCrystals", "File", "<end>"}));
    EXPECT_EQ(Titles(FilterMenus(table, {false, true, true})),
              (std::vector<std::string>{"Fretting Tools", "Electrical2", "SingleCrystals", "File", "<end>"}));
}

TEST(MainMenuTest, RowCountsPerMenu)
{
    // Rows, separators included, as the menu table lists them.
    const std::map<std::string, int> expected = {
        {"File", 13},    {"Edit", 4},    {"Cracks", 14},        {"Loads", 2},       {"Analysis", 2},
        {"Fatigue", 7},  {"Fretting", 4}, {"Display", 2},       {"SingleCrystal", 5}, {"Electrical", 1},
        {"Advanced", 9}, {"Help", 15}};
    std::map<std::string, int> counted;
    // Menus are counted separately because the map would merge two menus with the same title into
    // one key.
    int menus = 0;
    for (const MenuEntry* m = MainMenuTable(); m->title != nullptr; ++m, ++menus) counted[m->title] = m->rowCount;
    EXPECT_EQ(menus, 12);
    EXPECT_EQ(counted, expected);
}

// Ties the table to the command names in both directions: a row with an unregistered command, a
// registered command lacking its row and a command with two rows each make the maps differ.
TEST(MainMenuTest, EveryRegisteredCommandHasOneRowExceptTheFiveWithout)
{
    std::map<std::string, int> rows;
    for (const MenuEntry* m = MainMenuTable(); m->title != nullptr; ++m) {
        for (int r = 0; r < m->rowCount; ++r) {
            const KelApp::MenuRow& row = m->rows[r];
            if (KelApp::IsSeparator(row)) {
                EXPECT_EQ(row.command, nullptr);
                continue;
            }
            // Stops the test here, since a null command could not be turned into the map key
            // below.
            ASSERT_NE(row.command, nullptr) << row.label;
            EXPECT_EQ(row.icon, nullptr) << row.label;
            ++rows[row.command];
        }
    }
    std::map<std::string, int> expected;
    for (const char* name : KelApp::kCommandRegistrationOrder) expected[name] = 1;
    for (const char* name : KelApp::kCommandsWithoutMenu) expected.erase(name);
    EXPECT_EQ(rows, expected);
    // Agrees with the row counts: the twelve menus hold 78 rows, 16 of them separators, which
    // leaves 62 commands.
    EXPECT_EQ(expected.size(), 62u);
}

TEST(MainMenuTest, RowsWithAcceleratorsAndTheLiteralHelpTexts)
{
    struct Case {
        const char* command;
        const char* label;
        const char* accelerator;
        const char* help;
    };
    const Case cases[] = {
        {"CmdOpenFile", "Open...", "Ctl-O", "Open a file."},
        {"CmdQuit", "Quit", "Ctl-Q", "Quit the application."},
        {"CmdHelpReference", "Reference", "F1", "KELVANE Reference"},
        {"CmdPreferences", "Preferences...", nullptr, "Set program preferences.     "},
        {"CmdWriteCODData", "Display COD Data...", nullptr, "Display Crack Openning Displacement Data."},
        {"CmdFrettingNucleation", "Fretting crack Nucleation...", nullptr, "Compute fretting nucleation"},
        {"CmdCreateAnimation", "Create Animation...", nullptr, "Create a .avi Animation."},
    };
    int withAccelerator = 0;
    for (const MenuEntry* m = MainMenuTable(); m->title != nullptr; ++m) {
        for (int r = 0; r < m->rowCount; ++r) {
            const KelApp::MenuRow& row = m->rows[r];
            if (row.accelerator != nullptr) ++withAccelerator;
            for (const Case& c : cases) {
                // Separators have no command, so the null test must come before strcmp.
                if (row.command == nullptr || std::strcmp(row.command, c.command) != 0) continue;
                EXPECT_STREQ(row.label, c.label);
                EXPECT_STREQ(row.help, c.help);
                if (c.accelerator == nullptr) EXPECT_EQ(row.accelerator, nullptr) << c.command;
                else EXPECT_STREQ(row.accelerator, c.accelerator);
            }
        }
    }
    // The three are Ctl-O, Ctl-Q and F1. Counting over all rows also catches an accelerator added
    // to a row that is not among the cases.
    EXPECT_EQ(withAccelerator, 3);
}

}  // namespace
