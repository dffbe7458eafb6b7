#pragma once
// The viewer's menus: File, Plot and Damage, each row naming the command it runs by its
// registry key. Labels, help texts and titles are translated by the menu builder.
#include "gui/app/framework/main_menu.hpp"
#include "ktools/base/list.hpp"

namespace Viewer {

/// Every menu in order, ended by an entry with a null title.
const KelApp::MenuEntry* LumaraMenuTable();
/// The table as the main window's menu builder takes it (the empty entry included).
KTools::List<KelApp::MenuEntry> LumaraMenus();

}  // namespace Viewer
