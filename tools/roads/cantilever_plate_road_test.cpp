// A long cantilevered plate under a tip load, through the batch program: the test writes the
// uncracked ABAQUS deck (twenty-node bricks, graded from 2 mm cells round mid-span to 250 mm
// ones), "kelvane -b" cuts the fine zone out as a local model, inserts a semi-elliptical surface
// crack on the tension face at mid-span into it and solves it joined to the rest on ccx through
// the ABAQUS stand-in. Mid-span moves 46 mm while the crack opens by less than 1e-4 mm near its
// front: the displacements ccx writes (single-precision floats, the finest it writes) resolve
// that opening only to a few per cent. The truths: Newman and Raju's bending solution for K_I at
// the deepest point, with the bending stress of the section that statics gives (M = P (L - z)),
// which the run meets within 5 % unless it warns that the results' digits do not resolve the
// opening; a warning names the motion of beam theory at mid-span.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "testsupport/fem/hex20_block_text.hpp"
#include "testsupport/fracture/handbook_sif.hpp"
#include "testsupport/roads/road_case.hpp"
#include "testsupport/run_program.hpp"

namespace {

namespace fs = std::filesystem;

// The plate: length z in [0, 5000] (held at z = 0, loaded at z = 5000), width x in [-50, 50],
// thickness y in [-5, 5] (the share of the opening the digits resolve does not hang on the width:
// motion and opening both go as 1 / width under one load); the tip load P in -y puts the face
// y = +5 in tension. The crack: depth a = 2 along -y, half-length c = 4 along x, in the plane
// z = 2500, centred on that face.
constexpr double kLength = 5000.0, kHalfWidth = 50.0, kThickness = 10.0;
constexpr double kDepth = 2.0, kHalfCrack = 4.0, kCrackAt = 2500.0;
constexpr double kLoad = 6.25;   // N: a tip deflection of 149 mm

// Cell boundaries from `from` to `to` (> from): 2 mm cells for `fine` from the start, then cells
// growing by half each up to `largest`, the last one ending on `to`.
std::vector<double> Graded(double from, double to, double fine, double largest)
{
    std::vector<double> b{from};
    double size = 2.0;
    while (b.back() < to - 1e-9) {
        if (b.back() - from >= fine - 1e-9) size = std::min(1.5 * size, largest);
        b.push_back(std::min(b.back() + size, to));
        if (to - b.back() < 0.5 * size) b.back() = to;
    }
    return b;
}

// Boundaries symmetric about `centre`, graded outward from a fine zone of half-width `fine`.
std::vector<double> GradedAbout(double centre, double half, double fine, double largest)
{
    const std::vector<double> side = Graded(0.0, half, fine, largest);
    std::vector<double> b;
    for (auto it = side.rbegin(); it != side.rend(); ++it) b.push_back(centre - *it);
    for (std::size_t i = 1; i < side.size(); ++i) b.push_back(centre + side[i]);
    return b;
}

std::string PlateDeck()
{
    const std::vector<double> xs = GradedAbout(0.0, kHalfWidth, 10.0, 10.0);
    const std::vector<double> ys = {-5.0, -2.5, 0.0, 2.5, 5.0};
    const std::vector<double> zs = GradedAbout(kCrackAt, kCrackAt, 20.0, 250.0);
    KelTest::Hex20BlockText block(xs, ys, zs);
    const int nx = static_cast<int>(xs.size()) - 1, nz = static_cast<int>(zs.size()) - 1;
    std::ostringstream deck;
    deck << "** A cantilevered plate under a tip load\n" << block.Text();
    // Held: every node of the end z = 0. Loaded: the mid-plane line of the end z = L, the load
    // shared equally (mid-span's moment is P L / 2 whatever the share).
    std::vector<int> held, tip;
    for (int i = 0; i <= 2 * nx; ++i)
        for (int j = 0; j <= 8; ++j)
            if (i % 2 == 0 || j % 2 == 0) held.push_back(block.NodeAt(i, j, 0));
    for (int i = 0; i <= 2 * nx; ++i) tip.push_back(block.NodeAt(i, 4, 2 * nz));
    deck << "*NSET, NSET=ROOT\n";
    for (std::size_t i = 0; i < held.size(); ++i) deck << held[i] << (i % 8 == 7 || i + 1 == held.size() ? "\n" : ", ");
    deck << "*MATERIAL, NAME=STEEL\n*ELASTIC\n210000., 0.3\n*SOLID SECTION, ELSET=EALL, MATERIAL=STEEL\n"
         << "*BOUNDARY\nROOT, 1, 3\n*STEP\n*STATIC\n*CLOAD\n";
    deck.precision(15);
    for (const int n : tip) deck << n << ", 2, " << -kLoad / tip.size() << '\n';
    deck << "*END STEP\n";
    return deck.str();
}

// The crack goes into the local model of the fine zone round its place (a 5000 mm plate is no
// model to remesh whole), solved joined to the rest.
constexpr const char* kRecord = R"(Submodeler(
    model_type=ABAQUS,
    orig_file_name='cantilever.inp',
    submodel_file_name='plate_local.inp',
    global_file_name='plate_global.inp',
    x_range=[-50.01,50.01],
    y_range=[-5.01,5.01],
    z_range=[2479.99,2520.01])

