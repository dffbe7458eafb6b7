#pragma once
// The settings that shape the main window at start-up, read once by the application object:
// window size (with its fallbacks and limits, doubled with SETTINGS / doublesize), the analysis
// codes the wizards offer, the optional menus and the starting projection. Toolkit-free.
#include "gui/app/main_menu.hpp"
#include "ktools/base/string.hpp"
#include "ktools/io/settings.hpp"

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

}  // namespace KelApp
