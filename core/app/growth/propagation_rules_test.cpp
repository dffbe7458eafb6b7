/*
 * Checks the propagation rules on small hand-made records, without a model or any actual crack
 * growth. Most tests are tables: a row holds the input and the expected answer, and the loop below
 * builds the project's lists from it and compares. The helpers make front points, flaws and step
 * fronts with only the fields that the rule under test reads. Length checks use ASSERT, which ends
 * the test before a loop could index past a list of the wrong size.
 */
#include "core/app/growth/propagation_rules.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "flaws/shapes/flaw_geometry.hpp"
#include "flaws/surface/grow_merge_data.hpp"
#include "testsupport/flaws/flaw_testing.hpp"

namespace {

using namespace KCore::PropagationRules;
using KTools::List;
using KTools::Vec3D;

// A front point with a kink angle (or none: no presence bit).
FrontPoint Kinked(double angle, bool present = true)
{
    FrontPoint p;
    // Without the bit the angle is left untouched, which stands for a point whose kink angle was
    // not recorded.
    if (present) {
        p.mask |= FrontPoint::kKAng;
        p.KAng = angle;
    }
    return p;
}

// The rows come in groups: first the limit for a single angle, then the spread between the first
// and last angles, with one row for lists of unequal length at the end. Rows that differ in one
// input show which condition turns the answer.
TEST(PropagationRules, TwistedFronts)
{
    struct Case {
        const char* name;
        std::vector<double> angles;  // NaN: no kink angle at that point
        std::vector<double> extensions;
        bool closed;
        bool twisted;
    };
    // Marks a gap in a row of angles. It stays in the table and is not handed to the rule as an
    // angle.
    const double none = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {"a single angle above 1.5", {0.0, 1.6, 0.0}, {0.1, 0.1, 0.1}, false, true},
        {"the single test is signed", {0.0, -1.6, 0.0}, {0.1, 0.1, 0.1}, false, false},
        {"1.5 itself is not above", {1.5}, {0.1}, false, false},
        {"the single test holds on a closed front", {0.0, 1.6, 0.0}, {0.1, 0.1, 0.1}, true, true},
        {"a point without advance is not read", {0.0, 1.6, 0.0}, {0.1, 0.0, 0.1}, false, false},
        {"a point without a kink angle is not read", {0.0, none, 0.0}, {0.1, 0.1, 0.1}, false, false},
        {"six angles 2.3 apart, open", {-1.15, 0.0, 0.0, 0.0, 0.0, 1.15}, {1, 1, 1, 1, 1, 1}, false, true},
        {"six angles 2.3 apart, closed", {-1.15, 0.0, 0.0, 0.0, 0.0, 1.15}, {1, 1, 1, 1, 1, 1}, true, false},
        {"five angles 2.3 apart", {-1.15, 0.0, 0.0, 0.0, 1.15}, {1, 1, 1, 1, 1}, false, false},
        {"six angles 2.1 apart", {-1.05, 0.0, 0.0, 0.0, 0.0, 1.05}, {1, 1, 1, 1, 1, 1}, false, false},
        {"the spread counts only advancing points", {-1.15, 0.0, 0.0, 0.0, 0.0, 0.0, 1.15},
         {1, 1, 1, 1, 1, 1, 0}, false, false},
        {"points beyond the extensions are not read", {0.0, 0.0, 1.6}, {0.1, 0.1}, false, false},
    };
    for (const Case& c : cases) {
        List<FrontPoint> points;
        // Only NaN differs from itself, so a == a is false just for the gaps, which become points
        // without the presence bit.
        for (double a : c.angles) points.Append(a == a ? Kinked(a) : Kinked(0.0, false));
        List<double> extensions;
        for (double e : c.extensions) extensions.Append(e);
        EXPECT_EQ(IsTwistedFront(points, extensions, c.closed), c.twisted) << c.name;
    }
}

