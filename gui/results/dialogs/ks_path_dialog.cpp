/*
 * Drives the dialog that plots, tabulates and writes front results along a path through the crack
 * history. The constructor copies its inputs and builds the pages, but the load step and the path
 * are settled in create(), which then draws the first page. From there each page asks
 * GetOutputTable for its table, which joins the page's flags with the chosen load step and the
 * path panel's parameters. A new load step comes back through Update, which redraws the current
 * page and turns the temperature page on or off.
 */
#include "gui/results/dialogs/ks_path_dialog.hpp"

#include "core/app/state/model_front.hpp"
#include "core/app/result_file_options.hpp"
#include "display/display_object.hpp"
#include "ktools/base/except.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/results/models/dialogs/axis_labels.hpp"
#include "gui/results/models/dialogs/ring_result_rules.hpp"
#include "ktools/io/message_catalog.hpp"
#include "records/base/load_step_map.hpp"
#include "records/history/crack_growth.hpp"

using namespace FX;

namespace {

using Flags = KCore::WriteSifFlags;

// The smallest load-step count over the crack steps, each seen from its first front's first
// point (0 for a step without one).
int SmallestLoadStepCount(const CrackGrowth& growth)
{
    // An empty history gives 0. The first step's count replaces this start value instead of being
    // compared with it, or the minimum would stay 0: counts of 3, 2 and 4 run 3, 2, 2.
    int m = 0;
    for (int s = 0; s < growth.steps.Count(); ++s) {
        const std::optional<LoadStepMap> map = FrontLoadStepMap(growth, s, 0);
        const int n = map ? map->NumLoadSteps() : 0;
        m = s == 0 ? n : std::min(m, n);
    }
    return m;
}

}  // namespace

// No message map of its own: messages go to the handlers of the base classes.
FXIMPLEMENT(KsPathDialog, PlotLoadDialog, nullptr, 0)

KsPathDialog::KsPathDialog(FXComposite* parent, FXTopWindow* window, const KELView::Camera& camera,
                           const CrackGrowth* growth, const SifCompParams* sifOptions, const Units* fem, const Units* display,
                           FlawGeometry::LocalSegmentOrientList* frontFrames, DisplayObject* model,
                           KCore::KELCore* core)
    : PlotLoadDialog(parent, growth),
      inputs{window, camera, growth, sifOptions, fem, display, frontFrames, model, core}
{
    if (sifOptions != nullptr) sif = *sifOptions;
    ConnectResultInputs(*this, inputs);
    this->display = ResultDisplayCopy(inputs);
    // Without a history no quantity can be offered, so all four start off.
    available = growth != nullptr ? AllStepsAvailability(*growth) : FrontResultAvailability{false, false, false, false};
    // Kept apart because available.temperature is overwritten at each load-step choice; this copy
    // brings the page back when "sum" is left.
    historyTemperature = available.temperature;
    // The menu bar is a child of this frame, which stacks its children in the order they are made,
    // so it comes before the rows that Build adds.
    ConnectPlot(window, kMenuMask, 0);
    Build();
}

KsPathDialog::~KsPathDialog() = default;

void KsPathDialog::Build()
{
    // Must come first: the path page has no content frame to hold the panel until the items have
    // been created.
    PlotLoadDialog::Build();
    updater = std::make_unique<PlotPathCommon::Updater>(this, this);
    history = inputs.growth;
    pathDisplay = &Display();
    pathPanel = nullptr;
    PlotDialogItem* pathItem = nullptr;
    for (const auto& item : items)
        if (item->Kind() == PlotDialogItem::kPath) pathItem = item.get();
    // Without a history there is no path to define.
    if (pathItem != nullptr && inputs.growth != nullptr) {
        // The panel is a child of the page's content frame and goes with it; pathPanel merely
        // points to it. The updater stays owned by this dialog.
        pathPanel = new PlotPathBase(pathItem->Content(), *inputs.growth, updater.get(), 0);
        pathPanel->InitLists();
    }
    // Registered last, so that choices set while the pages are being built do not reach Update.
    loadStepChoice.AddObserver(this, -1);
}

