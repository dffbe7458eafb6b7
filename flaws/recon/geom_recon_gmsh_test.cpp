// The reconstruction of curved solids meshed by gmsh from the .geo files under testdata/gmsh,
// checked against the analytic shapes. Without gmsh the tests fail.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "flaws/recon/geom_recon.hpp"
#include "flaws/recon/topo_recon_3d.hpp"
#include "testsupport/fem/gmsh_msh.hpp"
#include "testsupport/mutate.hpp"

namespace {

using KTools::List;
using KTools::Vec3D;

constexpr double kPi = 3.141592653589793;
constexpr int kGmshTet = 4;

// The tets of a gmsh mesh as one region of a solid-mesh reconstruction. gmsh numbers a tet so
// that its fourth node lies on the positive side of the first three; our element faces read
// outward with the fourth node on the negative side: the second and third nodes swap.
void Reconstruct(GeomRecon& recon, const KelTest::GmshMesh& mesh)
{
    for (const auto& [id, p] : mesh.nodes) recon.AddNode(id, p.x, p.y, p.z, false);
    for (const KelTest::GmshElement& e : mesh.OfType(kGmshTet)) {
        const List<int> nodes{e.nodes[0], e.nodes[2], e.nodes[1], e.nodes[3]};
        recon.AddElement(e.id, 1, GeomRecon::kTetrahedron, 0, nodes);
    }
    recon.Reconstruct(false);
}

KelTest::GmshMesh Mesh(const std::string& geo)
{
    const std::string path = KelTest::MeshWithGmsh(geo, KelTest::TempDir("gmsh"));
    if (path.empty()) return {};
    return KelTest::ReadGmsh22(path);
}

// Cylinder of radius 1 and height 1 along z, surface mesh size R/20 = 0.05.
TEST(GeomReconGmsh, CylinderFacesRimCirclesAndMantleNormals)
{
    const KelTest::GmshMesh mesh = Mesh("gmsh/cylinder.geo");
    if (mesh.elements.empty()) FAIL() << "gmsh is not installed (make deps installs gmsh)";
    const double r = 1.0, h = 0.05;
    GeomRecon recon;
    Reconstruct(recon, mesh);
    EXPECT_EQ(recon.topo->face_groups.Count(), 3);  // mantle and two ends
    ASSERT_EQ(recon.edges.Count(), 2);              // the two rims, closed
    for (auto e = recon.edges.Begin(); e.Valid(); e.Next()) {
        const GeomRecon::EdgeData& edge = e.Value();
        EXPECT_EQ(edge.start_node, edge.end_node);
        ASSERT_TRUE(edge.curve);
        double worst = 0.0;
        for (double t = 0.0; t <= 1.0; t += 0.001) {
            const Vec3D p = edge.curve->Evaluate(t);
            worst = std::max(worst, std::abs(std::hypot(p.x, p.y) - r));
        }
        EXPECT_LT(worst, 1e-3 * r);
    }
    // Node normals on the mantle two element sizes from the rims: radial within 1 degree, both
    // as the smoothed patch normals at the facet corners and as the area-weighted face normals.
    const double cos1 = std::cos(1.0 * kPi / 180.0);
    int checked = 0;
    for (auto it = recon.patches.Begin(); it.Valid(); it.Next()) {
        const KTools::CubicBezSurf& s = *it.Value();
        const double cornerParams[3][2] = {{0, 1}, {0, 0}, {1, 0}};
        for (const auto& uv : cornerParams) {
            const Vec3D p = s.Evaluate(uv[0], uv[1]);
            if (std::hypot(p.x, p.y) < r - 1e-9 || p.z < 2 * h || p.z > 1.0 - 2 * h) continue;
            const Vec3D n = s.Normal(uv[0], uv[1]).Normalized();
            EXPECT_GT(std::abs(n.Dot(Vec3D(p.x, p.y, 0).Normalized())), cos1) << p.x << " " << p.y << " " << p.z;
            ++checked;
        }
    }
    EXPECT_GT(checked, 100);
    int nodesChecked = 0;
    for (const auto& [id, q] : mesh.nodes) {
        if (std::abs(std::hypot(q.x, q.y) - r) > 1e-9 || q.z < 2 * h || q.z > 1.0 - 2 * h) continue;
        Vec3D position, normal;
        ASSERT_TRUE(recon.GetSurfaceNodeNormal(id, position, normal));
        EXPECT_GT(normal.Normalized().Dot(Vec3D(q.x, q.y, 0).Normalized()), cos1);
        ++nodesChecked;
    }
    EXPECT_GT(nodesChecked, 100);
}

// Sphere of radius 1: random points well inside or well outside, refinement on.
TEST(GeomReconGmsh, PointsInsideASphere)
{
    const KelTest::GmshMesh mesh = Mesh("gmsh/sphere.geo");
    if (mesh.elements.empty()) FAIL() << "gmsh is not installed (make deps installs gmsh)";
    const double r = 1.0;
    GeomRecon recon;
    Reconstruct(recon, mesh);
    std::mt19937 rng(2718);
    std::uniform_real_distribution<double> coordinate(-2.0 * r, 2.0 * r);
    List<Vec3D> points;
    List<bool> expected;
    while (points.Count() < 1000) {
        const Vec3D p(coordinate(rng), coordinate(rng), coordinate(rng));
        const double d = p.Length();
        if (d >= 0.9 * r && d <= 1.1 * r) continue;
        points.Append(p);
        expected.Append(d < r);
    }
    List<bool> inside;
    recon.PointsInside(points, inside, true);
    ASSERT_EQ(inside.Count(), points.Count());
    int wrong = 0;
    for (int i = 0; i < points.Count(); ++i) wrong += inside[i] != expected[i] ? 1 : 0;
    EXPECT_EQ(wrong, 0);
}

// The test reader itself: a small mesh reads whole; damaged copies end in GmshFormatError
// naming the file, never in a crash or a partial mesh.
TEST(GmshReader, ReadsAndRejectsDamagedFiles)
{
    const std::string text =
        "$MeshFormat\r\n2.2 0 8\r\n$EndMeshFormat\r\n$Nodes\r\n4\r\n1 0 0 0\r\n2 1 0 0\r\n3 0 1 0\r\n4 0 0 1\r\n"
        "$EndNodes\r\n$PhysicalNames\r\n1\r\n3 1 \"solid\"\r\n$EndPhysicalNames\r\n"
        "$Elements\r\n2\r\n1 2 2 0 1 1 2 3\r\n2 4 2 0 1 1 2 3 4\r\n$EndElements\r\n";
    const std::string dir = KelTest::TempDir("gmshreader");
    const std::string path = dir + "/small.msh";
    KelTest::WriteFile(path, text);
    const KelTest::GmshMesh mesh = KelTest::ReadGmsh22(path);
    EXPECT_EQ(mesh.nodes.size(), 4u);
    ASSERT_EQ(mesh.OfType(kGmshTet).size(), 1u);
    EXPECT_EQ(mesh.OfType(kGmshTet)[0].nodes, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(mesh.nodes.at(2).x, 1.0);

    const struct {
        const char* from;
        const char* to;
    } faults[] = {{"2.2 0 8", "4.1 0 8"}, {"2\r\n1 2 2", "3\r\n1 2 2"}, {"4 0 0 1", "4 0 0 x"},
                  {"1 2 3 4\r\n", "1 2 3 9\r\n"}, {"$EndElements", "$End"}, {"2 4 2", "2 99 2"}};
    for (const auto& f : faults) {
        std::string bad = text;
        bad.replace(bad.find(f.from), std::string(f.from).size(), f.to);
        KelTest::WriteFile(path, bad);
        try {
            KelTest::ReadGmsh22(path);
            ADD_FAILURE() << "accepted " << f.to;
        } catch (const KelTest::GmshFormatError& e) {
            EXPECT_NE(std::string(e.what()).find("small.msh, line "), std::string::npos);
        }
    }
    for (const KelTest::Mutation& m : KelTest::Mutations(text, 200, 7)) {
        KelTest::WriteFile(path, m.text);
        try {
            const KelTest::GmshMesh read = KelTest::ReadGmsh22(path);
            for (const KelTest::GmshElement& e : read.elements)
                for (const int n : e.nodes) EXPECT_EQ(read.nodes.count(n), 1u) << m.what;
        } catch (const KelTest::GmshFormatError&) {
        }
    }
}

}  // namespace
