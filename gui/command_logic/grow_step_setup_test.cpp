// The decisions a growth step takes before its wizard, each against the case table of what a
// user's stored parameters and a model's fronts can be.
#include "gui/command_logic/grow_step_setup.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "mesh_common/template_params.hpp"
#include "records/base/load_step_map.hpp"
#include "records/growth/crack_growth_rate.hpp"
#include "records/growth/fatigue_load_schedule.hpp"
#include "records/growth/growth_params.hpp"
#include "records/growth/growth_variables.hpp"
#include "records/growth/load_event.hpp"
#include "testsupport/log_capture.hpp"

namespace {

using KelCmd::FitReset;

// A subcritical parameter set that is complete: inch, psi, F, seconds, a schedule, a map, a
// growth model and the MTS criterion.
struct Subcritical {
    // Builds the smallest set that GrowthParamsComplete accepts for subcritical growth. A test
    // takes one part away, or swaps the schedule, and whatever changes in the answer comes from
    // that alone.
    Subcritical()
    {
        params.growth_type = GrowthParams::GrowthType::SUBCRITICAL;
        // Each unit has a four-bit field: length in bits 0 to 3, stress in 4 to 7, temperature in
        // 8 to 11, time in 12 to 15. The sum is 0x1111. The passes field in bits 16 to 19 stays 0,
        // and the set still counts as complete.
        params.fem_units = 0x1 | (0x1 << 4) | (0x1 << 8) | (0x1 << 12);
        params.load_schedule_data = std::make_unique<FatigueLoadSchedule>();
        params.load_step_map = std::make_unique<LoadStepMap>();
        params.current_growth_model = &model;
        params.kink_angle_strategy = GrowthParams::KinkAngleStrategy::MTS;
    }
    // The body of a destructor runs before the members are destroyed, so params no longer holds
    // the address of model, a plain member that nothing may delete, by the time params itself
    // goes.
    ~Subcritical() { params.current_growth_model = nullptr; }
    // Declared before params and therefore destroyed after it, so the model outlives the
    // parameters that point at it.
    CrackGrowthRate model;
    GrowthParams params;
};

// Every row starts from the complete set and makes one change, so a failing row names the single
// requirement that is treated wrongly.
TEST(GrowStepSetup, SubcriticalParametersNeedUnitsScheduleMapModelAndCriterion)
{
    struct Case {
        const char* what;
        std::function<void(GrowthParams&)> change;
        bool complete;
    };
    // A mask clears one unit field and leaves the others: 0x1111 & ~0xF0 is 0x1101, which has no
    // stress unit. The last row sets an exponent that would fail any other growth type and still
    // expects a complete set.
    const std::vector<Case> cases = {
        {"all there", [](GrowthParams&) {}, true},
        {"no length unit", [](GrowthParams& p) { p.fem_units &= ~0xF; }, false},
        {"no stress unit", [](GrowthParams& p) { p.fem_units &= ~0xF0; }, false},
        {"no temperature unit", [](GrowthParams& p) { p.fem_units &= ~0xF00; }, false},
        {"no time unit", [](GrowthParams& p) { p.fem_units &= ~0xF000; }, false},
        {"passes unit not needed", [](GrowthParams& p) { p.fem_units &= ~0xF0000; }, true},
        {"no schedule", [](GrowthParams& p) { p.load_schedule_data.reset(); }, false},
        {"no load-step map", [](GrowthParams& p) { p.load_step_map.reset(); }, false},
        {"no growth model", [](GrowthParams& p) { p.current_growth_model = nullptr; }, false},
        {"no kink criterion", [](GrowthParams& p) { p.kink_angle_strategy = 0; }, false},
        {"a quasi-static exponent is not asked", [](GrowthParams& p) { p.quasi_static_n = -1.0; }, true},
    };
    for (const Case& c : cases) {
        // Built anew for each row, because a change is made in place and would otherwise carry
        // over into the rows after it.
        Subcritical s;
        c.change(s.params);
        EXPECT_EQ(KelCmd::GrowthParamsComplete(s.params), c.complete) << c.what;
    }
}

// The exponent limit includes zero: 0.0 passes and -0.001 does not. An unset growth type is judged
// by the same two conditions as a quasi-static one, so it can be complete as well.
TEST(GrowStepSetup, OtherGrowthTypesNeedAnExponentNotBelowZeroAndACriterion)
{
    struct Case {
        int type;
        double n;
        int kink;
        bool complete;
    };
    const std::vector<Case> cases = {
        {GrowthParams::GrowthType::QUASI_STATIC, 0.0, GrowthParams::KinkAngleStrategy::MTS, true},
        {GrowthParams::GrowthType::QUASI_STATIC, 2.5, GrowthParams::KinkAngleStrategy::PLANAR, true},
        {GrowthParams::GrowthType::QUASI_STATIC, -0.001, GrowthParams::KinkAngleStrategy::MTS, false},
        {GrowthParams::GrowthType::QUASI_STATIC, 1.0, GrowthParams::KinkAngleStrategy::UNSET, false},
        {GrowthParams::GrowthType::USER_POINTS, 1.0, GrowthParams::KinkAngleStrategy::USER, true},
        {GrowthParams::GrowthType::UNSET, 1.0, GrowthParams::KinkAngleStrategy::MSS, true},
        {GrowthParams::GrowthType::UNSET, -1.0, GrowthParams::KinkAngleStrategy::MSS, false},
    };
    for (const Case& c : cases) {
        // No schedule, load-step map or growth model is given here, so the rows expecting true
        // also show that these are asked of subcritical growth only.
        GrowthParams params;
        params.growth_type = c.type;
        params.quasi_static_n = c.n;
        params.kink_angle_strategy = c.kink;
        params.fem_units = 0;  // units matter only to subcritical growth
        EXPECT_EQ(KelCmd::GrowthParamsComplete(params), c.complete) << c.type << " " << c.n << " " << c.kink;
    }
}

// A schedule of `events` one-cycle events under a root repeated `rootRepeats` times; the last
// event repeated `lastRepeats` times, with `holdTime` of hold when it is positive.
std::unique_ptr<FatigueLoadSchedule> Schedule(int events, int rootRepeats, int lastRepeats, double holdTime)
{
    auto schedule = std::make_unique<FatigueLoadSchedule>();
    for (int i = 0; i < events; ++i) {
        std::unique_ptr<LoadEvent> event;
        // Only the last event can become a hold; those before it are cyclic. Schedule(2, 1, 1,
        // 10.0) gives one cyclic event followed by a hold of 10, while a holdTime of 0 makes every
        // event cyclic.
        if (i == events - 1 && holdTime > 0.0) {
            event = std::make_unique<HoldEvent>();
            event->hasHold = true;
            event->holdTime = holdTime;
        } else {
            auto cyclic = std::make_unique<SimpleCyclic>();
            // The list gets a single default item, and it is filled through the derived pointer
            // before the event is passed on as a plain LoadEvent.
            cyclic->kmaxCases = LoadStepList(LoadStepList::LoadStepItem{});
            event = std::move(cyclic);
        }
        if (i == events - 1) event->repeatCount = lastRepeats;
        // The event is handed over with std::move, so its repeat count and hold have to be set
        // before this line.
        schedule->AddEvent(std::move(event));
    }
    // This count repeats the whole schedule and is separate from the repeat count of the last
    // event; -1 is passed through unchanged as forever.
    schedule->SetRepeatCount(rootRepeats);
    return schedule;
}

TEST(GrowStepSetup, AScheduleOfOneLoadCycleGivesNoLife)
{
    // Just one row has no life, the one whose total is a single cycle: 1 event x 1 x 1. Doubling
    // the root gives 2 cycles, 1000 event repeats give 1000, and a second cyclic event gives 2. In
    // the last row the hold is enough to give a life beside a single cycle.
    struct Case {
        const char* what;
        int events, rootRepeats, lastRepeats;
        double holdTime;
        bool noLife;
    };
    // Cycles of the whole schedule by hand: events x root repeats (the last event's repeats
    // counted in); -1 repeats is forever.
    const std::vector<Case> cases = {
        {"one cycle, repeated once (the wizard's start)", 1, 1, 1, 0.0, true},
        {"one cycle, the schedule repeated twice", 1, 2, 1, 0.0, false},
        {"one cycle, the event repeated 1000 times", 1, 1, 1000, 0.0, false},
        {"one cycle, repeated forever", 1, -1, 1, 0.0, false},
        {"two events of one cycle each", 2, 1, 1, 0.0, false},
        {"one cycle and a hold of 10 time units", 2, 1, 1, 10.0, false},
    };
    for (const Case& c : cases) {
        Subcritical s;
        s.params.load_schedule_data = Schedule(c.events, c.rootRepeats, c.lastRepeats, c.holdTime);
        // The schedule is written out as text before the call and again after it. The comparison
        // is needed because even a const GrowthParams would not protect what its unique_ptr points
        // at.
        const std::vector<std::string> before = [&] {
            std::vector<std::string> lines;
            for (const KTools::String& l : s.params.load_schedule_data->WriteLines()) lines.emplace_back(l.CStr());
            return lines;
        }();
        EXPECT_EQ(KelCmd::ScheduleGivesNoLife(s.params), c.noLife) << c.what;
        std::vector<std::string> after;
        for (const KTools::String& l : s.params.load_schedule_data->WriteLines()) after.emplace_back(l.CStr());
        EXPECT_EQ(after, before) << c.what << ": the schedule looked at stays as it was";
    }
}

TEST(GrowStepSetup, OnlyASubcriticalGrowthWithAScheduleIsAskedAboutItsLife)
{
    Subcritical s;
    s.params.load_schedule_data = Schedule(1, 1, 1, 0.0);
    // This has to hold first: it proves that the schedule is one that gets reported, so the two
    // false answers below come from the growth type and from the missing schedule.
    ASSERT_TRUE(KelCmd::ScheduleGivesNoLife(s.params));
    s.params.growth_type = GrowthParams::GrowthType::QUASI_STATIC;
    EXPECT_FALSE(KelCmd::ScheduleGivesNoLife(s.params));
    // The type is put back before the schedule is dropped, which leaves the null schedule as the
    // only reason for the second false. A null schedule is thus an accepted input.
    s.params.growth_type = GrowthParams::GrowthType::SUBCRITICAL;
    s.params.load_schedule_data.reset();
    EXPECT_FALSE(KelCmd::ScheduleGivesNoLife(s.params));
}

TEST(GrowStepSetup, TheNoLifeWarningNamesTheRepeatCount)
{
    // Copied into a std::string within the same expression, so the text does not depend on how
    // long the returned object lives. Only two fragments are checked, which leaves the rest of the
    // wording free to change.
    const std::string text = KelCmd::NoLifeScheduleWarning().CStr();
    EXPECT_NE(text.find("repeat count is 1"), std::string::npos) << text;
    EXPECT_NE(text.find("Grow anyway?"), std::string::npos) << text;
}

// The result takes bits 0 to 19 from the first value and bits 20 to 23 from the second. In the
// first line the 0xA comes from the core and 0x12345, passes field included, from the other word.
// The second line drops the 7 of the first value because the core's field is 0, and the third
// ignores the core's lower 0xFFFFF.
TEST(GrowStepSetup, TheCoreKeepsItsUpperUnitField)
{
    EXPECT_EQ(KelCmd::WithCoreUpperUnits(0x012345, 0xA00000), 0xA12345);
    EXPECT_EQ(KelCmd::WithCoreUpperUnits(0x712345, 0x000000), 0x012345);
    EXPECT_EQ(KelCmd::WithCoreUpperUnits(0x000000, 0x3FFFFF), 0x300000);
}

// Radii are cut from the end, so those of the first fronts keep their places: four radii for two
// fronts leave 0.1 and 0.2.
TEST(GrowStepSetup, RadiiBeyondTheFlawFrontsAreDropped)
{
    TemplateParams templates;
    templates.radii = {0.1, 0.2, 0.3, 0.4};
    KelCmd::TrimTemplateRadii(templates, 2);
    // An ASSERT rather than an EXPECT, since the two reads below need both entries to exist.
    ASSERT_EQ(templates.radii.Count(), 2);
    EXPECT_EQ(templates.radii[0], 0.1);
    EXPECT_EQ(templates.radii[1], 0.2);
    KelCmd::TrimTemplateRadii(templates, 3);  // fewer radii than fronts: kept
    EXPECT_EQ(templates.radii.Count(), 2);
}

// Zero stands for a length not yet chosen and is compared without a tolerance: 1e-12 is kept, and
// so is the negative -0.2. For absolute templates the replacement 0.03 equals 1.5 x 0.02, the
// first of the flaw's own radii; the larger 0.5 would have given 0.75.
TEST(GrowStepSetup, OnlyAStepLengthOfExactlyZeroIsReplaced)
{
    TemplateParams absolute;
    absolute.use_templates = true;
    absolute.radius_type = TemplateParams::ABSOLUTE;
    TemplateParams flawOwn;
    flawOwn.radii = {0.02, 0.5};
    // Both this set and the one named none are copies of absolute with one setting changed, so a
    // different result can be put down to that setting.
    TemplateParams relative = absolute;
    relative.radius_type = TemplateParams::RELATIVE;
    TemplateParams none = absolute;
    none.use_templates = false;

    EXPECT_DOUBLE_EQ(KelCmd::StartingDistStep(0.0, absolute, flawOwn), 0.03);
    EXPECT_DOUBLE_EQ(KelCmd::StartingDistStep(0.0, relative, flawOwn), 0.01);
    EXPECT_DOUBLE_EQ(KelCmd::StartingDistStep(0.0, none, flawOwn), 0.01);
    EXPECT_DOUBLE_EQ(KelCmd::StartingDistStep(-0.2, absolute, flawOwn), -0.2);
    EXPECT_DOUBLE_EQ(KelCmd::StartingDistStep(1e-12, absolute, flawOwn), 1e-12);
}

TEST(GrowStepSetup, TheFittingStartsOverWhenAFrontSplitsOrGoes)
{
    // The three lists stand for no stored fits, a fit that adjusts itself and a fit held fixed.
    // The first two allow a split reset, the third blocks it.
    KTools::List<FitFrontParams::FitData> none;
    KTools::List<FitFrontParams::FitData> adjusting{FitFrontParams::FitData()};
    KTools::List<FitFrontParams::FitData> fixed{FitFrontParams::FitData()};
    fixed[0].autoAdjustFit = false;
    struct Case {
        int flaw, newest, previous, steps;
        // Rows point at the lists above instead of holding copies, so the lists must stay alive
        // until the loop is done.
        const KTools::List<FitFrontParams::FitData>* fits;
        FitReset expected;
    };
    // A flaw of one front that now has two is a split, even with a single step. A removal needs
    // the newest count below the previous one and at least two steps: 3 down to 2 over two steps
    // is a removal, 2 down to 1 with one step is not. Fixed fits hold back the split reset but not
    // the removal reset.
    const std::vector<Case> cases = {
        {1, 2, 1, 2, &none, FitReset::kSplitFront},
        {1, 2, 1, 1, &adjusting, FitReset::kSplitFront},
        {1, 2, 1, 2, &fixed, FitReset::kNone},
        {2, 3, 3, 2, &none, FitReset::kNone},          // more fronts, but not from one
        {2, 1, 2, 2, &adjusting, FitReset::kFrontRemoved},
        {1, 2, 3, 2, &fixed, FitReset::kFrontRemoved},  // no split reset, but a front went
        {2, 1, 2, 1, &none, FitReset::kNone},           // one step: nothing to compare
        {2, 2, 2, 3, &none, FitReset::kNone},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KelCmd::FittingReset(c.flaw, c.newest, c.previous, c.steps, *c.fits), c.expected)
            << c.flaw << " " << c.newest << " " << c.previous << " " << c.steps;
}

TEST(GrowStepSetup, ASplitFrontResetsTheFitsAndShrinksAbsoluteRadii)
{
    // Created before the first reset, so that the warnings it logs are there to be counted.
    KelTest::LogCapture log;
    KTools::List<FitFrontParams::FitData> fits{FitFrontParams::FitData()};
    GrowthVariables variables;
    // Both values differ from 1.0, so the check in the loop can only pass if the reset really
    // wrote them.
    variables.front_mult = {2.0, 0.5};
    TemplateParams templates;
    templates.radius_type = TemplateParams::ABSOLUTE;
    templates.radii = {0.04, 0.08};
    // True tells the caller that the radii were shrunk. The fits grow from one entry to the two
    // fronts asked for, each entry set to the defaults checked below.
    EXPECT_TRUE(KelCmd::ApplyFittingReset(FitReset::kSplitFront, 2, fits, variables, templates));
    ASSERT_EQ(fits.Count(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(fits[i].fitType, FitFrontParams::FIXED_ORDER_POLY);
        EXPECT_EQ(fits[i].polyOrder, 3);
        EXPECT_EQ(fits[i].discardStart, 1);
        EXPECT_EQ(fits[i].discardEnd, 1);
        EXPECT_EQ(fits[i].extrapolateStart, 3.0);
        EXPECT_EQ(fits[i].extrapolateEnd, 3.0);
        EXPECT_EQ(fits[i].multPolyRatio, 5);
        EXPECT_EQ(fits[i].mvPolyRange, 15);
        EXPECT_FALSE(fits[i].retainAllNodes);
        EXPECT_TRUE(fits[i].autoAdjustFit);
        EXPECT_FALSE(fits[i].isPartialFit);
        EXPECT_EQ(fits[i].partialExtensionTol, 0.0);
        EXPECT_EQ(variables.front_mult[i], 1.0);
    }
    // Absolute radii shrink to three quarters: 0.04 x 0.75 = 0.03 and 0.08 x 0.75 = 0.06.
    EXPECT_DOUBLE_EQ(templates.radii[0], 0.03);
    EXPECT_DOUBLE_EQ(templates.radii[1], 0.06);
    EXPECT_EQ(log.TakeWarningsContaining("Reset fitting and extension for split front"), 1);

    // Relative radii are fractions: a split leaves them, and nothing is to be doubled later.
    templates.radius_type = TemplateParams::RELATIVE;
    EXPECT_FALSE(KelCmd::ApplyFittingReset(FitReset::kSplitFront, 3, fits, variables, templates));
    EXPECT_DOUBLE_EQ(templates.radii[0], 0.03);
    EXPECT_EQ(fits.Count(), 3);

    // A removed front resets the fits to the newest step's count without touching radii.
    templates.radius_type = TemplateParams::ABSOLUTE;
    // The list goes from three entries down to one. Shrinking on this path too would have left
    // 0.0225 in the first radius instead of 0.03.
    EXPECT_FALSE(KelCmd::ApplyFittingReset(FitReset::kFrontRemoved, 1, fits, variables, templates));
    EXPECT_EQ(fits.Count(), 1);
    EXPECT_DOUBLE_EQ(templates.radii[0], 0.03);
    EXPECT_EQ(log.WarningsContaining("Reset fitting and extension after front removed"), 1);
}

}  // namespace
