/*
 * Checks the chooser patterns, the reading of mesh files and the front set names. Most tests write
 * a small deck into a temporary directory, read it with ReadMesh and compare the outcome's flags
 * with the counts in the model. The STL test goes on from the file to a finished crack, for which
 * it registers the flaw mesh readers. The last test feeds damaged decks through the same path.
 */
#include "gui/flaws/models/user_mesh_read.hpp"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "flaws/shapes/flaw_mesh_readers.hpp"
#include "flaws/readers/register_flaw_mesh_readers.hpp"
#include "gui/flaws/models/flaw_wizard_data.hpp"
#include "gui/flaws/models/user_points.hpp"
#include "testsupport/flaws/user_mesh_files.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/mutate.hpp"

using KTools::FemModel;
using KTools::List;
using KTools::String;
using KTools::Vec3D;

namespace {

using UserMeshFiles::BrickCdb;
using UserMeshFiles::CdbDisk;
using UserMeshFiles::kRim;
using UserMeshFiles::Rim;
using UserMeshFiles::StlDisk;

// Standard strings in a standard vector let EXPECT_EQ compare a whole list at once and print both
// sides when they differ.
std::vector<std::string> V(const List<String>& names)
{
    std::vector<std::string> out;
    for (const String& name : names) out.emplace_back(name.CStr());
    return out;
}

// The registration is shared by the whole program, so the destructor clears it again, also when a
// failed ASSERT leaves the test early.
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
        // The expected extension is found from the name and not from the position, so this catches
        // the two lists getting out of step in any of the orders.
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
    // ReadMesh works without this, as the other tests show; it is here for BuildCrack further
    // down.
    const Readers readers;
    const std::string dir = KelTest::TempDir("user_mesh_read_stl");
    // The extension is in capitals on purpose: the file is read only if ReadMesh lowers it first.
    const std::string path = dir + "/Disk.STL";
    KelTest::WriteFile(path, StlDisk());
    FemModel mesh;
    const UserMeshRead::Outcome outcome = UserMeshRead::ReadMesh(path.c_str(), UserMeshRead::Use::Crack, mesh);
    EXPECT_TRUE(outcome.has_mesh);
    EXPECT_TRUE(outcome.valid);
    // Each STL facet carries its own three corners, 3 * kRim in all, so this count holds only when
    // coincident corners become one node.
    EXPECT_EQ(mesh.nodes.Count(), kRim + 1);
    // The sum of both tables keeps the test free of which one the reader puts the triangles into.
    EXPECT_EQ(mesh.elems.Count() + mesh.otherElems.Count(), kRim);

    std::string frontText;
    for (int i = 0; i < 5; ++i) {
        const Vec3D p = Rim(i);
        // std::to_string writes six decimals, so a front point may differ from its rim node by up
        // to 5e-7 in each coordinate.
        frontText += std::to_string(p.x) + " " + std::to_string(p.y) + " 0\n";
    }
    std::istringstream frontFile(frontText);
    const UserPoints::PointFile front = UserPoints::ReadFrontPointFile(frontFile, "disk.frt");
    ASSERT_TRUE(front.ok);
    ASSERT_EQ(front.points.Count(), 5);

    FlawWizardData data;
    data.crack_type.Set(FlawShape::kUserMeshCrack);
    data.user_mesh_file = path.c_str();
    // A scale of 1 keeps the rim at radius 1, which the last check needs.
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
        // The tolerance is far tighter than the six decimals of the front text, so this looks at
        // the crack's own vertices, found by id, and not at the rounded points.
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
    // The sets come in the order of their ids and not of the alphabet, hence FRONT before EDGE.
    EXPECT_EQ(V(UserMeshRead::FrontSetNames(mesh)), (std::vector<std::string>{"FRONT", "EDGE"}));
}

TEST(UserMeshRead, BrickIsNoCrackButAVoid)
{
    const std::string path = KelTest::TempDir("user_mesh_read_brick") + "/brick.cdb";
    KelTest::WriteFile(path, BrickCdb());
    FemModel mesh;
    const UserMeshRead::Outcome crack = UserMeshRead::ReadMesh(path.c_str(), UserMeshRead::Use::Crack, mesh);
    // The file was read, but its only element is a solid: has_mesh and valid answer different
    // questions.
    EXPECT_TRUE(crack.has_mesh);
    EXPECT_FALSE(crack.valid);
    const UserMeshRead::Outcome cavity = UserMeshRead::ReadMesh(path.c_str(), UserMeshRead::Use::Void, mesh);
    EXPECT_TRUE(cavity.valid);
    // Two reads into the same model still leave one brick, because ReadMesh clears the model
    // before it reads.
    EXPECT_EQ(mesh.elems.Count(), 1);
}

TEST(UserMeshRead, RefusedFilesLeaveTheMeshInvalid)
{
    const std::string dir = KelTest::TempDir("user_mesh_read_bad");
    // The cases reach the refusal by different ways: no supported element type, no reader for the
    // extension (twice), a reader that throws, and a file that reads to nothing. Only the first
    // logs the warning.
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
        // A new capture for each case keeps the warnings of one file out of the count of the next.
        KelTest::LogCapture log;
        FemModel mesh;
        const UserMeshRead::Outcome outcome = UserMeshRead::ReadMesh(path.c_str(), UserMeshRead::Use::Crack, mesh);
        EXPECT_FALSE(outcome.valid) << c.name;
        EXPECT_FALSE(outcome.has_mesh) << c.name;
        EXPECT_EQ(log.Count(UserMeshRead::kNoValidEt), c.logsEt ? 1 : 0) << c.name;
    }
    // A reader that throws: its message is kept, the model left empty.
    const std::string cut = dir + "/cut.stl";
    // The loop above has already written this file, so it must run first.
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
        // An exception that got out of ReadMesh would fail the test by itself, so each damaged
        // deck has to end in an outcome.
        for (const KelTest::Mutation& m : KelTest::Mutations(text, 150, 3)) {
            KelTest::WriteFile(path, m.text);
            FemModel mesh;
            const UserMeshRead::Outcome outcome = UserMeshRead::ReadMesh(path.c_str(), UserMeshRead::Use::Crack, mesh);
            if (outcome.valid) ++valid;
            else ++refused;
            // Only an error promises an empty model. A deck refused without one may still hold
            // nodes, for example when no element was read with them.
            if (outcome.error.Length() > 0) {
                EXPECT_EQ(mesh.nodes.Count(), 0) << m.what;
            }
        }
    }
    // Both counts must be above zero, or the mutations would exercise only one of the two ends.
    EXPECT_GT(valid, 0);
    EXPECT_GT(refused, 0);
}
