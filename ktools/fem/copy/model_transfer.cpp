// Carrying a model's data over to the model the mesher made from it: everything the new mesh
// does not define, the "Retain" marks of nodes that kept their place, and the cut-surface node
// set "AUTO_CUT_SURF" with its ids repaired where the mesher renumbered a node; and the check of
// the *NCOPY node sets once the model is cracked.
#include "ktools/fem/constraint.hpp"
#include "ktools/fem/coord_sys.hpp"
#include "ktools/fem/edit/completed_midsides.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/mat_props.hpp"
#include "ktools/fem/named_values.hpp"
#include "ktools/fem/section.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"

namespace KTools {

namespace {

using IdSet = FemModel::IdSet;
using Node = FemModel::Node;
using Section = FemModel::Section;

constexpr const char* kRetainValueName = "Retain";
constexpr const char* kAutoCutSurfName = "AUTO_CUT_SURF";

// A cut-surface node the mesher renumbered is found again at the same place, to round-off.
constexpr double kSamePositionTolerance = 1.0e-9;

// Emptied first, then a copy in the source's iteration order.
template <class K, class V>
void ReplaceTable(const Dict<K, V>& source, Dict<K, V>& target)
{
    target.Clear();
    target = source;
}

void MarkRetained(Node& node)
{
    FemModel::SetStringValue(node.values.Ensure(), kRetainValueName, "yes");
}

// The node set named exactly name, or null.
const IdSet* NodeSetNamed(const FemModel& model, const char* name)
{
    const int* id = model.nodeSetNames.Lookup(name);
    return id != nullptr ? model.nodeSets.Lookup(*id) : nullptr;
}

List<int> SetIds(const IdSet& set)
{
    List<int> ids;
    set.GetNodeIds(ids, true);
    return ids;
}

// The first node in node-table order within kSamePositionTolerance of position, or null.
const Node* NodeAt(const FemModel& model, const Vec3D& position)
{
    for (auto it = model.nodes.Begin(); it.Valid(); it.Next())
        if ((it.Value().position - position).Length() < kSamePositionTolerance) return &it.Value();
    return nullptr;
}

}  // namespace

void FemModel::CopyRetainedMarks(FemModel& newModel, const FemModel& oldModel)
{
    KEL_ASSERT(&newModel != &oldModel);

    // A node counts as kept in place when it moved by less than a thousandth of the shortest
    // edge; without a measurable edge the tolerance is negative and nothing is kept.
    const double tolerance = oldModel.MinEdgeLength() / 1000.0;

    for (auto it = oldModel.nodes.Begin(); it.Valid(); it.Next()) {
        const Node& previous = it.Value();
        if (!previous.values || !previous.values->Contains(kRetainValueName)) continue;
        Node* kept = newModel.FindNode(it.Key());
        if (kept == nullptr || (kept->position - previous.position).Length() >= tolerance) continue;
        MarkRetained(*kept);
        kept->coordSys = previous.coordSys;
    }

    // The cut surface of the previous mesh, as far as its nodes are still there.
    if (const IdSet* previousCut = NodeSetNamed(oldModel, kAutoCutSurfName)) {
        List<int> kept;
        for (const int id : SetIds(*previousCut))
            if (newModel.HasNode(id)) kept.Append(id);
        if (kept.Count() > 0) {
            IdSet* cut = newModel.GetOrAddNodeSet(kAutoCutSurfName);
            cut->AddIds(kept, false);
            if (previousCut->values) cut->values = previousCut->values;
        }
    }

    // Ids of the new model's cut surface that name no new node: the mesher renumbered the node
    // at that place, or it is gone.
    if (newModel.nodeSetNames.Contains(kAutoCutSurfName)) {
        IdSet* cut = newModel.nodeSets.Lookup(*newModel.nodeSetNames.Lookup(kAutoCutSurfName));
        List<int> missing;
        for (const int id : SetIds(*cut))
            if (!newModel.HasNode(id)) missing.Append(id);
        for (const int id : missing) {
            const Node* previous = oldModel.FindNode(id);
            if (previous == nullptr) {
                Logger::Instance().Warning("%s", Translate("AUTO_CUT_SURF node is missing from original mesh"));
                continue;
            }
            const Node* renumbered = NodeAt(newModel, previous->position);
            if (renumbered == nullptr) {
                Logger::Instance().Warning("%s", Translate("AUTO_CUT_SURF node is missing from new mesh"));
                continue;
            }
            cut->AddId(renumbered->id);
            cut->RemoveId(id);
        }
        for (const int id : SetIds(*cut))
            if (Node* node = newModel.FindNode(id)) MarkRetained(*node);
    }
}

void FemModel::ProcessNCopyEntities()
{
    for (auto it = nodeSets.Begin(); it.Valid(); it.Next()) {
        IdSet& set = it.Value();
        if (!set.values || !set.values->Contains(kFromNcopyValueName)) continue;
        List<int> gone;
        for (const int id : SetIds(set))
            if (!HasNode(id) && FindRefNode(id) == nullptr) gone.Append(id);
        for (const int id : gone) set.RemoveId(id);
        if (gone.Count() > 0)
            Logger::Instance().Warning(Translate("*NCOPY set %s: %d of its nodes are not in the cracked model"),
                                       set.name.CStr(), gone.Count());
        if (set.Count() == 0)
            Logger::Instance().Warning(Translate("*NCOPY set %s holds no node of the cracked model"), set.name.CStr());
    }
}

void FemModel::TransferModelData(FemModel& newModel) const
{
    KEL_ASSERT(&newModel != this);

    if (newModel.HasUnusedNodes()) newModel.RemoveUnusedNodes();
    CopyRetainedMarks(newModel, *this);

    ReplaceTable(coordSystems, newModel.coordSystems);
    ReplaceTable(coordSysNames, newModel.coordSysNames);
    ReplaceTable(amplitudes, newModel.amplitudes);
    ReplaceTable(amplitudeNames, newModel.amplitudeNames);
    ReplaceTable(materials, newModel.materials);
    ReplaceTable(matNames, newModel.matNames);
    ReplaceTable(sections, newModel.sections);

    // Every section gets an element set of its own new elements, named as its previous set.
    Dict<int, List<int>> elemsOfSection;
    for (auto it = newModel.elems.Begin(); it.Valid(); it.Next()) {
        const int section = it.Value().section;
        if (!newModel.sections.Contains(section)) continue;
        List<int>* ids = elemsOfSection.Lookup(section);
        if (ids == nullptr) {
            elemsOfSection.Insert(section, List<int>());
            ids = elemsOfSection.Lookup(section);
        }
        ids->Append(it.Key());
    }
    for (auto it = newModel.sections.Begin(); it.Valid(); it.Next()) {
        Section& section = it.Value();
        if (newModel.highestIds.elemSet < 0) newModel.NewElemSet(kAllElemsSetName);
        const IdSet* previousSet = elemSets.Lookup(section.elemSet);
        if (previousSet == nullptr) {
            // The readers give every section an element set; a section made without one has no
            // name to carry over, and a set of the new model under that id would be another.
            Logger::Instance().Warning(Translate("Section %d has no element set; its elements are not grouped"),
                                       section.id);
            section.elemSet = -1;
            continue;
        }
        IdSet* set = previousSet->name == kAllElemsSetName
                         ? newModel.NewElemSet(kAllElemsSetName)   // the whole-model set 0
                         : newModel.AddElemSet(newModel.highestIds.elemSet + 1, previousSet->name);
        if (const List<int>* ids = elemsOfSection.Lookup(section.id)) set->AddIds(*ids, false);
        // The section's shells, beams and masses, copied below under their own ids: a shell
        // section would otherwise name a set the cracked deck leaves empty.
        if (set->id != 0) {
            List<int> previous;
            previousSet->GetElemIds(previous, true);
            for (const int id : previous)
                if (otherElems.Contains(id) && !set->Contains(id)) set->AddId(id);
        }
        section.elemSet = set->id;
    }

    ReplaceTable(surfaces, newModel.surfaces);
    // The surfaces come with their names, so that every copied surface can be found by name.
    ReplaceTable(surfaceNames, newModel.surfaceNames);
    ReplaceTable(contactPairs, newModel.contactPairs);
    ReplaceTable(ties, newModel.ties);
    ReplaceTable(coupledNodeSets, newModel.coupledNodeSets);
    ReplaceTable(equations, newModel.equations);
    ReplaceTable(couplings, newModel.couplings);
    ReplaceTable(couplingNames, newModel.couplingNames);
    ReplaceTable(rigidBodies, newModel.rigidBodies);
    ReplaceTable(constraints, newModel.constraints);
    ReplaceTable(refNodes, newModel.refNodes);
    ReplaceTable(otherElems, newModel.otherElems);
    ReplaceTable(preTensionSections, newModel.preTensionSections);
    newModel.modelValues.Clear();
    newModel.CopyModelValuesFrom(*this);
    // The completion's mark holds for the nodes the remesh kept, not for the ids it gave anew.
    CompletedMidsides::Keep(newModel, *this);

    // The copied records keep their ids, so the counters must cover them: a later new record
    // would otherwise take the id of a copied one and replace it.
    IdCounters& counters = newModel.highestIds;
    const auto raise = [](int& counter, int copied) {
        if (counter < copied) counter = copied;
    };
    raise(counters.node, highestIds.node);   // reference nodes
    raise(counters.elem, highestIds.elem);   // other elements
    raise(counters.coordSys, highestIds.coordSys);
    raise(counters.amplitude, highestIds.amplitude);
    raise(counters.material, highestIds.material);
    raise(counters.section, highestIds.section);
    raise(counters.surface, highestIds.surface);
    raise(counters.rigidBody, highestIds.rigidBody);
    raise(counters.coupling, highestIds.coupling);
}

}  // namespace KTools
