// The fatigue life dialog on the real toolkit, over a through crack in a wide plate whose steps
// hold K = dS sqrt(pi a) (dS = 100 MPa, R = 0, Paris C = 1e-11, m = 3, mm and MPa sqrt(mm)): the
// life it integrates is checked against the closed form N = 2 (a0^-1/2 - a^-1/2) / (C (dS sqrt(pi))^3).
#include "gui/results/fatigue_lifing.hpp"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "core/app/file_output_table.hpp"
#include "display/display_object.hpp"
#include "flaws/shapes/flaw_geometry.hpp"
#include "gui/growth_params/life_panel.hpp"
#include "gui/kit/dialogs/file_output_preview.hpp"
#include "gui/kit/dialogs/kel_top_levels.hpp"
#include "gui/kit/plots/kel_canvas.hpp"
#include "gui/kit/plots/kel_mxy_plot.hpp"
#include "gui/kit/controls/kel_report_text.hpp"
#include "gui/kit/plots/plot_options.hpp"
#include "gui/prefs/kel_view_opt_panel.hpp"
#include "gui/results/models/life/life_plot_series.hpp"
#include "gui/results/models/life/life_summary.hpp"
#include "gui/results/dialogs/plot_path_base.hpp"
#include "gui/results/dialogs/sif_path_panel.hpp"
#include "records/base/units.hpp"
#include "testsupport/core/fake_core.hpp"
#include "testsupport/fatigue/through_crack_history.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/windows/plot_layout_testing.hpp"
#include "testsupport/windows/scripted_prompter.hpp"

// After the dialog's headers: Xlib's event macros (KeyPress and the like) would rename their operations.
#include <X11/X.h>
#include <X11/keysym.h>

#include "testsupport/windows/kit_x_events.hpp"

namespace {

namespace fs = std::filesystem;
using fatigue_test::ThroughCrackHistory;

// Fixture for the dialog tests. The crack history, the units and the flaw are members, so a test
// can change them before it calls Open; the dialog works on its own copies of the history and the
// growth parameters, and a change made to h afterwards would not reach it. The flaw is different:
// the dialog keeps a pointer to it, so it has to outlive the dialog.
class FatigueLifingDisplay : public KelTest::KitWindowTest {
protected:
    void SetUp() override
    {
        KitWindowTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone. Without this check
        // the set-up would go on although the base fixture did not get its window ready.
        if (HasFatalFailure()) return;
        fs::create_directories("/tmp/fatlife_screens");
        fs::create_directories("/tmp/lifeplot_screens");
        // The model units are fixed to mm and MPa so that the crack lengths, K and Paris C of the
        // history fit together; the closed form holds for this one set of units.
        h.gp.fem_units = static_cast<int>(
            Units(Units::Length::MM, Units::Stress::MPA, Units::Temperature::C, Units::Time::SEC).code);
    }

    // Builds the dialog as a child of the fixture's window, which deletes it under FOX's parent
    // and child ownership; a test that needs it gone sooner deletes it itself. History and
    // parameters are passed together or both as null. There is no main display and no core here,
    // so tests that need one construct the dialog themselves.
    FatigueLifing* Open(bool withHistory)
    {
        auto* dialog = new FatigueLifing(window, withHistory ? &h.cg : nullptr, withHistory ? &h.gp : nullptr,
                                         ViewCameraSet(), &units, &units, nullptr, &flaw, nullptr, false, 0);
        // The size is set before the window is shown, so the first layout already gives the plot
        // and the view their room.
        window->resize(1300, 640);
        Show();
        return dialog;
    }
    static std::string Summary(FatigueLifing* d) { return d->summary->text->getText().text(); }
    // Reads the first title line of the plot, which is also where the dialog says why no curve is
    // drawn. A plot without title lines gives an empty string, so a comparison fails cleanly
    // instead of indexing an empty list.
    static std::string Title(FatigueLifing* d)
    {
        const auto& lines = d->plot->Settings().titleLines;
        return lines.Count() > 0 ? lines[0].CStr() : "";
    }

