#include "core/app/insert/carried_constraints.hpp"

#include <cctype>
#include <cstdlib>

#include "core/app/insert/flaw_insertion.hpp"
#include "ktools/fem/constraint.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/section.hpp"
#include "ktools/io/logger.hpp"
#include "translators/common/constraints_without_form.hpp"

namespace KCore {

namespace {

using KTools::FemModel;
using KTools::List;
using KTools::String;

bool AllDigits(const String& text)
{
    if (text.IsEmpty()) return false;
    for (const char* c = text.CStr(); *c != '\0'; ++c)
        if (!std::isdigit(static_cast<unsigned char>(*c))) return false;
    return true;
}

bool HasNode(const FemModel& model, int id) { return model.nodes.Contains(id) || model.refNodes.Contains(id); }

// How a named node set or node number stands in a model: absent, present with every member a
// node of the model, or present naming a node the model lacks.
enum class Nodes { kAbsent, kWhole, kBroken };

Nodes NodeSetState(const FemModel& model, const String& name, int& missing)
{
    if (name.IsEmpty()) return Nodes::kAbsent;
    if (AllDigits(name)) {
        missing = std::atoi(name.CStr());
        return HasNode(model, missing) ? Nodes::kWhole : Nodes::kBroken;
    }
    const FemModel::IdSet* set = model.FindNodeSet(name);
    if (set == nullptr) return Nodes::kAbsent;
    List<int> ids;
    set->GetNodeIds(ids, true);
    for (const int id : ids)
        if (!HasNode(model, id)) {
            missing = id;
            return Nodes::kBroken;
        }
    return ids.Count() > 0 ? Nodes::kWhole : Nodes::kAbsent;
}

// A surface name as the models hold it: an element or node surface, a face set, a node set.
bool HasSurface(const FemModel& model, const String& name)
{
    return model.surfaceNames.Contains(name) || model.surfSetNames.Contains(name) || model.FindNodeSet(name) != nullptr;
}

// The faces of an element surface, -1 for a surface of another kind (or none).
int FaceCount(const FemModel& model, const String& name)
{
    const int* id = model.surfaceNames.Lookup(name);
    const FemModel::Surface* surface = id != nullptr ? model.surfaces.Lookup(*id) : nullptr;
    if (surface == nullptr || surface->type != FemModel::Surface::kElementBased) return -1;
    int faces = 0;
    for (const int setId : surface->setIds)
        if (const FemModel::IdSet* set = model.surfSets.Lookup(setId)) faces += set->Count();
    return faces;
}

class Findings {
public:
    Findings(const FemModel& uncracked, const FemModel& cracked) : before_(uncracked), after_(cracked) {}

    void Add(const String& who, const char* what) { lines_.Append(who + ": " + what); }

    // A node set (or node number) the uncracked model resolved must resolve whole in the cracked one.
    void NodeSet(const String& who, const char* role, const String& name)
    {
        int missing = 0;
        if (NodeSetState(before_, name, missing) != Nodes::kWhole) return;
        switch (NodeSetState(after_, name, missing)) {
        case Nodes::kWhole: return;
        case Nodes::kAbsent:
            lines_.Append(String::Format("%s: its %s %s is not in the cracked model", who.CStr(), role, name.CStr()));
            return;
        case Nodes::kBroken:
            lines_.Append(String::Format("%s: its %s %s names node %d, which the cracked model lacks", who.CStr(), role,
                                         name.CStr(), missing));
            return;
        }
    }

    void Surface(const String& who, const String& name)
    {
        if (name.IsEmpty() || !HasSurface(before_, name) || HasSurface(after_, name)) return;
        lines_.Append(String::Format("%s: its surface %s is not in the cracked model", who.CStr(), name.CStr()));
    }

    // An element surface of faces in the uncracked model must keep faces in the cracked one: a
    // writer leaves out a surface without any, and the deck then names one it does not define.
    void SurfaceFaces(const String& who, const String& name)
    {
        if (name.IsEmpty() || !HasSurface(before_, name)) return;
        if (!HasSurface(after_, name) || (FaceCount(before_, name) > 0 && FaceCount(after_, name) == 0))
            lines_.Append(String::Format("%s: its surface %s is not in the cracked model", who.CStr(), name.CStr()));
    }

