// The only file that includes Python.h; written against the C API that 3.11 and 3.12 share.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "fracture/rates/script_host.hpp"

#include <string>
#include <string_view>

#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"

namespace {

using KTools::String;

constexpr const char* kCapsuleName = "kelvane.CrackGrowth";
/// The one module name every hook file is imported under, so that a file called os.py or
/// Quillon.py runs as itself and never shadows or reloads a module of that name.
constexpr const char* kHookModule = "_kelvane_user_hooks";

// --- Host state ------------------------------------------------------------------------------

PyObject* g_main = nullptr;       ///< dict of __main__ (borrowed from the module, kept alive)
PyObject* g_quillon = nullptr;    ///< module Quillon
PyObject* g_maximize = nullptr;   ///< module Maximize
PyObject* g_vec3d = nullptr;      ///< module Vec3D
PyObject* g_kCritical = nullptr;  ///< the KCritical class of the last load
PyObject* g_fileNames = nullptr;  ///< list of the names the last hook file bound in __main__

/// Binds every public name of a module in __main__; the names go into `bound` when given.
bool ExportNames(PyObject* module, PyObject* bound)
{
    PyObject* dict = PyModule_GetDict(module);
    if (dict == nullptr) return false;
    PyObject* key = nullptr;
    PyObject* value = nullptr;
    Py_ssize_t pos = 0;
    while (PyDict_Next(dict, &pos, &key, &value)) {
        if (!PyUnicode_Check(key)) continue;
        const char* name = PyUnicode_AsUTF8(key);
        if (name == nullptr) return false;
        if (std::string(name).size() < 3 || name[0] == '_') continue;
        if (PyDict_SetItem(g_main, key, value) != 0) return false;
        if (bound != nullptr && PyList_Append(bound, key) != 0) return false;
    }
    return true;
}

/// Quillon._ClearData(): the record handed over lives only as long as the hook, so a script that
/// keeps a reference and calls a getter later reads nothing freed. The hook's own error, if any,
/// is kept for the caller.
void ClearQuillon()
{
    if (g_quillon == nullptr) return;
    PyObject* type = nullptr;
    PyObject* value = nullptr;
    PyObject* traceback = nullptr;
    PyErr_Fetch(&type, &value, &traceback);
    PyObject* done = PyObject_CallMethod(g_quillon, "_ClearData", nullptr);
    if (done != nullptr)
        Py_DECREF(done);
    else
        PyErr_Print();
    PyErr_Restore(type, value, traceback);
}

bool IsNumber(PyObject* value) { return PyLong_Check(value) || PyFloat_Check(value); }

/// The number as a double; false (Python error set) when it does not fit.
bool ToDouble(PyObject* value, double& out)
{
    out = PyFloat_AsDouble(value);
    return !(out == -1.0 && PyErr_Occurred());
}

// The pending exception as Python prints it: with `traceback`, "Traceback (most recent call
// last):", a "  File ..., line n, in name" line and the source line of every frame, then the
// exception's own lines ("ValueError: ..."); without, only the exception's lines. Left pending
// for the printout after it; empty when none is pending.
String PendingErrorText(bool traceback)
{
    PyObject* type = nullptr;
    PyObject* value = nullptr;
    PyObject* trace = nullptr;
    PyErr_Fetch(&type, &value, &trace);
    if (type == nullptr) return String();
    PyErr_NormalizeException(&type, &value, &trace);
    String text;
    PyObject* module = PyImport_ImportModule("traceback");
    PyObject* noValue = value != nullptr ? value : Py_None;
    PyObject* lines = nullptr;
    if (module != nullptr)
        lines = traceback && trace != nullptr
                    ? PyObject_CallMethod(module, "format_exception", "OOO", type, noValue, trace)
                    : PyObject_CallMethod(module, "format_exception_only", "OO", type, noValue);
    // The import machinery's own frames ("<frozen importlib._bootstrap>") say nothing to the
    // user: the frames of the user's file do.
    const Py_ssize_t count = lines != nullptr && PyList_Check(lines) ? PyList_Size(lines) : 0;
    for (Py_ssize_t i = 0; i < count; ++i) {
        const char* entry = PyUnicode_AsUTF8(PyList_GetItem(lines, i));
        if (entry == nullptr) break;
        if (std::string_view(entry).starts_with("  File \"<frozen ")) continue;
        text += entry;
    }
    Py_XDECREF(lines);
    Py_XDECREF(module);
    PyErr_Clear();  // a failure of the formatting itself is not the user's error
    PyErr_Restore(type, value, trace);
    // The closing line end is the printout's, not part of the text.
    while (text.Length() > 0 && text.CharAt(text.Length() - 1) == '\n') text = text.Substring(0, text.Length() - 1);
    return text;
}

String g_lastError;
int g_lastExitStatus = -1;

// The status a pending SystemExit asks for, as the interpreter would end the process with it: 0
// for no code or None, an int's value as the exit status keeps it (its low byte), 1 for any other
// code (whose text goes with the account); the error is cleared. -1, the error left pending, for
// any other error.
int TakeSystemExit(String& account)
{
    if (!PyErr_ExceptionMatches(PyExc_SystemExit)) return -1;
    PyObject* type = nullptr;
    PyObject* value = nullptr;
    PyObject* trace = nullptr;
    PyErr_Fetch(&type, &value, &trace);
    PyErr_NormalizeException(&type, &value, &trace);
    PyObject* code = value != nullptr ? PyObject_GetAttrString(value, "code") : nullptr;
    PyErr_Clear();
    int status = 0;
    String text;
    if (code != nullptr && code != Py_None) {
        const long number = PyLong_Check(code) ? PyLong_AsLong(code) : 0;
        if (PyLong_Check(code) && !PyErr_Occurred()) {
            status = static_cast<int>(number & 0xff);
        } else {
            PyErr_Clear();
            status = 1;
            PyObject* shown = PyObject_Str(code);
            const char* utf8 = shown != nullptr ? PyUnicode_AsUTF8(shown) : nullptr;
            if (utf8 != nullptr) text = utf8;
            Py_XDECREF(shown);
            PyErr_Clear();
        }
    }
    Py_XDECREF(code);
    Py_XDECREF(type);
    Py_XDECREF(value);
    Py_XDECREF(trace);
    account = String::Format(KTools::Translate("sys.exit called with status %d"), status);
    if (!text.IsEmpty()) account += " (" + text + ")";
    return status;
}

// Keeps Python's account of the pending error as the last error and clears it. The account goes
// with the error the caller raises, into its report (the batch box, the script's exception, the
// window's message): printed here as well, the user would read it twice. A SystemExit is kept as
// the status it asks for, and the caller ends what it ran.
void KeepAccount(bool traceback)
{
    g_lastExitStatus = TakeSystemExit(g_lastError);
    if (g_lastExitStatus >= 0) return;
    g_lastError = PendingErrorText(traceback);
    PyErr_Clear();
}

}  // namespace

