/*
 * Checks the arithmetic of the progress line and the routing of stages and notes to the outermost
 * pop-up. The clock tests hand in fixed moments, so nothing waits and the seconds are exact. The
 * routing tests put one recording pop-up under an outer owner and another under an inner one, then
 * compare what each recorded. Owners sit in blocks of their own so that the state after their end
 * can be checked too; the stack of owners is shared by the whole process, so a test must leave it
 * empty.
 */
#include "gui/base/work_progress.hpp"

#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Clock = WorkProgress::Clock;
using std::chrono::milliseconds;

// The line at moments counted in milliseconds from the start, stages set on the way.
TEST(WorkProgress, TheLineGivesTheStageAndItsWholeSeconds)
{
    const Clock::time_point t0{};
    struct Case {
        const char* what;
        int stageAtMs;  ///< -1: no stage set
        const char* stage;
        int nowMs;
        const char* want;
    };
    // In the fourth row the stage has run 107000 - 95000 = 12000 ms and the work 107 s, so both
    // are shown; in the fifth both round down to 0 and the total is left out.
    const Case cases[] = {
        {"no stage, at the start", -1, "", 0, "Elapsed: 0 s"},
        {"no stage, 2.999 s in", -1, "", 2999, "Elapsed: 2 s"},
        {"a stage from the start", 0, "Computing SIFs", 12400, "Computing SIFs: 12 s"},
        {"a stage begun later", 95000, "Running analysis (ABAQUS)", 107000,
         "Running analysis (ABAQUS): 12 s (107 s in all)"},
        {"a stage begun less than a second ago", 500, "Reading results", 900, "Reading results: 0 s"},
        {"a clock read before the start", 0, "Inserting flaw", -3000, "Inserting flaw: 0 s"},
    };
    for (const Case& c : cases) {
        WorkProgress progress(t0);
        // Without this call the stage stays empty, which is what selects the "Elapsed" form.
        if (c.stageAtMs >= 0) progress.SetStage(c.stage, t0 + milliseconds(c.stageAtMs));
        EXPECT_EQ(progress.Line(t0 + milliseconds(c.nowMs)), c.want) << c.what;
    }
}

TEST(WorkProgress, TheSameStageAgainKeepsItsTimeAndANewOneStartsAgain)
{
    const Clock::time_point t0{};
    WorkProgress progress(t0);
    progress.SetStage("Meshing volumes", t0 + milliseconds(1000));
    progress.SetStage("Meshing volumes", t0 + milliseconds(5000));
    // Timed from the first call: 9000 - 1000 = 8 s. A restart at the second call would give 4 s.
    EXPECT_EQ(progress.Line(t0 + milliseconds(9000)), "Meshing volumes: 8 s (9 s in all)");
    progress.SetStage("Computing SIFs", t0 + milliseconds(9000));
    EXPECT_EQ(progress.Line(t0 + milliseconds(11000)), "Computing SIFs: 2 s (11 s in all)");
    // An empty text counts as a change of stage; the line then gives the time since the start of
    // the work.
    progress.SetStage("", t0 + milliseconds(11000));
    EXPECT_EQ(progress.Stage(), "");
    EXPECT_EQ(progress.Line(t0 + milliseconds(11000)), "Elapsed: 11 s");
}

TEST(WorkProgress, AStatusLineNamesItsStage)
{
    // Only the ends are trimmed, so the dot inside "deck.inp" stays.
    const std::pair<const char*, const char*> cases[] = {
        {"Computing SIFs ...", "Computing SIFs"},
        {"        Doing FEM Analysis...", "Doing FEM Analysis"},
        {"Reading deck.inp ...", "Reading deck.inp"},
        {"Inserting flaw", "Inserting flaw"},
        {"...", ""},
        {"   ", ""},
        {"", ""},
    };
    for (const auto& [line, want] : cases) EXPECT_EQ(WorkProgress::StageOfLine(line), want) << line;
}

