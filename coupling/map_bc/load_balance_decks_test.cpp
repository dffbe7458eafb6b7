// The resultants of decks as each translator reads them against the decks' own loads, worked by
// hand from each code's sign rule: the model's pressures and tractions must come out as the
// physical loads the analysis code applies.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "coupling/map_bc/load_balance.hpp"
#include "ktools/fem/bound_cond.hpp"
#include "ktools/fem/fem_model.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/near.hpp"
#include "translators/abaqus/reader/abaqus_model_reader.hpp"
#include "translators/abaqus/writer/abaqus_model_writer.hpp"
#include "translators/ansys/reader/ansys_file_stack.hpp"
#include "translators/ansys/reader/ansys_model_reader.hpp"
#include "translators/ansys/writer/ansys_model_writer.hpp"
#include "translators/ansys/writer/ansys_out_options.hpp"
#include "translators/nastran/reader/nastran_file_stack.hpp"
#include "translators/nastran/reader/nastran_model_reader.hpp"
#include "translators/nastran/nastran_model_writer.hpp"

namespace {

using KTools::FemModel;
using KTools::LoadBalance;
using KTools::Vec3D;

// The one resultant of `kind` in the balance; fails when there is not exactly one.
LoadBalance::Resultant OnlyOfKind(const LoadBalance::Balance& balance, int kind)
{
    LoadBalance::Resultant found;
    int count = 0;
    for (const LoadBalance::Resultant& r : balance.loads) {
        if (r.kind != kind || (r.force.Length() == 0.0 && r.moment.Length() == 0.0)) continue;
        found = r;
        ++count;
    }
    EXPECT_EQ(count, 1);
    return found;
}

void ExpectVector(const Vec3D& actual, const Vec3D& expected, double absTol)
{
    EXPECT_TRUE(KelTest::Near(actual.x, expected.x, 0.0, absTol));
    EXPECT_TRUE(KelTest::Near(actual.y, expected.y, 0.0, absTol));
    EXPECT_TRUE(KelTest::Near(actual.z, expected.z, 0.0, absTol));
}

// ABAQUS: "*DSLOAD TOP, P, -100." on the 20 x 20 mm face z = +10 of the demo block. A positive P
// pushes against the outward normal, so -100 pulls the face out: F = (0, 0, +40000) N, and about
// the point (1, 2, 3), with the face's centroid (0, 0, 10): M = (-1, -2, 7) x F = (-80000, 40000, 0).
TEST(LoadBalanceDecks, AbaqusTensionOnTheDemoBlockTop)
{
    FemModel model;
    ASSERT_TRUE(ReadAbaqusModel(model, KelTest::TestData("demo/block_hex20.inp").c_str(), 0, 0, false));
    const LoadBalance::Resultant r = OnlyOfKind(LoadBalance::Compute(model, Vec3D(1, 2, 3)), LoadBalance::kSurface);
    EXPECT_EQ(r.target, KTools::String("TOP"));
    ExpectVector(r.force, Vec3D(0, 0, 40000), 1e-8);
    ExpectVector(r.moment, Vec3D(-80000, 40000, 0), 1e-7);
}

// NASTRAN: the two PLOAD4 cards of the deck. A positive PLOAD4 pressure pushes into the element.
// "PLOAD4, 2, 1, 1.0, , , , 1, 4" loads the face of tetrahedron 1 that holds grid 1 and not grid
// 4: the triangle (0,0,0), (1,0,0), (0,1,0) of area 1/2 below the element, pushed along +z:
// F = (0, 0, 0.5); about the origin, with the centroid (1/3, 1/3, 0): M = (1/6, -1/6, 0).
// "PLOAD4, 3, 2, 2.0, , , , 2, 3" loads the face of tetrahedron 2 without grid 3: grids 2
// (1,0,0), 11 (1,1,0), 4 (0,0,1), of vector area 1/2 (0,1,0) x (-1,0,1) = (0.5, 0, 0.5), which
// points away from grid 3 (0,1,0), so outward: F = -2 (0.5, 0, 0.5) = (-1, 0, -1); with the
// centroid (2/3, 1/3, 1/3): M = (-1/3, 1/3, 1/3).
TEST(LoadBalanceDecks, NastranFacePressuresOfTetrahedra)
{
    const std::string path = KelTest::TestData("nastran/round_trip/comment_in_card.bdf");
    std::ifstream in(path);
    ASSERT_TRUE(in.good()) << path;
    FemModel model;
    ASSERT_TRUE(ReadNastranModel(in, model, path.c_str(), 0, 0));
    const LoadBalance::Balance balance = LoadBalance::Compute(model, Vec3D(0, 0, 0));
    struct Expected {
        Vec3D force;
        Vec3D moment;
    };
    const Expected kCards[] = {
        {Vec3D(0, 0, 0.5), Vec3D(1.0 / 6.0, -1.0 / 6.0, 0)},
        {Vec3D(-1, 0, -1), Vec3D(-1.0 / 3.0, 1.0 / 3.0, 1.0 / 3.0)},
    };
    for (const Expected& card : kCards) {
        SCOPED_TRACE(LoadBalance::VectorText(card.force).CStr());
        int found = 0;
        for (const LoadBalance::Resultant& r : balance.loads) {
            if (r.kind != LoadBalance::kSurface || (r.force - card.force).Length() > 1e-12) continue;
            ExpectVector(r.moment, card.moment, 1e-12);
            ++found;
        }
        EXPECT_EQ(found, 1);
    }
}

// ANSYS: the F lines of the deck's three LSWRITE steps, read as load steps 2 to 4 (step 1 holds
// the deck's own definitions): "F,6,FX,100.0" and "F,7,FX,200.0"; "F,8,MZ,12.5"; "F,11,FX,50.0"
// and "F,11,MZ,-3.0". About the origin a force (f, 0, 0) at (x, y, z) has the moment
// (0, z f, -y f); the positions are the deck's.
TEST(LoadBalanceDecks, AnsysNodalForcesAndMoments)
{
    FemModel model;
    ASSERT_TRUE(ReadAnsysModel(model, KelTest::TestData("ansys/loads_all_kinds.cdb").c_str(), kAnsysReadOrdinary, 0, false));
    auto at = [&model](int node) { return model.nodes.Lookup(node)->position; };
    auto momentOf = [](const Vec3D& p, double f) { return Vec3D(0, p.z * f, -p.y * f); };
    struct Expected {
        int step;
        Vec3D force;
        Vec3D moment;
    };
    const Expected kSteps[] = {
        {2, Vec3D(300, 0, 0), momentOf(at(6), 100.0) + momentOf(at(7), 200.0)},
        {3, Vec3D(0, 0, 0), Vec3D(0, 0, 12.5)},
        {4, Vec3D(50, 0, 0), momentOf(at(11), 50.0) + Vec3D(0, 0, -3.0)},
    };
    const LoadBalance::Balance balance = LoadBalance::Compute(model, Vec3D(0, 0, 0));
    for (const Expected& e : kSteps) {
        SCOPED_TRACE(e.step);
        Vec3D force, moment;
        for (const LoadBalance::Resultant& r : balance.loads) {
            if (r.step != e.step || r.kind != LoadBalance::kConcentrated) continue;
            force += r.force;
            moment += r.moment;
        }
        ExpectVector(force, e.force, 1e-12);
        ExpectVector(moment, e.moment, 1e-9);
    }
}

}  // namespace

