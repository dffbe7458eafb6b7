// The scatter-data editor on a display: a new point entered y first, files read and saved
// (scripted file dialogs), the question on Accept, a save onto a full device, the fits drawn into
// the plot with their title lines, and the failure path of a fit that cannot run.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fx.h>
#include <gtest/gtest.h>

#include "gui/kit/controls/kel_float_table.hpp"
#include "gui/kit/dialogs/kel_message_box.hpp"
#include "gui/kit/tables/kel_scatter_func.hpp"
#include "testsupport/windows/kit_widget_lookup.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/windows/scripted_prompter.hpp"

namespace {

namespace fs = std::filesystem;
using KTools::String;
using Point = KTools::UPair<double>;

// Repeats the read-only colour of the editor, which is local to its source file; the two values
// have to be changed together.
constexpr FX::FXColor kGrey = FXRGB(240, 240, 240);

// Holds the data and the dialog that edits it. A test that needs existing points puts them into
// `data` before Open(), then drives the dialog through commands and typed cells, and compares the
// data, the table and the plot.
class ScatterFuncDisplayTest : public KelTest::KitWindowTest {
protected:
    void Open(int withPlot = 1)
    {
        dialog = new KELScatterFunc(&data, window, "Fretting parameter", "Number of fretting cycles to initiation",
                                    "Nucleation data", "Scatter data", withPlot);
        Show();
        Show(dialog);
    }

    // Sends the message a menu entry or button would send, so the test also covers the dialog's
    // message map and not just the handler.
    void Command(FX::FXSelector id) { dialog->handle(nullptr, FXSEL(FX::SEL_COMMAND, id), nullptr); }

    // The cell editor is a child window of the table that exists only during an edit, so it is
    // searched for among the children. The result is null when no cell is being edited.
    static KELTblTextField* Editor(FX::FXTable* table)
    {
        for (FX::FXWindow* w = table->getFirst(); w != nullptr; w = w->getNext())
            if (w->isMemberOf(FXMETACLASS(KELTblTextField))) return static_cast<KELTblTextField*>(w);
        return nullptr;
    }

    // Types `text` into cell (row, col) and commits it, as a user does.
    void Type(int row, int col, const char* text)
    {
        KELObsgScatterFuncTbl* table = dialog->Table();
        table->startInput(row, col);
        // Looked up after startInput, which creates the editor.
        KELTblTextField* editor = Editor(table);
        // A failed ASSERT leaves only this helper, not the test that called it; the test goes on
        // and fails at its next comparison.
        ASSERT_NE(editor, nullptr);
        editor->handle(app, FXSEL(FX::SEL_COMMAND, FX::FXTextField::ID_INSERT_STRING), (void*)text);
        table->acceptInput(TRUE);
    }

    // Compares the three places that must agree: the data, the table's size with its empty last
    // row, and curve 0 of the plot. It needs a dialog with a plot, because GetDataCurve is empty
    // without one. The counts are asserted before the loops so that no index runs past a list that
    // is too short.
    void ExpectData(const std::vector<Point>& expected)
    {
        ASSERT_EQ(data.points.Count(), int(expected.size()));
        for (int i = 0; i < data.points.Count(); ++i) {
            EXPECT_EQ(data.points[i].first, expected[i].first) << "x " << i;
            EXPECT_EQ(data.points[i].second, expected[i].second) << "y " << i;
        }
        // The table: one row a point and the empty row; the plot's curve 0: the points.
        EXPECT_EQ(dialog->Table()->getNumRows(), int(expected.size()) + 1);
        EXPECT_EQ(std::string(dialog->Table()->getItemText(int(expected.size()), 0).text()), "");
        const KTools::List<Point> shown = dialog->GetDataCurve();
        ASSERT_EQ(shown.Count(), int(expected.size()));
        for (int i = 0; i < shown.Count(); ++i) {
            EXPECT_EQ(shown[i].first, expected[i].first);
            EXPECT_EQ(shown[i].second, expected[i].second);
        }
    }

