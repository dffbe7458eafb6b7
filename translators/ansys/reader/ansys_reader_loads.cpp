// Displacement constraints and nodal forces of an ANSYS deck: D, DBLOCK, F and FBLOCK become
// boundary conditions of the current load step, each on a node set of its own; the pre-scan
// notes which APDL tables their values refer to.
#include <cstring>

#include "ktools/fem/bound_cond.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "translators/ansys/reader/ansys_model_reader.hpp"
#include "translators/ansys/reader/ansys_model_values.hpp"
#include "translators/ansys/reader/ansys_numbers.hpp"

namespace {

namespace Names = AnsysValueNames;
using KTools::String;
using KTools::FemModel;
using LoadEntry = AnsysModelReader::LoadEntry;

// Boundary-condition types: per-node values, constant, table reference.
using BcType = KTools::FemModel::BoundCond::Type;
constexpr int kDispNodal = BcType::kDispTable;
constexpr int kDispConstant = BcType::kDisp;
constexpr int kDispTable = BcType::kDispFunc;
constexpr int kForceNodal = BcType::kForceTable;
constexpr int kForceConstant = BcType::kForce;
constexpr int kForceTable = BcType::kForceFunc;
constexpr int kMomentNodal = BcType::kMomentTable;
constexpr int kMomentConstant = BcType::kMoment;
constexpr int kMomentTable = BcType::kMomentFunc;

// Node sets the system writes into its own decks for crack faces and fronts; forces on their
// nodes are the system's own and are not read back.
const char* const kCrackFaceSets[] = {"ALL_MAIN_SIDE_NODES", "ALL_MATE_SIDE_NODES", "ALL_FRONT_NODES",
                                      Names::kAllMainSideNodes, Names::kAllMateSideNodes, Names::kAllFrontNodes};

const char* const kDisplacementLabels[] = {"UX", "UY", "UZ", "ROTX", "ROTY", "ROTZ"};
const char* const kForceLabels[] = {"FX", "FY", "FZ", "MX", "MY", "MZ"};

bool IsTableReference(const String& text) { return !text.IsEmpty() && text.CStr()[0] == '%'; }

bool IsMoment(const String& label)
{
    const String upper = label.ToUpper();
    return upper == "MX" || upper == "MY" || upper == "MZ";
}

LoadEntry MakeEntry(int node, const String& label, const String& value)
{
    LoadEntry entry;
    entry.node = node;
    entry.label = label.ToUpper();
    if (IsTableReference(value)) {
        entry.text = value;
        entry.isNumber = false;
    } else {
        entry.value = AnsysFiniteAtof(value);
    }
    return entry;
}

// The id the model gives its next node set. A model without "all_nodes" makes it (set 0) before
// the new set, so the new set's id is then 1, not the counter's 0: the name must carry the id.
int NextNodeSetId(const FemModel& model) { return (model.highestIds.nodeSet < 0 ? 0 : model.highestIds.nodeSet) + 1; }

bool ModelHasNode(const FemModel& model, int node) { return model.HasNode(node) || model.FindRefNode(node) != nullptr; }

// Appends the entry of one value; the label ALL of a displacement stands for the translations
// UX, UY and UZ of the model's solid elements: kept as one label it would have no component,
// be written back without a label and so be lost.
void AppendEntry(KTools::List<LoadEntry>& entries, int node, const String& label, const String& value, bool displacement)
{
    if (displacement && label.ToUpper() == "ALL") {
        for (const char* each : {"UX", "UY", "UZ"}) entries.Append(MakeEntry(node, String(each), value));
        return;
    }
    entries.Append(MakeEntry(node, label, value));
}

// The block form shared by DBLOCK and FBLOCK: the command line, the format line, records up to
// the -1 line, a short or empty line, or the end of the input. The line it stops on is consumed.
void ReadBlock(AnsysFileStack& input, const FemModel& model, KTools::List<LoadEntry>& entries, int& dropped,
               bool displacement)
{
    (void)input.Current()[1];  // the block's count field must be there, though it is not used
    input.NextLine();
    if (input.AtEnd()) return;
    const BlockFormat format = BlockFormat::Parse(input.Current().LineText());
    input.NextLine();
    KTools::List<String> fields;
    while (!input.AtEnd()) {
        AnsysFileIterator& line = input.Current();
        if (AnsysIntField(line[0].CStr()) == -1) break;
        if (format.ReadFields(line.LineText(), fields) < 4) break;
        int node = 0;
        if (!ParseAnsysIntText(line[0].CStr(), node))
            input.Fail(String::Format("field \"%s\" is not an integer", line[0].CStr()));
        const String label = line[1];
        const String value = line[2];
        if (ModelHasNode(model, node))
            AppendEntry(entries, node, label, value, displacement);
        else if (!displacement)
            input.Fail(String::Format("FBLOCK record of label %s on node %d, which the deck does not define: its "
                                      "load cannot be carried",
                                      label.CStr(), node));
        else
            ++dropped;
        input.NextLine();
        if (input.AtEnd() || input.NumValues() == 0) break;
    }
}

// Whether the current line continues a run of line-form commands `keyword`.
bool ContinuesRun(AnsysFileStack& input, const char* keyword)
{
    return !input.AtEnd() && input.NumValues() >= 4 && input.Current()[0].ToUpper() == keyword;
}

template <class T>
bool AllEqual(const KTools::Dict<int, T>& table, const T& first)
{
    for (auto it = table.Begin(); it.Valid(); it.Next())
        if (!(it.Value() == first)) return false;
    return true;
}

KTools::List<int> KeysOf(const KTools::Dict<int, double>& table)
{
    KTools::List<int> keys;
    for (auto it = table.Begin(); it.Valid(); it.Next()) keys.Append(it.Key());
    return keys;
}

// Steps common to every condition made here: the condition on the set, its value table, its
// place in the current load step.
FemModel::BoundCond* AddCondition(FemModel& model, int loadStep, int type, const FemModel::IdSet& set, unsigned components)
{
    FemModel::BoundCond* bc = model.AddBoundCond(type, FemModel::BoundCond::kTargetNodeSet, set.id, components);
    bc->values.Ensure();
    FemModel::LoadStep* step = model.GetLoadStep(loadStep);
    step->conditionIds.Append(bc->id);
    step->conditionScales.Append(1.0);
    return bc;
}

// Mixed entries of one command, grouped per label (rule 3 of the grouping): the six labels of
// the table in their order, then, with `otherLabels`, every other label of the entries in the
// order it first appears (a D,5,TEMP among D,5,UX lines is a constraint as well).
template <class AddConstant, class AddNodal, class AddTable>
void GroupByLabel(const KTools::List<LoadEntry>& entries, const char* const (&labels)[6], bool constantWhenEqual,
                  bool otherLabels, AddConstant addConstant, AddNodal addNodal, AddTable addTable)
{
    KTools::List<String> order;
    for (const char* label : labels) order.Append(String(label));
    if (otherLabels) {
        for (int i = 0; i < entries.Count(); ++i) {
            bool known = false;
            for (int k = 0; k < order.Count() && !known; ++k) known = order[k] == entries[i].label;
            if (!known) order.Append(entries[i].label);
        }
    }
    for (int l = 0; l < order.Count(); ++l) {
        const char* label = order[l].CStr();
        KTools::Dict<int, double> numbers;
        KTools::Dict<int, String> texts;
        for (int i = 0; i < entries.Count(); ++i) {
            const LoadEntry& e = entries[i];
            if (!(e.label == label)) continue;
            if (e.isNumber)
                numbers.Insert(e.node, e.value);
            else
                texts.Insert(e.node, e.text);
        }
        const String name(label);
        if (numbers.Count() > 0) {
            const double first = numbers.Begin().Value();
            if (constantWhenEqual && AllEqual(numbers, first))
                addConstant(name, KeysOf(numbers), first);
            else
                addNodal(name, numbers);
        }
        if (texts.Count() > 0) {
            const String first = texts.Begin().Value();
            if (AllEqual(texts, first)) {
                KTools::List<int> nodes;
                for (auto it = texts.Begin(); it.Valid(); it.Next()) nodes.Append(it.Key());
                addTable(name, first, nodes);
            } else {
                for (auto it = texts.Begin(); it.Valid(); it.Next()) {
                    KTools::List<int> one;
                    one.Append(it.Key());
                    addTable(name, it.Value(), one);
                }
            }
        }
    }
}

bool IsForceType(int type)
{
    return type == kForceNodal || type == kForceConstant || type == kForceTable || type == kMomentNodal ||
           type == kMomentConstant || type == kMomentTable;
}

bool IsMomentType(int type) { return type == kMomentNodal || type == kMomentConstant || type == kMomentTable; }

// The component bit of a force or moment label (FX and MX 1, FY and MY 2, FZ and MZ 4); 0 for
// any other label.
unsigned ForceComponent(const String& label)
{
    static const unsigned kBits[] = {1, 2, 4, 1, 2, 4};
    const String upper = label.ToUpper();
    for (int i = 0; i < 6; ++i)
        if (upper == kForceLabels[i]) return kBits[i];
    return 0;
}

// ANSYS replaces the force of a node and label given again in a load step (forces add up only
// after FCUM,ADD): the step's earlier conditions give up the nodes the new entries load on the
// same label, and a condition left without nodes leaves the step. Without this the model would
// hold both values and their sum would count where the solver applies the later one.
void GiveUpReplacedForces(FemModel& model, int loadStep, const KTools::List<LoadEntry>& entries)
{
    FemModel::LoadStep* step = model.GetLoadStep(loadStep);
    if (step == nullptr) return;
    for (int i = step->conditionIds.Count() - 1; i >= 0; --i) {
        FemModel::BoundCond* bc = model.boundConds.Lookup(step->conditionIds[i]);
        if (bc == nullptr || !IsForceType(bc->type) || bc->targetKind != FemModel::BoundCond::kTargetNodeSet) continue;
        FemModel::IdSet* set = model.FindNodeSetById(bc->targetId);
        if (set == nullptr) continue;
        String native;
        if (bc->values && bc->values->Contains(Names::kNativeDofLabel))
            FemModel::GetStringValue(*bc->values, native, Names::kNativeDofLabel);
        for (const LoadEntry& e : entries) {
            const unsigned component = ForceComponent(e.label);
            const bool sameLabel = component != 0 ? component == bc->components && IsMoment(e.label) == IsMomentType(bc->type)
                                                  : bc->components == 0 && native == e.label.ToUpper();
            if (!sameLabel || !set->Contains(e.node)) continue;
            set->RemoveId(e.node);
            if (bc->hasTable && bc->tableIndex >= 0 && bc->tableIndex < set->valueTables.Count())
                set->valueTables[bc->tableIndex].Remove(e.node);
        }
        if (set->Count() == 0) {
            step->conditionIds.Remove(i);
            if (i < step->conditionScales.Count()) step->conditionScales.Remove(i);
        }
    }
}

// The nodes, labels and value of one D or F line: NODE as a number (with NEND and NINC, the
// nodes of the range the model has), ALL (the selected nodes) or a component; D's Lab2 to Lab6
// take the value as Lab does.
struct LineTargets {
    KTools::List<int> nodes;
    KTools::List<String> labels;
    String value;
};

// A range of nodes wider than this is damaged data.
constexpr long long kMaxNodeRange = 100000000;

LineTargets ReadLineTargets(AnsysModelReader& reader, const char* command)
{
    AnsysFileStack& input = *reader.input;
    AnsysFileIterator& line = input.Current();
    // Positional fields where the line has commas: a blank field (VALUE2) keeps its place.
    if (std::strchr(line.LineText(), ',') != nullptr) line.SplitLineCsv();
    auto field = [&line](int index) { return index < line.NumValues() ? KTools::TrimBlanks(line[index]) : String(); };
    LineTargets targets;
    targets.labels.Append(line[2]);
    targets.value = line[3];
    const bool displacement = command[0] == 'D';
    if (displacement)
        for (int i = 7; i <= 11; ++i)
            if (!field(i).IsEmpty()) targets.labels.Append(field(i));
    if (reader.TargetNodes(line[1], command, targets.nodes)) return targets;
    const int node = reader.IdField(line[1]);
    const String endText = field(5);
    const String stepText = field(6);
    const int end = endText.IsEmpty() ? node : reader.IdField(endText);
    const int step = stepText.IsEmpty() ? 1 : reader.IdField(stepText);
    if (end <= node) {
        targets.nodes.Append(node);
        return targets;
    }
    if (step < 1 || static_cast<long long>(end) - node > kMaxNodeRange)
        input.Fail(String::Format("%s from node %d to %d in steps of %d cannot be read", command, node, end, step));
    // The range names the nodes between; those the deck does not define are not loaded.
    for (long long id = node; id <= end; id += step)
        if (ModelHasNode(*reader.model, static_cast<int>(id))) targets.nodes.Append(static_cast<int>(id));
    return targets;
}

}  // namespace

