// The x-y plot on a display: an export at twice the window's size is saved as PNG and read back
// by ImageMagick; every marker must sit at the pixel that the linear map from the visible range
// onto the plot area gives, with the area worked out here from the layout rules and the fonts'
// own measures, in the palette colour of its curve, and the frame must run along the area edges.
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <fx.h>


#include "gui/kit/plots/kel_mxy_plot.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/windows/plot_layout_testing.hpp"
#include "testsupport/run_program.hpp"

namespace {

struct Rgb {
    int r = -1, g = -1, b = -1;
    bool operator==(const Rgb&) const = default;
};

// The pixels of a PNG as ImageMagick reads them ("x,y: (r,g,b...)" lines of its txt: format).
class PngPixels {
public:
    explicit PngPixels(const std::string& png)
    {
        const std::string dump = png + ".txt";
        const int status = KelTest::RunProgram({"convert", png, "-depth", "8", "txt:-"}, "", dump);
        EXPECT_EQ(status, 0) << "convert failed on " << png;
        std::ifstream in(dump);
        std::string line;
        const std::regex row(R"(^(\d+),(\d+): \((\d+),(\d+),(\d+))");
        std::smatch m;
        while (std::getline(in, line)) {
            if (!std::regex_search(line, m, row)) {
                if (line.rfind("# ImageMagick pixel enumeration: ", 0) == 0) {
                    std::sscanf(line.c_str(), "# ImageMagick pixel enumeration: %d,%d", &width, &height);
                    pixels.assign(std::size_t(width) * std::size_t(height), Rgb{});
                }
                continue;
            }
            const int x = std::stoi(m[1]), y = std::stoi(m[2]);
            if (x < width && y < height)
                pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)] = {std::stoi(m[3]), std::stoi(m[4]),
                                                                                std::stoi(m[5])};
        }
        std::filesystem::remove(dump);
    }
    Rgb At(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= width || y >= height) return {};
        return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)];
    }
    int width = 0, height = 0;

private:
    std::vector<Rgb> pixels;
};

class MXYPlotDisplay : public KelTest::KitWindowTest {};

KELMXYPlot::Curve MarkerCurve(const std::vector<std::pair<double, double>>& points)
{
    KELMXYPlot::Curve c;
    c.style = 2;  // markers only: each point is one square, nothing joins them
    for (const auto& [x, y] : points) c.points.Append({x, y});
    return c;
}

