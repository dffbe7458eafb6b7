// The plot window manager on a display (label gui, under xvfb-run): plot entries and the menu
// bar built from the item table, read back from the window tree.
#include <string>
#include <vector>

#include <fx.h>
#include <gtest/gtest.h>

#include "gui/kit/plots/plot_manager.hpp"
#include "testsupport/windows/kit_window_testing.hpp"

namespace {

using namespace FX;

// The two lists run in parallel: items[i] holds the rows of the menu under titles[i].
struct MenuTree {
    std::vector<std::string> titles;
    std::vector<std::vector<std::string>> items;  // "label|help" per item
};

MenuTree ReadMenus(FXMenuBar* bar)
{
    MenuTree tree;
    if (bar == nullptr) return tree;
    for (FXWindow* w = bar->getFirst(); w; w = w->getNext()) {
        auto* title = dynamic_cast<FXMenuTitle*>(w);
        // Other children of the bar are skipped entirely, so titles and items stay the same
        // length.
        if (title == nullptr) continue;
        tree.titles.emplace_back(title->getText().text());
        std::vector<std::string> rows;
        for (FXWindow* c = title->getMenu()->getFirst(); c; c = c->getNext())
            if (auto* cmd = dynamic_cast<FXMenuCommand*>(c))
                rows.push_back(std::string(cmd->getText().text()) + "|" + cmd->getHelpText().text());
        tree.items.push_back(rows);
    }
    return tree;
}

// Gives the tests the fixture's `window`, in which each manager builds its bar.
class PlotManagerDisplay : public KelTest::KitWindowTest {};

TEST_F(PlotManagerDisplay, AddPlotAnswersTheIndexOfTheNewEntry)
{
    PlotManager manager;
    // Null plots suffice here, because AddPlot stores the pointer without using the widget.
    EXPECT_EQ(manager.AddPlot(nullptr), 0);
    EXPECT_EQ(manager.AddPlot(nullptr), 1);
    EXPECT_EQ(manager.AddPlot(nullptr), 2);
    ASSERT_EQ(manager.Plots().Count(), 3);
    EXPECT_FALSE(manager.Plots()[2].hasData);
    EXPECT_FALSE(manager.Plots()[2].reversed);
    EXPECT_EQ(manager.Plots()[2].names.Count(), 0);
}

TEST_F(PlotManagerDisplay, MenusHoldTheMaskedItemsAndBothImageExports)
{
    struct Case {
        unsigned mask;
        MenuTree want;
    };
    // 0x10000 contains neither image bit, yet both exports are expected. 0xd is 0x1 + 0x4 + 0x8,
    // without 0x2, and the JPEG export still appears. In 0x71100 the top digit 7 selects all three
    // Axes items.
    const Case cases[] = {
        {0x10000,
         {{"File", "Axes"},
          {{"Export as .png...|Export as .png file.", "Export as .jpg...|Export as .jpg file."},
           {"Format X Axis...|Format X axis."}}}},
        {0x71100,
         {{"File", "Data", "Axes"},
          {{"Export as .png...|Export as .png file.", "Export as .jpg...|Export as .jpg file."},
           {"Swap A-B|Reverse X Values.", "Convert Units...|Convert Units."},
           {"Format X Axis...|Format X axis.", "Format Y Axis...|Format Y axis.",
            "Labels...|Set plot and axis labels."}}}},
        {0xd,
         {{"File"},
          {{"Export as .png...|Export as .png file.", "Export as .jpg...|Export as .jpg file.",
            "Export as .svg...|Export as .svg file.", "Close|Close the dialog."}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        // A fresh manager per case: its destructor removes the bar, so the next case does not find
        // old menus in the shared window.
        PlotManager manager;
        manager.BuildMenus(window, c.mask);
        Show();
        const MenuTree got = ReadMenus(manager.MenuBar());
        EXPECT_EQ(got.titles, c.want.titles);
        EXPECT_EQ(got.items, c.want.items);
        EXPECT_EQ(manager.Parent(), window);
    }
}

TEST_F(PlotManagerDisplay, ItemsSendTheirCommandToTheManager)
{
    PlotManager manager;
    manager.BuildMenus(window, 0x10000);
    // Titles are added in bar order with File first, so the last child is the Axes title.
    FXMenuTitle* axes = dynamic_cast<FXMenuTitle*>(manager.MenuBar()->getLast());
    ASSERT_NE(axes, nullptr);
    auto* item = dynamic_cast<FXMenuCommand*>(axes->getMenu()->getFirst());
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getTarget(), &manager);
    // The item carries the bare command id; the toolkit adds the message type when it sends the
    // command.
    EXPECT_EQ(item->getSelector(), static_cast<FXSelector>(PlotManager::ID_FORMAT_X));
}

TEST_F(PlotManagerDisplay, TheBarGoesAboveTheWindowsContentAndASecondBuildReplacesIt)
{
    // Added before the bar, so the bar starts out as the second child and has to be moved to the
    // front.
    new FXLabel(window, "plot area");
    PlotManager manager;
    manager.BuildMenus(window, 0x10000);
    Show();
    // This build runs after Show, unlike the first, and selects the Y axis item instead of the X
    // one.
    manager.BuildMenus(window, 0x20000);
    EXPECT_EQ(window->getFirst(), manager.MenuBar());
    // The label and one bar: a leftover first bar would make it three.
    EXPECT_EQ(window->numChildren(), 2);
    const MenuTree got = ReadMenus(manager.MenuBar());
    ASSERT_EQ(got.items.size(), 2u);
    // Index 0 is File with the image exports; index 1 is Axes, holding only the newly selected
    // item.
    EXPECT_EQ(got.items[1], std::vector<std::string>{"Format Y Axis...|Format Y axis."});
}

TEST_F(PlotManagerDisplay, MaskZeroBuildsNoMenus)
{
    PlotManager manager;
    manager.BuildMenus(window, 0);
    EXPECT_EQ(manager.MenuBar(), nullptr);
    // BuildMenus returned before creating any widget, so the window stays empty.
    EXPECT_EQ(window->numChildren(), 0);
}

}  // namespace
