#include <gtest/gtest.h>

#include <map>
#include <utility>

#include <algorithm>
#include <cmath>
#include <vector>

#include "msh3d/remesh/rmsh_region.hpp"
#include "testsupport/msh3d/rmsh_region_test_fixture.hpp"
#include "msh3d/region/solid/solid_model.hpp"

namespace {

using KTools::List;
using KTools::Vec3D;
using Msh3D::QuadPair;
using Msh3D::RmshRegion3D;
using Msh3D::SolidModel;
using Msh3D::Testing::Tables;

// A long thin strip 1 2 3 4 (10 x 1 in z = 0) as two triangles, with a triangle on each long side.
void AddStrip(SolidModel& model)
{
    const Vec3D p[7] = {Vec3D(), Vec3D(0, 0, 0), Vec3D(10, 0, 0), Vec3D(10, 1, 0), Vec3D(0, 1, 0),
                        Vec3D(5, -3, 0), Vec3D(5, 4, 0)};
    const int faces[4][3] = {{1, 2, 3}, {1, 3, 4}, {2, 1, 5}, {4, 3, 6}};
    for (int f = 0; f < 4; ++f) {
        const Vec3D corners[3] = {p[faces[f][0]], p[faces[f][1]], p[faces[f][2]]};
        model.AddTriangle(f + 1, 4, 7, -2, faces[f], corners, false);
    }
}

int LargestId(const SolidModel& model)
{
    int largest = 0;
    for (auto it = model.faces.Begin(); it.Valid(); it.Next()) largest = std::max(largest, it.Key());
    return largest;
}

// The running id is a face id, far below the node ids: the split's new vertices must still get
// ids above every node id, and the running id must end past every face id of the new model.
TEST(RmshRegionInsertion, QuadPairSplitKeepsVertexIdsAboveTheNodesAndFaceIdsAboveTheModel)
{
    Tables t;
    AddStrip(t.model);
    t.model.maxVertexId = 500;  // the crack region's highest node id
    QuadPair pair;
    for (int k = 0; k < 4; ++k) pair.corners[k] = k + 1;
    t.quadPairs.Append(pair);
    auto region = t.MakeRegion();
    int running = 3;
    region->SplitQuadPairs(&running);

    // The long sides 1-2 and 3-4 are split at their middles by vertices 501 and 502.
    ASSERT_TRUE(t.nodeTable.Contains(501));
    ASSERT_TRUE(t.nodeTable.Contains(502));
    EXPECT_NEAR((t.nodeTable.Lookup(501)->point - Vec3D(5, 0, 0)).Length(), 0.0, 1e-12);
    EXPECT_NEAR((t.nodeTable.Lookup(502)->point - Vec3D(5, 1, 0)).Length(), 0.0, 1e-12);
    EXPECT_EQ(t.nodeTable.Lookup(501)->code, 1);
    EXPECT_EQ(t.nodeTable.Lookup(501)->aux, 0);
    EXPECT_EQ(t.nodeTable.Count(), 2);
    EXPECT_GT(running, LargestId(t.model));
    EXPECT_GE(t.model.maxVertexId, 502);
    // Every vertex of the new model is an old one or one of the two new ones.
    for (auto it = t.model.vertices.Begin(); it.Valid(); it.Next())
        EXPECT_TRUE(it.Key() <= 6 || it.Key() == 501 || it.Key() == 502) << it.Key();
}

// A pair whose candidate sides end on flagged nodes is not split.
TEST(RmshRegionInsertion, QuadPairOnFlaggedNodesIsSkipped)
{
    struct Case {
        std::vector<int> flagged;
        bool split;
    };
    // Sides 1-2 and 3-4 are the longer ones: flagging both ends of either skips the pair.
    const Case cases[] = {{{1, 2}, false}, {{3, 4}, false}, {{1, 3}, true}, {{2, 3}, true}};
    for (const Case& c : cases) {
        Tables t;
        AddStrip(t.model);
        t.model.maxVertexId = 100;
        QuadPair pair;
        for (int k = 0; k < 4; ++k) pair.corners[k] = k + 1;
        t.quadPairs.Append(pair);
        for (const int n : c.flagged) t.flagged.Insert(n, 1);
        auto region = t.MakeRegion();
        int running = 50;
        region->SplitQuadPairs(&running);
        EXPECT_EQ(t.nodeTable.Contains(101), c.split) << c.flagged[0] << c.flagged[1];
        EXPECT_GT(running, LargestId(t.model));
        EXPECT_GE(running, 50);
    }
}

// Two retained faces with bent control nets end up with all twenty control points in one plane,
// each moved along the plane's normal only.
TEST(RmshRegionInsertion, RetainedFacesFlattenedOntoOnePlane)
{
    Tables t;
    AddStrip(t.model);
    std::vector<std::vector<Vec3D>> before;
    for (const int f : {1, 2}) {
        Msh3D::TrimmedFace* face = t.model.FindFaceGeometry(f);
        ASSERT_NE(face, nullptr);
        // Lift the interior control point of one face, lower it on the other, tilt a corner.
        const Vec3D c4 = face->surface.ControlPoint(4);
        face->surface.SetControlPoint(4, c4 + Vec3D(0, 0, f == 1 ? 0.2 : -0.1));
        std::vector<Vec3D> points;
        for (int k = 0; k < 10; ++k) points.push_back(face->surface.ControlPoint(k));
        before.push_back(points);
    }
    auto region = t.MakeRegion();
    region->retainedFaces.Insert(1, 0.0);
    region->retainedFaces.Insert(-2, 0.0);  // the sign of a face id does not matter
    region->FlattenRetainedFaces();

    std::vector<Vec3D> after;
    for (const int f : {1, 2})
        for (int k = 0; k < 10; ++k) after.push_back(t.model.FindFaceGeometry(f)->surface.ControlPoint(k));
    // The plane through three of the moved points (not on one line) holds them all.
    const Vec3D n = (after[6] - after[0]).Cross(after[9] - after[0]);
    ASSERT_GT(n.Length(), 1e-6);
    const Vec3D unit = n * (1.0 / n.Length());
    for (const Vec3D& p : after) EXPECT_NEAR(unit.Dot(p - after[0]), 0.0, 1e-12);
    // Each point moved along that normal only.
    for (int f = 0; f < 2; ++f)
        for (int k = 0; k < 10; ++k) {
            const Vec3D move = after[static_cast<std::size_t>(10 * f + k)] - before[static_cast<std::size_t>(f)][static_cast<std::size_t>(k)];
            EXPECT_NEAR((move - unit * unit.Dot(move)).Length(), 0.0, 1e-12) << f << " " << k;
        }
    // Face 3 is not retained and keeps its net.
    EXPECT_EQ(t.model.FindFaceGeometry(3)->surface.ControlPoint(0).z, 0.0);
}

}  // namespace

