#include "gui/results/growth_result_dialogs.hpp"

#include <algorithm>
#include <exception>

#include "core/app/kel_core.hpp"
#include "core/app/result_file_options.hpp"
#include "gui/kit/bound_controls.hpp"
#include "gui/kit/kel_mxy_plot.hpp"
#include "gui/plot_settings.hpp"
#include "gui/results/models/axis_labels.hpp"
#include "gui/results/models/growth_dialog_data.hpp"
#include "gui/results/models/path_drawing.hpp"
#include "gui/results/models/result_choosers.hpp"
#include "ktools/fem/results/material_table.hpp"
#include "ktools/io/message_catalog.hpp"
#include "records/base/file_read_error.hpp"
#include "records/base/units.hpp"
#include "records/growth/growth_params.hpp"
#include "records/history/crack_growth.hpp"
#include "records/sif_paths/sif_hist_params.hpp"

using namespace FX;
using Rules = GrowthResultRules;

namespace {

FXString Tr(const char* text) { return FXString(KTools::Translate(text)); }

KTools::List<KTools::String> Names(std::initializer_list<const char*> names)
{
    KTools::List<KTools::String> list;
    for (const char* name : names) list.Append(KTools::String(name));
    return list;
}

// The pages of the optional quantities among the nine plot pages.
constexpr int kStaticPage = 4;
constexpr int kHoldPage = 5;
constexpr int kTempPage = 8;

// A table the dialog may not get: the core's errors (a path it cannot follow) give none, so a
// page shows nothing instead of the failure escaping the toolkit's event loop.
std::unique_ptr<FileOutputTable> TableOrNone(PlotDialogBase* dialog, unsigned flags)
{
    try {
        return dialog->GetOutputTable(static_cast<int>(flags));
    } catch (const KTools::ExceptBase&) {
        return nullptr;
    }
}

}  // namespace

// --- The quantity pages ----------------------------------------------------------------------

GrowthPlotItem::GrowthPlotItem(PlotDialogBase* owner, KsGrowthCommon* growthCommon, const KTools::String& pageName,
                               const KTools::String& plotTitle, const KTools::String& xAxis,
                               const KTools::String& yAxis, int xUnitKind, int yUnitKind, unsigned tableSelector,
                               const KTools::List<KTools::String>& names)
    : PlotDialogItem(owner, kPlot, pageName),
      common(growthCommon),
      title(plotTitle),
      xLabel(xAxis),
      yLabel(yAxis),
      xKind(xUnitKind),
      yKind(yUnitKind),
      selector(tableSelector),
      curveNames(names)
{
}

