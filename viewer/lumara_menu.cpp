/*
 * Holds the menu bar as constant tables and hands it out in two forms. Each menu has its own array
 * of rows, and a top table pairs each title with its array and row count. One function returns a
 * pointer to that table, the other walks it into a list. Both forms end with the null-title entry,
 * so a reader can stop there without knowing the number of menus.
 */
#include "viewer/lumara_menu.hpp"

namespace Viewer {

namespace {

// Carries a label and no command key. Being constexpr, it can be copied by name into the constant
// row arrays below.
constexpr KelApp::MenuRow kSeparator{KelApp::kSeparatorLabel, nullptr, nullptr, nullptr, nullptr};

constexpr KelApp::MenuRow kFileRows[] = {
    {"Set Work Directory...", nullptr, "Set the current working directory.", nullptr, "CmdWorkingDir"},
    {"Open Crack File...", "Shift-Ctl-O", "Open a crack file.", nullptr, "CmdCrackFile"},
    kSeparator,
    {"Turn Cracks On/Off...", nullptr, "Turn individual cracks on or off", nullptr, "CmdOnOff"},
    kSeparator,
    {"Export Image...", "Ctl-E", "Export an image file.", nullptr, "CmdExportImage"},
    {"Export All...", "Shift-Ctl-E", "Export all plots.", nullptr, "CmdExportAll"},
    kSeparator,
    {"Close", nullptr, "Close and clear display.", nullptr, "CmdClose"},
    {"Quit", "Ctl-Q", "Quit the application.", nullptr, "CmdQuit"},
};

constexpr KelApp::MenuRow kPlotRows[] = {
    {"Solid crack surface", nullptr, "Plot solid crack surface", nullptr, "CmdPlotSolid"},
    {"Max equivalent K", nullptr, "Plot maximum equivalent K", nullptr, "CmdPlotKequiv"},
    {"Percent HCF growth", nullptr, "Plot % HCF growth", nullptr, "CmdPlotGrowthType"},
    {"Flight Cycles", nullptr, "Plot the number of flight cycles", nullptr, "CmdPlotNumPasses"},
    {"Crack Step Number", nullptr, "Plot the growth step number", nullptr, "CmdPlotStepNum"},
    {"Crack Growth Rate", nullptr, "Plot the growth rate", nullptr, "CmdPlotExtRate"},
    kSeparator,
    {"Summary Assessment", nullptr, "Plot assessment of fatigue lives", nullptr, "CmdAssessment"},
    kSeparator,
    {"Plot Display Options...", nullptr, "Set various plot display options", nullptr, "CmdPlotOptions"},
    {"Contour Thresholds...", nullptr, "Set threshold values for contours", nullptr, "CmdThresholds"},
    {"Boundary Display Options...", nullptr, "Set various boundary display options", nullptr, "CmdBoundaryOptions"},
    {"Assessment Options...", nullptr, "Set summary assessment options", nullptr, "CmdAssessmentOptions"},
    {"Crack Callouts On/Off", nullptr, "Turn On/Off Crack front name callouts.", nullptr, "CmdCallouts"},
    kSeparator,
    {"Preferences...", nullptr, "Set program preferences.", nullptr, "CmdPreferences"},
};

constexpr KelApp::MenuRow kDamageRows[] = {
    {"Find Most Damaging", nullptr, "Find the most damaging cycle pairs.", nullptr, "CmdFindDamaging"},
    {"Most Damaging LCF Pair", nullptr, "Plot the most damaging LCF pair.", nullptr, "CmdLCFMax"},
    {"Most Damaging HCF Pair", nullptr, "Plot the most damaging HCF pair.", nullptr, "CmdHCFMax"},
    {"LCF/Threshold", nullptr, "Plot the maximum LCF pair to threshold ratio", nullptr, "CmdLCFRatio"},
    {"HCF/Threshold", nullptr, "Plot the maximum HCF pair to threshold ratio", nullptr, "CmdHCFRatio"},
};

// Takes the array by reference so that N is deduced from its type; a pointer would have lost the
// length. A row added to a table is therefore counted without further edits: the ten File rows,
// separators included, give 10.
template <int N>
constexpr int Count(const KelApp::MenuRow (&)[N])
{
    return N;
}

// Order here is the order in both results. The null-title entry must stay last, since the loop in
// LumaraMenus has no other bound.
constexpr KelApp::MenuEntry kMenus[] = {
    {"File", kFileRows, Count(kFileRows)},
    {"Plot", kPlotRows, Count(kPlotRows)},
    {"Damage", kDamageRows, Count(kDamageRows)},
    {nullptr, nullptr, 0},
};

}  // namespace

// The table has static storage, so the pointer stays valid while the program runs and the caller
// must not free it.
const KelApp::MenuEntry* LumaraMenuTable() { return kMenus; }

KTools::List<KelApp::MenuEntry> LumaraMenus()
{
    KTools::List<KelApp::MenuEntry> menus;
    for (const KelApp::MenuEntry* m = kMenus;; ++m) {
        menus.Append(*m);
        // Tested after the append, so the end entry goes into the list too: three menus give four
        // entries.
        if (m->title == nullptr) break;
    }
    return menus;
}

}  // namespace Viewer
