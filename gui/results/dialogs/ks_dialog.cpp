/*
 * Turns a choice of crack step, front, load step and sub-step into plots, a table and a written
 * file of stress intensity results. The choosers report to KsDialog::Update, which first settles
 * the choices that depend on the changed one, then switches the optional pages on or off, and last
 * refreshes the current page. Pages obtain their numbers by asking the dialog for a table, and
 * GetOutputTable passes the current choices on to the core. The shared state is `available`,
 * recomputed in LoadStepChanged, which the optional tabs, the table's flags and the export entries
 * go by.
 */
#include "gui/results/dialogs/ks_dialog.hpp"

#include "core/app/state/model_front.hpp"
#include "core/app/result_file_options.hpp"
#include "display/display_object.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/dialogs/file_output_preview.hpp"
#include "gui/results/models/dialogs/axis_labels.hpp"
#include "gui/results/models/dialogs/ring_result_rules.hpp"
#include "ktools/io/message_catalog.hpp"
#include "records/base/load_step_map.hpp"
#include "records/history/crack_growth.hpp"

using namespace FX;

namespace {

using Flags = KCore::WriteSifFlags;

}  // namespace

// --- The quantity pages ----------------------------------------------------------------------

namespace {

// The quantity pages in order: J, T-stress and temperature are pages four, five and six.
const FrontQuantity kQuantities[kSifQuantityCount] = {
    {"$\\KI$", "Mode I Stress Intensity Factor", "$\\KI", kAxisSif, Flags::kSifKI},
    {"$\\KII$", "Mode II Stress Intensity Factor", "$\\KII", kAxisSif, Flags::kSifKII},
    {"$\\KIII$", "Mode III Stress Intensity Factor", "$\\KIII", kAxisSif, Flags::kSifKIII},
    {"${\\sans J \\hyphen int$", "Total J-Integral", "$J {\\rm \\hyphen integral}", kAxisEnergyRelease, Flags::kSifJ},
    {"${\\sans T \\hyphen str$", "T-Stress", "$T {\\rm \\hyphen stress}", kAxisStress, Flags::kSifT},
    {"${\\sans Temp}$", "Temperature", "${\\rm Temperature}", kAxisTemperature, Flags::kSifTemp},
};

}  // namespace

// The array has no end marker, so callers must stop at kSifQuantityCount.
const FrontQuantity* SifQuantities() { return kQuantities; }

std::unique_ptr<PlotDialogPlotItem> MakeFrontPlotItem(PlotDialogBase* owner, const FrontQuantity& shown,
                                                      const FrontXAxis& axis, const KTools::List<KTools::String>* legend)
{
    const KTools::String xLabel(axis.translate ? KTools::Translate(axis.label) : axis.label);
    auto page = std::make_unique<PlotDialogPlotItem>(owner, shown.label, shown.title, xLabel, shown.yLabel,
                                                     axis.unitKind, shown.unitKind, shown.flag, legend);
    page->frontEnds = axis.endTicks;
    return page;
}

// --- The table page --------------------------------------------------------------------------

FrontTableItem::FrontTableItem(PlotDialogBase* owner, std::function<int()> flags)
    : PlotDialogTableItem(owner), tableFlags(std::move(flags))
{
}

// The columns carry their unit labels, as the written files do with UNITS.
std::unique_ptr<FileOutputTable> FrontTableItem::GetTable()
{
    // The flags are asked for on each call, so the columns follow the present choice. `tableFlags`
    // must hold a callable, since calling an empty std::function throws.
    return dialog->GetOutputTable(tableFlags() | Flags::kSifUnits);
}

FX::FXTable* FrontTableItem::Grid() const { return table; }

// --- The export page -------------------------------------------------------------------------

FrontExportItem::FrontExportItem(PlotDialogBase* owner, FrontPageHost* pageHost)
    : PlotDialogExportItem(owner, PlotDialogBase::ID_WRITE_FILE, PlotDialogBase::ID_PREVIEW, Flags::kSifSpace,
                           Flags::kSifTab, Flags::kSifComma),
      host(pageHost)
{
}

// Keeps the order of `checks`, which matters because FrontExportItem::Update finds the rule for an
// entry by its position in the list.
PlotDialogExportItem::ChkItems ExportChecks(const KTools::List<ExportCheck>& checks)
{
    PlotDialogExportItem::ChkItems list;
    for (const ExportCheck& check : checks) {
        auto item = std::make_unique<PlotDialogExportItem::ChkItem>();
        item->label = check.label;
        item->flag = check.flag;
        item->defaultOn = check.defaultOn;
        item->endsRow = true;
        list.push_back(std::move(item));
    }
    return list;
}

