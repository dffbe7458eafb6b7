/*
 * Builds two result dialogs over J values by ring: JsDialog, which asks the model core for its
 * tables, and CIdataDialog, which makes them from the point and value lists given to its
 * constructor. Both constructors connect the inputs and the plot, build the pages and only then
 * register the dialog as observer of its choices; create() fills the choosers later. A changed
 * choice arrives in Update, which refreshes the enables and the current page, and the J pages draw
 * from GetOutputTable. The busy flag keeps choices set during create() from refreshing a page too
 * early.
 */
#include "gui/results/dialogs/ring_dialogs.hpp"

#include "core/app/state/model_front.hpp"
#include "core/app/result_file_options.hpp"
#include "display/display_object.hpp"
#include "gui/base/plot_settings.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/plots/kel_mxy_plot.hpp"
#include "gui/results/models/dialogs/axis_labels.hpp"
#include "gui/results/models/dialogs/result_frame_rules.hpp"
#include "gui/results/models/dialogs/ring_result_rules.hpp"
#include "ktools/io/message_catalog.hpp"
#include "records/base/load_step_map.hpp"
#include "records/history/crack_growth.hpp"

using namespace FX;

namespace {

using Flags = KCore::WriteSifFlags;

FXString Tr(const char* text) { return FXString(KTools::Translate(text)); }

// The last two fields matter beyond the wording: the unit kind goes to the y axis, and the flag
// becomes the table request that the page passes to GetOutputTable.
const FrontQuantity kJ{"${\\sans J \\hyphen int$", "Total J-Integral", "$J {\\rm \\hyphen integral}",
                       kAxisEnergyRelease, Flags::kSifJ};
const FrontQuantity kTemperature{"${\\sans Temp}$", "Temperature", "${\\rm Temperature}", kAxisTemperature,
                                 Flags::kSifTemp};
// The contour-integral values come as the analysis code wrote them: no unit on the y axis.
const FrontQuantity kCIJ{"${\\sans J \\hyphen int$", "Total J-Integral", "$J {\\rm \\hyphen integral}", kAxisNoUnit,
                         Flags::kSifJ};

// The "Along Front" / "By Ring" row with its ring and position lists.
void AddModeRow(FXComposite* frame, ObsInt* mode, ObsInt* ring, ObsInt* position, KELIntListBoxObs*& ringBox,
                KELIntListBoxObs*& positionBox)
{
    // The radio values 0 and 1 are what the dialogs test dataOption against, so they must stay in
    // step with those tests. The row owns the new controls as their FOX parent; ringBox and
    // positionBox are borrowed pointers handed back to the caller.
    auto* row = new FXHorizontalFrame(frame, LAYOUT_FILL_X);
    new KELRadioButtonObs(mode, 0, row, Tr("Along Front"));
    new KELRadioButtonObs(mode, 1, row, Tr("By Ring"));
    new FXLabel(row, Tr("Ring"));
    ringBox = new KELIntListBoxObs(ring, row);
    new FXLabel(row, Tr("Front Position"));
    positionBox = new KELIntListBoxObs(position, row);
}

// A list box is usable while its mode is chosen and it offers a choice.
void EnableFor(KELIntListBoxObs* box, const ChooserList& list, bool modeOn)
{
    // The box pointer stays null until the mode row is built. A list with a single entry stays
    // disabled even in its own mode, since there is nothing to choose.
    if (box == nullptr) return;
    if (modeOn && list.enabled && list.labels.Count() > 1)
        box->enable();
    else
        box->disable();
}

}  // namespace

// --- JsDialog pages --------------------------------------------------------------------------

JsDialogPlotItem::JsDialogPlotItem(JsDialog* owner, const FrontQuantity& shown)
    : PlotDialogPlotItem(owner, shown.label, shown.title, KTools::String("normalized distance along front"),
                         shown.yLabel, 0, shown.unitKind, shown.flag),
      js(owner)
{
}

