// The load commands of one load step: displacement constraints as D lines, nodal forces and
// moments as F lines, a uniform temperature as BF or BFUNIF; pressures and node temperatures go
// to their own writers. Only the conditions listed in the load step are written.
#include <algorithm>
#include <cmath>
#include <iomanip>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "ktools/base/except.hpp"
#include "ktools/fem/bound_cond.hpp"
#include "ktools/fem/constraint.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "translators/ansys/reader/ansys_model_values.hpp"
#include "translators/ansys/writer/ansys_model_writer.hpp"
#include "translators/ansys/writer/ansys_value_lookup.hpp"
#include "translators/ansys/writer/ansys_writer_pressures.hpp"
#include "translators/ansys/writer/ansys_writer_temperatures.hpp"

namespace {

namespace Names = AnsysValueNames;
using KTools::FemModel;
using KTools::List;
using KTools::String;
using BoundCond = FemModel::BoundCond;

// ANSYS's _TINY stands for a uniform temperature that is not there; the model keeps it as the
// smallest normal double.
constexpr double kTiny = 2.2250738585072014e-308;
// Per-node forces smaller than this are left out of the first load step: nothing to apply.
constexpr double kNegligibleForce = 1e-15;

// What the loads writer leaves out of a load step, counted per kind and warned once per kind
// with its count, so that a deck with fewer loads than the model does not pass unnoticed.
struct DroppedLoads {
    int missingSet = 0;         ///< conditions whose node set the model lacks
    int noComponent = 0;        ///< displacements without a component bit or a kept label
    int forceNoComponent = 0;   ///< forces and moments without a component bit or a kept label
    int missingValues = 0;      ///< per-node conditions without a usable value table
    int unknownNodes = 0;       ///< displacement nodes above the model's highest node number
    int bodyForces = 0;         ///< body-force conditions (types 23 to 26), not written
    int otherTypes = 0;         ///< conditions of a type no load command is written for
    int missingConditions = 0;  ///< ids the load step lists that the model does not hold

