// The observed table of doubles: the row rules of SetValue and the notifications, counted and
// ordered by a recording observer.
#include "gui/base/obs_float_table.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

struct Recorder : FloatTableObserver {
    std::string name;
    std::vector<std::string>* log;
    Recorder(std::string n, std::vector<std::string>* l) : name(std::move(n)), log(l) {}
    void CellChanged(ObsFloatTable*, int row, int col, double value) override
    {
        log->push_back(name + " cell " + std::to_string(row) + "," + std::to_string(col) + "=" +
                       std::to_string(int(value)));
    }
    void RowAppended(ObsFloatTable*) override { log->push_back(name + " row"); }
    void Reset(ObsFloatTable*) override { log->push_back(name + " reset"); }
    void BeginUpdate(ObsFloatTable*) override { log->push_back(name + " begin"); }
    void EndUpdate(ObsFloatTable*) override { log->push_back(name + " end"); }
};

std::vector<double> Row(const ObsFloatTable& t, int r)
{
    std::vector<double> v;
    for (int j = 0; j < t.RowLength(r); ++j) v.push_back(t.GetValue(r, j));
    return v;
}

TEST(ObsFloatTable, SetValueAppendsExtendsOrReplacesAndKeepsOtherCells)
{
    ObsFloatTable t;
    t.AppendRow();
    t.AppendRow();
    t.SetValue(0, 0, 1.5);                 // append at the end
    t.SetValue(1, 0, -2.0);
    t.SetValue(0, 3, 7.0);                 // beyond the end: copies of the value
    EXPECT_EQ(Row(t, 0), (std::vector<double>{1.5, 7.0, 7.0, 7.0}));
    t.SetValue(0, 2, 4.0);                 // replace inside
    EXPECT_EQ(Row(t, 0), (std::vector<double>{1.5, 7.0, 4.0, 7.0}));
    EXPECT_EQ(Row(t, 1), (std::vector<double>{-2.0}));
    t.SetValue(1, 5, 3.0);                 // growing one row leaves the cells it held
    EXPECT_EQ(Row(t, 1), (std::vector<double>{-2.0, 3.0, 3.0, 3.0, 3.0, 3.0}));
    EXPECT_EQ(Row(t, 0), (std::vector<double>{1.5, 7.0, 4.0, 7.0}));
    EXPECT_EQ(t.GetValue(0, -1), 7.0);     // negative indices count from the end
    EXPECT_EQ(t.NumRows(), 2);
}

TEST(ObsFloatTable, EachSetterNotifiesEveryObserverOnceInOrder)
{
    std::vector<std::string> log;
    Recorder a("a", &log), b("b", &log);
    ObsFloatTable t;
    t.AddObserver(&a);
    t.AddObserver(&b);
    t.BeginUpdate();
    t.Clear();
    t.AppendRow();
    t.SetValue(0, 3, 7.0);  // one announcement for the cell asked, not one per copy
    t.EndUpdate();
    EXPECT_EQ(log, (std::vector<std::string>{"a begin", "b begin", "a reset", "b reset", "a row", "b row",
                                             "a cell 0,3=7", "b cell 0,3=7", "a end", "b end"}));
    EXPECT_EQ(t.NumRows(), 1);
    t.Clear();
    EXPECT_EQ(t.NumRows(), 0);
}

TEST(ObsFloatTable, RemoveObserverTakesFirstOccurrenceAndKeepsOrder)
{
    std::vector<std::string> log;
    Recorder a("a", &log), b("b", &log), c("c", &log);
    ObsFloatTable t;
    t.AddObserver(&a);
    t.AddObserver(&b);
    t.AddObserver(&c);
    t.AddObserver(&a);
    t.RemoveObserver(&a);
    t.RemoveObserver(&b);
    t.AppendRow();
    EXPECT_EQ(log, (std::vector<std::string>{"c row", "a row"}));
}

}  // namespace
