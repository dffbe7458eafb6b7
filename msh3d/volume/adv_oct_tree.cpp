#include "msh3d/volume/adv_oct_tree.hpp"

#include <algorithm>
#include <cmath>
#include <queue>
#include <utility>

namespace {

constexpr int kCellBlock = 1000;

// The twelve cube edges: lower corner, upper corner, direction of the link seen from the upper
// corner (towards the lower one).
constexpr int kEdges[12][3] = {{0, 1, 0}, {2, 3, 0}, {4, 5, 0}, {6, 7, 0}, {0, 2, 2}, {1, 3, 2},
                               {4, 6, 2}, {5, 7, 2}, {0, 4, 4}, {1, 5, 4}, {2, 6, 4}, {3, 7, 4}};

int ChildIndex(const AdvOctTree::Cell* cell)
{
    return static_cast<int>((cell->code >> (3 * (cell->level - 1))) & 7u);
}

}  // namespace

AdvOctTree::AdvOctTree(const KTools::Vec3D& centre, double edgeLength)
    : center(centre), rootEdge(edgeLength)
{
    root = NewCell(nullptr, 0, 0);
    for (int i = 0; i < 8; ++i) root->corner[i] = NewNode();
    for (const auto& e : kEdges) Link(root->corner[e[0]], root->corner[e[1]], e[2], 0);
}

void AdvOctTree::Link(Node* a, Node* b, int directionFromBToA, int level)
{
    b->link[directionFromBToA] = a;
    b->linkLevel[directionFromBToA] = level;
    a->link[directionFromBToA ^ 1] = b;
    a->linkLevel[directionFromBToA ^ 1] = level;
}

void AdvOctTree::Clear()
{
    cellBlocks_.clear();
    freeCells_ = nullptr;
    nodeStore_.clear();
    nodes.Clear();
    root = nullptr;
}

AdvOctTree::Cell* AdvOctTree::NewCell(Cell* parent, int level, std::uint64_t code)
{
    if (freeCells_ == nullptr) {
        cellBlocks_.push_back(std::make_unique<Cell[]>(kCellBlock));
        Cell* block = cellBlocks_.back().get();
        for (int i = 0; i < kCellBlock; ++i) block[i].parent = i + 1 < kCellBlock ? &block[i + 1] : nullptr;
        freeCells_ = block;
    }
    Cell* cell = freeCells_;
    freeCells_ = cell->parent;
    *cell = Cell{};
    cell->parent = parent;
    cell->level = static_cast<std::uint8_t>(level);
    cell->code = code;
    cell->id = nextCellId++;
    if (level > maxLevel) maxLevel = level;
    return cell;
}

AdvOctTree::Node* AdvOctTree::NewNode()
{
    nodeStore_.push_back(std::make_unique<Node>());
    Node* n = nodeStore_.back().get();
    n->id = nextNodeId++;
    nodes.Insert(n->id, n);
    return n;
}

AdvOctTree::Cell* AdvOctTree::FaceNeighbour(Cell* cell, int direction) const
{
    const int axisBit = 1 << (direction / 2);
    const bool upper = (direction & 1) != 0;
    int recorded[64];
    int count = 0;
    Cell* cur = cell;
    while (cur->parent != nullptr) {
        const int idx = ChildIndex(cur);
        if (((idx & axisBit) != 0) != upper) break;
        recorded[count++] = idx;
        cur = cur->parent;
    }
    if (cur->parent == nullptr) return nullptr;
    Cell* n = cur->parent->child[ChildIndex(cur) ^ axisBit];
    for (int i = count - 1; i >= 0; --i) {
        if (n->leaf) break;
        n = n->child[recorded[i] ^ axisBit];
    }
    return n;
}

