/*
 * Shows resolved stress intensity factors in four dialogs: for the slip systems or for the maximum
 * shear direction, each along one crack front or along a path over the growth steps. A constructor
 * builds the pages and then attaches observers to the choices; create() fills the lists, sets the
 * first choices and draws once. After that a changed choice arrives in Update, which brings
 * dependent lists into line and redraws the current tab. Plots, tables, previews and files all
 * read the same choices: GetOutputTable turns them into a core call whose failure becomes a
 * message and a null table, while WriteFile lets errors pass to its caller. The busy flag, shared
 * by all these steps, keeps changes made by the code from being handled as the user's.
 */
#include "gui/results/dialogs/resolved_sif_dialogs.hpp"

#include <algorithm>

#include "core/app/file_output_table.hpp"
#include "core/app/state/model_front.hpp"
#include "core/app/result_file_options.hpp"
#include "display/display_object.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/controls/eqn_buttons.hpp"
#include "gui/kit/dialogs/file_output_preview.hpp"
#include "gui/kit/dialogs/ui_prompter.hpp"
#include "gui/results/models/dialogs/axis_labels.hpp"
#include "gui/results/models/dialogs/front_result_choices.hpp"
#include "gui/results/models/views/resolved_dialog_rules.hpp"
#include "gui/results/models/views/resolved_slip_labels.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/results/material_table.hpp"
#include "ktools/io/message_catalog.hpp"
#include "records/base/load_step_map.hpp"
#include "records/history/crack_growth.hpp"

using namespace FX;
using namespace ResolvedSlip;

namespace {

FXString Tr(const char* text) { return FXString(KTools::Translate(text)); }
KTools::String TrS(const char* text) { return KTools::String(KTools::Translate(text)); }

// Without a model there is no table, so the `materials` members of both common parts can be null
// and need a check before use.
std::unique_ptr<KTools::MaterialTable> Materials(const KTools::FemModel* model)
{
    return model != nullptr ? std::make_unique<KTools::MaterialTable>(*model) : nullptr;
}

// Turns the plain check records into the objects the export page takes over. The order is kept,
// since endsRow has a meaning only relative to the neighbouring boxes.
PlotDialogExportItem::ChkItems Items(const KTools::List<ResolvedDialog::Check>& checks)
{
    PlotDialogExportItem::ChkItems list;
    for (const ResolvedDialog::Check& check : checks) {
        auto item = std::make_unique<PlotDialogExportItem::ChkItem>();
        item->label = check.label;
        item->flag = check.flag;
        item->defaultOn = check.on;
        item->endsRow = check.endsRow;
        list.push_back(std::move(item));
    }
    return list;
}

// The smallest number of load steps over the crack steps, each through the first point of its
// first front (a step without one has none); the maps are looked up, never made.
int CommonLoadStepCount(const CrackGrowth& growth)
{
    // Here -1 means that no step has been counted yet, which keeps it apart from a real count of
    // 0. Steps with 3, 2 and 5 load steps take it from -1 to 3, 2 and 2; a step without points
    // brings the result to 0 for good.
    int smallest = -1;
    for (int step = 0; step < growth.steps.Count(); ++step) {
        const CrackStep& s = growth.steps[step];
        const bool point = s.fronts.Count() > 0 && s.fronts[0].points.Count() > 0;
        const int n = point ? growth.FindLoadStepMap(step).NumLoadSteps() : 0;
        smallest = smallest < 0 ? n : std::min(smallest, n);
    }
    // A history without crack steps leaves -1, which becomes 0 so that callers can use the result
    // as a list size.
    return std::max(smallest, 0);
}

// The first three tabs of the slip-system dialogs are the resolved plots.
constexpr int kResolvedPlots = 3;

// The core's table, its failure shown over `owner` and giving none, so that no page lets it
// escape the toolkit's event loop.
std::unique_ptr<FileOutputTable> GuardedTable(FXWindow* owner,
                                              const std::function<std::unique_ptr<FileOutputTable>()>& fetch)
{
    ResolvedDialog::TableFetch got = ResolvedDialog::FetchTable(fetch);
    if (got.failed)
        UiPrompter::Current().Message(MessageKind::Error, owner, KTools::Translate("KELVANE Error"),
                                      FXString(got.message.c_str()), MBOX_OK);
    return std::move(got.table);
}

// Tells Update which choice of a front dialog changed. The crack step, front and load step tags
// have their own case there; the sub step and plane tags just lead to a redraw.
enum FrontTag : int { kCrackStepTag = 0, kFrontTag = 1, kLoadStepTag = 2, kSubStepTag = 3, kPlaneTag = 4 };

}  // namespace

// --- The common parts ------------------------------------------------------------------------

KsResolvedDialogCommon::KsResolvedDialogCommon(KCore::KELCore* kelCore, const SifCompParams* sifOptions,
                                               const KTools::FemModel* model)
    : core(kelCore), materials(Materials(model))
{
    // The options are copied, so the caller's object need not outlive the dialog. Without any,
    // `sif` stays as it was constructed.
    if (sifOptions != nullptr) sif = *sifOptions;
    const KTools::List<KTools::List<KTools::String>> lists = LegendLists();
    // Both bounds matter: `legends` is used with four slots, and a shorter list leaves the
    // remaining slots untouched. The lists are kept as members because ApplyPlaneChoice hands out
    // their addresses.
    for (int p = 0; p < 4 && p < lists.Count(); ++p) legends[p] = lists[p];
}

KsResolvedDialogCommon::~KsResolvedDialogCommon() = default;

