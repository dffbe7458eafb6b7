/*
 * Meshes boxes into a FemModel in two ways. AddBlock walks the cells and hands the corners of each
 * brick or tetrahedron to AddElem, which adds the mid-side points and turns every point into a
 * node id through Node. The position map behind Node is what joins neighbouring cells and blocks,
 * so blocks share nodes only when added through the same mesher. UnitBrickBlock keeps no map and
 * computes its ids from grid indices.
 */
#include "testsupport/fem/structured_block.hpp"

#include <cmath>
#include <stdexcept>

#include "ktools/fem/elements/elem_class.hpp"
#include "ktools/fem/elements/surf_elem_class.hpp"
#include "ktools/base/list.hpp"

namespace KelTest {

using KTools::FemModel;
using KTools::Vec3D;

BlockMesher::Key BlockMesher::KeyOf(const Vec3D& p)
{
    // Rounding absorbs the last-digit differences between cells that compute the same point: 0.1 +
    // 0.2 and 0.3 both give 300000000. Coordinates must stay below about 9.2e9 in size to fit a
    // long long.
    return {std::llround(p.x * 1e9), std::llround(p.y * 1e9), std::llround(p.z * 1e9)};
}

int BlockMesher::NodeAt(const Vec3D& p) const
{
    const auto found = nodes_.find(KeyOf(p));
    // 0 can mean "none" because ids start at 1.
    return found == nodes_.end() ? 0 : found->second;
}

int BlockMesher::Node(const Vec3D& p)
{
    const Key key = KeyOf(p);
    const auto found = nodes_.find(key);
    if (found != nodes_.end()) return found->second;
    const int id = nextNode_++;
    model_.AddNode(id, p, 0);
    // Only nodes made here enter the map; one added to the model directly is never found or
    // shared.
    nodes_[key] = id;
    return id;
}

// corners: the element class's corners (8 for bricks, 4 for tetrahedra) in class order; the
// mid-side nodes come from the class's edge table.
void BlockMesher::AddElem(FemModel::ElemType type, const Vec3D* corners)
{
    const KTools::ElemClass* cls = nullptr;
    const KTools::SurfElemClass* unused = nullptr;
    FemModel::GetElemClass(type, cls, unused);
    if (cls == nullptr) throw std::logic_error("BlockMesher: no element class");
    const int n = cls->NumNodes();
    KTools::List<Vec3D> points(n);
    // All n entries must exist first, since the edge table fills them by index.
    for (int i = 0; i < n; ++i) points.AppendDefault();
    const bool brick = type == FemModel::kBrick8 || type == FemModel::kBrick20;
    const int cornerCount = brick ? 8 : 4;
    for (int i = 0; i < cornerCount; ++i) points[i] = corners[i];
    for (int e = 0; e < cls->NumEdges(); ++e) {
        const int* row = cls->EdgeNodes(e);
        // row[2] is the mid-side node's place in the class order, negative on an edge without one,
        // so linear elements keep their corners only.
        if (row[2] >= 0) points[row[2]] = 0.5 * (points[row[0]] + points[row[1]]);
    }
    KTools::List<int> ids;
    for (int i = 0; i < n; ++i) ids.Append(Node(points[i]));
    model_.AddElem(nextElem_++, 1, type, ids);
}

int BlockMesher::AddBlock(const Vec3D& origin, const Vec3D& size, int nx, int ny, int nz, FemModel::ElemType type)
{
    const Vec3D h(size.x / nx, size.y / ny, size.z / nz);
    const bool brick = type == FemModel::kBrick8 || type == FemModel::kBrick20;
    int added = 0;
    for (int k = 0; k < nz; ++k) {
        for (int j = 0; j < ny; ++j) {
            for (int i = 0; i < nx; ++i) {
                // Cell corner of bits (bx, by, bz).
                auto corner = [&](int bx, int by, int bz) {
                    return Vec3D(origin.x + (i + bx) * h.x, origin.y + (j + by) * h.y, origin.z + (k + bz) * h.z);
                };
                if (brick) {
                    // Brick corner c sits at the bits of c, the highest the first natural axis.
                    Vec3D c[8];
                    for (int b = 0; b < 8; ++b) c[b] = corner((b >> 2) & 1, (b >> 1) & 1, b & 1);
                    AddElem(type, c);
                    ++added;
                    continue;
                }
                // Kuhn split: one tetrahedron per order of the three axes, from corner 000 to 111.
                static constexpr int kOrders[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
                for (const auto& order : kOrders) {
                    int bits[3] = {0, 0, 0};
                    Vec3D path[4];
                    path[0] = corner(0, 0, 0);
                    // Each step moves along one more axis: order {1, 0, 2} visits 000, 010, 110,
                    // 111.
                    for (int s = 0; s < 3; ++s) {
                        bits[order[s]] = 1;
                        path[s + 1] = corner(bits[0], bits[1], bits[2]);
                    }
                    // Class corners 0, 1, 2 at the unit natural points, corner 3 at the origin:
                    // a positive volume needs det(p0 - p3, p1 - p3, p2 - p3) > 0.
                    Vec3D c[4] = {path[0], path[1], path[2], path[3]};
                    const double det = (c[0] - c[3]).Dot((c[1] - c[3]).Cross(c[2] - c[3]));
                    // Swapping two corners flips the sign. In a unit cell, order {0, 1, 2} gives
                    // det = -1 and is swapped, while {0, 2, 1} gives +1 and stays.
                    if (det < 0.0) std::swap(c[0], c[1]);
                    AddElem(type, c);
                    ++added;
                }
            }
        }
    }
    return added;
}

KTools::FemModel UnitBrickBlock(int nx, int ny, int nz, int section)
{
    KTools::FemModel model;
    // With nx = 2 and ny = 1, a step in j adds 3 and a step in k adds 6.
    const auto id = [&](int i, int j, int k) { return 1 + i + (nx + 1) * (j + (ny + 1) * k); };
    for (int k = 0; k <= nz; ++k)
        for (int j = 0; j <= ny; ++j)
            for (int i = 0; i <= nx; ++i) model.AddNode(id(i, j, k), KTools::Vec3D(i, j, k), 0);
    int e = 1;
    for (int k = 0; k < nz; ++k)
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i) {
                KTools::List<int> nodes;
                // Same corner order as in AddBlock; a single cell lists nodes 1, 5, 3, 7, 2, 6, 4,
                // 8.
                for (int b = 0; b < 8; ++b) nodes.Append(id(i + ((b >> 2) & 1), j + ((b >> 1) & 1), k + (b & 1)));
                model.AddElem(e++, section, KTools::FemModel::kBrick8, nodes);
            }
    return model;
}

}  // namespace KelTest
