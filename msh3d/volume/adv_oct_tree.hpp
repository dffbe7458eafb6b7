#pragma once
// AdvOctTree: the volume mesher's sizing function. A 2:1 balanced octree over the cavity's
// bounding cube whose grid nodes (cell corners) carry target element sizes; SizeAt interpolates
// the corner sizes of the leaf that holds a point. Owns its cells (in blocks) and nodes. Model units.
#include <cstdint>
#include <memory>
#include <vector>

#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/vec.hpp"

class AdvOctTree {
public:
    struct Node;

    /// One cube of the tree. Inner cells hold children in `child`; after Finalize a leaf holds its
    /// eight corner sizes in `cornerSize` (the two roles of one slot array).
    struct Cell {
        Cell* parent = nullptr;
        bool leaf = true;
        std::uint8_t level = 0;
        std::int32_t id = 0;
        std::uint64_t code = 0;     ///< child index of level L in bits 3L..3L+2
        double sizeHint = -1.0;     ///< smallest size inserted here, -1 while none
        Cell* child[8] = {};
        double cornerSize[8] = {};
        Node* corner[8] = {};
    };

    /// The deepest level a size is inserted at: the size field's cell table tells cells apart
    /// by a 57-bit location code, three bits a level. A size asked for below such a cell (a
    /// cavity flatter than about 1/500000 of its extent) is kept by the level-19 cell holding it.
    static constexpr int kDeepestLevel = 19;

    /// A grid node: the links run along cell edges in the directions -x, +x, -y, +y, -z, +z.
    struct Node {
        std::int32_t id = 0;
        Node* link[6] = {};
        std::int32_t linkLevel[6] = {};
        double size = -1.0;
    };

    /// The root leaf over the cube of this centre and edge length, its eight corner nodes (ids 0
    /// to 7) and the twelve links between them.
    AdvOctTree(const KTools::Vec3D& center, double edgeLength);
    AdvOctTree(const AdvOctTree&) = delete;
    AdvOctTree& operator=(const AdvOctTree&) = delete;
    ~AdvOctTree() { Clear(); }

    /// Frees every cell and node.
    void Clear();
    Cell* NewCell(Cell* parent, int level, std::uint64_t code);
    Node* NewNode();
    /// Splits a leaf into eight, creating and linking grid nodes, and splits coarser neighbours
    /// so that face neighbours stay within one level.
    void Subdivide(Cell* cell);
    /// The same-level face neighbour in direction d (0..5), or the coarser leaf that covers it;
    /// null at the root's boundary.
    Cell* FaceNeighbour(Cell* cell, int direction) const;
    /// Inserts a size at a point; the cell that received it, or null outside the root cube.
    Cell* Insert(const KTools::Vec3D& point, double size);
    void UpdateMinCellSize();
    /// The cell with this location code at this level, or null when a leaf is met above it.
    Cell* FindCell(int level, std::uint64_t code) const;
    void SetUnsetSizes(double size);
    /// Lowers sizes outwards from the given nodes so that they grow by at most the ratio per
    /// cell edge; each node's size is settled once, smallest first.
    void Grade(const KTools::List<int>& nodeIds, double ratio);
    /// Copies each leaf's corner sizes into the leaf.
    void Finalize();
    /// The trilinear interpolation of the corner sizes of the leaf holding the point.
    double SizeAt(const KTools::Vec3D& point) const;

    /// Every leaf, depth first with children in index order.
    std::vector<const Cell*> Leaves() const;
    /// Centre and half edge of a cell.
    void CellGeometry(const Cell* cell, KTools::Vec3D* centre, double* halfEdge) const;

    Cell* root = nullptr;
    KTools::Vec3D center;
    double rootEdge = 0.0;
    std::int32_t nextNodeId = 0;
    std::int32_t maxLevel = 0;
    std::int32_t finestCount = 1;
    double minCellSize = 0.0;
    KTools::Dict<int, Node*> nodes;
    std::int32_t nextCellId = 0;

private:
    Cell* InsertInCell(const KTools::Vec3D& p, double s, Cell* cell, const KTools::Vec3D& c,
                       double h);
    void Link(Node* a, Node* b, int directionFromBToA, int level);

    std::vector<std::unique_ptr<Cell[]>> cellBlocks_;
    Cell* freeCells_ = nullptr;  // chained through parent
    std::vector<std::unique_ptr<Node>> nodeStore_;
};
