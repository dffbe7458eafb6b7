#pragma once
// KELMXYPlot: the program's own multi-curve x-y plot canvas. Owners fill its curve list and its
// settings copy, then run SetSettings, ComputeLayout, UpdateTransform and update(). ComputeLayout
// computes ranges and ticks and makes every label (math text rendered once into images);
// UpdateTransform places the plot area and the labels; painting only draws what is stored.
// Pixel sizes are doubled while DrawForExport runs. The plot owns its fonts and label images.
#include <algorithm>

#include <fx.h>

#include "gui/base/plot_settings.hpp"
#include "gui/base/plot_ticks.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"

class KELMXYPlot : public FX::FXCanvas {
    FXDECLARE(KELMXYPlot)
public:
    using Curve = PlotCurve;
    using BlockIcon = PlotBlockIcon;

    /// One text as laid out: top-left corner for an image, left end of the baseline for plain
    /// text; `top` is the top edge of its box either way. A label the layout had no room for is
    /// not `shown`. Owns its image.
    struct Label {
        int x = 0, y = 0, width = 0, height = 0;
        int top = 0;
        bool shown = true;
        KTools::String text;
        FX::FXImage* image = nullptr;

        Label() = default;
        Label(const Label&) = delete;
        Label& operator=(const Label&) = delete;
        Label(Label&& other) noexcept { *this = std::move(other); }
        Label& operator=(Label&& other) noexcept;
        ~Label() { delete image; }
        /// Position and size 0, empty text, image released.
        void Reset();
    };

    /// Per axis: data and visible range (decade exponents on a logarithmic axis), ticks and the
    /// label texts with their positions.
    using Axis = PlotAxisTicks;

    KELMXYPlot(FX::FXComposite* parent, const PlotSettings& settings, const Curve& curve,
               FX::FXObject* target = nullptr, FX::FXSelector sel = 0, FX::FXuint opts = FX::FRAME_NORMAL,
               FX::FXint x = 0, FX::FXint y = 0, FX::FXint w = 0, FX::FXint h = 0);
    KELMXYPlot(FX::FXComposite* parent, const PlotSettings& settings, const KTools::List<Curve>& curves,
               FX::FXObject* target = nullptr, FX::FXSelector sel = 0, FX::FXuint opts = FX::FRAME_NORMAL,
               FX::FXint x = 0, FX::FXint y = 0, FX::FXint w = 0, FX::FXint h = 0);
    KELMXYPlot(FX::FXComposite* parent, const PlotSettings& settings, FX::FXObject* target = nullptr,
               FX::FXSelector sel = 0, FX::FXuint opts = FX::FRAME_NORMAL, FX::FXint x = 0, FX::FXint y = 0,
               FX::FXint w = 0, FX::FXint h = 0);
    KELMXYPlot(FX::FXComposite* parent, FX::FXObject* target, FX::FXSelector sel = 0,
               FX::FXuint opts = FX::FRAME_NORMAL, FX::FXint x = 0, FX::FXint y = 0, FX::FXint w = 0,
               FX::FXint h = 0);
    ~KELMXYPlot() override;

    FX::FXint getDefaultWidth() override;
    FX::FXint getDefaultHeight() override;
    /// A new size lays the plot out again (UpdateTransform) and repaints it.
    void layout() override;

    long onPaint(FX::FXObject*, FX::FXSelector, void*);

    void SetSettings(const PlotSettings& settings);
    void ApplySettings(const PlotSettings& settings);
    const PlotSettings& Settings() const { return settings_; }
    void ComputeLayout();
    void UpdateTransform();
    void Draw(FX::FXDC& dc);
    /// Draws at twice the window's size into `dc` (made by the caller over an image of twice the
    /// window's size); the window's own layout is restored afterwards.
    void DrawForExport(FX::FXDC& dc);
    void ScaleSizes(bool twice);
    void AssignCurveColors();

    /// The equation scale: setting "eqn_scale_fact" of "SETTINGS" (default 110) / 100, read once.
    static void ReadEqnScale();
    static double EqnScale() { return eqnScale_; }

    /// Axis value (log10 on a logarithmic axis) to pixel. Values far off the window (a block or a
    /// label beyond the visible range) are held to what the drawing calls can take.
    int PixelX(double u) const { return ToPixel(u * xScale_ + 0.5 + xOffset_); }
    int PixelY(double u) const { return ToPixel(yOffset_ - (u * yScale_ + 0.5)); }
    int AreaLeft() const { return left_; }
    int AreaTop() const { return top_; }
    int AreaWidth() const { return width_; }
    int AreaHeight() const { return height_; }
    const Axis& XAxis() const { return x_; }
    const KTools::List<Label>& XTickLabels() const { return xTickLabels_; }
    const Label& YTitleLabel() const { return yTitle_; }
    const Label& XTitleLabel() const { return xTitle_; }
    const KTools::List<Label>& TitleLabels() const { return titles_; }
    const KTools::List<Label>& YTickLabels() const { return yTickLabels_; }
    const Axis& YAxis() const { return y_; }

