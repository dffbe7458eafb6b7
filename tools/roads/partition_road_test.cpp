// A load, a tie or a coupling on part of a face through a crack insertion with the defaults, as a
// user meets them: "kelvane -b" reads a plate 80 x 10 x 40 meshed by gmsh
// (testdata/gmsh/plate_patch.geo: ten-node tetrahedra, or the same mesh's corners as four-node
// ones) whose face y = 10 carries a patch x 20 to 35, z 10 to 25 drawn on it; a pressure on the
// patch, a tie of it to nodes above it, or a distributing coupling of it to a pilot node. A half
// penny on y = 10 goes in with its mouth inside the patch, across its border, next to it or 30 mm
// from it, and the cracked deck is written as ABAQUS. The deck, read back by the test's own small
// reader, holds the patch on the faces of its own side of its border: every face of the cracked
// deck on the face y = 10 belongs to the patch when its middle lies on the patch and only then,
// and none reaches over the border; the patch's area is the uncracked one's to rounding (its
// faces are flat) and its vector area (the pressure's resultant over the pressure) within 1e-6
// of it. A crack's mouth is a line: it takes no area of the patch.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "testsupport/fem/gmsh_msh.hpp"
#include "testsupport/roads/road_case.hpp"
#include "testsupport/roads/written_abaqus_deck.hpp"
#include "testsupport/run_program.hpp"

namespace {

namespace fs = std::filesystem;
namespace WD = KelTest::WrittenDeck;
using KTools::Vec3D;

// A part's mesh: ten-node tetrahedra in the ABAQUS node order (gmsh numbers the last two
// mid-side nodes the other way round).
struct Mesh {
    std::map<int, Vec3D> nodes;
    std::vector<std::array<int, 10>> tets;
};

Mesh MeshOf(const std::string& geo, const fs::path& folder)
{
    const std::string msh = KelTest::MeshWithGmsh(geo, folder.string());
    if (msh.empty()) return {};
    const KelTest::GmshMesh gmsh = KelTest::ReadGmsh22(msh);
    Mesh mesh;
    mesh.nodes = gmsh.nodes;
    for (const KelTest::GmshElement& e : gmsh.OfType(11)) {
        std::array<int, 10> t{};
        for (int k = 0; k < 10; ++k) t[static_cast<size_t>(k)] = e.nodes[static_cast<size_t>(k)];
        std::swap(t[8], t[9]);
        mesh.tets.push_back(t);
    }
    return mesh;
}

std::string Number(double v)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.15g", v);
    return text;
}

// ----- The part and its patch -----

// The patch's host surface and the patch on it, as the part's geometry has them.
struct Part {
    const char* geo;
    bool (*onHost)(const Vec3D&);     // a point of the host surface
    bool (*inPatch)(const Vec3D&);    // a point of the host surface on the patch, border included
    bool (*offPatch)(const Vec3D&);   // ... off it, border included
    bool (*held)(const Vec3D&);       // the nodes held
};

constexpr double kTol = 1e-6;
bool OnPlateFace(const Vec3D& p) { return std::fabs(p.y - 10.0) < kTol; }
bool InPlatePatch(const Vec3D& p) { return p.x > 20 - kTol && p.x < 35 + kTol && p.z > 10 - kTol && p.z < 25 + kTol; }
bool OffPlatePatch(const Vec3D& p)
{
    return p.x < 20 + kTol || p.x > 35 - kTol || p.z < 10 + kTol || p.z > 25 - kTol;
}
bool PlateHeld(const Vec3D& p) { return std::fabs(p.y) < kTol; }

const Part kPlate{"gmsh/plate_patch.geo", OnPlateFace, InPlatePatch, OffPlatePatch, PlateHeld};

// The corners of each face of a tetrahedron, face k + 1 (ABAQUS S1..S4), 0-based.
constexpr int kTetFaces[4][3] = {{0, 1, 2}, {0, 3, 1}, {1, 3, 2}, {2, 3, 0}};

// What names the patch.
enum class Names { kPressure, kTie, kCoupling };