TEST_F(MXYPlotDisplay, ExportPutsEveryMarkerWhereTheLinearMapSays)
{
    // Fixed ranges x 0..1 by 0.2 and y 0..10 by 2: tick labels 0.0 ... 1.0 and 0.0 ... 10.0.
    PlotSettings settings;
    settings.flags = 0x100 | 0x200 | 0x400 | 0x800 | 0x1000 | 0x2000;  // no grid: only frame, ticks, markers
    settings.xMin = 0.0;
    settings.xMax = 1.0;
    settings.yMin = 0.0;
    settings.yMax = 10.0;
    settings.xMajorStep = 0.2;
    settings.yMajorStep = 2.0;
    const std::vector<std::pair<double, double>> points0 = {{0.1, 1.0}, {0.3, 7.5}, {0.55, 4.0}, {0.9, 9.0}};
    const std::vector<std::pair<double, double>> points1 = {{0.2 + 0.05, 2.5}, {0.45, 8.2}, {0.7, 6.0}, {0.85, 1.5}};
    KTools::List<KELMXYPlot::Curve> curves;
    curves.Append(MarkerCurve(points0));
    curves.Append(MarkerCurve(points1));
    auto* plot = new KELMXYPlot(window, settings, curves, nullptr, 0, FX::LAYOUT_FIX_WIDTH | FX::LAYOUT_FIX_HEIGHT, 0, 0,
                                400, 300);
    Show();
    plot->ComputeLayout();
    plot->UpdateTransform();
    plot->update();
    WaitLaidOut(window);
    FX::FXPNGImage shot(app, nullptr, FX::IMAGE_KEEP, window->getWidth(), window->getHeight());
    Capture(shot, window);
    Keep(shot, "mxy_plot_window.png");

    const int leftBefore = plot->AreaLeft(), topBefore = plot->AreaTop();
    const int widthBefore = plot->AreaWidth(), heightBefore = plot->AreaHeight();
    const int W = 2 * plot->getWidth(), H = 2 * plot->getHeight();
    ASSERT_EQ(W, 800);
    ASSERT_EQ(H, 600);
    FX::FXPNGImage image(app, nullptr, FX::IMAGE_KEEP, W, H);
    image.create();
    {
        FX::FXDCWindow dc(&image);
        plot->DrawForExport(dc);
    }
    image.restore();
    const std::string png = "mxy_plot_export.png";
    {
        FX::FXFileStream out;
        ASSERT_TRUE(out.open(png.c_str(), FX::FXStreamSave));
        ASSERT_TRUE(image.savePixels(out));
    }
    std::cout << "export kept as " << std::filesystem::absolute(png).string() << "\n";

    // The layout at twice the size, from the rules: margin m = 10, no titles, label font at
    // 2 x 10 points; plain tick labels measured with that font.
    FX::FXFont labelFont(app, "Times New Roman", 20, FX::FXFont::Normal, FX::FXFont::Straight, FX::FONTENCODING_DEFAULT,
                         FX::FXFont::NonExpanded);
    labelFont.create();
    auto textWidth = [&](const char* t) { return labelFont.getTextWidth(t, FX::FXuint(std::strlen(t))); };
    const int m = 10;
    const int c = labelFont.getTextHeight("0.0", 3);
    int l = 0;
    for (const char* t : {"0.0", "2.0", "4.0", "6.0", "8.0", "10.0"}) l = std::max(l, textWidth(t));
    const int top = labelFont.getFontAscent() + m;
    const int height = H - top - 2 * m - c;
    const int left = 2 * m + l;
    const int width = W - textWidth("1.0") / 2 - left - m;
    auto px = [&](double x) { return int(x * (width / 1.0) + 0.5 + left); };
    auto py = [&](double y) { return int(height + top + 1 - (y * (height / 10.0) + 0.5)); };

    PngPixels pixels(png);
    ASSERT_EQ(pixels.width, W);
    ASSERT_EQ(pixels.height, H);
    const Rgb colours[2] = {{0, 113, 188}, {216, 82, 24}};
    const std::vector<std::pair<double, double>>* sets[2] = {&points0, &points1};
    const int s = 12;  // the marker side, doubled
    for (int k = 0; k < 2; ++k)
        for (const auto& [x, y] : *sets[k]) {
            const int cx = px(x), cy = py(y);
            SCOPED_TRACE("curve " + std::to_string(k) + " point (" + std::to_string(x) + ", " + std::to_string(y) +
                         ") at pixel " + std::to_string(cx) + "," + std::to_string(cy));
            // The square covers [c - s/2, c - s/2 + s) on both axes and no pixel beyond.
            EXPECT_EQ(pixels.At(cx, cy), colours[k]);
            EXPECT_EQ(pixels.At(cx - s / 2, cy - s / 2), colours[k]);
            EXPECT_EQ(pixels.At(cx + s / 2 - 1, cy + s / 2 - 1), colours[k]);
            EXPECT_NE(pixels.At(cx - s / 2 - 1, cy), colours[k]);
            EXPECT_NE(pixels.At(cx + s / 2, cy), colours[k]);
            EXPECT_NE(pixels.At(cx, cy - s / 2 - 1), colours[k]);
            EXPECT_NE(pixels.At(cx, cy + s / 2), colours[k]);
        }

    // The frame in black along the four edges of the area (sampled away from ticks and markers).
    const Rgb black{0, 0, 0};
    for (int f = 1; f < 10; ++f) {
        const int yy = top + height * f / 10 + 3, xx = left + width * f / 10 + 3;
        EXPECT_EQ(pixels.At(left, yy), black) << "left edge at row " << yy;
        EXPECT_EQ(pixels.At(left + width, yy), black) << "right edge at row " << yy;
        EXPECT_EQ(pixels.At(xx, top), black) << "top edge at column " << xx;
        EXPECT_EQ(pixels.At(xx, top + height), black) << "bottom edge at column " << xx;
        EXPECT_NE(pixels.At(left + 3, yy), black) << "inside the area at row " << yy;
    }

    // The window keeps its own layout after the export.
    EXPECT_EQ(plot->AreaLeft(), leftBefore);
    EXPECT_EQ(plot->AreaTop(), topBefore);
    EXPECT_EQ(plot->AreaWidth(), widthBefore);
    EXPECT_EQ(plot->AreaHeight(), heightBefore);
}