// All buttons are bound to the one planeChoice, each with its own value, so they exclude one
// another. The row is returned so that a dialog can add to it: the front dialog puts its
// orientation button there, the path dialog one more choice.
FXComposite* KsResolvedDialogCommon::CreatePlaneChoices(FXComposite* parent)
{
    auto* row = new FXHorizontalFrame(parent, LAYOUT_FILL_X);
    new KELEqnRadioButtonObs(&planeChoice, kSppp, row, "$\\left( 111 \\right)$");
    new KELEqnRadioButtonObs(&planeChoice, kSpnn, row, "$\\left( 1 \\overline1 \\overline1 \\right)$");
    new KELEqnRadioButtonObs(&planeChoice, kSnpn, row, "$\\left( \\overline1 1 \\overline1 \\right)$");
    new KELEqnRadioButtonObs(&planeChoice, kSnnp, row, "$\\left( \\overline1 \\overline1 1 \\right)$");
    new KELEqnRadioButtonObs(&planeChoice, kSsMax, row, TrS("$\\rm Max$"));
    return row;
}

// Writes the chosen plane into the flags and legend of the current plot. No other tab is touched,
// so this has to run before every redraw; both slip-system dialogs call it first in
// UpdateCurrentItem.
void KsResolvedDialogCommon::ApplyPlaneChoice(PlotDialogBase* dialog)
{
    const int tab = dialog->CurrentTab();
    // Tabs past the resolved plots take the plane by other means. In the path dialog tabs 0 to 2
    // are plots and go on, while 3 (path), 4 (table) and 5 (export) return here. A negative tab or
    // a list still too short returns as well.
    if (tab < 0 || tab >= kResolvedPlots || tab >= static_cast<int>(dialog->Items().size())) return;
    auto* plot = dynamic_cast<PlotDialogPlotItem*>(dialog->Items()[tab].get());
    if (plot == nullptr) return;
    const int choice = planeChoice.Get();
    // The qualification is needed: inside this method the plain name finds the member, which hides
    // the namespace's function of the same name.
    plot->tableFlags = ResolvedSlip::ApplyPlaneChoice(plot->tableFlags, choice);
    // Cleared first, so that a choice equal to none of the four plane values ends without a legend
    // instead of keeping the one from the previous choice. The pointer set below refers to a
    // member of this object.
    plot->legend = nullptr;
    for (int p = 0; p < 4; ++p)
        if (choice == PlaneChoiceValue(p)) plot->legend = &legends[p];
}

FileOutputPreview* KsResolvedDialogCommon::MakeSlipTypePreview(int flags, FXComposite* parent, PlotDialogBase* dialog)
{
    // Tables and names are filled in step, so that entry i of one belongs to entry i of the other.
    // Leaving out a missing table would shift the names of all that follow.
    KTools::List<std::unique_ptr<FileOutputTable>> tables;
    KTools::List<KTools::String> names;
    for (const SlipTypeTable& type : SlipTypeTables(flags)) {
        // Going through the dialog makes each table use its current step, front or path choices,
        // and has a failed fetch reported there.
        std::unique_ptr<FileOutputTable> table = dialog->GetOutputTable(type.flags);
        // A table the core could not give previews empty rather than not at all.
        if (!table) table = std::make_unique<FileOutputTable>();
        tables.Append(std::move(table));
        names.Append(type.name);
    }
    return new FileOutputPreview(parent, tables, KTools::String("Slip Type:"), names);
}

// Gives the plots of the slip-system dialogs, which differ only in the x axis. The number of items
// must agree with kResolvedPlots and they must come first in the dialog's list, because
// ApplyPlaneChoice finds them by tab index. The flags name just the quantity here and the legend
// is null; the plane comes in later.
std::vector<std::unique_ptr<PlotDialogItem>> KsResolvedDialogCommon::AddResolvedPlotItems(
    PlotDialogBase* dialog, const KTools::String& xLabel, int xKind)
{
    std::vector<std::unique_ptr<PlotDialogItem>> list;
    list.push_back(std::make_unique<PlotDialogPlotItem>(
        dialog, "$K_{\\rm RSS}$", "Resolved shear stress intensity factor", xLabel, "$K_{\\rm RSS}", xKind, kAxisSif,
        kKrss, nullptr));
    list.push_back(std::make_unique<PlotDialogPlotItem>(
        dialog, "$K_{\\rm RNS}$", "Resolved normal stress intensity factor", xLabel, "$K_{\\rm RNS}", xKind, kAxisSif,
        kKrns, nullptr));
    // The ratio of two factors with the same unit has none itself, hence the axis kind that
    // differs from the two plots above.
    list.push_back(std::make_unique<PlotDialogPlotItem>(
        dialog, "$K_{\\rm RSS}/K_{\\rm RNS}$", "Resolved stress intensity factor ratio", xLabel,
        "$K_{\\rm RSS}/K_{\\rm RNS}$", xKind, kAxisNoUnit, kRrat, nullptr));
    return list;
}

// The plane labels are a member because the plot of all planes is given their address; a local
// list would be gone by the time the plot is drawn.
KsResMaxDialogCommon::KsResMaxDialogCommon(KCore::KELCore* kelCore, const SifCompParams* sifOptions,
                                           const KTools::FemModel* model)
    : core(kelCore), materials(Materials(model)), planeLabels(PlaneLabels())
{
    if (sifOptions != nullptr) sif = *sifOptions;
}

KsResMaxDialogCommon::~KsResMaxDialogCommon() = default;

