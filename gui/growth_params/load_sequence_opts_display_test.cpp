// The load-sequence page and the table-function page on a display (label gui, under xvfb-run):
// the defaults of fresh growth parameters, the enabling of each model's and each yield-stress
// kind's fields, the Accept rule, the yield-stress table dialog, and the table-function page's
// rows and plot, the plotted pairs read from the plot's curve record. Captures are kept as PNG
// in /tmp/lifecmd_screens.
#include <filesystem>
#include <string>

#include <fx.h>
#include <FXPNGImage.h>
#include <gtest/gtest.h>

#include "gui/growth_params/load_sequence_opts.hpp"
#include "gui/growth_params/table_func_panel.hpp"
#include "gui/kit/plots/float_table.hpp"
#include "gui/kit/plots/kel_mxy_plot.hpp"
#include "gui/kit/dialogs/kel_top_levels.hpp"
#include "records/growth/growth_params.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/windows/scripted_prompter.hpp"

namespace {

using namespace FX;

const char* const kScreens = "/tmp/lifecmd_screens";

// Searches depth first and returns the first match, or null if there is none. The root itself is
// not tested. The dynamic_cast also accepts classes derived from T.
template <class T>
T* Find(FXWindow* root)
{
    for (FXWindow* w = root->getFirst(); w != nullptr; w = w->getNext()) {
        if (auto* t = dynamic_cast<T*>(w)) return t;
        if (T* below = Find<T>(w)) return below;
    }
    return nullptr;
}

class LoadSequenceTest : public KelTest::KitWindowTest {
protected:
    // An ASSERT in this helper leaves only the helper, so after a failed wait the calling test
    // goes on without its picture.
    void Keep(const std::string& name)
    {
        std::filesystem::create_directories(kScreens);
        // The window only grows here: a test that asked for 900 by 600 keeps at least that, and a
        // page needing more room is not cut off.
        window->resize(std::max(window->getWidth(), window->getDefaultWidth()),
                       std::max(window->getHeight(), window->getDefaultHeight()));
        window->layout();
        ASSERT_TRUE(WaitFor([&] { return window->shown() && !app->hasChore(window, FX::FXShell::ID_LAYOUT); }, "the main window laid out"));
        Screenshot(std::string(kScreens) + "/" + name);
    }
};

TEST_F(LoadSequenceTest, DefaultsAndTheAcceptRule)
{
    window->resize(900, 600);
    auto* page = new LoadSequenceOpts(window);
    ObsLifeParams life;
    // Goes the way of real data, from fresh growth parameters through the observable record to the
    // page, so the expected 2.0 and 1.0 come from the parameters' defaults.
    life.SetFrom(GrowthParams());
    page->SetValues(LoadSequenceValues::From(life));
    Show();
    EXPECT_EQ(page->modelChoice.Get(), 0);
    EXPECT_EQ(page->shutoffRatio.Get(), 2.0);
    EXPECT_EQ(page->phi0.Get(), 1.0);
    EXPECT_EQ(page->yieldKind.Get(), 0);
    EXPECT_EQ(page->constantYield.Get(), 0.0);
    // The default yield stress of 0 is not above 0, so a fresh page cannot be accepted yet.
    EXPECT_FALSE(page->IsValid());
    EXPECT_TRUE(page->constantField->isEnabled());
    EXPECT_FALSE(page->editButton->isEnabled());
    Keep("load_sequence_opts.png");

    page->constantYield.Set(450.0);
    EXPECT_TRUE(page->IsValid());

    // Temperature dependent: sigma_ys greyed, "Set/Edit" on, Accept off until a point exists.
    page->yieldKind.Set(1);
    EXPECT_FALSE(page->constantField->isEnabled());
    EXPECT_TRUE(page->editButton->isEnabled());
    EXPECT_FALSE(page->IsValid());
    // Appending sends no notification; the next IsValid sees the point because it builds its
    // values anew.
    page->table.Append({20.0, 400.0});
    EXPECT_TRUE(page->IsValid());
}

TEST_F(LoadSequenceTest, YieldStressDialogReplacesTheTableOnlyOnAccept)
{
    window->resize(900, 600);
    auto* page = new LoadSequenceOpts(window);
    LoadSequenceValues v;
    v.yieldKind = 1;
    v.table = {{0.0, 400.0}, {100.0, 380.0}};
    page->SetValues(v);
    Show();

    KelTest::ScriptedPrompter prompter;
    int rowsShown = -1;
    // The hook plays the user: it edits the open dialog before the scripted answer is returned. It
    // captures by reference, so rowsShown must outlive both runs.
    prompter.fill = [&](FXDialogBox& dialog) {
        auto* tf = Find<TableFuncPanel>(&dialog);
        ASSERT_NE(tf, nullptr);
        rowsShown = tf->table->getNumRows();
        // The count is raised first, as row index 2 does not exist while the table shows two rows.
        tf->count.Set(3);
        tf->table->setItemText(2, 0, "300");
        tf->table->setItemText(2, 1, "350");
    };
    prompter.Answer(0);  // Cancel
    // Sends the same message as the button, so the handler is reached through the page's message
    // map.
    page->handle(page, FXSEL(SEL_COMMAND, LoadSequenceOpts::ID_EDIT_TABLE), nullptr);
    EXPECT_EQ(rowsShown, 2);
    // The hook did add a third row, but Cancel dropped it along with the dialog.
    EXPECT_EQ(page->table.Count(), 2);

    prompter.Answer(1);  // Accept
    page->handle(page, FXSEL(SEL_COMMAND, LoadSequenceOpts::ID_EDIT_TABLE), nullptr);
    ASSERT_EQ(page->table.Count(), 3);
    EXPECT_EQ(page->table[2], (KTools::UPair<double>{300.0, 350.0}));
    EXPECT_EQ(page->table[0], (KTools::UPair<double>{0.0, 400.0}));
    // The cancelled run is recorded too, which makes two.
    ASSERT_EQ(prompter.asked.size(), 2u);
    EXPECT_EQ(prompter.asked[0].title, "Yield stress");
}

TEST_F(LoadSequenceTest, TableFunctionRowsAndPlot)
{
    window->resize(500, 500);
    auto* page = new TableFuncPanel(window, "Temperature", "Yield stress");
    Show();
    EXPECT_EQ(page->table->getNumRows(), 5);
    EXPECT_EQ(std::string(page->table->getColumnText(1).text()), "Yield stress");
    EXPECT_FALSE(page->IsValid());

    page->Fill({{20.0, 450.0}});  // one point: five rows, it in row 1
    EXPECT_EQ(page->table->getNumRows(), 5);
    // Numbers are right-aligned in twelve characters, here nine blanks and three digits.
    EXPECT_EQ(std::string(page->table->getItemText(0, 1).text()), "         450");
    EXPECT_EQ(std::string(page->table->getItemText(1, 0).text()), "");

    page->Fill({{0.0, 400.0}, {100.0, 380.0}, {300.0, 350.0}});
    // Three points give exactly three rows; the five rows of the single point above are not a
    // minimum for every fill.
    EXPECT_EQ(page->table->getNumRows(), 3);
    EXPECT_TRUE(page->IsValid());
    Keep("table_func_panel.png");

    // Raising the count keeps the rows and adds empty ones; lowering drops the last.
    page->count.Set(6);
    EXPECT_EQ(page->table->getNumRows(), 6);
    EXPECT_EQ(std::string(page->table->getItemText(2, 1).text()), "         350");
    // The three added rows are empty, and a table with empty rows is not valid.
    EXPECT_FALSE(page->IsValid());
    // Back to the three filled rows, so that the plot gets three points.
    page->count.Set(3);

    KelTest::ScriptedPrompter prompter;
    KTools::List<KTools::UPair<double>> plotted;
    bool haveCapture = false;
    prompter.fill = [&](FXDialogBox& dialog) {
        auto* plot = Find<TableFuncPlot>(&dialog);
        ASSERT_NE(plot, nullptr);
        ASSERT_EQ(plot->plot->curves.Count(), 1);
        // The points are copied out because the plot is gone once the handler returns.
        plotted = plot->plot->curves[0].points;
        // The hook creates and shows the dialog itself, since a capture needs a window that is
        // really on the display, and hides it again before the answer is given.
        dialog.create();
        dialog.show(PLACEMENT_SCREEN);
        ASSERT_TRUE(WaitFor([&] { return dialog.shown() && dialog.getWidth() > 1 && !app->hasChore(&dialog, FX::FXShell::ID_LAYOUT); }, "the plot dialog shown and laid out"));
        std::filesystem::create_directories(kScreens);
        FXPNGImage image(app, nullptr, IMAGE_KEEP, dialog.getWidth(), dialog.getHeight());
        Capture(image, &dialog);
        KitWindowTest::Keep(image, std::string(kScreens) + "/table_func_plot.png");
        // Stays false if the hook is not run or leaves early at an assertion.
        haveCapture = true;
        dialog.hide();
    };
    prompter.Answer(0);  // Dismiss
    page->handle(page, FXSEL(SEL_COMMAND, TableFuncPanel::ID_PLOT), nullptr);
    ASSERT_EQ(plotted.Count(), 3);
    EXPECT_EQ(plotted[0], (KTools::UPair<double>{0.0, 400.0}));
    EXPECT_EQ(plotted[1], (KTools::UPair<double>{100.0, 380.0}));
    EXPECT_EQ(plotted[2], (KTools::UPair<double>{300.0, 350.0}));
    EXPECT_TRUE(haveCapture);

    // An empty cell is plotted at 0.
    page->table->setItemText(1, 1, "");
    // The hook is still installed, so this run overwrites both the plotted points and the picture
    // file.
    prompter.Answer(0);
    page->handle(page, FXSEL(SEL_COMMAND, TableFuncPanel::ID_PLOT), nullptr);
    ASSERT_EQ(plotted.Count(), 3);
    EXPECT_EQ(plotted[1], (KTools::UPair<double>{100.0, 0.0}));
    ASSERT_EQ(prompter.asked.size(), 2u);
    EXPECT_EQ(prompter.asked[0].title, "Yield stress");
}

}  // namespace
