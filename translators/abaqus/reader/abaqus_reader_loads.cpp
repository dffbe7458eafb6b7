// *BOUNDARY and *CLOAD: boundary conditions and concentrated loads of the current step, made
// on node sets of the current model (a set of the block's nodes per degree of freedom, or the
// sets the lines name).
#include <algorithm>
#include <cctype>
#include <cmath>

#include "ktools/base/c_numbers.hpp"
#include "ktools/fem/bound_cond.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/named_values.hpp"
#include "translators/abaqus/reader/abaqus_model_reader.hpp"
#include "translators/common/deck_numbers.hpp"
#include "ktools/fem/model_value_names.hpp"

namespace Names = ModelValueNames;

using KTools::Dict;
using KTools::FemModel;
using KTools::List;
using KTools::String;
using BoundCond = KTools::FemModel::BoundCond;

namespace {

constexpr unsigned kComponentBits[6] = {BoundCond::kX, BoundCond::kY, BoundCond::kZ,
                                        BoundCond::kRX, BoundCond::kRY, BoundCond::kRZ};

bool StartsWithDigit(const String& field) { return std::isdigit(static_cast<unsigned char>(field.CharAt(0))) != 0; }

bool EndsBlock(AbaqusFileStack& files)
{
    return files.AtEnd() || files.NumValues() == 0 || files.Current().LineText()[0] == '*';
}

FemModel::LoadStep& CurrentStep(AbaqusModelReader& reader)
{
    return reader.CurrentLoadStep();
}

// Magnitudes by node set, in the order the sets first appear in the block: the conditions are
// made in input order.
struct SetTable {
    List<int> order;
    Dict<int, double> values;
    void Insert(int setId, double value)
    {
        if (!values.Contains(setId)) order.Append(setId);
        values.Insert(setId, value);
    }
};

// What the first field of a data line names: a node (id > 0), a node set (setId >= 0), or
// nothing (both negative; the line is skipped). `what` names the keyword in the warning; with
// `refuse` a set the deck does not define fails the read instead: a load must not be lost.
struct Target {
    int node = -1;
    int setId = -1;
};

// `refusal`: what cannot be carried when the set is not defined (the read stops naming the
// line); null to warn and skip the line.
Target ResolveTarget(AbaqusModelReader& reader, const String& field, const char* what, const char* refusal = nullptr)
{
    Target target;
    if (StartsWithDigit(field)) {
        target.node = DeckNumbers::Integer(field);
        return target;
    }
    const int node = AbaqusInstanceNodeId(reader, field);
    if (node != -1) {
        target.node = node;
        return target;
    }
    String name = AbaqusFlattenName(field);
    reader.ResolveNodeSetName(name);
    if (const FemModel::IdSet* set = reader.current->FindNodeSet(name)) {
        target.setId = set->id;
        return target;
    }
    const String text = String::Format("%s node set %s not defined; check case/spelling", what, name.CStr());
    if (refusal != nullptr) reader.files.Fail(text + "; " + refusal + " cannot be carried");
    AbaqusModelReader::Warn("%s", text.CStr());
    return target;
}

List<int> SetNodeIds(const FemModel::IdSet& set)
{
    List<int> ids;
    FemModel::IdSet::Iterator it;
    set.NewNodeIterator(it);
    for (it.First(); it.More(); it.Next()) ids.Append(it.Current());
    return ids;
}

// A set made only to carry the per-node values of a block: the writer gives its values by node
// and does not write the set, which a read-back would make again under another name.
void MarkValuesOnly(FemModel::IdSet& set) { FemModel::SetStringValue(set.values.Ensure(), kValuesOnlySet, "yes"); }

void SetNonZero(AbaqusModelReader& reader, const char* name)
{
    FemModel::SetStringValue(CurrentStep(reader).values.Ensure(), name, "yes");
}

}  // namespace

// ----- Shared operations -----

void AbaqusModelReader::ReadBoundaryDofs(List<int>& dofs)
{
    dofs.Clear();
    // A type name ("ENCASTRE", "XSYMM") may come with trailing empty fields; numbers are read
    // whole, so that "1a" is refused rather than read as 1.
    if (files.NumValues() > 2 && !std::isalpha(static_cast<unsigned char>(KTools::TrimBlanks(files[1]).CharAt(0)))) {
        const int first = DeckNumbers::Integer(files[1]);
        const int last = KTools::TrimBlanks(files[2]).IsEmpty() ? first : DeckNumbers::Integer(files[2]);
        // No degree of freedom above 11 is read: a range beyond it stops there, so that a
        // mistyped last field cannot run through millions of numbers.
        const int limit = std::min(last, std::max(first, 11));
        for (int dof = first; dof <= limit; ++dof) dofs.Append(dof);
        if (last > limit) dofs.Append(last);
        return;
    }
    AbaqusBoundaryDofs(files[1].ToUpper(), dofs);
}

