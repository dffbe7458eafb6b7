#pragma once
// What the option models of the analysis options wizard share: the job file name of a run.
#include "ktools/base/string.hpp"

/// The job file name of a run: `base_name` when `step` is below 0, else numbered with the step
/// ("_STEP_" and at least three digits before the extension).
KTools::String JobFileName(const KTools::String& base_name, int step);