    // Crack lengths from 1 to 6 mm in steps of 0.25 mm: (6 - 1) / 0.25 = 20 intervals, so 21
    // growth steps. The closed form gives about 21,254 cycles for the whole growth.
    ThroughCrackHistory h{1.0, 6.0, 0.25};
    Units units;
    // Default flaw without patches or fronts; the depth check stays unavailable until a test
    // appends a front.
    FlawGeometry flaw;
};

// With neither history nor parameters the dialog must still open. It names the next thing to do in
// both the plot title and the summary, marks the read button with the arrow icon and disables the
// parameter buttons.
TEST_F(FatigueLifingDisplay, WithoutAHistoryOnlyReadingIsOffered)
{
    FatigueLifing* d = Open(false);
    EXPECT_EQ(Title(d), "Not able to compute life");
    EXPECT_EQ(Summary(d), "Not able to compute life:\nRead SIF Data to compute a life.\n");
    EXPECT_EQ(d->readSifButton->getIcon(), d->marker);
    EXPECT_FALSE(d->setParamsButton->isEnabled());
    EXPECT_FALSE(d->readParamsButton->isEnabled());
    EXPECT_FALSE(d->saveParamsButton->isEnabled());
    EXPECT_EQ(d->Params(), nullptr);
    window->layout();
    WaitLaidOut(window);
    Screenshot("/tmp/fatlife_screens/fatigue_life_empty.png");
}

// Without a life the window says why under its plot: here the box shown on the way (a schedule
// of one load cycle, the schedule wizard's repeat count of 1).
TEST_F(FatigueLifingDisplay, OnAScheduleOfOneCycleTheSummarySaysWhyThereIsNoLife)
{
    // Set before Open, since the dialog copies the growth parameters when it is constructed.
    h.gp.load_schedule_data->SetRepeatCount(1);
    // The prompter has to exist before Open because the error box comes up while the dialog is
    // being created, not in answer to a later command.
    KelTest::ScriptedPrompter prompter;
    // The fixture's Show creates the windows twice, and the dialog computes on each creation.
    prompter.Answer(FX::MBOX_CLICKED_OK);
    prompter.Answer(FX::MBOX_CLICKED_OK);
    FatigueLifing* d = Open(true);
    EXPECT_FALSE(d->lifeComputed.Get());
    // One box for each creation. The equal texts on the next line show that the second computation
    // reports the same reason again and adds nothing to it.
    ASSERT_EQ(prompter.asked.size(), 2u);
    EXPECT_EQ(prompter.asked[1].text, prompter.asked[0].text);
    EXPECT_EQ(prompter.asked[0].kind, MessageKind::Error);
    EXPECT_EQ(prompter.asked[0].title, "Crack Growth Error");
    // The summary repeats the text of the box, so the reason can still be read after the box is
    // closed.
    EXPECT_EQ(Summary(d), "Not able to compute life:\n" + prompter.asked[0].text + "\n");
    EXPECT_NE(Summary(d).find("repeat count is set to 1"), std::string::npos);
    window->layout();
    WaitLaidOut(window);
    Screenshot("fatigue_life_one_cycle.png");
}

// Checks the life three ways against the closed form: as the sum of the records, as the points of
// the plotted curve and as the number printed in the summary.
TEST_F(FatigueLifingDisplay, ClosedFormLifeInThePlotAndTheSummary)
{
    FatigueLifing* d = Open(true);
    ASSERT_TRUE(d->lifeComputed.Get());
    // A record belongs to the interval between two neighbouring steps, so 21 crack lengths give 20
    // records.
    ASSERT_EQ(d->records.Count(), static_cast<int>(h.a.size()) - 1);
    const double N = h.Cycles(6.0);
    double total = 0.0;
    for (int i = 0; i < d->records.Count(); ++i) total += static_cast<double>(d->records[i].stepCycles);
    // The one percent margin covers the difference between a numerical integration over whole
    // cycles and the exact integral; on about 21,254 cycles it allows some 213.
    EXPECT_NEAR(total, N, 0.01 * N);
    // The plot's curve record: cycles against growth step, N(a_k) at every step.
    ASSERT_EQ(d->plot->curves.Count(), 1);
    const auto& points = d->plot->curves[0].points;
    // The curve has one point more than there are records, because it starts at zero cycles on the
    // first step and then adds up the intervals.
    ASSERT_EQ(points.Count(), static_cast<int>(h.a.size()));
    for (int k = 0; k < points.Count(); ++k) {
        EXPECT_NEAR(points[k].first, k, 1e-9);
        // The extra 1.0 is needed at k = 0, where the closed form gives 0 and the relative margin
        // vanishes. At k = 1 (a = 1.25 mm) the expected life is about 3,792 cycles, which leaves a
        // margin of about 39.
        EXPECT_NEAR(points[k].second, h.Cycles(h.a[k]), 0.01 * h.Cycles(h.a[k]) + 1.0) << k;
    }
    const std::string text = Summary(d);
    // rfind with position 0 tests for a prefix: the summary has to begin with the total, grouped
    // in thousands. The sum is cut to a whole number first, since the digits are compared as text.
    EXPECT_EQ(text.rfind("Total Load Cycles : " + std::string(GroupDigits(static_cast<std::int64_t>(total)).CStr()), 0),
              0u)
        << text;
    EXPECT_NE(text.find("    all available crack steps considered\n"), std::string::npos);
    EXPECT_EQ(d->saveParamsButton->getIcon(), nullptr);
    window->layout();
    WaitLaidOut(window);
    Screenshot("/tmp/fatlife_screens/fatigue_life.png");
}

// The window of the fatigue life as the command opens it, over a grown history whose life is
// computed (the integration's progress window runs events while the dialog is made): at its
// opening size the 3-D pane is there and the plot is laid out; it can be made smaller and
// larger, the plot following each size; Escape and the window manager's close end it.
TEST_F(FatigueLifingDisplay, TheLifeWindowOpensWithItsPaneResizesAndClosesByEscapeAndTheWindowManager)
{
    // Both ways of closing run on a fresh window, so the second pass also shows that a life can be
    // computed and laid out again after the first window is gone.
    for (const char* road : {"Escape", "window manager close"}) {
        SCOPED_TRACE(road);
        auto* frame = new KELPopupFrame(window, "Fatigue life", FatigueLifing::kWindowDecor, 0, 0, 0, 0, 10, 10, 10, 10,
                                        10, 10);
        auto* d = new FatigueLifing(frame->contentFrame, &h.cg, &h.gp, ViewCameraSet(), &units, &units, nullptr, &flaw,
                                    nullptr, false, 0);
        // Creating the application's windows is what starts the computation, so lifeComputed can
        // be checked as soon as the frame is shown.
        app->create();
        Show(frame);
        ASSERT_TRUE(d->lifeComputed.Get());
        // The opening size is kept because both later sizes are worked out from it. A window
        // opening at 1000 by 600 is first made 750 by 400 and then 1250 by 800, not 1000 by 600
        // again.
        const int openW = frame->getWidth(), openH = frame->getHeight();
        EXPECT_GE(d->canvas->getWidth(), 300) << "the 3-D pane at the opening size";
        EXPECT_GE(d->canvas->getHeight(), 300);
        KelTest::ExpectPlotLaidOut(*d->plot, "opening size");
        // The first letter tells the two passes apart, and the pictures are taken in the Escape
        // pass alone. The second pass would write the same files again.
        if (road[0] == 'E') {
            FX::FXPNGImage image(app, nullptr, FX::IMAGE_KEEP, frame->getWidth(), frame->getHeight());
            Capture(image, frame);
            Keep(image, "/tmp/fatlife_screens/fatigue_life_window_opening.png");
        }
        // Smaller than it opens, then larger: the plot lays itself out at each size.
        for (const auto& [w, high, name] : {std::tuple<int, int, const char*>{openW * 3 / 4, openH * 2 / 3, "smaller"},
                                         std::tuple<int, int, const char*>{openW + 250, openH + 200, "larger"}}) {
            frame->resize(w, high);
            // Waits for the new width and for the layout chore to finish. FOX lays a shell out
            // later, as a chore of its event loop, so a check made straight after resize could
            // still see the old positions.
            ASSERT_TRUE(WaitFor([&] { return frame->getWidth() == w && !app->hasChore(frame, FX::FXShell::ID_LAYOUT); },
                                std::string("the window ") + name));
            // Lets the remaining idle work run before the plot is measured and captured.
            RunIdle();
            KelTest::ExpectPlotLaidOut(*d->plot, name);
            if (road[0] == 'E') {
                FX::FXPNGImage image(app, nullptr, FX::IMAGE_KEEP, frame->getWidth(), frame->getHeight());
                Capture(image, frame);
                Keep(image, std::string("/tmp/fatlife_screens/fatigue_life_window_") + name + ".png");
            }
        }
        EXPECT_GT(d->plot->getWidth(), 600) << "the plot takes its share of a wider window";
        if (road[0] == 'E') {
            // The frame gets the focus first, because FOX delivers a key by way of the focus
            // window.
            frame->setFocus();
            ASSERT_TRUE(KelTest::SendXKey(frame, XK_Escape, 0));
        } else {
            ASSERT_TRUE(KelTest::SendXDeleteWindow(frame));
        }
        // Closing hides the frame and leaves the object alive, so the test can still ask whether
        // it is shown. Deleting it afterwards takes the dialog inside along.
        EXPECT_TRUE(WaitFor([&] { return !frame->shown(); }, "the window closed"));
        delete frame;
    }
}

// Opens the dialog with acceleration off, so its own integration already goes through the cycle
// window, then drives a second reporter by hand to check the window's contents and its cancel
// button.
TEST_F(FatigueLifingDisplay, CycleWindowRunsAndGoesWithTheReporter)
{
    h.gp.accelerate = false;  // cycle by cycle: the real cycle window
    FatigueLifing* d = Open(true);
    ASSERT_TRUE(d->lifeComputed.Get());
    EXPECT_NEAR(SumLife(d->records).cycles, h.Cycles(6.0), 0.01 * h.Cycles(6.0));
    IntProgress progress(d);
    // True asks for the cycle window; false, as another test passes it, does not. CycleWindow() is
    // checked for null before it is used.
    progress.Start(true);
    ASSERT_NE(progress.CycleWindow(), nullptr);
    EXPECT_TRUE(progress.CycleWindow()->shown());
    EXPECT_TRUE(progress.CyclesProgress(1234567));
    // 1234567 appears as 1,234,567, grouped with the window's default separator.
    EXPECT_EQ(std::string(progress.CycleWindow()->cyclesField->getText().text()), "1,234,567");
    // Sends the button's command straight to the window. Cancelling is not an exception or a
    // callback: the window keeps a flag, and the next ShowCycles answers false so that the running
    // integration can stop.
    progress.CycleWindow()->handle(nullptr, FXSEL(FX::SEL_COMMAND, CXCProgress::ID_CANCEL_CYCLES), nullptr);
    EXPECT_FALSE(progress.CycleWindow()->ShowCycles(5));
    RunIdle();
    Screenshot("/tmp/fatlife_screens/cycle_progress.png");
    progress.Finish();
}

// An integration that throws must leave the dialog as it was: one error box, the earlier life and
// summary kept, and the commands usable again.
TEST_F(FatigueLifingDisplay, MissingPointDataGivesOneBoxAndKeepsTheDialog)
{
    FatigueLifing* d = Open(true);
    const std::string before = Summary(d);
    ASSERT_FALSE(before.empty());
    // Replaces the integration after Open, so the dialog already holds a good life that the failed
    // run could have overwritten.
    d->integration = [](KTools::List<IntegrationData>&, IntegrationStatus*) -> int {
        throw StepIntegrator::MissingData();
    };
    KelTest::ScriptedPrompter prompter;
    prompter.Answer(FX::MBOX_CLICKED_OK);
    d->IntegrateLife();
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].title, "Crack Growth Error");
    EXPECT_EQ(Summary(d), before);
    EXPECT_TRUE(d->lifeComputed.Get());  // the previous state is kept
    // The flag has to be reset on the way out through the exception as well. If it stayed true,
    // the dialog would refuse its commands from then on, which the read command below would show.
    EXPECT_FALSE(d->integrating);
    // Still usable: Read SIF Data asks for a file.
    prompter.CancelFile();
    d->handle(d->readSifButton, FXSEL(FX::SEL_COMMAND, FatigueLifing::ID_READ_SIF), nullptr);
    // File requests are recorded in the same list as message boxes: the first entry is the error
    // box, the second the file dialog that is cancelled.
    EXPECT_EQ(prompter.asked.size(), 2u);
}

