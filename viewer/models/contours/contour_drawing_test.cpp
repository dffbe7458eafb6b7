#include "viewer/models/contours/contour_drawing.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "display/display_object.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/records/penny_history.hpp"
#include "viewer/models/contours/contour_values.hpp"
#include "viewer/models/crack_database.hpp"
#include "viewer/models/contours/option_defaults.hpp"

using Viewer::CrackPost;

namespace {

constexpr double kLength = 4.0;  // every front runs from x = 0 to x = kLength

// The core's penny database with its history replaced by three straight fronts of length
// kLength at y = 0, 1, 2 carrying the given flight counts, written by the history's own writer.
std::string FlatCrackDatabase(const std::string& dir, const std::string& name, std::initializer_list<long> flights)
{
    CrackGrowth growth;
    double y = 0.0;
    for (long n : flights) {
        growth.steps.Append(KelTest::StraightFrontStep(5, 0.0, kLength / 4.0, y, n));
        y += 1.0;
    }
    const std::string path = dir + "/" + name;
    KelTest::WriteFile(path, KelTest::PennyWithHistory(growth));
    return path;
}

double TriangleArea(const DisplayObject::Triangle& t)
{
    return 0.5 * (t.pts[1] - t.pts[0]).Cross(t.pts[2] - t.pts[0]).Length();
}

double AreaOfColour(const DisplayObject& d, const char* group, const KELView::Color& colour)
{
    const DisplayObject::Group* g = d.Groups().Lookup(group);
    if (g == nullptr || !g->triangles) return 0.0;
    double sum = 0.0;
    for (const DisplayObject::Triangle& t : *g->triangles)
        if (t.color == colour) sum += TriangleArea(t);
    return sum;
}

double TotalArea(const DisplayObject& d, const char* group)
{
    const DisplayObject::Group* g = d.Groups().Lookup(group);
    if (g == nullptr || !g->triangles) return 0.0;
    double sum = 0.0;
    for (const DisplayObject::Triangle& t : *g->triangles) sum += TriangleArea(t);
    return sum;
}

int Vectors(const DisplayObject& d, const char* group)
{
    const DisplayObject::Group* g = d.Groups().Lookup(group);
    return g != nullptr && g->vectors ? g->vectors->Count() : 0;
}

}  // namespace

TEST(ContourDrawing, FlightBandsOfTwoDatabasesAgainstHandAreas)
{
    const std::string dir = KelTest::TempDir("contour_flights");
    KTools::List<CrackPost> cracks;
    for (const std::string& path : {FlatCrackDatabase(dir, "a.fdb", {0, 1000, 3000}),
                                    FlatCrackDatabase(dir, "b.fdb", {0, 2000, 30000})}) {
        Viewer::CrackLoad load = Viewer::LoadCrackDatabase(path.c_str());
        ASSERT_EQ(load.status, Viewer::CrackLoad::kLoaded) << load.message.CStr();
        cracks.Append(load.crack);
    }
    // Flight cycles (code 7): 0 .. 30000 over both cracks.
    const auto range = Viewer::CommonValueRange(cracks, 7);
    EXPECT_EQ(range, std::make_pair(0.0, 30000.0));

    Viewer::ContourThresholds user;
    user.useLower = true;
    user.lower = 2000.0;
    const Viewer::ContourThresholds t = Viewer::PlotThresholds(7, user);
    Viewer::PlotDisplayOptions plot;
    KTools::List<double> labels, levels;
    Viewer::ComputeContourLevels(9, plot.nice_values, t, range, labels, levels);
    ASSERT_EQ(levels.Count(), 9);
    EXPECT_EQ(levels[0], 2000.0);

    DisplayObject display;
    for (int k = 0; k < cracks.Count(); ++k)
        Viewer::DrawContours(cracks[k], 7, levels, Viewer::CrackGroupName(k), display, plot, t);
    const KELView::Color grey(0.7f, 0.7f, 0.7f, 1.0f);
    // Crack A: 0 .. 1000 over the first strip (all grey), 1000 .. 3000 over the second, below
    // 2000 up to y = 1.5. Crack B: 0 .. 2000 over the first strip only.
    EXPECT_NEAR(AreaOfColour(display, "crack_0", grey), 1.5 * kLength, 1e-9);
    EXPECT_NEAR(AreaOfColour(display, "crack_1", grey), 1.0 * kLength, 1e-9);
    EXPECT_NEAR(TotalArea(display, "crack_0"), 2.0 * kLength, 1e-9);
    EXPECT_NEAR(TotalArea(display, "crack_1"), 2.0 * kLength, 1e-9);
    // Fronts drawn: first, middle and last step, four segments each.
    EXPECT_EQ(Vectors(display, "crack_0"), 12);

    // The summary assessment by hand: A's last count 3000 is below 12500 (High Risk), B's 30000
    // above 25000 (Low Risk); neither has high-cycle growth.
    Viewer::AssessmentOptions assess;
    EXPECT_EQ(Viewer::CrackRiskBand(cracks[0], assess), 2);
    EXPECT_EQ(Viewer::CrackRiskBand(cracks[1], assess), 0);
    assess.lcf_mid_high = 500;
    EXPECT_EQ(Viewer::CrackRiskBand(cracks[0], assess), 1);
}

