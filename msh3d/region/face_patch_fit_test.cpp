// Patches of the face refit against hand geometry: flat faces stay flat, a ridge through a
// topological face keeps its crease, a reversed face counts with its reversed normal, a side on
// a topological edge follows the edge's spline; and a gmsh hemisphere converges faster than
// its flat facets.
#include <gtest/gtest.h>

#include <cmath>

#include "msh3d/region/solid_model.hpp"
#include "testsupport/gmsh_msh.hpp"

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

}  // namespace
}  // namespace Msh3D
