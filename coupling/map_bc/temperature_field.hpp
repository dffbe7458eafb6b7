#pragma once
// KTools::TemperatureField: the temperature of every node of an FE model in one load step, as the
// step's node-temperature conditions give it together with the defaults the decks leave the
// other nodes at, and its value at a place inside an element. One reading for the mapping onto a
// cracked model and for the check of what the mapping carried. Reads the model only; owns
// nothing. Model temperature units.
#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
#include "ktools/fem/fem_model.hpp"

namespace KTools {

class TemperatureField {
public:
    /// One node's temperature and the condition that gave it.
    struct NodeValue {
        double value = 0.0;
        int conditionId = -1;
    };
    using Values = Dict<int, NodeValue>;

    /// Whether the condition gives node temperatures: one value or a value table (types 16 and
    /// 17) on a node set or a single node.
    static bool IsNodeTemperature(const FemModel::BoundCond& bc);
    /// Whether it is one temperature of the whole model (type 17 on the set of every node): the
    /// format's default for the nodes the step names no other temperature for (BFUNIF, TUNIF,
    /// TEMPD, BF on ALL, an initial condition on every node).
    static bool IsWholeModel(const FemModel& model, const FemModel::BoundCond& bc);
    /// Whether load step `step` holds a node temperature that is not of the whole model: a field
    /// on part of the nodes or varying over them.
    static bool HasPartialField(const FemModel& model, int step);

    /// Every node of the model's node tables (mesh and reference nodes) that load step `step`
    /// gives a temperature, with the step's scales applied: first its whole-model temperatures
    /// (a default of the nodes given none, "bf_unif_temp", under a value of every node), then its
    /// other node temperatures in step order, a later one overriding an earlier one at the same
    /// node (as the decks' temperature lines do). A node the step names none for keeps the base state's (step
    /// 0: the initial conditions), and, failing that, the uniform temperature the deck gave
    /// outside any load step (the base state's "bf_unif_temp"), and, failing that, 0 (condition
    /// -1), the analysis codes' own default. Where neither the step nor the base state gives a
    /// node temperature, no node has one.
    static Values StepValues(const FemModel& model, int step);

    /// The field's value at a point of an element from its nodes' values and the shape functions
    /// there (N[k] for nodes[k], count of them): a node without a temperature counts as 0, the
    /// analysis codes' own default, where its neighbours have one. False when none of the
    /// element's nodes has one. source: the condition of the node that weighs most.
    static bool Interpolate(const Values& values, const List<int>& nodes, const double* N, int count, double& value,
                            int& source);
};

}  // namespace KTools