// Covers a list with one radius, one with several, one that is already long enough and an empty
// one. The third row asks for 2 entries of a list of 3 and expects all 3 back, since the rule does
// not shorten.
TEST(PropagationRules, RadiusListExtension)
{
    struct Case {
        std::vector<double> radii;
        int count;
        bool ok;
        std::vector<double> after;
    };
    const Case cases[] = {
        {{1.0}, 3, true, {1.0, 1.0, 1.0}},
        {{1.0, 2.0}, 4, true, {1.0, 2.0, 2.0, 2.0}},
        {{1.0, 2.0, 3.0}, 2, true, {1.0, 2.0, 3.0}},
        {{}, 2, false, {}},
    };
    for (const Case& c : cases) {
        List<double> radii;
        for (double r : c.radii) radii.Append(r);
        EXPECT_EQ(ExtendRadiusList(radii, c.count), c.ok);
        ASSERT_EQ(radii.Count(), static_cast<int>(c.after.size()));
        // Exact comparison is right here: the values are copied, not computed.
        for (int i = 0; i < radii.Count(); ++i) EXPECT_EQ(radii[i], c.after[i]);
    }
}

// Both rules are checked at their limits: too few points for a distance, and no extension above
// the tolerance.
TEST(PropagationRules, AdvanceToleranceAndMeanAdvance)
{
    EXPECT_EQ(AdvanceTolerance(List<Vec3D>()), std::numeric_limits<double>::max());
    EXPECT_EQ(AdvanceTolerance(List<Vec3D>{Vec3D(1, 2, 3)}), std::numeric_limits<double>::max());
    // Spacings 3 (a 3-4-5 triangle's leg), 5 and 0.5: the tolerance is a tenth of 0.5.
    EXPECT_DOUBLE_EQ(AdvanceTolerance(List<Vec3D>{Vec3D(0, 0, 0), Vec3D(3, 0, 0), Vec3D(0, 4, 0), Vec3D(0, 4.5, 0)}),
                     0.05);
    // The 0.01 lies below the tolerance and drops out of both the sum and the count: (0.2 + 0.4) /
    // 2 = 0.3.
    EXPECT_DOUBLE_EQ(MeanAdvance(List<double>{0.2, 0.4, 0.01}, 0.05), 0.3);
    EXPECT_EQ(MeanAdvance(List<double>{0.01, 0.02}, 0.05), 0.0);
    EXPECT_EQ(MeanAdvance(List<double>{0.05}, 0.05), 0.0);  // only values above the tolerance
}

// The first row meets all three conditions; the others each take one away: the presence bit, the
// moving polynomial, the partial flag.
TEST(PropagationRules, PartialFitTolerance)
{
    struct Case {
        bool present;
        int fitType;
        bool partialFit;
        bool partial;
    };
    const Case cases[] = {
        {true, FitFrontParams::MOVING_POLY, true, true},
        {false, FitFrontParams::MOVING_POLY, true, false},
        {true, FitFrontParams::FIXED_ORDER_POLY, true, false},
        {true, FitFrontParams::MOVING_POLY, false, false},
    };
    for (const Case& c : cases) {
        CrackFront front;
        if (c.present) front.mask |= CrackFront::kFitParams;
        front.FitParams.fitType = c.fitType;
        front.FitParams.isPartialFit = c.partialFit;
        front.FitParams.partialExtensionTol = 0.25;
        // A value different from the front's 0.25, so that the last check can tell an untouched
        // tolerance from a written one.
        double tolerance = 7.0;
        EXPECT_EQ(PartialFitTolerance(front, tolerance), c.partial);
        EXPECT_EQ(tolerance, c.partial ? 0.25 : 7.0);
    }
}

// A flaw whose fronts are the given point chains (vertex ids from 1 in order).
FlawGeometry FlawWithFronts(const std::vector<std::vector<Vec3D>>& fronts)
{
    FlawGeometry flaw;
    // The count runs on across the chains, so no two fronts share a vertex id.
    int id = 1;
    for (const auto& chain : fronts) {
        List<int> ids;
        for (const Vec3D& p : chain) {
            flaw.vertices.Insert(id, p);
            ids.Append(id++);
        }
        // The smooth geometry is left empty, which leaves only the vertices to match against.
        flaw.AddFront(ids, List<FrontGeomSegment>());
    }
    return flaw;
}

