#pragma once
// Small windows floating over the viewer's 3-D view, dragged with the left mouse button and
// drawing their own content (a white box, a black border and math-text labels): the contour
// legend, the legend of the most damaging load pairs and the crack-name callouts, whose 3-D
// line follows the label when it is dragged. Each draws itself on any device context, so an
// exported picture can hold it too. The layout arithmetic lives in viewer/models.
#include <fx.h>

#include "display/array2d.hpp"
#include "display/display_object.hpp"
#include "display/math/math_text_engine.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/vec.hpp"
#include "viewer/models/crack_view_fit.hpp"
#include "viewer/models/contours/legend_layout.hpp"
#include "viewer/models/contours/viewer_plot.hpp"

namespace Viewer {

/// A canvas the user drags with the left mouse button; the grabbed point stays on the parent.
class Floating : public FX::FXCanvas {
    FXDECLARE(Floating)
protected:
    Floating() = default;

public:
    Floating(FX::FXComposite* parent, FX::FXint x, FX::FXint y, FX::FXint w, FX::FXint h);
    /// Paints the content; nothing here.
    virtual void Draw(FX::FXDC& dc);
    /// Called after every drag step; nothing here.
    virtual void Moved();
    /// Paints the content into a captured view image, the window's top left corner at (x, y)
    /// of the view (toolkit coordinates, y downwards), as it paints on screen.
    void DrawInto(Array2D<unsigned>& image, int x, int y);

    FX::FXint getDefaultWidth() override { return 1; }
    FX::FXint getDefaultHeight() override { return 1; }

    long onPaint(FX::FXObject*, FX::FXSelector, void*);
    long onMotion(FX::FXObject*, FX::FXSelector, void*);
    long onLeftBtnPress(FX::FXObject*, FX::FXSelector, void*);
    long onLeftBtnRelease(FX::FXObject*, FX::FXSelector, void*);

    bool grabbed = false;
    int dragX = 0, dragY = 0;
    int grabX = 0, grabY = 0;
    int shiftX = 0, shiftY = 0;
};

/// One rendered math-text label: its place, size, source and image (null for an empty text).
struct FloatingLabel {
    FloatingLabel() = default;
    FloatingLabel(const FloatingLabel&) = delete;
    FloatingLabel& operator=(const FloatingLabel&) = delete;
    FloatingLabel(FloatingLabel&& other) noexcept;
    FloatingLabel& operator=(FloatingLabel&& other) noexcept;
    ~FloatingLabel();
    void Reset();

    int x = 0, y = 0, width = 0, height = 0;
    KTools::String text;
    FX::FXImage* image = nullptr;
};

/// The contour legend: title lines, a column of colour boxes and the level labels beside it.
class ConValues : public Floating {
    FXDECLARE(ConValues)
protected:
    ConValues();

public:
    using Label = FloatingLabel;
    ConValues(FX::FXComposite* parent, FX::FXint x, FX::FXint y, FX::FXint w, FX::FXint h);
    /// `colours`: one per band, the lowest band's first. Lays the legend out.
    void SetValues(const KTools::List<KTools::String>& titles, const KTools::List<double>& values,
                   const KTools::List<FX::FXColor>& colours, bool lines);
    void ComputeLayout();
    void PlaceLabels();
    void Draw(FX::FXDC& dc) override;
    FX::FXint getDefaultWidth() override;
    FX::FXint getDefaultHeight() override;
    /// The label scale this class read at its first use.
    static const LabelScale& Scale();

    ConValuesMetrics metrics;
    KTools::List<KTools::String> titles;
    KTools::List<double> values;
    KTools::List<FX::FXColor> colours;
    bool lines = false;
    KTools::List<FloatingLabel> titleLabels, valueLabels;
    ConValuesLayout layout;
    FX::FXColor foreground = FXRGB(0, 0, 0);
    FX::FXColor background = FXRGB(255, 255, 255);
};

/// The load-pair legend: title lines and one row per pair name with a sample line in its colour.
class DamagingValues : public Floating {
    FXDECLARE(DamagingValues)
protected:
    DamagingValues();

public:
    using Label = FloatingLabel;
    DamagingValues(FX::FXComposite* parent, FX::FXint x, FX::FXint y, FX::FXint w, FX::FXint h);
    /// `colours`: one per item text.
    void SetValues(const KTools::List<KTools::String>& titles, const KTools::List<KTools::String>& items,
                   const KTools::List<FX::FXColor>& colours);
    void ComputeLayout();
    void PlaceLabels();
    void Draw(FX::FXDC& dc) override;
    FX::FXint getDefaultWidth() override;
    FX::FXint getDefaultHeight() override;
    static const LabelScale& Scale();

