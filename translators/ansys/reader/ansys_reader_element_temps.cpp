// Element temperatures of the deck: BFE lines and BFEBLOCK blocks. The model has no element
// temperatures, so each run becomes node temperatures and one temperature condition of the
// current load step through the node-temperature operations.
#include <algorithm>
#include <cctype>
#include <cmath>

#include "ktools/fem/named_values.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "translators/ansys/reader/ansys_model_reader.hpp"
#include "translators/ansys/reader/ansys_model_values.hpp"
#include "translators/ansys/reader/ansys_numbers.hpp"

namespace Names = AnsysValueNames;

namespace {

bool BeginsWithDigit(const KTools::String& text)
{
    return std::isdigit(static_cast<unsigned char>(text.CharAt(0))) != 0;
}

// The element's own node list, solid table first.
const KTools::List<int>* OwnNodeList(const KTools::FemModel& model, int elemId)
{
    if (const KTools::FemModel::Elem* elem = model.elems.Lookup(elemId)) return &elem->nodes;
    if (const KTools::FemModel::Elem* elem = model.otherElems.Lookup(elemId)) return &elem->nodes;
    return nullptr;
}

bool SameTemperature(double a, double b) { return std::abs(a - b) <= 1e-9 * std::max({1.0, std::abs(a), std::abs(b)}); }

// The model keeps one temperature a node: two elements that give a node different
// temperatures cannot both be carried. Fails the read at `line` of the input's file.
[[noreturn]] void FailOnTwoTemperatures(const AnsysFileStack& input, int line, const char* keyword, int node,
                                        double held, int heldElem, double value, int elemId)
{
    const KTools::String why = KTools::String::Format(
        "%s gives node %d the temperature %.15g from element %d and %.15g from element %d; the model keeps one "
        "temperature a node, so the element temperatures cannot be carried (give them as node temperatures, BF)",
        keyword, node, held, heldElem, value, elemId);
    AnsysFileStack::FormatError error(input.FileName(), line, why);
    KTools::Logger::Instance().Warning("%s", error.Text().CStr());
    throw error;
}

}  // namespace

int AnsysModelReader::ElementNodeAt(int elemId, int position) const
{
    const int* nodes = nullptr;
    int count = 0;
    if (const KTools::FemModel::Elem* elem = model->elems.Lookup(elemId)) {
        // Positions count in ANSYS node order, which the solid keeps when the model's order differs.
        if (!elem->values.FindIntList(Names::kNativeNodeList, nodes, count)) {
            nodes = elem->nodes.begin();
            count = elem->nodes.Count();
        }
    } else if (const KTools::FemModel::Elem* other = model->otherElems.Lookup(elemId)) {
        nodes = other->nodes.begin();
        count = other->nodes.Count();
    }
    if (nodes == nullptr || position < 1 || position > count) return 0;
    return nodes[position - 1];
}

void AnsysModelReader::RecordElementTemperature(ElementTemperatureRun& run, const char* keyword, int elemId, int node,
                                                double value)
{
    if (int* kind = run.elemKinds.Lookup(elemId)) {
        *kind = 2;
    } else {
        run.elemKinds.Insert(elemId, 1);
        run.elemLines.Insert(elemId, input->LineNumber());
        if (!run.tableMode) run.elemValues.Insert(elemId, value);
    }
    run.recordedNodes.Insert(node);
    if (!run.tableMode) {
        const double* held = run.nodeTemperatures.Lookup(node);
        const int* heldElem = run.nodeElems.Lookup(node);
        if (held != nullptr && heldElem != nullptr && *heldElem != elemId && !SameTemperature(*held, value))
            FailOnTwoTemperatures(*input, input->LineNumber(), keyword, node, *held, *heldElem, value, elemId);
        run.nodeTemperatures.Insert(node, value);
        run.nodeElems.Insert(node, elemId);
    }
}

void AnsysModelReader::ReadElementTemperatureValues(ElementTemperatureRun& run, const char* keyword, int elemId,
                                                    int stloc, const KTools::List<KTools::String>& values)
{
    if (!model->elems.Contains(elemId) && !model->otherElems.Contains(elemId))
        input->Fail(KTools::String::Format("%s on element %d, which the deck does not define: its temperatures "
                                           "cannot be carried",
                                           keyword, elemId));
    for (int k = 0; k < values.Count(); ++k) {
        const KTools::String field = KTools::TrimBlanks(values[k]);
        if (field.IsEmpty()) continue;
        const int position = stloc + k;
        const int node = ElementNodeAt(elemId, position);
        if (node == 0 || !model->nodes.Contains(node))
            input->Fail(KTools::String::Format("%s on element %d gives a temperature at position %d, which names no "
                                               "node of the element",
                                               keyword, elemId, position));
        double value = 0.0;
        if (field.CharAt(0) == '%') {
            // One table for the whole run: a second table, or a table among numbers, would
            // leave some of the temperatures behind.
            if ((run.tableMode && !(run.lastTable == field)) || run.numbers)
                input->Fail(KTools::String::Format("%s on element %d mixes the table %s with other values in one run; "
                                                   "the model keeps one table temperature for it",
                                                   keyword, elemId, field.CStr()));
            run.lastTable = field;
            run.tableMode = true;
        } else {
            if (run.tableMode)
                input->Fail(KTools::String::Format("%s on element %d mixes a number with the table %s in one run; "
                                                   "the model keeps one table temperature for it",
                                                   keyword, elemId, run.lastTable.CStr()));
            value = AnsysFiniteAtof(field);
            run.numbers = true;
        }
        RecordElementTemperature(run, keyword, elemId, node, value);
    }
}

