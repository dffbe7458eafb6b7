// The items of a model read from another code that this writer gives an ABAQUS form of their own
// (NASTRAN CONM2 masses, RBE2 and RBE3 rigid elements, ANSYS CP coupled sets, CE equations and
// CERIG regions), and the scan
// that names, in the deck's own words, every item it cannot carry: a deck that silently loses
// a rigid element or a mass solves another structure.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "ktools/base/c_numbers.hpp"
#include "ktools/fem/bound_cond.hpp"
#include "ktools/fem/constraint.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/model_value_names.hpp"
#include "ktools/fem/named_values.hpp"
#include "ktools/fem/section.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "translators/abaqus/writer/abaqus_model_writer.hpp"
#include "translators/ansys/reader/ansys_model_values.hpp"
#include "translators/common/constraints_without_form.hpp"
#include "translators/common/deck_numbers.hpp"

namespace Names = ModelValueNames;

using KTools::FemModel;
using KTools::List;
using KTools::String;
using BoundCond = KTools::FemModel::BoundCond;

namespace {

// The values the NASTRAN reader keeps on its line and shell elements and masses.
constexpr const char* kNastranKeyword = "native_element_type";
constexpr const char* kNastranFields = "native_element_fields";
// The ANSYS reader's coupled-set lines, its kept preprocessing commands and its element type.
constexpr const char* kAnsysCpLines = AnsysValueNames::kCpData;
constexpr const char* kAnsysPreSolution = AnsysValueNames::kPreSolu;
constexpr const char* kAnsysTypePrefix = "ANS_";
// The NASTRAN reader's kept blocks of cards it does not model.
constexpr const char* kNastranKeptBlocks[] = {"RBE", "BOLT"};

template <class Table>
List<int> AscendingKeys(const Table& table)
{
    List<int> keys;
    for (auto it = table.Begin(); it.Valid(); it.Next()) keys.Append(it.Key());
    std::sort(keys.begin(), keys.end());
    return keys;
}

String ValueText(const FemModel::ValueDictPtr& values, const char* name)
{
    const char* text = nullptr;
    if (values && values.FindString(name, text)) return String(text);
    return String();
}

// A NASTRAN real field; blank reads 0. False for a field that is no number.
bool NastranReal(const List<String>& fields, int at, double& value)
{
    value = 0.0;
    if (at >= fields.Count()) return true;
    const String text = KTools::TrimBlanks(fields[at]);
    if (text.IsEmpty()) return true;
    return DeckNumbers::Parse(text.CStr(), DeckNumbers::Exponents::kLetteredOrBareSign, value) ==
               DeckNumbers::FieldForm::kNumber &&
           std::isfinite(value);
}

// The ANSYS element names of the types the reader keeps outside the solid table.
String AnsysTypeName(int type) { return DeckConstraints::AnsysElementName(type); }

// The ANSYS type number of an "ANS_<type>_<nodes>" element type, or -1.
int AnsysTypeNumber(const String& etype)
{
    const String prefix = kAnsysTypePrefix;
    if (!(etype.Substring(0, prefix.Length()) == prefix)) return -1;
    const String rest = etype.Substring(prefix.Length(), -1);
    const int bar = rest.Find('_');
    const String digits = bar < 0 ? rest : rest.Substring(0, bar);
    bool inRange = false;
    const int type = KTools::AtoiC(digits.CStr(), inRange);
    return inRange ? type : -1;
}

// The degrees of freedom of a NASTRAN component field ("123456") as runs (first, last), in
// ascending order; false for a field with anything but the digits 1 to 6.
bool ComponentRuns(const String& field, List<KTools::UPair<int>>& runs)
{
    runs.Clear();
    bool present[7] = {false, false, false, false, false, false, false};
    const String text = KTools::TrimBlanks(field);
    for (int i = 0; i < text.Length(); ++i) {
        const char c = text.CharAt(i);
        if (c < '1' || c > '6') return false;
        present[c - '0'] = true;
    }
    for (int dof = 1; dof <= 6; ++dof) {
        if (!present[dof]) continue;
        int last = dof;
        while (last < 6 && present[last + 1]) ++last;
        runs.Append(KTools::UPair<int>{dof, last});
        dof = last;
    }
    return runs.Count() > 0;
}

// The runs of a kinematic coupling: the translations of `runs` alone. The coupled nodes are
// nodes of solid elements (the writer carries no element with rotations), which have no
// rotation to couple; their translations tied to the reference node's rigid motion are the
// whole rigid link, in both codes. False when no translation is left.
bool TranslationRuns(List<KTools::UPair<int>>& runs)
{
    List<KTools::UPair<int>> kept;
    for (const KTools::UPair<int>& run : runs)
        if (run.first <= 3) kept.Append(KTools::UPair<int>{run.first, std::min(run.second, 3)});
    runs = kept;
    return runs.Count() > 0;
}

// The ABAQUS degree of freedom of an ANSYS coupled label; 0 for a label without one here.
int AnsysLabelDof(const String& label)
{
    static const char* const labels[] = {"UX", "UY", "UZ", "ROTX", "ROTY", "ROTZ"};
    const String upper = KTools::TrimBlanks(label).ToUpper();
    for (int i = 0; i < 6; ++i)
        if (upper == labels[i]) return i + 1;
    if (upper == "TEMP") return 11;
    return 0;
}

// The CP sets of a coupled record with the degree of freedom of each label (0: none here).
struct CoupledSet {
    int number = 0;
    String label;
    int dof = 0;
    List<int> nodes;
};

List<CoupledSet> CoupledSetsOf(const FemModel::CoupledNodeSet& record)
{
    List<CoupledSet> sets;
    if (!record.values || !record.values->Contains(kAnsysCpLines)) return sets;
    for (const AnsysCoupledSet& given : AnsysCoupledSets(*FemModel::GetStringListValue(*record.values, kAnsysCpLines)))
        sets.Append(CoupledSet{given.number, given.label, AnsysLabelDof(given.label), given.nodes});
    return sets;
}

// Why a NASTRAN RBE2 or RBE3 has no ABAQUS coupling here; empty when it has one.
String RigidElementRefusal(const FemModel& model, const FemModel::Constraint& record, int grids)
{
    List<KTools::UPair<int>> runs;
    if (record.nodes.Count() == 0 || !(model.nodes.Contains(record.nodes[0]) || model.refNodes.Contains(record.nodes[0])))
        return "its independent grid is not in the model";
    if (grids == 0) return "none of its grids is in the model";
    if (record.type == FemModel::Constraint::kRbe2) {
        if (!ComponentRuns(record.refComponents, runs)) return "components \"" + record.refComponents + "\"";
        if (!TranslationRuns(runs)) return "components \"" + record.refComponents + "\" of rotations alone";
        if (record.values && record.values->Contains("alpha")) return "a thermal expansion coefficient";
        return String();
    }
    if (!ComponentRuns(record.refComponents, runs)) return "reference components \"" + record.refComponents + "\"";
    // A distributing coupling spreads over the translations of its nodes: weighted components
    // other than all three translations would be another constraint.
    if (!(KTools::TrimBlanks(record.memberComponents) == "123"))
        return "weighted components \"" + record.memberComponents + "\" (a distributing coupling takes 123)";
    if (!(record.weight > 0.0)) return "a weight that is not above 0";
    return String();
}

String RigidElementName(const FemModel::Constraint& record) { return DeckConstraints::RecordWord(record); }

// The grids of a rigid element that the written model holds: the dependent (RBE2) or weighted
// (RBE3) grids, as the NASTRAN writer takes them.
List<int> HeldGrids(const FemModel& model, const FemModel::Constraint& record)
{
    List<int> grids;
    for (const int id : record.secondNodes)
        if (model.nodes.Contains(id) || model.refNodes.Contains(id)) grids.Append(id);
    return grids;
}

// The label a deck of its code gives a concentrated load or support.
String LoadLabel(const BoundCond& bc)
{
    const bool moment = bc.type >= BoundCond::kMomentTable && bc.type <= BoundCond::kMomentFunc;
    const bool force = bc.type >= BoundCond::kForceTable && bc.type <= BoundCond::kForceFunc;
    const bool support = bc.type >= BoundCond::kDispTable && bc.type <= BoundCond::kDispFunc;
    static const char* const forces[] = {"FX", "FY", "FZ", "MX", "MY", "MZ"};
    static const char* const supports[] = {"UX", "UY", "UZ", "ROTX", "ROTY", "ROTZ"};
    static const unsigned bits[] = {BoundCond::kX, BoundCond::kY, BoundCond::kZ,
                                    BoundCond::kRX, BoundCond::kRY, BoundCond::kRZ};
    if (force || moment || support) {
        List<String> names;
        for (int i = 0; i < 6; ++i) {
            if ((bc.components & bits[i]) == 0) continue;
            const int at = moment && i < 3 ? i + 3 : i;
            names.Append(support ? supports[at] : forces[at]);
        }
        if (names.Count() > 0) return String::Join(names, '+');
        return force ? "force" : moment ? "moment" : "displacement";
    }
    switch (bc.type) {
    case BoundCond::kPressFunc: return "pressure";
    case BoundCond::kTractFunc: return "traction";
    case BoundCond::kTempFunc: return "temperature";
    case BoundCond::kInertiaFunc: return "rotational inertia";
    default: return String::Format("load kind %d", bc.type);
    }
}

String LoadTarget(const FemModel& model, const BoundCond& bc)
{
    if (bc.targetKind == BoundCond::kTargetNodeSet) {
        const FemModel::IdSet* set = model.FindNodeSetById(bc.targetId);
        if (set == nullptr) return String();
        List<int> ids;
        set->GetNodeIds(ids, true);
        if (ids.Count() == 1) return String::Format(" on node %d", ids[0]);
        return " on node set " + set->name;
    }
    if (bc.targetKind == BoundCond::kTargetElemSet) return " on the elements";
    return String();
}

// A step's loads the writer would drop or change: a table function by name, which the writer
// has no *AMPLITUDE for, and a concentrated load or support on several components in one record.
void AddUncarriedLoads(const FemModel& model, List<String>& items)
{
    KTools::Dict<int, int> seen;
    for (int s = 1; s < model.loadSteps.Count(); ++s) {
        const FemModel::LoadStep& step = model.loadSteps[s];
        for (const int id : step.conditionIds) {
            const BoundCond* bc = model.boundConds.Lookup(id);
            if (bc == nullptr || seen.Contains(id)) continue;
            const bool function = bc->type == BoundCond::kDispFunc || bc->type == BoundCond::kForceFunc ||
                                  bc->type == BoundCond::kMomentFunc || bc->type == BoundCond::kPressFunc ||
                                  bc->type == BoundCond::kTractFunc || bc->type == BoundCond::kTempFunc ||
                                  bc->type == BoundCond::kInertiaFunc;
            const bool concentrated = bc->type == BoundCond::kForceTable || bc->type == BoundCond::kForce ||
                                      bc->type == BoundCond::kMomentTable || bc->type == BoundCond::kMoment ||
                                      bc->type == BoundCond::kDispTable || bc->type == BoundCond::kDisp;
            const bool single = AbaqusModelWriter::ConcentratedDof(*bc) != 0;
            if (!function && !(concentrated && !single && bc->components != 0)) continue;
            seen.Insert(id, 0);
            String name = LoadLabel(*bc);
            if (function && !bc->tableName.IsEmpty()) name += " table " + bc->tableName;
            name += LoadTarget(model, *bc);
            items.Append(name + String::Format(" in load step %d", s));
        }
    }
}

// The constraint equations and rigid regions an ANSYS deck keeps as preprocessing text.
AnsysKeptConstraints KeptConstraintsOf(const FemModel& model)
{
    if (!model.modelValues.Contains(kAnsysPreSolution)) return AnsysKeptConstraints();
    const List<String>* lines = FemModel::GetStringListValue(model.modelValues, kAnsysPreSolution);
    return lines != nullptr ? AnsysKeptConstraintsOf(*lines) : AnsysKeptConstraints();
}

bool HasNode(const FemModel& model, int id) { return model.nodes.Contains(id) || model.refNodes.Contains(id); }

// A real field of an ANSYS command; blank reads 0. False for a field that is no number.
bool AnsysReal(const String& text, double& value)
{
    value = 0.0;
    if (text.IsEmpty()) return true;
    return DeckNumbers::Parse(text.CStr(), DeckNumbers::Exponents::kLettered, value) == DeckNumbers::FieldForm::kNumber &&
           std::isfinite(value);
}

// Why a CE equation has no *EQUATION form here; empty when it has one.
String EquationRefusal(const FemModel& model, const AnsysKeptConstraints::Equation& equation)
{
    double constant = 0.0;
    if (!AnsysReal(equation.constantText, constant)) return "a constant that is no number";
    // An *EQUATION sums to zero: a constant term needs a node of its own, held at the constant.
    if (constant != 0.0) return "a constant term";
    if (equation.nodes.Count() < 2) return "fewer than two terms";
    for (int k = 0; k < equation.nodes.Count(); ++k) {
        double coefficient = 0.0;
        if (!HasNode(model, equation.nodes[k])) return String::Format("node %d, which the model does not have", equation.nodes[k]);
        if (AnsysLabelDof(equation.labels[k]) == 0) return "label " + equation.labels[k];
        if (!AnsysReal(equation.coefficientTexts[k], coefficient)) return "a coefficient that is no number";
    }
    return String();
}

// The degree-of-freedom runs of a CERIG's labels (none given: ALL); false for a label without
// one here.
bool RigidRegionRuns(const AnsysKeptConstraints::RigidRegion& region, List<KTools::UPair<int>>& runs)
{
    String digits;
    for (const String& label : region.labels) {
        if (label == "ALL") digits += "123456";
        else if (label == "UXYZ") digits += "123";
        else if (label == "RXYZ") digits += "456";
        else if (const int dof = AnsysLabelDof(label); dof >= 1 && dof <= 6) digits += String::Format("%d", dof);
        else return false;
    }
    if (region.labels.Count() == 0) digits = "123456";
    return ComponentRuns(digits, runs);
}

String RigidRegionName(const AnsysKeptConstraints::RigidRegion& region) { return "CERIG " + region.master + " " + region.slave; }

// Why a CERIG has no kinematic coupling here; empty when it has one.
String RigidRegionRefusal(const FemModel& model, const AnsysKeptConstraints::RigidRegion& region)
{
    bool inRange = false;
    const int master = KTools::AtoiC(region.master.CStr(), inRange);
    if (!inRange || master < 1 || !HasNode(model, master)) return "its master is no node of the model";
    const int slave = KTools::AtoiC(region.slave.CStr(), inRange);
    if (!inRange || slave < 1 || !HasNode(model, slave)) return "its slave is no node of the model";
    List<KTools::UPair<int>> runs;
    if (!RigidRegionRuns(region, runs)) return "its degree-of-freedom labels";
    if (!TranslationRuns(runs)) return "rotations alone";
    return String();
}

// The kept constraint commands of an ANSYS deck this writer cannot write in ABAQUS form.
void AddKeptConstraintCommands(const FemModel& model, List<String>& items)
{
    const AnsysKeptConstraints kept = KeptConstraintsOf(model);
    for (const AnsysKeptConstraints::Equation& equation : kept.equations) {
        const String refusal = EquationRefusal(model, equation);
        if (!refusal.IsEmpty()) items.Append(String::Format("CE %d (", equation.number) + refusal + ")");
    }
    for (const AnsysKeptConstraints::RigidRegion& region : kept.rigidRegions) {
        const String refusal = RigidRegionRefusal(model, region);
        if (!refusal.IsEmpty()) items.Append(RigidRegionName(region) + " (" + refusal + ")");
    }
    for (const String& line : kept.databaseForms) items.Append("CE in the database form: " + KTools::TrimBlanks(line));
    for (const String& line : kept.otherLines) items.Append(KTools::TrimBlanks(line));
}

// The cards of a NASTRAN deck kept as text (RBE1, BOLT, ...), which this writer does not write.
void AddKeptNastranCards(const FemModel& model, List<String>& items)
{
    for (const char* block : kNastranKeptBlocks) {
        if (!model.modelValues.Contains(block)) continue;
        const List<String>* lines = FemModel::GetStringListValue(model.modelValues, block);
        if (lines == nullptr) continue;
        for (const String& line : *lines) {
            String text = KTools::TrimBlanks(line);
            if (text.IsEmpty() || text.CharAt(0) == '$' || text.CharAt(0) == '+' || text.CharAt(0) == '*' ||
                text.CharAt(0) == ',')
                continue;
            // The keyword and the first field of a free-field or fixed-field card.
            const int comma = text.Find(',');
            String keyword, first;
            if (comma >= 0) {
                keyword = KTools::TrimBlanks(text.Substring(0, comma));
                const String rest = text.Substring(comma + 1, -1);
                const int next = rest.Find(',');
                first = KTools::TrimBlanks(next < 0 ? rest : rest.Substring(0, next));
            } else {
                keyword = KTools::TrimBlanks(text.Substring(0, 8));
                first = KTools::TrimBlanks(text.Substring(8, 16 < text.Length() ? 16 : -1));
            }
            const int star = keyword.Find('*');
            if (star > 0) keyword = keyword.Substring(0, star);
            items.Append(first.IsEmpty() ? keyword.ToUpper() : keyword.ToUpper() + " " + first);
        }
    }
}

}  // namespace

