// Point loads and point supports through a crack insertion on the program's commands, where the
// crack or the remesh meets them: the semi-elliptical surface crack a = 1.2, c = 2 on the face
// y = 3 of a plate 20 x 6 x 20 mm under 100 MPa along z, with one point load or with its pins
// moved off the plate's corners.
// - A point load on a node of the crack's mouth: the crack splits the body there, and the load
//   is divided between the two lips, half each, so that neither lip pulls alone; solved in ccx,
//   the bottom's reaction is the tension's force plus the load.
// - A point load on a node inside the crack's box that the new mesh has no node for: refused,
//   the message naming the node, its set and the ways on.
// - A gmsh plate of ten-node tetrahedra pinned at two single nodes of its bottom face (not its
//   corners, which any remesh keeps): the pins stay on their nodes, at their places, and the
//   job runs with the default settings, K_I at the deepest point against Newman and Raju.
// - The same plate pinned at points of its edges, and a gmsh tube pinned on its outer face 42 mm
//   from a through crack and on its end's rim: each pin keeps its node, its id and its place.
// The decks are read back by this test's own small parser, not by the system's readers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ktools/base/vec.hpp"
#include "testsupport/fracture/handbook_sif.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/standins/abaqus_standin.hpp"
#include "testsupport/standins/ccx_totals.hpp"
#include "testsupport/standins/standins.hpp"
#include "testsupport/fem/gmsh_msh.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/fem/tension_box_deck.hpp"
#include "tools/verify/program_job.hpp"

namespace {

namespace fs = std::filesystem;
using KTools::Vec3D;

constexpr double kPi = 3.14159265358979323846;
constexpr double kSigma = 100.0;
constexpr double kA = 1.2, kC = 2.0, kFace = 3.0, kThickness = 6.0, kHalfWidth = 10.0;
constexpr double kLoad = 500.0;   // N along z at one node

std::string Upper(std::string s)
{
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> out;
    std::stringstream in(line);
    std::string f;
    while (std::getline(in, f, ',')) {
        const size_t a = f.find_first_not_of(" \t\r");
        const size_t b = f.find_last_not_of(" \t\r");
        out.push_back(a == std::string::npos ? std::string() : f.substr(a, b - a + 1));
    }
    return out;
}

// What this test reads of an ABAQUS deck: node places, node sets (plain id lists), the *CLOAD
// forces summed per node and dof, and the nodes of single-node *BOUNDARY lines with their dofs.
struct Deck {
    std::map<int, Vec3D> nodes;
    std::map<std::string, std::vector<int>> sets;
    std::map<int, double> fz;                 // node -> force along z
    std::map<int, std::set<int>> pins;        // node -> dofs 1 and 2 held (of nodes or sets)
    std::set<int> corners;                    // the corner nodes of the C3D10 elements
};

Deck Parse(const std::string& text)
{
    Deck deck;
    std::istringstream in(text);
    std::string line, keyword, set;
    std::vector<std::pair<std::string, std::vector<std::string>>> cloads;
    std::vector<std::vector<std::string>> boundaries;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind("**", 0) == 0 || line.empty()) continue;
        if (line[0] == '*') {
            const std::vector<std::string> f = Fields(Upper(line));
            keyword = f[0];
            set.clear();
            for (const std::string& p : f)
                if (p.rfind("NSET=", 0) == 0) set = p.substr(5);
            continue;
        }
        const std::vector<std::string> f = Fields(line);
        if (keyword == "*NODE" && f.size() >= 4) {
            deck.nodes[std::stoi(f[0])] = Vec3D(std::stod(f[1]), std::stod(f[2]), std::stod(f[3]));
        } else if (keyword == "*NSET") {
            for (const std::string& id : f)
                if (!id.empty()) deck.sets[set].push_back(std::stoi(id));
        } else if (keyword == "*CLOAD" && f.size() >= 3) {
            cloads.push_back({Upper(f[0]), f});
        } else if (keyword == "*ELEMENT" && f.size() >= 5) {
            for (int k = 1; k <= 4; ++k) deck.corners.insert(std::stoi(f[static_cast<size_t>(k)]));
        } else if (keyword == "*BOUNDARY" && f.size() >= 2) {
            boundaries.push_back(f);
        }
    }
    for (const std::vector<std::string>& f : boundaries) {
        const int first = std::stoi(f[1]), last = f.size() > 2 && !f[2].empty() ? std::stoi(f[2]) : first;
        std::vector<int> ids;
        if (f[0].find_first_not_of("0123456789") == std::string::npos) ids.push_back(std::stoi(f[0]));
        else ids = deck.sets[Upper(f[0])];
        for (const int id : ids)
            for (int d = std::max(first, 1); d <= std::min(last, 2); ++d) deck.pins[id].insert(d);
    }
    for (const auto& [target, f] : cloads) {
        if (std::stoi(f[1]) != 3) continue;
        const double value = std::stod(f[2]);
        if (target.find_first_not_of("0123456789") == std::string::npos) deck.fz[std::stoi(target)] += value;
        else
            for (const int id : deck.sets[target]) deck.fz[id] += value;
    }
    return deck;
}