// The part as an ABAQUS deck: C3D10, or C3D4 on the same mesh's corners; held on `held`; the
// element surface PATCH (the faces whose corners all lie on the host's patch, one element set a
// face label as CAE writes them) under a pressure of 10, tied to nodes 1 mm above the plate, or
// coupled to a pilot node.
std::string Deck(const Mesh& mesh, const Part& part, bool linear, Names names)
{
    std::ostringstream deck;
    std::set<int> used;
    for (const auto& t : mesh.tets)
        for (int k = 0; k < (linear ? 4 : 10); ++k) used.insert(t[static_cast<size_t>(k)]);
    deck << "*HEADING\npartitioned part\n*NODE\n";
    for (const int id : used) {
        const Vec3D& p = mesh.nodes.at(id);
        deck << id << ", " << Number(p.x) << ", " << Number(p.y) << ", " << Number(p.z) << '\n';
    }
    deck << "*ELEMENT, TYPE=" << (linear ? "C3D4" : "C3D10") << ", ELSET=EALL\n";
    for (size_t e = 0; e < mesh.tets.size(); ++e) {
        deck << e + 1;
        for (int k = 0; k < (linear ? 4 : 10); ++k) deck << ", " << mesh.tets[e][static_cast<size_t>(k)];
        deck << '\n';
    }
    std::string surface = "*SURFACE, TYPE=ELEMENT, NAME=PATCH\n";
    for (int k = 0; k < 4; ++k) {
        std::vector<size_t> on;
        for (size_t e = 0; e < mesh.tets.size(); ++e) {
            bool all = true;
            for (const int c : kTetFaces[k]) {
                const Vec3D& p = mesh.nodes.at(mesh.tets[e][static_cast<size_t>(c)]);
                all = all && part.onHost(p) && part.inPatch(p);
            }
            if (all) on.push_back(e + 1);
        }
        if (on.empty()) continue;
        deck << "*ELSET, ELSET=_PATCH_S" << k + 1 << ", INTERNAL\n";
        for (const size_t e : on) deck << e << '\n';
        surface += "_PATCH_S" + std::to_string(k + 1) + ", S" + std::to_string(k + 1) + '\n';
    }
    deck << surface << "*NSET, NSET=HELD\n";
    for (const int id : used)
        if (part.held(mesh.nodes.at(id))) deck << id << '\n';
    if (names == Names::kTie) {
        deck << "*NODE, NSET=LIDN\n";
        for (int i = 0; i < 7; ++i)
            for (int j = 0; j < 7; ++j) deck << 900001 + 7 * i + j << ", " << 21 + 2 * i << ", 11., " << 11 + 2 * j << '\n';
        deck << "*SURFACE, TYPE=NODE, NAME=LID\nLIDN\n*TIE, NAME=T1, POSITION TOLERANCE=1.5\nLID, PATCH\n";
    } else if (names == Names::kCoupling) {
        deck << "*NODE, NSET=PILOT\n900000, 27.5, 15., 17.5\n"
                "*COUPLING, CONSTRAINT NAME=C1, REF NODE=PILOT, SURFACE=PATCH\n*DISTRIBUTING\n";
    }
    deck << "*MATERIAL, NAME=STEEL\n*ELASTIC\n210000., 0.3\n*SOLID SECTION, ELSET=EALL, MATERIAL=STEEL\n"
            "*STEP\n*STATIC\n*BOUNDARY\nHELD, 1, 3\n";
    if (names == Names::kPressure) deck << "*DSLOAD\nPATCH, P, 10.\n";
    if (names == Names::kCoupling) deck << "PILOT, 1, 3\n";
    deck << "*END STEP\n";
    return deck.str();
}

// A penny of radius 2 in the plane z = centre.z, with the given template radius.
std::string Record(const std::string& deck, const Vec3D& centre, double templateRadius)
{
    return "OpenMeshModel(\n    model_type=ABAQUS,\n    file_name='" + deck +
           "')\n\nInsertParamFlaw(\n    flaw_type=CRACK,\n    crack_type=ELLIPSE,\n    flaw_params=[2,2],\n"
           "    temp_radius=" + Number(templateRadius) + ",\n    translation=[" + Number(centre.x) + "," +
           Number(centre.y) + "," + Number(centre.z) +
           "])\n\nSaveMeshModel(\n    file_name='cracked.inp',\n    model_type=ABAQUS)\n";
}

