// *SURFACE: named surfaces of the model built from node sets or from surface sets of element
// faces (face keys: element id * 10 + face number, the ABAQUS number while the file is read
// and the model's face index after ConvertSurfaceFaces); analytical and union surfaces keep
// their data lines.
#include <algorithm>
#include <cctype>
#include <climits>

#include "ktools/base/c_numbers.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/named_values.hpp"
#include "ktools/fem/section.hpp"
#include "ktools/io/logger.hpp"
#include "translators/abaqus/reader/abaqus_faces.hpp"
#include "translators/common/deck_numbers.hpp"
#include "translators/abaqus/reader/abaqus_model_reader.hpp"

using KTools::Dict;
using KTools::FemModel;
using KTools::List;
using KTools::String;

namespace {

// The cast keeps a character with a negative value away from std::isdigit, whose behaviour is
// undefined for it.
bool StartsWithDigit(const String& text) { return std::isdigit(static_cast<unsigned char>(text.CharAt(0))) != 0; }

// The number after the first `skip` characters of a face label; -1 when there is none or it
// does not fit a face key's last digit.
int LabelNumber(const String& label, int skip)
{
    const String digits = label.Substring(skip, -1);
    // Without the digit test a label such as "SPOS" could read as number 0, and 0 is a valid last
    // digit of a key (SNEG uses it). "S3" with skip 1 gives 3; "S12" gives -1, since 12 would
    // spill into the element part of the key.
    if (digits.IsEmpty() || !StartsWithDigit(digits)) return -1;
    const int number = KTools::AtoiC(digits.CStr());
    return number >= 0 && number <= 9 ? number : -1;
}

// Whether an element id can carry a face key.
bool KeyableElem(int id) { return id >= 0 && id <= FemModel::kMaxFaceKeyElemId; }

// The digits of `text` from `at` on as a number, `at` moved past them; -1 without digits.
int DigitsAt(const String& text, int& at)
{
    // Starting at -1 tells "no digits" from a real 0. From position 0 of "12__8" the result is 12
    // with `at` left at 2. The bound on `value` ends the scan once seven significant digits are
    // taken, so a longer number leaves `at` on a digit and the caller's test for the next
    // separator fails.
    long long value = -1;
    while (at < text.Length() && std::isdigit(static_cast<unsigned char>(text.CharAt(at))) != 0 && value < 1000000) {
        value = (value < 0 ? 0 : value * 10) + (text.CharAt(at) - '0');
        ++at;
    }
    return value > INT_MAX ? -1 : static_cast<int>(value);
}

// Whether `set` is an element set the writer generated for surface `surface` on a line of
// label `label` (upper case): named "<surface>_<k>__<type>_<label>", every element of the
// model type <type>. `index` receives k.
bool IsGeneratedSurfaceSet(const FemModel& model, const String& surface, const FemModel::IdSet& set, const String& label,
                           int& index)
{
    // Both names are upper-cased, so the match ignores case. For surface "top", label "S3" and set
    // "TOP_2__8_S3", the prefix "TOP_" is passed, `index` becomes 2, "__" is skipped, the type
    // reads 8 and the rest must be exactly "_S3". `index` may be written even when the answer is
    // false, so use it only after true.
    const String name = set.name.ToUpper();
    const String prefix = surface.ToUpper() + "_";
    if (label.CharAt(0) != 'S' || LabelNumber(label, 1) < 0 || !(name.Substring(0, prefix.Length()) == prefix)) return false;
    int at = prefix.Length();
    index = DigitsAt(name, at);
    if (index < 0 || !(name.Substring(at, at + 2) == "__")) return false;
    at += 2;
    const int type = DigitsAt(name, at);
    if (type < 0 || !(name.Substring(at, -1) == String("_") + label)) return false;
    List<int> elems;
    set.GetElemIds(elems, true);
    // The name alone is not enough. An empty set has no element to confirm the type, so it is
    // treated as an ordinary set, as is one with an element of another type or an id found in
    // neither element table.
    if (elems.Count() == 0) return false;
    for (int id : elems) {
        const FemModel::Elem* elem = model.FindElem(id);
        if (elem == nullptr) elem = model.otherElems.Lookup(id);
        if (elem == nullptr || elem->type != type) return false;
    }
    return true;
}

}  // namespace

