// Surface loads through a crack insertion, as a user meets them: "kelvane -b" reads a block deck
// of twenty-node bricks with one kind of surface load alone, inserts an embedded elliptical crack
// and writes the cracked deck in the same format (a NASTRAN deck is the ABAQUS deck the test
// wrote, turned into NASTRAN by the program first). The cracked deck's pressures, read back by the
// test's own parser, must add up to the resultant force and moment of the deck it was given, and
// no crack face may carry any of them.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "testsupport/translators/abaqus_pressure_resultants.hpp"
#include "testsupport/fem/hex20_block_text.hpp"
#include "testsupport/translators/nastran_pressure_resultants.hpp"
#include "testsupport/roads/road_case.hpp"
#include "testsupport/run_program.hpp"

namespace {

namespace fs = std::filesystem;

// The block [-6, 6]^3 in 6 x 6 x 6 bricks; the loads act on its top z = +6.
constexpr int kCells = 6;
constexpr double kHalf = 6.0;

// The block's nodes and elements.
KelTest::Hex20BlockText Block()
{
    return KelTest::Hex20BlockText({-kHalf, -kHalf, -kHalf}, {2 * kHalf, 2 * kHalf, 2 * kHalf}, kCells, kCells, kCells);
}

// Cell (a, b, c) of an element id.
std::array<int, 3> CellOf(int elem)
{
    static const KelTest::Hex20BlockText block = Block();
    return block.CellOf(elem);
}

// The deck: nodes, elements (C3D20, ELSET=EALL), `loadSets` (element sets and surfaces), the
// material, three held points at the bottom and one static step with `loads`.
std::string BlockDeck(const std::string& loadSets, const std::string& loads)
{
    KelTest::Hex20BlockText block = Block();
    const int held[3] = {block.NodeAt(0, 0, 0), block.NodeAt(2 * kCells, 0, 0), block.NodeAt(0, 2 * kCells, 0)};
    std::ostringstream deck;
    deck << block.Text() << loadSets
         << "*MATERIAL, NAME=STEEL\n*ELASTIC\n210000., 0.3\n*SOLID SECTION, ELSET=EALL, MATERIAL=STEEL\n"
         << "*BOUNDARY\n" << held[0] << ", 1, 3\n" << held[1] << ", 2, 3\n" << held[2] << ", 3, 3\n"
         << "*STEP\n*STATIC\n" << loads << "*END STEP\n";
    return deck.str();
}

// The elements of the top layer, in id order; S2 is their top face.
std::vector<int> TopElements()
{
    std::vector<int> top;
    for (int e = 1; e <= kCells * kCells * kCells; ++e)
        if (CellOf(e)[2] == kCells - 1) top.push_back(e);
    return top;
}

std::string ElsetLines(const std::string& name, const std::vector<int>& ids)
{
    std::ostringstream out;
    out << "*ELSET, ELSET=" << name << '\n';
    for (std::size_t i = 0; i < ids.size(); ++i) out << ids[i] << (i % 8 == 7 || i + 1 == ids.size() ? "\n" : ", ");
    return out.str();
}

// A uniform pressure on the whole top as one surface.
std::string UniformTop()
{
    return BlockDeck(ElsetLines("TOPEL", TopElements()) + "*SURFACE, TYPE=ELEMENT, NAME=TOP\nTOPEL, S2\n",
                     "*DSLOAD\nTOP, P, 7.5\n");
}

// A uniform pressure on the whole top as an element set's faces.
std::string UniformTopFaces()
{
    return BlockDeck(ElsetLines("TOPEL", TopElements()), "*DLOAD\nTOPEL, P2, 7.5\n");
}

// The ANSYS deck of the block (SOLID186, whose node order is that of C3D20) with a uniform
// pressure on the top: SFE on face 6 (M N O P) of every top element.
std::string UniformTopAnsys()
{
    KelTest::Hex20BlockText block = Block();
    const int held[3] = {block.NodeAt(0, 0, 0), block.NodeAt(2 * kCells, 0, 0), block.NodeAt(0, 2 * kCells, 0)};
    std::ostringstream deck;
    deck << "/PREP7\nET,1,186\nMPDATA,R5.0, 1, EX , 1, 1, 2.1e5\nMPDATA,R5.0, 1, PRXY, 1, 1, 0.3\n";
    const auto& positions = block.Positions();
    char line[128];
    deck << "NBLOCK,6,SOLID," << positions.size() << "," << positions.size() << "\n(3i9,6e21.13e3)\n";
    for (std::size_t i = 0; i < positions.size(); ++i) {
        std::snprintf(line, sizeof line, "%9d%9d%9d%21.13E%21.13E%21.13E\n", static_cast<int>(i + 1), 0, 0,
                      positions[i][0], positions[i][1], positions[i][2]);
        deck << line;
    }
    deck << "N,R5.3,LOC,       -1,\nEBLOCK,19,SOLID," << block.ElemCount() << "," << block.ElemCount() << "\n(19i8)\n";
    for (int e = 1; e <= block.ElemCount(); ++e) {
        const std::vector<int>& n = block.Elements()[static_cast<std::size_t>(e - 1)];
        const int head[11] = {1, 1, 1, 1, 0, 0, 0, 0, 20, 0, e};
        for (const int v : head) deck << std::string(8 - std::to_string(v).size(), ' ') << v;
        for (int k = 0; k < 20; ++k) deck << (k == 8 ? "\n" : "") << std::string(8 - std::to_string(n[k]).size(), ' ') << n[k];
        deck << '\n';
    }
    deck << "      -1\nFINISH\n/SOLU\nANTYPE,0\nD," << held[0] << ",ALL,0.0\nD," << held[1] << ",UY,0.0\nD," << held[1]
         << ",UZ,0.0\nD," << held[2] << ",UZ,0.0\n";
    for (const int e : TopElements()) deck << "SFE," << e << ",6,PRES,0,7.5\n";
    deck << "LSWRITE\nFINISH\n";
    return deck.str();
}

// Stepped pressures: each row of top faces (one y) its own surface and value, zero net force.
std::string SteppedRows()
{
    std::string sets, loads = "*DSLOAD\n";
    for (int b = 0; b < kCells; ++b) {
        std::vector<int> row;
        for (const int e : TopElements())
            if (CellOf(e)[1] == b) row.push_back(e);
        sets += ElsetLines("ROW" + std::to_string(b), row) + "*SURFACE, TYPE=ELEMENT, NAME=SROW" + std::to_string(b) +
                "\nROW" + std::to_string(b) + ", S2\n";
        std::ostringstream line;
        line << "SROW" << b << ", P, " << 10.0 * (b - 0.5 * (kCells - 1)) << '\n';
        loads += line.str();
    }
    return BlockDeck(sets, loads);
}

// A pressure of its own on every top face, one *DLOAD line each, growing linearly across the
// top in x and y.
std::string PressurePerFace()
{
    std::ostringstream loads;
    loads << "*DLOAD\n";
    for (const int e : TopElements()) loads << e << ", P2, " << 3.0 + CellOf(e)[0] + 0.5 * CellOf(e)[1] << '\n';
    return BlockDeck("", loads.str());
}

std::string Record(const std::string& format, const std::string& deck, double crackHeight, const std::string& out,
                   const std::string& outFormat)
{
    std::ostringstream record;
    record << "OpenMeshModel(\n    model_type=" << format << ",\n    file_name='" << deck << "')\n\n"
           << "SetUnits(\n    model_length=MM,\n    model_stress=MPA,\n    temperature=OTHER)\n\n"
           << "InsertParamFlaw(\n    flaw_type=CRACK,\n    crack_type=ELLIPSE,\n    flaw_params=[2,1.5],\n"
           << "    temp_radius=0.3,\n    num_circ=6,\n    max_aspect_ratio=1,\n    translation=[0,0," << crackHeight
           << "])\n\nSaveMeshModel(\n    file_name='" << out << "',\n    model_type=" << outFormat << ")\n";
    return record.str();
}

// The record that turns the ABAQUS deck into a NASTRAN one, no crack.
std::string ToNastranRecord()
{
    return "OpenMeshModel(\n    model_type=ABAQUS,\n    file_name='block.inp')\n\n"
           "SetUnits(\n    model_length=MM,\n    model_stress=MPA,\n    temperature=OTHER)\n\n"
           "SaveMeshModel(\n    file_name='block.bdf',\n    model_type=NASTRAN)\n";
}

// The batch program's status on the record, its output under <record>.out.
int PlayStatus(const fs::path& folder, const std::string& recordName, const std::string& record)
{
    std::ofstream(folder / recordName) << record;
    return KelTest::RunProgram({KEL_KELVANE_EXE, "-b", recordName}, folder.string(),
                               (folder / (recordName + ".out")).string(),
                               KelTest::RoadEnvironment(folder, KEL_STANDIN_ABAQUS));
}

void Play(const fs::path& folder, const std::string& recordName, const std::string& record)
{
    const int status = PlayStatus(folder, recordName, record);
    ASSERT_EQ(status, 0) << KelTest::ReadWholeFile(folder / (recordName + ".out"));
}

double Norm(const std::array<double, 3>& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

TEST(SurfaceLoadRoad, EveryKindOfSurfaceLoadReachesTheCrackedDeckWhole)
{
    struct Case {
        const char* name;
        std::string format;
        std::function<std::string()> deck;
        double crackHeight;   // the crack plane z = height, parallel to the loaded top z = 6
    };
    const Case cases[] = {
        {"ABAQUS: uniform pressure on the top, crack in the middle", "ABAQUS", UniformTop, 0.0},
        {"ABAQUS: stepped pressures on rows of the top", "ABAQUS", SteppedRows, 0.0},
        {"ABAQUS: a pressure of its own on every top face", "ABAQUS", PressurePerFace, 0.0},
        {"ABAQUS: uniform pressure on the top, crack 0.7 below it", "ABAQUS", UniformTop, 5.3},
        {"ABAQUS: stepped pressures on rows of the top, crack 0.7 below it", "ABAQUS", SteppedRows, 5.3},
        {"ABAQUS: uniform pressure on an element set's faces", "ABAQUS", UniformTopFaces, 0.0},
        {"NASTRAN: uniform PLOAD4 on the top, crack in the middle", "NASTRAN", UniformTopFaces, 0.0},
        {"NASTRAN: uniform PLOAD4 on the top, crack 0.7 below it", "NASTRAN", UniformTopFaces, 5.3},
        {"ANSYS: uniform SFE on the top, crack in the middle", "ANSYS", UniformTopAnsys, 0.0},
        {"ANSYS: uniform SFE on the top, crack 0.7 below it", "ANSYS", UniformTopAnsys, 5.3},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = fs::path(KEL_ROADS_DIR) / "surface_loads" / std::to_string(index++);
        fs::remove_all(folder);
        fs::create_directories(folder);
        const bool nastran = c.format == "NASTRAN";
        const bool ansys = c.format == "ANSYS";
        std::ofstream(folder / (ansys ? "block.cdb" : "block.inp")) << c.deck();
        // The ANSYS block's load as the test's parser reads it: the same block and pressure as
        // the ABAQUS deck of UniformTop.
        if (ansys) std::ofstream(folder / "block.inp") << UniformTop();
        std::ofstream(folder / "kelvane.ini") << KelTest::kRoadProgDefs;
        const auto resultant = [&](const std::string& name) {
            const std::string path = (folder / name).string();
            return name.ends_with(".bdf") ? KelTest::NastranPressureResultant(path)
                                          : KelTest::AbaqusPressureResultant(path);
        };
        if (nastran) Play(folder, "to_nastran.kcl", ToNastranRecord());
        if (::testing::Test::HasFatalFailure()) return;
        const std::string deck = nastran ? "block.bdf" : ansys ? "block.cdb" : "block.inp";
        // The cracked ANSYS model is read back from its ABAQUS deck (the test reads no ANSYS).
        const std::string out = nastran ? "cracked.bdf" : "cracked.inp";
        Play(folder, "insert.kcl", Record(c.format, deck, c.crackHeight, out, ansys ? "ABAQUS" : c.format));
        if (::testing::Test::HasFatalFailure()) return;

        const KelTest::PressureResultant given = resultant("block.inp");
        ASSERT_EQ(given.error, "");
        ASSERT_EQ(given.faces.size(), TopElements().size());
        // The scale of the load: its faces' forces added up without their signs.
        double scale = 0.0;
        for (const auto& f : given.faces) scale += std::fabs(f.pressure) * Norm(f.areaVector);
        for (const std::string& written : nastran ? std::vector<std::string>{deck, out} : std::vector<std::string>{out}) {
            SCOPED_TRACE(written);
            const KelTest::PressureResultant r = resultant(written);
            ASSERT_EQ(r.error, "");
            for (int i = 0; i < 3; ++i) {
                EXPECT_NEAR(r.force[i], given.force[i], 1e-6 * scale) << "force " << i;
                EXPECT_NEAR(r.moment[i], given.moment[i], 1e-6 * scale * kHalf) << "moment " << i;
            }
            // Every loaded face lies in the top: none on a crack face.
            for (const auto& f : r.faces) EXPECT_NEAR(f.centroid[2], kHalf, 1e-9) << "element " << f.elem;
        }
    }
}

// A surface crack through a face under stepped pressures: the face's row borders cross the
// crack's mouth, so there the outlines give way to the flaw and the insertion goes through; the
// pressures stay on that face (none on a crack face). The rows run along z on the face y = +6
// (faces S5 of the layer b = 5), the crack is the half ellipse centred on that face in the plane
// z = 0, where two rows meet.
// A surface crack whose mouth runs along the border between rows of different pressures: where
// the crack's template meets the border the faces of the two rows need not stay apart, so area
// and force go from one row to the other. That is never silent: the insertion is refused naming
// the row and both resultants, and goes in (no "Cannot insert a flaw into a retained mesh") with
// the pressures on their face when the user sets the check to warn only.
TEST(SurfaceLoadRoad, ASurfaceCrackThroughRowsOfPressureIsRefusedByNameOrGoesInWhenWarnedOnly)
{
    std::string sets, loads = "*DSLOAD\n";
    for (int c = 0; c < kCells; ++c) {
        std::vector<int> row;
        for (int e = 1; e <= kCells * kCells * kCells; ++e)
            if (CellOf(e)[1] == kCells - 1 && CellOf(e)[2] == c) row.push_back(e);
        sets += ElsetLines("ROW" + std::to_string(c), row) + "*SURFACE, TYPE=ELEMENT, NAME=SROW" + std::to_string(c) +
                "\nROW" + std::to_string(c) + ", S5\n";
        std::ostringstream line;
        line << "SROW" << c << ", P, " << 10.0 * (c - 0.5 * (kCells - 1)) << '\n';
        loads += line.str();
    }
    std::string record = Record("ABAQUS", "block.inp", 0.0, "cracked.inp", "ABAQUS");
    record.replace(record.find("translation=[0,0,0]"), std::string("translation=[0,0,0]").size(), "translation=[0,6,0]");
    struct Case {
        const char* what;
        std::string settings;
        int status;
    };
    const Case cases[] = {
        {"the default", KelTest::kRoadProgDefs, 5},
        {"warn only", std::string(KelTest::kRoadProgDefs) + "[kel_meshing]\nload_balance_warn_only=1\n", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path folder = fs::path(KEL_ROADS_DIR) / "surface_loads" / "through_rows" / (c.status == 0 ? "warn" : "stop");
        fs::remove_all(folder);
        fs::create_directories(folder);
        std::ofstream(folder / "block.inp") << BlockDeck(sets, loads);
        std::ofstream(folder / "kelvane.ini") << c.settings;
        const int status = PlayStatus(folder, "insert.kcl", record);
        const std::string out = KelTest::ReadWholeFile(folder / "insert.kcl.out");
        ASSERT_EQ(status, c.status) << out;
        EXPECT_NE(out.find("surface load on SROW"), std::string::npos) << out;
        EXPECT_EQ(out.find("Cannot insert a flaw into a retained mesh"), std::string::npos) << out;
        if (c.status != 0) {
            EXPECT_NE(out.find("The cracked model does not carry the loads of the uncracked model"), std::string::npos)
                << out;
            EXPECT_FALSE(fs::exists(folder / "cracked.inp"));
            continue;
        }
        const KelTest::PressureResultant cracked = KelTest::AbaqusPressureResultant((folder / "cracked.inp").string());
        ASSERT_EQ(cracked.error, "");
        ASSERT_FALSE(cracked.faces.empty());
        for (const auto& f : cracked.faces) EXPECT_NEAR(f.centroid[1], kHalf, 1e-9) << "element " << f.elem;
    }
}

}  // namespace
