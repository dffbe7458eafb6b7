#pragma once
// KCore::SettingsFront, the session settings of the core object: the FE and display units, the
// working directory, the registered configuration variables, the command recorder and the
// session and script records, the status file, the build texts and the exit. A caller that reads
// or sets them includes this header alone and reaches the operations through SettingsFrontOf(core).
#include "core/app/state/core_flags.hpp"
#include "core/app/state/front_types.hpp"

namespace KCore {

class KELCore;

/// The settings operations of the core object (KELCore derives from this front).
class SettingsFront {
public:
    const KTools::String& BuildDate() const;
    const KTools::String& BuildNumber() const;
    /// The build number and date texts the creator of the core gives it.
    void SetBuildInfo(const KTools::String& number, const KTools::String& date);
    /// The recorder the commands write the session record and the Python script through.
    const Recorder& CommandRecorder() const;
    bool ConfigBool(const KTools::String& name) const;
    double ConfigDouble(const KTools::String& name) const;
    /// The value of a registered variable of the given type. A name not registered, or registered
    /// with another type, is the caller's error and raises std::logic_error.
    int ConfigInt(const KTools::String& name) const;
    /// The units results are shown in; code 0 until set.
    const Units& DisplayUnits() const;
    /// The units of the FE model; code 0 until set.
    const Units& FemUnits() const;
    /// Makes `code` (a packed Units code) the display units; recorded as SetDisplayUnits with
    /// the four units keys.
    void SetDisplayUnits(int code);
    /// Makes `code` (a packed Units code) the FE units; recorded as SetUnits with the four
    /// units keys.
    void SetFemUnits(int code);
    /// SetFemUnits, called as a virtual operation.
    void SetUnits(int code);
    /// Writes "SUCCESS" and the reasons the last automatic growth stopped, one a line, in the
    /// fixed order MAX_STEPS, KCRIT, THRESH, MAX_CYCLES, MAX_TIME, MAX_DEPTH, HCF_THRESH,
    /// INSERT_FAILED. While a fracture computation failed without raising (failedComputations),
    /// "ERROR_STATUS" with their messages instead. It does not end the process.
    void Exit();
    /// Writes the status of `code` (0 "SUCCESS", 1 "ERROR_FILE_FORMAT", 2 "ERROR_FILE_NAME",
    /// 3 "ERROR_PARAMETER", 4 "ERROR_PARSE", 5 "ERROR_STATUS", any other an empty word) with
    /// the message lines; every status but "SUCCESS" is logged at ERROR first.
    void WriteErrorStatus(int code, const KTools::List<KTools::String>& messages);
    /// Makes `watch` the one the core hands the code and lines of every error status it writes
    /// (WriteErrorStatus), before it writes them; an empty one hands them to nobody. The
    /// scripting module keeps the lines of the status a stopped command ends with, to raise them.
    void WatchErrorStatus(ErrorStatusWatch watch);
    /// The file name of the open session record; empty without one.
    const KTools::String& SessionLogName() const;
    /// Names the status file ("" switches it off); logged, neither created nor checked here.
    void SetStatusFile(const KTools::String& fileName);
    /// Makes `stream` the recorder's Python script (a script open before is deleted without its
    /// end) and writes the script's header to it. A null stream raises std::invalid_argument.
    void StartPythonScript(std::unique_ptr<std::ostream> stream);
    /// Ends the Python script (Recorder::EndPythonScript) and deletes it; nothing without one.
    void StopPythonScript();
    /// Makes `stream` the session record (a record open before is closed and deleted), switches
    /// recording on and keeps `name` as the record's file name. A null stream is the caller's
    /// error and raises std::invalid_argument, the record open before kept.
    void StartSessionRecord(std::unique_ptr<std::ostream> stream, const KTools::String& name);
    /// Closes and deletes the session record, switches recording off and empties the record's
    /// name; nothing to close is no error.
    void StopSessionRecord();
    /// Records the file and flags; with `load` the process's user-hook host loads the Python
    /// file and enables the hooks the flags name, and runs the initialise hook on the growth
    /// history when asked and there is one. An import or initialise failure raises 209 (the
    /// record already written); the core goes on.
    void SetUserExtensionsFile(const KTools::String& file, const KTools::List<UserExtFlags>& flags, bool load);
    /// Makes `directory` the working directory of the core, the recorder and the process. When
    /// the process cannot change to it, all three stay as they were, a warning says so and the
    /// answer is false.
    bool SetWorkingDirectory(const KTools::String& directory);
    /// The working directory the last successful SetWorkingDirectory made; empty before.
    const KTools::String& WorkingDirectory() const;
    /// Takes ownership of `wrapper` and deletes the previous view store; a null wrapper is
    /// refused and the previous store kept (the database writer needs one).
    void SetViewMngrWrapper(std::unique_ptr<KELCoreViewMngrWrapper> wrapper);

protected:
    SettingsFront() = default;
    ~SettingsFront() = default;
    SettingsFront(const SettingsFront&) = delete;
    SettingsFront& operator=(const SettingsFront&) = delete;
};

/// The settings operations of `core`, which is one.
SettingsFront& SettingsFrontOf(KELCore& core);
const SettingsFront& SettingsFrontOf(const KELCore& core);

}  // namespace KCore
