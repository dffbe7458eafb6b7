/*
 * Exercises the page rules by filling a record by hand, asking the Valid functions on both sides
 * of their limits and then inspecting what the builders made. Results are checked twice where it
 * matters: as fields of the event in memory, and as the complete text the schedule writes. Written
 * produces that text and Framed supplies the fixed lines around a single event, so an expected
 * string spells out only the event itself. The records are local to each test, so the tests share
 * no state and can run in any order.
 */
#include "gui/load_schedule/models/simple_page_rules.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

using Item = LoadStepList::LoadStepItem;

// Writes to a string stream, so a comparison covers keywords, order and indentation without
// touching a file.
std::string Written(const FatigueLoadSchedule& schedule)
{
    std::ostringstream out;
    schedule.Write(out, "");
    return out.str();
}

// A list of one item. The fixed 1.0, 1.0 and 0.0 appear as the closing \"1 1 0\" of the ONE_STEP
// lines, so Steps(2, FINAL) is written as \"2 FINAL 1 1 0\".
LoadStepList Steps(int step, int subStep)
{
    LoadStepList list;
    list.items.Append(Item(step, subStep, 1.0, 1.0, 0.0));
    return list;
}

// The head and tail of a written schedule around its one event, the root repeating `root`.
std::string Framed(const std::string& root, const std::string& event)
{
    // NUM_CHILDREN is fixed at 1, so this frame fits only schedules with one event. `root` is
    // inserted as text, which lets it be a number or FOREVER.
    return "FATIGUE_LOAD_SCHEDULE\n"
           "(\n"
           "    VERSION: 2\n"
           "    SCHEDULE (\n"
           "    REPEAT_COUNT: " + root + "\n"
           "        NUM_CHILDREN: 1\n" + event +
           "    )\n"
           ")\n";
}

// One value changes between checks, so each answer can be traced to a single condition: first the
// ratio, then the count, then the mode.
TEST(ConstAmpSingle, RatioBelowOneAndACountEnableFinish)
{
    KelLoad::SimpleScheduleData data(2);
    data.primarySteps = Steps(2, LoadStepList::FINAL);
    data.repeatCount.Set(1);
    // The limit itself is refused; 0.999 below lies just inside it.
    data.stressRatio.Set(1.0);
    EXPECT_FALSE(KelLoad::ConstAmpSingleValid(data));
    data.stressRatio.Set(0.999);
    EXPECT_TRUE(KelLoad::ConstAmpSingleValid(data));
    data.stressRatio.Set(-1.0);
    EXPECT_TRUE(KelLoad::ConstAmpSingleValid(data));
    data.repeatCount.Set(0);
    EXPECT_FALSE(KelLoad::ConstAmpSingleValid(data));
    // The count is still 0 here, which shows that forever mode overrides it.
    data.repeatMode.Set(1);
    EXPECT_TRUE(KelLoad::ConstAmpSingleValid(data));
}

// Forever is -1 in memory and the word FOREVER in the text; both forms are checked. The event
// itself keeps a repeat count of 1.
TEST(ConstAmpSingle, RepeatForeverRepeatsTheRootForever)
{
    KelLoad::SimpleScheduleData data(2);
    data.primarySteps = Steps(2, LoadStepList::FINAL);
    data.stressRatio.Set(0.999);
    data.repeatMode.Set(1);
    KelLoad::BuildConstAmpSingle(data);
    // ASSERT ends the test here on a null schedule, before the lines below dereference it.
    ASSERT_NE(data.schedule, nullptr);
    EXPECT_EQ(data.schedule->root->repeatCount, -1);
    EXPECT_EQ(Written(*data.schedule), Framed("FOREVER",
                                              "        SIMPLE_CYCLIC (\n"
                                              "            REPEAT_COUNT: 1\n"
                                              "            R: 0.999\n"
                                              "            KMAX: \n"
                                              "                ONE_STEP: 2 FINAL 1 1 0\n"
                                              "        )\n"));
}

TEST(ConstAmpMult, BlocksBecomeEventsUnderARootRepeatedOnce)
{
    KelLoad::SimpleScheduleData data(2);
    data.primarySteps = Steps(1, -1);
    // The second block's 2500.9 cycles must become 2500, which shows truncation; rounding would
    // give 2501.
    KelLoad::BuildConstAmpMult(data, {0.1, 0.5, 0.0}, {1000.0, 2500.9, 10.0});
    ASSERT_EQ(data.schedule->root->children.Count(), 3);
    EXPECT_EQ(data.schedule->root->children[1]->repeatCount, 2500);
    EXPECT_EQ(data.schedule->root->repeatCount, 1);
}

