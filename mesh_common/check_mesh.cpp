// The checks on models of millions of elements: node positions in a flat index by id, point
// grids for the neighbourhood boxes, faces tallied in flat arrays, and passes over the elements
// in id order wherever the answer does not depend on the order. A finding that must be listed
// in the order of the exterior face table, the model's face collection or the point search
// tree is listed by that structure itself, built only then: the lists and the log are those of
// the plain checks.
#include "mesh_common/check_mesh.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ktools/base/except.hpp"
#include "ktools/base/hash_mix.hpp"
#include "ktools/fem/faces/elem_faces.hpp"
#include "ktools/fem/elements/elem_class.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "ktools/spatial/point_search_tree.hpp"
#include "ktools/topology/element_topology.hpp"

using KTools::FemModel;
using KTools::List;
using KTools::Vec3D;
using FaceCorners = KTools::ExteriorFaceTable::FaceCorners;

namespace {

/// Logs the first id of a finding and, when there are more, how many there are.
void WarnFirstAndCount(const List<int>& ids, const char* firstText, const char* countText)
{
    if (ids.Count() == 0) return;
    KTools::Logger::Instance().Warning(KTools::Translate(firstText), ids[0]);
    if (ids.Count() > 1) KTools::Logger::Instance().Warning(KTools::Translate(countText), ids.Count());
}


void Warn(const char* text) { KTools::Logger::Instance().Warning("%s", KTools::Translate(text)); }

// The ids of a list, "%d, " each but the last, the last "%d"; not translated.
void WarnIds(const List<int>& ids)
{
    std::string line;
    for (int i = 0; i < ids.Count(); ++i) {
        line += std::to_string(ids[i]);
        if (i + 1 < ids.Count()) line += ", ";
    }
    KTools::Logger::Instance().Warning("%s", line.c_str());
}

void AppendOnce(List<int>& list, std::set<int>& seen, int id)
{
    if (seen.insert(id).second) list.Append(id);
}

bool IsSolid(FemModel::ElemType type) { return type >= FemModel::kTet4 && type <= FemModel::kBrick20; }

// An element with more than three exterior faces is listed once; one whose every face is
// exterior is single too. Answers whether that is a finding (a single tetrahedron or pyramid is
// only logged).
bool TallyDangling(const FemModel::Elem& elem, int exterior, List<int>& elems, std::set<int>& listed, List<int>& single)
{
    if (exterior <= 3) return false;
    AppendOnce(elems, listed, elem.id);
    const KTools::ElemClass* cls = nullptr;
    if (FemModel::GetSolidElemClass(elem.type, cls) == nullptr || exterior != cls->NumFaces()) return false;
    single.Append(elem.id);
    return elem.type >= FemModel::kWedge6;
}

// True when some height of the triangle over one of its edges is below tolerance times that edge.
bool FlatTriangle(const Vec3D& a, const Vec3D& b, const Vec3D& c, double tolerance)
{
    const Vec3D corners[3] = {a, b, c};
    for (int k = 0; k < 3; ++k) {
        const Vec3D& p = corners[k];
        const Vec3D& q = corners[(k + 1) % 3];
        const Vec3D& r = corners[(k + 2) % 3];
        const double length = (q - p).Length();
        if (length <= 0.0) continue;
        const double height = (q - p).Cross(r - p).Length() / length;
        if (height / length < tolerance) return true;
    }
    return false;
}

// Closest point of triangle (a, b, c) to p over its vertex, edge and face regions.
Vec3D ClosestOnTriangle(const Vec3D& p, const Vec3D& a, const Vec3D& b, const Vec3D& c)
{
    const Vec3D ab = b - a, ac = c - a, ap = p - a;
    const double d1 = ab.Dot(ap), d2 = ac.Dot(ap);
    if (d1 <= 0.0 && d2 <= 0.0) return a;
    const Vec3D bp = p - b;
    const double d3 = ab.Dot(bp), d4 = ac.Dot(bp);
    if (d3 >= 0.0 && d4 <= d3) return b;
    const double vc = d1 * d4 - d3 * d2;
    if (vc <= 0.0 && d1 >= 0.0 && d3 <= 0.0) return a + (d1 / (d1 - d3)) * ab;
    const Vec3D cp = p - c;
    const double d5 = ab.Dot(cp), d6 = ac.Dot(cp);
    if (d6 >= 0.0 && d5 <= d6) return c;
    const double vb = d5 * d2 - d1 * d6;
    if (vb <= 0.0 && d2 >= 0.0 && d6 <= 0.0) return a + (d2 / (d2 - d6)) * ac;
    const double va = d3 * d6 - d5 * d4;
    if (va <= 0.0 && (d4 - d3) >= 0.0 && (d5 - d6) >= 0.0)
        return b + ((d4 - d3) / ((d4 - d3) + (d5 - d6))) * (c - b);
    const double sum = va + vb + vc;
    if (sum == 0.0) return a;  // a degenerate triangle: fall back to a corner
    return a + (vb / sum) * ab + (vc / sum) * ac;
}

KTools::PointSearchTree NodeTree(const FemModel& model)
{
    List<KTools::Pair<Vec3D, int>> points;
    for (auto it = model.nodes.Begin(); it.Valid(); it.Next()) points.Append({it.Value().position, it.Key()});
    return KTools::PointSearchTree(points);
}


// Distinct keys numbered 0, 1, 2, ... in the order first seen: open addressing with linear
// probing. The checks meet each face of a model of millions of elements once or twice, where a
// chained dictionary would allocate an entry per face.
template <class Key, class Hash, class Equal>
class KeyNumbering {
public:
    KeyNumbering(std::size_t expected, Hash hash, Equal equal) : hash_(hash), equal_(equal)
    {
        std::size_t size = 16;
        while (size < 2 * expected) size *= 2;
        slots_.assign(size, -1);
        keys_.reserve(expected);
    }

    // The number of key, a fresh one (isNew) when it was not seen before.
    int Number(const Key& key, bool& isNew)
    {
        if (2 * (keys_.size() + 1) > slots_.size()) Grow();
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t s = hash_(key) & mask;; s = (s + 1) & mask) {
            if (slots_[s] < 0) {
                slots_[s] = static_cast<int>(keys_.size());
                keys_.push_back(key);
                isNew = true;
                return slots_[s];
            }
            if (equal_(keys_[slots_[s]], key)) {
                isNew = false;
                return slots_[s];
            }
        }
    }

