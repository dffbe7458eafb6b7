// A plate under pure bending by stepped pressures, through the batch program: the test writes
// the uncracked ABAQUS deck (twenty-node bricks; four rows of faces through the thickness at each
// end, each row its own surface with the pressure that the bending stress has at the row's
// middle, scaled so that the rows' moment is the bending moment: zero net force), "kelvane -b"
// inserts a semi-elliptical surface crack on the tension face and solves the cracked deck on
// ccx through the ABAQUS stand-in. The truths: the load given (the deck's own rows), read back
// from the cracked deck by a parser of the test's own; and Newman and Raju's bending solution
// for K_I at the deepest point.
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

#include "testsupport/translators/abaqus_pressure_resultants.hpp"
#include "testsupport/fem/hex20_block_text.hpp"
#include "testsupport/roads/road_case.hpp"
#include "testsupport/run_program.hpp"
#include "testsupport/fracture/handbook_sif.hpp"

namespace {

namespace fs = std::filesystem;

// The plate: x in [-16, 16] (width 2b), y in [-4, 4] (thickness t, tension face y = +4), z in
// [-16, 16]; 16 x 4 x 16 bricks. The crack: depth a = 1.6 along -y, half-length c = 3.2 along x,
// in the plane z = 0, centred on the tension face.
constexpr double kHalfWidth = 16.0, kThickness = 8.0, kHalfLength = 16.0;
constexpr int kCellsX = 16, kCellsY = 4, kCellsZ = 16;
constexpr double kDepth = 1.6, kHalfCrack = 3.2;
constexpr double kBendingStress = 100.0;   // the outer-fibre stress sigma_b, MPa

// The bending moment of the stress sigma_b (2 y / t) over one end, about the x axis.
double BendingMoment() { return kBendingStress * 2.0 * kHalfWidth * kThickness * kThickness / 6.0; }

// The pressure of each row of faces (row r between y = -t/2 + r h and -t/2 + (r + 1) h): minus
// the bending stress at its middle (tension pulls), scaled so that the rows carry the moment.
std::vector<double> RowPressures()
{
    const double h = kThickness / kCellsY;
    std::vector<double> p;
    double moment = 0.0;
    for (int r = 0; r < kCellsY; ++r) {
        const double y = -0.5 * kThickness + h * (r + 0.5);
        const double stress = kBendingStress * 2.0 * y / kThickness;
        p.push_back(-stress);
        moment += stress * 2.0 * kHalfWidth * h * y;
    }
    for (double& v : p) v *= BendingMoment() / moment;
    return p;
}

// The deck: C3D20 bricks, per end and row an element set ROW<end>_<row> and the surface
// SROW<end>_<row> on its end faces (S1 at z = -16, S2 at z = +16), and three points held
// against rigid motion on the end z = +16 (the load is self-equilibrated).
std::string PlateDeck()
{
    KelTest::Hex20BlockText block({-kHalfWidth, -0.5 * kThickness, -kHalfLength},
                                  {2 * kHalfWidth, kThickness, 2 * kHalfLength}, kCellsX, kCellsY, kCellsZ);
    std::map<std::pair<int, int>, std::vector<int>> rows;   // (end, row) -> elements
    for (int e = 1; e <= block.ElemCount(); ++e) {
        const std::array<int, 3> cell = block.CellOf(e);
        if (cell[2] == 0) rows[{0, cell[1]}].push_back(e);
        if (cell[2] == kCellsZ - 1) rows[{1, cell[1]}].push_back(e);
    }
    const int held[3] = {block.NodeAt(0, 0, 2 * kCellsZ), block.NodeAt(2 * kCellsX, 0, 2 * kCellsZ),
                         block.NodeAt(0, 2 * kCellsY, 2 * kCellsZ)};
    std::ostringstream deck;
    deck << "** Plate under pure bending by stepped pressures on the rows of its end faces\n" << block.Text();
    for (const auto& [key, members] : rows) {
        deck << "*ELSET, ELSET=ROW" << key.first << '_' << key.second << '\n';
        for (std::size_t i = 0; i < members.size(); ++i) deck << members[i] << (i % 8 == 7 || i + 1 == members.size() ? "\n" : ", ");
        deck << "*SURFACE, TYPE=ELEMENT, NAME=SROW" << key.first << '_' << key.second << "\nROW" << key.first << '_'
             << key.second << (key.first == 0 ? ", S1\n" : ", S2\n");
    }
    deck << "*MATERIAL, NAME=STEEL\n*ELASTIC\n210000., 0.3\n*SOLID SECTION, ELSET=EALL, MATERIAL=STEEL\n"
         << "*BOUNDARY\n" << held[0] << ", 1, 3\n" << held[1] << ", 2, 3\n" << held[2] << ", 3, 3\n"
         << "*STEP\n*STATIC\n*DSLOAD\n";
    deck.precision(15);
    const std::vector<double> p = RowPressures();
    for (int r = 0; r < kCellsY; ++r)
        for (int end = 0; end < 2; ++end) deck << "SROW" << end << '_' << r << ", P, " << p[r] << '\n';
    deck << "*END STEP\n";
    return deck.str();
}

constexpr const char* kRecord = R"(OpenMeshModel(
    model_type=ABAQUS,
    file_name='bending_plate.inp')

