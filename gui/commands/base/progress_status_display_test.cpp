// The progress windows on a display: their titles and lines, the lines the core's stages and
// steps light, Cancel turned into the operations' exceptions, and "Please wait ..." in the main
// window's status line.
#include "gui/commands/base/progress_status.hpp"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/app/kel_core.hpp"
#include "flaws/shapes/flaw_geometry.hpp"
#include "gui/app/kel_main_window.hpp"
#include "gui/app/kelvane_object.hpp"
#include "gui/app/framework/main_menu.hpp"
#include "gui/kit/dialogs/kel_status_message.hpp"
#include "ktools/io/platform.hpp"
#include "testsupport/gl/pin_libraries.hpp"
#include "testsupport/windows/kit_window_testing.hpp"

namespace {

// Plays the core's part against the progress handlers on real windows: it calls ResetStages or
// Reset, Show, Stage or Step, and Hide directly, then reads back the lit lines, the texts and the
// main window's status line. The three meshing handlers run through one table of kinds, while the
// growth run's handler has tests of its own. A meshing handler makes a window just when no other
// pop-up owns the work, so each handler must be destroyed before the next one is made, unless the
// sharing of one window is what is tested. Cancel is pressed through the button's target, without
// a mouse.
struct HandlerKind {
    const char* name;
    const char* title;
    // Returns a handler made with new; the caller owns it and puts it in a unique_ptr.
    std::function<KCore::KELCoreStatusHandler*(KELMainWindow*)> make;
    // The core's handler interface has no window member, so each row casts down to its own class.
    // Pass it a handler made by the same row, since static_cast checks nothing at run time.
    std::function<KELStatusMessage*(KCore::KELCoreStatusHandler*)> window;
};

// Two kinds refresh their window modally and AutoGrowInsStatus polls, so every test looping over
// this table covers both ways of taking events.
const std::vector<HandlerKind>& Kinds()
{
    static const std::vector<HandlerKind> kinds = {
        {"InsertStatus", "Flaw Insertion Status", [](KELMainWindow* w) { return new InsertStatus(w); },
         [](KCore::KELCoreStatusHandler* h) { return static_cast<InsertStatus*>(h)->window; }},
        {"GrowStatus", "Flaw Extension Status", [](KELMainWindow* w) { return new GrowStatus(w); },
         [](KCore::KELCoreStatusHandler* h) { return static_cast<GrowStatus*>(h)->window; }},
        {"AutoGrowInsStatus", "Flaw Extension Status", [](KELMainWindow* w) { return new AutoGrowInsStatus(w); },
         [](KCore::KELCoreStatusHandler* h) { return static_cast<AutoGrowInsStatus*>(h)->window; }},
    };
    return kinds;
}

class ProgressStatusTest : public KelTest::KitWindowTest {
protected:
    void SetUp() override
    {
        KelTest::KitWindowTest::SetUp();
        // A fatal assertion in the base's SetUp returns from that function alone; without this
        // check the lines below would go on with an application that may not be there.
        if (HasFatalFailure()) return;
        main = new KELMainWindow(app, "main", nullptr, nullptr, nullptr, nullptr, 600, 400);
        main->SetCommandRegistry(&commands);
        main->BuildContents(KTools::List<KelApp::MenuEntry>(), commands, "KELVANE\nVersion 9.0.0");
        // Comes after BuildContents, so that the main window's contents exist when the toolkit
        // makes the windows on the display.
        app->create();
        Show(main);
        // A known starting text: a test can then tell whether a report wrote "Please wait ..." or
        // stopped before it.
        main->ShowStatusText("Ready.");
    }
    void TearDown() override
    {
        // The main window's 3-D view loads the GL driver: it stays loaded past the window.
        KelTest::PinLoadedLibraries();
        KelTest::KitWindowTest::TearDown();
    }

    std::string Status() const { return main->StatusBar()->getStatusLine()->getNormalText().text(); }

