// The road for a big model through the batch program: "kelvane -b" plays
// testdata/demo/big_model.kcl on the tetrahedral cube testdata/demo/cube_tet10.inp as the README
// tells a user to. The record cuts the local model of a box round the crack's place out of the
// cube, opens it with the rest as its global model, inserts a penny crack, solves the cracked
// local model joined to the rest on ccx through the ABAQUS stand-in, computes K and saves the
// cracked cube whole. The same statements then play on the demo block of twenty-node bricks,
// whose cut surface is made of quadrilaterals. The truths: the penny's closed form
// 2 sigma sqrt(a / pi), the crack's radius and plane as the record gives them, and the uncracked
// deck itself (the nodes outside the crop box, the faces of the cut surface and the pull on the
// top face), read by parsers of the test's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <numbers>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "testsupport/translators/abaqus_pressure_resultants.hpp"
#include "testsupport/roads/road_case.hpp"
#include "testsupport/run_program.hpp"

namespace {

namespace fs = std::filesystem;

// The cube [-20, 20]^3 pulled by sigma on its top face z = 20 (the deck's own), the penny of the
// record (radius a in the plane z = 0 round the origin) and the record's crop box.
constexpr double kHalf = 20.0, kSigma = 100.0, kRadius = 2.0;
constexpr std::array<double, 3> kCropLo{-14.0, -14.0, -13.0}, kCropHi{14.0, 14.0, 13.0};

// The *NODE lines of an ABAQUS deck: id to position.
std::map<int, std::array<double, 3>> DeckNodes(const fs::path& path)
{
    std::map<int, std::array<double, 3>> nodes;
    std::ifstream in(path);
    std::string line;
    bool inNodes = false;
    while (std::getline(in, line)) {
        if (line.empty() || line.rfind("**", 0) == 0) continue;
        if (line[0] == '*') {
            std::string keyword = line.substr(0, line.find(','));
            for (char& c : keyword) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            while (!keyword.empty() && keyword.back() == ' ') keyword.pop_back();
            inNodes = keyword == "*NODE";
            continue;
        }
        if (!inNodes) continue;
        std::stringstream fields(line);
        std::string id, x, y, z;
        if (std::getline(fields, id, ',') && std::getline(fields, x, ',') && std::getline(fields, y, ',') &&
            std::getline(fields, z, ','))
            nodes[std::stoi(id)] = {std::stod(x), std::stod(y), std::stod(z)};
    }
    return nodes;
}

// Inside the brick block's crop box [-5.01, 5.01]^3, the walls of its inner bricks at +-5.
bool InsideCropBox(const std::array<double, 3>& p)
{
    for (int i = 0; i < 3; ++i)
        if (std::fabs(p[i]) > 5.01) return false;
    return true;
}

bool InsideCrop(const std::array<double, 3>& p)
{
    for (int i = 0; i < 3; ++i)
        if (p[i] < kCropLo[i] - 1e-9 || p[i] > kCropHi[i] + 1e-9) return false;
    return true;
}

TEST(BigModelRoad, ThePennyInTheCroppedCubeMatchesTheClosedFormAndTheMergedCubeKeepsTheRest)
{
    const fs::path demo = KEL_DEMO_DIR;
    const fs::path folder = fs::path(KEL_ROADS_DIR) / "big_model";
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (const char* file : {"cube_tet10.inp", "big_model.kcl"}) fs::copy_file(demo / file, folder / file);
    std::ofstream(folder / "kelvane.ini") << KelTest::RoadSettingsText(KEL_STANDIN_ABAQUS);
    const int status = KelTest::RunProgram({KEL_KELVANE_EXE, "-b", "big_model.kcl"}, folder.string(),
                                           (folder / "kelvane.out").string(),
                                           KelTest::RoadEnvironment(folder, KEL_STANDIN_ABAQUS));
    ASSERT_EQ(status, 0) << KelTest::ReadWholeFile(folder / "kelvane.out")
                         << KelTest::ReadWholeFile(folder / "playback.log");

    // K_I along the whole front against the embedded penny's closed form.
    std::string header;
    const std::vector<std::vector<double>> rows = KelTest::ReadSifRows(folder / "big_model_sif.csv", header);
    EXPECT_EQ(header.rfind("NCoord,KI,KII,KIII,X,Y,Z", 0), 0u) << header;
    ASSERT_GE(rows.size(), 10u);
    const double closed = 2.0 * kSigma * std::sqrt(kRadius / std::numbers::pi);
    // The points are the middles of the front's straight segments, whose ends lie on the circle:
    // at a cos(pi / n) from the centre for n points (the table's six decimals apart).
    const double middle = kRadius * std::cos(std::numbers::pi / static_cast<double>(rows.size()));
    for (const std::vector<double>& row : rows) {
        SCOPED_TRACE("front point (" + std::to_string(row[4]) + ", " + std::to_string(row[5]) + ", " +
                     std::to_string(row[6]) + ")");
        EXPECT_NEAR(std::hypot(row[4], row[5]), middle, 2e-6);
        EXPECT_NEAR(row[6], 0.0, 1e-6);
        EXPECT_NEAR(row[1], closed, 0.02 * closed);
        EXPECT_NEAR(row[2], 0.0, 0.01 * closed);
        EXPECT_NEAR(row[3], 0.0, 0.01 * closed);
    }

    // The cube saved whole: every node outside the crop box is the uncracked deck's, in place, and
    // the pull on the top face is sigma times its area.
    const std::map<int, std::array<double, 3>> uncracked = DeckNodes(folder / "cube_tet10.inp");
    const std::map<int, std::array<double, 3>> merged = DeckNodes(folder / "cube_cracked.inp");
    ASSERT_FALSE(uncracked.empty());
    int outside = 0;
    for (const auto& [id, p] : uncracked) {
        if (InsideCrop(p)) continue;
        ++outside;
        const auto it = merged.find(id);
        ASSERT_NE(it, merged.end()) << "node " << id << " lost";
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(it->second[i], p[i], 1e-9 * kHalf) << "node " << id;
    }
    EXPECT_GT(outside, static_cast<int>(uncracked.size()) / 2);
    EXPECT_GT(merged.size(), uncracked.size());
    const double pull = kSigma * 4.0 * kHalf * kHalf;
    for (const char* deck : {"cube_cracked.inp", "big_model_full.inp"}) {
        SCOPED_TRACE(deck);
        const KelTest::PressureResultant load = KelTest::AbaqusPressureResultant((folder / deck).string());
        ASSERT_EQ(load.error, "");
        EXPECT_NEAR(load.force[0], 0.0, 1e-9 * pull);
        EXPECT_NEAR(load.force[1], 0.0, 1e-9 * pull);
        EXPECT_NEAR(load.force[2], pull, 1e-9 * pull);
        for (const auto& f : load.faces) EXPECT_NEAR(f.centroid[2], kHalf, 1e-9) << "element " << f.elem;
    }
}

// The *ELEMENT lines of an ABAQUS deck: id to node ids, continuation lines joined.
std::map<int, std::vector<int>> DeckElements(const fs::path& path)
{
    std::map<int, std::vector<int>> elements;
    std::ifstream in(path);
    std::string line;
    bool inElements = false;
    size_t expected = 0;
    int current = -1;
    while (std::getline(in, line)) {
        if (line.empty() || line.rfind("**", 0) == 0) continue;
        if (line[0] == '*') {
            std::string upper = line;
            for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            upper.erase(std::remove(upper.begin(), upper.end(), ' '), upper.end());
            inElements = upper.rfind("*ELEMENT,", 0) == 0;
            const size_t type = upper.find("TYPE=C3D");
            expected = inElements && type != std::string::npos ? std::stoul(upper.substr(type + 8)) : 0;
            current = -1;
            continue;
        }
        if (!inElements || expected == 0) continue;
        std::stringstream fields(line);
        std::string field;
        while (std::getline(fields, field, ',')) {
            if (field.find_first_not_of(" \t\r") == std::string::npos) continue;
            const int value = std::stoi(field);
            if (current < 0) {
                current = value;
                elements[current];
            } else {
                elements[current].push_back(value);
            }
        }
        if (current >= 0 && elements[current].size() >= expected) current = -1;
    }
    return elements;
}

// The demo block [-10, 10]^3 of 4 x 4 x 4 twenty-node bricks of 5 mm pulled by sigma on z = +10,
// the record's box round its middle 2 x 2 x 2 bricks and a penny of radius a at the origin.
constexpr double kBlockHalf = 10.0, kBoxHalf = 5.0;

std::string BrickRecord(const std::string& flawParams, const std::string& translation)
{
    return R"(Submodeler(
    model_type=ABAQUS,
    orig_file_name='block_hex20.inp',
    submodel_file_name='block_local.inp',
    global_file_name='block_global.inp',
    x_range=[-5.01,5.01],
    y_range=[-5.01,5.01],
    z_range=[-5.01,5.01])

OpenMeshModel(
    model_type=ABAQUS,
    file_name='block_local.inp',
    global_name='block_global.inp')

InsertParamFlaw(
    flaw_type=CRACK,
    crack_type=ELLIPSE,
    flaw_params=)" + flawParams +
           R"(,
    temp_radius=0.5,
    translation=)" + translation +
           R"()

