// The growth-model page on a display (label gui, under xvfb-run): a tabular model by temperature
// and R on the three-table sub-panel, the "Sorting Error" question with OK and Cancel, the
// description lines through Verify, the refit that the first unforced call only arms, the option
// groups' titles, the two-table sub-panel following the outer row, the K_crit warning, and pastes
// into the one-, two- and three-table sub-panels.
// Captures are kept in /tmp/growmod_screens.
#include <cstring>
#include <filesystem>
#include <map>
#include <string>

#include <fx.h>
#include <gtest/gtest.h>

#include "fracture/rates/growth_model_catalog.hpp"
#include "gui/growth_params/growth_mod_gui_panel.hpp"
#include "gui/growth_params/properties_table.hpp"
#include "gui/growth_params/models/life_tables/units_codes.hpp"
#include "gui/growth_params/tabular_growth_panels.hpp"
#include "gui/growth_params/units_panels.hpp"
#include "gui/kit/controls/kel_equation.hpp"
#include "gui/kit/dialogs/kel_message_box.hpp"
#include "ktools/base/c_numbers.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/windows/scripted_prompter.hpp"

namespace {

using namespace FX;
using KTools::List;
using KelTest::BoxPrompter;
using KelTest::KitWindowTest;

// Owns the clipboard and answers each request with the bytes kept for that type, so that the
// toolkit reads its own selection in-process.
class ClipboardOwner : public FXHorizontalFrame {
    FXDECLARE(ClipboardOwner)
protected:
    ClipboardOwner() = default;

public:
    explicit ClipboardOwner(FXComposite* parent) : FXHorizontalFrame(parent) {}
    long onRequest(FXObject* sender, FXSelector sel, void* ptr)
    {
        if (FXHorizontalFrame::onClipboardRequest(sender, sel, ptr)) return 1;
        const auto* event = static_cast<const FXEvent*>(ptr);
        const auto found = texts.find(event->target);
        if (found == texts.end()) return 0;
        FXuchar* bytes = nullptr;
        FXMALLOC(&bytes, FXuchar, found->second.size() + 1);
        std::memcpy(bytes, found->second.data(), found->second.size());
        setDNDData(FROM_CLIPBOARD, event->target, bytes, FXuint(found->second.size()));
        return 1;
    }
    void Offer(const std::string& typeName, const std::string& bytes)
    {
        texts.clear();
        FXDragType type = getApp()->registerDragType(typeName.c_str());
        texts[type] = bytes;
        ASSERT_TRUE(acquireClipboard(&type, 1));
    }
    std::map<FXDragType, std::string> texts;
};

FXDEFMAP(ClipboardOwner) ClipboardOwnerMap[] = {FXMAPFUNC(SEL_CLIPBOARD_REQUEST, 0, ClipboardOwner::onRequest)};
FXIMPLEMENT(ClipboardOwner, FXHorizontalFrame, ClipboardOwnerMap, ARRAYNUMBER(ClipboardOwnerMap))

class GrowthModPanelTest : public KitWindowTest {
protected:
    GrowthModGuiPanel* Make()
    {
        auto* frame = new FXVerticalFrame(window, LAYOUT_FILL_X | LAYOUT_FILL_Y);
        return new GrowthModGuiPanel(frame);
    }
    // The window at its contents' size, painted, then captured.
    void Capture(const std::string& name)
    {
        window->resize(window->getDefaultWidth(), window->getDefaultHeight());
        window->layout();
        window->forceRefresh();
        ASSERT_TRUE(WaitFor([&] { return window->shown() && !app->hasChore(window, FX::FXShell::ID_LAYOUT); }, "the main window laid out"));
        std::filesystem::create_directories("/tmp/growmod_screens");
        Screenshot("/tmp/growmod_screens/" + name);
    }
    static std::string Text(PropertiesTable* table, int r, int c) { return table->getItemText(r, c).text(); }
    // The keyboard focus on `table`, as a click in it gives; the pastes go to the focused table.
    // On a loaded machine the server may take a while to hand the focus over: it is waited for.
    bool Focus(PropertiesTable* table)
    {
        table->setFocus();
        const auto focused = [table] { return table->hasFocus() != 0; };
        // A short first wait: the focus normally comes at once, and past that the shell has lost
        // it to the server in between, which only giving it back mends.
        if (!PumpUntil(focused, 3000)) {
            // The shell lost the focus to the server in between: give it back, as a click does.
            window->handle(window, FXSEL(SEL_FOCUSIN, 0), nullptr);
            PumpUntil(focused);
        }
        return table->hasFocus() != 0;
    }
};

// m, MPa, C, sec: a complete units code.
int SiUnits()
{
    UnitsCodes::Choices c;
    c.siLength = 2;
    c.siStress = 1;
    c.siTemperature = 1;
    c.time = 1;
    return UnitsCodes::Compose(c, false);
}

// 3 temperatures x 2 R x 4 (dK, rate) pairs of a table-lookup model; closest temperature.
std::unique_ptr<GrowthModelData> TabularModel()
{
    std::unique_ptr<GrowthModelData> model = MakeGrowthModel(0, 9, 3, 2, true, false);
    model->SetTemperatures(List<double>{20.0, 150.0, 300.0});
    for (int t = 0; t < 3; ++t) {
        model->SetRatios(t, List<double>{0.1, 0.5});
        for (int r = 0; r < 2; ++r) {
            GrowthTable pairs;
            for (int k = 0; k < 4; ++k) pairs.Append({5.0 + 10.0 * k, 1.2345678e-9 * (k + 1) * (t + 1)});
            model->SetTable(t, r, pairs);
            model->SetParams(t, r, GrowthRow{60.0});
        }
    }
    model->title = "Plate A";
    model->SetUnits(SiUnits());
    return model;
}

TEST_F(GrowthModPanelTest, TabularModelOnThreeTables)
{
    GrowthModGuiPanel* panel = Make();
    const std::unique_ptr<GrowthModelData> source = TabularModel();
    panel->SetModel(*source);
    Show();
    EXPECT_EQ(panel->currentSubPanel, 2);
    EXPECT_EQ(panel->switcher->getCurrent(), 2);
    ThreeTablePanel* three = panel->threeTablePanel;
    EXPECT_EQ(three->outerTable->getNumRows(), 3);
    EXPECT_EQ(Text(three->outerTable, 1, 0), "150");
    EXPECT_EQ(three->middleTable->getNumRows(), 2);
    EXPECT_EQ(three->innerTable->getNumRows(), 4);
    EXPECT_EQ(Text(three->innerTable, 0, 1), "1.2345678e-09");  // every digit, not "%12.6g"
    EXPECT_EQ(three->OuterInRangeMode(), 2);
    EXPECT_TRUE(three->MiddleOutOfRangeCapped());
    EXPECT_EQ(panel->label.Get(), "Plate A");
    EXPECT_TRUE(panel->IsValid());
    EXPECT_TRUE(panel->plotButton->isEnabled());

    // The outer row 3 shows its own R values and pairs.
    three->outerTable->setCurrentItem(2, 0, TRUE);
    EXPECT_EQ(three->currentOuterRow, 2);
    EXPECT_EQ(KTools::AtofC(Text(three->innerTable, 0, 1)), 1.2345678e-9 * 1 * 3);  // reads back exactly
    Capture("growth_model_three_tables.png");
    // Every cell is painted: a one-column table is white with dark digits, not a black block.
    FXImage image(app, nullptr, IMAGE_KEEP, window->getWidth(), window->getHeight());
    KitWindowTest::Capture(image, window);
    const int area = three->outerTable->getWidth() * three->outerTable->getHeight();
    EXPECT_LT(DarkPixels(image, three->outerTable), area / 4);
    EXPECT_LT(DarkPixels(image, three->middleTable), three->middleTable->getWidth() * three->middleTable->getHeight() / 4);
    // The longest exact text fits its column.
    const FXString longest = three->innerTable->getItemText(2, 1);
    EXPECT_GE(three->innerTable->getColumnWidth(1), three->innerTable->getFont()->getTextWidth(longest));

    // Unedited Accept: the owned model equals the source number for number.
    EXPECT_TRUE(panel->Verify());
    ASSERT_EQ(panel->model->tempParams.Count(), 3);
    EXPECT_EQ(panel->model->tempParams[2].ratios[1].table[3].second, source->tempParams[2].ratios[1].table[3].second);
    EXPECT_EQ(panel->model->title, "Plate A");
}

TEST_F(GrowthModPanelTest, SortingQuestion)
{
    GrowthModGuiPanel* panel = Make();
    panel->SetModel(*TabularModel());
    Show();
    ThreeTablePanel* three = panel->threeTablePanel;
    // The user swaps two temperatures.
    three->data->table.cells[0][0] = "400";  // as the grid writes an accepted edit
    {
        BoxPrompter cancel(FXuint(KELMessageBox::ID_CLICKED_CANCEL));
        EXPECT_FALSE(panel->Verify());
        ASSERT_EQ(cancel.asked.size(), 1u);
        EXPECT_EQ(cancel.asked[0].title, "Sorting Error");
        EXPECT_EQ(cancel.asked[0].text, "Not all tabular data given in assending order!\n\nSort automatically?");
    }
    EXPECT_EQ(std::string(three->data->table.cells[0][0].CStr()), "400");  // Cancel: left as typed
    {
        BoxPrompter ok;
        EXPECT_FALSE(panel->Verify());
        ASSERT_EQ(ok.asked.size(), 1u);
    }
    EXPECT_EQ(Text(three->outerTable, 0, 0), "150");
    EXPECT_EQ(Text(three->outerTable, 2, 0), "400");
    EXPECT_TRUE(panel->Verify());  // the second Accept passes
}

TEST_F(GrowthModPanelTest, DescriptionLinesAndEmptyModel)
{
    GrowthModGuiPanel* panel = Make();
    const std::unique_ptr<GrowthModelData> paris = MakeGrowthModel(0, 0, 0, 0, false, false);
    panel->SetModel(*paris);
    Show();
    EXPECT_EQ(panel->currentSubPanel, 0);
    EXPECT_EQ(panel->oneTablePanel->table->getNumRows(), 1);
    EXPECT_EQ(panel->oneTablePanel->table->getNumColumns(), 4);
    EXPECT_FALSE(panel->IsValid());  // empty cells
    EXPECT_FALSE(panel->plotButton->isEnabled());
    panel->descriptionText->setText("first\n\nthird");
    panel->oneTablePanel->data->cells[0][0] = "1e-10";
    for (int j = 1; j < 4; ++j) panel->oneTablePanel->data->cells[0][j] = "3";
    panel->Verify();
    ASSERT_EQ(panel->model->description.Count(), 3);
    EXPECT_EQ(panel->model->description[1], "");
    EXPECT_EQ(panel->model->description[2], "third");
    EXPECT_EQ(panel->model->tempParams[0].ratios[0].params[0], 1e-10);
    Capture("growth_model_one_table.png");
}

// A new model (no units of its own) starts on the FE model's units: the page shows them, not
// "unset", the units chooser opens on them, and the model takes them when accepted. A model with
// units keeps its own.
TEST_F(GrowthModPanelTest, ANewModelStartsOnTheFeModelsUnits)
{
    constexpr int kMillimetreMpaCelsiusSec = 0x1233;  // sec, C, MPa, mm
    constexpr int kInchPsiFahrenheitSec = 0x1111;
    struct Case {
        const char* what;
        int modelUnits;
        int shown;
    };
    const Case cases[] = {
        {"a new model", 0, kMillimetreMpaCelsiusSec},
        {"a model with its own units", kInchPsiFahrenheitSec, kInchPsiFahrenheitSec},
    };
    GrowthModGuiPanel* panel = Make();
    panel->startUnits = kMillimetreMpaCelsiusSec;
    Show();
    for (const Case& c : cases) {
        std::unique_ptr<GrowthModelData> paris = MakeGrowthModel(0, 0, 0, 0, false, false);
        paris->SetUnits(c.modelUnits);
        panel->SetModel(*paris);
        EXPECT_EQ(panel->units.Get(), c.shown) << c.what;
        EXPECT_EQ(UnitsCodes::DialogStartCode(panel->units.Get()), c.shown) << c.what << ": the chooser opens on them";
        const std::string shown = panel->unitsDisplay->text->getText().text();
        EXPECT_EQ(shown.find("unset"), std::string::npos) << c.what << ": " << shown;
        EXPECT_NE(shown.find(c.modelUnits == 0 ? "mm" : "in"), std::string::npos) << c.what << ": " << shown;
        panel->oneTablePanel->data->cells[0][0] = "1e-10";
        for (int j = 1; j < 4; ++j) panel->oneTablePanel->data->cells[0][j] = "3";
        Capture(c.modelUnits == 0 ? "growth_model_fe_units.png" : "growth_model_own_units.png");
        panel->Verify();
        EXPECT_EQ(panel->model->units, c.shown) << c.what;
    }
}

TEST_F(GrowthModPanelTest, FirstUnforcedRefitOnlyArms)
{
    GrowthModGuiPanel* panel = Make();
    Show();
    window->resize(60, 40);
    app->flush(true);  // the server answers the resize: its configure event is queued here
    app->runWhileEvents();
    panel->ResizeToContents(false);
    EXPECT_EQ(window->getWidth(), 60);
    panel->ResizeToContents(false);
    EXPECT_EQ(window->getWidth(), window->getDefaultWidth());
    EXPECT_GT(window->getWidth(), 60);
}

TEST_F(GrowthModPanelTest, OptionGroupTitles)
{
    GrowthModGuiPanel* panel = Make();
    Show();
    InterpOptionGroups& groups = *panel->twoTablePanel->innerOptions;
    groups.SetTitles(false, "in", "out");
    EXPECT_TRUE(groups.inRangeGroup->shown());
    EXPECT_TRUE(groups.outOfRangeGroup->shown());
    EXPECT_TRUE(groups.spacer->shown());
    groups.SetTitles(false, "", "out");
    EXPECT_FALSE(groups.inRangeGroup->shown());
    EXPECT_TRUE(groups.outOfRangeGroup->shown());
    EXPECT_FALSE(groups.spacer->shown());
    groups.SetTitles(true, "in", "out");
    EXPECT_TRUE(groups.inRangeGroup->shown());
    EXPECT_TRUE(groups.outOfRangeGroup->shown());
    EXPECT_FALSE(groups.spacer->shown());
}

TEST_F(GrowthModPanelTest, TwoTablesFollowTheOuterRowAndKcritWarning)
{
    GrowthModGuiPanel* panel = Make();
    // Tabular rate by temperature without R: the inner pairs follow the temperature.
    std::unique_ptr<GrowthModelData> model = MakeGrowthModel(0, 9, 0, 1, false, false);
    model->SetTemperatures(List<double>{20.0, 100.0, 200.0});
    for (int t = 0; t < 3; ++t) {
        GrowthTable pairs;
        for (int k = 0; k <= t; ++k) pairs.Append({5.0 + k, 1e-9 * (k + 1)});
        model->SetTable(t, 0, pairs);
        model->SetParams(t, 0, GrowthRow{50.0 + t});
    }
    model->SetUnits(SiUnits());
    panel->SetModel(*model);
    Show();
    TwoTablePanel* two = panel->twoTablePanel;
    EXPECT_EQ(panel->currentSubPanel, 1);
    EXPECT_EQ(two->innerTable->getNumRows(), 1);
    two->outerTable->setCurrentItem(2, 0, TRUE);
    EXPECT_EQ(two->innerTable->getNumRows(), 3);
    EXPECT_EQ(two->innerCount.Get(), 3);
    EXPECT_EQ(two->kcritValue.Get(), 52.0);
    Capture("growth_model_two_tables.png");

    two->kcritValue.Set(0.0);
    EXPECT_TRUE(two->kcritWarning->shown());
    EXPECT_EQ(two->IncompleteOuter().Count(), 1);  // row 3 has no positive K_crit
    EXPECT_FALSE(panel->IsValid());
    two->kcritValue.Set(1500.0);
    EXPECT_FALSE(two->kcritWarning->shown());
    EXPECT_TRUE(panel->IsValid());

    // Lowering the temperature count keeps the third row for later.
    two->outerCount.Set(2);
    EXPECT_EQ(two->outerTable->getNumRows(), 2);
    two->outerCount.Set(3);
    EXPECT_EQ(Text(two->outerTable, 2, 0), "200");
    panel->ReleaseHelper();
    EXPECT_EQ(two->data, nullptr);
}

TEST_F(GrowthModPanelTest, PasteGrowsTheOneTableOnce)
{
    auto* owner = new ClipboardOwner(window);
    GrowthModGuiPanel* panel = Make();
    // Tabular rate, no R, no temperatures: 5 empty (dK, da/dN) rows.
    std::unique_ptr<GrowthModelData> model = MakeGrowthModel(0, 9, 0, 0, false, false);
    panel->SetModel(*model);
    Show();
    OneTablePanel* one = panel->oneTablePanel;
    ASSERT_EQ(one->data->numRows, 5);
    ASSERT_TRUE(Focus(one->table));
    one->table->setCurrentItem(3, 0);
    // Three rows and the empty last line a trailing line feed gives in "Csv".
    owner->Offer("Csv", "1,2\n3,abc\n5,6,7\n");
    one->table->handle(one->table, FXSEL(SEL_COMMAND, FXTable::ID_PASTE_SEL), nullptr);
    EXPECT_EQ(one->countValue.Get(), 7);
    EXPECT_EQ(one->table->getNumRows(), 7);
    EXPECT_EQ(std::string(one->data->cells[3][1].CStr()), "2");
    EXPECT_EQ(std::string(one->data->cells[4][1].CStr()), "***");
    EXPECT_EQ(std::string(one->data->cells[5][1].CStr()), "6");  // the third field has no column
    EXPECT_EQ(Text(one->table, 5, 0), "5");
    bool rowMarked = false;
    for (int r : one->IncompleteRows()) rowMarked = rowMarked || r == 4;
    EXPECT_TRUE(rowMarked);
    EXPECT_EQ(one->table->getRowIcon(4), PropertiesTable::warningIcon);
    // A click's command carries its cell and pastes nothing.
    FXTablePos click{0, 0};
    EXPECT_EQ(one->handle(one->table, FXSEL(SEL_COMMAND, OneTablePanel::ID_TABLE), &click), 0);
    EXPECT_EQ(one->countValue.Get(), 7);
}

// The page counting the refits its sub-panels ask for.
class RefitCountingPage : public GrowthModGuiPanel {
public:
    using GrowthModGuiPanel::GrowthModGuiPanel;
    void ResizeToContents(bool force) override
    {
        if (force) ++forcedRefits;
        GrowthModGuiPanel::ResizeToContents(force);
    }
    int forcedRefits = 0;
};

// A paste into the two-table page's inner table goes into the table of the current outer row
// only, grows it once to hold the pasted rows (one refit) and is stored; one into the outer
// table adds R rows.
TEST_F(GrowthModPanelTest, PasteIntoTheTwoTablesFollowsTheOuterRow)
{
    auto* owner = new ClipboardOwner(window);
    auto* panel = new RefitCountingPage(new FXVerticalFrame(window, LAYOUT_FILL_X | LAYOUT_FILL_Y));
    // Table lookup with tabular R, no temperatures: R 0.1 and 0.5, four pairs each.
    std::unique_ptr<GrowthModelData> model = MakeGrowthModel(0, 9, 3, 0, false, false);
    model->SetRatios(0, List<double>{0.1, 0.5});
    for (int r = 0; r < 2; ++r) {
        GrowthTable pairs;
        for (int k = 0; k < 4; ++k) pairs.Append({5.0 + 10.0 * k, 1e-9 * (k + 1) * (r + 1)});
        model->SetTable(0, r, pairs);
        model->SetParams(0, r, GrowthRow{80.0});
    }
    model->SetUnits(SiUnits());
    panel->SetModel(*model);
    Show();
    ASSERT_EQ(panel->currentSubPanel, 1);
    TwoTablePanel* two = panel->twoTablePanel;
    two->outerTable->setCurrentItem(1, 0, TRUE);
    ASSERT_EQ(two->currentOuterRow, 1);
    ASSERT_TRUE(Focus(two->innerTable));
    two->innerTable->setCurrentItem(3, 0);
    // No line feed after the last row: in "Csv" one would give a further, empty row.
    owner->Offer("Csv", "40,4.25e-9\n50,6.125e-9\n60,9.0625e-9");
    panel->forcedRefits = 0;
    two->innerTable->handle(two->innerTable, FXSEL(SEL_COMMAND, FXTable::ID_PASTE_SEL), nullptr);
    EXPECT_EQ(panel->forcedRefits, 1);  // three rows, one refit
    EXPECT_EQ(two->innerCount.Get(), 6);
    EXPECT_EQ(two->innerTable->getNumRows(), 6);
    EXPECT_EQ(Text(two->innerTable, 5, 1), "9.0625e-9");  // the cell holds the text pasted
    EXPECT_EQ(two->outerCount.Get(), 2);
    // The first R row keeps its own four pairs.
    two->outerTable->setCurrentItem(0, 0, TRUE);
    EXPECT_EQ(two->innerTable->getNumRows(), 4);
    EXPECT_EQ(KTools::AtofC(Text(two->innerTable, 3, 1)), 4e-9);

    // Two R values pasted from the second row on: the same 0.5, then a third row.
    ASSERT_TRUE(Focus(two->outerTable));
    two->outerTable->setCurrentItem(1, 0);
    owner->Offer("UTF8_STRING", "0.5\r\n0.7\r\n");
    two->outerTable->handle(two->outerTable, FXSEL(SEL_COMMAND, FXTable::ID_PASTE_SEL), nullptr);
    EXPECT_EQ(two->outerCount.Get(), 3);
    EXPECT_EQ(Text(two->outerTable, 2, 0), "0.7");

    // Stored: R 0.5 holds the pasted pairs after its first three, exactly as typed.
    two->outerCount.Set(2);
    ASSERT_TRUE(panel->Verify());
    const GrowthTable& stored = panel->model->tempParams[0].ratios[1].table;
    ASSERT_EQ(stored.Count(), 6);
    EXPECT_EQ(stored[2].second, 1e-9 * 3 * 2);
    EXPECT_EQ(stored[3].first, 40.0);
    EXPECT_EQ(stored[3].second, 4.25e-9);
    EXPECT_EQ(stored[5].first, 60.0);
    EXPECT_EQ(stored[5].second, 9.0625e-9);
    EXPECT_EQ(panel->model->tempParams[0].ratios[0].table.Count(), 4);
}

// A paste into the three-table page's inner table lands in the table of the current temperature
// and R rows; one into the middle table adds R rows to that temperature only.
TEST_F(GrowthModPanelTest, PasteIntoTheThreeTablesFollowsTheCurrentRows)
{
    auto* owner = new ClipboardOwner(window);
    GrowthModGuiPanel* panel = Make();
    const std::unique_ptr<GrowthModelData> source = TabularModel();
    panel->SetModel(*source);
    Show();
    ASSERT_EQ(panel->currentSubPanel, 2);
    ThreeTablePanel* three = panel->threeTablePanel;
    three->outerTable->setCurrentItem(1, 0, TRUE);
    three->middleTable->setCurrentItem(1, 0, TRUE);
    ASSERT_EQ(three->currentOuterRow, 1);
    ASSERT_EQ(three->currentMiddleRow, 1);
    ASSERT_TRUE(Focus(three->innerTable));
    three->innerTable->setCurrentItem(3, 0);
    // Text with CRLF lines, fields apart by blanks: one row a line, the empty end adds none.
    owner->Offer("UTF8_STRING", "45 1.1111111e-8\r\n55\t2.2222222e-8\r\n");
    three->innerTable->handle(three->innerTable, FXSEL(SEL_COMMAND, FXTable::ID_PASTE_SEL), nullptr);
    EXPECT_EQ(three->innerCount.Get(), 5);
    EXPECT_EQ(three->innerTable->getNumRows(), 5);
    EXPECT_EQ(Text(three->innerTable, 4, 1), "2.2222222e-8");

    // A third R value for the second temperature, pasted from its second row on.
    ASSERT_TRUE(Focus(three->middleTable));
    three->middleTable->setCurrentItem(1, 0);
    owner->Offer("Csv", "0.5\n0.8");
    three->middleTable->handle(three->middleTable, FXSEL(SEL_COMMAND, FXTable::ID_PASTE_SEL), nullptr);
    EXPECT_EQ(three->middleCount.Get(), 3);
    ASSERT_EQ(three->middleTable->getNumRows(), 3);
    EXPECT_EQ(Text(three->middleTable, 2, 0), "0.8");
    three->middleCount.Set(2);

    ASSERT_TRUE(panel->Verify());
    const GrowthTable& stored = panel->model->tempParams[1].ratios[1].table;
    ASSERT_EQ(stored.Count(), 5);
    EXPECT_EQ(stored[0].second, source->tempParams[1].ratios[1].table[0].second);
    EXPECT_EQ(stored[3].first, 45.0);
    EXPECT_EQ(stored[3].second, 1.1111111e-8);
    EXPECT_EQ(stored[4].first, 55.0);
    EXPECT_EQ(stored[4].second, 2.2222222e-8);
    // The other entries keep their four pairs.
    EXPECT_EQ(panel->model->tempParams[1].ratios[0].table.Count(), 4);
    EXPECT_EQ(panel->model->tempParams[0].ratios[1].table.Count(), 4);
}

TEST_F(GrowthModPanelTest, RatioLabels)
{
    GrowthModGuiPanel* panel = Make();
    Show();
    // A cycle-based Paris model with Walker: its correction's name and formula.
    std::unique_ptr<GrowthModelData> walker = MakeGrowthModel(0, 0, 1, 0, false, false);
    panel->SetModel(*walker);
    EXPECT_TRUE(panel->ratioNameLabel->shown());
    EXPECT_EQ(std::string(panel->ratioNameLabel->getText().text()), std::string(walker->ratioLabel.CStr()) + ": ");
    EXPECT_TRUE(panel->ratioFormula->shown());
    // No correction name: "No stress ratio effects: " and no formula.
    walker->ratioLabel = KTools::String();
    panel->SetModel(*walker);
    EXPECT_EQ(std::string(panel->ratioNameLabel->getText().text()), "No stress ratio effects: ");
    EXPECT_FALSE(panel->ratioFormula->shown());
    // A time-based model with a stress-ratio form keeps them hidden.
    GrowthTableTableNoTemp timed;
    timed.isTimeRate = 1;
    timed.ratioLabel = "Stress ratio model";
    panel->SetModel(timed);
    EXPECT_FALSE(panel->ratioNameLabel->shown());
    EXPECT_FALSE(panel->ratioFormula->shown());
    EXPECT_EQ(std::string(panel->modelNameLabel->getText().text()), ": ");
}

TEST_F(GrowthModPanelTest, NewTemperatureOfAWalkerTableGetsOneParameterRow)
{
    GrowthModGuiPanel* panel = Make();
    // Tabular rate with Walker by temperature: pairs per temperature, one row of m_pos, m_neg.
    std::unique_ptr<GrowthModelData> model = MakeGrowthModel(0, 9, 1, 1, false, false);
    model->SetTemperatures(List<double>{20.0, 100.0});
    for (int t = 0; t < 2; ++t) {
        model->SetTable(t, 0, GrowthTable{{5.0, 1e-9}, {50.0, 1e-6}});
        model->SetParams(t, 0, GrowthRow{70.0});
        model->tempParams[t].ratioParams = GrowthRow{0.5, 0.25};
    }
    model->SetUnits(SiUnits());
    panel->SetModel(*model);
    Show();
    ThreeTablePanel* three = panel->threeTablePanel;
    ASSERT_EQ(panel->currentSubPanel, 2);
    EXPECT_FALSE(three->perRowTables);
    EXPECT_TRUE(panel->IsValid());
    three->outerCount.Set(3);
    ASSERT_EQ(three->data->subTables.Count(), 3);
    EXPECT_EQ(three->data->subTables[2][0].numRows, 1);
    // Filled in, the new temperature makes a complete page.
    three->data->table.cells[2][0] = "200";
    for (int k = 0; k < three->data->tables[2].numRows; ++k) {
        three->data->tables[2].cells[k][0] = KTools::String::Format("%d", 5 + k);
        three->data->tables[2].cells[k][1] = "1e-8";
    }
    three->data->subTables[2][0].cells[0][0] = "0.5";
    three->data->subTables[2][0].cells[0][1] = "0.3";
    three->data->kcrit[2] = 65.0;
    three->handle(three->outerTable, FXSEL(SEL_REPLACED, ThreeTablePanel::ID_TABLE), nullptr);
    EXPECT_EQ(three->IncompleteOuter().Count(), 0);
    EXPECT_TRUE(panel->Verify());
    ASSERT_EQ(panel->model->tempParams.Count(), 3);
    EXPECT_EQ(panel->model->tempParams[2].ratioParams[1], 0.3);
}

TEST_F(GrowthModPanelTest, CometKeepsItsSharedRowWhateverTheOuterRow)
{
    GrowthModGuiPanel* panel = Make();
    std::unique_ptr<GrowthModelData> comet = MakeGrowthModel(1, 12, 0, 1, false, false);
    comet->SetTemperatures(List<double>{300.0, 400.0, 500.0});
    for (int t = 0; t < 3; ++t) comet->SetParams(t, 0, GrowthRow{2.0 + t, 1.5e-3, 1200.0, 250.0, 30.0, 90.0});
    comet->SetUnits(SiUnits());
    panel->SetModel(*comet);
    Show();
    TwoTablePanel* two = panel->twoTablePanel;
    ASSERT_EQ(panel->currentSubPanel, 1);
    EXPECT_FALSE(two->perRowTables);
    EXPECT_EQ(two->innerTable->getNumRows(), 1);
    EXPECT_EQ(Text(two->innerTable, 0, 1), "1200");
    two->outerTable->setCurrentItem(2, 0, TRUE);
    EXPECT_EQ(two->InnerData(), &two->data->tables[0]);
    EXPECT_EQ(Text(two->innerTable, 0, 1), "1200");
    EXPECT_EQ(Text(two->outerTable, 2, 1), "4");
    EXPECT_FALSE(two->kcritRow->shown());  // COMET keeps its Kc in the outer table
    EXPECT_TRUE(panel->IsValid());
}

}  // namespace
