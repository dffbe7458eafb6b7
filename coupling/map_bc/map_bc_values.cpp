// Nodal value tables carried to the new mesh: each new node is located in the old element that
// contains it (or, outside the old mesh, in the nearest candidate at its clamped natural point)
// and takes the old nodal values interpolated with that element's shape functions.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

#include "coupling/map_bc/map_bc.hpp"
#include "coupling/map_bc/model_bodies.hpp"
#include "coupling/map_bc/temperature_field.hpp"
#include "ktools/fem/bound_cond.hpp"
#include "ktools/fem/elements/elem_class.hpp"
#include "ktools/spatial/kd_tree.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"

namespace KTools {

namespace {

// ShapeFunctions gets only a pointer to a buffer of this length, so it can't check the size: an
// element class with more nodes would write past the end. The interpolation loops stop at the same
// bound.
constexpr int kMaxElemNodes = 20;
// Slack in natural coordinates, not in length, so it allows the same fraction of an element
// whatever its size.
constexpr double kInsideTolerance = 0.001;
// Number of box queries, each twice the last: with a tolerance of 0.01 the half-widths run 0.01,
// 0.02 and so on up to 5.12, which is 512 times the start.
constexpr int kSearchDoublings = 10;

// Callers collect a flag while they loop and warn once at the end, so a large gap in a table gives
// one message and not one per node.
void WarnMissingValues() { Logger::Instance().Warning("%s", Translate("Boundary condition is missing nodal values")); }

// Whether value table `index` of the set serves node temperatures alone: those go across again
// as whole fields (MapTemperatureFields), the nodes the table leaves out at the deck's default,
// so that a node the table lacks is no loss here.
bool OnlyTemperatureTable(const FemModel& model, const FemModel::IdSet& set, int index)
{
    // Stays false for a table that no condition uses, so gaps in such a table are still reported.
    bool used = false;
    for (auto it = model.boundConds.Begin(); it.Valid(); it.Next()) {
        const FemModel::BoundCond& bc = it.Value();
        // The kind is tested along with the id, since targetId names a node set only under
        // kTargetNodeSet; the same number may belong to an element set or a surface.
        if (bc.hasTable == 0 || bc.tableIndex != index || bc.targetId != set.id ||
            bc.targetKind != FemModel::BoundCond::kTargetNodeSet)
            continue;
        // One user of another sort is enough: for that condition a missing value is a real loss.
        if (!TemperatureField::IsNodeTemperature(bc)) return false;
        used = true;
    }
    return used;
}

}  // namespace

// The nearest old node that a value table holds, for the nodes no old element took: such a
// node gets a defined value instead of none. The tree is built on first use.
class MapBc::NearestOldValue {
public:
    // Both arguments are kept by reference, so the model and the table must outlive this object
    // and the table must not change once the tree is built.
    NearestOldValue(const FemModel& oldModel, const Dict<int, double>& values) : model_(oldModel), values_(values) {}