TEST_F(MXYPlotDisplay, ZeroSizedWindowBecomes512By400AndTimesResolves)
{
    auto* plot = new KELMXYPlot(window, nullptr, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(plot->getWidth(), 512);
    EXPECT_EQ(plot->getHeight(), 400);
    EXPECT_EQ(std::string(plot->Settings().titleFont.CStr()), "Times New Roman");
}

PlotSettings FixedRanges()
{
    PlotSettings settings;
    settings.flags = 0x100 | 0x200 | 0x400 | 0x800 | 0x1000 | 0x2000;
    settings.xMin = 0.0;
    settings.xMax = 1.0;
    settings.yMin = 0.0;
    settings.yMax = 10.0;
    settings.xMajorStep = 0.2;
    settings.yMajorStep = 2.0;
    return settings;
}

TEST_F(MXYPlotDisplay, CurveLeavingTheRangeIsDrawnAsClippedPieces)
{
    KTools::List<KELMXYPlot::Curve> curves;
    KELMXYPlot::Curve out;  // leaves through the top edge and comes back
    out.points.Append({0.2, 5.0});
    out.points.Append({0.5, 20.0});
    out.points.Append({0.8, 5.0});
    curves.Append(out);
    KELMXYPlot::Curve corner;  // passes outside the top-right corner only
    corner.points.Append({0.9, 12.0});
    corner.points.Append({1.2, 9.0});
    curves.Append(corner);
    auto* plot = new KELMXYPlot(window, FixedRanges(), curves, nullptr, 0, FX::LAYOUT_FIX_WIDTH | FX::LAYOUT_FIX_HEIGHT,
                                0, 0, 400, 300);
    Show();
    FX::FXImage image(app, nullptr, FX::IMAGE_KEEP, 800, 600);
    image.create();
    {
        FX::FXDCWindow dc(&image);
        plot->DrawForExport(dc);
    }
    image.restore();
    int inside = 0, above = 0, cornerInk = 0;
    const int top = 2 * plot->AreaTop();  // the window's layout is close enough to halve for a bound
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            const FX::FXColor c = image.getPixel(x, y);
            const Rgb rgb{int(FXREDVAL(c)), int(FXGREENVAL(c)), int(FXBLUEVAL(c))};
            if (rgb == Rgb{0, 113, 188}) (y < top - 12 ? above : inside) += 1;
            if (rgb == Rgb{216, 82, 24}) ++cornerInk;
        }
    EXPECT_GT(inside, 100) << "the two clipped pieces are drawn";
    EXPECT_EQ(above, 0) << "nothing of the curve above the plot area";
    EXPECT_EQ(cornerInk, 0) << "a segment outside a corner draws nothing";
}

