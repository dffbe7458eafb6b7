#pragma once
// KTools::FemModel::Face: one face of a solid element as a value of its own, and as a
// dictionary key that names the face by its sorted corner node ids, whatever element it was
// taken from and whichever way its node list runs. The face operations of the model itself
// (exterior faces, nodes to exterior faces, face normals) are declared in fem_model.hpp.
#include <cstdint>

#include "ktools/base/list.hpp"
#include "ktools/fem/fem_model.hpp"

namespace KTools {

class FemModel::Face {
public:
    /// Entry of an unused corner slot.
    static constexpr int kNoCorner = -999;
    /// Node ids a face can have (an 8-node quadrilateral).
    static constexpr int kMaxNodes = 8;
    static constexpr int kMaxCorners = 4;

    /// No corners, no nodes, section 0 (the state of a fresh dictionary slot).
    Face() = default;
    /// The count ids in order; of more than four ids only the first half are corners.
    /// 0 <= count <= kMaxNodes.
    Face(int count, const int* ids, int sectionId);
    /// As above with the line flag (the side of a planar element or a three-node line).
    Face(int count, const int* ids, int sectionId, bool line);
    /// A copy of the list; section 1.
    explicit Face(const List<int>& ids);
    /// A copy of the whole list, the corners taken from its first count ids
    /// (count <= ids.Count()).
    Face(int count, const List<int>& ids, int sectionId);

    /// 10000 c0 + 100 c1 + c2 over the first three corner entries as stored, wrapping in 32 bits.
    std::int32_t HashCode() const noexcept;
    /// Same corner count and corner entries; the sections must agree too when both are non-zero.
    bool operator==(const Face& other) const noexcept;

    int cornerCount = 0;
    int corners[kMaxCorners] = {kNoCorner, kNoCorner, kNoCorner, kNoCorner};   ///< ascending
    List<int> nodes;          ///< every node id in face-table order: corners, then midside nodes
    int elemId = 0;           ///< set by whoever takes the face from an element
    int faceIndex = -1;       ///< row of the element class's face table; set with elemId
    int sectionId = 0;        ///< section of the owning element; 0 matches any section
    bool line = false;        ///< the face is a line (planar side or three-node line element)

private:
    // Corners from the first count ids: all of them up to four, else the first half, sorted.
    void SetCorners(int count, const int* ids);
};

}  // namespace KTools
