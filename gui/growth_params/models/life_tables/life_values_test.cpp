// The subcritical page's rules by hand: the schedule state from small event trees, when the page
// is complete, the two model warnings, and the rate-model summary against the texts the page's
// description gives for its examples.
#include "gui/growth_params/models/life_tables/life_values.hpp"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "fracture/rates/growth_model_catalog.hpp"

namespace {

using LifeValues::ScheduleState;

// A cyclic event with one Kmax entry, or with an empty Kmax list when `complete` is false. The
// tests expect the incomplete one to count as cyclic all the same, so completeness and kind can be
// checked apart.
std::unique_ptr<LoadEvent> Cyclic(bool complete)
{
    auto event = std::make_unique<SimpleCyclic>();
    if (complete) event->kmaxCases.AddStep(1, LoadStepList::FINAL, 1.0, 1.0, 0.0, 0);
    return event;
}

// The hold flag and time are set in both variants and only the case list differs, so an incomplete
// hold still makes the schedule need a da/dt model.
std::unique_ptr<LoadEvent> Hold(bool complete)
{
    auto event = std::make_unique<HoldEvent>();
    event->hasHold = true;
    event->holdTime = 3600.0;
    if (complete) event->holdCases.AddStep(1, LoadStepList::FINAL, 1.0, 1.0, 0.0, 0);
    return event;
}

// Wraps an event in a nested schedule that takes ownership of it, to show that the flags are found
// below the root's direct children.
std::unique_ptr<LoadEvent> Nested(std::unique_ptr<LoadEvent> child)
{
    auto group = std::make_unique<ScheduleEvent>();
    LoadEvent::InsertChild(*group, std::move(child), nullptr);
    return group;
}

// Kind 0 makes a da/dN model and kind 1 a da/dt model. The type number is read within its kind: 0
// of kind 0 is PARIS, 7 of kind 1 is POWER_LAW. The last three arguments are the same for every
// test here.
std::unique_ptr<GrowthRateModel> Model(int kind, int type, int ratio)
{
    return MakeGrowthModel(kind, type, ratio, 0, false, false);
}

// A bundle that makes a valid page: a complete cyclic schedule, a da/dN model, known units.
void MakeValid(ObsLifeParams& p)
{
    p.schedule = std::make_unique<FatigueLoadSchedule>();
    p.schedule->AddEvent(Cyclic(true));
    p.rateModel = std::make_unique<CrackGrowthRate>();
    p.rateModel->cycleModel = Model(0, 0, 0);
    // All four low hex digits are nonzero, so all four units are known; the unit cases of the page
    // test each put a 0 in one of them.
    p.femUnits.Set(0x1232);
    // Has to come last, since it derives the need and has flags from the schedule and the model
    // set above.
    LifeValues::RefreshFlags(p);
}

// Builds each small tree by hand and compares the four flags. The nested cases matter most: a hold
// inside a nested schedule must set the hold flag at the top, and one incomplete nested event must
// make the whole schedule incomplete although its sibling is complete.
TEST(LifeValues, ScheduleStateOfSmallTrees)
{
    EXPECT_EQ(LifeValues::StateOf(nullptr), ScheduleState{});

    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*build)(FatigueLoadSchedule&);
        ScheduleState want;  // present, complete, cyclic, hold
    };
    const Case cases[] = {
        {"empty root", [](FatigueLoadSchedule&) {}, {true, false, false, false}},
        {"complete cyclic", [](FatigueLoadSchedule& s) { s.AddEvent(Cyclic(true)); }, {true, true, true, false}},
        {"incomplete cyclic", [](FatigueLoadSchedule& s) { s.AddEvent(Cyclic(false)); }, {true, false, true, false}},
        {"hold only", [](FatigueLoadSchedule& s) { s.AddEvent(Hold(true)); }, {true, true, false, true}},
        {"hold without cases", [](FatigueLoadSchedule& s) { s.AddEvent(Hold(false)); }, {true, false, false, true}},
        {"both",
         [](FatigueLoadSchedule& s) {
             s.AddEvent(Cyclic(true));
             s.AddEvent(Hold(true));
         },
         {true, true, true, true}},
        {"nested hold", [](FatigueLoadSchedule& s) { s.AddEvent(Nested(Hold(true))); }, {true, true, false, true}},
        {"nested incomplete",
         [](FatigueLoadSchedule& s) {
             s.AddEvent(Cyclic(true));
             s.AddEvent(Nested(Cyclic(false)));
         },
         {true, false, true, false}},
    };
    for (const Case& c : cases) {
        FatigueLoadSchedule schedule;
        c.build(schedule);
        const ScheduleState got = LifeValues::StateOf(&schedule);
        // The flags are compared one by one, not with the struct's own equality, so that a failure
        // shows which flag of which case is wrong.
        EXPECT_EQ(got.present, c.want.present) << c.name;
        EXPECT_EQ(got.complete, c.want.complete) << c.name;
        EXPECT_EQ(got.cyclic, c.want.cyclic) << c.name;
        EXPECT_EQ(got.hold, c.want.hold) << c.name;
    }
}