TEST_F(MXYPlotDisplay, LogarithmicAxisMapsExponentsAndLeavesOutValuesOfZeroOrLess)
{
    // x from 1 to 1000 on a logarithmic axis (exponents 0 to 3) with two values it cannot show.
    PlotSettings settings = FixedRanges();
    settings.flags = 0x1 | 0x400 | 0x800 | 0x2000;  // x logarithmic, y fixed 0..10 by 2
    settings.referenceLines.Append(500.0);
    KTools::List<KELMXYPlot::Curve> curves;
    curves.Append(MarkerCurve({{1.0, 5.0}, {0.0, 5.0}, {500.0, 5.0}, {-3.0, 2.0}, {1000.0, 8.0}}));
    auto* plot = new KELMXYPlot(window, settings, curves, nullptr, 0, FX::LAYOUT_FIX_WIDTH | FX::LAYOUT_FIX_HEIGHT, 0, 0,
                                400, 300);
    Show();
    FX::FXPNGImage shot(app, nullptr, FX::IMAGE_KEEP, window->getWidth(), window->getHeight());
    Capture(shot, window);
    Keep(shot, "mxy_plot_log_axis.png");
    EXPECT_DOUBLE_EQ(plot->XAxis().visMin, 0.0);
    EXPECT_DOUBLE_EQ(plot->XAxis().visMax, 3.0);
    const int left = plot->AreaLeft(), width = plot->AreaWidth(), top = plot->AreaTop(), height = plot->AreaHeight();
    const int x500 = int(std::log10(500.0) * (width / 3.0) + 0.5 + left);
    const int y5 = int(height + top + 1 - (5.0 * (height / 10.0) + 0.5));
    auto rgb = [&](int x, int y) {
        const FX::FXColor c = shot.getPixel(x, y);
        return Rgb{int(FXREDVAL(c)), int(FXGREENVAL(c)), int(FXBLUEVAL(c))};
    };
    EXPECT_EQ(rgb(x500, y5), (Rgb{0, 113, 188})) << "marker of x = 500 at log10(500)";
    EXPECT_EQ(rgb(x500, top + height / 4), (Rgb{50, 50, 50})) << "reference line at x = 500";
    // The values left out are said in a title line above the plot area.
    int titleInk = 0;
    for (int y = 0; y < top - 2; ++y)
        for (int x = 0; x < 400; ++x) {
            const Rgb c = rgb(x, y);
            if (c.r + c.g + c.b < 3 * 80) ++titleInk;
        }
    EXPECT_GT(titleInk, 20);
}

TEST_F(MXYPlotDisplay, LegendKeepsTwoMarginsFromTheFrameAndShowsEachStyle)
{
    PlotSettings settings = FixedRanges();
    settings.flags |= 0x40;  // legend, at the default right bottom
    KTools::List<KELMXYPlot::Curve> curves;
    curves.Append(MarkerCurve({{0.5, 5.0}}));  // style 2: the row shows only the square
    KELMXYPlot::Curve line;
    line.points.Append({0.0, 9.0});
    line.points.Append({0.1, 9.5});
    line.name = "line";
    curves.Append(line);
    auto* plot = new KELMXYPlot(window, settings, curves, nullptr, 0, FX::LAYOUT_FIX_WIDTH | FX::LAYOUT_FIX_HEIGHT, 0, 0,
                                400, 300);
    Show();
    FX::FXPNGImage shot(app, nullptr, FX::IMAGE_KEEP, window->getWidth(), window->getHeight());
    Capture(shot, window);
    Keep(shot, "mxy_plot_legend.png");
    const int right = plot->AreaLeft() + plot->AreaWidth(), bottom = plot->AreaTop() + plot->AreaHeight();
    const int m = 5;
    // The box border: black at right - 2m and bottom - 2m, white between it and the frame.
    auto dark = [&](int x, int y) {
        const FX::FXColor c = shot.getPixel(x, y);
        return FXREDVAL(c) + FXGREENVAL(c) + FXBLUEVAL(c) < 3 * 80;
    };
    int boxRight = -1, boxBottom = -1;
    for (int x = right - 1; x > right - 40 && boxRight < 0; --x)
        if (dark(x, bottom - 2 * m - 3)) boxRight = x;
    for (int y = bottom - 1; y > bottom - 40 && boxBottom < 0; --y)
        if (dark(right - 2 * m - 3, y)) boxBottom = y;
    EXPECT_EQ(boxRight, right - 2 * m);
    EXPECT_EQ(boxBottom, bottom - 2 * m);
    // Row colours: a square in the first curve's colour, a line in the second's.
    int blue = 0, orange = 0;
    for (int y = bottom - 80; y < bottom; ++y)
        for (int x = right - 150; x < right; ++x) {
            const FX::FXColor c = shot.getPixel(x, y);
            const Rgb v{int(FXREDVAL(c)), int(FXGREENVAL(c)), int(FXBLUEVAL(c))};
            if (v == Rgb{0, 113, 188}) ++blue;
            if (v == Rgb{216, 82, 24}) ++orange;
        }
    EXPECT_EQ(blue, 36) << "only the 6 x 6 square of the markers-only row";
    EXPECT_EQ(orange, 2 * 22) << "the 22-pixel sample line at width 2";
}

