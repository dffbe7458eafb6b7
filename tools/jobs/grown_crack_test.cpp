// Cracks grown by the program itself, as a user grows them: `kelvane -b` plays a record that
// opens an uncracked deck, inserts a catalogue crack, solves it on ccx through the ABAQUS
// stand-in and grows it four Paris steps (da/dN = C dK^m at R = 0, C = 1e-12, m = 3, remote
// tension 100 MPa) with the default front fit; the jobs are those of the verification table's
// rows (n) and (o). The truths, each written out in testsupport/fracture/handbook_sif.hpp with
// its source:
//   - the semi-elliptical surface crack a = 2, c = 3 mm in the plate 40 x 10 x 40 mm against
//     the two-point Paris integration with Newman and Raju's K (1981) at the deepest and the
//     surface points: at every step a / c within 3 % and the cycles from the start within 10 %
//     of the integration at the step's measured depth;
//   - the embedded penny a0 = 2 mm at the centre of the 40 mm cube (20 a0 wide): at every step
//     the front round within 1 % and the cycles from the start within 3 % of the closed-form
//     life to the step's measured mean radius;
//   - a quarter-circular corner crack a = c = 2 mm where a bore of radius 10 mm meets a face of a
//     plate 120 x 10 x 240 mm in gmsh's ten-node tetrahedra (wide and long enough for the
//     equation's plate, whose K a narrower or shorter one exceeds by 10 % and more), templates of
//     0.2 mm, against Newman and Raju's corner crack at a hole (1984): K_I at every point of the
//     inserted front within the fit's 5 %; grown three steps of the median extension 0.5 mm (the
//     steps whose remesh stopped before the growth retried a step) and 0.3 mm, each step deeper
//     along the bore and no failed step's file left; at 0.3 mm the cycles from the start within
//     10 % of the two-point Paris integration at the step's measured depth along the bore. At
//     0.5 mm the first step takes the depth along the bore from 2 to 3 mm, and the grown fronts
//     leave the quarter ellipse that the fit describes (K at the bore's end 20 % under the fit's
//     after one step): the cycles after two and three steps lie 15 % and 11 % above the
//     integration there, so only the steps, not their cycles, are held at that extension;
//   - the embedded penny a0 = 2.5 mm at the centre of a 50 mm cube, pulled by 100 MPa in load
//     step 1 with p = 100 MPa on its faces (CrackTractConst) in load step 2, its templates those
//     of the pressure-terms road (0.5 mm, six elements round the front, none longer along it than
//     the radius: at twice that length K stands 1 % high), grown one Paris step of 0.3 mm under a
//     cycle whose maximum is the sum of both steps (the load schedule's two cases): the growth's
//     K at the start within 1 % of the penny's 2 (sigma + p) sqrt(a0 / pi), and the step's cycles
//     within 3 % of the closed-form life at that K to the step's measured mean radius. A growth
//     that left the faces' load out of K would start 21 % low and take 42 % more cycles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "testsupport/fem/gmsh_msh.hpp"
#include "testsupport/fem/tension_box_deck.hpp"
#include "testsupport/run_program.hpp"

#include "testsupport/standins/standins.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/fracture/handbook_sif.hpp"
#include "tools/verify/verification.hpp"

