// Planar triangulator: the advancing front. The shortest front edge takes as apex the valid
// candidate that sees it under the largest angle; the front is updated until it is empty.
#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>
#include <unordered_set>

#include "ktools/planar/planar_edge_index.hpp"
#include "ktools/planar/planar_mesh.hpp"

namespace KTools {

namespace {

// The front's boxes: square around the edge midpoint. Edges of the initial front get a
// half-width of their length, later (shorter-lived) edges a little more than half of it.
constexpr double kInitialBoxFactor = 1.0;
constexpr double kNewBoxFactor = 0.55;

// The edge tree answers sets, not orders, so its shape is free: it rebuilds after twice its
// live count of changes, not half of it (its live bounds keep the dead entries out of the
// queries meanwhile). The use tree's order decides ties and keeps its rebuilds as they were.
constexpr double kFreeShapeRebuildShare = 2.0;

// Half-width of the small square a first attempt ranks first, in edge lengths (see
// ApexInNearBox); well inside the candidate box of five.
constexpr double kNearBoxFactor = 2.0;

// Below this many active uses every one of them is a candidate apex.
constexpr int kLocalSearchMinUses = 10;

double Cross(const Vec2D& a, const Vec2D& b) { return a.x * b.y - a.y * b.x; }

// Positions whose differences, lengths, products and boxes stay finite: the edge index and
// the near-box search are used only when every position is one.
bool Moderate(const Vec2D& p) { return std::fabs(p.x) < 1e150 && std::fabs(p.y) < 1e150; }

RangeSearchTree2D::AABB SquareBox(const Vec2D& centre, double halfWidth, int id)
{
    RangeSearchTree2D::AABB box;
    box.minX = centre.x - halfWidth;
    box.minY = centre.y - halfWidth;
    box.maxX = centre.x + halfWidth;
    box.maxY = centre.y + halfWidth;
    box.id = id;
    return box;
}

// Whether segment ab meets the closed box, widened a little against rounding (conservative:
// a false answer means the segment keeps clear of the box). Liang-Barsky clipping.
bool SegmentMeetsBox(const Vec2D& a, const Vec2D& b, const RangeSearchTree2D::AABB& box)
{
    const double slackX = 1e-9 * (std::fabs(box.maxX - box.minX) + std::fabs(a.x) + std::fabs(b.x));
    const double slackY = 1e-9 * (std::fabs(box.maxY - box.minY) + std::fabs(a.y) + std::fabs(b.y));
    const double lo[2] = {box.minX - slackX, box.minY - slackY};
    const double hi[2] = {box.maxX + slackX, box.maxY + slackY};
    const double from[2] = {a.x, a.y};
    const double step[2] = {b.x - a.x, b.y - a.y};
    double t0 = 0.0;
    double t1 = 1.0;
    for (int k = 0; k < 2; ++k) {
        if (!(lo[k] <= hi[k])) return true;  // NaN bounds: do not prune
        if (step[k] == 0.0) {
            if (from[k] < lo[k] || from[k] > hi[k]) return false;
            continue;
        }
        double tLo = (lo[k] - from[k]) / step[k];
        double tHi = (hi[k] - from[k]) / step[k];
        if (tLo > tHi) std::swap(tLo, tHi);
        t0 = std::max(t0, tLo);
        t1 = std::min(t1, tHi);
        if (t0 > t1) return false;
    }
    return true;
}

}  // namespace

int PlanarMesh::EdgePriorityQueue::Compare(const Pair<int, double>& a, const Pair<int, double>& b)
{
    if (a.second < b.second) return -1;
    if (a.second > b.second) return 1;
    return 0;
}

int PlanarMesh::VtxUsePriorityQueue::Compare(const Pair<int, double>& a, const Pair<int, double>& b)
{
    if (a.second > b.second) return -1;
    if (a.second < b.second) return 1;
    return 0;
}

double PlanarMesh::Angle(const Vec2D& p, const Vec2D& a, const Vec2D& b)
{
    const Vec2D u = a - p;
    const Vec2D w = b - p;
    if (u.Dot(u) == 0.0 || w.Dot(w) == 0.0) return 0.0;
    double theta = std::atan2(Cross(u, w), u.Dot(w));
    if (theta < 0.0) theta += 2.0 * std::numbers::pi;
    return theta;
}

bool PlanarMesh::SegmentsCross(const Vec2D& a, const Vec2D& b, const Vec2D& c, const Vec2D& d)
{
    if (a.x > c.x && a.x > d.x && b.x > c.x && b.x > d.x) return false;
    if (a.y > c.y && a.y > d.y && b.y > c.y && b.y > d.y) return false;
    // Segments that share an end point (to within a tiny fraction of ab) never cross.
    const double tau = 1e-10 * (b - a).Length();
    if ((a - c).Length() < tau || (a - d).Length() < tau || (b - c).Length() < tau ||
        (b - d).Length() < tau)
        return false;
    const Vec2D ab = b - a;
    if (Cross(c - a, ab) * Cross(d - a, ab) >= 0.0) return false;  // c, d on one side of ab
    const Vec2D cd = d - c;
    return Cross(b - c, cd) * Cross(a - c, cd) < 0.0;
}

PlanarMesh::FrontEdge& PlanarMesh::Edge(int edgeId)
{
    FrontEdge* edge = frontEdges_.Lookup(edgeId);
    KEL_ASSERT(edge != nullptr);
    return *edge;
}

const Vec2D& PlanarMesh::UsePosition(int useId) const
{
    KEL_ASSERT(useId >= 0 && useId < usePositions_.Count());
    return usePositions_[useId];
}

void PlanarMesh::InitFront(const List<List<int>>& loops)
{
    edgeTree_.reset();
    edgeIndex_.reset();
    useTree_.reset();
    pointIndex_.reset();
    useStart_.Clear();
    useLog_.Clear();

    List<Pair<Vec2D, int>> usePoints(vertices_.Count());
    List<int> vertexOfUse(vertices_.Count());
    List<int> useIds(vertices_.Count());
    for (auto it = vertices_.Begin(); it.Valid(); it.Next()) {
        const int vertexId = it.Key();
        const int useId = nextUseId_;
        VertexUse use;
        use.vertexId = vertexId;
        uses_.Append(use);
        usePositions_.Append(it.Value().position);
        slotVertices_.Append(&it.Value());
        useSlots_.Append(useId);
        usePoints.Append(Pair<Vec2D, int>{it.Value().position, useId});
        vertexOfUse.Append(vertexId);
        useIds.Append(useId);
        ++nextUseId_;
        if (vertexId >= nextVertexId_) {
            if (vertexId == INT_MAX)
                vertexIdsExhausted_ = true;
            else
                nextVertexId_ = vertexId + 1;
        }
    }

    // Vertex ids are distinct: the table is filled in one go (the same table as one by one).
    Dict<int, int> useOfVertex;
    useOfVertex.InsertAllNew(vertexOfUse.begin(), useIds.begin(), vertexOfUse.Count());

    for (const List<int>& loop : loops) {
        const int n = loop.Count();
        const int firstEdge = nextEdgeId_;
        for (int i = 0; i < n; ++i) {
            vertices_.Lookup(loop[i])->boundary = true;
            VertexUse& use = uses_[*useOfVertex.Lookup(loop[i])];
            use.previousUse = *useOfVertex.Lookup(loop[(i + n - 1) % n]);
            use.nextUse = *useOfVertex.Lookup(loop[(i + 1) % n]);
            use.incomingEdge = firstEdge + (i + n - 1) % n;
            use.outgoingEdge = firstEdge + i;
        }
        for (int i = 0; i < n; ++i) {
            NewEdge(*useOfVertex.Lookup(loop[i]), *useOfVertex.Lookup(loop[(i + 1) % n]),
                    firstEdge + (i + n - 1) % n, firstEdge + (i + 1) % n);
        }
    }

    // Which uses a box holds: the point index (every position is finite, see Triangulate). The
    // use tree and the active-use table wait until first asked (see ReplayUseLog).
    bool allModerate = true;
    for (const Pair<Vec2D, int>& point : usePoints) allModerate = allModerate && Moderate(point.first);
    nearBoxSearch_ = allModerate;
    pointIndex_ = std::make_unique<PlanarPointIndex>();
    pointIndex_->Build(usePoints);
    useStart_ = std::move(usePoints);

    // The front edges by their boxes. With every position moderate, the edge index: a quadtree
    // over the positions' square, whose splits at cell centres keep apart the centres of a front
    // along an axis, and whose leaves hold what the crossing test reads. Otherwise (a position
    // beyond 1e150) the edge tree, on the plain boxes.
    if (allModerate) {
        PlanarEdgeIndex::Box domain{usePositions_[0].x, usePositions_[0].y, usePositions_[0].x, usePositions_[0].y};
        for (const Vec2D& p : usePositions_) {
            domain.minX = std::min(domain.minX, p.x);
            domain.minY = std::min(domain.minY, p.y);
            domain.maxX = std::max(domain.maxX, p.x);
            domain.maxY = std::max(domain.maxY, p.y);
        }
        edgeIndex_ = std::make_unique<PlanarEdgeIndex>(domain);
        for (auto it = frontEdges_.Begin(); it.Valid(); it.Next()) IndexEdge(it.Value());
        return;
    }
    List<RangeSearchTree2D::AABB> boxes(frontEdges_.Count());
    for (auto it = frontEdges_.Begin(); it.Valid(); it.Next()) {
        const FrontEdge& edge = it.Value();
        boxes.Append(SquareBox(edge.midpoint, edge.boxHalfWidth, edge.id));
    }
    edgeTree_ = std::make_unique<RangeSearchTree2D>();
    edgeTree_->SetRebuildGrowsWithSize(true, kFreeShapeRebuildShare);
    edgeTree_->SetLiveBounds(true);
    edgeTree_->Build(boxes.Count(), boxes.begin());
}

void PlanarMesh::IndexEdge(const FrontEdge& edge)
{
    const RangeSearchTree2D::AABB box = SquareBox(edge.midpoint, edge.boxHalfWidth, edge.id);
    PlanarEdgeIndex::Segment segment;
    segment.start = edge.startPoint;
    segment.end = edge.endPoint;
    // A use keeps its vertex, and an edge that changes its start use keeps its start vertex.
    segment.startVertex = UseVertex(edge.startUse);
    segment.endVertex = UseVertex(edge.endUse);
    edgeIndex_->Insert(edge.id, PlanarEdgeIndex::Box{box.minX, box.minY, box.maxX, box.maxY}, segment);
}

int PlanarMesh::NewEdge(int startUse, int endUse, int previousEdge, int nextEdge)
{
    FrontEdge edge;
    edge.id = nextEdgeId_++;
    edge.startUse = startUse;
    edge.endUse = endUse;
    edge.previousEdge = previousEdge;
    edge.nextEdge = nextEdge;
    edge.startPoint = UsePosition(startUse);
    edge.endPoint = UsePosition(endUse);
    edge.length = (edge.endPoint - edge.startPoint).Length();
    edge.midpoint = (edge.startPoint + edge.endPoint) * 0.5;
    edge.queueHandle = edgeQueue_.PushWithHandle(Pair<int, double>{edge.id, edge.length});
    edge.boxHalfWidth = (edgeIndex_ || edgeTree_ ? kNewBoxFactor : kInitialBoxFactor) * edge.length;
    frontEdges_.Insert(edge.id, edge);
    if (edgeIndex_)
        IndexEdge(edge);
    else if (edgeTree_)
        edgeTree_->Insert(SquareBox(edge.midpoint, edge.boxHalfWidth, edge.id));
    return edge.id;
}

void PlanarMesh::RemoveEdge(int edgeId)
{
    FrontEdge* edge = frontEdges_.Lookup(edgeId);
    if (edge == nullptr) return;
    edgeQueue_.Remove(edge->queueHandle);
    if (edgeIndex_)
        edgeIndex_->Remove(edgeId);
    else if (edgeTree_)
        edgeTree_->Remove(edgeId);
    frontEdges_.Remove(edgeId);
}

void PlanarMesh::RemoveUse(int useId)
{
    pointIndex_->Remove(useId);
    useLog_.Append(UseChange{Vec2D(), useId, false});
}

void PlanarMesh::RequeueEdge(int edgeId)
{
    FrontEdge& edge = Edge(edgeId);
    edgeQueue_.Remove(edge.queueHandle);
    edge.queueHandle = edgeQueue_.PushWithHandle(Pair<int, double>{edgeId, edge.length});
}

void PlanarMesh::AddTriangle(int edgeId, int apexUse)
{
    const FrontEdge& edge = Edge(edgeId);
    Triangle triangle;
    triangle.ids[0] = UseVertex(edge.startUse);
    triangle.ids[1] = UseVertex(edge.endUse);
    triangle.ids[2] = UseVertex(apexUse);
    triangles_.Append(triangle);
    Triangle slots;
    slots.ids[0] = useSlots_[edge.startUse];
    slots.ids[1] = useSlots_[edge.endUse];
    slots.ids[2] = useSlots_[apexUse];
    triangleSlots_.Append(slots);
}

// Every query of the advance asks which uses a box holds; only a tie among equal angles also
// needs them in the use tree's order.
void PlanarMesh::FindUsesInBox(const Vec2D& minimum, const Vec2D& maximum, List<int>& found, bool inTreeOrder,
                               List<Vec2D>* positions)
{
    if (inTreeOrder) {
        UseTree().FindInBox(minimum, maximum, found);
        if (positions != nullptr) {
            positions->Clear();
            for (const int u : found) positions->Append(UsePosition(u));
        }
        return;
    }
    // The index keeps each position beside its id, so the caller need not look them up.
    pointIndex_->FindInBox(minimum, maximum, found, positions);
}

void PlanarMesh::ReplayUseLog()
{
    if (!useTree_) {
        // The tree changes at every step of the advance: rebuilds in proportion to its size keep
        // the total rebuild work near n log n.
        useTree_ = std::make_unique<PointSearchTree2D>(useStart_);
        useTree_->SetRebuildGrowsWithSize(true);
        for (const Pair<Vec2D, int>& point : useStart_) activeUses_.Insert(point.second, 0);
        useStart_ = List<Pair<Vec2D, int>>();
    }
    for (const UseChange& change : useLog_) {
        if (change.insert) {
            useTree_->Insert(change.point, change.id);
            activeUses_.Insert(change.id, 0);
        } else {
            useTree_->Remove(change.id);
            activeUses_.Remove(change.id);
        }
    }
    useLog_.Clear();
}

PointSearchTree2D& PlanarMesh::UseTree()
{
    ReplayUseLog();
    return *useTree_;
}

const Dict<int, int>& PlanarMesh::ActiveUses()
{
    ReplayUseLog();
    return activeUses_;
}

int PlanarMesh::ActiveUseCount() const { return pointIndex_->LiveCount(); }

void PlanarMesh::GatherCandidates(const FrontEdge& edge, List<int>& candidates, bool inTreeOrder,
                                  List<Vec2D>* positions)
{
    const auto findAround = [&](double halfWidthFactor) {
        const double h = halfWidthFactor * edge.length;
        FindUsesInBox(Vec2D(edge.midpoint.x - h, edge.midpoint.y - h), Vec2D(edge.midpoint.x + h, edge.midpoint.y + h),
                      candidates, inTreeOrder, positions);
    };
    if (edge.attempts == 0) {
        findAround(5.0);
        if (candidates.Count() < 3) findAround(10.0);
    } else {
        findAround(20.0);
    }
}

bool PlanarMesh::NewSidesClear(int edgeId, const Vec2D& apex)
{
    const FrontEdge& edge = Edge(edgeId);
    const Vec2D& start = edge.startPoint;
    const Vec2D& end = edge.endPoint;

    // The triangle's bounding box, widened by half its extent on every side.
    double minX = std::min({start.x, end.x, apex.x});
    double maxX = std::max({start.x, end.x, apex.x});
    double minY = std::min({start.y, end.y, apex.y});
    double maxY = std::max({start.y, end.y, apex.y});
    const double halfWidth = 0.5 * (maxX - minX);
    const double halfHeight = 0.5 * (maxY - minY);
    RangeSearchTree2D::AABB query;
    query.minX = minX - halfWidth;
    query.maxX = maxX + halfWidth;
    query.minY = minY - halfHeight;
    query.maxY = maxY + halfHeight;
    query.id = -1;

    // Each new side is tested against every nearby front edge except those that end at the
    // side's own corner on the edge (they meet it there). Edges at the opposite corner are
    // tested too: where the front passes a vertex more than once, an edge leaving the edge's
    // far corner can cut the opposite side, and the triangle would overlap meshed ground.
    const int startVertex = UseVertex(edge.startUse);
    const int endVertex = UseVertex(edge.endUse);
    // One crossing settles it, so the walk stops at the first.
    const auto crosses = [&](const Vec2D& c, const Vec2D& d, int a, int b) {
        if (a != endVertex && b != endVertex && SegmentsCross(end, apex, c, d)) return true;
        return a != startVertex && b != startVertex && SegmentsCross(apex, start, c, d);
    };
    if (edgeIndex_) {
        // No clipping of the sides against subtree bounds here: it would rarely skip anything
        // the box tests do not, and the index's leaves are cheap to scan.
        const PlanarEdgeIndex::Box box{query.minX, query.minY, query.maxX, query.maxY};
        return !edgeIndex_->AnyOverlapping(box, [&](const PlanarEdgeIndex::Segment& other) {
            return crosses(other.start, other.end, other.startVertex, other.endVertex);
        });
    }
    const bool blocked = edgeTree_->AnyOverlappingWith(query, [&](int otherId) {
        const FrontEdge* other = frontEdges_.Lookup(otherId);
        if (other == nullptr) return false;
        return crosses(other->startPoint, other->endPoint, UseVertex(other->startUse), UseVertex(other->endUse));
    }, [&](const RangeSearchTree2D::AABB& bounds) {
        // A front edge lies inside its box, so only a subtree whose bounds meet one of the new
        // sides can hold an edge that crosses it.
        return SegmentMeetsBox(end, apex, bounds) || SegmentMeetsBox(apex, start, bounds);
    });
    return !blocked;
}

bool PlanarMesh::SearchesAllActive(const FrontEdge& edge) const
{
    return searchAllVertices || ActiveUseCount() < kLocalSearchMinUses || edge.attempts >= 2;
}

bool PlanarMesh::CandidateAngle(const FrontEdge& edge, int u, double& angle) const
{
    if (!OnCandidateSide(edge, u)) return false;
    if (!SeesFromInsideFront(edge, u)) return false;
    angle = Angle(UsePosition(u), edge.startPoint, edge.endPoint);
    return true;
}

bool PlanarMesh::OnCandidateSide(const FrontEdge& edge, int u) const
{
    return OnCandidateSide(edge, u, UsePosition(u));
}

bool PlanarMesh::OnCandidateSide(const FrontEdge& edge, int u, const Vec2D& p) const
{
    if (u == edge.startUse || u == edge.endUse) return false;
    const Vec2D& start = edge.startPoint;
    const Vec2D& end = edge.endPoint;
    const double nearLimit = 1e-12 * edge.length;
    if ((p - start).Length() < nearLimit || (p - end).Length() < nearLimit) return false;
    return Cross(start - p, end - p) / 2.0 > 0.0;  // (start, end, p) counter-clockwise
}

bool PlanarMesh::SeesFromInsideFront(const FrontEdge& edge, int u) const
{
    const VertexUse& use = uses_[u];
    if (use.previousUse == -1 || use.nextUse == -1) return true;
    // On the front, p may only see the edge from inside the front's angle at p.
    const Vec2D& p = UsePosition(u);
    const Vec2D& g = UsePosition(use.previousUse);
    const Vec2D& h = UsePosition(use.nextUse);
    return Angle(p, h, edge.midpoint) < Angle(p, h, g);
}

bool PlanarMesh::ApexAllowed(int edgeId, int u)
{
    const FrontEdge& edge = Edge(edgeId);
    const int vertex = UseVertex(u);
    if (vertex == UseVertex(edge.startUse) || vertex == UseVertex(edge.endUse)) return false;
    return NewSidesClear(edgeId, UsePosition(u));
}

// The apex of a first attempt is nearly always close to the edge. The uses of a small square
// around its midpoint are ranked first: when that square already holds three uses (so the
// candidate box is the first one), and the largest angle at which one of them passes the apex
// tests is larger than any point outside the square can see the edge under (a point at distance
// d from the midpoint sees an edge of length L under at most 2 atan(L / 2d)), with no other one
// passing at that angle, the candidate box holds no better and no tied candidate: that use is
// the apex the whole box gives. Anything else (a tie, an angle at or below the limit, too few
// uses) is left to the whole box. Only for moderate positions, whose angles are never NaN.
int PlanarMesh::ApexInNearBox(int edgeId, List<int>& found, bool& decided)
{
    decided = false;
    const FrontEdge& edge = Edge(edgeId);
    const double h = kNearBoxFactor * edge.length;
    FindUsesInBox(Vec2D(edge.midpoint.x - h, edge.midpoint.y - h), Vec2D(edge.midpoint.x + h, edge.midpoint.y + h), found,
                  false, &candidatePositions_);
    if (found.Count() < 3) return -1;
    ranked_.Clear();
    for (int k = 0; k < found.Count(); ++k) {
        const int u = found[k];
        const Vec2D& p = candidatePositions_[k];
        if (OnCandidateSide(edge, u, p)) ranked_.Append(Pair<int, double>{u, Angle(p, edge.startPoint, edge.endPoint)});
    }
    std::sort(ranked_.begin(), ranked_.end(),
              [](const Pair<int, double>& a, const Pair<int, double>& b) { return a.second > b.second; });
    // With room for the rounding of Angle, as in ApexAmongAllActive.
    const double outsideLimit = 2.0 * std::atan(0.5 * edge.length / h) * (1.0 + 1e-9) + 1e-12;
    const int count = ranked_.Count();
    for (int first = 0; first < count;) {
        const double angle = ranked_[first].second;
        if (!(angle > outsideLimit)) return -1;
        int end = first + 1;
        while (end < count && ranked_[end].second == angle) ++end;
        int passed = -1;
        for (int k = first; k < end; ++k) {
            const int u = ranked_[k].first;
            if (!SeesFromInsideFront(edge, u) || !ApexAllowed(edgeId, u)) continue;
            if (passed != -1) return -1;  // a tie: the whole box and the tree's order settle it
            passed = u;
        }
        if (passed != -1) {
            decided = true;
            return passed;
        }
        first = end;
    }
    return -1;
}

// The queue pops the candidates by falling angle, in an order of its own among equal angles,
// and the first that passes the apex tests is the apex. Groups of one angle whose members all
// fail are passed over in any order; in the first group with a member that passes, that member
// is the queue's answer whatever the order, unless a second member passes as well.
int PlanarMesh::ApexAmongUnordered(int edgeId, const List<int>& candidates, const List<Vec2D>& positions,
                                   bool& undecided)
{
    undecided = false;
    const FrontEdge& edge = Edge(edgeId);
    ranked_.Clear();
    // The test against the front's angle at a candidate (two arc tangents) waits until the
    // candidate's angle comes up: it only takes candidates out, so it can run in any order.
    for (int k = 0; k < candidates.Count(); ++k) {
        const int u = candidates[k];
        const Vec2D& p = positions[k];
        if (!OnCandidateSide(edge, u, p)) continue;
        const double angle = Angle(p, edge.startPoint, edge.endPoint);
        if (std::isnan(angle)) {
            undecided = true;
            return -1;
        }
        ranked_.Append(Pair<int, double>{u, angle});
    }
    const int count = ranked_.Count();
    if (count == 0) return -1;
    // Mostly the group of the largest angle holds the apex: it is found by a scan, and only when
    // all its members fail are the candidates sorted for the groups below it.
    double largest = ranked_[0].second;
    for (int k = 1; k < count; ++k) largest = std::max(largest, ranked_[k].second);
    // The one member of ranked_[from, to) at `angle` that passes the apex tests, -1 for none;
    // two that pass leave the answer undecided.
    auto passingAt = [&](int from, int to, double angle) {
        int passed = -1;
        for (int k = from; k < to; ++k) {
            if (ranked_[k].second != angle) continue;
            if (!SeesFromInsideFront(edge, ranked_[k].first) || !ApexAllowed(edgeId, ranked_[k].first)) continue;
            if (passed != -1) {
                undecided = true;
                return -1;
            }
            passed = ranked_[k].first;
        }
        return passed;
    };
    const int apex = passingAt(0, count, largest);
    if (apex != -1 || undecided) return apex;
    std::sort(ranked_.begin(), ranked_.end(),
              [](const Pair<int, double>& a, const Pair<int, double>& b) { return a.second > b.second; });
    int afterLargest = 0;
    while (afterLargest < count && ranked_[afterLargest].second == largest) ++afterLargest;
    for (int first = afterLargest; first < count;) {
        int end = first + 1;
        while (end < count && ranked_[end].second == ranked_[first].second) ++end;
        const int passed = passingAt(first, end, ranked_[first].second);
        if (passed != -1 || undecided) return passed;
        first = end;
    }
    return -1;
}

int PlanarMesh::ApexAmong(int edgeId, const List<int>& candidates, const std::unordered_set<int>* refused)
{
    const FrontEdge& edge = Edge(edgeId);
    candidateQueue_.Clear();
    for (const int u : candidates) {
        double angle = 0.0;
        if (CandidateAngle(edge, u, angle)) candidateQueue_.Push(Pair<int, double>{u, angle});
    }
    while (const auto* entry = candidateQueue_.Pop()) {
        const int u = entry->item.first;
        if (refused != nullptr && refused->count(u) != 0) continue;
        if (ApexAllowed(edgeId, u)) return u;
    }
    return -1;
}

// Every active use is a candidate here, but the answer is almost always close to the edge: a
// point at distance d from the edge's midpoint sees the edge (length L) under at most
// 2 atan(L / 2d). So the candidates of a growing square around the midpoint are ranked first;
// once the best allowed one sees the edge under a larger angle than any point outside the square
// can, and no other allowed candidate ties with it, it is the apex the whole queue would give.
// Only a tie (whose winner depends on the queue's order among equal angles) goes to the queue
// of all active uses, which skips the candidates already refused.
int PlanarMesh::ApexAmongAllActive(int edgeId)
{
    const int activeCount = ActiveUseCount();
    std::unordered_set<int> refused;
    List<Pair<int, double>> ranked;
    List<int> inBox;
    for (double factor = 5.0;; factor *= 4.0) {
        const FrontEdge& edge = Edge(edgeId);
        const double h = factor * edge.length;
        if (!(h > 0.0) || !std::isfinite(h)) break;
        // Which uses, not their order: the ranking below decides by angle alone.
        FindUsesInBox(Vec2D(edge.midpoint.x - h, edge.midpoint.y - h), Vec2D(edge.midpoint.x + h, edge.midpoint.y + h),
                      inBox, false);
        const bool holdsAll = inBox.Count() >= activeCount;
        ranked.Clear();
        for (const int u : inBox) {
            double angle = 0.0;
            if (CandidateAngle(edge, u, angle)) ranked.Append(Pair<int, double>{u, angle});
        }
        std::sort(ranked.begin(), ranked.end(),
                  [](const Pair<int, double>& a, const Pair<int, double>& b) { return a.second > b.second; });
        // Largest angle a point outside the square can see the edge under, with room for the
        // rounding of Angle; nothing is outside a square that holds every active use.
        const double outsideLimit =
            holdsAll ? -1.0 : 2.0 * std::atan(0.5 * edge.length / h) * (1.0 + 1e-9) + 1e-12;
        int best = -1;
        double bestAngle = 0.0;
        bool tied = false;
        for (const Pair<int, double>& c : ranked) {
            if (best != -1 && c.second != bestAngle) break;
            if (c.second <= outsideLimit) break;
            if (refused.count(c.first) != 0) continue;
            if (!ApexAllowed(edgeId, c.first)) {
                refused.insert(c.first);  // a larger square would test it again
                continue;
            }
            if (best == -1) {
                best = c.first;
                bestAngle = c.second;
            } else {
                tied = true;
                break;
            }
        }
        if (tied) break;
        if (best != -1) return best;
        if (holdsAll) return -1;  // every candidate was refused
    }
    List<int> all;
    const Dict<int, int>& active = ActiveUses();
    for (auto it = active.Begin(); it.Valid(); it.Next()) all.Append(it.Key());
    return ApexAmong(edgeId, all, &refused);
}

bool PlanarMesh::Advance(const List<List<int>>& loops)
{
    InitFront(loops);
    int lastFailedEdge = -1;
    List<int> candidates;
    while (const auto* top = edgeQueue_.Top()) {
        const int edgeId = top->item.first;
        FrontEdge& edge = Edge(edgeId);
        const int s = edge.startUse;
        const int t = edge.endUse;

        if (edgeId == lastFailedEdge && edge.attempts >= kMaxAttempts) return false;

        // A front loop of three edges is closed by its own triangle.
        const FrontEdge& previous = Edge(edge.previousEdge);
        const FrontEdge& next = Edge(edge.nextEdge);
        if (previous.startUse == next.endUse) {
            const int apex = previous.startUse;
            const int previousId = previous.id;
            const int nextId = next.id;
            AddTriangle(edgeId, apex);
            RemoveUse(s);
            RemoveUse(t);
            RemoveUse(apex);
            RemoveEdge(previousId);
            RemoveEdge(nextId);
            RemoveEdge(edgeId);
            CountStep();
            continue;
        }

        int apex = -1;
        if (SearchesAllActive(edge)) {
            apex = ApexAmongAllActive(edgeId);
        } else {
            bool decided = false;
            if (edge.attempts == 0 && nearBoxSearch_) apex = ApexInNearBox(edgeId, candidates, decided);
            bool undecided = false;
            if (!decided) {
                GatherCandidates(Edge(edgeId), candidates, false, &candidatePositions_);
                apex = ApexAmongUnordered(edgeId, candidates, candidatePositions_, undecided);
            }
            if (undecided) {
                GatherCandidates(Edge(edgeId), candidates, true);
                apex = ApexAmong(edgeId, candidates);
            }
        }
        if (apex != -1) {
            AddTriangle(edgeId, apex);
            UpdateFront(edgeId, apex);
            CountStep();
            lastFailedEdge = -1;
            continue;
        }

        if (edge.attempts < kMaxAttempts) {
            ++edge.attempts;
            RequeueEdge(edgeId);
        }
        lastFailedEdge = edgeId;
    }
    return true;
}

void PlanarMesh::UpdateFront(int edgeId, int apexUse)
{
    const FrontEdge& edge = Edge(edgeId);
    const int s = edge.startUse;
    const int t = edge.endUse;
    const int p = edge.previousEdge;
    const int n = edge.nextEdge;
    const int a = apexUse;
    const VertexUse apexBefore = uses_[a];

    if (apexBefore.previousUse == -1) {
        // An interior point reached for the first time.
        const int f = NewEdge(s, a, p, nextEdgeId_ + 1);
        const int g = NewEdge(a, t, f, n);
        uses_[a].previousUse = s;
        uses_[a].nextUse = t;
        uses_[a].incomingEdge = f;
        uses_[a].outgoingEdge = g;
        Edge(p).nextEdge = f;
        Edge(n).previousEdge = g;
        uses_[s].nextUse = a;
        uses_[s].outgoingEdge = f;
        uses_[t].previousUse = a;
        uses_[t].incomingEdge = g;
        RequeueEdge(p);
        RequeueEdge(f);
        RequeueEdge(g);
        RequeueEdge(n);
    } else if (apexBefore.nextUse == s) {
        // The apex precedes s: the triangle cuts off the corner at s.
        const int g = NewEdge(a, t, apexBefore.incomingEdge, n);
        uses_[a].nextUse = t;
        uses_[a].outgoingEdge = g;
        Edge(apexBefore.incomingEdge).nextEdge = g;
        Edge(n).previousEdge = g;
        uses_[t].previousUse = a;
        uses_[t].incomingEdge = g;
        RequeueEdge(apexBefore.incomingEdge);
        RequeueEdge(g);
        RequeueEdge(n);
        RemoveEdge(apexBefore.outgoingEdge);
        RemoveUse(s);
    } else if (apexBefore.previousUse == t) {
        // The apex follows t: the triangle cuts off the corner at t.
        const int f = NewEdge(s, a, p, apexBefore.outgoingEdge);
        uses_[a].previousUse = s;
        uses_[a].incomingEdge = f;
        Edge(p).nextEdge = f;
        Edge(apexBefore.outgoingEdge).previousEdge = f;
        uses_[s].nextUse = a;
        uses_[s].outgoingEdge = f;
        RequeueEdge(p);
        RequeueEdge(f);
        RequeueEdge(apexBefore.outgoingEdge);
        RemoveEdge(apexBefore.incomingEdge);
        RemoveUse(t);
    } else {
        // The apex lies elsewhere on the front, which splits into two loops; the apex's vertex
        // gets a second use on the loop that starts at s.
        const int newUse = nextUseId_;
        VertexUse use;
        use.vertexId = apexBefore.vertexId;
        uses_.Append(use);
        const Vec2D apexPosition = usePositions_[a];  // a copy: the append may move the storage
        usePositions_.Append(apexPosition);
        useSlots_.Append(useSlots_[a]);
        pointIndex_->Insert(UsePosition(a), newUse);
        useLog_.Append(UseChange{UsePosition(a), newUse, true});

        const int w = NewEdge(s, newUse, p, apexBefore.outgoingEdge);
        const int b = NewEdge(a, t, apexBefore.incomingEdge, n);
        Edge(apexBefore.incomingEdge).nextEdge = b;
        FrontEdge& apexOut = Edge(apexBefore.outgoingEdge);
        apexOut.startUse = newUse;
        apexOut.previousEdge = w;
        const int e = apexOut.endUse;
        Edge(p).nextEdge = w;
        Edge(n).previousEdge = b;
        uses_[newUse].previousUse = s;
        uses_[newUse].nextUse = e;
        uses_[newUse].incomingEdge = w;
        uses_[newUse].outgoingEdge = apexBefore.outgoingEdge;
        uses_[a].nextUse = t;
        uses_[a].outgoingEdge = b;
        uses_[s].nextUse = newUse;
        uses_[s].outgoingEdge = w;
        uses_[t].previousUse = a;
        uses_[t].incomingEdge = b;
        uses_[e].previousUse = newUse;
        RequeueEdge(p);
        RequeueEdge(w);
        RequeueEdge(apexBefore.outgoingEdge);
        RequeueEdge(apexBefore.incomingEdge);
        RequeueEdge(b);
        RequeueEdge(n);
        ++nextUseId_;
    }
    RemoveEdge(edgeId);
}

}  // namespace KTools
