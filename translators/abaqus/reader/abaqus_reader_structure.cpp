// Parts, the assembly and instances: a part's definitions go into a model of its own, and each
// instance copies its part (and what the instance itself defines) into the target model, placed
// and renumbered above the ids already there, with its set names qualified by the instance.
#include <algorithm>
#include <climits>

#include "ktools/base/c_numbers.hpp"
#include "ktools/base/except.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/named_values.hpp"
#include "ktools/fem/section.hpp"
#include "ktools/fem/coord_sys.hpp"
#include "ktools/fem/mat_props.hpp"
#include "ktools/fem/constraint.hpp"
#include "translators/abaqus/reader/abaqus_model_reader.hpp"
#include "translators/common/deck_numbers.hpp"

using KTools::Dict;
using KTools::FemModel;
using KTools::List;
using KTools::String;

namespace {

bool IsKeywordLine(AbaqusFileStack& files) { return files.Current().LineText()[0] == '*'; }

double Real(AbaqusFileStack& files, int i) { return DeckNumbers::FiniteReal(files[i]); }

// Moves a point by the placement: translation first, then rotation about the axis through axisA.
// Used for directions too, where the caller subtracts the image of the origin.
KTools::Vec3D Place(const AbaqusInstancePlacement& placement, const KTools::Vec3D& p)
{
    // The vector from axisA to the translated point. With translation (1,0,0), axisA at the origin
    // and a quarter turn whose matrix rows are (0,-1,0), (1,0,0), (0,0,1), the point (1,0,0) gives
    // g = (2,0,0) and lands at (0,2,0). Rotating before translating would give (1,1,0) instead.
    const double g[3] = {p.x + placement.translation[0] - placement.axisA[0], p.y + placement.translation[1] - placement.axisA[1],
                         p.z + placement.translation[2] - placement.axisA[2]};
    // Nine numbers, row by row: r[0] to r[2] make the new x, r[3] to r[5] the new y, r[6] to r[8]
    // the new z.
    const double* r = placement.rotation;
    return KTools::Vec3D(placement.axisA[0] + r[0] * g[0] + r[1] * g[1] + r[2] * g[2],
                         placement.axisA[1] + r[3] * g[0] + r[4] * g[1] + r[5] * g[2],
                         placement.axisA[2] + r[6] * g[0] + r[7] * g[1] + r[8] * g[2]);
}

// An id raised by an offset; ids beyond the int range are refused.
int Shifted(long long offset, int id, const char* what)
{
    // Summed in long long so that the range test sees the true value: offset 2147483000 plus id
    // 1000 is 2147484000, above INT_MAX, and throws instead of wrapping to a negative id.
    const long long shifted = offset + id;
    if (shifted > INT_MAX || shifted < INT_MIN)
        throw KTools::ExceptBase(FemModel::kMeshDataErrorCode,
                                 String::Format("%s id %d of an instance shifted beyond the id range", what, id));
    return static_cast<int>(shifted);
}

// Adds source id to target id pairs to the map of one instance; `from` and `to` run in parallel
// and must have the same length. An instance is merged in two passes, its part and then its own
// definitions, so the second pass extends the map that the first one made.
void ExtendMap(Dict<String, Dict<int, int>>& maps, const String& instance, const List<int>& from, const List<int>& to)
{
    if (!maps.Contains(instance)) maps.Insert(instance, Dict<int, int>());
    Dict<int, int>& map = *maps.Lookup(instance);
    for (int i = 0; i < from.Count(); ++i) map.Insert(from[i], to[i]);
}

// Parts, the assembly and instances are model data, which a deck gives before its first step:
// met after it, their definitions would fill a model the steps never reach.
void RefuseAfterFirstStep(AbaqusModelReader& reader, const char* keyword)
{
    // ReadStep raises currentStep for each load step it starts. A step named EQUILIBRATE returns
    // before that, so it does not count here.
    if (reader.currentStep > 0)
        reader.files.Fail(String::Format("%s after the first *STEP: parts, the assembly and instances come before the steps",
                                         keyword));
}

}  // namespace

// Builds the name under which an instance's item is known in the target model: "Bar-1" and
// "Set-Bottom" give "Bar-1_Set-Bottom". Each reference by name must go through here as well, or it
// will not match the copied definition.
String QualifiedName(const String& instance, const String& name)
{
    // Without an instance the name comes back exactly as given, with no replacement of quotes or
    // blanks.
    if (instance.IsEmpty()) return name;
    // Quotes around either part go with ReplaceQuotesAndBlanks: they are no part of a name.
    String text = instance + "_" + name;
    ReplaceQuotesAndBlanks(text);
    return text;
}

