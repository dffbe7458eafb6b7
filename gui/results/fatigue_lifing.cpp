/*
 * Integrates the fatigue life of a growing crack from its SIF history and growth parameters, and
 * shows it as a plot, a summary text and crack fronts in a 3-D view. The button handlers replace
 * or edit the history, parameters, path or options; then the data is checked where needed, the
 * integration fills the records, and the plot and the initial and final fronts are drawn from
 * them. Observed values connect the controls: they enable widgets and trigger a new plot. The
 * progress windows run events during an integration, so the button handlers return at once while
 * it is under way.
 */
#include "gui/results/fatigue_lifing.hpp"

#include <chrono>
#include <cmath>
#include <fstream>
#include <sstream>

#include "core/app/file_output_table.hpp"
#include "core/app/state/insert_front.hpp"
#include "core/app/state/model_front.hpp"
#include "core/app/state/settings_front.hpp"
#include "display/display_object.hpp"
#include "flaws/shapes/flaw_geometry.hpp"
#include "gui/base/plot_settings.hpp"
#include "gui/growth_params/life_panel.hpp"
#include "gui/kit/dialogs/ask_file.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/dialogs/file_output_preview.hpp"
#include "gui/kit/plots/kel_canvas.hpp"
#include "gui/kit/plots/kel_mxy_plot.hpp"
#include "gui/kit/dialogs/kel_progress_dialog.hpp"
#include "gui/kit/controls/kel_report_text.hpp"
#include "gui/kit/dialogs/kel_top_levels.hpp"
#include "gui/kit/dialogs/ui_prompter.hpp"
#include "gui/prefs/kel_view_opt_panel.hpp"
#include "gui/results/growth_result_dialogs.hpp"
#include "gui/results/models/dialogs/export_write.hpp"
#include "gui/results/models/life/life_files.hpp"
#include "gui/results/models/life/life_plot_series.hpp"
#include "gui/results/models/life/life_summary.hpp"
#include "gui/results/models/life/life_views.hpp"
#include "gui/results/dialogs/plot_path_base.hpp"
#include "gui/results/dialogs/sif_path_panel.hpp"
#include "ktools/fem/results/material_table.hpp"
#include "ktools/io/message_catalog.hpp"
#include "ktools/io/settings.hpp"
#include "ktools/spatial/search_tree_spline.hpp"
#include "records/base/analysis_meta.hpp"
#include "records/base/units.hpp"
#include "records/growth/crack_growth_rate.hpp"
#include "records/growth/fatigue_load_schedule.hpp"
#include "records/sif_paths/sif_hist_calc.hpp"

using namespace FX;

namespace {

FXString Tr(const char* text) { return FXString(KTools::Translate(text)); }

// The toolkit's flags come from different enums; casting the first one makes the combination plain
// unsigned arithmetic.
constexpr FXuint kButton = static_cast<FXuint>(BUTTON_NORMAL) | LAYOUT_FILL_X | ICON_AFTER_TEXT;
constexpr FXuint kGroove = static_cast<FXuint>(FRAME_GROOVE) | LAYOUT_FILL_X;
// The 3-D pane's least width: what a canvas given no size asks for.
constexpr FXint kViewPaneWidth = 400;
// The life plot's menu items: the two image exports (always there), "Format X Axis...", "Format Y
// Axis..." and "Labels...".
constexpr unsigned kLifePlotMenus = 0x70000;

}  // namespace

// --- The marker icon -------------------------------------------------------------------------

FXIcon* MakeLifeMarkerIcon(FXApp* app, bool doubled)
{
    // A red arrow pointing left, at the label before it, on a transparent ground.
    constexpr int kW = 17, kH = 16;
    const int scale = doubled ? 2 : 1;
    const int w = kW * scale, h = kH * scale;
    FXColor* pixels = nullptr;
    // The icon takes over this buffer through IMAGE_OWNED and frees it with the toolkit's own
    // routine, so it has to come from FXMALLOC and not from new[].
    FXMALLOC(&pixels, FXColor, w * h);
    const FXColor ground = FXRGB(192, 192, 192), ink = FXRGB(200, 0, 0);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            // Rows 7 and 8 are both at distance 0, and rows 0 and 15 at distance 7. The head is
            // therefore two pixels high at x = 1 and grows to all 16 rows at x = 8; the shaft
            // covers rows 5 to 10.
            const int dy = y < 8 ? 7 - y : y - 8;  // distance from the middle rows
            const bool head = x >= 1 && x <= 8 && dy <= x - 1;
            const bool shaft = x > 8 && x <= 15 && dy <= 2;
            const FXColor c = head || shaft ? ink : ground;
            // A pixel of the small drawing becomes a block of scale by scale pixels. At scale 2, x
            // = 3, y = 5 fills columns 6 and 7 of rows 10 and 11.
            for (int sy = 0; sy < scale; ++sy)
                for (int sx = 0; sx < scale; ++sx) pixels[(y * scale + sy) * w + x * scale + sx] = c;
        }
    // The ground colour is passed as the transparent one, so it must differ from the ink.
    return new FXIcon(app, pixels, ground, IMAGE_OWNED | IMAGE_ALPHACOLOR, w, h);
}

// --- The cycle window ------------------------------------------------------------------------

FXDEFMAP(CXCProgress) CXCProgressMap[] = {
    FXMAPFUNC(SEL_COMMAND, CXCProgress::ID_CANCEL_CYCLES, CXCProgress::onCancel),
};
FXIMPLEMENT(CXCProgress, FXDialogBox, CXCProgressMap, ARRAYNUMBER(CXCProgressMap))

CXCProgress::CXCProgress(FXWindow* owner)
    : FXDialogBox(owner, Tr("Cycle by cycle integration"), DECOR_TITLE | DECOR_BORDER)
{
    auto* column = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    new FXLabel(column, Tr("Crack growth steps"));
    auto* stepFrame = new FXHorizontalFrame(column, FXuint(FRAME_SUNKEN) | LAYOUT_FILL_X);
    stepBar = new FXProgressBar(stepFrame, nullptr, 0, LAYOUT_FILL_X);
    // A total of 100 lets both bars take plain percentages.
    stepBar->setTotal(100);
    new FXLabel(column, Tr("Crack front points this step"));
    auto* pointFrame = new FXHorizontalFrame(column, FXuint(FRAME_SUNKEN) | LAYOUT_FILL_X);
    pointBar = new FXProgressBar(pointFrame, nullptr, 0, LAYOUT_FILL_X);
    pointBar->setTotal(100);
    auto* row = new FXHorizontalFrame(column, LAYOUT_FILL_X);
    new FXLabel(row, Tr("Cumulative cycles: "));
    cyclesField = new FXTextField(row, 15, nullptr, 0, FXuint(TEXTFIELD_NORMAL) | JUSTIFY_RIGHT | LAYOUT_RIGHT);
    cyclesField->setText("0");
    // The field only displays the count, so it takes no input.
    cyclesField->disable();
    new FXButton(column, Tr("Cancel"), nullptr, this, ID_CANCEL_CYCLES, FXuint(BUTTON_NORMAL) | LAYOUT_CENTER_X);
}

