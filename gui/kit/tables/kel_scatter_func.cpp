// The scatter-data editor: its layout, the table and plot kept in step with the data through
// their observer slots, the text files and the seven fits.
#include "gui/kit/tables/kel_scatter_func.hpp"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <string_view>

#include "gui/base/observed/scatter_fits.hpp"
#include "gui/base/observed/scatter_points_file.hpp"
#include "gui/kit/dialogs/ask_file.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/dialogs/kel_message_box.hpp"
#include "gui/kit/dialogs/ui_prompter.hpp"
#include "ktools/base/c_numbers.hpp"
#include "ktools/io/message_catalog.hpp"

using FX::FXString;
using KTools::String;
using KTools::Translate;
using Point = KTools::UPair<double>;

namespace {

FXString Tr(const char* text) { return FXString(Translate(text)); }

// A cell's text as a number: atof's rule in the "C" locale; "nan" reads as 0, as other text
// that is not a number does.
double CellNumber(const FXString& text)
{
    // A nan kept in a point would spread through any sum made over the points, so it is turned
    // into 0 before it can reach the data.
    const double value = KTools::AtofC(std::string_view(text.text(), text.length()));
    return std::isnan(value) ? 0.0 : value;
}

// Rows count from 0 in the code and from 1 on screen: row 0 is labelled "1".
FXString RowNumber(int row) { return FXString(String::Format("%d", row + 1).CStr()); }

constexpr FX::FXColor kReadOnlyColour = FXRGB(240, 240, 240);
constexpr FX::FXColor kEditableColour = FXRGB(255, 255, 255);

}  // namespace

// ---- KELObsgScatterFuncMonitor ------------------------------------------------------------------

KELObsgScatterFuncMonitor::KELObsgScatterFuncMonitor(ObsScatterFunc* observed) : data(observed)
{
    // A null `data` is accepted: the monitor then observes nothing, and the destructor makes the
    // same check.
    if (data != nullptr) data->AddObserver(this);
}

KELObsgScatterFuncMonitor::~KELObsgScatterFuncMonitor()
{
    // The data outlives its observers, so it must drop this pointer now; a later notification
    // would otherwise call into a destroyed object.
    if (data != nullptr) data->RemoveObserver(this);
}

// ---- KELObsgScatterFuncTbl ----------------------------------------------------------------------

FXDEFMAP(KELObsgScatterFuncTbl) KELObsgScatterFuncTblMap[] = {
    FXMAPFUNC(FX::SEL_TIMEOUT, FX::FXTable::ID_ACCEPT_INPUT, KELObsgScatterFuncTbl::onTypingPause),
};
// The map's one entry is found before the base class's own, so the accept-input timeout ends in
// onTypingPause, which returns 0 and commits nothing. Without it, a number could be written into
// the data while it is still half typed.
FXIMPLEMENT(KELObsgScatterFuncTbl, KELFloatTable, KELObsgScatterFuncTblMap, ARRAYNUMBER(KELObsgScatterFuncTblMap))

KELObsgScatterFuncTbl::KELObsgScatterFuncTbl(FX::FXComposite* parent, ObsScatterFunc* observed,
                                             const String& xColumnTitle, const String& yColumnTitle,
                                             FX::FXObject* target, FX::FXSelector sel, FX::FXuint opts, FX::FXint x,
                                             FX::FXint y, FX::FXint w, FX::FXint h, FX::FXint pl, FX::FXint pr,
                                             FX::FXint pt, FX::FXint pb)
    : KELFloatTable(parent, target, sel, opts, x, y, w, h, pl, pr, pt, pb),
      data(observed),
      xTitle(xColumnTitle),
      yTitle(yColumnTitle)
{
    setVisibleColumns(2);
    setRowHeaderWidth(30);
    // Notifications tell only of later changes, so the points already in the data have to be
    // brought in by the Fill() below.
    data->AddObserver(this);
    suspended = false;
    Fill();
    entryState = kEntryNone;
}

KELObsgScatterFuncTbl::~KELObsgScatterFuncTbl()
{
    // `data` is null in an object made by the protected default constructor, which registers with
    // nothing.
    if (data != nullptr) data->RemoveObserver(this);
}

