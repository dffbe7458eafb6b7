// The boundary conditions and concentrated loads of a step: *Boundary and *Cload lines, a
// keyword line repeated only when it changes or the condition type changes.
#include <algorithm>
#include <cmath>

#include "ktools/fem/bound_cond.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/model_value_names.hpp"
#include "ktools/fem/named_values.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "translators/abaqus/writer/abaqus_model_writer.hpp"

using KTools::FemModel;
using KTools::List;
using KTools::String;
using BoundCond = KTools::FemModel::BoundCond;

namespace {

String Param(const BoundCond& bc, const char* name)
{
    String text;
    if (bc.values && bc.values->Contains(name)) FemModel::GetStringValue(*bc.values, text, name);
    return text;
}

bool Has(const BoundCond& bc, const char* name) { return bc.values && bc.values->Contains(name); }

// The degree of freedom of a single component bit, 0 for none or several.
int DofOf(unsigned components)
{
    switch (components) {
    case BoundCond::kX: return 1;
    case BoundCond::kY: return 2;
    case BoundCond::kZ: return 3;
    case BoundCond::kRX: return 4;
    case BoundCond::kRY: return 5;
    case BoundCond::kRZ: return 6;
    default: return 0;
    }
}

// The entries of a per-node value table by ascending node id: the same text however the table
// was filled.
List<KTools::Pair<int, double>> ByNode(const KTools::Dict<int, double>& table)
{
    List<KTools::Pair<int, double>> entries;
    for (auto it = table.Begin(); it.Valid(); it.Next()) entries.Append(KTools::Pair<int, double>{it.Key(), it.Value()});
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return entries;
}

// Whether a condition on `set` by its name can be written: the set is written with the model
// only when some of its nodes exist (a whole-model set always is).
bool SetIsWritten(const FemModel& model, const FemModel::IdSet& set)
{
    if ((set.flags & FemModel::IdSet::kWholeModel) != 0 || set.id == 0) return true;
    List<int> ids;
    set.GetNodeIds(ids, true);
    for (int id : ids)
        if (model.nodes.Contains(id) || model.refNodes.Contains(id)) return true;
    return false;
}

bool OpIsNew(const BoundCond& bc) { return Param(bc, "OP").ToUpper() == "NEW"; }

bool IsSupport(const BoundCond& bc) { return bc.type == BoundCond::kDispTable || bc.type == BoundCond::kDisp; }

// The support conditions a step made from a NASTRAN subcase holds: those of the base state
// (an SPC selected above the subcases that none overrides) and its own.
KTools::Set<int> SubcaseSupports(const FemModel& model, int stepIndex)
{
    KTools::Set<int> ids;
    for (const int s : {0, stepIndex})
        for (const int id : model.loadSteps[s].conditionIds)
            if (const BoundCond* bc = model.boundConds.Lookup(id); bc != nullptr && IsSupport(*bc)) ids.Insert(id);
    return ids;
}

bool IsNastranSubcase(const FemModel::LoadStep& step) { return step.values && step.values->Contains("nastran_subcase_id"); }

}  // namespace

bool AbaqusModelWriter::StepFreesSupports() const
{
    // Here a support stays in force in the steps after its own. A step of a deck in whose
    // format a step's supports are its own takes off those of the steps before whenever it
    // lacks one of them: an ANSYS load step after DDELE or LSCLEAR, a NASTRAN subcase whose
    // SPC selection drops a constraint of the subcase before.
    if (currentStep < 1 || currentStep >= model.loadSteps.Count()) return false;
    const FemModel::LoadStep& step = model.loadSteps[currentStep];
    if (step.values && (step.values->Contains(ModelValueNames::kDeleteDisp) || step.values->Contains(ModelValueNames::kLsclear)))
        return true;
    if (currentStep < 2 || !IsNastranSubcase(step)) return false;
    const KTools::Set<int> now = SubcaseSupports(model, currentStep);
    const KTools::Set<int> before = SubcaseSupports(model, currentStep - 1);
    for (auto it = before.Begin(); it.Valid(); it.Next())
        if (!now.Contains(it.Key())) return true;
    return false;
}

namespace {

}  // namespace