// Both lists start with the same single step, so only their equality can hold the page back: the
// count of 4 is already valid. Changing the minimum to step 2 is enough to enable it.
TEST(NonProp, EqualListsKeepFinishDisabled)
{
    KelLoad::SimpleScheduleData data(2);
    data.primarySteps = Steps(1, -1);
    data.minSteps = Steps(1, -1);
    data.repeatCount.Set(4);
    EXPECT_FALSE(KelLoad::NonPropValid(data));
    data.minSteps = Steps(2, -1);
    EXPECT_TRUE(KelLoad::NonPropValid(data));
    KelLoad::BuildNonProp(data);
    EXPECT_EQ(Written(*data.schedule), Framed("4",
                                              "        NON_PROP_CYCLIC (\n"
                                              "            REPEAT_COUNT: 1\n"
                                              "            KMAX: \n"
                                              "                ONE_STEP: 1 NONE 1 1 0\n"
                                              "            KMIN: \n"
                                              "                ONE_STEP: 2 NONE 1 1 0\n"
                                              "        )\n"));
}

// Two ranges with counts 1 and 2. The cycle number 3 is set by hand to their sum, so a change to
// either count must change it too.
LoadSpectrum TwoRanges()
{
    LoadSpectrum s;
    LoadSpectrum::SpectrumItem a;
    a.smax = 2;
    a.smin = 1;
    a.count = 1;
    LoadSpectrum::SpectrumItem b;
    b.smax = 3;
    b.smin = 0;
    b.count = 2;
    s.ranges.Append(a);
    s.ranges.Append(b);
    s.hasRepeats = true;
    s.numCycles = 3;
    return s;
}

// The forever value belongs to the event, as passes through the spectrum, and the root must stay
// at 1. This is the reverse of the constant-amplitude case.
TEST(SimpleSpectrum, ForeverRepeatsTheEventAndTheRootOnce)
{
    KelLoad::SimpleScheduleData data(2);
    data.primarySteps = Steps(1, -1);
    data.repeatMode.Set(1);
    EXPECT_FALSE(KelLoad::SimpleSpectrumValid(data));  // no spectrum yet
    data.spectrum = TwoRanges();
    EXPECT_TRUE(KelLoad::SimpleSpectrumValid(data));
    KelLoad::BuildSimpleSpectrum(data);
    ASSERT_EQ(data.schedule->root->children.Count(), 1);
    // The children are reached through their base type, so the cast both proves the event's kind
    // and gives access to CyclesPerPass.
    auto* event = dynamic_cast<SpectrumEvent*>(data.schedule->root->children[0].get());
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->repeatCount, -1);
    EXPECT_EQ(data.schedule->root->repeatCount, 1);
    EXPECT_EQ(event->CyclesPerPass(), 3);
    EXPECT_EQ(Written(*data.schedule), Framed("1",
                                              "        SPECTRUM (\n"
                                              "            REPEAT_COUNT: FOREVER\n"
                                              "            NUM_SPECTRA: 1\n"
                                              "                ONE_STEP: 1 NONE 1 1 0\n"
                                              "                SPECTRUM\n"
                                              "                (\n"
                                              "                    CURRENT: 0 0\n"
                                              "                    NUM_RANGES: 2\n"
                                              "                    2 1 1\n"
                                              "                    3 0 2\n"
                                              "                )\n"
                                              "        )\n"));
}

// Each list has two entries after one is appended to the new event's own, so -1 must reach index 1
// and leave index 0 untouched.
TEST(SpectrumSetters, NegativeIndicesCountFromTheEnd)
{
    SpectrumEvent event;
    event.spectra.AppendDefault();
    event.spectrumCases.AppendDefault();
    KelLoad::SetSpectrumCases(event, -1, Steps(4, 2));
    EXPECT_TRUE(event.spectrumCases[1] == Steps(4, 2));
    EXPECT_EQ(event.spectrumCases[0].items.Count(), 0);
    KelLoad::SetSpectrumOf(event, -1, TwoRanges());
    EXPECT_EQ(event.spectra[1].ranges.Count(), 2);
    // The cycles per pass follow the first spectrum, still the default one.
    EXPECT_EQ(event.numCycles, 0);
    // Setting entry 0 is what moves the cycles per pass from 0 to 3.
    KelLoad::SetSpectrumOf(event, 0, TwoRanges());
    EXPECT_EQ(event.numCycles, 3);
}

// Follows page choice 3 through the map to source 5 and on to the written word INTERPOLATE. The
// count of 3 must show on the event while the root repeats once.
TEST(Transient, InterpolatedTemperaturesWithTheirFactor)
{
    KelLoad::SimpleScheduleData data(2);
    data.primarySteps = Steps(1, LoadStepList::ALL);
    data.repeatCount.Set(3);
    data.tempDependent.Set(true);
    data.tempSource.Set(3);  // "Interpolate between Kmin and Kmax temps"
    data.interpFactor.Set(0.25);
    ASSERT_TRUE(KelLoad::TransientValid(data));
    KelLoad::BuildTransient(data);
    const LoadEvent& event = *data.schedule->root->children[0];
    EXPECT_EQ(event.tempSource, 5);
    EXPECT_EQ(event.interpParam, 0.25);
    EXPECT_EQ(data.schedule->root->repeatCount, 1);
    EXPECT_EQ(Written(*data.schedule), Framed("1",
                                              "        TRANSIENT (\n"
                                              "            REPEAT_COUNT: 3\n"
                                              "            TEMP_SOURCE: INTERPOLATE\n"
                                              "            INTERP_PARAM: 0.25\n"
                                              "            CASES: \n"
                                              "                ONE_STEP: 1 ALL 1 1 0\n"
                                              "        )\n"));
}