int AbaqusModelWriter::ConcentratedDof(const BoundCond& bc)
{
    // A moment is kept either as a moment on an axis (the ANSYS reader's MX: x) or as the
    // rotation component itself (NASTRAN, ABAQUS): both are degrees 4 to 6.
    const bool moment = bc.type == BoundCond::kMomentTable || bc.type == BoundCond::kMoment ||
                        bc.type == BoundCond::kMomentFunc;
    switch (bc.components) {
    case BoundCond::kX: return moment ? 4 : 1;
    case BoundCond::kY: return moment ? 5 : 2;
    case BoundCond::kZ: return moment ? 6 : 3;
    case BoundCond::kRX: return 4;
    case BoundCond::kRY: return 5;
    case BoundCond::kRZ: return 6;
    default: return 0;
    }
}

AbaqusModelWriter::PointMass AbaqusModelWriter::PointMassOf(const FemModel::Elem& elem)
{
    PointMass mass;
    const FemModel::ValueDict* values = elem.values.get();
    if (values == nullptr || !values->Contains(kNastranFields)) {
        mass.refusal = "no mass given";
        return mass;
    }
    const List<String>& fields = *FemModel::GetStringListValue(*values, kNastranFields);
    // CONM2: EID, G, CID, M, X1, X2, X3, (blank), I11, I21, I22, I31, I32, I33.
    double cid = 0.0, offset[3] = {0.0, 0.0, 0.0}, inertia[6] = {0, 0, 0, 0, 0, 0};
    bool numbers = NastranReal(fields, 2, cid) && NastranReal(fields, 3, mass.mass);
    for (int i = 0; i < 3; ++i) numbers = numbers && NastranReal(fields, 4 + i, offset[i]);
    for (int i = 0; i < 6; ++i) numbers = numbers && NastranReal(fields, 8 + i, inertia[i]);
    if (!numbers) {
        mass.refusal = "a field that is no number";
        return mass;
    }
    if (elem.nodes.Count() != 1) {
        mass.refusal = "no grid";
        return mass;
    }
    if (cid != 0.0) {
        mass.refusal = "a coordinate system of its own";
        return mass;
    }
    if (offset[0] != 0.0 || offset[1] != 0.0 || offset[2] != 0.0) {
        mass.refusal = "an offset from its grid";
        return mass;
    }
    // Products of inertia would need the sign conventions of both codes matched: not carried.
    if (inertia[1] != 0.0 || inertia[3] != 0.0 || inertia[4] != 0.0) {
        mass.refusal = "products of inertia";
        return mass;
    }
    if (!(mass.mass > 0.0)) {
        mass.refusal = "a mass that is not above 0";
        return mass;
    }
    mass.inertia[0] = inertia[0];
    mass.inertia[1] = inertia[2];
    mass.inertia[2] = inertia[5];
    mass.hasInertia = inertia[0] != 0.0 || inertia[2] != 0.0 || inertia[5] != 0.0;
    mass.carried = true;
    return mass;
}