void AbaqusModelWriter::FindStepOpNew(bool& boundaryNew, bool& cloadNew, bool& dloadNew) const
{
    const FemModel::LoadStep* step = model.GetLoadStep(currentStep);
    if (step == nullptr) return;
    for (int i = 0; i < step->conditionIds.Count() && !(boundaryNew && cloadNew && dloadNew); ++i) {
        const BoundCond* bc = model.boundConds.Lookup(step->conditionIds[i]);
        if (bc == nullptr || !OpIsNew(*bc)) continue;
        if (bc->type == BoundCond::kDispTable || bc->type == BoundCond::kDisp) boundaryNew = true;
        if (bc->type == BoundCond::kForceTable || bc->type == BoundCond::kForce) cloadNew = true;
        if (bc->type == BoundCond::kPressTable || bc->type == BoundCond::kPress || bc->type == BoundCond::kTractTable ||
            bc->type == BoundCond::kTract)
            dloadNew = true;
    }
}

bool AbaqusModelWriter::WriteHeaderOnce(const String& text, String& last)
{
    if (text.ToUpper() == last.ToUpper()) return false;
    out << text.CStr() << '\n';
    last = text;
    return true;
}

bool AbaqusModelWriter::ConditionBlock::Joins(int conditionDof, bool perNode, int setId) const
{
    if (conditionDof != dof) return conditionDof > dof;
    // Per-node lines of a degree of freedom come back as one table, in front of its sets.
    if (perNode) return false;
    return std::find(setIds.begin(), setIds.end(), setId) == setIds.end();
}

void AbaqusModelWriter::ConditionBlock::Add(int conditionDof, bool perNode, int setId)
{
    if (conditionDof != dof) setIds.Clear();
    dof = conditionDof;
    if (!perNode) setIds.Append(setId);
}

bool AbaqusModelWriter::WriteBoundaryHeader(const String& type, const String& op, const String& amplitude, bool fixed)
{
    String text = "*Boundary";
    if (!type.IsEmpty()) text += String(", type=") + type;
    if (!op.IsEmpty()) text += String(", op=") + op;
    if (!amplitude.IsEmpty()) text += String(", amplitude=") + AbaqusQuotedName(amplitude);
    if (fixed) text += ", fixed";
    return WriteHeaderOnce(text, lastBoundary);
}

bool AbaqusModelWriter::WriteCloadHeader(const String& op, const String& amplitude, bool follower, bool real,
                                         bool imaginary, const String& cyclicMode, const String& loadCase)
{
    String text = "*Cload";
    if (!op.IsEmpty()) text += String(", op=") + op;
    if (!amplitude.IsEmpty()) text += String(", amplitude=") + AbaqusQuotedName(amplitude);
    if (follower) text += ", follower";
    if (real) text += ", real";
    if (imaginary) text += ", imaginary";
    if (!cyclicMode.IsEmpty()) text += String(", cyclic mode=") + cyclicMode;
    if (!loadCase.IsEmpty()) text += String(", load case=") + loadCase;
    return WriteHeaderOnce(text, lastCload);
}

void AbaqusModelWriter::WriteDisplacementBoundary(const BoundCond& bc, bool opNew)
{
    if (bc.targetId < 0) return;
    const int dof = DofOf(bc.components);
    if (dof == 0) return;
    const FemModel::IdSet* set = bc.GetNodeSet();
    // A condition on nodes the written model lacks would stop the analysis.
    if (set == nullptr || (bc.hasTable == 0 && !SetIsWritten(model, *set))) return;
    // The default type is written as the writer always wrote it, also when a read gave it in
    // capitals: a deck written and read back is written the same.
    const String given = Param(bc, "TYPE");
    const String type = given.IsEmpty() || given.ToUpper() == "DISPLACEMENT" ? String("displacement") : given;
    const bool perNode = bc.hasTable != 0;
    if (!boundaryBlock.Joins(dof, perNode, set->id)) lastBoundary = String();
    if (WriteBoundaryHeader(type, opNew ? String("NEW") : String(), Param(bc, "AMPLITUDE"), Has(bc, "FIXED")))
        boundaryBlock = ConditionBlock();
    boundaryBlock.Add(dof, perNode, set->id);
    if (bc.hasTable != 0) {
        if (bc.tableIndex < 0 || bc.tableIndex >= set->valueTables.Count()) return;
        for (const auto& entry : ByNode(set->valueTables[bc.tableIndex]))
            if (NodeExists(entry.first))
                out << entry.first << ", " << dof << ", " << dof << ", " << entry.second * conditionScale << '\n';
        return;
    }
    out << set->name.CStr() << ", " << dof << ", " << dof << ", " << bc.value[0] * conditionScale << '\n';
}

