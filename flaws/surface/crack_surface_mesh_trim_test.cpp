// Trimming and filling the crack-surface boundary, merging and pulling vertices.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "flaws/surface/crack_surface_mesh.hpp"
#include "testsupport/flaws/crack_surface_mesh_testing.hpp"
#include "testsupport/log_capture.hpp"

using namespace CrackMeshTesting;
using FlawTesting::FlatPatch;
using KTools::CubicBezCurve;
using KTools::Dict;
using KTools::List;
using KTools::UPair;
using KTools::Vec3D;

namespace {

// The box [0, 4] x [-2, 2] x [-2, 2] as a model tree of 12 flat triangles, outward normals.
struct BoxModel {
    KTools::SearchTreeSpline tree;
    static constexpr double lo[3] = {0, -2, -2};
    static constexpr double hi[3] = {4, 2, 2};

    BoxModel()
    {
        Vec3D c[8];
        for (int i = 0; i < 8; ++i) c[i] = Vec3D(i & 1 ? hi[0] : lo[0], i & 2 ? hi[1] : lo[1], i & 4 ? hi[2] : lo[2]);
        const int quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
        int id = 0;
        for (const auto& q : quads) {
            for (const auto& t : {std::array<int, 3>{q[0], q[1], q[2]}, std::array<int, 3>{q[0], q[2], q[3]}}) {
                ++id;
                tree.ids.Append(id);
                tree.patches.Insert(id, FlatPatch(c[t[0]], c[t[1]], c[t[2]]));
            }
        }
        tree.Rebuild();
    }

    // Distance from outside the box (0 inside) and depth inside it (0 outside).
    static double OutsideDistance(const Vec3D& p)
    {
        const double v[3] = {p.x, p.y, p.z};
        double sum = 0.0;
        for (int i = 0; i < 3; ++i) {
            const double d = std::max({lo[i] - v[i], 0.0, v[i] - hi[i]});
            sum += d * d;
        }
        return std::sqrt(sum);
    }
    static double InsideDepth(const Vec3D& p)
    {
        const double v[3] = {p.x, p.y, p.z};
        double depth = 1e300;
        for (int i = 0; i < 3; ++i) depth = std::min({depth, v[i] - lo[i], hi[i] - v[i]});
        return std::max(depth, 0.0);
    }
    static bool Outside(const Vec3D& p, double tolerance) { return OutsideDistance(p) > tolerance; }
};

// The peeling rule written out plainly, with containment by distance to the box.
bool OracleFaceOutside(CrackSurfaceMesh& mesh, int f, const Dict<int, bool>& B, const Dict<int, int>& E, double L,
                       bool strict)
{
    int v[3];
    mesh.FaceVertices(*mesh.faces.Find(f), v);
    int count = 0;
    for (int i = 0; i < 3; ++i) {
        const bool* front = B.Find(v[i]);
        double tolerance = L;
        if (front != nullptr && *front) {
            if (strict) return false;
            tolerance = 2 * L;
        }
        if (!BoxModel::Outside(*mesh.vertices.Find(v[i]), tolerance)) return false;
        const int* e = mesh.edgeIds.Find(UPair<int>{std::min(v[i], v[(i + 1) % 3]), std::max(v[i], v[(i + 1) % 3])});
        if (e != nullptr && E.Contains(*e)) ++count;
    }
    return count >= 2;
}

void OraclePeel(CrackSurfaceMesh& mesh)
{
    mesh.SplitLongBoundaryEdges();
    for (;;) {
        const Dict<int, bool> B = mesh.BoundaryVertices();
        Dict<int, int> E = mesh.BoundaryEdges();
        const double L = mesh.BoundaryLengthScale(E);
        std::set<int> doomed;
        for (auto it = E.Begin(); it.Valid(); it.Next()) {
            const auto& edge = *mesh.edges.Find(it.Key());
            const List<int> uses = mesh.FaceUses(it.Key());
            if (uses.Count() != 1 || !BoxModel::Outside(*mesh.vertices.Find(edge.from), L) ||
                !BoxModel::Outside(*mesh.vertices.Find(edge.to), L))
                continue;
            if (OracleFaceOutside(mesh, std::abs(uses[0]), B, E, L, edge.front < 0)) doomed.insert(std::abs(uses[0]));
        }
        if (doomed.empty()) return;
        for (int f : doomed) mesh.DeleteFace(f, true);
        E = mesh.BoundaryEdges();
        doomed.clear();
        for (auto it = mesh.faces.Begin(); it.Valid(); it.Next()) {
            bool isolated = true;
            for (int s : it.Value().sides) isolated = isolated && E.Contains(std::abs(s));
            if (isolated && OracleFaceOutside(mesh, it.Key(), B, E, L, true)) doomed.insert(it.Key());
        }
        for (int f : doomed) mesh.DeleteFace(f, true);
    }
}

std::set<int> FaceIdSet(const CrackSurfaceMesh& mesh)
{
    std::set<int> ids;
    for (auto it = mesh.faces.Begin(); it.Valid(); it.Next()) ids.insert(it.Key());
    return ids;
}

}  // namespace