bool AbaqusModelWriter::IsCarriedPointMass(const FemModel::Elem& elem)
{
    if (!(ValueText(elem.values, kNastranKeyword) == "CONM2")) return false;
    return PointMassOf(elem).carried;
}

void AbaqusModelWriter::WritePointMassElements(int offset)
{
    int next = 0;
    for (auto it = model.elems.Begin(); it.Valid(); it.Next()) next = std::max(next, it.Key());
    for (auto it = model.otherElems.Begin(); it.Valid(); it.Next()) next = std::max(next, it.Key() + offset);
    for (const int id : SortedKeys(model.otherElems)) {
        const FemModel::Elem& elem = *model.otherElems.Lookup(id);
        if (!IsCarriedPointMass(elem)) continue;
        const PointMass mass = PointMassOf(elem);
        const String set = String::Format("CONM2_%d", id);
        out << "*Element, type=MASS, elset=" << set.CStr() << '\n';
        ElementLine(id + offset, elem.nodes, nullptr, 1);
        massIds.Insert(id, id + offset);
        pointMasses.Append(KTools::Pair<int, String>{id, set});
        if (!mass.hasInertia) continue;
        // The rotary inertia is an element of its own on the same grid, numbered above every id.
        out << "*Element, type=ROTARYI, elset=" << set.CStr() << "_I\n";
        ElementLine(++next, elem.nodes, nullptr, 1);
    }
}