// Rebuilds the whole table from the data without looking at `suspended`, so EndUpdate can call it
// directly. With 3 points there are 4 rows: rows 0 to 2 hold the points and row 3 is the entry
// row. A caller that empties the entry row this way must also set entryState back to kEntryNone,
// as the constructor and EndUpdate do.
void KELObsgScatterFuncTbl::Fill()
{
    const int count = data->points.Count();
    // The table is resized only when its shape is wrong, because setTableSize throws the existing
    // items away. With the right shape the cells are simply overwritten.
    if (getNumRows() != count + 1 || getNumColumns() != 2) setTableSize(count + 1, 2);
    setColumnText(0, FXString(xTitle.CStr()));
    setColumnText(1, FXString(yTitle.CStr()));
    for (int i = 0; i < count; ++i) WriteRow(i, data->points[i]);
    // The entry row starts empty again: what was half entered there is no point.
    setRowText(count, FXString());
    // FALSE keeps the target from being told of a change that the user did not make.
    setItemText(count, 0, FXString(), FALSE);
    setItemText(count, 1, FXString(), FALSE);
}

// Writes the label and both cells of one point. A row outside the table is ignored, so a
// notification that arrives while the table is shorter than the data does no harm here.
void KELObsgScatterFuncTbl::WriteRow(int row, const Point& point)
{
    if (row < 0 || row >= getNumRows()) return;
    setRowText(row, RowNumber(row));
    SetCellValue(row, 0, point.first);
    SetCellValue(row, 1, point.second);
}

void KELObsgScatterFuncTbl::PointChanged(ObsScatterFunc*, int row, Point* point)
{
    if (suspended || point == nullptr) return;
    WriteRow(row, *point);
}

// The new point is already in the data, so `count` includes it. Going from 2 points to 3, a table
// of 3 rows has no entry row left: one is inserted at index 3 and the old entry row, index 2,
// takes the point. When AddEnteredPoint has inserted the row beforehand there are 4 rows, and
// nothing more is inserted.
void KELObsgScatterFuncTbl::PointAdded(ObsScatterFunc*, Point*)
{
    if (suspended) return;
    const int count = data->points.Count();
    if (getNumRows() <= count) insertRows(count, 1, FALSE);
    WriteRow(count - 1, data->points[count - 1]);
}

// `suspended` is a flag and not a counter: with nested updates the first EndUpdate would already
// end the suspension.
void KELObsgScatterFuncTbl::BeginUpdate(ObsScatterFunc*) { suspended = true; }

void KELObsgScatterFuncTbl::EndUpdate(ObsScatterFunc*)
{
    // The rows were not kept up during the update, so everything is written afresh. Fill also
    // blanks the entry row, which is why the entry state is cleared with it.
    suspended = false;
    Fill();
    entryState = kEntryNone;
}

// Turns the completed entry row into a point. The new empty row is inserted before AddPoint, so
// that PointAdded finds enough rows and does not add a second one. For the first point, entered in
// row 0, the table grows to 2 rows, the data to 1 point, and the cursor goes to row 1, column 0,
// ready for the next x.
void KELObsgScatterFuncTbl::AddEnteredPoint(int row, double x, double y)
{
    insertRows(row + 1, 1, FALSE);
    setRowText(row, RowNumber(row));
    data->AddPoint(Point{x, y});
    setCurrentItem(getNumRows() - 1, 0, TRUE);
    makePositionVisible(getNumRows() - 1, 0);
    entryState = kEntryNone;
}

