// A pin-loaded lug through the whole job: the gmsh plate with a hole (testdata/gmsh/
// plate_hole_h1.geo, ten-node tetrahedra of 1) held on its face x = 0, a bearing pressure on the
// faces of the hole's quarter facing +x (as a CAE tool writes a pin bearing on a partitioned
// bore), and a quarter penny of radius 1.5 at the hole's corner in the net section: centred
// where the hole's side z = 4 meets the face y = 6, in the plane x = 20. The crack goes in twice,
// each solved once: with the defaults, which keep the bearing's border on the hole as a line
// through the remesh, and with every node of the bearing's faces retained by hand, which keeps
// the faces themselves.
// - The support's reaction balances the bearing: a pressure's resultant over a patch of
//   quadratic faces is the pressure times the patch's vector area, which hangs on its border
//   alone (half the loop integral of x cross dx round it), so a remesh that keeps the border
//   keeps the load. The vector area is worked out here from the given deck's faces, by a rule
//   exact for their quadratic shape.
// - K_I is positive along the front, and the defaults' K_I is that of the retained run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ktools/base/vec.hpp"
#include "testsupport/fem/plate_hole_deck.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/standins/abaqus_standin.hpp"
#include "testsupport/standins/ccx_totals.hpp"
#include "tools/verify/program_job.hpp"