    void Report(int step) const
    {
        KTools::Logger& log = KTools::Logger::Instance();
        if (missingSet > 0)
            log.Warning(KTools::Translate("load step %d: %d loads on node sets the model does not have were not written"), step, missingSet);
        if (noComponent > 0)
            log.Warning(KTools::Translate("load step %d: %d displacements without a component were not written"), step, noComponent);
        if (forceNoComponent > 0)
            log.Warning(KTools::Translate("load step %d: %d forces without a component were not written"), step, forceNoComponent);
        if (missingValues > 0)
            log.Warning(KTools::Translate("load step %d: %d per-node loads without their node values were not written"), step,
                        missingValues);
        if (unknownNodes > 0)
            log.Warning(KTools::Translate("load step %d: %d displacement entries on nodes above the highest node were not written"),
                        step, unknownNodes);
        if (bodyForces > 0)
            log.Warning(KTools::Translate("load step %d: %d body forces were not written"), step, bodyForces);
        if (otherTypes > 0)
            log.Warning(KTools::Translate("load step %d: %d loads of types without an ANSYS command were not written"), step,
                        otherTypes);
        if (missingConditions > 0)
            log.Warning(KTools::Translate("load step %d: %d loads the model does not hold were not written"), step,
                        missingConditions);
    }
};

// The per-node values of a condition, from its node set's value table at its index (a negative
// index counts from the end); null when the condition has none.
const KTools::Dict<int, double>* NodeValues(const BoundCond& bc, const FemModel::IdSet& set)
{
    if (bc.hasTable == 0) return nullptr;
    const int count = set.valueTables.Count();
    const int index = bc.tableIndex < 0 ? count + bc.tableIndex : bc.tableIndex;
    if (index < 0 || index >= count) return nullptr;
    return &set.valueTables[index];
}

// The label of a displacement: that of the last bit present in the order UX ... ROTZ.
const char* DisplacementLabel(std::uint32_t components)
{
    static const std::uint32_t kBits[] = {1, 2, 4, 16, 32, 64};
    static const char* const kLabels[] = {"UX", "UY", "UZ", "ROTX", "ROTY", "ROTZ"};
    const char* label = nullptr;
    for (int i = 0; i < 6; ++i)
        if ((components & kBits[i]) != 0) label = kLabels[i];
    return label;
}

// The label a condition of a label without a component bit kept from its D or F line; null
// when it kept none.
const String* KeptLabel(const BoundCond& bc)
{
    const String* kept = AnsysValueLookup::StringValue(AnsysValueLookup::FindValue(bc.values, Names::kNativeDofLabel));
    return kept != nullptr && !kept->IsEmpty() ? kept : nullptr;
}

// A condition given by a table name that its step scales: the table's values are not the
// deck's to change, and written unscaled the deck would carry another load.
[[noreturn]] void RefuseScaledTable(const BoundCond& bc, double scale)
{
    throw KTools::TextError(KTools::String::Format(
        "ANSYS deck not written: load %s is given by table %s, which its load step scales by %g", bc.name.CStr(),
        bc.tableName.CStr(), scale));
}

// The displacements of the load step, all conditions at once, in the form a reader gives back
// unchanged: consecutive D lines are one command to the reader, which groups its entries per
// label (UX, UY, UZ, ROTX, ROTY, ROTZ, then other labels such as TEMP as they first appear),
// numbers as one constant when they are all equal and per node otherwise, then table references.
// Written condition by condition, a deck read back regroups its lines and writes them in another
// order. Within a label each node once, ascending; a later condition on a node replaces an
// earlier one, as the later D line does in the analysis code.
void WriteDisplacements(AnsysModelWriter& writer, const FemModel::LoadStep& step, DroppedLoads& dropped)
{
    struct LabelEntries {
        std::string label;
        std::map<int, double> numbers;
        std::map<int, String> tables;
    };
    static const char* const kOrder[] = {"UX", "UY", "UZ", "ROTX", "ROTY", "ROTZ"};
    std::vector<LabelEntries> labels;
    for (const char* label : kOrder) labels.push_back(LabelEntries{label, {}, {}});
    auto entriesOf = [&](const char* label) -> LabelEntries& {
        for (LabelEntries& entries : labels)
            if (entries.label == label) return entries;
        labels.push_back(LabelEntries{label, {}, {}});
        return labels.back();
    };
    const int highest = writer.model->highestIds.node;
    bool any = false;
    for (int i = 0; i < step.conditionIds.Count(); ++i) {
        const BoundCond* found = writer.model->boundConds.Lookup(step.conditionIds[i]);
        if (found == nullptr) continue;  // counted by the caller
        const BoundCond& bc = *found;
        if (bc.type != BoundCond::kDispTable && bc.type != BoundCond::kDisp && bc.type != BoundCond::kDispFunc) continue;
        const FemModel::IdSet* set = writer.model->FindNodeSetById(bc.targetId);
        if (set == nullptr) {
            ++dropped.missingSet;
            continue;
        }
        const char* label = DisplacementLabel(bc.components);
        // A constraint of a label without a component bit (TEMP of a thermal deck) kept its label.
        if (label == nullptr) {
            if (const String* kept = KeptLabel(bc)) label = kept->CStr();
        }
        if (label == nullptr) {
            ++dropped.noComponent;
            continue;
        }
        const KTools::Dict<int, double>* values = nullptr;
        if (bc.type == BoundCond::kDispTable) {
            values = NodeValues(bc, *set);
            if (values == nullptr) {
                ++dropped.missingValues;
                continue;
            }
        }
        // The step's factor of the condition (a NASTRAN LOAD combination's S x S_i); a table
        // holds its values elsewhere and cannot carry one.
        const double scale = i < step.conditionScales.Count() ? step.conditionScales[i] : 1.0;
        if (bc.type == BoundCond::kDispFunc && scale != 1.0) RefuseScaledTable(bc, scale);
        any = true;
        LabelEntries& entries = entriesOf(label);
        auto mark = [&](int node, double value) {
            value *= scale;
            if (node < 0 || node > highest) {
                ++dropped.unknownNodes;
                return;
            }
            if (bc.type == BoundCond::kDispFunc) {
                entries.numbers.erase(node);
                entries.tables[node] = bc.tableName;
            } else {
                entries.tables.erase(node);
                entries.numbers[node] = value;
            }
        };
        if (values != nullptr) {
            for (auto it = values->Begin(); it.Valid(); it.Next()) mark(it.Key(), it.Value());
        } else {
            KTools::List<int> ids;
            set->GetNodeIds(ids, true);
            for (int k = 0; k < ids.Count(); ++k) mark(ids[k], bc.value[0]);
        }
    }
    if (!any) return;

    std::ostream& out = writer.out;
    out << std::setprecision(9);
    for (const LabelEntries& entries : labels) {
        bool constant = true;
        for (const auto& [node, value] : entries.numbers) constant = constant && value == entries.numbers.begin()->second;
        for (const auto& [node, value] : entries.numbers) {
            out << "D, " << std::setw(8) << node << ", " << entries.label << ", " << std::setw(16) << value;
            out << (constant ? ", 0.0\n" : "\n");
        }
        for (const auto& [node, table] : entries.tables)
            out << "D, " << std::setw(8) << node << ", " << entries.label << ", " << table.CStr() << "\n";
    }
}

// The forces and moments of the load step, all conditions at once, in the form a reader gives
// back unchanged, as the displacements are: consecutive F lines are one command to the reader,
// which groups its entries per label (FX, FY, FZ, MX, MY, MZ, then other labels such as HEAT as
// they first appear), numbers before table references. One line per node and per bit present,
// each node once per label, ascending; a later condition on a node replaces an earlier one.
// Per-node forces below 1e-15 are left out of the first load step: nothing to apply.
void WriteNodalLoads(AnsysModelWriter& writer, const FemModel::LoadStep& step, DroppedLoads& dropped)
{
    struct LabelEntries {
        std::string label;
        std::map<int, double> numbers;
        std::map<int, String> tables;
    };
    static const char* const kOrder[] = {"FX", "FY", "FZ", "MX", "MY", "MZ"};
    std::vector<LabelEntries> labels;
    for (const char* label : kOrder) labels.push_back(LabelEntries{label, {}, {}});
    auto entriesOf = [&](const std::string& label) -> LabelEntries& {
        for (LabelEntries& entries : labels)
            if (entries.label == label) return entries;
        labels.push_back(LabelEntries{label, {}, {}});
        return labels.back();
    };
    static const std::uint32_t kBits[] = {1, 2, 4};
    for (int i = 0; i < step.conditionIds.Count(); ++i) {
        const BoundCond* found = writer.model->boundConds.Lookup(step.conditionIds[i]);
        if (found == nullptr) continue;  // counted by the caller
        const BoundCond& bc = *found;
        const bool force = bc.type >= BoundCond::kForceTable && bc.type <= BoundCond::kForceFunc;
        const bool moment = bc.type >= BoundCond::kMomentTable && bc.type <= BoundCond::kMomentFunc;
        if (!force && !moment) continue;
        const FemModel::IdSet* set = writer.model->FindNodeSetById(bc.targetId);
        if (set == nullptr) {
            ++dropped.missingSet;
            continue;
        }
        // A load of a label without a component bit (HEAT of a thermal deck) kept its label.
        std::vector<std::string> names;
        if (bc.components == 0) {
            if (const String* kept = KeptLabel(bc)) names.push_back(kept->CStr());
        } else {
            for (int b = 0; b < 3; ++b)
                if ((bc.components & kBits[b]) != 0) names.push_back(kOrder[b + (moment ? 3 : 0)]);
        }
        if (bc.components == 0 && names.empty()) {
            ++dropped.forceNoComponent;
            continue;
        }
        const int kind = bc.type - (force ? BoundCond::kForceTable : BoundCond::kMomentTable);  // 0 per node, 1 constant, 2 table
        const double scale = i < step.conditionScales.Count() ? step.conditionScales[i] : 1.0;
        if (kind == 2 && scale != 1.0) RefuseScaledTable(bc, scale);
        const KTools::Dict<int, double>* values = nullptr;
        if (kind == 0) {
            values = NodeValues(bc, *set);
            if (values == nullptr) {
                ++dropped.missingValues;
                continue;
            }
        }
        for (const std::string& name : names) {
            LabelEntries& entries = entriesOf(name);
            if (values != nullptr) {
                for (auto it = values->Begin(); it.Valid(); it.Next()) {
                    if (force && writer.currentStep == 1 && std::abs(it.Value() * scale) < kNegligibleForce) continue;
                    entries.tables.erase(it.Key());
                    entries.numbers[it.Key()] = it.Value() * scale;
                }
                continue;
            }
            KTools::List<int> ids;
            set->GetNodeIds(ids, true);
            for (int k = 0; k < ids.Count(); ++k) {
                if (kind == 1) {
                    entries.tables.erase(ids[k]);
                    entries.numbers[ids[k]] = bc.value[0] * scale;
                } else {
                    entries.numbers.erase(ids[k]);
                    entries.tables[ids[k]] = bc.tableName;
                }
            }
        }
    }
    std::ostream& out = writer.out;
    for (const LabelEntries& entries : labels) {
        for (const auto& [node, value] : entries.numbers) out << "F, " << node << ", " << entries.label << ", " << value << "\n";
        for (const auto& [node, table] : entries.tables)
            out << "F, " << node << ", " << entries.label << ", " << table.CStr() << "\n";
    }
}

void WriteUniformTemperature(AnsysModelWriter& writer, const BoundCond& bc)
{
    std::ostream& out = writer.out;
    if (bc.value[0] == kTiny) {
        out << "BFUNIF, TEMP, _TINY\n";
        return;
    }
    // The deck's uniform temperature is the default of the nodes no BF names, wherever it stands
    // among them; BF on all would give every node the value, the BF lines before it overwritten.
    if (bc.values && bc.values->Contains(Names::kUniformTemp)) {
        out << "BFUNIF, TEMP, " << bc.value[0] << "\n";
        return;
    }
    // A temperature of a part of the model (an ABAQUS *Temperature on a part's node set) is that
    // of its nodes alone: BF on all would heat the other parts too.
    const FemModel::IdSet* set = bc.targetKind == BoundCond::kTargetNodeSet ? bc.GetNodeSet() : nullptr;
    if (set != nullptr && set->id != 0 && !(set->name == FemModel::kAllNodesSetName) &&
        (set->flags & FemModel::IdSet::kWholeModel) == 0) {
        List<int> ids;
        set->GetNodeIds(ids, true);
        std::sort(ids.begin(), ids.end());
        for (int i = 0; i < ids.Count(); ++i)
            if ((i == 0 || ids[i] != ids[i - 1]) && writer.model->HasNode(ids[i]))
                out << "BF, " << ids[i] << ", TEMP, " << bc.value[0] << "\n";
        return;
    }
    out << "BF,all,TEMP," << bc.value[0] << "\n";
}

// Whether the condition is a temperature that stands from an earlier load step, which the step
// states again to hold its whole field: in the deck it stands as well, and is not written again.
bool StandsFromEarlierStep(const BoundCond& bc)
{
    return (bc.type == BoundCond::kTemp || bc.type == BoundCond::kTempTable || bc.type == BoundCond::kTempFunc) &&
           bc.values && bc.values->Contains(Names::kStandingTemp);
}

// Whether load step `index` gives every node one temperature of its own (BF on all, not _TINY)
// without a deletion of the body loads of its own: writing it deletes the node temperatures of
// the steps before. A uniform temperature written as BFUNIF is not one: it is the default of the
// nodes without a temperature and leaves those of the steps before standing, as in the deck read.
bool ReplacesTemperatures(const FemModel& model, int index)
{
    const FemModel::LoadStep& step = model.loadSteps[index];
    if (step.values.get() == nullptr || step.values->Contains(Names::kDeleteBodyForce)) return false;
    for (int i = 0; i < step.conditionIds.Count(); ++i) {
        const BoundCond* bc = model.boundConds.Lookup(step.conditionIds[i]);
        if (bc == nullptr || bc->type != BoundCond::kTemp || bc->value[0] == kTiny || StandsFromEarlierStep(*bc))
            continue;
        if (!(bc->values && bc->values->Contains(Names::kUniformTemp))) return true;
    }
    return false;
}

}  // namespace