int NodeAt(const Deck& deck, const Vec3D& p)
{
    int best = 0;
    double distance = 1e300;
    for (const auto& [id, x] : deck.nodes)
        if ((x - p).Length() < distance) distance = (x - p).Length(), best = id;
    EXPECT_LT(distance, 1e-9) << "no node at " << p.x << ", " << p.y << ", " << p.z;
    return best;
}

KelTest::TensionBox Plate()
{
    KelTest::TensionBox box;
    box.lo = Vec3D(-kHalfWidth, -kThickness / 2, -10.0);
    box.hi = Vec3D(kHalfWidth, kThickness / 2, 10.0);
    box.sigma = kSigma;
    return box;
}

// The surface crack on the plate deck at `deck`, its files in `dir`.
KelVerify::JobCase CrackJob(const std::string& deck, const std::string& dir)
{
    KelVerify::JobCase job;
    job.deck = deck;
    job.outputDir = dir;
    job.jobName = "plate";
    job.stress = kSigma;
    job.crackType = 3;
    job.dimensions = {kC, kA};
    job.centre = Vec3D(0.0, kFace, 0.0);
    job.templateRadius = 0.12;
    job.templateShape.max_aspect = 1.0;
    job.processors = 2;
    job.reference = [](const Vec3D& p) {
        double phi = std::atan2((kFace - p.y) / kA, p.x / kC);
        phi = std::min(phi, kPi - phi);
        return KelTest::NewmanRajuSurfaceKI(kSigma, kA, kC, kThickness, kHalfWidth, phi);
    };
    return job;
}

// The brick plate deck with a point load kLoad along z on the node at `at`, its own node set
// LOADED, and the bottom's total reaction asked for; written to dir/plate.inp.
std::string LoadedPlateDeck(const fs::path& dir, const Vec3D& at)
{
    std::string text = KelTest::TensionBoxDeckHex20(Plate(), 10, 3, 10);
    const int node = NodeAt(Parse(text), at);
    text.insert(text.find("*STEP"), "*NSET, NSET=LOADED\n" + std::to_string(node) + "\n");
    text.insert(text.find("*END STEP"), "*CLOAD\nLOADED, 3, " + std::to_string(kLoad) +
                                            "\n*NODE PRINT, NSET=BOTTOM, TOTALS=ONLY\nRF\n");
    const fs::path path = dir / "plate.inp";
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
}

