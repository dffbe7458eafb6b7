// The nodes something other than a solid element names, through an insertion: held in place on
// the body's surface, carried when no solid uses them, refused where the remesh cannot keep them.
#include "core/app/insert/held_nodes.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/app/insert/flaw_insertion.hpp"
#include "core/app/kel_core.hpp"
#include "ktools/fem/constraint.hpp"
#include "ktools/fem/elements/elem_class.hpp"
#include "ktools/fem/faces/elem_faces.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/io/logger.hpp"

namespace KCore {

namespace {

using KTools::Dict;
using KTools::FemModel;
using KTools::List;
using KTools::String;
using KTools::Vec3D;

constexpr const char* kRetainValue = "Retain";

// The solids the remesh takes, and the interface elements the system puts between crack faces.
bool IsSolidType(FemModel::ElemType type) { return type <= FemModel::kBrick20 || type >= FemModel::kInterface3x2; }

// Every node a solid element uses.
KTools::Set<int> SolidNodes(const FemModel& model)
{
    KTools::Set<int> used;
    for (auto it = model.elems.Begin(); it.Valid(); it.Next())
        if (it.Value().type <= FemModel::kBrick20)
            for (const int n : it.Value().nodes) used.Insert(n);
    return used;
}

// The element's own type name as the deck gave it, else its model type number.
String ElemName(const FemModel::Elem& elem)
{
    if (elem.values && elem.values->Contains("native_element_etype")) {
        String type;
        FemModel::GetStringValue(*elem.values, type, "native_element_etype");
        return String::Format("element %d (%s)", elem.id, type.CStr());
    }
    return String::Format("element %d (type %d)", elem.id, static_cast<int>(elem.type));
}

class Collector {
public:
    explicit Collector(const FemModel& model) : model_(model) {}

