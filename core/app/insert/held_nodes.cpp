// The nodes something other than a solid element names, through an insertion: held in place on
// the body's surface, carried when no solid uses them, refused where the remesh cannot keep them.
#include "core/app/insert/held_nodes.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "core/app/insert/deck_words.hpp"
#include "core/app/insert/flaw_insertion.hpp"
#include "core/app/kel_core.hpp"
#include "coupling/map_bc/map_bc.hpp"
#include "ktools/fem/constraint.hpp"
#include "ktools/fem/elements/elem_class.hpp"
#include "ktools/fem/faces/elem_faces.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/fem/model_value_names.hpp"
#include "translators/common/constraints_without_form.hpp"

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

[[noreturn]] void RefuseElem(const FemModel::Elem& elem, const char* why)
{
    const String text = String::Format("%s cannot be carried into the cracked model: %s", ElementDeckWord(elem).CStr(), why);
    KTools::Logger::Instance().Error("%s", text.CStr());
    throw ExceptionBase(kInsertFailed, text);
}

// Why a node a solid uses cannot hold its faces against the remesh; null when it can.
const char* WhyNotHeld(const FemModel& model, const Dict<int, List<FemModel::Face>>& nodeFaces, int id,
                       const Vec3D& clearLo, const Vec3D& clearHi)
{
    const auto inBox = [&](int node) {
        const FemModel::Node* found = model.FindNode(node);
        return found == nullptr || InBox(found->position, clearLo, clearHi);
    };
    if (inBox(id)) return "it lies where the flaw's own mesh goes";
    const List<FemModel::Face>* faces = nodeFaces.Lookup(id);
    if (faces == nullptr || faces->Count() == 0) return "it lies inside the body, which is meshed anew";
    for (const FemModel::Face& face : *faces)
        for (const int n : face.nodes)
            if (inBox(n)) return "the faces round it reach where the flaw's own mesh goes";
    return nullptr;
}

// An element whose node list is that of a face (3, 4, 6 or 8 nodes; more than four: the first
// half are corners).
bool FaceSized(const FemModel::Elem& elem)
{
    const int n = elem.nodes.Count();
    return n == 3 || n == 4 || n == 6 || n == 8;
}

int CornerCount(int nodeCount) { return nodeCount > FemModel::Face::kMaxCorners ? nodeCount / 2 : nodeCount; }

// The element's nodes round its boundary: corner, the midside node after it, next corner...
std::vector<Vec3D> Ring(const FemModel& model, const List<int>& nodes)
{
    const int corners = CornerCount(nodes.Count());
    const bool midsides = nodes.Count() > corners;
    std::vector<Vec3D> ring;
    for (int i = 0; i < corners; ++i) {
        if (const FemModel::Node* node = model.FindNode(nodes[i])) ring.push_back(node->position);
        if (midsides)
            if (const FemModel::Node* node = model.FindNode(nodes[corners + i])) ring.push_back(node->position);
    }
    return ring;
}

Vec3D Centre(const std::vector<Vec3D>& ring)
{
    Vec3D sum;
    for (const Vec3D& p : ring) sum = sum + p;
    return ring.empty() ? sum : sum * (1.0 / static_cast<double>(ring.size()));
}

// Area vector of the ring, as triangles fanned from its centre: the area of a flat face whose
// midside nodes lie on straight sides, and its normal.
Vec3D AreaVector(const std::vector<Vec3D>& ring)
{
    const Vec3D g = Centre(ring);
    Vec3D sum;
    for (std::size_t i = 0; i < ring.size(); ++i)
        sum = sum + (ring[i] - g).Cross(ring[(i + 1) % ring.size()] - g) * 0.5;
    return sum;
}

