/*
 * Checks how KELCore turns the fronts of its last crack step into a new flaw, through
 * PropagateFronts, PropagateFrontsFromFile and PropagateMergedFronts, and how FinishTemplateRadius
 * settles the radius settings. The tests start from flaws of known shape, pennies and a flat
 * strip, so the grown front can be compared with a circle, a curve over the angle or a straight
 * line. GrowthFront makes the input of a step from an old front, CoreWithStep puts it into a core,
 * and the ExpectFront helpers measure the returned flaw. Failure tests are tables of cases that
 * spoil a working setup in one way and then check outcome, logged warnings and the state left
 * behind. Fronts are indexed from 0 in the code but numbered from 1 in the warnings.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "core/app/kel_core.hpp"
#include "flaws/shapes/flaw_geometry.hpp"
#include "flaws/surface/grow_merge_data.hpp"
#include "fracture/front_fit/growth_plan.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/id_set.hpp"
#include "mesh_common/template_params.hpp"
#include "records/base/file_read_error.hpp"
#include "records/growth/growth_variables.hpp"
#include "testsupport/core/core_state.hpp"
#include "testsupport/flaws/flaw_testing.hpp"
#include "testsupport/log_capture.hpp"

namespace {

using KCore::KELCore;
using KTools::List;
using KTools::Vec3D;

template <class T>
std::vector<T> Items(const List<T>& list)
{
    // Test comparisons go through std::vector, whose operator== compares element by element and
    // whose contents gtest prints when a check fails.
    return std::vector<T>(list.begin(), list.end());
}

constexpr double kA = 2.0;   // penny radius
constexpr double kDa = 0.25; // its advance

// A penny crack's frame, from its front.
struct Frame {
    // FrameOf makes the three directions unit vectors at right angles, with e1 pointing from the
    // centre to the front's first vertex. That vertex therefore lies at angle 0.
    Vec3D centre, e1, e2, normal;
};

// Keeps the order of the front's ids, so index i here is index i in the front. A closed front
// yields its first position again at the end. The lookup is dereferenced unchecked, so each id of
// the front has to be a vertex of the flaw.
List<Vec3D> FrontPositions(const FlawGeometry& flaw, int front)
{
    List<Vec3D> points;
    for (int id : flaw.fronts[front]) points.Append(*flaw.vertices.Lookup(id));
    return points;
}

// Expects a closed front, since the loops leave out the last point as a repeat of the first. With
// an open front the last vertex would be missing from the centre.
Frame FrameOf(const FlawGeometry& flaw, int front)
{
    const List<Vec3D> p = FrontPositions(flaw, front);
    Frame f;
    // The closing point is left out here because counting the first vertex twice would pull the
    // mean towards it. The sum starts from a default-constructed vector and so relies on that
    // being zero.
    for (int i = 0; i + 1 < p.Count(); ++i) f.centre += p[i];
    f.centre = (1.0 / (p.Count() - 1)) * f.centre;
    // The cross products of neighbouring spokes add up to twice the enclosed area along the
    // plane's normal. The sense in which the front runs fixes the sign, and a front listed the
    // other way round gives the opposite normal.
    for (int i = 0; i + 1 < p.Count(); ++i) f.normal += (p[i] - f.centre).Cross(p[i + 1] - f.centre);
    f.normal = f.normal.Normalized();
    f.e1 = (p[0] - f.centre).Normalized();
    // With normal x e1 as the second axis, angles grow in the direction in which the front runs.
    f.e2 = f.normal.Cross(f.e1);
    return f;
}

// The result lies between -pi and pi and jumps at the side opposite the first vertex. An extension
// that changes abruptly there could be read from the wrong side because of rounding. Moving a
// point radially leaves its angle alone, so the same function can be evaluated at old and new
// points.
double AngleIn(const Frame& f, const Vec3D& p)
{
    return std::atan2((p - f.centre).Dot(f.e2), (p - f.centre).Dot(f.e1));
}

// The step front of a computed growth of front `front`: points and old fitted points on the
// old front's vertices, each new point moved radially by its extension, a function of the
// point's angle about the centre (the closing point repeats the first exactly).
CrackFront GrowthFront(const FlawGeometry& flaw, int front, const std::function<double(double)>& extension)
{
    const Frame f = FrameOf(flaw, front);
    const List<Vec3D> old = FrontPositions(flaw, front);
    CrackFront out;
    // The mask names the three lists filled below. FitParams is not among them, and tests that set
    // it add its flag themselves.
    out.mask = CrackFront::kFitFrt | CrackFront::kFitOld | CrackFront::kFitExt;
    for (int i = 0; i < old.Count(); ++i) {
        // Compares coordinates exactly, which holds for a closed front because its first and last
        // entries are the same vertex.
        const bool closing =
            i == old.Count() - 1 && old[i].x == old[0].x && old[i].y == old[0].y && old[i].z == old[0].z;
        FrontPoint p;
        p.mask = FrontPoint::kCoord;
        p.Coord = old[i];
        out.points.Append(p);
        out.FitOld.Append(old[i]);
        if (closing) {
            // The copies keep the new front closed to the last bit. They also spare a second call
            // of the extension, which matters when that function counts its calls, as the
            // alternating one in the relative radius test does.
            out.FitFrt.Append(out.FitFrt[0]);
            out.FitExt.Append(out.FitExt[0]);
            continue;
        }
        const double e = extension(AngleIn(f, old[i]));
        const Vec3D radial = old[i] - f.centre;
        // Scales the spoke to its new length. With radius 2 and extension 0.25 the factor is 2.25
        // / 2 = 1.125. An extension of 0 puts the new point back on the old one, up to rounding.
        out.FitFrt.Append(f.centre + ((radial.Length() + e) / radial.Length()) * radial);
        out.FitExt.Append(e);
    }
    return out;
}

// Ignores the angle, so a penny of radius 2 grows to a circle of radius 2.25.
double Constant(double) { return kDa; }

std::unique_ptr<FlawGeometry> Penny() { return FlawTesting::Ellipse(kA, kA); }

// Two pennies of radius kA side by side, kA apart along the first axis of the first one.
std::unique_ptr<FlawGeometry> TwoPennies()
{
    // The centres end up at -3 and 3 along e1 for a radius of 2. The facing edges then lie at -1
    // and 1, a gap of 2, which leaves room for both pennies to advance by 0.25 without touching.
    auto first = Penny();
    const Frame f = FrameOf(*first, 0);
    const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    // Transformed hands back a new flaw that the caller owns, so both copies go straight into a
    // unique_ptr. The first penny serves just as the pattern and is dropped at the end.
    std::unique_ptr<FlawGeometry> left(first->Transformed(identity, (-1.5 * kA) * f.e1));
    std::unique_ptr<FlawGeometry> right(first->Transformed(identity, (1.5 * kA) * f.e1));
    left->Merge(*right);
    return left;
}

// A core whose last crack step holds `fronts`, with template radius list `radii`.
std::unique_ptr<KELCore> CoreWithStep(const List<CrackFront>& fronts, const List<double>& radii)
{
    // Sets no growth variables, growth plan or model, so a test that depends on one of them adds
    // it afterwards. The radius type stays at its default as well. Many cases start from this core
    // and then remove or change one part of it.
    auto core = std::make_unique<KELCore>();
    KelTest::GrowthOf(*core).crackGrowth = std::make_unique<CrackGrowth>();
    KelTest::GrowthOf(*core).crackGrowth->steps.Append(CrackStep());
    // Index -1 is the last element of a List. The history holds this one step, so it is also the
    // step that the propagation reads.
    KelTest::GrowthOf(*core).crackGrowth->steps[-1].fronts = fronts;
    KelTest::FlawsOf(*core).templateParams = std::make_unique<TemplateParams>();
    KelTest::FlawsOf(*core).templateParams->radii = radii;
    return core;
}

// Every vertex of the new front lies at radius kA + extension(angle) about the old front's
// centre, in its plane.
void ExpectFrontOnCurve(const FlawGeometry& grown, int front, const Frame& f,
                        const std::function<double(double)>& extension, const std::string& name)
{
    // A failed ASSERT leaves just this helper and not the calling test, so the caller carries on
    // with its own checks.
    ASSERT_LT(front, grown.fronts.Count()) << name;
    const List<int>& ids = grown.fronts[front];
    // Three distinct vertices and the repeated first one are the least a closed front can have.
    ASSERT_GE(ids.Count(), 4) << name;
    EXPECT_EQ(ids[0], ids[-1]) << name << ": the front stays closed";
    for (int id : ids) {
        const Vec3D* p = grown.vertices.Lookup(id);
        ASSERT_NE(p, nullptr) << name << ": vertex " << id;
        const Vec3D d = *p - f.centre;
        // The extension is evaluated at the angle of the new vertex, so it has to be a pure
        // function of the angle. One that depends on the order of calls cannot be checked here.
        const double r = kA + extension(AngleIn(f, *p));
        EXPECT_NEAR(d.Length(), r, 1e-6 * kA) << name << ": vertex " << id;
        // The distance along the normal checks that the front stayed in the old plane, which the
        // radius alone would not show.
        EXPECT_NEAR(d.Dot(f.normal), 0.0, 1e-6 * kA) << name << ": vertex " << id;
    }
}

TEST(PropagateFronts, PennyGrowsToItsFittedFront)
{
    const auto old = Penny();
    const Frame f = FrameOf(*old, 0);
    // The cube reaches from -6 to 6 on each axis, so the new front of radius 2.25 lies well inside
    // and causes no warning about leaving the model.
    FlawTesting::CubeModel cube(3.0 * kA);
    auto core = CoreWithStep(List<CrackFront>{GrowthFront(*old, 0, Constant)}, List<double>{0.1});
    KelTest::LogCapture log;
    const KELCore::PropagationResult result = core->PropagateFronts(*old, cube.tree);
    ASSERT_TRUE(result.success);
    ASSERT_NE(result.flaw, nullptr);
    EXPECT_EQ(log.WarningCount(), 0) << log.Text();
    ASSERT_EQ(result.flaw->fronts.Count(), 1);
    ExpectFrontOnCurve(*result.flaw, 0, f, Constant, "penny");
    // Old surface kept, grown on: every old vertex is still there.
    for (auto it = old->vertices.Begin(); it.Valid(); it.Next()) EXPECT_TRUE(result.flaw->vertices.Contains(it.Key()));
    EXPECT_EQ(result.flaw->template_params.radii.Count(), 1);
    EXPECT_EQ(result.flaw->template_params.radii[0], 0.1);
    EXPECT_EQ(result.flaw->template_params.radius_type, TemplateParams::ABSOLUTE);
    // New vertices take their ids from next_vertex_id, so an id at or above it would collide with
    // a vertex added later.
    for (auto it = result.flaw->vertices.Begin(); it.Valid(); it.Next())
        EXPECT_LT(it.Key(), result.flaw->next_vertex_id);
    // A successful run must leave no stop reason in the crack step. The failure cases further down
    // expect the opposite.
    EXPECT_EQ(core->CrackHistory()->steps[-1].mask & CrackStep::kStopReason, 0);
}

TEST(PropagateFronts, SameInputSameFlaw)
{
    const auto old = Penny();
    FlawTesting::CubeModel cube(3.0 * kA);
    std::string texts[2];
    for (std::string& text : texts) {
        // Each run gets a fresh core, since a propagation may change the one it runs on. The old
        // flaw and the cube are shared, and comparing the full text also shows differences in
        // numbering or order.
        auto core = CoreWithStep(List<CrackFront>{GrowthFront(*old, 0, Constant)}, List<double>{0.1});
        const KELCore::PropagationResult result = core->PropagateFronts(*old, cube.tree);
        ASSERT_TRUE(result.success);
        text = FlawTesting::WriteText(*result.flaw);
    }
    EXPECT_EQ(texts[0], texts[1]);
}

TEST(PropagateFronts, RelativeRadiusIsAShareOfTheMeanAdvance)
{
    const auto old = Penny();
    FlawTesting::CubeModel cube(3.0 * kA);
    // Advances 0.2 and 0.4 in turn around the front.
    int index = 0;
    // Called once per distinct vertex, in front order, because GrowthFront copies the closing
    // point's value. The angle plays no part, so this function does not suit ExpectFrontOnCurve.
    auto alternating = [&](double) { return (index++ % 2 == 0) ? 0.2 : 0.4; };
    CrackFront front = GrowthFront(*old, 0, alternating);
    // A relative radius of 50 is a percentage: half the mean advance, so about 0.15 for a mean
    // near 0.3.
    auto core = CoreWithStep(List<CrackFront>{front}, List<double>{50.0});
    KelTest::FlawsOf(*core).templateParams->radius_type = TemplateParams::RELATIVE;
    const KELCore::PropagationResult result = core->PropagateFronts(*old, cube.tree);
    ASSERT_TRUE(result.success);
    double sum = 0.0;
    for (double e : front.FitExt) sum += e;
    // Every extension is above the tolerance; the closing point repeats the first's 0.2.
    const double mean = sum / front.FitExt.Count();
    EXPECT_NEAR(result.flaw->template_params.radii[0], 0.5 * mean, 1e-15);
    // Shows that the mean covers the whole front, closing point included. For N entries, an even
    // number of distinct points gives 0.3 - 0.1 / N and an odd number gives 0.3 - 0.2 / N, so the
    // bound covers both.
    EXPECT_NEAR(mean, 0.3, 0.2 / front.FitExt.Count());
    EXPECT_EQ(result.flaw->template_params.radius_type, TemplateParams::ABSOLUTE);
    // The core's own list and type stay.
    EXPECT_EQ(core->StoredTemplates()->radii[0], 50.0);
    // The conversion to an absolute radius belongs to the new flaw alone. If it were written back
    // to the core, the next step would read a length as a percentage.
    EXPECT_EQ(core->StoredTemplates()->radius_type, TemplateParams::RELATIVE);
}

// A list with too few radii is filled up in the core itself, here by repeating 0.1 for the second
// penny. A list that is already longer than the number of fronts is left uncut.
TEST(PropagateFronts, RadiusListGrowsToOnePerFront)
{
    const auto old = TwoPennies();
    ASSERT_EQ(old->fronts.Count(), 2);
    FlawTesting::CubeModel cube(4.0 * kA);
    struct Case {
        List<double> radii;
        List<double> after;
    };
    const Case cases[] = {{{0.1}, {0.1, 0.1}}, {{0.1, 0.2, 0.3}, {0.1, 0.2, 0.3}}};
    for (const Case& c : cases) {
        // Step front k is built from flaw front k, and the loop below checks the grown fronts
        // under the same indices.
        auto core = CoreWithStep(List<CrackFront>{GrowthFront(*old, 0, Constant), GrowthFront(*old, 1, Constant)},
                                 c.radii);
        const KELCore::PropagationResult result = core->PropagateFronts(*old, cube.tree);
        ASSERT_TRUE(result.success);
        ASSERT_EQ(core->StoredTemplates()->radii.Count(), c.after.Count());
        for (int i = 0; i < c.after.Count(); ++i) EXPECT_EQ(core->StoredTemplates()->radii[i], c.after[i]);
        for (int k = 0; k < 2; ++k) ExpectFrontOnCurve(*result.flaw, k, FrameOf(*old, k), Constant, "two pennies");
    }
}

// How a propagation ends.
enum class Outcome { kFailure, kThrows, kSuccess };

// Sorts the troubles by how they end. Missing input as a whole returns a result without success, a
// front that cannot be handled throws, and a front that may rest or merely leaves the model still
// gives a flaw. Whether zero growth is an error depends on the front's multiplier: positive
// throws, while zero or no multipliers keeps the old front.
TEST(PropagateFronts, FrontsThatCannotGrow)
{
    auto zero = [](double) { return 0.0; };
    struct Case {
        const char* name;
        std::function<void(KELCore&, FlawGeometry&)> setUp;
        const char* warning;
        Outcome outcome;
        bool keepsOldFront = false;
    };
    const Case cases[] = {
        {"no growth history", [](KELCore& c, FlawGeometry&) { KelTest::GrowthOf(c).crackGrowth.reset(); }, "No crack fronts to propagate",
         Outcome::kFailure},
        {"a step without fronts", [](KELCore& c, FlawGeometry&) { KelTest::GrowthOf(c).crackGrowth->steps[-1].fronts.Clear(); },
         "No crack fronts to propagate", Outcome::kFailure},
        {"an empty radius list", [](KELCore& c, FlawGeometry&) { KelTest::FlawsOf(c).templateParams->radii.Clear(); },
         "Cannot propagate without a template radius", Outcome::kFailure},
        {"no template parameters", [](KELCore& c, FlawGeometry&) { KelTest::FlawsOf(c).templateParams.reset(); },
         "Cannot propagate without a template radius", Outcome::kFailure},
        {"no extensions", [](KELCore& c, FlawGeometry&) { KelTest::GrowthOf(c).crackGrowth->steps[-1].fronts[0].FitExt.Clear(); },
         "No extensions for crack front 1", Outcome::kThrows},
        {"no old front to match",
         [](KELCore&, FlawGeometry& old) {
             // Fronts and front geometry describe the same edges, so they are emptied together.
             old.fronts.Clear();
             old.front_geometry.Clear();
         },
         "No old crack front matches crack front 1", Outcome::kThrows},
        {"no growth, multiplier positive",
         [&](KELCore& c, FlawGeometry& old) {
             KelTest::GrowthOf(c).crackGrowth->steps[-1].fronts[0] = GrowthFront(old, 0, zero);
             KelTest::GrowthOf(c).growthVariables = std::make_unique<GrowthVariables>();
             KelTest::GrowthOf(c).growthVariables->front_mult = List<double>{1.0};
         },
         "No crack growth for front 1", Outcome::kThrows},
        {"no growth, multiplier zero",
         [&](KELCore& c, FlawGeometry& old) {
             KelTest::GrowthOf(c).crackGrowth->steps[-1].fronts[0] = GrowthFront(old, 0, zero);
             KelTest::GrowthOf(c).growthVariables = std::make_unique<GrowthVariables>();
             KelTest::GrowthOf(c).growthVariables->front_mult = List<double>{0.0};
         },
         "No crack growth for front 1", Outcome::kSuccess, true},
        {"no growth, no multipliers",
         [&](KELCore& c, FlawGeometry& old) { KelTest::GrowthOf(c).crackGrowth->steps[-1].fronts[0] = GrowthFront(old, 0, zero); },
         "No crack growth for front 1", Outcome::kSuccess, true},
        {"a variable radius",
         [](KELCore& c, FlawGeometry&) { KelTest::FlawsOf(c).templateParams->radius_type = TemplateParams::VARIABLE; },
         "Variable template radius not supported yet", Outcome::kSuccess},
        {"a fitted front of one point",
         [](KELCore& c, FlawGeometry&) {
             CrackFront& front = KelTest::GrowthOf(c).crackGrowth->steps[-1].fronts[0];
             // The other lists keep their full length, so this front has extensions to read and
             // fails later, when the new front is built.
             front.FitFrt = List<Vec3D>{front.FitFrt[0]};
         },
         "Failed to propagate crack front 1", Outcome::kThrows},
        {"a new front outside the model",
         [](KELCore& c, FlawGeometry& old) {
             // An advance of 20 gives a radius of 22, far beyond the cube's faces at 6. That is
             // reported but does not stop the growth.
             KelTest::GrowthOf(c).crackGrowth->steps[-1].fronts[0] = GrowthFront(old, 0, [](double) { return 10.0 * kA; });
         },
         "Crack front 1 falls outside model", Outcome::kSuccess},
        {"partial advance of a twisted front",
         [](KELCore& c, FlawGeometry&) {
             CrackFront& front = KelTest::GrowthOf(c).crackGrowth->steps[-1].fronts[0];
             // Marks FitParams as set, just as kKAng below marks the angle of one point. Partial
             // fit and twist have to be present together, since each on its own succeeds in the
             // tests further down.
             front.mask |= CrackFront::kFitParams;
             front.FitParams.fitType = FitFrontParams::MOVING_POLY;
             front.FitParams.isPartialFit = true;
             front.FitParams.partialExtensionTol = 0.01;
             front.points[3].mask |= FrontPoint::kKAng;
             front.points[3].KAng = 1.6;
         },
         "Not handling partial front advance with twisted crack surface", Outcome::kThrows},
    };
    FlawTesting::CubeModel cube(3.0 * kA);
    for (const Case& c : cases) {
        // Built anew for each case because setUp may change the old flaw as well as the core.
        auto old = Penny();
        auto core = CoreWithStep(List<CrackFront>{GrowthFront(*old, 0, Constant)}, List<double>{0.1});
        c.setUp(*core, *old);
        // Starts after the setup, so the count covers what the propagation itself logs.
        KelTest::LogCapture log;
        Outcome outcome = Outcome::kSuccess;
        // Declared outside the try block so that it can be checked after a throw. It then still
        // holds its initial null flaw.
        KELCore::PropagationResult result;
        try {
            result = core->PropagateFronts(*old, cube.tree);
            outcome = result.success ? Outcome::kSuccess : Outcome::kFailure;
        } catch (const KCore::ExceptionBase& e) {
            EXPECT_EQ(e.Code(), 181) << c.name;
            // The exception carries a code and no text. The reason for the failure is found in the
            // log alone, which is why the warning is checked in each case.
            EXPECT_EQ(std::string(e.Message().CStr()), "") << c.name;
            outcome = Outcome::kThrows;
        }
        EXPECT_EQ(outcome, c.outcome) << c.name;
        EXPECT_EQ(log.Warnings(c.warning), 1) << c.name << "\n" << log.Text();
        // A flaw is returned exactly when the propagation succeeds, so callers can rely on either
        // sign.
        EXPECT_EQ(result.flaw == nullptr, outcome != Outcome::kSuccess) << c.name;
        if (outcome == Outcome::kThrows) {
            const CrackStep& step = core->CrackHistory()->steps[-1];
            // A throw also leaves its mark on the crack step: the mask flag says that StopReason
            // holds a value. Both are needed, since the number alone would not count as set.
            EXPECT_NE(step.mask & CrackStep::kStopReason, 0) << c.name;
            EXPECT_EQ(step.StopReason, 9) << c.name;
        }
        if (c.keepsOldFront) {
            // A front without growth keeps its old shape.
            ASSERT_EQ(result.flaw->fronts.Count(), 1) << c.name;
            EXPECT_EQ(Items(result.flaw->fronts[0]), Items(old->fronts[0])) << c.name;
        }
    }
}

// The multipliers are 1, so zero extension counts as a failed front. With kCheckGrowthFail on, one
// failed front stops the whole propagation. With it off, the failed front keeps its old vertices
// while the other grows, but a step in which both fail still throws.
TEST(PropagateFronts, OneFailedFrontAndTheGrowthFailureCheck)
{
    const auto old = TwoPennies();
    FlawTesting::CubeModel cube(4.0 * kA);
    auto zero = [](double) { return 0.0; };
    struct Case {
        const char* name;
        bool planGiven;
        bool check;
        bool secondGrows;
        Outcome outcome;
    };
    const Case cases[] = {
        {"no plan: the check is on", false, true, true, Outcome::kThrows},
        {"default plan", true, true, true, Outcome::kThrows},
        {"check off", true, false, true, Outcome::kSuccess},
        {"check off, every front fails", true, false, false, Outcome::kThrows},
    };
    for (const Case& c : cases) {
        auto core = CoreWithStep(
            List<CrackFront>{GrowthFront(*old, 0, c.secondGrows ? Constant : zero), GrowthFront(*old, 1, zero)},
            List<double>{0.1});
        KelTest::GrowthOf(*core).growthVariables = std::make_unique<GrowthVariables>();
        KelTest::GrowthOf(*core).growthVariables->front_mult = List<double>{1.0, 1.0};
        if (c.planGiven) {
            KelTest::GrowthOf(*core).growthPlan = std::make_unique<GrowthPlan>();
            // Clears this one check and leaves the plan's other flags at their defaults.
            if (!c.check) KelTest::GrowthOf(*core).growthPlan->checkFlags &= ~GrowthPlan::kCheckGrowthFail;
        }
        KelTest::LogCapture log;
        Outcome outcome = Outcome::kSuccess;
        KELCore::PropagationResult result;
        try {
            result = core->PropagateFronts(*old, cube.tree);
            outcome = result.success ? Outcome::kSuccess : Outcome::kFailure;
        } catch (const KCore::ExceptionBase& e) {
            EXPECT_EQ(e.Code(), 181) << c.name;
            outcome = Outcome::kThrows;
        }
        EXPECT_EQ(outcome, c.outcome) << c.name;
        EXPECT_EQ(log.Warnings("No crack growth for front 2"), 1) << c.name;
        if (outcome == Outcome::kSuccess) {
            ExpectFrontOnCurve(*result.flaw, 0, FrameOf(*old, 0), Constant, c.name);
            // The same ids in the same order show that the resting front was taken over and not
            // rebuilt at the same place.
            EXPECT_EQ(Items(result.flaw->fronts[1]), Items(old->fronts[1])) << c.name;
        }
    }
}

TEST(PropagateFronts, TwistedFrontGetsASimpleSurface)
{
    const auto old = Penny();
    FlawTesting::CubeModel cube(3.0 * kA);
    CrackFront front = GrowthFront(*old, 0, Constant);
    // One twisted point is enough to send the whole front down the simple surface path. The angle
    // counts only with its mask bit set.
    front.points[2].mask |= FrontPoint::kKAng;
    front.points[2].KAng = 1.6;
    auto core = CoreWithStep(List<CrackFront>{front}, List<double>{0.1});
    KelTest::LogCapture log;
    const KELCore::PropagationResult result = core->PropagateFronts(*old, cube.tree);
    ASSERT_TRUE(result.success);
    EXPECT_EQ(log.WarningCount(), 0) << log.Text();
    ASSERT_EQ(result.flaw->fronts.Count(), 1);
    const List<int>& ids = result.flaw->fronts[0];
    ASSERT_GE(ids.Count(), 4);
    EXPECT_EQ(ids[0], ids[-1]);
    // The simple surface is smoothed as a whole, so its front leaves the fitted points (which a
    // full advance keeps exactly), but it stays between the old radius and the new one.
    const Frame f = FrameOf(*old, 0);
    double offFitted = 0.0;
    for (int id : ids) {
        const double r = (*result.flaw->vertices.Lookup(id) - f.centre).Length();
        EXPECT_GT(r, kA) << id;
        EXPECT_LE(r, kA + kDa + 1e-9) << id;
        offFitted = std::max(offFitted, kA + kDa - r);
    }
    // Proves that the simple surface was really used. At least one vertex must fall short of
    // radius 2.25 by more than 0.002, whereas a normal advance would pass the radius checks above
    // with no gap at all.
    EXPECT_GT(offFitted, 1e-3 * kA);
}

// Partial advance can be requested by the settings or follow from points that hardly move. In both
// cases the new front must still meet its fitted points.
TEST(PropagateFronts, PartialAdvance)
{
    const auto old = Penny();
    const Frame f = FrameOf(*old, 0);
    FlawTesting::CubeModel cube(3.0 * kA);
    // Half the front at rest (the cut stays clear of the angle +-pi, where atan2 may jump).
    auto half = [](double angle) { return angle > 0.05 && angle < 3.0 ? kDa : 0.0; };
    struct Case {
        const char* name;
        std::function<double(double)> extension;
        bool partialFit;
    };
    const Case cases[] = {
        {"asked for by the fit settings", Constant, true},
        {"some points below the tolerance", half, false},
    };
    for (const Case& c : cases) {
        CrackFront front = GrowthFront(*old, 0, c.extension);
        front.mask |= CrackFront::kFitParams;
        front.FitParams.fitType = FitFrontParams::MOVING_POLY;
        front.FitParams.isPartialFit = c.partialFit;
        // The resting points have extension 0, below this tolerance, and the moving ones 0.25,
        // well above it.
        front.FitParams.partialExtensionTol = 0.01;
        auto core = CoreWithStep(List<CrackFront>{front}, List<double>{0.1});
        KelTest::LogCapture log;
        const KELCore::PropagationResult result = core->PropagateFronts(*old, cube.tree);
        ASSERT_TRUE(result.success) << c.name;
        EXPECT_EQ(log.WarningCount(), 0) << c.name << "\n" << log.Text();
        ExpectFrontOnCurve(*result.flaw, 0, f, c.extension, c.name);
    }
}

// The new front points of `front` visited out of order (every seventh point, round the
// closed front): a tangled front across which no band surface can be triangulated.
void Tangle(CrackFront& front)
{
    // A copy is needed because the loop overwrites the list it reads from.
    const List<Vec3D> p = front.FitFrt;
    const int distinct = p.Count() - 1;
    // With 16 distinct points the order becomes 0, 7, 14, 5, 12 and so on, through all 16. With 14
    // it would only switch between 0 and 7. Index 0 maps to itself, so the untouched closing point
    // still equals the first and the front stays closed.
    for (int i = 0; i < distinct; ++i) front.FitFrt[i] = p[(7 * i) % distinct];
}

// When no band surface can be made, the propagation logs that and tries a simple surface once. The
// retry depends on the step having no more fronts than the flaw. Otherwise the front counts as
// failed, and without a growth plan one failed front is enough to throw.
TEST(PropagateFronts, SurfaceNotMadeRetriesWithASimpleSurface)
{
    const auto old = Penny();
    FlawTesting::CubeModel cube(3.0 * kA);
    struct Case {
        const char* name;
        bool moreStepFronts;  // a second step front of the one flaw front
        Outcome outcome;
    };
    const Case cases[] = {
        {"as many step fronts as flaw fronts", false, Outcome::kSuccess},
        {"more step fronts than flaw fronts", true, Outcome::kThrows},
    };
    for (const Case& c : cases) {
        CrackFront tangled = GrowthFront(*old, 0, Constant);
        ASSERT_NE((tangled.FitFrt.Count() - 1) % 7, 0) << "steps of seven must visit every point";
        Tangle(tangled);
        List<CrackFront> fronts{tangled};
        // The second front is sound and lies on the same flaw front. It is there to make the
        // step's front count 2 against the flaw's 1.
        if (c.moreStepFronts) fronts.Append(GrowthFront(*old, 0, Constant));
        auto core = CoreWithStep(fronts, List<double>{0.1});
        KelTest::LogCapture log;
        Outcome outcome = Outcome::kSuccess;
        KELCore::PropagationResult result;
        try {
            result = core->PropagateFronts(*old, cube.tree);
            outcome = result.success ? Outcome::kSuccess : Outcome::kFailure;
        } catch (const KCore::ExceptionBase& e) {
            EXPECT_EQ(e.Code(), 181) << c.name;
            outcome = Outcome::kThrows;
        }
        EXPECT_EQ(outcome, c.outcome) << c.name;
        const std::string text = log.Text();
        EXPECT_EQ(log.Warnings("Failed to create new surface geometry"), 1) << c.name << "\n" << text;
        EXPECT_EQ(log.Warnings("Now attempting a simple surface geometry"), c.moreStepFronts ? 0 : 1) << c.name;
        EXPECT_EQ(log.Warnings("Failed to propagate crack front 1"), c.moreStepFronts ? 1 : 0) << c.name;
        if (outcome == Outcome::kSuccess) {
            ASSERT_EQ(result.flaw->fronts.Count(), 1) << c.name;
            EXPECT_EQ(result.flaw->fronts[0][0], result.flaw->fronts[0][-1]) << c.name;
            // More patches than before show that the simple surface really added area and that the
            // old flaw was not just returned.
            EXPECT_GT(result.flaw->patches.Count(), old->patches.Count()) << c.name;
        }
    }
}

// A flaw with fronts and templates keeps its radii and ring count and just has its type set to
// absolute. With templates switched off nothing changes. A flaw without fronts has no use for the
// settings and gets the defaults back, scaling included.
TEST(FinishTemplateRadius, AbsoluteWithFrontsDefaultsWithout)
{
    struct Case {
        bool fronts;
        bool useTemplates;
        TemplateParams::RadiusType type;
        TemplateParams::RadiusType after;
        bool templatesAfter;
    };
    const Case cases[] = {
        {true, true, TemplateParams::RELATIVE, TemplateParams::ABSOLUTE, true},
        {true, true, TemplateParams::VARIABLE, TemplateParams::ABSOLUTE, true},
        {true, false, TemplateParams::RELATIVE, TemplateParams::RELATIVE, false},
        {false, true, TemplateParams::RELATIVE, TemplateParams::ABSOLUTE, false},
    };
    for (const Case& c : cases) {
        FlawGeometry flaw;
        // Vertices 1 and 2 do not exist in this flaw. The test needs a front to be present and
        // nothing more of it.
        if (c.fronts) flaw.AddFront(List<int>{1, 2}, List<FrontGeomSegment>());
        flaw.template_params.use_templates = c.useTemplates;
        flaw.template_params.radius_type = c.type;
        // Set before the call so that both results can be checked: with a front these values must
        // come through, and without one they must give way to the defaults.
        flaw.template_params.radii = List<double>{0.3, 0.4};
        flaw.template_params.num_rings = 7;
        flaw.template_params.ScaleRadii(2.0);
        KELCore::FinishTemplateRadius(flaw);
        EXPECT_EQ(flaw.template_params.radius_type, c.after);
        EXPECT_EQ(flaw.template_params.use_templates, c.templatesAfter);
        if (c.fronts) {
            EXPECT_EQ(flaw.template_params.radii[1], 0.4);  // the values stay
            EXPECT_EQ(flaw.template_params.num_rings, 7);
        } else {
            TemplateParams defaults;
            EXPECT_EQ(Items(flaw.template_params.radii), Items(defaults.radii));
            EXPECT_EQ(flaw.template_params.num_rings, defaults.num_rings);
            EXPECT_FALSE(flaw.template_params.RadiiScaled());
        }
    }
}

// ----- Fronts read from files --------------------------------------------------------------

// A model whose "front_nodes_" sets hold, in order, nodes on the given fronts of `flaw` (node
// id = 1000 + vertex id; a closed front's repeated vertex once).
std::unique_ptr<KTools::FemModel> ModelOnFronts(const FlawGeometry& flaw, const std::vector<int>& fronts)
{
    auto model = std::make_unique<KTools::FemModel>();
    // The set ids, and with them the names, count up from 10 in the order of `fronts`. Tests reach
    // the sets by those names, so model front 0 is "front_nodes_10" and model front 1 is
    // "front_nodes_11".
    int setId = 10;
    for (int f : fronts) {
        List<int> ids;
        const List<int>& vertices = flaw.fronts[f];
        for (int i = 0; i < vertices.Count(); ++i) {
            // Stops at the closing vertex. The check for i > 0 keeps the first vertex from ending
            // the loop at once.
            if (i > 0 && vertices[i] == vertices[0]) break;
            const int node = 1000 + vertices[i];
            // Two sets may lie on the same flaw front, as with {0, 0}. The second then finds its
            // nodes already there and shares them.
            if (model->FindNode(node) == nullptr) model->AddNode(node, *flaw.vertices.Lookup(vertices[i]), 0);
            ids.Append(node);
        }
        model->AddNodeSet(setId, KTools::String(("front_nodes_" + std::to_string(setId)).c_str()))->AddIds(ids, true);
        ++setId;
    }
    return model;
}

template <class T>
List<T> Reversed(const List<T>& list)
{
    List<T> out;
    for (int i = list.Count() - 1; i >= 0; --i) out.Append(list[i]);
    return out;
}

// Ranges from 0.1 to 0.3, so no point rests. The value at an angle differs from that at the
// opposite angle, 0.3 at pi/2 against 0.1 at -pi/2, so a front matched the wrong way round shows
// up as wrong radii, which a constant advance would hide.
double Wavy(double angle) { return 0.2 + 0.1 * std::sin(angle); }

TEST(PropagateFrontsFromFile, FileFrontAlongOrAgainstTheModelFrontGrowsOntoItsPoints)
{
    const auto old = Penny();
    const Frame f = FrameOf(*old, 0);
    FlawTesting::CubeModel cube(3.0 * kA);
    for (bool against : {false, true}) {
        CrackFront front = GrowthFront(*old, 0, Wavy);
        if (against) {
            // The three lists belong together by index, so they are reversed together. Turning
            // just one would pair new points with the wrong old ones.
            front.FitFrt = Reversed(front.FitFrt);
            front.FitOld = Reversed(front.FitOld);
            front.FitExt = Reversed(front.FitExt);
        }
        auto core = CoreWithStep(List<CrackFront>{front}, List<double>{0.1});
        KelTest::ModelsOf(*core).model = ModelOnFronts(*old, {0});
        KelTest::LogCapture log;
        const KELCore::PropagationResult result = core->PropagateFrontsFromFile(*old, cube.tree);
        ASSERT_TRUE(result.success) << against;
        EXPECT_EQ(log.WarningCount(), 0) << log.Text();
        // The frame comes from the flaw's own front, so the expected curve is the same for both
        // directions of the file front.
        ExpectFrontOnCurve(*result.flaw, 0, f, Wavy, against ? "against" : "along");
    }
}

// Reading from a file needs a model with front node sets as well as a crack step. Lacking input as
// a whole, or having more model fronts than flaw fronts, returns failure, while a fault in the one
// front throws.
TEST(PropagateFrontsFromFile, StepsThatCannotBeRead)
{
    struct Case {
        const char* name;
        std::function<void(KELCore&, const FlawGeometry&)> setUp;
        const char* warning;
        Outcome outcome;
    };
    auto zero = [](double) { return 0.0; };
    const Case cases[] = {
        {"no model", [](KELCore& c, const FlawGeometry&) { KelTest::ModelsOf(c).model.reset(); }, "No crack fronts to propagate",
         Outcome::kFailure},
        {"no front node set",
         [](KELCore& c, const FlawGeometry&) { KelTest::ModelsOf(c).model = std::make_unique<KTools::FemModel>(); },
         "No crack fronts to propagate", Outcome::kFailure},
        {"more model fronts than flaw fronts",
         [](KELCore& c, const FlawGeometry& old) { KelTest::ModelsOf(c).model = ModelOnFronts(old, {0, 0}); },
         "Crack fronts split or merged; cannot do read growth", Outcome::kFailure},
        {"no crack step", [](KELCore& c, const FlawGeometry&) { KelTest::GrowthOf(c).crackGrowth->steps.Clear(); },
         "No crack fronts to propagate", Outcome::kFailure},
        {"a front node the model lacks",
         [](KELCore& c, const FlawGeometry&) { KelTest::ModelsOf(c).model->FindNodeSet("front_nodes_10")->AddId(99999); },
         "Crack front 1 lacks front nodes in the model", Outcome::kThrows},
        {"no extensions", [](KELCore& c, const FlawGeometry&) { KelTest::GrowthOf(c).crackGrowth->steps[-1].fronts[0].FitExt.Clear(); },
         "No extensions for crack front 1", Outcome::kThrows},
        {"no growth",
         [&](KELCore& c, const FlawGeometry& old) { KelTest::GrowthOf(c).crackGrowth->steps[-1].fronts[0] = GrowthFront(old, 0, zero); },
         "No crack growth for front 1", Outcome::kSuccess},
    };
    FlawTesting::CubeModel cube(3.0 * kA);
    // One penny serves all the cases, since setUp receives it as const here.
    const auto old = Penny();
    for (const Case& c : cases) {
        auto core = CoreWithStep(List<CrackFront>{GrowthFront(*old, 0, Constant)}, List<double>{0.1});
        // Gives a valid starting point with one node set on the one front. The cases then replace,
        // empty or spoil it.
        KelTest::ModelsOf(*core).model = ModelOnFronts(*old, {0});
        c.setUp(*core, *old);
        KelTest::LogCapture log;
        Outcome outcome = Outcome::kSuccess;
        KELCore::PropagationResult result;
        try {
            result = core->PropagateFrontsFromFile(*old, cube.tree);
            outcome = result.success ? Outcome::kSuccess : Outcome::kFailure;
        } catch (const KCore::ExceptionBase& e) {
            EXPECT_EQ(e.Code(), 181) << c.name;
            outcome = Outcome::kThrows;
        }
        EXPECT_EQ(outcome, c.outcome) << c.name;
        EXPECT_EQ(log.Warnings(c.warning), 1) << c.name << "\n" << log.Text();
        if (outcome == Outcome::kSuccess) {
            // The one successful case is the front with zero extension, which must keep its old
            // vertices.
            EXPECT_EQ(Items(result.flaw->fronts[0]), Items(old->fronts[0])) << c.name;
        }
        // Nothing of the core changes.
        if (core->CrackHistory() != nullptr && core->CrackHistory()->steps.Count() > 0) {
            // Differs from PropagateFronts: even a throw leaves the crack step without a stop
            // reason here. The conditions above are needed because one case clears the list of
            // steps.
            EXPECT_EQ(core->CrackHistory()->steps[-1].mask & CrackStep::kStopReason, 0) << c.name;
        }
    }
}

// A single failed front does not stop growth read from a file, even with no growth plan to switch
// a check off. Only when both fronts fail does it throw. The expected counts come to two warnings
// for each failed front.
TEST(PropagateFrontsFromFile, TwoFronts)
{
    const auto old = TwoPennies();
    FlawTesting::CubeModel cube(4.0 * kA);
    struct Case {
        const char* name;
        std::vector<int> modelFronts;  // the flaw front each model front lies on
        std::vector<bool> lacking;     // the model front's set names a node the model lacks
        Outcome outcome;
        int warnings;
    };
    const Case cases[] = {
        {"both grow", {0, 1}, {false, false}, Outcome::kSuccess, 0},
        // The second model front on flaw front 0 wins; flaw front 1 is passed over unwarned.
        {"two model fronts on one flaw front", {0, 0}, {false, false}, Outcome::kSuccess, 0},
        {"one front fails", {0, 1}, {false, true}, Outcome::kSuccess, 2},
        {"both fail", {0, 1}, {true, true}, Outcome::kThrows, 4},
    };
    for (const Case& c : cases) {
        List<CrackFront> fronts;
        // The step fronts follow the order of the model fronts, so step front i and node set i
        // describe the same growth.
        for (int f : c.modelFronts) fronts.Append(GrowthFront(*old, f, Constant));
        auto core = CoreWithStep(fronts, List<double>{0.1});
        KelTest::ModelsOf(*core).model = ModelOnFronts(*old, c.modelFronts);
        // Adds an id that no node has to the set of the chosen model front, which makes reading
        // that front fail.
        for (int i = 0; i < 2; ++i)
            if (c.lacking[i])
                KelTest::ModelsOf(*core).model->FindNodeSet(KTools::String(("front_nodes_" + std::to_string(10 + i)).c_str()))
                    ->AddId(99990 + i);
        KelTest::LogCapture log;
        Outcome outcome = Outcome::kSuccess;
        KELCore::PropagationResult result;
        try {
            result = core->PropagateFrontsFromFile(*old, cube.tree);
            outcome = result.success ? Outcome::kSuccess : Outcome::kFailure;
        } catch (const KCore::ExceptionBase& e) {
            EXPECT_EQ(e.Code(), 181) << c.name;
            outcome = Outcome::kThrows;
        }
        EXPECT_EQ(outcome, c.outcome) << c.name;
        EXPECT_EQ(log.WarningCount(), c.warnings) << c.name << "\n" << log.Text();
        if (outcome != Outcome::kSuccess) continue;
        for (int j = 0; j < 2; ++j) {
            // `lacking` is indexed by model front but used here by flaw front. That works because
            // the cases with a lacking node use the order {0, 1}, where both indices agree. Flaw
            // front 1 can grow only if the second model front lies on it, which {0, 0} rules out.
            const bool grows = !c.lacking[j] && (j == 0 || c.modelFronts[1] == 1);
            if (grows) {
                ExpectFrontOnCurve(*result.flaw, j, FrameOf(*old, j), Constant, c.name);
            } else {
                EXPECT_EQ(Items(result.flaw->fronts[j]), Items(old->fronts[j])) << c.name << " front " << j;
            }
        }
    }
}

TEST(PropagateFrontsFromFile, StepOfFewerFrontsThanTheModel)
{
    // One step front, half at rest (a partial advance), for two model fronts: the model front
    // whose index no step front has gets no old fitted points (warned, not read past the step's
    // fronts); the other takes the one step front, which fits only one of the pennies.
    const auto old = TwoPennies();
    FlawTesting::CubeModel cube(4.0 * kA);
    auto half = [](double angle) { return angle > 0.05 && angle < 3.0 ? kDa : 0.0; };
    auto core = CoreWithStep(List<CrackFront>{GrowthFront(*old, 0, half)}, List<double>{0.1});
    KelTest::ModelsOf(*core).model = ModelOnFronts(*old, {0, 1});
    KelTest::LogCapture log;
    // Whether the other front grows depends on which penny the model's first set lies on; it
    // either grows or fails with the step.
    try {
        core->PropagateFrontsFromFile(*old, cube.tree);
    } catch (const KCore::ExceptionBase& e) {
        EXPECT_EQ(e.Code(), 181);
    }
    // The search leaves out the front number, since either model front may be the one without a
    // partner.
    EXPECT_EQ(log.WarningsContaining("No old fitted front for crack front "), 1) << log.Text();
}

// ----- Merged fronts -----------------------------------------------------------------------

TEST(PropagateMergedFronts, PlansThatCannotBeBuilt)
{
    const auto old = TwoPennies();
    FlawTesting::CubeModel cube(4.0 * kA);
    struct Case {
        const char* name;
        std::function<void(GrowMergeData&, List<double>&)> setUp;
        std::vector<const char*> warnings;
    };
    const Case cases[] = {
        {"too few fronts in the plan", [](GrowMergeData& plan, List<double>&) { plan.heldFronts.Clear(); },
         {"Inconsistent number of fronts", "Failed to propagate and merge crack front"}},
        {"a front the old flaw lacks", [](GrowMergeData& plan, List<double>&) { plan.heldFronts = List<int>{5}; },
         {"No old crack front for crack front 6"}},
        {"a front the index map lacks", [](GrowMergeData& plan, List<double>&) { plan.frontIndexMap.Remove(1); },
         {"No old crack front for crack front 2", "No template radius for crack front 2"}},
        {"no radius for a front", [](GrowMergeData&, List<double>& radii) { radii = List<double>{0.1}; },
         {"No template radius for crack front 2"}},
    };
    for (const Case& c : cases) {
        // Front 0 merges (alone), front 1 is kept.
        GrowMergeData plan;
        plan.mergedFronts = List<int>{0};
        plan.heldFronts = List<int>{1};
        plan.frontIndexMap.Insert(0, 0);
        plan.frontIndexMap.Insert(1, 1);
        List<double> radii{0.1, 0.2};
        c.setUp(plan, radii);
        auto core = CoreWithStep(List<CrackFront>(), List<double>{0.1});
        // The flaw is handed over as a copy, so each case starts from the same two pennies.
        FlawGeometry flaw = *old;
        // A radius missing from the list can be taken from the flaw's own. The flaw is given just
        // one as well, so that the second front has none in either place.
        flaw.template_params.radii = List<double>{0.1};
        KelTest::LogCapture log;
        try {
            core->PropagateMergedFronts(plan, flaw, radii, cube.tree);
            // Reached only if the call returns normally. It records a failure without throwing, so
            // the remaining cases still run.
            ADD_FAILURE() << c.name << ": no exception";
        } catch (const KCore::ExceptionBase& e) {
            EXPECT_EQ(e.Code(), 181) << c.name;
        }
        for (const char* w : c.warnings) EXPECT_EQ(log.Warnings(w), 1) << c.name << ": " << w << "\n" << log.Text();
    }
}

}  // namespace
namespace {
// A flat strip crack in the plane z = 0 across the cube [-h, h]^3: x from -1.1 h to 1.1 h (its
// ends beyond the model), y from -w to w; its two fronts are the long edges y = -w and y = w,
// both running in +x.
std::unique_ptr<FlawGeometry> Strip(double h, double w, int columns)
{
    auto flaw = std::make_unique<FlawGeometry>();
    flaw->kind = FlawGeometry::kCrack;
    // Numbers the vertices row by row from 1. With 8 columns the rows hold ids 1 to 9, 10 to 18
    // and 19 to 27, at y = -w, 0 and w.
    auto id = [&](int row, int col) { return 1 + row * (columns + 1) + col; };
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col <= columns; ++col)
            flaw->vertices.Insert(id(row, col), Vec3D(-1.1 * h + 2.2 * h * col / columns, -w + w * row, 0.0));
    auto at = [&](int v) { return *flaw->vertices.Lookup(v); };
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < columns; ++col) {
            // The corners go round the cell, and both triangles use the diagonal from a to c in
            // the same sense, so all patches face the same way.
            const int a = id(row, col), b = id(row, col + 1), c = id(row + 1, col + 1), d = id(row + 1, col);
            flaw->AddPatch(a, b, c, FlawTesting::FlatPatch(at(a), at(b), at(c)));
            flaw->AddPatch(a, c, d, FlawTesting::FlatPatch(at(a), at(c), at(d)));
        }
    // Rows 0 and 2 are the long edges, which makes y = -w front 0 and y = w front 1. Row 1 lies
    // inside the surface and is no front.
    for (int row : {0, 2}) {
        List<int> ids;
        for (int col = 0; col <= columns; ++col) ids.Append(id(row, col));
        flaw->AddFront(ids, List<FrontGeomSegment>());
    }
    // Comes after both fronts are added, because the geometry is built from them.
    flaw->BuildFrontGeometry();
    return flaw;
}

// Every vertex of front `front` on the line y = `y` of the plane z = 0.
void ExpectFrontOnLine(const FlawGeometry& flaw, int front, double y, const std::string& name)
{
    ASSERT_LT(front, flaw.fronts.Count()) << name;
    // The front is open, so two vertices are enough and no closing one is expected. The position
    // along x is not checked.
    ASSERT_GE(flaw.fronts[front].Count(), 2) << name;
    for (int v : flaw.fronts[front]) {
        const Vec3D p = *flaw.vertices.Lookup(v);
        EXPECT_NEAR(p.y, y, 1e-9) << name << ": front " << front << " vertex " << v;
        EXPECT_NEAR(p.z, 0.0, 1e-9) << name << ": front " << front << " vertex " << v;
    }
}

// Front 0 of the strip is the merged one and moves from y = -1 to y = -1.25, while front 1 is
// either held or grows on its own. The cases also check that the new numbering carries over to
// both fronts and radii.
TEST(PropagateMergedFronts, MergedKeptAndGrownFronts)
{
    const double h = 3.0;
    auto old = Strip(h, 1.0, 8);
    // Differ from the radii passed in, so the results show which source each value came from.
    old->template_params.radii = List<double>{0.7, 0.8};
    FlawTesting::CubeModel cube(h);
    auto line = [&](double y) {
        List<Vec3D> points;
        // Gives 17 points 0.4125 apart against the old front's 9 vertices 0.825 apart, so the new
        // fronts do not match the old ones point for point. Like the strip, the line runs past
        // both faces of the cube.
        for (int i = 0; i <= 16; ++i) points.Append(Vec3D(-1.1 * h + 2.2 * h * i / 16, y, 0.0));
        return points;
    };
    // The last crack step: its front 1 on the old front y = 1, advancing 0.25 everywhere.
    CrackFront upper;
    for (int v : old->fronts[1]) {
        FrontPoint p;
        p.mask = FrontPoint::kCoord;
        p.Coord = *old->vertices.Lookup(v);
        upper.points.Append(p);
        upper.FitExt.Append(0.25);
    }
    struct Case {
        const char* name;
        bool grown;           // front 1 grows on its own (else it is kept)
        double upperY;        // where its new points lie
        bool swapped;         // the new numbering swaps the two fronts
        List<double> radii;   // the core's
        List<double> after;   // the new flaw's, by new index
        double upperAfter;    // where the new flaw's front of old front 1 lies
        const char* warning;
    };
    // In the renumbered case old front 0 becomes new front 1 with the listed radius 0.1. Old front
    // 1 becomes new front 0, has no entry in the list and takes 0.8 from the flaw, which gives
    // {0.8, 0.1}. The last case puts front 1 at y = 10, beyond the face at 3, and still succeeds
    // with one warning.
    const Case cases[] = {
        {"merged and kept", false, 0.0, false, {0.1, 0.2}, {0.1, 0.2}, 1.0, nullptr},
        {"renumbered, radii partly from the flaw", false, 0.0, true, {0.1}, {0.8, 0.1}, 1.0, nullptr},
        {"merged and grown", true, 1.25, false, {0.1, 0.2}, {0.1, 0.2}, 1.25, nullptr},
        {"grown outside the model", true, 10.0, false, {0.1, 0.2}, {0.1, 0.2}, 10.0, "Crack front falls outside model"},
    };
    for (const Case& c : cases) {
        GrowMergeData plan;
        plan.mergedFronts = List<int>{0};
        (c.grown ? plan.unmergedFronts : plan.heldFronts) = List<int>{1};
        // Keys are old front indices and values the new ones. The checks at the end apply the same
        // swap when they look up the fronts of the new flaw.
        plan.frontIndexMap.Insert(0, c.swapped ? 1 : 0);
        plan.frontIndexMap.Insert(1, c.swapped ? 0 : 1);
        plan.mergedNewFront = line(-1.25);
        // The entries of unmergedNewFronts pair with those of unmergedFronts by position. A held
        // front has no new points, so nothing is added for it.
        if (c.grown) plan.unmergedNewFronts.Append(line(c.upperY));
        // The empty first front is a filler that gives `upper` index 1, the index of the old front
        // it belongs to.
        auto core = CoreWithStep(List<CrackFront>{CrackFront(), upper}, c.radii);
        KelTest::LogCapture log;
        const KELCore::PropagationResult result = core->PropagateMergedFronts(plan, *old, c.radii, cube.tree);
        ASSERT_TRUE(result.success) << c.name;
        EXPECT_EQ(log.WarningCount(), c.warning != nullptr ? 1 : 0) << c.name << "\n" << log.Text();
        if (c.warning != nullptr) {
            EXPECT_EQ(log.Warnings(c.warning), 1) << c.name;
        }
        ASSERT_EQ(result.flaw->fronts.Count(), 2) << c.name;
        ExpectFrontOnLine(*result.flaw, c.swapped ? 1 : 0, -1.25, c.name);
        ExpectFrontOnLine(*result.flaw, c.swapped ? 0 : 1, c.upperAfter, c.name);
        EXPECT_EQ(Items(result.flaw->template_params.radii), Items(c.after)) << c.name;
        EXPECT_EQ(result.flaw->template_params.radius_type, TemplateParams::ABSOLUTE) << c.name;
    }
}

}  // namespace
