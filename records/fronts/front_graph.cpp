#include "records/fronts/front_graph.hpp"

#include <cmath>
#include <limits>
#include <vector>

namespace {

using KTools::List;
using KTools::Vec3D;

// Within this relative difference of the nearest distance, a previous front is a parent too: a
// front that two fronts merged into lies about as far from both.
constexpr double kMergeTolerance = 0.15;

int PointCount(const CrackGrowth& history, int step, int front)
{
    if (step < 0 || step >= history.steps.Count()) return 0;
    const CrackStep& s = history.steps[step];
    if (front < 0 || front >= s.fronts.Count()) return 0;
    return s.fronts[front].points.Count();
}

int FrontCount(const CrackGrowth& history, int step)
{
    if (step < 0 || step >= history.steps.Count()) return 0;
    return history.steps[step].fronts.Count();
}

// Distance from m to the polyline of front (step, front), which has at least one point. A
// segment whose ends coincide counts as its end point, so it never yields 0/0.
double PolylineDistance(const CrackGrowth& history, int step, int front, const Vec3D& m)
{
    const int n = PointCount(history, step, front);
    Vec3D a = history.GetPointCoord(step, front, 0);
    double best = (m - a).Length();
    for (int i = 1; i < n; ++i) {
        const Vec3D b = history.GetPointCoord(step, front, i);
        const Vec3D ab = b - a;
        const double len2 = ab.Dot(ab);
        double d = 0.0;
        if (len2 == 0.0) {
            d = (m - a).Length();
        } else {
            const double t = (m - a).Dot(ab) / len2;
            if (t <= 0.0)
                d = (m - a).Length();
            else if (t >= 1.0)
                d = (m - b).Length();
            else
                d = (m - (a + t * ab)).Length();
        }
        if (i == 1 || d < best) best = d;
        a = b;
    }
    return best;
}

}  // namespace

int FrontGraph::NodeOf(int step, int front) const
{
    const int* index = nodeIndex.Lookup(KTools::UPair<int>{step, front});
    return index != nullptr ? *index : -1;
}

int FrontGraph::AddNode(int step, int front, int branch)
{
    Node node;
    node.step = step;
    node.front = front;
    node.index = nodes.Count();
    node.branch = branch;
    nodes.Append(std::move(node));
    nodeIndex.Insert(KTools::UPair<int>{step, front}, nodes.Count() - 1);
    return nodes.Count() - 1;
}

List<int> FrontGraph::FindParents(const CrackGrowth& history, int step, int front,
                                  const List<StepFront>& previous)
{
    List<int> parents;
    if (previous.Count() == 1) {
        parents.Append(0);
        return parents;
    }

    const Vec3D middle = history.GetPointCoord(step, front, PointCount(history, step, front) / 2);

    struct Candidate {
        int position = 0;
        double distance = 0.0;
    };
    std::vector<Candidate> candidates;
    for (int i = 0; i < previous.Count(); ++i) {
        // A front without points has nothing to measure against; it must not pass for the
        // nearest one.
        if (PointCount(history, previous[i].step, previous[i].front) == 0) continue;
        candidates.push_back({i, PolylineDistance(history, previous[i].step, previous[i].front, middle)});
    }
    if (candidates.empty()) return parents;

    // Exchange sort by distance: the order of equal distances is part of the result.
    const std::size_t n = candidates.size();
    for (std::size_t a = 0; a < n; ++a)
        for (std::size_t b = a; b < n; ++b)
            if (candidates[a].distance > candidates[b].distance) std::swap(candidates[a], candidates[b]);

    const double nearest = candidates[0].distance;
    parents.Append(candidates[0].position);
    for (std::size_t i = 1; i < n; ++i) {
        // 0/0 is not a number and fails the test, so a front on the middle point is alone.
        const double relative = std::fabs((candidates[i].distance - nearest) / nearest);
        if (relative <= kMergeTolerance) parents.Append(candidates[i].position);
    }
    return parents;
}

std::unique_ptr<FrontGraph> FrontGraph::Build(const CrackGrowth& history)
{
    auto graph = std::make_unique<FrontGraph>();
    const int stepCount = history.steps.Count();
    if (stepCount == 0) return graph;

    List<StepFront> previous;
    const int initialFronts = FrontCount(history, 0);
    for (int i = 0; i < initialFronts; ++i) {
        const int node = graph->AddNode(0, i, i);
        previous.Append(StepFront{0, i, node, i});
    }
    int nextBranch = initialFronts;

    for (int k = 1; k < stepCount; ++k) {
        const int frontCount = FrontCount(history, k);
        KTools::Dict<int, List<int>> groups;  // branch -> fronts of this step that carry it
        List<StepFront> current;
        std::vector<int> positionOfFront(static_cast<std::size_t>(frontCount), -1);

        for (int j = 0; j < frontCount; ++j) {
            const List<int> parents = FindParents(history, k, j, previous);
            if (parents.Count() == 0) continue;
            int branch = previous[parents[0]].branch;
            for (const int p : parents)
                if (previous[p].branch < branch) branch = previous[p].branch;

            const int node = graph->AddNode(k, j, branch);
            positionOfFront[static_cast<std::size_t>(j)] = current.Count();
            current.Append(StepFront{k, j, node, branch});
            for (const int p : parents) {
                const int parentNode = previous[p].node;
                graph->nodes[node].parents.Append(parentNode);
                graph->nodes[parentNode].children.Append(node);
            }
            if (List<int>* group = groups.Lookup(branch))
                group->Append(j);
            else
                groups.Insert(branch, List<int>{j});
        }

        // A branch carried by several fronts has split: the lowest front index keeps it.
        for (auto group = groups.Begin(); group.Valid(); group.Next()) {
            const List<int>& fronts = group.Value();
            for (int m = 1; m < fronts.Count(); ++m) {
                StepFront& entry = current[positionOfFront[static_cast<std::size_t>(fronts[m])]];
                entry.branch = nextBranch;
                graph->nodes[entry.node].branch = nextBranch;
                ++nextBranch;
            }
        }
        previous = std::move(current);
    }
    return graph;
}