RunAnalysis(
    model_type=ABAQUS,
    file_name='bricks.fdb',
    global_model='block_global.inp',
    merge_tol=1e-06,
    command='"abaqus" job=bricks_full cpus=2 -interactive -analysis')

ComputeSif()

WriteSif(
    file_name='bricks_sif.csv',
    crack_step=0,
    load_step=1,
    flags=[COMMA,KI,KII,KIII,CRD])

SaveMeshModel(
    file_name='block_cracked.inp',
    model_type=ABAQUS)
)";
}

// Plays the brick record in a fresh folder of its own; the program's exit status.
int RunBrickRecord(const fs::path& folder, const std::string& record)
{
    fs::remove_all(folder);
    fs::create_directories(folder);
    fs::copy_file(fs::path(KEL_DEMO_DIR) / "block_hex20.inp", folder / "block_hex20.inp");
    std::ofstream(folder / "bricks.kcl") << record;
    std::ofstream(folder / "kelvane.ini") << "[kel_abaqus]\nexecutable=" << KEL_STANDIN_ABAQUS << "\nversion=1\n";
    return KelTest::RunProgram({KEL_KELVANE_EXE, "-b", "bricks.kcl"}, folder.string(), (folder / "kelvane.out").string(),
                               KelTest::RoadEnvironment(folder, KEL_STANDIN_ABAQUS));
}

