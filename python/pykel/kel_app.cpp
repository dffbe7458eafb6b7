#include "python/pykel/kel_app.hpp"

#include <exception>
#include <memory>
#include <new>

#include "core/app/exception_messages.hpp"
#include "kcl/language/kcl_support.hpp"
#include "kcl/module_commands.hpp"
#include "kel_build_stamp.hpp"
#include "ktools/base/except.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/settings.hpp"
#include "python/pykel/keyword_binding.hpp"

using KTools::List;
using KTools::String;

namespace KELMod {

void ModuleCore::WriteErrorStatus(int code, const List<String>& messages)
{
    lastErrorLines = messages;
    KCore::KELCore::WriteErrorStatus(code, messages);
}

namespace {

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
        PyErr_SetString(PyExc_RuntimeError, "KELApp cannot be initialised while one of its commands runs");
        return -1;
    }
    try {
        auto core = std::make_unique<ModuleCore>();
        core->SetBuildInfo(KelBuild::kBuildNumber, KelBuild::kBuildDate);
        // The same settings file as the main program; one that is missing leaves the registry
        // as it is.
        KTools::Settings& settings = KTools::Settings::Instance();
        settings.SetAppName("kelvane");
        const String path = settings.FilePath();
        if (!path.IsEmpty()) settings.ReadFile(path);
        auto commands = std::make_unique<KclCommandTable>();
        BuildModuleCommandTable(core.get(), nullptr, *commands);
        ReleaseOwned(self);
        self->core = core.release();
        self->commands = commands.release();
        self->commandLog = nullptr;
        return 0;
    } catch (...) {
        SetErrorFromCaught("KELApp.__init__");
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
    } catch (...) {
        if (!PyErr_Occurred()) SetErrorFromCaught("KELApp command reset");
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

void SetRuntimeError(const String& text)
{
    PyObject* message = PyUnicode_DecodeUTF8(text.CStr(), text.Length(), "replace");
    if (message == nullptr) return;
    PyErr_SetObject(PyExc_RuntimeError, message);
    Py_DECREF(message);
}

void SetErrorFromCaught(const char* where)
{
    KTools::LogCaughtException(where);
    try {
        throw;
    } catch (const std::bad_alloc&) {
        PyErr_NoMemory();
    } catch (const KTools::ExceptBase& e) {
        SetRuntimeError(ExceptionMessageOf(e));
    } catch (const std::exception& e) {
        SetRuntimeError(e.what());
    } catch (...) {
        SetRuntimeError("Unknown exception");
    }
}

bool IsInitialised(const KELAppObject* self)
{
    if (self->core != nullptr && self->commands != nullptr) return true;
    PyErr_SetString(PyExc_RuntimeError, "KELApp object is not initialised");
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
    } catch (...) {
        SetErrorFromCaught(name);
        return nullptr;
    }
    if (entry == nullptr || *entry == nullptr) {
        PyErr_Format(PyExc_RuntimeError, "Invalid Command Error: (%s)", name);
        return nullptr;
    }
    const RunningCall running(self);
    KclCommand& command = **entry;
    if (!CheckKeywordArgs(command.descriptors, command.index, keywords)) return nullptr;
    // From here on every call ends with the reset, so that what a failed call bound is never
    // carried into the next one.
    bool ok = ConvertKeywordArgs(command.descriptors, command.bindings, keywords);
    if (ok) {
        self->core->lastErrorLines.Clear();
        try {
            // A parameter error a command finds stops the command, not the process.
            const KclFatalHandlerScope stopInstead(&KclStopPlayback);
            command.Execute();
        } catch (const KclPlaybackStopped& stopped) {
            const List<String>& lines = self->core->lastErrorLines;
            SetRuntimeError(lines.Count() > 0 ? JoinLines(lines)
                                              : String::Format("Parameter Error: status %d", stopped.status));
            ok = false;
        } catch (...) {
            SetErrorFromCaught(name);
            ok = false;
        }
        // A Python error left by a hook the command ran is the call's error.
        if (ok && PyErr_Occurred()) ok = false;
    }
    if (!ResetCommand(command)) ok = false;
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
    return PyType_Ready(&gKELAppType) == 0;
}

PyObject* KELAppTypeObject() { return reinterpret_cast<PyObject*>(&gKELAppType); }

}  // namespace KELMod
