// The parts of an engineer's model beside its solids through a crack insertion and a solve on the
// program's commands: the demo block with a distributing coupling whose reference node carries a
// load, a point mass, a spring and an equation (testdata/held/block_mixed.inp), a semi-elliptical
// surface crack a = 1.5, c = 2.5 on its face y = +10. Solved in ccx through the ABAQUS stand-in, the supports hold the applied
// loads: the pressure's 40000 N along z and the reference node's 10 N along y, which only the
// coupling takes into the body. The cracked deck, read by this test's own small scan, keeps every
// part on its own nodes at their places.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ktools/base/vec.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/standins/abaqus_standin.hpp"
#include "testsupport/standins/ccx_totals.hpp"
#include "tools/verify/program_job.hpp"
#include "tools/verify/section_crack_job.hpp"

namespace {

namespace fs = std::filesystem;
using KTools::Vec3D;

constexpr double kSigma = 100.0;
constexpr double kPressureForce = kSigma * 20.0 * 20.0;
constexpr double kRefLoad = 10.0;

std::string Upper(std::string text)
{
    for (char& ch : text) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return text;
}

// The nodes of a deck and the node lists of its elements of the given types.
struct Scan {
    std::map<int, Vec3D> nodes;
    std::map<int, std::vector<int>> elems;
};

Scan ScanDeck(const std::string& text, const std::vector<std::string>& types)
{
    Scan scan;
    std::istringstream in(text);
    std::string line, keyword;
    bool wanted = false;
    while (std::getline(in, line)) {
        if (line.rfind("**", 0) == 0) continue;
        if (line.rfind("*", 0) == 0) {
            const std::string upper = Upper(line);
            keyword = KelVerify::DeckFields(upper.substr(0, upper.find(','))).at(0);
            wanted = false;
            for (const std::string& t : types)
                wanted = wanted || (keyword == "*ELEMENT" && upper.find("TYPE=" + t + ",") != std::string::npos);
            continue;
        }
        const std::vector<std::string> f = KelVerify::DeckFields(line);
        if (f.empty()) continue;
        if (keyword == "*NODE" && f.size() >= 4)
            scan.nodes[std::stoi(f[0])] = Vec3D(std::stod(f[1]), std::stod(f[2]), std::stod(f[3]));
        if (keyword == "*ELEMENT" && wanted) {
            std::vector<int> ids;
            for (std::size_t i = 1; i < f.size(); ++i) ids.push_back(std::stoi(f[i]));
            scan.elems[std::stoi(f[0])] = ids;
        }
    }
    return scan;
}

// The section's surface crack in `deck`, solved in ccx through the ABAQUS stand-in on the
// program's commands; the reference is Newman and Raju's for that section.
void SolveSurfaceCrack(const std::string& deck, const std::string& outputDir, const std::string& jobName,
                       KelVerify::ProgramRun& run)
{
    run.job = KelVerify::SectionSurfaceCrackJob(deck, outputDir, jobName);
    KelVerify::RunOnProgram(run);
}

TEST(MixedParts, CouplingMassSpringAndEquationKeepTheirNodesAndTheSupportsHoldTheLoads)
{
    const fs::path dir = KelTest::TempDir("mixed_parts");
    const std::string deck = KelTest::TestData("held/block_mixed.inp");
    KelTest::UseAbaqusStandin();
    KelVerify::ProgramRun run;
    SolveSurfaceCrack(deck, (dir / "cracked").string(), "mixed", run);

    // Every part beside the solids on its own nodes, each at its place in the uncracked deck.
    const std::vector<std::string> parts{"MASS", "SPRINGA"};
    const Scan before = ScanDeck(KelTest::ReadFile(deck), parts);
    const Scan after = ScanDeck(KelTest::ReadFile(run.crackedDeck), parts);
    ASSERT_EQ(before.elems.size(), 2u);
    for (const auto& [id, nodes] : before.elems) {
        ASSERT_TRUE(after.elems.count(id)) << "element " << id << " lost";
        EXPECT_EQ(after.elems.at(id), nodes) << "element " << id;
    }
    for (const int n : {9999, 3, 1, 9, 7, 8}) {
        ASSERT_TRUE(after.nodes.count(n)) << "node " << n << " not defined";
        EXPECT_LE((after.nodes.at(n) - before.nodes.at(n)).Length(), 1e-9) << "node " << n << " moved";
    }

    // The supports hold what is applied: the pressure along z and the reference node's load
    // along y, which reaches the body only through the coupling.
    double reaction[3] = {};
    ASSERT_TRUE(KelTest::ReadCcxTotalForce(fs::path(run.job.outputDir) / (run.job.jobName + ".dat"), reaction));
    EXPECT_NEAR(reaction[0], 0.0, 1e-6 * kPressureForce);
    EXPECT_NEAR(-reaction[1], kRefLoad, 1e-6 * kPressureForce);
    EXPECT_NEAR(-reaction[2], kPressureForce, 1e-6 * kPressureForce);

    // K_I at the deepest point within the handbook fit's band (about 5 %).
    ASSERT_FALSE(run.front.empty());
    const KelVerify::ProgramFrontValue& deepest = KelVerify::DeepestFrontPoint(run.front);
    const double reference = run.job.reference(deepest.position);
    EXPECT_NEAR(deepest.kiM, reference, 0.05 * reference);
}

}  // namespace