AnsysModelReader::DroppedLoads::~DroppedLoads()
{
    try {
        if (displacements > 0)
            KTools::Logger::Instance().Warning(
                KTools::Translate("%d displacement entries on nodes the model does not have were not read"), displacements);
        if (forces > 0)
            KTools::Logger::Instance().Warning(
                KTools::Translate("%d force entries on nodes the model does not have were not read"), forces);
    } catch (...) {  // a destructor path: nothing may escape
        // A destructor must not throw; the warning is lost rather than the program.
    }
}

// ----- Names and tables -----

String AnsysModelReader::DisplacementSetName(const String& label, unsigned& components) const
{
    const String upper = label.ToUpper();
    static const unsigned kBits[] = {1, 2, 4, 16, 32, 64};
    components = 0;
    for (int i = 0; i < 6; ++i)
        if (upper == kDisplacementLabels[i]) components = kBits[i];
    const char* prefix = mode == kAnsysReadByWrapper ? Names::kGlobalDispSetPrefix : Names::kDispSetPrefix;
    return String::Format("%s%d", prefix, NextNodeSetId(*model));
}

String AnsysModelReader::ForceSetName(const String& label, unsigned& components) const
{
    const String upper = label.ToUpper();
    static const unsigned kBits[] = {1, 2, 4, 1, 2, 4};
    components = 0;
    for (int i = 0; i < 6; ++i)
        if (upper == kForceLabels[i]) components = kBits[i];
    const char* prefix = mode == kAnsysReadByWrapper ? Names::kGlobalForceSetPrefix : Names::kForceSetPrefix;
    return String::Format("%s%d", prefix, NextNodeSetId(*model));
}

