/*
 * Checks which calls observers get from the observed data objects, in which order, and what the
 * data holds afterwards. Recorders named a, b or c write each call as a short text into one shared
 * trace, which is then compared as a whole with the expected list. Since all recorders in a test
 * share the trace, the comparison also proves how the calls to different observers interleave.
 * Most tests fill the data before registering the recorders, or through members that tell nobody,
 * so that the trace starts empty.
 */
#include "gui/base/observed/obs_funcs.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Point = KTools::UPair<double>;
using Trace = std::vector<std::string>;

// Callers use between one and three of the numbers; the defaults fill the rest, and snprintf
// ignores arguments the format does not use. %g keeps the expected texts short: 3.0 prints as 3
// and 2.5 as 2.5. A text longer than 127 characters would be cut off, not overflow.
std::string Fmt(const char* format, double a = 0, double b = 0, double c = 0)
{
    char text[128];
    std::snprintf(text, sizeof text, format, a, b, c);
    return text;
}

// One observer of every kind writing "name:call(args)" into a shared trace.
class Recorder : public ScatterFuncObserver,
                 public InterpFuncObserver,
                 public InterpFunc2DObserver,
                 public InterpTableObserver {
public:
    // Holds the trace by reference, so it must outlive the recorder; in the tests the trace is
    // declared first.
    Recorder(std::string name, Trace& trace) : name_(std::move(name)), trace_(trace) {}

    // The overloads differ in the type of their first parameter, which is how one class can serve
    // all four observer interfaces without the calls mixing.
    void PointChanged(ObsScatterFunc*, int row, Point* p) override
    {
        Log("changed " + std::to_string(row) + Fmt(" %g %g", p->first, p->second));
    }
    void PointAdded(ObsScatterFunc*, Point* p) override { Log(Fmt("added %g %g", p->first, p->second)); }
    void BeginUpdate(ObsScatterFunc*) override { Log("begin"); }
    void EndUpdate(ObsScatterFunc*) override { Log("end"); }

    void PointChanged(ObsInterpFunc* f, int row, Point* p) override
    {
        // Compares addresses, not values: the observer must get the stored point itself, and the
        // row must be the one where it sits.
        EXPECT_EQ(p, &f->function.points[row]);
        Log("changed " + std::to_string(row) + Fmt(" %g %g", p->first, p->second));
    }
    void PointAdded(ObsInterpFunc*, Point* p) override { Log(Fmt("added %g %g", p->first, p->second)); }
    void BeginUpdate(ObsInterpFunc*) override { Log("begin"); }
    void EndUpdate(ObsInterpFunc*) override { Log("end"); }

    // Writes curve index, point index, x, parameter and y, in that order.
    void PointChanged(ObsInterpFunc2D*, int curve, int point, double x, double param, double y) override
    {
        Log("changed " + std::to_string(curve) + " " + std::to_string(point) + Fmt(" %g %g %g", x, param, y));
    }
    void Cleared(ObsInterpFunc2D*) override { Log("cleared"); }
    void BeginUpdate(ObsInterpFunc2D*) override { Log("begin"); }
    void EndUpdate(ObsInterpFunc2D*) override { Log("end"); }

    void CellChanged(ObsInterpTable*, int row, int column, double value) override
    {
        Log("cell " + std::to_string(row) + " " + std::to_string(column) + Fmt(" %g", value));
    }
    void RowValueChanged(ObsInterpTable*, int, double) override { Log("row"); }
    void ColumnValueChanged(ObsInterpTable*, int, double) override { Log("column"); }
    void Cleared(ObsInterpTable*) override { Log("cleared"); }
    void BeginUpdate(ObsInterpTable*) override { Log("begin"); }
    void EndUpdate(ObsInterpTable*) override { Log("end"); }

private:
    void Log(const std::string& what) { trace_.push_back(name_ + ":" + what); }
    std::string name_;
    Trace& trace_;
};

// Copies the points into a standard vector, so that a test can compare them with a braced list in
// one step.
std::vector<Point> PointsOf(const KTools::InterpFunc& f)
{
    return std::vector<Point>(f.points.begin(), f.points.end());
}

