// The merge of a cracked local model into its global model: mesh, sets and surfaces,
// then load steps, sections, coordinate systems, constraint tables, pass-through blocks, model
// values and crack-tip node names.
#include <algorithm>
#include <memory>

#include "coupling/model_merger.hpp"
#include "coupling/model_merger_internal.hpp"
#include "ktools/base/c_numbers.hpp"
#include "ktools/fem/bound_cond.hpp"
#include "ktools/fem/constraint.hpp"
#include "ktools/fem/elements/elem_class.hpp"
#include "ktools/fem/coord_sys.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/mat_props.hpp"
#include "ktools/fem/named_values.hpp"
#include "ktools/fem/section.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "ktools/topology/face_key.hpp"

namespace KTools {

using namespace MergerDetail;

namespace {

// The key translated through map: an id, or a face key whose element goes through the map.
// False when there is no entry.
bool MapKey(const Dict<int, int>& map, bool faceKeys, int key, int& out)
{
    // On a miss, out is left as the caller set it, so the result must be tested before out is
    // used.
    if (!faceKeys) {
        const int* to = map.Lookup(key);
        if (to) out = *to;
        return to != nullptr;
    }
    // A face key packs an element id and a face index. Only the element part is translated; the
    // index carries over because MergeCrackedLocal copies an element's nodes in their order, so
    // face 2 of local element 7 is still face 2 of the merged element.
    const int* to = map.Lookup(FemModel::FaceKeyElemId(key));
    if (to) out = FemModel::FaceKey(*to, FemModel::FaceKeyFaceIndex(key));
    return to != nullptr;
}

// Carries the local set s into the merged model: into the merged set of its name (or the
// "all" set), else into a new set made by `make`. Members without a map entry are dropped and
// counted in a warning naming the set.
template <class Find, class Make>
void CarrySet(const FemModel::IdSet& s, const Dict<int, int>& map, bool faceKeys, bool hasAllCase, Find find,
              Make make)
{
    // A set flagged as the whole model leaves ids empty, so no member is added one by one and none
    // is counted as dropped. Callers without such a case pass hasAllCase false and have the
    // members carried even if the flag is set.
    const bool whole = hasAllCase && (s.flags & FemModel::IdSet::kWholeModel) != 0;
    FemModel::IdSet* t = find();
    List<int> ids;
    if (!whole) s.GetIds(ids, true);
    int dropped = 0;
    if (t) {
        for (int i = 0; i < ids.Count(); ++i) {
            int to = 0;
            if (MapKey(map, faceKeys, ids[i], to)) t->AddId(to);
            else ++dropped;
        }
        // Value tables are matched by position, not by name: table k of the local set goes into
        // table k of the merged one. Empty tables are appended first where the merged set has
        // fewer.
        for (int k = 0; k < s.valueTables.Count(); ++k) {
            while (t->valueTables.Count() <= k) t->valueTables.Append(Dict<int, double>());
            // Entries whose key has no counterpart are passed over here without raising the count;
            // dropped counts members only, so one lost member is not reported twice.
            for (auto e = s.valueTables[k].Begin(); e.Valid(); e.Next()) {
                int to = 0;
                if (MapKey(map, faceKeys, e.Key(), to)) t->valueTables[k].Insert(to, e.Value());
            }
        }
    } else {
        t = make();
        // The members go in one at a time as plain ids below, so the flags describing ranges and
        // unions would no longer fit the new set and are masked out.
        t->flags = PlainFlags(s.flags);
        const bool paired = (s.flags & FemModel::IdSet::kPairedValues) != 0;
        for (int i = 0; i < ids.Count(); ++i) {
            int to = 0;
            if (!MapKey(map, faceKeys, ids[i], to)) {
                ++dropped;
                continue;
            }
            // In a paired set the value of a member is itself an id and must go through the same
            // map. When the partner is negative or has no entry, the member still goes in, but as
            // a plain id.
            const int partner = paired ? s.GetPairedValue(ids[i]) : -1;
            int partnerTo = 0;
            if (paired && partner >= 0 && MapKey(map, faceKeys, partner, partnerTo)) t->AddIdValue(to, partnerTo);
            else t->AddId(to);
        }
        t->values = s.values;
        for (int k = 0; k < s.valueTables.Count(); ++k) {
            Dict<int, double> table;
            for (auto e = s.valueTables[k].Begin(); e.Valid(); e.Next()) {
                int to = 0;
                if (MapKey(map, faceKeys, e.Key(), to)) table.Insert(to, e.Value());
            }
            t->valueTables.Append(std::move(table));
        }
    }
    if (dropped > 0)
        Logger::Instance().Warning(Translate("Set %s: %d members not in the merged model were left out"),
                                   s.name.CStr(), dropped);
}

// Gives 0 for a table that is empty or holds only negative ids, so the callers' "highest + 1"
// starts at 1. The table is walked anew on each call, which lets a caller add systems in a loop
// and still get a fresh id each time.
int HighestCoordSysId(const FemModel& model)
{
    int highest = 0;
    for (auto it = model.coordSystems.Begin(); it.Valid(); it.Next()) highest = std::max(highest, it.Key());
    return highest;
}

// The prefix of a block name: the text before its first underscore, the whole name without one.
String BlockPrefix(const String& name)
{
    // Block "contact_12" has the prefix "contact", "contact" is its own prefix, and a name
    // starting with an underscore has an empty one.
    const int at = name.Find('_');
    return at < 0 ? name : name.Substring(0, at);
}

// Null when there are no values, no entry of that name, or an entry of another type. The pointer
// leads into the stored value, so it must not be used after that entry is replaced or removed.
const List<String>* StringList(const FemModel::ValueDictPtr& values, const String& name)
{
    if (!values) return nullptr;
    const auto* v = values->Lookup(name);
    if (!v || !*v || (*v)->TypeCode() != FemModel::kValueStringList) return nullptr;
    return &static_cast<const FemModel::ValueStringList*>(v->get())->value;
}

}  // namespace

// Works only once the sets, surfaces, nodes and elements are in the merged model: set and surface
// targets are found there by name, the others through nodeMap and elementMap. This is why
// MergeCrackedLocal carries the load steps after its mesh and set steps.
int ModelMerger::CopyBoundCond(FemModel& merged, const FemModel::BoundCond& bc)
{
    int target = -1;
    switch (bc.targetKind) {
    case FemModel::BoundCond::kTargetNodeSet:
    case FemModel::BoundCond::kTargetElemSet:
    case FemModel::BoundCond::kTargetSurfSet:
    case FemModel::BoundCond::kTargetSurface: {
        String name;
        // Set ids of the two models are unrelated, so the id is turned into a name in the local
        // model and back into an id in the merged one. A name found in neither step leaves target
        // at -1.
        if (localModel && TargetName(*localModel, bc.targetKind, bc.targetId, name))
            target = TargetIdNamed(merged, bc.targetKind, name);
        break;
    }
    case FemModel::BoundCond::kTargetNode:
        if (const int* to = nodeMap.Lookup(bc.targetId)) target = *to;
        break;
    case FemModel::BoundCond::kTargetElem:
        if (const int* to = elementMap.Lookup(bc.targetId)) target = *to;
        break;
    case FemModel::BoundCond::kTargetFace:
        // A face target goes the way of a face key in a surface set: the element is translated,
        // the face index stays.
        if (const int* to = elementMap.Lookup(FemModel::FaceKeyElemId(bc.targetId)))
            target = FemModel::FaceKey(*to, FemModel::FaceKeyFaceIndex(bc.targetId));
        break;
    default: break;
    }
    // a condition whose target did not come over would act on nothing, or on whatever the
    // merged model holds under -1: it is left out
    if (target < 0) {
        Logger::Instance().Warning(Translate("Boundary condition %s dropped: its target is not in the merged model"),
                                   bc.name.CStr());
        return -1;
    }
    // AddBoundCond gives the new condition its id and name. The whole-record assignment below
    // overwrites both with the local ones, so they are saved first and put back after it;
    // otherwise the record would disagree with the id it is stored under.
    FemModel::BoundCond* created = merged.AddBoundCond(bc.type, bc.targetKind, target, bc.components);
    const int id = created->id;
    const String name = created->name;
    *created = bc;
    created->id = id;
    created->name = name;
    // The assignment also brought back the local target id, so the translated one has to be
    // written again.
    created->targetId = target;
    created->vectorLists.Clear();
    created->realLists.Clear();
    return id;
}

// Works in two passes: the first gathers faces lying wholly on the cut surface under an
// orientation-free key and counts their holders, the second counts the faces that break the
// "exactly two holders, same mid-side nodes" rule. firstFace is left untouched when the result is
// 0.
int ModelMerger::UnsharedCutFaces(const FemModel& merged, const FemModel::IdSet& cutSet, List<int>* firstFace)
{
    List<int> ids;
    cutSet.GetIds(ids, true);
    Dict<int, int> cut;
    // A dictionary of the cut nodes makes the membership test cheap; it is asked for each corner
    // of each solid element.
    for (const int id : ids) cut.Insert(id, 1);
    // Each face of the cut surface, by its corners: how many elements hold it, and the other
    // (mid-side) nodes of the first one, sorted. A face the two sides share is held exactly
    // twice (once is a face left open, three or more an overlap), and the second holder must
    // have the same mid-side nodes, or the nodes of one side hang free of the other (a
    // quadratic local face against a linear global one).
    struct CutFace {
        int holders = 0;
        bool sidesDiffer = false;
        List<int> corners;
        List<int> others;
    };
    Dict<KTools::FaceKey, CutFace> cutFaces;
    for (auto it = merged.elems.Begin(); it.Valid(); it.Next()) {
        const FemModel::Elem& e = it.Value();
        // Solid types come in pairs, linear then quadratic, so halving the type gives the row in
        // the corner table: types 6 and 7 both give 3, hence eight corners.
        const int shape = static_cast<int>(e.type) / 2;
        const int corners[] = {4, 5, 6, 8};
        // The type test has to stand first: for a larger type, shape could index past the end of
        // the four-entry table. Elements with too few nodes for their corners are skipped as well.
        if (e.type > FemModel::kBrick20 || e.nodes.Count() < corners[shape]) continue;
        // Only the elements with three or more cut-surface corners can have a face there.
        int onCut = 0;
        // Only a cheap filter. In a collapsed element a repeated corner is counted more than once,
        // which at worst lets the element through to the exact test of its faces.
        for (int k = 0; k < corners[shape]; ++k) onCut += cut.Contains(e.nodes[k]) ? 1 : 0;
        if (onCut < 3) continue;
        const ElemClass* cls = nullptr;
        FemModel::GetSolidElemClass(e.type, cls);
        if (cls == nullptr) continue;
        for (int f = 0; f < cls->NumFaces(); ++f) {
            const int* at = cls->FaceNodes(f);
            const int cornerCount = cls->NumFaceCorners(f);
            int face[4] = {-1, -1, -1, -1};
            // The buffer holds four corners, so a face with more is rejected before the loop
            // writes anything. The loop stops at the first corner off the cut surface.
            bool all = cornerCount <= 4;
            for (int k = 0; k < cornerCount && all; ++k) {
                face[k] = e.nodes[at[k]];
                all = cut.Contains(face[k]);
            }
            if (!all) continue;
            const KTools::FaceKey key = KTools::FaceKey::Of(face, cornerCount);
            bool distinct = true;
            // Only neighbouring ids are compared, so this relies on the key placing equal ids side
            // by side: a key of 7, 9, 9, 12 is caught by its second and third entries.
            for (int k = 1; k < cornerCount; ++k) distinct = distinct && key.ids[k] != key.ids[k - 1];
            if (!distinct) continue;  // a collapsed face bounds nothing
            List<int> others;
            // The face's node list gives the corners first and the mid-side nodes after them. The
            // index test covers an element whose own node list is shorter than its class expects.
            for (int k = cornerCount; k < cls->NumFaceNodes(f); ++k)
                if (at[k] < e.nodes.Count()) others.Append(e.nodes[at[k]]);
            // The two elements sharing a face list its nodes in different orders, so both lists
            // are sorted before they are compared.
            std::sort(others.begin(), others.end());
            CutFace* held = cutFaces.Lookup(key);
            if (held == nullptr) {
                CutFace fresh;
                for (int k = 0; k < cornerCount; ++k) fresh.corners.Append(face[k]);
                fresh.others = others;
                cutFaces.Insert(key, fresh);
                // The entry is looked up again after the insert so that held points at the stored
                // record; counting on the local variable fresh would be lost.
                held = cutFaces.Lookup(key);
            } else if (!std::equal(held->others.begin(), held->others.end(), others.begin(), others.end())) {
                // Each later holder is compared with the first one. For a linear brick against a
                // 20-node brick over the same four corners, one list is empty and the other has
                // four ids, so the face is marked although it has two holders.
                held->sidesDiffer = true;
            }
            // Reached by the first holder too, which is why a fresh record starts at 0 holders and
            // not at 1.
            ++held->holders;
        }
    }
    int unshared = 0;
    for (auto it = cutFaces.Begin(); it.Valid(); it.Next()) {
        const CutFace& f = it.Value();
        if (f.holders == 2 && !f.sidesDiffer) continue;
        // The corners are handed out in the face order of the first element that held the face.
        // Which face comes first follows the table's order, not the ids.
        if (unshared++ == 0 && firstFace != nullptr) *firstFace = f.corners;
    }
    return unshared;
}

// Walks the elements of the global model only, so elements that the merge added are not reported.
// An unchanged result costs a full walk over both tables.
String ModelMerger::ChangedGlobalElement(const FemModel& global, const FemModel& merged)
{
    // The tables are held by reference: copying the element dictionaries of a large model just to
    // compare them would be costly.
    const struct {
        const Dict<int, FemModel::Elem>& before;
        const Dict<int, FemModel::Elem>& after;
        const char* kind;
    } tables[] = {{global.elems, merged.elems, "solid"}, {global.otherElems, merged.otherElems, "other"}};
    for (const auto& t : tables)
        for (auto it = t.before.Begin(); it.Valid(); it.Next()) {
            const FemModel::Elem& e = it.Value();
            const FemModel::Elem* m = t.after.Lookup(it.Key());
            // The tests go from missing to type, section and nodes, and stop at the first
            // difference, so an element that differs in several ways is reported with one of them.
            // The missing test must come first because the others read through m.
            const char* what = nullptr;
            if (m == nullptr) what = "it is missing";
            else if (m->type != e.type) what = "its type differs";
            else if (m->section != e.section) what = "its section differs";
            else if (!std::equal(m->nodes.begin(), m->nodes.end(), e.nodes.begin(), e.nodes.end()))
                what = "its node list differs";
            if (what != nullptr) return String::Format("%s element %d: %s", t.kind, it.Key(), what);
        }
    return String();
}

// The order of the steps is fixed by what each one reads: matching fills localToGlobal, nodes fill
// nodeMap, elements need nodeMap and fill elementMap, sets need both maps, surfaces find their
// sets by name, and load steps need all of these.
void ModelMerger::MergeCrackedLocal(const FemModel& local, FemModel& merged, bool renumber)
{
    // Results of an earlier merge are cleared first, since a stale entry would send a local id to
    // an id of another model.
    nodeMap.Clear();
    elementMap.Clear();
    changedGlobalElement = String();
    // The correspondence and the highest ids are read off the global model before anything of
    // the local one goes in.
    const FemModel& global = merged;

    // 1. correspondence
    localModel = &local;
    // Both pointers stay set after the return, and this one points at merged itself. CopyBoundCond
    // and MergePassThroughBlocks read localModel, so the local model must outlive any later call
    // to them.
    globalModel = &global;
    // The cut nodes are matched by place (MatchByCoordinates, with the user's tolerance or the
    // local edges' own rule) and their mid-side nodes by id: nothing here reads the id rule's
    // tolerance, which would cost a walk over every edge of the global model.
    CollectLocalBoundary();
    // Needs the box that CollectLocalBoundary has just computed, as only global elements touching
    // it are taken in; the match that follows searches among these candidates.
    CollectGlobalCandidates();
    MatchByCoordinates();
    // Mid-side nodes are found through edges whose ends are already matched, so this has to follow
    // the corner match. With no global edges collected there is nothing to compare.
    if (globalEdges.Count() > 0) MatchMidsideNodes(true);

    // 2. highest ids of the global model
    int n = 0, m = 0;
    for (auto it = global.nodes.Begin(); it.Valid(); it.Next()) n = std::max(n, it.Key());
    // Reference nodes count too: they live in a table of their own, but a new node under one of
    // their ids would make that id ambiguous.
    for (auto it = global.refNodes.Begin(); it.Valid(); it.Next()) n = std::max(n, it.Key());
    // Pilot node ids are kept as a model value and may be higher than those in the node tables, so
    // they also raise the limit. A value of another type is ignored.
    if (const auto* pilot = global.modelValues.Lookup("PilotNode"))
        if (*pilot && (*pilot)->TypeCode() == FemModel::kValueIntList)
            for (const int id : static_cast<const FemModel::ValueIntList*>(pilot->get())->value) n = std::max(n, id);
    // Solid and other elements share one highest id, so a new solid element cannot take the id of
    // a global element of either kind.
    for (auto it = global.elems.Begin(); it.Valid(); it.Next()) m = std::max(m, it.Key());
    for (auto it = global.otherElems.Begin(); it.Valid(); it.Next()) m = std::max(m, it.Key());

    // 4. nodes
    // new ids are given in ascending order of the local ids, whatever the tables' order
    const auto sortedKeys = [](const Dict<int, FemModel::Node>* nodes, const Dict<int, FemModel::Elem>* elems) {
        List<int> keys;
        if (nodes)
            for (auto it = nodes->Begin(); it.Valid(); it.Next()) keys.Append(it.Key());
        if (elems)
            for (auto it = elems->Begin(); it.Valid(); it.Next()) keys.Append(it.Key());
        // Sorting makes the numbering repeatable: the same two models give the same new ids
        // however the dictionaries order their keys.
        std::sort(keys.begin(), keys.end());
        return keys;
    };
    List<int> mergedNodes;
    for (const int localId : sortedKeys(&local.nodes, nullptr)) {
        // With renumber the match is ignored and the local model keeps nodes of its own on the cut
        // surface, apart from the global ones.
        const int* matched = renumber ? nullptr : localToGlobal.Lookup(localId);
        // The counter moves only for a node without a match. With a highest global id of 500 and
        // local nodes 3 (matched to 40), 7 and 9, the merged ids are 40, 501 and 502.
        const int id = matched ? *matched : ++n;
        nodeMap.Insert(localId, id);
        merged.AddNodeRecord(id, *local.FindNode(localId));
        // Matched nodes are listed as well, so "local_cracked_nodes" includes the cut-surface
        // nodes under their global ids.
        mergedNodes.Append(id);
    }

    // 5. solid elements
    List<int> mergedElems;
    for (const int localId : sortedKeys(nullptr, &local.elems)) {
        // Works on a copy, because its node ids are rewritten while the local model is only read.
        FemModel::Elem elem = *local.FindElem(localId);
        bool complete = true;
        for (int k = 0; k < elem.nodes.Count(); ++k) {
            if (elem.nodes[k] <= 0) continue;   // markers of absent mid-side nodes stay
            const int* to = nodeMap.Lookup(elem.nodes[k]);
            if (!to) {
                complete = false;
                break;
            }
            elem.nodes[k] = *to;
        }
        // an element naming a node the local model lacks would be joined to an unrelated node
        if (!complete) {
            Logger::Instance().Warning(Translate("Local element %d names a node the local model lacks; not merged"),
                                       localId);
            continue;
        }
        // The id is taken only after the element proved complete, so skipped elements leave no
        // gap. With a highest id of 200 and local elements 4, 6 (incomplete) and 9, elements 4 and
        // 9 become 201 and 202, and 6 gets no entry in elementMap.
        const int id = ++m;
        elementMap.Insert(localId, id);
        merged.AddElemRecord(id, elem);
        mergedElems.Append(id);
    }

    // 6. other elements, unchanged; one under the id of a different global other element
    // replaces it, and the first such is named
    for (auto it = local.otherElems.Begin(); it.Valid(); it.Next()) {
        const FemModel::Elem& e = it.Value();
        // The comparison must precede the AddOtherElemRecord call, which puts the local element in
        // the place of the global one. Once a change has been noted, later ones are not looked at,
        // so the name is that of the first in table order.
        if (const FemModel::Elem* there = merged.otherElems.Lookup(it.Key()); there && changedGlobalElement.IsEmpty()) {
            const char* what = there->type != e.type         ? "its type differs"
                               : there->section != e.section ? "its section differs"
                               : !std::equal(there->nodes.begin(), there->nodes.end(), e.nodes.begin(), e.nodes.end())
                                   ? "its node list differs"
                                   : nullptr;
            if (what != nullptr) changedGlobalElement = String::Format("other element %d: %s", it.Key(), what);
        }
        merged.AddOtherElemRecord(it.Key(), e);
    }

    // 7. node sets, 8. "local_cracked_nodes"
    for (auto it = local.nodeSets.Begin(); it.Valid(); it.Next()) {
        const FemModel::IdSet& s = it.Value();
        CarrySet(
            s, nodeMap, false, true,
            [&]() -> FemModel::IdSet* {
                // For a set flagged as the whole model the lookup itself creates the set when
                // needed. CarrySet then takes its existing-set path with an empty id list, and
                // only the value tables are carried.
                if (s.flags & FemModel::IdSet::kWholeModel) return merged.GetOrAddNodeSet(s.name);
                return merged.FindNodeSet(s.name);
            },
            [&] { return merged.GetOrAddNodeSet(s.name); });
    }
    // Filled from the ids handed out above and not through a map, so it holds exactly the nodes
    // that came from the local model. An existing set of this name is added to.
    merged.GetOrAddNodeSet("local_cracked_nodes")->AddIds(mergedNodes, false);

    // 9. element sets and "local_cracked_elems"
    for (auto it = local.elemSets.Begin(); it.Valid(); it.Next()) {
        const FemModel::IdSet& s = it.Value();
        CarrySet(
            s, elementMap, false, true,
            [&]() -> FemModel::IdSet* {
                if (s.flags & FemModel::IdSet::kWholeModel) return merged.GetOrAddElemSet(s.name);
                return merged.FindElemSet(s.name);
            },
            [&] { return merged.GetOrAddElemSet(s.name); });
    }
    merged.GetOrAddElemSet("local_cracked_elems")->AddIds(mergedElems, false);

    // 10. surface sets
    for (auto it = local.surfSets.Begin(); it.Valid(); it.Next()) {
        const FemModel::IdSet& s = it.Value();
        // Members of a surface set are face keys, hence faceKeys true. The whole-model case is
        // switched off, so each face is carried on its own.
        CarrySet(
            s, elementMap, true, false, [&] { return SetNamed(merged, 3, s.name); },
            [&] { return merged.NewSurfSet(s.name); });
    }

    // 11. surfaces
    for (auto it = local.surfaces.Begin(); it.Valid(); it.Next()) {
        const FemModel::Surface& u = it.Value();
        List<int> ids;
        // A node-based surface is built from node sets and an element-based one from surface sets.
        // Any other type gives kind 0: its loop does not run and no set ids are carried.
        const int kind = u.type == FemModel::Surface::kNodeBased ? 1 : u.type == FemModel::Surface::kElementBased ? 3 : 0;
        for (int k = 0; kind != 0 && k < u.setIds.Count(); ++k) {
            String name;
            if (!TargetName(local, kind, u.setIds[k], name)) continue;
            // Names link the two models, so the sets must already have been carried when surfaces
            // are handled. A set that is missing on either side is left out of the surface without
            // a message.
            const int id = TargetIdNamed(merged, kind, name);
            if (id >= 0) ids.Append(id);
        }
        // A surface of the same name is extended and keeps the global model's values. When the
        // types differ the local surface is left out, since its ids refer to sets of another kind.
        if (FemModel::Surface* t = SurfaceNamed(merged, u.name)) {
            if (t->type == u.type) t->AddSetIds(ids);
            else Logger::Instance().Warning("%s", Translate("Surface names are the same, but types are different"));
            continue;
        }
        FemModel::Surface* t = merged.NewSurface(u.name, u.type);
        t->AddSetIds(ids);
        t->values = u.values;
    }

    // 12. to 18.
    MergeLoadSteps(local, merged);
    MergeSections(local, merged);
    MergeCoordSystems(local, merged);
    MergeConstraints(local, merged);
    MergePassThroughBlocks(merged);
    MergeModelValues(local, merged);
}

void ModelMerger::MergeLoadSteps(const FemModel& local, FemModel& merged)
{
    const int c = merged.loadSteps.Count();
    // With no step or a single one in the merged model, this returns before both loops, so local
    // conditions and further local steps are not carried either.
    if (c <= 1) return;
    // a local model with fewer steps than the merged one (it was not completed from its
    // global model) gives what it has
    const int common = std::min(c, local.loadSteps.Count());
    for (int i = 0; i < common; ++i) {
        const FemModel::LoadStep& l = local.loadSteps[i];
        FemModel::LoadStep& o = merged.loadSteps[i];
        if (l.caseControl) {
            o.caseControl = true;
            // The global model's choice wins: an id is taken from the local step only where the
            // merged one is still -1.
            if (o.spcSetId == -1) o.spcSetId = l.spcSetId;
            if (o.loadSetId == -1) o.loadSetId = l.loadSetId;
            if (o.dloadSetId == -1) o.dloadSetId = l.dloadSetId;
            // A combination is taken whole or not at all, never mixed: with two entries in the
            // merged step and three in the local one, the local list replaces both; at equal
            // length the merged list stays.
            if (o.loadCombination.Count() < l.loadCombination.Count()) o.loadCombination = l.loadCombination;
            if (o.dloadCombination.Count() < l.dloadCombination.Count()) o.dloadCombination = l.dloadCombination;
        }
        for (int k = 0; k < l.conditionIds.Count(); ++k) {
            const FemModel::BoundCond* b = local.boundConds.Lookup(l.conditionIds[k]);
            if (!b || b->type == FemModel::BoundCond::kCftPress || b->type == FemModel::BoundCond::kCftTract) continue;
            // The scale list may be shorter than the condition list; a condition without an entry
            // counts as 1.0.
            const double s = k < l.conditionScales.Count() ? l.conditionScales[k] : 1.0;
            FemModel::LoadStep& step = merged.loadSteps[i];
            // The test covers the types from kBody to kAccel as one range, so it depends on their
            // order in the enumeration; a type inserted between them would be treated as a load of
            // this group.
            if (b->type >= FemModel::BoundCond::kBody && b->type <= FemModel::BoundCond::kAccel) {
                String setName;
                bool same = false;
                if (b->targetKind == FemModel::BoundCond::kTargetElemSet && TargetName(local, 2, b->targetId, setName)) {
                    for (int j = 0; j < step.conditionIds.Count() && !same; ++j) {
                        const FemModel::BoundCond* other = merged.boundConds.Lookup(step.conditionIds[j]);
                        String otherName;
                        same = other && other->type == b->type &&
                               other->targetKind == FemModel::BoundCond::kTargetElemSet &&
                               TargetName(merged, 2, other->targetId, otherName) && otherName == setName;
                    }
                }
                // The merged element set of that name already received the local elements in
                // CarrySet, so the global condition acts on them too. A second condition of the
                // same type on the set would apply the load twice.
                if (same) continue;
            }
            if (step.HasBoundCondNamed(b->name)) continue;
            String orig;
            // The type is checked before the text is read, so a value of another type under this
            // name leaves orig empty and the condition takes the ordinary path.
            if (b->values && b->values->Contains("orig_set_name") &&
                (*b->values->Lookup("orig_set_name"))->TypeCode() == FemModel::kValueString)
                FemModel::GetStringValue(*b->values, orig, "orig_set_name");
            // Here the condition came from a global element set that the local model no longer
            // holds. Instead of copying it, the global set is extended by the local elements, and
            // the condition already acting on that set covers them.
            if (orig.Length() > 0 && !(orig == FemModel::kAllElemsSetName) && merged.HasElemSet(orig) &&
                !local.HasElemSet(orig)) {
                FemModel::IdSet* target = merged.FindElemSet(orig);
                if (const FemModel::IdSet* all = local.elemSets.Lookup(0)) {
                    List<int> ids;
                    all->GetElemIds(ids, true);
                    // The members are translated through elementMap; an element that was not
                    // merged is passed over.
                    for (int j = 0; j < ids.Count(); ++j)
                        if (const int* to = elementMap.Lookup(ids[j])) target->AddId(*to);
                }
                continue;
            }
            const int id = CopyBoundCond(merged, *b);
            if (id < 0) continue;
            FemModel::LoadStep& to = merged.loadSteps[i];
            // Id and scale are appended together because the two lists are matched by position. A
            // dropped condition must add to neither.
            to.conditionIds.Append(id);
            to.conditionScales.Append(s);
        }
        FemModel::LoadStep& to = merged.loadSteps[i];
        if (l.values && l.values->Contains("CFT_added_to_load_step")) {
            if (!to.values) {
                to.values = l.values;
            } else {
                // Only missing keys are filled in, so the merged step's own values win. The values
                // are cloned so that the two models do not share one object.
                for (auto v = l.values->Begin(); v.Valid(); v.Next())
                    if (!to.values->Contains(v.Key())) to.values->Insert(v.Key(), v.Value()->Clone());
            }
        }
    }
    // Steps the local model has beyond the merged ones. Each pass appends exactly one step, so the
    // new one sits at index i and the two models stay in step with each other.
    for (int i = c; i < local.loadSteps.Count(); ++i) {
        const FemModel::LoadStep& l = local.loadSteps[i];
        merged.AddLoadStep();
        if (l.caseControl) merged.loadSteps[i].CopySettings(l);
        for (int k = 0; k < l.conditionIds.Count(); ++k) {
            const FemModel::BoundCond* b = local.boundConds.Lookup(l.conditionIds[k]);
            if (!b || b->type == FemModel::BoundCond::kCftPress || b->type == FemModel::BoundCond::kCftTract) continue;
            const double s = k < l.conditionScales.Count() ? l.conditionScales[k] : 1.0;
            int id = -1;
            if (merged.loadSteps[i].HasBoundCondNamed(b->name)) {
                if (const int* existing = merged.boundCondNames.Lookup(b->name)) id = *existing;
            } else {
                id = CopyBoundCond(merged, *b);
            }
            if (id < 0) continue;
            merged.loadSteps[i].conditionIds.Append(id);
            merged.loadSteps[i].conditionScales.Append(s);
        }
        // Settings and conditions are in place by now; the named values are taken over only if the
        // new step has none of its own.
        if (!merged.loadSteps[i].values && l.values) merged.loadSteps[i].values = l.values;
    }
}

void ModelMerger::MergeSections(const FemModel& local, FemModel& merged)
{
    for (auto it = local.sections.Begin(); it.Valid(); it.Next()) {
        const FemModel::Section& p = it.Value();
        String setName, matName, sysName;
        // The set, material and coordinate system of a section are compared by name, since their
        // ids mean different things in the two models. A reference that is not found leaves its
        // name empty.
        TargetName(local, 2, p.elemSet, setName);
        if (const FemModel::MatProps* mat = local.FindMatProps(p.material)) matName = mat->name;
        if (p.coordSys != 0)
            if (const FemModel::CoordSys* sys = local.FindCoordSys(p.coordSys)) sysName = sys->name;
        int equivalent = -1;
        // An equivalent section is filled up and not duplicated: entries it lacks are added, and
        // those it has stay as the global model gave them.
        if (merged.FindSection(p.kind, matName, setName, sysName, equivalent)) {
            FemModel::Section* q = merged.FindSectionById(equivalent);
            // A key present on both sides with different values is a conflict: the merged value is
            // kept and a warning is logged. Equal values pass silently.
            for (auto e = p.idMap.Begin(); e.Valid(); e.Next()) {
                const int* there = q->idMap.Lookup(e.Key());
                if (!there) q->idMap.Insert(e.Key(), e.Value());
                else if (*there != e.Value())
                    Logger::Instance().Warning("%s", Translate("Element type conflict in cracked local and global"));
            }
            for (auto e = p.pairLists.Begin(); e.Valid(); e.Next())
                if (!q->pairLists.Contains(e.Key())) q->pairLists.Insert(e.Key(), e.Value());
            for (auto e = p.namedNumbers.Begin(); e.Valid(); e.Next())
                if (!q->namedNumbers.Contains(e.Key())) q->namedNumbers.Insert(e.Key(), e.Value());
            continue;
        }
        // A new section is made only if the merged model has its material by name and, where the
        // section names a coordinate system, that system too; otherwise the section is passed
        // over.
        const int* material = merged.matNames.Lookup(matName);
        if (!material || !merged.HasMatProps(*material)) continue;
        int sys = 0;
        if (sysName.Length() > 0) {
            const int* found = merged.coordSysNames.Lookup(sysName);
            if (!found) continue;
            sys = *found;
        }
        FemModel::Section* q = nullptr;
        // The local id is kept when it is free. If local section 5 meets a global section 5,
        // NewSection chooses another id, and the global section stays as it was.
        if (!merged.HasSection(p.id)) {
            q = merged.AddSection(p.id);
            q->material = *material;
            q->coordSys = sys;
        } else {
            q = merged.NewSection(*material, sys);
        }
        q->elemSet = TargetIdNamed(merged, 2, setName);
        q->kind = p.kind;
        q->sectionValue = p.sectionValue;
        q->sectionInt = p.sectionInt;
        q->idMap = p.idMap;
        q->pairLists = p.pairLists;
        q->namedNumbers = p.namedNumbers;
        q->values = p.values;
        const int qid = q->id;
        // The merged elements still carry the local section id from their copy, which may now
        // belong to a different global section. They are pointed at the new id here, so this has
        // to run after elementMap is filled.
        if (const FemModel::IdSet* set = local.elemSets.Lookup(p.elemSet)) {
            List<int> ids;
            set->GetElemIds(ids, true);
            for (int j = 0; j < ids.Count(); ++j)
                if (const int* to = elementMap.Lookup(ids[j]))
                    if (FemModel::Elem* e = merged.FindElem(*to)) e->section = qid;
        }
    }
}

// Runs in three passes by kind: systems with neither flag 8 nor 16 are added when their name is
// new, those with flag 8 are shared by name, and those with flag 16 are added as separate systems.
// The pass order decides which gets the lower new ids.
void ModelMerger::MergeCoordSystems(const FemModel& local, FemModel& merged)
{
    // Local node ids are grouped by system once, so that pointing nodes at a new system does not
    // need a walk over the whole model for each system.
    Dict<int, List<int>> nodesBySystem;
    for (auto it = local.nodes.Begin(); it.Valid(); it.Next()) {
        const int sys = it.Value().coordSys;
        if (sys == 0) continue;
        if (!nodesBySystem.Contains(sys)) nodesBySystem.Insert(sys, List<int>());
        nodesBySystem.Lookup(sys)->Append(it.Key());
    }
    Dict<String, int> kept;   // flag-8 systems by name
    Dict<String, int> plain;
    // Taken before anything is added, so both dictionaries describe the merged model as the global
    // one left it. Ids below 1 are skipped here as in the three passes.
    for (auto it = merged.coordSystems.Begin(); it.Valid(); it.Next()) {
        if (it.Key() < 1) continue;
        if (it.Value().type & 8) kept.Insert(it.Value().name, it.Key());
        else if (!(it.Value().type & 16)) plain.Insert(it.Value().name, it.Key());
    }
    // Moves the merged counterparts of the nodes that used a local system to its merged id. A
    // system used by no node has no list, and the loop ends at once.
    const auto repoint = [&](int localSys, int mergedSys) {
        const List<int>* ids = nodesBySystem.Lookup(localSys);
        for (int k = 0; ids && k < ids->Count(); ++k)
            if (const int* to = nodeMap.Lookup((*ids)[k]))
                if (FemModel::Node* node = merged.FindNode(*to)) node->coordSys = mergedSys;
    };
    for (auto it = local.coordSystems.Begin(); it.Valid(); it.Next()) {
        const FemModel::CoordSys& sys = it.Value();
        if (it.Key() < 1 || (sys.type & (8 | 16))) continue;
        // The highest id is asked for again at each addition: with 12 as the highest, two new
        // systems get 13 and 14.
        if (!plain.Contains(sys.name) && !kept.Contains(sys.name))
            merged.AddCoordSysRecord(HighestCoordSysId(merged) + 1, sys);
    }
    for (auto it = local.coordSystems.Begin(); it.Valid(); it.Next()) {
        const FemModel::CoordSys& sys = it.Value();
        if (it.Key() < 1 || !(sys.type & 8) || (sys.type & 16)) continue;
        const int* same = kept.Lookup(sys.name);
        // A system of the same name in the merged model is reused and only the nodes are
        // redirected; otherwise the local one is added first.
        const int id = same ? *same : merged.AddCoordSysRecord(HighestCoordSysId(merged) + 1, sys)->id;
        repoint(it.Key(), id);
    }
    for (auto it = local.coordSystems.Begin(); it.Valid(); it.Next()) {
        const FemModel::CoordSys& sys = it.Value();
        if (it.Key() < 1 || !(sys.type & 16)) continue;
        // No lookup by name here: a system with flag 16 gets a new id even when the merged model
        // has one of the same name.
        repoint(it.Key(), merged.AddCoordSysRecord(HighestCoordSysId(merged) + 1, sys)->id);
    }
}

void ModelMerger::MergeConstraints(const FemModel& local, FemModel& merged)
{
    for (auto it = local.contactPairs.Begin(); it.Valid(); it.Next()) merged.SetContactPair(it.Value());
    for (auto it = local.ties.Begin(); it.Valid(); it.Next()) merged.SetTie(it.Value());
    for (auto it = local.rigidBodies.Begin(); it.Valid(); it.Next()) merged.AddRigidBodyRecord(it.Value());
    for (auto it = local.couplings.Begin(); it.Valid(); it.Next()) merged.AddCouplingRecord(it.Value());
    for (auto it = local.coupledNodeSets.Begin(); it.Valid(); it.Next()) merged.AddCoupledNodeSetRecord(it.Value());
    for (auto it = local.equations.Begin(); it.Valid(); it.Next()) {
        const FemModel::Equation& eq = it.Value();
        FemModel::Equation copy;
        copy.id = eq.id;
        copy.values = eq.values;
        // the degree of freedom and the coefficient of a node left out go with it
        const bool parallel = eq.dofs.Count() == eq.nodes.Count() && eq.coefficients.Count() == eq.nodes.Count();
        // Without one degree of freedom and one coefficient per node, terms cannot be told apart,
        // so both lists are taken whole. Otherwise they are built up with the nodes: for nodes 4,
        // 5, 6 with coefficients 1, -1, 2 and no entry for 5, the coefficients left are 1 and 2.
        if (!parallel) {
            copy.dofs = eq.dofs;
            copy.coefficients = eq.coefficients;
        }
        for (int k = 0; k < eq.nodes.Count(); ++k) {
            const int* to = nodeMap.Lookup(eq.nodes[k]);
            if (!to) continue;
            copy.nodes.Append(*to);
            if (parallel) {
                copy.dofs.Append(eq.dofs[k]);
                copy.coefficients.Append(eq.coefficients[k]);
            }
        }
        merged.AddEquation(copy);
    }
    const auto shifted = [](int id, int count) { return count >= id ? id + count : id; };
    const int constraintCount = merged.constraints.Count();
    for (auto it = local.constraints.Begin(); it.Valid(); it.Next()) {
        // A copy, because the three node lists are rewritten below and the local model must stay
        // as it is.
        FemModel::Constraint copy = it.Value();
        // the local nodes the constraint names live under their merged ids now
        for (List<int>* list : {&copy.nodes, &copy.secondNodes, &copy.thirdNodes})
            for (int k = 0; k < list->Count(); ++k)
                if (const int* to = nodeMap.Lookup((*list)[k])) (*list)[k] = *to;
        merged.AddConstraintRecord(shifted(it.Key(), constraintCount), copy);
    }
    const int pretensionCount = merged.preTensionSections.Count();
    for (auto it = local.preTensionSections.Begin(); it.Valid(); it.Next())
        merged.AddPreTensionSectionRecord(shifted(it.Key(), pretensionCount), it.Value());
    const int amplitudeCount = merged.amplitudes.Count();
    for (auto it = local.amplitudes.Begin(); it.Valid(); it.Next()) {
        const FemModel::Amplitude& a = it.Value();
        // For a name known to both models the global amplitude stays and the local one is not
        // added.
        if (a.id < 1 || merged.amplitudeNames.Contains(a.name)) continue;
        const int id = shifted(a.id, amplitudeCount);
        merged.AddAmplitudeRecord(id, a);
        // The name is entered at once, so a further local amplitude with the same name is passed
        // over by the test above.
        merged.amplitudeNames.Insert(a.name, id);
    }
}

// Steps are paired by index up to the shorter list. Two blocks count as the same when their prefix
// and their lines agree, whatever number their names end in, because a block is renumbered when it
// is added to a step that has blocks.
void ModelMerger::MergePassThroughBlocks(FemModel& merged)
{
    if (!localModel) return;
    const FemModel& local = *localModel;
    for (int i = 0; i < local.loadSteps.Count() && i < merged.loadSteps.Count(); ++i) {
        const FemModel::LoadStep& l = local.loadSteps[i];
        const List<String>* names = StringList(l.values, "pass_through_blocks");
        if (!names) continue;
        FemModel::LoadStep& o = merged.loadSteps[i];
        const List<String>* have = StringList(o.values, "pass_through_blocks");
        if (have) {
            // The names are copied because the loop writes new entries into the same values that
            // hold the list, and have may not stay valid through that.
            const List<String> existing = *have;
            const int n = existing.Count();
            List<String> added;
            for (int k = 0; k < names->Count(); ++k) {
                const String& b = (*names)[k];
                const List<String>* lines = StringList(l.values, b);
                const String prefix = BlockPrefix(b);
                bool present = false;
                for (int j = 0; j < n && !present; ++j) {
                    if (!(BlockPrefix(existing[j]) == prefix)) continue;
                    const List<String>* other = StringList(o.values, existing[j]);
                    // Lines missing on either side rule out a match, so such a block is added and
                    // not taken for a duplicate.
                    if (!lines || !other || lines->Count() != other->Count()) continue;
                    present = true;
                    for (int q = 0; q < lines->Count() && present; ++q) present = (*lines)[q] == (*other)[q];
                }
                if (present) continue;
                // The number is the block's position plus the count of blocks already there: with
                // two in the merged step, the local block at k = 2 with prefix "contact" becomes
                // "contact_4".
                const String name = String::Format("%s_%d", prefix.CStr(), k + n);
                // A block listed without lines still gets an entry, an empty list, so that each
                // name added to the list can be looked up.
                FemModel::SetStringListValue(*o.values, name, lines ? *lines : List<String>());
                added.Append(name);
            }
            // The list is fetched again after the inserts, and the new names go in only now, so
            // the loop above compared against the original blocks alone.
            List<String>* list = FemModel::GetStringListValue(*o.values, "pass_through_blocks");
            for (int k = 0; k < added.Count(); ++k) list->Append(added[k]);
        } else {
            // A step without this list takes the local blocks under their own names, since there
            // is nothing to compare with. Ensure provides the values when the step has none yet.
            auto& values = o.values.Ensure();
            for (int k = 0; k < names->Count(); ++k)
                if (const List<String>* lines = StringList(l.values, (*names)[k]))
                    FemModel::SetStringListValue(values, (*names)[k], *lines);
            FemModel::SetStringListValue(values, "pass_through_blocks", *names);
        }
    }
}

void ModelMerger::MergeModelValues(const FemModel& local, FemModel& merged)
{
    // The global model's value wins where both have one; others are cloned so that each model owns
    // its own.
    for (auto it = local.modelValues.Begin(); it.Valid(); it.Next())
        if (!merged.modelValues.Contains(it.Key())) merged.modelValues.Insert(it.Key(), it.Value()->Clone());

    const List<String>* tips = nullptr;
    if (const auto* v = local.modelValues.Lookup("ct_nodes"))
        if (*v && (*v)->TypeCode() == FemModel::kValueStringList)
            tips = &static_cast<const FemModel::ValueStringList*>(v->get())->value;
    // Without a list of tip names in the local model, whatever the merged model holds under
    // "ct_nodes" stays.
    if (!tips) return;
    List<String> renamed;
    for (int k = 0; k < tips->Count(); ++k) {
        const String& text = (*tips)[k];
        // A tip name is an optional prefix up to the first underscore and a node id. With local
        // node 12 merged as 512, "A_12" becomes "A_512" and a plain "12" becomes "512".
        const int at = text.Find('_');
        const String prefix = at < 0 ? String() : text.Substring(0, at + 1);
        const String rest = at < 0 ? text : text.Substring(at + 1, -1);
        const int id = AtoiC(rest.CStr());
        const int* to = nodeMap.Lookup(id);
        // a tip node that did not come over keeps its text: it names no merged node
        if (!to) {
            Logger::Instance().Warning(Translate("Crack-tip node %s is not in the merged model"), text.CStr());
            renamed.Append(text);
            continue;
        }
        renamed.Append(String::Format("%s%d", prefix.CStr(), *to));
    }
    // The translated list replaces the one in the merged model, be it the global model's or the
    // clone made above, which still has local ids. tips points into the local model, so removing
    // the entry does not affect it.
    FemModel::RemoveValue(merged.modelValues, "ct_nodes");
    FemModel::SetStringListValue(merged.modelValues, "ct_nodes", renamed);
}

}  // namespace KTools
