// Load kinds carried from one deck into the deck written of it, held by the load check: each
// card's resultant worked by hand, on the model read and on the ABAQUS deck written of it and
// read back. The decks of the other codes are written as ABAQUS decks, the road their models
// take to the analysis code's stand-in.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "coupling/map_bc/load_balance.hpp"
#include "ktools/fem/bound_cond.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/id_set.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/mutate.hpp"
#include "translators/abaqus/reader/abaqus_model_reader.hpp"
#include "translators/abaqus/writer/abaqus_model_writer.hpp"
#include "ktools/base/except.hpp"
#include "translators/ansys/reader/ansys_model_reader.hpp"
#include "translators/ansys/writer/ansys_model_writer.hpp"
#include "translators/ansys/writer/ansys_out_options.hpp"
#include "translators/nastran/nastran_model_writer.hpp"
#include "translators/nastran/nastran_out_options.hpp"
#include "translators/nastran/reader/nastran_model_reader.hpp"

namespace {

using KTools::FemModel;
using KTools::LoadBalance;
using KTools::Vec3D;
using BoundCond = KTools::FemModel::BoundCond;

std::string Scratch(const std::string& name, const std::string& text)
{
    static const std::string dir = KelTest::TempDir("load_balance_carried");
    const std::string path = dir + "/" + name;
    KelTest::WriteFile(path, text);
    return path;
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

void ExpectNear(const Vec3D& actual, const Vec3D& expected, const char* what)
{
    const double tolerance = 1e-9 * (1.0 + expected.Length());
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// The model written as an ABAQUS analysis deck and read back.
std::string WriteAndReadBack(FemModel& model, const std::string& name, FemModel& back)
{
    std::ostringstream out;
    WriteAbaqusModel(out, model, AbaqusOutOptions(), kAbaqusOutAnalysis);
    const std::string text = out.str();
    EXPECT_TRUE(ReadAbaqusModel(back, Scratch(name + ".inp", text).c_str(), kAbaqusReadOrdinary, 0, false)) << text;
    return text;
}

// A unit cube of one C3D8 of density 2 at (0..1)^3; SIDE is its face x = 1.
const std::string kAbaqusCube =
    "*NODE\n1, 0, 0, 0\n2, 1, 0, 0\n3, 1, 1, 0\n4, 0, 1, 0\n5, 0, 0, 1\n6, 1, 0, 1\n7, 1, 1, 1\n8, 0, 1, 1\n"
    "*ELEMENT, TYPE=C3D8, ELSET=EALL\n1, 1, 2, 3, 4, 5, 6, 7, 8\n*NSET, NSET=BASE\n1, 2, 3, 4\n"
    "*SURFACE, NAME=SIDE\n1, S4\n*MATERIAL, NAME=M\n*ELASTIC\n1000., 0.3\n*DENSITY\n2.\n"
    "*SOLID SECTION, ELSET=EALL, MATERIAL=M\n";

// Body forces per volume weigh the volume (1) whatever the density, about the centroid
// c = (0.5, 0.5, 0.5): M = c x F. The hydrostatic pressure 10 (2 - z) / 2 on x = 1 pushes along
// -x: F = -integral of (10 - 5 z) dz = -7.5; on the points (1, y, z) M = (0, -integral z p,
// integral y p) = (0, -(5 - 5/3), 0.5 x 7.5).
TEST(LoadBalanceCarried, AbaqusBodyForcesAndHydrostaticPressure)
{
    const struct {
        const char* block;
        Vec3D force;
        Vec3D moment;
    } cases[] = {
        {"*DLOAD\nEALL, BX, 7.\n", Vec3D(7, 0, 0), Vec3D(0, 3.5, -3.5)},
        {"*DLOAD\n1, BZ, -3.\n", Vec3D(0, 0, -3), Vec3D(-1.5, 1.5, 0)},
        {"*DLOAD\nEALL, BY, 2.\nEALL, BZ, 4.\n", Vec3D(0, 2, 4), Vec3D(1, -2, 1)},
        {"*DSLOAD\nSIDE, HP, 10., 2., 0.\n", Vec3D(-7.5, 0, 0), Vec3D(0, -10.0 / 3.0, 3.75)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.block);
        KelTest::LogCapture log;
        FemModel model;
        const std::string deck = kAbaqusCube + "*STEP\n*STATIC\n*BOUNDARY\nBASE, 1, 3\n" + c.block + "*END STEP\n";
        ASSERT_TRUE(ReadAbaqusModel(model, Scratch("cube.inp", deck).c_str(), kAbaqusReadOrdinary, 0, false))
            << log.Text();
        FemModel back;
        const std::string text = WriteAndReadBack(model, "cube_back", back);
        for (FemModel* m : {&model, &back}) {
            Vec3D force, moment;
            Total(*m, force, moment);
            ExpectNear(force, c.force, m == &model ? "read" : text.c_str());
            ExpectNear(moment, c.moment, m == &model ? "read" : text.c_str());
        }
    }
}

// A load kind the other codes' decks have no card for stops their write naming it, never written
// as another kind or left out.
TEST(LoadBalanceCarried, LoadsTheTargetCannotHoldStopTheWrite)
{
    const struct {
        const char* block;
        const char* kind;
    } cases[] = {
        {"*DLOAD\nEALL, BX, 7.\n", "a body force per unit volume"},
        {"*DSLOAD\nSIDE, HP, 10., 2., 0.\n", "a hydrostatic pressure"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.block);
        KelTest::LogCapture log;
        FemModel model;
        const std::string deck = kAbaqusCube + "*STEP\n*STATIC\n*BOUNDARY\nBASE, 1, 3\n" + c.block + "*END STEP\n";
        ASSERT_TRUE(ReadAbaqusModel(model, Scratch("unheld.inp", deck).c_str(), kAbaqusReadOrdinary, 0, false));
        for (const char* code : {"NASTRAN", "ANSYS"}) {
            std::ostringstream out;
            std::string said;
            try {
                if (std::string(code) == "NASTRAN") {
                    WriteNastranModel(out, model, NastranOutOptions(), 1);
                } else {
                    AnsysOutOptions options;
                    WriteAnsysModel(out, model, options, 1, KTools::String("unheld.cdb"));
                }
            } catch (const KTools::ExceptBase& e) {
                said = e.Message().CStr();
            }
            EXPECT_NE(said.find(std::string(code) + " deck not written: load "), std::string::npos) << code << ": " << said;
            EXPECT_NE(said.find(c.kind), std::string::npos) << code << ": " << said;
        }
    }
}

// The NASTRAN cube of one CHEXA at (0..1)^3, density 2, with the case control `control` in its
// one subcase and `cards` in its bulk data.
std::string NastranCube(const std::string& control, const std::string& cards)
{
    return "SOL 101\nCEND\nSUBCASE 1\nSPC = 1\n" + control + "BEGIN BULK\n"
           "GRID,1,,0.,0.,0.\nGRID,2,,1.,0.,0.\nGRID,3,,1.,1.,0.\nGRID,4,,0.,1.,0.\n"
           "GRID,5,,0.,0.,1.\nGRID,6,,1.,0.,1.\nGRID,7,,1.,1.,1.\nGRID,8,,0.,1.,1.\n"
           "CHEXA,1,1,1,2,3,4,5,6,+H\n+H,7,8\nPSOLID,1,1\nMAT1,1,2.1e5,,0.3,2.,1.e-5\nSPC1,1,123,1,2,3,4\n" +
           cards + "ENDDATA\n";
}

// The ANSYS cube: one SOLID185 on nodes 1 to 8 at the NASTRAN cube's positions, density 2, and
// `loads` in its one load step.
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
    deck += "\n      -1\nMP,EX,1,2.1E5\nMP,PRXY,1,0.3\nMP,DENS,1,2.\nFINISH\n/SOLU\nD,1,ALL,0\nD,2,ALL,0\n" + loads +
            "LSWRITE,1\nFINISH\n";
    return deck;
}

// The temperature of each node in the last step that sets one, from the conditions the model
// holds (a table over nodes, or one value on a node set): the step's field, not the starting
// temperature an ABAQUS deck gives before its steps.
std::map<int, double> NodeTemperatures(const FemModel& model)
{
    std::map<int, double> out;
    for (int s = model.loadSteps.Count() - 1; s >= 0 && out.empty(); --s)
        for (const int id : model.loadSteps[s].conditionIds) {
            const BoundCond* bc = model.boundConds.Lookup(id);
            if (bc == nullptr || (bc->type != BoundCond::kTempTable && bc->type != BoundCond::kTemp)) continue;
            const FemModel::IdSet* set = model.FindNodeSetById(bc->targetId);
            if (set == nullptr) continue;
            if (bc->type == BoundCond::kTempTable) {
                if (bc->tableIndex < 0 || bc->tableIndex >= set->valueTables.Count()) continue;
                const auto& table = set->valueTables[bc->tableIndex];
                for (auto it = table.Begin(); it.Valid(); it.Next()) out[it.Key()] = it.Value();
            } else {
                KTools::List<int> nodes;
                set->GetNodeIds(nodes, true);
                for (const int n : nodes) out[n] = bc->value[0];
            }
        }
    return out;
}

// A NASTRAN deck's temperatures come into the ABAQUS deck written of it, node by node as the
// TEMP card gives them (the starting temperature, which the deck leaves to NASTRAN's default,
// written before the steps).
TEST(LoadBalanceCarried, NastranTemperaturesAreWrittenAsAbaqusTemperatures)
{
    KelTest::LogCapture log;
    FemModel model;
    const std::string path = Scratch("temp.bdf", NastranCube("TEMP(LOAD) = 20\n",
                                                             "TEMP,20,1,100.,2,110.,3,120.\nTEMP,20,4,130.,5,140.,6,150.\n"
                                                             "TEMP,20,7,160.,8,170.\n"));
    std::istringstream unused;
    ASSERT_TRUE(ReadNastranModel(unused, model, path.c_str(), 0, 0)) << log.Text();
    FemModel back;
    const std::string text = WriteAndReadBack(model, "temp_back", back);
    const std::map<int, double> expected = {{1, 100}, {2, 110}, {3, 120}, {4, 130}, {5, 140}, {6, 150}, {7, 160}, {8, 170}};
    EXPECT_EQ(NodeTemperatures(model), expected);
    EXPECT_EQ(NodeTemperatures(back), expected) << text;
}

// An ANSYS deck's ACEL (the acceleration of the frame: gravity acts against it) and OMEGA (about
// the global origin) come into the ABAQUS deck as GRAV and CENTRIF. Mass 2 at the centroid
// (0.5, 0.5, 0.5): ACEL 0, 0, 9.81 weighs F = (0, 0, -19.62); OMEGA 0, 0, 3 pulls
// F = 2 x 9 x (0.5, 0.5, 0) outwards.
TEST(LoadBalanceCarried, AnsysInertiaIsWrittenAsAbaqusBodyLoads)
{
    const struct {
        const char* loads;
        Vec3D force;
    } cases[] = {
        {"ACEL,0,0,9.81\n", Vec3D(0, 0, -19.62)},
        {"OMEGA,0,0,3.\n", Vec3D(9, 9, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.loads);
        KelTest::LogCapture log;
        FemModel model;
        ASSERT_TRUE(ReadAnsysModel(model, Scratch("cube.cdb", AnsysCube(c.loads)).c_str(), kAnsysReadOrdinary, 0, false))
            << log.Text();
        FemModel back;
        const std::string text = WriteAndReadBack(model, "ansys_back", back);
        Vec3D force, moment;
        Total(model, force, moment);
        ExpectNear(force, c.force, "read");
        Total(back, force, moment);
        ExpectNear(force, c.force, text.c_str());
    }
}

// A NASTRAN deck's RFORCE comes into the ABAQUS deck as CENTRIF about the same axis at the same
// speed: through grid G (0: the origin) along R, at w = 2 pi A |R|. A = 0.2387324146378430 with
// R = (0, 0, 2) gives w = 3; mass 2 at the centroid (0.5, 0.5, 0.5) is pulled by
// F = 2 x 9 x (the centroid's offset from the axis).
TEST(LoadBalanceCarried, NastranRotationIsWrittenAsAbaqusCentrifugalLoadAboutItsAxis)
{
    const struct {
        int grid;
        Vec3D force;
    } cases[] = {
        {0, Vec3D(9, 9, 0)},     // the origin
        {2, Vec3D(-9, 9, 0)},    // grid 2 at (1, 0, 0)
        {7, Vec3D(-9, -9, 0)},   // grid 7 at (1, 1, 1)
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.grid);
        KelTest::LogCapture log;
        FemModel model;
        const std::string path =
            Scratch("rforce.bdf", NastranCube("LOAD = 7\n", "RFORCE,7," + std::to_string(c.grid) +
                                                              ",,0.2387324146378430,0.,0.,2.\n"));
        std::istringstream unused;
        ASSERT_TRUE(ReadNastranModel(unused, model, path.c_str(), 0, 0)) << log.Text();
        FemModel back;
        const std::string text = WriteAndReadBack(model, "rforce_back", back);
        Vec3D force, moment;
        Total(model, force, moment);
        ExpectNear(force, c.force, "read");
        Total(back, force, moment);
        ExpectNear(force, c.force, text.c_str());
    }
}

}  // namespace
