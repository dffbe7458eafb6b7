// The model's length scale: the shortest element edge.
#include <cmath>
#include <future>
#include <limits>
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

// What a run of the scan met, so that runs put together give the one-by-one scan's answer: that
// scan keeps a NaN length (an edge of a broken node) only when it is the first length it meets,
// as no comparison with a NaN holds, and otherwise the shortest of the lengths that are numbers.
struct ShortestRun {
    bool met = false;        // a length (not a negative one: an element without edges) was met
    bool firstIsNaN = false;
    double shortest = -1.0;  // of the lengths that are numbers
};

void TakeLength(double length, ShortestRun& run)
{
    if (length < 0.0) return;
    if (!run.met) {
        run.met = true;
        run.firstIsNaN = std::isnan(length);
    }
    if (!std::isnan(length) && (run.shortest < 0.0 || run.shortest > length)) run.shortest = length;
}

void TakeRun(const ShortestRun& later, ShortestRun& run)
{
    if (!later.met) return;
    if (!run.met) {
        run.met = true;
        run.firstIsNaN = later.firstIsNaN;
    }
    if (later.shortest >= 0.0 && (run.shortest < 0.0 || run.shortest > later.shortest)) run.shortest = later.shortest;
}

double ShortestOf(const ShortestRun& run)
{
    return run.firstIsNaN ? std::numeric_limits<double>::quiet_NaN() : run.shortest;
}

}  // namespace

double FemModel::MinEdgeLength() const
{
    // A big model's elements are scanned in a few runs of consecutive elements at once; each
    // run's findings then go together in run order, which gives the one-by-one scan's answer,
    // whatever it met first (a NaN edge of a broken node included). A small
    // model is scanned in line: starting threads would cost more than the scan.
    std::vector<const Elem*> all;
    all.reserve(static_cast<std::size_t>(elems.Count()));
    for (auto it = elems.Begin(); it.Valid(); it.Next()) all.push_back(&it.Value());
    const auto scan = [this, &all](std::size_t from, std::size_t to) {
        ShortestRun run;
        for (std::size_t i = from; i < to; ++i) TakeLength(ElemMinEdgeLength(*all[i]), run);
        return run;
    };
    constexpr std::size_t kThreadedScanFrom = 100000;
    constexpr std::size_t kRuns = 4;
    if (all.size() < kThreadedScanFrom) return ShortestOf(scan(0, all.size()));
    std::vector<std::future<ShortestRun>> runs;
    for (std::size_t r = 0; r < kRuns; ++r)
        runs.push_back(std::async(std::launch::async, scan, all.size() * r / kRuns, all.size() * (r + 1) / kRuns));
    // Every run is waited for before a failure of one goes on.
    ShortestRun total;
    for (std::future<ShortestRun>& run : runs) TakeRun(run.get(), total);
    return ShortestOf(total);
}

}  // namespace KTools
