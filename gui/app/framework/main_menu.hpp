#pragma once
// The main window's menu table: the top-level menus in order, each a title and its rows, ended
// by an empty entry. A row names the command it starts by its registry key; the row
// "#separator" is a separator line. Labels, titles and help texts are translation keys.
// Toolkit-free, so the table and its filtering are checked without a display.
#include "ktools/base/list.hpp"

namespace KelApp {

struct MenuRow {
    const char* label;         ///< "#separator" for a separator line
    const char* accelerator;   ///< shown as written; null when the row has none
    const char* help;          ///< status-line help text; null for a separator
    const unsigned char* icon; ///< GIF data; no row of the main table has one
    const char* command;       ///< registry key of the command; null for a separator
};

struct MenuEntry {
    const char* title;     ///< null in the terminating entry
    const MenuRow* rows;
    int rowCount;
};

inline constexpr const char* kSeparatorLabel = "#separator";

/// The whole table, every menu in order, ended by an entry with a null title.
const MenuEntry* MainMenuTable();

/// Which optional menus the settings keep (prog_defs / single_crystal, fretting, electrical).
struct OptionalMenus {
    bool singleCrystal = false;
    bool fretting = false;
    bool electrical = false;
};

/// The menus the main window shows: every entry of `table` in order, except that "SingleCrystal"
/// stays only with `singleCrystal`, a title beginning with "Fretting" only with `fretting` and one
/// beginning with "Electrical" only with `electrical`. Ends with the table's empty entry.
KTools::List<MenuEntry> FilterMenus(const MenuEntry* table, const OptionalMenus& keep);

/// Whether a row is a separator line.
bool IsSeparator(const MenuRow& row);

}  // namespace KelApp