namespace {

// A unit cube of one eight-node brick of density 2, grids 1 to 8 at (0,0,0), (1,0,0), (1,1,0),
// (0,1,0) and the same at z = 1, with load set 10 selected by the one subcase, and `cards` in its
// bulk data.
std::string NastranCube(const std::string& cards)
{
    return "SOL 101\nCEND\nSUBCASE 1\nLOAD = 10\nBEGIN BULK\n"
           "GRID,1,,0.,0.,0.\nGRID,2,,1.,0.,0.\nGRID,3,,1.,1.,0.\nGRID,4,,0.,1.,0.\n"
           "GRID,5,,0.,0.,1.\nGRID,6,,1.,0.,1.\nGRID,7,,1.,1.,1.\nGRID,8,,0.,1.,1.\n"
           "CHEXA,1,1,1,2,3,4,5,6,+H\n+H,7,8\nPSOLID,1,1\nMAT1,1,2.1e5,,0.3,2.\n" +
           cards + "ENDDATA\n";
}

std::string WriteScratch(const std::string& name, const std::string& text)
{
    static const std::string dir = KelTest::TempDir("load_balance_kinds");
    const std::string path = dir + "/" + name;
    std::ofstream(path) << text;
    return path;
}

// The same cube as an ANSYS deck: one SOLID185 on nodes 1 to 8 (the positions of the NASTRAN
// cube), material 1 of density 2, and `loads` in one load step.
std::string AnsysCube(const std::string& loads)
{
    static const double kCorners[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                          {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    std::string deck = "/PREP7\nET,1,185\nNBLOCK,6,SOLID,8,8\n(3i9,6e21.13e3)\n";
    char line[160];
    for (int i = 0; i < 8; ++i) {
        std::snprintf(line, sizeof line, "%9d%9d%9d%21.13E%21.13E%21.13E\n", i + 1, 0, 0, kCorners[i][0], kCorners[i][1],
                      kCorners[i][2]);
        deck += line;
    }
    deck += "N,R5.3,LOC,       -1,\nEBLOCK,19,SOLID,1,1\n(19i8)\n";
    for (const int v : {1, 1, 1, 1, 0, 0, 0, 0, 8, 0, 1, 1, 2, 3, 4, 5, 6, 7, 8}) {
        std::snprintf(line, sizeof line, "%8d", v);
        deck += line;
    }
    deck += "\n      -1\nMP,EX,1,2.1E5\nMP,PRXY,1,0.3\nMP,DENS,1,2.\nFINISH\n/SOLU\n" + loads + "LSWRITE,1\nFINISH\n";
    return deck;
}

// The sum of every load resultant of the model, moments about the origin.
void Total(FemModel& model, Vec3D& force, Vec3D& moment)
{
    force = moment = Vec3D();
    for (const LoadBalance::Resultant& r : LoadBalance::Compute(model, Vec3D(0, 0, 0)).loads) {
        force += r.force;
        moment += r.moment;
    }
}

}  // namespace

constexpr double kPi = 3.141592653589793;

// Every NASTRAN load card of the point, face and body families on the cube, against its resultant
// worked by hand from the card: read into the model and again from the deck the writer makes
// of it. FORCE1 acts along G1 -> G2, FORCE2 along (G2 - G1) x (G4 - G3), MOMENT1/2 likewise; a
// PLOAD pushes along the normal its grid order gives by the right-hand rule (grids 5, 6, 7, 8
// give +z on the top face z = 1, of centroid (0.5, 0.5, 1)). Grid 7 is (1, 1, 1): a force
// (fx, fy, fz) there has the moment (fz - fy, fx - fz, fy - fx) about the origin.
TEST(LoadBalanceDecks, NastranPointAndFaceLoadKindsAreCarriedWhole)
{
    struct Case {
        const char* cards;
        Vec3D force;
        Vec3D moment;
    };
    const Case kCases[] = {
        {"FORCE,10,7,,5.,1.,0.,0.\n", Vec3D(5, 0, 0), Vec3D(0, 5, -5)},
        {"FORCE1,10,7,5.,1,2\n", Vec3D(5, 0, 0), Vec3D(0, 5, -5)},
        {"FORCE1,10,7,5.,2,1\n", Vec3D(-5, 0, 0), Vec3D(0, -5, 5)},
        {"FORCE2,10,7,2.,1,2,1,4\n", Vec3D(0, 0, 2), Vec3D(2, -2, 0)},
        {"FORCE,10,7,,1.,0.,0.,1.\nFORCE1,10,7,5.,1,2\n", Vec3D(5, 0, 1), Vec3D(1, 4, -5)},
        {"MOMENT1,10,7,3.,1,5\n", Vec3D(0, 0, 0), Vec3D(0, 0, 3)},
        {"MOMENT2,10,7,4.,1,2,1,4\n", Vec3D(0, 0, 0), Vec3D(0, 0, 4)},
        {"PLOAD,10,6.,5,6,7,8\n", Vec3D(0, 0, 6), Vec3D(3, -3, 0)},
        {"PLOAD,10,6.,8,7,6,5\n", Vec3D(0, 0, -6), Vec3D(-3, 3, 0)},
        {"PLOAD4,10,1,6.,,,,5,7\n", Vec3D(0, 0, -6), Vec3D(-3, 3, 0)},
        // One revolution per second about the z axis through grid 1: w = 2 pi, and on the cube of
        // density 2 the body force 2 w^2 (x, y, 0) adds up to F = 2 w^2 (1/2, 1/2, 0) and, about
        // the origin, M = 2 w^2 integral of (-yz, xz, 0) = 2 w^2 (-1/4, 1/4, 0).
        {"RFORCE,10,1,,1.,0.,0.,1.\n", Vec3D(4 * kPi * kPi, 4 * kPi * kPi, 0), Vec3D(-2 * kPi * kPi, 2 * kPi * kPi, 0)},
    };
    int index = 0;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.cards);
        const std::string path = WriteScratch("kind_" + std::to_string(index++) + ".bdf", NastranCube(c.cards));
        std::ifstream in(path);
        FemModel model;
        ASSERT_TRUE(ReadNastranModel(in, model, path.c_str(), 0, 0));
        Vec3D force, moment;
        Total(model, force, moment);
        ExpectVector(force, c.force, 1e-12);
        ExpectVector(moment, c.moment, 1e-12);

        std::ostringstream written;
        ASSERT_TRUE(WriteNastranModel(written, model, NastranOutOptions(), 1));
        const std::string again = WriteScratch("kind_written_" + std::to_string(index) + ".bdf", written.str());
        std::ifstream in2(again);
        FemModel reread;
        ASSERT_TRUE(ReadNastranModel(in2, reread, again.c_str(), 0, 0));
        Total(reread, force, moment);
        const double size = c.force.Length() + c.moment.Length();
        ExpectVector(force, c.force, 1e-8 * size);
        ExpectVector(moment, c.moment, 1e-8 * size);
    }
}

