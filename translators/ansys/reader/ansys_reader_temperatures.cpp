// Node temperatures of the deck: BF lines, BFBLOCK blocks and BFUNIF, and the operations that
// turn a run of node temperatures into one temperature condition of the current load step
// (uniform, table or per-node), shared with the element temperatures.
#include <cctype>
#include <cmath>
#include <climits>

#include "ktools/fem/bound_cond.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "translators/ansys/reader/ansys_model_reader.hpp"
#include "translators/ansys/reader/ansys_model_values.hpp"
#include "translators/ansys/reader/ansys_numbers.hpp"

namespace Names = AnsysValueNames;

namespace {

// The smallest normal double: ANSYS's _TINY, "no uniform temperature".
constexpr double kTinyTemperature = 2.2250738585072014e-308;

bool BeginsWithDigit(const KTools::String& text)
{
    return std::isdigit(static_cast<unsigned char>(text.CharAt(0))) != 0;
}

bool IsTableReference(const KTools::String& text) { return text.CharAt(0) == '%'; }

// Node or reference node: BF may load a pilot node as well as a mesh node.
bool ModelHasNode(const KTools::FemModel& model, int id)
{
    return model.nodes.Contains(id) || model.refNodes.Contains(id);
}

// Whether the nodes of a run (-1 for BF on ALL) give every node of the model a temperature.
bool NamesEveryNode(const KTools::FemModel& model, const KTools::List<int>& nodes)
{
    KTools::Set<int> named;
    for (const int node : nodes) {
        if (node == -1) return true;
        if (model.nodes.Contains(node)) named.Insert(node);
    }
    return named.Count() == model.nodes.Count();
}

// The value of one column at the row bracket: its entry lo, or the mean of entries lo and hi.
// False when the column is too short to hold them.
bool ValueAtBracket(const KTools::List<double>& column, int lo, int hi, double& value)
{
    if (hi >= column.Count()) return false;
    value = lo == hi ? column[lo] : (column[lo] + column[hi]) * 0.5;
    return true;
}

}  // namespace

void AnsysModelReader::TemperatureRun::Append(int node, double temperature, bool number, const KTools::String& table)
{
    nodes.Append(node);
    temperatures.Append(temperature);
    isNumber.Append(number);
    tables.Append(table);
}

AnsysModelReader::DroppedTemperatures::~DroppedTemperatures()
{
    // One warning per kind and read: the analysis would otherwise run with fewer loads than
    // the deck gave and nothing would tell.
    if (bfLines > 0)
        KTools::Logger::Instance().Warning(KTools::Translate("%d BF temperatures on nodes the model does not have dropped"),
                                           bfLines);
    if (bfblockRecords > 0)
        KTools::Logger::Instance().Warning(
            KTools::Translate("%d BFBLOCK temperatures on nodes the model does not have dropped"), bfblockRecords);
}

// ----- Entries and tables -----

void AnsysModelReader::AppendTemperatureEntry(TemperatureRun& run, int node, const KTools::String& field)
{
    if (!IsTableReference(field)) {
        run.Append(node, AnsysFiniteAtof(field), true, KTools::String());
        return;
    }
    if (!run.tableLookedUp) {
        LookUpTableTemperatures(field, run.tableMap);
        run.tableLookedUp = true;
    }
    if (const double* value = run.tableMap.Lookup(node)) {
        run.Append(node, *value, true, KTools::String());
        return;
    }
    run.Append(node, 0.0, false, field);
}

