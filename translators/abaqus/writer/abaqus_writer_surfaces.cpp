// *SURFACE blocks with the element sets they are made of, *Orientation and *Amplitude.
#include <algorithm>

#include "ktools/fem/coord_sys.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/named_values.hpp"
#include "ktools/fem/section.hpp"
#include "translators/abaqus/reader/abaqus_faces.hpp"
#include "translators/abaqus/writer/abaqus_model_writer.hpp"

using KTools::Dict;
using KTools::FemModel;
using KTools::List;
using KTools::String;

namespace {

String Text(const FemModel::ValueDictPtr& values, const char* name)
{
    String text;
    if (values && values->Contains(name)) FemModel::GetStringValue(*values, text, name);
    return text;
}

bool IsShellOrEdgeSet(const FemModel::IdSet& set)
{
    return set.values && (set.values->Contains("shell_surf_set") || set.values->Contains("edge_surf_set"));
}

}  // namespace

namespace {

// One element set a surface set is written through: its name, face label and element ids.
struct GeneratedSet {
    String name;
    String faceLabel;
    List<int> ids;
};

// The element sets of surface set `set` of surface `surfaceName` at position `index`: one per
// face index and element type, types in order of first appearance.
List<GeneratedSet> GenerateSets(const FemModel& model, const FemModel::IdSet& set, const String& surfaceName, int index)
{
    List<GeneratedSet> sets;
    // Face indices of solid elements run to 5; other elements keep their ABAQUS number.
    List<int> groups[FemModel::kFaceKeyFactor];
    List<int> keys;
    set.GetIds(keys, true);
    for (int key : keys) {
        const int face = key % FemModel::kFaceKeyFactor;
        if (face >= 0) groups[face].Append(key / FemModel::kFaceKeyFactor);
    }
    const String base = surfaceName + String::Format("_%d_", index);
    for (int face = 0; face < FemModel::kFaceKeyFactor; ++face) {
        if (groups[face].Count() == 0) continue;
        List<int> types;
        Dict<int, List<int>> byType;
        for (int id : groups[face]) {
            const FemModel::Elem* elem = model.FindElem(id);
            if (elem == nullptr) elem = model.otherElems.Lookup(id);
            if (elem == nullptr) continue;
            const int type = elem->type;
            if (!byType.Contains(type)) {
                types.Append(type);
                byType.Insert(type, List<int>());
            }
            byType.Lookup(type)->Append(id);
        }
        for (int type : types) {
            // Faces of elements without a face table (shells, axisymmetric and other elements)
            // keep the number they were read with.
            const int number = type == FemModel::kOtherElem ? face : AbaqusWrittenFaceNumber(type, face);
            if (number < 1) continue;
            GeneratedSet generated;
            generated.faceLabel = String::Format("S%d", number);
            generated.name = base + String::Format("_%d_", type) + generated.faceLabel;
            // Ascending: the same text however the set was filled.
            generated.ids = *byType.Lookup(type);
            std::sort(generated.ids.begin(), generated.ids.end());
            sets.Append(generated);
        }
    }
    // A surface set made from one element set that holds just these elements (the form a
    // written file reads back in) is written under that set's name.
    if (sets.Count() == 1) {
        const FemModel::IdSet* named = model.FindElemSet(set.name);
        if (named != nullptr) {
            List<int> found;
            named->GetElemIds(found, true);
            std::sort(found.begin(), found.end());
            List<int> members;
            for (int id : found)
                if (members.Count() == 0 || members[-1] != id) members.Append(id);
            bool same = members.Count() == sets[0].ids.Count();
            for (int i = 0; same && i < members.Count(); ++i) same = members[i] == sets[0].ids[i];
            if (same) sets[0].name = set.name;
        }
    }
    return sets;
}

// The key a written surface is registered under: node and element surfaces may share a name
// (the analysis code keeps them apart), so both are written.
String WrittenKey(const FemModel::Surface& surface)
{
    return surface.name + (surface.type == FemModel::Surface::kNodeBased ? "\nN" : "\nE");
}

bool Expandable(const FemModel::Surface& surface)
{
    const bool shellOrEdge = surface.values && (surface.values->Contains("shell_surf") || surface.values->Contains("edge_surf"));
    return !shellOrEdge && surface.type == FemModel::Surface::kElementBased;
}

}  // namespace

