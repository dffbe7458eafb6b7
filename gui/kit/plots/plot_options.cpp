/*
 * Builds the panels shown in the plot dialogs and carries values between their controls and a
 * PlotSettings. Each control is bound to an observable member, so LoadSettings sets the members
 * and StoreSettings reads them back. AxisOptions also observes its own members and pushes each
 * change to the plot at once, with a flag that keeps loading from triggering this. InfoLegend
 * leaves loading and storing to its caller, which uses `shown` and `position` directly, and draws
 * its own position icons.
 */
#include "gui/kit/plots/plot_options.hpp"

#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/plots/kel_mxy_plot.hpp"
#include "ktools/io/message_catalog.hpp"

using namespace FX;

// The panels have no message map of their own, so messages go to KELDialogPanel.
FXIMPLEMENT(AxisOptions, KELDialogPanel, nullptr, 0)
FXIMPLEMENT(EditLabels, KELDialogPanel, nullptr, 0)
FXIMPLEMENT(InfoLegend, KELDialogPanel, nullptr, 0)

namespace {

FXString Tr(const char* text) { return FXString(KTools::Translate(text)); }

}  // namespace

AxisOptions::AxisOptions(FXComposite* parent, KELMXYPlot* plot, bool isX)
    : KELDialogPanel(parent, nullptr), plot_(plot), isX_(isX)
{
    auto* frame = new FXVerticalFrame(this, LAYOUT_FILL, 0, 0, 0, 0, 0, 0, 0, 0);
    auto* matrix = new FXMatrix(frame, 4, FXuint(MATRIX_BY_COLUMNS) | LAYOUT_FILL_X);
    // Each row pairs a mode (0 for Auto, 1 for Fixed) with the value that applies when fixed.
    struct Row {
        const char* label;
        ObsInt* mode;
        ObsDouble* value;
    };
    const Row rows[] = {{"Maximum:", &maximumMode, &maximum},
                        {"Minimum:", &minimumMode, &minimum},
                        {"MajorUnit:", &majorUnitMode, &majorUnit}};
    for (const Row& row : rows) {
        new FXLabel(matrix, Tr(row.label));
        new KELRadioButtonObs(row.mode, 0, matrix, Tr("Auto"));
        new KELRadioButtonObs(row.mode, 1, matrix, Tr("Fixed"));
        auto* field = new KELFloatFieldObs(row.value, matrix, 10);
        // The range 1 to 1 ties the number field to the Fixed mode alone.
        AddEnableGroup(*row.mode, 1, 1)->AddWidget(field);
    }
    auto* minorRow = new FXHorizontalFrame(frame, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    new FXLabel(minorRow, Tr("Minor ticks per major tick:"));
    new KELIntFieldObs(&minorTicks, minorRow, 3);
    new KELCheckButtonObs(&majorLines, frame, Tr("Major tick lines"));
    new KELCheckButtonObs(&minorLines, frame, Tr("Minor tick lines"));

    // The panel is an observer of three value types; each cast picks the base, and so the Update
    // overload, that matches the observed value.
    registrations_.Add(maximumMode, static_cast<IntObserver*>(this));
    registrations_.Add(minimumMode, static_cast<IntObserver*>(this));
    registrations_.Add(majorUnitMode, static_cast<IntObserver*>(this));
    registrations_.Add(minorTicks, static_cast<IntObserver*>(this));
    registrations_.Add(maximum, static_cast<DoubleObserver*>(this));
    registrations_.Add(minimum, static_cast<DoubleObserver*>(this));
    registrations_.Add(majorUnit, static_cast<DoubleObserver*>(this));
    registrations_.Add(majorLines, static_cast<BoolObserver*>(this));
    registrations_.Add(minorLines, static_cast<BoolObserver*>(this));
}

// The registrations go first, before the values they name.
AxisOptions::~AxisOptions() { registrations_.RemoveAll(); }

void AxisOptions::LoadSettings(const PlotSettings& settings)
{
    // While this is false, an Update caused by the Set calls below does nothing. Otherwise a
    // half-loaded mix of old and new values would be applied, and ApplyLive, which ends by loading
    // again, would re-enter itself.
    loaded_ = false;
    working_ = settings;
    const PlotAxisValues v = LoadAxisValues(settings, isX_);
    maximumMode.Set(v.maximumMode);
    minimumMode.Set(v.minimumMode);
    majorUnitMode.Set(v.majorUnitMode);
    maximum.Set(v.maximum);
    minimum.Set(v.minimum);
    majorUnit.Set(v.majorUnit);
    minorTicks.Set(v.minorTicks);
    majorLines.Set(v.majorLines);
    minorLines.Set(v.minorLines);
    loaded_ = true;
}

// Writes only the nine values of this panel, for the axis chosen by isX_; callers pass a full
// settings object to be amended.
void AxisOptions::StoreSettings(PlotSettings& settings)
{
    PlotAxisValues v;
    v.maximumMode = maximumMode.value;
    v.minimumMode = minimumMode.value;
    v.majorUnitMode = majorUnitMode.value;
    v.maximum = maximum.value;
    v.minimum = minimum.value;
    v.majorUnit = majorUnit.value;
    v.minorTicks = minorTicks.value;
    v.majorLines = majorLines.value;
    v.minorLines = minorLines.value;
    StoreAxisValues(v, isX_, settings);
}

void AxisOptions::Update(int, int)
{
    if (loaded_) ApplyLive();
}

void AxisOptions::Update(double, int)
{
    if (loaded_) ApplyLive();
}

void AxisOptions::Update(bool, int)
{
    if (loaded_) ApplyLive();
}

// Stores the controls into the last loaded settings, lets the plot lay itself out with them, then
// loads the plot's settings back. The fields thus show what the plot holds after layout.
void AxisOptions::ApplyLive()
{
    if (plot_ == nullptr) return;
    StoreSettings(working_);
    plot_->SetSettings(working_);
    plot_->ComputeLayout();
    plot_->UpdateTransform();
    plot_->update();
    LoadSettings(plot_->Settings());
}

EditLabels::EditLabels(FXComposite* parent, KELMXYPlot* plot) : KELDialogPanel(parent, nullptr), plot_(plot)
{
    auto* frame = new FXVerticalFrame(this, LAYOUT_FILL, 0, 0, 0, 0, 0, 0, 0, 0);
    auto* matrix = new FXMatrix(frame, 2, FXuint(MATRIX_BY_COLUMNS) | LAYOUT_FILL_X);
    new FXLabel(matrix, Tr("Title:"));
    new KELStringFieldObs(&title, matrix, 40);
    new FXLabel(matrix, Tr("X Axis:"));
    new KELStringFieldObs(&xLabel, matrix, 40);
    new FXLabel(matrix, Tr("Y Axis:"));
    new KELStringFieldObs(&yLabel, matrix, 40);
}

void EditLabels::LoadSettings(const PlotSettings& settings)
{
    const PlotLabelTexts t = LoadLabelTexts(settings);
    title.Set(t.title);
    xLabel.Set(t.xLabel);
    yLabel.Set(t.yLabel);
}

void EditLabels::StoreSettings(PlotSettings& settings)
{
    StoreLabelTexts({title.value, xLabel.value, yLabel.value}, settings);
}

namespace {

// A small picture of the plot frame with a dark block where the box goes: the vertical part of
// the code picks the row, the horizontal part the column.
FXIcon* PositionIcon(FXApp* app, int code)
{
    constexpr int kW = 24, kH = 18, kBw = 8, kBh = 5;
    FXColor* pixels = nullptr;
    // Allocated with the toolkit's allocator because the icon will free it. On failure the result
    // is null, which create() allows for.
    if (!FXMALLOC(&pixels, FXColor, kW * kH)) return nullptr;
    const FXColor paper = FXRGB(255, 255, 255), ink = FXRGB(0, 0, 0), block = FXRGB(40, 40, 160);
    // A code with neither the left nor the centre bit falls to column 2, the right; rows work the
    // same way, with the bottom as the fallback.
    const int column = (code & PlotPosition::kLeft) ? 0 : (code & PlotPosition::kCentre) ? 1 : 2;
    const int row = (code & PlotPosition::kTop) ? 0 : (code & PlotPosition::kMiddle) ? 1 : 2;
    // Columns start at x = 2, 8 and 14, rows at y = 2, 6 and 11. Multiplying before dividing
    // matters for the rows: 2 * 9 / 2 is 9, whereas 2 * (9 / 2) would be 8.
    const int bx = 2 + column * (kW - 4 - kBw) / 2, by = 2 + row * (kH - 4 - kBh) / 2;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            // The block spans at most x 2 to 21 and y 2 to 15, so a line of paper always separates
            // it from the edge.
            const bool edge = x == 0 || y == 0 || x == kW - 1 || y == kH - 1;
            const bool inBlock = x >= bx && x < bx + kBw && y >= by && y < by + kBh;
            pixels[y * kW + x] = edge ? ink : inBlock ? block : paper;
        }
    // IMAGE_OWNED passes the pixel buffer to the icon, so it is not freed here.
    return new FXIcon(app, pixels, 0, IMAGE_OWNED | IMAGE_OPAQUE, kW, kH);
}

}  // namespace

