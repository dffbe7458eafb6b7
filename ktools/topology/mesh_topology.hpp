#pragma once
// KTools::MeshTopo3D: face and edge adjacency of a mesh of solid elements. Each distinct face is
// recorded once with the elements on its two sides, and each edge with the faces that meet
// there. It answers which elements lie on the two sides of a face and which faces bound the cell
// of one element; the latter walks from face to face around edges, choosing among several faces
// at an edge by their angles, so it also works where faces coincide in space (the two faces of
// a crack). Node coordinates come from a caller's function; ids are the caller's.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "ktools/base/dict.hpp"
#include "ktools/base/except.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/tuples.hpp"
#include "ktools/base/vec.hpp"
#include "ktools/topology/element_topology.hpp"
#include "ktools/topology/face_key.hpp"

namespace KTools {

class MeshTopo3D {
public:
    /// Raised for a mesh or query that contradicts the recorded adjacency; what() is
    /// "bad mesh topology", the reason and ids say what was met.
    class MeshTopologyError : public TextError {
    public:
        enum class Reason {
            FaceFull,           ///< a third element on a face whose two sides are taken
            SameOrientation,    ///< an element lists a shared face as its first owner does
            UnknownFace,        ///< no face has the id
            UnknownElement,     ///< the element was never added
            ElementNotOnFace,   ///< the element is on neither side of its own first face
            OpenEdge,           ///< a face edge with no neighbouring face to walk on to
        };
        MeshTopologyError(Reason reason, int faceId, int elementId);

        Reason GetReason() const noexcept { return reason_; }
        int FaceId() const noexcept { return faceId_; }
        int ElementId() const noexcept { return elementId_; }

    private:
        Reason reason_;
        int faceId_;
        int elementId_;
    };

    /// One distinct face. The creating element is in front; its corners in that element's
    /// cyclic order, rotated so that the smallest id comes first.
    struct FaceRecord {
        int back = -1;
        int front = -1;
        int corners[4] = {-1, -1, -1, -1};
        int count = 0;
    };

    /// A face by its corners (corner count and ascending ids, a triangle's fourth id -1); the
    /// faces are found by it through a table that is only looked up, never walked, so no order
    /// follows from it.
    using FaceKey = KTools::FaceKey;

    /// A face that so far has one element: the element, its local face number and its number
    /// of corner nodes (4, 5, 6 or 8).
    struct BoundaryFace {
        int elementId = 0;
        int localFace = 0;
        int cornerCount = 0;
    };

    /// Coordinates of a node; `userData` is what the caller registered with the function.
    using CoordinateFunction = Vec3D (*)(int nodeId, void* userData);

    MeshTopo3D() = default;
    MeshTopo3D(const MeshTopo3D&) = delete;
    MeshTopo3D& operator=(const MeshTopo3D&) = delete;
    ~MeshTopo3D() = default;

    /// The function the walk uses for node coordinates; until set, every node is at the origin.
    void SetCoordinateSource(CoordinateFunction function, void* userData);

    /// Adds one element, its node ids corners first, numbered so that the local faces of the
    /// element tables point out of it. Throws MeshTopologyError for a third element on a face
    /// or a face listed with its first owner's orientation; faces entered before the throw stay.
    void AddTet(int elementId, const int* nodes) { AddElement(kTetTopology, elementId, nodes); }
    void AddPyramid(int elementId, const int* nodes) { AddElement(kPyramidTopology, elementId, nodes); }
    void AddWedge(int elementId, const int* nodes) { AddElement(kWedgeTopology, elementId, nodes); }
    void AddHex(int elementId, const int* nodes) { AddElement(kHexTopology, elementId, nodes); }

    /// The record of a face; MeshTopologyError when no face has the id.
    const FaceRecord& GetFace(int faceId) const;

    /// Empties both sets, then fills `faces` with the ids of the faces bounding the element's
    /// cell and `nodes` with their corner ids (all mapped to 1).
    void ElementFaces(int elementId, Dict<int, int>& faces, Dict<int, int>& nodes) const;

    /// The faces next to face `faceId` around its edge (a, b): `after` is the first met turning
    /// from the face in the positive sense about the edge from the smaller to the larger id,
    /// `before` the first met turning the other way; 0 when there is none.
    void AngularNeighbours(int faceId, int a, int b, int& before, int& after) const;

    /// The ids of the faces that contain edge (a, b), newest first.
    List<int> EdgeFaces(int a, int b) const;

