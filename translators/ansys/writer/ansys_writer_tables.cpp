// The APDL tables of the deck: which table references the written boundary conditions use, and
// the definitions of those tables, written before their first use (right after the header).
#include <cctype>

#include "ktools/fem/bound_cond.hpp"
#include "ktools/fem/constraint.hpp"
#include "ktools/fem/named_values.hpp"
#include "translators/ansys/reader/ansys_model_values.hpp"
#include "translators/ansys/writer/ansys_model_writer.hpp"

namespace {

using KTools::FemModel;
using KTools::List;
using KTools::Set;
using KTools::String;
namespace Names = AnsysValueNames;

// Condition kinds whose values come from the table named by the condition.
constexpr int kTableCondKinds[] = {3, 6, 9, 12, 15, 18, 27};

bool IsTableCondKind(int kind)
{
    for (int k : kTableCondKinds)
        if (k == kind) return true;
    return false;
}

const FemModel::Value* FindValue(const FemModel::ValueDict* values, const String& name)
{
    if (values == nullptr) return nullptr;
    const std::unique_ptr<FemModel::Value>* value = values->Lookup(name);
    return value != nullptr ? value->get() : nullptr;
}

const List<String>* StringListValue(const FemModel::ValueDict* values, const String& name)
{
    const FemModel::Value* value = FindValue(values, name);
    if (value == nullptr || value->TypeCode() != FemModel::kValueStringList) return nullptr;
    return &static_cast<const FemModel::ValueStringList*>(value)->value;
}

const String* StringValue(const FemModel::ValueDict* values, const char* name)
{
    const FemModel::Value* value = FindValue(values, String(name));
    if (value == nullptr || value->TypeCode() != FemModel::kValueString) return nullptr;
    return &static_cast<const FemModel::ValueString*>(value)->value;
}

// Whether the first characters of the line, upper-cased, are the word.
bool StartsWithUpper(const String& line, const char* word)
{
    const String head = line.Substring(0, static_cast<int>(String(word).Length())).ToUpper();
    return head == word;
}

// The table reference a *DIM line declares: its second comma field without blanks, wrapped in
// "%"; empty when the line is no *DIM line or has no second field. Tabs count as blanks here:
// the reader trims both around the fields it takes references from, so a tab-indented name must
// still match its reference, or a used table's block would be missing from the deck.
String DeclaredTable(const String& line)
{
    if (!StartsWithUpper(line, "*DIM")) return String();
    const List<String> fields = line.Split(',');
    if (fields.Count() < 2) return String();
    String name;
    for (int i = 0; i < fields[1].Length(); ++i) {
        const char c = fields[1].CStr()[i];
        if (c != ' ' && c != '\t') name += c;
    }
    if (name.Length() == 0) return String();
    return String("%") + name + "%";
}

void AddReference(Set<String>& used, const String& reference)
{
    if (reference.Length() > 0) used.Insert(reference);
}

}  // namespace

void AnsysModelWriter::CollectUsedTables(Set<String>& used)
{
    for (int step = 0; step < model->loadSteps.Count(); ++step) {
        const FemModel::LoadStep& loadStep = model->loadSteps[step];
        for (int i = 0; i < loadStep.conditionIds.Count(); ++i) {
            const FemModel::BoundCond* condition = loadStep.GetBoundCond(i);
            if (condition != nullptr && IsTableCondKind(condition->type)) AddReference(used, condition->tableName);
        }
        if (const List<String>* references = StringListValue(loadStep.values.get(), String(Names::kTablePrefix)))
            for (const String& reference : *references) AddReference(used, reference);
        if (const List<FemModel::NativePress>* pressures = model->nativePressures.Lookup(step))
            for (const FemModel::NativePress& pressure : *pressures)
                if (pressure.flag) AddReference(used, pressure.label);
    }
}

void AnsysModelWriter::WriteTablesForAnalysis()
{
    WriteSection(Names::kPrep7);
    Set<String> used;
    CollectUsedTables(used);

    // A used table that the kept "PREP7" section declares is defined there already; the stored
    // definitions are then left out so that no table is defined twice.
    bool prep7DeclaresUsed = false;
    if (const List<String>* prep7 = StringListValue(&model->modelValues, String(Names::kPrep7)))
        for (const String& line : *prep7) {
            const String reference = DeclaredTable(line);
            if (reference.Length() > 0 && used.Contains(reference)) prep7DeclaresUsed = true;
        }
    if (!prep7DeclaresUsed)
        for (auto it = used.Begin(); it.Valid(); it.Next())
            if (const List<String>* lines = StringListValue(&model->modelValues, String(Names::kTablePrefix) + it.Key()))
                for (const String& line : *lines) out << line.CStr() << "\n";

    for (auto it = model->refNodes.Begin(); it.Valid(); it.Next()) {
        const FemModel::ValueDict* values = it.Value().values.get();
        if (const String* pilot = StringValue(values, Names::kPilotNum))
            out << "*SET, _NPILOT" << pilot->CStr() << ", " << it.Key() << "\n";
        else if (const String* bolt = StringValue(values, Names::kPretensionNum))
            out << "*SET, _NBOLT" << bolt->CStr() << ", " << it.Key() << "\n";
    }
}

void AnsysModelWriter::WriteTablesForModel()
{
    const List<String>* prep7 = StringListValue(&model->modelValues, String(Names::kPrep7));
    if (prep7 == nullptr) return;
    Set<String> used;
    CollectUsedTables(used);

    // A used block runs from its *DIM line through the next "END PREAD" line; a block without
    // one takes the rest of the section, and the scan ends there.
    for (int i = 0; i < prep7->Count(); ++i) {
        const String reference = DeclaredTable((*prep7)[i]);
        if (reference.Length() == 0 || !used.Contains(reference)) continue;
        out << (*prep7)[i].CStr() << "\n";
        int last = i + 1;
        while (last < prep7->Count() && !StartsWithUpper((*prep7)[last], "END PREAD")) ++last;
        for (int k = i + 1; k <= last && k < prep7->Count(); ++k) out << (*prep7)[k].CStr() << "\n";
        i = last;
    }

    for (auto it = used.Begin(); it.Valid(); it.Next())
        if (const List<String>* lines = StringListValue(&model->modelValues, String(Names::kTablePrefix) + it.Key()))
            for (const String& line : *lines) out << line.CStr() << "\n";
}