    KTools::List<Curve> curves;
    KTools::String noDataText;

protected:
    KELMXYPlot() {}

private:
    enum FontRole { kTitle = 0, kAxis = 1, kLabel = 2 };
    struct FontSet {
        FX::FXFont* font[3] = {nullptr, nullptr, nullptr};
        KTools::String family[3];
        int size[3] = {0, 0, 0};
        void Release();
    };

    static int ToPixel(double p) { return p != p ? 0 : int(std::clamp(p, -30000.0, 30000.0)); }
    void Construct(const PlotSettings& settings, FX::FXint w, FX::FXint h);
    void BuildFonts(FontSet& set, int titleSize, int axisSize, int labelSize);
    FX::FXFont* Font(FontRole role) const { return fonts_->font[role]; }
    int W() const { return exporting_ ? 2 * getWidth() : getWidth(); }
    int H() const { return exporting_ ? 2 * getHeight() : getHeight(); }
    bool XLog() const { return x_.log; }
    bool YLog() const { return y_.log; }

    void MakeLabel(Label& label, const KTools::String& text, FontRole role, int size);
    void MakeRotatedLabel(Label& label, const KTools::String& text, FontRole role, int size);
    // The label lists ComputeLayout rebuilds besides the ticks and titles.
    void MakeExtraXLabels();
    void MakeLegendLabels();
    void MakeInfoLabels();
    void MakePointLabels();
    static void ClearLabels(KTools::List<Label>& labels);
    void MakeLabels(KTools::List<Label>& labels, const KTools::List<KTools::String>& texts, FontRole role,
                    int size);

    void LayoutPlotArea();
    void PlaceTitles();
    void PlaceXTickLabels();
    void PlaceYTickLabels();
    void PlaceLegend();
    void PlaceInfoBox();
    void PlacePointLabels();
    void PlaceBox(int position, int boxWidth, int boxHeight, int& bx, int& by) const;
    int LabelTop(const Label& label, int y, FontRole role) const;
    /// Places `label` with the top edge of its box at `topEdge`.
    void PlaceAt(Label& label, int x, int topEdge, FontRole role) const;

    void DrawLabel(FX::FXDC& dc, const Label& label) const;
    void DrawNoData(FX::FXDC& dc);
    void DrawXGrid(FX::FXDC& dc);
    void DrawYGrid(FX::FXDC& dc);
    void DrawXTicks(FX::FXDC& dc);
    void DrawYTicks(FX::FXDC& dc);
    void DrawCurves(FX::FXDC& dc);
    void DrawBlocks(FX::FXDC& dc);
    void DrawLegend(FX::FXDC& dc);
    void DrawInfoBox(FX::FXDC& dc);
    bool ClipSegment(double& x0, double& y0, double& x1, double& y1) const;
    int OutCode(double u, double v) const;

    PlotSettings settings_;
    bool exporting_ = false;
    bool laidOut_ = false;  // ComputeLayout finished its labels (a degenerate y axis stops it early)

    // scaled pixel sizes
    int margin_ = 5, majorTick_ = 6, minorTick_ = 3, curveWidth_ = 2, frameWidth_ = 1;
    int titleSize_ = 12, axisSize_ = 12, labelSize_ = 10, sampleLength_ = 22, markerSize_ = 6, dashLength_ = 3;

    FontSet normal_, export_;
    FontSet* fonts_ = &normal_;

    KTools::List<Label> titles_, xTickLabels_, yTickLabels_, extraXLabels_, legendLabels_, infoLabels_;
    Label xTitle_, yTitle_;
    KTools::List<KTools::List<Label>> pointLabels_;

    Axis x_, y_;
    int left_ = 0, top_ = 0, width_ = 1, height_ = 1;
    KTools::List<int> titleTops_;  // the title lines shown, their top edges
    int lastLayoutWidth_ = -1, lastLayoutHeight_ = -1;
    double xScale_ = 1.0, xOffset_ = 0.0, yScale_ = 1.0, yOffset_ = 0.0;
    int legendX_ = 0, legendY_ = 0, legendW_ = 0, legendH_ = 0;
    KTools::List<int> legendRows_;
    int infoX_ = 0, infoY_ = 0, infoW_ = 0, infoH_ = 0;

    static double eqnScale_;
    static bool eqnScaleRead_;
};
