#pragma once
// Boundary loops of a face region of triangles when a vertex carries more than two of the
// region's boundary edges (loops touching at a vertex, a region touching itself).
// Msh3D::FaceEdgeAngleSort links the triangle corners at each vertex into fans; walking a fan
// from one boundary edge finds the next boundary edge round the vertex inside the region.
// Msh3D::FaceEdgeTopoSort chains the boundary edges, joining two only where that walk confirms
// that they follow each other. A chain lists its edges against their direction, so a loop runs
// head to tail when read from the end.
#include <cstdint>

#include "ktools/base/dict.hpp"
#include "ktools/base/dllist.hpp"
#include "ktools/base/list.hpp"

namespace Msh3D {

class FaceEdgeAngleSort {
public:
    /// One triangle corner. A mark is -1 when the triangle edge on that side (previous node to
    /// vertex, vertex to next node) is not a boundary edge, else the node at its other end.
    struct Angle {
        std::int32_t vertex = 0;
        std::int32_t previous = 0;
        std::int32_t next = 0;
        std::int32_t previousMark = -1;
        std::int32_t nextMark = -1;
    };

    /// Adds one corner, joining it to the fans of its vertex where it shares an edge with them.
    void Add(int vertex, int previous, int next, int previousMark, int nextMark);
    /// Forward fan walk at the vertex from the corner whose next mark is the given one: the
    /// previous mark of the first corner that has one; -1 when nothing is found.
    int MarkAfter(int vertex, int nextMark) const;
    /// Backward fan walk: the next mark of the first corner that has one; -1 when none.
    int MarkBefore(int vertex, int previousMark) const;

    /// The fans of a vertex (null when it has no corners); within a fan each corner's previous
    /// node is the following corner's next node.
    const KTools::List<KTools::List<Angle>>* Fans(int vertex) const { return fans_.Lookup(vertex); }

private:
    KTools::Dict<int, KTools::List<KTools::List<Angle>>> fans_;
};

class FaceEdgeTopoSort {
public:
    struct Edge {
        std::int32_t id = 0;
        std::int32_t start = 0;
        std::int32_t end = 0;
        std::int32_t before = -1;  ///< the mark found round the start node
        std::int32_t after = -1;   ///< the mark found round the end node
        std::int32_t reversed = 0;
    };

    /// Consults the corners of `angles`, which must outlive the sort.
    explicit FaceEdgeTopoSort(const FaceEdgeAngleSort& angles) : angles_(&angles) {}

    /// Adds one boundary edge (start to end) to the chains.
    void Add(int edge, int start, int end, int reversed);
    int ChainCount() const { return chains_.Count(); }
    /// Chain i (negative counts from the end) in chain order: each edge's start node is the
    /// following edge's end node.
    KTools::List<Edge> Chain(int i) const;

private:
    KTools::List<KTools::DLList<Edge>> chains_;
    const FaceEdgeAngleSort* angles_;
};

}  // namespace Msh3D
