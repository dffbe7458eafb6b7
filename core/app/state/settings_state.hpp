#pragma once
// KCore::SettingsState, the core's session settings: the command recorder, the configuration
// variables, the status file name, the database version and the saved views. Part of the core
// object (KELCore derives from it privately): others read it through the accessors KELCore
// offers and change it through its commands.
#include <memory>

#include "core/app/state/front_types.hpp"
#include "core/app/state/recorder.hpp"
#include "ktools/base/dict.hpp"
#include "ktools/base/string.hpp"

namespace KCore {

class KELCoreViewMngrWrapper;

struct SettingsState {
    /// The version text of the database files this core writes and expects.
    static constexpr const char* kDatabaseVersion = "9.0";

    /// A configuration variable: its type code (1 int, 2 double, 3 bool, 5 point of three
    /// doubles) and where its process-wide value lives.
    struct ConfigVariable {
        int type = 0;
        void* value = nullptr;
    };
    static constexpr int kConfigInt = 1;
    static constexpr int kConfigDouble = 2;
    static constexpr int kConfigBool = 3;
    static constexpr int kConfigPoint = 5;

    /// The session record's command recorder.
    Recorder recorder;
    /// The configuration variables by name ("FitFrontParameters.poly_order"); every core's table
    /// points at the same values.
    KTools::Dict<KTools::String, ConfigVariable> configVariables;
    /// The status file `SetStatusFile` names; "" (the default): no status file is written.
    KTools::String statusFileName;
    /// Handed every error status before it is written; empty: nobody.
    ErrorStatusWatch errorStatusWatch;
    KTools::String databaseVersion = kDatabaseVersion;    ///< written and expected; kept
    /// SAVED_VIEWS: a BaseViewMngrWrapper at construction; kept.
    std::unique_ptr<KELCoreViewMngrWrapper> viewManager;
    int legacyRetainFlags = 0;  ///< RETAIN_MESH_FLAGS: of a header older than version 5; 0

    const KTools::Dict<KTools::String, ConfigVariable>& ConfigVariableTable() const { return configVariables; }
    const KTools::String& StatusFileName() const { return statusFileName; }
    const KTools::String& DatabaseVersion() const { return databaseVersion; }
    const KELCoreViewMngrWrapper* SavedViews() const { return viewManager.get(); }
    int LegacyRetainFlags() const { return legacyRetainFlags; }

protected:
    SettingsState();
    ~SettingsState();
};

}  // namespace KCore