    void NodeList(const String& who, const List<int>& ids)
    {
        for (const int id : ids)
            if (HasNode(before_, id) && !HasNode(after_, id)) {
                lines_.Append(String::Format("%s: node %d is not in the cracked model", who.CStr(), id));
                return;
            }
    }

    int Count() const { return lines_.Count(); }

    // The last finding's line, with a way on appended.
    void WayOn(const char* way) { lines_[lines_.Count() - 1] += String(", ways on: ") + way; }

    List<String> Take() { return std::move(lines_); }

private:
    const FemModel& before_;
    const FemModel& after_;
    List<String> lines_;
};

}  // namespace

List<String> ConstraintsNotCarried(const FemModel& uncracked, const FemModel& cracked)
{
    Findings f(uncracked, cracked);

    for (auto it = uncracked.couplings.Begin(); it.Valid(); it.Next()) {
        const FemModel::Coupling& was = it.Value();
        const String who = "coupling " + was.name;
        const FemModel::Coupling* is = cracked.couplings.Lookup(it.Key());
        if (is == nullptr || !(is->name == was.name) || is->kind != was.kind) {
            f.Add(who, "is not in the cracked model under its own id and kind");
            continue;
        }
        f.NodeSet(who, "reference node", was.refNode);
        f.Surface(who, was.surface);
    }
    // A coupling of the cracked model the uncracked one has not, or one name held twice.
    for (auto it = cracked.couplings.Begin(); it.Valid(); it.Next()) {
        int holders = 0;
        for (auto other = cracked.couplings.Begin(); other.Valid(); other.Next())
            if (other.Value().name == it.Value().name) ++holders;
        if (holders > 1 || !uncracked.couplings.Contains(it.Key()))
            f.Add("coupling " + it.Value().name, holders > 1 ? "is in the cracked model twice" : "is not the uncracked model's");
    }

    for (auto it = uncracked.rigidBodies.Begin(); it.Valid(); it.Next()) {
        const FemModel::RigidBody& was = it.Value();
        const String who = String::Format("rigid body on reference node %s", was.refNode.CStr());
        const FemModel::RigidBody* is = cracked.rigidBodies.Lookup(it.Key());
        if (is == nullptr || !(is->refNode == was.refNode) || !(is->tieNodeSet == was.tieNodeSet) ||
            !(is->pinNodeSet == was.pinNodeSet) || !(is->elemSet == was.elemSet)) {
            f.Add(who, "is not in the cracked model as it was");
            continue;
        }
        f.NodeSet(who, "reference node", was.refNode);
        f.NodeSet(who, "tie node set", was.tieNodeSet);
        f.NodeSet(who, "pin node set", was.pinNodeSet);
        if (!was.elemSet.IsEmpty() && uncracked.FindElemSet(was.elemSet) != nullptr &&
            cracked.FindElemSet(was.elemSet) == nullptr)
            f.Add(who, "its element set is not in the cracked model");
    }
    if (cracked.rigidBodies.Count() != uncracked.rigidBodies.Count())
        f.Add("the rigid bodies", "the cracked model holds another number of them");

    for (auto it = uncracked.constraints.Begin(); it.Valid(); it.Next()) {
        const FemModel::Constraint& was = it.Value();
        const String who = DeckConstraints::RecordWord(was);
        const FemModel::Constraint* is = cracked.constraints.Lookup(it.Key());
        if (is == nullptr || is->type != was.type || is->elemNumber != was.elemNumber) {
            f.Add(who, "is not in the cracked model under its own id");
            continue;
        }
        f.NodeList(who, was.nodes);
        f.NodeList(who, was.secondNodes);
        f.NodeList(who, was.thirdNodes);
    }
    if (cracked.constraints.Count() != uncracked.constraints.Count())
        f.Add("the rigid elements and multi-point constraints", "the cracked model holds another number of them");

    for (auto it = uncracked.equations.Begin(); it.Valid(); it.Next()) {
        const String who = DeckConstraints::EquationWord(it.Value(), it.Key());
        const FemModel::Equation* is = cracked.equations.Lookup(it.Key());
        if (is == nullptr || is->nodes.Count() != it.Value().nodes.Count()) {
            f.Add(who, "is not in the cracked model as it was");
            continue;
        }
        f.NodeList(who, it.Value().nodes);
    }

    for (auto it = uncracked.coupledNodeSets.Begin(); it.Valid(); it.Next()) {
        const FemModel::CoupledNodeSet& was = it.Value();
        const String who = String::Format("CP %d", it.Key());
        if (!cracked.coupledNodeSets.Contains(it.Key())) {
            f.Add(who, "is not in the cracked model");
            continue;
        }
        f.NodeSet(who, "node set", was.nodeSet);
        f.NodeSet(who, "first node set", was.lowNodeSet);
        f.NodeSet(who, "second node set", was.highNodeSet);
    }

    for (auto it = uncracked.ties.Begin(); it.Valid(); it.Next()) {
        const String who = "tie " + it.Key();
        if (!cracked.ties.Contains(it.Key())) {
            f.Add(who, "is not in the cracked model");
            continue;
        }
        for (const String& s : it.Value().mainSurfaces) f.Surface(who, s);
        for (const String& s : it.Value().mateSurfaces) f.Surface(who, s);
    }
    for (auto it = uncracked.contactPairs.Begin(); it.Valid(); it.Next()) {
        const String who = "contact pair " + it.Key();
        if (!cracked.contactPairs.Contains(it.Key())) {
            f.Add(who, "is not in the cracked model");
            continue;
        }
        for (const String& s : it.Value().mainSurfaces) f.Surface(who, s);
        for (const String& s : it.Value().mateSurfaces) f.Surface(who, s);
    }

    // A pre-tension section names its cut by a surface (or an element) and its load by a node:
    // a section on a surface the cracked deck no longer defines stops the solve at the read. Its
    // cut lies inside a body, where the remesh keeps no face: a body remeshed whole loses it, and
    // only a submodel round the crack leaves it in the global model untouched.
    for (auto it = uncracked.preTensionSections.Begin(); it.Valid(); it.Next()) {
        const FemModel::PreTensionSection& was = it.Value();
        const String who = "pre-tension section on node " + was.node;
        const FemModel::PreTensionSection* is = cracked.preTensionSections.Lookup(it.Key());
        if (is == nullptr || !(is->node == was.node) || !(is->surface == was.surface) || !(is->element == was.element)) {
            f.Add(who, "is not in the cracked model as it was");
            continue;
        }
        const int before = f.Count();
        f.NodeSet(who, "node", was.node);
        f.SurfaceFaces(who, was.surface);
        if (f.Count() > before)
            f.WayOn("cut a submodel round the crack with Submodeler, so that the section stays in the global model "
                    "outside the remesh");
    }
    if (cracked.preTensionSections.Count() != uncracked.preTensionSections.Count())
        f.Add("the pre-tension sections", "the cracked model holds another number of them");

    // A section names its elements through its set: a section whose set is gone or emptied
    // would be written naming a set the deck does not define, or none of its elements.
    for (auto it = uncracked.sections.Begin(); it.Valid(); it.Next()) {
        const FemModel::IdSet* was = uncracked.elemSets.Lookup(it.Value().elemSet);
        if (was == nullptr || was->name == FemModel::kAllElemsSetName || was->Count() == 0) continue;
        const FemModel::IdSet* is = cracked.FindElemSet(was->name);
        if (is == nullptr || is->Count() == 0)
            f.Add("the element set " + was->name + " of a section", "is not in the cracked model, or holds no element");
    }
    return f.Take();
}

void CheckConstraintsCarried(const FemModel& uncracked, const FemModel& cracked)
{
    const List<String> lines = ConstraintsNotCarried(uncracked, cracked);
    if (lines.Count() == 0) return;
    for (const String& line : lines) KTools::Logger::Instance().Error("%s", line.CStr());
    String message = lines[0];
    if (lines.Count() > 1) message += String::Format(" (and %d more, each in the log)", lines.Count() - 1);
    throw ExceptionBase(kInsertFailed, message);
}

}  // namespace KCore
