// The widgets bound to observed functions on a display: edits typed into the tables reach the
// data and every other observer in the data's order (checked against hand-written traces of a
// recording observer), the plots show the data's points, a suspended update redraws once, and
// the combo box lists the parameters and its add item.
#include "gui/kit/tables/kel_obsg_funcs.hpp"

#include <string>
#include <vector>

#include <fx.h>
#include <gtest/gtest.h>

#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/windows/scripted_prompter.hpp"

namespace {

using KTools::String;
using Point = KTools::UPair<double>;
using Trace = std::vector<std::string>;

// The %g format keeps six significant digits and drops trailing zeros, so 40.0 becomes "40" and
// 2.5 stays "2.5", which lets the expected traces be written by hand. Values that differ only
// beyond six digits would give the same text.
std::string Num(double v)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", v);
    return buffer;
}

// Puts every kind of call into one list, so a single comparison checks both what was told and in
// what order. A recorder is local to a test while the observed data belongs to the fixture, so a
// test must call RemoveObserver before the recorder goes out of scope.
struct FuncRecorder : InterpFuncObserver {
    Trace trace;
    void PointChanged(ObsInterpFunc*, int row, Point* p) override
    {
        // The row counts from 0 and the point is read during the call: "changed 1 2 25" means that
        // row 1 now holds x 2 and y 25.
        trace.push_back("changed " + std::to_string(row) + " " + Num(p->first) + " " + Num(p->second));
    }
    void PointAdded(ObsInterpFunc*, Point* p) override { trace.push_back("added " + Num(p->first) + " " + Num(p->second)); }
    void BeginUpdate(ObsInterpFunc*) override { trace.push_back("begin"); }
    void EndUpdate(ObsInterpFunc*) override { trace.push_back("end"); }
};

// Cell changes are recorded with position and value. Row and column value changes leave only their
// name, so a trace shows that one came but not which row or what value.
struct TableRecorder : InterpTableObserver {
    Trace trace;
    void CellChanged(ObsInterpTable*, int r, int c, double v) override
    {
        trace.push_back("cell " + std::to_string(r) + " " + std::to_string(c) + " " + Num(v));
    }
    void RowValueChanged(ObsInterpTable*, int, double) override { trace.push_back("row"); }
    void ColumnValueChanged(ObsInterpTable*, int, double) override { trace.push_back("column"); }
    void Cleared(ObsInterpTable*) override { trace.push_back("cleared"); }
    void BeginUpdate(ObsInterpTable*) override { trace.push_back("begin"); }
    void EndUpdate(ObsInterpTable*) override { trace.push_back("end"); }
};

struct Func2DRecorder : InterpFunc2DObserver {
    Trace trace;
    void PointChanged(ObsInterpFunc2D*, int curve, int point, double x, double p, double y) override
    {
        // The numbers stand in the order curve, point, x, parameter, y. "changed 1 1 1 2 3" is
        // point 1 of curve 1, at x 1 for parameter 2, with y 3.
        trace.push_back("changed " + std::to_string(curve) + " " + std::to_string(point) + " " + Num(x) + " " + Num(p) +
                        " " + Num(y));
    }
    void Cleared(ObsInterpFunc2D*) override { trace.push_back("cleared"); }
    void BeginUpdate(ObsInterpFunc2D*) override { trace.push_back("begin"); }
    void EndUpdate(ObsInterpFunc2D*) override { trace.push_back("end"); }
};

// Answers the real-number question with a typed value, as a user pressing OK would.
class TypingPrompter : public KelTest::ScriptedPrompter {
public:
    // The base class runs first so that the question is still recorded in `asked`. Its result is
    // then dropped and 1 returned, so the dialog counts as accepted whatever answer was scripted.
    // A dialog that is not an FXInputDialog gets no text but is accepted too.
    FX::FXuint RunModal(FX::FXDialogBox& dialog) override
    {
        ScriptedPrompter::RunModal(dialog);
        if (auto* input = dynamic_cast<FX::FXInputDialog*>(&dialog)) input->setText(typed);
        return 1;
    }
    FX::FXString typed;
};

// GoogleTest builds a new fixture for each test, so the three data members start fresh and edits
// made in one test cannot reach another.
class ObsgFuncsDisplayTest : public KelTest::KitWindowTest {
protected:
    // atof gives 0 for an empty cell, so this cannot tell an empty cell from a stored 0; use Text
    // where emptiness matters.
    static double CellOf(FX::FXTable* table, int row, int col) { return std::atof(table->getItemText(row, col).text()); }
    static std::string Text(FX::FXTable* table, int row, int col) { return table->getItemText(row, col).text(); }

