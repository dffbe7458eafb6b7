// Sections: *SOLID SECTION, *SHELL SECTION and the connector keywords, and what is settled once
// the whole deck is read (a default section, merging plain solid sections, the section of
// every element, materials no section uses).
#include <algorithm>

#include "ktools/base/c_numbers.hpp"
#include "ktools/fem/coord_sys.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/mat_props.hpp"
#include "ktools/fem/named_values.hpp"
#include "ktools/fem/section.hpp"
#include "ktools/io/message_catalog.hpp"
#include "translators/abaqus/reader/abaqus_model_reader.hpp"
#include "translators/common/deck_numbers.hpp"
#include "ktools/fem/model_value_names.hpp"

namespace Names = ModelValueNames;

using KTools::Dict;
using KTools::FemModel;
using KTools::List;
using KTools::String;

namespace {

// An unknown name makes a new material at once, so a caller gets an id in either case. The empty
// name is not singled out: ReadSolidSection only warns about a missing MATERIAL and then comes
// here with the empty name like any other.
int GetOrMakeMaterial(FemModel& model, const String& name)
{
    if (const int* id = model.matNames.Lookup(name)) return *id;
    return model.NewMatProps(name)->id;
}

// Id 0 stands for no orientation; FinishSections passes the same 0 for the default section it
// makes. A name that is given is looked up, or added if the model lacks it.
int GetOrMakeSystem(FemModel& model, const String& name)
{
    if (name.IsEmpty()) return 0;
    return model.GetOrAddCoordSys(name)->id;
}

// The lines from the current one up to a keyword line or the end, the stopping line pushed
// back; `layer` sees each line.
template <class Visit>
List<String> DataLines(AbaqusFileStack& files, List<String> lines, Visit layer)
{
    // The first NextLine steps off the keyword line, which the caller has already put into
    // `lines`. AtEnd is tested before Current, so no line is looked at past the end of the deck.
    for (files.NextLine(); !files.AtEnd() && files.Current().LineText()[0] != '*'; files.NextLine()) {
        lines.Append(files.Line());
        // Runs while the line is still the current one, so the callback can read its fields
        // through `files[...]`.
        layer();
    }
    // The stopping keyword belongs to the next reader; without the push back it would be swallowed
    // here.
    files.PushBackLine();
    return lines;
}

void MarkAssigned(FemModel::IdSet& set) { FemModel::SetStringValue(set.values.Ensure(), "section_assigned", "yes"); }

}  // namespace

// One section can cover several element types, so the type code is part of the key: code 12 gives
// "abaqus_type_name_12". FinishSections stores the deck's own type name under it.
String SectionTypeNameKey(int typeCode) { return String::Format("abaqus_type_name_%d", typeCode); }

