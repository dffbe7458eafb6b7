// The growable bound table, the table dialog and the output table on a display: the entry row
// growing the table, edits reaching the observed rows, the observed rows' changes shown, files
// read into the dialog and saved from it (read back by Python's csv module), the question on
// closing, and every class made through the toolkit's registry. File dialogs are scripted.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fx.h>
#include <gtest/gtest.h>

#include "gui/kit/tables/kel_float_table_dialog.hpp"
#include "gui/kit/tables/kel_growing_tables.hpp"
#include "gui/kit/dialogs/kel_message_box.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/python_csv.hpp"
#include "testsupport/windows/scripted_prompter.hpp"

namespace {

namespace fs = std::filesystem;
using KTools::String;
using Rows = std::vector<std::vector<double>>;

KTools::List<String> Titles(const std::vector<const char*>& names)
{
    KTools::List<String> titles;
    for (const char* n : names) titles.Append(String(n));
    return titles;
}

// Each row is copied at its own length, so a row with one value compares as {5.5} and not as one
// filled up to the columns.
Rows RowsOf(const ObsFloatTable& t)
{
    Rows rows;
    for (int i = 0; i < t.NumRows(); ++i) {
        rows.emplace_back();
        for (int j = 0; j < t.RowLength(i); ++j) rows.back().push_back(t.GetValue(i, j));
    }
    return rows;
}

void Fill(ObsFloatTable& t, const Rows& rows)
{
    for (const auto& r : rows) {
        t.AppendRow();
        // Values are written from left to right, so no write leaves a gap that the table would
        // fill by itself.
        for (std::size_t j = 0; j < r.size(); ++j) t.SetValue(t.NumRows() - 1, int(j), r[j]);
    }
}

// The cell text of a plain number as the table writes it, made here with the C library.
std::string Fixed(double v)
{
    // The width of 12 pads on the left: 3 becomes "3.000000" after four spaces, so the comparisons
    // cover the padding too.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%12.6f", v);
    return buffer;
}

class GrowingTablesTest : public KelTest::KitWindowTest {
protected:
    std::string Cell(FX::FXTable* t, int r, int c) const { return t->getItemText(r, c).text(); }
    std::string RowHeader(FX::FXTable* t, int r) const { return t->getRowText(r).text(); }

