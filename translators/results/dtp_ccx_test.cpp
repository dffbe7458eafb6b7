// DTP from an independent solver: CalculiX solves a unit cube of 20-node bricks (E = 210000,
// nu = 0.3) in uniaxial tension (traction 100 on the top face, symmetry planes) and in pure
// shear (every node moved by u = (0, g z, g y), g = 0.001); the stand-in tool frd2dtp.py turns
// its .frd into DTP, which ReadDtpResults reads. Closed forms: top u_z = F L / (E A), sigma_zz =
// F / A everywhere; in shear tau_yz = G gamma = 2 G g in the yz component (the fifth) only.
// Without ccx (the build found none) the tests fail.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>

#include "testsupport/mutate.hpp"
#include "testsupport/run_program.hpp"
#include "testsupport/standins/standins.hpp"
#include "translators/results/dtp_results_reader.hpp"

namespace {

using KTools::FemResults;
using KTools::ResultsId;

constexpr double kYoungs = 210000.0;
constexpr double kPoisson = 0.3;

// Runs ccx on the stand-in fixture `job` and converts its results; answers the DTP path.
std::string SolveAndConvert(const std::string& job)
{
    const std::string dir = KelTest::TempDir("ccx_" + job);
    std::filesystem::copy_file(KelTest::TestData("standins/" + job + ".inp"), dir + "/" + job + ".inp");
    EXPECT_EQ(KelTest::RunProgram({"ccx", "-i", job}, dir), 0);
    const std::string dtp = dir + "/" + job + ".dtp";
    EXPECT_EQ(KelTest::RunProgram({KelTest::StandinPath("frd2dtp.py"), dir + "/" + job + ".frd", dtp}), 0);
    return dtp;
}

FemResults Read(const std::string& path)
{
    FemResults results;
    std::istringstream unused;
    ReadDtpResults(unused, results, path.c_str());
    return results;
}

}  // namespace

TEST(DtpFromCalculix, UniaxialTension)
{
    if (!KelTest::StandinHasCcx()) FAIL() << "ccx is not installed (make deps installs calculix-ccx)";
    const FemResults r = Read(SolveAndConvert("cube_tension"));
    const ResultsId step{1, 0};
    const double load = 100.0;                        // F / A on the unit top face
    const double topDisplacement = load * 1.0 / kYoungs;   // F L / (E A) = 4.76190e-4
    int topNodes = 0;
    for (int node = 101; node <= 125; ++node) {
        if (!r.HasResult(node, FemResults::kNodalGroup, FemResults::kDisplacement, step)) continue;
        ++topNodes;
        // ccx prints six significant digits: half a unit of the last one.
        EXPECT_NEAR(r.GetVector(node, FemResults::kNodalGroup, FemResults::kDisplacement, step).z, topDisplacement, 5e-10)
            << "node " << node;
    }
    EXPECT_EQ(topNodes, 21);   // the 21 nodes of the 2 x 2 quadratic top face
    int stressNodes = 0;
    for (auto it = r.nodalResults.Begin(); it.Valid(); it.Next()) {
        if (it.Key().type != FemResults::kStress) continue;
        ++stressNodes;
        const KTools::ColTensor s = r.GetTensor(it.Key().id, FemResults::kNodalGroup, FemResults::kStress, step);
        EXPECT_NEAR(s[2], load, 1e-4 * load) << "node " << it.Key().id;
        for (int i : {0, 1, 3, 4, 5}) EXPECT_NEAR(s[i], 0.0, 1e-6 * load) << "node " << it.Key().id << " component " << i;
    }
    EXPECT_EQ(stressNodes, 81);
}

TEST(DtpFromCalculix, PureShearFillsTheYzComponentOnly)
{
    if (!KelTest::StandinHasCcx()) FAIL() << "ccx is not installed (make deps installs calculix-ccx)";
    const FemResults r = Read(SolveAndConvert("cube_shear"));
    const ResultsId step{1, 0};
    const double g = 0.001;
    const double shearModulus = kYoungs / (2.0 * (1.0 + kPoisson));
    const double tau = 2.0 * shearModulus * g;   // gamma_yz = du_y/dz + du_z/dy = 2 g
    int stressNodes = 0;
    for (auto it = r.nodalResults.Begin(); it.Valid(); it.Next()) {
        if (it.Key().type != FemResults::kStress) continue;
        ++stressNodes;
        const KTools::ColTensor s = r.GetTensor(it.Key().id, FemResults::kNodalGroup, FemResults::kStress, step);
        EXPECT_NEAR(s[4], tau, 1e-4 * tau) << "node " << it.Key().id;
        for (int i : {0, 1, 2, 3, 5}) EXPECT_NEAR(s[i], 0.0, 1e-6 * tau) << "node " << it.Key().id << " component " << i;
    }
    EXPECT_EQ(stressNodes, 81);
}
