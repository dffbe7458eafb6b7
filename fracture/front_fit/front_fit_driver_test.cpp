#include <algorithm>
#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "testsupport/fracture/front_fit_testing.hpp"
#include "testsupport/log_capture.hpp"

namespace {

using namespace FrontFitTesting;
using Data = FitFrontParams::FitData;

constexpr double kA = 1.0;
constexpr double kD = 0.05;

// Quarter-circle corner crack of radius 1 in the plane z = 0 of the box [0, 2] x [0, 2] x
// [-1, 1], grown radially by 0.05; the old front as 8 cubic arcs.
class QuarterCircleFit : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        box_ = MakeBox(Vec3D(0, 0, -1), Vec3D(2, 2, 1));
        fitter_ = MakeFitter({ArcFront(Vec3D(), kA, 0.0, std::numbers::pi / 2.0, 8)}, {QuarterCirclePoints(kA, kD, 100)});
        fitter_.SetSurfaceTree(box_.get());
        fitter_.refLength = 1e-3;
    }

    std::unique_ptr<KTools::SearchTreePoly> box_;
    FlawFront fitter_;
};

TEST_P(QuarterCircleFit, FittedPointsLieOnTheGrownCircle)
{
    Data entry;
    entry.fitType = GetParam();
    entry.polyOrder = 3;
    KTools::List<Data> params{entry};
    KTools::List<Points> outNew;
    KTools::List<Points> outOld;
    KTools::List<KTools::List<double>> outExt;
    KelTest::LogCapture log;
    const bool failed = fitter_.FitFrontPoints(params, {false}, outNew, outOld, outExt, true);
    EXPECT_FALSE(failed) << log.Text();
    ASSERT_EQ(outNew.Count(), 1);
    const Points& R = outNew[0];
    ASSERT_EQ(R.Count(), outExt[0].Count());
    ASSERT_GT(R.Count(), 90);

    // Both ends pushed out of the model, beyond the faces y = 0 and x = 0.
    EXPECT_LT(R[0].y, 0.0);
    EXPECT_LT(R[-1].x, 0.0);

    // The engine's own result (before the driver fills gaps): all but five points at each end
    // on the circle a + d with extension d.
    const Points& stored = fitter_.fitNewPoints[0];
    const KTools::List<double>& storedExt = fitter_.fitExtensions[0];
    for (int i = 5; i < stored.Count() - 5; ++i) {
        EXPECT_NEAR(std::hypot(stored[i].x, stored[i].y), kA + kD, 1e-6) << "point " << i;
        EXPECT_NEAR(storedExt[i], kD, 1e-6) << "point " << i;
        EXPECT_NEAR(stored[i].z, 0.0, 1e-12);
    }
    // The driver's output holds every stored point; inserted gap points lie only near the ends.
    int onCircle = 0;
    for (int i = 0; i < R.Count(); ++i)
        if (std::abs(std::hypot(R[i].x, R[i].y) - (kA + kD)) <= 1e-6) ++onCircle;
    EXPECT_GE(onCircle, stored.Count() - 10);
}

INSTANTIATE_TEST_SUITE_P(MovingPolyAndSpline, QuarterCircleFit,
                         ::testing::Values(FitFrontParams::MOVING_POLY, FitFrontParams::CUBIC_SPLINE));

// A straight through-crack front x = 0.5, 0 <= y <= 1 in the box [0, 2] x [0, 1] x [-1, 1],
// growing along +x by 0.05 + 0.05 y (so the raw new front is a straight line).
class StraightFront : public ::testing::Test {
protected:
    static constexpr int kN = 100;
    static double Ext(double y) { return 0.05 + 0.05 * y; }