// The load cards the model cannot carry stop the read naming the card, its set and its line,
// never a load dropped with a warning; so do numbers that are not finite, in all three readers.
TEST(LoadBalanceDecks, LoadsThatCannotBeCarriedAndNonFiniteNumbersStopTheRead)
{
    struct Case {
        const char* cards;
        const char* says;
    };
    // Line 18 is the first card after the cube's.
    const Case kNastran[] = {
        {"FORCE1,10,7,5.,1,1\n", "kind.bdf, line 18: FORCE1 on grid 7: its grids 1, 1 give no direction"},
        {"FORCE2,10,7,5.,1,2,1,2\n", "line 18: FORCE2 on grid 7: its grids 1, 2, 1, 2 give no direction"},
        {"MOMENT1,10,7,5.,1,99\n", "line 18: MOMENT1 on grid 7: its grids 1, 99 name a grid the deck does not define"},
        {"PLOAD,10,6.,1,2,7\n", "line 18: PLOAD of set 10: its grids name no outer face"},
        {"PLOAD2,10,5.,1\n", "line 18: PLOAD2 of set 10 loads element 1, which is no beam or shell"},
        {"PLOAD1,10,1,FZ,FR,0.,1.,1.,1.\n", "line 18: PLOAD1 of set 10 loads element 1"},
        {"CORD2S,3,,0.,0.,0.,0.,0.,1.,+S\n+S,1.,0.,0.\nFORCE,10,7,3,1.,1.,0.,0.\n",
         "line 20: FORCE on grid 7 names coordinate system 3, which the deck does not define"},
        {"FORCE,10,7,,nan,1.,0.,0.\n", "line 18: field \"nan\" is not a finite number"},
        {"FORCE,10,7,,1.,1.+999,0.,0.\n", "line 18: field \"1.+999\" is not a finite number"},
        {"PLOAD4,10,1,inf,,,,5,7\n", "line 18: field \"inf\" is not a finite number"},
        {"GRID,9,,1e400,0.,0.\n", "line 18: GRID 9: field \"1e400\" is not a finite number"},
        {"MAT1,2,nan,,0.3\n", "line 18: field \"nan\" is not a finite number"},
    };
    for (const Case& c : kNastran) {
        SCOPED_TRACE(c.cards);
        const std::string path = WriteScratch("kind.bdf", NastranCube(c.cards));
        std::ifstream in(path);
        FemModel model;
        try {
            ReadNastranModel(in, model, path.c_str(), 0, 0);
            ADD_FAILURE() << "read";
        } catch (const NastranFileStack::FormatError& e) {
            EXPECT_NE(e.Text().Find(c.says), -1) << e.Text().CStr();
        }
    }

    const Case kAbaqus[] = {
        {"*NODE\n1, 0., 0., 0.\n2, 1e400, 0., 0.\n", "deck.inp, line 3: *NODE 2: field \"1e400\" is not a finite number"},
        {"*NODE\n1, 0., 0., 0.\n*MATERIAL, NAME=M\n*ELASTIC\nnan, 0.3\n", "line 5: field \"nan\" is not a finite number"},
        {"*NODE\n1, 0., 0., 0.\n*STEP\n*STATIC\n*CLOAD\n1, 2, -inf\n*END STEP\n",
         "line 6: field \"-inf\" is not a finite number"},
        {"*NODE\n1, 0., 0., 0.\n*STEP\n*STATIC\n*CLOAD\nNOPE, 2, 1.\n*END STEP\n",
         "line 6: *CLOAD node set NOPE not defined; check case/spelling; its load cannot be carried"},
        {"*NODE\n1, 0., 0., 0.\n*STEP\n*STATIC\n*CLOAD\n1, 8, 1.\n*END STEP\n",
         "line 6: *CLOAD on 1: degree of freedom 8 is no force or moment component (1 to 6)"},
        {"*NODE\n1, 0., 0., 0.\n*STEP\n*STATIC\n*DLOAD\nNOPE, P1, 1.\n*END STEP\n",
         "line 6: *DLOAD elem set NOPE not defined"},
        {"*NODE\n1, 0., 0., 0.\n*STEP\n*STATIC\n*DSLOAD\nNOPE, P, 1.\n*END STEP\n",
         "line 6: Surface NOPE used, but does not exist yet; its *DSLOAD cannot be carried"},
    };
    for (const Case& c : kAbaqus) {
        SCOPED_TRACE(c.cards);
        const std::string path = WriteScratch("deck.inp", c.cards);
        KelTest::LogCapture log;
        FemModel model;
        EXPECT_FALSE(ReadAbaqusModel(model, path.c_str(), 0, 0, false));
        EXPECT_NE(log.Text().find(c.says), std::string::npos) << log.Text();
    }

    // ANSYS: loads on the cube whose load line (line 23) the model cannot hold.
    const Case kAnsys[] = {
        {"F,99,FX,1.\n", "line 23: F of label FX on node 99, which the deck does not define"},
        {"BFE,1,HGEN,1,3.\n", "line 23: BFE of label HGEN on element 1: of the element body loads only temperatures"},
        {"BF,CORNERS,TEMP,20.\n", "line 23: BF on CORNERS: the deck defines no node component of that name"},
        {"F,7,FX,nan\n", "line 23: field \"nan\" is not a finite number"},
    };
    for (const Case& c : kAnsys) {
        SCOPED_TRACE(c.cards);
        const std::string path = WriteScratch("kind.cdb", AnsysCube(c.cards));
        KelTest::LogCapture log;
        FemModel model;
        try {
            ReadAnsysModel(model, path.c_str(), kAnsysReadOrdinary, 0, false);
            ADD_FAILURE() << "read";
        } catch (const AnsysFileStack::FormatError& e) {
            EXPECT_NE(e.Text().Find(c.says), -1) << e.Text().CStr();
        }
    }

    // ANSYS: a block record's number beyond the range of a double.
    const std::string ansys = WriteScratch(
        "deck.cdb", "/PREP7\nET,1,185\nNBLOCK,6,SOLID,2,2\n(3i9,6e21.13e3)\n"
                    "        1        0        0 0.0000000000000E+000 0.0000000000000E+000 0.0000000000000E+000\n"
                    "        2        0        0 1.0000000000000E+400 0.0000000000000E+000 0.0000000000000E+000\n"
                    "N,R5.3,LOC,       -1,\nFINISH\n");
    KelTest::LogCapture log;
    FemModel model;
    bool refused = false;
    try {
        refused = !ReadAnsysModel(model, ansys.c_str(), kAnsysReadOrdinary, 0, false);
    } catch (const AnsysFileStack::FormatError& e) {
        refused = true;
        EXPECT_NE(e.Text().Find("deck.cdb, line 6: node 2: field"), -1) << e.Text().CStr();
        EXPECT_NE(e.Text().Find("is not a finite number"), -1) << e.Text().CStr();
    }
    EXPECT_TRUE(refused);
}

