// Volume meshes through outside programs. CalculiX: linear tetrahedra and (collapsed-brick)
// pyramids reproduce a linear displacement field exactly (the patch test), so with u = A x on
// the boundary nodes every interior node must come out at A x, and no element may be reported
// inverted. TetGen: the front left by the pyramid stage must be a valid closed boundary that an
// outside mesher fills without changing it.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <fcntl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <vector>
#include <set>
#include <sstream>
#include <string>

#include "msh3d/volume/volume_mesh.hpp"
#include "testsupport/msh3d/volume_test_surfaces.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/translators/ccx_dat.hpp"
#include "testsupport/run_program.hpp"

extern char** environ;

namespace {

using KTools::Vec3D;

// One element of a patch test: its ccx type and node ids.
struct PatchElement {
    std::string type;
    std::vector<int> nodes;
};

// Writes the mesh with u = A x prescribed on the fixed nodes, runs ccx, and checks every free
// node's printed displacement against A x; answers the number of free nodes checked.
int LinearPatchTest(const std::string& ccx, const std::string& tag, const std::map<int, Vec3D>& nodes,
                    const std::vector<PatchElement>& elements, const std::set<int>& fixed)
{
    const double A[3][3] = {{1e-3, 2e-3, -1e-3}, {0.5e-3, -1e-3, 3e-3}, {2e-3, 1e-3, 1.5e-3}};
    auto field = [&](const Vec3D& p, int i) { return A[i][0] * p.x + A[i][1] * p.y + A[i][2] * p.z; };
    const std::string dir = KelTest::TempDir(tag);
    {
        std::ofstream inp(dir + "/" + tag + ".inp");
        inp.precision(12);  // ccx reads at most 20 characters per number
        inp << "*NODE, NSET=NALL\n";
        for (const auto& [id, p] : nodes) inp << id << ", " << p.x << ", " << p.y << ", " << p.z << "\n";
        std::map<std::string, std::vector<const PatchElement*>> byType;
        for (const PatchElement& e : elements) byType[e.type].push_back(&e);
        int number = 1;
        for (const auto& [type, list] : byType) {
            inp << "*ELEMENT, TYPE=" << type << ", ELSET=EALL\n";
            for (const PatchElement* e : list) {
                inp << number++;
                for (const int n : e->nodes) inp << ", " << n;
                inp << "\n";
            }
        }
        inp << "*MATERIAL, NAME=STEEL\n*ELASTIC\n200000., 0.3\n*SOLID SECTION, ELSET=EALL, MATERIAL=STEEL\n";
        inp << "*STEP\n*STATIC, SOLVER=SPOOLES\n*BOUNDARY\n";
        for (const int id : fixed)
            for (int i = 0; i < 3; ++i) inp << id << ", " << i + 1 << ", " << i + 1 << ", " << field(nodes.at(id), i) << "\n";
        inp << "*NODE PRINT, NSET=NALL\nU\n*END STEP\n";
    }
    EXPECT_EQ(KelTest::RunProgram({ccx, "-i", tag}, dir, dir + "/ccx.log"), 0) << KelTest::ReadFile(dir + "/ccx.log");
    const std::string log = KelTest::ReadFile(dir + "/ccx.log");
    EXPECT_EQ(log.find("nonpositive jacobian"), std::string::npos) << log;

    int checked = 0;
    for (const auto& [id, u] : KelTest::ReadCcxDisplacements(dir + "/" + tag + ".dat")) {
        if (fixed.count(id) != 0 || nodes.count(id) == 0) continue;
        const Vec3D& p = nodes.at(id);
        for (int i = 0; i < 3; ++i) {
            // Printed with about 7 significant digits (e.g. 1.234567E-03).
            EXPECT_NEAR(u[i], field(p, i), 1e-12 + 1e-6 * std::fabs(field(p, i))) << "node " << id << " dof " << i + 1;
        }
        ++checked;
    }
    return checked;
}

TEST(VolumeMeshCcx, LinearFieldIsReproducedAtInteriorNodes)
{
    const std::string ccx = KelTest::FindOnPath("ccx");
    if (ccx.empty()) FAIL() << "ccx is not installed (make deps installs calculix-ccx)";
    const VolumeTest::Surface s = VolumeTest::UnitCube(8);
    Msh3D::VolumeMesh vm;
    VolumeTest::LoadSurface(vm, s, 1);
    ASSERT_NO_THROW(vm.MeshTetrahedra());
    const int boundaryCount = static_cast<int>(s.points.size());

    std::map<int, Vec3D> nodes;
    std::vector<PatchElement> elements;
    std::set<int> fixed;
    for (auto it = vm.tetrahedra.Begin(); it.Valid(); it.Next()) {
        PatchElement e{"C3D4", {}};
        for (const int id : it.Value()) {
            e.nodes.push_back(id);
            nodes[id] = vm.vertices.Lookup(id)->position;
            if (id <= boundaryCount) fixed.insert(id);
        }
        elements.push_back(e);
    }
    const int interior = static_cast<int>(nodes.size() - fixed.size());
    ASSERT_GT(interior, 0) << "the check needs nodes off the boundary";
    EXPECT_EQ(LinearPatchTest(ccx, "ccx_cube", nodes, elements, fixed), interior);
}

TEST(VolumeMeshCcx, GeneratedBlockCavityPassesThePatchTest)
{
    // Generate's pyramids go to ccx as bricks whose top face collapses into the apex, as the
    // ABAQUS writer gives them; its tetrahedra as C3D4.
    const std::string ccx = KelTest::FindOnPath("ccx");
    if (ccx.empty()) FAIL() << "ccx is not installed (make deps installs calculix-ccx)";
    const KTools::FemModel region = VolumeTest::BoxWithBlockRegion(4);
    Msh3D::VolumeMesh vm;
    const auto mesh = vm.Generate(1000000, 4, region);
    std::map<int, Vec3D> nodes;
    std::vector<PatchElement> elements;
    std::set<int> fixed;
    for (auto it = mesh->elems.Begin(); it.Valid(); it.Next()) {
        const KTools::FemModel::Elem& e = it.Value();
        PatchElement pe;
        if (e.type == KTools::FemModel::kPyramid5) {
            pe.type = "C3D8";
            pe.nodes = {e.nodes[0], e.nodes[1], e.nodes[2], e.nodes[3], e.nodes[4], e.nodes[4], e.nodes[4], e.nodes[4]};
        } else {
            ASSERT_EQ(e.type, KTools::FemModel::kTet4);
            pe.type = "C3D4";
            pe.nodes = {e.nodes[0], e.nodes[1], e.nodes[2], e.nodes[3]};
        }
        for (const int id : pe.nodes) {
            nodes[id] = mesh->nodes.Lookup(id)->position;
            if (region.nodes.Lookup(id) != nullptr) fixed.insert(id);
        }
        elements.push_back(pe);
    }
    const int interior = static_cast<int>(nodes.size() - fixed.size());
    ASSERT_GT(interior, 0);
    EXPECT_EQ(LinearPatchTest(ccx, "ccx_block", nodes, elements, fixed), interior);
}

// ---------------------------------------------------------------------------------------------
// The front that GeneratePyramids leaves, handed to TetGen as an outside volume mesher would get it.

TEST(VolumeMeshTetGen, TheRemainingFrontIsAcceptedAndFilledAsItIs)
{
    const std::string tetgen = KelTest::FindOnPath("tetgen");
    if (tetgen.empty()) FAIL() << "tetgen is not installed (make deps installs tetgen)";
    const KTools::FemModel region = VolumeTest::BoxWithBlockRegion(4);
    Msh3D::VolumeMesh vm;
    std::unique_ptr<KTools::FemModel> pyramids, front;
    vm.GeneratePyramids(region, pyramids, front);
    double pyramidVolume = 0.0;
    for (auto it = pyramids->elems.Begin(); it.Valid(); it.Next()) {
        const KTools::List<int>& n = it.Value().nodes;
        auto p = [&](int k) { return pyramids->nodes.Lookup(n[k])->position; };
        pyramidVolume += ((p(1) - p(0)).Dot((p(2) - p(0)).Cross(p(4) - p(0))) +
                          (p(2) - p(0)).Dot((p(3) - p(0)).Cross(p(4) - p(0)))) / 6.0;
    }

    // TetGen numbers its input points from 1 in file order.
    std::map<int, int> index;
    std::vector<int> frontIds;
    const std::string dir = KelTest::TempDir("tetgen_front");
    {
        std::ofstream poly(dir + "/front.poly");
        poly.precision(17);
        poly << front->nodes.Count() << " 3 0 0\n";
        for (auto it = front->nodes.Begin(); it.Valid(); it.Next()) {
            frontIds.push_back(it.Key());
            index[it.Key()] = static_cast<int>(frontIds.size());
            const Vec3D& p = it.Value().position;
            poly << frontIds.size() << " " << p.x << " " << p.y << " " << p.z << "\n";
        }
        poly << front->elems.Count() << " 0\n";
        for (auto it = front->elems.Begin(); it.Valid(); it.Next()) {
            const KTools::List<int>& n = it.Value().nodes;
            poly << "1\n3 " << index[n[0]] << " " << index[n[1]] << " " << index[n[2]] << "\n";
        }
        poly << "1\n1 2 2 2\n0\n";  // the hole: the inner block's centre
    }
    ASSERT_EQ(KelTest::RunProgram({tetgen, "-pQY", "front.poly"}, dir), 0);

    std::map<int, Vec3D> points;
    {
        std::ifstream in(dir + "/front.1.node");
        int count = 0, dim = 0, attrs = 0, marks = 0;
        ASSERT_TRUE(in >> count >> dim >> attrs >> marks);
        for (int i = 0; i < count; ++i) {
            int id = 0;
            double x = 0, y = 0, z = 0;
            ASSERT_TRUE(in >> id >> x >> y >> z);
            for (int k = 0; k < attrs + marks; ++k) {
                double skip = 0;
                in >> skip;
            }
            points[id] = Vec3D(x, y, z);
        }
    }
    std::map<std::array<int, 3>, int> faceUses;
    double tetVolume = 0.0;
    {
        std::ifstream in(dir + "/front.1.ele");
        int count = 0, per = 0, attrs = 0;
        ASSERT_TRUE(in >> count >> per >> attrs);
        ASSERT_EQ(per, 4);
        ASSERT_GT(count, 0);
        for (int i = 0; i < count; ++i) {
            int id = 0, n[4];
            ASSERT_TRUE(in >> id >> n[0] >> n[1] >> n[2] >> n[3]);
            for (int k = 0; k < attrs; ++k) {
                double skip = 0;
                in >> skip;
            }
            const Vec3D& p0 = points[n[0]];
            tetVolume += std::fabs((points[n[1]] - p0).Dot((points[n[2]] - p0).Cross(points[n[3]] - p0))) / 6.0;
            const int f[4][3] = {{0, 1, 2}, {0, 1, 3}, {0, 2, 3}, {1, 2, 3}};
            for (const auto& t : f) {
                std::array<int, 3> key = {n[t[0]], n[t[1]], n[t[2]]};
                std::sort(key.begin(), key.end());
                ++faceUses[key];
            }
        }
    }
    // Input points keep their place: nothing was moved on the front.
    for (std::size_t i = 0; i < frontIds.size(); ++i)
        EXPECT_EQ(points[static_cast<int>(i) + 1], front->nodes.Lookup(frontIds[i])->position);
    int wrong = 0;
    for (auto it = front->elems.Begin(); it.Valid(); it.Next()) {
        const KTools::List<int>& n = it.Value().nodes;
        std::array<int, 3> key = {index[n[0]], index[n[1]], index[n[2]]};
        std::sort(key.begin(), key.end());
        if (faceUses[key] != 1) ++wrong;
    }
    EXPECT_EQ(wrong, 0) << "front triangles that are not the face of exactly one tetrahedron";
    EXPECT_NEAR(tetVolume + pyramidVolume, 63.0, 63.0 * 1e-12);
}

}  // namespace
