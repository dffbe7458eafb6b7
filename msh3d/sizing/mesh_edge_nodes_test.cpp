// The element-size field: graded CELs, smoothing against a label-setting oracle, flaw and
// vertex sizes, curve set-up, the curve refinements, node spacing and placement, the surface
// field and the crack-proximity refinement.
#include "msh3d/sizing/mesh_edge_nodes.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>
#include <random>
#include <vector>

namespace Msh3D {
namespace {

using KTools::BSpline3D;
using KTools::Dict;
using KTools::List;
using KTools::UPair;
using KTools::Vec3D;
using Seg = MeshEdgeNodes::EdgeCelSegment;

double G(double s, double L, double r) { return MeshEdgeNodes::GradedCel(s, L, r); }

// --- Small builders ------------------------------------------------------------------------------

void AddVertex(SolidModel& model, int id, const Vec3D& p, int flags = 0)
{
    model.vertices.Insert(id, SolidModel::Vertex{p, flags});
    model.topoVertices.Insert(id, p);
}

// A straight curve between two vertices of the model, parametrised by length, made of `pieces`
// boundary segments of equal length through new vertices numbered from firstInner.
void AddCurve(SolidModel& model, int id, int from, int to, int pieces = 1, int firstInner = 1000)
{
    SolidModel::TopoEdge edge;
    edge.id = id;
    edge.first = from;
    edge.second = to;
    const Vec3D a = model.vertices.Lookup(from)->point;
    const Vec3D b = model.vertices.Lookup(to)->point;
    int previous = from;
    for (int k = 0; k < pieces; ++k) {
        const int next = k == pieces - 1 ? to : firstInner + k;
        if (next != to) AddVertex(model, next, a + (b - a) * (double(k + 1) / pieces));
        SolidModel::EdgeSegData seg;
        seg.first = previous;
        seg.second = next;
        seg.t0 = double(k) / pieces;
        seg.t1 = double(k + 1) / pieces;
        seg.edge = 100 * id + k;
        edge.segments.Append(seg);
        previous = next;
    }
    edge.afterFirst = edge.segments[0].second;
    edge.beforeSecond = edge.segments[-1].first;
    edge.spline = std::make_unique<BSpline3D>(List<Vec3D>{a, b}, false);
    model.topoEdges.Insert(id, std::move(edge));
}

void AddTwin(SolidModel& model, int id, int twin)
{
    SolidModel::TopoEdgeTwin t;
    t.edge = twin;
    model.topoEdges.Lookup(id)->twins.Append(t);
}

Seg MakeSeg(int edge, int start, int end, double t0, double t1, double c0, double c1, bool fixed = false)
{
    Seg s;
    s.edge = edge;
    s.startNode = start;
    s.endNode = end;
    s.tStart = t0;
    s.tEnd = t1;
    s.celStart = c0;
    s.celEnd = c1;
    s.fixed = fixed;
    return s;
}

// A template whose fronts are given point lists.
class FrontTemplate : public Template3D {
public:
    FrontTemplate(List<List<Vec3D>> fronts, double r0)
        : Template3D(0, nullptr, TemplateParams(), false, false, nullptr), fronts_(std::move(fronts))
    {
        params.radii.Clear();
        params.radii.Append(r0);
    }
    List<List<Vec3D>> GetFrontPoints() const override { return fronts_; }

private:
    List<List<Vec3D>> fronts_;
};

// A straight front along x from x0 to x1 at (y, z), points every `step`.
List<Vec3D> StraightFront(double x0, double x1, double step, double y = 0.0, double z = 0.0)
{
    List<Vec3D> points;
    const int n = static_cast<int>(std::lround((x1 - x0) / step));
    for (int k = 0; k <= n; ++k) points.Append(Vec3D(x0 + k * step, y, z));
    return points;
}

// --- Graded CEL and node spacing -----------------------------------------------------------

TEST(GradedCel, BothBranchesAndTheFloor)
{
    struct Case {
        double s, L, r, expected;
    };
    const Case cases[] = {
        {1.0, 2.0, 2.5, 1.6},                // (1.0 + 1.5 x 2.0) / 2.5
        {1.0, 0.5, 2.5, 1.3},                // 1.0 + 1.5 x 0.5 / 2.5
        {0.1, 1.0, 1.5, 0.4},                // (0.1 + 0.5) / 1.5
        {2.0, 1.0, 1.5, 2.0 + 0.5 / 1.5},    // 2.3333
        {0.5, 1.0, 0.6667, (0.5 - 0.3333) / 0.6667},
        {0.5, 2.0, 0.6667, 0.02},            // not positive: 0.01 L
        {0.3, 1.0, 1.0, 0.3},                // ratio 1 keeps the size
    };
    for (const Case& c : cases) EXPECT_NEAR(G(c.s, c.L, c.r), c.expected, 1e-12) << c.s << " " << c.L << " " << c.r;
}

// The count in closed form: A from the mean size, B from intervals growing by 1/0.7 from the
// smaller size, summed as a geometric series.
int ClosedFormCount(double L, double s0, double s1)
{
    const double a = 2.0 * L / (s0 + s1);
    const int A = static_cast<int>(std::floor(a)) + (a - std::floor(a) >= 0.1 ? 1 : 0);
    const double s = std::min(s0, s1);
    const int B = L > s ? static_cast<int>(std::ceil(std::log(1.0 + 3.0 * L / (7.0 * s)) / std::log(10.0 / 7.0))) : 1;
    return std::max({A, B, 1});
}

TEST(SegmentCount, AgreesWithTheClosedForm)
{
    std::mt19937 rng(42);
    std::uniform_real_distribution<double> length(0.01, 100.0);
    std::uniform_real_distribution<double> logSize(-3.0, 1.5);
    int tested = 0;
    while (tested < 20000) {
        const double L = length(rng);
        const double s0 = std::pow(10.0, logSize(rng));
        const double s1 = std::pow(10.0, logSize(rng));
        // Stay away from the rounding boundaries of both terms.
        const double a = 2.0 * L / (s0 + s1);
        const double fa = a - std::floor(a);
        const double b = std::log(1.0 + 3.0 * L / (7.0 * std::min(s0, s1))) / std::log(10.0 / 7.0);
        if (std::abs(fa - 0.1) < 1e-6 || fa < 1e-6 || fa > 1.0 - 1e-6) continue;
        if (std::abs(b - std::round(b)) < 1e-6 || std::abs(L - std::min(s0, s1)) < 1e-6 * L) continue;
        ++tested;
        ASSERT_EQ(MeshEdgeNodes::SegmentCount(L, s0, s1), ClosedFormCount(L, s0, s1)) << L << " " << s0 << " " << s1;
    }
}

TEST(SegmentCount, NamedCases)
{
    EXPECT_EQ(MeshEdgeNodes::SegmentCount(10.0, 1.0, 1.0), 10);
    EXPECT_EQ(MeshEdgeNodes::SegmentCount(10.0, 1.0, 4.0), 5);  // 1, 1.43, 2.04, 2.92 make 7.39
    EXPECT_EQ(MeshEdgeNodes::SegmentCount(2.09, 1.0, 1.0), 2);  // fraction 0.09 adds nothing
    EXPECT_EQ(MeshEdgeNodes::SegmentCount(2.1, 1.0, 1.0), 3);   // fraction 0.1 adds one
    EXPECT_EQ(MeshEdgeNodes::SegmentCount(0.5, 1.0, 2.0), 1);   // never below 1
    EXPECT_EQ(MeshEdgeNodes::SegmentCount(0.0, 1.0, 1.0), 1);
    EXPECT_EQ(MeshEdgeNodes::SegmentCount(1.0, 0.0, 0.0), 1);   // no size to step by: no endless loop
}

// --- Smoothing against a label-setting oracle --------------------------------------------------

struct Graph {
    int n = 0;
    std::vector<std::vector<std::pair<int, double>>> adj;
    std::vector<double> start;  // -1: unknown
};

// The fixed point by composing G edge by edge from the known sizes outwards (exact, since G is
// non-decreasing in s and never below s), with the hop count of each node's path.
void Oracle(const Graph& g, std::vector<double>& best, std::vector<int>& hops)
{
    const double inf = std::numeric_limits<double>::infinity();
    best.assign(g.n, inf);
    hops.assign(g.n, 0);
    using Item = std::pair<double, int>;
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> queue;
    for (int i = 0; i < g.n; ++i)
        if (g.start[i] >= 0.0) {
            best[i] = g.start[i];
            queue.push({best[i], i});
        }
    std::vector<bool> done(g.n, false);
    while (!queue.empty()) {
        const auto [value, u] = queue.top();
        queue.pop();
        if (done[u]) continue;
        done[u] = true;
        for (const auto& [v, L] : g.adj[u]) {
            const double c = G(value, L, 1.5);
            if (c < best[v]) {
                best[v] = c;
                hops[v] = hops[u] + 1;
                queue.push({c, v});
            }
        }
    }
}

Graph RandomChain(std::mt19937& rng, int n)
{
    Graph g;
    g.n = n;
    g.adj.resize(n);
    std::uniform_real_distribution<double> length(0.5, 2.0);
    for (int i = 0; i + 1 < n; ++i) {
        const double L = length(rng);
        g.adj[i].push_back({i + 1, L});
        g.adj[i + 1].push_back({i, L});
    }
    return g;
}

// A jittered grid cut into triangles along alternating diagonals.
Graph RandomTriangulation(std::mt19937& rng, int side, std::vector<Vec3D>& points)
{
    std::uniform_real_distribution<double> jitter(-0.2, 0.2);
    points.clear();
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i) points.push_back(Vec3D(i + jitter(rng), j + jitter(rng), jitter(rng)));
    Graph g;
    g.n = side * side;
    g.adj.resize(g.n);
    auto edge = [&](int a, int b) {
        const double L = (points[a] - points[b]).Length();
        g.adj[a].push_back({b, L});
        g.adj[b].push_back({a, L});
    };
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i) {
            const int k = j * side + i;
            if (i + 1 < side) edge(k, k + 1);
            if (j + 1 < side) edge(k, k + side);
            if (i + 1 < side && j + 1 < side) ((i + j) % 2 == 0) ? edge(k, k + side + 1) : edge(k + 1, k + side);
        }
    return g;
}

