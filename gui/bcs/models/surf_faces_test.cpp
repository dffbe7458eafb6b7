#include "gui/bcs/models/surf_faces.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <set>
#include <vector>

#include "ktools/fem/fem_model.hpp"
#include "ktools/topology/exterior_faces.hpp"
#include "testsupport/fem/structured_block.hpp"

namespace {

using KTools::FemModel;
using KTools::Vec3D;

KTools::Dict<int, int> AllNodes(const FemModel& model)
{
    KTools::Dict<int, int> ids;
    for (auto it = model.nodes.Begin(); it.Valid(); it.Next()) ids.Insert(it.Key());
    return ids;
}

KTools::Dict<int, int> NodeSet(std::initializer_list<int> ids)
{
    KTools::Dict<int, int> set;
    for (int id : ids) set.Insert(id);
    return set;
}

// A brick's corners in the model's brick order: corner b at the bits (x: 4, y: 2, z: 1) of b.
void AddBrick(FemModel& model, int id, const std::vector<int>& corners)
{
    KTools::List<int> nodes;
    for (int c : corners) nodes.Append(c);
    model.AddElem(id, 1, FemModel::kBrick8, nodes);
}

Vec3D FaceCentre(const SurfFaces& surf, int face)
{
    Vec3D sum;
    const auto& nodes = surf.faces[face].nodes;
    for (int k = 0; k < nodes.Count(); ++k) sum += *surf.nodeCoords.Lookup(nodes[k]);
    return sum * (1.0 / nodes.Count());
}

// ----- An independent pinhole camera and a brute-force ray cast, for the pick tests -----

// Eye, unit look direction, unit up and right, focal length in pixels. A pixel (u, v) counted
// from the image centre gives the ray eye + t (f look + u right + v up); the near and far points
// sit at depths nearDepth and farDepth along the look direction.
struct Pinhole {
    Vec3D eye;
    Vec3D look;
    Vec3D up;
    Vec3D right;
    double focal = 800.0;
    double nearDepth = 0.1;
    double farDepth = 100.0;

    Pinhole(const Vec3D& eyeAt, const Vec3D& target, const Vec3D& upHint) : eye(eyeAt)
    {
        look = (target - eyeAt).Normalized();
        right = Cross(look, upHint).Normalized();
        up = Cross(right, look);
    }

    // Pixel of a point in front of the camera.
    void Project(const Vec3D& p, double& u, double& v) const
    {
        const Vec3D d = p - eye;
        const double depth = d.Dot(look);
        u = focal * d.Dot(right) / depth;
        v = focal * d.Dot(up) / depth;
    }