    // A line counts as lit when its label is enabled; the handlers grey a line by disabling it.
    static std::vector<bool> Lit(const KELStatusMessage* window)
    {
        std::vector<bool> lit;
        for (int i = 0; i < window->lines.Count(); ++i) lit.push_back(window->lines[i]->isEnabled() != 0);
        return lit;
    }

    static std::string Text(const KELStatusMessage* window, int line) { return window->lines[line]->getText().text(); }

    // The press of the window's own Cancel button, as the toolkit delivers it.
    static void PressCancel(KELStatusMessage* window)
    {
        FX::FXButton* cancel = FindButton(window, "Cancel");
        // Ends this helper, not the calling test, which then runs on without the press.
        ASSERT_NE(cancel, nullptr);
        // The target's handler runs inside this call, so the press has been dealt with on return
        // and no event loop is needed in between.
        cancel->getTarget()->handle(cancel, FXSEL(FX::SEL_COMMAND, cancel->getSelector()), nullptr);
    }

    // Searches depth first and returns the first button whose text equals the label exactly, or
    // null when the subtree has none.
    static FX::FXButton* FindButton(FX::FXWindow* parent, const char* label)
    {
        for (FX::FXWindow* w = parent->getFirst(); w != nullptr; w = w->getNext()) {
            // The class test comes first because the static_cast after it is valid for buttons
            // alone.
            if (w->isMemberOf(FXMETACLASS(FX::FXButton)) && static_cast<FX::FXButton*>(w)->getText() == label)
                return static_cast<FX::FXButton*>(w);
            if (FX::FXButton* found = FindButton(w, label)) return found;
        }
        return nullptr;
    }

