// The model data of submodel, staged and bolted analyses written back: *SUBMODEL blocks, the
// submodel forms of *Boundary and *Dsload, initial conditions and pre-tension sections.
#include <algorithm>

#include "ktools/base/c_numbers.hpp"
#include "ktools/fem/bound_cond.hpp"
#include "ktools/fem/constraint.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/model_value_names.hpp"
#include "ktools/fem/named_values.hpp"
#include "ktools/fem/section.hpp"
#include "translators/abaqus/writer/abaqus_model_writer.hpp"

namespace Names = ModelValueNames;

using KTools::FemModel;
using KTools::List;
using KTools::String;
using BoundCond = KTools::FemModel::BoundCond;

namespace {

bool Has(const FemModel::ValueDictPtr& values, const char* name) { return values && values->Contains(name); }

String Text(const FemModel::ValueDictPtr& values, const char* name)
{
    String text;
    if (Has(values, name)) FemModel::GetStringValue(*values, text, name);
    return text;
}

int Integer(const FemModel::ValueDictPtr& values, const char* name)
{
    return Has(values, name) ? FemModel::GetIntValue(*values, name) : -1;
}

// ", op=", ", step=" and ", inc=" of a submodel load, each when it has that value.
void SubmodelOptions(std::ostream& out, const BoundCond& bc)
{
    const String op = Text(bc.values, "OP");
    const int step = Integer(bc.values, "STEP");
    const int inc = Integer(bc.values, "INC");
    if (!op.IsEmpty()) out << ", op=" << op.CStr();
    if (step != -1) out << ", step=" << step;
    if (inc != -1) out << ", inc=" << inc;
}

// Whether a set some nodes of which exist is written with the model.
bool SetHasNodes(const FemModel& model, const FemModel::IdSet& set)
{
    if ((set.flags & FemModel::IdSet::kWholeModel) != 0 || set.id == 0) return true;
    List<int> ids;
    set.GetNodeIds(ids, true);
    for (int id : ids)
        if (model.nodes.Contains(id) || model.refNodes.Contains(id)) return true;
    return false;
}

}  // namespace

void AbaqusModelWriter::WriteSubmodels()
{
    for (int id : SortedKeys(model.nodeSets)) {
        const FemModel::IdSet& set = *model.nodeSets.Lookup(id);
        if (Has(set.values, "submodel_data")) out << Text(set.values, "submodel_data").CStr() << '\n' << set.name.CStr() << '\n';
    }
    for (int id : SortedKeys(model.surfaces)) {
        const FemModel::Surface& surface = *model.surfaces.Lookup(id);
        if (Has(surface.values, "submodel_data"))
            out << Text(surface.values, "submodel_data").CStr() << '\n' << surface.name.CStr() << '\n';
    }
}

void AbaqusModelWriter::WriteSubmodelBoundary(const BoundCond& bc)
{
    if (bc.targetId < 0) return;
    const FemModel::IdSet* set = bc.GetNodeSet();
    // A condition on nodes the written model lacks would stop the analysis.
    if (set == nullptr || !SetHasNodes(model, *set)) return;
    const unsigned bits[6] = {BoundCond::kX, BoundCond::kY, BoundCond::kZ, BoundCond::kRX, BoundCond::kRY, BoundCond::kRZ};
    int first = 0, last = 0;
    for (int i = 0; i < 6; ++i) {
        if ((bc.components & bits[i]) == 0) continue;
        if (first == 0) first = i + 1;
        last = i + 1;
    }
    if (first == 0) return;
    out << "*Boundary, submodel ";
    SubmodelOptions(out, bc);
    out << '\n' << set->name.CStr() << ", " << first << ", " << last << '\n';
}

void AbaqusModelWriter::WriteSubmodelDsload(const BoundCond& bc)
{
    if (bc.targetId < 0) return;
    const FemModel::Surface* surface = model.FindSurface(bc.targetId);
    // A load on a surface the written model lacks would stop the analysis.
    if (surface == nullptr || !SurfaceWritten(*surface)) return;
    out << "*Dsload, submodel ";
    SubmodelOptions(out, bc);
    const String follower = Text(bc.values, "FOLLOWER");
    if (!follower.IsEmpty()) out << ", follower=" << follower.CStr();
    out << '\n' << surface->name.CStr() << '\n';
}

bool AbaqusModelWriter::WriteInitialTemperatures()
{
    // The base state's node temperatures as given: the whole model's first, each set's and
    // node's after it, so that the later lines win where the model's later conditions do.
    const FemModel::LoadStep& base = model.loadSteps[0];
    bool written = false;
    for (const bool wholeModel : {true, false})
        for (int i = 0; i < base.conditionIds.Count(); ++i) {
            const BoundCond* bc = model.boundConds.Lookup(base.conditionIds[i]);
            if (bc == nullptr || (bc->type != BoundCond::kTemp && bc->type != BoundCond::kTempTable)) continue;
            if (bc->targetKind != BoundCond::kTargetNodeSet) continue;
            const FemModel::IdSet* set = bc->GetNodeSet();
            if (set == nullptr) continue;
            const bool all = set->id == 0 || set->name == FemModel::kAllNodesSetName;
            if ((bc->type == BoundCond::kTemp && all) != wholeModel) continue;
            if (bc->type == BoundCond::kTempTable &&
                (bc->hasTable == 0 || bc->tableIndex < 0 || bc->tableIndex >= set->valueTables.Count()))
                continue;
            const double scale = i < base.conditionScales.Count() ? base.conditionScales[i] : 1.0;
            if (!written) out << "*Initial conditions, type=temperature\n";
            written = true;
            if (bc->type == BoundCond::kTemp) {
                out << set->name.CStr() << ", " << bc->value[0] * scale << '\n';
                continue;
            }
            const KTools::Dict<int, double>& table = set->valueTables[bc->tableIndex];
            List<int> nodes;
            for (auto it = table.Begin(); it.Valid(); it.Next()) nodes.Append(it.Key());
            std::sort(nodes.begin(), nodes.end());
            for (const int node : nodes) out << node << ", " << *table.Lookup(node) * scale << '\n';
        }
    return written;
}

