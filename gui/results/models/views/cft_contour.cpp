/*
 * Turns the traction vectors on crack faces into coloured band polygons and a legend. DrawContours
 * goes over the faces twice: first for the range of the chosen scalar, then to hand corner points
 * and values to a CFTContour built on that range, whose DrawBand puts each band polygon into the
 * display. The legend takes its numbers from the same contour's levels, so boxes and faces agree.
 * With custom thresholds off, the outer levels go back into the input.
 */
#include "gui/results/models/views/cft_contour.hpp"

#include <cmath>
#include <cstdio>


using KTools::Vec2D;
using KTools::Vec3D;

namespace {

// Blue (low) through white to red (high).
const float kBandRgb[CFTContour::kBandCount][3] = {
    {0.298f, 0.298f, 0.941f}, {0.439f, 0.439f, 1.0f}, {0.58f, 0.58f, 1.0f},   {0.722f, 0.722f, 1.0f},
    {0.863f, 0.863f, 0.961f}, {1.0f, 0.98f, 0.98f},   {1.0f, 0.745f, 0.745f}, {1.0f, 0.608f, 0.608f},
    {1.0f, 0.471f, 0.471f},   {0.941f, 0.0f, 0.0f},
};

// The first half of a quadratic face's list holds its corners; a linear face is taken whole.
template <typename T>
KTools::List<T> Corners(const KTools::List<T>& all)
{
    // Six nodes give the first 3, eight give the first 4.
    if (all.Count() <= 4) return all;
    KTools::List<T> out;
    for (int i = 0; i < all.Count() / 2; ++i) out.Append(all[i]);
    return out;
}

}  // namespace

CFTContour::CFTContour(double min, double max, DisplayObject* display) : Contour(kBandCount, min, max), display_(display)
{
    for (int b = 0; b < kBandCount; ++b) colours_.Append(BandColour(b));
}

KELView::Color CFTContour::BandColour(int band)
{
    // A negative band counts from the end, so -1 is band 9; what is still outside is clamped (-11
    // to 0, 12 to 9) to keep the table index valid.
    if (band < 0) band += kBandCount;
    if (band < 0 || band >= kBandCount) band = band < 0 ? 0 : kBandCount - 1;
    return KELView::Color(kBandRgb[band][0], kBandRgb[band][1], kBandRgb[band][2], 1.0f);
}

void CFTContour::DrawBand(const KTools::List<Vec3D>& polygon, int band)
{
    if (display_ == nullptr || colours_.Count() == 0) return;
    if (band < 0) band += colours_.Count();
    if (band < 0) band = 0;
    if (band >= colours_.Count()) band = colours_.Count() - 1;
    display_->PushPolyColor(colours_[band]);
    display_->AddPolygon(polygon);
    display_->PopPolyColor();
}

double CftContours::TractionValue(const Vec3D& t, int component)
{
    switch (component) {
    case 0: return t.x;
    case 1: return t.y;
    case 2: return t.z;
    default: return std::sqrt(t.x * t.x + t.y * t.y + t.z * t.z);
    }
}

const char* CftContours::Title(int component)
{
    switch (component) {
    case 0: return "X traction";
    case 1: return "Y traction";
    case 2: return "Z traction";
    default: return "Traction magnitude";
    }
}

std::string CftContours::FormatLegendValue(double x)
{
    int d = 0;
    // d is the decade plus 2, truncated towards zero: 1234.5 has log10 3.09, so d = 5 and one
    // decimal; 0.05 has -1.3, so d = 1 and three decimals. Zero skips the logarithm, and
    // infinities and NaN go straight to the default case, as converting them to int is undefined.
    if (x != 0.0) d = std::isfinite(x) ? static_cast<int>(std::trunc(std::log10(std::fabs(x)))) + 2 : -1;
    char text[32];
    switch (d) {
    case 0: std::snprintf(text, sizeof text, "%6.4f", x); break;
    case 1: std::snprintf(text, sizeof text, "%5.3f", x); break;
    case 2: std::snprintf(text, sizeof text, "%6.3f", x); break;
    case 3: std::snprintf(text, sizeof text, "%6.2f", x); break;
    case 4: std::snprintf(text, sizeof text, "%6.1f", x); break;
    case 5: std::snprintf(text, sizeof text, "%7.1f", x); break;
    default: {
        // The + flag puts a sign in front of positive numbers: 12345 prints as +1.234e+04 and
        // loses its first plus. For -12345 the first plus found is the exponent's, behind other
        // characters, so it stays.
        std::snprintf(text, sizeof text, "%+#10.3e", x);
        std::string s(text);
        const std::size_t plus = s.find('+');
        // Only a sign in front of the digits is dropped, never the exponent's.
        if (plus != std::string::npos && s.find_first_not_of(' ') == plus) s.erase(plus, 1);
        if (s.size() > 20) s.resize(20);
        return s;
    }
    }
    return std::string(text);
}

