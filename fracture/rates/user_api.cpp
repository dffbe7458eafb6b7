/*
 * Loads the user's hook file and turns each C++ hook request into a call by name in "__main__". A
 * successful LoadFile comes first: without it every hook method returns false with an empty error
 * text. A hook call then clears the last error, runs a pending on_initialize, hands the record to
 * Quillon, calls through ScriptHost and lets Answer turn the outcome into a bool, an error text or
 * a thrown KCriticalException. Apart from on_initialize's pending run, hooksEnabled_ is not
 * consulted here, so a caller that honours the mask tests HooksEnabled itself.
 */
#include "fracture/rates/user_api.hpp"

#include "fracture/rates/script_host.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "ktools/io/platform.hpp"

#ifndef KEL_PYTHON_MODULE_DIR
#define KEL_PYTHON_MODULE_DIR "python"
#endif

namespace {

using ScriptHost::CallStatus;
using ScriptHost::ResultKind;
using KTools::String;

struct HookEntry {
    const char* name;
    int bit;
};

// Entry i here and entry i of kExtensionFlags must name the same hook, because
// HooksFromExtensionFlags pairs the two tables by index. The bits differ from on_kink_angle
// onwards (4 here, 8 there).
constexpr HookEntry kHooks[] = {
    {"on_initialize", UserAPI::kOnInitialize},       {"on_new_point", UserAPI::kOnNewPoint},
    {"on_kink_angle", UserAPI::kOnKinkAngle},         {"on_cycles_growth_rate", UserAPI::kOnCyclesGrowthRate},
    {"on_time_growth_rate", UserAPI::kOnTimeGrowthRate}, {"on_start_step", UserAPI::kOnStartStep},
    {"on_end_step", UserAPI::kOnEndStep},
};

/// The user-extension option flags and the hook each one enables.
constexpr HookEntry kExtensionFlags[] = {
    {"on_initialize", 1},  {"on_new_point", 2},  {"on_kink_angle", 8}, {"on_cycles_growth_rate", 16},
    {"on_time_growth_rate", 32}, {"on_start_step", 64}, {"on_end_step", 128},
};

/// A hook call's answer: true when it ran; why it did not in `errorText` when it failed or the
/// file does not define it (a hook that called sys.exit: the hook, the file and the status), and
/// the status a sys.exit asked for in `exitStatus` (else -1); KCritical leaves as its exception.
bool Answer(const char* hook, CallStatus status, const String& file, String& errorText, int& exitStatus)
{
    exitStatus = -1;
    // Thrown before anything is written to the error text, so a critical point leaves it empty as
    // the caller cleared it.
    if (status == CallStatus::kCritical) throw UserAPI::KCriticalException();
    if (status == CallStatus::kMissing) {
        errorText = String::Format(KTools::Translate("%s is not defined in %s"), hook, file.CStr());
    } else if (status == CallStatus::kFailed) {
        errorText = ScriptHost::LastError();
        exitStatus = ScriptHost::LastExitStatus();
        // Zero counts too: a plain sys.exit() gives status 0 and still ends the hook as a failure.
        // The text becomes, for example, "on_end_step in hooks.py: sys.exit called with status 0".
        if (exitStatus >= 0) errorText = String::Format("%s in %s: %s", hook, file.CStr(), errorText.CStr());
    }
    return status == CallStatus::kOk;
}

String& ModuleDir()
{
    static String dir;
    return dir;
}


}  // namespace

UserAPI& UserAPI::Instance()
{
    static UserAPI instance;
    return instance;
}

// Takes effect only before the first successful start in LoadFile, since the directory is read
// just for that.
void UserAPI::SetModuleDirectory(const String& dir) { ModuleDir() = dir; }

String UserAPI::ModuleDirectory()
{
    if (!ModuleDir().IsEmpty()) return ModuleDir();
    const std::string root = KTools::GetEnv("KELVANE_PATH");
    if (!root.empty()) {
        const std::string dir = KTools::JoinPath(root, "python");
        // A KELVANE_PATH without a "python" folder falls through to the build's directory.
        if (KTools::DirectoryExists(dir)) return String(dir.c_str());
    }
    return String(KEL_PYTHON_MODULE_DIR);
}

// Translates by table position, not by value: flags 24 (8 + 16) match entries 2 and 3 and give 4 |
// 8 = 12. Flag 4 has no entry and is ignored.
int UserAPI::HooksFromExtensionFlags(int flags)
{
    int bits = 0;
    for (int i = 0; i < 7; ++i)
        if (flags & kExtensionFlags[i].bit) bits |= kHooks[i].bit;
    return bits;
}

// Matches one whole bit, so a combined mask such as 3 gives the empty string.
String UserAPI::HookName(int bit)
{
    for (const HookEntry& hook : kHooks)
        if (hook.bit == bit) return String(hook.name);
    return String();
}

bool UserAPI::LoadFile(const String& path)
{
    errorText_ = String();
    exitStatus_ = -1;
    if (!pythonStarted_) {
        if (!ScriptHost::Start(ModuleDirectory())) {
            errorText_ = KTools::Translate("The Python interpreter or its modules could not be started");
            return false;
        }
        // Set only after success, so a failed start is tried again by the next load.
        pythonStarted_ = true;
    }
    if (!ScriptHost::PrepareMain() || !ScriptHost::ImportFile(path)) {
        errorText_ = ScriptHost::LastError();
        exitStatus_ = ScriptHost::LastExitStatus();
        if (exitStatus_ >= 0) errorText_ = String::Format("%s: %s", path.CStr(), errorText_.CStr());
        // PrepareMain prints its own errors without keeping them, so the kept text can be empty
        // here.
        if (errorText_.IsEmpty()) errorText_ = KTools::Translate("UserAPI: error importing user python file");
        return false;
    }
    // Reached only on success: after a failed load the earlier file's name and both masks stay as
    // they were.
    fileName_ = path;
    loaded_ = true;
    // Loading enables every hook the file defines, so SetExtensionFlags has to follow LoadFile to
    // have an effect.
    hooksPresent_ = hooksEnabled_ = 0;
    for (const HookEntry& hook : kHooks) {
        if (ScriptHost::MainHas(hook.name)) {
            hooksPresent_ |= hook.bit;
            hooksEnabled_ |= hook.bit;
        }
    }
    return true;
}