    SurfFaces::PickRay Ray(double u, double v) const
    {
        const Vec3D dir = look * focal + right * u + up * v;  // depth focal along the look
        SurfFaces::PickRay ray;
        ray.nearPoint = eye + dir * (nearDepth / focal);
        ray.farPoint = eye + dir * (farDepth / focal);
        ray.nearRadius = 0.0;
        ray.farRadius = 0.0;
        return ray;
    }
};

// Segment parameter of the hit of near->far with triangle (a, b, c) by the barycentric
// (Moeller-Trumbore) test, or a negative number for a miss. The barycentric bounds allow 1e-9,
// so that a ray through a quadrilateral's centre (on the diagonal both halves share) is not lost
// to rounding between the two halves.
double HitTriangle(const Vec3D& start, const Vec3D& dir, const Vec3D& a, const Vec3D& b, const Vec3D& c)
{
    const Vec3D e1 = b - a;
    const Vec3D e2 = c - a;
    const Vec3D p = Cross(dir, e2);
    const double det = e1.Dot(p);
    if (std::fabs(det) < 1e-300) return -1.0;
    const Vec3D t = start - a;
    const double u = t.Dot(p) / det;
    constexpr double eps = 1e-9;
    if (u < -eps || u > 1.0 + eps) return -1.0;
    const Vec3D q = Cross(t, e1);
    const double v = dir.Dot(q) / det;
    if (v < -eps || u + v > 1.0 + eps) return -1.0;
    const double s = e2.Dot(q) / det;
    return s >= 0.0 && s <= 1.0 ? s : -1.0;
}

// The nearest face the segment hits, by trying every face (quads as two triangles), or -1.
int BruteForceFace(const SurfFaces& surf, const SurfFaces::PickRay& ray)
{
    const Vec3D dir = ray.farPoint - ray.nearPoint;
    double best = 2.0;
    int bestFace = -1;
    for (int f = 0; f < surf.faces.Count(); ++f) {
        const auto& n = surf.faces[f].nodes;
        std::vector<Vec3D> p;
        for (int k = 0; k < n.Count(); ++k) p.push_back(*surf.nodeCoords.Lookup(n[k]));
        for (std::size_t k = 1; k + 1 < p.size(); ++k) {
            const double s = HitTriangle(ray.nearPoint, dir, p[0], p[k], p[k + 1]);
            if (s >= 0.0 && s < best) {
                best = s;
                bestFace = f;
            }
        }
    }
    return bestFace;
}

int LowestGroupOf(const SurfFaces& surf, int face)
{
    if (face < 0) return -1;
    for (int g = 0; g < surf.groupFaces.Count(); ++g)
        if (surf.groupFaces[g].Contains(face)) return g;
    return -1;
}

// ----- Building faces and smooth groups -----

TEST(SurfFacesTest, HexBlockGivesNinetySixFacesInSixSmoothGroups)
{
    FemModel model;
    KelTest::BlockMesher(model).AddBlock({0, 0, 0}, {4, 4, 4}, 4, 4, 4, FemModel::kBrick8);
    SurfFaces surf;
    surf.Build(model);
    ASSERT_EQ(surf.faces.Count(), 96);  // 6 sides x 16 cell faces
    int range[2] = {-1, -1};
    surf.AddSmoothGroups(AllNodes(model), true, range);
    EXPECT_EQ(range[0], 0);
    EXPECT_EQ(range[1], 6);
    ASSERT_EQ(surf.GroupCount(), 6);
    // Each group is one whole side of the box: 16 faces whose centres share one coordinate at 0 or 4.
    std::set<int> seen;
    for (int g = 0; g < 6; ++g) {
        ASSERT_EQ(surf.groupFaces[g].Count(), 16) << "group " << g;
        EXPECT_EQ(surf.groupNodes[g].Count(), 0);
        EXPECT_FALSE(surf.groupSelected[g]);
        std::set<std::pair<int, double>> sides;
        for (auto it = surf.groupFaces[g].Begin(); it.Valid(); it.Next()) {
            seen.insert(it.Key());
            EXPECT_TRUE(surf.faces[it.Key()].selectable);
            const Vec3D c = FaceCentre(surf, it.Key());
            std::set<std::pair<int, double>> on;
            for (int axis = 0; axis < 3; ++axis) {
                const double x = axis == 0 ? c.x : axis == 1 ? c.y : c.z;
                if (x == 0.0 || x == 4.0) on.insert({axis, x});
            }
            ASSERT_EQ(on.size(), 1u);
            sides.insert(*on.begin());
        }
        EXPECT_EQ(sides.size(), 1u) << "group " << g << " spans more than one side";
    }
    EXPECT_EQ(seen.size(), 96u);
}

TEST(SurfFacesTest, FaceCodesAreElementTimesTenPlusLocalFace)
{
    // One brick: its six faces carry codes 10 x id + 0..5, and the corner lists are 4 long.
    FemModel model;
    KelTest::BlockMesher(model).AddBlock({0, 0, 0}, {1, 1, 1}, 1, 1, 1, FemModel::kBrick8);
    SurfFaces surf;
    surf.Build(model);
    ASSERT_EQ(surf.faces.Count(), 6);
    std::set<int> codes;
    for (int f = 0; f < 6; ++f) {
        codes.insert(surf.faces[f].code);
        EXPECT_EQ(surf.faces[f].nodes.Count(), 4);
        EXPECT_FALSE(surf.faces[f].selectable);
        EXPECT_EQ(surf.faces[f].selections, 0);
    }
    EXPECT_EQ(codes, (std::set<int>{10, 11, 12, 13, 14, 15}));
    EXPECT_EQ(surf.nodeCoords.Count(), 8);
}

TEST(SurfFacesTest, CylinderOfTwentyFourFacetsGivesSideTopAndBottom)
{
    // 24 wedges around the z axis, 15 degrees each: the side facets turn by 15 degrees from one
    // to the next (smooth), the caps are flat and meet the side at 90 degrees.
    FemModel model;
    const int n = 24;
    model.AddNode(1, {0, 0, 0}, 0);
    model.AddNode(2, {0, 0, 1}, 0);
    for (int i = 0; i < n; ++i) {
        const double a = 2.0 * std::numbers::pi * i / n;
        model.AddNode(10 + i, {std::cos(a), std::sin(a), 0}, 0);
        model.AddNode(100 + i, {std::cos(a), std::sin(a), 1}, 0);
    }
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        model.AddElem(1 + i, 1, FemModel::kWedge6, KTools::List<int>{1, 10 + j, 10 + i, 2, 100 + j, 100 + i});
    }
    SurfFaces surf;
    surf.Build(model);
    ASSERT_EQ(surf.faces.Count(), 3 * n);
    int range[2];
    surf.AddSmoothGroups(AllNodes(model), true, range);
    EXPECT_EQ(range[0], 0);
    ASSERT_EQ(range[1], 3);
    std::multiset<int> sizes;
    for (int g = 0; g < 3; ++g) {
        sizes.insert(surf.groupFaces[g].Count());
        // A cap holds triangles only, the side quadrilaterals only.
        std::set<int> corners;
        for (auto it = surf.groupFaces[g].Begin(); it.Valid(); it.Next()) corners.insert(surf.faces[it.Key()].nodes.Count());
        EXPECT_EQ(corners.size(), 1u);
    }
    EXPECT_EQ(sizes, (std::multiset<int>{24, 24, 24}));
}

// Two bricks sharing the face x = 1; the second one's top face turns up by `degrees` about the
// shared top edge, so the two top faces' normals differ by exactly that angle. The pair is then
// turned by `yaw` degrees about the z axis and `roll` degrees about the x axis, which keeps the
// angle and changes the rounding of the normals.
FemModel HingedPair(double degrees, double yaw, double roll)
{
    FemModel model;
    const double a = degrees * std::numbers::pi / 180.0;
    const double h = 0.1;
    const double c = std::cos(a);
    const double s = std::sin(a);
    const double cy = std::cos(yaw * std::numbers::pi / 180.0);
    const double sy = std::sin(yaw * std::numbers::pi / 180.0);
    const double cr = std::cos(roll * std::numbers::pi / 180.0);
    const double sr = std::sin(roll * std::numbers::pi / 180.0);
    auto add = [&](int id, double x, double y, double z) {
        const double x1 = cy * x - sy * y;
        const double y1 = sy * x + cy * y;
        model.AddNode(id, {x1, cr * y1 - sr * z, sr * y1 + cr * z}, 0);
    };
    // Ids: 1-8 the first brick, 9-12 the far end of the second.
    for (int y = 0; y < 2; ++y) {
        add(1 + 2 * y, 0, y, 0);
        add(2 + 2 * y, 0, y, h);
        add(5 + 2 * y, 1, y, 0);
        add(6 + 2 * y, 1, y, h);
        add(9 + 2 * y, 1 + c + h * s, y, h + s - h * c);  // below the top edge
        add(10 + 2 * y, 1 + c, y, h + s);
    }
    AddBrick(model, 1, {1, 2, 3, 4, 5, 6, 7, 8});
    AddBrick(model, 2, {5, 6, 7, 8, 9, 10, 11, 12});
    return model;
}