CXCProgress::~CXCProgress() = default;

// Shows the count and lets waiting events run, modal for this window. Returns false once Cancel
// was pressed. The flag is tested after the events because the click is handled among them.
bool CXCProgress::ShowCycles(long long cycles)
{
    cyclesField->setText(GroupDigits(cycles, separator).CStr());
    getApp()->runModalWhileEvents(this);
    if (cancelled) return false;
    getApp()->flush();
    return true;
}

// Only raises the flag. The window stays open, and the integration stops when it next asks for
// events and sees the flag.
long CXCProgress::onCancel(FXObject*, FXSelector, void*)
{
    cancelled = true;
    return 1;
}

// --- The progress reporter -------------------------------------------------------------------

namespace {

// The toolkit side of the progress logic. It owns both windows, which are null until opened. The
// bar, count and event calls use their window without a test, so the matching Open call has to
// come first.
class LifeWindows : public LifeProgressWindows {
public:
    explicit LifeWindows(FXWindow* owner) : owner_(owner) {}
    ~LifeWindows() override
    {
        delete cycles;
        delete plain;
    }
    void OpenCycleWindow() override
    {
        // A second run replaces the window of the first; deleting null on the first run does
        // nothing.
        delete cycles;
        cycles = new CXCProgress(owner_);
        cycles->create();
        cycles->show(PLACEMENT_SCREEN);
        cycles->stepBar->setProgress(0);
        cycles->pointBar->setProgress(0);
        // One round of events lets the new window appear before the integration takes over the
        // thread.
        owner_->getApp()->runModalWhileEvents(cycles);
        owner_->getApp()->flush();
        // Cleared after those first events, so that the run starts uncancelled.
        cycles->cancelled = false;
    }
    void SetStepBar(int percent) override { cycles->stepBar->setProgress(static_cast<FXuint>(percent)); }
    void SetPointBar(int percent) override { cycles->pointBar->setProgress(static_cast<FXuint>(percent)); }
    void SetCycles(const KTools::String& grouped) override { cycles->cyclesField->setText(grouped.CStr()); }
    // Returns true when the run is to stop, the opposite sense of CXCProgress::ShowCycles.
    bool HandleEvents() override
    {
        // Modal for the cycle window: clicks on the life dialog wait until the run is over.
        owner_->getApp()->runModalWhileEvents(cycles);
        if (cycles->cancelled) return true;
        owner_->getApp()->flush();
        return false;
    }
    void OpenPlain() override
    {
        delete plain;
        plain = new KELProgressDialog(owner_, Tr("Progress"), Tr("Integrating Cycles"), true);
        plain->Start();
    }
    bool PlainProgress(int percent) override
    {
        // Modal for the progress dialog first, so that only its Cancel takes input; the
        // dialog's own update then finds the queue empty.
        owner_->getApp()->runModalWhileEvents(plain);
        return plain->SetProgress(percent);
    }
    void ClosePlain() override
    {
        delete plain;
        // Set to null so that the destructor or the next OpenPlain does not delete the dialog
        // again.
        plain = nullptr;
    }
    // The steady clock never jumps when the system time is changed. Its start is arbitrary, so
    // only differences between two calls mean anything.
    double NowMs() override
    {
        using namespace std::chrono;
        return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
    }

    CXCProgress* cycles = nullptr;
    KELProgressDialog* plain = nullptr;

private:
    FXWindow* owner_;
};

}  // namespace

IntProgress::IntProgress(FXWindow* owner) : IntProgressLogic(std::make_unique<LifeWindows>(owner)) {}

IntProgress::~IntProgress() = default;

// The cast holds because the constructor installs a LifeWindows and nothing else. The result is
// null until the cycle window has been opened.
CXCProgress* IntProgress::CycleWindow() const { return static_cast<LifeWindows&>(Windows()).cycles; }
KELProgressDialog* IntProgress::PlainDialog() const { return static_cast<LifeWindows&>(Windows()).plain; }

// --- The advanced options page ---------------------------------------------------------------

FXIMPLEMENT(LifingAdvancedPanel, KELDialogPanel, nullptr, 0)

LifingAdvancedPanel::LifingAdvancedPanel(FXComposite* parent) : KELDialogPanel(parent, nullptr, LAYOUT_FILL_X | LAYOUT_FILL_Y)
{
    auto* column = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    auto* startRow = new FXHorizontalFrame(column, LAYOUT_FILL_X);
    new FXLabel(startRow, Tr("Start integration from step: "));
    // The fields write into the page's own values; the life dialog takes them over only when the
    // box is accepted, so Cancel needs no undo.
    new KELIntFieldObs(&startStep, startRow, 4, nullptr, 0, FXuint(TEXTFIELD_INTEGER) | TEXTFIELD_NORMAL | JUSTIFY_RIGHT);
    new FXLabel(column, Tr("Normalized bounds for averaging (0-1)"));
    auto* bounds = new FXHorizontalFrame(column, LAYOUT_FILL_X);
    new FXLabel(bounds, Tr("Lower bound: "));
    new KELFloatFieldObs(&lowerBound, bounds, 10, nullptr, 0, FXuint(TEXTFIELD_REAL) | TEXTFIELD_NORMAL | JUSTIFY_RIGHT);
    new FXLabel(bounds, Tr("Upper bound: "));
    new KELFloatFieldObs(&upperBound, bounds, 10, nullptr, 0, FXuint(TEXTFIELD_REAL) | TEXTFIELD_NORMAL | JUSTIFY_RIGHT);
}

bool LifingAdvancedPanel::IsValid()
{
    // lastStep has no field on the page. Whoever opens the page must set it before the box runs,
    // or the start step is checked against the wrong limit.
    return LifeOptionsValid(startStep.Get(), lastStep, lowerBound.Get(), upperBound.Get());
}

// --- The dialog ------------------------------------------------------------------------------