// Expects the keyword line to be current. COMPOSITE together with LAYUP keeps all data lines as
// text; every other form takes a thickness and a point count from at most one data line.
void ReadSolidSection(AbaqusModelReader& reader)
{
    AbaqusFileStack& files = reader.files;
    DeclareParams(reader.params, {{"ELSET", 0},
                                  {"MATERIAL", 0},
                                  {"ORIENTATION", 0},
                                  {"CONTROLS", 0},
                                  {"COMPOSITE", 0},
                                  {"STACK DIRECTION", 0},
                                  {"LAYUP", 0}});
    const Dict<String, String> values = ParseKeywordParams(reader.params, files, true);
    // Remembered beyond the warning because an ignored parameter also marks the section with
    // "section_attributes" below.
    const bool ignored = !reader.params.ignoredText.IsEmpty();
    if (ignored)
        AbaqusModelReader::Warn("For keyword *SOLID SECTION, ignoring parameter: %s",
                                reader.params.ignoredText.CStr());
    FemModel& model = *reader.current;
    String setName = ToModelName(ParamValue(values, "ELSET"));
    FindElemSetByName(reader, setName, false);
    String materialName = ParamValue(values, "MATERIAL");
    const String orientation = ParamValue(values, "ORIENTATION");
    const String controls = ParamValue(values, "CONTROLS");
    if (HasParam(values, "COMPOSITE") && HasParam(values, "LAYUP")) {
        // The list begins with the keyword line itself, which FinishSections later searches for
        // COMPOSITE. Each line of five or more fields replaces the material name, so the last such
        // line binds the section, even over a MATERIAL parameter.
        const List<String> lines = DataLines(files, List<String>{files.Line()}, [&] {
            if (files.NumValues() >= 5) materialName = AbaqusUnquoted(files[2]);
        });
        const int system = GetOrMakeSystem(model, orientation);
        // Has to follow DataLines, since the callback may only then have set the final material
        // name.
        const int material = GetOrMakeMaterial(model, materialName);
        FemModel::IdSet* set = reader.GetOrAddElemSet(setName);
        FemModel::Section* section = model.NewSection(material, system);
        section->kind = 0;
        section->elemSet = set->id;
        FemModel::SetStringListValue(section->values.Ensure(), "solid_data", lines);
        MarkAssigned(*set);
        return;
    }
    // Only a warning: the data line is still consumed and the section still made with whatever
    // names there are.
    if (materialName.IsEmpty() || setName.IsEmpty()) AbaqusModelReader::Warn("*SOLID SECTION missing material or elset");
    double thickness = 1.0;
    int points = 5;
    files.NextLine();
    // No data line follows the keyword, so the defaults of 1.0 and 5 stand and the keyword line is
    // handed back.
    if (files.AtEnd() || files.Current().LineText()[0] == '*') {
        files.PushBackLine();
    } else if (files.Current().LineText()[0] != ',' && files.NumValues() > 0) {
        // Only positive values replace the defaults: "0.5, 3" gives thickness 0.5 and 3 points,
        // "0, 3" gives 1.0 and 3. A line that starts with a comma is skipped whole, so ", 3"
        // leaves 1.0 and 5.
        const double first = DeckNumbers::FiniteReal(files[0]);
        if (first > 0) thickness = first;
        if (files.NumValues() >= 2 && KTools::AtoiC(files[1].CStr()) > 0) points = KTools::AtoiC(files[1].CStr());
    }
    const int system = GetOrMakeSystem(model, orientation);
    // This set name, in any case, gets no section, material or set. The return comes after the
    // data line is read, so the main pass does not meet that line again.
    if (setName.ToUpper() == "TEMPLATE_ELEMENTS") return;
    const int material = GetOrMakeMaterial(model, materialName);
    FemModel::IdSet* set = reader.GetOrAddElemSet(setName);
    FemModel::Section* section = model.NewSection(material, system);
    section->kind = 0;
    section->elemSet = set->id;
    section->sectionValue = thickness;
    section->sectionInt = points;
    if (!controls.IsEmpty()) FemModel::SetStringValue(section->values.Ensure(), "section_controls", controls);
    // Marks a section that carries more than set, material, orientation, thickness and points.
    // FinishSections compares only those values, so it refuses to merge when it finds this mark.
    if (HasParam(values, "STACK DIRECTION") || HasParam(values, "LAYUP") || HasParam(values, "CONTROLS") || ignored)
        FemModel::SetStringValue(section->values.Ensure(), "section_attributes", "yes");
    MarkAssigned(*set);
}