SetUnits(
    model_length=MM,
    model_stress=MPA,
    temperature=OTHER)

InsertParamFlaw(
    flaw_type=CRACK,
    crack_type=ELLIPSE,
    flaw_params=[3.2,1.6],
    temp_radius=0.3,
    num_circ=6,
    max_aspect_ratio=1,
    translation=[0,4,0])

RunAnalysis(
    model_type=ABAQUS,
    file_name='plate.fdb',
    command='"abaqus" job=plate cpus=2 -interactive -analysis',
    del_file_list=[cid,com,mdl,stt,res,prt,sim,txt,script,sta,msg])

ComputeSif()

WriteSif(
    file_name='plate_sif.csv',
    crack_step=0,
    load_step=1,
    flags=[COMMA,KI,KII,KIII,CRD])
)";

// The resultant of the faces of one end (centroid z of that sign).
KelTest::PressureResultant EndResultant(const KelTest::PressureResultant& all, double sign)
{
    KelTest::PressureResultant end;
    for (const auto& f : all.faces) {
        if (f.centroid[2] * sign <= 0.0) continue;
        for (int i = 0; i < 3; ++i) end.force[i] -= f.pressure * f.areaVector[i];
        const std::array<double, 3> m = {f.centroid[1] * f.areaVector[2] - f.centroid[2] * f.areaVector[1],
                                         f.centroid[2] * f.areaVector[0] - f.centroid[0] * f.areaVector[2],
                                         f.centroid[0] * f.areaVector[1] - f.centroid[1] * f.areaVector[0]};
        for (int i = 0; i < 3; ++i) end.moment[i] -= f.pressure * m[i];
        end.faces.push_back(f);
    }
    return end;
}

// Newman and Raju's bending correction H of the surface crack (J. C. Newman Jr. and I. S. Raju,
// "An empirical stress-intensity factor equation for the surface crack", Engineering Fracture
// Mechanics 15 (1981) 185-192; also NASA TM-85793, 1984): K = H sigma_b sqrt(pi a / Q) F, with
// Q and F those of tension (KelTest::NewmanRajuSurfaceKI) and
//   H = H1 + (H2 - H1) sin^p(phi),  p = 0.2 + a/c + 0.6 a/t,
//   H1 = 1 - 0.34 a/t - 0.11 (a/c)(a/t),  H2 = 1 + G1 a/t + G2 (a/t)^2,
//   G1 = -1.22 - 0.12 a/c,  G2 = 0.55 - 1.05 (a/c)^0.75 + 0.47 (a/c)^1.5.
double NewmanRajuBendingKI(double sigmaB, double a, double c, double t, double b, double phi)
{
    const double r = a / c, at = a / t;
    const double p = 0.2 + r + 0.6 * at;
    const double h1 = 1.0 - 0.34 * at - 0.11 * r * at;
    const double g1 = -1.22 - 0.12 * r;
    const double g2 = 0.55 - 1.05 * std::pow(r, 0.75) + 0.47 * std::pow(r, 1.5);
    const double h2 = 1.0 + g1 * at + g2 * at * at;
    const double h = h1 + (h2 - h1) * std::pow(std::sin(phi), p);
    return h * KelTest::NewmanRajuSurfaceKI(sigmaB, a, c, t, b, phi);
}