// The order is relied on elsewhere: UpdateItemAvailability takes items 3, 4 and 5 for J, T-stress
// and temperature, and ExportItem looks for the export page at the end of the list.
std::vector<std::unique_ptr<PlotDialogItem>> KsPathDialog::CreateItems()
{
    std::vector<std::unique_ptr<PlotDialogItem>> list;
    FrontXAxis axis;
    axis.label = "${\\rm distance \\ along \\ path}";
    axis.unitKind = kAxisLength;
    axis.translate = false;
    axis.endTicks = false;
    const FrontQuantity* q = SifQuantities();
    for (int i = 0; i < kSifQuantityCount; ++i) list.push_back(MakeFrontPlotItem(this, q[i], axis));
    list.push_back(std::make_unique<PlotDialogPathItem>(this));
    // The lambda reads `available` when the table is asked for, not now, so a quantity turned off
    // later is left out of the request.
    list.push_back(std::make_unique<FrontTableItem>(this, [this] { return FrontTableFlags(available); }));
    list.push_back(std::make_unique<FrontExportItem>(this, this));
    return list;
}

bool KsPathDialog::SumChosen() const { return SumEntryChosen(); }

void KsPathDialog::create()
{
    PlotLoadDialog::create();
    const int m = inputs.growth != nullptr ? SmallestLoadStepCount(*inputs.growth) : 0;
    SetNumLoadSteps(m);
    // With two or more load steps the list ends in "sum", whose index equals the count: m = 2
    // gives entries 1, 2 and "sum", and index 2 is chosen. A single load step has no "sum", so
    // index 0 is taken.
    SelectLoadStep(m >= 2 ? m : 0);
    // The temperature of a sum of load steps is not one value: off while "sum" is chosen.
    available.temperature = historyTemperature && !SumChosen();
    // The path has to be computed before DrawPath shows it and before the first page asks for a
    // table along it.
    if (pathPanel != nullptr) pathPanel->UpdatePath();
    UpdateItemAvailability();
    DrawPath();
    UpdateCurrentItem();
}

// The arguments are not needed: SumChosen and GetOutputTable read the load-step choice themselves.
void KsPathDialog::Update(int, int)
{
    UpdateCurrentItem();
    available.temperature = historyTemperature && !SumChosen();
    UpdateItemAvailability();
}

void KsPathDialog::UpdateItemAvailability()
{
    // In the order of pages 3, 4 and 5.
    const bool on[3] = {available.j, available.tStress, available.temperature};
    for (int i = 0; i < 3; ++i) {
        if (static_cast<int>(items.size()) <= 3 + i) break;
        if (on[i])
            items[3 + i]->EnableTab();
        else
            items[3 + i]->DisableTab();
    }
    // Refreshed even when another page is in front, so that its content boxes follow the same
    // availability as the tabs.
    if (PlotDialogExportItem* exportItem = ExportItem()) exportItem->Update();
}

SifPathParams KsPathDialog::PathParams() const
{
    SifPathParams path;
    path.SetDefaults();
    if (pathPanel != nullptr) pathPanel->GetParams(path);
    return path;
}

std::unique_ptr<FileOutputTable> KsPathDialog::GetOutputTable(int flags)
{
    if (inputs.core == nullptr) return nullptr;
    // The step number alone does not mean a sum. With two load steps "sum" has index 2 and is sent
    // as load step 3, together with this flag.
    if (SumChosen()) flags |= Flags::kSifSumSteps;
    try {
        // The choice counts from 0 and the core's load steps from 1; -1 stands for no particular
        // substep.
        return KCore::ModelFrontOf(*inputs.core)
            .GetSifPathTable(loadStepChoice.Get() + 1, -1, PathParams(), flags, feUnits, ShownUnits());
    } catch (const KTools::ExceptBase&) {
        // A path of fewer than two entries: no table, the page stays empty.
        return nullptr;
    }
}

void KsPathDialog::WriteFile(const KTools::String& fileName, int flags, FileOutputTable* table,
                             const KTools::String& format)
{
    if (inputs.core == nullptr) return;
    ResultFileOptions options;
    options.omit_step = true;
    options.crack_step = -1;
    options.front_id = 0;
    options.load_step = loadStepChoice.Get() + 1;
    options.load_substep = -1;
    options.flags = static_cast<std::uint32_t>(flags);
    options.display_units = displayUnits.code;
    // Null, with an empty format, when the file is written straight from the export page; after a
    // preview it is the table shown there.
    options.table = table;
    options.format_string = format;
    // A failure passes to the frame's write handler, which removes the file and shows the error.
    KCore::ModelFrontOf(*inputs.core).WriteSifPath(fileName, options, PathParams());
}
