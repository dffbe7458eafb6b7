// NASTRAN subcases through an independent solver: a bar of 20-grid CHEXA elements with two
// subcases is read, written by the ABAQUS writer as two steps and solved by CalculiX; each step
// must give the closed form of its own load.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <array>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "testsupport/run_program.hpp"
#include "ktools/fem/id_set.hpp"
#include "testsupport/log_capture.hpp"
#include "translators/abaqus/writer/abaqus_model_writer.hpp"
#include "testsupport/translators/nastran_test_support.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using KTools::FemModel;

constexpr int kElems = 4;        // along x, each 1 x 1 x 1
constexpr double kE = 200000.0;
constexpr double kNu = 0.3;
constexpr double kP = 100.0;     // total end force of subcase 1
constexpr double kPressure = 50.0;

// Grid id of the lattice point (x2, y2, z2) in half units.
int Grid(int x2, int y2, int z2) { return x2 * 9 + y2 * 3 + z2 + 1; }

// The deck: grids of the 20-node lattice, CHEXA cards (G1-G4 on x = i, G5-G8 on x = i + 1),
// MAT1, PSOLID, symmetry planes in SPC1 set 1, FORCE set 1 (consistent end-face loads:
// corners -P/12, mid-sides P/3) and PLOAD4 set 2 on the end face.
std::string Deck()
{
    std::ostringstream deck;
    deck.precision(17);
    deck << "SOL 101\nCEND\nTITLE = bar\nSPC = 1\nSUBCASE 1\n  LOAD = 1\nSUBCASE 2\n  LOAD = 2\nBEGIN BULK\n";
    std::map<int, std::array<int, 3>> used;
    std::vector<std::vector<int>> elems;
    const int corner[4][2] = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};   // (y2, z2), anticlockwise seen from -x
    for (int i = 0; i < kElems; ++i) {
        std::vector<int> g;
        for (int side : {0, 2})
            for (const auto& c : corner) g.push_back(Grid(2 * i + side, c[0], c[1]));
        std::vector<int> mids;
        for (int k = 0; k < 4; ++k) {
            const auto& a = corner[k];
            const auto& b = corner[(k + 1) % 4];
            mids.push_back(Grid(2 * i, (a[0] + b[0]) / 2, (a[1] + b[1]) / 2));
        }
        for (const auto& c : corner) mids.push_back(Grid(2 * i + 1, c[0], c[1]));
        for (int k = 0; k < 4; ++k) {
            const auto& a = corner[k];
            const auto& b = corner[(k + 1) % 4];
            mids.push_back(Grid(2 * i + 2, (a[0] + b[0]) / 2, (a[1] + b[1]) / 2));
        }
        g.insert(g.end(), mids.begin(), mids.end());
        elems.push_back(g);
    }
    for (const auto& g : elems)
        for (int id : g) {
            const int x2 = (id - 1) / 9, y2 = (id - 1) / 3 % 3, z2 = (id - 1) % 3;
            used[id] = {x2, y2, z2};
        }
    for (const auto& [id, p] : used) deck << "GRID," << id << ",," << p[0] / 2.0 << "," << p[1] / 2.0 << "," << p[2] / 2.0 << "\n";
    for (std::size_t e = 0; e < elems.size(); ++e) {
        deck << "CHEXA," << e + 1 << ",1";
        for (int k = 0; k < 6; ++k) deck << "," << elems[e][k];
        deck << ",+C" << e << "\n+C" << e;
        for (int k = 6; k < 14; ++k) deck << "," << elems[e][k];
        deck << ",+D" << e << "\n+D" << e;
        for (int k = 14; k < 20; ++k) deck << "," << elems[e][k];
        deck << "\n";
    }
    deck << "MAT1,1," << kE << ",," << kNu << "\nPSOLID,1,1\n";
    for (int dof = 1; dof <= 3; ++dof) {
        deck << "SPC1,1," << dof;
        for (const auto& [id, p] : used)
            if (p[dof - 1] == 0) deck << "," << id;
        deck << "\n";
    }
    for (const auto& [id, p] : used) {
        if (p[0] != 2 * kElems) continue;
        const bool cornerNode = p[1] % 2 == 0 && p[2] % 2 == 0;
        deck << "FORCE,1," << id << ",0,1.," << (cornerNode ? -kP / 12.0 : kP / 3.0) << ",0.,0.\n";
    }
    deck << "PLOAD4,2," << kElems << "," << kPressure << ",,,," << Grid(2 * kElems, 0, 0) << "," << Grid(2 * kElems, 2, 2)
         << "\nENDDATA\n";
    return deck.str();
}