FemModel::Surface* AbaqusModelReader::DefineSurface(const String& name, int type)
{
    // A reference above the definition made a placeholder: the definition fills it, so that
    // the loads on it keep their faces.
    if (const int* id = current->surfaceNames.Lookup(name)) {
        FemModel::Surface* surface = current->surfaces.Lookup(*id);
        // Only a surface with neither a type nor sets counts as a placeholder, which is the state
        // FindSurfaceByName creates. Anything else under this name goes on to NewSurface, so a
        // surface that is already defined is not overwritten here.
        if (surface != nullptr && surface->type == FemModel::Surface::kTypeNotGiven && surface->setIds.Count() == 0) {
            surface->type = type;
            return surface;
        }
    }
    return current->NewSurface(name, type);
}

// Turns the data lines ReadSurface collected into a node-based surface. With `named` false the
// entries are node numbers, gathered into one new or existing set "<name>_nset"; with it true they
// are names of node sets, which the surface refers to by id.
void AbaqusModelReader::MakeNodeSurface(const String& name, bool named, const List<NodeSurfaceEntry>& entries)
{
    FemModel& target = *current;
    if (!named) {
        // Bare node numbers are not mapped inside an instance or an assembly: after the warning no
        // set and no surface exist under this name.
        if (structureLevel == kInstanceLevel) {
            Warn("Surface node instance mapping not done");
            return;
        }
        if (structureLevel == kAssemblyLevel) {
            Warn("Surface node assembly mapping not done");
            return;
        }
        List<int> ids;
        for (const NodeSurfaceEntry& entry : entries) ids.Append(KTools::AtoiC(entry.text.CStr()));
        FemModel::IdSet* set = target.GetOrAddNodeSet(name + "_nset");
        set->AddIds(ids, false);
        const int setId = set->id;
        FemModel::Surface* surface = DefineSurface(name, FemModel::Surface::kNodeBased);
        surface->AddSetId(setId);
        // The surface holds a single area, that of the first entry; the areas on later lines are
        // not stored.
        if (entries.Count() > 0) FemModel::SetStringValue(surface->values.Ensure(), "section_area", String(entries[0].area));
        return;
    }
    List<int> setIds;
    for (const NodeSurfaceEntry& entry : entries) {
        const FemModel::IdSet* set = target.FindNodeSet(entry.text);
        if (set == nullptr) {
            Warn("Surface node set %s not defined", entry.text.CStr());
            // An unknown set costs only its own line. The surface is defined even when no set is
            // left, so later references to its name still resolve.
            continue;
        }
        setIds.Append(set->id);
    }
    DefineSurface(name, FemModel::Surface::kNodeBased)->AddSetIds(setIds);
}