const KTools::List<KTools::List<double>>* AnsysModelReader::FindTableValues(const String& name) const
{
    return tableValues.Lookup(name);
}

bool AnsysModelReader::HasTableValues(const String& name) const { return FindTableValues(name) != nullptr; }

double AnsysModelReader::EvaluateTimeTable(const String& name) const
{
    const KTools::List<KTools::List<double>>* columns = FindTableValues(name);
    if (columns == nullptr || time < 0.0 || columns->Count() < 2) return 0.0;
    const KTools::List<double> x = (*columns)[0];
    const KTools::List<double>& y = (*columns)[1];
    const int n = x.Count();
    if (n == 0) return 0.0;
    const double t = time;
    int lo = -1;
    int hi = -1;
    if (t < x[0]) {
        lo = hi = 0;
    } else if (t > x[n - 1]) {
        lo = hi = n - 1;
    } else {
        for (int k = 0; k < n; ++k) {
            if (x[k] == t) {
                lo = hi = k;
                break;
            }
            if (k < n - 1 && x[k] < t && t < x[k + 1]) {
                lo = k;
                hi = k + 1;
                break;
            }
        }
    }
    // A value column shorter than the times has no value there.
    if (lo < 0 || hi >= y.Count()) return 0.0;
    return lo == hi ? y[lo] : (y[lo] + y[hi]) * 0.5;
}

