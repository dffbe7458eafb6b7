// The split of a model into a local submodel (the chosen solid elements) and its global
// remainder, each under the source's ids, with the cut surface recorded on both sides.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "coupling/model_merger.hpp"
#include "coupling/model_merger_internal.hpp"
#include "ktools/fem/bound_cond.hpp"
#include "ktools/fem/constraint.hpp"
#include "ktools/fem/coord_sys.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/named_values.hpp"
#include "ktools/fem/section.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"

namespace KTools {

using namespace MergerDetail;

namespace {

// Node classes of the split.
enum NodeClass : int { kLocalOnly = 0, kGlobalOnly = 1, kCut = 2, kReference = 3 };

// A cut node answers true here and in GoesGlobal, which is how it ends up in both models. An id
// without a class (-1) answers false.
bool GoesLocal(int nodeClass) { return nodeClass == kLocalOnly || nodeClass == kCut; }
// True for cut and reference nodes as well as global-only ones, and also for -1, the answer for an
// id without a class. A caller that may hold such an id has to test for c >= 0 first, as the node
// sets of step 7 do.
bool GoesGlobal(int nodeClass) { return nodeClass != kLocalOnly; }

// A new set in `target` (made by `make`) with S's flags and named values holding `ids` (paired
// with S's partners when S is paired), and S's value tables restricted to `ids`.
template <class Make>
void CarrySetPart(const FemModel::IdSet& s, const List<int>& ids, Make make)
{
    // The maker is called only here, so a side that receives no part of a set never gets an empty
    // set of that name, except through the fallback of SplitSet.
    FemModel::IdSet* t = make();
    t->flags = PlainFlags(s.flags);
    // Read from the source's flags, not from the new set's, because PlainFlags decides what the
    // new set keeps. A paired set needs each id added together with its partner.
    const bool paired = (s.flags & FemModel::IdSet::kPairedValues) != 0;
    // The members are looked up only to restrict the value tables.
    const bool tables = s.valueTables.Count() > 0;
    Dict<int, int> members;
    if (paired) {
        for (int i = 0; i < ids.Count(); ++i) t->AddIdValue(ids[i], s.GetPairedValue(ids[i]));
    } else {
        // In one go, as the ids one by one would leave it: the sets of a big model's nodes hold
        // millions.
        t->AddIds(ids, (t->flags & FemModel::IdSet::kOrderedList) != 0);
    }
    if (tables)
        for (int i = 0; i < ids.Count(); ++i) members.Insert(ids[i], 0);
    t->values = s.values;
    // One table is appended for each source table, even when no key survives the restriction, so
    // table k of the part still corresponds to table k of the source.
    for (int k = 0; k < s.valueTables.Count(); ++k) {
        Dict<int, double> table;
        for (auto it = s.valueTables[k].Begin(); it.Valid(); it.Next())
            if (members.Contains(it.Key())) table.Insert(it.Key(), it.Value());
        t->valueTables.Append(std::move(table));
    }
}

// Splits S by `isLocal` / `isGlobal` into the two models (sets made by the two makers); a set
// that falls on neither side goes whole to the global model.
template <class IsLocal, class IsGlobal, class MakeLocal, class MakeGlobal>
void SplitSet(const FemModel::IdSet& s, IsLocal isLocal, IsGlobal isGlobal, MakeLocal makeLocal, MakeGlobal makeGlobal)
{
    // The two tests are independent, so an id may land in both lists. With node 1 local-only, 2
    // cut and 3 global-only, the set {1, 2, 3} gives {1, 2} to the local model and {2, 3} to the
    // global one. An id that passes neither test is dropped as long as some other id of the set
    // passes one.
    List<int> ids, l, g;
    s.GetIds(ids, true);
    for (int i = 0; i < ids.Count(); ++i) {
        if (isLocal(ids[i])) l.Append(ids[i]);
        if (isGlobal(ids[i])) g.Append(ids[i]);
    }
    if (l.Count() > 0) CarrySetPart(s, l, makeLocal);
    if (g.Count() > 0) CarrySetPart(s, g, makeGlobal);
    // Reached by an empty set and by one whose ids all fail both tests. The set still exists under
    // its id and name in the global model, so that later steps can find it by name.
    if (l.Count() == 0 && g.Count() == 0) CarrySetPart(s, ids, makeGlobal);
}

// Appends a copy of bc, aimed at targetId, to the model's step with scale s.
void AddConditionCopy(FemModel& model, int step, const FemModel::BoundCond& bc, int targetId, double scale)
{
    // The copy's own id goes into the step, since ids of conditions belong to the model that holds
    // them. Id and scale are appended together to keep the two lists parallel. The step must
    // already exist in the model.
    FemModel::BoundCond* copy = model.AddBoundCond(bc);
    copy->targetId = targetId;
    FemModel::LoadStep& to = model.loadSteps[step];
    to.conditionIds.Append(copy->id);
    to.conditionScales.Append(scale);
}

// Ties and contact pairs may name either a surface or a node set, so both are tried. Element sets
// and surface sets are not looked at.
bool HasNamedSet(const FemModel& model, const String& name)
{
    return SurfaceNamed(model, name) != nullptr || model.FindNodeSet(name) != nullptr;
}

}  // namespace

void ModelMerger::FindNamedSets(const List<String>& names, const FemModel& a, const FemModel& b, bool& inA, bool& inB)
{
    // One name found is enough to set a flag; the other names of the list may be absent from that
    // model. An empty list leaves both flags false, and the connection then counts as present on
    // neither side.
    inA = inB = false;
    for (int i = 0; i < names.Count(); ++i) {
        inA = inA || HasNamedSet(a, names[i]);
        inB = inB || HasNamedSet(b, names[i]);
    }
}

// Adds the nodes of one surface element to the set, choosing its shape by the number of nodes.
// Node counts other than 3, 4, 6 and 8 add nothing. The set is not cleared, so calls for several
// elements accumulate.
void ModelMerger::CollectShellNodes(const FemModel::Elem& elem, IdDict& set)
{
    const List<int>& n = elem.nodes;
    switch (n.Count()) {
    case 3:
    case 6:
        for (int i = 0; i < n.Count(); ++i) set.Insert(n[i], 0);
        break;
    case 4:
        // A quadrilateral whose last two nodes are equal is a collapsed triangle: nodes 5, 6, 7, 7
        // add 5, 6 and 7.
        for (int i = 0; i < (n[3] == n[2] ? 3 : 4); ++i) set.Insert(n[i], 0);
        break;
    case 8:
        if (n[3] == n[2]) {
            for (const int i : {0, 1, 2, 4, 5, 6}) set.Insert(n[i], 0);
        } else {
            for (int i = 0; i < 8; ++i) set.Insert(n[i], 0);
        }
        break;
    default: break;
    }
}

// The source must be a different object from both outputs, because they are cleared while it is
// still being read. The order of the steps matters: sets come before surfaces, and both before
// load steps, sections and connections, since the later steps decide by asking each half which
// nodes, elements and named sets it received.
void ModelMerger::SplitSubmodel(const FemModel& source, const List<int>& localElems, FemModel& local, FemModel& global)
{
    // Starts with the chosen solid elements and grows in step 5 by the other elements that go
    // local. Steps 8 and 9 test against it, so they must run after step 5.
    IdDict localElemSet;
    for (int i = 0; i < localElems.Count(); ++i) localElemSet.Insert(localElems[i], 0);

    // 1. node classes. The nodes go into the two models in the order a table of the classes,
    // filled as they are first met, would be walked: the ids as first met, and that order from
    // the table's own rule without building it. The classes of ids up to a bound the model's
    // ids fill well are kept in an array indexed by id, the others in a table; they answer the
    // many lookups of the walks below.
    std::vector<int> firstMet;
    Dict<int, int> sparseClass;
    // Only nodes and reference nodes of the source count here. An element may still list a higher
    // id, which then falls outside the array and is kept in the table.
    int highest = 0;
    for (auto it = source.nodes.Begin(); it.Valid(); it.Next()) highest = std::max(highest, it.Key());
    for (auto it = source.refNodes.Begin(); it.Valid(); it.Next()) highest = std::max(highest, it.Key());
    // Summed in 64 bits so that neither the sum nor the factor 4 below can overflow an int.
    const long long nodeCount = static_cast<long long>(source.nodes.Count()) + source.refNodes.Count();
    // With 1000 nodes the bound is 5024: a highest id of 5000 gives an array of 5001 bytes, while
    // a highest id of 100000 leaves the array empty and sends every class to the table. The value
    // -1 marks an id not met yet.
    std::vector<std::int8_t> denseClass(highest <= 4 * nodeCount + 1024 ? static_cast<std::size_t>(highest) + 1 : 0,
                                        std::int8_t{-1});
    firstMet.reserve(static_cast<std::size_t>(nodeCount));
    // Zero and negative ids are excluded before the cast to an unsigned index; their classes go to
    // the table.
    const auto dense = [&denseClass](int id) { return id > 0 && static_cast<std::size_t>(id) < denseClass.size(); };
    const auto classOf = [&](int id) {
        if (dense(id)) return static_cast<int>(denseClass[static_cast<std::size_t>(id)]);
        const int* c = sparseClass.Lookup(id);
        return c ? *c : -1;
    };
    // The test for a first meeting has to come before the class is written, otherwise no id would
    // ever be recorded. A later change of class leaves the id at its first place, so firstMet
    // holds each id once.
    const auto setClass = [&](int id, int c) {
        if (classOf(id) < 0) firstMet.push_back(id);
        if (dense(id)) denseClass[static_cast<std::size_t>(id)] = static_cast<std::int8_t>(c);
        else sparseClass.Insert(id, c);
    };
    // A node first seen in a local element gets kLocalOnly and turns into kCut when a global
    // element lists it too, and the same the other way round. Once it is kCut neither comparison
    // matches again, so the result does not depend on the order of the elements. Only solid
    // elements take part.
    for (auto it = source.elems.Begin(); it.Valid(); it.Next()) {
        const bool isLocal = localElemSet.Contains(it.Key());
        const List<int>& nodes = it.Value().nodes;
        for (int k = 0; k < nodes.Count(); ++k) {
            const int c = classOf(nodes[k]);
            if (c < 0) setClass(nodes[k], isLocal ? kLocalOnly : kGlobalOnly);
            else if (c == (isLocal ? kGlobalOnly : kLocalOnly)) setClass(nodes[k], kCut);
        }
    }
    // Nodes that no solid element uses become global-only. This includes nodes used by other
    // elements alone, and step 5 therefore sends those elements to the global model.
    for (auto it = source.nodes.Begin(); it.Valid(); it.Next())
        if (classOf(it.Key()) < 0) setClass(it.Key(), kGlobalOnly);
    // Set without a test, so being a reference node overrides whatever class the elements gave the
    // id.
    for (auto it = source.refNodes.Begin(); it.Valid(); it.Next()) setClass(it.Key(), kReference);
    // Holds positions in firstMet, not ids; step 4 turns each position back into an id.
    std::vector<int> walkOrder;
    Dict<int, int>::WalkOrderOfAllNew(firstMet.data(), static_cast<int>(firstMet.size()), walkOrder);

    // 2. both emptied; each keeps its load steps
    local.Clear();
    global.Clear();

    // 3. solid elements
    for (auto it = source.elems.Begin(); it.Valid(); it.Next()) {
        if (localElemSet.Contains(it.Key())) local.AddElemRecord(it.Key(), it.Value());
        else global.AddElemRecord(it.Key(), it.Value());
    }

    // 4. nodes
    for (const int at : walkOrder) {
        const int id = firstMet[static_cast<std::size_t>(at)];
        // Step 1 classes every id an element lists, including zero or negative ones, but no node
        // record is made for those.
        if (id <= 0) continue;
        const int c = classOf(id);
        if (c == kReference) {
            // Only keys of source.refNodes carry the class kReference, so the lookup has a record
            // to find.
            global.AddRefNodeRecord(id, *source.FindRefNode(id));
            continue;
        }
        const FemModel::Node* node = source.FindNode(id);
        // an element's node id that names no node of the source has nothing to copy
        if (!node) continue;
        // A cut node passes this test and the next one, and is stored in both models under the
        // same id. The matching by ids in step 14 relies on that.
        if (GoesLocal(c)) local.AddNodeRecord(id, *node);
        if (c == kGlobalOnly || c == kCut) global.AddNodeRecord(id, *node);
    }

    // 5. other elements
    for (auto it = source.otherElems.Begin(); it.Valid(); it.Next()) {
        const List<int>& nodes = it.Value().nodes;
        // An element without nodes goes global. Otherwise one global-only or reference node is
        // enough to send it there, while cut nodes do not decide: classes (cut, cut, local-only)
        // go local, as does a facet lying wholly on the cut, and (cut, global-only) goes global.
        bool toGlobal = nodes.Count() == 0;
        for (int k = 0; k < nodes.Count() && !toGlobal; ++k) {
            const int c = classOf(nodes[k]);
            toGlobal = c == kGlobalOnly || c == kReference;
        }
        if (toGlobal) {
            global.AddOtherElemRecord(it.Key(), it.Value());
        } else {
            local.AddOtherElemRecord(it.Key(), it.Value());
            // From here on the element counts as local for element sets and for faces in surface
            // sets.
            localElemSet.Insert(it.Key(), 0);
        }
    }

    // 6. materials, coordinate systems and the sections the local elements use
    global.CopyMaterials(source);
    // Materials and coordinate systems are copied whole to both halves, used or not; only sections
    // are chosen by use.
    global.CopyCoordSystems(source);
    local.CopyMaterials(source);
    local.CopyCoordSystems(source);
    // Runs after step 5 so that sections used only by other elements are found as well. A section
    // id unknown to the source adds nothing.
    for (const Dict<int, FemModel::Elem>* table : {&local.elems, &local.otherElems})
        for (auto it = table->Begin(); it.Valid(); it.Next())
            if (const FemModel::Section* section = source.FindSectionById(it.Value().section))
                local.AddSectionRecord(section->id, *section);

    // 7. node sets
    for (auto it = source.nodeSets.Begin(); it.Valid(); it.Next()) {
        const FemModel::IdSet& s = it.Value();
        // A whole-model set stands for all nodes of its model, so both halves get it with its full
        // flags and no ids are listed. Only its value tables have to be divided.
        if (s.flags & FemModel::IdSet::kWholeModel) {
            for (FemModel* m : {&local, &global}) {
                FemModel::IdSet* t = m->AddNodeSet(s.id, s.name);
                t->flags = s.flags;
                t->values = s.values;
                const bool isLocal = m == &local;
                for (int k = 0; k < s.valueTables.Count(); ++k) {
                    Dict<int, double> table;
                    for (auto e = s.valueTables[k].Begin(); e.Valid(); e.Next()) {
                        const int c = classOf(e.Key());
                        // The value of a cut node is kept on both sides. Reference nodes match
                        // neither condition, so their values are not carried in these tables.
                        if (isLocal ? GoesLocal(c) : (c == kGlobalOnly || c == kCut)) table.Insert(e.Key(), e.Value());
                    }
                    t->valueTables.Append(std::move(table));
                }
            }
            continue;
        }
        // The test for c >= 0 is needed because GoesGlobal also answers true for an id without a
        // class.
        SplitSet(
            s, [&](int id) { return GoesLocal(classOf(id)); },
            [&](int id) { const int c = classOf(id); return c >= 0 && GoesGlobal(c); },
            [&] { return local.AddNodeSet(s.id, s.name); }, [&] { return global.AddNodeSet(s.id, s.name); });
    }

    // 8. element sets
    const auto elemIsLocal = [&localElemSet](int id) { return localElemSet.Contains(id); };
    for (auto it = source.elemSets.Begin(); it.Valid(); it.Next()) {
        const FemModel::IdSet& s = it.Value();
        // As for nodes, but elements have no shared class: each value goes to exactly one of the
        // two halves.
        if (s.flags & FemModel::IdSet::kWholeModel) {
            for (FemModel* m : {&local, &global}) {
                FemModel::IdSet* t = m->AddElemSet(s.id, s.name);
                t->flags = s.flags;
                t->values = s.values;
                const bool isLocal = m == &local;
                for (int k = 0; k < s.valueTables.Count(); ++k) {
                    Dict<int, double> table;
                    for (auto e = s.valueTables[k].Begin(); e.Valid(); e.Next())
                        if (elemIsLocal(e.Key()) == isLocal) table.Insert(e.Key(), e.Value());
                    t->valueTables.Append(std::move(table));
                }
            }
            continue;
        }
        // The two tests are opposites, so the parts never overlap, and an id that names no element
        // counts as global. Only an empty set reaches the fallback of SplitSet.
        SplitSet(
            s, elemIsLocal, [&](int id) { return !elemIsLocal(id); }, [&] { return local.AddElemSet(s.id, s.name); },
            [&] { return global.AddElemSet(s.id, s.name); });
    }

    // 9. surface sets
    for (auto it = source.surfSets.Begin(); it.Valid(); it.Next()) {
        const FemModel::IdSet& s = it.Value();
        // Sets of shell or edge faces are never divided: they go whole to the global model,
        // whichever side their elements are on.
        if (HasValue(s.values, "shell_surf_set") || HasValue(s.values, "edge_surf_set")) {
            global.AddSurfSetRecord(s.id, s.name, s);
            continue;
        }
        // A member is a key that combines element and face, so the side is that of the element
        // decoded from it. The key itself stays valid, as elements keep their ids.
        SplitSet(
            s, [&](int key) { return elemIsLocal(FemModel::FaceKeyElemId(key)); },
            [&](int key) { return !elemIsLocal(FemModel::FaceKeyElemId(key)); },
            [&] { return local.AddSurfSet(s.id, s.name); }, [&] { return global.AddSurfSet(s.id, s.name); });
    }

    // 10. surfaces
    for (auto it = source.surfaces.Begin(); it.Valid(); it.Next()) {
        const FemModel::Surface& u = it.Value();
        if (HasValue(u.values, "shell_surf") || HasValue(u.values, "edge_surf")) {
            FemModel::Surface* t = global.AddSurface(u.id, u.name, u.type);
            // Each member set is followed by name: the source's id gives the name, and the name
            // gives the id in the global model. A set that fails either lookup is left out, so
            // step 9 has to be finished.
            for (int k = 0; k < u.setIds.Count(); ++k) {
                String name;
                if (TargetName(source, 3, u.setIds[k], name)) {
                    const int id = TargetIdNamed(global, 3, name);
                    if (id >= 0) t->AddSetId(id);
                }
            }
            t->values = u.values;
            continue;
        }
        List<int> l, g;
        // The ids can be looked up directly in both halves because steps 7 and 9 created the parts
        // under the source's ids. A set that was divided is listed on both sides.
        for (int k = 0; k < u.setIds.Count(); ++k) {
            const int id = u.setIds[k];
            if (u.type == FemModel::Surface::kNodeBased) {
                if (local.FindNodeSetById(id)) l.Append(id);
                if (global.FindNodeSetById(id)) g.Append(id);
            } else if (u.type == FemModel::Surface::kElementBased) {
                if (local.FindSurfSet(id)) l.Append(id);
                if (global.FindSurfSet(id)) g.Append(id);
            } else {
                // For other surface types the ids are not checked and stay with the global model.
                g.Append(id);
            }
        }
        if (l.Count() > 0) {
            FemModel::Surface* t = local.AddSurface(u.id, u.name, u.type);
            t->AddSetIds(l);
            if (!t->values) t->values = u.values;
        }
        // The global model goes without the surface only when its sets were all found on the local
        // side alone. A surface whose sets are found nowhere, or that has none, is still created
        // there, with an empty list.
        if (!(g.Count() == 0 && l.Count() > 0)) {
            FemModel::Surface* t = global.AddSurface(u.id, u.name, u.type);
            t->AddSetIds(g);
            if (!t->values) t->values = u.values;
        }
    }

    // 11. load steps
    for (int i = 0; i < source.loadSteps.Count(); ++i) {
        const FemModel::LoadStep& t = source.loadSteps[i];
        if (i >= 1) {
            local.AddLoadStep();
            global.AddLoadStep();
        }
        // an output model that came in with more steps than the source keeps them: step i is
        // the one of the same index
        while (local.loadSteps.Count() <= i) local.AddLoadStep();
        while (global.loadSteps.Count() <= i) global.AddLoadStep();
        // Taken only after both models have a step i, since the loops above may still lengthen the
        // lists.
        FemModel::LoadStep& ls = local.loadSteps[i];
        FemModel::LoadStep& gs = global.loadSteps[i];
        if (t.values) {
            ls.values = t.values;
            gs.values = t.values;
        }
        if (t.caseControl) {
            ls.CopySettings(t);
            gs.CopySettings(t);
        }
        // Model changes are not divided; they go to the global step only.
        if (t.modelChanges.Count() > 0) gs.modelChanges = t.modelChanges;
        for (int k = 0; k < t.conditionIds.Count(); ++k) {
            const FemModel::BoundCond* b = source.boundConds.Lookup(t.conditionIds[k]);
            if (!b) continue;
            // The list of scales may be shorter than the list of conditions. With three conditions
            // and two scales the third is applied with 1.0.
            const double s = k < t.conditionScales.Count() ? t.conditionScales[k] : 1.0;
            // Conditions marked this way skip the target lookup and go to the global model with
            // their target id unchanged.
            if (HasValue(b->values, "NATIVE_ELEM")) {
                AddConditionCopy(global, i, *b, b->targetId, s);
                continue;
            }
            bool toLocal = false, toGlobal = false;
            int localTarget = -1, globalTarget = -1;
            switch (b->targetKind) {
            case FemModel::BoundCond::kTargetNodeSet:
            case FemModel::BoundCond::kTargetElemSet:
            case FemModel::BoundCond::kTargetSurfSet:
            case FemModel::BoundCond::kTargetSurface: {
                String name;
                // The target is resolved by name in each half, and -1 means the half has no such
                // set. A target that was divided exists in both, so the condition is copied to
                // both, each copy aimed at that half's own id.
                if (TargetName(source, b->targetKind, b->targetId, name)) {
                    localTarget = TargetIdNamed(local, b->targetKind, name);
                    globalTarget = TargetIdNamed(global, b->targetKind, name);
                    toLocal = localTarget >= 0;
                    toGlobal = globalTarget >= 0;
                }
                break;
            }
            // a condition on one node, element or face goes with its node or element
            case FemModel::BoundCond::kTargetNode: {
                // A condition on a cut node is copied to both halves, because the node exists in
                // both. The class is tested as well as the presence of the node, so a reference
                // node is recognised by its class and looked up among the reference nodes.
                const int c = classOf(b->targetId);
                toLocal = local.HasNode(b->targetId) && GoesLocal(c);
                // a reference node lives in the global model only
                toGlobal = (global.HasNode(b->targetId) && (c == kGlobalOnly || c == kCut)) ||
                           (c == kReference && global.FindRefNode(b->targetId) != nullptr);
                localTarget = globalTarget = b->targetId;
                break;
            }
            case FemModel::BoundCond::kTargetElem:
            case FemModel::BoundCond::kTargetFace: {
                // A face target is a key holding element and face. Only the element decides the
                // side, but the full key is kept as the target below.
                const int elemId = b->targetKind == FemModel::BoundCond::kTargetElem
                                       ? b->targetId : FemModel::FaceKeyElemId(b->targetId);
                toLocal = local.HasElem(elemId) || local.HasOtherElem(elemId);
                toGlobal = global.HasElem(elemId) || global.HasOtherElem(elemId);
                localTarget = globalTarget = b->targetId;
                break;
            }
            // Other target kinds leave both flags false and end in the warning below, without a
            // copy.
            default: break;
            }
            if (toLocal) AddConditionCopy(local, i, *b, localTarget, s);
            if (toGlobal) AddConditionCopy(global, i, *b, globalTarget, s);
            if (!toLocal && !toGlobal)
                Logger::Instance().Warning(Translate("Boundary condition %s not copied to either local or global"),
                                           b->name.CStr());
        }
    }

    // 12. native pressures
    local.nativePressures = source.nativePressures;
    global.nativePressures = source.nativePressures;

    // 13. sections by element set
    for (auto it = source.sections.Begin(); it.Valid(); it.Next()) {
        const FemModel::Section& p = it.Value();
        String setName;
        // A section whose element set is present in the global model goes there alone, even if the
        // set was divided. The local half does not lose it, since step 6 has already given it the
        // sections its elements use.
        const bool named = TargetName(source, 2, p.elemSet, setName);
        // a section without an element set of the source serves either side: both keep it
        if (!named || p.elemSet == 0 || setName == FemModel::kAllElemsSetName) {
            local.AddSectionRecord(p.id, p);
            global.AddSectionRecord(p.id, p);
        } else if (global.HasElemSet(setName)) {
            global.AddSectionRecord(p.id, p);
        } else {
            local.AddSectionRecord(p.id, p);
        }
    }

    // 14. cut surface
    localModel = &local;
    // The matching calls below take the two halves from these members, so they must be set first.
    // The pointers remain set after the return and are good only as long as both models live.
    globalModel = &global;
    // Both halves hold copies of the source's nodes: a node of the cut surface stands at the same
    // place on both sides, so the id rule needs no tolerance (and no walk over every edge of the
    // global half to find one).
    tolerance = 0.0;
    CollectLocalBoundary();
    CollectGlobalCandidates();
    MatchByIds(IdDict());
    if (globalEdges.Count() > 0) MatchMidsideNodes(false);
    // Without a matched node neither of the two sets is created.
    if (localToGlobal.Count() > 0) {
        FemModel::IdSet* cut = local.GetOrAddNodeSet("AUTO_CUT_SURF");
        FemModel::IdSet* connect = global.GetOrAddNodeSet("GLOBAL_CONNECT_SURF");
        for (auto it = localToGlobal.Begin(); it.Valid(); it.Next()) {
            // Both halves keep the source's ids, so the local id also names the partner in the
            // global half and the mapped value is not needed.
            cut->AddId(it.Key());
            connect->AddId(it.Key());
        }
    }

    // classOf refers to the class array and table of this call, so the callee may use it only
    // until it returns.
    SplitConnections(source, classOf, localElemSet, local, global);
}

// Distributes the connections once both halves have their nodes, elements, sets and surfaces. Most
// choices ask the halves which names they hold; equations and constraints go by the node classes
// instead.
void ModelMerger::SplitConnections(const FemModel& source, const std::function<int(int)>& nodeClass,
                                   const IdDict& localElemSet, FemModel& local, FemModel& global)
{
    (void)localElemSet;
    Logger& log = Logger::Instance();

    // 15. ties
    for (auto it = source.ties.Begin(); it.Valid(); it.Next()) {
        const FemModel::Tie& tie = it.Value();
        // FindNamedSets assigns both of its flags before anything else, so these need no initial
        // value.
        bool localA, globalA, localB, globalB;
        FindNamedSets(tie.mainSurfaces, local, global, localA, globalA);
        FindNamedSets(tie.mateSurfaces, local, global, localB, globalB);
        // The local model takes a tie only if both of its sides are found there and neither in the
        // global model. If both sides are found in the global model it goes there, even when they
        // were divided. A main side only in local with a mate only in global fits neither case,
        // and the tie is reported, not copied.
        if (localA && localB && !globalA && !globalB) {
            local.SetTie(tie);
        } else if (globalA && globalB) {
            global.SetTie(tie);
        } else {
            log.Warning(Translate("*Tie %s not copied to either local or global"), tie.name.CStr());
            if (tie.mainSurfaces.Count() == 1 && tie.mateSurfaces.Count() == 1)
                log.Warning(Translate("Define a (extra) connection for %s and %s"), tie.mainSurfaces[0].CStr(),
                            tie.mateSurfaces[0].CStr());
        }
    }

    // 16. contact pairs
    for (auto it = source.contactPairs.Begin(); it.Valid(); it.Next()) {
        const FemModel::ContactPair& pair = it.Value();
        bool localA, globalA, localB, globalB;
        FindNamedSets(pair.mainSurfaces, local, global, localA, globalA);
        FindNamedSets(pair.mateSurfaces, local, global, localB, globalB);
        if (localA && localB && !globalA && !globalB) {
            local.SetContactPair(pair);
        } else if (globalA && globalB) {
            global.SetContactPair(pair);
        } else {
            // Unlike a tie, a contact pair that fits neither half is kept: the global model gets
            // it, marked with the names of its first surfaces. Main "A" and mate "B" give the text
            // "A_B".
            FemModel::ContactPair* copy = global.SetContactPair(pair);
            String text;
            if (pair.mainSurfaces.Count() > 0) text = pair.mainSurfaces[0];
            if (pair.mateSurfaces.Count() > 0) text = String::Format("%s_%s", text.CStr(), pair.mateSurfaces[0].CStr());
            FemModel::SetStringValue(copy->values.Ensure(), "split_contact_surface", text);
        }
    }

    // 17. surface elements
    {
        // Gathers which native element sets and rc values occur among the other elements of each
        // half. A value present in both halves shows that a surface was divided by the split.
        IdDict localSets, localRcs, globalSets, globalRcs;
        List<int> localSetOrder;
        Dict<int, int> localTypeBySet;
        for (auto it = local.otherElems.Begin(); it.Valid(); it.Next()) {
            int set = 0, rc = 0, et = 0;
            const bool hasSet = IntValue(it.Value().values, "native_element_eset", set);
            if (hasSet && !localSets.Contains(set)) {
                localSets.Insert(set, 0);
                localSetOrder.Append(set);
            }
            if (IntValue(it.Value().values, "native_element_rc", rc)) localRcs.Insert(rc, 0);
            if (hasSet && IntValue(it.Value().values, "native_element_et", et)) localTypeBySet.Insert(set, et);
        }
        for (auto it = global.otherElems.Begin(); it.Valid(); it.Next()) {
            int set = 0, rc = 0;
            if (IntValue(it.Value().values, "native_element_eset", set)) globalSets.Insert(set, 0);
            if (IntValue(it.Value().values, "native_element_rc", rc)) globalRcs.Insert(rc, 0);
        }
        bool shared = false;
        int sharedType = 0;
        // The local sets are walked in the order first met, and the last one that is also global
        // and has a type recorded supplies sharedType.
        for (int i = 0; i < localSetOrder.Count(); ++i) {
            if (!globalSets.Contains(localSetOrder[i])) continue;
            shared = true;
            if (const int* et = localTypeBySet.Lookup(localSetOrder[i])) sharedType = *et;
        }
        List<int> sharedRcs;
        for (auto it = localRcs.Begin(); it.Valid(); it.Next())
            if (globalRcs.Contains(it.Key())) sharedRcs.Append(it.Key());
        // Shared rc values are what trigger the replacement by node sets. Element sets in common
        // only select which of the two ways is taken.
        if (sharedRcs.Count() > 0) {
            log.Warning("%s", Translate("Surface split between local and global"));
            const bool is154 = sharedType == 154;
            if (shared) {
                log.Warning("%s", Translate("Deleting surface elements from local and creating node set"));
                IdDict nodes;
                // The nodes have to be gathered before the table is cleared below. All other
                // elements of the local half are taken, not just those of the shared sets.
                for (auto it = local.otherElems.Begin(); it.Valid(); it.Next()) CollectShellNodes(it.Value(), nodes);
                local.GetOrAddNodeSet(is154 ? "local_surf154_nodes" : "local_contact_surface")->AddKeys(nodes);
                local.otherElems.Clear();
            } else {
                log.Warning("%s", Translate("Surface separated by local / global split"));
                log.Warning("%s", Translate("Creating node sets from element surfaces"));
                // Each shared rc value gets a node set of its own in both halves: for the value 7,
                // local_contact_rcset_7 and global_contact_rcset_7.
                for (int i = 0; i < sharedRcs.Count(); ++i) {
                    const int r = sharedRcs[i];
                    IdDict localNodes, globalNodes;
                    // The ids are noted first and removed after the walk, so that the table does
                    // not change under its iterator.
                    List<int> removed;
                    for (auto it = local.otherElems.Begin(); it.Valid(); it.Next()) {
                        int rc = 0;
                        if (IntValue(it.Value().values, "native_element_rc", rc) && rc == r) {
                            CollectShellNodes(it.Value(), localNodes);
                            removed.Append(it.Key());
                        }
                    }
                    for (int k = 0; k < removed.Count(); ++k) local.otherElems.Remove(removed[k]);
                    // The global elements are only read for their nodes and stay in the model,
                    // while their local counterparts have been removed.
                    for (auto it = global.otherElems.Begin(); it.Valid(); it.Next()) {
                        int rc = 0;
                        if (IntValue(it.Value().values, "native_element_rc", rc) && rc == r)
                            CollectShellNodes(it.Value(), globalNodes);
                    }
                    local.GetOrAddNodeSet(String::Format(is154 ? "local_surf154_rcset_%d" : "local_contact_rcset_%d", r))
                        ->AddKeys(localNodes);
                    global.GetOrAddNodeSet(String::Format(is154 ? "global_surf154_rcset_%d" : "global_contact_rcset_%d", r))
                        ->AddKeys(globalNodes);
                }
            }
        }
    }

    // 18. coupled degrees of freedom
    for (auto it = source.coupledNodeSets.Begin(); it.Valid(); it.Next()) {
        const FemModel::CoupledNodeSet& cp = it.Value();
        // With both a low and a high set named, a half must hold the two of them. Otherwise the
        // single node set decides, and a record that names none is found nowhere.
        const auto found = [&cp](const FemModel& m) {
            if (cp.lowNodeSet.Length() > 0 && cp.highNodeSet.Length() > 0)
                return m.HasNodeSet(cp.lowNodeSet) && m.HasNodeSet(cp.highNodeSet);
            return cp.nodeSet.Length() > 0 && m.HasNodeSet(cp.nodeSet);
        };
        const bool inLocal = found(local), inGlobal = found(global);
        // A coupling present in both halves is kept undivided in the global model.
        if (inLocal && inGlobal) {
            log.Warning("%s", Translate("CP data cannot be split between local and global"));
            global.AddCoupledNodeSetRecord(cp);
        } else if (inLocal) {
            local.AddCoupledNodeSetRecord(cp);
        } else if (inGlobal) {
            global.AddCoupledNodeSetRecord(cp);
        }
    }

    // nodes of a class other than local-only (nodes without a class do not count)
    const auto touchesOutside = [&nodeClass](const List<int>& nodes) {
        // A cut node counts as outside, so anything touching the cut goes to the global model.
        // Nodes of classes (local-only, cut) give true; local-only nodes alone, or an empty list,
        // give false.
        for (int k = 0; k < nodes.Count(); ++k) {
            const int c = nodeClass(nodes[k]);
            if (c >= 0 && c != kLocalOnly) return true;
        }
        return false;
    };

    // 19. constraint equations
    for (auto it = source.equations.Begin(); it.Valid(); it.Next()) {
        const FemModel::Equation& eq = it.Value();
        // Each equation goes to exactly one half, since its terms cannot be divided. One with a
        // group_list is global whatever its nodes are.
        if (touchesOutside(eq.nodes) || HasValue(eq.values, "group_list")) global.AddEquation(eq);
        else local.AddEquation(eq);
    }

    // 20. rigid bodies
    for (auto it = source.rigidBodies.Begin(); it.Valid(); it.Next()) {
        const FemModel::RigidBody& rb = it.Value();
        global.AddRigidBodyRecord(rb.id, rb);
        // The global model always gets the body; the local one gets it in addition if it holds
        // everything the body names. An empty name asks for nothing, but the reference node set
        // has no such exemption.
        const bool inLocal = local.HasNodeSet(rb.refNode) &&
                             (rb.pinNodeSet.Length() == 0 || local.HasNodeSet(rb.pinNodeSet)) &&
                             (rb.tieNodeSet.Length() == 0 || local.HasNodeSet(rb.tieNodeSet)) &&
                             (rb.elemSet.Length() == 0 || local.HasElemSet(rb.elemSet)) &&
                             (rb.analyticalSurface.Length() == 0 || SurfaceNamed(local, rb.analyticalSurface));
        if (inLocal) local.AddRigidBodyRecord(rb.id, rb);
    }

    // 21. couplings
    for (auto it = source.couplings.Begin(); it.Valid(); it.Next()) {
        const FemModel::Coupling& c = it.Value();
        global.AddCouplingRecord(c.id, c);
        // Same rule as for rigid bodies: the surface may be unnamed, the reference node set must
        // be present.
        if (local.HasNodeSet(c.refNode) && (c.surface.Length() == 0 || SurfaceNamed(local, c.surface)))
            local.AddCouplingRecord(c.id, c);
    }

    // 22. multi-point constraints
    for (auto it = source.constraints.Begin(); it.Valid(); it.Next()) {
        const FemModel::Constraint& c = it.Value();
        // Only the first two lists decide whether a constraint is empty. An empty one goes global,
        // although touchesOutside would answer false for it.
        const bool empty = c.nodes.Count() == 0 && c.secondNodes.Count() == 0;
        if (!empty && !touchesOutside(c.nodes) && !touchesOutside(c.secondNodes) && !touchesOutside(c.thirdNodes))
            local.AddConstraintRecord(c.id, c);
        else
            global.AddConstraintRecord(c.id, c);
    }

    // 23. pre-tension sections
    for (auto it = source.preTensionSections.Begin(); it.Valid(); it.Next())
        global.AddPreTensionSectionRecord(it.Key(), it.Value());

    // 24. amplitudes
    for (auto it = source.amplitudes.Begin(); it.Valid(); it.Next()) {
        const FemModel::Amplitude& a = it.Value();
        if (a.id < 1) continue;
        global.AddAmplitudeRecord(a.id, a);
        // The name is entered along with the record, so that the amplitude can be found by name as
        // well as by id.
        global.amplitudeNames.Insert(a.name, a.id);
        // An amplitude without points is kept in the global model only.
        if (a.points.Count() > 0) {
            local.AddAmplitudeRecord(a.id, a);
            local.amplitudeNames.Insert(a.name, a.id);
        }
    }

    // 25. model values
    local.CopyModelValuesFrom(source);
    global.CopyModelValuesFrom(source);
}

}  // namespace KTools