    void Node(int id, const String& user)
    {
        if (id <= 0 || held_.Contains(id)) return;
        if (!model_.nodes.Contains(id) && !model_.refNodes.Contains(id)) return;
        held_.Insert(id, user);
    }
    void Set(const String& name, const String& user)
    {
        if (name.IsEmpty()) return;
        const FemModel::IdSet* set = model_.FindNodeSet(name);
        if (set == nullptr) {
            // A reference node given by its number.
            bool digits = true;
            for (const char* c = name.CStr(); *c != '\0'; ++c) digits = digits && *c >= '0' && *c <= '9';
            if (digits) Node(std::atoi(name.CStr()), user);
            return;
        }
        List<int> ids;
        set->GetNodeIds(ids, true);
        for (const int id : ids) Node(id, user);
    }
    Dict<int, String> Take() { return std::move(held_); }

private:
    const FemModel& model_;
    Dict<int, String> held_;
};

bool InBox(const Vec3D& p, const Vec3D& lo, const Vec3D& hi)
{
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

[[noreturn]] void Refuse(int id, const String& user, const char* why)
{
    const String text = String::Format("node %d of %s cannot keep its id and place: %s", id, user.CStr(), why);
    KTools::Logger::Instance().Error("%s", text.CStr());
    throw ExceptionBase(kInsertFailed, text);
}

}  // namespace

Dict<int, String> NodesNamedOutsideSolids(const FemModel& model)
{
    Collector c(model);
    for (auto it = model.refNodes.Begin(); it.Valid(); it.Next()) c.Node(it.Key(), "a reference node");
    for (auto it = model.couplings.Begin(); it.Valid(); it.Next())
        c.Set(it.Value().refNode, String::Format("coupling %s (reference node)", it.Value().name.CStr()));
    for (auto it = model.rigidBodies.Begin(); it.Valid(); it.Next()) {
        const FemModel::RigidBody& body = it.Value();
        c.Set(body.refNode, String::Format("rigid body %d (reference node)", body.id));
        c.Set(body.tieNodeSet, String::Format("rigid body %d (tie nodes)", body.id));
        c.Set(body.pinNodeSet, String::Format("rigid body %d (pin nodes)", body.id));
    }
    for (auto it = model.otherElems.Begin(); it.Valid(); it.Next())
        for (const int n : it.Value().nodes) c.Node(n, ElemName(it.Value()));
    for (auto it = model.elems.Begin(); it.Valid(); it.Next()) {
        if (IsSolidType(it.Value().type)) continue;
        for (const int n : it.Value().nodes) c.Node(n, ElemName(it.Value()));
    }
    for (auto it = model.equations.Begin(); it.Valid(); it.Next())
        for (const int n : it.Value().nodes) c.Node(n, String::Format("equation %d", it.Key()));
    for (auto it = model.constraints.Begin(); it.Valid(); it.Next()) {
        const FemModel::Constraint& mpc = it.Value();
        const String user = String::Format("constraint %d", it.Key());
        for (const List<int>* list : {&mpc.nodes, &mpc.secondNodes, &mpc.thirdNodes})
            for (const int n : *list) c.Node(n, user);
    }
    return c.Take();
}

List<int> HeldFaceNodes(FemModel& model, const Dict<int, String>& held, const Vec3D& clearLo, const Vec3D& clearHi)
{
    List<int> out;
    if (held.Count() == 0) return out;
    const KTools::Set<int> solid = SolidNodes(model);
    Dict<int, List<FemModel::Face>> nodeFaces;
    model.MapNodesToExteriorFaces(nodeFaces);
    const auto inBox = [&](int id) {
        const FemModel::Node* node = model.FindNode(id);
        return node == nullptr || InBox(node->position, clearLo, clearHi);
    };
    KTools::Set<int> keep;
    for (auto it = held.Begin(); it.Valid(); it.Next()) {
        const int id = it.Key();
        if (!model.nodes.Contains(id) || !solid.Contains(id)) continue;  // carried as it is
        if (inBox(id)) Refuse(id, it.Value(), "it lies where the flaw's own mesh goes");
        const List<FemModel::Face>* faces = nodeFaces.Lookup(id);
        if (faces == nullptr || faces->Count() == 0)
            Refuse(id, it.Value(), "it lies inside the body, which is meshed anew");
        for (const FemModel::Face& face : *faces)
            for (const int n : face.nodes)
                if (inBox(n)) Refuse(id, it.Value(), "the faces round it reach where the flaw's own mesh goes");
        for (const FemModel::Face& face : *faces)
            for (const int n : face.nodes) keep.Insert(n);
    }
    for (auto it = keep.Begin(); it.Valid(); it.Next()) out.Append(it.Key());
    std::sort(out.begin(), out.end());
    return out;
}

List<int> MarkRetainedNodes(FemModel& model, const List<int>& ids)
{
    List<int> marked;
    for (const int id : ids) {
        FemModel::Node* node = model.FindNode(id);
        if (node == nullptr || (node->values && node->values.Contains(kRetainValue))) continue;
        FemModel::SetStringValue(node->values.Ensure(), kRetainValue, "yes");
        marked.Append(id);
    }
    return marked;
}

void CarryHeldNodes(FemModel& before, FemModel& cracked, const Dict<int, String>& held)
{
    if (held.Count() == 0) return;
    const KTools::Set<int> solid = SolidNodes(before);
    double size = 0.0;
    if (auto it = before.nodes.Begin(); it.Valid()) {
        Vec3D lo = it.Value().position, hi = lo;
        for (; it.Valid(); it.Next()) {
            const Vec3D& p = it.Value().position;
            lo = Vec3D(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
            hi = Vec3D(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
        }
        size = (hi - lo).Length();
    }
    const double tolerance = 1e-9 * size;
    for (auto it = held.Begin(); it.Valid(); it.Next()) {
        const int id = it.Key();
        const FemModel::Node* old = before.nodes.Lookup(id);
        if (old == nullptr) continue;  // a reference node: the transfer carries it
        const FemModel::Node* now = cracked.nodes.Lookup(id);
        if (solid.Contains(id)) {
            if (now == nullptr) Refuse(id, it.Value(), "the remesh did not keep it");
            if ((now->position - old->position).Length() > tolerance)
                Refuse(id, it.Value(), "the remesh moved it");
            continue;
        }
        if (now != nullptr) Refuse(id, it.Value(), "a node of the new mesh took its id");
        cracked.AddNodeRecord(id, *old);
    }
    cracked.derivedTablesCurrent = false;
}

}  // namespace KCore
