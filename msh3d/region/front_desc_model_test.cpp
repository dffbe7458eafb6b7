// Front descriptions built from the solid model and their queries: arc length of a circular
// front in closed form, the rotation of a closed front's segment list, lookups at junctions,
// frames, ring crossings and model-edge points against hand geometry, and the failure answers
// of the queries that place template rings.
#include "msh3d/region/front_desc.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "msh3d/region/solid/solid_model.hpp"

namespace {

using KTools::List;
using KTools::Vec3D;
using Msh3D::FrontDesc;
using Msh3D::SolidModel;

constexpr double kPi = 3.14159265358979323846;
constexpr int kCentre = 100;

// A flat fan in the plane z = 0: rim vertices 0 .. n-1 at angles 2 pi k / n on a circle of
// radius r about `centre`, one triangle (centre, k, k + 1) per rim edge with the regions that
// `regions` gives for k.
struct Fan {
    Fan(int n, double r, const Vec3D& centre, const std::function<KTools::UPair<int>(int)>& regions) : radius(r), o(centre)
    {
        for (int k = 0; k < n; ++k) {
            const int ids[3] = {kCentre, k, (k + 1) % n};
            const Vec3D corners[3] = {centre, Rim(k, n), Rim((k + 1) % n, n)};
            const KTools::UPair<int> sides = regions(k);
            model.AddTriangle(k + 1, 1, sides.first, sides.second, ids, corners, false);
        }
    }
    Vec3D Rim(int k, int n) const
    {
        const double a = 2.0 * kPi * k / n;
        return o + Vec3D(std::cos(a), std::sin(a), 0.0) * radius;
    }

