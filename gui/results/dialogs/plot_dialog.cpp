// The result dialog frame, its items and the export actions.
#include "gui/results/dialogs/plot_dialog.hpp"

#include <algorithm>
#include <fstream>
#include <iostream>

#include "core/app/files/table_labels.hpp"
#include "gui/base/plot_settings.hpp"
#include "gui/growth_params/units_panels.hpp"
#include "gui/kit/dialogs/ask_file.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/controls/eqn_buttons.hpp"
#include "gui/kit/dialogs/file_output_preview.hpp"
#include "gui/kit/plots/kel_canvas.hpp"
#include "gui/kit/dialogs/kel_dialog_box.hpp"
#include "gui/kit/controls/kel_equation.hpp"
#include "gui/kit/plots/kel_mxy_plot.hpp"
#include "gui/kit/dialogs/ui_prompter.hpp"
#include "gui/prefs/kel_view_opt_panel.hpp"
#include "gui/results/models/dialogs/axis_labels.hpp"
#include "gui/results/models/dialogs/export_write.hpp"
#include "gui/results/models/dialogs/path_drawing.hpp"
#include "gui/results/models/dialogs/result_frame_rules.hpp"
#include "ktools/io/message_catalog.hpp"
#include "ktools/io/settings.hpp"
#include "records/history/crack_growth.hpp"

using namespace FX;

namespace {

// Looks the text up in the message catalogue and copies the result into the toolkit's string type.
FXString Tr(const char* text) { return FXString(KTools::Translate(text)); }

// How much of the colour behind the model's faces shows through them in the 3-D view.
constexpr double kSeeThroughOpacity = 0.2;
// The crack's faces, kept plain to see but not hiding the front drawn along their edge.
constexpr double kCrackOpacity = 0.4;

}  // namespace

// The canvas of the result dialogs: the canvas, which otherwise keeps its paints to itself, tells
// its target of each one first, so that the dialog can fit the view on the first.
class ResultCanvas : public KELCanvas {
    FXDECLARE(ResultCanvas)
protected:
    // The toolkit's class macros create objects through a default constructor, so there has to be
    // one.
    ResultCanvas() = default;

public:
    ResultCanvas(FXComposite* parent, FXObject* target, FXSelector selector, FXuint options)
        : KELCanvas(parent, parent->getApp(), target, selector, options, 1, 1)
    {
    }

    long onPaint(FXObject* sender, FXSelector sel, void* ptr)
    {
        // The message is sent on under this canvas's own id, which the dialog's map ties to
        // onCanvasPaint. The answer is ignored: the canvas paints in either case.
        if (target != nullptr) target->tryHandle(this, FXSEL(SEL_PAINT, message), ptr);
        return KELCanvas::onPaint(sender, sel, ptr);
    }
};

// The toolkit finds handlers through this map and searches it before that of KELCanvas. Without
// the entry onPaint would not be reached, as declaring it in the class overrides nothing by
// itself.
FXDEFMAP(ResultCanvas) ResultCanvasMap[] = {
    FXMAPFUNC(SEL_PAINT, 0, ResultCanvas::onPaint),
};
FXIMPLEMENT(ResultCanvas, KELCanvas, ResultCanvasMap, ARRAYNUMBER(ResultCanvasMap))

// --- Items ---------------------------------------------------------------------------------

PlotDialogItem::PlotDialogItem(PlotDialogBase* owner, int itemKind, const KTools::String& itemName)
    : dialog(owner), kind(itemKind), name(itemName)
{
}

// A tab book takes its children in pairs, a tab and then its content, so both are made here in
// that order and nothing else may be added to the book between them.
void PlotDialogItem::Create(FXTabBook* book, FXuint tabOptions)
{
    tab = new KELEqnTabItem(book, name, tabOptions);
    content = new FXVerticalFrame(book, FRAME_RAISED | FRAME_THICK);
}

// The tab number serves as the plot number here, which holds while the plot pages come first.
// Other kinds pass -1 for no current plot, which turns the plot menus off.
void PlotDialogItem::Update()
{
    dialog->GetPlotManager().SetCurrentPlot(kind == kPlot ? dialog->CurrentTab() : -1);
}

void PlotDialogItem::EnableTab()
{
    // There is no tab until Create has run, so availability may be set earlier without effect.
    if (tab != nullptr) tab->enable();
}

