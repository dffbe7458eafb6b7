// The one-dimensional function editor on a display: points read from hand-written files, the
// saved file read back by Python's csv module, a save onto a full device, the reorder of an
// edit out of order, the table resized, and the read-only look. File dialogs are scripted.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fx.h>
#include <gtest/gtest.h>

#include "gui/kit/controls/kel_float_table.hpp"
#include "gui/kit/tables/kel_interp_func.hpp"
#include "gui/kit/dialogs/kel_message_box.hpp"
#include "gui/kit/plots/kel_mxy_plot.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/python_csv.hpp"
#include "testsupport/windows/scripted_prompter.hpp"

namespace {

namespace fs = std::filesystem;
using KTools::String;
using Point = KTools::UPair<double>;

class InterpFuncDisplayTest : public KelTest::KitWindowTest {
protected:
    void SetUp() override
    {
        KitWindowTest::SetUp();
        editor = new KELInterpFunc(window, "Distance", "Pressure", "Radial pressure",
                                   FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y);
        window->setWidth(760);
        window->setHeight(560);
        Show();
    }

    void Command(FX::FXSelector id) { editor->handle(nullptr, FXSEL(FX::SEL_COMMAND, id), nullptr); }

    std::string Cell(int row, int col) const { return editor->Table()->getItemText(row, col).text(); }

    void SetRow(int row, const char* x, const char* y)
    {
        editor->Table()->setItemText(row, 0, x);
        editor->Table()->setItemText(row, 1, y);
    }

    void ExpectPoints(const std::vector<Point>& expected)
    {
        ASSERT_EQ(editor->NumPoints().Get(), int(expected.size()));
        ASSERT_GE(editor->Points().Count(), int(expected.size()));
        for (int i = 0; i < int(expected.size()); ++i) {
            EXPECT_EQ(editor->Points()[i].first, expected[i].first) << "x of row " << i + 1;
            EXPECT_EQ(editor->Points()[i].second, expected[i].second) << "y of row " << i + 1;
        }
        ASSERT_EQ(editor->Table()->getNumRows(), int(expected.size()));
        ASSERT_GT(editor->Plot()->curves.Count(), 0);
        const auto& shown = editor->Plot()->curves[0].points;
        ASSERT_EQ(shown.Count(), int(expected.size()));
        for (int i = 0; i < shown.Count(); ++i) {
            EXPECT_EQ(shown[i].first, expected[i].first) << "plotted x " << i;
            EXPECT_EQ(shown[i].second, expected[i].second) << "plotted y " << i;
        }
    }

    /// Types `text` into cell (row, col) through the table's own cell editor and commits it, as
    /// Enter does: the table reports the edit once the cell holds the new text.
    void Edit(int row, int col, const char* text) { EditCell(editor->Table(), row, col, text); }

    /// Lets the new layout settle and paint, then keeps a picture of the window.
    void KeepPicture(const std::string& file)
    {
        window->layout();
        app->forceRefresh();
        RunIdle();
        window->update();
        Screenshot(file);
    }

