/*
 * Fills two result dialogs for crack growth, one along a chosen front and one along a path through
 * the fronts, from state they share: the load events, the chosen event and nine plot pages. Each
 * constructor connects the frame and then builds the pages; create fills the event list and does
 * the first refresh. A later change of event, step or front reaches Update, which sets tabs and
 * export checks by what is available and then refreshes the current page. Tables and files come
 * from the core's model front. While `busy` is set, Update returns at once.
 */
#include "gui/results/growth_result_dialogs.hpp"

#include <algorithm>
#include <exception>

#include "core/app/state/model_front.hpp"
#include "core/app/result_file_options.hpp"
#include "gui/base/plot_settings.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/plots/kel_mxy_plot.hpp"
#include "gui/results/models/dialogs/axis_labels.hpp"
#include "gui/results/models/views/growth_dialog_data.hpp"
#include "gui/results/models/dialogs/path_drawing.hpp"
#include "gui/results/models/dialogs/result_choosers.hpp"
#include "ktools/fem/results/material_table.hpp"
#include "ktools/io/message_catalog.hpp"
#include "records/base/file_read_error.hpp"
#include "records/base/units.hpp"
#include "records/growth/growth_params.hpp"
#include "records/history/crack_growth.hpp"
#include "records/sif_paths/sif_hist_params.hpp"
#include "records/sif_paths/sif_path.hpp"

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
// A zero-based row of the `pages` array in CreatePlotItems: the hold page is the sixth row, hence
// 5. A row put in ahead of it shifts the number, and ApplyAvailability would then switch the wrong
// tab.
constexpr int kHoldPage = 5;
// The ninth and last plot row. The path, table and export pages come after the nine, so they do
// not move it.
constexpr int kTempPage = 8;

}  // namespace

// --- The table page --------------------------------------------------------------------------

KsGrowthCommonTableItem::KsGrowthCommonTableItem(PlotDialogBase* owner, KsGrowthCommon* growthCommon)
    : PlotDialogTableItem(owner), common(growthCommon)
{
}

// The selector is worked out at each call from what is available at that moment, so the table
// follows a change of event. The dialog's own GetOutputTable decides between front and path.
std::unique_ptr<FileOutputTable> KsGrowthCommonTableItem::GetTable()
{
    return dialog->GetOutputTable(static_cast<int>(Rules::TableSelector(common->Available())));
}

// --- The export pages ------------------------------------------------------------------------

namespace {

// Turns the rules' checks into page items, one for each and in the same order. The flag is stored
// as an int and cast back to unsigned in Update, which keeps its bits.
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

// Enables or disables the content checks by what is available and does not set them on or off.
// ApplyAvailability calls this whichever page is shown.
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
      equivNames(Names({"$\\Kmax^{\\rm equiv}", "$\\Kmin^{\\rm equiv}"}))
{
}

KsGrowthCommon::KsGrowthCommon(KCore::KELCore* kelCore, const CrackGrowth* growth, const GrowthEventList& leafEvents,
                               const GrowthParams* params, const KTools::MaterialTable* materials)
    : KsGrowthCommon()
{
    // The delegated constructor has already set the event to 0 and filled the name lists. Core,
    // history and growth parameters are kept as plain pointers, so they must outlive this object.
    core = kelCore;
    growthHistory = growth;
    events = leafEvents;
    growthParams = params;
    // The material table is copied, so the caller's may go after this. With null there is no copy,
    // and EvaluateEvent passes null on.
    if (materials != nullptr) materialTable = std::make_unique<KTools::MaterialTable>(*materials);
}

KsGrowthCommon::~KsGrowthCommon() = default;

// Makes the row with its list box still empty; the entries come with FillEventList, which the
// dialogs call from create. The box is bound to `event`, so a choice in it and a change made by
// code are the same value.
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
    // Set last, when the box already has the entries the new value may point to.
    event.Set(Rules::EventAfterFill(event.Get(), n));
}

// Turns the choice into a row of `events`, counting a negative one from the end. With three
// events, 1 stays 1, -1 becomes 2, and both 3 and -4 give -1; an empty list gives -1 for any
// choice.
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

