#include "gui/app/framework/entry_settings.hpp"

#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "ktools/io/settings.hpp"

KelSettingsStart StartSettings(KTools::Settings& settings, const KTools::String& cmdLanguage, KTools::Logger& log)
{
    KelSettingsStart start;
    settings.SetAppName("kelvane");
    start.filePath = settings.FilePath();
    start.fileFound = !start.filePath.IsEmpty() && settings.ReadFile(start.filePath);
    if (!start.fileFound) {
        start.legacyPath = settings.LegacyRegistryPath("BRN", "Kelvane");
        start.legacyRead = !start.legacyPath.IsEmpty() && settings.ReadFile(start.legacyPath);
        if (start.legacyRead) {
            log.Warning(KTools::Translate("Preference file moved from %s to %s"), start.legacyPath.CStr(),
                        start.filePath.CStr());
            // Reading a file leaves the registry unmodified, and Save writes only a modified
            // registry: the mark written first makes this save copy what the older file held.
            // The runtime_only section itself is never written.
            settings.WriteString("runtime_only", "new_registry_file", "true");
            if (!settings.Save())
                log.Warning(KTools::Translate("Cannot write the settings file %s"), start.filePath.CStr());
        }
        settings.WriteString("runtime_only", "new_registry_file", "true");
    }
    const KTools::String stored = settings.ReadString("prog_defs", "language");
    if (!cmdLanguage.IsEmpty() && !(cmdLanguage == stored))
        settings.WriteString("runtime_only", "cmd line language", cmdLanguage);
    return start;
}