TEST(SurfFacesTest, SmoothEdgeTestIsStrictAtThirtyDegrees)
{
    struct Case {
        double degrees;
        int groups;
    };
    const Case cases[] = {{0.0, 1}, {15.0, 1}, {29.9, 1}, {30.0, 2}, {30.1, 2}, {45.0, 2}, {90.0, 2}};
    const double turns[][2] = {{0, 0}, {10, 0}, {37, 0}, {71, 20}, {123, -65}, {200, 33}, {301, 89}};
    for (const Case& c : cases) {
        for (const auto& turn : turns) {
            FemModel model = HingedPair(c.degrees, turn[0], turn[1]);
            SurfFaces surf;
            surf.Build(model);
            ASSERT_EQ(surf.faces.Count(), 10);
            // The nodes of the two top faces only: no other face has all its corners among them.
            int range[2];
            surf.AddSmoothGroups(NodeSet({2, 4, 6, 8, 10, 12}), true, range);
            EXPECT_EQ(range[1] - range[0], c.groups)
                << c.degrees << " degrees, turned " << turn[0] << " and " << turn[1];
        }
    }
}

TEST(SurfFacesTest, SmoothGroupsOfSomeNodesAppendAfterEarlierGroups)
{
    FemModel model;
    KelTest::BlockMesher mesher(model);
    mesher.AddBlock({0, 0, 0}, {2, 2, 2}, 2, 2, 2, FemModel::kBrick8);
    SurfFaces surf;
    surf.Build(model);
    surf.AddGroup(NodeSet({mesher.NodeAt({0, 0, 0})}), false, false);
    // The nodes of the side z = 2: with every corner needed, only that side's 4 faces.
    KTools::Dict<int, int> top;
    for (int i = 0; i <= 2; ++i)
        for (int j = 0; j <= 2; ++j) top.Insert(mesher.NodeAt({double(i), double(j), 2}));
    int range[2];
    surf.AddSmoothGroups(top, true, range);
    EXPECT_EQ(range[0], 1);
    EXPECT_EQ(range[1], 2);
    EXPECT_EQ(surf.groupFaces[1].Count(), 4);
    // With any corner enough, the faces touching that side too: its 4 and the ring of 8 around it,
    // the ring split from the top and into its four sides.
    surf.AddSmoothGroups(top, false, range);
    EXPECT_EQ(range[0], 2);
    EXPECT_EQ(range[1], 7);
    int total = 0;
    for (int g = range[0]; g < range[1]; ++g) total += surf.groupFaces[g].Count();
    EXPECT_EQ(total, 12);
    // No face found: the range is empty.
    surf.AddSmoothGroups(NodeSet({9999}), false, range);
    EXPECT_EQ(range[0], 7);
    EXPECT_EQ(range[1], 7);
}

TEST(SurfFacesTest, FindFacesByAllOrAnyCorner)
{
    FemModel model;
    KelTest::BlockMesher mesher(model);
    mesher.AddBlock({0, 0, 0}, {2, 2, 2}, 2, 2, 2, FemModel::kBrick8);
    SurfFaces surf;
    surf.Build(model);
    KTools::List<int> out;
    out.Append(77);  // cleared first
    // A box corner lies on 3 faces, an edge midpoint on 4, a side centre on 4, an interior node on none.
    surf.FindFaces(NodeSet({mesher.NodeAt({0, 0, 0})}), out, false);
    EXPECT_EQ(out.Count(), 3);
    surf.FindFaces(NodeSet({mesher.NodeAt({1, 0, 0})}), out, false);
    EXPECT_EQ(out.Count(), 4);
    surf.FindFaces(NodeSet({mesher.NodeAt({1, 1, 0})}), out, false);
    EXPECT_EQ(out.Count(), 4);
    surf.FindFaces(NodeSet({mesher.NodeAt({1, 1, 1})}), out, false);
    EXPECT_EQ(out.Count(), 0);
    surf.FindFaces(NodeSet({mesher.NodeAt({0, 0, 0})}), out, true);
    EXPECT_EQ(out.Count(), 0);
    // In face order, ascending.
    surf.FindFaces(AllNodes(model), out, true);
    ASSERT_EQ(out.Count(), 24);
    for (int i = 0; i < out.Count(); ++i) EXPECT_EQ(out[i], i);
}

// ----- Selection counts -----

TEST(SurfFacesTest, SelectingCountsAndDeselectingTwiceStopsAtZero)
{
    FemModel model;
    KelTest::BlockMesher mesher(model);
    mesher.AddBlock({0, 0, 0}, {4, 4, 4}, 4, 4, 4, FemModel::kBrick8);
    SurfFaces surf;
    surf.model = &model;
    surf.Build(model);
    int range[2];
    surf.AddSmoothGroups(AllNodes(model), true, range);
    const int interior = mesher.NodeAt({2, 2, 2});
    const int nodeGroup = surf.AddGroup(NodeSet({interior}), true, true);
    EXPECT_EQ(nodeGroup, 6);

    surf.SetGroupSelected(0, true);
    surf.SetGroupSelected(0, true);
    surf.SetGroupSelected(-1, true);  // the node group
    surf.SetGroupSelected(-1, true);
    for (auto it = surf.groupFaces[0].Begin(); it.Valid(); it.Next()) EXPECT_EQ(surf.faces[it.Key()].selections, 2);
    EXPECT_EQ(*surf.nodeSelections.Lookup(interior), 2);
    KTools::List<int> codes;
    surf.GetSelectedFaces(codes);
    EXPECT_EQ(codes.Count(), 16);
    KTools::List<int> nodes;
    surf.GetSelectedNodes(nodes);
    EXPECT_EQ(nodes.Count(), 25 + 1);  // one side's 5 x 5 nodes and the interior node
    EXPECT_TRUE(surf.groupSelected[0]);
    EXPECT_TRUE(surf.groupSelected[6]);

    for (int round = 0; round < 3; ++round) {
        surf.SetGroupSelected(0, false);
        surf.SetGroupSelected(6, false);
    }
    for (int f = 0; f < surf.faces.Count(); ++f) EXPECT_EQ(surf.faces[f].selections, 0);
    for (auto it = surf.nodeSelections.Begin(); it.Valid(); it.Next()) EXPECT_EQ(it.Value(), 0);
    surf.GetSelectedFaces(codes);
    EXPECT_EQ(codes.Count(), 0);
    surf.GetSelectedNodes(nodes);
    EXPECT_EQ(nodes.Count(), 0);
    EXPECT_FALSE(surf.groupSelected[0]);

    // A group never selected and deselected twice leaves its entries at 0.
    surf.SetGroupSelected(3, false);
    surf.SetGroupSelected(3, false);
    for (int f = 0; f < surf.faces.Count(); ++f) EXPECT_EQ(surf.faces[f].selections, 0);
    // Indices outside the list change nothing.
    surf.SetGroupSelected(7, true);
    surf.SetGroupSelected(-8, true);
    surf.GetSelectedFaces(codes);
    EXPECT_EQ(codes.Count(), 0);
}

