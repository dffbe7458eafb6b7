// The user flaw previews recorded by a display without a window, against a crack built from
// points and hand-made flat patches.
#include "gui/flaws/models/user_flaw_drawing.hpp"

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "display/display_object.hpp"
#include "flaws/shapes/user_flaw.hpp"
#include "testsupport/flaws/flaw_testing.hpp"

namespace {

using Group = DisplayObject::Group;
using KTools::List;
using KTools::Vec3D;

const Group* Find(const DisplayObject& d, const char* name) { return d.Groups().Lookup(name); }
int Vectors(const Group* g) { return g != nullptr && g->vectors ? g->vectors->Count() : 0; }
int Markers(const Group* g) { return g != nullptr && g->markers ? g->markers->Count() : 0; }
int Texts(const Group* g) { return g != nullptr && g->texts ? g->texts->Count() : 0; }
// Opaque and see-through triangles alike.
int Triangles(const Group* g)
{
    if (g == nullptr) return 0;
    return (g->triangles ? g->triangles->Count() : 0) + (g->transTriangles ? g->transTriangles->Count() : 0);
}

}  // namespace

TEST(UserFlawDrawing, PointsCrackShowsNumberedPointsAndItsFrontInGreen)
{
    // A 2 x 1 rectangle with the front along its lower side: points 1, 2, 3 front, 4, 5 not.
    const List<Vec3D> points{Vec3D(0, 0, 0), Vec3D(1, 0, 0), Vec3D(2, 0, 0), Vec3D(2, 1, 0), Vec3D(0, 1, 0)};
    UserBdryCrack crack{TemplateParams()};
    crack.SetBoundary(points, {1, 1, 1, 0, 0});
    crack.Build();
    ASSERT_EQ(crack.fronts.Count(), 1);
    DisplayObject display;
    UserFlawDrawing::DrawPointsCrack(crack, points, display);
    const Group* g = Find(display, "crack");
    EXPECT_EQ(Markers(g), 5);
    EXPECT_EQ(Texts(g), 5);
    EXPECT_EQ(Vectors(g), 15 * crack.patches.Count());  // three edges of five segments per patch
    const Group* front = Find(display, "front");
    int segments = 0;
    for (const auto& f : crack.front_geometry) segments += f.Count();
    ASSERT_EQ(Vectors(front), 5 * segments);
    // The front runs from point 1 to point 3 along y = 0, as the points say.
    for (int i = 0; i < front->vectors->Count(); ++i) {
        EXPECT_NEAR((*front->vectors)[i].tail.y, 0.0, 1e-12) << i;
        EXPECT_NEAR((*front->vectors)[i].head.y, 0.0, 1e-12) << i;
    }
    const double ends[2] = {(*front->vectors)[0].tail.x, (*front->vectors)[-1].head.x};
    EXPECT_NEAR(std::min(ends[0], ends[1]), 0.0, 1e-12);
    EXPECT_NEAR(std::max(ends[0], ends[1]), 2.0, 1e-12);
}

TEST(UserFlawDrawing, VoidPatchesAsTrianglesWithTheirExtent)
{
    FlawGeometry cavity;
    const Vec3D p1(0, 0, 0), p2(4, 0, 0), p3(4, 2, 1), p4(0, 2, 1);
    cavity.AddPatch(1, 2, 3, FlawTesting::FlatPatch(p1, p2, p3));
    cavity.AddPatch(1, 3, 4, FlawTesting::FlatPatch(p1, p3, p4));
    DisplayObject display;
    const UserFlawDrawing::Extent extent = UserFlawDrawing::DrawMeshVoid(cavity, display);
    const Group* g = Find(display, "crack");
    EXPECT_EQ(Vectors(g), 6);
    EXPECT_EQ(Triangles(g), 2);
    // Control points 0, 1, 2 of a flat patch lie on its first corner and a third and two thirds
    // towards the second: the box spans the corners of the patches' first edges.
    const Vec3D c0 = cavity.patches[0].surface.ControlPoint(0);
    Vec3D low = c0, high = c0;
    for (const auto& patch : cavity.patches)
        for (const int k : {1, 2}) {
            const Vec3D p = patch.surface.ControlPoint(k);
            low = Vec3D(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
            high = Vec3D(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
        }
    const Vec3D side = high - low;
    EXPECT_NEAR(extent.smallest, std::min({side.x, side.y, side.z}), 1e-12);
    EXPECT_NEAR(extent.largest, std::max({side.x, side.y, side.z}), 1e-12);
    EXPECT_GT(extent.largest, 0.0);
}
