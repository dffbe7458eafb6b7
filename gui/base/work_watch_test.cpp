#include "gui/base/work_watch.hpp"

#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "ktools/base/except.hpp"
#include "ktools/io/platform.hpp"

namespace {


// A window whose answers come from a rule over the number of the call (1, 2, ...).
class ScriptedWindow : public LongWorkWindow {
public:
    explicit ScriptedWindow(std::function<bool(int)> rule) : rule_(std::move(rule)) {}
    bool TakeEvents() override { return rule_(++calls); }
    int calls = 0;

private:
    std::function<bool(int)> rule_;
};

TEST(LongWorkWatch, TheUsersStopHoldsAndNoEventsAreTakenAfterIt)
{
    struct Case {
        const char* name;
        int stopAt;          ///< the call that answers true; 0 never
        int asks;            ///< polls made
        int wantCalls;       ///< events taken
        bool wantStopped;
    };
    for (const Case c : {Case{"never stopped", 0, 5, 5, false}, Case{"stopped at once", 1, 5, 1, true},
                         Case{"stopped at the third", 3, 6, 3, true}}) {
        ScriptedWindow window([&c](int call) { return c.stopAt != 0 && call >= c.stopAt; });
        std::vector<bool> answers;
        {
            const LongWorkWatch watch(window, 0);
            for (int i = 0; i < c.asks; ++i) answers.push_back(KTools::CancelRequested());
            EXPECT_EQ(watch.Stopped(), c.wantStopped) << c.name;
            EXPECT_TRUE(watch.HandlerFailure().empty()) << c.name;
            EXPECT_EQ(watch.StopText("Cancelled."), "Cancelled.") << c.name;
        }
        EXPECT_EQ(window.calls, c.wantCalls) << c.name;
        for (int i = 0; i < c.asks; ++i)
            EXPECT_EQ(answers[i], c.stopAt != 0 && i + 1 >= c.stopAt) << c.name << " poll " << i + 1;
        EXPECT_FALSE(KTools::CancelRequested()) << c.name << ": the poll outlived its watch";
    }
}

TEST(LongWorkWatch, WatchesNestAndTheOuterAnswersAgainAfterTheInner)
{
    ScriptedWindow outerWindow([](int) { return false; });
    ScriptedWindow innerWindow([](int) { return true; });
    const LongWorkWatch outer(outerWindow, 0);
    EXPECT_FALSE(KTools::CancelRequested());
    {
        const LongWorkWatch inner(innerWindow, 0);
        EXPECT_TRUE(KTools::CancelRequested());
        EXPECT_TRUE(inner.Stopped());
    }
    EXPECT_FALSE(KTools::CancelRequested());
    EXPECT_FALSE(outer.Stopped());
    EXPECT_EQ(outerWindow.calls, 2);
    EXPECT_EQ(innerWindow.calls, 1);
}

TEST(LongWorkWatch, AFailingEventHandlerStopsTheWorkWithItsTextAndThePollDoesNotThrow)
{
    struct Case {
        const char* name;
        std::function<void()> fail;
        const char* text;
    };
    const Case cases[] = {
        {"standard error", [] { throw std::runtime_error("repaint failed"); }, "repaint failed"},
        {"system error", [] { throw KTools::ExceptBase(17, KTools::String("no mesh to draw")); }, "no mesh to draw"},
        {"anything else", [] { throw 42; }, "an unknown error"},
    };
    for (const Case& c : cases) {
        ScriptedWindow window([&c](int call) {
            if (call == 2) c.fail();
            return false;
        });
        const LongWorkWatch watch(window, 0);
        EXPECT_FALSE(KTools::CancelRequested()) << c.name;
        bool answer = false;
        EXPECT_NO_THROW(answer = KTools::CancelRequested()) << c.name;
        EXPECT_TRUE(answer) << c.name;
        EXPECT_TRUE(KTools::CancelRequested()) << c.name;
        EXPECT_TRUE(watch.Stopped()) << c.name;
        EXPECT_EQ(watch.HandlerFailure(), c.text) << c.name;
        EXPECT_EQ(watch.StopText("Cancelled."),
                  std::string("The work was stopped because the window failed: ") + c.text)
            << c.name;
        EXPECT_EQ(window.calls, 2) << c.name;
    }
}

TEST(LongWorkWatch, APollFromInsideTheEventsBeingTakenTakesNoMore)
{
    // A handler run by the event loop may itself reach a long computation's poll.
    int inner = 0;
    ScriptedWindow window([&](int) {
        (void)KTools::CancelRequested();
        ++inner;
        return false;
    });
    const LongWorkWatch watch(window, 0);
    EXPECT_FALSE(KTools::CancelRequested());
    EXPECT_EQ(window.calls, 1);
    EXPECT_EQ(inner, 1);
}

TEST(LongWorkWatch, EventsAreTakenAtMostOnceAGapSoAComputationMayAskOften)
{
    using Clock = std::chrono::steady_clock;
    ScriptedWindow window([](int) { return false; });
    const Clock::time_point start = Clock::now();
    const LongWorkWatch watch(window, 200);
    for (int i = 0; i < 1000; ++i) EXPECT_FALSE(KTools::CancelRequested());
    // The first poll takes them at once; a thousand more in a few microseconds take none. A
    // loaded machine may hold this thread back for longer than a gap among them: once more for
    // each gap that passed.
    const auto asking = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    EXPECT_GE(window.calls, 1);
    EXPECT_LE(window.calls, 1 + asking / 200) << "in " << asking << " ms";
    const int before = window.calls;
    // fixed wait: the elapsed time is what is tested: once more than the 200 ms gap has passed
    // the next poll takes events; a loaded machine only lets more time pass
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    EXPECT_FALSE(KTools::CancelRequested());
    EXPECT_EQ(window.calls, before + 1);
}

TEST(LongWorkWatch, WhileAProgramRunsEventsAreTakenAndTheStopEndsIt)
{
    // The process runner's wait asks the watch again and again; a window that stops at its fifth
    // taking of events ends a program that would sleep for a minute. The stop comes from the
    // window alone, so a loaded machine that spaces the polls further only makes the run longer.
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    ScriptedWindow window([](int call) { return call >= 5; });
    const LongWorkWatch watch(window);
    const KTools::ChildOutcome outcome = KTools::RunChild({"sleep", "60"}, "");
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    EXPECT_TRUE(outcome.started) << outcome.error;
    EXPECT_TRUE(outcome.cancelled);
    EXPECT_TRUE(watch.Stopped());
    // The GUI's events were taken all along the wait, and none after the stop.
    EXPECT_EQ(window.calls, 5);
    // About ten polls a second: half a second idle; the program's own minute was not waited out.
    EXPECT_LT(took, 30000);
}

}  // namespace