// Unlike the resolved plots, these have their planes fixed in the flags from the start, so the
// dialogs using them need no plane choice and no step before a redraw.
std::vector<std::unique_ptr<PlotDialogItem>> KsResMaxDialogCommon::AddMaxDirPlotItems(
    PlotDialogBase* dialog, const KTools::String& xLabel, int xKind, bool alpha)
{
    std::vector<std::unique_ptr<PlotDialogItem>> list;
    // The four plane flags are combined, so one plot asks for all four planes at once, and
    // planeLabels tells the curves apart.
    list.push_back(std::make_unique<PlotDialogPlotItem>(
        dialog, "${\\rm All \\  Planes}$", "Resolved shear stress intensity factor", xLabel, "$K_{\\rm RSS}", xKind,
        kAxisSif, kKrss | kSppp | kSpnn | kSnpn | kSnnp, &planeLabels));
    list.push_back(std::make_unique<PlotDialogPlotItem>(dialog, "${\\rm Maximum}$",
                                                        "Maximum resolved shear stress intensity factor", xLabel,
                                                        "$K_{\\rm RSS}", xKind, kAxisSif, kKrss | kSsMax, nullptr));
    // The angle tab shifts the tabs after it by one: with it the table is tab 3, without it tab 2.
    // The front dialog asks for it, the path dialog does not.
    if (alpha)
        list.push_back(std::make_unique<PlotDialogPlotItem>(dialog, "$\\alpha$", "Alpha angle", xLabel,
                                                            "$\\alpha (degrees)", xKind, kAxisNoUnit, kAlpha, nullptr));
    return list;
}

// --- Table and export tabs -------------------------------------------------------------------

KsResolvedCommonTableItem::KsResolvedCommonTableItem(PlotDialogBase* owner, KsResolvedDialogCommon* part)
    : PlotDialogTableItem(owner), common(part)
{
}

std::unique_ptr<FileOutputTable> KsResolvedCommonTableItem::GetTable()
{
    // Read anew at each call, so the table page follows the same radio buttons as the plots. The
    // choice decides both which flags are requested and which columns hold ratios.
    const int choice = common->planeChoice.Get();
    // The columns carry their unit labels, as the written files do with UNITS.
    std::unique_ptr<FileOutputTable> table =
        dialog->GetOutputTable(ResolvedDialog::CommonTableFlags(choice) | ResolvedSlip::kUnits);
    // A null table has either been reported by the dialog already or means that there is no core,
    // so it is passed on without another message.
    if (!table) return table;
    // Ratio columns get a number format of their own. LastColumn() is itself a valid index, hence
    // the <=, and a column the table does not have is skipped.
    for (int column : ResolvedDialog::RatioColumns(choice))
        if (column <= table->LastColumn()) table->SetColumnFormat(column, true, 6, 4);
    return table;
}

KsResolvedMaxDirTableItem::KsResolvedMaxDirTableItem(PlotDialogBase* owner, bool alongPath)
    : PlotDialogTableItem(owner), path(alongPath)
{
}

std::unique_ptr<FileOutputTable> KsResolvedMaxDirTableItem::GetTable()
{
    // No plane choice enters here; whether the table belongs to a front or a path, fixed at
    // construction, is all that selects the flags.
    return dialog->GetOutputTable(ResolvedDialog::MaxDirTableFlags(path) | ResolvedSlip::kUnits);
}

KsResolvedExportItem::KsResolvedExportItem(PlotDialogBase* owner, int which)
    : PlotDialogExportItem(owner, PlotDialogBase::ID_WRITE_FILE, PlotDialogBase::ID_PREVIEW, kSpace, kTab, kComma),
      content(which)
{
}

PlotDialogExportItem::ChkItems KsResolvedExportItem::GetContentItems()
{
    // The kind given at construction selects the boxes. The slip-system dialogs pass kSlipSystems,
    // which has no case of its own and is served by the default.
    switch (content) {
    case kMaxDir: return Items(ResolvedDialog::MaxDirExportContent());
    case kPathMaxDir: return Items(ResolvedDialog::PathMaxDirExportContent());
    default: return Items(ResolvedDialog::CommonExportContent());
    }
}

PlotDialogExportItem::ChkItems KsResolvedExportItem::GetOptionItems()
{
    KTools::List<ResolvedDialog::Check> options = ResolvedDialog::ExportOptions();
    // Works on a local copy, so the labels are translated once per call. The content boxes above
    // are passed on with their labels as they are.
    for (ResolvedDialog::Check& check : options) check.label = TrS(check.label.c_str());
    return Items(options);
}

// --- The front dialogs' choices --------------------------------------------------------------

FXDEFMAP(KsResolvedFrontDialog) KsResolvedFrontDialogMap[] = {
    FXMAPFUNC(SEL_COMMAND, KsResolvedFrontDialog::ID_VIEW_ORIENT, KsResolvedFrontDialog::onViewOrient),
};
// The one message mapped here comes from the View Orientations button, which the derived dialogs
// create with themselves as its target.
FXIMPLEMENT(KsResolvedFrontDialog, PlotLoadSubFrontStepDialog, KsResolvedFrontDialogMap,
            ARRAYNUMBER(KsResolvedFrontDialogMap))

KsResolvedFrontDialog::KsResolvedFrontDialog(FXComposite* parent, const ResolvedDialogInputs& given)
    : PlotLoadSubFrontStepDialog(parent, given.growth), inputs(given)
{
    // Units, frames and display are optional, and a null one leaves the base dialog's setting in
    // place. All this happens before the derived constructor calls Build, so the pages are made
    // with the settings already there.
    if (given.femUnits != nullptr) SetFeUnits(*given.femUnits);
    if (given.displayUnits != nullptr) SetDisplayUnits(*given.displayUnits);
    if (given.frontFrames != nullptr) SetFrontFrames(*given.frontFrames);
    // The dialog holds its own copy of the display object instead of the caller's pointer.
    if (given.display != nullptr) display = std::make_unique<DisplayObject>(*given.display);
    ViewCameraSet view;
    view.current = given.camera;
    SetViewRecord(view);
    ConnectPlot(given.window, kResultMenus, 0);
}

