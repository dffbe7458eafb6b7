// The units code of the unit widgets: choices to code and back, completeness, the dialog's start
// code and the display text. Expected codes are written by hand from the bit layout (length bits
// 0-3, stress 4-7, temperature 8-11, time 12-15, passes 16-19) and checked against the landed
// Units record as a second, independent encoding.
#include "gui/growth_params/models/life_tables/units_codes.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "records/base/units.hpp"

namespace {

using UnitsCodes::Choices;
using UnitsCodes::Compose;
using UnitsCodes::Decompose;

// Builds US customary choices from radio values, not from code fields: stress 2 here is ksi, and
// length 1 is inch. The SI members stay 0.
Choices Us(int length, int stress, int temperature, int time, int passes = 0)
{
    Choices c;
    c.system = 1;
    c.usLength = length;
    c.usStress = stress;
    c.usTemperature = temperature;
    c.time = time;
    c.passes = passes;
    return c;
}

// The SI counterpart of Us. The radio numbers differ from the field numbers: length 1 is mm, which
// the code stores as 3, and length 2 is m, stored as 2.
Choices Si(int length, int stress, int temperature, int time, int passes = 0)
{
    Choices c;
    c.system = 0;
    c.siLength = length;
    c.siStress = stress;
    c.siTemperature = temperature;
    c.time = time;
    c.passes = passes;
    return c;
}

// One row of the Compose table; what is printed on failure to identify the row.
struct ComposeCase {
    const char* what;
    Choices choices;
    bool showPasses;
    int code;
};

TEST(UnitsCodesTest, ComposeGivesTheHandWrittenCodes)
{
    // Each hexadecimal digit is one field, read from the right as length, stress, temperature,
    // time and passes. In 0x5344 the lowest 4 is "other" length, the next 4 is Pa, 3 is K and 5 is
    // year, so the same digit means different things by position.
    const std::vector<ComposeCase> cases = {
        {"US customary, inch, ksi, F, hour", Us(1, 2, 1, 3), false, 0x3121},
        {"SI, other length, Pa, K, year", Si(0, 2, 2, 5), false, 0x5344},
        {"SI, mm, MPa, C, sec", Si(1, 1, 1, 1), false, 0x1233},
        {"SI, m, other stress, other temperature, min", Si(2, 0, 0, 2), false, 0x2452},
        {"US, other length, psi, other temperature, day", Us(0, 1, 0, 4), false, 0x4414},
        {"US, inch, other stress, F, sec", Us(1, 0, 1, 1), false, 0x1151},
        {"other time leaves the time field unset", Si(2, 1, 1, 0), false, 0x0232},
        {"missions with the passes label", Si(2, 1, 1, 1, 1), true, 0x11232},
        {"flights with the passes label", Si(2, 1, 1, 1, 2), true, 0x21232},
        {"duty cycles with the passes label", Si(2, 1, 1, 1, 3), true, 0x31232},
        {"missions without the passes label", Si(2, 1, 1, 1, 1), false, 0x1232},
        // The SI choices are ignored while US customary is chosen, and the other way round.
        {"US system ignores SI choices", [] { Choices c = Us(1, 1, 1, 1); c.siLength = 1; c.siStress = 2; return c; }(),
         false, 0x1111},
    };
    for (const ComposeCase& c : cases) EXPECT_EQ(Compose(c.choices, c.showPasses), c.code) << c.what;
}

// Guards against the hand-written codes and Compose sharing one mistake: the same units, given by
// name to the Units constructor, must pack to the same number.
TEST(UnitsCodesTest, CodesAgreeWithTheUnitsRecord)
{
    using U = Units;
    EXPECT_EQ(Compose(Us(1, 2, 1, 3), false), int(U(U::Length::INCH, U::Stress::KSI, U::Temperature::F, U::Time::HOUR).code));
    EXPECT_EQ(Compose(Si(0, 2, 2, 5), false),
              int(U(U::Length::OTHER, U::Stress::PA, U::Temperature::K, U::Time::YEAR).code));
    EXPECT_EQ(Compose(Si(2, 1, 1, 1, 1), true),
              int(U(U::Length::M, U::Stress::MPA, U::Temperature::C, U::Time::SEC, U::Passes::MISSIONS).code));
    EXPECT_EQ(Compose(Us(1, 1, 1, 1, 3), true),
              int(U(U::Length::INCH, U::Stress::PSI, U::Temperature::F, U::Time::SEC, U::Passes::DUTY_CYCLES).code));
}

// The table row for the other direction, from code to choices.
struct DecomposeCase {
    const char* what;
    int code;
    bool showPasses;
    Choices choices;
};

TEST(UnitsCodesTest, DecomposeSelectsTheSystemAndChoices)
{
    // Chiefly covers codes no single unit system can show. In 0x4214 psi selects US customary, so
    // the C in the temperature digit becomes "other". In 0x3112 the metre wins and psi is lost.
    // Time digits 0, 6 and 9 all end up as sec, because the chooser has no button state for them.
    const std::vector<DecomposeCase> cases = {
        {"m, MPa, C, sec", 0x1232, false, Si(2, 1, 1, 1)},
        {"mm, Pa, K, year", 0x5343, false, Si(1, 2, 2, 5)},
        {"other length with MPa stays SI", 0x2334, false, Si(0, 1, 2, 2)},
        {"m with psi stays SI, psi becomes other", 0x3112, false, Si(2, 0, 0, 3)},
        // Pa alone is no reason for SI: every unit other, Pa is not preselected.
        {"other length and Pa", 0x1344, false, Si(0, 0, 0, 1)},
        {"all unset", 0x0000, false, Si(0, 0, 0, 1)},
        {"inch, ksi, F, hour", 0x3121, false, Us(1, 2, 1, 3)},
        {"other length, psi, C", 0x4214, false, Us(0, 1, 0, 4)},
        {"inch, other stress", 0x1151, false, Us(1, 0, 1, 1)},
        {"time other selects sec", 0x6232, false, Si(2, 1, 1, 1)},
        {"time outside the table selects sec", 0x9232, false, Si(2, 1, 1, 1)},
        {"missions with the passes label", 0x11232, true, Si(2, 1, 1, 1, 1)},
        {"duty cycles with the passes label", 0x31232, true, Si(2, 1, 1, 1, 3)},
        {"flights without the passes label", 0x21232, false, Si(2, 1, 1, 1, 0)},
        {"passes field outside the table", 0x71232, true, Si(2, 1, 1, 1, 0)},
    };
    // Choices compares all nine members, so a value left behind in the unused system would fail
    // here too.
    for (const DecomposeCase& c : cases) EXPECT_EQ(Decompose(c.code, c.showPasses), c.choices) << c.what;
}

TEST(UnitsCodesTest, MissionsGoToTheCodeAndBack)
{
    Choices missions;
    missions.passes = 1;
    // The mask is needed because default choices are not an empty code: SI with every unit "other"
    // packs to 0x454, and missions adds 0x10000, giving 0x10454.
    EXPECT_EQ(Compose(missions, true) & UnitsCodes::kPassesMask, 0x10000);
    EXPECT_EQ(Decompose(0x10000, true).passes, 1);
}

// Every code of the recognised units of one system comes back unchanged through the choices.
TEST(UnitsCodesTest, RecognisedCodesComeBackUnchanged)
{
    // The values are already shifted to their fields, so a code is made by OR alone. Every SI
    // length listed is metric and the US codes below all use inch, which fixes the system whatever
    // the other units are; that is what lets these codes survive.
    const int siLengths[] = {2, 3}, siStresses[] = {0x30, 0x40}, siTemperatures[] = {0x200, 0x300, 0x400};
    const int usStresses[] = {0x10, 0x20, 0x50}, usTemperatures[] = {0x100, 0x400};
    // Time starts at 1 because 0 would come back as sec. Twenty pairs of time and passes, each
    // with 12 SI and 6 US codes, make 360 round trips.
    for (int time = 1; time <= 5; ++time) {
        for (int passes = 0; passes <= 3; ++passes) {
            const int tail = (time << 12) | (passes << 16);
            for (int l : siLengths)
                for (int s : siStresses)
                    for (int t : siTemperatures)
                        EXPECT_EQ(Compose(Decompose(l | s | t | tail, true), true), l | s | t | tail) << std::hex << (l | s | t | tail);
            // Stress 0x50 is "other": inch alone keeps the code in US customary.
            for (int s : usStresses)
                for (int t : usTemperatures)
                    EXPECT_EQ(Compose(Decompose(1 | s | t | tail, true), true), 1 | s | t | tail) << std::hex << (1 | s | t | tail);
        }
    }
}

// Starts from a complete code and clears one field at a time: 0x0232 lacks time, 0x1230 length,
// 0x1202 stress and 0x1032 temperature.
TEST(UnitsCodesTest, CompleteNeedsTheFourUnitFields)
{
    EXPECT_TRUE(UnitsCodes::Complete(0x1232));
    EXPECT_TRUE(UnitsCodes::Complete(0x6454));  // other counts as set
    EXPECT_FALSE(UnitsCodes::Complete(0x0232)); // "other" time chosen: field 0
    EXPECT_FALSE(UnitsCodes::Complete(0x1230));
    EXPECT_FALSE(UnitsCodes::Complete(0x1202));
    EXPECT_FALSE(UnitsCodes::Complete(0x1032));
    EXPECT_FALSE(UnitsCodes::Complete(0x30000));  // the passes label does not count
    EXPECT_FALSE(UnitsCodes::Complete(0));
    EXPECT_FALSE(UnitsCodes::Complete(Compose(Si(2, 1, 1, 0), false)));
}

// The defaults are filled in together or not at all, so a partly set code keeps its unset fields.
TEST(UnitsCodesTest, DialogStartsFromMetreMpaCelsiusSecOnlyWhenAllUnset)
{
    EXPECT_EQ(UnitsCodes::DialogStartCode(0), 0x1232);
    EXPECT_EQ(UnitsCodes::DialogStartCode(0x20000), 0x21232);  // the passes label kept
    EXPECT_EQ(UnitsCodes::DialogStartCode(0x1000), 0x1000);    // one field set: unchanged
    EXPECT_EQ(UnitsCodes::DialogStartCode(0x3121), 0x3121);
}

// The expected texts are English, so the test holds only while Translate hands its argument back
// unchanged. Words carry their own trailing space, which is why two or three spaces stand before a
// caption.
TEST(UnitsCodesTest, DisplayTextJoinsTheWords)
{
    // The 0x7969 row takes stress 6 and time 7, the first values past their tables, to check the
    // upper bound exactly.
    const std::vector<std::pair<int, std::string>> cases = {
        {0x1232, std::string("stress: ") + "MPa " + "  length: " + "m " + "  temp: " + "C " + "  time: " + "sec"},
        {0x0000, "stress: unset   length: unset   temp: unset   time: unset "},
        {0x3121, "stress: ksi   length: in   temp: F   time: hour"},
        {0x6454, "stress: other   length: other   temp: other   time: other "},
        {0x5343, "stress: Pa   length: mm   temp: K   time: year"},
        {0x4111, "stress: psi   length: in   temp: F   time: day"},
        {0x2232, "stress: MPa   length: m   temp: C   time: min"},
        {0x31232, "stress: MPa   length: m   temp: C   time: sec"},  // passes not shown
        // Field values beyond the tables add no word.
        {0x7969, "stress:   length:   temp:   time: "},
    };
    for (const auto& [code, text] : cases) EXPECT_EQ(std::string(UnitsCodes::DisplayText(code).CStr()), text) << std::hex << code;
}

// Writes each call as "name new tag old" into a list shared by several recorders, so one
// comparison checks the arguments and also the order among observers.
class Recorder : public UnitsObserver {
public:
    explicit Recorder(std::vector<std::string>* calls, const char* name) : calls_(calls), name_(name) {}
    void Update(int newCode, int tag, int oldCode) override
    {
        calls_->push_back(std::string(name_) + " " + std::to_string(newCode) + " " + std::to_string(tag) + " " +
                          std::to_string(oldCode));
    }

private:
    // Not owned; the list must outlive the recorder.
    std::vector<std::string>* calls_;
    const char* name_;
};

// Walks one observed code through its life. The first Set(9) reports 5 as the old code, the second
// reports 9 for both, and b, added without a tag, is told -1.
TEST(UnitsCodesTest, ObservedCodeTellsNewTagAndOldInOrder)
{
    std::vector<std::string> calls;
    Recorder a(&calls, "a"), b(&calls, "b");
    ObsUnits units(5);
    units.AddObserver(&a, 7);
    units.AddObserver(&b);
    units.Set(9);
    units.Set(9);  // unchanged: told again
    EXPECT_EQ(calls, (std::vector<std::string>{"a 9 7 5", "b 9 -1 5", "a 9 7 9", "b 9 -1 9"}));
    units.RemoveObserver(&a);
    ASSERT_EQ(units.observers.Count(), 1);
    // The remaining tag must be b's -1; a 7 here would mean the two lists had come apart.
    EXPECT_EQ(units.tags[0], -1);
    calls.clear();
    units.Set(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"b 3 -1 9"}));
    // The count must stay 1: removing a again must not take b's entry instead.
    units.RemoveObserver(&a);  // not registered: ignored
    EXPECT_EQ(units.observers.Count(), 1);
}

}  // namespace