String AbaqusModelReader::NextNodeSetName(const char* prefix) const
{
    int highest = 0;
    for (auto it = current->nodeSets.Begin(); it.Valid(); it.Next()) highest = std::max(highest, it.Key());
    return String::Format("%s%d", prefix, highest + 1);
}

int AbaqusModelReader::MakeValueNodeSet(const Dict<int, double>& table, const String& name, bool& uniform,
                                        double& first)
{
    FemModel::IdSet* set = current->GetOrAddNodeSet(name);
    List<int> ids;
    uniform = true;
    bool any = false;
    for (auto it = table.Begin(); it.Valid(); it.Next()) {
        ids.Append(it.Key());
        if (!any) {
            first = it.Value();
            any = true;
        } else if (!(it.Value() == first)) {
            uniform = false;
        }
    }
    set->AddIds(ids, false);
    return set->id;
}

void AbaqusModelReader::ApplyLoadParams(BoundCond& bc, const Dict<String, String>& params)
{
    FemModel::ValueDict& values = bc.values.Ensure();
    for (auto it = params.Begin(); it.Valid(); it.Next()) FemModel::SetStringValue(values, it.Key(), it.Value());
    FemModel::LoadStep& step = CurrentStep(*this);
    step.conditionIds.Append(bc.id);
    step.conditionScales.Append(1.0);
}

void AbaqusModelReader::AddNodeTableForce(unsigned component, int setId, const Dict<int, double>& table,
                                          const Dict<String, String>& params)
{
    BoundCond* bc = current->AddBoundCond(BoundCond::kForceTable, BoundCond::kTargetNodeSet, setId, component);
    FemModel::IdSet* set = current->nodeSets.Lookup(setId);
    set->valueTables.Append(table);
    bc->hasTable = 1;
    bc->tableIndex = set->valueTables.Count() - 1;
    ApplyLoadParams(*bc, params);
}

// ----- *BOUNDARY -----

namespace {

// The conditions of one degree of freedom (or temperature, or potential) of a block. Lines on
// nodes and lines on node sets are kept apart: a node id and a set id may be the same number.
void MakeBoundaryConditions(AbaqusModelReader& reader, const Dict<int, double>& nodes, const SetTable& sets,
                            int uniformType, int tableType, unsigned component, const char* prefix,
                            const Dict<String, String>& params)
{
    FemModel& model = *reader.current;
    auto finish = [&](BoundCond* bc) { reader.ApplyParameters(*bc, params); };
    if (nodes.Count() > 0) {
        const String name = reader.NextNodeSetName(prefix);
        bool uniform = false;
        double first = 0;
        const int setId = reader.NodeSetFromValues(nodes, name, uniform, first);
        if (uniform) {
            BoundCond* bc = model.AddBoundCond(uniformType, BoundCond::kTargetNodeSet, setId, component);
            bc->value[0] = first;
            finish(bc);
        } else {
            BoundCond* bc = model.AddBoundCond(tableType, BoundCond::kTargetNodeSet, setId, component);
            FemModel::IdSet* set = model.nodeSets.Lookup(setId);
            MarkValuesOnly(*set);
            set->valueTables.Append(nodes);
            bc->hasTable = 1;
            bc->tableIndex = set->valueTables.Count() - 1;
            finish(bc);
        }
    }
    for (int setId : sets.order) {
        BoundCond* bc = model.AddBoundCond(uniformType, BoundCond::kTargetNodeSet, setId, component);
        bc->value[0] = *sets.values.Lookup(setId);
        finish(bc);
    }
}

}  // namespace

