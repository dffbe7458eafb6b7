// The model and template display builders, checked against the model data they draw: the cells,
// facets and edges of structured blocks counted by hand, the crack fronts given, the radius of
// the outermost ring of a hand-built template. No display is opened: the builders only fill
// groups.
#include "display/model_display.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/app/kel_core.hpp"
#include "display/display_object.hpp"
#include "flaws/shapes/flaw_geometry.hpp"
#include "flaws/recon/geom_recon.hpp"
#include "flaws/recon/mesh_boundary_3d.hpp"
#include "ktools/fem/crack_face.hpp"
#include "fracture/params/iterators/crack_tip_fields.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/geometry/cubic_bez_surf.hpp"
#include "ktools/spatial/search_tree_poly.hpp"
#include "ktools/spatial/search_tree_spline.hpp"
#include "mesh_common/template_params.hpp"
#include "records/history/crack_growth.hpp"
#include "testsupport/core/core_state.hpp"
#include "testsupport/fracture/exact_field_template.hpp"
#include "testsupport/fem/structured_block.hpp"

namespace {

using KTools::CubicBezSurf;
using KTools::FemModel;
using KTools::List;
using KTools::Vec3D;

using SurfaceSlot = std::unique_ptr<KTools::SearchTreeSpline>;
using FacetSlot = std::unique_ptr<KTools::SearchTreePoly>;

const DisplayObject::Group* FindGroup(const DisplayObject& display, const char* name)
{
    return display.Groups().Lookup(KTools::String(name));
}

template <class T>
int CountOf(const std::unique_ptr<KTools::List<T>>& list)
{
    return list ? list->Count() : 0;
}

double Area(const DisplayObject::Triangle& t)
{
    return 0.5 * (t.pts[1] - t.pts[0]).Cross(t.pts[2] - t.pts[0]).Length();
}

Vec3D Normal(const DisplayObject::Triangle& t) { return (t.pts[1] - t.pts[0]).Cross(t.pts[2] - t.pts[0]); }

// A reconstruction of the box [0, size] cut into nx x ny x nz bricks; `regionOf` gives each
// element's region from its cell centre.
template <class RegionOf>
std::unique_ptr<GeomRecon> ReconOf(const FemModel& model, RegionOf regionOf);

template <class RegionOf>
std::unique_ptr<GeomRecon> BlockRecon(const Vec3D& origin, const Vec3D& size, int nx, int ny, int nz, RegionOf regionOf,
                                      FemModel* keep = nullptr)
{
    FemModel local;
    FemModel& model = keep ? *keep : local;
    KelTest::BlockMesher(model).AddBlock(origin, size, nx, ny, nz, FemModel::kBrick8);
    return ReconOf(model, regionOf);
}

// The reconstruction of a model of eight-node bricks; `regionOf` gives each element's region
// from its cell centre.
template <class RegionOf>
std::unique_ptr<GeomRecon> ReconOf(const FemModel& model, RegionOf regionOf)
{
    auto recon = std::make_unique<GeomRecon>();
    for (auto it = model.nodes.Begin(); it.Valid(); it.Next()) {
        const Vec3D& p = it.Value().position;
        recon->AddNode(it.Key(), p.x, p.y, p.z, false);
    }
    for (auto it = model.elems.Begin(); it.Valid(); it.Next()) {
        Vec3D centre;
        for (const int id : it.Value().nodes) centre += model.FindNode(id)->position;
        centre = centre * (1.0 / it.Value().nodes.Count());
        recon->AddElement(it.Key(), regionOf(centre), GeomRecon::kBrick, 0, it.Value().nodes);
    }
    recon->Reconstruct(false);
    return recon;
}

std::unique_ptr<GeomRecon> PlainBlock(int nx, int ny, int nz, FemModel* keep = nullptr)
{
    return BlockRecon(Vec3D(0, 0, 0), Vec3D(nx, ny, nz), nx, ny, nz, [](const Vec3D&) { return 1; }, keep);
}

// --- The groups of a plain block -------------------------------------------------------------

// A 2 x 3 x 1 box of unit cells. Its boundary has 2 (6 + 2 + 3) = 22 quadrilateral facets, each
// reconstructed as two triangular faces, so 44 faces of nine triangles; its boundary grid has
// V = 24 - 0 nodes and, by Euler's formula on the closed surface, E = V + F - 2 = 44 edges.
TEST(ModelDisplayTest, PlainBlockGivesTheGroupsOfItsFacetsAndEdges)
{
    const int nx = 2, ny = 3, nz = 1;
    auto recon = PlainBlock(nx, ny, nz);
    SurfaceSlot surface;
    FacetSlot facets;
    std::unique_ptr<DisplayObject> display = BuildModelDisplay(*recon, nullptr, surface, facets);

    const int quads = 2 * (nx * ny + ny * nz + nx * nz);
    const int boundaryNodes = (nx + 1) * (ny + 1) * (nz + 1) - std::max(nx - 1, 0) * std::max(ny - 1, 0) * std::max(nz - 1, 0);
    const int meshEdges = boundaryNodes + quads - 2;

    const DisplayObject::Group* solid = FindGroup(*display, "solid");
    ASSERT_NE(solid, nullptr);
    EXPECT_TRUE(solid->visible);
    EXPECT_EQ(CountOf(solid->triangles), 9 * 2 * quads);
    EXPECT_EQ(CountOf(solid->markers), 0);  // no retained nodes

    // The model edges are the box's twelve edges: their vectors lie on them and cover each once.
    double edgeLength = 0.0;
    for (const DisplayObject::Vector& v : *solid->vectors) {
        edgeLength += (v.head - v.tail).Length();
        for (const Vec3D& p : {v.tail, v.head}) {
            int onFaces = 0;
            onFaces += std::abs(p.x) < 1e-9 || std::abs(p.x - nx) < 1e-9;
            onFaces += std::abs(p.y) < 1e-9 || std::abs(p.y - ny) < 1e-9;
            onFaces += std::abs(p.z) < 1e-9 || std::abs(p.z - nz) < 1e-9;
            EXPECT_GE(onFaces, 2) << p.x << " " << p.y << " " << p.z;
        }
    }
    EXPECT_NEAR(edgeLength, 4.0 * (nx + ny + nz), 1e-9);

    // The surface triangles cover the box's surface once.
    double area = 0.0;
    for (const DisplayObject::Triangle& t : *solid->triangles) area += Area(t);
    EXPECT_NEAR(area, 2.0 * (nx * ny + ny * nz + nx * nz), 1e-9);

    const DisplayObject::Group* mesh = FindGroup(*display, "mesh");
    ASSERT_NE(mesh, nullptr);
    EXPECT_FALSE(mesh->visible);
    EXPECT_EQ(CountOf(mesh->triangles), 2 * quads);  // a quadrilateral is stored as two triangles
    EXPECT_EQ(CountOf(mesh->vectors), meshEdges);
    EXPECT_EQ(FindGroup(*display, "fronts"), nullptr);

    // The picking trees: every exterior face in the surface tree, every facet and its corners in
    // the facet tree; the display picks through the smooth surface.
    ASSERT_TRUE(surface);
    ASSERT_TRUE(facets);
    EXPECT_EQ(surface->ids.Count(), 2 * quads);
    EXPECT_EQ(facets->polygons.Count(), quads);
    EXPECT_EQ(facets->vertices.Count(), boundaryNodes);
    for (int k = 0; k < quads; ++k) EXPECT_NE(facets->polygons.Lookup(k), nullptr) << k;
    EXPECT_EQ(display->PickMode(), 2);
}

// Retained nodes become markers at their points; a rebuild replaces the trees in the slots.
TEST(ModelDisplayTest, RetainedNodesAreMarkedAndRebuildsReplaceTheTrees)
{
    FemModel model;
    KelTest::BlockMesher(model).AddBlock(Vec3D(0, 0, 0), Vec3D(1, 1, 1), 1, 1, 1, FemModel::kBrick8);
    GeomRecon recon;
    std::set<int> retained = {1, 3};
    for (auto it = model.nodes.Begin(); it.Valid(); it.Next()) {
        const Vec3D& p = it.Value().position;
        recon.AddNode(it.Key(), p.x, p.y, p.z, retained.count(it.Key()) > 0);
    }
    for (auto it = model.elems.Begin(); it.Valid(); it.Next())
        recon.AddElement(it.Key(), 1, GeomRecon::kBrick, 0, it.Value().nodes);
    recon.Reconstruct(false);

    SurfaceSlot surface;
    FacetSlot facets;
    auto first = BuildModelDisplay(recon, nullptr, surface, facets);
    const KTools::SearchTreeSpline* firstSurface = surface.get();
    const KTools::SearchTreePoly* firstFacets = facets.get();
    const DisplayObject::Group* solid = FindGroup(*first, "solid");
    ASSERT_NE(solid, nullptr);
    ASSERT_EQ(CountOf(solid->markers), 2);
    std::set<std::vector<double>> expected, got;
    for (const int id : retained) {
        const Vec3D& p = model.FindNode(id)->position;
        expected.insert({p.x, p.y, p.z});
    }
    for (const DisplayObject::Marker& m : *solid->markers) got.insert({m.pos.x, m.pos.y, m.pos.z});
    EXPECT_EQ(got, expected);

    auto second = BuildModelDisplay(recon, nullptr, surface, facets);
    EXPECT_NE(surface.get(), firstSurface);
    EXPECT_NE(facets.get(), firstFacets);
    EXPECT_EQ(surface->ids.Count(), 12);
    EXPECT_EQ(facets->polygons.Count(), 6);
}

// A build that fails (here a facet corner missing from the node table, found after the surface
// tree is made) leaves both slots with the trees they held: the caller's old display still
// refers to them.
TEST(ModelDisplayTest, FailedBuildKeepsTheTreesInTheSlots)
{
    auto recon = PlainBlock(1, 1, 1);
    SurfaceSlot surface;
    FacetSlot facets;
    auto old = BuildModelDisplay(*recon, nullptr, surface, facets);
    const KTools::SearchTreeSpline* oldSurface = surface.get();
    const KTools::SearchTreePoly* oldFacets = facets.get();
    recon->GetOriginalFaces();
    recon->nodes.Remove(1);
    EXPECT_THROW(BuildModelDisplay(*recon, nullptr, surface, facets), GeomRecon::UnknownNodeId);
    EXPECT_EQ(surface.get(), oldSurface);
    EXPECT_EQ(facets.get(), oldFacets);
    EXPECT_EQ(surface->ids.Count(), 12);
}

// --- Surface subdivision ---------------------------------------------------------------------

// Flat faces on the plane z = 0: face k is the triangle a, b, c moved by k along x.
std::unique_ptr<GeomRecon> FlatFaces(int count)
{
    auto recon = std::make_unique<GeomRecon>();
    for (int k = 0; k < count; ++k) {
        const Vec3D corners[3] = {Vec3D(k, 1, 0), Vec3D(k, 0, 0), Vec3D(k + 1, 0, 0)};
        const Vec3D normals[3] = {Vec3D(0, 0, 1), Vec3D(0, 0, 1), Vec3D(0, 0, 1)};
        recon->patches.Insert(k, std::make_unique<CubicBezSurf>(corners, normals));
    }
    return recon;
}

// Up to 10000 faces each face is drawn as nine triangles, above it as one: 10000 faces give
// 90000 triangles, 10001 give 10001.
TEST(ModelDisplayTest, SubdivisionStopsAboveTenThousandFaces)
{
    for (const auto& [faces, triangles] : std::map<int, int>{{10000, 90000}, {10001, 10001}, {1, 9}}) {
        auto recon = FlatFaces(faces);
        SurfaceSlot surface;
        FacetSlot facets;
        auto display = BuildModelDisplay(*recon, nullptr, surface, facets);
        const DisplayObject::Group* solid = FindGroup(*display, "solid");
        ASSERT_NE(solid, nullptr);
        EXPECT_EQ(CountOf(solid->triangles), triangles) << faces;
        // Either way the triangles cover each face (area 1/2) once and face up.
        double area = 0.0;
        for (const DisplayObject::Triangle& t : *solid->triangles) {
            area += Area(t);
            EXPECT_GT(Normal(t).z, 0.0);
        }
        EXPECT_NEAR(area, 0.5 * faces, 1e-9 * faces) << faces;
    }
}

// A flat face drawn flat goes through its corners in the order (0, 1), (0, 0), (1, 0).
TEST(ModelDisplayTest, FlatFaceRunsThroughItsCornersInOrder)
{
    auto recon = FlatFaces(10001);
    SurfaceSlot surface;
    FacetSlot facets;
    auto display = BuildModelDisplay(*recon, nullptr, surface, facets);
    std::set<std::vector<double>> triangles;
    for (const DisplayObject::Triangle& t : *FindGroup(*display, "solid")->triangles)
        triangles.insert({t.pts[0].x, t.pts[0].y, t.pts[1].x, t.pts[1].y, t.pts[2].x, t.pts[2].y});
    for (const int k : {0, 5000, 10000}) {
        const double x = k;
        EXPECT_EQ(triangles.count({x, 1.0, x, 0.0, x + 1.0, 0.0}), 1u) << k;
    }
}

// The nine triangles sit on the thirds grid (at four decimals) of the face, in the given order,
// all with the corner triangle's orientation. On a flat face the point at (u, v) is
// u C + v A + (1 - u - v) B for the corners A (0, 1), B (0, 0), C (1, 0).
TEST(ModelDisplayTest, BezierTriangleIsNineTrianglesOnTheThirdsGrid)
{
    const Vec3D A(0.2, 3.0, 1.0), B(-1.0, 0.5, 0.0), C(2.0, -0.5, 2.0);
    const Vec3D n = (B - A).Cross(C - A).Normalized();
    const Vec3D corners[3] = {A, B, C};
    const Vec3D normals[3] = {n, n, n};
    const CubicBezSurf face(corners, normals);
    DisplayObject display;
    display.BeginGroup("g");
    AddBezierTriangle(display, face);
    display.EndGroup();
    const DisplayObject::Group* g = FindGroup(display, "g");
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(CountOf(g->triangles), 9);

    const double uv[10][2] = {{0, 1},           {0, 0.6667},      {0.3333, 0.6667}, {0, 0.3333}, {0.3333, 0.3333},
                              {0.6667, 0.3333}, {0, 0},           {0.3333, 0},      {0.6667, 0}, {1, 0}};
    const int order[9][3] = {{0, 1, 2}, {1, 3, 4}, {4, 2, 1}, {2, 4, 5}, {3, 6, 7},
                             {7, 4, 3}, {4, 7, 8}, {8, 5, 4}, {5, 8, 9}};
    auto at = [&](int k) { return uv[k][0] * C + uv[k][1] * A + (1.0 - uv[k][0] - uv[k][1]) * B; };
    const Vec3D cornerNormal = (B - A).Cross(C - A);
    double area = 0.0;
    for (int t = 0; t < 9; ++t) {
        const DisplayObject::Triangle& tri = (*g->triangles)[t];
        for (int i = 0; i < 3; ++i) EXPECT_NEAR((tri.pts[i] - at(order[t][i])).Length(), 0.0, 1e-12) << t << " " << i;
        EXPECT_GT(Normal(tri).Dot(cornerNormal), 0.0) << t;
        area += Area(tri);
    }
    EXPECT_NEAR(area, 0.5 * cornerNormal.Length(), 1e-12);
}

// --- Crack fronts ----------------------------------------------------------------------------

CrackFront Front(const Vec3D& start, const Vec3D& stop, const std::vector<Vec3D>& points)
{
    CrackFront front;
    front.Start = start;
    front.Stop = stop;
    for (const Vec3D& p : points) {
        FrontPoint fp;
        fp.Coord = p;
        front.points.Append(fp);
    }
    return front;
}

// Start to the first point, point to point, the last point to Stop; a front without points runs
// through the origin. Every front of every step is drawn, the earlier steps' lighter and thinner.
TEST(ModelDisplayTest, FrontsAreChainsFromStartToStop)
{
    const Vec3D s(-1, 0, 0), e(3, 0, 0), p0(0, 1, 0), p1(1, 2, 0), p2(2, 2, 1);
    CrackGrowth history;
    history.steps.AppendDefault();
    history.steps[0].fronts.Append(Front(s, e, {p0, p1}));
    history.steps[0].fronts.Append(Front(s, e, {p2}));
    history.steps.AppendDefault();
    history.steps[1].fronts.Append(Front(s, e, {}));
    const std::vector<std::pair<Vec3D, Vec3D>> expected = {{s, p0}, {p0, p1}, {p1, e}, {s, p2},
                                                           {p2, e}, {s, Vec3D()}, {Vec3D(), e}};

    auto recon = PlainBlock(1, 1, 1);
    SurfaceSlot surface;
    FacetSlot facets;
    auto display = BuildModelDisplay(*recon, &history, surface, facets);
    const DisplayObject::Group* fronts = FindGroup(*display, "fronts");
    ASSERT_NE(fronts, nullptr);
    EXPECT_FALSE(fronts->visible);
    ASSERT_EQ(CountOf(fronts->vectors), int(expected.size()));
    for (int k = 0; k < int(expected.size()); ++k) {
        EXPECT_EQ((*fronts->vectors)[k].tail, expected[k].first) << k;
        EXPECT_EQ((*fronts->vectors)[k].head, expected[k].second) << k;
        // The current step's (the last two) blue at width 3, the earlier step's in their own
        // colour at width 2.5.
        const KELView::Color& c = (*fronts->vectors)[k].color;
        const bool current = k >= 5;
        EXPECT_EQ(c, current ? CrackFrontColor() : EarlierCrackFrontColor()) << k;
        EXPECT_EQ((*fronts->vectors)[k].width, current ? 3.0f : 2.5f) << k;
    }
    // The earlier fronts are seen on the red crack faces and beside the black mesh edges: a
    // contrast ratio of relative luminances (sRGB, as for text on a ground) of at least 3 to each.
    auto luminance = [](const KELView::Color& c) {
        auto linear = [](float v) { return v <= 0.04045f ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
    };
    auto contrast = [&](const KELView::Color& a, const KELView::Color& b) {
        const double la = luminance(a), lb = luminance(b);
        return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
    };
    const KELView::Color black{0.0f, 0.0f, 0.0f, 1.0f};
    EXPECT_GE(contrast(EarlierCrackFrontColor(), CrackFaceColor()), 3.0);
    EXPECT_GE(contrast(EarlierCrackFrontColor(), black), 3.0);
    EXPECT_GE(contrast(EarlierCrackFrontColor(), CrackFrontColor()), 3.0);  // not taken for the current front
}

// Two triangular facets sharing an edge: five edge vectors, not six.
TEST(ModelDisplayTest, SharedFacetEdgeIsDrawnOnce)
{
    GeomRecon recon;
    recon.AddNode(1, 0, 0, 0, false);
    recon.AddNode(2, 1, 0, 0, false);
    recon.AddNode(3, 1, 1, 0, false);
    recon.AddNode(4, 0, 1, 0, false);
    const int a[3] = {1, 2, 3}, b[3] = {1, 3, 4};
    recon.AddSurfaceFacet(1, 3, a, -1, 1, false);
    recon.AddSurfaceFacet(2, 3, b, -1, 1, false);
    recon.Reconstruct(false);
    SurfaceSlot surface;
    FacetSlot facets;
    auto display = BuildModelDisplay(recon, nullptr, surface, facets);
    const DisplayObject::Group* mesh = FindGroup(*display, "mesh");
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(CountOf(mesh->triangles), 2);
    EXPECT_EQ(CountOf(mesh->vectors), 5);
}

// --- Colour by region ------------------------------------------------------------------------

// The table of region colours, entry by entry.
TEST(ModelDisplayTest, RegionColourTable)
{
    const float rgb[14][3] = {{0, 0, 1},   {0, 1, 0},   {1, 0, 0},     {1, 1, 0},   {1, 0, 1},
                              {0, 1, 1},   {1, 0.5, 0}, {1, 0.5, 0.5}, {0.5, 1, 0.5}, {0.5, 0, 1},
                              {0, 0.5, 0.5}, {0, 0.5, 1}, {0, 1, 0.5},   {0, 1, 0.5}};
    for (int k = 0; k < 14; ++k)
        EXPECT_EQ(RegionColorTable()[k], KELView::Color(rgb[k][0], rgb[k][1], rgb[k][2], 1.0f)) << k;
}

// Two unit cells side by side along x, of the given regions: 10 outer quadrilaterals and the
// shared one, 22 triangular faces. Coloured by region, each cell's group draws its 12 faces
// (the shared ones twice in all, once per side) in the colour of its region.
struct TwoCells {
    std::unique_ptr<GeomRecon> recon;
    explicit TwoCells(int left, int right)
        : recon(BlockRecon(Vec3D(0, 0, 0), Vec3D(2, 1, 1), 2, 1, 1,
                           [&](const Vec3D& c) { return c.x < 1.0 ? left : right; }))
    {
    }
};

std::map<std::vector<float>, int> ColourCounts(const DisplayObject::Group& g)
{
    std::map<std::vector<float>, int> counts;
    for (const DisplayObject::Triangle& t : *g.triangles) ++counts[{t.color.r, t.color.g, t.color.b, t.color.a}];
    return counts;
}

std::vector<float> Rgba(const KELView::Color& c) { return {c.r, c.g, c.b, c.a}; }

TEST(ModelDisplayTest, ColourByRegionDrawsEachFaceGroupInItsColour)
{
    struct Case {
        int left, right;
        std::vector<float> leftColour, rightColour;
    };
    const std::vector<Case> cases = {
        {1, 2, {0, 1, 0, 1}, {1, 0, 0, 1}},
        {0, 14, {0, 0, 1, 1}, {0, 0, 1, 1}},      // 14 wraps to blue
        {12, 13, {0, 1, 0.5, 1}, {0, 1, 0.5, 1}},  // the two equal entries
    };
    for (const Case& c : cases) {
        TwoCells cells(c.left, c.right);
        SurfaceSlot surface;
        FacetSlot facets;
        auto plain = BuildModelDisplay(*cells.recon, nullptr, surface, facets, false);
        EXPECT_EQ(CountOf(FindGroup(*plain, "solid")->triangles), 9 * 22);
        auto coloured = BuildModelDisplay(*cells.recon, nullptr, surface, facets, true);
        const DisplayObject::Group& solid = *FindGroup(*coloured, "solid");
        ASSERT_EQ(CountOf(solid.triangles), 9 * 24) << c.left;
        std::map<std::vector<float>, int> expected;
        expected[c.leftColour] += 9 * 12;
        expected[c.rightColour] += 9 * 12;
        EXPECT_EQ(ColourCounts(solid), expected) << c.left << " " << c.right;

        // The shared face x = 1 is drawn once from each side, facing opposite ways.
        double plusX = 0.0, minusX = 0.0;
        for (const DisplayObject::Triangle& t : *solid.triangles) {
            bool shared = true;
            for (const Vec3D& p : t.pts) shared = shared && std::abs(p.x - 1.0) < 1e-9;
            if (!shared) continue;
            (Normal(t).x > 0 ? plusX : minusX) += Area(t);
        }
        EXPECT_NEAR(plusX, 1.0, 1e-9);
        EXPECT_NEAR(minusX, 1.0, 1e-9);
    }
}

// Two face groups of one region number: no colour is pushed, the faces keep the display's
// polygon colour, and each group still draws its own faces.
TEST(ModelDisplayTest, OneRegionNumberPushesNoColour)
{
    // Two cells apart (a gap between x = 1 and x = 2): two face groups, both region 3.
    FemModel model;
    KelTest::BlockMesher mesher(model);
    mesher.AddBlock(Vec3D(0, 0, 0), Vec3D(1, 1, 1), 1, 1, 1, FemModel::kBrick8);
    mesher.AddBlock(Vec3D(2, 0, 0), Vec3D(1, 1, 1), 1, 1, 1, FemModel::kBrick8);
    GeomRecon recon;
    for (auto it = model.nodes.Begin(); it.Valid(); it.Next()) {
        const Vec3D& p = it.Value().position;
        recon.AddNode(it.Key(), p.x, p.y, p.z, false);
    }
    for (auto it = model.elems.Begin(); it.Valid(); it.Next())
        recon.AddElement(it.Key(), 3, GeomRecon::kBrick, 0, it.Value().nodes);
    recon.Reconstruct(false);

    SurfaceSlot surface;
    FacetSlot facets;
    auto plain = BuildModelDisplay(recon, nullptr, surface, facets, false);
    const std::map<std::vector<float>, int> plainColours = ColourCounts(*FindGroup(*plain, "solid"));
    ASSERT_EQ(plainColours.size(), 1u);
    auto coloured = BuildModelDisplay(recon, nullptr, surface, facets, true);
    EXPECT_EQ(ColourCounts(*FindGroup(*coloured, "solid")), plainColours);
    EXPECT_EQ(CountOf(FindGroup(*coloured, "solid")->triangles), 9 * 24);
}

// A face group that has no region number, beside one that has: the table has no entry for it,
// so it keeps the current polygon colour while the other takes its region's.
TEST(ModelDisplayTest, FaceGroupWithoutRegionKeepsTheCurrentColour)
{
    TwoCells cells(1, 2);
    GeomRecon& recon = *cells.recon;
    int rightGroup = -1;
    for (auto it = recon.boundary->group_region.Begin(); it.Valid(); it.Next())
        if (it.Value() == 2) rightGroup = it.Key();
    ASSERT_GE(rightGroup, 0);
    recon.boundary->group_region.Remove(rightGroup);

    SurfaceSlot surface;
    FacetSlot facets;
    auto plain = BuildModelDisplay(recon, nullptr, surface, facets, false);
    const std::vector<float> current = Rgba((*FindGroup(*plain, "solid")->triangles)[0].color);
    auto coloured = BuildModelDisplay(recon, nullptr, surface, facets, true);
    std::map<std::vector<float>, int> expected;
    expected[{0, 1, 0, 1}] += 9 * 12;
    expected[current] += 9 * 12;
    EXPECT_EQ(ColourCounts(*FindGroup(*coloured, "solid")), expected);
}

// --- The template display --------------------------------------------------------------------

// The core with a model holding one hand-built crack-front template (n positions, two rings,
// two layers), its front data handed over as the model's template records would give it.
class TemplateCore : public KCore::KELCore {
public:
    TemplateCore(bool symmetric)
        : field(FractureParams::testing::kE, FractureParams::testing::kNu),
          tpl(8, 2, 2, symmetric, field, FractureParams::testing::Vec3K{1.0, 0.0, 0.0}, 0.0, {1.0}, 1, 1)
    {
        KelTest::ModelsOf(*this).model = std::make_unique<FemModel>(tpl.model);
        KelTest::ModelsOf(*this).geomRecon = PlainBlock(1, 1, 1);
        KelTest::FlawsOf(*this).flawGeometry = std::make_unique<FlawGeometry>();
        KelTest::FlawsOf(*this).flawGeometry->symmetric = symmetric;
    }
    void GetTemplateFrontData(const FemModel&, List<TemplateNodes::FrontData>& fronts) override
    {
        fronts.Clear();
        fronts.Append(tpl.front);
    }

    FractureParams::IsotropicCTFields field;
    FractureParams::testing::Template tpl;
};

// The outer faces of the outermost ring lie on the cylinder of that ring's radius round the
// front: one quadrilateral per position and layer, each with its four outline vectors.
TEST(ModelDisplayTest, TemplateGroupHoldsTheOuterFacesOfTheOutermostRing)
{
    for (const bool symmetric : {false, true}) {
        TemplateCore core(symmetric);
        SurfaceSlot surface;
        FacetSlot facets;
        auto display = BuildTemplateDisplay(core, surface, facets);
        ASSERT_TRUE(core.CrackHistory());  // an empty history is made
        EXPECT_EQ(core.CrackHistory()->steps.Count(), 0);
        ASSERT_TRUE(core.StoredTemplates());
        ASSERT_TRUE(surface && facets);
        EXPECT_NE(FindGroup(*display, "fronts"), nullptr);
        EXPECT_NE(FindGroup(*display, "solid"), nullptr);

        const DisplayObject::Group* tg = FindGroup(*display, "template");
        ASSERT_NE(tg, nullptr) << symmetric;
        const int faces = core.tpl.n * 2;  // positions x layers
        EXPECT_EQ(CountOf(tg->triangles), 2 * faces) << symmetric;  // quadrilaterals as two triangles
        EXPECT_EQ(CountOf(tg->vectors), 4 * faces) << symmetric;
        const double radius = FractureParams::testing::Template::Rho(2);
        for (const DisplayObject::Vector& v : *tg->vectors)
            for (const Vec3D& g : {v.tail, v.head}) {
                // Back into the template's own frame: x, y across the front, z along it.
                const Vec3D d = g - core.tpl.offset;
                const double* Q[3] = {core.tpl.Q[0], core.tpl.Q[1], core.tpl.Q[2]};
                const Vec3D local(Q[0][0] * d.x + Q[0][1] * d.y + Q[0][2] * d.z,
                                  Q[1][0] * d.x + Q[1][1] * d.y + Q[1][2] * d.z,
                                  Q[2][0] * d.x + Q[2][1] * d.y + Q[2][2] * d.z);
                EXPECT_NEAR(std::hypot(local.x, local.y), radius, 1e-9) << symmetric;
                if (symmetric) {
                    EXPECT_GT(local.y, -1e-9);
                }
            }
    }
}

// Without a flaw the core's display has no template group, but still gets its defaults.
TEST(ModelDisplayTest, TemplateDisplayWithoutFlawIsTheModelDisplay)
{
    KCore::KELCore core;
    KelTest::ModelsOf(core).geomRecon = PlainBlock(1, 1, 1);
    SurfaceSlot surface;
    FacetSlot facets;
    auto display = BuildTemplateDisplay(core, surface, facets);
    EXPECT_EQ(FindGroup(*display, "template"), nullptr);
    EXPECT_NE(FindGroup(*display, "fronts"), nullptr);
    ASSERT_TRUE(core.StoredTemplates());
    EXPECT_EQ(core.StoredTemplates()->temp_type, TemplateParams::CRACK);
    EXPECT_EQ(CountOf(FindGroup(*display, "solid")->triangles), 9 * 12);
    EXPECT_EQ(FindGroup(*display, "crack"), nullptr);  // an uncracked model has no crack group
}

// --- The crack faces -------------------------------------------------------------------------

FemModel::CrackFace Face(int elemId, std::vector<int> nodes, int kind)
{
    List<int> ids;
    for (const int id : nodes) ids.Append(id);
    return FemModel::CrackFace(elemId, 0, ids, kind);
}

// Which corner lists lie on one crack face: the corners of a face in any order or three of
// them (a facet, or a triangle of a facet), never a mid-side node, never corners of two faces.
TEST(ModelDisplayTest, CrackFaceCornersTellTheFacetsOnOneFace)
{
    FemModel model;
    // A quadratic quadrilateral (corners 1-4, mid-sides 11-14), its mate (21-24, 31-34), a
    // quadratic triangle (corners 2, 3, 5, mid-sides 15-17) and a linear quadrilateral.
    model.crackFaces.Insert(10, Face(1, {1, 2, 3, 4, 11, 12, 13, 14}, FemModel::CrackFace::kMainFace));
    model.crackFaces.Insert(20, Face(2, {21, 24, 23, 22, 31, 32, 33, 34}, FemModel::CrackFace::kMateFace));
    model.crackFaces.Insert(30, Face(3, {2, 3, 5, 15, 16, 17}, FemModel::CrackFace::kMainFrontFace));
    model.crackFaces.Insert(40, Face(4, {41, 42, 43, 44}, FemModel::CrackFace::kMainFace));
    const CrackFaceCorners crack(model);
    EXPECT_FALSE(crack.Empty());

    struct Case {
        std::vector<int> corners;
        bool onOneFace;
    };
    const Case cases[] = {
        {{1, 2, 3, 4}, true},    {{4, 3, 2, 1}, true},   {{3, 1, 4}, true},     {{22, 23, 24, 21}, true},
        {{2, 3, 5}, true},       {{5, 3, 2}, true},      {{41, 43, 44}, true},  {{1, 2, 5}, false},
        {{1, 2, 3, 5}, false},   {{1, 2, 11}, false},    {{15, 16, 17}, false}, {{1, 2, 21}, false},
        {{1, 2, 99}, false},     {{99, 1, 2}, false},    {{1, 2}, false},
    };
    for (const Case& c : cases) {
        std::string text;
        for (const int id : c.corners) text += std::to_string(id) + " ";
        EXPECT_EQ(crack.OnOneFace(c.corners.data(), static_cast<int>(c.corners.size())), c.onOneFace) << text;
    }
    EXPECT_TRUE(CrackFaceCorners(FemModel()).Empty());
}

// A column of two unit bricks cut apart at z = 1 (the upper brick has nodes of its own there),
// the two faces of the cut in the crack-face table: the cut is drawn once per side in the group
// "crack", in the crack-face colour, and is in neither "solid" nor "mesh". The boundary is 12
// quadrilateral facets, each reconstructed as two triangular faces.
TEST(ModelDisplayTest, CrackFacesAreDrawnInTheirOwnGroupAndColour)
{
    FemModel model;
    KelTest::BlockMesher(model).AddBlock(Vec3D(0, 0, 0), Vec3D(1, 1, 2), 1, 1, 2, FemModel::kBrick8);
    ASSERT_EQ(model.elems.Count(), 2);
    std::vector<int> lower, upper;  // the cut's nodes of either brick, in one order
    int upperId = -1;
    for (auto it = model.elems.Begin(); it.Valid(); it.Next()) {
        bool above = false;
        for (const int id : it.Value().nodes) above = above || model.FindNode(id)->position.z > 1.5;
        if (above) upperId = it.Key();
    }
    ASSERT_GT(upperId, 0);
    int nextId = 100;
    for (int& id : model.elems.Lookup(upperId)->nodes) {
        const Vec3D p = model.FindNode(id)->position;
        if (std::abs(p.z - 1.0) > 1e-9) continue;
        lower.push_back(id);
        model.AddNode(nextId, p, 0);
        upper.push_back(nextId);
        id = nextId++;
    }
    ASSERT_EQ(lower.size(), 4u);
    // The face's corner order around the cut is not needed: the table is matched as corner sets.
    model.crackFaces.Insert(15, Face(1, lower, FemModel::CrackFace::kMainFace));
    model.crackFaces.Insert(10 * upperId, Face(upperId, upper, FemModel::CrackFace::kMateFace));

    KCore::KELCore core;
    KelTest::ModelsOf(core).geomRecon = ReconOf(model, [](const Vec3D&) { return 1; });
    KelTest::ModelsOf(core).model = std::make_unique<FemModel>(model);
    SurfaceSlot surface;
    FacetSlot facets;
    auto display = BuildTemplateDisplay(core, surface, facets);

    const DisplayObject::Group* crack = FindGroup(*display, "crack");
    ASSERT_NE(crack, nullptr);
    EXPECT_TRUE(crack->visible);
    ASSERT_EQ(CountOf(crack->triangles), 2 * 2);  // two quadrilaterals
    const KELView::Color& colour = CrackFaceColor();
    for (const DisplayObject::Triangle& t : *crack->triangles) {
        EXPECT_EQ(t.color.r, colour.r);
        EXPECT_EQ(t.color.g, colour.g);
        EXPECT_EQ(t.color.b, colour.b);
        for (const Vec3D& p : t.pts) EXPECT_NEAR(p.z, 1.0, 1e-12);
    }
    // Each side's four edges: the sides share no node.
    EXPECT_EQ(CountOf(crack->vectors), 8);
    // The cut runs through the column: every edge of either side lies on the column's outer
    // faces, where the crack opens, and is drawn there in red, shown with the model.
    const DisplayObject::Group* mouth = FindGroup(*display, "crack mouth");
    ASSERT_NE(mouth, nullptr);
    EXPECT_TRUE(mouth->visible);
    ASSERT_EQ(CountOf(mouth->vectors), 8);
    for (const DisplayObject::Vector& v : *mouth->vectors) {
        EXPECT_GT(v.color.r, 0.8f);
        EXPECT_EQ(v.color.g, 0.0f);
        EXPECT_EQ(v.width, 3.0f) << "wider than the model's edges along it";
        for (const Vec3D& p : {v.tail, v.head}) {
            EXPECT_NEAR(p.z, 1.0, 1e-12);
            EXPECT_TRUE(p.x == 0.0 || p.x == 1.0 || p.y == 0.0 || p.y == 1.0);
        }
        EXPECT_TRUE(v.tail.x == v.head.x || v.tail.y == v.head.y) << "an edge of the square, no diagonal";
    }
    // The two sides face away from each other, each out of its own brick.
    double up = 0.0, down = 0.0;
    for (const DisplayObject::Triangle& t : *crack->triangles) (Normal(t).z > 0.0 ? up : down) += Area(t);
    EXPECT_NEAR(up, 1.0, 1e-12);
    EXPECT_NEAR(down, 1.0, 1e-12);

    const DisplayObject::Group* solid = FindGroup(*display, "solid");
    ASSERT_NE(solid, nullptr);
    EXPECT_EQ(CountOf(solid->triangles), 9 * 2 * 10);
    for (const DisplayObject::Triangle& t : *solid->triangles)
        EXPECT_FALSE(std::abs(t.pts[0].z - 1.0) < 1e-9 && std::abs(t.pts[1].z - 1.0) < 1e-9 &&
                     std::abs(t.pts[2].z - 1.0) < 1e-9);
    const DisplayObject::Group* mesh = FindGroup(*display, "mesh");
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(CountOf(mesh->triangles), 2 * 10);
    // Picking still meets every facet of the cracked model.
    ASSERT_TRUE(facets);
    EXPECT_EQ(facets->polygons.Count(), 12);
}

}  // namespace