void KELObsgScatterFuncTbl::acceptInput(FX::FXbool notify)
{
    // The edited range and the open editor are noted before the base class commits, because
    // committing closes the editor and resets `input`.
    const FX::FXTableRange edited = input;
    const bool open = editor != nullptr;
    KELFloatTable::acceptInput(notify);
    // Without an open editor there is no new text. This happens, for example, when the dialog is
    // accepted while no cell is being edited.
    if (!open) return;
    for (int i = edited.fm.row; i <= edited.to.row; ++i) {
        for (int j = edited.fm.col; j <= edited.to.col; ++j) {
            // Skips cells that have no counterpart in a point: columns other than x and y, and
            // rows that do not exist in the table.
            if (i < 0 || j < 0 || j > 1 || i >= getNumRows()) continue;
            const double value = CellNumber(getItemText(i, j));
            // Read again for each cell, because AddEnteredPoint in an earlier pass makes the data
            // one point longer.
            const int count = data->points.Count();
            if (i < count) {
                if (j == 1) data->points[i].second = value;
                else data->points[i].first = value;
                // The point was written directly into the list, which by itself tells nobody. This
                // call is what lets the plot follow and the monitor note the change.
                data->NotifyAll();
            } else if (i == count) {
                // A new point needs both cells: the first one entered moves to the other.
                if (j == 1) {
                    // The point is complete only if x was entered before. With no points yet,
                    // typing 5e4 into the y cell sets kEntryY and moves to the x cell; typing 2.5
                    // there then adds (2.5, 5e4). Entering the same cell twice keeps the state,
                    // and the value used is the text standing in the cell when the other one is
                    // committed.
                    if (entryState == kEntryX) AddEnteredPoint(i, CellNumber(getItemText(i, 0)), value);
                    else {
                        entryState = kEntryY;
                        setCurrentItem(i, 0, TRUE);
                    }
                } else {
                    if (entryState == kEntryY) AddEnteredPoint(i, value, CellNumber(getItemText(i, 1)));
                    else {
                        entryState = kEntryX;
                        setCurrentItem(i, 1, TRUE);
                    }
                }
            }
        }
    }
}

// ---- KELObsgScatterFuncPlot ---------------------------------------------------------------------

FXIMPLEMENT(KELObsgScatterFuncPlot, KELMXYPlot, nullptr, 0)

KELObsgScatterFuncPlot::KELObsgScatterFuncPlot(FX::FXComposite* parent, ObsScatterFunc* observed,
                                               const PlotSettings& settings, const Curve& curve, FX::FXuint opts)
    : KELMXYPlot(parent, settings, curve, nullptr, 0, opts), data(observed)
{
    // The base class already received the points in its first curve, so only the layout and the
    // transform have to be worked out here. Both steps are repeated, in this order, wherever
    // curves or settings change.
    ComputeLayout();
    UpdateTransform();
    data->AddObserver(this);
    suspended = false;
}

KELObsgScatterFuncPlot::~KELObsgScatterFuncPlot()
{
    if (data != nullptr) data->RemoveObserver(this);
}

// Copies all the points even if a single one changed. Only curve 0 is replaced: a fit drawn as
// curve 1 stays as it is until another fit is run.
void KELObsgScatterFuncPlot::ShowPoints()
{
    if (curves.Count() == 0) curves.AppendDefault();
    curves[0].points = data->points;
    ComputeLayout();
    UpdateTransform();
    update();
}

void KELObsgScatterFuncPlot::PointChanged(ObsScatterFunc*, int, Point*)
{
    if (!suspended) ShowPoints();
}

void KELObsgScatterFuncPlot::PointAdded(ObsScatterFunc*, Point*)
{
    if (!suspended) ShowPoints();
}

// While a file is loaded, each added point would otherwise copy all the points and lay out the
// plot again. EndUpdate does this once for the whole load.
void KELObsgScatterFuncPlot::BeginUpdate(ObsScatterFunc*) { suspended = true; }

void KELObsgScatterFuncPlot::EndUpdate(ObsScatterFunc*)
{
    suspended = false;
    ShowPoints();
}

// ---- KELScatterFunc -----------------------------------------------------------------------------