// The progress window handles pending events, so a user can click during a run. The substitute
// integration issues the read command in the middle of its work and the test checks that nothing
// comes of it.
TEST_F(FatigueLifingDisplay, ReadSifDataDuringAnIntegrationWaitsForItsEnd)
{
    FatigueLifing* d = Open(true);
    KelTest::ScriptedPrompter prompter;
    int clicks = 0;
    d->integration = [&](KTools::List<IntegrationData>& out, IntegrationStatus* status) {
        // Start is called before the click, so the click arrives while progress is being reported,
        // as it would in a real run.
        status->Start(false);
        // A click posted while the run reports: it must not read another history under it.
        d->readSifButton->handle(nullptr, FXSEL(FX::SEL_LEFTBUTTONPRESS, 0), nullptr);
        d->handle(d->readSifButton, FXSEL(FX::SEL_COMMAND, FatigueLifing::ID_READ_SIF), nullptr);
        ++clicks;
        status->StepProgress(1, 1);
        out.Clear();
        // One made-up record of 10 cycles is enough to recognise this run: the history's own
        // integration would leave 20 records.
        IntegrationData r;
        r.stepCycles = 10;
        r.meanFraction = 1.0;
        out.Append(r);
        status->Finish();
        return 2;
    };
    const CrackGrowth* historyBefore = d->History();
    d->IntegrateLife();
    // Shows that the substitute ran once. Without this the empty prompter below would prove
    // nothing.
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(prompter.asked.empty());
    // Compares the pointers: the dialog still holds the same history object, not an equal one read
    // anew.
    EXPECT_EQ(d->History(), historyBefore);
    EXPECT_EQ(d->records.Count(), 1);
    prompter.CancelFile();
    d->handle(d->readSifButton, FXSEL(FX::SEL_COMMAND, FatigueLifing::ID_READ_SIF), nullptr);
    // After the run the same command gets through to the file dialog, so the refusal ends with the
    // integration.
    EXPECT_EQ(prompter.asked.size(), 1u);
}

