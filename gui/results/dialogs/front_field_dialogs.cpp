/*
 * Plots, tabulates and exports values along one front of the newest crack step, for crack opening
 * displacements and for the electrostatic energy release rate. A shared base holds the inputs and
 * turns the front, load step and substep choices into core arguments; the two dialogs add their
 * pages, their load-step map and their core calls. A changed choice reaches Update, which
 * refreshes the dependent lists or the 3-D view and then the current page, whose numbers come
 * through GetOutputTable. Constructors only build and connect; create() makes the first fill. The
 * busy flag keeps changes made during a refresh from starting another.
 */
#include "gui/results/dialogs/front_field_dialogs.hpp"

#include "core/app/state/model_front.hpp"
#include "core/app/result_file_options.hpp"
#include "display/display_object.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/results/models/dialogs/axis_labels.hpp"
#include "gui/results/models/dialogs/ring_result_rules.hpp"
#include "ktools/io/message_catalog.hpp"
#include "records/base/load_step_map.hpp"
#include "records/history/crack_growth.hpp"

using namespace FX;

namespace {

using Flags = KCore::WriteSifFlags;

// Given to AddObserver and handed back as the tag of Update, which is how one function tells the
// three choices apart.
enum Tag : int { kFrontTag = 0, kLoadStepTag = 1, kSubStepTag = 2 };

ExportCheck Check(const char* label, int flag, bool on)
{
    ExportCheck c;
    c.label = KTools::String(label);
    c.flag = flag;
    // The entry starts in its default state, so both fields take the same value.
    c.defaultOn = c.on = on;
    return c;
}

// Each entry becomes one plot page of CODDialog, in this order, so moving an entry moves its page.
const FrontQuantity kDisplacements[] = {
    {"$\\rm COD$", "Crack Opening Displacement", "${\\rm COD}", kAxisLength, Flags::kSifCod},
    {"$\\rm CSD$", "Crack Sliding Displacement", "${\\rm CSD}", kAxisLength, Flags::kSifCsd},
    {"$\\rm CTD$", "Crack Tearing Displacement", "${\\rm CTD}", kAxisLength, Flags::kSifCtd},
};
const FrontQuantity kEnergyRelease{"$\\rm ERR$", "Normalized Electrostatic Energy Release Rate",
                                   "$J \\slash {\\rm permitivity}", kAxisNoUnit, Flags::kSifJ};

/// An export page of fixed entries.
class FixedExportItem : public PlotDialogExportItem {
public:
    // The lists passed in are locals of CreateItems, so the item keeps its own entries for as long
    // as the page exists.
    FixedExportItem(PlotDialogBase* owner, KTools::List<ExportCheck> contentChecks, KTools::List<ExportCheck> options)
        : PlotDialogExportItem(owner, PlotDialogBase::ID_WRITE_FILE, PlotDialogBase::ID_PREVIEW, Flags::kSifSpace,
                               Flags::kSifTab, Flags::kSifComma),
          content(std::move(contentChecks)),
          option(std::move(options))
    {
    }
    ChkItems GetContentItems() override { return ExportChecks(content); }
    ChkItems GetOptionItems() override { return ExportChecks(option); }

private:
    KTools::List<ExportCheck> content;
    KTools::List<ExportCheck> option;
};

}  // namespace

// --- The shared part -------------------------------------------------------------------------

FrontFieldDialog::FrontFieldDialog(FXComposite* parent, const ResultDialogInputs& given)
    : PlotLoadSubFrontDialog(parent, given.growth), inputs(given)
{
    // The derived constructors pass a temporary, so this and all later code reads the member. The
    // pointers inside it are still borrowed from the caller.
    ConnectResultInputs(*this, inputs);
    // Fronts are drawn into this copy, which leaves the caller's display without the added labels
    // and lines.
    display = ResultDisplayCopy(inputs);
}

FrontFieldDialog::~FrontFieldDialog() = default;

// The derived constructors call this last, after Build(), so no choice can reach Update before the
// pages exist.
void FrontFieldDialog::Observe()
{
    frontChoice.AddObserver(this, kFrontTag);
    loadStepChoice.AddObserver(this, kLoadStepTag);
    subStepChoice.AddObserver(this, kSubStepTag);
}

bool FrontFieldDialog::SumChosen() const { return SumEntryChosen(); }

void FrontFieldDialog::ListFronts()
{
    // Here and below, crack step -1 stands for the last one. Without a history the count is 0.
    const int n = inputs.growth != nullptr ? StepFrontCount(*inputs.growth, -1) : 0;
    // The choice goes back to the first front before the count changes, so it can't point past a
    // shorter list. Both callers hold busy at this point.
    frontChoice.value = 0;
    SetNumFronts(n);
}

void FrontFieldDialog::FrontChanged(int front)
{
    // The camera is aimed at the front's frame first, then the front is drawn into the view.
    ShowFrontView(front);
    DrawFront(-1, front);
}