void AbaqusModelWriter::WriteConcentratedLoad(const BoundCond& bc, bool opNew)
{
    if (bc.targetId < 0) return;
    const int dof = ConcentratedDof(bc);
    if (dof == 0) return;
    const FemModel::IdSet* set = bc.GetNodeSet();
    // A condition on nodes the written model lacks would stop the analysis.
    if (set == nullptr || (bc.hasTable == 0 && !SetIsWritten(model, *set))) return;
    auto header = [&]() {
        const bool perNode = bc.hasTable != 0;
        if (!cloadBlock.Joins(dof, perNode, set->id)) lastCload = String();
        if (WriteCloadHeader(opNew ? String("NEW") : String(), Param(bc, "AMPLITUDE"), Has(bc, "FOLLOWER"), Has(bc, "REAL"),
                             Has(bc, "IMAGINARY"), Param(bc, "CYCLIC MODE"), Param(bc, "LOAD CASE")))
            cloadBlock = ConditionBlock();
        cloadBlock.Add(dof, perNode, set->id);
    };
    if (bc.hasTable != 0) {
        if (bc.tableIndex < 0 || bc.tableIndex >= set->valueTables.Count()) return;
        const auto& table = set->valueTables[bc.tableIndex];
        bool significant = false;
        for (auto it = table.Begin(); it.Valid(); it.Next())
            significant = significant || (std::fabs(it.Value()) >= 1e-16 && NodeExists(it.Key()));
        if (currentStep > 1 || significant) header();
        for (const auto& entry : ByNode(table)) {
            if (currentStep == 1 && std::fabs(entry.second) < 1e-15) continue;
            if (!NodeExists(entry.first)) continue;
            out << entry.first << ", " << dof << ", " << entry.second * conditionScale << '\n';
        }
        return;
    }
    if (bc.value[0] == 0) return;
    header();
    out << set->name.CStr() << ", " << dof << ", " << bc.value[0] * conditionScale << '\n';
}

void AbaqusModelWriter::WriteScalarBoundary(const BoundCond& bc, const char* dofText)
{
    if (bc.targetId < 0) return;
    const FemModel::IdSet* set = bc.GetNodeSet();
    // A condition on nodes the written model lacks would stop the analysis.
    if (set == nullptr || (bc.hasTable == 0 && !SetIsWritten(model, *set))) return;
    out << "*Boundary";
    const String op = Param(bc, "OP");
    const String amplitude = Param(bc, "AMPLITUDE");
    if (!op.IsEmpty()) out << ", op=" << op.CStr();
    if (!amplitude.IsEmpty()) out << ", amplitude=" << AbaqusQuotedName(amplitude).CStr();
    out << '\n';
    if (bc.hasTable != 0) {
        if (bc.tableIndex < 0 || bc.tableIndex >= set->valueTables.Count()) return;
        for (const auto& entry : ByNode(set->valueTables[bc.tableIndex]))
            if (NodeExists(entry.first)) out << entry.first << dofText << entry.second << '\n';
        return;
    }
    out << set->name.CStr() << dofText << bc.value[0] << '\n';
}

void AbaqusModelWriter::WriteElecPotentialBoundary(const BoundCond& bc) { WriteScalarBoundary(bc, ", 9, 9, "); }

void AbaqusModelWriter::WriteSurfaceTempBoundary(const BoundCond& bc) { WriteScalarBoundary(bc, ", 11, 11, "); }

