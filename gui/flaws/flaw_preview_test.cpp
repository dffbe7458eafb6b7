// The orientation preview through its named groups, never through pixels: the placed flaw's
// points against the unplaced flaw's under Eigen's rotation, the fronts, axes and node labels
// against their definitions, and the first placement over a model box's bounding sphere.
#include "gui/flaws/flaw_preview.hpp"

#include <cmath>
#include <numbers>

#include <Eigen/Geometry>
#include <gtest/gtest.h>

#include "display/display_object.hpp"
#include "gui/flaws/models/flaw_placement.hpp"
#include "gui/flaws/models/flaw_wizard_data.hpp"
#include "gui/kit/plots/display_drawing.hpp"

using KTools::Vec3D;

namespace {

const DisplayObject::Group* Find(const DisplayObject& display, const char* name)
{
    return display.Groups().Lookup(KTools::String(name));
}

int CountOf(const DisplayObject& display, const char* name, bool texts = false)
{
    const DisplayObject::Group* group = Find(display, name);
    if (group == nullptr) return 0;
    if (texts) return group->texts ? group->texts->Count() : 0;
    return group->vectors ? group->vectors->Count() : 0;
}

// Every primitive point of a group: triangle corners, then vector ends.
std::vector<Vec3D> Points(const DisplayObject& display, const char* name)
{
    std::vector<Vec3D> points;
    const DisplayObject::Group* group = Find(display, name);
    if (group == nullptr) return points;
    for (const auto* list : {group->triangles.get(), group->transTriangles.get()})
        if (list != nullptr)
            for (int i = 0; i < list->Count(); ++i)
                for (const Vec3D& p : (*list)[i].pts) points.push_back(p);
    if (group->vectors)
        for (int i = 0; i < group->vectors->Count(); ++i) {
            points.push_back((*group->vectors)[i].tail);
            points.push_back((*group->vectors)[i].head);
        }
    return points;
}

void EllipseCrack(FlawWizardData& data, double a, double b)
{
    data.flaw_type.Set(0);
    data.crack_type.Set(FlawShape::kEllipseCrack);
    data.ellipse_crack.a.Set(a);
    data.ellipse_crack.b.Set(b);
    data.flaw = data.BuildCrack();
    data.flaw_size = std::max(a, b);
}

struct Preview {
    FlawWizardData data;
    DisplayObject display;
    FlawOrientHelper helper;
    Preview()
    {
        helper.data = &data;
        helper.display = &display;
        // The local frame the orientation page puts in first.
        data.local_x_axis = Vec3D(1, 0, 0);
        data.local_y_axis = Vec3D(0, 1, 0);
    }
};

}  // namespace

TEST(FlawPreview, FlawGroupIsTheUnplacedFlawUnderThePlacement)
{
    Preview p;
    EllipseCrack(p.data, 2.0, 1.0);
    p.data.rotation_axis[0].Set(0);
    p.data.rotation_frame[0].Set(0);
    p.data.rotation_angle[0].Set(90.0);
    p.data.rotation_axis[1].Set(2);
    p.data.rotation_frame[1].Set(1);
    p.data.rotation_angle[1].Set(90.0);
    const double t[3] = {5.0, 2.0, 6.0};
    for (int i = 0; i < 3; ++i) p.data.translation[i].Set(t[i]);
    p.helper.Draw(true);

    DisplayObject unplaced;
    KelKit::DrawFlawSurface(*p.data.flaw, unplaced, "flaw", true);
    const std::vector<Vec3D> before = Points(unplaced, "flaw");
    const std::vector<Vec3D> after = Points(p.display, "flaw");
    ASSERT_GT(before.size(), 0u);
    ASSERT_EQ(before.size(), after.size());
    const double half = std::numbers::pi / 2.0;
    const Eigen::Matrix3d r = (Eigen::AngleAxisd(half, Eigen::Vector3d::UnitX()) *
                               Eigen::AngleAxisd(half, Eigen::Vector3d::UnitZ()))
                                  .toRotationMatrix();
    double worst = 0.0;
    for (size_t i = 0; i < before.size(); ++i) {
        const Eigen::Vector3d expected = r * Eigen::Vector3d(before[i].x, before[i].y, before[i].z) +
                                         Eigen::Vector3d(t[0], t[1], t[2]);
        worst = std::max(worst, (expected - Eigen::Vector3d(after[i].x, after[i].y, after[i].z)).norm());
    }
    EXPECT_LT(worst, 1e-12);
    // The highlight colour fills the new flaw.
    const DisplayObject::Group* group = Find(p.display, "flaw");
    const auto* triangles = group->transTriangles ? group->transTriangles.get() : group->triangles.get();
    ASSERT_NE(triangles, nullptr);
    EXPECT_FLOAT_EQ((*triangles)[0].color.g, 0.627f);
}