    // Checks the stored order as well as the values, since points are compared by index. The count
    // is asserted first to keep the loop inside the list, but a failed ASSERT leaves only this
    // helper and the calling test carries on.
    static void ExpectPoints(const ObsInterpFunc& data, const std::vector<Point>& expected)
    {
        ASSERT_EQ(data.function.points.Count(), int(expected.size()));
        for (int i = 0; i < int(expected.size()); ++i) {
            EXPECT_EQ(data.function.points[i].first, expected[i].first) << "x " << i;
            EXPECT_EQ(data.function.points[i].second, expected[i].second) << "y " << i;
        }
    }
    // Expects one row more than there are points, with both cells of that last row empty. Row
    // texts count from 1: three points make four rows, and the point in row 0 is labelled "1".
    static void ExpectRows(FX::FXTable* table, const std::vector<Point>& expected)
    {
        ASSERT_EQ(table->getNumRows(), int(expected.size()) + 1);
        for (int i = 0; i < int(expected.size()); ++i) {
            EXPECT_EQ(CellOf(table, i, 0), expected[i].first) << "row " << i;
            EXPECT_EQ(CellOf(table, i, 1), expected[i].second) << "row " << i;
            EXPECT_EQ(std::string(table->getRowText(i).text()), std::to_string(i + 1));
        }
        EXPECT_EQ(Text(table, int(expected.size()), 0), "");
        EXPECT_EQ(Text(table, int(expected.size()), 1), "");
    }

    // The data outlives the widgets, which the window deletes in TearDown.
    ObsInterpFunc func;
    ObsInterpTable interpTable;
    ObsInterpFunc2D family;

    static ObsInterpFunc ThreePoints()
    {
        ObsInterpFunc data;
        data.function.SetValue(1, 10);
        data.function.SetValue(2, 20);
        data.function.SetValue(3, 30);
        return data;
    }
};

TEST_F(ObsgFuncsDisplayTest, FunctionTableWritesEditsBackAndOthersAreToldInOrder)
{
    ObsInterpFunc& data = func;
    // The points are in place before Attach and no change is announced afterwards, so the rows
    // checked first must come from the table's own initial fill.
    data = ThreePoints();
    auto* table = new KELObsgInterpFuncTbl(window, nullptr, 0, FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y);
    table->Attach(&data, "x", "y");
    FuncRecorder other;
    // The recorder joins after Attach, so its trace holds only what the typed edits cause.
    data.AddObserver(&other);
    Show();

    // three points, four rows; x then y in the entry row adds a fourth point and a fifth row
    ExpectRows(table, {{1, 10}, {2, 20}, {3, 30}});
    // An x alone is not yet a point: the table only remembers that half of the entry is there, and
    // nobody is told until the y follows.
    EditCell(table, 3, 0, "4");
    EXPECT_EQ(table->EntryState(), 1);
    EXPECT_TRUE(other.trace.empty());
    EditCell(table, 3, 1, "40");
    ExpectPoints(data, {{1, 10}, {2, 20}, {3, 30}, {4, 40}});
    ExpectRows(table, {{1, 10}, {2, 20}, {3, 30}, {4, 40}});
    EXPECT_EQ(other.trace, (Trace{"added 4 40"}));
    // The cursor lands on the new empty row, ready for the next point.
    EXPECT_EQ(table->getCurrentRow(), 4);

    // y of a point
    other.trace.clear();
    EditCell(table, 1, 1, "25");
    ExpectPoints(data, {{1, 10}, {2, 25}, {3, 30}, {4, 40}});
    EXPECT_EQ(other.trace, (Trace{"changed 1 2 25"}));

    // x moved past its neighbour: removed, added in order, then the full refresh
    other.trace.clear();
    // Row 0 holds (1, 10); with x 2.5 it belongs behind (2, 25) and moves to row 1. No call
    // reports the removal of the old point, so the full refresh after "added" is what tells an
    // observer that keeps its own copy that x 1 is gone.
    EditCell(table, 0, 0, "2.5");
    ExpectPoints(data, {{2, 25}, {2.5, 10}, {3, 30}, {4, 40}});
    ExpectRows(table, {{2, 25}, {2.5, 10}, {3, 30}, {4, 40}});
    EXPECT_EQ(other.trace, (Trace{"added 2.5 10", "begin", "changed 0 2 25", "changed 1 2.5 10", "changed 2 3 30",
                                  "changed 3 4 40", "end"}));

    // x moved onto another point's x: the two merge and the table is a row shorter
    other.trace.clear();
    // Row 3 holds (4, 40). The moved point's y wins, so (3, 30) becomes (3, 40) and four points
    // become three.
    EditCell(table, 3, 0, "3");
    ExpectPoints(data, {{2, 25}, {2.5, 10}, {3, 40}});
    ExpectRows(table, {{2, 25}, {2.5, 10}, {3, 40}});
    EXPECT_EQ(other.trace,
              (Trace{"changed 2 3 40", "begin", "changed 0 2 25", "changed 1 2.5 10", "changed 2 3 40", "end"}));

    // a new point, y first, at an x that exists: that point's y changes, no row is added
    other.trace.clear();
    // After the merge there are three points, so the entry row is row 3 again.
    EditCell(table, 3, 1, "7");
    EXPECT_EQ(table->EntryState(), 2);
    EditCell(table, 3, 0, "2");
    ExpectPoints(data, {{2, 7}, {2.5, 10}, {3, 40}});
    ExpectRows(table, {{2, 7}, {2.5, 10}, {3, 40}});
    EXPECT_EQ(other.trace, (Trace{"changed 0 2 7"}));
    // The entry is finished even though no row was added, so the state must return to 0 or the
    // next entry would start half filled.
    EXPECT_EQ(table->EntryState(), 0);

    // a NaN x has no place: the point stays as it was and nobody is told
    other.trace.clear();
    EditCell(table, 1, 0, "nan");
    ExpectPoints(data, {{2, 7}, {2.5, 10}, {3, 40}});
    // The row check also proves that the typed text is gone and the cell shows 2.5 again.
    ExpectRows(table, {{2, 7}, {2.5, 10}, {3, 40}});
    EXPECT_TRUE(other.trace.empty());

    data.RemoveObserver(&other);
    Screenshot("obsg_interp_func_table.png");
}

