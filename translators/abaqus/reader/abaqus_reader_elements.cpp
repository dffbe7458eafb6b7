// *ELEMENT and *ELSET, the node order of solid elements, and the lookups of element sets and
// instance-qualified elements.
#include "ktools/base/c_numbers.hpp"
#include "ktools/fem/id_set.hpp"
#include "translators/abaqus/reader/abaqus_element_types.hpp"
#include "translators/abaqus/reader/abaqus_model_reader.hpp"
#include "translators/abaqus/reader/abaqus_reader_sets.hpp"
#include "translators/common/deck_numbers.hpp"
#include "ktools/fem/model_value_names.hpp"

namespace Names = ModelValueNames;

using KTools::Dict;
using KTools::FemModel;
using KTools::List;
using KTools::String;

namespace {

using AbaqusSets::Triple;

namespace Types = AbaqusElementTypes;

// Corner positions (1-based) of the ABAQUS faces S1 to S6 of a brick.
constexpr int kBrickFaceCorners[6][4] = {{1, 2, 3, 4}, {5, 8, 7, 6}, {1, 5, 6, 2},
                                         {2, 6, 7, 3}, {3, 7, 8, 4}, {4, 8, 5, 1}};

bool StartsWithLower(const String& lower, const char* prefix)
{
    return lower.Substring(0, String(prefix).Length()) == prefix;
}

bool IsDataLine(AbaqusFileStack& files)
{
    return !files.AtEnd() && !files.Fields().empty() && files.Current().LineText()[0] != '*';
}

// Adds the ids of one *ELEMENT block to its set, the way the block's set collects them.
void AddBlockIds(AbaqusModelReader& reader, const String& setName, const List<int>& ids)
{
    if (FemModel::IdSet* set = reader.current->FindElemSet(setName)) {
        // As adding them one by one would: an explicit list appends, any other form takes them
        // into its id table.
        if (ids.Count() > 0) set->AddIds(ids, (set->flags & FemModel::IdSet::kOrderedList) != 0);
        return;
    }
    reader.GetOrAddElemSet(setName)->AddIds(ids, false);
}

void ReadOtherElements(AbaqusModelReader& reader, const String& type, const String& setName)
{
    AbaqusFileStack& files = reader.files;
    FemModel& model = *reader.current;
    List<int> ids;
    files.NextLine();
    while (IsDataLine(files)) {
        int id = DeckNumbers::Integer(files[0]);
        List<int> nodes;
        auto addNode = [&](const String& field) {
            if (reader.structureLevel != AbaqusModelReader::kAssemblyLevel) {
                nodes.Append(DeckNumbers::Integer(field));
                return;
            }
            if (field.CharAt(0) >= '0' && field.CharAt(0) <= '9') {
                const int written = DeckNumbers::Integer(field);
                const int* mapped = reader.assemblyNodeIds.Lookup(written);
                nodes.Append(mapped != nullptr ? *mapped : written);
                return;
            }
            const int dot = field.Find('.');
            const String instance = dot < 0 ? String() : field.Substring(0, dot);
            const int node = DeckNumbers::Integer(dot < 0 ? field : field.Substring(dot + 1, -1));
            const Dict<int, int>* map = reader.instanceNodeIds.Lookup(instance);
            const int* mapped = map != nullptr ? map->Lookup(node) : nullptr;
            if (mapped == nullptr) {
                AbaqusModelReader::Warn("Unknown INSTANCE %s", instance.CStr());
                return;
            }
            nodes.Append(*mapped);
        };
        // A line that ends with a comma goes on with the next data line, as for any element:
        // an element of a type not modelled here still may not fit on one line (an eight-node
        // axisymmetric element written over two lines read as two elements, the second made of
        // its last node). The comma that continues gives no node; on the last line of a block it
        // is an empty field as any other.
        for (int first = 1;; first = 0) {
            const int n = files.NumValues();
            const bool goesOn = n > 1 && files[n - 1].IsEmpty();
            for (int i = first; i < (goesOn ? n - 1 : n); ++i) addNode(files[i]);
            if (!goesOn) break;
            const String last = files[n - 1];
            files.NextLine();
            if (!IsDataLine(files)) {
                addNode(last);
                files.PushBackLine();
                break;
            }
        }
        if (reader.structureLevel == AbaqusModelReader::kAssemblyLevel) {
            const int written = id;
            id = AbaqusSets::NextId(model.highestIds.elem, "element");
            reader.assemblyElemIds.Insert(written, id);
        }
        FemModel::Elem* elem = model.AddOtherElem(id, 0, nodes);
        FemModel::ValueDict& values = elem->values.Ensure();
        if (!setName.IsEmpty() && !(setName == FemModel::kAllElemsSetName))
            FemModel::SetStringValue(values, "native_element_elset", setName);
        FemModel::SetStringValue(values, Names::kNativeEtype, type);
        ids.Append(id);
        files.NextLine();
    }
    files.PushBackLine();
    if (!setName.IsEmpty()) AddBlockIds(reader, setName, ids);
}

void ReadSolidElements(AbaqusModelReader& reader, const String& type, int shape, const String& setName, bool hasInput,
                       const String& input)
{
    AbaqusFileStack& files = reader.files;
    FemModel& model = *reader.current;
    const int need = Types::kShapes[shape].nodeCount;
    // Every element of the block has the same values: packed, they cost no dictionary each.
    const FemModel::ValueDictPtr::PackedLayout* typeValues = SolidTypeValues(type);
    KEL_ASSERT(typeValues != nullptr);
    const FemModel::ValueDictPtr::PackedLayout* collapsedValues = SolidTypeValues(type, true);
    List<int> ids;
    List<int> nodes;
    // Room for the type's nodes from the start: an element's list is copied at the capacity
    // of this one, so every element keeps no more slots than its type has nodes.
    List<int> modelNodes(need);
    if (hasInput)
        files.Open(input);
    else
        files.NextLine();
    bool cut = false;
    while (IsDataLine(files)) {
        int id = DeckNumbers::IntegerOf(files.Fields()[0]);
        ++reader.solidElementsGiven;
        nodes.Clear();
        int first = 1;
        // Node numbers past the type's own (a solver's extra nodes of an incompatible-mode
        // brick, say): passed over, and noted once the element is complete.
        int extra = 0;
        for (;;) {
            // The line's fields, from the file that holds it (the stack changes only at NextLine).
            const std::vector<std::string_view>& fields = files.Fields();
            const int n = static_cast<int>(fields.size());
            for (int i = first; i < n; ++i) {
                const std::string_view field = fields[i];
                if (field.empty()) continue;
                if (nodes.Count() < need)
                    nodes.Append(DeckNumbers::IntegerOf(field));
                else
                    ++extra;
            }
            if (nodes.Count() == need) {
                if (extra > 0) reader.NoteExtraNodeNumbers(type, need, id, need + extra);
                break;
            }
            // Fewer nodes than the type needs: a trailing comma continues the element on the
            // next line; anything else leaves it short.
            if (!fields[n - 1].empty()) break;
            files.NextLine();
            if (!IsDataLine(files)) {
                // The input (or the block) ended inside the element: the element is dropped
                // and the line that ended it is the dispatcher's.
                AbaqusModelReader::Warn("*ELEMENT %d of type %s ends before its %d nodes; element dropped", id,
                                        type.CStr(), need);
                cut = true;
                break;
            }
            first = 0;
        }
        if (cut) break;
        if (nodes.Count() < need) {
            AbaqusModelReader::Warn("*ELEMENT %d of type %s has %d nodes, not %d; element dropped", id, type.CStr(),
                                    nodes.Count(), need);
        } else {
            FemModel::ElemType elemType = Types::kShapes[shape].type;
            const int collapsed =
                ConvertElementNodes(nodes, elemType, Types::kShapes[shape].order, modelNodes);
            if (reader.structureLevel == AbaqusModelReader::kAssemblyLevel) {
                for (int& node : modelNodes) {
                    const int* mapped = reader.assemblyNodeIds.Lookup(node);
                    if (mapped != nullptr) node = *mapped;
                }
                const int written = id;
                id = AbaqusSets::NextId(model.highestIds.elem, "element");
                reader.assemblyElemIds.Insert(written, id);
            }
            FemModel::Elem* elem = model.AddElem(id, 0, elemType, modelNodes);
            if (collapsed > 0 && elemType == FemModel::kPyramid13)
                elem->values.SetPacked(*collapsedValues, &collapsed, nullptr, 0);
            else
                elem->values.SetPacked(*typeValues, nullptr, nullptr, 0);
            ids.Append(id);
        }
        files.NextLine();
    }
    files.PushBackLine();
    if (!setName.IsEmpty()) {
        AddBlockIds(reader, setName, ids);
        FemModel::SetStringValue(reader.current->FindElemSet(setName)->values.Ensure(), "element_type_name", type);
    } else {
        FemModel::IdSet* set = reader.GetOrAddElemSet(type);
        set->AddIds(ids, false);
        set->values = FemModel::ValueDictPtr();
        FemModel::SetStringValue(set->values.Ensure(), "element_type_name", type);
    }
}

}  // namespace

