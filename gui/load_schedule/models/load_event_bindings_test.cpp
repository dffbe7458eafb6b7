// The editor's page values against events set up by hand: what Show puts into the values and
// what a change writes back into the selected event or the growth parameters.
#include "gui/load_schedule/models/load_event_bindings.hpp"

#include <gtest/gtest.h>

#include <memory>

using KelLoad::LoadEventBindings;

namespace {

struct Fixture {
    GrowthParams gp;
    LoadEvent* current = nullptr;
    LoadEventBindings pages{gp, [this] { return current; }};
};

}  // namespace

TEST(LoadEventBindings, RepeatCountAndForever)
{
    Fixture f;
    SimpleCyclic sc;
    sc.r = 0.1;
    sc.repeatCount = 5;
    f.current = &sc;
    f.pages.Show(sc);
    EXPECT_EQ(f.pages.repeatMode.Get(), 0);
    EXPECT_EQ(f.pages.repeatCount.Get(), 5);
    EXPECT_EQ(f.pages.stressRatio.Get(), 0.1);
    EXPECT_TRUE(f.pages.repeatEnabled.Get());
    EXPECT_EQ(sc.repeatCount, 5);  // showing writes nothing

    f.pages.repeatMode.Set(1);
    EXPECT_EQ(sc.repeatCount, -1);
    f.pages.repeatMode.Set(0);
    EXPECT_EQ(sc.repeatCount, 5);

    // An event read with FOREVER shows 1 in the count; choosing the count gives it 1.
    HoldEvent hold;
    hold.repeatCount = LoadEvent::kForever;
    f.current = &hold;
    f.pages.Show(hold);
    EXPECT_EQ(f.pages.repeatMode.Get(), 1);
    EXPECT_EQ(f.pages.repeatCount.Get(), 1);
    f.pages.repeatMode.Set(0);
    EXPECT_EQ(hold.repeatCount, 1);
}

TEST(LoadEventBindings, HoldTimeWarning)
{
    Fixture f;
    HoldEvent hold;
    hold.hasHold = true;
    f.current = &hold;
    struct Case {
        double time;
        bool warning;
    };
    for (const Case& c : {Case{0.0, true}, Case{-2.0, true}, Case{1e-9, false}, Case{3600.0, false}}) {
        hold.holdTime = c.time;
        f.pages.Show(hold);
        EXPECT_EQ(f.pages.HoldWarningShown(), c.warning) << c.time;
        EXPECT_TRUE(f.pages.timeDependent.Get());
        EXPECT_FALSE(f.pages.cyclicEvent.Get());
    }
    f.pages.holdTime.Set(0.0);
    EXPECT_TRUE(f.pages.HoldWarningShown());
    EXPECT_EQ(hold.holdTime, 0.0);
    f.pages.holdTime.Set(12.5);
    EXPECT_FALSE(f.pages.HoldWarningShown());
    EXPECT_EQ(hold.holdTime, 12.5);
    f.pages.holdMode.Set(1);
    EXPECT_EQ(hold.holdTime, -1.0);
    f.pages.holdMode.Set(0);
    EXPECT_EQ(hold.holdTime, 12.5);

    // After "Hold FOREVER" a finite time of 3600 shows the time radio and its value.
    HoldEvent other;
    other.hasHold = true;
    other.holdTime = 3600;
    f.current = &other;
    f.pages.Show(other);
    EXPECT_EQ(f.pages.holdMode.Get(), 0);
    EXPECT_EQ(f.pages.holdTime.Get(), 3600.0);
}

TEST(LoadEventBindings, MserrChoiceIsSharedByEveryEvent)
{
    Fixture f;
    SimpleCyclic a;
    TransientEvent b;
    f.current = &a;
    f.pages.Show(a);
    EXPECT_EQ(f.pages.mnplMethod.Get(), 0);
    f.pages.mnplMethod.Set(1);
    f.pages.mnplAlpha.Set(4.5);
    EXPECT_TRUE(f.gp.mnpl_mserr);
    EXPECT_EQ(f.gp.mnpl_alpha, 4.5);
    f.current = &b;
    f.pages.Show(b);
    EXPECT_EQ(f.pages.mnplMethod.Get(), 1);
    EXPECT_EQ(f.pages.mnplAlpha.Get(), 4.5);
}

TEST(LoadEventBindings, TemperatureOnGivesConstantAndEditsWithoutSelectionAreDropped)
{
    Fixture f;
    SimpleCyclic sc;
    f.current = &sc;
    f.pages.Show(sc);
    f.pages.constTemp.value = 300.0;  // shown earlier, not written
    f.pages.tempSource.value = 2;
    f.pages.tempDependent.Set(true);
    EXPECT_TRUE(sc.hasTemperature);
    EXPECT_EQ(sc.tempSource, LoadEvent::CONSTANT);
    EXPECT_EQ(sc.constTemp, 300.0);
    EXPECT_EQ(f.pages.tempSource.Get(), 0);
    f.pages.tempSource.Set(4);
    EXPECT_EQ(sc.tempSource, LoadEvent::INTERPOLATE);

    // Resonance numbers go to the event shown.
    RCHighCycleEvent rc;
    f.current = &rc;
    f.pages.Show(rc);
    f.pages.frequency.Set(50);
    f.pages.radialAcc.Set(2);
    f.pages.engineOrder.Set(3);
    f.pages.critDampRatio.Set(0.01);
    EXPECT_TRUE(rc.IsComplete());

    f.current = nullptr;
    f.pages.repeatMode.Set(1);
    f.pages.frequency.Set(-7);
    f.pages.mnplMethod.Set(1);
    EXPECT_EQ(rc.frequency, 50);
    EXPECT_EQ(rc.repeatCount, 1);
    EXPECT_FALSE(f.gp.mnpl_mserr);
}