TEST(SmoothFlawCels, ReachesTheLabelSettingFixedPointWithinTheStopRule)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    int valid = 0;
    for (int trial = 0; trial < 400 && valid < 120; ++trial) {
        Graph g;
        std::vector<Vec3D> points;
        if (trial % 2 == 0)
            g = RandomChain(rng, 5 + trial % 40);
        else
            g = RandomTriangulation(rng, 3 + trial % 6, points);
        g.start.resize(g.n);
        for (int i = 0; i < g.n; ++i) g.start[i] = unit(rng) < 0.25 ? -1.0 : 0.05 + 4.0 * unit(rng);
        std::vector<double> best;
        std::vector<int> hops;
        Oracle(g, best, hops);
        // G jumps from L to 4L/3 at s = L: leave out graphs in which a node's value could cross an
        // adjacent edge length within the tolerance of the stop rule.
        bool nearJump = false;
        for (int u = 0; u < g.n && !nearJump; ++u)
            for (const auto& [v, L] : g.adj[u])
                if (std::isfinite(best[u]) && best[u] < L && best[u] * std::pow(1.0102, hops[u]) >= L) nearJump = true;
        if (nearJump) continue;
        ++valid;

        Flaw flaw;
        MeshEdgeNodes sizing;
        MeshEdgeNodes::AdjTable adjacency;
        for (int i = 0; i < g.n; ++i) {
            flaw.vertices.Insert(i + 1, Vec3D(i, 0, 0));
            sizing.nodeCels.Insert(i + 1, g.start[i]);
            List<MeshEdgeNodes::AdjEdge> list;
            for (const auto& [v, L] : g.adj[i]) list.Append({v + 1, L, false});
            adjacency.Insert(i + 1, list);
        }
        sizing.SmoothFlawCels(flaw, adjacency);
        for (int i = 0; i < g.n; ++i) {
            const double got = *sizing.nodeCels.Lookup(i + 1);
            if (!std::isfinite(best[i])) {
                EXPECT_EQ(got, -1.0);  // no known size reaches it
                continue;
            }
            EXPECT_GE(got, best[i] * (1.0 - 1e-12)) << "trial " << trial << " node " << i;
            EXPECT_LE(got, best[i] * std::pow(1.0102, hops[i])) << "trial " << trial << " node " << i;
        }
    }
    EXPECT_GE(valid, 100);
}

TEST(SmoothFlawCels, UnknownSizesTakeTheFirstCandidate)
{
    Flaw flaw;
    for (int i = 1; i <= 3; ++i) flaw.vertices.Insert(i, Vec3D(i, 0, 0));
    MeshEdgeNodes sizing;
    MeshEdgeNodes::AdjTable adjacency;
    adjacency.Insert(1, List<MeshEdgeNodes::AdjEdge>{{2, 1.0, false}});
    adjacency.Insert(2, List<MeshEdgeNodes::AdjEdge>{{1, 1.0, false}});
    adjacency.Insert(3, List<MeshEdgeNodes::AdjEdge>{});
    sizing.nodeCels.Insert(1, -1.0);
    sizing.nodeCels.Insert(2, 0.2);
    sizing.nodeCels.Insert(3, -1.0);
    sizing.SmoothFlawCels(flaw, adjacency);
    EXPECT_NEAR(*sizing.nodeCels.Lookup(1), 0.7 / 1.5, 1e-15);
    EXPECT_EQ(*sizing.nodeCels.Lookup(2), 0.2);
    EXPECT_EQ(*sizing.nodeCels.Lookup(3), -1.0);  // no neighbour: stays unknown

    // A flaw without nodes runs no sweep.
    Flaw empty;
    EXPECT_EQ(sizing.SmoothFlawCels(empty, adjacency), 0);
}

TEST(SmoothCurveEndCels, GradesOverChordsSkippingCopiesAndClosedCurves)
{
    SolidModel model;
    MeshEdgeNodes sizing;
    sizing.solid = &model;
    NodeTable nodes;
    nodes.Insert(1, Vec3D(0, 0, 0));
    nodes.Insert(2, Vec3D(1, 0, 0));
    nodes.Insert(3, Vec3D(0, 1, 0));
    nodes.Insert(4, Vec3D(0, 2, 0));
    sizing.nodeCels.Insert(1, 0.1);
    sizing.nodeCels.Insert(2, 5.0);
    sizing.nodeCels.Insert(3, 5.0);   // a copy of 1
    sizing.nodeCels.Insert(4, 10.0);  // 1.0 from node 3
    auto curve = [&](int id, int a, int b) {
        MeshEdgeNodes::EdgeData data;
        data.celSegs.Append(MakeSeg(id, a, b, 0.0, 1.0, -7.0, -7.0));
        sizing.edgeData.Insert(id, data);
    };
    curve(1, 1, 2);
    curve(2, 1, 3);  // from a vertex to its copy
    curve(3, 3, 4);
    curve(4, 4, 4);  // closed
    VertexCopyTable copies;
    copies.Insert(1, List<int>{3});
    copies.Insert(3, List<int>{1});
    sizing.SmoothCurveEndCels(true, 1.5, nodes, copies);
    EXPECT_NEAR(*sizing.nodeCels.Lookup(2), 0.4, 1e-15);  // (0.1 + 0.5) / 1.5
    EXPECT_EQ(*sizing.nodeCels.Lookup(1), 0.1);
    EXPECT_EQ(*sizing.nodeCels.Lookup(3), 5.0);            // the copy does not constrain it
    EXPECT_NEAR(*sizing.nodeCels.Lookup(4), 5.0 + 0.5 / 1.5, 1e-14);
    const Seg& s = sizing.edgeData.Lookup(3)->celSegs[0];
    EXPECT_EQ(s.celStart, 5.0);
    EXPECT_EQ(s.celEnd, *sizing.nodeCels.Lookup(4));

    // Without skipping, the copy is graded from vertex 1 across its chord of 1.0.
    sizing.SmoothCurveEndCels(false, 1.5, nodes, copies);
    EXPECT_NEAR(*sizing.nodeCels.Lookup(3), 0.4, 1e-15);
}

// Control points of a facet's geometry, which the sizes never read.
const Vec3D kNoGeometry[10] = {};

// --- Flaw node sizes ------------------------------------------------------------------------------

// Two triangles over a unit square (1, 2, 3, 4) plus node 5 on no facet; positions also in the
// node table.
Flaw SquareFlaw(NodeTable& nodes)
{
    Flaw flaw;
    const Vec3D p[5] = {Vec3D(0, 0, 0), Vec3D(2, 0, 0), Vec3D(2, 1, 0), Vec3D(0, 1, 0), Vec3D(5, 5, 5)};
    for (int i = 0; i < 5; ++i) {
        flaw.vertices.Insert(i + 1, p[i]);
        nodes.Insert(i + 1, p[i]);
    }
    flaw.AddFacet(1, 2, 3, kNoGeometry);
    flaw.AddFacet(1, 3, 4, kNoGeometry);
    return flaw;
}