namespace {

// The bar 20 x 20 x 60 mm (z in [-30, 30]) in 4 x 4 x 12 twenty-node bricks, as a CAE user
// loads it: its bottom face held through a kinematic coupling without data lines (in ABAQUS
// every degree of freedom) to the reference node 90001, clamped, and its top face pulled
// through a distributing coupling without data lines by 40000 N on the reference node 90002.
// `coupled` false gives the same bar loaded by hand: rollers below, 100 MPa on the top.
std::string Bar(bool coupled)
{
    const std::string deck = KelVerify::SectionBarDeck(60.0, 12);
    if (!coupled) return deck;
    // The supports of the deck go: the clamped reference node holds the bar.
    const std::string cards = "*NODE\n90001, 0., 0., -35.\n90002, 0., 0., 35.\n*NSET, NSET=RP-BOTTOM\n90001\n" +
                              KelVerify::FacesOnPlaneZ(deck, -30.0, "BOTTOM-FACE") +
                              "*COUPLING, CONSTRAINT NAME=HOLD, REF NODE=RP-BOTTOM, SURFACE=BOTTOM-FACE\n*KINEMATIC\n"
                              "*COUPLING, CONSTRAINT NAME=PULL, REF NODE=90002, SURFACE=TOP\n"
                              "*DISTRIBUTING, WEIGHTING METHOD=UNIFORM\n*BOUNDARY\nRP-BOTTOM, 1, 6\n";
    return KelVerify::WithSupportsAndSteps(deck, cards,
                                           "*STEP\n*STATIC\n*CLOAD\n90002, 3, " + std::to_string(kPressureForce) +
                                               "\n*NODE PRINT, NSET=RP-BOTTOM, TOTALS=ONLY\nRF\n*END STEP\n");
}

void SolveBar(bool coupled, const fs::path& dir, KelVerify::ProgramRun& run)
{
    const std::string name = coupled ? "coupled_bar" : "plain_bar";
    fs::create_directories(dir);
    const fs::path deck = dir / (name + ".inp");
    std::ofstream(deck, std::ios::binary) << Bar(coupled);
    SolveSurfaceCrack(deck.string(), (dir / (name + "_cracked")).string(), name, run);
}

// A bar held and pulled through couplings as CAE writes them (no data lines, a weighting
// parameter) carries its load into the body: the clamped reference node's reaction is the applied
// force, and K along a crack at mid-length is that of the same bar loaded by hand.
TEST(MixedParts, ABarHeldAndPulledThroughCouplingsWithoutDataLinesCrackedAsUnderAPressure)
{
    const fs::path dir = KelTest::TempDir("coupled_bar");
    KelTest::UseAbaqusStandin();
    KelVerify::ProgramRun coupled, plain;
    SolveBar(true, dir, coupled);
    SolveBar(false, dir, plain);

    double reaction[3] = {};
    ASSERT_TRUE(KelTest::ReadCcxTotalForce(fs::path(coupled.job.outputDir) / (coupled.job.jobName + ".dat"), reaction));
    EXPECT_NEAR(reaction[0], 0.0, 1e-6 * kPressureForce);
    EXPECT_NEAR(reaction[1], 0.0, 1e-6 * kPressureForce);
    EXPECT_NEAR(-reaction[2], kPressureForce, 1e-6 * kPressureForce);

    ASSERT_FALSE(plain.front.empty());
    ASSERT_EQ(coupled.front.size(), plain.front.size());
    double largest = 0.0;
    for (std::size_t i = 0; i < plain.front.size(); ++i)
        largest = std::max(largest, std::fabs(coupled.front[i].kiM / plain.front[i].kiM - 1.0));
    RecordProperty("largest_relative_difference_of_KI", std::to_string(largest));
    for (std::size_t i = 0; i < plain.front.size(); ++i) {
        SCOPED_TRACE("front point " + std::to_string(i));
        EXPECT_LE((coupled.front[i].position - plain.front[i].position).Length(), 1e-9);
        EXPECT_NEAR(coupled.front[i].kiM, plain.front[i].kiM, 0.02 * std::fabs(plain.front[i].kiM));
    }
}

}  // namespace
