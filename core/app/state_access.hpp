#pragma once
// The way into the core's state holders for the core's own helpers that are not operations of
// KCore::KELCore (a step's kept state, a wrapper's metadata store): only the files of the core's
// folders include this header (state_access_test.cpp holds them to it); every other caller reads
// the state through the core's const accessors and changes it through its commands.
#include "core/app/kel_core.hpp"

namespace KCore {

inline ModelResultsState& ModelsOf(KELCore& core) { return core; }
inline FlawInsertState& FlawsOf(KELCore& core) { return core; }
inline AnalysisState& AnalysisOf(KELCore& core) { return core; }
inline GrowthState& GrowthOf(KELCore& core) { return core; }
inline SettingsState& SettingsOf(KELCore& core) { return core; }

}  // namespace KCore