// Checks both choice maps against literal numbers, then the external file rule, then that
// switching temperatures off clears the source.
TEST(Transient, ChoicesMapToTheirSourcesAndExternalNeedsAFile)
{
    const int transient[] = {1, 2, 3, 5, 6};
    for (int c = 0; c < 5; ++c) EXPECT_EQ(KelLoad::TransientTempSource(c), transient[c]);
    // 5 is the first choice beyond the transient table and must give NO_TEMP, which is 0.
    EXPECT_EQ(KelLoad::TransientTempSource(5), 0);
    const int hold[] = {1, 4, 6};
    for (int c = 0; c < 3; ++c) EXPECT_EQ(KelLoad::HoldTempSource(c), hold[c]);

    KelLoad::SimpleScheduleData data(4);
    data.primarySteps = Steps(1, -1);
    // Forever mode and a step satisfy the other conditions, so the missing file names alone cause
    // the refusal below.
    data.repeatMode.Set(1);
    data.tempDependent.Set(true);
    data.tempSource.Set(4);
    EXPECT_FALSE(KelLoad::TransientValid(data));
    data.tempMeshFile = "/d/t.inp";
    data.tempFile = "/d/t.fil";
    data.tempStep = 2;
    data.tempSubstep = 1;
    data.analysisCode = 4;
    EXPECT_TRUE(KelLoad::TransientValid(data));
    KelLoad::BuildTransient(data);
    const LoadEvent& event = *data.schedule->root->children[0];
    EXPECT_EQ(event.repeatCount, -1);
    EXPECT_EQ(event.tempSource, 6);
    EXPECT_EQ(std::string(event.tempResultsFile.CStr()), "/d/t.fil");
    EXPECT_EQ(event.tempModelType, 4);
    EXPECT_EQ(event.tempLoadStep, 2);
    EXPECT_EQ(event.tempSubstep, 1);
    // Temperatures off: no source, whatever was chosen before.
    data.tempDependent.Set(false);
    // Building again destroys the first schedule, so `event` above refers to a deleted object from
    // here on. The checks below fetch the new event through the record.
    KelLoad::BuildTransient(data);
    EXPECT_FALSE(data.schedule->root->children[0]->hasTemperature);
    EXPECT_EQ(data.schedule->root->children[0]->tempSource, 0);
}

// A finite hold of 0 is refused, but forever mode makes the same record valid with the time still
// 0. The builder then stores -1 as the time, not the 0.
TEST(Hold, HoldForeverWritesForeverAndAZeroTimeIsRefused)
{
    KelLoad::SimpleScheduleData data(2);
    data.primarySteps = Steps(3, -1);
    data.holdTime.Set(0.0);
    EXPECT_FALSE(KelLoad::HoldValid(data));
    data.repeatMode.Set(1);
    EXPECT_TRUE(KelLoad::HoldValid(data));
    KelLoad::BuildHold(data);
    const LoadEvent& event = *data.schedule->root->children[0];
    EXPECT_EQ(event.typeBit, 16);
    EXPECT_EQ(event.holdTime, -1.0);
    EXPECT_EQ(Written(*data.schedule), Framed("1",
                                              "        HOLD (\n"
                                              "            REPEAT_COUNT: 1\n"
                                              "            HOLD_TIME: FOREVER\n"
                                              "            HOLD_CASES: \n"
                                              "        ONE_STEP: 3 NONE 1 1 0\n"
                                              "        )\n"));
}

// The constant of 500 is set on purpose although the source is the hold temperature: it must not
// leak into the text. The search strings include the line end, so a longer value such as 36000
// would not match.
TEST(Hold, TheHoldTemperatureWritesNoConstant)
{
    KelLoad::SimpleScheduleData data(2);
    data.primarySteps = Steps(3, -1);
    data.holdTime.Set(3600.0);
    data.tempDependent.Set(true);
    data.tempSource.Set(1);
    data.constTemp.Set(500.0);
    KelLoad::BuildHold(data);
    const std::string text = Written(*data.schedule);
    EXPECT_NE(text.find("TEMP_SOURCE: T_AT_HOLD\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("CONST_TEMP"), std::string::npos) << text;
    EXPECT_NE(text.find("HOLD_TIME: 3600\n"), std::string::npos) << text;
}

}  // namespace
