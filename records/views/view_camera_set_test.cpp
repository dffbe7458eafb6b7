#include "records/views/view_camera_set.hpp"

#include <gtest/gtest.h>

namespace {

using KELView::Camera;

// A new view's record: the three cameras at the default view, the four basic show flags and the
// axes on, the overlays, the two-sided colours, the cuts and the centre marker off, no gains.
TEST(ViewCameraSet, DefaultsAreThoseOfANewView)
{
    const ViewCameraSet set;
    for (const Camera* c : {&set.current, &set.reference, &set.saved}) {
        EXPECT_EQ(c->eye, KTools::Vec3D(0, 0, 1));
        EXPECT_EQ(c->centre, KTools::Vec3D(0, 0, 0));
        EXPECT_EQ(c->up, KTools::Vec3D(0, 1, 0));
        EXPECT_EQ(c->fieldOfView, 35.0);
        EXPECT_EQ(c->nearDist, 0.2);
        EXPECT_EQ(c->farDist, 1.8);
        EXPECT_TRUE(c->perspective);
    }
    const bool shown[9] = {set.showMarkers, set.showVectors, set.showPolygons, set.showText, set.showMesh,
                           set.showFronts,  set.showTemplate, set.displayFlag5, set.displayFlag6};
    const bool expected[9] = {true, true, true, true, false, false, false, true, false};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(shown[i], expected[i]) << "flag " << i;
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(set.clipEnabled[i]);
        EXPECT_EQ(set.clipSide[i], 0);
        EXPECT_EQ(set.clipPosition[i], 0.0);
        EXPECT_EQ(set.tail[i], 0u);
    }
    for (double x : set.extra) EXPECT_EQ(x, 0.0);
    EXPECT_FALSE(set.showCenter);
}

}  // namespace
