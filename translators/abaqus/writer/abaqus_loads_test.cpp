// *BOUNDARY and *CLOAD: the conditions the reader makes, and the lines the writer gives back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ktools/fem/bound_cond.hpp"
#include "ktools/fem/named_values.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/translators/abaqus_test_decks.hpp"

namespace {

using AbaqusTest::Read;
using AbaqusTest::Write;
using KTools::FemModel;
using BoundCond = KTools::FemModel::BoundCond;

// Nodes 1-8 of a unit brick; set A holds nodes 1-4, set B nodes 5-8.
const std::string kBrick = "*NODE\n1,0,0,0\n2,1,0,0\n3,1,1,0\n4,0,1,0\n5,0,0,1\n6,1,0,1\n7,1,1,1\n8,0,1,1\n"
                           "*ELEMENT, TYPE=C3D8, ELSET=EALL\n1, 1, 2, 3, 4, 5, 6, 7, 8\n"
                           "*NSET, NSET=A\n1, 2, 3, 4\n*NSET, NSET=B\n5, 6, 7, 8\n";

using AbaqusTest::Conditions;

TEST(AbaqusLoads, BoundaryBlocksBecomeConditionsOnNodeSets)
{
    const struct {
        const char* block;
        std::vector<std::string> expected;
    } cases[] = {
        // Set lines: one condition per set and degree of freedom, dofs in ascending order.
        {"*BOUNDARY\nA, 1, 2\nB, 3,, 0.5\n", {"2:A:1:0", "2:A:2:0", "2:B:4:0.5"}},
        // Node lines with one value: a set of the block's nodes; with several values, per node.
        {"*BOUNDARY\n1, 1, 1\n2, 1, 1\n5, 3, 3, 0.1\n6, 3, 3, 0.2\n", {"2:disp_3:1:0", "1::4:5=0.1 6=0.2 "}},
        // Node and set lines in one block stay apart: set A's id is not taken for a node.
        {"*BOUNDARY\n7, 1, 1\nA, 1, 1\n", {"2:disp_3:1:0", "2:A:1:0"}},
        // Type codes.
        {"*BOUNDARY\nA, XSYMM\n", {"2:A:1:0", "2:A:32:0", "2:A:64:0"}},
        {"*BOUNDARY\nA, ENCASTRE\n", {"2:A:1:0", "2:A:2:0", "2:A:4:0", "2:A:16:0", "2:A:32:0", "2:A:64:0"}},
        // Temperature and electrical potential.
        {"*BOUNDARY\nA, 11, 11, 20.\nB, 9, 9, 1.5\n", {"20:A:0:20", "30:B:0:1.5"}},
        // An undefined set stops the read, naming it (ConcentratedLoadsByNodeAndBySet).
    };
    for (const auto& c : cases) {
        KelTest::LogCapture log;
        FemModel model;
        ASSERT_TRUE(Read(model, "abaqus_loads_boundary", kBrick + "*STEP\n*STATIC\n" + c.block + "*END STEP\n")) << c.block;
        EXPECT_EQ(Conditions(model, 1), c.expected) << c.block;
    }
}

TEST(AbaqusLoads, BoundaryParametersOpNewAndKeptBlocks)
{
    KelTest::LogCapture log;
    FemModel model;
    ASSERT_TRUE(Read(model, "abaqus_loads_boundary_params",
                     kBrick + "*BOUNDARY\nA, 1, 3\n*STEP\n*STATIC\n*BOUNDARY, OP=NEW\n*BOUNDARY, OP=NEW, AMPLITUDE=Ramp\n"
                              "B, 3, 3, 0.25\n*BOUNDARY, MASS FLOW\n1, 1, 1, 2.\n*END STEP\n"));
    EXPECT_EQ(Conditions(model, 0), (std::vector<std::string>{"2:A:1:0", "2:A:2:0", "2:A:4:0"}));
    EXPECT_EQ(Conditions(model, 1), (std::vector<std::string>{"2:B:4:0.25"}));
    const FemModel::ValueDict* step = model.loadSteps[1].values.get();
    EXPECT_EQ(AbaqusTest::StringValue(step, "has_nonzero_disp"), "yes");
    EXPECT_EQ(log.WarningsContaining("For keyword *BOUNDARY, ignoring parameter: MASS FLOW"), 1);
    const std::string text = Write(model, kAbaqusOutAnalysis);
    // The model data's conditions before the first step, without OP=NEW; the step's kept
    // *Boundary line before its conditions, the MASS FLOW block as text after them.
    EXPECT_NE(text.find("*Boundary, type=displacement\nA, 1, 1, 0.00000000000e+00\nA, 2, 2, 0.00000000000e+00\n"
                        "A, 3, 3, 0.00000000000e+00\n** loading"),
              std::string::npos);
    EXPECT_NE(text.find("*STATIC\n*Boundary, Op=new\n*Boundary, type=displacement, op=NEW, amplitude=Ramp\n"
                        "B, 3, 3, 2.50000000000e-01\n*BOUNDARY, MASS FLOW\n1, 1, 1, 2.\n"),
              std::string::npos);
}

// Fixed temperatures (11) and potentials (9) of the model data hold in every step like its fixed
// displacements: they are written before the first step too, where they were lost.
TEST(AbaqusLoads, ModelDataTemperatureAndPotentialBoundariesWritten)
{
    KelTest::LogCapture log;
    FemModel model;
    ASSERT_TRUE(Read(model, "abaqus_loads_model_temperature",
                     kBrick + "*BOUNDARY\nA, 11, 11, 20.\nB, 9, 9, 1.5\nA, 1, 1\n*STEP\n*HEAT TRANSFER\n"
                              "*BOUNDARY\nB, 11, 11, 100.\n*END STEP\n"));
    const std::string text = Write(model, kAbaqusOutAnalysis);
    const size_t firstStep = text.find("** for load case 1");
    ASSERT_NE(firstStep, std::string::npos);
    const size_t temperature = text.find("*Boundary\nA, 11, 11, 2.00000000000e+01\n");
    const size_t potential = text.find("*Boundary\nB, 9, 9, 1.50000000000e+00\n");
    EXPECT_LT(temperature, firstStep) << text;
    EXPECT_LT(potential, firstStep) << text;
    EXPECT_LT(text.find("*Boundary, type=displacement\nA, 1, 1, 0.00000000000e+00\n"), firstStep);
    EXPECT_GT(text.find("B, 11, 11, 1.00000000000e+02\n"), firstStep);
}

TEST(AbaqusLoads, ConcentratedLoadsByNodeAndBySet)
{
    const struct {
        const char* block;
        std::vector<std::string> expected;
    } cases[] = {
        {"*CLOAD\n5, 1, 2.\n6, 1, 3.\n5, 2, -1.\n5, 1, 4.\n", {"4::1:5=4 6=3 ", "4::2:5=-1 "}},
        {"*CLOAD\nB, 3, -2.5\n", {"4::4:5=-2.5 6=-2.5 7=-2.5 8=-2.5 "}},
        // A node line and a set line: set B's id (2) is no node id.
        {"*CLOAD\n1, 1, 1.\nB, 1, 2.\n", {"4::1:1=1 ", "4::1:5=2 6=2 7=2 8=2 "}},
    };
    for (const auto& c : cases) {
        KelTest::LogCapture log;
        FemModel model;
        ASSERT_TRUE(Read(model, "abaqus_loads_cload", kBrick + "*STEP\n*STATIC\n" + c.block + "*END STEP\n")) << c.block;
        EXPECT_EQ(Conditions(model, 1), c.expected) << c.block;
    }
    // A load the model cannot hold stops the read naming its line, never a load dropped.
    const struct {
        const char* block;
        const char* says;
    } refused[] = {
        {"*CLOAD\n5, 7, 1.\n", "*CLOAD on 5: degree of freedom 7 is no force or moment component (1 to 6)"},
        {"*CLOAD\nNOPE, 1, 1.\n", "*CLOAD node set NOPE not defined; check case/spelling; its load cannot be carried"},
    };
    for (const auto& c : refused) {
        KelTest::LogCapture log;
        FemModel model;
        EXPECT_FALSE(Read(model, "abaqus_loads_cload", kBrick + "*STEP\n*STATIC\n" + c.block + "*END STEP\n")) << c.block;
        EXPECT_NE(log.Text().find(", line "), std::string::npos) << log.Text();
        EXPECT_NE(log.Text().find(c.says), std::string::npos) << log.Text();
    }
    // A support or a temperature on a set the deck does not define is refused the same way,
    // never skipped: the model would be solved without it.
    const struct {
        std::string deck;
        const char* says;
    } unknownSets[] = {
        {kBrick + "*BOUNDARY\nNOPE, 1, 3\n", "*Boundary node set NOPE not defined; check case/spelling; its support"},
        {kBrick + "*STEP\n*STATIC\n*TEMPERATURE\nNOPE, 120.\n*END STEP\n",
         "*TEMPERATURE node set NOPE not defined; check case/spelling; its temperature"},
    };
    for (const auto& c : unknownSets) {
        KelTest::LogCapture log;
        FemModel model;
        EXPECT_FALSE(Read(model, "abaqus_loads_unknown_set", c.deck)) << c.deck;
        EXPECT_NE(log.Text().find(", line "), std::string::npos) << log.Text();
        EXPECT_NE(log.Text().find(c.says), std::string::npos) << log.Text();
    }
    // Loads on the crack faces of a cracked model are left out.
    KelTest::LogCapture log;
    FemModel cracked;
    ASSERT_TRUE(Read(cracked, "abaqus_loads_cload_faces",
                     kBrick + "*NSET, NSET=all_front_nodes\n6\n*CLOAD\n5, 1, 1.\n*STEP\n*STATIC\n*CLOAD\n6, 1, 1.\n7, 1, 1.\nB, 2, 1.\n"
                              "*CLOAD, OP=NEW\n*END STEP\n"));
    EXPECT_EQ(log.WarningsContaining("*CLOAD not part of any *STEP"), 1);
    EXPECT_EQ(Conditions(cracked, 0), (std::vector<std::string>{"4::1:5=1 "}));
    EXPECT_EQ(Conditions(cracked, 1), (std::vector<std::string>{"4::1:7=1 "}));
    const std::string text = Write(cracked, kAbaqusOutAnalysis);
    EXPECT_NE(text.find("*STATIC\n*Cload, Op=new\n*Cload\n7, 1, 1.00000000000e+00\n"), std::string::npos);
    EXPECT_EQ(text.find("5, 1, 1.0"), std::string::npos);  // loads of the model data are not written
}

TEST(AbaqusLoads, KeywordLinesRepeatOnlyWhenTheyOrTheTypeChange)
{
    KelTest::LogCapture log;
    FemModel model;
    ASSERT_TRUE(Read(model, "abaqus_loads_headers",
                     kBrick + "*STEP\n*STATIC\n*CLOAD, AMPLITUDE=R\n5, 1, 1.\n*CLOAD, AMPLITUDE=r\n6, 1, 0.\n7, 1, 1.\n"
                              "*CLOAD\n8, 2, 0.\n*END STEP\n*STEP\n*STATIC\n*CLOAD\n8, 2, 0.\n*END STEP\n"));
    // A condition of a type without writer between two loads: its warning, and a new header.
    const int other = model.AddBoundCond(23, BoundCond::kTargetNodeSet, model.FindNodeSet("A")->id)->id;
    model.loadSteps[1].conditionIds.Insert(1, other);
    model.loadSteps[1].conditionScales.Insert(1, 1.0);
    const std::string text = Write(model, kAbaqusOutAnalysis);
    // Step 1: zero loads are left out, and a per-node load of zeros only writes nothing.
    EXPECT_NE(text.find("*STATIC\n*Cload, amplitude=R\n5, 1, 1.00000000000e+00\n*Cload, amplitude=r\n"
                        "7, 1, 1.00000000000e+00\n*Output"),
              std::string::npos);
    EXPECT_EQ(log.WarningsContaining("Not writing boundary condition data type 23"), 1);
    // Step 2: zeros are written.
    EXPECT_NE(text.find("*STATIC\n*Cload\n8, 2, 0.00000000000e+00\n"), std::string::npos);
}

// Mutated and cut steps, conditions and loads: the read ends as documented (a failure with a
// warning) and what was read is written without a crash.
TEST(AbaqusLoads, MutatedStepsAndLoadsReadAndWriteAsDocumented)
{
    const std::string base = kBrick + "*BOUNDARY\nA, 1, 3\n*STEP, NAME=S, NLGEOM=YES\nTitle\n*STATIC\n0.1, 1.\n"
                                      "*BOUNDARY, OP=NEW\n1, ENCASTRE\n5, 3,, 0.1\n*CLOAD\nB, 1, 1.\n6, 2, 2.\n"
                                      "*OUTPUT, FIELD\n*NODE OUTPUT\nU\n*EL PRINT, ELSET=EALL\nS\n*END STEP\n"
                                      "*STEP\n*FREQUENCY\n4\n*END STEP\n";
    const std::string dir = KelTest::TempDir("abaqus_loads_mutations");
    for (const KelTest::Mutation& m : KelTest::Mutations(base, 300, 5454)) {
        KelTest::WriteFile(dir + "/m.inp", m.text);
        KelTest::LogCapture log;
        FemModel model;
        try {
            if (!ReadAbaqusModel(model, (dir + "/m.inp").c_str(), 0, 0, false)) {
                EXPECT_GE(log.WarningCount(), 1) << m.what;
            }
        } catch (const AbaqusFileStack::FileOpenError&) {
            continue;
        } catch (const KTools::ExceptBase&) {
            continue;
        }
        Write(model, kAbaqusOutAnalysis);
    }
}

}  // namespace