// Fills only the step's own points, the ones MatchFronts compares; the fitted lists stay empty.
CrackFront StepFront(const std::vector<Vec3D>& coords)
{
    CrackFront front;
    for (const Vec3D& c : coords) {
        FrontPoint p;
        p.mask |= FrontPoint::kCoord;
        p.Coord = c;
        front.points.Append(p);
    }
    return front;
}

// The expected triples are step front, old front and new front. In the row with three step fronts
// on two flaw fronts, the old fronts are 1, 0 and 1, so the front on old front 0 is numbered first
// and the other two follow in step order as 1 and 2.
TEST(PropagationRules, FrontMatching)
{
    // The two flaw fronts are 4 apart while the step points lie within 0.2 of one of them, so the
    // nearest front is not in doubt.
    const std::vector<Vec3D> left = {Vec3D(-2, 0, 0), Vec3D(-2, 1, 0)};
    const std::vector<Vec3D> right = {Vec3D(2, 0, 0), Vec3D(2, 1, 0)};
    struct Case {
        const char* name;
        std::vector<std::vector<Vec3D>> flawFronts;
        std::vector<std::vector<Vec3D>> stepFronts;
        std::vector<FrontMatch> match;
    };
    const Case cases[] = {
        // Far from the flaw's front, still matched without a search.
        {"one and one", {left}, {{Vec3D(50, 50, 50)}}, {{0, 0, 0}}},
        {"two step fronts of one flaw front", {left}, {{Vec3D(-2.1, 0, 0)}, {Vec3D(-1.9, 1, 0)}},
         {{0, 0, 0}, {1, 0, 1}}},
        {"equal counts keep the old indices", {left, right}, {{Vec3D(2.1, 0, 0)}, {Vec3D(-2.1, 0, 0)}},
         {{0, 1, 1}, {1, 0, 0}}},
        {"new indices follow the old fronts", {left, right},
         {{Vec3D(2.1, 0, 0)}, {Vec3D(-2.1, 0, 0)}, {Vec3D(2.2, 1, 0)}},
         {{0, 1, 1}, {1, 0, 0}, {2, 1, 2}}},
        {"a flaw without fronts matches nothing", {}, {{Vec3D(0, 0, 0)}}, {{-1, -1, -1}}},
        {"a step front without points matches nothing", {left, right}, {{}, {Vec3D(2.1, 0, 0)}, {Vec3D(-2, 0, 0)}},
         {{-1, -1, -1}, {1, 1, 1}, {2, 0, 0}}},
    };
    for (const Case& c : cases) {
        const FlawGeometry flaw = FlawWithFronts(c.flawFronts);
        CrackStep step;
        for (const auto& coords : c.stepFronts) step.fronts.Append(StepFront(coords));
        const List<FrontMatch> match = MatchFronts(step, flaw);
        // The comparison loop runs over the result and indexes the expected list, so the lengths
        // have to agree first.
        ASSERT_EQ(match.Count(), static_cast<int>(c.match.size())) << c.name;
        for (int k = 0; k < match.Count(); ++k) {
            EXPECT_EQ(match[k].first, c.match[k].first) << c.name << " front " << k;
            EXPECT_EQ(match[k].second, c.match[k].second) << c.name << " front " << k;
            EXPECT_EQ(match[k].third, c.match[k].third) << c.name << " front " << k;
        }
    }
}