// Refills the page for the current mode. The order matters: the axis ends, x label and curve names
// are set before ShowCurves draws with them.
void JsDialogPlotItem::Update()
{
    // GetOutputTable returns null when the dialog has no core; the page then shows an empty curve
    // set instead of failing.
    std::unique_ptr<FileOutputTable> table = js->GetOutputTable(tableFlags);
    const PlotCurveData curves = table ? CurvesFromTable(*table) : PlotCurveData();
    // Along the front x runs from end A to end B; over the rings it has no ends.
    const bool byRing = js->ByRing();
    // The old extra labels are cleared in both modes, so repeated updates don't pile up A and B,
    // and a switch to "By Ring" removes them.
    frontEnds = !byRing;
    PlotSettings settings = plot->Settings();
    settings.extraXLabels.Clear();
    if (frontEnds) {
        settings.extraXLabels.Append(KTools::Pair<double, KTools::String>{0.0, KTools::String("A")});
        settings.extraXLabels.Append(KTools::Pair<double, KTools::String>{1.0, KTools::String("B")});
    }
    // The labels were changed on a copy of the settings, so they reach the plot only here. Layout
    // and transform are then recomputed before the repaint is requested.
    plot->SetSettings(settings);
    plot->ComputeLayout();
    plot->UpdateTransform();
    plot->update();
    xLabel = byRing ? "template ring" : "normalized distance along front";
    ringNames = byRing ? KTools::List<KTools::String>() : RingCurveNames(curves.Count());
    // legend keeps a pointer to the item's own ringNames, so that list must live as long as the
    // legend is used. Over the rings it is empty and the curves get no ring names.
    legend = &ringNames;
    ShowCurves(curves);
}

JsDialogExportItem::JsDialogExportItem(JsDialog* owner)
    : PlotDialogExportItem(owner, PlotDialogBase::ID_WRITE_FILE, PlotDialogBase::ID_PREVIEW, Flags::kSifSpace,
                           Flags::kSifTab, Flags::kSifComma),
      js(owner)
{
}

PlotDialogExportItem::ChkItems JsDialogExportItem::GetContentItems()
{
    KTools::List<ExportCheck> checks;
    const auto add = [&](const char* label, int flag, bool on) {
        ExportCheck c;
        c.label = KTools::String(label);
        c.flag = flag;
        c.defaultOn = c.on = on;
        checks.Append(c);
    };
    // Temperature must stay the first check, because Update reaches it as content[0]. It starts
    // switched off, while the front coordinates start switched on.
    add("Temperature", Flags::kSifTemp, false);
    add("front coordinates", Flags::kSifCrd, true);
    add("front coordinate axes", Flags::kSifAxes, false);
    return ExportChecks(checks);
}

PlotDialogExportItem::ChkItems JsDialogExportItem::GetOptionItems() { return ExportChecks(FrontExportOptions()); }

// Makes the temperature check follow the dialog's availability. It does nothing until the check
// has a button, so it may be called before the page's controls exist.
void JsDialogExportItem::Update()
{
    const auto& content = ContentItems();
    if (content.empty() || content[0]->button == nullptr) return;
    if (js->Available().temperature)
        content[0]->button->enable();
    else
        content[0]->button->disable();
}

// --- JsDialog --------------------------------------------------------------------------------

FXIMPLEMENT(JsDialog, PlotLoadSubFrontDialog, nullptr, 0)

namespace {

// Each tag is registered with one choice in the constructor and comes back as the second argument
// of Update, which switches on it.
enum JsTag : int { kJsFront = 1, kJsLoad = 2, kJsSub = 3, kJsMode = 4, kJsRing = 5, kJsPosition = 6 };

}  // namespace

// The observers are added after Build, so building the controls sends nothing to Update. The
// choosers get their contents in create().
JsDialog::JsDialog(FXComposite* parent, FXTopWindow* window, const KELView::Camera& camera, const CrackGrowth* growth,
                   const Units* fem, const Units* display, FlawGeometry::LocalSegmentOrientList* frontFrames,
                   DisplayObject* model, KCore::KELCore* core)
    : PlotLoadSubFrontDialog(parent, growth),
      inputs{window, camera, growth, nullptr, fem, display, frontFrames, model, core},
      available{true, false, true, false}
{
    ConnectResultInputs(*this, inputs);
    this->display = ResultDisplayCopy(inputs);
    ConnectPlot(window, kResultMenus, 0);
    Build();
    frontChoice.AddObserver(this, kJsFront);
    loadStepChoice.AddObserver(this, kJsLoad);
    subStepChoice.AddObserver(this, kJsSub);
    dataOption.AddObserver(this, kJsMode);
    ringIndex.AddObserver(this, kJsRing);
    positionIndex.AddObserver(this, kJsPosition);
}