namespace {

namespace fs = std::filesystem;
using KTools::Vec3D;

constexpr double kBearing = 100.0;   // MPa on the bearing's faces
constexpr double kA = 1.5;           // the quarter penny's radius

// The force the pressure p puts on the body over the faces (element from 1, face from 1):
// -p times each face's vector area turned out of its element.
Vec3D PressureResultant(const KelTest::Tet10Mesh& plate, const std::vector<std::pair<int, int>>& faces, double p)
{
    Vec3D force(0.0, 0.0, 0.0);
    for (const auto& [e, k] : faces) {
        const std::array<int, 10>& tet = plate.tets.at(static_cast<size_t>(e - 1));
        Vec3D x[6];
        Vec3D faceCentre(0.0, 0.0, 0.0), elemCentre(0.0, 0.0, 0.0);
        for (size_t i = 0; i < 6; ++i)
            x[i] = plate.nodes.at(tet[static_cast<size_t>(KelTest::kTet10FaceNodes[k - 1][i])]);
        for (size_t i = 0; i < 3; ++i) faceCentre += x[i] * (1.0 / 3.0);
        for (size_t i = 0; i < 4; ++i) elemCentre += plate.nodes.at(tet[i]) * 0.25;
        Vec3D area = KelTest::QuadraticTriangleVectorArea(x);
        if (area.Dot(faceCentre - elemCentre) < 0.0) area = area * -1.0;
        force += area * -p;
    }
    return force;
}

// The quarter penny on the lug deck at `deck`, its files in `dir`: the catalogue's penny turned
// so that its normal, local z, is the model's x.
KelVerify::JobCase CornerCrackJob(const std::string& deck, const std::string& dir)
{
    KelVerify::JobCase job;
    job.deck = deck;
    job.outputDir = dir;
    job.jobName = "lug";
    job.radius = kA;
    job.crackType = 3;
    job.dimensions = {kA, kA};
    job.centre =
        Vec3D(KelTest::kPlateHoleX, KelTest::kPlateThickness, KelTest::kPlateHoleZ - KelTest::kPlateHoleRadius);
    const double rotation[9] = {0, 0, 1, 0, 1, 0, -1, 0, 0};
    std::copy(rotation, rotation + 9, job.rotation);
    job.stress = kBearing;
    job.templateRadius = 0.25;
    job.processors = 2;
    return job;
}

// The nodes of an ABAQUS deck's *NODE blocks, as this test reads them.
std::map<int, Vec3D> DeckNodes(const std::string& path)
{
    std::map<int, Vec3D> nodes;
    std::ifstream in(path);
    std::string line;
    bool inNodes = false;
    while (std::getline(in, line)) {
        if (line.rfind("**", 0) == 0) continue;
        if (!line.empty() && line[0] == '*') {
            std::string keyword = line.substr(0, line.find(','));
            keyword.erase(keyword.find_last_not_of(" \t\r") + 1);
            std::transform(keyword.begin(), keyword.end(), keyword.begin(),
                           [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
            inNodes = keyword == "*NODE";
            continue;
        }
        if (!inNodes) continue;
        std::replace(line.begin(), line.end(), ',', ' ');
        std::istringstream row(line);
        int id = 0;
        Vec3D p;
        if (row >> id >> p.x >> p.y >> p.z) nodes[id] = p;
    }
    return nodes;
}

std::string Point(const Vec3D& p)
{
    return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z) + ")";
}

TEST(LugBearing, TheReactionBalancesTheBearingAndKIsThatOfTheBearingsNodesRetained)
{
    const fs::path dir = KelTest::TempDir("lug_bearing");
    const KelTest::Tet10Mesh plate = KelTest::MeshTet10WithGmsh("gmsh/plate_hole_h1.geo", dir.string());
    ASSERT_GT(plate.tets.size(), 1000u) << "gmsh is not installed, or made no plate";
    std::string text = KelTest::PlateHoleDeck(plate, KelTest::HoleLoad::kBearing, kBearing);
    const size_t end = text.find("*END STEP");
    ASSERT_NE(end, std::string::npos);
    text.insert(end, "*NODE PRINT, NSET=HELD, TOTALS=ONLY\nRF\n");
    const fs::path deck = dir / "lug.inp";
    std::ofstream(deck, std::ios::binary) << text;

    const std::vector<std::pair<int, int>> bearing = KelTest::PlateHoleFaces(plate, true);
    ASSERT_GT(bearing.size(), 20u);
    const Vec3D load = PressureResultant(plate, bearing, kBearing);
    // The pin pushes the quarter facing +x along +x: about the pressure on the quarter's chord,
    // 2 R sin 45 degrees by the thickness, less the faces its 45 degree borders cut.
    const double chord = kBearing * 2.0 * KelTest::kPlateHoleRadius * std::sqrt(0.5) * KelTest::kPlateThickness;
    ASSERT_TRUE(load.x > 0.7 * chord && load.x < chord) << load.x << " against the chord's " << chord;
    std::set<int> bearingNodes;
    for (const auto& [e, k] : bearing)
        for (const int i : KelTest::kTet10FaceNodes[k - 1])
            bearingNodes.insert(plate.tets[static_cast<size_t>(e - 1)][static_cast<size_t>(i)]);

    struct Case {
        const char* name;
        bool retain;
    };
    const Case cases[] = {{"defaults", false}, {"retained", true}};
    KelTest::UseAbaqusStandin();
    std::vector<std::vector<KelVerify::ProgramFrontValue>> fronts;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KelVerify::ProgramRun run;
        run.job = CornerCrackJob(deck.string(), (dir / c.name).string());
        if (c.retain) run.job.retainedNodes.assign(bearingNodes.begin(), bearingNodes.end());
        try {
            KelVerify::RunOnProgram(run);
        } catch (const KelVerify::ProgramJobError& e) {
            ADD_FAILURE() << "the " << c.name << " run failed in " << e.stage << ": " << e.what();
            fronts.emplace_back();
            continue;
        }
        // The bearing's nodes the cracked deck keeps by their ids at their places: every one
        // when they are retained.
        const std::map<int, Vec3D> cracked = DeckNodes(run.crackedDeck);
        size_t kept = 0;
        for (const int id : bearingNodes) {
            const auto found = cracked.find(id);
            if (found != cracked.end() && (found->second - plate.nodes.at(id)).Length() < 1e-9) ++kept;
        }
        std::printf("%s: %zu of the bearing's %zu nodes kept\n", c.name, kept, bearingNodes.size());
        if (c.retain) {
            EXPECT_EQ(kept, bearingNodes.size());
        }
        // ccx balances its equations to rounding, and the cracked deck's bearing has the given
        // one's border, on which alone its vector area hangs: the reaction is minus the given
        // load to ccx's seven printed digits (5e-7 of the largest component) and the rounding
        // of the written nodes, within 1e-6 of the load.
        double reaction[3] = {};
        ASSERT_TRUE(KelTest::ReadCcxTotalForce(fs::path(run.job.outputDir) / (run.job.jobName + ".dat"), reaction));
        std::printf("%s: reaction (%.7g, %.7g, %.7g), bearing load (%.7g, %.7g, %.7g)\n", c.name, reaction[0],
                    reaction[1], reaction[2], load.x, load.y, load.z);
        EXPECT_NEAR(reaction[0], -load.x, 1e-6 * load.Length());
        EXPECT_NEAR(reaction[1], -load.y, 1e-6 * load.Length());
        EXPECT_NEAR(reaction[2], -load.z, 1e-6 * load.Length());

        EXPECT_GT(run.front.size(), 4u);
        for (const KelVerify::ProgramFrontValue& f : run.front) {
            EXPECT_GT(f.kiM, 0.0) << "at " << Point(f.position);
            // On the quarter circle of the crack's radius round its centre (its nodes a fraction of
            // a percent inside it), in the plane x = 20: the front's end on the hole goes onto the
            // hole's old quadratic faces, which leave the true circle by some parts in 10^4 of its
            // radius and are not symmetric about the plane, and takes its neighbours along by a
            // few parts in 10^5 of a millimetre (4.5e-5 at the first point).
            EXPECT_NEAR((f.position - run.job.centre).Length(), kA, 0.01 * kA) << Point(f.position);
            EXPECT_NEAR(f.position.x, KelTest::kPlateHoleX, 1e-4) << Point(f.position);
        }
        fronts.push_back(run.front);
    }
    ASSERT_EQ(fronts.size(), 2u);
    const std::vector<KelVerify::ProgramFrontValue>& byDefault = fronts[0];
    const std::vector<KelVerify::ProgramFrontValue>& retained = fronts[1];
    ASSERT_FALSE(byDefault.empty() || retained.empty());
    ASSERT_EQ(byDefault.size(), retained.size()) << "the two fronts are divided differently";
    double worst = 0.0;
    for (size_t i = 0; i < byDefault.size(); ++i) {
        const KelVerify::ProgramFrontValue& a = byDefault[i];
        const KelVerify::ProgramFrontValue& b = retained[i];
        ASSERT_LT((a.position - b.position).Length(), 1e-6) << Point(a.position) << " against " << Point(b.position);
        const double difference = std::fabs(a.kiM - b.kiM) / std::fabs(b.kiM);
        std::printf("point %zu %s: K_I %.6g with the defaults, %.6g retained (%.3f %%)\n", i, Point(a.position).c_str(),
                    a.kiM, b.kiM, 100.0 * difference);
        worst = std::max(worst, difference);
        EXPECT_NEAR(a.kiM, b.kiM, 0.01 * std::fabs(b.kiM)) << "at " << Point(a.position);
    }
    std::printf("largest difference of K_I %.3f %%\n", 100.0 * worst);
}

}  // namespace
