// The text data column import wizard on a display: a file chosen in its file page, its fields
// on the content page, columns picked on the last page and the cells GetColumns hands back,
// all written by hand from the files the tests write.
#include "gui/load_schedule/text_data_wizard.hpp"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <FXPNGImage.h>
#include <gtest/gtest.h>

#include "gui/kit/dialogs/kel_file_panel.hpp"
#include "gui/kit/dialogs/kel_message_box.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/windows/scripted_prompter.hpp"
#include "testsupport/windows/text_data_testing.hpp"

namespace {

using namespace FX;
using Cells = std::vector<std::string>;
using Table = std::vector<Cells>;

Table AsTable(const KTools::List<KTools::List<KTools::String>>& rows)
{
    Table table;
    for (const auto& row : rows) {
        Cells cells;
        for (const KTools::String& field : row) cells.emplace_back(field.CStr());
        table.push_back(cells);
    }
    return table;
}

// Runs the steps of a wizard one per timer tick, each inside the modal loop of the step dialog
// it acts on. A step ends by pressing a button through Press, which arms the next tick before
// the press starts the next dialog's loop (arming it earlier would let a step's own event
// pumping run the next step too soon). A step that never presses (a failed assertion) is
// ended by the watchdog, which cancels the wizard so that Execute returns.
class StepScript : public FXObject {
public:
    enum { ID_STEP = 1, ID_WATCHDOG = 2 };
    StepScript(FXApp* app_, KELVsWizard* wizard_, std::vector<std::function<void()>> steps_)
        : app(app_), wizard(wizard_), steps(std::move(steps_))
    {
    }
    ~StepScript() override
    {
        app->removeTimeout(this, ID_STEP);
        app->removeTimeout(this, ID_WATCHDOG);
    }
    void Start()
    {
        app->addTimeout(this, ID_STEP, 80);
        app->addTimeout(this, ID_WATCHDOG, 30000);
    }
    void Press(KELWizardDBox* step, FXSelector id)
    {
        if (next < steps.size()) app->addTimeout(this, ID_STEP, 80);
        step->handle(nullptr, FXSEL(SEL_COMMAND, id), nullptr);
    }
    long handle(FXObject* sender, FXSelector sel, void* ptr) override
    {
        if (FXSELTYPE(sel) != SEL_TIMEOUT) return FXObject::handle(sender, sel, ptr);
        if (FXSELID(sel) == ID_WATCHDOG) {
            ADD_FAILURE() << "the script stalled at step " << next;
            wizard->Cancel();
            return 1;
        }
        if (next < steps.size()) steps[next++]();
        return 1;
    }
    FXApp* app = nullptr;
    KELVsWizard* wizard = nullptr;
    std::vector<std::function<void()>> steps;
    std::size_t next = 0;
};

KelLoad::TextQuantities LoadAndCycles()
{
    KelLoad::TextQuantities q;
    q.Append({"ignore", false});
    q.Append({"load", true});
    q.Append({"cycles", true});
    return q;
}

class TextDataWizardTest : public KelTest::KitWindowTest {
protected:
    void Picture(FXWindow* widget, const std::string& file)
    {
        widget->layout();
        app->forceRefresh();  // the buttons' enabled states follow the page at once
        ASSERT_TRUE(WaitFor([&] { return !app->hasChore(widget->getShell(), FX::FXShell::ID_LAYOUT); }, "the window laid out"));
        FXPNGImage image(app, nullptr, IMAGE_KEEP, widget->getWidth(), widget->getHeight());
        Capture(image, widget);
        Keep(image, file);
    }
};

// Markers "--" and the flag "-999" of a blank-separated file: the title line and the line before
// the data are left out, the blank line dropped, the flag read as missing; the proposed columns
// (load on the first, cycles on the second) finish at once.
TEST_F(TextDataWizardTest, BlankSeparatedFileBetweenMarkersFinishesWithTheProposedColumns)
{
    Show();
    const std::string path = HomeFile("held.txt", "Held loads\n--\n0.1  1000\n\n0.5\t2500.9\n0.0 -999\n-- end\n9 9\n");
    TextDataWizard wizard(window, "Held load table", LoadAndCycles());
    wizard.SetDataMarkers("--", "--");
    wizard.SetMissingValueFlag("-999");
    EXPECT_EQ(std::string(wizard.steps[0]->getTitle().text()), "Held load table");
    EXPECT_EQ(std::string(wizard.steps[1]->getTitle().text()), "File data");
    EXPECT_EQ(std::string(wizard.steps[2]->getTitle().text()), "Select data columns");
    bool validBefore = true;
    StepScript script(app, &wizard, {
        [&] {
            validBefore = wizard.filePage->IsValid();
            KelTest::ChooseDataFile(wizard.filePage, home, "held.txt");
            EXPECT_TRUE(wizard.filePage->IsValid()) << path;
            Picture(wizard.steps[0], "text_data_wizard_file.png");
            script.Press(wizard.steps[0], KELWizardDBox::ID_NEXT);
        },
        [&] {
            EXPECT_EQ(wizard.contentPage->delimiter.Get(), 0);
            EXPECT_EQ(std::string(wizard.contentPage->startMarker.Get().CStr()), "--") << "markers that find data stay";
            EXPECT_EQ(AsTable(wizard.contentPage->rows), (Table{{"0.1", "1000"}, {"0.5", "2500.9"}, {"0.0", "-"}}));
            Picture(wizard.steps[1], "text_data_wizard_content.png");
            script.Press(wizard.steps[1], KELWizardDBox::ID_NEXT);
        },
        [&] {
            EXPECT_TRUE(wizard.columnsPage->IsValid());
            EXPECT_EQ(std::string(wizard.steps[2]->nextButton->getText().text()).find("Finish"), 0u);
            Picture(wizard.steps[2], "text_data_wizard_columns.png");
            script.Press(wizard.steps[2], KELWizardDBox::ID_NEXT);
        },
    });
    script.Start();
    EXPECT_TRUE(wizard.Execute());
    EXPECT_FALSE(validBefore) << "Next waits for a file";
    KTools::List<KTools::List<KTools::String>> out;
    wizard.GetColumns(out);
    EXPECT_EQ(AsTable(out), (Table{{"0.1", "1000"}, {"0.5", "2500.9"}, {"0.0", ""}}));
}

// A comma file, whatever the case of its extension, switches to commas; markers "-" that find
// no line are cleared. The columns are picked crosswise: while both boxes hold "load" the page
// cannot finish; then GetColumns answers cycles from the first column and load from the second.
TEST_F(TextDataWizardTest, CommaFileClearsMissingMarkersAndTakesTheColumnsPicked)
{
    Show();
    for (const std::string name : {"held.csv", "HELD.CSV"}) {
        SCOPED_TRACE(name);
        HomeFile(name, "1000, 0.1\r\n2500.9,0.5\r\n\r\n10 ,-999\r\n7\r\n");
        TextDataWizard wizard(window, "Held load table", LoadAndCycles());
        wizard.SetDataMarkers("-", "-");
        wizard.SetMissingValueFlag("-999");
        StepScript script(app, &wizard, {
            [&] {
                KelTest::ChooseDataFile(wizard.filePage, home, name);
                script.Press(wizard.steps[0], KELWizardDBox::ID_NEXT);
            },
            [&] {
                EXPECT_EQ(wizard.contentPage->delimiter.Get(), 1) << "the extension presets commas";
                EXPECT_EQ(std::string(wizard.contentPage->startMarker.Get().CStr()), "");
                EXPECT_EQ(std::string(wizard.contentPage->endMarker.Get().CStr()), "");
                EXPECT_EQ(AsTable(wizard.contentPage->rows),
                          (Table{{"1000", "0.1"}, {"2500.9", "0.5"}, {"10", "-"}, {"7"}}));
                script.Press(wizard.steps[1], KELWizardDBox::ID_NEXT);
            },
            [&] {
                FilePickHeader* header = wizard.columnsPage->picker->Header();
                ASSERT_EQ(header->Boxes().Count(), 2);
                auto pick = [header](int column, int quantity) {
                    header->Boxes()[column]->setCurrentItem(quantity);
                    header->handle(header->Boxes()[column],
                                   FXSEL(SEL_COMMAND, FilePickHeader::ID_FIRST_BOX + column), nullptr);
                };
                pick(1, 1);
                EXPECT_FALSE(wizard.columnsPage->IsValid()) << "load on both columns, cycles on none";
                pick(0, 2);
                EXPECT_TRUE(wizard.columnsPage->IsValid());
                if (name == "held.csv") Picture(wizard.steps[2], "text_data_wizard_columns_picked.png");
                script.Press(wizard.steps[2], KELWizardDBox::ID_NEXT);
            },
        });
        script.Start();
        EXPECT_TRUE(wizard.Execute());
        KTools::List<KTools::List<KTools::String>> out;
        wizard.GetColumns(out);
        EXPECT_EQ(AsTable(out), (Table{{"0.1", "1000"}, {"0.5", "2500.9"}, {"", "10"}, {"", "7"}}))
            << "(load, cycles) per row; a row without the second column gives an empty load";
    }
}

// A file of the extension txt keeps the delimiter chosen before; on the content page a change of
// the delimiter or of the flag parses again; Cancel ends the wizard false; the file page never
// takes its directory for a file.
TEST_F(TextDataWizardTest, ChangesOnTheContentPageParseAgainAndCancelEndsFalse)
{
    Show();
    HomeFile("mixed.txt", "1,2 3\n4,5 6\n");
    TextDataWizard wizard(window, "Table", LoadAndCycles());
    wizard.contentPage->delimiter.Set(1);
    StepScript script(app, &wizard, {
        [&] {
            wizard.filePage->filePanel->SetDirectory(home.c_str(), true);
            EXPECT_FALSE(wizard.filePage->IsValid()) << "a directory is no file";
            KelTest::ChooseDataFile(wizard.filePage, home, "mixed.txt");
            script.Press(wizard.steps[0], KELWizardDBox::ID_NEXT);
        },
        [&] {
            EXPECT_EQ(wizard.contentPage->delimiter.Get(), 1) << "txt keeps the choice";
            EXPECT_EQ(AsTable(wizard.contentPage->rows), (Table{{"1", "2 3"}, {"4", "5 6"}}));
            wizard.contentPage->missingFlag.Set("5 6");
            EXPECT_EQ(AsTable(wizard.contentPage->rows), (Table{{"1", "2 3"}, {"4", "-"}}));
            wizard.contentPage->delimiter.Set(0);
            EXPECT_EQ(AsTable(wizard.contentPage->rows), (Table{{"1,2", "3"}, {"4,5", "6"}}));
            script.Press(wizard.steps[1], FXDialogBox::ID_CANCEL);
        },
    });
    script.Start();
    EXPECT_FALSE(wizard.Execute());
}

// A file that is gone by the time Next is pressed: the error names it, the wizard stays on the
// file page, and nothing reaches the content page.
TEST_F(TextDataWizardTest, AFileThatCannotBeReadKeepsTheFilePage)
{
    Show();
    const std::string path = HomeFile("gone.txt", "1 2\n");
    TextDataWizard wizard(window, "Table", LoadAndCycles());
    KelTest::ScriptedPrompter prompter;
    prompter.Answer(KELMessageBox::ID_CLICKED_OK);
    StepScript script(app, &wizard, {
        [&] {
            KelTest::ChooseDataFile(wizard.filePage, home, "gone.txt");
            std::filesystem::remove(path);
            script.Press(wizard.steps[0], KELWizardDBox::ID_NEXT);
        },
        [&] {
            ASSERT_EQ(prompter.asked.size(), 1u);
            EXPECT_NE(prompter.asked[0].text.find(path), std::string::npos) << prompter.asked[0].text;
            EXPECT_NE(std::string(wizard.filePage->readError.CStr()).find(path), std::string::npos);
            EXPECT_TRUE(wizard.steps[0]->shown()) << "still on the file page";
            EXPECT_EQ(wizard.contentPage->lines, nullptr);
            script.Press(wizard.steps[0], FXDialogBox::ID_CANCEL);
        },
    });
    script.Start();
    EXPECT_FALSE(wizard.Execute());
}

}  // namespace