void AnsysModelReader::ResolveTimeTables(KTools::List<LoadEntry>& entries) const
{
    for (int i = 0; i < entries.Count(); ++i) {
        LoadEntry& e = entries[i];
        const int* kind = tableKinds.Lookup(e.text);
        if (kind == nullptr || *kind != 0) continue;
        e.value = EvaluateTimeTable(e.text);
        e.text = String();
        e.isNumber = true;
    }
}

// ----- Add operations -----

namespace {

// A label outside UX ... ROTZ or FX ... MZ (TEMP and HEAT of a thermal deck, VOLT, AMPS ...)
// has no component bit: the condition keeps the label, so that the writer can give it back.
void KeepLabel(FemModel::BoundCond& bc, unsigned components, const String& label)
{
    if (components == 0) FemModel::SetStringValue(bc.values.Ensure(), Names::kNativeDofLabel, label.ToUpper());
}

}  // namespace

void AnsysModelReader::AddDisplacement(const String& label, const KTools::List<int>& nodes, double value)
{
    unsigned components = 0;
    FemModel::IdSet* set = model->GetOrAddNodeSet(DisplacementSetName(label, components));
    set->AddIds(nodes, false);
    FemModel::BoundCond* bc = AddCondition(*model, currentLoadStep, kDispConstant, *set, components);
    bc->value[0] = value;
    KeepLabel(*bc, components, label);
}

