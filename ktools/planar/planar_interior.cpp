// Planar triangulator: graded interior points before the advance, smoothing after it.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "ktools/planar/planar_mesh.hpp"
#include "ktools/planar/quadtree.hpp"

namespace KTools {

namespace {

constexpr std::int32_t kJitterModulus = 65536;
constexpr std::uint32_t kJitterMultiplier = 1664525u;
constexpr std::uint32_t kJitterIncrement = 1013904223u;

// Interior points are moved off the quadtree's regular grid by at most this fraction of the
// region's extent: on the exact grid, four points on one circle would see an edge under equal
// angles and leave the apex choice to rounding.
constexpr double kJitterFraction = 1e-5;

// The quadtree's root is a little larger than the region so that no vertex lies on its border.
constexpr double kRootMargin = 1.01;
// Cells away from the boundary are capped just below twice the coarsest boundary cell.
constexpr double kCellCapFactor = 1.99;

// The gap search widens each edge's box by a little more than its gap, so that rounding never
// hides an edge that the exact distance test would find too close.
constexpr double kGapSearchSlack = 1.001;

constexpr int kMaxSmoothingPasses = 5;
// A smoothing pass that raises no worst quality by this much ends the smoothing.
constexpr double kMinSmoothingGain = 0.1;

double Cross(const Vec2D& a, const Vec2D& b) { return a.x * b.y - a.y * b.x; }

struct BoundarySegment {
    Vec2D first;
    Vec2D second;
    double length = 0.0;
};

}  // namespace

int PlanarMesh::Jitter::Next()
{
    // A linear congruential step in 32-bit two's complement with wrap-around, done in unsigned
    // arithmetic (where wrapping is defined) and read back as signed; then the truncating
    // remainder, which keeps the sign.
    const std::uint32_t next = static_cast<std::uint32_t>(state_) * kJitterMultiplier + kJitterIncrement;
    state_ = static_cast<std::int32_t>(next) % kJitterModulus;
    return state_;
}

double PlanarMesh::TriangleQuality(const Vec2D& p0, const Vec2D& p1, const Vec2D& p2)
{
    // 4 sqrt(3) area / (sum of squared sides): 1 for the equilateral triangle.
    constexpr double kTwoRootThree = 3.4641016151377544;
    const double squares = (p1 - p0).Dot(p1 - p0) + (p2 - p1).Dot(p2 - p1) + (p0 - p2).Dot(p0 - p2);
    if (squares == 0.0) return 0.0;  // all three corners at one point
    return kTwoRootThree * Cross(p2 - p1, p0 - p1) / squares;
}

double PlanarMesh::DistanceToSegment(const Vec2D& c, const Vec2D& f, const Vec2D& s)
{
    const Vec2D fs = f - s;
    const double alongFromS = (c - s).Dot(fs);
    const double alongFromF = (c - f).Dot(fs);
    if ((alongFromS > 0.0 && alongFromF < 0.0) || (alongFromS < 0.0 && alongFromF > 0.0))
        return std::abs(Cross(c - s, fs)) / fs.Length();
    return std::min((c - s).Length(), (c - f).Length());
}

bool PlanarMesh::RayCrossesEdge(const Vec2D& c, const Vec2D& f, const Vec2D& s)
{
    if (f.x > c.x && s.x > c.x) return false;
    if (f.y == s.y) return false;
    const double lowY = std::min(f.y, s.y);
    const double highY = std::max(f.y, s.y);
    if (f.x == s.x) return lowY <= c.y && c.y < highY;
    if (c.y < lowY || c.y > highY) return false;
    const double slope = (s.y - f.y) / (s.x - f.x);
    const double intercept = s.y - slope * s.x;
    if (c.x > (c.y - intercept) / slope) return true;
    // At the lower end point's height the end point itself decides, free of rounding.
    const Vec2D& low = f.y < s.y ? f : s;
    return c.y == low.y && c.x > low.x;
}

void PlanarMesh::AddInteriorPoints()
{
    if (vertices_.Count() == 0 || vertexIdsExhausted_) return;

    auto it = vertices_.Begin();
    double minX = it.Value().position.x;
    double maxX = minX;
    double minY = it.Value().position.y;
    double maxY = minY;
    for (; it.Valid(); it.Next()) {
        const Vec2D& p = it.Value().position;
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    const double extent = std::max(maxX - minX, maxY - minY);

    QuadTree tree;
    tree.Reset(Vec2D((minX + maxX) * 0.5, (minY + maxY) * 0.5), kRootMargin * extent);

    List<BoundarySegment> segments(boundaryEdges_.Count());
    for (const UPair<int>& edge : boundaryEdges_) {
        BoundarySegment segment;
        segment.first = vertices_.Lookup(edge.first)->position;
        segment.second = vertices_.Lookup(edge.second)->position;
        segment.length = (segment.second - segment.first).Length();
        segments.Append(segment);
        const Vec2D midpoint = (segment.first + segment.second) * 0.5;
        tree.RefineAt(midpoint, segment.length * cellSizeFactor, *tree.Root());
    }

    double coarsest = 0.0;
    for (const BoundarySegment& segment : segments)
        coarsest = std::max(coarsest, tree.CellSizeAt((segment.first + segment.second) * 0.5));
    tree.RefineAll(kCellCapFactor * coarsest, *tree.Root());
    tree.Balance();

    // Each centre is tested against every boundary edge, but only the edges found through two
    // box trees can change the outcome: those whose box widened by the edge's gap holds the
    // centre (the gap test), and those whose box meets the ray from the centre towards smaller
    // x (the parity test). Both searches are closed and a little generous; the exact tests
    // then decide as if every edge had been visited.
    //
    // For the parity test only an edge whose height range holds the centre's can count
    // (RayCrossesEdge answers false for any other, and for one wholly right of the centre), so
    // the ray tree holds each edge's height range alone (positions are finite, see Triangulate),
    // as the square [low, high] x [low, high] on the diagonal: a tree keyed on edge centres
    // cannot tell apart the many edges of a long side parallel to the ray, which it would all
    // walk past.
    List<RangeSearchTree2D::AABB> gapBoxes(segments.Count());
    List<RangeSearchTree2D::AABB> rayBoxes(segments.Count());
    for (int i = 0; i < segments.Count(); ++i) {
        const BoundarySegment& segment = segments[i];
        RangeSearchTree2D::AABB box;
        box.minX = std::min(segment.first.x, segment.second.x);
        box.maxX = std::max(segment.first.x, segment.second.x);
        box.minY = std::min(segment.first.y, segment.second.y);
        box.maxY = std::max(segment.first.y, segment.second.y);
        box.id = i;
        RangeSearchTree2D::AABB heights;
        heights.minX = heights.minY = box.minY;
        heights.maxX = heights.maxY = box.maxY;
        heights.id = i;
        rayBoxes.Append(heights);
        const double gap = boundaryGapFactor * segment.length;
        if (!(gap > 0.0)) continue;  // a gap of zero or less (or NaN) drops no centre
        if (std::isinf(gap)) return;  // every centre is closer than that
        const double widen = kGapSearchSlack * gap;
        box.minX -= widen;
        box.maxX += widen;
        box.minY -= widen;
        box.maxY += widen;
        gapBoxes.Append(box);
    }
    RangeSearchTree2D gapTree;
    gapTree.Build(gapBoxes.Count(), gapBoxes.begin());
    RangeSearchTree2D rayTree;
    rayTree.Build(rayBoxes.Count(), rayBoxes.begin());

    const List<Vec2D> centres = tree.LeafCentres();
    Jitter jitter;
    for (const Vec2D& centre : centres) {
        RangeSearchTree2D::AABB query;
        query.minX = centre.x;
        query.maxX = centre.x;
        query.minY = centre.y;
        query.maxY = centre.y;
        bool nearBoundary = false;
        for (const int i : gapTree.FindOverlapping(query)) {
            const BoundarySegment& segment = segments[i];
            if (DistanceToSegment(centre, segment.first, segment.second) < boundaryGapFactor * segment.length) {
                nearBoundary = true;
                break;
            }
        }
        if (nearBoundary) continue;

        query.minX = query.maxX = centre.y;  // the centre's height on the diagonal
        query.minY = query.maxY = centre.y;
        int crossings = 0;
        for (const int i : rayTree.FindOverlapping(query))
            if (RayCrossesEdge(centre, segments[i].first, segments[i].second)) ++crossings;
        if (crossings % 2 == 0) continue;  // outside, or inside a hole

        const double r1 = jitter.Next();
        const double r2 = jitter.Next();
        Vertex vertex;
        vertex.id = nextVertexId_;
        vertex.position = Vec2D(centre.x + (r1 / kJitterModulus - 0.5) * kJitterFraction * extent,
                                centre.y + (r2 / kJitterModulus - 0.5) * kJitterFraction * extent);
        vertices_.Insert(vertex.id, vertex);
        if (nextVertexId_ == INT_MAX) {
            vertexIdsExhausted_ = true;
            return;
        }
        ++nextVertexId_;
    }
}

void PlanarMesh::Smooth()
{
    // Ring of each interior vertex: the triangles that hold it, in triangle order, and for each
    // the corner that follows it there. Rings are numbered by the first appearance of their
    // vertex; the passes visit them in the order a table keyed by vertex id, filled in that
    // order, walks (the order the smoothed positions depend on).
    const int slotCount = slotVertices_.Count();
    KEL_ASSERT(triangleSlots_.Count() == triangles_.Count());
    List<int> ringOfSlot(slotCount);
    for (int s = 0; s < slotCount; ++s) ringOfSlot.Append(-1);
    List<int> ringKeys;  // vertex id by ring number
    List<int> ringSlots;
    List<int> ringSizes;
    // The passes read positions in ring order, which jumps across the mesh, so they read copies
    // placed by the vertices' first appearance in the triangles (neighbours come out near one
    // another, as the triangles do), written back once the passes are done.
    List<int> placeOfSlot(slotCount);
    for (int s = 0; s < slotCount; ++s) placeOfSlot.Append(-1);
    List<Vec2D> places;
    List<int> slotOfPlace;
    for (int i = 0; i < triangleSlots_.Count(); ++i) {
        const Triangle& slots = triangleSlots_[i];
        for (int j = 0; j < 3; ++j) {
            const int slot = slots.ids[j];
            // A vertex is read once, where it first appears; a boundary vertex gets no ring (-2).
            int& ring = ringOfSlot[slot];
            if (placeOfSlot[slot] < 0) {
                const Vertex& vertex = *slotVertices_[slot];
                placeOfSlot[slot] = places.Count();
                places.Append(vertex.position);
                slotOfPlace.Append(slot);
                ring = -2;
                if (!vertex.boundary) {
                    ring = ringKeys.Count();
                    ringKeys.Append(vertex.id);
                    ringSlots.Append(slot);
                    ringSizes.Append(0);
                }
            }
            if (ring >= 0) ++ringSizes[ring];
        }
    }
    List<int> ringNumbers(ringKeys.Count());
    for (int r = 0; r < ringKeys.Count(); ++r) ringNumbers.Append(r);
    Dict<int, int> ringOrder;
    ringOrder.InsertAllNew(ringKeys.begin(), ringNumbers.begin(), ringKeys.Count());

    const auto place = [&placeOfSlot](int slot) { return placeOfSlot[slot]; };
    List<double> qualities(triangles_.Count());  // by triangle index
    for (const Triangle& slots : triangleSlots_)
        qualities.Append(TriangleQuality(places[place(slots.ids[0])], places[place(slots.ids[1])],
                                         places[place(slots.ids[2])]));

    // The rings of two or more triangles, in the visiting order, so that the passes look
    // nothing up: per ring the place of its vertex and its run of corners, per corner the
    // triangle and the places of a and b, the triangle (v, a, b) counter-clockwise.
    struct RingCorner {
        int triangle = -1;
        int a = -1;
        int b = -1;
    };
    struct RingSpan {
        int centre = -1;
        int first = 0;
        int count = 0;
    };
    List<RingSpan> spans(ringKeys.Count());
    List<int> nextCorner(ringKeys.Count());  // by ring number; -1 for rings left out
    for (int r = 0; r < ringKeys.Count(); ++r) nextCorner.Append(-1);
    int cornerCount = 0;
    for (auto it = ringOrder.Begin(); it.Valid(); it.Next()) {
        const int ring = it.Value();
        if (ringSizes[ring] < 2) continue;
        nextCorner[ring] = cornerCount;
        spans.Append(RingSpan{place(ringSlots[ring]), cornerCount, ringSizes[ring]});
        cornerCount += ringSizes[ring];
    }
    List<RingCorner> corners(cornerCount);
    for (int k = 0; k < cornerCount; ++k) corners.AppendDefault();
    const int triangleCount = triangles_.Count();
    for (int i = 0; i < triangleCount; ++i) {
        const Triangle& tri = triangles_[i];
        const Triangle& slots = triangleSlots_[i];
        for (int j = 0; j < 3; ++j) {
            const int slot = slots.ids[j];
            const int ring = ringOfSlot[slot];
            if (ring < 0 || nextCorner[ring] < 0) continue;
            // b follows the first corner of a's id, as in the triangle's ids.
            const int a = tri.ids[(j + 1) % 3];
            int bCorner = 0;
            for (int m = 0; m < 3; ++m)
                if (tri.ids[m] == a) {
                    bCorner = (m + 1) % 3;
                    break;
                }
            RingCorner& corner = corners[nextCorner[ring]++];
            corner.triangle = i;
            corner.a = place(slots.ids[(j + 1) % 3]);
            corner.b = place(slots.ids[bCorner]);
        }
    }

    List<double> trials;
    for (int pass = 0; pass < kMaxSmoothingPasses; ++pass) {
        double best = 0.0;
        const int spanCount = spans.Count();
        for (int s = 0; s < spanCount; ++s) {
            const RingSpan& span = spans[s];
            const RingCorner* ring = corners.begin() + span.first;
            const int count = span.count;

            Vec2D sum;
            for (int k = 0; k < count; ++k) sum += places[ring[k].a];
            const Vec2D centre(sum.x / count, sum.y / count);

            trials.Clear();
            double worstTrial = 0.0;
            double worstNow = 0.0;
            for (int k = 0; k < count; ++k) {
                const double trial = TriangleQuality(centre, places[ring[k].a], places[ring[k].b]);
                const double now = qualities[ring[k].triangle];
                trials.Append(trial);
                worstTrial = k == 0 ? trial : std::min(worstTrial, trial);
                worstNow = k == 0 ? now : std::min(worstNow, now);
            }
            if (worstTrial > worstNow) {
                places[span.centre] = centre;
                for (int k = 0; k < count; ++k) qualities[ring[k].triangle] = trials[k];
                best = std::max(best, worstTrial - worstNow);
            }
        }
        if (best < kMinSmoothingGain) break;
    }
    for (const RingSpan& span : spans) slotVertices_[slotOfPlace[span.centre]]->position = places[span.centre];
}

}  // namespace KTools
