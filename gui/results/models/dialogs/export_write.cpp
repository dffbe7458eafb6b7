/*
 * Runs a caller's write step and turns a core exception into a failure record, deleting the file
 * at the given path on the way.
 */
#include "gui/results/models/dialogs/export_write.hpp"

#include <filesystem>
#include <system_error>

#include "core/app/exception_messages.hpp"
#include "ktools/base/except.hpp"
#include "ktools/io/message_catalog.hpp"

std::optional<ExportWriteFailure> WriteExportFile(const KTools::String& path, const std::function<void()>& write)
{
    try {
        write();
        return std::nullopt;
    } catch (const KTools::ExceptBase& error) {
        // The error-code overload reports a failed removal here instead of throwing, so the
        // original error still reaches the caller.
        std::error_code ignored;
        std::filesystem::remove(std::filesystem::path(path.c_str()), ignored);
        ExportWriteFailure failure;
        failure.code = error.Code();
        failure.message = KTools::String::Format(KTools::Translate("Error: \n%s"), ExceptionMessageOf(error).c_str());
        return failure;
    }
}
