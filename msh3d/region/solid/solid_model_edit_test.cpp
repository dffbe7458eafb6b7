// Radial order, face editing, region walks, bookkeeping, vertex moves and topological edges of
// the solid model, on small models whose answers follow by hand or from an independent sort.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <vector>

#include "msh3d/region/solid/solid_model.hpp"

namespace Msh3D {
namespace {

using KTools::Dict;
using KTools::List;
using KTools::UPair;
using KTools::Vec3D;

constexpr double kPi = 3.14159265358979323846;

List<int> L(std::initializer_list<int> v) { return List<int>(v); }

std::vector<int> V(const List<int>& l) { return std::vector<int>(l.begin(), l.end()); }

// --- Radial order ---------------------------------------------------------------------------

TEST(RadialOrder, HalfAngleCos)
{
    EXPECT_DOUBLE_EQ(HalfAngleCos(Vec3D(1, 0, 0), Vec3D(1, 0, 0)), 1.0);
    EXPECT_DOUBLE_EQ(HalfAngleCos(Vec3D(1, 0, 0), Vec3D(-1, 0, 0)), 0.0);
    EXPECT_NEAR(HalfAngleCos(Vec3D(1, 0, 0), Vec3D(0, 1, 0)), std::cos(kPi / 4), 1e-15);
    EXPECT_NEAR(HalfAngleCos(Vec3D(1, 0, 0), Vec3D(0, -1, 0)), -std::cos(kPi / 4), 1e-15);
}

// Random fans of flat triangles round the edge (0,0,0)-(0,0,1), each running the edge in a
// random direction: the geometric order is the order of the apex angles about +z.
TEST(RadialOrder, GeometricOrderMatchesAtan2Sort)
{
    std::mt19937 rng(35u);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int trial = 0; trial < 200; ++trial) {
        const int count = 3 + trial % 6;
        std::vector<double> angles;
        while (static_cast<int>(angles.size()) < count) {
            const double a = unit(rng) * 2.0 * kPi;
            bool apart = true;
            for (const double b : angles) {
                const double d = std::fabs(std::remainder(a - b, 2.0 * kPi));
                apart = apart && d > 0.05 && std::fabs(d - kPi) > 0.05;
            }
            if (apart) angles.push_back(a);
        }
        SolidModel model;
        for (int k = 0; k < count; ++k) {
            const int apex = 10 + k;
            const double radius = 1.0 + unit(rng);
            const Vec3D p(std::cos(angles[k]) * radius, std::sin(angles[k]) * radius, unit(rng));
            const bool forward = unit(rng) < 0.5;
            const int ids[3] = {forward ? 1 : 2, forward ? 2 : 1, apex};
            const Vec3D corners[3] = {forward ? Vec3D(0, 0, 0) : Vec3D(0, 0, 1), forward ? Vec3D(0, 0, 1) : Vec3D(0, 0, 0), p};
            model.AddTriangle(100 + k, 1, -1, -1, ids, corners, false);
        }
        const int e = model.FindEdge(1, 2);
        SolidModel::Edge& edge = *model.edges.Lookup(e);
        model.OrderEdgeFaces(e, edge, true);
        ASSERT_TRUE(edge.usesOrdered);
        std::vector<int> byAngle(count);
        for (int k = 0; k < count; ++k) byAngle[k] = k;
        std::sort(byAngle.begin(), byAngle.end(), [&](int a, int b) {
            return std::atan2(std::sin(angles[a]), std::cos(angles[a])) < std::atan2(std::sin(angles[b]), std::cos(angles[b]));
        });
        // Positive rotation is about the edge's direction: from vertex 2 down to vertex 1 the
        // angles run the other way.
        if (edge.first == 2) std::reverse(byAngle.begin(), byAngle.end());
        const List<int> uses = model.GetEdgeFaces(e);
        ASSERT_EQ(uses.Count(), count);
        int at = 0;
        while (byAngle[at] != std::abs(uses[0]) - 100) ++at;
        for (int k = 0; k < count; ++k)
            ASSERT_EQ(std::abs(uses[k]) - 100, byAngle[(at + k) % count]) << "trial " << trial;
        for (int k = 0; k < count; ++k) {
            int before = 7;
            int after = 7;
            model.GetRadialNeighbours(uses[k], e, before, after, true);
            EXPECT_EQ(after, uses[(k + 1) % count]);
            EXPECT_EQ(before, uses[(k + count - 1) % count]);
        }
    }
}

TEST(RadialOrder, RegionKeysAndFallbacks)
{
    // Three faces with regions 1|2, 2|3, 3|1 round edge (1, 2): the labels alone order them.
    SolidModel model;
    model.AddFace(1, 0, 1, 2, L({1, 2, 3}));
    model.AddFace(2, 0, 2, 3, L({1, 2, 4}));
    model.AddFace(3, 0, 3, 1, L({1, 2, 5}));
    const int e = model.FindEdge(1, 2);
    int before = 0;
    int after = 0;
    model.GetRadialNeighbours(1, e, before, after, false);
    // Use +1 faces region 1 ahead (nextKey = regionA = 1): the use after it has region 1 behind.
    EXPECT_EQ(after, 3);
    EXPECT_EQ(before, 2);

    // Two uses: each the other's neighbour; one use: 0 and 0.
    SolidModel pair;
    pair.AddFace(1, 0, 0, -1, L({1, 2, 3}));
    pair.AddFace(2, 0, 0, -1, L({2, 1, 4}));
    pair.AddFace(3, 0, 0, -1, L({2, 3, 5}));
    pair.GetRadialNeighbours(1, pair.FindEdge(1, 2), before, after, false);
    EXPECT_EQ(before, -2);
    EXPECT_EQ(after, -2);
    pair.GetRadialNeighbours(3, pair.FindEdge(3, 5), before, after, false);
    EXPECT_EQ(before, 0);
    EXPECT_EQ(after, 0);
}

TEST(RadialOrder, LabelsThatDoNotCloseOneCycleThrow)
{
    // 1|2, 2|1, 3|4, 4|3: two cycles of region keys. Dropping the second pair from the edge
    // would lose topology: the sort refuses, leaving the list as it was.
    SolidModel model;
    model.AddFace(1, 0, 1, 2, L({1, 2, 3}));
    model.AddFace(2, 0, 2, 1, L({1, 2, 4}));
    model.AddFace(3, 0, 3, 4, L({1, 2, 5}));
    model.AddFace(4, 0, 4, 3, L({1, 2, 6}));
    const int e = model.FindEdge(1, 2);
    const List<int> beforeSort = model.GetEdgeFaces(e);
    SolidModel::Edge& edge = *model.edges.Lookup(e);
    EXPECT_THROW(model.OrderEdgeFaces(e, edge, false), SolidModel::TopoOrientError);
    EXPECT_FALSE(edge.usesOrdered);
    EXPECT_EQ(V(model.GetEdgeFaces(e)), V(beforeSort));
}

// --- Bookkeeping ----------------------------------------------------------------------------

TEST(SolidModelBookkeeping, FlipFaceReversesLoopUsesAndIndex)
{
    SolidModel model;
    model.AddFace(1, 0, 0, -1, L({3, 1, 2}));
    const List<int> loop = model.faces.Lookup(1)->edges;
    model.FlipFace(1);
    const SolidModel::Face& face = *model.faces.Lookup(1);
    EXPECT_EQ(V(face.edges), (std::vector<int>{-loop[1], -loop[0], -loop[2]}));
    EXPECT_EQ(face.regionA, -1);
    EXPECT_EQ(face.regionB, 0);
    EXPECT_EQ(V(model.GetFaceVertices(1)), (std::vector<int>{2, 1, 3}));
    EXPECT_EQ(model.FindFace(L({1, 3, 2})), 1);
    EXPECT_EQ(model.FindFace(L({3, 1, 2})), -1);
    for (const int s : face.edges) EXPECT_EQ(model.GetEdgeFaces(s)[0], s > 0 ? 1 : -1);
    // The flipped loop now blocks its own copy and accepts the old orientation.
    EXPECT_THROW(model.AddFace(2, 0, 0, -1, L({2, 1, 3})), SolidModel::TopoFaceError);
    EXPECT_NO_THROW(model.AddFace(3, 0, 0, -1, L({3, 1, 2})));
}

TEST(SolidModelBookkeeping, RegionsGroupsAndSettings)
{
    SolidModel model;
    model.reconOptions = TopoReconOptions();
    const int ids[3] = {1, 2, 3};
    const Vec3D corners[3] = {Vec3D(0, 0, 0), Vec3D(1, 0, 0), Vec3D(0, 1, 0)};
    model.AddTriangle(5, 1, 7, 7, ids, corners, false);
    model.SetFaceRegions(5, 2, 3);
    EXPECT_EQ(model.faces.Lookup(5)->regionA, 2);
    EXPECT_EQ(model.faces.Lookup(5)->regionB, 3);
    EXPECT_EQ(model.FindFaceGeometry(5)->frontRegion, 2);
    EXPECT_EQ(model.FindFaceGeometry(5)->backRegion, 2);  // both 7s went in the first step
    EXPECT_THROW(model.SetFaceRegions(6, 0, 0), SolidModel::TopoFaceError);

    model.SetFaceGroupOfFace(Dict<int, int>());
    EXPECT_EQ(model.nextGroupId, 0);
    model.AddFaceGroup(L({5, 6}), L({1, 2, 3}));
    model.RegroupFaces(L({5, 8}), L({1, 2}));
    EXPECT_FALSE(model.faceGroups.Contains(0));
    EXPECT_EQ(*model.faceGroupOfFace.Lookup(8), 1);
    EXPECT_EQ(model.nextGroupId, 2);
    model.MarkVertex(4, true);
    model.MarkVertexSpecial(4);
    const auto copy = model.CloneSettings(true);
    EXPECT_EQ(copy->faces.Count(), 0);
    EXPECT_EQ(*copy->vertexMarks.Lookup(4), 6);
    EXPECT_EQ(copy->nextGroupId, 2);
    EXPECT_TRUE(copy->faceGroups.Contains(1));
    EXPECT_EQ(model.CloneSettings(false)->faceGroups.Count(), 0);
}

TEST(SolidModelBookkeeping, SharedSidePointsTurnWithTheSide)
{
    SolidModel model;
    TrimmedFace a;
    a.vertexIds = L({5, 9, 7});
    TrimmedFace b;
    b.vertexIds = L({9, 5, 8, 6});
    const Vec3D p(1, 0, 0);
    const Vec3D q(2, 0, 0);
    Dict<UPair<int>, SolidModel::SidePoints> shared;
    Dict<UPair<int>, SolidModel::SidePoints> out;
    Dict<UPair<int>, SolidModel::SidePoints> proposedA;
    proposedA.Insert(UPair<int>{0, 1}, SolidModel::SidePoints{{p, q}});
    ShareSidePoints(model, out, a, proposedA, shared);
    EXPECT_EQ(out.Lookup(UPair<int>{0, 1})->points[0].x, 1.0);
    Dict<UPair<int>, SolidModel::SidePoints> proposedB;
    proposedB.Insert(UPair<int>{0, 1}, SolidModel::SidePoints{{Vec3D(8, 8, 8), Vec3D(9, 9, 9)}});
    proposedB.Insert(UPair<int>{0, 2}, SolidModel::SidePoints{{Vec3D(3, 3, 3), Vec3D(4, 4, 4)}});
    proposedB.Insert(UPair<int>{0, 3}, SolidModel::SidePoints{{Vec3D(5, 5, 5), Vec3D(6, 6, 6)}});
    ShareSidePoints(model, out, b, proposedB, shared);
    // Side 9 -> 5 of b gets a's points of 5 -> 9, reversed.
    EXPECT_EQ(out.Lookup(UPair<int>{0, 1})->points[0].x, 2.0);
    EXPECT_EQ(out.Lookup(UPair<int>{0, 1})->points[1].x, 1.0);
    EXPECT_EQ(out.Lookup(UPair<int>{0, 2})->points[0].x, 3.0);  // inner pair: copied
    EXPECT_TRUE(shared.Contains(UPair<int>{6, 9}));            // first and last: a side
    EXPECT_FALSE(shared.Contains(UPair<int>{8, 9}));
}

// --- Editing and walks ------------------------------------------------------------------------

// The unit cube as six quadrilaterals wound outward, region 0 inside on side A.
void AddBox(SolidModel& model)
{
    model.AddFace(1, 0, 0, -1, L({1, 4, 3, 2}));
    model.AddFace(2, 0, 0, -1, L({5, 6, 7, 8}));
    model.AddFace(3, 0, 0, -1, L({1, 2, 6, 5}));
    model.AddFace(4, 0, 0, -1, L({2, 3, 7, 6}));
    model.AddFace(5, 0, 0, -1, L({3, 4, 8, 7}));
    model.AddFace(6, 0, 0, -1, L({4, 1, 5, 8}));
}

TEST(SolidModelWalks, ClosedBoxRegion)
{
    SolidModel model;
    AddBox(model);
    Dict<int, int> faceSide;
    Dict<int, int> vertexSet;
    EXPECT_TRUE(model.CollectRegion(0, faceSide, vertexSet, true));
    EXPECT_EQ(faceSide.Count(), 6);
    EXPECT_EQ(vertexSet.Count(), 8);
    for (int f = 1; f <= 6; ++f) EXPECT_EQ(*faceSide.Lookup(f), 0);

    // The seed goes: the walk starts from the first other face of the region; open now.
    model.DeleteFace(1);
    EXPECT_FALSE(model.CollectRegion(0, faceSide, vertexSet, true));
    EXPECT_TRUE(model.CollectRegion(0, faceSide, vertexSet, false));
    EXPECT_EQ(faceSide.Count(), 5);

    // A seed that exists but does not border the region.
    SolidModel wrong;
    AddBox(wrong);
    wrong.faces.Lookup(1)->regionA = 3;
    EXPECT_THROW(wrong.CollectRegion(0, faceSide, vertexSet, true), SolidModel::TopoFaceRegionError);
}

// The region walk as a plain depth-first walk with dictionaries only: the reference for the
// entry order of the walk's results (files follow dictionary walk order). With `closed`, stops
// (false) at the first free edge of a face not on region -4, keeping what it entered so far.
bool ReferenceRegionWalk(SolidModel& model, int seed, int regionId, Dict<int, int>& faceSide,
                         Dict<int, int>& vertexSet, bool closed = true)
{
    auto addVertices = [&](const SolidModel::Face& face) {
        for (const int s : face.edges) {
            const SolidModel::Edge* edge = model.edges.Lookup(std::abs(s));
            vertexSet.Insert(edge->first, 1);
            vertexSet.Insert(edge->second, 1);
        }
    };
    struct Frame {
        int face;
        int edgeIndex;
        bool sideA;
    };
    const SolidModel::Face* start = model.faces.Lookup(seed);
    const bool startA = start->regionA == regionId;
    faceSide.Insert(seed, startA ? 0 : 1);
    addVertices(*start);
    std::vector<Frame> stack{{seed, -1, startA}};
    while (!stack.empty()) {
        Frame& top = stack.back();
        const SolidModel::Face* record = model.faces.Lookup(top.face);
        if (++top.edgeIndex >= record->edges.Count()) {
            stack.pop_back();
            continue;
        }
        const int e = record->edges[top.edgeIndex];
        const bool sideA = top.sideA;
        int previous = 0;
        int next = 0;
        model.GetRadialNeighbours(e > 0 ? top.face : -top.face, e, previous, next, false);
        if (previous == 0 || next == 0) {
            if (closed && record->regionA != -4 && record->regionB != -4) return false;
            continue;
        }
        const int t = ((e > 0 && sideA) || (e < 0 && !sideA)) ? std::abs(next) : std::abs(previous);
        if (faceSide.Contains(t)) continue;
        const SolidModel::Face* target = model.faces.Lookup(t);
        addVertices(*target);
        int w = -1;
        for (int i = 0; i < target->edges.Count(); ++i)
            if (std::abs(target->edges[i]) == std::abs(e)) w = i;
        const bool flag = target->edges[w] == e ? !sideA : sideA;
        faceSide.Insert(t, flag ? 0 : 1);
        stack.push_back(Frame{t, -1, flag});
    }
    return true;
}

std::vector<std::pair<int, int>> Entries(const Dict<int, int>& table)
{
    std::vector<std::pair<int, int>> out;
    for (auto it = table.Begin(); it.Valid(); it.Next()) out.emplace_back(it.Key(), it.Value());
    return out;
}

TEST(SolidModelWalks, OpenWalkKeepsWhatItReachedBeforeTheFreeEdge)
{
    // A torus of 2 x 8 x 6 triangles with a hole of a few faces: the closed walk stops at the
    // first free edge it meets, the open walk goes round the hole; both as the plain walk does.
    constexpr int nu = 8;
    constexpr int nv = 6;
    auto vertexId = [](int i, int j) { return 1 + (i % nu) * nv + (j % nv); };
    SolidModel model;
    for (int i = 0; i < nu; ++i)
        for (int j = 0; j < nv; ++j) {
            const int a = vertexId(i, j), b = vertexId(i + 1, j), c = vertexId(i + 1, j + 1), d = vertexId(i, j + 1);
            model.AddFace(1 + 2 * (i * nv + j), 0, 0, -1, L({a, b, c}));
            model.AddFace(2 + 2 * (i * nv + j), 0, 0, -1, L({a, c, d}));
        }
    for (const int f : {41, 42, 44}) model.DeleteFace(f);
    const int seed = *model.regionSeeds.Lookup(0)->begin();
    for (const bool closed : {true, false}) {
        SCOPED_TRACE(closed);
        Dict<int, int> faceSide;
        Dict<int, int> vertexSet;
        faceSide.Insert(1000, 5);  // stale entries go
        vertexSet.Insert(1000, 5);
        const bool done = model.CollectRegion(0, faceSide, vertexSet, closed);
        Dict<int, int> expectedSide;
        Dict<int, int> expectedVertices;
        EXPECT_EQ(done, ReferenceRegionWalk(model, seed, 0, expectedSide, expectedVertices, closed));
        EXPECT_EQ(done, !closed);
        EXPECT_EQ(Entries(faceSide), Entries(expectedSide));
        EXPECT_EQ(Entries(vertexSet), Entries(expectedVertices));
        if (closed) {
            EXPECT_GT(faceSide.Count(), 0);
            EXPECT_LT(faceSide.Count(), 2 * nu * nv - 3);
        } else {
            EXPECT_EQ(faceSide.Count(), 2 * nu * nv - 3);
        }
    }
}

TEST(SolidModelWalks, RegionWalkKeepsTheDictionaryOrderOfAPlainWalk)
{
    // A closed torus of 2 x 9 x 7 triangles with scattered face and vertex ids, some faces
    // flipped (their side is 1): the walk must give the plain walk's entries, values and order.
    constexpr int nu = 9;
    constexpr int nv = 7;
    auto vertexId = [](int i, int j) { return 3 + 17 * ((i % nu) * nv + (j % nv)); };
    SolidModel model;
    std::vector<int> ids;
    for (int i = 0; i < nu; ++i)
        for (int j = 0; j < nv; ++j) {
            const int a = vertexId(i, j), b = vertexId(i + 1, j), c = vertexId(i + 1, j + 1), d = vertexId(i, j + 1);
            const int f = 5 + 13 * static_cast<int>(ids.size());
            model.AddFace(f, 0, 0, -1, L({a, b, c}));
            model.AddFace(f + 7, 0, 0, -1, L({a, c, d}));
            ids.push_back(f);
            ids.push_back(f + 7);
        }
    for (std::size_t k = 0; k < ids.size(); k += 5) model.FlipFace(ids[k]);
    const int seed = ids[ids.size() / 2];
    KTools::SmallSet<int, 3> seeds;
    seeds.Append(seed);
    *model.regionSeeds.Lookup(0) = seeds;

    Dict<int, int> faceSide;
    Dict<int, int> vertexSet;
    ASSERT_TRUE(model.CollectRegion(0, faceSide, vertexSet, true));
    Dict<int, int> expectedSide;
    Dict<int, int> expectedVertices;
    ReferenceRegionWalk(model, seed, 0, expectedSide, expectedVertices);
    auto entries = [](const Dict<int, int>& table) {
        std::vector<std::pair<int, int>> out;
        for (auto it = table.Begin(); it.Valid(); it.Next()) out.emplace_back(it.Key(), it.Value());
        return out;
    };
    EXPECT_EQ(faceSide.Count(), 2 * nu * nv);
    EXPECT_EQ(vertexSet.Count(), nu * nv);
    EXPECT_EQ(entries(faceSide), entries(expectedSide));
    EXPECT_EQ(entries(vertexSet), entries(expectedVertices));
    for (std::size_t k = 0; k < ids.size(); ++k) EXPECT_EQ(*faceSide.Lookup(ids[k]), k % 5 == 0 ? 1 : 0);
}

TEST(SolidModelWalks, RegionWalkAtWallsAndBesideALargerModel)
{
    // A box [0,2]x[0,1]x[0,1] split by a wall at x = 1 into regions 1 and 2: the wall's edges on
    // the outside have three uses, so the walk crosses edges whose uses the radial order sorts.
    // Beside it lies a torus of region 0 of many more faces, so walking a box region touches a
    // small part of the model while walking the torus covers most of it.
    SolidModel model;
    auto v = [](int i, int j, int k) { return 5000 + i + 3 * (j + 2 * k); };
    int nextFace = 250;  // dense ids with the torus's, 3 to 242
    // A quadrilateral wound so that its normal points along `out` (regionA on the inside).
    auto quad = [&](std::array<std::array<int, 3>, 4> c, std::array<int, 3> out, int regionA, int regionB) {
        const std::array<int, 3> u{c[1][0] - c[0][0], c[1][1] - c[0][1], c[1][2] - c[0][2]};
        const std::array<int, 3> w{c[2][0] - c[0][0], c[2][1] - c[0][1], c[2][2] - c[0][2]};
        const std::array<int, 3> n{u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
        if (n[0] * out[0] + n[1] * out[1] + n[2] * out[2] < 0) std::swap(c[1], c[3]);
        List<int> loop;
        for (const auto& p : c) loop.Append(v(p[0], p[1], p[2]));
        model.AddFace(nextFace++, 0, regionA, regionB, loop);
    };
    quad({{{0, 0, 0}, {0, 1, 0}, {0, 1, 1}, {0, 0, 1}}}, {-1, 0, 0}, 1, -1);
    quad({{{2, 0, 0}, {2, 1, 0}, {2, 1, 1}, {2, 0, 1}}}, {1, 0, 0}, 2, -1);
    quad({{{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}}}, {1, 0, 0}, 1, 2);  // the wall
    for (int i = 0; i < 2; ++i) {
        quad({{{i, 0, 0}, {i + 1, 0, 0}, {i + 1, 1, 0}, {i, 1, 0}}}, {0, 0, -1}, i + 1, -1);
        quad({{{i, 0, 1}, {i + 1, 0, 1}, {i + 1, 1, 1}, {i, 1, 1}}}, {0, 0, 1}, i + 1, -1);
        quad({{{i, 0, 0}, {i + 1, 0, 0}, {i + 1, 0, 1}, {i, 0, 1}}}, {0, -1, 0}, i + 1, -1);
        quad({{{i, 1, 0}, {i + 1, 1, 0}, {i + 1, 1, 1}, {i, 1, 1}}}, {0, 1, 0}, i + 1, -1);
    }
    constexpr int nu = 12;
    constexpr int nv = 10;
    auto torusVertex = [](int i, int j) { return 1 + (i % nu) * nv + (j % nv); };
    for (int i = 0; i < nu; ++i)
        for (int j = 0; j < nv; ++j) {
            const int a = torusVertex(i, j), b = torusVertex(i + 1, j), c = torusVertex(i + 1, j + 1),
                      d = torusVertex(i, j + 1);
            model.AddFace(3 + 2 * (i * nv + j), 0, 0, -1, L({a, b, c}));
            model.AddFace(4 + 2 * (i * nv + j), 0, 0, -1, L({a, c, d}));
        }

    auto entries = [](const Dict<int, int>& table) {
        std::vector<std::pair<int, int>> out;
        for (auto it = table.Begin(); it.Valid(); it.Next()) out.emplace_back(it.Key(), it.Value());
        return out;
    };
    struct Case {
        int region;
        int faces;     // 6 of the box's faces (4 quarters, an end, the wall), or the whole torus
        int vertices;  // 8 corners of a half box, or the torus grid
    };
    for (const Case& c : {Case{1, 6, 8}, Case{2, 6, 8}, Case{0, 2 * nu * nv, nu * nv}}) {
        SCOPED_TRACE(c.region);
        const int seed = *model.regionSeeds.Lookup(c.region)->begin();
        Dict<int, int> faceSide;
        Dict<int, int> vertexSet;
        ASSERT_TRUE(model.CollectRegion(c.region, faceSide, vertexSet, true));
        Dict<int, int> expectedSide;
        Dict<int, int> expectedVertices;
        ReferenceRegionWalk(model, seed, c.region, expectedSide, expectedVertices);
        EXPECT_EQ(faceSide.Count(), c.faces);
        EXPECT_EQ(vertexSet.Count(), c.vertices);
        EXPECT_EQ(entries(faceSide), entries(expectedSide));
        EXPECT_EQ(entries(vertexSet), entries(expectedVertices));
    }
    // Region 2 sees the wall from its back.
    Dict<int, int> faceSide;
    Dict<int, int> vertexSet;
    ASSERT_TRUE(model.CollectRegion(2, faceSide, vertexSet, true));
    EXPECT_EQ(*faceSide.Lookup(252), 1);
    EXPECT_EQ(*faceSide.Lookup(251), 0);
}

TEST(SolidModelWalks, RegionWalkMatchesThePlainWalkAfterEditsAndWithSparseIds)
{
    // Tori of 2 x nu x nv triangles on region 0 beside a box on region 1, built with dense or
    // scattered face ids, then edited: faces deleted (their records and those of edges left
    // without uses become free nodes in the tables), some added back under new ids (taking
    // free nodes), some flipped. The box is a small share of the model, the torus most of it;
    // both walks must give the plain walk's entries, values, order and answer, closed and open.
    struct Case {
        const char* name;
        int nu;
        int nv;
        int idStride;      // face ids 1 + idStride * k (large strides: ids far beyond the count)
        int deleteEvery;   // from every k torus faces a run of three deleted (0: none)
        int readdShare;    // of the deleted runs, every k-th gets its middle face back under a fresh id
        int flipEvery;     // every k-th torus face flipped (0: none)
    };
    const Case cases[] = {
        {"dense ids", 24, 20, 1, 0, 0, 0},
        {"scattered ids", 24, 20, 7, 0, 0, 5},
        {"ids far beyond the count", 16, 12, 1000, 0, 0, 3},
        {"runs deleted, every middle added back", 24, 20, 1, 7, 1, 4},
        {"runs deleted, some middles added back", 24, 20, 3, 11, 2, 0},
        {"holes", 20, 16, 1, 37, 0, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SolidModel model;
        // The unit cube of AddBox on region 1.
        model.AddFace(1, 0, 1, -1, L({1, 4, 3, 2}));
        model.AddFace(2, 0, 1, -1, L({5, 6, 7, 8}));
        model.AddFace(3, 0, 1, -1, L({1, 2, 6, 5}));
        model.AddFace(4, 0, 1, -1, L({2, 3, 7, 6}));
        model.AddFace(5, 0, 1, -1, L({3, 4, 8, 7}));
        model.AddFace(6, 0, 1, -1, L({4, 1, 5, 8}));
        auto vertexId = [&c](int i, int j) { return 100 + (i % c.nu) * c.nv + (j % c.nv); };
        int count = 0;
        auto nextId = [&] { return 7 + c.idStride * count++; };
        std::vector<std::pair<int, List<int>>> torus;
        for (int i = 0; i < c.nu; ++i)
            for (int j = 0; j < c.nv; ++j) {
                const int a = vertexId(i, j), b = vertexId(i + 1, j), d = vertexId(i + 1, j + 1), e = vertexId(i, j + 1);
                for (const List<int>& loop : {L({a, b, d}), L({a, d, e})}) {
                    const int f = nextId();
                    model.AddFace(f, 0, 0, -1, loop);
                    torus.emplace_back(f, loop);
                }
            }
        std::vector<int> torusFaces;
        for (std::size_t k = 0; k < torus.size(); ++k) {
            const bool deleted = c.deleteEvery > 0 && k % c.deleteEvery >= 3 && k % c.deleteEvery < 6;
            if (!deleted) {
                torusFaces.push_back(torus[k].first);
                continue;
            }
            model.DeleteFace(torus[k].first);
            if (c.readdShare > 0 && (k / c.deleteEvery) % c.readdShare == 0 && k % c.deleteEvery == 4) {
                const int f = nextId();
                model.AddFace(f, 0, 0, -1, torus[k].second);
                torusFaces.push_back(f);
            }
        }
        if (c.flipEvery > 0)
            for (std::size_t k = 0; k < torusFaces.size(); k += c.flipEvery) model.FlipFace(torusFaces[k]);
        // Seed the torus walk at a face that is still there.
        KTools::SmallSet<int, 3> seeds;
        seeds.Append(torusFaces[torusFaces.size() / 3]);
        *model.regionSeeds.Lookup(0) = seeds;
        const bool holes = c.deleteEvery > 0 && torusFaces.size() < torus.size();
        for (const int region : {1, 0}) {
            for (const bool closed : {true, false}) {
                SCOPED_TRACE(testing::Message() << "region " << region << " closed " << closed);
                const int seed = *model.regionSeeds.Lookup(region)->begin();
                Dict<int, int> faceSide;
                Dict<int, int> vertexSet;
                const bool done = model.CollectRegion(region, faceSide, vertexSet, closed);
                Dict<int, int> expectedSide;
                Dict<int, int> expectedVertices;
                EXPECT_EQ(done, ReferenceRegionWalk(model, seed, region, expectedSide, expectedVertices, closed));
                EXPECT_EQ(done, !(closed && region == 0 && holes));
                EXPECT_EQ(Entries(faceSide), Entries(expectedSide));
                EXPECT_EQ(Entries(vertexSet), Entries(expectedVertices));
                // Without holes the open walk covers the region (with them, rows of holes may
                // cut the torus into pieces the walk does not cross between).
                if (!closed && !holes) {
                    EXPECT_EQ(faceSide.Count(), region == 1 ? 6 : static_cast<int>(torusFaces.size()));
                }
            }
        }
    }
}

TEST(SolidModelWalks, SheetSidesAndOpenPairs)
{
    SolidModel sheet;
    sheet.AddFace(1, 0, -1, -1, L({1, 2, 3}));
    sheet.AddFace(2, 0, -1, -1, L({2, 4, 3}));
    const Dict<int, int> sides = sheet.CollectFaceSides(1, 0);
    EXPECT_EQ(sides.Count(), 2);
    EXPECT_EQ(*sides.Lookup(1), 3);
    EXPECT_EQ(*sides.Lookup(2), 3);

    // Round edge (1, 2): a face with region 0 behind and nothing in front, then one with its
    // open side facing back: one pair.
    SolidModel open;
    open.AddFace(1, 0, -1, 0, L({1, 2, 3}));
    open.AddFace(2, 0, -1, 5, L({2, 1, 4}));
    const List<UPair<int>> pairs = open.PairOpenFacesAtEdge(open.FindEdge(1, 2));
    ASSERT_EQ(pairs.Count(), 1);
    EXPECT_EQ(pairs[0].first, 1);
    EXPECT_EQ(pairs[0].second, -2);
}

TEST(SolidModelEdits, DeleteRenameAndSpike)
{
    SolidModel model;
    model.AddFace(1, 0, 0, -1, L({1, 2, 3}));
    model.AddFace(2, 0, 0, -1, L({1, 3, 4}));
    const int shared = model.FindEdge(1, 3);
    model.DeleteFace(2);
    EXPECT_EQ(V(model.GetEdgeFaces(shared)), std::vector<int>{1});
    EXPECT_EQ(model.GetVertexFaces(4).Count(), 0);
    EXPECT_EQ(V(model.GetVertexFaces(1)), std::vector<int>{1});
    model.DeleteFace(1);
    EXPECT_FALSE(model.edges.Contains(shared));
    EXPECT_EQ(*model.edgeIds.Lookup(UPair<int>{1, 3}), shared);
    EXPECT_EQ(model.facesByMinVertex.Count(), 0);
    model.DeleteFace(1);  // absent: nothing

    SolidModel renamed;
    renamed.AddFace(1, 0, 0, -1, L({4, 6, 7}));
    const int e46 = renamed.FindEdge(4, 6);
    renamed.RenameVertex(4, 9);
    EXPECT_FALSE(renamed.facesByMinVertex.Contains(4));
    ASSERT_TRUE(renamed.facesByMinVertex.Contains(6));
    EXPECT_EQ(renamed.facesByMinVertex.Lookup(6)->operator[](0).second, 1);
    EXPECT_EQ(renamed.FindEdge(9, 6), e46);
    EXPECT_EQ(renamed.FindFace(L({6, 7, 9})), 1);
    EXPECT_EQ(renamed.maxVertexId, 9);

    SolidModel spiky;
    spiky.AddFace(1, 0, 0, -1, L({1, 2, 5, 2, 3}));
    const int spike = spiky.FindEdge(2, 5);
    spiky.RemoveSpikeVertex(1, 5);
    EXPECT_EQ(V(spiky.GetFaceVertices(1)), (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(spiky.edges.Contains(spike));
    EXPECT_EQ(spiky.FindFace(L({2, 3, 1})), 1);

    List<int> list = L({1, 2, 3});
    InsertAfter(9, list, 0);
    InsertAfter(8, list, 3);
    EXPECT_EQ(V(list), (std::vector<int>{1, 9, 2, 3, 8}));
}

// --- Moving a vertex ----------------------------------------------------------------------------

TEST(MoveFaceVertex, CornerDeformsTheTriangle)
{
    SolidModel model;
    const int ids[3] = {1, 2, 3};
    const Vec3D corners[3] = {Vec3D(0, 1, 0), Vec3D(0, 0, 0), Vec3D(1, 0, 0)};
    model.AddTriangle(1, 1, 0, -1, ids, corners, false);
    const KTools::CubicBezSurf before = model.FindFaceGeometry(1)->surface;
    const Vec3D d(0.1, -0.2, 0.3);
    model.MoveFaceVertex(1, 2, Vec3D(0, 0, 0) + d);  // corner 1 at (u, v) = (0, 0)
    const TrimmedFace& g = *model.FindFaceGeometry(1);
    // Control points with no weight at corner 1 (indices 0, 2, 5, 9) stay; the corner moves by d.
    for (const int k : {0, 2, 5, 9}) EXPECT_NEAR((g.surface.ControlPoint(k) - before.ControlPoint(k)).Length(), 0.0, 1e-15);
    EXPECT_NEAR((g.surface.ControlPoint(6) - before.ControlPoint(6) - d).Length(), 0.0, 1e-15);
    const Vec3D shift = g.surface.Evaluate(1.0 / 3, 1.0 / 3) - before.Evaluate(1.0 / 3, 1.0 / 3);
    EXPECT_NEAR((shift - d * (1.0 / 3)).Length(), 0.0, 1e-14);
    EXPECT_NEAR((model.GetVertexPoint(2) - d).Length(), 0.0, 0.0);
    EXPECT_NEAR(g.params[1].x, 0.0, 1e-9);
    EXPECT_NEAR(g.params[1].y, 0.0, 1e-9);
    EXPECT_EQ(g.edgeCurves.Count(), 3);
    // The side opposite the corner keeps its space curve.
    EXPECT_NEAR((g.edgeCurves[2].Evaluate(0.5) - Vec3D(0.5, 0.5, 0)).Length(), 0.0, 1e-9);

    // A vertex that is not on the face: only the vertex record.
    model.vertices.Insert(7, SolidModel::Vertex{Vec3D(), 0});
    model.MoveFaceVertex(1, 7, Vec3D(5, 5, 5));
    EXPECT_EQ(model.GetVertexPoint(7).x, 5.0);
}

// --- Topological edges --------------------------------------------------------------------------

class StubRecon : public TopoRecon {
public:
    StubRecon() : TopoRecon(150.0, 1) {}
    SideFrameResult SideFrame(int, int, int) override { return {}; }
    SideTangentResult SideTangent(int, int, bool, int) override { return {}; }
    KTools::Vec3D VertexPosition(int) override { return {}; }
    KTools::Vec3D FaceNormal(int, int, int) override { return {}; }

    void Chain(std::initializer_list<UPair<int>> pairs)
    {
        IdSet& set = edgeChains.Append();
        for (const UPair<int>& p : pairs) set.members.Insert(GetEdgeId(p.first, p.second), 1);
    }
    void Ends(std::initializer_list<int> vertices)
    {
        IdSet& set = edgeEnds.Append();
        for (const int v : vertices) set.members.Insert(v, 1);
    }
};

// Vertices 1..n along x at the given positions, joined by faces so the model knows the edges.
void AddPolyline(SolidModel& model, const std::vector<double>& xs, bool closed)
{
    for (int i = 0; i < static_cast<int>(xs.size()); ++i)
        model.vertices.Insert(i + 1, SolidModel::Vertex{Vec3D(xs[i], closed ? std::sin(i * 1.0) : 0.0, 0.0), 0});
    const int n = static_cast<int>(xs.size());
    for (int i = 0; i + 1 < n + (closed ? 1 : 0); ++i) model.GetEdgeId(i + 1, (i + 1) % n + 1);
}

TEST(TopoEdges, ChainsBecomeOrderedPaths)
{
    SolidModel model;
    AddPolyline(model, {0.0, 1.0, 1.005, 2.005}, false);
    StubRecon recon;
    recon.Chain({{2, 3}, {3, 4}, {1, 2}});  // out of order; the first member sets the direction
    Dict<int, int> topoEdgeOfEdge;
    int counter = 1;
    model.BuildTopoEdges(recon, counter, topoEdgeOfEdge);
    EXPECT_EQ(counter, 2);
    EXPECT_EQ(topoEdgeOfEdge.Count(), 3);
    const SolidModel::TopoEdge& e = *model.topoEdges.Lookup(1);
    ASSERT_EQ(e.segments.Count(), 3);
    EXPECT_EQ(e.first, 1);
    EXPECT_EQ(e.afterFirst, 2);
    EXPECT_EQ(e.beforeSecond, 3);
    EXPECT_EQ(e.second, 4);
    for (int k = 0; k + 1 < 3; ++k) EXPECT_EQ(e.segments[k].second, e.segments[k + 1].first);
    EXPECT_EQ(e.segments[1].edge, *model.edgeIds.Lookup(UPair<int>{2, 3}));
    // Lengths 1, 0.005, 1: the middle one is tiny; straight resampling keeps the line.
    ASSERT_NE(e.spline, nullptr);
    EXPECT_NEAR((e.spline->Evaluate(0.0) - Vec3D(0, 0, 0)).Length(), 0.0, 1e-12);
    EXPECT_NEAR((e.spline->Evaluate(1.0) - Vec3D(2.005, 0, 0)).Length(), 0.0, 1e-12);
    EXPECT_EQ(e.segments[0].t0, 0.0);
    EXPECT_EQ(e.segments[2].t1, 1.0);
    EXPECT_NEAR(e.segments[0].t1, 1.0 / 2.005, 1e-3);

    // One straight segment: a two-point spline from the smaller to the larger vertex id.
    SolidModel one;
    AddPolyline(one, {0.0, 3.0}, false);
    StubRecon single;
    single.Chain({{2, 1}});
    Dict<int, int> map;
    int next = 5;
    one.BuildTopoEdges(single, next, map);
    const SolidModel::TopoEdge& s = *one.topoEdges.Lookup(5);
    EXPECT_EQ(s.first, 1);
    EXPECT_EQ(s.second, 2);
    EXPECT_NEAR((s.spline->Evaluate(0.5) - Vec3D(1.5, 0, 0)).Length(), 0.0, 1e-12);
    EXPECT_EQ(V(one.GetTopoEdgeIds()), std::vector<int>{5});
}

TEST(TopoEdges, ClosedChainStartsAtAnEdgeEnd)
{
    SolidModel model;
    AddPolyline(model, {0.0, 1.0, 2.0, 3.0, 4.0}, true);
    StubRecon recon;
    recon.Chain({{1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 1}});
    recon.Ends({3});
    Dict<int, int> topoEdgeOfEdge;
    int counter = 1;
    model.BuildTopoEdges(recon, counter, topoEdgeOfEdge);
    const SolidModel::TopoEdge& e = *model.topoEdges.Lookup(1);
    EXPECT_EQ(e.first, 3);
    EXPECT_EQ(e.second, 3);
    EXPECT_EQ(e.segments.Count(), 5);
    EXPECT_EQ(e.segments[0].t0, 0.0);
    EXPECT_EQ(e.segments[-1].t1, 1.0);
}

TEST(TopoEdges, ChainThatIsNotOnePathThrows)
{
    SolidModel model;
    AddPolyline(model, {0.0, 1.0, 2.0, 3.0, 4.0}, false);
    StubRecon recon;
    recon.Chain({{1, 2}, {4, 5}});  // two separate runs: the second can never attach
    Dict<int, int> topoEdgeOfEdge;
    int counter = 1;
    EXPECT_THROW(model.BuildTopoEdges(recon, counter, topoEdgeOfEdge), SolidModel::TopoOrientError);
}

}  // namespace
}  // namespace Msh3D

namespace Msh3D {
namespace {

// A flat face over the unit parameter triangle (x = u, y = v) with the given loop and (u, v).
TrimmedFace FlatFace(int id, const List<int>& loop, const std::vector<KTools::Vec2D>& uv)
{
    const Vec3D corners[3] = {Vec3D(0, 1, 0), Vec3D(0, 0, 0), Vec3D(1, 0, 0)};
    const Vec3D normals[3] = {Vec3D(0, 0, 1), Vec3D(0, 0, 1), Vec3D(0, 0, 1)};
    const KTools::CubicBezSurf surface(corners, normals);
    List<KTools::BSpline3D> sides;
    const int n = loop.Count();
    for (int i = 0; i < n; ++i) {
        const KTools::Vec2D a = uv[i];
        const KTools::Vec2D b = uv[(i + 1) % n];
        sides.Append(KTools::BSpline3D(List<Vec3D>{Vec3D(a.x, a.y, 0), Vec3D(b.x, b.y, 0)}, false));
    }
    TrimmedFace face(id, surface, loop, sides, 0, -1);
    face.params.Clear();
    for (const KTools::Vec2D& p : uv) face.params.Append(p);
    return face;
}

TEST(SolidModelEdits, RemoveFaceSpikesByTipPosition)
{
    // Tip 5 outside the polygon of the other parameter points: the spike goes.
    SolidModel outside;
    outside.AddTrimmedFace(1, 1, FlatFace(1, L({1, 2, 5, 2, 3}), {{0.1, 0.1}, {0.8, 0.1}, {0.95, 0.02}, {0.8, 0.1}, {0.1, 0.8}}));
    outside.RemoveFaceSpikes();
    EXPECT_EQ(V(outside.GetFaceVertices(1)), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(V(outside.FindFaceGeometry(1)->vertexIds), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(V(outside.GetVertexFaces(2)), std::vector<int>{1});
    EXPECT_FALSE(outside.edges.Contains(*outside.edgeIds.Lookup(UPair<int>{2, 5})));
    // Vertex 2 has no other face: it keeps its place, re-projected onto its own face.
    EXPECT_NEAR((outside.GetVertexPoint(2) - Vec3D(0.8, 0.1, 0)).Length(), 0.0, 1e-9);

    // Tip inside: the face stays as it is.
    SolidModel inside;
    inside.AddTrimmedFace(1, 1, FlatFace(1, L({1, 2, 5, 2, 3}), {{0.1, 0.1}, {0.8, 0.1}, {0.3, 0.3}, {0.8, 0.1}, {0.1, 0.8}}));
    inside.RemoveFaceSpikes();
    EXPECT_EQ(inside.GetFaceVertices(1).Count(), 5);

    // A four-vertex face with a spike is deleted.
    SolidModel four;
    four.AddTrimmedFace(1, 1, FlatFace(1, L({1, 2, 5, 2}), {{0.1, 0.1}, {0.8, 0.1}, {0.9, 0.05}, {0.8, 0.1}}));
    four.RemoveFaceSpikes();
    EXPECT_FALSE(four.HasFace(1));
    EXPECT_EQ(four.FindFaceGeometry(1), nullptr);
}

TEST(SolidModelEdits, ReplaceVertexFromTheSteepestNeighbour)
{
    // Vertex 2 is shared by a face in z = 0 and by a wall in y = 0 whose parameters put it
    // at (0.5, 0, 0.25): the vertex takes the wall's position on every face through it.
    SolidModel model;
    model.AddTrimmedFace(1, 1, FlatFace(1, L({1, 2, 3}), {{0.1, 0.1}, {0.5, 0.0}, {0.1, 0.8}}));
    const Vec3D wallCorners[3] = {Vec3D(0, 0, 1), Vec3D(0, 0, 0), Vec3D(1, 0, 0)};
    const Vec3D wallNormals[3] = {Vec3D(0, -1, 0), Vec3D(0, -1, 0), Vec3D(0, -1, 0)};
    const KTools::CubicBezSurf wall(wallCorners, wallNormals);
    List<KTools::BSpline3D> sides;
    const std::vector<KTools::Vec2D> uv = {{0.5, 0.25}, {0.1, 0.1}, {0.9, 0.05}};
    for (int i = 0; i < 3; ++i)
        sides.Append(KTools::BSpline3D(List<Vec3D>{Vec3D(uv[i].x, uv[i].y, 0), Vec3D(uv[(i + 1) % 3].x, uv[(i + 1) % 3].y, 0)}, false));
    TrimmedFace wallFace(2, wall, L({2, 7, 8}), sides, 0, -1);
    wallFace.params.Clear();
    for (const KTools::Vec2D& p : uv) wallFace.params.Append(p);
    model.AddTrimmedFace(2, 2, wallFace);  // flags 2: vertex 2 keeps its first position
    model.vertexFaces.Lookup(2)->Append(1);  // a repeated entry, as a cut spike leaves it
    model.ReplaceVertexFromNeighbour(1, 2);
    EXPECT_EQ(V(model.GetVertexFaces(2)), (std::vector<int>{1, 2}));
    const Vec3D expected = wall.Evaluate(0.5, 0.25);
    EXPECT_NEAR((model.GetVertexPoint(2) - expected).Length(), 0.0, 1e-12);
    const TrimmedFace& own = *model.FindFaceGeometry(1);
    const Vec3D onOwn = own.surface.Evaluate(own.params[1].x, own.params[1].y);
    EXPECT_NEAR(onOwn.x, expected.x, 1e-9);  // its projection onto the face's own plane
}

}  // namespace
}  // namespace Msh3D

namespace Msh3D {
namespace {

TEST(RadialOrder, NarrowFanTiesWithTheStartingBound)
{
    // Three faces within 0.012 rad of each other round edge (1, 2): seen from the first, the
    // other two tie with the starting bound of the "before" search. The tie is the only
    // candidate then, not a missing use.
    SolidModel model;
    const double angles[3] = {0.0, 0.010, 0.012};
    for (int k = 0; k < 3; ++k) {
        const int ids[3] = {1, 2, 10 + k};
        const Vec3D corners[3] = {Vec3D(0, 0, 0), Vec3D(0, 0, 1), Vec3D(std::cos(angles[k]), std::sin(angles[k]), 0.5)};
        model.AddTriangle(100 + k, 1, -1, -1, ids, corners, false);
    }
    const int e = model.FindEdge(1, 2);
    int before = 0;
    int after = 0;
    model.FindAngularNeighbours(100, e, before, after);
    // Both lie within the tie band of each other: either is a valid neighbour, never 0.
    EXPECT_TRUE(before == 101 || before == 102) << before;
    EXPECT_TRUE(after == 101 || after == 102) << after;
}

}  // namespace
}  // namespace Msh3D