TEST(FlawPreview, PlacedFlawsDrawnPlainBesideTheNewOne)
{
    Preview p;
    EllipseCrack(p.data, 1.0, 1.0);
    FlawWizardData other;
    EllipseCrack(other, 3.0, 1.0);
    p.helper.placed_flaws.Append(other.flaw.get());
    p.helper.Draw(false);
    DisplayObject alone;
    KelKit::DrawFlawSurface(*p.data.flaw, alone, "flaw", true);
    KelKit::DrawFlawSurface(*other.flaw, alone, "flaw", false);
    EXPECT_EQ(Points(p.display, "flaw").size(), Points(alone, "flaw").size());
}

TEST(FlawPreview, FrontsGreenForCracksAndNotchesNoneForVoids)
{
    {
        Preview p;
        EllipseCrack(p.data, 2.0, 1.0);
        p.helper.Draw(false);
        int segments = 0;
        for (int f = 0; f < p.data.placed_flaw->front_geometry.Count(); ++f)
            segments += p.data.placed_flaw->front_geometry[f].Count();
        ASSERT_GT(segments, 0);
        EXPECT_EQ(CountOf(p.display, "front"), 10 * segments);
        const auto& vectors = *Find(p.display, "front")->vectors;
        EXPECT_EQ(vectors[0].color.r, 0.0f);
        EXPECT_EQ(vectors[0].color.g, 1.0f);
        EXPECT_EQ(vectors[0].color.b, 0.0f);
        EXPECT_EQ(vectors[0].width, 3.0f);
        // The lines follow the front: every line end lies on the ellipse (x/2)^2 + y^2 = 1
        // within the Bezier fit.
        for (int i = 0; i < vectors.Count(); ++i) {
            const Vec3D& q = vectors[i].head;
            EXPECT_NEAR(q.x * q.x / 4.0 + q.y * q.y, 1.0, 2e-3);
        }
    }
    {
        Preview p;
        p.data.flaw_type.Set(1);
        p.data.notch_type.Set(FlawShape::kEllipseNotch);
        p.data.ellipse_notch.a.Set(2.0);
        p.data.ellipse_notch.b.Set(1.0);
        p.data.ellipse_notch.tip_radius.Set(0.1);
        p.data.flaw = p.data.BuildNotch();
        ASSERT_NE(p.data.flaw, nullptr);
        p.helper.Draw(false);
        EXPECT_GT(CountOf(p.display, "front"), 0);
        EXPECT_EQ((*Find(p.display, "front")->vectors)[0].color.g, 1.0f);
    }
    {
        Preview p;
        p.data.flaw_type.Set(2);
        p.data.void_type.Set(FlawShape::kEllipsoidVoid);
        p.data.ellipsoid_void.a.Set(1.0);
        p.data.ellipsoid_void.b.Set(1.0);
        p.data.ellipsoid_void.c.Set(1.0);
        p.data.flaw = p.data.BuildVoid();
        ASSERT_NE(p.data.flaw, nullptr);
        p.helper.Draw(false);
        EXPECT_GT(Points(p.display, "flaw").size(), 0u);
        EXPECT_EQ(CountOf(p.display, "front"), 0);
    }
}