// The derived constructors call this after Build, so that creating the controls cannot set off an
// update. A dialog with a plane choice passes it in to have it observed too; the others pass false
// and null.
void KsResolvedFrontDialog::FinishBuild(bool planeObserved, ObsInt* plane)
{
    crackStepChoice.AddObserver(this, kCrackStepTag);
    frontChoice.AddObserver(this, kFrontTag);
    loadStepChoice.AddObserver(this, kLoadStepTag);
    subStepChoice.AddObserver(this, kSubStepTag);
    if (planeObserved && plane != nullptr) plane->AddObserver(this, kPlaneTag);
    // A history whose first crack step carries no SIFs offers the single crack step 0.
    const bool hasSifs = inputs.growth != nullptr && StepAvailability(*inputs.growth, 0, false).sifs;
    // A missing history counts like one without SIFs and also gives 0. Only crack step 0 is
    // tested: if it has SIFs, a history of 7 steps passes 7, whatever the later steps hold.
    SetNumCrackSteps(hasSifs ? inputs.growth->steps.Count() : 0);
}

// The choice is a row of the list, not a step number; the number is the code stored for that row.
// Callers therefore use this instead of crackStepChoice itself.
int KsResolvedFrontDialog::ChosenCrackStep() const { return ChooserCode(crackSteps, crackStepChoice.Get(), 0); }

// The single "NA" or "FINAL" row is stored with code 0, so in those cases the sub step passed on
// is 0.
int KsResolvedFrontDialog::ChosenSubStep() const { return ChooserCode(subSteps, subStepChoice.Get(), 0); }

void KsResolvedFrontDialog::create()
{
    PlotLoadSubFrontStepDialog::create();
    // While this is set, Update returns at once. The choices below can then be set in turn without
    // a redraw for each, and the one redraw comes at the end.
    busy = true;
    crackStepChoice.Set(0);
    // Called by hand, because the observer that would normally do it is blocked by `busy`.
    CrackStepSync();
    StartChoices();
    busy = false;
    UpdateCurrentItem();
}

void KsResolvedFrontDialog::CrackStepSync()
{
    const int step = ChosenCrackStep();
    const CrackGrowth* growth = inputs.growth;
    // A missing history or a step outside it counts as having no fronts, so the code below needs
    // no further range check on the step.
    const int n = growth != nullptr && step >= 0 && step < growth->steps.Count() ? growth->steps[step].fronts.Count() : 0;
    // The list is refilled only when the number of fronts differs, so the chosen front survives a
    // move between similar steps. With front 1 of 2 chosen, another step with 2 fronts keeps front
    // 1, while a step with 3 goes back to front 0.
    if (n != frontCount) {
        SetNumFronts(n);
        // Writing `value` directly leaves the observers untold, unlike Set. The list box is
        // therefore moved by hand, with FALSE so that it sends no message either, and FrontChanged
        // is called explicitly.
        frontChoice.value = 0;
        if (frontList != nullptr && frontList->getNumItems() > 0) frontList->FXListBox::setCurrentItem(0, FALSE);
        FrontChanged(0);
    }
    DrawFront(step, frontChoice.Get());
    // With false the earlier decision about the sum is kept: a user looking at the sum still sees
    // the sum after changing the crack step.
    LoadStepSync(false);
}

void KsResolvedFrontDialog::LoadStepSync(bool recompute)
{
    // The row after the last load step is the sum: with 3 load steps rows 0 to 2 are steps and row
    // 3 is the sum. This must be decided before SetNumLoadSteps below, against the list the user
    // picked from; against a list of 5, row 3 would look like an ordinary step.
    if (recompute) sumChosen = loadStepCount > 0 && loadStepChoice.Get() >= loadStepCount;
    const CrackGrowth* growth = inputs.growth;
    const int step = ChosenCrackStep();
    // The map is looked up, never made: opening a dialog leaves the record as it is.
    LoadStepMap found;
    // Null means that there is no map for this step and front. Otherwise it points to the local
    // above, so it must not be kept beyond this call.
    const LoadStepMap* map = nullptr;
    if (growth != nullptr && step >= 0 && step < growth->steps.Count()) {
        const CrackStep& s = growth->steps[step];
        const int f = frontChoice.Get();
        // The front decides only whether a map is looked up at all; the lookup itself goes by
        // crack step.
        if (f >= 0 && f < s.fronts.Count() && s.fronts[f].points.Count() > 0) {
            found = growth->FindLoadStepMap(step);
            map = &found;
        }
    }
    const int m = map != nullptr ? map->NumLoadSteps() : 0;
    SetNumLoadSteps(m);

    // Reduces the sub step chooser to one disabled row with code 0. The record and the list box
    // are both changed so that they agree, and the record alone when the box does not exist yet.
    const auto single = [&](const char* row) {
        subSteps = ChooserList();
        subSteps.labels.Append(KTools::String(row));
        subSteps.codes.Append(0);
        subSteps.enabled = false;
        subSteps.visible = 1;
        subStepCount = 1;
        if (subStepList != nullptr) {
            subStepList->clearItems();
            subStepList->appendItem(row);
            subStepList->setNumVisible(1);
            subStepList->disable();
        }
    };
    // Rows count from 0 while the map counts load steps from 1, so row 0 asks for load step 1. The
    // sum has no sub steps to ask for.
    const int subs = map != nullptr && !sumChosen ? map->NumSubSteps(loadStepChoice.Get() + 1) : 0;
    // Three cases: the sum shows "FINAL", more than one sub step gives a real list, and 0 or 1
    // leaves nothing to choose and shows "NA".
    if (sumChosen)
        single("FINAL");
    else if (subs > 1)
        SetNumSubSteps(subs);
    else
        single("NA");

    // Carries the choice over to the new list. The sum moves to its new row; a row past the end
    // goes back to 0, so with 3 load steps row 4 becomes 0 while row 1 stays.
    if (sumChosen)
        loadStepChoice.value = loadSteps.sumPosition;
    else if (loadStepChoice.Get() >= m)
        loadStepChoice.value = 0;
    // The box is moved without a message, and only if it has that row.
    if (loadStepList != nullptr && loadStepChoice.Get() < loadStepList->getNumItems())
        loadStepList->FXListBox::setCurrentItem(loadStepChoice.Get(), FALSE);
    // A sub step is not carried over, since the new list may be of another length or kind. As the
    // direct write notifies nobody, SubStepChanged is called here.
    subStepChoice.value = 0;
    if (subStepList != nullptr && subStepList->getNumItems() > 0) subStepList->FXListBox::setCurrentItem(0, FALSE);
    SubStepChanged(0);
}

