#pragma once
// The batch road of the command language: a record file played to its end against a command
// table, the core's Exit after the last statement, the run's status as the exit code. Free of
// the GUI: the small batch program and the main program's batch mode call the same function.
#include <memory>

#include "kcl/language/kcl_command.hpp"
#include "ktools/base/dict.hpp"
#include "ktools/base/string.hpp"

namespace KCore {
class KELCore;
}

/// The log a batch run writes, in the current directory.
constexpr const char* kKclBatchLogName = "playback.log";

/// Plays the record file `fileName` (a path, opened as a file and nothing else) in batch: the
/// log kKclBatchLogName is opened (replaced) and becomes every command's log stream, the
/// engine is registered in the playback holder for the run. After the last statement the
/// core's Exit writes the success status and 0 is answered; when a computation failed that the
/// script went on after (KELCore::FailedComputations), Exit writes "ERROR_STATUS" and 5 is
/// answered. The first statement that cannot
/// run ends the process with its status (the default fatal handler); a record file that
/// cannot be opened ends it with 2 (ERROR_FILE_NAME). A success status that cannot be written
/// is reported in a box and answers 5.
int KclPlayBatch(KCore::KELCore& core, KTools::Dict<KTools::String, std::unique_ptr<KclCommand>>& commands,
                 const KTools::String& fileName);
