#pragma once
// What ties the engineer's model together beside its elements, held against the cracked model
// before anything is solved: every coupling, rigid body, rigid element or multi-point
// constraint, equation, coupled set, tie and contact pair of the uncracked model is in the
// cracked one once, under its own id or name, as the same kind, on node sets, surfaces and
// nodes the cracked model has; every section's element set is there and holds elements when it
// held any. A constraint lost, doubled or left on nothing would let the solve run without it.
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/fem/fem_model.hpp"

namespace KCore {

/// One line per constraint or set of `uncracked` that `cracked` does not hold as it was, each
/// naming it by the deck's words ("coupling CSIDE", "RBE3 711", "CP 2", "tie TIE-1", "the
/// element set SKIN of a shell section") and what is wrong; empty when everything is carried.
KTools::List<KTools::String> ConstraintsNotCarried(const KTools::FemModel& uncracked, const KTools::FemModel& cracked);

/// ConstraintsNotCarried, each line logged as an error; throws ExceptionBase(kInsertFailed)
/// naming the first (and how many more) when there is any.
void CheckConstraintsCarried(const KTools::FemModel& uncracked, const KTools::FemModel& cracked);

}  // namespace KCore