// The same road on the demo block of twenty-node bricks. The local model's mesher keeps each
// quadrilateral the crop shows to the rest as it was, so the cracked local model and the rest
// share the cut surface node for node, mid-side nodes too, and the merged block is solved.
TEST(BigModelRoad, ThePennyInTheCroppedBrickBlockMatchesTheClosedFormAndTheMergedBlockSharesTheCutSurface)
{
    const fs::path folder = fs::path(KEL_ROADS_DIR) / "big_model_bricks";
    const int status = RunBrickRecord(folder, BrickRecord("[2,2]", "[0,0,0]"));
    ASSERT_EQ(status, 0) << KelTest::ReadWholeFile(folder / "kelvane.out")
                         << KelTest::ReadWholeFile(folder / "playback.log");
    EXPECT_TRUE(fs::exists(folder / "bricks_full.frd"));

    // K_I along the whole front against the embedded penny's closed form, to 3 % where the cube
    // holds 2 %. The closed form is the infinite body's: in this block the radius is a fifth of
    // the half width (a tenth in the cube), and the same crack in the whole block, remeshed
    // freely, comes out 1.6 % to 1.8 % above it. The cropped block pulls K_I the other way: the
    // front lies 3 mm from walls that keep their 5 mm quadrilaterals, the few elements between
    // them grade from the template to the bricks, and the pyramids on the walls meet the
    // tetrahedra with eight-node triangular faces against six-node ones. Both sides fit in 3 %.
    std::string header;
    const std::vector<std::vector<double>> rows = KelTest::ReadSifRows(folder / "bricks_sif.csv", header);
    EXPECT_EQ(header.rfind("NCoord,KI,KII,KIII,X,Y,Z", 0), 0u) << header;
    ASSERT_GE(rows.size(), 10u);
    const double closed = 2.0 * kSigma * std::sqrt(kRadius / std::numbers::pi);
    const double middle = kRadius * std::cos(std::numbers::pi / static_cast<double>(rows.size()));
    for (const std::vector<double>& row : rows) {
        SCOPED_TRACE("front point (" + std::to_string(row[4]) + ", " + std::to_string(row[5]) + ", " +
                     std::to_string(row[6]) + ")");
        EXPECT_NEAR(std::hypot(row[4], row[5]), middle, 2e-6);
        EXPECT_NEAR(row[6], 0.0, 1e-6);
        EXPECT_NEAR(row[1], closed, 0.03 * closed);
        EXPECT_NEAR(row[2], 0.0, 0.01 * closed);
        EXPECT_NEAR(row[3], 0.0, 0.01 * closed);
    }

    // Every node of the uncracked block not strictly inside the box, the cut surface's among
    // them, keeps its id and its position.
    const std::map<int, std::array<double, 3>> uncracked = DeckNodes(folder / "block_hex20.inp");
    const std::map<int, std::array<double, 3>> merged = DeckNodes(folder / "block_cracked.inp");
    ASSERT_FALSE(uncracked.empty());
    auto strictlyInside = [](const std::array<double, 3>& p) {
        return std::fabs(p[0]) < kBoxHalf - 1e-9 && std::fabs(p[1]) < kBoxHalf - 1e-9 &&
               std::fabs(p[2]) < kBoxHalf - 1e-9;
    };
    int kept = 0;
    for (const auto& [id, p] : uncracked) {
        if (strictlyInside(p)) continue;
        ++kept;
        const auto it = merged.find(id);
        ASSERT_NE(it, merged.end()) << "node " << id << " lost";
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(it->second[i], p[i], 1e-9 * kBlockHalf) << "node " << id;
    }
    EXPECT_GT(kept, static_cast<int>(uncracked.size()) / 2);

    // The cut surface, read off the uncracked block: the eight nodes on a wall of the box of each
    // brick outside it that touches it there. In the merged block each such face is held by two
    // elements, the brick and one element of the cracked local model; and no two nodes sit at one
    // place but those of the crack's two faces.
    const std::map<int, std::vector<int>> bricks = DeckElements(folder / "block_hex20.inp");
    const std::map<int, std::vector<int>> elements = DeckElements(folder / "block_cracked.inp");
    ASSERT_EQ(bricks.size(), 64u);
    std::vector<std::set<int>> cutFaces;
    for (const auto& [id, nodes] : bricks) {
        ASSERT_EQ(nodes.size(), 20u) << "element " << id;
        bool outside = false;
        for (const int n : nodes) outside = outside || !InsideCropBox(uncracked.at(n));
        if (!outside) continue;
        for (int axis = 0; axis < 3; ++axis)
            for (const double wall : {-kBoxHalf, kBoxHalf}) {
                std::set<int> face;
                for (const int n : nodes) {
                    const std::array<double, 3>& p = uncracked.at(n);
                    if (std::fabs(p[axis] - wall) < 1e-9 && InsideCropBox(p)) face.insert(n);
                }
                if (face.size() == 8) cutFaces.push_back(face);
            }
    }
    EXPECT_EQ(cutFaces.size(), 24u);
    for (const std::set<int>& face : cutFaces) {
        int holders = 0;
        for (const auto& [id, nodes] : elements) {
            const std::set<int> own(nodes.begin(), nodes.end());
            holders += std::includes(own.begin(), own.end(), face.begin(), face.end()) ? 1 : 0;
        }
        EXPECT_EQ(holders, 2) << "the cut face at node " << *face.begin();
    }
    std::map<std::array<long long, 3>, int> byPlace;
    for (const auto& [id, p] : merged) {
        const bool onCrack = std::fabs(p[2]) < 1e-9 && std::hypot(p[0], p[1]) < kRadius + 1e-6;
        if (onCrack) continue;
        const std::array<long long, 3> place{std::llround(p[0] * 1e6), std::llround(p[1] * 1e6),
                                             std::llround(p[2] * 1e6)};
        const auto [at, fresh] = byPlace.emplace(place, id);
        EXPECT_TRUE(fresh) << "nodes " << at->second << " and " << id << " at one place";
    }

    // The pull on the loaded face, in the saved block and in the solved deck: sigma times its area.
    const double pull = kSigma * 4.0 * kBlockHalf * kBlockHalf;
    for (const char* deck : {"block_cracked.inp", "bricks_full.inp"}) {
        SCOPED_TRACE(deck);
        const KelTest::PressureResultant load = KelTest::AbaqusPressureResultant((folder / deck).string());
        ASSERT_EQ(load.error, "");
        EXPECT_NEAR(load.force[0], 0.0, 1e-9 * pull);
        EXPECT_NEAR(load.force[1], 0.0, 1e-9 * pull);
        EXPECT_NEAR(load.force[2], pull, 1e-9 * pull);
        for (const auto& f : load.faces) EXPECT_NEAR(f.centroid[2], kBlockHalf, 1e-9) << "element " << f.elem;
    }
}

