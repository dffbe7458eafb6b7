// Clean-ups that shrink the node table: removing the nodes nothing needs, and collapsing
// quadratic solid elements to linear ones with their mid-side nodes removed.
#include "ktools/fem/constraint.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/faces/retyped_faces.hpp"

namespace KTools {

namespace {

using IdSet = FemModel::IdSet;

// The *NCOPY reader's node sets (FemModel::kFromNcopyValueName): their nodes have no element
// yet and must stay.

void InsertSetNodes(const IdSet& nodeSet, Dict<int, int>& needed)
{
    IdSet::Iterator it;
    nodeSet.NewNodeIterator(it);
    for (it.First(); it.More(); it.Next()) needed.Insert(it.Current());
}

// The linear type of a quadratic solid type and the number of mid-side ids it drops; false for
// every other type.
bool LinearCounterpart(FemModel::ElemType type, FemModel::ElemType& linear, int& dropped)
{
    switch (type) {
    case FemModel::kTet10: linear = FemModel::kTet4; dropped = 6; return true;
    case FemModel::kPyramid13: linear = FemModel::kPyramid5; dropped = 8; return true;
    case FemModel::kWedge15: linear = FemModel::kWedge6; dropped = 9; return true;
    case FemModel::kBrick20: linear = FemModel::kBrick8; dropped = 12; return true;
    default: return false;
    }
}

}  // namespace

void FemModel::RemoveUnusedNodes()
{
    Dict<int, int> needed;
    for (auto it = elems.Begin(); it.Valid(); it.Next())
        for (const int nodeId : it.Value().nodes) needed.Insert(nodeId);
    for (auto it = otherElems.Begin(); it.Valid(); it.Next())
        for (const int nodeId : it.Value().nodes) needed.Insert(nodeId);
    for (auto it = refNodes.Begin(); it.Valid(); it.Next()) needed.Insert(it.Key());
    for (auto it = nodeSets.Begin(); it.Valid(); it.Next()) {
        const IdSet& set = it.Value();
        if (set.values && set.values->Contains(FemModel::kFromNcopyValueName)) InsertSetNodes(set, needed);
    }
    // Equations, constraints and coupled node sets name their nodes by id: removing one of
    // those nodes would leave the record pointing at nothing when the model is written.
    for (auto it = equations.Begin(); it.Valid(); it.Next())
        for (const int nodeId : it.Value().nodes) needed.Insert(nodeId);
    for (auto it = constraints.Begin(); it.Valid(); it.Next()) {
        const Constraint& constraint = it.Value();
        for (const int nodeId : constraint.nodes) needed.Insert(nodeId);
        for (const int nodeId : constraint.secondNodes) needed.Insert(nodeId);
        for (const int nodeId : constraint.thirdNodes) needed.Insert(nodeId);
    }
    for (auto it = coupledNodeSets.Begin(); it.Valid(); it.Next()) {
        const CoupledNodeSet& coupled = it.Value();
        for (const String* name : {&coupled.lowNodeSet, &coupled.highNodeSet, &coupled.nodeSet}) {
            if (name->IsEmpty()) continue;
            if (const IdSet* set = FindNodeSet(*name)) InsertSetNodes(*set, needed);
        }
    }

    List<int> unused;
    for (auto it = nodes.Begin(); it.Valid(); it.Next())
        if (!needed.Contains(it.Key())) unused.Append(it.Key());
    for (const int nodeId : unused) {
        derivedTablesCurrent = false;
        nodes.Remove(nodeId);
    }
}

void FemModel::CollapseToLinear(const Dict<int, int>& midsideNodes)
{
    Dict<int, int> oldTypes;
    for (auto it = elems.Begin(); it.Valid(); it.Next()) {
        Elem& elem = it.Value();
        ElemType linear = elem.type;
        int dropped = 0;
        if (!LinearCounterpart(elem.type, linear, dropped)) continue;
        oldTypes.Insert(it.Key(), elem.type);
        elem.type = linear;
        for (int k = 0; k < dropped && elem.nodes.Count() > 0; ++k) elem.nodes.Remove(elem.nodes.Count() - 1);
    }
    for (auto it = midsideNodes.Begin(); it.Valid(); it.Next()) nodes.Remove(it.Key());
    derivedTablesCurrent = false;
    // The linear classes may number their faces otherwise (the pyramids do): loads and crack
    // faces must stay on the same corners.
    RemapFacesOfRetypedElems(*this, oldTypes);
}

}  // namespace KTools
