#include "gui/growth_plan/models/grow_merge_step.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

#include "core/app/exception_messages.hpp"
#include "flaws/surface/grow_merge_data.hpp"
#include "fracture/growth/compute_growth.hpp"
#include "fracture/rates/growth_base_model.hpp"
#include "ktools/base/except.hpp"
#include "fracture/front_fit/grow_merge.hpp"
#include "records/history/crack_growth.hpp"
#include "testsupport/fracture/front_fit_testing.hpp"

namespace {

// One crack step with two fronts of three points.
CrackGrowth TwoFronts()
{
    CrackGrowth cg;
    for (int f = 0; f < 2; ++f) {
        // Creates step 0 and front f on demand; the points can be appended only once both exist.
        cg.EnsureFront(0, f);
        for (int i = 0; i < 3; ++i) cg.steps[0].fronts[f].points.AppendDefault();
    }
    return cg;
}

TEST(GrowMergeStep, InitialiseDefaultsFromTemplateRadiusAndStepValues)
{
    struct Case {
        int radiusType;
        double firstRadius;
        double dist;
        double cyclesStep;
        double median;
        double cycles;
    };
    const Case cases[] = {
        {1, 50.0, 0.0, 0.0, 0.015, 1000.0},  // relative radii: 1.5 x 0.01
        {0, 0.2, 0.0, 0.0, 0.3, 1000.0},     // absolute: 1.5 x the first radius
        {0, 0.2, 0.05, 400.0, 0.05, 400.0},  // the step values win when not 0
    };
    for (const Case& c : cases) {
        CrackGrowth cg = TwoFronts();
        GrowMergeData merge;
        GrowMergeStep step(cg, merge);
        // Compute throws when no runner is set, so even a test that needs no growth supplies one.
        // The returned status is ignored.
        step.SetRunner([](GrowthParams&, GrowthVariables&, CrackGrowth&) { return 0; });
        GrowthVariables v;
        v.dist_step = c.dist;
        v.cycles_step = c.cyclesStep;
        step.Initialise(GrowthParams(), v, c.radiusType, c.firstRadius);
        EXPECT_DOUBLE_EQ(step.median, c.median);
        EXPECT_DOUBLE_EQ(step.cycles, c.cycles);
        // Shows that Initialise ran Compute, which copied the median into the step values. This
        // holds because default GrowthParams do not select cycles.
        EXPECT_DOUBLE_EQ(step.variables.dist_step, c.median);
        EXPECT_TRUE(step.stepValid);
    }
}

TEST(GrowMergeStep, FactorsFromMultipliersAndBack)
{
    CrackGrowth cg = TwoFronts();
    GrowMergeData merge;
    GrowMergeStep step(cg, merge);
    // One value for two fronts: the 0.5 is dropped and both fronts get the default factor 1.0.
    step.LoadFactors(KTools::List<double>{0.5}, 2);  // fewer values than fronts
    ASSERT_EQ(step.factors.Count(), 2);
    EXPECT_EQ(step.factors[1], (GrowthFactor{true, 1.0}));
    step.LoadFactors(KTools::List<double>{1.0, 0.5, 0.0}, 3);
    ASSERT_EQ(step.factors.Count(), 3);
    EXPECT_EQ(step.factors[2], (GrowthFactor{false, 0.0}));
    // Switches only the flag. The factor 0.5 stays stored, yet the multiplier must come out as 0.
    step.factors[1].grow = false;
    const KTools::List<double> m = step.Multipliers();
    EXPECT_EQ(m[0], 1.0);
    EXPECT_EQ(m[1], 0.0);
    EXPECT_EQ(m[2], 0.0);
}

TEST(GrowMergeStep, NextNeedsIntersectionPositiveValueAndNoEndInside)
{
    CrackGrowth cg = TwoFronts();
    GrowMergeData merge;
    GrowMergeStep step(cg, merge);
    step.SetRunner([](GrowthParams&, GrowthVariables&, CrackGrowth&) { return 0; });
    // Set directly and computed without Initialise, so the step is valid and only the conditions
    // checked below can block Next.
    step.median = 0.2;
    step.Compute();
    EXPECT_FALSE(step.IsValid());  // no intersection point
    merge.crossingPoints.Append(KTools::Vec3D(0, 0.48, 0));
    EXPECT_TRUE(step.IsValid());
    step.endPointsInside = true;
    EXPECT_FALSE(step.IsValid());
    step.endPointsInside = false;
    // IsValid reads the kind and its value at the time of the call, so the change takes effect
    // without another Compute. The median is still 0.2, but with cycles chosen it no longer helps.
    step.kind = 1;
    step.cycles = 0.0;
    EXPECT_FALSE(step.IsValid());
    step.cycles = 10.0;
    EXPECT_TRUE(step.IsValid());
}

TEST(GrowMergeStep, ComputeWritesIncrementAndMultipliers)
{
    CrackGrowth cg = TwoFronts();
    GrowMergeData merge;
    GrowMergeStep step(cg, merge);
    GrowthVariables seen;
    GrowthParams seenParams;
    // Copies its arguments, because the test is about what the runner receives and not what the
    // step holds afterwards.
    step.SetRunner([&](GrowthParams& p, GrowthVariables& v, CrackGrowth&) {
        seen = v;
        seenParams = p;
        return 0;
    });
    step.LoadFactors(KTools::List<double>{1.0, 0.5}, 2);
    step.factors[1].grow = false;
    step.kind = 1;
    step.cycles = 250.0;
    // A leftover start cycle that Compute has to reset to 0 before the runner sees it.
    step.variables.start_cycle = 9.0;
    step.Compute();
    EXPECT_EQ(seenParams.extension_type, GrowthParams::ExtensionType::CYCLES);
    EXPECT_EQ(seen.cycles_step, 250.0);
    EXPECT_EQ(seen.start_cycle, 0.0);
    ASSERT_EQ(seen.front_mult.Count(), 2);
    EXPECT_EQ(seen.front_mult[0], 1.0);
    EXPECT_EQ(seen.front_mult[1], 0.0);
}

// A growth error raised while the user edits after the wizard is loaded never leaves the
// observer entry: the error box carries the core's text, the values and the step stay as they
// were, and Next stays disabled.
TEST(GrowMergeStep, ErrorsWhileEditingAreCaughtAtTheObserverEntry)
{
    // Loads the message texts by code; the expected strings below are looked up in them.
    FillCoreExceptionMessages();
    struct Case {
        std::function<void()> raise;
        const char* text;
    };
    const Case cases[] = {
        {[] { throw ComputeGrowth::ComputeGrowthUnstable(); }, "Crack extension cannot be computed because K >= Kc"},
        {[] { throw GrowthModel::GrowthModelError("limit"); }, "Crack growth model error occurred."},
        {[] { throw GrowthModel::UserModelError("hook"); },
         "An error occurred when evaluating a user defined python extension or angle"},
    };
    for (const Case& c : cases) {
        CrackGrowth cg = TwoFronts();
        GrowMergeData merge;
        merge.crossingPoints.Append(KTools::Vec3D(0, 0.5, 0));
        GrowMergeStep step(cg, merge);
        int calls = 0;
        // The first call comes from Initialise and succeeds, leaving an extension of 0.25. The
        // second comes from the edit: it first writes 9.0 into the history and then throws, so the
        // test can tell whether the step was put back.
        step.SetRunner([&](GrowthParams&, GrowthVariables&, CrackGrowth& g) {
            if (++calls == 1) {
                g.steps[-1].fronts[0].points[0].Ext = 0.25;
                return 0;
            }
            g.steps[-1].fronts[0].points[0].Ext = 9.0;
            c.raise();
            return 0;
        });
        step.Initialise(GrowthParams(), GrowthVariables(), 0, 0.1);
        // All conditions for Next hold before the edit, so the later refusal can only come from
        // the failed computation.
        ASSERT_TRUE(step.IsValid());
        // 1.5 times the first radius of 0.1, so about 0.15 and clearly different from the 0.7
        // tried below.
        const double before = step.median;

        bool result = true;
        EXPECT_NO_THROW(result = step.OnUserChange([](GrowMergeStep& s) { s.median = 0.7; }));
        EXPECT_FALSE(result);
        EXPECT_FALSE(step.IsValid());
        EXPECT_EQ(step.median, before);
        // The failed Compute had already written 0.7 here, so the step values need restoring as
        // well as the median.
        EXPECT_EQ(step.variables.dist_step, before);
        EXPECT_EQ(cg.steps[-1].fronts[0].points[0].Ext, 0.25);  // the previous step stays
        ASSERT_EQ(step.notices.Count(), 1);
        // Looks for the message as a part of the text, so wording around it does not matter.
        EXPECT_NE(std::string(step.notices[0].text.CStr()).find(c.text), std::string::npos) << step.notices[0].text.CStr();
    }
}

TEST(GrowMergeStep, InitialiseRaisesTheCoreCode)
{
    FillCoreExceptionMessages();
    CrackGrowth cg = TwoFronts();
    GrowMergeData merge;
    GrowMergeStep step(cg, merge);
    // The return type has to be spelled out: a body that only throws would be deduced as void,
    // which does not convert to a runner returning int.
    step.SetRunner([](GrowthParams&, GrowthVariables&, CrackGrowth&) -> int { throw ComputeGrowth::ComputeGrowthUnstable(); });
    // Stays 0 if nothing is thrown or the exception is of another type that is caught elsewhere,
    // so it cannot be mistaken for code 183.
    int code = 0;
    try {
        step.Initialise(GrowthParams(), GrowthVariables(), 0, 0.1);
    } catch (const KTools::ExceptBase& e) {
        code = e.Code();
    }
    EXPECT_EQ(code, 183);
}

TEST(GrowMergeStep, EndCheckDistanceAndClosedFronts)
{
    using V = KTools::Vec3D;
    // Segments of length 1 and 3: (1/5 + 3/5) / 2 = 0.4.
    EXPECT_DOUBLE_EQ(GrowMergeStep::EndCheckDistance({V(0, 0, 0), V(1, 0, 0), V(1, 2, 0), V(1, 5, 0)}), 0.4);
    // A single point has no segment to measure, so the distance is 0 instead of an access outside
    // the list.
    EXPECT_EQ(GrowMergeStep::EndCheckDistance({V(0, 0, 0)}), 0.0);
    EXPECT_TRUE(GrowMergeStep::IsClosed({V(0, 0, 0), V(1, 0, 0), V(0, 0, 0)}));
    EXPECT_FALSE(GrowMergeStep::IsClosed({V(0, 0, 0), V(1, 0, 0)}));
}

// The ends of the merged and separate fronts, classified by a stand-in that answers "inside"
// for y > 0.5, "failed" for y < -0.5 and "outside" otherwise; it records the distances asked.
TEST(GrowMergeStep, EndCheckFindsEndsInsideTheModel)
{
    using V = KTools::Vec3D;
    CrackGrowth cg = TwoFronts();
    GrowMergeData merge;
    GrowMergeStep step(cg, merge);
    std::vector<double> asked;
    // Notes each distance before answering, so the length of `asked` also tells how many ends were
    // looked at.
    const GrowMergeStep::Classifier classify = [&](const V& p, double d) {
        asked.push_back(d);
        return p.y > 0.5 ? 1 : p.y < -0.5 ? 0 : 3;
    };
    // Ends outside; segments 1 and 3 long: the distance (1/5 + 3/5) / 2 = 0.4.
    merge.mergedNewFront = {V(0, 0, 0), V(1, 0, 0), V(1, 0, 2), V(1, 0, 5)};
    EXPECT_FALSE(step.CheckEnds(classify));
    // Two entries for four points: the inner points are never classified.
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_DOUBLE_EQ(asked[0], 0.4);
    EXPECT_DOUBLE_EQ(asked[1], 0.4);

    // A separate front whose last end lies inside sets the flag, and Next goes off.
    merge.unmergedNewFronts = {{V(5, 0, 0), V(6, 0, 0), V(7, 1, 0)}};
    EXPECT_TRUE(step.CheckEnds(classify));
    EXPECT_TRUE(step.endPointsInside);

    // A failed classification counts as inside too.
    merge.unmergedNewFronts = {{V(5, -1, 0), V(6, 0, 0), V(7, 0, 0)}};
    // Here the first point has y = -1 and gets 0, while the last one is outside.
    EXPECT_TRUE(step.CheckEnds(classify));

    // Closed fronts and single points are not looked at; the flag is cleared first.
    asked.clear();
    // Both fronts have end points at y = 1, which would set the flag if they were classified. The
    // flag is still true from the call before, so the false answer also proves the reset.
    merge.unmergedNewFronts = {{V(5, 1, 0), V(6, 0, 0), V(5, 1, 0)}, {V(9, 1, 0)}};
    EXPECT_FALSE(step.CheckEnds(classify));
    EXPECT_FALSE(step.endPointsInside);
    EXPECT_EQ(asked.size(), 2u);  // the merged front's two ends only
}

TEST(GrowMergeStep, MergeCopiesSettingsAndFactors)
{
    CrackGrowth cg = TwoFronts();
    GrowMergeData merge;
    GrowMergeStep step(cg, merge);
    // All four settings differ from the step's defaults (3, 2, 2.0 and 0), so a setting that is
    // not copied makes the merger answer false.
    step.fitType = 4;
    step.order = 3;
    step.extrapolation = 5.0;
    step.discard = 2;
    step.LoadFactors(KTools::List<double>{1.0, 0.5}, 2);
    KTools::List<double> seen;
    step.SetMerger([&](GrowMergeData& d, const KTools::List<double>& m) {
        seen = m;
        return d.smoothType == 4 && d.polyOrder == 3 && d.extrapolatePercent == 5.0 && d.discardCount == 2;
    });
    // Neither a runner nor Compute is needed: Merge works from the current settings and factors
    // alone.
    EXPECT_TRUE(step.Merge({}));
    EXPECT_TRUE(step.merged);
    ASSERT_EQ(seen.Count(), 2);
    EXPECT_EQ(seen[1], 0.5);
}

// Two coplanar half-penny cracks of radius 1 on the face y = 0, centres 2 c apart, grown by
// 0.2 at equal K: the grown circles of radius 1.2 meet at x = 0, y = sqrt(1.2^2 - c^2) when
// c < 1.2.
struct TwoPennies {
    explicit TwoPennies(double c)
    {
        using namespace FrontFitTesting;
        box = MakeBox(Vec3D(-4, 0, -1), Vec3D(4, 3, 1));
        List<GeomFront> geoms;
        for (double cx : {-c, c}) {
            KTools::List<FrontPoint> points;
            for (int i = 0; i < 60; ++i) {
                // The angle falls from pi to 0, so each front runs from x = cx - 1 over the top at
                // y = 1 to x = cx + 1. The arc below is built in the same direction.
                const double t = std::numbers::pi * (1.0 - i / 59.0);
                const Vec3D radial(std::cos(t), std::sin(t), 0.0);
                points.Append(GrownPoint(Vec3D(cx, 0, 0) + radial, radial, Vec3D(0, 0, 1), 0.0, i / 59.0));
            }
            fronts.Append(points);
            geoms.Append(ArcFront(Vec3D(cx, 0, 0), 1.0, std::numbers::pi, 0.0, 16));
        }
        fitter = MakeFitter(geoms, fronts);
        fitter.SetSurfaceTree(box.get());
        for (int f = 0; f < 2; ++f) {
            history.EnsureFront(0, f);
            // History and fitter start from the same points, so the extensions written into the
            // history by the runner belong to the fronts the fitter was built with.
            history.steps[0].fronts[f].points = fronts[f];
        }
        // Points at this object's own member, so a TwoPennies that is moved would leave the record
        // referring to the old fitter.
        merge.fitter = &fitter;
    }
    // Declared ahead of the fitter, which was given its raw pointer; members are destroyed in
    // reverse order, so the tree goes last.
    std::unique_ptr<KTools::SearchTreePoly> box;
    KTools::List<KTools::List<FrontPoint>> fronts;
    FlawFront fitter;
    CrackGrowth history;
    GrowMergeData merge;
};

TEST(GrowMergeStep, TwoPenniesMeetAtTheGrownCirclesIntersection)
{
    struct Case {
        double halfDistance;
        bool meet;
    };
    // At 1.1 the circles of radius 1.2 overlap. At 1.3 a gap of 2 * (1.3 - 1.2) = 0.2 remains
    // between them and there is nothing to merge.
    for (const Case c : {Case{1.1, true}, Case{1.3, false}}) {
        TwoPennies pennies(c.halfDistance);
        GrowMergeStep step(pennies.history, pennies.merge);
        step.SetRunner([](GrowthParams&, GrowthVariables& v, CrackGrowth& g) {
            // Equal K on both fronts: every point grows by the median extension.
            for (CrackFront& front : g.steps[-1].fronts)
                for (FrontPoint& p : front.points) p.Ext = v.dist_step;
            return 0;
        });
        // Takes the grown extensions into the fitter. Compute calls it after the runner, so the
        // new points read for Merge below belong to this step.
        step.SetLoader([&](CrackGrowth& g) { pennies.fitter.LoadStepFronts(g); });
        step.SetMerger([](GrowMergeData& d, const KTools::List<double>& m) { return GrowMerge::GrowMergeFronts(d, m); });
        step.LoadFactors(KTools::List<double>{1.0, 1.0}, 2);
        step.fitType = FitFrontParams::MOVING_POLY;
        step.order = 3;
        GrowthVariables v;
        // A value other than 0 wins over the default, which would be 1.5 * 0.1 = 0.15 and give
        // circles of another radius.
        v.dist_step = 0.2;
        step.Initialise(GrowthParams(), v, 0, 0.1);
        step.Merge(pennies.fitter.newPoints);
        EXPECT_EQ(step.merged, c.meet) << c.halfDistance;
        if (c.meet) {
            // Stops the test if no point was found, as the next line reads the first one.
            ASSERT_EQ(pennies.merge.crossingPoints.Count(), 1);
            const KTools::Vec3D at = pennies.merge.crossingPoints[0];
            EXPECT_NEAR(at.x, 0.0, 1e-3);
            EXPECT_NEAR(at.y, std::sqrt(1.2 * 1.2 - 1.1 * 1.1), 1e-3);  // 0.4796
            // The merged front crosses x = 0 once, bridging the cusp of the two circles just
            // outside it (the smoothing rounds the cusp off), and away from it lies on the circles.
            const auto& M = pennies.merge.mergedNewFront;
            int crossings = 0;
            double yAtZero = 0.0;
            for (int i = 1; i < M.Count(); ++i) {
                // A point exactly on x = 0 counts as not negative, so passing through it is
                // counted once and not twice.
                if ((M[i - 1].x < 0.0) != (M[i].x < 0.0)) {
                    ++crossings;
                    // Linear interpolation to x = 0: between x = -0.1 and x = 0.3 the share is 0.1
                    // / 0.4 = 0.25. The signs differ, so the divisor is not 0.
                    const double t = -M[i - 1].x / (M[i].x - M[i - 1].x);
                    yAtZero = M[i - 1].y + t * (M[i].y - M[i - 1].y);
                }
            }
            EXPECT_EQ(crossings, 1);
            // Allows almost nothing below the circles' intersection but up to 0.15 above it, since
            // the smoothed front bridges the cusp on the outer side.
            EXPECT_GE(yAtZero, at.y - 1e-3);
            EXPECT_LT(yAtZero, at.y + 0.15);
            for (const KTools::Vec3D& p : M) {
                if (std::abs(p.x) < 0.7 || std::abs(p.x) > 2.2) continue;  // the rounded cusp and the extended ends
                // The side of x = 0 decides which circle a point must lie on; the points near the
                // middle, where this would be unclear, were skipped above.
                const double cx = p.x < 0.0 ? -1.1 : 1.1;
                EXPECT_NEAR(std::hypot(p.x - cx, p.y), 1.2, 2e-3) << p.x;
            }
            // CheckEnds is not called here, so its flag still has the initial false, and the
            // crossing point completes the conditions.
            EXPECT_TRUE(step.IsValid());
        } else {
            EXPECT_EQ(pennies.merge.crossingPoints.Count(), 0);
            // The computation succeeded and the median is 0.2, so the absent crossing point alone
            // keeps Next off.
            EXPECT_FALSE(step.IsValid());  // Next stays disabled
        }
    }
}

}  // namespace
