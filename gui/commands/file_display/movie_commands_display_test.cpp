// The crack-growth movie and the animation window over the main window of a test core (on a
// display; run under xvfb-run). The movie's database files and their one-brick ABAQUS meshes are
// written here: each brick is as long as its frame number says, so every frame's display bounds
// tell which mesh it was built from. The player windows are kept as PNG in the build folder.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fx.h>
#include <FXPNGImage.h>
#include <gtest/gtest.h>

#include "core/wrappers/code_wrappers.hpp"
#include "display/display_object.hpp"
#include "gui/app/framework/kel_movie_windows.hpp"
#include "gui/commands/file_display/create_animation.hpp"
#include "gui/kit/plots/kel_canvas.hpp"
#include "gui/kit/dialogs/kel_message_box.hpp"
#include "gui/kit/dialogs/kel_top_levels.hpp"
#include "records/base/analysis_meta.hpp"
#include "testsupport/windows/app_window_testing.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/run_program.hpp"
#include "testsupport/windows/scripted_prompter.hpp"

namespace {

namespace fs = std::filesystem;

// Counts by searching again one character past each hit, so overlapping matches count too: "aa" in
// "aaa" gives 2. An empty `part` would match at every position, so callers pass a non-empty text.
int Occurrences(const std::string& text, const std::string& part)
{
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// Drives both commands through the real windows. The movie command blocks in a modal loop, so its
// tests register timed actions before Execute() and let that loop run them; the animation window
// is modeless and is driven straight from the test body.
class MovieCommandTest : public KelTest::AppWindowTest<> {
protected:
    MovieCommandTest() : AppWindowTest(true) {}

    void SetUp() override
    {
        AppWindowTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so it is asked for
        // here before `home` and `appObject` are used.
        if (HasFatalFailure()) return;
        KCore::InstallCodeWrappers();
        caseDir = fs::path(home) / "case";
        fs::create_directories(caseDir);
        // The cast gives null both for a missing command and for one of another type; the
        // assertion below stops the test before a body dereferences `movie`.
        movie = dynamic_cast<CmdCrackGrowthMovie*>(appObject->commands.Find("CmdCrackGrowthMovie"));
        ASSERT_NE(movie, nullptr);
    }

    // A brick [0, length] x [0, 1] x [0, 1] as one C3D8 element; answers the deck's path.
    std::string WriteBrick(const std::string& name, double length, const fs::path& dir)
    {
        // The stream closes when this function returns, so the deck is complete on disk by the
        // time the caller holds its path.
        const fs::path path = dir / name;
        std::ofstream out(path, std::ios::binary);
        // std::to_string writes six decimals, 3.0 as "3.000000", so whole lengths survive the
        // round trip within the 1e-9 the tests allow.
        const std::string l = std::to_string(length);
        // Nodes 1 to 4 go round the face z = 0 and 5 to 8 lie above them in the same order, as
        // C3D8 connectivity expects. Nodes 2, 3, 6 and 7 carry the length, so the extent along x
        // identifies the brick.
        out << "*NODE\n"
            << "1, 0., 0., 0.\n2, " << l << ", 0., 0.\n3, " << l << ", 1., 0.\n4, 0., 1., 0.\n"
            << "5, 0., 0., 1.\n6, " << l << ", 0., 1.\n7, " << l << ", 1., 1.\n8, 0., 1., 1.\n"
            << "*ELEMENT, TYPE=C3D8, ELSET=EALL\n1, 1, 2, 3, 4, 5, 6, 7, 8\n"
            << "*MATERIAL, NAME=STEEL\n*ELASTIC\n210000., 0.3\n"
            << "*SOLID SECTION, ELSET=EALL, MATERIAL=STEEL\n";
        return path.string();
    }
    // A database file whose analysis metadata names `meshFile` of the analysis code `code`
    // (ABAQUS by default); answers its path.
    std::string WriteFdb(const std::string& name, const std::string& meshFile, int code = 4)
    {
        // Databases go into `caseDir` wherever their mesh lies. The movie command passes this
        // folder to its mesh search, which is what the moved-mesh tests rely on.
        const fs::path path = caseDir / name;
        std::ofstream out(path, std::ios::binary);
        out << "KEL_V9.0\n(\nVERSION: 5\nORIG_MODEL_NAME: \nORIG_MODEL_TYPE: ABAQUS\nDEF_STEP_SIZE: 0\n)\n";
        // The section is written by the record class itself, so the fixture does not repeat its
        // text layout. The movie command takes the mesh path and the analysis code from it to
        // build a frame.
        AnalysisMeta meta;
        meta.analType = code;
        meta.meshFile = meshFile.c_str();
        meta.rsltFile = "job.dtp";
        meta.Write(out);
        return path.string();
    }
    // The brick length frame `i` was built from: its display's extent along x.
    double FrameLength(int i)
    {
        // `i` must be a valid frame index, so the tests assert the frame count before they call
        // this.
        KTools::Vec3D lo, hi;
        movie->frames[i]->GetBounds(lo, hi);
        return hi.x - lo.x;
    }
    // Finds the player among the root window's children. Null means that no player is open, which
    // the tests use both to guard their clicks and to check that the window is gone.
    KELMovieCntrl* ControlWindow()
    {
        for (FX::FXWindow* w = app->getRootWindow()->getFirst(); w != nullptr; w = w->getNext())
            if (auto* c = dynamic_cast<KELMovieCntrl*>(w)) return c;
        return nullptr;
    }
    // What a click does: an enabled button sends its message to its target.
    static void Click(FX::FXButton* button)
    {
        // The message goes to the target directly, without a mouse event. A disabled button does
        // nothing here, so a wrongly disabled one shows up as a frame or state that did not
        // change.
        if (button->isEnabled())
            button->getTarget()->handle(button, FXSEL(FX::SEL_COMMAND, button->getSelector()), nullptr);
    }
    // Opens the animation window through its command; answers its panel.
    CreateAnimation* OpenAnimation(KELTopLevel** topOut = nullptr)
    {
        Kui::KuiCommand* command = appObject->commands.Find("CmdCreateAnimation");
        if (command == nullptr) return nullptr;
        command->Execute();
        KELTopLevel* top = nullptr;
        // The walk has no early exit, so of several windows of this type the last in the root's
        // child list is taken.
        for (FX::FXWindow* w = app->getRootWindow()->getFirst(); w != nullptr; w = w->getNext())
            if (auto* t = dynamic_cast<KELTopLevel*>(w)) top = t;
        if (top == nullptr) return nullptr;
        if (topOut != nullptr) *topOut = top;
        // FOX postpones layout to a chore, so sizes and captures are settled once that chore is
        // gone. EXPECT is used because ASSERT needs a function returning void.
        EXPECT_TRUE(WaitFor([&] { return top->shown() && !app->hasChore(top, FX::FXShell::ID_LAYOUT); }, "the animation window laid out"));
        for (FX::FXWindow* w = top->frame->getFirst(); w != nullptr; w = w->getNext())
            if (auto* p = dynamic_cast<CreateAnimation*>(w)) return p;
        return nullptr;
    }
    // Measures any display, for the animation panel's frames; FrameLength() reads those of the
    // movie command.
    static double DisplayLength(DisplayObject& display)
    {
        KTools::Vec3D lo, hi;
        display.GetBounds(lo, hi);
        return hi.x - lo.x;
    }
    // Hands the command to the panel's message map with the panel as its own sender, for actions
    // that the tests trigger without a button.
    static void Send(CreateAnimation* panel, int id)
    {
        panel->handle(panel, FXSEL(FX::SEL_COMMAND, id), nullptr);
    }
    // The five button states compared as one value, in the order previous, first, movie, last,
    // next. The first frame of several reads {false, false, true, true, true}. ButtonsOf() fills
    // the members by position, so a change of order must be made in both places.
    struct Enabled {
        bool prev, first, avi, last, next;
        bool operator==(const Enabled&) const = default;
    };
    static Enabled ButtonsOf(const CreateAnimation& p)
    {
        // The comparisons with 0 turn FXbool into bool, since brace initialisation rejects a
        // narrowing conversion.
        return {p.prevButton->isEnabled() != 0, p.firstButton->isEnabled() != 0, p.aviButton->isEnabled() != 0,
                p.lastButton->isEnabled() != 0, p.nextButton->isEnabled() != 0};
    }
    // Hides the base class's Keep(), hence the qualified call below. The window must be laid out
    // before, because the image takes its current size.
    void Keep(FX::FXWindow* top, const std::string& file)
    {
        // IMAGE_KEEP retains the pixel data on the client side, where it can be written to a file.
        FX::FXPNGImage image(app, nullptr, FX::IMAGE_KEEP, top->getWidth(), top->getHeight());
        Capture(image, top);
        KitWindowTest::Keep(image, file);
    }

    fs::path caseDir;
    // Borrowed from the application's command set and not deleted here. Its frames outlive the
    // player, so they can be examined after Execute() returns.
    CmdCrackGrowthMovie* movie = nullptr;
};

// Covers the whole path from the file chooser through frame building and the player to the
// clean-up after the modal loop.
TEST_F(MovieCommandTest, OneFramePerOpenedFileInTheChosenOrderSteppedByTheControlWindow)
{
    const std::string a = WriteFdb("a.fdb", WriteBrick("a.inp", 1.0, caseDir));
    const std::string c = WriteFdb("c.fdb", WriteBrick("c.inp", 3.0, caseDir));
    // This file is never written, so opening it fails in BuildFrame(), which returns null, and
    // Execute() goes on with the next path.
    const std::string missing = (caseDir / "b.fdb").string();
    KelTest::ScriptedPrompter prompter;
    // The order c, b, a is deliberately not alphabetical: lengths 3 and then 1 show that the
    // chooser's order is kept, where sorting would give 1 and then 3.
    prompter.AnswerFiles({c.c_str(), missing.c_str(), a.c_str()});
    KelTest::LogCapture log;

    // Collected while the player runs, because both windows are deleted before Execute() returns.
    // The two display pointers stay usable afterwards, as the command still owns the frames.
    struct Seen {
        bool controlFound = false;
        std::string titleBefore, titleAfter, displayTitle;
        const DisplayObject* before = nullptr;
        const DisplayObject* after = nullptr;
        bool canvasOfWindow = false;
    } seen;
    KelTest::TimedAction step([&] {
        KELMovieCntrl* control = ControlWindow();
        KELMovieDisplay* display = movie->displayWindow;
        // Leaves `controlFound` false and the loop running; the guard then ends it and the
        // expectations after Execute() fail.
        if (control == nullptr || display == nullptr) return;
        seen.controlFound = true;
        EXPECT_TRUE(WaitFor([&] { return display->shown() && !app->hasChore(display, FX::FXShell::ID_LAYOUT); }, "the movie display laid out"));
        EXPECT_TRUE(WaitFor([&] { return control->shown() && !app->hasChore(control, FX::FXShell::ID_LAYOUT); }, "the movie control laid out"));
        seen.titleBefore = control->getTitle().text();
        seen.displayTitle = display->getTitle().text();
        seen.before = display->GetDisplayObject();
        Keep(display, "movie_player_display.png");
        Keep(control, "movie_player_control.png");
        // Moves the frame index from 0 to 1; Update(), observing it, then gives frames[1] to the
        // display window.
        Click(control->NextButton());
        app->forceRefresh();  // the widgets' update handlers run now, not at a later idle pass
        seen.after = display->GetDisplayObject();
        seen.titleAfter = control->getTitle().text();
        // Comes last because it ends the modal loop, after which the windows are deleted.
        Click(control->CloseButton());
    });
    // Should the player not end, this ends its loop, and the test fails on what it saw.
    KelTest::TimedAction guard([&] {
        if (KELMovieCntrl* control = ControlWindow()) app->stopModal(control, 0);
    });
    // Both timeouts must be registered before Execute(), which does not return until the player's
    // loop ends. The step starts after 200 ms; the guard's 10 seconds leave room for the layout
    // waits.
    app->addTimeout(&step, KelTest::TimedAction::ID_RUN, 200);
    app->addTimeout(&guard, KelTest::TimedAction::ID_RUN, 10000);
    movie->Execute();
    // The actions live on this stack frame, so a timeout still pending, normally the guard's, must
    // not outlast them.
    app->removeTimeout(&step, KelTest::TimedAction::ID_RUN);
    app->removeTimeout(&guard, KelTest::TimedAction::ID_RUN);

    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].title, "Select .fdb file(s)");
    EXPECT_EQ(prompter.asked[0].dialog, KelTest::ScriptedPrompter::Dialog::OpenFiles);
    // The unopenable file is skipped; the others keep the chooser's order.
    ASSERT_EQ(movie->frames.Count(), 2);
    EXPECT_NEAR(FrameLength(0), 3.0, 1e-9);
    EXPECT_NEAR(FrameLength(1), 1.0, 1e-9);