TEST(SetFlawCels, ShortestEdgeThenSizeDataThenSmoothing)
{
    NodeTable nodes;
    Flaw flaw = SquareFlaw(nodes);
    MeshEdgeNodes sizing;
    sizing.SetFlawCels(flaw, nodes, false);
    // Shortest edges: 1 at every corner; the smoothing cannot lower them (G >= 1 there).
    for (int n = 1; n <= 4; ++n) EXPECT_EQ(*sizing.nodeCels.Lookup(n), 1.0) << n;
    // Node 5 lies on no facet: it has no edge to take a size from, and is given the floor.
    EXPECT_EQ(*sizing.nodeCels.Lookup(5), sizing.celFloor);

    // A smaller per-node size replaces the edge size and spreads; a larger one does nothing.
    flaw.vertexSizes.Insert(1, 0.1);
    flaw.vertexSizes.Insert(3, 7.0);
    // Size points are used only with per-node sizes; node 2 sits on this one.
    // One size point gives 0.9 everywhere before the smoothing.
    flaw.pointSizes.Append({Vec3D(2, 0, 0), 0.9});
    MeshEdgeNodes sized;
    sized.SetFlawCels(flaw, nodes, false);
    EXPECT_EQ(*sized.nodeCels.Lookup(1), 0.1);
    EXPECT_NEAR(*sized.nodeCels.Lookup(2), G(0.1, 2.0, 1.5), 1e-12);           // 0.7333 from node 1
    EXPECT_NEAR(*sized.nodeCels.Lookup(4), (0.5 + 0.1) / 1.5, 1e-12);          // edge 1-4 of length 1
    EXPECT_NEAR(*sized.nodeCels.Lookup(3), G(0.1, std::sqrt(5.0), 1.5), 1e-12);  // 0.812 < 0.9

    // Per-node sizes without size points: step 6.2 has nothing to interpolate, nothing is zero.
    flaw.pointSizes.Clear();
    MeshEdgeNodes noPoints;
    noPoints.SetFlawCels(flaw, nodes, false);
    EXPECT_EQ(*noPoints.nodeCels.Lookup(1), 0.1);
    EXPECT_NEAR(*noPoints.nodeCels.Lookup(2), G(0.1, 2.0, 1.5), 1e-12);
    for (int n = 1; n <= 5; ++n) EXPECT_GT(*noPoints.nodeCels.Lookup(n), 0.0);
}

TEST(SetFlawCels, SizePointsByInverseSquaredDistance)
{
    NodeTable nodes;
    Flaw flaw = SquareFlaw(nodes);
    flaw.vertexSizes.Insert(3, 7.0);  // no smaller than the edges, but switches the points on
    flaw.pointSizes.Append({Vec3D(2, 0, 0), 0.9});  // on node 2
    flaw.pointSizes.Append({Vec3D(0, 1, 0), 0.5});  // on node 4
    MeshEdgeNodes sizing;
    sizing.SetFlawCels(flaw, nodes, false);
    EXPECT_NEAR(*sizing.nodeCels.Lookup(4), 0.5, 1e-9);                             // on a point
    EXPECT_NEAR(*sizing.nodeCels.Lookup(1), (0.25 * 0.9 + 1.0 * 0.5) / 1.25, 1e-12);  // d = 2 and 1
    EXPECT_NEAR(*sizing.nodeCels.Lookup(3), (1.0 * 0.9 + 0.25 * 0.5) / 1.25, 1e-12);  // d = 1 and 2
    // Node 2 takes 0.9 from its point, then the smoothing lowers it from node 3 across 1.0.
    EXPECT_NEAR(*sizing.nodeCels.Lookup(2), G(0.82, 1.0, 1.5), 1e-9);
}

TEST(SetFlawCels, UnknownAndZeroSizesAreRepairedOnce)
{
    NodeTable nodes;
    Flaw flaw = SquareFlaw(nodes);
    // Flaw sizes asked for but none given: all -1 until the repair takes the shortest edges.
    MeshEdgeNodes sizing;
    sizing.SetFlawCels(flaw, nodes, true);
    for (int n = 1; n <= 4; ++n) EXPECT_EQ(*sizing.nodeCels.Lookup(n), 1.0) << n;
    EXPECT_GT(*sizing.nodeCels.Lookup(5), 0.0);

    // Two flaw nodes at one place: the zero-length edge gives no zero size.
    Flaw twin;
    NodeTable twinNodes;
    const Vec3D p[4] = {Vec3D(0, 0, 0), Vec3D(0, 0, 0), Vec3D(1, 0, 0), Vec3D(0, 1, 0)};
    for (int i = 0; i < 4; ++i) {
        twin.vertices.Insert(i + 1, p[i]);
        twinNodes.Insert(i + 1, p[i]);
    }
    twin.AddFacet(1, 2, 3, kNoGeometry);
    twin.AddFacet(2, 4, 3, kNoGeometry);
    MeshEdgeNodes zero;
    zero.SetFlawCels(twin, twinNodes, false);
    for (int n = 1; n <= 4; ++n) EXPECT_GT(*zero.nodeCels.Lookup(n), 0.0) << n;
}

// --- Model vertex sizes ---------------------------------------------------------------------------

TEST(SetVertexCels, FacesTemplatesAndCopies)
{
    // Vertex 1 shared by a triangle of perimeter 3 (mean edge 1.0) and one of perimeter 6.
    SolidModel model;
    AddVertex(model, 1, Vec3D(0, 0, 0));
    AddVertex(model, 2, Vec3D(3.0 / 3.0, 0, 0));
    AddVertex(model, 5, Vec3D(9, 9, 9));  // a model vertex on no face
    AddVertex(model, 6, Vec3D(8, 9, 9));  // its copy, not a model vertex
    model.topoVertices.Remove(6);
    NodeTable nodes;
    // Equilateral triangles of sides 1 and 2 sharing vertex 1.
    const Vec3D q[5] = {Vec3D(0, 0, 0), Vec3D(1, 0, 0), Vec3D(0.5, std::sqrt(0.75), 0), Vec3D(-2, 0, 0),
                        Vec3D(-1, -std::sqrt(3.0), 0)};
    const int ids[5] = {1, 2, 3, 4, 7};
    for (int i = 0; i < 5; ++i) {
        nodes.Insert(ids[i], q[i]);
        if (i > 0) AddVertex(model, ids[i], q[i]);
    }
    const int t1[3] = {1, 2, 3};
    const int t2[3] = {1, 4, 7};
    const Vec3D c1[3] = {q[0], q[1], q[2]};
    const Vec3D c2[3] = {q[0], q[3], q[4]};
    model.AddTriangle(1, 1, 0, -1, t1, c1, false);
    model.AddTriangle(2, 1, 0, -1, t2, c2, false);
    nodes.Insert(5, Vec3D(9, 9, 9));
    nodes.Insert(6, Vec3D(8, 9, 9));

    // The second template prescribes 0.4 for vertex 4, the first nothing.
    TemplateTable templates;
    auto plain = std::make_unique<FrontTemplate>(List<List<Vec3D>>{}, 1.0);
    auto prescribing = std::make_unique<FrontTemplate>(List<List<Vec3D>>{}, 1.0);
    Template3D::NodeRecord record;
    record.size = 0.4;
    prescribing->nodes.Insert(77, record);
    prescribing->nodeOfGlobal.Insert(4, UPair<int>{77, 0});
    templates.Insert(1, std::move(plain));
    templates.Insert(2, std::move(prescribing));

    VertexCopyTable copies;
    copies.Insert(5, List<int>{6});
    copies.Insert(6, List<int>{5});
    MeshEdgeNodes sizing;
    sizing.solid = &model;
    sizing.nodeCels.Insert(6, 2.0);
    sizing.SetVertexCels(nodes, copies, templates);
    EXPECT_NEAR(*sizing.nodeCels.Lookup(1), 0.9 * (1.0 + 2.0) / 2.0, 1e-12);
    EXPECT_NEAR(*sizing.nodeCels.Lookup(2), 0.9, 1e-12);
    EXPECT_EQ(*sizing.nodeCels.Lookup(4), 0.4);
    // Vertex 5 is on no face: count 0; it takes its copy's size (step 5).
    EXPECT_EQ(*sizing.nodeCels.Lookup(5), 2.0);
}

TEST(SetVertexCels, DuplicatedVertexSharesTheMeanWithItsCopy)
{
    SolidModel model;
    const Vec3D q[3] = {Vec3D(0, 0, 0), Vec3D(1, 0, 0), Vec3D(0.5, std::sqrt(0.75), 0)};
    NodeTable nodes;
    for (int i = 0; i < 3; ++i) {
        AddVertex(model, i + 1, q[i]);
        nodes.Insert(i + 1, q[i]);
    }
    const int t[3] = {1, 2, 3};
    model.AddTriangle(1, 1, 0, -1, t, q, false);
    nodes.Insert(9, q[0]);
    VertexCopyTable copies;
    copies.Insert(1, List<int>{9});
    MeshEdgeNodes sizing;
    sizing.solid = &model;
    sizing.nodeCels.Insert(9, 2.0);  // the copy is not a model vertex and already has a size
    // Face value of vertex 1: 0.9 x 3 / 3 = 0.9; with a face of mean 10/9 it would be 1.0.
    const double scale = 1.0 / 0.9;
    for (int i = 0; i < 3; ++i) nodes.Insert(i + 1, q[i] * scale);
    sizing.SetVertexCels(nodes, copies, TemplateTable());
    EXPECT_NEAR(*sizing.nodeCels.Lookup(1), 1.5, 1e-12);
    EXPECT_NEAR(*sizing.nodeCels.Lookup(9), 1.5, 1e-12);
}

