/*
 * Checks the progress reporter against fake windows with a hand-moved clock, so event timing and
 * cancelling are exact and need no waiting. The fake logs openings and closings, keeps the latest
 * bar values and counts event handlings. The last test puts the reporter under a real integration
 * to show that a cancel gets through to it.
 */
#include "gui/results/models/life/life_progress.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testsupport/fatigue/through_crack_history.hpp"

namespace {

// Windows that log what they are asked, on a clock the test moves; Cancel is "pressed" when the
// events are handled for the `cancelAt`-th time.
class FakeWindows : public LifeProgressWindows {
public:
    void OpenCycleWindow() override { log.push_back("open cycles"); }
    void SetStepBar(int p) override { step = p; }
    void SetPointBar(int p) override { point = p; }
    void SetCycles(const KTools::String& text) override { cycles = text.CStr(); }
    bool HandleEvents() override { return ++handled == cancelAt; }
    void OpenPlain() override { log.push_back("open plain"); }
    bool PlainProgress(int p) override
    {
        plain = p;
        // Shares its counter with HandleEvents, so cancelAt works for both window kinds. The sense
        // is reversed: here false means cancelled, there true does.
        return ++handled != cancelAt;
    }
    void ClosePlain() override { log.push_back("close plain"); }
    double NowMs() override { return now; }

    std::vector<std::string> log;
    // A bar still at -1 was never set. The count only goes up from 0, so a cancelAt of -1 never
    // cancels.
    int step = -1, point = -1, plain = -1, handled = 0, cancelAt = -1;
    std::string cycles;
    double now = 0.0;
};

TEST(LifeProgress, PercentTruncatedInSinglePrecision)
{
    EXPECT_EQ(ProgressPercent(1, 3), 33);
    // 66.67 is cut to 66, not rounded to 67.
    EXPECT_EQ(ProgressPercent(2, 3), 66);
    EXPECT_EQ(ProgressPercent(3, 3), 100);
    EXPECT_EQ(ProgressPercent(0, 0), 0);
}

TEST(LifeProgress, CycleWindowShowsBarsAndGroupedCycles)
{
    FakeWindows w;
    IntProgressLogic p(w);
    p.Start(true);
    EXPECT_EQ(p.Mode(), 1);
    ASSERT_EQ(w.log.size(), 1u);
    EXPECT_EQ(w.log[0], "open cycles");
    w.now = 100.0;
    EXPECT_TRUE(p.StepProgress(1, 3));
    EXPECT_EQ(w.step, 33);
    EXPECT_TRUE(p.PointProgress(2, 4));
    EXPECT_EQ(w.point, 50);
    EXPECT_TRUE(p.CyclesProgress(1234567));
    EXPECT_EQ(w.cycles, "1,234,567");
    p.Finish();
    EXPECT_EQ(w.log.size(), 1u);  // the cycle window stays until the reporter goes
}

TEST(LifeProgress, EventsAreHandledAtMostEveryThirtyMilliseconds)
{
    FakeWindows w;
    IntProgressLogic p(w);
    p.Start(true);
    for (int i = 0; i < 100; ++i) {
        w.now = i * 1.0;  // 100 reports over 99 ms
        ASSERT_TRUE(p.PointProgress(i, 100));
    }
    EXPECT_EQ(w.handled, 3);  // at 30, 60 and 90 ms
    EXPECT_EQ(w.point, 99);   // the bar still follows every report
}

TEST(LifeProgress, CancelIsSeenAtTheNextHandlingAndStays)
{
    FakeWindows w;
    w.cancelAt = 1;
    IntProgressLogic p(w);
    p.Start(true);
    w.now = 10.0;
    // The answer is still true, although a cancel is waiting, because 10 ms is under the interval.
    EXPECT_TRUE(p.PointProgress(1, 10));  // too soon to look at the events
    w.now = 40.0;
    EXPECT_FALSE(p.PointProgress(2, 10));
    // The clock has not moved since the last handling, so this answer comes from the stored cancel
    // flag.
    EXPECT_FALSE(p.CyclesProgress(5));
}

TEST(LifeProgress, PlainDialogOpensAtStartAndClosesAtFinish)
{
    FakeWindows w;
    IntProgressLogic p(w);
    p.Start(false);
    EXPECT_EQ(p.Mode(), 0);
    w.now = 50.0;
    EXPECT_TRUE(p.StepProgress(1, 4));
    EXPECT_EQ(w.plain, 25);
    // True here means just "go on": the report is ignored and the events are not looked at.
    EXPECT_TRUE(p.PointProgress(1, 2));  // no point bar in this mode
    EXPECT_TRUE(p.CyclesProgress(7));
    EXPECT_EQ(w.point, -1);
    p.Finish();
    ASSERT_EQ(w.log.size(), 2u);
    EXPECT_EQ(w.log[1], "close plain");
    // A second call must not close the dialog again.
    p.Finish();
    EXPECT_EQ(w.log.size(), 2u);
}

TEST(LifeProgress, CancelDuringARealIntegrationStopsIt)
{
    fatigue_test::ThroughCrackHistory h(1.0, 6.0, 0.25);
    h.gp.accelerate = false;  // cycle by cycle
    FakeWindows w;
    // The first report goes on and the second is told to stop.
    w.cancelAt = 2;
    IntProgressLogic p(w);
    KTools::List<IntegrationData> records;
    StepIntegrationInput input{&h.cg, &h.gp, nullptr, 0.0};
    // Every report moves the clock on 40 ms, so each one handles the events.
    struct Ticking : IntegrationStatus {
        IntProgressLogic& p;
        FakeWindows& w;
        Ticking(IntProgressLogic& pp, FakeWindows& ww) : p(pp), w(ww) {}
        void Start(bool d) override { p.Start(d); }
        // The comma operator moves the clock before the report is passed on; the other order would
        // test the report against the old time.
        bool StepProgress(int a, int b) override { return w.now += 40.0, p.StepProgress(a, b); }
        bool PointProgress(int a, int b) override { return w.now += 40.0, p.PointProgress(a, b); }
        bool CyclesProgress(int c) override { return w.now += 40.0, p.CyclesProgress(c); }
        void Finish() override { p.Finish(); }
    } ticking(p, w);
    // The integrator answers a false report by throwing, so the cancel leaves the run as an
    // exception and not as a return value.
    EXPECT_THROW(RunStepIntegration(input, 0, 0.075, 0.925, records, &ticking), StepIntegrator::UserCancel);
    EXPECT_EQ(p.Mode(), 1);
    // No events are handled after the cancel.
    EXPECT_EQ(w.handled, 2);
    EXPECT_LT(records.Count(), 20);
}

}  // namespace