// Builds an element-based surface from the lines ReadSurface collected, as face keys held in
// surface sets. Element numbers all go into one set called after the surface; element set names
// give one surface set per line, except that generated sets are folded back together. The keys
// carry ABAQUS face numbers until ConvertSurfaceFaces runs.
void AbaqusModelReader::MakeElementSurface(const String& name, bool named, const List<ElemSurfaceEntry>& entries)
{
    FemModel& target = *current;
    if (!named) {
        if (structureLevel == kInstanceLevel) {
            Warn("Surface element instance mapping not done");
            return;
        }
        if (structureLevel == kAssemblyLevel) {
            Warn("Surface element assembly mapping not done");
            return;
        }
        List<int> keys;
        bool solid = false;
        bool edges = false;
        for (const ElemSurfaceEntry& entry : entries) {
            const String& label = entry.label;
            if (label == "SPOS" || label == "SNEG") {
                Warn("Surface shell element set not created");
                return;
            }
            if (label.IsEmpty()) continue;
            const char first = label.CharAt(0);
            if (first != 'S' && first != 'E') continue;
            const int elem = KTools::AtoiC(entry.text.CStr());
            const int number = LabelNumber(label, 1);
            if (!KeyableElem(elem) || number < 0) {
                Warn("Surface face %s, %s not read", entry.text.CStr(), label.CStr());
                continue;
            }
            // Element 12 with label "S3" gives 12 * 10 + 3 = 123. The flags record which kinds of
            // label were really used, so a line skipped above does not count.
            keys.Append(elem * FemModel::kFaceKeyFactor + number);
            (first == 'S' ? solid : edges) = true;
        }
        // Equal flags mean either that face and edge labels are mixed or that no line gave a key.
        // In both cases nothing has been added to the model yet, and nothing is.
        if (solid == edges) {
            Warn("Mixed shell & solid surfaces are not supported");
            return;
        }
        FemModel::IdSet* set = target.NewSurfSet(name);
        set->AddIds(keys, false);
        // This value does more than describe the set: ConvertSurfaceFaces skips sets that carry
        // it, so that edge numbers are not translated as if they were face numbers.
        if (edges) FemModel::SetStringValue(set->values.Ensure(), "edge_surf_set", "E");
        const int setId = set->id;
        FemModel::Surface* surface = DefineSurface(name, FemModel::Surface::kElementBased);
        surface->AddSetId(setId);
        if (edges) FemModel::SetStringValue(surface->values.Ensure(), "edge_surf", "E");
        return;
    }
    // These flags build up over the lines and are not reset, so each line is judged against the
    // kinds seen before it. A mixture is warned about here, but reading goes on.
    bool shellSeen = false, solidSeen = false, edgesSeen = false;
    String current_label;
    List<int> setIds;
    // The surface sets the generated element sets fold into, by their index k.
    Dict<int, int> foldedSets;
    List<int> generatedSets;
    for (const ElemSurfaceEntry& entry : entries) {
        const String label = entry.label.ToUpper();
        int number = -1;
        if (label == "SPOS" || label == "SNEG") {
            if (solidSeen) Warn("Mixed shell & solid surfaces are not supported");
            current_label = label;
            // For shells the last digit of the key is the side: SPOS on element 12 gives key 121
            // and SNEG gives 120.
            number = label == "SPOS" ? 1 : 0;
            shellSeen = true;
        } else if (label.CharAt(0) == 'E') {
            if (solidSeen) Warn("Mixed shell & solid surfaces are not supported");
            current_label = label;
            number = LabelNumber(label, 1);
            edgesSeen = true;
        } else {
            if (shellSeen || edgesSeen) Warn("Mixed shell & solid surfaces are not supported");
            number = LabelNumber(label, 1);
            solidSeen = true;
        }
        const FemModel::IdSet* elemSet = target.FindElemSet(entry.text);
        if (elemSet == nullptr) {
            Warn("Surface refers to element set %s, but it is not yet defined", entry.text.CStr());
            // A missing element set abandons the whole surface, whereas an unreadable label below
            // loses only its own line. The generated element sets met so far stay in the model,
            // because they are removed after the loop.
            return;
        }
        if (number < 0) {
            Warn("Surface face %s, %s not read", entry.text.CStr(), label.CStr());
            continue;
        }
        List<int> elems;
        elemSet->GetElemIds(elems, true);
        List<int> keys;
        for (int elem : elems)
            if (KeyableElem(elem)) keys.Append(elem * FemModel::kFaceKeyFactor + number);
        int index = 0;
        // Generated sets with the same k are parts of one surface set, split by element type and
        // face. For surface "top", "TOP_0__8_S3" and "TOP_0__6_S1" both fold into surface set
        // "top", and "TOP_1__8_S2" goes to "top_1".
        if (!shellSeen && !edgesSeen && IsGeneratedSurfaceSet(target, name, *elemSet, label, index)) {
            if (!foldedSets.Contains(index)) {
                FemModel::IdSet* folded = target.NewSurfSet(index == 0 ? name : name + String::Format("_%d", index));
                foldedSets.Insert(index, folded->id);
                // Recorded on first use of the index only, so the surface lists each folded set
                // once, in the order of the lines.
                setIds.Append(folded->id);
            }
            target.FindSurfSet(*foldedSets.Lookup(index))->AddIds(keys, false);
            if (std::find(generatedSets.begin(), generatedSets.end(), elemSet->id) == generatedSets.end())
                generatedSets.Append(elemSet->id);
            continue;
        }
        FemModel::IdSet* set = target.NewSurfSet(entry.text);
        set->AddIds(keys, false);
        if (shellSeen) FemModel::SetStringValue(set->values.Ensure(), "shell_surf_set", current_label);
        if (edgesSeen) FemModel::SetStringValue(set->values.Ensure(), "edge_surf_set", current_label);
        setIds.Append(set->id);
    }
    // Removal waits until here because a repeated line must still find its element set by name.
    // The list was kept free of duplicates, so each id is removed once.
    for (int id : generatedSets) target.RemoveElemSet(id);
    FemModel::Surface* surface = DefineSurface(name, FemModel::Surface::kElementBased);
    surface->AddSetIds(setIds);
    if (shellSeen) FemModel::SetStringValue(surface->values.Ensure(), "shell_surf", current_label);
    if (edgesSeen) FemModel::SetStringValue(surface->values.Ensure(), "edge_surf", current_label);
}