// History and growth parameters can stand in one file, and they are read one after the other. A
// fault in the second part must not cost the user the first: the history is taken, the parameters
// are left null and the marker moves to the button that sets them.
TEST_F(FatigueLifingDisplay, UnreadableParametersAfterAHistoryAreReported)
{
    FatigueLifing* d = Open(true);
    std::ostringstream body;
    h.cg.WriteBody(body);
    const std::string path = home + "/cut.fcg";
    {
        // The enclosing block closes the stream, so the whole text is on disk before the dialog
        // opens the file.
        std::ofstream out(path, std::ios::binary);
        out << body.str() << "GROWTH_PARAMS\n(\n  VERSION: 4\n  BROKEN\n";
    }
    KelTest::ScriptedPrompter prompter;
    prompter.AnswerFile(path.c_str());
    prompter.Answer(FX::MBOX_CLICKED_OK);
    d->handle(d->readSifButton, FXSEL(FX::SEL_COMMAND, FatigueLifing::ID_READ_SIF), nullptr);
    ASSERT_EQ(prompter.asked.size(), 2u);
    EXPECT_EQ(prompter.asked[1].title, "File Format Error");
    EXPECT_EQ(prompter.asked[1].text, "Format error in file (" + path + ")");
    ASSERT_NE(d->History(), nullptr);
    EXPECT_EQ(d->History()->steps.Count(), h.cg.steps.Count());
    EXPECT_EQ(d->Params(), nullptr);
    EXPECT_EQ(Title(d), "Not able to compute life");
    EXPECT_EQ(d->setParamsButton->getIcon(), d->marker);
}

// Tries the limits of the advanced page from inside the scripted dialog, then accepts a start at
// the last step.
TEST_F(FatigueLifingDisplay, AdvancedOptionsRefuseAStartStepPastTheLast)
{
    FatigueLifing* d = Open(true);
    KelTest::ScriptedPrompter prompter;
    const int steps = h.cg.steps.Count();
    prompter.fill = [&](FX::FXDialogBox& box) {
        // Page() gives the general panel type; the cast relies on this command opening the
        // advanced page. An ASSERT in this lambda ends the lambda, not the test.
        auto* page = static_cast<LifingAdvancedPanel*>(static_cast<KELDialogBox&>(box).Page());
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->lastStep, steps - 1);
        // Steps count from 0, so with 21 steps the last valid start is 20 and 21 is refused.
        page->startStep.Set(steps);
        EXPECT_FALSE(page->IsValid());
        page->startStep.Set(steps - 1);
        page->lowerBound.Set(0.0);
        page->upperBound.Set(1.0);
        EXPECT_TRUE(page->IsValid());
        // With the lower bound at 0 an upper bound of 0 leaves a band without width, and no front
        // position would be averaged. The page has to refuse it before it can be accepted.
        page->upperBound.Set(0.0);
        EXPECT_FALSE(page->IsValid());
        page->upperBound.Set(1.0);
    };
    prompter.Answer(1);
    d->handle(nullptr, FXSEL(FX::SEL_COMMAND, FatigueLifing::ID_ADVANCED), nullptr);
    // The accepted page is written back to the dialog, and the life is computed anew from that
    // step without a further command.
    EXPECT_EQ(d->startStep, steps - 1);
    // The last step leaves no interval to integrate.
    EXPECT_EQ(d->records.Count(), 0);
    EXPECT_EQ(Summary(d).rfind("Zero cycles; Zero time", 0), 0u);
    EXPECT_EQ(Title(d), "No data to plot");
}

// Searches a window and its descendants depth first, the start window included, and returns the
// first match or null. Tests use it to reach a page inside a dialog without knowing how its frames
// are nested.
template <class T>
T* FindIn(FX::FXWindow* window)
{
    if (auto* found = dynamic_cast<T*>(window)) return found;
    for (FX::FXWindow* child = window->getFirst(); child != nullptr; child = child->getNext())
        if (T* found = FindIn<T>(child)) return found;
    return nullptr;
}

// The real life table behind the recording core.
class TableCore : public KelTest::FakeCore {
public:
    // Calls the fake first, whose result is dropped, so that the arguments are recorded; then the
    // real core by its qualified name, which bypasses the virtual call and would otherwise end up
    // here again.
    std::unique_ptr<FileOutputTable> GetFatigueDataTable(int step, int front, int point, unsigned flags,
                                                         const GrowthParams& growth, const SifPathParams& path,
                                                         const CrackGrowth& history, Units model, Units output) override
    {
        FakeCore::GetFatigueDataTable(step, front, point, flags, growth, path, history, model, output);
        return KCore::KELCore::GetFatigueDataTable(step, front, point, flags, growth, path, history, model, output);
    }
};