void CftContours::DrawContours(DisplayObject& display, CftContourInput& input)
{
    static const KTools::List<ResidElemTract> none;
    // A null list counts as an empty one, so the legend is still drawn, with a range of 0 to 0.
    const KTools::List<ResidElemTract>& faces = input.faces != nullptr ? *input.faces : none;
    const int component = input.component;

    double min = 0.0;
    double max = 0.0;
    // The first value seeds both limits; starting from 0 would pull the range of all-positive or
    // all-negative values to zero. Mid-side nodes count here, although the bands below use corners
    // only.
    bool first = true;
    for (int f = 0; f < faces.Count(); ++f) {
        const KTools::List<Vec3D>& vectors = faces[f].vectors;
        if (vectors.Count() == 0) continue;  // no tractions on this face
        for (int i = 0; i < vectors.Count(); ++i) {
            const double v = TractionValue(vectors[i], component);
            if (first) {
                min = max = v;
                first = false;
            }
            if (v < min) min = v;
            if (v > max) max = v;
        }
    }

    CFTContour contour(min, max, &display);
    if (input.customThresholds) contour.SetRange(input.lower, input.upper);

    for (int f = 0; f < faces.Count(); ++f) {
        const ResidElemTract& face = faces[f];
        if (face.vectors.Count() == 0) continue;
        const KTools::List<Vec3D> points = Corners(face.coords);
        const KTools::List<Vec3D> vectors = Corners(face.vectors);
        KTools::List<double> values;
        for (int i = 0; i < vectors.Count(); ++i) values.Append(TractionValue(vectors[i], component));
        if (points.Count() == 4 && values.Count() == 4) {
            // A quadrilateral whose corner values form a saddle would give band polygons that are
            // not convex (or not even simple), which the display's fan filling overdraws: as two
            // triangles every band polygon is convex and the bands tile the face exactly.
            contour.DrawPolygon(KTools::List<Vec3D>{points[0], points[1], points[2]},
                                KTools::List<double>{values[0], values[1], values[2]});
            contour.DrawPolygon(KTools::List<Vec3D>{points[0], points[2], points[3]},
                                KTools::List<double>{values[0], values[2], values[3]});
        } else {
            contour.DrawPolygon(points, values);
        }
    }

    const KTools::List<double>& levels = contour.Levels();
    // Levels are the inner band limits, not the data limits: a range of 5 to 20 gives 6.5 and 18.5
    // for the ten bands.
    if (!input.customThresholds && levels.Count() > 0) {
        input.lower = levels[0];
        input.upper = levels[levels.Count() - 1];
    }

    const double h = input.canvasHeight;
    for (int j = 0; j < CFTContour::kBandCount; ++j) {
        // Boxes are 20 high and stack upwards: for h = 600, box 0 covers y 370 to 390 and box 9
        // covers 550 to 570.
        const double y = h - 210.0 + 20.0 * j;
        display.PushPolyColor(CFTContour::BandColour(j));
        display.AddScreenQuad(Vec2D{35.0, y}, Vec2D{15.0, y}, Vec2D{15.0, y - 20.0}, Vec2D{35.0, y - 20.0});
        display.PopPolyColor();
    }
    // Label k belongs to the edge between boxes k - 1 and k and sits 6 units below it: h - 216 for
    // the edge at h - 210.
    for (int k = 1; k <= levels.Count() && k <= 9; ++k)
        display.AddScreenText(Vec2D{41.0, h - 236.0 + 20.0 * k}, KTools::String(FormatLegendValue(levels[k - 1]).c_str()));
    if (!input.customThresholds) {
        display.AddScreenText(Vec2D{41.0, h - 236.0}, KTools::String(FormatLegendValue(min).c_str()));
        display.AddScreenText(Vec2D{41.0, h - 36.0}, KTools::String(FormatLegendValue(max).c_str()));
    }
    display.AddScreenText(Vec2D{15.0, h - 20.0}, KTools::String(Title(component)));
}
