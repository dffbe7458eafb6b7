#include "flaws/shapes/display_template.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using KTools::List;
using KTools::Vec3D;

constexpr double kPi = std::numbers::pi;

TemplateParams Crack(int rings, double ratio, int circ, double aspect)
{
    TemplateParams t;
    t.temp_type = TemplateParams::CRACK;
    t.num_rings = rings;
    t.prog_ratio = ratio;
    t.num_circ = circ;
    t.max_aspect = aspect;
    return t;
}

// A straight front along x in the flaw plane z = 0 (surface normal +z).
std::unique_ptr<DisplayTemplate> Straight(double length, const TemplateParams* t, bool symmetric = false)
{
    const List<Vec3D> points{Vec3D(0, 0, 0), Vec3D(length, 0, 0)};
    const List<Vec3D> normals{Vec3D(0, 0, 1), Vec3D(0, 0, 1)};
    return std::make_unique<DisplayTemplate>(points, normals, t, symmetric);
}

TEST(DisplayTemplate, RingFractions)
{
    const TemplateParams even = Crack(4, 1.0, 8, 2.0);
    const auto a = Straight(1.0, &even);
    for (int i = 0; i <= 4; ++i) EXPECT_DOUBLE_EQ(a->RingFraction(i), 0.25 * i);
    const TemplateParams graded = Crack(3, 2.0, 8, 2.0);
    const auto b = Straight(1.0, &graded);
    EXPECT_DOUBLE_EQ(b->RingFraction(1), 1.0 / 7.0);
    EXPECT_DOUBLE_EQ(b->RingFraction(2), 3.0 / 7.0);
}

TEST(DisplayTemplate, StraightFrontSectionsAndNodes)
{
    // One ring of radius 1 and aspect 1: sections one radius apart. 2.05 h gives 2 intervals,
    // 2.15 h gives 3, a sliver of 0.05 h still 1.
    const TemplateParams t = Crack(1, 1.0, 8, 1.0);
    for (const auto& [length, divisions] : {std::pair{2.05, 2}, std::pair{2.15, 3}, std::pair{0.05, 1}}) {
        const auto front = Straight(length, &t);
        front->Compute(1.0);
        ASSERT_EQ(front->sectors.size(), 1u);
        EXPECT_EQ(front->sectors[0].divisions, divisions) << length;
        EXPECT_NEAR(front->sectors[0].spacing, length / divisions, 1e-12);
    }
    const auto front = Straight(3.0, &t);
    front->Compute(1.0);
    const DisplayTemplate::Sector& sector = front->sectors[0];
    ASSERT_EQ(sector.sections.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        const DisplayTemplate::XSection& s = *sector.sections[i];
        EXPECT_NEAR(s.point.x, i * 1.0, 1e-9);
        EXPECT_NEAR(s.plane_dir.z, -1.0, 1e-12);  // untilted
        // Half circles of 4 intervals; the outer circle at the radius in the plane x = const.
        ASSERT_EQ(s.arc_a.Count(), 5);
        ASSERT_EQ(s.arc_b.Count(), 5);
        EXPECT_EQ(s.arc_b[0], s.arc_a[-1]);
        for (const int id : s.arc_a) {
            const Vec3D p = *front->nodes.Lookup(id);
            EXPECT_NEAR(p.x, s.point.x, 1e-9);
            EXPECT_NEAR((p - s.point).Length(), 1.0, 1e-9);
        }
        // The radial line: behind, the front point, ahead, in the flaw plane.
        ASSERT_EQ(s.radial.Count(), 3);
        for (const int id : s.radial) EXPECT_NEAR(front->nodes.Lookup(id)->z, 0.0, 1e-9);
        EXPECT_NEAR((*front->nodes.Lookup(s.radial[1]) - s.point).Length(), 0.0, 1e-12);
    }
    // arc_a runs from behind the front (-180) over the upper side to ahead (0).
    const Vec3D behind = *front->nodes.Lookup(sector.sections[0]->arc_a[0]);
    const Vec3D ahead = *front->nodes.Lookup(sector.sections[0]->arc_a[-1]);
    EXPECT_NEAR((behind - ahead).Length(), 2.0, 1e-9);
    EXPECT_EQ(front->SectionPoints(0).Count(), 9);
    EXPECT_EQ(front->ArcAQuads().Count(), 3 * 4);
    EXPECT_EQ(front->RadialQuads().Count(), 3 * 2);
    // A symmetry flaw: each half circle gets all 8 intervals.
    const auto half = Straight(3.0, &t, true);
    half->Compute(1.0);
    EXPECT_EQ(half->sectors[0].sections[0]->arc_a.Count(), 9);
}