bool AbaqusModelWriter::SurfaceWritten(const FemModel::Surface& surface) const
{
    // Analytical and union surfaces are written without being registered.
    if (surface.type >= 3 && surface.type <= 5) return true;
    if (writtenSurfaces.Contains(WrittenKey(surface))) return true;
    // A placeholder stands for the surface of its name that was written.
    if (surface.type == FemModel::Surface::kTypeNotGiven)
        for (const char* kind : {"\nN", "\nE"})
            if (writtenSurfaces.Contains(surface.name + kind)) return true;
    return false;
}

void AbaqusModelWriter::CollectGeneratedElemSets()
{
    generatedElemSets.Clear();
    Dict<int, int> seen;
    Dict<String, int> written;
    for (int surfaceId : SortedKeys(model.surfaces)) {
        const FemModel::Surface& surface = *model.surfaces.Lookup(surfaceId);
        // As WriteSurfaces goes: a second surface of a name and kind is not written.
        if (written.Contains(WrittenKey(surface)) || surface.setIds.Count() == 0) continue;
        written.Insert(WrittenKey(surface), 0);
        if (!Expandable(surface)) continue;
        for (int k = 0; k < surface.setIds.Count(); ++k) {
            const FemModel::IdSet* set = model.FindSurfSet(surface.setIds[k]);
            if (set == nullptr || seen.Contains(set->id) || IsShellOrEdgeSet(*set)) continue;
            seen.Insert(set->id, 0);
            for (const GeneratedSet& generated : GenerateSets(model, *set, surface.name, k)) {
                Dict<int, int> ids;
                for (int id : generated.ids) ids.Insert(id, 0);
                generatedElemSets.Insert(generated.name, ids);
            }
        }
    }
}

bool AbaqusModelWriter::IsGeneratedElemSet(const FemModel::IdSet& set) const
{
    const Dict<int, int>* ids = generatedElemSets.Lookup(set.name);
    if (ids == nullptr) return false;
    List<int> members;
    set.GetElemIds(members, true);
    Dict<int, int> distinct;
    for (int id : members) {
        if (!ids->Contains(id)) return false;
        distinct.Insert(id, 0);
    }
    return distinct.Count() == ids->Count();
}

void AbaqusModelWriter::ExpandSurfaceSet(int surfSetId, const String& surfaceName, int index, List<String>& labels,
                                         List<String>& faceLabels)
{
    const FemModel::IdSet* set = model.FindSurfSet(surfSetId);
    if (set == nullptr || expandedSurfSets.Contains(surfSetId) || IsShellOrEdgeSet(*set)) return;
    for (const GeneratedSet& generated : GenerateSets(model, *set, surfaceName, index)) {
        const String lower = generated.name.ToLower();
        if (!writtenElemSets.Contains(lower)) {
            out << "*Elset, elset=" << generated.name.CStr() << '\n';
            WriteIdList(out, generated.ids);
            writtenElemSets.Insert(lower, 0);
        }
        labels.Append(generated.name);
        faceLabels.Append(generated.faceLabel);
    }
    expandedSurfSets.Insert(surfSetId, 0);
}