TEST(LimitVertexCels, ChordRulesNeverRaiseNorStoreZero)
{
    MeshEdgeNodes sizing;
    MeshEdgeNodes::AdjTable chords;
    IdSet set;
    auto vertex = [&](int v, List<MeshEdgeNodes::AdjEdge> list, double cel) {
        set.Insert(v);
        chords.Insert(v, list);
        if (cel > 0.0) sizing.nodeCels.Insert(v, cel);
    };
    vertex(1, {{2, 1.0, false}, {3, 12.0, false}}, 100.0);  // ratio >= 10: the mean
    vertex(2, {{1, 1.0, false}, {3, 9.0, false}}, 100.0);   // else the shortest
    vertex(3, {{1, 12.0, false}}, 2.0);                     // never raised
    vertex(4, {{4, 0.0, false}, {4, 0.0, false}}, 3.0);     // only a closed curve: ignored
    vertex(5, {{6, 0.0, false}}, 4.0);                      // zero chord: keeps its size
    vertex(6, {{5, 0.0, false}, {1, 2.0, false}}, -1.0);    // zero and 2.0: infinite ratio, the mean
    vertex(7, {{5, 0.0, false}}, -1.0);                     // zero only, no size yet
    sizing.LimitVertexCels(set, chords);
    EXPECT_EQ(*sizing.nodeCels.Lookup(1), 6.5);
    EXPECT_EQ(*sizing.nodeCels.Lookup(2), 1.0);
    EXPECT_EQ(*sizing.nodeCels.Lookup(3), 2.0);
    EXPECT_EQ(*sizing.nodeCels.Lookup(4), 3.0);
    EXPECT_EQ(*sizing.nodeCels.Lookup(5), 4.0);
    EXPECT_EQ(*sizing.nodeCels.Lookup(6), 1.0);
    EXPECT_EQ(*sizing.nodeCels.Lookup(7), sizing.celFloor);
}

// --- Curve set-up ---------------------------------------------------------------------------------

TEST(InitCurveSegments, FixedMarkAndFlags)
{
    SolidModel model;
    for (int v = 1; v <= 8; ++v) AddVertex(model, v, Vec3D(v, 0, 0));
    AddCurve(model, 1, 1, 2);            // one boundary segment, both ends marked: fixed
    AddCurve(model, 2, 1, 3, 2, 500);    // two segments: not fixed
    AddCurve(model, 3, 4, 5, 2, 600);    // pair in the fixed-pair table: fixed
    AddCurve(model, 4, 6, 7, 3, 900);    // duplicated ends and last piece, first reference not
    AddCurve(model, 5, 6, 8, 2, 700);    // duplicated ends and inner node
    AddCurve(model, 6, 1, 6, 1);         // one end duplicated only
    model.vertexMarks.Insert(1, 1);
    model.vertexMarks.Insert(2, 2);
    model.vertexMarks.Insert(3, 4);      // only the special mark
    Dict<UPair<int>, int> fixedPairs;
    fixedPairs.Insert(UPair<int>{4, 5}, 1);
    Dict<int, List<int>> links;
    links.Insert(6, List<int>{1});
    links.Insert(8, List<int>{1});
    VertexCopyTable copies;
    for (const int v : {6, 7, 8, 700, 901}) copies.Insert(v, List<int>{v + 1000});

    MeshEdgeNodes sizing;
    sizing.solid = &model;
    for (int v = 1; v <= 8; ++v) sizing.nodeCels.Insert(v, 0.1 * v);
    sizing.InitCurveSegments(fixedPairs, links, copies);
    sizing.InitCurveSegments(fixedPairs, links, copies);  // twice: still one segment each
    ASSERT_EQ(sizing.edgeData.Count(), 6);
    for (auto it = sizing.edgeData.Begin(); it.Valid(); it.Next()) {
        ASSERT_EQ(it.Value().celSegs.Count(), 1);
        const Seg& s = it.Value().celSegs[0];
        EXPECT_EQ(s.tStart, 0.0);
        EXPECT_EQ(s.tEnd, 1.0);
        EXPECT_EQ(s.edge, it.Key());
        EXPECT_EQ(s.celStart, 0.1 * s.startNode);
        EXPECT_EQ(s.celEnd, 0.1 * s.endNode);
    }
    auto seg = [&](int c) { return sizing.edgeData.Lookup(c)->celSegs[0]; };
    auto flags = [&](int c) { return sizing.edgeData.Lookup(c)->flags; };
    EXPECT_TRUE(seg(1).fixed);
    EXPECT_FALSE(seg(2).fixed);
    EXPECT_TRUE(seg(3).fixed);
    EXPECT_EQ(seg(2).curveRef1, 500);
    EXPECT_EQ(seg(2).curveRef2, 500);
    EXPECT_EQ(flags(1), 0);
    EXPECT_EQ(flags(4), 0);
    EXPECT_EQ(flags(5), 3 + 4 + 8 + 16);
    EXPECT_EQ(flags(6), 0);       // no boundary segment has both nodes duplicated
}

// --- Front-crossing refinement -----------------------------------------------------------------

// A model with straight curves of length `length` along x, one per id, ends numbered 2 id - 1 and
// 2 id, and the sizing object with one segment of the given CELs on each.
struct CurveFixture {
    SolidModel model;
    MeshEdgeNodes sizing;
    NodeTable nodes;

    void Curve(int id, const Vec3D& a, const Vec3D& b, double c0, double c1, int flags = 0, int pieces = 1)
    {
        const int s = 2 * id - 1;
        const int e = 2 * id;
        if (!model.vertices.Contains(s)) AddVertex(model, s, a);
        if (!model.vertices.Contains(e)) AddVertex(model, e, b);
        nodes.Insert(s, a);
        nodes.Insert(e, b);
        AddCurve(model, id, s, e, pieces, 1000 * id);
        MeshEdgeNodes::EdgeData data;
        data.flags = flags;
        data.celSegs.Append(MakeSeg(id, s, e, 0.0, 1.0, c0, c1));
        sizing.edgeData.Insert(id, data);
        sizing.nodeCels.Insert(s, c0);
        sizing.nodeCels.Insert(e, c1);
        sizing.solid = &model;
    }
    const List<Seg>& Segs(int id) { return sizing.edgeData.Lookup(id)->celSegs; }
};

TEST(FrontRefineRequest, LayersAndRatios)
{
    CurveFixture f;
    f.Curve(1, Vec3D(0, 0, 0), Vec3D(1, 0, 0), 0.4, 0.4);
    const BSpline3D& line = *f.model.topoEdges.Lookup(1)->spline;
    const MeshEdgeNodes::EdgeData& data = *f.sizing.edgeData.Lookup(1);
    List<double> params, ratios;
    // e = b = 0.1: m = max(1, ln 1.15 / ln 2.5 - 1) = 1, g = 1: ratio 0.4 / 0.1.
    f.sizing.FrontRefineRequest(Vec3D(0.5, 0.1, 0), 0.1, 2.5, data, line, params, ratios);
    ASSERT_EQ(params.Count(), 1);
    EXPECT_NEAR(params[0], 0.5, 1e-9);
    EXPECT_NEAR(ratios[0], 4.0, 1e-9);
    // Near the curve's ends nothing is asked.
    f.sizing.FrontRefineRequest(Vec3D(0.004, 0.1, 0), 0.1, 2.5, data, line, params, ratios);
    f.sizing.FrontRefineRequest(Vec3D(0.996, 0.1, 0), 0.1, 2.5, data, line, params, ratios);
    EXPECT_EQ(params.Count(), 1);
    // e = 10 b: the allowed CEL is b / 0.475^(m - 1) with m = ln 16 / ln 2.5 - 1.
    f.sizing.FrontRefineRequest(Vec3D(0.5, 0.01 * 10, 0), 0.01, 2.5, data, line, params, ratios);
    const double m = std::log(16.0) / std::log(2.5) - 1.0;
    ASSERT_EQ(params.Count(), 2);
    EXPECT_NEAR(ratios[1], 0.4 / (0.01 / std::pow(0.475, m - 1.0)), 1e-9);
    // A curve already as fine as asked: no request.
    CurveFixture fine;
    fine.Curve(1, Vec3D(0, 0, 0), Vec3D(1, 0, 0), 0.1, 0.1);
    List<double> p2, r2;
    fine.sizing.FrontRefineRequest(Vec3D(0.5, 0.1, 0), 0.1, 2.5, *fine.sizing.edgeData.Lookup(1),
                                   *fine.model.topoEdges.Lookup(1)->spline, p2, r2);
    EXPECT_EQ(p2.Count(), 0);
}

TEST(ApplyFrontRefinement, SplitsKeepOffTheEndsAndReRate)
{
    CurveFixture f;
    f.Curve(1, Vec3D(0, 0, 0), Vec3D(1, 0, 0), 1.0, 1.0);
    f.Curve(2, Vec3D(0, 1, 0), Vec3D(1, 1, 0), 1.0, 1.0);
    f.Curve(3, Vec3D(0, 2, 0), Vec3D(0.15, 2, 0), 1.0, 1.0);
    List<int> ids{1, 2, 3};
    List<List<double>> params{List<double>{0.05}, List<double>{0.5, 0.5}, List<double>{0.5}};
    List<List<double>> ratios{List<double>{10.0}, List<double>{2.0, 4.0}, List<double>{10.0}};
    int next = 50;
    f.sizing.ApplyFrontRefinement(ids, params, ratios, next);
    // Request (0.05, 10) wants 0.1 there; a node must stay one target length off the end.
    ASSERT_EQ(f.Segs(1).Count(), 2);
    EXPECT_NEAR(f.Segs(1)[0].tEnd, 0.1, 1e-12);
    EXPECT_NEAR(f.Segs(1)[0].celEnd, 0.1, 1e-12);
    EXPECT_EQ(f.Segs(1)[0].endNode, 50);
    EXPECT_EQ(f.Segs(1)[1].startNode, 50);
    EXPECT_EQ(f.Segs(1)[1].celStart, f.Segs(1)[0].celEnd);
    EXPECT_EQ(f.Segs(1)[0].startNode, 1);
    EXPECT_EQ(f.Segs(1)[1].endNode, 2);
    // The larger ratio is placed; the other is met by the new profile and dropped.
    ASSERT_EQ(f.Segs(2).Count(), 2);
    EXPECT_NEAR(f.Segs(2)[0].celEnd, 0.25, 1e-12);
    EXPECT_EQ(f.Segs(2)[0].endNode, 51);
    // A segment shorter than two target lengths is not split.
    EXPECT_EQ(f.Segs(3).Count(), 1);
    EXPECT_EQ(next, 52);
    EXPECT_EQ(params[1].Count(), 0);
}