// Runs the refresh twice on one bundle: first with neither schedule nor rate model, where every
// flag must be false, then with a hold event and a da/dt model, where only the flags that belong
// to them may turn true.
TEST(LifeValues, RefreshFlagsFollowScheduleAndModel)
{
    ObsLifeParams p;
    LifeValues::RefreshFlags(p);
    EXPECT_FALSE(p.hasSchedule.Get());
    EXPECT_FALSE(p.scheduleComplete.Get());
    EXPECT_FALSE(p.needCycleModel);
    EXPECT_FALSE(p.needTimeModel);
    EXPECT_FALSE(p.hasCycleModel.Get());
    EXPECT_FALSE(p.hasTimeModel.Get());

    p.schedule = std::make_unique<FatigueLoadSchedule>();
    p.schedule->AddEvent(Hold(true));
    p.rateModel = std::make_unique<CrackGrowthRate>();
    // The rate model now exists but its da/dN part is still null, so hasCycleModel must stay
    // false.
    p.rateModel->timeModel = Model(1, 7, 0);
    LifeValues::RefreshFlags(p);
    EXPECT_TRUE(p.hasSchedule.Get());
    EXPECT_TRUE(p.scheduleComplete.Get());
    EXPECT_FALSE(p.needCycleModel);
    EXPECT_TRUE(p.needTimeModel);
    EXPECT_FALSE(p.hasCycleModel.Get());
    EXPECT_TRUE(p.hasTimeModel.Get());
}

// Every case starts from a new valid bundle and changes one condition, or a pair that belongs
// together, so a wrong verdict points at one rule of PageValid.
TEST(LifeValues, PageValidNeedsEveryCondition)
{
    {
        const ObsLifeParams fresh;
        EXPECT_FALSE(LifeValues::PageValid(fresh));
    }
    struct Case {
        const char* name;
        void (*spoil)(ObsLifeParams&);
        bool valid;
    };
    // The unit cases clear one hex digit at a time: 0x1230 loses the length, 0x1202 the stress,
    // 0x1032 the temperature and 0x0232 the time. In 0x10000 the nonzero digit lies above the four
    // that are checked, so it counts as nothing known.
    const Case cases[] = {
        {"as made", [](ObsLifeParams&) {}, true},
        {"no schedule", [](ObsLifeParams& p) { p.hasSchedule.Set(false); }, false},
        {"incomplete schedule", [](ObsLifeParams& p) { p.scheduleComplete.Set(false); }, false},
        {"da/dN needed, missing", [](ObsLifeParams& p) { p.hasCycleModel.Set(false); }, false},
        {"da/dt needed, missing", [](ObsLifeParams& p) { p.needTimeModel = true; }, false},
        {"da/dt needed, present",
         [](ObsLifeParams& p) {
             // Need and presence are set together; the case before sets the need alone and must
             // fail, so the pair shows that the model's presence is what decides.
             p.needTimeModel = true;
             p.hasTimeModel.Set(true);
         },
         true},
        {"interaction used, unset", [](ObsLifeParams& p) { p.useLoadInteraction.Set(true); }, false},
        {"interaction used, set",
         [](ObsLifeParams& p) {
             // Using load interaction asks for set parameters, while parameters that are set but
             // not used do no harm, as the last interaction case shows.
             p.useLoadInteraction.Set(true);
             p.loadInteractionSet.Set(true);
         },
         true},
        {"interaction set, not used", [](ObsLifeParams& p) { p.loadInteractionSet.Set(true); }, true},
        {"length unknown", [](ObsLifeParams& p) { p.femUnits.Set(0x1230); }, false},
        {"stress unknown", [](ObsLifeParams& p) { p.femUnits.Set(0x1202); }, false},
        {"temperature unknown", [](ObsLifeParams& p) { p.femUnits.Set(0x1032); }, false},
        {"time unknown", [](ObsLifeParams& p) { p.femUnits.Set(0x0232); }, false},
        {"other units all round", [](ObsLifeParams& p) { p.femUnits.Set(0x6454); }, true},
        {"passes label alone does not count", [](ObsLifeParams& p) { p.femUnits.Set(0x10000); }, false},
    };
    for (const Case& c : cases) {
        ObsLifeParams p;
        MakeValid(p);
        // The change goes straight into the flags after MakeValid has refreshed them. Calling
        // RefreshFlags again here would recompute the flags from the schedule and the model and
        // undo most of the cases.
        c.spoil(p);
        EXPECT_EQ(LifeValues::PageValid(p), c.valid) << c.name;
    }
}