void AnsysModelReader::AddTableDisplacement(const String& label, const String& text, const KTools::List<int>& nodes)
{
    unsigned components = 0;
    FemModel::IdSet* set = model->GetOrAddNodeSet(DisplacementSetName(label, components));
    set->AddIds(nodes, false);
    FemModel::BoundCond* bc = AddCondition(*model, currentLoadStep, kDispTable, *set, components);
    bc->tableName = text;
    KeepLabel(*bc, components, label);
}

namespace {

void AttachNodeValues(FemModel::IdSet& set, FemModel::BoundCond& bc, const KTools::Dict<int, double>& nodeValues)
{
    set.valueTables.Append(nodeValues);
    bc.tableIndex = set.valueTables.Count() - 1;
    bc.hasTable = 1;
}

}  // namespace

void AnsysModelReader::AddNodalDisplacements(const String& label, const KTools::Dict<int, double>& nodeValues)
{
    unsigned components = 0;
    FemModel::IdSet* set = model->GetOrAddNodeSet(DisplacementSetName(label, components));
    set->AddIds(KeysOf(nodeValues), false);
    const int setId = set->id;
    FemModel::BoundCond* bc = AddCondition(*model, currentLoadStep, kDispNodal, *set, components);
    AttachNodeValues(*model->FindNodeSetById(setId), *bc, nodeValues);
    KeepLabel(*bc, components, label);
}

