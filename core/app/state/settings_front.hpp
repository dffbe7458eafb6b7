#pragma once
// KCore::SettingsFront, the session settings of the core object: the FE and display units, the
// working directory, the no-crack regions, the registered configuration variables, the command recorder and the session and script
// records, the status file, the build texts and the exit. A caller that reads or sets them
// includes this header alone and reaches the operations through SettingsFrontOf(core).
#include "core/app/state/core_flags.hpp"
#include "core/app/state/front_types.hpp"

namespace KCore {

class KELCore;

/// The settings operations of the core object, an abstract interface: the core object
/// (KELCore) implements every one of them.
class SettingsFront {
public:
    /// The no-crack (trim) regions become `regions`, in order; answers their number.
    virtual int SetTrimRegions(const KTools::List<int>& regions) = 0;
    virtual const KTools::String& BuildDate() const = 0;
    virtual const KTools::String& BuildNumber() const = 0;
    /// The build number and date texts the creator of the core gives it.
    virtual void SetBuildInfo(const KTools::String& number, const KTools::String& date) = 0;
    /// The recorder the commands write the session record and the Python script through.
    virtual const Recorder& CommandRecorder() const = 0;
    virtual bool ConfigBool(const KTools::String& name) const = 0;
    virtual double ConfigDouble(const KTools::String& name) const = 0;
    /// The value of a registered variable of the given type. A name not registered, or registered
    /// with another type, is the caller's error and raises std::logic_error.
    virtual int ConfigInt(const KTools::String& name) const = 0;
    /// The units results are shown in; code 0 until set.
    virtual const Units& DisplayUnits() const = 0;
    /// The units of the FE model; code 0 until set.
    virtual const Units& FemUnits() const = 0;
    /// Makes `code` (a packed Units code) the display units; recorded as SetDisplayUnits with
    /// the four units keys.
    virtual void SetDisplayUnits(int code) = 0;
    /// Makes `code` (a packed Units code) the FE units; recorded as SetUnits with the four
    /// units keys.
    virtual void SetFemUnits(int code) = 0;
    /// SetFemUnits, called as a virtual operation.
    virtual void SetUnits(int code) = 0;
    /// Writes "SUCCESS" and the reasons the last automatic growth stopped, one a line, in the
    /// fixed order MAX_STEPS, KCRIT, THRESH, MAX_CYCLES, MAX_TIME, MAX_DEPTH, HCF_THRESH,
    /// INSERT_FAILED. While a fracture computation failed without raising (failedComputations),
    /// "ERROR_STATUS" with their messages instead. It does not end the process.
    virtual void Exit() = 0;
    /// Writes the status of `code` (0 "SUCCESS", 1 "ERROR_FILE_FORMAT", 2 "ERROR_FILE_NAME",
    /// 3 "ERROR_PARAMETER", 4 "ERROR_PARSE", 5 "ERROR_STATUS", any other an empty word) with
    /// the message lines; every status but "SUCCESS" is logged at ERROR first.
    virtual void WriteErrorStatus(int code, const KTools::List<KTools::String>& messages) = 0;
    /// Makes `watch` the one the core hands the code and lines of every error status it writes
    /// (WriteErrorStatus), before it writes them; an empty one hands them to nobody. The
    /// scripting module keeps the lines of the status a stopped command ends with, to raise them.
    virtual void WatchErrorStatus(ErrorStatusWatch watch) = 0;
    /// The file name of the open session record; empty without one.
    virtual const KTools::String& SessionLogName() const = 0;
    /// Names the status file ("" switches it off); logged, neither created nor checked here.
    virtual void SetStatusFile(const KTools::String& fileName) = 0;
    /// Makes `stream` the recorder's Python script (a script open before is deleted without its
    /// end) and writes the script's header to it. A null stream raises std::invalid_argument.
    virtual void StartPythonScript(std::unique_ptr<std::ostream> stream) = 0;
    /// Ends the Python script (Recorder::EndPythonScript) and deletes it; nothing without one.
    virtual void StopPythonScript() = 0;
    /// Makes `stream` the session record (a record open before is closed and deleted), switches
    /// recording on and keeps `name` as the record's file name. A null stream is the caller's
    /// error and raises std::invalid_argument, the record open before kept.
    virtual void StartSessionRecord(std::unique_ptr<std::ostream> stream, const KTools::String& name) = 0;
    /// Closes and deletes the session record, switches recording off and empties the record's
    /// name; nothing to close is no error.
    virtual void StopSessionRecord() = 0;
    /// Records the file and flags; with `load` the process's user-hook host loads the Python
    /// file and enables the hooks the flags name, and runs the initialise hook on the growth
    /// history when asked and there is one. An import or initialise failure raises 209 (the
    /// record already written); the core goes on.
    virtual void SetUserExtensionsFile(const KTools::String& file, const KTools::List<UserExtFlags>& flags,
                                       bool load) = 0;
    /// Makes `directory` the working directory of the core, the recorder and the process. When
    /// the process cannot change to it, all three stay as they were, a warning says so and the
    /// answer is false.
    virtual bool SetWorkingDirectory(const KTools::String& directory) = 0;
    /// The working directory the last successful SetWorkingDirectory made; empty before.
    virtual const KTools::String& WorkingDirectory() const = 0;
    /// Takes ownership of `wrapper` and deletes the previous view store; a null wrapper is
    /// refused and the previous store kept (the database writer needs one).
    virtual void SetViewMngrWrapper(std::unique_ptr<KELCoreViewMngrWrapper> wrapper) = 0;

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
