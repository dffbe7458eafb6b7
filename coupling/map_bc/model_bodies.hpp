#pragma once
// KTools::ModelBodies and KTools::BodyMatch: the bodies of an FE model, its solid elements joined
// through the nodes they share (parts of an assembly that touch at coincident but distinct nodes
// are bodies of their own, as the analysis sees them), and, between a model and one made from it
// (a cracked remesh, a deck written and read back), which body of the first each body of the
// second stands for. What goes from one model to the other by place goes within a body: a node
// on an interface takes its own body's sets and temperatures, not those of the body it touches
// there. Both read their models when built and hold no reference to them.
#include "ktools/base/dict.hpp"
#include "ktools/fem/fem_model.hpp"

namespace KTools {

class ModelBodies {
public:
    explicit ModelBodies(const FemModel& model);
    /// No bodies at all.
    ModelBodies() = default;
    /// The number of bodies (0 for a model without solid elements).
    int Count() const { return count_; }
    /// The body of a node a solid element uses (0 to Count() - 1); -1 for any other node.
    int OfNode(int node) const;
    /// The body of a solid element; -1 for any other element.
    int OfElem(int elem) const;

private:
    Dict<int, int> nodeBody_;
    Dict<int, int> elemBody_;
    int count_ = 0;
};

class BodyMatch {
public:
    /// The bodies of `from` (the model whose sets and values are carried) and of `to` (the model
    /// they go to), and for each body of `to` the body of `from` its elements lie in: the
    /// element of the same id where it kept its nodes at their places, else the element of
    /// `from` holding its centroid. A body of `to` that lies in several bodies of `from` (a
    /// remesh that joined them) stands for none of them.
    BodyMatch(const FemModel& from, const FemModel& to);
    /// Whether the place of a node decides less than everything: `from` has several bodies.
    bool Active() const { return active_; }
    const ModelBodies& FromBodies() const { return from_; }
    /// The body of `from` that node `toNode` of `to` belongs to; -1 where it belongs to no solid
    /// element or to a body that stands for none.
    int FromBodyOfToNode(int toNode) const;
    /// Whether a solid element of `to` uses node `toNode`.
    bool ToNodeOnSolid(int toNode) const { return to_.OfNode(toNode) >= 0; }
    /// Whether what node `fromNode` of `from` holds may go to node `toNode` of `to`: they belong
    /// to the same body, or either to none.
    bool NodeMay(int fromNode, int toNode) const;
    /// The same for what an element (or one of its faces) of `from` holds.
    bool ElemMay(int fromElem, int toNode) const;
    /// Whether a body of `from` (-1: none) may give to node `toNode`.
    bool BodyMay(int fromBody, int toNode) const;

private:
    ModelBodies from_;
    ModelBodies to_;
    List<int> fromBodyOfTo_;   ///< per body of `to`: the body of `from`, -1 for none
    bool active_ = false;
};

}  // namespace KTools
