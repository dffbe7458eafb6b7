// The file chooser page on a display, over a small tree of files made by each test: the names and
// paths it returns per mode, the history, the stored settings and the name field's rule.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fx.h>
#include <gtest/gtest.h>

#include "gui/kit/dialogs/kel_file_panel.hpp"
#include "ktools/io/settings.hpp"
#include "testsupport/windows/kit_window_testing.hpp"

namespace {

namespace fs = std::filesystem;

// A test writes its start directory to the shared settings first and builds the panel afterwards,
// because the panel takes its directory, history and sort order from there.
class FilePanelTest : public KelTest::KitWindowTest {
protected:
    void SetUp() override
    {
        KitWindowTest::SetUp();
        tree = fs::path(home) / "tree";
        fs::create_directories(tree / "sub");
        fs::create_directories(tree / "other");
        // A file's text is its own name, so the five are equally long and differ by name only; the
        // sort test rewrites three of them to get different sizes.
        for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt", "e.txt"}) std::ofstream(tree / name) << name;
        window->resize(900, 600);
    }

    KELFilePanel* Make(int mode, const char* patterns = "All Files (*)")
    {
        // The panel is a child of `window`, which deletes it in the end. A loop that calls Make
        // again deletes its panel itself, so that two never share the window.
        auto* panel = new KELFilePanel(window, patterns, mode, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
        return panel;
    }

    /// The list index of the item called `name`, -1 when it is not listed.
    static int IndexOf(KELFilePanel* panel, const std::string& name)
    {
        FX::FXFileList* list = panel->GetFileList();
        for (int i = 0; i < list->getNumItems(); ++i)
            if (name == list->getItemFilename(i).text()) return i;
        return -1;
    }

    /// Selects the items as a click would, telling the panel after each.
    static void Select(KELFilePanel* panel, const std::vector<std::string>& names)
    {
        FX::FXFileList* list = panel->GetFileList();
        for (const std::string& name : names) {
            const int i = IndexOf(panel, name);
            // A missing name ends this helper only, as ASSERT returns from the function it stands
            // in; the calling test runs on.
            ASSERT_GE(i, 0) << name;
            // selectItem without its notify argument changes the list but sends nothing, so the
            // message is handed to the panel by hand, with the item index in the pointer argument
            // as FOX lists send it.
            list->selectItem(i);
            panel->handle(list, FXSEL(FX::SEL_SELECTED, KELFilePanel::ID_FILE_LIST), reinterpret_cast<void*>(FX::FXival(i)));
        }
    }

    /// The entry as the system's settings hold it now.
    static std::string Reg(const char* section, const char* key)
    {
        return KTools::Settings::Instance().ReadString(section, key, "<none>").CStr();
    }

    fs::path tree;
};

TEST_F(FilePanelTest, OpenSeveralReturnsTheSelectedFullPathsInListOrder)
{
    KTools::Settings::Instance().WriteString("SETTINGS", "directory", tree.c_str());
    KELFilePanel* panel = Make(KELFilePanel::OPEN_FILES);
    Show();
    ASSERT_GE(IndexOf(panel, "a.txt"), 0);
    EXPECT_EQ(IndexOf(panel, "."), -1);
    EXPECT_FALSE(panel->IsValid());

    // Picked out of order, directory included: returned in the list's order (directories first,
    // then names ignoring case).
    Select(panel, {"d.txt", "sub", "b.txt", "e.txt", "a.txt"});
    KTools::List<KTools::String> names;
    panel->GetFileNames(names);
    // c.txt is the one file not picked, so its absence shows that the result comes from the
    // selection and not from the whole list.
    const std::vector<std::string> expected = {(tree / "sub").string(), (tree / "a.txt").string(),
                                               (tree / "b.txt").string(), (tree / "d.txt").string(),
                                               (tree / "e.txt").string()};
    ASSERT_EQ(names.Count(), int(expected.size()));
    for (int i = 0; i < names.Count(); ++i) EXPECT_EQ(std::string(names[i].CStr()), expected[i]) << i;
    // The field shows three names, then marks the rest; the path is the first one's.
    EXPECT_STREQ(panel->fileName.Get().CStr(), "sub,a.txt,b.txt,...");
    EXPECT_EQ(std::string(panel->path.Get().CStr()), (tree / "sub").string());
    EXPECT_TRUE(panel->IsValid());
    Screenshot("file_panel_open_several.png");
}

TEST_F(FilePanelTest, DirectoryModeReturnsTheDirectoryAndStoresDirectoryAndHistory)
{
    KTools::Settings::Instance().WriteString("SETTINGS", "directory", tree.c_str());
    KELFilePanel* panel = Make(KELFilePanel::SELECT_DIR);
    Show();
    EXPECT_EQ(IndexOf(panel, "a.txt"), -1) << "directory mode lists directories only";
    EXPECT_GE(IndexOf(panel, "sub"), 0);

    const int sub = IndexOf(panel, "sub");
    // The double click enters the directory: tree/sub becomes the place shown and tree moves to
    // history place 1, as the stored entries below confirm.
    panel->handle(panel->GetFileList(), FXSEL(FX::SEL_DOUBLECLICKED, KELFilePanel::ID_FILE_LIST),
                  reinterpret_cast<void*>(FX::FXival(sub)));
    KTools::String chosen;
    EXPECT_EQ(std::string(panel->GetFileName(chosen).CStr()), (tree / "sub").string());
    EXPECT_TRUE(panel->IsValid());

    // Apply puts the panel's state into the shared settings in memory; Save further down writes
    // them to disk.
    panel->Apply();
    // What the file questions save after an accepted choice, read back from the file on disk.
    KTools::Settings& settings = KTools::Settings::Instance();
    const std::string file = settings.FilePath().CStr();
    // Asserted before Save, so that the test never writes a settings file outside its own home.
    ASSERT_EQ(fs::path(file).parent_path(), fs::path(home));
    ASSERT_TRUE(settings.Save());
    // A second object, filled from the file alone: the shared instance would give the right values
    // even if Save had written nothing.
    KTools::Settings saved;
    ASSERT_TRUE(saved.ReadFile(file.c_str()));
    const auto stored = [&saved](const char* section, const char* key) {
        return std::string(saved.ReadString(section, key, "<none>").CStr());
    };
    EXPECT_EQ(stored("SETTINGS", "directory"), (tree / "sub").string());
    EXPECT_EQ(stored("Visited Directories", "0"), (tree / "sub").string());
    EXPECT_EQ(stored("Visited Directories", "1"), tree.string());
    EXPECT_EQ(stored("Visited Directories", "2"), "");
    EXPECT_EQ(stored("Visited Directories", "9"), "");
    EXPECT_EQ(stored("Visited Directories", "visiting"), "0");
    EXPECT_EQ(stored("SETTINGS", "sorting"), "0");
    EXPECT_EQ(stored("SETTINGS", "iconview"), std::to_string(FX::ICONLIST_MINI_ICONS | FX::ICONLIST_AUTOSIZE));
    // Nothing of the chooser goes to the toolkit's own registry.
    EXPECT_STREQ(app->reg().readStringEntry("SETTINGS", "directory", "<none>"), "<none>");
    Screenshot("file_panel_directory.png");
}

TEST_F(FilePanelTest, StoredHistoryPlaceBeyondTheTenIsTakenAsTheLastPlace)
{
    // Stored as a settings file in the home, read the way the program reads it at start.
    {
        KTools::Settings written;
        written.WriteString("SETTINGS", "directory", tree.c_str());
        for (int i = 0; i < 10; ++i)
            written.WriteString("Visited Directories", std::to_string(i).c_str(),
                                (tree / ("h" + std::to_string(i))).c_str());
        // Places run from 0 to 9, so 12 is out of range and must come out as 9.
        written.WriteString("Visited Directories", "visiting", "12");
        const std::string file = (fs::path(home) / "stored.ini").string();
        ASSERT_TRUE(written.WriteFile(file.c_str()));
        ASSERT_TRUE(KTools::Settings::Instance().ReadFile(file.c_str()));
    }
    KELFilePanel* panel = Make(KELFilePanel::OPEN_FILE);
    Show();
    EXPECT_EQ(panel->GetVisiting(), 9);
    // Place 9 was stored as h9 but reads tree: the directory the panel opens in replaces the entry
    // at the place shown, while h8 beside it stays.
    EXPECT_EQ(std::string(panel->GetVisited(9).text()), tree.string()) << "the place shown holds the directory";
    EXPECT_EQ(std::string(panel->GetVisited(8).text()), (tree / "h8").string());
    // Back from the last place goes nowhere; Forward steps to the newer place.
    panel->handle(nullptr, FXSEL(FX::SEL_COMMAND, KELFilePanel::ID_BACK), nullptr);
    EXPECT_EQ(panel->GetVisiting(), 9);
    // Lower numbers are newer, so Forward goes from 9 to 8 and Back counts up.
    panel->handle(nullptr, FXSEL(FX::SEL_COMMAND, KELFilePanel::ID_FORWARD), nullptr);
    EXPECT_EQ(panel->GetVisiting(), 8);
    EXPECT_EQ(std::string(panel->path.Get().CStr()), (tree / "h8").string());
    panel->Apply();
    EXPECT_EQ(Reg("Visited Directories", "visiting"), "8");
    Screenshot("file_panel_open.png");
}

// Going to a, b and c gives the places c, b, a. Two steps back reach place 2, which is a; going to
// d from there drops c and b and leaves d, a with d at place 0.
TEST_F(FilePanelTest, HistoryDropsTheNewerPlacesWhenGoingSomewhereNewFromAnOlderOne)
{
    const fs::path a = tree, b = tree / "sub", c = tree / "other", d = tree / "sub";
    KTools::Settings::Instance().WriteString("SETTINGS", "directory", a.c_str());
    KELFilePanel* panel = Make(KELFilePanel::SAVE_FILE);
    Show();
    // Only the directory itself in the history: nothing to go back to.
    EXPECT_TRUE(panel->GetVisited(1).empty());
    // A relative name is taken against the shown directory: "sub" enters the history as the full
    // path tree/sub.
    panel->SetDirectory("sub", true);
    panel->SetDirectory(c.c_str(), true);
    EXPECT_EQ(std::string(panel->GetVisited(0).text()), c.string());
    EXPECT_EQ(std::string(panel->GetVisited(1).text()), b.string());
    EXPECT_EQ(std::string(panel->GetVisited(2).text()), a.string());
    panel->handle(nullptr, FXSEL(FX::SEL_COMMAND, KELFilePanel::ID_BACK), nullptr);
    panel->handle(nullptr, FXSEL(FX::SEL_COMMAND, KELFilePanel::ID_BACK), nullptr);
    EXPECT_EQ(panel->GetVisiting(), 2);
    KTools::String shown;
    EXPECT_EQ(std::string(panel->GetDirectory(shown).CStr()), a.string());
    panel->SetDirectory(d.c_str(), true);
    EXPECT_EQ(panel->GetVisiting(), 0);
    EXPECT_EQ(std::string(panel->GetVisited(0).text()), d.string());
    EXPECT_EQ(std::string(panel->GetVisited(1).text()), a.string());
    for (int i = 2; i < KELFilePanel::kHistorySize; ++i) EXPECT_TRUE(panel->GetVisited(i).empty()) << i;
}

// Twelve visits after the start directory make 13 entries for ten places: v11 ends at place 0 and
// v2 at place 9, while v1, v0 and tree have dropped off the end.
TEST_F(FilePanelTest, TenVisitsInARowKeepOnlyTheLastTen)
{
    KTools::Settings::Instance().WriteString("SETTINGS", "directory", tree.c_str());
    KELFilePanel* panel = Make(KELFilePanel::OPEN_FILE);
    Show();
    for (int i = 0; i < 12; ++i) panel->SetDirectory((tree / ("v" + std::to_string(i))).c_str(), true);
    for (int place = 0; place < KELFilePanel::kHistorySize; ++place)
        EXPECT_EQ(std::string(panel->GetVisited(place).text()), (tree / ("v" + std::to_string(11 - place))).string())
            << place;
    // A directory that does not exist shows its nearest parent while the path keeps the text.
    KTools::String shown;
    EXPECT_EQ(std::string(panel->GetDirectory(shown).CStr()), tree.string());
    EXPECT_EQ(std::string(panel->path.Get().CStr()), (tree / "v11").string());
}

TEST_F(FilePanelTest, ClickingADirectoryInOpenOrSaveModeChangesNeitherNameNorPath)
{
    for (int mode : {int(KELFilePanel::OPEN_FILE), int(KELFilePanel::SAVE_FILE)}) {
        KTools::Settings::Instance().WriteString("SETTINGS", "directory", tree.c_str());
        KELFilePanel* panel = Make(mode);
        Show();
        Select(panel, {"a.txt"});
        const std::string name = panel->fileName.Get().CStr(), where = panel->path.Get().CStr();
        EXPECT_EQ(name, "a.txt") << mode;
        // The path differs by mode: when opening it follows the chosen file, when saving it stays
        // the directory and the name is kept apart.
        EXPECT_EQ(where, mode == KELFilePanel::OPEN_FILE ? (tree / "a.txt").string() : tree.string()) << mode;
        // With a.txt chosen, a click on "sub" must leave it chosen; otherwise looking at a
        // directory would lose the name already picked or typed.
        Select(panel, {"sub"});
        EXPECT_EQ(std::string(panel->fileName.Get().CStr()), name) << mode;
        EXPECT_EQ(std::string(panel->path.Get().CStr()), where) << mode;
        delete panel;
    }
}

TEST_F(FilePanelTest, SaveNameTakesTheFilterExtensionUnlessItHasIt)
{
    KTools::Settings::Instance().WriteString("SETTINGS", "directory", tree.c_str());
    KELFilePanel* panel = Make(KELFilePanel::SAVE_FILE, "Crack Files (*.cdb,*.CDB)\nAll Files (*)");
    Show();
    struct Case {
        const char* typed;
        const char* expected;
    };
    // "crack" gets the first pattern's extension, "crack.CDB" already matches the second and
    // stays, and "crack.inp" matches neither, so .cdb is added after .inp and does not replace it.
    const Case withFilter[] = {{"crack", "crack.cdb"}, {"crack.CDB", "crack.CDB"}, {"crack.inp", "crack.inp.cdb"}};
    KTools::String out;
    for (const Case& c : withFilter) {
        panel->fileName.Set(c.typed);
        EXPECT_EQ(std::string(panel->GetFileName(out).CStr()), (tree / c.expected).string()) << c.typed;
    }
    // The pattern "*" has no extension to give, so the same typed name now comes back bare.
    panel->GetFileList()->setPattern("*");
    panel->fileName.Set("crack");
    EXPECT_EQ(std::string(panel->GetFileName(out).CStr()), (tree / "crack").string());
}

TEST_F(FilePanelTest, StoredSortOrderStartsTheListAndIsStoredAsNameOrder)
{
    // Sizes 300, 20, 4000 bytes: by size descending the big file leads and directories come last.
    std::ofstream(tree / "a.txt") << std::string(300, 'x');
    std::ofstream(tree / "b.txt") << std::string(20, 'x');
    std::ofstream(tree / "c.txt") << std::string(4000, 'x');
    // Leaves three files and "sub", so the orders below can be written out in full, with the
    // parent entry "..".
    fs::remove(tree / "d.txt");
    fs::remove(tree / "e.txt");
    fs::remove_all(tree / "other");
    struct Case {
        int stored;
        std::vector<std::string> order;
    };
    // Order 7 is the exact reverse of 6, directories included. The values 14 and -1 both give the
    // order by name.
    const Case cases[] = {{7, {"c.txt", "a.txt", "b.txt", "sub", ".."}},
                          {6, {"..", "sub", "b.txt", "a.txt", "c.txt"}},
                          {14, {"..", "sub", "a.txt", "b.txt", "c.txt"}},
                          {-1, {"..", "sub", "a.txt", "b.txt", "c.txt"}}};
    Show();
    for (const Case& c : cases) {
        KTools::Settings::Instance().WriteString("SETTINGS", "directory", tree.c_str());
        KTools::Settings::Instance().WriteString("SETTINGS", "sorting", std::to_string(c.stored).c_str());
        // Each round has its own dialog as the panel's parent, so deleting `top` takes the panel
        // along and the next one reads the settings afresh.
        auto* top = new FX::FXDialogBox(window, "sorted", FX::DECOR_ALL, 0, 0, 800, 560);
        KELFilePanel* panel = new KELFilePanel(top, "All Files (*)", KELFilePanel::OPEN_FILE);
        Show(top);
        FX::FXFileList* list = panel->GetFileList();
        std::vector<std::string> shown;
        for (int i = 0; i < list->getNumItems(); ++i) shown.push_back(list->getItemFilename(i).text());
        EXPECT_EQ(shown, c.order) << "sorting " << c.stored;
        panel->Apply();
        // Apply stores 0 whichever value the panel started with, so each round has to write its
        // own value before building.
        EXPECT_EQ(Reg("SETTINGS", "sorting"), "0");
        delete top;
    }
}

TEST_F(FilePanelTest, TypedNameKeepsEveryCharacterAndIsTakenAgainstTheShownDirectory)
{
    // roads.fdb exists, but deck.inp, out.fdb and the file with the odd name do not: a typed name
    // need not exist for IsValid to be true.
    fs::create_directories(tree / "runs" / "case1");
    std::ofstream(tree / "runs" / "case1" / "roads.fdb") << "x";
    struct Case {
        int mode;
        std::string typed;
        std::string chosen;  // GetFileName after typing (open several: GetFileNames)
    };
    const std::string absolute = (tree / "sub" / "deck.inp").string();
    // The third case goes up and back into tree, and "../tree/" is resolved away in the result.
    // The space, colon and backslash are plain characters of the name and must survive.
    const Case cases[] = {
        {KELFilePanel::OPEN_FILE, "runs/case1/roads.fdb", (tree / "runs/case1/roads.fdb").string()},
        {KELFilePanel::OPEN_FILE, absolute, absolute},
        {KELFilePanel::OPEN_FILE, "../tree/a b:c\\d.txt", (tree / "a b:c\\d.txt").string()},
        {KELFilePanel::SAVE_FILE, "runs/case1/out.fdb", (tree / "runs/case1/out.fdb").string()},
        {KELFilePanel::SAVE_FILE, absolute, absolute},
        {KELFilePanel::OPEN_FILES, "runs/case1/roads.fdb", (tree / "runs/case1/roads.fdb").string()},
        {KELFilePanel::SELECT_DIR, "runs/case1", (tree / "runs/case1").string()},
    };
    for (const Case& c : cases) {
        KTools::Settings::Instance().WriteString("SETTINGS", "directory", tree.c_str());
        KELFilePanel* panel = Make(c.mode);
        Show();
        // The field edits a different value per mode: the path when choosing a directory, the file
        // name otherwise.
        ObsString& typedInto = c.mode == KELFilePanel::SELECT_DIR ? panel->path : panel->fileName;
        // Emptied first, so that the field ends up with the typed keys and nothing from before.
        typedInto.Set("");
        FX::FXTextField* field = panel->GetNameField();
        ASSERT_TRUE(field->isEditable()) << c.mode;
        TypeKeys(field, c.typed);
        EXPECT_EQ(std::string(field->getText().text()), c.typed) << c.mode;
        EXPECT_EQ(std::string(typedInto.Get().CStr()), c.typed) << c.mode;
        EXPECT_TRUE(panel->IsValid()) << c.mode;
        // Typed text counts as one name in this mode, although no list item is selected.
        if (c.mode == KELFilePanel::OPEN_FILES) {
            KTools::List<KTools::String> chosen;
            panel->GetFileNames(chosen);
            ASSERT_EQ(chosen.Count(), 1) << c.typed;
            EXPECT_EQ(std::string(chosen[0].CStr()), c.chosen) << c.typed;
        } else {
            KTools::String chosen;
            EXPECT_EQ(std::string(panel->GetFileName(chosen).CStr()), c.chosen) << c.mode << " " << c.typed;
        }
        // Set from the program, the text comes back whole in the field.
        typedInto.Set(KTools::String(c.typed.c_str()));
        EXPECT_EQ(std::string(field->getText().text()), c.typed) << c.mode;
        if (c.mode == KELFilePanel::OPEN_FILE && c.typed == absolute) Screenshot("file_panel_typed_path.png");
        delete panel;
    }
}

TEST_F(FilePanelTest, WithoutAUsableStoredDirectoryItOpensInTheWorkingFolder)
{
    // The working folder belongs to the whole process, so it is put back at the end; later tests
    // would otherwise run in this one's folder.
    const fs::path before = fs::current_path();
    fs::current_path(tree / "sub");
    // Empty, a missing folder, and a file. The nearest parent of "gone" is tree, so expecting
    // tree/sub shows that a stored directory is not treated like one passed to SetDirectory.
    const std::string stored[] = {"", (tree / "gone").string(), (tree / "a.txt").string()};
    for (const std::string& dir : stored) {
        KTools::Settings::Instance().WriteString("SETTINGS", "directory", dir.c_str());
        KELFilePanel* panel = Make(KELFilePanel::OPEN_FILE);
        Show();
        KTools::String shown;
        EXPECT_EQ(std::string(panel->GetDirectory(shown).CStr()), (tree / "sub").string()) << "stored " << dir;
        // No Apply is called here: the fallback directory is in the settings as soon as the panel
        // is built and shown.
        EXPECT_EQ(Reg("SETTINGS", "directory"), (tree / "sub").string()) << "stored " << dir;
        delete panel;
    }
    fs::current_path(before);
}

}  // namespace