    // The main window is given this registry's address. As a fixture member it is destroyed after
    // TearDown has finished.
    Kui::KuiCommandRegistry commands;
    KELMainWindow* main = nullptr;
    // A default flaw is enough: the meshing handlers' ResetStages takes the argument without
    // reading it.
    FlawGeometry flaw;
};

TEST_F(ProgressStatusTest, InsertionWindowsStartGreyedAndHidden)
{
    for (const HandlerKind& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        // Destroyed at the end of each turn, which gives up the ownership of the work; otherwise
        // the next kind would find an owner and have a null window.
        std::unique_ptr<KCore::KELCoreStatusHandler> handler(kind.make(main));
        KELStatusMessage* window = kind.window(handler.get());
        EXPECT_EQ(std::string(window->getTitle().text()), kind.title);
        ASSERT_EQ(window->lines.Count(), 3);
        EXPECT_EQ(Text(window, 0), "Doing geometric intersections...");
        EXPECT_EQ(Text(window, 1), "Surface meshing...");
        EXPECT_EQ(Text(window, 2), "Volume meshing...");
        EXPECT_EQ(Lit(window), (std::vector<bool>{false, false, false}));
        // The constructor's first refresh makes the window on the display, so it has an id
        // although it is not yet shown.
        EXPECT_TRUE(window->id() != 0) << "made by the constructor";
        EXPECT_FALSE(window->shown()) << "hidden until the core shows it";
    }
}

// Only stages 1, 4 and 5 have a line; every stage still sets the status line.
TEST_F(ProgressStatusTest, StagesLightTheirLinesAndTheStatusLine)
{
    struct StageCase {
        int stage;
        std::vector<bool> lit;
    };
    const std::vector<StageCase> cases = {
        {0, {false, false, false}}, {1, {true, false, false}}, {2, {false, false, false}},
        {3, {false, false, false}}, {4, {false, true, false}},  {5, {false, false, true}},
        {6, {false, false, false}}, {7, {false, false, false}},
    };
    for (const HandlerKind& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        std::unique_ptr<KCore::KELCoreStatusHandler> handler(kind.make(main));
        KELStatusMessage* window = kind.window(handler.get());
        handler->ResetStages(flaw);
        handler->Show();
        PumpUntil([window] { return window->shown() != 0; });
        EXPECT_TRUE(window->shown());
        for (const StageCase& c : cases) {
            handler->ResetStages(flaw);
            // Put back before each stage, so that "Please wait ..." below must come from this very
            // report and not from the one before.
            main->ShowStatusText("Ready.");
            handler->Stage(c.stage, 0);
            EXPECT_EQ(Lit(window), c.lit) << "stage " << c.stage;
            EXPECT_EQ(Status(), "Please wait ...") << "stage " << c.stage;
        }
        // Lit lines stay lit until the next reset.
        handler->ResetStages(flaw);
        handler->Stage(1, 0);
        handler->Stage(4, 0);
        // The count of 3 has no effect on the result: Stage ignores its second argument.
        handler->Stage(5, 3);
        handler->Stage(6, 0);
        EXPECT_EQ(Lit(window), (std::vector<bool>{true, true, true}));
        handler->Hide();
        EXPECT_FALSE(window->shown());
        // Hiding does not grey the lines; the reset does, and it works on a hidden window too.
        handler->ResetStages(flaw);
        EXPECT_EQ(Lit(window), (std::vector<bool>{false, false, false}));
    }
}

// A meshing window is as wide as its widest stage from the moment it is shown: the stages the
// core reports while it works never widen it (a window widened then stays blank until the work
// next takes events, and the pop-up seemed to vanish during the intersections), and each
// progress line fits.
TEST_F(ProgressStatusTest, AMeshingWindowKeepsItsWidthThroughTheStages)
{
    for (const HandlerKind& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        std::unique_ptr<KCore::KELCoreStatusHandler> handler(kind.make(main));
        KELStatusMessage* window = kind.window(handler.get());
        handler->ResetStages(flaw);
        handler->Show();
        EXPECT_TRUE(WaitFor([window] { return window->shown() != 0; }, "the window shown"));
        // Taken once the window is up, as the reference for each later stage. The constructor
        // reserved room for each stage's text followed by ": 9999 s (99999 s in all)", which is
        // longer than what the stages show here.
        const int width = window->getWidth();
        // Stages 0 and 3 have no line and leave the progress text alone, so the window is first
        // measured without a meshing stage's text and then with each of the three.
        for (const int stage : {0, 3, 1, 4, 5}) {
            handler->Stage(stage, 0);
            EXPECT_EQ(window->getWidth(), width) << "stage " << stage << ": " << window->ProgressText().text();
            // Measured in pixels with the application's normal font, to compare with the window's
            // width.
            const int textWidth = app->getNormalFont()->getTextWidth(window->ProgressText());
            EXPECT_LT(textWidth, width) << "stage " << stage << ": the progress line fits";
        }
        // Lets pending work run before the picture is taken.
        RunIdle();
        FX::FXPNGImage image(app, nullptr, FX::IMAGE_KEEP, window->getWidth(), window->getHeight());
        Capture(image, window);
        // The kind's name is part of the file name, so the three pictures do not overwrite each
        // other.
        Keep(image, std::string("meshing_window_") + kind.name + ".png");
        handler->Hide();
    }
}

TEST_F(ProgressStatusTest, CancelBeforeTheFirstStageThrowsAndLeavesTheWindowHidden)
{
    for (const HandlerKind& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        std::unique_ptr<KCore::KELCoreStatusHandler> handler(kind.make(main));
        KELStatusMessage* window = kind.window(handler.get());
        handler->ResetStages(flaw);
        // Pressed before Show, so the cancellation is already recorded when the first stage
        // arrives.
        PressCancel(window);
        // ReportStage looks at the press before doing anything else. That order is why the window
        // stays hidden, the lines stay grey and the status line still says "Ready." below.
        EXPECT_THROW(handler->Stage(1, 0), KelvaneObject::CancelException);
        EXPECT_FALSE(window->shown());
        EXPECT_EQ(Lit(window), (std::vector<bool>{false, false, false}));
        EXPECT_EQ(Status(), "Ready.");
        // Cancelled stays cancelled: a stage without a line throws too.
        EXPECT_THROW(handler->Stage(3, 0), KelvaneObject::CancelException);
    }
}

TEST_F(ProgressStatusTest, CancelBetweenStagesEndsAtTheNextReport)
{
    for (const HandlerKind& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        std::unique_ptr<KCore::KELCoreStatusHandler> handler(kind.make(main));
        KELStatusMessage* window = kind.window(handler.get());
        handler->ResetStages(flaw);
        handler->Show();
        handler->Stage(1, 0);
        PressCancel(window);
        // Stage 2 has no line to light, yet it throws, because the check for Cancel does not
        // depend on the stage.
        EXPECT_THROW(handler->Stage(2, 0), KelvaneObject::CancelException);
        // What the commands do on a failed insertion.
        handler->Hide();
        EXPECT_FALSE(window->shown());
    }
}

TEST_F(ProgressStatusTest, TwoInsertionsEachShowAFreshGreyedWindow)
{
    {
        // The inner block matters: were this handler still alive, the second one would report to
        // its window and have none, and second.window below would be null.
        InsertStatus handler(main);
        handler.ResetStages(flaw);
        handler.Show();
        handler.Stage(1, 0);
        PressCancel(handler.window);
        EXPECT_THROW(handler.Stage(4, 0), KelvaneObject::CancelException);
        handler.Hide();
    }
    InsertStatus second(main);
    // The press is remembered by the window, not by the process, so a new handler starts
    // uncancelled.
    EXPECT_FALSE(second.window->Cancelled());
    EXPECT_EQ(Lit(second.window), (std::vector<bool>{false, false, false}));
    second.ResetStages(flaw);
    second.Show();
    EXPECT_NO_THROW(second.Stage(1, 0));
    // Being shown is not enough: while the layout chore is pending the size may still change, and
    // the picture below is made from getWidth and getHeight.
    ASSERT_TRUE(WaitFor([&] { return second.window->shown() && !app->hasChore(second.window, FX::FXShell::ID_LAYOUT); }, "the status window laid out"));
    FX::FXPNGImage image(app, nullptr, FX::IMAGE_KEEP, second.window->getWidth(), second.window->getHeight());
    Capture(image, second.window);
    Keep(image, "insert_status.png");
    second.Hide();
}

TEST_F(ProgressStatusTest, GrowthStepLinesWithAPlannedCount)
{
    AutoGrowthStatus status(main, 3, "ABAQUS");
    KELStatusMessage* window = status.window;
    EXPECT_EQ(std::string(window->getTitle().text()), "Automatic crack growth status");
    ASSERT_EQ(window->lines.Count(), 3);
    // The constructor's text is spaced differently from the one Step writes: two spaces before the
    // number and five after the count, against one and one.
    EXPECT_EQ(Text(window, 0), "    Crack growth step  1 of 3     ");
    EXPECT_EQ(Text(window, 1), "        Doing FEM Analysis...");
    EXPECT_EQ(Text(window, 2), "        Doing Growth/Remesh...");
    EXPECT_EQ(Lit(window), (std::vector<bool>{false, false, false}));
    // Unlike the meshing handlers, this one does not refresh its window while being constructed.
    EXPECT_FALSE(window->shown()) << "neither shown nor refreshed by the constructor";

    status.Show();
    PumpUntil([window] { return window->shown() != 0; });
    EXPECT_TRUE(window->shown());
    struct StepCase {
        int step, stage;
        std::vector<bool> lit;
        const char* progress;  ///< the progress line, a moment into the stage
    };
    // The order matters, as there is no reset between the cases. Stage 7 changes neither the lines
    // nor the stage's name, so its row repeats what step 2, stage 1 left. Going from stage 2 to
    // step 2, stage 0 also counts as a grown crack, but onGrownCrack is empty here and so is not
    // called.
    const std::vector<StepCase> cases = {
        {1, 1, {true, true, false}, "Running analysis (ABAQUS): 0 s"},
        {1, 3, {true, true, false}, "Computing SIFs: 0 s"},
        {1, 2, {true, false, true}, "Growing the crack: 0 s"},
        {2, 0, {true, false, false}, "Preparing the analysis: 0 s"},
        {2, 1, {true, true, false}, "Running analysis (ABAQUS): 0 s"},
        {2, 7, {true, true, false}, "Running analysis (ABAQUS): 0 s"},  // no such stage: lines left
        {3, 2, {true, false, true}, "Growing the crack: 0 s"},
    };
    for (const StepCase& c : cases) {
        main->ShowStatusText("Ready.");
        status.Step(c.step, c.stage);
        EXPECT_EQ(Text(window, 0), "    Crack growth step " + std::to_string(c.step) + " of 3 ");
        EXPECT_EQ(Lit(window), c.lit) << "step " << c.step << " stage " << c.stage;
        EXPECT_EQ(Status(), "Please wait ...");
        EXPECT_EQ(std::string(window->ProgressText().text()), c.progress) << "step " << c.step << " stage " << c.stage;
    }
    status.Reset();
    EXPECT_EQ(Lit(window), (std::vector<bool>{false, false, false}));
    // After the reset a report lights the step line again; stage 0 leaves the other two grey.
    status.Step(3, 0);
    EXPECT_EQ(Lit(window), (std::vector<bool>{true, false, false}));
    status.Hide();
    EXPECT_FALSE(window->shown());
}

TEST_F(ProgressStatusTest, GrowthStepLinesWithAnOpenCount)
{
    // Zero and a negative number both fail the test plannedSteps > 0 and so take the text without
    // a total.
    for (int planned : {0, -2}) {
        AutoGrowthStatus status(main, planned, "ABAQUS");
        EXPECT_EQ(Text(status.window, 0), "    Crack growth step  1           ");
        // 4 spaces, 17 characters of "Crack growth step", 2 spaces, the digit and 11 spaces make
        // 35.
        EXPECT_EQ(Text(status.window, 0).size(), 35u);
        status.Show();
        status.Step(4, 1);
        EXPECT_EQ(Text(status.window, 0), "    Crack growth step  4      ");
        status.Step(12, 2);
        // The number is not padded, so the text for step 12 is one character longer than that for
        // step 4.
        EXPECT_EQ(Text(status.window, 0), "    Crack growth step  12      ");
        status.Hide();
    }
}

TEST_F(ProgressStatusTest, CancelEndsTheGrowthRunAtTheNextStep)
{
    AutoGrowthStatus status(main, 5, "ABAQUS");
    status.Show();
    status.Step(1, 1);
    PressCancel(status.window);
    main->ShowStatusText("Ready.");
    // Step checks for the press first, so neither the step's text nor the status line is touched.
    // The exception is the core's type here, where the meshing handlers throw KelvaneObject's.
    EXPECT_THROW(status.Step(1, 2), KCore::KELCore::CancelException);
    EXPECT_EQ(Status(), "Ready.");
    status.Hide();
    EXPECT_FALSE(status.window->shown());
}

// The progress line counts the seconds while the window takes events: a second and a bit into
// the stage it says 1 s.
TEST_F(ProgressStatusTest, TheProgressLineCountsTheSecondsWhileTheWindowTakesEvents)
{
    AutoGrowthStatus status(main, 2, "ABAQUS");
    status.Show();
    status.Step(1, 1);
    EXPECT_EQ(std::string(status.window->ProgressText().text()), "Running analysis (ABAQUS): 0 s");
    // Past one second but well short of two, so the line should read 1 s. No further Step is made:
    // the new number comes from taking events alone.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1100);
    while (std::chrono::steady_clock::now() < until) status.window->TakeEvents();
    EXPECT_EQ(std::string(status.window->ProgressText().text()), "Running analysis (ABAQUS): 1 s");
    status.Hide();
}

// The remeshing inside a growth run and a wait inside it (an analysis's, a read's) open no
// window of their own: their stages go to the run's progress line, which gets its own stage back
// when they end, and the run's Cancel stops them.
TEST_F(ProgressStatusTest, WorkInsideAGrowthRunReportsToTheRunsWindow)
{
    // Its constructor takes ownership of the work, which is what the handlers made further down
    // find.
    AutoGrowthStatus status(main, 3, "ABAQUS");
    status.Show();
    PumpUntil([&] { return status.window->shown() != 0; });
    status.Step(1, 2);
    // Status windows are looked for among the root window's direct children, where top-level
    // windows live; hidden ones are not counted.
    const auto shownStatusWindows = [this] {
        int n = 0;
        for (FX::FXWindow* w = app->getRootWindow()->getFirst(); w != nullptr; w = w->getNext())
            if (dynamic_cast<KELStatusMessage*>(w) != nullptr && w->shown()) ++n;
        return n;
    };
    {
        AutoGrowInsStatus meshing(main);
        EXPECT_EQ(meshing.window, nullptr);
        EXPECT_EQ(meshing.outer, status.window);
        // With no window of its own, the handler's ResetStages, Show and Hide do nothing, so the
        // run's lines and window are left alone.
        meshing.ResetStages(flaw);
        meshing.Show();
        meshing.Stage(4, 0);
        // The stage's name is the handler's beginning with the meshing line in brackets, and its
        // seconds start at 0.
        EXPECT_EQ(std::string(status.window->ProgressText().text()), "Inserting grown flaw (surface meshing): 0 s");
        EXPECT_EQ(shownStatusWindows(), 1);
        meshing.Hide();
        EXPECT_TRUE(status.window->shown()) << "the meshing's end leaves the run's window up";
    }
    // Gives the run a stage of its own again, the one that must come back once the wait below has
    // ended.
    status.Step(1, 1);
    {
        KELWorkStatus wait(main, "Import Status", "Reading job_STEP_001.frd ...");
        EXPECT_EQ(wait.window, nullptr);
        // The run's line takes the message without its trailing dots and puts the seconds after
        // it.
        EXPECT_EQ(std::string(status.window->ProgressText().text()), "Reading job_STEP_001.frd: 0 s");
        EXPECT_EQ(shownStatusWindows(), 1);
        // Checked before the press, so that the request seen afterwards can be put down to it.
        EXPECT_FALSE(KTools::CancelRequested());
        PressCancel(status.window);
        // fixed wait: the elapsed time is what is tested: the watch takes events again only once its
        // gap has passed; a loaded machine only lets more time pass
        std::this_thread::sleep_for(std::chrono::milliseconds(LongWorkWatch::kDefaultGapMs + 20));
        EXPECT_TRUE(KTools::CancelRequested()) << "the run's Cancel stops the wait";
        EXPECT_TRUE(wait.Stopped());
    }
    // The wait has been destroyed at the end of the block, and the line shows the run's stage
    // again although Cancel has been pressed.
    EXPECT_EQ(std::string(status.window->ProgressText().text()), "Running analysis (ABAQUS): 0 s");
    AutoGrowInsStatus late(main);
    // Constructing the handler does not throw; its first report does, when the run's window takes
    // events and answers that it was cancelled.
    EXPECT_THROW(late.Stage(1, 0), KelvaneObject::CancelException) << "a cancelled run's remeshing stops at once";
    // The same press ends the run as well, through its own handler and with the core's exception
    // type.
    EXPECT_THROW(status.Step(2, 0), KCore::KELCore::CancelException);
    status.Hide();
}

}  // namespace