TEST(FlawPreview, AxesGroupsFollowTheirTogglesAndLength)
{
    Preview p;
    EllipseCrack(p.data, 4.0, 1.0);  // flaw size 4: axes 5 long
    p.data.translation[0].Set(1.0);
    p.data.rotation_axis[0].Set(2);
    p.data.rotation_frame[0].Set(1);
    p.data.rotation_angle[0].Set(90.0);  // a local turn: moves "faxis" only
    p.data.show_flaw_axes.Set(true);
    p.helper.Draw(true);
    ASSERT_EQ(CountOf(p.display, "local"), 3);
    ASSERT_EQ(CountOf(p.display, "faxis"), 3);
    const auto& local = *Find(p.display, "local")->vectors;
    const auto& faxis = *Find(p.display, "faxis")->vectors;
    const Vec3D localEnds[3] = {Vec3D(6, 0, 0), Vec3D(1, 5, 0), Vec3D(1, 0, 5)};
    const Vec3D flawEnds[3] = {Vec3D(1, 5, 0), Vec3D(-4, 0, 0), Vec3D(1, 0, 5)};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR((local[i].tail - Vec3D(1, 0, 0)).Length(), 0.0, 1e-12);
        EXPECT_NEAR((local[i].head - localEnds[i]).Length(), 0.0, 1e-12) << i;
        EXPECT_NEAR((faxis[i].head - flawEnds[i]).Length(), 0.0, 1e-12) << i;
    }
    const auto& localTexts = *Find(p.display, "local")->texts;
    const auto& faxisTexts = *Find(p.display, "faxis")->texts;
    EXPECT_EQ(localTexts[1].text, KTools::String("y'"));
    EXPECT_EQ(faxisTexts[2].text, KTools::String("z''"));
    EXPECT_NEAR((faxisTexts[0].pos - flawEnds[0]).Length(), 0.0, 1e-12);

    // Both toggles off: the earlier axes are gone.
    p.data.show_flaw_axes.Set(false);
    p.helper.Draw(false);
    EXPECT_EQ(CountOf(p.display, "local"), 0);
    EXPECT_EQ(CountOf(p.display, "faxis"), 0);
    EXPECT_EQ(CountOf(p.display, "local", true), 0);
    EXPECT_EQ(CountOf(p.display, "faxis", true), 0);
}

TEST(FlawPreview, NodeNumbersAsTheirIds)
{
    Preview p;
    EllipseCrack(p.data, 1.0, 1.0);
    p.data.node_labels.Append(FlawNodeLabel{7, Vec3D(1, 2, 3)});
    p.data.node_labels.Append(FlawNodeLabel{-12, Vec3D(4, 5, 6)});
    p.data.show_node_numbers.Set(true);
    p.helper.Draw(false);
    ASSERT_EQ(CountOf(p.display, "nnum", true), 2);
    const auto& texts = *Find(p.display, "nnum")->texts;
    EXPECT_EQ(texts[0].text, KTools::String("7"));
    EXPECT_EQ(texts[1].text, KTools::String("-12"));
    EXPECT_EQ(texts[1].pos.z, 6.0);
    p.data.show_node_numbers.Set(false);
    p.helper.Draw(false);
    EXPECT_EQ(CountOf(p.display, "nnum", true), 0);
}

TEST(FlawPreview, WithoutAFlawNothingIsPlaced)
{
    Preview p;
    EllipseCrack(p.data, 1.0, 1.0);
    p.helper.Draw(false);
    ASSERT_NE(p.data.placed_flaw, nullptr);
    p.data.flaw.reset();
    p.display.ClearGroup("flaw");
    p.helper.Draw(false);
    EXPECT_EQ(p.data.placed_flaw, nullptr);
    EXPECT_EQ(Points(p.display, "flaw").size(), 0u);
}

TEST(FlawPreview, FirstPlacementAboveAModelBox)
{
    // The model box (0,0,0)-(10,4,2) as two triangles spanning it.
    DisplayObject model;
    model.BeginGroup("solid");
    model.AddTriangle(Vec3D(0, 0, 0), Vec3D(10, 0, 0), Vec3D(10, 4, 2));
    model.AddTriangle(Vec3D(0, 0, 0), Vec3D(10, 4, 2), Vec3D(0, 4, 2));
    model.EndGroup();
    Vec3D centre;
    double radius = 0.0;
    model.GetBoundingSphere(centre, radius);
    const Vec3D above = FlawPlacement::PlaceAboveModel(centre, radius);
    EXPECT_NEAR(above.x, 5.0, 1e-12);
    EXPECT_NEAR(above.y, 2.0, 1e-12);
    EXPECT_NEAR(above.z, 6.0, 1e-12);
}