// A failed on_initialize leaves initialised_ false, so the next hook call runs it again. Its error
// text stays for the caller, which returns at once.
bool UserAPI::PendingInitialize(const CrackGrowth* data)
{
    if ((hooksEnabled_ & kOnInitialize) && !initialised_) return Initialize(data);
    return true;
}

// Called directly, this runs on_initialize whether or not it is enabled or has run before.
bool UserAPI::Initialize(const CrackGrowth* data)
{
    errorText_ = String();
    exitStatus_ = -1;
    if (!loaded_) return false;
    PassToQuillon(data, 0, 0, 0);
    const bool ok = Answer("on_initialize", ScriptHost::CallHook("on_initialize", nullptr, 0, ResultKind::kAny, nullptr),
                           fileName_, errorText_, exitStatus_);
    if (ok) initialised_ = true;
    return ok;
}

bool UserAPI::StartStep(const CrackGrowth* data, int step)
{
    errorText_ = String();
    exitStatus_ = -1;
    if (!loaded_ || !PendingInitialize(data)) return false;
    // Must come after PendingInitialize: CallHook makes Quillon drop its record after each hook,
    // on_initialize included, so a record passed earlier would be gone.
    PassToQuillon(data, step, 0, 0);
    return Answer("on_start_step", ScriptHost::CallHook("on_start_step", nullptr, 0, ResultKind::kAny, nullptr),
                  fileName_, errorText_, exitStatus_);
}

bool UserAPI::EndStep(const CrackGrowth* data, int step)
{
    errorText_ = String();
    exitStatus_ = -1;
    if (!loaded_ || !PendingInitialize(data)) return false;
    PassToQuillon(data, step, 0, 0);
    return Answer("on_end_step", ScriptHost::CallHook("on_end_step", nullptr, 0, ResultKind::kAny, nullptr), fileName_,
                  errorText_, exitStatus_);
}

bool UserAPI::NewPoint(const CrackGrowth* data, int step, int front, int point, double& extension, double& angle)
{
    errorText_ = String();
    exitStatus_ = -1;
    if (!loaded_ || !PendingInitialize(data)) return false;
    PassToQuillon(data, step, front, point);
    double out[2] = {0.0, 0.0};
    const CallStatus status = ScriptHost::CallHook("on_new_point", nullptr, 0, ResultKind::kPair, out);
    if (!Answer("on_new_point", status, fileName_, errorText_, exitStatus_)) return false;
    // Written only once the pair has been checked, so on failure or KCritical the caller's values
    // are untouched.
    extension = out[0];
    angle = out[1];
    return true;
}

bool UserAPI::KinkAngle(const CrackGrowth* data, int step, int front, int point, double& angle)
{
    errorText_ = String();
    exitStatus_ = -1;
    if (!loaded_ || !PendingInitialize(data)) return false;
    PassToQuillon(data, step, front, point);
    double out[2] = {0.0, 0.0};
    const CallStatus status = ScriptHost::CallHook("on_kink_angle", nullptr, 0, ResultKind::kScalar, out);
    if (!Answer("on_kink_angle", status, fileName_, errorText_, exitStatus_)) return false;
    angle = out[0];
    return true;
}

bool UserAPI::CallScalarHook(const char* name, const double* args, int count, double& result)
{
    errorText_ = String();
    exitStatus_ = -1;
    // A pending on_initialize gets the record with indices 0, 0, 0; the indices of SetCurrent
    // follow in the second handover below.
    if (!loaded_ || !PendingInitialize(currentGrowthRecord)) return false;
    // With no current record the hook still runs, on its arguments alone.
    if (currentGrowthRecord != nullptr)
        PassToQuillon(currentGrowthRecord, currentIndex_[0], currentIndex_[1], currentIndex_[2]);
    double out[2] = {0.0, 0.0};
    if (!Answer(name, ScriptHost::CallHook(name, args, count, ResultKind::kScalar, out), fileName_, errorText_, exitStatus_))
        return false;
    result = out[0];
    return true;
}

bool UserAPI::CyclesGrowthRate(double dK, double R, double temperature, double& rate)
{
    // The hook receives these by position, so their order is part of the script's interface.
    const double args[3] = {dK, R, temperature};
    return CallScalarHook("on_cycles_growth_rate", args, 3, rate);
}

bool UserAPI::TimeGrowthRate(double K, double temperature, double& rate)
{
    const double args[2] = {K, temperature};
    return CallScalarHook("on_time_growth_rate", args, 2, rate);
}

// Keeps the bare pointer without owning it: the record must outlive the growth-rate calls that
// follow, or be replaced by another SetCurrent. Before Python has started only the handover is
// skipped; the record and indices are still kept.
void UserAPI::SetCurrent(const CrackGrowth* data, int step, int front, int point)
{
    PassToQuillon(data, step, front, point);
    currentGrowthRecord = data;
    currentIndex_[0] = step;
    currentIndex_[1] = front;
    currentIndex_[2] = point;
}

void UserAPI::PassToQuillon(const CrackGrowth* data, int step, int front, int point)
{
    if (pythonStarted_) ScriptHost::PassToQuillon(data, step, front, point);
}