    int Count() const { return static_cast<int>(keys_.size()); }

private:
    void Grow()
    {
        slots_.assign(2 * slots_.size(), -1);
        const std::size_t mask = slots_.size() - 1;
        for (int n = 0; n < Count(); ++n) {
            std::size_t s = hash_(keys_[n]) & mask;
            while (slots_[s] >= 0) s = (s + 1) & mask;
            slots_[s] = n;
        }
    }

    Hash hash_;
    Equal equal_;
    std::vector<int> slots_;
    std::vector<Key> keys_;
};

// Points bucketed by a uniform grid of cubic cells, each cell (i, j, k) going to bucket
// i + P j + Q k modulo a power of two (cells sharing a bucket only add candidates), the points
// stored bucket by bucket. Answers the same closed-box questions as the point search tree, with
// the same comparisons, in time linear in the points near the box; walking the points in the
// grid's own order, neighbouring cells are read as a few rising streams instead of at random.
// Usable when every coordinate divided by the cell size is finite and far inside the 64-bit
// range (Fits).
class PointGrid {
public:
    static bool Fits(const std::vector<Vec3D>& positions, const std::vector<int>& slots, double cell)
    {
        if (!(cell > 0.0) || !std::isfinite(cell)) return false;
        for (const int slot : slots)
            for (const double v : {positions[slot].x, positions[slot].y, positions[slot].z})
                if (!std::isfinite(v) || !(std::abs(v / cell) < 1e15)) return false;
        return true;
    }

    // The points positions[slot] of the given slots.
    PointGrid(const std::vector<Vec3D>& positions, const std::vector<int>& slots, double cell) : cell_(cell)
    {
        std::size_t size = 16;
        while (size < 2 * slots.size()) size *= 2;
        mask_ = size - 1;
        // Odd strides at irrational fractions of the table: the cells of a regular lattice of
        // nodes spread over the buckets instead of piling onto a few.
        strideY_ = (static_cast<std::uint64_t>(0.6180339887 * double(size)) | 1u) & mask_;
        strideZ_ = (static_cast<std::uint64_t>(0.2883270920 * double(size)) | 1u) & mask_;
        start_.assign(size + 1, 0);
        std::vector<std::uint32_t> bucketOf(slots.size());
        for (std::size_t n = 0; n < slots.size(); ++n) {
            const Vec3D& p = positions[slots[n]];
            bucketOf[n] = static_cast<std::uint32_t>(Bucket(CellOf(p.x), CellOf(p.y), CellOf(p.z)));
            ++start_[bucketOf[n] + 1];
        }
        for (std::size_t b = 0; b < size; ++b) start_[b + 1] += start_[b];
        points_.resize(slots.size());
        slots_.resize(slots.size());
        std::vector<int> fill(start_.begin(), start_.end() - 1);
        for (std::size_t n = 0; n < slots.size(); ++n) {
            const int at = fill[bucketOf[n]]++;
            points_[at] = positions[slots[n]];
            slots_[at] = slots[n];
        }
    }

    // The points in the grid's order: slot and position of the n-th.
    int Count() const { return static_cast<int>(slots_.size()); }
    int SlotAt(int n) const { return slots_[n]; }
    const Vec3D& PointAt(int n) const { return points_[n]; }

    // Calls visit(slot) for each point with minimum <= p <= maximum on every axis, each once;
    // visit returns false to stop. The box must be finite and no wider than a cell.
    template <class Visit>
    void ForEachInBox(const Vec3D& minimum, const Vec3D& maximum, Visit visit) const
    {
        const long long x0 = CellOf(minimum.x), x1 = CellOf(maximum.x);
        const long long y0 = CellOf(minimum.y), y1 = CellOf(maximum.y);
        const long long z0 = CellOf(minimum.z), z1 = CellOf(maximum.z);
        std::size_t buckets[27];
        int count = 0;
        for (long long i = x0; i <= x1; ++i)
            for (long long j = y0; j <= y1; ++j)
                for (long long k = z0; k <= z1; ++k) {
                    const std::size_t b = Bucket(i, j, k);
                    if (std::find(buckets, buckets + count, b) == buckets + count) {
                        KEL_ASSERT(count < 27);
                        buckets[count++] = b;
                    }
                }
        for (int n = 0; n < count; ++n)
            for (int at = start_[buckets[n]]; at < start_[buckets[n] + 1]; ++at) {
                const Vec3D& p = points_[at];
                if (minimum.x <= p.x && p.x <= maximum.x && minimum.y <= p.y && p.y <= maximum.y &&
                    minimum.z <= p.z && p.z <= maximum.z && !visit(slots_[at]))
                    return;
            }
    }

    // Points inside the closed box, counted up to `enough`.
    int CountInBox(const Vec3D& minimum, const Vec3D& maximum, int enough) const
    {
        int count = 0;
        ForEachInBox(minimum, maximum, [&](int) { return ++count < enough; });
        return count;
    }

private:
    long long CellOf(double v) const { return static_cast<long long>(std::floor(v / cell_)); }
    std::size_t Bucket(long long i, long long j, long long k) const
    {
        const std::uint64_t b = static_cast<std::uint64_t>(i) + strideY_ * static_cast<std::uint64_t>(j) +
                                strideZ_ * static_cast<std::uint64_t>(k);
        return static_cast<std::size_t>(b & mask_);
    }

    double cell_;
    std::uint64_t mask_ = 0;
    std::uint64_t strideY_ = 1;
    std::uint64_t strideZ_ = 1;
    std::vector<int> start_;
    std::vector<Vec3D> points_;
    std::vector<int> slots_;
};

// The shape tables of the exterior face table for a solid type.
const KTools::ElementTopology& ShapeOf(FemModel::ElemType type)
{
    switch (type) {
    case FemModel::kTet4:
    case FemModel::kTet10: return KTools::kTetTopology;
    case FemModel::kPyramid5:
    case FemModel::kPyramid13: return KTools::kPyramidTopology;
    case FemModel::kWedge6:
    case FemModel::kWedge15: return KTools::kWedgeTopology;
    default: return KTools::kHexTopology;
    }
}

// A face to tally: corner count, sorted corners (the rest -1 or the collection's empty mark),
// the owning element's section where it takes part in the comparison (else 0), the element's
// ordinal and the local face.
struct TallyFace {
    int ids[4];
    int count;
    int section;
    int ordinal;
    int face;

