/*
 * Plots a quantity along one front for the whole crack history by asking the core for a separate
 * table per crack step. The constructor settles the opening choices, create() draws the fronts and
 * fills the current page, and later changes of load step or front arrive through Update(). The
 * plot pages and the preview set currentCrackStep before each GetOutputTable() call, which reads
 * the step from there. AllStepsCurves() supplies both the curves' order and the colours of the 3-D
 * view, which keeps the two in agreement.
 */
#include "gui/results/dialogs/ks_all_dialog.hpp"

#include "core/app/state/model_front.hpp"
#include "core/app/result_file_options.hpp"
#include "display/display_object.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/dialogs/file_output_preview.hpp"
#include "gui/results/models/dialogs/path_drawing.hpp"
#include "ktools/io/message_catalog.hpp"
#include "records/history/crack_growth.hpp"

using namespace FX;

namespace {

using Flags = KCore::WriteSifFlags;

// Handed to AddObserver() and passed back to Update(), where it tells which of the two choices
// changed.
enum Tag : int { kLoadStepTag = 0, kFrontTag = 1 };

KELView::Color ViewColour(const PlotCurveRgb& c) { return KELView::Color{c.r, c.g, c.b, 1.0f}; }

}  // namespace

// --- The quantity pages ----------------------------------------------------------------------

KsAllDialogPlotItem::KsAllDialogPlotItem(KsAllDialog* owner, const FrontQuantity& shown)
    : PlotDialogPlotItem(owner, shown.label, shown.title, KTools::String(KTools::Translate(FrontXAxis().label)),
                         shown.yLabel, FrontXAxis().unitKind, shown.unitKind, shown.flag),
      all(owner)
{
}

void KsAllDialogPlotItem::Update()
{
    PlotCurveData curves;
    // Names and curves are filled in the same order, so entry i of the legend belongs to curve i.
    names.Clear();
    const CrackGrowth* growth = all->inputs.growth;
    const KTools::List<StepCurve> steps = growth != nullptr ? AllStepsCurves(*growth) : KTools::List<StepCurve>();
    // One curve per crack step with SIFs, named in the legend; the 3-D view draws each step's
    // fronts in its curve's colour.
    legend = &names;
    for (const StepCurve& step : steps) {
        names.Append(step.name);
        all->currentCrackStep = step.step;
        std::unique_ptr<FileOutputTable> table = all->GetOutputTable(tableFlags);
        PlotPoints points;
        if (table && table->LastColumn() >= 1)
            for (int r = 0; r <= table->LastRow(); ++r)
                points.Append(KTools::UPair<double>{table->GetCellValue(r, 0), table->GetCellValue(r, 1)});
        // Appended even when empty (no table, or a table without a second column); skipping it
        // would shift the later curves against their names.
        curves.Append(points);
    }
    ShowCurves(curves);
}

// --- The dialog ------------------------------------------------------------------------------

FXIMPLEMENT(KsAllDialog, PlotLoadFrontDialog, nullptr, 0)

KsAllDialog::KsAllDialog(FXComposite* parent, FXTopWindow* window, const KELView::Camera& camera,
                         const CrackGrowth* growth, const SifCompParams* sifOptions, const Units* fem, const Units* display,
                         FlawGeometry::LocalSegmentOrientList* frontFrames, DisplayObject* model,
                         KCore::KELCore* core)
    : PlotLoadFrontDialog(parent, growth),
      inputs{window, camera, growth, sifOptions, fem, display, frontFrames, model, core}
{
    if (sifOptions != nullptr) sif = *sifOptions;
    ConnectResultInputs(*this, inputs);
    this->display = ResultDisplayCopy(inputs);
    ConnectPlot(window, kResultMenus, 0);
    Build();
    loadStepChoice.AddObserver(this, kLoadStepTag);
    frontChoice.AddObserver(this, kFrontTag);
    AllStepsOpening open;
    if (growth != nullptr) open = OpenAllSteps(*growth);
    else open.available = FrontResultAvailability{false, false, false, false};
    available = open.available;
    // Kept apart from available.temperature, which goes off under "sum": this value lets the page
    // come back. Both are set before the choices below, because the observers are already
    // registered and Update() reads them.
    historyTemperature = open.historyTemperature;
    SetNumFronts(open.frontCount);
    SetNumLoadSteps(open.loadStepCount);
    SelectLoadStep(open.loadIndex);
}

KsAllDialog::~KsAllDialog() = default;

// The order matters: UpdateItemAvailability() addresses J, T-stress and temperature as items 3, 4
// and 5, and the export page follows the quantities.
std::vector<std::unique_ptr<PlotDialogItem>> KsAllDialog::CreateItems()
{
    std::vector<std::unique_ptr<PlotDialogItem>> list;
    const FrontQuantity* q = SifQuantities();
    for (int i = 0; i < kSifQuantityCount; ++i) list.push_back(std::make_unique<KsAllDialogPlotItem>(this, q[i]));
    list.push_back(std::make_unique<FrontExportItem>(this, this));
    return list;
}

bool KsAllDialog::SumChosen() const { return SumEntryChosen(); }

// The tabs are settled before the current page is filled, and the steps' fronts are drawn before
// the chosen one.
void KsAllDialog::create()
{
    PlotLoadFrontDialog::create();
    UpdateItemAvailability();
    DrawStepFronts();
    DrawChosenFront(0);
    UpdateCurrentItem();
}

