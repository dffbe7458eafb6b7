#include "flaws/shapes/notch_flaw.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>

#include "testsupport/flaws/flaw_testing.hpp"

namespace {

using KTools::List;
using KTools::Vec3D;

constexpr double kPi = std::numbers::pi;

TemplateParams WithRadius(double rho, double draftDegrees = 0.0)
{
    TemplateParams t;
    t.temp_type = TemplateParams::NOTCH;
    t.notch_radius = rho;
    t.notch_draft_angle = draftDegrees;
    return t;
}

// Corner j of a patch sits at (u, v) = (0, 1), (0, 0), (1, 0); edge j runs from corner j to
// corner j + 1.
Vec3D EdgePoint(const KTools::CubicBezSurf& s, int edge, double t)
{
    if (edge == 0) return s.Evaluate(0.0, 1.0 - t);
    if (edge == 1) return s.Evaluate(t, 0.0);
    return s.Evaluate(1.0 - t, t);
}

// The enclosed volume by the divergence theorem over a fine flat triangulation of every patch:
// the sum of the signed tetrahedra from the origin.
double EnclosedVolume(const FlawGeometry& flaw, int n = 24)
{
    double volume = 0.0;
    for (const FlawGeometry::Patch& p : flaw.patches) {
        // Grid point (i, j) with i + j <= n is (u, v) = (i/n, j/n).
        auto at = [&](int i, int j) { return p.surface.Evaluate(static_cast<double>(i) / n, static_cast<double>(j) / n); };
        for (int i = 0; i < n; ++i) {
            for (int j = 0; i + j < n; ++j) {
                const Vec3D a = at(i, j), b = at(i + 1, j), c = at(i, j + 1);
                volume += a.Dot(b.Cross(c)) / 6.0;
                if (i + j + 2 <= n) {
                    const Vec3D d = at(i + 1, j + 1);
                    volume += b.Dot(d.Cross(c)) / 6.0;
                }
            }
        }
    }
    return volume;
}

// Every patch edge is shared by exactly one other patch, run the opposite way, and (for a
// positive tolerance) the two patches agree along it.
void ExpectClosed(const FlawGeometry& flaw, double tolerance)
{
    std::map<std::pair<int, int>, std::pair<int, int>> edges;  // directed edge -> (patch, edge)
    for (int p = 0; p < flaw.patches.Count(); ++p) {
        for (int j = 0; j < 3; ++j) {
            const std::pair<int, int> key{flaw.patches[p].Corner(j), flaw.patches[p].Corner((j + 1) % 3)};
            EXPECT_TRUE(edges.emplace(key, std::make_pair(p, j)).second) << "edge used twice one way " << key.first
                                                                         << " " << key.second;
        }
    }
    for (const auto& [key, where] : edges) {
        const auto other = edges.find({key.second, key.first});
        ASSERT_TRUE(other != edges.end()) << "open edge " << key.first << " " << key.second;
        if (tolerance <= 0.0) continue;
        for (double t : {0.0, 1.0 / 3.0, 0.5, 2.0 / 3.0, 1.0}) {
            const Vec3D x = EdgePoint(flaw.patches[where.first].surface, where.second, t);
            const Vec3D y = EdgePoint(flaw.patches[other->second.first].surface, other->second.second, 1.0 - t);
            EXPECT_LT((x - y).Length(), tolerance) << "edge " << key.first << " " << key.second << " t " << t;
        }
    }
}

void ExpectRoundTrip(const FlawGeometry& flaw)
{
    const std::string first = FlawTesting::WriteText(flaw);
    const std::unique_ptr<FlawGeometry> read = FlawTesting::ReadText(first);
    ASSERT_TRUE(read);
    EXPECT_EQ(FlawTesting::WriteText(*read), first);
}

TEST(NotchFlaw, CircularEllipseNotchEnclosesThePappusVolume)
{
    // Flanks over the disc of radius R - ρ, a half torus of tube radius ρ round it.
    const double r = 2.0;
    const double rho = 0.1 * r;
    const auto notch = ParametricFlaw::CreateNotch(0, {r, r}, WithRadius(rho));
    ASSERT_TRUE(notch);
    const double exact = 2 * kPi * rho * (r - rho) * (r - rho) + kPi * kPi * rho * rho * (r - rho) + 4.0 / 3.0 * kPi * rho * rho * rho;
    EXPECT_NEAR(std::abs(EnclosedVolume(*notch)), exact, 0.005 * exact);
    ExpectClosed(*notch, 1e-9 * r);
    // 50 stations, a closed front of their tips and the first again, 50 segments, no walls.
    ASSERT_EQ(notch->fronts.Count(), 1);
    EXPECT_EQ(notch->fronts[0].Count(), 51);
    EXPECT_EQ(notch->fronts[0][0], notch->fronts[0][50]);
    ASSERT_EQ(notch->front_geometry.Count(), 1);
    EXPECT_EQ(notch->front_geometry[0].Count(), 50);
    for (const FrontGeomSegment& s : notch->front_geometry[0]) EXPECT_FALSE(s.has_draft);
    // Every front point on the circle, its direction radial.
    for (const FrontGeomSegment& s : notch->front_geometry[0]) {
        const Vec3D p = s.frontCurve().Evaluate(0.5);
        EXPECT_NEAR(std::hypot(p.x, p.y), r, 1e-4 * r);
    }
    ExpectRoundTrip(*notch);
    // Rebuilding gives the same surface.
    const std::string before = FlawTesting::WriteText(*notch);
    notch->Build();
    EXPECT_EQ(FlawTesting::WriteText(*notch), before);
}

TEST(NotchFlaw, StraightThroughNotchEnclosesTheSlotVolume)
{
    // Depth a across width d: a slab 2ρ thick to depth a - ρ and a half cylinder beyond.
    const double a = 1.0, d = 3.0, rho = 0.1;
    const auto notch = ParametricFlaw::CreateNotch(1, {a, a, a, d}, WithRadius(rho));
    ASSERT_TRUE(notch);
    const auto& through = static_cast<const ThroughNotch&>(*notch);
    // s = min(d/8, a/2, c/2) = 0.375: 3 divisions per side, 8 along the front.
    EXPECT_EQ(through.num_side0, 3);
    EXPECT_EQ(through.num_side1, 3);
    EXPECT_EQ(through.num_front, 8);
    const double exact = d * (2 * rho * (a - rho) + kPi * rho * rho / 2.0);
    EXPECT_NEAR(std::abs(EnclosedVolume(*notch)), exact, 0.005 * exact);
    ExpectClosed(*notch, 1e-9);
    // One open front of 9 stations, 8 segments on the line y = a.
    ASSERT_EQ(notch->fronts.Count(), 1);
    EXPECT_EQ(notch->fronts[0].Count(), 9);
    ASSERT_EQ(notch->front_geometry[0].Count(), 8);
    for (const FrontGeomSegment& s : notch->front_geometry[0])
        for (double t : {0.0, 0.3, 1.0}) EXPECT_NEAR(s.frontCurve().Evaluate(t).y, a, 1e-12);
    ExpectRoundTrip(*notch);
}

TEST(NotchFlaw, EveryShapeIsClosedAndRoundTrips)
{
    struct Case {
        int code;
        List<double> dimensions;
        double draft;
        int fronts;
        bool slidEnds;  // the end root arcs sit on centres slid into the side planes
    };
    const Case cases[] = {{0, {2.0, 1.0}, 0.0, 1, false},
                          {0, {2.0, 1.0}, 20.0, 1, false},
                          {1, {1.0, 1.3, 0.8, 3.0}, 0.0, 1, true},
                          {2, {1.0, 1.2, 0.9, 0.8, 1.0, 1.1, 4.0}, 0.0, 2, true},
                          {2, {1.0, 1.0, 1.0, 0.8, 0.8, 0.8, 4.0}, 0.0, 2, false},
                          {3, {10.0, 2.0, 1.0}, 0.0, 1, false},
                          {4, {2.0, 1.0, 5.0}, 0.0, 1, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "code " << k.code << " draft " << k.draft);
        const auto notch = ParametricFlaw::CreateNotch(k.code, k.dimensions, WithRadius(0.1, k.draft));
        ASSERT_TRUE(notch);
        EXPECT_EQ(notch->kind, FlawGeometry::kNotch);
        EXPECT_EQ(notch->notch_type, k.code);
        EXPECT_EQ(notch->fronts.Count(), k.fronts);
        EXPECT_EQ(notch->front_geometry.Count(), k.fronts);
        // Open fronts: one segment fewer than ids; closed: as many as the distinct ids.
        for (int f = 0; f < notch->fronts.Count(); ++f) EXPECT_EQ(notch->front_geometry[f].Count(), notch->fronts[f].Count() - 1);
        // Where an end centre is slid along a sloping front, the tube's end corner is the slid
        // root tip, not the front point its vertex names: only the edge pairing holds there.
        ExpectClosed(*notch, k.slidEnds ? 0.0 : 1e-8);
        EXPECT_GT(std::abs(EnclosedVolume(*notch, 8)), 0.0);
        // Vertex ids run from 0 without a gap.
        int largest = -1;
        for (const FlawGeometry::Patch& p : notch->patches)
            for (int j = 0; j < 3; ++j) largest = std::max(largest, p.Corner(j));
        EXPECT_EQ(notch->vertices.Count(), largest + 1);
        for (const FrontGeomSegment& s : notch->front_geometry[0]) EXPECT_EQ(s.has_draft, k.draft != 0.0);
        ExpectRoundTrip(*notch);
    }
}

TEST(NotchFlaw, LongNotchCounts)
{
    // a = 10, b = 2, r = 1, four corner segments: c = π/8, 3 side, 20 bottom, 25 mouth
    // divisions, m = 58, a front of 35 stations and 34 segments.
    const auto notch = ParametricFlaw::CreateNotch(3, {10.0, 2.0, 1.0}, WithRadius(0.05));
    ASSERT_TRUE(notch);
    const auto& slot = static_cast<const LongNotch&>(*notch);
    EXPECT_EQ(slot.num_side, 3);
    EXPECT_EQ(slot.num_bottom, 20);
    EXPECT_EQ(slot.num_mouth, 25);
    EXPECT_EQ(notch->fronts[0].Count(), 35);
    EXPECT_EQ(notch->front_geometry[0].Count(), 34);
    // 58 stations of three vertices each come first.
    const FrontGeomSegment& first = notch->front_geometry[0][0];
    EXPECT_NEAR(first.curve[0].x, 5.0, 1e-12);
    EXPECT_NEAR(first.curve[0].y, 0.0, 1e-12);
    EXPECT_GE(notch->vertices.Count(), 3 * 58);
    // No stations without a length or corner radius.
    const auto empty = ParametricFlaw::CreateNotch(3, {0.0, 2.0, 1.0}, WithRadius(0.05));
    EXPECT_EQ(empty->patches.Count(), 0);
    EXPECT_EQ(empty->front_geometry.Count(), 0);
}

TEST(NotchFlaw, StationCountsFollowTheAspect)
{
    struct Case {
        double a, b;
        int stations;
    };
    for (const Case& k : {Case{2.0, 1.0, 100}, Case{10.0, 1.0, 200}, Case{0.1, 1.0, 200}, Case{1.99, 1.0, 50}}) {
        const auto notch = ParametricFlaw::CreateNotch(0, {k.a, k.b}, WithRadius(0.01));
        EXPECT_EQ(notch->front_geometry[0].Count(), k.stations) << k.a;
    }
}

TEST(NotchFlaw, DraftedFlanksAreFacetsFromTheApex)
{
    const auto notch = ParametricFlaw::CreateNotch(0, {2.0, 2.0}, WithRadius(0.1, 20.0));
    const auto& ellipse = static_cast<const EllipseNotch&>(*notch);
    // c = (ρ / sin θd + (a - ρ)) tan θd with θd = 10°.
    const double td = 10.0 * kPi / 180.0;
    EXPECT_NEAR(ellipse.draft_apex.z, (0.1 / std::sin(td) + 1.9) * std::tan(td), 1e-12);
    // A drafted station: the line from the apex touches the root circle at the upper point.
    const EllipseNotch::Draft s = ellipse.DraftStation(0.3);
    const Vec3D centre = s.tip - 0.1 * s.direction;
    const Vec3D nu(std::cos(s.psi) * std::cos(s.phi), std::sin(s.psi) * std::cos(s.phi), std::sin(s.phi));
    const Vec3D upper = centre + 0.1 * nu;
    EXPECT_NEAR((upper - ellipse.draft_apex).Dot(nu), 0.0, 1e-9);
    // For a circle the flank makes θd with the mid-plane everywhere: the root arc's half-angle
    // is π/2 - θd.
    EXPECT_NEAR(s.phi, kPi / 2.0 - td, 1e-9);
    // The solid of revolution: cones from the apex to the upper and lower points (radius
    // ru, height ±zu) and, between, the root arc about the circle of radius R - ρ.
    const double rho = 0.1, rc = 2.0 - rho;
    const double zu = rho * std::sin(s.phi);
    const double ru = rc + rho * std::cos(s.phi);
    const double c = ellipse.draft_apex.z;
    const double cones = 2.0 * kPi * ru * ru * (c - zu) / 3.0;
    const double arc = kPi * (rc * rc * 2.0 * zu + 2.0 * rc * (zu * std::sqrt(rho * rho - zu * zu) + rho * rho * std::asin(zu / rho)) +
                              2.0 * rho * rho * zu - 2.0 * zu * zu * zu / 3.0);
    // 48 stations round the circle: the polygon holds sin(h)/h of the disc.
    EXPECT_NEAR(std::abs(EnclosedVolume(*notch, 8)), cones + arc, 0.01 * (cones + arc));
    ExpectClosed(*notch, 1e-8);
}

TEST(NotchFlaw, FindThirdsOfAStraightSegment)
{
    struct Line : NotchParamFlaw::FindThirds {
        int calls = 0;
        Vec3D Evaluate(double t) override
        {
            ++calls;
            return Vec3D(2.0 * t, 1.0, 0.0);
        }
    };
    Line line;
    const auto t = line.Find();
    EXPECT_NEAR(t.first, 1.0 / 3.0, 1e-15);
    EXPECT_NEAR(t.second, 2.0 / 3.0, 1e-15);
    EXPECT_EQ(line.level, 2);  // the first refinement settles it
}

}  // namespace
