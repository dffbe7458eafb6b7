/*
 * Builds the option pages of the viewer's dialogs and moves values between their controls and the
 * option records. Controls are bound to observable members, so SetValues or Load updates the page
 * through those members and GetValues or Store reads them back. Colours are the exception: the
 * page keeps them as floats, and a swatch only shows a packed copy and reports a new choice
 * through onColorChanged. Enable groups grey out controls whose flag is off. The "defaults"
 * buttons write the page's present values to the settings at once, whether or not the dialog is
 * accepted later.
 */
#include "viewer/option_panels.hpp"

#include <cmath>

#include "gui/base/enable_groups.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/controls/kel_swatch.hpp"
#include "gui/prefs/toolkit_settings.hpp"
#include "ktools/io/message_catalog.hpp"
#include "viewer/models/contours/option_defaults.hpp"

using namespace FX;

namespace Viewer {

namespace {

FXString Tr(const char* text) { return FXString(KTools::Translate(text)); }

constexpr FXuint kDefaultsButton =
    FXuint(FRAME_RAISED) | FXuint(FRAME_THICK) | FXuint(LAYOUT_FILL_X) | FXuint(JUSTIFY_CENTER_X);

FXLabel* Label(FXComposite* parent, const FXString& text)
{
    return new FXLabel(parent, text, nullptr, FXuint(LABEL_NORMAL) | LAYOUT_CENTER_Y);
}

// A page without settings of its own falls back to the shared instance.
KTools::Settings& SettingsOr(KTools::Settings* s) { return s != nullptr ? *s : KTools::Settings::Instance(); }

// Converts a 0 to 1 channel to a byte by truncation, then clamps it: 0.7 gives 178.5 and so 178,
// 1.2 gives 306 and so 255, and -0.1 gives 0.
int Channel(float c)
{
    const double v = std::trunc(static_cast<double>(c) * 255.0);
    return v < 0.0 ? 0 : (v > 255.0 ? 255 : static_cast<int>(v));
}

// The strips' cells are doubled with "doublesize", read once for the run.
bool DoubleSizeOnce()
{
    static const bool doubled = KTools::Settings::Instance().ReadBool("SETTINGS", "doublesize");
    return doubled;
}

}  // namespace

FXColor PackedColour(const Rgba& c) { return FXRGBA(Channel(c[0]), Channel(c[1]), Channel(c[2]), Channel(c[3])); }

// Alpha is not taken from the packed value, so a colour picked on a swatch is opaque in the
// record.
Rgba UnpackedColour(FXColor c)
{
    return Rgba{FXREDVAL(c) / 255.0f, FXGREENVAL(c) / 255.0f, FXBLUEVAL(c) / 255.0f, 1.0f};
}

// ---------------------------------------------------------------------------------------------

FXIMPLEMENT(ThresholdsPanel, KELDialogPanel, nullptr, 0)

ThresholdsPanel::ThresholdsPanel(FXComposite* parent, KELDataMixin* dialog)
    : KELDialogPanel(parent, dialog, LAYOUT_FILL)
{
    auto* column = new FXVerticalFrame(this, LAYOUT_FILL, 0, 0, 0, 0, DEFAULT_SPACING, DEFAULT_SPACING,
                                       DEFAULT_SPACING, DEFAULT_SPACING, 4, 4);
    // Puts label and field in the same group, so that they are enabled and disabled together.
    auto row = [&](const char* text, ObsDouble& value, KELEnableGroupObs* group) {
        auto* frame = new FXHorizontalFrame(column, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
        group->AddWidget(Label(frame, Tr(text)));
        group->AddWidget(new KELFloatFieldObs(&value, frame, 10));
    };
    new KELCheckButtonObs(&useLower, column, Tr("Use lower threshold"));
    KELEnableGroupObs* lowerGroup = AddEnableGroup(useLower);
    row("Lower threshold:", lower, lowerGroup);
    new KELCheckButtonObs(&useUpper, column, Tr("Use upper threshold"));
    KELEnableGroupObs* upperGroup = AddEnableGroup(useUpper);
    row("Upper threshold:", upper, upperGroup);
    new KELCheckButtonObs(&setCenter, column, Tr("Set center value"));
    // Both centre rows hang on this one group, because the value and its range apply together.
    KELEnableGroupObs* centerGroup = AddEnableGroup(setCenter);
    row("CenterValue:", centerValue, centerGroup);
    row("CenterRange:", centerRange, centerGroup);
    // Comes last, when the controls and groups are already attached to the members being set.
    Load(ContourThresholds());
}

void ThresholdsPanel::Load(const ContourThresholds& r)
{
    useLower.Set(r.useLower);
    useUpper.Set(r.useUpper);
    setCenter.Set(r.setCenter);
    lower.Set(r.lower);
    upper.Set(r.upper);
    centerValue.Set(r.centerValue);
    centerRange.Set(r.centerRange);
}

// Copies the numbers even when their flag is off, so a value typed earlier is still there when the
// threshold is switched on again.
void ThresholdsPanel::Store(ContourThresholds& r) const
{
    r.useLower = useLower.Get();
    r.useUpper = useUpper.Get();
    r.setCenter = setCenter.Get();
    r.lower = lower.Get();
    r.upper = upper.Get();
    r.centerValue = centerValue.Get();
    r.centerRange = centerRange.Get();
}

// ---------------------------------------------------------------------------------------------

FXDEFMAP(BoundaryOptionsPanel) BoundaryOptionsPanelMap[] = {
    FXMAPFUNC(SEL_CHANGED, 0, BoundaryOptionsPanel::onColorChanged),
    FXMAPFUNC(SEL_COMMAND, BoundaryOptionsPanel::ID_SAVE_DEFAULTS, BoundaryOptionsPanel::onSaveDefaults),
};
FXIMPLEMENT(BoundaryOptionsPanel, KELDialogPanel, BoundaryOptionsPanelMap, ARRAYNUMBER(BoundaryOptionsPanelMap))

BoundaryOptionsPanel::BoundaryOptionsPanel(FXComposite* parent, KELDataMixin* dialog)
    : KELDialogPanel(parent, dialog, LAYOUT_FILL)
{
    auto* column = new FXVerticalFrame(this, LAYOUT_FILL, 0, 0, 0, 0, 0, 0, 0, 0);
    new KELCheckButtonObs(&showWireframe, column, "Display boundary wireframe");
    new KELCheckButtonObs(&showSurface, column, "Display boundary surfaces");

    // Everything that only matters for a drawn surface follows showSurface.
    KELEnableGroupObs* surfaceGroup = AddEnableGroup(showSurface);
    auto* indent = new FXHorizontalFrame(column, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    // An empty frame of fixed width that indents the dependent controls by 20 pixels.
    new FXFrame(indent, FXuint(LAYOUT_FIX_WIDTH), 0, 0, 20, 0);
    auto* block = new FXVerticalFrame(indent, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    auto* colourRow = new FXHorizontalFrame(block, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    surfaceGroup->AddWidget(Label(colourRow, "Boundary color: "));
    // The black given here is a placeholder until SetFaceColour runs; the page is the swatch's
    // target, so picks arrive in onColorChanged.
    swatch = new KELColorSwatch(colourRow, this, FXRGB(0, 0, 0), 80, 20);
    surfaceGroup->AddWidget(swatch);
    surfaceGroup->AddWidget(new KELCheckButtonObs(&translucent, block, "Translucent boundary"));

    // The slider and its two end labels need both flags: with the surface shown but translucent
    // off, they stay disabled.
    KELEnableAndGroupObs* opacityGroup = AddAndGroup();
    opacityGroup->AddBoolCondition(showSurface);
    opacityGroup->AddBoolCondition(translucent);
    auto* indent2 = new FXHorizontalFrame(column, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    new FXFrame(indent2, FXuint(LAYOUT_FIX_WIDTH), 0, 0, 20, 0);
    auto* block2 = new FXVerticalFrame(indent2, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    opacityGroup->AddWidget(
        new KELRealSliderObs(&opacity, 0.0, 1.0, block2, nullptr, 0, FXuint(REALSLIDER_NORMAL) | LAYOUT_FILL_X));
    auto* ends = new FXHorizontalFrame(block2, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    opacityGroup->AddWidget(new FXLabel(ends, "transparent", nullptr, FXuint(LABEL_NORMAL) | LAYOUT_LEFT));
    opacityGroup->AddWidget(new FXLabel(ends, "opaque", nullptr, FXuint(LABEL_NORMAL) | LAYOUT_RIGHT));

    new FXButton(column, "Make These My Defaults", nullptr, this, ID_SAVE_DEFAULTS, kDefaultsButton, 0, 0, 0, 0, 12,
                 12, 2, 2);
    // The controls' enabled states follow the flags from the start.
    showSurface.Set(showSurface.Get());
    translucent.Set(translucent.Get());
}

// Keeps the member and the swatch in step; colour changes to this page should go through here.
void BoundaryOptionsPanel::SetFaceColour(const Rgba& c)
{
    // The float colour is what GetValues returns. A loaded 0.7 therefore stays 0.7 although the
    // swatch shows byte 178, unless the user picks a new colour.
    faceColour = c;
    if (swatch != nullptr) swatch->SetColor(PackedColour(c));
}

void BoundaryOptionsPanel::SetValues(const BoundaryDisplayOptions& o)
{
    showWireframe.Set(o.show_wireframe);
    showSurface.Set(o.show_surface);
    translucent.Set(o.translucent);
    opacity.Set(o.opacity);
    SetFaceColour(o.surf_color);
}

void BoundaryOptionsPanel::GetValues(BoundaryDisplayOptions& o) const
{
    o.show_wireframe = showWireframe.Get();
    o.show_surface = showSurface.Get();
    o.translucent = translucent.Get();
    o.opacity = opacity.Get();
    o.surf_color = faceColour;
}

long BoundaryOptionsPanel::onColorChanged(FXObject* sender, FXSelector, void* ptr)
{
    // Returning 0 marks the message as not handled, for another sender or a message without a
    // colour.
    if (sender != swatch || ptr == nullptr) return 0;
    SetFaceColour(UnpackedColour(*static_cast<FXColor*>(ptr)));
    return 1;
}

// Saves what the page shows now. The record passed to the dialog is not touched, so a later cancel
// still leaves the new defaults stored.
long BoundaryOptionsPanel::onSaveDefaults(FXObject*, FXSelector, void*)
{
    KTools::Settings& s = SettingsOr(settings);
    BoundaryDisplayOptions o;
    GetValues(o);
    WriteBoundaryDefaults(s, o);
    // The toolkit's registry entries are copied before Save, so one write covers them and the
    // page's values.
    CopyToolkitSettings(getApp()->reg(), s);
    s.Save();
    return 1;
}

// ---------------------------------------------------------------------------------------------

FXDEFMAP(AssessmentPanel) AssessmentPanelMap[] = {
    FXMAPFUNC(SEL_CHANGED, 0, AssessmentPanel::onColorChanged),
    FXMAPFUNC(SEL_COMMAND, AssessmentPanel::ID_SAVE_DEFAULTS, AssessmentPanel::onSaveDefaults),
};
FXIMPLEMENT(AssessmentPanel, KELDialogPanel, AssessmentPanelMap, ARRAYNUMBER(AssessmentPanelMap))

AssessmentPanel::AssessmentPanel(FXComposite* parent, KELDataMixin* dialog)
    : KELDialogPanel(parent, dialog, LAYOUT_FILL)
{
    auto* column = new FXVerticalFrame(this, LAYOUT_FILL, 0, 0, 0, 0, 0, 0, 0, 0);
    // Ten columns: the row label, three swatches, and between neighbouring swatches a ">", a limit
    // field and another ">", that is 1 + 3 + 2 * 3. The matrix fills row by row, so the order in
    // which children are constructed sets their cells.
    auto* matrix = new FXMatrix(column, 10, FXuint(MATRIX_BY_COLUMNS), 0, 0, 0, 0, DEFAULT_SPACING, DEFAULT_SPACING,
                                DEFAULT_SPACING, DEFAULT_SPACING, 4, 4);
    // The titles sit at positions 1, 5 and 9, the swatch columns; the empty labels hold the other
    // cells.
    const char* titles[10] = {"", "Low Risk", "", "", "", "Caution", "", "", "", "High Risk"};
    for (const char* t : titles) {
        const FXuint fill = *t != '\0' ? FXuint(LAYOUT_FILL_COLUMN) | LAYOUT_CENTER_X : 0u;
        new FXLabel(matrix, t, nullptr, FXuint(LABEL_NORMAL) | fill);
    }
    // Flattened as two limits per row. Row 1, band 0 takes limits[2], the first LCF+HCF limit,
    // while its swatch is number 3.
    ObsDouble* limits[4] = {&lcfLowMid, &lcfMidHigh, &combLowMid, &combMidHigh};
    for (int r = 0; r < 2; ++r) {
        Label(matrix, r == 0 ? "LCF only" : "LCF+HCF");
        for (int band = 0; band < 3; ++band) {
            swatches[3 * r + band] = new KELColorSwatch(matrix, this, FXRGB(0, 0, 0), 80, 20);
            // The high-risk band ends the row, as no further limit follows it.
            if (band == 2) break;
            Label(matrix, ">");
            new KELFloatFieldObs(limits[2 * r + band], matrix, 6, nullptr, 0,
                                 FXuint(TEXTFIELD_REAL) | JUSTIFY_RIGHT | FRAME_SUNKEN | FRAME_THICK);
            Label(matrix, ">");
        }
    }
    // The radio values are the color_type numbers of AssessmentOptions and must match what
    // ReadViewerOptions assigns.
    new KELRadioButtonObs(&colourType, 0, column, "Color whole crack bases on final flight cycle count");
    new KELRadioButtonObs(&colourType, 1, column, "Color crack portions bases on completed flight cycles");
    new KELRadioButtonObs(&colourType, 2, column, "Color marker at crack origin based on final flight cycle count");
    new FXButton(column, "Make These My Defaults", nullptr, this, ID_SAVE_DEFAULTS, kDefaultsButton, 0, 0, 0, 0, 12,
                 12, 2, 2);
}

// Fills the page from a record; the swatches are recoloured by hand since they are not bound to an
// observable.
void AssessmentPanel::SetValues(const AssessmentOptions& o)
{
    colourType.Set(o.color_type);
    lcfLowMid.Set(o.lcf_low_mid);
    lcfMidHigh.Set(o.lcf_mid_high);
    combLowMid.Set(o.comb_low_mid);
    combMidHigh.Set(o.comb_mid_high);
    for (int k = 0; k < 6; ++k) {
        // The array keeps the exact floats, and the swatch gets a packed copy.
        bandColours[k] = o.band_colors[k];
        if (swatches[k] != nullptr) swatches[k]->SetColor(PackedColour(bandColours[k]));
    }
}

void AssessmentPanel::GetValues(AssessmentOptions& o) const
{
    o.color_type = colourType.Get();
    o.lcf_low_mid = lcfLowMid.Get();
    o.lcf_mid_high = lcfMidHigh.Get();
    o.comb_low_mid = combLowMid.Get();
    o.comb_mid_high = combMidHigh.Get();
    o.band_colors = bandColours;
}

long AssessmentPanel::onColorChanged(FXObject* sender, FXSelector, void* ptr)
{
    if (ptr == nullptr) return 0;
    // All six swatches share this handler, so the sender's pointer tells which band changed. An
    // unknown sender falls through to 0.
    for (int k = 0; k < 6; ++k)
        if (sender == swatches[k]) {
            bandColours[k] = UnpackedColour(*static_cast<FXColor*>(ptr));
            swatches[k]->SetColor(PackedColour(bandColours[k]));  // the swatch leaves its repaint to us
            return 1;
        }
    return 0;
}

// The limits and the colouring mode are what start-up reads back from section `assess`.
long AssessmentPanel::onSaveDefaults(FXObject*, FXSelector, void*)
{
    KTools::Settings& s = SettingsOr(settings);
    AssessmentOptions o;
    // Takes the page's values as they stand, accepted or not.
    GetValues(o);
    WriteAssessmentDefaults(s, o);
    CopyToolkitSettings(getApp()->reg(), s);
    s.Save();
    return 1;
}

// ---------------------------------------------------------------------------------------------

FXDEFMAP(ColorScaleDisp) ColorScaleDispMap[] = {
    FXMAPFUNC(SEL_PAINT, 0, ColorScaleDisp::onPaint),
};
FXIMPLEMENT(ColorScaleDisp, FXCanvas, ColorScaleDispMap, ARRAYNUMBER(ColorScaleDispMap))

ColorScaleDisp::ColorScaleDisp(FXComposite* parent, FXuint opts) : FXCanvas(parent, nullptr, 0, opts) {}

// Nine colours with 20-pixel cells ask for 180 pixels; without colours the width is 0.
FXint ColorScaleDisp::getDefaultWidth() { return colours.Count() * cellWidth; }

FXint ColorScaleDisp::getDefaultHeight() { return cellHeight; }

// Paints the cells from left to right, then their outlines when lines is set.
long ColorScaleDisp::onPaint(FXObject*, FXSelector, void*)
{
    FXDCWindow dc(this);
    // Clears the whole canvas first, because the layout may make it larger than the strip.
    dc.setForeground(getApp()->getBaseColor());
    dc.fillRectangle(0, 0, getWidth(), getHeight());
    const int n = colours.Count();
    for (int i = 0; i < n; ++i) {
        dc.setForeground(colours[i]);
        dc.fillRectangle(i * cellWidth, 0, cellWidth, cellHeight);
    }
    if (lines) {
        dc.setForeground(FXRGB(0, 0, 0));
        for (int i = 0; i < n; ++i) {
            // An outline reaches one pixel past its width, so neighbouring cells share a line:
            // cell 0 runs from 0 to 20 and cell 1 from 20 to 40. The last cell stops one pixel
            // early, at 179 for nine cells of 20, or its right edge would fall outside the strip.
            const int right = i + 1 < n ? (i + 1) * cellWidth : n * cellWidth - 1;
            dc.drawRectangle(i * cellWidth, 0, right - i * cellWidth, cellHeight - 1);
        }
    }
    return 1;
}

// ---------------------------------------------------------------------------------------------

FXDEFMAP(PlotOptionsPanel) PlotOptionsPanelMap[] = {
    FXMAPFUNC(SEL_CHANGED, 0, PlotOptionsPanel::onColorChanged),
    FXMAPFUNC(SEL_COMMAND, PlotOptionsPanel::ID_SAVE_DEFAULTS, PlotOptionsPanel::onSaveDefaults),
};
FXIMPLEMENT(PlotOptionsPanel, KELDialogPanel, PlotOptionsPanelMap, ARRAYNUMBER(PlotOptionsPanelMap))

PlotOptionsPanel::PlotOptionsPanel(FXComposite* parent, KELDataMixin* dialog,
                                   const KTools::List<KTools::List<Rgba>>& scales)
    : KELDialogPanel(parent, dialog, LAYOUT_FILL)
{
    auto* column = new FXVerticalFrame(this, LAYOUT_FILL, 0, 0, 0, 0, 0, 0, 0, 0);
    auto* solid = new FXGroupBox(column, "Solid Surface", FXuint(GROUPBOX_NORMAL) | FRAME_RAISED | FRAME_THICK |
                                                              LAYOUT_FILL_X);
    auto* solidRow = new FXHorizontalFrame(solid, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    Label(solidRow, "Surface color: ");
    // Starts from the member's initial colour, so swatch and member agree before a record is
    // loaded.
    swatch = new KELColorSwatch(solidRow, this, PackedColour(solidColour), 80, 20);

    auto* scaleBox = new FXGroupBox(column, "Color Scale", FXuint(GROUPBOX_NORMAL) | FRAME_RAISED | FRAME_THICK |
                                                               LAYOUT_FILL_X);
    auto* matrix = new FXMatrix(scaleBox, 2, FXuint(MATRIX_BY_COLUMNS));
    const int cell = DoubleSizeOnce() ? 40 : 20;
    // One matrix row for each scale: a radio button that sets colourScale to k, and beside it a
    // strip showing that scale. The position in the list is therefore the stored index.
    for (int k = 0; k < scales.Count(); ++k) {
        new KELRadioButtonObs(&colourScale, k, matrix, "", nullptr, 0, FXuint(RADIOBUTTON_NORMAL) | LAYOUT_CENTER_Y);
        auto* strip = new ColorScaleDisp(matrix);
        strip->cellWidth = cell;
        strip->cellHeight = cell;
        strip->horizontal = true;
        strip->lines = false;
        // The colours are copied in packed form, so the page does not need the scales after
        // construction.
        for (const Rgba& c : scales[k]) strip->colours.Append(PackedColour(c));
        // The matrix owns the strips as child windows; this list only lets Update and SetValues
        // reach them.
        strips.Append(strip);
    }

    auto* extras = new FXGroupBox(column, "Display Options", FXuint(GROUPBOX_NORMAL) | FRAME_RAISED | FRAME_THICK |
                                                                 LAYOUT_FILL_X);
    new KELCheckButtonObs(&contourLines, extras, "Lines between contours");
    new KELCheckButtonObs(&crackMouths, extras, "Display crack mouths");
    new KELCheckButtonObs(&initialFronts, extras, "Display initial crack fronts");
    new KELCheckButtonObs(&niceValues, extras, "\"Nice\" contour levels");
    new KELCheckButtonObs(&reverseScales, extras, "Reverse color scales");
    new FXButton(column, "Make These My Defaults", nullptr, this, ID_SAVE_DEFAULTS, kDefaultsButton, 0, 0, 0, 0, 12,
                 12, 2, 2);
    // Lets the page follow the "Lines between contours" box, so the strips preview the outlines at
    // once through Update.
    contourLines.AddObserver(this, -1);
}

// Ends the registration made in the constructor, so that no notification reaches a page being
// destroyed.
PlotOptionsPanel::~PlotOptionsPanel() { contourLines.RemoveObserver(this); }

// Sets the member that GetValues returns and the swatch that displays it together.
void PlotOptionsPanel::SetSolidColour(const Rgba& c)
{
    solidColour = c;
    if (swatch != nullptr) swatch->SetColor(PackedColour(c));
}

void PlotOptionsPanel::SetValues(const PlotDisplayOptions& o)
{
    colourScale.Set(o.color_scale);
    contourLines.Set(o.contour_lines);
    // No control on this page edits crackFronts; it carries the record's value through to
    // GetValues unchanged.
    crackFronts.Set(o.crack_fronts);
    crackMouths.Set(o.crack_mouths);
    initialFronts.Set(o.initial_fronts);
    niceValues.Set(o.nice_values);
    reverseScales.Set(o.reverse_scales);
    SetSolidColour(o.solid_color);
    // Sets the flag on the strips directly, without asking for a repaint.
    for (ColorScaleDisp* strip : strips) strip->lines = o.contour_lines;
}

// Writes only the fields the page carries. Others, such as crack_mesh and the color_scales
// pointer, keep what the caller's record already holds.
void PlotOptionsPanel::GetValues(PlotDisplayOptions& o) const
{
    o.color_scale = colourScale.Get();
    o.contour_lines = contourLines.Get();
    o.crack_fronts = crackFronts.Get();
    o.crack_mouths = crackMouths.Get();
    o.initial_fronts = initialFronts.Get();
    o.nice_values = niceValues.Get();
    o.reverse_scales = reverseScales.Get();
    o.solid_color = solidColour;
}

// Called when contourLines changes; the second argument is the id given at registration and is not
// needed with a single source.
void PlotOptionsPanel::Update(bool value, int)
{
    for (ColorScaleDisp* strip : strips) {
        strip->lines = value;
        // Only requests a repaint; the drawing follows in onPaint.
        strip->update();
    }
}

long PlotOptionsPanel::onColorChanged(FXObject* sender, FXSelector, void* ptr)
{
    // Accepts changes from this page's swatch alone and leaves other messages unhandled.
    if (sender != swatch || ptr == nullptr) return 0;
    SetSolidColour(UnpackedColour(*static_cast<FXColor*>(ptr)));
    return 1;
}

long PlotOptionsPanel::onSaveDefaults(FXObject*, FXSelector, void*)
{
    KTools::Settings& s = SettingsOr(settings);
    // Starts from a fresh record, so fields the page does not carry have their struct defaults
    // when WritePlotDefaults receives it.
    PlotDisplayOptions o;
    GetValues(o);
    WritePlotDefaults(s, o);
    CopyToolkitSettings(getApp()->reg(), s);
    s.Save();
    return 1;
}

}  // namespace Viewer
