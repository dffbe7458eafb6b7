#include <algorithm>
#include <bit>

#include "flaws/recon/geom_recon.hpp"
#include "ktools/base/except.hpp"
#include "ktools/base/hash_mix.hpp"

namespace {

using KTools::List;
using KTools::MeshTopo3D;

// The key of a face whose corner ids start with the smallest (KTools::FaceKey::Of of them): only
// the others need sorting, done by exchanges on values held apart, not in the key's array.
MeshTopo3D::FaceKey RotatedKey(const int* rotated, int count)
{
    MeshTopo3D::FaceKey key;
    if (count == 3) {
        key.count = 3;
        key.ids[0] = rotated[0];
        key.ids[1] = std::min(rotated[1], rotated[2]);
        key.ids[2] = std::max(rotated[1], rotated[2]);
        return key;
    }
    if (count == 4) {
        int b = rotated[1], c = rotated[2], d = rotated[3];
        const int lowBC = std::min(b, c), highBC = std::max(b, c);
        const int low = std::min(lowBC, d), high = std::max(highBC, d);
        const int middle = std::max(lowBC, std::min(highBC, d));
        key.count = 4;
        key.ids[0] = rotated[0];
        key.ids[1] = low;
        key.ids[2] = middle;
        key.ids[3] = high;
        return key;
    }
    return KTools::FaceKey::Of(rotated, count);
}

// The face's corner ids rotated so that the smallest comes first, and its key.
void RotatedFace(const int* nodes, const int* positions, int count, int* rotated, MeshTopo3D::FaceKey& key)
{
    int first = 0;
    for (int i = 1; i < count; ++i)
        if (nodes[positions[i]] < nodes[positions[first]]) first = i;
    for (int i = 0; i < count; ++i) rotated[i] = nodes[positions[(first + i) % count]];
    key = RotatedKey(rotated, count);
}

}  // namespace

void GeomRecon::LookupTables::AddBrick(int elemId, const int* nodes)
{
    if (nodes[0] == nodes[1] && nodes[4] == nodes[5]) {
        const int wedge[6] = {nodes[0], nodes[3], nodes[2], nodes[4], nodes[7], nodes[6]};
        AddElement(elemId, wedge, kWedgeShape);
        return;
    }
    AddElement(elemId, nodes, kHexShape);
}

std::uint64_t GeomRecon::LookupTables::FaceKeyHash::operator()(const KTools::FaceKey& k) const
{
    return KTools::MixCorners(k.ids);
}

std::uint64_t GeomRecon::LookupTables::EdgeKeyHash::operator()(std::uint64_t k) const { return KTools::MixBits64(k); }

std::uint64_t GeomRecon::LookupTables::IdHash::operator()(int id) const
{
    return KTools::MixBits64(static_cast<std::uint32_t>(id));
}

namespace {

std::uint64_t EdgeCode(int a, int b)
{
    if (b < a) std::swap(a, b);
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(a)) << 32) | static_cast<std::uint32_t>(b);
}

}  // namespace

// Element ids are mostly compact: those below a bound that grows with the element count are held
// in a plain array, the others in the hash index (ElemSlot asks the array first).
void GeomRecon::LookupTables::SetSlot(int elemId, int slot)
{
    const std::size_t limit = 4 * slot_shapes.size() + 4096;
    if (elemId >= 0 && static_cast<std::size_t>(elemId) < limit) {
        const auto index = static_cast<std::size_t>(elemId);
        if (index >= dense_slots_.size()) dense_slots_.grow_to(std::max(index + 1, 2 * dense_slots_.size()), -1);
        dense_slots_[index] = slot;
    } else {
        sparse_slots_.Set(elemId, slot);
    }
}