    bool SameKey(const TallyFace& other) const
    {
        return count == other.count && section == other.section && ids[0] == other.ids[0] &&
               ids[1] == other.ids[1] && ids[2] == other.ids[2] && ids[3] == other.ids[3];
    }
    bool KeyBefore(const TallyFace& other) const
    {
        if (count != other.count) return count < other.count;
        if (section != other.section) return section < other.section;
        for (int k = 0; k < 4; ++k)
            if (ids[k] != other.ids[k]) return ids[k] < other.ids[k];
        return ordinal < other.ordinal;
    }
};

}  // namespace

// ----- Node positions and edge lengths -----

struct CheckMesh::NodeIndex {
    // A node's slot is its id less the lowest id where the ids are dense enough, else its rank
    // among the ids: either way neighbouring ids, usually neighbouring nodes, sit side by side.
    std::vector<int> order;         // the slots in node table order
    std::vector<int> ids;           // by slot (0 in a slot no node has)
    std::vector<Vec3D> positions;   // by slot
    std::vector<char> present;      // by slot
    long long lowest = 0;
    std::unordered_map<int, int> slotById;  // when the ids are sparse
    bool finite = true;             // every coordinate finite

    explicit NodeIndex(const FemModel& model)
    {
        // One walk of the node table (its entries lie scattered in memory), the rest from a copy.
        std::vector<std::pair<int, Vec3D>> read;
        read.reserve(model.nodes.Count());
        long long low = 0, high = -1;
        for (auto it = model.nodes.Begin(); it.Valid(); it.Next()) {
            read.emplace_back(it.Key(), it.Value().position);
            if (high < low) low = high = it.Key();
            low = std::min<long long>(low, it.Key());
            high = std::max<long long>(high, it.Key());
        }
        const long long count = static_cast<long long>(read.size());
        const bool dense = high - low + 1 <= 4 * count + 1024;
        lowest = low;
        if (!dense) {
            std::vector<int> sorted;
            sorted.reserve(read.size());
            for (const auto& entry : read) sorted.push_back(entry.first);
            std::sort(sorted.begin(), sorted.end());
            slotById.reserve(read.size());
            for (int s = 0; s < static_cast<int>(sorted.size()); ++s) slotById.emplace(sorted[s], s);
        }
        const std::size_t slots = static_cast<std::size_t>(dense ? high - low + 1 : count);
        ids.assign(slots, 0);
        positions.assign(slots, Vec3D());
        present.assign(slots, 0);
        order.reserve(read.size());
        for (const auto& [id, p] : read) {
            const int slot = Slot(id, dense);
            order.push_back(slot);
            ids[slot] = id;
            positions[slot] = p;
            present[slot] = 1;
            finite = finite && std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
        }
    }

    int SlotCount() const { return static_cast<int>(ids.size()); }

    // The slot of a node id, -1 when the model has no such node.
    int Slot(int id) const
    {
        const int slot = Slot(id, slotById.empty());
        return slot >= 0 && present[slot] != 0 ? slot : -1;
    }
    const Vec3D* Find(int id) const
    {
        const int slot = Slot(id);
        return slot < 0 ? nullptr : &positions[slot];
    }

private:
    int Slot(int id, bool dense) const
    {
        if (!dense) {
            const auto place = slotById.find(id);
            return place == slotById.end() ? -1 : place->second;
        }
        const long long offset = id - lowest;
        return offset >= 0 && offset < static_cast<long long>(ids.size()) ? static_cast<int>(offset) : -1;
    }
};

namespace {

// The faces whose key occurs an odd number of times, each as its face of the highest ordinal
// (indices into faces, in no particular order): what remains of a table in which every face
// entered cancels an equal one already there. The faces are bucketed by the slot of their
// first corner (faces whose first corner the model lacks share one more bucket) and each
// bucket sorted by key: faces of neighbouring elements meet in neighbouring buckets.
template <class SlotOf>
std::vector<int> OddFaces(const std::vector<TallyFace>& faces, int slotCount, const SlotOf& slotOf)
{
    const int buckets = slotCount + 1;
    std::vector<int> start(static_cast<std::size_t>(buckets) + 1, 0);
    std::vector<int> bucketOf(faces.size());
    for (std::size_t n = 0; n < faces.size(); ++n) {
        const int slot = slotOf(faces[n].ids[0]);
        bucketOf[n] = slot < 0 ? buckets - 1 : slot;
        ++start[bucketOf[n] + 1];
    }
    for (int b = 0; b < buckets; ++b) start[b + 1] += start[b];
    std::vector<int> sorted(faces.size());
    {
        std::vector<int> fill(start.begin(), start.end() - 1);
        for (std::size_t n = 0; n < faces.size(); ++n) sorted[fill[bucketOf[n]]++] = static_cast<int>(n);
    }
    std::vector<int> odd;
    const auto before = [&faces](int a, int b) { return faces[a].KeyBefore(faces[b]); };
    for (int b = 0; b < buckets; ++b) {
        const auto first = sorted.begin() + start[b], last = sorted.begin() + start[b + 1];
        std::sort(first, last, before);
        for (auto group = first; group != last;) {
            auto end = group + 1;
            while (end != last && faces[*end].SameKey(faces[*group])) ++end;
            if ((end - group) % 2 == 1) odd.push_back(*(end - 1));
            group = end;
        }
    }
    return odd;
}

}  // namespace

struct CheckMesh::ElemOrder {
    // The elements in table order (an element's ordinal is its place here), and the ordinals
    // by ascending element id: passes whose result does not depend on the order read the
    // elements, and so their nodes, in the order they were numbered, which keeps neighbours
    // together in memory, while the table's order is hashed.
    std::vector<const FemModel::Elem*> byTable;
    std::vector<int> byId;

    explicit ElemOrder(const FemModel& model)
    {
        byTable.reserve(model.elems.Count());
        std::vector<std::pair<int, int>> ids;
        ids.reserve(model.elems.Count());
        for (auto it = model.elems.Begin(); it.Valid(); it.Next()) {
            ids.emplace_back(it.Key(), static_cast<int>(byTable.size()));
            byTable.push_back(&it.Value());
        }
        std::sort(ids.begin(), ids.end());
        byId.reserve(ids.size());
        for (const auto& [id, ordinal] : ids) byId.push_back(ordinal);
    }
};

