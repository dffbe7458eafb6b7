// The interpolation table viewer on a display: a table set in shows its numbers with six
// significant digits and one plot curve per row and comes back rounded the same way; files
// written by hand are read as their numbers say, a saved file holds the numbers again, a long
// table scrolls, a shorter file leaves only its own curves, and a failed write is reported.
#include "gui/kit/tables/kel_interp_table.hpp"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <FXPNGImage.h>
#include <gtest/gtest.h>

#include "gui/kit/dialogs/kel_message_box.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/windows/scripted_prompter.hpp"

namespace {

// Formats a number as the widget is expected to show it, so expected texts can be built from plain
// doubles.
std::string G(double v)
{
    char text[64];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

// v(r, c) of the fixture: distinct in every cell and needing more than six digits.
double V(double r, double c) { return r * 1.0123456789 + c * c / 7.0; }

// Builds the widget and its data, and checks table and plot together. File actions are driven
// through FOX messages with scripted dialog answers, so the message map is exercised as well as
// the handlers.
class KELInterpTableDisplay : public KelTest::KitWindowTest {
protected:
    // The widget is a child of the test window, which deletes it along with its other children.
    KELInterpTable* Make(FX::FXuint opts = 0)
    {
        window->resize(900, 560);
        return new KELInterpTable(window, "Axial", "Radial", "Traction", "corner", "a legend", opts);
    }
    // Rows go to the first axis and columns to the second, and a cell's key is the pair of
    // positions, not of axis values.
    static KTools::InterpTable Grid(const std::vector<double>& rows, const std::vector<double>& cols)
    {
        KTools::InterpTable t;
        for (double r : rows) t.xs.Append(r);
        for (double c : cols) t.ys.Append(c);
        for (int i = 0; i < int(rows.size()); ++i)
            for (int j = 0; j < int(cols.size()); ++j) t.values.Insert({i, j}, V(rows[i], cols[j]));
        return t;
    }
    // Reads the file through the widget's own ReadFile, the file dialog answered with `path`.
    void Read(KELInterpTable* table, const std::string& path)
    {
        // The scripted answer must be in place before the message is sent, because the file dialog
        // is asked for inside handle().
        KelTest::ScriptedPrompter prompter;
        prompter.AnswerFile(path.c_str());
        table->handle(nullptr, FXSEL(FX::SEL_COMMAND, KELInterpTable::ID_READ_FILE), nullptr);
    }
    // Texts are compared in their six-digit form but curve points exactly, since the points come
    // from the stored doubles and not from the cell text. Pass rounded cells when the data came
    // from a saved file.
    static void ExpectShows(KELInterpTable* t, const std::vector<double>& rows, const std::vector<double>& cols,
                            const std::vector<std::vector<double>>& cells)
    {
        KELFloatTable* table = t->Table();
        ASSERT_EQ(table->getNumRows(), int(rows.size()));
        ASSERT_EQ(table->getNumColumns(), int(cols.size()));
        for (int i = 0; i < int(rows.size()); ++i) EXPECT_EQ(table->getRowText(i).text(), G(rows[i]));
        for (int j = 0; j < int(cols.size()); ++j) EXPECT_EQ(table->getColumnText(j).text(), G(cols[j]));
        for (int i = 0; i < int(rows.size()); ++i)
            for (int j = 0; j < int(cols.size()); ++j)
                EXPECT_EQ(table->getItemText(i, j).text(), G(cells[i][j])) << i << "," << j;
        // The counts are asserted, not just expected, because the loops below index by them.
        ASSERT_EQ(t->Plot()->curves.Count(), int(rows.size()));
        for (int i = 0; i < int(rows.size()); ++i) {
            ASSERT_EQ(t->Plot()->curves[i].points.Count(), int(cols.size()));
            for (int j = 0; j < int(cols.size()); ++j) {
                EXPECT_EQ(t->Plot()->curves[i].points[j].first, cols[j]);
                EXPECT_EQ(t->Plot()->curves[i].points[j].second, cells[i][j]);
            }
        }
    }
};

// Covers the way in and out again: V(2, 30) is 130.59611..., shown as "130.596" and returned by
// GetTable as 130.596.
TEST_F(KELInterpTableDisplay, ShowsTheTableSetInAndGivesItBackToSixDigits)
{
    KELInterpTable* t = Make();
    const std::vector<double> rows{0.5, 1.25, 2}, cols{0, 10, 20.5, 30};
    t->SetTable(Grid(rows, cols));
    Show();
    std::vector<std::vector<double>> cells;
    for (double r : rows) {
        cells.emplace_back();
        for (double c : cols) cells.back().push_back(V(r, c));
    }
    ExpectShows(t, rows, cols, cells);
    EXPECT_FALSE(t->Table()->isEnabled());
    EXPECT_EQ(t->Plot()->Settings().xTitle, KTools::String("Axial"));
    EXPECT_EQ(t->Plot()->Settings().yTitle, KTools::String("Traction"));

    KTools::InterpTable back = t->GetTable();
    EXPECT_FALSE(back.sorted);
    EXPECT_EQ(back.mode, 0);
    ASSERT_EQ(back.xs.Count(), 3);
    ASSERT_EQ(back.ys.Count(), 4);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(back.xs[i], rows[i]);
        for (int j = 0; j < 4; ++j) {
            const double* v = back.values.Lookup({i, j});
            ASSERT_NE(v, nullptr);
            EXPECT_EQ(*v, std::atof(G(cells[i][j]).c_str()));  // rounded, not the value put in
            // Rounding to six digits is off by at most half a unit in the sixth, which is 5e-6 of
            // the value at worst.
            EXPECT_NEAR(*v, cells[i][j], 5e-6 * std::fabs(cells[i][j]));
        }
    }
    KTools::List<KTools::List<double>> got;
    t->GetRows(got);
    ASSERT_EQ(got.Count(), 3);
    // GetTable has written its rounded cells back, so GetRows now returns the same rounded value.
    // Called before GetTable it would return the full one.
    EXPECT_EQ(got[2][3], *back.values.Lookup({2, 3}));
    // The sizes checked below mean nothing until the layout has run.
    WaitLaidOut(window);
    // The drawing follows the plot's size on screen, not the size it was built with.
    KELMXYPlot* plot = t->Plot();
    EXPECT_LE(plot->AreaLeft() + plot->AreaWidth(), plot->getWidth());
    EXPECT_LE(plot->AreaTop() + plot->AreaHeight(), plot->getHeight());
    // Fitting inside the plot is not enough: a drawing area left at a small first size would fit
    // as well, so it must also fill more than half of each direction.
    EXPECT_GT(plot->AreaWidth(), plot->getWidth() / 2);
    EXPECT_GT(plot->AreaHeight(), plot->getHeight() / 2);
    Screenshot("kel_interp_table.png");
}

// Both texts describe the same grid. The first mixes tabs, blanks, a CRLF line end and an empty
// line; the second has blanks around a field and no final line end. One widget reads both, so the
// second read must replace the first.
TEST_F(KELInterpTableDisplay, ReadsHandWrittenFilesOfEitherSeparator)
{
    KELInterpTable* t = Make();
    Show();
    const std::vector<double> rows{10, 20}, cols{1, 2.5, 3};
    const std::vector<std::vector<double>> cells{{4, 5, -6}, {7e-3, 8, 9}};
    struct Case {
        const char* name;
        const char* text;
    };
    const Case cases[] = {
        {"blank.txt", "\t1 2.5\t3\r\n\n10 4 5 -6\n20\t0.007  8 9\n"},
        {"comma.csv", ",1,2.5,3\n10,4,5,-6\r\n20, 7e-3 ,8,9"},  // leading comma: no column; no last line end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Read(t, HomeFile(c.name, c.text));
        ExpectShows(t, rows, cols, cells);
    }
}

TEST_F(KELInterpTableDisplay, SavedFilesHoldTheNumbersAndReadBack)
{
    KELInterpTable* t = Make();
    const std::vector<double> rows{0.5, 1.25, 2}, cols{0, 10, 20.5};
    t->SetTable(Grid(rows, cols));
    Show();
    for (const char* name : {"saved.txt", "saved.csv"}) {
        SCOPED_TRACE(name);
        const std::string path = home + "/" + name;
        {
            KelTest::ScriptedPrompter prompter;
            prompter.AnswerFile(path.c_str());
            t->handle(nullptr, FXSEL(FX::SEL_COMMAND, KELInterpTable::ID_SAVE_FILE_AS), nullptr);
        }
        const char sep = std::string(name).ends_with(".csv") ? ',' : '\t';
        // The file is checked as raw text first, so that an error made alike in writing and
        // reading cannot cancel out.
        std::ifstream in(path);
        std::string line;
        std::getline(in, line);
        std::string header;
        for (double c : cols) header += sep + G(c);
        EXPECT_EQ(line, header);
        for (double r : rows) {
            std::getline(in, line);
            std::string expected = G(r);
            for (double c : cols) expected += sep + G(V(r, c));
            EXPECT_EQ(line, expected);
        }
        EXPECT_FALSE(std::getline(in, line));  // one final line end, nothing after it

        // A fresh widget does the reading, so nothing left over from the one that saved can make
        // the check pass.
        KELInterpTable* other = new KELInterpTable(window, "Axial", "Radial", "Traction", "", "");
        Read(other, path);
        std::vector<std::vector<double>> cells;
        for (double r : rows) {
            cells.emplace_back();
            // The file holds just six digits of each cell, so the expected values are rounded the
            // same way before the exact comparison of curve points.
            for (double c : cols) cells.back().push_back(std::atof(G(V(r, c)).c_str()));
        }
        ExpectShows(other, rows, cols, cells);
        delete other;
    }
}

// Twenty rows pass the limit of 17 and bring the vertical scroller, while three columns stay below
// the limit of 5. The shorter file then has to undo both the scroller and the extra curves.
TEST_F(KELInterpTableDisplay, ALongTableScrollsAndAShorterFileLeavesOnlyItsCurves)
{
    KELInterpTable* t = Make();
    Show();
    std::string text = "\t1\t2\t3\n";
    for (int r = 0; r < 20; ++r) text += std::to_string(r) + "\t1\t2\t3\n";
    Read(t, HomeFile("long.txt", text));
    EXPECT_EQ(t->Table()->getNumRows(), 20);
    EXPECT_EQ(t->Table()->getVisibleRows(), 17);
    EXPECT_EQ(t->Table()->getVisibleColumns(), 3);
    const FX::FXuint style = t->Table()->getScrollStyle();
    EXPECT_TRUE(style & FX::VSCROLLER_ALWAYS);
    EXPECT_FALSE(style & FX::HSCROLLER_ALWAYS);
    EXPECT_TRUE(style & FX::HSCROLLER_NEVER);
    EXPECT_EQ(t->Plot()->curves.Count(), 20);

    Read(t, HomeFile("short.txt", "\t1\t2\n5\t6\t7\n8\t9\n"));  // the last row lacks a cell: a gap
    ASSERT_EQ(t->Plot()->curves.Count(), 2);
    EXPECT_EQ(t->Table()->getVisibleRows(), 2);
    EXPECT_TRUE(t->Table()->getScrollStyle() & FX::VSCROLLER_NEVER);
    EXPECT_EQ(t->Table()->getItemText(0, 1).text(), std::string("7"));
    // The line "8\t9" has one cell for two columns, so the point at row 1, column 1 is NaN.
    EXPECT_TRUE(std::isnan(t->Plot()->curves[1].points[1].second));
    const KTools::InterpTable back = t->GetTable();  // the gap stays a gap, never a made-up 0
    ASSERT_NE(back.values.Lookup({1, 1}), nullptr);
    EXPECT_TRUE(std::isnan(*back.values.Lookup({1, 1})));
    EXPECT_EQ(*back.values.Lookup({1, 0}), 9);
}

// On Linux /dev/full can be opened, but writing to it fails for lack of space. A text this short
// may sit in the stream's buffer until it is flushed, so the error can show as late as the close.
TEST_F(KELInterpTableDisplay, AWriteThatFailsIsReported)
{
    KELInterpTable* t = Make();
    t->SetTable(Grid({1, 2}, {3, 4}));
    Show();
    KelTest::ScriptedPrompter prompter;
    prompter.AnswerFile("/dev/full");
    prompter.Answer(KELMessageBox::ID_CLICKED_OK);  // it exists: replace it
    prompter.Answer(KELMessageBox::ID_CLICKED_OK);  // the error box
    t->SaveFileAs();
    // Three questions are expected in this order: the file dialog, the one about replacing the
    // file, and the error box. The assert guards the index 2 below.
    ASSERT_EQ(prompter.asked.size(), 3u);
    EXPECT_EQ(prompter.asked[2].title, "File Save Error");
    EXPECT_EQ(prompter.asked[2].text, "Error writing file (/dev/full)");
}

}  // namespace
