#pragma once
// Msh3D::EdgeMidMap: the mid-side node of each element edge of a quadratic mesh, keyed by the
// unordered corner pair, with the next free mid-side id (one past the largest id seen). The
// crack region's element feed fills it; quadratic completion finds or creates further nodes.
#include <algorithm>

#include "ktools/base/dict.hpp"
#include "ktools/base/tuples.hpp"

namespace Msh3D {

class EdgeMidMap {
public:
    /// Enters (or replaces) the mid-side node of edge a-b.
    void SetMidNode(int a, int b, int mid)
    {
        const KTools::UPair<int> key = Key(a, b);
        if (int* known = mids_.Lookup(key)) *known = mid;
        else mids_.Insert(key, mid);
        if (mid >= nextMid_) nextMid_ = mid + 1;
    }
    /// The mid-side node of edge a-b, or -1 when it has none.
    int GetMidNode(int a, int b) const
    {
        const int* mid = mids_.Lookup(Key(a, b));
        return mid == nullptr ? -1 : *mid;
    }
    /// The mid-side node of edge a-b, made with the next free id when it has none.
    int FindOrCreate(int a, int b)
    {
        const int known = GetMidNode(a, b);
        if (known >= 0) return known;
        const int mid = nextMid_;
        SetMidNode(a, b, mid);
        return mid;
    }
    /// Every node that is the mid-side node of some edge: a table to ask many nodes of, where a
    /// walk of the edges for each would grow with their product.
    KTools::Set<int> MidNodes() const
    {
        KTools::Set<int> nodes;
        for (auto it = mids_.Begin(); it.Valid(); it.Next()) nodes.Insert(it.Value());
        return nodes;
    }
    int NextMid() const { return nextMid_; }
    void SetNextMid(int next) { nextMid_ = next; }
    int Count() const { return mids_.Count(); }
    const KTools::Dict<KTools::UPair<int>, int>& Entries() const { return mids_; }

private:
    static KTools::UPair<int> Key(int a, int b) { return KTools::UPair<int>{std::min(a, b), std::max(a, b)}; }

    KTools::Dict<KTools::UPair<int>, int> mids_;
    int nextMid_ = 0;
};

}  // namespace Msh3D