TEST_F(MXYPlotDisplay, MathTickLabelsAreRenderedOnceAndCentredOnTheirTicks)
{
    // 1 to 1e14 on a logarithmic x axis: major step 4, label step 3, labels at exponents 0, 3,
    // ..., 12, all math text.
    PlotSettings settings = FixedRanges();
    settings.flags = 0x1 | 0x400 | 0x800 | 0x2000;
    settings.yTitle = "Stress range";
    KTools::List<KELMXYPlot::Curve> curves;
    curves.Append(MarkerCurve({{1.0, 1.0}, {1e14, 9.0}}));
    auto* plot = new KELMXYPlot(window, settings, curves, nullptr, 0, FX::LAYOUT_FIX_WIDTH | FX::LAYOUT_FIX_HEIGHT, 0, 0,
                                400, 300);
    Show();
    const KTools::List<KELMXYPlot::Label>& labels = plot->XTickLabels();
    ASSERT_EQ(labels.Count(), 5);
    std::vector<const FX::FXImage*> images;
    for (int i = 0; i < labels.Count(); ++i) {
        SCOPED_TRACE(labels[i].text.CStr());
        EXPECT_EQ(labels[i].text.CStr()[0], '$');
        ASSERT_NE(labels[i].image, nullptr);
        EXPECT_EQ(labels[i].width, labels[i].image->getWidth());
        const int tick = int((3.0 * i) * (plot->AreaWidth() / 14.0) + 0.5 + plot->AreaLeft());
        EXPECT_NEAR(labels[i].x + labels[i].width / 2.0, tick, 1.0);
        images.push_back(labels[i].image);
    }
    // Repainting draws the stored images: none is made again.
    for (int k = 0; k < 3; ++k) {
        plot->update();
        RunIdle();
    }
    for (int i = 0; i < labels.Count(); ++i) EXPECT_EQ(labels[i].image, images[std::size_t(i)]);
    FX::FXPNGImage shot(app, nullptr, FX::IMAGE_KEEP, window->getWidth(), window->getHeight());
    Capture(shot, window);
    Keep(shot, "mxy_plot_math_labels.png");

    // The plain y-axis title is turned by 90 degrees: its label is as wide as the text is high.
    FX::FXFont axisFont(app, "Times New Roman", 12, FX::FXFont::Normal, FX::FXFont::Straight, FX::FONTENCODING_DEFAULT,
                        FX::FXFont::NonExpanded);
    axisFont.create();
    ASSERT_NE(plot->YTitleLabel().image, nullptr);
    EXPECT_EQ(plot->YTitleLabel().width, axisFont.getTextHeight("Stress range", 12));
    EXPECT_EQ(plot->YTitleLabel().height, axisFont.getTextWidth("Stress range", 12));
}