void AbaqusModelWriter::WritePointMasses()
{
    for (const auto& [id, set] : pointMasses) {
        const PointMass mass = PointMassOf(*model.otherElems.Lookup(id));
        out << "*Mass, elset=" << set.CStr() << '\n' << mass.mass << ",\n";
        if (!mass.hasInertia) continue;
        out << "*Rotary inertia, elset=" << set.CStr() << "_I\n"
            << mass.inertia[0] << ", " << mass.inertia[1] << ", " << mass.inertia[2] << '\n';
    }
}

void AbaqusModelWriter::WriteLinkCoupling(const String& name, int refNode, const List<int>& nodes, bool distributing,
                                          const List<KTools::UPair<int>>& runs)
{
    // The nodes as a node set, the set as a node surface, the reference node by its number.
    List<int> ids = nodes;
    WriteNodeSet(name + "_NODES", ids, false);
    out << "*Surface, type=NODE, name=" << name.CStr() << '\n' << name.CStr() << "_NODES\n";
    out << "*Coupling, constraint name=" << name.CStr() << ", ref node=" << refNode << ", surface=" << name.CStr() << '\n';
    // Equal weights are ABAQUS's uniform weighting.
    out << (distributing ? "*Distributing, weighting method=UNIFORM\n" : "*Kinematic\n");
    for (const KTools::UPair<int>& run : runs) out << run.first << ", " << run.second << '\n';
}

