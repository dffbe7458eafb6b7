// Element, face and edge records of one model for the boundary-condition mapper, the node-use
// equality, and the local mesh sizes (spacings) that scale the mapper's search tolerances.
#include "coupling/map_bc/model_tools.hpp"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>
#include <vector>

#include "ktools/base/except.hpp"
#include "ktools/fem/elements/elem_class.hpp"
#include "ktools/fem/elements/surf_elem_class.hpp"

namespace KTools {

// ----- NodeUse -----

bool NodeUse::operator==(const NodeUse& other) const
{
    if (node != other.node || kind != other.kind) return false;
    if (kind == kPoint || kind == kRefNode) return true;
    const double d = dir1.Dot(other.dir1);
    if (kind == kFace) return d >= kFaceCos;
    if (kind == kEdge) {
        if (!HasSecondDir() && !other.HasSecondDir()) return d >= kEdgeCos;
        if (d >= kEdgeCos && dir2.Dot(other.dir2) >= kEdgeCos) return true;
        return dir1.Dot(other.dir2) >= kEdgeCos && dir2.Dot(other.dir1) >= kEdgeCos;
    }
    return false;
}

// ----- FemModelTools -----

int FemModelTools::ResolveNode(const FemModel::Elem& elem, int index)
{
    const int at = index >= 0 ? index : index + elem.nodes.Count();
    KEL_ASSERT(at >= 0 && at < elem.nodes.Count());
    return elem.nodes[at];
}

FemModelTools::ElemInfo FemModelTools::GetElemInfo(int elemId) const
{
    const FemModel::Elem* elem = model_->FindElem(elemId);
    KEL_ASSERT(elem != nullptr);
    ElemInfo info;
    info.numNodes = elem->nodes.Count();
    const ElemClass* cls = nullptr;
    if (elem->type >= FemModel::kTet4 && elem->type <= FemModel::kQuad8) {
        const SurfElemClass* unused = nullptr;
        FemModel::GetElemClass(elem->type, cls, unused);
    }
    info.elemClass = cls;
    for (int i = 0; i < elem->nodes.Count(); ++i) {
        const int id = elem->nodes[i];
        const FemModel::Node* node = model_->FindNode(id);
        // A node the model lacks (an absent mid-side node of an element as read) leaves the
        // element without a shape: no search interpolates through it.
        if (node == nullptr) info.elemClass = nullptr;
        const Vec3D p = node != nullptr ? node->position : (info.coords.Count() > 0 ? info.coords[0] : Vec3D());
        info.nodes.Append(id);
        info.coords.Append(p);
        if (i == 0) {
            info.boxMin = p;
            info.boxMax = p;
        } else {
            info.boxMin = {std::min(info.boxMin.x, p.x), std::min(info.boxMin.y, p.y), std::min(info.boxMin.z, p.z)};
            info.boxMax = {std::max(info.boxMax.x, p.x), std::max(info.boxMax.y, p.y), std::max(info.boxMax.z, p.z)};
        }
    }
    return info;
}

namespace {

// The element and its class for a face key; the class is null for types outside 0-11, and both
// are null for a key whose element the model holds in no table of solids (the face of a skin or
// shell that an element surface names): such a face has no nodes here, and its users skip it.
const FemModel::Elem* FaceElem(const FemModel& model, int faceKey, const ElemClass*& cls)
{
    const FemModel::Elem* elem = model.FindElem(FemModel::FaceKeyElemId(faceKey));
    cls = nullptr;
    if (elem != nullptr && elem->type >= FemModel::kTet4 && elem->type <= FemModel::kQuad8) {
        const SurfElemClass* unused = nullptr;
        FemModel::GetElemClass(elem->type, cls, unused);
    }
    return elem;
}

// `elem` may be null only where `cls` is.
void FillFaceNodes(const FemModel::Elem* elem, const ElemClass* cls, int faceKey, FemModelTools::FaceNodes& out)
{
    out.elem = FemModel::FaceKeyElemId(faceKey);
    out.face = FemModel::FaceKeyFaceIndex(faceKey);
    if (cls == nullptr) return;
    out.numNodes = cls->NumFaceNodes(out.face);
    out.numCorners = cls->NumFaceCorners(out.face);
    out.surfClass = FemModel::GetFaceClassOfType(elem->type, out.face);
    const int* row = cls->FaceNodes(out.face);
    for (int i = 0; i < out.numNodes; ++i) out.nodes.Append(FemModelTools::ResolveNode(*elem, row[i]));
}

// The face's nodes, and their points and coordinate systems when the model holds every one of
// them (false otherwise: a face with an absent mid-side node of an element as read keeps no
// points, and its users skip it).
bool FillFacePoints(const FemModel& model, const FemModel::Elem* elem, const ElemClass* cls, int faceKey,
                    FemModelTools::FaceInfo& out)
{
    FillFaceNodes(elem, cls, faceKey, out);
    if (cls == nullptr) return false;
    // One lookup per node: the points are taken as the nodes are found and dropped at the first
    // absent one.
    for (int i = 0; i < out.numNodes; ++i) {
        const FemModel::Node* node = model.FindNode(out.nodes[i]);
        if (node == nullptr) {
            out.coords.Clear();
            out.csys.Clear();
            return false;
        }
        out.coords.Append(node->position);
        out.csys.Append(node->coordSys);
    }
    return true;
}

// The spacing rule of one edge: straight |A - B|, curved the shorter half through M.
double OneEdgeSpacing(const Vec3D& a, const Vec3D& b, const Vec3D* mid)
{
    if (mid == nullptr) return (a - b).Length();
    return std::min((a - *mid).Length(), (b - *mid).Length());
}

}  // namespace

FemModelTools::FaceNodes FemModelTools::GetFaceNodes(int faceKey) const
{
    const ElemClass* cls = nullptr;
    const FemModel::Elem* elem = FaceElem(*model_, faceKey, cls);
    FaceNodes out;
    FillFaceNodes(elem, cls, faceKey, out);
    return out;
}

FemModelTools::FaceInfo FemModelTools::GetFaceInfo(int faceKey) const
{
    const ElemClass* cls = nullptr;
    const FemModel::Elem* elem = FaceElem(*model_, faceKey, cls);
    FaceInfo out;
    if (!FillFacePoints(*model_, elem, cls, faceKey, out)) return out;
    const List<Vec3D> normals = model_->FaceNormal(*elem, out.face);
    for (int i = 0; i < out.numNodes && i < normals.Count(); ++i) out.normals.Append(normals[i]);
    return out;
}

FemModelTools::FaceInfo FemModelTools::GetFacePoints(int faceKey) const
{
    const ElemClass* cls = nullptr;
    const FemModel::Elem* elem = FaceElem(*model_, faceKey, cls);
    FaceInfo out;
    FillFacePoints(*model_, elem, cls, faceKey, out);
    return out;
}

List<FemModelTools::EdgeId> FemModelTools::GetNodeEdges(int nodeId) const
{
    if (!model_->derivedTablesCurrent) model_->BuildNodeElemMap();
    List<EdgeId> result;
    const std::span<const int> elems = model_->nodeElemMap.Lookup(nodeId);
    if (elems.empty()) return result;
    Dict<EdgeId, int> seen;
    for (const int elemId : elems) {
        const FemModel::Elem* elem = model_->FindElem(elemId);
        if (elem == nullptr || elem->type > FemModel::kQuad8) continue;
        const ElemClass* cls = nullptr;
        const SurfElemClass* unused = nullptr;
        FemModel::GetElemClass(elem->type, cls, unused);
        if (cls == nullptr) continue;
        for (int e = 0; e < cls->NumEdges(); ++e) {
            const int* row = cls->EdgeNodes(e);
            const int a = ResolveNode(*elem, row[0]);
            const int b = ResolveNode(*elem, row[1]);
            if (a != nodeId && b != nodeId) continue;
            const EdgeId key{std::min(a, b), std::max(a, b)};
            if (seen.Insert(key, 0)) result.Append(key);
        }
    }
    return result;
}

FemModelTools::EdgeInfo FemModelTools::GetEdgeInfo(const EdgeId& key)
{
    if (const EdgeInfo* cached = edgeCache_.Lookup(key)) return *cached;
    EdgeInfo info;
    info.node1 = key.low;
    info.node2 = key.high;
    if (!model_->derivedTablesCurrent) model_->BuildNodeElemMap();
    bool found = false;
    {
        for (const int elemId : model_->nodeElemMap.Lookup(info.node1)) {
            const FemModel::Elem* elem = model_->FindElem(elemId);
            if (elem == nullptr || elem->type > FemModel::kQuad8) continue;
            const ElemClass* cls = nullptr;
            const SurfElemClass* unused = nullptr;
            FemModel::GetElemClass(elem->type, cls, unused);
            if (cls == nullptr) continue;
            for (int e = 0; e < cls->NumEdges() && !found; ++e) {
                const int* row = cls->EdgeNodes(e);
                const int a = ResolveNode(*elem, row[0]);
                const int b = ResolveNode(*elem, row[1]);
                if (!((a == info.node1 && b == info.node2) || (a == info.node2 && b == info.node1))) continue;
                found = true;
                if (row[2] >= 0) info.midNode = ResolveNode(*elem, row[2]);
            }
            if (found) break;
        }
    }
    auto fill = [&](int id, Vec3D& p, int& csys) {
        const FemModel::Node* node = id >= 0 ? model_->FindNode(id) : nullptr;
        if (node == nullptr) {
            p = Vec3D();
            csys = -1;
            return;
        }
        p = node->position;
        csys = node->coordSys;
    };
    fill(info.node1, info.p1, info.csys1);
    fill(info.node2, info.p2, info.csys2);
    fill(info.midNode, info.pMid, info.csysMid);
    info.dir = (info.p2 - info.p1).Normalized();
    edgeCache_.Insert(key, info);
    return info;
}

double FemModelTools::EdgeSpacing(const EdgeInfo& edge)
{
    return OneEdgeSpacing(edge.p1, edge.p2, edge.midNode >= 0 ? &edge.pMid : nullptr);
}

double FemModelTools::FaceSpacing(const FaceInfo& face)
{
    double result = DBL_MAX;
    if (face.surfClass == nullptr || face.coords.Count() < face.numNodes) return result;
    const int n = face.numNodes;
    auto at = [n](int index) { return index >= 0 ? index : index + n; };
    for (int e = 0; e < face.surfClass->NumEdges(); ++e) {
        const int* row = face.surfClass->EdgeNodes(e);
        const Vec3D* mid = row[2] >= 0 ? &face.coords[at(row[2])] : nullptr;
        result = std::min(result, OneEdgeSpacing(face.coords[at(row[0])], face.coords[at(row[1])], mid));
    }
    return result;
}

double FemModelTools::ElemSpacing(const ElemInfo& elem)
{
    double result = DBL_MAX;
    if (elem.elemClass == nullptr) return result;
    const int n = elem.numNodes;
    auto at = [n](int index) { return index >= 0 ? index : index + n; };
    for (int e = 0; e < elem.elemClass->NumEdges(); ++e) {
        const int* row = elem.elemClass->EdgeNodes(e);
        const int a = at(row[0]);
        const int b = at(row[1]);
        if (a < 0 || a >= n || b < 0 || b >= n) continue;
        const int m = row[2] >= 0 ? at(row[2]) : -1;
        const Vec3D* mid = (m >= 0 && m < n) ? &elem.coords[m] : nullptr;
        result = std::min(result, OneEdgeSpacing(elem.coords[a], elem.coords[b], mid));
    }
    return result;
}

// ----- Boundary spacing -----

namespace {

// The corner ids of a face, sorted; a three-corner face ends in -1.
struct FaceCornerKey {
    int ids[4] = {-1, -1, -1, -1};
    bool operator==(const FaceCornerKey& other) const
    {
        return ids[0] == other.ids[0] && ids[1] == other.ids[1] && ids[2] == other.ids[2] && ids[3] == other.ids[3];
    }
    std::int32_t HashCode() const
    {
        std::uint32_t h = 0;
        for (const int id : ids) h = h * 1000003u + static_cast<std::uint32_t>(id);
        return static_cast<std::int32_t>(h);
    }
};

}  // namespace

void FemModelTools::GetBoundarySpacing(Dict<int, double>& nodeSpacing, Dict<int, double>& faceSpacing,
                                       Dict<EdgeId, double>& edgeSpacing) const
{
    // Exterior faces are the corner sets met an odd number of times. Toggling each one in and out
    // of a table makes its walk order (which orders the three tables), but on a large model every
    // toggle misses the cache. So the faces are met in the same order, sorted by corner set, and
    // each set's last meeting settled at once; the table's growths are replayed on the count of
    // the toggles, and only the faces left enter it.
    struct Meeting {
        FaceCornerKey key;
        std::int64_t op;  ///< index of the toggle in element and face order
        int code;         ///< the face key
    };
    std::vector<Meeting> meetings;
    for (auto it = model_->elems.Begin(); it.Valid(); it.Next()) {
        const FemModel::Elem& elem = it.Value();
        if (elem.type > FemModel::kQuad8) continue;
        const ElemClass* cls = nullptr;
        const SurfElemClass* unused = nullptr;
        FemModel::GetElemClass(elem.type, cls, unused);
        if (cls == nullptr) continue;
        if (meetings.capacity() == 0)
            meetings.reserve(static_cast<std::size_t>(model_->elems.Count()) * static_cast<std::size_t>(cls->NumFaces()));
        for (int j = 0; j < cls->NumFaces(); ++j) {
            const int corners = cls->NumFaceCorners(j);
            if (corners < 3 || corners > 4) continue;
            const int* row = cls->FaceCorners(j);
            Meeting m;
            for (int k = 0; k < corners; ++k) m.key.ids[k] = ResolveNode(elem, row[k]);
            // Insertion sort of at most four ids.
            for (int a = 1; a < corners; ++a)
                for (int b = a; b > 0 && m.key.ids[b - 1] > m.key.ids[b]; --b) std::swap(m.key.ids[b - 1], m.key.ids[b]);
            m.op = static_cast<std::int64_t>(meetings.size());
            m.code = FemModel::FaceKey(elem.id, j);
            meetings.push_back(m);
        }
    }
    std::sort(meetings.begin(), meetings.end(), [](const Meeting& a, const Meeting& b) {
        for (int k = 0; k < 4; ++k)
            if (a.key.ids[k] != b.key.ids[k]) return a.key.ids[k] < b.key.ids[k];
        return a.op < b.op;
    });
    // A set's meetings alternate insert and removal: the removals are marked by toggle index,
    // and a set met an odd number of times is left with its last meeting.
    std::vector<char> removes(meetings.size(), 0);
    std::vector<Meeting> left;
    for (std::size_t k = 0; k < meetings.size();) {
        std::size_t end = k + 1;
        while (end < meetings.size() && meetings[end].key == meetings[k].key) ++end;
        for (std::size_t r = k + 1; r < end; r += 2) removes[static_cast<std::size_t>(meetings[r].op)] = 1;
        if ((end - k) % 2 == 1) left.push_back(meetings[end - 1]);
        k = end;
    }
    std::vector<Meeting>().swap(meetings);
    std::sort(left.begin(), left.end(), [](const Meeting& a, const Meeting& b) { return a.op < b.op; });
    Dict<FaceCornerKey, int>::GrowthReplay run;
    for (const char removal : removes) {
        if (removal != 0) run.Remove();
        else run.Insert();
    }
    std::vector<char>().swap(removes);
    std::vector<std::int64_t> ops(left.size());
    std::vector<FaceCornerKey> keys(left.size());
    std::vector<int> codes(left.size());
    for (std::size_t k = 0; k < left.size(); ++k) {
        ops[k] = left[k].op;
        keys[k] = left[k].key;
        codes[k] = left[k].code;
    }
    std::vector<Meeting>().swap(left);
    Dict<FaceCornerKey, int> odd;
    odd.InsertLeftAfter(run, ops.data(), keys.data(), codes.data(), static_cast<int>(keys.size()));
    auto lower = [](auto& table, const auto& key, double x) {
        if (double* held = table.Lookup(key)) {
            if (x < *held) *held = x;
        } else {
            table.Insert(key, x);
        }
    };
    for (auto it = odd.Begin(); it.Valid(); it.Next()) {
        const int code = it.Value();
        const FaceInfo face = GetFacePoints(code);
        // A face with a node the model lacks has no points to measure.
        if (face.surfClass == nullptr || face.coords.Count() < face.numNodes) continue;
        const double x = FaceSpacing(face);
        faceSpacing.Insert(code, x);
        for (int i = 0; i < face.numNodes; ++i) lower(nodeSpacing, face.nodes[i], x);
        const int n = face.numNodes;
        for (int e = 0; e < face.surfClass->NumEdges(); ++e) {
            const int* row = face.surfClass->EdgeNodes(e);
            const int a = face.nodes[row[0] >= 0 ? row[0] : row[0] + n];
            const int b = face.nodes[row[1] >= 0 ? row[1] : row[1] + n];
            lower(edgeSpacing, EdgeId{std::min(a, b), std::max(a, b)}, x);
        }
    }
}

}  // namespace KTools
