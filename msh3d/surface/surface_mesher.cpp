/*
 * Collects one face's boundary nodes, loops and cubic Bezier facets, then drives the inherited
 * front loop over them and hands back nodes and triangles. The input calls fill tables keyed by
 * node id or facet index, and echo what they store to the dump stream if there is one. DoIt turns
 * the facets into a search tree and runs the attempts, so it has to come after the input calls.
 * SizeAt and ProjectToSurface answer point queries from that tree through NearestFacet, and share
 * a one-entry cache of the last point's facet and parameters.
 */
#include "msh3d/surface/surface_mesher.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "ktools/base/tuples.hpp"

namespace Msh3D {

namespace {

// Does nothing without a stream, so callers need no check of their own. A line must fit in 255
// characters, since snprintf cuts off the rest, newline included.
void WriteFormatted(std::ostream* out, const char* format, auto... values)
{
    if (out == nullptr) return;
    char line[256];
    std::snprintf(line, sizeof line, format, values...);
    *out << line;
}

}  // namespace

// The edge count enters the message only when `known` is true; the fields are filled either way,
// so a handler should test `placed` before using `place`.
BaseSurfaceMesher::MaxElementsExceeded::MaxElementsExceeded(int attemptCount, int openEdgeCount, const Vec3D& where,
                                                             bool known)
    : TextError(KTools::String(
          (std::string("the advancing front did not close in ") + std::to_string(attemptCount) + " attempts" +
           (known ? "; " + std::to_string(openEdgeCount) + " front edges were left open" : std::string()))
              .c_str())),
      attempts(attemptCount), openEdges(openEdgeCount), place(where), placed(known)
{
}

SurfaceMesher::SurfaceMesher(std::ostream* dump) : dump_(dump) {}

SurfaceMesher::~SurfaceMesher() { delete searchTree_; }

void SurfaceMesher::AddNode(int id, const Vec3D& position, int tagA, int tagB)
{
    // Checked before anything is stored or dumped, so a refused node leaves the first one and the
    // dump untouched.
    if (inputNodes_.Contains(id)) throw Exception("duplicate node id");
    InputNode node;
    node.id = id;
    node.position = position;
    node.tagA = tagA;
    // A zero tagA forces the stored tagB to zero, while the dump below still shows the value
    // passed in: tags 0 and 9 are stored as 0 0 but written as 0 9.
    node.tagB = tagA == 0 ? 0 : tagB;
    inputNodes_.Insert(id, node);
    // The maximum starts at 0, so DoIt answers 0 if no id is positive.
    if (id > largestInputNodeId_) largestInputNodeId_ = id;
    WriteFormatted(dump_, "NODE: %d %23.17g %23.17g %23.17g %d %d\n", id, position.x, position.y, position.z, tagA,
                   tagB);
}

// The same index keys the facet and its sizes, and the counter moves only after both are stored
// and dumped. Indices therefore run 0, 1, 2 and so on without gaps, and facet 0 exists once
// anything was added, which SizeAt's fallback relies on.
void SurfaceMesher::AddSurface(const KTools::CubicBezSurf& facet, double size0, double size6, double size9)
{
    facets_.Insert(facetCounter_, facet);
    facetSizes_.Insert(facetCounter_, CornerSizes{size0, size6, size9});
    WriteFormatted(dump_, "NSURF: %d %23.17f %23.17f %23.17f\n", facetCounter_, size0, size6, size9);
    for (int k = 0; k < 10; ++k) {
        const Vec3D& p = facet.ControlPoint(k);
        WriteFormatted(dump_, "    %23.17f %23.17f %23.17f\n", p.x, p.y, p.z);
    }
    ++facetCounter_;
}

void SurfaceMesher::SetLoops(const KTools::List<KTools::List<int>>& loops,
                             const KTools::List<KTools::List<Vec3D>>& directions)
{
    WriteFormatted(dump_, "NUM_LOOPS: %d\n", loops.Count());
    for (int k = 0; k < loops.Count(); ++k) {
        const KTools::List<int>& loop = loops[k];
        loops_.Append(loop);
        KTools::List<Vec3D> dirs;
        WriteFormatted(dump_, "LOOP_LEN: %d\n", loop.Count());
        for (int i = 0; i < loop.Count(); ++i) {
            // A loop without a matching direction list is refused by the front loop.
            const bool have = k < directions.Count() && i < directions[k].Count();
            const Vec3D d = have ? directions[k][i] : Vec3D();
            // Missing directions are dumped as a default vector but not stored, so the stored list
            // stays shorter than its loop and the mismatch remains visible.
            if (have) dirs.Append(d);
            WriteFormatted(dump_, "ID: %d %23.17g %23.17g %23.17g\n", loop[i], d.x, d.y, d.z);
        }
        loopDirections_.Append(dirs);
    }
}

// Compares coordinates exactly, with no tolerance: a point that differs in the last bit is
// searched afresh. A cached facet of -1 means empty and matches nothing.
bool SurfaceMesher::CacheHolds(const Vec3D& point) const
{
    return cachedFacet_ >= 0 && point.x == cachedPoint_.x && point.y == cachedPoint_.y && point.z == cachedPoint_.z;
}

double SurfaceMesher::Closest(const KTools::CubicBezSurf& facet, const Vec3D& point, Vec3D& foot, double& u,
                              double& v) const
{
    double distance = 0.0;
    facet.IntersectLine(point, foot, u, v, distance, false, 1e-9, 0.0);
    return distance;
}

SurfaceMesher::Nearest SurfaceMesher::NearestFacet(const KTools::List<int>& candidates, const Vec3D& point) const
{
    // Closest keeps its foot inside the triangle, so inside the facet's control net and its
    // bounding box: no facet is nearer than its box. The facet with the nearest box is projected
    // first; a facet whose box lies beyond that distance (with a margin for rounding) cannot be
    // the nearest and is not projected. The rest are compared in the candidates' order, the first
    // of equal distances kept, so the answer is the plain scan's.
    const int count = candidates.Count();
    Nearest best;
    if (count == 0) return best;
    std::vector<double> bound(static_cast<std::size_t>(count), 0.0);
    int first = 0;
    for (int i = 0; i < count; ++i) {
        const KTools::UPair<Vec3D>* box = facetBoxes_.Find(candidates[i]);
        // A facet without a stored box keeps the bound 0, so it can't be ruled out and is
        // projected.
        if (box == nullptr) continue;
        // Each component is the distance outside the box along that axis, and 0 within its range.
        // For a box from 0 to 4 in x, a point at x = 6 gives max(-6, 2, 0) = 2.
        const Vec3D gap(std::max({box->first.x - point.x, point.x - box->second.x, 0.0}),
                        std::max({box->first.y - point.y, point.y - box->second.y, 0.0}),
                        std::max({box->first.z - point.z, point.z - box->second.z, 0.0}));
        bound[static_cast<std::size_t>(i)] = gap.Length();
        if (bound[static_cast<std::size_t>(i)] < bound[static_cast<std::size_t>(first)]) first = i;
    }
    Nearest firstFacet;
    firstFacet.facet = candidates[first];
    firstFacet.distance =
        Closest(*facets_.Find(firstFacet.facet), point, firstFacet.foot, firstFacet.u, firstFacet.v);
    const double scale = std::max({std::abs(point.x), std::abs(point.y), std::abs(point.z), firstFacet.distance});
    const double reach = firstFacet.distance + 1e-9 * (1.0 + scale);
    for (int i = 0; i < count; ++i) {
        Nearest here;
        // The facet already projected is reused at its own place in the order; taking it ahead of
        // the others would change which one wins a tie.
        if (i == first) {
            here = firstFacet;
        } else {
            if (bound[static_cast<std::size_t>(i)] > reach) continue;
            here.facet = candidates[i];
            here.distance = Closest(*facets_.Find(here.facet), point, here.foot, here.u, here.v);
        }
        if (best.facet < 0 || here.distance < best.distance) best = here;
    }
    return best;
}

SurfaceMesher::Vec3D SurfaceMesher::PlaceOnFace(const KTools::List<Vec3D>& points) const
{
    if (points.Count() == 0) return Vec3D();
    Vec3D mean, low = points[0], high = points[0];
    for (const Vec3D& p : points) {
        mean += p;
        low = Vec3D(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
        high = Vec3D(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
    }
    mean *= 1.0 / points.Count();
    bool found = false;
    double nearest = 0.0;
    // Starts at the mean, so a mesher with no facets falls back to it.
    Vec3D place = mean;
    for (auto it = facets_.Begin(); it.Valid(); it.Next()) {
        Vec3D foot;
        double u = 0.0, v = 0.0;
        const double distance = Closest(it.Value(), mean, foot, u, v);
        if (!found || distance < nearest) {
            found = true;
            nearest = distance;
            place = foot;
        }
    }
    // For nodes round a 10 by 10 flat square the diagonal is about 14.14 and the pad 1.41, so a
    // foot with x between -1.41 and 11.41 is accepted. If all points coincide the pad is 0.
    const double pad = 0.1 * (high - low).Length();
    const bool inBox = place.x >= low.x - pad && place.x <= high.x + pad && place.y >= low.y - pad &&
                       place.y <= high.y + pad && place.z >= low.z - pad && place.z <= high.z + pad;
    return found && inBox ? place : mean;
}

double SurfaceMesher::SizeAt(const Vec3D& point)
{
    ++cacheLookups_;
    if (CacheHolds(point)) {
        ++cacheHits_;
    } else {
        Nearest best;
        if (searchTree_ != nullptr) best = NearestFacet(searchTree_->FindContaining(point), point);
        // No box contains the point, or there is no tree yet: use facet 0 at u = v = 0, the corner
        // of control point 6, so the size is that facet's s6.
        if (best.facet < 0) {
            best.facet = 0;
            best.u = 0.0;
            best.v = 0.0;
        }
        cachedFacet_ = best.facet;
        cachedU_ = best.u;
        cachedV_ = best.v;
        cachedPoint_ = point;
    }
    const CornerSizes* s = facetSizes_.Find(cachedFacet_);
    if (s == nullptr) return 0.0;
    // The weights are v for control point 0, 1 - u - v for 6 and u for 9. With sizes 1, 2 and 3 at
    // u = 0.5, v = 0.25 this gives 0.25 * 2 + 0.25 * 1 + 0.5 * 3 = 2.25.
    return (1.0 - cachedU_ - cachedV_) * s->s6 + cachedV_ * s->s0 + cachedU_ * s->s9;
}

// Answers the facet index, or -1 with foot, normal and nearEdge left as they were. A positive
// radius searches the boxes that overlap a cube of that half-width round the point; otherwise only
// boxes containing the point count. The flag nearEdge is written only by a fresh, successful query
// without a radius, so callers should set it beforehand.
int SurfaceMesher::ProjectToSurface(const Vec3D& point, Vec3D& foot, Vec3D& normal, unsigned char& nearEdge,
                                    double radius)
{
    ++cacheLookups_;
    if (CacheHolds(point)) {
        ++cacheHits_;
        // The cache holds only the parameters, so foot and normal are evaluated again from the
        // facet.
        const KTools::CubicBezSurf& facet = *facets_.Find(cachedFacet_);
        foot = facet.Evaluate(cachedU_, cachedV_);
        normal = facet.Normal(cachedU_, cachedV_);
        return cachedFacet_;
    }
    KTools::List<int> candidates;
    if (searchTree_ != nullptr) {
        if (radius > 0.0) {
            const KTools::RangeSearchTree::AABB box{point.x - radius, point.y - radius, point.z - radius,
                                                    point.x + radius, point.y + radius, point.z + radius, 0};
            candidates = searchTree_->FindOverlapping(box);
        } else {
            candidates = searchTree_->FindContaining(point);
        }
    }
    const Nearest best = NearestFacet(candidates, point);
    if (best.facet >= 0) {
        const double u = best.u;
        const double v = best.v;
        foot = best.foot;
        normal = facets_.Find(best.facet)->Normal(u, v);
        // Each of the three barycentric weights is tested, one per side. On a facet with corners
        // (0,4), (0,0) and (4,0), the point (2, 0.002) has v = 0.0005 and sets 1; (1, 1) has
        // weights 0.25, 0.25 and 0.5 and sets 0.
        if (radius <= 0.0)
            nearEdge = (std::abs(u) < 0.01 || std::abs(v) < 0.01 || std::abs(1.0 - u - v) < 0.01) ? 1 : 0;
    }
    // Storing -1 after a failed search empties the cache, so the same point is searched again next
    // time.
    cachedFacet_ = best.facet;
    cachedU_ = best.u;
    cachedV_ = best.v;
    cachedPoint_ = point;
    return best.facet;
}

int SurfaceMesher::DoIt(KTools::Dict<int, Vec3D>& outNodes, KTools::List<Element>& outTriangles)
{
    // The facets may have changed since the last query, so an earlier answer must not survive into
    // this run.
    cachedFacet_ = -1;
    if (dump_ != nullptr) {
        *dump_ << "DOIT: \n";
        dump_->flush();
    }
    if (facetCounter_ == 0) throw Exception("no surface facets");

    KTools::List<KTools::RangeSearchTree::AABB> boxes;
    facetBoxes_.Clear();
    for (auto it = facets_.Begin(); it.Valid(); it.Next()) {
        const KTools::UPair<Vec3D> box = it.Value().BoundingBox();
        facetBoxes_.Insert(it.Key(), box);
        // The tree gets boxes widened on each side by a quarter of their diagonal, so that points
        // somewhat off a facet still find it: a flat 4 by 4 box has a diagonal of 5.66 and grows
        // by 1.41. facetBoxes_ keeps the unwidened box, which NearestFacet needs for its distance
        // bound.
        const double pad = (box.second - box.first).Length() / 4.0;
        boxes.Append({box.first.x - pad, box.first.y - pad, box.first.z - pad, box.second.x + pad,
                      box.second.y + pad, box.second.z + pad, it.Key()});
    }
    delete searchTree_;
    searchTree_ = new KTools::RangeSearchTree();
    searchTree_->Build(boxes.Count(), boxes.begin());

    KTools::Dict<int, MeshNode> given;
    for (auto it = inputNodes_.Begin(); it.Valid(); it.Next()) given.Insert(it.Key(), MeshNode{it.Value().position, true});

    bool success = false;
    constexpr int kAttempts = 5;
    for (int attempt = 0; attempt < kAttempts && !success; ++attempt) {
        try {
            // Each attempt gets the same inputs and first new id; only the attempt number differs.
            // A false result leads to the next attempt just as a reused edge does.
            success = MeshSurface(given, loops_, loopDirections_, attempt, nextNodeId_ + 1);
        } catch (const MaxElementsExceeded&) {
            // Gives up the remaining attempts with success still false; the outputs are filled
            // below before the failure is thrown. Exceptions not caught here leave DoIt before the
            // outputs are touched.
            break;
        } catch (const ReUsedEdgeError&) {
            // the next attempt starts afresh
        }
    }

    outNodes.Clear();
    for (auto it = Nodes().Begin(); it.Valid(); it.Next()) outNodes.Insert(it.Key(), it.Value().position);

    // Two copies of one triangle (either orientation) cancel; removed triangles pair off too.
    KTools::Dict<KTools::UTriple<int>, Element> kept;
    for (const Element& el : Elements()) {
        int s[3] = {el.ids[0], el.ids[1], el.ids[2]};
        // Sorting makes the key independent of the starting node and orientation: 7, 3, 5 and 3,
        // 7, 5 both become 3, 5, 7.
        std::sort(s, s + 3);
        const KTools::UTriple<int> key{s[0], s[1], s[2]};
        if (kept.Contains(key)) {
            kept.Remove(key);
        } else {
            // The element keeps its own node order, so the orientation survives. Copies cancel by
            // parity: a third copy is inserted again after the first two have gone.
            kept.Insert(key, el);
        }
    }
    outTriangles.Clear();
    for (auto it = kept.Begin(); it.Valid(); it.Next())
        if (it.Value().ids[0] >= 0) outTriangles.Append(it.Value());

    if (!success) {
        // Where the last attempt's front stayed open, on the face: the user is told the place
        // to refine.
        KTools::List<Vec3D> openMiddles;
        for (auto it = Edges().Begin(); it.Valid(); it.Next())
            openMiddles.Append((it.Value().posA + it.Value().posB) * 0.5);
        // With no open edges the count is 0 and the exception is marked as not placed, since
        // PlaceOnFace then has no points to average.
        const int open = openMiddles.Count();
        throw MaxElementsExceeded(kAttempts, open, PlaceOnFace(openMiddles), open > 0);
    }
    return largestInputNodeId_;
}

}  // namespace Msh3D