    // Read in binary mode, so that line ends are compared exactly as they were written. A file
    // that is missing gives an empty text, which fails the comparison.
    static std::string FileText(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    void KeepDialog(const std::string& file)
    {
        // Lets pending work such as layout and painting finish before the picture is taken.
        RunIdle();
        FX::FXPNGImage image(app, nullptr, FX::IMAGE_KEEP, dialog->getWidth(), dialog->getHeight());
        Capture(image, dialog);
        Keep(image, file);
    }

    std::vector<std::string> TitleLines() const
    {
        std::vector<std::string> lines;
        const PlotSettings& settings = dialog->Plot()->Settings();
        for (int i = 0; i < settings.titleLines.Count(); ++i) lines.push_back(settings.titleLines[i].CStr());
        return lines;
    }

    // Appends directly to the list and so notifies nobody. Called before Open(), it stands for
    // data that existed earlier: the monitor does not see it as a change.
    void SetPoints(const std::vector<Point>& points)
    {
        for (const Point& p : points) data.points.Append(p);
    }

    ObsScatterFunc data;
    KELScatterFunc* dialog = nullptr;
};

TEST_F(ScatterFuncDisplayTest, YThenXInTheLastRowAddsOnePointAndANewEmptyRow)
{
    Open();
    EXPECT_TRUE(dialog->IsEditable());
    EXPECT_TRUE(dialog->Table()->isEnabled());
    // With no points, row 0 is the entry row and column 1 is y. The commit only records that y is
    // there and moves the cursor to x.
    Type(0, 1, "5e4");
    EXPECT_EQ(data.points.Count(), 0);  // one cell is no point yet
    EXPECT_EQ(dialog->Table()->EntryState(), KELObsgScatterFuncTbl::kEntryY);
    EXPECT_EQ(dialog->Table()->getCurrentColumn(), 0);
    // Completes the pair: the data now has 1 point, the table 2 rows, and row 1 is the new entry
    // row.
    Type(0, 0, "2.5");
    ExpectData({{2.5, 5e4}});
    EXPECT_EQ(dialog->Table()->EntryState(), KELObsgScatterFuncTbl::kEntryNone);
    EXPECT_EQ(std::string(dialog->Table()->getRowText(0).text()), "1");
    // x first, then y: the second point.
    Type(1, 0, "3");
    EXPECT_EQ(dialog->Table()->EntryState(), KELObsgScatterFuncTbl::kEntryX);
    Type(1, 1, "4e4");
    ExpectData({{2.5, 5e4}, {3, 4e4}});
    // An edit of an existing point changes it in place.
    Type(0, 1, "6e4");
    ExpectData({{2.5, 6e4}, {3, 4e4}});
    EXPECT_TRUE(dialog->DataChanged());
    KeepDialog("scatter_func_entered.png");
}

TEST_F(ScatterFuncDisplayTest, TwoPointsStartReadOnlyAndEditModeSwitches)
{
    // Two is the smallest number of points that makes the dialog start read-only; with none or one
    // it starts editable.
    SetPoints({{1, 2}, {3, 4}});
    Open();
    EXPECT_FALSE(dialog->IsEditable());
    EXPECT_FALSE(dialog->Table()->isEnabled());
    EXPECT_EQ(dialog->Table()->getCellColor(0, 0), kGrey);
    EXPECT_EQ(dialog->Table()->getCellColor(1, 1), kGrey);
    Command(KELScatterFunc::ID_EDIT_MODE);
    EXPECT_TRUE(dialog->IsEditable());
    EXPECT_TRUE(dialog->Table()->isEnabled());
    EXPECT_EQ(dialog->Table()->getCellColor(0, 1), FXRGB(255, 255, 255));
    Command(KELScatterFunc::ID_EDIT_MODE);
    EXPECT_FALSE(dialog->Table()->isEnabled());
    // Switching the mode twice touches no point, so the data must still count as unchanged.
    EXPECT_FALSE(dialog->DataChanged());
}

TEST_F(ScatterFuncDisplayTest, AFileReadMakesTheTableReadOnlyAndAcceptAsksToSave)
{
    Open();
    // A header of words, a real (0, 0), a skipped negative zero, tabs, CRLF.
    const std::string in = HomeFile("nucleation.txt", "Stress Cycles\r\n0 0\r\n-0 0\r\n2 1e5\r\n3.5\t2e4\r\n");
    const std::string out = (fs::path(home) / "saved.txt").string();
    KelTest::ScriptedPrompter script;
    script.AnswerFile(String(in.c_str()));
    Command(KELScatterFunc::ID_OPEN);
    ASSERT_EQ(script.asked.size(), 1u);
    EXPECT_EQ(script.asked[0].dialog, KelTest::ScriptedPrompter::Dialog::OpenFile);
    EXPECT_EQ(script.asked[0].text, "Text Files (*.txt,*.TXT)\nAll Files (*)");
    ExpectData({{0, 0}, {2, 1e5}, {3.5, 2e4}});
    EXPECT_FALSE(dialog->IsEditable());
    EXPECT_FALSE(dialog->Table()->isEnabled());
    EXPECT_EQ(dialog->Table()->getCellColor(0, 0), kGrey);
    // Loading a file counts as a change, which is what makes Accept ask its question further down.
    EXPECT_TRUE(dialog->DataChanged());
    KeepDialog("scatter_func_read.png");

    // The answers are queued in the order in which the dialog will ask: first the question, then
    // the file name.
    script.Answer(KELMessageBox::ID_CLICKED_YES);  // "Save data to a file before closing?"
    script.AnswerFile(String(out.c_str()));
    Command(FX::FXDialogBox::ID_ACCEPT);
    // One question came from opening the file; Accept has added the yes/no question and the save
    // dialog.
    ASSERT_EQ(script.asked.size(), 3u);
    EXPECT_EQ(script.asked[1].kind, MessageKind::Question);
    EXPECT_EQ(script.asked[1].title, "Save File");
    EXPECT_EQ(script.asked[1].text, "Save data to a file before closing?");
    EXPECT_EQ(script.asked[2].dialog, KelTest::ScriptedPrompter::Dialog::SaveFile);
    // The numbers are written in plain form, 1e5 as 100000, with a space between them and a line
    // feed after each point, whatever the file that was read looked like.
    EXPECT_EQ(FileText(out), "0 0\n2 100000\n3.5 20000\n");
}

TEST_F(ScatterFuncDisplayTest, AcceptWithUnchangedDataAsksNothing)
{
    SetPoints({{1, 2}, {3, 4}});
    Open();
    KelTest::ScriptedPrompter script;
    // Nothing was changed since Open(), so the dialog closes without a question. No answer is
    // scripted, and the list of questions must stay empty.
    Command(FX::FXDialogBox::ID_ACCEPT);
    EXPECT_TRUE(script.asked.empty());
}

TEST_F(ScatterFuncDisplayTest, SavingOntoAFullDeviceShowsTheError)
{
    // Linux offers this device to imitate a full disk: it can be opened, but writing to it fails
    // for lack of space. That way the error appears after the file was opened successfully.
    ASSERT_TRUE(fs::exists("/dev/full"));
    SetPoints({{1, 2}, {3, 4}});
    Open();
    KelTest::ScriptedPrompter script;
    script.AnswerFile("/dev/full");
    script.Answer(KELMessageBox::ID_CLICKED_OK);  // "File (/dev/full) exists. Overwrite?"
    script.Answer(KELMessageBox::ID_CLICKED_OK);  // the error box
    Command(KELScatterFunc::ID_SAVE);             // no current file: Save asks as Save As does
    // The file dialog, the question about overwriting and the error box, in this order.
    ASSERT_EQ(script.asked.size(), 3u);
    EXPECT_EQ(script.asked[2].title, "File Save Error");
    EXPECT_EQ(script.asked[2].text, "Error writing file (/dev/full)");
}

TEST_F(ScatterFuncDisplayTest, FitsDrawTheirCurveAndReplaceTheSecondTitleLine)
{
    // Exact points of y = 3x^2 + 2x + 1.
    for (double x : {-2.0, -1.0, 0.0, 0.5, 1.0, 2.0, 3.0}) data.points.Append(Point{x, 3 * x * x + 2 * x + 1});
    Open();
    Command(KELScatterFunc::ID_FIT_POLY2);
    EXPECT_EQ(dialog->fitFamily, 0);
    EXPECT_EQ(dialog->fitKind, 1);
    ASSERT_EQ(dialog->Plot()->curves.Count(), 2);
    const auto& curve = dialog->Plot()->curves[1].points;
    // The fit is drawn from its own samples, not from the seven data points, so the loop below
    // also checks it between them.
    ASSERT_GE(curve.Count(), 100);
    for (int i = 0; i < curve.Count(); ++i) {
        const double x = curve[i].first;
        EXPECT_NEAR(curve[i].second, 3 * x * x + 2 * x + 1, 1e-9);
    }
    EXPECT_EQ(TitleLines(), (std::vector<std::string>{"Nucleation data",
                                                     "$y = a + bx + cx^2 \\colon \\ {\\rm coeff} = 1.000$"}));
    KeepDialog("scatter_func_fit.png");

    // A second fit: still two title lines, the latest fit's second.
    Command(KELScatterFunc::ID_FIT_LINEAR);
    EXPECT_EQ(dialog->fitKind, 0);
    ASSERT_EQ(TitleLines().size(), 2u);
    // rfind with position 0 tests whether the text begins with this prefix. Only the leading "0."
    // is fixed, because a straight line cannot follow the parabola exactly and the further digits
    // do not matter here.
    EXPECT_EQ(TitleLines()[1].rfind("$y = a + bx \\colon \\ {\\rm coeff} = 0.", 0), 0u) << TitleLines()[1];
    EXPECT_EQ(dialog->Plot()->curves.Count(), 2);
}

TEST_F(ScatterFuncDisplayTest, TooFewPointsForTheModelTakeTheFailurePath)
{
    // Three points are enough for a straight line with its two coefficients, but not for the two
    // models with four parameters tried afterwards.
    SetPoints({{1, 2}, {2, 3}, {3, 5}});
    Open();
    Command(KELScatterFunc::ID_FIT_LINEAR);
    // The successful fit comes first so that there is a curve for the failing one to remove.
    ASSERT_EQ(dialog->Plot()->curves.Count(), 2);
    // Four parameters from three points: no fitter runs, the fit curve goes.
    Command(KELScatterFunc::ID_FIT_POWER2);
    // The family is set before a nonlinear fit runs and is not taken back; only the kind reports
    // the failure.
    EXPECT_EQ(dialog->fitFamily, 1);
    EXPECT_EQ(dialog->fitKind, -1);
    EXPECT_EQ(dialog->Plot()->curves.Count(), 1);
    EXPECT_EQ(TitleLines(),
              (std::vector<std::string>{"Nucleation data", "$y = ax^b + cx^d \\colon \\ {\\rm error}$"}));
    // The cubic needs four points as well.
    Command(KELScatterFunc::ID_FIT_POLY3);
    EXPECT_EQ(dialog->fitKind, -1);
    EXPECT_EQ(dialog->Plot()->curves.Count(), 1);
    EXPECT_EQ(TitleLines()[1], "$y = a + bx + cx^2 + dx^3 \\colon \\ {\\rm error}$");
    KeepDialog("scatter_func_failed_fit.png");
}

TEST_F(ScatterFuncDisplayTest, WithoutAPlotAFitIsAFailedFit)
{
    SetPoints({{1, 2}, {2, 3}, {3, 5}});
    Open(0);
    EXPECT_EQ(dialog->Plot(), nullptr);
    // Both ways to start a fit are tried: first ApplyFit with a family and kind set from outside,
    // then a menu command. The kind is set to 0 beforehand so that the -1 can only come from the
    // failed fit.
    dialog->fitFamily = 0;
    dialog->fitKind = 0;
    dialog->ApplyFit();
    EXPECT_EQ(dialog->fitKind, -1);
    Command(KELScatterFunc::ID_FIT_EXP);
    EXPECT_EQ(dialog->fitKind, -1);
    EXPECT_TRUE(dialog->GetDataCurve().Count() == 0);
    KeepDialog("scatter_func_no_plot.png");
}

TEST_F(ScatterFuncDisplayTest, ApplyFitRunsThePreselectedFit)
{
    // Exact points of y = 5x^0.7 for x from 1 to 10. Steps of 1.0 are exact in a double, so the
    // loop does reach 10.
    for (double x = 1.0; x <= 10.0; x += 1.0) data.points.Append(Point{x, 5.0 * std::pow(x, 0.7)});
    Open();
    // Family 1 with kind 0 selects y = ax^b, as the title line below shows. Both are set before
    // ApplyFit, since the fit reads the kind from the dialog.
    dialog->fitFamily = 1;
    dialog->fitKind = 0;
    dialog->ApplyFit();
    EXPECT_EQ(dialog->fitKind, 0);
    ASSERT_EQ(dialog->Plot()->curves.Count(), 2);
    EXPECT_EQ(TitleLines()[1], "$y = ax^b \\colon \\ {\\rm coeff} = 1.000$");
    const auto& curve = dialog->Plot()->curves[1].points;
    for (int i = 0; i < curve.Count(); ++i)
        EXPECT_NEAR(curve[i].second, 5.0 * std::pow(curve[i].first, 0.7), 1e-6);
    // Any other pair does nothing.
    dialog->fitFamily = 2;
    dialog->ApplyFit();
    // Family 2 is not in the table of fits, so ApplyFit returns at once and the curve of the
    // earlier fit is still there.
    EXPECT_EQ(dialog->Plot()->curves.Count(), 2);
}

// The editor is resized by the window manager: a larger window gives the table and the plot
// the room, both growing with it.
TEST_F(ScatterFuncDisplayTest, ALargerWindowGrowsTheTableAndThePlot)
{
    Open();
    auto* plot = static_cast<KELMXYPlot*>(
        KelTest::FindWindow(dialog, [](FX::FXWindow* w) { return dynamic_cast<KELMXYPlot*>(w) != nullptr; }));
    ASSERT_NE(plot, nullptr);
    KELObsgScatterFuncTbl* table = dialog->Table();
    // Taken before the resize, as the growth is checked against these sizes.
    const int plotW = plot->getWidth(), plotH = plot->getHeight(), tableH = table->getHeight();
    const int w = dialog->getWidth() + 300, h = dialog->getHeight() + 200;
    dialog->resize(w, h);
    // The new size takes effect through the window system and the layout runs later as a chore, so
    // the test waits for both before it measures.
    ASSERT_TRUE(WaitFor([&] { return dialog->getWidth() == w && !app->hasChore(dialog, FX::FXShell::ID_LAYOUT); },
                        "the larger window laid out"));
    RunIdle();
    // The table and the plot stand side by side. They share the 300 extra in width, of which the
    // plot must get at least 100, but each can use the full 200 in height, where 150 is asked for
    // to leave some room.
    EXPECT_GE(plot->getWidth(), plotW + 100);
    EXPECT_GE(plot->getHeight(), plotH + 150);
    EXPECT_GE(table->getHeight(), tableH + 150);
    FX::FXPNGImage image(app, nullptr, FX::IMAGE_KEEP, dialog->getWidth(), dialog->getHeight());
    Capture(image, dialog);
    Keep(image, "scatter_editor_larger.png");
}

}  // namespace
