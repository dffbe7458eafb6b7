/*
 * Turns a crack's swept surface and fronts into coloured polygons and line segments in a named
 * display group. For a contour plot, DrawContours takes corner values from a value source and
 * hands each complete triangle to ContourHelper, which fills the bands and adds iso-lines. For a
 * pair plot, PairColours must run first over all cracks, so that DrawDamagingPairs gives a name
 * the same colour on each of them. Groups and colours are opened and closed in pairs around the
 * drawing calls.
 */
#include "viewer/models/contours/contour_drawing.hpp"

#include <cmath>
#include <limits>

#include "viewer/models/contours/contour_values.hpp"
#include "viewer/models/viewer_drawing.hpp"

namespace Viewer {

namespace {

KELView::Color ToColor(const Rgba& c) { return KELView::Color(c[0], c[1], c[2], c[3]); }

}  // namespace

// The display pointer is kept but not owned, so the display must outlive the helper. An empty
// level list passes the placeholder range 0 to 1 to the base.
ContourHelper::ContourHelper(const KTools::List<Rgba>& bandColours, const KTools::List<double>& contourLevels,
                             const KTools::String& group, KELView::DisplayManager* target, bool withLines,
                             const Rgba& lineColor)
    : Contour(bandColours.Count(), contourLevels.Count() > 0 ? contourLevels[0] : 0.0,
              contourLevels.Count() > 0 ? contourLevels[-1] : 1.0),
      groupName(group), display(target), colours(bandColours), lines(withLines), lineColour(lineColor)
{
    // The given levels replace the evenly spread ones; a band list per band between them. A
    // scale of one band has no level: one above every value keeps everything in band 0.
    levels = contourLevels;
    if (levels.Count() == 0) levels.Append(std::numeric_limits<double>::infinity());
    bands.Clear();
    // Levels separate bands, so there is one band more than levels: 9 levels make 10 bands.
    for (int k = 0; k <= levels.Count(); ++k) bands.AppendDefault();
    for (int k = 0; k < levels.Count(); ++k) crossings.AppendDefault();
}

ContourHelper::~ContourHelper() = default;

// Each polygon reopens the same group by name, so the pieces of one crack stay together. The
// colour is popped before the group ends, leaving the display's colour as it was found.
void ContourHelper::DrawBand(const KTools::List<KTools::Vec3D>& points, int band)
{
    if (display == nullptr) return;
    display->BeginGroup(groupName);
    // A band beyond the colour list (fewer colours than bands) takes the last colour.
    const Rgba colour = colours.Count() == 0 ? Rgba{0.7f, 0.7f, 0.7f, 1.0f}
                                             : colours[band < colours.Count() ? band : colours.Count() - 1];
    display->PushPolyColor(ToColor(colour));
    display->AddPolygon(points);
    display->PopPolyColor();
    display->EndGroup();
}

// Works in two passes over the same corners: the base class cuts the polygon into bands for
// filling, then the edges are walked again to find where levels cross them.
void ContourHelper::DrawTriangle(const KTools::Vec3D (&points)[3], const double (&values)[3])
{
    KTools::List<KTools::Vec3D> polygon;
    KTools::List<double> vals;
    for (int k = 0; k < 3; ++k) {
        polygon.Append(points[k]);
        vals.Append(values[k]);
    }
    DrawPolygon(polygon, vals);
    if (!lines || display == nullptr) return;
    // The lists are members reused from triangle to triangle; points left from the previous one
    // would be paired with points of this one.
    for (KTools::List<KTools::Vec3D>& c : crossings) c.Clear();
    for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3;
        const int a = BandOf(values[i]);
        const int b = BandOf(values[j]);
        if (a == b) continue;
        auto cross = [&](int level) {
            // f is the weight of corner i. On an edge from value 0 to value 2, level 0.5 gives f =
            // 1.5 / 2 = 0.75, so the point lies a quarter of the way from i to j.
            const double f = (values[j] - levels[level]) / (values[j] - values[i]);
            // Infinite corner values can make the weight infinity / infinity; such a crossing has
            // no position and is dropped.
            if (!std::isfinite(f)) return;
            const KTools::Vec3D& pa = points[i];
            const KTools::Vec3D& pb = points[j];
            crossings[level].Append(KTools::Vec3D((1.0 - f) * pb.x + f * pa.x, (1.0 - f) * pb.y + f * pa.y,
                                                  (1.0 - f) * pb.z + f * pa.z));
        };
        // Level l lies between bands l and l + 1. Rising from band 0 to 2 crosses levels 0 and 1;
        // falling from 2 to 0 crosses 1 and then 0.
        if (a < b)
            for (int l = a; l <= b - 1; ++l) cross(l);
        else
            for (int l = a - 1; l >= b; --l) cross(l);
    }
    display->BeginGroup(groupName);
    display->PushVectorColor(ToColor(lineColour));
    // Two edges cutting the same level give the two ends of one segment; a lone point draws
    // nothing.
    for (const KTools::List<KTools::Vec3D>& c : crossings)
        if (c.Count() > 1)
            for (int k = 0; k + 1 < c.Count(); k += 2) display->AddVector(c[k], c[k + 1]);
    display->PopVectorColor();
    display->EndGroup();
}