void GeomRecon::LookupTables::AddElement(int elemId, const int* nodes, Shape shape)
{
    const KTools::ElementTopology& table = Topology(shape);
    int faceIds[6];
    int newFaces = 0;
    MeshTopo3D::FaceKey keys[6];
    std::uint64_t hashes[6];
    int rotatedAll[6][4];
    if (face_slots_.empty() && face_count > 0) RebuildFaceSlots();
    if (4 * (static_cast<std::size_t>(face_count) + 6) > 3 * face_slots_.size()) GrowFaceSlots();
    for (int f = 0; f < table.faceCount; ++f) {
        RotatedFace(nodes, &table.faces[f][1], table.faces[f][0], rotatedAll[f], keys[f]);
        hashes[f] = FaceKeyHash{}(keys[f]);
    }
    for (int f = 0; f < table.faceCount; ++f) {
        const int count = table.faces[f][0];
        const int* rotated = rotatedAll[f];
        const int found = FindOrAddFace(keys[f], hashes[f], face_count + 1);
        if (found <= face_count) {
            const int id = found;
            faceIds[f] = id;
            Face& face = face_records[static_cast<std::size_t>(id - 1)];
            if (rotated[1] == face.nodes[1]) {
                if (face.elem_b != elemId) ++displacements_;
                face.elem_b = elemId;  // the same winding replaces the creator
            } else {
                if (face.elem_a >= 0 && face.elem_a != elemId) ++displacements_;
                face.elem_a = elemId;
            }
            unsigned char& shared = face_shared[static_cast<std::size_t>(id - 1)];
            if (shared == 1) {
                ++displacements_;  // the side just set names an element the tables then refuse
                throw MeshTopo3D::MeshTopologyError(MeshTopo3D::MeshTopologyError::Reason::FaceFull, id, elemId);
            }
            shared = 1;
        } else {
            const int id = ++face_count;
            faceIds[f] = id;
            newFaces |= 1 << f;
            Face face;
            face.elem_b = elemId;
            face.count = count;
            std::copy(rotated, rotated + count, face.nodes);
            face_records.push_back(face);
            face_shared.push_back(0);
        }
    }
    // An element id added again takes the new faces and table, as a replaced entry would.
    int slot = ElemSlot(elemId);
    if (slot < 0) {
        slot = static_cast<int>(slot_shapes.size());
        SetSlot(elemId, slot);
        slot_shapes.push_back(shape);
        slot_face_start.push_back(static_cast<int>(slot_face_ids.size()));
    } else {
        ++displacements_;
        const auto s = static_cast<std::size_t>(slot);
        slot_shapes[s] = shape;
        slot_face_start[s] = static_cast<int>(slot_face_ids.size());
    }
    calls_.push_back(Call{shape, static_cast<unsigned char>(newFaces)});
    call_nodes_.append(nodes, static_cast<std::size_t>(table.cornerCount));
    slot_face_ids.append(faceIds, static_cast<std::size_t>(table.faceCount));
}

int GeomRecon::LookupTables::FindOrAddFace(const KTools::FaceKey& key, std::uint64_t hash, int newId)
{
    const std::uint64_t tag = hash >> 32 << 32;
    for (std::size_t i = FaceHome(hash);; i = (i + 1) & face_mask_) {
        const std::uint64_t slot = face_slots_[i];
        if (slot == 0) {
            face_slots_[i] = tag | static_cast<std::uint32_t>(newId);
            return newId;
        }
        if ((slot >> 32 << 32) != tag) continue;
        const int id = static_cast<int>(slot & 0xffffffffu);
        const Face& face = face_records[static_cast<std::size_t>(id - 1)];
        if (RotatedKey(face.nodes, face.count) == key) return id;  // records start at their smallest id
    }
}

// Twice the slots (at most three quarters of them in use). A slot's home is the top bits of its
// hash, which its tag holds, so the slots are refilled from the old ones alone, in their order:
// the homes then run through the new slots nearly in order, without touching a face record.
void GeomRecon::LookupTables::GrowFaceSlots()
{
    const std::size_t size = face_slots_.empty() ? 64 : 2 * face_slots_.size();
    PodArray<std::uint64_t> old = std::move(face_slots_);
    face_slots_.AssignZeroed(size);
    face_mask_ = size - 1;
    face_shift_ = 64 - std::countr_zero(size);
    for (std::size_t k = 0; k < old.size(); ++k) {
        const std::uint64_t slot = old[k];
        if (slot == 0) continue;
        std::size_t i = FaceHome(slot);
        while (face_slots_[i] != 0) i = (i + 1) & face_mask_;
        face_slots_[i] = slot;
    }
}