TEST_F(MXYPlotDisplay, ExtraXLabelsTakeARowOfTheirOwnAndStayOutOfTheExport)
{
    PlotSettings settings = FixedRanges();
    KTools::List<KELMXYPlot::Curve> curves;
    curves.Append(MarkerCurve({{0.5, 5.0}}));
    auto* plain = new KELMXYPlot(window, settings, curves, nullptr, 0, FX::LAYOUT_FIX_WIDTH | FX::LAYOUT_FIX_HEIGHT, 0, 0,
                                 400, 300);
    settings.extraXLabels.Append({0.5, KTools::String("Weld toe")});
    auto* extra = new KELMXYPlot(window, settings, curves, nullptr, 0, FX::LAYOUT_FIX_WIDTH | FX::LAYOUT_FIX_HEIGHT, 0,
                                 0, 400, 300);
    Show();
    FX::FXFont labelFont(app, "Times New Roman", 10, FX::FXFont::Normal, FX::FXFont::Straight, FX::FONTENCODING_DEFAULT,
                         FX::FXFont::NonExpanded);
    labelFont.create();
    const int m = 5;
    EXPECT_EQ(plain->AreaHeight() - extra->AreaHeight(), m + labelFont.getTextHeight("Weld toe", 8));

    // The export reserves and draws no extra row: the frame's bottom edge lies where the layout
    // without the row puts it, and below the tick labels the image stays background.
    FX::FXImage image(app, nullptr, FX::IMAGE_KEEP, 800, 600);
    image.create();
    {
        FX::FXDCWindow dc(&image);
        extra->DrawForExport(dc);
    }
    image.restore();
    FX::FXFont exportFont(app, "Times New Roman", 20, FX::FXFont::Normal, FX::FXFont::Straight, FX::FONTENCODING_DEFAULT,
                          FX::FXFont::NonExpanded);
    exportFont.create();
    const int exportBottom = 600 - 2 * (2 * m) - exportFont.getTextHeight("0.0", 3);  // area bottom without the row
    int ink = 0;
    for (int y = exportBottom + 2 * m + exportFont.getTextHeight("0.0", 3) + 2; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            const FX::FXColor c = image.getPixel(x, y);
            if (FXREDVAL(c) + FXGREENVAL(c) + FXBLUEVAL(c) < 3 * 80) ++ink;
        }
    EXPECT_EQ(ink, 0);
    int frameInk = 0;
    for (int x = 300; x < 500; ++x) {
        const FX::FXColor c = image.getPixel(x, exportBottom);
        if (FXREDVAL(c) + FXGREENVAL(c) + FXBLUEVAL(c) < 3 * 80) ++frameInk;
    }
    EXPECT_EQ(frameInk, 200) << "bottom edge at row " << exportBottom;
    EXPECT_EQ(extra->Settings().extraXLabels.Count(), 1) << "the extra labels are put back after the export";
}

TEST_F(MXYPlotDisplay, PointLabelStandsHalfAnEmRightOfItsPointOnTheBaseline)
{
    KTools::List<KELMXYPlot::Curve> curves;
    KELMXYPlot::Curve c = MarkerCurve({{0.2, 2.0}});
    c.labels.Append({0.5, 5.0, KTools::String("crack A")});
    curves.Append(c);
    auto* plot = new KELMXYPlot(window, FixedRanges(), curves, nullptr, 0, FX::LAYOUT_FIX_WIDTH | FX::LAYOUT_FIX_HEIGHT,
                                0, 0, 400, 300);
    Show();
    FX::FXPNGImage shot(app, nullptr, FX::IMAGE_KEEP, window->getWidth(), window->getHeight());
    Capture(shot, window);
    Keep(shot, "mxy_plot_point_label.png");
    FX::FXFont axisFont(app, "Times New Roman", 12, FX::FXFont::Normal, FX::FXFont::Straight, FX::FONTENCODING_DEFAULT,
                        FX::FXFont::NonExpanded);
    axisFont.create();
    const int px = int(0.5 * (plot->AreaWidth() / 1.0) + 0.5 + plot->AreaLeft());
    const int py = int(plot->AreaHeight() + plot->AreaTop() + 1 - (5.0 * (plot->AreaHeight() / 10.0) + 0.5));
    const int x0 = px + axisFont.getTextWidth("M", 1) / 2;
    int inkLeft = 1 << 30, inkRight = -1, inkBottom = -1;
    for (int y = py - 30; y < py + 30; ++y)
        for (int x = px - 40; x < px + 120; ++x) {
            const FX::FXColor v = shot.getPixel(x, y);
            if (FXREDVAL(v) + FXGREENVAL(v) + FXBLUEVAL(v) >= 3 * 80) continue;
            inkLeft = std::min(inkLeft, x);
            inkRight = std::max(inkRight, x);
            inkBottom = std::max(inkBottom, y);
        }
    ASSERT_GE(inkRight, 0) << "no label drawn";
    EXPECT_NEAR(inkLeft, x0, 2);  // a glyph's left bearing is a pixel or so
    EXPECT_LE(inkRight, x0 + axisFont.getTextWidth("crack A", 7));
    EXPECT_NEAR(inkBottom, py - 1, 1) << "no descender in the text: the ink ends on the baseline";
}