void KsResolvedFrontDialog::Update(int, int tag)
{
    // The steps below change choices that are observed here too; without this guard such a change
    // would enter Update again with the lists half rebuilt.
    if (busy) return;
    busy = true;
    switch (tag) {
    case kCrackStepTag: CrackStepSync(); break;
    case kFrontTag:
        FrontChanged(frontChoice.Get());
        break;
    case kLoadStepTag: LoadStepSync(true); break;
    // The sub step and plane tags end up here: no other list depends on them, so the refresh below
    // is enough.
    default: break;
    }
    busy = false;
    UpdateItemStates();
    UpdateCurrentItem();
}

long KsResolvedFrontDialog::onViewOrient(FXObject*, FXSelector, void*)
{
    // The callback is optional, and without one the button does nothing. The message counts as
    // handled in both cases, which is what returning 1 tells FOX.
    if (viewOrientations) viewOrientations(ChosenCrackStep(), frontChoice.Get());
    return 1;
}

std::unique_ptr<FileOutputTable> KsResolvedFrontDialog::Guarded(
    const std::function<std::unique_ptr<FileOutputTable>()>& fetch)
{
    return GuardedTable(this, fetch);
}

// Collects the choices for a file write. The table is passed as a plain pointer, so the caller has
// to keep it alive until the write is done.
void KsResolvedFrontDialog::FillWriteOptions(ResultFileOptions& options, int flags, FileOutputTable* table,
                                             const KTools::String& format) const
{
    options.omit_step = false;
    options.crack_step = ChosenCrackStep();
    options.front_id = frontChoice.Get();
    // The file options count load steps from 1, so row 0 is written as load step 1, while the
    // front goes in as its row, from 0.
    options.load_step = loadStepChoice.Get() + 1;
    options.load_substep = ChosenSubStep();
    options.flags = static_cast<std::uint32_t>(flags);
    options.display_units = displayUnits.code;
    options.table = table;
    options.format_string = format;
}

// --- Slip systems along a front --------------------------------------------------------------

namespace {

ResolvedDialogInputs Inputs(FXTopWindow* window, const KELView::Camera& camera, const CrackGrowth* growth,
                            const SifCompParams* sifOptions, const Units* femUnits, const Units* displayUnits,
                            FlawGeometry::LocalSegmentOrientList* frontFrames, DisplayObject* display,
                            const KTools::FemModel* model, KCore::KELCore* core)
{
    ResolvedDialogInputs inputs;
    // Fills the base part of the record by position, so the order of the values must match the
    // members of ResultDialogInputs. The model belongs to the derived record and is set
    // separately.
    static_cast<ResultDialogInputs&>(inputs) = {window,       camera,      growth,  sifOptions, femUnits,
                                                displayUnits, frontFrames, display, core};
    inputs.model = model;
    return inputs;
}

}  // namespace

FXDEFMAP(KsResolvedSlipSysDialog) KsResolvedSlipSysDialogMap[] = {
    FXMAPFUNC(SEL_COMMAND, KsResolvedFrontDialog::ID_VIEW_ORIENT, KsResolvedFrontDialog::onViewOrient),
};
FXIMPLEMENT(KsResolvedSlipSysDialog, KsResolvedFrontDialog, KsResolvedSlipSysDialogMap,
            ARRAYNUMBER(KsResolvedSlipSysDialogMap))

KsResolvedSlipSysDialog::KsResolvedSlipSysDialog(FXComposite* parent, FXTopWindow* window,
                                                 const KELView::Camera& camera, const CrackGrowth* growth,
                                                 const SifCompParams* sifOptions, const Units* femUnits,
                                                 const Units* displayUnits,
                                                 FlawGeometry::LocalSegmentOrientList* frontFrames,
                                                 DisplayObject* display, const KTools::FemModel* model, KCore::KELCore* core)
    : KsResolvedFrontDialog(parent, Inputs(window, camera, growth, sifOptions, femUnits, displayUnits, frontFrames,
                                           display, model, core)),
      KsResolvedDialogCommon(core, sifOptions, model)
{
    // Build is called here and not in a base constructor because it needs this class's CreateItems
    // and CreateDataOptions, which virtual calls reach only from this constructor on. By now
    // planeChoice, to which the buttons are bound, has been constructed too.
    busy = true;
    Build();
    busy = false;
    FinishBuild(true, &planeChoice);
}

KsResolvedSlipSysDialog::~KsResolvedSlipSysDialog() = default;

// create() calls this while `busy` is set, so choosing the (111) plane causes no redraw of its
// own.
void KsResolvedSlipSysDialog::StartChoices() { planeChoice.Set(kSppp); }

void KsResolvedSlipSysDialog::UpdateCurrentItem()
{
    // Must come before the base call, which would otherwise draw with the flags and legend of the
    // previous plane.
    ApplyPlaneChoice(this);
    KsResolvedFrontDialog::UpdateCurrentItem();
}

std::vector<std::unique_ptr<PlotDialogItem>> KsResolvedSlipSysDialog::CreateItems()
{
    // The plots have to stay in front: ApplyPlaneChoice takes tabs 0 to 2 to be theirs. The x axis
    // is a normalized distance and so has no unit.
    std::vector<std::unique_ptr<PlotDialogItem>> list =
        AddResolvedPlotItems(this, TrS("normalized distance along front"), kAxisNoUnit);
    // The same object is passed twice, once as the dialog that fetches tables and once as the
    // common part that holds the plane choice.
    list.push_back(std::make_unique<KsResolvedCommonTableItem>(this, this));
    list.push_back(std::make_unique<KsResolvedExportItem>(this, KsResolvedExportItem::kSlipSystems));
    return list;
}

