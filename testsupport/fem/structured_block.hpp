#pragma once
// Structured FE meshes of boxes for tests: a box cut into nx x ny x nz equal cells, each cell one
// brick (8 or 20 nodes) or six tetrahedra (4 or 10 nodes; the Kuhn split along the cell's main
// diagonal, conforming between cells). Several boxes added through one mesher share the nodes
// at coincident positions, so blocks of different element types can sit side by side. Node ids
// run from 1 in order of creation, element ids likewise. Every element has a positive volume;
// the mid-side nodes sit at the middle of their edges.
#include <map>
#include <tuple>

#include "ktools/fem/fem_model.hpp"
#include "ktools/base/vec.hpp"

namespace KelTest {

class BlockMesher {
public:
    explicit BlockMesher(KTools::FemModel& model) : model_(model) {}

    /// The box [origin, origin + size] in nx x ny x nz cells of type (kBrick8, kBrick20, kTet4 or
    /// kTet10), section 1. Returns the number of elements added.
    int AddBlock(const KTools::Vec3D& origin, const KTools::Vec3D& size, int nx, int ny, int nz,
                 KTools::FemModel::ElemType type);

    /// The node at a position (to 1e-9 of the model's unit), 0 when there is none.
    int NodeAt(const KTools::Vec3D& p) const;

private:
    int Node(const KTools::Vec3D& p);
    void AddElem(KTools::FemModel::ElemType type, const KTools::Vec3D* corners);

    using Key = std::tuple<long long, long long, long long>;
    static Key KeyOf(const KTools::Vec3D& p);

    KTools::FemModel& model_;
    std::map<Key, int> nodes_;
    int nextNode_ = 1;
    int nextElem_ = 1;
};

/// nx x ny x nz unit eight-node bricks from the origin, built straight from their indices (no
/// position lookup, so it scales to millions of cells): node (i, j, k) at (i, j, k) has id
/// 1 + i + (nx + 1) * (j + (ny + 1) * k); element ids run from 1 with i fastest; corner b of a brick
/// is the node offset by the bits of b (x: 4, y: 2, z: 1).
KTools::FemModel UnitBrickBlock(int nx, int ny, int nz, int section = 1);

}  // namespace KelTest
