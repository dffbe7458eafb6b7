// The simple load schedule wizard on a display: its type page as built from the code mask and
// the map, the table of held loads taken through to a schedule, the correction of number cells
// that are not numbers, and the cancelled runs. Expected events and map entries are worked out
// by hand from the rows the tests give.
#include "gui/load_schedule/load_schedule_wizard.hpp"

#include <functional>
#include <string>
#include <vector>

#include <FXPNGImage.h>
#include <gtest/gtest.h>

#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/dialogs/kel_file_panel.hpp"
#include "gui/load_schedule/text_data_wizard.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/windows/scripted_prompter.hpp"
#include "testsupport/windows/text_data_testing.hpp"

namespace {

using namespace FX;
using KTools::List;
using KTools::String;

// Runs one action per timer tick from inside whichever modal loop runs then. A script that
// stalls fails and has the modal dialogs cancelled one by one, so that no loop is left waiting.
class StepScript : public FXObject {
public:
    // Both timers have the script as their target, so the id in the selector is what tells a step
    // from the watchdog.
    enum { ID_STEP = 1, ID_WATCHDOG = 2 };
    StepScript(FXApp* app_, std::vector<std::function<void()>> steps_) : app(app_), steps(std::move(steps_)) {}
    // The application keeps a bare pointer to the target of a pending timeout. Run holds the
    // script on its stack, and the watchdog is still pending when a script ends in good time, so
    // both timers have to go before the object does.
    ~StepScript() override
    {
        app->removeTimeout(this, ID_STEP);
        app->removeTimeout(this, ID_WATCHDOG);
    }
    // Returns at once; the steps run later, when a modal loop serves the timers. The watchdog's
    // delay counts from here over the whole script, as no step renews it.
    void Start()
    {
        app->addTimeout(this, ID_STEP, 80);
        app->addTimeout(this, ID_WATCHDOG, 20000);
    }
    // Overrides the dispatch itself, so the class needs no message map. Messages other than
    // timeouts go on to FXObject.
    long handle(FXObject* sender, FXSelector sel, void* ptr) override
    {
        if (FXSELTYPE(sel) != SEL_TIMEOUT) return FXObject::handle(sender, sel, ptr);
        if (FXSELID(sel) == ID_WATCHDOG) {
            // The failure is reported on the first firing only. `next` is the index of the step
            // that would come next, one past the last one started.
            if (!stalled) ADD_FAILURE() << "the script stalled at step " << next;
            stalled = true;
            if (FXWindow* modal = app->getModalWindow())
                modal->handle(nullptr, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
            // One cancel ends only the innermost modal loop. With an import open over the type
            // page the first firing cancels the import and a later one the page, so the watchdog
            // re-arms itself until the script is destroyed.
            app->addTimeout(this, ID_WATCHDOG, 500);
            return 1;
        }
        if (next < steps.size()) {
            // Re-armed first: a step may start a nested modal loop that the later steps run in.
            const std::size_t k = next++;
            if (next < steps.size()) app->addTimeout(this, ID_STEP, 80);
            // Runs the step by the index taken above, as `next` may move on before the call
            // returns. In the text import test step 0 presses Next and stays inside that press
            // while steps 1 to 3 run, so `next` is already 4 when it comes back.
            steps[k]();
        }
        return 1;
    }
    FXApp* app = nullptr;
    std::vector<std::function<void()>> steps;
    std::size_t next = 0;
    bool stalled = false;
};

// Builds one row of the held-load table, cells in the import's column order. An empty text is a
// cell without a value. Cell 1 is the hold time, 2 and 3 the model and results files, 4 and 5 the
// external step and sub-step, 6 the scale factor and 11 the constant temperature.
List<String> Row(std::vector<const char*> cells)
{
    List<String> row;
    for (const char* c : cells) row.Append(String(c));
    return row;
}

// Load steps are numbered from 1 without gaps. A step added to the map of MapOf(2) therefore
// becomes step 3, which is how the tests work out their n + 1 and n + 2.
LoadStepMap MapOf(int loadSteps)
{
    LoadStepMap map;
    for (int n = 1; n <= loadSteps; ++n) map.AddSubStep(n, 1);
    return map;
}

// Reads what the button shows, not the bound value, so a check on it also covers the binding
// between the two.
bool Checked(const KELRadioButtonObs* button) { return button->getCheck() == TRUE; }

class LoadScheduleWizardTest : public KelTest::KitWindowTest {
protected:
    // Sends the command straight to the step dialog, without a sender. The button takes no part,
    // so whether it is enabled has to be checked separately.
    static void Press(KELWizardDBox* step, FXSelector id) { step->handle(nullptr, FXSEL(SEL_COMMAND, id), nullptr); }
    void Picture(FXWindow* widget, const std::string& file)
    {
        widget->layout();
        // A layout still pending on the shell could move the widgets while they are captured. A
        // failed wait leaves only Picture; the calling test goes on without the image.
        ASSERT_TRUE(WaitFor([&] { return !app->hasChore(widget->getShell(), FX::FXShell::ID_LAYOUT); }, "the window laid out"));
        // The image takes its size from the widget, so it is made only after the layout has
        // settled.
        FXPNGImage image(app, nullptr, IMAGE_KEEP, widget->getWidth(), widget->getHeight());
        Capture(image, widget);
        Keep(image, file);
    }
    // The text import whose step runs its modal loop now, or null.
    TextDataWizard* RunningImport()
    {
        auto* step = dynamic_cast<KELWizardDBox*>(app->getModalWindow());
        // Null as well when the modal window is a wizard step of another kind, such as the type
        // page itself.
        return step != nullptr ? dynamic_cast<TextDataWizard*>(step->wizard) : nullptr;
    }
    // Runs the wizard with the presses of `steps` sent from its modal loops.
    bool Run(LoadScheduleWizard& wizard, std::vector<std::function<void()>> steps)
    {
        StepScript script(app, std::move(steps));
        // Started before Execute, which blocks until the wizard ends; the timers then fire inside
        // its loop. The script outlives that loop and drops its timers on return.
        script.Start();
        return wizard.Execute();
    }
};

TEST_F(LoadScheduleWizardTest, TypePageOffersTheMaskedCodesAndOnlyTypesWithAPage)
{
    Show();
    // The three bits of the mask give three buttons in ascending order: 2 is ANSYS, 4 ABAQUS and
    // 32 OxBOLT. The current code 4 is thus the button at index 1.
    LoadScheduleWizard wizard(window, 2 | 4 | 32, 4, MapOf(1));
    ScheduleTypePanel* page = wizard.typePage;
    ASSERT_EQ(page->codeButtons.Count(), 3);
    EXPECT_EQ(std::string(page->codeButtons[0]->getText().text()), "ANSYS");
    EXPECT_EQ(std::string(page->codeButtons[1]->getText().text()), "ABAQUS");
    EXPECT_EQ(std::string(page->codeButtons[2]->getText().text()), "OxBOLT");
    EXPECT_FALSE(Checked(page->codeButtons[0]));
    EXPECT_TRUE(Checked(page->codeButtons[1])) << "the current code shows as selected";
    EXPECT_EQ(page->codeChoice.Get(), 4);
    // The preselected code is in the shared data from construction on, before any page has been
    // applied.
    EXPECT_EQ(wizard.data.analysisCode, 4);
    EXPECT_EQ(wizard.data.repeatCount.Get(), 1);
    EXPECT_EQ(page->scheduleType.Get(), 0);
    EXPECT_TRUE(Checked(page->typeButtons[0]));
    EXPECT_EQ(std::string(page->typeButtons[5]->getText().text()), "SCC schedule from file");

    // One load step: non-proportional loading and a transient need two; the other types are
    // offered, each with its page registered.
    const bool offered[] = {true, false, false, true, true, true};
    for (int t = 0; t < 6; ++t) EXPECT_EQ(page->typeButtons[t]->isEnabled() != 0, offered[t]) << t;
    EXPECT_TRUE(page->IsValid());
    page->scheduleType.Set(5);
    EXPECT_TRUE(page->IsValid());
    // Setting the value from code moves the visible check too, as a click would.
    EXPECT_TRUE(Checked(page->typeButtons[5]));

    KELWizardDBox* step = wizard.steps[0];
    EXPECT_EQ(std::string(step->getTitle().text()), "Schedule Type");
    EXPECT_EQ(std::string(step->nextButton->getText().text()).find("Finish"), std::string::npos)
        << "the type page keeps its Next label";
    // Shown without Execute, so no modal loop runs and the picture can be taken in line.
    Show(step);
    Picture(step, "load_schedule_wizard_type_page.png");
    step->hide();
}

TEST_F(LoadScheduleWizardTest, ACurrentCodeOutsideTheMaskSelectsNoButtonButStaysTheChoice)
{
    Show();
    // Code 16 is not among the offered 2 and 8. The page neither falls back to the first button
    // nor drops the value.
    LoadScheduleWizard wizard(window, 2 | 8, 16, MapOf(2));
    ScheduleTypePanel* page = wizard.typePage;
    ASSERT_EQ(page->codeButtons.Count(), 2);
    EXPECT_FALSE(Checked(page->codeButtons[0]));
    EXPECT_FALSE(Checked(page->codeButtons[1]));
    EXPECT_EQ(page->codeChoice.Get(), 16);
}

TEST_F(LoadScheduleWizardTest, HeldLoadTableEndsTheWizardWithOneHoldEventPerRow)
{
    Show();
    const int n = 2;
    LoadScheduleWizard wizard(window, 2 | 4, 2, MapOf(n));
    int imports = 0;
    // Replaces the text import, so the test covers only what happens to the rows afterwards. The
    // counter shows that one press of Next imports once.
    wizard.typePage->importTable = [&imports](KelLoad::CellRows& rows) {
        ++imports;
        rows = {Row({"", "100", "a.cdb", "a.rst", "1", "", "2", "", "", "", "", "25"}),
                Row({"", "200", "b.cdb", "b.rst", "3", "4", "", "", "", "", "", ""})};
        return true;
    };
    const bool result = Run(wizard, {[&] {
                                         // The wizard was opened with code 2. Choosing 4 here
                                         // makes the model type of the added steps show whether
                                         // the page's choice or the initial code was used.
                                         wizard.typePage->codeChoice.Set(4);
                                         wizard.typePage->scheduleType.Set(5);
                                         Press(wizard.steps[0], KELWizardDBox::ID_NEXT);
                                     }});
    EXPECT_TRUE(result);
    EXPECT_EQ(imports, 1);
    ASSERT_NE(wizard.data.schedule, nullptr);
    const LoadEvent& root = *wizard.data.schedule->root;
    ASSERT_EQ(root.children.Count(), 2);
    EXPECT_EQ(root.repeatCount, 1);
    EXPECT_EQ(root.children[0]->typeBit, 16);
    // The map held steps 1 and 2, so the first row's external step becomes 3 and the second row's
    // becomes 4.
    EXPECT_EQ(root.children[0]->holdCases.items[0].load_step, n + 1);
    EXPECT_EQ(root.children[0]->holdCases.items[0].load_mult, 2.0);
    EXPECT_EQ(root.children[0]->holdTime, 100.0);
    EXPECT_EQ(root.children[0]->constTemp, 25.0);
    EXPECT_EQ(root.children[1]->holdCases.items[0].load_step, n + 2);
    // The second row leaves the temperature cell empty, which gives 0.0 and not the 25 of the row
    // before.
    EXPECT_EQ(root.children[1]->constTemp, 0.0);
    EXPECT_EQ(wizard.map.NumLoadSteps(), n + 2);
    // Lists only the steps added by the import, so index 0 is the first row's step although its
    // number in the map is 3.
    const List<LoadStepCFTInfo> extra = wizard.map.GetExtraSteps();
    ASSERT_EQ(extra.Count(), 2);
    EXPECT_EQ(extra[0].modelType, 4) << "the code chosen on the page";
    EXPECT_EQ(extra[1].externalStep, 3);
    EXPECT_EQ(extra[1].externalSubStep, 4);
}

// The whole path through the text import: a blank-separated file after a line "-", its missing
// values "-999"; the twelve columns are proposed in file order, so its last page finishes at once.
// The closing line "-" reads as a row without values, which gives no held load.
TEST_F(LoadScheduleWizardTest, HeldLoadFileThroughTheTextImportGivesItsHoldEvents)
{
    Show();
    HomeFile("held.txt",
             "Held loads from the rig\n"
             "-\n"
             "t1 3600 a.cdb a.rst 2 -999 1.5 -999 -999 -999 -999 20\n"
             "\n"
             "t2 -999 b.cdb b.rst 1 3 -999 t.cdb t.rth 2 1 -999\n"
             "-\n");
    const int n = 3;
    LoadScheduleWizard wizard(window, 2 | 4, 4, MapOf(n));
    // Filled in by the second step, as the import exists only after the first press of Next. An
    // ASSERT inside a step leaves that step alone, so the later steps check the pointer again
    // before they use it.
    TextDataWizard* import = nullptr;
    const bool result = Run(wizard, {
        [&] {
            wizard.typePage->scheduleType.Set(5);
            Press(wizard.steps[0], KELWizardDBox::ID_NEXT);
        },
        [&] {
            import = RunningImport();
            ASSERT_NE(import, nullptr);
            EXPECT_EQ(std::string(import->steps[0]->getTitle().text()), "Input table");
            EXPECT_EQ(std::string(import->contentPage->startMarker.Get().CStr()), "-");
            EXPECT_EQ(std::string(import->contentPage->endMarker.Get().CStr()), "-");
            EXPECT_EQ(std::string(import->contentPage->missingFlag.Get().CStr()), "-999");
            // The file is chosen through the page's own controls before Next, because the page
            // after this one shows the rows read from it.
            KelTest::ChooseDataFile(import->filePage, home, "held.txt");
            Press(import->steps[0], KELWizardDBox::ID_NEXT);
        },
        [&] {
            ASSERT_NE(import, nullptr);
            // Six lines give three rows: the title and the opening marker are skipped, the blank
            // line counts for nothing, and t1, t2 and the closing marker remain.
            EXPECT_EQ(import->contentPage->rows.Count(), 3);
            Press(import->steps[1], KELWizardDBox::ID_NEXT);
        },
        [&] {
            ASSERT_NE(import, nullptr);
            // Valid without any choice made here, so the proposed columns alone are enough to
            // finish.
            EXPECT_TRUE(import->columnsPage->IsValid());
            Press(import->steps[2], KELWizardDBox::ID_NEXT);
        },
    });
    EXPECT_TRUE(result);
    ASSERT_NE(wizard.data.schedule, nullptr);
    const LoadEvent& root = *wizard.data.schedule->root;
    ASSERT_EQ(root.children.Count(), 2);
    const LoadEvent& first = *root.children[0];
    EXPECT_EQ(first.holdTime, 3600.0);
    EXPECT_EQ(first.holdCases.items[0].load_step, n + 1);
    EXPECT_EQ(first.holdCases.items[0].load_mult, 1.5);
    EXPECT_EQ(first.tempSource, LoadEvent::CONSTANT);
    EXPECT_EQ(first.constTemp, 20.0);
    const LoadEvent& second = *root.children[1];
    // The row of t2 has -999 as its hold time and scale factor. The flag is taken as a missing
    // value and not as a number: the time becomes 0.0 and the factor 1.0.
    EXPECT_EQ(second.holdTime, 0.0);
    EXPECT_EQ(second.holdCases.items[0].load_step, n + 2);
    EXPECT_EQ(second.holdCases.items[0].load_mult, 1.0);
    // This row names temperature files and has no constant temperature, the first row the reverse;
    // that decides the source.
    EXPECT_EQ(second.tempSource, LoadEvent::FILE);
    EXPECT_EQ(std::string(second.tempModelFile.CStr()), "t.cdb");
    EXPECT_EQ(std::string(second.tempResultsFile.CStr()), "t.rth");
    // The table has no column for the temperature model's type; the value equals the analysis code
    // selected in the wizard.
    EXPECT_EQ(second.tempModelType, 4);
    EXPECT_EQ(second.tempLoadStep, 2);
    EXPECT_EQ(second.tempSubstep, 1);
    const List<LoadStepCFTInfo> extra = wizard.map.GetExtraSteps();
    ASSERT_EQ(extra.Count(), 2);
    EXPECT_EQ(std::string(extra[0].meshFile.CStr()), "a.cdb");
    EXPECT_EQ(std::string(extra[0].stressFile.CStr()), "a.rst");
    EXPECT_EQ(extra[0].externalStep, 2);
    // A missing sub-step arrives as -2, so neither the file's -999 nor a plain 0 reaches the map.
    EXPECT_EQ(extra[0].externalSubStep, -2);
    EXPECT_EQ(extra[1].externalStep, 1);
    EXPECT_EQ(extra[1].externalSubStep, 3);
}

TEST_F(LoadScheduleWizardTest, CellsThatAreNotNumbersAreMarkedAndCorrectedBeforeAnythingIsBuilt)
{
    Show();
    LoadScheduleWizard wizard(window, 2, 2, MapOf(1));
    wizard.typePage->importTable = [](KelLoad::CellRows& rows) {
        rows = {Row({"", "10", "a.cdb", "a.rst", "1", "1", "1", "", "", "", "", ""}),
                Row({"", "10", "a.cdb", "a.rst", "1", "1", "l.5", "", "", "", "", ""})};
        return true;
    };
    KelTest::ScriptedPrompter prompter;
    prompter.Answer(1);  // Finish, once the cell is corrected
    // The checks on the dialog run only if it opens. Without this flag the test could not tell
    // that they ran.
    bool seen = false;
    prompter.fill = [&](FXDialogBox& dialog) {
        auto* review = dynamic_cast<HeldLoadTableDialog*>(&dialog);
        ASSERT_NE(review, nullptr);
        seen = true;
        Show(review);
        EXPECT_EQ(std::string(review->table->getRowText(0).text()), "1");
        EXPECT_EQ(std::string(review->table->getRowText(1).text()), "! 2") << "the row at fault is marked";
        ASSERT_EQ(review->faultList->getNumItems(), 1);
        EXPECT_EQ(std::string(review->faultList->getItemText(0).text()), "Row 2, \"scale factor\": \"l.5\" is not a number");
        EXPECT_FALSE(review->finishButton->isEnabled()) << "Finish stays disabled while a cell is at fault";
        Picture(review, "load_schedule_wizard_held_loads.png");

        // Row index 1 is the row labelled 2. The edit goes through the table, so the dialog has to
        // recheck its cells by itself.
        KelTest::KitWindowTest::EditCell(review->table, 1, KelLoad::kScale, "1.5");
        app->forceRefresh();  // the widgets' update handlers run now, not at a later idle pass
        EXPECT_EQ(std::string(review->table->getRowText(1).text()), "2");
        EXPECT_EQ(review->faultList->getNumItems(), 0);
        EXPECT_TRUE(review->finishButton->isEnabled());
        review->hide();
    };
    const bool result = Run(wizard, {[&] {
                                         wizard.typePage->scheduleType.Set(5);
                                         Press(wizard.steps[0], KELWizardDBox::ID_NEXT);
                                     }});
    EXPECT_TRUE(seen);
    EXPECT_TRUE(result);
    ASSERT_NE(wizard.data.schedule, nullptr);
    ASSERT_EQ(wizard.data.schedule->root->children.Count(), 2);
    EXPECT_EQ(wizard.data.schedule->root->children[1]->holdCases.items[0].load_mult, 1.5);
    // One step from the model and one for each of the two rows. The faulty first reading has left
    // nothing behind in the map.
    EXPECT_EQ(wizard.map.NumLoadSteps(), 3);
}

TEST_F(LoadScheduleWizardTest, AFaultyTableThatIsNotCorrectedBuildsNothing)
{
    struct Case {
        const char* what;
        FXuint answer;  // the review dialog's modal result
        bool importAgain;
        int imports;
        bool built;
    };
    // The first and third cases give the same modal result 0, so only `importAgain` tells them
    // apart. The second answers 1 with the fault still present: the result alone must not be
    // enough to build a schedule.
    const Case cases[] = {
        {"cancelled", 0, false, 1, false},
        {"accepted with the fault still there", 1, false, 1, false},
        {"imported again from a good file", 0, true, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Show();
        // A new wizard for each case, so a schedule or map entry from one case cannot make the
        // next one pass.
        LoadScheduleWizard wizard(window, 2, 2, MapOf(1));
        int imports = 0;
        wizard.typePage->importTable = [&imports](KelLoad::CellRows& rows) {
            ++imports;
            // The step cell holds a word in the first import and a number in later ones, so a
            // repeated import succeeds without a second review.
            const char* step = imports == 1 ? "first" : "1";
            rows = {Row({"", "10", "a.cdb", "a.rst", step, "1", "1", "", "", "", "", ""})};
            return true;
        };
        KelTest::ScriptedPrompter prompter;
        prompter.Answer(c.answer);
        prompter.fill = [&c](FXDialogBox& dialog) {
            auto* review = dynamic_cast<HeldLoadTableDialog*>(&dialog);
            ASSERT_NE(review, nullptr);
            // Goes through the dialog's own handler, which has to set the flag; the test does not
            // write it.
            if (c.importAgain) review->handle(nullptr, FXSEL(SEL_COMMAND, HeldLoadTableDialog::ID_IMPORT_AGAIN), nullptr);
        };
        const bool result = Run(wizard, {[&] {
                                             wizard.typePage->scheduleType.Set(5);
                                             Press(wizard.steps[0], KELWizardDBox::ID_NEXT);
                                         }});
        EXPECT_TRUE(result) << "the wizard ends after the import";
        EXPECT_EQ(imports, c.imports);
        EXPECT_EQ(wizard.data.schedule != nullptr, c.built);
        // The single row adds one step to the map's one when a schedule is built, and none
        // otherwise.
        EXPECT_EQ(wizard.map.NumLoadSteps(), c.built ? 2 : 1);
    }
}

TEST_F(LoadScheduleWizardTest, ACancelledImportEndsTheWizardWithoutSchedule)
{
    Show();
    // `importTable` keeps its default here, so pressing Next opens the real text import.
    LoadScheduleWizard wizard(window, 2, 2, MapOf(1));
    bool importShown = false;
    const bool result = Run(wizard, {[&] {
                                         wizard.typePage->scheduleType.Set(5);
                                         Press(wizard.steps[0], KELWizardDBox::ID_NEXT);
                                     },
                                     [&] {
                                         // The text import's first step runs its modal loop now.
                                         FXWindow* modal = app->getModalWindow();
                                         // A modal window alone proves nothing, since the type
                                         // page is one too; it has to be a different one from step
                                         // 0.
                                         importShown = modal != nullptr && modal != wizard.steps[0];
                                         if (importShown) {
                                             Picture(modal, "load_schedule_wizard_input_table.png");
                                             modal->handle(nullptr, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
                                         }
                                     }});
    EXPECT_TRUE(importShown);
    // Cancelling the import still ends the wizard with a true answer, so the caller has to look at
    // the schedule as well as at the result.
    EXPECT_TRUE(result);
    EXPECT_EQ(wizard.data.schedule, nullptr);
    EXPECT_EQ(wizard.map.NumLoadSteps(), 1);
}

TEST_F(LoadScheduleWizardTest, CancelOnTheTypePageAnswersZero)
{
    Show();
    LoadScheduleWizard wizard(window, 2, 2, MapOf(1));
    // Cancelled on the type page itself, Execute answers false, unlike after a cancelled import.
    const bool result = Run(wizard, {[&] { Press(wizard.steps[0], FXDialogBox::ID_CANCEL); }});
    EXPECT_FALSE(result);
    EXPECT_EQ(wizard.data.schedule, nullptr);
}

}  // namespace