    SolidModel model;
    double radius;
    Vec3D o;
};

KTools::UPair<int> Inside(int) { return {0, 0}; }

// The closed chain 0, 1, .., n-1, 0.
List<List<int>> ClosedChain(int n)
{
    List<int> chain;
    for (int k = 0; k <= n; ++k) chain.Append(k % n);
    return List<List<int>>{chain};
}

// The 45-degree cubic arc from angle a0 about centre o of radius r: inner control points
// (4/3) tan(pi / 16) r along the end tangents; the direction curve is the outward radial.
FrontGeomSegment QuarterArc(const Vec3D& o, double r, double a0)
{
    const double a1 = a0 + kPi / 4.0;
    const double k = 4.0 / 3.0 * std::tan(kPi / 16.0) * r;
    const Vec3D e0(std::cos(a0), std::sin(a0), 0.0), e1(std::cos(a1), std::sin(a1), 0.0);
    const Vec3D t0(-e0.y, e0.x, 0.0), t1(-e1.y, e1.x, 0.0);
    const Vec3D points[4] = {o + e0 * r, o + e0 * r + t0 * k, o + e1 * r - t1 * k, o + e1 * r};
    const Vec3D dirs[4] = {e0, e0 + t0 * (k / r), e1 - t1 * (k / r), e1};
    const double drafts[4] = {0.0, 0.0, 0.0, 0.0};
    return FrontGeomSegment(points, dirs, drafts, false);
}

double AngleAbout(const Vec3D& o, const Vec3D& p) { return std::atan2(p.y - o.y, p.x - o.x); }

// --- Construction from the model.

TEST(FrontDescModel, CircularFrontOfCubicArcsHasTheCircleLength)
{
    const double r = 3.7;
    const Vec3D o(0.4, -1.1, 2.0);
    Fan fan(8, r, o, Inside);
    List<List<FrontGeomSegment>> geometry;
    geometry.AppendDefault();
    for (int k = 0; k < 8; ++k) geometry[0].Append(QuarterArc(o, r, k * kPi / 4.0));
    FrontDesc front(0.5, true, ClosedChain(8), &geometry, fan.model, false);
    ASSERT_EQ(front.segments.Count(), 8);
    EXPECT_EQ(front.startOffset, 0.0);  // no segment has the outside behind it

    EXPECT_NEAR(front.LengthBetween(0.0, 1.0), 2.0 * kPi * r, 1e-5 * 2.0 * kPi * r);
    EXPECT_NEAR(front.length, 2.0 * kPi * r, 1e-5 * 2.0 * kPi * r);
    for (int k = 0; k <= 8; ++k) {
        const Vec3D p = front.PointAt(k / 8.0);
        EXPECT_LT((p - fan.model.GetVertexPoint(k % 8)).Length(), 1e-12 * r) << k;
    }
    // On the circle with the angle growing all the way round.
    double previous = AngleAbout(o, front.PointAt(0.0));
    double turned = 0.0;
    for (int i = 1; i <= 2000; ++i) {
        const Vec3D p = front.PointAt(i / 2000.0);
        EXPECT_NEAR((p - o).Length(), r, 1e-5 * r) << i;
        double step = AngleAbout(o, p) - previous;
        if (step < -kPi) step += 2.0 * kPi;
        EXPECT_GT(step, 0.0) << i;
        turned += step;
        previous = AngleAbout(o, p);
    }
    EXPECT_NEAR(turned, 2.0 * kPi, 1e-12);
    // Additive over any split, and a whole number of segments is that share of the length.
    const double cuts[][3] = {{0.0, 0.3, 1.0}, {0.05, 0.125, 0.9}, {0.2, 0.21, 0.7}, {0.6, 0.61, 0.62}};
    for (const auto& c : cuts)
        EXPECT_NEAR(front.LengthBetween(c[0], c[1]) + front.LengthBetween(c[1], c[2]), front.LengthBetween(c[0], c[2]),
                    1e-12 * r);
    EXPECT_NEAR(front.LengthBetween(0.25, 0.625), 0.375 * front.length, 1e-12 * r);
    // Inside one segment the length is proportional to the local parameter.
    EXPECT_NEAR(front.LengthBetween(0.01, 0.1), front.SegmentLength(0) * 0.09 * 8.0, 1e-12 * r);
}

TEST(FrontDescModel, ClosedFrontStartsInTheMiddleOfTheOutsideRun)
{
    struct Case {
        int first, last;  // segments whose first surface has the outside (-1) behind it
        int start;        // old index of the new first segment
        double offset;
    };
    const Case cases[] = {{3, 5, 4, 0.4}, {3, 6, 4, 0.45}, {-1, -1, 0, 0.0}, {0, 9, 0, 0.0},
                          {8, 11, 9, 0.95}, {1, 1, 1, 0.1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "outside " << c.first << ".." << c.last);
        // A run past the last segment wraps to the first ones.
        auto outside = [&](int k) { return c.first >= 0 && ((k >= c.first && k <= c.last) || k + 10 <= c.last); };
        Fan fan(10, 2.0, Vec3D(), [&](int k) { return outside(k) ? KTools::UPair<int>{-1, 3} : KTools::UPair<int>{3, 3}; });
        FrontDesc front(0.5, true, ClosedChain(10), nullptr, fan.model, false);
        ASSERT_EQ(front.segments.Count(), 10);
        EXPECT_EQ(front.segments[0].vertex0, c.start);
        EXPECT_NEAR(front.startOffset, c.offset, 1e-15);
        for (int k = 0; k < 10; ++k) {
            EXPECT_EQ(front.segments[k].vertex0, (c.start + k) % 10);
            EXPECT_EQ(front.segments[k].surfs[0].region1, outside((c.start + k) % 10) ? -1 : 3);
        }
        EXPECT_EQ(front.segments[0].start, 0.0);
        EXPECT_EQ(front.segments[9].end, 1.0);
    }
}

TEST(FrontDescModel, VertexPairsWithoutAnEdgeAreSkipped)
{
    Fan fan(8, 1.0, Vec3D(), Inside);
    const List<List<int>> chains{List<int>{0, 1, 2, 4, 5}, List<int>{6, 7}};
    FrontDesc front(0.25, false, chains, nullptr, fan.model, false);
    ASSERT_EQ(front.segments.Count(), 4);  // 0-1, 1-2, 4-5, 6-7
    const int starts[] = {0, 1, 4, 6};
    for (int k = 0; k < 4; ++k) {
        const FrontDesc::SegData& s = front.segments[k];
        EXPECT_EQ(s.vertex0, starts[k]);
        EXPECT_EQ(s.vertex1, starts[k] + 1);
        // Equal chords: equal shares of the parameter.
        EXPECT_NEAR(s.start, k / 4.0, 1e-15);
        EXPECT_EQ(s.end, k == 3 ? 1.0 : front.segments[k + 1].start);
        EXPECT_EQ(s.radiusStart, 0.25);
        EXPECT_EQ(s.radiusEnd, 0.25);
        // The front curve follows the straight rim edge, thirds at thirds.
        for (int i = 0; i <= 3; ++i) {
            const Vec3D expected = fan.Rim(starts[k], 8) * (1.0 - i / 3.0) + fan.Rim(starts[k] + 1, 8) * (i / 3.0);
            EXPECT_LT((s.geom.frontCurve().Evaluate(i / 3.0) - expected).Length(), 1e-12);
        }
        EXPECT_FALSE(s.geom.hasProfile());
        ASSERT_EQ(s.surfs.Count(), 1);
        // The single face of the edge: kind 0, its direction in the face, away from the rim
        // edge towards the centre; the crack extends the other way.
        EXPECT_EQ(s.surfs[0].kind, 0);
        const Vec3D mid = (fan.Rim(starts[k], 8) + fan.Rim(starts[k] + 1, 8)) * 0.5;
        const Vec3D inward = (fan.o - mid).Normalized();
        for (int i = 0; i < 4; ++i) EXPECT_LT((s.surfs[0].dirCurve[i] - inward).Length(), 1e-9) << k << " " << i;
        EXPECT_LT((front.ExtensionDirAt(0.5 * (s.start + s.end)) + inward).Length(), 1e-9);
    }
    EXPECT_EQ(front.ProfileAt(0.3), 0.0);
}

TEST(FrontDescModel, NoSegmentOrNoLengthLeavesAnEmptyFront)
{
    Fan fan(8, 1.0, Vec3D(), Inside);
    // No vertex pair of the chain is joined by a model edge.
    {
        FrontDesc front(0.25, false, List<List<int>>{List<int>{0, 2, 4, 6}}, nullptr, fan.model, false);
        EXPECT_EQ(front.segments.Count(), 0);
        EXPECT_EQ(front.length, 0.0);
        Vec3D point(7, 7, 7);
        EXPECT_FALSE(front.PlaneCrossing(0.5, 0, Vec3D(0, 0, 1), 0.0, point));
        EXPECT_FALSE(front.NormalPlaneCrossing(0.5, 0, 0.0, point));
        EXPECT_FALSE(front.ModelEdgePointAt(0.5, fan.model, point));
        EXPECT_EQ(point.x, 7.0);
        EXPECT_EQ(front.ParamOfPoint(Vec3D()), -1.0);
    }
    // Every segment of zero length (all control points at one place).
    {
        List<List<FrontGeomSegment>> geometry;
        geometry.AppendDefault();
        const Vec3D p[4] = {Vec3D(1, 0, 0), Vec3D(1, 0, 0), Vec3D(1, 0, 0), Vec3D(1, 0, 0)};
        const Vec3D d[4] = {Vec3D(1, 0, 0), Vec3D(1, 0, 0), Vec3D(1, 0, 0), Vec3D(1, 0, 0)};
        const double drafts[4] = {0, 0, 0, 0};
        for (int k = 0; k < 3; ++k) geometry[0].Append(FrontGeomSegment(p, d, drafts, false));
        FrontDesc front(0.25, false, List<List<int>>{List<int>{0, 1, 2, 3}}, &geometry, fan.model, false);
        EXPECT_EQ(front.segments.Count(), 0);
        EXPECT_EQ(front.length, 0.0);
        Msh3D::NotchDesc notch(0.1, 0.25, false, List<List<int>>{List<int>{0, 1, 2, 3}}, &geometry, fan.model);
        EXPECT_EQ(notch.segments.Count(), 0);
        EXPECT_EQ(notch.notchSegs.Count(), 0);
        EXPECT_TRUE(notch.isNotch);
    }
    // A front from given segments whose only segment has no length.
    {
        FrontDesc front(0.25, false);
        front.AddSegment(FrontDesc::Line(Vec3D(1, 2, 3), Vec3D(1, 2, 3), Vec3D(1, 0, 0), 0));
        front.Finish();
        EXPECT_EQ(front.segments.Count(), 0);
        EXPECT_EQ(front.length, 0.0);
    }
}

TEST(FrontDescModel, NotchDescriptionCarriesTheNotchRadiusPerSegment)
{
    Fan fan(8, 1.0, Vec3D(), Inside);
    Msh3D::NotchDesc notch(0.1, 0.6, true, ClosedChain(8), nullptr, fan.model);
    ASSERT_EQ(notch.segments.Count(), 8);
    ASSERT_EQ(notch.notchSegs.Count(), 8);
    EXPECT_TRUE(notch.isNotch);
    EXPECT_FALSE(notch.halfTemplates);
    for (const auto& s : notch.notchSegs) {
        EXPECT_EQ(s.radiusStart, 0.1);
        EXPECT_EQ(s.radiusEnd, 0.1);
    }
    EXPECT_EQ(notch.NotchRadiusAt(0.3), 0.1);
    EXPECT_EQ(notch.RadiusAt(0.3), 0.6);
}

TEST(FrontDescModel, SurfacesRoundAnEdgeOfFourFaces)
{
    // Four fins round the edge 1 -> 2 along z, fin i towards angle i x 90 degrees; fin 0 is a
    // crack face inside region 10, the wedges beyond are regions 10, 11, 12.
    SolidModel model;
    const Vec3D bottom(0, 0, 0), top(0, 0, 1);
    const int regions[4][2] = {{10, 10}, {10, 11}, {11, 12}, {12, 10}};
    for (int i = 0; i < 4; ++i) {
        const double a = i * kPi / 2.0;
        const int ids[3] = {1, 2, 10 + i};
        const Vec3D corners[3] = {bottom, top, Vec3D(std::cos(a), std::sin(a), 0.5)};
        model.AddTriangle(i + 1, 1, regions[i][0], regions[i][1], ids, corners, false);
    }
    FrontDesc front(0.2, false, List<List<int>>{List<int>{1, 2}}, nullptr, model, false);
    ASSERT_EQ(front.segments.Count(), 1);
    const FrontDesc::SegData& s = front.segments[0];
    ASSERT_EQ(s.surfs.Count(), 4);
    // The crack face first, region 10 behind the front and nothing on its other side.
    EXPECT_EQ(std::abs(s.surfs[0].face), 1);
    EXPECT_EQ(s.surfs[0].kind, 1);
    EXPECT_EQ(s.surfs[0].region0, -1);
    EXPECT_EQ(s.surfs[0].region1, 10);
    int seen = 0;
    for (int j = 0; j < 4; ++j) {
        const int fin = std::abs(s.surfs[j].face) - 1;
        seen |= 1 << fin;
        if (j > 0) {
            EXPECT_EQ(s.surfs[j].kind, 3);
            const int lo = std::min(s.surfs[j].region0, s.surfs[j].region1);
            const int hi = std::max(s.surfs[j].region0, s.surfs[j].region1);
            EXPECT_EQ(lo, std::min(regions[fin][0], regions[fin][1]));
            EXPECT_EQ(hi, std::max(regions[fin][0], regions[fin][1]));
        }
        // The direction in the face away from the edge, along the front.
        const double a = fin * kPi / 2.0;
        for (int i = 0; i < 4; ++i)
            EXPECT_LT((s.surfs[j].dirCurve[i] - Vec3D(std::cos(a), std::sin(a), 0.0)).Length(), 1e-9) << j;
        // Round the edge: each next fin is a neighbour of the last, never the one opposite.
        if (j > 0) {
            const int previous = std::abs(s.surfs[j - 1].face) - 1;
            EXPECT_EQ((fin - previous + 4) % 2, 1) << j;
        }
    }
    EXPECT_EQ(seen, 15);
    // With more than one surface the crack extends along the reversed bisector of the first and
    // last surfaces, which are neighbouring fins at a right angle.
    const Vec3D d0 = s.surfs[0].dirCurve[0], d3 = s.surfs[3].dirCurve[0];
    const Vec3D bisector = (d0 + d3).Normalized();
    EXPECT_LT((front.ExtensionDirAt(0.5) + bisector).Length(), 1e-9);
}

TEST(FrontDescModel, BisectorOfTwoSurfaces)
{
    FrontDesc front(0.5, false);
    front.AddSegment(FrontDesc::Line(Vec3D(0, 0, 0), Vec3D(0, 0, 1), Vec3D(1, 0, 0), 0));
    front.Finish();
    FrontDesc::SegData& s = front.segments[0];
    s.surfs.Append(s.surfs[0]);
    struct Case {
        Vec3D d1, d2, expected;
    };
    const double r = std::sqrt(0.5);
    const Case cases[] = {
        {Vec3D(0, 1, 0), Vec3D(0, 1, 0), Vec3D(0, -1, 0)},  // coincident faces: -D2
        {Vec3D(-1, 0, 0), Vec3D(0, 1, 0), Vec3D(r, -r, 0)},
        {Vec3D(0, -1, 0), Vec3D(0, 1, 0), Vec3D(1, 0, 0)},  // a flat crack: straight ahead
    };
    for (const Case& c : cases) {
        for (int i = 0; i < 4; ++i) {
            s.surfs[0].dirCurve[i] = c.d1;
            s.surfs[1].dirCurve[i] = c.d2;
        }
        Vec3D out[4];
        front.BisectorDirections(0, out);
        for (int i = 0; i < 4; ++i) EXPECT_LT((out[i] - c.expected).Length(), 1e-7) << i;
    }
}

TEST(FrontDescModel, StraightSegmentsEvenOutTheirDirections)
{
    const Vec3D x(1, 0, 0), y(0, 1, 0);
    const double r = std::sqrt(0.5);
    // Surface directions that bulge along the segment; smoothing makes them linear from start
    // to end, and averages them at a junction of two straight segments unless it is a kink.
    auto make = [&](FrontDesc& front, int count) {
        for (int k = 0; k < count; ++k) {
            front.AddSegment(FrontDesc::Line(Vec3D(0, 0, k), Vec3D(0, 0, k + 1), Vec3D(1, 0, 0), 0));
            Vec3D* d = front.segments[k].surfs[0].dirCurve;
            d[0] = k == 0 ? x : y;
            d[1] = Vec3D(0.2, 0.9, 0.0);
            d[2] = Vec3D(0.9, 0.2, 0.0);
            d[3] = k == 0 ? y : x;
        }
        front.Finish();
    };
    {
        FrontDesc one(0.5, false);
        make(one, 1);
        one.SmoothStraightSegments(List<int>(), SolidModel());
        for (const double u : {0.0, 0.25, 0.5, 0.8, 1.0})
            EXPECT_LT((one.SurfaceDirAt(u, 0, 0) - (x * (1.0 - u) + y * u)).Length(), 1e-6) << u;
    }
    {
        FrontDesc two(0.5, false);
        make(two, 2);
        two.SmoothStraightSegments(List<int>(), SolidModel());
        // Segment 0 runs x -> y, segment 1 y -> x: the junction takes the mean of y and y.
        EXPECT_LT((two.segments[0].surfs[0].dirCurve[3] - y).Length(), 1e-12);
        EXPECT_LT((two.segments[1].surfs[0].dirCurve[0] - y).Length(), 1e-12);
    }
    {
        FrontDesc two(0.5, false);
        make(two, 2);
        two.segments[1].surfs[0].dirCurve[0] = x;  // turned: the junction mean lies between
        two.SmoothStraightSegments(List<int>(), SolidModel());
        EXPECT_LT((two.segments[0].surfs[0].dirCurve[3] - Vec3D(r, r, 0)).Length(), 1e-12);
        EXPECT_LT((two.segments[1].surfs[0].dirCurve[0] - Vec3D(r, r, 0)).Length(), 1e-12);
    }
    {
        FrontDesc kinked(0.5, false);
        make(kinked, 2);
        kinked.segments[1].surfs[0].dirCurve[0] = x;
        kinked.SmoothStraightSegments(List<int>{0}, SolidModel());
        EXPECT_LT((kinked.segments[0].surfs[0].dirCurve[3] - y).Length(), 1e-12);
        EXPECT_LT((kinked.segments[1].surfs[0].dirCurve[0] - x).Length(), 1e-12);
    }
}

// --- Queries.

// A straight front along z from 0 to `lengths` summed, one Line segment per length, the crack
// extending along +x.
void StraightFront(FrontDesc& front, const List<double>& lengths)
{
    double z = 0.0;
    for (const double l : lengths) {
        front.AddSegment(FrontDesc::Line(Vec3D(0, 0, z), Vec3D(0, 0, z + l), Vec3D(1, 0, 0), 0));
        z += l;
    }
    front.Finish();
}

TEST(FrontQueries, LookupModesNearJunctions)
{
    // Four segments with the junction between segments 1 and 2 moved to `junction`; the
    // parameter 0.5 then lies just before or just after it.
    struct Case {
        double junction;
        int mode;
        int expected;
    };
    const Case cases[] = {
        {0.5005, 0, 1}, {0.5005, 1, 1}, {0.5005, 3, 1}, {0.5005, 2, 2},
        {0.4995, 0, 2}, {0.4995, 1, 1}, {0.4995, 3, 1}, {0.4995, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "junction " << c.junction << " mode " << c.mode);
        FrontDesc front(0.5, false);
        StraightFront(front, {1.0, 1.0, 1.0, 1.0});
        front.segments[1].end = c.junction;
        front.segments[2].start = c.junction;
        EXPECT_EQ(front.FindSegment(0.5, c.mode), c.expected);
    }
    // At the very start mode 1 reads the end of the last segment; past the end mode 2 names a
    // segment beyond the last, which callers keep below the count.
    FrontDesc front(0.5, false);
    StraightFront(front, {1.0, 1.0, 1.0, 1.0});
    EXPECT_EQ(front.FindSegment(0.0, 1), -1);
    EXPECT_EQ(front.LocalParam(-1, 0.0), 1.0);
    EXPECT_EQ(front.FindSegment(1.0), 3);
    EXPECT_EQ(front.FindSegment(1.0, 2), 4);
    // The cache does not stick: a lookup far from the last one finds its own segment.
    EXPECT_EQ(front.FindSegment(0.1), 0);
    EXPECT_EQ(front.FindSegment(0.8), 3);
    EXPECT_EQ(front.lastSegment, 3);
    EXPECT_EQ(front.FindSegment(0.3), 1);
}

TEST(FrontQueries, ValuesAtAParameter)
{
    FrontDesc front(0.5, false);
    StraightFront(front, {1.0, 3.0});
    // A profile on the second segment only.
    front.segments[1].geom.draft[0] = 1.0;
    front.segments[1].geom.draft[1] = 2.0;
    front.segments[1].geom.draft[2] = 3.0;
    front.segments[1].geom.draft[3] = 4.0;
    front.segments[1].geom.has_draft = true;
    EXPECT_EQ(front.ProfileAt(0.2), 0.0);
    // Bernstein coefficients 1, 2, 3, 4 give the linear 1 + 3u.
    EXPECT_NEAR(front.ProfileAt(0.25 + 0.75 * 0.4), 1.0 + 3.0 * 0.4, 1e-14);
    // The region of the first surface, its other side when the first is outside.
    front.segments[0].surfs[0].region0 = 7;
    front.segments[0].surfs[0].region1 = -1;
    front.segments[1].surfs[0].region0 = 7;
    front.segments[1].surfs[0].region1 = 4;
    EXPECT_EQ(front.RegionAt(0.1, 0), 7);
    EXPECT_EQ(front.RegionAt(0.6, 0), 4);
    EXPECT_EQ(front.SurfaceRegionAt(0.6, 0, -1), 7);
    EXPECT_LT((front.PointAt(0.25 + 0.75 * 0.5) - Vec3D(0, 0, 2.5)).Length(), 1e-14);
    EXPECT_LT((front.TangentAt(0.6) - Vec3D(0, 0, 1)).Length(), 1e-14);
    EXPECT_LT((front.ExtensionDirAt(0.6) - Vec3D(1, 0, 0)).Length(), 1e-14);
    EXPECT_LT((front.NormalAt(0.6) - Vec3D(0, 1, 0)).Length(), 1e-14);  // T x D
    EXPECT_NEAR(front.SegmentsLength(0, 1), 4.0, 1e-13);
    EXPECT_NEAR(front.LengthBetween(0.3, 0.4), 3.0 * (0.1 / 0.75), 1e-13);
    EXPECT_NEAR(front.LengthBetween(0.1, 0.5), 0.6 * 1.0 + 3.0 / 3.0, 1e-13);
}

TEST(FrontQueries, ParamOfPointTakesTheNearerSegment)
{
    FrontDesc front(0.5, false);
    front.AddSegment(FrontDesc::Line(Vec3D(0, 0, 0), Vec3D(2, 0, 0), Vec3D(0, 1, 0), 0));
    front.AddSegment(FrontDesc::Line(Vec3D(2, 0, 0), Vec3D(2, 2, 0), Vec3D(1, 0, 0), 0));
    front.Finish();
    EXPECT_EQ(front.ParamOfPoint(Vec3D(50, 50, 50)), -1.0);
    // Nearer the second segment (0.05 from it, 0.1 from the first's line).
    EXPECT_NEAR(front.ParamOfPoint(Vec3D(1.95, 0.1, 0)), 0.5 + 0.5 * 0.05, 1e-9);
    // Nearer the first.
    EXPECT_NEAR(front.ParamOfPoint(Vec3D(1.5, 0.02, 0)), 0.5 * 0.75, 1e-9);
}

TEST(FrontQueries, SegmentFrameAveragesOnlyLikeNeighbours)
{
    // Two straight segments at a right angle: the frame just inside the second segment is the
    // mean of both when their first surfaces are of one kind, the segment's own otherwise.
    for (const bool sameKind : {true, false}) {
        SCOPED_TRACE(sameKind ? "same kind" : "different kinds");
        FrontDesc front(0.5, false);
        front.AddSegment(FrontDesc::Line(Vec3D(0, 0, 0), Vec3D(0, 0, 1), Vec3D(1, 0, 0), 0));
        front.AddSegment(FrontDesc::Line(Vec3D(0, 0, 1), Vec3D(1, 0, 1), Vec3D(0, 0, -1), 0));
        front.Finish();
        if (!sameKind) front.segments[1].surfs[0].kind = 1;
        Vec3D d, n, t;
        front.SegmentFrame(1, 0.005, 0, d, n, t);
        const double s = std::sqrt(0.5);
        if (sameKind) {
            EXPECT_LT((d - Vec3D(s, 0, -s)).Length(), 1e-14);
            EXPECT_LT((t - Vec3D(s, 0, s)).Length(), 1e-14);
        } else {
            EXPECT_LT((d - Vec3D(0, 0, -1)).Length(), 1e-14);
            EXPECT_LT((t - Vec3D(1, 0, 0)).Length(), 1e-14);
        }
        EXPECT_LT((n - t.Cross(d)).Length(), 1e-15);
        // FrameAt reads the same frame by front parameter; the single-direction queries keep
        // the segment's own values.
        Vec3D fd, fn, ft;
        front.FrameAt(0.5025, 0, fd, fn, ft);
        EXPECT_LT((fd - d).Length(), 1e-12);
        EXPECT_LT((ft - t).Length(), 1e-12);
        EXPECT_LT((front.ExtensionDirAt(0.5025, 0) - Vec3D(0, 0, -1)).Length(), 1e-12);
        EXPECT_LT((front.TangentAt(0.5025, 0) - Vec3D(1, 0, 0)).Length(), 1e-12);
        // Well inside a segment only its own values count.
        front.SegmentFrame(1, 0.5, 0, d, n, t);
        EXPECT_LT((d - Vec3D(0, 0, -1)).Length(), 1e-14);
        // The junction frame: both normals are +y, so T is the mean tangent and D = N x T.
        front.JunctionFrame(0, d, n, t);
        EXPECT_LT((n - Vec3D(0, 1, 0)).Length(), 1e-14);
        EXPECT_LT((t - Vec3D(s, 0, s)).Length(), 1e-14);
        EXPECT_LT((d - Vec3D(s, 0, -s)).Length(), 1e-14);
    }
}

TEST(FrontQueries, RingCrossingsAgainstHandGeometry)
{
    FrontDesc front(0.5, false);
    StraightFront(front, {1.0, 1.0, 2.0});
    // The ring line at angle a lies at distance 0.5 from the z axis in the direction
    // (cos a, sin a, 0): the plane z = 1.5 meets it at (0.5 cos a, 0.5 sin a, 1.5).
    for (const double a : {0.0, 0.7, 2.0, -2.5}) {
        Vec3D p;
        ASSERT_TRUE(front.PlaneCrossing(0.375, 0, Vec3D(0, 0, 1), a, p)) << a;
        EXPECT_LT((p - Vec3D(0.5 * std::cos(a), 0.5 * std::sin(a), 1.5)).Length(), 1e-12) << a;
        ASSERT_TRUE(front.NormalPlaneCrossing(0.625, 0, a, p)) << a;
        EXPECT_LT((p - Vec3D(0.5 * std::cos(a), 0.5 * std::sin(a), 2.5)).Length(), 1e-12) << a;
    }
    // The plane through the front point at z = 3 with normal (sin 30, 0, cos 30) meets the
    // ring line at angle 0 (x = 0.5) where z = 3 - 0.5 tan 30.
    Vec3D p;
    const Vec3D tilted = Vec3D(std::sin(kPi / 6.0), 0.0, std::cos(kPi / 6.0));
    ASSERT_TRUE(front.PlaneCrossing(0.75, 0, tilted, 0.0, p));
    EXPECT_LT((p - Vec3D(0.5, 0.0, 3.0 - 0.5 * std::tan(kPi / 6.0))).Length(), 1e-12);
}

TEST(FrontQueries, FailedCrossingsAnswerFalseAndLeaveThePoint)
{
    FrontDesc front(0.5, false);
    StraightFront(front, {1.0, 1.0});
    const Vec3D untouched(9, 9, 9);
    // A plane parallel to the ring line at angle 0 (x = 0.5 everywhere): no segment brackets it.
    Vec3D p = untouched;
    EXPECT_FALSE(front.PlaneCrossing(0.5, 0, Vec3D(1, 0, 0), 0.0, p));
    EXPECT_EQ(p.x, 9.0);
    // The ring line at 90 degrees runs in the plane x = 0 (up to rounding): there is no single
    // crossing point to be had.
    EXPECT_FALSE(front.PlaneCrossing(0.5, 0, Vec3D(1, 0, 0), kPi / 2.0, p));
    EXPECT_EQ(p.x, 9.0);
}

TEST(FrontQueries, ModelEdgePointRunsAlongTheEdgeBetweenTheTwoFaces)
{
    const double r = 2.0;
    Fan fan(8, r, Vec3D(1, 1, 0), Inside);
    // Along the rim from vertex 0 to 2: at the junction (vertex 1) the faces of the two
    // segments share the spoke from vertex 1 to the centre.
    FrontDesc front(0.3, false, List<List<int>>{List<int>{0, 1, 2}}, nullptr, fan.model, false);
    ASSERT_EQ(front.segments.Count(), 2);
    Vec3D p;
    ASSERT_TRUE(front.ModelEdgePointAt(0.5, fan.model, p));
    const Vec3D v1 = fan.Rim(1, 8);
    EXPECT_LT((p - (v1 + (fan.o - v1).Normalized() * 0.3)).Length(), 1e-12);

    // Two triangles apart from each other, a front along one edge of each: their faces share
    // no edge, and no face round the corner nearest the junction meets the other.
    SolidModel two;
    {
        const int a[3] = {0, 1, 2}, b[3] = {3, 4, 5};
        const Vec3D pa[3] = {Vec3D(0, 0, 0), Vec3D(1, 0, 0), Vec3D(0, 1, 0)};
        const Vec3D pb[3] = {Vec3D(5, 0, 0), Vec3D(6, 0, 0), Vec3D(5, 1, 0)};
        two.AddTriangle(1, 1, 0, 0, a, pa, false);
        two.AddTriangle(2, 1, 0, 0, b, pb, false);
    }
    FrontDesc apart(0.3, false, List<List<int>>{List<int>{0, 1}, List<int>{3, 4}}, nullptr, two, false);
    ASSERT_EQ(apart.segments.Count(), 2);
    p = Vec3D(9, 9, 9);
    for (const double t : {0.4999, 0.5, 0.5001}) {
        EXPECT_FALSE(apart.ModelEdgePointAt(t, two, p)) << t;
        EXPECT_EQ(p.x, 9.0);
    }
    // At the end of an open front there is no next segment.
    EXPECT_FALSE(front.ModelEdgePointAt(1.0, fan.model, p));
    EXPECT_EQ(p.x, 9.0);
}

}  // namespace
