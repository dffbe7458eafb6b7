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
#include "testsupport/fem/tension_box_deck.hpp"
#include "testsupport/fracture/handbook_sif.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/standins/abaqus_standin.hpp"
#include "testsupport/standins/ccx_totals.hpp"
#include "tools/verify/program_job.hpp"

namespace {

namespace fs = std::filesystem;
using KTools::Vec3D;

constexpr double kPi = 3.14159265358979323846;
constexpr double kSigma = 100.0;
constexpr double kA = 1.5, kC = 2.5, kFace = 10.0;
constexpr double kPressureForce = kSigma * 20.0 * 20.0;
constexpr double kRefLoad = 10.0;

std::string Upper(std::string text)
{
    for (char& ch : text) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return text;
}

std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> out;
    std::stringstream in(line);
    std::string f;
    while (std::getline(in, f, ',')) {
        const auto b = f.find_first_not_of(" \t\r");
        const auto e = f.find_last_not_of(" \t\r");
        if (b != std::string::npos) out.push_back(f.substr(b, e - b + 1));
    }
    return out;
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
            keyword = Fields(upper.substr(0, upper.find(','))).at(0);
            wanted = false;
            for (const std::string& t : types)
                wanted = wanted || (keyword == "*ELEMENT" && upper.find("TYPE=" + t + ",") != std::string::npos);
            continue;
        }
        const std::vector<std::string> f = Fields(line);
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

// The semi-elliptical surface crack a = 1.5, c = 2.5 on the face y = +10 of a 20 x 20 section,
// its plane z = 0, solved in ccx through the ABAQUS stand-in on the program's commands; the
// reference is Newman and Raju's for that section.
void SolveSurfaceCrack(const std::string& deck, const std::string& outputDir, const std::string& jobName,
                       KelVerify::ProgramRun& run)
{
    run.job.deck = deck;
    run.job.outputDir = outputDir;
    run.job.jobName = jobName;
    run.job.stress = kSigma;
    run.job.crackType = 3;
    run.job.dimensions = {kC, kA};
    run.job.centre = Vec3D(0.0, kFace, 0.0);
    run.job.templateRadius = 0.25;
    run.job.templateShape.max_aspect = 1.0;
    run.job.processors = 2;
    run.job.reference = [](const Vec3D& p) {
        double phi = std::atan2((kFace - p.y) / kA, p.x / kC);
        phi = std::min(phi, kPi - phi);
        return KelTest::NewmanRajuSurfaceKI(kSigma, kA, kC, 20.0, 10.0, phi);
    };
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
    const KelVerify::ProgramFrontValue* deepest = &run.front.front();
    for (const KelVerify::ProgramFrontValue& v : run.front)
        if (v.position.y < deepest->position.y) deepest = &v;
    const double reference = run.job.reference(deepest->position);
    EXPECT_NEAR(deepest->kiM, reference, 0.05 * reference);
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
    KelTest::TensionBox box;
    box.lo = Vec3D(-10.0, -10.0, -30.0);
    box.hi = Vec3D(10.0, 10.0, 30.0);
    box.sigma = kSigma;
    std::string deck = KelTest::TensionBoxDeckHex20(box, 4, 4, 12);
    if (!coupled) return deck;
    // The bottom faces, found from the deck: the elements with the four corners of a face on z = -30.
    std::map<int, double> z;
    std::vector<std::pair<int, std::vector<int>>> bricks;
    {
        std::istringstream in(deck);
        std::string line, keyword;
        std::vector<int> open;
        while (std::getline(in, line)) {
            if (line.rfind("*", 0) == 0) {
                keyword = Upper(Fields(line).at(0));
                continue;
            }
            const std::vector<std::string> f = Fields(line);
            if (f.empty()) continue;
            if (keyword == "*NODE") z[std::stoi(f[0])] = std::stod(f[3]);
            if (keyword != "*ELEMENT") continue;
            for (const std::string& v : f) open.push_back(std::stoi(v));
            if (line.find_last_not_of(" \r") != std::string::npos && line[line.find_last_not_of(" \r")] == ',') continue;
            bricks.emplace_back(open.front(), std::vector<int>(open.begin() + 1, open.end()));
            open.clear();
        }
    }
    const int faces[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
    std::map<int, std::vector<int>> bottomByLabel;
    for (const auto& [id, nodes] : bricks)
        for (int f = 0; f < 6; ++f) {
            bool down = true;
            for (const int k : faces[f]) down = down && std::fabs(z.at(nodes[k]) + 30.0) < 1e-9;
            if (down) bottomByLabel[f + 1].push_back(id);
        }
    std::string cards = "*NODE\n90001, 0., 0., -35.\n90002, 0., 0., 35.\n*NSET, NSET=RP-BOTTOM\n90001\n";
    std::string surface = "*SURFACE, TYPE=ELEMENT, NAME=BOTTOM-FACE\n";
    for (const auto& [label, ids] : bottomByLabel) {
        cards += "*ELSET, ELSET=BOTTOM_S" + std::to_string(label) + "\n";
        for (std::size_t i = 0; i < ids.size(); ++i) cards += std::to_string(ids[i]) + (i + 1 < ids.size() ? ", " : "\n");
        surface += "BOTTOM_S" + std::to_string(label) + ", S" + std::to_string(label) + "\n";
    }
    cards += surface;
    cards += "*COUPLING, CONSTRAINT NAME=HOLD, REF NODE=RP-BOTTOM, SURFACE=BOTTOM-FACE\n*KINEMATIC\n"
             "*COUPLING, CONSTRAINT NAME=PULL, REF NODE=90002, SURFACE=TOP\n*DISTRIBUTING, WEIGHTING METHOD=UNIFORM\n";
    // The supports of the deck go: the clamped reference node holds the bar.
    const std::size_t from = deck.find("*BOUNDARY");
    const std::size_t to = deck.find("*STEP");
    EXPECT_NE(from, std::string::npos);
    EXPECT_NE(to, std::string::npos);
    deck.replace(from, to - from, cards + "*BOUNDARY\nRP-BOTTOM, 1, 6\n");
    const std::size_t load = deck.find("*DSLOAD");
    EXPECT_NE(load, std::string::npos);
    deck.replace(load, deck.find("*END STEP") - load,
                 "*CLOAD\n90002, 3, " + std::to_string(kPressureForce) + "\n*NODE PRINT, NSET=RP-BOTTOM, TOTALS=ONLY\nRF\n");
    return deck;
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
