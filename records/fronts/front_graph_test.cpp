/*
 * Builds small crack histories out of straight fronts, turns each into a graph with
 * FrontGraph::Build and checks its links, branch numbers and routes against fixed expectations.
 * Line makes a front and AddStep puts a group of them at the end of the history, so the order of
 * the calls gives the step index and the order within a call the front index. Where a step has
 * several candidates before it, a new front is linked by the distance from its middle point to
 * them, so the coordinates matter only through the distances they give. ExpectConsistent checks
 * what must hold for a graph of any shape.
 */
#include "records/fronts/front_graph.hpp"

#include <initializer_list>
#include <vector>

#include <gtest/gtest.h>

#include "testsupport/cpu_time.hpp"

namespace {

using KTools::List;
using KTools::Vec3D;
using PathNode = FrontGraph::PathNode;
using Front = FrontGraph::Front;

// A straight front from (x0, y) to (x1, y) in the plane z = 0, of `count` evenly spaced points.
CrackFront Line(double x0, double x1, double y, int count = 11)
{
    // With the default count the point at index 5 is the middle one, the point from which
    // distances are worked out in the tests: Line(6, 10, 3) has its middle at (8, 3).
    CrackFront front;
    for (int i = 0; i < count; ++i) {
        FrontPoint point;
        point.mask = FrontPoint::kCoord;
        // A single point would divide 0 by 0. With t = 0 it sits at x0, so Line(500, 600, 901, 1)
        // is the point (500, 901) and x1 has no effect.
        const double t = count > 1 ? static_cast<double>(i) / (count - 1) : 0.0;
        point.Coord = Vec3D(x0 + t * (x1 - x0), y, 0.0);
        front.points.Append(point);
    }
    return front;
}

// An empty list still appends a step, one without fronts, so the steps added after it keep their
// numbering.
void AddStep(CrackGrowth& history, std::initializer_list<CrackFront> fronts)
{
    CrackStep step;
    for (const CrackFront& f : fronts) step.fronts.Append(f);
    history.steps.Append(step);
}

// These three copies keep the order of the list, so a comparison with a vector literal also fixes
// the order in which the graph returns its results.
std::vector<PathNode> Nodes(const List<PathNode>& path) { return std::vector<PathNode>(path.begin(), path.end()); }
std::vector<Front> Fronts(const List<Front>& fronts) { return std::vector<Front>(fronts.begin(), fronts.end()); }
std::vector<int> Ints(const List<int>& list) { return std::vector<int>(list.begin(), list.end()); }

// The index maps step and front to a position in graph.nodes. The result refers into that list, so
// it must not outlive the graph or a change to its nodes.
const FrontGraph::Node& NodeAt(const FrontGraph& graph, int step, int front)
{
    const int* index = graph.nodeIndex.Lookup(KTools::UPair<int>{step, front});
    EXPECT_NE(index, nullptr) << step << ", " << front;
    return graph.nodes[*index];
}

// Every link is mirrored, every parent lies one step earlier and every node is indexed.
void ExpectConsistent(const FrontGraph& graph)
{
    EXPECT_EQ(graph.nodeIndex.Count(), graph.nodes.Count());
    for (int i = 0; i < graph.nodes.Count(); ++i) {
        const FrontGraph::Node& n = graph.nodes[i];
        EXPECT_EQ(n.index, i);
        // Only a front of step 0 may lack parents. A later front that finds nothing to grow from
        // gets no node at all, as the hollow history further down shows.
        if (n.step > 0) {
            EXPECT_GT(n.parents.Count(), 0);
        }
        // Parents and children are positions in graph.nodes, not front indices. The mirror is
        // checked from the child: node i names p as a parent, so p must have i among its children.
        for (const int p : n.parents) {
            EXPECT_EQ(graph.nodes[p].step, n.step - 1);
            bool mirrored = false;
            for (const int c : graph.nodes[p].children) mirrored = mirrored || c == i;
            EXPECT_TRUE(mirrored);
        }
    }
}

TEST(FrontGraph, OneFrontPerStepIsAChain)
{
    CrackGrowth history;
    AddStep(history, {Line(0, 10, 0)});
    AddStep(history, {Line(0, 10, 1)});
    AddStep(history, {Line(500, 600, 900)});  // far away: the only candidate is linked unmeasured
    AddStep(history, {Line(500, 600, 901, 1)});
    const auto graph = FrontGraph::Build(history);
    ExpectConsistent(*graph);
    ASSERT_EQ(graph->nodes.Count(), 4);
    // With one front in each step the node position equals the step, so k stands for both.
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        const FrontGraph::Node& n = graph->nodes[k];
        EXPECT_EQ(n.step, k);
        EXPECT_EQ(n.front, 0);
        EXPECT_EQ(n.branch, 0);
        EXPECT_EQ(Ints(n.parents), k == 0 ? std::vector<int>{} : std::vector<int>{k - 1});
        EXPECT_EQ(Ints(n.children), k == 3 ? std::vector<int>{} : std::vector<int>{k + 1});
    }
    const std::vector<PathNode> forward{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
    EXPECT_EQ(Nodes(graph->PathForward(0, 0, 3, 0)), forward);
    EXPECT_EQ(Nodes(graph->PathBackward(3, 0, 0, 0)), std::vector<PathNode>(forward.rbegin(), forward.rend()));
    EXPECT_EQ(Nodes(graph->PathForward(1, 0, 2, 0)), (std::vector<PathNode>{{1, 0, 0}, {2, 0, 0}}));
    // Start and end may be the same node; the path then holds that node once.
    EXPECT_EQ(Nodes(graph->PathForward(2, 0, 2, 0)), (std::vector<PathNode>{{2, 0, 0}}));
    // Against the direction of the links there is no route.
    EXPECT_TRUE(Nodes(graph->PathForward(3, 0, 0, 0)).empty());
    EXPECT_TRUE(Nodes(graph->PathBackward(0, 0, 3, 0)).empty());

    // The result is the step and the fronts where the descendants end, here step 3 although the
    // search starts in the middle of the chain, at step 1.
    const FrontGraph::FrontsAtStep final = graph->FinalFronts(1, 0);
    EXPECT_EQ(final.step, 3);
    EXPECT_EQ(Fronts(final.fronts), (std::vector<Front>{{0, 0}}));
    const FrontGraph::FrontsAtStep initial = graph->InitialFronts(3, 0);
    EXPECT_EQ(initial.step, 0);
    EXPECT_EQ(Fronts(initial.fronts), (std::vector<Front>{{0, 0}}));
    EXPECT_EQ(Fronts(graph->AncestorsAtStep(3, 0, 1)), (std::vector<Front>{{0, 0}}));
    // Asking for the node's own step returns the node itself; asking for a later step, as in the
    // next check, returns nothing.
    EXPECT_EQ(Fronts(graph->AncestorsAtStep(2, 0, 2)), (std::vector<Front>{{0, 0}}));
    EXPECT_TRUE(Fronts(graph->AncestorsAtStep(1, 0, 2)).empty());
}

TEST(FrontGraph, SplitKeepsTheBranchOnTheLowerFrontIndex)
{
    CrackGrowth history;
    AddStep(history, {Line(0, 10, 0)});
    AddStep(history, {Line(0, 10, 1)});
    AddStep(history, {Line(0, 4, 2), Line(6, 10, 2)});    // the front splits at step 2
    AddStep(history, {Line(0, 4, 3), Line(6, 10, 3)});
    const auto graph = FrontGraph::Build(history);
    ExpectConsistent(*graph);
    ASSERT_EQ(graph->nodes.Count(), 6);

    const int parent = NodeAt(*graph, 1, 0).index;
    EXPECT_EQ(Ints(NodeAt(*graph, 2, 0).parents), std::vector<int>{parent});
    EXPECT_EQ(Ints(NodeAt(*graph, 2, 1).parents), std::vector<int>{parent});
    EXPECT_EQ(NodeAt(*graph, 2, 0).branch, 0);
    EXPECT_EQ(NodeAt(*graph, 2, 1).branch, 1);  // the number of step-0 fronts: the first new branch
    // The next step inherits the branch numbers, and each front follows its own predecessor.
    EXPECT_EQ(NodeAt(*graph, 3, 0).branch, 0);
    EXPECT_EQ(NodeAt(*graph, 3, 1).branch, 1);
    // The middle point (8, 3) lies 1 from front 1 of step 2 and 4.12 from the end (4, 2) of front
    // 0, so only front 1 becomes a parent.
    EXPECT_EQ(Ints(NodeAt(*graph, 3, 1).parents), (std::vector<int>{NodeAt(*graph, 2, 1).index}));

    EXPECT_EQ(Nodes(graph->PathForward(0, 0, 3, 1)),
              (std::vector<PathNode>{{0, 0, 0}, {1, 0, 0}, {2, 1, 1}, {3, 1, 1}}));
    const FrontGraph::FrontsAtStep final = graph->FinalFronts(0, 0);
    EXPECT_EQ(final.step, 3);
    EXPECT_EQ(Fronts(final.fronts), (std::vector<Front>{{0, 0}, {1, 1}}));
    // The walk goes from front 1 of step 3 to front 1 of step 2 and then to the undivided front 0
    // of step 1, where the branch is 0 again.
    EXPECT_EQ(Fronts(graph->AncestorsAtStep(3, 1, 1)), (std::vector<Front>{{0, 0}}));
}

TEST(FrontGraph, TwoSplitsInOneStepHandOutTwoNewBranches)
{
    CrackGrowth history;
    AddStep(history, {Line(0, 10, 0), Line(20, 30, 0)});
    AddStep(history, {Line(0, 4, 1), Line(6, 10, 1), Line(20, 24, 1), Line(26, 30, 1)});
    const auto graph = FrontGraph::Build(history);
    ExpectConsistent(*graph);
    EXPECT_EQ(NodeAt(*graph, 1, 0).branch, 0);
    EXPECT_EQ(NodeAt(*graph, 1, 2).branch, 1);
    // The two fronts of step 0 hold branches 0 and 1, so the new ones are 2 and 3. Which split
    // gets which number is left open; only a repeated or skipped number fails.
    const int a = NodeAt(*graph, 1, 1).branch;
    const int b = NodeAt(*graph, 1, 3).branch;
    EXPECT_TRUE((a == 2 && b == 3) || (a == 3 && b == 2)) << a << " " << b;
    EXPECT_EQ(Ints(NodeAt(*graph, 1, 1).parents), std::vector<int>{0});
    EXPECT_EQ(Ints(NodeAt(*graph, 1, 3).parents), std::vector<int>{1});
}

TEST(FrontGraph, MergeHasBothParentsNearestFirstAndTheSmallerBranch)
{
    CrackGrowth history;
    AddStep(history, {Line(0, 4, 0), Line(5.5, 10, 0)});
    // The middle point (5, 3) lies 3.04 from front 1 and 3.16 from front 0: within 15 per cent.
    AddStep(history, {Line(0, 10, 3)});
    const auto graph = FrontGraph::Build(history);
    ExpectConsistent(*graph);
    const FrontGraph::Node& merged = NodeAt(*graph, 1, 0);
    EXPECT_EQ(Ints(merged.parents), (std::vector<int>{1, 0}));
    // The branch is the smallest among the parents and not that of the nearest one, which is front
    // 1 with branch 1.
    EXPECT_EQ(merged.branch, 0);
    EXPECT_EQ(Ints(graph->nodes[0].children), std::vector<int>{merged.index});
    EXPECT_EQ(Ints(graph->nodes[1].children), std::vector<int>{merged.index});
    // Backward paths prefer the nearest parent; a forward path from either parent arrives.
    EXPECT_EQ(Nodes(graph->PathBackward(1, 0, 0, 1)), (std::vector<PathNode>{{1, 0, 0}, {0, 1, 1}}));
    EXPECT_EQ(Nodes(graph->PathBackward(1, 0, 0, 0)), (std::vector<PathNode>{{1, 0, 0}, {0, 0, 0}}));
    EXPECT_EQ(Nodes(graph->PathForward(0, 1, 1, 0)), (std::vector<PathNode>{{0, 1, 1}, {1, 0, 0}}));
    const FrontGraph::FrontsAtStep initial = graph->InitialFronts(1, 0);
    EXPECT_EQ(initial.step, 0);
    // The order follows the parents list, nearest first, and not the front index.
    EXPECT_EQ(Fronts(initial.fronts), (std::vector<Front>{{1, 1}, {0, 0}}));

    // Further apart than 15 per cent: only the nearest is a parent.
    CrackGrowth apart;
    AddStep(apart, {Line(0, 4, 0), Line(5.5, 10, 0)});
    // The middle point (5, 1) lies 1.12 from front 1 and 1.41 from front 0. The gap of 0.30 is
    // more than 15 per cent of either distance, so front 0 drops out.
    AddStep(apart, {Line(0, 10, 1)});
    const auto single = FrontGraph::Build(apart);
    EXPECT_EQ(Ints(NodeAt(*single, 1, 0).parents), std::vector<int>{1});
    // With front 1 as its only parent the new front carries on branch 1; branch 0 simply ends at
    // step 0.
    EXPECT_EQ(NodeAt(*single, 1, 0).branch, 1);
}

TEST(FrontGraph, SplitThenMergeIsReachedOncePerRoute)
{
    CrackGrowth history;
    AddStep(history, {Line(0, 10, 0)});
    AddStep(history, {Line(0, 4, 1), Line(6, 10, 1)});
    // Middle point (5.5, 5): 4.03 from front 1, 4.27 from front 0.
    AddStep(history, {Line(0.5, 10.5, 5)});
    const auto graph = FrontGraph::Build(history);
    ExpectConsistent(*graph);
    // Node 0 is the front of step 0, nodes 1 and 2 are fronts 0 and 1 of step 1. The nearer front
    // 1 therefore puts position 2 first.
    EXPECT_EQ(Ints(NodeAt(*graph, 2, 0).parents), (std::vector<int>{2, 1}));
    EXPECT_EQ(NodeAt(*graph, 2, 0).branch, 0);

    EXPECT_EQ(Nodes(graph->PathForward(0, 0, 2, 0)), (std::vector<PathNode>{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}));
    // The two directions need not mirror each other: forward, the route passes front 0 of step 1,
    // while backward it takes the nearest parent, front 1.
    EXPECT_EQ(Nodes(graph->PathBackward(2, 0, 0, 0)), (std::vector<PathNode>{{2, 0, 0}, {1, 1, 1}, {0, 0, 0}}));

    const FrontGraph::FrontsAtStep final = graph->FinalFronts(0, 0);
    EXPECT_EQ(final.step, 2);
    // The same front appears once for each route that reaches it, here through either half of the
    // split. Callers that want distinct fronts must drop the repeats themselves.
    EXPECT_EQ(Fronts(final.fronts), (std::vector<Front>{{0, 0}, {0, 0}}));
    const FrontGraph::FrontsAtStep initial = graph->InitialFronts(2, 0);
    EXPECT_EQ(initial.step, 0);
    EXPECT_EQ(Fronts(initial.fronts), (std::vector<Front>{{0, 0}, {0, 0}}));
    EXPECT_EQ(Fronts(graph->AncestorsAtStep(2, 0, 0)), (std::vector<Front>{{0, 0}, {0, 0}}));
    // At step 1 the two routes stand on different fronts, so the entries differ, nearest parent
    // first.
    EXPECT_EQ(Fronts(graph->AncestorsAtStep(2, 0, 1)), (std::vector<Front>{{1, 1}, {0, 0}}));
}

TEST(FrontGraph, MiddlePointOnAPreviousFrontLinksOnlyThatFront)
{
    CrackGrowth history;
    // Front 1 is only 0.01 away, yet closeness is relative to the distance: beside a nearest
    // distance of 0 no positive distance falls within 15 per cent.
    AddStep(history, {Line(0, 10, 0), Line(0, 10, 0.01), Line(0, 10, 0)});
    AddStep(history, {Line(0, 10, 0)});
    const auto graph = FrontGraph::Build(history);
    // Fronts 0 and 2 are both at distance 0: 0/0 is no relative difference, so only the first.
    EXPECT_EQ(Ints(NodeAt(*graph, 1, 0).parents), std::vector<int>{0});
}

TEST(FrontGraph, AStepWithoutFrontsEndsTheGraph)
{
    CrackGrowth history;
    AddStep(history, {Line(0, 10, 0)});
    AddStep(history, {});
    AddStep(history, {Line(0, 10, 2)});
    const auto graph = FrontGraph::Build(history);
    // Step 2 does have a front, but with no front in step 1 it has nothing to be linked to and
    // gets no node.
    ASSERT_EQ(graph->nodes.Count(), 1);
    EXPECT_EQ(graph->nodeIndex.Count(), 1);
    EXPECT_TRUE(Nodes(graph->PathForward(0, 0, 2, 0)).empty());
    EXPECT_TRUE(Nodes(graph->PathBackward(2, 0, 0, 0)).empty());
    // A node without children is its own final front, so the answer is step 0 and not an empty
    // result.
    const FrontGraph::FrontsAtStep final = graph->FinalFronts(0, 0);
    EXPECT_EQ(final.step, 0);
    EXPECT_EQ(Fronts(final.fronts), (std::vector<Front>{{0, 0}}));
    // Step -1 with an empty list means that the start has no node, which sets it apart from a
    // start that is itself final.
    const FrontGraph::FrontsAtStep missing = graph->FinalFronts(2, 0);
    EXPECT_EQ(missing.step, -1);
    EXPECT_EQ(missing.fronts.Count(), 0);
    EXPECT_EQ(graph->InitialFronts(2, 0).step, -1);
    EXPECT_TRUE(Fronts(graph->AncestorsAtStep(2, 0, 0)).empty());

    // No steps at all: an empty graph.
    const auto empty = FrontGraph::Build(CrackGrowth());
    EXPECT_EQ(empty->nodes.Count(), 0);
}

TEST(FrontGraph, NegativeIndicesFindNoNode)
{
    CrackGrowth history;
    AddStep(history, {Line(0, 10, 0)});
    AddStep(history, {Line(0, 10, 1)});
    const auto graph = FrontGraph::Build(history);
    // A negative step or front is looked up like any index without a node: paths come back empty
    // and front queries report step -1. No index counts from the end.
    EXPECT_TRUE(Nodes(graph->PathForward(0, 0, -1, 0)).empty());
    EXPECT_TRUE(Nodes(graph->PathBackward(-1, -1, 0, 0)).empty());
    EXPECT_EQ(graph->FinalFronts(-1, 0).step, -1);
    EXPECT_EQ(graph->InitialFronts(0, -1).step, -1);
    const FrontGraph::FrontsAtStep initial = graph->InitialFronts(0, 0);
    EXPECT_EQ(initial.step, 0);
    EXPECT_EQ(Fronts(initial.fronts), (std::vector<Front>{{0, 0}}));
}

TEST(FrontGraph, DegenerateFrontsAreMeasuredSoundly)
{
    // A previous front without points must not pass for the nearest one, a front of one point is
    // measured to that point, and a repeated point (a zero-length segment) gives no 0/0.
    CrackGrowth history;
    CrackFront repeated = Line(0, 10, 0);
    // Point 3 now occurs twice in a row, at (3, 0), which makes the zero-length segment.
    repeated.points.Insert(3, repeated.points[3]);
    AddStep(history, {CrackFront(), Line(100, 100, 0, 1), repeated});
    // The middle point (5, 1) lies 1 from front 2 and about 95 from the single point (100, 0). The
    // second front has its middle exactly on that point, at distance 0.
    AddStep(history, {Line(0, 10, 1), Line(99, 101, 0)});
    const auto graph = FrontGraph::Build(history);
    ExpectConsistent(*graph);
    EXPECT_EQ(Ints(NodeAt(*graph, 1, 0).parents), std::vector<int>{2});
    EXPECT_EQ(Ints(NodeAt(*graph, 1, 1).parents), std::vector<int>{1});

    // Only fronts without points before: the new front has nothing to grow from.
    CrackGrowth hollow;
    AddStep(hollow, {CrackFront(), CrackFront()});
    AddStep(hollow, {Line(0, 10, 1)});
    const auto none = FrontGraph::Build(hollow);
    // Fronts of step 0 get nodes even without points. The front of step 1 gets neither a node nor
    // an index entry.
    EXPECT_EQ(none->nodes.Count(), 2);
    EXPECT_EQ(none->nodeIndex.Lookup(KTools::UPair<int>{1, 0}), nullptr);
}

TEST(FrontGraph, CopiesShareNothing)
{
    CrackGrowth history;
    AddStep(history, {Line(0, 10, 0)});
    for (int k = 1; k < 9; ++k) AddStep(history, {Line(0, 10, k)});
    const auto graph = FrontGraph::Build(history);
    FrontGraph copy(*graph);
    // The three changes reach a list inside a node, a plain field of a node and the index table.
    // Storage shared at any of these levels would show in the original.
    copy.nodes[0].children.Clear();
    copy.nodes[3].branch = 7;
    copy.nodeIndex.Remove(KTools::UPair<int>{8, 0});
    EXPECT_EQ(graph->nodes[0].children.Count(), 1);
    EXPECT_EQ(graph->nodes[3].branch, 0);
    EXPECT_EQ(Nodes(graph->PathForward(0, 0, 8, 0)).size(), 9u);
    EXPECT_TRUE(Nodes(copy.PathForward(0, 0, 8, 0)).empty());
}

TEST(FrontGraph, PathSearchStaysFastOverManyMergesAndSplits)
{
    // Two fronts per step, each grown from both fronts of the step before: 2^40 routes.
    CrackGrowth history;
    const int steps = 40;
    // From the middle (2, 10k) the old front 0 is 10 away and the old front 1 is 10.77, less than
    // 8 per cent more, so both become parents. A much smaller spacing between the steps would lose
    // the second link.
    for (int k = 0; k < steps; ++k) AddStep(history, {Line(0, 4, 10.0 * k), Line(6, 10, 10.0 * k)});
    const auto graph = FrontGraph::Build(history);
    ExpectConsistent(*graph);
    EXPECT_EQ(NodeAt(*graph, 5, 1).parents.Count(), 2);

    // Processor time rather than elapsed time, so that a busy machine does not fail the limit
    // below.
    const double begin = KelTest::ProcessCpuSeconds();
    EXPECT_TRUE(Nodes(graph->PathForward(0, 0, 0, 1)).empty());  // no route, every route tried
    EXPECT_TRUE(Nodes(graph->PathBackward(steps - 1, 1, steps - 1, 0)).empty());
    const std::vector<PathNode> path = Nodes(graph->PathForward(0, 0, steps - 1, 1));
    ASSERT_EQ(path.size(), static_cast<std::size_t>(steps));
    EXPECT_EQ(path.back().front, 1);
    // The forward path stays on front 0 as long as it can and changes to front 1 only in the last
    // step.
    for (int k = 0; k + 1 < steps; ++k) EXPECT_EQ(path[static_cast<std::size_t>(k)].front, 0);
    // The limit is generous for a search that does not repeat work on a node, but out of reach for
    // one that walks the routes one by one.
    EXPECT_LT(KelTest::ProcessCpuSeconds() - begin, 5.0);
}

}  // namespace
