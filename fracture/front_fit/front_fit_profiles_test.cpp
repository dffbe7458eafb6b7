#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "testsupport/fracture/front_fit_testing.hpp"
#include "testsupport/log_capture.hpp"

namespace {

using namespace FrontFitTesting;

// A fitted straight front along y (old points x = 0) whose new points leave the plane z = 0 at
// the given angle from e1 = +x, with a tangential part along y.
FlawFront TiltedFit(double degrees, double extension)
{
    FlawFront fitter;
    Points old;
    Points fresh;
    KTools::List<double> ext;
    KTools::List<KTools::Basis> axes;
    const double a = degrees * std::numbers::pi / 180.0;
    for (int i = 0; i < 6; ++i) {
        old.Append(Vec3D(0, 0.2 * i, 0));
        fresh.Append(Vec3D(0.1 * std::cos(a), 0.2 * i + 0.03, 0.1 * std::sin(a)));
        ext.Append(extension);
        KTools::Basis b;
        b.e1 = Vec3D(1, 0, 0);
        b.e2 = Vec3D(0, 0, 1);
        b.e3 = Vec3D(0, 1, 0);
        axes.Append(b);
    }
    fitter.fitOldPoints = {old};
    fitter.fitNewPoints = {fresh};
    fitter.fitExtensions = {ext};
    fitter.oldAxes = {axes};
    return fitter;
}

TEST(PlanarFitCheck, KinksAboveAboutOneDegreeFail)
{
    EXPECT_TRUE(TiltedFit(0.0, 0.1).CheckPlanarFit());
    EXPECT_TRUE(TiltedFit(2.0, 0.1).CheckPlanarFit());  // cos 2 deg = 0.99939 > 0.999
    EXPECT_TRUE(TiltedFit(30.0, 0.0).CheckPlanarFit()); // no extension: never reported
    KelTest::LogCapture log;
    EXPECT_FALSE(TiltedFit(3.0, 0.1).CheckPlanarFit());
    EXPECT_EQ(log.WarningsContaining("Kink angle at point 0 is"), 1);
}

TEST(FitProjection, OldPointsOntoTheNewFront)
{
    FlawFront fitter;
    // New front along y from -0.1 to 1.1 at x = 0.2; old front from 0 to 1 at x = 0 (beyond
    // the new front's start only when shifted).
    Points fresh;
    Points old;
    for (int i = 0; i <= 12; ++i) fresh.Append(Vec3D(0.2, -0.1 + 0.1 * i, 0));
    for (int i = 0; i <= 5; ++i) old.Append(Vec3D(0, 0.2 * i, 0));
    fitter.fitNewPoints = {fresh};
    fitter.fitOldPoints = {old};
    Points out;
    ASSERT_TRUE(fitter.ProjectOldOntoNewFit(0, out));
    ASSERT_EQ(out.Count(), 6);
    for (int k = 0; k < 6; ++k) EXPECT_LT((out[k] - Vec3D(0.2, 0.2 * k, 0)).Length(), 1e-12);

    // The old front's ends beyond the new one project onto the end segment lines.
    fitter.fitOldPoints = {Points{Vec3D(0, -0.3, 0), Vec3D(0, 0.5, 0), Vec3D(0, 1.05, 0)}};
    fitter.fitNewPoints = {Points{Vec3D(0.2, 0, 0), Vec3D(0.2, 0.5, 0), Vec3D(0.2, 1.0, 0), Vec3D(0.2, 1.4, 0.0)}};
    out.Clear();
    ASSERT_TRUE(fitter.ProjectOldOntoNewFit(0, out));
    EXPECT_LT((out[0] - Vec3D(0.2, -0.3, 0)).Length(), 1e-12);

    // A new front shorter than the old fails at once.
    fitter.fitNewPoints = {Points{Vec3D(0.2, 0, 0), Vec3D(0.2, 0.5, 0)}};
    out.Clear();
    EXPECT_FALSE(fitter.ProjectOldOntoNewFit(0, out));
    EXPECT_EQ(out.Count(), 0);
}

TEST(ProfilePlots, DataCurvesAndRefits)
{
    const GeomFront arc = ArcFront(Vec3D(), 1.0, 0.0, std::numbers::pi / 2.0, 8);
    KTools::List<FrontPoint> points = QuarterCirclePoints(1.0, 0.05, 11);
    for (int i = 0; i < points.Count(); ++i) points[i].Ext = 0.05 + 0.02 * points[i].NPos;  // linear in position
    FlawFront fitter = MakeFitter({arc}, {points});
    KTools::List<KTools::UPair<double>> data;
    KTools::List<KTools::UPair<double>> curve;
    int order = -5;
    double correlation = 0.0;
    fitter.ExtensionProfilePlot(0, data, curve, order, correlation, 0, 0, 3);
    ASSERT_EQ(data.Count(), 11);
    EXPECT_DOUBLE_EQ(data[10].first, 1.0);
    EXPECT_DOUBLE_EQ(data[10].second, 0.07);
    // x = -0.05 + k 0.1 up to 1.05: 12 curve points on the line 0.05 + 0.02 x.
    ASSERT_EQ(curve.Count(), 12);
    EXPECT_NEAR(curve[0].first, -0.05, 1e-15);
    EXPECT_NEAR(curve[11].second, 0.05 + 0.02 * curve[11].first, 1e-12);
    EXPECT_EQ(order, 1);
    EXPECT_NEAR(correlation, 1.0, 1e-12);

    // Switching the profile fits off draws the data only and keeps order and correlation.
    data.Clear();
    order = -5;
    fitter.KinkAngleProfilePlot(0, data, curve, order, correlation, 0, 0, -1);
    EXPECT_EQ(data.Count(), 11);
    EXPECT_EQ(curve.Count(), 0);
    EXPECT_EQ(order, -5);
    EXPECT_EQ(fitter.extensionFits.Count(), 0);
}

}  // namespace