void AnsysModelReader::LookUpTableTemperatures(const KTools::String& table, KTools::Dict<int, double>& map)
{
    const KTools::List<KTools::List<double>>* columns = tableValues.Lookup(table);
    if (columns == nullptr || columns->Count() == 0 || (*columns)[0].Count() < 2 || time < 0.0) return;
    const KTools::List<double>& x = (*columns)[0];
    const int n = x.Count();
    const double a = time;

    int lo = n - 1;
    int hi = n - 1;
    if (a < x[1]) {
        lo = hi = 1;
    } else if (a > x[n - 1]) {
        lo = hi = n - 1;
    } else {
        for (int k = 1; k < n; ++k) {
            if (x[k] == a) {
                lo = hi = k;
                break;
            }
            if (k < n - 1 && x[k] < a && a < x[k + 1]) {
                lo = k;
                hi = k + 1;
                break;
            }
        }
    }

    const int* kind = tableKinds.Lookup(table);
    if (kind == nullptr) return;
    if (*kind == 0) {
        double v = 0.0;
        if (columns->Count() > 1 && !ValueAtBracket((*columns)[1], lo, hi, v)) v = 0.0;
        for (auto it = model->nodes.Begin(); it.Valid(); it.Next()) map.Insert(it.Key(), v);
    } else if (*kind == 1) {
        for (int j = 1; j < columns->Count(); ++j) {
            const KTools::List<double>& column = (*columns)[j];
            double v = 0.0;
            if (column.Count() == 0 || !ValueAtBracket(column, lo, hi, v)) continue;
            // A column key that is no node number (out of the int range, not a number) is
            // skipped rather than converted with undefined result.
            const double key = std::trunc(column[0]);
            if (!(key >= static_cast<double>(INT_MIN) && key <= static_cast<double>(INT_MAX))) continue;
            map.Insert(static_cast<int>(key), v);
        }
    } else {
        KTools::Logger::Instance().Warning("%s", KTools::Translate("Table temperature not handled yet"));
    }
}

// ----- Main-pass handlers -----

void AnsysModelReader::OnBf()
{
    section = Names::kBcData;
    OpenLoadStep();
    TemperatureRun run;
    do {
        AnsysFileIterator& line = input->Current();
        const KTools::String target = line[1];
        if (target.ToUpper() == "END") {
            input->NextLine();
            break;
        }
        int node = AnsysIntField(target.CStr());
        const KTools::String label = line[2].ToUpper();
        if (label != "TEMP")
            input->Fail(KTools::String::Format("BF of label %s on %s: of the nodal body loads only temperatures "
                                               "(TEMP) are carried",
                                               label.CStr(), target.CStr()));
        const KTools::String value = line[3];
        // ALL with every node selected (or in a read that does not follow selections) is the
        // whole model; ALL on part of them and a component are their nodes one by one.
        KTools::List<int> named;
        if (target.ToLower() == "all" && (!TracksSelection() || unselectedNodes.Count() == 0)) {
            node = -1;
        } else if (!BeginsWithDigit(target)) {
            TargetNodes(target, "BF", named);
            for (const int each : named) {
                if (ModelHasNode(*model, each))
                    AppendTemperatureEntry(run, each, value);
                else
                    ++droppedTemperatures.bfLines;
            }
            input->NextLine();
            continue;
        }
        if (node == -1) {
            // Every node takes the value, those the run named before it too.
            run = TemperatureRun();
            AppendTemperatureEntry(run, node, value);
            input->NextLine();
            break;
        }
        if (ModelHasNode(*model, node))
            AppendTemperatureEntry(run, node, value);
        else
            ++droppedTemperatures.bfLines;
        input->NextLine();
    } while (!input->AtEnd() && input->NumValues() >= 2 && input->Current()[0].ToUpper() == "BF");
    input->PushBackLine();

    if (run.Count() == 0) return;
    if (run.Count() > 1) CompleteMidsideTemperatures(run);
    ApplyNodeTemperatures(run);
}

