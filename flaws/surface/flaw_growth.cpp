/*
 * Extends a crack surface by a band of triangular cubic patches between an old front and new front
 * points. A growth operation brings the old front into order, gives the new points vertex ids and
 * edge curves, fills the gap with a planar triangulation or a strip, and stores the new front.
 * Vertex ids tie chains, patches and edge tables together, and one running counter hands out new
 * ones. The flaw in the slot is edited in place, so a result other than kDone can leave it
 * changed. Edge tables name patches by index and are collected again after patches are removed.
 */
#include "flaws/surface/flaw_growth.hpp"

#include <algorithm>
#include <cmath>
#include <functional>

#include "flaws/surface/crack_surface_mesh.hpp"
#include "ktools/geometry/bspline3d.hpp"
#include "ktools/geometry/cubic_bez_curve.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "ktools/numeric/space_poly_fit.hpp"

using KTools::List;
using KTools::Vec3D;
using GeoTree = KTools::GeoSearchTree;

namespace {

// The tests below read class 3 as outside the model and 1 as inside; 2 is neither, and only the
// refined exit search treats it separately. The distance is the tolerance of the classification,
// so one point can change class between two calls with different distances.
int Class(GeoTree* tree, const Vec3D& p, double distance)
{
    return static_cast<int>(tree->ClassifyPoint(p, distance));
}

// Compares exactly, without a tolerance: points 1e-12 apart count as different. A point list is
// therefore closed only when its last point repeats the first one exactly.
bool Same(const Vec3D& a, const Vec3D& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

bool IsClosed(const List<Vec3D>& points) { return points.Count() >= 2 && Same(points[0], points[-1]); }

// A chain is judged by vertex id, not by position. Two vertices at the same place with different
// ids leave it open, which is why the closing point of a new front is replaced by a copy of its
// first point, id included.
bool IsClosed(const FlawGrowth::Chain& chain) { return chain.Count() >= 2 && chain[0].id == chain[-1].id; }

template <class T>
void Reverse(List<T>& list)
{
    for (int i = 0, j = list.Count() - 1; i < j; ++i, --j) std::swap(list[i], list[j]);
}

// The flaw's next free vertex id, raised above every id its patches, vertex table and fronts
// use: a flaw built or read elsewhere may carry a stale counter, and a reused id would join the
// band to unrelated vertices.
int NextFreeId(const FlawGeometry& flaw)
{
    // Starting from at least 1 means that a flaw without patches, vertices or fronts still yields
    // a positive id. Each id in use pushes the result to one above it: a counter of 5 and a patch
    // corner 9 give 10.
    int next = std::max(1, flaw.next_vertex_id);
    for (const FlawGeometry::Patch& p : flaw.patches)
        for (int k = 0; k < 3; ++k) next = std::max(next, p.Corner(k) + 1);
    for (auto it = flaw.vertices.Begin(); it.Valid(); it.Next()) next = std::max(next, it.Key() + 1);
    for (const List<int>& front : flaw.fronts)
        for (int id : front) next = std::max(next, id + 1);
    return next;
}

// The translated text goes in as an argument of "%s", not as the format itself, so a percent sign
// in it is printed and not read as a conversion.
void Warn(const char* text) { KTools::Logger::Instance().Warning("%s", KTools::Translate(text)); }

// The points at a third and two thirds of the edge from p0 to p1 of the cubic through the four
// points q (q[0] before p0, q[3] after p1; a null entry: no neighbour there, the quadratic
// through the other three), each point at its cumulative chord length. A front sampled on a
// circle comes out on the circle to the fourth order in the spacing, where the straight thirds
// put every edge on its chord.
KTools::Pair<Vec3D, Vec3D> ThirdsThrough(const Vec3D* q[4])
{
    // Parameters are chord lengths measured from q[1], which sits at 0, so q[0] gets a negative
    // one. The points must be distinct, or the weights below divide by zero; CurveBareEdges sees
    // to that, since its smoothness test refuses a neighbour when either chord has no length.
    double u[4] = {0.0, 0.0, 0.0, 0.0};
    u[2] = (*q[2] - *q[1]).Length();
    if (q[0] != nullptr) u[0] = -(*q[1] - *q[0]).Length();
    if (q[3] != nullptr) u[3] = u[2] + (*q[3] - *q[2]).Length();
    auto at = [&](double x) {
        Vec3D sum;
        for (int i = 0; i < 4; ++i) {
            if (q[i] == nullptr) continue;
            double w = 1.0;
            for (int j = 0; j < 4; ++j)
                if (j != i && q[j] != nullptr) w *= (x - u[j]) / (u[i] - u[j]);
            sum += w * *q[i];
        }
        return sum;
    };
    return {at(u[2] / 3.0), at(2.0 * u[2] / 3.0)};
}

// Gives every edge of a new front that has no curve of its own (no fitted points between its
// ends) the smooth curve through its neighbours, so that the front and its band are not a
// polygon of chords: every later step meshes and measures the front on these curves. A
// neighbour across a kink (a turn of more than 15 degrees) is left out; an edge between two
// kinks stays straight.
void CurveBareEdges(const FlawGrowth::Chain& chain, bool closed, FlawGrowth::EdgeThirds& thirds)
{
    const int n = chain.Count();
    // Fewer than three points make a single edge, which has no neighbour to take a curve from.
    if (n < 3) return;
    constexpr double kKinkCosine = 0.966;
    auto smooth = [](const Vec3D& a, const Vec3D& b, const Vec3D& c) {
        const Vec3D d = b - a, e = c - b;
        const double l = d.Length() * e.Length();
        // The cosine of the turn at b. A zero-length edge counts as not smooth, which avoids
        // dividing by zero here and keeps coincident points out of ThirdsThrough.
        return l > 0.0 && d.Dot(e) / l >= kKinkCosine;
    };
    // A closed chain repeats its first point at the end: the distinct points are 0 .. n - 2.
    auto before = [&](int i) -> int { return i > 0 ? i - 1 : (closed ? n - 2 : -1); };
    // Past the last point a closed chain goes on at 1, because point 0 is the same vertex as n -
    // 1. With n = 5 the neighbours beyond the ends are 3 on the left of point 0 and 1 on the right
    // of point 4.
    auto after = [&](int i) -> int { return i < n - 1 ? i + 1 : (closed ? 1 : -1); };
    for (int i = 0; i + 1 < n; ++i) {
        const KTools::UPair<int> key = FlawGrowth::Key(chain[i].id, chain[i + 1].id);
        // Entries made earlier from fitted points take precedence, and an edge joining a vertex to
        // itself has no curve.
        if (chain[i].id == chain[i + 1].id || thirds.Contains(key)) continue;
        const Vec3D& a = chain[i].position;
        const Vec3D& b = chain[i + 1].position;
        const int h = before(i), k = after(i + 1);
        const Vec3D* q[4] = {nullptr, &a, &b, nullptr};
        if (h >= 0 && smooth(chain[h].position, a, b)) q[0] = &chain[h].position;
        if (k >= 0 && smooth(a, b, chain[k].position)) q[3] = &chain[k].position;
        if (q[0] == nullptr && q[3] == nullptr) continue;
        thirds.Insert(key, ThirdsThrough(q));
    }
}

// The local edge k of a patch at curve parameter t, in (u, v).
void EdgeParameter(int edge, double t, double& u, double& v)
{
    // Edge k runs from corner k to corner k + 1 as t goes from 0 to 1, with the corners at (u, v)
    // = (0, 1), (0, 0) and (1, 0). StraightenEdge and SetFront both depend on this sense: edge 2
    // at t = 0 is (1, 0), corner 2, and at t = 1 it is back at (0, 1), corner 0.
    switch (edge) {
    case 0: u = 0.0; v = 1.0 - t; break;
    case 1: u = t; v = 0.0; break;
    default: u = 1.0 - t; v = t; break;
    }
}

// Normalised, a zero vector staying zero.
Vec3D Unit(const Vec3D& v)
{
    // The zero result makes any later dot product 0, so a direction test on coincident points
    // falls to its "not greater than zero" branch instead of working with NaN.
    const double length = v.Length();
    return length > 0.0 ? (1.0 / length) * v : Vec3D();
}

// Sums the edges that are listed and adds no closing one. For a closed chain the repeated last
// point already brings that edge in, so the result is then the whole perimeter.
double OpenLength(const FlawGrowth::Chain& chain)
{
    double length = 0.0;
    for (int i = 1; i < chain.Count(); ++i) length += (chain[i].position - chain[i - 1].position).Length();
    return length;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Growth operations

int FlawGrowth::MatchOldFront(const FlawGeometry& flaw, const List<Vec3D>& newPoints) const
{
    // Finds the front owning the vertex closest to any of the new points. The first front wins a
    // tie. Ids without a position are passed over, and if no distance could be measured at all the
    // answer is front 0, so -1 means only that the flaw has no fronts.
    if (flaw.fronts.Count() == 0) return -1;
    int best = 0;
    double nearest = -1.0;
    for (const Vec3D& p : newPoints)
        for (int f = 0; f < flaw.fronts.Count(); ++f)
            for (int id : flaw.fronts[f]) {
                const Vec3D* at = flaw.vertices.Lookup(id);
                if (at == nullptr) continue;
                const double d = (*at - p).Length();
                if (nearest < 0.0 || d < nearest) {
                    nearest = d;
                    best = f;
                }
            }
    return best;
}

bool FlawGrowth::CheckFrontEnd(const Vec3D& end, const Vec3D& neighbour, GeoTree* tree) const
{
    // An end passes if it is outside with a tolerance of a thousandth of the last edge, or if it
    // is not strictly inside at 1e-8, as for an end lying on the surface. For an edge of length 2
    // the first tolerance is 0.002. Only a clearly buried end is refused, since an open front has
    // to reach the model's surface.
    const double d = (end - neighbour).Length();
    if (Class(tree, end, d / 1000.0) == 3 || Class(tree, end, 1e-8) != 1) return true;
    Warn("New front end point falls inside region");
    return false;
}

bool FlawGrowth::FrontInsideModel(const List<Vec3D>& points, GeoTree* tree) const
{
    // One point not classed as outside is enough. Each edge is also probed at 1/5, 2/5, 3/5 and
    // 4/5 of its length, because a chord can cut through the model while both its ends lie
    // outside. An empty list gives false.
    for (int i = 0; i < points.Count(); ++i) {
        if (Class(tree, points[i], 0.0) != 3) return true;
        if (i + 1 == points.Count()) break;
        for (int k = 1; k <= 4; ++k)
            if (Class(tree, points[i] + (k / 5.0) * (points[i + 1] - points[i]), 0.0) != 3) return true;
    }
    return false;
}

// Grows one front by triangulating the gap between the old and new chains with no interior points
// (mode 0). The returns before Triangulate leave the slot as it was; kNotTriangulated can come
// after some patches were added, and kOutsideModel comes with the whole band already in the slot.
// A band between two closed loops is not cleaned afterwards, even if finish is set.
int FlawGrowth::GrowFront(const FlawGeometry& oldFlaw, int oldFront, int newFront, bool refinedTrim,
                          const List<Vec3D>& reference, const List<Vec3D>& newPoints, const List<double>& extensions,
                          GeoTree* tree, bool keepAll, std::unique_ptr<FlawGeometry>& slot, bool finish)
{
    if (slot == nullptr || newPoints.Count() < 2 || reference.Count() < 2) return kNotGrown;
    const bool closed = IsClosed(newPoints);
    const Chain old = OldFrontPoints(oldFlaw, oldFront, reference, newPoints, closed, refinedTrim, tree);
    if (old.Count() < 2) return kNotGrown;
    int nextId = NextFreeId(*slot);
    // An open new front must end on or outside the model at both ends. Index -1 is the last point
    // and -2 its neighbour, which sets the tolerance. A closed front has no ends to check.
    if (!closed && (!CheckFrontEnd(newPoints[0], newPoints[1], tree) || !CheckFrontEnd(newPoints[-1], newPoints[-2], tree)))
        return kNotGrown;
    Chain fresh;
    EdgeThirds thirds;
    NewFrontPoints(old, newPoints, extensions, tree, keepAll, false, closed, nextId, fresh, thirds);
    const BoundaryEdgeTable boundary = CollectBoundaryEdges(*slot);
    // The band can only be sewn on along a free edge. If the first old edge is already shared by
    // two patches, or is not an edge of the slot's flaw, nothing is grown.
    if (!boundary.Contains(Key(old[0].id, old[1].id))) return kNotGrown;
    const bool loops = IsClosed(old) && IsClosed(fresh);
    // A failed triangulation and a band left incomplete by a point without an id both give 2, so
    // that the caller's retry on a fresh copy runs.
    const int band = Triangulate(loops, newFront, old, fresh, thirds, boundary, 0, 1.8, 0.9, nextId, *slot);
    if (band != 0) return kNotTriangulated;
    if (!FrontInsideModel(newPoints, tree)) return kOutsideModel;
    if (!loops && finish) CleanSurface(slot, tree);
    return kDone;
}

// Grows a front with a regular strip in place of a planar triangulation. The new front is
// resampled to as many points as the old one has, so that the two chains can be joined index by
// index. The strip is already in the slot when kOutsideModel is returned.
int FlawGrowth::GrowFrontSimple(const FlawGeometry& oldFlaw, int oldFront, int newFront,
                                const List<Vec3D>& reference, const List<Vec3D>& newPoints,
                                const List<double>& extensions, GeoTree* tree, std::unique_ptr<FlawGeometry>& slot,
                                bool finish)
{
    if (slot == nullptr || newPoints.Count() < 2 || reference.Count() < 2) return kNotGrown;
    const bool closed = IsClosed(newPoints);
    Chain old = OldFrontPoints(oldFlaw, oldFront, reference, newPoints, closed, false, tree);
    if (old.Count() < 2) return kNotGrown;
    int nextId = NextFreeId(*slot);
    if (!closed && (!CheckFrontEnd(newPoints[0], newPoints[1], tree) || !CheckFrontEnd(newPoints[-1], newPoints[-2], tree)))
        return kNotGrown;
    Chain fresh;
    EdgeThirds thirds;
    NewFrontPoints(old, newPoints, extensions, tree, false, true, closed, nextId, fresh, thirds);
    const BoundaryEdgeTable boundary = CollectBoundaryEdges(*slot);
    const EdgeRecord* first = boundary.Lookup(Key(old[0].id, old[1].id));
    if (first == nullptr) return kNotGrown;
    // NewFrontPoints leaves the new chain running against the old one, while the strip needs both
    // to run the same way, and along the old patches' own sense. If the old patch runs old[0] to
    // old[1] the new chain is turned, otherwise the old one. The strip's triangles then cross each
    // shared edge in the opposite direction to the old patch.
    bool forward = true;  // the old patch runs old[0] -> old[1], or lacks old[0]
    if (first->patch >= 0 && first->patch < slot->patches.Count()) {
        const FlawGeometry::Patch& patch = slot->patches[first->patch];
        for (int k = 0; k < 3; ++k)
            if (patch.Corner(k) == old[0].id) forward = patch.Corner((k + 1) % 3) == old[1].id;
    }
    if (forward)
        Reverse(fresh);
    else
        Reverse(old);
    BoundaryEdgeTable records;
    BandFromStrip(old, fresh, thirds, boundary, records, *slot);
    // The resampled points are tested here, not the ones passed in, because those are what the
    // band was built from.
    List<Vec3D> freshPoints;
    for (const FrontPoint& p : fresh) freshPoints.Append(p.position);
    if (!FrontInsideModel(freshPoints, tree)) return kOutsideModel;
    // The front goes in after the strip because its growth directions are read from the surfaces
    // of the patches just added, found through the freshly collected records.
    SetFront(newFront, fresh, thirds, records, *slot);
    if (finish) SmoothSurface(slot, tree, closed, false);
    return kDone;
}

// Grows a front by first removing every patch that touches the old one, then filling the larger
// gap between the rim left behind and the new front. The old front's vertices disappear from the
// band, so badly shaped patches along it are not carried forward. Once RemovePatches has run, a
// return other than kDone leaves the slot without those patches.
int FlawGrowth::GrowFrontRegion(const FlawGeometry& oldFlaw, int oldFront, int newFront,
                                const List<Vec3D>& reference, const List<Vec3D>& newPoints,
                                const List<double>& extensions, bool refinedTrim, GeoTree* tree,
                                std::unique_ptr<FlawGeometry>& slot, bool finish)
{
    (void)extensions;  // used only by the end gaps, which add no point to the band
    if (slot == nullptr || newPoints.Count() < 2 || reference.Count() < 2) return kNotGrown;
    const bool closed = IsClosed(newPoints);
    Chain old = OldFrontPoints(oldFlaw, oldFront, reference, newPoints, closed, refinedTrim, tree);
    if (old.Count() < 2) return kNotGrown;
    int nextId = NextFreeId(*slot);
    if (!closed && (!CheckFrontEnd(newPoints[0], newPoints[1], tree) || !CheckFrontEnd(newPoints[-1], newPoints[-2], tree)))
        return kNotGrown;
    Chain fresh;
    EdgeThirds thirds;
    RegionFrontPoints(old, newPoints, closed, nextId, fresh, thirds);
    if (fresh.Count() < 2) return kNotGrown;
    const BoundaryEdgeTable before = CollectBoundaryEdges(*slot);
    const EdgeRecord* first = before.Lookup(Key(old[0].id, old[1].id));
    if (first == nullptr) return kNotGrown;
    // Makes the old patch run from old[0] to old[1]. Both chains are turned together, so their
    // sense relative to each other, on which the polygon below relies, is unchanged.
    if (first->patch >= 0 && first->patch < slot->patches.Count()) {
        const FlawGeometry::Patch& patch = slot->patches[first->patch];
        for (int k = 0; k < 3; ++k)
            if (patch.Corner(k) == old[0].id && patch.Corner((k + 1) % 3) != old[1].id) {
                Reverse(old);
                Reverse(fresh);
                break;
            }
    }

    // Collect the patches touching the old front, with their edges.
    KTools::Dict<int, List<int>> patchesAt;
    for (int i = 0; i < slot->patches.Count(); ++i)
        for (int k = 0; k < 3; ++k) {
            const int v = slot->patches[i].Corner(k);
            List<int>* list = patchesAt.Lookup(v);
            if (list == nullptr) {
                patchesAt.Insert(v, List<int>());
                list = patchesAt.Lookup(v);
            }
            // A patch can name the same vertex at more than one corner, and it must still be
            // listed once.
            list->AppendUnique(i);
        }
    // The last point of a closed chain is its first vertex again and would only repeat a lookup.
    const int visited = IsClosed(old) ? old.Count() - 1 : old.Count();
    List<int> collected;
    KTools::Dict<int, bool> isCollected;
    BoundaryEdgeTable regionEdges, regionBoundary;
    for (int i = 0; i < visited; ++i) {
        const List<int>* list = patchesAt.Lookup(old[i].id);
        if (list == nullptr) continue;
        for (int index : *list) {
            if (isCollected.Contains(index)) continue;
            isCollected.Insert(index, true);
            collected.Append(index);
            const FlawGeometry::Patch& patch = slot->patches[index];
            for (int k = 0; k < 3; ++k) {
                const KTools::UPair<int> key = Key(patch.Corner(k), patch.Corner((k + 1) % 3));
                if (!regionEdges.Contains(key)) regionEdges.Insert(key, EdgeRecord{index, k});
                // Toggling leaves the edges used by one collected patch: the first use inserts the
                // edge, the second takes it out. The plain table regionEdges keeps all edges,
                // since the walk needs to find its way through them.
                if (!regionBoundary.Remove(key)) regionBoundary.Insert(key, EdgeRecord{index, k});
            }
        }
    }
    List<int> descending = collected;
    std::sort(descending.begin(), descending.end(), std::greater<int>());
    slot->RemovePatches(descending);
    // Built after the removal: an entry made before it could name a patch that has since moved
    // into another's index and straighten an edge that patch does not have.
    const BoundaryEdgeTable boundary = CollectBoundaryEdges(*slot);

    // For an open front the walk along the rim needs two ends. t is the vertex next to old[0] on
    // the region's outline, apart from old[1], and u the one next to the last old vertex, apart
    // from its predecessor.
    int t = -1, u = -1;
    const bool loops = IsClosed(old) && IsClosed(fresh);
    if (!loops) {
        const int o0 = old[0].id, o1 = old[1].id, ol = old[-1].id, ol1 = old[-2].id;
        for (auto it = regionBoundary.Begin(); it.Valid() && (t < 0 || u < 0); it.Next()) {
            const int a = it.Key().first, b = it.Key().second;
            if (t < 0 && a == o0 && b != o1) t = b;
            else if (t < 0 && b == o0 && a != o1) t = a;
            if (u < 0 && a == ol && b != ol1) u = b;
            else if (u < 0 && b == ol && a != ol1) u = a;
        }
        if (t < 0 || u < 0) return kNotGrown;  // no start or end for the walk
    }
    // The walk goes from u, beside the end of the old front, back to t, beside its start. The new
    // front then runs from start to end, so the two chains placed one after the other form a
    // closed polygon without a crossing.
    Chain region = RegionBoundary(u, t, regionEdges, old, oldFlaw.vertices, loops);
    if (region.Count() < 2) return kNotGrown;
    for (const FrontPoint& p : region)
        if (!oldFlaw.vertices.Contains(p.id)) return kNotGrown;  // made earlier in this step: no old position
    // For loops the rim is turned to run the same way as the new front, judged by their first
    // edges.
    if (loops && Unit(fresh[1].position - fresh[0].position).Dot(Unit(region[1].position - region[0].position)) < 0.0)
        Reverse(region);
    // Mode 2 lets the triangulator add interior points, as the gap is now wider than one band, and
    // retries without them if that fails.
    const int band = loops ? BandFromLoops(newFront, region, fresh, thirds, boundary, 2, 1.5, 0.75, nextId, *slot)
                           : BandFromPolygon(newFront, region, fresh, thirds, boundary, 2, 1.4, 0.7, nextId, *slot);
    if (band != 0) return kNotTriangulated;
    if (finish) SmoothSurface(slot, tree, closed, true);
    return kDone;
}

// Walks from start to end along region edges that avoid the old front, stepping back out of dead
// ends. The edge table is consumed: an edge is removed when it is used. An id without a position
// gets the zero vector, so the caller checks that every id returned is in the vertex table.
FlawGrowth::Chain FlawGrowth::RegionBoundary(int start, int end, BoundaryEdgeTable& regionEdges, const Chain& old,
                                             const KTools::Dict<int, Vec3D>& vertices, bool closed) const
{
    KTools::Dict<int, bool> onChain, deadEnd;
    for (const FrontPoint& p : old) onChain.Insert(p.id, true);
    int a = start, b = end;
    // A closed rim may start anywhere, so a vertex of an edge with neither end on the old front
    // serves as both start and end. If there is no such edge the start stays at the -1 passed in
    // by GrowFrontRegion, which then finds no position for it and gives up.
    if (closed)
        for (auto it = regionEdges.Begin(); it.Valid(); it.Next())
            if (!onChain.Contains(it.Key().first) && !onChain.Contains(it.Key().second)) a = b = it.Key().first;
    auto at = [&](int id) {
        const Vec3D* p = vertices.Lookup(id);
        return FrontPoint{id, p != nullptr ? *p : Vec3D()};
    };
    Chain r;
    r.Append(at(a));
    // Each step removes an edge or marks a dead end, so the walk is bounded.
    for (int guard = 2 * regionEdges.Count() + 4; guard > 0; --guard) {
        int next = a;
        KTools::UPair<int> used{};
        for (auto it = regionEdges.Begin(); it.Valid(); it.Next()) {
            const int p = it.Key().first, q = it.Key().second;
            // The far end of the edge as seen from a, or -1 if the edge does not touch a.
            const int other = p == a ? q : (q == a ? p : -1);
            if (other < 0 || p == q || onChain.Contains(other) || deadEnd.Contains(other)) continue;
            next = other;
            used = it.Key();
            break;
        }
        // No way on from a: it is marked so that it is not entered again, its point is dropped,
        // and the walk resumes at the point before. If 5, 8, 9 ends at 9, the chain shrinks to 5,
        // 8 and another edge from 8 is tried.
        if (next == a) {
            deadEnd.Insert(a, true);
            if (r.Count() <= 1) {
                r.Append(r[0]);  // nowhere to go: the start twice closes the chain
                break;
            }
            r.Remove(r.Count() - 1);
            a = r[-1].id;
            if (a == b) break;
            continue;
        }
        regionEdges.Remove(used);
        a = next;
        r.Append(at(a));
        if (r.Count() > 1 && r[0].id == r[-1].id) break;
        if (a == b) break;
    }
    return r;
}

int FlawGrowth::GrowMergedFronts(const FlawGeometry& oldFlaw, const GrowMergeResult& merge, GeoTree* tree,
                                 std::unique_ptr<FlawGeometry>& slot, bool finish)
{
    // Each old front has to be accounted for as merged, unmerged or held. A sum that does not
    // match means that the merge result belongs to another flaw or is incomplete, so its indices
    // cannot be relied on.
    if (merge.mergedFronts.Count() + merge.unmergedFronts.Count() + merge.heldFronts.Count() !=
        oldFlaw.fronts.Count()) {
        Warn("Inconsistent number of fronts");
        return kNotGrown;
    }
    for (int f : merge.mergedFronts) {
        if (f < 0 || f >= oldFlaw.fronts.Count()) {
            Warn("Inconsistent number of fronts");
            return kNotGrown;
        }
        const List<int>& ids = oldFlaw.fronts[f];
        if (ids.Count() >= 2 && ids[0] == ids[-1]) {
            Warn("Cannot grow and merge when prior front is closed");
            return kNotGrown;
        }
    }
    if (slot == nullptr || merge.mergedFronts.Count() == 0 || merge.mergedNewFront.Count() < 2) return kNotGrown;
    const bool closed = IsClosed(merge.mergedNewFront);
    int nextId = NextFreeId(*slot);
    BoundaryEdgeTable boundary = CollectBoundaryEdges(*slot);
    Chain fresh;
    EdgeThirds thirds;
    MergedFrontPoints(merge.mergedNewFront, closed, nextId, fresh, thirds);

    List<int> order = merge.mergedFronts;
    List<bool> forward;
    // A merged front without a direction flag is taken to run forward.
    for (int i = 0; i < order.Count(); ++i)
        forward.Append(i < merge.mergedForward.Count() ? merge.mergedForward[i] : true);
    // Two fronts that both run backward are taken in the opposite order, so that they still meet
    // at the same ends. With fronts 1, 2, 3 and 7, 8 the old chain becomes 8, 7, 3, 2, 1: the join
    // between 3 and 7 is kept.
    if (forward.Count() == 2 && !forward[0] && !forward[1]) {
        Reverse(order);
        Reverse(forward);
    }
    Chain old;
    for (int i = 0; i < order.Count(); ++i) {
        List<int> ids = oldFlaw.fronts[order[i]];
        if (!forward[i]) Reverse(ids);
        for (int id : ids) {
            if (old.Count() > 0 && old[-1].id == id) continue;  // fronts meeting at one vertex
            const Vec3D* at = oldFlaw.vertices.Lookup(id);
            old.Append({id, at != nullptr ? *at : Vec3D()});
        }
    }
    if (old.Count() < 2) return kNotGrown;
    if (closed) {
        old.Append(old[0]);
        boundary.Insert(Key(old[-2].id, old[0].id), EdgeRecord{});  // no old patch is bent there
    } else {
        // MergedFrontPoints keeps the order of its input. The old chain is therefore turned here,
        // so that old followed by new goes once round the gap, as the polygon triangulation
        // expects.
        Reverse(old);
    }
    // The merged front takes the index the map gives for the first merged front, or that front's
    // old index if the map has no entry. The lookup uses the original list and not the possibly
    // reversed order.
    const int* mapped = merge.frontIndexMap.Lookup(merge.mergedFronts[0]);
    const int newFront = mapped != nullptr ? *mapped : merge.mergedFronts[0];
    if (Triangulate(closed && IsClosed(old), newFront, old, fresh, thirds, boundary, 0, 1.2, 0.8, nextId, *slot) != 0)
        return kNotGrown;
    if (finish) SmoothSurface(slot, tree, closed, false);
    return kDone;
}

// Tidies the band's edge in one pass: trim what sticks out of the model, fill notches, then split
// long boundary edges. Splitting comes last so that edges exposed by the trim or created by the
// fill are split too. The slot is replaced only when the mesh has been converted back.
void FlawGrowth::CleanSurface(std::unique_ptr<FlawGeometry>& slot, GeoTree* tree) const
{
    CrackSurfaceMesh mesh(*slot, tree);
    mesh.TrimPass(tree);
    mesh.FillBoundary(tree, false);
    mesh.SplitLongBoundaryEdges();
    slot = mesh.ToFlawGeometry();
}

void FlawGrowth::SmoothSurface(std::unique_ptr<FlawGeometry>& slot, GeoTree* tree, bool closed, bool trim)
{
    if (slot == nullptr) return;
    CrackSurfaceMesh mesh(*slot, tree);
    // The lowest kink count seen so far decides when to stop. At least one smoothing is done; a
    // surface starting with 0 or 1 kinks gets exactly one, and one that keeps two or more stops
    // after 100. Only open fronts with more than 1000 faces are coarsened between rounds.
    int kinks = mesh.KinkEdges(166).Count();
    for (int round = 0; round < 100; ++round) {
        mesh.Smooth();
        kinks = std::min(kinks, mesh.KinkEdges(166).Count());
        if (kinks < 2) break;
        if (!closed && mesh.faces.Count() > 1000) mesh.Coarsen(0);
    }
    if (trim) {
        mesh.TrimPass(tree);
        mesh.FillBoundary(tree, true);
        mesh.SplitLongBoundaryEdges();
        // Trimming, filling and splitting change the boundary and add faces that the rounds above
        // have not smoothed, hence one more pass.
        mesh.Smooth();
    }
    slot = mesh.ToFlawGeometry();
}

// ---------------------------------------------------------------------------------------------
// Old front

FlawGrowth::Chain FlawGrowth::OldFrontPoints(const FlawGeometry& flaw, int front, const List<Vec3D>& reference,
                                             const List<Vec3D>& newPoints, bool newClosed, bool refined,
                                             GeoTree* tree) const
{
    Chain out;
    if (front < 0 || front >= flaw.fronts.Count() || reference.Count() < 2 || newPoints.Count() < 2) return out;
    Chain v;
    for (int id : flaw.fronts[front]) {
        const Vec3D* at = flaw.vertices.Lookup(id);
        v.Append({id, at != nullptr ? *at : Vec3D()});
    }
    const int n = v.Count();
    if (n < 2) return v;
    // d is the old point nearest to the start of the reference, the lowest index winning a tie.
    // The old edge leaving it, compared with the first reference edge, tells whether the two run
    // the same way.
    int d = 0;
    double nearest = (v[0].position - reference[0]).Length();
    for (int i = 1; i < n; ++i) {
        const double dist = (v[i].position - reference[0]).Length();
        if (dist < nearest) {
            nearest = dist;
            d = i;
        }
    }
    const bool oldClosed = v[0].id == v[n - 1].id;
    Vec3D direction;
    if (d < n - 1) {
        direction = v[d + 1].position - v[d].position;
    } else if (oldClosed) {
        direction = v[1].position - v[d].position;
    } else {
        // The last point of an open front has no edge leaving it, so the edge arriving there is
        // used.
        d = d - 1;
        direction = v[n - 1].position - v[n - 2].position;
    }
    const double s = Unit(direction).Dot(Unit(reference[1] - reference[0]));
    if (oldClosed) {
        out.Append(v[d]);
        for (int l = 1; l < n; ++l) {
            // Goes once round the loop from d, forward or backward. The stored loop holds its
            // first vertex twice, and the id test below drops the repeat. For ids 1, 2, 3, 4, 1
            // and d = 2, forward gives 3, 4, 1, 2 and backward 3, 2, 1, 4; the start is then added
            // again to close the chain.
            int index = s > 0.0 ? (d + l) % n : d - l;
            if (index < 0) index += n;
            if (v[index].id == out[-1].id) continue;
            out.Append(v[index]);
        }
        if (out[-1].id != out[0].id) out.Append(out[0]);
    } else {
        out = v;
        // Written as a negation so that a zero product, and NaN as well, turns the chain.
        if (!(s > 0.0)) Reverse(out);
        TrimOldFront(reference, refined, tree, out);
    }

    // An open new front grows from only part of a closed old one. The loop loses its repeated
    // point, is rotated to begin outside the model near the new start, and is cut off near the new
    // end. The tolerance u is 2.1 times the mean reference spacing: 1.05 for a spacing of 0.5.
    if (IsClosed(out) && !newClosed) {
        out.Remove(out.Count() - 1);
        double spacing = 0.0;
        for (int i = 1; i < reference.Count(); ++i) spacing += (reference[i] - reference[i - 1]).Length();
        const double u = 2.1 * spacing / (reference.Count() - 1);
        const int count = out.Count();
        auto rotate = [&out]() {
            // The point must be copied before it is removed, since a reference into the list would
            // no longer refer to it.
            const FrontPoint last = out[-1];
            out.Remove(out.Count() - 1);
            out.Insert(0, last);
        };
        if (Class(tree, out[0].position, u) != 3) {
            // Turns the ring back one point at a time until it begins outside, at most count - 2
            // times. One more turn follows if the point before is closer to the new front's start.
            for (int k = 0; k < count - 2 && Class(tree, out[0].position, u) != 3; ++k) rotate();
            if (Class(tree, out[0].position, u) == 3 &&
                (out[-1].position - newPoints[0]).Length() < (out[0].position - newPoints[0]).Length())
                rotate();
        }
        const Vec3D& end = newPoints[-1];
        int c = 0;
        double best = (out[0].position - end).Length();
        for (int i = 1; i < count; ++i) {
            const double dist = (out[i].position - end).Length();
            if (dist < best) {
                best = dist;
                c = i;
            }
        }
        // The old point nearest to the new end may still be inside the model. The cut then moves
        // on to the first point outside, or to the one after it if that is closer to the new end.
        // If none is outside the cut is made at count - 2.
        if (c < count - 2 && Class(tree, out[c].position, u) != 3) {
            int found = count - 2;
            for (int j = c + 1; j <= count - 2; ++j) {
                if (Class(tree, out[j].position, u) != 3) continue;
                found = (out[j + 1].position - end).Length() < (out[j].position - end).Length() ? j + 1 : j;
                break;
            }
            c = found;
        }
        while (out.Count() > c + 1) out.Remove(out.Count() - 1);
    }
    return out;
}

// Cuts off the parts of an open old front that run on outside the model. From the old edge beside
// each end of the reference, the search moves outward to where the front has left the model. A
// side where no exit is found keeps its end. The tolerance is half the longest old edge.
void FlawGrowth::TrimOldFront(const List<Vec3D>& reference, bool refined, GeoTree* tree, Chain& chain) const
{
    const int count = chain.Count();
    if (count < 2 || reference.Count() < 1) return;
    double largest = 0.0;
    for (int i = 1; i < count; ++i) largest = std::max(largest, (chain[i].position - chain[i - 1].position).Length());
    const double tol = 0.5 * largest;
    int s = 0;
    FindStraddle(reference[0], chain, false, s);
    const bool startFound = refined ? FindExitRefined(s, chain, tol, false, tree) : FindExit(s, chain, tol, false, tree);
    const int first = startFound ? s : 0;
    int e = count - 1;
    FindStraddle(reference[-1], chain, true, e);
    const bool endFound = refined ? FindExitRefined(e, chain, tol, true, tree) : FindExit(e, chain, tol, true, tree);
    const int last = endFound ? e : count - 1;
    if (first >= last) return;  // the exits overlap: nothing sensible to cut, keep the front whole
    Chain kept;
    for (int i = first; i <= last; ++i) kept.Append(chain[i]);
    chain = kept;
}

void FlawGrowth::FindStraddle(const Vec3D& point, const Chain& chain, bool endSide, int& index) const
{
    for (int i = 0; i + 1 < chain.Count(); ++i)
        if ((point - chain[i].position).Dot(point - chain[i + 1].position) < 0.0) {
            index = endSide ? i + 1 : i;
            return;
        }
}

bool FlawGrowth::FindExit(int& index, const Chain& chain, double tolerance, bool endSide, GeoTree* tree) const
{
    const int count = chain.Count();
    // The end side is searched through mirrored indices, so one loop running down to the chain's
    // end serves both sides.
    auto at = [&](int i) -> const Vec3D& { return chain[endSide ? count - 1 - i : i].position; };
    int i = endSide ? count - 1 - index : index;
    for (; i >= 1; --i) {
        if (i >= count) continue;
        // Two neighbouring points must both be outside, the farther one at a wider tolerance, so
        // that a single grazing point is not taken for the exit. The cut leaves a margin: i = 5
        // gives 3 and i = 3 gives 2. On the end side of ten points, a result of 3 becomes index 6.
        if (Class(tree, at(i), tolerance) == 3 && Class(tree, at(i - 1), 1.5 * tolerance) == 3) {
            const int result = i - 1 > 2 ? i - 2 : i - 1;
            index = endSide ? count - 1 - result : result;
            return true;
        }
    }
    return false;
}

bool FlawGrowth::FindExitRefined(int& index, const Chain& chain, double tolerance, bool endSide,
                                 GeoTree* tree) const
{
    const int count = chain.Count();
    const double y = 0.25 * tolerance;
    auto at = [&](int i) -> const Vec3D& { return chain[endSide ? count - 1 - i : i].position; };
    // Points beyond either end of the chain are reported as inside, so they cannot be taken for an
    // exit.
    auto cls = [&](int i, double distance) { return i >= 0 && i < count ? Class(tree, at(i), distance) : 1; };
    auto done = [&](int result) {
        index = endSide ? count - 1 - result : result;
        return true;
    };
    for (int b = endSide ? count - 1 - index : index; b >= 0; --b) {
        if (b >= count) continue;
        const int d = cls(b, tolerance);
        // Outside at the full tolerance settles it. One more point is kept if the next one outward
        // is outside at the quarter tolerance too.
        if (d == 3) return done(b > 0 && cls(b - 1, y) == 3 ? b - 1 : b);
        if (d == 2 && b >= 2) {
            const int c0 = cls(b, y), cn = cls(b + 1, y), cp = cls(b - 1, y), cpp = cls(b - 2, y);
            if (c0 == 3 && cp == 3 && cpp == 3) return done(b - 1);
            // The front is not leaving the model here if the point on the inner side is outside,
            // or if the next one outward is back inside; the search goes on.
            if (cn == 3 || cp == 1) continue;
            int result = b - 1;
            if (cp == 2 || cp == 3) {
                int k = 0;
                // Counts how many points in a row, going outward, are not inside, and moves the
                // cut farther out for a long run. With b = 12 and no point from 11 down to 0
                // inside, k is 12, which takes off 3 more and gives 8.
                for (int j = b - 1; j >= 0 && cls(j, y) != 1; --j) ++k;
                result -= k >= 19 ? 5 : k >= 15 ? 4 : k >= 11 ? 3 : k >= 7 ? 2 : k >= 3 ? 1 : 0;
            }
            return done(std::max(result, 0));
        }
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// New front points and edge curves

void FlawGrowth::NewFrontPoints(const Chain& old, const List<Vec3D>& newPoints, const List<double>& extensions,
                                GeoTree* tree, bool keepAll, bool resample, bool closed, int& nextId, Chain& out,
                                EdgeThirds& thirds) const
{
    out.Clear();
    List<Vec3D> w = newPoints;
    if (w.Count() < 2 || old.Count() < 2) return;
    const int oc = old.Count();
    double g, h;
    // The start and end of a closed chain coincide and say nothing about its sense, so the second
    // new point is compared with the second and the last but one of the old chain.
    if (closed) {
        g = (w[1] - old[1].position).Length();
        h = (w[1] - old[oc - 2].position).Length();
    } else {
        g = (w[0] - old[0].position).Length();
        h = (w[0] - old[oc - 1].position).Length();
    }
    // Afterwards w starts at the end of the old chain. The old points followed by the new ones
    // then go once round the gap, as the polygon triangulation needs; GrowFrontSimple relies on
    // the same sense when it picks the chain to turn.
    if (h > g) Reverse(w);
    const double s = (w[1] - w[0]).Length();
    int m = oc;
    int notOutside = 0;
    for (const FrontPoint& p : old)
        if (Class(tree, p.position, s * 1e-6) != 3) ++notOutside;
    // Old points outside the model should not make the old front look longer than the part that
    // grows. With 20 old points of which 11 are not outside, m becomes 13: those 11 and one more
    // at each end.
    if (notOutside > 0 && m >= 2 + notOutside) m = 2 + notOutside;
    int e = 1;
    if (resample)
        w = ResampleFront(old, w);
    else if (!keepAll)
        e = ThinningStep(m, extensions, old, closed);
    const int d = w.Count();
    PointLists between;
    if (d >= 2) {
        for (int k = 0;; k += e) {
            out.Append({nextId++, w[k]});
            List<Vec3D> list;
            // The points between two kept ones. With d = 8 and e = 3 the kept points are w[0],
            // w[3], w[6] and w[7], and the lists hold 1 and 2, then 4 and 5, then nothing for the
            // short last edge.
            const int to = k < d - e ? k + e - 1 : d - 3;
            for (int j = k + 1; j <= to; ++j) list.Append(w[j]);
            between.Append(list);
            if (k + e >= d - 1) break;
        }
        if (!Same(out[-1].position, w[d - 1])) out.Append({nextId++, w[d - 1]});
    }
    while (between.Count() > 0 && between.Count() >= out.Count()) between.Remove(between.Count() - 1);
    bool any = false;
    for (const auto& list : between) any = any || list.Count() > 0;
    // A short last edge, left over by the step, gets its own midpoint as a fitted point. It is
    // then stored as a straight edge, and CurveBareEdges leaves it alone.
    if (any && between.Count() > 0 && between[-1].Count() == 0 && out.Count() >= 2)
        between[-1].Append(0.5 * (out[-1].position + out[-2].position));
    const int n = out.Count();
    if (!closed && n > 4) {
        // A front end that coincides with its neighbour would give triangles without area. It is
        // moved outward by half of the next edge: with the next two points at 0 and 2 it goes to
        // -1. The points collected for that edge no longer fit and are dropped.
        if ((out[0].position - out[1].position).Length() <= 0.0) {
            out[0].position = out[1].position - 0.5 * (out[2].position - out[1].position);
            between[0].Clear();
        }
        if ((out[n - 2].position - out[n - 1].position).Length() <= 0.0) {
            out[n - 1].position = out[n - 1].position + 0.5 * (out[n - 2].position - out[n - 3].position);
            between[-1].Clear();
        }
    }
    // Every point kept by thinning (step 1) leaves no points between the vertices; those edges
    // get the curve through their neighbours below. The keep-all flag and the cleared lists of a
    // front far denser than the old one keep straight edges.
    bool curveBare = !keepAll;
    if (between.Count() > 5 * oc) {
        for (auto& list : between) list.Clear();
        curveBare = false;
    } else {
        thirds = BuildEdgeThirds(out, between);
    }
    if (closed && n >= 2) {
        const int replaced = out[-1].id;
        out[-1] = out[0];
        // The last point was the latest to receive an id, so stepping back makes exactly that one
        // free again. Ids 10 to 15 become 10 to 14 and 10, and 15 is handed out next.
        --nextId;
        const KTools::UPair<int> key = Key(out[-2].id, replaced);
        // The closing edge's curve was stored under the id just given up, where no later lookup
        // would find it. It is computed again to end at the first point and stored under the
        // shared id.
        if (thirds.Contains(key)) {
            thirds.Remove(key);
            List<Vec3D> p;
            p.Append(out[-2].position);
            if (between.Count() > 0)
                for (const Vec3D& q : between[-1]) p.Append(q);
            p.Append(out[0].position);
            Vec3D t1, t2;
            if (EdgeThirdsByLength(p, t1, t2)) thirds.Insert(Key(out[-2].id, out[0].id), {t1, t2});
        }
    }
    if (curveBare) CurveBareEdges(out, closed, thirds);
}

// How many new points to move on from one vertex to the next, so that the new front's spacing
// stays comparable to the old one's. Short or empty fronts use 1, which keeps every point.
int FlawGrowth::ThinningStep(int lengthCount, const List<double>& extensions, const Chain& old, bool closed) const
{
    const int n = old.Count();
    if (n < lengthCount - 2 || n < 4 || lengthCount <= 0) return 1;
    const float ratio = static_cast<float>(extensions.Count()) / static_cast<float>(lengthCount);
    // New points per old point, rounded to the nearest integer: 40 extensions over 13 give 3.08,
    // hence 3. A closed front uses this directly, an open one only through the steps below.
    const int r = static_cast<int>(std::floor(ratio + 0.5f));
    if (closed) return std::max(r, 1);
    double mean = 0.0;
    for (double x : extensions) mean += x;
    if (extensions.Count() > 0) mean /= extensions.Count();
    const double spacing = OpenLength(old) / (n - 1);
    // How far the front advances on average, in units of the old spacing. The tests below run in
    // order and a later one overrides an earlier one: r = 12 sets 3, but q = 5 with 30 old points
    // brings it back to 2.
    const double q = spacing > 0.0 ? mean / spacing : 0.0;
    int step = 1;
    if (r >= 2) step = 2;
    if (r >= 10) step = 3;
    if (q > 4 && n > 20) step = 2;
    if (q > 10 && n > 100) step = 3;
    if (q > 2 && n > 400) step = 3;
    return step;
}

// Returns one point per old point, which is what allows BandFromStrip to pair the chains by index.
// With no old point, or fewer than two new ones, the input comes back unchanged.
List<Vec3D> FlawGrowth::ResampleFront(const Chain& old, const List<Vec3D>& points) const
{
    const int n = old.Count();
    List<Vec3D> result;
    if (n < 1 || points.Count() < 2) return points;
    const KTools::BSpline3D spline(points, true);
    for (int i = 0; i < n; ++i) result.Append(spline.Evaluate(static_cast<double>(i) / n));
    if (n >= 20) {
        // From 20 points on, a polynomial is fitted to a sliding window of ten and its values
        // replace the window in place, so each fit starts from points already smoothed. Near the
        // end the window shrinks and stops below four: with 20 points the last one starts at index
        // 16.
        for (int i = 0; i < result.Count() - 2; ++i) {
            const int w = std::min(10, result.Count() - i);
            if (w < 4) break;
            List<Vec3D> window;
            for (int k = 0; k < w; ++k) window.Append(result[i + k]);
            const KTools::XYZPolyFit fit(2, window);
            for (int k = 0; k < w; ++k) result[i + k] = fit.Evaluate(static_cast<double>(k) / (w - 1));
        }
    }
    return result;
}

// Gives the new points ids in the order in which they come. They are not turned against the old
// chain, because the rim from RegionBoundary already runs the opposite way.
void FlawGrowth::RegionFrontPoints(const Chain& old, const List<Vec3D>& f, bool closed, int& nextId, Chain& out,
                                   EdgeThirds& thirds) const
{
    out.Clear();
    const int n = f.Count();
    if (n < 2) return;
    int a = 1;
    if (n > old.Count() && n > 4 && old.Count() > 0)
        a = std::max(1, static_cast<int>(std::floor(static_cast<double>(n) / old.Count() + 0.1 + 0.5)));
    PointLists between;
    bool regular = false;
    for (int k = 0;; k += a) {
        out.Append({nextId++, f[k]});
        List<Vec3D> list;
        const int to = k < n - a ? k + a - 1 : n - 3;
        for (int j = k + 1; j <= to; ++j) list.Append(f[j]);
        between.Append(list);
        if (k + a >= n - 1) {
            out.Append({nextId++, f[n - 1]});
            if (between[-1].Count() > 0 && Same(between[-1][-1], f[n - 1])) between[-1].Remove(between[-1].Count() - 1);
            break;
        }
        regular = true;
    }
    // The closing point is shared before the curves are built, so the last edge is stored under
    // the right ids at once. The id given to the dropped point stays unused.
    if (closed) out[-1] = out[0];
    if (regular && between[-1].Count() == 0 && out.Count() >= 2)
        between[-1].Append(0.5 * (out[-1].position + out[-2].position));
    if (between.Count() > 200)
        for (auto& list : between) list.Clear();
    thirds = BuildEdgeThirds(out, between);
}

// Takes about every third point as a vertex and uses the two between as the edge's third points,
// slowing to single straight edges at a kink. The order of the points is kept. For eight points
// without a kink the vertices are 0, 3, 6 and 7.
void FlawGrowth::MergedFrontPoints(const List<Vec3D>& q, bool closed, int& nextId, Chain& out,
                                   EdgeThirds& thirds) const
{
    out.Clear();
    thirds.Clear();
    const int n = q.Count();
    if (n < 2) return;
    auto cosine = [](const Vec3D& a, const Vec3D& b) { return Unit(a).Dot(Unit(b)); };
    // c[i] is the cosine of the turn at point i, 1 meaning straight on. An open front has no turn
    // at its ends; a closed one takes the turn across the join, and its first two values are
    // repeated at the back so that looking two points ahead also works there.
    List<double> c;
    c.Append(closed && n >= 3 ? cosine(q[0] - q[n - 2], q[1] - q[0]) : 1.0);
    for (int i = 1; i <= n - 2; ++i) c.Append(cosine(q[i] - q[i - 1], q[i + 1] - q[i]));
    if (closed) {
        const double c0 = c[0], c1 = c.Count() > 1 ? c[1] : 1.0;
        c.Append(c0);
        c.Append(c1);
    } else {
        c.Append(1.0);
    }
    out.Append({nextId++, q[0]});
    auto straight = [](const Vec3D& a, const Vec3D& b) {
        return KTools::Pair<Vec3D, Vec3D>{(1.0 / 3.0) * (2.0 * a + b), (1.0 / 3.0) * (a + 2.0 * b)};
    };
    auto spline = [&](int from, int to) {
        List<Vec3D> pts;
        for (int j = from; j <= to; ++j) pts.Append(q[j]);
        const KTools::BSpline3D s(pts, true);
        return KTools::Pair<Vec3D, Vec3D>{s.Evaluate(1.0 / 3.0), s.Evaluate(2.0 / 3.0)};
    };
    for (int i = 0; i < n - 1;) {
        KTools::Pair<Vec3D, Vec3D> edge;
        int next;
        // Points i + 1 and i + 2 are the ones a stride of three would skip. A turn of more than
        // about 15 degrees at either must stay a vertex, so the chain moves on by a single
        // straight edge.
        if (i < c.Count() - 2 && (c[i + 1] < 0.966 || c[i + 2] < 0.966)) {
            next = i + 1;
            edge = straight(q[i], q[i + 1]);
        } else if (i + 3 < n) {
            next = i + 3;
            // Inner edges take the skipped points as they are. The first edge and one ending
            // exactly at the last point use a spline through the same four points instead.
            edge = (i != 0 && n != i + 4) ? KTools::Pair<Vec3D, Vec3D>{q[i + 1], q[i + 2]} : spline(i, i + 3);
        } else if (i + 3 == n) {
            next = i + 2;
            edge = spline(i, i + 2);
        } else {
            next = i + 1;
            edge = straight(q[i], q[i + 1]);
        }
        const int previous = out[-1].id;
        out.Append({nextId++, q[next]});
        thirds.Insert(Key(previous, out[-1].id), edge);
        i = next;
    }
    // The closing edge's curve stays under the id the last point had: it comes out straight.
    if (closed) out[-1] = out[0];
}

// Computes the two third points of each edge that has points between its ends. Edges without an
// entry are drawn straight by AddPatch and SetFront unless CurveBareEdges fills them in first.
FlawGrowth::EdgeThirds FlawGrowth::BuildEdgeThirds(const Chain& chosen, const PointLists& between) const
{
    EdgeThirds thirds;
    const int edges = std::min(between.Count(), chosen.Count() - 1);
    for (int i = 0; i < edges; ++i) {
        if (between[i].Count() == 0) continue;
        List<Vec3D> p;
        p.Append(chosen[i].position);
        for (const Vec3D& q : between[i]) p.Append(q);
        p.Append(chosen[i + 1].position);
        const KTools::UPair<int> key = Key(chosen[i].id, chosen[i + 1].id);
        if (i != 0 && i != edges - 1) {
            const KTools::XYZPolyFit fit(2, p);
            const Vec3D t1 = fit.Evaluate(1.0 / 3.0), t2 = fit.Evaluate(2.0 / 3.0);
            const double e = (p[0] - t1).Length(), f = (t1 - t2).Length(), g = (t2 - p[-1]).Length();
            // A fit whose three parts differ by more than half would give a badly spaced curve and
            // is dropped. Gaps of 1.0, 0.6 and 1.0 fail because 1.0 exceeds 1.5 * 0.6 = 0.9. The
            // first and last edges use lengths along the fit instead of this test.
            const bool uneven = e > 1.5 * f || e > 1.5 * g || f > 1.5 * e || f > 1.5 * g || g > 1.5 * e || g > 1.5 * f;
            if (!uneven) thirds.Insert(key, {t1, t2});
        } else {
            Vec3D t1, t2;
            if (EdgeThirdsByLength(p, t1, t2)) thirds.Insert(key, {t1, t2});
        }
    }
    return thirds;
}

// Samples the fit at 99 parameters and takes the first samples past one third and two thirds of
// the length of the polygon through p. The third points are thus placed by distance even if p is
// unevenly spaced. On false the first output may already have been written, so neither may be
// used.
bool FlawGrowth::EdgeThirdsByLength(const List<Vec3D>& p, Vec3D& first, Vec3D& second) const
{
    if (p.Count() < 2) return false;
    double total = 0.0;
    for (int i = 1; i < p.Count(); ++i) total += (p[i] - p[i - 1]).Length();
    const KTools::XYZPolyFit fit(2, p);
    double length = 0.0;
    Vec3D previous = p[0];
    bool haveFirst = false;
    for (int j = 1; j <= 99; ++j) {
        const Vec3D sample = fit.Evaluate(j / 100.0);
        length += (sample - previous).Length();
        previous = sample;
        if (!haveFirst) {
            if (length > total / 3.0) {
                first = sample;
                haveFirst = true;
            }
        } else if (length > 2.0 * total / 3.0) {
            second = sample;
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Band triangulation and patches

FlawGrowth::BoundaryEdgeTable FlawGrowth::CollectBoundaryEdges(const FlawGeometry& flaw) const
{
    // An edge's first use inserts it and its second use removes it, so edges shared by two patches
    // drop out and the free ones remain. Each record holds the patch index and the local edge.
    // Appending patches leaves the records valid; removing patches does not.
    BoundaryEdgeTable table;
    for (int i = 0; i < flaw.patches.Count(); ++i)
        for (int k = 0; k < 3; ++k) {
            const KTools::UPair<int> key = Key(flaw.patches[i].Corner(k), flaw.patches[i].Corner((k + 1) % 3));
            if (!table.Remove(key)) table.Insert(key, EdgeRecord{i, k});
        }
    return table;
}

Vec3D FlawGrowth::LoopNormal(const Chain& points) const
{
    // Sums the cross products of successive points, which gives a vector along the loop's normal
    // whatever the origin. The repeated last point of a closed chain adds nothing, as a vector
    // crossed with itself is zero.
    Vec3D n;
    for (int i = 0; i < points.Count(); ++i)
        n += points[i].position.Cross(points[(i + 1) % points.Count()].position);
    return Unit(n);
}

int FlawGrowth::BandFromLoops(int newFront, const Chain& old, const Chain& fresh, const EdgeThirds& thirds,
                              const BoundaryEdgeTable& boundary, int mode, double spacingFactor,
                              double proximityFactor, int& nextId, FlawGeometry& flaw) const
{
    return Triangulate(true, newFront, old, fresh, thirds, boundary, mode, spacingFactor, proximityFactor, nextId,
                       flaw);
}

int FlawGrowth::BandFromPolygon(int newFront, const Chain& old, const Chain& fresh, const EdgeThirds& thirds,
                                const BoundaryEdgeTable& boundary, int mode, double spacingFactor,
                                double proximityFactor, int& nextId, FlawGeometry& flaw) const
{
    return Triangulate(false, newFront, old, fresh, thirds, boundary, mode, spacingFactor, proximityFactor, nextId,
                       flaw);
}

// Fills the gap between two chains and adds the result as patches. The triangulator works on local
// numbers from 0, and idMap leads from them to vertex ids. Returns 0 when done, 1 if no
// triangulation was found, with the flaw untouched, and 2 if a point had no id, in which case some
// patches may already have been added.
int FlawGrowth::Triangulate(bool loops, int newFront, const Chain& old, const Chain& fresh, const EdgeThirds& thirds,
                            const BoundaryEdgeTable& boundary, int mode, double spacingFactor,
                            double proximityFactor, int& nextId, FlawGeometry& flaw) const
{
    KTools::Dict<int, int> idMap;
    List<Vec3D> points;
    List<KTools::PlanarMesh::Triangle> triangles;
    int given = 0;
    bool reverse = false;
    const bool insert = mode == 1 || mode == 2;
    if (loops) {
        Chain oldCopy = old;
        // Both loops have to go round the same way before one is taken as lying inside the other.
        // The shorter one is taken as the inner.
        if (LoopNormal(oldCopy).Dot(LoopNormal(fresh)) < 0.0) Reverse(oldCopy);
        const bool freshInner = OpenLength(fresh) <= OpenLength(oldCopy);
        const Chain& inner = freshInner ? fresh : oldCopy;
        const Chain& outer = freshInner ? oldCopy : fresh;
        reverse = freshInner;
        List<int> innerIds, outerIds;
        List<Vec3D> innerPoints, outerPoints;
        for (int i = 0; i + 1 < inner.Count(); ++i) {
            idMap.Insert(given, inner[i].id);
            innerIds.Append(given++);
            innerPoints.Append(inner[i].position);
        }
        for (int i = 0; i + 1 < outer.Count(); ++i) {
            idMap.Insert(given, outer[i].id);
            outerIds.Append(given++);
            outerPoints.Append(outer[i].position);
        }
        List<int> ids;
        bool done = false;
        // Mode 0 makes one attempt without interior points, mode 1 one attempt with them, and mode
        // 2 tries with them and then without. Each attempt gets its own triangulator.
        for (const bool withInsert : {insert, false}) {
            LoopTriangulator t;
            if (t.TriangulateBand(outerIds, outerPoints, innerIds, innerPoints, ids, points, spacingFactor,
                                  proximityFactor, withInsert) == 0) {
                triangles = t.triangles;
                done = true;
                break;
            }
            if (mode != 2 || !withInsert) break;
        }
        if (!done) {
            Warn("Failed triangulating new crack growth surface");
            return 1;
        }
    } else {
        List<int> ids;
        for (const Chain* chain : {&old, &fresh})
            for (const FrontPoint& p : *chain) {
                idMap.Insert(given, p.id);
                ids.Append(given++);
                points.Append(p.position);
            }
        const List<int> givenIds = ids;
        const List<Vec3D> givenPoints = points;
        bool done = false;
        for (const bool withInsert : {insert, false}) {
            LoopTriangulator t;
            // The triangulator works on these lists directly, so a second attempt has to start
            // again from the given points.
            ids = givenIds;
            points = givenPoints;
            if (t.TriangulateLoop(ids, points, spacingFactor, proximityFactor, withInsert) == 0) {
                triangles = t.triangles;
                done = true;
                break;
            }
            if (mode != 2 || !withInsert) break;
        }
        if (!done) {
            Warn("Failed triangulating new crack growth surface");
            return 1;
        }
    }
    // Points from index "given" onward were added by the triangulator and get new vertex ids. The
    // given ones keep theirs, which is what joins the band to the surface.
    for (int i = given; i < points.Count(); ++i) idMap.Insert(i, nextId++);

    // The band's patches must run every shared old edge opposite to the old patch on it. The
    // planar frame's sense is arbitrary, so the first triangle on an old boundary edge decides.
    bool decided = false;
    for (const auto& tri : triangles) {
        for (int k = 0; k < 3 && !decided; ++k) {
            const int* a = idMap.Lookup(tri.ids[k]);
            const int* b = idMap.Lookup(tri.ids[(k + 1) % 3]);
            if (a == nullptr || b == nullptr) continue;
            const EdgeRecord* record = boundary.Lookup(Key(*a, *b));
            if (record == nullptr || record->patch < 0 || record->patch >= flaw.patches.Count()) continue;
            const FlawGeometry::Patch& patch = flaw.patches[record->patch];
            // If the old patch runs 4 to 7 and the triangle also runs 4 to 7, the triangles are
            // turned, so the band runs 7 to 4. Without a usable old edge the initial choice
            // stands.
            const bool sameWay = patch.Corner(record->edge) == *a;
            // Unreversed, the triangle runs a -> b; reversed, b -> a.
            reverse = sameWay;
            decided = true;
        }
        if (decided) break;
    }
    return AddTriangles(newFront, triangles, points, idMap, boundary, fresh, thirds, reverse, flaw) ? 0 : 2;
}

bool FlawGrowth::BandFromStrip(const Chain& old, const Chain& fresh, const EdgeThirds& thirds,
                               const BoundaryEdgeTable& boundary, BoundaryEdgeTable& records,
                               FlawGeometry& flaw) const
{
    // The strip's patches have straight edges along the old front. The old patches are therefore
    // straightened there first, so that both sides of a shared edge lie on the same line and no
    // gap opens.
    for (int i = 1; i < old.Count(); ++i) {
        const EdgeRecord* record = boundary.Lookup(Key(old[i - 1].id, old[i].id));
        if (record == nullptr || record->patch < 0 || record->patch >= flaw.patches.Count()) continue;
        FlawGeometry::Patch& patch = flaw.patches[record->patch];
        patch.surface = StraightenEdge(patch.surface, record->edge);
    }
    const int m = std::min(old.Count(), fresh.Count());
    BoundaryEdgeTable added;
    // Each cell between the chains is split along the diagonal from fresh[k] to old[k + 1], which
    // its two triangles run in opposite senses. Chains of five points each give four cells and
    // eight patches.
    for (int k = 0; k + 1 < m; ++k) {
        AddPatch(fresh[k], old[k + 1], old[k], thirds, added, flaw);
        AddPatch(old[k + 1], fresh[k], fresh[k + 1], thirds, added, flaw);
    }
    if (fresh.Count() > m && old.Count() > 0 && fresh.Count() >= 2)
        AddPatch(old[-1], fresh[-2], fresh[-1], thirds, added, flaw);
    flaw.RebuildVertices();
    records = CollectBoundaryEdges(flaw);
    return true;
}

bool FlawGrowth::AddTriangles(int newFront, const List<KTools::PlanarMesh::Triangle>& triangles,
                              const List<Vec3D>& points, const KTools::Dict<int, int>& idMap,
                              const BoundaryEdgeTable& boundary, const Chain& fresh, const EdgeThirds& thirds,
                              bool reverse, FlawGeometry& flaw) const
{
    BoundaryEdgeTable records;
    for (const auto& tri : triangles) {
        // Swapping the first and last corner turns the triangle over, and with it the patch
        // normal.
        const int order[3] = {reverse ? tri.ids[2] : tri.ids[0], tri.ids[1], reverse ? tri.ids[0] : tri.ids[2]};
        FrontPoint corner[3];
        for (int k = 0; k < 3; ++k) {
            if (order[k] < 0 || order[k] >= points.Count()) {
                KTools::Logger::Instance().Warning(KTools::Translate("AddTriangles node error: %d"), order[k]);
                return false;
            }
            const int* id = idMap.Lookup(order[k]);
            if (id == nullptr) {
                Warn("Error in node ID map");
                return false;
            }
            corner[k] = {*id, points[order[k]]};
        }
        for (int k = 0; k < 3; ++k) {
            const EdgeRecord* record = boundary.Lookup(Key(corner[k].id, corner[(k + 1) % 3].id));
            if (record == nullptr || record->patch < 0 || record->patch >= flaw.patches.Count()) continue;
            FlawGeometry::Patch& patch = flaw.patches[record->patch];
            patch.surface = StraightenEdge(patch.surface, record->edge);
        }
        AddPatch(corner[0], corner[1], corner[2], thirds, records, flaw);
    }
    flaw.RebuildVertices();
    // The front is set after the last patch, as its directions are taken from the surfaces of the
    // patches that the records name.
    SetFront(newFront, fresh, thirds, records, flaw);
    return true;
}

// Adds one patch with corners a, b, c and enters its three edges in the records. The point array
// holds the corners at 0 to 2 and the two inner points of edge k at 3 + 2k and 4 + 2k, so edge 2
// uses 7 and 8.
void FlawGrowth::AddPatch(const FrontPoint& a, const FrontPoint& b, const FrontPoint& c, const EdgeThirds& thirds,
                          BoundaryEdgeTable& records, FlawGeometry& flaw) const
{
    const FrontPoint* corners[3] = {&a, &b, &c};
    Vec3D nine[10];
    for (int k = 0; k < 3; ++k) nine[k] = corners[k]->position;
    // The patch's index once it is appended below; the records need it before that.
    const int index = flaw.patches.Count();
    for (int k = 0; k < 3; ++k) {
        const FrontPoint& from = *corners[k];
        const FrontPoint& to = *corners[(k + 1) % 3];
        const auto* stored = thirds.Lookup(Key(from.id, to.id));
        Vec3D t1, t2;
        if (stored != nullptr) {
            // The curve table does not say which end its first point belongs to. The point nearer
            // to the start of this edge goes first, so the two patches sharing an edge can each
            // read it in their own sense.
            const bool inOrder = (stored->first - from.position).Length() <= (stored->second - from.position).Length();
            t1 = inOrder ? stored->first : stored->second;
            t2 = inOrder ? stored->second : stored->first;
        } else {
            t1 = (2.0 / 3.0) * from.position + (1.0 / 3.0) * to.position;
            t2 = (1.0 / 3.0) * from.position + (2.0 / 3.0) * to.position;
        }
        nine[3 + 2 * k] = t1;
        nine[4 + 2 * k] = t2;
        records.Insert(Key(from.id, to.id), EdgeRecord{index, k});
    }
    flaw.AddPatch(a.id, b.id, c.id, KTools::CubicBezSurf(0, nine, 0));
}

// Rebuilds the surface from points sampled at its corners and edge thirds, with those of one edge
// replaced by points on the chord. The other two edges keep their sampled points. An edge number
// outside 0 to 2 straightens nothing.
KTools::CubicBezSurf FlawGrowth::StraightenEdge(const KTools::CubicBezSurf& surface, int edge) const
{
    Vec3D nine[10];
    const double u0[3] = {0.0, 0.0, 1.0}, v0[3] = {1.0, 0.0, 0.0};
    for (int k = 0; k < 3; ++k) nine[k] = surface.Evaluate(u0[k], v0[k]);
    for (int k = 0; k < 3; ++k)
        for (int j = 1; j <= 2; ++j) {
            double u, v;
            EdgeParameter(k, j / 3.0, u, v);
            nine[3 + 2 * k + (j - 1)] = surface.Evaluate(u, v);
        }
    if (edge >= 0 && edge <= 2) {
        const Vec3D& from = nine[edge];
        const Vec3D& to = nine[(edge + 1) % 3];
        nine[3 + 2 * edge] = (2.0 / 3.0) * from + (1.0 / 3.0) * to;
        nine[4 + 2 * edge] = (1.0 / 3.0) * from + (2.0 / 3.0) * to;
    }
    return KTools::CubicBezSurf(0, nine, 0);
}

// Stores the front's vertex ids and, for each of its edges, a position curve and a direction
// curve. The chain must use the ids of the patches in the records; an edge without a usable record
// keeps zero directions. A negative index stores nothing.
void FlawGrowth::SetFront(int front, const Chain& chain, const EdgeThirds& thirds, const BoundaryEdgeTable& records,
                          FlawGeometry& flaw) const
{
    if (front < 0) return;
    List<int> ids;
    for (const FrontPoint& p : chain) ids.Append(p.id);
    List<FrontGeomSegment> segments;
    for (int i = 1; i < chain.Count(); ++i) {
        const Vec3D& a = chain[i - 1].position;
        const Vec3D& b = chain[i].position;
        Vec3D position[4] = {a, Vec3D(), Vec3D(), b};
        if (const auto* stored = thirds.Lookup(Key(chain[i - 1].id, chain[i].id))) {
            // Puts the stored points in the chain's order by checking which end the first one is
            // closer to.
            const bool inOrder = (stored->first - a).Length() < (stored->first - b).Length();
            position[1] = inOrder ? stored->first : stored->second;
            position[2] = inOrder ? stored->second : stored->first;
        } else {
            position[1] = (2.0 / 3.0) * a + (1.0 / 3.0) * b;
            position[2] = (1.0 / 3.0) * a + (2.0 / 3.0) * b;
        }
        Vec3D direction[4];
        const EdgeRecord* record = records.Lookup(Key(chain[i - 1].id, chain[i].id));
        if (record != nullptr && record->patch >= 0 && record->patch < flaw.patches.Count()) {
            const KTools::CubicBezSurf& surface = flaw.patches[record->patch].surface;
            const KTools::CubicBezCurve curve = surface.EdgeCurve(record->edge);
            for (int j = 0; j < 4; ++j) {
                const double t = j / 3.0;
                // The derivative of a cubic Bezier curve at t; at t = 0 it reduces to 3 (P1 - P0).
                // Crossed with the surface normal it gives a direction that is tangent to the
                // surface and square to the front edge, and so tells in which direction the crack
                // extends.
                const Vec3D tangent = (-3.0 * (1 - t) * (1 - t)) * curve.P[0] + (3.0 * (1 - t) * (1 - 3 * t)) * curve.P[1] +
                                      (3.0 * t * (2 - 3 * t)) * curve.P[2] + (3.0 * t * t) * curve.P[3];
                double u, v;
                EdgeParameter(record->edge, t, u, v);
                direction[j] = Unit(tangent.Cross(surface.Normal(u, v)));
            }
        }
        segments.Append(FrontGeomSegment(KTools::CubicBezCurve(position, 1), KTools::CubicBezCurve(direction, 1)));
    }
    while (flaw.fronts.Count() < front + 1) flaw.fronts.Append(List<int>());
    while (flaw.front_geometry.Count() < flaw.fronts.Count()) flaw.front_geometry.Append(List<FrontGeomSegment>());
    // Both lists have been padded with empty entries so that this index exists in each, and they
    // must stay aligned by front index. Storing front 3 in a flaw with two fronts leaves an empty
    // front 2.
    flaw.fronts[front] = ids;
    flaw.front_geometry[front] = segments;
}