// Copies one source model into reader.model, not into reader.current, which still points at the
// instance's model during the merge. The order matters: sets come before the surfaces and sections
// that look them up, and coordinate systems before the sections that refer to them. The source is
// left unchanged because other instances may copy the same part. An id out of range throws midway,
// leaving what was already copied in the target.
void MergeInstanceModel(AbaqusModelReader& reader, const FemModel& source, const AbaqusInstancePlacement& placement,
                        const String& instance)
{
    FemModel& target = *reader.model;
    // Both offsets are taken once, before anything is added, so that definitions and references
    // move by the same amount. With n0 = 100, node 3 becomes 103 in the node table, in element
    // connectivity and in node sets alike.
    const long long n0 = target.highestIds.node;
    const long long e0 = target.highestIds.elem;
    List<int> from, to;
    for (auto it = source.nodes.Begin(); it.Valid(); it.Next()) {
        // A copy by value, so the part keeps its unplaced coordinates for the next instance.
        FemModel::Node copy = it.Value();
        copy.position = Place(placement, copy.position);
        const int id = Shifted(n0, it.Key(), "node");
        target.AddNodeRecord(id, copy);
        from.Append(it.Key());
        to.Append(id);
    }
    ExtendMap(reader.instanceNodeIds, instance, from, to);
    // The two lists are reused for the elements; node pairs left in them would end up in the
    // element map.
    from.Clear();
    to.Clear();
    // Both element tables share the offset e0 and one id map, so elements with different ids in
    // the source keep different ids in the target, whichever table holds them.
    for (int table = 0; table < 2; ++table) {
        const Dict<int, FemModel::Elem>& elems = table == 0 ? source.elems : source.otherElems;
        for (auto it = elems.Begin(); it.Valid(); it.Next()) {
            FemModel::Elem copy = it.Value();
            // Connectivity holds node ids and moves by n0, while the element's own id below moves
            // by e0.
            for (int& node : copy.nodes) node = Shifted(n0, node, "node");
            const int id = Shifted(e0, it.Key(), "element");
            // The model refuses an element id beyond its face-key range with its own message.
            if (table == 0)
                target.AddElemRecord(id, copy);
            else
                target.AddOtherElemRecord(id, copy);
            from.Append(it.Key());
            to.Append(id);
        }
    }
    ExtendMap(reader.instanceElemIds, instance, from, to);

    // Sets, named for the instance. The whole-model sets of the part stand for what the target's
    // own whole-model sets already hold.
    auto qualifiedMembers = [&instance](const FemModel::IdSet& set) {
        // Comes back empty for a set that names no member sets; the callers use that to choose
        // between copying names and copying ids.
        List<String> members;
        for (const String& member : set.GetMemberNames()) members.Append(QualifiedName(instance, member));
        return members;
    };
    for (auto it = source.nodeSets.Begin(); it.Valid(); it.Next()) {
        const FemModel::IdSet& set = it.Value();
        // An empty set gets no copy, so later lookups by its qualified name must cope with finding
        // nothing.
        if (set.id == 0 || (set.flags & FemModel::IdSet::kWholeModel) != 0 || set.Count() == 0) continue;
        const String name = QualifiedName(instance, set.name);
        const List<String> members = qualifiedMembers(set);
        if (members.Count() > 0) {
            // A set built from other sets stays one: it refers to the members by their qualified
            // names, and no ids are shifted here because the members' own copies carry the shifted
            // ids.
            target.DefineNodeSetFromSets(name, members);
            continue;
        }
        List<int> ids;
        set.GetNodeIds(ids, true);
        for (int& id : ids) id = Shifted(n0, id, "node");
        // When the part and the instance both define a set of this name, the second merge adds its
        // ids to the set the first one made. The ordered flag is passed on because the order of
        // the ids in such a set carries meaning.
        target.GetOrAddNodeSet(name)->AddIds(ids, (set.flags & FemModel::IdSet::kOrderedList) != 0);
    }
    for (auto it = source.elemSets.Begin(); it.Valid(); it.Next()) {
        const FemModel::IdSet& set = it.Value();
        if (set.id == 0 || (set.flags & FemModel::IdSet::kWholeModel) != 0 || set.Count() == 0) continue;
        const String name = QualifiedName(instance, set.name);
        const List<String> members = qualifiedMembers(set);
        FemModel::IdSet* copy = nullptr;
        if (members.Count() > 0) {
            copy = target.DefineElemSetFromSets(name, members);
        } else {
            List<int> ids;
            set.GetElemIds(ids, true);
            for (int& id : ids) id = Shifted(e0, id, "element");
            // As with node sets, an existing set of this name is filled further, not replaced.
            copy = target.FindElemSet(name);
            if (copy == nullptr) copy = target.NewElemSet(name);
            copy->AddIds(ids, (set.flags & FemModel::IdSet::kOrderedList) != 0);
        }
        // Runs for both forms of the set, which is why `copy` is assigned in either branch above.
        if (set.values.get() != nullptr && set.values->Contains("element_type_name")) {
            String type;
            FemModel::SetStringValue(copy->values.Ensure(), "element_type_name",
                                     FemModel::GetStringValue(*set.values, type, "element_type_name"));
        }
    }
    // Face keys (element id x 10 + face) follow their element: E0 x 10 + key, within the range
    // face keys can hold.
    Dict<int, int> surfSetIds;  // source surface set id -> target id
    for (auto it = source.surfSets.Begin(); it.Valid(); it.Next()) {
        const FemModel::IdSet& set = it.Value();
        if (set.Count() == 0) continue;
        List<int> keys;
        set.GetIds(keys, true);
        for (int& key : keys) {
            // With e0 = 100, key 53 (element 5, face 3) becomes 100 x 10 + 53 = 1053, which is
            // element 105, face 3. The product is formed in long long, so the tests below see it
            // before any narrowing. The second test limits the element id itself, here 100 + 53 /
            // 10 = 105.
            const long long shifted = e0 * FemModel::kFaceKeyFactor + key;
            if (shifted > INT_MAX || e0 + key / FemModel::kFaceKeyFactor > FemModel::kMaxFaceKeyElemId)
                throw KTools::ExceptBase(FemModel::kMeshDataErrorCode,
                                         String::Format("face %d of instance %s shifted beyond the face-key range", key,
                                                        instance.CStr()));
            key = static_cast<int>(shifted);
        }
        const String name = QualifiedName(instance, set.name);
        FemModel::IdSet* copy = nullptr;
        // Searched by name so that a second merge for the same instance adds to the set of the
        // first.
        for (auto t = target.surfSets.Begin(); t.Valid(); t.Next())
            if (t.Value().name == name) copy = &t.Value();
        if (copy == nullptr) copy = target.NewSurfSet(name);
        copy->AddIds(keys, false);
        // Shell and edge marks say how the keys are numbered.
        for (const char* mark : {"shell_surf_set", "edge_surf_set"}) {
            if (!set.values || !set.values->Contains(mark)) continue;
            String label;
            FemModel::SetStringValue(copy->values.Ensure(), mark, FemModel::GetStringValue(*set.values, label, mark));
        }
        // Surfaces refer to their sets by id, and the target gives out ids of its own, so the
        // pairs are kept for the surface loop below.
        surfSetIds.Insert(set.id, copy->id);
    }
    // Surfaces, named for the instance, over the copied sets.
    for (auto it = source.surfaces.Begin(); it.Valid(); it.Next()) {
        const FemModel::Surface& surface = it.Value();
        FemModel::Surface* copy = target.NewSurface(QualifiedName(instance, surface.name), surface.type);
        for (int setId : surface.setIds) {
            // The ids of a node-based surface are node set ids, translated by way of the set's
            // qualified name; those of other surfaces are surface set ids, translated through
            // surfSetIds. An id with no copied set is left out of the new surface.
            if (surface.type == FemModel::Surface::kNodeBased) {
                const FemModel::IdSet* set = source.FindNodeSetById(setId);
                if (set == nullptr) continue;
                const FemModel::IdSet* copied = target.FindNodeSet(QualifiedName(instance, set->name));
                if (copied != nullptr) copy->AddSetId(copied->id);
            } else if (const int* copied = surfSetIds.Lookup(setId)) {
                copy->AddSetId(*copied);
            }
        }
        if (surface.values) {
            FemModel::ValueDict& values = copy->values.Ensure();
            for (auto v = surface.values->Begin(); v.Valid(); v.Next())
                if (v.Value()) FemModel::SetValue(values, v.Key(), v.Value()->Clone());
        }
    }
    // Coordinate systems, named for the instance and placed with it. Cartesian axes are
    // directions and only turn; the points of cylindrical and spherical systems move.
    auto copyValues = [](const FemModel::ValueDictPtr& from, FemModel::ValueDictPtr& to) {
        // The target is cleared first and stays null when the source has no values, so tests for
        // the presence of values give the same answer on the copy. Each value is cloned, so the
        // copy does not share it with the part.
        to = FemModel::ValueDictPtr();
        if (!from) return;
        FemModel::ValueDict& values = to.Ensure();
        for (auto v = from->Begin(); v.Valid(); v.Next())
            if (v.Value()) FemModel::SetValue(values, v.Key(), v.Value()->Clone());
    };
    const KTools::Vec3D zero(0, 0, 0);
    // Subtracting the image of the origin cancels the translation and the axis point, leaving the
    // rotation alone. With translation (1,0,0) and a quarter turn about z, the direction (1,0,0)
    // maps to (0,2,0), the origin to (0,1,0), and the result is (0,1,0).
    auto turn = [&](const KTools::Vec3D& v) {
        const KTools::Vec3D a = Place(placement, v), o = Place(placement, zero);
        return KTools::Vec3D(a.x - o.x, a.y - o.y, a.z - o.z);
    };
    Dict<int, int> systemIds;  // source system id -> target id
    for (auto it = source.coordSystems.Begin(); it.Valid(); it.Next()) {
        const FemModel::CoordSys& system = it.Value();
        if (system.id < 1) continue;
        FemModel::CoordSys* copy = target.GetOrAddCoordSys(QualifiedName(instance, system.name));
        // Id and name are saved because the assignment below resets the whole record, including
        // one that already existed under this name. The target's id has to survive, since sections
        // refer to the system by it.
        const int id = copy->id;
        const String name = copy->name;
        *copy = FemModel::CoordSys();
        copy->id = id;
        copy->name = name;
        copy->type = system.type;
        copy->origin = Place(placement, system.origin);
        // The type is tested as bit flags, so other bits set beside these do not disturb the
        // choice.
        const bool points = (system.type & (FemModel::CoordSys::kCylindrical | FemModel::CoordSys::kSpherical)) != 0;
        copy->firstVector = points ? Place(placement, system.firstVector) : turn(system.firstVector);
        copy->secondVector = points ? Place(placement, system.secondVector) : turn(system.secondVector);
        copyValues(system.values, copy->values);
        systemIds.Insert(system.id, id);
    }
    // Sections over the instance's element sets; materials are the model's own, by name.
    for (auto it = source.sections.Begin(); it.Valid(); it.Next()) {
        const FemModel::Section& section = it.Value();
        const FemModel::IdSet* set = source.elemSets.Lookup(section.elemSet);
        const String setName = QualifiedName(instance, set != nullptr ? set->name : String());
        // The set can be missing here, since empty sets were not copied above; an empty one is
        // then created so that the section has an id to refer to.
        FemModel::IdSet* targetSet = target.FindElemSet(setName);
        if (targetSet == nullptr) targetSet = target.NewElemSet(setName);
        FemModel::Section* copy = nullptr;
        if (section.material == -1) {
            copy = target.NewSection(-1, 0);
        } else {
            const FemModel::MatProps* material = source.FindMatProps(section.material);
            const String materialName = material != nullptr ? material->name : String();
            // Material ids of the source mean nothing in the target, so the name decides. Two
            // instances of one part therefore share a material; a name the target does not know
            // yet gets a new entry.
            const int* known = target.matNames.Lookup(materialName);
            const int materialId = known != nullptr ? *known : target.NewMatProps(materialName)->id;
            const int* system = systemIds.Lookup(section.coordSys);
            // The section gets 0 for its coordinate system when the source names none or when the
            // system was not copied.
            copy = target.NewSection(materialId, section.coordSys >= 1 && system != nullptr ? *system : 0);
            copy->sectionValue = section.sectionValue;
            copy->sectionInt = section.sectionInt;
        }
        copy->elemSet = targetSet->id;
        copy->kind = section.kind;
        copyValues(section.values, copy->values);
    }
    // Rigid bodies: under ids above the target's, naming the instance's sets and surfaces.
    List<int> bodyIds;
    // Sorted so that the new ids follow the order of the old ones, whatever order the dictionary
    // yields: body 3 is added before body 7.
    for (auto it = source.rigidBodies.Begin(); it.Valid(); it.Next()) bodyIds.Append(it.Key());
    std::sort(bodyIds.begin(), bodyIds.end());
    for (int id : bodyIds) {
        const FemModel::RigidBody& body = *source.rigidBodies.Lookup(id);
        FemModel::RigidBody* copy = target.AddRigidBody(target.highestIds.rigidBody + 1);
        copyValues(body.values, copy->values);
        // An empty name means the body has no such set or surface. It must stay empty, because
        // qualifying it would give "Bar-1_", which looks like a real reference.
        auto qualified = [&instance](const String& name) { return name.IsEmpty() ? name : QualifiedName(instance, name); };
        copy->refNode = QualifiedName(instance, body.refNode);
        copy->pinNodeSet = qualified(body.pinNodeSet);
        copy->tieNodeSet = qualified(body.tieNodeSet);
        copy->elemSet = qualified(body.elemSet);
        copy->analyticalSurface = qualified(body.analyticalSurface);
    }
}