    KELInterpFunc* editor = nullptr;
};

struct FileCase {
    const char* file;
    std::vector<Point> points;  // as written by hand in the fixture
};

TEST_F(InterpFuncDisplayTest, HandWrittenFilesReadAsTheirPoints)
{
    const std::vector<FileCase> cases = {
        // "x,y" header (a first point at 0), CRLF, a blank line, blanks around the fields.
        {"comma.txt", {{0, 0}, {0.5, 10}, {1.5, 20.25}, {3, -4e-3}}},
        // tabs and runs of blanks, a blank line, a last line with one value.
        {"blank.txt", {{0.25, 7}, {1, 8.5}, {2.75, -1.5e2}, {4, 0}}},
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.file);
        editor->ReadOnly().Set(false);
        KelTest::ScriptedPrompter script;
        script.AnswerFile(String(KEL_TESTDATA_DIR "/gui_kit/interp_points/") + c.file);
        Command(KELInterpFunc::ID_READ_FILE);
        ASSERT_EQ(script.asked.size(), 1u);
        EXPECT_EQ(script.asked[0].dialog, KelTest::ScriptedPrompter::Dialog::OpenFile);
        EXPECT_EQ(script.asked[0].text, "Text Files (*.txt,*.TXT)\nAll Files (*)");
        ExpectPoints(c.points);
        EXPECT_TRUE(editor->ReadOnly().Get());
        EXPECT_FALSE(editor->Table()->isEnabled());
        EXPECT_FALSE(editor->NumberField()->isEnabled());
        EXPECT_TRUE(editor->ReadButton()->isEnabled());
        EXPECT_TRUE(editor->SaveButton()->isEnabled());
        EXPECT_EQ(editor->Table()->getCellColor(0, 0), FXRGB(240, 240, 240));
        EXPECT_EQ(editor->Table()->getCellColor(1, 1), FXRGB(240, 240, 240));
    }
    KeepPicture("interp_func_read.png");
}

TEST_F(InterpFuncDisplayTest, ShortFilesGiveTwoPoints)
{
    const std::vector<std::pair<std::string, std::vector<Point>>> cases = {
        {"1 2\n", {{1, 2}, {0, 0}}},
        {"1,2", {{1, 2}, {0, 0}}},            // no final line end
        {"7\n", {{7, 0}, {0, 0}}},            // a missing y reads 0
        {"\n\n", {{0, 0}, {0, 0}}},           // nothing at all
        {"abc 5\n2 3\n", {{0, 5}, {2, 3}}},   // a word reads 0
    };
    int n = 0;
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        KelTest::ScriptedPrompter script;
        script.AnswerFile(String(HomeFile("short" + std::to_string(n++) + ".txt", text).c_str()));
        Command(KELInterpFunc::ID_READ_FILE);
        ExpectPoints(expected);
        EXPECT_TRUE(editor->ReadOnly().Get());
    }
}

TEST_F(InterpFuncDisplayTest, CancelledOrUnreadableFileLeavesTheEditorAlone)
{
    KTools::InterpFunc f;
    f.points.Append({1, 2});
    f.points.Append({3, 4});
    f.points.Append({5, 6});
    editor->SetFunction(f);
    {
        KelTest::ScriptedPrompter script;
        script.CancelFile();
        Command(KELInterpFunc::ID_READ_FILE);
    }
    {
        KelTest::ScriptedPrompter script;
        script.AnswerFile(String(home.c_str()));  // a directory
        script.Answer(KELMessageBox::ID_CLICKED_OK);
        Command(KELInterpFunc::ID_READ_FILE);
        ASSERT_EQ(script.asked.size(), 2u);
        EXPECT_EQ(script.asked[1].text, "Error opening file (" + home + ")");
    }
    ExpectPoints({{1, 2}, {3, 4}, {5, 6}});
    EXPECT_FALSE(editor->ReadOnly().Get());
}

TEST_F(InterpFuncDisplayTest, SavedFileReadsBackWithPythonCsv)
{
    const std::vector<Point> values = {{-2.5, 1e-7}, {0.1, 123456.789}, {3.14159265, -0.000123456}, {1e6, 42}};
    KTools::InterpFunc f;
    for (const Point& p : values) f.points.Append(p);
    editor->SetFunction(f);
    const std::string path = (fs::path(home) / "saved.txt").string();
    {
        KelTest::ScriptedPrompter script;
        script.AnswerFile(String(path.c_str()));
        Command(KELInterpFunc::ID_SAVE_FILE);
        ASSERT_EQ(script.asked.size(), 1u);
        EXPECT_EQ(script.asked[0].dialog, KelTest::ScriptedPrompter::Dialog::SaveFile);
    }
    bool ok = false;
    const auto rows = KelTest::ReadCsvWithPython(path, ' ', (fs::path(home) / "rows.txt").string(), ok);
    ASSERT_TRUE(ok) << "python3 could not read the saved file";
    ASSERT_EQ(rows.size(), values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        ASSERT_EQ(rows[i].size(), 2u) << "row " << i;
        // Six significant digits written: the values come back to half a unit of the sixth.
        EXPECT_NEAR(std::stod(rows[i][0]), values[i].first, 5e-6 * std::fabs(values[i].first)) << "row " << i;
        EXPECT_NEAR(std::stod(rows[i][1]), values[i].second, 5e-6 * std::fabs(values[i].second)) << "row " << i;
    }
}