void ReadBoundary(AbaqusModelReader& reader)
{
    AbaqusFileStack& files = reader.files;
    DeclareParams(reader.params, {{"OP", 1}, {"TYPE", 1}, {"SUBMODEL", 1}, {"STEP", 1}, {"INC", 1}, {"FIXED", 1},
                                  {"AMPLITUDE", 1}});
    const Dict<String, String> values = ParseKeywordParams(reader.params, files, true);
    if (!reader.params.ignoredText.IsEmpty())
        AbaqusModelReader::Warn("For keyword *BOUNDARY, ignoring parameter: %s", reader.params.ignoredText.CStr());
    if (HasParam(values, "SUBMODEL") && reader.params.ignoredText.IsEmpty()) {
        // Displacements driven by the global model's results, on node sets.
        ReadSubmodelBoundary(reader, values);
        return;
    }
    if (ParamValue(values, "TYPE").ToUpper() == "SUBMODEL" || !reader.params.ignoredText.IsEmpty()) {
        // Submodel conditions are driven by the global results, and a parameter the reader does
        // not know (MASS FLOW, USER, ...) changes what the degrees of freedom mean: such a
        // block travels as text instead of becoming displacements.
        reader.passThroughRequest = 1;
        return;
    }
    Dict<String, String> params;
    const bool opNew = HasParam(values, "OP") && ParamValue(values, "OP").ToUpper() == "NEW";
    if (HasParam(values, "OP")) params.Insert("OP", ParamValue(values, "OP").ToUpper());
    if (HasParam(values, "FIXED")) params.Insert("FIXED", "yes");
    if (HasParam(values, "AMPLITUDE")) params.Insert("AMPLITUDE", ParamValue(values, "AMPLITUDE"));
    if (HasParam(values, "TYPE")) params.Insert("TYPE", ParamValue(values, "TYPE").ToUpper());

    files.NextLine();
    if (opNew && !files.AtEnd() && files.Current().LineText()[0] == '*') {
        const String key = String::Format("abaqus_*Boundary_%d", reader.passThroughCounter);
        ++reader.passThroughCounter;
        CurrentStep(reader);
        reader.StoreStepBlock(key, List<String>{String("*Boundary, Op=new")});
        files.PushBackLine();
        return;
    }
    // Index 0-5 the degrees of freedom 1-6, 6 temperature (11), 7 potential (9).
    Dict<int, double> nodeTables[8];
    SetTable setTables[8];
    bool nonZero = false;
    bool warnedDofs = false;
    for (; !EndsBlock(files); files.NextLine()) {
        const Target target = ResolveTarget(reader, files[0], "*Boundary", "its support");
        if (target.setId < 0 && target.node < 1) continue;
        const List<int> dofs = AbaqusBoundaryDofList(reader);
        const double magnitude = files.NumValues() >= 4 ? DeckNumbers::FiniteReal(files[3]) : 0.0;
        if (!nonZero && magnitude != 0) {
            nonZero = true;
            SetNonZero(reader, "has_nonzero_disp");
        }
        for (int dof : dofs) {
            int index = -1;
            if (dof >= 1 && dof <= 6) index = dof - 1;
            if (dof == 11) index = 6;
            if (dof == 9) index = 7;
            if (index < 0) {
                if (!warnedDofs) AbaqusModelReader::Warn("*Boundary degree of freedom %d not read: %s", dof, files.Line().CStr());
                warnedDofs = true;
                continue;
            }
            if (target.setId >= 0)
                setTables[index].Insert(target.setId, magnitude);
            else
                nodeTables[index].Insert(target.node, magnitude);
        }
    }
    files.PushBackLine();
    const bool global = reader.readMode == kAbaqusReadGlobal;
    for (int i = 0; i < 6; ++i)
        MakeBoundaryConditions(reader, nodeTables[i], setTables[i], BoundCond::kDisp, BoundCond::kDispTable, kComponentBits[i],
                               global ? Names::kGlobalDispSetPrefix : Names::kDispSetPrefix, params);
    MakeBoundaryConditions(reader, nodeTables[6], setTables[6], BoundCond::kSurfTemp, BoundCond::kSurfTempTable, 0, global ? "global_surftemp_" : "surftemp_",
                           params);
    MakeBoundaryConditions(reader, nodeTables[7], setTables[7], BoundCond::kElecPot, BoundCond::kElecPotTable, 0, global ? "global_elecpot_" : "elecpot_",
                           params);
}

// ----- *CLOAD -----

