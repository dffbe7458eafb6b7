// User mesh flaws read through the registered translators from files written from gmsh meshes.
// Without gmsh the tests fail.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <tuple>

#include "flaws/shapes/flaw_mesh_readers.hpp"
#include "flaws/readers/register_flaw_mesh_readers.hpp"
#include "flaws/shapes/user_flaw.hpp"
#include "ktools/fem/fem_model.hpp"
#include "testsupport/fem/gmsh_msh.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/mutate.hpp"
#include "translators/ansys/reader/ansys_file_stack.hpp"
#include "translators/ansys/writer/ansys_model_writer.hpp"
#include "translators/ansys/writer/ansys_out_options.hpp"

namespace {

using KTools::FemModel;
using KTools::List;
using KTools::String;
using KTools::Vec3D;

constexpr int kGmshTriangle = 2;
constexpr int kGmshTet = 4;

// A flaw made from the mesh file at `path`: a void or a crack with the default templates.
std::unique_ptr<ParametricFlaw> MeshFlaw(const std::string& path, bool isVoid)
{
    if (isVoid) {
        auto cavity = std::make_unique<UserMeshVoid>();
        cavity->mesh_file = path.c_str();
        return cavity;
    }
    auto crack = std::make_unique<UserMeshCrack>(TemplateParams());
    crack->mesh_file = path.c_str();
    return crack;
}

KelTest::GmshMesh Mesh(const std::string& geo, int dimension)
{
    const std::string path = KelTest::MeshWithGmsh(geo, KelTest::TempDir("gmsh"), dimension);
    if (path.empty()) return {};
    return KelTest::ReadGmsh22(path);
}

TEST(UserMeshFlaw, GmshDiskAsStlCrack)
{
    const KelTest::GmshMesh mesh = Mesh("gmsh/disk.geo", 2);
    if (mesh.elements.empty()) FAIL() << "gmsh is not installed (make deps installs gmsh)";
    RegisterFlawMeshReaders();
    const double r = 1.0;
    // The facets as ASCII STL, with the facets' own area summed on the side.
    const std::string path = KelTest::TempDir("user_mesh") + "/disk.stl";
    double area = 0.0;
    int rimNodes = 0;
    {
        std::ofstream out(path);
        out.precision(17);
        out << "solid disk\n";
        for (const KelTest::GmshElement& e : mesh.OfType(kGmshTriangle)) {
            const Vec3D a = mesh.nodes.at(e.nodes[0]), b = mesh.nodes.at(e.nodes[1]), c = mesh.nodes.at(e.nodes[2]);
            area += 0.5 * (b - a).Cross(c - a).Length();
            out << "facet normal 0 0 1\n outer loop\n";
            for (const Vec3D& p : {a, b, c}) out << "  vertex " << p.x << " " << p.y << " " << p.z << "\n";
            out << " endloop\nendfacet\n";
        }
        out << "endsolid disk\n";
        for (const auto& [id, p] : mesh.nodes)
            if (std::abs(std::hypot(p.x, p.y) - r) < 1e-9) ++rimNodes;
    }
    UserMeshCrack crack{TemplateParams()};
    crack.mesh_file = path.c_str();
    crack.Build();
    ASSERT_EQ(crack.fronts.Count(), 1);
    const List<int>& front = crack.fronts[0];
    EXPECT_EQ(front.Count(), rimNodes + 1);
    EXPECT_EQ(front[0], front[-1]);
    for (const int id : front) {
        const Vec3D* p = crack.vertices.Lookup(id);
        ASSERT_TRUE(p);
        EXPECT_NEAR(std::hypot(p->x, p->y), r, 1e-9);
    }
    // Running with the facets: counter-clockwise seen from +z, as gmsh orients the disk.
    double turning = 0.0;
    for (int i = 0; i + 1 < front.Count(); ++i) {
        const Vec3D a = *crack.vertices.Lookup(front[i]);
        const Vec3D b = *crack.vertices.Lookup(front[i + 1]);
        turning += a.x * b.y - a.y * b.x;
    }
    EXPECT_GT(turning, 0.0);
    double patchArea = 0.0;
    for (const FlawGeometry::Patch& p : crack.patches) patchArea += FlawGeometry::PatchCornerArea(p.surface);
    EXPECT_NEAR(patchArea, area, 1e-12);
    FlawMeshReaders::Clear();
}

TEST(UserMeshFlaw, GmshSphereAsCdbVoid)
{
    const KelTest::GmshMesh mesh = Mesh("gmsh/sphere.geo", 3);
    if (mesh.elements.empty()) FAIL() << "gmsh is not installed (make deps installs gmsh)";
    RegisterFlawMeshReaders();
    FemModel model;
    for (const auto& [id, p] : mesh.nodes) model.AddNode(id, p, 0);
    double volume = 0.0;
    for (const KelTest::GmshElement& e : mesh.OfType(kGmshTet)) {
        // Our tets have the fourth node on the negative side of the first three.
        model.AddElem(e.id, 1, FemModel::kTet4, {e.nodes[0], e.nodes[2], e.nodes[1], e.nodes[3]});
        const Vec3D a = mesh.nodes.at(e.nodes[0]), b = mesh.nodes.at(e.nodes[1]), c = mesh.nodes.at(e.nodes[2]),
                    d = mesh.nodes.at(e.nodes[3]);
        volume += std::abs((b - a).Dot((c - a).Cross(d - a))) / 6.0;
    }
    const std::string path = KelTest::TempDir("user_mesh") + "/sphere.cdb";
    {
        std::ofstream out(path);
        AnsysOutOptions options;
        ASSERT_TRUE(WriteAnsysModel(out, model, options, kAnsysWriteModel, String(path.c_str())));
    }
    UserMeshVoid cavity;
    cavity.mesh_file = path.c_str();
    cavity.Build();
    ASSERT_GT(cavity.patches.Count(), 0);
    // Closed: every edge once each way.
    std::map<std::pair<int, int>, int> edges;
    for (const FlawGeometry::Patch& p : cavity.patches)
        for (int j = 0; j < 3; ++j) ++edges[{p.Corner(j), p.Corner((j + 1) % 3)}];
    for (const auto& [edge, count] : edges) {
        EXPECT_EQ(count, 1);
        EXPECT_EQ(edges.count({edge.second, edge.first}), 1u);
    }
    // The flat facets enclose the tets: divergence theorem over the corner triangles.
    double enclosed = 0.0;
    for (const FlawGeometry::Patch& p : cavity.patches) {
        const Vec3D a = *cavity.vertices.Lookup(p.vertex0), b = *cavity.vertices.Lookup(p.vertex1),
                    c = *cavity.vertices.Lookup(p.vertex2);
        enclosed += a.Dot(b.Cross(c)) / 6.0;
    }
    EXPECT_NEAR(std::abs(enclosed), volume, 1e-10);
    FlawMeshReaders::Clear();
}

// Mutated and truncated STL and ANSYS files: the reader's documented exceptions or a flaw whose
// patches name only vertices it has, never a crash.
TEST(UserMeshFlaw, MutatedFilesGiveErrorsOrConsistentFlaws)
{
    RegisterFlawMeshReaders();
    const std::string dir = KelTest::TempDir("user_mesh_mutated");
    const std::string stl =
        "solid square\nfacet normal 0 0 1\n outer loop\n  vertex 0 0 0\n  vertex 1 0 0\n  vertex 1 1 0\n endloop\n"
        "endfacet\nfacet normal 0 0 1\n outer loop\n  vertex 0 0 0\n  vertex 1 1 0\n  vertex 0 1 0\n endloop\n"
        "endfacet\nendsolid square\n";
    FemModel brick;
    const int corners[8][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}};
    for (int i = 0; i < 8; ++i) brick.AddNode(i + 1, Vec3D(corners[i][0], corners[i][1], corners[i][2]), 0);
    brick.AddElem(1, 1, FemModel::kBrick8, {1, 2, 3, 4, 5, 6, 7, 8});
    std::ostringstream cdb;
    AnsysOutOptions options;
    ASSERT_TRUE(WriteAnsysModel(cdb, brick, options, kAnsysWriteModel, "brick.cdb"));

