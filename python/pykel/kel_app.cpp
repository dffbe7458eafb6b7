#include "python/pykel/kel_app.hpp"

#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <utility>

#include "core/app/exception_messages.hpp"
#include "core/app/state/settings_front.hpp"
#include "ktools/io/platform.hpp"
#include "kcl/command_table.hpp"
#include "kcl/language/kcl_command.hpp"
#include "kcl/language/kcl_support.hpp"
#include "kel_build_stamp.hpp"
#include "ktools/base/except.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/settings.hpp"
#include "ktools/io/stop_signals.hpp"
#include "python/pykel/keyword_binding.hpp"
#include "records/base/section_text.hpp"

using KTools::List;
using KTools::String;

namespace KELMod {

ModuleCore::ModuleCore() : core_(KCore::MakeCore())
{
    KCore::SettingsFrontOf(*core_).WatchErrorStatus(
        [this](int /*code*/, const List<String>& messages) { lastErrorLines = messages; });
}

namespace {

constexpr int kParameterErrorStatus = 3;  // the batch road's status for a refused parameter

PyObject* gErrorClass = nullptr;    // PyKEL.Error, kept for the process
PyObject* gWarningClass = nullptr;  // PyKEL.CoreWarning, kept for the process

// ----- What the core logs while a command runs -----

// The warnings and errors the core logged since the last hand-over, in order; a worker thread
// of the core may log too.
struct LoggedWarning {
    String text;
    bool error = false;  ///< logged as an error (or critical), not as a warning
};
List<LoggedWarning> gLoggedWarnings;
std::mutex gLoggedWarningsLock;
// Python's logger "PyKEL" while a command runs and that logger takes INFO records; else null.
PyObject* gProgressLogger = nullptr;

// The interrupt Python raised from its signal handlers (or a callback into Python raised) during
// the current command, kept aside until the command has ended (the core goes on unwinding
// without a Python error pending).
struct Interrupt {
    PyObject* type = nullptr;
    PyObject* value = nullptr;
    PyObject* traceback = nullptr;
};
Interrupt* gInterrupt = nullptr;

// The pending Python error of a callback the core made, taken as the command's interrupt: the
// first one is kept, a later one dropped; without a command it is reported as unraisable.
void KeepCallbackError()
{
    if (gInterrupt == nullptr) {
        PyErr_WriteUnraisable(nullptr);
        return;
    }
    if (gInterrupt->type != nullptr) {
        PyErr_Clear();
        return;
    }
    PyErr_Fetch(&gInterrupt->type, &gInterrupt->value, &gInterrupt->traceback);
}

// Issues the kept warnings (not the errors, which wait for the command's end) as Python
// warnings, in order, and then `now` when given; the thread holds the interpreter and no Python
// error is pending. A warning the script's filter turns into an error is kept as the command's
// interrupt: the next cancel poll stops the command and the call raises it.
void WarnNow(const String* now)
{
    List<LoggedWarning> kept;
    {
        const std::lock_guard<std::mutex> hold(gLoggedWarningsLock);
        List<LoggedWarning> errors;
        for (const LoggedWarning& w : gLoggedWarnings) (w.error ? errors : kept).Append(w);
        std::swap(gLoggedWarnings, errors);
    }
    if (now != nullptr) kept.Append(LoggedWarning{*now, false});
    PyObject* type = gWarningClass != nullptr ? gWarningClass : PyExc_UserWarning;
    for (int i = 0; i < kept.Count(); ++i) {
        if (gInterrupt->type != nullptr) return;  // stopping: the rest is dropped with the command
        if (PyErr_WarnEx(type, kept[i].text.CStr(), 1) != 0) KeepCallbackError();
    }
}

// The logger's records for Python. A warning logged on the script's thread while a command runs
// becomes a Python warning at once, so that a script sees it before a long solve rather than
// after; one from a worker thread waits for the next such moment or the command's end. Errors
// are kept until the command ends (the failure, when there is one, is their one report). The
// other lines are the command's progress, passed on at once to the logging module when a script
// asked for them there.
class PythonLogHandler : public KTools::LogHandler {
public:
    PythonLogHandler() : LogHandler(KTools::kLogDebug) {}
    void Handle(const KTools::LogRecord& record) override
    {
        if (record.level == KTools::kLogWarning && gInterrupt != nullptr && gInterrupt->type == nullptr &&
            PyGILState_Check() != 0 && PyErr_Occurred() == nullptr) {
            WarnNow(&record.message);
            return;
        }
        if (record.level == KTools::kLogWarning || record.level == KTools::kLogError ||
            record.level == KTools::kLogCritical) {
            const std::lock_guard<std::mutex> hold(gLoggedWarningsLock);
            gLoggedWarnings.Append(LoggedWarning{record.message, record.level != KTools::kLogWarning});
            return;
        }
        // Only the thread that holds the interpreter may call into it; once the command is
        // being stopped, nothing more is passed on.
        if (record.level == KTools::kLogDebug || PyGILState_Check() == 0) return;
        if (gInterrupt != nullptr && gInterrupt->type != nullptr) return;
        // A worker thread's warning comes before the progress logged after it.
        if (gInterrupt != nullptr && PyErr_Occurred() == nullptr) WarnNow(nullptr);
        if (gProgressLogger == nullptr || (gInterrupt != nullptr && gInterrupt->type != nullptr)) return;
        PyObject* text = PyUnicode_DecodeUTF8(record.message.CStr(), record.message.Length(), "replace");
        PyObject* done = text != nullptr ? PyObject_CallMethod(gProgressLogger, "info", "sO", "%s", text) : nullptr;
        // The core cannot take a Python error in the middle of its work: the error (Ctrl-C
        // raised inside the script's handler, or the handler's own) is kept as the command's
        // interrupt, which the next cancel poll answers and the command ends with.
        if (done == nullptr) KeepCallbackError();
        Py_XDECREF(done);
        Py_XDECREF(text);
    }
    void Close() override {}
    void Emit(const String& /*line*/) override {}
};

// The logger "PyKEL" of the logging module when the script has imported that module and the
// logger takes INFO records, new reference; else null. A script that never imported logging
// is not made to. The logger object, once found, is kept: the module hands out one per name.
PyObject* ProgressLogger()
{
    static PyObject* logger = nullptr;
    if (logger == nullptr) {
        static PyObject* name = PyUnicode_InternFromString("logging");
        PyObject* logging = name != nullptr ? PyImport_GetModule(name) : nullptr;
        if (logging == nullptr) {
            PyErr_Clear();
            return nullptr;
        }
        logger = PyObject_CallMethod(logging, "getLogger", "s", "PyKEL");
        Py_DECREF(logging);
        if (logger == nullptr) {
            PyErr_Clear();
            return nullptr;
        }
    }
    static PyObject* isEnabledFor = PyUnicode_InternFromString("isEnabledFor");
    static PyObject* info = PyLong_FromLong(20);
    PyObject* enabled = isEnabledFor != nullptr && info != nullptr
                            ? PyObject_CallMethodOneArg(logger, isEnabledFor, info)
                            : nullptr;
    const int on = enabled != nullptr ? PyObject_IsTrue(enabled) : 0;
    Py_XDECREF(enabled);
    if (on != 1) {
        PyErr_Clear();
        return nullptr;
    }
    return Py_NewRef(logger);
}

// ----- The user's interrupt while a command runs -----

// The cancel poll of the runs of outside programs: Python's signal handlers run, and the
// exception one raises (KeyboardInterrupt for Ctrl-C) stops the command.
bool PollInterrupt()
{
    if (gInterrupt == nullptr) return false;
    if (gInterrupt->type != nullptr) return true;
    // Only the thread that holds the interpreter may run its handlers.
    if (PyGILState_Check() == 0) return false;
    // A pending error (a hook's) is the command's own; the handlers wait for the next poll.
    if (PyErr_Occurred() != nullptr) return false;
    if (PyErr_CheckSignals() == 0) return false;
    PyErr_Fetch(&gInterrupt->type, &gInterrupt->value, &gInterrupt->traceback);
    if (gInterrupt->type == nullptr) {
        Py_INCREF(PyExc_KeyboardInterrupt);
        gInterrupt->type = PyExc_KeyboardInterrupt;
    }
    return true;
}

// One command's watch: the cancel poll and the progress logger for its scope, the kept
// interrupt raised (in place of any other error) when it ends.
class CommandWatch {
public:
    CommandWatch() : previous_(gInterrupt), previousLogger_(gProgressLogger), poll_(&PollInterrupt)
    {
        gInterrupt = &interrupt_;
        gProgressLogger = ProgressLogger();
    }
    ~CommandWatch()
    {
        Py_XDECREF(gProgressLogger);
        gProgressLogger = previousLogger_;
        gInterrupt = previous_;
        Py_XDECREF(interrupt_.type);
        Py_XDECREF(interrupt_.value);
        Py_XDECREF(interrupt_.traceback);
    }
    CommandWatch(const CommandWatch&) = delete;
    CommandWatch& operator=(const CommandWatch&) = delete;

