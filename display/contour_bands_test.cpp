#include "display/contour_bands.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "display/display_manager.hpp"

namespace {

using KTools::List;
using KTools::Vec3D;

// A contour that keeps every band polygon it is handed, with the colour a fringe plot gives the
// band: one colour per band from a fixed table.
class RecordingContour : public Contour {
public:
    using Contour::Contour;
    struct Band {
        int band;
        std::vector<Vec3D> points;
        KELView::Color color;
    };
    void DrawBand(const List<Vec3D>& polygon, int band) override
    {
        drawn.push_back({band, std::vector<Vec3D>(polygon.begin(), polygon.end()), ColorOf(band)});
    }
    static KELView::Color ColorOf(int band) { return KELView::Color(band / 16.0f, 1.0f - band / 16.0f, 0.5f); }
    std::vector<Band> drawn;
};

std::vector<double> Levels(const Contour& c) { return std::vector<double>(c.Levels().begin(), c.Levels().end()); }

List<Vec3D> Points(std::initializer_list<Vec3D> points) { return List<Vec3D>(points); }

TEST(Contour, LevelsOfTheConstructorAndOfSetRange)
{
    struct Case {
        const char* what;
        int n;
        double min, max;
        bool setRange;
        double a, b;
        std::vector<double> levels;
    };
    const Case cases[] = {
        {"ten bands over 0 to 100", 10, 0, 100, false, 0, 0, {10, 20, 30, 40, 50, 60, 70, 80, 90}},
        {"nine levels spread over 20 to 60", 10, 0, 100, true, 20, 60, {20, 25, 30, 35, 40, 45, 50, 55, 60}},
        {"two bands", 2, 0, 100, false, 0, 0, {50}},
        {"three bands over -3 to 3", 3, -3, 3, false, 0, 0, {-1, 1}},
        {"one level spread: it sits at the lower end", 2, 0, 100, true, 20, 60, {20}},
        {"one band asked: two bands", 1, 0, 100, false, 0, 0, {50}},
        {"no band asked: two bands", 0, 0, 100, false, 0, 0, {50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingContour contour(c.n, c.min, c.max);
        if (c.setRange) contour.SetRange(c.a, c.b);
        const std::vector<double> levels = Levels(contour);
        ASSERT_EQ(levels.size(), c.levels.size());
        for (std::size_t i = 0; i < levels.size(); ++i) EXPECT_NEAR(levels[i], c.levels[i], 1e-12);
    }
}

TEST(Contour, TheBandOfAValue)
{
    RecordingContour contour(10, 0, 100);
    contour.SetRange(20, 60);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double value;
        int band;
    } cases[] = {{19, 0}, {-1e300, 0}, {20, 1}, {24.999, 1}, {25, 2}, {59.9, 8}, {60, 9}, {1e300, 9}, {nan, 0}};
    for (const auto& c : cases) EXPECT_EQ(contour.BandOf(c.value), c.band) << c.value;
}

// The triangle P0 = (0,0,0), P1 = (1,0,0), P2 = (0,1,0) with values at its corners, on a contour of
// one level at 50: the band polygons as the boundary walk gives them, worked out by hand.
TEST(Contour, BandPolygonsOfOneTriangleWalkItsBoundary)
{
    const Vec3D p0(0, 0, 0), p1(1, 0, 0), p2(0, 1, 0);
    struct Case {
        const char* what;
        int n;
        std::vector<double> values;
        std::vector<std::pair<int, std::vector<Vec3D>>> bands;
    };
    const Case cases[] = {
        {"all three values in one band", 10, {25, 28, 27}, {{2, {p0, p1, p2}}}},
        {"a high corner: four points below, three above", 2, {0, 0, 100},
         {{0, {p0, p1, {0.5, 0.5, 0}, {0, 0.5, 0}}}, {1, {{0.5, 0.5, 0}, p2, {0, 0.5, 0}}}}},
        {"a corner on the level belongs above it, its crossing once below", 2, {0, 50, 100},
         {{0, {p0, p1, {0, 0.5, 0}}}, {1, {p1, p2, {0, 0.5, 0}}}}},
        {"a band touched at one corner is not drawn", 2, {0, 0, 50}, {{0, {p0, p1, p2}}}},
        {"a band touched along an edge is not drawn", 2, {0, 50, 50}, {{0, {p0, p1, p2}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingContour contour(c.n, 0, 100);
        contour.DrawPolygon(Points({p0, p1, p2}), List<double>{c.values[0], c.values[1], c.values[2]});
        ASSERT_EQ(contour.drawn.size(), c.bands.size());
        for (std::size_t i = 0; i < c.bands.size(); ++i) {
            EXPECT_EQ(contour.drawn[i].band, c.bands[i].first);
            EXPECT_EQ(contour.drawn[i].points, c.bands[i].second);
        }
    }
}

TEST(Contour, PolygonsThatCannotBeCutDrawNothing)
{
    RecordingContour contour(4, 0, 100);
    contour.DrawPolygon(List<Vec3D>(), List<double>());
    contour.DrawPolygon(Points({{0, 0, 0}}), List<double>{10});
    contour.DrawPolygon(Points({{0, 0, 0}, {1, 0, 0}}), List<double>{10, 90});
    // Fewer values than points: a caller's fault, reported, nothing read past the values.
    contour.DrawPolygon(Points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}), List<double>{10, 90});
    EXPECT_TRUE(contour.drawn.empty());
}

TEST(Contour, AValueThatIsNotFiniteGivesNoPointWithoutCoordinates)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (double bad : {nan, inf, -inf}) {
        RecordingContour contour(4, 0, 100);
        contour.DrawPolygon(Points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0.5, 0}}), List<double>{10, 90, bad, 40});
        for (const RecordingContour::Band& band : contour.drawn)
            for (const Vec3D& p : band.points) EXPECT_TRUE(std::isfinite(p.x + p.y + p.z)) << bad;
    }
}