JsDialog::~JsDialog() = default;

std::vector<std::unique_ptr<PlotDialogItem>> JsDialog::CreateItems()
{
    // The order of the pages is relied on elsewhere: JPlot casts item 0 to a plot page, and
    // UpdateItemAvailability switches the tab of item 1 as the temperature page.
    std::vector<std::unique_ptr<PlotDialogItem>> list;
    list.push_back(std::make_unique<JsDialogPlotItem>(this, kJ));
    list.push_back(std::make_unique<JsDialogPlotItem>(this, kTemperature));
    list.push_back(std::make_unique<FrontTableItem>(
        this, [] { return Flags::kSifJ | Flags::kSifTemp | Flags::kSifCrd | Flags::kSifAllRings; }));
    list.push_back(std::make_unique<JsDialogExportItem>(this));
    return list;
}

// The base class adds its own controls first, so the mode row follows them in the frame.
void JsDialog::CreateDataOptions(FXComposite* frame)
{
    PlotLoadSubFrontDialog::CreateDataOptions(frame);
    AddModeRow(frame, &dataOption, &ringIndex, &positionIndex, ringBox, positionBox);
}

// Null until the items are created. The static cast holds because CreateItems puts a plot page
// first.
KELMXYPlot* JsDialog::JPlot() const
{
    return items.empty() ? nullptr : static_cast<PlotDialogPlotItem*>(items[0].get())->plot;
}

bool JsDialog::SumChosen() const { return SumEntryChosen(); }

// Rebuilds the load step list for the chosen front, keeping "sum" chosen if it was. The sum entry
// follows the load steps: with a count of 3, choices 0 to 2 are single steps and 3 is the sum. At
// opening the count is -1, so choice 0 already passes the test and the dialog starts on the sum.
void JsDialog::LoadStepChanged()
{
    const CrackGrowth* growth = inputs.growth;
    const std::optional<LoadStepMap> map =
        growth != nullptr ? FrontLoadStepMap(*growth, -1, frontChoice.Get()) : std::nullopt;
    // "sum" counts as chosen at or beyond the count held before this refresh (-1 at opening).
    const bool sum = loadStepChoice.Get() >= loadStepCount;
    // sum has to be worked out before this call, which refreshes the count it is compared with. A
    // null map stands for no growth or no load step map.
    LoadStepChange(map ? &*map : nullptr, sum);
    const bool temperature = growth != nullptr && StepAvailability(*growth, -1, false).temperature;
    // Temperature is offered for a single load step only, never for the sum, and only if the last
    // crack step holds it.
    available.temperature = !SumChosen() && temperature;
}

// Turns the camera to the front and draws it; the page itself is refilled afterwards by Update.
void JsDialog::FrontChanged(int front)
{
    ShowFrontView(front);
    DrawFront(-1, front);
}

void JsDialog::FillPositions()
{
    // The positions belong to the chosen front of the last crack step. The test for n > 0 comes
    // first so that steps[n - 1] is not read on an empty history; a front missing from that step
    // gives an empty list.
    if (ByRing() && inputs.growth != nullptr) {
        const CrackGrowth& growth = *inputs.growth;
        const int n = growth.steps.Count();
        const bool exists = n > 0 && frontChoice.Get() < growth.steps[n - 1].fronts.Count();
        positions = exists ? PositionChooser(LastStepFrontPositions(growth, frontChoice.Get())) : ChooserList();
        // Starts at the middle of the front: 5 positions give 5 / 2 = 2, the third entry. An empty
        // list gives 0.
        positionIndex.value = positions.labels.Count() / 2;
    } else {
        // Along the front a position has no meaning, so the list is replaced by the chooser for no
        // position and the index goes back to 0.
        positions = NoPositionChooser();
        positionIndex.value = 0;
    }
    FillChooser(positionBox, positions, positionIndex.Get());
}