TEST(SurfFacesTest, FacesNotBuiltToBePickedAreNotCounted)
{
    FemModel model;
    KelTest::BlockMesher mesher(model);
    mesher.AddBlock({0, 0, 0}, {1, 1, 1}, 1, 1, 1, FemModel::kBrick8);
    SurfFaces surf;
    surf.model = &model;
    surf.Build(model);
    const int g = surf.AddGroup(NodeSet({mesher.NodeAt({0, 0, 0})}), false, false);
    EXPECT_EQ(surf.groupFaces[g].Count(), 3);
    surf.SetGroupSelected(g, true);
    KTools::List<int> codes;
    surf.GetSelectedFaces(codes);
    EXPECT_EQ(codes.Count(), 0);
    // Its node is counted all the same.
    KTools::List<int> nodes;
    surf.GetSelectedNodes(nodes);
    ASSERT_EQ(nodes.Count(), 1);
    EXPECT_EQ(nodes[0], mesher.NodeAt({0, 0, 0}));
}

TEST(SurfFacesTest, ClearSelectionResetsEveryCountAndFlag)
{
    FemModel model;
    KelTest::BlockMesher mesher(model);
    mesher.AddBlock({0, 0, 0}, {2, 2, 2}, 2, 2, 2, FemModel::kBrick8);
    SurfFaces surf;
    surf.model = &model;
    surf.Build(model);
    int range[2];
    surf.AddSmoothGroups(AllNodes(model), true, range);
    surf.AddGroup(NodeSet({mesher.NodeAt({1, 1, 1})}), true, true);
    for (int g = 0; g < surf.GroupCount(); ++g) surf.SetGroupSelected(g, true);
    surf.AddSelectedFaceGroup(KTools::List<int>{surf.faces[0].code});
    surf.ClearSelection();
    for (int f = 0; f < surf.faces.Count(); ++f) EXPECT_EQ(surf.faces[f].selections, 0);
    EXPECT_EQ(surf.nodeSelections.Count(), 1);  // entries stay, at 0
    for (auto it = surf.nodeSelections.Begin(); it.Valid(); it.Next()) EXPECT_EQ(it.Value(), 0);
    for (int g = 0; g < surf.GroupCount(); ++g) EXPECT_FALSE(surf.groupSelected[g]);
    KTools::List<int> nodes;
    surf.GetSelectedNodes(nodes);
    EXPECT_EQ(nodes.Count(), 0);
}

TEST(SurfFacesTest, NodeGroupsKeepInteriorNodesAndDropUnknownOnes)
{
    FemModel model;
    KelTest::BlockMesher mesher(model);
    mesher.AddBlock({0, 0, 0}, {4, 4, 4}, 4, 4, 4, FemModel::kBrick8);
    const int interior = mesher.NodeAt({2, 1, 3});
    const int corner = mesher.NodeAt({4, 4, 4});
    ASSERT_GT(interior, 0);
    SurfFaces surf;
    surf.Build(model);
    EXPECT_FALSE(surf.nodeCoords.Contains(interior));

    // Without a model nothing is known of the interior node: it drops, the boundary node stays.
    const int g0 = surf.AddGroup(NodeSet({interior, corner, 99999}), false, false);
    EXPECT_EQ(surf.groupNodes[g0].Count(), 1);
    EXPECT_TRUE(surf.groupNodes[g0].Contains(corner));

    surf.model = &model;
    const int g1 = surf.AddGroup(NodeSet({interior, corner, 99999}), false, true);
    EXPECT_EQ(g1, 1);
    EXPECT_EQ(surf.groupNodes[g1].Count(), 2);
    EXPECT_TRUE(surf.groupNodes[g1].Contains(interior));
    EXPECT_FALSE(surf.groupNodes[g1].Contains(99999));
    ASSERT_TRUE(surf.nodeCoords.Contains(interior));
    EXPECT_EQ(*surf.nodeCoords.Lookup(interior), Vec3D(2, 1, 3));
    EXPECT_FALSE(surf.nodeCoords.Contains(99999));
    // Faces come from corner nodes only: the box corner's three.
    EXPECT_EQ(surf.groupFaces[g1].Count(), 3);
    for (auto it = surf.groupFaces[g1].Begin(); it.Valid(); it.Next()) EXPECT_TRUE(surf.faces[it.Key()].selectable);
    EXPECT_EQ(surf.groupFaces.Count(), surf.groupNodes.Count());
    EXPECT_EQ(surf.groupSelected.Count(), surf.groupNodes.Count());
}

// ----- Face groups from codes -----