namespace {

// Joins neighbouring points, so n points give n - 1 segments and a single point gives none. The
// step must be a valid index, and the colour is whatever the display has current.
void StepSegments(const CrackPost& crack, int step, KELView::DisplayManager& display)
{
    const auto& pts = crack.frontPts[step];
    for (int k = 0; k + 1 < pts.Count(); ++k) display.AddVector(pts[k].pos, pts[k + 1].pos);
}

}  // namespace

void DrawContours(const CrackPost& crack, int code, const KTools::List<double>& levels, const KTools::String& groupName,
                  KELView::DisplayManager& display, const PlotDisplayOptions& options,
                  const ContourThresholds& thresholds)
{
    // The source reads through pointers to the crack's own lists, so the crack must stay unchanged
    // while it is in use.
    const std::unique_ptr<CrackPost::ContValue> source = MakeContValue(crack, code);
    ContourHelper helper(BandColours(options, thresholds, code), levels, groupName, &display, options.contour_lines,
                         options.contour_line_color);
    for (const KTools::List<CrackPost::SurfTri>& strip : crack.BuildSurfTris())
        for (const CrackPost::SurfTri& t : strip) {
            KTools::Vec3D p[3];
            double v[3];
            bool all = true;
            for (int k = 0; k < 3; ++k) {
                p[k] = crack.PointPos(t.v[k]);
                v[k] = source->Value(t.v[k].step, t.v[k].point);
                // The marker must be caught before drawing, because interpolation would treat it
                // as an ordinary number.
                all = all && v[k] != CrackPost::kNoValue;
            }
            if (all) helper.DrawTriangle(p, v);
        }
    const int steps = crack.frontPts.Count();
    display.BeginGroup(groupName);
    if (steps > 0) StepSegments(crack, 0, display);
    if (options.crack_fronts && steps > 2)
        for (int s = 1; s <= steps - 2; ++s) StepSegments(crack, s, display);
    // The last front is drawn apart from the middle ones, so it shows even with crack_fronts off.
    // The test for more than one step keeps a single front from being drawn twice.
    if (steps > 1) StepSegments(crack, steps - 1, display);
    display.EndGroup();
    if (options.crack_mouths) DrawCrackMouths(crack, groupName, display);
}

