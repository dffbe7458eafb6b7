#include "msh3d/triangulate/edge_angle_sort.hpp"

namespace Msh3D {

using KTools::List;

void FaceEdgeAngleSort::Add(int vertex, int previous, int next, int previousMark, int nextMark)
{
    const Angle corner{vertex, previous, next, previousMark, nextMark};
    List<List<Angle>>* fans = fans_.Lookup(vertex);
    int tail = -1;
    int head = -1;
    if (fans != nullptr) {
        for (int j = 0; j < fans->Count(); ++j) {
            const List<Angle>& fan = (*fans)[j];
            if (fan.Count() == 0) continue;
            if (fan[-1].previous == next) tail = j;
            if (fan[0].next == previous) head = j;
        }
    }
    if (tail < 0 && head >= 0) {
        (*fans)[head].Insert(0, corner);
        return;
    }
    if (tail >= 0) {
        List<Angle>& chain = (*fans)[tail];
        chain.Append(corner);
        if (head < 0 || head == tail) return;
        const List<Angle> joined = (*fans)[head];
        chain.AppendList(joined);
        fans->Remove(head);
        return;
    }
    if (fans == nullptr) {
        fans_.Insert(vertex, List<List<Angle>>());
        fans = fans_.Lookup(vertex);
    }
    fans->Append(List<Angle>{corner});
}

int FaceEdgeAngleSort::MarkAfter(int vertex, int nextMark) const
{
    const List<List<Angle>>* fans = fans_.Lookup(vertex);
    if (fans == nullptr) return -1;
    for (const List<Angle>& fan : *fans) {
        const int n = fan.Count();
        for (int i = 0; i < n; ++i) {
            if (fan[i].nextMark != nextMark) continue;
            for (int k = 0; k < n; ++k) {
                const Angle& corner = fan[(i + k) % n];
                if (corner.previousMark >= 0) return corner.previousMark;
            }
        }
    }
    return -1;
}

int FaceEdgeAngleSort::MarkBefore(int vertex, int previousMark) const
{
    const List<List<Angle>>* fans = fans_.Lookup(vertex);
    if (fans == nullptr) return -1;
    for (const List<Angle>& fan : *fans) {
        const int n = fan.Count();
        for (int i = n - 1; i >= 0; --i) {
            if (fan[i].previousMark != previousMark) continue;
            for (int k = 0; k < n; ++k) {
                const Angle& corner = fan[(i - k + n) % n];
                if (corner.nextMark >= 0) return corner.nextMark;
            }
        }
    }
    return -1;
}

void FaceEdgeTopoSort::Add(int edge, int start, int end, int reversed)
{
    Edge added{edge, start, end, -1, -1, reversed};
    added.before = angles_->MarkAfter(start, end);
    added.after = angles_->MarkBefore(end, start);
    int tail = -1;
    int head = -1;
    for (int j = 0; j < chains_.Count(); ++j) {
        const KTools::DLList<Edge>& chain = chains_[j];
        if (chain.Count() == 0) continue;
        const Edge& last = chain.Last()->value;
        const Edge& first = chain.First()->value;
        if (last.start == end && last.end == added.after) tail = j;
        if (first.end == start && first.start == added.before) head = j;
    }
    if (tail >= 0) {
        chains_[tail].Append(added);
        if (head < 0 || head == tail) return;
        for (const auto* node = chains_[head].First(); node != nullptr; node = node->next)
            chains_[tail].Append(node->value);
        chains_.Remove(head);
        return;
    }
    if (head >= 0) {
        chains_[head].Prepend(added);
        return;
    }
    chains_.Append(KTools::DLList<Edge>());
    chains_[-1].Append(added);
}

List<FaceEdgeTopoSort::Edge> FaceEdgeTopoSort::Chain(int i) const
{
    List<Edge> edges;
    const KTools::DLList<Edge>& chain = chains_[i];
    for (const auto* node = chain.First(); node != nullptr; node = node->next)
        edges.Append(node->value);
    return edges;
}

}  // namespace Msh3D