void AnsysModelReader::AddForce(const String& label, const KTools::List<int>& nodes, double value)
{
    unsigned components = 0;
    FemModel::IdSet* set = model->GetOrAddNodeSet(ForceSetName(label, components));
    set->AddIds(nodes, false);
    FemModel::ValueDict& stepValues = CurrentLoadStepValues();
    if (value == 0.0) {
        FemModel::SetStringValue(stepValues, Names::kDeleteForce, Names::kDeleteAll);
        return;
    }
    FemModel::BoundCond* bc =
        AddCondition(*model, currentLoadStep, IsMoment(label) ? kMomentConstant : kForceConstant, *set, components);
    bc->value[0] = value;
    KeepLabel(*bc, components, label);
}

void AnsysModelReader::AddTableForce(const String& label, const String& text, const KTools::List<int>& nodes)
{
    unsigned components = 0;
    FemModel::IdSet* set = model->GetOrAddNodeSet(ForceSetName(label, components));
    set->AddIds(nodes, false);
    FemModel::BoundCond* bc =
        AddCondition(*model, currentLoadStep, IsMoment(label) ? kMomentTable : kForceTable, *set, components);
    bc->tableName = text;
    KeepLabel(*bc, components, label);
}

void AnsysModelReader::AddNodalForces(const String& label, const KTools::Dict<int, double>& nodeValues)
{
    unsigned components = 0;
    FemModel::IdSet* set = model->GetOrAddNodeSet(ForceSetName(label, components));
    set->AddIds(KeysOf(nodeValues), false);
    const int setId = set->id;
    FemModel::BoundCond* bc =
        AddCondition(*model, currentLoadStep, IsMoment(label) ? kMomentNodal : kForceNodal, *set, components);
    AttachNodeValues(*model->FindNodeSetById(setId), *bc, nodeValues);
    KeepLabel(*bc, components, label);
}

// ----- Handlers -----

void AnsysModelReader::OnD()
{
    section = Names::kBcData;
    OpenLoadStep();
    KTools::List<LoadEntry> entries;
    if (input->Current()[0].ToUpper() == "DBLOCK") {
        ReadBlock(*input, *model, entries, droppedLoads.displacements, true);
    } else {
        do {
            const LineTargets targets = ReadLineTargets(*this, "D");
            for (const int node : targets.nodes) {
                if (!ModelHasNode(*model, node)) {
                    ++droppedLoads.displacements;
                    continue;
                }
                for (const String& label : targets.labels) AppendEntry(entries, node, label, targets.value, true);
            }
            input->NextLine();
        } while (ContinuesRun(*input, "D"));
        input->PushBackLine();
    }
    if (entries.Count() == 0) return;
    if (mode == kAnsysReadGlobal) ResolveTimeTables(entries);

    const LoadEntry& first = entries[0];
    bool sameNumbers = true;
    bool sameTables = true;
    for (int i = 0; i < entries.Count(); ++i) {
        const LoadEntry& e = entries[i];
        sameNumbers = sameNumbers && e.isNumber && e.label == first.label && e.value == first.value;
        sameTables = sameTables && !e.isNumber && e.label == first.label && e.text == first.text;
    }
    KTools::List<int> nodes;
    for (int i = 0; i < entries.Count(); ++i) nodes.Append(entries[i].node);
    if (sameNumbers) {
        AddDisplacement(first.label, nodes, first.value);
    } else if (sameTables) {
        AddTableDisplacement(first.label, first.text, nodes);
    } else {
        GroupByLabel(
            entries, kDisplacementLabels, true, true,
            [this](const String& l, const KTools::List<int>& n, double v) { AddDisplacement(l, n, v); },
            [this](const String& l, const KTools::Dict<int, double>& v) { AddNodalDisplacements(l, v); },
            [this](const String& l, const String& t, const KTools::List<int>& n) { AddTableDisplacement(l, t, n); });
    }
}

