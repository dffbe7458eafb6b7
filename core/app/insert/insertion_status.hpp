#pragma once
// What a caller of the flaw insertion sees of it without the core object: the core error codes
// the crack region's failures become, the message of a core error and the receiver of the
// insertion's progress, which the user's cancel may stop.
#include "ktools/base/string.hpp"
#include "records/base/file_read_error.hpp"

class FlawGeometry;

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

/// Receives the insertion's progress; Stage may throw CancelException (core_flags.hpp). ResetStages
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

}  // namespace KCore