struct CheckMesh::EdgeScan {
    // The model's shortest non-zero corner-to-corner edge over the solid and planar elements,
    // -1 when there is none: the same value and the same passes as FemModel::MinEdgeLength.
    double minEdgeLength = -1.0;
    // By node slot: the shortest non-zero edge at the node (hasEdge) over the same elements.
    std::vector<double> shortest;
    std::vector<char> hasEdge;

    EdgeScan(const NodeIndex& nodes, const ElemOrder& elems)
        : shortest(nodes.ids.size(), 0.0), hasEdge(nodes.ids.size(), 0)
    {
        // Minima do not depend on the order of their terms unless a length is not a number,
        // which needs a coordinate that is not finite: then the table's order.
        const bool anyOrder = nodes.finite;
        for (std::size_t n = 0; n < elems.byTable.size(); ++n) {
            const FemModel::Elem& elem = *elems.byTable[anyOrder ? elems.byId[n] : n];
            const KTools::ElemClass* cls = nullptr;
            if (FemModel::GetSolidElemClass(elem.type, cls) == nullptr) continue;
            double elemShortest = -1.0;
            for (int e = 0; e < cls->NumEdges(); ++e) {
                const int* row = cls->EdgeNodes(e);
                if (row[0] >= elem.nodes.Count() || row[1] >= elem.nodes.Count()) continue;
                const int slots[2] = {nodes.Slot(elem.nodes[row[0]]), nodes.Slot(elem.nodes[row[1]])};
                if (slots[0] < 0 || slots[1] < 0) continue;
                const double length = (nodes.positions[slots[1]] - nodes.positions[slots[0]]).Length();
                if (length != 0.0 && (elemShortest < 0.0 || elemShortest > length)) elemShortest = length;
                if (length <= 0.0) continue;
                for (const int slot : slots) {
                    if (hasEdge[slot] == 0) {
                        hasEdge[slot] = 1;
                        shortest[slot] = length;
                    } else {
                        shortest[slot] = std::min(shortest[slot], length);
                    }
                }
            }
            if (elemShortest < 0.0) continue;
            if (minEdgeLength < 0.0 || minEdgeLength > elemShortest) minEdgeLength = elemShortest;
        }
    }
};

struct CheckMesh::Crowding {
    // Boxes of half-width e / 100 at each node of shortest edge e. One grid of cells twice the
    // widest box's width (so that most boxes meet one or two cells per axis) serves while the boxes differ little in size (otherwise the fine boxes would
    // scan cells crowded with nodes, and the tree does better); without it nothing is known.
    std::unique_ptr<PointGrid> grid;
    double narrowest = 0.0;  // the smallest half-width
    bool anyBox = false;
    std::vector<char> crowded;  // by slot: the node's box holds another node

    Crowding(const NodeIndex& index, const EdgeScan& edges)
    {
        double widest = 0.0;
        bool finite = true;
        for (const int slot : index.order) {
            if (edges.hasEdge[slot] == 0) continue;
            const double h = edges.shortest[slot] / 100.0;
            finite = finite && std::isfinite(h);
            widest = anyBox ? std::max(widest, h) : h;
            narrowest = anyBox ? std::min(narrowest, h) : h;
            anyBox = true;
        }
        if (!anyBox || !finite || widest > 64.0 * narrowest || !PointGrid::Fits(index.positions, index.order, 4.0 * widest))
            return;
        // Every node's box in the grid's order, which keeps the reads together.
        grid = std::make_unique<PointGrid>(index.positions, index.order, 4.0 * widest);
        crowded.assign(index.ids.size(), 0);
        for (int n = 0; n < grid->Count(); ++n) {
            const int slot = grid->SlotAt(n);
            if (edges.hasEdge[slot] == 0) continue;
            const double h = edges.shortest[slot] / 100.0;
            const Vec3D box(h, h, h);
            const Vec3D& p = grid->PointAt(n);
            crowded[slot] = grid->CountInBox(p - box, p + box, 2) > 1 ? 1 : 0;
        }
    }
};

CheckMesh::~CheckMesh() = default;

const CheckMesh::NodeIndex& CheckMesh::Nodes()
{
    if (nodeIndex_ == nullptr) nodeIndex_ = std::make_unique<NodeIndex>(model_);
    return *nodeIndex_;
}

const CheckMesh::ElemOrder& CheckMesh::Elems()
{
    if (elemOrder_ == nullptr) elemOrder_ = std::make_unique<ElemOrder>(model_);
    return *elemOrder_;
}

const CheckMesh::Crowding& CheckMesh::Crowded()
{
    if (crowding_ == nullptr) crowding_ = std::make_unique<Crowding>(Nodes(), Edges());
    return *crowding_;
}

const CheckMesh::EdgeScan& CheckMesh::Edges()
{
    if (edgeScan_ == nullptr) edgeScan_ = std::make_unique<EdgeScan>(Nodes(), Elems());
    return *edgeScan_;
}

CheckMesh::CheckMesh(const FemModel& model) : model_(model)
{
    for (auto it = model_.elems.Begin(); it.Valid(); it.Next())
        if (IsSolid(it.Value().type)) {
            hasSolids_ = true;
            break;
        }
}

int CheckMesh::Run(int flags, List<int>& elems, List<int>& nodes)
{
    if (!hasSolids_) return 1;
    elems.Clear();
    minEdgeLength_ = Edges().minEdgeLength;
    closeTolerance_ = minEdgeLength_ / 1000.0;

    const bool doubledMesh = (flags & kDoubledMesh) != 0 && CheckDoubledMesh();
    if ((flags & kDoubledElems) != 0 && CheckDoubledElements()) return 1;
    if (doubledMesh) return 1;

    if ((flags & kCloseNodes) != 0 && CheckSliverVoids(nodes)) {
        Warn("Nodes closer than tolerance: ");
        WarnIds(nodes);
        return 2;
    }
    int verdict = 0;
    if ((flags & kAspectRatio) != 0) {
        List<int> bad;
        if (CheckAspectRatio(bad)) {
            for (int id : bad) elems.Append(id);
            Warn("Elements with bad aspect ratios: ");
            WarnIds(bad);
            verdict = 2;
        }
        List<int> near;
        if (CheckNodesNearFaces(near)) {
            Warn("Nodes close to faces: ");
            WarnIds(near);
            for (int id : near) nodes.Append(id);
            verdict = 2;
        }
    }
    if ((flags & kExteriorFaces) != 0) {
        List<int> dangling;
        if (CheckDanglingElements(dangling)) {
            for (int id : dangling) elems.Append(id);
            Warn("Elements with > 3 exterior faces: ");
            WarnIds(dangling);
            verdict = 2;
        }
    }
    return verdict;
}