TEST(ApplyFrontRefinement, CoincidentCurvesTakeTheProcessedPattern)
{
    CurveFixture f;
    f.Curve(1, Vec3D(0, 0, 0), Vec3D(10, 0, 0), 4.0, 4.0);
    f.Curve(2, Vec3D(10, 0, 0), Vec3D(0, 0, 0), 4.0, 4.0, 1);  // reversed twin, flags set
    f.Curve(3, Vec3D(0, 0, 0), Vec3D(10, 0, 0), 4.0, 4.0, 0);  // flags 0: never copied
    AddTwin(f.model, 2, -1);
    AddTwin(f.model, 3, 1);
    List<int> ids{1, 2, 3};
    List<List<double>> params{List<double>{0.2, 0.5, 0.8}, List<double>{0.5}, List<double>{}};
    List<List<double>> ratios{List<double>{8.0, 40.0, 8.0}, List<double>{2.0}, List<double>{}};
    int next = 100;
    f.sizing.ApplyFrontRefinement(ids, params, ratios, next);
    const List<Seg>& a = f.Segs(1);
    const List<Seg>& b = f.Segs(2);
    ASSERT_EQ(a.Count(), 4);
    ASSERT_EQ(b.Count(), 4);
    EXPECT_EQ(b[0].startNode, 3);
    EXPECT_EQ(b[3].endNode, 4);
    for (int j = 0; j < 4; ++j) {
        const Seg& src = a[3 - j];
        EXPECT_NEAR(b[j].tStart, 1.0 - src.tEnd, 1e-15);
        EXPECT_NEAR(b[j].tEnd, 1.0 - src.tStart, 1e-15);
        EXPECT_EQ(b[j].celStart, src.celEnd);
        EXPECT_EQ(b[j].celEnd, src.celStart);
        if (j > 0) {
            EXPECT_EQ(b[j].startNode, b[j - 1].endNode);
        }
    }
    EXPECT_EQ(next, 100 + 3 + 3);  // three splits, three new inner nodes for the copy
    EXPECT_EQ(f.Segs(3).Count(), 1);
}

TEST(FindFrontCrossings, FixedAndDuplicatedCurvesAreSkipped)
{
    CurveFixture f;
    f.Curve(1, Vec3D(0, 0.1, 0), Vec3D(10, 0.1, 0), 2.0, 2.0);
    f.Curve(2, Vec3D(0, 0.2, 0), Vec3D(10, 0.2, 0), 2.0, 2.0, 1 | 2);  // ends on a duplicated vertex
    f.Curve(3, Vec3D(0, 0.3, 0), Vec3D(10, 0.3, 0), 2.0, 2.0);
    f.sizing.edgeData.Lookup(3)->celSegs[0].fixed = true;
    f.Curve(4, Vec3D(0, 0.4, 0), Vec3D(10, 0.4, 0), 2.0, 2.0);
    IdSet unrefined;
    unrefined.Insert(7);
    unrefined.Insert(8);
    TemplateTable templates;
    templates.Insert(1, std::make_unique<FrontTemplate>(List<List<Vec3D>>{StraightFront(2, 8, 0.05)}, 0.05));
    List<int> ids;
    List<List<double>> params, ratios;
    f.sizing.FindFrontCrossings(true, Vec3D(), 1.0, 2.5, templates, ids, params, ratios, unrefined);
    ASSERT_EQ(ids.Count(), 1);
    EXPECT_EQ(ids[0], 1);
    EXPECT_EQ(params[0].Count(), 20);  // every sample of the one front asks
    // No templates: nothing.
    List<int> none;
    List<List<double>> p2, r2;
    f.sizing.FindFrontCrossings(true, Vec3D(), 1.0, 2.5, TemplateTable(), none, p2, r2, unrefined);
    EXPECT_EQ(none.Count(), 0);
}

TEST(GetFrontCurves, SizesFromTheSecondEdgeAndShortFronts)
{
    MeshEdgeNodes sizing;
    TemplateTable templates;
    // d = r0 gives r0; d = 3 r0 with growth 2.5 gives 6 r0; a two-point front uses its edge.
    templates.Insert(1, std::make_unique<FrontTemplate>(
                            List<List<Vec3D>>{StraightFront(0, 1, 0.1), StraightFront(0, 3, 0.3, 1.0),
                                              List<Vec3D>{Vec3D(0, 5, 0), Vec3D(0.2, 5, 0)},
                                              List<Vec3D>{Vec3D(0, 6, 0)}},
                            0.1));
    List<BSpline3D> curves;
    List<double> sizes;
    sizing.GetFrontCurves(2.5, 0.85, templates, curves, sizes);
    ASSERT_EQ(curves.Count(), 3);  // the one-point front gives none
    EXPECT_NEAR(sizes[0], 0.1, 1e-12);
    EXPECT_NEAR(sizes[1], 0.6, 1e-12);
    EXPECT_NEAR(sizes[2], (0.2 - 0.1) * 2.5 + 0.1, 1e-12);
    // The middle 85 % of the front.
    EXPECT_NEAR(curves[0].Evaluate(0.0).x, 0.075, 1e-3);  // the re-spacing moves it slightly
    EXPECT_NEAR(curves[0].Evaluate(1.0).x, 0.925, 1e-3);
}

// --- Boundary nodes and crack mouth ------------------------------------------------------------

TEST(RefineAtBoundaryNodes, SplitsOnlyWhereTheBoundaryMeshWasFiner)
{
    CurveFixture f;
    f.Curve(1, Vec3D(0, 0, 0), Vec3D(5, 0, 0), 10.0, 10.0, 0, 5);  // five pieces of 1.0
    f.Curve(2, Vec3D(0, 1, 0), Vec3D(2, 1, 0), 10.0, 10.0, 0, 2);  // two pieces: never
    f.Curve(3, Vec3D(0, 2, 0), Vec3D(5, 2, 0), 10.0, 10.0, 0, 5);  // has a twin: never
    f.Curve(4, Vec3D(0, 3, 0), Vec3D(5, 3, 0), 1.05, 1.05, 0, 5);  // profile not 1.1 x finer
    AddTwin(f.model, 3, 4);
    f.sizing.RefineAtBoundaryNodes(IdSet());
    const List<Seg>& a = f.Segs(1);
    ASSERT_EQ(a.Count(), 2);
    EXPECT_NEAR(a[0].tEnd, 0.4, 1e-15);
    EXPECT_EQ(a[0].celEnd, 1.0);
    EXPECT_EQ(a[0].endNode, 1001);  // the boundary node itself
    EXPECT_EQ(a[1].startNode, 1001);
    EXPECT_EQ(f.Segs(2).Count(), 1);
    EXPECT_EQ(f.Segs(3).Count(), 1);
    EXPECT_EQ(f.Segs(4).Count(), 1);
}

TEST(CoarsenCrackMouth, MiddleNodeAndGradingOfNearbyCurves)
{
    CurveFixture f;
    f.Curve(1, Vec3D(0, 0, 0), Vec3D(10, 0, 0), 1.0, 1.0);
    f.model.vertices.Lookup(1)->flags = 0x200;
    f.model.vertices.Lookup(2)->flags = 0x200;
    f.Curve(2, Vec3D(0, 1, 0), Vec3D(10, 1, 0), 1.0, 1.0);  // one end flagged only
    f.model.vertices.Lookup(3)->flags = 0x200;
    f.Curve(3, Vec3D(5, 3, -50), Vec3D(5, 3, 50), 40.0, 40.0);  // passes 3 from the middle node
    int next = 500;
    f.sizing.CoarsenCrackMouth(f.nodes, IdSet(), next);
    // Half chord 5 from CEL 1: C grows 1.5, 2.25, 3.375; at 3.375 the first interval falls
    // below 0.6 of the second (counts 4, q = 2.375).
    const List<Seg>& a = f.Segs(1);
    ASSERT_EQ(a.Count(), 2);
    EXPECT_EQ(a[0].endNode, 500);
    EXPECT_NEAR(a[0].tEnd, 0.5, 1e-15);
    EXPECT_NEAR(a[0].celEnd, 3.375, 1e-12);
    EXPECT_NEAR(*f.sizing.nodeCels.Lookup(500), 3.375, 1e-12);
    EXPECT_EQ(f.Segs(2).Count(), 1);  // curve 2 lies 1.0 away but graded CEL is above its own
    // Curve 3 is split at its closest point with G(3.375, 3, 2.5).
    const List<Seg>& c = f.Segs(3);
    ASSERT_EQ(c.Count(), 2);
    EXPECT_NEAR(c[0].tEnd, 0.5, 1e-6);
    EXPECT_NEAR(c[0].celEnd, G(3.375, 3.0, 2.5), 1e-9);
    EXPECT_EQ(c[0].endNode, 501);
    EXPECT_EQ(next, 502);
}

