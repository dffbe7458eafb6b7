// Steps and output requests: the step header kept as text and written back, the kept blocks of
// a step in their places, the default output requests, and the steps the crack-face traction
// feature adds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ktools/fem/named_values.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/translators/abaqus_test_decks.hpp"

namespace {

using AbaqusTest::Read;
using AbaqusTest::StringValue;
using AbaqusTest::Write;
using KTools::FemModel;

const std::string kTet = "*NODE, NSET=NALL\n1, 0, 0, 0\n2, 1, 0, 0\n3, 0, 1, 0\n4, 0, 0, 1\n"
                         "*ELEMENT, TYPE=C3D4, ELSET=EALL\n1, 1, 2, 3, 4\n";

std::vector<std::string> Lines(const FemModel::ValueDict* values, const char* name)
{
    std::vector<std::string> out;
    if (values == nullptr || !values->Contains(name)) return out;
    for (const KTools::String& line : *FemModel::GetStringListValue(*values, name)) out.push_back(line.CStr());
    return out;
}

const FemModel::ValueDict* Step(const FemModel& model, int i) { return model.loadSteps[i].values.get(); }

// The text of `text` from the line that starts with `from` to the end.
std::string From(const std::string& text, const std::string& from)
{
    const size_t at = text.find(from);
    return at == std::string::npos ? std::string() : text.substr(at);
}

TEST(AbaqusSteps, HeaderLinesAreKeptAndEquilibrateMakesNoStep)
{
    FemModel model;
    ASSERT_TRUE(Read(model, "abaqus_steps_header",
                     kTet + "*STEP, NAME=equilibrate\n*STATIC\n*BOUNDARY\n1, 1, 3\n*END STEP\n"
                            "*STEP, PERTURBATION, NLGEOM\nA title line\n\n*STATIC\n0.1, 1.0\n*BOUNDARY\n1, 1, 3\n*END STEP\n"
                            "*STEP, NAME=Modes\n*FREQUENCY\n10\n 20, 30\n*END STEP\n"
                            "*STEP\n*HEAT TRANSFER, STEADY STATE\n1., 1.\n*END STEP\n"));
    ASSERT_EQ(model.loadSteps.Count(), 4);
    const FemModel::ValueDict* first = Step(model, 1);
    EXPECT_EQ(model.loadSteps[1].name, KTools::String());
    EXPECT_EQ(StringValue(first, "Step"), "*STEP, PERTURBATION, NLGEOM");
    EXPECT_EQ(StringValue(first, "Perturbation"), "yes");
    EXPECT_EQ(StringValue(first, "Nlgeom"), "<none>");
    EXPECT_EQ(Lines(first, "StepSubhead"), std::vector<std::string>{"A title line"});
    EXPECT_EQ(StringValue(first, "StepSolve"), "*STATIC");
    EXPECT_EQ(StringValue(first, "StepIncrement"), "0.1, 1.0");
    // The *BOUNDARY after the increment line is the dispatcher's again.
    EXPECT_EQ(model.loadSteps[1].conditionIds.Count(), 3);

    const FemModel::ValueDict* modes = Step(model, 2);
    EXPECT_EQ(model.loadSteps[2].name, KTools::String("Modes"));
    EXPECT_EQ(Lines(modes, "StepExtra"), (std::vector<std::string>{"10", " 20, 30"}));
    EXPECT_EQ(StringValue(modes, "modal_step"), "yes");
    EXPECT_EQ(StringValue(modes, "StepIncrement"), "<none>");
    EXPECT_EQ(StringValue(&model.modelValues, "modal_analysis"), "yes");

    // Other procedures (heat transfer, buckling, ...) are kept with the header too: kept as a
    // block of the step they would be written after the step's loads.
    const FemModel::ValueDict* heat = Step(model, 3);
    EXPECT_EQ(StringValue(heat, "StepSolve"), "*HEAT TRANSFER, STEADY STATE");
    EXPECT_EQ(Lines(heat, "StepExtra"), (std::vector<std::string>{"1., 1."}));
    EXPECT_EQ(Lines(heat, "pass_through_blocks").size(), 0u);

    // Written back in the order they were read.
    const std::string text = Write(model, kAbaqusOutAnalysis);
    EXPECT_NE(text.find("** for load case 1\n*STEP, PERTURBATION, NLGEOM\nA title line\n*STATIC\n0.1, 1.0\n"),
              std::string::npos);
    EXPECT_NE(text.find("*STEP, NAME=Modes\n*FREQUENCY\n10\n 20, 30\n"), std::string::npos);
    EXPECT_NE(text.find("*STEP\n*HEAT TRANSFER, STEADY STATE\n1., 1.\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("equilibrate"), std::string::npos);
}

TEST(AbaqusSteps, OutputRequestsAndKeptBlocksInTheirPlaces)
{
    KelTest::LogCapture log;
    FemModel model;
    ASSERT_TRUE(Read(model, "abaqus_steps_output",
                     kTet + "*NODE PRINT\nU\n*STEP\n*STATIC\n*RESTART, WRITE\n*DLOAD\nEALL, P1, 1.\n"
                            "*NODE PRINT, NSET=NALL\nU\n*EL PRINT, ELSET=eall\nS\n*EL PRINT, ELSET=GONE\nS\n"
                            "*OUTPUT, FIELD\n*NODE OUTPUT\nU, NT\n*ELEMENT OUTPUT\nS, E\n*CONTACT OUTPUT\nCSTRESS\n"
                            "*OUTPUT, FIELD\n*NODE OUTPUT\nRF\n*OUTPUT, HISTORY, FREQUENCY=1\n*NODE FILE\nU\n"
                            "*END STEP\n"));
    // The request before the step is dropped; the second field request with a warning.
    EXPECT_EQ(Lines(Step(model, 0), "pass_through_blocks").size(), 0u);
    EXPECT_EQ(log.WarningsContaining("Only one *output, FIELD per load step supported"), 1);
    const std::vector<std::string> keys = Lines(Step(model, 1), "pass_through_blocks");
    // The *DLOAD block is a load of the step, not a kept block.
    ASSERT_GE(keys.size(), 6u);
    EXPECT_EQ(Lines(Step(model, 1), keys[4].c_str()),
              (std::vector<std::string>{"*OUTPUT, FIELD", "*NODE OUTPUT", "U, NT", "*ELEMENT OUTPUT", "S, E",
                                        "*CONTACT OUTPUT", "CSTRESS"}));

    AbaqusOutOptions options;
    options.contour_integral = true;  // element output wanted: the field block asks for S and E
    const std::string text = From(Write(model, kAbaqusOutAnalysis, options), "*STATIC");
    EXPECT_EQ(text,
              "*STATIC\n"
              "*Dload\n1, P1, 1.00000000000e+00\n"
              "*RESTART, WRITE\n*NODE PRINT, NSET=NALL\nU\n*EL PRINT, ELSET=eall\nS\n"
              "*OUTPUT, FIELD\n*NODE OUTPUT\nU, NT\n*ELEMENT OUTPUT\nS, E\n*CONTACT OUTPUT\nCSTRESS\n"
              "*OUTPUT, HISTORY, FREQUENCY=1\n*NODE FILE\nU\n*END STEP\n");
    // In output mode 0 the kept blocks stay out; the output requests do not.
    const std::string intermediate = From(Write(model, kAbaqusOutIntermediate), "*STATIC");
    EXPECT_EQ(intermediate.find("*RESTART"), std::string::npos);
    EXPECT_NE(intermediate.find("*OUTPUT, FIELD"), std::string::npos);
}

TEST(AbaqusSteps, DefaultRequestsForWhatTheFieldBlockLacks)
{
    // The initial stress marked on the model (1) or read from the deck's own card, which marks the
    // base load step (2).
    const struct {
        const char* request;
        int initialStress;
        const char* expected;
    } cases[] = {
        {"", 0, "*Output, field\n*Node Output\nU, NT, RF, CF \n*END STEP\n"},
        {"", 1, "*Output, field\n*Node Output\nU, NT, RF, CF \n*Element Output\nE, EE, THE, ENER, S \n*END STEP\n"},
        {"", 2, "*Output, field\n*Node Output\nU, NT, RF, CF \n*Element Output\nE, EE, THE, ENER, S \n*END STEP\n"},
        {"*OUTPUT, FIELD\n*NODE OUTPUT\nU, RF\n", 0, "*OUTPUT, FIELD\n*NODE OUTPUT\nU, RF\n*END STEP\n"},
        {"*OUTPUT, FIELD\n*NODE OUTPUT\nU, RF\n", 1,
         "*OUTPUT, FIELD\n*NODE OUTPUT\nU, RF\n*Element Output\nS, E, ENER, THE, EE \n*END STEP\n"},
        // FIELD after another parameter still makes the field block, its requests with it.
        {"*OUTPUT, FREQUENCY=10, FIELD\n*NODE OUTPUT\nU\n", 0, "*OUTPUT, FREQUENCY=10, FIELD\n*NODE OUTPUT\nU\n*END STEP\n"},
    };
    for (const auto& c : cases) {
        FemModel model;
        const std::string card = c.initialStress == 2 ? "*INITIAL CONDITIONS, TYPE=STRESS, USER\n" : "";
        ASSERT_TRUE(
            Read(model, "abaqus_steps_defaults", kTet + card + "*STEP\n*STATIC\n" + c.request + "*END STEP\n"));
        if (c.initialStress == 1) FemModel::SetStringValue(model.modelValues, "initial_conditions_stress", "yes");
        EXPECT_EQ(From(Write(model, kAbaqusOutAnalysis), "*STATIC\n").substr(8), c.expected) << c.request;
    }
}

TEST(AbaqusSteps, CrackFaceTractionStepBorrowsTheRequestsOfTheLastOrdinaryStep)
{
    FemModel model;
    ASSERT_TRUE(Read(model, "abaqus_steps_cft",
                     kTet + "*STEP, NAME=Load-1\n*STATIC\n*END STEP\n"
                            "*STEP, name=Load-2, nlgeom=YES, inc=500\n*STATIC\n0.5, 1.\n*FILE FORMAT, ASCII\n"
                            "*OUTPUT, FIELD\n*NODE OUTPUT\nU\n*NODE FILE\nU\n*END STEP\n"));
    FemModel::LoadStep* added = model.AddLoadStep();
    FemModel::SetIntValue(added->values.Ensure(), "CFT_new_load_step", 1);
    FemModel::SetStringValue(*added->values, "CFT_temp_source", "CONSTANT");
    FemModel::SetFloatValue(*added->values, "CFT_constant_temp", 20.0);
    const std::string text = From(Write(model, kAbaqusOutAnalysis), "** for load case 3");
    EXPECT_EQ(text, "** for load case 3\n*STEP, Name=Step-CFT-3, NLGEOM=YES, INC=500\n*STATIC\n0.5, 1.\n"
                    "*DLOAD, OP=NEW \n*DSLOAD, OP=NEW \n*TEMPERATURE, op=new \nall_nodes, 2.00000000000e+01\n"
                    "*OUTPUT, FIELD\n*NODE OUTPUT\nU\n*NODE FILE\nU\n*END STEP\n");

    // A crack-face traction step as the first step: the step line of its own.
    FemModel lone;
    ASSERT_TRUE(Read(lone, "abaqus_steps_cft_lone", kTet));
    FemModel::SetIntValue(lone.AddLoadStep()->values.Ensure(), "CFT_new_load_step", 1);
    EXPECT_NE(Write(lone, kAbaqusOutAnalysis).find("*Step, name=Step-CFT-1, nlgeom=NO\n*Static \n1., 1., 1e-05, 1. \n"),
              std::string::npos);
}

TEST(AbaqusSteps, ForcedNlgeomAndModelChanges)
{
    FemModel model;
    ASSERT_TRUE(Read(model, "abaqus_steps_nlgeom",
                     kTet + "*STEP, name=S1, nlgeom=NO\n*STATIC\n*END STEP\n*STEP, NLGEOM=YES\n*STATIC\n*END STEP\n"
                            "*STEP\n*STATIC\n*END STEP\n"));
    FemModel::ModelChange change;
    change.action = "REMOVE";
    change.firstNames = {"A", "B"};
    change.secondNames = {"C"};
    model.loadSteps[1].modelChanges.Append(change);
    AbaqusOutOptions options;
    options.crack_face_contact = true;
    options.crack_contact.nlgeom = true;
    const std::string text = Write(model, kAbaqusOutAnalysis, options);
    EXPECT_NE(text.find("*STEP, NAME=S1, Nlgeom=yes\n*STATIC\n*MODEL CHANGE, REMOVE\nA,\nB,\n"), std::string::npos);
    EXPECT_NE(text.find("*STEP, NLGEOM=YES\n*STATIC\n"), std::string::npos);
    EXPECT_NE(text.find("*STEP, Nlgeom=yes\n*STATIC\n"), std::string::npos);
    // Crack-face contact asks for contact output in every step.
    EXPECT_NE(text.find("*Contact Output\nCSTRESS, CDISP, CSTATUS, CFORCE, CNAREA  \n*END STEP\n"), std::string::npos);
}

TEST(AbaqusSteps, OneLineBlocksAreNotRepeatedWithinAStep)
{
    FemModel model;
    ASSERT_TRUE(Read(model, "abaqus_steps_oneline",
                     kTet + "*STEP\n*STATIC\n*RESTART, WRITE\n*RESTART, WRITE\n*END STEP\n"
                            "*STEP\n*STATIC\n*RESTART, WRITE\n*END STEP\n"));
    const std::string text = Write(model, kAbaqusOutAnalysis);
    size_t count = 0;
    for (size_t at = text.find("*RESTART"); at != std::string::npos; at = text.find("*RESTART", at + 1)) ++count;
    EXPECT_EQ(count, 2u);
}

}  // namespace

namespace {

// A buckling step's loads follow its procedure line, as in the deck read: written before it,
// the solver takes them as loads of no procedure and the buckling factor is lost.
TEST(AbaqusSteps, BucklingProcedureComesBeforeTheLoads)
{
    KelTest::LogCapture log;
    FemModel model;
    ASSERT_TRUE(Read(model, "abaqus_steps_buckle", kTet + "*STEP\n*BUCKLE\n2\n*CLOAD\n1, 3, -1.\n*END STEP\n"));
    const std::string text = Write(model, kAbaqusOutAnalysis);
    const size_t procedure = text.find("*BUCKLE\n2\n");
    ASSERT_NE(procedure, std::string::npos) << text;
    const size_t load = text.find("*Cload");
    ASSERT_NE(load, std::string::npos) << text;
    EXPECT_LT(procedure, load) << text;
}

}  // namespace