TEST(CrackSurfaceMeshTrim, TrimDeletesWhatThePlainPeelingRuleDeletes)
{
    BoxModel box;
    // The disk crack of radius 1 centred on the face x = 0, in the plane z = 0 across that face;
    // its whole boundary is front. A second variant has no front, so the strict rule applies.
    for (const bool withFront : {true, false}) {
        SCOPED_TRACE(withFront);
        auto disk = FlawTesting::Ellipse(1, 1);
        if (!withFront) disk->fronts.Clear();
        CrackSurfaceMesh source(*disk, &box.tree);
        CrackSurfaceMesh trimmed(source);
        CrackSurfaceMesh oracle(source);
        const double L = CrackSurfaceMesh(source).BoundaryLengthScale(CrackSurfaceMesh(source).BoundaryEdges());
        const bool changed = trimmed.Trim(&box.tree, true);
        OraclePeel(oracle);
        const std::set<int> kept = FaceIdSet(trimmed);
        EXPECT_EQ(kept, FaceIdSet(oracle));
        EXPECT_EQ(changed, kept.size() < static_cast<size_t>(source.faces.Count()));
        for (auto it = source.faces.Begin(); it.Valid(); it.Next()) {
            if (kept.count(it.Key()) != 0) continue;
            int v[3];
            source.FaceVertices(it.Value(), v);
            for (int id : v) EXPECT_LE(BoxModel::InsideDepth(*source.vertices.Find(id)), L);
        }
    }
}

TEST(CrackSurfaceMeshTrim, AProtrudingStripIsPeeledOneLayerPerPass)
{
    BoxModel box;
    // Unit cells along x from -5.5 to 1.5 at y in [0, 1]; boundary edges of length 1 and, once
    // a cell is half gone, one diagonal: L is 1 or the square root of 2.
    std::vector<std::pair<int, Vec3D>> points;
    std::vector<std::array<int, 3>> triangles;
    for (int i = 0; i < 8; ++i) {
        points.push_back({1 + i, Vec3D(i - 5.5, 0, 0)});
        points.push_back({11 + i, Vec3D(i - 5.5, 1, 0)});
    }
    for (int i = 0; i < 7; ++i) {
        triangles.push_back({1 + i, 2 + i, 12 + i});
        triangles.push_back({1 + i, 12 + i, 11 + i});
    }
    const auto strip = FlatFlaw(points, triangles);
    CrackSurfaceMesh once(*strip, &box.tree);
    CrackSurfaceMesh all(once);
    EXPECT_TRUE(once.Trim(&box.tree, false));
    EXPECT_EQ(once.faces.Count(), 13);  // only the end face has two boundary sides
    EXPECT_FALSE(once.faceIds.Contains(KTools::UTriple<int>{1, 11, 12}));
    EXPECT_TRUE(all.Trim(&box.tree, true));
    // Every cell with all corners outside the box is gone. (The model tree classifies by ray
    // crossings: a point outside is outside whatever the tolerance unless a ray passes the
    // surface within it, so the corners at x = -0.5 count as outside too.)
    EXPECT_EQ(all.faces.Count(), 4);
    for (auto it = all.vertexFaces.Begin(); it.Valid(); it.Next()) EXPECT_GE(all.vertices.Find(it.Key())->x, -0.5);
    EXPECT_EQ(EulerCharacteristic(all), 1);
}

