// The yardstick of the scripting module's call cost: a bare extension function that takes the
// same keywords as KELApp.SetDisplayUnits, parses them as texts and does nothing else.
#include <Python.h>

namespace {

PyObject* SetDisplayUnits(PyObject* /*self*/, PyObject* args, PyObject* keywords)
{
    static const char* names[] = {"model_length", "model_stress", "temperature", "ZIDODI_units", nullptr};
    const char* length = "UNKNOWN";
    const char* stress = "UNKNOWN";
    const char* temperature = "UNKNOWN";
    const char* zidodi = "UNKNOWN";
    if (!PyArg_ParseTupleAndKeywords(args, keywords, "|$ssss", const_cast<char**>(names), &length, &stress,
                                     &temperature, &zidodi))
        return nullptr;
    Py_RETURN_NONE;
}

PyMethodDef gMethods[] = {
    {"SetDisplayUnits", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&SetDisplayUnits)),
     METH_VARARGS | METH_KEYWORDS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

PyModuleDef gModule = {PyModuleDef_HEAD_INIT, "pykel_bare", nullptr, -1, gMethods, nullptr, nullptr, nullptr, nullptr};

}  // namespace

PyMODINIT_FUNC PyInit_pykel_bare() { return PyModule_Create(&gModule); }