Rgb ColourOf(const KELMXYPlot::Curve& c) { return {int(FXREDVAL(c.color)), int(FXGREENVAL(c.color)), int(FXBLUEVAL(c.color))}; }

KTools::List<KELMXYPlot::Curve> LineCurves(int count)
{
    KTools::List<KELMXYPlot::Curve> curves;
    for (int i = 0; i < count; ++i) {
        KELMXYPlot::Curve c;
        c.points.Append({0.0, double(i)});
        c.points.Append({1.0, double(i + 1)});
        curves.Append(c);
    }
    return curves;
}

TEST_F(MXYPlotDisplay, CurveColoursComeFromThePaletteOrTheHueCircle)
{
    // Seven curves: the fixed palette by list position; a curve of its own style keeps its colour
    // and still takes its place in the count.
    KTools::List<KELMXYPlot::Curve> seven = LineCurves(7);
    seven[1].flags = KELMXYPlot::Curve::kOwnStyle;
    seven[1].color = FXRGB(0x12, 0x34, 0x56);
    auto* plot = new KELMXYPlot(window, PlotSettings(), seven);
    EXPECT_EQ(ColourOf(plot->curves[0]), (Rgb{0, 113, 188}));
    EXPECT_EQ(ColourOf(plot->curves[1]), (Rgb{0x12, 0x34, 0x56}));
    EXPECT_EQ(ColourOf(plot->curves[2]), (Rgb{236, 176, 31}));
    EXPECT_EQ(ColourOf(plot->curves[6]), (Rgb{161, 19, 46}));

    // Eight curves (odd count 9, hue step 4 x 40 degrees): hues 240, 40, 200, 360, ...; worked by
    // hand from the brightness polynomial: v(240) = 0.81737, v(40) = 0.89772, v(360) = 0.95126.
    plot->curves = LineCurves(8);
    plot->ComputeLayout();
    EXPECT_EQ(ColourOf(plot->curves[0]), (Rgb{0, 0, 208}));     // 240: pure blue
    EXPECT_EQ(ColourOf(plot->curves[1]), (Rgb{228, 152, 0}));   // 40: (v, v x 2/3, 0)
    EXPECT_EQ(ColourOf(plot->curves[3]), (Rgb{242, 0, 0}));     // 360: pure red
    EXPECT_EQ(FXALPHAVAL(plot->curves[3].color), 255u);
}

TEST_F(MXYPlotDisplay, PlotWithoutCurvesShowsTheNoDataTextCentred)
{
    auto* plot = new KELMXYPlot(window, PlotSettings(), nullptr, 0, FX::LAYOUT_FIX_WIDTH | FX::LAYOUT_FIX_HEIGHT, 0, 0,
                                400, 300);
    plot->ComputeLayout();  // returns at once without curves
    plot->UpdateTransform();
    Show();
    FX::FXPNGImage shot(app, nullptr, FX::IMAGE_KEEP, window->getWidth(), window->getHeight());
    Capture(shot, window);
    Keep(shot, "mxy_plot_no_data.png");
    // Ink only in a band around the middle row, roughly centred left to right.
    int inkTop = 1 << 30, inkBottom = -1, inkLeft = 1 << 30, inkRight = -1;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x) {
            const FX::FXColor c = shot.getPixel(x, y);
            if (FXREDVAL(c) + FXGREENVAL(c) + FXBLUEVAL(c) >= 3 * 80) continue;
            inkTop = std::min(inkTop, y);
            inkBottom = std::max(inkBottom, y);
            inkLeft = std::min(inkLeft, x);
            inkRight = std::max(inkRight, x);
        }
    ASSERT_GE(inkBottom, 0) << "no text drawn";
    EXPECT_LT(inkTop, 150);
    EXPECT_GT(inkBottom, 150);
    EXPECT_LT(inkBottom - inkTop, 30);
    EXPECT_NEAR((inkLeft + inkRight) / 2.0, 200.0, 3.0);
}