// Settles a reference to a surface, possibly before its definition has been read. `name` is passed
// on by reference, so callers should go on with the name as it stands after the call.
void FindSurfaceByName(AbaqusModelReader& reader, String& name)
{
    FemModel& target = *reader.model;
    switch (SettleNameCase(reader.current->surfaceNames, target.surfaces, reader.prescanSurfaces, name)) {
    case AbaqusNameFound::kKnown:
        return;
    case AbaqusNameFound::kPrescanned:
        // The definition is known from the prescan but not yet read, so an untyped surface stands
        // in for it until DefineSurface fills it. The test keeps a second early reference from
        // making another one.
        if (!target.surfaceNames.Contains(name)) target.NewSurface(name, FemModel::Surface::kTypeNotGiven);
        return;
    case AbaqusNameFound::kNone:
        break;
    }
    if (reader.readMode < kAbaqusReadCutLocal) {
        AbaqusModelReader::Warn("Surface %s not defined; check case and/or spelling", name.CStr());
        KTools::Logger::Instance().Warning("Or surface might be used before it is defined");
    }
}

// Reads one *SURFACE block: parameters first, then the data lines into entries, and only then the
// surface, because a later line can change how earlier ones are understood. The returns that set
// passThroughRequest come before any data line is read, so the block is still whole for whoever
// keeps it as text.
void ReadSurface(AbaqusModelReader& reader)
{
    AbaqusFileStack& files = reader.files;
    DeclareParams(reader.params, {{"NAME", 0}, {"TYPE", 1}, {"INTERNAL", 1}, {"COMBINE", 1}});
    const Dict<String, String> values = ParseKeywordParams(reader.params, files, true);
    if (!reader.params.ignoredText.IsEmpty())
        AbaqusModelReader::Warn("For keyword *SURFACE, ignoring parameter: %s", reader.params.ignoredText.CStr());
    String name = ParamValue(values, "NAME");
    // Without TYPE a surface is made of element faces, as the analysis code reads it.
    const String typeText = HasParam(values, "TYPE") ? ParamValue(values, "TYPE") : String("ELEMENT");
    // Kinds 1 and 2 select the node and element builders; from 3 on the value is also passed to
    // DefineSurface as the surface type, so these numbers cannot be changed freely. With 0 each
    // data line is warned about and no surface is made.
    int kind = 0;
    const String type = typeText.ToUpper();
    if (type == "NODE")
        kind = 1;
    else if (type == "ELEMENT")
        kind = 2;
    else if (type == "REVOLUTION")
        kind = 3;
    else if (type == "CYLINDER")
        kind = 4;
    else
        AbaqusModelReader::Warn("Unhandled surface type %s", typeText.CStr());
    if (HasParam(values, "COMBINE")) {
        const String combine = ParamValue(values, "COMBINE");
        // HasParam is needed besides `kind`: without TYPE the kind is already 2 from the default,
        // and testing `kind` alone would turn down a plain COMBINE=UNION.
        if (HasParam(values, "TYPE") && kind != 0) {
            AbaqusModelReader::Warn("Unhandled surface combine %s with type %s", combine.CStr(), typeText.CStr());
            reader.passThroughRequest = 1;
            return;
        }
        if (!(combine.ToUpper() == "UNION")) {
            AbaqusModelReader::Warn("Unhandled surface combine %s", combine.CStr());
            reader.passThroughRequest = 1;
            return;
        }
        kind = 5;
    }
    name = ToModelName(name);
    if (name.IsEmpty()) {
        AbaqusModelReader::Warn("*SURFACE without NAME kept as text");
        reader.passThroughRequest = 1;
        return;
    }
    if (IsCrackContactSurfaceName(name)) {
        // The crack-face contact surfaces this system writes: made anew from the crack faces.
        files.NextLine();
        while (!files.AtEnd() && files.Current().LineText()[0] != '*') files.NextLine();
        // The loop had to read the next keyword line to see that the data had ended; pushing it
        // back lets it be read as a keyword.
        files.PushBackLine();
        return;
    }
    bool named = false;
    List<NodeSurfaceEntry> nodeEntries;
    List<ElemSurfaceEntry> elemEntries;
    List<String> lines;
    files.NextLine();
    for (; !files.AtEnd() && files.Current().LineText()[0] != '*'; files.NextLine()) {
        if (files.NumValues() == 0) continue;
        const String first = files[0];
        // Once set, the flag stays set: from the first line that does not begin with a digit,
        // later entries are taken as set names too, even those that look like numbers.
        if (!StartsWithDigit(first)) named = true;
        if (kind == 1) {
            NodeSurfaceEntry entry;
            // The area is taken only from a line of exactly two values: "12, 0.5" gives 0.5, while
            // "12" alone gives 1.0.
            entry.area = files.NumValues() == 2 ? DeckNumbers::FiniteReal(files[1]) : 1.0;
            entry.text = first;
            if (named) {
                entry.text = ToModelName(first);
                FindNodeSetByName(reader, entry.text);
            }
            nodeEntries.Append(entry);
        } else if (kind == 2) {
            ElemSurfaceEntry entry;
            // MakeElementSurface compares element-number labels without changing their case, so
            // "s3" or "spos" must become upper case here.
            entry.label = files[1].ToUpper();
            entry.text = first;
            if (named) {
                entry.text = ToModelName(first);
                FindElemSetByName(reader, entry.text, true);
            }
            elemEntries.Append(entry);
        } else if (kind >= 3) {
            lines.Append(files.Line());
        } else {
            AbaqusModelReader::Warn("Surface data %s not processed", first.CStr());
        }
    }
    files.PushBackLine();
    // These surfaces are not defined, but the test comes after the loop so that their data lines
    // are already consumed.
    if (FemModel::HasSetNamePrefix(name, "crack_main_side_") || FemModel::HasSetNamePrefix(name, "crack_mate_side_")) return;
    if (kind == 1) {
        // A set line after number lines turns the whole surface into sets: look the numbers up
        // as set names too.
        reader.MakeNodeSurface(name, named, nodeEntries);
    } else if (kind == 2) {
        reader.MakeElementSurface(name, named, elemEntries);
    } else if (kind >= 3) {
        FemModel::Surface* surface = reader.DefineSurface(name, kind);
        FemModel::SetStringListValue(surface->values.Ensure(), "surf_data", lines);
    }
}