// Makes the nine plot pages shared by both dialogs; the caller gives the x axis, the rows below
// the rest. The pages' order is the one the page constants count on.
std::vector<std::unique_ptr<PlotDialogItem>> KsGrowthCommon::CreatePlotItems(PlotDialogBase* dialog,
                                                                             const KTools::String& xLabel, int xKind)
{
    struct Page {
        const char* name;
        const char* title;
        const char* yLabel;
        int yKind;
        unsigned selector;
        const KTools::List<KTools::String>* curves;  // null: the page's one curve has no name
    };
    // The K pages name three curves, the range page four (the equivalent range and one for each
    // mode) and the equivalent page two, its maximum and minimum. Threshold, stress ratio and
    // temperature have a null list and one unnamed curve.
    const Page pages[] = {
        {"$\\Kmax$", "Maximum stress intensity factor", "$K_{\\rm max}", kAxisSif, Rules::kKmax, &kNames},
        {"$\\Kmin$", "Minimum stress intensity factor", "$K_{\\rm min}", kAxisSif, Rules::kKmin, &kNames},
        {"\\DK$", "Stress intensity factor range", "$\\Delta K", kAxisSif, Rules::kDk, &rangeNames},
        {"$K_{\\rm eq}", "Equivalent stress intensity factor", "$K^{equiv}", kAxisSif, Rules::kKeq, &equivNames},
        {"$K_{\\rm static}$", "Static stress intensity factor", "$K_{\\rm static}", kAxisSif, Rules::kKstat, &kNames},
        {"$\\Khold$", "Hold stress intensity factor", "$K_{\\rm hold}", kAxisSif, Rules::kKhold, &kNames},
        {"$\\DK_{\\rm th}$", "Threshold stress intensity factor range", "$\\Delta K_{\\rm th}", kAxisSif,
         Rules::kKth, nullptr},
        {"$R$", "Stress ratio", "$R", kAxisNoUnit, Rules::kR, nullptr},
        {"${\\sans Temp}$", "Temperature", "${\\rm Temperature}", kAxisTemperature, Rules::kTemp, nullptr},
    };
    std::vector<std::unique_ptr<PlotDialogItem>> list;
    for (const Page& p : pages) {
        auto page = std::make_unique<PlotDialogPlotItem>(dialog, p.name, p.title, xLabel, p.yLabel, xKind, p.yKind,
                                                         static_cast<int>(p.selector), p.curves);
        // The front's ends A and B mark the normalized position; a length along a path has none.
        page->frontEnds = xKind == kAxisNoUnit;
        list.push_back(std::move(page));
    }
    return list;
}