    void Build(const KTools::List<int>& stalled)
    {
        box_ = MakeBox(Vec3D(0, 0, -1), Vec3D(2, 1, 1));
        KTools::List<FrontPoint> points;
        for (int i = 0; i < kN; ++i) {
            const double y = static_cast<double>(i) / (kN - 1);
            bool stop = false;
            for (int s : stalled) stop = stop || s == i;
            points.Append(GrownPoint(Vec3D(0.5, y, 0.0), Vec3D(1, 0, 0), Vec3D(0, 0, 1), stop ? 0.0 : Ext(y), y));
        }
        fitter_ = MakeFitter({LineFront(Vec3D(0.5, 0, 0), Vec3D(0.5, 1, 0), Vec3D(0, 0, 1), 8)}, {points});
        fitter_.SetSurfaceTree(box_.get());
        fitter_.refLength = 1e-3;
    }

    std::unique_ptr<KTools::SearchTreePoly> box_;
    FlawFront fitter_;
};

TEST_F(StraightFront, FixedOrderPolyKeepsTheLineAndItsExtensions)
{
    Build({});
    KTools::List<Data> params{Data()};
    KTools::List<Points> outNew;
    KTools::List<Points> outOld;
    KTools::List<KTools::List<double>> outExt;
    const bool failed = fitter_.FitFrontPoints(params, {false}, outNew, outOld, outExt, false);
    EXPECT_FALSE(failed);
    ASSERT_EQ(outNew.Count(), 1);
    const Points& R = outNew[0];
    const double length = std::hypot(1.0, 0.05);
    int inside = 0;
    for (int i = 0; i < R.Count(); ++i) {
        const Vec3D& p = R[i];
        // The line x = 0.55 + 0.05 y, z = 0, through the raw new points.
        EXPECT_NEAR(p.x, 0.55 + 0.05 * p.y, 1e-12 * length) << i;
        EXPECT_NEAR(p.z, 0.0, 1e-12 * length) << i;
        if (p.y < 0.0 || p.y > 1.0) continue;
        ++inside;
        EXPECT_NEAR(outExt[0][i], Ext(p.y), 1e-12 * length) << i;
        EXPECT_NEAR(outOld[0][i].x, 0.5, 1e-12);
    }
    EXPECT_GE(inside, kN - 10);
    // The ends reach beyond the faces y = 0 and y = 1: 2 % of the parameter range.
    EXPECT_LT(R[0].y, 0.0);
    EXPECT_GT(R[-1].y, 1.0);
    EXPECT_FALSE(params[0].isPartialFit);
}

TEST_F(StraightFront, StalledMiddlePointsMakeAPartialMovingPolyFit)
{
    Build({48, 49, 50, 51, 52});
    KTools::List<Data> params{Data()};
    KTools::List<Points> outNew;
    KTools::List<Points> outOld;
    KTools::List<KTools::List<double>> outExt;
    fitter_.FitFrontPoints(params, {false}, outNew, outOld, outExt, false);
    // By hand: the last raw point lies on the face y = 1 (not outside), so k = 99 values enter
    // the statistics: five zeros, then the 94 extensions 0.05 + 0.05 y_i in front order. The
    // second smallest is 0; the median (element 49) is the extension of point 44; the reference
    // length 1e-3 lies below the second largest and the median, which the second largest
    // exceeds less than tenfold: t = 0.1 x median.
    const double t = 0.1 * Ext(44.0 / 99.0);
    EXPECT_TRUE(params[0].isPartialFit);
    EXPECT_EQ(params[0].fitType, FitFrontParams::MOVING_POLY);
    EXPECT_EQ(params[0].polyOrder, 2);
    EXPECT_EQ(params[0].mvPolyRange, 5);
    EXPECT_DOUBLE_EQ(params[0].partialExtensionTol, t);
}