void AbaqusModelWriter::WriteRigidElements()
{
    List<KTools::UPair<int>> runs;
    for (const int id : SortedKeys(model.constraints)) {
        const FemModel::Constraint& record = *model.constraints.Lookup(id);
        if (record.type != FemModel::Constraint::kRbe2 && record.type != FemModel::Constraint::kRbe3) continue;
        const List<int> grids = HeldGrids(model, record);
        if (!RigidElementRefusal(model, record, grids.Count()).IsEmpty()) continue;
        const bool rbe2 = record.type == FemModel::Constraint::kRbe2;
        // The deck's own words, "RBAR 901" as "RBAR_901".
        String name = RigidElementName(record);
        name = name.Substring(0, name.Find(' ')) + "_" + name.Substring(name.Find(' ') + 1, -1);
        // The independent (RBE2) or reference (RBE3) grid is the reference node, the one weight
        // of an RBE3 a uniform weighting.
        ComponentRuns(record.refComponents, runs);
        if (rbe2) TranslationRuns(runs);
        WriteLinkCoupling(name, record.nodes[0], grids, !rbe2, runs);
    }
}

void AbaqusModelWriter::WriteKeptAnsysConstraints()
{
    const AnsysKeptConstraints kept = KeptConstraintsOf(model);
    for (const AnsysKeptConstraints::Equation& equation : kept.equations) {
        if (!EquationRefusal(model, equation).IsEmpty()) continue;
        // The terms as given, four to a line: the first term's degree of freedom is the one
        // the equation eliminates, in both codes.
        out << "*Equation\n" << equation.nodes.Count() << '\n';
        for (int k = 0; k < equation.nodes.Count(); ++k) {
            double coefficient = 0.0;
            AnsysReal(equation.coefficientTexts[k], coefficient);
            out << equation.nodes[k] << ", " << AnsysLabelDof(equation.labels[k]) << ", " << coefficient;
            out << (k + 1 == equation.nodes.Count() ? "\n" : k % 4 == 3 ? ",\n" : ", ");
        }
    }
    List<KTools::UPair<int>> runs;
    for (int i = 0; i < kept.rigidRegions.Count(); ++i) {
        const AnsysKeptConstraints::RigidRegion& region = kept.rigidRegions[i];
        if (!RigidRegionRefusal(model, region).IsEmpty()) continue;
        RigidRegionRuns(region, runs);
        TranslationRuns(runs);
        WriteLinkCoupling(String::Format("CERIG_%d", i + 1), KTools::AtoiC(region.master.CStr()),
                          List<int>{KTools::AtoiC(region.slave.CStr())}, false, runs);
    }
}

