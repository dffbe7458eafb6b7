#pragma once
// ScriptHost: every use of the Python C API (3.11 and 3.12) in one place. The embedded
// interpreter, the import of the crack-data module Quillon, the import of a user hook file under
// one private module name, and calls of hook functions with the main namespace as their globals
// (after each of which Quillon lets go of the record it was handed).
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"

namespace ScriptHost {

/// Outcome of a hook call.
enum class CallStatus { kOk, kMissing, kFailed, kCritical };

/// What a hook must return.
enum class ResultKind { kAny, kScalar, kPair };

/// Starts the interpreter without the current directory on the module path, puts `moduleDir`
/// first on it and imports Quillon, Maximize and Vec3D; false (error printed) when one fails.
/// An interpreter that runs already (a python3 running a script of the scripting module) is
/// used as it is, and the failures of imports and hooks are then kept (LastError), not printed:
/// they reach that script as the error raised.
bool Start(const KTools::String& moduleDir);
/// Binds Maximize, Vec3D, the public Quillon names and a fresh KCritical in "__main__";
/// false when a module or name is missing.
bool PrepareMain();
/// Imports the file under one private module name, from its path. On success the names of a
/// file imported before are removed from "__main__", the file's public names (three or more
/// characters, no leading "_") are bound there, and true is returned.
bool ImportFile(const KTools::String& path);
/// Python's own text of the last failure, as it printed it: of an ImportFile, the exception's
/// lines; of a hook that raised, the traceback and the exception's lines; of a hook whose
/// result was wrong, the error raised for it. Empty after an import that worked.
const KTools::String& LastError();
/// The exit status the last failure asked for when it was a SystemExit (a sys.exit in the file
/// or hook), which is kept and not printed (printed, it would end the process at once); its
/// account in LastError is "sys.exit called with status N". -1 for any other failure.
int LastExitStatus();
/// Whether "__main__" binds the name.
bool MainHas(const char* name);
/// Evaluates the code of the named function of "__main__" with that namespace as globals and
/// the float arguments; checks the result as `kind` asks and stores it in out[0] (and out[1]).
CallStatus CallHook(const char* name, const double* args, int count, ResultKind kind, double* out);
/// The plain call of the named function of "__main__" with float arguments, its result taken
/// as a number: the yardstick of the hook calls in the benchmarks.
CallStatus BareCall(const char* name, const double* args, int count, double& out);
/// Quillon.SetData(capsule "kelvane.CrackGrowth", step, front, point); failures ignored.
void PassToQuillon(const void* record, int step, int front, int point);

/// Test access to Quillon: the step count of the record it holds (0 when none) and the
/// current indices, as its own functions answer.
int QuillonStepCount();
void QuillonIndices(int& step, int& front, int& point);

}  // namespace ScriptHost