TEST(FitFrontPointsEdges, PassThroughCopiesAndFailures)
{
    auto box = MakeBox(Vec3D(0, 0, -1), Vec3D(2, 2, 1));
    const GeomFront arc = ArcFront(Vec3D(), 1.0, 0.0, std::numbers::pi / 2.0, 8);
    // Three fronts, one settings entry: copies are appended; all-zero extensions pass through.
    FlawFront fitter = MakeFitter({arc}, {QuarterCirclePoints(1.0, 0.0, 20), QuarterCirclePoints(1.0, 0.0, 20),
                                          QuarterCirclePoints(1.0, 0.0, 20)});
    fitter.SetSurfaceTree(box.get());
    Data entry;
    entry.polyOrder = 5;
    KTools::List<Data> params{entry};
    KTools::List<Points> outNew;
    KTools::List<Points> outOld;
    KTools::List<KTools::List<double>> outExt;
    EXPECT_FALSE(fitter.FitFrontPoints(params, {}, outNew, outOld, outExt, true));
    ASSERT_EQ(params.Count(), 3);
    EXPECT_EQ(params[2].polyOrder, 5);
    ASSERT_EQ(outNew.Count(), 3);
    EXPECT_EQ(outNew[1].Count(), 20);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(outNew[1][i], fitter.oldPoints[1][i]);

    // Two points only: the step fails at once with no output.
    FlawFront tiny = MakeFitter({arc}, {QuarterCirclePoints(1.0, 0.1, 2)});
    tiny.SetSurfaceTree(box.get());
    KelTest::LogCapture log;
    EXPECT_TRUE(tiny.FitFrontPoints(params, {}, outNew, outOld, outExt, true));
    EXPECT_EQ(outNew.Count(), 0);
    EXPECT_EQ(log.Warnings("Front fitting failed"), 1);
}

TEST(FitFrontPointsEdges, MissingSurfaceOrOldPointsFail)
{
    const GeomFront arc = ArcFront(Vec3D(), 1.0, 0.0, std::numbers::pi / 2.0, 8);
    FlawFront fitter = MakeFitter({arc}, {QuarterCirclePoints(1.0, 0.05, 30)});
    KTools::List<Data> params;
    KTools::List<Points> outNew;
    KTools::List<Points> outOld;
    KTools::List<KTools::List<double>> outExt;
    {
        KelTest::LogCapture log;
        EXPECT_TRUE(fitter.FitFrontPoints(params, {}, outNew, outOld, outExt, true));
        EXPECT_EQ(log.WarningCount(), 1);
    }

    // A front of the step without old points has no geometry front: it fails, the other fits.
    KTools::List<FrontPoint> noCoords = QuarterCirclePoints(1.0, 0.05, 30);
    for (FrontPoint& p : noCoords) p.mask &= ~FrontPoint::kCoord;
    auto box = MakeBox(Vec3D(0, 0, -1), Vec3D(2, 2, 1));
    FlawFront mixed = MakeFitter({arc}, {QuarterCirclePoints(1.0, 0.05, 30), noCoords});
    EXPECT_EQ(mixed.geomFrontIndex[0], 0);
    EXPECT_EQ(mixed.geomFrontIndex[1], -1);
    mixed.SetSurfaceTree(box.get());
    mixed.refLength = 1e-3;
    KTools::List<Data> moving{Data()};
    moving[0].fitType = FitFrontParams::MOVING_POLY;
    KelTest::LogCapture log;
    EXPECT_TRUE(mixed.FitFrontPoints(moving, {}, outNew, outOld, outExt, true));
    EXPECT_EQ(outNew.Count(), 2);
    EXPECT_EQ(log.Warnings("Front fitting failed"), 1);
}