TEST(SurfFacesTest, CodeOneTwoFiveSelectsFaceFiveOfElementTwelve)
{
    // A 4 x 3 x 1 layer: element 12 is the last cell and its local face 5 (its +z side, corners
    // 1, 5, 7, 3 of the brick order) lies on the top of the layer.
    FemModel model;
    KelTest::BlockMesher mesher(model);
    mesher.AddBlock({0, 0, 0}, {4, 3, 1}, 4, 3, 1, FemModel::kBrick8);
    SurfFaces surf;
    surf.Build(model);
    surf.AddSelectedFaceGroup(KTools::List<int>{125, 9999, -5, 125});
    ASSERT_EQ(surf.GroupCount(), 1);
    EXPECT_TRUE(surf.groupSelected[0]);
    ASSERT_EQ(surf.groupFaces[0].Count(), 1);
    const int face = surf.groupFaces[0].Begin().Key();
    EXPECT_EQ(surf.faces[face].code, 125);
    EXPECT_EQ(surf.faces[face].selections, 2);  // given twice
    EXPECT_TRUE(surf.faces[face].selectable);
    // The face is the top of the cell [3, 4] x [2, 3] x [0, 1].
    const std::set<int> expected{mesher.NodeAt({3, 2, 1}), mesher.NodeAt({4, 2, 1}), mesher.NodeAt({4, 3, 1}),
                                 mesher.NodeAt({3, 3, 1})};
    const auto& n = surf.faces[face].nodes;
    EXPECT_EQ(std::set<int>(n.begin(), n.end()), expected);
    KTools::List<int> codes;
    surf.GetSelectedFaces(codes);
    ASSERT_EQ(codes.Count(), 1);
    EXPECT_EQ(codes[0], 125);
}

TEST(SurfFacesTest, CodeOfAnInteriorFaceSelectsNothing)
{
    // Two layers: element 12 is in the lower one, its top face is shared with element 24.
    FemModel model;
    KelTest::BlockMesher(model).AddBlock({0, 0, 0}, {4, 3, 2}, 4, 3, 2, FemModel::kBrick8);
    SurfFaces surf;
    surf.Build(model);
    surf.AddSelectedFaceGroup(KTools::List<int>{125});
    ASSERT_EQ(surf.GroupCount(), 1);
    EXPECT_EQ(surf.groupFaces[0].Count(), 0);
    KTools::List<int> codes;
    surf.GetSelectedFaces(codes);
    EXPECT_EQ(codes.Count(), 0);
}

// ----- Edges -----

TEST(SurfFacesTest, EdgesOfABlockSurfaceAreListedOnce)
{
    // The surface of a 4 x 4 x 4 block: V = 6 x 16 + 2 = 98 nodes, F = 96 faces, so by Euler's
    // formula E = V + F - 2 = 192 edges.
    FemModel model;
    KelTest::BlockMesher(model).AddBlock({0, 0, 0}, {4, 4, 4}, 4, 4, 4, FemModel::kBrick8);
    SurfFaces surf;
    surf.Build(model);
    EXPECT_EQ(surf.nodeCoords.Count(), 98);
    SurfFaces::EdgeTable edges;
    surf.CollectEdges(edges);
    EXPECT_EQ(edges.Count(), 192);
    for (auto it = edges.Begin(); it.Valid(); it.Next()) {
        EXPECT_LT(it.Key().first, it.Key().second);
        EXPECT_EQ(it.Value(), 0);
        // Each is a cell edge: its ends one unit apart.
        const Vec3D d = *surf.nodeCoords.Lookup(it.Key().first) - *surf.nodeCoords.Lookup(it.Key().second);
        EXPECT_DOUBLE_EQ(d.Length(), 1.0);
    }
}

// ----- Picks -----

TEST(SurfFacesTest, RayThroughAFaceCentrePicksThatFacesGroup)
{
    FemModel model;
    KelTest::BlockMesher(model).AddBlock({0, 0, 0}, {4, 4, 4}, 4, 4, 4, FemModel::kBrick8);
    SurfFaces surf;
    surf.Build(model);
    int range[2];
    surf.AddSmoothGroups(AllNodes(model), true, range);
    ASSERT_EQ(surf.GroupCount(), 6);
    EXPECT_EQ(surf.faceBoxMax, nullptr);

    std::mt19937 random(125);
    std::uniform_int_distribution<int> anyFace(0, surf.faces.Count() - 1);
    std::uniform_real_distribution<double> spread(-3.0, 3.0);
    std::uniform_real_distribution<double> distance(3.0, 12.0);
    const Vec3D centre(2, 2, 2);
    for (int trial = 0; trial < 200; ++trial) {
        const int face = anyFace(random);
        const Vec3D c = FaceCentre(surf, face);
        // The outward direction of the face's side of the box, from its centre.
        Vec3D out;
        if (c.x == 0.0) out = {-1, 0, 0};
        else if (c.x == 4.0) out = {1, 0, 0};
        else if (c.y == 0.0) out = {0, -1, 0};
        else if (c.y == 4.0) out = {0, 1, 0};
        else if (c.z == 0.0) out = {0, 0, -1};
        else out = {0, 0, 1};
        // An eye in front of the face's side (outside the box), looking at the box centre.
        const Vec3D offset(spread(random), spread(random), spread(random));
        const Vec3D eye = c + out * distance(random) + offset - out * out.Dot(offset);
        const Vec3D upHint = std::fabs(out.z) > 0.5 ? Vec3D(0, 1, 0) : Vec3D(0, 0, 1);
        const Pinhole camera(eye, centre, upHint);
        double u = 0.0;
        double v = 0.0;
        camera.Project(c, u, v);
        const SurfFaces::PickRay ray = camera.Ray(u, v);
        const int group = surf.PickGroup(ray);
        ASSERT_GE(group, 0) << "trial " << trial;
        EXPECT_TRUE(surf.groupFaces[group].Contains(face)) << "trial " << trial;
        EXPECT_EQ(group, LowestGroupOf(surf, BruteForceFace(surf, ray))) << "trial " << trial;
    }
    ASSERT_NE(surf.faceBoxMax, nullptr);
    ASSERT_NE(surf.faceBoxMin, nullptr);
    EXPECT_EQ(surf.faceBoxMax->Count(), surf.faces.Count());
    // A box is its face's corners' range.
    for (int f = 0; f < surf.faces.Count(); ++f) {
        const Vec3D c = FaceCentre(surf, f);
        const Vec3D lo = *surf.faceBoxMin->Lookup(f);
        const Vec3D hi = *surf.faceBoxMax->Lookup(f);
        EXPECT_DOUBLE_EQ(hi.x - lo.x + hi.y - lo.y + hi.z - lo.z, 2.0);
        EXPECT_TRUE(lo.x <= c.x && c.x <= hi.x && lo.y <= c.y && c.y <= hi.y && lo.z <= c.z && c.z <= hi.z);
    }
}