// Whether p lies on one of the ring's fan triangles, within tolerance of its plane and its sides.
bool OnRing(const std::vector<Vec3D>& ring, const Vec3D& p, double tolerance)
{
    const Vec3D g = Centre(ring);
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const Vec3D& a = ring[i];
        const Vec3D& b = ring[(i + 1) % ring.size()];
        const Vec3D n = (a - g).Cross(b - g);
        const double twiceArea = n.Length();
        if (twiceArea <= 0.0) continue;
        const Vec3D unit = n * (1.0 / twiceArea);
        if (std::fabs((p - g).Dot(unit)) > tolerance) continue;
        // Signed areas of the sub-triangles over the triangle's: all at least -slack.
        const double slack = tolerance * ((a - g).Length() + (b - g).Length() + (b - a).Length());
        const double u = (a - p).Cross(b - p).Dot(unit);
        const double v = (b - p).Cross(g - p).Dot(unit);
        const double w = (g - p).Cross(a - p).Dot(unit);
        if (u >= -slack && v >= -slack && w >= -slack) return true;
    }
    return false;
}

// ----- The skin of an old one's kind on a new face -----
//
// A new face lists its corners, then the midside node after each corner. Each format has its
// own forms of a skin by the face's shape, and keeps the element's deck data its own way: an
// ABAQUS skin names its type, a NASTRAN card keeps its fields as read (grids among them), an
// ANSYS shell writes a triangle as a quadrilateral whose third corner comes twice.

constexpr const char* kNastranCard = "native_element_type";
constexpr const char* kNastranFields = "native_element_fields";
constexpr const char* kAnsysType = "native_element_et";

// The ABAQUS type names of one kind of skin by node count 3, 4, 6, 8 (null: none of that shape).
struct SkinKind {
    const char* names[4];
};
constexpr SkinKind kAbaqusSkinKinds[] = {
    {{"SFM3D3", "SFM3D4", "SFM3D6", "SFM3D8"}}, {{"SFM3D3", "SFM3D4R", "SFM3D6", "SFM3D8R"}},
    {{"M3D3", "M3D4", "M3D6", "M3D8"}},         {{"M3D3", "M3D4R", "M3D6", "M3D8R"}},
    {{"CPS3", "CPS4", "CPS6", "CPS8"}},         {{"CPS3", "CPS4R", "CPS6", "CPS8R"}},
    {{"CPE3", "CPE4", "CPE6", "CPE8"}},         {{"CPE3", "CPE4R", "CPE6", "CPE8R"}},
    {{"S3", "S4", "S6", "S8R"}},                {{"S3R", "S4R", "S6", "S8R"}},
    {{"S3RS", "S4RS", nullptr, nullptr}},       {{"STRI3", "S4R5", "STRI65", "S8R5"}},
    {{"R3D3", "R3D4", nullptr, nullptr}},
};

int SlotOf(int nodeCount) { return nodeCount == 3 ? 0 : nodeCount == 4 ? 1 : nodeCount == 6 ? 2 : nodeCount == 8 ? 3 : -1; }

// The NASTRAN shell cards by their layout of fields (as the reader keeps them, eight a line,
// the card's id first): where its grids, its material angle or coordinate system, its offset,
// its thickness flag and its corner thicknesses stand.
struct NastranShell {
    const char* card;
    int grids;
    int theta, zoffs, tflag, thickness;  // the corner thicknesses run on for one per corner
    const char* family;                  // cards of one family share it
};
constexpr NastranShell kNastranShells[] = {
    {"CTRIA3", 3, 5, 6, 10, 11, "CQUAD4"}, {"CQUAD4", 4, 6, 7, 9, 10, "CQUAD4"},
    {"CTRIAR", 3, 5, 6, 10, 11, "CQUADR"}, {"CQUADR", 4, 6, 7, 9, 10, "CQUADR"},
    {"CTRIA6", 6, 8, 9, 13, 10, "CQUAD8"}, {"CQUAD8", 8, 14, 15, 16, 10, "CQUAD8"},
};