// Every ABAQUS load kind of *CLOAD, *DLOAD and *DSLOAD on the same cube (C3D8, density 2),
// against its resultant worked by hand: read, and read again from the deck the writer makes of
// the model. Node 7 is (1, 1, 1); face S2 of the brick and surface TOP are its top z = 1, of
// centroid (0.5, 0.5, 1) and outward normal +z; a positive P pushes against the outward normal.
// TRVEC pulls along its direction, TRSHR along the direction's part in the face. CENTRIF of
// w^2 = 4 pi^2 about the z axis through the origin gives the resultant of the NASTRAN RFORCE
// case; GRAV 9.81 along -z the weight 2 x 9.81 at the centroid (0.5, 0.5, 0.5); ROTA of alpha
// about the same axis the body force 2 alpha e x r, whose moment about the origin is
// 2 alpha (e tr J - J e) with J the cube's second moments (1/3 on the diagonal, 1/4 off it).
TEST(LoadBalanceDecks, AbaqusLoadKindsAreCarriedWhole)
{
    const std::string cube =
        "*NODE\n1, 0., 0., 0.\n2, 1., 0., 0.\n3, 1., 1., 0.\n4, 0., 1., 0.\n5, 0., 0., 1.\n6, 1., 0., 1.\n"
        "7, 1., 1., 1.\n8, 0., 1., 1.\n*ELEMENT, TYPE=C3D8, ELSET=EALL\n1, 1, 2, 3, 4, 5, 6, 7, 8\n"
        "*NSET, NSET=TOPN\n5, 6, 7, 8\n*SURFACE, NAME=TOP\n1, S2\n"
        "*MATERIAL, NAME=M\n*ELASTIC\n210000., 0.3\n*DENSITY\n2.\n*SOLID SECTION, ELSET=EALL, MATERIAL=M\n"
        "*STEP\n*STATIC\n";
    struct Case {
        const char* block;
        Vec3D force;
        Vec3D moment;
    };
    const double w2 = 4 * kPi * kPi;
    const Case kCases[] = {
        {"*CLOAD\n7, 1, 5.\n", Vec3D(5, 0, 0), Vec3D(0, 5, -5)},
        {"*CLOAD\n7, 4, 3.\n7, 6, -1.\n", Vec3D(0, 0, 0), Vec3D(3, 0, -1)},
        // -2 along z on each of the four top nodes: sum r x F = (-2 sum y, 2 sum x, 0).
        {"*CLOAD\nTOPN, 3, -2.\n", Vec3D(0, 0, -8), Vec3D(-4, 4, 0)},
        {"*DLOAD\n1, P2, 6.\n", Vec3D(0, 0, -6), Vec3D(-3, 3, 0)},
        {"*DLOAD\nEALL, P2, -6.\n", Vec3D(0, 0, 6), Vec3D(3, -3, 0)},
        {"*DLOAD\nEALL, TRVEC2, 4., 1., 0., 0.\n", Vec3D(4, 0, 0), Vec3D(0, 4, -2)},
        {"*DLOAD\n1, TRSHR2, 4., 0., 2., 0.\n", Vec3D(0, 4, 0), Vec3D(-4, 0, 2)},
        {"*DSLOAD\nTOP, P, 6.\n", Vec3D(0, 0, -6), Vec3D(-3, 3, 0)},
        {"*DSLOAD\nTOP, TRVEC, 4., 1., 0., 0.\n", Vec3D(4, 0, 0), Vec3D(0, 4, -2)},
        {"*DSLOAD\nTOP, TRSHR, 4., 0., 1., 0.\n", Vec3D(0, 4, 0), Vec3D(-4, 0, 2)},
        {"*DLOAD\nEALL, CENTRIF, 39.47841760435743, 0., 0., 0., 0., 0., 1.\n", Vec3D(w2, w2, 0), Vec3D(-w2 / 2, w2 / 2, 0)},
        {"*DLOAD\nEALL, GRAV, 9.81, 0., 0., -1.\n", Vec3D(0, 0, -19.62), Vec3D(-9.81, 9.81, 0)},
        // alpha = 2: F = 4 (0, 0, 1) x (0.5, 0.5, 0.5) = (-2, 2, 0), M = 4 (-1/4, -1/4, 2/3).
        {"*DLOAD\nEALL, ROTA, 2., 0., 0., 0., 0., 0., 1.\n", Vec3D(-2, 2, 0), Vec3D(-1, -1, 8.0 / 3.0)},
    };
    int index = 0;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.block);
        const std::string path = WriteScratch("abaqus_kind_" + std::to_string(index++) + ".inp", cube + c.block + "*END STEP\n");
        FemModel model;
        ASSERT_TRUE(ReadAbaqusModel(model, path.c_str(), 0, 0, false));
        Vec3D force, moment;
        Total(model, force, moment);
        const double size = c.force.Length() + c.moment.Length();
        ExpectVector(force, c.force, 1e-10 * size);
        ExpectVector(moment, c.moment, 1e-10 * size);

        std::ostringstream written;
        WriteAbaqusModel(written, model, AbaqusOutOptions(), kAbaqusOutAnalysis);
        const std::string again = WriteScratch("abaqus_kind_written_" + std::to_string(index) + ".inp", written.str());
        FemModel reread;
        ASSERT_TRUE(ReadAbaqusModel(reread, again.c_str(), 0, 0, false));
        Total(reread, force, moment);
        ExpectVector(force, c.force, 1e-8 * size);
        ExpectVector(moment, c.moment, 1e-8 * size);
    }
}