void AnsysModelReader::OnBfblock()
{
    if (input->NumValues() < 3) return;
    const KTools::String label = input->Current()[2].ToUpper();
    if (label != "TEMP") {
        KTools::Logger::Instance().Warning(KTools::Translate("BFBLOCK type %s not supported "), label.CStr());
        // The block is kept as text from its command line on: its records without the
        // BFBLOCK line would not be a block any more.
        passThroughRequested = true;
        return;
    }
    section = Names::kBcData;

    input->NextLine();
    const char* formatText = input->Current().LineText();
    if (formatText == nullptr || formatText[0] != '(') return;
    const BlockFormat format = BlockFormat::Parse(formatText);

    TemperatureRun run;
    KTools::List<KTools::String> fields;
    while (true) {
        input->NextLine();
        if (input->Depth() == 0 || input->NumValues() == 0) {
            input->PushBackLine();
            break;
        }
        AnsysFileIterator& line = input->Current();
        if (line.NumValues() >= 2 && line[0].ToUpper() == "BF" && line[1].ToUpper() == "END") break;
        if (format.ReadFields(line.LineText(), fields) < 2) {
            input->PushBackLine();
            break;
        }
        const int node = AnsysIntField(fields[0].CStr());
        if (ModelHasNode(*model, node))
            AppendTemperatureEntry(run, node, fields[1]);
        else
            ++droppedTemperatures.bfblockRecords;
    }

    if (run.Count() == 0) return;
    CompleteMidsideTemperatures(run);
    ApplyNodeTemperatures(run);
}

void AnsysModelReader::OnBfunif()
{
    if (input->Current()[1].ToUpper() != "TEMP") {
        if (phase == kPreprocessing && currentLoadStep == 0) {
            section = Names::kPreSolu;
            passThroughRequested = true;
            return;
        }
        section = Names::kBcData;
        OpenLoadStep();
        return;
    }
    ApplyUniformTemperature(input->Current()[2]);
}

void AnsysModelReader::OnTunif() { ApplyUniformTemperature(input->Current()[1]); }

void AnsysModelReader::ApplyUniformTemperature(const KTools::String& field)
{
    const double v = field.ToUpper() == "_TINY" ? kTinyTemperature : AnsysFiniteAtof(field);
    if (phase == kPreprocessing && currentLoadStep == 0) {
        // Kept as written before the solution part; the nodes no load step names a temperature
        // for are at it.
        section = Names::kPreSolu;
        passThroughRequested = true;
        EnsureLoadStep(0);
        KTools::FemModel::SetFloatValue(model->loadSteps[0].values.Ensure(), Names::kUniformTemp, v);
        return;
    }
    section = Names::kBcData;
    OpenLoadStep();
    SetStepUniformTemperature(v);
    standingUniform = v;
    standingUniformStep = currentLoadStep;
}

void AnsysModelReader::SetStepUniformTemperature(double v, bool standing)
{
    StateStandingTemperatures();
    KTools::FemModel::LoadStep* step = model->GetLoadStep(currentLoadStep);
    // A second uniform temperature in the same load step replaces the first, as in the solve.
    KTools::FemModel::BoundCond* condition = nullptr;
    for (int i = 0; i < step->conditionIds.Count() && condition == nullptr; ++i) {
        KTools::FemModel::BoundCond* bc = model->boundConds.Lookup(step->conditionIds[i]);
        if (bc != nullptr && bc->type == KTools::FemModel::BoundCond::kTemp && bc->values &&
            bc->values->Contains(Names::kUniformTemp))
            condition = bc;
    }
    if (condition == nullptr) {
        if (!model->nodeSetNames.Contains(KTools::FemModel::kAllNodesSetName))
            model->GetOrAddNodeSet(KTools::FemModel::kAllNodesSetName);
        condition = model->AddBoundCond(KTools::FemModel::BoundCond::kTemp, KTools::FemModel::BoundCond::kTargetNodeSet, 0);
        step = model->GetLoadStep(currentLoadStep);
        step->conditionIds.Append(condition->id);
        step->conditionScales.Append(1.0);
    }
    condition->value[0] = v;
    KTools::FemModel::SetFloatValue(condition->values.Ensure(), Names::kUniformTemp, v);
    // The step's own uniform temperature is written with it; a standing one stands in the deck.
    if (standing)
        KTools::FemModel::SetStringValue(*condition->values, Names::kStandingTemp, "yes");
    else
        condition->values->Remove(KTools::String(Names::kStandingTemp));
    if (v != 0.0) KTools::FemModel::SetStringValue(CurrentLoadStepValues(), Names::kHasNonzeroTemp, "yes");
    KTools::FemModel::SetFloatValue(CurrentLoadStepValues(), Names::kUniformTemp, v);
}