void AnsysModelReader::OnBfe()
{
    // The fields are positional: a blank STLOC (BFE,elem,TEMP,,value) is a field of its own,
    // which splitting at blanks as well would drop, and the value with it.
    input->Current().SplitLineCsv();
    if (input->NumValues() < 5) return;
    section = Names::kBcData;
    OpenLoadStep();
    ElementTemperatureRun run;
    do {
        AnsysFileIterator& line = input->Current();
        line.SplitLineCsv();
        const KTools::String elemField = line[1];
        // ALL (the selected elements) and a component load their elements one by one.
        KTools::List<int> elems;
        if (!TargetElems(elemField, "BFE", elems)) {
            if (!BeginsWithDigit(elemField))
                input->Fail(KTools::String::Format("BFE on \"%s\": no element", elemField.CStr()));
            elems.Append(AnsysIntField(elemField.CStr()));
        }
        const KTools::String label = line[2].ToUpper();
        if (label != "TEMP")
            input->Fail(KTools::String::Format("BFE of label %s on %s%s: of the element body loads only "
                                               "temperatures (TEMP) are carried",
                                               label.CStr(), BeginsWithDigit(elemField) ? "element " : "",
                                               KTools::TrimBlanks(elemField).CStr()));
        // VAL1 to VAL4 stand at the positions STLOC (1 when blank) to STLOC + 3.
        const int stloc = KTools::TrimBlanks(line[3]).IsEmpty() ? 1 : AnsysIntField(line[3].CStr());
        KTools::List<KTools::String> values;
        for (int i = 4; i < 8 && i < line.NumValues(); ++i) values.Append(line[i]);
        for (const int elemId : elems) ReadElementTemperatureValues(run, "BFE", elemId, stloc, values);
        input->NextLine();
    } while (!input->AtEnd() && input->NumValues() >= 4 && input->Current()[0].ToUpper() == "BFE");
    input->PushBackLine();

    if (run.recordedNodes.Count() > 0) ApplyElementTemperatures(run, "BFE");
}

void AnsysModelReader::OnBfeblock()
{
    if (input->NumValues() < 3) return;
    const KTools::String label = input->Current()[2].ToUpper();
    if (label != "TEMP") {
        KTools::Logger::Instance().Warning(KTools::Translate("BFEBLOCK type %s not supported"), label.CStr());
        // Kept as text from its command line on, so that the passed-through records stay a block.
        passThroughRequested = true;
        return;
    }
    section = Names::kBcData;
    input->NextLine();
    const char* formatText = input->Current().LineText();
    if (formatText == nullptr || formatText[0] != '(') return;

    ElementTemperatureRun run;
    while (!input->AtEnd()) {
        input->NextLine();
        if (input->Depth() == 0 || input->NumValues() == 0) break;
        AnsysFileIterator& line = input->Current();
        if (line[0].ToUpper() == "BF" || line[1].ToUpper() == "END") break;
        if (line.NumValues() < 3) {
            input->PushBackLine();
            break;
        }
        const KTools::String elemField = line[0];
        if (!BeginsWithDigit(elemField))
            input->Fail(KTools::String::Format("BFEBLOCK record on %s: element temperatures are carried only on "
                                               "elements named by number",
                                               elemField.CStr()));
        KTools::List<KTools::String> values;
        for (int i = 2; i < 6 && i < line.NumValues(); ++i) values.Append(line[i]);
        ReadElementTemperatureValues(run, "BFEBLOCK", AnsysIntField(elemField.CStr()), AnsysIntField(line[1].CStr()),
                                     values);
    }

    if (run.recordedNodes.Count() > 0) ApplyElementTemperatures(run, "BFEBLOCK");
}

void AnsysModelReader::ApplyElementTemperatures(ElementTemperatureRun& run, const char* keyword)
{
    if (run.tableMode) {
        AddTableTemperature(run.lastTable);
        return;
    }
    // An element named once carries its temperature to all its nodes; one named more often
    // keeps exactly the node temperatures its lines gave.
    for (auto it = run.elemKinds.Begin(); it.Valid(); it.Next()) {
        if (it.Value() != 1) continue;
        const double* value = run.elemValues.Lookup(it.Key());
        const KTools::List<int>* nodes = OwnNodeList(*model, it.Key());
        if (value == nullptr || nodes == nullptr) continue;
        for (int i = 0; i < nodes->Count(); ++i) {
            const int node = (*nodes)[i];
            if (!model->nodes.Contains(node)) continue;
            if (const double* held = run.nodeTemperatures.Lookup(node)) {
                if (!SameTemperature(*held, *value)) {
                    const int other = *run.nodeElems.Lookup(node);
                    const int* line = run.elemLines.Lookup(it.Key());
                    FailOnTwoTemperatures(*input, line != nullptr ? *line : input->LineNumber(), keyword, node, *held,
                                          other, *value, it.Key());
                }
                continue;
            }
            run.nodeTemperatures.Insert(node, *value);
            run.nodeElems.Insert(node, it.Key());
        }
    }
    auto first = run.nodeTemperatures.Begin();
    if (!first.Valid()) return;
    const double t0 = first.Value();
    // One value on the elements of part of the model is no temperature of the whole model: the
    // other nodes stay at the deck's uniform temperature.
    bool uniform = run.nodeTemperatures.Count() == model->nodes.Count();
    for (auto it = run.nodeTemperatures.Begin(); it.Valid() && uniform; it.Next()) uniform = it.Value() == t0;
    if (uniform)
        AddUniformTemperature(t0);
    else
        AddNodalTemperatures(run.nodeTemperatures);
}