// Opens a new model for the part and makes it current, so that what follows is collected there, in
// the part's own ids and coordinates, until ReadEndPart. Nothing reaches the main model before an
// instance is merged.
void ReadPart(AbaqusModelReader& reader)
{
    RefuseAfterFirstStep(reader, "*PART");
    AbaqusFileStack& files = reader.files;
    // Drops the five characters of "NAME=" from the second field, so "NAME=Bar" gives "Bar". A
    // line with no second field gives a part with an empty name, which ReadInstance does not
    // accept as a PART.
    String name = files.NumValues() >= 2 ? files[1].Substring(5, -1) : String();
    ReplaceQuotesAndBlanks(name);
    // The count before the append is the index the new model is about to get, so this line has to
    // come first.
    reader.partIndex.Insert(name, reader.partModels.Count());
    reader.partModels.Append(std::make_unique<FemModel>());
    reader.current = reader.partModels[-1].get();
    reader.structureLevel = AbaqusModelReader::kPartLevel;
}

// The finished part stays in partModels for the instances; only the current model and the level go
// back.
void ReadEndPart(AbaqusModelReader& reader)
{
    reader.current = reader.model;
    reader.structureLevel = AbaqusModelReader::kModelLevel;
}

// Notes the assembly's name and raises the level, but leaves reader.current alone: the assembly
// has no model of its own.
void ReadAssembly(AbaqusModelReader& reader)
{
    RefuseAfterFirstStep(reader, "*ASSEMBLY");
    DeclareParams(reader.params, {{"NAME", 0}});
    const auto& values = ParseKeywordParams(reader.params, reader.files, true);
    String name = ParamValue(values, "NAME");
    ReplaceQuotesAndBlanks(name);
    reader.assemblyName = name;
    reader.assemblyNames.Append(name);
    reader.structureLevel = AbaqusModelReader::kAssemblyLevel;
}