// Exactly one of the two lists belongs to the mode: the ring along the front, the position over
// the rings.
void JsDialog::ApplyEnables()
{
    EnableFor(ringBox, rings, !ByRing());
    EnableFor(positionBox, positions, ByRing());
}

// Puts the choices into their opening state. A missing growth history is allowed and gives zero
// fronts and rings.
void JsDialog::create()
{
    PlotLoadSubFrontDialog::create();
    // Setting dataOption below notifies this dialog. With busy set, Update returns at once, and
    // the page is filled a single time at the end, when all the lists agree.
    busy = true;
    const CrackGrowth* growth = inputs.growth;
    const int steps = growth != nullptr ? growth->steps.Count() : 0;
    frontChoice.value = 0;
    SetNumFronts(steps > 0 ? StepFrontCount(*growth, -1) : 0);
    dataOption.Set(0);
    LoadStepChanged();
    rings = RingChooser(growth != nullptr ? LastStepRingCount(*growth, 0) : 0, 2);
    ringIndex.value = 0;
    FillChooser(ringBox, rings, 0);
    FillPositions();
    busy = false;
    DrawFront(-1, 0);
    const bool temperature = growth != nullptr && StepAvailability(*growth, -1, false).temperature;
    available.temperature = loadStepChoice.Get() < loadStepCount && temperature;
    ApplyEnables();
    UpdateItemAvailability();
    UpdateCurrentItem();
}

// Every observed choice lands here. The step that belongs to the tag runs first, as it may change
// other choices and availability, then the enables, tabs and page are refreshed from the result.
void JsDialog::Update(int, int tag)
{
    if (busy) return;
    // The handlers below may change further choices, and their notifications would re-enter this
    // method; busy drops them, so one user change gives one page refresh.
    busy = true;
    switch (tag) {
    case kJsFront: FrontChanged(frontChoice.Get()); break;
    case kJsLoad: LoadStepChanged(); break;
    case kJsMode: FillPositions(); break;
    default: break;  // front, sub-step, ring and position: the page below is refilled
    }
    busy = false;
    ApplyEnables();
    UpdateItemAvailability();
    UpdateCurrentItem();
}

// Must run after available.temperature is set, since both the temperature tab and the export check
// read it.
void JsDialog::UpdateItemAvailability()
{
    if (items.size() > 1) {
        if (available.temperature)
            items[1]->EnableTab();
        else
            items[1]->DisableTab();
    }
    if (PlotDialogExportItem* exportItem = ExportItem()) exportItem->Update();
}

std::unique_ptr<FileOutputTable> JsDialog::GetOutputTable(int flags)
{
    if (inputs.core == nullptr) return nullptr;
    if (SumChosen()) flags |= Flags::kSifSumSteps;
    // The chooser counts from 0 and load steps from 1, so choice 0 asks for load step 1. For the
    // sum, the index is one past the last step, and the kSifSumSteps flag added above marks the
    // request.
    return KCore::ModelFrontOf(*inputs.core)
        .GetJIntTable(-1, frontChoice.Get(), loadStepChoice.Get() + 1, ChooserCode(subSteps, subStepChoice.Get(), 0),
                      ByRing(), ringIndex.Get(), positionIndex.Get(), flags, feUnits, ShownUnits());
}

FileOutputPreview* JsDialog::MakePreview(int flags, FXComposite* parent)
{
    // The export always holds J of every ring, whatever the page's entries.
    return PlotDialogBase::MakePreview(flags | Flags::kSifAllRings | Flags::kSifJ, parent);
}

// Forces the same two flags as MakePreview, so a file requests J of every ring too, whatever the
// caller passed. The load step is again the chooser index plus 1. Without a core nothing is
// written.
void JsDialog::WriteFile(const KTools::String& fileName, int flags, FileOutputTable* table,
                         const KTools::String& format)
{
    if (inputs.core == nullptr) return;
    ResultFileOptions options;
    options.omit_step = false;
    options.crack_step = -1;
    options.front_id = frontChoice.Get();
    options.load_step = loadStepChoice.Get() + 1;
    options.load_substep = ChooserCode(subSteps, subStepChoice.Get(), 0);
    options.flags = static_cast<std::uint32_t>(flags | Flags::kSifAllRings | Flags::kSifJ);
    options.display_units = displayUnits.code;
    options.table = table;
    options.format_string = format;
    KCore::ModelFrontOf(*inputs.core).WriteJInt(fileName, options);
}