namespace ScriptHost {

bool Start(const String& moduleDir)
{
    if (!Py_IsInitialized()) {
        PyConfig config;
        PyConfig_InitPythonConfig(&config);
        // Never the current directory on the module path: a stray file there must not be
        // imported in place of Maximize, Vec3D or Quillon.
        config.safe_path = 1;
        // The host program keeps its own signal handling (Ctrl-C ends a batch run).
        config.install_signal_handlers = 0;
        const PyStatus status = Py_InitializeFromConfig(&config);
        PyConfig_Clear(&config);
        if (PyStatus_Exception(status)) return false;
    }
    PyObject* sysPath = PySys_GetObject("path");  // borrowed
    PyObject* dir = PyUnicode_FromString(moduleDir.CStr());
    if (sysPath == nullptr || dir == nullptr || PyList_Insert(sysPath, 0, dir) != 0) {
        Py_XDECREF(dir);
        PyErr_Print();
        return false;
    }
    Py_DECREF(dir);
    // The extension module Quillon: beside Maximize and Vec3D in an installation, else where
    // the build puts it (after the module folder, so an installed one comes first).
    PyObject* quillonDir = PyUnicode_FromString(KEL_QUILLON_MODULE_DIR);
    if (quillonDir == nullptr || PyList_Insert(sysPath, 1, quillonDir) != 0) {
        Py_XDECREF(quillonDir);
        PyErr_Print();
        return false;
    }
    Py_DECREF(quillonDir);
    g_quillon = PyImport_ImportModule("Quillon");
    g_maximize = g_quillon ? PyImport_ImportModule("Maximize") : nullptr;
    g_vec3d = g_maximize ? PyImport_ImportModule("Vec3D") : nullptr;
    if (g_vec3d == nullptr) {
        PyErr_Print();
        return false;
    }
    return true;
}

bool PrepareMain()
{
    PyObject* mainModule = PyImport_AddModule("__main__");  // borrowed
    if (mainModule == nullptr) {
        PyErr_Print();
        return false;
    }
    g_main = PyModule_GetDict(mainModule);
    PyObject* maximize = PyObject_GetAttrString(g_maximize, "Maximize");
    PyObject* vec3d = PyObject_GetAttrString(g_vec3d, "Vec3D");
    const bool ok = maximize != nullptr && vec3d != nullptr && PyDict_SetItemString(g_main, "Maximize", maximize) == 0 &&
                    ExportNames(g_quillon, nullptr) && PyDict_SetItemString(g_main, "Vec3D", vec3d) == 0;
    Py_XDECREF(maximize);
    Py_XDECREF(vec3d);
    if (!ok) {
        PyErr_Print();
        return false;
    }
    PyObject* kCritical = PyErr_NewException("__main__.KCritical", nullptr, nullptr);
    if (kCritical == nullptr || PyDict_SetItemString(g_main, "KCritical", kCritical) != 0) {
        PyErr_Clear();
        Py_XDECREF(kCritical);
        KTools::Logger::Instance().Warning("%s", KTools::Translate("UserAPI: KCritical exception not available"));
    } else {
        Py_XDECREF(g_kCritical);
        g_kCritical = kCritical;
    }
    return true;
}

/// Appends the hook file's folder to the module path (once), so that the file can import the
/// modules beside it; appended, it never shadows an installed module.
void AppendFileFolder(const String& path)
{
    String dir = path.DirName();
    dir.Replace('\\', '/');
    if (dir.IsEmpty()) return;
    PyObject* sysPath = PySys_GetObject("path");  // borrowed
    PyObject* entry = PyUnicode_FromString(dir.CStr());
    if (sysPath != nullptr && entry != nullptr && PySequence_Contains(sysPath, entry) == 0) PyList_Append(sysPath, entry);
    Py_XDECREF(entry);
    PyErr_Clear();
}

bool ImportFile(const String& path)
{
    AppendFileFolder(path);
    // The file is loaded as source under one private module name, whatever its own name or
    // suffix, so a hook file called like a standard module never shadows it.
    PyObject* machinery = PyImport_ImportModule("importlib.machinery");
    PyObject* loader = machinery ? PyObject_CallMethod(machinery, "SourceFileLoader", "ss", kHookModule, path.CStr())
                                 : nullptr;
    PyObject* module = loader ? PyModule_New(kHookModule) : nullptr;
    PyObject* names = nullptr;
    bool ok = false;
    if (module != nullptr) {
        PyObject* file = PyUnicode_FromString(path.CStr());
        const bool prepared = file != nullptr && PyModule_AddObjectRef(module, "__file__", file) == 0 &&
                              PyModule_AddObjectRef(module, "__loader__", loader) == 0;
        Py_XDECREF(file);
        PyObject* done = prepared ? PyObject_CallMethod(loader, "exec_module", "O", module) : nullptr;
        if (done != nullptr) {
            Py_DECREF(done);
            // The earlier file's names go before the new file's come in.
            if (g_fileNames != nullptr) {
                const Py_ssize_t n = PyList_Size(g_fileNames);
                for (Py_ssize_t i = 0; i < n; ++i)
                    if (PyDict_DelItem(g_main, PyList_GetItem(g_fileNames, i)) != 0) PyErr_Clear();
            }
            names = PyList_New(0);
            ok = names != nullptr && ExportNames(module, names);
        }
    }
    Py_XDECREF(module);
    Py_XDECREF(loader);
    Py_XDECREF(machinery);
    if (!ok) {
        Py_XDECREF(names);
        // The frames of the user's file and the exception's lines (a SyntaxError's file, line
        // and caret among them).
        KeepAccount(true);
        return false;
    }
    g_lastError = String();
    g_lastExitStatus = -1;
    Py_XDECREF(g_fileNames);
    g_fileNames = names;
    return true;
}

const String& LastError() { return g_lastError; }

int LastExitStatus() { return g_lastExitStatus; }

bool MainHas(const char* name) { return g_main != nullptr && PyDict_GetItemString(g_main, name) != nullptr; }

CallStatus CallHook(const char* name, const double* args, int count, ResultKind kind, double* out)
{
    if (g_main == nullptr) return CallStatus::kMissing;
    PyObject* func = PyDict_GetItemString(g_main, name);  // borrowed
    if (func == nullptr) return CallStatus::kMissing;
    if (!PyFunction_Check(func)) {
        PyErr_Format(PyExc_RuntimeError, "%s is not a function", name);
        KeepAccount(false);
        return CallStatus::kFailed;
    }
    PyObject* argv[8] = {nullptr};
    if (count > 8) count = 8;
    for (int i = 0; i < count; ++i) argv[i] = PyFloat_FromDouble(args[i]);
    PyObject* locals = PyDict_New();
    PyObject* code = PyFunction_GetCode(func);  // borrowed
    PyObject* result =
        PyEval_EvalCodeEx(code, g_main, locals, argv, count, nullptr, 0, nullptr, 0, nullptr, nullptr);
    Py_XDECREF(locals);
    for (int i = 0; i < count; ++i) Py_XDECREF(argv[i]);
    ClearQuillon();

    if (result == nullptr) {
        if (g_kCritical != nullptr && PyErr_ExceptionMatches(g_kCritical)) {
            PyErr_Clear();
            return CallStatus::kCritical;
        }
        KeepAccount(true);
        return CallStatus::kFailed;
    }
    bool ok = true;
    if (kind == ResultKind::kScalar) {
        if (!IsNumber(result)) {
            PyErr_Format(PyExc_RuntimeError, "%s should return a scalar", name);
            ok = false;
        } else {
            ok = ToDouble(result, out[0]);
        }
    } else if (kind == ResultKind::kPair) {
        if (!PyTuple_CheckExact(result) || PyTuple_Size(result) != 2 || !IsNumber(PyTuple_GetItem(result, 0)) ||
            !IsNumber(PyTuple_GetItem(result, 1))) {
            PyErr_SetString(PyExc_RuntimeError, "on_new_point should return an extension/angle pair");
            ok = false;
        } else {
            ok = ToDouble(PyTuple_GetItem(result, 0), out[0]) && ToDouble(PyTuple_GetItem(result, 1), out[1]);
        }
    }
    Py_DECREF(result);
    if (!ok) {
        KeepAccount(false);
        return CallStatus::kFailed;
    }
    return CallStatus::kOk;
}

CallStatus BareCall(const char* name, const double* args, int count, double& out)
{
    PyObject* func = g_main ? PyDict_GetItemString(g_main, name) : nullptr;  // borrowed
    if (func == nullptr) return CallStatus::kMissing;
    PyObject* tuple = PyTuple_New(count);
    for (int i = 0; i < count; ++i) PyTuple_SET_ITEM(tuple, i, PyFloat_FromDouble(args[i]));
    PyObject* result = PyObject_Call(func, tuple, nullptr);
    Py_DECREF(tuple);
    if (result == nullptr) {
        PyErr_Print();
        return CallStatus::kFailed;
    }
    out = PyFloat_AsDouble(result);
    Py_DECREF(result);
    return CallStatus::kOk;
}

void PassToQuillon(const void* record, int step, int front, int point)
{
    if (g_quillon == nullptr) return;
    PyObject* capsule = PyCapsule_New(const_cast<void*>(record), kCapsuleName, nullptr);
    if (capsule == nullptr) {
        PyErr_Clear();
        return;
    }
    PyObject* result = PyObject_CallMethod(g_quillon, "SetData", "Oiii", capsule, step, front, point);
    Py_DECREF(capsule);
    if (result != nullptr)
        Py_DECREF(result);
    else
        PyErr_Clear();
}

namespace {

/// The int a no-argument function of Quillon returns; -1000 when the call fails.
int QuillonInt(const char* function)
{
    PyObject* result = g_quillon ? PyObject_CallMethod(g_quillon, function, nullptr) : nullptr;
    const long value = result != nullptr ? PyLong_AsLong(result) : -1000;
    Py_XDECREF(result);
    PyErr_Clear();
    return static_cast<int>(value);
}

}  // namespace

int QuillonStepCount() { return QuillonInt("NumCrackSteps"); }

void QuillonIndices(int& step, int& front, int& point)
{
    step = QuillonInt("GetCrackStepNum");
    front = QuillonInt("GetCrackFrontNum");
    point = QuillonInt("GetCrackPointNum");
}

}  // namespace ScriptHost

#if defined(__SANITIZE_ADDRESS__)
// The embedded interpreter lives until the process ends and is never finalised (extension
// modules cannot be unloaded safely); what it holds then is not a leak of ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libpython3\n"; }
#endif
