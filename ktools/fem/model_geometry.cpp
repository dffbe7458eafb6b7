// The model's length scale: the shortest element edge.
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

double FemModel::MinEdgeLength() const
{
    double shortest = -1.0;
    for (auto it = elems.Begin(); it.Valid(); it.Next()) {
        const double length = ElemMinEdgeLength(it.Value());
        if (length < 0.0) continue;
        if (shortest < 0.0 || shortest > length) shortest = length;
    }
    return shortest;
}

}  // namespace KTools
