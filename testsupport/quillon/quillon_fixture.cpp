// QuillonFixture: builds a CrackGrowth record from a Python description for the tests of the
// crack-data module, and hands it out in a capsule that owns it (freed with the capsule).
//
// Build(description, name="kelvane.CrackGrowth"): description is a dict
//   {"steps": [{"fronts": [{"points": [point, ...]}, ...]}, ...],
//    "maps": [(first crack step, [(load step, sub-step), ...]), ...]}
// where a point is a dict with "mask" (the presence word, stored as given) and any of
//   "npos", "coord", "axes" (three triples), "dc", "moduli" (pair), "ys", "depth",
//   "K", "G", "COD" (lists of triples), "J", "T", "temp" (lists of floats).
// Each map pair is entered with LoadStepMap::AddSubStep in the order given. A name of None makes
// an unnamed capsule.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <memory>
#include <string>

#include "records/base/load_step_map.hpp"
#include "records/history/crack_growth.hpp"

namespace {

struct Owned {
    CrackGrowth record;
    std::string name;
    bool named = true;
};

void FreeOwned(PyObject* capsule)
{
    delete static_cast<Owned*>(PyCapsule_GetContext(capsule));
}

bool ReadDouble(PyObject* value, double& out)
{
    out = PyFloat_AsDouble(value);
    return !(out == -1.0 && PyErr_Occurred());
}

bool ReadVec(PyObject* value, KTools::Vec3D& out)
{
    return PyArg_ParseTuple(value, "ddd", &out.x, &out.y, &out.z) != 0;
}

/// Items of a sequence in a new list reference, or null (error set).
PyObject* Items(PyObject* value, const char* what)
{
    return PySequence_Fast(value, what);
}

bool ReadVecList(PyObject* value, KTools::List<KTools::Vec3D>& out)
{
    PyObject* items = Items(value, "a list of triples");
    if (items == nullptr) return false;
    bool ok = true;
    for (Py_ssize_t i = 0; ok && i < PySequence_Fast_GET_SIZE(items); ++i) {
        KTools::Vec3D v;
        PyObject* t = PySequence_Tuple(PySequence_Fast_GET_ITEM(items, i));
        ok = t != nullptr && ReadVec(t, v);
        Py_XDECREF(t);
        if (ok) out.Append(v);
    }
    Py_DECREF(items);
    return ok;
}

bool ReadDoubleList(PyObject* value, KTools::List<double>& out)
{
    PyObject* items = Items(value, "a list of floats");
    if (items == nullptr) return false;
    bool ok = true;
    for (Py_ssize_t i = 0; ok && i < PySequence_Fast_GET_SIZE(items); ++i) {
        double d = 0.0;
        ok = ReadDouble(PySequence_Fast_GET_ITEM(items, i), d);
        if (ok) out.Append(d);
    }
    Py_DECREF(items);
    return ok;
}

bool ReadTriple(PyObject* value, KTools::Vec3D& out)
{
    PyObject* t = PySequence_Tuple(value);
    const bool ok = t != nullptr && ReadVec(t, out);
    Py_XDECREF(t);
    return ok;
}

bool ReadPoint(PyObject* dict, FrontPoint& p)
{
    if (!PyDict_Check(dict)) {
        PyErr_SetString(PyExc_TypeError, "a point is a dict");
        return false;
    }
    PyObject* v = nullptr;
    bool ok = true;
    if ((v = PyDict_GetItemString(dict, "mask")) != nullptr) p.mask = static_cast<std::int32_t>(PyLong_AsLong(v));
    if (PyErr_Occurred()) return false;
    if (ok && (v = PyDict_GetItemString(dict, "npos")) != nullptr) ok = ReadDouble(v, p.NPos);
    if (ok && (v = PyDict_GetItemString(dict, "coord")) != nullptr) ok = ReadTriple(v, p.Coord);
    if (ok && (v = PyDict_GetItemString(dict, "dc")) != nullptr) ok = ReadTriple(v, p.DcPoint);
    if (ok && (v = PyDict_GetItemString(dict, "axes")) != nullptr) {
        KTools::List<KTools::Vec3D> axes;
        ok = ReadVecList(v, axes) && axes.Count() == 3;
        if (ok)
            for (int i = 0; i < 3; ++i) p.Axes[i] = axes[i];
        else if (!PyErr_Occurred())
            PyErr_SetString(PyExc_ValueError, "axes are three triples");
    }
    if (ok && (v = PyDict_GetItemString(dict, "moduli")) != nullptr)
        ok = PyArg_ParseTuple(v, "dd", &p.Moduli[0], &p.Moduli[1]) != 0;
    if (ok && (v = PyDict_GetItemString(dict, "ys")) != nullptr) ok = ReadDouble(v, p.YS);
    if (ok && (v = PyDict_GetItemString(dict, "depth")) != nullptr) ok = ReadDouble(v, p.DEPTH);
    if (ok && (v = PyDict_GetItemString(dict, "K")) != nullptr) ok = ReadVecList(v, p.Ks);
    if (ok && (v = PyDict_GetItemString(dict, "G")) != nullptr) ok = ReadVecList(v, p.Gs);
    if (ok && (v = PyDict_GetItemString(dict, "COD")) != nullptr) ok = ReadVecList(v, p.CODs);
    if (ok && (v = PyDict_GetItemString(dict, "J")) != nullptr) ok = ReadDoubleList(v, p.Js);
    if (ok && (v = PyDict_GetItemString(dict, "T")) != nullptr) ok = ReadDoubleList(v, p.Ts);
    if (ok && (v = PyDict_GetItemString(dict, "temp")) != nullptr) ok = ReadDoubleList(v, p.Temp);
    return ok;
}

/// Calls read(item, index) for every item of the sequence under `key` of `dict` (none: nothing).
template <class Read>
bool ForEach(PyObject* dict, const char* key, Read read)
{
    PyObject* value = PyDict_Check(dict) ? PyDict_GetItemString(dict, key) : nullptr;
    if (value == nullptr) return true;
    PyObject* items = Items(value, key);
    if (items == nullptr) return false;
    bool ok = true;
    for (Py_ssize_t i = 0; ok && i < PySequence_Fast_GET_SIZE(items); ++i)
        ok = read(PySequence_Fast_GET_ITEM(items, i), static_cast<int>(i));
    Py_DECREF(items);
    return ok;
}

bool ReadRecord(PyObject* description, CrackGrowth& g)
{
    if (!PyDict_Check(description)) {
        PyErr_SetString(PyExc_TypeError, "the description is a dict");
        return false;
    }
    const bool steps = ForEach(description, "steps", [&](PyObject* step, int s) {
        g.steps.AppendDefault();
        return ForEach(step, "fronts", [&](PyObject* front, int f) {
            g.EnsureFront(s, f);
            return ForEach(front, "points", [&](PyObject* point, int) {
                g.steps[s].fronts[f].points.AppendDefault();
                return ReadPoint(point, g.steps[s].fronts[f].points[-1]);
            });
        });
    });
    if (!steps) return false;
    return ForEach(description, "maps", [&](PyObject* pair, int) {
        int first = 0;
        PyObject* subs = nullptr;
        if (!PyArg_ParseTuple(pair, "iO", &first, &subs)) return false;
        LoadStepMap map;
        PyObject* items = Items(subs, "(load step, sub-step) pairs");
        if (items == nullptr) return false;
        bool ok = true;
        for (Py_ssize_t i = 0; ok && i < PySequence_Fast_GET_SIZE(items); ++i) {
            int n = 0, sub = 0;
            ok = PyArg_ParseTuple(PySequence_Fast_GET_ITEM(items, i), "ii", &n, &sub) != 0;
            if (ok) map.AddSubStep(n, sub);
        }
        Py_DECREF(items);
        if (ok) g.SetLoadStepMap(first, map);
        return ok;
    });
}

PyObject* Build(PyObject*, PyObject* args)
{
    PyObject* description = nullptr;
    PyObject* name = nullptr;
    if (!PyArg_ParseTuple(args, "O|O", &description, &name)) return nullptr;
    auto owned = std::make_unique<Owned>();
    if (name == Py_None) {
        owned->named = false;
    } else if (name != nullptr) {
        const char* text = PyUnicode_AsUTF8(name);
        if (text == nullptr) return nullptr;
        owned->name = text;
    } else {
        owned->name = "kelvane.CrackGrowth";
    }
    if (!ReadRecord(description, owned->record)) return nullptr;
    PyObject* capsule =
        PyCapsule_New(&owned->record, owned->named ? owned->name.c_str() : nullptr, &FreeOwned);
    if (capsule == nullptr) return nullptr;
    if (PyCapsule_SetContext(capsule, owned.get()) != 0) {
        Py_DECREF(capsule);
        return nullptr;
    }
    owned.release();
    return capsule;
}

PyMethodDef g_methods[] = {
    {"Build", Build, METH_VARARGS, "A crack-growth record from a description, in a capsule that owns it"},
    {nullptr, nullptr, 0, nullptr},
};

PyModuleDef g_module = {PyModuleDef_HEAD_INIT, "QuillonFixture", "Crack-growth records for the tests", -1,
                        g_methods, nullptr, nullptr, nullptr, nullptr};

}  // namespace

extern "C" __attribute__((visibility("default"))) PyObject* PyInit_QuillonFixture()
{
    return PyModule_Create2(&g_module, 1013);
}
