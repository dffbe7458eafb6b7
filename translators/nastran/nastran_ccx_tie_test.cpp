// A NASTRAN glue set through an independent solver: two CHEXA blocks with meshes that do not
// match, glued by BGSET on their BSURFS faces, written as ABAQUS (*TIE) and solved by CalculiX.
// Under a uniform stretch the exact field is linear, which a tie of linear faces carries
// exactly.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "testsupport/log_capture.hpp"
#include "ktools/fem/section.hpp"
#include "testsupport/run_program.hpp"
#include "translators/abaqus/writer/abaqus_model_writer.hpp"
#include "testsupport/translators/nastran_test_support.hpp"

namespace {

namespace fs = std::filesystem;
using KTools::FemModel;

constexpr double kE = 200000.0;
constexpr double kNu = 0.3;
constexpr double kL = 2.0;     // the height of the two blocks together
constexpr double kD = 0.01;    // the top's displacement

struct Block {
    int n;            // cells along each side
    double z0;        // the block spans [0, 1] x [0, 1] x [z0, z0 + 1]
    int firstGrid;
    int firstElem;
    int Grid(int i, int j, int k) const { return firstGrid + 1 + i + (n + 1) * j + (n + 1) * (n + 1) * k; }
    int Elem(int x, int y, int z) const { return firstElem + 1 + x + n * y + n * n * z; }
};

// The deck: the lower block 2 x 2 x 2, the upper one 4 x 4 x 4; BSURFS 1 the lower block's top,
// BSURFS 2 the upper block's bottom, glued by BGSET 5; symmetry planes x = 0, y = 0, z = 0 and
// the top moved by d. The tie makes the finer side follow the coarser one node by node; it
// carries a constant stress exactly when the finer faces refine the coarser ones (with 3 cells
// against 2 the solver's field is off by some per cent), so the upper block halves the lower
// block's cells: its grids at the quarter points have no partner below.
std::string Deck(std::map<int, std::array<double, 3>>& positions)
{
    const Block blocks[2] = {{2, 0.0, 0, 0}, {4, 1.0, 1000, 1000}};
    std::ostringstream deck;
    deck.precision(17);
    deck << "SOL 101\nCEND\nTITLE = glued blocks\nSPC = 1\nBGSET = 5\nSUBCASE 1\nBEGIN BULK\n";
    for (const Block& b : blocks)
        for (int k = 0; k <= b.n; ++k)
            for (int j = 0; j <= b.n; ++j)
                for (int i = 0; i <= b.n; ++i) {
                    const std::array<double, 3> p = {double(i) / b.n, double(j) / b.n, b.z0 + double(k) / b.n};
                    positions[b.Grid(i, j, k)] = p;
                    deck << "GRID," << b.Grid(i, j, k) << ",," << p[0] << "," << p[1] << "," << p[2] << "\n";
                }
    for (const Block& b : blocks)
        for (int z = 0; z < b.n; ++z)
            for (int y = 0; y < b.n; ++y)
                for (int x = 0; x < b.n; ++x)
                    deck << "CHEXA," << b.Elem(x, y, z) << ",1," << b.Grid(x, y, z) << "," << b.Grid(x + 1, y, z) << ","
                         << b.Grid(x + 1, y + 1, z) << "," << b.Grid(x, y + 1, z) << "," << b.Grid(x, y, z + 1) << ","
                         << b.Grid(x + 1, y, z + 1) << ",+H" << b.Elem(x, y, z) << "\n+H" << b.Elem(x, y, z) << ","
                         << b.Grid(x + 1, y + 1, z + 1) << "," << b.Grid(x, y + 1, z + 1) << "\n";
    deck << "MAT1,1," << kE << ",," << kNu << "\nPSOLID,1,1\n";
    // Each face by its element and three corners.
    for (int side = 0; side < 2; ++side) {
        const Block& b = blocks[side];
        const int layer = side == 0 ? b.n - 1 : 0;
        const int k = side == 0 ? b.n : 0;
        deck << "BSURFS," << side + 1 << ",,,";
        int count = 0;
        for (int y = 0; y < b.n; ++y)
            for (int x = 0; x < b.n; ++x) {
                deck << "," << b.Elem(x, y, layer) << "," << b.Grid(x, y, k) << "," << b.Grid(x + 1, y, k) << ","
                     << b.Grid(x + 1, y + 1, k);
                ++count;
            }
        deck << "\n";
    }
    deck << "BGSET,5,1,2\n";
    for (const auto& [id, p] : positions) {
        if (p[0] == 0.0) deck << "SPC1,1,1," << id << "\n";
        if (p[1] == 0.0) deck << "SPC1,1,2," << id << "\n";
        if (p[2] == 0.0) deck << "SPC1,1,3," << id << "\n";
        if (p[2] == kL) deck << "SPC,1," << id << ",3," << kD << "\n";
    }
    deck << "ENDDATA\n";
    return deck.str();
}

std::string Upper(std::string text)
{
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

TEST(NastranCcxTie, GlueOfNonMatchingMeshesCarriesTheLinearField)
{
    if (!fs::exists("/usr/bin/ccx")) FAIL() << "CalculiX ccx is not installed (make deps installs calculix-ccx)";
    std::map<int, std::array<double, 3>> positions;
    FemModel model = NastranTest::ReadText("glued.bdf", Deck(positions));
    ASSERT_NE(model.ties.Lookup("bgsid_5"), nullptr);
    std::ostringstream written;
    WriteAbaqusModel(written, model, AbaqusOutOptions(), kAbaqusOutAnalysis);
    std::string text = written.str();
    ASSERT_NE(Upper(text).find("*TIE"), std::string::npos) << text;
    // Material and section as the other solver checks give them, and a print of every node.
    std::ostringstream extra;
    extra << "*MATERIAL, NAME=M\n*ELASTIC\n" << kE << ", " << kNu << "\n*SOLID SECTION, ELSET=section_elem_set_1, MATERIAL=M\n";
    const std::size_t firstStep = Upper(text).find("*STEP");
    ASSERT_NE(firstStep, std::string::npos) << text;
    text.insert(firstStep, extra.str());
    const std::size_t end = Upper(text).find("*END STEP");
    ASSERT_NE(end, std::string::npos) << text;
    text.insert(end, "*NODE PRINT, NSET=all_nodes\nU\n");
    const std::string dir = KelTest::TempDir("nastran_ccx_tie");
    KelTest::WriteFile(dir + "/glued.inp", text);
    ASSERT_EQ(KelTest::RunProgram({"ccx", "-i", "glued"}, dir, dir + "/solver.log"), 0)
        << KelTest::ReadFile(dir + "/solver.log") << text;

    std::ifstream dat(dir + "/glued.dat");
    std::string line;
    bool inBlock = false;
    std::set<int> printed;
    while (std::getline(dat, line)) {
        if (line.find("displacements") != std::string::npos) {
            inBlock = true;
            continue;
        }
        if (!inBlock) continue;
        std::istringstream fields(line);
        int id = 0;
        std::array<double, 3> u{};
        if (!(fields >> id >> u[0] >> u[1] >> u[2])) continue;
        const auto& p = positions.at(id);
        // Uniaxial stress: u = (-nu d x, -nu d y, d z) / L.
        EXPECT_NEAR(u[0], -kNu * kD * p[0] / kL, 1e-9) << id;
        EXPECT_NEAR(u[1], -kNu * kD * p[1] / kL, 1e-9) << id;
        EXPECT_NEAR(u[2], kD * p[2] / kL, 1e-9) << id;
        printed.insert(id);
    }
    EXPECT_EQ(printed.size(), positions.size()) << KelTest::ReadFile(dir + "/solver.log");
}

}  // namespace