// --- CIdataDialog ----------------------------------------------------------------------------

FXIMPLEMENT(CIdataDialog, PlotDialogBase, nullptr, 0)

namespace {

// Update handles the three choices alike and ignores the tag.
enum CITag : int { kCIMode = 0, kCIRing = 1, kCIPosition = 2 };

}  // namespace

// The normalized positions are worked out once from the parameter, not from the points member, so
// the result does not depend on the order in which members are initialized.
CIdataDialog::CIdataDialog(FXComposite* parent, FXTopWindow* window, const KELView::Camera& camera,
                           const KTools::List<KTools::Vec3D>& pointList,
                           const KTools::List<KTools::List<double>>& valueLists, const CrackGrowth* growth,
                           const Units* fem, const Units* display, FlawGeometry::LocalSegmentOrientList* frontFrames,
                           DisplayObject* model,
                           KCore::KELCore* core)
    : PlotDialogBase(parent),
      inputs{window, camera, growth, nullptr, fem, display, frontFrames, model, core},
      points(pointList),
      values(valueLists),
      normalizedPositions(NormalizedPositions(pointList))
{
    ConnectResultInputs(*this, inputs);
    this->display = ResultDisplayCopy(inputs);
    ConnectPlot(window, kResultMenus, 0);
    Build();
    dataOption.AddObserver(this, kCIMode);
    ringIndex.AddObserver(this, kCIRing);
    positionIndex.AddObserver(this, kCIPosition);
}

CIdataDialog::~CIdataDialog() = default;

std::vector<std::unique_ptr<PlotDialogItem>> CIdataDialog::CreateItems()
{
    std::vector<std::unique_ptr<PlotDialogItem>> list;
    list.push_back(MakeFrontPlotItem(this, kCIJ));
    // The table page asks for all rings with coordinates, independently of the ring chosen for the
    // plot.
    list.push_back(std::make_unique<FrontTableItem>(this, [] { return Flags::kSifAllRings | Flags::kSifCrd; }));
    return list;
}

void CIdataDialog::CreateDataOptions(FXComposite* frame)
{
    AddModeRow(frame, &dataOption, &ringIndex, &positionIndex, ringBox, positionBox);
}

void CIdataDialog::ApplyEnables()
{
    EnableFor(ringBox, rings, dataOption.Get() == 0);
    EnableFor(positionBox, positions, dataOption.Get() == 1);
}

void CIdataDialog::create()
{
    PlotDialogBase::create();
    // The ring count is the length of the first inner value list, read only if there is one; an
    // empty value list gives 0 rings.
    rings = RingChooser(values.Count() > 0 ? values[0].Count() : 0, 1);
    FillChooser(ringBox, rings, 0);
    positions = PositionChooser(normalizedPositions);
    // The middle position is chosen at opening: 7 positions give index 3.
    positionIndex.value = normalizedPositions.Count() / 2;
    FillChooser(positionBox, positions, positionIndex.Get());
    // Set notifies this dialog, and busy holds that back so the page is filled once, by the
    // explicit call below.
    busy = true;
    dataOption.Set(0);
    busy = false;
    ApplyEnables();
    UpdateCurrentItem();
}

void CIdataDialog::Update(int, int)
{
    // Unlike in JsDialog, busy is only read here: the enables and the page refresh below set no
    // choice of this dialog.
    if (busy) return;
    ApplyEnables();
    UpdateCurrentItem();
}

// Needs no core: the table comes from the lists given at construction. Ring and position are both
// passed on, with byRing telling which mode applies.
std::unique_ptr<FileOutputTable> CIdataDialog::GetOutputTable(int flags)
{
    RingTableChoice choice;
    choice.byRing = dataOption.Get() == 1;
    choice.ring = ringIndex.Get();
    choice.position = positionIndex.Get();
    return RingValueTable(points, values, normalizedPositions, choice, flags, feUnits, ShownUnits());
}
