#pragma once
// Helpers the results reader tests share: a container dumped to a plain ordered map, so two
// containers compare entry by entry, and the values of one entry.
#include <map>
#include <tuple>
#include <vector>

#include "ktools/fem/results/fem_results.hpp"

namespace ResultsTest {

// (group, id, type, first, second) -> the value's numbers.
using Dump = std::map<std::tuple<int, int, int, int, int>, std::vector<double>>;

inline std::vector<double> Numbers(const KTools::FemResults::Results& r)
{
    using R = KTools::FemResults;
    switch (r.kind) {
    case R::kScalarKind:
        return {static_cast<const R::ScalarResults&>(r).value};
    case R::kVectorKind: {
        const auto& v = static_cast<const R::VectorResults&>(r).value;
        return {v.x, v.y, v.z};
    }
    case R::kTensorKind: {
        const auto& t = static_cast<const R::TensorResults&>(r).value;
        return {t[0], t[1], t[2], t[3], t[4], t[5]};
    }
    default:
        return {-1.0e300};
    }
}

inline Dump DumpOf(const KTools::FemResults& results)
{
    Dump out;
    const KTools::FemResults::Store* stores[2] = {&results.nodalResults, &results.elemResults};
    for (int group = 0; group < 2; ++group) {
        for (auto it = stores[group]->Begin(); it.Valid(); it.Next()) {
            const auto& key = it.Key();
            out[{group, key.id, key.type, key.loadStep, key.subStep}] = Numbers(*it.Value());
        }
    }
    return out;
}

inline std::vector<int> Types(const KTools::List<int>& list)
{
    std::vector<int> out;
    for (int i = 0; i < list.Count(); ++i) out.push_back(list[i]);
    return out;
}

}  // namespace ResultsTest