namespace {

using KelVerify::GrownStep;
using KelVerify::GrowthRun;

constexpr double kSigma = 100.0;
constexpr int kSteps = 4;

// The run, or a failure that says why it stopped with the tail of its log.
void ExpectRan(const GrowthRun& run)
{
    ASSERT_EQ(run.error, "") << run.log;
    ASSERT_EQ(run.steps.size(), static_cast<size_t>(kSteps + 1));
    EXPECT_EQ(run.steps[0].cycles, 0.0);
}

// The plate with the bore: x from -kHalfWidth to kHalfWidth, y (the thickness, along the bore)
// from -kThickness / 2 to kThickness / 2, z (the load) from -kHalfHeight to kHalfHeight, the bore
// about the y axis. The crack's corner is where the bore meets the face y = kThickness / 2 at
// x = kBore, its plane z = 0.
constexpr double kBore = 10.0, kThickness = 10.0, kHalfWidth = 60.0, kHalfHeight = 120.0;
constexpr double kCornerA0 = 2.0;
constexpr int kBoreSteps = 3;

// The uncracked plate as an ABAQUS deck of gmsh's ten-node tetrahedra (elements of 1.5 mm within
// 6 mm of the crack's corner, growing to 8 mm over the next 20 mm), pulled by kSigma on both ends and held against rigid motion at
// three corners; the deck's path. Throws when gmsh cannot mesh it.
std::string WriteBorePlate(const std::string& dir)
{
    namespace fs = std::filesystem;
    const std::string geo = (fs::absolute(dir) / "plate.geo").string();
    const std::string msh = (fs::absolute(dir) / "plate.msh").string();
    {
        std::ofstream out(geo, std::ios::binary);
        out << "SetFactory(\"OpenCASCADE\");\nGeneral.NumThreads = 1;\nMesh.Algorithm = 6;\n"
            << "Mesh.Algorithm3D = 1;\nMesh.ElementOrder = 2;\nMesh.MeshSizeExtendFromBoundary = 0;\n"
            << "Mesh.MeshSizeFromPoints = 0;\nMesh.MeshSizeFromCurvature = 0;\n"
            << "Box(1) = {" << -kHalfWidth << ", " << -kThickness / 2 << ", " << -kHalfHeight << ", "
            << 2 * kHalfWidth << ", " << kThickness << ", " << 2 * kHalfHeight << "};\n"
            << "Cylinder(2) = {0, " << -kThickness << ", 0, 0, " << 2 * kThickness << ", 0, " << kBore << "};\n"
            << "BooleanDifference(3) = { Volume{1}; Delete; }{ Volume{2}; Delete; };\n"
            << "Field[1] = Ball;\nField[1].Radius = 6;\nField[1].Thickness = 20;\nField[1].VIn = 1.5;\n"
            << "Field[1].VOut = 8;\nField[1].XCenter = " << kBore << ";\nField[1].YCenter = " << kThickness / 2
            << ";\nField[1].ZCenter = 0;\nBackground Field = 1;\n";
    }
    const int status = KelTest::RunProgram({"gmsh", "-3", "-nt", "1", "-format", "msh22", geo, "-o", msh}, dir,
                                           (fs::path(dir) / "gmsh.log").string());
    if (status != 0) throw std::runtime_error("gmsh ended with status " + std::to_string(status));
    const KelTest::GmshMesh gmsh = KelTest::ReadGmsh22(msh);
    // gmsh's mid-side nodes 4..9 sit on the edges 0-1, 1-2, 2-0, 3-0, 2-3, 3-1; ABAQUS's 5..10 on
    // 1-2, 2-3, 3-1, 1-4, 2-4, 3-4. C3D10 faces S1 to S4 by their corners.
    const int atAbaqus[10] = {0, 1, 2, 3, 4, 5, 6, 7, 9, 8};
    const int faces[4][3] = {{0, 1, 2}, {0, 3, 1}, {1, 3, 2}, {2, 3, 0}};
    std::ostringstream elements;
    std::map<int, std::vector<int>> ends;  // face label -> elements with that face on an end
    std::map<int, KTools::Vec3D> used;
    int id = 0;
    for (const KelTest::GmshElement& tet : gmsh.OfType(11)) {
        std::vector<int> nodes;
        for (int k = 0; k < 10; ++k) nodes.push_back(tet.nodes[atAbaqus[k]]);
        elements << ++id;
        for (const int n : nodes) {
            elements << ", " << n;
            used[n] = gmsh.nodes.at(n);
        }
        elements << '\n';
        for (int f = 0; f < 4; ++f) {
            bool onEnd = true;
            for (const int c : faces[f]) onEnd = onEnd && std::fabs(std::fabs(used[nodes[c]].z) - kHalfHeight) < 1e-6;
            if (onEnd) ends[f + 1].push_back(id);
        }
    }
    if (id == 0) throw std::runtime_error("gmsh wrote no ten-node tetrahedra");
    // The corners (x, y, z) = (-+kHalfWidth, -kThickness / 2, -kHalfHeight) and
    // (kHalfWidth, -kThickness / 2, kHalfHeight): U1 U2 U3, U2 U3 and U2 hold the six rigid motions.
    const auto nearest = [&](double x, double y, double z) {
        int best = 0;
        double d = 1e300;
        for (const auto& [n, p] : used) {
            const double e = std::hypot(p.x - x, p.y - y, p.z - z);
            if (e < d) d = e, best = n;
        }
        return best;
    };
    const int pinA = nearest(-kHalfWidth, -kThickness / 2, -kHalfHeight);
    const int pinB = nearest(kHalfWidth, -kThickness / 2, -kHalfHeight);
    const int pinC = nearest(kHalfWidth, -kThickness / 2, kHalfHeight);
    std::ostringstream deck;
    deck.imbue(std::locale::classic());
    deck.precision(17);
    deck << "*HEADING\nplate with a bore\n*NODE, NSET=NALL\n";
    for (const auto& [n, p] : used) deck << n << ", " << p.x << ", " << p.y << ", " << p.z << '\n';
    deck << "*ELEMENT, TYPE=C3D10, ELSET=EALL\n" << elements.str();
    for (const auto& [label, list] : ends) {
        deck << "*ELSET, ELSET=ENDS_S" << label << '\n';
        for (const int e : list) deck << e << ",\n";
    }
    deck << "*SURFACE, TYPE=ELEMENT, NAME=ENDS\n";
    for (const auto& entry : ends) deck << "ENDS_S" << entry.first << ", S" << entry.first << '\n';
    deck << "*MATERIAL, NAME=STEEL\n*ELASTIC\n210000., 0.3\n*SOLID SECTION, ELSET=EALL, MATERIAL=STEEL\n"
         << "*BOUNDARY\n" << pinA << ", 1, 3\n" << pinB << ", 2, 3\n" << pinC << ", 2, 2\n"
         << "*STEP\n*STATIC\n*DSLOAD\nENDS, P, " << -kSigma << "\n*END STEP\n";
    const std::string path = (fs::path(dir) / "uncracked.inp").string();
    std::ofstream(path, std::ios::binary) << deck.str();
    return path;
}

// The record: the corner crack inserted with templates of 0.2 mm, solved, grown kBoreSteps Paris
// steps of the median extension `median`, every step's SIF table and the cycles written.
std::string BoreCornerRecord(double median)
{
    std::ostringstream r;
    r.imbue(std::locale::classic());
    r << "OpenMeshModel(model_type=ABAQUS, file_name='uncracked.inp')\n"
      << "InsertParamFlaw(crack_type=ELLIPSE, flaw_params=[" << kCornerA0 << ", " << kCornerA0 << "], translation=["
      << kBore << ", " << kThickness / 2 << ", 0], temp_radius=0.2, use_qrtr_points=true)\n"
      << "RunAnalysis(model_type=ABAQUS, file_name='cracked.inp', "
         "command='\"abaqus\" job=cracked cpus=2 -interactive -analysis')\n"
      << "ComputeSif()\n"
      << "SetGrowthParams(load_model=CONST_GIVEN_R, constant_amp_R=0, fcg_model_flags=[PARIS], "
         "fcg_model_props=["
      << KelVerify::kGrowthC << ", " << KelVerify::kGrowthM << ", 0, 100000], median_step=" << median << ")\n"
      << "AutoGrowth(model_type=ABAQUS, cur_step=0, file_name='grown.inp', num_steps=" << kBoreSteps
      << ", temp_radius=0.2, use_qrtr_points=true, "
         "command='\"abaqus\" job=grown_STEP_000 cpus=2 -interactive -analysis')\n";
    for (int s = 0; s <= kBoreSteps; ++s)
        r << "WriteSif(file_name='sif_" << s << ".csv', crack_step=" << s << ", flags=[COMMA, KI, KII, KIII, CRD])\n";
    r << "WriteFatigueData(file_name='cycles.csv', flags=[COMMA, CYCLES, STEPS])\n";
    return r.str();
}

TEST(GrownCracks, CornerCrackAtABoreGrowsThreeStepsWithTheHoleCornerIntegration)
{
    if (!KelTest::StandinHasCcx()) FAIL() << "ccx is not installed (make deps installs calculix-ccx)";
    struct Row {
        double median;
        bool cycles;  // the cycles held to the integration
    };
    const double halfPi = 0.5 * std::acos(-1.0), face = kThickness / 2;
    const auto depth = [&](const GrownStep& step) {  // along the bore, below the face
        double lowest = face;
        for (const KTools::Vec3D& p : step.front) lowest = std::min(lowest, p.y);
        return face - lowest;
    };
    for (const Row row : {Row{0.5, false}, Row{0.3, true}}) {
        SCOPED_TRACE("median step " + std::to_string(row.median));
        const std::string dir = KelTest::TempDir("grown_bore_corner_" + std::to_string(row.cycles));
        const GrowthRun run = KelVerify::RunGrowthRecord(KEL_KELVANE_EXE, KelTest::StandinPath("abaqus"), dir,
                                                         [&] { return WriteBorePlate(dir); },
                                                         BoreCornerRecord(row.median), kBoreSteps);
        ASSERT_EQ(run.error, "") << run.log;
        ASSERT_EQ(run.steps.size(), static_cast<size_t>(kBoreSteps + 1));
        // A failed step's files would lie in the folder without the job's name.
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            EXPECT_NE(entry.path().filename().string().rfind("_STEP_", 0), 0u) << entry.path();
        // The inserted front against the fit, each point at its parametric angle on the quarter
        // ellipse: 0 on the face (c along it from the bore), pi / 2 on the bore (a down it).
        const GrownStep& start = run.steps[0];
        EXPECT_NEAR(depth(start), kCornerA0, 0.05);
        ASSERT_EQ(start.front.size(), start.ki.size());
        for (size_t i = 0; i < start.front.size(); ++i) {
            const KTools::Vec3D& p = start.front[i];
            const double along = std::hypot(p.x, p.z) - kBore, down = face - p.y;
            const double phi = std::clamp(std::atan2(down, along), 0.0, halfPi);
            const double fit = KelTest::NewmanRajuHoleCornerKI(kSigma, kCornerA0, kCornerA0, kThickness, kBore,
                                                               kHalfWidth, phi);
            EXPECT_NEAR(start.ki[i] / fit, 1.0, 0.05) << "point " << i << " at " << phi << " rad: " << start.ki[i]
                                                      << " against " << fit;
        }
        double lastDepth = kCornerA0;
        for (int s = 1; s <= kBoreSteps; ++s) {
            SCOPED_TRACE("step " + std::to_string(s));
            const GrownStep& step = run.steps[static_cast<size_t>(s)];
            const double a = depth(step);
            EXPECT_GT(a, lastDepth);
            lastDepth = a;
            if (!row.cycles) continue;
            const KelTest::TwoPointGrowth ref = KelTest::NewmanRajuHoleCornerTwoPointParis(
                kSigma, kCornerA0, kCornerA0, a, kThickness, kBore, kHalfWidth, KelVerify::kGrowthC,
                KelVerify::kGrowthM);
            ASSERT_TRUE(ref.cycles > 0.0) << "depth " << a << " leaves the equation's range";
            EXPECT_NEAR(step.cycles / ref.cycles, 1.0, 0.10) << "depth " << a << ", cycles " << step.cycles
                                                             << ", reference " << ref.cycles;
        }
    }
}

// The penny with its faces pressed: the cube, the crack, the face pressure and its load step.
constexpr double kPressedHalf = 25.0, kPressedA0 = 2.5, kFacePressure = 100.0;

// The record: the penny inserted, the pressure put on its faces in load step 2 and solved with the
// crack-face tractions, K by ComputeSif's defaults, one Paris step under the cycle of both load
// steps together (0 to the sum of their K), then the SIF tables, the growth's K of the start and
// the cycles.
std::string PressedPennyRecord()
{
    std::ostringstream r;
    r.imbue(std::locale::classic());
    r << "OpenMeshModel(model_type=ABAQUS, file_name='uncracked.inp')\n"
      << "InsertParamFlaw(crack_type=ELLIPSE, flaw_params=[" << kPressedA0 << ", " << kPressedA0
      << "], translation=[0, 0, 0], temp_radius=0.5, num_circ=6, max_aspect_ratio=1)\n"
      << "CrackTractConst(index=0, pressure=" << kFacePressure << ", load_case=2)\n"
      << "RunAnalysis(model_type=ABAQUS, file_name='cracked.inp', flags=[CFACE_TRACT], "
         "command='\"abaqus\" job=cracked cpus=2 -interactive -analysis')\n"
      << "ComputeSif()\n"
      << "SetGrowthParams(growth_type=SUBCRITICAL, load_schedule_data=[\"VERSION: 2\", \"SCHEDULE (\", "
         "\"REPEAT_COUNT: 1\", \"NUM_CHILDREN: 1\", \"SIMPLE_CYCLIC (\", \"REPEAT_COUNT: FOREVER\", \"R: 0\", "
         "\"KMAX:\", \"NUM_STEPS: 2\", \"1 FINAL 1 1 0\", \"2 FINAL 1 1 0\", \")\", \")\"], "
         "fcg_model_flags=[PARIS], fcg_model_props=["
      << KelVerify::kGrowthC << ", " << KelVerify::kGrowthM << ", 0, 100000], median_step=0.3)\n"
      << "AutoGrowth(model_type=ABAQUS, cur_step=0, file_name='grown.inp', num_steps=1, temp_radius=0.5, "
         "num_circ=6, max_aspect_ratio=1, flags=[CFACE_TRACT], "
         "command='\"abaqus\" job=grown_STEP_000 cpus=2 -interactive -analysis')\n";
    for (int s = 0; s <= 1; ++s)
        r << "WriteSif(file_name='sif_" << s << ".csv', crack_step=" << s << ", flags=[COMMA, KI, KII, KIII, CRD])\n";
    r << "WriteGrowthData(file_name='kmax_0.csv', event=1, crack_step=0, flags=[COMMA, KMAX, KMIN])\n"
      << "WriteFatigueData(file_name='cycles.csv', flags=[COMMA, CYCLES, STEPS])\n";
    return r.str();
}

std::string FileText(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The numbers of column `name` of a comma table, from the rows after the line that names it.
std::vector<double> CommaColumn(const std::filesystem::path& file, const std::string& name)
{
    std::vector<double> values;
    std::istringstream in(FileText(file));
    int column = -1;
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> cells;
        std::istringstream fields(line);
        for (std::string cell; std::getline(fields, cell, ',');) {
            const std::size_t from = cell.find_first_not_of(" \t\r"), to = cell.find_last_not_of(" \t\r");
            cells.push_back(from == std::string::npos ? "" : cell.substr(from, to - from + 1));
        }
        if (column < 0) {
            for (std::size_t i = 0; i < cells.size(); ++i)
                if (cells[i] == name) column = static_cast<int>(i);
            continue;
        }
        if (static_cast<int>(cells.size()) <= column) continue;
        char* end = nullptr;
        const double value = std::strtod(cells[static_cast<std::size_t>(column)].c_str(), &end);
        if (end != cells[static_cast<std::size_t>(column)].c_str() && *end == '\0') values.push_back(value);
    }
    return values;
}

TEST(GrownCracks, PennyUnderRemoteAndFaceLoadFollowsTheClosedFormLifeOfTheirSum)
{
    if (!KelTest::StandinHasCcx()) FAIL() << "ccx is not installed (make deps installs calculix-ccx)";
    const std::string dir = KelTest::TempDir("grown_pressed_penny");
    const GrowthRun run = KelVerify::RunGrowthRecord(
        KEL_KELVANE_EXE, KelTest::StandinPath("abaqus"), dir,
        [&] {
            KelTest::TensionBox box;
            box.lo = KTools::Vec3D(-kPressedHalf, -kPressedHalf, -kPressedHalf);
            box.hi = KTools::Vec3D(kPressedHalf, kPressedHalf, kPressedHalf);
            box.sigma = kSigma;
            const std::string path = (std::filesystem::path(dir) / "uncracked.inp").string();
            std::ofstream(path, std::ios::binary) << KelTest::TensionBoxDeckHex20(box, 10, 10, 10);
            return path;
        },
        PressedPennyRecord(), 1);
    ASSERT_EQ(run.error, "") << run.log;
    ASSERT_EQ(run.steps.size(), 2u);
    const double load = kSigma + kFacePressure;
    EXPECT_NEAR(KelVerify::FrontMeanRadius(run.steps[0]), kPressedA0, 0.01);
    // The growth's K at every point of the start: the maximum of the cycle, both load steps.
    const std::vector<double> kmax = CommaColumn(std::filesystem::path(dir) / "kmax_0.csv", "Kmax_I");
    ASSERT_EQ(kmax.size(), run.steps[0].front.size()) << FileText(std::filesystem::path(dir) / "kmax_0.csv");
    const double closedForm = 2.0 * load * std::sqrt(kPressedA0 / std::acos(-1.0));
    double worst = 0.0;
    for (std::size_t i = 0; i < kmax.size(); ++i) {
        EXPECT_NEAR(kmax[i], closedForm, 0.01 * closedForm) << "point " << i;
        if (std::fabs(kmax[i] / closedForm - 1.0) > std::fabs(worst)) worst = kmax[i] / closedForm - 1.0;
    }
    const double a = KelVerify::FrontMeanRadius(run.steps[1]);
    EXPECT_GT(a, kPressedA0);
    EXPECT_LT(KelVerify::FrontRadiusSpread(run.steps[1]), 0.01) << "mean radius " << a;
    const double life = KelTest::PennyParisCycles(load, kPressedA0, a, KelVerify::kGrowthC, KelVerify::kGrowthM);
    EXPECT_NEAR(run.steps[1].cycles / life, 1.0, 0.03) << "cycles " << run.steps[1].cycles << ", closed form " << life
                                                        << " at the mean radius " << a;
    std::printf("pressed penny: K at the start worst %+.2f %% of %.2f; grown to a mean radius %.4f in %.6g cycles, the "
                "closed form %.6g (%+.2f %%); %.0f s\n",
                100.0 * worst, closedForm, a, run.steps[1].cycles, life, 100.0 * (run.steps[1].cycles / life - 1.0),
                run.seconds);
}

TEST(GrownCracks, SurfaceCrackFollowsTheTwoPointParisIntegrationWithNewmanRaju)
{
    if (!KelTest::StandinHasCcx()) FAIL() << "ccx is not installed (make deps installs calculix-ccx)";
    const GrowthRun run =
        KelVerify::GrowSurfaceCrack(KEL_KELVANE_EXE, KelTest::StandinPath("abaqus"), KelTest::TempDir("grown_surface"));
    ExpectRan(run);
    if (HasFatalFailure()) return;
    // The inserted crack: depth 2 below the face y = 5, half-length 3 (the table's points sit
    // on the front within the layers' spacing).
    EXPECT_NEAR(KelVerify::FrontDepth(run.steps[0], 5.0), 2.0, 0.01);
    EXPECT_NEAR(KelVerify::FrontHalfLength(run.steps[0]), 3.0, 0.05);
    double lastDepth = 2.0;
    for (int s = 1; s <= kSteps; ++s) {
        SCOPED_TRACE("step " + std::to_string(s));
        const GrownStep& step = run.steps[static_cast<size_t>(s)];
        const double a = KelVerify::FrontDepth(step, 5.0), c = KelVerify::FrontHalfLength(step);
        EXPECT_GT(a, lastDepth);
        lastDepth = a;
        const KelTest::TwoPointGrowth ref =
            KelTest::NewmanRajuTwoPointParis(kSigma, 2.0, 3.0, a, 10.0, 20.0, KelVerify::kGrowthC, KelVerify::kGrowthM);
        ASSERT_TRUE(ref.c > 0.0) << "depth " << a << " leaves the equation's range";
        EXPECT_NEAR((a / c) / (a / ref.c), 1.0, 0.03) << "a " << a << " c " << c << ", reference c " << ref.c;
        EXPECT_NEAR(step.cycles / ref.cycles, 1.0, 0.10) << "cycles " << step.cycles << ", reference " << ref.cycles;
    }
}

TEST(GrownCracks, EmbeddedPennyStaysRoundAndFollowsTheClosedFormLife)
{
    if (!KelTest::StandinHasCcx()) FAIL() << "ccx is not installed (make deps installs calculix-ccx)";
    const GrowthRun run =
        KelVerify::GrowPenny(KEL_KELVANE_EXE, KelTest::StandinPath("abaqus"), KelTest::TempDir("grown_penny"));
    ExpectRan(run);
    if (HasFatalFailure()) return;
    EXPECT_NEAR(KelVerify::FrontMeanRadius(run.steps[0]), 2.0, 0.01);
    double lastRadius = 2.0;
    for (int s = 1; s <= kSteps; ++s) {
        SCOPED_TRACE("step " + std::to_string(s));
        const GrownStep& step = run.steps[static_cast<size_t>(s)];
        const double a = KelVerify::FrontMeanRadius(step);
        EXPECT_GT(a, lastRadius);
        lastRadius = a;
        EXPECT_LT(KelVerify::FrontRadiusSpread(step), 0.01) << "mean radius " << a;
        const double life = KelTest::PennyParisCycles(kSigma, 2.0, a, KelVerify::kGrowthC, KelVerify::kGrowthM);
        EXPECT_NEAR(step.cycles / life, 1.0, 0.03) << "cycles " << step.cycles << ", closed form " << life
                                                    << " at the mean radius " << a;
    }
}

}  // namespace