OpenMeshModel(
    model_type=ABAQUS,
    file_name='plate_local.inp',
    global_name='plate_global.inp')

SetUnits(
    model_length=MM,
    model_stress=MPA,
    temperature=OTHER)

InsertParamFlaw(
    flaw_type=CRACK,
    crack_type=ELLIPSE,
    flaw_params=[4,2],
    temp_radius=0.3,
    num_circ=6,
    max_aspect_ratio=1,
    translation=[0,5,2500])

RunAnalysis(
    model_type=ABAQUS,
    file_name='plate.fdb',
    global_model='plate_global.inp',
    merge_tol=1e-06,
    command='"abaqus" job=plate_full cpus=2 -interactive -analysis',
    del_file_list=[cid,com,mdl,stt,res,prt,sim,txt,script,sta,msg])

ComputeSif()

WriteSif(
    file_name='plate_sif.csv',
    crack_step=0,
    load_step=1,
    flags=[COMMA,KI,KII,KIII,CRD])
)";

TEST(CantileverPlateRoad, MidSpanKIMeetsNewmanRajuInBendingOrTheRunWarnsOfTheResultsDigits)
{
    const fs::path folder = fs::path(KEL_ROADS_DIR) / "cantilever_plate";
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::ofstream(folder / "cantilever.inp") << PlateDeck();
    std::ofstream(folder / "cantilever.kcl") << kRecord;
    std::ofstream(folder / "kelvane.ini") << KelTest::RoadSettingsText(KEL_STANDIN_ABAQUS);
    const int status = KelTest::RunProgram({KEL_KELVANE_EXE, "-b", "cantilever.kcl"}, folder.string(),
                                           (folder / "kelvane.out").string(),
                                           KelTest::RoadEnvironment(folder, KEL_STANDIN_ABAQUS));
    const std::string out = KelTest::ReadWholeFile(folder / "kelvane.out");
    const std::string log = KelTest::ReadWholeFile(folder / "playback.log");
    ASSERT_EQ(status, 0) << out << log;

    std::string header;
    const std::vector<std::vector<double>> rows = KelTest::ReadSifRows(folder / "plate_sif.csv", header);
    EXPECT_EQ(header.rfind("NCoord,KI,KII,KIII,X,Y,Z", 0), 0u);
    ASSERT_GE(rows.size(), 10u);
    std::size_t deepest = 0;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i][5] < rows[deepest][5]) deepest = i;
    const double depth = 0.5 * kThickness - rows[deepest][5];
    EXPECT_NEAR(depth, kDepth, 0.02);
    EXPECT_NEAR(rows[deepest][6], kCrackAt, 0.02);
    // The section's outer-fibre stress: M / (b t^2 / 6) with M = P (L - z) at the crack plane.
    const double sigmaB = 6.0 * kLoad * (kLength - kCrackAt) / (2.0 * kHalfWidth * kThickness * kThickness);
    const double phi = std::atan2(depth / kDepth, std::fabs(rows[deepest][4]) / kHalfCrack);
    const double handbook =
        KelTest::NewmanRajuSurfaceTensionBendingKI(0.0, sigmaB, kDepth, kHalfCrack, kThickness, kHalfWidth, phi);
    const double ratio = rows[deepest][1] / handbook;
    const bool warned = (out + log).find("resolve the crack's opening near the front") != std::string::npos;
    std::cout << "K_I " << rows[deepest][1] << " handbook " << handbook << " warned " << warned << '\n';
    if (!warned) {
        EXPECT_NEAR(ratio, 1.0, 0.05) << "K_I " << rows[deepest][1] << " handbook " << handbook;
    } else {
        // The warning names the cause and a way on.
        const std::string text = out + log;
        EXPECT_NE(text.find("in single precision"), std::string::npos) << text;
        EXPECT_NE(text.find("output_precision=full"), std::string::npos) << text;
        // The motion it names is the beam's at mid-span: 5 P L^3 / (48 E I), within what the
        // plate's anticlastic stiffening takes off (b / t = 10).
        const std::string moves = "which moves by up to ";
        const std::size_t at = text.find(moves);
        ASSERT_NE(at, std::string::npos) << text;
        const double named = std::strtod(text.c_str() + at + moves.size(), nullptr);
        const double inertia = 2.0 * kHalfWidth * kThickness * kThickness * kThickness / 12.0;
        const double beam = 5.0 * kLoad * kLength * kLength * kLength / (48.0 * 210000.0 * inertia);
        EXPECT_NEAR(named / beam, 1.0, 0.03) << "named " << named << " beam " << beam;
    }
}

}  // namespace
