#include "ktools/topology/mesh_topology.hpp"

#include <algorithm>
#include <cmath>

#include "ktools/base/except.hpp"
#include "ktools/base/hash_mix.hpp"

namespace KTools {

namespace {

// Keys beyond this magnitude (cos of half the angle) put a face on the queried face's own
// half-plane: the two coincide, as the faces of a crack do.
constexpr double kCoincidentKey = 0.9999999999;
// Keys closer than this are the same angle for the choice between faces.
constexpr double kTieKey = 1e-10;

// The bit of a face's creator byte that says a second element came to the face.
constexpr std::uint8_t kJoined = 0x80;

// The number of an element table: 0 tetrahedron, 1 pyramid, 2 wedge, 3 hexahedron.
int ShapeNumber(const ElementTopology& shape)
{
    if (&shape == &kTetTopology) return 0;
    if (&shape == &kPyramidTopology) return 1;
    if (&shape == &kWedgeTopology) return 2;
    return 3;
}


// Whether the face runs from s to t in its cyclic corner order; true when s is not a corner.
// All corners of the face take part, so the closing edge of a quadrilateral (third corner to
// fourth and back to the first) is judged by the face's real cycle.
bool RunsForward(const MeshTopo3D::FaceRecord& face, int s, int t)
{
    for (int k = 0; k < face.count; ++k) {
        if (face.corners[k] == s) return face.corners[(k + 1) % face.count] == t;
    }
    return true;
}

bool HasSlot(const MeshTopo3D::FaceRecord& face, int element)
{
    return face.back == element || face.front == element;
}

// Whether two faces have an element in common (-1, no element, counts as one).
bool ShareElement(const MeshTopo3D::FaceRecord& p, const MeshTopo3D::FaceRecord& q)
{
    return HasSlot(q, p.back) || HasSlot(q, p.front);
}

// Where a face coincident with face c goes: true for `after`, false for `before`. It goes to
// the side of c that its empty slot (the marker X) faces, read from the two faces' directions
// along the edge.
bool CoincidentGoesAfter(const MeshTopo3D::FaceRecord& c, const MeshTopo3D::FaceRecord& g, int s, int t)
{
    int marker = -1;
    if (!(HasSlot(c, -1) && HasSlot(g, -1)) && HasSlot(c, -2) && HasSlot(g, -2)) marker = -2;
    const bool cForward = RunsForward(c, s, t);
    const bool gForward = RunsForward(g, s, t);
    if (cForward && !gForward) return c.back == marker && g.back == marker;
    if (!cForward && gForward) return !(c.back == marker && g.back == marker);
    if (cForward && gForward) return c.back == marker && g.front == marker;
    return !(c.back == marker && g.back == marker);
}

}  // namespace

MeshTopo3D::MeshTopologyError::MeshTopologyError(Reason reason, int faceId, int elementId)
    : TextError("bad mesh topology"), reason_(reason), faceId_(faceId), elementId_(elementId)
{
}

void MeshTopo3D::SetCoordinateSource(CoordinateFunction function, void* userData)
{
    coordinates_ = function;
    coordinateData_ = userData;
}

MeshTopo3D::FaceRecord* MeshTopo3D::NewRecord()
{
    const auto index = static_cast<std::size_t>(lastFaceId_);
    if (index == blocks_.size() * kRecordsPerBlock) blocks_.push_back(std::make_unique<RecordBlock>());
    return &blocks_.back()->records[index % kRecordsPerBlock];
}

// Faces are homed by a mix of all four corners (the one rule of every face table): a home taken
// from a sum of corner ids crowds the many faces that share a sum onto one chain, the more so
// when the corners are numbered first.
std::size_t MeshTopo3D::FaceSlot(const FaceKey& key, std::uint64_t hash) const
{
    const std::size_t mask = faceSlots_.size() - 1;
    const std::uint64_t tag = hash >> 32 << 32;
    for (std::size_t i = static_cast<std::size_t>(hash) & mask;; i = (i + 1) & mask) {
        const std::uint64_t slot = faceSlots_[i];
        if (slot == 0) return i;
        if ((slot >> 32 << 32) != tag) continue;
        const FaceRecord& face = Record(static_cast<int>(slot & 0xffffffffu));
        if (FaceKey::Of(face.corners, face.count) == key) return i;
    }
}

// Twice the slots, refilled from the records in face-id order: the records are read front to
// back and only the slots are reached at random. The old slots go first, so the table never
// needs room for both.
void MeshTopo3D::GrowFaceSlots()
{
    const std::size_t size = faceSlots_.empty() ? 64 : 2 * faceSlots_.size();
    faceSlots_ = std::vector<std::uint64_t>();
    faceSlots_.assign(size, 0);
    for (int id = 1; id <= lastFaceId_; ++id) {
        const FaceRecord& face = Record(id);
        const FaceKey key = FaceKey::Of(face.corners, face.count);
        const std::uint64_t hash = MixCorners(key.ids);
        faceSlots_[FaceSlot(key, hash)] = (hash >> 32 << 32) | static_cast<std::uint32_t>(id);
    }
}

Vec3D MeshTopo3D::Position(int nodeId) const
{
    return coordinates_ != nullptr ? coordinates_(nodeId, coordinateData_) : Vec3D();
}

// Edges are homed by a mix of both node ids: the sum of the two, like a sum of face corners,
// is shared by many edges of a mesh.
std::size_t MeshTopo3D::EdgeSlotOf(int s, int t) const
{
    const std::size_t mask = edgeSlots_.size() - 1;
    const std::uint64_t pair =
        (static_cast<std::uint64_t>(static_cast<std::uint32_t>(s)) << 32) | static_cast<std::uint32_t>(t);
    for (std::size_t i = static_cast<std::size_t>(MixBits64(pair)) & mask;; i = (i + 1) & mask) {
        const EdgeSlot& slot = edgeSlots_[i];
        if (slot.head < 0 || (slot.low == s && slot.high == t)) return i;
    }
}

// Twice the slots; the edges move over in the order of the old slots.
void MeshTopo3D::GrowEdgeSlots()
{
    std::vector<EdgeSlot> old = std::move(edgeSlots_);
    const std::size_t size = old.empty() ? 64 : 2 * old.size();
    edgeSlots_ = std::vector<EdgeSlot>();
    edgeSlots_.assign(size, EdgeSlot{});
    for (const EdgeSlot& slot : old)
        if (slot.head >= 0) edgeSlots_[EdgeSlotOf(slot.low, slot.high)] = slot;
}

int MeshTopo3D::EdgeHead(int a, int b) const
{
    if (edgeSlots_.empty()) return -1;
    return edgeSlots_[EdgeSlotOf(std::min(a, b), std::max(a, b))].head;
}

void MeshTopo3D::PrependToEdge(int a, int b, int faceId)
{
    if (4 * (static_cast<std::size_t>(edgeCount_) + 1) > 3 * edgeSlots_.size()) GrowEdgeSlots();
    const int s = std::min(a, b);
    const int t = std::max(a, b);
    EdgeSlot& slot = edgeSlots_[EdgeSlotOf(s, t)];
    edgePool_.Append(EdgeEntry{faceId, slot.head});
    if (slot.head < 0) {
        slot.low = s;
        slot.high = t;
        ++edgeCount_;
    }
    slot.head = edgePool_.Count() - 1;
}

std::size_t MeshTopo3D::ElementSlotOf(int elementId) const
{
    const std::size_t mask = elementSlots_.size() - 1;
    for (std::size_t i = static_cast<std::size_t>(MixBits64(static_cast<std::uint32_t>(elementId))) & mask;;
         i = (i + 1) & mask) {
        const ElementSlot& slot = elementSlots_[i];
        if (slot.firstFace == 0 || slot.elementId == elementId) return i;
    }
}

// Twice the slots; the elements move over in the order of the old slots.
void MeshTopo3D::GrowElementSlots()
{
    std::vector<ElementSlot> old = std::move(elementSlots_);
    const std::size_t size = old.empty() ? 64 : 2 * old.size();
    elementSlots_ = std::vector<ElementSlot>();
    elementSlots_.assign(size, ElementSlot{});
    for (const ElementSlot& slot : old)
        if (slot.firstFace != 0) elementSlots_[ElementSlotOf(slot.elementId)] = slot;
}

void MeshTopo3D::AddElement(const ElementTopology& shape, int elementId, const int* nodes)
{
    KEL_ASSERT(nodes != nullptr);
    int faceIds[6] = {};
    bool shared[6] = {};
    if (4 * (static_cast<std::size_t>(lastFaceId_) + static_cast<std::size_t>(shape.faceCount)) > 3 * faceSlots_.size())
        GrowFaceSlots();
    for (int f = 0; f < shape.faceCount; ++f) {
        const int* row = shape.faces[f];
        const int count = row[0];
        int corners[4] = {-1, -1, -1, -1};
        for (int k = 0; k < count; ++k) corners[k] = nodes[row[1 + k]];

        // Rotate the element's cyclic order so that the (first) smallest id comes first.
        int start = 0;
        for (int k = 1; k < count; ++k)
            if (corners[k] < corners[start]) start = k;
        int rotated[4] = {-1, -1, -1, -1};
        for (int k = 0; k < count; ++k) rotated[k] = corners[(start + k) % count];

        const FaceKey key = FaceKey::Of(corners, count);
        const std::uint64_t hash = MixCorners(key.ids);
        std::uint64_t& slot = faceSlots_[FaceSlot(key, hash)];

        if (slot != 0) {
            const int faceId = static_cast<int>(slot & 0xffffffffu);
            FaceRecord& record = Record(faceId);
            if (record.back >= 0 && record.front >= 0)
                throw MeshTopologyError(MeshTopologyError::Reason::FaceFull, faceId, elementId);
            // Opposite orientation (the normal case) puts the element behind the face. Listing
            // the face as the element in front does means both claim the same side: refuse it
            // rather than let the newcomer displace the element recorded there.
            const bool sameOrientation = rotated[1] == record.corners[1];
            int& side = sameOrientation ? record.front : record.back;
            if (side >= 0) {
                throw MeshTopologyError(sameOrientation ? MeshTopologyError::Reason::SameOrientation
                                                        : MeshTopologyError::Reason::FaceFull,
                                        faceId, elementId);
            }
            side = elementId;
            creatorFaces_[static_cast<std::size_t>(faceId - 1)] |= kJoined;
            ++filledSides_;
            shared[f] = true;
            faceIds[f] = faceId;
        } else {
            FaceRecord* record = NewRecord();
            creatorFaces_.push_back(static_cast<std::uint8_t>(shape.cornerCount << 3 | f));
            const int faceId = ++lastFaceId_;
            ++filledSides_;
            record->back = -1;
            record->front = elementId;
            for (int k = 0; k < 4; ++k) record->corners[k] = rotated[k];
            record->count = count;
            slot = (hash >> 32 << 32) | static_cast<std::uint32_t>(faceId);
            faceIds[f] = faceId;
        }
    }

    // Each face is listed once per edge, by the element that created it.
    for (int e = 0; e < shape.edgeCount; ++e) {
        const int f0 = shape.edgeFaces[e][0];
        const int f1 = shape.edgeFaces[e][1];
        if (shared[f0] && shared[f1]) continue;
        const int a = nodes[shape.edges[e][0]];
        const int b = nodes[shape.edges[e][1]];
        if (!shared[f0]) PrependToEdge(a, b, faceIds[f0]);
        if (!shared[f1] && !(faceIds[f1] == faceIds[f0] && !shared[f0])) PrependToEdge(a, b, faceIds[f1]);
    }
    if (4 * (static_cast<std::size_t>(elementCount_) + 1) > 3 * elementSlots_.size()) GrowElementSlots();
    ElementSlot& slot = elementSlots_[ElementSlotOf(elementId)];
    if (slot.firstFace == 0) ++elementCount_;
    slot = ElementSlot{elementId, faceIds[0], ShapeNumber(shape)};
}

const MeshTopo3D::FaceRecord& MeshTopo3D::GetFace(int faceId) const
{
    if (faceId < 1 || faceId > lastFaceId_) throw MeshTopologyError(MeshTopologyError::Reason::UnknownFace, faceId, -1);
    return Record(faceId);
}

// A face no second element came to still has its creator in front.
const Dict<int, MeshTopo3D::BoundaryFace>& MeshTopo3D::BoundaryFaces() const
{
    if (boundaryFacesAt_ == filledSides_) return boundaryFaces_;
    boundaryFaces_.Clear();
    for (int id = 1; id <= lastFaceId_; ++id) {
        const int creator = creatorFaces_[static_cast<std::size_t>(id - 1)];
        if ((creator & kJoined) != 0) continue;
        boundaryFaces_.Insert(id, BoundaryFace{Record(id).front, creator & 7, creator >> 3 & 15});
    }
    boundaryFacesAt_ = filledSides_;
    return boundaryFaces_;
}

List<int> MeshTopo3D::EdgeFaces(int a, int b) const
{
    List<int> ids;
    for (int i = EdgeHead(a, b); i >= 0; i = edgePool_[i].next) ids.Append(edgePool_[i].faceId);
    return ids;
}

// Unit direction from the edge (s, t) into the face, perpendicular to the edge: towards the
// face's first other corner (triangle) or the midpoint of its two other corners (quadrilateral).
Vec3D MeshTopo3D::SideDirection(const FaceRecord& face, int s, int t, const Vec3D& origin, const Vec3D& axis) const
{
    int others[4];
    int otherCount = 0;
    for (int k = 0; k < face.count; ++k)
        if (face.corners[k] != s && face.corners[k] != t) others[otherCount++] = face.corners[k];
    if (otherCount == 0) return Vec3D();
    Vec3D reference = Position(others[0]);
    if (face.count == 4 && otherCount >= 2) reference = (reference + Position(others[1])) * 0.5;
    const Vec3D offset = reference - origin;
    return (offset - axis * offset.Dot(axis)).Normalized();
}

void MeshTopo3D::AngularNeighbours(int faceId, int a, int b, int& before, int& after) const
{
    before = 0;
    after = 0;
    const FaceRecord& c = GetFace(faceId);
    const int s = std::min(a, b);
    const int t = std::max(a, b);
    const int head = EdgeHead(s, t);
    if (head < 0) return;
    const Vec3D origin = Position(s);
    const Vec3D axis = (Position(t) - origin).Normalized();
    const Vec3D d0 = SideDirection(c, s, t, origin, axis);
    const Vec3D m = Cross(axis, d0);

    bool beforeFixed = false;
    bool afterFixed = false;
    double smallest = 0.0;
    double largest = 0.0;
    int beforeTie = 0;
    int afterTie = 0;
    for (int i = head; i >= 0; i = edgePool_[i].next) {
        const int other = edgePool_[i].faceId;
        if (other == faceId) continue;
        const FaceRecord& g = GetFace(other);
        const Vec3D d = SideDirection(g, s, t, origin, axis);
        // key = cos(theta / 2), theta in [0, 2 pi) turned from d0 towards m: falls as theta grows.
        const double x = d.Dot(d0);
        const double y = d.Dot(m);
        double key = 0.0;
        if (x > -1.0) key = y >= 0.0 ? std::sqrt((1.0 + x) / 2.0) : -std::sqrt((1.0 + x) / 2.0);

        if (key > kCoincidentKey || key < -kCoincidentKey) {
            if (CoincidentGoesAfter(c, g, s, t)) {
                after = other;
                afterFixed = true;
                afterTie = 0;
            } else {
                before = other;
                beforeFixed = true;
                beforeTie = 0;
            }
            continue;
        }
        if (!beforeFixed) {
            if (before == 0 || key < smallest) {
                before = other;
                smallest = key;
                beforeTie = 0;
            } else if (key - smallest < kTieKey) {
                beforeTie = other;
            }
        }
        if (!afterFixed) {
            if (after == 0 || key > largest) {
                after = other;
                largest = key;
                afterTie = 0;
            } else if (largest - key < kTieKey) {
                afterTie = other;
            }
        }
    }
    // Between faces at the same angle, prefer one that shares an element with this face.
    if (!beforeFixed && beforeTie != 0 && !ShareElement(GetFace(before), c) && ShareElement(GetFace(beforeTie), c))
        before = beforeTie;
    if (!afterFixed && afterTie != 0 && !ShareElement(GetFace(after), c) && ShareElement(GetFace(afterTie), c))
        after = afterTie;
}

void MeshTopo3D::ElementFaces(int elementId, Dict<int, int>& faces, Dict<int, int>& nodes) const
{
    faces.Clear();
    nodes.Clear();
    const int first = elementSlots_.empty() ? 0 : elementSlots_[ElementSlotOf(elementId)].firstFace;
    if (first == 0) throw MeshTopologyError(MeshTopologyError::Reason::UnknownElement, -1, elementId);
    const FaceRecord& firstRecord = GetFace(first);
    auto mark = [&](int faceId, const FaceRecord& record) {
        faces.Insert(faceId, 1);
        for (int k = 0; k < record.count; ++k) nodes.Insert(record.corners[k], 1);
    };
    mark(first, firstRecord);
    if (!HasSlot(firstRecord, elementId))
        throw MeshTopologyError(MeshTopologyError::Reason::ElementNotOnFace, first, elementId);

    List<FaceStackData> stack;
    stack.Append(FaceStackData{first, -1, &firstRecord, firstRecord.back == elementId});
    while (stack.Count() > 0) {
        FaceStackData& top = stack[-1];
        ++top.cursor;
        if (top.cursor >= top.record->count) {
            stack.Remove(stack.Count() - 1);
            continue;
        }
        const int faceId = top.faceId;
        const bool side = top.side;
        const int a = top.record->corners[top.cursor];
        const int b = top.record->corners[(top.cursor + 1) % top.record->count];
        const bool forward = a < b;
        int before = 0;
        int after = 0;
        AngularNeighbours(faceId, a, b, before, after);
        const int next = forward != side ? before : after;
        if (next == 0) throw MeshTopologyError(MeshTopologyError::Reason::OpenEdge, faceId, elementId);
        if (faces.Contains(next)) continue;
        const FaceRecord& record = GetFace(next);
        mark(next, record);
        const bool nextForward = RunsForward(record, std::min(a, b), std::max(a, b));
        stack.Append(FaceStackData{next, -1, &record, (side != nextForward) == forward});
    }
}

}  // namespace KTools