TEST_F(InterpFuncDisplayTest, SavingOntoAFullDeviceShowsTheError)
{
    ASSERT_TRUE(fs::exists("/dev/full"));
    KelTest::ScriptedPrompter script;
    script.AnswerFile("/dev/full");
    script.Answer(KELMessageBox::ID_CLICKED_OK);  // "File (/dev/full) exists. Overwrite?"
    script.Answer(KELMessageBox::ID_CLICKED_OK);  // the error box
    Command(KELInterpFunc::ID_SAVE_FILE);
    ASSERT_EQ(script.asked.size(), 3u);
    EXPECT_EQ(script.asked[2].title, "File Save Error");
    EXPECT_EQ(script.asked[2].text, "Error writing file (/dev/full)");
}

TEST_F(InterpFuncDisplayTest, EditOutOfOrderReordersTheFilledRows)
{
    editor->NumPoints().Set(5);
    SetRow(0, "1", "10");
    SetRow(1, "3", "30");
    SetRow(2, "5", "50");
    SetRow(4, "7", "70");
    KelTest::ScriptedPrompter script;
    script.Answer(KELMessageBox::ID_CLICKED_OK);
    Edit(2, 0, "2");  // row 3 below row 2
    ASSERT_EQ(script.asked.size(), 1u);
    EXPECT_EQ(script.asked[0].kind, MessageKind::Information);
    EXPECT_EQ(script.asked[0].title, "Data Will Be Reordered");
    EXPECT_EQ(script.asked[0].text, "Distance values must be given in assending order.\nThe data will be reordered.");
    const std::vector<std::vector<std::string>> expected = {{"1", "10"}, {"2", "50"}, {"3", "30"}, {"", ""}, {"7", "70"}};
    for (int r = 0; r < 5; ++r) {
        EXPECT_EQ(Cell(r, 0), expected[r][0]) << "row " << r + 1;
        EXPECT_EQ(Cell(r, 1), expected[r][1]) << "row " << r + 1;
    }
    EXPECT_EQ(editor->FilledRows(), 5);
    const auto& shown = editor->Plot()->curves[0].points;
    ASSERT_EQ(shown.Count(), 5);
    EXPECT_EQ(shown[1].second, 50);
    EXPECT_EQ(shown[3].first, 0);  // the empty row keeps its place and plots as (0, 0)
    EXPECT_EQ(shown[4].first, 7);

    // An edit that keeps the order asks nothing.
    Edit(4, 0, "8");
    EXPECT_EQ(script.asked.size(), 1u);
    EXPECT_EQ(editor->Plot()->curves[0].points[4].first, 8);
}

