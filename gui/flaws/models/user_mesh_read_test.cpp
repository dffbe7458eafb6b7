#include "gui/flaws/models/user_mesh_read.hpp"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "flaws/flaw_mesh_readers.hpp"
#include "flaws/readers/register_flaw_mesh_readers.hpp"
#include "gui/flaws/models/flaw_wizard_data.hpp"
#include "gui/flaws/models/user_points.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/mutate.hpp"
#include "translators/ansys/ansys_model_writer.hpp"
#include "translators/ansys/ansys_out_options.hpp"

using KTools::FemModel;
using KTools::List;
using KTools::String;
using KTools::Vec3D;

namespace {

constexpr int kRim = 64;

Vec3D Rim(int i)
{
    const double angle = 2.0 * M_PI * (i % kRim) / kRim;
    return Vec3D(std::cos(angle), std::sin(angle), 0.0);
}

// The unit disk in the plane z = 0 as 64 triangles around its centre.
std::string StlDisk()
{
    std::string text = "solid disk\n";
    char line[200];
    for (int i = 0; i < kRim; ++i) {
        const Vec3D a = Rim(i), b = Rim(i + 1);
        text += "facet normal 0 0 1\n outer loop\n  vertex 0 0 0\n";
        std::snprintf(line, sizeof line, "  vertex %.17g %.17g 0\n  vertex %.17g %.17g 0\n", a.x, a.y, b.x, b.y);
        text += line;
        text += " endloop\nendfacet\n";
    }
    return text + "endsolid disk\n";
}

std::string CmBlock(const char* name, const List<int>& ids)
{
    std::string text = std::string("CMBLOCK,") + name + ",NODE," + std::to_string(ids.Count()) + "\n(8i10)\n";
    char field[16];
    for (int i = 0; i < ids.Count(); ++i) {
        std::snprintf(field, sizeof field, "%10d", ids[i]);
        text += field;
        if (i % 8 == 7 || i + 1 == ids.Count()) text += "\n";
    }
    return text;
}

// The same disk as an input deck of surface-effect triangles (I J K K), node 1 the centre and
// nodes 2 to 65 the rim, with the node components ALL, FRONT (five rim nodes) and EDGE.
std::string CdbDisk()
{
    std::string text = "/PREP7\nET,1,154\nNBLOCK,6,SOLID,65,65\n(3i9,6e21.13e3)\n";
    char line[256];
    for (int n = 1; n <= kRim + 1; ++n) {
        const Vec3D p = n == 1 ? Vec3D(0, 0, 0) : Rim(n - 2);
        std::snprintf(line, sizeof line, "%9d%9d%9d%21.13E%21.13E%21.13E\n", n, 0, 0, p.x, p.y, p.z);
        text += line;
    }
    text += "N,R5.3,LOC,       -1,\nEBLOCK,19,SOLID,64,64\n(19i8)\n";
    for (int e = 1; e <= kRim; ++e) {
        const int b = e + 1, c = e == kRim ? 2 : e + 2;
        std::snprintf(line, sizeof line, "%8d%8d%8d%8d%8d%8d%8d%8d%8d%8d%8d%8d%8d%8d%8d\n", 1, 1, 1, 1, 0, 0, 0, 0, 4,
                      0, e, 1, b, c, c);
        text += line;
    }
    text += "      -1\n";
    List<int> all, front, edge;
    for (int n = 1; n <= kRim + 1; ++n) all.Append(n);
    for (int n = 2; n <= 6; ++n) front.Append(n);
    for (int n = 2; n <= kRim + 1; ++n) edge.Append(n);
    text += CmBlock("ALL", all) + CmBlock("FRONT", front) + CmBlock("EDGE", edge);
    return text;
}

std::string BrickCdb()
{
    FemModel brick;
    const int corners[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    for (int i = 0; i < 8; ++i) brick.AddNode(i + 1, Vec3D(corners[i][0], corners[i][1], corners[i][2]), 0);
    brick.AddElem(1, 1, FemModel::kBrick8, {1, 2, 3, 4, 5, 6, 7, 8});
    std::ostringstream cdb;
    AnsysOutOptions options;
    EXPECT_TRUE(WriteAnsysModel(cdb, brick, options, kAnsysWriteModel, "brick.cdb"));
    return cdb.str();
}

std::vector<std::string> V(const List<String>& names)
{
    std::vector<std::string> out;
    for (const String& name : names) out.emplace_back(name.CStr());
    return out;
}

struct Readers {
    Readers() { RegisterFlawMeshReaders(); }
    ~Readers() { FlawMeshReaders::Clear(); }
};

}  // namespace

TEST(UserMeshRead, PatternsPutTheSettingsCodeFirst)
{
    const struct {
        const char* code;
        std::vector<std::string> crack;
        std::vector<std::string> voids;
    } cases[] = {
        {"ABAQUS", {"Abaqus", "Ansys", "Nastran", "ASCII stl", "Sierra"}, {"Abaqus", "Ansys", "Nastran", "ASCII stl"}},
        {"ANSYS", {"Ansys", "Abaqus", "Nastran", "ASCII stl", "Sierra"}, {"Ansys", "Abaqus", "Nastran", "ASCII stl"}},
        {"NASTRAN", {"Nastran", "Abaqus", "Ansys", "ASCII stl", "Sierra"}, {"Nastran", "Abaqus", "Ansys", "ASCII stl"}},
        {"SIERRA", {"Sierra", "Abaqus", "Ansys", "Nastran", "ASCII stl"}, {"Nastran", "Abaqus", "Ansys", "ASCII stl"}},
    };
    for (const auto& c : cases) {
        const UserMeshRead::Patterns crack = UserMeshRead::CrackPatterns(c.code);
        EXPECT_EQ(V(crack.names), c.crack) << c.code;
        EXPECT_EQ(V(UserMeshRead::VoidPatterns(c.code).names), c.voids) << c.code;
        for (int i = 0; i < crack.names.Count(); ++i) {
            const char* expected = crack.names[i] == "Abaqus"    ? "inp"
                                   : crack.names[i] == "Ansys"   ? "cdb"
                                   : crack.names[i] == "Nastran" ? "bdf,*.nas,*.dat"
                                   : crack.names[i] == "Sierra"  ? "g"
                                                                 : "stl";
            EXPECT_EQ(crack.extensions[i], String(expected));
        }
    }
}

TEST(UserMeshRead, StlDiskWithFivePointFrontGivesACrackWithFiveFrontPoints)
{
    const Readers readers;
    const std::string dir = KelTest::TempDir("user_mesh_read_stl");
    const std::string path = dir + "/Disk.STL";
    KelTest::WriteFile(path, StlDisk());
    FemModel mesh;
    const UserMeshRead::Outcome outcome = UserMeshRead::ReadMesh(path.c_str(), UserMeshRead::Use::Crack, mesh);
    EXPECT_TRUE(outcome.has_mesh);
    EXPECT_TRUE(outcome.valid);
    EXPECT_EQ(mesh.nodes.Count(), kRim + 1);
    EXPECT_EQ(mesh.elems.Count() + mesh.otherElems.Count(), kRim);

    std::string frontText;
    for (int i = 0; i < 5; ++i) {
        const Vec3D p = Rim(i);
        frontText += std::to_string(p.x) + " " + std::to_string(p.y) + " 0\n";
    }
    std::istringstream frontFile(frontText);
    const UserPoints::PointFile front = UserPoints::ReadFrontPointFile(frontFile, "disk.frt");
    ASSERT_TRUE(front.ok);
    ASSERT_EQ(front.points.Count(), 5);

    FlawWizardData data;
    data.crack_type.Set(FlawShape::kUserMeshCrack);
    data.user_mesh_file = path.c_str();
    data.user_mesh_scale.Set(1.0);
    data.user_mesh_front_points = front.points;
    const std::unique_ptr<ParametricFlaw> crack = data.BuildCrack();
    ASSERT_NE(crack, nullptr);
    EXPECT_EQ(crack->patches.Count(), kRim);
    ASSERT_EQ(crack->fronts.Count(), 1);
    ASSERT_EQ(crack->fronts[0].Count(), 5);
    // The front runs through the rim nodes the file names, each on the unit circle.
    for (const int id : crack->fronts[0]) {
        const Vec3D* p = crack->vertices.Lookup(id);
        ASSERT_NE(p, nullptr);
        EXPECT_NEAR(p->Length(), 1.0, 1e-12);
    }
}

TEST(UserMeshRead, CdbDiskOffersItsSetsButAll)
{
    const std::string path = KelTest::TempDir("user_mesh_read_cdb") + "/disk.cdb";
    KelTest::WriteFile(path, CdbDisk());
    FemModel mesh;
    const UserMeshRead::Outcome outcome = UserMeshRead::ReadMesh(path.c_str(), UserMeshRead::Use::Crack, mesh);
    EXPECT_EQ(outcome.error, String(""));
    EXPECT_TRUE(outcome.valid);
    EXPECT_EQ(mesh.nodes.Count(), kRim + 1);
    EXPECT_EQ(V(UserMeshRead::FrontSetNames(mesh)), (std::vector<std::string>{"FRONT", "EDGE"}));
}

TEST(UserMeshRead, BrickIsNoCrackButAVoid)
{
    const std::string path = KelTest::TempDir("user_mesh_read_brick") + "/brick.cdb";
    KelTest::WriteFile(path, BrickCdb());
    FemModel mesh;
    const UserMeshRead::Outcome crack = UserMeshRead::ReadMesh(path.c_str(), UserMeshRead::Use::Crack, mesh);
    EXPECT_TRUE(crack.has_mesh);
    EXPECT_FALSE(crack.valid);
    const UserMeshRead::Outcome cavity = UserMeshRead::ReadMesh(path.c_str(), UserMeshRead::Use::Void, mesh);
    EXPECT_TRUE(cavity.valid);
    EXPECT_EQ(mesh.elems.Count(), 1);
}

TEST(UserMeshRead, RefusedFilesLeaveTheMeshInvalid)
{
    const std::string dir = KelTest::TempDir("user_mesh_read_bad");
    const struct {
        const char* name;
        std::string text;
        bool logsEt;
    } cases[] = {
        {"shell.cdb", "/PREP7\nET,1,181\nNBLOCK,6,SOLID,1,1\n(3i9,6e21.13e3)\n        1        0        0 0 0 0\n", true},
        {"model.g", "CDF\x01", false},
        {"notes.txt", "1 2 3\n", false},
        {"cut.stl", "solid cut\nfacet normal 0 0 1\n outer loop\n  vertex 0 0 0\n", false},
        {"empty.stl", "solid none\nendsolid none\n", false},
    };
    for (const auto& c : cases) {
        const std::string path = dir + "/" + c.name;
        KelTest::WriteFile(path, c.text);
        KelTest::LogCapture log;
        FemModel mesh;
        const UserMeshRead::Outcome outcome = UserMeshRead::ReadMesh(path.c_str(), UserMeshRead::Use::Crack, mesh);
        EXPECT_FALSE(outcome.valid) << c.name;
        EXPECT_FALSE(outcome.has_mesh) << c.name;
        EXPECT_EQ(log.Count(UserMeshRead::kNoValidEt), c.logsEt ? 1 : 0) << c.name;
    }
    // A reader that throws: its message is kept, the model left empty.
    const std::string cut = dir + "/cut.stl";
    FemModel mesh;
    const UserMeshRead::Outcome thrown = UserMeshRead::ReadMesh(cut.c_str(), UserMeshRead::Use::Crack, mesh);
    EXPECT_GT(thrown.error.Length(), 0);
    EXPECT_EQ(mesh.nodes.Count(), 0);
}

TEST(UserMeshRead, MutatedDecksEndInAMessageOrAModel)
{
    const std::string dir = KelTest::TempDir("user_mesh_read_mutated");
    int valid = 0;
    int refused = 0;
    for (const auto& [name, text] : {std::pair{std::string("disk.stl"), StlDisk()},
                                     std::pair{std::string("disk.cdb"), CdbDisk()}}) {
        const std::string path = dir + "/" + name;
        for (const KelTest::Mutation& m : KelTest::Mutations(text, 150, 3)) {
            KelTest::WriteFile(path, m.text);
            FemModel mesh;
            const UserMeshRead::Outcome outcome = UserMeshRead::ReadMesh(path.c_str(), UserMeshRead::Use::Crack, mesh);
            if (outcome.valid) ++valid;
            else ++refused;
            if (outcome.error.Length() > 0) {
                EXPECT_EQ(mesh.nodes.Count(), 0) << m.what;
            }
        }
    }
    EXPECT_GT(valid, 0);
    EXPECT_GT(refused, 0);
}