PlotDialogExportItem::ChkItems FrontExportItem::GetContentItems() { return ExportChecks(FrontExportContent()); }

PlotDialogExportItem::ChkItems FrontExportItem::GetOptionItems() { return ExportChecks(FrontExportOptions()); }

// Position i in the content list is also the index given to FrontExportEnabled, so the two must
// stay in step. An entry without a button is skipped.
void FrontExportItem::Update()
{
    const auto& content = ContentItems();
    for (int i = 0; i < static_cast<int>(content.size()); ++i) {
        FXWindow* button = content[i]->button;
        if (button == nullptr) continue;
        if (FrontExportEnabled(host->Available(), i))
            button->enable();
        else
            button->disable();
    }
}

// Null units or front frames leave the dialog's own values as they are, whereas the growth record
// is handed on even when null.
void ConnectResultInputs(PlotDialogBase& dialog, const ResultDialogInputs& inputs)
{
    if (inputs.femUnits != nullptr) dialog.SetFeUnits(*inputs.femUnits);
    if (inputs.displayUnits != nullptr) dialog.SetDisplayUnits(*inputs.displayUnits);
    if (inputs.frontFrames != nullptr) dialog.SetFrontFrames(*inputs.frontFrames);
    ViewCameraSet view;
    view.current = inputs.camera;
    dialog.SetViewRecord(view);
    dialog.SetCrackGrowth(inputs.growth);
}

std::unique_ptr<DisplayObject> ResultDisplayCopy(const ResultDialogInputs& inputs)
{
    return inputs.display != nullptr ? std::make_unique<DisplayObject>(*inputs.display)
                                     : std::make_unique<DisplayObject>();
}

// --- The dialog ------------------------------------------------------------------------------

FXIMPLEMENT(KsDialog, PlotLoadSubFrontStepDialog, nullptr, 0)

namespace {

// Each tag is registered with its chooser in the constructor and comes back in Update, where it
// tells which chooser changed.
enum Tag : int { kCrackStepTag = 0, kFrontTag = 1, kLoadStepTag = 2, kSubStepTag = 3 };

}  // namespace

KsDialog::KsDialog(FXComposite* parent, FXTopWindow* window, const KELView::Camera& camera, const CrackGrowth* growth,
                   const SifCompParams* sifOptions, const Units* fem, const Units* display,
                   FlawGeometry::LocalSegmentOrientList* frontFrames, DisplayObject* model, KCore::KELCore* core)
    : PlotLoadSubFrontStepDialog(parent, growth),
      inputs{window, camera, growth, sifOptions, fem, display, frontFrames, model, core}
{
    // This copy is what WriteFile hands to the core, so later changes to the caller's options
    // don't reach the file. Without options the defaults of SifCompParams stay.
    if (sifOptions != nullptr) sif = *sifOptions;
    ConnectResultInputs(*this, inputs);
    // `this->` is needed because the parameter `display`, the display units, hides the member of
    // that name.
    this->display = ResultDisplayCopy(inputs);
    ConnectPlot(window, kResultMenus, 0);
    Build();
    crackStepChoice.AddObserver(this, kCrackStepTag);
    frontChoice.AddObserver(this, kFrontTag);
    loadStepChoice.AddObserver(this, kLoadStepTag);
    subStepChoice.AddObserver(this, kSubStepTag);
    // A history whose first crack step has no SIFs offers the single crack step 0.
    const bool hasSifs = growth != nullptr && StepAvailability(*growth, 0, false).sifs;
    SetNumCrackSteps(hasSifs ? growth->steps.Count() : 0);
}

KsDialog::~KsDialog() = default;

// The order is relied on elsewhere: plots take positions 0 to 5, the table 6 and the export page
// 7, and UpdateItemAvailability addresses J, T-stress and temperature as 3, 4 and 5. A page put in
// before them shifts those numbers.
std::vector<std::unique_ptr<PlotDialogItem>> KsDialog::CreateItems()
{
    std::vector<std::unique_ptr<PlotDialogItem>> list;
    for (const FrontQuantity& q : kQuantities) list.push_back(MakeFrontPlotItem(this, q));
    list.push_back(std::make_unique<FrontTableItem>(this, [this] { return FrontTableFlags(available); }));
    list.push_back(std::make_unique<FrontExportItem>(this, this));
    return list;
}

// The chooser holds a list position, not a step number. The newest step comes first, so with two
// crack steps position 0 means step 1 and position 1 means step 0.
int KsDialog::ChosenCrackStep() const { return ChooserCode(crackSteps, crackStepChoice.Get(), 0); }

void KsDialog::create()
{
    PlotLoadSubFrontStepDialog::create();
    // With `busy` set, a notification from Set returns at once from Update. The choices are then
    // settled by one direct call, and the pages are refreshed once at the end.
    busy = true;
    crackStepChoice.Set(0);
    CrackStepChanged();
    busy = false;
    UpdateItemAvailability();
    UpdateCurrentItem();
}