void AdvOctTree::Subdivide(Cell* x)
{
    if (!x->leaf) return;
    const int l = x->level;
    x->leaf = false;
    for (int i = 0; i < 8; ++i)
        x->child[i] = NewCell(x, l + 1, x->code | (static_cast<std::uint64_t>(i) << (3 * l)));

    Node* centre = NewNode();
    Node* faceCentre[6] = {};
    bool faceIsNew[6] = {};
    Cell* coarser[6] = {};
    for (int d = 0; d < 6; ++d) {
        Cell* n = FaceNeighbour(x, d);
        if (n != nullptr && n->leaf && n->level < l) coarser[d] = n;
        if (n != nullptr && !n->leaf) {
            // The neighbour's children already made the node at the centre of the shared face.
            const int a = d / 2;
            const int side = (d & 1) ? 0 : 1;  // the shared face is the neighbour's face d^1
            const int others = 7 & ~(1 << a);
            const int k = (side << a) | others;
            faceCentre[d] = n->child[k]->corner[side << a];
        } else {
            faceCentre[d] = NewNode();
            faceIsNew[d] = true;
        }
        Link(faceCentre[d], centre, d, l + 1);
    }

    Node* midpoint[12] = {};
    for (int e = 0; e < 12; ++e) {
        Node* lo = x->corner[kEdges[e][0]];
        Node* hi = x->corner[kEdges[e][1]];
        const int dir = kEdges[e][2];
        if (hi->linkLevel[dir] < l + 1) {
            Node* m = NewNode();
            Link(m, hi, dir, l + 1);
            Link(lo, m, dir, l + 1);
            midpoint[e] = m;
        } else {
            Node* walk = hi;
            double sum = 0.0;
            while (sum < 0.99 && walk->link[dir] != nullptr) {
                sum += 1.0 / std::ldexp(1.0, walk->linkLevel[dir] - (l + 1));
                walk = walk->link[dir];
            }
            midpoint[e] = walk;
        }
    }

    for (int d = 0; d < 6; ++d) {
        if (!faceIsNew[d]) continue;
        const int a = d / 2;
        const int side = d & 1;
        for (int e = 0; e < 12; ++e) {
            const int edgeAxis = kEdges[e][2] / 2;
            const int lo = kEdges[e][0];
            if (edgeAxis == a || ((lo >> a) & 1) != side) continue;
            const int b = 3 - a - edgeAxis;
            Link(midpoint[e], faceCentre[d], 2 * b + ((lo >> b) & 1), l + 1);
        }
    }

    for (int i = 0; i < 8; ++i) {
        for (int j = 0; j < 8; ++j) {
            int coord[3];
            int ones = 0;
            for (int a = 0; a < 3; ++a) {
                coord[a] = ((i >> a) & 1) + ((j >> a) & 1);
                if (coord[a] == 1) ++ones;
            }
            Node* node = nullptr;
            if (ones == 0) {
                node = x->corner[(coord[0] / 2) | ((coord[1] / 2) << 1) | ((coord[2] / 2) << 2)];
            } else if (ones == 3) {
                node = centre;
            } else if (ones == 2) {
                for (int a = 0; a < 3; ++a)
                    if (coord[a] != 1) node = faceCentre[2 * a + coord[a] / 2];
            } else {
                int edgeAxis = 0;
                int lo = 0;
                for (int a = 0; a < 3; ++a) {
                    if (coord[a] == 1)
                        edgeAxis = a;
                    else
                        lo |= (coord[a] / 2) << a;
                }
                for (int e = 0; e < 12; ++e)
                    if (kEdges[e][0] == lo && kEdges[e][2] / 2 == edgeAxis) node = midpoint[e];
            }
            x->child[i]->corner[j] = node;
        }
    }

    for (int d = 0; d < 6; ++d)
        if (coarser[d] != nullptr) Subdivide(coarser[d]);
}

AdvOctTree::Cell* AdvOctTree::Insert(const KTools::Vec3D& point, double size)
{
    return InsertInCell(point, size, root, center, rootEdge / 2.0);
}

AdvOctTree::Cell* AdvOctTree::InsertInCell(const KTools::Vec3D& p, double s, Cell* cell,
                                           const KTools::Vec3D& c, double h)
{
    const double pc[3] = {p.x, p.y, p.z};
    const double cc[3] = {c.x, c.y, c.z};
    if (s >= 2.0 * h || cell->level >= kDeepestLevel) {
        for (int a = 0; a < 3; ++a)
            if (std::fabs(pc[a] - cc[a]) > 1.0001 * h) return nullptr;
        if (cell->sizeHint < 0.0 || cell->sizeHint > s) cell->sizeHint = s;
        return cell;
    }
    const double tau = 0.05 * h;
    if (cell->leaf) Subdivide(cell);
    for (int a = 0; a < 3; ++a)
        if (pc[a] >= cc[a] + h + tau || pc[a] <= cc[a] - h - tau) return nullptr;
    Cell* result = nullptr;
    for (int i = 0; i < 8; ++i) {
        bool keep = true;
        for (int a = 0; a < 3; ++a) {
            const bool up = ((i >> a) & 1) != 0;
            if (pc[a] >= cc[a] + tau && !up) keep = false;
            if (pc[a] <= cc[a] - tau && up) keep = false;
        }
        if (!keep) continue;
        const KTools::Vec3D cc2(cc[0] + ((i & 1) ? h / 2 : -h / 2), cc[1] + ((i & 2) ? h / 2 : -h / 2),
                                cc[2] + ((i & 4) ? h / 2 : -h / 2));
        Cell* r = InsertInCell(p, s, cell->child[i], cc2, h / 2.0);
        if (r != nullptr) {
            if (cell->sizeHint > 0.0 && r->sizeHint > cell->sizeHint) r->sizeHint = cell->sizeHint;
            result = r;
        }
    }
    return result;
}