TEST_F(ObsgFuncsDisplayTest, ScalarTableKeepsPositionsAsX)
{
    ObsInterpFunc& data = func;
    // The x values must be the positions 0, 1, 2 and so on, because the scalar table works by row
    // number.
    data.function.SetValue(0, 5);
    data.function.SetValue(1, 6);
    auto* table = new KELObsgScalarTbl(window, nullptr, 0, FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y);
    table->Attach(&data, "Scale");
    FuncRecorder other;
    data.AddObserver(&other);
    Show();

    ASSERT_EQ(table->getNumRows(), 3);
    ASSERT_EQ(table->getNumColumns(), 1);
    EXPECT_EQ(CellOf(table, 1, 0), 6.0);
    // With a single column one edit completes the entry. The value typed in row 2 is stored at x
    // 2, the row number, and reported as "added 2 7.5".
    EditCell(table, 2, 0, "7.5");
    ExpectPoints(data, {{0, 5}, {1, 6}, {2, 7.5}});
    ASSERT_EQ(table->getNumRows(), 4);
    EXPECT_EQ(CellOf(table, 2, 0), 7.5);
    EXPECT_EQ(std::string(table->getRowText(2).text()), "3");
    EditCell(table, 0, 0, "-1");
    ExpectPoints(data, {{0, -1}, {1, 6}, {2, 7.5}});
    EXPECT_EQ(other.trace, (Trace{"added 2 7.5", "changed 0 0 -1"}));
    data.RemoveObserver(&other);
}

