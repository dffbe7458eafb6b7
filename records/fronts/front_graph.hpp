#pragma once
// FrontGraph: the lineage of the crack fronts of a growth history. Its nodes are the (step,
// front) pairs of the history; each node is linked to the front or fronts of the previous step
// it grew from (parents, nearest first) and to those of the next step that grew from it
// (children). The lineage is found from the front geometry alone, so fronts that split, merge or
// were renumbered when the mesh was rebuilt are still followed. A graph is built once from a
// history, never follows later changes of it, and is never stored.
//
// Branch numbers: the fronts of step 0 are branches 0 .. n-1; a front takes the smallest branch
// of its parents; when several fronts of one step share a branch, the one with the lowest front
// index keeps it and the others get new numbers, handed out in order.
//
// Step and front arguments are plain indices into the history: a negative index finds no node.
#include <memory>

#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/tuples.hpp"
#include "records/history/crack_growth.hpp"

class FrontGraph {
public:
    /// One (step, front) of the history. Node i of `nodes` has index i.
    struct Node {
        int step = 0;
        int front = 0;
        int index = 0;
        int branch = 0;
        KTools::List<int> parents;   ///< node indices at step - 1, nearest first
        KTools::List<int> children;  ///< node indices at step + 1, in the order they were linked
    };

    /// A node of the step being linked, as the next step sees it while the graph is built.
    struct StepFront {
        int step = 0;
        int front = 0;
        int node = 0;
        int branch = 0;
    };

    /// One element of a path.
    struct PathNode {
        int step = 0;
        int front = 0;
        int branch = 0;

        bool operator==(const PathNode&) const = default;
    };

    /// One front found by a step query.
    struct Front {
        int front = 0;
        int branch = 0;

        bool operator==(const Front&) const = default;
    };

    /// The fronts a step query found, all at one step (-1 and none when nothing was found).
    struct FrontsAtStep {
        int step = -1;
        KTools::List<Front> fronts;
    };

    /// An empty graph.
    FrontGraph() = default;
    /// A deep copy: the copy shares nothing with its source.
    FrontGraph(const FrontGraph&) = default;
    FrontGraph& operator=(const FrontGraph&) = default;

    /// The lineage of every front of the history. The graph is the caller's.
    static std::unique_ptr<FrontGraph> Build(const CrackGrowth& history);

    /// The parents of front `front` of step `step` among the fronts of the previous step
    /// (`previous`): positions in `previous`, nearest first. The distance is measured from the
    /// front's middle point to each previous front's polyline; every front within 15 per cent of
    /// the nearest distance is a parent too. A single previous front is the parent unmeasured;
    /// a previous front without points takes no part when there are several.
    static KTools::List<int> FindParents(const CrackGrowth& history, int step, int front,
                                         const KTools::List<StepFront>& previous);

    /// A route from the start node to the target following `children`, start first; empty when
    /// either node is not in the graph or no route exists. The first route in list order wins.
    KTools::List<PathNode> PathForward(int startStep, int startFront, int targetStep,
                                       int targetFront) const;
    /// The same following `parents` (the target lies at an earlier step): the nearest parent is
    /// preferred at every step.
    KTools::List<PathNode> PathBackward(int startStep, int startFront, int targetStep,
                                        int targetFront) const;

    /// The latest step among the nodes without children reached from (step, front) through
    /// `children`, and the fronts there, once for every route that reaches them.
    FrontsAtStep FinalFronts(int step, int front) const;
    /// The earliest step among the nodes without parents reached from (step, front) through
    /// `parents`, and the fronts there, once for every route that reaches them.
    FrontsAtStep InitialFronts(int step, int front) const;
    /// The fronts of step `atStep` reached from (step, front) through `parents` (the node itself
    /// when it lies at `atStep`), once for every route that reaches them.
    KTools::List<Front> AncestorsAtStep(int step, int front, int atStep) const;

    KTools::List<Node> nodes;
    KTools::Dict<KTools::UPair<int>, int> nodeIndex;  ///< (step, front) -> position in `nodes`

private:
    int NodeOf(int step, int front) const;  ///< the node of (step, front), or -1
    int AddNode(int step, int front, int branch);
    KTools::List<PathNode> Path(int startStep, int startFront, int targetStep, int targetFront,
                                bool forward) const;
};
