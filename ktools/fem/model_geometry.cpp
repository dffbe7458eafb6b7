// The model's length scale: the shortest element edge.
#include <future>
#include <vector>

#include "ktools/fem/elements/elem_class.hpp"
#include "ktools/fem/fem_model.hpp"

namespace KTools {

double FemModel::ElemMinEdgeLength(const Elem& elem) const
{
    const ElemClass* elemClass = nullptr;
    if (GetSolidElemClass(elem.type, elemClass) == nullptr) return -1.0;
    // Each corner is looked up once: three or more edges meet at it.
    constexpr int kKept = 32;
    const Node* found[kKept];
    bool looked[kKept] = {};
    const auto node = [&](int index) {
        if (index < 0 || index >= kKept) return FindNode(elem.nodes[index]);
        if (!looked[index]) {
            found[index] = FindNode(elem.nodes[index]);
            looked[index] = true;
        }
        return found[index];
    };
    double shortest = -1.0;
    for (int edge = 0; edge < elemClass->NumEdges(); ++edge) {
        const int* row = elemClass->EdgeNodes(edge);
        // Only the two corners count: a mid-side node off the straight edge changes nothing.
        if (row[0] >= elem.nodes.Count() || row[1] >= elem.nodes.Count()) continue;
        const Node* a = node(row[0]);
        const Node* b = node(row[1]);
        if (a == nullptr || b == nullptr) continue;
        const double length = (b->position - a->position).Length();
        if (length == 0.0) continue;
        if (shortest < 0.0 || shortest > length) shortest = length;
    }
    return shortest;
}

namespace {

// The shortest of lengths met one after another (a negative one: the element has no edge).
void TakeShorter(double length, double& shortest)
{
    if (length < 0.0) return;
    if (shortest < 0.0 || shortest > length) shortest = length;
}

}  // namespace

double FemModel::MinEdgeLength() const
{
    // A big model's elements are scanned in a few runs of consecutive elements at once; each
    // run's shortest then goes through the same rule in run order, which gives the one-by-one
    // scan's answer, whatever it met first (a NaN edge of a broken node included). A small
    // model is scanned in line: starting threads would cost more than the scan.
    std::vector<const Elem*> all;
    all.reserve(static_cast<std::size_t>(elems.Count()));
    for (auto it = elems.Begin(); it.Valid(); it.Next()) all.push_back(&it.Value());
    const auto scan = [this, &all](std::size_t from, std::size_t to) {
        double shortest = -1.0;
        for (std::size_t i = from; i < to; ++i) TakeShorter(ElemMinEdgeLength(*all[i]), shortest);
        return shortest;
    };
    constexpr std::size_t kThreadedScanFrom = 100000;
    constexpr std::size_t kRuns = 4;
    if (all.size() < kThreadedScanFrom) return scan(0, all.size());
    std::vector<std::future<double>> runs;
    for (std::size_t r = 0; r < kRuns; ++r)
        runs.push_back(std::async(std::launch::async, scan, all.size() * r / kRuns, all.size() * (r + 1) / kRuns));
    // Every run is waited for before a failure of one goes on.
    double shortest = -1.0;
    for (std::future<double>& run : runs) TakeShorter(run.get(), shortest);
    return shortest;
}

}  // namespace KTools
