// CP lines written back and the clearing lines at the start of a load step, with the expected
// deck text written out by hand.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "ktools/fem/constraint.hpp"
#include "testsupport/translators/ansys_control_testing.hpp"
#include "testsupport/log_capture.hpp"
#include "translators/ansys/writer/ansys_model_writer.hpp"
#include "translators/ansys/writer/ansys_out_options.hpp"

namespace {

using KTools::FemModel;
using KTools::String;

/// The clearing lines of load step `step` of `model`.
std::string Clearing(FemModel& model, int step, bool cteZeroed = false)
{
    // Each call builds its own stream and writer, so no text or flag carries over from one call to
    // the next; only changes to the model do.
    std::ostringstream out;
    AnsysOutOptions options;
    AnsysModelWriter writer(out, &model, &options, 0);
    writer.currentStep = step;
    writer.cteZeroed = cteZeroed;
    writer.WriteLoadStepClearing();
    return out.str();
}

// Steps are added until the index exists: step 3 needs a count of 4. Asking again for a step that
// is there adds none, so a test can call this repeatedly to add marks to the same step.
FemModel::ValueDict& StepValues(FemModel& model, int step)
{
    while (model.loadSteps.Count() <= step) model.AddLoadStep();
    return model.GetLoadStep(step)->values.Ensure();
}

// What a crack-face step writes whatever its temperature source. An lsclear line comes before this
// text, the temperature lines after it.
const char* const kCftFixed =
    "/COM, clear any forces or pressures\nfdele,all,all,all\nsfedele,all,all,all\n/COM, clear any rotation etc\n"
    "acel,0,0,0\nomega,0,0,0\ndomega,0,0,0\ncgloc,0,0,0\ncgomega,0,0,0\ndcgomg,0,0,0\n";

TEST(AnsysWriterCouplings, CpLinesAreWrittenBackUnchangedInReadOrder)
{
    FemModel model;
    KTools::List<String> pairs;
    pairs.Append(String("CP,1,2,UX,0,5,6"));
    pairs.Append(String("CP,2,2,UX,0,7,8"));
    KTools::List<String> single;
    single.Append(String("CP,3,3,UX,0,10,11,12"));
    // Set 1 holds two lines and set 2 one, so the expected text shows both the order of the sets
    // and the order of the lines within a set.
    FemModel::SetStringListValue(model.AddCoupledNodeSet(1, String("cp_low_1"), String("cp_high_1"))->values.Ensure(),
                                 "CP_data", pairs);
    FemModel::SetStringListValue(model.AddCoupledNodeSet(2, String("cpdof_2"))->values.Ensure(), "CP_data", single);
    // A set without CP lines is passed over: three sets, yet only the three lines of the first two
    // come out.
    model.AddCoupledNodeSet(3, String("no_lines"));
    std::ostringstream out;
    AnsysOutOptions options;
    AnsysModelWriter writer(out, &model, &options, 0);
    writer.WriteCouplings();
    EXPECT_EQ(out.str(), "CP,1,2,UX,0,5,6\nCP,2,2,UX,0,7,8\nCP,3,3,UX,0,10,11,12\n");
}

TEST(AnsysWriterCouplings, ReadCpLinesComeBackUnchanged)
{
    // The same three lines go in and are expected back, with sets of different sizes and two
    // labels, so any regrouping or reformatting on the way would show.
    AnsysControlTesting::ProbedDeck deck(
        AnsysControlTesting::DeckFile("CP,1,3,UX,0,10,11,12\nCP,2,2,UX,0,5,6\nCP,3,2,UY,0,7,8\n", "ansys_couple_write"));
    KelTest::LogCapture log;
    deck.Read();
    std::ostringstream out;
    AnsysOutOptions options;
    AnsysModelWriter writer(out, &deck.model, &options, 0);
    writer.WriteCouplings();
    EXPECT_EQ(out.str(), "CP,1,3,UX,0,10,11,12\nCP,2,2,UX,0,5,6\nCP,3,2,UY,0,7,8\n");
}

TEST(AnsysWriterCouplings, DeleteMarksInTheirFixedOrder)
{
    FemModel model;
    // A model to which no step was added still answers for step 0, and with no marks nothing is
    // written.
    EXPECT_EQ(Clearing(model, 0), "");
    FemModel::ValueDict& values = StepValues(model, 1);
    // The force mark is set before the displacement mark, yet ddele is expected first.
    FemModel::SetStringValue(values, "delete_force", "all,all,all");
    FemModel::SetStringValue(values, "delete_disp", "all,all,all");
    EXPECT_EQ(Clearing(model, 1), "ddele,all,all,all\nfdele,all,all,all\n");
    FemModel::SetStringValue(values, "delete_bodyforce", "all,all,all");
    FemModel::SetStringValue(values, "delete_sfe", "all,all,all");
    FemModel::SetStringValue(values, "lsclear", "all");
    // With all five marks the text has six lines, because the body-force mark gives two: bfdele
    // for nodes and bfedele for elements.
    EXPECT_EQ(Clearing(model, 1),
              "lsclear,all\nddele,all,all,all\nsfedele,all,all,all\nfdele,all,all,all\nbfdele,all,all\nbfedele,all,all\n");
}

TEST(AnsysWriterCouplings, CrackFaceStepTemperatureSources)
{
    FemModel model;
    FemModel::ValueDict& values = StepValues(model, 1);
    FemModel::SetStringValue(values, "CFT_new_load_step", "1");
    // A source the writer has no branch for. It adds nothing, not even the "retained" note, which
    // a crack-face step writes when the source is missing or is PRIOR_LS without a step number.
    FemModel::SetStringValue(values, "CFT_temp_source", "DTP_LS");
    EXPECT_EQ(Clearing(model, 1), kCftFixed);
    FemModel::SetStringValue(values, "CFT_temp_source", "CONSTANT");
    EXPECT_EQ(Clearing(model, 1), kCftFixed);  // no value given
    FemModel::SetFloatValue(values, "CFT_constant_temp", 20.5);
    EXPECT_EQ(Clearing(model, 1), std::string(kCftFixed) + "bf,all,TEMP,20.5\n");
    // The constant temperature of 20.5 is still in the values but no longer read, because the
    // source alone picks the branch. Without a step number the general note is expected.
    FemModel::SetStringValue(values, "CFT_temp_source", "PRIOR_LS");
    EXPECT_EQ(Clearing(model, 1), std::string(kCftFixed) + "/COM, bf temps from previous load step retained\n");
    FemModel::SetIntValue(values, "CFT_loadstep_temp", 3);
    EXPECT_EQ(Clearing(model, 1),
              std::string(kCftFixed) + "/COM, bf temps from load step 3\n/COM, not handled yet \n");
    // MESH_FILE without a file adds nothing; the step number 3 set above belongs to PRIOR_LS and
    // is ignored here.
    FemModel::SetStringValue(values, "CFT_temp_source", "MESH_FILE");
    EXPECT_EQ(Clearing(model, 1), kCftFixed);
    // The file entry only has to be present: its name does not appear in the expected text.
    FemModel::SetStringValue(values, "CFT_file_temp", "temps.txt");
    FemModel::SetStringValue(values, "lsclear", "all");
    EXPECT_EQ(Clearing(model, 1), std::string("lsclear,all\n") + kCftFixed +
                                      "/COM, delete existing bf temps\nbfdele,all,all\nbfedele,all,all\n"
                                      "/COM, add bf temps from external file\n");
    // With the source gone, the step falls back to the note with the commented-out bf line, though
    // the temperature, step number and file are all still set.
    values.Remove(String("CFT_temp_source"));
    EXPECT_EQ(Clearing(model, 1), std::string("lsclear,all\n") + kCftFixed +
                                      "/COM, bf temps from previous load step retained\n"
                                      "/COM, uncomment the next line to change all temp\n/COM, bf,all,TEMP,0\n");
}

TEST(AnsysWriterCouplings, ThermalExpansionOffIsZeroedOnce)
{
    FemModel model;
    FemModel::ValueDict& values = StepValues(model, 1);
    FemModel::SetStringValue(values, "CFT_new_load_step", "1");
    FemModel::SetStringValue(values, "CFT_temp_source", "DTP_LS");
    FemModel::SetIntValue(values, "CFT_allow_therm_expan", 0);
    // Already zeroed: nothing more than the fixed lines.
    EXPECT_EQ(Clearing(model, 1, true), kCftFixed);
    // A writer of its own instead of the helper, since cteZeroed has to be read after the call.
    // The flag starts out unset here and is expected to be set by the write.
    std::ostringstream out;
    AnsysOutOptions options;
    AnsysModelWriter writer(out, &model, &options, 0);
    writer.currentStep = 1;
    writer.WriteLoadStepClearing();
    EXPECT_TRUE(writer.cteZeroed);
}

TEST(AnsysWriterCouplings, ForcesOfPreviousCrackFaceStepNotDeletedAreWarned)
{
    FemModel model;
    // Step 2 carries the crack-face mark and step 3 is the one written, so the check finds the
    // mark one step back.
    FemModel::SetStringValue(StepValues(model, 2), "CFT_added_to_load_step", "1");
    FemModel::SetStringValue(StepValues(model, 3), "delete_disp", "all,all,all");
    {
        KelTest::LogCapture log;
        EXPECT_EQ(Clearing(model, 3), "ddele,all,all,all\n");
        // The warning goes to the log only; the deck text holds just the ddele line.
        EXPECT_EQ(log.Warnings("CFT forces from previous load step not deleted"), 1);
    }
    // The same step now deletes the forces itself, which silences the warning. A new capture
    // starts the count afresh.
    FemModel::SetStringValue(StepValues(model, 3), "delete_force", "all,all,all");
    {
        KelTest::LogCapture log;
        Clearing(model, 3);
        EXPECT_EQ(log.Warnings("CFT forces from previous load step not deleted"), 0);
    }
}

}  // namespace