void AbaqusModelReader::NoteExtraNodeNumbers(const String& type, int nodeCount, int id, int numbers)
{
    for (ExtraNodeNumbers& note : extraNodeNumbers) {
        if (!(note.type == type)) continue;
        ++note.elements;
        return;
    }
    ExtraNodeNumbers& note = (extraNodeNumbers.AppendDefault(), extraNodeNumbers[-1]);
    note.type = type;
    note.nodeCount = nodeCount;
    note.elements = 1;
    note.firstId = id;
    note.firstNumbers = numbers;
    note.firstLine = files.Line();
}

String StringValueOf(const FemModel::ValueDictPtr& values, const char* name)
{
    const char* text = nullptr;
    if (values.FindString(name, text)) return String(text);
    String out;
    if (values.Contains(name)) FemModel::GetStringValue(*values, out, name);  // another kind: the getter throws
    return out;
}

int ConvertElementNodes(const List<int>& nodes, FemModel::ElemType& type, std::span<const int> order,
                        List<int>& modelNodes)
{
    modelNodes.Clear();
    auto at = [&nodes](int position) { return nodes[position - 1]; };
    if (nodes.Count() == 20) {
        for (int f = 0; f < 6; ++f) {
            const Types::CollapsedFace& face = Types::kCollapsedFaces[f];
            const int corner = at(face.corners[0]);
            if (at(face.corners[1]) != corner || at(face.corners[2]) != corner || at(face.corners[3]) != corner) continue;
            for (int position : face.nodes) modelNodes.Append(at(position));
            type = FemModel::kPyramid13;
            return f + 1;
        }
    }
    if (nodes.Count() == 8 && at(5) == at(6) && at(5) == at(7) && at(5) == at(8)) {
        for (int position : Types::kPyramid5Order) modelNodes.Append(at(position));
        type = FemModel::kPyramid5;
        return 2;
    }
    // Every element of a mesh passes here: the given nodes are read through one pointer and
    // the count once, not through the list per node.
    const int* const given = nodes.begin();
    const int count = nodes.Count();
    for (int position : order)
        if (position >= 1 && position <= count) modelNodes.Append(given[position - 1]);
    return 0;
}