const NastranShell* NastranShellOf(const String& card)
{
    for (const NastranShell& shell : kNastranShells)
        if (card == shell.card) return &shell;
    return nullptr;
}

// The ANSYS shells and surface elements whose triangle is their quadrilateral with the third
// corner given again (K = L; with midside nodes, K = L = O).
bool AnsysTriangleByRepeat(int type)
{
    for (const int known : {41, 43, 63, 93, 154, 181, 281})
        if (type == known) return true;
    return false;
}

String FieldOf(const List<String>& fields, int at) { return at < fields.Count() ? KTools::TrimBlanks(fields[at]) : String(); }

// A real in a NASTRAN field ("1.5", ".5", "2.1+5", "-3.-2"); false when the text is none.
bool NastranReal(const String& text, double& value)
{
    std::string s(text.CStr());
    // An exponent without its letter: a sign after the first digit or point.
    for (std::size_t i = 1; i < s.size(); ++i)
        if ((s[i] == '+' || s[i] == '-') && s[i - 1] != 'E' && s[i - 1] != 'e' && s[i - 1] != 'D' && s[i - 1] != 'd') {
            s.insert(i, 1, 'E');
            break;
        }
    for (char& c : s)
        if (c == 'D' || c == 'd') c = 'E';
    char* end = nullptr;
    value = std::strtod(s.c_str(), &end);
    return !s.empty() && end != nullptr && *end == '\0';
}

// Why no skin of the old one's type stands on a face of `count` nodes.
String NoForm(int count)
{
    return count == 3 || count == 6
               ? String::Format("its type has no triangle form for the new %d-node triangular faces", count)
               : String::Format("its type has no form on the new %d-node faces", count);
}

