#pragma once
// The core's side of a flaw insertion: the progress stages the crack region reports and the
// user's cancel (the codes, the message of a core error and the progress receiver are
// insertion_status.hpp's). Each guard runs one call of the crack region and turns what it throws
// into a core error; a cancel makes the guard answer false, with no error.
#include <functional>

#include "core/app/insert/insertion_status.hpp"
#include "ktools/base/string.hpp"
#include "records/base/file_read_error.hpp"

namespace KCore {

/// The status callback the core gives the crack region, `handler` being a KELCoreStatusHandler
/// or null: ignored without a handler or above stage 7; stages 1, 2 and 6 pass the count,
/// stage 5 the count + 1 (sub-regions counted from 1), every other stage 0.
void InsertStatusAdapter(int stage, int count, void* handler);

/// Runs a built-in insertion entry (InsertCrack, InsertNotch). Answers false after a cancel;
/// every crack region failure becomes an ExceptionBase with its code and an empty detail
/// (anything not recognised: 165).
bool GuardBuiltInInsertion(const std::function<void()>& entry);
/// Runs an entry for an outside volume mesher (PrepareCrackSurfaces, PrepareNotchSurfaces):
/// cancel answers false, PyramidError is 172, anything else 165.
bool GuardOutsideInsertion(const std::function<void()>& entry);
/// Runs AddExternalVolumeMeshes: anything it throws is 174.
void GuardVolumeMeshMerge(const std::function<void()>& entry);

}  // namespace KCore