// The ANSYS nodal and face loads on the cube against their resultants worked by hand: read, and
// read again from the deck the writer makes of the model. Node 7 is (1, 1, 1); face 6 of the
// brick (nodes 5 to 8) is its top z = 1, of centroid (0.5, 0.5, 1); a positive PRES pushes into
// the element.
TEST(LoadBalanceDecks, AnsysLoadKindsAreCarriedWhole)
{
    struct Case {
        std::string loads;
        Vec3D force;
        Vec3D moment;
    };
    const Case kCases[] = {
        {"F,7,FX,5.\n", Vec3D(5, 0, 0), Vec3D(0, 5, -5)},
        {"F,7,MX,3.\nF,7,MZ,-1.\n", Vec3D(0, 0, 0), Vec3D(3, 0, -1)},
        {"F,5,FZ,-2.\nF,6,FZ,-2.\nF,7,FZ,-2.\nF,8,FZ,-2.\n", Vec3D(0, 0, -8), Vec3D(-4, 4, 0)},
        // The same node and label in two runs of one step: the later value replaces the earlier.
        {"F,7,FX,5.\nD,1,UX,0.\nF,7,FX,2.\n", Vec3D(2, 0, 0), Vec3D(0, 2, -2)},
        {"FBLOCK,1,1\n(i9,a9,2e20.12)\n        7       FY  5.000000000000E+00  0.000000000000E+00\n-1\n",
         Vec3D(0, 5, 0), Vec3D(-5, 0, 5)},
        {"SFE,1,6,PRES,0,6.\n", Vec3D(0, 0, -6), Vec3D(-3, 3, 0)},
    };
    int index = 0;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.loads);
        const std::string path = WriteScratch("ansys_kind_" + std::to_string(index++) + ".cdb", AnsysCube(c.loads));
        FemModel model;
        ASSERT_TRUE(ReadAnsysModel(model, path.c_str(), kAnsysReadOrdinary, 0, false));
        Vec3D force, moment;
        Total(model, force, moment);
        const double size = c.force.Length() + c.moment.Length();
        ExpectVector(force, c.force, 1e-12 * size);
        ExpectVector(moment, c.moment, 1e-12 * size);

        std::ostringstream written;
        AnsysOutOptions options;
        ASSERT_TRUE(WriteAnsysModel(written, model, options, kAnsysWriteAnalysis, KTools::String()));
        const std::string again = WriteScratch("ansys_kind_written_" + std::to_string(index) + ".cdb", written.str());
        FemModel reread;
        ASSERT_TRUE(ReadAnsysModel(reread, again.c_str(), kAnsysReadOrdinary, 0, false));
        Total(reread, force, moment);
        ExpectVector(force, c.force, 1e-8 * size);
        ExpectVector(moment, c.moment, 1e-8 * size);
    }
}