void AbaqusModelWriter::WriteSurfaces()
{
    writtenElemSets.Clear();
    for (int surfaceId : SortedKeys(model.surfaces)) {
        const FemModel::Surface& surface = *model.surfaces.Lookup(surfaceId);
        const String key = WrittenKey(surface);
        if (writtenSurfaces.Contains(key)) continue;
        const bool shellOrEdge =
            surface.values && (surface.values->Contains("shell_surf") || surface.values->Contains("edge_surf"));
        if (shellOrEdge) {
            out << "*SURFACE, TYPE=ELEMENT, NAME=" << surface.name.CStr() << '\n';
            for (int setId : surface.setIds) {
                const FemModel::IdSet* set = model.FindSurfSet(setId);
                if (set == nullptr) continue;
                String label = Text(set->values, "shell_surf_set");
                if (label.IsEmpty()) label = Text(set->values, "edge_surf_set");
                if (label == "SPOS" || label == "SNEG") {
                    out << set->name.CStr() << ", " << label.CStr() << '\n';
                } else if (label.CharAt(0) == 'E') {
                    List<int> keys;
                    set->GetIds(keys, true);
                    for (int key : keys)
                        out << key / FemModel::kFaceKeyFactor << ", E" << key % FemModel::kFaceKeyFactor << '\n';
                }
            }
            writtenSurfaces.Insert(key, 0);
            continue;
        }
        if (surface.type == FemModel::Surface::kNodeBased && surface.setIds.Count() > 0) {
            out << "*SURFACE, TYPE=NODE, NAME=" << surface.name.CStr() << '\n';
            // One node set a line, with the default area: the analysis code's stand-in takes no
            // second entry on these lines.
            for (int setId : surface.setIds)
                if (const FemModel::IdSet* set = model.FindNodeSetById(setId)) out << set->name.CStr() << '\n';
            writtenSurfaces.Insert(key, 0);
            continue;
        }
        if (surface.type == FemModel::Surface::kElementBased && surface.setIds.Count() > 0) {
            List<String> labels, faceLabels;
            for (int k = 0; k < surface.setIds.Count(); ++k)
                ExpandSurfaceSet(surface.setIds[k], surface.name, k, labels, faceLabels);
            // A block without data lines would stop the analysis.
            if (labels.Count() == 0) continue;
            out << "*SURFACE, TYPE=ELEMENT, NAME=" << surface.name.CStr() << '\n';
            for (int i = 0; i < labels.Count(); ++i) out << labels[i].CStr() << ", " << faceLabels[i].CStr() << '\n';
            writtenSurfaces.Insert(key, 0);
            continue;
        }
        if (surface.type >= 3 && surface.type <= 5 && surface.values && surface.values->Contains("surf_data")) {
            static const char* const heads[] = {"*SURFACE, TYPE=REVOLUTION", "*SURFACE, TYPE=CYLINDER",
                                                "*SURFACE, COMBINE=UNION"};
            out << heads[surface.type - 3] << ", NAME=" << surface.name.CStr() << '\n';
            for (const String& line : *FemModel::GetStringListValue(*surface.values, "surf_data")) out << line.CStr() << '\n';
        }
    }
}

void AbaqusModelWriter::WriteOrientations()
{
    for (int id : SortedKeys(model.coordSystems)) {
        const FemModel::CoordSys& cs = *model.coordSystems.Lookup(id);
        if (id <= 0 || (cs.type & 8) != 0) continue;
        const FemModel::ValueDict* values = cs.values.get();
        const List<String>* data = values != nullptr && values->Contains("orient_data")
                                       ? FemModel::GetStringListValue(*values, "orient_data")
                                       : nullptr;
        if (values != nullptr && values->Contains("orient_first_line")) {
            out << Text(cs.values, "orient_first_line").CStr() << '\n';
            if (data != nullptr)
                for (const String& line : *data) out << line.CStr() << '\n';
            continue;
        }
        out << "*Orientation, name=" << AbaqusQuotedName(cs.name).CStr();
        if ((cs.type & FemModel::CoordSys::kCylindrical) != 0)
            out << ", definition=COORDINATES, system=CYLINDRICAL\n";
        else if ((cs.type & FemModel::CoordSys::kSpherical) != 0)
            out << ", definition=COORDINATES, system=SPHERICAL\n";
        else
            out << ", definition=COORDINATES, system=RECTANGULAR\n";
        const KTools::Vec3D& a = cs.firstVector;
        const KTools::Vec3D& b = cs.secondVector;
        out << a.x << ", " << a.y << ", " << a.z << ", " << b.x << ", " << b.y << ", " << b.z << '\n';
        if (data != nullptr)
            for (const String& line : *data) out << line.CStr() << '\n';
    }
}

void AbaqusModelWriter::WriteAmplitudes()
{
    for (int id : SortedKeys(model.amplitudes)) {
        const FemModel::Amplitude& amplitude = *model.amplitudes.Lookup(id);
        if (id < 1) continue;
        if (amplitude.points.Count() == 0) {
            if (amplitude.values && amplitude.values->Contains("amp_pass_through"))
                for (const String& line : *FemModel::GetStringListValue(*amplitude.values, "amp_pass_through"))
                    out << line.CStr() << '\n';
            continue;
        }
        // Points read from a step-time table stay on step time: on total time they would move
        // the load history of every later step.
        out << "*Amplitude, name=" << AbaqusQuotedName(amplitude.name).CStr();
        if (!(Text(amplitude.values, "amp_time") == "STEP TIME")) out << ", time=TOTAL TIME";
        out << '\n';
        const int n = amplitude.points.Count();
        for (int i = 0; i < n; ++i) {
            out << amplitude.points[i].first << ", " << amplitude.points[i].second;
            if (i % 4 == 3 || i == n - 1)
                out << '\n';
            else
                out << ", ";
        }
    }
}