TEST(ContourDrawing, HighCycleGrowthUsesTheCombinedLimits)
{
    CrackPost crack;
    crack.frontPts.AppendDefault();
    CrackPost::FrontPt p;
    p.hcfFraction = 0.1;
    crack.frontPts[0].Append(p);
    crack.missions.Append(50000);
    Viewer::AssessmentOptions assess;  // combined limits 75000 and 37500
    EXPECT_EQ(Viewer::CrackRiskBand(crack, assess), 4);
    crack.missions[0] = CrackPost::kNoMissions;
    EXPECT_EQ(Viewer::CrackRiskBand(crack, assess), -1);
    // Steps that record 0 passes (a schedule of cycles alone) have no life in flights.
    crack.missions[0] = 0;
    crack.missions.Append(0);
    EXPECT_EQ(Viewer::CrackRiskBand(crack, assess), -1);
}

TEST(ContourDrawing, TriangleWithACornerWithoutValueIsLeftOut)
{
    CrackPost crack;
    for (int s = 0; s < 2; ++s) {
        crack.frontPts.AppendDefault();
        for (int k = 0; k < 2; ++k) {
            CrackPost::FrontPt p;
            p.pos = KTools::Vec3D(k, s, 0);
            p.kMaxEquiv = (s == 1 && k == 1) ? CrackPost::kNoValue : 1.0 + s + k;
            crack.frontPts[s].Append(p);
        }
    }
    crack.frontCounts.Append(1);
    crack.frontCounts.Append(1);
    ASSERT_EQ(crack.BuildSurfTris()[0].Count(), 2);
    KTools::List<double> labels, levels;
    Viewer::ComputeContourLevels(9, false, Viewer::ContourThresholds(), crack.ValueRange(1), labels, levels);
    DisplayObject display;
    Viewer::DrawContours(crack, 1, levels, "crack_0", display, Viewer::PlotDisplayOptions(),
                         Viewer::ContourThresholds());
    // Only the triangle whose corners all have values is coloured: half the unit square.
    EXPECT_NEAR(TotalArea(display, "crack_0"), 0.5, 1e-12);
}