bool AbaqusModelWriter::StepsHoldNastranTemperatures() const
{
    // A NASTRAN deck without TEMP(INIT) strains its grids from its materials' reference
    // temperature, 0 when they give none.
    for (int s = 1; s < model.loadSteps.Count(); ++s)
        for (const int id : model.loadSteps[s].conditionIds) {
            const BoundCond* bc = model.boundConds.Lookup(id);
            if (bc != nullptr && (bc->type == BoundCond::kTemp || bc->type == BoundCond::kTempTable) && bc->values &&
                bc->values->Contains("nas_sid"))
                return true;
        }
    return false;
}

void AbaqusModelWriter::WriteInitialConditions(bool& hasInitialTemperatures)
{
    const FemModel::ValueDictPtr& values = model.loadSteps[0].values;
    if (WriteInitialTemperatures()) hasInitialTemperatures = true;
    if (!values) {
        if (!hasInitialTemperatures && StepsHoldNastranTemperatures()) {
            out << "*Initial conditions, type=temperature\nall_nodes, 0\n";
            hasInitialTemperatures = true;
        }
        return;
    }
    // A model whose base state names no node temperature keeps its recorded value or file.
    if (!hasInitialTemperatures && values->Contains("initial_conditions_temperature_value")) {
        out << "*Initial conditions, type=temperature\nall_nodes, "
            << FemModel::GetFloatValue(*values, "initial_conditions_temperature_value") << '\n';
        hasInitialTemperatures = true;
    } else if (!hasInitialTemperatures && values->Contains("initial_conditions_temperature_file")) {
        out << Text(values, "initial_conditions_temperature_file").CStr() << '\n';
        hasInitialTemperatures = true;
    }
    if (!hasInitialTemperatures) {
        // A deck whose nodes start at a temperature no condition names: an ANSYS deck's at its
        // uniform temperature (TREF until a TUNIF or BFUNIF is given), a NASTRAN deck's at the
        // reference temperature of its materials. Without the line the analysis code has no
        // initial temperature, and ccx stops at the first step with temperatures.
        double start = 0.0;
        bool given = false;
        for (const char* name : {Names::kUniformTemp, Names::kRefTemp})
            if (!given && values->Contains(name)) {
                start = FemModel::GetFloatValue(*values, name);
                given = true;
            }
        if (given || StepsHoldNastranTemperatures()) {
            out << "*Initial conditions, type=temperature\nall_nodes, " << start << '\n';
            hasInitialTemperatures = true;
        }
    }
    const auto writeBlock = [&](const char* line, const char* data) {
        if (!values->Contains(line)) return;
        out << Text(values, line).CStr() << '\n';
        if (const List<String>* lines = values->Contains(data) ? FemModel::GetStringListValue(*values, data) : nullptr)
            for (const String& l : *lines) out << l.CStr() << '\n';
    };
    writeBlock("initial_conditions_stress", "initial_stress_data");
    writeBlock("initial_conditions_field", "initial_field_data");
    if ((outputMode == 1 || outputMode == 2) && values->Contains("initial_conditions_velocity_nset") &&
        values->Contains("initial_conditions_velocity_dir") && values->Contains("initial_conditions_velocity_value")) {
        out << "*Initial Conditions, type=VELOCITY\n"
            << Text(values, "initial_conditions_velocity_nset").CStr() << ", "
            << FemModel::GetIntValue(*values, "initial_conditions_velocity_dir") << ", "
            << FemModel::GetFloatValue(*values, "initial_conditions_velocity_value") << '\n';
    }
}

void AbaqusModelWriter::WritePreTensionSections()
{
    for (int id : SortedKeys(model.preTensionSections)) {
        const FemModel::PreTensionSection& section = *model.preTensionSections.Lookup(id);
        if (section.node.IsEmpty() || (section.surface.IsEmpty() && section.element.IsEmpty())) continue;
        if (section.elementIsNumber && !model.otherElems.Contains(KTools::AtoiC(section.element.CStr()))) continue;
        out << "*Pre-tension Section, node=" << section.node.CStr();
        if (!section.surface.IsEmpty())
            out << ", surface=" << section.surface.CStr();
        else
            out << ", element=" << section.element.CStr();
        out << '\n';
        if (section.normalGiven) out << section.normal.x << ", " << section.normal.y << ", " << section.normal.z << '\n';
    }
}