TEST(CrackSurfaceMeshTrim, BoundaryLengthScaleFollowsTheMedianScan)
{
    struct Case {
        std::vector<double> lengths;
        double scale;
    };
    const Case cases[] = {{{1, 1, 1, 1, 5}, 5}, {{1, 1, 1, 1, 2, 3}, 2}, {{1, 1, 1, 2, 2, 5}, 5}};
    for (const Case& k : cases) {
        // A chain of flat slivers whose boundary edges along y = 0 have the given lengths.
        std::vector<std::pair<int, Vec3D>> points;
        std::vector<std::array<int, 3>> triangles;
        double x = 0;
        points.push_back({1, Vec3D(0, 0, 0)});
        for (size_t i = 0; i < k.lengths.size(); ++i) {
            x += k.lengths[i];
            points.push_back({static_cast<int>(i) + 2, Vec3D(x, 0, 0)});
        }
        points.push_back({100, Vec3D(x / 2, 100, 0)});
        for (size_t i = 0; i < k.lengths.size(); ++i)
            triangles.push_back({static_cast<int>(i) + 1, static_cast<int>(i) + 2, 100});
        const auto flaw = FlatFlaw(points, triangles);
        CrackSurfaceMesh mesh(*flaw, nullptr);
        Dict<int, int> table;
        for (int i = 1; i <= static_cast<int>(k.lengths.size()); ++i) table.Insert(*mesh.edgeIds.Find(UPair<int>{i, i + 1}), 0);
        EXPECT_DOUBLE_EQ(mesh.BoundaryLengthScale(table), k.scale);
        EXPECT_EQ(mesh.lengthScale, k.scale);
    }
    const auto flaw = Square();
    CrackSurfaceMesh mesh(*flaw, nullptr);
    EXPECT_EQ(mesh.BoundaryLengthScale(Dict<int, int>()), 0.0);
    EXPECT_EQ(mesh.lengthScale, 0.0);
}

TEST(CrackSurfaceMeshTrim, InsideSurfacesStayAndIsolatedInsideFacesAreReported)
{
    BoxModel box;
    const auto inside = FlatFlaw({{1, {1, 0, 0}}, {2, {2, 0, 0}}, {3, {2, 1, 0}}, {4, {1, 1, 0}}}, {{1, 2, 3}, {1, 3, 4}});
    CrackSurfaceMesh mesh(*inside, &box.tree);
    EXPECT_FALSE(mesh.Trim(&box.tree, true));
    EXPECT_EQ(mesh.faces.Count(), 2);
    EXPECT_FALSE(mesh.Trim(nullptr, true));

    // Face 1 lies well outside (x < 0); face 2, apart from it inside the box, is isolated: it is
    // reported, not deleted.
    const auto pair = FlatFlaw({{1, {-5, 0, 0}}, {2, {-4, 0, 0}}, {3, {-5, 1, 0}}, {4, {1, 0, 0}}, {5, {2, 0, 0}},
                                {6, {1, 1, 0}}},
                               {{1, 2, 3}, {4, 5, 6}});
    CrackSurfaceMesh two(*pair, &box.tree);
    KelTest::LogCapture log;
    EXPECT_TRUE(two.Trim(&box.tree, false));
    EXPECT_EQ(two.faces.Count(), 1);
    EXPECT_EQ(log.Warnings("Dangling face detected but not deleted"), 1);
    EXPECT_FALSE(two.vertices.Contains(1));
}

