/*
 * Shows, edits and plots a spectrum, with each window working on its own copy. The display is the
 * entry point: it opens the import wizard, the editor or the plot, and takes over a new spectrum
 * only when the dialog was accepted. In the editor the table's text is the working state between
 * filling it and reading it back. The plot turns the spectrum into a point series and draws either
 * the current page or a chosen cycle range, while observed flags keep the toolbar in step.
 */
#include "gui/load_schedule/cycle_panels.hpp"


#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/controls/kel_float_table.hpp"
#include "gui/kit/controls/kel_icons.hpp"
#include "gui/kit/plots/kel_mxy_plot.hpp"
#include "gui/kit/dialogs/kel_top_levels.hpp"
#include "gui/kit/dialogs/ui_prompter.hpp"
#include "gui/kit/plots/xy_plot_popups.hpp"
#include "gui/load_schedule/models/load_schedule_edits.hpp"
#include "gui/load_schedule/cycle_file_wizard.hpp"
#include "ktools/io/message_catalog.hpp"

using namespace FX;
using KelLoad::SpectrumParser;
using KTools::String;
using KTools::Translate;

namespace {

// Six significant digits, padded to ten characters: 12345.678 becomes "   12345.7". ChangeLoads
// reads this text back, so doubling that cell gives 24691.4, worked out from the rounded figure.
String LoadText(double value) { return String::Format("%10.6g", value); }

void FitShell(FXWindow* window)
{
    FXWindow* shell = window->getShell();
    if (shell != nullptr) shell->resize(shell->getDefaultWidth(), shell->getDefaultHeight());
}

}  // namespace

// --- SpectrumGetFloat -------------------------------------------------------------------------

FXIMPLEMENT(SpectrumGetFloat, KELDialogPanel, nullptr, 0)

SpectrumGetFloat::SpectrumGetFloat(FXComposite* parent, KELDataMixin* data, const FXString& prompt, FXuint opts)
    : KELDialogPanel(parent, data, opts)
{
    // Accepted as it stands, 1 leaves the loads unchanged as a scale, but as an offset it adds 1
    // to each.
    value.Set(1.0);
    new FXLabel(this, prompt);
    new KELFloatFieldObs(&value, this, 10, nullptr, 0, FXuint(TEXTFIELD_REAL) | JUSTIFY_RIGHT | FRAME_SUNKEN | FRAME_THICK);
}

// --- LoadSpectrumEdit -------------------------------------------------------------------------

FXDEFMAP(LoadSpectrumEdit) LoadSpectrumEditMap[] = {
    FXMAPFUNC(SEL_COMMAND, LoadSpectrumEdit::ID_SCALE, LoadSpectrumEdit::onCmdScale),
    FXMAPFUNC(SEL_COMMAND, LoadSpectrumEdit::ID_OFFSET, LoadSpectrumEdit::onCmdOffset),
    FXMAPFUNC(SEL_COMMAND, LoadSpectrumEdit::ID_READ_FILE, LoadSpectrumEdit::onCmdReadFile),
};
FXIMPLEMENT(LoadSpectrumEdit, KELDialogContainer, LoadSpectrumEditMap, ARRAYNUMBER(LoadSpectrumEditMap))