void AnsysModelReader::OnF()
{
    section = Names::kBcData;
    OpenLoadStep();
    for (const char* name : kCrackFaceSets) {
        const FemModel::IdSet* set = model->FindNodeSet(name);
        if (set == nullptr) continue;
        KTools::List<int> ids;
        set->GetNodeIds(ids, true);
        for (int i = 0; i < ids.Count(); ++i) crackFaceNodes.Insert(ids[i], 0);
    }

    KTools::List<LoadEntry> entries;
    if (input->Current()[0].ToUpper() == "FBLOCK") {
        ReadBlock(*input, *model, entries, droppedLoads.forces, false);
    } else {
        do {
            const LineTargets targets = ReadLineTargets(*this, "F");
            const String& label = targets.labels[0];
            for (const int node : targets.nodes) {
                if (crackFaceNodes.Contains(node)) continue;
                if (!ModelHasNode(*model, node))
                    input->Fail(String::Format("F of label %s on node %d, which the deck does not define: its load "
                                               "cannot be carried",
                                               label.CStr(), node));
                entries.Append(MakeEntry(node, label, targets.value));
            }
            input->NextLine();
        } while (ContinuesRun(*input, "F"));
        input->PushBackLine();
    }
    if (entries.Count() == 0) return;
    if (mode == kAnsysReadGlobal) ResolveTimeTables(entries);
    GiveUpReplacedForces(*model, currentLoadStep, entries);

    const LoadEntry& first = entries[0];
    bool sameTables = true;
    for (int i = 0; i < entries.Count(); ++i) {
        const LoadEntry& e = entries[i];
        sameTables = sameTables && !e.isNumber && e.label == first.label && e.text == first.text;
    }
    KTools::List<int> nodes;
    for (int i = 0; i < entries.Count(); ++i) nodes.Append(entries[i].node);
    if (entries.Count() == 1 && first.isNumber) {
        AddForce(first.label, nodes, first.value);
    } else if (sameTables) {
        AddTableForce(first.label, first.text, nodes);
    } else {
        // Force values are always kept per node, even when all are equal.
        GroupByLabel(
            entries, kForceLabels, false, true, [](const String&, const KTools::List<int>&, double) {},
            [this](const String& l, const KTools::Dict<int, double>& v) { AddNodalForces(l, v); },
            [this](const String& l, const String& t, const KTools::List<int>& n) { AddTableForce(l, t, n); });
    }
}

// ----- Pre-scan -----

namespace {

void NoteTable(const AnsysModelReader& reader, const String& field, KTools::Set<String>& used, bool skipSetTables)
{
    if (!IsTableReference(field) || !reader.tableKinds.Contains(field)) return;
    if (skipSetTables && reader.setTables.Contains(field)) return;
    used.Insert(field);
}

void PrescanLoads(AnsysModelReader& reader, const char* blockKeyword, const char* lineKeyword, KTools::Set<String>& used,
                  bool lineFormSkipsSetTables)
{
    AnsysFileStack& input = reader.prescanInput;
    if (input.Current()[0].ToUpper() == blockKeyword) {
        (void)input.Current()[1];
        input.NextLine();
        if (input.AtEnd()) return;
        const BlockFormat format = BlockFormat::Parse(input.Current().LineText());
        input.NextLine();
        KTools::List<String> fields;
        while (!input.AtEnd()) {
            AnsysFileIterator& line = input.Current();
            if (AnsysIntField(line[0].CStr()) == -1) break;
            if (format.ReadFields(line.LineText(), fields) < 4) break;
            NoteTable(reader, line[2], used, false);
            input.NextLine();
            if (input.AtEnd() || input.NumValues() == 0) break;
        }
        return;
    }
    if (input.NumValues() <= 3) return;
    do {
        NoteTable(reader, input.Current()[3], used, lineFormSkipsSetTables);
        input.NextLine();
    } while (ContinuesRun(input, lineKeyword));
    input.PushBackLine();
}

}  // namespace

void AnsysModelReader::OnPrescanD() { PrescanLoads(*this, "DBLOCK", "D", displacementTables, false); }

void AnsysModelReader::OnPrescanF() { PrescanLoads(*this, "FBLOCK", "F", forceTables, true); }