int CollapsedBrickFaceIndex(int collapsedFace, int number)
{
    if (collapsedFace < 1 || collapsedFace > 6 || number < 1 || number > 6) return -1;
    if (number == collapsedFace) return 0;  // shrunk into the apex: no face of the pyramid
    const Types::CollapsedFace& row = Types::kCollapsedFaces[collapsedFace - 1];
    // The pyramid's local corners that the brick face's corners became (the apex is 4).
    auto local = [&row](int position) {
        for (int c : row.corners)
            if (c == position) return 4;
        for (int k = 0; k < 4; ++k)
            if (row.nodes[k] == position) return k;
        return -1;
    };
    int mask = 0;
    for (int position : kBrickFaceCorners[number - 1]) mask |= 1 << local(position);
    for (int f = 0; f < 5; ++f) {
        const int* corners = FemModel::GetFaceNodesOfType(FemModel::kPyramid13, f);
        int faceMask = 0;
        for (int k = 0; k < FemModel::NumFaceCornersOfType(FemModel::kPyramid13, f); ++k) faceMask |= 1 << corners[k];
        if (faceMask == mask) return f;
    }
    return -1;
}

void ReadElement(AbaqusModelReader& reader)
{
    AbaqusFileStack& files = reader.files;
    DeclareParams(reader.params, {{"TYPE", 1}, {"ELSET", 0}, {"INPUT", 0}});
    const auto& values = ParseKeywordParams(reader.params, files, true);
    if (!reader.params.ignoredText.IsEmpty())
        AbaqusModelReader::Warn("For keyword *ELEMENT, ignoring parameter: %s", reader.params.ignoredText.CStr());
    const String type = ParamValue(values, "TYPE").ToUpper();
    if (type.IsEmpty()) {
        AbaqusModelReader::Warn("Unknown element type in input file: %s", type.CStr());
        return;
    }
    const int* shape = reader.elementNames.Lookup(type);
    if (reader.heatTransferNames.Contains(type)) AbaqusModelReader::Warn("Heat transfer converted to regular structural elements");
    String setName = HasParam(values, "ELSET") ? ParamValue(values, "ELSET") : String(FemModel::kAllElemsSetName);
    if (!setName.IsEmpty()) setName = ToModelName(setName);
    if (shape == nullptr) {
        ReadOtherElements(reader, type, setName);
        return;
    }
    ReadSolidElements(reader, type, *shape, setName, HasParam(values, "INPUT"), ParamValue(values, "INPUT"));
}