void GrowthPlotItem::Create(FXTabBook* book, FXuint tabOptions)
{
    PlotDialogItem::Create(book, tabOptions);
    auto* frame = new FXHorizontalFrame(content, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    PlotSettings settings;
    auto* plot = new KELMXYPlot(frame, settings, nullptr, 0, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    plotIndex = common->Plots().AddPlot(plot);
}

void GrowthPlotItem::Update()
{
    std::unique_ptr<FileOutputTable> table = TableOrNone(dialog, selector);
    PlotCurveData curves;
    if (table && table->LastRow() >= 0) {
        for (int c = 1; c <= table->LastColumn(); ++c) {
            PlotPoints points;
            for (int r = 0; r <= table->LastRow(); ++r)
                points.Append(KTools::UPair<double>{table->GetCellValue(r, 0), table->GetCellValue(r, c)});
            curves.Append(points);
        }
    }
    const auto labels = BuildAxisLabels(xLabel, xKind, yLabel, yKind, common->DisplayUnits());
    common->Plots().SetCurrentPlot(plotIndex);
    common->Plots().SetPlotTitle(KTools::String(KTools::Translate(title.CStr())));
    common->Plots().SetPlotData(curves, labels.first, labels.second, curveNames);
}

// --- The table page --------------------------------------------------------------------------

KsGrowthCommonTableItem::KsGrowthCommonTableItem(PlotDialogBase* owner, KsGrowthCommon* growthCommon)
    : PlotDialogItem(owner, kTable, "${\\sans Table}$"), common(growthCommon)
{
}

void KsGrowthCommonTableItem::Create(FXTabBook* book, FXuint tabOptions)
{
    PlotDialogItem::Create(book, tabOptions);
    grid = new FXTable(content, nullptr, 0, FXuint(TABLE_READONLY) | LAYOUT_FILL_X | LAYOUT_FILL_Y);
}

std::unique_ptr<FileOutputTable> KsGrowthCommonTableItem::GetTable()
{
    return TableOrNone(dialog, Rules::TableSelector(common->Available()));
}

void KsGrowthCommonTableItem::Update()
{
    std::unique_ptr<FileOutputTable> table = GetTable();
    const int rows = table ? table->LastRow() + 1 : 0;
    const int columns = table ? table->LastColumn() + 1 : 0;
    grid->setTableSize(rows, columns);
    for (int c = 0; c < columns; ++c) {
        // Numbers have no text until their column is rendered.
        table->FormatColumn(c);
        grid->setColumnText(c, FXString(table->GetColumnLabel(c).CStr()));
        for (int r = 0; r < rows; ++r) grid->setItemText(r, c, FXString(table->GetCellText(r, c).CStr()));
    }
}

// --- The export pages ------------------------------------------------------------------------

namespace {

PlotDialogExportItem::ChkItems Checks(const KTools::List<Rules::Check>& checks)
{
    PlotDialogExportItem::ChkItems list;
    for (int i = 0; i < checks.Count(); ++i) {
        auto item = std::make_unique<PlotDialogExportItem::ChkItem>();
        item->label = checks[i].label;
        item->flag = static_cast<int>(checks[i].flag);
        item->defaultOn = checks[i].onAtStart;
        item->endsRow = true;
        list.push_back(std::move(item));
    }
    return list;
}

}  // namespace

KsGrowthCommonExportItem::KsGrowthCommonExportItem(PlotDialogBase* owner, KsGrowthCommon* growthCommon)
    : PlotDialogExportItem(owner, PlotDialogBase::ID_WRITE_FILE, PlotDialogBase::ID_PREVIEW, Rules::kSpace,
                           Rules::kTab, Rules::kComma),
      common(growthCommon)
{
}

PlotDialogExportItem::ChkItems KsGrowthCommonExportItem::GetContentItems() { return Checks(Rules::ContentChecks()); }

PlotDialogExportItem::ChkItems KsGrowthCommonExportItem::GetOptionItems() { return Checks(Rules::OptionChecks(false)); }

PlotDialogExportItem::ChkItems KsPathGrowthExportItem::GetOptionItems() { return Checks(Rules::OptionChecks(true)); }

void KsGrowthCommonExportItem::Update()
{
    const Rules::Availability available = common->Available();
    for (const auto& item : ContentItems()) {
        if (item->button == nullptr) continue;
        if (Rules::CheckEnabled(static_cast<unsigned>(item->flag), available))
            item->button->enable();
        else
            item->button->disable();
    }
}

// --- The shared growth state -----------------------------------------------------------------

KsGrowthCommon::KsGrowthCommon()
    : event(0),
      kNames(Names({"$\\KI$", "$\\KII$", "$\\KIII$"})),
      rangeNames(Names({"$\\Delta K_{\\rm equiv}$", "$\\Delta K_{\\rm I}$", "$\\Delta K_{\\rm II}$",
                        "$\\Delta K_{\\rm III}$"})),
      equivNames(Names({"$\\Kmax^{\\rm equiv}", "$\\Kmin^{\\rm equiv}"})),
      plots(std::make_unique<PlotManager>())
{
}

KsGrowthCommon::KsGrowthCommon(KCore::KELCore* kelCore, CrackGrowth* growth, const GrowthEventList& leafEvents,
                               GrowthParams* params, const KTools::MaterialTable* materials)
    : KsGrowthCommon()
{
    core = kelCore;
    growthHistory = growth;
    events = leafEvents;
    growthParams = params;
    if (materials != nullptr) materialTable = std::make_unique<KTools::MaterialTable>(*materials);
}

KsGrowthCommon::~KsGrowthCommon() = default;

void KsGrowthCommon::CreateEventSelector(FXComposite* parent)
{
    auto* row = new FXHorizontalFrame(parent, LAYOUT_FILL_X);
    new FXLabel(row, Tr("Load event"), nullptr, FXuint(LABEL_NORMAL) | LAYOUT_CENTER_Y);
    eventListBox = new KELIntListBoxObs(&event, row, nullptr, 0, FXuint(FRAME_SUNKEN) | FRAME_THICK | LAYOUT_FILL_X);
}

void KsGrowthCommon::FillEventList()
{
    const int n = events.Count();
    if (eventListBox != nullptr) {
        eventListBox->clearItems();
        for (int i = 0; i < n; ++i) eventListBox->appendItem(FXString(events[i].second->Describe().CStr()));
        if (Rules::EventBoxEnabled(n))
            eventListBox->enable();
        else
            eventListBox->disable();
        eventListBox->setNumVisible(std::max(1, Rules::EventRows(n)));
    }
    event.Set(Rules::EventAfterFill(event.Get(), n));
}

int KsGrowthCommon::EventIndex() const
{
    const int n = events.Count();
    const int i = event.Get() < 0 ? event.Get() + n : event.Get();
    return i >= 0 && i < n ? i : -1;
}

int KsGrowthCommon::EventNode() const
{
    const int i = EventIndex();
    return i >= 0 ? events[i].first : -1;
}

LoadEvent::PointLoading KsGrowthCommon::EvaluateEvent()
{
    const int i = EventIndex();
    if (i < 0) return LoadEvent::PointLoading();
    return EvaluateGrowthEvent(events[i].second, growthParams, growthHistory, materialTable.get());
}

Units KsGrowthCommon::DisplayUnits() const { return inputs.displayUnits != nullptr ? *inputs.displayUnits : Units(); }

Units KsGrowthCommon::FemUnits() const { return inputs.femUnits != nullptr ? *inputs.femUnits : Units(); }

std::vector<std::unique_ptr<PlotDialogItem>> KsGrowthCommon::CreatePlotItems(PlotDialogBase* dialog,
                                                                             const KTools::String& xLabel, int xKind)
{
    struct Page {
        const char* name;
        const char* title;
        const char* yLabel;
        int yKind;
        unsigned selector;
        const KTools::List<KTools::String>* curves;
    };
    const KTools::List<KTools::String> none;
    const Page pages[] = {
        {"$\\Kmax$", "Maximum stress intensity factor", "$K_{\\rm max}", kAxisSif, Rules::kKmax, &kNames},
        {"$\\Kmin$", "Minimum stress intensity factor", "$K_{\\rm min}", kAxisSif, Rules::kKmin, &kNames},
        {"\\DK$", "Stress intensity factor range", "$\\Delta K", kAxisSif, Rules::kDk, &rangeNames},
        {"$K_{\\rm eq}", "Equivalent stress intensity factor", "$K^{equiv}", kAxisSif, Rules::kKeq, &equivNames},
        {"$K_{\\rm static}$", "Static stress intensity factor", "$K_{\\rm static}", kAxisSif, Rules::kKstat, &kNames},
        {"$\\Khold$", "Hold stress intensity factor", "$K_{\\rm hold}", kAxisSif, Rules::kKhold, &kNames},
        {"$\\DK_{\\rm th}$", "Threshold stress intensity factor range", "$\\Delta K_{\\rm th}", kAxisSif,
         Rules::kKth, &none},
        {"$R$", "Stress ratio", "$R", kAxisNoUnit, Rules::kR, &none},
        {"${\\sans Temp}$", "Temperature", "${\\rm Temperature}", kAxisTemperature, Rules::kTemp, &none},
    };
    std::vector<std::unique_ptr<PlotDialogItem>> list;
    for (const Page& p : pages)
        list.push_back(std::make_unique<GrowthPlotItem>(dialog, this, p.name, p.title, xLabel, p.yLabel, xKind,
                                                        p.yKind, p.selector, *p.curves));
    return list;
}

void KsGrowthCommon::ApplyAvailability(const std::vector<std::unique_ptr<PlotDialogItem>>& items)
{
    const Rules::Availability a = Available();
    const struct {
        int page;
        bool on;
    } pages[] = {{kStaticPage, a.staticPage}, {kHoldPage, a.holdPage}, {kTempPage, a.tempPage}};
    for (const auto& p : pages) {
        if (p.page >= static_cast<int>(items.size())) continue;
        if (p.on)
            items[p.page]->EnableTab();
        else
            items[p.page]->DisableTab();
    }
    // The export checks follow at once, not only when their page is next shown.
    if (!items.empty() && items.back()->Kind() == PlotDialogItem::kExport) items.back()->Update();
}

namespace {

GrowthDialogInputs Inputs(FXTopWindow* window, const ViewCameraSet& view, CrackGrowth* growth,
                          const GrowthEventList& events, GrowthParams* params, Units* femUnits, Units* displayUnits,
                          FlawGeometry::LocalSegmentOrientList* frontFrames, KTools::MaterialTable* materials,
                          DisplayObject* display, KCore::KELCore* core)
{
    return {window, view, growth, events, params, femUnits, displayUnits, frontFrames, materials, display, core};
}

}  // namespace

// --- Along one front -------------------------------------------------------------------------

FXIMPLEMENT(KsGrowthDialog, PlotLoadSubFrontStepDialog, nullptr, 0)

namespace {

enum FrontTag : int { kStepTag = 0, kFrontTag = 1, kEventTag = 2 };

}  // namespace

KsGrowthDialog::KsGrowthDialog(FXComposite* parent, FXTopWindow* window, const ViewCameraSet& view,
                               CrackGrowth* growth, const GrowthEventList& leafEvents, GrowthParams* params,
                               Units* femUnits, Units* displayUnits, FlawGeometry::LocalSegmentOrientList* frontFrames,
                               KTools::MaterialTable* materials, DisplayObject* model, KCore::KELCore* kelCore)
    : PlotLoadSubFrontStepDialog(parent, growth), KsGrowthCommon(kelCore, growth, leafEvents, params, materials)
{
    inputs = Inputs(window, view, growth, leafEvents, params, femUnits, displayUnits, frontFrames, materials, model,
                    kelCore);
    if (model != nullptr) display = std::make_unique<DisplayObject>(*model);
    // The window's plot menus are left out: the window deletes its menu bar before the dialog,
    // whose plot manager would then delete the menus a second time.
    plots->owner = window;
    Build();
    SetNumCrackSteps(growth != nullptr ? GrowthStepCount(*growth) : 0);
}

KsGrowthDialog::~KsGrowthDialog() = default;

void KsGrowthDialog::Build()
{
    busy = true;
    PlotLoadSubFrontStepDialog::Build();
    busy = false;
    crackStepChoice.AddObserver(this, kStepTag);
    frontChoice.AddObserver(this, kFrontTag);
    event.AddObserver(this, kEventTag);
}

std::vector<std::unique_ptr<PlotDialogItem>> KsGrowthDialog::CreateItems()
{
    std::vector<std::unique_ptr<PlotDialogItem>> list =
        CreatePlotItems(this, KTools::String(KTools::Translate("normalized distance along front")), kAxisNoUnit);
    list.push_back(std::make_unique<KsGrowthCommonTableItem>(this, this));
    list.push_back(std::make_unique<KsGrowthCommonExportItem>(this, this));
    return list;
}

void KsGrowthDialog::CreateDataOptions(FXComposite* frame)
{
    CreateEventSelector(frame);
    auto* row = new FXHorizontalFrame(frame, LAYOUT_FILL_X);
    auto* fronts = new FXHorizontalFrame(row);
    new FXLabel(fronts, Tr("Crack front"), nullptr, FXuint(LABEL_NORMAL) | LAYOUT_CENTER_Y);
    frontList = new KELIntListBoxObs(&frontChoice, fronts);
    auto* steps = new FXHorizontalFrame(row, LAYOUT_FILL_X | LAYOUT_CENTER_X);
    auto* centred = new FXHorizontalFrame(steps, LAYOUT_CENTER_X);
    new FXLabel(centred, Tr("Crack growth step"), nullptr, FXuint(LABEL_NORMAL) | LAYOUT_CENTER_Y);
    crackStepList = new KELIntListBoxObs(&crackStepChoice, centred);
}

int KsGrowthDialog::ChosenCrackStep() const { return ChooserCode(crackSteps, crackStepChoice.Get(), 0); }

void KsGrowthDialog::create()
{
    PlotLoadSubFrontStepDialog::create();
    FillEventList();
    busy = true;
    StepChanged();
    busy = false;
    UpdateItemAvailability();
    UpdateCurrentItem();
    Display().SetGroupVisible("fronts", true);
}

void KsGrowthDialog::StepChanged()
{
    const int step = ChosenCrackStep();
    int count = 0;
    if (growthHistory != nullptr && step >= 0 && step < growthHistory->steps.Count())
        count = growthHistory->steps[step].fronts.Count();
    if (count != frontCount) {
        const int front = frontChoice.Get();
        SetNumFronts(count);
        // The refilled list shows the kept front, or front 0 when the step has fewer.
        frontChoice.Set(front < count ? front : 0);
    }
    FrontChanged(frontChoice.Get());
}

void KsGrowthDialog::Update(int, int tag)
{
    if (busy) return;
    busy = true;
    if (tag == kStepTag) StepChanged();
    if (tag == kFrontTag) FrontChanged(frontChoice.Get());
    busy = false;
    UpdateItemAvailability();
    UpdateCurrentItem();
}

void KsGrowthDialog::UpdateItemAvailability() { ApplyAvailability(items); }

std::unique_ptr<FileOutputTable> KsGrowthDialog::GetOutputTable(int flags)
{
    if (core == nullptr || growthParams == nullptr || growthHistory == nullptr) return nullptr;
    return core->GetGrowthDataTable(ChosenCrackStep(), frontChoice.Get(), EventNode(), static_cast<unsigned>(flags),
                                    *growthParams, *growthHistory, FemUnits(), KsGrowthCommon::DisplayUnits());
}

void KsGrowthDialog::WriteFile(const KTools::String& fileName, int flags, FileOutputTable* table,
                               const KTools::String& format)
{
    if (core == nullptr) return;
    ResultFileOptions options;
    options.omit_step = false;
    options.crack_step = ChosenCrackStep();
    options.front_id = frontChoice.Get();
    options.load_step = -1;
    options.load_substep = -1;
    options.flags = static_cast<std::uint32_t>(flags);
    options.display_units = KsGrowthCommon::DisplayUnits().code;
    options.table = table;
    options.format_string = format;
    // The core's errors pass to the frame's write handler: the file goes and the error is shown.
    core->WriteGrowthData(fileName, EventNode(), options, growthParams, growthHistory);
}

// --- Along a path ----------------------------------------------------------------------------

FXIMPLEMENT(KsPathGrowthDialog, PlotDialogBase, nullptr, 0)

KsPathGrowthDialog::KsPathGrowthDialog(FXComposite* parent, FXTopWindow* window, const ViewCameraSet& view,
                                       CrackGrowth* growth, const GrowthEventList& leafEvents, GrowthParams* params,
                                       Units* femUnits, Units* displayUnits,
                                       FlawGeometry::LocalSegmentOrientList* frontFrames,
                                       KTools::MaterialTable* materials, DisplayObject* model,
                                       KCore::KELCore* kelCore)
    : PlotDialogBase(parent), KsGrowthCommon(kelCore, growth, leafEvents, params, materials)
{
    inputs = Inputs(window, view, growth, leafEvents, params, femUnits, displayUnits, frontFrames, materials, model,
                    kelCore);
    if (model != nullptr) display = std::make_unique<DisplayObject>(*model);
    plots->owner = window;
    Build();
}

KsPathGrowthDialog::~KsPathGrowthDialog() = default;

void KsPathGrowthDialog::Build()
{
    PlotDialogBase::Build();
    updater = std::make_unique<PlotPathCommon::Updater>(this, this);
    history = growthHistory;
    pathDisplay = &Display();
    pathPanel = nullptr;
    // The path panel stands on the page of the path item; without a history there is no path.
    PlotDialogItem* pathItem = nullptr;
    for (const auto& item : items)
        if (item->Kind() == PlotDialogItem::kPath) pathItem = item.get();
    if (pathItem != nullptr && growthHistory != nullptr) {
        pathPanel = new PlotPathBase(pathItem->Content(), *growthHistory, updater.get(), 0);
        pathPanel->InitLists();
    }
    event.AddObserver(this, -1);
}

std::vector<std::unique_ptr<PlotDialogItem>> KsPathGrowthDialog::CreateItems()
{
    std::vector<std::unique_ptr<PlotDialogItem>> list =
        CreatePlotItems(this, KTools::String("${\\rm distance \\ along \\ path}"), kAxisLength);
    list.push_back(std::make_unique<PlotDialogPathItem>(this));
    list.push_back(std::make_unique<KsGrowthCommonTableItem>(this, this));
    list.push_back(std::make_unique<KsPathGrowthExportItem>(this, this));
    return list;
}

void KsPathGrowthDialog::CreateDataOptions(FXComposite* frame) { CreateEventSelector(frame); }

void KsPathGrowthDialog::create()
{
    PlotDialogBase::create();
    busy = true;
    FillEventList();
    if (pathPanel != nullptr) pathPanel->UpdatePath();
    busy = false;
    UpdateItemAvailability();
    DrawPath();
    Display().SetGroupVisible("fronts", true);
    UpdateCurrentItem();
}

void KsPathGrowthDialog::Update(int, int)
{
    if (busy) return;
    UpdateItemAvailability();
    UpdateCurrentItem();
}

void KsPathGrowthDialog::UpdateItemAvailability() { ApplyAvailability(items); }

SifPathParams KsPathGrowthDialog::PathParams() const
{
    SifPathParams path;
    if (pathPanel != nullptr) pathPanel->GetParams(path);
    return path;
}

std::unique_ptr<FileOutputTable> KsPathGrowthDialog::GetOutputTable(int flags)
{
    if (core == nullptr || growthParams == nullptr || growthHistory == nullptr) return nullptr;
    try {
        return core->GetGrowthPathTable(EventNode(), static_cast<unsigned>(flags), *growthParams, PathParams(),
                                        *growthHistory, FemUnits(), KsGrowthCommon::DisplayUnits());
    } catch (const KTools::ExceptBase&) {
        // A path of fewer than two entries: no table, the page stays empty.
        return nullptr;
    }
}

void KsPathGrowthDialog::WriteFile(const KTools::String& fileName, int flags, FileOutputTable* table,
                                   const KTools::String& format)
{
    if (core == nullptr) return;
    ResultFileOptions options;
    options.omit_step = false;
    options.crack_step = -1;
    options.front_id = 0;
    options.load_step = -1;
    options.load_substep = -1;
    options.flags = static_cast<std::uint32_t>(flags);
    options.display_units = KsGrowthCommon::DisplayUnits().code;
    options.table = table;
    options.format_string = format;
    const SifPathParams path = PathParams();
    // Called only after the frame's save question created the file; a failure of the core
    // passes to the frame's write handler, which removes that file and shows the error.
    core->WriteGrowthPathData(fileName, EventNode(), options, growthParams, &path, growthHistory);
}