    DamagingValuesMetrics metrics;
    KTools::List<KTools::String> titles, items;
    KTools::List<FX::FXColor> colours;
    KTools::List<FloatingLabel> titleLabels, itemLabels;
    DamagingValuesLayout layout;
    FX::FXColor foreground = FXRGB(0, 0, 0);
    FX::FXColor background = FXRGB(255, 255, 255);
};

/// A crack's name over the view with a callout line to a point of the crack. The callout lives
/// in the display group named after the crack.
class CrackName : public Floating {
    FXDECLARE(CrackName)
protected:
    CrackName() = default;

public:
    /// `pixels` (width x height, rendered on white) are copied into the label's image.
    CrackName(FX::FXComposite* parent, const KTools::String& name, const FX::FXColor* pixels, int imageWidth,
              int imageHeight, FX::FXint x, FX::FXint y, FX::FXint w, FX::FXint h, const KTools::Vec3D& anchor,
              DisplayObject* display);
    ~CrackName() override;
    void create() override;
    void show() override;
    void hide() override;
    void Draw(FX::FXDC& dc) override;
    /// The callout again from the label's present place.
    void Moved() override;
    virtual int WindowWidth() const { return width; }
    virtual int WindowHeight() const { return height; }

    KTools::String name;
    DisplayObject* display = nullptr;
    FX::FXImage* image = nullptr;
    int imageWidth = 0, imageHeight = 0;
    KTools::Vec3D anchor;
    FX::FXColor foreground = FXRGB(0, 0, 0);
    FX::FXColor background = FXRGB(255, 255, 255);

private:
    void MakeCallout(int x, int y);
};

/// Renders a math text at `size` points (scaled by the label scale) into a label record.
void MakeFloatingLabel(FX::FXApp* app, const KTools::String& text, int size, const LabelScale& scale,
                       FX::FXColor background, FloatingLabel& label);

/// The legends of the plots as floating windows over the 3-D canvas, at its position + (2, 2):
/// the seam between the plot redraw and the main window. Each new legend replaces the old one.
class LegendWindows : public PlotLegendSink {
public:
    /// `parent`: the view container; `canvas`: the 3-D canvas (its position places the legends).
    LegendWindows(FX::FXComposite* parent, FX::FXWindow* canvas, KELView::DisplayManager* display);
    ~LegendWindows() override;
    void DeleteLegends() override;
    void ShowContourLegend(const KTools::String& title, const KTools::List<double>& labels,
                           const KTools::List<Rgba>& colours, bool lines) override;
    void ShowPairLegend(const KTools::List<KTools::String>& titles, const KTools::List<KTools::String>& items,
                        const KTools::List<Rgba>& colours) override;
    void Render() override;
    /// The legend an exported picture of plot `quantity` shows: the pair legend for 13 and 14,
    /// and for a contour plot that has only the "no data" list; the contour legend otherwise;
    /// null when there is none.
    Floating* ExportedLegend(int quantity) const;
    /// Whether the legend shown is that of a plot with nothing to show (its words alone).
    bool ShowsNoData() const;
    /// Where the legend shown over the 3-D canvas lies, in the canvas's pixels (where the user
    /// dragged it, else at (2, 2)); empty when no legend is shown.
    ViewRect ShownLegendBox() const;

    FX::FXComposite* parent;
    FX::FXWindow* canvas;
    KELView::DisplayManager* display;
    ConValues* contourLegend = nullptr;
    DamagingValues* pairLegend = nullptr;
};

}  // namespace Viewer

namespace Viewer {

/// The crack-name callouts of the loaded cracks: one column at the right edge of the view
/// frame, created on the first toggle, then hidden and shown by later ones; a crack loaded while
/// they exist gets its own below the others. While the plot has nothing to show they are
/// withheld: hidden, the user's switch kept for the next plot that has.
class CrackCallouts {
public:
    CrackCallouts(FX::FXComposite* frame, DisplayObject* display);
    ~CrackCallouts();
    /// Creates (first call), hides or shows the labels of all cracks.
    void Toggle(const KTools::List<CrackPost>& cracks);
    /// The label of the last crack of the list, when the callouts exist.
    void AddLast(const KTools::List<CrackPost>& cracks);
    /// Hides and deletes every label; the callouts no longer exist.
    void Clear();
    /// Withholds the callouts (`on`) or gives them back: switched on, the labels of the cracks
    /// shown come back.
    void Withhold(bool on, const KTools::List<CrackPost>& cracks);

    bool exist = false;
    bool shown = false;
    bool withheld = false;
    int nextRow = 2;
    KTools::List<CrackName*> labels;

private:
    CrackName* Make(const CrackPost& crack, const MathImage& image, const CalloutPlace& place);
    FX::FXComposite* frame;
    DisplayObject* display;
};

}  // namespace Viewer