// The skin of the kind of `old` on a new face of `nodes` (face order, `corners` corners first)
// in `skin`, all but its id; false, with the reason in `why`, when none can stand there.
bool SkinOnFace(const FemModel::Elem& old, const List<int>& nodes, int corners, FemModel::Elem& skin, String& why)
{
    skin = old;
    const int count = nodes.Count();
    const char* text = nullptr;
    if (old.values.FindString(kNastranCard, text)) {
        const NastranShell* was = NastranShellOf(String(text));
        const NastranShell* now = nullptr;
        for (const NastranShell& shell : kNastranShells)
            if (was != nullptr && shell.grids == count && String(shell.family) == was->family) now = &shell;
        if (now == nullptr) {
            why = NoForm(count);
            return false;
        }
        const List<String>* kept = old.values ? FemModel::GetStringListValue(*old.values, kNastranFields) : nullptr;
        const List<String> fields = kept != nullptr ? *kept : List<String>();
        // An angle from the element's own first side would turn with the new sides; a
        // coordinate system (an integer) or no angle stays what it was.
        const String theta = FieldOf(fields, was->theta);
        double angle = 0.0;
        if (theta.Find('.') >= 0 && (!NastranReal(theta, angle) || angle != 0.0)) {
            why = String::Format("its material angle THETA %s is measured from its own first side, which the new "
                                 "faces do not keep",
                                 theta.CStr());
            return false;
        }
        // Corner thicknesses: all blank (the property's) or one value for every corner.
        const int oldCorners = was->grids > 4 ? was->grids / 2 : was->grids;
        String thickness;
        for (int i = 0; i < oldCorners; ++i) {
            const String t = FieldOf(fields, was->thickness + i);
            double a = 0.0, b = 0.0;
            if (i == 0) thickness = t;
            else if (!(t == thickness) && !(NastranReal(t, a) && NastranReal(thickness, b) && a == b)) {
                why = String::Format("its corner thicknesses differ (%s, %s), which no new face keeps",
                                     thickness.CStr(), t.CStr());
                return false;
            }
        }
        List<String> out;
        const int last = std::max({now->theta, now->zoffs, now->tflag, now->thickness + (count > 4 ? count / 2 : count) - 1});
        for (int i = 0; i <= last; ++i) out.Append(String());
        out[0] = FieldOf(fields, 0);
        out[1] = FieldOf(fields, 1);
        for (int i = 0; i < count; ++i) out[2 + i] = String::Format("%d", nodes[i]);
        out[now->theta] = theta;
        out[now->zoffs] = FieldOf(fields, was->zoffs);
        out[now->tflag] = FieldOf(fields, was->tflag);
        for (int i = 0; i < (count > 4 ? count / 2 : count); ++i) out[now->thickness + i] = thickness;
        while (out.Count() > 2 + count && out[out.Count() - 1].IsEmpty()) out.Remove(out.Count() - 1);
        skin.nodes = nodes;
        FemModel::SetStringValue(skin.values.Ensure(), kNastranCard, now->card);
        FemModel::SetStringListValue(skin.values.Ensure(), kNastranFields, out);
        return true;
    }
    int ansysType = 0;
    if (old.values.FindInt(kAnsysType, ansysType)) {
        const int oldCount = old.nodes.Count();
        List<int> ansysNodes;
        if (count == oldCount) {
            ansysNodes = nodes;
        } else if (AnsysTriangleByRepeat(ansysType) && corners == 3 && (count == 3 || count == 6) &&
                   oldCount == (count == 3 ? 4 : 8)) {
            // I, J, K, K (and, with midsides, M on IJ, N on JK, K again, P on KI).
            for (const int i : {0, 1, 2, 2}) ansysNodes.Append(nodes[i]);
            if (count == 6)
                for (const int i : {3, 4, 2, 5}) ansysNodes.Append(nodes[i]);
        } else {
            why = NoForm(count);
            return false;
        }
        skin.nodes = ansysNodes;
        return true;
    }
    // ABAQUS, or a model no deck named: the type of the kind with the new face's node count.
    String type;
    if (old.values.FindString(ModelValueNames::kNativeEtype, text)) type = String(text).ToUpper();
    skin.nodes = nodes;
    if (count == old.nodes.Count()) return true;
    const int slot = SlotOf(count);
    String newType;
    for (const SkinKind& kind : kAbaqusSkinKinds)
        for (const char* name : kind.names)
            if (newType.IsEmpty() && slot >= 0 && name != nullptr && type == name && kind.names[slot] != nullptr)
                newType = kind.names[slot];
    if (newType.IsEmpty()) {
        why = NoForm(count);
        return false;
    }
    FemModel::SetStringValue(skin.values.Ensure(), ModelValueNames::kNativeEtype, newType);
    return true;
}

}  // namespace

Dict<int, String> NodesNamedOutsideSolids(const FemModel& model, const List<int>& released)
{
    KTools::Set<int> unheld;
    for (const int id : released) unheld.Insert(id);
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
        if (!unheld.Contains(it.Key()))
            for (const int n : it.Value().nodes) c.Node(n, ElementDeckWord(it.Value()));
    for (auto it = model.elems.Begin(); it.Valid(); it.Next()) {
        if (IsSolidType(it.Value().type)) continue;
        for (const int n : it.Value().nodes) c.Node(n, ElementDeckWord(it.Value()));
    }
    for (auto it = model.equations.Begin(); it.Valid(); it.Next())
        for (const int n : it.Value().nodes) c.Node(n, DeckConstraints::EquationWord(it.Value(), it.Key()));
    // A coupled set is written back as the lines it was read from, which name its nodes by id.
    for (auto it = model.coupledNodeSets.Begin(); it.Valid(); it.Next()) {
        const FemModel::CoupledNodeSet& cp = it.Value();
        const String user = String::Format("CP %d", it.Key());
        for (const String* name : {&cp.nodeSet, &cp.lowNodeSet, &cp.highNodeSet}) c.Set(*name, user);
    }
    if (model.modelValues.Contains(ModelValueNames::kNodesNamedByKeptText))
        if (const List<String>* kept = FemModel::GetStringListValue(model.modelValues, ModelValueNames::kNodesNamedByKeptText))
            for (const String& entry : *kept) {
                const int space = entry.Find(' ');
                c.Node(std::atoi(entry.CStr()), String::Format("a %s command kept as text", entry.Substring(space + 1, -1).CStr()));
            }
    for (auto it = model.constraints.Begin(); it.Valid(); it.Next()) {
        const FemModel::Constraint& mpc = it.Value();
        const String user = DeckConstraints::RecordWord(mpc);
        for (const List<int>* list : {&mpc.nodes, &mpc.secondNodes, &mpc.thirdNodes})
            for (const int n : *list) c.Node(n, user);
    }
    return c.Take();
}