// A flaw that reaches the cut surface would cut the faces the rest shares with the local model:
// it is refused before anything is solved or saved, wherever it crosses the box.
TEST(BigModelRoad, AFlawThatReachesTheCutSurfaceOfTheBrickBlockIsRefused)
{
    struct Case {
        const char* name;
        const char* flawParams;
        const char* translation;
    } cases[] = {
        {"round_the_box", "[6,6]", "[0,0,0]"},  // a radius past every side wall
        {"through_one_wall", "[2,2]", "[4,0,0]"},  // the wall x = 5 crosses the penny
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = fs::path(KEL_ROADS_DIR) / (std::string("big_model_bricks_") + c.name);
        const int status = RunBrickRecord(folder, BrickRecord(c.flawParams, c.translation));
        const std::string log = KelTest::ReadWholeFile(folder / "playback.log");
        EXPECT_NE(status, 0) << log;
        EXPECT_NE(log.find("Cannot insert a flaw into a retained mesh"), std::string::npos) << log;
        EXPECT_TRUE(fs::exists(folder / "block_local.inp"));
        EXPECT_FALSE(fs::exists(folder / "bricks_full.frd"));
        EXPECT_FALSE(fs::exists(folder / "bricks_sif.csv"));
        EXPECT_FALSE(fs::exists(folder / "block_cracked.inp"));
    }
}

