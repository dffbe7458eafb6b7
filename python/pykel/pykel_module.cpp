// The extension module PyKEL: the type KELApp and the crack-data result types, whose points are
// instances of the class Vec3D of the Python module Vec3D. That module is taken from the loaded
// modules or else loaded from the file Vec3D.py beside this module, never searched for on the
// module path, so that no stray Vec3D.py of the script's folder is run in its place.
#include <Python.h>
#include <dlfcn.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "core/wrappers/code_wrappers.hpp"
#include "ktools/io/platform.hpp"
#include "python/pykel/crack_data_types.hpp"
#include "python/pykel/kel_app.hpp"

namespace {

PyModuleDef gModule = {
    PyModuleDef_HEAD_INIT, "PyKEL", "Python interface to KEL objects", -1, nullptr, nullptr, nullptr, nullptr, nullptr,
};

// Kept for the rest of the process.
PyObject* gVec3DClass = nullptr;

// The folder of this shared object, with its trailing '/'; empty when the loader cannot say.
std::string OwnFolder()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&OwnFolder), &info) == 0 || info.dli_fname == nullptr) return {};
    const std::string path = info.dli_fname;
    const std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

// The module Vec3D loaded from `path` under its own name (entered in sys.modules, as an import
// would; the interpreter takes a module that fails to run out again); new reference, or null
// with ImportError set.
PyObject* LoadVec3DFrom(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream source;
    if (in) source << in.rdbuf();
    PyObject* module = nullptr;
    if (in) {
        PyObject* code = Py_CompileString(source.str().c_str(), path.c_str(), Py_file_input);
        PyObject* name = code != nullptr ? PyUnicode_FromString("Vec3D") : nullptr;
        PyObject* file = name != nullptr ? PyUnicode_DecodeFSDefault(path.c_str()) : nullptr;
        if (file != nullptr) module = PyImport_ExecCodeModuleObject(name, code, file, nullptr);
        Py_XDECREF(file);
        Py_XDECREF(name);
        Py_XDECREF(code);
    }
    if (module == nullptr && !PyErr_Occurred())
        PyErr_Format(PyExc_ImportError, "PyKEL needs the module Vec3D: %s cannot be loaded", path.c_str());
    return module;
}

// The class Vec3D, new reference; null with ImportError set when there is none.
PyObject* FindVec3DClass()
{
    PyObject* modules = PyImport_GetModuleDict();  // borrowed
    PyObject* module = PyDict_GetItemString(modules, "Vec3D");  // borrowed
    if (module != nullptr) {
        Py_INCREF(module);
    } else {
        const std::string path = OwnFolder() + "Vec3D.py";
        module = LoadVec3DFrom(path);
        if (module == nullptr) {
            // Whatever went wrong, the import of PyKEL fails as an import.
            PyObject *type, *value, *traceback;
            PyErr_Fetch(&type, &value, &traceback);
            PyErr_NormalizeException(&type, &value, &traceback);
            PyErr_Format(PyExc_ImportError, "PyKEL needs the module Vec3D (%s): %S", path.c_str(),
                         value != nullptr ? value : Py_None);
            Py_XDECREF(type);
            Py_XDECREF(value);
            Py_XDECREF(traceback);
            return nullptr;
        }
    }
    PyObject* vec3d = PyObject_GetAttrString(module, "Vec3D");
    Py_DECREF(module);
    if (vec3d == nullptr || !PyCallable_Check(vec3d)) {
        Py_XDECREF(vec3d);
        PyErr_Clear();
        PyErr_SetString(PyExc_ImportError, "PyKEL needs the class Vec3D of the module Vec3D");
        return nullptr;
    }
    return vec3d;
}

}  // namespace

PyMODINIT_FUNC PyInit_PyKEL()
{
    // The core reaches the analysis codes only through the wrappers a program installs at its
    // start; the module is the start of a script's program: without them no model opens.
    KCore::InstallCodeWrappers();
    // The analysis code's lines (its progress, a wait for memory) are diagnostics: a script's
    // standard output holds only what the script prints (python3 script.py > results.txt).
    KTools::SetProgramEchoStream(stderr);
    if (!KELMod::ReadyKELAppType()) return nullptr;
    PyObject* module = PyModule_Create(&gModule);
    if (module == nullptr) return nullptr;
    PyObject* type = KELMod::KELAppTypeObject();
    Py_INCREF(type);
    if (PyModule_AddObject(module, "KELApp", type) != 0) {
        Py_DECREF(type);
        Py_DECREF(module);
        return nullptr;
    }
    if (gVec3DClass == nullptr) gVec3DClass = FindVec3DClass();
    if (gVec3DClass == nullptr || !KELMod::AddCrackDataTypes(module, gVec3DClass) || !KELMod::AddErrorClasses(module)) {
        Py_DECREF(module);
        return nullptr;
    }
    return module;
}