void AbaqusModelWriter::WriteCoupledSetEquations()
{
    for (const int id : SortedKeys(model.coupledNodeSets)) {
        for (const CoupledSet& set : CoupledSetsOf(*model.coupledNodeSets.Lookup(id))) {
            if (set.dof == 0) continue;
            // Each node after the first moves as the first: u_i - u_1 = 0.
            for (int i = 1; i < set.nodes.Count(); ++i) {
                if (!NodeExists(set.nodes[0]) || !NodeExists(set.nodes[i])) continue;
                out << "*Equation\n2\n"
                    << set.nodes[i] << ", " << set.dof << ", 1., " << set.nodes[0] << ", " << set.dof << ", -1.\n";
            }
        }
    }
}

List<String> AbaqusUncarriedItems(const FemModel& model)
{
    List<String> items;
    // Elements: NASTRAN line and shell elements and ANSYS elements outside the solid table have
    // no ABAQUS type here; a CONM2 is a MASS element when it is a mass at its grid.
    for (const int id : AscendingKeys(model.otherElems)) {
        const FemModel::Elem& elem = *model.otherElems.Lookup(id);
        const String keyword = ValueText(elem.values, kNastranKeyword);
        const String etype = ValueText(elem.values, Names::kNativeEtype);
        if (!keyword.IsEmpty()) {
            if (keyword == "CONM2") {
                const AbaqusModelWriter::PointMass mass = AbaqusModelWriter::PointMassOf(elem);
                if (!mass.carried) items.Append(String::Format("CONM2 %d (", id) + mass.refusal + ")");
                continue;
            }
            items.Append(keyword + String::Format(" %d", id));
            continue;
        }
        const int ansysType = AnsysTypeNumber(etype);
        if (ansysType >= 0) {
            items.Append(id > 0 ? AnsysTypeName(ansysType) + String::Format(" %d", id) : "SE (" + AnsysTypeName(ansysType) + ")");
            continue;
        }
        if (etype.IsEmpty()) items.Append(String::Format("element %d (of no type)", id));
    }
    // ANSYS contact pairs: their contact and target elements are node components here, of
    // which this writer makes no ABAQUS contact surfaces.
    List<String> pairNames;
    for (auto it = model.contactPairs.Begin(); it.Valid(); it.Next()) {
        const FemModel::ValueDictPtr& values = it.Value().values;
        if (values && (values->Contains(AnsysValueNames::kContactPairName) || values->Contains(AnsysValueNames::kContactEt)))
            pairNames.Append(it.Key());
    }
    std::sort(pairNames.begin(), pairNames.end(), [](const String& a, const String& b) { return std::strcmp(a.CStr(), b.CStr()) < 0; });
    for (const String& name : pairNames) {
        const FemModel::ContactPair& pair = *model.contactPairs.Lookup(name);
        String sides;
        if (pair.mainSurfaces.Count() > 0 && pair.mateSurfaces.Count() > 0)
            sides = " (TARGE170 on " + pair.mainSurfaces[0] + ", CONTA174 on " + pair.mateSurfaces[0] + ")";
        items.Append("contact pair " + name + sides);
    }
    // Rigid elements.
    for (const int id : AscendingKeys(model.constraints)) {
        const FemModel::Constraint& record = *model.constraints.Lookup(id);
        if (record.type != FemModel::Constraint::kRbe2 && record.type != FemModel::Constraint::kRbe3) continue;
        const String refusal = RigidElementRefusal(model, record, HeldGrids(model, record).Count());
        if (!refusal.IsEmpty()) items.Append(RigidElementName(record) + " (" + refusal + ")");
    }
    // Coupled sets.
    for (const int id : AscendingKeys(model.coupledNodeSets)) {
        const List<CoupledSet> sets = CoupledSetsOf(*model.coupledNodeSets.Lookup(id));
        if (sets.Count() == 0) items.Append(String::Format("CP %d (no lines kept)", id));
        for (const CoupledSet& set : sets)
            if (set.dof == 0) items.Append(String::Format("CP %d (label ", set.number) + set.label + ")");
    }
    AddKeptConstraintCommands(model, items);
    AddKeptNastranCards(model, items);
    AddUncarriedLoads(model, items);
    return items;
}

namespace {

// The items of the error text: every one up to a hundred, then how many more the log names.
String ItemsText(const List<String>& items)
{
    constexpr int kShown = 100;
    String text;
    for (int i = 0; i < items.Count() && i < kShown; ++i) text += (i > 0 ? "; " : "") + items[i];
    if (items.Count() > kShown)
        text += String::Format(KTools::Translate(" (and %d more, each in the log)"), items.Count() - kShown);
    return text;
}

}  // namespace

AbaqusModelWriter::UncarriedItemsError::UncarriedItemsError(const List<String>& itemNames)
    : KTools::TextError(String::Format(KTools::Translate("ABAQUS deck not written: %d items of the model have no ABAQUS "
                                                         "form in this writer: %s"),
                                       itemNames.Count(), ItemsText(itemNames).CStr())),
      items(itemNames)
{
}

void RefuseUncarriedItems(const FemModel& model)
{
    const List<String> items = AbaqusUncarriedItems(model);
    if (items.Count() == 0) return;
    for (const String& item : items)
        KTools::Logger::Instance().Error(KTools::Translate("No ABAQUS form for %s"), item.CStr());
    throw AbaqusModelWriter::UncarriedItemsError(items);
}
