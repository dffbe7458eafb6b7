/*
 * Checks the start-up settings functions against small settings objects built in memory. Most
 * tests walk a table of cases: each case starts from a fresh KTools::Settings, writes the entries
 * it names, calls one function, and compares what it returns or what it left in the settings. A
 * null or nullopt field means the entry is not written at all, which is a different input from an
 * empty text. The checks are EXPECT ones, so a failing row does not stop the rows after it. Only
 * the start directory test creates folders on disk, and it removes them at its end.
 */
#include "gui/app/framework/startup_settings.hpp"

#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "ktools/io/settings_table.hpp"
#include "mesh_common/template_params.hpp"

namespace {

using KelApp::ParseAvailableCodes;
using KelApp::ReadStartupSettings;

// A size out of range is replaced by the fallback, not clamped to the nearest limit: without
// doublesize 3000 gives 900, not 1900. The limits themselves are allowed, so 1900 stays and 1901
// gives 900. With doublesize the upper limit and the fallback double, so 3800 stays and 3801 gives
// 1800, but a stored size within the limits is never doubled: 900 stays 900.
TEST(StartupSettingsTest, WindowSizeFallbacksAndLimits)
{
    struct Case {
        bool doubleSize;
        // nullopt leaves the entry unwritten, so the fallback for a missing size is reached rather
        // than the reading of an empty text.
        std::optional<const char*> width, height;
        int expectWidth, expectHeight;
    };
    const Case cases[] = {
        {false, std::nullopt, std::nullopt, 900, 675},
        {true, std::nullopt, std::nullopt, 1800, 1350},  // nothing seeded: the doubled fallback
        {true, "900", "675", 900, 675},                  // the seeded values stay
        {true, "3000", "2000", 3000, 2000},
        {false, "3000", "2000", 900, 675},
        {false, "150", "100", 900, 675},
        {true, "150", "100", 1800, 1350},
        {false, "200", "200", 200, 200},
        {false, "1900", "1050", 1900, 1050},
        {false, "1901", "1051", 900, 675},
        {false, "199", "199", 900, 675},
        {true, "3800", "2100", 3800, 2100},
        {true, "3801", "2101", 1800, 1350},
        {false, "abc", "-5", 900, 675},  // read like atoi: 0 and -5 are below the limits
    };
    for (const Case& c : cases) {
        // A new object for each row, so that no entry of the row before can stand in for one this
        // row leaves out.
        KTools::Settings settings;
        if (c.doubleSize) settings.WriteString("SETTINGS", "doublesize", "true");
        if (c.width) settings.WriteString("kel_startup_size", "width", *c.width);
        if (c.height) settings.WriteString("kel_startup_size", "height", *c.height);
        const KelApp::StartupSettings s = ReadStartupSettings(settings);
        EXPECT_EQ(s.doubleSize, c.doubleSize);
        EXPECT_EQ(s.width, c.expectWidth) << c.doubleSize << " " << c.width.value_or("-");
        EXPECT_EQ(s.height, c.expectHeight) << c.doubleSize << " " << c.height.value_or("-");
    }
}

// Names must match exactly, blanks and case included, and an unknown field is skipped without
// spoiling its neighbours. The bits are joined, not added up: "SIERRA|OXBOLT" gives 16 + 32 = 48,
// but "NASTRAN|NASTRAN" stays 8. The rows also expect a comma to part fields: "NASTRAN,ANSYS" is 8
// + 2 = 10, while in "ABAQUS, NASTRAN" the blank stays with the second name and only 4 is left.
TEST(StartupSettingsTest, AvailableCodesText)
{
    struct Case {
        const char* text;
        int bits;
    };
    const Case cases[] = {
        {"ANSYS|abaqus", 2},
        {"SIERRA|OXBOLT", 48},
        {"ANSYS||NASTRAN", 10},
        {"ANSYS|ABAQUS|NASTRAN", 14},
        {"ANSYS|ABAQUS|NASTRAN|SIERRA|OXBOLT", 62},
        {"", 0},
        {"|", 0},
        {"FOO|BAR", 0},
        {" ANSYS", 0},
        {"ANSYS ", 0},
        {"OxBOLT", 0},
        {"NASTRAN|NASTRAN", 8},
        {"NASTRAN,ANSYS", 10},
        {"ABAQUS, NASTRAN", 4},
        {"SIERRA,|ABAQUS", 20},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseAvailableCodes(c.text), c.bits) << '"' << c.text << '"';
}

// With no entry at all the codes are 2 + 4 + 8 = 14. Compare the next test, where the codes entry
// exists but is empty and the result is 0: missing and empty must not be treated alike.
TEST(StartupSettingsTest, MissingEntriesTakeTheirFallbacks)
{
    KTools::Settings empty;
    const KelApp::StartupSettings s = ReadStartupSettings(empty);
    EXPECT_EQ(s.availableCodes, 2 | 4 | 8);
    EXPECT_FALSE(s.menus.singleCrystal);
    EXPECT_FALSE(s.menus.fretting);
    EXPECT_FALSE(s.menus.electrical);
    EXPECT_FALSE(s.orthoView);
}

TEST(StartupSettingsTest, StoredFlagsAndCodesAreRead)
{
    KTools::Settings settings;
    settings.WriteString("avail_codes", "codes", "");
    settings.WriteString("prog_defs", "single_crystal", "true");
    // Written as "1" where the other flags use words, so both spellings of true are covered.
    settings.WriteString("prog_defs", "fretting", "1");
    settings.WriteString("prog_defs", "electrical", "false");
    settings.WriteString("kel_3d_view_func", "ortho_view", "true");
    const KelApp::StartupSettings s = ReadStartupSettings(settings);
    EXPECT_EQ(s.availableCodes, 0);  // a stored empty text offers no code
    EXPECT_TRUE(s.menus.singleCrystal);
    EXPECT_TRUE(s.menus.fretting);
    EXPECT_FALSE(s.menus.electrical);
    EXPECT_TRUE(s.orthoView);
}


// Two rows are stored before the seeding with values that differ from the defaults; they must come
// through unchanged while the rows around them, even in the same section, are filled in.
TEST(StartupSettingsTest, SeedingFillsMissingRowsAndKeepsStoredOnes)
{
    KTools::Settings settings;
    settings.WriteString("SETTINGS", "forecolor", "#123456");
    settings.WriteString("kel_ansys", "jobname", "wing");
    KelApp::SeedSettingsRows(settings, "/start/here");
    struct Row {
        const char *section, *key, *value;
    };
    // Rows as the program's users rely on them, stored ones untouched.
    const Row rows[] = {
        {"SETTINGS", "forecolor", "#123456"},
        {"SETTINGS", "basecolor", "#d4d0c8"},
        {"SETTINGS", "normalfont", "helvetica,90,normal"},
        {"kel_3d_view_func", "Group Select", "49"},
        {"kel_3d_view_func", "ortho_view", "false"},
        {"kel_3d_color", "3rd Highlight", "#00cc00"},
        {"kel_ansys", "jobname", "wing"},
        {"kel_ansys", "usercmd", ""},
        {"kel_ansys", "delete_file_list", "bcs,emat,esav,full,err,ldhi,log,mntr,osav,pcs,rdb,stat,txt,mlv,mode,r001"},
        {"kel_abaqus", "executable", "abaqus"},
        {"kel_nastran", "version", "NX"},
        {"kel_sierra", "translate", ""},
        {"prog_defs", "log_warn_err_messages", "true"},
        {"prog_defs", "def_dir", "/start/here"},
        {"avail_codes", "codes", "ANSYS|ABAQUS|NASTRAN"},
        {"kel_template", "constrained_bricks", "true"},
    };
    for (const Row& r : rows) {
        // The fallback "<missing>" is no default of any row listed, so a row that was not seeded
        // shows up even where the expected text is empty, as for usercmd and translate.
        EXPECT_STREQ(settings.ReadString(r.section, r.key, "<missing>").CStr(), r.value) << r.section << "/" << r.key;
    }
    EXPECT_TRUE(settings.Modified());
}

// Only the exact text "#cccc00" is replaced. The upper-case spelling names the same colour but
// stays, as does a neighbour such as "#cccc01", so a colour the user picked is kept unless it
// equals the old default letter for letter.
TEST(StartupSettingsTest, OlderThirdHighlightDefaultIsReplaced)
{
    const struct {
        const char *stored, *after;
    } cases[] = {{"#cccc00", "#00cc00"}, {"#cccc01", "#cccc01"}, {"#CCCC00", "#CCCC00"}, {"#00cc00", "#00cc00"}};
    for (const auto& c : cases) {
        KTools::Settings settings;
        settings.WriteString("kel_3d_color", "3rd Highlight", c.stored);
        KelApp::SeedSettingsRows(settings, "/start/here");
        EXPECT_STREQ(settings.ReadString("kel_3d_color", "3rd Highlight", "").CStr(), c.after) << c.stored;
    }
}

// The font text holds its size in tenths of a point, and the fraction is cut off only after
// scaling: 120 at 115 percent is 12 x 1.15 = 13.8, giving 13. An unusable font is mended in the
// settings as well, and the size then comes from the default font: "arial" at 100 percent gives 90
// / 10 = 9.
TEST(StartupSettingsTest, NormalFontAndMathTextBaseSize)
{
    struct Case {
        const char* stored;  // null: no entry
        const char* scale;   // null: no entry (115 percent)
        const char* fontAfter;
        int baseSize;
    };
    const Case cases[] = {
        {nullptr, nullptr, "helvetica,90,normal", 10},  // 9 x 1.15 = 10.35
        {"arial,120,bold", "100", "arial,120,bold", 12},
        {"arial,120,bold", "115", "arial,120,bold", 13},  // 13.8
        {"arial,95", "100", "arial,95", 9},               // 9.5 truncated
        {"arial,80,normal", "50", "arial,80,normal", 4},
        // Unusable texts fall back to the default font instead of reading past the fields.
        {"arial", "100", "helvetica,90,normal", 9},
        {"", "100", "helvetica,90,normal", 9},
        {"arial,0,bold", "100", "helvetica,90,normal", 9},
        {"arial,-20,bold", "100", "helvetica,90,normal", 9},
        {"arial,big,bold", "100", "helvetica,90,normal", 9},
    };
    for (const Case& c : cases) {
        KTools::Settings settings;
        if (c.stored != nullptr) settings.WriteString("SETTINGS", "normalfont", c.stored);
        if (c.scale != nullptr) settings.WriteString("SETTINGS", "eqn_scale_fact", c.scale);
        EXPECT_EQ(KelApp::SeedSettingsRows(settings, "/start/here"), c.baseSize) << (c.stored ? c.stored : "-");
        EXPECT_STREQ(settings.ReadString("SETTINGS", "normalfont", "").CStr(), c.fontAfter) << (c.stored ? c.stored : "-");
    }
}

// The keys and the fields they fill differ in name in places: num_circ_elems goes to num_circ and
// aspect_ratio to max_aspect. For brick_and_wedge, numbers outside 0 to 2 are taken as WEDGE, not
// moved to the nearest choice, so 5 does not become TET.
TEST(StartupSettingsTest, TemplateDefaultsFromSettings)
{
    struct Case {
        const char* brickAndWedge;
        TemplateParams::FrontElemType type;
        bool tet;
    };
    const Case cases[] = {{"0", TemplateParams::WEDGE, false}, {"1", TemplateParams::COLLAPSED_BRICK, false},
                          {"2", TemplateParams::TET, true},    {"5", TemplateParams::WEDGE, false},
                          {"-1", TemplateParams::WEDGE, false}};
    for (const Case& c : cases) {
        KTools::Settings settings;
        settings.WriteString("kel_template", "num_rings", "5");
        settings.WriteString("kel_template", "num_circ_elems", "12");
        settings.WriteString("kel_template", "prog_ratio", "1.5");
        settings.WriteString("kel_template", "aspect_ratio", "3.25");
        settings.WriteString("kel_template", "use_qrtr_points", "false");
        settings.WriteString("kel_template", "brick_and_wedge", c.brickAndWedge);
        // Its own initial values serve as the fallbacks, so a key left out above must leave its
        // field as constructed.
        TemplateParams params;
        KelApp::ReadTemplateSettings(settings, params);
        EXPECT_EQ(params.num_rings, 5);
        EXPECT_EQ(params.num_circ, 12);
        EXPECT_DOUBLE_EQ(params.prog_ratio, 1.5);
        EXPECT_DOUBLE_EQ(params.max_aspect, 3.25);
        EXPECT_FALSE(params.use_qrtr_points);
        EXPECT_TRUE(params.constrained_front);  // missing: the record's own value stays
        EXPECT_EQ(params.front_elem_type, c.type) << c.brickAndWedge;
        EXPECT_EQ(params.tet_elems, c.tet) << c.brickAndWedge;
    }
}

// The candidates are tried in order and the first usable one wins. In the fourth row both stored
// folders are gone and def_dir is missing, so "~" applies and gives the home folder. In the fifth
// the two empty texts are skipped and "~/work" becomes the work folder under home, which exists
// because it is made here.
TEST(StartupSettingsTest, StartDirectoryChoice)
{
    namespace fs = std::filesystem;
    // The process id in the name keeps test runs going on at the same time out of each other's
    // folders.
    const fs::path root = fs::temp_directory_path() / ("kel_start_dir_" + std::to_string(::getpid()));
    fs::create_directories(root / "visited");
    fs::create_directories(root / "home" / "work");
    // The "deleted" folder is never created, so a candidate naming it must be passed over.
    const std::string gone = (root / "deleted").string(), visited = (root / "visited").string();
    // Nothing creates "/current": the current directory is handed back as given, without having to
    // exist.
    const std::string home = (root / "home").string(), cwd = "/current";
    struct Case {
        bool fromPrompt;
        // These point into the strings declared above, which must outlive the table.
        const char *directory, *visited, *defDir;  // null: no entry
        std::string expect;
    };
    const Case cases[] = {
        {true, visited.c_str(), visited.c_str(), nullptr, cwd},
        {false, gone.c_str(), visited.c_str(), nullptr, visited},
        {false, visited.c_str(), gone.c_str(), nullptr, visited},
        {false, gone.c_str(), gone.c_str(), nullptr, home},  // def_dir "~" when missing
        {false, "", "", "~/work", home + "/work"},
        {false, gone.c_str(), "", gone.c_str(), cwd},
        // A "." stored by an older session is the start folder named in full, wherever it stands.
        {false, nullptr, nullptr, ".", cwd},
        {false, ".", visited.c_str(), nullptr, cwd},
        {false, gone.c_str(), ".", nullptr, cwd},
        {false, gone.c_str(), gone.c_str(), ".", cwd},
    };
    for (const Case& c : cases) {
        KTools::Settings settings;
        if (c.directory) settings.WriteString("SETTINGS", "directory", c.directory);
        if (c.visited) settings.WriteString("Visited Directories", "0", c.visited);
        if (c.defDir) settings.WriteString("prog_defs", "def_dir", c.defDir);
        EXPECT_EQ(std::string(KelApp::ChooseStartDirectory(settings, c.fromPrompt, cwd.c_str(), home.c_str()).CStr()),
                  c.expect);
    }
    // Reached even when a row fails, since EXPECT checks do not leave the function.
    fs::remove_all(root);
}

// A command line language beats the saved one, and "english" gives the empty text even when
// "chinese" is saved. The comparison is exact, so "English" passes through as it stands. An empty
// command line entry counts as none and lets the saved language through.
TEST(StartupSettingsTest, LanguageChoice)
{
    struct Case {
        const char *cmdLine, *saved, *expect;
    };
    const Case cases[] = {{"english", "chinese", ""}, {"chinese", "", "chinese"}, {"", "chinese", "chinese"},
                          {nullptr, nullptr, ""},       {"English", "", "English"}, {"german", "chinese", "german"}};
    for (const Case& c : cases) {
        KTools::Settings settings;
        if (c.cmdLine) settings.WriteString("runtime_only", "cmd line language", c.cmdLine);
        if (c.saved) settings.WriteString("prog_defs", "language", c.saved);
        EXPECT_STREQ(KelApp::ChooseLanguage(settings).CStr(), c.expect);
    }
}

// The folder a first start seeds as prog_defs / def_dir is the start folder as given (an absolute
// path), never "."; a stored one stays, and a start folder that cannot be named seeds nothing.
TEST(StartupSettingsTest, TheWorkingFolderSeededIsTheStartFolder)
{
    struct Case {
        const char* stored;  // null: no entry
        const char* startFolder;
        const char* after;   // null: still no entry
    };
    const Case cases[] = {
        {nullptr, "/home/ann/cases", "/home/ann/cases"},
        {nullptr, "/", "/"},
        {"/data/old", "/home/ann/cases", "/data/old"},
        {".", "/home/ann/cases", "."},  // read as the start folder, not rewritten
        {nullptr, ".", nullptr},
        {nullptr, "", nullptr},
    };
    for (const Case& c : cases) {
        KTools::Settings settings;
        if (c.stored != nullptr) settings.WriteString("prog_defs", "def_dir", c.stored);
        KelApp::SeedSettingsRows(settings, c.startFolder);
        const KTools::String after = settings.ReadString("prog_defs", "def_dir", "<none>");
        EXPECT_STREQ(after.CStr(), c.after != nullptr ? c.after : "<none>")
            << (c.stored ? c.stored : "-") << " from " << c.startFolder;
    }
}

// Every key the start-up seeds is on the settings table, so that the reference lists every key a
// fresh settings file holds; a seeded key off the table fails here.
TEST(SettingsSeed, EverySeededKeyIsOnTheSettingsTable)
{
    // Counts over all sections, so that the check at the end catches a table that is empty or cut
    // short, for which the loops would pass without testing much.
    int rows = 0;
    // Both loops rely on the null name and the null key that end the tables; without them they
    // would run past the last entry.
    for (const KelApp::SettingsDefaultSection* section = KelApp::kSettingsDefaults; section->name != nullptr; ++section)
        for (const KelApp::SettingsDefaultRow* row = section->rows; row->key != nullptr; ++row, ++rows)
            EXPECT_NE(KTools::FindSettingKey(section->name, row->key), nullptr) << section->name << "/" << row->key;
    EXPECT_GT(rows, 50);
}

}  // namespace