void AnsysModelReader::StateStandingTemperatures()
{
    if (currentLoadStep < 1 || currentLoadStep == standingStatedStep) return;
    standingStatedStep = currentLoadStep;
    // The uniform temperature first: the node temperatures override it wherever they stand.
    if (standingUniformStep >= 1 && standingUniformStep < currentLoadStep)
        SetStepUniformTemperature(standingUniform, true);
    for (const int id : standingTemperatures) {
        const KTools::FemModel::BoundCond* given = model->boundConds.Lookup(id);
        if (given == nullptr) continue;
        // A copy under a name of its own, on the same target and value table (tables are never
        // changed in place): the step's field is whole without a second table of every value.
        KTools::FemModel::BoundCond* stated =
            model->AddBoundCond(given->type, given->targetKind, given->targetId, given->components);
        const int statedId = stated->id;
        const KTools::String name = stated->name;
        *stated = *given;
        stated->id = statedId;
        stated->name = name;
        stated->model = model;
        KTools::FemModel::SetStringValue(stated->values.Ensure(), Names::kStandingTemp, "yes");
        KTools::FemModel::LoadStep* step = model->GetLoadStep(currentLoadStep);
        step->conditionIds.Append(statedId);
        step->conditionScales.Append(1.0);
        KTools::FemModel::SetStringValue(CurrentLoadStepValues(), Names::kHasNonzeroTemp, "yes");
    }
}

void AnsysModelReader::DropStandingNodeTemperatures()
{
    standingTemperatures.Clear();
    if (currentLoadStep >= model->loadSteps.Count()) return;
    KTools::FemModel::LoadStep& step = model->loadSteps[currentLoadStep];
    KTools::List<int> ids;
    KTools::List<double> scales;
    for (int i = 0; i < step.conditionIds.Count(); ++i) {
        const KTools::FemModel::BoundCond* bc = model->boundConds.Lookup(step.conditionIds[i]);
        // The standing uniform temperature stays: a deletion of the body loads leaves it.
        const bool drop = bc != nullptr && bc->values && bc->values->Contains(Names::kStandingTemp) &&
                          !bc->values->Contains(Names::kUniformTemp);
        if (drop) {
            model->RemoveBoundCond(step.conditionIds[i]);
            continue;
        }
        ids.Append(step.conditionIds[i]);
        scales.Append(i < step.conditionScales.Count() ? step.conditionScales[i] : 1.0);
    }
    step.conditionIds = ids;
    step.conditionScales = scales;
}

void AnsysModelReader::NoteOwnNodeTemperature(int id) { standingTemperatures.Append(id); }

void AnsysModelReader::RestateStandingUniformTemperature()
{
    // The uniform temperature a load step of the solution gave stands in the steps after it; a
    // load step of its own holds only what was given in it, so once the body loads are deleted
    // the nodes they named fall back to that uniform temperature, which the step says itself.
    // A deletion of the body loads leaves it in the deck as well: it is not written again.
    if (standingUniformStep < 1 || standingUniformStep >= currentLoadStep) return;
    SetStepUniformTemperature(standingUniform, true);
}

// ----- Pre-scan handlers -----