FXDEFMAP(KELScatterFunc) KELScatterFuncMap[] = {
    FXMAPFUNC(FX::SEL_COMMAND, FX::FXDialogBox::ID_ACCEPT, KELScatterFunc::onCmdAccept),
    FXMAPFUNC(FX::SEL_COMMAND, KELScatterFunc::ID_OPEN, KELScatterFunc::onCmdOpen),
    FXMAPFUNC(FX::SEL_COMMAND, KELScatterFunc::ID_SAVE, KELScatterFunc::onCmdSave),
    FXMAPFUNC(FX::SEL_COMMAND, KELScatterFunc::ID_SAVE_AS, KELScatterFunc::onCmdSaveAs),
    FXMAPFUNC(FX::SEL_COMMAND, KELScatterFunc::ID_EDIT_MODE, KELScatterFunc::onCmdEditMode),
    FXMAPFUNC(FX::SEL_COMMAND, KELScatterFunc::ID_FIT_LINEAR, KELScatterFunc::onCmdFit),
    FXMAPFUNC(FX::SEL_COMMAND, KELScatterFunc::ID_FIT_POLY2, KELScatterFunc::onCmdFit),
    FXMAPFUNC(FX::SEL_COMMAND, KELScatterFunc::ID_FIT_POLY3, KELScatterFunc::onCmdFit),
    FXMAPFUNC(FX::SEL_COMMAND, KELScatterFunc::ID_FIT_POWER, KELScatterFunc::onCmdFit),
    FXMAPFUNC(FX::SEL_COMMAND, KELScatterFunc::ID_FIT_POWER_C, KELScatterFunc::onCmdFit),
    FXMAPFUNC(FX::SEL_COMMAND, KELScatterFunc::ID_FIT_POWER2, KELScatterFunc::onCmdFit),
    FXMAPFUNC(FX::SEL_COMMAND, KELScatterFunc::ID_FIT_EXP, KELScatterFunc::onCmdFit),
};
// The seven fit commands share onCmdFit, which tells them apart by the command id. ID_ACCEPT is
// taken over from the dialog class so that the question about saving comes before the dialog
// closes.
FXIMPLEMENT(KELScatterFunc, KELMenuedDialog, KELScatterFuncMap, ARRAYNUMBER(KELScatterFuncMap))

namespace {

using MenuItem = KELMenuedMixin::MenuItem;
using MenuList = KELMenuedMixin::MenuList;

// Each row gives the label, the shortcut, the help text and the command id; the row of nulls ends
// the list.
MenuItem kFileMenu[] = {
    {"Open...", "Ctl-O", "Open a file.", KELScatterFunc::ID_OPEN, 0, 0},
    {"Save...", "Ctl-S", "Save a file.", KELScatterFunc::ID_SAVE, 0, 0},
    {"Save As...", "", "Save a file.", KELScatterFunc::ID_SAVE_AS, 0, 0},
    {nullptr, nullptr, nullptr, 0, 0, 0},
};

MenuItem kEditMenu[] = {
    {"Edit / Readonly", "", "Switch between edit modes.", KELScatterFunc::ID_EDIT_MODE, 0, 0},
    {nullptr, nullptr, nullptr, 0, 0, 0},
};

// The Fit menu lists the offered fits in their own order, from their own table.
struct FitMenu {
    // One element more than there are fits, for the row of nulls that ends the list.
    MenuItem items[ScatterFit::kKindCount + 1];
    FitMenu()
    {
        for (int k = 0; k < ScatterFit::kKindCount; ++k) {
            const ScatterFit::Kind& fit = ScatterFit::Kinds()[k];
            // The command id comes from the same table that FindByCommand searches in onCmdFit, so
            // a menu entry and the fit it runs cannot drift apart.
            items[k] = MenuItem{fit.menuLabel, "", fit.help, static_cast<std::int32_t>(fit.commandId), 0, 0};
        }
        items[ScatterFit::kKindCount] = MenuItem{nullptr, nullptr, nullptr, 0, 0, 0};
    }
};

// The constructor calls this while initialising its base class, before any member of the dialog
// exists, so it must not depend on one. The tables are static because the returned pointers have
// to stay valid after the call. `fitMenu` is built on the first call, not at program start, so the
// fit table is not needed earlier than that.
const MenuList* ScatterMenus()
{
    static FitMenu fitMenu;
    static MenuList menus[] = {
        {"File", kFileMenu},
        {"Edit", kEditMenu},
        {"Fit", fitMenu.items},
        {nullptr, nullptr},
    };
    return menus;
}

}  // namespace

