#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "msh3d/remesh/rmsh_region.hpp"
#include "testsupport/msh3d/rmsh_region_test_fixture.hpp"
#include "msh3d/region/solid/solid_model.hpp"

namespace {

using KTools::List;
using KTools::UTriple;
using KTools::Vec2D;
using KTools::Vec3D;
using Msh3D::Flaw;
using Msh3D::RmshRegion3D;
using Msh3D::TrimmedFace;
using Msh3D::Testing::Tables;

std::vector<int> Vec(const List<int>& list) { return std::vector<int>(list.begin(), list.end()); }

// Weights of the corners for the ten control points of a cubic triangle (storage order).
constexpr double kW[10][3] = {{1, 0, 0},
                              {2.0 / 3, 1.0 / 3, 0},
                              {2.0 / 3, 0, 1.0 / 3},
                              {1.0 / 3, 2.0 / 3, 0},
                              {1.0 / 3, 1.0 / 3, 1.0 / 3},
                              {1.0 / 3, 0, 2.0 / 3},
                              {0, 1, 0},
                              {0, 2.0 / 3, 1.0 / 3},
                              {0, 1.0 / 3, 2.0 / 3},
                              {0, 0, 1}};

Vec3D Weighted(const double w[3], const Vec3D& a, const Vec3D& b, const Vec3D& c)
{
    return a * w[0] + b * w[1] + c * w[2];
}

// A flat face whose surface is the affine map with corner 0 at (u, v) = (0, 1), corner 1 at
// (0, 0), corner 2 at (1, 0): S(u, v) = v A + (1 - u - v) B + u C.
TrimmedFace FlatFace(int id, const Vec3D& a, const Vec3D& b, const Vec3D& c, const int corners[3],
                     const List<int>& loop, const List<Vec2D>& params, const List<UTriple<int>>& triangles)
{
    TrimmedFace face;
    face.id = id;
    for (int k = 0; k < 10; ++k) face.surface.SetControlPoint(k, Weighted(kW[k], a, b, c));
    for (int k = 0; k < 3; ++k) face.cornerIds[k] = corners[k];
    face.vertexIds = loop;
    face.params = params;
    face.triangles = triangles;
    return face;
}

// Two crack faces in z = 0. Face 1: corners 1 (0,1,0), 2 (0,0,0), 3 (1,0,0), with vertex 4 at
// (0.5, 0, 0) on its side 2-3, which is an edge of input front 7; two triangles, the second
// written with a negative loop position. Face 2: corners 1, 3, 5 (1,1,0), no front side.
TEST(RmshRegionFlawRebuild, FacetsVerticesAndFrontsOfTheCrackFaces)
{
    Tables t;
    const Vec3D p1(0, 1, 0), p2(0, 0, 0), p3(1, 0, 0), p4(0.5, 0, 0), p5(1, 1, 0);
    const int corners1[3] = {1, 2, 3}, corners2[3] = {1, 3, 5};
    t.model.faceGeometry.Insert(1, FlatFace(1, p1, p2, p3, corners1, {1, 2, 4, 3},
                                            {{0, 1}, {0, 0}, {0.5, 0}, {1, 0}}, {{0, 1, 2}, {0, 2, -1}}));
    t.model.faceGeometry.Insert(2, FlatFace(2, p1, p3, p5, corners2, {1, 3, 5}, {{0, 1}, {0, 0}, {1, 0}},
                                            {{0, 1, 2}}));
    auto region = t.MakeRegion();
    region->crackFaces.twinFaces.Insert(1, 0);
    region->crackFaces.twinFaces.Insert(2, 0);

    Flaw input;
    input.fronts.Insert(7, List<int>{2, 3});
    input.vertices.Insert(2, p2);
    input.vertices.Insert(3, p3);
    input.useTemplates = false;
    region->RebuildFlaw(input);
    const Flaw& flaw = region->flaw;

    EXPECT_FALSE(flaw.useTemplates);
    // Facets in face-table order, each with the control points of its sub-triangle.
    struct Expected {
        int v[3];
        Vec3D a, b, c;
    };
    std::vector<Expected> expected{{{1, 2, 4}, p1, p2, p4}, {{1, 4, 3}, p1, p4, p3}, {{1, 3, 5}, p1, p3, p5}};
    if (region->crackFaces.twinFaces.Begin().Key() == 2) std::rotate(expected.begin(), expected.begin() + 2, expected.end());
    ASSERT_EQ(flaw.facets.Count(), 3);
    ASSERT_EQ(flaw.facetOrder.Count(), 3);
    for (int f = 0; f < 3; ++f) {
        const int id = flaw.facetOrder[f];
        const Flaw::FlawFacet& facet = *flaw.facets.Lookup(id);
        const Expected& e = expected[static_cast<std::size_t>(f)];
        for (int k = 0; k < 3; ++k) EXPECT_EQ(facet.v[k], e.v[k]) << f;
        const KTools::CubicBezSurf& surface = *flaw.facetGeometry.Lookup(id);
        for (int k = 0; k < 10; ++k) {
            const Vec3D want = Weighted(kW[k], e.a, e.b, e.c);
            EXPECT_NEAR((surface.ControlPoint(k) - want).Length(), 0.0, 1e-12) << f << " " << k;
        }
    }
    EXPECT_EQ(flaw.largestVertexId, 5);
    ASSERT_EQ(flaw.vertices.Count(), 5);
    const Vec3D at[6] = {{}, p1, p2, p3, p4, p5};
    for (int v = 1; v <= 5; ++v) EXPECT_NEAR((*flaw.vertices.Lookup(v) - at[v]).Length(), 0.0, 1e-12) << v;

    // Only side 2-3 of face 1 is a front edge: the two triangle sides on v = 0 form front 7.
    ASSERT_EQ(flaw.fronts.Count(), 1);
    ASSERT_NE(flaw.fronts.Lookup(7), nullptr);
    EXPECT_EQ(Vec(*flaw.fronts.Lookup(7)), (std::vector<int>{2, 4, 3}));
    EXPECT_EQ(flaw.lostFronts.Count(), 0);
    EXPECT_EQ(flaw.mergedFronts.Count(), 0);
    EXPECT_EQ(flaw.splitFronts.Count(), 0);
}

// The crack-face record lists a crack face with its twin (face 1 -> twin 3, twin 3 -> -1) and
// a face without one (face 2 -> -1): the twin, though it lies where face 1 lies, gives neither
// facets nor front segments, and face 2's -1 does not make it a twin of face 1.
TEST(RmshRegionFlawRebuild, TwinFacesAreNotTakenAgain)
{
    Tables t;
    const Vec3D p1(0, 1, 0), p2(0, 0, 0), p3(1, 0, 0), p4(0.5, 0, 0), p5(1, 1, 0);
    const int corners1[3] = {1, 2, 3}, corners2[3] = {1, 3, 5};
    for (const int id : {1, 3})
        t.model.faceGeometry.Insert(id, FlatFace(id, p1, p2, p3, corners1, {1, 2, 4, 3},
                                                 {{0, 1}, {0, 0}, {0.5, 0}, {1, 0}}, {{0, 1, 2}, {0, 2, -1}}));
    t.model.faceGeometry.Insert(2, FlatFace(2, p1, p3, p5, corners2, {1, 3, 5}, {{0, 1}, {0, 0}, {1, 0}},
                                            {{0, 1, 2}}));
    auto region = t.MakeRegion();
    region->crackFaces.twinFaces.Insert(1, 3);
    region->crackFaces.twinFaces.Insert(3, -1);
    region->crackFaces.twinFaces.Insert(2, -1);

    Flaw input;
    input.fronts.Insert(7, List<int>{2, 3});
    input.vertices.Insert(2, p2);
    input.vertices.Insert(3, p3);
    region->RebuildFlaw(input);
    const Flaw& flaw = region->flaw;
    // Faces 1 and 2 cover the unit square once: area 1, three facets.
    ASSERT_EQ(flaw.facets.Count(), 3);
    double area = 0.0;
    for (auto it = flaw.facets.Begin(); it.Valid(); it.Next()) {
        const Vec3D a = *flaw.vertices.Lookup(it.Value().v[0]);
        const Vec3D b = *flaw.vertices.Lookup(it.Value().v[1]);
        const Vec3D c = *flaw.vertices.Lookup(it.Value().v[2]);
        area += 0.5 * (b - a).Cross(c - a).Length();
    }
    EXPECT_NEAR(area, 1.0, 1e-12);
    ASSERT_EQ(flaw.fronts.Count(), 1);
    ASSERT_NE(flaw.fronts.Lookup(7), nullptr);
    EXPECT_EQ(Vec(*flaw.fronts.Lookup(7)), (std::vector<int>{2, 4, 3}));
    EXPECT_EQ(flaw.splitFronts.Count(), 0);
}

// Front segments from the input fronts where they run inside the unit cube: a split front, a
// lost one, a closed one, two fronts merged on one chain with a left-over piece, and three
// fronts joined into one chain by a segment that links the tail of one chain to the head of
// another.
TEST(RmshRegionFlawRebuild, ChainsFromInputFrontsInsideTheModel)
{
    Tables t;
    Msh3D::Testing::AddUnitCube(t.model);
    t.intersections.Insert(1, 1);
    auto region = t.MakeRegion();

    Flaw input;
    // Roles of the pair and the triple follow the input's front order.
    for (const int id : {1, 3, 4, 6, 9, 11, 12, 13}) input.fronts.Insert(id, List<int>());
    std::vector<int> pair, triple;
    for (const int id : input.GetFrontIds()) {
        if (id == 6 || id == 9) pair.push_back(id);
        if (id >= 11) triple.push_back(id);
    }
    const Vec3D out(2.0, 0.5, 0.5);
    auto inside = [](int v) { return Vec3D(0.1 + 0.01 * (v % 50), 0.5, 0.2 + 0.01 * (v / 50)); };
    auto front = [&](int id, std::initializer_list<int> vertices, std::initializer_list<int> outside) {
        *input.fronts.Lookup(id) = List<int>(vertices);
        for (const int v : vertices) input.vertices.Insert(v, inside(v));
        for (const int v : outside) input.vertices.Insert(v, out);
    };
    front(1, {10, 11, 12, 13, 14}, {12});
    front(3, {30, 31}, {30, 31});
    front(4, {40, 41, 42, 40}, {});
    front(pair[0], {20, 21}, {});
    front(pair[1], {21, 22, 23, 50, 51}, {23});
    front(triple[0], {60, 61}, {});
    front(triple[1], {62, 63}, {});
    front(triple[2], {61, 62}, {});

    region->RebuildFlaw(input);
    const Flaw& flaw = region->flaw;

    EXPECT_EQ(Vec(flaw.lostFronts), (std::vector<int>{3}));
    // Split: the first piece keeps id 1, the second takes the largest input id + 1.
    ASSERT_EQ(flaw.splitFronts.Count(), 1);
    EXPECT_EQ(Vec(*flaw.splitFronts.Lookup(1)), (std::vector<int>{1, 14}));
    EXPECT_EQ(Vec(*flaw.fronts.Lookup(1)), (std::vector<int>{10, 11}));
    EXPECT_EQ(Vec(*flaw.fronts.Lookup(14)), (std::vector<int>{13, 14}));
    // Closed front.
    EXPECT_EQ(Vec(*flaw.fronts.Lookup(4)), (std::vector<int>{40, 41, 42, 40}));
    // Merged fronts: named by one of them, the list holds the name first, then the other(s).
    ASSERT_EQ(flaw.mergedFronts.Count(), 2);
    auto checkMerged = [&](std::vector<int> ids, const std::vector<int>& chain) {
        int name = -1;
        for (const int id : ids)
            if (flaw.mergedFronts.Contains(id)) name = id;
        ASSERT_NE(name, -1);
        const std::vector<int> merged = Vec(*flaw.mergedFronts.Lookup(name));
        ASSERT_EQ(merged.size(), ids.size());
        EXPECT_EQ(merged[0], name);
        EXPECT_TRUE(std::is_permutation(merged.begin(), merged.end(), ids.begin()));
        EXPECT_EQ(Vec(*flaw.fronts.Lookup(name)), chain);
    };
    checkMerged(pair, {20, 21, 22});
    checkMerged(triple, {60, 61, 62, 63});
    // The piece of the pair's second front away from the merge keeps a front of its own.
    EXPECT_EQ(Vec(*flaw.fronts.Lookup(15)), (std::vector<int>{50, 51}));
    EXPECT_EQ(flaw.fronts.Count(), 6);
    // Vertices inside are kept with their points; those outside are not.
    for (const int v : {10, 11, 13, 14, 20, 21, 22, 40, 41, 42, 50, 51, 60, 61, 62, 63}) {
        ASSERT_TRUE(flaw.vertices.Contains(v)) << v;
        EXPECT_EQ((*flaw.vertices.Lookup(v) - inside(v)).Length(), 0.0) << v;
    }
    for (const int v : {12, 23, 30, 31}) EXPECT_FALSE(flaw.vertices.Contains(v)) << v;
    EXPECT_EQ(flaw.facets.Count(), 0);
}

// Without intersections the input fronts are not walked: nothing carries them and all are lost.
TEST(RmshRegionFlawRebuild, EmptyIntersectionTableWalksNoInputFront)
{
    Tables t;
    Msh3D::Testing::AddUnitCube(t.model);
    auto region = t.MakeRegion();
    Flaw input;
    input.fronts.Insert(2, List<int>{1, 2});
    input.vertices.Insert(1, Vec3D(0.5, 0.5, 0.5));
    input.vertices.Insert(2, Vec3D(0.6, 0.5, 0.5));
    region->RebuildFlaw(input);
    EXPECT_EQ(region->flaw.fronts.Count(), 0);
    EXPECT_EQ(region->flaw.vertices.Count(), 0);
    EXPECT_EQ(Vec(region->flaw.lostFronts), (std::vector<int>{2}));
    EXPECT_TRUE(region->flaw.useTemplates);
}

// Bad input is refused with the region's surface error instead of being read past its end.
TEST(RmshRegionFlawRebuild, BadCrackFacesAndFrontVerticesAreRefused)
{
    const int corners[3] = {1, 2, 3};
    struct Case {
        const char* name;
        bool listMissingFace;
        List<UTriple<int>> triangles;
        bool frontVertexWithoutPoint;
    };
    const Case cases[] = {
        {"listed face without geometry", true, {{0, 1, 2}}, false},
        {"triangle past the loop", false, {{0, 1, 3}}, false},
        {"triangle before the loop", false, {{0, 1, -4}}, false},
        {"front vertex without a point", false, {{0, 1, 2}}, true},
    };
    for (const Case& c : cases) {
        Tables t;
        Msh3D::Testing::AddUnitCube(t.model);
        t.model.faceGeometry.Insert(100, FlatFace(100, Vec3D(0, 1, 0), Vec3D(0, 0, 0), Vec3D(1, 0, 0), corners,
                                                  {1, 2, 3}, {{0, 1}, {0, 0}, {1, 0}}, c.triangles));
        auto region = t.MakeRegion();
        region->crackFaces.twinFaces.Insert(c.listMissingFace ? 101 : 100, 0);
        Flaw input;
        if (c.frontVertexWithoutPoint) {
            t.intersections.Insert(1, 1);
            input.fronts.Insert(0, List<int>{7, 8});
        }
        EXPECT_THROW(region->RebuildFlaw(input), RmshRegion3D::SurfMeshError) << c.name;
    }
}

}  // namespace