void KsDialog::CrackStepChanged()
{
    const CrackGrowth* growth = inputs.growth;
    const int step = ChosenCrackStep();
    const int n = growth != nullptr ? StepFrontCount(*growth, step) : 0;
    // The front list is rebuilt only when the count differs or the list is still empty. If front 2
    // was chosen and the new step has two fronts, 2 >= 2 sends the choice back to 0 before the
    // list is refilled.
    if (n != frontCount || fronts.labels.Count() == 0) {
        // A front the step does not have falls back to the first.
        if (frontChoice.Get() >= n) frontChoice.value = 0;
        SetNumFronts(n);
        ShowFrontView(0);
    }
    DrawFront(step, frontChoice.Get());
    // Passing false keeps the earlier decision for "sum", as the user has not touched the load
    // step here.
    LoadStepChanged(false);
}

void KsDialog::LoadStepChanged(bool redecideSum)
{
    const CrackGrowth* growth = inputs.growth;
    const int step = ChosenCrackStep();
    // The map is looked up, never made: opening the dialog leaves the history as it was.
    const std::optional<LoadStepMap> map =
        growth != nullptr ? FrontLoadStepMap(*growth, step, frontChoice.Get()) : std::nullopt;
    const int n = map ? map->NumLoadSteps() : 0;
    // Load steps take positions 0 to n-1 and "sum" position n, so with two load steps position 2
    // is the sum. Remembering this as a flag matters when the crack step changes: in a step with
    // three load steps, position 2 would be the third one.
    if (redecideSum) sumChosen = n >= 2 && loadStepChoice.Get() >= n;
    // The pointer refers to a local map and is valid only during this call.
    LoadStepChange(map ? &*map : nullptr, sumChosen);
    available = growth != nullptr ? StepAvailability(*growth, step, SumEntryChosen()) : FrontResultAvailability{};
}

void KsDialog::Update(int, int tag)
{
    // Settling one choice can change other choosers, whose notifications would otherwise re-enter
    // this method halfway through.
    if (busy) return;
    busy = true;
    switch (tag) {
    case kCrackStepTag: CrackStepChanged(); break;
    case kFrontTag: FrontChanged(frontChoice.Get()); break;
    case kLoadStepTag: LoadStepChanged(true); break;
    // A new sub-step alters no other choice, so only the refresh below is needed.
    default: break;
    }
    busy = false;
    UpdateItemAvailability();
    UpdateCurrentItem();
}

void KsDialog::UpdateItemAvailability()
{
    const bool on[3] = {available.j, available.tStress, available.temperature};
    for (int i = 0; i < 3; ++i) {
        // Stops early while the pages have not all been created.
        if (static_cast<int>(items.size()) <= 3 + i) break;
        if (on[i])
            items[3 + i]->EnableTab();
        else
            items[3 + i]->DisableTab();
    }
    if (PlotDialogExportItem* exportItem = ExportItem()) exportItem->Update();
}

std::unique_ptr<FileOutputTable> KsDialog::GetOutputTable(int flags)
{
    if (inputs.core == nullptr) return nullptr;
    const int n = loadSteps.sumPosition;  // the number of load steps when there is a "sum"
    // The "sum" label must not count as a load step: two load steps plus "sum" give three labels
    // but a count of 2. Without a "sum" the labels are the load steps themselves.
    const int count = n > 0 ? n : loadSteps.labels.Count();
    const CoreStepArgs args = FrontTableArgs(flags, loadStepChoice.Get(), count, subSteps, subStepChoice.Get());
    return KCore::ModelFrontOf(*inputs.core)
        .GetSifTable(ChosenCrackStep(), frontChoice.Get(), args.loadStep, args.subStep, args.flags, feUnits,
                     ShownUnits());
}

void KsDialog::WriteFile(const KTools::String& fileName, int flags, FileOutputTable* table,
                         const KTools::String& format)
{
    if (inputs.core == nullptr) return;
    ResultFileOptions options;
    options.omit_step = false;
    options.crack_step = ChosenCrackStep();
    options.front_id = frontChoice.Get();
    // The chooser counts from 0 and the writer from 1, so the first entry is written as load step
    // 1.
    options.load_step = loadStepChoice.Get() + 1;
    options.load_substep = ChooserCode(subSteps, subStepChoice.Get(), 0);
    options.flags = static_cast<std::uint32_t>(flags);
    options.display_units = displayUnits.code;
    options.table = table;
    options.format_string = format;
    KCore::ModelFrontOf(*inputs.core).WriteSif(fileName, options, sif);
}