TEST(PointConditionCrack, AMouthLoadIsDividedBetweenTheLipsAndTheReactionIsTheLoad)
{
    const fs::path dir = KelTest::TempDir("point_load_mouth");
    // A mid-side node of the plate's face y = 3 on the line the crack's mouth runs along.
    const Vec3D mouth(1.0, kFace, 0.0);
    KelTest::UseAbaqusStandin();
    KelVerify::ProgramRun run;
    run.job = CrackJob(LoadedPlateDeck(dir, mouth), (dir / "cracked").string());
    KelVerify::RunOnProgram(run);

    // The load on nodes of the mouth next to its place, where the lips' faces hold it: the force
    // kept, and its place (no moment about it).
    const Deck cracked = Parse(KelTest::ReadFile(run.crackedDeck));
    double total = 0.0, moment = 0.0;
    std::vector<int> loaded;
    for (const auto& [id, f] : cracked.fz) {
        if (f == 0.0) continue;
        const Vec3D& p = cracked.nodes.at(id);
        EXPECT_TRUE(std::fabs(p.y - kFace) < 1e-9 && std::fabs(p.z) < 1e-9 && std::fabs(p.x - mouth.x) < 0.5)
            << "load " << f << " on node " << id << " at " << p.x << ", " << p.y << ", " << p.z;
        total += f;
        moment += f * (p.x - mouth.x);
        loaded.push_back(id);
    }
    EXPECT_NEAR(total, kLoad, 1e-9 * kLoad);
    EXPECT_NEAR(moment, 0.0, 1e-9 * kLoad);
    // On both lips, half each: every loaded node has its twin of the other lip at its place,
    // with the same load.
    ASSERT_GE(loaded.size(), 2u);
    for (const int id : loaded) {
        int twins = 0;
        for (const int other : loaded)
            if (other != id && (cracked.nodes.at(other) - cracked.nodes.at(id)).Length() < 1e-9) {
                ++twins;
                EXPECT_NEAR(cracked.fz.at(other), cracked.fz.at(id), 1e-9 * kLoad) << "nodes " << id << ", " << other;
            }
        EXPECT_EQ(twins, 1) << "node " << id;
    }

    double reaction[3] = {};
    ASSERT_TRUE(KelTest::ReadCcxTotalForce(fs::path(run.job.outputDir) / (run.job.jobName + ".dat"), reaction));
    const double tension = kSigma * 2.0 * kHalfWidth * kThickness;
    EXPECT_NEAR(reaction[0], 0.0, 1e-6 * tension);
    EXPECT_NEAR(reaction[1], 0.0, 1e-6 * tension);
    EXPECT_NEAR(-reaction[2], tension + kLoad, 1e-6 * tension);
}

TEST(PointConditionCrack, ALoadInsideTheCrackBoxThatNoNewNodeTakesIsRefusedByName)
{
    const fs::path dir = KelTest::TempDir("point_load_in_box");
    // A mid-side node in the crack's plane 1 below the face, just beyond the end of the front
    // (x = c): inside the crack's box, where the mesh is made anew, on neither crack face.
    const Vec3D inside(kC, 2.0, 0.0);
    const std::string deck = LoadedPlateDeck(dir, inside);
    const int node = NodeAt(Parse(KelTest::ReadFile(deck)), inside);
    KelTest::UseAbaqusStandin();
    KelVerify::ProgramRun run;
    run.job = CrackJob(deck, (dir / "cracked").string());
    run.solve = false;
    try {
        KelVerify::RunOnProgram(run);
        FAIL() << "the insertion went through";
    } catch (const KelVerify::ProgramJobError& e) {
        const std::string what = e.what();
        EXPECT_EQ(e.stage, "InsertParamFlaw") << what;
        EXPECT_NE(what.find("point load"), std::string::npos) << what;
        EXPECT_NE(what.find("set LOADED"), std::string::npos) << what;
        EXPECT_NE(what.find("node " + std::to_string(node) + " "), std::string::npos) << what;
        EXPECT_NE(what.find("the nearest is"), std::string::npos) << what;
        EXPECT_NE(what.find("retained-nodes file"), std::string::npos) << what;
        EXPECT_NE(what.find("load_balance_warn_only=1 in section kel_meshing"), std::string::npos) << what;
    }
}