// A hold event creates no need for a da/dN model, so its absence must neither block the page, nor
// raise the group warning, nor add a note to the summary.
TEST(LifeValues, HoldOnlyScheduleNeedsOnlyTheTimeModel)
{
    ObsLifeParams p;
    p.schedule = std::make_unique<FatigueLoadSchedule>();
    p.schedule->AddEvent(Hold(true));
    p.rateModel = std::make_unique<CrackGrowthRate>();
    p.rateModel->timeModel = Model(1, 7, 0);
    p.femUnits.Set(0x1232);
    LifeValues::RefreshFlags(p);
    EXPECT_TRUE(LifeValues::PageValid(p));
    EXPECT_FALSE(LifeValues::ModelGroupWarning(p));
    // Only the absence of the note is checked; the full text here would be "da/dt:POWER_LAW;" and
    // two blanks.
    EXPECT_EQ(std::string(LifeValues::RateModelSummary(p).CStr()).find("NEED"), std::string::npos);
}

// Sets the four input flags by hand, so no schedule or model has to be built. The rows to watch
// are those with nothing present, where the group warns and the button does not, and the one that
// has da/dN but needs only da/dt, where both warn.
TEST(LifeValues, ModelWarnings)
{
    struct Case {
        bool needCycle, needTime, hasCycle, hasTime;
        // The expected results, in the order ModelGroupWarning, NewModelWarning.
        bool group, newModel;
    };
    const Case cases[] = {
        {false, false, false, false, true, false},  // no model at all
        {true, true, false, false, true, false},    // nothing yet: the button stays plain
        {true, false, true, false, false, false},
        {true, true, true, false, true, true},
        {true, true, false, true, true, true},
        {false, true, true, false, true, true},
        {true, true, true, true, false, false},
        {false, false, true, false, false, false},
        {false, false, false, true, false, false},
    };
    for (const Case& c : cases) {
        ObsLifeParams p;
        p.needCycleModel = c.needCycle;
        p.needTimeModel = c.needTime;
        p.hasCycleModel.Set(c.hasCycle);
        p.hasTimeModel.Set(c.hasTime);
        EXPECT_EQ(LifeValues::ModelGroupWarning(p), c.group)
            << c.needCycle << c.needTime << c.hasCycle << c.hasTime;
        EXPECT_EQ(LifeValues::NewModelWarning(p), c.newModel)
            << c.needCycle << c.needTime << c.hasCycle << c.hasTime;
    }
}

TEST(LifeValues, RatioCorrectionWords)
{
    // Codes 4 and -1 lie just outside the known range on either side; -1 is also what a model that
    // is not from the catalogue yields.
    const struct {
        int code;
        const char* word;
    } cases[] = {{0, "NONE"}, {1, "WALKER"}, {2, "CLOSURE"}, {3, "TABLE"}, {4, ""}, {-1, ""}};
    for (const auto& c : cases) EXPECT_EQ(std::string(LifeValues::RatioCorrectionWord(c.code).CStr()), c.word) << c.code;
}