void ReadEndAssembly(AbaqusModelReader& reader) { reader.structureLevel = AbaqusModelReader::kModelLevel; }

// Starts an instance: checks its name and part, opens a model for what the instance itself
// defines, and reads up to two placement lines. The copying waits for ReadEndInstance, when those
// definitions are complete.
void ReadInstance(AbaqusModelReader& reader)
{
    RefuseAfterFirstStep(reader, "*INSTANCE");
    AbaqusFileStack& files = reader.files;
    DeclareParams(reader.params, {{"NAME", 0}, {"PART", 0}});
    const auto& values = ParseKeywordParams(reader.params, files, true);
    if (!reader.params.ignoredText.IsEmpty())
        AbaqusModelReader::Warn("For keyword *INSTANCE, ignoring parameter: %s", reader.params.ignoredText.CStr());
    String name = ParamValue(values, "NAME");
    String part = ParamValue(values, "PART");
    ReplaceQuotesAndBlanks(name);
    ReplaceQuotesAndBlanks(part);
    // The part must have been read already, since it is looked up by name here. The same
    // replacement of quotes and blanks on both sides lets a quoted name match an unquoted one.
    reader.instanceSkipped = name.IsEmpty() || part.IsEmpty() || !reader.partIndex.Contains(part);
    if (reader.instanceSkipped)
        AbaqusModelReader::Warn("*INSTANCE skipped: it needs a NAME and the PART of a *PART: %s", files.Line().CStr());
    else
        reader.instanceNames.Append(name);
    reader.instanceName = name;
    reader.instancePart = part;
    // Made even for a skipped instance: the contents of its block are then collected here and
    // dropped at the end, and do not land in the main model.
    reader.instanceModel = std::make_unique<FemModel>();
    reader.current = reader.instanceModel.get();
    reader.structureLevel = AbaqusModelReader::kInstanceLevel;

    // These zeros hold when the placement lines are absent: no translation and no rotation.
    double t[3] = {0, 0, 0}, a[3] = {0, 0, 0}, b[3] = {0, 0, 0};
    double angle = 0;
    files.NextLine();
    // The line has to be read to see whether it is data. A keyword line is handed back so that its
    // own handler still gets it.
    if (files.AtEnd() || IsKeywordLine(files)) {
        files.PushBackLine();
    } else {
        for (int i = 0; i < 3; ++i) t[i] = Real(files, i);
        files.NextLine();
        // Only a line of exactly seven fields counts as the rotation: the first axis point, the
        // second axis point and the angle. Any other line is pushed back.
        if (!files.AtEnd() && !IsKeywordLine(files) && files.NumValues() == 7) {
            for (int i = 0; i < 3; ++i) {
                a[i] = Real(files, i);
                b[i] = Real(files, 3 + i);
            }
            angle = Real(files, 6);
        } else {
            files.PushBackLine();
        }
    }
    reader.placement = AbaqusInstancePlacement(t, a, b, angle);
}