void FrontFieldDialog::LoadStepChanged()
{
    // The map is a local copy and LoadStepChange gets a pointer into it, good only for the length
    // of that call. Without a map the count is 0 and the pointer null.
    const std::optional<LoadStepMap> map = Map();
    const int n = map ? map->NumLoadSteps() : 0;
    LoadStepChange(map ? &*map : nullptr, SumCounts(n));
}

void FrontFieldDialog::Update(int, int tag)
{
    // The steps below may change other choices, whose observers would lead back here. Such nested
    // calls are dropped, and the one refresh at the end covers them.
    if (busy) return;
    busy = true;
    if (tag == kLoadStepTag) LoadStepChanged();
    if (tag == kFrontTag) FrontChanged(frontChoice.Get());
    busy = false;
    // Runs after the lists are settled and busy is cleared, so the page reads the final choices. A
    // substep change has no work of its own above and needs only this.
    UpdateCurrentItem();
}

CoreStepArgs FrontFieldDialog::Args(int flags) const
{
    // The position of the "sum" entry equals the number of real load steps before it: with "1",
    // "2", "sum" it is 2, while the label count would be 3. A lone "1" has no sum and a position
    // of 0, so there the label count of 1 is used.
    const int n = loadSteps.sumPosition;
    const int count = n > 0 ? n : loadSteps.labels.Count();
    return FrontTableArgs(flags, loadStepChoice.Get(), count, subSteps, subStepChoice.Get());
}

// Reads the choices at the moment of the call, so a file is written for the front and load step
// then selected.
ResultFileOptions FrontFieldDialog::FileOptions(int flags, FileOutputTable* table, const KTools::String& format) const
{
    ResultFileOptions options;
    options.omit_step = false;
    options.crack_step = -1;
    options.front_id = frontChoice.Get();
    // The chooser counts from 0 and the file options from 1: choice 0 becomes load step 1.
    options.load_step = loadStepChoice.Get() + 1;
    // The substep goes out as the code behind the chosen entry, not as its place in the list.
    options.load_substep = ChooserCode(subSteps, subStepChoice.Get(), 0);
    options.flags = static_cast<std::uint32_t>(flags);
    options.display_units = displayUnits.code;
    options.table = table;
    options.format_string = format;
    return options;
}

// --- CODDialog -------------------------------------------------------------------------------

FXIMPLEMENT(CODDialog, PlotLoadSubFrontDialog, nullptr, 0)

CODDialog::CODDialog(FXComposite* parent, FXTopWindow* window, const KELView::Camera& camera, const CrackGrowth* growth,
                     const Units* fem, const Units* display, FlawGeometry::LocalSegmentOrientList* frontFrames,
                     DisplayObject* model, KCore::KELCore* core)
    : FrontFieldDialog(parent, ResultDialogInputs{window, camera, growth, nullptr, fem, display, frontFrames, model,
                                                  core})
{
    // Done here and not in the base constructor, because virtual calls made while the base is
    // under construction would not reach overrides of this class such as CreateItems.
    ConnectPlot(inputs.window, kResultMenus, 0);
    Build();
    Observe();
}

std::vector<std::unique_ptr<PlotDialogItem>> CODDialog::CreateItems()
{
    std::vector<std::unique_ptr<PlotDialogItem>> list;
    // The pages come out in the order of this list: the three plots, the table, then the export
    // page.
    for (const FrontQuantity& q : kDisplacements) list.push_back(MakeFrontPlotItem(this, q));
    list.push_back(std::make_unique<FrontTableItem>(
        this, [] { return Flags::kSifCod | Flags::kSifCsd | Flags::kSifCtd | Flags::kSifCrd; }));
    KTools::List<ExportCheck> content;
    // The displacements start ticked; coordinates and axes are extras that start unticked.
    content.Append(Check("crack opening displacement", Flags::kSifCod, true));
    content.Append(Check("crack sliding displacement", Flags::kSifCsd, true));
    content.Append(Check("crack tearing displacement", Flags::kSifCtd, true));
    content.Append(Check("COD point coordinates", Flags::kSifCodCrd, false));
    content.Append(Check("front coordinates", Flags::kSifCrd, false));
    content.Append(Check("front coordinate axes", Flags::kSifAxes, false));
    list.push_back(std::make_unique<FixedExportItem>(this, content, FrontExportOptions()));
    return list;
}

std::optional<LoadStepMap> CODDialog::Map() const
{
    // The map is looked up for the chosen front and returned by value from a const history, so a
    // history that has none is left without one.
    return inputs.growth != nullptr ? FrontLoadStepMap(*inputs.growth, -1, frontChoice.Get()) : std::nullopt;
}

// At or beyond the count held before this refresh (-1 at opening, so "sum" or "FINAL" first).
bool CODDialog::SumCounts(int) const { return loadStepChoice.Get() >= loadStepCount; }

