#pragma once
// KTools::ExteriorFaceTable: the exterior faces of a mesh of solid elements. Every element's
// faces are fed in turn; a face that a second element lists again is interior and cancels, so
// once all elements are in, the table holds the faces on the mesh's outer boundary, each with
// its corner node ids and the element and local face it came from. On request it also derives
// the feature edges of that boundary (creases and edges used by one exterior face only).
// Node ids and element ids are the caller's; coordinates come from a caller's function.
#include <cstdint>
#include <functional>
#include <stdexcept>

#include "ktools/base/dict.hpp"
#include "ktools/base/except.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/vec.hpp"
#include "ktools/topology/element_topology.hpp"
#include "ktools/topology/face_key.hpp"

namespace KTools {

class ExteriorFaceTable {
public:
    /// A face by its corners (corner count and ascending ids, a triangle's fourth id -1).
    using FaceKey = KTools::FaceKey;

    /// The corners of an exterior face in its element's local-face order; -1 fourth for a triangle.
    struct FaceCorners {
        int ids[4] = {-1, -1, -1, -1};

        int Count() const noexcept { return ids[3] < 0 ? 3 : 4; }
        bool operator==(const FaceCorners&) const = default;
    };

    /// An edge of the exterior surface: (smaller node id, larger node id); hash code
    /// smaller x 65536 + larger.
    struct EdgeKey {
        int first = 0;
        int second = 0;

        std::int32_t HashCode() const noexcept
        {
            return static_cast<std::int32_t>(static_cast<std::uint32_t>(first) * 65536u +
                                             static_cast<std::uint32_t>(second));
        }
        bool operator==(const EdgeKey&) const = default;
    };

    /// An element whose faces cannot be entered: its node list is shorter than its shape's
    /// corners, or its id does not give a face code (element id x 10 + local face) that is a
    /// non-negative int from which the id can be recovered.
    class ElementInputError : public TextError {
    public:
        enum class Reason { TooFewNodes, IdOutOfRange };
        ElementInputError(Reason reason, int elementId, int nodeCount);

        Reason GetReason() const noexcept { return reason_; }
        int ElementId() const noexcept { return elementId_; }
        int NodeCount() const noexcept { return nodeCount_; }

    private:
        Reason reason_;
        int elementId_;
        int nodeCount_;
    };

    /// Largest element id whose face codes (id x 10 + 0..9) fit an int.
    static constexpr int kMaxElementId = (INT32_MAX - 9) / 10;

    /// Coordinates of a node id.
    using NodeCoordinates = std::function<Vec3D(int nodeId)>;

    ExteriorFaceTable() = default;

    /// Enters the 4, 5, 5 or 6 local faces of one element, in local-face order.
    void AddTetFaces(int elementId, const List<int>& nodes);
    void AddPyramidFaces(int elementId, const List<int>& nodes);
    void AddWedgeFaces(int elementId, const List<int>& nodes);
    void AddHexFaces(int elementId, const List<int>& nodes);

    /// Enters one face: `row` is a local face of the element tables (corner count, then corner
    /// positions in `nodes`). A face already present is interior: it is removed instead.
    /// Throws ElementInputError for an unusable element id or a node list too short for the row.
    void AddFace(int elementId, const List<int>& nodes, const int* row, int localFace);

    /// Builds the edge table from the exterior faces: afterwards it holds the crease edges
    /// (value 0) and the edges used by one exterior face only (value = that face's index).
    /// Faces added later are not reflected in it; a further call rebuilds it.
    void ComputeEdges(const NodeCoordinates& coordinates);

    /// A walk over the exterior faces in the face-key table's order; its value is the face
    /// index, under which `CornerTable()` and `CodeTable()` hold the face's corners and code.
    Dict<FaceKey, int>::ConstIterator Begin() const { return faceIndexByKey_.Begin(); }

    const Dict<int, FaceCorners>& CornerTable() const noexcept { return cornersByIndex_; }
    const Dict<int, int>& CodeTable() const noexcept { return codeByIndex_; }
    const Dict<EdgeKey, int>& EdgeTable() const noexcept { return edges_; }

    /// Number of exterior faces now in the table.
    int FaceCount() const noexcept { return faceIndexByKey_.Count(); }
    /// The index the next inserted face will get (indices are never reused).
    int NextFaceIndex() const noexcept { return nextFaceIndex_; }
    bool EdgesBuilt() const noexcept { return edgesBuilt_; }

private:
    void AddElementFaces(const ElementTopology& shape, int elementId, const List<int>& nodes);

    bool edgesBuilt_ = false;
    Dict<FaceKey, int> faceIndexByKey_;
    Dict<int, FaceCorners> cornersByIndex_;
    Dict<int, int> codeByIndex_;
    Dict<EdgeKey, int> edges_;
    int nextFaceIndex_ = 0;
};

}  // namespace KTools