TEST(PointConditionCrack, AGmshPlatePinnedAtSingleNodesKeepsItsPinsAndSolves)
{
    const fs::path dir = KelTest::TempDir("point_support_gmsh");
    std::string text = KelTest::TensionBoxDeckTet10(Plate(), 2.0, dir.string());
    // The pins moved from the plate's corners to two nodes inside the bottom face: a corner of
    // the tetrahedra, and a mid-side node (which stays only with the corners of its edge).
    const Deck uncracked = Parse(text);
    const auto nearestBottom = [&](const Vec3D& p, bool corner) {
        int best = 0;
        double distance = 1e300;
        for (const int id : uncracked.sets.at("BOTTOM")) {
            const double d = (uncracked.nodes.at(id) - p).Length();
            if (uncracked.corners.count(id) == (corner ? 1u : 0u) && d < distance) distance = d, best = id;
        }
        return best;
    };
    const int pinXY = nearestBottom(Vec3D(-3.3, 0.4, -10.0), true);
    const int pinY = nearestBottom(Vec3D(4.7, -0.3, -10.0), false);
    const Vec3D pinXYAt = uncracked.nodes.at(pinXY), pinYAt = uncracked.nodes.at(pinY);
    for (const Vec3D& p : {pinXYAt, pinYAt})
        ASSERT_TRUE(std::fabs(std::fabs(p.x) - kHalfWidth) > 0.5 && std::fabs(std::fabs(p.y) - kThickness / 2) > 0.5)
            << "a pin on the bottom's rim: " << p.x << ", " << p.y;
    const size_t start = text.find("*BOUNDARY\nBOTTOM, 3, 3\n");
    ASSERT_NE(start, std::string::npos);
    const size_t end = text.find("*STEP", start);
    text.replace(start, end - start,
                 "*BOUNDARY\nBOTTOM, 3, 3\n" + std::to_string(pinXY) + ", 1, 2\n" + std::to_string(pinY) + ", 2, 2\n");
    const fs::path deck = dir / "plate_tet.inp";
    std::ofstream(deck, std::ios::binary) << text;

    KelTest::UseAbaqusStandin();
    KelVerify::ProgramRun run;
    run.job = CrackJob(deck.string(), (dir / "cracked").string());
    KelVerify::RunOnProgram(run);

    // Each pin on a node at its place, holding what it held; no other node pinned.
    const Deck cracked = Parse(KelTest::ReadFile(run.crackedDeck));
    std::map<int, std::set<int>> expected;
    expected[NodeAt(cracked, pinXYAt)] = {1, 2};
    expected[NodeAt(cracked, pinYAt)] = {2};
    EXPECT_EQ(cracked.pins, expected);

    int deep = 0;
    for (const KelVerify::ProgramFrontValue& f : run.front) {
        double phi = std::atan2((kFace - f.position.y) / kA, f.position.x / kC);
        phi = std::min(phi, kPi - phi);
        if (2.0 * phi / kPi < 0.97) continue;
        const double reference = KelTest::NewmanRajuSurfaceKI(kSigma, kA, kC, kThickness, kHalfWidth, phi);
        EXPECT_NEAR(f.kiM, reference, 0.05 * reference) << "at " << f.position.x << ", " << f.position.y;
        ++deep;
    }
    EXPECT_GT(deep, 0);
}

// The same gmsh plate pinned at points of its bottom's rim, where the plate's faces meet at an
// edge: a corner of the tetrahedra on the edge x = 10 and a mid-side node on the edge y = -3.
// The remesh keeps each pin's node, its id and its place, and nothing else is pinned.
TEST(PointConditionCrack, AGmshPlatePinnedAtEdgePointsKeepsItsPinsIdsAndPlaces)
{
    const fs::path dir = KelTest::TempDir("point_support_gmsh_edge");
    std::string text = KelTest::TensionBoxDeckTet10(Plate(), 2.0, dir.string());
    const Deck uncracked = Parse(text);
    const auto nearestOnEdge = [&](const Vec3D& p, bool corner, bool alongY) {
        int best = 0;
        double distance = 1e300;
        for (const int id : uncracked.sets.at("BOTTOM")) {
            const Vec3D& x = uncracked.nodes.at(id);
            const bool onEdge = alongY ? std::fabs(x.x - kHalfWidth) < 1e-9 : std::fabs(x.y + kThickness / 2) < 1e-9;
            const double d = (x - p).Length();
            if (onEdge && uncracked.corners.count(id) == (corner ? 1u : 0u) && d < distance) distance = d, best = id;
        }
        return best;
    };
    const int pinXY = nearestOnEdge(Vec3D(kHalfWidth, 0.4, -10.0), true, true);
    const int pinY = nearestOnEdge(Vec3D(-2.7, -kThickness / 2, -10.0), false, false);
    ASSERT_NE(pinXY, 0);
    ASSERT_NE(pinY, 0);
    const Vec3D pinXYAt = uncracked.nodes.at(pinXY), pinYAt = uncracked.nodes.at(pinY);
    // Neither is a corner of the plate.
    for (const Vec3D& p : {pinXYAt, pinYAt})
        ASSERT_TRUE(std::fabs(std::fabs(p.x) - kHalfWidth) > 0.5 || std::fabs(std::fabs(p.y) - kThickness / 2) > 0.5)
            << p.x << ", " << p.y;
    const size_t start = text.find("*BOUNDARY\nBOTTOM, 3, 3\n");
    ASSERT_NE(start, std::string::npos);
    const size_t end = text.find("*STEP", start);
    text.replace(start, end - start,
                 "*BOUNDARY\nBOTTOM, 3, 3\n" + std::to_string(pinXY) + ", 1, 2\n" + std::to_string(pinY) + ", 2, 2\n");
    const fs::path deck = dir / "plate_tet_edges.inp";
    std::ofstream(deck, std::ios::binary) << text;

    KelTest::UseAbaqusStandin();
    KelVerify::ProgramRun run;
    run.job = CrackJob(deck.string(), (dir / "cracked").string());
    run.solve = false;
    KelVerify::RunOnProgram(run);

    const Deck cracked = Parse(KelTest::ReadFile(run.crackedDeck));
    std::map<int, std::set<int>> expected;
    expected[pinXY] = {1, 2};
    expected[pinY] = {2};
    EXPECT_EQ(cracked.pins, expected);
    ASSERT_EQ(cracked.nodes.count(pinXY), 1u);
    ASSERT_EQ(cracked.nodes.count(pinY), 1u);
    EXPECT_LT((cracked.nodes.at(pinXY) - pinXYAt).Length(), 1e-9);
    EXPECT_LT((cracked.nodes.at(pinY) - pinYAt).Length(), 1e-9);
}