void AnsysModelReader::OnPrescanBf()
{
    if (prescanInput.NumValues() < 3 || prescanInput.Current()[2].ToUpper() != "TEMP") return;
    bool advanced = false;
    while (prescanInput.NumValues() >= 4 && prescanInput.Current()[0].ToUpper() == "BF") {
        const KTools::String value = prescanInput.Current()[3];
        if (IsTableReference(value) && tableKinds.Contains(value)) temperatureTables.Insert(value);
        prescanInput.NextLine();
        advanced = true;
    }
    // Only a line read ahead goes back: pushing back the command line itself would hand the
    // pre-scan the same line again without end.
    if (advanced && prescanInput.Depth() > 0) prescanInput.PushBackLine();
}

void AnsysModelReader::OnPrescanBfblock()
{
    if (prescanInput.NumValues() < 3 || prescanInput.Current()[2].ToUpper() != "TEMP") return;
    prescanInput.NextLine();
    const char* formatText = prescanInput.Current().LineText();
    if (formatText == nullptr || formatText[0] != '(') return;
    const BlockFormat format = BlockFormat::Parse(formatText);
    KTools::List<KTools::String> fields;
    while (true) {
        prescanInput.NextLine();
        if (prescanInput.Depth() == 0) return;
        AnsysFileIterator& line = prescanInput.Current();
        if (line.NumValues() >= 2 && line[0].ToUpper() == "BF" && line[1].ToUpper() == "END") return;
        if (format.ReadFields(line.LineText(), fields) < 2) return;
        if (IsTableReference(fields[1]) && tableKinds.Contains(fields[1])) temperatureTables.Insert(fields[1]);
    }
}

// ----- From a run to a condition -----

void AnsysModelReader::CompleteMidsideTemperatures(TemperatureRun& run)
{
    if (run.Count() >= model->nodes.Count()) return;
    for (int i = 0; i < run.Count(); ++i)
        if (!run.isNumber[i]) return;
    KTools::Dict<int, double> given;
    for (int i = 0; i < run.Count(); ++i) given.Insert(run.nodes[i], run.temperatures[i]);

    KTools::Dict<KTools::UPair<int>, int> midsides;
    model->BuildEdgeMidsideMap(midsides);
    for (auto it = midsides.Begin(); it.Valid(); it.Next()) {
        const int c = it.Value();
        if (given.Contains(c) || !model->nodes.Contains(c)) continue;
        const double* a = given.Lookup(it.Key().first);
        const double* b = given.Lookup(it.Key().second);
        if (a == nullptr || b == nullptr) continue;
        run.Append(c, (*a + *b) * 0.5, true, KTools::String());
    }
}

void AnsysModelReader::ApplyNodeTemperatures(const TemperatureRun& run)
{
    if (run.Count() == 0) return;
    const double t0 = run.temperatures[0];
    const KTools::String& n0 = run.tables[0];
    // One number on part of the nodes is no temperature of the whole model: the other nodes stay
    // at the deck's uniform temperature, so the nodes named keep their values one by one.
    if (run.isNumber[0] && !NamesEveryNode(*model, run.nodes)) {
        bool numbers = true;
        for (int i = 0; i < run.Count() && numbers; ++i) numbers = run.isNumber[i];
        if (numbers) {
            KTools::Dict<int, double> temperatures;
            for (int i = 0; i < run.Count(); ++i) temperatures.Insert(run.nodes[i], run.temperatures[i]);
            AddNodalTemperatures(temperatures);
            return;
        }
    }
    if (run.Count() == 1) {
        // BF with ALL and a table gives the table to the whole model, as for a single node,
        // rather than a uniform 0.0 that the deck never asked for.
        if (run.isNumber[0])
            AddUniformTemperature(t0);
        else
            AddTableTemperature(n0);
        return;
    }
    bool alike = true;
    for (int i = 0; i < run.Count() && alike; ++i) {
        if (run.isNumber[0])
            alike = run.isNumber[i] && run.temperatures[i] == t0;
        else
            alike = !run.isNumber[i] && run.tables[i] == n0;
    }
    if (alike) {
        if (run.isNumber[0])
            AddUniformTemperature(t0);
        else
            AddTableTemperature(n0);
        return;
    }
    KTools::Dict<int, double> temperatures;
    for (int i = 0; i < run.Count(); ++i) {
        if (!run.isNumber[i])
            // The model keeps one table temperature a run: the other values would be lost.
            input->Fail(KTools::String::Format("the node temperatures that end here give node %d the table %s among "
                                               "other values; the model keeps one table temperature a run, so they "
                                               "cannot be carried",
                                               run.nodes[i], run.tables[i].CStr()));
        temperatures.Insert(run.nodes[i], run.temperatures[i]);
    }
    AddNodalTemperatures(temperatures);
}

