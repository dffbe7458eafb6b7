/*
 * Lets the user enter y(x) as rows of a two-column table and draws those rows in a modal pop-up.
 * The observed `count` drives the table: setting it, from the number field, Fill or a file import,
 * leads to Update, which gives the table that many rows. Code that writes cells therefore sets
 * `count` first and then stays within the rows the table really has. Cells hold text; Points turns
 * them back into numbers for the caller and for the plot.
 */
#include "gui/growth_params/table_func_panel.hpp"

#include "gui/kit/plots/float_table.hpp"
#include "gui/kit/plots/kel_mxy_plot.hpp"
#include "gui/kit/dialogs/kel_top_levels.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/dialogs/ui_prompter.hpp"
#include "gui/kit/plots/xy_plot_popups.hpp"
#include "gui/load_schedule/text_data_wizard.hpp"
#include "ktools/io/message_catalog.hpp"

using namespace FX;

namespace {

FXString Tr(const char* text) { return FXString(KTools::Translate(text)); }

}  // namespace

// ---- TableFuncPanel

FXDEFMAP(TableFuncPanel) TableFuncPanelMap[] = {
    FXMAPFUNC(SEL_COMMAND, TableFuncPanel::ID_READ_FILE, TableFuncPanel::onCmdReadFile),
    FXMAPFUNC(SEL_COMMAND, TableFuncPanel::ID_PLOT, TableFuncPanel::onCmdPlot),
};

FXIMPLEMENT(TableFuncPanel, KELDialogPanel, TableFuncPanelMap, ARRAYNUMBER(TableFuncPanelMap))