TEST(CoarsenCrackMouth, QualifyingFlagsAndEndAdjustments)
{
    CurveFixture f;
    // Along duplicated vertices, neither end copied: qualifies without vertex flags.
    f.Curve(1, Vec3D(0, 0, 0), Vec3D(10, 0, 0), 1.0, 1.0, MeshEdgeNodes::ALONG_COPIES);
    // Start copied, only the end linked, ends not flagged: does not qualify.
    f.Curve(2, Vec3D(0, -20, 0), Vec3D(10, -20, 0), 1.0, 1.0,
            MeshEdgeNodes::ALONG_COPIES | MeshEdgeNodes::START_COPIED | MeshEdgeNodes::END_LINKED);
    // Its closest point to the middle node (5, 0, 0) lies in the first tenth: only its start
    // CEL changes.
    f.Curve(3, Vec3D(4.6, 3, 0), Vec3D(9.6, 3, 0), 40.0, 40.0);
    // Fixed: never touched.
    f.Curve(4, Vec3D(0, 2, 0), Vec3D(10, 2, 0), 40.0, 40.0);
    f.sizing.edgeData.Lookup(4)->celSegs[0].fixed = true;
    int next = 500;
    f.sizing.CoarsenCrackMouth(f.nodes, IdSet(), next);
    ASSERT_EQ(f.Segs(1).Count(), 2);
    EXPECT_NEAR(f.Segs(1)[0].celEnd, 3.375, 1e-12);
    EXPECT_EQ(f.Segs(2).Count(), 1);
    ASSERT_EQ(f.Segs(3).Count(), 1);
    EXPECT_NEAR(f.Segs(3)[0].celStart, G(3.375, 3.0, 2.5), 1e-9);
    EXPECT_EQ(f.Segs(3)[0].celEnd, 40.0);
    EXPECT_EQ(f.Segs(4).Count(), 1);
    EXPECT_EQ(f.Segs(4)[0].celStart, 40.0);
    EXPECT_EQ(next, 501);
}

// --- Curve CEL driver ------------------------------------------------------------------------------

TEST(SpreadVertexCels, CopyGroupsFlawGradingAndSizePoints)
{
    SolidModel model;
    const Vec3D p[4] = {Vec3D(0, 0, 0), Vec3D(2.5, 0, 0), Vec3D(0, 11, 0), Vec3D(0, 12, 0)};
    MeshEdgeNodes sizing;
    sizing.solid = &model;
    for (int i = 0; i < 4; ++i) {
        AddVertex(model, i + 1, p[i]);
        sizing.nodeCels.Insert(i + 1, 5.0);
    }
    AddVertex(model, 500, Vec3D(100, 100, 100));
    sizing.nodeCels.Insert(500, 0.1);
    Flaw flaw;
    flaw.vertices.Insert(10, Vec3D(2, 0, 0));
    sizing.nodeCels.Insert(10, 1.0);
    // Copy groups: 20 and its copy 21 take the smaller size; 30 and 31 have none.
    VertexCopyTable copies;
    copies.Insert(20, List<int>{21});
    copies.Insert(30, List<int>{31});
    sizing.nodeCels.Insert(20, 3.0);
    sizing.nodeCels.Insert(21, 2.0);
    IdSet ends;
    for (const int v : {20, 30}) ends.Insert(v);
    int next = 300;
    sizing.SpreadVertexCels(copies, ends, flaw, next);
    EXPECT_EQ(next, 501);
    EXPECT_EQ(*sizing.nodeCels.Lookup(20), 2.0);
    EXPECT_EQ(*sizing.nodeCels.Lookup(21), 2.0);
    EXPECT_FALSE(sizing.nodeCels.Contains(30));
    EXPECT_FALSE(sizing.nodeCels.Contains(31));
    EXPECT_NEAR(*sizing.nodeCels.Lookup(1), 1.6, 1e-12);   // 2.0 from the flaw node of CEL 1
    EXPECT_NEAR(*sizing.nodeCels.Lookup(2), 1.3, 1e-12);   // 0.5 from it
    EXPECT_EQ(*sizing.nodeCels.Lookup(3), 5.0);            // 11 away: nothing smaller
    EXPECT_EQ(*sizing.nodeCels.Lookup(500), 0.1);

    // A size point grades with the ratio 0.6667: the candidate shrinks with the distance.
    flaw.pointSizes.Append({Vec3D(0, 10, 0), 0.5});
    sizing.SpreadVertexCels(copies, ends, flaw, next);
    EXPECT_NEAR(*sizing.nodeCels.Lookup(3), (0.5 - 0.3333) / 0.6667, 1e-12);  // 1.0 from the size point
    EXPECT_NEAR(*sizing.nodeCels.Lookup(4), 0.02, 1e-12);  // 2.0 from it: 0.01 x 2.0
    EXPECT_NEAR(*sizing.nodeCels.Lookup(1), 0.1, 1e-12);   // 10 from it: 0.01 x 10
}

TEST(ComputeCurveCels, FlawEndsLimitedThenSmoothed)
{
    CurveFixture f;
    // Curve 1 between flaw nodes 1 and 2 (chord 2.0); curve 2 closed at flaw node 5; curve 3
    // from model vertex 6 at (0, 1, 0) to flaw node 1.
    f.Curve(1, Vec3D(0, 0, 0), Vec3D(2, 0, 0), 5.0, 5.0);
    AddVertex(f.model, 5, Vec3D(50, 0, 0));
    f.nodes.Insert(5, Vec3D(50, 0, 0));
    MeshEdgeNodes::EdgeData closed;
    closed.celSegs.Append(MakeSeg(2, 5, 5, 0.0, 1.0, 4.0, 4.0));
    f.sizing.edgeData.Insert(2, closed);
    f.sizing.nodeCels.Insert(5, 4.0);
    AddVertex(f.model, 6, Vec3D(0, 1, 0));
    f.nodes.Insert(6, Vec3D(0, 1, 0));
    MeshEdgeNodes::EdgeData third;
    third.celSegs.Append(MakeSeg(3, 6, 1, 0.0, 1.0, 5.0, 5.0));
    f.sizing.edgeData.Insert(3, third);
    f.sizing.nodeCels.Insert(6, 5.0);
    Flaw flaw;
    for (const int v : {1, 2, 5}) flaw.vertices.Insert(v, *f.nodes.Lookup(v));
    int next = 10;
    f.sizing.ComputeCurveCels(flaw, VertexCopyTable(), IdSet(), false, f.nodes, IdSet(), TemplateTable(), next);
    // Flaw nodes 1 and 2: limited to their chord; node 5 ends only a closed curve and keeps 4.0.
    EXPECT_EQ(*f.sizing.nodeCels.Lookup(1), 2.0);
    EXPECT_EQ(*f.sizing.nodeCels.Lookup(2), 2.0);
    EXPECT_EQ(*f.sizing.nodeCels.Lookup(5), 4.0);
    // Vertex 6: graded from flaw node 2 at ratio 2.5 (below what node 1 and the smoothing allow).
    EXPECT_NEAR(*f.sizing.nodeCels.Lookup(6), G(2.0, std::sqrt(5.0), 2.5), 1e-12);
    const Seg& s = f.sizing.edgeData.Lookup(3)->celSegs[0];
    EXPECT_EQ(s.celStart, *f.sizing.nodeCels.Lookup(6));
    EXPECT_EQ(s.celEnd, 2.0);
    EXPECT_EQ(f.Segs(1).Count(), 1);
    EXPECT_EQ(next, 10);
}

// --- The whole sequence on a reconstructed box -------------------------------------------------