TEST_F(ObsgFuncsDisplayTest, InterpTableShowsCellsAndStoresEdits)
{
    ObsInterpTable& data = interpTable;
    data.rowValues = {0.5, 1.5};
    data.columnValues = {10.0, 20.0, 30.0};
    // Keys are (row, column). Four of the six cells are stored; (0, 2) and (1, 1) are left out to
    // test the gaps.
    data.cells.Insert({0, 0}, 1.0);
    data.cells.Insert({0, 1}, 2.0);
    data.cells.Insert({1, 0}, 3.0);
    data.cells.Insert({1, 2}, 6.0);
    auto* table = new KELObsgInterpTableTbl(window, nullptr, 0, FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y);
    table->Attach(&data, "a", "b", "v", "a \\ b");
    auto* plot = new KELObsgInterpTablePlot(window, nullptr, 0, FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y);
    plot->Attach(&data);
    TableRecorder other;
    data.AddObserver(&other);
    Show();

    ASSERT_EQ(table->getNumRows(), 2);
    ASSERT_EQ(table->getNumColumns(), 3);
    // Row and column texts show the data's row and column values here, not running numbers as in
    // the function table.
    EXPECT_EQ(std::atof(table->getRowText(1).text()), 1.5);
    EXPECT_EQ(std::atof(table->getColumnText(2).text()), 30.0);
    EXPECT_EQ(std::string(table->getCornerButton()->getText().text()), "a \\ b");
    EXPECT_EQ(CellOf(table, 1, 2), 6.0);
    EXPECT_EQ(Text(table, 0, 2), "") << "no stored cell";

    // one curve per column over the row values, the missing cells left out
    ASSERT_EQ(plot->curves.Count(), 3);
    EXPECT_EQ(plot->curves[0].points.Count(), 2);
    EXPECT_EQ(plot->curves[2].points.Count(), 1);
    // Column 2 has a cell only in row 1, so its first point lies at x 1.5. With gaps, a point's
    // index in a curve is not its row index.
    EXPECT_EQ(plot->curves[2].points[0].first, 1.5);
    EXPECT_EQ(plot->curves[2].points[0].second, 6.0);

    // Filling a gap is reported as an ordinary cell change. The plot then places the new point by
    // row, so (0.5, 4.25) comes before (1.5, 6).
    EditCell(table, 0, 2, "4.25");
    // Cell gives a null pointer where nothing is stored, so this must be asserted before the value
    // is read.
    ASSERT_NE(data.Cell(0, 2), nullptr);
    EXPECT_EQ(*data.Cell(0, 2), 4.25);
    EXPECT_EQ(other.trace, (Trace{"cell 0 2 4.25"}));
    ASSERT_EQ(plot->curves[2].points.Count(), 2);
    EXPECT_EQ(plot->curves[2].points[0].first, 0.5);
    EXPECT_EQ(plot->curves[2].points[0].second, 4.25);
    data.RemoveObserver(&other);
    Screenshot("obsg_interp_table.png");
}