void KsResolvedSlipSysDialog::CreateDataOptions(FXComposite* frame)
{
    PlotLoadSubFrontStepDialog::CreateDataOptions(frame);
    FXComposite* row = CreatePlaneChoices(frame);
    new FXFrame(row, LAYOUT_FIX_WIDTH, 0, 0, 20, 1);
    new FXButton(row, Tr("View Orientations"), nullptr, this, ID_VIEW_ORIENT);
}

std::unique_ptr<FileOutputTable> KsResolvedSlipSysDialog::GetOutputTable(int flags)
{
    // Without a core there is no result to ask for. The table page passes the null on, and the
    // preview puts an empty table in its place.
    if (KsResolvedDialogCommon::core == nullptr) return nullptr;
    const ResolvedDialog::FrontTableCall call =
        ResolvedDialog::FrontCall(ChosenCrackStep(), frontChoice.Get(), loadStepChoice.Get(), ChosenSubStep(), flags,
                                  true);
    // The lambda captures by reference, which works because the fetch is finished before Guarded
    // returns and `call` goes out of scope.
    return Guarded([&] {
        return KCore::ModelFrontOf(*KsResolvedDialogCommon::core)
            .GetResolvedSifTable(call.crackStep, call.front, call.loadStep, call.subStep,
                                 static_cast<unsigned>(call.flags), feUnits, ShownUnits());
    });
}

void KsResolvedSlipSysDialog::WriteFile(const KTools::String& fileName, int flags, FileOutputTable* table,
                                        const KTools::String& format)
{
    if (KsResolvedDialogCommon::core == nullptr) return;
    ResultFileOptions options;
    FillWriteOptions(options, flags, table, format);
    // The core's errors pass to the frame's write handler, which removes the file and shows them.
    KCore::ModelFrontOf(*KsResolvedDialogCommon::core).WriteResolvedSif(fileName, options, sif);
}

FileOutputPreview* KsResolvedSlipSysDialog::MakePreview(int flags, FXComposite* parent)
{
    return MakeSlipTypePreview(flags, parent, this);
}

// --- Maximum shear direction along a front ---------------------------------------------------

FXDEFMAP(KsResolvedMaxDirDialog) KsResolvedMaxDirDialogMap[] = {
    FXMAPFUNC(SEL_COMMAND, KsResolvedFrontDialog::ID_VIEW_ORIENT, KsResolvedFrontDialog::onViewOrient),
};
FXIMPLEMENT(KsResolvedMaxDirDialog, KsResolvedFrontDialog, KsResolvedMaxDirDialogMap,
            ARRAYNUMBER(KsResolvedMaxDirDialogMap))

KsResolvedMaxDirDialog::KsResolvedMaxDirDialog(FXComposite* parent, FXTopWindow* window,
                                               const KELView::Camera& camera, const CrackGrowth* growth,
                                               const SifCompParams* sifOptions, const Units* femUnits,
                                               const Units* displayUnits,
                                               FlawGeometry::LocalSegmentOrientList* frontFrames,
                                               DisplayObject* display, const KTools::FemModel* model, KCore::KELCore* core)
    : KsResolvedFrontDialog(parent, Inputs(window, camera, growth, sifOptions, femUnits, displayUnits, frontFrames,
                                           display, model, core)),
      KsResMaxDialogCommon(core, sifOptions, model)
{
    busy = true;
    Build();
    busy = false;
    // This dialog has no plane buttons, so kPlaneTag never reaches its Update.
    FinishBuild(false, nullptr);
}

KsResolvedMaxDirDialog::~KsResolvedMaxDirDialog() = default;

std::vector<std::unique_ptr<PlotDialogItem>> KsResolvedMaxDirDialog::CreateItems()
{
    // The last argument asks for the angle tab, which makes the table tab 3 and the export tab 4.
    std::vector<std::unique_ptr<PlotDialogItem>> list =
        AddMaxDirPlotItems(this, TrS("normalized distance along front"), kAxisNoUnit, true);
    list.push_back(std::make_unique<KsResolvedMaxDirTableItem>(this, false));
    list.push_back(std::make_unique<KsResolvedExportItem>(this, KsResolvedExportItem::kMaxDir));
    return list;
}

void KsResolvedMaxDirDialog::CreateDataOptions(FXComposite* frame)
{
    PlotLoadSubFrontStepDialog::CreateDataOptions(frame);
    // There is no row of plane buttons to share here, so the orientation button gets a row of its
    // own.
    auto* row = new FXHorizontalFrame(frame, LAYOUT_FILL_X);
    new FXButton(row, Tr("View Orientations"), nullptr, this, ID_VIEW_ORIENT);
}

std::unique_ptr<FileOutputTable> KsResolvedMaxDirDialog::GetOutputTable(int flags)
{
    if (KsResMaxDialogCommon::core == nullptr) return nullptr;
    const ResolvedDialog::FrontTableCall call =
        ResolvedDialog::FrontCall(ChosenCrackStep(), frontChoice.Get(), loadStepChoice.Get(), ChosenSubStep(), flags,
                                  false);
    return Guarded([&] {
        return KCore::ModelFrontOf(*KsResMaxDialogCommon::core)
            .GetResolvedMaxDirTable(call.crackStep, call.front, call.loadStep, call.subStep,
                                    static_cast<unsigned>(call.flags), feUnits, ShownUnits());
    });
}

void KsResolvedMaxDirDialog::WriteFile(const KTools::String& fileName, int flags, FileOutputTable* table,
                                       const KTools::String& format)
{
    if (KsResMaxDialogCommon::core == nullptr) return;
    ResultFileOptions options;
    FillWriteOptions(options, flags, table, format);
    // As in the slip-system dialog, nothing is caught here: an error from the core reaches the
    // caller of WriteFile.
    KCore::ModelFrontOf(*KsResMaxDialogCommon::core).WriteResolvedMaxDir(fileName, options, sif);
}