TEST(EdgeNodeSizing, BoxThroughTheWholeSequence)
{
    // A box of 2 x 3 x 5, two triangles per side grouped, region 0 inside.
    SolidModel model;
    const Vec3D p[9] = {Vec3D(), Vec3D(0, 0, 0), Vec3D(2, 0, 0), Vec3D(2, 3, 0), Vec3D(0, 3, 0),
                        Vec3D(0, 0, 5), Vec3D(2, 0, 5), Vec3D(2, 3, 5), Vec3D(0, 3, 5)};
    const int quads[6][4] = {{1, 4, 3, 2}, {5, 6, 7, 8}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 4, 8, 7}, {4, 1, 5, 8}};
    int face = 1;
    for (const auto& q : quads) {
        const int t1[3] = {q[0], q[1], q[2]};
        const int t2[3] = {q[0], q[2], q[3]};
        const Vec3D c1[3] = {p[q[0]], p[q[1]], p[q[2]]};
        const Vec3D c2[3] = {p[q[0]], p[q[2]], p[q[3]]};
        model.AddTriangle(face, 1, 0, -1, t1, c1, false);
        model.AddTriangle(face + 1, 1, 0, -1, t2, c2, false);
        model.AddFaceGroup(List<int>{face, face + 1}, List<int>{q[0], q[1], q[2], q[3]});
        face += 2;
    }
    model.ReconstructTopology();
    ASSERT_EQ(model.topoEdges.Count(), 12);
    NodeTable nodes;
    for (int v = 1; v <= 8; ++v) nodes.Insert(v, p[v]);

    MeshEdgeNodes sizing;
    sizing.solid = &model;
    sizing.SetVertexCels(nodes, VertexCopyTable(), TemplateTable());
    // Vertex 1 lies on five triangles: two of the 2 x 3 bottom, two of the 2 x 5 side and one
    // of the 3 x 5 side; each gives 0.9 x its perimeter / 3.
    const double bottom = 2 + 3 + std::sqrt(13.0);
    const double front = 2 + 5 + std::sqrt(29.0);
    const double left = 3 + 5 + std::sqrt(34.0);
    const double expected = 0.9 * (2 * bottom + 2 * front + left) / 3.0 / 5.0;
    EXPECT_NEAR(*sizing.nodeCels.Lookup(1), expected, 1e-12);

    sizing.InitCurveSegments(Dict<UPair<int>, int>(), Dict<int, List<int>>(), VertexCopyTable());
    int next = 100;
    Flaw flaw;
    sizing.ComputeCurveCels(flaw, VertexCopyTable(), IdSet(), true, nodes, IdSet(), TemplateTable(), next);
    NodeNumbering numbering;
    numbering.nextMeshId = 1000;
    Dict<int, Vec3D> placed;
    sizing.PlaceCurveNodes(nodes, IdSet(), nullptr, numbering, placed);
    for (auto it = sizing.edgeData.Begin(); it.Valid(); it.Next()) {
        const SolidModel::TopoEdge& edge = *model.topoEdges.Lookup(it.Key());
        const List<MeshEdgeNodes::EdgeNode>& n = it.Value().nodes;
        ASSERT_GE(n.Count(), 2);
        EXPECT_EQ(n[0].t, 0.0);
        EXPECT_EQ(n[-1].t, 1.0);
        EXPECT_EQ(*numbering.nodeOfMesh.Lookup(n[0].node), edge.first);
        EXPECT_EQ(*numbering.nodeOfMesh.Lookup(n[-1].node), edge.second);
        const Vec3D a = p[edge.first];
        const Vec3D b = p[edge.second];
        for (int i = 0; i < n.Count(); ++i) {
            if (i > 0) {
                EXPECT_GT(n[i].t, n[i - 1].t);
            }
            const Vec3D off = n[i].point - a;
            const Vec3D axis = (b - a).Normalized();
            EXPECT_NEAR((off - axis * off.Dot(axis)).Length(), 0.0, 1e-9);  // on the edge
        }
    }
    sizing.SetSurfaceCels(MeshParams(), IdSet());
    for (auto it = sizing.nodeCels.Begin(); it.Valid(); it.Next()) EXPECT_GT(it.Value(), 0.0) << it.Key();
}

// --- Node placement -----------------------------------------------------------------------------

TEST(PlaceCurveNodes, LinearlyGrowingIntervalsThatFillEachSegment)
{
    std::mt19937 rng(99);
    std::uniform_real_distribution<double> cel(0.05, 2.0);
    for (int trial = 0; trial < 50; ++trial) {
        CurveFixture f;
        const double length = 5.0 + trial;
        f.Curve(1, Vec3D(0, 0, 0), Vec3D(length, 0, 0), cel(rng), cel(rng));
        // Two segments: split at 0.3 with a third CEL.
        Seg& whole = f.sizing.edgeData.Lookup(1)->celSegs[0];
        Seg second = whole;
        whole.endNode = 77;
        whole.tEnd = 0.3;
        whole.celEnd = cel(rng);
        second.startNode = 77;
        second.tStart = 0.3;
        second.celStart = whole.celEnd;
        f.sizing.edgeData.Lookup(1)->celSegs.Append(second);
        NodeNumbering numbering;
        numbering.nextMeshId = 1000;
        Dict<int, Vec3D> placed;
        f.sizing.PlaceCurveNodes(f.nodes, IdSet(), nullptr, numbering, placed);
        const List<MeshEdgeNodes::EdgeNode>& nodes = f.sizing.edgeData.Lookup(1)->nodes;
        const List<Seg>& segs = f.Segs(1);
        int at = 0;
        for (const Seg& seg : segs) {
            const int n = MeshEdgeNodes::SegmentCount(length * (seg.tEnd - seg.tStart), seg.celStart, seg.celEnd);
            ASSERT_EQ(nodes[at].t, seg.tStart);
            const double h = nodes[at + 1].t - nodes[at].t;
            double sum = 0.0;
            for (int i = 0; i < n; ++i) {
                const double interval = nodes[at + i + 1].t - nodes[at + i].t;
                EXPECT_GT(interval, 0.0);
                const double expected = n == 1 ? h : h * (1.0 + (seg.celEnd / seg.celStart - 1.0) * i / (n - 1));
                EXPECT_NEAR(interval, expected, 1e-12);
                sum += interval;
            }
            EXPECT_NEAR(sum, seg.tEnd - seg.tStart, 1e-12);
            at += n;
        }
        EXPECT_EQ(at + 1, nodes.Count());
        for (const auto& node : nodes) {
            EXPECT_NEAR((node.point - Vec3D(length * node.t, 0, 0)).Length(), 0.0, 1e-9);
            ASSERT_NE(placed.Lookup(node.node), nullptr);
        }
        EXPECT_EQ(nodes[0].node, *numbering.meshOfNode.Lookup(1));
        EXPECT_EQ(*numbering.nodeOfMesh.Lookup(nodes[-1].node), 2);
    }
}

TEST(PlaceCurveNodes, FixedAndCoincidentCurves)
{
    CurveFixture f;
    f.Curve(1, Vec3D(0, 0, 0), Vec3D(10, 0, 0), 1.0, 2.0);
    f.Curve(2, Vec3D(10, 0, 0), Vec3D(0, 0, 0), 3.0, 1.0);  // runs the other way
    // Curve 2 shares curve 1's end vertices (its start is 1's end).
    for (Seg& s : f.sizing.edgeData.Lookup(2)->celSegs) {
        s.startNode = 2;
        s.endNode = 1;
    }
    f.Curve(3, Vec3D(0, 5, 0), Vec3D(3, 5, 0), 1.0, 1.0);
    f.sizing.edgeData.Lookup(3)->celSegs[0].fixed = true;
    f.Curve(4, Vec3D(0, 6, 0), Vec3D(10, 6, 0), 1.0, 1.0);
    f.Curve(5, Vec3D(0, 6, 0), Vec3D(10, 6, 0), 1.0, 1.0);  // twin of 4 with another segment count
    f.sizing.edgeData.Lookup(5)->celSegs[0].tEnd = 0.5;
    f.sizing.edgeData.Lookup(5)->celSegs.Append(MakeSeg(5, 88, 10, 0.5, 1.0, 1.0, 1.0));
    f.sizing.edgeData.Lookup(5)->celSegs[0].endNode = 88;
    AddTwin(f.model, 1, -2);
    AddTwin(f.model, 2, -1);
    AddTwin(f.model, 4, 5);
    AddTwin(f.model, 5, 4);
    IdSet kept;
    kept.Insert(9);
    NodeNumbering numbering;
    numbering.nextMeshId = 1000;
    Dict<int, Vec3D> placed;
    f.sizing.PlaceCurveNodes(f.nodes, kept, nullptr, numbering, placed);

    // The averaged profile: both ends 2.0 at curve 1's start... (1 + 1) / 2 and (2 + 3) / 2.
    EXPECT_EQ(f.Segs(1)[0].celStart, 1.0);
    EXPECT_EQ(f.Segs(1)[0].celEnd, 2.5);
    EXPECT_EQ(f.Segs(2)[0].celStart, 2.5);
    const List<MeshEdgeNodes::EdgeNode>& a = f.sizing.edgeData.Lookup(1)->nodes;
    const List<MeshEdgeNodes::EdgeNode>& b = f.sizing.edgeData.Lookup(2)->nodes;
    ASSERT_EQ(a.Count(), b.Count());
    const int k = a.Count();
    EXPECT_EQ(k, MeshEdgeNodes::SegmentCount(10.0, 1.0, 2.5) + 1);
    EXPECT_EQ(b[0].node, a[k - 1].node);  // shared end nodes
    EXPECT_EQ(b[k - 1].node, a[0].node);
    for (int i = 0; i < k; ++i) {
        EXPECT_EQ(b[i].point, a[k - 1 - i].point);
        EXPECT_NEAR(b[i].t, 1.0 - a[k - 1 - i].t, 1e-15);
        if (i > 0 && i < k - 1) {
            EXPECT_NE(b[i].node, a[k - 1 - i].node);
        }
    }
    // A fixed single segment: its two end nodes from the node table.
    const List<MeshEdgeNodes::EdgeNode>& c = f.sizing.edgeData.Lookup(3)->nodes;
    ASSERT_EQ(c.Count(), 2);
    EXPECT_EQ(c[0].point, Vec3D(0, 5, 0));
    EXPECT_EQ(c[1].t, 1.0);
    // Twins of different segment counts are noded each on their own; kept node 5 keeps its id.
    const List<MeshEdgeNodes::EdgeNode>& d = f.sizing.edgeData.Lookup(4)->nodes;
    const List<MeshEdgeNodes::EdgeNode>& e = f.sizing.edgeData.Lookup(5)->nodes;
    EXPECT_EQ(d.Count(), 11);
    EXPECT_EQ(e.Count(), 11);
    EXPECT_EQ(e[0].node, 9);
    EXPECT_EQ(d[0].node, *numbering.meshOfNode.Lookup(7));
    EXPECT_NE(d[0].node, 7);
}

