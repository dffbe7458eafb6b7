// The fit check's classifiers against the surface of a 10 x 10 x 10 box, whose inside and outside
// are known point by point, and the fit check of a growth step on a penny in the demo block.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "core/app/kel_core.hpp"
#include "coupling/fem_model_adapters.hpp"
#include "flaws/shapes/flaw_geometry.hpp"
#include "flaws/recon/geom_recon.hpp"
#include "fracture/front_fit/flaw_front.hpp"
#include "fracture/growth/compute_growth.hpp"
#include "ktools/base/except.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/results/fem_results.hpp"
#include "ktools/fem/section.hpp"
#include "ktools/spatial/search_tree_spline.hpp"
#include "mesh_common/template_params.hpp"
#include "records/base/file_read_error.hpp"
#include "records/base/load_step_list.hpp"
#include "records/base/sif_comp_params.hpp"
#include "records/growth/crack_growth_rate.hpp"
#include "records/growth/growth_params.hpp"
#include "records/growth/growth_variables.hpp"
#include "records/history/crack_growth.hpp"
#include "testsupport/core/core_state.hpp"
#include "testsupport/fatigue/fatigue_test_fixtures.hpp"
#include "testsupport/core/growth_step_testing.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/core/paris_growth_setup.hpp"
#include "testsupport/fem/structured_block.hpp"

namespace {

using KCore::KELCore;
using KTools::FemModel;
using KTools::List;
using KTools::Vec3D;

constexpr double kSide = 10.0;

// The surface of the box [0, 10]^3, as the growth step sees the uncracked model's.
class BoxSurface {
public:
    BoxSurface()
    {
        FemModel model;
        KelTest::BlockMesher(model).AddBlock({0, 0, 0}, {kSide, kSide, kSide}, 2, 2, 2, FemModel::kBrick8);
        model.AddSection(1)->material = 1;
        GeomRecon recon;
        GeomReconFromFemModel(model, recon, true, -1, true);
        tree = KELCore().BuildSurfaceSearchTree(recon);
    }
    std::unique_ptr<KTools::SearchTreeSpline> tree;
};

// Points from a to b, n of them, ends included.
List<Vec3D> Line(const Vec3D& a, const Vec3D& b, int n)
{
    List<Vec3D> out;
    for (int k = 0; k < n; ++k) out.Append(a + (static_cast<double>(k) / (n - 1)) * (b - a));
    return out;
}

TEST(ClassifyScaledFit, FractionOfScaledPointsInsideTheBox)
{
    BoxSurface box;
    FlawFront fitter;
    fitter.SetSurfaceTree(box.tree.get());
    // Old points on the line y = z = 5; point k moves by k along y, so with factor s it lies at
    // y = 5 + s k, inside the box for 5 + s k < 10.
    const List<Vec3D> old = Line({1, 5, 5}, {9, 5, 5}, 10);
    List<Vec3D> fitted;
    for (int k = 0; k < old.Count(); ++k) fitted.Append(old[k] + Vec3D(0, k, 0));
    struct Case {
        const char* name;
        double factor;
        int discardStart, discardEnd;
        int expected;
    };
    const Case cases[] = {
        {"all ten inside", 0.5, 0, 0, 3},
        {"five of ten inside (y = 10 lies on the surface)", 1.0, 0, 0, 2},
        {"the first five only, all inside", 1.0, 0, 5, 3},
        {"one of ten inside is a tenth", 10.0, 0, 0, 6},
        {"none of the last nine inside", 10.0, 1, 0, 6},
        {"nine of ten inside", 0.6, 0, 0, 3},   // 5 + 0.6 k < 10 for k <= 8
        {"eight of ten inside", 0.7, 0, 0, 2},  // k <= 7
    };
    KELCore core;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FitFrontParams::FitData fit;
        fit.discardStart = c.discardStart;
        fit.discardEnd = c.discardEnd;
        EXPECT_EQ(core.ClassifyScaledFit(fitter, fit, old, fitted, {}, c.factor), c.expected);
    }
}