// Compares whole texts, blanks included, because each model part ends in two blanks while the
// shared "file:" part ends in none. With "all.txt" for both models the name appears once at the
// end; with two different names each follows its own model.
TEST(LifeValues, RateModelSummaryTexts)
{
    struct Case {
        const char* name;
        // The ratio is ignored in rows whose da/dN type is -1, since no such model is made for
        // them.
        int cycleType, cycleRatio;  // -1: no da/dN model
        int timeType;               // -1: no da/dt model
        const char* cycleFile;
        const char* timeFile;
        bool needCycle, needTime;
        const char* want;
    };
    const Case cases[] = {
        {"Paris with Walker read alone", 0, 1, -1, "rate.txt", "", false, false, "da/dN:PARIS-WALKER;cfile:rate.txt  "},
        {"saved together", 0, 1, 7, "all.txt", "all.txt", false, false,
         "da/dN:PARIS-WALKER;  da/dt:POWER_LAW;  file:all.txt"},
        {"two files", 6, 2, 3, "nasgro.txt", "creep.txt", false, false,
         "da/dN:NASGROV4-CLOSURE;cfile:nasgro.txt  da/dt:SINH;tfile:creep.txt  "},
        {"no files", 2, 3, -1, "", "", false, false, "da/dN:SIGMOIDAL-TABLE;  "},
        {"time file only", -1, 0, 7, "", "t.txt", false, false, "da/dt:POWER_LAW;tfile:t.txt  "},
        {"nothing, both needed", -1, 0, -1, "", "", true, true, " NEED da/dN MODEL!! NEED da/dt MODEL!!"},
        {"da/dt missing", 1, 0, -1, "", "", true, true, "da/dN:BILINEAR_PARIS-NONE;   NEED da/dt MODEL!!"},
        {"da/dN missing", -1, 0, 14, "", "", true, true, "da/dt:TUSER;   NEED da/dN MODEL!!"},
    };
    for (const Case& c : cases) {
        ObsLifeParams p;
        // Made for every row, so the row with nothing has a rate model whose two parts are null,
        // not a missing rate model.
        p.rateModel = std::make_unique<CrackGrowthRate>();
        if (c.cycleType >= 0) p.rateModel->cycleModel = Model(0, c.cycleType, c.cycleRatio);
        if (c.timeType >= 0) p.rateModel->timeModel = Model(1, c.timeType, 0);
        p.cycleModelFile = c.cycleFile;
        p.timeModelFile = c.timeFile;
        // The needs are set directly, as the summary reads these flags and does not look at the
        // schedule.
        p.needCycleModel = c.needCycle;
        p.needTimeModel = c.needTime;
        EXPECT_EQ(std::string(LifeValues::RateModelSummary(p).CStr()), c.want) << c.name;
    }
}

}  // namespace

namespace {

// The schedule group's line names the events and the root's repeat count, worked by hand from
// each event's own description.
TEST(LifeValues, ScheduleSummaryNamesTheEventsAndTheRepeatCount)
{
    EXPECT_EQ(std::string(LifeValues::ScheduleSummary(nullptr).CStr()), "");

    // A root whose repeat count is left alone reports 1, and the event's single step entry appears
    // as (1:F).
    FatigueLoadSchedule once;
    once.AddEvent(Cyclic(true));
    EXPECT_EQ(std::string(LifeValues::ScheduleSummary(&once).CStr()), "SimpleCyclic: Kmax(1:F),Kmin=0; Repeat count: 1");

    FatigueLoadSchedule blocks;
    auto first = std::make_unique<SimpleCyclic>();
    first->kmaxCases.AddStep(1, LoadStepList::FINAL, 1.0, 1.0, 0.0, 0);
    // With a ratio set, the event's text gives the minimum as R*Kmax in place of the plain Kmin=0
    // of the second event.
    first->r = 0.1;
    // This count belongs to the event and shows as "5times" within its own text; the root's count,
    // set further down, is the one that closes the line.
    first->repeatCount = 5;
    blocks.AddEvent(std::move(first));
    blocks.AddEvent(Cyclic(true));
    blocks.SetRepeatCount(LoadEvent::kForever);
    EXPECT_EQ(std::string(LifeValues::ScheduleSummary(&blocks).CStr()),
              "SimpleCyclic: Kmax(1:F),Kmin=R*Kmax,R=0.1,5times; SimpleCyclic: Kmax(1:F),Kmin=0; Repeat FOREVER");

    // The repeat count must still be shown when there are no events to repeat.
    FatigueLoadSchedule empty;
    empty.SetRepeatCount(3);
    EXPECT_EQ(std::string(LifeValues::ScheduleSummary(&empty).CStr()), "(no events); Repeat count: 3");
}

}  // namespace