// Covers every point with one CEL.
class UniformField : public FaceSizeField {
public:
    explicit UniformField(double cel) : cel_(cel) {}
    bool Lookup(const Vec3D&, double& cel) const override
    {
        cel = cel_;
        return true;
    }

private:
    double cel_;
};

TEST(PlaceCurveNodes, FaceSizeFieldMarchesFromTheSmallerEnd)
{
    CurveFixture f;
    f.Curve(1, Vec3D(0, 0, 0), Vec3D(2, 0, 0), 1.0, 1.0);   // about one CEL per half: one middle node
    f.Curve(2, Vec3D(0, 1, 0), Vec3D(10, 1, 0), 5.0, 5.0);  // the field's 1.0 governs
    UniformField field(1.0);
    NodeNumbering numbering;
    numbering.nextMeshId = 1000;
    Dict<int, Vec3D> placed;
    f.sizing.PlaceCurveNodes(f.nodes, IdSet(), &field, numbering, placed);
    const List<MeshEdgeNodes::EdgeNode>& a = f.sizing.edgeData.Lookup(1)->nodes;
    ASSERT_EQ(a.Count(), 3);
    EXPECT_NEAR(a[1].t, 0.5, 1e-12);
    const List<MeshEdgeNodes::EdgeNode>& b = f.sizing.edgeData.Lookup(2)->nodes;
    ASSERT_EQ(b.Count(), 11);
    for (int i = 0; i < b.Count(); ++i) EXPECT_NEAR(b[i].t, i / 10.0, 1e-12);
}

// --- Surface field and crack proximity ---------------------------------------------------------

// A fan of four triangles round interior node 9 at the origin, corners 1..4 at distance 1 on a
// closed curve of four straight pieces.
struct FanFixture {
    SolidModel model;
    MeshEdgeNodes sizing;

    explicit FanFixture(int mark)
    {
        const Vec3D p[4] = {Vec3D(1, 0, 0), Vec3D(0, 1, 0), Vec3D(-1, 0, 0), Vec3D(0, -1, 0)};
        for (int i = 0; i < 4; ++i) AddVertex(model, i + 1, p[i]);
        AddVertex(model, 9, Vec3D(0, 0, 0));
        SolidModel::TopoFace surface;
        surface.id = 1;
        surface.partner = mark;
        for (int i = 0; i < 4; ++i) {
            const int ids[3] = {9, i + 1, (i + 1) % 4 + 1};
            const Vec3D c[3] = {Vec3D(), p[i], p[(i + 1) % 4]};
            model.AddTriangle(i + 1, 1, 0, -1, ids, c, false);
            model.faceGeometry.Insert(i + 1, TrimmedFace());
            model.faceGeometry.Lookup(i + 1)->vertexIds = List<int>{9, i + 1, (i + 1) % 4 + 1};
            surface.faces.Append(i + 1);
        }
        model.topoFaces.Insert(1, surface);
        for (int i = 0; i < 4; ++i) AddCurve(model, i + 1, i + 1, (i + 1) % 4 + 1);
        sizing.solid = &model;
        for (int i = 0; i < 4; ++i) {
            MeshEdgeNodes::EdgeData data;
            data.celSegs.Append(MakeSeg(i + 1, i + 1, (i + 1) % 4 + 1, 0.0, 1.0, 0.5, 0.5));
            sizing.edgeData.Insert(i + 1, data);
        }
    }
};

TEST(SetSurfaceCels, InteriorStartsAndSpreading)
{
    MeshParams params;
    {
        // Unmarked: node 9's edges have length 1, so it starts at 2.0 and drops to what a curve
        // node of 0.5 one edge away allows at ratio 1.4.
        FanFixture f(-1);
        f.sizing.SetSurfaceCels(params, IdSet());
        EXPECT_NEAR(*f.sizing.nodeCels.Lookup(9), (0.4 * 1.0 + 0.5) / 1.4, 1e-12);
        for (int v = 1; v <= 4; ++v) EXPECT_EQ(*f.sizing.nodeCels.Lookup(v), 0.5);
    }
    {
        // Marked, no spreading possible (ratio giving more than 20 x 0.5): start 20 x 0.5.
        FanFixture f(0);
        params.surf_dens_decay_ratio = 1.0;
        f.sizing.SetSurfaceCels(params, IdSet());
        EXPECT_NEAR(*f.sizing.nodeCels.Lookup(9), 0.5, 1e-15);  // ratio 1 passes the size on
        params.surf_dens_decay_ratio = 1.4;
    }
    {
        // A marked surface without curve nodes: no zero sizes reach the mesher.
        FanFixture f(0);
        f.sizing.edgeData.Clear();
        f.model.topoEdges.Clear();
        f.sizing.SetSurfaceCels(params, IdSet());
        for (const int v : {1, 2, 3, 4, 9}) EXPECT_GT(*f.sizing.nodeCels.Lookup(v), 0.0) << v;
    }
}

// One surface (mark given) of two triangles: A, B, C round an edge whose midpoint lies 1.7 from
// the x axis, and three points 1.0 from it on a line; front CEL 0.1 along the x axis.
struct ProximityFixture {
    SolidModel model;
    MeshEdgeNodes sizing;
    TemplateTable templates;

    explicit ProximityFixture(int mark)
    {
        const Vec3D p[6] = {Vec3D(0, 1.7, -4), Vec3D(0, 1.7, 4), Vec3D(0, 100, 0),
                            Vec3D(-1, 1, 0), Vec3D(0, 1, 0), Vec3D(1, 1, 0)};
        const double cels[6] = {0.2, 1.8, 0.5, 10.0, 10.0, 10.0};
        for (int i = 0; i < 6; ++i) {
            AddVertex(model, i + 1, p[i]);
            sizing.nodeCels.Insert(i + 1, cels[i]);
        }
        const int f1[3] = {1, 2, 3};
        const int f2[3] = {4, 5, 6};
        const Vec3D c1[3] = {p[0], p[1], p[2]};
        const Vec3D c2[3] = {p[3], p[4], p[5]};
        model.AddTriangle(1, 1, 0, -1, f1, c1, false);
        model.AddTriangle(2, 1, 0, -1, f2, c2, false);
        SolidModel::TopoFace surface;
        surface.id = 1;
        surface.partner = mark;
        surface.faces = List<int>{1, 2};
        model.topoFaces.Insert(1, surface);
        sizing.solid = &model;
        templates.Insert(1, std::make_unique<FrontTemplate>(List<List<Vec3D>>{StraightFront(-50, 50, 0.1)}, 0.1));
    }
    double Cel(int v) { return *sizing.nodeCels.Lookup(v); }
};

TEST(RefineNearCrackFront, VertexAndEdgeLimits)
{
    ProximityFixture f(-1);
    f.sizing.RefineNearCrackFront(2.0, f.templates);
    // 1.0 from a front of CEL 0.1 at ratio 2: (0.1 + 1.0) / 2; the line's edges and centroid
    // allow no less.
    for (const int v : {4, 5, 6}) EXPECT_NEAR(f.Cel(v), 0.55, 1e-9) << v;
    // Ends of CEL 0.2 and 1.8, midpoint allowing (1.7 + 0.1) / 2 = 0.9 < their mean: both 0.9.
    EXPECT_NEAR(f.Cel(1), 0.9, 1e-9);
    EXPECT_NEAR(f.Cel(2), 0.9, 1e-9);
    EXPECT_EQ(f.Cel(3), 0.5);

    // A marked surface is not touched; nor is one whose first face is in a face group.
    ProximityFixture marked(0);
    marked.sizing.RefineNearCrackFront(2.0, marked.templates);
    EXPECT_EQ(marked.Cel(5), 10.0);
    ProximityFixture grouped(-1);
    grouped.model.faceGroupOfFace.Insert(1, 0);
    grouped.sizing.RefineNearCrackFront(2.0, grouped.templates);
    EXPECT_EQ(grouped.Cel(5), 10.0);
    // No front curves: nothing changes.
    ProximityFixture none(-1);
    none.sizing.RefineNearCrackFront(2.0, TemplateTable());
    EXPECT_EQ(none.Cel(5), 10.0);
}

}  // namespace
}  // namespace Msh3D

