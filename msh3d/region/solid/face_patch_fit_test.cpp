// Patches of the face refit against hand geometry: flat faces stay flat, a ridge through a
// topological face keeps its crease, a reversed face counts with its reversed normal, a side on
// a topological edge follows the edge's spline; and a gmsh hemisphere converges faster than
// its flat facets.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "msh3d/region/solid/solid_model.hpp"
#include "testsupport/fem/gmsh_msh.hpp"
#include "testsupport/mutate.hpp"

namespace Msh3D {
namespace {

using KTools::BSpline3D;
using KTools::CubicBezSurf;
using KTools::Dict;
using KTools::List;
using KTools::Vec3D;

// Corner k of a patch in its parameters: (0, 1), (0, 0), (1, 0).
Vec3D CornerNormal(const CubicBezSurf& patch, int k)
{
    const double uv[3][2] = {{0, 1}, {0, 0}, {1, 0}};
    return patch.Normal(uv[k][0], uv[k][1]).Normalized();
}

void Triangle(SolidModel& model, int id, int a, int b, int c)
{
    const int ids[3] = {a, b, c};
    const Vec3D corners[3] = {model.GetVertexPoint(a), model.GetVertexPoint(b), model.GetVertexPoint(c)};
    model.AddTriangle(id, 1, 0, -1, ids, corners, false);
}

void TopoFaceOf(SolidModel& model, int id, const List<int>& faces)
{
    SolidModel::TopoFace f;
    f.id = id;
    f.faces = faces;
    model.topoFaces.Insert(id, f);
}

void TopoEdgeOf(SolidModel& model, int id, const List<int>& chain)
{
    SolidModel::TopoEdge e;
    e.id = id;
    e.first = chain[0];
    e.second = chain[-1];
    for (int i = 0; i + 1 < chain.Count(); ++i) {
        SolidModel::EdgeSegData s;
        s.first = chain[i];
        s.second = chain[i + 1];
        s.edge = model.FindEdge(s.first, s.second);
        e.segments.Append(s);
    }
    model.topoEdges.Insert(id, e);
}

// A tent of two slopes z = -|x| / 2 meeting along the ridge x = 0 (vertices 1, 2, 3 at
// y = -1, 0, 1), each slope a strip of four triangles wound upward.
SolidModel Tent()
{
    SolidModel model;
    for (int i = 0; i < 3; ++i) {
        const double y = i - 1.0;
        model.vertices.Insert(1 + i, SolidModel::Vertex{Vec3D(0, y, 0), 0});
        model.vertices.Insert(4 + i, SolidModel::Vertex{Vec3D(-1, y, -0.5), 0});
        model.vertices.Insert(7 + i, SolidModel::Vertex{Vec3D(1, y, -0.5), 0});
    }
    Triangle(model, 1, 4, 1, 2);
    Triangle(model, 2, 4, 2, 5);
    Triangle(model, 3, 5, 2, 3);
    Triangle(model, 4, 5, 3, 6);
    Triangle(model, 5, 1, 7, 8);
    Triangle(model, 6, 1, 8, 2);
    Triangle(model, 7, 2, 8, 9);
    Triangle(model, 8, 2, 9, 3);
    return model;
}

int CornerIndex(const SolidModel& model, int face, int vertex)
{
    const List<int> loop = model.GetFaceVertices(face);
    for (int k = 0; k < 3; ++k)
        if (loop[k] == vertex) return k;
    return -1;
}

TEST(FacePatchFit, FlatFacesStayFlat)
{
    // A flat square 1-2-3-4 in z = 2 as two triangles, its border a closed topological edge.
    SolidModel model;
    const Vec3D p[4] = {Vec3D(0, 0, 2), Vec3D(3, 0, 2), Vec3D(3, 1, 2), Vec3D(0, 1, 2)};
    for (int v = 0; v < 4; ++v) model.vertices.Insert(v + 1, SolidModel::Vertex{p[v], 0});
    Triangle(model, 1, 1, 2, 3);
    Triangle(model, 2, 1, 3, 4);
    TopoFaceOf(model, 1, List<int>{1, 2});
    TopoEdgeOf(model, 1, List<int>{1, 2, 3, 4, 1});
    Dict<int, BSpline3D> splines;
    model.FitTopoEdgeSplines(splines);
    Dict<int, CubicBezSurf> patches;
    model.FitFacePatches(splines, patches);
    ASSERT_EQ(patches.Count(), 2);
    for (const int f : {1, 2}) {
        const CubicBezSurf& patch = *patches.Lookup(f);
        for (int k = 0; k < 10; ++k) EXPECT_NEAR(patch.ControlPoint(k).z, 2.0, 1e-12) << f << " " << k;
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(CornerNormal(patch, k).z, 1.0, 1e-12);
    }
}

TEST(FacePatchFit, RidgeThroughATopologicalFaceKeepsItsCrease)
{
    SolidModel model = Tent();
    TopoFaceOf(model, 1, List<int>{1, 2, 3, 4, 5, 6, 7, 8});
    TopoEdgeOf(model, 1, List<int>{1, 2, 3});
    Dict<int, BSpline3D> splines;
    model.FitTopoEdgeSplines(splines);
    Dict<int, CubicBezSurf> patches;
    model.FitFacePatches(splines, patches);
    const double r = std::sqrt(1.25);
    const Vec3D left(-0.5 / r, 0, 1 / r);
    const Vec3D right(0.5 / r, 0, 1 / r);
    // At the inner ridge vertex 2 each slope has its own tangent plane.
    for (const int f : {1, 2, 3}) {
        const Vec3D n = CornerNormal(*patches.Lookup(f), CornerIndex(model, f, 2));
        EXPECT_NEAR((n - left).Length(), 0.0, 1e-12) << f;
    }
    for (const int f : {6, 7, 8}) {
        const Vec3D n = CornerNormal(*patches.Lookup(f), CornerIndex(model, f, 2));
        EXPECT_NEAR((n - right).Length(), 0.0, 1e-12) << f;
    }
    // The ridge's end vertex 1 lies on the rim of the fan (one sector): the averaged normal,
    // straight up by symmetry, for the faces of both slopes.
    for (const int f : {1, 5, 6}) {
        const Vec3D n = CornerNormal(*patches.Lookup(f), CornerIndex(model, f, 1));
        EXPECT_NEAR((n - Vec3D(0, 0, 1)).Length(), 0.0, 1e-12) << f;
    }
}

TEST(FacePatchFit, ReversedFaceCountsWithItsReversedNormal)
{
    // The tent without a ridge edge; the right slope's faces wound downward and listed
    // negative: the ridge normal is still the upward mean, (0, 0, 1), and stays so on the
    // patches of both slopes (a reversed face's own patch sees it from its side).
    SolidModel model = Tent();
    for (const int f : {5, 6, 7, 8}) model.FlipFace(f);
    TopoFaceOf(model, 1, List<int>{1, 2, 3, 4, -5, -6, -7, -8});
    Dict<int, CubicBezSurf> patches;
    model.FitFacePatches(Dict<int, BSpline3D>(), patches);
    for (const int f : {1, 2, 3, 6, 7, 8}) {
        const Vec3D n = CornerNormal(*patches.Lookup(f), CornerIndex(model, f, 2));
        const Vec3D up = f <= 4 ? Vec3D(0, 0, 1) : Vec3D(0, 0, -1);
        EXPECT_NEAR((n - up).Length(), 0.0, 1e-12) << f;
    }
}

TEST(FacePatchFit, SideOnATopologicalEdgeFollowsItsSpline)
{
    // Two faces on either side of the edge 1 -> 2, running it both ways; the edge's spline is
    // an arc bulging to z > 0, the segment on its parameters 0.2 .. 0.8.
    SolidModel model;
    model.vertices.Insert(1, SolidModel::Vertex{Vec3D(0, 0, 0), 0});
    model.vertices.Insert(2, SolidModel::Vertex{Vec3D(2, 0, 0), 0});
    model.vertices.Insert(3, SolidModel::Vertex{Vec3D(1, 1, 0), 0});
    model.vertices.Insert(4, SolidModel::Vertex{Vec3D(1, -1, 0), 0});
    Triangle(model, 1, 1, 2, 3);
    Triangle(model, 2, 2, 1, 4);
    TopoFaceOf(model, 1, List<int>{1});
    TopoFaceOf(model, 2, List<int>{2});
    TopoEdgeOf(model, 7, List<int>{1, 2});
    model.topoEdges.Lookup(7)->segments[0].t0 = 0.2;
    model.topoEdges.Lookup(7)->segments[0].t1 = 0.8;
    List<Vec3D> arc;
    for (int i = 0; i <= 8; ++i) {
        const double a = 3.14159265358979323846 * i / 8.0;
        arc.Append(Vec3D(1 - std::cos(a), 0, 0.3 * std::sin(a)));
    }
    Dict<int, BSpline3D> splines;
    splines.Insert(7, BSpline3D(arc, false));
    const BSpline3D& spline = *splines.Lookup(7);
    Dict<int, CubicBezSurf> patches;
    model.FitFacePatches(splines, patches);
    // Face 1's side 0 runs 1 -> 2 (0.2 -> 0.8), face 2's side 0 runs 2 -> 1 (0.8 -> 0.2).
    const KTools::CubicBezCurve forward = patches.Lookup(1)->EdgeCurve(0);
    EXPECT_NEAR((forward.Evaluate(1.0 / 3) - spline.Evaluate(0.4)).Length(), 0.0, 1e-12);
    EXPECT_NEAR((forward.Evaluate(2.0 / 3) - spline.Evaluate(0.6)).Length(), 0.0, 1e-12);
    const KTools::CubicBezCurve backward = patches.Lookup(2)->EdgeCurve(0);
    EXPECT_NEAR((backward.Evaluate(1.0 / 3) - spline.Evaluate(0.6)).Length(), 0.0, 1e-12);
    EXPECT_NEAR((backward.Evaluate(2.0 / 3) - spline.Evaluate(0.4)).Length(), 0.0, 1e-12);
    // The sides off the edge are not bent: flat normals, straight sides.
    EXPECT_NEAR(patches.Lookup(1)->EdgeCurve(1).Evaluate(0.5).z, 0.0, 1e-12);
}

TEST(FacePatchFit, BoxStaysFlat)
{
    // A 2 x 3 x 5 box of twelve triangles wound outward, its topology reconstructed: six
    // topological faces creased along twelve edges, every patch in its side's plane.
    SolidModel model;
    const Vec3D p[9] = {Vec3D(), Vec3D(0, 0, 0), Vec3D(2, 0, 0), Vec3D(2, 3, 0), Vec3D(0, 3, 0),
                        Vec3D(0, 0, 5), Vec3D(2, 0, 5), Vec3D(2, 3, 5), Vec3D(0, 3, 5)};
    for (int v = 1; v <= 8; ++v) model.vertices.Insert(v, SolidModel::Vertex{p[v], 0});
    const int quads[6][4] = {{1, 4, 3, 2}, {5, 6, 7, 8}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 4, 8, 7}, {4, 1, 5, 8}};
    int face = 1;
    for (const auto& q : quads) {
        Triangle(model, face++, q[0], q[1], q[2]);
        Triangle(model, face++, q[0], q[2], q[3]);
    }
    model.ReconstructTopology();
    ASSERT_EQ(model.topoFaces.Count(), 6);
    Dict<int, BSpline3D> splines;
    model.FitTopoEdgeSplines(splines);
    Dict<int, CubicBezSurf> patches;
    model.FitFacePatches(splines, patches);
    ASSERT_EQ(patches.Count(), 12);
    for (int f = 1; f <= 12; ++f) {
        const List<int> loop = model.GetFaceVertices(f);
        const Vec3D a = model.GetVertexPoint(loop[0]);
        const Vec3D normal = (model.GetVertexPoint(loop[1]) - a).Cross(model.GetVertexPoint(loop[2]) - a).Normalized();
        for (int k = 0; k < 10; ++k)
            EXPECT_NEAR((patches.Lookup(f)->ControlPoint(k) - a).Dot(normal), 0.0, 5e-12) << f << " " << k;
    }
}

// The surface of a gmsh hemisphere of radius 1 wound outward, its topology reconstructed and
// its patches fitted. Empty when gmsh is missing.
struct FittedHemisphere {
    std::unique_ptr<SolidModel> model;
    Dict<int, CubicBezSurf> patches;
};

FittedHemisphere FitHemisphere(int refinement)
{
    FittedHemisphere fitted;
    const std::string geo = "gmsh/hemisphere_surface_h" + std::to_string(refinement) + ".geo";
    const std::string path = KelTest::MeshWithGmsh(geo, KelTest::TempDir("face_patch_fit"), 2);
    if (path.empty()) return fitted;
    const KelTest::GmshMesh mesh = KelTest::ReadGmsh22(path);
    fitted.model = std::make_unique<SolidModel>();
    SolidModel& model = *fitted.model;
    for (const KelTest::GmshElement& e : mesh.OfType(2)) {
        int ids[3] = {e.nodes[0], e.nodes[1], e.nodes[2]};
        Vec3D c[3] = {mesh.nodes.at(ids[0]), mesh.nodes.at(ids[1]), mesh.nodes.at(ids[2])};
        const Vec3D centre = (c[0] + c[1] + c[2]) * (1.0 / 3.0);
        const bool disc = std::fabs(c[0].z) + std::fabs(c[1].z) + std::fabs(c[2].z) < 1e-9;
        const Vec3D outward = disc ? Vec3D(0, 0, -1) : centre;
        if ((c[1] - c[0]).Cross(c[2] - c[0]).Dot(outward) < 0.0) {
            std::swap(ids[1], ids[2]);
            std::swap(c[1], c[2]);
        }
        model.AddTriangle(e.id, 1, 0, -1, ids, c, false);
    }
    model.ReconstructTopology();
    Dict<int, BSpline3D> splines;
    model.FitTopoEdgeSplines(splines);
    model.FitFacePatches(splines, fitted.patches);
    return fitted;
}

bool OnDisc(const SolidModel& model, int face)
{
    for (const int v : model.GetFaceVertices(face))
        if (std::fabs(model.GetVertexPoint(v).z) > 1e-9) return false;
    return true;
}

TEST(FacePatchFit, HemisphereCapStaysSmoothAndBeatsItsFacets)
{
    double error[3] = {0, 0, 0};
    double facetError[3] = {0, 0, 0};
    for (int level = 0; level < 3; ++level) {
        const FittedHemisphere fitted = FitHemisphere(1 << level);
        if (fitted.model == nullptr) FAIL() << "gmsh is not installed (make deps installs gmsh)";
        const SolidModel& model = *fitted.model;
        // The cap and the disc, creased along the rim.
        ASSERT_EQ(model.topoFaces.Count(), 2);
        ASSERT_EQ(model.topoEdges.Count(), 1);
        std::set<int> onEdges;
        for (auto it = model.topoEdges.Begin(); it.Valid(); it.Next())
            for (const SolidModel::EdgeSegData& s : it.Value().segments) {
                onEdges.insert(s.first);
                onEdges.insert(s.second);
            }
        std::map<int, std::vector<Vec3D>> normalsAt;
        for (const int face : model.GetFaceIds()) {
            ASSERT_TRUE(fitted.patches.Contains(face)) << face;
            const CubicBezSurf& patch = *fitted.patches.Lookup(face);
            if (OnDisc(model, face)) {
                for (int k = 0; k < 10; ++k) EXPECT_NEAR(patch.ControlPoint(k).z, 0.0, 1e-12) << face;
                continue;
            }
            const List<int> loop = model.GetFaceVertices(face);
            const Vec3D a = model.GetVertexPoint(loop[0]);
            const Vec3D b = model.GetVertexPoint(loop[1]);
            const Vec3D c = model.GetVertexPoint(loop[2]);
            for (int i = 0; i <= 8; ++i)
                for (int j = 0; i + j <= 8; ++j) {
                    const double u = i / 8.0;
                    const double v = j / 8.0;
                    error[level] = std::max(error[level], std::fabs(patch.Evaluate(u, v).Length() - 1.0));
                    // The same parameters on the flat facet (corner 0 at v = 1, 1 at the origin).
                    const Vec3D flat = a * v + c * u + b * (1.0 - u - v);
                    facetError[level] = std::max(facetError[level], std::fabs(flat.Length() - 1.0));
                }
            for (int k = 0; k < 3; ++k)
                if (onEdges.count(loop[k]) == 0) normalsAt[loop[k]].push_back(CornerNormal(patch, k));
        }
        // Inside the cap every face meeting at a vertex has one tangent plane there.
        for (const auto& [vertex, normals] : normalsAt)
            for (const Vec3D& n : normals) EXPECT_NEAR((n - normals[0]).Length(), 0.0, 1e-12) << vertex;
    }
    // Angle-weighted vertex normals of an unstructured mesh are first-order accurate (worst at
    // the rim, whose vertices see the cap from one side only): the patches converge at about
    // the facets' second order, with a clearly smaller error.
    for (int level = 0; level < 3; ++level) EXPECT_LT(error[level], 0.5 * facetError[level]) << level;
    EXPECT_LT(error[2], error[0] / 4.0);
}

}  // namespace
}  // namespace Msh3D