void AbaqusModelWriter::WriteBoundaryConditions()
{
    lastBoundary = String();
    lastCload = String();
    lastDload = String();
    lastBoundaryType = 0;
    const FemModel::LoadStep* step = model.GetLoadStep(currentStep);
    if (step == nullptr) return;
    bool boundaryNew = false, cloadNew = false, dloadNew = false;
    if (currentStep > 0) FindStepOpNew(boundaryNew, cloadNew, dloadNew);
    // A step made from a NASTRAN subcase holds that subcase's loads alone, but in this file a
    // load stays in force in the steps after its own until one replaces it. A later subcase's
    // step therefore first removes the loads of the steps before it (its own follow unchanged).
    if (currentStep > 1 && step->values && step->values->Contains("nastran_subcase_id"))
        out << "*Cload, op=NEW\n*Dload, op=NEW\n*Dsload, op=NEW\n";
    if (StepFreesSupports()) {
        // OP=NEW takes off every support in force, the model data's too: the step's own are
        // written after it with OP=NEW (a step must give it on every *Boundary), and a NASTRAN
        // subcase's base-state constraints again, which hold in it.
        boundaryNew = true;
        out << "*Boundary, op=NEW\n";
        lastBoundary = "*Boundary, op=NEW";
        if (IsNastranSubcase(*step)) {
            const FemModel::LoadStep& base = model.loadSteps[0];
            for (int i = 0; i < base.conditionIds.Count(); ++i) {
                const BoundCond* bc = model.boundConds.Lookup(base.conditionIds[i]);
                if (bc == nullptr || !IsSupport(*bc)) continue;
                conditionScale = i < base.conditionScales.Count() ? base.conditionScales[i] : 1.0;
                WriteDisplacementBoundary(*bc, true);
            }
            conditionScale = 1.0;
        }
        lastBoundaryType = BoundCond::kDisp;
    }
    for (int i = 0; i < step->conditionIds.Count(); ++i) {
        const BoundCond* bc = model.boundConds.Lookup(step->conditionIds[i]);
        if (bc == nullptr) continue;
        // The step's own factor of the condition (a NASTRAN LOAD combination's S x S_i): left
        // out, the deck would carry the load of another step.
        conditionScale = i < step->conditionScales.Count() ? step->conditionScales[i] : 1.0;
        if (currentStep == 0) {
            // The model data: its boundary conditions without OP=NEW, loads not. Per-node
            // displacements are written too: leaving them out would free the nodes they hold.
            // Fixed temperatures and potentials of the model data hold in every step: left out,
            // the deck would solve another problem.
            if (bc->type == BoundCond::kDispTable || bc->type == BoundCond::kDisp) WriteDisplacementBoundary(*bc, false);
            if (bc->type == BoundCond::kSurfTempTable || bc->type == BoundCond::kSurfTemp) WriteSurfaceTempBoundary(*bc);
            if (bc->type == BoundCond::kElecPot || bc->type == BoundCond::kElecPotTable) WriteElecPotentialBoundary(*bc);
            continue;
        }
        if (bc->type != lastBoundaryType) {
            lastBoundary = String();
            lastCload = String();
            lastDload = String();
            lastBoundaryType = bc->type;
        }
        switch (bc->type) {
        case BoundCond::kDispTable:
        case BoundCond::kDisp:
            WriteDisplacementBoundary(*bc, boundaryNew);
            break;
        case BoundCond::kForceTable:
        case BoundCond::kForce:
        case BoundCond::kMomentTable:
        case BoundCond::kMoment:
            WriteConcentratedLoad(*bc, cloadNew);
            break;
        case BoundCond::kPressTable:
        case BoundCond::kPress:
        case BoundCond::kTractTable:
        case BoundCond::kTract:
            WriteDsload(*bc, dloadNew);
            break;
        case BoundCond::kTempTable:
        case BoundCond::kTemp:
            WriteTemperature(*bc);
            break;
        case BoundCond::kSubmodDisp:
            WriteSubmodelBoundary(*bc);
            break;
        case BoundCond::kSubmodPress:
            WriteSubmodelDsload(*bc);
            break;
        case BoundCond::kBody:
        case BoundCond::kOmega:
        case BoundCond::kCoriolis:
        case BoundCond::kAccel:
            WriteBodyLoad(*bc);
            break;
        case 32:
        case 33:
            WriteCurrentDensity(*bc);
            break;
        case BoundCond::kSurfTempTable:
        case BoundCond::kSurfTemp:
            WriteSurfaceTempBoundary(*bc);
            break;
        case BoundCond::kElecPot:
        case BoundCond::kElecPotTable:
            WriteElecPotentialBoundary(*bc);
            break;
        case BoundCond::kCftPress:
        case BoundCond::kCftTract:
        case 34:
        case 35:
            break;
        default:
            KTools::Logger::Instance().Warning(KTools::Translate("Not writing boundary condition data type %d"), bc->type);
            break;
        }
    }
    conditionScale = 1.0;
}