// The plots of the program's windows, each as its window sets it up, laid out at the plot's
// opening size (512 x 400), at a small size and at a wide, low one: the texts never overlap, the
// box keeps its least size and every point is drawn in it. A title line or an axis title may
// make way; the box never runs over them. Kept as mxy_plot_layout_<kind>_<size>.png.
TEST_F(MXYPlotDisplay, EachKindOfPlotIsLaidOutWithoutOverlapAtItsOpeningAndSmallSizes)
{
    struct Kind {
        const char* name;
        unsigned flags;
        std::vector<const char*> titles;
        const char* xTitle;
        const char* yTitle;
        std::vector<std::pair<double, double>> points;
        bool extraLabels;
    };
    const Kind kinds[] = {
        {"life", PlotSettings().flags, {"Load Cycles vs. Crack Growth Step"}, "Crack Growth Step", "Load Cycles",
         {{0, 0}, {5, 60000}, {10, 110000}, {20, 159544}}, false},
        {"sif", PlotSettings().flags, {"Stress intensity factors", "Crack step 3, front 1"},
         "Normalized distance along the front", "$K_I \\ (MPa\\sqrt{mm})$",
         {{0, 410.5}, {0.25, 452.0}, {0.5, 470.25}, {0.75, 452.0}, {1, 410.5}}, false},
        {"rate", PlotSettings().flags | PlotFlag::kLogX | PlotFlag::kLogY, {"Crack growth rate"},
         "$\\Delta K$", "$da/dN$", {{30, 2.7e-8}, {100, 1e-6}, {300, 2.7e-5}, {1000, 1e-3}}, false},
        {"schedule", PlotSettings().flags, {"Load schedule"}, "Cycle", "Load factor",
         {{0, 0}, {1, 1}, {2, -0.5}, {3, 1}, {4, 0}}, true},
    };
    const struct {
        int w, h;
        const char* name;
    } sizes[] = {{512, 400, "opening"}, {260, 170, "small"}, {700, 150, "low"}};
    for (const Kind& k : kinds) {
        PlotSettings settings;
        settings.flags = k.flags;
        for (const char* t : k.titles) settings.titleLines.Append(t);
        settings.xTitle = k.xTitle;
        settings.yTitle = k.yTitle;
        if (k.extraLabels) {
            settings.extraXLabels.Append({1.0, "LCF"});
            settings.extraXLabels.Append({3.0, "HCF"});
        }
        KELMXYPlot::Curve curve;
        for (const auto& [x, y] : k.points) curve.points.Append({x, y});
        KTools::List<KELMXYPlot::Curve> curves;
        curves.Append(curve);
        auto* plot = new KELMXYPlot(window, settings, curves, nullptr, 0, FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y);
        if (window->id() != 0) {  // the window is up: the plot made after it is created by hand
            plot->create();
            window->recalc();
        }
        plot->ComputeLayout();
        for (const auto& size : sizes) {
            const std::string what = std::string(k.name) + " at " + size.name;
            window->resize(size.w, size.h);
            if (!window->shown()) Show();
            ASSERT_TRUE(WaitFor([&] {
                return window->getWidth() == size.w && window->getHeight() == size.h &&
                       !app->hasChore(window, FX::FXShell::ID_LAYOUT) && plot->getWidth() > size.w / 2;
            }, "the plot at " + what));
            RunIdle();
            KelTest::ExpectPlotLaidOut(*plot, what);
            FX::FXPNGImage shot(app, nullptr, FX::IMAGE_KEEP, window->getWidth(), window->getHeight());
            Capture(shot, window);
            Keep(shot, std::string("mxy_plot_layout_") + k.name + "_" + size.name + ".png");
        }
        delete plot;
    }
}

}  // namespace
