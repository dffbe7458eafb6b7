#include "gui/base/enable_groups.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

// A stand-in widget: -1 until the group first switches it.
struct FakeWidget {
    int state = -1;
    void enable() { state = 1; }
    void disable() { state = 0; }
};

// One watched value and the values it runs through in a truth table.
struct Watched {
    std::string name;
    std::vector<std::function<void()>> set;  // one setter per value of the domain
};

// What the widgets of one group must show for the current value indices.
struct Expectation {
    FakeWidget* widget;
    std::function<bool(const std::vector<int>&)> holds;
    std::string formula;
};

std::string Describe(const std::vector<Watched>& vars, const std::vector<int>& at)
{
    std::string text;
    for (std::size_t v = 0; v < vars.size(); ++v) text += vars[v].name + "#" + std::to_string(at[v]) + " ";
    return text;
}

// Sets one watched value and checks every widget against its formula.
void SetAndCheck(std::vector<Watched>& vars, std::vector<int>& at, std::size_t v, int value,
                 const std::vector<Expectation>& expect)
{
    at[v] = value;
    vars[v].set[value]();
    for (const Expectation& e : expect)
        ASSERT_EQ(e.widget->state, e.holds(at) ? 1 : 0) << e.formula << " after setting " << vars[v].name
                                                         << " in " << Describe(vars, at);
}

// Every combination of values, each reached by single changes, and from each combination every
// single change away and back: the widgets follow the formula after each one. Before the table
// every value is set once in the given order, so nested groups have had their first application.
void RunTruthTable(std::vector<Watched> vars, const std::vector<Expectation>& expect)
{
    std::vector<int> at(vars.size(), 0);
    for (std::size_t v = 0; v < vars.size(); ++v) vars[v].set[0]();
    std::vector<int> combo(vars.size(), 0);
    for (;;) {
        for (std::size_t v = 0; v < vars.size(); ++v) {
            if (at[v] != combo[v]) SetAndCheck(vars, at, v, combo[v], expect);
        }
        // Setting the values already held re-applies every group.
        for (const Expectation& e : expect) e.widget->state = -1;
        for (std::size_t v = 0; v + 1 < vars.size(); ++v) vars[v].set[at[v]]();
        SetAndCheck(vars, at, vars.size() - 1, at.back(), expect);
        for (std::size_t v = 0; v < vars.size(); ++v) {
            for (int k = 0; k < static_cast<int>(vars[v].set.size()); ++k) {
                if (k == combo[v]) continue;
                SetAndCheck(vars, at, v, k, expect);
                SetAndCheck(vars, at, v, combo[v], expect);
            }
        }
        std::size_t v = 0;
        while (v < vars.size() && ++combo[v] == static_cast<int>(vars[v].set.size())) combo[v++] = 0;
        if (v == vars.size()) break;
    }
}

Watched BoolVar(const std::string& name, ObsBool& b)
{
    return {name, {[&b] { b.Set(false); }, [&b] { b.Set(true); }}};
}