// The gmsh tube of testdata/gmsh/tube.geo (bore 10, outside 12, z from 0 to 60) as an ABAQUS
// deck: its end z = 0 held along z (BOTTOM), a pressure of -100 on its end z = 60 (TOP), and
// `pins` (a node and its dofs, 1 to dof) after the end's support.
std::string TubeDeck(const KelTest::GmshMesh& gmsh, const std::vector<std::pair<int, int>>& pins)
{
    // gmsh's ten-node tetrahedron numbers its last two mid-side nodes the other way round.
    static const int kAtAbaqus[10] = {0, 1, 2, 3, 4, 5, 6, 7, 9, 8};
    static const int kFaces[4][3] = {{0, 1, 2}, {0, 3, 1}, {1, 3, 2}, {2, 3, 0}};
    std::ostringstream nodes, elems, bottom, top;
    nodes.precision(15);
    std::set<int> used;
    int id = 0;
    for (const KelTest::GmshElement& tet : gmsh.OfType(11)) {
        std::vector<int> n;
        for (const int k : kAtAbaqus) n.push_back(tet.nodes[static_cast<size_t>(k)]);
        const Vec3D a = gmsh.nodes.at(n[0]), b = gmsh.nodes.at(n[1]), c = gmsh.nodes.at(n[2]), d = gmsh.nodes.at(n[3]);
        if ((b - a).Dot((c - a).Cross(d - a)) <= 0.0) throw std::logic_error("gmsh tetrahedron inverted");
        elems << ++id;
        for (const int v : n) elems << ", " << v;
        elems << "\n";
        used.insert(n.begin(), n.end());
        for (int f = 0; f < 4; ++f) {
            bool onTop = true;
            for (const int k : kFaces[f]) onTop = onTop && std::fabs(gmsh.nodes.at(n[static_cast<size_t>(k)]).z - 60.0) < 1e-9;
            if (onTop) top << id << ", S" << f + 1 << "\n";
        }
    }
    for (const int n : used) {
        const Vec3D& p = gmsh.nodes.at(n);
        nodes << n << ", " << p.x << ", " << p.y << ", " << p.z << "\n";
        if (std::fabs(p.z) < 1e-9) bottom << n << "\n";
    }
    std::ostringstream deck;
    deck << "*NODE\n" << nodes.str() << "*ELEMENT, TYPE=C3D10, ELSET=EALL\n" << elems.str() << "*NSET, NSET=BOTTOM\n"
         << bottom.str() << "*SURFACE, TYPE=ELEMENT, NAME=TOP\n" << top.str()
         << "*MATERIAL, NAME=STEEL\n*ELASTIC\n210000., 0.3\n*SOLID SECTION, ELSET=EALL, MATERIAL=STEEL\n"
         << "*BOUNDARY\nBOTTOM, 3, 3\n";
    for (const auto& [node, dof] : pins) deck << node << ", 1, " << dof << "\n";
    deck << "*STEP\n*STATIC\n*DSLOAD\nTOP, P, -100.\n*END STEP\n";
    return deck.str();
}