TEST(SurfFacesTest, RandomPixelsPickWhatABruteForceCastFinds)
{
    // Tetrahedra (triangle faces) and bricks side by side, seen from three cameras; misses too.
    FemModel model;
    KelTest::BlockMesher mesher(model);
    mesher.AddBlock({0, 0, 0}, {3, 3, 3}, 3, 3, 3, FemModel::kTet4);
    mesher.AddBlock({3, 0, 0}, {2, 3, 3}, 2, 3, 3, FemModel::kBrick8);
    SurfFaces surf;
    surf.Build(model);
    int range[2];
    surf.AddSmoothGroups(AllNodes(model), true, range);
    ASSERT_GT(surf.GroupCount(), 0);
    const Pinhole cameras[] = {Pinhole({9, -6, 7}, {2.5, 1.5, 1.5}, {0, 0, 1}),
                               Pinhole({-5, 8, -4}, {2.5, 1.5, 1.5}, {0, 0, 1}),
                               Pinhole({2.5, 1.5, 20}, {2.5, 1.6, 1.5}, {0, 1, 0})};
    std::mt19937 random(7);
    std::uniform_real_distribution<double> pixel(-300.0, 300.0);
    int hits = 0;
    for (int trial = 0; trial < 200; ++trial) {
        const Pinhole& camera = cameras[trial % 3];
        const SurfFaces::PickRay ray = camera.Ray(pixel(random), pixel(random));
        const int expected = LowestGroupOf(surf, BruteForceFace(surf, ray));
        EXPECT_EQ(surf.PickGroup(ray), expected) << "trial " << trial;
        hits += expected >= 0 ? 1 : 0;
    }
    EXPECT_GT(hits, 50);  // the cameras see the model in much of their view
}

TEST(SurfFacesTest, PicksOnAJitteredMeshFindTheNearestFace)
{
    // Tetrahedra with every node moved at random (the faces stay planar triangles, at all
    // angles), each face its own group, so that a pick names the face itself; rays from all
    // around, far and near, and many at a glancing angle.
    FemModel model;
    KelTest::BlockMesher(model).AddBlock({0, 0, 0}, {6, 6, 6}, 6, 6, 6, FemModel::kTet4);
    std::mt19937 random(11);
    std::uniform_real_distribution<double> jitter(-0.3, 0.3);
    for (auto it = model.nodes.Begin(); it.Valid(); it.Next()) {
        Vec3D& p = it.Value().position;
        p += Vec3D(jitter(random), jitter(random), jitter(random));
    }
    SurfFaces surf;
    surf.Build(model);
    for (int f = 0; f < surf.faces.Count(); ++f) surf.AddSelectedFaceGroup(KTools::List<int>{surf.faces[f].code});
    ASSERT_EQ(surf.GroupCount(), surf.faces.Count());
    std::normal_distribution<double> gauss(0.0, 1.0);
    std::uniform_real_distribution<double> inside(-1.0, 7.0);
    std::uniform_real_distribution<double> reach(8.0, 400.0);
    int hits = 0;
    for (int trial = 0; trial < 400; ++trial) {
        const Vec3D dir = Vec3D(gauss(random), gauss(random), gauss(random)).Normalized();
        const Vec3D through(inside(random), inside(random), inside(random));
        SurfFaces::PickRay ray;
        ray.nearPoint = through + dir * reach(random);
        ray.farPoint = through - dir * reach(random);
        const int expected = BruteForceFace(surf, ray);
        EXPECT_EQ(surf.PickGroup(ray), expected) << "trial " << trial;
        hits += expected >= 0 ? 1 : 0;
    }
    EXPECT_GT(hits, 100);
}

