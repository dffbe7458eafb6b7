/*
 * Holds the main window's menus as compile-time tables and selects the ones to show from the
 * optional-menu flags. Row and kSep build the rows, Menu pairs a row array with its length, and
 * kMainMenus lists the menus in display order up to an entry with a null title. FilterMenus walks
 * such a table and copies the kept entries, which still point at the original row arrays. Nothing
 * here starts a command: a row carries only the command's name, which has to match the name it is
 * registered under.
 */
#include "gui/app/framework/main_menu.hpp"

#include <cstring>

namespace KelApp {
namespace {

// Leaves the icon null, so no row built here has one. All four arguments are plain C strings, so
// two of them swapped by mistake would still compile.
constexpr MenuRow Row(const char* label, const char* accelerator, const char* help, const char* command)
{
    return MenuRow{label, accelerator, help, nullptr, command};
}
// The label is the only non-null field, so code that walks rows has to call IsSeparator, or test
// for null, before it uses the command or help text.
constexpr MenuRow kSep{kSeparatorLabel, nullptr, nullptr, nullptr, nullptr};

// A command name belongs in one row of the whole table: the menu test counts rows per command, and
// a second row for the same name makes that count 2.
constexpr MenuRow kFile[] = {
    Row("Open...", "Ctl-O", "Open a file.", "CmdOpenFile"),
    Row("Work Directory...", nullptr, "Set the current working directory.", "CmdWorkingDir"),
    Row("Close", nullptr, "Close a file.", "CmdCloseFile"),
    Row("Save As...", nullptr, "Save a file.", "CmdSaveAsFile"),
    kSep,
    Row("Import...", nullptr, "Import an uncracked mesh model", "CmdImportFile"),
    Row("Export...", nullptr, "Export a FE mesh model", "CmdExportFile"),
    kSep,
    Row("Read Results...", nullptr, "Read results file.", "CmdReadResults"),
    kSep,
    Row("Playback...", nullptr, "Playback a session file.", "CmdPlayback"),
    kSep,
    Row("Quit", "Ctl-Q", "Quit the application.", "CmdQuit"),
};

// The leading separator is a real row: the menu has four rows, two of them separators, and "Unit
// Conversion..." sits at index 1. The trailing blanks in the Preferences help text belong to its
// translation key, so trimming them changes the key.
constexpr MenuRow kEdit[] = {
    kSep,
    Row("Unit Conversion...", nullptr, "Set Units for Automatic Conversions.", "CmdConvUnits"),
    kSep,
    Row("Preferences...", nullptr, "Set program preferences.     ", "CmdPreferences"),
};

constexpr MenuRow kCracks[] = {
    Row("New Flaw Wizard...", nullptr, "Wizard to insert a new flaw.", "CmdFlawWizard"),
    Row("Flaw From Files...", nullptr, "Insert new flaw from files.", "CmdFlawFromFile"),
    Row("Multiple Flaw Insert...", nullptr, "Wizard to insert multiple cracks.", "CmdMultipleFlawDialog"),
    kSep,
    Row("Compute SIF's...", nullptr, "Compute stress intensity factors.", "CmdSIFWizard"),
    Row("Grow Crack...", nullptr, "Grow crack by increment", "CmdGrowCrackWizard"),
    Row("Read Crack Growth...", nullptr, "Read crack growth increment", "CmdReadCrackGrowthWizard"),
    Row("Grow/Merge Cracks...", nullptr, "Grow and merge crack fronts", "CmdMergeCrackWizard"),
    kSep,
    Row("Edit Crack Geometry...", nullptr, "Edit crack geometry", "CmdEditCrackGeomDialog"),
    kSep,
    Row("SIF's Along a Path...", nullptr, "Stress intensity factors on a user defined path.", "CmdSIFPath"),
    Row("SIF's For All Fronts...", nullptr, "Stress intensity factors for all fronts.", "CmdSIFAll"),
    Row("J's For All Rings...", nullptr, "J-integrals for element rings.", "CmdJRings"),
};

constexpr MenuRow kLoads[] = {
    Row("Crack Face Pressure/Traction...", nullptr, "Define crack face traction.", "CmdCrackTractionDialog"),
    Row("Show Boundary Conditions...", nullptr, "Show boundary conditions.", "CmdViewBCs"),
};

constexpr MenuRow kAnalysis[] = {
    Row("Static Crack Analysis...", nullptr, "Initiate static crack analysis.", "CmdStaticAnalysis"),
    Row("Crack Growth Analysis...", nullptr, "Initiate crack growth analysis.", "CmdGrowthAnalysis"),
};

constexpr MenuRow kFatigue[] = {
    Row("Fatigue Life Predictions...", nullptr, "Compute and plot a fatigue life.", "CmdLifePrediction"),
    Row("View/Edit Growth Parameters...", nullptr, "View or edit subcritical growth parameters.",
        "CmdGrowthParams"),
    kSep,
    Row("Crack Front Fatigue Values...", nullptr, "Plot crack-front fatigue growth values.", "CmdGrowthData"),
    Row("Fatigue Values Along a Path...", nullptr, "Plot fatigue growth values along a path.",
        "CmdGrowthDataPath"),
    kSep,
    Row("Growth Rate File...", nullptr, "Create a file with fatigue growth rate values.", "CmdGrowthRateFile"),
};

constexpr MenuRow kFretting[] = {
    Row("Read Model and Results...", nullptr, "Read model and result data", "CmdFrettingModelRead"),
    Row("Import Nucleation Data...", nullptr, "Import fretting nucleation data", "CmdFrettingDataRead"),
    Row("Fretting crack Nucleation...", nullptr, "Compute fretting nucleation", "CmdFrettingNucleation"),
    Row("Region Color...", nullptr, "Turn on/off region color", "CmdFrettingRegionColor"),
};

constexpr MenuRow kDisplay[] = {
    Row("View Response...", nullptr, "View Response Data.", "CmdViewResponse"),
    Row("Create Animation...", nullptr, "Create a .avi Animation.", "CmdCreateAnimation"),
};

// The two "Along a Path" rows share one help text, so rows are told apart by label or command, not
// by help.
constexpr MenuRow kSingleCrystal[] = {
    Row("Resolved Slip System Ks...", nullptr, "Plot resolved slip system stress intensity factors.",
        "CmdResolvedSlipSysKs"),
    Row("Resolved Slip System Ks Along a Path...", nullptr,
        "Resolved Stress Intensity Factors On a User Defined Path.", "CmdResolvedSIFPath"),
    Row("Resolved Max Shear Direction Ks...", nullptr,
        "Plot resolved max shear direction stress intensity factors.", "CmdResolvedMaxDirKs"),
    Row("Resolved Max Shear Direction Ks Along a Path...", nullptr,
        "Resolved Stress Intensity Factors On a User Defined Path.", "CmdResolvedMaxDirPath"),
    Row("View Crystal Orientations...", nullptr, "View crystal lattice orientation or slip planes.",
        "CmdCrystalOrient"),
};

constexpr MenuRow kElectrical[] = {
    Row("Electrostatic Energy Release Rates...", nullptr, "Plot electrostatic energy release rates.",
        "CmdElectrostaticERR"),
};

constexpr MenuRow kAdvanced[] = {
    Row("Edges Wizard...", nullptr, "Wizard to extract model edges.", "CmdEdgeWizard"),
    Row("Display COD Data...", nullptr, "Display Crack Openning Displacement Data.", "CmdWriteCODData"),
    Row("Write Template Data...", nullptr, "Write Standard Template Data.", "CmdWriteStdTempData"),
    Row("Create Growth History...", nullptr, "Create A Growth History.", "CmdGrowthHist"),
    Row("Export Crack Data...", nullptr, "Export a Crack Growth Data File.", "CmdExportQuillon"),
    Row("Read User Extensions...", nullptr, "Read a user extension python file.", "CmdUserExtension"),
    Row("Plot CFT Stress File...", nullptr, "Plot CFT stresses read from a file.", "CmdPlotCFTStressFile"),
    Row("Edit Retained Nodes...", nullptr, "Edit the retained nodes.", "CmdEditRetained"),
    Row("Contour Integral Data...", nullptr, "Read/display analysis code contour integral data.",
        "CmdAContourIntegral"),
};

constexpr MenuRow kHelp[] = {
    Row("Reference", "F1", "KELVANE Reference", "CmdHelpReference"),
    Row("Commands/Python", nullptr, "KELVANE Commands/Python Reference", "CmdHelpCommandPython"),
    kSep,
    Row("Tutorial for ANSYS Users", nullptr, "KELVANE ANSYS Tutorial", "CmdHelpAnsysTutorial"),
    Row("Tutorial for ABAQUS Users", nullptr, "KELVANE ABAQUS Tutorial", "CmdHelpAbaqusTutorial"),
    Row("Tutorial for NASTRAN Users", nullptr, "KELVANE NASTRAN Tutorial", "CmdHelpNastranTutorial"),
    Row("Tutorials #2-15", nullptr, "KELVANE Tutorials #2-15", "CmdHelpTutorials"),
    kSep,
    Row("Benchmark Examples", nullptr, "KELVANE Benchmark Document", "CmdHelpBenchmark"),
    kSep,
    Row("User's Guide", nullptr, "KELVANE User's Guide", "CmdHelpUserGuide"),
    kSep,
    Row("KELVANE Website", nullptr, "KELVANE Online Documentation", "CmdHelpOnline"),
    kSep,
    Row("About...", nullptr, "About KELVANE", "CmdAboutKEL"),
};

// N is deduced from the array, so the row count follows when rows are added or removed. It
// includes separators: kEdit gives 4 although it has two commands. The entry keeps a pointer to
// the array, which therefore has to outlive it, as the namespace-scope arrays do.
template <int N>
constexpr MenuEntry Menu(const char* title, const MenuRow (&rows)[N])
{
    return MenuEntry{title, rows, N};
}

// FilterMenus compares these titles as text, so renaming "SingleCrystal", "Fretting" or
// "Electrical" cuts the menu loose from its flag and it would show regardless. The last entry has
// to stay last, because its null title is what ends every walk over the table.
constexpr MenuEntry kMainMenus[] = {
    Menu("File", kFile),
    Menu("Edit", kEdit),
    Menu("Cracks", kCracks),
    Menu("Loads", kLoads),
    Menu("Analysis", kAnalysis),
    Menu("Fatigue", kFatigue),
    Menu("Fretting", kFretting),
    Menu("Display", kDisplay),
    Menu("SingleCrystal", kSingleCrystal),
    Menu("Electrical", kElectrical),
    Menu("Advanced", kAdvanced),
    Menu("Help", kHelp),
    MenuEntry{nullptr, nullptr, 0},
};

bool BeginsWith(const char* text, const char* prefix)
{
    // Compares only as many characters as the prefix has: "Fretting Tools" matches "Fretting",
    // while a shorter text such as "Fret" differs at its terminating null and does not match.
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

}  // namespace

// The table has static storage, so the caller does not free it and the pointer stays valid until
// exit.
const MenuEntry* MainMenuTable() { return kMainMenus; }

// Compares the text rather than the pointer, so a row built elsewhere with its own "#separator"
// string counts too. The label must not be null.
bool IsSeparator(const MenuRow& row) { return std::strcmp(row.label, kSeparatorLabel) == 0; }

KTools::List<MenuEntry> FilterMenus(const MenuEntry* table, const OptionalMenus& keep)
{
    KTools::List<MenuEntry> menus;
    // The loop has no bound of its own; a table without a null-title entry would be read past its
    // end.
    for (const MenuEntry* entry = table;; ++entry) {
        // This test comes first because the string comparisons below need a non-null title. The
        // end entry is copied too, so the result can be walked just like the table, and a table
        // holding nothing else yields a list of one entry.
        if (entry->title == nullptr) {
            menus.Append(*entry);
            break;
        }
        // Matched whole, unlike the next two: "SingleCrystals" is another title and stays whatever
        // the flag says.
        if (std::strcmp(entry->title, "SingleCrystal") == 0 && !keep.singleCrystal) continue;
        if (BeginsWith(entry->title, "Fretting") && !keep.fretting) continue;
        if (BeginsWith(entry->title, "Electrical") && !keep.electrical) continue;
        menus.Append(*entry);
    }
    return menus;
}

}  // namespace KelApp