void PlotDialogItem::DisableTab()
{
    if (tab != nullptr) tab->disable();
}

// --- Plot and table items --------------------------------------------------------------------

PlotDialogPlotItem::PlotDialogPlotItem(PlotDialogBase* owner, const KTools::String& itemName,
                                       const KTools::String& plotTitle, const KTools::String& xAxisLabel,
                                       const KTools::String& yAxisLabel, int xUnitKind, int yUnitKind, int flags,
                                       const KTools::List<KTools::String>* legendNames)
    : PlotDialogItem(owner, kPlot, itemName),
      title(plotTitle),
      xLabel(xAxisLabel),
      yLabel(yAxisLabel),
      xKind(xUnitKind),
      yKind(yUnitKind),
      tableFlags(flags),
      legend(legendNames)
{
    // Has the font setting read with the first plot item, ahead of Create, which uses it.
    PlotFont();
}

const KTools::String& PlotDialogPlotItem::PlotFont()
{
    // Read once for the whole run: a change of the setting shows only after a restart.
    static const KTools::String font = KTools::Settings::Instance().ReadString("prog_defs", "plot font");
    return font;
}

void PlotDialogPlotItem::Create(FXTabBook* book, FXuint tabOptions)
{
    // Makes the content frame that the plot's frame is placed in.
    PlotDialogItem::Create(book, tabOptions);
    plotFrame = new FXHorizontalFrame(content, FRAME_SUNKEN | FRAME_THICK | LAYOUT_FILL_X | LAYOUT_FILL_Y);
    PlotSettings settings;
    settings.titleFont = PlotFont();
    settings.axisFont = PlotFont();
    if (frontEnds) {
        // Marks the two ends of the front, at the normalised positions 0 and 1.
        settings.extraXLabels.Append(KTools::Pair<double, KTools::String>{0.0, KTools::String("A")});
        settings.extraXLabels.Append(KTools::Pair<double, KTools::String>{1.0, KTools::String("B")});
        settings.extraXLabelColor = FXRGBA(200, 0, 0, 255);
    }
    plot = new KELMXYPlot(plotFrame, settings, nullptr, 0, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    // The manager's number for this plot is kept, so that ShowCurves addresses the right plot
    // whatever tab the page is on.
    plotIndex = dialog->GetPlotManager().AddPlot(plot);
}

std::pair<KTools::String, KTools::String> PlotDialogPlotItem::MakeAxisLabels() const
{
    // The units the core writes the page's table in: without display units, the model's own.
    return ::BuildAxisLabels(xLabel, xKind, yLabel, yKind,
                             dialog->ShownUnits());
}

// Asks the dialog for a fresh table each time, so the page follows the choices and units in force
// now; nothing is cached between visits.
void PlotDialogPlotItem::Update()
{
    std::unique_ptr<FileOutputTable> table = dialog->GetOutputTable(tableFlags);
    // Without a table (a path the core cannot follow) the page shows no curves: those of the
    // previous choice would pass for values of the new one.
    ShowCurves(table ? CurvesFromTable(*table) : PlotCurveData());
}

void PlotDialogPlotItem::ShowCurves(const PlotCurveData& curves)
{
    PlotManager& manager = dialog->GetPlotManager();
    // Has to come first: the title and data calls below name no plot and go to the current one.
    manager.SetCurrentPlot(plotIndex);
    const auto labels = MakeAxisLabels();
    manager.SetPlotTitle(KTools::String(KTools::Translate(title.CStr())));
    // The item keeps just the pointer to the names it was given, so that list must outlive it.
    // Without one the curves get no names.
    manager.SetPlotData(curves, labels.first, labels.second,
                        legend != nullptr ? *legend : KTools::List<KTools::String>());
}

PlotDialogTableItem::PlotDialogTableItem(PlotDialogBase* owner) : PlotDialogItem(owner, kTable, "${\\sans Table}$") {}

void PlotDialogTableItem::Create(FXTabBook* book, FXuint tabOptions)
{
    PlotDialogItem::Create(book, tabOptions);
    tableFrame = new FXHorizontalFrame(content, FRAME_SUNKEN | FRAME_THICK | LAYOUT_FILL_X | LAYOUT_FILL_Y);
    table = new FilePreviewTable(tableFrame, nullptr, 0, FXuint(TABLE_READONLY) | LAYOUT_FILL_X | LAYOUT_FILL_Y);
    table->setVisibleRows(18);
    table->setVisibleColumns(4);
}

void PlotDialogTableItem::Update()
{
    // A table page has no plot for the plot menus to act on.
    dialog->GetPlotManager().SetCurrentPlot(-1);
    std::unique_ptr<FileOutputTable> cells = GetTable();
    if (!cells || table == nullptr) return;
    // LastRow and LastColumn are indices: a last row of 2 means three rows.
    const int rows = cells->LastRow() + 1;
    const int columns = cells->LastColumn() + 1;
    table->setTableSize(rows, columns);
    // The width of a "0" in the table's font is the unit for all widths below; 8 pixels stand in
    // when there is no font.
    const int zero = table->getFont() != nullptr ? table->getFont()->getTextWidth("0", 1) : 8;
    table->setRowHeaderWidth(zero * RowHeaderDigits(rows));
    for (int c = 0; c < columns; ++c) {
        // Formats the whole column before its texts and width are read.
        cells->FormatColumn(c);
        // The heading carries the column's unit label, the text the written file's header gives it.
        KTools::String heading = cells->GetColumnLabel(c);
        const KTools::String& units = cells->GetColumnUnits(c);
        // A column without a label is headed by its units alone, with no leading blank.
        if (units.Length() > 0) heading = heading.Length() > 0 ? heading + " " + units : units;
        table->setColumnText(c, FXString(heading.CStr()));
        for (int r = 0; r < rows; ++r) table->setItemText(r, c, FXString(cells->GetCellText(r, c).CStr()));
        // Wide enough for the longer of cells and heading, plus one character: cells of 9
        // characters under a heading of 2 give ten zeros' width, 70 pixels if a zero takes 7.
        table->setColumnWidth(c, zero * (std::max(cells->ColumnWidth(c), heading.Length()) + 1));
    }
    // Rows are numbered from 1 for the reader, though the cells count from 0.
    for (int r = 0; r < rows; ++r) table->setRowText(r, FXStringVal(r + 1));
}

PlotDialogPathItem::PlotDialogPathItem(PlotDialogBase* owner) : PlotDialogItem(owner, kPath, "${\\sans Path}$") {}

// The two message ids are those the page's buttons send to the dialog. The delimiter starts at 0,
// which is spaces, and the three bits are stored in the order spaces, tabs, commas.
PlotDialogExportItem::PlotDialogExportItem(PlotDialogBase* owner, int writeMessage, int previewMessage,
                                           int spacesBit, int tabsBit, int commasBit)
    : PlotDialogItem(owner, kExport, "${\\sans Export}$"),
      delimiter(0),
      writeId(writeMessage),
      previewId(previewMessage),
      bits{spacesBit, tabsBit, commasBit}
{
}

void PlotDialogExportItem::Create(FXTabBook* book, FXuint tabOptions)
{
    dialog->GetPlotManager().SetCurrentPlot(-1);
    PlotDialogItem::Create(book, tabOptions);
    // The lists are filled here, so GetFlags has no boxes to read before Create has run.
    contentItems = GetContentItems();
    optionItems = GetOptionItems();

    auto* page = new FXHorizontalFrame(content, FRAME_RAISED | FRAME_THICK | LAYOUT_FILL_X | LAYOUT_FILL_Y);
    auto* left = new FXVerticalFrame(page, LAYOUT_FILL_Y);
    new FXFrame(page, LAYOUT_FIX_WIDTH, 0, 0, 20, 1);
    auto* right = new FXGroupBox(page, Tr("Options"), FXuint(GROUPBOX_TITLE_LEFT) | FRAME_GROOVE | LAYOUT_FILL_Y);

    auto* delimiters = new FXGroupBox(left, Tr("Delimiters"), FXuint(GROUPBOX_TITLE_LEFT) | FRAME_GROOVE | LAYOUT_FILL_X);
    auto* delimiterRow = new FXHorizontalFrame(delimiters);
    // The values follow the order of the delimiter bits (0 spaces, 1 tabs, 2 commas), not the
    // order of the buttons on the page.
    new KELRadioButtonObs(&delimiter, 1, delimiterRow, Tr("Tabs"));
    new KELRadioButtonObs(&delimiter, 0, delimiterRow, Tr("Spaces"));
    new KELRadioButtonObs(&delimiter, 2, delimiterRow, Tr("Commas"));

    auto* contentBox = new FXGroupBox(left, Tr("Content"), FXuint(GROUPBOX_TITLE_LEFT) | FRAME_GROOVE | LAYOUT_FILL_X);
    FXHorizontalFrame* row = new FXHorizontalFrame(contentBox);
    for (const auto& item : contentItems) {
        // A label starting with "$" is a formula and is drawn as one, untranslated; any other goes
        // through the message catalogue.
        if (item->label.Length() > 0 && item->label.c_str()[0] == '$')
            item->button = new KELEqnCheckButtonObs(&item->value, row, item->label);
        else
            item->button = new KELCheckButtonObs(&item->value, row, Tr(item->label.c_str()));
        // Set after the button is bound to the value, so that the button shows the default as
        // well.
        item->value.Set(item->defaultOn);
        // Boxes stand side by side until an item closes its row; the next one then goes into a new
        // frame.
        if (item->endsRow) row = new FXHorizontalFrame(contentBox);
    }
    for (const auto& item : optionItems) {
        item->button = new KELCheckButtonObs(&item->value, right, Tr(item->label.c_str()));
        item->value.Set(item->defaultOn);
    }

    auto* buttons = new FXHorizontalFrame(left, LAYOUT_FILL_X);
    // The target is the dialog, not this item: the dialog's message map leads to onWriteFile,
    // which finds this page again through ExportItem.
    new FXButton(buttons, Tr("Write file"), nullptr, dialog, FXSEL(SEL_COMMAND, writeId), BUTTON_NORMAL);
    new FXButton(buttons, Tr("Preview"), nullptr, dialog, FXSEL(SEL_COMMAND, previewId), BUTTON_NORMAL);
}

// Changes the caller's flags in place, with the bits this page was built with; the page's own
// choice is left as it is, so the preview can use it for a delimiter of its own.
int PlotDialogExportItem::SetDelimiterFlag(int choice, int& flags) const
{
    return ::SetDelimiterFlag(choice, flags, bits);
}

// Builds the request from the delimiter's bit and the flag of each checked box, joined by "or".
// With commas chosen and one content box checked, the result is the commas bit plus that box's
// flag.
int PlotDialogExportItem::GetFlags() const
{
    int flags = 0;
    SetDelimiterFlag(delimiter.Get(), flags);
    for (const auto& item : contentItems)
        if (item->value.Get()) flags |= item->flag;
    for (const auto& item : optionItems)
        if (item->value.Get()) flags |= item->flag;
    return flags;
}

// --- The frame -----------------------------------------------------------------------------

FXDEFMAP(PlotDialogBase) PlotDialogBaseMap[] = {
    FXMAPFUNC(SEL_PAINT, PlotDialogBase::ID_CANVAS, PlotDialogBase::onCanvasPaint),
    FXMAPFUNC(SEL_COMMAND, PlotDialogBase::ID_TAB_BOOK, PlotDialogBase::onTabChanged),
    FXMAPFUNC(SEL_COMMAND, PlotDialogBase::ID_WRITE_FILE, PlotDialogBase::onWriteFile),
    FXMAPFUNC(SEL_COMMAND, PlotDialogBase::ID_PREVIEW, PlotDialogBase::onPreview),
};
FXIMPLEMENT(PlotDialogBase, FXVerticalFrame, PlotDialogBaseMap, ARRAYNUMBER(PlotDialogBaseMap))

PlotDialogBase::PlotDialogBase(FXComposite* parent) : FXVerticalFrame(parent, LAYOUT_FILL_X | LAYOUT_FILL_Y) {}

// The dialog owns a copy of the display and keeps no reference to the caller's object.
PlotDialogBase::PlotDialogBase(FXComposite* parent, const DisplayObject& shown)
    : FXVerticalFrame(parent, LAYOUT_FILL_X | LAYOUT_FILL_Y), display(std::make_unique<DisplayObject>(shown))
{
}

// The units are copies too, so a conversion made in this dialog does not change those of the
// caller.
PlotDialogBase::PlotDialogBase(FXComposite* parent, const ViewCameraSet& view, Units feCode, Units displayCode,
                               const FlawGeometry::LocalSegmentOrientList& frames, const DisplayObject& shown)
    : FXVerticalFrame(parent, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4),
      display(std::make_unique<DisplayObject>(shown)),
      frontFrames(frames),
      viewRecord(view),
      feUnits(feCode),
      displayUnits(displayCode)
{
}

PlotDialogBase::~PlotDialogBase()
{
    // The menu bar and its panes are this frame's children, deleted only after these members:
    // the manager deletes them now, while they exist, and they are gone when the children go.
    plotManager.reset();
    // The panel and the canvas are children too: they must not draw a display that is gone.
    if (viewPanel != nullptr) viewPanel->AttachDisplay(nullptr, false);
    if (canvas != nullptr) canvas->SetViewController(nullptr);
}

void PlotDialogBase::create()
{
    // The toolkit's own creation comes first. The first tab is then the current one, which a
    // derived create() relies on when it calls UpdateCurrentItem.
    FXVerticalFrame::create();
    currentTab = 0;
}

// The owner and the modal state are set before the menus are built. The dialog also becomes the
// manager's units delegate, through which ConvertUnits is reached.
void PlotDialogBase::ConnectPlot(FXTopWindow* owner, unsigned menuMask, int closeMode)
{
    plotManager->owner = owner;
    plotManager->modal = closeMode != 0;
    plotManager->BuildMenus(this, menuMask);
    plotManager->unitsDelegate = this;
}

void PlotDialogBase::CreateMenus(PlotDialogBase* dialog, FXTopWindow* owner, unsigned menuMask, bool modal)
{
    // A null dialog is ignored.
    if (dialog != nullptr) dialog->ConnectPlot(owner, menuMask, modal ? 1 : 0);
}

// Puts the canvas, the view panel and the column of controls and tabs side by side. The items must
// already be in the list, since their pages are made here. Returns the still empty frame above the
// tabs, for the derived dialog's choices.
FXComposite* PlotDialogBase::BuildLayout()
{
    auto* row = new FXHorizontalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);
    auto* canvasFrame = new FXVerticalFrame(row, FRAME_SUNKEN | FRAME_THICK | LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0,
                                            0, 0, 0, 0, 0);
    // This dialog is the target, so each paint arrives first at onCanvasPaint under ID_CANVAS.
    canvas = new ResultCanvas(canvasFrame, this, ID_CANVAS, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    auto* panelFrame = new FXVerticalFrame(row, LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);
    // The fronts toggle is offered only by a dialog built before it is shown.
    FXuint parts = KELViewOptPanel::kAllParts;
    if (shown()) parts &= ~KELViewOptPanel::kFrontsToggle;
    viewPanel = new KELViewOptPanel(panelFrame, canvas, viewRecord, display.get(), this, nullptr, this, this, parts);
    auto* column = new FXVerticalFrame(row, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);
    controlFrame = new FXVerticalFrame(column, LAYOUT_FILL_X);
    tabBook = new FXTabBook(column, this, ID_TAB_BOOK, FXuint(PACK_UNIFORM_WIDTH) | LAYOUT_FILL_X | LAYOUT_FILL_Y);
    // Made in list order, so that a tab's number is also the index of its item; UpdateCurrentItem
    // depends on this.
    for (const auto& item : items) item->Create(tabBook, TAB_TOP_NORMAL);
    return controlFrame;
}

// Calls virtual methods for the pages and the choices, so it has to be run from the derived
// class's constructor or later: from this class's constructor the versions that only print a
// message would be called.
void PlotDialogBase::Build()
{
    items = CreateItems();
    // BuildLayout runs first, as its result is the argument: the choices are placed in the frame
    // it returns.
    CreateDataOptions(BuildLayout());
    // The mesh and solid groups show the same model in two ways, so one is on while the other is
    // off, as in SetMeshOn.
    display->SetGroupVisible("mesh", false);
    display->SetGroupVisible("solid", true);
    // The fronts these dialogs plot lie inside the model: its faces are seen through, so that
    // the front shows with the model's edges (and the crack's faces) around it.
    display->MakeGroupTranslucent("solid", kSeeThroughOpacity);
    display->MakeGroupTranslucent("mesh", kSeeThroughOpacity);
    display->MakeGroupTranslucent("crack", kCrackOpacity);
    ShowFrontView(0);
}

// Turns the view to the given front, starting from the panel's current camera. If no camera can be
// made for the front, the view stays as it is.
void PlotDialogBase::ShowFrontView(int front)
{
    if (viewPanel == nullptr) return;
    // The cast has the const form of GetViewRecord called, as the record is only read here.
    const ViewCameraSet* record = static_cast<const KELViewOptPanel*>(viewPanel)->GetViewRecord();
    const KELView::Camera current = record != nullptr ? record->current : KELView::Camera();
    if (const auto camera = FrontViewCamera(frontFrames, front, current)) viewPanel->SetCamera(*camera);
}

void PlotDialogBase::DrawFront(int crackStep, int front)
{
    if (shownGrowth != nullptr) {
        const int steps = shownGrowth->steps.Count();
        // A negative step counts from the end: with two steps, -1 becomes 1, the newest.
        if (crackStep < 0) crackStep += steps;
        // A negative front counts back in the same way, so -1 is the last front of its step. The
        // range check keeps an invalid step from being used as an index; such a step is passed on
        // unchanged.
        if (front < 0 && crackStep >= 0 && crackStep < steps) front += shownGrowth->steps[crackStep].fronts.Count();
        ::DrawFront(*display, *shownGrowth, crackStep, front);
        return;
    }
    // Without a history the group is emptied all the same.
    display->ClearGroup("labels");
    // Clearing the group does not by itself redraw the picture.
    display->Render();
}

// Shows the model either as mesh or as solid, never both. With `redraw` false several changes can
// be made before one drawing.
void PlotDialogBase::SetMeshOn(bool on, bool redraw)
{
    display->SetGroupVisible("mesh", on);
    display->SetGroupVisible("solid", !on);
    if (redraw) display->Render();
}

// Affects the "fronts" group alone; the front drawn for the plot is in "labels" and stays visible.
void PlotDialogBase::SetFrontsOn(bool on, bool redraw)
{
    display->SetGroupVisible("fronts", on);
    if (redraw) display->Render();
}

void PlotDialogBase::SetTemplateOn(bool on, bool redraw)
{
    display->SetGroupVisible("template", on);
    if (redraw) display->Render();
}

// Changes the units results are shown in; the model's own units are only passed to the panel.
void PlotDialogBase::ConvertUnits()
{
    KELDialogBox box(this, Tr("Unit Conversion"));
    auto* panel = new UnitsFixedConvPanel(box.container, &box, static_cast<int>(feUnits.code),
                                          static_cast<int>(displayUnits.code));
    // Cancelling leaves the units and the page untouched.
    if (!UiPrompter::Current().RunModal(box)) return;
    // The panel is a child of the box and still exists here, as the box lives until the method
    // ends.
    displayUnits = Units(static_cast<std::uint32_t>(panel->displayUnits.GetUnitFlags()));
    // The current page alone is redrawn; the others ask for a table in the new units when their
    // tab is opened.
    UpdateCurrentItem();
}

// Fits the view once, at the first paint, when the canvas has its real size. Later paints leave
// alone whatever view the user has chosen.
long PlotDialogBase::onCanvasPaint(FXObject*, FXSelector, void*)
{
    if (!viewFitted && display != nullptr && viewPanel != nullptr) {
        // Set before fitting, because the fit can itself cause a paint, which would otherwise
        // start another fit.
        viewFitted = true;
        // Framed on the front drawn for the plot (as seen from the front's view), else on the
        // whole model.
        KTools::Vec3D min, max;
        if (display->GetGroupBounds("labels", min, max)) {
            const KTools::Vec3D extent = max - min;
            // The centre of the box and half its longest side: bounds from (0, 0, 0) to (4, 2, 1)
            // give the centre (2, 1, 0.5) and the size 2.
            viewPanel->FitView(0.5 * (min + max), 0.5 * std::max(extent.x, std::max(extent.y, extent.z)), true);
        } else {
            viewPanel->ResetView(true);
        }
    }
    return 0;  // the canvas paints on
}

// Refreshes the page in front and no other; the rest catch up when their tab is opened. A negative
// tab counts from the end, so -1 of 8 pages is page 7, and an empty list does nothing.
void PlotDialogBase::UpdateCurrentItem()
{
    const int n = static_cast<int>(items.size());
    const int index = currentTab < 0 ? currentTab + n : currentTab;
    if (index >= 0 && index < n) items[index]->Update();
}

// Reached when a derived dialog supplies no pages of its own; the dialog is then built without
// tabs.
std::vector<std::unique_ptr<PlotDialogItem>> PlotDialogBase::CreateItems()
{
    std::cerr << "base class CreateItems" << std::endl;
    return {};
}

void PlotDialogBase::CreateDataOptions(FXComposite*) { std::cerr << "base class CreateDataOptions" << std::endl; }

// The null result is one callers must expect: a plot page then shows no curves.
std::unique_ptr<FileOutputTable> PlotDialogBase::GetOutputTable(int)
{
    std::cerr << "base class GetOutputTable" << std::endl;
    return nullptr;
}

void PlotDialogBase::WriteFile(const KTools::String&, int, FileOutputTable*, const KTools::String&)
{
    std::cerr << "base class WriteFile" << std::endl;
}

FileOutputPreview* PlotDialogBase::MakePreview(int flags, FXComposite* parent)
{
    // Held by the dialog because the preview gets a bare pointer; it must stay until the preview
    // is gone. The next preview replaces it.
    previewTable = GetOutputTable(flags);
    // A dialog without tables previews an empty one rather than nothing.
    if (!previewTable) previewTable = std::make_unique<FileOutputTable>();
    return new FileOutputPreview(parent, previewTable.get());
}

// Finds the export page by its place at the end of the list; a dialog that puts another page last
// gets null. The check of the kind is what makes the cast valid.
PlotDialogExportItem* PlotDialogBase::ExportItem() const
{
    if (items.empty() || items.back()->Kind() != PlotDialogItem::kExport) return nullptr;
    return static_cast<PlotDialogExportItem*>(items.back().get());
}

// Shared by the direct write and the preview. The derived WriteFile does the writing, and a
// failure comes back as a message to show, so no exception leaves this method for the toolkit's
// event loop by that way.
void PlotDialogBase::AskAndWrite(int flags, FileOutputTable* table, const KTools::String& format)
{
    std::ofstream out;
    KTools::String path;
    // False when the user cancels; nothing is written then.
    if (!AskSaveFile(this, "txt", KTools::Translate("Export file name"), out, path)) return;
    // The stream served to open the chosen file; it is closed so that WriteFile can open the file
    // again by its name.
    out.close();
    const auto failure = WriteExportFile(path, [&] { WriteFile(path, flags, table, format); });
    if (failure)
        UiPrompter::Current().Message(MessageKind::Error, this, KTools::Translate("KELVANE Error"),
                                      FXString(failure->message.c_str()), MBOX_OK);
}

long PlotDialogBase::onWriteFile(FXObject*, FXSelector, void*)
{
    PlotDialogExportItem* item = ExportItem();
    if (item == nullptr) return 1;
    // No table and no format: WriteFile has the flags alone to go by.
    AskAndWrite(item->GetFlags(), nullptr, KTools::String());
    return 1;
}

// Shows the file as it would be written and, if accepted, writes it with the changes made in the
// preview.
long PlotDialogBase::onPreview(FXObject*, FXSelector, void*)
{
    PlotDialogExportItem* item = ExportItem();
    if (item == nullptr) return 1;
    int flags = item->GetFlags();
    KELDialogBox box(this, Tr("File Preview"), DECOR_TITLE | DECOR_BORDER | DECOR_RESIZE);
    FileOutputPreview* preview = MakePreview(flags, box.container);
    // The preview opens with the export page's delimiter.
    preview->delimiter.Set(item->GetDelimiter());
    box.acceptButton->setText(Tr("Write File"));
    if (!UiPrompter::Current().RunModal(box)) return 1;
    // The delimiter may have been changed in the preview, and that choice is the one written. The
    // flags are local, so the export page keeps its own.
    item->SetDelimiterFlag(preview->delimiter.Get(), flags);
    FileOutputTable* shown = preview->Current();
    // Has to happen while the box is alive, since the table and its format are taken from the
    // preview inside it.
    AskAndWrite(flags, shown, shown != nullptr ? shown->GetFormatSpec() : KTools::String());
    return 1;
}

long PlotDialogBase::onTabChanged(FXObject*, FXSelector, void* ptr)
{
    // Lets go of the mouse if this frame still holds it, before the page's update, which may ask
    // for a new table.
    if (grabbed()) ungrab();
    // The tab book passes the new tab's number in the pointer itself, not an address: 6 selects
    // items[6]. It must be stored before the update, which reads it.
    currentTab = static_cast<int>(reinterpret_cast<FXival>(ptr));
    UpdateCurrentItem();
    return 1;
}