void AdvOctTree::UpdateMinCellSize()
{
    finestCount = 1 << maxLevel;
    minCellSize = rootEdge / finestCount;
}

AdvOctTree::Cell* AdvOctTree::FindCell(int level, std::uint64_t code) const
{
    Cell* cur = root;
    for (int i = 0; i < level; ++i) {
        if (cur->leaf) return nullptr;
        cur = cur->child[(code >> (3 * i)) & 7u];
    }
    return cur;
}

void AdvOctTree::SetUnsetSizes(double size)
{
    for (auto it = nodes.Begin(); it.Valid(); it.Next())
        if (it.Value()->size < 0.0) it.Value()->size = size;
}

void AdvOctTree::Grade(const KTools::List<int>& nodeIds, double ratio)
{
    // The graded sizes are the largest ones below the set sizes that grow by at most the ratio
    // along every link: one answer whatever the order of the lowering. Lowering from each seed
    // in turn, depth first, lowers a node again for every shorter path that reaches it later,
    // which on a deep tree (a very flat cavity) runs for minutes. Taking the smallest pending
    // size first settles every node the first time it is taken, since a size never lowers a
    // neighbour below itself.
    using Pending = std::pair<double, const Node*>;
    const auto larger = [](const Pending& a, const Pending& b) {
        return a.first > b.first || (a.first == b.first && a.second->id > b.second->id);
    };
    std::priority_queue<Pending, std::vector<Pending>, decltype(larger)> pending(larger);
    for (const int id : nodeIds)
        if (Node** start = nodes.Lookup(id)) pending.push({(*start)->size, *start});
    while (!pending.empty()) {
        const auto [h, q] = pending.top();
        pending.pop();
        if (h != q->size) continue;  // lowered again since it was queued
        for (int d = 0; d < 6; ++d) {
            Node* u = q->link[d];
            if (u == nullptr) continue;
            // The link's length rootEdge / 2^level, exactly as finest-cell multiples give it.
            const double c = std::ldexp(1.0, maxLevel - q->linkLevel[d]) * minCellSize;
            double e = h < c ? (h + (ratio - 1.0) * c) / ratio : h + (ratio - 1.0) * c / ratio;
            if (!(e > 0.0)) e = 0.01 * c;
            e = std::max(h, e);
            if (u->size > e || u->size < 0.0) {
                u->size = e;
                pending.push({e, u});
            }
        }
    }
}

std::vector<const AdvOctTree::Cell*> AdvOctTree::Leaves() const
{
    std::vector<const Cell*> out;
    if (root == nullptr) return out;
    std::vector<const Cell*> stack{root};
    while (!stack.empty()) {
        const Cell* c = stack.back();
        stack.pop_back();
        if (c->leaf) {
            out.push_back(c);
            continue;
        }
        for (int i = 7; i >= 0; --i) stack.push_back(c->child[i]);
    }
    return out;
}

void AdvOctTree::Finalize()
{
    for (const Cell* leaf : Leaves()) {
        Cell* c = const_cast<Cell*>(leaf);
        for (int i = 0; i < 8; ++i) c->cornerSize[i] = c->corner[i]->size;
    }
}

void AdvOctTree::CellGeometry(const Cell* cell, KTools::Vec3D* centre, double* halfEdge) const
{
    KTools::Vec3D c = center;
    double h = rootEdge / 2.0;
    for (int i = 0; i < cell->level; ++i) {
        const int idx = static_cast<int>((cell->code >> (3 * i)) & 7u);
        h /= 2.0;
        c.x += (idx & 1) ? h : -h;
        c.y += (idx & 2) ? h : -h;
        c.z += (idx & 4) ? h : -h;
    }
    *centre = c;
    *halfEdge = h;
}

double AdvOctTree::SizeAt(const KTools::Vec3D& p) const
{
    const Cell* cell = root;
    double c[3] = {center.x, center.y, center.z};
    const double pc[3] = {p.x, p.y, p.z};
    double h = rootEdge / 2.0;
    while (!cell->leaf) {
        int idx = 0;
        for (int a = 0; a < 3; ++a) {
            if (pc[a] >= c[a]) {
                idx |= 1 << a;
                c[a] += h / 2.0;
            } else {
                c[a] -= h / 2.0;
            }
        }
        h /= 2.0;
        cell = cell->child[idx];
    }
    double t[3];
    for (int a = 0; a < 3; ++a) t[a] = (pc[a] - c[a] + h) / (2.0 * h);
    double size = 0.0;
    for (int i = 0; i < 8; ++i) {
        double w = 1.0;
        for (int a = 0; a < 3; ++a) w *= ((i >> a) & 1) ? t[a] : 1.0 - t[a];
        size += w * cell->cornerSize[i];
    }
    return size;
}