TEST(CrackSurfaceMeshFill, FillPassClosesAConcaveCornerOnce)
{
    // Two faces with a 270-degree corner at g = 3: the fill adds the quarter b, g, m.
    const auto notch = FlatFlaw({{1, {-1, -1, 0}}, {2, {1, 0, 0}}, {3, {0, 0, 0}}, {4, {0, 1, 0}}}, {{1, 2, 3}, {1, 3, 4}});
    CrackSurfaceMesh mesh(*notch, nullptr);
    const double area = SurfaceArea(mesh);
    KTools::SearchTreeSpline empty;
    EXPECT_FALSE(mesh.FillBoundary(nullptr, true));
    EXPECT_TRUE(mesh.FillBoundary(&empty, true));
    ASSERT_EQ(mesh.faces.Count(), 3);
    EXPECT_NEAR(SurfaceArea(mesh), area + 0.5, 1e-5);
    EXPECT_EQ(EulerCharacteristic(mesh), 1);
    EXPECT_TRUE(mesh.faceIds.Contains(KTools::UTriple<int>{2, 3, 4}));
    // The new face runs its shared edges against its neighbours: every interior edge has uses of
    // both signs, and its normal points the same way (+z).
    EXPECT_GT(CrackSurfaceMesh::FaceNormal(mesh.faces.Find(mesh.maxFaceId)->patch).z, 0.999);
    for (auto it = mesh.edges.Begin(); it.Valid(); it.Next()) {
        const List<int> uses = mesh.FaceUses(it.Key());
        if (uses.Count() == 2) {
            EXPECT_LT(uses[0] * uses[1], 0);
        }
    }
    EXPECT_FALSE(mesh.FillPass());

    // A nearly straight boundary at 2 (|cos| >= 0.923) and an empty mesh add nothing.
    const auto flat = FlatFlaw({{1, {0, -1, 0}}, {2, {1, 0, 0}}, {3, {0, 0, 0}}, {4, {-1, 0.3, 0}}}, {{1, 2, 3}, {1, 3, 4}});
    CrackSurfaceMesh straight(*flat, nullptr);
    EXPECT_FALSE(straight.FillPass());
    CrackSurfaceMesh none(FlawGeometry(), nullptr);
    EXPECT_FALSE(none.FillPass());
}

TEST(CrackSurfaceMeshFill, ASliverCandidateIsRefusedAtNineToOne)
{
    // The concave corner at g = 3 with arms of 1 and t: the candidate's sides are 1, t and
    // sqrt(1 + t^2); 8.9 gives a ratio of 8.96 (added), 10 a ratio of 10.05 (refused).
    struct Case {
        double t;
        bool added;
    };
    for (const Case k : {Case{8.9, true}, Case{10.0, false}}) {
        SCOPED_TRACE(k.t);
        const auto notch = FlatFlaw({{1, {-1, -1, 0}}, {2, {1, 0, 0}}, {3, {0, 0, 0}}, {4, {0, k.t, 0}}},
                                    {{1, 2, 3}, {1, 3, 4}});
        CrackSurfaceMesh mesh(*notch, nullptr);
        EXPECT_EQ(mesh.FillPass(), k.added);
        EXPECT_EQ(mesh.faces.Count(), k.added ? 3 : 2);
    }
}

