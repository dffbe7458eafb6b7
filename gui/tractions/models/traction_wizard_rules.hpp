#pragma once
// The rules of the defining traction wizard's first page and its "Advanced options" dialog,
// free of the toolkit: where "Type" leads, the load step and amplitude that an accepted
// dialog gives, and what its two list boxes hold.
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"

namespace TractionWizardRules {

/// The index among the type page's successors ("ConstP" .. "Mesh") for a traction kind 1-6.
inline int TypeNextPage(int tractType) { return tractType - 1; }

/// "load_step" after Accept: the chosen list item + 1 with "Add to existing load step" (mode
/// 1), else -1 (a new load step).
int AcceptedLoadStep(int loadStepMode, int loadStepIndex);

/// "amplitude" after Accept: the name at `amplitudeIndex` (negative counts from the end) with
/// "Vary with amplitude function" (variation 1), else empty; empty also for an index outside
/// the names.
KTools::String AcceptedAmplitude(int variation, int amplitudeIndex, const KTools::List<KTools::String>& names);

/// The load step list box for a model whose load-step list has `entries` entries (its load
/// steps are entries 1 to entries-1): "-" for one entry, else "1" to "entries-1".
KTools::List<KTools::String> LoadStepItems(int entries);
/// Whether that list box can be used: only with more than one load step.
inline bool LoadStepListEnabled(int entries) { return entries > 2; }
/// Rows shown: one per load step, at least one, at most 15.
int ListRows(int count);

/// The amplitude list box: "----" without names, else the names.
KTools::List<KTools::String> AmplitudeItems(const KTools::List<KTools::String>& names);

}  // namespace TractionWizardRules
