#pragma once
// Msh3D::SurfLoops: one face of the solid model plus cut edges across it, turned into the closed
// loops of the pieces that the cuts divide the face into. The caller gives the face boundary
// edge by edge (AddBoundaryEdge), closes it (CloseBoundary), gives the cuts (AddCutEdge) and
// reads the loops (GetLoops). Bookkeeping on vertex ids; the only geometry is a 2-D corner test
// that decides where a cut enters a loop at a vertex that the loop passes more than once.
// Nothing here throws for bad input: an impossible cut leaves the loops unchanged.
#include <memory>
#include <vector>

#include "ktools/base/dict.hpp"
#include "ktools/base/dllist.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/tuples.hpp"
#include "ktools/base/vec.hpp"
#include "ktools/geometry/planar_polygon.hpp"

namespace Msh3D {

/// A circular doubly linked list with a node pool refilled 20 nodes at a time; nodes are never
/// returned singly, the blocks are freed with the ring.
template <class T>
class DLRing {
public:
    struct Node {
        T value{};
        Node* prev = nullptr;
        Node* next = nullptr;
    };

    DLRing() = default;
    DLRing(const DLRing&) = delete;
    DLRing& operator=(const DLRing&) = delete;

    /// Links value in after at (into an empty ring when at is null) and returns its node.
    Node* LinkAfter(Node* at, const T& value)
    {
        Node* n = NewNode(value);
        if (at == nullptr) {
            n->prev = n->next = n;
            head = n;
        } else {
            n->prev = at;
            n->next = at->next;
            at->next->prev = n;
            at->next = n;
        }
        ++count;
        return n;
    }
    Node* LinkBefore(Node* at, const T& value) { return at == nullptr ? LinkAfter(nullptr, value) : LinkAfter(at->prev, value); }
    /// Links value in between head and its successor and makes it the head.
    Node* PushAfterHead(const T& value)
    {
        head = LinkAfter(head, value);
        return head;
    }

    Node* head = nullptr;
    int count = 0;

private:
    static constexpr int kBlockNodes = 20;

    Node* NewNode(const T& value)
    {
        if (free_ == nullptr) {
            blocks_.push_back(std::make_unique<Node[]>(kBlockNodes));
            Node* block = blocks_.back().get();
            for (int k = 0; k < kBlockNodes; ++k) block[k].next = k + 1 < kBlockNodes ? &block[k + 1] : nullptr;
            free_ = block;
        }
        Node* n = free_;
        free_ = n->next;
        n->value = value;
        n->prev = n->next = nullptr;
        return n;
    }

    std::vector<std::unique_ptr<Node[]>> blocks_;
    Node* free_ = nullptr;
};

class SurfLoops {
public:
    struct Edge {
        int startVertex = -1;
        int endVertex = -1;
        KTools::Vec3D startPoint;
        KTools::Vec3D endPoint;
        bool onBoundary = true;
    };
    using Ring = DLRing<Edge>;
    using Chain = KTools::DLList<Edge>;

    struct RingRef {
        int ring = -1;
        Ring::Node* edge = nullptr;
        Ring::Node* head = nullptr;
    };

    SurfLoops() = default;
    SurfLoops(const SurfLoops&) = delete;
    SurfLoops& operator=(const SurfLoops&) = delete;

    void AddBoundaryEdge(int a, const KTools::Vec3D& pa, int b, const KTools::Vec3D& pb);
    void CloseBoundary();
    void AddCutEdge(int a, const KTools::Vec3D& pa, int b, const KTools::Vec3D& pb);
    KTools::List<KTools::List<KTools::Pair<int, KTools::Vec3D>>> GetLoops() const;

    // Steps (public for the tests).
    int FindCorner(int vertex, int otherVertex, const KTools::Vec3D& toward, const KTools::List<RingRef>& candidates);
    void SplitRing(int a, const KTools::Vec3D& pa, int b, const KTools::Vec3D& pb, RingRef& atB, RingRef& atA);
    void MergeRings(int a, const KTools::Vec3D& pa, int b, const KTools::Vec3D& pb, RingRef& atB, RingRef& atA);

    KTools::List<std::unique_ptr<Chain>> chains;
    KTools::List<std::unique_ptr<Ring>> rings;
    KTools::Dict<int, KTools::Vec3D> vertexPoints;
    KTools::PlanarPolygon plane;
};

}  // namespace Msh3D
