#pragma once
// KELApp, the working type of the scripting module: each object owns one analysis core and its
// own table of script commands, and its methods bind their keyword arguments to those commands
// and run them. Everything runs on the calling Python thread with the interpreter lock held.
#include <Python.h>

#include <ostream>

#include "core/app/state/core_owner.hpp"
#include "kcl/language/kcl_command.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"

namespace KELMod {

/// The module's analysis core, with the lines of the last error status the core wrote (a
/// command hands them over on its way to the fatal exit), so that the method can raise them to
/// the script instead of the process ending.
class ModuleCore {
public:
    /// A new core, as the core object's construction makes it, whose error statuses this keeps.
    ModuleCore();
    ModuleCore(const ModuleCore&) = delete;
    ModuleCore& operator=(const ModuleCore&) = delete;

    KCore::KELCore& Core() const { return *core_; }

    KTools::List<KTools::String> lastErrorLines;  ///< of the last error status written

private:
    KCore::CoreHandle core_;
};

/// The instance layout. The generic allocation leaves every field empty; initialisation fills
/// them.
struct KELAppObject {
    PyObject_HEAD
    ModuleCore* core;          ///< owned
    KclCommandTable* commands;  ///< owned, with the commands
    std::ostream* commandLog;   ///< borrowed; always null: the module's commands echo nowhere
    int running;                ///< calls in progress: a command's own script may not re-initialise
};

/// Readies the type KELApp with its method table; false with Python's error set.
bool ReadyKELAppType();
/// The type object (borrowed).
PyObject* KELAppTypeObject();

/// The method table: the 74 methods in their fixed order, then the sentinel.
PyMethodDef* KELAppMethodTable();

/// True when the object has been initialised; else RuntimeError is set.
bool IsInitialised(const KELAppObject* self);

/// A command method: binds the keywords of the call to the command `name` of the object's table
/// and runs it. None, or null with TypeError (positional arguments, keyword errors),
/// PyKEL.Error (an unknown command, a failing command) or MemoryError set. The command is reset
/// after every call that got past the keyword check, failed or not. While it runs, Python's
/// signal handlers are polled whenever the core waits for an outside program: an exception
/// they raise (KeyboardInterrupt) ends the program and then the command, and is raised in place
/// of any other error. What the core logs meanwhile is handed over (AddErrorClasses).
PyObject* RunCommand(KELAppObject* self, const char* name, PyObject* args, PyObject* keywords);

/// Inside a catch clause of an entry point: the exception being handled as a Python error, its
/// one report (nothing is logged, which would reach the script again as a CoreWarning). The system's exceptions give
/// RuntimeError with their formatted message, std::bad_alloc MemoryError, any other RuntimeError.
void SetErrorFromCaught();

/// PyKEL.Error (a RuntimeError) with `text` (bytes that are not UTF-8 replaced), its code and
/// detail None.
void SetRuntimeError(const KTools::String& text);

/// PyKEL.Error for a parameter refused before its command runs: `text` (the batch road's lines),
/// code 3 (the batch road's status for a refused parameter), detail None.
void SetParameterError(const KTools::String& text);

/// Hands what the core logged as a warning or error since the last hand-over to Python's
/// warnings module as PyKEL.CoreWarning, in order. With `failed` (the call raises its error)
/// what was logged as an error is left out: it is the failure's own report, which the raised
/// error carries. False with the error set when the script's warning filters turn one into an
/// error; the rest are dropped then.
bool HandOverWarnings(bool failed = false);

/// Creates (once) and adds to the module the classes Error, a RuntimeError carrying the core's
/// code, message and detail as attributes, and CoreWarning, a UserWarning: the category of what the
/// core logs as a warning or error while a command runs, handed to Python's warnings module
/// when the command ends. False with Python's error set.
bool AddErrorClasses(PyObject* module);

}  // namespace KELMod
