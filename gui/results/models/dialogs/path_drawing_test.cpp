/*
 * Draws a path, a plane and a single crack front into a DisplayObject and checks the markers,
 * vectors, texts and triangles that each call leaves in its named group. ThreeArcs supplies the
 * history, the draw functions fill the groups, and GroupOf and Count read them back, with a
 * missing group or list counting as zero. Two of the tests draw a second time into the same
 * object, because a redraw has to replace the earlier content of its group.
 */
#include "gui/results/models/dialogs/path_drawing.hpp"

#include "display/model_display.hpp"

#include <gtest/gtest.h>

#include "display/display_object.hpp"
#include "display/model_display.hpp"
#include "records/history/crack_growth.hpp"
#include "records/sif_paths/sif_path.hpp"
#include "testsupport/records/sif_path_testing.hpp"

namespace {

using KTools::Vec3D;
using Group = DisplayObject::Group;

int Count(const auto& list) { return list ? list->Count() : 0; }

// A name that was never drawn yields one shared empty group, so a test can count its lists without
// a null check.
const Group& GroupOf(const DisplayObject& d, const char* name)
{
    static const Group none;
    const Group* g = d.Groups().Find(name);
    return g != nullptr ? *g : none;
}

CrackGrowth ThreeArcs()
{
    SifPathTesting::QuarterCircles q;
    q.steps = 3;
    q.pointCount = 5;
    // Five points per front make the four segments behind the count of six vectors per front in
    // the tests below.
    q.a0 = 1.0;
    q.da = 1.0;
    return SifPathTesting::QuarterCircleHistory(q);
}

TEST(PathDrawing, PathFrontsAndHighlights)
{
    const CrackGrowth history = ThreeArcs();
    SifPath path;
    for (int k = 0; k < 3; ++k) {
        path.entries.AppendDefault();
        path.entries[k].coord = Vec3D(k + 1.0, 0, 0);
    }
    path.hasStartPoint = true;
    // The origin lies apart from the entries at x = 1, 2 and 3, so the start point adds a marker
    // and a vector of its own.
    path.startPoint = Vec3D();
    PathDrawChoices choices;
    choices.startStep = 0;
    choices.startFront = 0;
    choices.finalStep = 2;
    choices.finalFront = 0;
    DisplayObject d;
    DrawPath(d, path, choices, history);

    const Group& p = GroupOf(d, "path");
    EXPECT_EQ(Count(p.markers), 4);  // three entries and the start point
    ASSERT_EQ(Count(p.vectors), 3);  // two between entries, one from the start point
    // The vector from the start point comes after those between the entries, hence index 2.
    EXPECT_EQ((*p.vectors)[2].tail, Vec3D());
    EXPECT_EQ((*p.vectors)[0].color.r, 1.0f);

    const Group& fronts = GroupOf(d, "path_fronts");
    // Steps 0 to 2 give three fronts of six vectors, so index 0 belongs to the start front and
    // index 17 to the final one.
    ASSERT_EQ(Count(fronts.vectors), 3 * 6);  // start + 4 segments + stop per front
    EXPECT_FLOAT_EQ((*fronts.vectors)[0].color.g, 0.7f);   // start front green
    EXPECT_FLOAT_EQ((*fronts.vectors)[17].color.r, 1.0f);  // final front red
    EXPECT_FLOAT_EQ((*fronts.vectors)[17].color.g, 0.0f);
    EXPECT_EQ(Count(GroupOf(d, "plane").vectors), 0);

    // Drawn again with an empty path: the path group empties, the fronts stay.
    DrawPath(d, SifPath(), choices, history);
    EXPECT_EQ(Count(GroupOf(d, "path").markers), 0);
    EXPECT_EQ(Count(GroupOf(d, "path_fronts").vectors), 18);
}

TEST(PathDrawing, PlaneRectangleCorners)
{
    DisplayObject d;
    DrawPlane(d, Vec3D(0, 0, 0), Vec3D(6, 0, 0), Vec3D(0, 0, 1));
    const Group& g = GroupOf(d, "plane");
    ASSERT_EQ(Count(g.vectors), 4);
    // d = (6, 0, 0), |d| / 6 = 1, d x n = (0, -6, 0).
    const Vec3D corners[] = {{-0.6, -1, 0}, {6.6, -1, 0}, {6.6, 1, 0}, {-0.6, 1, 0}};
    // Each edge runs from corner i to the next, and the modulo closes the outline: edge 3 ends at
    // corner 0. The rectangle reaches 0.6, a tenth of the length 6, beyond both points, and 1 to
    // either side.
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR((*g.vectors)[i].tail.x, corners[i].x, 1e-12);
        EXPECT_NEAR((*g.vectors)[i].tail.y, corners[i].y, 1e-12);
        EXPECT_NEAR((*g.vectors)[i].head.x, corners[(i + 1) % 4].x, 1e-12);
    }
    // The fill may be opaque or transparent; either list satisfies the check.
    EXPECT_GT(Count(g.triangles) + Count(g.transTriangles), 0);
}

TEST(PathDrawing, FrontWithEndLabels)
{
    CrackGrowth history = ThreeArcs();
    // With a start and a stop point set, the front has two labels, and its first vector begins at
    // the start point rather than on the arc.
    history.SetFrontStart(1, 0, Vec3D(2, -0.5, 0));
    history.SetFrontStop(1, 0, Vec3D(-0.5, 2, 0));
    DisplayObject d;
    DrawFront(d, history, 1, 0);
    const Group& g = GroupOf(d, "labels");
    ASSERT_EQ(Count(g.texts), 2);
    EXPECT_EQ((*g.texts)[0].pos, Vec3D(2, -0.5, 0));
    ASSERT_EQ(Count(g.vectors), 6);
    EXPECT_EQ((*g.vectors)[0].tail, Vec3D(2, -0.5, 0));
    EXPECT_FLOAT_EQ((*g.vectors)[0].width, 3.0f);
    EXPECT_EQ((*g.vectors)[0].color, CrackFrontColor());  // the main view's front colour
    EXPECT_FLOAT_EQ((*g.texts)[0].color.r, 0.8f);          // the plot's red of A and B

    // Step 7 does not exist in this history, and the call must still clear the labels and vectors
    // of the previous drawing.
    DrawFront(d, history, 7, 0);
    EXPECT_EQ(Count(GroupOf(d, "labels").texts), 0);
    EXPECT_EQ(Count(GroupOf(d, "labels").vectors), 0);
}

}  // namespace