KELScatterFunc::KELScatterFunc(ObsScatterFunc* observed, FX::FXWindow* owner, const String& xLabel,
                               const String& yLabel, const String& legend, const FXString& title, int plotWanted,
                               FX::FXuint opts, FX::FXint x, FX::FXint y, FX::FXint w, FX::FXint h, FX::FXint pl,
                               FX::FXint pr, FX::FXint pt, FX::FXint pb, FX::FXint hs, FX::FXint vs)
    : KELMenuedDialog(owner, ScatterMenus(), title, opts, x, y, w, h, pl, pr, pt, pb, hs, vs),
      data(observed),
      withPlot(plotWanted)
{
    auto* row = new FX::FXHorizontalFrame(innerFrame, FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y, 0, 0, 0, 0, 4, 4, 4,
                                          4, 4, 4);
    auto* tableFrame = new FX::FXHorizontalFrame(row, FX::FRAME_SUNKEN | FX::FRAME_THICK | FX::LAYOUT_FILL_X |
                                                          FX::LAYOUT_FILL_Y);
    // The table must exist before SetEditable is called, which otherwise only stores the mode and
    // leaves the cells as they are.
    table = new KELObsgScatterFuncTbl(tableFrame, data, xLabel, yLabel, nullptr, 0,
                                      FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y, 0, 0, 0, 0, 2, 2, 2, 2);
    // Data that is already there is protected until the user asks to edit it.
    SetEditable(data->points.Count() < 2);

    auto* plotFrame = new FX::FXHorizontalFrame(row, FX::FRAME_SUNKEN | FX::FRAME_THICK | FX::LAYOUT_FILL_X |
                                                         FX::LAYOUT_FILL_Y);
    // Without a plot `plot` stays null, and GetDataCurve, RunFit and the sizing below check for
    // that.
    if (withPlot != 0) {
        PlotSettings settings;
        settings.xTitle = xLabel;
        settings.yTitle = yLabel;
        settings.titleLines.Append(legend);
        KELMXYPlot::Curve curve;
        curve.style = KELMXYPlot::Curve::kMarkers;
        // The curve starts with a copy of the present points, since the plot is told only of
        // changes made after it registers.
        curve.points = data->points;
        plot = new KELObsgScatterFuncPlot(plotFrame, data, settings, curve,
                                          FX::FRAME_SUNKEN | FX::FRAME_THICK | FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y);
        // Bit 0x1 asks for a logarithmic x axis and bit 0x2 for a logarithmic y axis, so 0x3 gives
        // both. The settings are changed in a copy and handed back, after which layout and
        // transform have to follow the new scales.
        if ((opts & 0x3) != 0) {
            PlotSettings logSettings = plot->Settings();
            if ((opts & 0x1) != 0) logSettings.flags |= PlotFlag::kLogX;
            if ((opts & 0x2) != 0) logSettings.flags |= PlotFlag::kLogY;
            plot->ApplySettings(logSettings);
            plot->ComputeLayout();
            plot->UpdateTransform();
        }
        plot->disable();  // a picture only: it takes no input
    }

    delete monitor;
    // A new monitor starts with `changed` false, so points that were there before the dialog
    // opened do not lead to the question about saving.
    monitor = new KELObsgScatterFuncMonitor(data);

    table->resize(0, plot != nullptr ? plot->getDefaultHeight() : 300);
    fitFamily = ScatterFit::kNoFamily;
    fitKind = ScatterFit::kNoKind;
    currentFile = String();
}

KELScatterFunc::~KELScatterFunc()
{
    // The monitor is no window, so the dialog has to delete it. The table and the plot are child
    // windows and go with their parent.
    delete monitor;
    monitor = nullptr;
}

void KELScatterFunc::SetEditable(bool on)
{
    editable = on;
    if (table == nullptr) return;
    if (on) table->enable();
    else table->disable();
    const FX::FXColor colour = on ? kEditableColour : kReadOnlyColour;
    // FXTable keeps four background colours, one for each pairing of even or odd row with even or
    // odd column. These four calls therefore colour the whole table, whatever its size.
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c) table->setCellColor(r, c, colour);
}

KTools::List<Point> KELScatterFunc::GetDataCurve() const
{
    if (plot == nullptr || plot->curves.Count() == 0) return {};
    return plot->curves[0].points;
}

// ---- fits