    auto consistent = [](const FlawGeometry& flaw) {
        for (const FlawGeometry::Patch& p : flaw.patches)
            for (int j = 0; j < 3; ++j)
                if (flaw.vertices.Lookup(p.Corner(j)) == nullptr) return false;
        return true;
    };
    int built = 0;
    int refused = 0;
    for (const auto& [text, name, isVoid] :
         {std::tuple{stl, std::string("square.stl"), false}, std::tuple{cdb.str(), std::string("brick.cdb"), true}}) {
        const std::string path = dir + "/" + name;
        for (const KelTest::Mutation& m : KelTest::Mutations(text, 300)) {
            KelTest::WriteFile(path, m.text);
            std::unique_ptr<ParametricFlaw> flaw = MeshFlaw(path, isVoid);
            try {
                flaw->Build();
                EXPECT_TRUE(consistent(*flaw)) << m.what;
                ++built;
            } catch (const AnsysFileStack::FileOpenError&) {
                ++refused;
            } catch (const std::exception&) {  // the deck's format errors among them
                ++refused;
            }
        }
    }
    EXPECT_GT(built, 0);
    EXPECT_GT(refused, 0);
    FlawMeshReaders::Clear();
}

// Coordinates near the end of the double range give patches whose points are not finite: the
// flaw is refused with a warning naming the file and stays empty, so that no section of NaN points
// is written that cannot be read. One beyond the range is refused by the deck's reader at its
// line: the read's error reaches the caller, as every reader's refusal does, and no flaw is made.
TEST(UserMeshFlaw, SurfaceWithPointsNotFiniteIsRefused)
{
    RegisterFlawMeshReaders();
    struct Case {
        const char* fixture;
        bool isVoid;
        const char* says;  // after the file's path
    };
    for (const Case& c : {Case{"flaws/mesh_coordinates_near_overflow.stl", false,
                               " gives a surface with points that are not finite"},
                          Case{"flaws/mesh_coordinate_overflow.cdb", true, ", line 8"}}) {
        SCOPED_TRACE(c.fixture);
        const std::string path = KelTest::TestData(c.fixture);
        std::unique_ptr<ParametricFlaw> flaw = MeshFlaw(path, c.isVoid);
        KelTest::LogCapture log;
        bool refusedByTheReader = false;
        try {
            flaw->Build();
        } catch (...) {
            refusedByTheReader = true;
        }
        EXPECT_EQ(refusedByTheReader, c.isVoid);  // the .cdb case
        EXPECT_EQ(flaw->patches.Count(), 0);
        EXPECT_EQ(flaw->fronts.Count(), 0);
        const std::string text = log.Text();
        EXPECT_NE(text.find(path + c.says), std::string::npos) << text;
    }
    FlawMeshReaders::Clear();
}

// A node id beyond the vertex ids a flaw holds (here the largest int, from which the next
// vertex id could not be counted) refuses the mesh file, naming it and the node.
TEST(UserMeshFlaw, NodeIdBeyondTheVertexIdsIsRefused)
{
    RegisterFlawMeshReaders();
    const std::string path = KelTest::TestData("flaws/mesh_node_id_beyond_vertex_ids.bdf");
    UserMeshCrack crack{TemplateParams()};
    crack.mesh_file = path.c_str();
    KelTest::LogCapture log;
    crack.Build();
    EXPECT_EQ(crack.patches.Count(), 0);
    EXPECT_EQ(crack.fronts.Count(), 0);
    const std::string text = log.Text();
    EXPECT_NE(text.find(path + ": node 2147483647 is outside the vertex ids 0 to 1000000000"), std::string::npos) << text;
    FlawMeshReaders::Clear();
}

}  // namespace