// Follows the table command from the preview to the written file. The flags for the table come
// from what is plotted, and the delimiter chosen in the preview is added when the file is written.
TEST_F(FatigueLifingDisplay, DataTableFlagsFollowThePlotAndThePreviewsDelimiter)
{
    TableCore core;
    auto* d = new FatigueLifing(window, &h.cg, &h.gp, ViewCameraSet(), &units, &units, nullptr, &flaw, &core, false, 0);
    window->resize(1300, 640);
    Show();
    ASSERT_TRUE(d->lifeComputed.Get());
    KelTest::ScriptedPrompter prompter;
    int rows = -1;
    prompter.fill = [&](FX::FXDialogBox& box) {
        auto* preview = FindIn<FileOutputPreview>(&box);
        ASSERT_NE(preview, nullptr);
        EXPECT_EQ(preview->delimiter.Get(), 0);
        rows = preview->Current() != nullptr ? preview->Current()->LastRow() + 1 : -1;
        // The delimiter is changed after the table was made, so kFatTab may appear in the write
        // call and not in the earlier table call.
        preview->delimiter.Set(1);  // tabs
    };
    prompter.Answer(1);
    const std::string path = home + "/life.txt";
    prompter.AnswerFile(path.c_str());
    d->handle(nullptr, FXSEL(FX::SEL_COMMAND, FatigueLifing::ID_DATA_TABLE), nullptr);
    ASSERT_EQ(prompter.asked.size(), 2u);
    EXPECT_EQ(prompter.asked[0].title, "Plot Data");
    EXPECT_GT(rows, 0);
    using K = KCore::KELCore;
    EXPECT_EQ(std::stoul(core.LastCall("GetFatigueDataTable").args.at(3)), K::kFatCycles | K::kFatSteps);
    // The table is asked for at the last growth step, index 20 of 21. The recorder keeps arguments
    // as text, hence the conversions.
    EXPECT_EQ(std::stoi(core.LastCall("GetFatigueDataTable").args.at(0)), h.cg.steps.Count() - 1);
    ASSERT_EQ(core.CountOf("WriteFatigueData"), 1);
    EXPECT_EQ(core.LastCall("WriteFatigueData").args.at(0), path);
    EXPECT_EQ(std::stoul(core.LastCall("WriteFatigueData").args.at(1)), K::kFatCycles | K::kFatSteps | K::kFatTab);
}

// Goes through the parameter commands on one prompter, whose list of questions keeps growing: two
// refusals without a history, then the file dialog and the refusal of a quasi-static file.
TEST_F(FatigueLifingDisplay, ParameterCommandsRefusedWithoutHistoryAndQuasiStaticFiles)
{
    FatigueLifing* empty = Open(false);
    KelTest::ScriptedPrompter prompter;
    prompter.Answer(FX::MBOX_CLICKED_OK);
    prompter.Answer(FX::MBOX_CLICKED_OK);
    empty->handle(nullptr, FXSEL(FX::SEL_COMMAND, FatigueLifing::ID_SET_PARAMS), nullptr);
    empty->handle(nullptr, FXSEL(FX::SEL_COMMAND, FatigueLifing::ID_READ_PARAMS), nullptr);
    ASSERT_EQ(prompter.asked.size(), 2u);
    for (const auto& asked : prompter.asked) {
        EXPECT_EQ(asked.title, "No SIF Data");
        EXPECT_EQ(asked.text, "Read SIF Data first");
    }
    delete empty;

    FatigueLifing* d = Open(true);
    GrowthParams quasi;
    quasi.growth_type = GrowthParams::GrowthType::QUASI_STATIC;
    std::ostringstream text;
    quasi.Write(text, "");
    const std::string path = home + "/quasi.cgp";
    // The temporary stream closes at the end of this statement, so the file is complete when the
    // command reads it.
    std::ofstream(path, std::ios::binary) << text.str();
    const std::string summaryBefore = Summary(d);
    prompter.AnswerFile(path.c_str());
    prompter.Answer(FX::MBOX_CLICKED_OK);
    d->handle(nullptr, FXSEL(FX::SEL_COMMAND, FatigueLifing::ID_READ_PARAMS), nullptr);
    // Entries 2 and 3 are new: the file dialog and the error box. The file can be read; it is the
    // growth type that is refused, and the checks below show that parameters, flags and summary
    // stay untouched.
    ASSERT_EQ(prompter.asked.size(), 4u);
    EXPECT_EQ(prompter.asked[3].title, "Growth Type Error");
    EXPECT_FALSE(d->paramsModified);
    EXPECT_FALSE(d->paramsSaved);
    ASSERT_NE(d->Params(), nullptr);
    EXPECT_NE(d->Params()->growth_type, GrowthParams::GrowthType::QUASI_STATIC);
    EXPECT_EQ(Summary(d), summaryBefore);

    // Saving parameters whose growth type is unset writes subcritical growth and keeps it.
    d->Params()->growth_type = GrowthParams::GrowthType::UNSET;
    const std::string saved = home + "/saved.cgp";
    prompter.AnswerFile(saved.c_str());
    d->handle(nullptr, FXSEL(FX::SEL_COMMAND, FatigueLifing::ID_SAVE_PARAMS), nullptr);
    EXPECT_TRUE(d->paramsSaved);
    // The type is changed in the dialog's own parameters too, not just in the file, so memory and
    // file agree after saving.
    EXPECT_EQ(d->Params()->growth_type, GrowthParams::GrowthType::SUBCRITICAL);
    std::ifstream back(saved, std::ios::binary);
    std::stringstream body;
    body << back.rdbuf();
    EXPECT_NE(body.str().find("SUBCRITICAL"), std::string::npos);
}