void KELScatterFunc::ShowFitLine(const String& line)
{
    PlotSettings settings = plot->Settings();
    if (settings.titleLines.Count() < 2) settings.titleLines.Append(line);
    else settings.titleLines[1] = line;
    plot->ApplySettings(settings);
    plot->ComputeLayout();
    plot->UpdateTransform();
    plot->update();
}

namespace {

// Splits the points into two lists in which the same index belongs to the same point, the form
// that ScatterFit::Run takes.
ScatterFit::Outcome RunOn(const ObsScatterFunc& data, const ScatterFit::Kind& fit)
{
    KTools::List<double> xs;
    KTools::List<double> ys;
    for (int i = 0; i < data.points.Count(); ++i) {
        xs.Append(data.points[i].first);
        ys.Append(data.points[i].second);
    }
    return ScatterFit::Run(fit, xs, ys);
}

}  // namespace

// Both fit kinds end here. Without a plot there is nothing to draw into: nothing is fitted and
// the fit counts as failed, so that a caller never reads back a fit nobody saw. Too few points
// for the model fail in ScatterFit::Run before any fitter runs.
void KELScatterFunc::RunFit(const ScatterFit::Kind& fit)
{
    // Cleared first, so that each way out except the successful one counts as a failure.
    lastFitOk = false;
    if (plot == nullptr || data == nullptr) {
        fitKind = ScatterFit::kNoKind;
        return;
    }
    const ScatterFit::Outcome outcome = RunOn(*data, fit);
    if (outcome.ok) {
        // Curve 0 holds the data and curve 1 the fit. The first fit adds curve 1; later ones empty
        // and refill it, so a single fit is shown at a time.
        if (plot->curves.Count() < 2) plot->curves.AppendDefault();
        else plot->curves[1].points.Clear();
        plot->curves[1].points = outcome.samples;
        plot->ComputeLayout();
        plot->UpdateTransform();
        plot->update();
        ShowFitLine(outcome.titleLine);
        lastFitOk = true;
        return;
    }
    ShowFitLine(outcome.titleLine);
    // The curve of an earlier fit is taken away, since it would otherwise stand under the title
    // line of the fit that failed.
    if (plot->curves.Count() > 1) {
        plot->curves.Remove(plot->curves.Count() - 1);
        plot->ComputeLayout();
        plot->UpdateTransform();
        plot->update();
    }
    fitKind = ScatterFit::kNoKind;
}

void KELScatterFunc::FitPolynomial(int degree, const char* name)
{
    // The kind counts from 0 while the degree counts from 1, and a polynomial has one coefficient
    // more than its degree. A quadratic, degree 2, thus becomes kind 1 with 3 parameters.
    const ScatterFit::Kind fit{ScatterFit::kPolynomial, degree - 1, 0, "", "", name, degree + 1, nullptr};
    RunFit(fit);
}

void KELScatterFunc::FitNonlinear(KTools::ModelFunction model, int parameterCount, const char* name)
{
    // The kind is taken from the member `fitKind`, so a caller must set that before the call.
    // ApplyFit finds it set from outside; onCmdFit sets it itself.
    const ScatterFit::Kind fit{ScatterFit::kNonlinear, fitKind, 0, "", "", name, parameterCount, model};
    RunFit(fit);
}

void KELScatterFunc::ApplyFit()
{
    // On success the chosen family and kind stay as they were; on failure RunFit resets the kind,
    // which is how the caller learns of it.
    const ScatterFit::Kind* fit = ScatterFit::Find(fitFamily, fitKind);
    if (fit == nullptr) return;
    if (fit->family == ScatterFit::kPolynomial) FitPolynomial(fit->Degree(), fit->modelName);
    else FitNonlinear(fit->model, fit->parameterCount, fit->modelName);
}

