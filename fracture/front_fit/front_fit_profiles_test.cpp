#include <algorithm>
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

// The profile data of the files and plots, case by case on a front of 20 points whose extension
// is 0.1 (1 + x) along the front, its first point raised to 0.5 when `outlier` is set.
TEST(ProfileData, RawPairsFitSamplesAndKeptOrder)
{
    struct Case {
        const char* what;
        bool outlier;
        int ignoreFirst;
        int maxOrder;
        int samples;        // the fit's samples: 1.1 / 20 added from -0.05 while at most 1.05
        int order;          // the order the fit kept; 0: any from 1 to maxOrder
        bool onLine;        // every sample on the line 0.1 (1 + x)
    };
    const Case cases[] = {
        // On a line every order fits exactly; which one rounding favours is not settled.
        {"a line fitted up to order 3", false, 0, 3, 20, 0, true},
        {"no fit", false, 0, -1, 0, -1, false},
        {"the outlier ignored at the first end", true, 1, 1, 20, 1, true},
        {"the outlier kept pulls the fit off the line", true, 0, 1, 20, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const GeomFront arc = ArcFront(Vec3D(), 1.0, 0.0, std::numbers::pi / 2.0, 8);
        KTools::List<FrontPoint> points = QuarterCirclePoints(1.0, 0.1, 20);
        for (int i = 0; i < points.Count(); ++i) points[i].Ext = 0.1 * (1.0 + points[i].NPos);
        if (c.outlier) points[0].Ext = 0.5;
        FlawFront fitter = MakeFitter({arc}, {points});
        const FlawFront::ProfileData data = fitter.ExtensionData(0, c.ignoreFirst, 0, c.maxOrder);
        ASSERT_EQ(data.raw.Count(), 20);
        EXPECT_DOUBLE_EQ(data.raw[0].first, 0.0);
        EXPECT_DOUBLE_EQ(data.raw[19].first, 1.0);
        EXPECT_DOUBLE_EQ(data.raw[19].second, 0.2);
        ASSERT_EQ(data.fit.Count(), c.samples);
        if (c.order != 0) {
            EXPECT_EQ(data.order, c.order);
        } else {
            EXPECT_GE(data.order, 1);
            EXPECT_LE(data.order, c.maxOrder);
        }
        if (c.samples == 0) {
            EXPECT_EQ(data.correlation, 0.0);
            continue;
        }
        EXPECT_NEAR(data.fit[0].first, -0.05, 1e-15);
        EXPECT_NEAR(data.fit[c.samples - 1].first, 0.995, 1e-12);
        double worst = 0.0;
        for (const KTools::UPair<double>& p : data.fit) worst = std::max(worst, std::fabs(p.second - 0.1 * (1.0 + p.first)));
        if (c.onLine) {
            EXPECT_LT(worst, 1e-12);
            EXPECT_NEAR(data.correlation, 1.0, 1e-12);
        } else {
            EXPECT_GT(worst, 0.01);
            EXPECT_LT(data.correlation, 0.99);
        }
    }
}

TEST(ProfileData, KinkAnglesComeFromTheKinkProfile)
{
    const GeomFront arc = ArcFront(Vec3D(), 1.0, 0.0, std::numbers::pi / 2.0, 8);
    FlawFront fitter = MakeFitter({arc}, {QuarterCirclePoints(1.0, 0.1, 11)});
    fitter.kinkAngles = {KTools::List<double>{}};
    for (int i = 0; i < 11; ++i) fitter.kinkAngles[0].Append(0.3 - 0.02 * i);
    const FlawFront::ProfileData data = fitter.KinkAngleData(0, 0, 0, 2);
    ASSERT_EQ(data.raw.Count(), 11);
    EXPECT_DOUBLE_EQ(data.raw[10].second, 0.1);
    // Positions i / 10: the angle is 0.3 - 0.2 x, fitted exactly by order 1.
    EXPECT_EQ(data.order, 1);
    for (const KTools::UPair<double>& p : data.fit) EXPECT_NEAR(p.second, 0.3 - 0.2 * p.first, 1e-12);
    // A front the fitter does not hold: no pairs, no samples.
    const FlawFront::ProfileData none = fitter.KinkAngleData(3, 0, 0, 2);
    EXPECT_EQ(none.raw.Count(), 0);
    EXPECT_EQ(none.fit.Count(), 0);
}

}  // namespace