bool CheckMesh::CheckDoubledMesh()
{
    const int half = model_.nodes.Count() / 2;
    const Vec3D box(closeTolerance_, closeTolerance_, closeTolerance_);
    int count = 0;
    const auto report = [] {
        Warn("FE nodes are too close to another node; possible doubled mesh?");
        Warn("Crack insertion will not work with a doubled mesh!");
        return true;
    };
    const NodeIndex& index = Nodes();
    const EdgeScan& edges = Edges();
    const Crowding& crowding = Crowded();
    if (crowding.grid != nullptr && closeTolerance_ <= crowding.narrowest) {
        // A box no wider than every sliver box lies inside the node's own (bounds rounded
        // alike): a node whose sliver box holds no other node is not counted. Only the others,
        // and the nodes without an edge, are asked, through the sliver boxes' grid.
        for (int n = 0; n < crowding.grid->Count(); ++n) {
            const int slot = crowding.grid->SlotAt(n);
            if (edges.hasEdge[slot] != 0 && crowding.crowded[slot] == 0) continue;
            const Vec3D& p = crowding.grid->PointAt(n);
            if (crowding.grid->CountInBox(p - box, p + box, 2) > 1) ++count;
            if (count > half) return report();
        }
        return false;
    }
    if (PointGrid::Fits(index.positions, index.order, 4.0 * closeTolerance_)) {
        // Cells twice the box's width: most boxes meet one or two cells per axis. The
        // count does not depend on the order of the nodes: the grid's own.
        const PointGrid grid(index.positions, index.order, 4.0 * closeTolerance_);
        for (int n = 0; n < grid.Count(); ++n) {
            const Vec3D& p = grid.PointAt(n);
            if (grid.CountInBox(p - box, p + box, 2) > 1) ++count;
            if (count > half) return report();
        }
        return false;
    }
    // Coordinates no grid can hold (not finite, or a tolerance of 0 or less): the tree.
    const KTools::PointSearchTree tree = NodeTree(model_);
    for (auto it = model_.nodes.Begin(); it.Valid(); it.Next()) {
        const Vec3D& p = it.Value().position;
        if (tree.FindInBox(p - box, p + box).Count() > 1) ++count;
        if (count > half) return report();
    }
    return false;
}

bool CheckMesh::CheckDoubledElements()
{
    // Same ids in any order make one key; repeated ids within an element stay part of it. The
    // keys are the sorted lists, kept one after the other in `sorted`.
    struct Span {
        std::size_t offset;
        int count;
    };
    std::vector<int> sorted;
    const auto hash = [&sorted](const Span& span) {
        std::uint64_t h = static_cast<std::uint64_t>(span.count);
        for (int k = 0; k < span.count; ++k)
            h = KTools::MixBits64(h * 0x9e3779b97f4a7c15ull ^ static_cast<std::uint32_t>(sorted[span.offset + k]));
        return static_cast<std::size_t>(h);
    };
    const auto equal = [&sorted](const Span& a, const Span& b) {
        return a.count == b.count &&
               std::equal(sorted.begin() + a.offset, sorted.begin() + a.offset + a.count, sorted.begin() + b.offset);
    };
    const ElemOrder& order = Elems();
    KeyNumbering<Span, decltype(hash), decltype(equal)> keys(order.byTable.size(), hash, equal);
    // By key: its elements in table order are what the table walk sees one after the other;
    // only the last two matter. Read in id order.
    struct Holders {
        int last = -1;    // ordinal
        int before = -1;  // ordinal
    };
    std::vector<Holders> holders;
    for (const int ordinal : order.byId) {
        const FemModel::Elem& elem = *order.byTable[ordinal];
        const std::size_t offset = sorted.size();
        sorted.insert(sorted.end(), elem.nodes.begin(), elem.nodes.end());
        std::sort(sorted.begin() + offset, sorted.end());
        bool isNew = false;
        const int key = keys.Number(Span{offset, elem.nodes.Count()}, isNew);
        if (isNew) holders.emplace_back();
        else sorted.resize(offset);
        Holders& held = holders[key];
        if (ordinal > held.last) {
            held.before = held.last;
            held.last = ordinal;
        } else if (ordinal > held.before) {
            held.before = ordinal;
        }
    }
    // Every element after the first of its key is doubled; the last of them in table order is
    // the last of its key, its partner the one before it.
    const int count = static_cast<int>(order.byTable.size() - holders.size());
    int lastDoubled = 0, lastPartner = 0, lastOrdinal = -1;
    for (const Holders& held : holders)
        if (held.before >= 0 && held.last > lastOrdinal) {
            lastOrdinal = held.last;
            lastDoubled = order.byTable[held.last]->id;
            lastPartner = order.byTable[held.before]->id;
        }
    if (count == 0) return false;
    KTools::Logger::Instance().Warning(KTools::Translate("Elements %d and %d have same node IDs"), lastDoubled,
                                       lastPartner);
    if (count > 1) KTools::Logger::Instance().Warning(KTools::Translate("%d doubled elements"), count);
    return true;
}

void CheckMesh::FillFaceTable()
{
    faceTableFilled_ = true;
    for (auto it = model_.elems.Begin(); it.Valid(); it.Next()) {
        const FemModel::Elem& elem = it.Value();
        if (!IsSolid(elem.type)) continue;
        try {
            switch (elem.type) {
            case FemModel::kTet4:
            case FemModel::kTet10: faces_.AddTetFaces(elem.id, elem.nodes); break;
            case FemModel::kPyramid5:
            case FemModel::kPyramid13: faces_.AddPyramidFaces(elem.id, elem.nodes); break;
            case FemModel::kWedge6:
            case FemModel::kWedge15: faces_.AddWedgeFaces(elem.id, elem.nodes); break;
            default: faces_.AddHexFaces(elem.id, elem.nodes); break;
            }
        } catch (const KTools::ExteriorFaceTable::ElementInputError&) {
            // An element too short for its shape or beyond the face-code range enters no face;
            // its volume test still lists a tetrahedron.
        }
    }
}

