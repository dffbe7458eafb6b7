#pragma once
// Msh3D::FindMeshBound: the boundary of the solid FE mesh fed into a crack region: the faces
// between the mesh and the outside and the faces between elements of different regions. The
// element feed hands it every tetrahedron, pyramid, wedge and brick; Run() splits each region
// into face-connected components and collects the boundary faces with the components and
// elements on their two sides and whether every corner is a flagged (retained) node. In a mixed
// mesh, a brick's quadrilateral face covered by two tetrahedron or pyramid triangles is interior:
// the quadrilateral and its triangles leave the boundary and the components they separated
// become one.
//
// Face tables list each face so that its right-hand normal points into the element; corner
// numbers follow the FE model's element node order (bricks in bit order: bits 2, 1, 0 of the
// corner number are its position along the first, second and third local axes, so corner 1 is
// one step along the third axis). Mid-side nodes are not used.
#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"

namespace Msh3D {

/// Five ints {4, the face's four corner ids sorted ascending}; a triangle's -1 comes first.
struct MeshBoundFaceKey {
    int k[5] = {4, -1, -1, -1, -1};
    bool operator==(const MeshBoundFaceKey& o) const
    {
        return k[0] == o.k[0] && k[1] == o.k[1] && k[2] == o.k[2] && k[3] == o.k[3] && k[4] == o.k[4];
    }
};

}  // namespace Msh3D

namespace KTools {
template <>
struct DictKeyTraits<Msh3D::MeshBoundFaceKey> {
    // The sum of the first three sorted entries; the table multiplies it as every code.
    static std::int32_t Code(const Msh3D::MeshBoundFaceKey& key) noexcept
    {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(key.k[1]) +
                                         static_cast<std::uint32_t>(key.k[2]) +
                                         static_cast<std::uint32_t>(key.k[3]));
    }
    static bool Equal(const Msh3D::MeshBoundFaceKey& a, const Msh3D::MeshBoundFaceKey& b) noexcept
    {
        return a == b;
    }
};
}  // namespace KTools

namespace Msh3D {

class FindMeshBound {
public:
    using FaceKey = MeshBoundFaceKey;
    /// One face's corner list.
    using FaceVts = KTools::List<int>;

    /// One element face: the element that met it second (-1 until one does), the one that met it
    /// first, their local face indices, and the corners in the first element's face order (the
    /// fourth is -1 for a triangle).
    struct FaceRecord {
        int elem2 = -1;
        int elem1 = -1;
        int local2 = -1;
        int local1 = -1;
        int corners[4] = {-1, -1, -1, -1};
    };

    /// `nodeFlags` (not owned, may be null): the crack region's node flags; a boundary face whose
    /// corners all carry the retained bit (1) there is retained.
    explicit FindMeshBound(const KTools::Dict<int, int>* nodeFlags) : nodeFlagsRef(nodeFlags) {}

    /// Element adders: `nodes` holds the element's node ids in the FE model's order (corners
    /// first). An element id fed twice is a caller's fault (the crack region refuses it first).
    void AddTet(int id, int region, const int* nodes);
    void AddPyramid(int id, int region, const int* nodes);
    void AddWedge(int id, int region, const int* nodes);
    void AddBrick(int id, int region, const int* nodes);

    /// Splits components, then finds the boundary faces. Once per region, after the feed.
    void Run();

    /// The face number of a corner set (a face key), or -1 when no element has that face.
    int FaceNumber(const FaceKey& key) const;
    /// The face numbers of an element in its face table's order; empty for an id not fed.
    KTools::List<int> ElemFaces(int id) const;
    /// The number of elements fed.
    int ElemCount() const { return static_cast<int>(slotRegion_.size()); }

    KTools::List<FaceRecord> faces;  ///< face record by face number (numbers are 0, 1, ... in order)
    /// Per component, element id -> the element's place in the feed (0, 1, ...).
    KTools::List<KTools::Dict<int, int>> components;
    KTools::Dict<int, int> regionComponent;          ///< region -> component made by the adders
    KTools::Dict<int, int> componentRegion;          ///< component -> region
    KTools::Dict<int, int> elemRegion;               ///< element id -> region
    KTools::Dict<int, KTools::List<int>> exteriorFaces;      ///< boundary face id -> 3 or 4 corners
    KTools::Dict<int, std::pair<int, int>> exteriorSides;    ///< boundary face id -> components on sides 0, 1
    KTools::Dict<int, std::array<int, 4>> exteriorElems;     ///< elements and local faces on sides 0, 1
    int componentCount = 0;
    const KTools::Dict<int, int>* nodeFlagsRef = nullptr;
    KTools::Dict<int, int> retainedFaces;  ///< boundary face id -> 1
    int nextExteriorId = 0;
    int nextFaceNumber = 0;

private:
    void AddElem(int id, int region, const int* nodes, int faceCount, const int (*table)[4]);
    void SplitComponents();
    void FindBoundary();
    void MergeMixedInterfaces();
    /// Probe position of a sorted corner set in the face table: the slot holding its face
    /// number, or the empty slot where it would go.
    std::size_t FaceSlot(const std::array<int, 4>& sorted) const;
    void GrowFaceTable();

    // The hot tables are flat arrays: an element's place in the feed (its slot) indexes its
    // region and its face numbers; a face number indexes its sorted corners and the slots of
    // its two elements; the face table is open-addressed over face numbers. A million-element
    // mesh would otherwise spend most of its time chasing hash-chain nodes.
    std::vector<int> slotRegion_;
    std::vector<int> faceStart_{0};  // slot -> first entry in faceNumbers_ (one past the last slot too)
    std::vector<int> faceNumbers_;
    std::vector<std::array<int, 4>> faceKeys_;
    std::vector<int> faceSlot1_, faceSlot2_;  // slots of the first and second element, -1 for none
    std::vector<int> faceTable_;              // face numbers, -1 empty; size a power of two

    KTools::Dict<FaceKey, int> boundaryTriangles_;  // corner set -> boundary face id
    KTools::List<FaceVts> boundaryQuads_;           // boundary quadrilaterals in the order met
    KTools::Dict<FaceKey, KTools::List<int>> quadIds_;  // corner set -> boundary quadrilateral ids
};

}  // namespace Msh3D