TEST(FitFrontDataEditors, SwitchSplitAndPartial)
{
    FlawFront fitter;
    KTools::List<Data> params{Data()};
    fitter.autoAdjust = true;
    fitter.SwitchToMovingPoly(params, 0, 1, 2, 5);
    EXPECT_EQ(params[0].fitType, FitFrontParams::MOVING_POLY);
    EXPECT_EQ(params[0].polyOrder, 2);
    EXPECT_EQ(params[0].mvPolyRange, 5);
    EXPECT_EQ(params[0].discardStart, 1);
    EXPECT_EQ(params[0].discardEnd, 1);
    EXPECT_DOUBLE_EQ(params[0].extrapolateStart, 2.5);
    fitter.SwitchToMovingPoly(params, 0, 0, 4, 25);
    EXPECT_EQ(params[0].polyOrder, 4);
    EXPECT_EQ(params[0].mvPolyRange, 25);
    EXPECT_EQ(params[0].discardStart, 0);

    // Runs: the last value joins the final run only when of the same kind.
    const auto runs = FlawFront::SplitExtensionRuns({0.0, 0.0, 1.0, 1.0, 1.0, 0.0}, 0.5);
    ASSERT_EQ(runs.Count(), 2);
    EXPECT_EQ(runs[0].first, 1);
    EXPECT_EQ(runs[0].second, 2);
    EXPECT_EQ(runs[1].first, 0);
    EXPECT_EQ(runs[1].second, 3);

    // Two long runs and a small range: the partial fit widens the range to 15.
    KTools::List<double> ext;
    for (int i = 0; i < 100; ++i) ext.Append(i < 50 ? 0.0 : 1.0);
    fitter.fitExtensions = {ext};
    params[0] = Data();
    fitter.AdaptPartialFit(params, 0, 0.5);
    EXPECT_EQ(params[0].fitType, FitFrontParams::MOVING_POLY);
    EXPECT_EQ(params[0].polyOrder, 2);
    EXPECT_EQ(params[0].mvPolyRange, 15);
    EXPECT_TRUE(params[0].isPartialFit);
    params[0] = Data();
    fitter.ForcePartialFit(params, 0, 0.5);
    EXPECT_EQ(params[0].mvPolyRange, 15);
}

}  // namespace

namespace {

// A penny crack of radius 0.3 about (1, 1, 0) inside the box [0, 2] x [0, 2] x [-1, 1], its
// closed front of 41 points (the last repeating the first) grown radially by 0.05.
class PennyFit : public ::testing::TestWithParam<int> {};

TEST_P(PennyFit, ClosedFrontsStayOnTheGrownCircle)
{
    auto box = MakeBox(Vec3D(0, 0, -1), Vec3D(2, 2, 1));
    const Vec3D centre(1, 1, 0);
    GeomFront loop = ArcFront(centre, 0.3, 0.0, 2.0 * std::numbers::pi, 16);
    loop.points[-1] = loop.points[0];
    KTools::List<FrontPoint> points;
    const int n = 41;
    for (int i = 0; i < n; ++i) {
        const double t = 2.0 * std::numbers::pi * (i % (n - 1)) / (n - 1);
        const Vec3D radial(std::cos(t), std::sin(t), 0.0);
        points.Append(GrownPoint(centre + 0.3 * radial, radial, Vec3D(0, 0, 1), 0.05, static_cast<double>(i) / (n - 1)));
    }
    FlawFront fitter = MakeFitter({loop}, {points});
    fitter.SetSurfaceTree(box.get());
    fitter.refLength = 1e-3;
    Data entry;
    entry.fitType = GetParam();
    entry.polyOrder = 3;
    KTools::List<Data> params{entry};
    KTools::List<Points> outNew;
    KTools::List<Points> outOld;
    KTools::List<KTools::List<double>> outExt;
    EXPECT_FALSE(fitter.FitFrontPoints(params, {true}, outNew, outOld, outExt, true));
    const Points& R = outNew[0];
    ASSERT_GE(R.Count(), n - 1);
    EXPECT_LT((R[0] - R[-1]).Length(), 1e-12);
    for (int i = 0; i < R.Count(); ++i)
        EXPECT_NEAR(std::hypot(R[i].x - 1.0, R[i].y - 1.0), 0.35, 2e-3) << "point " << i;
}

INSTANTIATE_TEST_SUITE_P(ClosedFits, PennyFit,
                         ::testing::Values(FitFrontParams::FIXED_ORDER_POLY, FitFrontParams::MOVING_POLY,
                                           FitFrontParams::CUBIC_SPLINE, FitFrontParams::NOFIT_EXTRAP));

}  // namespace