TEST(SurfFacesTest, NearerOfTwoOverlappingFacesWins)
{
    // Two separate bricks, one above the other; a vertical ray crosses four faces.
    FemModel model;
    KelTest::BlockMesher mesher(model);
    mesher.AddBlock({0, 0, 0}, {1, 1, 1}, 1, 1, 1, FemModel::kBrick8);
    mesher.AddBlock({0, 0, 3}, {1, 1, 1}, 1, 1, 1, FemModel::kBrick8);
    SurfFaces surf;
    surf.Build(model);
    int range[2];
    surf.AddSmoothGroups(AllNodes(model), true, range);
    ASSERT_EQ(surf.GroupCount(), 12);
    auto faceAtHeight = [&](int group) {
        const int face = surf.groupFaces[group].Begin().Key();
        const Vec3D c = FaceCentre(surf, face);
        return c.z;
    };
    SurfFaces::PickRay down;
    down.nearPoint = {0.3, 0.6, 10};
    down.farPoint = {0.35, 0.55, -10};
    int g = surf.PickGroup(down);
    ASSERT_GE(g, 0);
    EXPECT_DOUBLE_EQ(faceAtHeight(g), 4.0);
    SurfFaces::PickRay up;
    up.nearPoint = {0.3, 0.6, -10};
    up.farPoint = {0.35, 0.55, 10};
    g = surf.PickGroup(up);
    ASSERT_GE(g, 0);
    EXPECT_DOUBLE_EQ(faceAtHeight(g), 0.0);
    // Starting between the bricks, looking down: the lower brick's top.
    SurfFaces::PickRay between;
    between.nearPoint = {0.5, 0.5, 2};
    between.farPoint = {0.5, 0.5, -10};
    g = surf.PickGroup(between);
    ASSERT_GE(g, 0);
    EXPECT_DOUBLE_EQ(faceAtHeight(g), 1.0);
    // A segment ending before the first face hits nothing.
    SurfFaces::PickRay shortRay;
    shortRay.nearPoint = {0.5, 0.5, 10};
    shortRay.farPoint = {0.5, 0.5, 5};
    EXPECT_EQ(surf.PickGroup(shortRay), -1);
    // Beside the bricks: nothing.
    SurfFaces::PickRay beside;
    beside.nearPoint = {5, 5, 10};
    beside.farPoint = {5, 5, -10};
    EXPECT_EQ(surf.PickGroup(beside), -1);
}

TEST(SurfFacesTest, FaceInTwoGroupsPicksTheLowerGroup)
{
    FemModel model;
    KelTest::BlockMesher mesher(model);
    mesher.AddBlock({0, 0, 0}, {2, 2, 2}, 2, 2, 2, FemModel::kBrick8);
    SurfFaces::PickRay down;
    down.nearPoint = {0.5, 0.5, 10};
    down.farPoint = {0.5, 0.5, -10};
    KTools::Dict<int, int> top;
    for (int i = 0; i <= 2; ++i)
        for (int j = 0; j <= 2; ++j) top.Insert(mesher.NodeAt({double(i), double(j), 2}));
    {
        SurfFaces surf;
        surf.Build(model);
        int range[2];
        surf.AddSmoothGroups(AllNodes(model), true, range);  // groups 0-5
        const int extra = surf.AddGroup(top, true, true);    // group 6, the top again
        EXPECT_EQ(extra, 6);
        const int g = surf.PickGroup(down);
        ASSERT_GE(g, 0);
        EXPECT_LT(g, 6);
        EXPECT_TRUE(surf.groupFaces[extra].Contains(surf.groupFaces[g].Begin().Key()));
    }
    {
        SurfFaces surf;
        surf.Build(model);
        EXPECT_EQ(surf.AddGroup(top, true, true), 0);
        int range[2];
        surf.AddSmoothGroups(AllNodes(model), true, range);
        EXPECT_EQ(surf.PickGroup(down), 0);
    }
    {
        // A face hit but in no group.
        SurfFaces surf;
        surf.Build(model);
        EXPECT_EQ(surf.PickGroup(down), -1);
    }
}

TEST(SurfFacesTest, DegenerateFacesAreNeverHit)
{
    // A brick squashed flat: all its corners at z = 0, so its top and bottom coincide and its
    // sides have no area (zero normals).
    FemModel model;
    int id = 1;
    for (int b = 0; b < 8; ++b) model.AddNode(id++, {double((b >> 2) & 1), double((b >> 1) & 1), 0.0}, 0);
    AddBrick(model, 1, {1, 2, 3, 4, 5, 6, 7, 8});
    SurfFaces surf;
    surf.Build(model);
    int range[2];
    surf.AddSmoothGroups(AllNodes(model), true, range);
    // A ray in the plane of the flat faces, along x through the middle: parallel to every face
    // with a normal, and the sides have none.
    SurfFaces::PickRay along;
    along.nearPoint = {-5, 0.5, 0};
    along.farPoint = {5, 0.5, 0};
    EXPECT_EQ(surf.PickGroup(along), -1);
}

TEST(SurfFacesTest, PickBoxWithRadiusStillNeedsTheSegmentToHit)
{
    // The radius widens the box the faces are tested against, but a face still has to lie on the
    // segment itself.
    FemModel model;
    KelTest::BlockMesher(model).AddBlock({0, 0, 0}, {1, 1, 1}, 1, 1, 1, FemModel::kBrick8);
    SurfFaces surf;
    surf.Build(model);
    int range[2];
    surf.AddSmoothGroups(AllNodes(model), true, range);
    SurfFaces::PickRay nearMiss;
    nearMiss.nearPoint = {1.2, 0.5, 10};
    nearMiss.farPoint = {1.2, 0.5, -10};
    nearMiss.nearRadius = 0.5;
    nearMiss.farRadius = 0.5;
    EXPECT_EQ(surf.PickGroup(nearMiss), -1);
    nearMiss.nearPoint = {0.9, 0.5, 10};
    nearMiss.farPoint = {0.9, 0.5, -10};
    EXPECT_GE(surf.PickGroup(nearMiss), 0);
}

// ----- Another model, no model -----