void KsAllDialog::DrawStepFronts()
{
    // The fronts in the colours of the plot's curves stand for the model display's, whose
    // current and earlier colours would tell the steps apart in another order.
    display->SetGroupVisible("fronts", false);
    // Only steps with a curve get an entry; with SIFs on steps 0 and 2 of three, step 1 has no
    // colour here.
    KTools::List<StepColour> colours;
    if (inputs.growth != nullptr) {
        for (const StepCurve& curve : AllStepsCurves(*inputs.growth))
            colours.Append(StepColour{curve.step, ViewColour(curve.colour)});
        ::DrawStepFronts(*display, *inputs.growth, colours);
    }
    // Taken from the remembered switch, so drawing does not bring back fronts that were turned
    // off.
    display->SetGroupVisible("step_fronts", frontsShown);
}

void KsAllDialog::DrawChosenFront(int front)
{
    // On the last crack step, in the colour of its curve (grey when it has none).
    KELView::Color colour = UncolouredStepGrey();
    // -1 stands for no history as well as for one without crack steps; both end in the member
    // DrawFront() below.
    const int last = inputs.growth != nullptr ? inputs.growth->steps.Count() - 1 : -1;
    if (inputs.growth != nullptr)
        for (const StepCurve& curve : AllStepsCurves(*inputs.growth))
            if (curve.step == last) colour = ViewColour(curve.colour);
    // The leading :: is needed: inside the class the plain name finds the member DrawFront(),
    // which hides the free function.
    if (inputs.growth != nullptr && last >= 0)
        ::DrawFront(*display, *inputs.growth, last, front, colour);
    else
        DrawFront(-1, front);
}

// The model's own fronts stay hidden whichever way the switch goes, since "step_fronts" takes
// their place. Without `redraw` nothing is rendered here.
void KsAllDialog::SetFrontsOn(bool on, bool redraw)
{
    frontsShown = on;
    display->SetGroupVisible("fronts", false);
    display->SetGroupVisible("step_fronts", on);
    if (redraw) display->Render();
}

// The new value is ignored and read from the choices instead. Either change refills the current
// page, which asks for one table per curve again.
void KsAllDialog::Update(int, int tag)
{
    if (tag == kLoadStepTag) {
        available.temperature = historyTemperature && !SumChosen();
        UpdateItemAvailability();
    } else if (tag == kFrontTag) {
        FocusFront(frontChoice.Get());
        DrawChosenFront(frontChoice.Get());
    }
    UpdateCurrentItem();
}

void KsAllDialog::UpdateItemAvailability()
{
    const bool on[3] = {available.j, available.tStress, available.temperature};
    for (int i = 0; i < 3; ++i) {
        // Stops quietly when the optional pages are not in the list, so the call is harmless with
        // fewer items.
        if (static_cast<int>(items.size()) <= 3 + i) break;
        if (on[i])
            items[3 + i]->EnableTab();
        else
            items[3 + i]->DisableTab();
    }
    if (PlotDialogExportItem* exportItem = ExportItem()) exportItem->Update();
}

// Returns null without a core; the plot page turns that into an empty curve and the preview into
// an empty table.
std::unique_ptr<FileOutputTable> KsAllDialog::GetOutputTable(int flags)
{
    if (inputs.core == nullptr) return nullptr;
    // With two load steps "sum" is index 2, so the core is asked for load step 3 with this flag
    // added; index 0 asks for load step 1 without it.
    if (SumChosen()) flags |= Flags::kSifSumSteps;
    return KCore::ModelFrontOf(*inputs.core)
        .GetSifTable(currentCrackStep, frontChoice.Get(), loadStepChoice.Get() + 1, -1, flags, feUnits, ShownUnits());
}

// Walks every crack step, also those without SIFs that the plot leaves out, so that a table's
// position equals its step number. currentCrackStep is left on the last step.
FileOutputPreview* KsAllDialog::MakePreview(int flags, FXComposite* parent)
{
    KTools::List<std::unique_ptr<FileOutputTable>> tables;
    const int steps = inputs.growth != nullptr ? inputs.growth->steps.Count() : 0;
    for (int i = 0; i < steps; ++i) {
        currentCrackStep = i;
        std::unique_ptr<FileOutputTable> table = GetOutputTable(flags);
        // A step the core gives no table for previews as an empty one.
        tables.Append(table ? std::move(table) : std::make_unique<FileOutputTable>());
    }
    // Without crack steps the preview still gets one empty table.
    if (tables.Count() == 0) tables.Append(std::make_unique<FileOutputTable>());
    return new FileOutputPreview(parent, tables, KTools::String("Crack growth step:"),
                                 KTools::List<KTools::String>());
}

// Does nothing without a core. An exception from the writer is not caught here and reaches the
// caller.
void KsAllDialog::WriteFile(const KTools::String& fileName, int flags, FileOutputTable* table,
                            const KTools::String& format)
{
    if (inputs.core == nullptr) return;
    ResultFileOptions options;
    options.omit_step = false;
    options.crack_step = -1;
    options.front_id = frontChoice.Get();
    // "sum" is expressed only by a load step one past the count; `flags` goes through unchanged,
    // without the SUM_STEPS that GetOutputTable() adds.
    options.load_step = loadStepChoice.Get() + 1;
    options.load_substep = -1;
    options.flags = static_cast<std::uint32_t>(flags);
    options.display_units = displayUnits.code;
    options.table = table;
    options.format_string = format;
    KCore::ModelFrontOf(*inputs.core).WriteSif(fileName, options, sif);
}