TEST(CrackSurfaceMeshMerge, MergeJoinsASeamKeepsItsFrontAndIsStrict)
{
    struct Case {
        double offset;
        bool merges;
    };
    for (const Case k : {Case{0.0005, true}, Case{0.001, false}}) {
        SCOPED_TRACE(k.offset);
        // The square cut along 1-3 with a duplicate 5 of vertex 1; the front runs 4 -> 5.
        const auto seam = FlatFlaw({{1, {0, 0, 0}}, {2, {1, 0, 0}}, {3, {1, 1, 0}}, {4, {0, 1, 0}}, {5, {k.offset, 0, 0}}},
                                   {{1, 2, 3}, {5, 3, 4}}, {{4, 5}});
        CrackSurfaceMesh mesh(*seam, nullptr);
        ASSERT_EQ(mesh.BoundaryEdges().Count(), 6);
        mesh.MergeCoincidentVertex(1);
        if (!k.merges) {
            EXPECT_TRUE(mesh.vertices.Contains(5));
            EXPECT_EQ(mesh.BoundaryEdges().Count(), 6);
            continue;
        }
        EXPECT_FALSE(mesh.vertices.Contains(5));
        EXPECT_EQ(mesh.faces.Count(), 2);
        EXPECT_EQ(mesh.BoundaryEdges().Count(), 4);
        EXPECT_EQ(mesh.FaceUses(*mesh.edgeIds.Find(UPair<int>{1, 3})).Count(), 2);
        EXPECT_EQ(EulerCharacteristic(mesh), 1);
        // The front next to the merged point survives on the re-formed face's side.
        ASSERT_EQ(mesh.FrontEdges().Count(), 1);
        EXPECT_EQ(*mesh.FrontEdges().Find(*mesh.edgeIds.Find(UPair<int>{1, 4})), 0);
    }
    // A face that would repeat an existing triple (a folded sliver) goes instead.
    const auto sliver = FlatFlaw({{1, {0, 0, 0}}, {2, {1, 0, 0}}, {3, {1, 1, 0}}, {5, {0.0001, 0, 0}}}, {{1, 2, 3}, {5, 3, 2}});
    CrackSurfaceMesh folded(*sliver, nullptr);
    folded.MergeCoincidentVertex(1);
    EXPECT_EQ(folded.faces.Count(), 1);
}

TEST(CrackSurfaceMeshPull, PullStraightensEdgesButKeepsCurvedBoundaryFronts)
{
    const auto flaw = Square();
    CrackSurfaceMesh mesh(*flaw, nullptr);
    mesh.PullVertex(3, Vec3D(1.2, 1.2, 0));
    EXPECT_NEAR(SurfaceArea(mesh), 1.2, 1e-5);
    EXPECT_EQ(mesh.faces.Find(1)->patch.ControlPoint(9), Vec3D(1.2, 1.2, 0));

    const auto disk = FlawTesting::Ellipse(2, 1);
    CrackSurfaceMesh ellipse(*disk, nullptr);
    CrackSurfaceMesh before(ellipse);
    int inner = -1;
    for (auto it = ellipse.vertices.Begin(); it.Valid(); it.Next())
        if (!ellipse.BoundaryVertices().Contains(it.Key()) && ellipse.vertexFaces.Contains(it.Key())) inner = it.Key();
    ASSERT_GT(inner, 0);
    ellipse.PullVertex(inner, *ellipse.vertices.Find(inner) + Vec3D(0.01, 0, 0));
    int checked = 0;
    for (auto it = before.FrontEdges().Begin(); it.Valid(); it.Next()) {
        const CubicBezCurve old = before.EdgeCurveOf(it.Key());
        const CubicBezCurve now = ellipse.EdgeCurveOf(it.Key());
        EXPECT_LT((now.Evaluate(1.0 / 3) - old.Evaluate(0.333333)).Length(), 1e-12);
        EXPECT_LT((now.Evaluate(2.0 / 3) - old.Evaluate(0.666667)).Length(), 1e-12);
        ++checked;
    }
    EXPECT_GT(checked, 0);
    const List<int> fan = *ellipse.vertexFaces.Find(inner);
    EXPECT_EQ(ellipse.NeighbourRing(fan, inner).Count(), 2 * fan.Count());
}