TEST(PointConditionCrack, AGmshTubePinnedFarFromTheCrackKeepsItsPinsIdsAndPlaces)
{
    const fs::path dir = KelTest::TempDir("point_support_gmsh_tube");
    const std::string msh = KelTest::MeshWithGmsh("gmsh/tube.geo", dir.string());
    ASSERT_FALSE(msh.empty()) << "gmsh is not installed";
    const KelTest::GmshMesh gmsh = KelTest::ReadGmsh22(msh);
    // The node of the outer face nearest (0, 12, 8), 42 mm below the crack's plane z = 50 on its
    // side of the tube, and the node of the bottom's outer rim nearest (12, 0, 0).
    const auto nearest = [&](const Vec3D& p, const std::function<bool(const Vec3D&)>& on) {
        int best = 0;
        double distance = 1e300;
        for (const KelTest::GmshElement& tet : gmsh.OfType(11))
            for (const int n : tet.nodes) {
                const Vec3D& x = gmsh.nodes.at(n);
                if (on(x) && (x - p).Length() < distance) distance = (x - p).Length(), best = n;
            }
        return best;
    };
    const auto outer = [](const Vec3D& x) { return std::fabs(std::hypot(x.x, x.y) - 12.0) < 1e-6; };
    const int onFace = nearest(Vec3D(0, 12, 8), [&](const Vec3D& x) { return outer(x) && x.z > 1.0; });
    const int onRim = nearest(Vec3D(12, 0, 0), [&](const Vec3D& x) { return outer(x) && std::fabs(x.z) < 1e-9; });
    ASSERT_NE(onFace, 0);
    ASSERT_NE(onRim, 0);
    const Vec3D onFaceAt = gmsh.nodes.at(onFace), onRimAt = gmsh.nodes.at(onRim);
    ASSERT_LT(std::fabs(onFaceAt.z - 8.0), 1.5);
    const fs::path deck = dir / "tube.inp";
    std::ofstream(deck, std::ios::binary) << TubeDeck(gmsh, {{onFace, 2}, {onRim, 2}});

    // The through crack 2a = 4 mm in the plane z = 50 across the wall at theta = pi / 2 (the
    // tube end-load job's crack): its thickness along y from inside the bore to outside the tube.
    KelTest::UseAbaqusStandin();
    KelVerify::ProgramRun run;
    run.job.deck = deck.string();
    run.job.outputDir = (dir / "cracked").string();
    run.job.jobName = "tube";
    run.job.stress = 100.0;
    run.job.crackType = 2;
    const double thickness = 4.0;
    run.job.dimensions = {2.0, 2.0, 2.0, 2.0, 2.0, 2.0, thickness};
    run.job.centre = Vec3D(0.0, 11.0 - 0.5 * thickness, 50.0);
    const double rotation[9] = {0, 1, 0, 1, 0, 0, 0, 0, -1};
    std::copy(rotation, rotation + 9, run.job.rotation);
    run.job.templateRadius = 0.2;
    run.job.processors = 2;
    run.solve = false;
    KelVerify::RunOnProgram(run);

    const Deck cracked = Parse(KelTest::ReadFile(run.crackedDeck));
    std::map<int, std::set<int>> expected;
    expected[onFace] = {1, 2};
    expected[onRim] = {1, 2};
    EXPECT_EQ(cracked.pins, expected);
    ASSERT_EQ(cracked.nodes.count(onFace), 1u);
    ASSERT_EQ(cracked.nodes.count(onRim), 1u);
    EXPECT_LT((cracked.nodes.at(onFace) - onFaceAt).Length(), 1e-9);
    EXPECT_LT((cracked.nodes.at(onRim) - onRimAt).Length(), 1e-9);
}