    EXPECT_TRUE(step.ran);
    EXPECT_TRUE(seen.controlFound);
    // Titles count from one, so index 0 reads "Frame 1 of 2". The total is 2 and not 3 because the
    // skipped file left no frame.
    EXPECT_EQ(seen.titleBefore, "Frame 1 of 2");
    EXPECT_EQ(seen.titleAfter, "Frame 2 of 2");
    EXPECT_EQ(seen.before, movie->frames[0].get());
    EXPECT_EQ(seen.after, movie->frames[1].get());
    EXPECT_EQ(seen.displayTitle, std::string(window->getTitle().text()));
    // The loop over, both windows are gone and the index is not watched any more.
    EXPECT_EQ(ControlWindow(), nullptr);
    EXPECT_EQ(movie->displayWindow, nullptr);
    // Play() registers the command as observer for the length of the loop; one left behind would
    // be added to by every later run.
    EXPECT_EQ(movie->frameIndex.observers.Count(), 0);

    const std::string text = log.Text();
    for (const char* line : {"Processing Step: 1 of 3", "Processing Step: 2 of 3", "Processing Step: 3 of 3"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    // Progress counts chosen files, not frames built, so the unopenable second file has its line
    // too.
    EXPECT_EQ(Occurrences(text, "Processing Step: "), 3);
    EXPECT_EQ(Occurrences(text, "Cannot open file (" + missing + ")"), 1);
}

TEST_F(MovieCommandTest, AMeshMovedBesideItsDatabaseFileIsFoundThereWithoutADialog)
{
    // The database names the mesh in a folder that no longer holds it.
    const fs::path gone = fs::path(home) / "old place";
    fs::create_directories(gone);
    const std::string named = WriteBrick("moved.inp", 2.0, gone);
    // Moved after writing, so `named`, which goes into the database, points to a path that no
    // longer exists while the same file name lies beside the database.
    fs::rename(named, caseDir / "moved.inp");
    const std::string fdb = WriteFdb("moved.fdb", named);
    KelTest::ScriptedPrompter prompter;
    // One answer is queued, for the database chooser. A locate dialog would appear as a second
    // title in the check below.
    prompter.AnswerFiles({fdb.c_str()});
    KelTest::TimedAction close([&] {
        if (KELMovieCntrl* control = ControlWindow()) Click(control->CloseButton());
    });
    app->addTimeout(&close, KelTest::TimedAction::ID_RUN, 300);
    movie->Execute();
    app->removeTimeout(&close, KelTest::TimedAction::ID_RUN);
    EXPECT_TRUE(close.ran);
    EXPECT_EQ(KelTest::Titles(prompter), (std::vector<std::string>{"Select .fdb file(s)"}));
    ASSERT_EQ(movie->frames.Count(), 1);
    EXPECT_NEAR(FrameLength(0), 2.0, 1e-9);
}

TEST_F(MovieCommandTest, WhenNoFileYieldsAFrameNoWindowOpens)
{
    // The mesh is nowhere: the locate dialog is cancelled and the file is skipped silently.
    const std::string fdb = WriteFdb("lost.fdb", (fs::path(home) / "nowhere" / "lost.inp").string());
    KelTest::ScriptedPrompter prompter;
    prompter.AnswerFiles({fdb.c_str()});
    // Answers are queued in the order the dialogs come: first the database chooser, then the mesh
    // dialog.
    prompter.CancelFile();
    KelTest::TimedAction guard([&] {
        if (KELMovieCntrl* control = ControlWindow()) app->stopModal(control, 0);
    });
    app->addTimeout(&guard, KelTest::TimedAction::ID_RUN, 5000);
    movie->Execute();
    app->removeTimeout(&guard, KelTest::TimedAction::ID_RUN);
    // The guard can run if a modal loop starts. With no frames Execute() returns before Play(), so
    // it must not have run.
    EXPECT_FALSE(guard.ran);
    ASSERT_EQ(prompter.asked.size(), 2u);
    // The title carries the bare file name and not the recorded path.
    EXPECT_EQ(prompter.asked[1].title, "Locate the file lost.inp");
    EXPECT_EQ(prompter.asked[1].dialog, KelTest::ScriptedPrompter::Dialog::OpenFile);
    // Position 0 makes this a prefix check: the mesh pattern must come first, and other patterns
    // may follow.
    EXPECT_EQ(prompter.asked[1].text.find("Mesh Files (*.inp,*.INP)"), 0u) << prompter.asked[1].text;
    EXPECT_EQ(movie->frames.Count(), 0);
    EXPECT_EQ(ControlWindow(), nullptr);
    EXPECT_EQ(movie->displayWindow, nullptr);
}

TEST_F(MovieCommandTest, AMeshPickedInTheLocateDialogBecomesTheFrame)
{
    const std::string fdb = WriteFdb("picked.fdb", (fs::path(home) / "nowhere" / "picked.inp").string());
    // Differs from the recorded mesh in both name and folder, so the search cannot find it by
    // itself; length 4 proves that the picked file was read.
    const std::string elsewhere = WriteBrick("other name.inp", 4.0, fs::path(home));
    KelTest::ScriptedPrompter prompter;
    prompter.AnswerFiles({fdb.c_str()});
    prompter.AnswerFile(elsewhere.c_str());
    KelTest::TimedAction close([&] {
        if (KELMovieCntrl* control = ControlWindow()) Click(control->CloseButton());
    });
    app->addTimeout(&close, KelTest::TimedAction::ID_RUN, 300);
    movie->Execute();
    app->removeTimeout(&close, KelTest::TimedAction::ID_RUN);
    EXPECT_TRUE(close.ran);
    EXPECT_EQ(KelTest::Titles(prompter),
              (std::vector<std::string>{"Select .fdb file(s)", "Locate the file picked.inp"}));
    ASSERT_EQ(movie->frames.Count(), 1);
    EXPECT_NEAR(FrameLength(0), 4.0, 1e-9);
}

// An error thrown while a frame is built leaves the loop over the files, unlike a database that
// cannot be opened, which is skipped.
TEST_F(MovieCommandTest, AFrameThatCannotBeBuiltEndsTheCommandWithAnErrorAndKeepsTheFramesBefore)
{
    const std::string good = WriteFdb("good.fdb", WriteBrick("good.inp", 1.0, caseDir));
    // A valid database placed after the broken one: had the command carried on, there would be two
    // frames instead of one.
    const std::string after = WriteFdb("after.fdb", WriteBrick("after.inp", 2.0, caseDir));
    // An analysis code no reader exists for, a database without analysis metadata.
    const std::string noReader = WriteFdb("noreader.fdb", WriteBrick("noreader.inp", 1.0, caseDir), 64);
    const std::string noMeta = (caseDir / "nometa.fdb").string();
    // The temporary stream is destroyed at the end of the statement, which closes the file before
    // the command reads it.
    std::ofstream(noMeta, std::ios::binary) << "KEL_V9.0\n(\nVERSION: 5\n)\n";
    // A metadata line cut short.
    const std::string cut = (caseDir / "cut.fdb").string();
    // The section opens properly but ends at ANAL_TYPE without a value.
    std::ofstream(cut, std::ios::binary) << "KEL_V9.0\n(\nVERSION: 5\n)\nSTATICMETA\n(\nVERSION: 1\nANAL_TYPE:\n";
    // The same command object runs three times. Execute() clears its frames first, so each pass
    // ends with one frame and not with one more than the last.
    for (const std::string& broken : {noReader, noMeta, cut}) {
        KelTest::ScriptedPrompter prompter;
        prompter.AnswerFiles({good.c_str(), broken.c_str(), after.c_str()});
        prompter.Answer(KELMessageBox::ID_CLICKED_OK);
        KelTest::LogCapture log;
        KelTest::TimedAction guard([&] {
            if (KELMovieCntrl* control = ControlWindow()) app->stopModal(control, 0);
        });
        app->addTimeout(&guard, KelTest::TimedAction::ID_RUN, 5000);
        movie->Execute();
        app->removeTimeout(&guard, KelTest::TimedAction::ID_RUN);
        EXPECT_FALSE(guard.ran) << broken;  // the player never opened
        EXPECT_EQ(KelTest::Titles(prompter), (std::vector<std::string>{"Select .fdb file(s)", "KELVANE Error"}))
            << broken;
        ASSERT_EQ(movie->frames.Count(), 1) << broken;
        EXPECT_NEAR(FrameLength(0), 1.0, 1e-9);
        const std::string text = log.Text();
        // The progress line is logged before the frame is built, so step 2 appears although it
        // fails, and step 3 is never reached.
        EXPECT_NE(text.find("Processing Step: 2 of 3"), std::string::npos);
        EXPECT_EQ(text.find("Processing Step: 3 of 3"), std::string::npos) << broken;
    }
}

TEST_F(MovieCommandTest, CreateAnimationOpensItsModelessWindowWithTheModelFileTypes)
{
    KELTopLevel* top = nullptr;
    CreateAnimation* panel = OpenAnimation(&top);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(std::string(top->getTitle().text()), "Create animation");
    EXPECT_TRUE(top->shown());
    EXPECT_EQ(top->getWidth(), 650);
    EXPECT_EQ(top->getHeight(), 500);
    // With no files read there is nothing to step through or to write, so all five buttons start
    // disabled.
    EXPECT_EQ(ButtonsOf(*panel), (Enabled{false, false, false, false, false}));
    EXPECT_EQ(panel->getDefaultWidth(), 780);
    EXPECT_EQ(panel->getDefaultHeight(), 600);
    // Copies the texts into standard strings, which compare by value and print readably when a
    // check fails.
    const auto texts = [](const KTools::List<KTools::String>& list) {
        std::vector<std::string> out;
        for (const KTools::String& t : list) out.push_back(t.CStr());
        return out;
    };
    EXPECT_EQ(texts(panel->fileExtensions), texts(KelvaneObject::FileTypeExtensions(appObject->availableCodes)));
    EXPECT_EQ(texts(panel->fileTypeNames), texts(KelvaneObject::FileTypeNames(appObject->availableCodes)));
    // Two empty lists would also pass the comparisons above.
    EXPECT_FALSE(panel->fileExtensions.Count() == 0);
}

// Three databases of bricks 1, 2 and 3 long (the second names its mesh in a folder that no
// longer holds it: found beside the database), stepped through and written as a movie, which
// ffprobe reads back: three frames at the rate set, of the canvas's size.
TEST_F(MovieCommandTest, AnimationReadsASeriesStepsThroughItAndWritesAMovieAnOutsideToolReads)
{
    const fs::path gone = fs::path(home) / "old place";
    fs::create_directories(gone);
    const std::string movedMesh = WriteBrick("b.inp", 2.0, gone);
    fs::rename(movedMesh, caseDir / "b.inp");
    const std::string a = WriteFdb("a.fdb", WriteBrick("a.inp", 1.0, caseDir));
    const std::string b = WriteFdb("b.fdb", movedMesh);
    const std::string c = WriteFdb("c.fdb", WriteBrick("c.inp", 3.0, caseDir));

    KELTopLevel* top = nullptr;
    CreateAnimation* panel = OpenAnimation(&top);
    ASSERT_NE(panel, nullptr);
    KelTest::ScriptedPrompter prompter;

    // The frame rate: 0 and 31 are refused, 25 is taken.
    std::string typed;
    // Types into the rate dialog before it is answered. `typed` is captured by reference, so
    // setting it before each Send() changes the input without replacing this function.
    prompter.fill = [&](FX::FXDialogBox& dialog) {
        auto* input = dynamic_cast<FX::FXInputDialog*>(&dialog);
        ASSERT_NE(input, nullptr);
        input->setText(typed.c_str());
    };
    struct RateCase {
        const char* typed;
        int rate;
    };
    // The rate is 2 to begin with, so the refused 0 and 31 must leave it at 2, and 25 must replace
    // it.
    for (const RateCase& r : {RateCase{"0", 2}, RateCase{"31", 2}, RateCase{"25", 25}}) {
        typed = r.typed;
        prompter.Answer(1);
        Send(panel, CreateAnimation::ID_FRAME_RATE);
        EXPECT_EQ(panel->shown.FrameRate(), r.rate) << r.typed;
    }
    EXPECT_EQ(prompter.asked.back().title, "Frame Rate");
    // The dialogs that follow are file dialogs, on which the cast to FXInputDialog would fail.
    prompter.fill = nullptr;

    prompter.AnswerFiles({a.c_str(), b.c_str(), c.c_str()});
    Send(panel, CreateAnimation::ID_READ_FILES);
    ASSERT_EQ(panel->frames.Count(), 3);
    // Frame i must be i + 1 long, which checks the order and also that the moved mesh, of length
    // 2, was found.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(DisplayLength(*panel->frames[i].display), i + 1.0, 1e-9) << i;
    EXPECT_EQ(panel->shown.Current(), 0);
    // On the first of three frames the backward buttons are off; in the middle all are on, and on
    // the last the forward ones are off. The movie button stays on throughout.
    EXPECT_EQ(ButtonsOf(*panel), (Enabled{false, false, true, true, true}));
    Click(panel->nextButton);
    EXPECT_EQ(ButtonsOf(*panel), (Enabled{true, true, true, true, true}));
    Click(panel->nextButton);
    EXPECT_EQ(panel->shown.Current(), 2);
    EXPECT_EQ(ButtonsOf(*panel), (Enabled{true, true, true, false, false}));
    ASSERT_TRUE(WaitFor([&] { return top->shown() && !app->hasChore(top, FX::FXShell::ID_LAYOUT); }, "the animation window laid out"));
    Keep(top, "create_animation.png");
    {
        FX::FXPNGImage image(app, nullptr, FX::IMAGE_KEEP, top->getWidth(), top->getHeight());
        Capture(image, top);
        fs::create_directories("/tmp/anim_screens");
        FX::FXFileStream out;
        if (out.open("/tmp/anim_screens/create_animation.png", FX::FXStreamSave)) image.savePixels(out);
    }

    const std::string avi = (caseDir / "growth.avi").string();
    // Queued before the click, because the save dialog opens while the click is being handled.
    prompter.AnswerFile(avi.c_str());
    Click(panel->aviButton);
    EXPECT_EQ(panel->shown.Current(), 2);  // back on the frame shown before
    ASSERT_TRUE(fs::exists(avi));

    const std::string probe = (caseDir / "probe.txt").string();
    // -count_frames makes ffprobe decode the stream and count its frames instead of relying on the
    // header. Without wrappers the output is plain key=value lines, written to `probe`.
    ASSERT_EQ(KelTest::RunProgram({"ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0",
                                   "-show_entries", "stream=nb_read_frames,r_frame_rate,width,height", "-of",
                                   "default=noprint_wrappers=1", avi},
                                  std::string(), probe),
              0);
    std::ifstream in(probe);
    const std::string info((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The line break in the searched text closes the number: without it 3 would also match 30.
    EXPECT_NE(info.find("nb_read_frames=3\n"), std::string::npos) << info;
    EXPECT_NE(info.find("r_frame_rate=25/1\n"), std::string::npos) << info;
    EXPECT_NE(info.find("width=" + std::to_string(panel->canvas->getWidth()) + "\n"), std::string::npos) << info;
    EXPECT_NE(info.find("height=" + std::to_string(panel->canvas->getHeight()) + "\n"), std::string::npos) << info;
    // Refused rates bring up no error box: three rate dialogs, one file chooser and one save
    // dialog are all that was asked.
    EXPECT_EQ(KelTest::Titles(prompter),
              (std::vector<std::string>{"Frame Rate", "Frame Rate", "Frame Rate", "Select .fdb file(s)",
                                        "Save File As"}));
}

// What gives no frame: a database that cannot be opened, one without an analysis section, one
// whose model file gives no model. One frame left: every button stays off.
TEST_F(MovieCommandTest, AnimationSkipsDatabasesThatGiveNoFrameAndTellsWhy)
{
    const std::string good = WriteFdb("good.fdb", WriteBrick("good.inp", 2.0, caseDir));
    const std::string missing = (caseDir / "missing.fdb").string();
    const std::string noMeta = (caseDir / "nometa.fdb").string();
    std::ofstream(noMeta, std::ios::binary) << "KEL_V9.0\n(\nVERSION: 5\n)\n";
    const std::string emptyMesh = (caseDir / "empty.inp").string();
    std::ofstream(emptyMesh, std::ios::binary) << "";
    const std::string noModel = WriteFdb("nomodel.fdb", emptyMesh, 12345);

    CreateAnimation* panel = OpenAnimation();
    ASSERT_NE(panel, nullptr);
    KelTest::ScriptedPrompter prompter;
    KelTest::LogCapture log;
    // The usable database stands between ones that fail, so a single frame shows that reading goes
    // on past a failure, which the movie command does not do for missing metadata.
    prompter.AnswerFiles({missing.c_str(), noMeta.c_str(), good.c_str(), noModel.c_str()});
    Send(panel, CreateAnimation::ID_READ_FILES);
    ASSERT_EQ(panel->frames.Count(), 1);
    EXPECT_NEAR(DisplayLength(*panel->frames[0].display), 2.0, 1e-9);
    // One frame leaves nowhere to step to, and the movie button is off as well.
    EXPECT_EQ(ButtonsOf(*panel), (Enabled{false, false, false, false, false}));
    const std::string text = log.Text();
    EXPECT_EQ(Occurrences(text, "Cannot open file (" + missing + ")"), 1) << text;
    // The message names the mesh file that gave no model, not the database that refers to it.
    EXPECT_EQ(Occurrences(text, "Error reading file (" + emptyMesh + ")"), 1) << text;
    EXPECT_NE(text.find("nometa.fdb"), std::string::npos) << text;
    for (const std::string& path : {noMeta, good, noModel})
        EXPECT_EQ(Occurrences(text, "Reading file: " + path), 1) << path;
}

}  // namespace
