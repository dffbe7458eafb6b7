/*
 * Checks the contour rules mainly through areas: the band polygons of a facet must add up to the
 * facet itself, so a gap or an overlap shows as a wrong sum. Small helpers build the lists and
 * measure polygons in space, and the cases cover tilted random facets, corners lying on a level
 * and saddle quadrilaterals. The later tests fix the contour range, legend texts and layout, label
 * limits, shortened names and averaging geometry by worked numbers.
 */
#include "gui/fretting/models/fret_contour.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>

using namespace FretGui;
using KTools::List;
using KTools::Vec3D;

namespace {

// Area of a planar polygon in space: half the length of Newell's normal.
double Area(const List<Vec3D>& p)
{
    // The sum runs over the closed outline, the modulo joining the last point to the first.
    // Repeated points add nothing, so bands with a doubled crossing still measure correctly.
    Vec3D n;
    for (int i = 0; i < p.Count(); ++i) {
        const Vec3D& a = p[i];
        const Vec3D& b = p[(i + 1) % p.Count()];
        n.x += (a.y - b.y) * (a.z + b.z);
        n.y += (a.z - b.z) * (a.x + b.x);
        n.z += (a.x - b.x) * (a.y + b.y);
    }
    return 0.5 * n.Length();
}

List<Vec3D> Points(std::initializer_list<Vec3D> p)
{
    List<Vec3D> out;
    for (const Vec3D& v : p) out.Append(v);
    return out;
}

List<double> Values(std::initializer_list<double> v)
{
    List<double> out;
    for (double x : v) out.Append(x);
    return out;
}

// Formats with the same C call as the legend, so expected texts carry the same padding and
// rounding.
std::string Printed(const char* format, double x)
{
    char text[64];
    std::snprintf(text, sizeof text, format, x);
    return text;
}

}  // namespace

TEST(FretContour, LevelsSplitTheRangeEvenly)
{
    FretContour c(10, 2.0, 12.0);
    ASSERT_EQ(c.levels.Count(), 9);
    ASSERT_EQ(c.bands.Count(), 10);
    // The step is (12 - 2) / 10 = 1, so level i is 3 + i.
    for (int i = 0; i < 9; ++i) EXPECT_DOUBLE_EQ(c.levels[i], 3.0 + i);
    EXPECT_EQ(c.BandOf(2.99), 0);
    // A value equal to a level belongs to the band above it, and 11 is the last level, so it opens
    // band 9.
    EXPECT_EQ(c.BandOf(3.0), 1);
    EXPECT_EQ(c.BandOf(7.5), 5);
    EXPECT_EQ(c.BandOf(11.0), 9);
    EXPECT_EQ(c.BandOf(1e9), 9);
}

TEST(FretContour, RandomFacetsArePartitioned)
{
    // The fixed seed repeats the same sequence on each run, so a reported trial number can be
    // reproduced.
    std::mt19937 random(153);
    std::uniform_real_distribution<double> value(0.0, 10.0);
    std::uniform_real_distribution<double> coord(-2.0, 2.0);
    FretContour contour(10, 0.0, 10.0);
    for (int trial = 0; trial < 300; ++trial) {
        // A planar facet tilted in space: triangle or convex quadrilateral.
        const bool quad = trial % 2 == 1;
        const Vec3D u(1.0, 0.3 * coord(random), 0.2), v(0.1 * coord(random), 1.0, 0.5);
        // Both sizes stay within 0.6 to 1.4, so the top left corner at 0.2 remains left of w and
        // the quadrilateral stays convex.
        const double w = 1.0 + 0.2 * coord(random), h = 1.0 + 0.2 * coord(random);
        auto at = [&](double s, double t) { return Vec3D(s * u.x + t * v.x, s * u.y + t * v.y, s * u.z + t * v.z); };
        const List<Vec3D> points = quad ? Points({at(0, 0), at(w, 0), at(w, h), at(0.2, h)})
                                        : Points({at(0, 0), at(w, 0), at(0.3, h)});
        List<double> values;
        for (int i = 0; i < points.Count(); ++i) values.Append(value(random));
        double sum = 0.0;
        // FacetBands leaves out polygons of one or two points, which have no area, so the sum must
        // still reach the whole facet.
        for (const BandPolygon& band : FacetBands(contour, points, values)) sum += Area(band.points);
        EXPECT_NEAR(sum, Area(points), 1e-12) << "trial " << trial;
    }
}