void ReadElset(AbaqusModelReader& reader)
{
    AbaqusFileStack& files = reader.files;
    DeclareParams(reader.params, {{"ELSET", 0}, {"INSTANCE", 0}, {"GENERATE", 1}, {"INTERNAL", 1}});
    const auto& values = ParseKeywordParams(reader.params, files, true);
    if (!reader.params.ignoredText.IsEmpty())
        AbaqusModelReader::Warn("For keyword *ELSET, ignoring parameter: %s", reader.params.ignoredText.CStr());
    const String name = ToModelName(ParamValue(values, "ELSET"));
    bool generate = HasParam(values, "GENERATE");
    String instance = ParamValue(values, "INSTANCE");
    if (name.IsEmpty()) return;
    ReplaceQuotesAndBlanks(instance);

    List<int> ids;
    List<Triple> triples;
    List<String> members;
    files.NextLine();
    while (!files.AtEnd() && files.Current().LineText()[0] != '*') {
        if (generate) {
            Triple t{};
            if (AbaqusSets::ReadTriple(files, "*ELSET", t)) triples.Append(t);
        } else {
            AbaqusSets::ReadMembers(files, ids, members);
        }
        files.NextLine();
    }
    files.PushBackLine();
    if (ids.Count() == 0 && triples.Count() == 0 && members.Count() == 0) return;
    const String lower = name.ToLower();
    if (StartsWithLower(lower, "crack_main_side_") || StartsWithLower(lower, "crack_mate_side_") ||
        StartsWithLower(lower, "template_") || IsCrackContactElemSetName(name))
        return;

    FemModel::IdSet* set = reader.GetOrAddElemSet(name);
    if (set->Count() > 0) {
        if (AbaqusSets::IsRanges(*set) && !generate) {
            List<int> old;
            set->GetElemIds(old, true);
            AbaqusSets::ResetIds(*set);
            set->AddIds(old, false);
        } else if (!AbaqusSets::IsRanges(*set) && generate) {
            AbaqusSets::Expand(triples, ids);
            triples.Clear();
            generate = false;
        }
    }
    long long given = ids.Count();
    for (const Triple& t : triples) given += t.Count();
    auto expanded = [&]() {
        List<int> all = ids;
        AbaqusSets::Expand(triples, all);
        return all;
    };
    const Dict<int, int>* instanceMap = instance.IsEmpty() ? nullptr : reader.instanceElemIds.Lookup(instance);
    if (instanceMap != nullptr) {
        List<int> mapped;
        for (int id : expanded())
            if (const int* to = instanceMap->Lookup(id)) mapped.Append(*to);  // an element the part never had is dropped
        set->AddIds(mapped, false);
    } else if (reader.structureLevel == AbaqusModelReader::kAssemblyLevel) {
        List<int> mapped;
        for (int id : expanded()) {
            const int* to = reader.assemblyElemIds.Lookup(id);
            mapped.Append(to != nullptr ? *to : id);
        }
        set->AddIds(mapped, false);
    } else if (generate) {
        for (const Triple& t : triples) set->AddRange(t.first, t.last, t.step);
    } else {
        set->AddIds(ids, false);
    }
    if (members.Count() > 0) reader.current->DefineElemSetFromSets(name, members);
    if (given == reader.current->elems.Count())
        FemModel::SetStringValue(reader.current->FindElemSet(name)->values.Ensure(), "is_all_elements", "yes");
}

void FindElemSetByName(AbaqusModelReader& reader, String& name, bool warn)
{
    FemModel& target = *reader.model;
    switch (SettleNameCase(reader.current->elemSetNames, target.elemSets, reader.prescanElemSets, name)) {
    case AbaqusNameFound::kKnown:
        return;
    case AbaqusNameFound::kPrescanned:
        if (target.FindElemSet(name) == nullptr) target.NewElemSet(name);
        return;
    case AbaqusNameFound::kNone:
        break;
    }
    if (warn) AbaqusModelReader::Warn("Elem set %s not defined; check case and/or spelling", name.CStr());
}

int FindInstanceElemId(AbaqusModelReader& reader, const String& label)
{
    const int dot = label.Find('.');
    if (dot < 0) return -1;
    String instance = label.Substring(0, dot);
    String element = label.Substring(dot + 1, -1);
    ReplaceQuotesAndBlanks(instance);
    ReplaceQuotesAndBlanks(element);
    if (element.CharAt(0) < '0' || element.CharAt(0) > '9') return -1;
    const String wanted = instance.ToUpper();
    for (auto it = reader.instanceElemIds.Begin(); it.Valid(); it.Next()) {
        if (!(it.Key().ToUpper() == wanted)) continue;
        const int* id = it.Value().Lookup(KTools::AtoiC(element.CStr()));
        return id != nullptr ? *id : -1;
    }
    return -1;
}
