#pragma once
// What the single-crystal and electrical result commands share with their tests: the cubic
// material test of the resolved-SIF commands and the titles of their windows over the fronts.
#include "ktools/base/string.hpp"

namespace KTools {
class FemModel;
}

namespace KelCmd {

/// Whether every material of `model`, in the order of its material table, is cubic as the
/// model's material table judges it. The table answers per section, so a material is asked
/// through every section that names it; a material no section names cannot be judged and
/// counts as not cubic. True for a model without materials.
bool AllMaterialsCubic(const KTools::FemModel& model);

/// `base` translated, followed by the suffix of the SIF method `method` for the three methods
/// the resolved SIFs are computed from (M-integral and displacement correlation translated,
/// " (VCCT)" as it is); nothing for any other method.
KTools::String ResolvedSifTitle(const char* base, int method);

}  // namespace KelCmd