namespace {

// A triangular crack with a closed front round its three vertices 101, 102, 103, at height z.
Msh3D::Flaw TriangleFlaw(double x, double z)
{
    Msh3D::Flaw flaw;
    flaw.vertices.Insert(101, Vec3D(x + 0.3, 0.3, z));
    flaw.vertices.Insert(102, Vec3D(x + 0.7, 0.3, z));
    flaw.vertices.Insert(103, Vec3D(x + 0.5, 0.7, z));
    const Vec3D a = *flaw.vertices.Lookup(101), b = *flaw.vertices.Lookup(102), c = *flaw.vertices.Lookup(103);
    const double w[10][3] = {{1, 0, 0}, {2. / 3, 1. / 3, 0}, {2. / 3, 0, 1. / 3}, {1. / 3, 2. / 3, 0}, {1. / 3, 1. / 3, 1. / 3},
                             {1. / 3, 0, 2. / 3}, {0, 1, 0}, {0, 2. / 3, 1. / 3}, {0, 1. / 3, 2. / 3}, {0, 0, 1}};
    Vec3D control[10];
    for (int k = 0; k < 10; ++k) control[k] = a * w[k][0] + b * w[k][1] + c * w[k][2];
    flaw.AddFacet(101, 102, 103, control);
    flaw.fronts.Insert(0, List<int>{101, 102, 103, 101});
    return flaw;
}

// A flaw wholly outside the model reaches the crack region as the region's own error.
TEST(RmshRegionInsertion, FlawOutsideTheModelIsTheRegionsFlawNotInsideError)
{
    Tables t;
    Msh3D::Testing::AddUnitCube(t.model);
    t.materials.Insert(0, 1);
    auto region = t.MakeRegion();
    Msh3D::Flaw flaw = TriangleFlaw(5.0, 0.5);
    List<std::unique_ptr<Msh3D::Template3D>> templates;
    int running = 20;
    TemplateParams params;
    params.radii = {0.1};  // a sound template radius: the flaw's place is what fails
    // The sides of every face, as the insertion found them: a failed insertion hands them back
    // unchanged (the insertion turns the model over while it works).
    std::map<int, std::pair<int, int>> sides;
    for (const int f : t.model.GetFaceIds()) sides[f] = {t.model.faces.Lookup(f)->regionA, t.model.faces.Lookup(f)->regionB};
    ASSERT_FALSE(sides.empty());
    EXPECT_THROW(region->InsertAndIntersect(flaw, params, templates, &running),
                 Msh3D::RmshRegion3D::FlawNotInsideError);
    for (const auto& [f, s] : sides) {
        const Msh3D::SolidModel::Face* face = t.model.faces.Lookup(f);
        ASSERT_NE(face, nullptr) << f;
        EXPECT_EQ(face->regionA, s.first) << f;
        EXPECT_EQ(face->regionB, s.second) << f;
    }
}

// A flaw inside the cube, closed without templates: the points reach the node table, the flaw
// is rebuilt from the crack faces and the running id reads 0.
TEST(RmshRegionInsertion, FlawInsideWithoutTemplates)
{
    Tables t;
    Msh3D::Testing::AddUnitCube(t.model);
    t.materials.Insert(0, 1);
    t.nodeTable.Insert(1, Msh3D::NewPoint{Vec3D(0, 0, 0), 1, 0});
    auto region = t.MakeRegion();
    Msh3D::Flaw flaw = TriangleFlaw(0.0, 0.5);
    flaw.useTemplates = false;
    RmshRegion3D::SetStepFailure([](int step) { return step == RmshRegion3D::EDGE_NODES; });
    region->PrepareFlawNodes(flaw);  // the flaw's vertices enter the node table
    RmshRegion3D::SetStepFailure({});
    List<std::unique_ptr<Msh3D::Template3D>> templates;
    int running = 20;
    region->InsertAndIntersect(flaw, TemplateParams(), templates, &running);
    EXPECT_EQ(running, 0);
    EXPECT_EQ(templates.Count(), 0);
    EXPECT_FALSE(region->flaw.useTemplates);
    EXPECT_GT(region->nextPointId, 1);
    for (const int v : {101, 102, 103}) EXPECT_TRUE(t.nodeTable.Contains(v)) << v;
    EXPECT_TRUE(t.nodeTable.Contains(1));
    EXPECT_GT(region->flaw.facets.Count(), 0);
    // The rebuilt facets cover the crack once: the twin side is not taken again.
    double area = 0.0;
    for (auto it = region->flaw.facets.Begin(); it.Valid(); it.Next()) {
        const Msh3D::Flaw::FlawFacet& f = it.Value();
        const Vec3D p0 = *region->flaw.vertices.Lookup(f.v[0]);
        area += 0.5 * (*region->flaw.vertices.Lookup(f.v[1]) - p0).Cross(*region->flaw.vertices.Lookup(f.v[2]) - p0).Length();
    }
    // The triangle's area, 0.08.
    EXPECT_NEAR(area, 0.08, 1e-9);
    // One closed front, every vertex on the triangle's boundary.
    ASSERT_EQ(region->flaw.fronts.Count(), 1);
    EXPECT_EQ(region->flaw.lostFronts.Count(), 0);
    const List<int>& front = region->flaw.fronts.Begin().Value();
    ASSERT_GE(front.Count(), 4);
    EXPECT_EQ(front[0], front[-1]);
    const Vec3D corner[3] = {Vec3D(0.3, 0.3, 0.5), Vec3D(0.7, 0.3, 0.5), Vec3D(0.5, 0.7, 0.5)};
    for (const int v : front) {
        const Vec3D p = *region->flaw.vertices.Lookup(v);
        double nearest = 1e9;
        for (int k = 0; k < 3; ++k) {
            const Vec3D a = corner[k], d = corner[(k + 1) % 3] - corner[k];
            const double s = std::clamp((p - a).Dot(d) / d.Dot(d), 0.0, 1.0);
            nearest = std::min(nearest, (a + d * s - p).Length());
        }
        EXPECT_LT(nearest, 1e-9) << v;
    }
}

}  // namespace