// Rewrites the keys of the current model's surface sets from ABAQUS face numbers to model face
// indices. Call it once, after the elements are in: a second pass would take indices for ABAQUS
// numbers, and keys whose element is not found are dropped.
void ConvertSurfaceFaces(AbaqusModelReader& reader)
{
    FemModel& model = *reader.current;
    for (auto it = model.surfSets.Begin(); it.Valid(); it.Next()) {
        FemModel::IdSet& set = it.Value();
        // In these sets the last digit is a shell side or an edge number, so the face tables do
        // not apply.
        if (set.values && (set.values->Contains("shell_surf_set") || set.values->Contains("edge_surf_set"))) continue;
        List<int> keys;
        set.GetIds(keys, true);
        Dict<int, int> converted;
        List<int> order;
        for (int key : keys) {
            const int elemId = key / FemModel::kFaceKeyFactor;
            const int number = key % FemModel::kFaceKeyFactor;
            int newKey = -1;
            if (const FemModel::Elem* elem = model.FindElem(elemId)) {
                int abaqus = number;
                int index = -1;
                int collapsed = 0;
                if (elem->type == FemModel::kPyramid13 && elem->values.FindInt(kCollapsedFaceValue, collapsed)) {
                    // A collapsed 20-node brick keeps the brick's face numbers, and which face
                    // collapsed decides where each lands.
                    index = CollapsedBrickFaceIndex(collapsed, number);
                    // -1 switches off the table lookup below, so the index just found for the
                    // collapsed brick stands.
                    abaqus = -1;
                } else if (elem->type == FemModel::kPyramid5 || elem->type == FemModel::kPyramid13) {
                    abaqus = PyramidFaceFromNative(StringValueOf(elem->values, kNativeElementTypeValue), number);
                }
                if (abaqus >= 0) index = abaqus == 0 ? 0 : AbaqusFaceIndex(elem->type, abaqus);
                // Key 123 splits into element 12 and number 3; if the table gives index 2, the new
                // key is 122. A number without an index falls back to face 0, which keeps the
                // element in the surface.
                newKey = elemId * FemModel::kFaceKeyFactor + (index < 0 ? 0 : index);
            } else if (model.otherElems.Contains(elemId)) {
                // No face table: the ABAQUS number stays, so the face written back is the
                // face read.
                newKey = key;
            }
            // Different old keys can end up on the same new one, for instance through the fallback
            // to 0. `converted` serves as a set to drop the repeats, while `order` keeps the
            // sequence of first appearance.
            if (newKey < 0 || converted.Contains(newKey)) continue;
            converted.Insert(newKey, 0);
            order.Append(newKey);
        }
        set.Clear();
        set.AddIds(order, false);
    }
}
