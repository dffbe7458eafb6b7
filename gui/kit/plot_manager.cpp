/*
 * Keeps one entry per plot and builds a window's menu bar from a single static table. BuildMenus
 * filters the table by the caller's mask, makes a pane for a menu at the first item it keeps, and
 * hangs the panes it made under titles in a new bar. The manager holds on to the bar and the
 * panes, and DeleteMenus frees them before a rebuild and from the destructor.
 */
#include "gui/kit/plot_manager.hpp"

#include "ktools/io/message_catalog.hpp"

using namespace FX;

FXIMPLEMENT(PlotManager, FXObject, nullptr, 0)

namespace {

// One menu item. `menu` indexes the three-element pane array of BuildMenus directly, so it must
// stay within 0 to 2.
struct MenuRow {
    unsigned bit;
    int menu;  // 0 File, 1 Data, 2 Axes
    int command;
    const char* label;
    const char* help;
};

// The plot window's items, in menu order.
const MenuRow kMenuRows[] = {
    {0x1, 0, PlotManager::ID_EXPORT_PNG, "Export as .png...", "Export as .png file."},
    {0x2, 0, PlotManager::ID_EXPORT_JPG, "Export as .jpg...", "Export as .jpg file."},
    {0x4, 0, PlotManager::ID_EXPORT_SVG, "Export as .svg...", "Export as .svg file."},
    {0x8, 0, PlotManager::ID_CLOSE, "Close", "Close the dialog."},
    {0x100, 1, PlotManager::ID_SWAP, "Swap A-B", "Reverse X Values."},
    {0x200, 1, PlotManager::ID_SELECT_DATA, "Select Data...", "Select data in plot."},
    {0x400, 1, PlotManager::ID_LEGEND, "Legend...", "Legend."},
    {0x800, 1, PlotManager::ID_INFO_BOX, "Information Box...", "Information Box."},
    {0x1000, 1, PlotManager::ID_CONVERT_UNITS, "Convert Units...", "Convert Units."},
    {0x10000, 2, PlotManager::ID_FORMAT_X, "Format X Axis...", "Format X axis."},
    {0x20000, 2, PlotManager::ID_FORMAT_Y, "Format Y Axis...", "Format Y axis."},
    {0x40000, 2, PlotManager::ID_LABELS, "Labels...", "Set plot and axis labels."},
};

// The two image exports are always offered.
constexpr unsigned kAlwaysShown = 0x3;

}  // namespace

PlotManager::PlotParams::PlotParams(KELMXYPlot* p, const KTools::List<KTools::String>& n)
    : plot(p), names(n)
{
}

// The lists are cleared after the move, so the other entry ends empty whatever a list's own move
// leaves behind; its flags and plot pointer keep their values.
PlotManager::PlotParams& PlotManager::PlotParams::operator=(PlotParams&& other) noexcept
{
    // Without this test an entry assigned to itself would end with its own lists cleared.
    if (this == &other) return *this;
    hasData = other.hasData;
    reversed = other.reversed;
    plot = other.plot;
    curveFlags = std::move(other.curveFlags);
    curves = std::move(other.curves);
    names = std::move(other.names);
    values = std::move(other.values);
    other.curveFlags.Clear();
    other.curves.Clear();
    other.names.Clear();
    other.values.Clear();
    return *this;
}

PlotManager::~PlotManager() { DeleteMenus(); }

// Both lists grow in step, so the index returned serves the plot's entry and its text list alike:
// 0 for the first plot, 1 for the second.
int PlotManager::AddPlot(KELMXYPlot* plot)
{
    plots_.Append(PlotParams(plot, KTools::List<KTools::String>()));
    plotTexts_.AppendDefault();
    return plots_.Count() - 1;
}

void PlotManager::DeleteMenus()
{
    // The bar takes its titles along; the panes are windows of their own.
    delete menuBar_;
    menuBar_ = nullptr;
    // The titles were children of the bar and are already gone; only the pointers are dropped, as
    // deleting them here would free them twice.
    titles_.Clear();
    for (int i = 0; i < panes_.Count(); ++i) delete panes_[i];
    panes_.Clear();
}

void PlotManager::BuildMenus(FXWindow* window, unsigned mask)
{
    // Returns ahead of DeleteMenus, so these calls leave an earlier bar in place.
    if (mask == 0 || window == nullptr) return;
    parent_ = window;
    const char* names[3] = {"File", "Data", "Axes"};
    for (int m = 0; m < 3; ++m) menuTitles_[m] = KTools::Translate(names[m]);

    DeleteMenus();
    FXComposite* holder = dynamic_cast<FXComposite*>(window);
    if (holder == nullptr) return;  // a window without children cannot hold a bar
    menuBar_ = new FXMenuBar(holder, LAYOUT_SIDE_TOP | LAYOUT_FILL_X);
    FXMenuPane* menuPanes[3] = {nullptr, nullptr, nullptr};
    for (const MenuRow& row : kMenuRows) {
        // With mask 0x100 the test value is 0x103: both exports and "Swap A-B" pass, "Close" (0x8)
        // does not, and the Axes menu never gets a pane.
        if (((mask | kAlwaysShown) & row.bit) == 0) continue;
        // A reference into the array, so the pane made for a menu's first item is found again by
        // its later ones.
        FXMenuPane*& pane = menuPanes[row.menu];
        if (pane == nullptr) pane = new FXMenuPane(window);
        // label, accelerator (none) and help text, joined by tabs as the toolkit reads them
        const KTools::String text = KTools::String(KTools::Translate(row.label)) + "\t\t" +
                                    KTools::Translate(row.help);
        new FXMenuCommand(pane, text.CStr(), nullptr, this, static_cast<FXSelector>(row.command));
    }
    for (int m = 0; m < 3; ++m) {
        if (menuPanes[m] == nullptr) continue;
        panes_.Append(menuPanes[m]);
        titles_.Append(new FXMenuTitle(menuBar_, menuTitles_[m].CStr(), nullptr, menuPanes[m]));
    }
    // A nonzero id means the window already exists on the display and its own create has run, so
    // the new widgets must be created here and the layout asked for again.
    if (window->id()) {
        menuBar_->create();
        for (int i = 0; i < panes_.Count(); ++i) panes_[i]->create();
        window->recalc();
    }
    // The bar goes above whatever the window already holds (a created bar moves only once
    // made on the display).
    if (holder->getFirst() != menuBar_) menuBar_->reparent(holder, holder->getFirst());
}
