#pragma once
// How a results reader hands what it read to the caller's container once the whole read has
// succeeded: into an empty container the values move whole (the same result as a merge, without
// cloning every value); into one that holds values already they are merged.
#include "ktools/fem/results/fem_results.hpp"

/// Whether `results` holds nothing: no values, types, temperatures or step records.
bool ResultsEmpty(const KTools::FemResults& results);

/// Moves `own` into an empty `target`, else merges it in (`own` is left valid, its contents
/// unspecified).
void HandOverResults(KTools::FemResults& own, KTools::FemResults& target);