int RunSolver(const std::string& dir, const std::vector<std::string>& args)
{
    return KelTest::RunProgram(args, dir, dir + "/solver.log");
}

// The displacement blocks of the solver's .dat file in step order: node -> (ux, uy, uz).
std::vector<std::map<int, std::array<double, 3>>> DisplacementBlocks(const std::string& path)
{
    std::vector<std::map<int, std::array<double, 3>>> blocks;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.find("displacements") != std::string::npos) {
            blocks.emplace_back();
            continue;
        }
        if (blocks.empty()) continue;
        std::istringstream fields(line);
        int id;
        std::array<double, 3> u;
        if (fields >> id >> u[0] >> u[1] >> u[2]) blocks.back()[id] = u;
    }
    return blocks;
}

std::string Upper(std::string text)
{
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

TEST(NastranCcx, SubcasesSolveAsStepsOfTheirOwnLoads)
{
    if (!fs::exists("/usr/bin/ccx")) FAIL() << "CalculiX ccx is not installed (make deps installs calculix-ccx)";
    KelTest::LogCapture log;
    FemModel model = NastranTest::ReadText("bar.bdf", Deck());
    ASSERT_EQ(model.loadSteps.Count(), 3);
    std::ostringstream written;
    WriteAbaqusModel(written, model, AbaqusOutOptions(), kAbaqusOutAnalysis);
    std::string text = written.str();
    // Material and section, and a print of the end face in every step.
    std::ostringstream extra;
    extra << "*NSET, NSET=TIP\n";
    for (int y2 = 0; y2 <= 2; ++y2)
        for (int z2 = 0; z2 <= 2; ++z2)
            if (y2 % 2 == 0 || z2 % 2 == 0) extra << Grid(2 * kElems, y2, z2) << ",\n";
    extra << "*MATERIAL, NAME=M\n*ELASTIC\n" << kE << ", " << kNu
          << "\n*SOLID SECTION, ELSET=section_elem_set_1, MATERIAL=M\n";
    const std::size_t firstStep = Upper(text).find("*STEP");
    ASSERT_NE(firstStep, std::string::npos) << text;
    text.insert(firstStep, extra.str());
    for (std::size_t at = Upper(text).find("*END STEP"); at != std::string::npos; at = Upper(text).find("*END STEP", at + 30))
        text.insert(at, "*NODE PRINT, NSET=TIP\nU\n");
    const std::string dir = KelTest::TempDir("nastran_ccx_bar");
    KelTest::WriteFile(dir + "/bar.inp", text);
    ASSERT_EQ(RunSolver(dir, {"ccx", "-i", "bar"}), 0) << KelTest::ReadFile(dir + "/solver.log") << text;
    const auto blocks = DisplacementBlocks(dir + "/bar.dat");
    ASSERT_GE(blocks.size(), 1u) << text;
    // Step 1: the end force alone, u_x = P L / (E A), the section contracting by nu times the
    // strain.
    const double strain = kP / kE;
    ASSERT_EQ(blocks[0].size(), 8u);
    for (const auto& [id, u] : blocks[0]) {
        const KTools::Vec3D p = model.FindNode(id)->position;
        EXPECT_NEAR(u[0], strain * kElems, 1e-8) << id;
        EXPECT_NEAR(u[1], -kNu * strain * p.y, 1e-9) << id;
        EXPECT_NEAR(u[2], -kNu * strain * p.z, 1e-9) << id;
    }
    // Step 2: the end pressure alone (step 1's force does not carry over), the end face pushed
    // in: u_x = -p L / E, the section widening by nu times the strain.
    ASSERT_GE(blocks.size(), 2u) << text;
    const double squeeze = kPressure / kE;
    ASSERT_EQ(blocks[1].size(), 8u);
    for (const auto& [id, u] : blocks[1]) {
        const KTools::Vec3D p = model.FindNode(id)->position;
        EXPECT_NEAR(u[0], -squeeze * kElems, 1e-8) << id;
        EXPECT_NEAR(u[1], kNu * squeeze * p.y, 1e-9) << id;
        EXPECT_NEAR(u[2], kNu * squeeze * p.z, 1e-9) << id;
    }
}

}  // namespace
