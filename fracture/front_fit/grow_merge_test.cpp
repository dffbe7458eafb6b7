#include "fracture/front_fit/grow_merge.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

#include "testsupport/fracture/front_fit_testing.hpp"
#include "testsupport/log_capture.hpp"

namespace {

using namespace FrontFitTesting;

// Half-penny front of radius 1 about (cx, 0, 0) on the face y = 0, in the plane z = 0,
// running from x = cx - 1 to x = cx + 1, grown radially by d.
KTools::List<FrontPoint> HalfPennyPoints(double cx, double d, int n)
{
    KTools::List<FrontPoint> points;
    for (int i = 0; i < n; ++i) {
        const double t = std::numbers::pi * (1.0 - static_cast<double>(i) / (n - 1));
        const Vec3D radial(std::cos(t), std::sin(t), 0.0);
        points.Append(GrownPoint(Vec3D(cx, 0, 0) + radial, radial, Vec3D(0, 0, 1), d, static_cast<double>(i) / (n - 1)));
    }
    return points;
}

GeomFront HalfPennyGeom(double cx)
{
    return ArcFront(Vec3D(cx, 0, 0), 1.0, std::numbers::pi, 0.0, 16);
}

// 60 points a front: the merged chain stays below 150 points, the short smoothing window.
constexpr int kPoints = 60;

class GrowMergeFixture : public ::testing::Test {
protected:
    void Build(const KTools::List<double>& centres)
    {
        box_ = MakeBox(Vec3D(-3, 0, -1), Vec3D(9, 3, 1));
        KTools::List<GeomFront> geoms;
        KTools::List<KTools::List<FrontPoint>> fronts;
        for (double cx : centres) {
            geoms.Append(HalfPennyGeom(cx));
            fronts.Append(HalfPennyPoints(cx, 0.2, kPoints));
        }
        fitter_ = MakeFitter(geoms, fronts);
        fitter_.SetSurfaceTree(box_.get());
        data_.fitter = &fitter_;
        data_.smoothType = FitFrontParams::MOVING_POLY;
        data_.polyOrder = 3;
        data_.extrapolatePercent = 2.0;
        data_.discardCount = 0;
    }

