// The nodal temperature field of a load step as the decks give it: the step's values on the
// nodes it names, the whole model's temperature (its default) on the others whatever the order
// the deck gave them in, the base state where the step names none, 0 where the deck gives no
// default (the analysis codes' own), and no temperature where the model gives none.
#include "coupling/map_bc/temperature_field.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "ktools/fem/bound_cond.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/named_values.hpp"

namespace {

using KTools::FemModel;
using KTools::TemperatureField;
using BC = FemModel::BoundCond;
using NodeMap = std::map<int, double>;

// Six nodes 1..6; node set "LEFT" holds 1 and 2.
FemModel SixNodes()
{
    FemModel model;
    for (int id = 1; id <= 6; ++id) model.AddNode(id, KTools::Vec3D(id, 0, 0), 0);
    model.GetOrAddNodeSet(FemModel::kAllNodesSetName);
    model.GetOrAddNodeSet("LEFT")->AddIds(KTools::List<int>{1, 2}, false);
    model.AddLoadStep();
    return model;
}

void Attach(FemModel& model, int step, const BC& bc, double scale = 1.0)
{
    while (model.loadSteps.Count() <= step) model.AddLoadStep();
    model.loadSteps[step].conditionIds.Append(bc.id);
    model.loadSteps[step].conditionScales.Append(scale);
}

void Uniform(FemModel& model, int step, double value)
{
    BC* bc = model.AddBoundCond(BC::kTemp, BC::kTargetNodeSet, 0);
    bc->value[0] = value;
    Attach(model, step, *bc);
}

// A uniform temperature that is only the default of the nodes given none (BFUNIF, TUNIF).
void Default(FemModel& model, int step, double value)
{
    BC* bc = model.AddBoundCond(BC::kTemp, BC::kTargetNodeSet, 0);
    bc->value[0] = value;
    FemModel::SetFloatValue(bc->values.Ensure(), "bf_unif_temp", value);
    Attach(model, step, *bc);
}

void OnLeft(FemModel& model, int step, double value)
{
    BC* bc = model.AddBoundCond(BC::kTemp, BC::kTargetNodeSet, model.FindNodeSet("LEFT")->id);
    bc->value[0] = value;
    Attach(model, step, *bc);
}

void Table(FemModel& model, int step, const NodeMap& values, double scale = 1.0)
{
    FemModel::IdSet* all = model.FindNodeSetById(0);
    KTools::Dict<int, double> table;
    for (const auto& [node, t] : values) table.Insert(node, t);
    all->valueTables.Append(table);
    BC* bc = model.AddBoundCond(BC::kTempTable, BC::kTargetNodeSet, 0);
    bc->hasTable = 1;
    bc->tableIndex = all->valueTables.Count() - 1;
    Attach(model, step, *bc, scale);
}

NodeMap Values(const FemModel& model, int step)
{
    NodeMap out;
    const TemperatureField::Values values = TemperatureField::StepValues(model, step);
    for (auto it = values.Begin(); it.Valid(); it.Next()) out[it.Key()] = it.Value().value;
    return out;
}

TEST(TemperatureField, StepValuesTakeTheDecksDefaults)
{
    struct Case {
        const char* name;
        void (*build)(FemModel&);
        int step;
        NodeMap expected;
        bool partial;
    };
    const Case cases[] = {
        {"a table on part of the nodes and no default: the others are at 0",
         [](FemModel& m) { Table(m, 1, {{1, 50.0}, {4, 60.0}}); }, 1,
         {{1, 50.0}, {2, 0.0}, {3, 0.0}, {4, 60.0}, {5, 0.0}, {6, 0.0}}, true},
        {"a default after the table still leaves the table's nodes theirs",
         [](FemModel& m) {
             Table(m, 1, {{1, 50.0}, {4, 60.0}});
             Uniform(m, 1, 20.0);
         },
         1, {{1, 50.0}, {2, 20.0}, {3, 20.0}, {4, 60.0}, {5, 20.0}, {6, 20.0}}, true},
        {"a set's value, then a table over it: the later wins",
         [](FemModel& m) {
             OnLeft(m, 1, 70.0);
             Table(m, 1, {{2, 80.0}});
         },
         1, {{1, 70.0}, {2, 80.0}, {3, 0.0}, {4, 0.0}, {5, 0.0}, {6, 0.0}}, true},
        {"the step's scale",
         [](FemModel& m) { Table(m, 1, {{3, 10.0}}, 2.5); }, 1,
         {{1, 0.0}, {2, 0.0}, {3, 25.0}, {4, 0.0}, {5, 0.0}, {6, 0.0}}, true},
        {"a step naming part of the nodes keeps the base state's elsewhere",
         [](FemModel& m) {
             Uniform(m, 0, 15.0);
             OnLeft(m, 1, 90.0);
         },
         1, {{1, 90.0}, {2, 90.0}, {3, 15.0}, {4, 15.0}, {5, 15.0}, {6, 15.0}}, true},
        {"the deck's uniform temperature outside any load step",
         [](FemModel& m) {
             FemModel::SetFloatValue(m.loadSteps[0].values.Ensure(), "bf_unif_temp", 22.0);
             Table(m, 1, {{6, 40.0}});
         },
         1, {{1, 22.0}, {2, 22.0}, {3, 22.0}, {4, 22.0}, {5, 22.0}, {6, 40.0}}, true},
        // A value on every node (BF on ALL) leaves the default no node; whichever comes first.
        {"a default after a value on every node",
         [](FemModel& m) {
             Uniform(m, 1, 30.0);
             Default(m, 1, 50.0);
         },
         1, {{1, 30.0}, {2, 30.0}, {3, 30.0}, {4, 30.0}, {5, 30.0}, {6, 30.0}}, false},
        {"a default before a value on every node, a table over both",
         [](FemModel& m) {
             Default(m, 1, 50.0);
             Uniform(m, 1, 30.0);
             Table(m, 1, {{2, 80.0}});
         },
         1, {{1, 30.0}, {2, 80.0}, {3, 30.0}, {4, 30.0}, {5, 30.0}, {6, 30.0}}, true},
        {"one temperature of the whole model is no partial field",
         [](FemModel& m) { Uniform(m, 1, 30.0); }, 1,
         {{1, 30.0}, {2, 30.0}, {3, 30.0}, {4, 30.0}, {5, 30.0}, {6, 30.0}}, false},
        {"a base state on part of the nodes and a step naming none: the others at 0",
         [](FemModel& m) {
             OnLeft(m, 0, 40.0);
             m.AddLoadStep();
         },
         2, {{1, 40.0}, {2, 40.0}, {3, 0.0}, {4, 0.0}, {5, 0.0}, {6, 0.0}}, false},
        {"no node temperature in the step or the base state: no node has one", [](FemModel&) {}, 1, {}, false},
        // A pilot the model keeps as a reference node alone is a node of the deck all the same.
        {"reference nodes: the whole model's value, a node's own where named",
         [](FemModel& m) {
             m.AddRefNode(7, KTools::Vec3D(7, 0, 0));
             m.AddRefNode(8, KTools::Vec3D(8, 0, 0));
             Uniform(m, 1, 30.0);
             Table(m, 1, {{7, 45.0}});
         },
         1, {{1, 30.0}, {2, 30.0}, {3, 30.0}, {4, 30.0}, {5, 30.0}, {6, 30.0}, {7, 45.0}, {8, 30.0}}, true},
        {"a reference node left at the default 0",
         [](FemModel& m) {
             m.AddRefNode(7, KTools::Vec3D(7, 0, 0));
             Table(m, 1, {{1, 10.0}});
         },
         1, {{1, 10.0}, {2, 0.0}, {3, 0.0}, {4, 0.0}, {5, 0.0}, {6, 0.0}, {7, 0.0}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FemModel model = SixNodes();
        c.build(model);
        EXPECT_EQ(Values(model, c.step), c.expected);
        EXPECT_EQ(TemperatureField::HasPartialField(model, c.step), c.partial);
    }
}

// Inside an element, a node without a temperature counts as 0 beside nodes with one; an element
// none of whose nodes has one gives none.
TEST(TemperatureField, InterpolationTakesTheNodesThatHaveOne)
{
    TemperatureField::Values values;
    values.Insert(1, TemperatureField::NodeValue{10.0, 7});
    values.Insert(2, TemperatureField::NodeValue{30.0, 8});
    const double N[3] = {0.25, 0.5, 0.25};
    double value = -1.0;
    int source = -2;
    ASSERT_TRUE(TemperatureField::Interpolate(values, KTools::List<int>{1, 2, 3}, N, 3, value, source));
    EXPECT_DOUBLE_EQ(value, 0.25 * 10.0 + 0.5 * 30.0);
    EXPECT_EQ(source, 8);
    value = -1.0;
    EXPECT_FALSE(TemperatureField::Interpolate(values, KTools::List<int>{4, 5, 6}, N, 3, value, source));
    EXPECT_EQ(value, -1.0);
}

}  // namespace
