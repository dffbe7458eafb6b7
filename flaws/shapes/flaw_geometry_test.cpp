/*
 * Checks the flaw record through its public members: type names, vertex numbering, patch removal,
 * merging, symmetry output, mean area and the curves built along the fronts, then the front
 * segment type by itself. Tests that read the vertex table call RebuildVertices after AddPatch,
 * because adding a patch does not fill the table. BuildFrontGeometry is likewise run again after
 * the kind or the front ids change. Flat patches with simple corners keep the expected numbers
 * easy to work out by hand.
 */
#include "flaws/shapes/flaw_geometry.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "testsupport/flaws/flaw_testing.hpp"
#include "testsupport/log_capture.hpp"

namespace {

using FlawTesting::FlatPatch;
using KTools::List;
using KTools::Vec3D;

TEST(FlawGeometry, TypeNames)
{
    struct Case {
        int kind;
        int code;
        const char* name;
    };
    // The kind selects the family of names and the code selects the name within it, so code 3 is
    // an ellipse for a crack and unknown for a void. Codes without a name of their own, such as 8,
    // 12 or -1, give the bare family name, and kind 7 is named like kind 3.
    const Case cases[] = {
        {0, 0, "crack_generic"},  {0, 3, "crack_ellipse"},   {0, 8, "crack"},
        {0, 10, "crack_user_defined"}, {0, 11, "crack_unknown"}, {0, 12, "crack"},
        {1, 0, "notch_ellipse"},  {1, 5, "notch_generic"},   {1, 6, "notch_unknown"},
        {2, 0, "void_ellipsoid"}, {2, 3, "void_unknown"},    {2, -1, "void"},
        {3, 0, "unknown_flaw"},   {7, 0, "unknown_flaw"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FlawGeometry flaw;
        flaw.kind = c.kind;
        // One value goes into all three codes, so a single table column serves every kind.
        flaw.crack_type = flaw.notch_type = flaw.void_type = c.code;
        EXPECT_STREQ(flaw.TypeName().CStr(), c.name);
    }
    EXPECT_STREQ(FlawGeometry().TypeName().CStr(), "unknown_flaw");
    EXPECT_STREQ(FlawGeometry(FlawGeometry::kNotch, 2, TemplateParams()).TypeName().CStr(), "notch_center_through");
    // The single int is not the kind: kind 1 would give a notch name, while this flaw is a void.
    EXPECT_STREQ(FlawGeometry(1).TypeName().CStr(), "void_user_defined");
}

TEST(FlawGeometry, NewFlawsAndVertexIds)
{
    FlawGeometry flaw;
    // A new flaw starts with the codes that the name table above reports as unknown: crack 11,
    // notch 6 and void 3.
    EXPECT_EQ(flaw.kind, 3);
    EXPECT_EQ(flaw.crack_type, 11);
    EXPECT_EQ(flaw.notch_type, 6);
    EXPECT_EQ(flaw.void_type, 3);
    EXPECT_EQ(flaw.next_vertex_id, 1);
    ASSERT_EQ(flaw.template_params.radii.Count(), 1);
    flaw.ResetNextVertexId();
    // With an empty vertex table the reset gives 2, not the 1 a new flaw starts with.
    EXPECT_EQ(flaw.next_vertex_id, 2);

    flaw.AddPatch(4, 9, 2, FlatPatch({0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
    // The next id is one above the largest corner id, 9, wherever that id stands among the three.
    EXPECT_EQ(flaw.next_vertex_id, 10);
    EXPECT_EQ(flaw.vertices.Count(), 0);  // AddPatch leaves the vertex table alone
}

TEST(FlawGeometry, RebuildVerticesTakesTheLastPatchOfASharedCorner)
{
    FlawGeometry flaw;
    flaw.AddPatch(1, 2, 3, FlatPatch({0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
    // Both patches use corner 3 but place it differently, at (0, 1, 0) and (0, 1.5, 0), which
    // shows whose position ends up in the table.
    flaw.AddPatch(3, 2, 4, FlatPatch({0, 1.5, 0}, {1, 0, 0}, {1, 1, 0}));
    flaw.RebuildVertices();
    EXPECT_EQ(flaw.vertices.Count(), 4);
    EXPECT_EQ(*flaw.vertices.Lookup(3), Vec3D(0, 1.5, 0));

    // The list holds patch indices, not vertex ids. Removal also refreshes the vertex table:
    // corner 3 returns to the remaining patch's position and corner 4, used only by the removed
    // patch, disappears.
    flaw.RemovePatches(List<int>{1});
    EXPECT_EQ(flaw.patches.Count(), 1);
    EXPECT_EQ(*flaw.vertices.Lookup(3), Vec3D(0, 1, 0));
    EXPECT_EQ(flaw.vertices.Lookup(4), nullptr);
}

TEST(FlawGeometry, MergeRenumbersTheOtherFlaw)
{
    TemplateParams params;
    FlawGeometry other(FlawGeometry::kCrack, 3, params);
    // Ids 5, 7 and 9 lie outside the range 1 to 3 that the merge hands out, so an id left
    // unchanged would show.
    other.AddPatch(5, 7, 9, FlatPatch({0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
    other.RebuildVertices();
    other.fronts.Append(List<int>{5, 7});
    other.BuildFrontGeometry();

    FlawGeometry empty(FlawGeometry::kCrack, 3, params);
    empty.Merge(other);
    // The merged crack has changed from code 3 to code 0, the generic crack.
    EXPECT_EQ(empty.crack_type, 0);
    EXPECT_EQ(empty.next_vertex_id, 4);
    // New ids 1, 2, 3 follow the other flaw's table order.
    KTools::Dict<int, int> mapping;
    // Repeats the merge's numbering by walking the same table, so the test need not assume which
    // of 5, 7 and 9 comes first.
    int next = 1;
    for (auto e = other.vertices.Begin(); e.Valid(); e.Next()) mapping.Insert(e.Key(), next++);
    const FlawGeometry::Patch& p = empty.patches[0];
    EXPECT_EQ(p.vertex0, *mapping.Lookup(5));
    EXPECT_EQ(p.vertex1, *mapping.Lookup(7));
    EXPECT_EQ(p.vertex2, *mapping.Lookup(9));
    EXPECT_EQ(*empty.vertices.Lookup(*mapping.Lookup(7)), Vec3D(1, 0, 0));
    ASSERT_EQ(empty.fronts.Count(), 1);
    EXPECT_EQ(empty.fronts[0][0], *mapping.Lookup(5));
    EXPECT_EQ(empty.fronts[0][1], *mapping.Lookup(7));
    ASSERT_EQ(empty.front_geometry.Count(), 1);

    // Merging into a flaw that has vertices starts above its own largest id.
    FlawGeometry second(empty);
    // The counter is set back on purpose: the merge must take its start from the vertex table,
    // which already holds ids 1 to 3, and not from this value.
    second.next_vertex_id = 1;
    second.Merge(other);
    EXPECT_EQ(second.patches.Count(), 2);
    // New ids start at 4 and the mapping counts from 1, so a corner mapped to 1 becomes 4 + 1 - 1
    // = 4.
    EXPECT_EQ(second.patches[1].vertex0, 4 + *mapping.Lookup(5) - 1);
    // The added corners lie exactly on the old ones, yet the table holds six entries: coinciding
    // points are not joined.
    EXPECT_EQ(second.vertices.Count(), 6);

    // A notch becomes the generic notch and keeps its own kind and tie data.
    FlawGeometry notch(FlawGeometry::kNotch, 0, params);
    notch.symmetric = true;
    notch.Merge(other);
    EXPECT_EQ(notch.notch_type, 5);
    EXPECT_EQ(notch.kind, FlawGeometry::kNotch);
    EXPECT_TRUE(notch.symmetric);
}

// The symmetry setter marks the flaw and names its set; the flaw file then says which kind of
// set it is, and a second call replaces both.
TEST(FlawGeometry, SetSymmetryNamesTheSetAndItsKind)
{
    struct Case {
        const char* surface;
        int surfaceSet;
        const char* line;
    };
    const Case cases[] = {
        {"y0_faces", 1, "SYMMETRY_CRACK: y0_faces SURF_SET"},
        {"y0_nodes", 0, "SYMMETRY_CRACK: y0_nodes NODE_SET"},
    };
    FlawGeometry flaw(FlawGeometry::kCrack, 0, TemplateParams());
    flaw.AddPatch(1, 2, 3, FlatPatch({0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
    flaw.RebuildVertices();
    ASSERT_FALSE(flaw.symmetric);
    // The same flaw runs through both cases, so the second pass starts from one that is already
    // symmetric.
    for (const Case& c : cases) {
        flaw.SetSymmetry(c.surface, c.surfaceSet);
        EXPECT_TRUE(flaw.symmetric) << c.surface;
        EXPECT_STREQ(flaw.symmetry_set.CStr(), c.surface);
        EXPECT_EQ(flaw.symmetry_set_is_surface, c.surfaceSet);
        std::ostringstream text;
        flaw.Write(text);
        EXPECT_NE(text.str().find(c.line), std::string::npos) << text.str();
    }
}

TEST(FlawGeometry, MeanPatchArea)
{
    FlawGeometry flaw;
    // A flaw without patches answers exactly 0 and not the result of dividing 0 by 0.
    EXPECT_EQ(flaw.MeanPatchArea(), 0.0);
    flaw.AddPatch(1, 2, 3, FlatPatch({0, 0, 0}, {2, 0, 0}, {0, 1, 0}));  // area 1
    flaw.AddPatch(3, 2, 4, FlatPatch({0, 1, 0}, {2, 0, 0}, {2, 3, 0}));  // area 3
    // The areas 1 and 3 count equally: (1 + 3) / 2 = 2.
    EXPECT_DOUBLE_EQ(flaw.MeanPatchArea(), 2.0);
}

TEST(FlawGeometry, FrontGeometryFollowsThePatchEdges)
{
    // Two flat patches of the unit square, counter-clockwise seen from +z; the front runs
    // along the bottom (patch 0's edge 0) and the right side (patch 1's edge 0).
    FlawGeometry crack(FlawGeometry::kCrack, 0, TemplateParams());
    crack.AddPatch(1, 2, 3, FlatPatch({0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
    crack.AddPatch(2, 4, 3, FlatPatch({1, 0, 0}, {1, 1, 0}, {0, 1, 0}));
    crack.RebuildVertices();
    // Three ids make two segments, 1-2 and 2-4.
    crack.fronts.Append(List<int>{1, 2, 4});
    // A front of one id has no segment but still gets an empty entry, so front_geometry keeps the
    // same indices as fronts.
    crack.fronts.Append(List<int>{7});
    crack.BuildFrontGeometry();
    ASSERT_EQ(crack.front_geometry.Count(), 2);
    ASSERT_EQ(crack.front_geometry[0].Count(), 2);
    EXPECT_EQ(crack.front_geometry[1].Count(), 0);

    const FrontGeomSegment& bottom = crack.front_geometry[0][0];
    const FrontGeomSegment& right = crack.front_geometry[0][1];
    for (const double t : {0.0, 0.3, 1.0}) {
        const Vec3D p = bottom.frontCurve().Evaluate(t);
        // The edge is straight with evenly spaced control points, so x equals the parameter.
        EXPECT_NEAR(p.x, t, 1e-14);
        EXPECT_NEAR(p.y, 0.0, 1e-14);
        const Vec3D outward = bottom.dirCurve().Evaluate(t);  // away from the flaw: -y
        EXPECT_NEAR(outward.y, -1.0, 1e-14);
        EXPECT_NEAR(right.dirCurve().Evaluate(t).x, 1.0, 1e-14);
    }
    EXPECT_FALSE(bottom.has_draft);

    // A notch takes the edge curve reversed and the opposite local x rule.
    FlawGeometry notch(crack);
    notch.kind = FlawGeometry::kNotch;
    notch.BuildFrontGeometry();
    EXPECT_NEAR(notch.front_geometry[0][0].frontCurve().Evaluate(0.0).x, 1.0, 1e-14);
    // Reversing the curve and using the opposite rule each flip the direction, so together they
    // still give -y.
    EXPECT_NEAR(notch.front_geometry[0][0].dirCurve().Evaluate(0.5).y, -1.0, 1e-14);

    // A pair of front ids that is no patch edge: one warning and one segment fewer.
    KelTest::LogCapture log;
    // The pair 1-4 is the diagonal that neither patch has. The pair 4-2 runs against patch 1's
    // edge 2-4 and is still found, so one segment remains.
    crack.fronts[0] = List<int>{1, 4, 2};
    crack.BuildFrontGeometry();
    EXPECT_EQ(crack.front_geometry[0].Count(), 1);
    EXPECT_EQ(log.Warnings("Error collecting front edges"), 1);
}

TEST(FrontGeomSegment, ThroughPointsAndDrafts)
{
    const Vec3D points[4] = {{0, 0, 0}, {1, 1, 0}, {2, 0.5, 1}, {3, 0, 0}};
    const Vec3D localX[4] = {{0, 1, 0}, {0, 1, 0.2}, {0, 1, 0.4}, {0, 1, 0}};
    const double flat[4] = {0, 0, 0, 0};
    const double rising[4] = {0, 0, 0, 1};
    // With true, the arrays are values to pass through at t = 0, 1/3, 2/3 and 1, as the loop below
    // checks.
    const FrontGeomSegment s(points, localX, flat, true);
    EXPECT_FALSE(s.has_draft);
    EXPECT_EQ(s.DraftAt(0.5), 0.0);
    for (int k = 0; k < 4; ++k) {
        const Vec3D p = s.frontCurve().Evaluate(k / 3.0);
        EXPECT_NEAR((p - points[k]).Length(), 0.0, 1e-14);
        EXPECT_NEAR((s.dirCurve().Evaluate(k / 3.0) - localX[k]).Length(), 0.0, 1e-14);
    }
    const FrontGeomSegment d(points, localX, rising, true);
    EXPECT_TRUE(d.has_draft);
    EXPECT_NEAR(d.DraftAt(1.0), 1.0, 1e-15);
    // The draft is interpolated at the same four parameters as the points, so it is 0 at the third
    // one and rises to 1 at the end.
    EXPECT_NEAR(d.DraftAt(2.0 / 3.0), 0.0, 1e-15);

    // As coefficients: stored unchanged and without a draft.
    const FrontGeomSegment c(points, localX, rising, false);
    // The flag stays false although the last stored coefficient is 1.
    EXPECT_FALSE(c.has_draft);
    EXPECT_EQ(c.curve[1], points[1]);
    EXPECT_EQ(c.draft[3], 1.0);

    // From two curves, as the growth code makes them.
    const FrontGeomSegment g(KTools::CubicBezCurve(points, 0), KTools::CubicBezCurve(localX, 0));
    EXPECT_EQ(g.curve[2], points[2]);
    EXPECT_EQ(g.local_x[1], localX[1]);
    EXPECT_FALSE(g.hasProfile());
}

}  // namespace