    // Searches a growing box around x. On false, value is left as the caller set it.
    bool Find(const Vec3D& x, double& value)
    {
        if (!built_) Build();
        if (points_.empty()) return false;
        // With a single point, or all points at one place, the cloud has size 0 and doubling 0
        // would never grow. From 1e-300 the half-width passes 1 after 997 doublings, well within
        // the bound.
        double half = std::max(initialHalf_, 1e-300);
        // Doubling from a thousandth of the cloud's size reaches every finite point long before
        // the bound; the bound only guards against a point that is not finite.
        for (int attempt = 0; attempt < 4096; ++attempt) {
            List<int> ids = tree_->FindInBox(x - Vec3D(half, half, half), x + Vec3D(half, half, half));
            if (ids.Count() > 0) {
                int best = Nearest(x, ids);
                const double d = (points_[static_cast<std::size_t>(best)] - x).Length();
                // A box reaches further at its corners than at its faces. With half 1, a hit at
                // (0.9, 0.9, 0.9) is 1.56 away, while a point at (1.2, 0, 0) lies outside the box
                // yet is nearer. Searching again with half-width d takes in whatever could beat
                // the first hit.
                if (d > half) {
                    ids = tree_->FindInBox(x - Vec3D(d, d, d), x + Vec3D(d, d, d));
                    best = Nearest(x, ids);
                }
                // The lookup succeeds because Build takes node ids from the keys of this same
                // table.
                value = *values_.Lookup(nodeIds_[static_cast<std::size_t>(best)]);
                return true;
            }
            half *= 2.0;
        }
        return false;
    }

private:
    void Build()
    {
        // Set before the work, so that a table without usable nodes is not gathered again on each
        // call.
        built_ = true;
        Vec3D lo, hi;
        for (auto it = values_.Begin(); it.Valid(); it.Next()) {
            const FemModel::Node* node = model_.FindNode(it.Key());
            // A table may name ids that are no ordinary nodes of the model; they have no place
            // here and are left out.
            if (node == nullptr) continue;
            const Vec3D& p = node->position;
            if (points_.empty()) {
                lo = hi = p;
            } else {
                lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
                hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
            }
            points_.push_back(p);
            nodeIds_.push_back(it.Key());
        }
        // The tree hands back these numbers, which are therefore positions in points_ and
        // nodeIds_, not node ids.
        std::vector<int> index(points_.size());
        for (std::size_t i = 0; i < index.size(); ++i) index[i] = static_cast<int>(i);
        tree_ = std::make_unique<KdTree>(static_cast<int>(points_.size()), points_.data(), index.data());
        initialHalf_ = 1e-3 * (hi - lo).Length();
    }

    // Needs at least one id. Of equally near points the first listed wins.
    int Nearest(const Vec3D& x, const List<int>& ids) const
    {
        int best = ids[0];
        double bestDistance = DBL_MAX;
        for (const int i : ids) {
            const double d = (points_[static_cast<std::size_t>(i)] - x).Length();
            if (d < bestDistance) {
                bestDistance = d;
                best = i;
            }
        }
        return best;
    }

