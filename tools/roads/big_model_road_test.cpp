// The road for a big model through the batch program: "kelvane -b" plays
// testdata/demo/big_model.kcl on the tetrahedral cube testdata/demo/cube_tet10.inp as the README
// tells a user to. The record cuts the local model of a box round the crack's place out of the
// cube, opens it with the rest as its global model, inserts a penny crack, solves the cracked
// local model joined to the rest on ccx through the ABAQUS stand-in, computes K and saves the
// cracked cube whole. The truths: the penny's closed form 2 sigma sqrt(a / pi), the crack's
// radius and plane as the record gives them, and the uncracked deck itself (the nodes outside the
// crop box and the pull on the top face), read by parsers of the test's own.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "testsupport/abaqus_pressure_resultants.hpp"
#include "testsupport/road_case.hpp"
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
    std::ofstream(folder / "kelvane.ini") << "[prog_defs]\nunits=mm-N-MPa\n\n[kel_abaqus]\nexecutable="
                                          << KEL_STANDIN_ABAQUS << "\nversion=1\n";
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

// The same road on the demo block of twenty-node bricks: the built-in mesher puts two triangles in
// the place of each quadrilateral the crop shows to the rest, so the cracked local model and the
// rest would touch without sharing their nodes. Both statements that merge them stop naming the
// faces: the analysis before anything is solved, the save before the file is written.
TEST(BigModelRoad, ABrickModelWhoseCutSurfaceIsNotKeptIsRefusedBeforeTheMergedModelIsUsed)
{
    // The block [-10, 10]^3 in 4 x 4 x 4 bricks of 5 mm: the box keeps the middle 2 x 2 x 2.
    const std::string cracked = R"(Submodeler(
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
    flaw_params=[2,2],
    temp_radius=0.5,
    translation=[0,0,0])
)";
    const std::string save = "SaveMeshModel(\n    file_name='block_cracked.inp',\n    model_type=ABAQUS)\n";
    struct Case {
        const char* name;
        std::string record;
    } cases[] = {
        {"solved", cracked + R"(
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

)" + save},
        {"saved", cracked + "\n" + save},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = fs::path(KEL_ROADS_DIR) / (std::string("big_model_bricks_") + c.name);
        fs::remove_all(folder);
        fs::create_directories(folder);
        fs::copy_file(fs::path(KEL_DEMO_DIR) / "block_hex20.inp", folder / "block_hex20.inp");
        std::ofstream(folder / "bricks.kcl") << c.record;
        std::ofstream(folder / "kelvane.ini") << "[kel_abaqus]\nexecutable=" << KEL_STANDIN_ABAQUS << "\nversion=1\n";
        const int status = KelTest::RunProgram({KEL_KELVANE_EXE, "-b", "bricks.kcl"}, folder.string(),
                                               (folder / "kelvane.out").string(),
                                               KelTest::RoadEnvironment(folder, KEL_STANDIN_ABAQUS));
        const std::string log = KelTest::ReadWholeFile(folder / "playback.log");
        EXPECT_NE(status, 0) << log;
        // The 2 x 2 x 2 bricks show 24 quadrilaterals to the rest, the local mesh 48 triangles there.
        EXPECT_NE(log.find("The local and the global model do not share the cut surface (72 faces of the cut "
                           "surface"),
                  std::string::npos)
            << log;
        EXPECT_TRUE(fs::exists(folder / "block_local.inp"));
        EXPECT_FALSE(fs::exists(folder / "bricks_full.frd"));
        EXPECT_FALSE(fs::exists(folder / "bricks_sif.csv"));
        EXPECT_FALSE(fs::exists(folder / "block_cracked.inp"));
    }
}

}  // namespace
