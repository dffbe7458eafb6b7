#pragma once
// The settings that shape the main window at start-up, read once by the application object:
// window size (with its fallbacks and limits, doubled with SETTINGS / doublesize), the analysis
// codes the wizards offer, the optional menus and the starting projection. Toolkit-free.
#include "gui/app/framework/main_menu.hpp"
#include "gui/base/toolkit_font.hpp"
#include "ktools/base/string.hpp"
#include "ktools/io/settings.hpp"

class TemplateParams;

namespace KelApp {

/// Bits of the analysis codes (avail_codes / codes).
enum AnalysisCodeBits : int {
    kCodeAnsys = 2,
    kCodeAbaqus = 4,
    kCodeNastran = 8,
    kCodeSierra = 16,
    kCodeOxbolt = 32,
};

/// The codes text: fields between "|" as bits; exact, case-sensitive names ("ANSYS", "ABAQUS",
/// "NASTRAN", "SIERRA", "OXBOLT"); any other field, an empty one included, adds nothing.
int ParseAvailableCodes(const KTools::String& codes);

struct StartupSettings {
    bool doubleSize = false;
    int width = 900;
    int height = 675;
    int availableCodes = kCodeAnsys | kCodeAbaqus | kCodeNastran;
    OptionalMenus menus;
    bool orthoView = false;
};

/// Reads SETTINGS / doublesize, kel_startup_size / width and height, avail_codes / codes,
/// prog_defs / single_crystal, fretting and electrical, and kel_3d_view_func / ortho_view. A
/// missing size takes 900 x 675 (1800 x 1350 with doublesize); a width outside 200 to 1900
/// (3800 with doublesize) or a height outside 200 to 1050 (2100) takes that fallback too.
StartupSettings ReadStartupSettings(const KTools::Settings& settings);

// ---- the program's settings at start-up ----

/// One row of the built-in settings defaults: key and default text; a null text stands for the
/// folder the program starts in (prog_defs / def_dir).
struct SettingsDefaultRow {
    const char* key;
    const char* value;
};
/// One section of the defaults: its name and rows, the rows ended by a null key.
struct SettingsDefaultSection {
    const char* name;
    const SettingsDefaultRow* rows;
};
/// Every section the program expects at start-up, in order, ended by a null name.
extern const SettingsDefaultSection kSettingsDefaults[];

/// Math-text base size in points: the integer part of (size / 10) x (scale percent / 100), with
/// the size taken from KelFont::UsableNormalFont(normalFont).
int MathTextBaseSize(const KTools::String& normalFont, int eqnScalePercent);

/// Fills every missing row of kSettingsDefaults (stored values are never overwritten; the row
/// without a text takes `startFolder`, the absolute path the program starts in), makes
/// SETTINGS / normalfont usable (KelFont::MendNormalFont) and replaces
/// the older "3rd Highlight" default "#cccc00" by "#00cc00". Returns the math-text base size
/// from normalfont and SETTINGS / eqn_scale_fact (percent, 115 when missing).
int SeedSettingsRows(KTools::Settings& settings, const KTools::String& startFolder);

/// Reads the kel_template keys onto `params` (which holds its defaults), each with the current
/// value as fallback; brick_and_wedge 1 gives COLLAPSED_BRICK, 2 TET with the tetrahedral flag,
/// any other value WEDGE.
void ReadTemplateSettings(const KTools::Settings& settings, TemplateParams& params);

/// True when standard input or output is a terminal: the program was started from a prompt.
bool StartedFromCommandPrompt();

/// The start directory. From a prompt, `currentDir`. Otherwise the first of SETTINGS /
/// directory, "Visited Directories" / "0" and prog_defs / def_dir ("~" when missing; a leading
/// "~" stands for `home`) that is non-empty and names an existing entry; else `currentDir`. A
/// stored "." is `currentDir` (which is absolute), wherever it stands.
KTools::String ChooseStartDirectory(const KTools::Settings& settings, bool fromPrompt,
                                    const KTools::String& currentDir, const KTools::String& home);

/// The language for this run: runtime_only / "cmd line language" when non-empty (empty when it
/// is exactly "english"), else prog_defs / language; empty means English.
KTools::String ChooseLanguage(const KTools::Settings& settings);

}  // namespace KelApp