namespace {

// Appends the condition to the load step with scale 1 and marks the step thermally loaded.
void AppendTemperatureCondition(KTools::FemModel::LoadStep& step, KTools::FemModel::ValueDict& stepValues, int id)
{
    step.conditionIds.Append(id);
    step.conditionScales.Append(1.0);
    KTools::FemModel::SetStringValue(stepValues, Names::kHasNonzeroTemp, "yes");
}

}  // namespace

void AnsysModelReader::AddUniformTemperature(double value)
{
    EnsureLoadStep(currentLoadStep);
    StateStandingTemperatures();
    // A value on every node replaces every node temperature given before it.
    DropStandingNodeTemperatures();
    KTools::FemModel::LoadStep* step = model->GetLoadStep(currentLoadStep);
    for (int i = 0; i < step->conditionIds.Count(); ++i) {
        // Only the same value on every node given in this step: the uniform temperature is the
        // default of the nodes without one, which a value on every node is not.
        const KTools::FemModel::BoundCond* existing = step->GetBoundCond(i);
        if (existing != nullptr && existing->type == KTools::FemModel::BoundCond::kTemp && existing->targetId == 0 &&
            existing->value[0] == value && !(existing->values && existing->values->Contains(Names::kUniformTemp))) {
            NoteOwnNodeTemperature(existing->id);
            return;
        }
    }
    KTools::FemModel::BoundCond* condition =
        model->AddBoundCond(KTools::FemModel::BoundCond::kTemp, KTools::FemModel::BoundCond::kTargetNodeSet, 0);
    condition->value[0] = value;
    AppendTemperatureCondition(*step, CurrentLoadStepValues(), condition->id);
    NoteOwnNodeTemperature(condition->id);
}

void AnsysModelReader::AddTableTemperature(const KTools::String& name)
{
    EnsureLoadStep(currentLoadStep);
    StateStandingTemperatures();
    DropStandingNodeTemperatures();
    KTools::FemModel::BoundCond* condition = model->AddBoundCond(KTools::FemModel::BoundCond::kTempFunc, KTools::FemModel::BoundCond::kTargetNodeSet, 0);
    condition->tableName = name;
    AppendTemperatureCondition(*model->GetLoadStep(currentLoadStep), CurrentLoadStepValues(), condition->id);
    NoteOwnNodeTemperature(condition->id);
}

void AnsysModelReader::AddNodalTemperatures(const KTools::Dict<int, double>& temperatures)
{
    EnsureLoadStep(currentLoadStep);
    StateStandingTemperatures();
    KTools::FemModel::IdSet* allNodes = model->nodeSets.Lookup(0);
    if (allNodes == nullptr) allNodes = model->GetOrAddNodeSet(KTools::FemModel::kAllNodesSetName);
    allNodes->valueTables.Append(temperatures);
    const int index = allNodes->valueTables.Count() - 1;
    KTools::FemModel::BoundCond* condition = model->AddBoundCond(KTools::FemModel::BoundCond::kTempTable,
                                                                 KTools::FemModel::BoundCond::kTargetNodeSet, 0);
    condition->value[0] = 1.0;
    condition->tableIndex = index;
    condition->hasTable = 1;
    AppendTemperatureCondition(*model->GetLoadStep(currentLoadStep), CurrentLoadStepValues(), condition->id);
    NoteOwnNodeTemperature(condition->id);
}