LoadSpectrumEdit::LoadSpectrumEdit(FXComposite* parent, FXuint opts) : KELDialogContainer(parent, opts)
{
    table = new KELFloatTable(this, nullptr, 0, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    // The button row is a child of the parent, not of this container, so it is laid out next to
    // the table's container. Its messages still come here through the target argument.
    auto* buttons = new FXHorizontalFrame(parent, FXuint(LAYOUT_FILL_X) | PACK_UNIFORM_WIDTH);
    scaleButton = new FXButton(buttons, Translate("Scale"), nullptr, this, ID_SCALE);
    offsetButton = new FXButton(buttons, Translate("Offset"), nullptr, this, ID_OFFSET);
    readButton = new FXButton(buttons, Translate("Read file"), nullptr, this, ID_READ_FILE);
    // Until SetSpectrum is called, the table has the default five rows.
    BuildTable();
}

void LoadSpectrumEdit::BuildTable()
{
    table->setTableSize(rowCount, 3);
    // The vertical scroller appears only when rows are hidden: 45 ranges show 30 rows with a
    // scroller, 12 ranges show all 12 without one.
    table->setScrollStyle(FXuint(HSCROLLER_NEVER) | (rowCount > kMaxVisibleRows ? VSCROLLER_ALWAYS : VSCROLLER_NEVER));
    FXFont* font = table->getFont();
    // A FOX font can be measured only once it has been created, and this may run before the window
    // itself is created.
    if (!font->id()) font->create();
    // Ten digits match the width that LoadText pads to.
    const int width = font->getTextWidth("0000000000");
    for (int c = 0; c < 3; ++c) table->setColumnWidth(c, width);
    table->setVisibleRows(rowCount < kMaxVisibleRows ? rowCount : kMaxVisibleRows);
    table->setVisibleColumns(3);
    table->setColumnText(0, "S max");
    table->setColumnText(1, "S min");
    table->setColumnText(2, "Count");
    // Row labels count from 1, the same numbering that GetSpectrum uses in its error message.
    for (int r = 0; r < rowCount; ++r) table->setRowText(r, String::Format("%d", r + 1).CStr());
}

void LoadSpectrumEdit::FillTable()
{
    // Both bounds matter: the table has rowCount rows, so a longer spectrum must not write past
    // them.
    for (int i = 0; i < spectrum.ranges.Count() && i < rowCount; ++i) {
        const LoadSpectrum::SpectrumItem& item = spectrum.ranges[i];
        table->setItemText(i, 0, LoadText(item.smax).CStr());
        table->setItemText(i, 1, LoadText(item.smin).CStr());
        table->setItemText(i, 2, String::Format("%d", item.count).CStr());
    }
}

void LoadSpectrumEdit::SetSpectrum(const LoadSpectrum& source)
{
    spectrum = source;
    // The order is fixed: BuildTable sizes the table from rowCount, and FillTable can only write
    // to rows that exist.
    rowCount = spectrum.ranges.Count();
    BuildTable();
    FillTable();
}

bool LoadSpectrumEdit::GetSpectrum(LoadSpectrum& target)
{
    KelLoad::TextRows cells;
    // Cells are collected as plain text, row by row; turning them into numbers and checking the
    // counts is left to FromTable, which also gets the spectrum held so far.
    for (int r = 0; r < table->getNumRows(); ++r) {
        KTools::List<String> row;
        for (int c = 0; c < 3; ++c) row.Append(table->getItemText(r, c).text());
        cells.Append(row);
    }
    const KelLoad::SpectrumBuild built = SpectrumParser::FromTable(spectrum, cells);
    if (!built.ok) {
        UiPrompter::Current().Message(MessageKind::Error, getShell(), Translate("Load spectrum"),
                                      String::Format("%s %d: %s", Translate("Row"), built.faultRow + 1,
                                                     built.reason.CStr())
                                          .CStr());
        return false;
    }
    // The editor's own copy moves along with the target, so the next read starts from the accepted
    // values. On the failure path above neither one is touched.
    spectrum = built.spectrum;
    target = spectrum;
    return true;
}

void LoadSpectrumEdit::ChangeLoads(double value, bool multiply)
{
    // Works on the cell text rather than on the spectrum, so values typed but not yet read back
    // are included. Column 2, the count, is left out by the inner bound. The result reaches the
    // spectrum only through GetSpectrum.
    for (int r = 0; r < rowCount && r < table->getNumRows(); ++r)
        for (int c = 0; c < 2; ++c) {
            const double old = SpectrumParser::ReadNumber(table->getItemText(r, c).text());
            table->setItemText(r, c, LoadText(multiply ? old * value : old + value).CStr());
        }
}

void LoadSpectrumEdit::AskAndChange(const char* title, const char* prompt, bool multiply)
{
    KELDialogBox dialog(this, Translate(title));
    auto* panel = new SpectrumGetFloat(dialog.container, &dialog, Translate(prompt));
    // An answer of 0 means the prompt was dismissed, and the table stays as it is. The panel
    // belongs to the dialog, so its value has to be read before the dialog goes out of scope.
    if (UiPrompter::Current().RunModal(dialog) == 0) return;
    ChangeLoads(panel->value.Get(), multiply);
}

long LoadSpectrumEdit::onCmdScale(FXObject*, FXSelector, void*)
{
    AskAndChange("Scale value", "Scale amount: ", true);
    return 1;
}

long LoadSpectrumEdit::onCmdOffset(FXObject*, FXSelector, void*)
{
    AskAndChange("Offset value", "Offset amount: ", false);
    return 1;
}

long LoadSpectrumEdit::onCmdReadFile(FXObject*, FXSelector, void*)
{
    SpectrumWizard wizard(this);
    if (!wizard.Execute()) return 1;
    // Only the editor's copy is replaced here; the owner sees the new spectrum when it calls
    // GetSpectrum. Refilling the table overwrites cell edits that were not read back.
    wizard.GetSpectrum(spectrum);
    rowCount = spectrum.ranges.Count();
    BuildTable();
    FillTable();
    // The number of visible rows may have changed with the file, so the dialog is sized to fit
    // again.
    FitShell(this);
    return 1;
}

// --- LoadSpectrumView -------------------------------------------------------------------------

FXDEFMAP(LoadSpectrumView) LoadSpectrumViewMap[] = {
    FXMAPFUNC(SEL_COMMAND, LoadSpectrumView::ID_ZOOM_IN, LoadSpectrumView::onCmdZoomIn),
    FXMAPFUNC(SEL_COMMAND, LoadSpectrumView::ID_ZOOM_OUT, LoadSpectrumView::onCmdZoomOut),
    FXMAPFUNC(SEL_COMMAND, LoadSpectrumView::ID_PREVIOUS, LoadSpectrumView::onCmdPrevious),
    FXMAPFUNC(SEL_COMMAND, LoadSpectrumView::ID_NEXT, LoadSpectrumView::onCmdNext),
};
FXIMPLEMENT(LoadSpectrumView, FXVerticalFrame, LoadSpectrumViewMap, ARRAYNUMBER(LoadSpectrumViewMap))

LoadSpectrumView::LoadSpectrumView(FXComposite* parent, FXuint opts) : FXVerticalFrame(parent, opts)
{
    auto* bar = new FXHorizontalFrame(this, FXuint(FRAME_RAISED) | LAYOUT_FILL_X);
    const FXuint tool = FXuint(BUTTON_TOOLBAR) | FRAME_RAISED;
    FXWindow* navigation[4] = {
        new FXButton(bar, "+", nullptr, this, ID_ZOOM_IN, tool),
        new FXButton(bar, "-", nullptr, this, ID_ZOOM_OUT, tool),
        new FXArrowButton(bar, this, ID_PREVIOUS, FXuint(ARROW_LEFT) | tool | LAYOUT_FILL_Y, 0, 0, 20),
        new FXArrowButton(bar, this, ID_NEXT, FXuint(ARROW_RIGHT) | tool | LAYOUT_FILL_Y, 0, 0, 20),
    };
    // Entry i here switches navigation[i], so both arrays must keep the same order: zoom in, zoom
    // out, previous, next.
    ObsBool* flags[4] = {&zoomInEnabled, &zoomOutEnabled, &prevEnabled, &nextEnabled};
    for (int i = 0; i < 4; ++i) {
        auto group = std::make_unique<KELEnableGroupObs>(*flags[i]);
        group->AddWidget(navigation[i]);
        groups_.Append(std::move(group));
    }
    new KELCheckButtonObs(&rangeMode, bar, Translate("Specify range  "));
    // The start and end fields can be used only while the range mode is on, the state in which
    // UpdateFlags turns the four navigation buttons off.
    auto range = std::make_unique<KELEnableGroupObs>(rangeMode);
    range->AddWidget(new FXLabel(bar, Translate("Start")));
    range->AddWidget(new KELIntFieldObs(&startCycle, bar, 10, nullptr, 0, FXuint(TEXTFIELD_INTEGER) | JUSTIFY_RIGHT | FRAME_SUNKEN | FRAME_THICK));
    range->AddWidget(new FXLabel(bar, Translate("End")));
    range->AddWidget(new KELIntFieldObs(&endCycle, bar, 10, nullptr, 0, FXuint(TEXTFIELD_INTEGER) | JUSTIFY_RIGHT | FRAME_SUNKEN | FRAME_THICK));
    groups_.Append(std::move(range));

    const bool twice = KELFloatTable::DoubleSize();
    // The kit's plot settings with the program's plot font for the title and axis texts.
    PlotSettings settings = KelKit::XYPlotSettings(Translate("cycle"), Translate("load"), String(), false, false);
    settings.curveLineWidth = 1;
    auto* frame = new FXVerticalFrame(this, FRAME_SUNKEN | FRAME_THICK | LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0,
                                      0, 0);
    plot = new KELMXYPlot(frame, settings, nullptr, 0, FXuint(LAYOUT_FIX_WIDTH) | LAYOUT_FIX_HEIGHT | LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0,
                          twice ? 1024 : 512, twice ? 632 : 316);
    // These values are set before the view observes rangeMode, so setting them does not call
    // Update and draw a page from a series that is not there yet.
    zoomInEnabled.Set(true);
    zoomOutEnabled.Set(false);
    prevEnabled.Set(false);
    nextEnabled.Set(false);
    rangeMode.Set(false);
    startCycle.AddObserver(static_cast<IntObserver*>(this), 1);
    endCycle.AddObserver(static_cast<IntObserver*>(this), 2);
    rangeMode.AddObserver(static_cast<BoolObserver*>(this), 0);
}

LoadSpectrumView::~LoadSpectrumView()
{
    startCycle.RemoveObserver(static_cast<IntObserver*>(this));
    endCycle.RemoveObserver(static_cast<IntObserver*>(this));
    rangeMode.RemoveObserver(static_cast<BoolObserver*>(this));
    // The groups are released while the flags they were built on and the widgets they hold still
    // exist.
    groups_.Clear();
}

void LoadSpectrumView::SetSpectrum(const LoadSpectrum& source)
{
    spectrum = source;
    // The position inside the copy goes back to the start before the series is built from it; the
    // caller's spectrum keeps its own position.
    spectrum.curRange = 0;
    spectrum.curCount = 0;
    series = KelLoad::SpectrumSeries(spectrum);
    // Paging needs the number of points before DrawPage asks it for a page and UpdateFlags for the
    // possible moves.
    paging.Reset(series.NumPoints());
    DrawPage();
    UpdateFlags();
}

void LoadSpectrumView::Show(const KelLoad::PlotPoints& points, const KelLoad::AxisRange* axis)
{
    shownPoints = points;
    PlotSettings settings = plot->Settings();
    // Without an axis all four limits are left to the plot. With one, only the x limits are fixed,
    // and the flags for y stay as they were.
    if (axis == nullptr) {
        settings.flags &= ~(PlotFlag::kFixedXMin | PlotFlag::kFixedXMax | PlotFlag::kFixedYMin | PlotFlag::kFixedYMax);
    } else {
        settings.flags |= PlotFlag::kFixedXMin | PlotFlag::kFixedXMax;
        settings.xMin = axis->min;
        settings.xMax = axis->max;
    }
    PlotCurve curve;
    curve.points = points;
    plot->curves.Clear();
    plot->curves.Append(curve);
    // The curve and settings have to be in place before the layout is computed, and the transform
    // follows the layout. DrawPage relies on this when it reads xMax back straight after Show.
    plot->SetSettings(settings);
    plot->ComputeLayout();
    plot->UpdateTransform();
    plot->update();
}

void LoadSpectrumView::DrawPage()
{
    const KelLoad::PlotPoints points = series.Points(paging.firstPoint, paging.ShownCount());
    // The first drawing uses automatic limits to learn the plot's own x maximum, which later pages
    // and ranges are scaled from.
    if (!drawn) {
        Show(points, nullptr);
        // Both drawn and autoMaxX must be set before the range fields: Update ignores them until
        // drawn is true, and DrawRange uses autoMaxX.
        drawn = true;
        autoMaxX = plot->Settings().xMax;
        // Setting the range fields draws the range through their observers.
        startCycle.Set(1);
        // Each cycle takes two points, so a first page of 40 points gives an end cycle of 20.
        endCycle.Set(static_cast<int>(points.Count() / 2));
        return;
    }
    const KelLoad::AxisRange axis = paging.PageAxis(autoMaxX);
    Show(points, &axis);
}

void LoadSpectrumView::DrawRange()
{
    // The paging is left alone, so switching the range mode off brings back the page that was
    // shown before.
    const KelLoad::RangeView view = KelLoad::CycleRange(startCycle.Get(), endCycle.Get(), series.Cycles(), autoMaxX);
    Show(series.Points(view.firstPoint, view.count), &view.axis);
}

void LoadSpectrumView::UpdateFlags()
{
    // Page moves have no meaning while a range is shown, so all four buttons go off whatever the
    // paging would allow.
    if (rangeMode.Get()) {
        zoomInEnabled.Set(false);
        zoomOutEnabled.Set(false);
        prevEnabled.Set(false);
        nextEnabled.Set(false);
        return;
    }
    zoomInEnabled.Set(paging.CanZoomIn());
    zoomOutEnabled.Set(paging.CanZoomOut());
    nextEnabled.Set(paging.CanGoNext());
    prevEnabled.Set(paging.CanGoPrevious());
}

void LoadSpectrumView::Update(int, int)
{
    // Before the first page is drawn there is no x maximum to scale a range by, so changes to the
    // fields are ignored until then.
    if (drawn) DrawRange();
}

void LoadSpectrumView::Update(bool on, int)
{
    if (on) {
        UpdateFlags();
        DrawRange();
    } else {
        // Leaving the range mode redraws the page that paging still holds, then lets its state
        // decide which buttons come back.
        DrawPage();
        UpdateFlags();
    }
}

long LoadSpectrumView::onCmdZoomIn(FXObject*, FXSelector, void*)
{
    // The paging moves first because both calls below read it: one for the points and axis, the
    // other to switch off a button that has reached its limit. The other three commands follow the
    // same order.
    paging.ZoomIn();
    DrawPage();
    UpdateFlags();
    return 1;
}

long LoadSpectrumView::onCmdZoomOut(FXObject*, FXSelector, void*)
{
    paging.ZoomOut();
    DrawPage();
    UpdateFlags();
    return 1;
}

long LoadSpectrumView::onCmdPrevious(FXObject*, FXSelector, void*)
{
    paging.PreviousPage();
    DrawPage();
    UpdateFlags();
    return 1;
}

long LoadSpectrumView::onCmdNext(FXObject*, FXSelector, void*)
{
    paging.NextPage();
    DrawPage();
    UpdateFlags();
    return 1;
}

// --- LoadSpectrumDisplay ----------------------------------------------------------------------

FXDEFMAP(LoadSpectrumDisplay) LoadSpectrumDisplayMap[] = {
    FXMAPFUNC(SEL_COMMAND, LoadSpectrumDisplay::ID_SELECT, LoadSpectrumDisplay::onCmdSelect),
    FXMAPFUNC(SEL_COMMAND, LoadSpectrumDisplay::ID_EDIT, LoadSpectrumDisplay::onCmdEdit),
    FXMAPFUNC(SEL_COMMAND, LoadSpectrumDisplay::ID_DISPLAY, LoadSpectrumDisplay::onCmdDisplay),
};
FXIMPLEMENT(LoadSpectrumDisplay, FXSwitcher, LoadSpectrumDisplayMap, ARRAYNUMBER(LoadSpectrumDisplayMap))

LoadSpectrumDisplay::LoadSpectrumDisplay(ObsBool* changedFlag, FXComposite* parent, FXuint opts)
    : FXSwitcher(parent, opts | LAYOUT_FILL_X), changed(changedFlag)
{
    warningIcon = NewWarningIcon(getApp());
    // The order of creation matters: this frame becomes child 0 of the switcher and the one for an
    // existing spectrum child 1, the numbers Refresh passes to setCurrent.
    auto* none = new FXVerticalFrame(this, LAYOUT_FILL_X);
    auto* noneRow = new FXHorizontalFrame(none, LAYOUT_FILL_X);
    new FXLabel(noneRow, Translate("No spectrum "), warningIcon, FXuint(LABEL_NORMAL) | ICON_BEFORE_TEXT);
    new FXButton(noneRow, Translate("Select a load spectrum"), nullptr, this, ID_SELECT);
    auto* some = new FXVerticalFrame(this, LAYOUT_FILL_X);
    auto* someRow = new FXHorizontalFrame(some, LAYOUT_FILL_X);
    new FXLabel(someRow, Translate("Spectrum: "));
    new FXButton(someRow, Translate("Edit"), nullptr, this, ID_EDIT);
    new FXButton(someRow, Translate("Display"), nullptr, this, ID_DISPLAY);
    Refresh();
}

// A FOX label does not delete its icon, so the display owns it and frees it here.
LoadSpectrumDisplay::~LoadSpectrumDisplay() { delete warningIcon; }

void LoadSpectrumDisplay::SetSpectrum(const LoadSpectrum& source)
{
    // Takes a private copy and leaves the changed flag alone, since only the user's own commands
    // count as a change.
    spectrum = std::make_unique<LoadSpectrum>(source);
    Refresh();
}

// A spectrum without ranges is shown as "No spectrum", just like a null one. The pointer is tested
// before its ranges are read.
void LoadSpectrumDisplay::Refresh() { setCurrent(spectrum && spectrum->ranges.Count() > 0 ? 1 : 0); }

long LoadSpectrumDisplay::onCmdSelect(FXObject*, FXSelector, void*)
{
    SpectrumWizard wizard(this);
    if (!wizard.Execute()) return 1;
    // Created only after the wizard was accepted, so cancelling leaves a null spectrum null.
    if (!spectrum) spectrum = std::make_unique<LoadSpectrum>();
    wizard.GetSpectrum(*spectrum);
    Refresh();
    if (changed != nullptr) changed->Set(true);
    return 1;
}

long LoadSpectrumDisplay::onCmdEdit(FXObject*, FXSelector, void*)
{
    if (!spectrum) return 1;
    // Resized by the window manager: the spectrum's table takes the room.
    KELDialogBox dialog(this, Translate("Load spectrum"), DECOR_TITLE | DECOR_BORDER | DECOR_RESIZE);
    auto* editor = new LoadSpectrumEdit(dialog.container, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    // The editor gets a copy, so scaling, offsets or a file read inside it are lost when the
    // dialog is cancelled.
    editor->SetSpectrum(*spectrum);
    // The same dialog is run again after a rejected table, which keeps what the user typed.
    // GetSpectrum leaves the stored spectrum unchanged on failure, so cancelling then still keeps
    // the old one.
    for (;;) {
        if (UiPrompter::Current().RunModal(dialog) == 0) return 1;
        // A table whose counts pass what a spectrum holds is shown again for correction.
        if (editor->GetSpectrum(*spectrum)) break;
    }
    Refresh();
    if (changed != nullptr) changed->Set(true);
    return 1;
}

long LoadSpectrumDisplay::onCmdDisplay(FXObject*, FXSelector, void*)
{
    if (!spectrum) return 1;
    KELPopupFrame popup(this, Translate("Load spectrum"));
    auto* view = new LoadSpectrumView(popup.contentFrame, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    // The popup's windows are created before SetSpectrum, because that call already computes the
    // plot's layout and reads the axis maximum from it.
    popup.create();
    view->SetSpectrum(*spectrum);
    // The answer is not needed: the view only draws from its own copy, so neither the spectrum nor
    // the changed flag is affected.
    UiPrompter::Current().RunModal(popup);
    return 1;
}

// --- NumSpectraPanel --------------------------------------------------------------------------

FXIMPLEMENT(NumSpectraPanel, KELDialogPanel, nullptr, 0)

NumSpectraPanel::NumSpectraPanel(FXComposite* parent, KELDataMixin* data, FXuint opts) : KELDialogPanel(parent, data, opts)
{
    new FXLabel(this, Translate("Number of spectra: "));
    new KELIntFieldObs(&value, this, 5, nullptr, 0, FXuint(TEXTFIELD_INTEGER) | JUSTIFY_RIGHT | FRAME_SUNKEN | FRAME_THICK);
}

// The value starts at 0, which is not acceptable, so a count of 1 or more has to be set or typed
// before the panel is valid.
bool NumSpectraPanel::IsValid() { return KelLoad::NumSpectraAcceptable(value.Get()); }