// Rows with one model front test the comparison of end points; rows with two test the search over
// all old fitted points, where the middle of the front decides the direction.
TEST(PropagationRules, FileFrontAlignment)
{
    // Old fitted points of two step fronts: along +y at x = -2, along +y at x = 2.
    CrackStep step;
    for (double x : {-2.0, 2.0}) {
        CrackFront front;
        // Five points at y = 0 to 4, so a point's y coordinate is also its index in the front.
        for (int i = 0; i <= 4; ++i) front.FitOld.Append(Vec3D(x, i, 0));
        step.fronts.Append(front);
    }
    struct Case {
        const char* name;
        std::vector<std::vector<Vec3D>> model;
        std::vector<Alignment> aligned;
    };
    // In the second row the model front starts at y = 4, at distance 0 from the last old point and
    // 4 from the first, and is therefore reversed. The last row expects the default alignment for
    // the empty front and a normal search for its neighbour.
    const Case cases[] = {
        {"one model front along the step front", {{Vec3D(-2, 0, 0), Vec3D(-2, 4, 0)}}, {{0, false}}},
        {"one model front against it", {{Vec3D(-2, 4, 0), Vec3D(-2, 0, 0)}}, {{0, true}}},
        // Index 2 of 5 is the middle (5 / 2 = 2): not beyond it.
        {"starting at the middle", {{Vec3D(2, 2, 0)}, {Vec3D(-2, 0, 0)}}, {{1, false}, {0, false}}},
        {"starting past the middle", {{Vec3D(2, 3, 0)}, {Vec3D(-2, 4, 0)}}, {{1, true}, {0, true}}},
        {"a model front without points", {{}, {Vec3D(2, 0, 0)}}, {{-1, false}, {1, false}}},
    };
    for (const Case& c : cases) {
        List<List<Vec3D>> model;
        for (const auto& front : c.model) {
            List<Vec3D> points;
            for (const Vec3D& p : front) points.Append(p);
            model.Append(points);
        }
        const List<Alignment> aligned = AlignFileFronts(model, step);
        ASSERT_EQ(aligned.Count(), static_cast<int>(c.aligned.size())) << c.name;
        for (int i = 0; i < aligned.Count(); ++i) {
            EXPECT_EQ(aligned[i].stepFront, c.aligned[i].stepFront) << c.name << " model front " << i;
            EXPECT_EQ(aligned[i].reversed, c.aligned[i].reversed) << c.name << " model front " << i;
        }
    }
}

// Uses one map for all rows, so only the two radius lists vary. Slot 3 has no old front and is
// expected to keep -1 throughout.
TEST(PropagationRules, MergedRadii)
{
    // Old fronts 0 and 1 merge into new front 0; old 2 -> 1, old 3 -> 2; new slot 3 has no old front.
    KTools::Dict<int, int> map;
    for (const auto& [from, to] : std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {2, 1}, {3, 2}})
        map.Insert(from, to);
    struct Case {
        const char* name;
        std::vector<double> core;
        std::vector<double> old;
        std::vector<double> radii;
        std::vector<int> missing;
    };
    // Slot 0 is written by old front 0 and then by old front 1, hence the 2 in all three rows. In
    // the second row old fronts 2 and 3 lie beyond the core's two entries and take 30 and 40. In
    // the third row old front 3 is beyond both lists, so it is reported and slot 2 keeps -1.
    const Case cases[] = {
        {"the core's radii", {1, 2, 3, 4}, {}, {2, 3, 4, -1}, {}},
        {"a short core list is filled from the flaw's own", {1, 2}, {10, 20, 30, 40}, {2, 30, 40, -1}, {}},
        {"neither list holds a radius", {1, 2}, {10, 20, 30}, {2, 30, -1, -1}, {3}},
    };
    for (const Case& c : cases) {
        List<double> core, old;
        for (double r : c.core) core.Append(r);
        for (double r : c.old) old.Append(r);
        List<int> missing;
        const List<double> radii = MergedRadii(map, 4, 4, core, old, missing);
        ASSERT_EQ(radii.Count(), 4) << c.name;
        for (int i = 0; i < 4; ++i) EXPECT_EQ(radii[i], c.radii[i]) << c.name << " slot " << i;
        ASSERT_EQ(missing.Count(), static_cast<int>(c.missing.size())) << c.name;
        for (int i = 0; i < missing.Count(); ++i) EXPECT_EQ(missing[i], c.missing[i]) << c.name;
    }
    // An old front the map does not place is reported.
    KTools::Dict<int, int> partial;
    // Old front 1 does have a core radius, 2, but no slot to put it in; that alone is enough to be
    // listed as missing.
    partial.Insert(0, 0);
    List<int> missing;
    MergedRadii(partial, 2, 1, List<double>{1, 2}, List<double>(), missing);
    ASSERT_EQ(missing.Count(), 1);
    EXPECT_EQ(missing[0], 1);
}

}  // namespace