TEST(SurfFacesTest, BuildForASmallerModelForgetsTheOldFacesGroupsAndBoxes)
{
    FemModel big;
    KelTest::BlockMesher(big).AddBlock({0, 0, 0}, {6, 6, 6}, 6, 6, 6, FemModel::kBrick8);
    FemModel small;
    KelTest::BlockMesher(small).AddBlock({0, 0, 0}, {1, 1, 1}, 1, 1, 1, FemModel::kBrick8);

    SurfFaces surf;
    surf.model = &big;
    surf.Build(big);
    int range[2];
    surf.AddSmoothGroups(AllNodes(big), true, range);
    surf.AddGroup(AllNodes(big), false, true);
    for (int g = 0; g < surf.GroupCount(); ++g) surf.SetGroupSelected(g, true);
    surf.AddSelectedFaceGroup(KTools::List<int>{surf.faces[-1].code});
    SurfFaces::PickRay ray;
    ray.nearPoint = {5.5, 5.5, 20};
    ray.farPoint = {5.5, 5.5, -20};
    EXPECT_GE(surf.PickGroup(ray), 0);  // fills the face boxes of the big model

    surf.model = &small;
    surf.Build(small);
    EXPECT_EQ(surf.faces.Count(), 6);
    EXPECT_EQ(surf.GroupCount(), 0);
    EXPECT_EQ(surf.groupFaces.Count(), 0);
    EXPECT_EQ(surf.groupNodes.Count(), 0);
    EXPECT_EQ(surf.nodeSelections.Count(), 0);
    EXPECT_EQ(surf.faceBoxMax, nullptr);
    EXPECT_EQ(surf.faceBoxMin, nullptr);
    EXPECT_EQ(surf.nodeCoords.Count(), 8);
    KTools::List<int> out;
    surf.GetSelectedFaces(out);
    EXPECT_EQ(out.Count(), 0);
    surf.GetSelectedNodes(out);
    EXPECT_EQ(out.Count(), 0);
    SurfFaces::EdgeTable edges;
    surf.CollectEdges(edges);
    EXPECT_EQ(edges.Count(), 12);
    // The old ray now passes beside the small block; one through it hits a face of no group.
    EXPECT_EQ(surf.PickGroup(ray), -1);
    SurfFaces::PickRay through;
    through.nearPoint = {0.5, 0.5, 20};
    through.farPoint = {0.5, 0.5, -20};
    EXPECT_EQ(surf.PickGroup(through), -1);
    surf.AddSmoothGroups(AllNodes(small), true, range);
    EXPECT_EQ(range[0], 0);
    EXPECT_EQ(range[1], 6);
    const int g = surf.PickGroup(through);
    ASSERT_GE(g, 0);
    EXPECT_DOUBLE_EQ(FaceCentre(surf, surf.groupFaces[g].Begin().Key()).z, 1.0);
    EXPECT_EQ(surf.faceBoxMax->Count(), 6);
}

TEST(SurfFacesTest, ModelWithoutSolidElementsGivesNoFaces)
{
    FemModel model;
    for (int i = 0; i < 4; ++i) model.AddNode(1 + i, {double(i & 1), double(i >> 1), 0}, 0);
    model.AddElem(1, 1, FemModel::kSurfQuad4, KTools::List<int>{1, 2, 4, 3});
    model.AddElem(2, 1, FemModel::kQuad4, KTools::List<int>{1, 2, 4, 3});
    model.AddElem(3, 1, FemModel::kSurfTriangle3, KTools::List<int>{1, 2, 3});
    SurfFaces surf;
    surf.Build(model);
    EXPECT_EQ(surf.faces.Count(), 0);
    EXPECT_EQ(surf.nodeCoords.Count(), 0);
    SurfFaces::PickRay ray;
    ray.nearPoint = {0.5, 0.5, 10};
    ray.farPoint = {0.5, 0.5, -10};
    EXPECT_EQ(surf.PickGroup(ray), -1);
    KTools::List<int> out;
    surf.GetSelectedFaces(out);
    EXPECT_EQ(out.Count(), 0);
    int range[2];
    surf.AddSmoothGroups(AllNodes(model), false, range);
    EXPECT_EQ(range[0], range[1]);
    // An empty object picks nothing either.
    SurfFaces empty;
    EXPECT_EQ(empty.PickGroup(ray), -1);
    EXPECT_EQ(empty.featureAngle, 150.0);
    EXPECT_EQ(empty.model, nullptr);
}

TEST(SurfFacesTest, ElementsThatCannotGiveFacesAreLeftOut)
{
    // A brick with too few nodes and one whose id gives no face code sit beside a sound brick.
    FemModel model;
    KelTest::BlockMesher(model).AddBlock({0, 0, 0}, {1, 1, 1}, 1, 1, 1, FemModel::kBrick8);
    model.AddElem(2, 1, FemModel::kBrick8, KTools::List<int>{1, 2, 3});
    model.AddElem(KTools::ExteriorFaceTable::kMaxElementId + 1, 1, FemModel::kTet4, KTools::List<int>{1, 2, 3, 5});
    SurfFaces surf;
    surf.Build(model);
    EXPECT_EQ(surf.faces.Count(), 6);
    for (int f = 0; f < surf.faces.Count(); ++f) EXPECT_EQ(surf.faces[f].code / 10, 1);
}

TEST(SurfFacesTest, FaceWithAMissingNodeIsKeptButNeverPicked)
{
    // A brick naming a node the model lacks: its faces are listed, the ones without all their
    // coordinates are never hit and never split into surfaces with a normal.
    FemModel model;
    KelTest::BlockMesher(model).AddBlock({0, 0, 0}, {1, 1, 1}, 1, 1, 1, FemModel::kBrick8);
    model.FindElem(1)->nodes[7] = 4242;  // corner 7, on the faces 1, 3 and 5
    SurfFaces surf;
    surf.Build(model);
    ASSERT_EQ(surf.faces.Count(), 6);
    EXPECT_FALSE(surf.nodeCoords.Contains(4242));
    int range[2];
    surf.AddSmoothGroups(AllNodes(model), false, range);
    // Faces 0, 2, 4 stay apart at 90 degrees; the others each form a group of their own.
    EXPECT_EQ(range[1] - range[0], 6);
    // Down through the top (face 5, which has the missing corner): the bottom is hit instead.
    SurfFaces::PickRay down;
    down.nearPoint = {0.4, 0.3, 10};
    down.farPoint = {0.4, 0.3, -10};
    const int g = surf.PickGroup(down);
    ASSERT_GE(g, 0);
    EXPECT_DOUBLE_EQ(FaceCentre(surf, surf.groupFaces[g].Begin().Key()).z, 0.0);
}

}  // namespace
