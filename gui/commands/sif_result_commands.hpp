#pragma once
// What the SIF and J result commands share with their tests: the title of the current-step SIF
// window and the count of a model's crack-front node sets.
#include "ktools/base/string.hpp"

namespace KTools {
class FemModel;
}

/// The title suffix of the SIF method `method` (SifCompParams::SifMethod): the M-integral and
/// displacement-correlation suffixes translated, " (VCCT)", " (VCE)" and " (EDI-J)" as they
/// are; empty for any other value.
KTools::String SifMethodSuffix(int method);

/// The translated "Stress intensity factors" followed by the suffix of `method`
/// (SifCompParams::SifMethod): the M-integral and displacement-correlation suffixes translated,
/// " (VCCT)", " (VCE)" and " (EDI-J)" as they are; nothing for any other value.
KTools::String SifWindowTitle(int method);

/// The node sets of `model` named "front_nodes_..." (one per crack front of a front template).
int FrontSetCount(const KTools::FemModel& model);