TableFuncPanel::TableFuncPanel(FXComposite* parent, const KTools::String& x, const KTools::String& y, KELDataMixin* data)
    : KELDialogPanel(parent, data, LAYOUT_FILL_X | LAYOUT_FILL_Y), xName(x), yName(y)
{
    auto* column = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);
    auto* countRow = new FXHorizontalFrame(column, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    new FXLabel(countRow, Tr("Number of values: "), nullptr, FXuint(LABEL_NORMAL) | LAYOUT_CENTER_Y);
    // Bound to `count`, so a number typed here reaches Update through the observer registered at
    // the end of the constructor.
    auto* countField = new KELIntFieldObs(&count, countRow, 5, nullptr, 0, FXuint(JUSTIFY_RIGHT) | LAYOUT_CENTER_Y);
    // A table cannot have fewer than zero rows.
    countField->SetRange(0, 100000);
    auto* tableFrame = new FXHorizontalFrame(column, FXuint(FRAME_SUNKEN) | FRAME_THICK | LAYOUT_FILL_X | LAYOUT_FILL_Y,
                                             0, 0, 0, 0, 0, 0, 0, 0);
    table = new FloatTable(tableFrame, nullptr, 0, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    table->setTableSize(TableFuncValues::kDefaultRows, 2);
    auto* buttons = new FXHorizontalFrame(column, FXuint(LAYOUT_CENTER_X) | PACK_UNIFORM_WIDTH);
    new FXButton(buttons, Tr("Read from file"), nullptr, this, ID_READ_FILE);
    new FXButton(buttons, Tr("Plot"), nullptr, this, ID_PLOT);
    // Registered after the table exists, so that the Set below finds a table to size and name.
    // Update ignores the tag.
    count.AddObserver(this, -1);
    count.Set(TableFuncValues::kDefaultRows);
}

// `count` is a member and still exists while this body runs; unregistering here keeps it from
// calling Update on a panel that is being torn down.
TableFuncPanel::~TableFuncPanel() { count.RemoveObserver(this); }

void TableFuncPanel::Update(int value, int)
{
    if (table == nullptr) return;
    table->SetNumRows(TableFuncValues::ClampCount(value));
    table->setColumnText(0, FXString(xName.CStr()));
    table->setColumnText(1, FXString(yName.CStr()));
    // The first update belongs to the constructor, while the dialog is still being built, so it
    // stops here. Later ones fit the dialog to the new table height.
    if (!updated) {
        updated = true;
        return;
    }
    if (FXWindow* shell = getShell()) shell->resize(shell->getDefaultWidth(), shell->getDefaultHeight());
}

void TableFuncPanel::Fill(const TableFuncValues::Points& points)
{
    // Must come before the cell writes, since it creates the rows they go into. A single point
    // still gives 5 rows: row 0 is written and the loop leaves rows 1 to 4 alone.
    count.Set(TableFuncValues::RowsFor(points));
    for (int i = 0; i < points.Count() && i < table->getNumRows(); ++i) {
        table->setItemText(i, 0, FXString(TableFuncValues::CellText(points[i].first).CStr()));
        table->setItemText(i, 1, FXString(TableFuncValues::CellText(points[i].second).CStr()));
    }
}

TableFuncValues::Points TableFuncPanel::Points() const
{
    TableFuncValues::Points points;
    // The smaller of the two counts, so no row outside the table is read even when `count` and the
    // table differ.
    const int rows = std::min(TableFuncValues::ClampCount(count.Get()), table->getNumRows());
    for (int i = 0; i < rows; ++i) {
        const double x = TableFuncValues::CellValue(table->getItemText(i, 0).text());
        const double y = TableFuncValues::CellValue(table->getItemText(i, 1).text());
        points.Append({x, y});
    }
    return points;
}

bool TableFuncPanel::IsValid() { return table != nullptr && table->IsComplete(); }

// Replaces the table's rows with two columns picked from a text file. Cancelling the wizard leaves
// the table and `count` as they were; 1 tells FOX the message was handled.
long TableFuncPanel::onCmdReadFile(FXObject*, FXSelector, void*)
{
    KTools::List<KTools::Pair<KTools::String, bool>> roles;
    roles.Append({KTools::Translate("ignore"), false});
    roles.Append({xName, true});
    roles.Append({yName, true});
    TextDataWizard wizard(this, KTools::Translate("Data file"), roles);
    wizard.SetDataMarkers("--", "--");
    wizard.SetMissingValueFlag("-999");
    if (!wizard.Execute()) return 1;
    KTools::List<KTools::List<KTools::String>> rows;
    wizard.GetColumns(rows);
    count.Set(rows.Count());
    for (int i = 0; i < rows.Count() && i < table->getNumRows(); ++i)
        for (int j = 0; j < 2; ++j) {
            // Values pass through a number and back to text, so an imported cell looks like one
            // written by Fill. A row with one column gets 0 as its y.
            const double v = j < rows[i].Count() ? TableFuncValues::CellValue(rows[i][j]) : 0.0;
            table->setItemText(i, j, FXString(TableFuncValues::CellText(v).CStr()));
        }
    return 1;
}

// Plots the rows as they are when the button is pressed, without asking IsValid first. The frame
// lives on the stack and owns its child widgets, so the plot goes with it once the modal loop
// ends.
long TableFuncPanel::onCmdPlot(FXObject*, FXSelector, void*)
{
    KELPopupFrame frame(this, Tr("Yield stress"), DECOR_TITLE | DECOR_BORDER | DECOR_RESIZE);
    new TableFuncPlot(frame.contentFrame, KTools::Translate("Temperature"), KTools::Translate("Yield stress"), Points());
    UiPrompter::Current().RunModal(frame);
    return 1;
}

// ---- TableFuncPlot

FXIMPLEMENT(TableFuncPlot, KELDialogPanel, nullptr, 0)

TableFuncPlot::TableFuncPlot(FXComposite* parent, const KTools::String& xLabel, const KTools::String& yLabel,
                             const TableFuncValues::Points& points)
    : KELDialogPanel(parent, nullptr, LAYOUT_FILL_X | LAYOUT_FILL_Y)
{
    auto* frame = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);
    const PlotSettings settings = KelKit::XYPlotSettings(xLabel, yLabel, "", false, false);
    PlotCurve curve;
    curve.points = points;
    plot = new KELMXYPlot(frame, settings, curve, nullptr, 0, FXuint(FRAME_SUNKEN) | LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0,
                          400, 300);
}