List<int> HeldFaceNodes(FemModel& model, const Dict<int, String>& held, const Vec3D& clearLo, const Vec3D& clearHi)
{
    List<int> out;
    if (held.Count() == 0) return out;
    const KTools::Set<int> solid = KTools::SolidElementNodes(model);
    Dict<int, List<FemModel::Face>> nodeFaces;
    model.MapNodesToExteriorFaces(nodeFaces);
    KTools::Set<int> keep;
    for (auto it = held.Begin(); it.Valid(); it.Next()) {
        const int id = it.Key();
        if (!model.nodes.Contains(id) || !solid.Contains(id)) continue;  // carried as it is
        if (const char* why = WhyNotHeld(model, nodeFaces, id, clearLo, clearHi)) Refuse(id, it.Value(), why);
        for (const FemModel::Face& face : *nodeFaces.Lookup(id))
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

namespace {

// The diagonal of the box round every node of `model` (0 for a model without nodes): the scale
// of the places a kept node must keep.
double BoxDiagonal(const FemModel& model)
{
    auto it = model.nodes.Begin();
    if (!it.Valid()) return 0.0;
    Vec3D lo = it.Value().position, hi = lo;
    for (; it.Valid(); it.Next()) {
        const Vec3D& p = it.Value().position;
        lo = Vec3D(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
        hi = Vec3D(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
    }
    return (hi - lo).Length();
}

}  // namespace

void CarryHeldNodes(FemModel& before, FemModel& cracked, const Dict<int, String>& held)
{
    if (held.Count() == 0) return;
    const KTools::Set<int> solid = KTools::SolidElementNodes(before);
    const double tolerance = 1e-9 * BoxDiagonal(before);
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

List<int> SkinsLeftToTheRemesh(const FemModel& model, const Vec3D& clearLo, const Vec3D& clearHi)
{
    List<int> out;
    // The exterior faces take every face of every solid element: a model without an element of
    // a face's size has no skin to look for.
    bool anySkin = false;
    for (auto it = model.otherElems.Begin(); it.Valid() && !anySkin; it.Next()) anySkin = FaceSized(it.Value());
    if (!anySkin) return out;
    Dict<int, List<FemModel::Face>> nodeFaces;
    model.MapNodesToExteriorFaces(nodeFaces);
    // A skin lies on an exterior face when a face round its first node (a corner) has its corners.
    const auto onExterior = [&](const FemModel::Elem& elem) {
        const List<FemModel::Face>* faces = nodeFaces.Lookup(elem.nodes[0]);
        if (faces == nullptr) return false;
        const FemModel::Face skin(elem.nodes.Count(), elem.nodes, 0);
        for (const FemModel::Face& face : *faces)
            if (face == skin) return true;
        return false;
    };
    for (auto it = model.otherElems.Begin(); it.Valid(); it.Next()) {
        const FemModel::Elem& elem = it.Value();
        if (!FaceSized(elem) || !onExterior(elem)) continue;
        bool held = true;
        for (const int n : elem.nodes) held = held && WhyNotHeld(model, nodeFaces, n, clearLo, clearHi) == nullptr;
        if (!held) out.Append(it.Key());
    }
    std::sort(out.begin(), out.end());
    return out;
}

void CarrySolidTableNonSolids(const FemModel& before, FemModel& cracked)
{
    for (auto it = before.elems.Begin(); it.Valid(); it.Next()) {
        const FemModel::Elem& elem = it.Value();
        if (IsSolidType(elem.type)) continue;
        if (cracked.elems.Contains(it.Key()) || cracked.otherElems.Contains(it.Key()))
            RefuseElem(elem, "an element of the new mesh took its id");
        cracked.AddElemRecord(it.Key(), elem);
    }
}

void RebuildSkins(const FemModel& before, FemModel& cracked, const List<int>& skins)
{
    if (skins.Count() == 0) return;
    const double tolerance = 1e-9 * BoxDiagonal(before);

    Dict<FemModel::Face, FemModel::Face> exterior;
    cracked.CollectElemFaces(exterior);
    // The exterior faces in element and face order, so that the new ids come the same each time.
    std::vector<const FemModel::Face*> faces;
    for (auto it = exterior.Begin(); it.Valid(); it.Next()) faces.push_back(&it.Value());
    std::sort(faces.begin(), faces.end(), [](const FemModel::Face* a, const FemModel::Face* b) {
        return a->elemId != b->elemId ? a->elemId < b->elemId : a->faceIndex < b->faceIndex;
    });
    std::vector<bool> taken(faces.size(), false);
    std::vector<Vec3D> centroids;
    for (const FemModel::Face* face : faces) {
        Vec3D sum;
        for (int i = 0; i < face->cornerCount; ++i) sum = sum + cracked.FindNode(face->nodes[i])->position;
        centroids.push_back(sum * (1.0 / face->cornerCount));
    }

    int nextId = std::max(cracked.highestIds.elem, before.highestIds.elem);
    const Dict<int, FemModel::Elem>* tables[] = {&before.elems, &before.otherElems, &cracked.elems, &cracked.otherElems};
    for (const Dict<int, FemModel::Elem>* table : tables)
        for (auto it = table->Begin(); it.Valid(); it.Next()) nextId = std::max(nextId, it.Key());

    // Each skin the remesh did not keep takes the new faces whose centroids lie on its face.
    // The remesh need not keep the sides between skins of one kind (type, element set,
    // section): the new faces of a kind cover the old ones together.
    struct Rebuild {
        const FemModel::Elem* old;
        Vec3D area;
        std::vector<std::size_t> faces;
    };
    std::vector<Rebuild> rebuilds;
    Dict<String, Vec3D> coverOfKind;  // (old area, new area, 0) per kind
    List<String> kinds;
    const auto kindOf = [](const FemModel::Elem& elem) {
        String set;
        if (elem.values && elem.values->Contains("native_element_elset"))
            FemModel::GetStringValue(*elem.values, set, "native_element_elset");
        return String::Format("%s|%s|%d", ElementTypeWord(elem).CStr(), set.CStr(), elem.section);
    };
    for (const int id : skins) {
        const FemModel::Elem* old = before.otherElems.Lookup(id);
        if (old == nullptr) continue;
        cracked.otherElems.Remove(id);  // the transfer's copy: it comes back below as it is, or rebuilt
        // A face the remesh kept, its nodes in place, keeps its skin.
        bool kept = exterior.Contains(FemModel::Face(old->nodes.Count(), old->nodes, 0));
        for (const int n : old->nodes) {
            const FemModel::Node* was = before.FindNode(n);
            const FemModel::Node* now = cracked.nodes.Lookup(n);
            kept = kept && was != nullptr && now != nullptr && (now->position - was->position).Length() <= tolerance;
        }
        if (kept) {
            cracked.AddOtherElemRecord(id, *old);
            continue;
        }
        const std::vector<Vec3D> ring = Ring(before, old->nodes);
        Rebuild rebuild{old, AreaVector(ring), {}};
        double covered = 0.0;
        for (std::size_t f = 0; f < faces.size(); ++f) {
            if (taken[f] || !OnRing(ring, centroids[f], tolerance)) continue;
            taken[f] = true;
            rebuild.faces.push_back(f);
            covered += AreaVector(Ring(cracked, faces[f]->nodes)).Length();
        }
        const String kind = kindOf(*old);
        if (!coverOfKind.Contains(kind)) {
            coverOfKind.Insert(kind, Vec3D());
            kinds.Append(kind);
        }
        Vec3D& cover = *coverOfKind.Lookup(kind);
        cover.x += rebuild.area.Length();
        cover.y += covered;
        rebuilds.push_back(std::move(rebuild));
    }
    for (const String& kind : kinds) {
        const Vec3D& cover = *coverOfKind.Lookup(kind);
        if (std::fabs(cover.y - cover.x) <= 1e-9 * cover.x) continue;
        for (const Rebuild& rebuild : rebuilds)
            if (kindOf(*rebuild.old) == kind)
                RefuseElem(*rebuild.old, cover.y == 0.0 ? "no face of the new mesh lies on its face"
                                                         : "the faces of the new mesh on its skin do not cover it");
    }

    // Every new skin is made before any goes in: a skin refused leaves the model as it was.
    struct NewSkin {
        int oldId;
        FemModel::Elem elem;
    };
    std::vector<NewSkin> made;
    for (const Rebuild& rebuild : rebuilds) {
        const FemModel::Elem* old = rebuild.old;
        const bool cornersOnly = old->nodes.Count() == CornerCount(old->nodes.Count());
        for (const std::size_t f : rebuild.faces) {
            const FemModel::Face& face = *faces[f];
            const int corners = face.cornerCount;
            List<int> nodes;
            for (int i = 0; i < corners; ++i) nodes.Append(face.nodes[i]);
            if (!cornersOnly)
                for (int i = corners; i < face.nodes.Count(); ++i) nodes.Append(face.nodes[i]);
            // Facing the way the old one faced: reversed, corner 0 stays and the rest run back.
            if (AreaVector(Ring(cracked, nodes)).Dot(rebuild.area) < 0.0) {
                List<int> reversed;
                reversed.Append(nodes[0]);
                for (int i = corners - 1; i >= 1; --i) reversed.Append(nodes[i]);
                if (nodes.Count() > corners)
                    for (int i = corners - 1; i >= 0; --i) reversed.Append(nodes[corners + i]);
                nodes = reversed;
            }
            NewSkin skin{old->id, FemModel::Elem()};
            String why;
            if (!SkinOnFace(*old, nodes, corners, skin.elem, why)) RefuseElem(*old, why.CStr());
            made.push_back(std::move(skin));
        }
    }
    for (NewSkin& skin : made) {
        FemModel::Elem* added = cracked.AddOtherElemRecord(++nextId, skin.elem);
        // A NASTRAN card keeps its id among its fields too.
        if (added->values && added->values->Contains(kNastranFields))
            if (List<String>* fields = FemModel::GetStringListValue(*added->values, kNastranFields))
                if (fields->Count() > 0) (*fields)[0] = String::Format("%d", nextId);
        for (auto it = cracked.elemSets.Begin(); it.Valid(); it.Next())
            if (it.Value().Contains(skin.oldId)) it.Value().AddId(nextId);
    }
    for (const Rebuild& rebuild : rebuilds) {
        List<int> setsOfOld;
        for (auto it = cracked.elemSets.Begin(); it.Valid(); it.Next())
            if (it.Value().Contains(rebuild.old->id)) setsOfOld.Append(it.Key());
        for (const int set : setsOfOld) cracked.elemSets.Lookup(set)->RemoveId(rebuild.old->id);
    }
    cracked.derivedTablesCurrent = false;
}

}  // namespace KCore