// The demo block's shape in eight-node bricks: 4 x 4 x 4 of 5 mm over [-10, 10]^3, the same
// supports and pull. `without` names elements left out (the global model of a cut by hand).
std::string LinearBlockDeck(const std::vector<int>& without = {})
{
    std::ostringstream d;
    auto id = [](int i, int j, int k) { return 1 + i + 5 * (j + 5 * k); };
    d << "*NODE, NSET=NALL\n";
    for (int k = 0; k <= 4; ++k)
        for (int j = 0; j <= 4; ++j)
            for (int i = 0; i <= 4; ++i)
                d << id(i, j, k) << ", " << 5 * i - 10 << ".0, " << 5 * j - 10 << ".0, " << 5 * k - 10 << ".0\n";
    d << "*ELEMENT, TYPE=C3D8, ELSET=EALL\n";
    int e = 1;
    for (int k = 0; k < 4; ++k)
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 4; ++i, ++e) {
                if (std::find(without.begin(), without.end(), e) != without.end()) continue;
                d << e << ", " << id(i, j, k) << ", " << id(i + 1, j, k) << ", " << id(i + 1, j + 1, k) << ", "
                  << id(i, j + 1, k) << ", " << id(i, j, k + 1) << ", " << id(i + 1, j, k + 1) << ", "
                  << id(i + 1, j + 1, k + 1) << ", " << id(i, j + 1, k + 1) << "\n";
            }
    d << "*NSET, NSET=BOTTOM, GENERATE\n1, 25, 1\n*ELSET, ELSET=TOPEL, GENERATE\n49, 64, 1\n"
      << "*SURFACE, TYPE=ELEMENT, NAME=TOP\nTOPEL, S2\n*MATERIAL, NAME=STEEL\n*ELASTIC\n210000., 0.3\n"
      << "*SOLID SECTION, ELSET=EALL, MATERIAL=STEEL\n*BOUNDARY\nBOTTOM, 3, 3\n1, 1, 2\n5, 2, 2\n"
      << "*STEP\n*STATIC\n*DSLOAD\nTOP, P, -100.\n*END STEP\n";
    return d.str();
}