Rgba PairColour(int k, int n)
{
    static const float table[7][3] = {{0.0f, 0.447f, 0.741f},   {0.85f, 0.325f, 0.098f}, {0.929f, 0.694f, 0.125f},
                                      {0.494f, 0.184f, 0.556f}, {0.466f, 0.674f, 0.188f}, {0.301f, 0.745f, 0.933f},
                                      {0.635f, 0.078f, 0.184f}};
    if (n <= 7) {
        const int i = k < 0 ? 0 : k % 7;
        return Rgba{table[i][0], table[i][1], table[i][2], 1.0f};
    }
    // An odd N has no common factor with N / 2, so stepping by N / 2 visits every hue slot once
    // before repeating. Eight names use N = 9.
    const int N = n % 2 == 0 ? n + 1 : n;
    // For N = 9 a slot is 40 degrees and k moves 4 slots: k = 0, 1, 2 give 240, 40 and 200 after
    // wrapping. The wide product avoids int overflow for large k.
    double h = static_cast<double>((static_cast<long long>(k) * (N / 2)) % N) * (360.0 / N) + 240.0;
    while (h > 360.0) h -= 360.0;
    // Brightness depends on the hue: 0.95 at 0 degrees, about 0.82 at 240.
    const double V = 0.95 - 4.54688e-05 * h * h + 3.55496e-07 * h * h * h - 9.22309e-10 * h * h * h * h +
                     7.93708e-13 * h * h * h * h * h;
    // Splits the circle into six sectors of 60 degrees. Hue 360 is not wrapped to 0; it gives s =
    // 6, and the last branch then yields pure red.
    const double s = h / 60.0;
    double r, g, b;
    if (s < 1) {
        r = V, g = V * s, b = 0;
    } else if (s < 2) {
        r = (2 - s) * V, g = V, b = 0;
    } else if (s < 3) {
        r = 0, g = V, b = (s - 2) * V;
    } else if (s < 4) {
        r = 0, g = (4 - s) * V, b = V;
    } else if (s < 5) {
        r = (s - 4) * V, g = 0, b = V;
    } else {
        r = V, g = 0, b = (6 - s) * V;
    }
    return Rgba{static_cast<float>(r), static_cast<float>(g), static_cast<float>(b), 1.0f};
}

// Names are gathered from all shown cracks before any colour is set, because a colour depends on
// the final count. Showing or hiding a crack can therefore change the colours of other names.
KTools::Dict<KTools::String, Rgba> PairColours(const KTools::List<CrackPost>& cracks, int quantity)
{
    KTools::Dict<KTools::String, Rgba> names;
    for (const CrackPost& crack : cracks) {
        if (!crack.on) continue;
        for (const KTools::String& name : crack.PairNames(quantity)) names.Insert(name, Rgba{});
    }
    const int n = names.Count();
    int k = 0;
    for (auto it = names.Begin(); it.Valid(); it.Next()) it.Value() = PairColour(k++, n);
    return names;
}

void DrawDamagingPairs(const CrackPost& crack, int quantity, const KTools::String& groupName,
                       const KTools::Dict<KTools::String, Rgba>& colours, KELView::DisplayManager& display,
                       const PlotDisplayOptions& options)
{
    display.BeginGroup(groupName);
    display.PushPolyColor(ToColor(options.solid_color));
    for (const KTools::List<CrackPost::SurfTri>& strip : crack.BuildSurfTris())
        for (const CrackPost::SurfTri& t : strip)
            display.AddTriangle(crack.PointPos(t.v[0]), crack.PointPos(t.v[1]), crack.PointPos(t.v[2]));
    display.PopPolyColor();
    const int steps = crack.frontPts.Count();
    // Stops at the shorter of the pair list and the steps before the last one, so a crack without
    // found pairs shows just its surface.
    for (int i = 0; i < crack.pairs.Count() && i <= steps - 2; ++i) {
        const auto& pts = crack.frontPts[i];
        const auto& pairs = crack.pairs[i];
        for (int j = 0; j + 1 < pts.Count() && j < pairs.Count(); ++j) {
            if (pts[j].inserted || pts[j + 1].inserted) continue;
            // Quantity 13 selects the LCF name; any other value selects the HCF name.
            const KTools::String& name = quantity == 13 ? pairs[j].lcfName : pairs[j].hcfName;
            const Rgba* c = colours.Lookup(name);
            // Names absent from the dictionary are drawn black, so the segment still shows.
            display.PushVectorColor(ToColor(c != nullptr ? *c : Rgba{0.0f, 0.0f, 0.0f, 1.0f}));
            display.AddVector(pts[j].pos, pts[j + 1].pos);
            display.PopVectorColor();
        }
    }
    display.EndGroup();
}

KTools::String CrackGroupName(int index) { return KTools::String::Format("crack_%d", index); }

}  // namespace Viewer