void ReadCload(AbaqusModelReader& reader)
{
    AbaqusFileStack& files = reader.files;
    DeclareParams(reader.params, {{"OP", 1}, {"FOLLOWER", 1}, {"AMPLITUDE", 0}, {"REAL", 1}, {"IMAGINARY", 1},
                                  {"CYCLIC MODE", 1}, {"LOAD CASE", 1}});
    const Dict<String, String> values = ParseKeywordParams(reader.params, files, true);
    if (!reader.params.ignoredText.IsEmpty())
        AbaqusModelReader::Warn("For keyword *CLOAD, ignoring parameter: %s", reader.params.ignoredText.CStr());
    Dict<String, String> params;
    if (HasParam(values, "OP")) params.Insert("OP", ParamValue(values, "OP").ToUpper());
    if (HasParam(values, "FOLLOWER")) params.Insert("FOLLOWER", "yes");
    if (HasParam(values, "AMPLITUDE")) params.Insert("AMPLITUDE", ParamValue(values, "AMPLITUDE"));
    if (HasParam(values, "REAL")) params.Insert("REAL", "yes");
    if (HasParam(values, "IMAGINARY")) params.Insert("IMAGINARY", "yes");
    if (HasParam(values, "CYCLIC MODE")) params.Insert("CYCLIC MODE", ParamValue(values, "CYCLIC MODE"));
    if (HasParam(values, "LOAD CASE")) params.Insert("LOAD CASE", ParamValue(values, "LOAD CASE"));
    const bool opNew = HasParam(values, "OP") && ParamValue(values, "OP").ToUpper() == "NEW";

    files.NextLine();
    if (opNew && !files.AtEnd() && files.Current().LineText()[0] == '*') {
        const String key = String::Format("abaqus_*Cload_%d", reader.passThroughCounter);
        ++reader.passThroughCounter;
        CurrentStep(reader);
        reader.AddPassThroughBlock(key, List<String>{String("*Cload, Op=new")});
        files.PushBackLine();
        return;
    }
    if (reader.currentStep == 0) AbaqusModelReader::Warn("*CLOAD not part of any *STEP");
    FemModel& model = *reader.current;
    if (!reader.crackFaceGathered) {
        for (const char* name : {Names::kAllMainSideNodes, Names::kAllMateSideNodes, Names::kAllFrontNodes}) {
            const FemModel::IdSet* set = model.FindNodeSet(name);
            if (set == nullptr) continue;
            for (int id : SetNodeIds(*set)) reader.crackFaceNodes.Insert(id, 0);
        }
        reader.crackFaceGathered = true;
    }
    // Lines on nodes and lines on node sets are kept apart: a set id is no node id.
    Dict<int, double> nodeTables[6];
    SetTable setTables[6];
    bool nonZero = false;
    for (; !EndsBlock(files); files.NextLine()) {
        const Target target = ResolveTarget(reader, files[0], "*CLOAD", "its load");
        if (target.setId < 0 && target.node < 1) continue;
        bool onCrackFaces = false;
        if (target.setId >= 0) {
            for (int id : SetNodeIds(*model.nodeSets.Lookup(target.setId)))
                onCrackFaces = onCrackFaces || reader.crackFaceNodes.Contains(id);
        } else {
            onCrackFaces = reader.crackFaceNodes.Contains(target.node);
        }
        if (onCrackFaces && !reader.keepCrackFaceLoads) continue;
        const int dof = DeckNumbers::Integer(files[1]);
        const double magnitude = files.NumValues() >= 3 ? DeckNumbers::FiniteReal(files[2]) : 0.0;
        if (!nonZero && magnitude != 0) {
            nonZero = true;
            SetNonZero(reader, "has_nonzero_force");
        }
        if (dof < 1 || dof > 6)
            files.Fail(String::Format("*CLOAD on %s: degree of freedom %d is no force or moment component (1 to 6); "
                                      "its load cannot be carried",
                                      files[0].CStr(), dof));
        if (target.setId >= 0)
            setTables[dof - 1].Insert(target.setId, magnitude);
        else
            nodeTables[dof - 1].Insert(target.node, magnitude);
    }
    files.PushBackLine();
    for (int i = 0; i < 6; ++i) {
        if (nodeTables[i].Count() > 0) {
            const String name = reader.NextNodeSetName(reader.readMode == kAbaqusReadGlobal ? Names::kGlobalForceSetPrefix
                                                                                           : Names::kForceSetPrefix);
            bool uniform = false;
            double first = 0;
            const int setId = reader.MakeValueNodeSet(nodeTables[i], name, uniform, first);
            MarkValuesOnly(*model.nodeSets.Lookup(setId));
            reader.AddNodeTableForce(kComponentBits[i], setId, nodeTables[i], params);
        }
        for (int setId : setTables[i].order) {
            const double magnitude = *setTables[i].values.Lookup(setId);
            Dict<int, double> table;
            for (int id : SetNodeIds(*model.nodeSets.Lookup(setId))) table.Insert(id, magnitude);
            reader.AddNodeTableForce(kComponentBits[i], setId, table, params);
        }
    }
}