// Plays a record on the eight-node block, in a fresh folder when `fresh`; the exit status.
int RunLinearBlockRecord(const fs::path& folder, const std::string& record, bool fresh)
{
    if (fresh) {
        fs::remove_all(folder);
        fs::create_directories(folder);
        std::ofstream(folder / "block_hex20.inp") << LinearBlockDeck();  // the record's file name
        std::ofstream(folder / "kelvane.ini") << "[kel_abaqus]\nexecutable=" << KEL_STANDIN_ABAQUS << "\nversion=1\n";
    }
    std::ofstream(folder / "bricks.kcl") << record;
    return KelTest::RunProgram({KEL_KELVANE_EXE, "-b", "bricks.kcl"}, folder.string(),
                               (folder / "kelvane.out").string(), KelTest::RoadEnvironment(folder, KEL_STANDIN_ABAQUS));
}

// A model of eight-node bricks is cut from its quadratic completion, as an opened model is
// completed: the global model written holds twenty-node bricks whose cut faces carry the mid-side
// nodes the cracked local model brings, so the save merges the two. Every node of the completed
// block outside the box keeps its id and place, and no two of them share one.
TEST(BigModelRoad, ALinearBrickBlockIsCutFromItsQuadraticCompletionAndTheCrackedBlockIsMergedWhole)
{
    const std::string full = BrickRecord("[2,2]", "[0,0,0]");
    const std::string record = full.substr(0, full.find("RunAnalysis(")) + full.substr(full.find("SaveMeshModel("));
    const fs::path folder = fs::path(KEL_ROADS_DIR) / "big_model_linear_bricks_completed";
    const int status = RunLinearBlockRecord(folder, record, true);
    const std::string log = KelTest::ReadWholeFile(folder / "playback.log");
    ASSERT_EQ(status, 0) << log;
    const std::string global = KelTest::ReadWholeFile(folder / "block_global.inp");
    EXPECT_NE(global.find("C3D20"), std::string::npos);
    EXPECT_EQ(global.find("C3D8,"), std::string::npos);
    EXPECT_EQ(global.find("C3D8\n"), std::string::npos);

    // The completed block's nodes outside the open box |x|, |y|, |z| < 5: the corners and the
    // edge middles of the 2.5 mm grid (a twenty-node brick has no face or body centre).
    int expected = 0;
    for (int k = 0; k <= 8; ++k)
        for (int j = 0; j <= 8; ++j)
            for (int i = 0; i <= 8; ++i) {
                if ((i % 2) + (j % 2) + (k % 2) > 1) continue;
                const std::array<double, 3> p{2.5 * i - 10, 2.5 * j - 10, 2.5 * k - 10};
                if (std::fabs(p[0]) < 5.0 - 1e-9 && std::fabs(p[1]) < 5.0 - 1e-9 && std::fabs(p[2]) < 5.0 - 1e-9)
                    continue;
                ++expected;
            }
    const std::map<int, std::array<double, 3>> globalNodes = DeckNodes(folder / "block_global.inp");
    const std::map<int, std::array<double, 3>> merged = DeckNodes(folder / "block_cracked.inp");
    EXPECT_EQ(static_cast<int>(globalNodes.size()), expected);
    for (const auto& [id, p] : globalNodes) {
        const auto found = merged.find(id);
        ASSERT_NE(found, merged.end()) << "global node " << id << " lost";
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(found->second[i], p[i], 1e-9) << "global node " << id;
    }
    std::set<std::array<long, 3>> places;
    for (const auto& [id, p] : merged) {
        if (std::fabs(p[0]) < 5.0 - 1e-9 && std::fabs(p[1]) < 5.0 - 1e-9 && std::fabs(p[2]) < 5.0 - 1e-9) continue;
        EXPECT_TRUE(places.insert({std::lround(p[0] * 1000), std::lround(p[1] * 1000), std::lround(p[2] * 1000)}).second)
            << "node " << id << " shares its place";
    }
}

