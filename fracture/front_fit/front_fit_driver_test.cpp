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

namespace {

// A surface crack's open front: the half ellipse a = 2 deep below the face y = 5, c = 3 along x,
// of the plate [-20, 20] x [-5, 5] x [-20, 20], in 97 points even by arc length (as a template's
// layers give it), grown smoothly by 0.75 at the deepest point and 0.75 (0.8)^3 at the face, as a
// Paris law gives a K that falls towards the surface.
struct SurfaceFront {
    static constexpr double kDepth = 2.0, kHalf = 3.0, kFace = 5.0, kStep = 0.75;
    static constexpr int kPoints = 97;

    // The ellipse's parameters u of points even by arc length.
    static KTools::List<double> EvenParameters()
    {
        const int fine = 20000;
        KTools::List<double> length{0.0};
        for (int i = 1; i <= fine; ++i) {
            const double u0 = std::numbers::pi * (i - 1) / fine, u1 = std::numbers::pi * i / fine;
            length.Append(length[-1] + std::hypot(kHalf * (std::cos(u1) - std::cos(u0)),
                                                  kDepth * (std::sin(u1) - std::sin(u0))));
        }
        KTools::List<double> u;
        int j = 0;
        for (int i = 0; i < kPoints; ++i) {
            const double s = length[-1] * i / (kPoints - 1);
            while (j < fine && length[j + 1] < s) ++j;
            u.Append(i == kPoints - 1 ? std::numbers::pi : std::numbers::pi * j / fine);
        }
        return u;
    }

    // `noise` moves every extension by that fraction of itself, alternately up and down.
    explicit SurfaceFront(double noise = 0.0)
    {
        box = MakeBox(Vec3D(-20, -5, -20), Vec3D(20, 5, 20));
        KTools::List<FrontPoint> points;
        const KTools::List<double> u = EvenParameters();
        for (int i = 0; i < kPoints; ++i) {
            const Vec3D at(kHalf * std::cos(u[i]), kFace - kDepth * std::sin(u[i]), 0.0);
            const Vec3D outward = Vec3D(std::cos(u[i]) / kHalf, -std::sin(u[i]) / kDepth, 0.0).Normalized();
            const double ext = kStep * std::pow(0.8 + 0.2 * std::sin(u[i]), 3.0) * (1.0 + (i % 2 == 0 ? noise : -noise));
            points.Append(GrownPoint(at, outward, Vec3D(0, 0, 1), ext, static_cast<double>(i) / (kPoints - 1)));
        }
        fitter = MakeFitter({HalfEllipseFront(kDepth, kHalf, kFace, 50)}, {points});
        fitter.SetSurfaceTree(box.get());
        fitter.refLength = 0.0028;  // as the growth step sets it: the flaw's patch size over 100
    }

    bool Fit(KTools::List<Data>& params)
    {
        return fitter.FitFrontPoints(params, {false}, outNew, outOld, outExt, true);
    }

    std::unique_ptr<KTools::SearchTreePoly> box;
    FlawFront fitter;
    KTools::List<Points> outNew;
    KTools::List<Points> outOld;
    KTools::List<KTools::List<double>> outExt;
};

// The nearest distance from p to the polyline of `line`.
double DistanceToPolyline(const Vec3D& p, const Points& line)
{
    double best = HUGE_VAL;
    for (int i = 0; i + 1 < line.Count(); ++i) {
        const Vec3D d = line[i + 1] - line[i];
        const double t = std::clamp((p - line[i]).Dot(d) / d.Dot(d), 0.0, 1.0);
        best = std::min(best, (p - (line[i] + t * d)).Length());
    }
    return best;
}

// The default fit (one cubic, automatic adjustment) takes the smooth open front as it is: no
// poor fit, no fallback, both ends out through the face, every fitted point below it within a
// tenth of the step of the raw new front (the cubic's reach over a half ellipse).
TEST(SurfaceCrackFront, TheDefaultFitTakesASmoothOpenFront)
{
    SurfaceFront front;
    KTools::List<Data> params{Data()};
    KelTest::LogCapture log;
    ASSERT_FALSE(front.Fit(params)) << log.Text();
    EXPECT_EQ(log.WarningCount(), 0) << log.Text();
    EXPECT_EQ(params[0].fitType, FitFrontParams::FIXED_ORDER_POLY);
    EXPECT_FALSE(params[0].isPartialFit);
    ASSERT_EQ(front.outNew.Count(), 1);
    const Points& R = front.outNew[0];
    ASSERT_GT(R.Count(), SurfaceFront::kPoints / 2);
    EXPECT_GT(R[0].y, SurfaceFront::kFace);
    EXPECT_GT(R[-1].y, SurfaceFront::kFace);
    EXPECT_LT(R[0].x * R[-1].x, 0.0);
    int below = 0;
    for (int i = 0; i < R.Count(); ++i) {
        if (R[i].y > SurfaceFront::kFace - 0.2) continue;
        ++below;
        EXPECT_LT(DistanceToPolyline(R[i], front.fitter.newPoints[0]), 0.1 * SurfaceFront::kStep) << "point " << i;
        EXPECT_NEAR(R[i].z, 0.0, 1e-9);
    }
    EXPECT_GT(below, SurfaceFront::kPoints / 2);
}

// A front whose K moved by 2e-10 (a model read back from its database) is fitted the same way:
// the same road and settings, the same points within 1e-8.
TEST(SurfaceCrackFront, NoiseOfTheOrderOfAReadBackDoesNotChangeTheFit)
{
    SurfaceFront exact;
    SurfaceFront moved(2e-10);
    KTools::List<Data> first{Data()};
    KTools::List<Data> second{Data()};
    ASSERT_FALSE(exact.Fit(first));
    ASSERT_FALSE(moved.Fit(second));
    EXPECT_TRUE(first[0] == second[0]);
    ASSERT_EQ(exact.outNew[0].Count(), moved.outNew[0].Count());
    for (int i = 0; i < exact.outNew[0].Count(); ++i) {
        EXPECT_LT((exact.outNew[0][i] - moved.outNew[0][i]).Length(), 1e-8) << "point " << i;
        EXPECT_NEAR(exact.outExt[0][i], moved.outExt[0][i], 1e-8) << "point " << i;
    }
}

}  // namespace