// A pop-up that records the stages shown on it.
class RecordingPopup : public WorkStatusPopup {
public:
    void ShowStage(const std::string& stage) override
    {
        // Repeats are kept too, so a test can check the order and the number of calls.
        shown.push_back(stage);
        stage_ = stage;
    }
    std::string ShownStage() const override { return stage_; }
    void ShowNote(const std::string& note) override { notes.push_back(note); }
    bool TakeEvents() override { return false; }
    std::vector<std::string> shown;
    std::vector<std::string> notes;

private:
    std::string stage_;
};

TEST(WorkProgress, ANoteStaysWithItsStage)
{
    const Clock::time_point t0{};
    WorkProgress progress(t0);
    progress.SetStage("Doing FEM Analysis", t0);
    progress.SetNote("abaqus: waiting for 256 MB of the machine's memory pool of solves");
    // The same text returns before the note is cleared.
    progress.SetStage("Doing FEM Analysis", t0 + milliseconds(4000));
    EXPECT_EQ(progress.Note(), "abaqus: waiting for 256 MB of the machine's memory pool of solves");
    progress.SetNote("abaqus: waited 4.0 s for memory");
    EXPECT_EQ(progress.Note(), "abaqus: waited 4.0 s for memory");
    EXPECT_EQ(progress.Line(t0 + milliseconds(5000)), "Doing FEM Analysis: 5 s") << "the note is a line apart";
    progress.SetStage("Computing SIFs", t0 + milliseconds(6000));
    EXPECT_EQ(progress.Note(), "");
}

// An outside program's lines go to the pop-up of the outermost work, program first; without
// work under a pop-up they go nowhere.
TEST(WorkStatusOwner, AProgramsLinesGoToThePopupThatOwnsTheWork)
{
    ShowProgramLine("abaqus", "dropped: no pop-up");
    RecordingPopup growth;
    RecordingPopup stray;
    {
        const WorkStatusOwner owner(growth);
        const WorkStatusOwner inner(stray);
        ShowProgramLine("abaqus", "waiting for 256 MB of the machine's memory pool of solves");
        ShowProgramLine("abaqus", "waited 2.5 s for memory");
    }
    // Both owners ended with the block, the inner one first, so none is left to take this line.
    ShowProgramLine("abaqus", "dropped too");
    const std::vector<std::string> notes = {"abaqus: waiting for 256 MB of the machine's memory pool of solves",
                                            "abaqus: waited 2.5 s for memory"};
    // Exactly two notes: the lines sent before and after the block did not arrive.
    EXPECT_EQ(growth.notes, notes);
    EXPECT_TRUE(stray.notes.empty());
}

TEST(WorkStatusOwner, NestedWorkReportsToTheOutermostPopupAndGivesItsStageBack)
{
    EXPECT_EQ(WorkStatusOwner::Current(), nullptr);
    {
        // Its destructor runs with a null owner too and must show nothing.
        const NestedWorkStage alone("Reading results");
        EXPECT_EQ(alone.Owner(), nullptr) << "work without an owner opens its own pop-up";
    }
    RecordingPopup growth;
    RecordingPopup stray;
    {
        const WorkStatusOwner owner(growth);
        // Set on the pop-up itself, so that the nested stage has a text to bring back.
        growth.ShowStage("Growing the crack");
        EXPECT_EQ(WorkStatusOwner::Current(), &growth);
        {
            const NestedWorkStage analysis("Running analysis (ABAQUS)");
            EXPECT_EQ(analysis.Owner(), &growth);
            {
                // A pop-up made inside the work all the same is not reported to.
                const WorkStatusOwner inner(stray);
                // Saves "Running analysis (ABAQUS)" from growth, not a stage of stray, and ends
                // before inner does.
                const NestedWorkStage read("Reading results");
                EXPECT_EQ(read.Owner(), &growth);
            }
        }
        EXPECT_EQ(growth.ShownStage(), "Growing the crack");
    }
    EXPECT_EQ(WorkStatusOwner::Current(), nullptr);
    // The first entry is set directly, the next two come from the nested constructors and the last
    // two from their destructors, innermost first.
    const std::vector<std::string> shown = {"Growing the crack", "Running analysis (ABAQUS)", "Reading results",
                                            "Running analysis (ABAQUS)", "Growing the crack"};
    EXPECT_EQ(growth.shown, shown);
    EXPECT_TRUE(stray.shown.empty());
}

}  // namespace