    int FaceCount() const noexcept { return lastFaceId_; }
    int EdgeCount() const noexcept { return edgeCount_; }
    /// Faces that so far have one element, by face id. The table is made from the face records
    /// when it is asked for after elements were added (nothing reads it while the topology is
    /// filled, and keeping it up to date face by face cost about as much as all other tables);
    /// a reference taken earlier is brought up to date by the next call.
    const Dict<int, BoundaryFace>& BoundaryFaces() const;

private:
    static constexpr int kRecordsPerBlock = 1000;

    struct RecordBlock {
        FaceRecord records[kRecordsPerBlock];
    };

    // One entry of an edge's face list, in the topology's pool; `next` is a pool index, -1 ends.
    struct EdgeEntry {
        int faceId = 0;
        int next = -1;
    };

    // One slot of the edge table: the edge's smaller and larger node id and the pool index of
    // its newest entry; a head of -1 marks a free slot.
    struct EdgeSlot {
        int low = 0;
        int high = 0;
        int head = -1;
    };

    // One slot of the element table: the element, the id of its local face 0 (0 marks a free
    // slot) and its element table (0 tetrahedron, 1 pyramid, 2 wedge, 3 hexahedron).
    struct ElementSlot {
        int elementId = 0;
        int firstFace = 0;
        int shape = 0;
    };

    // `shape` is one of the element tables, which outlive every topology.
    void AddElement(const ElementTopology& shape, int elementId, const int* nodes);
    FaceRecord* NewRecord();
    /// The record of face 1 .. lastFaceId_.
    const FaceRecord& Record(int faceId) const
    {
        const auto index = static_cast<unsigned>(faceId - 1);
        return blocks_[index / kRecordsPerBlock]->records[index % kRecordsPerBlock];
    }
    FaceRecord& Record(int faceId) { return const_cast<FaceRecord&>(std::as_const(*this).Record(faceId)); }
    /// The slot of the face with `key` (`hash` its mixed corners), or the free slot where it goes.
    std::size_t FaceSlot(const FaceKey& key, std::uint64_t hash) const;
    void GrowFaceSlots();
    Vec3D Position(int nodeId) const;
    Vec3D SideDirection(const FaceRecord& face, int s, int t, const Vec3D& origin, const Vec3D& axis) const;
    /// The slot of edge (s, t), s < t, or the free slot where it goes.
    std::size_t EdgeSlotOf(int s, int t) const;
    void GrowEdgeSlots();
    /// The pool index of the newest entry of edge (a, b), -1 when no face has that edge.
    int EdgeHead(int a, int b) const;
    void PrependToEdge(int a, int b, int faceId);
    /// The slot of the element, or the free slot where it goes.
    std::size_t ElementSlotOf(int elementId) const;
    void GrowElementSlots();

    /// Face records in order of creation, face id i at index i - 1.
    std::vector<std::unique_ptr<RecordBlock>> blocks_;
    /// Face ids by corner key, open addressing homed by the low bits of the key's mixed corners:
    /// (upper half of the mix << 32) | face id, 0 for a free slot; a key whose upper half matches
    /// is confirmed against the face's record. At most three quarters of the slots are in use.
    std::vector<std::uint64_t> faceSlots_;
    /// Edges by node pair, open addressing homed by the mixed pair, at most three quarters of
    /// the slots in use. Only looked up, never walked.
    std::vector<EdgeSlot> edgeSlots_;
    int edgeCount_ = 0;
    /// Elements by id, open addressing homed by the mixed id, at most three quarters of the
    /// slots in use. Only looked up, never walked.
    std::vector<ElementSlot> elementSlots_;
    int elementCount_ = 0;
    /// Per face, face id i at index i - 1: the creating element's local face number (bits 0-2)
    /// and number of corner nodes (bits 3-6), and bit 7 once a second element came to the face.
    std::vector<std::uint8_t> creatorFaces_;
    /// Face sides filled so far (each face's creator and each element that joined a face):
    /// the boundary-face table is current while it was made at this count.
    std::int64_t filledSides_ = 0;
    mutable Dict<int, BoundaryFace> boundaryFaces_;
    mutable std::int64_t boundaryFacesAt_ = 0;
    int lastFaceId_ = 0;
    CoordinateFunction coordinates_ = nullptr;
    void* coordinateData_ = nullptr;

    List<EdgeEntry> edgePool_;
};

/// One entry of the stack of the cell walk: the face, the edge cursor (starts at -1), the
/// face's record and the side of the face the walk keeps to (true: the side its right-hand
/// normal points into).
struct FaceStackData {
    int faceId = 0;
    int cursor = -1;
    const MeshTopo3D::FaceRecord* record = nullptr;
    bool side = false;
};

}  // namespace KTools