fs::path Folder(const std::string& name)
{
    const fs::path folder = fs::path(KEL_ROADS_DIR) / "partition" / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// ----- The checks -----

struct Patch {
    double area = 0.0;
    Vec3D vectorArea;
};

Patch Measure(const WD::Deck& deck)
{
    Patch patch;
    for (const auto& [corners, nodes] : WD::SurfaceFaceNodes(deck, "PATCH")) {
        const std::vector<Vec3D> x = WD::Positions(deck, nodes);
        patch.area += WD::FaceArea(x);
        patch.vectorArea += WD::FaceVectorArea(x);
    }
    return patch;
}

struct Row {
    const char* what;
    bool linear;
    Names names;
    Vec3D centre;
    double templateRadius;
};

// One row: the deck written, the crack inserted with the defaults, the patch held. `area`:
// the relative change of the patch's area the faces' new division may make.
void Check(const Mesh& mesh, const Part& part, const Row& row, double area)
{
    SCOPED_TRACE(row.what);
    const fs::path folder = Folder(row.what);
    std::ofstream(folder / "part.inp") << Deck(mesh, part, row.linear, row.names);
    std::ofstream(folder / "insert.kcl") << Record("part.inp", row.centre, row.templateRadius);
    std::ofstream(folder / "kelvane.ini") << KelTest::kRoadProgDefs;
    const int status = KelTest::RunProgram({KEL_KELVANE_EXE, "-b", "insert.kcl"}, folder.string(),
                                           (folder / "insert.out").string(),
                                           KelTest::RoadEnvironment(folder, KEL_STANDIN_ABAQUS));
    ASSERT_EQ(status, 0) << KelTest::ReadWholeFile(folder / "insert.out");
    const std::string log = KelTest::ReadWholeFile(folder / "playback.log");
    EXPECT_EQ(log.find("WARNING"), std::string::npos) << log;

    const WD::Deck before = WD::Read(folder / "part.inp");
    const WD::Deck after = WD::Read(folder / "cracked.inp");
    ASSERT_GT(after.elems.size(), before.elems.size()) << "no crack went in";
    if (row.names == Names::kPressure) {
        bool card = false;
        for (const std::string& line : after.loadLines) card = card || line.rfind("PATCH, P, 1.00000000000E+01", 0) == 0;
        EXPECT_TRUE(card) << "the patch's pressure card";
    }

    // Each face on the host surface on its own side of the border: in the patch when its middle
    // lies on the patch, reaching no farther than the border; off it otherwise.
    const std::set<std::vector<int>> patch = WD::SurfaceFaces(after, "PATCH");
    int onHost = 0;
    for (const auto& [corners, nodes] : WD::ExteriorFaces(after)) {
        bool host = true;
        for (const int c : corners) host = host && part.onHost(after.nodes.at(c));
        if (!host) {
            EXPECT_EQ(patch.count(corners), 0u) << "a face off the host surface in the patch at "
                                                << after.nodes.at(corners[0]).x << ", "
                                                << after.nodes.at(corners[0]).y << ", " << after.nodes.at(corners[0]).z;
            continue;
        }
        ++onHost;
        Vec3D middle;
        for (const int c : corners) middle += after.nodes.at(c) * (1.0 / static_cast<double>(corners.size()));
        const bool in = part.inPatch(middle) && !part.offPatch(middle);
        const Vec3D& p = middle;
        EXPECT_EQ(patch.count(corners) > 0, in) << "the face at (" << p.x << ", " << p.y << ", " << p.z << ")";
        for (const int n : nodes)
            EXPECT_TRUE(in ? part.inPatch(after.nodes.at(n)) : part.offPatch(after.nodes.at(n)))
                << "the face at (" << p.x << ", " << p.y << ", " << p.z << ") reaches over the border";
    }
    EXPECT_GT(onHost, 0);

    const Patch old = Measure(before);
    const Patch now = Measure(after);
    ASSERT_GT(old.area, 0.0);
    EXPECT_NEAR(now.area, old.area, area * old.area);
    EXPECT_NEAR((now.vectorArea - old.vectorArea).Length(), 0.0, 1e-6 * old.area)
        << "vector area " << now.vectorArea.x << ", " << now.vectorArea.y << ", " << now.vectorArea.z << " against "
        << old.vectorArea.x << ", " << old.vectorArea.y << ", " << old.vectorArea.z;
}

// The plate's flat patch: its faces divided anew keep its area to rounding.
constexpr double kFlat = 1e-9;

TEST(PartitionRoad, APressurePatchOnAPlateKeepsItsFacesWhereverTheCrackIs)
{
    const fs::path folder = Folder("plate_mesh");
    const Mesh mesh = MeshOf(kPlate.geo, folder);
    ASSERT_FALSE(mesh.tets.empty()) << "gmsh is not installed";
    const Row rows[] = {
        {"plate10_mouth_inside", false, Names::kPressure, Vec3D(27, 10, 17), 0.3},
        {"plate10_mouth_across_the_border", false, Names::kPressure, Vec3D(36, 10, 17), 0.3},
        {"plate10_next_to_the_patch", false, Names::kPressure, Vec3D(38.5, 10, 17), 0.2},
        {"plate10_30mm_away", false, Names::kPressure, Vec3D(67, 10, 17), 0.3},
        {"plate4_mouth_across_the_border", true, Names::kPressure, Vec3D(36, 10, 17), 0.2},
        {"plate4_next_to_the_patch", true, Names::kPressure, Vec3D(38.5, 10, 17), 0.3},
        {"plate4_30mm_away", true, Names::kPressure, Vec3D(67, 10, 17), 0.3},
    };
    for (const Row& row : rows) Check(mesh, kPlate, row, kFlat);
}

TEST(PartitionRoad, ATieAndACouplingWhoseSurfaceTheCracksMouthLiesOnKeepTheirArea)
{
    const fs::path folder = Folder("tie_mesh");
    const Mesh mesh = MeshOf(kPlate.geo, folder);
    ASSERT_FALSE(mesh.tets.empty()) << "gmsh is not installed";
    const Row rows[] = {
        {"tie_mouth_inside", false, Names::kTie, Vec3D(27, 10, 17), 0.3},
        {"tie_mouth_across_the_border", false, Names::kTie, Vec3D(36, 10, 17), 0.2},
        {"coupling_mouth_inside", false, Names::kCoupling, Vec3D(27, 10, 17), 0.2},
        {"coupling_mouth_across_the_border", false, Names::kCoupling, Vec3D(36, 10, 17), 0.3},
    };
    for (const Row& row : rows) Check(mesh, kPlate, row, kFlat);
}

}  // namespace