TEST_F(ObsgFuncsDisplayTest, FunctionPlotShowsPointsAndRedrawsOnceAfterSuspendedUpdate)
{
    ObsInterpFunc& data = func;
    data = ThreePoints();
    auto* plot = new KELObsgInterpFuncPlot(window, nullptr, 0, FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y);
    plot->Attach(&data);
    Show();
    ASSERT_EQ(plot->curves.Count(), 1);
    ASSERT_EQ(plot->curves[0].points.Count(), 3);
    EXPECT_EQ(plot->curves[0].points[2].first, 3.0);
    EXPECT_EQ(plot->curves[0].points[2].second, 30.0);

    data.AddPoint({4, 40});
    ASSERT_EQ(plot->curves[0].points.Count(), 4);

    // Only the difference is checked, so the test does not depend on how many rebuilds Attach and
    // the first added point took.
    const int before = plot->rebuilds;
    data.NotifyBeginUpdate();
    // The three calls cover an append, an insert at the front and a new y for an existing x (20
    // becomes 21), so four points become six, not seven.
    data.AddPoint({5, 50});
    data.AddPoint({0, -5});
    data.AddPoint({2, 21});
    EXPECT_EQ(plot->rebuilds, before) << "nothing drawn while suspended";
    EXPECT_EQ(plot->curves[0].points.Count(), 4);
    data.NotifyEndUpdate();
    EXPECT_EQ(plot->rebuilds, before + 1);
    const std::vector<Point> expected{{0, -5}, {1, 10}, {2, 21}, {3, 30}, {4, 40}, {5, 50}};
    ASSERT_EQ(plot->curves[0].points.Count(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(plot->curves[0].points[i].first, expected[i].first);
        EXPECT_EQ(plot->curves[0].points[i].second, expected[i].second);
    }
    RunIdle();
    FX::FXImage image(app, nullptr, FX::IMAGE_KEEP, plot->getWidth(), plot->getHeight());
    Capture(image, plot);
    // This shows only that something was painted; the points themselves are checked above.
    EXPECT_GT(DarkPixels(image, plot), 0) << "the curve and axes are drawn";
    Screenshot("obsg_interp_func_plot.png");
}

// The arguments are x, parameter, y. Parameter 1 becomes curve 0 with (0, 0) and (1, 1); parameter
// 2 becomes curve 1 with (0, 0), (1, 2) and (2, 8). The different lengths make it visible which
// curve a table shows.
ObsInterpFunc2D TwoCurves()
{
    ObsInterpFunc2D data;
    data.SetValue(0, 1, 0);
    data.SetValue(1, 1, 1);
    data.SetValue(0, 2, 0);
    data.SetValue(1, 2, 2);
    data.SetValue(2, 2, 8);
    return data;
}

TEST_F(ObsgFuncsDisplayTest, FamilyTableFollowsTheSelectedCurveAndEditsIt)
{
    ObsInterpFunc2D& data = family;
    data = TwoCurves().ToInterpFunc2D();
    // Holds a curve index, not a parameter value. It goes out of scope before TearDown deletes the
    // widgets, which works because their registrations end when either side goes.
    ObsInt selected(1);
    auto* row = new FX::FXHorizontalFrame(window, FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y);
    auto* table = new KELObsgInterpFunc2DTbl(row, nullptr, 0, FX::LAYOUT_FILL_Y | FX::LAYOUT_FIX_WIDTH, 0, 0, 280);
    table->Attach(&data, &selected, "x", "y", "R");
    auto* plot = new KELObsgInterpFunc2DPlot(row, nullptr, 0, FX::FXuint(FX::FRAME_NORMAL) | FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y);
    plot->Attach(&data, &selected);
    Func2DRecorder other;
    data.AddObserver(&other);
    window->setWidth(760);
    Show();

    ExpectRows(table, {{0, 0}, {1, 2}, {2, 8}});
    ASSERT_EQ(plot->curves.Count(), 2);
    EXPECT_EQ(plot->curves[0].points.Count(), 2);
    EXPECT_EQ(plot->curves[1].points.Count(), 3);
    // Setting the value is enough: the table observes it and refills itself, from four rows to
    // three.
    selected.Set(0);
    ExpectRows(table, {{0, 0}, {1, 1}});
    selected.Set(1);
    ExpectRows(table, {{0, 0}, {1, 2}, {2, 8}});

    // y of a point: set on the selected curve, then everyone hears the whole family
    EditCell(table, 1, 1, "3");
    EXPECT_EQ(data.curves[1].points[1].second, 3.0);
    // Unlike the one-dimensional table, one edited y is announced as a clear followed by every
    // point of both curves, inside begin and end. An observer has to drop its old points at
    // "cleared" and take all of them anew.
    EXPECT_EQ(other.trace, (Trace{"begin", "cleared", "changed 0 0 0 1 0", "changed 0 1 1 1 1", "changed 1 0 0 2 0",
                                  "changed 1 1 1 2 3", "changed 1 2 2 2 8", "end"}));
    ExpectRows(table, {{0, 0}, {1, 3}, {2, 8}});

    // x of a point: its y entered at the new x, the old point stays
    EditCell(table, 2, 0, "4");
    // This differs from the function table, where the point moves: (2, 8) is kept and (4, 8) is
    // added, so the entry row is now row 4.
    ExpectRows(table, {{0, 0}, {1, 3}, {2, 8}, {4, 8}});
    // a new point through the entry row
    EditCell(table, 4, 0, "5");
    EditCell(table, 4, 1, "9");
    ExpectRows(table, {{0, 0}, {1, 3}, {2, 8}, {4, 8}, {5, 9}});
    EXPECT_EQ(data.curves[0].points.Count(), 2) << "the other curve is untouched";
    ASSERT_EQ(plot->curves[1].points.Count(), 5);
    EXPECT_EQ(plot->curves[1].points[4].second, 9.0);
    data.RemoveObserver(&other);
    Screenshot("obsg_interp_func2d.png");
}

TEST_F(ObsgFuncsDisplayTest, ComboListsParametersAndTheAddItem)
{
    ObsInterpFunc2D& data = family;
    data = TwoCurves().ToInterpFunc2D();
    ObsInt selected(1);
    ObsBool addAllowed(true);
    auto* combo = new KELObsgInterpFunc2DCombo(window, 16);
    combo->Attach(&data, &selected, &addAllowed, "R");
    Show();

    ASSERT_EQ(combo->getNumItems(), 3);
    EXPECT_EQ(std::string(combo->getItemText(0).text()), "R = 1");
    EXPECT_EQ(std::string(combo->getItemText(1).text()), "R = 2");
    EXPECT_EQ(std::string(combo->getItemText(2).text()), "Add new R");
    EXPECT_EQ(combo->getNumVisible(), 3);
    EXPECT_EQ(combo->getCurrentItem(), 1);

    {
        // the add item with a cancelled question: back to the selected curve
        KelTest::ScriptedPrompter prompter;
        prompter.Answer(0);
        // Puts the list on the add item, as a real click would have done, so that the later check
        // for item 1 proves the combo moved back by itself.
        combo->setCurrentItem(2);
        // The list reports a click with the item index packed into the message pointer; FXival is
        // as wide as a pointer, so the index survives the cast.
        combo->handle(nullptr, FXSEL(FX::SEL_CLICKED, FX::FXComboBox::ID_LIST), reinterpret_cast<void*>(FX::FXival(2)));
        ASSERT_EQ(prompter.asked.size(), 1u);
        EXPECT_EQ(prompter.asked[0].title, "Enter the new R value");
        EXPECT_EQ(combo->getCurrentItem(), 1);
        EXPECT_EQ(selected.Get(), 1);
    }

    // a parameter item selects its curve
    combo->handle(nullptr, FXSEL(FX::SEL_CLICKED, FX::FXComboBox::ID_LIST), reinterpret_cast<void*>(FX::FXival(0)));
    EXPECT_EQ(selected.Get(), 0);
    EXPECT_EQ(std::string(combo->getText().text()), "R = 1");

    // the add-allowed value switched off and on again
    addAllowed.Set(false);
    // Only the add item goes; the two parameter items stay, and the visible count follows the item
    // count.
    ASSERT_EQ(combo->getNumItems(), 2);
    EXPECT_EQ(combo->getNumVisible(), 2);
    addAllowed.Set(true);
    ASSERT_EQ(combo->getNumItems(), 3);
    EXPECT_EQ(std::string(combo->getItemText(2).text()), "Add new R ...");
    Screenshot("obsg_interp_func2d_combo.png");
}

// The value typed into the question goes to the target as a pointer to the double.
class ValueTarget : public FX::FXObject {
    FXDECLARE(ValueTarget)
public:
    // The pointer is to a double owned by the sender, so the value is copied during the call.
    // Returning 1 tells the toolkit that the message was handled.
    long onCommand(FX::FXObject*, FX::FXSelector, void* ptr)
    {
        values.push_back(*static_cast<double*>(ptr));
        return 1;
    }
    std::vector<double> values;
};
// The selector 7 must match the one given to the combo, otherwise its message would find no
// handler in this map.
FXDEFMAP(ValueTarget) ValueTargetMap[] = {FXMAPFUNC(FX::SEL_COMMAND, 7, ValueTarget::onCommand)};
FXIMPLEMENT(ValueTarget, FX::FXObject, ValueTargetMap, ARRAYNUMBER(ValueTargetMap))

TEST_F(ObsgFuncsDisplayTest, ComboSendsTheEnteredParameterToItsTarget)
{
    ObsInterpFunc2D& data = family;
    data = TwoCurves().ToInterpFunc2D();
    ObsInt selected(0);
    ObsBool addAllowed(true);
    ValueTarget target;
    auto* combo = new KELObsgInterpFunc2DCombo(window, 16, &target, 7);
    combo->Attach(&data, &selected, &addAllowed, "A parameter name longer than twenty-six");
    Show();
    TypingPrompter prompter;
    prompter.typed = "2.75";
    prompter.Answer(1);
    // Two parameters take items 0 and 1, so index 2 is the add item.
    combo->handle(nullptr, FXSEL(FX::SEL_CLICKED, FX::FXComboBox::ID_LIST), reinterpret_cast<void*>(FX::FXival(2)));
    ASSERT_EQ(target.values.size(), 1u);
    // 2.75 has an exact binary form, so plain equality is enough.
    EXPECT_EQ(target.values[0], 2.75);
    ASSERT_EQ(prompter.asked.size(), 1u);
    // The title takes only the first 26 characters of the parameter name, cutting "than" to "th";
    // a short name such as "R" appears whole.
    EXPECT_EQ(prompter.asked[0].title, "Enter the new A parameter name longer th value");
}

}  // namespace
