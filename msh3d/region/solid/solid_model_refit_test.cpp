// The face refit as one operation: a box keeps flat faces through its corners, and a gmsh
// hemisphere's cap faces come closer to the sphere than their flat facets.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "msh3d/region/solid/solid_model.hpp"
#include "testsupport/fem/gmsh_msh.hpp"
#include "testsupport/mutate.hpp"

namespace Msh3D {
namespace {

using KTools::CubicBezSurf;
using KTools::List;
using KTools::Vec3D;

// All triangles get the same constant arguments, so the six topological faces expected of the box
// cannot come from differing labels.
void Triangle(SolidModel& model, int id, const int ids[3], const Vec3D corners[3])
{
    model.AddTriangle(id, 1, 0, -1, ids, corners, false);
}

TEST(RefitFaceGeometry, BoxFacesStayInTheirPlanesThroughTheirCorners)
{
    // A 2 x 3 x 5 box of twelve triangles wound outward.
    SolidModel model;
    // Entry 0 is a filler, so that an index into p is also the vertex id, 1 to 8.
    const Vec3D p[9] = {Vec3D(), Vec3D(0, 0, 0), Vec3D(2, 0, 0), Vec3D(2, 3, 0), Vec3D(0, 3, 0),
                        Vec3D(0, 0, 5), Vec3D(2, 0, 5), Vec3D(2, 3, 5), Vec3D(0, 3, 5)};
    // Each loop runs counter-clockwise seen from outside. The fan below splits it at its first
    // vertex: 1 4 3 2 gives 1 4 3 and 1 3 2, both with their normal along -z.
    const int quads[6][4] = {{1, 4, 3, 2}, {5, 6, 7, 8}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 4, 8, 7}, {4, 1, 5, 8}};
    int face = 1;
    for (const auto& q : quads) {
        for (const int k : {1, 2}) {
            const int ids[3] = {q[0], q[k], q[k + 1]};
            const Vec3D c[3] = {p[q[0]], p[q[k]], p[q[k + 1]]};
            Triangle(model, face++, ids, c);
        }
    }
    model.RefitFaceGeometry();
    EXPECT_EQ(model.topoFaces.Count(), 6);
    const double size = 5.0;
    // The surface parameters at which loop corners 0, 1 and 2 are expected.
    const double uv[3][2] = {{0, 1}, {0, 0}, {1, 0}};
    for (int f = 1; f <= 12; ++f) {
        const List<int> loop = model.GetFaceVertices(f);
        const Vec3D a = model.GetVertexPoint(loop[0]);
        const Vec3D normal = (model.GetVertexPoint(loop[1]) - a).Cross(model.GetVertexPoint(loop[2]) - a).Normalized();
        const CubicBezSurf& surface = model.faceGeometry.Lookup(f)->surface;
        // A patch is a weighted mean of its ten control points, so with all of them in the plane
        // the whole patch is flat, not just some sampled points.
        for (int k = 0; k < 10; ++k)
            EXPECT_NEAR((surface.ControlPoint(k) - a).Dot(normal), 0.0, 1e-12 * size) << f << " " << k;
        // A flat patch could still be shifted within its plane, so the corners are checked
        // separately.
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR((surface.Evaluate(uv[k][0], uv[k][1]) - model.GetVertexPoint(loop[k])).Length(), 0.0,
                        1e-12 * size)
                << f << " corner " << k;
    }
}

TEST(RefitFaceGeometry, HemisphereCapComesCloserToTheSphereThanItsFacets)
{
    const std::string path =
        KelTest::MeshWithGmsh("gmsh/hemisphere_surface_h2.geo", KelTest::TempDir("refit_hemisphere"), 2);
    if (path.empty()) FAIL() << "gmsh is not installed (make deps installs gmsh)";
    const KelTest::GmshMesh mesh = KelTest::ReadGmsh22(path);
    SolidModel model;
    for (const KelTest::GmshElement& e : mesh.OfType(2)) {
        int ids[3] = {e.nodes[0], e.nodes[1], e.nodes[2]};
        Vec3D c[3] = {mesh.nodes.at(ids[0]), mesh.nodes.at(ids[1]), mesh.nodes.at(ids[2])};
        // The sphere is centred on the origin, so a cap triangle's centroid points outward. For
        // the disc at z = 0 the centroid lies in the plane and tells nothing, hence -z there.
        const Vec3D centre = (c[0] + c[1] + c[2]) * (1.0 / 3.0);
        const bool disc = std::fabs(c[0].z) + std::fabs(c[1].z) + std::fabs(c[2].z) < 1e-9;
        if ((c[1] - c[0]).Cross(c[2] - c[0]).Dot(disc ? Vec3D(0, 0, -1) : centre) < 0.0) {
            // Ids and corners are swapped together so that each id keeps its own point.
            std::swap(ids[1], ids[2]);
            std::swap(c[1], c[2]);
        }
        Triangle(model, e.id, ids, c);
    }
    // The worst radial error over the cap's faces, of their surfaces as they stand.
    auto capError = [&model]() {
        double worst = 0.0;
        for (auto it = model.faceGeometry.Begin(); it.Valid(); it.Next()) {
            bool onDisc = true;
            for (const int v : model.GetFaceVertices(it.Key())) onDisc = onDisc && std::fabs(model.GetVertexPoint(v).z) < 1e-9;
            // Points inside the flat disc lie well within the unit sphere and would swamp the
            // cap's error. A cap triangle with only two rim vertices is still measured.
            if (onDisc) continue;
            for (int i = 0; i <= 8; ++i)
                for (int j = 0; i + j <= 8; ++j)
                    worst = std::max(worst, std::fabs(it.Value().surface.Evaluate(i / 8.0, j / 8.0).Length() - 1.0));
        }
        return worst;
    };
    // Measured before the refit, which replaces the surfaces in place.
    const double facets = capError();
    model.RefitFaceGeometry();
    const double fitted = capError();
    // Also fails when no cap face was measured, as the error then stays 0.
    EXPECT_GT(facets, 0.0);
    EXPECT_LT(fitted, 0.5 * facets);
}

}  // namespace
}  // namespace Msh3D