Watched IntVar(const std::string& name, ObsInt& i, const std::vector<int>& domain)
{
    Watched w{name, {}};
    for (int value : domain) w.set.push_back([&i, value] { i.Set(value); });
    return w;
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(EnableGroupTruthTable, SingleBoolAndNotGroups)
{
    ObsBool b;
    FakeWidget onWhileTrue, onWhileFalse;
    KELEnableGroupObs obs(b);
    obs.AddWidget(&onWhileTrue);
    KELEnableNotGroupObs notGroup(b);
    notGroup.AddWidget(&onWhileFalse);
    RunTruthTable({BoolVar("b", b)}, {{&onWhileTrue, [](auto& v) { return v[0] == 1; }, "Obs(b)"},
                                      {&onWhileFalse, [](auto& v) { return v[0] == 0; }, "Not(b)"}});
}

TEST(EnableGroupTruthTable, IntRangeGroups)
{
    ObsInt i;
    const std::vector<int> domain = {-1, 0, 1, 2, 3, 4};
    FakeWidget range13, only2;
    KELEnableGroupObs inRange(i, 1, 3);
    inRange.AddWidget(&range13);
    KELEnableGroupObs single(i, 2, -1);  // a negative high means high = low
    single.AddWidget(&only2);
    EXPECT_EQ(single.high, 2);
    RunTruthTable({IntVar("i", i, domain)},
                  {{&range13, [&](auto& v) { return domain[v[0]] >= 1 && domain[v[0]] <= 3; }, "1<=i<=3"},
                   {&only2, [&](auto& v) { return domain[v[0]] == 2; }, "i==2"}});
}

TEST(EnableGroupTruthTable, AndOfIntBoolAndDoubleConditions)
{
    ObsInt mode;
    ObsBool flag;
    ObsDouble x;
    const std::vector<int> modes = {0, 1, 2};
    const std::vector<double> xs = {0.0, -2.5, kNaN};  // NaN counts as not 0
    FakeWidget w;
    KELEnableAndGroupObs group;
    group.AddIntCondition(mode, 1);
    group.AddBoolCondition(flag);
    group.AddDoubleCondition(x);
    group.AddWidget(&w);
    Watched xVar{"x", {}};
    for (double value : xs) xVar.set.push_back([&x, value] { x.Set(value); });
    RunTruthTable({IntVar("mode", mode, modes), BoolVar("flag", flag), xVar},
                  {{&w, [](auto& v) { return v[0] == 1 && v[1] == 1 && v[2] != 0; }, "mode==1 && flag && x!=0"}});
}

TEST(EnableGroupTruthTable, OrOfIntAndBoolConditions)
{
    ObsInt mode;
    ObsBool a, b;
    FakeWidget w;
    KELEnableOrGroupObs group;
    group.AddIntCondition(mode, 2);
    group.AddBoolCondition(a);
    group.AddBoolCondition(b);
    group.AddWidget(&w);
    RunTruthTable({IntVar("mode", mode, {0, 2, 5}), BoolVar("a", a), BoolVar("b", b)},
                  {{&w, [](auto& v) { return v[0] == 1 || v[1] == 1 || v[2] == 1; }, "mode==2 || a || b"}});
}

// The precision controls of a table page: a Not group on "a column is selected" drives an And
// group on (mode == 1, custom); and an Or group drives an Obs-range leaf through a second And.
TEST(EnableGroupTruthTable, TwoLevelNesting)
{
    ObsBool selected, custom, a, b;
    ObsInt mode, level;
    FakeWidget outer, inner, orOuter, leaf;
    KELEnableNotGroupObs notSelected(selected);
    notSelected.AddWidget(&outer);
    KELEnableAndGroupObs precision;
    precision.AddIntCondition(mode, 1);
    precision.AddBoolCondition(custom);
    precision.AddWidget(&inner);
    notSelected.AddChildGroup(&precision);

    KELEnableOrGroupObs either;
    either.AddBoolCondition(a);
    either.AddBoolCondition(b);
    either.AddWidget(&orOuter);
    KELEnableAndGroupObs ranged;
    ranged.AddIntCondition(level, 3);
    ranged.AddWidget(&leaf);
    either.AddChildGroup(&ranged);
    EXPECT_EQ(precision.targets[-1], 1) << "a child slot's placeholder is the parent's condition count";
    EXPECT_EQ(either.childSlots[0], 1);

    // The selection first, so that the parents have applied once.
    RunTruthTable({BoolVar("selected", selected), IntVar("mode", mode, {0, 1, 2}), BoolVar("custom", custom),
                   BoolVar("a", a), BoolVar("b", b), IntVar("level", level, {2, 3})},
                  {{&outer, [](auto& v) { return v[0] == 0; }, "!selected"},
                   {&inner, [](auto& v) { return v[0] == 0 && v[1] == 1 && v[2] == 1; },
                    "!selected && mode==1 && custom"},
                   {&orOuter, [](auto& v) { return v[3] == 1 || v[4] == 1; }, "a || b"},
                   {&leaf, [](auto& v) { return (v[3] == 1 || v[4] == 1) && v[5] == 1; }, "(a || b) && level==3"}});
}

TEST(EnableGroupEdges, EmptyGroupsApplyTheirNeutralState)
{
    FakeWidget andW, orW;
    KELEnableAndGroupObs andGroup;
    KELEnableOrGroupObs orGroup;
    andGroup.AddWidget(&andW);
    orGroup.AddWidget(&orW);
    andGroup.Apply(false);  // the argument is ignored: the AND of no conditions
    orGroup.Apply(true);    // the argument is ignored: the OR of no conditions
    EXPECT_EQ(andW.state, 1);
    EXPECT_EQ(orW.state, 0);
}

TEST(EnableGroupEdges, WiringAppliesNothingAndAChildStartsAsIfItsParentWereOn)
{
    ObsBool parentValue(false), childValue(true);
    FakeWidget parentW, childW;
    KELEnableGroupObs parent(parentValue);
    KELEnableAndGroupObs child;
    child.AddBoolCondition(childValue);
    child.AddWidget(&childW);
    parent.AddWidget(&parentW);
    parent.AddChildGroup(&child);
    EXPECT_EQ(parentW.state, -1);
    EXPECT_EQ(childW.state, -1);
    childValue.Set(true);
    EXPECT_EQ(childW.state, 1) << "the parent has not applied yet: its slot in the child is still true";
    parentValue.Set(false);
    EXPECT_EQ(childW.state, 0);
    EXPECT_EQ(parentW.state, 0);
}

TEST(EnableGroupEdges, AGroupGoneIsNeverToldAgain)
{
    ObsBool value;
    ObsInt number;
    FakeWidget parentW;
    auto parent = std::make_unique<KELEnableGroupObs>(value);
    parent->AddWidget(&parentW);
    {
        auto group = std::make_unique<KELEnableAndGroupObs>();
        group->AddBoolCondition(value);
        group->AddIntCondition(number, 4);
        parent->AddChildGroup(group.get());
    }  // destroyed while still watching both values and linked as a child
    EXPECT_EQ(value.observers.Count(), 1);
    EXPECT_EQ(number.observers.Count(), 0);
    value.Set(true);  // under the address sanitizer a stale observer or child would be caught here
    number.Set(4);
    EXPECT_EQ(parentW.state, 1);
    EXPECT_EQ(parent->children.Count(), 0);
    EXPECT_EQ(parent->childSlots.Count(), 0);

    // The other order: the parent goes first, the child lives on and still follows its value.
    ObsBool own;
    FakeWidget childW;
    KELEnableAndGroupObs child;
    child.AddBoolCondition(own);
    child.AddWidget(&childW);
    parent->AddChildGroup(&child);
    parent.reset();
    value.Set(false);
    own.Set(true);
    EXPECT_EQ(childW.state, 1);
}

TEST(EnableGroupEdges, AValueGoneFirstLeavesTheGroupSound)
{
    FakeWidget w;
    auto group = std::make_unique<KELEnableOrGroupObs>();
    {
        ObsBool shortLived;
        group->AddBoolCondition(shortLived);
        group->AddWidget(&w);
        shortLived.Set(true);
    }
    EXPECT_EQ(w.state, 1);
    group.reset();  // must not touch the value that is gone
}

}  // namespace