List<FrontGraph::PathNode> FrontGraph::Path(int startStep, int startFront, int targetStep,
                                            int targetFront, bool forward) const
{
    List<PathNode> path;
    const int start = NodeOf(startStep, startFront);
    const int target = NodeOf(targetStep, targetFront);
    if (start < 0 || target < 0) return path;
    const auto append = [&](int node) {
        path.Append(PathNode{nodes[node].step, nodes[node].front, nodes[node].branch});
    };
    if (start == target) {
        append(start);
        return path;
    }

    // Depth-first in list order; the first route found wins. A node whose search failed once
    // fails again by any other route, so it is not searched twice: the route found is the same,
    // without the search growing exponentially over merges and splits.
    struct Frame {
        int node;
        int next;
    };
    std::vector<Frame> stack{{start, 0}};
    std::vector<char> failed(static_cast<std::size_t>(nodes.Count()), 0);
    while (!stack.empty()) {
        Frame& frame = stack.back();
        const List<int>& links = forward ? nodes[frame.node].children : nodes[frame.node].parents;
        if (frame.next >= links.Count()) {
            failed[static_cast<std::size_t>(frame.node)] = 1;
            stack.pop_back();
            continue;
        }
        const int next = links[frame.next++];
        if (next == target) {
            for (const Frame& f : stack) append(f.node);
            append(target);
            return path;
        }
        if (!failed[static_cast<std::size_t>(next)]) stack.push_back(Frame{next, 0});
    }
    return path;
}

List<FrontGraph::PathNode> FrontGraph::PathForward(int startStep, int startFront, int targetStep,
                                                   int targetFront) const
{
    return Path(startStep, startFront, targetStep, targetFront, true);
}

List<FrontGraph::PathNode> FrontGraph::PathBackward(int startStep, int startFront, int targetStep,
                                                    int targetFront) const
{
    return Path(startStep, startFront, targetStep, targetFront, false);
}

FrontGraph::FrontsAtStep FrontGraph::FinalFronts(int step, int front) const
{
    FrontsAtStep result;
    const int start = NodeOf(step, front);
    if (start < 0) return result;
    std::vector<int> stack{start};
    while (!stack.empty()) {
        const Node& node = nodes[stack.back()];
        stack.pop_back();
        if (node.children.Count() == 0) {
            if (node.step > result.step) {
                result.step = node.step;
                result.fronts.Clear();
            }
            if (node.step == result.step) result.fronts.Append(Front{node.front, node.branch});
            continue;
        }
        for (int i = node.children.Count() - 1; i >= 0; --i) stack.push_back(node.children[i]);
    }
    return result;
}

FrontGraph::FrontsAtStep FrontGraph::InitialFronts(int step, int front) const
{
    FrontsAtStep result;
    const int start = NodeOf(step, front);
    if (start < 0) return result;
    // Every route through parents ends at a node without parents, so this is always replaced.
    result.step = std::numeric_limits<int>::max();
    std::vector<int> stack{start};
    while (!stack.empty()) {
        const Node& node = nodes[stack.back()];
        stack.pop_back();
        if (node.parents.Count() == 0) {
            if (node.step < result.step) {
                result.step = node.step;
                result.fronts.Clear();
            }
            if (node.step == result.step) result.fronts.Append(Front{node.front, node.branch});
            continue;
        }
        for (int i = node.parents.Count() - 1; i >= 0; --i) stack.push_back(node.parents[i]);
    }
    return result;
}

List<FrontGraph::Front> FrontGraph::AncestorsAtStep(int step, int front, int atStep) const
{
    List<Front> result;
    const int start = NodeOf(step, front);
    if (start < 0) return result;
    std::vector<int> stack{start};
    while (!stack.empty()) {
        const Node& node = nodes[stack.back()];
        stack.pop_back();
        if (node.step == atStep) {
            result.Append(Front{node.front, node.branch});
            continue;
        }
        // Parents lie one step earlier: below atStep nothing more can be found.
        if (node.step < atStep) continue;
        for (int i = node.parents.Count() - 1; i >= 0; --i) stack.push_back(node.parents[i]);
    }
    return result;
}
