#pragma once
// The settings at program start: the registry named "kelvane" is loaded from its file in the
// profile directory; a user who has only the older file of an earlier release gets it read once
// and copied to the new file, the older file left in place. Toolkit-free.
#include "ktools/base/string.hpp"

namespace KTools {
class Logger;
class Settings;
}  // namespace KTools

/// What the start-up found.
struct KelSettingsStart {
    bool fileFound = false;    ///< the settings file was loaded
    bool legacyRead = false;   ///< it was missing and the older file was read instead
    KTools::String filePath;   ///< the settings file
    KTools::String legacyPath; ///< the older file (computed only when the settings file was missing)
};

/// Loads `settings` as the program does at start: application name "kelvane", its file read;
/// when that fails the older file (vendor "BRN", application "Kelvane") is read, the warning
/// "Preference file moved from %s to %s" logged with both paths and the registry saved to the
/// new file, and runtime_only / new_registry_file set to "true". Then, when `cmdLanguage` is not
/// empty and differs byte for byte from prog_defs / language (default "english"), it goes to
/// runtime_only / "cmd line language". Nothing is written to disk unless the older file was read.
KelSettingsStart StartSettings(KTools::Settings& settings, const KTools::String& cmdLanguage, KTools::Logger& log);