namespace {

// Whether the field, blanks aside, is a number with a decimal point.
bool IsReal(const std::string& field)
{
    const size_t first = field.find_first_not_of(' ');
    if (first == std::string::npos || field.find('.') == std::string::npos) return false;
    const std::string text = field.substr(first, field.find_last_not_of(' ') - first + 1);
    char* end = nullptr;
    std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size();
}

// The line number (from 1) and the field index of every comma-separated field of `deck` that
// is a number with a decimal point: the real numbers of the deck's command and card lines.
std::vector<std::pair<int, int>> RealFields(const std::string& deck)
{
    std::vector<std::pair<int, int>> found;
    std::istringstream in(deck);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.find(',') == std::string::npos) continue;
        std::istringstream fields(line);
        std::string field;
        for (int index = 0; std::getline(fields, field, ','); ++index)
            if (IsReal(field)) found.emplace_back(number, index);
    }
    return found;
}

// `deck` with field `index` of line `number` replaced by `text`.
std::string WithField(const std::string& deck, int number, int index, const std::string& text)
{
    std::istringstream in(deck);
    std::string out, line;
    for (int n = 1; std::getline(in, line); ++n) {
        if (n == number) {
            std::istringstream fields(line);
            std::string field, joined;
            for (int i = 0; std::getline(fields, field, ','); ++i) joined += (i > 0 ? "," : "") + (i == index ? text : field);
            line = joined;
        }
        out += line + "\n";
    }
    return out;
}



// Whether `text` names `file`, `line` and then, after the node record where the line is one
// ("*NODE 5: ", "GRID 5: "), `field`.
bool SaysAtLine(const std::string& text, const std::string& file, int line, const std::string& field)
{
    const std::string at = file + ", line " + std::to_string(line) + ": ";
    const std::size_t where = text.find(at);
    if (where == std::string::npos) return false;
    const std::size_t said = text.find(field, where + at.size());
    return said != std::string::npos && text.find('\n', where) >= said;
}

// Every real number of a small deck of each format (nodes, material, loads of every family),
// replaced in turn by a text that reads as no finite number, stops the read naming the file and
// that line: no reader takes nan, inf or 1e400 into a model.
TEST(LoadBalanceDecks, EveryRealNumberThatIsNotFiniteStopsTheReadAtItsLine)
{
    const std::string nastran = NastranCube("FORCE,10,7,,5.,1.,0.,0.\nMOMENT,10,7,,2.,0.,1.,0.\nPLOAD4,10,1,6.,,,,5,7\n"
                                            "PLOAD,10,6.,5,6,7,8\nGRAV,10,,9.81,0.,0.,-1.\nRFORCE,10,1,,1.,0.,0.,1.\n");
    const std::string abaqus =
        "*NODE\n1, 0., 0., 0.\n2, 1., 0., 0.\n3, 1., 1., 0.\n4, 0., 1., 0.\n5, 0., 0., 1.\n6, 1., 0., 1.\n"
        "7, 1., 1., 1.\n8, 0., 1., 1.\n*ELEMENT, TYPE=C3D8, ELSET=EALL\n1, 1, 2, 3, 4, 5, 6, 7, 8\n"
        "*SURFACE, NAME=TOP\n1, S2\n*MATERIAL, NAME=M\n*ELASTIC\n210000., 0.3\n*DENSITY\n2.\n"
        "*SOLID SECTION, ELSET=EALL, MATERIAL=M\n*STEP\n*STATIC\n*CLOAD\n7, 1, 5.\n*DLOAD\n1, P2, 6.\n"
        "EALL, TRVEC2, 4., 1., 0., 0.\nEALL, GRAV, 9.81, 0., 0., -1.\nEALL, CENTRIF, 39.5, 0., 0., 0., 0., 0., 1.\n"
        "*DSLOAD\nTOP, P, 6.\nTOP, TRSHR, 4., 0., 1., 0.\n*TEMPERATURE\n7, 20.\n*END STEP\n";
    const std::string ansys = AnsysCube("F,7,FX,5.\nF,7,MZ,-1.\nSFE,1,6,PRES,0,6.\nBF,7,TEMP,20.\nBFE,1,TEMP,1,20.\n");
    int refused = 0;
    for (const char* text : {"nan", "inf", "1e400"}) {
        for (const auto& [number, index] : RealFields(nastran)) {
            const std::string field = std::string("field \"") + text + "\" is not a finite number";
            const std::string where = "line " + std::to_string(number) + ": " + field;
            SCOPED_TRACE("NASTRAN " + where);
            const std::string path = WriteScratch("finite.bdf", WithField(nastran, number, index, text));
            std::ifstream in(path);
            FemModel model;
            try {
                ReadNastranModel(in, model, path.c_str(), 0, 0);
                ADD_FAILURE() << "read";
            } catch (const NastranFileStack::FormatError& e) {
                EXPECT_TRUE(SaysAtLine(e.Text().CStr(), "finite.bdf", number, field)) << e.Text().CStr();
                ++refused;
            }
        }
        for (const auto& [number, index] : RealFields(abaqus)) {
            const std::string field = std::string("field \"") + text + "\" is not a finite number";
            const std::string where = "line " + std::to_string(number) + ": " + field;
            SCOPED_TRACE("ABAQUS " + where);
            const std::string path = WriteScratch("finite.inp", WithField(abaqus, number, index, text));
            KelTest::LogCapture log;
            FemModel model;
            EXPECT_FALSE(ReadAbaqusModel(model, path.c_str(), 0, 0, false));
            const std::string said = log.Text();
            EXPECT_TRUE(SaysAtLine(said, "finite.inp", number, field)) << said;
            ++refused;
        }
        for (const auto& [number, index] : RealFields(ansys)) {
            const std::string field = std::string("field \"") + text + "\" is not a finite number";
            const std::string where = "line " + std::to_string(number) + ": " + field;
            SCOPED_TRACE("ANSYS " + where);
            const std::string path = WriteScratch("finite.cdb", WithField(ansys, number, index, text));
            KelTest::LogCapture log;
            FemModel model;
            try {
                ReadAnsysModel(model, path.c_str(), kAnsysReadOrdinary, 0, false);
                ADD_FAILURE() << "read";
            } catch (const AnsysFileStack::FormatError& e) {
                EXPECT_TRUE(SaysAtLine(e.Text().CStr(), "finite.cdb", number, field)) << e.Text().CStr();
                ++refused;
            }
        }
    }
    EXPECT_GT(refused, 3 * 60);
}

