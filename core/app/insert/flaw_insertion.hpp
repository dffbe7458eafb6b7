#pragma once
// The core's side of a flaw insertion: the core error codes the crack region's failures become,
// the message of a core error, the progress stages the crack region reports and
// the user's cancel. Each guard runs one call of the crack region and turns what it throws into
// a core error; a cancel makes the guard answer false, with no error.
#include <functional>

#include "core/app/kel_core.hpp"
#include "ktools/base/string.hpp"
#include "records/base/file_read_error.hpp"

namespace KCore {

/// Core error codes of the flaw insertion.
enum InsertionCode : int {
    kInsertFailed = 165,
    kInsertInRetained = 166,
    kInvalidFlaw = 167,
    kSurfaceMeshing = 168,
    kVolumeMeshing = 169,
    kMaxElements = 170,
    kMaxRestarts = 171,
    kPyramid = 172,
    kVolumeMeshInsert = 174,
    kTemplateSurface = 185,
    kFlawNotInside = 186,
    kLoadBalance = 210,   ///< the cracked model does not carry a load or support whole
};

/// The message of a core error through the process-wide exception message table
/// (ExceptionMessages::Format), which a core's construction fills.
KTools::String ExceptionMessage(int code, const KTools::String& detail);
inline KTools::String ExceptionMessage(const ExceptionBase& e) { return ExceptionMessage(e.code, e.message); }

/// Receives the insertion's progress; Stage may throw KELCore::CancelException. ResetStages
/// and Show come before an insertion, Hide after a successful one; a handler that shows
/// nothing leaves them empty.
class KELCoreStatusHandler {
public:
    virtual ~KELCoreStatusHandler() = default;
    virtual void Stage(int stage, int count) = 0;
    virtual void Show() {}
    virtual void Hide() {}
    virtual void ResetStages(const ::FlawGeometry&) {}
    /// A line the insertion reports to the user's log (the load balance of the cracked model),
    /// which the core has also put on the logger.
    virtual void Note(const KTools::String&) {}
};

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