// Switches the three optional tabs and leaves the other six plot pages alone. Availability is
// asked for once, so the three tabs are set from the same answer.
void KsGrowthCommon::ApplyAvailability(const std::vector<std::unique_ptr<PlotDialogItem>>& items)
{
    const Rules::Availability a = Available();
    const struct {
        int page;
        bool on;
    } pages[] = {{kStaticPage, a.staticPage}, {kHoldPage, a.holdPage}, {kTempPage, a.tempPage}};
    for (const auto& p : pages) {
        // A list shorter than the page number is passed over, so a call on an empty item list does
        // nothing.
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

GrowthDialogInputs Inputs(FXTopWindow* window, const ViewCameraSet& view, const CrackGrowth* growth,
                          const GrowthEventList& events, const GrowthParams* params, const Units* femUnits,
                          const Units* displayUnits,
                          FlawGeometry::LocalSegmentOrientList* frontFrames, KTools::MaterialTable* materials,
                          DisplayObject* display, KCore::KELCore* core)
{
    // The values are matched to the fields of GrowthDialogInputs by position. The two Units
    // pointers stand side by side, so the compiler would accept them in the wrong order.
    return {window, view, growth, events, params, femUnits, displayUnits, frontFrames, materials, display, core};
}

// The frame's copies of what the caller gives: the units, the view, the front frames and the
// model display, and the plot menus inside the dialog (closing `inputs.window`, not modal).
// Before Build, which lays out the 3-D view on them.
void ConnectFrame(PlotDialogBase& dialog, const GrowthDialogInputs& inputs, unsigned menuMask)
{
    if (inputs.femUnits != nullptr) dialog.SetFeUnits(*inputs.femUnits);
    if (inputs.displayUnits != nullptr) dialog.SetDisplayUnits(*inputs.displayUnits);
    if (inputs.frontFrames != nullptr) dialog.SetFrontFrames(*inputs.frontFrames);
    dialog.SetViewRecord(inputs.view);
    dialog.ConnectPlot(inputs.window, menuMask, 0);
}

// The core's errors (a path it cannot follow, a step it lacks) give no table, so that a page
// shows nothing rather than the failure escaping the toolkit's event loop.
template <class Make>
std::unique_ptr<FileOutputTable> TableOrNone(Make make)
{
    try {
        // The call has to happen inside the try: the lambda also works out its arguments here.
        // Errors of other types than KTools::ExceptBase pass on to the caller.
        return make();
    } catch (const KTools::ExceptBase&) {
        return nullptr;
    }
}

}  // namespace

// --- Along one front -------------------------------------------------------------------------

FXIMPLEMENT(KsGrowthDialog, PlotLoadSubFrontStepDialog, nullptr, 0)

namespace {

// Told apart in Update: a step change also refits the front list, a front change reports the new
// front, an event change needs the refresh alone.
enum FrontTag : int { kStepTag = 0, kFrontTag = 1, kEventTag = 2 };

}  // namespace

KsGrowthDialog::KsGrowthDialog(FXComposite* parent, FXTopWindow* window, const ViewCameraSet& view,
                               const CrackGrowth* growth, const GrowthEventList& leafEvents, const GrowthParams* params,
                               const Units* femUnits, const Units* displayUnits,
                               FlawGeometry::LocalSegmentOrientList* frontFrames,
                               KTools::MaterialTable* materials, DisplayObject* model, KCore::KELCore* kelCore)
    : PlotLoadSubFrontStepDialog(parent, growth), KsGrowthCommon(kelCore, growth, leafEvents, params, materials)
{
    inputs = Inputs(window, view, growth, leafEvents, params, femUnits, displayUnits, frontFrames, materials, model,
                    kelCore);
    if (model != nullptr) display = std::make_unique<DisplayObject>(*model);
    ConnectFrame(*this, inputs, kResultMenus);
    // Called here and not left to a base constructor: while a base is under construction, virtual
    // calls do not reach the overrides of this class, such as CreateItems.
    Build();
    SetNumCrackSteps(growth != nullptr ? GrowthStepCount(*growth) : 0);
}

KsGrowthDialog::~KsGrowthDialog() = default;

void KsGrowthDialog::Build()
{
    busy = true;
    PlotLoadSubFrontStepDialog::Build();
    busy = false;
    // Watched once the base has built its pages, so values set while building do not come in as
    // changes.
    crackStepChoice.AddObserver(this, kStepTag);
    frontChoice.AddObserver(this, kFrontTag);
    event.AddObserver(this, kEventTag);
}

std::vector<std::unique_ptr<PlotDialogItem>> KsGrowthDialog::CreateItems()
{
    std::vector<std::unique_ptr<PlotDialogItem>> list =
        CreatePlotItems(this, KTools::String(KTools::Translate("normalized distance along front")), kAxisNoUnit);
    list.push_back(std::make_unique<KsGrowthCommonTableItem>(this, this));
    // Export stands last because ApplyAvailability looks for it at the back of the list; with a
    // page after it, its checks would not be refreshed at once.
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

// The choice is looked up in `crackSteps` and not used as a step index itself. StepChanged still
// checks the result against the history.
int KsGrowthDialog::ChosenCrackStep() const { return ChooserCode(crackSteps, crackStepChoice.Get(), 0); }

void KsGrowthDialog::create()
{
    PlotLoadSubFrontStepDialog::create();
    FillEventList();
    // StepChanged may set the front choice, whose observer would call Update in the middle of it.
    // With `busy` set that call returns at once, and the two refreshes below run once on the
    // settled choices.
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
    // Stays 0 without a history or for a step outside it; the front choice then falls back to 0
    // when the count changes.
    int count = 0;
    if (growthHistory != nullptr && step >= 0 && step < growthHistory->steps.Count())
        count = growthHistory->steps[step].fronts.Count();
    // Steps with equally many fronts keep the list and the choice untouched.
    if (count != frontCount) {
        // Read before SetNumFronts refills the list. Going from three fronts to two, front 2
        // becomes 0 and front 1 stays 1.
        const int front = frontChoice.Get();
        SetNumFronts(count);
        // The refilled list shows the kept front, or front 0 when the step has fewer.
        frontChoice.Set(front < count ? front : 0);
    }
    // Called even when the front number is the same, since front 0 of another step is another
    // front. The observer cannot do it, as both callers hold `busy`.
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
    return TableOrNone([&] {
        return KCore::ModelFrontOf(*core).GetGrowthDataTable(ChosenCrackStep(), frontChoice.Get(), EventNode(),
                                                              static_cast<unsigned>(flags), *growthParams,
                                                              *growthHistory, feUnits, ShownUnits());
    });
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
    options.display_units = displayUnits.code;
    options.table = table;
    options.format_string = format;
    // The core's errors pass to the frame's write handler: the file goes and the error is shown.
    KCore::ModelFrontOf(*core).WriteGrowthData(fileName, EventNode(), options, growthParams, growthHistory);
}

// --- Along a path ----------------------------------------------------------------------------

FXIMPLEMENT(KsPathGrowthDialog, PlotDialogBase, nullptr, 0)

KsPathGrowthDialog::KsPathGrowthDialog(FXComposite* parent, FXTopWindow* window, const ViewCameraSet& view,
                                       const CrackGrowth* growth, const GrowthEventList& leafEvents, const GrowthParams* params,
                                       const Units* femUnits, const Units* displayUnits,
                                       FlawGeometry::LocalSegmentOrientList* frontFrames,
                                       KTools::MaterialTable* materials, DisplayObject* model,
                                       KCore::KELCore* kelCore)
    : PlotDialogBase(parent), KsGrowthCommon(kelCore, growth, leafEvents, params, materials)
{
    inputs = Inputs(window, view, growth, leafEvents, params, femUnits, displayUnits, frontFrames, materials, model,
                    kelCore);
    if (model != nullptr) display = std::make_unique<DisplayObject>(*model);
    SetCrackGrowth(growth);
    ConnectFrame(*this, inputs, kPathResultMenus);
    Build();
}

KsPathGrowthDialog::~KsPathGrowthDialog() = default;

void KsPathGrowthDialog::Build()
{
    PlotDialogBase::Build();
    updater = std::make_unique<PlotPathCommon::Updater>(this, this);
    history = growthHistory;
    pathDisplay = &Display();
    // Stays null without a history, and create, PathParams, GetOutputTable and WriteFile each test
    // for that.
    pathPanel = nullptr;
    // The path panel stands on the page of the path item; without a history there is no path.
    PlotDialogItem* pathItem = nullptr;
    for (const auto& item : items)
        if (item->Kind() == PlotDialogItem::kPath) pathItem = item.get();
    if (pathItem != nullptr && growthHistory != nullptr) {
        pathPanel = new PlotPathBase(pathItem->Content(), *growthHistory, updater.get(), 0);
        pathPanel->InitLists();
    }
    // The tag is not looked at: the event is the one choice watched here, and Update ignores its
    // arguments.
    event.AddObserver(this, -1);
}

std::vector<std::unique_ptr<PlotDialogItem>> KsPathGrowthDialog::CreateItems()
{
    std::vector<std::unique_ptr<PlotDialogItem>> list =
        CreatePlotItems(this, KTools::String("${\\rm distance \\ along \\ path}"), kAxisLength);
    // The path page comes after the nine plot pages, so that the numbers in ApplyAvailability
    // still hold, and export is last again.
    list.push_back(std::make_unique<PlotDialogPathItem>(this));
    list.push_back(std::make_unique<KsGrowthCommonTableItem>(this, this));
    list.push_back(std::make_unique<KsPathGrowthExportItem>(this, this));
    return list;
}

void KsPathGrowthDialog::CreateDataOptions(FXComposite* frame) { CreateEventSelector(frame); }

void KsPathGrowthDialog::create()
{
    PlotDialogBase::create();
    // `busy` also covers the fill of the event list, whose change of event would otherwise refresh
    // the pages before the path is worked out.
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
    // The values are those of the path the panel shows: a plane path whose plane is not defined
    // yet shows none, though the core would follow a default plane. A path of fewer than two
    // entries has no table, and the page shows nothing.
    if (pathPanel != nullptr && pathPanel->Path().entries.Count() < 2) return nullptr;
    return TableOrNone([&] {
        return KCore::ModelFrontOf(*core).GetGrowthPathTable(EventNode(), static_cast<unsigned>(flags), *growthParams,
                                                              PathParams(), *growthHistory, feUnits, ShownUnits());
    });
}

void KsPathGrowthDialog::WriteFile(const KTools::String& fileName, int flags, FileOutputTable* table,
                                   const KTools::String& format)
{
    // Comes before the test for a short path: without a core nothing is written and nothing is
    // thrown.
    if (core == nullptr) return;
    ResultFileOptions options;
    options.omit_step = false;
    options.crack_step = -1;
    options.front_id = 0;
    options.load_step = -1;
    options.load_substep = -1;
    options.flags = static_cast<std::uint32_t>(flags);
    options.display_units = displayUnits.code;
    options.table = table;
    options.format_string = format;
    // The file holds the path the panel shows, as the pages do: one of fewer than two entries
    // (a plane path before its plane is defined) is refused as the core refuses a short path.
    if (pathPanel != nullptr && pathPanel->Path().entries.Count() < 2)
        throw KCore::ExceptionBase(KCore::kNoSifDataToWrite, "");
    // A local value that lives until the core's call below returns; the core gets its address.
    const SifPathParams path = PathParams();
    // Called only after the frame's save question created the file; a failure of the core
    // passes to the frame's write handler, which removes that file and shows the error.
    KCore::ModelFrontOf(*core).WriteGrowthPathData(fileName, EventNode(), options, growthParams, &path, growthHistory);
}