// Fills the inner function directly, which tells nobody, and gives (1, 10), (2, 20), (3, 30) in
// rows 0 to 2.
ObsInterpFunc ThreePoints()
{
    ObsInterpFunc f;
    f.function.SetValue(1, 10);
    f.function.SetValue(2, 20);
    f.function.SetValue(3, 30);
    return f;
}

TEST(ObsScatterFunc, AddPointAppendsThenTellsEveryObserverInOrder)
{
    Trace trace;
    Recorder a("a", trace), b("b", trace);
    ObsScatterFunc data;
    data.AddObserver(&a);
    data.AddObserver(&b);
    data.AddPoint({3, 1});
    data.AddPoint({3, 1});  // duplicates and any order are kept
    data.AddPoint({-1, 2});
    // Both observers hear of one point before the next is added, and the equal second point is
    // reported as an addition like the first.
    EXPECT_EQ(trace, (Trace{"a:added 3 1", "b:added 3 1", "a:added 3 1", "b:added 3 1",
                            "a:added -1 2", "b:added -1 2"}));
    ASSERT_EQ(data.points.Count(), 3);
    EXPECT_EQ(data.points[2], (Point{-1, 2}));
}

TEST(ObsScatterFunc, EditingOnePointRefreshesEveryPointBetweenOneBeginAndOneEnd)
{
    ObsScatterFunc data;
    data.points.Append({1, 2});
    data.points.Append({0, 5});
    Trace trace;
    Recorder a("a", trace), b("b", trace);
    data.AddObserver(&a);
    data.AddObserver(&b);
    data.points[1].second = 7;  // in place, as the bound table does
    data.NotifyAll();
    // Row 0 was not edited but is reported too, as NotifyAll does not know which point changed.
    // Both observers get row 0 before either gets row 1, which shows that the outer loop runs over
    // the points.
    EXPECT_EQ(trace, (Trace{"a:begin", "b:begin", "a:changed 0 1 2", "b:changed 0 1 2",
                            "a:changed 1 0 7", "b:changed 1 0 7", "a:end", "b:end"}));
}