// Accepting the parameter page counts as a change even when nothing was edited. Modified and saved
// are separate flags, and accepting sets the first alone.
TEST_F(FatigueLifingDisplay, SetParametersAcceptedMarksThemModifiedOnly)
{
    FatigueLifing* d = Open(true);
    KelTest::ScriptedPrompter prompter;
    prompter.fill = [&](FX::FXDialogBox& box) { EXPECT_NE(FindIn<LifePanel>(&box), nullptr); };
    prompter.Answer(1);
    d->handle(nullptr, FXSEL(FX::SEL_COMMAND, FatigueLifing::ID_SET_PARAMS), nullptr);
    ASSERT_GE(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].title, "Growth Parameters");
    EXPECT_TRUE(d->paramsModified);
    EXPECT_FALSE(d->paramsSaved);
    ASSERT_NE(d->Params(), nullptr);
    // The load step map has to be present in the parameters after the page was accepted.
    EXPECT_NE(d->Params()->load_step_map, nullptr);
}

// Counts the triangles or the lines of one named group in a display. An unknown group and a group
// without that kind of geometry both give 0, so a zero means that nothing is drawn, not that the
// group exists.
int Count(const DisplayObject& display, const char* group, bool triangles)
{
    for (auto it = display.Groups().Begin(); it.Valid(); it.Next()) {
        if (!(it.Key() == KTools::String(group))) continue;
        if (triangles) return it.Value().triangles ? it.Value().triangles->Count() : 0;
        return it.Value().vectors ? it.Value().vectors->Count() : 0;
    }
    return 0;
}

TEST_F(FatigueLifingDisplay, FlawSurfaceTrianglesByPatchCountAndTheFinalFront)
{
    Show();
    // The two counts stand on either side of the limit: up to 50 patches one patch is drawn as 9
    // triangles, giving 450, while 51 patches get one triangle each, giving 51.
    for (int patches : {50, 51}) {
        FlawGeometry many;
        for (int i = 0; i < patches; ++i) many.patches.Append(FlawGeometry::Patch());
        auto* d = new FatigueLifing(window, &h.cg, &h.gp, ViewCameraSet(), &units, &units, nullptr, &many, nullptr,
                                    false, 0);
        // The parent window is already created, so the new child has to be created explicitly;
        // this is also when it computes and draws.
        d->create();
        EXPECT_EQ(Count(*d->viewDisplay, "surf", true), patches == 50 ? 50 * 9 : 51) << patches;
        // Each of the 21 steps has one front of three points: two lines each.
        EXPECT_EQ(Count(*d->viewDisplay, "front", false), 2 * h.cg.steps.Count());
        // The fixture's points carry no extensions: no final front is drawn.
        EXPECT_EQ(Count(*d->viewDisplay, "final", false), 0);
        // Deleted inside the loop because the dialog points to the flaw, which goes out of scope
        // at the end of the pass.
        delete d;
    }
}

// --- The life plot's menu bar ------------------------------------------------------------------

std::vector<std::string> Items(FX::FXMenuTitle* title)
{
    // Collects the labels of the commands in a menu, in order. Separators and other children are
    // skipped by the cast, and a title without a pane gives an empty list.
    std::vector<std::string> labels;
    FX::FXPopup* pane = title->getMenu();
    for (FX::FXWindow* child = pane != nullptr ? pane->getFirst() : nullptr; child != nullptr; child = child->getNext())
        if (auto* command = dynamic_cast<FX::FXMenuCommand*>(child)) labels.push_back(command->getText().text());
    return labels;
}

TEST_F(FatigueLifingDisplay, LifePlotMenuBarOffersImageExportAxisFormatsAndLabels)
{
    FatigueLifing* d = Open(true);
    FX::FXMenuBar* bar = d->plotManager.MenuBar();
    ASSERT_NE(bar, nullptr);
    // Above the plot, in the plot column.
    EXPECT_EQ(bar->getParent(), d->plot->getParent()->getParent());
    // Being the first child of the column puts the bar above the plot.
    EXPECT_EQ(bar->getParent()->getFirst(), bar);
    ASSERT_EQ(d->plotManager.Plots().Count(), 1);
    EXPECT_EQ(d->plotManager.Plots()[0].plot, d->plot);
    const auto& titles = d->plotManager.Titles();
    ASSERT_EQ(titles.Count(), 2);  // no Data menu
    EXPECT_EQ(std::string(titles[0]->getText().text()), "File");
    EXPECT_EQ(std::string(titles[1]->getText().text()), "Axes");
    EXPECT_EQ(Items(titles[0]), (std::vector<std::string>{"Export as .png...", "Export as .jpg..."}));
    EXPECT_EQ(Items(titles[1]), (std::vector<std::string>{"Format X Axis...", "Format Y Axis...", "Labels..."}));
    window->layout();
    WaitLaidOut(window);
    Screenshot("/tmp/lifeplot_screens/fatigue_life_menu.png");
}

// Reads four bytes, most significant first, as PNG stores its numbers. The bytes 00 00 05 14 give
// 5 * 256 + 20 = 1300. The cast to unsigned char keeps bytes from 0x80 up from turning negative;
// the caller makes sure that at + 4 does not pass the end.
std::uint32_t BigEndian(const std::string& bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

TEST_F(FatigueLifingDisplay, PngExportOfTheLifePlotWritesTwiceItsSize)
{
    FatigueLifing* d = Open(true);
    RunIdle();
    KelTest::ScriptedPrompter prompter;
    const std::string path = home + "/life.png";
    prompter.AnswerFile(path.c_str());
    d->plotManager.handle(nullptr, FXSEL(FX::SEL_COMMAND, PlotManager::ID_EXPORT_PNG), nullptr);
    ASSERT_EQ(prompter.asked.size(), 1u);
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in.good());
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::string png = bytes.str();
    // 24 bytes are 8 of signature, 4 of chunk length, 4 of chunk name and 4 each for width and
    // height. The reads at 16 and 20 depend on this check.
    ASSERT_GE(png.size(), 24u);
    // The PNG signature, then the IHDR chunk with the width and height.
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    EXPECT_EQ(png.substr(12, 4), "IHDR");
    EXPECT_EQ(BigEndian(png, 16), static_cast<std::uint32_t>(2 * d->plot->getWidth()));
    EXPECT_EQ(BigEndian(png, 20), static_cast<std::uint32_t>(2 * d->plot->getHeight()));
}