// A fitter over one fitted front, its old points `shift` behind it, frames e1 = x, e2 = z,
// e3 = y (the front runs along y).
FlawFront StraightFit(const List<Vec3D>& front, const Vec3D& shift, const BoxSurface& box)
{
    FlawFront fitter;
    fitter.SetSurfaceTree(box.tree.get());
    fitter.pointSpacing = 1e-3;
    fitter.refLength = 1e-3;
    List<Vec3D> old;
    List<KTools::Basis> axes;
    for (const Vec3D& p : front) {
        old.Append(p - shift);
        KTools::Basis b;
        b.e1 = Vec3D(1, 0, 0);
        b.e2 = Vec3D(0, 0, 1);
        b.e3 = Vec3D(0, 1, 0);
        axes.Append(b);
    }
    fitter.fitNewPoints.Append(front);
    fitter.fitOldPoints.Append(old);
    fitter.fitAxes.Append(axes);
    fitter.kinkAngles.Append(List<double>());
    return fitter;
}

TEST(ClassifyFits, EndsOfAnOpenFrontInsideTheModel)
{
    BoxSurface box;
    struct Case {
        const char* name;
        List<Vec3D> front;
        bool closedFront, simpleIntersections, partial;
        double extMult;
        int expected;
    };
    const List<Vec3D> inside = Line({5, 3, 5}, {5, 7, 5}, 21);
    const Case cases[] = {
        {"an open front ending inside", inside, false, false, false, 1.0, FlawFront::ENDS_INSIDE},
        {"a closed front has no ends", inside, true, false, false, 1.0, FlawFront::FIT_OK},
        {"simple intersections leave the ends", inside, false, true, false, 1.0, FlawFront::FIT_OK},
        {"a partial fit leaves the ends", inside, false, false, true, 1.0, FlawFront::FIT_OK},
        {"a front that stopped growing", inside, false, false, false, 0.0, FlawFront::FIT_OK},
        {"a front of one point", Line({5, 5, 5}, {5, 5, 5}, 1), false, false, false, 1.0, FlawFront::FIT_OK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KELCore core;
        KelTest::ModelsOf(core).model = std::make_unique<FemModel>();
        KelTest::ModelsOf(core).model->GetOrAddNodeSet("front_nodes_0")
            ->AddIds(c.closedFront ? List<int>{1, 2, 3, 1} : List<int>{1, 2, 3}, true);
        KelTest::GrowthOf(core).crackGrowth = std::make_unique<CrackGrowth>();
        KelTest::GrowthOf(core).crackGrowth->steps.Append(CrackStep());
        KelTest::GrowthOf(core).crackGrowth->steps[-1].fronts.Append(CrackFront());
        KelTest::GrowthOf(core).crackGrowth->steps[-1].fronts[0].ExtMult = c.extMult;
        FlawGeometry flaw;
        flaw.template_params.radii = List<double>{0.1};
        flaw.template_params.simp_int = c.simpleIntersections;
        List<FitFrontParams::FitData> fits;
        fits.AppendDefault();
        fits[0].isPartialFit = c.partial;
        FlawFront fitter = StraightFit(c.front, {0.5, 0, 0}, box);
        const List<int> status = core.ClassifyFits(fitter, fits, flaw, false);
        ASSERT_EQ(status.Count(), 1);
        EXPECT_EQ(status[0], c.expected);
    }
}

TEST(ClassifyFits, KinkOfTheFittedPointsBeyondTheLimit)
{
    BoxSurface box;
    const List<Vec3D> front = Line({5, 3, 5}, {5, 7, 5}, 21);
    struct Case {
        const char* name;
        Vec3D shift;        // old point to fitted point
        double maxKink;     // radians, < 0: none set
        bool planar;
        int expected;
        int warnings;       // "Fit point max kink angle" warnings
    };
    const double deg = 3.14159265358979 / 180.0;
    const Case cases[] = {
        {"straight ahead", {0.5, 0, 0}, -1.0, true, FlawFront::FIT_OK, 0},
        {"planar limit 0.01 rad, turned 1 degree", {0.5, 0, 0.5 * std::tan(1 * deg)}, -1.0, true,
         FlawFront::EXCESSIVE_KINK, 1},
        {"turned 20 degrees within a limit of 30", {0.5, 0, 0.5 * std::tan(20 * deg)}, 30 * deg, false,
         FlawFront::FIT_OK, 0},
        {"turned 40 degrees beyond a limit of 30", {0.5, 0, 0.5 * std::tan(40 * deg)}, 30 * deg, false,
         FlawFront::EXCESSIVE_KINK, 1},
        {"no limit and not planar: no kink check", {0.5, 0, 0.5}, -1.0, false, FlawFront::FIT_OK, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KELCore core;
        KelTest::GrowthOf(core).growthParams = std::make_unique<GrowthParams>();
        KelTest::GrowthOf(core).growthParams->max_kink_angle_set = c.maxKink >= 0.0;
        KelTest::GrowthOf(core).growthParams->max_kink_angle = c.maxKink;
        KelTest::GrowthOf(core).crackGrowth = std::make_unique<CrackGrowth>();
        FlawGeometry flaw;
        flaw.template_params.radii = List<double>{0.1};
        flaw.template_params.simp_int = true;  // the ends inside are not this test's matter
        FlawFront fitter = StraightFit(front, c.shift, box);
        KelTest::LogCapture log;
        const List<int> status = core.ClassifyFits(fitter, {}, flaw, c.planar);
        ASSERT_EQ(status.Count(), 1);
        EXPECT_EQ(status[0], c.expected);
        EXPECT_EQ(log.Count("Fit point max kink angle"), c.warnings) << log.Text();
    }
}

TEST(ClassifyFits, ComputedKinkAnglesBeyondTheLimitAreReported)
{
    BoxSurface box;
    KELCore core;
    KelTest::GrowthOf(core).growthParams = std::make_unique<GrowthParams>();
    KelTest::GrowthOf(core).growthParams->max_kink_angle_set = true;
    KelTest::GrowthOf(core).growthParams->max_kink_angle = 0.5;  // limit 0.525 rad
    KelTest::GrowthOf(core).crackGrowth = std::make_unique<CrackGrowth>();
    FlawGeometry flaw;
    flaw.template_params.simp_int = true;
    FlawFront fitter = StraightFit(Line({5, 3, 5}, {5, 7, 5}, 5), {0.5, 0, 0}, box);
    fitter.kinkAngles[0] = List<double>{0.0, 0.52, -0.53, 0.6, 0.1};
    KelTest::LogCapture log;
    core.ClassifyFits(fitter, {}, flaw, false);
    EXPECT_EQ(log.Count("Computed kink at"), 2) << log.Text();
    const std::string text = log.Text();
    EXPECT_NE(text.find("Computed kink at 2 is -30.3"), std::string::npos) << text;  // -0.53 * 180 / 3.14
    EXPECT_NE(text.find("Computed kink at 3 is 34.3"), std::string::npos) << text;   // 0.6 * 180 / 3.14
}

// A front along y at z = 5 near the face x = 10 of the box, bulging by `bulge` at y = 5: its
// middle crosses the face when the bulge carries it past x = 10.
List<Vec3D> Bulged(double x, double bulge)
{
    List<Vec3D> out;
    for (int k = 0; k <= 80; ++k) {
        const double y = 1.0 + 0.1 * k;
        out.Append(Vec3D(x + bulge * std::exp(-(y - 5.0) * (y - 5.0)), y, 5.0));
    }
    return out;
}

TEST(ClassifyFits, FrontAgainstTheModelSurface)
{
    BoxSurface box;
    struct Case {
        const char* name;
        List<Vec3D> front;
        int expected;
    };
    const Case cases[] = {
        {"deep inside", Bulged(5.0, 0.5), FlawFront::FIT_OK},
        {"its middle bulging out through the face", Bulged(9.8, 0.4), FlawFront::SPANS_SURFACE},
        {"mostly outside, its middle dipping in", Bulged(10.5, -0.8), FlawFront::PARTLY_OUTSIDE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KELCore core;
        KelTest::ModelsOf(core).model = std::make_unique<FemModel>();
        KelTest::ModelsOf(core).model->GetOrAddNodeSet("front_nodes_0")->AddIds(List<int>{1, 2, 3, 1}, true);  // no end test
        KelTest::GrowthOf(core).crackGrowth = std::make_unique<CrackGrowth>();
        FlawGeometry flaw;
        flaw.template_params.radii = List<double>{0.1};
        FlawFront fitter = StraightFit(c.front, {0.5, 0, 0}, box);
        KelTest::LogCapture log;
        const List<int> status = core.ClassifyFits(fitter, {}, flaw, false);
        ASSERT_EQ(status.Count(), 1);
        EXPECT_EQ(status[0], c.expected) << log.Text();
    }
}

// ----- The fit check of a growth step on a penny of radius 2 in the demo block -----

constexpr double kA = 2.0;
constexpr double kDa = 0.2;

// The penny's core with the last step's points at K = (100, 0, 0), and quasi-static growth by
// distance steps of kDa.
// The penny sits about `centre`: the block's centre, or on a face, where the block keeps a half
// penny of an open front while the flaw's front stays the whole circle.
struct PennyStep {
    explicit PennyStep(const Vec3D& centre = Vec3D()) : here("kel_growth"), core(KelTest::DemoBlockCore())
    {
        const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        const std::unique_ptr<FlawGeometry> penny(KelTest::CentredPenny(kA)->Transformed(identity, centre));
        ok = core->InsertAndMeshFlaw(*penny, nullptr) && core->CrackHistory() &&
             core->CrackHistory()->steps[-1].fronts.Count() == 1;
        if (!ok) return;
        for (FrontPoint& p : KelTest::GrowthOf(*core).crackGrowth->steps[-1].fronts[0].points) {
            p.Ks.Clear();
            p.Ks.Append(Vec3D(100.0, 0.0, 0.0));
            p.mask |= FrontPoint::kKs;
        }
        params.growth_type = GrowthParams::GrowthType::QUASI_STATIC;
        params.quasi_static_n = 2.0;
        params.quasi_static_loads.items.Append(LoadStepList::LoadStepItem(1, LoadStepList::NONE, 1.0, 1.0, 0.0));
        params.kink_angle_strategy = GrowthParams::KinkAngleStrategy::MTS;
        variables.dist_step = kDa;
    }
    bool Check(bool checkFit)
    {
        return core->CheckFit(*KelTest::ModelsOf(*core).model, results, sif, params, variables, fits, 0, checkFit);
    }

    KelTest::InTempDir here;
    std::unique_ptr<KELCore> core;
    bool ok = false;
    GrowthParams params;
    GrowthVariables variables;
    KTools::FemResults results;
    SifCompParams sif;
    List<FitFrontParams::FitData> fits;
};

TEST(CheckFit, WithoutChecksTheFitsAreStillMadeAndStored)
{
    PennyStep step;
    ASSERT_TRUE(step.ok);
    step.variables.scale_node = 1.0;
    KelTest::LogCapture log;
    ASSERT_TRUE(step.Check(false)) << log.Text();
    const CrackFront& front = step.core->CrackHistory()->steps[-1].fronts[0];
    EXPECT_NE(front.mask & CrackFront::kFitFrt, 0);
    EXPECT_NE(front.mask & CrackFront::kFitOld, 0);
    EXPECT_NE(front.mask & CrackFront::kFitExt, 0);
    ASSERT_NE(front.mask & CrackFront::kFitParams, 0);
    // An empty list of fits: the default entry (fixed-order cubic, extrapolation 2 at each end).
    EXPECT_TRUE(front.FitParams == FitFrontParams::FitData());
    EXPECT_EQ(front.FitParams.fitType, FitFrontParams::FIXED_ORDER_POLY);
    EXPECT_EQ(front.FitParams.polyOrder, 3);
    double sum = 0.0;
    for (const Vec3D& p : front.FitFrt) sum += std::hypot(p.x, p.y);
    EXPECT_NEAR(sum / front.FitFrt.Count(), kA + kDa, 0.02 * kDa);
    ASSERT_EQ(step.variables.front_mult.Count(), 1);
    EXPECT_EQ(step.variables.front_mult[0], 1.0);
    EXPECT_EQ(step.variables.scale_node, 1.0);
    EXPECT_EQ(log.Count("CheckFit:"), 0) << log.Text();
}

// The half penny on the face y = 10 grown by kDa all along: its front is open in the block, so
// the fit takes it open, from one end on the face to the other, and every fitted point inside
// lies on the grown circle with its extension, as near as the default fit, one cubic through
// the half circle, comes (within 2.5 % of the radius). A closing point carried over from the flaw's whole circle would jump across the
// mouth and fail the fit (error 180).
TEST(CheckFit, AnOpenFrontOfAClosedFlawFrontIsFittedOpen)
{
    PennyStep step(Vec3D(0.0, 10.0, 0.0));
    ASSERT_TRUE(step.ok);
    step.variables.scale_node = 1.0;
    KelTest::LogCapture log;
    bool goesOn = false;
    try {
        goesOn = step.Check(true);
    } catch (const KTools::ExceptBase& e) {
        FAIL() << "error " << e.code << ": " << log.Text();
    }
    ASSERT_TRUE(goesOn) << log.Text();
    EXPECT_EQ(log.Count("Poor fit"), 0) << log.Text();
    const CrackFront& front = step.core->CrackHistory()->steps[-1].fronts[0];
    ASSERT_GT(front.FitFrt.Count(), 10);
    ASSERT_EQ(front.FitExt.Count(), front.FitFrt.Count());
    // One end beyond the face on each side of the mouth.
    const Vec3D& first = front.FitFrt[0];
    const Vec3D& last = front.FitFrt[-1];
    EXPECT_GE(first.y, 10.0);
    EXPECT_GE(last.y, 10.0);
    EXPECT_LT(first.x * last.x, 0.0);
    EXPECT_NEAR(std::fabs(first.x), kA + kDa, 0.2);
    EXPECT_NEAR(std::fabs(last.x), kA + kDa, 0.2);
    int inside = 0;
    for (int i = 0; i < front.FitFrt.Count(); ++i) {
        const Vec3D& p = front.FitFrt[i];
        if (p.y > 10.0 - 0.25 * kA) continue;  // the ends, where the fit reaches out of the face
        ++inside;
        EXPECT_NEAR(std::hypot(p.x, p.y - 10.0), kA + kDa, 0.025 * (kA + kDa)) << "point " << i;
        EXPECT_NEAR(front.FitExt[i], kDa, 0.025 * (kA + kDa)) << "point " << i;
        EXPECT_NEAR(p.z, 0.0, 1e-9);
    }
    EXPECT_GT(inside, front.FitFrt.Count() / 2);
}

TEST(CheckFit, NullGrowthStopsTheFrontOnce)
{
    struct Case {
        const char* name;
        List<double> multipliers;  // of the growth variables on entry
        bool goesOn;
        int frontWarnings, allWarnings;
    };
    const Case cases[] = {
        {"a growing front stops, and with it the growth", List<double>{1.0}, false, 1, 1},
        {"no multiplier yet: the front counts as growing", List<double>{}, false, 1, 1},
        {"a front stopped before is not counted again", List<double>{0.0}, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PennyStep step;
        ASSERT_TRUE(step.ok);
        // Every point already extended by nothing: the fit is made on the front as it is.
        for (FrontPoint& p : KelTest::GrowthOf(*step.core).crackGrowth->steps[-1].fronts[0].points) {
            p.Ext = 0.0;
            p.KAng = 0.0;
            p.mask |= FrontPoint::kExt | FrontPoint::kKAng;
        }
        step.variables.front_mult = c.multipliers;
        KelTest::LogCapture log;
        EXPECT_EQ(step.Check(true), c.goesOn) << log.Text();
        EXPECT_EQ(log.Count("Negative or null growth for front 1; growth of front will stop."), c.frontWarnings);
        EXPECT_EQ(log.Count("Negative or null growth for all fronts; auto growth will stop."), c.allWarnings);
        ASSERT_EQ(step.variables.front_mult.Count(), 1);
        EXPECT_EQ(step.variables.front_mult[0], 0.0);
    }
}

TEST(CheckFit, CriticalKRaises183AsUnstableGrowth)
{
    PennyStep step;
    ASSERT_TRUE(step.ok);
    CrackGrowthRate rates;
    KelTest::SetParisGrowth(*step.core, rates, 1e-10, 1000.0, 2);
    auto& law = static_cast<fatigue_test::PowerLaw&>(*rates.cycleModel);
    struct Case {
        const char* name;
        double critical;
        int code;  // 0: grows
    };
    const Case cases[] = {{"K = 100 below a Kc of 150", 150.0, 0}, {"K = 100 above a Kc of 50", 50.0, 183}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        law.critical = c.critical;
        for (FrontPoint& p : KelTest::GrowthOf(*step.core).crackGrowth->steps[-1].fronts[0].points)
            p.mask &= ~(FrontPoint::kExt | FrontPoint::kKAng);
        KelTest::LogCapture log;
        int code = 0;
        bool unstable = false;
        try {
            step.core->CheckFit(*KelTest::ModelsOf(*step.core).model, step.results, step.sif, *KelTest::GrowthOf(*step.core).growthParams,
                                *KelTest::GrowthOf(*step.core).growthVariables, step.fits, 0, true);
        } catch (const KCore::ExceptionBase& e) {
            code = e.code;
            // The automatic growth driver records the same throw as unstable growth.
            unstable = dynamic_cast<const ComputeGrowth::ComputeGrowthUnstable*>(&e) != nullptr;
        }
        EXPECT_EQ(code, c.code) << log.Text();
        EXPECT_EQ(unstable, c.code == 183);
    }
}

TEST(CheckFit, AfterASplitTheFirstFitIsRepeatedAndWhatAFailedFitChangedStays)
{
    PennyStep step;
    ASSERT_TRUE(step.ok);
    // The last step holds two fronts where the flaw has one: the front has just split. Both
    // grow by kDa straight ahead; the copy has no closed flag of the model, so it is fitted as an
    // open front whose ends cross its old ends, and the fit fails.
    CrackStep& last = KelTest::GrowthOf(*step.core).crackGrowth->steps[-1];
    for (FrontPoint& p : last.fronts[0].points) {
        p.Ext = kDa;
        p.KAng = 0.0;
        p.mask |= FrontPoint::kExt | FrontPoint::kKAng;
    }
    last.fronts.Append(CrackFront(last.fronts[0]));
    step.variables.scale_node = 1.0;
    step.fits.AppendDefault();
    step.fits[0].autoAdjustFit = false;
    step.fits[0].polyOrder = 4;
    KelTest::LogCapture log;
    int code = 0;
    try {
        step.Check(true);
    } catch (const KCore::ExceptionBase& e) {
        code = e.code;
    }
    EXPECT_EQ(code, 180) << log.Text();
    EXPECT_EQ(log.Count("Decreasing scale node for crack front that just split"), 1) << log.Text();
    ASSERT_EQ(step.fits.Count(), 2);
    for (int m = 0; m < 2; ++m) {
        SCOPED_TRACE(m);
        EXPECT_EQ(step.fits[m].polyOrder, 4);
        // No end point of the fronts lies outside the block: nothing to discard, and twice the
        // extrapolation at both ends.
        EXPECT_EQ(step.fits[m].discardStart, 0);
        EXPECT_EQ(step.fits[m].discardEnd, 0);
        EXPECT_EQ(step.fits[m].extrapolateStart, 4.0);
        EXPECT_EQ(step.fits[m].extrapolateEnd, 4.0);
    }
    // The throw leaves the split's scale node and stores no fit.
    EXPECT_EQ(step.variables.scale_node, 0.95);
    EXPECT_EQ(last.fronts[0].mask & CrackFront::kFitFrt, 0);
    EXPECT_EQ(last.fronts[1].mask & CrackFront::kFitFrt, 0);
}

TEST(ComputeStepExtensions, AStepNeverGivenIsFiveTemplateRadiiAsADistance)
{
    const double radius = kA / 4.0;  // the penny's templates
    struct Case {
        const char* name;
        int extensionType;
        double distStep, cyclesStep;
        double defaultStep, step;  // expected: the core's default step and the distance step
        const char* given;         // the step type the warning names; null: no warning
    };
    const Case cases[] = {
        {"a distance step given", GrowthParams::ExtensionType::DIST, kDa, 0.0, 0.0, kDa, nullptr},
        {"no distance step", GrowthParams::ExtensionType::DIST, 0.0, 0.0, 5.0 * radius, 5.0 * radius, "DIST"},
        {"no cycle step: distance steps then", GrowthParams::ExtensionType::CYCLES, 0.0, 0.0, 5.0 * radius,
         5.0 * radius, "CYCLES"},
        {"passes_step 0: distance steps then", GrowthParams::ExtensionType::PASSES, 0.0, 0.0, 5.0 * radius,
         5.0 * radius, "PASSES"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PennyStep step;
        ASSERT_TRUE(step.ok);
        step.params.extension_type = c.extensionType;
        step.variables.dist_step = c.distStep;
        step.variables.cycles_step = c.cyclesStep;
        ASSERT_FALSE(step.core->DefaultStepSize().has_value());
        KelTest::LogCapture log;
        EXPECT_EQ(step.core->ComputeStepExtensions(*KelTest::ModelsOf(*step.core).model, step.results, step.sif, step.params,
                                                   step.variables, 0),
                  0)
            << log.Text();
        // A step grown otherwise than asked is said, with the type that had no step and the step.
        char distance[32];
        std::snprintf(distance, sizeof distance, "%g", 5.0 * radius);
        const std::string warning = c.given == nullptr ? std::string()
                                                       : "No " + std::string(c.given) +
                                                             " step size given (0): the step grows by the default "
                                                             "distance " + distance;
        EXPECT_EQ(log.Count("step size given (0)"), c.given == nullptr ? 0 : 1) << log.Text();
        if (c.given != nullptr) {
            EXPECT_NE(log.Text().find(warning), std::string::npos) << log.Text();
        }
        ASSERT_TRUE(step.core->DefaultStepSize().has_value());
        EXPECT_DOUBLE_EQ(*step.core->DefaultStepSize(), c.defaultStep);
        EXPECT_EQ(step.params.extension_type, GrowthParams::ExtensionType::DIST);
        EXPECT_DOUBLE_EQ(step.variables.dist_step, c.step);
        // One K all round: every point grows by the whole step.
        for (const FrontPoint& p : step.core->CrackHistory()->steps[-1].fronts[0].points) {
            ASSERT_NE(p.mask & FrontPoint::kExt, 0);
            EXPECT_NEAR(p.Ext, c.step, 1e-9 * c.step);
        }
    }
}

TEST(ComputeStepExtensions, AHugeDistanceExtensionIsComputedAgainNearTheLargestK)
{
    struct Case {
        const char* name;
        double scaleNode, scaleNodeAfter;
        bool huge;  // a point still grows more than 1000 steps
    };
    const Case cases[] = {
        {"the median point's K as reference: kept", 0.5, 0.5, true},
        {"above the median: taken to the largest K", 0.55, 0.999, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PennyStep step;
        ASSERT_TRUE(step.ok);
        // K = 100 at two of every five points, 1 at the others: quasi-static growth with exponent
        // 2 from a reference point of K = 1 moves the others 10^4 times as far.
        List<FrontPoint>& points = KelTest::GrowthOf(*step.core).crackGrowth->steps[-1].fronts[0].points;
        for (int k = 0; k < points.Count(); ++k) points[k].Ks[0] = Vec3D(k % 5 < 2 ? 100.0 : 1.0, 0.0, 0.0);
        step.variables.scale_node = c.scaleNode;
        KelTest::LogCapture log;
        EXPECT_EQ(step.core->ComputeStepExtensions(*KelTest::ModelsOf(*step.core).model, step.results, step.sif, step.params,
                                                   step.variables, 0),
                  0)
            << log.Text();
        EXPECT_EQ(log.Count("Maximum extension >> DistStep"), 1) << log.Text();
        EXPECT_EQ(step.variables.scale_node, c.scaleNodeAfter);
        double largest = 0.0;
        for (const FrontPoint& p : points) largest = std::max(largest, p.Ext);
        EXPECT_EQ(largest > 1000.0 * kDa, c.huge) << largest;
        if (!c.huge) {
            EXPECT_NEAR(largest, kDa, 1e-9);  // from a reference point of K = 100
        }
    }
}

}  // namespace
