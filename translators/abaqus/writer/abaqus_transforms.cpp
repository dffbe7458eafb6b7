// *TRANSFORM: a node set's local directions, recorded as a coordinate system of the model that
// the set's nodes refer to, and written back as a *TRANSFORM for the nodes that use it.
#include <algorithm>

#include "ktools/base/c_numbers.hpp"
#include "ktools/fem/coord_sys.hpp"
#include "ktools/fem/id_set.hpp"
#include "translators/abaqus/reader/abaqus_model_reader.hpp"
#include "translators/common/deck_numbers.hpp"
#include "translators/abaqus/writer/abaqus_model_writer.hpp"

using KTools::Dict;
using KTools::FemModel;
using KTools::List;
using KTools::String;

// Carries *TRANSFORM directions from an input deck into the model and back out. Reading stores a
// coordinate system and remembers only its id and the node set's name. The assignment step later
// resolves those names and stamps the system id into each node's coordSys, so it must run once the
// sets and nodes exist. Writing works from coordSys alone: it regroups the nodes by system and
// names a set for each group.
void ReadTransform(AbaqusModelReader& reader)
{
    AbaqusFileStack& files = reader.files;
    DeclareParams(reader.params, {{"NSET", 0}, {"TYPE", 1}});
    const auto& values = ParseKeywordParams(reader.params, files, true);
    const String setName = ToModelName(ParamValue(values, "NSET"));
    const String type = ParamValue(values, "TYPE").ToUpper();
    files.NextLine();
    double v[6];
    for (int i = 0; i < 6; ++i) v[i] = DeckNumbers::FiniteReal(files[i]);  // fewer than six values: NumValuesExc
    // Created only after all six values are read, so a line that is too short leaves no
    // half-defined system behind.
    FemModel::CoordSys* system =
        reader.current->GetOrAddCoordSys(String("transform_") + setName, KTools::Vec3D(v[0], v[1], v[2]), KTools::Vec3D(v[3], v[4], v[5]));
    system->type |= FemModel::CoordSys::kKeepOutOfMerge;
    // Any other TYPE, or none, sets neither bit, which stands for rectangular directions.
    if (type == "C") system->type |= FemModel::CoordSys::kCylindrical;
    if (type == "S") system->type |= FemModel::CoordSys::kSpherical;
    reader.transformAssignments.Insert(system->id, setName);
}

void ApplyTransformAssignments(AbaqusModelReader& reader)
{
    FemModel& model = *reader.current;
    List<int> systems;
    for (auto it = reader.transformAssignments.Begin(); it.Valid(); it.Next()) systems.Append(it.Key());
    std::sort(systems.begin(), systems.end());  // a later *TRANSFORM of a node wins
    for (int system : systems) {
        const FemModel::IdSet* set = model.FindNodeSet(*reader.transformAssignments.Lookup(system));
        // A name that matches no set is skipped, and its nodes keep the coordSys they had.
        if (set == nullptr) continue;
        List<int> ids;
        const List<String> members = set->GetMemberNames();
        if (members.Count() > 0) {
            for (const String& member : members)
                if (const FemModel::IdSet* part = model.FindNodeSet(member)) part->GetNodeIds(ids, false);
        } else {
            set->GetNodeIds(ids, true);
        }
        // Each pass overwrites the one before: node 5 in the sets of systems 3 and 7 ends with 7.
        // An id that is neither a node nor a reference node is ignored.
        for (int id : ids) {
            if (FemModel::Node* node = model.FindNode(id))
                node->coordSys = system;
            else if (FemModel::Node* ref = model.FindRefNode(id))
                ref->coordSys = system;
        }
    }
}

void AbaqusModelWriter::WriteNodeTransforms()
{
    // System id to the node ids that use it; the inner dictionary serves as a set, and its 0
    // values carry no meaning.
    Dict<int, Dict<int, int>> groups;
    auto add = [&groups](const FemModel::Node& node) {
        // 0 means the node has no system of its own, so it needs no *TRANSFORM.
        if (node.coordSys == 0) return;
        if (!groups.Contains(node.coordSys)) groups.Insert(node.coordSys, Dict<int, int>());
        groups.Lookup(node.coordSys)->Insert(node.id, 0);
    };
    for (auto it = model.nodes.Begin(); it.Valid(); it.Next()) add(it.Value());
    for (auto it = model.refNodes.Begin(); it.Valid(); it.Next()) add(it.Value());
    for (int system : SortedKeys(groups)) {
        const FemModel::CoordSys* cs = model.coordSystems.Lookup(system);
        if (cs == nullptr) continue;
        const Dict<int, int>& nodes = *groups.Lookup(system);
        // Recovers the set name that reading put behind the prefix: transform_TOP gives TOP. When
        // the quote comes before the prefix, 11 characters are cut and the quote is put back, so
        // "transform_A B" gives "A B" in quotes.
        String candidate;
        if (cs->name.Substring(0, 10) == "transform_")
            candidate = cs->name.Substring(10, -1);
        else if (cs->name.Substring(0, 11) == "\"transform_")
            candidate = String("\"") + cs->name.Substring(11, -1);
        String setName;
        if (const FemModel::IdSet* set = candidate.IsEmpty() ? nullptr : model.FindNodeSet(candidate)) {
            bool same = set->Count() == nodes.Count();
            if (same) {
                List<int> ids;
                set->GetNodeIds(ids, true);
                for (int id : ids) same = same && nodes.Contains(id);
            }
            if (same || set->GetMemberNames().Count() > 0) setName = candidate;
        }
        // With no set to reuse, the group is written as a set of its own, such as transform_12 for
        // system 12.
        if (setName.IsEmpty()) {
            setName = String::Format("transform_%d", system);
            WriteNodeSetFromKeys(setName, nodes, false);
        }
        out << "*TRANSFORM, NSET=" << setName.CStr();
        // Cylindrical is tested first, so a system with both bits is written as TYPE=C.
        if ((cs->type & FemModel::CoordSys::kCylindrical) != 0)
            out << ", TYPE=C";
        else if ((cs->type & FemModel::CoordSys::kSpherical) != 0)
            out << ", TYPE=S";
        out << '\n'
            << cs->firstVector.x << ", " << cs->firstVector.y << ", " << cs->firstVector.z << ", " << cs->secondVector.x << ", "
            << cs->secondVector.y << ", " << cs->secondVector.z << '\n';
    }
}