void AnsysModelWriter::WriteModelDataSupports()
{
    if (model->loadSteps.Count() < 2) return;
    DroppedLoads dropped;
    WriteDisplacements(*this, model->loadSteps[0], dropped);
    dropped.Report(0);
}

void AnsysModelWriter::WriteLoads()
{
    // A temperature of every node after the first load step replaces the node temperatures
    // before it: they are deleted first, where a deck read back holds its deletion (with the load
    // step's clearing), so that the deck written again is the same.
    if (currentStep > 1 && currentStep < model->loadSteps.Count() && ReplacesTemperatures(*model, currentStep))
        out << "bfdele,all,all\nbfedele,all,all\n";
    if (mode == kAnsysWriteAnalysis) out << "/NOPR\n";
    DroppedLoads dropped;
    bool displacementsWritten = false;
    bool nodalLoadsWritten = false;
    if (currentStep >= 0 && currentStep < model->loadSteps.Count()) {
        const FemModel::LoadStep& step = model->loadSteps[currentStep];
        for (int i = 0; i < step.conditionIds.Count(); ++i) {
            const BoundCond* bc = model->boundConds.Lookup(step.conditionIds[i]);
            if (bc == nullptr) {
                ++dropped.missingConditions;
                continue;
            }
            if (StandsFromEarlierStep(*bc)) continue;
            switch (bc->type) {
            case BoundCond::kDispTable:
            case BoundCond::kDisp:
            case BoundCond::kDispFunc:
                // All of the step's displacements where the first of them stands.
                if (!displacementsWritten) WriteDisplacements(*this, step, dropped);
                displacementsWritten = true;
                break;
            case BoundCond::kForceTable:
            case BoundCond::kForce:
            case BoundCond::kForceFunc:
            case BoundCond::kMomentTable:
            case BoundCond::kMoment:
            case BoundCond::kMomentFunc:
                // All of the step's forces and moments where the first of them stands.
                if (!nodalLoadsWritten) WriteNodalLoads(*this, step, dropped);
                nodalLoadsWritten = true;
                break;
            case BoundCond::kPressTable:
            case BoundCond::kPress:
            case BoundCond::kPressFunc: {
                // A pressure that varies with height has no command here: written as its value at
                // one height it would load the faces otherwise.
                double unused = 0.0;
                if (bc->HydrostaticValue(KTools::Vec3D(), unused))
                    throw KTools::TextError(KTools::String::Format(
                        "ANSYS deck not written: load %s (a hydrostatic pressure) has no ANSYS command", bc->name.CStr()));
                WritePressure(*this, *bc, i < step.conditionScales.Count() ? step.conditionScales[i] : 1.0);
                break;
            }
            case BoundCond::kTempTable:
            case BoundCond::kTempFunc:
                WriteBfTemperatures(*this, *bc);
                break;
            case BoundCond::kTemp:
                WriteUniformTemperature(*this, *bc);
                break;
            case BoundCond::kBody:
                throw KTools::TextError(KTools::String::Format(
                    "ANSYS deck not written: load %s (a body force per unit volume) has no ANSYS command", bc->name.CStr()));
            case BoundCond::kOmega:
            case BoundCond::kCoriolis:
            case BoundCond::kAccel:
                // ACEL and OMEGA of the deck read travel as their own command lines.
                if (bc->values && bc->values->Contains(AnsysValueNames::kInertiaCommand)) break;
                std::cout << "body forces should be passed through\n";
                ++dropped.bodyForces;
                break;
            case BoundCond::kInertiaFunc:
                // An inertia load given by a table: its command line is kept as pass-through
                // text and written with it; the condition only records that the table is used.
                break;
            default:
                ++dropped.otherTypes;
                break;
            }
        }
        if (const KTools::List<FemModel::NativePress>* pressures = model->nativePressures.Lookup(currentStep))
            WriteNativePressures(*this, *pressures);
    }
    if (mode == kAnsysWriteAnalysis) out << "/GOPR\n";
    dropped.Report(currentStep);
}
