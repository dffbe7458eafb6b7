/*
 * Checks the legend texts and the drawn bands by reading triangles and screen texts back from a
 * display. The geometric cases rely on one idea: if the bands cover a face without gaps or
 * overlaps, their triangle areas add up to the area of the face. The label cases index the texts
 * in the order DrawContours adds them: nine levels, then minimum and maximum unless thresholds are
 * custom, then the title.
 */
#include "gui/results/models/views/cft_contour.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using KTools::Vec3D;

namespace {

struct Case {
    double x;
    const char* text;
};

TEST(CftLegend, ValuesByDecade)
{
    // Padding is part of the expected text: 1.5 takes width 6 with three decimals, hence one
    // leading blank, while -0.05 overflows its width of 5 and gets none. 0.01 is still fixed
    // notation, 0.001 already has an exponent.
    const Case cases[] = {
        {0.0, "0.0000"},      {0.05, "0.050"},      {1.5, " 1.500"},       {12.345, " 12.35"},
        {1234.5, " 1234.5"},  {12345.0, "1.234e+04"}, {-12345.0, "-1.234e+04"}, {0.001, "1.000e-03"},
        {0.01, "0.0100"},     {10.0, " 10.00"},     {-0.05, "-0.050"},      {250.0, " 250.0"},
    };
    for (const Case& c : cases) EXPECT_EQ(CftContours::FormatLegendValue(c.x), c.text) << c.x;
}

Vec3D CrossOf(const Vec3D& a, const Vec3D& b)
{
    return Vec3D(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

double Norm(const Vec3D& a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }

// Area of a planar polygon through the fan from its first point.
double PolygonArea(const KTools::List<Vec3D>& p)
{
    // The cross products are summed as vectors before the length is taken, so fan triangles of
    // opposite orientation cancel and a non-convex planar polygon is measured correctly too.
    Vec3D sum(0, 0, 0);
    for (int i = 1; i + 1 < p.Count(); ++i) {
        const Vec3D a(p[i].x - p[0].x, p[i].y - p[0].y, p[i].z - p[0].z);
        const Vec3D b(p[i + 1].x - p[0].x, p[i + 1].y - p[0].y, p[i + 1].z - p[0].z);
        const Vec3D c = CrossOf(a, b);
        sum = Vec3D(sum.x + c.x, sum.y + c.y, sum.z + c.z);
    }
    return 0.5 * Norm(sum);
}

double TriangleArea(const DisplayObject::Triangle& t)
{
    const Vec3D a(t.pts[1].x - t.pts[0].x, t.pts[1].y - t.pts[0].y, t.pts[1].z - t.pts[0].z);
    const Vec3D b(t.pts[2].x - t.pts[0].x, t.pts[2].y - t.pts[0].y, t.pts[2].z - t.pts[0].z);
    return 0.5 * Norm(CrossOf(a, b));
}

KTools::List<DisplayObject::Triangle> Triangles(const DisplayObject& display)
{
    KTools::List<DisplayObject::Triangle> out;
    // A group's triangle list may be null, so it is tested before it is read.
    for (auto it = display.Groups().Begin(); it.Valid(); it.Next())
        if (it.Value().triangles) out.AppendList(*it.Value().triangles);
    return out;
}

// Finds the band from the colour alone. Exact float comparison works because DrawBand takes its
// colours from the same table; -1 means that no band has this colour.
int BandOfColour(const KELView::Color& c)
{
    for (int b = 0; b < CFTContour::kBandCount; ++b) {
        const KELView::Color k = CFTContour::BandColour(b);
        if (k.r == c.r && k.g == c.g && k.b == c.b) return b;
    }
    return -1;
}

TEST(CftContour, BandsPartitionEveryFace)
{
    // The fixed seed repeats the same faces on every run, so a failing trial number can be
    // reproduced.
    std::mt19937 rng(150);
    std::uniform_real_distribution<double> coord(-2.0, 2.0);
    std::uniform_real_distribution<double> value(-5.0, 5.0);
    for (int trial = 0; trial < 40; ++trial) {
        const int corners = trial % 2 == 0 ? 3 : 4;
        KTools::List<Vec3D> points;
        if (corners == 3) {
            for (int i = 0; i < 3; ++i) points.Append(Vec3D(coord(rng), coord(rng), coord(rng)));
        } else {
            // A convex planar quadrilateral: a square in a random plane, corners jittered inward.
            const Vec3D o(coord(rng), coord(rng), coord(rng));
            // All four corners are o plus multiples of u and v, which keeps them in one plane; the
            // area formula and the split into two triangles both need that.
            const Vec3D u(1, 0.3 * coord(rng), 0), v(0, 0.2 * coord(rng), 1);
            const double s[4][2] = {{0, 0}, {2, 0.1}, {1.9, 2}, {0.1, 1.8}};
            for (auto& st : s) points.Append(Vec3D(o.x + st[0] * u.x + st[1] * v.x, o.y + st[0] * u.y + st[1] * v.y,
                                                   o.z + st[0] * u.z + st[1] * v.z));
        }
        // The x component carries the corner value; other components are noise.
        KTools::List<Vec3D> vectors;
        for (int i = 0; i < corners; ++i) vectors.Append(Vec3D(value(rng), value(rng), 0.0));
        KTools::List<ResidElemTract> faces;
        ResidElemTract face;
        face.coords = points;
        face.vectors = vectors;
        faces.Append(face);
        DisplayObject display;
        CftContourInput input;
        input.faces = &faces;
        input.component = 0;
        // Every third trial uses -4 to 4, inside the possible values of -5 to 5, so some corners
        // may lie beyond the outer levels. Trial 0 is a triangle and trial 3 a quadrilateral, so
        // both shapes meet both modes.
        input.customThresholds = trial % 3 == 0;  // levels inside the data or from its range
        input.lower = -4.0;
        input.upper = 4.0;
        CftContours::DrawContours(display, input);
        double area = 0.0;
        const auto triangles = Triangles(display);
        for (int i = 0; i < triangles.Count(); ++i) {
            area += TriangleArea(triangles[i]);
            EXPECT_GE(BandOfColour(triangles[i].color), 0);
        }
        // A gap makes the sum too small and an overlap makes it too large. The tolerance is
        // relative for areas above 1 and absolute below, where a relative one would be too strict.
        EXPECT_NEAR(area, PolygonArea(points), 1e-12 * std::max(1.0, PolygonArea(points))) << trial;
    }
}

ResidElemTract Face(const KTools::List<Vec3D>& points, const KTools::List<Vec3D>& vectors)
{
    ResidElemTract face;
    face.coords = points;
    face.vectors = vectors;
    return face;
}

// Keeps the texts of a group in their stored order, which the cases below depend on when they
// index the labels.
KTools::List<DisplayObject::Text> ScreenTexts(const DisplayObject& display)
{
    KTools::List<DisplayObject::Text> out;
    for (auto it = display.Groups().Begin(); it.Valid(); it.Next())
        if (it.Value().screenTexts) out.AppendList(*it.Value().screenTexts);
    return out;
}

TEST(CftContour, EqualValuesPutEveryFaceInTheTopBand)
{
    // All values are 2, so the range has no width and all levels coincide. Values equal to the top
    // level belong to band 9, and the two half-unit triangles must still be covered in full.
    KTools::List<ResidElemTract> faces;
    faces.Append(Face({Vec3D(0, 0, 0), Vec3D(1, 0, 0), Vec3D(0, 1, 0)},
                      {Vec3D(0, 0, 2), Vec3D(0, 0, 2), Vec3D(0, 0, 2)}));
    faces.Append(Face({Vec3D(1, 0, 0), Vec3D(1, 1, 0), Vec3D(0, 1, 0)},
                      {Vec3D(0, 0, 2), Vec3D(0, 0, 2), Vec3D(0, 0, 2)}));
    DisplayObject display;
    CftContourInput input;
    input.faces = &faces;
    input.component = 2;
    CftContours::DrawContours(display, input);
    const auto triangles = Triangles(display);
    // Without this check an empty display would pass the colour loop unnoticed.
    ASSERT_GT(triangles.Count(), 0);
    double area = 0.0;
    for (int i = 0; i < triangles.Count(); ++i) {
        EXPECT_EQ(BandOfColour(triangles[i].color), 9);
        area += TriangleArea(triangles[i]);
    }
    EXPECT_NEAR(area, 1.0, 1e-12);
    EXPECT_EQ(input.lower, 2.0);
    EXPECT_EQ(input.upper, 2.0);
}

TEST(CftContour, CustomEqualThresholdsGiveNineEqualLevelsAndNoOuterLabels)
{
    KTools::List<ResidElemTract> faces;
    faces.Append(Face({Vec3D(0, 0, 0), Vec3D(1, 0, 0), Vec3D(0, 1, 0)},
                      {Vec3D(1, 0, 0), Vec3D(3, 0, 0), Vec3D(5, 0, 0)}));
    DisplayObject display;
    CftContourInput input;
    input.faces = &faces;
    input.component = 0;
    input.customThresholds = true;
    // The equal thresholds lie between the corner values 1, 3 and 5, so the levels collapse inside
    // the data. Custom thresholds are the caller's and must come back unchanged.
    input.lower = input.upper = 2.5;
    CftContours::DrawContours(display, input);
    const auto texts = ScreenTexts(display);
    ASSERT_EQ(texts.Count(), 9 + 1);  // nine level labels and the title
    for (int k = 0; k < 9; ++k) EXPECT_STREQ(texts[k].text.CStr(), " 2.500");
    EXPECT_STREQ(texts[9].text.CStr(), "X traction");
    EXPECT_EQ(input.lower, 2.5);
}

TEST(CftContour, LevelsSpanTheTractionMagnitudeIncludingMidsideNodes)
{
    // A six-node triangle: the mid-side magnitude 20 widens the range, the bands use corners.
    KTools::List<ResidElemTract> faces;
    faces.Append(Face({Vec3D(0, 0, 0), Vec3D(1, 0, 0), Vec3D(0, 1, 0), Vec3D(0.5, 0, 0), Vec3D(0.5, 0.5, 0),
                       Vec3D(0, 0.5, 0)},
                      {Vec3D(3, 4, 0), Vec3D(0, 0, 10), Vec3D(0, 6, 8), Vec3D(0, 0, 20), Vec3D(0, 0, 7),
                       Vec3D(0, 0, 8)}));
    faces.Append(ResidElemTract());  // a face without tractions is skipped
    DisplayObject display;
    CftContourInput input;
    input.faces = &faces;
    CftContours::DrawContours(display, input);
    // The magnitudes are 5, 10, 10, 20, 7 and 8, so the range is 5 to 20 and each band is 1.5
    // wide: the outer levels are 6.5 and 18.5. Corners alone would give 5 to 10.
    EXPECT_DOUBLE_EQ(input.lower, 5.0 + 15.0 * 1 / 10);
    EXPECT_DOUBLE_EQ(input.upper, 5.0 + 15.0 * 9 / 10);
    const auto texts = ScreenTexts(display);
    ASSERT_EQ(texts.Count(), 9 + 2 + 1);
    EXPECT_STREQ(texts[9].text.CStr(), " 5.000");   // the minimum at the bottom
    EXPECT_STREQ(texts[10].text.CStr(), " 20.00");  // the maximum at the top
    EXPECT_EQ(texts[10].pos.y, 600 - 36);
    EXPECT_STREQ(texts[11].text.CStr(), "Traction magnitude");
    double area = 0.0;
    const auto triangles = Triangles(display);
    for (int i = 0; i < triangles.Count(); ++i) area += TriangleArea(triangles[i]);
    // The three corners span half a unit square; drawing the mid-side nodes as well must not add
    // to it.
    EXPECT_NEAR(area, 0.5, 1e-12);
}

TEST(CftContour, NoTractionsDrawsLegendOnly)
{
    DisplayObject display;
    CftContourInput input;
    // The default input has a null face list, which must leave the legend intact.
    CftContours::DrawContours(display, input);
    EXPECT_EQ(Triangles(display).Count(), 0);
    const auto texts = ScreenTexts(display);
    ASSERT_EQ(texts.Count(), 12);
    // Nine levels and both outer labels read zero; the twelfth text is the title and is not
    // compared.
    for (int k = 0; k < 11; ++k) EXPECT_STREQ(texts[k].text.CStr(), "0.0000");
}

}  // namespace