InfoLegend::InfoLegend(FXComposite* parent, KELMXYPlot* plot, const KTools::String& checkLabel)
    : KELDialogPanel(parent, nullptr), plot_(plot)
{
    auto* frame = new FXVerticalFrame(this, LAYOUT_FILL, 0, 0, 0, 0, 0, 0, 0, 0);
    new KELCheckButtonObs(&shown, frame, FXString(KTools::Translate(checkLabel.CStr())));
    auto* group = new FXGroupBox(frame, Tr("Position"), FXuint(GROUPBOX_TITLE_LEFT) | FXuint(FRAME_GROOVE) | LAYOUT_FILL_X);
    auto* matrix = new FXMatrix(group, 3, FXuint(MATRIX_BY_COLUMNS) | LAYOUT_FILL_X);
    KELEnableGroupObs* enable = AddEnableGroup(shown);
    // The matrix fills row by row in threes, so the order of kPlotPositionCodes decides where each
    // button sits. All nine share `position`, each with its code as its value, and follow `shown`
    // through the enable group.
    for (int i = 0; i < 9; ++i) {
        icons_[i] = PositionIcon(getApp(), kPlotPositionCodes[i]);
        enable->AddWidget(new KELRadioIconObs(&position, kPlotPositionCodes[i], matrix, icons_[i]));
    }
}

// The pictures are created before the base class creates the buttons that show them.
void InfoLegend::create()
{
    for (FXIcon* icon : icons_)
        if (icon != nullptr) icon->create();
    KELDialogPanel::create();
}

InfoLegend::~InfoLegend()
{
    // The buttons go with the panel's children; their pictures are the panel's.
    for (FXIcon*& icon : icons_) {
        delete icon;
        icon = nullptr;
    }
}
