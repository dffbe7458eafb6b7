/*
 * Turns corner values of contact facets into coloured band polygons, and works out the numbers,
 * texts and positions of the legend that goes with them. A FretContour is built once from a range,
 * and FacetBands then runs each facet through ComputeBands, which overwrites the contour's shared
 * band lists on every call. The results are therefore collected after each triangle, before the
 * next one refills the lists. The remaining functions keep no state between calls, and
 * SphereTriangles builds its mesh by recursive subdivision.
 */
#include "gui/fretting/models/fret_contour.hpp"

#include <cmath>
#include <cstdio>

namespace FretGui {

using KTools::List;
using KTools::Vec3D;

namespace {

// The weights need not add up to 1: edge crossings use f and 1 - f, while the sphere uses 1 and
// the radius to offset a point from its centre.
Vec3D Mix(double a, const Vec3D& p, double b, const Vec3D& q)
{
    return Vec3D(a * p.x + b * q.x, a * p.y + b * q.y, a * p.z + b * q.z);
}

// Needs a vector of non-zero length, since the length is a divisor; the edge midpoints passed by
// Subdivide meet this.
Vec3D Unit(const Vec3D& p)
{
    const double l = p.Length();
    return Vec3D(p.x / l, p.y / l, p.z / l);
}

void Subdivide(const Vec3D& a, const Vec3D& b, const Vec3D& c, int level, const Vec3D& centre, double radius,
               std::vector<Vec3D>& out)
{
    // The corners are unit directions up to here; only the last level scales them by the radius
    // and moves them to the centre.
    if (level == 0) {
        for (const Vec3D* p : {&a, &b, &c}) out.push_back(Mix(1.0, centre, radius, *p));
        return;
    }
    const Vec3D ab = Unit(Mix(0.5, a, 0.5, b));
    const Vec3D bc = Unit(Mix(0.5, b, 0.5, c));
    const Vec3D ca = Unit(Mix(0.5, c, 0.5, a));
    // Three corner triangles and the middle one replace the parent, so each level multiplies the
    // count by four. Every child keeps the parent's order of corners around the face.
    Subdivide(a, ab, ca, level - 1, centre, radius, out);
    Subdivide(b, bc, ab, level - 1, centre, radius, out);
    Subdivide(c, ca, bc, level - 1, centre, radius, out);
    Subdivide(ab, bc, ca, level - 1, centre, radius, out);
}

}  // namespace

FretContour::FretContour(int count, double low, double high)
{
    // For count 10 over 2..12 the step is 1 and the levels are 3, 4, ... 11. The range ends are
    // not levels, so values outside the range fall into the first or last band.
    for (int i = 1; i < count; ++i) levels.Append(low + (high - low) / count * i);
    for (int i = 0; i < count; ++i) bands.AppendDefault();
}

int FretContour::BandOf(double v) const
{
    const int n = levels.Count();
    if (n == 0 || v < levels[0]) return 0;
    if (v >= levels[n - 1]) return n;
    for (int j = 0; j + 1 < n; ++j)
        if (levels[j] <= v && v < levels[j + 1]) return j + 1;
    return n;  // not reached for ascending levels
}

// Walks the closed outline edge by edge, adding each corner to its own band and each level
// crossing to the bands on both sides. Points arrive in outline order, so every band list is
// itself an outline.
void FretContour::ComputeBands(const List<Vec3D>& points, const List<double>& values)
{
    // Clearing comes before the size check, so mismatched input leaves empty bands instead of
    // those of the previous facet.
    for (List<Vec3D>& band : bands) band.Clear();
    const int count = points.Count();
    if (count == 0 || values.Count() != count) return;
    for (int c = 0; c < count; ++c) {
        const int n = (c + 1) % count;
        const int a = BandOf(values[c]);
        const int b = BandOf(values[n]);
        bands[a].Append(points[c]);
        if (a == b) continue;
        const double vs = values[c];
        const double ve = values[n];
        const Vec3D& ps = points[c];
        const Vec3D& pe = points[n];
        if (a < b) {
            for (int k = a; k < b; ++k) {
                // e is the weight of the start corner. From 0 to 2.5 with level 1, e = 1.5 / 2.5 =
                // 0.6, so the crossing lies 0.4 of the way along. Different bands imply different
                // values, so the divisor is not zero.
                const double e = (ve - levels[k]) / (ve - vs);
                const double f = 1.0 - e;
                const Vec3D q = Mix(f, pe, e, ps);
                bands[k].Append(q);
                // f is 1 when the end corner lies on the level; the next edge adds that corner to
                // the upper band, and adding it here would double it.
                if (f != 1.0) bands[k + 1].Append(q);
            }
        } else {
            for (int k = a; k > b; --k) {
                const double d = (ve - levels[k - 1]) / (ve - vs);
                const Vec3D q = Mix(1.0 - d, pe, d, ps);
                // On a falling edge d is 1 when the start corner lies on the level, and that
                // corner is already in bands[k].
                if (d != 1.0) bands[k].Append(q);
                bands[k - 1].Append(q);
            }
        }
    }
}

std::vector<BandPolygon> FacetBands(FretContour& contour, const List<Vec3D>& points, const List<double>& values)
{
    std::vector<BandPolygon> out;
    auto take = [&](const List<Vec3D>& p, const List<double>& v) {
        contour.ComputeBands(p, v);
        for (int k = 0; k < contour.bands.Count(); ++k)
            if (contour.bands[k].Count() > 2) out.push_back({k, contour.bands[k]});
    };
    // Values vary linearly over a triangle, so a level cuts it along one line at most, which rules
    // out the saddle case.
    if (points.Count() == 4 && values.Count() == 4) {
        const int corners[2][3] = {{0, 1, 2}, {0, 2, 3}};
        for (const auto& tri : corners) {
            List<Vec3D> p;
            List<double> v;
            for (int i : tri) {
                p.Append(points[i]);
                v.Append(values[i]);
            }
            take(p, v);
        }
    } else {
        take(points, values);
    }
    return out;
}

BandColour NucleationBandColour(int band)
{
    static const BandColour kColours[10] = {
        {0.0, 0.0, 0.941, 1},     {0.439, 0.439, 1.0, 1}, {0.58, 0.58, 1.0, 1},   {0.722, 0.722, 1.0, 1},
        {0.863, 0.863, 0.961, 1}, {1.0, 0.98, 0.98, 1},   {1.0, 0.745, 0.745, 1}, {1.0, 0.608, 0.608, 1},
        {1.0, 0.471, 0.471, 1},   {0.941, 0.0, 0.0, 1},
    };
    if (band < 0) band = 0;
    if (band > 9) band = 9;
    return kColours[band];
}

void NucleationContourRange(const std::vector<double>& values, bool cycles, double& low, double& high)
{
    high = 0.0;
    low = 1e9;
    for (double v : values) {
        if (v > high) high = v;
        if (v < low) low = v;
    }
    if (cycles && high >= 1e9 && low <= 1e6) {
        // Starting from low keeps high from dropping under it. For 2e5, 4e7 and 1e9 the result is
        // 4e7, so the levels spread over the finite lives.
        double below = low;
        for (double v : values)
            if (v < 1e9 && v > below) below = v;
        high = below;
    }
}

std::string FormatLegendValue(double x)
{
    int m = 0;
    // Truncation goes towards zero, so 0.5 and 3 both give m = 2, while 2500 gives 3 + 2 = 5. Zero
    // skips the logarithm and keeps m = 0.
    if (x != 0.0) m = static_cast<int>(std::trunc(std::log10(std::fabs(x)))) + 2;
    const char* format = "%10.3e";
    switch (m) {
    case 0: format = "%6.4f"; break;
    case 1: format = "%5.3f"; break;
    case 2: format = "%6.3f"; break;
    case 3: format = "%6.2f"; break;
    case 4: format = "%6.1f"; break;
    case 5: format = "%7.1f"; break;
    default: break;
    }
    char text[64];
    std::snprintf(text, sizeof text, format, x);
    return text;
}

bool NucleationLabelShown(double value) { return value > 1e-6 && value < 1e9; }

std::string SurfaceDisplayName(const std::string& name)
{
    // The shortened form has 3 + 3 + 6 = 12 characters, so no result is longer than the longest
    // name left alone.
    if (name.size() < 13) return name;
    return name.substr(0, 3) + "..." + name.substr(name.size() - 6);
}

LegendBox NucleationLegendBox(int k, int h)
{
    return {15.0, static_cast<double>(h - 240 + 20 * k), 35.0, static_cast<double>(h - 220 + 20 * k)};
}

double NucleationLegendLabelY(int j, int h) { return h - 240 + 20 * j - 6.0; }

Vec3D RotateSlipDirection(const Vec3D& d, double degrees)
{
    if (degrees == 0.0) return d;
    const double t = degrees * M_PI / 180.0;
    return Vec3D(std::cos(t) * d.x - std::sin(t) * d.y, std::sin(t) * d.x + std::cos(t) * d.y, d.z);
}

Vec3D AveragingCentre(const Vec3D& p, const Vec3D& n, double length) { return Mix(1.0, p, length, n); }

std::vector<Vec3D> SphereTriangles(const Vec3D& centre, double radius)
{
    // The squares of X and Z add up to 1, so the twelve corners already have unit length, as
    // Subdivide expects.
    const double X = 0.5257311121191336;
    const double Z = 0.8506508083520399;
    const Vec3D v[12] = {{-X, 0, Z}, {X, 0, Z}, {-X, 0, -Z}, {X, 0, -Z}, {0, Z, X},  {0, Z, -X},
                         {0, -Z, X}, {0, -Z, -X}, {Z, X, 0}, {-Z, X, 0}, {Z, -X, 0}, {-Z, -X, 0}};
    const int faces[20][3] = {{0, 4, 1},  {0, 9, 4},  {9, 5, 4},  {4, 5, 8},  {4, 8, 1},  {8, 10, 1}, {8, 3, 10},
                              {5, 3, 8},  {5, 2, 3},  {2, 7, 3},  {7, 10, 3}, {7, 6, 10}, {7, 11, 6}, {11, 0, 6},
                              {0, 1, 6},  {6, 1, 10}, {9, 0, 11}, {9, 11, 2}, {9, 2, 5},  {7, 2, 11}};
    std::vector<Vec3D> out;
    out.reserve(320 * 3);
    // Two levels give 20 * 4 * 4 = 320 triangles, matching the reserve; corners shared by
    // neighbours are stored again for each triangle.
    for (const auto& f : faces) Subdivide(v[f[0]], v[f[1]], v[f[2]], 2, centre, radius, out);
    return out;
}

}  // namespace FretGui