TEST(ObsInterpFunc, AddPointOnAnExistingXReplacesItsYAndReportsThatIndex)
{
    struct Case {
        double x, y;
        Trace trace;
        std::vector<Point> points;
    };
    // The first two cases hit an existing x and report its row; the other three insert between,
    // before and after the stored points. The last x is worth its own case as the upper edge of
    // the search.
    const Case cases[] = {
        {3, 33, {"a:changed 2 3 33", "b:changed 2 3 33"}, {{1, 10}, {2, 20}, {3, 33}}},  // the last x
        {1, -1, {"a:changed 0 1 -1", "b:changed 0 1 -1"}, {{1, -1}, {2, 20}, {3, 30}}},
        {2.5, 25, {"a:added 2.5 25", "b:added 2.5 25"}, {{1, 10}, {2, 20}, {2.5, 25}, {3, 30}}},
        {0, 0, {"a:added 0 0", "b:added 0 0"}, {{0, 0}, {1, 10}, {2, 20}, {3, 30}}},
        {9, 90, {"a:added 9 90", "b:added 9 90"}, {{1, 10}, {2, 20}, {3, 30}, {9, 90}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        // Built anew for each case, because AddPoint changes it and the expected points assume the
        // same start.
        ObsInterpFunc f = ThreePoints();
        Trace trace;
        Recorder a("a", trace), b("b", trace);
        f.AddObserver(&a);
        f.AddObserver(&b);
        f.AddPoint({c.x, c.y});
        EXPECT_EQ(trace, c.trace);
        EXPECT_EQ(PointsOf(f.function), c.points);
    }
}

TEST(ObsInterpFunc, ReplacePointKeepingXChangesOneRowMovingXRefreshesAllInOrder)
{
    struct Case {
        int row;
        Point point;
        Trace trace;
        std::vector<Point> points;
    };
    // In the last case, removing row 2 leaves x values 1 and 2, and AddPoint then finds x 1 in row
    // 0. That row is therefore reported twice, once by AddPoint and once by the refresh, and two
    // points remain.
    const Case cases[] = {
        {1, {2, 21}, {"a:changed 1 2 21", "b:changed 1 2 21"}, {{1, 10}, {2, 21}, {3, 30}}},
        // row 0 moved past both neighbours: removed, added at the end, then the full refresh
        {0, {5, 50},
         {"a:added 5 50", "b:added 5 50", "a:begin", "b:begin", "a:changed 0 2 20", "b:changed 0 2 20",
          "a:changed 1 3 30", "b:changed 1 3 30", "a:changed 2 5 50", "b:changed 2 5 50", "a:end", "b:end"},
         {{2, 20}, {3, 30}, {5, 50}}},
        // a moved x landing on another point's x replaces that point's y (the row is gone)
        {2, {1, 11},
         {"a:changed 0 1 11", "b:changed 0 1 11", "a:begin", "b:begin", "a:changed 0 1 11",
          "b:changed 0 1 11", "a:changed 1 2 20", "b:changed 1 2 20", "a:end", "b:end"},
         {{1, 11}, {2, 20}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        ObsInterpFunc f = ThreePoints();
        Trace trace;
        Recorder a("a", trace), b("b", trace);
        f.AddObserver(&a);
        f.AddObserver(&b);
        f.ReplacePoint(c.row, c.point);
        EXPECT_EQ(trace, c.trace);
        EXPECT_EQ(PointsOf(f.function), c.points);
    }
}

TEST(ObsInterpFunc, ReplacePointWithANanXThrowsAndLosesNothing)
{
    ObsInterpFunc f = ThreePoints();
    Trace trace;
    Recorder a("a", trace);
    f.AddObserver(&a);
    // Row 1 is valid, so only the NaN can cause the throw. Had the row been removed first, (2, 20)
    // would be missing from the points compared below.
    EXPECT_THROW(f.ReplacePoint(1, {std::nan(""), 1}), KTools::InterpFunc::RangeException);
    EXPECT_THROW(f.AddPoint({std::nan(""), 1}), KTools::InterpFunc::RangeException);
    EXPECT_EQ(PointsOf(f.function), (std::vector<Point>{{1, 10}, {2, 20}, {3, 30}}));
    EXPECT_TRUE(trace.empty());
}

TEST(ObsInterpFunc2D, StartsEmptyAndChangesWithoutTelling)
{
    ObsInterpFunc2D f;
    EXPECT_EQ(f.logX, 0);
    EXPECT_EQ(f.logY, 0);
    EXPECT_EQ(f.curves.Count(), 0);
    EXPECT_EQ(f.parameters.Count(), 0);
    EXPECT_EQ(f.rangeMode, 0);
    EXPECT_FALSE(f.suspended);
    EXPECT_EQ(f.observers.Count(), 0);

    Trace trace;
    Recorder a("a", trace);
    f.AddObserver(&a);
    // Set before the first curve is made, so that the check on curves[0] can tell the family's
    // flag from the default 0.
    f.logX = 1;
    // The parameter is the middle argument: this puts the point (1, 5) on the curve for 20.
    // Parameters arrive as 20, 10, 15 and must end up as 10, 15, 20; the second AddCurve for 10
    // finds its curve and adds none.
    f.SetValue(1, 20, 5);
    f.SetValue(2, 10, 6);
    f.AddCurve(15);
    f.AddCurve(10);
    EXPECT_TRUE(trace.empty());
    ASSERT_EQ(f.parameters.Count(), 3);
    EXPECT_EQ(f.parameters[0], 10);
    EXPECT_EQ(f.parameters[1], 15);
    EXPECT_EQ(f.parameters[2], 20);
    // Index 1 is the curve for 15, which AddCurve made without points.
    EXPECT_EQ(f.curves[1].points.Count(), 0);
    EXPECT_EQ(f.curves[0].logX, 1);  // new curves take the family's flags
}

TEST(ObsInterpFunc2D, NotifyAllGoesObserverByObserverAndLeavesBeginEndOutWhileSuspended)
{
    ObsInterpFunc2D f;
    f.SetValue(1, 10, 5);
    f.SetValue(2, 10, 6);
    f.SetValue(7, 20, 8);
    Trace trace;
    Recorder a("a", trace), b("b", trace);
    f.AddObserver(&a);
    f.AddObserver(&b);

    f.NotifyAll();
    // The second text reads as curve 0, point 1, x 2, parameter 10, y 6.
    const Trace points = {"changed 0 0 1 10 5", "changed 0 1 2 10 6", "changed 1 0 7 20 8"};
    Trace expected;
    for (const char* who : {"a:", "b:"}) {
        expected.push_back(std::string(who) + "begin");
        expected.push_back(std::string(who) + "cleared");
        // Here p is a std::string, so a plain character pointer can stand before it; the literals
        // above and below need the explicit std::string, as two character pointers cannot be
        // added.
        for (const std::string& p : points) expected.push_back(who + p);
        expected.push_back(std::string(who) + "end");
    }
    EXPECT_EQ(trace, expected);

    trace.clear();
    f.BeginUpdate();
    EXPECT_TRUE(f.suspended);
    f.NotifyAll();
    f.EndUpdate();
    EXPECT_FALSE(f.suspended);
    // BeginUpdate reaches both observers before NotifyAll starts, so the two begin entries now
    // stand together, and likewise the two end entries. Without suspension each observer had its
    // own pair around its points.
    expected = {"a:begin", "b:begin"};
    for (const char* who : {"a:", "b:"}) {
        expected.push_back(std::string(who) + "cleared");
        for (const std::string& p : points) expected.push_back(who + p);
    }
    expected.push_back("a:end");
    expected.push_back("b:end");
    EXPECT_EQ(trace, expected);
}

TEST(ObsInterpTable, CellChangeStoresThenTellsEveryObserver)
{
    ObsInterpTable t;
    Trace trace;
    Recorder a("a", trace), b("b", trace);
    t.AddObserver(&a);
    t.AddObserver(&b);
    t.SetCell(1, 2, 4.5);
    t.SetCell(1, 2, -1);
    EXPECT_EQ(trace, (Trace{"a:cell 1 2 4.5", "b:cell 1 2 4.5", "a:cell 1 2 -1", "b:cell 1 2 -1"}));
    ASSERT_NE(t.Cell(1, 2), nullptr);
    // The second SetCell replaced 4.5 under the same key. The key is ordered, so (2, 1) is a
    // different cell and still has no value.
    EXPECT_EQ(*t.Cell(1, 2), -1);
    EXPECT_EQ(t.Cell(2, 1), nullptr);
}

TEST(ObsFuncs, RemovingAnObserverTakesItsFirstEntryAndKeepsTheOrder)
{
    Trace trace;
    Recorder a("a", trace), b("b", trace), c("c", trace);
    ObsScatterFunc s;
    ObsInterpFunc f;
    ObsInterpFunc2D f2;
    ObsInterpTable t;
    // The list becomes a, b, c, b. Taking out the first b must leave a, c, b; taking out the last
    // would leave a, b, c, and the traces below would differ.
    for (Recorder* r : {&a, &b, &c, &b}) {
        s.AddObserver(r);
        f.AddObserver(r);
        f2.AddObserver(r);
        t.AddObserver(r);
    }
    s.RemoveObserver(&b);
    f.RemoveObserver(&b);
    f2.RemoveObserver(&b);
    t.RemoveObserver(&b);
    s.RemoveObserver(static_cast<ScatterFuncObserver*>(nullptr));  // not registered: ignored

    s.AddPoint({1, 1});
    f.AddPoint({1, 1});
    // This family has no curves, and BeginUpdate alone is enough to show the order of its
    // observers.
    f2.BeginUpdate();
    t.SetCell(0, 0, 1);
    EXPECT_EQ(trace, (Trace{"a:added 1 1", "c:added 1 1", "b:added 1 1",
                            "a:added 1 1", "c:added 1 1", "b:added 1 1",
                            "a:begin", "c:begin", "b:begin",
                            "a:cell 0 0 1", "c:cell 0 0 1", "b:cell 0 0 1"}));
}

}  // namespace
