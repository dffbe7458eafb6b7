// The spectrum file import and the load factor windows on a display: a spectrum read through the
// wizard's three pages, a load factor table saved by its display and read back through the
// import wizard bit for bit whatever the case of "csv", and the column picker's pairs. Expected
// values are written by hand from the files the tests write.
#include "gui/load_schedule/load_factors.hpp"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <FXPNGImage.h>
#include <gtest/gtest.h>

#include "gui/kit/dialogs/kel_file_panel.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/controls/kel_float_table.hpp"
#include "gui/load_schedule/cycle_file_wizard.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/windows/scripted_prompter.hpp"

namespace {

using namespace FX;

// Runs one step per timer tick inside the modal loop of the step dialog it acts on; a step
// ends by pressing a button through Press. A stalled script cancels the wizard.
class StepScript : public FXObject {
public:
    // Both timers arrive in handle() as SEL_TIMEOUT; the id tells the short pacing tick from the
    // limit set on the whole run.
    enum { ID_STEP = 1, ID_WATCHDOG = 2 };
    StepScript(FXApp* app_, KELVsWizard* wizard_, std::vector<std::function<void()>> steps_)
        : app(app_), wizard(wizard_), steps(std::move(steps_))
    {
    }
    // FOX keeps a bare pointer to the target of a timeout, so both are withdrawn before the object
    // goes. After a normal run the watchdog is still pending and would otherwise fire into a dead
    // script.
    ~StepScript() override
    {
        app->removeTimeout(this, ID_STEP);
        app->removeTimeout(this, ID_WATCHDOG);
    }
    // Call this right before the wizard's Execute(): the timeouts are delivered by the modal loop
    // that Execute() enters, so nothing runs until then.
    void Start()
    {
        app->addTimeout(this, ID_STEP, 80);
        app->addTimeout(this, ID_WATCHDOG, 30000);
    }
    void Press(KELWizardDBox* step, FXSelector id)
    {
        // The tick for the following step is armed before the button is handled, while this dialog
        // is still up. handle() has already moved next on, so after the last step the test fails
        // and no tick is left over.
        if (next < steps.size()) app->addTimeout(this, ID_STEP, 80);
        step->handle(nullptr, FXSEL(SEL_COMMAND, id), nullptr);
    }
    // The class has no FOX message map, so its two ids are told apart here by hand and everything
    // but a timeout goes to FXObject.
    long handle(FXObject* sender, FXSelector sel, void* ptr) override
    {
        if (FXSELTYPE(sel) != SEL_TIMEOUT) return FXObject::handle(sender, sel, ptr);
        if (FXSELID(sel) == ID_WATCHDOG) {
            ADD_FAILURE() << "the script stalled at step " << next;
            // A step that returns without pressing its button arms no further tick, and Execute()
            // would then sit in its modal loop for good.
            wizard->Cancel();
            return 1;
        }
        // The index advances before the call because the step itself calls Press, which compares
        // next with the number of steps. With three steps, the last one runs with next at 3.
        if (next < steps.size()) steps[next++]();
        return 1;
    }
    FXApp* app = nullptr;
    KELVsWizard* wizard = nullptr;
    std::vector<std::function<void()>> steps;
    std::size_t next = 0;
};

// Chooses a file in a file page as a click in its list does.
void Choose(SelectSpectFilePanel* page, const std::string& dir, const std::string& name)
{
    KELFilePanel* panel = page->filePanel;
    panel->SetDirectory(dir.c_str(), true);
    FXFileList* list = panel->GetFileList();
    // The pattern is opened to every name so that the panel's own filter cannot hide the wanted
    // file, and the forced scan fills the list now instead of at the list's next refresh.
    list->setPattern("*");
    list->scan(TRUE);
    for (int i = 0; i < list->getNumItems(); ++i)
        if (name == list->getItemFilename(i).text()) {
            list->selectItem(i);
            // selectItem without its notify argument changes the list silently. The message a
            // click would have sent is therefore delivered by hand, with the item's index packed
            // in the data pointer.
            panel->handle(list, FXSEL(SEL_SELECTED, KELFilePanel::ID_FILE_LIST), reinterpret_cast<void*>(FXival(i)));
            return;
        }
    ADD_FAILURE() << name << " not listed";
}

// Picture gathers its output here, creating the directory when needed and overwriting what an
// earlier run left.
const std::string kScreens = "/tmp/loadsched_screens";

class LoadFactorWindowTest : public KelTest::KitWindowTest {
protected:
    // A failed ASSERT in here returns from Picture alone: the calling step gets no picture but
    // still goes on to press its button.
    void Picture(FXWindow* widget, const std::string& file)
    {
        widget->layout();
        app->forceRefresh();
        ASSERT_TRUE(WaitFor([&] { return !app->hasChore(widget->getShell(), FX::FXShell::ID_LAYOUT); }, "the window laid out"));
        // The size is read only after the pending layout has run, or the image could get the
        // widget's old dimensions. IMAGE_KEEP holds on to the pixel data.
        FXPNGImage image(app, nullptr, IMAGE_KEEP, widget->getWidth(), widget->getHeight());
        Capture(image, widget);
        Keep(image, file);
        std::filesystem::create_directories(kScreens);
        std::filesystem::copy_file(file, kScreens + "/" + file, std::filesystem::copy_options::overwrite_existing);
    }
};

// A header line of letters is found and passed over; the default roles (Max, Min, Count) give
// the ranges (2, 1, 1) and (3, 0, 2); the all-zero line is dropped.
TEST_F(LoadFactorWindowTest, ASpectrumFileIsReadThroughTheThreePages)
{
    Show();
    // The irregularities are deliberate: CRLF line ends, a header of letters, a blank after the
    // last number of the third line and a closing line of zeros.
    HomeFile("flight.txt", "max min count\r\n2 1 1\r\n3 0 2 \r\n0 0 0\r\n");
    SpectrumWizard wizard(window);
    EXPECT_EQ(std::string(wizard.steps[0]->getTitle().text()), "Select a spectrum file");
    EXPECT_EQ(std::string(wizard.steps[2]->getTitle().text()), "Define spectrum file columns");
    // The steps capture script while it is still being constructed. That works because none of
    // them runs before Start().
    StepScript script(app, &wizard, {
        [&] {
            EXPECT_FALSE(wizard.selectPage->IsValid());
            Choose(wizard.selectPage, home, "flight.txt");
            EXPECT_TRUE(wizard.selectPage->IsValid());
            script.Press(wizard.steps[0], KELWizardDBox::ID_NEXT);
        },
        [&] {
            EXPECT_EQ(wizard.delimiter.Get(), 0);
            EXPECT_TRUE(wizard.ignoreFirstLine.Get()) << "a line of letters is a header";
            // All four lines of the file are rows here, header and zero line included. A failed
            // ASSERT leaves just this lambda, so the button stays unpressed and the watchdog ends
            // the wizard.
            ASSERT_EQ(wizard.rows.Count(), 4);
            EXPECT_EQ(wizard.rows[2].Count(), 3) << "a trailing blank makes no cell";
            Picture(wizard.steps[1], "cycle_file_wizard_delimiter.png");
            script.Press(wizard.steps[1], KELWizardDBox::ID_NEXT);
        },
        [&] {
            EXPECT_TRUE(wizard.definePage->IsValid());
            Picture(wizard.steps[2], "cycle_file_wizard_define.png");
            // On the third page the same button finishes the wizard, which lets Execute() return.
            script.Press(wizard.steps[2], KELWizardDBox::ID_NEXT);
        },
    });
    script.Start();
    ASSERT_TRUE(wizard.Execute());
    LoadSpectrum spectrum;
    spectrum.label = "kept";
    wizard.GetSpectrum(spectrum);
    ASSERT_EQ(spectrum.ranges.Count(), 2);
    EXPECT_EQ(spectrum.ranges[0].smax, 2.0);
    EXPECT_EQ(spectrum.ranges[0].smin, 1.0);
    EXPECT_EQ(spectrum.ranges[1].smax, 3.0);
    EXPECT_EQ(spectrum.ranges[1].count, 2);
    // The count column holds 1 and 2, which add up to 3; the 2 is the repeat that the next check
    // looks for.
    EXPECT_EQ(spectrum.numCycles, 3);
    EXPECT_TRUE(spectrum.hasRepeats);
    EXPECT_TRUE(spectrum.label.IsEmpty()) << "the wizard's spectrum replaces the whole record";
}

// Five load steps: step 2 with sub-steps 1..5, step 5 with 1..3.
LoadStepMap FiveSteps()
{
    // The map ends at step 5 on purpose: the test of a header beyond the map names step 6.
    LoadStepMap map;
    for (int n = 1; n <= 5; ++n) map.AddSubStep(n, 1);
    map.AddSubStep(2, 5);
    map.AddSubStep(5, 3);
    return map;
}

// The display saves the table; the wizard reads it back with the labels as column steps and
// the factors bit for bit, for "t.csv" and "t.CSV" alike.
TEST_F(LoadFactorWindowTest, ASavedTableReadsBackExactlyThroughTheImport)
{
    Show();
    const LoadStepMap map = FiveSteps();
    ObsBool changed{false};
    auto* display = new LoadFactorTableDisplay(&changed, window);
    display->create();
    display->stepMap = &map;
    // One column for each kind of pair: a whole step (3, -1), a sub-step (5, 2), no step (-1, -1)
    // and the final sub-step (2, -2). The header line checked below spells them in this order.
    display->columns = {{3, -1}, {5, 2}, {-1, -1}, {2, -2}};
    // A fixed seed gives the same table on every run, so a failure can be repeated.
    std::mt19937_64 random(141);
    std::uniform_real_distribution<double> spread(-1.0e3, 1.0e3);
    for (int r = 0; r < 10; ++r) {
        KTools::List<double> row;
        // Dividing by 7 yields values that rarely have a short decimal form, so a save with too
        // few digits would show up in the bitwise comparison.
        for (int c = 0; c < 4; ++c) row.Append(spread(random) / 7.0);
        display->rows.Append(row);
    }
    display->Refresh();
    EXPECT_EQ(display->getCurrent(), 1);
    const KelLoad::FactorRows saved = display->rows;

    for (const std::string name : {"t.csv", "t.CSV"}) {
        SCOPED_TRACE(name);
        const std::string path = (std::filesystem::path(home) / name).string();
        // The save command through the prompter's file question.
        KelTest::ScriptedPrompter prompter;
        // The answer is queued before the command, because the question is asked inside the
        // handler.
        prompter.AnswerFile(path.c_str());
        display->handle(nullptr, FXSEL(SEL_COMMAND, LoadFactorTableDisplay::ID_SAVE), nullptr);
        ASSERT_EQ(prompter.asked.size(), 1u);
        EXPECT_EQ(prompter.asked[0].title, "Load Factor File");
        std::ifstream in(path);
        std::string header;
        std::getline(in, header);
        EXPECT_EQ(header, "3,5:2,unused,2:FINAL");

        ReadLoadFactorsWizard wizard(window, &map);
        StepScript script(app, &wizard, {
            [&] {
                Choose(wizard.selectPage, home, name);
                script.Press(wizard.steps[0], KELWizardDBox::ID_NEXT);
            },
            [&] {
                EXPECT_EQ(wizard.delimiter.Get(), 1);
                EXPECT_TRUE(wizard.delimiterPage->headerValid.Get());
                EXPECT_TRUE(wizard.delimiterPage->firstLineIsSteps.Get());
                // Pictures are taken in the first pass only, since the second would write the same
                // file names again.
                if (name == "t.csv") Picture(wizard.steps[1], "load_factor_delimiter.png");
                script.Press(wizard.steps[1], KELWizardDBox::ID_NEXT);
            },
            [&] {
                LoadFactorTable* table = wizard.viewPage->table;
                // Ten, not eleven: the header line went into the column titles and is not counted
                // as data.
                EXPECT_EQ(table->rowCount, 10);
                EXPECT_EQ(std::string(table->table->getColumnText(1).text()), "Step 5:2");
                EXPECT_EQ(std::string(table->table->getColumnText(2).text()), "Unused");
                // The title of (2, -2) is the plain step; that it means FINAL shows in the pair,
                // which is compared after the wizard has run.
                EXPECT_EQ(std::string(table->table->getColumnText(3).text()), "Step 2");
                if (name == "t.csv") Picture(wizard.steps[2], "load_factor_table.png");
                script.Press(wizard.steps[2], KELWizardDBox::ID_NEXT);
            },
        });
        script.Start();
        ASSERT_TRUE(wizard.Execute());
        ASSERT_EQ(wizard.columnSteps.Count(), 4);
        for (int c = 0; c < 4; ++c) EXPECT_EQ(wizard.columnSteps[c], display->columns[c]) << c;
        ASSERT_EQ(wizard.factors.Count(), 10);
        // Comparing bytes is stricter than ==, which would let 0.0 pass for -0.0.
        for (int r = 0; r < 10; ++r)
            for (int c = 0; c < 4; ++c)
                EXPECT_EQ(std::memcmp(&wizard.factors[r][c], &saved[r][c], sizeof(double)), 0) << r << " " << c;
    }
    // One list comes back per column, the unused one included, so list 1 is the column tied to
    // sub-step 2 of step 5.
    const KTools::List<LoadStepList> lists = display->GetLoadStepLists();
    ASSERT_EQ(lists.Count(), 4);
    EXPECT_EQ(lists[1].items[0].load_step, 5);
    EXPECT_EQ(lists[1].items[0].sub_step, 2);
    EXPECT_EQ(lists[1].items[0].temp_mult, 0.0);
}

// A header naming a step beyond the map is data: the box is off and every column "Unused".
TEST_F(LoadFactorWindowTest, AHeaderBeyondTheMapIsReadAsData)
{
    Show();
    const LoadStepMap map = FiveSteps();
    HomeFile("beyond.csv", "3,6\n1,2\n");
    ReadLoadFactorsWizard wizard(window, &map);
    StepScript script(app, &wizard, {
        [&] {
            Choose(wizard.selectPage, home, "beyond.csv");
            script.Press(wizard.steps[0], KELWizardDBox::ID_NEXT);
        },
        [&] {
            EXPECT_FALSE(wizard.delimiterPage->headerValid.Get());
            EXPECT_FALSE(wizard.delimiterPage->stepsCheck->isEnabled());
            script.Press(wizard.steps[1], KELWizardDBox::ID_NEXT);
        },
        [&] {
            EXPECT_EQ(std::string(wizard.viewPage->table->table->getColumnText(0).text()), "Unused");
            script.Press(wizard.steps[2], KELWizardDBox::ID_NEXT);
        },
    });
    script.Start();
    ASSERT_TRUE(wizard.Execute());
    // Both lines count as data, so the 6 that would have named a step is now the second factor of
    // row 0.
    ASSERT_EQ(wizard.factors.Count(), 2);
    EXPECT_EQ(wizard.factors[0][1], 6.0);
    for (const KelLoad::StepPair& p : wizard.columnSteps) EXPECT_EQ(p, (KelLoad::StepPair{-1, -1}));
}

// The column picker: FINAL gives (s, -2), an external step (step, -1), "Unused" (-1, -1).
TEST_F(LoadFactorWindowTest, TheColumnPickerTiesAColumnToThePairChosen)
{
    Show();
    LoadStepMap map;
    map.AddSubStep(1, 1);
    map.AddSubStep(1, 5);
    map.AddSubStep(2, 1);
    map.SetExtraStep(2, 2, "m.cdb", "r.rst", 1, 1, false, -1);
    map.AddSubStep(3, 1);
    map.AddSubStep(3, 4);
    auto* table = new LoadFactorTable(window, nullptr);
    table->create();
    table->Fill({{1, 3}, {-1, -1}, {3, -1}}, {{1.0, 2.0, 3.0}}, &map);
    struct Case {
        int column;
        int step;
        int subStep;
        KelLoad::StepPair expected;
        const char* title;
    };
    // The fields are list indices, not step numbers. Step 1 has sub-steps 1..5 at indices 0..4, so
    // index 5 is FINAL; step index 3 lies past the three steps and is "Unused". The last case ties
    // column 1 a second time, where index 2 is sub-step 3.
    const Case cases[] = {
        {0, 0, 5, {1, -2}, "Step 1"},
        {1, 1, 0, {2, -1}, "Step 2"},
        {2, 3, 0, {-1, -1}, "Unused"},
        {1, 2, 2, {3, 3}, "Step 3:3"},
    };
    for (const Case& c : cases) {
        KelTest::ScriptedPrompter prompter;
        prompter.fill = [&](FXDialogBox& dialog) {
            auto* box = dynamic_cast<KELDialogBox*>(&dialog);
            ASSERT_NE(box, nullptr);
            auto* panel = dynamic_cast<LoadStepSelectPanel*>(box->Page());
            ASSERT_NE(panel, nullptr);
            // The step goes first, as the sub-step index is counted within the list of the step
            // chosen.
            panel->stepIndex.Set(c.step);
            panel->subStepIndex.Set(c.subStep);
        };
        prompter.Answer(1);
        table->PickColumnStep(c.column);
        EXPECT_EQ(prompter.asked.at(0).title, "Load Step");
        EXPECT_EQ(table->columnSteps[c.column], c.expected) << c.column;
        EXPECT_EQ(std::string(table->table->getColumnText(c.column).text()), c.title);
    }
    // Opening on (1, 3) and switching to step 3 (1..4) keeps sub-step 3.
    LoadStepSelectPanel* kept = nullptr;
    KelTest::ScriptedPrompter prompter;
    // kept points into a dialog that exists only while PickColumnStep runs, so the checks are made
    // inside the callback.
    prompter.fill = [&](FXDialogBox& dialog) {
        kept = dynamic_cast<LoadStepSelectPanel*>(dynamic_cast<KELDialogBox&>(dialog).Page());
        ASSERT_NE(kept, nullptr);
        kept->SetSelection(1, 3);
        EXPECT_EQ(kept->subStepIndex.Get(), 2);
        kept->stepIndex.Set(2);
        EXPECT_EQ(std::string(kept->subStepList->getItemText(kept->subStepIndex.Get()).text()), "3");
    };
    prompter.Answer(0);
    table->PickColumnStep(0);
    // The exact factor survives the six digits shown.
    table->Fill({{1, -1}}, {{1.0 / 3.0}}, &map);
    // An untouched cell gives back the number it was filled with, not its shortened text. Once the
    // text is edited the text counts, hence 0.5 below.
    EXPECT_EQ(table->GetFactors()[0][0], 1.0 / 3.0);
    table->table->setItemText(0, 0, "0.5");
    EXPECT_EQ(table->GetFactors()[0][0], 0.5);
}

// Scroll bars only past 6 columns or 30 rows.
TEST_F(LoadFactorWindowTest, ScrollBarsShowOnlyForLargeTables)
{
    Show();
    auto* table = new LoadFactorTable(window, nullptr);
    table->create();
    auto fill = [table](int columns, int rows) {
        KelLoad::StepPairs pairs;
        for (int c = 0; c < columns; ++c) pairs.Append({-1, -1});
        KelLoad::FactorRows factors;
        for (int r = 0; r < rows; ++r) {
            KTools::List<double> row;
            for (int c = 0; c < columns; ++c) row.Append(r + c);
            factors.Append(row);
        }
        table->Fill(pairs, factors, nullptr);
        return table->table->getScrollStyle();
    };
    // The two calls sit on either side of both limits, and they share one table, so the second
    // also proves that the bars are switched off again.
    const FXuint large = fill(7, 31);
    // Masking with both bits proves that ALWAYS is set and NEVER is not.
    EXPECT_EQ(large & (HSCROLLER_ALWAYS | HSCROLLER_NEVER), FXuint(HSCROLLER_ALWAYS));
    EXPECT_EQ(large & (VSCROLLER_ALWAYS | VSCROLLER_NEVER), FXuint(VSCROLLER_ALWAYS));
    const FXuint small = fill(6, 30);
    EXPECT_EQ(small & (HSCROLLER_ALWAYS | HSCROLLER_NEVER), FXuint(HSCROLLER_NEVER));
    EXPECT_EQ(small & (VSCROLLER_ALWAYS | VSCROLLER_NEVER), FXuint(VSCROLLER_NEVER));
    EXPECT_EQ(table->table->getNumRows(), 30);
}

}  // namespace