TEST_F(InterpFuncDisplayTest, ResizingKeepsTheRemainingRows)
{
    editor->NumPoints().Set(4);
    for (int r = 0; r < 4; ++r) SetRow(r, std::to_string(r + 1).c_str(), std::to_string(10 * (r + 1)).c_str());
    editor->NumPoints().Set(3);
    ASSERT_EQ(editor->Table()->getNumRows(), 3);
    for (int r = 0; r < 3; ++r) EXPECT_EQ(Cell(r, 1), std::to_string(10 * (r + 1)));
    editor->NumPoints().Set(5);
    ASSERT_EQ(editor->Table()->getNumRows(), 5);
    EXPECT_EQ(Cell(2, 0), "3");
    EXPECT_EQ(Cell(3, 0), "");
    EXPECT_EQ(Cell(4, 1), "");
    EXPECT_EQ(std::string(editor->Table()->getRowText(4).text()), "5");
    EXPECT_EQ(std::string(editor->Table()->getColumnText(0).text()), "Distance");
    EXPECT_EQ(std::string(editor->Table()->getColumnText(1).text()), "Pressure");
    // More rows than fit: the table scrolls and shows thirteen.
    editor->NumPoints().Set(20);
    EXPECT_EQ(editor->Table()->getVisibleRows(), 13);
    EXPECT_NE(editor->Table()->getScrollStyle() & FX::VSCROLLER_ALWAYS, 0u);
    // A count below two typed into the field is taken as two.
    editor->NumPoints().Set(0);
    EXPECT_EQ(editor->NumPoints().Get(), 2);
    EXPECT_EQ(editor->Table()->getNumRows(), 2);
    EXPECT_EQ(Cell(1, 0), "2");
}

TEST_F(InterpFuncDisplayTest, FunctionsInAndOut)
{
    KTools::InterpFunc one;
    one.points.Append({2.5, -1});
    editor->SetFunction(one);
    EXPECT_EQ(Cell(0, 0), "2.5");
    EXPECT_EQ(Cell(0, 1), "-1");
    EXPECT_EQ(Cell(1, 0), "0");
    EXPECT_EQ(Cell(1, 1), "0");

    // Four points with two rows filled, out of order and with a repeated x.
    editor->NumPoints().Set(4);
    SetRow(0, "3", "30");
    SetRow(1, "", "");
    SetRow(2, "3", "33");
    SetRow(3, "", "");
    const KTools::InterpFunc out = editor->GetFunction();
    ASSERT_EQ(out.points.Count(), 2);
    EXPECT_EQ(out.points[0].first, 0);
    EXPECT_EQ(out.points[0].second, 0);
    EXPECT_EQ(out.points[1].first, 3);
    EXPECT_EQ(out.points[1].second, 33);  // the later row wins
    EXPECT_EQ(out.logX, 0);
    EXPECT_EQ(out.logY, 0);
    EXPECT_EQ(out.mode, KTools::InterpFunc::kClampMode);
}

TEST_F(InterpFuncDisplayTest, ReadOnlyGreysAndFreesTheTable)
{
    editor->ReadOnly().Set(true);
    EXPECT_FALSE(editor->Table()->isEnabled());
    EXPECT_FALSE(editor->NumberField()->isEnabled());
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c) EXPECT_EQ(editor->Table()->getCellColor(r, c), FXRGB(240, 240, 240));
    KeepPicture("interp_func_read_only.png");
    editor->ReadOnly().Set(false);
    EXPECT_TRUE(editor->Table()->isEnabled());
    EXPECT_TRUE(editor->NumberField()->isEnabled());
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c) EXPECT_EQ(editor->Table()->getCellColor(r, c), FXRGB(255, 255, 255));
}

}  // namespace

namespace {

TEST_F(InterpFuncDisplayTest, OptionBitsMakeThePlotAxesLogarithmic)
{
    struct Case {
        FX::FXuint opts;
        bool logX, logY;
    };
    for (const Case c : {Case{0x0, false, false}, Case{0x1, true, false}, Case{0x2, false, true}, Case{0x3, true, true}}) {
        SCOPED_TRACE(c.opts);
        auto* logEditor = new KELInterpFunc(window, "a", "b", "", c.opts);
        logEditor->create();
        KTools::InterpFunc f;
        f.points.Append({1, 10});
        f.points.Append({100, 1000});
        logEditor->SetFunction(f);
        const unsigned flags = logEditor->Plot()->Settings().flags;
        EXPECT_EQ((flags & PlotFlag::kLogX) != 0, c.logX);
        EXPECT_EQ((flags & PlotFlag::kLogY) != 0, c.logY);
        delete logEditor;
    }
}

}  // namespace