// ----- The loads in force in a later ABAQUS step -----

std::string Upper(std::string s)
{
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The demo block (rollers on its bottom and pins in its model data) with two steps: step 1
// pulls the top with *DSLOAD TOP, P, -100 (F = (0, 0, 40000) on the 20 x 20 face) and pushes
// node 1 with *CLOAD 1, 3, 10; step 2 is `second`.
std::string TwoStepBlock(const std::string& second)
{
    std::ifstream in(KelTest::TestData("demo/block_hex20.inp"), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    std::string deck = text.str();
    deck.erase(deck.find("*STEP"));
    return deck + "*STEP\n*STATIC\n*DSLOAD\nTOP, P, -100.\n*CLOAD\n1, 3, 10.\n*END STEP\n" + "*STEP\n*STATIC\n" + second +
           "*END STEP\n";
}

// The force of every load of one step of the balance (its model data is step 1).
Vec3D StepForce(const LoadBalance::Balance& balance, int step)
{
    Vec3D sum;
    for (const LoadBalance::Resultant& r : balance.loads)
        if (r.step == step) sum += r.force;
    return sum;
}

// ABAQUS keeps the loads and supports of earlier steps unless OP=NEW takes them off: step 2's
// balance counts what stands from step 1, a load given again at its place once, by the hand
// sums of the deck's own loads.
TEST(LoadBalanceDecks, AnAbaqusStepCountsTheLoadsThatStandFromTheStepBefore)
{
    struct Case {
        const char* what;
        const char* second;
        Vec3D force;  // step 2's, by hand
    };
    const Case kCases[] = {
        {"a load added: both stand", "*CLOAD\n2, 2, 5.\n", Vec3D(0, 5, 40010)},
        {"the concentrated loads renewed", "*CLOAD, OP=NEW\n2, 2, 5.\n", Vec3D(0, 5, 40000)},
        {"the same node and direction given again", "*CLOAD\n1, 3, 30.\n", Vec3D(0, 0, 40030)},
        {"another direction at the same node", "*CLOAD\n1, 1, 7.\n", Vec3D(7, 0, 40010)},
        {"the surface loads taken off, no line after", "*DSLOAD, OP=NEW\n*CLOAD\n2, 2, 5.\n", Vec3D(0, 5, 10)},
        {"the same surface load given again", "*DSLOAD\nTOP, P, -50.\n", Vec3D(0, 0, 20010)},
        {"nothing new", "", Vec3D(0, 0, 40010)},
    };
    int index = 0;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const std::string path = WriteScratch("abaqus_two_steps_" + std::to_string(index++) + ".inp", TwoStepBlock(c.second));
        FemModel model;
        {
            KelTest::LogCapture log;
            ASSERT_TRUE(ReadAbaqusModel(model, path.c_str(), 0, 0, false)) << log.Text();
        }
        ASSERT_EQ(model.loadSteps.Count(), 3);
        const LoadBalance::Balance balance = LoadBalance::Compute(model, Vec3D(), nullptr, LoadBalance::kLoadsStandAbaqus);
        ExpectVector(StepForce(balance, 2), Vec3D(0, 0, 40010), 1e-8);
        ExpectVector(StepForce(balance, 3), c.force, 1e-8);
        // The model data's supports hold in both steps: the rollers on BOTTOM among them.
        for (const int step : {1, 2, 3}) {
            bool rollers = false;
            int supports = 0;
            for (const LoadBalance::Support& s : balance.supports) {
                if (s.step != step) continue;
                ++supports;
                rollers = rollers || (s.target == KTools::String("BOTTOM") && s.components == FemModel::BoundCond::kZ);
            }
            EXPECT_TRUE(rollers) << "step " << step;
            EXPECT_GE(supports, 2) << "step " << step << ": the pins of nodes 1 and 9 are gone";
        }
    }
}

// A writer that renewed step 2's concentrated loads (OP=NEW, as a fault made on purpose in the
// deck it wrote) would leave out the load that stands from step 1: the deck read back no longer
// sums to the model's in step 2, and only there; the deck as written sums to it in every step.
TEST(LoadBalanceDecks, AWrittenAbaqusDeckThatDropsAStandingLoadIsFound)
{
    const std::string path = WriteScratch("abaqus_standing.inp", TwoStepBlock("*CLOAD\n2, 2, 5.\n"));
    FemModel model;
    ASSERT_TRUE(ReadAbaqusModel(model, path.c_str(), 0, 0, false));
    std::ostringstream written;
    WriteAbaqusModel(written, model, AbaqusOutOptions(), kAbaqusOutAnalysis);
    const std::string text = written.str();
    // The fault: the second step renews its concentrated loads before it gives its own, right
    // after its procedure's lines.
    const std::string upper = Upper(text);
    const size_t secondStep = upper.find("*STEP", upper.find("*STEP") + 1);
    ASSERT_NE(secondStep, std::string::npos) << text;
    const size_t procedure = upper.find("\n*", secondStep) + 1;
    const size_t next = upper.find("\n*", procedure) + 1;
    ASSERT_LT(next, upper.find("*END STEP", secondStep)) << text;
    std::string faulty = text;
    faulty.insert(next, "*CLOAD, OP=NEW\n");

    const LoadBalance::Balance before = LoadBalance::Compute(model, Vec3D(), nullptr, LoadBalance::kLoadsStandAbaqus);
    ExpectVector(StepForce(before, 3), Vec3D(0, 5, 40010), 1e-8);
    for (const bool fault : {false, true}) {
        SCOPED_TRACE(fault ? "the faulty deck" : "the deck as written");
        FemModel reread;
        const std::string again = WriteScratch(fault ? "abaqus_standing_fault.inp" : "abaqus_standing_written.inp",
                                               fault ? faulty : text);
        ASSERT_TRUE(ReadAbaqusModel(reread, again.c_str(), 0, 0, false));
        const LoadBalance::Balance after = LoadBalance::Compute(reread, Vec3D(), nullptr, LoadBalance::kLoadsStandAbaqus);
        const KTools::List<LoadBalance::Finding> findings = LoadBalance::CompareSums(before, after, 20.0 * std::sqrt(3.0));
        if (!fault) {
            EXPECT_EQ(findings.Count(), 0) << (findings.Count() > 0 ? findings[0].Message().CStr() : "");
            continue;
        }
        ASSERT_GE(findings.Count(), 1);
        for (const LoadBalance::Finding& f : findings) EXPECT_EQ(f.step, 3) << f.Message().CStr();
        ExpectVector(StepForce(after, 3), Vec3D(0, 5, 40000), 1e-8);
    }
}

}  // namespace