// ---- One triangle carrying a linear field: the bands by closed form ----

// Twice the vector area of a closed polygon (Newell): its length is twice the area, its direction
// the normal of the polygon's orientation.
Vec3D VectorArea2(const std::vector<Vec3D>& points)
{
    Vec3D sum;
    for (std::size_t i = 0; i < points.size(); ++i) sum += points[i].Cross(points[(i + 1) % points.size()]);
    return sum;
}

// Area of the part of a triangle (area A, corner values f) where a linear field is below L: the
// corner triangle cut off by the level line scales with the square of its side.
double AreaBelow(double area, std::vector<double> f, double level)
{
    std::sort(f.begin(), f.end());
    if (level <= f[0]) return 0.0;
    if (level >= f[2]) return area;
    if (level <= f[1]) return area * (level - f[0]) * (level - f[0]) / ((f[1] - f[0]) * (f[2] - f[0]));
    return area * (1.0 - (f[2] - level) * (f[2] - level) / ((f[2] - f[0]) * (f[2] - f[1])));
}

TEST(Contour, BandAreasOfALinearFieldAreTheTriangleCutByTwoLevelLines)
{
    struct Case {
        const char* what;
        Vec3D p[3];
        Vec3D gradient;  // field = gradient . x + offset
        double offset;
        int n;
        double min, max;
    };
    const Case cases[] = {
        {"a tilted triangle, ten bands", {{0.3, -1.2, 0.7}, {2.9, 0.4, -0.5}, {-0.8, 1.9, 1.6}}, {1.7, -0.6, 2.3}, 0.4, 10,
         -4, 6},
        {"levels beyond the field on both sides", {{0, 0, 0}, {3, 0, 0}, {1, 2, 0}}, {1, 1, 0}, 0, 7, -2, 6},
        {"a corner value on a level", {{0, 0, 0}, {4, 0, 0}, {0, 4, 0}}, {1, 0, 0}, 0, 4, 0, 4},
        {"a reversed orientation, many thin bands", {{0, 0, 1}, {-1, 3, 1}, {2, 1, 1}}, {0.25, 2, 0}, -1, 40, -1, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<double> f;
        for (const Vec3D& p : c.p) f.push_back(c.gradient.Dot(p) + c.offset);
        const Vec3D normal2 = (c.p[1] - c.p[0]).Cross(c.p[2] - c.p[0]);
        const double area = 0.5 * normal2.Length();

        RecordingContour contour(c.n, c.min, c.max);
        contour.DrawPolygon(Points({c.p[0], c.p[1], c.p[2]}), List<double>{f[0], f[1], f[2]});
        const std::vector<double> levels = Levels(contour);
        const double inf = std::numeric_limits<double>::infinity();

        std::vector<double> expected(levels.size() + 1);
        for (std::size_t j = 0; j < expected.size(); ++j) {
            const double lo = j == 0 ? -inf : levels[j - 1];
            const double hi = j == levels.size() ? inf : levels[j];
            expected[j] = AreaBelow(area, f, hi) - AreaBelow(area, f, lo);
        }
        std::vector<double> got(expected.size(), 0.0);
        double sum = 0.0;
        int previous = -1;
        for (const RecordingContour::Band& band : contour.drawn) {
            ASSERT_GT(band.band, previous);  // one polygon per band, in increasing order
            previous = band.band;
            const Vec3D a2 = VectorArea2(band.points);
            EXPECT_GT(a2.Dot(normal2), 0.0);  // the orientation of the triangle it was cut from
            got[band.band] = 0.5 * a2.Length();
            sum += got[band.band];
            // Every point of the band lies between its two level lines, and the band's colour
            // is the colour of the level range its points' values are in.
            const double lo = band.band == 0 ? -inf : levels[band.band - 1];
            const double hi = band.band == int(levels.size()) ? inf : levels[band.band];
            Vec3D centroid;
            for (const Vec3D& p : band.points) {
                const double value = c.gradient.Dot(p) + c.offset;
                EXPECT_GE(value, lo - 1e-12 * (1 + std::fabs(lo)));
                EXPECT_LE(value, hi + 1e-12 * (1 + std::fabs(hi)));
                centroid += p;
            }
            centroid *= 1.0 / band.points.size();
            EXPECT_EQ(band.color, RecordingContour::ColorOf(contour.BandOf(c.gradient.Dot(centroid) + c.offset)));
        }
        for (std::size_t j = 0; j < expected.size(); ++j) EXPECT_NEAR(got[j], expected[j], 1e-12 * area) << "band " << j;
        EXPECT_NEAR(sum, area, 1e-12 * area);
    }
}

// A quadrilateral: the bands of a face with more corners tile it as well.
TEST(Contour, BandsOfAQuadTileIt)
{
    RecordingContour contour(5, 0, 10);
    const List<Vec3D> quad = Points({{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}});
    contour.DrawPolygon(quad, List<double>{0, 10, 10, 0});  // field 5 x: a band every 0.4 in x
    double sum = 0.0;
    for (const RecordingContour::Band& band : contour.drawn) {
        const double a = 0.5 * VectorArea2(band.points).Length();
        EXPECT_NEAR(a, 0.4, 1e-12);  // five equal strips of 0.4 x 1
        sum += a;
    }
    EXPECT_EQ(contour.drawn.size(), 5u);
    EXPECT_NEAR(sum, 2.0, 1e-12);
}

}  // namespace