    std::unique_ptr<KTools::SearchTreePoly> box_;
    FlawFront fitter_;
    GrowMergeData data_;
};

template <typename T>
std::vector<T> Vec(const KTools::List<T>& list)
{
    return std::vector<T>(list.begin(), list.end());
}

double DistanceToCircles(const Vec3D& p, const KTools::List<double>& centres, double r)
{
    double best = 1e300;
    for (double cx : centres) best = std::min(best, std::abs(std::hypot(p.x - cx, p.y) - r));
    return best;
}

TEST_F(GrowMergeFixture, TwoHalfPenniesMergeIntoOneChain)
{
    Build({0.0, 1.8});
    ASSERT_TRUE(GrowMerge::GrowMergeFronts(data_, {1.0, 1.0}));
    ASSERT_EQ(data_.crossingPoints.Count(), 1);
    const Vec3D crossing = data_.crossingPoints[0];
    // The circles of radius 1.2 about x = 0 and x = 1.8 meet at (0.9, sqrt(1.44 - 0.81)).
    EXPECT_NEAR(crossing.x, 0.9, 1e-3);
    EXPECT_NEAR(crossing.y, std::sqrt(0.63), 1e-3);
    EXPECT_EQ(Vec(data_.mergedFronts), (std::vector<int>{0, 1}));
    EXPECT_EQ(Vec(data_.mergedForward), (std::vector<bool>{true, true}));

    const Points& M = data_.mergedNewFront;
    ASSERT_GT(M.Count(), 90);
    EXPECT_EQ(data_.mergedOldFront.Count(), M.Count());
    EXPECT_EQ(data_.mergedAxes.Count(), M.Count());
    // From front 0's free end (x = -1.2) to front 1's (x = 3.0), extended beyond both.
    EXPECT_LT(M[0].x, -1.2);
    EXPECT_GT(M[-1].x, 3.0);
    int at = 0;
    for (int i = 0; i < M.Count(); ++i)
        if ((M[i] - crossing).Length() < (M[at] - crossing).Length()) at = i;
    for (int i = 1; i < M.Count() - 1; ++i) {
        if (std::abs(i - at) <= 15) continue;
        EXPECT_LT(DistanceToCircles(M[i], {0.0, 1.8}, 1.2), 1e-3) << "point " << i << " at " << at << " of " << M.Count();
    }
    EXPECT_EQ(data_.mergedAxes[5], Vec3D(0, 0, 1));
}

TEST_F(GrowMergeFixture, HeldAndShortMultipliersGiveNoMerge)
{
    Build({0.0, 1.8});
    EXPECT_FALSE(GrowMerge::GrowMergeFronts(data_, {1.0, 0.0}));
    EXPECT_EQ(Vec(data_.heldFronts), (std::vector<int>{1}));
    EXPECT_EQ(Vec(data_.mergedFronts), (std::vector<int>{0}));
    EXPECT_FALSE(GrowMerge::GrowMergeFronts(data_, {1.0}));
    EXPECT_FALSE(GrowMerge::GrowMergeFronts(data_, {0.0, 0.0}));
    EXPECT_EQ(data_.heldFronts.Count(), 2);

    // Without a surface tree nothing is merged, with a warning.
    fitter_.SetSurfaceTree(nullptr);
    KelTest::LogCapture log;
    EXPECT_FALSE(GrowMerge::GrowMergeFronts(data_, {1.0, 1.0}));
    EXPECT_EQ(log.WarningCount(), 1);
}

TEST_F(GrowMergeFixture, PartialMergeKeepsFrontNumbers)
{
    // Front 1 lies far to the right: the chain runs 0, 2, 1, so the merging fronts sit at
    // chain positions 0 and 1 but are fronts 0 and 2.
    Build({0.0, 6.0, 1.8});
    ASSERT_TRUE(GrowMerge::GrowMergeFronts(data_, {1.0, 1.0, 1.0}));
    EXPECT_EQ(Vec(data_.mergedFronts), (std::vector<int>{0, 2}));
    EXPECT_EQ(Vec(data_.unmergedFronts), (std::vector<int>{1}));
    ASSERT_EQ(data_.unmergedNewFronts.Count(), 1);
    const Points& U = data_.unmergedNewFronts[0];
    ASSERT_EQ(U.Count(), kPoints + 2);
    // Extended at each end by 2e percent of its length (e = 2, discard 0) along the end line.
    const double length = std::numbers::pi * 1.2;
    EXPECT_NEAR((U[0] - U[1]).Length(), 0.04 * length, 0.002 * length);
    EXPECT_NEAR((U[-1] - U[-2]).Length(), 0.04 * length, 0.002 * length);
    EXPECT_LT(U[0].y, 0.0);
    EXPECT_EQ(data_.unmergedOldFronts[0].Count(), kPoints + 2);
    EXPECT_EQ(data_.unmergedAxes[0].Count(), kPoints + 2);
    EXPECT_NEAR(data_.mergedNewFront[0].x, -1.2 - 0.02 * 1.2 * std::numbers::pi * 1.4, 0.2);
}

TEST_F(GrowMergeFixture, OneFrontHoldingBothEndsIsUnknown)
{
    // Front 1 (radius 1 about x = 0.2, grown to 1.2) spans x = -1.0 .. 1.4; front 0 (about 0,
    // with a wider old front) spans -1.2 .. 1.2 ... both extremes must come from one front:
    // give front 1 a centre of 0 and a larger growth so it holds both ends.
    box_ = MakeBox(Vec3D(-3, 0, -1), Vec3D(9, 3, 1));
    fitter_ = MakeFitter({HalfPennyGeom(0.0), HalfPennyGeom(0.0)}, {HalfPennyPoints(0.0, 0.2, 40), HalfPennyPoints(0.0, 0.5, 40)});
    fitter_.SetSurfaceTree(box_.get());
    data_.fitter = &fitter_;
    data_.polyOrder = 3;
    KelTest::LogCapture log;
    EXPECT_FALSE(GrowMerge::GrowMergeFronts(data_, {1.0, 1.0}));
    EXPECT_EQ(log.Warnings("Unknown case of grow/merge"), 1);
}

// One front that crosses itself: the nodal cubic x = u^2 - 1, y = u^3 - u (node at u = +-1).
void SetLoop(FlawFront& fitter, double uMax, int n)
{
    Points fresh;
    Points old;
    KTools::List<KTools::Basis> axes;
    for (int i = 0; i < n; ++i) {
        const double u = -uMax + 2.0 * uMax * i / (n - 1);
        fresh.Append(Vec3D(u * u - 1.0, u * u * u - u, 0.0));
        old.Append(Vec3D(0.9 * (u * u - 1.0), 0.9 * (u * u * u - u), 0.0));
        KTools::Basis b;
        b.e2 = Vec3D(0, 0, 1);
        axes.Append(b);
    }
    fitter.newPoints = {fresh};
    fitter.oldPoints = {old};
    fitter.oldAxes = {axes};
}

TEST_F(GrowMergeFixture, SelfCrossingFrontCloses)
{
    box_ = MakeBox(Vec3D(-3, -3, -1), Vec3D(3, 3, 1));
    fitter_.SetSurfaceTree(box_.get());
    data_.fitter = &fitter_;
    data_.polyOrder = 3;
    SetLoop(fitter_, 1.5, 60);
    ASSERT_TRUE(GrowMerge::GrowMergeFronts(data_, {1.0}));
    ASSERT_EQ(data_.crossingPoints.Count(), 1);
    EXPECT_NEAR(data_.crossingPoints[0].x, 0.0, 0.05);
    EXPECT_NEAR(data_.crossingPoints[0].y, 0.0, 0.05);
    const Points& M = data_.mergedNewFront;
    ASSERT_GT(M.Count(), 10);
    EXPECT_EQ(M[0], M[-1]);
    EXPECT_EQ(data_.mergedOldFront[0], data_.mergedOldFront[-1]);
    EXPECT_EQ(data_.mergedOldFront.Count(), M.Count());

    // A loop of five points or fewer cannot be closed.
    SetLoop(fitter_, 1.5, 10);
    EXPECT_FALSE(GrowMerge::GrowMergeFronts(data_, {1.0}));
}

TEST(GrowMergeHelpers, SegmentCrossingAndSmoothing)
{
    double s = -1.0;
    EXPECT_TRUE(GrowMerge::SegmentCrossing(Vec3D(0, 0, 0), Vec3D(2, 0, 0), Vec3D(1, -1, 0), Vec3D(1, 1, 0), s));
    EXPECT_DOUBLE_EQ(s, 0.5);
    // Touching at the first segment's end counts; parallel segments never cross.
    EXPECT_TRUE(GrowMerge::SegmentCrossing(Vec3D(0, 0, 0), Vec3D(1, 0, 0), Vec3D(1, -1, 0), Vec3D(1, 1, 0), s));
    EXPECT_DOUBLE_EQ(s, 1.0);
    EXPECT_FALSE(GrowMerge::SegmentCrossing(Vec3D(0, 0, 0), Vec3D(1, 0, 0), Vec3D(0, 0, 0), Vec3D(1, 0, 0), s));
    EXPECT_FALSE(GrowMerge::SegmentCrossing(Vec3D(0, 0, 0), Vec3D(1, 0, 0), Vec3D(2, -1, 0), Vec3D(2, 1, 0), s));

    // A cubic sampled at even parameters is reproduced exactly by the moving polynomial.
    Points cubic;
    for (int i = 0; i < 40; ++i) {
        const double x = i / 39.0;
        cubic.Append(Vec3D(x, x * x * x - x, 0.5 * x * x));
    }
    const Points smoothed = GrowMerge::MovingPolySmooth(cubic, 3);
    ASSERT_EQ(smoothed.Count(), 40);
    for (int i = 0; i < 40; ++i) EXPECT_LT((smoothed[i] - cubic[i]).Length(), 1e-12);
    const Points resampled = GrowMerge::SplineResample(cubic);
    EXPECT_EQ(resampled.Count(), 40);

    GrowMergeData data;
    data.mergedFronts = {1, 2};
    data.heldFronts = {0};
    data.mergedNewFront = cubic;
    data.allNewFronts = {cubic};
    data.Reset();
    EXPECT_EQ(data.mergedFronts.Count(), 0);
    EXPECT_EQ(data.heldFronts.Count(), 0);
    EXPECT_EQ(data.mergedNewFront.Count(), 0);
    EXPECT_EQ(data.allNewFronts.Count(), 1);
}

}  // namespace