// ANSYS keeps the loads of earlier load steps until a deletion takes them off: on the cube, load
// step 1 holds node 1, pushes node 7 with F,7,FX,10 and heats node 1 (no load of the balance)
// and load step 2 is `second`; its balance counts what
// stands, a force given again at its node and direction once, by the hand sums of the lines.
TEST(LoadBalanceDecks, AnAnsysLoadStepCountsTheLoadsThatStandUntilDeleted)
{
    struct Case {
        const char* what;
        const char* second;
        Vec3D force;  // load step 2's, by hand
    };
    const Case kCases[] = {
        {"a force added: both stand", "F,6,FY,5.\n", Vec3D(10, 5, 0)},
        {"the forces deleted first", "FDELE,ALL,ALL\nF,6,FY,5.\n", Vec3D(0, 5, 0)},
        {"every load cleared first", "LSCLEAR,ALL\nF,6,FY,5.\n", Vec3D(0, 5, 0)},
        {"the same node and direction given again", "F,7,FX,30.\n", Vec3D(30, 0, 0)},
        {"another direction at the same node", "F,7,FZ,-4.\n", Vec3D(10, 0, -4)},
        {"the supports deleted, the force stands", "DDELE,ALL,ALL\nF,6,FY,5.\n", Vec3D(10, 5, 0)},
    };
    int index = 0;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const std::string path = WriteScratch("ansys_two_steps_" + std::to_string(index++) + ".cdb",
                                              AnsysCube(std::string("D,1,ALL,0.\nF,7,FX,10.\nBF,1,TEMP,20.\nLSWRITE,1\n") + c.second));
        FemModel model;
        {
            KelTest::LogCapture log;
            ASSERT_TRUE(ReadAnsysModel(model, path.c_str(), kAnsysReadOrdinary, 0, false)) << log.Text();
        }
        ASSERT_EQ(model.loadSteps.Count(), 3);
        const LoadBalance::Balance balance = LoadBalance::Compute(model, Vec3D(), nullptr, LoadBalance::kLoadsStandAnsys);
        ExpectVector(StepForce(balance, 2), Vec3D(10, 0, 0), 1e-12);
        ExpectVector(StepForce(balance, 3), c.force, 1e-12);
        // The support of node 1 in x, y and z holds in load step 2 unless DDELE or LSCLEAR took it off.
        std::uint32_t held = 0;
        for (const LoadBalance::Support& s : balance.supports)
            if (s.step == 3) held |= s.components;
        const bool off = std::string(c.second).rfind("DDELE", 0) == 0 || std::string(c.second).rfind("LSCLEAR", 0) == 0;
        const std::uint32_t xyz = FemModel::BoundCond::kX | FemModel::BoundCond::kY | FemModel::BoundCond::kZ;
        EXPECT_EQ(held & xyz, off ? 0u : xyz);
    }
}
