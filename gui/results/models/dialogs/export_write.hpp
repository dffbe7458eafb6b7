#pragma once
// The write step of a result export, free of any toolkit: the save question has already made
// (and emptied) the chosen file; the core then writes it. When the core fails with one of the
// system's errors, the file it left (empty or partial) is removed, so that a failed export never
// looks like a finished one, and the error's text is handed back for the message box.
#include <functional>
#include <optional>

#include "ktools/base/string.hpp"

struct ExportWriteFailure {
    int code = 0;
    KTools::String message;  ///< the user's text: "Error: \n" and the formatted core message
};

/// Runs `write` for `path`. Returns nothing on success; on a KTools::ExceptBase the failure with
/// the message text, after removing `path`. Other exceptions pass through unchanged.
std::optional<ExportWriteFailure> WriteExportFile(const KTools::String& path, const std::function<void()>& write);