bool CheckMesh::TestTableFaces(List<int>& elems, std::set<int>& listed)
{
    const NodeIndex& index = Nodes();
    List<int> missing;
    std::set<int> missingSeen;
    bool found = false;
    for (auto it = faces_.Begin(); it.Valid(); it.Next()) {
        const int face = it.Value();
        const FaceCorners& corners = *faces_.CornerTable().Lookup(face);
        const int code = *faces_.CodeTable().Lookup(face);
        const int count = corners.Count();
        Vec3D p[4];
        bool complete = true;
        for (int k = 0; k < count; ++k) {
            const Vec3D* position = index.Find(corners.ids[k]);
            if (position == nullptr) {
                AppendOnce(missing, missingSeen, corners.ids[k]);
                complete = false;
                break;
            }
            p[k] = *position;
        }
        if (!complete) continue;
        const bool bad = count == 3 ? FlatTriangle(p[0], p[1], p[2], aspectTolerance)
                                    : FlatTriangle(p[0], p[1], p[2], aspectTolerance) ||
                                          FlatTriangle(p[0], p[2], p[3], aspectTolerance);
        if (bad) {
            AppendOnce(elems, listed, code / 10);
            found = true;
        }
    }
    WarnFirstAndCount(elems, "Bad aspect ratio for element: %d", "%d elements with bad aspect ratio");
    WarnFirstAndCount(missing, "Missing node ID: %d", "%d missing node IDs");
    return found;
}

bool CheckMesh::CheckAspectRatio(List<int>& elems)
{
    const NodeIndex& index = Nodes();
    // A second run toggles every face of the table once more: only the table itself knows how.
    const bool byTable = faceTableFilled_ || exteriorKnown_;
    if (byTable) {
        if (!faceTableFilled_) FillFaceTable();  // the table the earlier run stands for
        FillFaceTable();
        exteriorKnown_ = false;
        exterior_.clear();
    }
    std::set<int> listed;
    bool found = false;
    for (auto it = model_.elems.Begin(); it.Valid(); it.Next()) {
        const FemModel::Elem& elem = it.Value();
        if (elem.type != FemModel::kTet4 && elem.type != FemModel::kTet10) continue;
        double volume = 0.0;
        if (elem.nodes.Count() >= 4) {
            const Vec3D* n[4] = {index.Find(elem.nodes[0]), index.Find(elem.nodes[1]), index.Find(elem.nodes[2]),
                                 index.Find(elem.nodes[3])};
            if (n[0] && n[1] && n[2] && n[3]) {
                const Vec3D a = *n[1] - *n[0];
                const Vec3D b = *n[2] - *n[0];
                const Vec3D c = *n[3] - *n[0];
                volume = std::abs(a.Dot(b.Cross(c))) / 6.0;
            }
        }
        if (volume <= 5e-8) {
            AppendOnce(elems, listed, elem.id);
            found = true;  // a flat tetrahedron is a finding even when its faces pass
        }
    }
    if (byTable) return TestTableFaces(elems, listed) || found;

    // Without the table: every face numbered by its key, a face met again cancelling as the
    // table's does; what remains of an odd key is its last face in table order. Read in id
    // order, which changes neither.
    const ElemOrder& order = Elems();
    std::vector<TallyFace> all;
    all.reserve(6 * order.byTable.size());
    for (const int ordinal : order.byId) {
        const FemModel::Elem& elem = *order.byTable[ordinal];
        if (!IsSolid(elem.type)) continue;
        const KTools::ElementTopology& shape = ShapeOf(elem.type);
        // The table's own test: an element it refuses enters no face.
        if (elem.id < 0 || elem.id > KTools::ExteriorFaceTable::kMaxElementId || elem.nodes.Count() < shape.cornerCount)
            continue;
        for (int f = 0; f < shape.faceCount; ++f) {
            const int* row = shape.faces[f];
            int corners[4];
            for (int k = 0; k < row[0]; ++k) corners[k] = elem.nodes[row[1 + k]];
            const KTools::FaceKey key = KTools::FaceKey::Of(corners, row[0]);
            all.push_back({{key.ids[0], key.ids[1], key.ids[2], key.ids[3]}, key.count, 0, ordinal, f});
        }
    }
    exterior_.clear();
    for (const int n : OddFaces(all, index.SlotCount(), [&index](int id) { return index.Slot(id); })) {
        const FemModel::Elem& elem = *order.byTable[all[n].ordinal];
        const int* row = ShapeOf(elem.type).faces[all[n].face];
        FaceCorners corners;
        for (int k = 0; k < row[0]; ++k) corners.ids[k] = elem.nodes[row[1 + k]];
        exterior_.emplace_back(corners, elem.id * 10 + all[n].face);
    }
    exteriorKnown_ = true;
    // A failing face or a missing corner is listed in the table's order: only then the table.
    bool anyFinding = false;
    for (const auto& [corners, code] : exterior_) {
        const int count = corners.Count();
        Vec3D p[4];
        bool complete = true;
        for (int k = 0; k < count && complete; ++k) {
            const Vec3D* position = index.Find(corners.ids[k]);
            complete = position != nullptr;
            if (complete) p[k] = *position;
        }
        if (!complete || FlatTriangle(p[0], p[1], p[2], aspectTolerance) ||
            (count == 4 && FlatTriangle(p[0], p[2], p[3], aspectTolerance))) {
            anyFinding = true;
            break;
        }
    }
    if (anyFinding) {
        FillFaceTable();
        return TestTableFaces(elems, listed) || found;
    }
    WarnFirstAndCount(elems, "Bad aspect ratio for element: %d", "%d elements with bad aspect ratio");
    return found;
}