void CODDialog::create()
{
    PlotLoadSubFrontDialog::create();
    // Held while the lists are filled, so the choices set here don't each refresh a half-filled
    // dialog. The one refresh follows at the end.
    busy = true;
    ListFronts();
    const std::optional<LoadStepMap> map = Map();
    // Load steps sit at 0 to n - 1, so n is the entry after the last: 2 for two load steps. This
    // has to come before LoadStepChanged, because SumCounts reads the choice.
    loadStepChoice.value = map ? map->NumLoadSteps() : 0;
    LoadStepChanged();
    DrawFront(-1, 0);
    busy = false;
    UpdateCurrentItem();
}

std::unique_ptr<FileOutputTable> CODDialog::GetOutputTable(int flags)
{
    // Without a core there is no table, and the caller gets null.
    if (inputs.core == nullptr) return nullptr;
    const CoreStepArgs args = Args(flags);
    // The flags sent are those in args, not the parameter, so whatever FrontTableArgs settles
    // about them takes effect.
    return KCore::ModelFrontOf(*inputs.core)
        .GetCODTable(-1, frontChoice.Get(), args.loadStep, args.subStep, args.flags, feUnits, ShownUnits());
}

void CODDialog::WriteFile(const KTools::String& fileName, int flags, FileOutputTable* table,
                          const KTools::String& format)
{
    // Without a core nothing is written, and nothing is reported from here.
    if (inputs.core == nullptr) return;
    KCore::ModelFrontOf(*inputs.core).WriteCOD(fileName, FileOptions(flags, table, format));
}

// --- ESERRDialog -----------------------------------------------------------------------------

FXIMPLEMENT(ESERRDialog, PlotLoadSubFrontDialog, nullptr, 0)

ESERRDialog::ESERRDialog(FXComposite* parent, FXTopWindow* window, const KELView::Camera& camera, const CrackGrowth* growth,
                         const Units* fem, const Units* display, FlawGeometry::LocalSegmentOrientList* frontFrames,
                         DisplayObject* model, KCore::KELCore* core)
    : FrontFieldDialog(parent, ResultDialogInputs{window, camera, growth, nullptr, fem, display, frontFrames, model,
                                                  core})
{
    ConnectPlot(inputs.window, kResultMenus, 0);
    // Build comes before Observe, as in CODDialog, and the first fill waits for create().
    Build();
    Observe();
}

std::vector<std::unique_ptr<PlotDialogItem>> ESERRDialog::CreateItems()
{
    std::vector<std::unique_ptr<PlotDialogItem>> list;
    list.push_back(MakeFrontPlotItem(this, kEnergyRelease));
    list.push_back(std::make_unique<FrontTableItem>(this, [] { return Flags::kSifJ | Flags::kSifCrd; }));
    KTools::List<ExportCheck> content;
    content.Append(Check("energy release rate", Flags::kSifCod, true));
    content.Append(Check("COD point coordinates", Flags::kSifCodCrd, false));
    content.Append(Check("front coordinates", Flags::kSifCrd, false));
    content.Append(Check("front coordinate axes", Flags::kSifAxes, false));
    KTools::List<ExportCheck> options;
    options.Append(Check("Reverse order", Flags::kSifReverse, false));
    list.push_back(std::make_unique<FixedExportItem>(this, content, options));
    return list;
}

std::optional<LoadStepMap> ESERRDialog::Map() const
{
    const CrackGrowth* growth = inputs.growth;
    // -1 means the last crack step, which an empty history doesn't have, so it is ruled out before
    // the lookup. Unlike in CODDialog the map doesn't depend on the chosen front.
    if (growth == nullptr || growth->steps.Count() == 0) return std::nullopt;
    return growth->FindLoadStepMap(-1);
}

// Compares with the new count, not the one held before. With two load steps choice 2 is the sum
// and choice 1 is not; with none, choice 0 counts as the sum.
bool ESERRDialog::SumCounts(int n) const { return loadStepChoice.Get() >= n; }

void ESERRDialog::create()
{
    PlotLoadSubFrontDialog::create();
    busy = true;
    ListFronts();
    ShowFrontView(0);
    DrawFront(-1, 0);
    const std::optional<LoadStepMap> map = Map();
    const int n = map ? map->NumLoadSteps() : 0;
    // With a single load step there is no sum to open on, so entry 0 is taken, and SumCounts then
    // finds 0 < 1. With two the choice is 2, the sum.
    loadStepChoice.value = n == 1 ? 0 : n;
    LoadStepChanged();
    busy = false;
    UpdateCurrentItem();
}

std::unique_ptr<FileOutputTable> ESERRDialog::GetOutputTable(int flags)
{
    // Same null result as in CODDialog when there is no core.
    if (inputs.core == nullptr) return nullptr;
    const CoreStepArgs args = Args(flags);
    return KCore::ModelFrontOf(*inputs.core)
        .GetElectrostaticERRTable(-1, frontChoice.Get(), args.loadStep, args.subStep, args.flags, feUnits,
                                  ShownUnits());
}

void ESERRDialog::WriteFile(const KTools::String& fileName, int flags, FileOutputTable* table,
                            const KTools::String& format)
{
    if (inputs.core == nullptr) return;
    KCore::ModelFrontOf(*inputs.core).WriteElectrostaticERR(fileName, FileOptions(flags, table, format));
}