// A global model of eight-node bricks given by hand, without the cut's name for its cut surface:
// the cracked local model's faces on the cut surface bring mid-side nodes that no global brick
// holds, and merged the two would meet at the corners alone. Both statements that merge them stop
// naming the faces: the analysis before anything is solved, the save before the file is written.
TEST(BigModelRoad, ALinearGlobalModelWhoseCutFacesLackTheMidSideNodesIsRefusedBeforeTheMergedModelIsUsed)
{
    const std::string full = BrickRecord("[2,2]", "[0,0,0]");
    const std::size_t open = full.find("OpenMeshModel(");
    const std::string cut = full.substr(0, open);
    const std::string cracked = full.substr(open, full.find("RunAnalysis(") - open);
    const std::string save = full.substr(full.find("SaveMeshModel("));
    // The box's 2 x 2 x 2 bricks: i, j, k in {1, 2}.
    std::vector<int> box;
    for (int k = 1; k <= 2; ++k)
        for (int j = 1; j <= 2; ++j)
            for (int i = 1; i <= 2; ++i) box.push_back(1 + i + 4 * j + 16 * k);
    struct Case {
        const char* name;
        std::string record;
    } cases[] = {
        {"solved", full.substr(open)},
        {"saved", cracked + save},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = fs::path(KEL_ROADS_DIR) / (std::string("big_model_linear_global_") + c.name);
        ASSERT_EQ(RunLinearBlockRecord(folder, cut, true), 0) << KelTest::ReadWholeFile(folder / "playback.log");
        std::ofstream(folder / "block_global.inp") << LinearBlockDeck(box);
        const int status = RunLinearBlockRecord(folder, c.record, false);
        const std::string log = KelTest::ReadWholeFile(folder / "playback.log");
        EXPECT_NE(status, 0) << log;
        // The 2 x 2 x 2 bricks of the box show the rest 24 quadrilaterals.
        EXPECT_NE(log.find("The local and the global model do not share the cut surface (24 faces of the cut "
                           "surface are not shared node for node"),
                  std::string::npos)
            << log;
        EXPECT_FALSE(fs::exists(folder / "bricks_full.frd"));
        EXPECT_FALSE(fs::exists(folder / "bricks_sif.csv"));
        EXPECT_FALSE(fs::exists(folder / "block_cracked.inp"));
    }
}

}  // namespace
