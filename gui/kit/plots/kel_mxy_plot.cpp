/*
 * Draws curves on an x/y canvas with axes, grids, titles, a legend, an info box and block shapes.
 * Work runs in three stages that must keep their order: ComputeLayout turns settings and curves
 * into ticks and measured labels, UpdateTransform sizes the plot box from those labels and gives
 * them pixel positions, and Draw paints the stored result. A resize repeats just the second stage,
 * because label sizes do not depend on the window. The stages share the scaled sizes, the current
 * font set and the laidOut_ flag. Export runs the stages at double size and then once more to
 * restore the screen state.
 */
#include "gui/kit/plots/kel_mxy_plot.hpp"

#include <algorithm>
#include <cstring>
#include <utility>

#include "display/math/eqn_renderer.hpp"
#include "display/math/math_text_engine.hpp"
#include "gui/base/plot_layout.hpp"
#include "ktools/io/message_catalog.hpp"
#include "ktools/io/settings.hpp"

FXDEFMAP(KELMXYPlot) KELMXYPlotMap[] = {
    FXMAPFUNC(FX::SEL_PAINT, 0, KELMXYPlot::onPaint),
};
FXIMPLEMENT(KELMXYPlot, FX::FXCanvas, KELMXYPlotMap, ARRAYNUMBER(KELMXYPlotMap))

double KELMXYPlot::eqnScale_ = 1.1;
// Shared by the plots of the whole process, so the first one to call ReadEqnScale fixes the scale
// and later changes of the setting have no effect.
bool KELMXYPlot::eqnScaleRead_ = false;