namespace {

// Conditions of several blocks written under one keyword line would be regrouped by degree of
// freedom when read back: the writer opens a new block where the order would change, so a
// written deck read back is written byte for byte the same, with the same conditions.
TEST(AbaqusLoads, BlocksWrittenAsAReadGroupsThem)
{
    const struct {
        const char* what;
        std::string deck;
    } cases[] = {
        {"per-node displacements, then a set's", kBrick + "*BOUNDARY\n1, 1, 3\n2, 2, 3\n*BOUNDARY\nB, 2, 3\n"},
        {"a set's displacements, then per-node ones", kBrick + "*BOUNDARY\nB, 1, 2\n*BOUNDARY\n1, 1, 1\n"},
        {"one set twice", kBrick + "*BOUNDARY\nA, 2, 2\n*BOUNDARY\nB, 1, 1\nA, 2, 2, 0.5\n"},
        {"forces of two blocks on one degree of freedom",
         kBrick + "*STEP\n*STATIC\n*CLOAD\n1, 1, 2.\n2, 2, 3.\n*CLOAD\n5, 1, -1.\nA, 3, 4.\n*END STEP\n"},
    };
    // With a section: a deck without one is written with a placeholder section first.
    const std::string section = "*MATERIAL, NAME=M\n*ELASTIC\n1., 0.3\n*SOLID SECTION, ELSET=EALL, MATERIAL=M\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        KelTest::LogCapture log;
        FemModel first;
        ASSERT_TRUE(Read(first, "abaqus_blocks", section + c.deck));
        const std::string text = Write(first, kAbaqusOutAnalysis);
        FemModel second;
        ASSERT_TRUE(Read(second, "abaqus_blocks_back", text));
        for (int step = 0; step < first.loadSteps.Count(); ++step)
            EXPECT_EQ(Conditions(second, step).size(), Conditions(first, step).size()) << step;
        EXPECT_EQ(AbaqusTest::FirstDifferentRawLine(Write(second, kAbaqusOutAnalysis), text), "") << text;
    }
}

}  // namespace