TEST(DisplayTemplate, KinkSplitsTheFrontWithASharedBisectingPlane)
{
    const TemplateParams t = Crack(1, 1.0, 8, 1.0);
    const List<Vec3D> points{Vec3D(0, 0, 0), Vec3D(4, 0, 0), Vec3D(4, 4, 0)};
    const List<Vec3D> normals{Vec3D(0, 0, 1), Vec3D(0, 0, 1), Vec3D(0, 0, 1)};
    DisplayTemplate front(points, normals, &t, false);
    front.Compute(1.0);
    ASSERT_EQ(front.sectors.size(), 2u);
    const Vec3D w0 = front.sectors[0].end_dir;
    const Vec3D w1 = front.sectors[1].start_dir;
    EXPECT_NEAR((w0 - w1).Length(), 0.0, 1e-12);
    // The bisector of the turn from +x to +y, as a plane normal.
    EXPECT_NEAR(std::abs(w0.x), std::sqrt(0.5), 1e-12);
    EXPECT_NEAR(std::abs(w0.y), std::sqrt(0.5), 1e-12);
    // The kink sections are tilted; their neighbours are relaxed towards the untilted state.
    const auto& first = front.sectors[0].sections;
    EXPECT_GT(std::abs(first.back()->plane_dir.x), 0.5);
    EXPECT_EQ(front.sectors[0].end_kind, 2);
    EXPECT_EQ(front.sectors[1].start_kind, 2);
}

TEST(DisplayTemplate, ClosedFrontAveragesItsEndPlanes)
{
    const TemplateParams t = Crack(1, 1.0, 8, 1.0);
    List<Vec3D> points, normals;
    for (int i = 0; i <= 24; ++i) {
        points.Append(Vec3D(10 * std::cos(2 * kPi * (i % 24) / 24), 10 * std::sin(2 * kPi * (i % 24) / 24), 0));
        normals.Append(Vec3D(0, 0, 1));
    }
    DisplayTemplate front(points, normals, &t, false);
    front.Compute(1.0);
    ASSERT_EQ(front.sectors.size(), 1u);
    EXPECT_NEAR((front.sectors[0].start_dir - front.sectors[0].end_dir).Length(), 0.0, 1e-12);
    EXPECT_NEAR(front.sectors[0].start_dir.y, 1.0, 1e-9);
}

TEST(DisplayTemplate, NotchTemplateFromTheCrossSection)
{
    TemplateParams t;
    t.temp_type = TemplateParams::NOTCH;
    t.notch_radius = 0.2;
    t.notch_param_type = TemplateParams::NRING_AND_NARC;
    t.notch_num_rings = 3;
    t.notch_num_on_arc = 16;
    t.max_aspect = 2.0;
    const auto front = Straight(2.0, &t);
    front->Compute(0.0);
    EXPECT_EQ(front->notch_section.num_rings, 3);
    EXPECT_GT(front->notch_mesh.NumNodes(), 0);
    const DisplayTemplate::XSection& s = *front->sectors[0].sections[0];
    const int h = front->notch_mesh.RingNodes(3).Count();
    EXPECT_EQ(s.arc_a.Count(), h / 2 + 1);
    EXPECT_EQ(s.arc_b.Count(), h - h / 2);
    EXPECT_EQ(s.radial.Count(), 4);
    // The root tip (ring 0 middle, at (a, 0)) sits on the front point.
    EXPECT_NEAR((*front->nodes.Lookup(s.radial[0]) - s.point).Length(), 0.0, 1e-12);
    // Outer ring nodes at the total radius from the root centre, a notch radius behind the front.
    const Vec3D centre = s.point - 0.2 * Vec3D(s.frame[0][0], s.frame[0][1], s.frame[0][2]);
    for (const int id : s.arc_a)
        EXPECT_LE((*front->nodes.Lookup(id) - centre).Length(), front->notch_section.total_radius + 1e-9);
}

TEST(DisplayTemplate, NotchRingCountBeyondTheSectionIsNotRead)
{
    // Rings from the radius: the section has fewer rings than the template's ring count; the
    // tilt clearance must not read a ring the mesh does not have.
    TemplateParams t;
    t.temp_type = TemplateParams::NOTCH;
    t.notch_radius = 0.2;
    t.notch_param_type = TemplateParams::RADIUS_AND_NARC;
    t.notch_total_radius = 0.5;
    t.notch_num_on_arc = 8;
    t.notch_num_rings = 12;
    t.max_aspect = 2.0;
    const List<Vec3D> points{Vec3D(0, 0, 0), Vec3D(3, 0, 0), Vec3D(3, 3, 0)};
    const List<Vec3D> normals{Vec3D(0, 0, 1), Vec3D(0, 0, 1), Vec3D(0, 0, 1)};
    DisplayTemplate front(points, normals, &t, false);
    front.Compute(0.0);
    EXPECT_LT(front.notch_section.num_rings, 12);
    ASSERT_EQ(front.sectors.size(), 2u);
    EXPECT_EQ(front.sectors[0].sections[0]->radial.Count(), front.notch_section.num_rings + 1);
}

}  // namespace