// Numbers are not parsed here: the keyword line and its data lines are kept as text in
// "shell_data". Kind 1 also keeps FinishSections from condensing the deck's sections into one.
void ReadShellSection(AbaqusModelReader& reader)
{
    AbaqusFileStack& files = reader.files;
    DeclareParams(reader.params, {{"ELSET", 0},
                                  {"MATERIAL", 0},
                                  {"ORIENTATION", 0},
                                  {"COMPOSITE", 0},
                                  {"STACK DIRECTION", 0},
                                  {"LAYUP", 0}});
    const Dict<String, String> values = ParseKeywordParams(reader.params, files, true);
    FemModel& model = *reader.current;
    String setName = ToModelName(ParamValue(values, "ELSET"));
    FindElemSetByName(reader, setName, true);
    String materialName = ParamValue(values, "MATERIAL");
    const String orientation = ParamValue(values, "ORIENTATION");
    const bool composite = HasParam(values, "COMPOSITE") && HasParam(values, "LAYUP");
    // A composite without LAYUP names its layer materials in the third field of its lines:
    // without MATERIAL the last of them binds the section (each stays in the model).
    const bool layers = HasParam(values, "COMPOSITE") && !composite && materialName.IsEmpty();
    // The names must be picked up while the lines pass, since `files[2]` refers to the current
    // line only. With COMPOSITE and LAYUP, lines of five or more fields override MATERIAL; with
    // COMPOSITE alone, lines are consulted only when MATERIAL is absent.
    const List<String> lines = DataLines(files, List<String>{files.Line()}, [&] {
        if (composite && files.NumValues() >= 5) materialName = AbaqusUnquoted(files[2]);
        if (layers && files.NumValues() >= 3 && !files[2].IsEmpty()) materialName = AbaqusUnquoted(files[2]);
    });
    // The data lines are already consumed at this point, so leaving early makes no set or section
    // but keeps the reader in step with the deck.
    if (composite && materialName.IsEmpty()) return;
    FemModel::IdSet* set = reader.GetOrAddElemSet(setName);
    const int material = GetOrMakeMaterial(model, materialName);
    FemModel::Section* section = model.NewSection(material, GetOrMakeSystem(model, orientation));
    section->kind = 1;
    section->elemSet = set->id;
    // Starts the section from an empty value dictionary, so "shell_data" is its only entry until
    // FinishSections adds type names.
    section->values = FemModel::ValueDictPtr();
    FemModel::SetStringListValue(section->values.Ensure(), "shell_data", lines);
}

// Makes no section of its own. It sets the block kind and requests pass-through, and the main pass
// acts on both.
void ReadConnectorSection(AbaqusModelReader& reader)
{
    AbaqusFileStack& files = reader.files;
    // Twelve characters, compared in upper case, are enough to tell this keyword from one such as
    // *CONNECTOR BEHAVIOR.
    const bool isSection = files[0].ToUpper().Substring(0, 12) == "*CONNECTOR S";
    DeclareParams(reader.params, {{"ELSET", 0}, {"BEHAVIOR", 0}});
    const Dict<String, String> values = ParseKeywordParams(reader.params, files, true);
    reader.blockKind = "PRESTEP";
    reader.passThroughRequest = 1;
    if (isSection && HasParam(values, "ELSET")) {
        String setName = ToModelName(ParamValue(values, "ELSET"));
        FindElemSetByName(reader, setName, true);
    }
    // The main pass captures the block from its keyword line, which is still current.
}

