// NASTRAN load cards checked by an outside solver: a bar of ten 20-grid CHEXA bricks along x,
// of unit section, on three symmetry planes, is read, written as an ABAQUS deck and solved by
// CalculiX once per load. The end force P as consistent grid forces stretches it by P L / (E A),
// a PLOAD4 pressure p on the end face gives the axial stress -p in every element, gravity
// along the bar with nu = 0 moves the tip by rho g L^2 / (2 E). Without the solver the tests fail.
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "testsupport/log_capture.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/run_program.hpp"
#include "translators/abaqus/writer/abaqus_model_writer.hpp"
#include "translators/nastran/reader/nastran_model_reader.hpp"

namespace {

namespace fs = std::filesystem;
using KTools::FemModel;

constexpr int kCount = 10;   // bricks along x, each 1 x 1 x 1
constexpr double kL = kCount;
constexpr double kE = 2000.0;
constexpr double kRho = 3.0;

// Grid ids on a lattice of half-unit steps: i along x (0 .. 2 kCount), j and k across (0 .. 2).
int GridId(int i, int j, int k) { return 1 + i * 9 + j * 3 + k; }

// The bulk data of the bar with its grids, elements, material (Poisson's ratio `nu`) and
// symmetry planes (SPC set 1).
std::string BarBulk(double nu)
{
    std::ostringstream out;
    auto used = [](int i, int j, int k) {
        // A 20-grid brick has no grid at the centre of a face or of the body.
        return (i % 2) + (j % 2) + (k % 2) <= 1;
    };
    for (int i = 0; i <= 2 * kCount; ++i)
        for (int j = 0; j <= 2; ++j)
            for (int k = 0; k <= 2; ++k)
                if (used(i, j, k)) out << "GRID," << GridId(i, j, k) << ",," << 0.5 * i << "," << 0.5 * j << "," << 0.5 * k << "\n";
    for (int e = 0; e < kCount; ++e) {
        const int x0 = 2 * e, x1 = 2 * e + 2, xm = 2 * e + 1;
        // CHEXA order: G1-G4 the face z = 0, G5-G8 the face z = 1 above them, G9-G12 the edges
        // of the first face, G13-G16 the edges between the faces, G17-G20 the edges of the
        // second face; the reader puts them in the element's own node order.
        const int c[8][3] = {{x0, 0, 0}, {x1, 0, 0}, {x1, 2, 0}, {x0, 2, 0}, {x0, 0, 2}, {x1, 0, 2}, {x1, 2, 2}, {x0, 2, 2}};
        const int m[12][3] = {{xm, 0, 0}, {x1, 1, 0}, {xm, 2, 0}, {x0, 1, 0}, {x0, 0, 1}, {x1, 0, 1},
                              {x1, 2, 1}, {x0, 2, 1}, {xm, 0, 2}, {x1, 1, 2}, {xm, 2, 2}, {x0, 1, 2}};
        std::vector<int> g;
        for (const auto& p : c) g.push_back(GridId(p[0], p[1], p[2]));
        for (const auto& p : m) g.push_back(GridId(p[0], p[1], p[2]));
        out << "CHEXA," << e + 1 << ",1";
        for (size_t n = 0; n < g.size(); ++n) {
            if (n == 6 || n == 14) out << ",+E" << e << n << "\n+E" << e << n;
            out << "," << g[n];
        }
        out << "\n";
    }
    out << "PSOLID,1,1\nMAT1,1," << kE << ",," << nu << "," << kRho << "\n";
    // Symmetry planes x = 0, y = 0, z = 0.
    for (int i = 0; i <= 2 * kCount; ++i)
        for (int j = 0; j <= 2; ++j)
            for (int k = 0; k <= 2; ++k) {
                if (!used(i, j, k)) continue;
                if (i == 0) out << "SPC1,1,1," << GridId(i, j, k) << "\n";
                if (j == 0) out << "SPC1,1,2," << GridId(i, j, k) << "\n";
                if (k == 0) out << "SPC1,1,3," << GridId(i, j, k) << "\n";
            }
    return out.str();
}

// Node id -> displacement, element id -> stress rows, as printed in the solver's .dat file.
struct Printed {
    std::map<int, std::array<double, 3>> u;
    std::map<int, std::vector<std::array<double, 6>>> s;
};

Printed ReadDat(const std::string& path)
{
    Printed out;
    std::ifstream in(path);
    std::string line;
    int block = 0;
    while (std::getline(in, line)) {
        if (line.find("displacements") != std::string::npos) {
            block = 1;
            continue;
        }
        if (line.find("stresses") != std::string::npos) {
            block = 2;
            continue;
        }
        std::istringstream fields(line);
        if (block == 1) {
            int id;
            std::array<double, 3> u;
            if (fields >> id >> u[0] >> u[1] >> u[2]) out.u[id] = u;
        } else if (block == 2) {
            int elem, point;
            std::array<double, 6> s;
            if (fields >> elem >> point >> s[0] >> s[1] >> s[2] >> s[3] >> s[4] >> s[5]) out.s[elem].push_back(s);
        }
    }
    return out;
}

// Reads the NASTRAN deck of the bar with `loads` (its case control selecting SPC 1 and LOAD 2),
// writes it as an ABAQUS analysis deck with the print requests added, and solves it; the MAT1
// holds Young's modulus kE, Poisson's ratio `nu` and density kRho.
Printed Solve(const std::string& name, const std::string& loads, double nu, FemModel& model, std::string& text)
{
    const std::string dir = KelTest::TempDir("nastran_ccx_loads");
    const std::string input = dir + "/" + name + ".bdf";
    KelTest::WriteFile(input, "SOL 101\nCEND\nSPC = 1\nLOAD = 2\nBEGIN BULK\n" + BarBulk(nu) + loads + "ENDDATA\n");
    {
        KelTest::LogCapture log;
        std::istringstream unused;
        EXPECT_TRUE(ReadNastranModel(unused, model, input.c_str(), 0, 0));
    }
    std::ostringstream written;
    {
        KelTest::LogCapture log;
        WriteAbaqusModel(written, model, AbaqusOutOptions(), kAbaqusOutAnalysis);
    }
    text = written.str();
    std::string lower = text;
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    // The material and section come from the deck's MAT1 and PSOLID.
    EXPECT_NE(lower.find("*material"), std::string::npos) << text;
    text.insert(lower.rfind("*end step"), "*Node print, nset=all_nodes\nU\n*El print, elset=all_elements\nS\n");
    KelTest::WriteFile(dir + "/" + name + ".inp", text);
    EXPECT_EQ(KelTest::RunProgram({"ccx", "-i", name}, dir), 0) << text;
    return ReadDat(dir + "/" + name + ".dat");
}

// ccx prints seven significant digits.
void ExpectPrinted(double printed, double exact, const std::string& what)
{
    EXPECT_NEAR(printed, exact, 1e-6 * std::fabs(exact) + 1e-12) << what;
}

TEST(NastranLoadsCcx, EndForceStretchesTheBarByPLOverEA)
{
    if (!fs::exists("/usr/bin/ccx")) FAIL() << "CalculiX ccx is not installed (make deps installs calculix-ccx)";
    constexpr double kP = 6.0, kNu = 0.3;
    // The consistent grid forces of a uniform traction on a 20-grid face: -P/12 at the corners,
    // P/3 at the mid-sides.
    std::ostringstream loads;
    loads.precision(17);
    for (int j = 0; j <= 2; ++j)
        for (int k = 0; k <= 2; ++k) {
            if (j % 2 + k % 2 == 2) continue;
            const double f = j % 2 + k % 2 == 0 ? -kP / 12 : kP / 3;
            loads << "FORCE,2," << GridId(2 * kCount, j, k) << ",," << f << ",1.,0.,0.\n";
        }
    FemModel model;
    std::string text;
    const Printed printed = Solve("force", loads.str(), kNu, model, text);
    ASSERT_EQ(printed.u.size(), size_t(model.nodes.Count())) << text;
    const double strain = kP / kE;   // A = 1
    for (const auto& [id, u] : printed.u) {
        const KTools::Vec3D p = model.FindNode(id)->position;
        ExpectPrinted(u[0], strain * p.x, "u node " + std::to_string(id));
        ExpectPrinted(u[1], -kNu * strain * p.y, "v node " + std::to_string(id));
        ExpectPrinted(u[2], -kNu * strain * p.z, "w node " + std::to_string(id));
    }
    ExpectPrinted(printed.u.at(GridId(2 * kCount, 0, 0))[0], kP * kL / kE, "tip");
}

TEST(NastranLoadsCcx, EndPressureGivesAxialStressMinusP)
{
    if (!fs::exists("/usr/bin/ccx")) FAIL() << "CalculiX ccx is not installed (make deps installs calculix-ccx)";
    constexpr double kPress = 4.0;
    // The end face of the last brick, named by a corner and the corner diagonal to it.
    std::ostringstream loads;
    loads << "PLOAD4,2," << kCount << "," << kPress << ",,,," << GridId(2 * kCount, 0, 0) << ","
          << GridId(2 * kCount, 2, 2) << "\n";
    FemModel model;
    std::string text;
    const Printed printed = Solve("pressure", loads.str(), 0.3, model, text);
    ASSERT_EQ(printed.s.size(), size_t(kCount)) << text;
    for (const auto& [elem, rows] : printed.s)
        for (const auto& s : rows) {
            ExpectPrinted(s[0], -kPress, "sxx element " + std::to_string(elem));
            for (int c = 1; c < 6; ++c) EXPECT_NEAR(s[c], 0.0, 1e-6 * kPress) << elem;
        }
}

TEST(NastranLoadsCcx, GravityAlongTheBarMovesTheTipByRhoGLSquaredOverTwoE)
{
    if (!fs::exists("/usr/bin/ccx")) FAIL() << "CalculiX ccx is not installed (make deps installs calculix-ccx)";
    constexpr double kG = 5.0;
    FemModel model;
    std::string text;
    const Printed printed = Solve("gravity", "GRAV,2,," + std::to_string(kG) + ",1.,0.,0.\n", 0.0, model, text);
    ASSERT_EQ(printed.u.size(), size_t(model.nodes.Count())) << text;
    // u(x) = rho g (L x - x^2 / 2) / E with nu = 0, the tip at rho g L^2 / (2 E).
    for (const auto& [id, u] : printed.u) {
        const double x = model.FindNode(id)->position.x;
        ExpectPrinted(u[0], kRho * kG * (kL * x - x * x / 2) / kE, "u node " + std::to_string(id));
        EXPECT_NEAR(u[1], 0.0, 1e-12) << id;
        EXPECT_NEAR(u[2], 0.0, 1e-12) << id;
    }
    ExpectPrinted(printed.u.at(GridId(2 * kCount, 0, 0))[0], kRho * kG * kL * kL / (2 * kE), "tip");
}

}  // namespace