// The C3D20 faces S1..S6 (and their C3D8 corners), C3D15's S1..S5 and C3D10's S1..S4, by their
// corners (1-based), as the ABAQUS manual numbers them.
const std::map<std::string, std::vector<std::vector<int>>>& FaceCorners()
{
    static const std::vector<std::vector<int>> brick = {{1, 2, 3, 4}, {5, 8, 7, 6}, {1, 5, 6, 2},
                                                        {2, 6, 7, 3}, {3, 7, 8, 4}, {4, 8, 5, 1}};
    static const std::map<std::string, std::vector<std::vector<int>>> table = {
        {"C3D20", brick}, {"C3D20R", brick}, {"C3D8", brick},
        {"C3D15", {{1, 2, 3}, {4, 6, 5}, {1, 4, 5, 2}, {2, 5, 6, 3}, {3, 6, 4, 1}}},
        {"C3D10", {{1, 2, 3}, {1, 4, 2}, {2, 4, 3}, {3, 4, 1}}}};
    return table;
}

// The pressures of an ABAQUS deck on element faces, as this test reads them: per-face *DLOAD
// lines ("element, Pn, p") and *DSLOAD lines on element surfaces ("surface, P, p", its faces
// "elset, Sn"); each loaded face by its corners' places with its pressure, the surface named
// `surface` (or every per-face line when empty) alone.
std::vector<std::pair<std::vector<Vec3D>, double>> LoadedFaces(const std::string& text, const std::string& surface)
{
    std::map<int, Vec3D> nodes;
    std::map<int, std::pair<std::string, std::vector<int>>> elems;
    std::map<std::string, std::vector<int>> elsets;
    std::map<std::string, std::vector<std::pair<std::string, int>>> surfaces;
    std::vector<std::pair<int, std::pair<int, double>>> perFace;   // element, (face, p)
    std::vector<std::pair<std::string, double>> onSurfaces;
    std::istringstream in(text);
    std::string line, keyword, type, name;
    bool generate = false;
    std::vector<int> pending;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line.rfind("**", 0) == 0) continue;
        if (line[0] == '*') {
            const std::vector<std::string> f = Fields(Upper(line));
            keyword = f[0];
            generate = false;
            name.clear();
            for (const std::string& p : f) {
                if (p.rfind("TYPE=", 0) == 0) type = p.substr(5);
                if (p.rfind("ELSET=", 0) == 0 || p.rfind("NAME=", 0) == 0) name = p.substr(p.find('=') + 1);
                if (p == "GENERATE") generate = true;
            }
            pending.clear();
            continue;
        }
        const std::vector<std::string> f = Fields(line);
        if (keyword == "*NODE" && f.size() >= 4) {
            nodes[std::stoi(f[0])] = Vec3D(std::stod(f[1]), std::stod(f[2]), std::stod(f[3]));
        } else if (keyword == "*ELEMENT") {
            for (const std::string& v : f)
                if (!v.empty()) pending.push_back(std::stoi(v));
            const size_t count = type == "C3D20" || type == "C3D20R" ? 21 : type == "C3D15" ? 16 : type == "C3D10" ? 11 : 9;
            if (pending.size() < count) continue;
            elems[pending[0]] = {type, std::vector<int>(pending.begin() + 1, pending.end())};
            pending.clear();
        } else if (keyword == "*ELSET") {
            if (generate && f.size() >= 2) {
                const int step = f.size() > 2 && !f[2].empty() ? std::stoi(f[2]) : 1;
                for (int id = std::stoi(f[0]); id <= std::stoi(f[1]); id += step) elsets[name].push_back(id);
            } else {
                // Ids, or the names of sets given before.
                for (const std::string& v : f) {
                    if (v.empty()) continue;
                    if (v.find_first_not_of("0123456789") == std::string::npos) {
                        elsets[name].push_back(std::stoi(v));
                    } else {
                        const std::vector<int> ids = elsets[Upper(v)];
                        elsets[name].insert(elsets[name].end(), ids.begin(), ids.end());
                    }
                }
            }
        } else if (keyword == "*SURFACE" && f.size() >= 2) {
            surfaces[name].push_back({Upper(f[0]), std::stoi(f[1].substr(1))});
        } else if (keyword == "*DLOAD" && f.size() >= 3 && Upper(f[1])[0] == 'P') {
            perFace.push_back({std::stoi(f[0]), {std::stoi(f[1].substr(1)), std::stod(f[2])}});
        } else if (keyword == "*DSLOAD" && f.size() >= 3 && Upper(f[1]) == "P") {
            onSurfaces.push_back({Upper(f[0]), std::stod(f[2])});
        }
    }
    std::vector<std::pair<std::vector<Vec3D>, double>> out;
    const auto add = [&](int elem, int face, double p) {
        const auto& [elemType, ids] = elems.at(elem);
        std::vector<Vec3D> corners;
        for (const int c : FaceCorners().at(elemType).at(static_cast<size_t>(face - 1)))
            corners.push_back(nodes.at(ids.at(static_cast<size_t>(c - 1))));
        out.push_back({corners, p});
    };
    if (surface.empty())
        for (const auto& [elem, load] : perFace) add(elem, load.first, load.second);
    for (const auto& [target, p] : onSurfaces)
        if (target == surface)
            for (const auto& [elset, face] : surfaces.at(target))
                for (const int e : elsets.at(elset)) add(e, face, p);
    return out;
}