TEST(ContourDrawing, ContourLinesCrossEachLevelOnce)
{
    // A triangle with values 0, 1, 2 and levels 0.5, 1.5: each level crosses it in one segment.
    KTools::List<Viewer::Rgba> colours;
    for (int k = 0; k < 3; ++k) colours.Append(Viewer::Rgba{0.1f * k, 0.0f, 0.0f, 1.0f});
    KTools::List<double> levels;
    levels.Append(0.5);
    levels.Append(1.5);
    DisplayObject display;
    Viewer::ContourHelper helper(colours, levels, "g", &display, true, Viewer::Rgba{0.2f, 0.2f, 0.2f, 1.0f});
    const KTools::Vec3D pts[3] = {KTools::Vec3D(0, 0, 0), KTools::Vec3D(2, 0, 0), KTools::Vec3D(0, 2, 0)};
    const double values[3] = {0.0, 2.0, 1.0};
    helper.DrawTriangle(pts, values);
    ASSERT_EQ(Vectors(display, "g"), 2);
    const auto& v = *display.Groups().Lookup("g")->vectors;
    // Level 0.5 crosses edge 0-1 at x = 0.5 and edge 2-0 at y = 1.
    const KTools::Vec3D a = v[0].tail, b = v[0].head;
    EXPECT_NEAR(a.x + b.x, 0.5, 1e-12);
    EXPECT_NEAR(a.y + b.y, 1.0, 1e-12);
    EXPECT_EQ(v[0].color, KELView::Color(0.2f, 0.2f, 0.2f, 1.0f));
    // The whole triangle (area 2) comes out in bands.
    EXPECT_NEAR(TotalArea(display, "g"), 2.0, 1e-12);
}

TEST(ContourDrawing, PairPlotColoursFrontSegmentsByName)
{
    CrackPost crack;
    for (int s = 0; s < 2; ++s) {
        crack.frontPts.AppendDefault();
        for (int k = 0; k < 3; ++k) {
            CrackPost::FrontPt p;
            p.pos = KTools::Vec3D(k, s, 0);
            p.inserted = (s == 0 && k == 2);
            crack.frontPts[s].Append(p);
        }
        crack.frontCounts.Append(1);
    }
    crack.pairs.AppendDefault();
    for (int k = 0; k < 3; ++k) {
        CrackPost::DamagingPairs d;
        d.lcfName = k == 0 ? "1 - 2" : "";
        crack.pairs[0].Append(d);
    }
    KTools::List<CrackPost> cracks;
    cracks.Append(crack);
    const auto colours = Viewer::PairColours(cracks, 13);
    ASSERT_EQ(colours.Count(), 2);
    DisplayObject display;
    Viewer::DrawDamagingPairs(crack, 13, "crack_0", colours, display, Viewer::PlotDisplayOptions());
    // Step 0 only (the last step is never coloured), and not the segment to the inserted point.
    ASSERT_EQ(Vectors(display, "crack_0"), 1);
    const Viewer::Rgba c = *colours.Lookup(KTools::String("1 - 2"));
    EXPECT_EQ(display.Groups().Lookup("crack_0")->vectors->operator[](0).color, KELView::Color(c[0], c[1], c[2], c[3]));
    EXPECT_NEAR(TotalArea(display, "crack_0"), 2.0, 1e-12);
}

TEST(ContourDrawing, OneColourScaleColoursEverythingAlike)
{
    KTools::List<Viewer::Rgba> colours;
    colours.Append(Viewer::Rgba{0.0f, 1.0f, 0.0f, 1.0f});
    DisplayObject display;
    Viewer::ContourHelper helper(colours, KTools::List<double>(), "g", &display, false, Viewer::Rgba{});
    const KTools::Vec3D pts[3] = {KTools::Vec3D(0, 0, 0), KTools::Vec3D(2, 0, 0), KTools::Vec3D(0, 2, 0)};
    const double values[3] = {-5.0, 0.0, 1e9};
    helper.DrawTriangle(pts, values);
    EXPECT_NEAR(AreaOfColour(display, "g", KELView::Color(0.0f, 1.0f, 0.0f, 1.0f)), 2.0, 1e-12);
    // One band: the triangle is not cut at all.
    EXPECT_EQ(display.Groups().Lookup("g")->triangles->Count(), 1);
}