bool CheckMesh::CheckNodesNearFaces(List<int>& nodes)
{
    const NodeIndex& index = Nodes();
    // The exterior triangles ((0, 1, 2), and (0, 2, 3) of a quadrilateral) and the exterior
    // nodes the model has, in order of first appearance. From the face table in its order, or
    // from the faces CheckAspectRatio found without it (an order of no meaning).
    struct Triangle3 {
        int ids[3];
        Vec3D p[3];
        bool usable = true;  // false when the model lacks a corner
    };
    std::vector<Triangle3> triangles;
    std::vector<int> exteriorSlots;
    std::vector<int> localOfSlot(index.ids.size(), -1);
    const auto collect = [&](bool ordered) {
        triangles.clear();
        exteriorSlots.clear();
        std::fill(localOfSlot.begin(), localOfSlot.end(), -1);
        const auto add = [&](const FaceCorners& c, int i, int j, int k) {
            Triangle3 t{{c.ids[i], c.ids[j], c.ids[k]}, {}, true};
            for (int n = 0; n < 3; ++n) {
                const int slot = index.Slot(t.ids[n]);
                if (slot < 0) {
                    t.usable = false;
                    continue;
                }
                t.p[n] = index.positions[slot];
                if (localOfSlot[slot] < 0) {
                    localOfSlot[slot] = static_cast<int>(exteriorSlots.size());
                    exteriorSlots.push_back(slot);
                }
            }
            triangles.push_back(t);
        };
        const auto addFace = [&](const FaceCorners& c) {
            add(c, 0, 1, 2);
            if (c.Count() == 4) add(c, 0, 2, 3);
        };
        if (ordered) {
            for (auto it = faces_.Begin(); it.Valid(); it.Next()) addFace(*faces_.CornerTable().Lookup(it.Value()));
        } else {
            for (const auto& face : exterior_) addFace(face.first);
        }
    };
    const auto own = [](const Triangle3& t, int id) { return t.ids[0] == id || t.ids[1] == id || t.ids[2] == id; };
    const double limit = 0.5 * minEdgeLength_;
    const auto nearer = [&](const Vec3D& p, const Triangle3& t) {
        return (ClosestOnTriangle(p, t.p[0], t.p[1], t.p[2]) - p).Length() < limit;
    };
    bool ordered = faceTableFilled_ || !exteriorKnown_;
    collect(ordered);

    bool finite = true;
    for (const int slot : exteriorSlots) {
        const Vec3D& p = index.positions[slot];
        finite = finite && std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
    }
    bool found = false;
    if (!nearFacesByTree || !finite) {
        // Every exterior node against every triangle, in the table's order.
        if (!ordered) {
            if (!faceTableFilled_) FillFaceTable();
            collect(ordered = true);
        }
        for (const int slot : exteriorSlots) {
            const int id = index.ids[slot];
            const Vec3D& p = index.positions[slot];
            for (const Triangle3& t : triangles) {
                if (!t.usable || own(t, id) || !nearer(p, t)) continue;
                nodes.Append(id);
                found = true;
                break;
            }
        }
        return found;
    }

    // Per triangle, only the nodes inside its box widened by the limit can be nearer; the box
    // is widened a little more for the rounding of the closest point, which only adds
    // candidates for the exact test.
    std::vector<char> near(exteriorSlots.size(), 0);
    if (limit > 0.0) {
        List<KTools::Pair<Vec3D, int>> points;
        for (int local = 0; local < static_cast<int>(exteriorSlots.size()); ++local)
            points.Append({index.positions[exteriorSlots[local]], local});
        const KTools::PointSearchTree tree(points);
        for (const Triangle3& t : triangles) {
            if (!t.usable) continue;
            Vec3D lo = t.p[0], hi = t.p[0];
            for (int k = 1; k < 3; ++k) {
                lo = Vec3D(std::min(lo.x, t.p[k].x), std::min(lo.y, t.p[k].y), std::min(lo.z, t.p[k].z));
                hi = Vec3D(std::max(hi.x, t.p[k].x), std::max(hi.y, t.p[k].y), std::max(hi.z, t.p[k].z));
            }
            const double scale = std::max({std::abs(lo.x), std::abs(lo.y), std::abs(lo.z), std::abs(hi.x),
                                           std::abs(hi.y), std::abs(hi.z)});
            const double margin = limit + 1e-9 * (limit + scale);
            const Vec3D widen(margin, margin, margin);
            for (const int local : tree.FindInBox(lo - widen, hi + widen)) {
                const int slot = exteriorSlots[local];
                if (near[local] != 0 || own(t, index.ids[slot])) continue;
                if (nearer(index.positions[slot], t)) near[local] = 1;
            }
        }
    }
    std::vector<char> nearBySlot(index.ids.size(), 0);
    for (int local = 0; local < static_cast<int>(exteriorSlots.size()); ++local)
        if (near[local] != 0) {
            nearBySlot[exteriorSlots[local]] = 1;
            found = true;
        }
    if (!found) return false;
    // Listed in the order the face table gives the exterior nodes.
    if (!ordered) {
        if (!faceTableFilled_) FillFaceTable();
        collect(true);
    }
    for (const int slot : exteriorSlots)
        if (nearBySlot[slot] != 0) nodes.Append(index.ids[slot]);
    return true;
}