// A pressure of 5 on the plate's face y = 3, which the surface crack cuts, given face by face as
// per-face *DLOAD lines (as a pre-processor writes it) or as *DSLOAD on a surface: either way
// the insertion carries it whole with the check as it comes, and the written deck loads the
// face's whole area 20 x 20 (the crack's mouth is a slit) with it, on that face alone. The faces'
// edges are straight and their mid-side nodes in the plane, so the force is the pressure times
// the area of the corners' polygon.
TEST(PointConditionCrack, APerFacePressureOnFacesTheCrackCutsIsCarriedAsASurfacesIs)
{
    for (const bool perFace : {true, false}) {
        SCOPED_TRACE(perFace ? "per-face *DLOAD lines" : "*DSLOAD on a surface");
        const fs::path dir = KelTest::TempDir(perFace ? "per_face_pressure" : "surface_pressure");
        std::string text = KelTest::TensionBoxDeckHex20(Plate(), 10, 3, 10);
        const Deck uncracked = Parse(text);
        std::string front = "*SURFACE, TYPE=ELEMENT, NAME=FRONT\n";
        std::string lines = "*DLOAD\n";
        // The element faces on y = 3 from the deck's own element lines (C3D20 face table).
        std::istringstream in(text);
        std::string line;
        bool inElements = false;
        std::vector<int> n;
        int faces = 0;
        while (std::getline(in, line)) {
            if (!line.empty() && line[0] == '*') {
                inElements = line.rfind("*ELEMENT", 0) == 0;
                continue;
            }
            if (!inElements) continue;
            for (const std::string& f : Fields(line))
                if (!f.empty()) n.push_back(std::stoi(f));
            if (n.size() < 21) continue;
            for (int k = 0; k < 6; ++k) {
                bool on = true;
                for (const int c : FaceCorners().at("C3D20")[static_cast<size_t>(k)])
                    on = on && std::fabs(uncracked.nodes.at(n[static_cast<size_t>(c)]).y - kFace) < 1e-9;
                if (!on) continue;
                lines += std::to_string(n[0]) + ", P" + std::to_string(k + 1) + ", 5.\n";
                front += std::to_string(n[0]) + ", S" + std::to_string(k + 1) + "\n";
                ++faces;
            }
            n.clear();
        }
        ASSERT_EQ(faces, 100);
        if (perFace) {
            text.insert(text.find("*END STEP"), lines);
        } else {
            text.insert(text.find("*MATERIAL"), front);
            text.insert(text.find("*END STEP"), "*DSLOAD\nFRONT, P, 5.\n");
        }
        const fs::path deck = dir / "plate.inp";
        std::ofstream(deck, std::ios::binary) << text;
        KelTest::UseAbaqusStandin();
        KelVerify::ProgramRun run;
        run.job = CrackJob(deck.string(), (dir / "cracked").string());
        run.solve = false;
        KelVerify::RunOnProgram(run);

        double force = 0.0;
        for (const auto& [corners, p] : LoadedFaces(KelTest::ReadFile(run.crackedDeck), perFace ? "" : "FRONT")) {
            for (const Vec3D& c : corners) ASSERT_LT(std::fabs(c.y - kFace), 1e-9) << c.x << ", " << c.y << ", " << c.z;
            Vec3D area;
            for (size_t k = 1; k + 1 < corners.size(); ++k)
                area += (corners[k] - corners[0]).Cross(corners[k + 1] - corners[0]) * 0.5;
            force += p * area.Length();
        }
        EXPECT_NEAR(force, 5.0 * 2.0 * kHalfWidth * 20.0, 1e-6 * 2000.0);
    }
}

}  // namespace