long KELScatterFunc::onCmdFit(FX::FXObject*, FX::FXSelector sel, void*)
{
    const ScatterFit::Kind* fit = ScatterFit::FindByCommand(FXSELID(sel));
    if (fit == nullptr) return 1;
    // The polynomial fits take their family and kind after the fit, the others before it (the
    // model's starting values depend on it); a failed fit leaves the kind at -1 either way.
    if (fit->family == ScatterFit::kPolynomial) {
        FitPolynomial(fit->Degree(), fit->modelName);
        fitFamily = fit->family;
        // RunFit has already reset `fitKind` if the fit failed. Assigning the kind without asking
        // lastFitOk would hide that failure.
        fitKind = lastFitOk ? fit->kind : ScatterFit::kNoKind;
    } else {
        fitFamily = fit->family;
        fitKind = fit->kind;
        FitNonlinear(fit->model, fit->parameterCount, fit->modelName);
    }
    return 1;
}

// ---- edit mode and files

long KELScatterFunc::onCmdEditMode(FX::FXObject*, FX::FXSelector, void*)
{
    SetEditable(!editable);
    return 1;
}

long KELScatterFunc::onCmdOpen(FX::FXObject*, FX::FXSelector, void*)
{
    std::ifstream in;
    String path;
    if (!AskOpenFile(this, String("txt"), String(Translate("Text")), in, path)) return 1;
    // The points go into a list of their own first, so a read that fails halfway has not touched
    // the data.
    KTools::List<Point> read;
    if (!ScatterFile::ReadPoints(in, read)) {
        // What was read may be cut short: the editor keeps the data it has.
        ShowOpenError(this, path);
        return 1;
    }
    // The observers are suspended before the list is cleared, so neither the table nor the plot
    // works on a half-filled list or redraws for each point.
    for (int i = 0; i < data->observers.Count(); ++i) data->observers[i]->BeginUpdate(data);
    data->points.Clear();
    // The monitor ignores BeginUpdate and EndUpdate and goes on listening during the load, so the
    // first AddPoint sets this flag again.
    monitor->changed = false;
    for (int i = 0; i < read.Count(); ++i) data->AddPoint(read[i]);  // the monitor notes the change
    table->setTableSize(data->points.Count() + 1, 2);
    // Both views catch up here: the table rewrites its cells and the plot takes the points as a
    // whole.
    for (int i = 0; i < data->observers.Count(); ++i) data->observers[i]->EndUpdate(data);
    if (editable) SetEditable(false);
    return 1;
}

void KELScatterFunc::WritePoints(std::ofstream& out, const String& path)
{
    const bool written = ScatterFile::WritePoints(out, data->points);
    // CloseWritten stands first so that the stream is closed even if writing has failed. Its
    // result counts too: written text may still sit in the stream's buffer, and a full device then
    // shows up only when the buffer is emptied.
    if (!CloseWritten(out) || !written) ShowWriteError(this, path);
}

long KELScatterFunc::onCmdSave(FX::FXObject* sender, FX::FXSelector sel, void* ptr)
{
    if (currentFile.Length() == 0) return onCmdSaveAs(sender, sel, ptr);
    std::ofstream out(currentFile.CStr());
    if (!out.is_open()) {
        ShowWriteError(this, currentFile);
        return 1;
    }
    WritePoints(out, currentFile);
    return 1;
}

long KELScatterFunc::onCmdSaveAs(FX::FXObject*, FX::FXSelector, void*)
{
    std::ofstream out;
    String path;
    if (!AskSaveFile(this, String("txt"), String(Translate("Text")), out, path)) return 1;
    WritePoints(out, path);
    return 1;
}

long KELScatterFunc::onCmdAccept(FX::FXObject* sender, FX::FXSelector sel, void* ptr)
{
    // A cell still being edited counts as entered.
    if (table != nullptr) table->acceptInput(TRUE);
    // Like the commit above, this has to come before `changed` is read, or a last edit could be
    // missed and the question about saving left out.
    KelKit::FlushPendingEdits(this);
    if (monitor != nullptr && monitor->changed) {
        const FX::FXuint answer =
            UiPrompter::Current().Message(MessageKind::Question, this, Translate("Save File"),
                                          Tr("Save data to a file before closing?"), FX::MBOX_YES_NO);
        // Only an explicit No skips the save; any other answer leads to the file dialog.
        if (answer != KELMessageBox::ID_CLICKED_NO) onCmdSaveAs(sender, sel, ptr);
    }
    return FX::FXDialogBox::onCmdAccept(sender, sel, ptr);
}
