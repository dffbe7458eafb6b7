/*
 * Checks what an observed check list tells its observers and that the call comes before the change
 * is stored. Each notice becomes one line of text that also holds the state of the list at that
 * moment, and the cases compare whole traces with literal lines. Two recorders write to one trace,
 * which makes the order between observers visible as well.
 */
#include "gui/base/observed/obs_check_list.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// One line per call: the list, kind, index, the value pointed to, the flag, and what the list
// held when the call came (count; flag of the entry named), so "told before" is checked too.
struct Recorder : CheckListObserver<double> {
    explicit Recorder(std::string name) : name(std::move(name)) {}
    void Update(ObsCheckList<double>* list, int kind, int index, double* value, bool checked) override
    {
        char line[160];
        std::snprintf(line, sizeof line, "%s %d %d %g %d count=%d", name.c_str(), kind, index, *value, int(checked),
                      list->Count());
        std::string text = line;
        // An index of -1 names no entry in a notice, but Checked(-1) would read the last one, so
        // the old flag is added only for real indexes.
        if (index >= 0) text += " was=" + std::to_string(int(list->Checked(index)));
        trace->push_back(text);
        lists.push_back(list);
    }
    std::string name;
    // Has to be set before the first notice, because Update writes through it unchecked.
    std::vector<std::string>* trace = nullptr;
    std::vector<ObsCheckList<double>*> lists;
};

// The list keeps the addresses of a and b, so the three live and move nowhere apart; the fixture
// cannot be copied because the list cannot.
struct Fixture {
    Fixture()
    {
        a.trace = &trace;
        b.trace = &trace;
        list.AddObserver(&a);
        list.AddObserver(&b);
    }
    ObsCheckList<double> list;
    std::vector<std::string> trace;
    Recorder a{"a"}, b{"b"};
};

TEST(ObsCheckList, AppendTellsEveryObserverBeforeAppending)
{
    Fixture f;
    f.list.Append(1.5, true);
    f.list.Append(-0.25, false);
    const std::vector<std::string> expected = {
        "a 2 -1 1.5 1 count=0",   "b 2 -1 1.5 1 count=0",
        "a 2 -1 -0.25 0 count=1", "b 2 -1 -0.25 0 count=1",
    };
    EXPECT_EQ(f.trace, expected);
    ASSERT_EQ(f.list.Count(), 2);
    EXPECT_EQ(f.list.Value(0), 1.5);
    EXPECT_TRUE(f.list.Checked(0));
    EXPECT_EQ(f.list.Value(-1), -0.25);
    EXPECT_FALSE(f.list.Checked(-1));
    for (auto* l : f.a.lists) EXPECT_EQ(l, &f.list);
}

TEST(ObsCheckList, ClearTellsZeroThenEmptiesBothLists)
{
    Fixture f;
    f.list.Append(3.0, true);
    f.trace.clear();
    f.list.Clear();
    const std::vector<std::string> expected = {"a 0 -1 0 0 count=1", "b 0 -1 0 0 count=1"};
    EXPECT_EQ(f.trace, expected);
    EXPECT_EQ(f.list.Count(), 0);
    // Both lists emptied: a new entry stands at index 0 with its own flag.
    f.list.Append(7.0, false);
    ASSERT_EQ(f.list.Count(), 1);
    EXPECT_FALSE(f.list.Checked(0));
    EXPECT_EQ(f.list.Value(0), 7.0);
}

TEST(ObsCheckList, SetCheckedTellsOnlyChangesBeforeStoring)
{
    struct Case {
        bool start, set;
        std::vector<std::string> expected;
    };
    // Setting false to true on entry 1 gives the line "1 1 2.5 1 count=2 was=0": kind, index,
    // value, new flag, and the old flag still in the list.
    const Case cases[] = {
        {false, false, {}},
        {true, true, {}},
        {false, true, {"a 1 1 2.5 1 count=2 was=0", "b 1 1 2.5 1 count=2 was=0"}},
        {true, false, {"a 1 1 2.5 0 count=2 was=1", "b 1 1 2.5 0 count=2 was=1"}},
    };
    for (const Case& c : cases) {
        Fixture f;
        // Entry 0 starts with the opposite flag, so a write to the wrong index would show.
        f.list.Append(9.0, !c.start);
        f.list.Append(2.5, c.start);
        f.trace.clear();
        f.list.SetChecked(1, c.set);
        EXPECT_EQ(f.trace, c.expected) << c.start << " -> " << c.set;
        EXPECT_EQ(f.list.Checked(1), c.set);
        EXPECT_EQ(f.list.Checked(0), !c.start);  // the other entry keeps its flag
    }
}

TEST(ObsCheckList, BatchBeginAndEndCarryNoEntry)
{
    Fixture f;
    f.list.Append(4.0, true);
    f.trace.clear();
    f.list.BeginUpdate();
    double zero = 0.0;
    // The end of a batch is sent through Notify by the list's user. It needs a real double to
    // point to, as the recorder reads the value.
    f.list.Notify(ObsCheckList<double>::kEndUpdate, -1, &zero, false);
    const std::vector<std::string> expected = {"a 4 -1 0 0 count=1", "b 4 -1 0 0 count=1", "a 5 -1 0 0 count=1",
                                               "b 5 -1 0 0 count=1"};
    EXPECT_EQ(f.trace, expected);
    EXPECT_TRUE(f.list.Checked(0));
    EXPECT_EQ(f.list.Value(0), 4.0);
}

TEST(ObsCheckList, RemovedObserverHearsNothingAndManyObserversKeepTheirOrder)
{
    ObsCheckList<double> list;
    std::vector<std::string> trace;
    std::vector<Recorder> recorders;
    for (int i = 0; i < 14; ++i) recorders.emplace_back(std::string(1, char('a' + i)));  // past the inline six
    // Addresses are taken only once the vector is full, since growing it could move the recorders
    // and leave the list with stale pointers.
    for (auto& r : recorders) {
        r.trace = &trace;
        list.AddObserver(&r);
    }
    list.RemoveObserver(&recorders[3]);
    list.Append(1.0, false);
    ASSERT_EQ(trace.size(), 13u);
    std::string order;
    // The first character of a line is the recorder's one-letter name; the recorder at index 3, d,
    // is the one missing.
    for (const auto& line : trace) order += line[0];
    EXPECT_EQ(order, "abcefghijklmn");
}

}  // namespace