FXDEFMAP(FatigueLifing) FatigueLifingMap[] = {
    FXMAPFUNC(SEL_COMMAND, FatigueLifing::ID_READ_SIF, FatigueLifing::onReadSifData),
    FXMAPFUNC(SEL_COMMAND, FatigueLifing::ID_SET_PARAMS, FatigueLifing::onSetParameters),
    FXMAPFUNC(SEL_COMMAND, FatigueLifing::ID_READ_PARAMS, FatigueLifing::onReadParameters),
    FXMAPFUNC(SEL_COMMAND, FatigueLifing::ID_SAVE_PARAMS, FatigueLifing::onSaveParameters),
    FXMAPFUNC(SEL_COMMAND, FatigueLifing::ID_ADVANCED, FatigueLifing::onAdvancedOptions),
    FXMAPFUNC(SEL_COMMAND, FatigueLifing::ID_DEFINE_PATH, FatigueLifing::onDefinePath),
    FXMAPFUNC(SEL_COMMAND, FatigueLifing::ID_DATA_TABLE, FatigueLifing::onDataTable),
    FXMAPFUNC(SEL_COMMAND, FatigueLifing::ID_FRONT_PLOTS, FatigueLifing::onCrackFrontPlots),
};
FXIMPLEMENT(FatigueLifing, FXHorizontalFrame, FatigueLifingMap, ARRAYNUMBER(FatigueLifingMap))

FatigueLifing::FatigueLifing(FXComposite* parent, const CrackGrowth* givenHistory, const GrowthParams* givenParams,
                             const ViewCameraSet& viewRecord, const Units* feUnits, const Units* dispUnits,
                             DisplayObject* givenDisplay, const FlawGeometry* flawGeometry, KCore::KELCore* kelCore,
                             bool flagValue, int codeMask, FXuint opts)
    : FXHorizontalFrame(parent, opts),
      view(viewRecord),
      display(givenDisplay),
      flaw(flawGeometry),
      core(kelCore),
      femUnits(feUnits != nullptr ? static_cast<int>(feUnits->code) : 0),
      displayUnits(dispUnits != nullptr ? static_cast<int>(dispUnits->code) : 0),
      flag(flagValue),
      codes(codeMask)
{
    // The history is cloned and the parameters copied, so files read and values edited here never
    // reach the caller's objects.
    if (givenHistory != nullptr) history = givenHistory->Clone();
    if (givenParams != nullptr) params = std::make_unique<GrowthParams>(*givenParams);
    // The material table is a copy of the current model's; without a core or a model the pointer
    // stays null and is passed on like that to the integration.
    if (core != nullptr && KCore::ModelFrontOf(*core).CurrentModel())
        materials = std::make_unique<KTools::MaterialTable>(*KCore::ModelFrontOf(*core).CurrentModel());
    GiveHistoryMap();
    // Remembered separately, because viewDisplay is filled in either case and can't tell later
    // whether the caller gave a display.
    hasMainDisplay = display != nullptr;
    viewDisplay = display != nullptr ? std::make_unique<DisplayObject>(*display) : std::make_unique<DisplayObject>();
    flawHasFronts.value = flaw != nullptr && flaw->fronts.Count() > 0;
    // The controls come before the step count, since the path button may have to be disabled right
    // after it.
    BuildControls();
    if (history) {
        // Counts the steps whose first front has K values at its first point. Steps without fronts
        // or points are passed over: of five steps with one lacking K, four count.
        for (int s = 0; s < history->steps.Count(); ++s) {
            const CrackStep& step = history->steps[s];
            if (step.fronts.Count() > 0 && step.fronts[0].points.Count() > 0 &&
                (step.fronts[0].points[0].mask & FrontPoint::kKs) != 0)
                ++stepCount;
        }
    }
    if (stepCount == 0) pathRadio->disable();
    // The load step map is not demanded yet; ComputeLife asks again with it when the window is
    // created.
    paramsComplete.Set(ParametersComplete(false));
    // The depth check is offered whenever the flaw has a crack front to measure a depth along;
    // it starts off.
    depthCheckAvailable.Set(flawHasFronts.Get());
    checkDepth.Set(false);
    UpdateButtons();
}

FatigueLifing::~FatigueLifing()
{
    // The view panel is a child and goes after this body and the display.
    if (viewPanel != nullptr) viewPanel->AttachDisplay(nullptr, false);
    plottedQuantity.RemoveObserver(this);
    abscissa.RemoveObserver(this);
    // The enable groups refer to child widgets and to values of this object, so they are dropped
    // while both still exist.
    groups_.Clear();
    // Buttons only point at their icon and do not own it, so the icon is deleted here.
    delete marker;
}