void GeomRecon::LookupTables::ReleaseFaceIndex()
{
    face_slots_ = PodArray<std::uint64_t>();
    face_mask_ = 0;
    face_shift_ = 64;
}

void GeomRecon::LookupTables::RebuildFaceSlots()
{
    std::size_t size = 64;
    while (4 * (static_cast<std::size_t>(face_count) + 6) > 3 * size) size *= 2;
    face_slots_.AssignZeroed(size);
    face_mask_ = size - 1;
    face_shift_ = 64 - std::countr_zero(size);
    for (int id = 1; id <= face_count; ++id) {
        const Face& face = face_records[static_cast<std::size_t>(id - 1)];
        const std::uint64_t hash = FaceKeyHash{}(RotatedKey(face.nodes, face.count));
        std::size_t i = FaceHome(hash);
        while (face_slots_[i] != 0) i = (i + 1) & face_mask_;
        face_slots_[i] = hash >> 32 << 32 | static_cast<std::uint32_t>(id);
    }
}

// Replays the completed additions not yet indexed: each element edge lists, oldest first, the
// faces on it that the element created.
void GeomRecon::LookupTables::IndexEdges() const
{
    for (; indexed_calls_ < calls_.size(); ++indexed_calls_) {
        const Call& call = calls_[indexed_calls_];
        const KTools::ElementTopology& table = Topology(call.shape);
        const int* nodes = call_nodes_.data() + indexed_nodes_;
        const int* faceIds = slot_face_ids.data() + indexed_faces_;
        indexed_nodes_ += static_cast<std::size_t>(table.cornerCount);
        indexed_faces_ += static_cast<std::size_t>(table.faceCount);
        for (int e = 0; e < table.edgeCount; ++e) {
            const std::uint64_t code = EdgeCode(nodes[table.edges[e][0]], nodes[table.edges[e][1]]);
            for (const int f : {table.edgeFaces[e][0], table.edgeFaces[e][1]}) {
                if ((call.new_faces & (1 << f)) == 0) continue;  // met before: listed by its creator
                const int list = edge_index_.FindOrInsert(code, static_cast<int>(edge_lists_.size()));
                if (list == static_cast<int>(edge_lists_.size())) edge_lists_.push_back(EdgeList{});
                EdgeList& faces = edge_lists_[static_cast<std::size_t>(list)];
                const int entry = static_cast<int>(edge_entries_.size());
                edge_entries_.push_back(EdgeEntry{faceIds[f], -1});
                if (faces.tail >= 0) edge_entries_[static_cast<std::size_t>(faces.tail)].next = entry;
                else faces.head = entry;
                faces.tail = entry;
            }
        }
    }
}

const GeomRecon::LookupTables::Face& GeomRecon::LookupTables::FaceRecord(int faceId) const
{
    KEL_ASSERT(faceId >= 1 && faceId <= face_count);
    return face_records[static_cast<std::size_t>(faceId - 1)];
}

List<int> GeomRecon::LookupTables::EdgeFaces(int a, int b) const
{
    IndexEdges();
    List<int> newestFirst;
    const int list = edge_index_.Find(EdgeCode(a, b));
    if (list < 0) return newestFirst;
    for (int e = edge_lists_[static_cast<std::size_t>(list)].head; e >= 0; e = edge_entries_[static_cast<std::size_t>(e)].next)
        newestFirst.Append(edge_entries_[static_cast<std::size_t>(e)].face);
    std::reverse(newestFirst.begin(), newestFirst.end());
    return newestFirst;
}

const KTools::ElementTopology* GeomRecon::LookupTables::ElemTable(int elemId) const
{
    const int slot = ElemSlot(elemId);
    return slot >= 0 ? &Topology(slot_shapes[static_cast<std::size_t>(slot)]) : nullptr;
}

void GeomRecon::LookupTables::SetCoordLookup(CoordLookup lookup, const void* context)
{
    coord_lookup_ = lookup;
    coord_context_ = context;
}

KTools::Vec3D GeomRecon::LookupTables::Coordinates(int nodeId) const
{
    return coord_lookup_ != nullptr ? coord_lookup_(nodeId, coord_context_) : KTools::Vec3D();
}