namespace {

// The other open-front roads on the straight front: every fitted point lies on the line of the
// raw new points x = 0.55 + 0.05 y, and the ends reach out of the box.
class StraightRoads : public ::testing::TestWithParam<int> {};

TEST_P(StraightRoads, KeepTheLine)
{
    auto box = MakeBox(Vec3D(0, 0, -1), Vec3D(2, 1, 1));
    KTools::List<FrontPoint> points;
    const int n = 100;
    for (int i = 0; i < n; ++i) {
        const double y = static_cast<double>(i) / (n - 1);
        points.Append(GrownPoint(Vec3D(0.5, y, 0.0), Vec3D(1, 0, 0), Vec3D(0, 0, 1), 0.05 + 0.05 * y, y));
    }
    FlawFront fitter = MakeFitter({LineFront(Vec3D(0.5, 0, 0), Vec3D(0.5, 1, 0), Vec3D(0, 0, 1), 8)}, {points});
    fitter.SetSurfaceTree(box.get());
    fitter.refLength = 1e-3;
    Data entry;
    entry.fitType = GetParam();
    KTools::List<Data> params{entry};
    KTools::List<Points> outNew;
    KTools::List<Points> outOld;
    KTools::List<KTools::List<double>> outExt;
    EXPECT_FALSE(fitter.FitFrontPoints(params, {false}, outNew, outOld, outExt, true));
    const Points& R = outNew[0];
    ASSERT_GT(R.Count(), n / 2);
    for (int i = 0; i < R.Count(); ++i) {
        EXPECT_NEAR(R[i].x, 0.55 + 0.05 * R[i].y, 1e-9) << i;
        EXPECT_NEAR(R[i].z, 0.0, 1e-12) << i;
    }
    EXPECT_LT(R[0].y, 0.0);
    EXPECT_GT(R[-1].y, 1.0);
    EXPECT_GT(params[0].extrapolateStart, 0.0);
    EXPECT_GT(params[0].extrapolateEnd, 0.0);
}

INSTANTIATE_TEST_SUITE_P(OpenRoads, StraightRoads,
                         ::testing::Values(FitFrontParams::KINK_EXTEN_POLY, FitFrontParams::MULTIPLE_POLY,
                                           FitFrontParams::NOFIT_EXTRAP, FitFrontParams::NOFIT_NOEXTRAP,
                                           FitFrontParams::HERMITIAN));

TEST(KinkExtensionFit, FivePointsWithADiscardComeBackRaw)
{
    auto box = MakeBox(Vec3D(0, 0, -1), Vec3D(2, 1, 1));
    KTools::List<FrontPoint> points;
    for (int i = 0; i < 5; ++i)
        points.Append(GrownPoint(Vec3D(0.5, 0.25 * i, 0.0), Vec3D(1, 0, 0), Vec3D(0, 0, 1), 0.05, 0.25 * i));
    FlawFront fitter = MakeFitter({LineFront(Vec3D(0.5, 0, 0), Vec3D(0.5, 1, 0), Vec3D(0, 0, 1), 4)}, {points});
    fitter.SetSurfaceTree(box.get());
    Data entry;
    entry.discardStart = 1;
    KTools::List<Data> params{entry};
    Points R;
    Points Q;
    KTools::List<double> S;
    EXPECT_FALSE(fitter.FitKinkExtensionPoly(0, params, R, Q, S));
    ASSERT_EQ(R.Count(), 5);
    EXPECT_EQ(R[0], fitter.newPoints[0][0]);
}

}  // namespace