bool CheckMesh::CheckDanglingElements(List<int>& elems)
{
    // Section 0 matches every section in the face collection, so where it meets other sections
    // which face cancels which depends on the collection's order: only the collection answers.
    bool zeroSection = false, otherSection = false;
    for (auto it = model_.elems.Begin(); it.Valid(); it.Next()) {
        const KTools::ElemClass* cls = nullptr;
        const KTools::SurfElemClass* surf = nullptr;
        if (FemModel::GetElemClass(it.Value().type, cls, surf) != 1) continue;
        (it.Value().section == 0 ? zeroSection : otherSection) = true;
    }
    if (zeroSection && otherSection) return DanglingByCollection(elems);

    // The faces of the solid elements by key, a face met again cancelling as in the
    // collection; what remains of an odd key is its face of the latest element in table order.
    const NodeIndex& index = Nodes();
    const ElemOrder& order = Elems();
    std::vector<TallyFace> all;
    all.reserve(6 * order.byTable.size());
    for (const int ordinal : order.byId) {
        const FemModel::Elem& elem = *order.byTable[ordinal];
        const KTools::ElemClass* cls = nullptr;
        const KTools::SurfElemClass* surf = nullptr;
        if (FemModel::GetElemClass(elem.type, cls, surf) != 1) continue;
        const int nodeCount = elem.nodes.Count();
        for (int j = 0; j < cls->NumFaces(); ++j) {
            const int count = cls->NumFaceNodes(j);
            const int* row = cls->FaceNodes(j);
            if (count > FemModel::Face::kMaxNodes) return DanglingByCollection(elems);
            TallyFace face{{}, count > FemModel::Face::kMaxCorners ? count / 2 : count, elem.section, ordinal, j};
            for (int i = 0; i < count; ++i) {
                const int local = row[i] < 0 ? row[i] + nodeCount : row[i];
                // A table row beyond the node list: the collection's own checks decide.
                if (local < 0 || local >= nodeCount) return DanglingByCollection(elems);
                if (i < FemModel::Face::kMaxCorners) face.ids[i] = i < face.count ? elem.nodes[local] : FemModel::Face::kNoCorner;
            }
            for (int i = count; i < FemModel::Face::kMaxCorners; ++i) face.ids[i] = FemModel::Face::kNoCorner;
            // Insertion sort of at most four ids (std::sort here draws false bounds warnings).
            for (int i = 1; i < face.count; ++i)
                for (int k = i; k > 0 && face.ids[k - 1] > face.ids[k]; --k) std::swap(face.ids[k - 1], face.ids[k]);
            all.push_back(face);
        }
    }
    const std::vector<int> remaining = OddFaces(all, index.SlotCount(), [&index](int id) { return index.Slot(id); });
    std::vector<int> exteriorCount(order.byTable.size(), 0);
    std::vector<std::pair<int, int>> quadCorners;  // (corner id, face) of the remaining quadrilaterals
    for (const int n : remaining) {
        ++exteriorCount[all[n].ordinal];
        if (all[n].count == 4)
            for (const int corner : all[n].ids) quadCorners.emplace_back(corner, n);
    }

    // Disconnected pairs (quadrilaterals sharing three corners) are listed in the collection's
    // order: when there is one, the collection answers.
    std::sort(quadCorners.begin(), quadCorners.end());
    for (std::size_t begin = 0, end = 0; begin < quadCorners.size(); begin = end) {
        end = begin;
        while (end < quadCorners.size() && quadCorners[end].first == quadCorners[begin].first) ++end;
        for (std::size_t a = begin; a < end; ++a)
            for (std::size_t b = begin; b < end; ++b) {
                const TallyFace& face = all[quadCorners[a].second];
                const TallyFace& other = all[quadCorners[b].second];
                if (order.byTable[other.ordinal]->id == order.byTable[face.ordinal]->id) continue;
                int shared = 0;
                for (int i = 0; i < 4; ++i)
                    for (int k = 0; k < 4; ++k)
                        if (face.ids[i] == other.ids[k]) ++shared;
                if (shared == 3) return DanglingByCollection(elems);
            }
    }

    std::set<int> listed;
    List<int> single;
    bool found = false;
    for (std::size_t ordinal = 0; ordinal < order.byTable.size(); ++ordinal) {
        const FemModel::Elem& elem = *order.byTable[ordinal];
        const int exterior = exteriorCount[ordinal];
        found = TallyDangling(elem, exterior, elems, listed, single) || found;
    }
    WarnFirstAndCount(single, "Dangling or single element: %d", "%d dangling or single elements");
    return found;
}

bool CheckMesh::DanglingByCollection(List<int>& elems)
{
    KTools::Dict<FemModel::Face, FemModel::Face> collected;
    model_.CollectElemFaces(collected);
    std::map<int, std::vector<FemModel::Face>> byElem;
    std::unordered_map<int, std::vector<FemModel::Face>> byNode;
    for (auto it = collected.Begin(); it.Valid(); it.Next()) {
        const FemModel::Face& face = it.Value();
        byElem[face.elemId].push_back(face);
        for (int k = 0; k < face.cornerCount; ++k) byNode[face.corners[k]].push_back(face);
    }

    // Pairs of quadrilaterals that share three corners: faces that should coincide but differ
    // in one node.
    std::vector<std::pair<int, int>> pairs;
    std::set<std::pair<int, int>> pairSeen;
    for (auto it = collected.Begin(); it.Valid(); it.Next()) {
        const FemModel::Face& face = it.Value();
        if (face.cornerCount != 4) continue;
        for (int k = 0; k < 4; ++k) {
            for (const FemModel::Face& other : byNode[face.corners[k]]) {
                if (other.elemId == face.elemId || other.cornerCount != 4) continue;
                int shared = 0;
                for (int a = 0; a < 4; ++a)
                    for (int b = 0; b < 4; ++b)
                        if (face.corners[a] == other.corners[b]) ++shared;
                if (shared != 3) continue;
                const std::pair<int, int> key(std::min(face.elemId, other.elemId), std::max(face.elemId, other.elemId));
                if (pairSeen.insert(key).second) pairs.emplace_back(face.elemId, other.elemId);
            }
        }
    }

    std::set<int> listed;
    List<int> single;
    bool found = !pairs.empty();
    for (auto it = model_.elems.Begin(); it.Valid(); it.Next()) {
        const FemModel::Elem& elem = it.Value();
        const auto place = byElem.find(elem.id);
        if (place == byElem.end()) continue;
        const int exterior = static_cast<int>(place->second.size());
        found = TallyDangling(elem, exterior, elems, listed, single) || found;
    }
    if (!pairs.empty()) {
        KTools::Logger::Instance().Warning(KTools::Translate("Disconnected elements: %d and %d"), pairs[0].first,
                                           pairs[0].second);
        if (pairs.size() > 1)
            KTools::Logger::Instance().Warning(KTools::Translate("%d disconnected element pairs"),
                                               static_cast<int>(pairs.size()));
        for (const auto& [a, b] : pairs) {
            elems.Append(a);
            elems.Append(b);
        }
    }
    WarnFirstAndCount(single, "Dangling or single element: %d", "%d dangling or single elements");
    return found;
}

bool CheckMesh::CheckSliverVoids(List<int>& nodes)
{
    const NodeIndex& index = Nodes();
    const EdgeScan& edges = Edges();
    const auto report = [&](const List<int>& cluster) {
        for (int id : cluster) nodes.Append(id);
        Warn("FE nodes are too close to another node; possible sliver void?");
        Warn("Crack insertion will not work if there is a sliver void!");
        return true;
    };
    const Crowding& crowding = Crowded();
    if (!crowding.anyBox) return false;
    if (crowding.grid != nullptr) {
        // The first node in the table's order whose box holds another node.
        for (const int slot : index.order) {
            if (crowding.crowded[slot] == 0) continue;
            const double h = edges.shortest[slot] / 100.0;
            const Vec3D box(h, h, h);
            const Vec3D& p = index.positions[slot];
            // The cluster's ids in the order the tree lists them.
            return report(NodeTree(model_).FindInBox(p - box, p + box));
        }
        return false;
    }
    const KTools::PointSearchTree tree = NodeTree(model_);
    for (const int slot : index.order) {
        if (edges.hasEdge[slot] == 0) continue;
        const double h = edges.shortest[slot] / 100.0;
        const Vec3D box(h, h, h);
        const Vec3D& p = index.positions[slot];
        const List<int> cluster = tree.FindInBox(p - box, p + box);
        if (cluster.Count() > 1) return report(cluster);
    }
    return false;
}
