// The frame's toolkit-free rules: the camera of a front against the closed form of a box seen
// along its normal, the curves of a result table, the row header width.
#include "gui/results/models/dialogs/result_frame_rules.hpp"

#include <cmath>

#include <gtest/gtest.h>

namespace {

FlawGeometry::LocalSegmentOrientList TwoFrames()
{
    FlawGeometry::LocalSegmentOrientList frames;
    FlawGeometry::LocalSegmentOrient flat;  // in the x-y plane, 4 by 2, thin
    flat.center = KTools::Vec3D(1.0, 2.0, 3.0);
    flat.size = KTools::Vec3D(4.0, 2.0, 0.2);
    flat.axis1 = KTools::Vec3D(1.0, 0.0, 0.0);
    flat.axis2 = KTools::Vec3D(0.0, 1.0, 0.0);
    flat.axis3 = KTools::Vec3D(0.0, 0.0, 1.0);
    FlawGeometry::LocalSegmentOrient upright = flat;  // in the y-z plane, seen from +x
    upright.center = KTools::Vec3D(-5.0, 0.0, 0.0);
    upright.axis1 = KTools::Vec3D(0.0, 1.0, 0.0);
    upright.axis2 = KTools::Vec3D(0.0, 0.0, 1.0);
    upright.axis3 = KTools::Vec3D(1.0, 0.0, 0.0);
    frames.orients.Append(flat);
    frames.orients.Append(upright);
    frames.front_segment.Append(0);
    frames.front_segment.Append(-1);  // the last frame
    frames.front_segment.Append(7);   // names no frame
    return frames;
}

TEST(FrontViewCamera, LooksAlongTheFrameNormalFromTheFittingDistance)
{
    const auto frames = TwoFrames();
    KELView::Camera current;
    current.fieldOfView = 35.0;
    const auto camera = FrontViewCamera(frames, 0, current);
    ASSERT_TRUE(camera.has_value());
    // Half extents (2, 1, 0.1): the larger half side 2 with a 10 % margin fills half the field of
    // view, so the eye sits 2.2 / tan(17.5 deg) beyond the box's near face along +z.
    const double d = 2.2 / std::tan(17.5 * M_PI / 180.0);
    EXPECT_NEAR(camera->centre.x, 1.0, 1e-12);
    EXPECT_NEAR(camera->centre.y, 2.0, 1e-12);
    EXPECT_NEAR(camera->centre.z, 3.0, 1e-12);
    EXPECT_NEAR(camera->eye.x, 1.0, 1e-12);
    EXPECT_NEAR(camera->eye.y, 2.0, 1e-12);
    EXPECT_NEAR(camera->eye.z, 3.0 + d + 0.1, 1e-9);
    EXPECT_NEAR(camera->up.y, 1.0, 1e-12);
    EXPECT_DOUBLE_EQ(camera->fieldOfView, 35.0);
    EXPECT_TRUE(camera->perspective);
}

TEST(FrontViewCamera, NegativeEntryCountsFromTheEndAndTheProjectionIsKept)
{
    const auto frames = TwoFrames();
    KELView::Camera current;
    current.fieldOfView = 20.0;
    current.perspective = false;
    const auto camera = FrontViewCamera(frames, 1, current);
    ASSERT_TRUE(camera.has_value());
    EXPECT_NEAR(camera->centre.x, -5.0, 1e-12);
    EXPECT_GT(camera->eye.x, -5.0);  // seen from +x, along side (0,1,0) x up (0,0,1)
    EXPECT_NEAR(camera->eye.y, 0.0, 1e-12);
    EXPECT_NEAR(camera->eye.z, 0.0, 1e-12);
    EXPECT_NEAR(camera->up.z, 1.0, 1e-12);
    EXPECT_DOUBLE_EQ(camera->fieldOfView, 20.0);
    EXPECT_FALSE(camera->perspective);
}

TEST(FrontViewCamera, FrontsWithoutAFrameGiveNothing)
{
    const auto frames = TwoFrames();
    const KELView::Camera current;
    EXPECT_FALSE(FrontViewCamera(frames, 2, current).has_value());   // entry 7: no such frame
    EXPECT_FALSE(FrontViewCamera(frames, 3, current).has_value());   // beyond the entries
    EXPECT_FALSE(FrontViewCamera(frames, -1, current).has_value());
    EXPECT_FALSE(FrontViewCamera(FlawGeometry::LocalSegmentOrientList(), 0, current).has_value());
}

TEST(CurvesFromTable, OneCurvePerValueColumn)
{
    FileOutputTable table;
    for (int r = 0; r < 4; ++r) {
        const double x = r / 3.0;
        table.SetCell(r, 0, x);
        table.SetCell(r, 1, 2.0 * x);
        table.SetCell(r, 2, x * x);
        table.SetCell(r, 3, 7);  // an integer column reads as its value
    }
    const PlotCurveData curves = CurvesFromTable(table);
    ASSERT_EQ(curves.Count(), 3);
    for (int c = 0; c < 3; ++c) ASSERT_EQ(curves[c].Count(), 4);
    EXPECT_DOUBLE_EQ(curves[0][3].first, 1.0);
    EXPECT_DOUBLE_EQ(curves[0][3].second, 2.0);
    EXPECT_DOUBLE_EQ(curves[1][2].second, 4.0 / 9.0);
    EXPECT_DOUBLE_EQ(curves[2][1].second, 7.0);
}

TEST(CurvesFromTable, NoValuesGiveNoCurves)
{
    EXPECT_EQ(CurvesFromTable(FileOutputTable()).Count(), 0);
    FileOutputTable marked;
    marked.SetCell(0, 0, 0.0);
    marked.SetCell(0, 1, "*****");
    marked.SetCell(1, 0, 1.0);
    marked.SetCell(1, 1, 3.0);
    EXPECT_EQ(CurvesFromTable(marked).Count(), 0);
    FileOutputTable onlyX;
    onlyX.SetCell(0, 0, 1.0);
    EXPECT_EQ(CurvesFromTable(onlyX).Count(), 0);
}

TEST(RowHeaderDigits, FloorOfTheDecimalLogarithmPlusTwo)
{
    const struct {
        int rows;
        int digits;
    } cases[] = {{0, 2}, {1, 2}, {9, 2}, {10, 3}, {99, 3}, {100, 4}, {1000, 5}};
    for (const auto& c : cases) EXPECT_EQ(RowHeaderDigits(c.rows), c.digits) << c.rows;
}

}  // namespace