// --- Along a path ----------------------------------------------------------------------------

FXIMPLEMENT(KsResolvedPathBase, PlotLoadDialog, nullptr, 0)

KsResolvedPathBase::KsResolvedPathBase(FXComposite* parent, const ResolvedDialogInputs& given)
    : PlotLoadDialog(parent, given.growth), inputs(given)
{
    if (given.femUnits != nullptr) SetFeUnits(*given.femUnits);
    if (given.displayUnits != nullptr) SetDisplayUnits(*given.displayUnits);
    if (given.frontFrames != nullptr) SetFrontFrames(*given.frontFrames);
    if (given.display != nullptr) display = std::make_unique<DisplayObject>(*given.display);
    ViewCameraSet view;
    view.current = given.camera;
    SetViewRecord(view);
    ConnectPlot(given.window, kPathResultMenus, 0);
}

KsResolvedPathBase::~KsResolvedPathBase() = default;

// Puts the path panel into the path tab. It must run after Build, which makes the items searched
// here, and the derived constructors call it while `busy` is still set.
void KsResolvedPathBase::BuildPath()
{
    // Made before the panel, which borrows it through a plain pointer and reports changes of the
    // path to it. The updater must therefore exist as long as the panel can report.
    updater = std::make_unique<PlotPathCommon::Updater>(this, this);
    history = inputs.growth;
    pathDisplay = &Display();
    pathPanel = nullptr;
    PlotDialogItem* pathItem = nullptr;
    // The tab is found by its kind and not by its index, because the two path dialogs place it
    // differently.
    for (const auto& item : items)
        if (item->Kind() == PlotDialogItem::kPath) pathItem = item.get();
    // Without a history there is no path to define.
    if (pathItem != nullptr && inputs.growth != nullptr) {
        // The toolkit parent owns the panel, so pathPanel is a plain pointer. It stays null
        // without a path tab or a history, which is why its users test it.
        pathPanel = new PlotPathBase(pathItem->Content(), *inputs.growth, updater.get(), 0);
        pathPanel->InitLists();
    }
}

void KsResolvedPathBase::create()
{
    PlotLoadDialog::create();
    busy = true;
    // The load steps every crack step has, and their sum.
    const int n = inputs.growth != nullptr ? CommonLoadStepCount(*inputs.growth) : 0;
    SetNumLoadSteps(n);
    // Starts on the sum, the row after the last load step: with 3 common load steps this is row 3.
    // The direct write tells no observer, so the list box is moved separately.
    loadStepChoice.value = n;
    if (loadStepList != nullptr && n < loadStepList->getNumItems()) loadStepList->FXListBox::setCurrentItem(n, FALSE);
    StartChoices();
    // The path has to be computed before DrawPath shows it and before the first table is requested
    // along it.
    if (pathPanel != nullptr) pathPanel->UpdatePath();
    busy = false;
    DrawPath();
    UpdateCurrentItem();
}

void KsResolvedPathBase::Update(int, int)
{
    // No list depends on another choice here, so any change needs just a redraw. The tag is
    // ignored, and the values given to AddObserver in the derived dialogs make no difference.
    if (busy) return;
    UpdateCurrentItem();
}

SifPathParams KsResolvedPathBase::PathParams() const
{
    // Returns a copy of the panel's present parameters, or default ones if there is no panel, so
    // later edits do not affect a fetch or write already prepared.
    SifPathParams path;
    if (pathPanel != nullptr) pathPanel->GetParams(path);
    return path;
}

void KsResolvedPathBase::FillWriteOptions(ResultFileOptions& options, int flags, FileOutputTable* table,
                                          const KTools::String& format) const
{
    options.omit_step = false;
    // A path runs across the crack steps, so no single step or sub step is chosen and both are
    // given as -1. The load step still counts from 1, as for a front.
    options.crack_step = -1;
    options.front_id = 0;
    options.load_step = loadStepChoice.Get() + 1;
    options.load_substep = -1;
    options.flags = static_cast<std::uint32_t>(flags);
    options.display_units = displayUnits.code;
    options.table = table;
    options.format_string = format;
}

namespace {

const char* const kPathAxis = "${\\rm distance \\ along \\ path}";

}  // namespace

FXIMPLEMENT(KsResolvedPathDialog, KsResolvedPathBase, nullptr, 0)

KsResolvedPathDialog::KsResolvedPathDialog(FXComposite* parent, FXTopWindow* window, const KELView::Camera& camera,
                                           const CrackGrowth* growth, const SifCompParams* sifOptions, const Units* femUnits,
                                           const Units* displayUnits, FlawGeometry::LocalSegmentOrientList* frontFrames,
                                           DisplayObject* display, const KTools::FemModel* model, KCore::KELCore* core)
    : KsResolvedPathBase(parent, Inputs(window, camera, growth, sifOptions, femUnits, displayUnits, frontFrames,
                                        display, model, core)),
      KsResolvedDialogCommon(core, sifOptions, model)
{
    busy = true;
    Build();
    // Needs the items that Build has just made. The observers are attached after both, so nothing
    // is drawn before create().
    BuildPath();
    busy = false;
    loadStepChoice.AddObserver(this, 0);
    planeChoice.AddObserver(this, 1);
}

KsResolvedPathDialog::~KsResolvedPathDialog() = default;

void KsResolvedPathDialog::StartChoices() { planeChoice.Set(kSppp); }

void KsResolvedPathDialog::UpdateCurrentItem()
{
    ApplyPlaneChoice(this);
    KsResolvedPathBase::UpdateCurrentItem();
}