// Must run after the whole deck is read, as it walks the final elements, sets and steps. Sections
// are settled first, by a default, a merge or set by set, because the removal of unused materials
// at the end relies on which sections remain.
void FinishSections(AbaqusModelReader& reader)
{
    FemModel& model = *reader.current;
    const int sectionCount = model.sections.Count();
    const int materialCount = model.materials.Count();
    // Reaches the elements in `elems` only; the set by set assignment further down also covers
    // `otherElems`.
    auto assignAll = [&model](int sectionId) {
        for (auto it = model.elems.Begin(); it.Valid(); it.Next()) it.Value().section = sectionId;
    };
    bool done = false;
    // With exactly one material the choice is unambiguous, so the whole model gets it, with the
    // same 1.0 and 5 that ReadSolidSection uses as defaults. With several materials and no
    // section, nothing is assigned.
    if (sectionCount == 0 && materialCount == 1) {
        FemModel::Section* section = model.NewSection(model.materials.Begin().Key(), 0);
        section->kind = 0;
        section->elemSet = reader.GetOrAddElemSet(FemModel::kAllElemsSetName)->id;
        section->sectionValue = 1.0;
        section->sectionInt = 5;
        assignAll(section->id);
        done = true;
    } else if (sectionCount > 1 && materialCount > 0) {
        const FemModel::Section* first = nullptr;
        bool merge = true;
        List<int> ids;
        for (auto it = model.sections.Begin(); it.Valid(); it.Next()) ids.Append(it.Key());
        // Sorted so that the section with the lowest id is the one compared against and kept.
        std::sort(ids.begin(), ids.end());
        for (int id : ids) {
            if (!merge) break;
            const FemModel::Section& s = *model.sections.Lookup(id);
            // One section that is not plain stops the merge for all of them. Sections 1, 2 and 3
            // that differ only in their element sets become section 1 over the whole model; if 3
            // has another thickness, all three stay.
            const bool plain = s.kind == 0 && !(s.values && s.values->Contains("section_attributes"));
            if (!plain) {
                merge = false;
            } else if (first == nullptr) {
                first = &s;
            } else if (s.material != first->material || s.coordSys != first->coordSys ||
                       s.sectionValue != first->sectionValue || s.sectionInt != first->sectionInt) {
                merge = false;
            }
        }
        if (merge && first != nullptr) {
            AbaqusModelReader::Warn("Condensing ABAQUS Solid sections");
            // Copied before the removals, because `first` points into the dictionary they change.
            const int keep = first->id;
            List<int> others;
            for (auto it = model.sections.Begin(); it.Valid(); it.Next())
                if (it.Key() != keep) others.Append(it.Key());
            // The ids were gathered beforehand so that nothing is removed while the dictionary is
            // being iterated.
            for (int id : others) model.sections.Remove(id);
            model.FindSectionById(keep)->elemSet = reader.GetOrAddElemSet(FemModel::kAllElemsSetName)->id;
            assignAll(keep);
            done = true;
        }
    }
    if (!done) {
        // Sections in the order they were made: a later one over the same elements wins.
        List<int> ids;
        for (auto it = model.sections.Begin(); it.Valid(); it.Next()) ids.Append(it.Key());
        std::sort(ids.begin(), ids.end());
        for (int sectionId : ids) {
            FemModel::Section& section = *model.sections.Lookup(sectionId);
            const FemModel::IdSet* named = model.elemSets.Lookup(section.elemSet);
            // A section whose set id is not in the model assigns nothing, but it still counts its
            // material as used below.
            if (named == nullptr) continue;
            // The type name the section last took, and for which type: the elements of a block
            // give the same one over and over, and storing it again would change nothing.
            int namedType = -1;
            String typeName;
            const String name = named->name;
            for (auto s = model.elemSets.Begin(); s.Valid(); s.Next()) {
                const FemModel::IdSet& set = s.Value();
                // Sets are matched by name and not by id, so every set sharing the name of the
                // section's set contributes its elements.
                if (!(set.name == name)) continue;
                List<int> ids;
                set.GetElemIds(ids, true);
                // For the set of the whole model the listed ids are replaced by every element the
                // model holds, from both dictionaries.
                if ((set.flags & FemModel::IdSet::kWholeModel) != 0 || set.id == 0) {
                    ids.Clear();
                    for (auto e = model.elems.Begin(); e.Valid(); e.Next()) ids.Append(e.Key());
                    for (auto e = model.otherElems.Begin(); e.Valid(); e.Next()) ids.Append(e.Key());
                }
                for (int id : ids) {
                    if (FemModel::Elem* elem = model.FindElem(id)) {
                        elem->section = section.id;
                        if (elem->values.Contains(kNativeElementTypeValue)) {
                            String elemTypeName = StringValueOf(elem->values, kNativeElementTypeValue);
                            // Two elements of one type code with different names share a key, so
                            // the later name replaces the earlier one.
                            if (static_cast<int>(elem->type) != namedType || !(elemTypeName == typeName)) {
                                FemModel::SetStringValue(section.values.Ensure(),
                                                         SectionTypeNameKey(static_cast<int>(elem->type)), elemTypeName);
                                namedType = static_cast<int>(elem->type);
                                typeName = std::move(elemTypeName);
                            }
                        }
                    } else if (FemModel::Elem* other = model.otherElems.Lookup(id)) {
                        // These elements get the section id only; no type name is recorded for
                        // them. An id found in neither dictionary is passed over.
                        other->section = section.id;
                    }
                }
            }
        }
    }
    // A global read ends here with its sections settled and all materials kept, used or not.
    if (reader.readMode == kAbaqusReadGlobal) return;
    // Serves as a set of material ids; the stored 0 carries no meaning.
    Dict<int, int> used;
    for (auto it = model.sections.Begin(); it.Valid(); it.Next()) {
        const FemModel::Section& section = it.Value();
        if (section.material != -1) used.Insert(section.material, 0);
        // The layers of a composite section name materials of their own: they are in use.
        for (const char* name : {"shell_data", "solid_data"}) {
            if (!section.values || !section.values->Contains(name)) continue;
            const List<String>& lines = *FemModel::GetStringListValue(*section.values, name);
            if (lines.Count() == 0 || lines[0].ToUpper().Find(String("COMPOSITE")) < 0) continue;
            for (int i = 1; i < lines.Count(); ++i) {
                List<String> fields = lines[i].Split(',');
                if (fields.Count() < 3) continue;
                String layer = fields[2];
                KTools::RemoveBlanks(layer);
                // A lookup only: a layer name the model does not know is skipped, and no material
                // is made for it.
                if (const int* id = model.matNames.Lookup(layer)) used.Insert(*id, 0);
            }
        }
    }
    // A step keyword kept as text may name a material (the solver's *CHANGE SOLID SECTION,
    // MATERIAL=...): dropping it would leave the written step naming a material the deck lacks.
    for (const FemModel::LoadStep& step : model.loadSteps) {
        if (!step.values || !step.values->Contains(Names::kPassThroughBlocks)) continue;
        const FemModel::ValueDict& values = *step.values;
        // This list holds keys, and each key leads to the lines of one kept block in the same
        // dictionary.
        for (const String& key : *FemModel::GetStringListValue(values, Names::kPassThroughBlocks)) {
            if (!values.Contains(key)) continue;
            const List<String>* lines = FemModel::GetStringListValue(values, key);
            if (lines->Count() == 0) continue;
            // Only the keyword line is searched. "*CHANGE SOLID SECTION, ELSET=E, MATERIAL=STEEL"
            // splits into three fields: the first has no "=", the second is not MATERIAL, and the
            // third marks STEEL as used.
            for (const String& field : (*lines)[0].Split(',')) {
                const int equals = field.Find(String("="));
                if (equals < 0) continue;
                String name = field.Substring(0, equals);
                KTools::RemoveBlanks(name);
                if (name.ToUpper() != "MATERIAL") continue;
                String value = field.Substring(equals + 1, -1);
                KTools::RemoveBlanks(value);
                const int* id = model.matNames.Lookup(value);
                // The name is tried as written first, then in upper case, so "steel" still finds a
                // material stored as STEEL.
                if (id == nullptr) id = model.matNames.Lookup(value.ToUpper());
                if (id != nullptr) used.Insert(*id, 0);
            }
        }
    }
    // Collected first and removed afterwards, so the iteration does not run over a changing
    // dictionary.
    List<int> unused;
    for (auto it = model.materials.Begin(); it.Valid(); it.Next())
        if (!used.Contains(it.Key())) unused.Append(it.Key());
    for (int id : unused) model.RemoveMatProps(id);
}