// Builds, from left to right, the 3-D view, its options, the buttons and choices, and the plot
// with its summary. The enable groups are collected on the way and stored once their widgets
// exist.
void FatigueLifing::BuildControls()
{
    // With double-size display the marker is drawn at scale 2 and the plot opens 1024 wide instead
    // of 512.
    const bool doubled = KTools::Settings::Instance().ReadBool("SETTINGS", "doublesize");
    marker = MakeLifeMarkerIcon(getApp(), doubled);

    auto* viewFrame = new FXVerticalFrame(this, FXuint(FRAME_SUNKEN) | LAYOUT_FILL_Y | LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0,
                                          0, 0);
    canvas = new KELCanvas(viewFrame, getApp(), nullptr, 0, LAYOUT_FILL_X | LAYOUT_FILL_Y, 1, 1);
    // The canvas asks for the size it was last laid out at: a layout before the window is sized
    // (the integration's progress window runs events at creation) would leave it a pixel wide.
    // The strut keeps the pane as wide as a canvas given no size asks to be.
    new FXFrame(viewFrame, FXuint(FRAME_NONE) | LAYOUT_FIX_WIDTH | LAYOUT_FIX_HEIGHT, 0, 0, kViewPaneWidth, 0);
    viewPanel = new KELViewOptPanel(this, canvas, view, viewDisplay.get(), this, nullptr, this, this,
                                    KELViewOptPanel::kAllParts);

    auto* column = new FXVerticalFrame(this, LAYOUT_FILL_Y);
    readSifButton = new FXButton(column, Tr("Read SIF Data"), nullptr, this, ID_READ_SIF, kButton);
    setParamsButton = new FXButton(column, Tr("Set Parameters"), nullptr, this, ID_SET_PARAMS, kButton);
    readParamsButton = new FXButton(column, Tr("Read Parameters"), nullptr, this, ID_READ_PARAMS, kButton);
    saveParamsButton = new FXButton(column, Tr("Save Parameters"), nullptr, this, ID_SAVE_PARAMS, kButton);

    auto* quantities = new FXVerticalFrame(column, kGroove);
    new KELRadioButtonObs(&plottedQuantity, kLifeCycles, quantities, Tr("Plot Cycles:"));
    new KELRadioButtonObs(&plottedQuantity, kLifePasses, quantities,
                          FXString(KTools::Translate("Plot")) + " " + PassUnitName().CStr());
    new KELRadioButtonObs(&plottedQuantity, kLifeTime, quantities, Tr("Plot Time:"));

    auto* abscissas = new FXVerticalFrame(column, kGroove);
    // The four abscissa choices become available together once a life has been computed.
    auto computed = std::make_unique<KELEnableAndGroupObs>();
    computed->AddBoolCondition(lifeComputed);
    computed->AddWidget(new KELRadioButtonObs(&abscissa, kLifeByStep, abscissas, Tr("Growth Step")));
    auto* pathRow = new FXHorizontalFrame(abscissas, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    pathRadio = new KELRadioButtonObs(&abscissa, kLifeByPath, pathRow, Tr("Path"));
    computed->AddWidget(pathRadio);
    defineButton = new FXButton(pathRow, Tr("Define"), nullptr, this, ID_DEFINE_PATH, FXuint(BUTTON_NORMAL));
    computed->AddWidget(new KELRadioButtonObs(&abscissa, kLifeByArea, abscissas, Tr("Area")));
    computed->AddWidget(new KELRadioButtonObs(&abscissa, kLifeByVariance, abscissas, Tr("Relative Variance")));
    // The lower and upper limit are the same value, so "Define" is enabled for the path abscissa
    // alone.
    auto onPath = std::make_unique<KELEnableGroupObs>(abscissa, kLifeByPath, kLifeByPath);
    onPath->AddWidget(defineButton);

    auto* depth = new FXVerticalFrame(column, kGroove);
    depthCheck = new KELCheckButtonObs(&checkDepth, depth, Tr("Check Crack Depth"));
    depthCheck->disable();
    auto depthGroup = std::make_unique<KELEnableGroupObs>(depthCheckAvailable);
    depthGroup->AddWidget(depthCheck);
    auto* depthRow = new FXHorizontalFrame(depth, LAYOUT_FILL_X);
    // An empty frame 15 pixels wide that indents the depth field under its check box.
    new FXFrame(depthRow, FXuint(FRAME_NONE) | LAYOUT_FIX_WIDTH, 0, 0, 15, 1);
    // The depth field needs both conditions: a depth check that can be made, and one that is
    // switched on.
    auto depthOn = std::make_unique<KELEnableAndGroupObs>();
    depthOn->AddBoolCondition(depthCheckAvailable);
    depthOn->AddBoolCondition(checkDepth);
    depthLabel = new FXLabel(depthRow, Tr("Max Depth: "));
    depthField = new KELFloatFieldObs(&maxDepth, depthRow, 8, nullptr, 0,
                                      FXuint(TEXTFIELD_REAL) | TEXTFIELD_NORMAL | JUSTIFY_RIGHT);
    depthOn->AddWidget(depthLabel);
    depthOn->AddWidget(depthField);

    auto complete = std::make_unique<KELEnableGroupObs>(paramsComplete);
    complete->AddWidget(saveParamsButton);
    complete->AddWidget(new FXButton(column, Tr("Data Table"), nullptr, this, ID_DATA_TABLE, kButton));
    complete->AddWidget(new FXButton(column, Tr("Crack Front Plots"), nullptr, this, ID_FRONT_PLOTS, kButton));
    complete->AddWidget(new FXButton(column, Tr("Advanced Options"), nullptr, this, ID_ADVANCED, kButton));
    // The groups are moved into the member list because they work only while they live; as locals
    // they would end with this function and the widgets would no longer follow their values.
    groups_.Append(std::move(complete));
    groups_.Append(std::move(computed));
    groups_.Append(std::move(onPath));
    groups_.Append(std::move(depthGroup));
    groups_.Append(std::move(depthOn));

    auto* plotColumn = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    auto* plotFrame = new FXHorizontalFrame(plotColumn, FXuint(FRAME_SUNKEN) | LAYOUT_FILL_X | LAYOUT_FILL_Y);
    PlotSettings settings;
    // The plot takes its share of a wider window; its own default is its opening width.
    plot = new KELMXYPlot(plotFrame, settings, nullptr, 0, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, doubled ? 1024 : 512,
                          0);
    plotManager.AddPlot(plot);
    plotManager.BuildMenus(plotColumn, kLifePlotMenus);
    auto* textFrame = new FXHorizontalFrame(plotColumn, FXuint(FRAME_SUNKEN) | LAYOUT_FILL_X);
    summary = new KELTextBox(textFrame);
    summary->columns = 40;
    summary->rows = 6;
    // Observed only now, when the plot exists. The abscissa gets its observer later still, in
    // create().
    plottedQuantity.AddObserver(this, 0);
}

void FatigueLifing::create()
{
    FXHorizontalFrame::create();
    marker->create();
    abscissa.AddObserver(this, 0);
    // Comes last because the integration may open progress windows over this one, and because the
    // drawing steps skip rendering while the window has no id.
    ComputeLife();
}

// Tells whether an integration can be tried: units, a load schedule and a growth model, and with
// needMap also a load step map. It does not look at the SIF history.
bool FatigueLifing::ParametersComplete(bool needMap) const
{
    if (!params) return false;
    // fem_units packs the unit codes into four bits each. A code of zero counts as not stated, and
    // one missing unit among the four is enough to make the parameters incomplete.
    for (int shift : {Units::kLengthShift, Units::kStressShift, Units::kTemperatureShift, Units::kTimeShift})
        if (((static_cast<unsigned>(params->fem_units) >> shift) & 0xFu) == 0) return false;
    if (!params->load_schedule_data || params->current_growth_model == nullptr) return false;
    return !needMap || params->load_step_map != nullptr;
}

// Fills in the history's load step map only where the parameters have none, so a map that came
// with them is kept. It has to be called again whenever the history or the parameters are
// replaced.
void FatigueLifing::GiveHistoryMap()
{
    if (history && params && !params->load_step_map)
        params->load_step_map = std::make_unique<LoadStepMap>(history->FindLoadStepMap(0));
}

void FatigueLifing::SetMarker(FXButton* button, bool on)
{
    button->setIcon(on ? marker : nullptr);
}

void FatigueLifing::ShowBox(const LifeBox& box)
{
    // Kept before translation, so that ComputeLife can give the same reason in the summary under
    // the plot.
    lastBoxText = box.text;
    UiPrompter::Current().Message(box.kind == LifeBox::Error ? MessageKind::Error : MessageKind::Information, this,
                                  KTools::Translate(box.title.CStr()), FXString(KTools::Translate(box.text.CStr())),
                                  MBOX_OK);
}

// Puts the arrow on the buttons that lead on: on "Read SIF Data" while there is no history, then
// on both parameter buttons until the parameters are complete.
void FatigueLifing::UpdateButtons()
{
    if (history) {
        SetMarker(readSifButton, false);
        setParamsButton->enable();
        readParamsButton->enable();
        const bool complete = paramsComplete.Get();
        complete ? saveParamsButton->enable() : saveParamsButton->disable();
        SetMarker(setParamsButton, !complete);
        SetMarker(readParamsButton, !complete);
        // With two or more steps the path choice is left as it is. One step, like no history at
        // all, falls through to the line that disables it.
        if (history->steps.Count() > 1) return;
    } else {
        SetMarker(readSifButton, true);
        setParamsButton->disable();
        readParamsButton->disable();
        saveParamsButton->disable();
    }
    pathRadio->disable();
}

// Gives a function that returns the distance from a point to the nearest model surface, or an
// empty function when there is no core or no model.
SurfaceDepth FatigueLifing::BuildSurfaceDepth()
{
    if (core == nullptr || !KCore::ModelFrontOf(*core).CurrentModel()) return {};
    // The search tree is built on first use and kept for later checks; reading a new SIF history
    // drops it.
    if (!surfaceTree_) {
        KCore::InsertFrontOf(*core).KeepGeomRecon();
        surfaceTree_ = KCore::InsertFrontOf(*core).BuildSurfaceSearchTree(KCore::InsertFrontOf(*core).GetGeomRecon());
    }
    // The cast is unchecked, so the builder must really deliver a SearchTreeSpline. The returned
    // function holds its own share of the tree and stays usable after surfaceTree_ is reset.
    auto tree = std::static_pointer_cast<KTools::SearchTreeSpline>(surfaceTree_);
    return [tree](const KTools::Vec3D& p) {
        // Every entry is tried and the smallest distance wins: 0.3 and 0.1 give 0.1. If no entry
        // yields a closest point, best keeps its start value and the result is 0.
        double best = HUGE_VAL;
        for (int i = 0; i < tree->ids.Count(); ++i) {
            KTools::Vec3D closest, normal;
            int kind = 0, index = 0;
            if (tree->ClosestPoint(p, tree->ids[i], closest, normal, kind, index))
                best = std::min(best, (closest - p).Length());
        }
        return best == HUGE_VAL ? 0.0 : best;
    };
}

// Returns false without a word when the history, parameters or growth model are missing, and with
// a message box when the data itself fails the check.
bool FatigueLifing::CheckLifeData()
{
    if (!history || !params || params->current_growth_model == nullptr) return false;
    LifeBox box;
    // The depth function is handed over as a builder, so the costly search tree is made only if
    // the check asks for it. The leading :: picks the free function, which this method's name
    // would otherwise hide.
    if (::CheckLifeData(*history, *params->current_growth_model, params->load_schedule_data.get(),
                        [this] { return BuildSurfaceDepth(); }, box))
        return true;
    ShowBox(box);
    return false;
}

// Runs the whole sequence for the current history and parameters, from completeness and check
// through integration to drawing. It works for missing data too and then explains why there is no
// life.
void FatigueLifing::ComputeLife()
{
    GiveHistoryMap();
    // Cleared first, together with the last message, so that the tests below speak of this run and
    // not of an earlier one.
    lifeComputed.Set(false);
    lastBoxText = KTools::String();
    paramsComplete.Set(ParametersComplete(true));
    if (paramsComplete.Get() && CheckLifeData()) IntegrateLife();
    selectedStep = stepCount - 1;
    DrawFronts();
    abscissa.Set(kLifeByStep);
    // The count is tested first because an empty list has no record to look at. Where the record
    // has no step cycles, a cycle plot would say nothing, so time is shown.
    plottedQuantity.Set(records.Count() > 0 && records[-1].stepCycles == 0 ? kLifeTime : kLifeCycles);
    if (lifeComputed.Get()) {
        Replot();
        DrawInitialFinalFronts();
        return;
    }
    // A plot without curves; ShowPlot puts its title where the data would be.
    LifePlot none;
    none.title = KTools::Translate("Not able to compute life");
    ShowPlot(none);
    // The window tells why, in the summary under the plot, rather than opening blank.
    summary->text->setText(NoLifeSummary(history != nullptr, paramsComplete.Get(), lastBoxText).CStr());
}

void FatigueLifing::IntegrateLife()
{
    if (!history || !params) return;
    // Set before the progress object exists, since its windows run events and a button click among
    // them must not start a second run or replace the data in use.
    integrating = true;
    auto progress = std::make_unique<IntProgress>(this);
    // A negative limit stands for no depth check, which applies when the check is unavailable or
    // switched off.
    const double depthLimit = depthCheckAvailable.Get() && checkDepth.Get() ? maxDepth.Get() : -1.0;
    // An integration function set on the dialog takes the place of the built-in one. Both fill the
    // same records and report to the same progress object.
    const Integration run = integration ? integration : [&](KTools::List<IntegrationData>& out, IntegrationStatus* status) {
        StepIntegrationInput input{history.get(), params.get(), materials.get(), depthLimit};
        return RunStepIntegration(input, startStep, lowerBound, upperBound, out, status);
    };
    LifeSummaryInput in;
    in.timeLabel = Units(static_cast<std::uint32_t>(femUnits)).TimeStr();
    in.passUnitName = PassUnitName();
    in.accelerated = params->accelerate;
    // The run is passed as a function, so that RunLifeIntegration can call it and turn its result
    // into message boxes, a summary and a quantity to plot.
    const LifeRunOutcome out = RunLifeIntegration([&] { return run(records, progress.get()); }, records, in);
    // The progress ends and the flag is cleared before the message boxes open, so they do not
    // compete with a modal progress window.
    progress->Finish();
    integrating = false;
    for (int i = 0; i < out.boxes.Count(); ++i) ShowBox(out.boxes[i]);
    resultCode = out.resultCode;
    // The previous text stays when the outcome has no summary to write.
    if (out.writeSummary) summary->text->setText(out.summary.CStr());
    if (out.lifeComputed) {
        lifeComputed.Set(true);
        plottedQuantity.Set(out.plottedQuantity);
    }
}

KTools::String FatigueLifing::PassUnitName() const
{
    // Read from the settings at each call, so a changed default unit shows at the next plot. The
    // radio button's label was made once and keeps its text.
    return PassUnitNameOf(KTools::Settings::Instance().ReadString("prog_defs", "default_display_units"));
}

KTools::String FatigueLifing::QuantityName() const { return LifeQuantityName(plottedQuantity.Get(), PassUnitName()); }

void FatigueLifing::ShowPlot(const LifePlot& life)
{
    // Built anew for each plot, so nothing carries over: a legend switched on for several curves
    // is off again for a plot that doesn't ask for one.
    PlotSettings settings;
    const KTools::String font = KTools::Settings::Instance().ReadString("prog_defs", "plot font");
    settings.titleFont = font;
    settings.axisFont = font;
    settings.titleLines.Append(life.title);
    settings.xTitle = life.xLabel;
    settings.yTitle = life.yLabel;
    if (life.legend) settings.flags |= PlotFlag::kLegend;
    plot->SetSettings(settings);
    plot->curves.Clear();
    for (int c = 0; c < life.curves.Count(); ++c) {
        PlotCurve curve;
        curve.name = life.curves[c].name;
        for (int i = 0; i < life.curves[c].x.Count(); ++i)
            curve.points.Append(KTools::UPair<double>{life.curves[c].x[i], life.curves[c].y[i]});
        plot->curves.Append(curve);
    }
    // A plot without curves shows its title in place of the data.
    plot->noDataText = life.curves.Count() == 0 ? life.title : KTools::String();
    // Colours are given out after the curves are in place, because the list was cleared and filled
    // again above.
    plot->AssignCurveColors();
    // Before the window is created it has no id and nothing to lay out or paint; the curves are
    // then only stored.
    if (plot->id() != 0) {
        plot->ComputeLayout();
        plot->UpdateTransform();
        plot->update();
    }
}

// Gathers the records, the chosen quantity and abscissa, the path and the crack areas, and lets
// BuildLifePlot turn them into curves. It integrates nothing, so changing an axis is cheap.
void FatigueLifing::Replot()
{
    if (plot == nullptr) return;
    LifePlotInput in;
    in.records = &records;
    in.quantity = plottedQuantity.Get();
    in.abscissa = abscissa.Get();
    in.passUnitName = PassUnitName();
    in.femUnits = femUnits;
    in.path = path;
    in.pathPoints = pathPoints;
    const Units units(static_cast<std::uint32_t>(femUnits));
    in.areaLabel = units.AreaTexStr();
    // One area per history step, in step order, including steps that have no K values.
    if (history)
        for (int s = 0; s < history->steps.Count(); ++s) in.crackAreas.Append(history->steps[s].CrackArea);
    ShowPlot(BuildLifePlot(in));
}

// Called when the plotted quantity or the abscissa changes. The path in the 3-D view is drawn
// again along with the plot.
void FatigueLifing::Update(int, int)
{
    Replot();
    DrawHighlights();
}
void FatigueLifing::Update(bool, int) { Replot(); }

long FatigueLifing::onReadSifData(FXObject*, FXSelector, void*)
{
    if (integrating) return 1;
    std::ifstream in;
    KTools::String file;
    if (!AskOpenFile(this, "fcg", KTools::Translate("SIF History"), in, file, KTools::Translate("SIF History File")))
        return 1;
    // The stream only showed that the file can be opened; the reader below takes the name and
    // opens the file itself.
    in.close();
    // Both are read into locals first, so a failed read leaves the dialog with the history and
    // parameters it had.
    std::unique_ptr<CrackGrowth> read;
    std::unique_ptr<GrowthParams> readParams;
    LifeBox box;
    const LifeHistoryRead result = ReadLifeHistory(file, read, readParams, box);
    if (result == LifeHistoryRead::Failed) {
        ShowBox(box);
        return 1;
    }
    // Unreadable parameters are reported but do not stop the reading: the new history is still
    // taken.
    if (result == LifeHistoryRead::ParamsUnreadable) ShowBox(box);
    history = std::move(read);
    params = std::move(readParams);
    // Without parameters in the file the units in use stay as they were.
    if (params) femUnits = params->fem_units;
    // The search tree and the records belong to the old history and are dropped before anything is
    // counted or drawn from the new one.
    surfaceTree_.reset();
    records.Clear();
    stepCount = 0;
    // Counts steps with K values by the same rule as the constructor, this time to switch the path
    // choice on or off.
    for (int s = 0; s < history->steps.Count(); ++s) {
        const CrackStep& step = history->steps[s];
        if (step.fronts.Count() > 0 && step.fronts[0].points.Count() > 0 &&
            (step.fronts[0].points[0].mask & FrontPoint::kKs) != 0)
            ++stepCount;
    }
    stepCount > 0 ? pathRadio->enable() : pathRadio->disable();
    // The markers follow the parameters the new history came with, not the dropped ones.
    GiveHistoryMap();
    paramsComplete.Set(ParametersComplete(true));
    UpdateButtons();
    ComputeLife();
    return 1;
}

long FatigueLifing::onSetParameters(FXObject*, FXSelector, void*)
{
    if (integrating) return 1;
    if (!history) {
        ShowBox({LifeBox::Error, "No SIF Data", "Read SIF Data first"});
        return 1;
    }
    KELDialogBox box(this, Tr("Growth Parameters"), DECOR_TITLE | DECOR_BORDER);
    // The analysis type comes from the model's stored data; without a core or that data the page
    // gets 4.
    const int codeType = core != nullptr && KCore::ModelFrontOf(*core).StaticMeta()
                             ? KCore::ModelFrontOf(*core).StaticMeta()->analType
                             : 4;
    auto* page = new LifePanel(box.container, codes, codeType, history.get(), &loadStepMap, 0, core != nullptr);
    if (!params) {
        params = std::make_unique<GrowthParams>();
        GiveHistoryMap();
    }
    // The page edits its own values. They come back through GetGrowthParams only after RunModal
    // returned nonzero, so Cancel changes none of them.
    page->SetGrowthParams(*params);
    if (UiPrompter::Current().RunModal(box) == 0) return 1;
    page->GetGrowthParams(*params);
    GiveHistoryMap();
    femUnits = params->fem_units;
    paramsComplete.Set(true);
    paramsModified = true;
    // The check has already shown its message when it fails; the earlier plot and records are then
    // left alone.
    if (!CheckLifeData()) return 1;
    IntegrateLife();
    Replot();
    UpdateButtons();
    DrawInitialFinalFronts();
    return 1;
}

long FatigueLifing::onReadParameters(FXObject*, FXSelector, void*)
{
    if (integrating) return 1;
    if (!history) {
        ShowBox({LifeBox::Error, "No SIF Data", "Read SIF Data first"});
        return 1;
    }
    std::ifstream in;
    KTools::String file;
    if (!AskOpenFile(this, "cgp", KTools::Translate("Growth Parameters"), in, file,
                     KTools::Translate("Growth Parameters File")))
        return 1;
    in.close();
    LifeBox box;
    // A failed read ends here, before the units and flags below are touched.
    if (!ReadLifeParams(file, core != nullptr, params, box)) {
        ShowBox(box);
        return 1;
    }
    GiveHistoryMap();
    femUnits = params->fem_units;
    paramsComplete.Set(true);
    paramsModified = true;
    // The parameters were just read from a file, so they count as saved.
    paramsSaved = true;
    if (CheckLifeData()) {
        IntegrateLife();
        Replot();
        UpdateButtons();
        DrawInitialFinalFronts();
    }
    return 1;
}

long FatigueLifing::onSaveParameters(FXObject*, FXSelector, void*)
{
    if (integrating || !params) return 1;
    std::ofstream out;
    KTools::String file;
    if (!AskSaveFile(this, "cgp", KTools::Translate("Growth Parameters"), out, file, "",
                     KTools::Translate("Growth Parameters File")))
        return 1;
    // Written through the stream that the file prompt opened, unlike the data table, which the
    // core writes by name.
    WriteLifeParams(*params, out);
    out.close();
    paramsSaved = true;
    return 1;
}

long FatigueLifing::onAdvancedOptions(FXObject*, FXSelector, void*)
{
    if (integrating) return 1;
    KELDialogBox box(this, Tr("Advanced Options"), DECOR_TITLE | DECOR_BORDER);
    auto* page = new LifingAdvancedPanel(box.container);
    page->startStep.Set(startStep);
    // Step numbers count from 0, so a history of five steps allows a start step up to 4.
    page->lastStep = history ? history->steps.Count() - 1 : 0;
    page->lowerBound.Set(lowerBound);
    page->upperBound.Set(upperBound);
    if (UiPrompter::Current().RunModal(box) == 0) return 1;
    startStep = page->startStep.Get();
    lowerBound = page->lowerBound.Get();
    upperBound = page->upperBound.Get();
    // The new start step and bounds change the records themselves, so a new plot alone would not
    // do.
    IntegrateLife();
    Replot();
    UpdateButtons();
    DrawInitialFinalFronts();
    return 1;
}

// --- The crack-front view --------------------------------------------------------------------

void FatigueLifing::SetMeshOn(bool on, bool redraw)
{
    // The mesh and the solid take turns: exactly one of the two groups is switched on.
    viewDisplay->SetGroupVisible("mesh", on);
    viewDisplay->SetGroupVisible("solid", !on);
    if (redraw) viewDisplay->Render();
}

void FatigueLifing::SetFrontsOn(bool on, bool redraw)
{
    viewDisplay->SetGroupVisible("fronts", on);
    if (redraw) viewDisplay->Render();
}

void FatigueLifing::SetTemplateOn(bool on, bool redraw)
{
    viewDisplay->SetGroupVisible("template", on);
    if (redraw) viewDisplay->Render();
}

// Draws the fronts of the history into the "front" group. When the caller gave no display, it
// first makes a new one, shows the flaw's own surface in it and later aims the camera at the
// fronts.
void FatigueLifing::DrawFronts()
{
    if (!hasMainDisplay) {
        // The view lets go of the display it had before that display is deleted.
        auto fresh = std::make_unique<DisplayObject>();
        if (viewPanel != nullptr) viewPanel->AttachDisplay(fresh.get(), false);
        viewDisplay = std::move(fresh);
        if (flaw != nullptr && flaw->patches.Count() > 0) {
            // The index triples depend only on the number of patches, so they are worked out once
            // and used for the control points of each patch.
            const auto triangles = FlawSurfaceTriangles(flaw->patches.Count());
            viewDisplay->BeginGroup("surf");
            for (const auto& patch : flaw->patches)
                for (const auto& t : triangles)
                    viewDisplay->AddTriangle(patch.surface.ControlPoint(t[0]), patch.surface.ControlPoint(t[1]),
                                             patch.surface.ControlPoint(t[2]));
            viewDisplay->EndGroup();
        }
    }
    if (history) stepCount = history->steps.Count();
    // Cleared before the history is tested, so that old fronts vanish even when there is nothing
    // new to draw.
    viewDisplay->ClearGroup("front");
    int between = 0;
    if (history) {
        viewDisplay->BeginGroup("front");
        for (const LifeSegment& line : LifeFrontLines(*history, stepCount, &between))
            viewDisplay->AddVector(line.first, line.second);
        if ((history->mask & CrackGrowth::kStartPoint) != 0) viewDisplay->AddMarker(history->StartPoint);
        viewDisplay->EndGroup();
    }
    // The camera is moved only in the display made here; with a caller's display the view stays as
    // the caller set it.
    if (!hasMainDisplay && history && between > 0 && viewPanel != nullptr) {
        const KELView::Camera camera =
            LifeCameraForFrame(LifeFrontsFrame(*history, stepCount).orients[0], viewPanel->GetViewRecord()->current);
        viewPanel->SetCamera(camera);
        // Stored in the view record too, since the path and crack-front windows open with that
        // record and should start from the same direction.
        view.current = camera;
        view.reference = camera;
    }
    if (viewDisplay != nullptr && id() != 0) viewDisplay->Render();
}

void FatigueLifing::DrawInitialFinalFronts()
{
    // Both groups are emptied before the early returns, so fronts of an earlier run can't remain
    // beside a run that gave no life.
    viewDisplay->ClearGroup("initial");
    viewDisplay->ClearGroup("final");
    if (!lifeComputed.Get() || !history || records.Count() == 0) return;
    const auto finals = LifeFinalFronts(*history, records, startStep);
    if (finals.Count() == 0) return;
    viewDisplay->BeginGroup("initial");
    viewDisplay->PushLineWidth(2.0);
    // The initial front is green and the final one red, both two units wide. Width and colour are
    // pushed and popped in pairs, so later groups get back what was set before.
    viewDisplay->PushVectorColor(KELView::Color{0.0f, 0.8f, 0.0f, 1.0f});
    for (const LifeSegment& line : LifeStepLines(*history, startStep)) viewDisplay->AddVector(line.first, line.second);
    viewDisplay->EndGroup();
    viewDisplay->PopLineWidth();
    viewDisplay->PopVectorColor();
    viewDisplay->BeginGroup("final");
    viewDisplay->PushLineWidth(2.0);
    viewDisplay->PushVectorColor(KELView::Color{1.0f, 0.0f, 0.0f, 1.0f});
    // A polyline of n points gives n - 1 lines; one with a single point or none draws nothing.
    for (const auto& polyline : finals)
        for (int i = 0; i + 1 < polyline.Count(); ++i) viewDisplay->AddVector(polyline[i], polyline[i + 1]);
    viewDisplay->EndGroup();
    viewDisplay->PopLineWidth();
    viewDisplay->PopVectorColor();
    if (id() != 0) viewDisplay->Render();
}

void FatigueLifing::DrawHighlights()
{
    if (viewDisplay == nullptr) return;
    viewDisplay->PushVectorColor(KELView::Color{1.0f, 0.0f, 0.0f, 1.0f});
    viewDisplay->ClearGroup("path");
    viewDisplay->BeginGroup("path");
    // Each point gets a marker, and a line to the next one if there is a next: three points give
    // three markers and two lines.
    for (int i = 0; i < pathPoints.Count(); ++i) {
        if (i + 1 < pathPoints.Count()) viewDisplay->AddVector(pathPoints[i], pathPoints[i + 1]);
        viewDisplay->AddMarker(pathPoints[i]);
    }
    // A path that starts at a given point gets that point as an extra marker, with a line to the
    // first computed point. The count is tested because there may be no such point.
    if (path.start_type == SifPathParams::POINT && pathPoints.Count() > 0) {
        viewDisplay->AddMarker(path.start_point);
        viewDisplay->AddVector(path.start_point, pathPoints[0]);
    }
    viewDisplay->EndGroup();
    viewDisplay->PopVectorColor();
    if (id() != 0) viewDisplay->Render();
}

long FatigueLifing::onDefinePath(FXObject*, FXSelector, void*)
{
    if (integrating || !history) return 1;
    KELDialogBox box(this, "Path", DECOR_TITLE | DECOR_BORDER | DECOR_RESIZE);
    box.AddAcceptButton(Tr("Accept & Save View"));
    // The panel copies the display, so trying out paths there leaves this dialog's view unchanged
    // until the box is accepted.
    auto* page = new SifPathPanel(box.container, view, *history, *viewDisplay);
    page->PathPanel()->SetParams(path);
    if (UiPrompter::Current().RunModal(box) == 0) return 1;
    // Only the extra button takes over the camera along with the path; the ordinary accept button
    // keeps the view as it is.
    if (box.extraAcceptPressed && page->ViewPanel() != nullptr) {
        view = *page->ViewPanel()->GetViewRecord();
        if (viewPanel != nullptr) viewPanel->SetCamera(view.current);
    }
    page->PathPanel()->GetParams(path);
    // The points are computed before drawing and plotting because both read pathPoints.
    pathPoints = ComputeSifPathPoints(path, *history, nullptr);
    DrawHighlights();
    Replot();
    return 1;
}

// --- The data table and the crack-front plots ------------------------------------------------

long FatigueLifing::onDataTable(FXObject*, FXSelector, void*)
{
    if (integrating || core == nullptr || !params || !history) return 1;
    // Delimiter 0 serves for the preview; the flags are worked out again after the box closes,
    // with the delimiter chosen there.
    unsigned flags = LifeTableFlags(abscissa.Get(), plottedQuantity.Get(), 0);
    std::unique_ptr<FileOutputTable> table;
    // Building the table can fail in two ways, by a library error with its own text or by a step
    // that lacks front data. Both end in a message and not in an exception passing through the
    // toolkit's event loop.
    try {
        table = KCore::ModelFrontOf(*core).GetFatigueDataTable(selectedStep, 0, 0, flags, *params, path, *history,
                                                                Units(static_cast<std::uint32_t>(femUnits)),
                                                                KCore::SettingsFrontOf(*core).DisplayUnits());
    } catch (const KTools::ExceptBase& error) {
        UiPrompter::Current().Message(MessageKind::Error, this, KTools::Translate("KELVANE Error"),
                                      FXString(error.what()), MBOX_OK);
        return 1;
    } catch (const StepIntegrator::MissingData&) {
        ShowBox({LifeBox::Error, "Crack Growth Error",
                 "The life cannot be integrated because a crack growth step\nlacks the crack front point data it "
                 "needs."});
        return 1;
    }
    if (!table) return 1;
    KELDialogBox box(this, Tr("Plot Data"), DECOR_TITLE | DECOR_BORDER | DECOR_RESIZE);
    auto* preview = new FileOutputPreview(box.container, table.get());
    preview->delimiter.Set(0);
    box.AddAcceptButton(Tr("Write File"));
    if (UiPrompter::Current().RunModal(box) == 0) return 1;
    flags = LifeTableFlags(abscissa.Get(), plottedQuantity.Get(), preview->delimiter.Get());
    std::ofstream out;
    KTools::String file;
    if (!AskSaveFile(this, "txt", KTools::Translate("Fatigue Data"), out, file)) return 1;
    // The prompt's stream is closed first because the core opens the file by its name.
    out.close();
    const Units shown = KCore::SettingsFrontOf(*core).DisplayUnits();
    // The writing runs inside WriteExportFile, which hands a failure back as a value with a
    // message, to be shown below.
    const auto failure = WriteExportFile(file, [&] {
        KCore::ModelFrontOf(*core).WriteFatigueData(file, flags, selectedStep, 0, 0, params.get(), &path,
                                                     history.get(), &shown, table.get(), table->GetFormatSpec());
    });
    if (failure)
        UiPrompter::Current().Message(MessageKind::Error, this, KTools::Translate("KELVANE Error"),
                                      FXString(failure->message.c_str()), MBOX_OK);
    return 1;
}

// Shows growth parameters along the crack fronts for the load events that can be plotted. Two
// filters take out spectrum events and then dynamic pairs, and a message names the filter that
// left nothing.
long FatigueLifing::onCrackFrontPlots(FXObject*, FXSelector, void*)
{
    if (integrating || !params || !history || !params->load_schedule_data) return 1;
    GrowthEventList events;
    const auto leaves = params->load_schedule_data->GetLeafEvents();
    for (int i = 0; i < leaves.Count(); ++i)
        if ((leaves[i].second->typeBit & LoadEvent::kSpectrum) == 0) events.Append(leaves[i]);
    if (events.Count() == 0) {
        ShowBox({LifeBox::Information, "Spectrum Event", "Cannot create plot for spectrum load event.\n"});
        return 1;
    }
    // Works on what the first filter left: a schedule with one spectrum and one dynamic pair
    // passes the first test and ends here with the pairing message.
    GrowthEventList kept;
    for (int i = 0; i < events.Count(); ++i)
        if ((events[i].second->typeBit & LoadEvent::kDynamicPair) == 0) kept.Append(events[i]);
    if (kept.Count() == 0) {
        ShowBox({LifeBox::Information, "Dynamic Pairing Event", "Cannot create plot for dynamic pairing load event.\n"});
        return 1;
    }
    // The local frames come from the current flaw if the core has one, and otherwise from the
    // fronts of the history.
    FlawGeometry::LocalSegmentOrientList frames =
        core != nullptr && KCore::InsertFrontOf(*core).CurrentFlaw()
            ? KCore::InsertFrontOf(*core).CurrentFlaw()->GetLocalSegmentOrients()
            : LifeFrontsFrame(*history, stepCount);
    // These locals and the frames are handed to the dialog by address. That holds because RunModal
    // returns only when the window is done, before they go out of scope.
    Units fem(static_cast<std::uint32_t>(femUnits)), shown(static_cast<std::uint32_t>(displayUnits));
    KELModalTopLevel window(this, Tr("Crack Front Growth Parameters"), kWindowDecor);
    // The path version needs both the path abscissa and computed points; with the abscissa chosen
    // but no path defined yet, the ordinary dialog opens.
    if (abscissa.Get() == kLifeByPath && pathPoints.Count() > 0) {
        auto* dialog = new KsPathGrowthDialog(window.clientFrame, &window, view, history.get(), kept, params.get(), &fem,
                                              &shown, &frames, materials.get(), viewDisplay.get(), core);
        // Hands over the path defined here, so the window opens on it and not on a default one.
        if (dialog->PathPanel() != nullptr) dialog->PathPanel()->SetParams(path);
    } else {
        new KsGrowthDialog(window.clientFrame, &window, view, history.get(), kept, params.get(), &fem, &shown, &frames,
                           materials.get(), viewDisplay.get(), core);
    }
    UiPrompter::Current().RunModal(window);
    return 1;
}