std::vector<std::unique_ptr<PlotDialogItem>> KsResolvedPathDialog::CreateItems()
{
    // The x axis is a real distance along the path and so has a length unit, unlike the normalized
    // one of a front.
    std::vector<std::unique_ptr<PlotDialogItem>> list =
        AddResolvedPlotItems(this, KTools::String(kPathAxis), kAxisLength);
    // The path tab comes after the three plots, so the tab indexes used by ApplyPlaneChoice hold
    // here too.
    list.push_back(std::make_unique<PlotDialogPathItem>(this));
    list.push_back(std::make_unique<KsResolvedCommonTableItem>(this, this));
    list.push_back(std::make_unique<KsResolvedExportItem>(this, KsResolvedExportItem::kSlipSystems));
    return list;
}

void KsResolvedPathDialog::CreateDataOptions(FXComposite* frame)
{
    PlotLoadDialog::CreateDataOptions(frame);
    FXComposite* row = CreatePlaneChoices(frame);
    // Adds a choice that the front dialog does not offer. It is bound to the same planeChoice and
    // so excludes the plane buttons.
    new KELEqnRadioButtonObs(&planeChoice, kSPath, row, TrS("$\\rm Path$"));
}

std::unique_ptr<FileOutputTable> KsResolvedPathDialog::GetOutputTable(int flags)
{
    if (KsResolvedDialogCommon::core == nullptr) return nullptr;
    const ResolvedDialog::PathTableCall call = ResolvedDialog::SlipSysPathCall(loadStepChoice.Get(), flags);
    // Taken at each fetch, so the table follows the path as the panel defines it at that moment.
    const SifPathParams path = PathParams();
    return GuardedTable(this, [&] {
        return KCore::ModelFrontOf(*KsResolvedDialogCommon::core)
            .GetResolvedSifPathTable(call.loadStep, call.subStep, static_cast<unsigned>(call.flags), path, feUnits,
                                     ShownUnits());
    });
}

void KsResolvedPathDialog::WriteFile(const KTools::String& fileName, int flags, FileOutputTable* table,
                                     const KTools::String& format)
{
    if (KsResolvedDialogCommon::core == nullptr) return;
    ResultFileOptions options;
    FillWriteOptions(options, flags, table, format);
    const SifPathParams path = PathParams();
    // The path parameters go to the core here in the place where the front dialogs pass their SIF
    // options.
    KCore::ModelFrontOf(*KsResolvedDialogCommon::core).WriteResolvedSifPath(fileName, options, path);
}

FileOutputPreview* KsResolvedPathDialog::MakePreview(int flags, FXComposite* parent)
{
    return MakeSlipTypePreview(flags, parent, this);
}

FXIMPLEMENT(KsResolvedPathMaxDirDialog, KsResolvedPathBase, nullptr, 0)

KsResolvedPathMaxDirDialog::KsResolvedPathMaxDirDialog(FXComposite* parent, FXTopWindow* window,
                                                       const KELView::Camera& camera, const CrackGrowth* growth,
                                                       const SifCompParams* sifOptions, const Units* femUnits,
                                                       const Units* displayUnits,
                                                       FlawGeometry::LocalSegmentOrientList* frontFrames,
                                                       DisplayObject* display, const KTools::FemModel* model,
                                                       KCore::KELCore* core)
    : KsResolvedPathBase(parent, Inputs(window, camera, growth, sifOptions, femUnits, displayUnits, frontFrames,
                                        display, model, core)),
      KsResMaxDialogCommon(core, sifOptions, model)
{
    busy = true;
    Build();
    BuildPath();
    busy = false;
    // There is no plane choice to observe, so the load step and the path panel are what can
    // trigger a redraw.
    loadStepChoice.AddObserver(this, -1);
}

KsResolvedPathMaxDirDialog::~KsResolvedPathMaxDirDialog() = default;

std::vector<std::unique_ptr<PlotDialogItem>> KsResolvedPathMaxDirDialog::CreateItems()
{
    // Without the angle tab, which only the front dialog shows, the table is tab 2, the path tab 3
    // and the export tab 4.
    std::vector<std::unique_ptr<PlotDialogItem>> list =
        AddMaxDirPlotItems(this, KTools::String(kPathAxis), kAxisLength, false);
    list.push_back(std::make_unique<KsResolvedMaxDirTableItem>(this, true));
    list.push_back(std::make_unique<PlotDialogPathItem>(this));
    list.push_back(std::make_unique<KsResolvedExportItem>(this, KsResolvedExportItem::kPathMaxDir));
    return list;
}

void KsResolvedPathMaxDirDialog::CreateDataOptions(FXComposite* frame) { PlotLoadDialog::CreateDataOptions(frame); }

std::unique_ptr<FileOutputTable> KsResolvedPathMaxDirDialog::GetOutputTable(int flags)
{
    if (KsResMaxDialogCommon::core == nullptr) return nullptr;
    // This call also carries a material, which the slip-system path call does not have.
    const ResolvedDialog::PathTableCall call = ResolvedDialog::MaxDirPathCall(loadStepChoice.Get(), flags);
    const SifPathParams path = PathParams();
    return GuardedTable(this, [&] {
        return KCore::ModelFrontOf(*KsResMaxDialogCommon::core)
            .GetResolvedMaxDirPathTable(call.material, call.loadStep, call.subStep, static_cast<unsigned>(call.flags),
                                        path, feUnits, ShownUnits());
    });
}

void KsResolvedPathMaxDirDialog::WriteFile(const KTools::String& fileName, int flags, FileOutputTable* table,
                                           const KTools::String& format)
{
    // Without a core nothing is written and the caller gets no sign of it; with one, errors pass
    // through as in the other dialogs.
    if (KsResMaxDialogCommon::core == nullptr) return;
    ResultFileOptions options;
    FillWriteOptions(options, flags, table, format);
    const SifPathParams path = PathParams();
    KCore::ModelFrontOf(*KsResMaxDialogCommon::core).WriteResolvedMaxDirPath(fileName, options, path);
}