TEST(FretContour, QuadWithoutSaddleSpansThreeBands)
{
    // Values of a linear field on the unit square: v = 2.5 x + 0.7 y, levels 1..9.
    FretContour contour(10, 0.0, 10.0);
    const List<Vec3D> square = Points({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    const List<double> values = Values({0.0, 2.5, 3.2, 0.7});
    // ComputeBands is called directly on four corners here. That works because the field is
    // linear: each level crosses the outline at only two places.
    contour.ComputeBands(square, values);
    int nonEmpty = 0;
    double sum = 0.0;
    for (const List<Vec3D>& band : contour.bands) {
        if (band.Count() > 2) ++nonEmpty;
        sum += band.Count() > 2 ? Area(band) : 0.0;
    }
    EXPECT_EQ(nonEmpty, 4);  // bands 0..3
    EXPECT_NEAR(sum, 1.0, 1e-12);
    // Band 0 is the region 2.5 x + 0.7 y < 1 of the square: x < 0.4 at y = 0 and x < 0.12 at
    // y = 1, a trapezium of area (0.4 + 0.12) / 2.
    EXPECT_NEAR(Area(contour.bands[0]), 0.26, 1e-12);
}

TEST(FretContour, CornerOnALevelBelongsToBothBands)
{
    FretContour contour(10, 0.0, 10.0);
    const Vec3D a(0, 0, 0), b(1, 0, 0), c(0, 1, 0);
    // Corner b lies exactly on level 3 (the border of bands 2 and 3).
    contour.ComputeBands(Points({a, b, c}), Values({2.5, 3.0, 2.5}));
    auto holds = [&](int band, const Vec3D& p) {
        int n = 0;
        for (const Vec3D& q : contour.bands[band]) n += q.x == p.x && q.y == p.y && q.z == p.z;
        return n;
    };
    EXPECT_EQ(holds(3, b), 1);  // as a corner of the band above
    EXPECT_GE(holds(2, b), 1);  // as the crossing of the band below
    EXPECT_EQ(contour.bands[3].Count(), 1);
    // Band 2 is a, b, b, c: the second b changes no area, so the whole triangle of 0.5 remains.
    EXPECT_NEAR(Area(contour.bands[2]), 0.5, 1e-12);
}

TEST(FretContour, NoNucleationFallsInTheTopBand)
{
    double low = 0, high = 0;
    const std::vector<double> cycles = {2e5, 1e6, 4e7, 1e9, 1e9};
    // The smallest value is below 1e6 and the largest is 1e9, so the top drops to the largest life
    // under 1e9.
    NucleationContourRange(cycles, true, low, high);
    EXPECT_EQ(low, 2e5);
    EXPECT_EQ(high, 4e7);
    FretContour contour(10, low, high);
    EXPECT_EQ(contour.BandOf(1e9), 9);
    EXPECT_EQ(contour.BandOf(2e5), 0);

    // A smallest value above 1e6 keeps the top at 1e9; the parameter is never clipped.
    NucleationContourRange({2e6, 1e9}, true, low, high);
    EXPECT_EQ(high, 1e9);
    NucleationContourRange({0.5, 1e9}, false, low, high);
    EXPECT_EQ(high, 1e9);
    // With no values the starting limits come back unchanged, leaving low above high.
    NucleationContourRange({}, true, low, high);
    EXPECT_EQ(low, 1e9);
    EXPECT_EQ(high, 0.0);
}

TEST(FretContour, LegendNumbers)
{
    struct Case {
        double x;
        const char* format;
    };
    // The cases cover each format and both ends of the exponent fallback; -3 checks that the sign
    // does not affect the choice, and 0.1 sits exactly on a power of ten.
    const Case cases[] = {{0.0, "%6.4f"},   {0.1, "%5.3f"},     {0.05, "%5.3f"},   {0.5, "%6.3f"},
                          {3.0, "%6.3f"},   {-3.0, "%6.3f"},    {12.5, "%6.2f"},   {250.0, "%6.1f"},
                          {2500.0, "%7.1f"}, {0.0005, "%10.3e"}, {20000.0, "%10.3e"}, {1e9, "%10.3e"}};
    for (const Case& c : cases) EXPECT_EQ(FormatLegendValue(c.x), Printed(c.format, c.x)) << c.x;
    // Literal texts also pin the result independently of the Printed helper.
    EXPECT_EQ(FormatLegendValue(0.0), "0.0000");
    EXPECT_EQ(FormatLegendValue(0.1), "0.100");
}

TEST(FretContour, LabelsNamesAndFacetDrawing)
{
    // Both limits are excluded, so the values just inside them are tested too.
    EXPECT_FALSE(NucleationLabelShown(1e-6));
    EXPECT_TRUE(NucleationLabelShown(1.1e-6));
    EXPECT_TRUE(NucleationLabelShown(999999999.0));
    EXPECT_FALSE(NucleationLabelShown(1e9));
    EXPECT_FALSE(NucleationLabelShown(-5));

    EXPECT_EQ(SurfaceDisplayName("TWELVE_CHARS"), "TWELVE_CHARS");
    // Thirteen characters is the shortest name that gets cut.
    EXPECT_EQ(SurfaceDisplayName("THIRTEEN_CHAR"), "THI...N_CHAR");
    EXPECT_EQ(SurfaceDisplayName("MASTER_CONTACT_SURFACE"), "MAS...URFACE");

    EXPECT_FALSE(DrawFacetsAsOutlines(4999));
    EXPECT_TRUE(DrawFacetsAsOutlines(5000));
}

TEST(FretContour, LegendLayout)
{
    const LegendBox first = NucleationLegendBox(0, 600);
    EXPECT_EQ(first.x0, 15);
    EXPECT_EQ(first.x1, 35);
    // Box 0 starts at 600 - 240 = 360 and is 20 high; box 9 ends at 600 - 220 + 180 = 560.
    EXPECT_EQ(first.y0, 360);
    EXPECT_EQ(first.y1, 380);
    EXPECT_EQ(NucleationLegendBox(9, 600).y1, 560);
    EXPECT_EQ(NucleationLegendLabelY(0, 600), 354);   // low at the foot of box 0
    EXPECT_EQ(NucleationLegendLabelY(10, 600), 554);  // high at the far border of box 9
    EXPECT_EQ(NucleationBandColour(0).b, 0.941);
    EXPECT_EQ(NucleationBandColour(9).r, 0.941);
}

TEST(FretAveraging, SlipRotationCentresAndSphere)
{
    const Vec3D turned = RotateSlipDirection(Vec3D(1, 0, 0), 90);
    // The cosine of 90 degrees is not exactly zero in floating point, hence the tolerance; z is
    // passed through and compares exactly.
    EXPECT_NEAR(turned.x, 0.0, 1e-15);
    EXPECT_NEAR(turned.y, 1.0, 1e-15);
    EXPECT_EQ(turned.z, 0.0);
    const Vec3D same = RotateSlipDirection(Vec3D(0.3, 0.4, 0.5), 0);
    EXPECT_EQ(same.x, 0.3);
    EXPECT_EQ(same.y, 0.4);

    const Vec3D c = AveragingCentre(Vec3D(1, 2, 3), Vec3D(0, 0, 1), 0.25);
    EXPECT_EQ(c.z, 3.25);

    const Vec3D centre(1, -2, 0.5);
    const std::vector<Vec3D> sphere = SphereTriangles(centre, 2.0);
    // 20 faces split twice into four give 320 triangles of 3 points.
    ASSERT_EQ(sphere.size(), 960u);
    for (const Vec3D& p : sphere) {
        const Vec3D d(p.x - centre.x, p.y - centre.y, p.z - centre.z);
        // Every point must lie on the sphere, including those made from edge midpoints.
        EXPECT_NEAR(d.Length(), 2.0, 1e-12);
    }
}

TEST(FretContour, SaddleQuadIsBandedAsTwoTriangles)
{
    // Corner values alternating about level 5 on the unit square: one polygon per band would
    // overlap (band areas 0.75 + 0.75 by hand), the two triangles partition the square.
    FretContour contour(2, 0.0, 10.0);
    const List<Vec3D> square = Points({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    const List<double> values = Values({0.0, 10.0, 0.0, 10.0});
    contour.ComputeBands(square, values);
    // Each band comes out as a hexagon, the square less two cut corners of 0.125, so 0.75 apiece.
    EXPECT_NEAR(Area(contour.bands[0]) + Area(contour.bands[1]), 1.5, 1e-12);
    double sum = 0.0;
    // Each triangle splits into 0.375 and 0.125, which makes 0.5 per triangle and 1 in all.
    for (const BandPolygon& band : FacetBands(contour, square, values)) sum += Area(band.points);
    EXPECT_NEAR(sum, 1.0, 1e-12);
}
