// Boundary conditions: the record, its unique-name creation and target lookups, the load-step
// edits and queries, and the carrying of fixed displacements into crack-face traction steps.
#include "ktools/fem/bound_cond.hpp"

#include <utility>

#include "ktools/fem/id_set.hpp"
#include "ktools/fem/named_values.hpp"
#include "ktools/fem/section.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"

namespace KTools {

namespace {

using BoundCond = FemModel::BoundCond;

// Name prefix of each type code, index = code; 0 is not a type.
constexpr const char* kTypePrefixes[BoundCond::kLastType + 1] = {
    nullptr,
    "DISP", "DISP", "DISP",                 // 1-3
    "FORCE", "FORCE", "FORCE",              // 4-6
    "MOMENT", "MOMENT", "MOMENT",           // 7-9
    "PRESS", "PRESS", "PRESS",              // 10-12
    "TRACT", "TRACT", "TRACT",              // 13-15
    "TEMP", "TEMP", "TEMP",                 // 16-18
    "SURF_TEMP", "SURF_TEMP",               // 19-20
    "SUBMOD_DISP",                          // 21
    "SUBMOD_PRESS",                         // 22
    "BODY",                                 // 23
    "OMEGA",                                // 24
    "CORIOLIS",                             // 25
    "ACCEL",                                // 26
    "OMEGA",                                // 27
    "CFT_PRESS",                            // 28
    "CFT_TRACT",                            // 29
    "ELEC_POT", "ELEC_POT",                 // 30-31
    "CUR_DENS", "CUR_DENS",                 // 32-33
    "VELOCITY", "VELOCITY",                 // 34-35
};

// Displacements, forces and moments name their components.
constexpr int kLastTypeWithComponents = 9;

struct ComponentSuffix {
    std::uint32_t bit;
    const char* suffix;
};

constexpr ComponentSuffix kComponentSuffixes[] = {
    {BoundCond::kX, "_X"},   {BoundCond::kY, "_Y"},   {BoundCond::kZ, "_Z"},
    {BoundCond::kN, "_N"},   {BoundCond::kRX, "_RX"}, {BoundCond::kRY, "_RY"},
    {BoundCond::kRZ, "_RZ"},
};

bool HasValue(const FemModel::ValueDictPtr& values, const char* name)
{
    return values && values->Contains(name);
}

bool IsDisplacement(const BoundCond& bc)
{
    return bc.type == BoundCond::kDispTable || bc.type == BoundCond::kDisp;
}

// The name of the record a condition's target names, empty for kinds without a name and for
// a target the model does not hold.
String TargetName(const FemModel& model, int targetKind, int targetId)
{
    const FemModel::IdSet* set = nullptr;
    switch (targetKind) {
    case BoundCond::kTargetNodeSet: set = model.FindNodeSetById(targetId); break;
    case BoundCond::kTargetElemSet: set = model.elemSets.Lookup(targetId); break;
    case BoundCond::kTargetSurfSet: set = model.FindSurfSet(targetId); break;
    case BoundCond::kTargetSurface: {
        const FemModel::Surface* surface = model.FindSurface(targetId);
        return surface != nullptr ? surface->name : String();
    }
    case BoundCond::kTargetNode: return String::Format("NODE%d", targetId);
    case BoundCond::kTargetElem: return String::Format("ELEM%d", targetId);
    case BoundCond::kTargetFace: return String::Format("FACE%d", targetId);
    default: return String();
    }
    return set != nullptr ? set->name : String();
}

}  // namespace

// ----- The record -----

FemModel::BoundCond::BoundCond(int conditionId, const String& conditionName, int conditionType)
    : id(conditionId), name(conditionName)
{
    SetType(conditionType);
}

FemModel::BoundCond::BoundCond(const BoundCond& other)
    : id(other.id),
      name(other.name),
      values(other.values),
      vectorLists(other.vectorLists),
      realLists(other.realLists),
      type(other.type),
      value{other.value[0], other.value[1], other.value[2], other.value[3]},
      tableName(other.tableName),
      components(other.components),
      targetKind(other.targetKind),
      targetId(other.targetId),
      hasTable(other.hasTable),
      tableIndex(other.tableIndex),
      function(other.function ? std::make_unique<InterpFunc>(*other.function) : nullptr),
      model(other.model)
{
}

FemModel::BoundCond& FemModel::BoundCond::operator=(const BoundCond& other)
{
    if (this == &other) return *this;
    id = other.id;
    name = other.name;
    vectorLists = other.vectorLists;
    realLists = other.realLists;
    type = other.type;
    for (int i = 0; i < 4; ++i) value[i] = other.value[i];
    tableName = other.tableName;
    components = other.components;
    targetKind = other.targetKind;
    targetId = other.targetId;
    hasTable = other.hasTable;
    tableIndex = other.tableIndex;
    function.reset();
    if (other.function) function = std::make_unique<InterpFunc>(*other.function);
    values = other.values;
    return *this;
}

void FemModel::BoundCond::SetType(int newType)
{
    type = newType;
    for (double& v : value) v = 0.0;
    tableName = String();
    components = 0;
    vectorLists.Clear();
    realLists.Clear();
    targetKind = kTargetNone;
    targetId = -1;
    hasTable = 0;
    tableIndex = -1;
    model = nullptr;
}

FemModel::IdSet* FemModel::BoundCond::GetNodeSet() const
{
    return model != nullptr ? model->FindNodeSetById(targetId) : nullptr;
}

FemModel::IdSet* FemModel::BoundCond::GetElemSet() const
{
    return model != nullptr ? model->elemSets.Lookup(targetId) : nullptr;
}

FemModel::IdSet* FemModel::BoundCond::GetSurfSet() const
{
    return model != nullptr ? model->FindSurfSet(targetId) : nullptr;
}

FemModel::Surface* FemModel::BoundCond::GetSurface() const
{
    return model != nullptr ? model->FindSurface(targetId) : nullptr;
}

bool FemModel::BoundCond::HydrostaticValue(const Vec3D& point, double& value) const
{
    if (!values || !values->Contains(kHydrostaticKey)) return false;
    const auto* held = dynamic_cast<const ValueFloatList*>(values->Lookup(kHydrostaticKey)->get());
    if (held == nullptr || held->value.Count() != 3 || held->value[1] == held->value[2]) return false;
    const double magnitude = held->value[0];
    const double zero = held->value[1];
    const double reference = held->value[2];
    // The fraction of the way from the zero level to the reference level; beyond the zero level
    // (the free surface) the fluid presses nothing.
    const double depth = (zero - point.z) / (zero - reference);
    value = depth > 0.0 ? -magnitude * depth : 0.0;
    return true;
}

// ----- Load steps -----

FemModel::BoundCond* FemModel::LoadStep::GetBoundCond(int i) const
{
    KEL_ASSERT(i < conditionIds.Count() && i >= -conditionIds.Count());
    return model != nullptr ? model->boundConds.Lookup(conditionIds[i]) : nullptr;
}

bool FemModel::LoadStep::HasBoundCondNamed(const String& conditionName) const
{
    if (model == nullptr) return false;
    for (const int conditionId : conditionIds) {
        const BoundCond* bc = model->boundConds.Lookup(conditionId);
        if (bc != nullptr && bc->name == conditionName) return true;
    }
    return false;
}

void FemModel::LoadStep::SetLoadCombination(const List<Pair<int, double>>& entries)
{
    loadCombination = entries;
}

void FemModel::LoadStep::SetDloadCombination(const List<Pair<int, double>>& entries)
{
    dloadCombination = entries;
}

void FemModel::LoadStep::AddLoadCombination(const Pair<int, double>& entry)
{
    loadCombination.Append(entry);
}

void FemModel::LoadStep::AddDloadCombination(const Pair<int, double>& entry)
{
    dloadCombination.Append(entry);
}

void FemModel::LoadStep::MergeSpcIds(const Dict<int, int>& ids)
{
    if (spcSetIds.Count() == 0) {
        spcSetIds = ids;
        return;
    }
    for (auto it = ids.Begin(); it.Valid(); it.Next()) spcSetIds.Insert(it.Key());
}

void FemModel::LoadStep::ClearBoundConds()
{
    conditionIds.Clear();
    conditionScales.Clear();
}

// ----- Creation -----

String FemModel::GenBcName(int type, const String& targetName, unsigned components)
{
    String generated;
    if (type >= BoundCond::kFirstType && type <= BoundCond::kLastType) {
        generated = kTypePrefixes[type];
    } else {
        Logger::Instance().Warning("%s", Translate("FemModel::GenBcName Unknown BC type"));
        generated = "UNKN_BC";
    }
    generated += "_";
    generated += targetName;
    if (type >= BoundCond::kFirstType && type <= kLastTypeWithComponents) {
        if (components == 0) {
            Logger::Instance().Warning("%s", Translate("FemModel::GenBcName missing components"));
        } else {
            for (const ComponentSuffix& c : kComponentSuffixes)
                if ((components & c.bit) != 0) generated += c.suffix;
        }
    }
    return generated;
}

FemModel::BoundCond* FemModel::AddBoundCond(int type, int targetKind, int targetId,
                                            unsigned components, const String& prefix)
{
    const String baseName = prefix + GenBcName(type, TargetName(*this, targetKind, targetId), components);
    String name = baseName;
    for (int suffix = 2; boundCondNames.Contains(name); ++suffix)
        name = String::Format("%s_%d", baseName.CStr(), suffix);

    const int id = ++highestIds.boundCond;
    boundCondNames.Insert(name, id);
    boundConds.Insert(id, BoundCond(id, name, type));
    BoundCond* stored = boundConds.Lookup(id);
    stored->model = this;
    stored->targetKind = targetKind;
    stored->targetId = targetId;
    stored->components = components;
    return stored;
}

FemModel::BoundCond* FemModel::AddBoundCond(const BoundCond& other)
{
    // The table's entries never move, so other stays valid even when it lives in this model.
    BoundCond* stored = AddBoundCond(other.type, other.targetKind, other.targetId, other.components);
    const int id = stored->id;
    *stored = other;
    stored->id = id;
    stored->model = this;
    boundCondNames.Insert(other.name, id);
    return stored;
}

// ----- Load-step queries -----

bool FemModel::IsFixedDispOnlyStep(int step) const
{
    const LoadStep& loadStep = *GetLoadStep(step);
    static constexpr const char* kLoadFlags[] = {"has_nonzero_disp", "has_nonzero_temp",
                                                 "CFT_new_load_step", "CFT_added_to_load_step",
                                                 "global_has_bcs"};
    for (const char* flag : kLoadFlags)
        if (HasValue(loadStep.values, flag)) return false;
    for (const int conditionId : loadStep.conditionIds) {
        const BoundCond* bc = boundConds.Lookup(conditionId);
        if (bc == nullptr) continue;
        if (bc->type != BoundCond::kDispTable || bc->value[0] != 0.0 ||
            HasValue(bc->values, "DispTable") || HasValue(bc->values, "PilotNode"))
            return false;
    }
    return true;
}

namespace {

// A deck written after a remesh gives its initial temperature node by node; one value on every
// node is still the one stress-free temperature the analysis starts from. A table that leaves a
// node out, or gives two values, is a field, and no single reference.
bool UniformOverEveryNode(const FemModel& model, const BoundCond& bc, double& value)
{
    if (bc.targetKind != BoundCond::kTargetNodeSet || bc.hasTable == 0 || model.nodes.Count() == 0) return false;
    const FemModel::IdSet* set = model.FindNodeSetById(bc.targetId);
    if (set == nullptr || bc.tableIndex < 0 || bc.tableIndex >= set->valueTables.Count()) return false;
    const Dict<int, double>& table = set->valueTables[bc.tableIndex];
    bool first = true;
    double common = 0.0;
    for (auto n = model.nodes.Begin(); n.Valid(); n.Next()) {
        const double* v = table.Lookup(n.Key());
        if (v == nullptr) return false;
        if (first) {
            common = *v;
            first = false;
        } else if (*v != common) {
            return false;
        }
    }
    value = common;
    return true;
}

}  // namespace

bool FemModel::GetRefTemp(double& out) const
{
    out = 0.0;
    if (loadSteps.Count() == 0) return false;
    const LoadStep& first = loadSteps[0];
    if (HasValue(first.values, "ref_temp")) {
        out = GetFloatValue(*first.values, "ref_temp");
        return true;
    }
    for (const int conditionId : first.conditionIds) {
        const BoundCond* bc = boundConds.Lookup(conditionId);
        if (bc == nullptr) continue;
        if ((bc->type == BoundCond::kTempTable || bc->type == BoundCond::kTemp) && bc->hasTable == 0) {
            out = bc->value[0];
            return true;
        }
        if (bc->type == BoundCond::kTempTable && UniformOverEveryNode(*this, *bc, out)) return true;
    }
    out = 0.0;
    return false;
}

bool FemModel::HasTempLoads() const
{
    for (const LoadStep& step : loadSteps) {
        if (HasValue(step.values, "has_nonzero_temp")) return true;
        for (const int conditionId : step.conditionIds) {
            const BoundCond* bc = boundConds.Lookup(conditionId);
            if (bc != nullptr && bc->type >= BoundCond::kTempTable && bc->type <= BoundCond::kLastTempLoad)
                return true;
        }
    }
    return false;
}

void FemModel::AddCftFixedBcs()
{
    List<int> tractionSteps;
    for (int i = 1; i < loadSteps.Count(); ++i)
        if (HasValue(loadSteps[i].values, "CFT_new_load_step")) tractionSteps.Append(i);
    if (tractionSteps.Count() == 0) return;

    auto holdsDisplacement = [this](const LoadStep& step) {
        for (const int conditionId : step.conditionIds) {
            const BoundCond* bc = boundConds.Lookup(conditionId);
            if (bc != nullptr && IsDisplacement(*bc)) return true;
        }
        return false;
    };
    int source = -1;
    for (int i = loadSteps.Count() - 1; i >= 0 && source < 0; --i)
        if (holdsDisplacement(loadSteps[i])) source = i;
    if (source < 0 || source == tractionSteps[0]) return;

    // Copied first: the source step must not change while its conditions are handed out.
    const List<int> sourceIds = loadSteps[source].conditionIds;
    for (const int conditionId : sourceIds) {
        const BoundCond* found = boundConds.Lookup(conditionId);
        if (found == nullptr || !IsDisplacement(*found)) continue;
        const BoundCond& c = *found;   // table entries never move while conditions are added
        const bool shared = !HasValue(c.values, "SUBMODEL") && c.value[0] == 0.0 && c.hasTable == 0;
        for (const int stepIndex : tractionSteps) {
            // A step never receives its own conditions: a zero copy beside a nonzero
            // displacement of the same target would contradict it.
            if (stepIndex == source) continue;
            const LoadStep& from = loadSteps[source];
            LoadStep& to = loadSteps[stepIndex];
            if (from.caseControl) {
                to.caseControl = true;
                to.spcSetIds = from.spcSetIds;
                to.spcSetId = from.spcSetId;
            }
            int addedId = c.id;
            if (shared) {
                if (to.HasBoundCondNamed(c.name)) continue;
            } else {
                BoundCond* fixed = AddBoundCond(BoundCond::kDisp, c.targetKind, c.targetId,
                                                c.components, "cft_fixed_");
                fixed->value[0] = 0.0;
                addedId = fixed->id;
            }
            to.conditionIds.Append(addedId);
            to.conditionScales.Append(1.0);
        }
    }
}

}  // namespace KTools