    /// Whether an interrupt was kept: the command's own end (its cancel's error) is not reported.
    bool Interrupted() const { return interrupt_.type != nullptr; }

    /// True when the user interrupted the command; the interrupt is then the pending error.
    bool RaiseInterrupt()
    {
        if (interrupt_.type == nullptr) return false;
        PyErr_Clear();
        PyErr_Restore(interrupt_.type, interrupt_.value, interrupt_.traceback);
        interrupt_ = Interrupt();
        return true;
    }

private:
    // SIGTERM and SIGHUP (and SIGINT where the script gave it the default action) are caught
    // while the command runs: it ends the analysis code and puts the files right, and the
    // process then ends by the signal when the scope goes.
    KTools::StopSignalScope stopSignals_;
    Interrupt interrupt_;
    Interrupt* previous_;
    PyObject* previousLogger_;
    KTools::CancelPollScope poll_;
};

// A static type: the header as the interpreter's macro gives it, every slot empty until readied.
PyTypeObject MakeEmptyType()
{
    PyTypeObject type{};
    const PyVarObject head = {PyObject_HEAD_INIT(nullptr) 0};
    type.ob_base = head;
    return type;
}

PyTypeObject gKELAppType = MakeEmptyType();

// Frees what the object owns, the commands before the core they point to.
void ReleaseOwned(KELAppObject* self)
{
    delete self->commands;
    self->commands = nullptr;
    delete self->core;
    self->core = nullptr;
    self->commandLog = nullptr;
}

// KELApp(): a fresh core holding the build stamp, the user's settings read, and a fresh table of
// the module's commands. Everything new is built before the old core and table go, so a failure
// leaves the object as it was.
int KELAppInit(PyObject* object, PyObject* args, PyObject* keywords)
{
    auto* self = reinterpret_cast<KELAppObject*>(object);
    if (PyTuple_GET_SIZE(args) != 0 || (keywords != nullptr && PyDict_GET_SIZE(keywords) != 0)) {
        PyErr_SetString(PyExc_TypeError, "KELApp() takes no arguments");
        return -1;
    }
    if (self->running > 0) {
        SetRuntimeError("KELApp cannot be initialised while one of its commands runs");
        return -1;
    }
    try {
        auto core = std::make_unique<ModuleCore>();
        KCore::SettingsFrontOf(core->Core()).SetBuildInfo(KelBuild::kBuildNumber, KelBuild::kBuildDate);
        // The same settings file as the main program; one that is missing leaves the registry
        // as it is.
        KTools::Settings& settings = KTools::Settings::Instance();
        settings.SetAppName("kelvane");
        const String path = settings.FilePath();
        if (!path.IsEmpty()) settings.ReadFile(path);
        auto commands = std::make_unique<KclCommandTable>();
        BuildModuleCommandTable(&core->Core(), nullptr, *commands);
        ReleaseOwned(self);
        self->core = core.release();
        self->commands = commands.release();
        self->commandLog = nullptr;
        return 0;
    } catch (...) {  // Python's C boundary: nothing may cross it
        SetErrorFromCaught();
        return -1;
    }
}

void KELAppDealloc(PyObject* object)
{
    ReleaseOwned(reinterpret_cast<KELAppObject*>(object));
    Py_TYPE(object)->tp_free(object);
}

// The box lines of the parameter error that stopped a command, one to a line.
String JoinLines(const List<String>& lines)
{
    String text;
    for (int i = 0; i < lines.Count(); ++i) {
        if (i > 0) text += "\n";
        text += lines[i];
    }
    return text;
}

// Restores the command's parameters; a failure of its own is raised unless an error is pending.
bool ResetCommand(KclCommand& command)
{
    try {
        command.Reset();
        return true;
    } catch (...) {  // Python's C boundary: nothing may cross it
        if (!PyErr_Occurred()) SetErrorFromCaught();
        return false;
    }
}

// Counts a call in progress for its scope.
class RunningCall {
public:
    explicit RunningCall(KELAppObject* self) : self_(self) { ++self_->running; }
    ~RunningCall() { --self_->running; }
    RunningCall(const RunningCall&) = delete;
    RunningCall& operator=(const RunningCall&) = delete;

private:
    KELAppObject* self_;
};

}  // namespace

namespace {

PyObject* Text(const String& text) { return PyUnicode_DecodeUTF8(text.CStr(), text.Length(), "replace"); }

// PyKEL.Error with `text`, and the core's code and detail text when the error is the core's
// (else None for both).
void SetModuleError(const String& text, const int* code, const String* detail)
{
    PyObject* type = gErrorClass != nullptr ? gErrorClass : PyExc_RuntimeError;
    PyObject* message = Text(text);
    PyObject* error = message != nullptr ? PyObject_CallOneArg(type, message) : nullptr;
    if (error != nullptr && gErrorClass != nullptr) {
        PyObject* codeValue = code != nullptr ? PyLong_FromLong(*code) : Py_NewRef(Py_None);
        PyObject* detailValue = detail != nullptr ? Text(*detail) : Py_NewRef(Py_None);
        const bool set = codeValue != nullptr && detailValue != nullptr &&
                         PyObject_SetAttrString(error, "code", codeValue) == 0 &&
                         PyObject_SetAttrString(error, "message", message) == 0 &&
                         PyObject_SetAttrString(error, "detail", detailValue) == 0;
        Py_XDECREF(codeValue);
        Py_XDECREF(detailValue);
        if (!set) Py_CLEAR(error);
    }
    if (error != nullptr) PyErr_SetObject(type, error);
    Py_XDECREF(error);
    Py_XDECREF(message);
}

}  // namespace

void SetRuntimeError(const String& text) { SetModuleError(text, nullptr, nullptr); }

void SetParameterError(const String& text)
{
    const int status = kParameterErrorStatus;
    SetModuleError(text, &status, nullptr);
}

bool HandOverWarnings(bool failed)
{
    List<LoggedWarning> warnings;
    {
        const std::lock_guard<std::mutex> hold(gLoggedWarningsLock);
        std::swap(warnings, gLoggedWarnings);
    }
    for (int i = 0; i < warnings.Count(); ++i) {
        if (failed && warnings[i].error) continue;
        if (PyErr_WarnEx(gWarningClass != nullptr ? gWarningClass : PyExc_UserWarning, warnings[i].text.CStr(), 1) !=
            0)
            return false;
    }
    return true;
}

bool AddErrorClasses(PyObject* module)
{
    if (gErrorClass == nullptr) {
        PyObject* attributes = Py_BuildValue("{sOsOsO}", "code", Py_None, "message", Py_None, "detail", Py_None);
        if (attributes == nullptr) return false;
        gErrorClass = PyErr_NewExceptionWithDoc(
            "PyKEL.Error",
            "A command that failed. code: the core's error code (None for an error of the module itself); "
            "message: the text shown; detail: the core's detail text (None with no code).",
            PyExc_RuntimeError, attributes);
        Py_DECREF(attributes);
        if (gErrorClass == nullptr) return false;
    }
    if (gWarningClass == nullptr) {
        gWarningClass = PyErr_NewExceptionWithDoc(
            "PyKEL.CoreWarning", "A warning the core logged while a command ran.", PyExc_UserWarning, nullptr);
        if (gWarningClass == nullptr) return false;
    }
    if (PyModule_AddObjectRef(module, "Error", gErrorClass) != 0) return false;
    return PyModule_AddObjectRef(module, "CoreWarning", gWarningClass) == 0;
}

void SetErrorFromCaught()
{
    // A cancel is the stop asked for (the user's interrupt, a stop signal), no error to log.
    // Any other error raised is the failure's one report: logged as well, it would reach the
    // script a second time as a CoreWarning before it.
    try {
        throw;
    } catch (const KCore::CancelException&) {
        PyErr_SetNone(PyExc_KeyboardInterrupt);
        return;
    } catch (...) {  // anything but a cancel: sorted below
    }
    try {
        throw;
    } catch (const std::bad_alloc&) {
        PyErr_NoMemory();
    } catch (const KTools::ExceptBase& e) {
        const int code = e.Code();
        SetModuleError(ExceptionMessageOf(e), &code, &e.Message());
    } catch (const std::exception& e) {
        SetRuntimeError(e.what());
    } catch (...) {  // foreign code's exception: reported as unknown
        SetRuntimeError("Unknown exception");
    }
}

bool IsInitialised(const KELAppObject* self)
{
    if (self->core != nullptr && self->commands != nullptr) return true;
    SetRuntimeError("KELApp object is not initialised");
    return false;
}

PyObject* RunCommand(KELAppObject* self, const char* name, PyObject* args, PyObject* keywords)
{
    if (!IsInitialised(self)) return nullptr;
    if (args != nullptr && PyTuple_GET_SIZE(args) != 0) {
        PyErr_Format(PyExc_TypeError, "%s takes keyword arguments only", name);
        return nullptr;
    }
    std::unique_ptr<KclCommand>* entry = nullptr;
    try {
        entry = self->commands->Lookup(String(name));
    } catch (...) {  // Python's C boundary: nothing may cross it
        SetErrorFromCaught();
        return nullptr;
    }
    if (entry == nullptr || *entry == nullptr) {
        SetRuntimeError(String::Format("Invalid Command Error: (%s)", name));
        return nullptr;
    }
    const RunningCall running(self);
    KclCommand& command = **entry;
    if (!CheckKeywordArgs(command.descriptors, command.index, keywords)) return nullptr;
    CommandWatch watch;
    // From here on every call ends with the reset, so that what a failed call bound is never
    // carried into the next one.
    bool ok = ConvertKeywordArgs(command.descriptors, command.bindings, keywords);
    command.given = GivenKeywordNames(keywords);
    if (ok) {
        self->core->lastErrorLines.Clear();
        try {
            // A parameter error a command finds stops the command, not the process.
            const KclFatalHandlerScope stopInstead(&KclStopPlayback);
            // The box's lines are the error raised below: the script is told once.
            const KclBoxesRaisedScope raised;
            command.Execute();
        } catch (const KclPlaybackStopped& stopped) {
            // The batch road's box and its status, which the batch program ends with.
            const List<String>& lines = self->core->lastErrorLines;
            const String text = lines.Count() > 0 ? JoinLines(lines)
                                                  : String::Format("Parameter Error: status %d", stopped.status);
            SetModuleError(text, &stopped.status, nullptr);
            ok = false;
        } catch (const SectionText::SectionReadError& error) {
            // A word its parameter lacks: the batch road's lines (the parameter, the words it
            // takes) and status; another refusal of a value as any other error.
            if (const auto* word = dynamic_cast<const KclUnknownWord*>(&error)) {
                const int status = kParameterErrorStatus;
                const String detail = error.what();
                String text = JoinLines(word->ErrorLines(detail));
                // A parameter the call gave is placed at the script's line, as the batch road
                // places it at the statement's.
                const std::string place = keywords != nullptr ? CallerLine() : std::string();
                if (!place.empty() && PyDict_GetItemString(keywords, word->keyword.CStr()) != nullptr)
                    text += String::Format("\n    %s", place.c_str());
                SetModuleError(text, &status, &detail);
            } else if (!watch.Interrupted()) {
                SetErrorFromCaught();
            }
            ok = false;
        } catch (...) {  // Python's C boundary: nothing may cross it
            // After the user's interrupt, what the command ended with is its cancel, whatever
            // error it took (a cancelled insertion ends as a failed one): not logged, not raised.
            if (!watch.Interrupted()) SetErrorFromCaught();
            ok = false;
        }
        // A Python error left by a hook the command ran is the call's error.
        if (ok && PyErr_Occurred()) ok = false;
    }
    if (!ResetCommand(command)) ok = false;
    // The warnings come first, the failure (if any) after them.
    PyObject *type = nullptr, *value = nullptr, *traceback = nullptr;
    PyErr_Fetch(&type, &value, &traceback);
    const bool handedOver = HandOverWarnings(type != nullptr);
    if (type != nullptr) {
        PyErr_Clear();
        PyErr_Restore(type, value, traceback);
    } else if (!handedOver) {
        ok = false;
    }
    if (watch.RaiseInterrupt()) return nullptr;
    if (!ok) return nullptr;
    Py_RETURN_NONE;
}

bool ReadyKELAppType()
{
    gKELAppType.tp_name = "KELApp";
    gKELAppType.tp_basicsize = sizeof(KELAppObject);
    gKELAppType.tp_itemsize = 0;
    // No Py_TPFLAGS_BASETYPE: Python refuses subclasses.
    gKELAppType.tp_flags = Py_TPFLAGS_DEFAULT;
    gKELAppType.tp_new = PyType_GenericNew;
    gKELAppType.tp_init = &KELAppInit;
    gKELAppType.tp_dealloc = &KELAppDealloc;
    gKELAppType.tp_methods = KELAppMethodTable();
    if (PyType_Ready(&gKELAppType) != 0) return false;
    // The core's log reaches the script from here on (added once: the type is readied once).
    static bool logging = false;
    if (!logging) {
        KTools::Logger::Instance().AddHandler(std::make_unique<PythonLogHandler>());
        logging = true;
    }
    return true;
}

PyObject* KELAppTypeObject() { return reinterpret_cast<PyObject*>(&gKELAppType); }

}  // namespace KELMod