// The labels page starts from the titles in use, and accepting it changes the settings without a
// new plot: the edited title and y label are taken, the x label stays.
TEST_F(FatigueLifingDisplay, LabelsItemRetitlesTheLifePlot)
{
    FatigueLifing* d = Open(true);
    ASSERT_EQ(Title(d), "Load Cycles vs. Crack Growth Step");
    KelTest::ScriptedPrompter prompter;
    prompter.fill = [&](FX::FXDialogBox& box) {
        auto* page = FindIn<EditLabels>(&box);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(std::string(page->title.Get().CStr()), "Load Cycles vs. Crack Growth Step");
        page->title.Set("Plate life");
        page->yLabel.Set("N");
    };
    prompter.Answer(1);
    d->plotManager.handle(nullptr, FXSEL(FX::SEL_COMMAND, PlotManager::ID_LABELS), nullptr);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].title, "Labels");
    EXPECT_EQ(Title(d), "Plate life");
    EXPECT_EQ(std::string(d->plot->Settings().yTitle.CStr()), "N");
    EXPECT_EQ(std::string(d->plot->Settings().xTitle.CStr()), "Crack Growth Step");
    EXPECT_EQ(d->plot->curves.Count(), 1);  // the curve stays
}

// --- The depth check ----------------------------------------------------------------------------

TEST_F(FatigueLifingDisplay, DepthCheckOfferedWhenTheFlawHasAFront)
{
    FatigueLifing* none = Open(true);
    EXPECT_FALSE(none->depthCheckAvailable.Get());
    EXPECT_FALSE(none->depthCheck->isEnabled());
    EXPECT_FALSE(none->depthLabel->isEnabled());
    EXPECT_FALSE(none->depthField->isEnabled());
    delete none;

    flaw.fronts.AppendDefault();
    FatigueLifing* d = Open(true);
    EXPECT_TRUE(d->depthCheckAvailable.Get());
    EXPECT_FALSE(d->checkDepth.Get());
    EXPECT_TRUE(d->depthCheck->isEnabled());
    EXPECT_FALSE(d->depthLabel->isEnabled());
    EXPECT_FALSE(d->depthField->isEnabled());
    d->checkDepth.Set(true);
    EXPECT_TRUE(d->depthLabel->isEnabled());
    EXPECT_TRUE(d->depthField->isEnabled());
    d->checkDepth.Set(false);
    EXPECT_FALSE(d->depthField->isEnabled());
}

// Ends the life at a given depth. With the depth set equal to the crack length, a limit of 3 mm is
// reached at step 8 (1 + 8 * 0.25), after about 15,181 of the 21,254 cycles.
TEST_F(FatigueLifingDisplay, MaximumDepthStopsTheIntegrationAtItsClosedFormLife)
{
    // The depth of every front point is its crack length.
    for (int s = 0; s < h.cg.steps.Count(); ++s)
        for (FrontPoint& p : h.cg.steps[s].fronts[0].points) {
            // The mask says which values a front point carries, so the bit has to be set along
            // with DEPTH.
            p.mask |= FrontPoint::kDepth;
            p.DEPTH = h.a[s];
        }
    flaw.fronts.AppendDefault();
    FatigueLifing* d = Open(true);
    ASSERT_TRUE(d->lifeComputed.Get());
    EXPECT_NEAR(SumLife(d->records).cycles, h.Cycles(6.0), 0.01 * h.Cycles(6.0));
    d->checkDepth.Set(true);
    d->maxDepth.Set(3.0);
    d->IntegrateLife();
    // Tests the one bit, since the result code can carry others beside it.
    EXPECT_EQ(d->resultCode & 512, 512);
    EXPECT_NEAR(SumLife(d->records).cycles, h.Cycles(3.0), 0.01 * h.Cycles(3.0));
    // Switched off again, the whole history is integrated.
    d->checkDepth.Set(false);
    d->IntegrateLife();
    EXPECT_NEAR(SumLife(d->records).cycles, h.Cycles(6.0), 0.01 * h.Cycles(6.0));
}

// --- The view's camera and "Define" ---------------------------------------------------------------

TEST_F(FatigueLifingDisplay, CameraFittedToThePrincipalBoxOfTheFrontPoints)
{
    FatigueLifing* d = Open(true);
    // The points fill x in [1, 6] and z in [0, 2] on y = 0: the box's middle is (3.5, 0, 1), its
    // diagonal sqrt(5^2 + 2^2), and the plate's normal (y) is the least-scatter axis.
    const KELView::Camera& camera = d->view.current;
    EXPECT_NEAR(camera.centre.x, 3.5, 1e-9);
    EXPECT_NEAR(camera.centre.y, 0.0, 1e-9);
    EXPECT_NEAR(camera.centre.z, 1.0, 1e-9);
    const KTools::Vec3D look = camera.eye - camera.centre;
    EXPECT_NEAR(look.x, 0.0, 1e-9);
    EXPECT_NEAR(look.z, 0.0, 1e-9);
    // The distance at which a sphere around the box just fills the view: half the diagonal over
    // the sine of half the view angle, the division by 360 doing both the halving and the change
    // to radians. At 30 degrees it would be 2.693 / 0.2588, about 10.4 mm.
    const double distance = 0.5 * std::sqrt(29.0) / std::sin(camera.fieldOfView * M_PI / 360.0);
    // The normal may point either way along y, so the camera may stand on either side of the
    // plate.
    EXPECT_NEAR(std::fabs(look.y), distance, 1e-9 * distance);
    EXPECT_TRUE(d->view.reference == camera);
    // The view panel keeps a record of its own, which has to follow the fitted camera.
    EXPECT_TRUE(d->viewPanel->GetViewRecord()->current == camera);
}

