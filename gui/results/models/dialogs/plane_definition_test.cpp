/*
 * Checks each mode of PlaneFromDefinition against planes worked out by hand, using inputs on the
 * coordinate axes so that the expected normals are plain to see. FlatFronts supplies the history
 * for the front mode; the other two modes pass an empty one, since they never read it.
 */
#include "gui/results/models/dialogs/plane_definition.hpp"

#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "records/history/crack_growth.hpp"
#include "testsupport/records/sif_path_testing.hpp"

namespace {

using KTools::Vec3D;

// A tolerance of 0.0 demands exact equality, used where a point must come through without any
// arithmetic.
void ExpectVec(const Vec3D& a, const Vec3D& b, double tol)
{
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// One flat straight front per step from (0, 0, 0) to (1, 0, 0): position x is the point (x, 0, 0).
CrackGrowth FlatFronts()
{
    CrackGrowth history;
    // Two steps, so that the default step numbers of -1 resolve to different steps: the start to 0
    // and the end to 1.
    for (int k = 0; k < 2; ++k) {
        history.steps.AppendDefault();
        history.steps[k].fronts.Append(
            SifPathTesting::PolylineFront({Vec3D(0, 0, 0), Vec3D(0.5, 0, 0), Vec3D(1, 0, 0)}, {1, 1, 1}));
    }
    return history;
}

TEST(PlaneFromDefinition, NormalAndPoint)
{
    PlaneDefinition def;
    def.mode = PlaneDefinition::kNormalAndPoint;
    // Length 2 shows that D comes from the unit normal: with the point (1, 2, 3) it is -3, not -6.
    def.normal = Vec3D(0, 0, 2);
    def.point = Vec3D(1, 2, 3);
    const PlaneResult plane = PlaneFromDefinition(def, CrackGrowth(), Vec3D(), Vec3D(0, 0, 1));
    EXPECT_FALSE(plane.colinear);
    ExpectVec(plane.normal, Vec3D(0, 0, 1), 1e-15);
    EXPECT_DOUBLE_EQ(plane.D, -3.0);

    // A zero normal must come back as zero, not as a division by its length.
    def.normal = Vec3D();
    EXPECT_EQ(PlaneFromDefinition(def, CrackGrowth(), Vec3D(), Vec3D(0, 0, 1)).normal, Vec3D());
}

TEST(PlaneFromDefinition, ThreePoints)
{
    PlaneDefinition def;
    def.mode = PlaneDefinition::kThreePoints;  // defaults (0,0,0), (1,0,0), (0,1,0)
    PlaneResult plane = PlaneFromDefinition(def, CrackGrowth(), Vec3D(), Vec3D(0, 0, 1));
    EXPECT_FALSE(plane.colinear);
    // From point 2 the directions are (-1, 0, 0) and (-1, 1, 0) / sqrt(2), whose cross product
    // points along -z.
    ExpectVec(plane.normal, Vec3D(0, 0, -1), 1e-15);
    ExpectVec(plane.point, Vec3D(1, 0, 0), 0.0);
    EXPECT_DOUBLE_EQ(plane.D, 0.0);

    // Beyond point 2 on the same axis: the two directions are opposite, and their sine is 0.
    def.point3 = Vec3D(3, 0, 0);
    EXPECT_TRUE(PlaneFromDefinition(def, CrackGrowth(), Vec3D(), Vec3D(0, 0, 1)).colinear);
    // Nearly on the line: a sine of 2.5e-5 is still one line, 2.5e-4 is not.
    def.point3 = Vec3D(-1, 5e-5, 0);
    // Point 3 is 2 away from point 2, so its offset of 5e-5 gives half that as the sine, below the
    // limit of 1e-4.
    EXPECT_TRUE(PlaneFromDefinition(def, CrackGrowth(), Vec3D(), Vec3D(0, 0, 1)).colinear);
    def.point3 = Vec3D(-1, 5e-4, 0);
    EXPECT_FALSE(PlaneFromDefinition(def, CrackGrowth(), Vec3D(), Vec3D(0, 0, 1)).colinear);
}

TEST(PlaneFromDefinition, FrontPointsWithInclination)
{
    const CrackGrowth history = FlatFronts();
    PlaneDefinition def;  // mode 0
    def.firstPosition = 0.0;
    def.lastPosition = 1.0;
    const double deg = std::numbers::pi / 180.0;
    const struct {
        double inclination;
        Vec3D normal;
    } cases[] = {
        {0.0, Vec3D(0, 1, 0)},
        {30.0, Vec3D(0, std::cos(30 * deg), -std::sin(30 * deg))},
        {90.0, Vec3D(0, 0, -1)},
        {-45.0, Vec3D(0, std::cos(45 * deg), std::sin(45 * deg))},
    };
    // The turn is about the x axis, which holds the start point, so point and D stay the same for
    // every inclination and only the normal changes.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.inclination);
        def.inclination = c.inclination;
        const PlaneResult plane = PlaneFromDefinition(def, history, Vec3D(), Vec3D(0, 0, 1));
        ExpectVec(plane.normal, c.normal, 1e-12);
        ExpectVec(plane.point, Vec3D(0, 0, 0), 1e-15);
        EXPECT_NEAR(plane.D, 0.0, 1e-15);
    }

    // Start choice 1 starts at the crack start point; the plane passes through it.
    def.inclination = 0.0;
    // The first position is now ignored. The line still runs along x, so the normal stays +y and
    // only the point moves.
    def.startChoice = 1;
    const PlaneResult fromStart = PlaneFromDefinition(def, history, Vec3D(-1, 0, 0), Vec3D(0, 0, 1));
    ExpectVec(fromStart.normal, Vec3D(0, 1, 0), 1e-15);
    ExpectVec(fromStart.point, Vec3D(-1, 0, 0), 0.0);
}

}  // namespace
