/*
 * Checks the step choosers, the plane handling and the stored parameters of PathDefinition on a
 * history of five concentric fronts, and on an empty history. Step k has radius k + 1, so expected
 * steps, entry counts and lengths can be worked out by hand. Each test builds its own history and
 * fills the lists with InitLists before it changes or reads anything else. Paths are checked
 * through their entries, one for each step from the start step to the final step.
 */
#include "gui/results/models/dialogs/path_definition.hpp"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "records/history/crack_growth.hpp"
#include "testsupport/records/sif_path_testing.hpp"

namespace {

using KTools::Vec3D;

// Concentric quarter circles r = 1 .. 5 in the x-y plane, one front per step.
CrackGrowth Circles()
{
    SifPathTesting::QuarterCircles q;
    q.steps = 5;
    q.a0 = 1.0;
    q.da = 1.0;
    return SifPathTesting::QuarterCircleHistory(q);
}

// Copies the list into a standard vector, so that a whole list can be compared with an expected
// one in a single check.
std::vector<int> Steps(const KTools::List<int>& list) { return {list.begin(), list.end()}; }

TEST(PathDefinition, InitialListsAndConstantPositionPath)
{
    // Declared before `def`, which keeps a reference to it, so that it is destroyed after `def`.
    const CrackGrowth history = Circles();
    PathDefinition def(history);
    def.InitLists();
    EXPECT_EQ(Steps(def.StartSteps()), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(Steps(def.FinalSteps()), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(def.FinalStep(), 4);
    EXPECT_FALSE(def.StartFrontsEnabled());
    EXPECT_TRUE(def.StartInfoEnabled());
    // Needed here because InitLists fills the lists without computing a path.
    def.UpdatePath();

    const SifPath& path = def.Path();
    ASSERT_EQ(path.entries.Count(), 5);
    KTools::List<double> lengths;
    path.CumulativeLengths(lengths);
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        const Vec3D& p = path.entries[k].coord;
        // The chord between the points around 45 degrees pulls the point inwards, never aside.
        EXPECT_NEAR(p.x, p.y, 1e-12);
        EXPECT_NEAR(std::hypot(p.x, p.y), k + 1.0, 1e-3);
        // Neighbouring circles lie 1 apart, so the length up to entry k is close to k, starting
        // from 0.
        EXPECT_NEAR(lengths[k], k, 1e-3);
    }
    // The component is squared because the fitted normal may point to either side of the x-y
    // plane.
    EXPECT_NEAR(def.CrackPlaneNormal().z * def.CrackPlaneNormal().z, 1.0, 1e-12);
}

// Narrows the final step first and the start step second, and checks that each change refills the
// opposite list while the step chosen there survives.
TEST(PathDefinition, ChoosingStepsKeepsTheListsConsistent)
{
    const CrackGrowth history = Circles();
    PathDefinition def(history);
    def.InitLists();
    // Row 1 of the final steps 1 to 4 is step 2, which leaves 0 and 1 as start steps and a path
    // through steps 0, 1 and 2.
    def.ChangeFinalStep(1);  // final step 2
    EXPECT_EQ(def.FinalStep(), 2);
    EXPECT_EQ(Steps(def.StartSteps()), (std::vector<int>{0, 1}));
    EXPECT_EQ(def.StartStep(), 0);  // still listed: kept
    def.UpdatePath();
    EXPECT_EQ(def.Path().entries.Count(), 3);

    // The final list shrinks to 2, 3 and 4, so step 2 moves from row 1 to row 0. The path now runs
    // through steps 1 and 2 only.
    def.ChangeStartStep(1);  // start step 1: the final step 2 is still reachable
    EXPECT_EQ(Steps(def.FinalSteps()), (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(def.FinalStep(), 2);
    EXPECT_FALSE(def.StartInfoEnabled());
    EXPECT_EQ(def.Path().entries.Count(), 2);

    const SifPathParams p = def.GetParams();
    EXPECT_EQ(p.start_step, 1);
    EXPECT_EQ(p.final_step, 2);
}

TEST(PathDefinition, PlanePathNeedsADefinedPlane)
{
    const CrackGrowth history = Circles();
    PathDefinition def(history);
    def.InitLists();
    // Starts from a copy of the current values, so that only the path type differs when they are
    // handed back.
    SifPathParams values = def.Values();
    values.path_type = SifPathParams::PLANE;
    def.SetValues(values);
    EXPECT_EQ(def.Path().entries.Count(), 0);
    Vec3D a, b, n;
    EXPECT_FALSE(def.GetPlaneDisplay(a, b, n));

    def.PrepareDefinition();
    // A copy: the edits below reach `def` only when the copy is passed to DefinePlane.
    PlaneDefinition plane = def.Definition();
    EXPECT_EQ(plane.startStep, 0);
    EXPECT_EQ(plane.finalStep, 4);
    plane.mode = PlaneDefinition::kNormalAndPoint;
    plane.normal = Vec3D(1, -1, 0);  // the plane x = y
    plane.point = Vec3D();
    ASSERT_TRUE(def.DefinePlane(plane));
    ASSERT_EQ(def.Path().entries.Count(), 5);
    for (const SifPath::SifEntry& e : def.Path().entries) EXPECT_NEAR(e.coord.x, e.coord.y, 1e-9);
    ASSERT_TRUE(def.GetPlaneDisplay(a, b, n));
    // The last entry lies on the circle of step 4, whose radius is 5.
    EXPECT_NEAR(std::hypot(b.x, b.y), 5.0, 1e-3);
    // The normal (1, -1, 0) has length sqrt(2), so the stored unit normal has x = 1 / sqrt(2) =
    // sqrt(0.5).
    EXPECT_NEAR(n.x, std::sqrt(0.5), 1e-15);

    // A changed choice undefines the plane; colinear points leave it undefined.
    def.ChangeStartFront(0);
    EXPECT_FALSE(def.PlaneDefined());
    EXPECT_EQ(def.Path().entries.Count(), 0);
    plane.mode = PlaneDefinition::kThreePoints;
    plane.point3 = Vec3D(2, 0, 0);
    // Passes the definition accepted earlier, which still holds the normal and point, not the
    // edited copy.
    ASSERT_TRUE(def.DefinePlane(def.Definition()));
    EXPECT_EQ(def.Path().entries.Count(), 5);
    EXPECT_FALSE(def.DefinePlane(plane));
    EXPECT_FALSE(def.PlaneDefined());
    EXPECT_EQ(def.Path().entries.Count(), 0);  // no stale path of the earlier plane
    EXPECT_EQ(def.Definition().point3, Vec3D(2, 0, 0));  // kept for correction
}

TEST(PathDefinition, StoredParametersComeBackButTheSteps)
{
    const CrackGrowth history = Circles();
    PathDefinition def(history);
    def.InitLists();
    // Both steps are set to 3, which differs from the chosen steps 0 and 4, so a step taken over
    // from the record would show up.
    SifPathParams stored;
    stored.path_type = SifPathParams::CLOSEST;
    stored.const_n_dist = 0.25;
    stored.near_n_dist = 0.75;
    stored.min_n_dist = 0.1;
    stored.max_n_dist = 0.9;
    stored.do_smooth = true;
    stored.poly_order = 2;
    stored.min_smooth_n_dist = 0.2;
    stored.max_smooth_n_dist = 0.8;
    stored.plane_normal = Vec3D(0, 1, 0);
    stored.plane_D = -2.0;
    stored.plane_point = Vec3D(0, 2, 0);
    stored.start_type = SifPathParams::POINT;
    stored.start_point = Vec3D(0.1, 0.2, 0.3);
    stored.start_length = 0.5;
    stored.start_step = 3;
    stored.final_step = 3;
    stored.reverse_dir = true;
    def.SetParams(stored);
    const SifPathParams back = def.GetParams();
    EXPECT_EQ(back.start_step, 0);
    EXPECT_EQ(back.final_step, 4);
    SifPathParams expected = stored;
    expected.start_step = 0;
    expected.final_step = 4;
    // Exact comparison suits even the floating-point fields, because they are copied and not
    // recalculated.
    EXPECT_EQ(back.path_type, expected.path_type);
    EXPECT_EQ(back.near_n_dist, expected.near_n_dist);
    EXPECT_EQ(back.max_smooth_n_dist, expected.max_smooth_n_dist);
    EXPECT_EQ(back.plane_normal, expected.plane_normal);
    EXPECT_EQ(back.plane_D, expected.plane_D);
    EXPECT_EQ(back.start_point, expected.start_point);
    EXPECT_EQ(back.start_type, expected.start_type);
    EXPECT_EQ(back.reverse_dir, expected.reverse_dir);
    EXPECT_EQ(back.poly_order, expected.poly_order);
    EXPECT_FALSE(def.PlaneDefined());
}

// With no step to list, StartStep and FinalStep give -1 and UpdatePath falls back to an empty
// path. No points are there to fit, so the plane normal is the default z direction.
TEST(PathDefinition, HistoryWithoutStepsGivesEmptyListsAndPath)
{
    const CrackGrowth history;
    PathDefinition def(history);
    def.InitLists();
    EXPECT_EQ(def.StartSteps().Count(), 0);
    EXPECT_EQ(def.FinalSteps().Count(), 0);
    def.UpdatePath();
    EXPECT_EQ(def.Path().entries.Count(), 0);
    EXPECT_EQ(def.CrackPlaneNormal(), Vec3D(0, 0, 1));
}

}  // namespace