// A camera handed over with a main display is the user's present view and is kept, although the
// front points would suggest another.
TEST_F(FatigueLifingDisplay, WithTheMainDisplayTheCameraIsNotRefitted)
{
    DisplayObject main;
    ViewCameraSet given;
    given.current.eye = KTools::Vec3D(10, 20, 30);
    given.current.centre = KTools::Vec3D(1, 2, 3);
    auto* d = new FatigueLifing(window, &h.cg, &h.gp, given, &units, &units, &main, &flaw, nullptr, false, 0);
    window->resize(1300, 640);
    Show();
    ASSERT_TRUE(d->lifeComputed.Get());
    EXPECT_TRUE(d->view.current == given.current);
    // The dialog draws into its copy of the main display.
    EXPECT_EQ(Count(*d->viewDisplay, "front", false), 2 * h.cg.steps.Count());
    EXPECT_EQ(Count(main, "front", false), 0);
    // Deleted before the main display leaves scope, since the dialog holds a pointer to it.
    delete d;
}

// Goes from choosing the path as abscissa, through defining it in the path dialog, to the new
// plot. Until a path exists the plot shows a title that says so.
TEST_F(FatigueLifingDisplay, DefinedPathPlotsItsLengthAgainstTheClosedFormCycles)
{
    FatigueLifing* d = Open(true);
    EXPECT_FALSE(d->defineButton->isEnabled());
    d->abscissa.Set(kLifeByPath);
    EXPECT_TRUE(d->defineButton->isEnabled());
    EXPECT_EQ(Title(d), "No Path Defined");
    const KELView::Camera before = d->view.current;
    const int last = h.cg.steps.Count() - 1;
    KelTest::ScriptedPrompter prompter;
    prompter.fill = [&](FX::FXDialogBox& box) {
        auto* page = FindIn<SifPathPanel>(&box);
        ASSERT_NE(page, nullptr);
        // Mid-front points from the first step to the last, lengths from 0.
        SifPathParams path;
        path.path_type = SifPathParams::CONST_N;
        // Normalized position 0.5 is the middle of the front, so the path runs straight through
        // the crack along x and gains 0.25 mm per step.
        path.const_n_dist = 0.5;
        path.start_type = SifPathParams::NONE;
        path.start_step = 0;
        path.final_step = last;
        page->PathPanel()->SetParams(path);
        // The path dialog's camera moves; plain Accept does not take it.
        KELView::Camera moved = before;
        moved.centre = KTools::Vec3D(-5, -5, -5);
        if (page->ViewPanel() != nullptr) page->ViewPanel()->SetCamera(moved);
    };
    prompter.Answer(1);
    d->handle(d->defineButton, FXSEL(FX::SEL_COMMAND, FatigueLifing::ID_DEFINE_PATH), nullptr);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].title, "Path");
    // One path point per growth step, both end steps included.
    EXPECT_EQ(d->pathPoints.Count(), h.cg.steps.Count());
    EXPECT_TRUE(d->view.current == before);
    EXPECT_EQ(Title(d), "Path Length vs. Load Cycles");
    ASSERT_EQ(d->plot->curves.Count(), 1);
    const auto& points = d->plot->curves[0].points;
    ASSERT_EQ(points.Count(), h.cg.steps.Count());
    for (int k = 0; k < points.Count(); ++k) {
        // Each step adds 0.25 mm along the path: the length is a_k - a_0.
        EXPECT_NEAR(points[k].second, h.a[k] - h.a[0], 1e-9) << k;
        EXPECT_NEAR(points[k].first, h.Cycles(h.a[k]), 0.01 * h.Cycles(h.a[k]) + 1.0) << k;
    }
    // The path is highlighted: a line between each two of its points.
    EXPECT_EQ(Count(*d->viewDisplay, "path", false), h.cg.steps.Count() - 1);
}

// The counterpart to plain acceptance: when the extra button was used, the camera of the path
// dialog replaces that of the life dialog.
TEST_F(FatigueLifingDisplay, AcceptAndSaveViewTakesThePathDialogsCamera)
{
    FatigueLifing* d = Open(true);
    d->abscissa.Set(kLifeByPath);
    KELView::Camera moved = d->view.current;
    moved.centre = KTools::Vec3D(-5, -5, -5);
    moved.eye = KTools::Vec3D(-5, -5, 40);
    KelTest::ScriptedPrompter prompter;
    prompter.fill = [&](FX::FXDialogBox& box) {
        auto* page = FindIn<SifPathPanel>(&box);
        ASSERT_NE(page, nullptr);
        ASSERT_NE(page->ViewPanel(), nullptr);
        page->ViewPanel()->SetCamera(moved);
        // "Accept & Save View" is the button that notes its press.
        auto& dialog = static_cast<KELDialogBox&>(box);
        EXPECT_NE(dialog.extraAcceptButton, nullptr);
        // The script answers the dialog without a real click, so the flag that the button would
        // leave behind is set by hand before accepting.
        dialog.extraAcceptPressed = true;
    };
    prompter.Answer(1);
    d->handle(d->defineButton, FXSEL(FX::SEL_COMMAND, FatigueLifing::ID_DEFINE_PATH), nullptr);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_TRUE(d->view.current == moved);
    // Both the dialog's view and the record of its view panel have to change, or the panel would
    // go on showing the old camera.
    EXPECT_TRUE(d->viewPanel->GetViewRecord()->current == moved);
}

}  // namespace
