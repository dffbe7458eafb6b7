#pragma once
// The viewer's option pages: the contour thresholds, the boundary display, the assessment bands
// and the plot display with its colour-scale strips. Each page edits one option record of the
// main object through its own observed values: the opener loads the page, runs the dialog and on
// acceptance copies the page back. "Make These My Defaults" writes the record's settings section
// and the toolkit's own SETTINGS section into the settings file; it changes nothing on screen.
#include <array>

#include <fx.h>

#include "gui/base/obs_values.hpp"
#include "gui/kit/dialogs/kel_dialog_box.hpp"
#include "ktools/base/list.hpp"
#include "ktools/io/settings.hpp"
#include "viewer/models/viewer_options.hpp"

class KELColorSwatch;

namespace Viewer {

/// Packs a colour of four floats as the toolkit's colour, each channel trunc(c x 255).
FX::FXColor PackedColour(const Rgba& colour);
/// Red, green and blue of a toolkit colour over 255, alpha 1.
Rgba UnpackedColour(FX::FXColor colour);

/// Lower and upper bounds and a centred band of the contour scale.
class ThresholdsPanel : public KELDialogPanel {
    FXDECLARE(ThresholdsPanel)
protected:
    ThresholdsPanel() = default;

public:
    ThresholdsPanel(FX::FXComposite* parent, KELDataMixin* dialog);
    void Load(const ContourThresholds& record);
    void Store(ContourThresholds& record) const;

    ObsBool useLower, useUpper, setCenter;
    ObsDouble lower, upper, centerValue, centerRange;
};

/// How the boundary of the analysed part is drawn.
class BoundaryOptionsPanel : public KELDialogPanel {
    FXDECLARE(BoundaryOptionsPanel)
protected:
    BoundaryOptionsPanel() = default;

public:
    enum { ID_SAVE_DEFAULTS = FX::FXHorizontalFrame::ID_LAST, ID_LAST };
    BoundaryOptionsPanel(FX::FXComposite* parent, KELDataMixin* dialog);
    void SetValues(const BoundaryDisplayOptions& options);
    void GetValues(BoundaryDisplayOptions& options) const;
    /// The face colour, also shown in the swatch.
    void SetFaceColour(const Rgba& colour);

    long onColorChanged(FX::FXObject*, FX::FXSelector, void*);
    long onSaveDefaults(FX::FXObject*, FX::FXSelector, void*);

    ObsBool showWireframe, showSurface, translucent;
    ObsDouble opacity;
    KELColorSwatch* swatch = nullptr;
    Rgba faceColour{0.0f, 0.0f, 0.0f, 1.0f};
    /// Where the defaults go (the process's settings when null).
    KTools::Settings* settings = nullptr;
};

/// The risk bands of the summary assessment.
class AssessmentPanel : public KELDialogPanel {
    FXDECLARE(AssessmentPanel)
protected:
    AssessmentPanel() = default;

public:
    enum { ID_SAVE_DEFAULTS = FX::FXHorizontalFrame::ID_LAST, ID_LAST };
    AssessmentPanel(FX::FXComposite* parent, KELDataMixin* dialog);
    void SetValues(const AssessmentOptions& options);
    void GetValues(AssessmentOptions& options) const;

    long onColorChanged(FX::FXObject*, FX::FXSelector, void*);
    long onSaveDefaults(FX::FXObject*, FX::FXSelector, void*);

    std::array<Rgba, 6> bandColours{};
    std::array<KELColorSwatch*, 6> swatches{};
    ObsDouble lcfLowMid, lcfMidHigh, combLowMid, combMidHigh;
    ObsInt colourType;
    /// Where the defaults go (the process's settings when null).
    KTools::Settings* settings = nullptr;
};

/// One colour scale as a strip of cells.
class ColorScaleDisp : public FX::FXCanvas {
    FXDECLARE(ColorScaleDisp)
protected:
    ColorScaleDisp() = default;

public:
    ColorScaleDisp(FX::FXComposite* parent, FX::FXuint opts = 0);
    FX::FXint getDefaultWidth() override;
    FX::FXint getDefaultHeight() override;
    long onPaint(FX::FXObject*, FX::FXSelector, void*);

    bool lines = false;
    int cellWidth = 20;
    int cellHeight = 20;
    bool horizontal = true;
    KTools::List<FX::FXColor> colours;
};

/// The solid colour, the colour scale and the extras of the plots.
class PlotOptionsPanel : public KELDialogPanel, public BoolObserver {
    FXDECLARE(PlotOptionsPanel)
protected:
    PlotOptionsPanel() = default;

public:
    enum { ID_SAVE_DEFAULTS = FX::FXHorizontalFrame::ID_LAST, ID_LAST };
    PlotOptionsPanel(FX::FXComposite* parent, KELDataMixin* dialog, const KTools::List<KTools::List<Rgba>>& scales);
    ~PlotOptionsPanel() override;
    void SetValues(const PlotDisplayOptions& options);
    /// The crack-mesh flag and the scale list keep their values.
    void GetValues(PlotDisplayOptions& options) const;
    void SetSolidColour(const Rgba& colour);
    /// "Lines between contours" changed: every strip shows or hides its cell outlines.
    void Update(bool value, int tag) override;

    long onColorChanged(FX::FXObject*, FX::FXSelector, void*);
    long onSaveDefaults(FX::FXObject*, FX::FXSelector, void*);

    Rgba solidColour{0.7f, 0.7f, 0.7f, 1.0f};
    KELColorSwatch* swatch = nullptr;
    ObsInt colourScale;
    ObsBool contourLines, crackFronts, crackMouths, initialFronts, niceValues, reverseScales;
    KTools::List<ColorScaleDisp*> strips;
    /// Where the defaults go (the process's settings when null).
    KTools::Settings* settings = nullptr;
};

}  // namespace Viewer