void ReadEndInstance(AbaqusModelReader& reader)
{
    // The part goes in first, then the instance's own definitions, both with the same placement
    // and name. The second merge reads its offsets afresh: if the target's highest node was 100
    // and the part brought nodes 1 to 8, they became 101 to 108, and the instance's own node 1
    // becomes 109.
    if (reader.instanceModel && !reader.instanceSkipped) {
        const int* index = reader.partIndex.Lookup(reader.instancePart);
        if (index != nullptr) MergeInstanceModel(reader, *reader.partModels[*index], reader.placement, reader.instanceName);
        MergeInstanceModel(reader, *reader.instanceModel, reader.placement, reader.instanceName);
    }
    // Must follow the merges, which read this model. reader.current still points at it, so it has
    // to be redirected below before another handler runs.
    reader.instanceModel.reset();
    reader.instanceSkipped = false;
    reader.current = reader.model;
    // Back to the assembly and not to the model level, because further instances and
    // assembly-level sets may follow.
    reader.structureLevel = AbaqusModelReader::kAssemblyLevel;
}

// Takes the word after *END from the second field; for PART, ASSEMBLY and STEP the effect is the
// same as that of the handlers ReadEndPart, ReadEndAssembly and ReadEndStep.
void ReadEnd(AbaqusModelReader& reader)
{
    const String word = reader.files[1];
    const String upper = word.ToUpper();
    if (upper == "PART")
        ReadEndPart(reader);
    else if (upper == "ASSEMBLY")
        reader.structureLevel = AbaqusModelReader::kModelLevel;
    else if (upper == "STEP")
        reader.blockKind = String();
    else if (!(upper == "INSTANCE"))
        AbaqusModelReader::Warn("Unhandled *END %s", word.CStr());
}

void ReadLoadCase(AbaqusModelReader&) { AbaqusModelReader::Warn("*LOAD CASE data not supported; use multiple *STEPs"); }

void ReadEndLoadCase(AbaqusModelReader&) {}

void ReadField(AbaqusModelReader& reader)
{
    AbaqusModelReader::Warn("*FIELD data not read");
    AbaqusFileStack& files = reader.files;
    // The data lines are consumed here so that they are not taken for something else; the keyword
    // that ends them is pushed back for its own handler.
    files.NextLine();
    while (!files.AtEnd() && !IsKeywordLine(files)) files.NextLine();
    files.PushBackLine();
}

// Reads no lines itself; it only leaves the block kind and the pass-through request in the
// reader's state.
void ReadSectionControls(AbaqusModelReader& reader)
{
    reader.blockKind = "PRESTEP";
    reader.passThroughRequest = 1;
}