    // The tables register with this data and unregister when they are deleted, so it has to live
    // until the base class has torn the window down. As a member it does; a local of the test
    // would not.
    ObsFloatTable data;
};

TEST_F(GrowingTablesTest, TypingIntoTheEntryRowAppendsARow)
{
    Fill(data, {{1, 2}, {3, 4}});
    auto* table = new KELObsgFloatTable(window, &data, Titles({"x", "y"}), nullptr, 0, FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y);
    Show();
    // Two data rows and the entry row.
    ASSERT_EQ(table->getNumRows(), 3);
    ASSERT_EQ(table->getNumColumns(), 2);
    EXPECT_EQ(std::string(table->getColumnText(1).text()), "y");
    EXPECT_EQ(RowHeader(table, 0), "1");
    EXPECT_EQ(RowHeader(table, 1), "2");
    EXPECT_EQ(Cell(table, 1, 0), Fixed(3));
    EXPECT_EQ(Cell(table, 2, 0), "");

    // Row 2 is the entry row. The new data row holds only the typed value and is not filled up to
    // the second column, whose cell stays without a value.
    EditCell(table, 2, 0, "5.5");
    EXPECT_EQ(RowsOf(data), (Rows{{1, 2}, {3, 4}, {5.5}}));
    ASSERT_EQ(table->getNumRows(), 4);
    EXPECT_EQ(RowHeader(table, 2), "3");
    EXPECT_EQ(Cell(table, 2, 0), Fixed(5.5));
    EXPECT_EQ(Cell(table, 3, 0), "");
    EXPECT_EQ(Cell(table, 3, 1), "");
    EXPECT_EQ(RowHeader(table, 3), "");

    // An edit of a data row reaches its value; one in the entry row's second column gives a
    // row whose first value is shown and held as 0.
    EditCell(table, 0, 1, "-7");
    // After the first entry the entry row is row 3. Typing into column 1 of a row with no values
    // writes 0 into column 0 first, then the 8.
    EditCell(table, 3, 1, "8");
    EXPECT_EQ(RowsOf(data), (Rows{{1, -7}, {3, 4}, {5.5}, {0, 8}}));
    ASSERT_EQ(table->getNumRows(), 5);
    EXPECT_EQ(Cell(table, 3, 0), Fixed(0));
    EXPECT_EQ(Cell(table, 3, 1), Fixed(8));
    EXPECT_EQ(RowHeader(table, 3), "4");
    Screenshot("growing_table.png");
}

TEST_F(GrowingTablesTest, ObservedChangesShownAndIgnoredWhileSuspended)
{
    auto* table = new KELObsgFloatTable(window, &data, Titles({"a", "b", "c"}));
    Show();
    // Without data the table is just the entry row.
    ASSERT_EQ(table->getNumRows(), 1);
    data.AppendRow();
    data.SetValue(0, 2, 1e7);  // fills the row with copies up to column 2
    ASSERT_EQ(table->getNumRows(), 2);
    EXPECT_EQ(RowHeader(table, 0), "1");
    // A number this large is shown with an exponent, not in the fixed form that Fixed makes.
    EXPECT_EQ(Cell(table, 0, 2), "1.000000e+07");
    data.SetValue(0, 5, 1.0);  // beyond the columns: not shown
    EXPECT_EQ(table->getNumColumns(), 3);

    data.BeginUpdate();
    data.AppendRow();
    data.SetValue(1, 0, 2.25);
    EXPECT_EQ(table->getNumRows(), 2) << "no change while suspended";
    // The end of the update makes the table read the data again, which brings in both the row and
    // the value that it passed over.
    data.EndUpdate();
    ASSERT_EQ(table->getNumRows(), 3);
    EXPECT_EQ(RowHeader(table, 1), "2");
    EXPECT_EQ(Cell(table, 1, 0), Fixed(2.25));
    EXPECT_EQ(Cell(table, 2, 0), "");

    data.Clear();
    // Clearing the data leaves the single entry row, without a header or text.
    ASSERT_EQ(table->getNumRows(), 1);
    EXPECT_EQ(Cell(table, 0, 0), "");
    EXPECT_EQ(RowHeader(table, 0), "");
}

TEST_F(GrowingTablesTest, TypingPauseDoesNotWrite)
{
    Fill(data, {{1}});
    auto* table = new KELObsgFloatTable(window, &data, Titles({"x"}));
    Show();
    table->setCurrentItem(0, 0);
    table->startInput(0, 0);
    // The message is sent by hand, with the typed text as its data, so the test need not wait for
    // the timer. The result 0 and the unchanged data show that the pause writes nothing.
    EXPECT_EQ(table->handle(nullptr, FXSEL(FX::SEL_TIMEOUT, FX::FXTable::ID_ACCEPT_INPUT), (void*)"4"), 0);
    EXPECT_EQ(RowsOf(data), (Rows{{1}}));
    // Drops the open editor without accepting it, so nothing reaches the data afterwards.
    table->cancelInput();
}

// Never freed, so that what it holds stays reachable at exit.
std::vector<FX::FXObject*>* const made_ = new std::vector<FX::FXObject*>;

TEST_F(GrowingTablesTest, EveryClassMadeByTheRegistry)
{
    Show();
    for (const char* name : {"KELObsgFloatTable", "KELFloatTableTable", "KELFloatTableTableItem",
                             "KELFloatTableDialog", "KELOutputTable"}) {
        const FX::FXMetaClass* meta = FX::FXMetaClass::getMetaClassFromName(name);
        ASSERT_NE(meta, nullptr) << name;
        // makeInstance uses the default constructor, so the bound tables made here have no
        // observed table and must stand that.
        FX::FXObject* made = meta->makeInstance();
        ASSERT_NE(made, nullptr) << name;
        EXPECT_STREQ(made->getClassName(), name);
        // A window made without an application cannot be deleted (its destructor asks the
        // application to drop its timers): kept reachable until the process ends.
        if (auto* dialog = dynamic_cast<KELFloatTableDialog*>(made)) {
            // Without data its commands do nothing, and closing it asks nothing.
            KelTest::ScriptedPrompter script;
            // A result of 1 means that the dialog handled the command, though it had no data to
            // work on.
            for (FX::FXSelector id : {64, 65, 66, 67}) EXPECT_EQ(dialog->handle(nullptr, FXSEL(FX::SEL_COMMAND, id), nullptr), 1);
            EXPECT_FALSE(dialog->Modified());
        }
        // The cell item is not a window and can be deleted at once; the windows go into the kept
        // list.
        if (dynamic_cast<FX::FXWindow*>(made) != nullptr) made_->push_back(made);
        else delete made;
    }
    // A bound table of cells with data: plain cells still get the real-number editor.
    auto* cells = new KELFloatTableTable(window, &data, Titles({"x"}));
    // The window is already shown, so a child made now has to be created by hand before it can be
    // used.
    cells->create();
    cells->setCurrentItem(0, 0);
    cells->startInput(0, 0);
    bool field = false;
    // The editor is a child window of the table, so it is found by going through the children.
    // This cell carries no data and so must give the number field, not the pop-up box.
    for (FX::FXWindow* w = cells->getFirst(); w != nullptr; w = w->getNext())
        field = field || dynamic_cast<KELTblTextField*>(w) != nullptr;
    EXPECT_TRUE(field);
    cells->cancelInput();
}

TEST_F(GrowingTablesTest, OutputTableShowsItsTexts)
{
    auto* out = new KELOutputTable(window, nullptr, 0, FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y);
    out->setTableSize(2, 2);
    out->setItemText(0, 0, "K1");
    out->setItemText(1, 1, "12.5");
    Show();
    EXPECT_EQ(Cell(out, 0, 0), "K1");
    EXPECT_EQ(Cell(out, 1, 1), "12.5");
    // Pending painting has to be done before the window is captured, or the texts might not be in
    // the image yet.
    RunIdle();
    FX::FXImage image(app, nullptr, FX::IMAGE_KEEP, window->getWidth(), window->getHeight());
    Capture(image, window);
    EXPECT_GT(DarkPixels(image, out), 0) << "the painted cells show their texts";
}

class TableDialogTest : public GrowingTablesTest {
protected:
    // Tests that need starting rows fill data before calling this, so the dialog is made with them
    // in place.
    KELFloatTableDialog* MakeDialog(const std::vector<const char*>& titles)
    {
        Show();
        dialog = new KELFloatTableDialog(window, &data, Titles(titles), "Table");
        Show(dialog);
        return dialog;
    }
    void Command(FX::FXSelector id) { dialog->handle(nullptr, FXSEL(FX::SEL_COMMAND, id), nullptr); }
    // The counter gives each call its own file, in0.txt, then in1.txt. The prompter lives only for
    // this call, so it holds exactly one answer for one file dialog.
    void Open(const std::string& text)
    {
        KelTest::ScriptedPrompter script;
        script.AnswerFile(String(HomeFile("in" + std::to_string(files++) + ".txt", text).c_str()));
        Command(KELFloatTableDialog::ID_OPEN);
    }
    KELFloatTableDialog* dialog = nullptr;
    int files = 0;
};

TEST_F(TableDialogTest, FileRowsCompletedToTheColumns)
{
    MakeDialog({"x", "y"});
    ASSERT_TRUE(dialog->Editable());
    Open("1 2\n3\n");
    // The second line has one value for two columns and is completed with 0.
    EXPECT_EQ(RowsOf(data), (Rows{{1, 2}, {3, 0}}));
    FX::FXTable* table = dialog->Table();
    ASSERT_EQ(table->getNumRows(), 3);
    EXPECT_EQ(Cell(table, 1, 1), Fixed(0));
    EXPECT_EQ(RowHeader(table, 1), "2");
    EXPECT_EQ(Cell(table, 2, 0), "");
    // Reading switches editing off: the table greys.
    EXPECT_FALSE(dialog->Editable());
    EXPECT_FALSE(table->isEnabled());
    EXPECT_EQ(table->getCellColor(0, 0), FXRGB(240, 240, 240));
    // Rows that come from a file are not unsaved changes, so closing now would have nothing to
    // ask.
    EXPECT_FALSE(dialog->Modified());
    Command(KELFloatTableDialog::ID_TOGGLE_EDIT);
    EXPECT_TRUE(table->isEnabled());
    EXPECT_EQ(table->getCellColor(1, 1), FXRGB(255, 255, 255));

    Open("1,2,3\n\n4,5\n");
    // The new rows replace the old ones. A line with more values than columns is kept whole,
    // though the table has no column for the 3, and the blank line gives no row.
    EXPECT_EQ(RowsOf(data), (Rows{{1, 2, 3}, {4, 5}}));
    EXPECT_EQ(dialog->Table()->getNumRows(), 3);
    dialog->layout();
    app->forceRefresh();
    RunIdle();
    FX::FXPNGImage png(app, nullptr, FX::IMAGE_KEEP, dialog->getWidth(), dialog->getHeight());
    Capture(png, dialog);
    Keep(png, "float_table_dialog.png");
}

TEST_F(TableDialogTest, CrackFrontRowsGetAWeightOfOne)
{
    MakeDialog({"front", "x", "y", "w"});
    Open("2\n3 4\n");
    // Under these four titles missing values become 0, except in the last column, where they
    // become 1. "2" gives {2, 0, 0, 1} and "3 4" gives {3, 4, 0, 1}.
    EXPECT_EQ(RowsOf(data), (Rows{{2, 0, 0, 1}, {3, 4, 0, 1}}));
}

TEST_F(TableDialogTest, CancelledOpenChangesNothing)
{
    Fill(data, {{1, 2}});
    MakeDialog({"x", "y"});
    {
        KelTest::ScriptedPrompter script;
        script.CancelFile();
        Command(KELFloatTableDialog::ID_OPEN);
    }
    EXPECT_EQ(RowsOf(data), (Rows{{1, 2}}));
    // Reading a file switches editing off, so editing still being on shows that nothing was read.
    EXPECT_TRUE(dialog->Editable());
}

TEST_F(TableDialogTest, ClosingAfterEditsAnsweredNoWritesNothing)
{
    MakeDialog({"x", "y"});
    // The data is empty, so row 0 is the entry row and the edit adds the row {4}.
    EditCell(dialog->Table(), 0, 0, "4");
    EXPECT_TRUE(dialog->Modified());
    KelTest::ScriptedPrompter script;
    script.Answer(KELMessageBox::ID_CLICKED_NO);
    Command(FX::FXDialogBox::ID_ACCEPT);
    ASSERT_EQ(script.asked.size(), 1u) << "no file asked for";
    EXPECT_EQ(script.asked[0].title, "Save File");
    EXPECT_EQ(script.asked[0].text, "Save data to a file before closing?");
    EXPECT_FALSE(dialog->shown());
    // Answering no skips only the file: the edit is already in the data and stays there.
    EXPECT_EQ(RowsOf(data), (Rows{{4}}));
}

TEST_F(TableDialogTest, ClosingUnchangedAsksNothing)
{
    MakeDialog({"x"});
    KelTest::ScriptedPrompter script;
    // Making and showing the dialog must not count as a change.
    Command(FX::FXDialogBox::ID_ACCEPT);
    EXPECT_TRUE(script.asked.empty());
    EXPECT_FALSE(dialog->shown());
}

TEST_F(TableDialogTest, ClosingAnsweredYesSavesRowsReadableByPython)
{
    // The values try the number format at its edges: one so small that it needs an exponent, one
    // with more than six digits, and a row with a single value.
    const Rows values = {{-2.5, 1e-7}, {123456.789, 3.14159265}, {42}};
    Fill(data, values);
    MakeDialog({"x", "y"});
    EditCell(dialog->Table(), 3, 0, "0.5");  // the entry row: a fourth row
    const std::string path = (fs::path(home) / "saved.txt").string();
    {
        KelTest::ScriptedPrompter script;
        script.Answer(KELMessageBox::ID_CLICKED_YES);
        script.AnswerFile(String(path.c_str()));
        Command(FX::FXDialogBox::ID_ACCEPT);
        // The question comes first and the file dialog second, in the order of the two answers.
        ASSERT_EQ(script.asked.size(), 2u);
        EXPECT_EQ(script.asked[1].dialog, KelTest::ScriptedPrompter::Dialog::SaveFile);
    }
    // The save clears the mark for unsaved changes.
    EXPECT_FALSE(dialog->Modified());
    bool ok = false;
    // Fields are separated by a space, so the csv reader is given that as its delimiter.
    const auto rows = KelTest::ReadCsvWithPython(path, ' ', (fs::path(home) / "rows.txt").string(), ok);
    ASSERT_TRUE(ok) << "python3 could not read the saved file";
    const Rows expected = {{-2.5, 1e-7}, {123456.789, 3.14159265}, {42}, {0.5}};
    ASSERT_EQ(rows.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // The short rows must come back with one field, so the save may not fill them up to the
        // columns.
        ASSERT_EQ(rows[i].size(), expected[i].size()) << "row " << i;
        // The tolerance grows with the value: 123456.789 comes back from six digits as 123457,
        // which is off by about 0.21 where about 0.62 is allowed.
        for (std::size_t j = 0; j < expected[i].size(); ++j)
            // Six significant digits: back to half a unit of the sixth.
            EXPECT_NEAR(std::stod(rows[i][j]), expected[i][j], 5e-6 * std::fabs(expected[i][j])) << i << "," << j;
    }
}

TEST_F(TableDialogTest, SavingOntoAFullDeviceShowsTheError)
{
    Fill(data, {{1, 2}});
    MakeDialog({"x", "y"});
    KelTest::ScriptedPrompter script;
    // On Linux /dev/full can be opened, but writing to it fails for lack of space. It exists
    // already, which is why the overwrite question comes before the error.
    script.AnswerFile("/dev/full");
    script.Answer(KELMessageBox::ID_CLICKED_OK);  // the overwrite question
    script.Answer(KELMessageBox::ID_CLICKED_OK);  // the error box
    Command(KELFloatTableDialog::ID_SAVE);
    // The file dialog, the overwrite question and the error box, in that order.
    ASSERT_EQ(script.asked.size(), 3u);
    EXPECT_EQ(script.asked[2].title, "File Save Error");
    EXPECT_EQ(script.asked[2].text, "Error writing file (/dev/full)");
}

}  // namespace
