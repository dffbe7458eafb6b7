/*
 * Asks the settings and the log anew on each call and keeps no state here.
 */
#include "core/app/diagnostic_files.hpp"

#include "ktools/io/logger.hpp"
#include "ktools/io/platform.hpp"
#include "ktools/io/settings.hpp"

namespace KCore {

bool DebugFilesAsked() { return KTools::Settings::Instance().ReadBool("prog_defs", "debug_poly_tract", false); }

KTools::String DebugFilePath(const char* name)
{
    if (!DebugFilesAsked()) return KTools::String();
    const KTools::String& folder = KTools::Logger::Instance().FileFolder();
    if (folder.IsEmpty()) return name;
    // For folder "logs" and name "debug.tst" this gives "logs/debug.tst".
    return KTools::JoinPath(folder.CStr(), name).c_str();
}

}  // namespace KCore