namespace {

constexpr unsigned kOwnStyle = PlotCurve::kOwnStyle;

// Pops the renderer's size however the rendering ends.
struct SizePushed {
    explicit SizePushed(int points) { EqnRenderer::Instance().PushSize(points); }
    ~SizePushed() { EqnRenderer::Instance().PopSize(); }
    // A copy would pop the size a second time in its destructor and unbalance the renderer's
    // stack, so copying is ruled out.
    SizePushed(const SizePushed&) = delete;
    SizePushed& operator=(const SizePushed&) = delete;
};

// The first character alone decides, so a plain text such as "$5" also goes to the equation
// renderer.
bool IsMath(const KTools::String& text) { return text.CStr()[0] == '$'; }

// The family a font is made with: "times" stands for the serif face fontconfig resolves.
KTools::String FontFamily(const KTools::String& family)
{
    return family == KTools::String("times") ? KTools::String("Times New Roman") : family;
}

// A toolkit image holding a copy of `pixels` (width x height, rows from the top), created at once
// when the application is.
FX::FXImage* MakeImage(FX::FXApp* app, const std::uint32_t* pixels, int width, int height)
{
    FX::FXColor* copy = nullptr;
    // IMAGE_OWNED makes the FXImage free this buffer through the toolkit's own allocator, so it
    // has to come from FXMALLOC and not from new[]. The returned image itself belongs to the
    // caller.
    FXMALLOC(&copy, FX::FXColor, std::size_t(width) * std::size_t(height));
    std::copy(pixels, pixels + std::size_t(width) * std::size_t(height), copy);
    auto* image = new FX::FXImage(app, copy, FX::IMAGE_OWNED | FX::IMAGE_KEEP, width, height);
    if (app->isInitialized()) image->create();
    return image;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

KELMXYPlot::Label& KELMXYPlot::Label::operator=(Label&& other) noexcept
{
    // Without this test a self-assignment would delete the image it is about to keep.
    if (this != &other) {
        delete image;
        x = other.x;
        y = other.y;
        width = other.width;
        height = other.height;
        top = other.top;
        shown = other.shown;
        text = std::move(other.text);
        image = other.image;
        // The image has one owner. Clearing the source pointer keeps the source's later Reset or
        // assignment from deleting the image that now belongs here.
        other.image = nullptr;
        other.x = other.y = other.width = other.height = 0;
        other.text = KTools::String();
    }
    return *this;
}

// Frees the image and returns the label to an empty, visible state. MakeLabel starts with this, so
// a label can be filled again without leaking its previous image.
void KELMXYPlot::Label::Reset()
{
    x = y = width = height = top = 0;
    shown = true;
    text = KTools::String();
    delete image;
    image = nullptr;
}

// The pointers are set to null because a null font[0] is how SetSettings and DrawNoData recognise
// a set that has not been built.
void KELMXYPlot::FontSet::Release()
{
    for (FX::FXFont*& f : font) {
        delete f;
        f = nullptr;
    }
}

// ---------------------------------------------------------------------------------------------

KELMXYPlot::KELMXYPlot(FX::FXComposite* parent, const PlotSettings& settings, const Curve& curve,
                       FX::FXObject* target, FX::FXSelector sel, FX::FXuint opts, FX::FXint x, FX::FXint y,
                       FX::FXint w, FX::FXint h)
    : FX::FXCanvas(parent, target, sel, opts, x, y, w, h)
{
    // Construct comes before ComputeLayout because measuring labels needs the fonts and scaled
    // sizes it sets up. UpdateTransform comes last because it reads the measured labels.
    curves.Append(curve);
    Construct(settings, w, h);
    ComputeLayout();
    UpdateTransform();
}

KELMXYPlot::KELMXYPlot(FX::FXComposite* parent, const PlotSettings& settings, const KTools::List<Curve>& curveList,
                       FX::FXObject* target, FX::FXSelector sel, FX::FXuint opts, FX::FXint x, FX::FXint y,
                       FX::FXint w, FX::FXint h)
    : FX::FXCanvas(parent, target, sel, opts, x, y, w, h)
{
    // An empty list is accepted: the layout is then skipped and Draw shows the no-data text if
    // PlotHasData finds nothing to plot.
    curves = curveList;
    Construct(settings, w, h);
    if (curves.Count() > 0) {
        ComputeLayout();
        UpdateTransform();
    }
}

KELMXYPlot::KELMXYPlot(FX::FXComposite* parent, const PlotSettings& settings, FX::FXObject* target,
                       FX::FXSelector sel, FX::FXuint opts, FX::FXint x, FX::FXint y, FX::FXint w, FX::FXint h)
    : FX::FXCanvas(parent, target, sel, opts, x, y, w, h)
{
    Construct(settings, w, h);
}

KELMXYPlot::KELMXYPlot(FX::FXComposite* parent, FX::FXObject* target, FX::FXSelector sel, FX::FXuint opts,
                       FX::FXint x, FX::FXint y, FX::FXint w, FX::FXint h)
    : FX::FXCanvas(parent, target, sel, opts, x, y, w, h)
{
    Construct(PlotSettings(), w, h);
}

KELMXYPlot::~KELMXYPlot()
{
    normal_.Release();
    export_.Release();
}

// Common part of the constructors. A width or height below 2 counts as not given, so w = 0 becomes
// 512 and h = 0 becomes 400, while a value of 2 or more stays as passed.
void KELMXYPlot::Construct(const PlotSettings& settings, FX::FXint w, FX::FXint h)
{
    ReadEqnScale();
    SetSettings(settings);
    if (w < 2) setWidth(512);
    if (h < 2) setHeight(400);
}

// Replaces the settings, scaled sizes and fonts but leaves ticks, labels and positions as they
// were. ComputeLayout and then UpdateTransform have to run before the new settings show fully in
// the drawing.
void KELMXYPlot::ApplySettings(const PlotSettings& settings)
{
    ReadEqnScale();
    SetSettings(settings);
    if (getWidth() < 2) setWidth(512);
    if (getHeight() < 2) setHeight(400);
}

void KELMXYPlot::ReadEqnScale()
{
    if (eqnScaleRead_) return;
    // The setting is a whole percentage: 110 gives 1.1, so a label size of 12 is rendered as
    // int(13.2) = 13 points.
    eqnScale_ = KTools::Settings::Instance().ReadInt("SETTINGS", "eqn_scale_fact") / 100.0;
    eqnScaleRead_ = true;
}

// A canvas with a fixed width reports the width it has, so the parent's layout leaves it alone;
// otherwise 512 is offered as the preferred width.
FX::FXint KELMXYPlot::getDefaultWidth()
{
    ReadEqnScale();
    return (options & FX::LAYOUT_FIX_WIDTH) != 0 ? getWidth() : 512;
}

FX::FXint KELMXYPlot::getDefaultHeight()
{
    ReadEqnScale();
    return (options & FX::LAYOUT_FIX_HEIGHT) != 0 ? getHeight() : 400;
}

// The toolkit may call this without a change of size, so the last size is remembered and the
// placing is repeated just when it differs. The labels keep their images and measurements; box,
// scales and positions are worked out anew.
void KELMXYPlot::layout()
{
    const bool resized = width != lastLayoutWidth_ || height != lastLayoutHeight_;
    FX::FXCanvas::layout();
    if (!resized) return;
    lastLayoutWidth_ = width;
    lastLayoutHeight_ = height;
    // Without a finished ComputeLayout there are no valid axis ranges to map, so nothing is
    // placed. The new size has been recorded by then, and the next explicit UpdateTransform picks
    // it up.
    if (laidOut_ && curves.Count() > 0) {
        UpdateTransform();
        update();
    }
}

// Stores the settings and brings the values derived from them up to date. Fonts are costly to
// create, so the screen set is rebuilt just when a family or size differs from what it was built
// with.
void KELMXYPlot::SetSettings(const PlotSettings& settings)
{
    settings_ = settings;
    ScaleSizes(false);
    // The names are resolved before the comparison below because BuildFonts records resolved
    // names; comparing "times" with "Times New Roman" would force a rebuild on each call.
    settings_.titleFont = FontFamily(settings_.titleFont);
    settings_.axisFont = FontFamily(settings_.axisFont);
    settings_.labelFont = FontFamily(settings_.labelFont);
    const KTools::String families[3] = {settings_.titleFont, settings_.axisFont,
                                        settings_.labelFont};
    const int sizes[3] = {settings_.titleSize, settings_.axisSize, settings_.labelSize};
    // BuildFonts fills the three fonts together, so the first one stands for the whole set.
    bool same = normal_.font[0] != nullptr;
    for (int i = 0; i < 3 && same; ++i) same = normal_.family[i] == families[i] && normal_.size[i] == sizes[i];
    if (!same) BuildFonts(normal_, sizes[0], sizes[1], sizes[2]);
    fonts_ = &normal_;
}

// Replaces the fonts of a set and records the family and size of each, which SetSettings compares
// later. The previous fonts are deleted, so an FXFont pointer taken from this set earlier must not
// be used afterwards. Resolving the families again here does no harm, since a resolved name maps
// to itself.
void KELMXYPlot::BuildFonts(FontSet& set, int titleSize, int axisSize, int labelSize)
{
    set.Release();
    const KTools::String families[3] = {FontFamily(settings_.titleFont), FontFamily(settings_.axisFont),
                                        FontFamily(settings_.labelFont)};
    const int sizes[3] = {titleSize, axisSize, labelSize};
    for (int i = 0; i < 3; ++i) {
        set.family[i] = families[i];
        set.size[i] = sizes[i];
        set.font[i] = new FX::FXFont(getApp(), families[i].CStr(), FX::FXuint(sizes[i]), FX::FXFont::Normal,
                                     FX::FXFont::Straight, FX::FONTENCODING_DEFAULT, FX::FXFont::NonExpanded);
        set.font[i]->create();
    }
}

// Works from settings_ and not from the current values, so calls do not add up: a margin of 5
// becomes 10 with twice set, stays 10 on a repeated call and returns to exactly 5 without it.
// settings_ itself stays at screen size.
void KELMXYPlot::ScaleSizes(bool twice)
{
    const int k = twice ? 2 : 1;
    margin_ = k * settings_.margin;
    majorTick_ = k * settings_.majorTickLength;
    minorTick_ = k * settings_.minorTickLength;
    curveWidth_ = k * settings_.curveLineWidth;
    frameWidth_ = k * settings_.frameLineWidth;
    titleSize_ = k * settings_.titleSize;
    axisSize_ = k * settings_.axisSize;
    labelSize_ = k * settings_.labelSize;
    sampleLength_ = k * settings_.legendSampleLength;
    markerSize_ = k * settings_.markerSize;
    dashLength_ = k * settings_.dashLength;
}

// ---------------------------------------------------------------------------------------------
// Curve colours

void KELMXYPlot::AssignCurveColors()
{
    const int count = curves.Count();
    for (int i = 0; i < count; ++i) {
        Curve& c = curves[i];
        // A curve that brings its own style keeps its colour but still counts in i and count, so
        // the automatic colours of the other curves do not depend on which curves are styled.
        if ((c.flags & kOwnStyle) != 0) continue;
        const PlotCurveRgb rgb = PlotCurveColour(i, count);
        if (count <= 7) {
            c.color = FXRGB(FX::FXuchar(rgb.r * 255.0f), FX::FXuchar(rgb.g * 255.0f), FX::FXuchar(rgb.b * 255.0f));
            continue;
        }
        c.color = FXRGBA(FX::FXuchar(int(rgb.r * 255)), FX::FXuchar(int(rgb.g * 255)), FX::FXuchar(int(rgb.b * 255)),
                         255);
    }
}

// ---------------------------------------------------------------------------------------------
// Labels

void KELMXYPlot::MakeLabel(Label& label, const KTools::String& text, FontRole role, int size)
{
    label.Reset();
    label.text = text;
    // An empty text leaves a label of zero size. It still fills its place in a list, which keeps
    // label indices equal to text indices.
    if (text.Length() == 0) return;
    if (IsMath(text)) {
        MathImage image;
        {
            SizePushed pushed(int(size * eqnScale_));
            EqnRenderer::Instance().RenderImage(text, settings_.background, image);
        }
        // When rendering yields nothing, the label keeps its text and zero size, and DrawLabel
        // then takes the plain-text path.
        if (image.width < 1 || image.height < 1 || !image.pixels) return;
        label.image = MakeImage(getApp(), image.pixels.get(), image.width, image.height);
        label.width = image.width;
        label.height = image.height;
        return;
    }
    label.width = Font(role)->getTextWidth(text.CStr(), FX::FXuint(text.Length()));
    label.height = Font(role)->getTextHeight(text.CStr(), FX::FXuint(text.Length()));
}

// Draws the text into an off-screen image and turns that by 90 degrees, as the text is otherwise
// drawn horizontally. A math label already has its image from MakeLabel and keeps it unchanged.
void KELMXYPlot::MakeRotatedLabel(Label& label, const KTools::String& text, FontRole role, int size)
{
    MakeLabel(label, text, role, size);
    if (label.text.Length() == 0 || label.image != nullptr || label.width < 1 || label.height < 1) return;
    if (!getApp()->isInitialized()) return;  // no display server to draw the text on
    auto* image = new FX::FXImage(getApp(), nullptr, FX::IMAGE_KEEP, label.width, label.height);
    image->create();
    {
        FX::FXDCWindow dc(image);
        dc.setForeground(settings_.background);
        dc.fillRectangle(0, 0, label.width, label.height);
        dc.setForeground(settings_.foreground);
        dc.setFont(Font(role));
        // drawText takes the baseline, so the ascent moves the top of the letters to row 0 of the
        // image.
        dc.drawText(0, Font(role)->getFontAscent(), text.CStr(), FX::FXuint(text.Length()));
    }
    // The drawing exists just on the display side so far. restore() fetches the pixels into client
    // memory, rotate() works on them there, and render() sends the turned pixels back.
    image->restore();
    image->rotate(90);
    image->render();
    label.image = image;
    // The turned image is as wide as the text was high: a text of 80 x 14 becomes a label of 14 x
    // 80, and the layout must reserve that.
    std::swap(label.width, label.height);
}

// Reset frees the image of each label before the list drops its entries.
void KELMXYPlot::ClearLabels(KTools::List<Label>& labels)
{
    for (int i = 0; i < labels.Count(); ++i) labels[i].Reset();
    labels.Clear();
}

void KELMXYPlot::MakeLabels(KTools::List<Label>& labels, const KTools::List<KTools::String>& texts, FontRole role,
                            int size)
{
    ClearLabels(labels);
    for (int i = 0; i < texts.Count(); ++i) {
        labels.AppendDefault();
        // Index -1 names the last entry, which is the label just appended. One label is made per
        // text, even for an empty one, so labels[i] belongs to texts[i].
        MakeLabel(labels[-1], texts[i], role, size);
    }
}

// ---------------------------------------------------------------------------------------------
// Layout

void KELMXYPlot::ComputeLayout()
{
    if (!PlotHasData(curves, settings_)) return;  // drawn as the no-data text
    // Cleared first, so that an early return below leaves the plot marked as not drawable instead
    // of mixing new ticks with old labels.
    laidOut_ = false;
    const PlotTicks ticks = ComputePlotTicks(curves, settings_);
    x_ = ticks.x;
    y_ = ticks.y;
    MakeLabels(xTickLabels_, x_.labelTexts, kLabel, labelSize_);
    ClearLabels(yTickLabels_);
    // The tick search gave up. The y labels were cleared above so that none from an earlier layout
    // survive, and laidOut_ stays false, which makes Draw stop after the background.
    if (ticks.stopped) return;
    MakeLabels(yTickLabels_, y_.labelTexts, kLabel, labelSize_);
    MakeExtraXLabels();
    // The title lines are built from the ticks as well as the settings, so this has to follow
    // ComputePlotTicks.
    MakeLabels(titles_, PlotTitleLines(settings_, ticks), kTitle, titleSize_);
    MakeLabel(xTitle_, settings_.xTitle, kAxis, axisSize_);
    MakeRotatedLabel(yTitle_, settings_.yTitle, kAxis, axisSize_);
    AssignCurveColors();
    // Flag 0x40 turns on the legend and 0x80 the info box. UpdateTransform and Draw test the same
    // bits, so after switching one on, ComputeLayout must run before the box has current labels.
    if ((settings_.flags & 0x40) != 0) MakeLegendLabels();
    if ((settings_.flags & 0x80) != 0) MakeInfoLabels();
    MakePointLabels();
    laidOut_ = true;
}

void KELMXYPlot::MakeExtraXLabels()
{
    ClearLabels(extraXLabels_);
    for (int i = 0; i < settings_.extraXLabels.Count(); ++i) {
        extraXLabels_.AppendDefault();
        MakeLabel(extraXLabels_[-1], settings_.extraXLabels[i].second, kLabel, labelSize_);
    }
}

void KELMXYPlot::MakeLegendLabels() { MakeLabels(legendLabels_, PlotLegendTexts(curves), kLabel, labelSize_); }

void KELMXYPlot::MakeInfoLabels() { MakeLabels(infoLabels_, PlotInfoTexts(settings_), kLabel, labelSize_); }

void KELMXYPlot::MakePointLabels()
{
    for (int c = 0; c < pointLabels_.Count(); ++c) ClearLabels(pointLabels_[c]);
    pointLabels_.Clear();
    for (int c = 0; c < curves.Count(); ++c) {
        // A curve without point labels still gets an empty list, so that pointLabels_[c] belongs
        // to curves[c].
        pointLabels_.AppendDefault();
        for (int i = 0; i < curves[c].labels.Count(); ++i) {
            pointLabels_[-1].AppendDefault();
            MakeLabel(pointLabels_[-1][-1], curves[c].labels[i].text, kAxis, axisSize_);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Placing

void KELMXYPlot::UpdateTransform()
{
    if (!PlotHasData(curves, settings_)) return;
    LayoutPlotArea();
    // A visible range without width has no linear map; one unit keeps the plot drawable.
    const double xSpan = x_.visMax - x_.visMin > 0.0 ? x_.visMax - x_.visMin : 1.0;
    const double ySpan = y_.visMax - y_.visMin > 0.0 ? y_.visMax - y_.visMin : 1.0;
    // The offset puts visMin on the box's left edge. With left_ 60, width_ 400 and a visible range
    // of 2 to 10, the scale is 50 and the offset 60 - 100 = -40, so 2 lands on pixel 60 and 10 on
    // pixel 460.
    xScale_ = width_ / xSpan;
    yScale_ = height_ / ySpan;
    xOffset_ = left_ - xScale_ * x_.visMin;
    // Pixel rows grow downwards while values grow upwards, so yScale_ * visMin is added here, for
    // a map that subtracts the scaled value. With top_ 20, height_ 300 and a range of 0 to 100,
    // the scale is 3 and the offset 321.
    yOffset_ = height_ + top_ + 1 + yScale_ * y_.visMin;
    PlaceTitles();
    PlaceXTickLabels();
    PlaceYTickLabels();
    if ((settings_.flags & 0x40) != 0) PlaceLegend();
    if ((settings_.flags & 0x80) != 0) PlaceInfoBox();
    PlacePointLabels();
}

// Images are drawn from their top edge and text from its baseline, so text needs the ascent added:
// a top edge of 100 and an ascent of 11 give y = 111.
int KELMXYPlot::LabelTop(const Label& label, int y, FontRole role) const
{
    return label.image != nullptr ? y : y + Font(role)->getFontAscent();
}

// Keeps both vertical values in step: y is what DrawLabel passes on, while top is the real upper
// edge that overlap tests need.
void KELMXYPlot::PlaceAt(Label& label, int x, int topEdge, FontRole role) const
{
    label.x = x;
    label.top = topEdge;
    label.y = LabelTop(label, topEdge, role);
}

// Gathers the measured label sizes, lets PlotLayout::PlaceBox divide the window, and stores the
// box. A title that is not set leaves its size at the default in Sizes. The box also reports which
// axis titles to show, and that choice goes into their shown flags.
void KELMXYPlot::LayoutPlotArea()
{
    PlotLayout::Sizes sizes;
    sizes.width = W();
    sizes.height = H();
    sizes.margin = margin_;
    for (int i = 0; i < titles_.Count(); ++i) sizes.titleHeights.Append(titles_[i].height);
    sizes.plainTop = Font(kLabel)->getFontAscent() + margin_;
    for (int i = 0; i < xTickLabels_.Count(); ++i) sizes.xTickHeight = std::max(sizes.xTickHeight, xTickLabels_[i].height);
    for (int i = 0; i < extraXLabels_.Count(); ++i)
        sizes.extraXHeight = std::max(sizes.extraXHeight, extraXLabels_[i].height);
    if (settings_.xTitle.Length() > 0) {
        sizes.xTitleHeight = xTitle_.height;
        sizes.xTitleWidth = xTitle_.width;
    }
    if (settings_.yTitle.Length() > 0) {
        sizes.yTitleWidth = yTitle_.width;
        sizes.yTitleHeight = yTitle_.height;
    }
    for (int i = 0; i < yTickLabels_.Count(); ++i) {
        sizes.yTickWidth = std::max(sizes.yTickWidth, yTickLabels_[i].width);
        sizes.yTickHeight = std::max(sizes.yTickHeight, yTickLabels_[i].height);
    }
    sizes.lastXTickWidth = xTickLabels_.Count() > 0 ? xTickLabels_[-1].width : 0;
    const PlotLayout::Box box = PlotLayout::PlaceBox(sizes);
    left_ = box.left;
    top_ = box.top;
    width_ = box.width;
    height_ = box.height;
    titleTops_ = PlotLayout::TitleTops(sizes, box.titleLines);
    xTitle_.shown = box.xTitle;
    yTitle_.shown = box.yTitle;
}

// The inner max for the x title keeps clamp's upper bound from falling below its lower one, which
// std::clamp forbids. In a window 100 wide with margin 5, a title of 120 gives 100 - 5 - 120 =
// -25; the bound becomes 5 and the title starts at 5.
void KELMXYPlot::PlaceTitles()
{
    const int m = margin_;
    for (int i = 0; i < titles_.Count(); ++i) {
        Label& t = titles_[i];
        // A line wider than the window keeps its row but is left out: it would be cut at both ends.
        t.shown = i < titleTops_.Count() && t.width <= W() - 2 * m;
        // titleTops_ can hold fewer rows than there are titles. A label that is shown has passed
        // the index test above, so its flag also guards this access.
        PlaceAt(t, (W() - t.width) / 2, t.shown ? titleTops_[i] : 0, kTitle);
    }
    if (settings_.xTitle.Length() > 0) {
        // Centred under the box, but held inside the window when the box is narrower than it.
        xTitle_.x = std::clamp((width_ - xTitle_.width) / 2 + left_, m, std::max(m, W() - m - xTitle_.width));
        if (xTitle_.image != nullptr) {
            xTitle_.y = xTitle_.top = H() - xTitle_.height - m;
        } else {
            // The baseline is set so that the descent ends at the margin: with H() 400, margin 5
            // and descent 3 it lies at 392.
            xTitle_.y = H() - m - Font(kAxis)->getFontDescent();
            xTitle_.top = xTitle_.y - Font(kAxis)->getFontAscent();
        }
    }
    if (settings_.yTitle.Length() > 0) {
        yTitle_.x = m;
        yTitle_.y = yTitle_.top = (height_ - yTitle_.height) / 2 + top_;
    }
}

namespace {

// Leaves out the labels that would touch their neighbours along an axis: `across` picks the
// centre and the extent of a label along it.
template <class Labels, class Across>
void SpaceOut(Labels& labels, int count, int gap, Across across)
{
    KTools::List<int> centres, extents;
    for (int i = 0; i < count; ++i) {
        const auto [centre, extent] = across(labels[i]);
        centres.Append(centre);
        extents.Append(extent);
    }
    const KTools::List<bool> shown = PlotLayout::SpacedLabels(centres, extents, gap);
    // Sets the flag both ways, so a label left out in a small window returns once there is room.
    // Labels from count onwards are not touched; callers hide those themselves.
    for (int i = 0; i < count; ++i) labels[i].shown = shown[i];
}

}  // namespace

void KELMXYPlot::PlaceXTickLabels()
{
    const int m = margin_;
    const int y0 = top_ + height_ + m;
    // Labels and positions are paired by index. If one list is shorter, just the common part is
    // placed, and labels without a position are hidden below.
    const int placed = std::min(xTickLabels_.Count(), x_.labelPositions.Count());
    for (int i = 0; i < placed; ++i) {
        Label& t = xTickLabels_[i];
        PlaceAt(t, PixelX(x_.labelPositions[i]) - t.width / 2, y0, kLabel);
    }
    for (int i = placed; i < xTickLabels_.Count(); ++i) xTickLabels_[i].shown = false;
    SpaceOut(xTickLabels_, placed, m, [](const Label& t) { return std::pair<int, int>(t.x + t.width / 2, t.width); });
    // The extra row hangs below the tick labels, so without tick labels it is not placed.
    if (extraXLabels_.Count() == 0 || xTickLabels_.Count() == 0) return;
    int c = 0;
    for (int i = 0; i < xTickLabels_.Count(); ++i) c = std::max(c, xTickLabels_[i].height);
    // The second row starts one margin below the tallest tick label: with y0 325, a tallest label
    // of 14 and margin 5 it starts at 344.
    const int y1 = y0 + c + m;
    const int extra = std::min(extraXLabels_.Count(), settings_.extraXLabels.Count());
    for (int i = 0; i < extra; ++i) {
        Label& t = extraXLabels_[i];
        // The stored position goes straight into PixelX, so it has to be an axis coordinate
        // already, not a raw value on a logarithmic axis.
        PlaceAt(t, PixelX(settings_.extraXLabels[i].first) - t.width / 2, y1, kLabel);
    }
    for (int i = extra; i < extraXLabels_.Count(); ++i) extraXLabels_[i].shown = false;
    SpaceOut(extraXLabels_, extra, m, [](const Label& t) { return std::pair<int, int>(t.x + t.width / 2, t.width); });
}

// Puts the labels one margin left of the box, right-aligned and centred on their ticks, then thins
// them with a gap of 1 pixel. It reads the positions and shown flags of the x tick labels, so
// PlaceXTickLabels must have run for the same box.
void KELMXYPlot::PlaceYTickLabels()
{
    const int m = margin_;
    const int placed = std::min(yTickLabels_.Count(), y_.labelPositions.Count());
    for (int i = 0; i < placed; ++i) {
        const double u = y_.labelPositions[i];
        Label& t = yTickLabels_[i];
        PlaceAt(t, left_ - m - t.width, PixelY(u) - t.height / 2, kLabel);
    }
    for (int i = placed; i < yTickLabels_.Count(); ++i) yTickLabels_[i].shown = false;
    SpaceOut(yTickLabels_, placed, 1, [](const Label& t) { return std::pair<int, int>(t.top + t.height / 2, t.height); });
    // In the corner below the box's left edge the lowest y label and the first x label may
    // meet: the x label row stays whole, the y label makes way.
    auto box = [](const Label& t) { return PlotLayout::Rect{t.x, t.top, t.width, t.height}; };
    for (int i = 0; i < placed; ++i) {
        if (!yTickLabels_[i].shown) continue;
        for (int j = 0; j < xTickLabels_.Count() && yTickLabels_[i].shown; ++j)
            if (xTickLabels_[j].shown && PlotLayout::Meet(box(yTickLabels_[i]), box(xTickLabels_[j])))
                yTickLabels_[i].shown = false;
    }
}

// Turns position bits into the top left corner of a box inside the plot area. Bit 0x4 means left
// and 0x2 centred, otherwise right; 0x40 means top and 0x20 middle, otherwise bottom. The first
// match wins, and 0 gives the bottom right corner. With left_ 60, width_ 400 and a box 100 wide,
// 0x42 gives bx = 60 + 150 = 210 in the top row.
void KELMXYPlot::PlaceBox(int position, int boxWidth, int boxHeight, int& bx, int& by) const
{
    const int m = margin_;
    if ((position & 0x4) != 0) bx = left_ + 2 * m;
    else if ((position & 0x2) != 0) bx = left_ + (width_ - boxWidth) / 2;
    else bx = left_ + width_ - boxWidth - 2 * m;
    if ((position & 0x40) != 0) by = top_ + 2 * m;
    else if ((position & 0x20) != 0) by = top_ + (height_ - boxHeight) / 2;
    else by = top_ + height_ - 2 * m - boxHeight;
}

// Sizes the legend from its labels, places it, and stacks the rows. The vertical centre of each
// row is kept in legendRows_, where DrawLegend puts the matching curve sample.
void KELMXYPlot::PlaceLegend()
{
    const int b = margin_ / 2;
    int sum = 0, widest = 0;
    for (int i = 0; i < legendLabels_.Count(); ++i) {
        sum += legendLabels_[i].height;
        widest = std::max(widest, legendLabels_[i].width);
    }
    legendH_ = sum + legendLabels_.Count() * b;
    // The three gaps lie before the sample, between sample and text, and after the text. With
    // margin 10, b is 5; a sample of 30 and a widest label of 60 give 105, with the text running
    // from 40 to 100.
    legendW_ = sampleLength_ + 3 * b + widest;
    PlaceBox(settings_.legendPosition, legendW_, legendH_, legendX_, legendY_);
    legendRows_.Clear();
    int y = legendY_ + b;
    for (int i = 0; i < legendLabels_.Count(); ++i) {
        Label& t = legendLabels_[i];
        PlaceAt(t, legendX_ + 2 * b + sampleLength_, y, kLabel);
        legendRows_.Append(y + t.height / 2);
        y += t.height + b;
    }
}

void KELMXYPlot::PlaceInfoBox()
{
    const int b = margin_ / 2;
    int widest = 0;
    // One gap above the first line and one after each line: with b = 5, two lines of 14 give 5 +
    // 19 + 19 = 43.
    infoH_ = b;
    for (int i = 0; i < infoLabels_.Count(); ++i) {
        widest = std::max(widest, infoLabels_[i].width);
        infoH_ += infoLabels_[i].height + b;
    }
    infoW_ = widest + 2 * b;
    PlaceBox(settings_.infoPosition, infoW_, infoH_, infoX_, infoY_);
    int y = infoY_ + b;
    for (int i = 0; i < infoLabels_.Count(); ++i) {
        Label& t = infoLabels_[i];
        PlaceAt(t, infoX_ + (infoW_ - t.width) / 2, y, kLabel);
        y += t.height + b;
    }
}

// Puts each label half the width of an "M" to the right of its point, with text standing on the
// point's row. An image has no baseline, so its top goes one ascent above that row. Coordinates
// are used as axis coordinates, and no overlap test is made. The double loop bounds keep the
// indices valid if curves changed since the labels were made.
void KELMXYPlot::PlacePointLabels()
{
    const int w = Font(kAxis)->getTextWidth("M", 1);
    for (int c = 0; c < pointLabels_.Count() && c < curves.Count(); ++c) {
        KTools::List<Label>& labels = pointLabels_[c];
        for (int i = 0; i < labels.Count() && i < curves[c].labels.Count(); ++i) {
            const PlotPointLabel& p = curves[c].labels[i];
            Label& t = labels[i];
            t.x = PixelX(p.x) + w / 2;
            t.y = t.image != nullptr ? PixelY(p.y) - Font(kAxis)->getFontAscent() : PixelY(p.y);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Drawing

long KELMXYPlot::onPaint(FX::FXObject*, FX::FXSelector, void* ptr)
{
    FX::FXDCWindow dc(this, static_cast<FX::FXEvent*>(ptr));
    Draw(dc);
    // A nonzero result tells the toolkit that the message was handled.
    return 1;
}

// Font and foreground must be set by the caller, since plain text takes them from the context; an
// image carries its own colours. The font has to be the one the label was measured with, or the
// placing no longer fits.
void KELMXYPlot::DrawLabel(FX::FXDC& dc, const Label& label) const
{
    if (!label.shown) return;
    if (label.image != nullptr) dc.drawImage(label.image, label.x, label.y);
    else if (label.text.Length() > 0) dc.drawText(label.x, label.y, label.text.CStr(), FX::FXuint(label.text.Length()));
}

// Paints from back to front: grid, ticks, reference lines, curves and blocks first, then the frame
// over their ends, then the labels, and the legend and info box over the curves they cover. It
// changes no layout state, so positions must be current beforehand.
void KELMXYPlot::Draw(FX::FXDC& dc)
{
    dc.setForeground(settings_.background);
    dc.fillRectangle(0, 0, W(), H());
    if (!PlotHasData(curves, settings_)) {
        DrawNoData(dc);
        return;
    }
    if (!laidOut_) return;  // no usable y range: nothing to map onto
    dc.setForeground(settings_.foreground);
    dc.setBackground(settings_.background);
    dc.setLineWidth(frameWidth_);
    DrawXGrid(dc);
    DrawYGrid(dc);
    DrawXTicks(dc);
    DrawYTicks(dc);
    if (settings_.referenceLines.Count() > 0) {
        dc.setForeground(settings_.referenceLineColor);
        dc.setLineWidth(frameWidth_);
        for (int i = 0; i < settings_.referenceLines.Count(); ++i) {
            const double xr = settings_.referenceLines[i];
            // PlotAxisShows is asked first because a value without a place on the axis has no
            // coordinate to convert.
            if (!PlotAxisShows(x_, xr)) continue;
            const double u = PlotAxisCoordinate(x_, xr);
            // The bounds are strict, so a reference line that would fall on the frame is left out.
            // Written as a negated test, it also skips a coordinate that is not a number.
            if (!(u > x_.visMin && u < x_.visMax)) continue;
            dc.drawLine(PixelX(u), top_, PixelX(u), top_ + height_);
        }
    }
    DrawCurves(dc);
    if (settings_.blocks.Count() > 0) DrawBlocks(dc);
    // The curves and blocks have left their own colours and line widths in the context, so these
    // are set again before the frame.
    dc.setForeground(settings_.foreground);
    dc.setLineWidth(frameWidth_);
    dc.setLineStyle(FX::LINE_SOLID);
    dc.drawRectangle(left_, top_, width_, height_);
    dc.setFont(Font(kTitle));
    for (int i = 0; i < titles_.Count(); ++i) DrawLabel(dc, titles_[i]);
    dc.setFont(Font(kAxis));
    if (settings_.xTitle.Length() > 0) DrawLabel(dc, xTitle_);
    if (settings_.yTitle.Length() > 0) DrawLabel(dc, yTitle_);
    dc.setFont(Font(kLabel));
    for (int i = 0; i < xTickLabels_.Count(); ++i) DrawLabel(dc, xTickLabels_[i]);
    dc.setForeground(settings_.extraXLabelColor);
    for (int i = 0; i < extraXLabels_.Count(); ++i) DrawLabel(dc, extraXLabels_[i]);
    dc.setForeground(settings_.foreground);
    for (int i = 0; i < yTickLabels_.Count(); ++i) DrawLabel(dc, yTickLabels_[i]);
    if ((settings_.flags & 0x40) != 0) DrawLegend(dc);
    if ((settings_.flags & 0x80) != 0) DrawInfoBox(dc);
    bool anyPointLabels = false;
    for (int c = 0; c < pointLabels_.Count(); ++c) anyPointLabels = anyPointLabels || pointLabels_[c].Count() > 0;
    if (anyPointLabels) {
        dc.setForeground(settings_.foreground);
        dc.setFont(Font(kAxis));
        for (int c = 0; c < pointLabels_.Count(); ++c)
            for (int i = 0; i < pointLabels_[c].Count(); ++i) DrawLabel(dc, pointLabels_[c][i]);
    }
}

// Centres the message in the window. This path can run without a layout, so it makes sure that the
// screen fonts exist. As drawText wants a baseline, the ascent is added to the centred top: height
// 400, text height 20 and ascent 15 give 190 + 15 = 205.
void KELMXYPlot::DrawNoData(FX::FXDC& dc)
{
    if (normal_.font[0] == nullptr) BuildFonts(normal_, settings_.titleSize, settings_.axisSize,
                                               settings_.labelSize);
    FX::FXFont* font = Font(kTitle);
    const char* text = noDataText.Length() > 0 ? noDataText.CStr() : KTools::Translate("No Data Specified");
    const FX::FXuint n = FX::FXuint(std::strlen(text));
    dc.setForeground(settings_.foreground);
    dc.setFont(font);
    dc.drawText((W() - font->getTextWidth(text, n)) / 2, font->getFontAscent() + (H() - font->getTextHeight(text, n)) / 2,
                text, n);
}

void KELMXYPlot::DrawXGrid(FX::FXDC& dc)
{
    // The negated comparison also stops on limits that are not numbers.
    if (x_.majorStep <= 0.0 || !(x_.firstTick < x_.lastTick)) return;
    if ((settings_.flags & 0x4) != 0) {
        dc.setForeground(settings_.majorGridColor);
        dc.setLineWidth(frameWidth_);
        if (XLog()) {
            // On a logarithmic axis the lines lie 1 apart in axis coordinates, and the two end
            // ticks are left out: ticks from 0 to 3 give lines at 1 and 2. The 1e-9 keeps rounding
            // in the repeated addition from losing the last line.
            for (double e = x_.firstTick + 1; e <= x_.lastTick - 1 + 1e-9; e += 1) dc.drawLine(PixelX(e), top_, PixelX(e), top_ + height_);
        } else {
            for (int i = 0; i < x_.majors.Count(); ++i)
                dc.drawLine(PixelX(x_.majors[i]), top_, PixelX(x_.majors[i]), top_ + height_);
        }
    }
    if ((settings_.flags & 0x8) != 0) {
        dc.setForeground(settings_.minorGridColor);
        dc.setLineWidth(frameWidth_);
        for (int i = 0; i < x_.minors.Count(); ++i)
            dc.drawLine(PixelX(x_.minors[i]), top_, PixelX(x_.minors[i]), top_ + height_);
    }
}

void KELMXYPlot::DrawYGrid(FX::FXDC& dc)
{
    if (y_.majorStep <= 0.0 || !(y_.firstTick < y_.lastTick)) return;
    if ((settings_.flags & 0x10) != 0) {
        dc.setForeground(settings_.majorGridColor);
        dc.setLineWidth(frameWidth_);
        if (YLog()) {
            for (double e = y_.firstTick + 1; e <= y_.lastTick - 1 + 1e-9; e += 1) dc.drawLine(left_, PixelY(e), left_ + width_, PixelY(e));
        } else {
            for (int i = 0; i < y_.majors.Count(); ++i)
                dc.drawLine(left_, PixelY(y_.majors[i]), left_ + width_, PixelY(y_.majors[i]));
        }
    }
    if ((settings_.flags & 0x20) != 0) {
        dc.setForeground(settings_.minorGridColor);
        dc.setLineWidth(frameWidth_);
        for (int i = 0; i < y_.minors.Count(); ++i)
            dc.drawLine(left_, PixelY(y_.minors[i]), left_ + width_, PixelY(y_.minors[i]));
    }
}

// A logarithmic axis gets ticks along both the bottom and the top of the box, a linear one along
// the bottom. They point inwards, so they take no room from the labels.
void KELMXYPlot::DrawXTicks(FX::FXDC& dc)
{
    if (x_.majorStep <= 0.0 || !(x_.lastTick > x_.firstTick)) return;
    dc.setForeground(settings_.foreground);
    const int bottom = top_ + height_;
    if (XLog()) {
        for (double e = x_.firstTick + 1; e <= x_.lastTick - 1 + 1e-9; e += 1) {
            dc.drawLine(PixelX(e), bottom, PixelX(e), bottom - majorTick_);
            dc.drawLine(PixelX(e), top_, PixelX(e), top_ + majorTick_);
        }
        for (int i = 0; i < x_.minors.Count(); ++i) {
            const int px = PixelX(x_.minors[i]);
            dc.drawLine(px, bottom, px, bottom - minorTick_);
            dc.drawLine(px, top_, px, top_ + minorTick_);
        }
        return;
    }
    for (int i = 0; i < x_.majors.Count(); ++i)
        dc.drawLine(PixelX(x_.majors[i]), bottom, PixelX(x_.majors[i]), bottom - majorTick_);
    for (int i = 0; i < x_.minors.Count(); ++i)
        dc.drawLine(PixelX(x_.minors[i]), bottom, PixelX(x_.minors[i]), bottom - minorTick_);
}

// Same rule as for x: both sides of the box on a logarithmic axis, the left side on a linear one.
void KELMXYPlot::DrawYTicks(FX::FXDC& dc)
{
    if (y_.majorStep <= 0.0 || !(y_.lastTick > y_.firstTick)) return;
    dc.setForeground(settings_.foreground);
    const int right = left_ + width_;
    if (YLog()) {
        for (double e = y_.firstTick + 1; e <= y_.lastTick - 1 + 1e-9; e += 1) {
            dc.drawLine(left_, PixelY(e), left_ + majorTick_, PixelY(e));
            dc.drawLine(right, PixelY(e), right - majorTick_, PixelY(e));
        }
        for (int i = 0; i < y_.minors.Count(); ++i) {
            const int py = PixelY(y_.minors[i]);
            dc.drawLine(left_, py, left_ + minorTick_, py);
            dc.drawLine(right, py, right - minorTick_, py);
        }
        return;
    }
    for (int i = 0; i < y_.majors.Count(); ++i)
        dc.drawLine(left_, PixelY(y_.majors[i]), left_ + majorTick_, PixelY(y_.majors[i]));
    for (int i = 0; i < y_.minors.Count(); ++i)
        dc.drawLine(left_, PixelY(y_.minors[i]), left_ + minorTick_, PixelY(y_.minors[i]));
}

// Tells on which sides of the visible range a point lies: 1 left, 2 right, 4 below, 8 above. A
// point on the limit counts as inside and gives 0. Two points that share a bit lie beyond the same
// limit, so the line between them cannot be visible.
int KELMXYPlot::OutCode(double u, double v) const
{
    int code = 0;
    if (u < x_.visMin) code |= 1;
    else if (u > x_.visMax) code |= 2;
    if (v < y_.visMin) code |= 4;
    else if (v > y_.visMax) code |= 8;
    return code;
}

// Cohen-Sutherland clipping in axis coordinates. With both ranges 0 to 10, the segment (-5, 0) to
// (15, 10) first moves its start to (0, 2.5), then its end to (10, 7.5). The arguments are changed
// in place, even when the result is false, so the caller must then drop them.
bool KELMXYPlot::ClipSegment(double& x0, double& y0, double& x1, double& y1) const
{
    int c0 = OutCode(x0, y0), c1 = OutCode(x1, y1);
    // Ends when both points are inside or share an outside bit. While it runs, the other end is
    // not beyond the limit being cut, so the two ends differ in that coordinate and the divisions
    // below have a nonzero divisor.
    while ((c0 != 0 || c1 != 0) && (c0 & c1) == 0) {
        const bool firstOut = c0 != 0;
        const int code = firstOut ? c0 : c1;
        double xn = 0.0, yn = 0.0;
        if ((code & 8) != 0) {
            // The cut coordinate is set to the limit itself and not calculated, so rounding cannot
            // leave the point outside on that side and keep the loop going.
            yn = y_.visMax;
            xn = x0 + (x1 - x0) * (y_.visMax - y0) / (y1 - y0);
        } else if ((code & 4) != 0) {
            yn = y_.visMin;
            xn = x0 + (x1 - x0) * (y_.visMin - y0) / (y1 - y0);
        } else if ((code & 2) != 0) {
            xn = x_.visMax;
            yn = y0 + (y1 - y0) * (x_.visMax - x0) / (x1 - x0);
        } else {
            xn = x_.visMin;
            yn = y0 + (y1 - y0) * (x_.visMin - x0) / (x1 - x0);
        }
        if (firstOut) {
            x0 = xn;
            y0 = yn;
            c0 = OutCode(x0, y0);
        } else {
            x1 = xn;
            y1 = yn;
            c1 = OutCode(x1, y1);
        }
    }
    return c0 == 0 && c1 == 0;
}

void KELMXYPlot::DrawCurves(FX::FXDC& dc)
{
    for (int c = 0; c < curves.Count(); ++c) {
        const Curve& curve = curves[c];
        if (curve.points.Count() == 0) continue;
        // Points off a logarithmic axis (0 or less) have no place on it and are left out.
        KTools::List<KTools::UPair<double>> axisPoints(curve.points.Count());
        for (int i = 0; i < curve.points.Count(); ++i) {
            const double u = curve.points[i].first, v = curve.points[i].second;
            // Skipping a point joins its neighbours: with x values 1, 0 and 10 on a logarithmic
            // axis, the line runs straight from 1 to 10.
            if (!PlotAxisShows(x_, u) || !PlotAxisShows(y_, v)) continue;
            axisPoints.Append({PlotAxisCoordinate(x_, u), PlotAxisCoordinate(y_, v)});
        }
        // Style 0 is a solid line, 1 a dashed line, 2 markers alone, and 3 a solid line with
        // markers. A curve with a single point has no segment, so it shows up just in the marker
        // styles.
        if (curve.style != 2) {
            dc.setForeground(curve.color);
            dc.setLineWidth((curve.flags & kOwnStyle) != 0 ? curve.lineWidth : curveWidth_);
            if (curve.style == 1) {
                const char dash[2] = {char(dashLength_), char(dashLength_)};
                dc.setDashes(0, dash, 2);
                dc.setLineStyle(FX::LINE_ONOFF_DASH);
            }
            KTools::List<FX::FXSegment> segments;
            for (int i = 0; i + 1 < axisPoints.Count(); ++i) {
                double x0 = axisPoints[i].first, y0 = axisPoints[i].second;
                double x1 = axisPoints[i + 1].first, y1 = axisPoints[i + 1].second;
                const int c0 = OutCode(x0, y0), c1 = OutCode(x1, y1);
                // A shared bit means the segment lies wholly beyond one limit. Segments with both
                // ends inside skip the clipping, which is the common case.
                if ((c0 & c1) != 0) continue;
                if ((c0 | c1) != 0 && !ClipSegment(x0, y0, x1, y1)) continue;
                FX::FXSegment s;
                // FXSegment holds 16-bit coordinates. Clipping before the conversion keeps points
                // far outside the range from wrapping round to false positions.
                s.x1 = FX::FXshort(PixelX(x0));
                s.y1 = FX::FXshort(PixelY(y0));
                s.x2 = FX::FXshort(PixelX(x1));
                s.y2 = FX::FXshort(PixelY(y1));
                segments.Append(s);
            }
            // With no visible segment there is no first element whose address could be taken.
            if (segments.Count() > 0) dc.drawLineSegments(&segments[0], FX::FXuint(segments.Count()));
            // The line style stays in the context, so without this the next curve would be dashed
            // as well.
            if (curve.style == 1) dc.setLineStyle(FX::LINE_SOLID);
        }
        if (curve.style == 2 || curve.style == 3) {
            dc.setForeground(curve.color);
            const int s = markerSize_;
            for (int i = 0; i < axisPoints.Count(); ++i) {
                const double u = axisPoints[i].first, v = axisPoints[i].second;
                // Markers are tested by their centre: one on the edge is drawn whole and may reach
                // over the frame by half its size.
                if (OutCode(u, v) != 0) continue;
                dc.fillRectangle(PixelX(u) - s / 2, PixelY(v) - s / 2, s, s);
            }
        }
    }
}

// Draws shape 0 as a filled rectangle and other shapes as a diamond through the middles of the
// sides. Corners are taken as axis coordinates and are not clipped. Later blocks cover earlier
// ones.
void KELMXYPlot::DrawBlocks(FX::FXDC& dc)
{
    for (int i = 0; i < settings_.blocks.Count(); ++i) {
        const BlockIcon& b = settings_.blocks[i];
        dc.setForeground(b.color);
        const int px0 = PixelX(b.x0), px1 = PixelX(b.x1), py0 = PixelY(b.y0), py1 = PixelY(b.y1);
        if (b.shape == 0) {
            // y1 is the upper value and so has the smaller pixel row; x0 <= x1 and y0 <= y1 are
            // needed for a positive size. Columns 100 to 140 and rows 200 to 160 give a 40 x 40
            // rectangle at (100, 160), or a diamond with its left corner at (100, 180).
            dc.fillRectangle(px0, py1, px1 - px0, py0 - py1);
            continue;
        }
        const int cx = int((px0 + px1) * 0.5), cy = int((py0 + py1) * 0.5);
        FX::FXPoint corners[4] = {{FX::FXshort(px0), FX::FXshort(cy)},
                                  {FX::FXshort(cx), FX::FXshort(py0)},
                                  {FX::FXshort(px1), FX::FXshort(cy)},
                                  {FX::FXshort(cx), FX::FXshort(py1)}};
        dc.fillPolygon(corners, 4);
    }
}

void KELMXYPlot::DrawLegend(FX::FXDC& dc)
{
    const int b = margin_ / 2;
    // The filled background hides the curves and grid beneath the legend, so DrawCurves has to
    // come first.
    dc.setForeground(settings_.background);
    dc.fillRectangle(legendX_, legendY_, legendW_, legendH_);
    dc.setForeground(settings_.foreground);
    dc.setLineWidth(frameWidth_);
    dc.drawRectangle(legendX_, legendY_, legendW_, legendH_);
    dc.setFont(Font(kLabel));
    // The texts are drawn before the samples, while the context still has the foreground colour;
    // the loop below changes it for each curve.
    for (int i = 0; i < legendLabels_.Count(); ++i) DrawLabel(dc, legendLabels_[i]);
    // Row i shows curve i. The second bound covers curves that have no row because the list grew
    // after the legend was placed.
    for (int i = 0; i < curves.Count() && i < legendRows_.Count(); ++i) {
        const Curve& curve = curves[i];
        dc.setForeground(curve.color);
        dc.setLineWidth(curve.lineWidth);
        const int xa = legendX_ + b, xb = xa + sampleLength_, yc = legendRows_[i];
        if (curve.style == 0 || curve.style == 3) dc.drawLine(xa, yc, xb, yc);
        if (curve.style == 1) {
            const char dash[2] = {char(dashLength_), char(dashLength_)};
            dc.setDashes(0, dash, 2);
            dc.setLineStyle(FX::LINE_ONOFF_DASH);
            dc.drawLine(xa, yc, xb, yc);
            dc.setLineStyle(FX::LINE_SOLID);
        }
        // The marker sits in the middle of the sample: from 100 to 130 with a marker of 6, it
        // covers 112 to 118. Style 3 puts it over the line drawn above.
        if (curve.style == 2 || curve.style == 3)
            dc.fillRectangle((xa + xb) / 2 - markerSize_ / 2, yc - markerSize_ / 2, markerSize_, markerSize_);
    }
}

// Fills its background first for the same reason as the legend. Text positions come from
// PlaceInfoBox.
void KELMXYPlot::DrawInfoBox(FX::FXDC& dc)
{
    dc.setForeground(settings_.background);
    dc.fillRectangle(infoX_, infoY_, infoW_, infoH_);
    dc.setForeground(settings_.foreground);
    dc.setLineWidth(frameWidth_);
    dc.drawRectangle(infoX_, infoY_, infoW_, infoH_);
    dc.setFont(Font(kLabel));
    for (int i = 0; i < infoLabels_.Count(); ++i) DrawLabel(dc, infoLabels_[i]);
}

// Draws the plot once with doubled sizes and fonts, then rebuilds the screen layout. The sizes and
// fonts must be switched before ComputeLayout, which measures with them. The export fonts stay in
// export_ until the next export or the destructor.
void KELMXYPlot::DrawForExport(FX::FXDC& dc)
{
    exporting_ = true;
    ScaleSizes(true);
    BuildFonts(export_, 2 * settings_.titleSize, 2 * settings_.axisSize, 2 * settings_.labelSize);
    fonts_ = &export_;
    // The extra x labels are taken out while the export layout is made, so neither they nor their
    // row appear in the result. They are put back before the second ComputeLayout, or the screen
    // would lose them too.
    KTools::List<KTools::Pair<double, KTools::String>> extra = settings_.extraXLabels;
    settings_.extraXLabels.Clear();
    ComputeLayout();
    UpdateTransform();
    Draw(dc);
    settings_.extraXLabels = extra;
    exporting_ = false;
    // From here on the screen state is restored. Labels, ticks and positions still hold export
    // values at this point, so both layout stages have to run again after sizes, fonts and
    // exporting_ are back.
    ScaleSizes(false);
    fonts_ = &normal_;
    ComputeLayout();
    UpdateTransform();
}

