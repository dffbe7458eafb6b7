// Element temperatures of the deck: BFE lines and BFEBLOCK blocks. The model has no element
// temperatures, so each run becomes node temperatures and one temperature condition of the
// current load step through the node-temperature operations.
#include <cctype>

#include "ktools/fem/named_values.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "translators/ansys/ansys_model_reader.hpp"
#include "translators/ansys/ansys_model_values.hpp"
#include "translators/ansys/ansys_numbers.hpp"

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

void AnsysModelReader::RecordElementTemperature(ElementTemperatureRun& run, int elemId, int node, double value)
{
    if (int* kind = run.elemKinds.Lookup(elemId)) {
        *kind = 2;
    } else {
        run.elemKinds.Insert(elemId, 1);
        if (!run.tableMode) run.elemValues.Insert(elemId, value);
    }
    run.recordedNodes.Insert(node);
    if (!run.tableMode) run.nodeTemperatures.Insert(node, value);
}

void AnsysModelReader::OnBfe()
{
    if (input->NumValues() < 5) return;
    section = Names::kBcData;
    OpenLoadStep();
    ElementTemperatureRun run;
    bool consumedLast = false;
    do {
        AnsysFileIterator& line = input->Current();
        const KTools::String elemField = line[1];
        if (!BeginsWithDigit(elemField)) {
            KTools::Logger::Instance().Warning(KTools::Translate("BFE not processed for %s"), elemField.CStr());
            consumedLast = true;
            break;
        }
        const int elemId = AnsysIntField(elemField.CStr());
        const KTools::String label = line[2].ToUpper();
        const int position = AnsysIntField(line[3].CStr());
        if (label != "TEMP") {
            KTools::Logger::Instance().Warning(KTools::Translate("BF type %s not processed"), label.CStr());
            input->NextLine();
            continue;
        }
        double value = 0.0;
        if (line.NumValues() > 4 && line[4].CharAt(0) == '%') {
            run.lastTable = line[4];
            run.tableMode = true;
        } else {
            value = AnsysAtof(line[4]);
        }
        const int node = ElementNodeAt(elemId, position);
        if (node != 0 && model->nodes.Contains(node)) RecordElementTemperature(run, elemId, node, value);
        input->NextLine();
    } while (!input->AtEnd() && input->NumValues() >= 4 && input->Current()[0].ToUpper() == "BFE");
    if (!consumedLast) input->PushBackLine();

    if (run.recordedNodes.Count() > 0) ApplyElementTemperatures(run);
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
        if (!BeginsWithDigit(elemField)) {
            KTools::Logger::Instance().Warning(KTools::Translate("BFEBLOCK not processed for %s"), elemField.CStr());
            input->PushBackLine();
            break;
        }
        const int elemId = AnsysIntField(elemField.CStr());
        const int position = AnsysIntField(line[1].CStr());
        double value = 0.0;
        if (line[2].CharAt(0) == '%') {
            run.lastTable = line[2];
            run.tableMode = true;
        } else {
            value = AnsysAtof(line[2]);
        }
        const int node = ElementNodeAt(elemId, position);
        if (node != 0 && model->nodes.Contains(node)) RecordElementTemperature(run, elemId, node, value);
    }

    if (run.recordedNodes.Count() > 0) ApplyElementTemperatures(run);
}

void AnsysModelReader::ApplyElementTemperatures(ElementTemperatureRun& run)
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
        for (int i = 0; i < nodes->Count(); ++i)
            if (model->nodes.Contains((*nodes)[i])) run.nodeTemperatures.Insert((*nodes)[i], *value);
    }
    auto first = run.nodeTemperatures.Begin();
    if (!first.Valid()) return;
    const double t0 = first.Value();
    bool uniform = true;
    for (auto it = run.nodeTemperatures.Begin(); it.Valid() && uniform; it.Next()) uniform = it.Value() == t0;
    if (uniform)
        AddUniformTemperature(t0);
    else
        AddNodalTemperatures(run.nodeTemperatures);
}