// The uncracked deck as written carries the bending moment and no net force: the reading of
// the test's own parser against the rows it wrote.
TEST(BendingPlateRoad, TheWrittenDeckCarriesThePureBendingLoad)
{
    const fs::path folder = fs::path(KEL_ROADS_DIR) / "bending_plate_deck";
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::ofstream(folder / "bending_plate.inp") << PlateDeck();
    const KelTest::PressureResultant all = KelTest::AbaqusPressureResultant((folder / "bending_plate.inp").string());
    ASSERT_EQ(all.error, "");
    EXPECT_EQ(all.faces.size(), static_cast<std::size_t>(2 * kCellsX * kCellsY));
    const KelTest::PressureResultant top = EndResultant(all, 1.0);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(top.force[i], 0.0, 1e-9 * BendingMoment());
    EXPECT_NEAR(top.moment[0], BendingMoment(), 1e-9 * BendingMoment());
    EXPECT_NEAR(top.moment[1], 0.0, 1e-9 * BendingMoment());
}

TEST(BendingPlateRoad, TheCrackedDeckCarriesTheStepsWholeAndKIMeetsNewmanRajuInBending)
{
    const fs::path folder = fs::path(KEL_ROADS_DIR) / "bending_plate";
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::ofstream(folder / "bending_plate.inp") << PlateDeck();
    std::ofstream(folder / "bending_plate.kcl") << kRecord;
    std::ofstream(folder / "kelvane.ini") << KelTest::RoadSettingsText(KEL_STANDIN_ABAQUS);
    const int status = KelTest::RunProgram({KEL_KELVANE_EXE, "-b", "bending_plate.kcl"}, folder.string(),
                                           (folder / "kelvane.out").string(),
                                           KelTest::RoadEnvironment(folder, KEL_STANDIN_ABAQUS));
    ASSERT_EQ(status, 0) << KelTest::ReadWholeFile(folder / "kelvane.out")
                         << KelTest::ReadWholeFile(folder / "playback.log");

    // The deck ccx solved (the analysis writes it under the job's name).
    const KelTest::PressureResultant all = KelTest::AbaqusPressureResultant((folder / "plate.inp").string());
    ASSERT_EQ(all.error, "");
    ASSERT_FALSE(all.faces.empty());
    const std::vector<double> p = RowPressures();
    const double rowForce = std::fabs(p.back()) * 2.0 * kHalfWidth * kThickness / kCellsY;
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(all.force[i], 0.0, 1e-6 * rowForce) << "net force " << i;
    for (const double sign : {1.0, -1.0}) {
        SCOPED_TRACE(sign > 0 ? "end z = +16" : "end z = -16");
        const KelTest::PressureResultant end = EndResultant(all, sign);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(end.force[i], 0.0, 1e-6 * rowForce) << "force " << i;
        EXPECT_NEAR(end.moment[0], sign * BendingMoment(), 1e-6 * BendingMoment());
        EXPECT_NEAR(end.moment[1], 0.0, 1e-6 * BendingMoment());
    }
    // Every loaded face lies on an end: none on the crack faces or anywhere else.
    for (const auto& f : all.faces) EXPECT_NEAR(std::fabs(f.centroid[2]), kHalfLength, 1e-9) << "element " << f.elem;

    std::string header;
    const std::vector<std::vector<double>> rows = KelTest::ReadSifRows(folder / "plate_sif.csv", header);
    EXPECT_EQ(header.rfind("NCoord,KI,KII,KIII,X,Y,Z", 0), 0u);
    ASSERT_GE(rows.size(), 10u);
    std::size_t deepest = 0;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i][5] < rows[deepest][5]) deepest = i;
    const double depth = 0.5 * kThickness - rows[deepest][5];
    EXPECT_NEAR(depth, kDepth, 0.02);
    const double phi = std::atan2(depth / kDepth, std::fabs(rows[deepest][4]) / kHalfCrack);
    const double handbook = NewmanRajuBendingKI(kBendingStress, kDepth, kHalfCrack, kThickness, kHalfWidth, phi);
    EXPECT_NEAR(rows[deepest][1] / handbook, 1.0, 0.03) << "K_I " << rows[deepest][1] << " handbook " << handbook;
}

}  // namespace