    const FemModel& model_;
    const Dict<int, double>& values_;
    bool built_ = false;
    std::vector<Vec3D> points_;
    // Runs parallel to points_: entry i is the id of the node at points_[i].
    std::vector<int> nodeIds_;
    std::unique_ptr<KdTree> tree_;
    double initialHalf_ = 0.0;
};

// Fills the caller's tree with one enlarged box per old element and returns that tree. smallest
// receives the least element spacing, or stays DBL_MAX when no element has nodes.
RangeSearchTree& MapBc::BuildElemTree(RangeSearchTree& tree, double& smallest)
{
    smallest = DBL_MAX;
    std::vector<RangeSearchTree::AABB> boxes;
    boxes.reserve(static_cast<std::size_t>(oldModel->elems.Count()));
    for (auto it = oldModel->elems.Begin(); it.Valid(); it.Next()) {
        const FemModelTools::ElemInfo info = oldTools.GetElemInfo(it.Key());
        if (info.numNodes == 0) continue;
        smallest = std::min(smallest, FemModelTools::ElemSpacing(info));
        // A tenth of the diagonal on each side lets a point slightly outside the old mesh still
        // meet its neighbours. A unit cube has diagonal 1.73, so its box grows by 0.17 all round.
        const double grow = 0.1 * (info.boxMax - info.boxMin).Length();
        RangeSearchTree::AABB box;
        box.minX = info.boxMin.x - grow;
        box.minY = info.boxMin.y - grow;
        box.minZ = info.boxMin.z - grow;
        box.maxX = info.boxMax.x + grow;
        box.maxY = info.boxMax.y + grow;
        box.maxZ = info.boxMax.z + grow;
        // The box carries the element id, which is what the overlap queries return.
        box.id = it.Key();
        boxes.push_back(box);
    }
    tree.Build(static_cast<int>(boxes.size()), boxes.data());
    return tree;
}

// Copies the element out, so the caller's copy does not depend on elemCache. On false, neither
// elem nor nat has been written.
bool MapBc::ContainingElem(const Vec3D& point, const RangeSearchTree& tree, double tol,
                           FemModelTools::ElemInfo& elem, Vec3D& nat)
{
    const FemModelTools::ElemInfo* found = FindContainingElem(point, tree, tol, nat);
    if (found == nullptr) return false;
    elem = *found;
    return true;
}

// Gathers elements near the point, returns the first that contains it, and otherwise the one whose
// clamped point lies nearest. The result points into elemCache and is not the caller's to delete;
// nat is written only on success. A negative newNode switches off the restriction to the node's
// own body.
const FemModelTools::ElemInfo* MapBc::FindContainingElem(const Vec3D& point, const RangeSearchTree& tree, double tol,
                                                         Vec3D& nat, int newNode)
{
    List<int> ids;
    double half = tol;
    const bool ownBody = newNode >= 0 && Bodies().Active();
    for (int attempt = 0; attempt < kSearchDoublings; ++attempt) {
        RangeSearchTree::AABB query;
        query.minX = point.x - half;
        query.minY = point.y - half;
        query.minZ = point.z - half;
        query.maxX = point.x + half;
        query.maxY = point.y + half;
        query.maxZ = point.z + half;
        ids = tree.FindOverlapping(query);
        // A node on an interface takes its own body's field: the elements of the body touching
        // it there hold its place as well.
        if (ownBody) {
            // Filtering inside the loop matters: a box that holds only other bodies' elements
            // counts as empty, and the search goes on widening.
            List<int> own;
            for (const int id : ids)
                if (Bodies().ElemMay(id, newNode)) own.Append(id);
            ids = own;
        }
        if (ids.Count() > 0) break;
        half *= 2.0;
    }
    if (ids.Count() == 0) {
        Logger::Instance().Warning("%s", Translate("MapBc::ContainingElem can't find any nearby elements"));
        return nullptr;
    }
    List<int> candidates;
    List<Vec3D> candidateNats;
    for (const int id : ids) {
        // Element data is fetched once per old element and reused for later points. Candidates
        // below are kept as ids and looked up again, so no pointer is held across a later insert.
        const FemModelTools::ElemInfo* info = elemCache.Lookup(id);
        if (info == nullptr) {
            elemCache.Insert(id, oldTools.GetElemInfo(id));
            info = elemCache.Lookup(id);
        }
        if (info->elemClass == nullptr) continue;
        Vec3D local;
        if (!FemModelTools::GetNaturalCoords(*info, point, local)) continue;
        // On a face shared by two elements both may pass; the first one the tree lists is taken.
        if (info->elemClass->IsInside(local, kInsideTolerance)) {
            nat = local;
            return info;
        }
        candidates.Append(id);
        candidateNats.Append(local);
    }
    int best = -1;
    double bestDistance = DBL_MAX;
    Vec3D bestNat;
    for (int c = 0; c < candidates.Count(); ++c) {
        const FemModelTools::ElemInfo& info = *elemCache.Lookup(candidates[c]);
        // Candidates are compared by distance in space, since natural coordinates don't compare
        // between elements: the same overshoot is a longer way in a larger element.
        const Vec3D clamped = info.elemClass->ClampToElem(candidateNats[c]);
        double N[kMaxElemNodes];
        const int n = info.elemClass->ShapeFunctions(clamped, N);
        Vec3D x;
        for (int i = 0; i < n && i < info.coords.Count(); ++i) x += N[i] * info.coords[i];
        const double d = (x - point).Length();
        if (d < bestDistance) {
            bestDistance = d;
            best = c;
            bestNat = clamped;
        }
    }
    // Reached when elements were near but none had an element class and solvable natural
    // coordinates.
    if (best < 0) {
        Logger::Instance().Warning("%s", Translate("MapBc::ContainingElem can't find any nearby elements"));
        return nullptr;
    }
    // The clamped point is handed back, so callers interpolate at the element's boundary and don't
    // extrapolate beyond it.
    nat = bestNat;
    return elemCache.Lookup(candidates[best]);
}

// Relies on the order of the type enumeration: kBrick20 and every type numbered below it count as
// solid.
Set<int> SolidElementNodes(const FemModel& model)
{
    Set<int> used;
    for (auto it = model.elems.Begin(); it.Valid(); it.Next())
        if (it.Value().type <= FemModel::kBrick20)
            for (const int n : it.Value().nodes) used.Insert(n);
    return used;
}

// True for a node that no solid uses in either mesh and that still has its old id and place. The
// place is compared because a remesh may give an old id to a different node.
bool MapBc::KeptOffSolid(int id, const Vec3D& place, const Set<int>& oldSolid, const Set<int>& newSolid,
                         double tol) const
{
    if (newSolid.Contains(id) || oldSolid.Contains(id)) return false;
    const FemModel::Node* was = oldModel->nodes.Lookup(id);
    if (was == nullptr) was = oldModel->refNodes.Lookup(id);
    return was != nullptr && (was->position - place).Length() <= tol;
}

// One hundredth of the largest node spacing, or the smallest element spacing when no node spacing
// is known. Spacings of 0.5 and 2.0 give 0.02, which the search can widen to 10.24.
double MapBc::SearchTolerance(double smallest) const
{
    if (nodeSpacing.Count() == 0) return smallest;
    double largest = 0.0;
    for (auto it = nodeSpacing.Begin(); it.Valid(); it.Next()) largest = std::max(largest, it.Value());
    return 0.01 * largest;
}

// Fills N only when an element is returned. N needs room for kMaxElemNodes weights, ordered like
// the element's nodes.
const FemModelTools::ElemInfo* MapBc::Locate(const Vec3D& point, const RangeSearchTree& tree, double tol, double* N,
                                             int newNode)
{
    Vec3D nat;
    const FemModelTools::ElemInfo* elem = FindContainingElem(point, tree, tol, nat, newNode);
    if (elem != nullptr) elem->elemClass->ShapeFunctions(nat, N);
    return elem;
}

// Clears out before reading, so oldValues must be a different table. Each node of newSet found in
// the new model gets an entry, if need be 0.
Dict<int, double>& MapBc::MapNodalValues(Dict<int, double>& out, const FemModel::IdSet& newSet,
                                         const Dict<int, double>& oldValues)
{
    out.Clear();
    RangeSearchTree tree;
    double smallest = DBL_MAX;
    BuildElemTree(tree, smallest);
    const double tol = SearchTolerance(smallest);
    // Costs little when every node finds an element, as its tree is built only by the first Find.
    NearestOldValue nearest(*oldModel, oldValues);
    bool missing = false;
    FemModel::IdSet::Iterator it;
    newSet.NewNodeIterator(it);
    for (it.First(); it.More(); it.Next()) {
        const int id = it.Current();
        const FemModel::Node* node = newModel->FindNode(id);
        if (node == nullptr) {
            Logger::Instance().Warning(Translate("MapBc node %d not in model"), id);
            continue;
        }
        double N[kMaxElemNodes];
        double value = 0.0;
        if (const FemModelTools::ElemInfo* elem = Locate(node->position, tree, tol, N, id)) {
            for (int j = 0; j < elem->numNodes && j < kMaxElemNodes; ++j) {
                const double* old = oldValues.Lookup(elem->nodes[j]);
                // The weights are not rescaled for a gap: with weights 0.5 and 0.5 and values 100
                // and none, the node gets 50 and the warning is due.
                if (old == nullptr) {
                    missing = true;
                    continue;
                }
                value += N[j] * *old;
            }
        } else if (!nearest.Find(node->position, value)) {
            missing = true;
        }
        out.Insert(id, value);
    }
    if (missing) WarnMissingValues();
    return out;
}

// Works on the sets listed in valueTableSets, matched by name in both models, so the definitions
// must have been transferred first. Old tables are only read; the new set's tables are rebuilt
// from nothing.
void MapBc::MapNodalTables()
{
    if (valueTableSets.Count() == 0) return;
    RangeSearchTree tree;
    double smallest = DBL_MAX;
    BuildElemTree(tree, smallest);
    const double tol = SearchTolerance(smallest);
    const Set<int> oldSolid = SolidElementNodes(*oldModel);
    const Set<int> newSolid = SolidElementNodes(*newModel);
    for (const String& name : valueTableSets) {
        const FemModel::IdSet* oldSet = oldModel->FindNodeSet(name);
        FemModel::IdSet* newSet = newModel->FindNodeSet(name);
        if (oldSet == nullptr || newSet == nullptr) continue;
        const int tables = oldSet->valueTables.Count();
        // The new set gets as many tables as the old one, in the same order, because conditions
        // refer to a table by its index.
        newSet->valueTables.Clear();
        for (int i = 0; i < tables; ++i) newSet->valueTables.AppendDefault();
        // One finder per table, since tables of the same set may hold values for different nodes.
        std::vector<std::unique_ptr<NearestOldValue>> nearest;
        for (int i = 0; i < tables; ++i)
            nearest.push_back(std::make_unique<NearestOldValue>(*oldModel, oldSet->valueTables[i]));
        std::vector<bool> temperaturesOnly;
        // Worked out once per table, as each answer scans all the old conditions.
        for (int i = 0; i < tables; ++i) temperaturesOnly.push_back(OnlyTemperatureTable(*oldModel, *oldSet, i));
        List<int> ids;
        newSet->GetNodeIds(ids, true);
        bool missing = false;
        for (const int id : ids) {
            const FemModel::Node* node = newModel->FindNode(id);
            if (node == nullptr) {
                Logger::Instance().Warning(Translate("MapBc node %d not in model"), id);
                continue;
            }
            // A node off the solid carried as it was keeps its own values: the solid nearest it
            // holds no field of its.
            if (KeptOffSolid(id, node->position, oldSolid, newSolid, tol)) {
                // A table that held nothing for this node gets no entry, unlike the interpolated
                // nodes below, which get one in every table.
                for (int i = 0; i < tables; ++i)
                    if (const double* own = oldSet->valueTables[i].Lookup(id)) newSet->valueTables[i].Insert(id, *own);
                continue;
            }
            double N[kMaxElemNodes];
            // The element and its weights depend only on the node's place, so one search serves
            // all tables.
            const FemModelTools::ElemInfo* elem = Locate(node->position, tree, tol, N, id);
            for (int i = 0; i < tables; ++i) {
                const Dict<int, double>& oldTable = oldSet->valueTables[i];
                double value = 0.0;
                if (elem != nullptr) {
                    for (int l = 0; l < elem->numNodes && l < kMaxElemNodes; ++l) {
                        const double* old = oldTable.Lookup(elem->nodes[l]);
                        if (old == nullptr) {
                            missing = missing || !temperaturesOnly[static_cast<std::size_t>(i)];
                            continue;
                        }
                        value += N[l] * *old;
                    }
                } else if (!nearest[static_cast<std::size_t>(i)]->Find(node->position, value)) {
                    // Find has left value at 0, and that is what is stored; only tables that serve
                    // more than node temperatures make it worth a warning.
                    missing = missing || !temperaturesOnly[static_cast<std::size_t>(i)];
                }
                newSet->valueTables[i].Insert(id, value);
            }
        }
        if (missing) WarnMissingValues();
    }
}

}  // namespace KTools
