// Quillon: read access for user extension scripts to the crack-growth record of the analysis
// that runs them. The host hands the record over in a capsule before each hook and takes it
// back (_ClearData) after; the module reads it in place and never changes a value (only
// CrackGrowth::GetLoadStepMap may give a record without maps its default one).
//
// Written against the C API that Python 3.11 and 3.12 share; PyInit_Quillon is the one export.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "records/base/load_step_map.hpp"
#include "records/history/crack_growth.hpp"

namespace Quillon {

constexpr const char* kCapsuleName = "kelvane.CrackGrowth";

/// The whole module state: the host's record (not owned) and the current indices.
struct ModuleState {
    CrackGrowth* record = nullptr;
    int step = -1;
    int front = -1;
    int point = 0;
};

ModuleState g_state;

/// The position of `index` in a list of `count` (negative counts from the end), or -1.
int Position(int index, int count)
{
    const int at = index < 0 ? count + index : index;
    return at >= 0 && at < count ? at : -1;
}

CrackStep* CurrentStep()
{
    if (g_state.record == nullptr) return nullptr;
    const int s = Position(g_state.step, g_state.record->steps.Count());
    return s < 0 ? nullptr : &g_state.record->steps[s];
}

/// Position of the current step in the record, -1 when it names nothing.
int CurrentStepPosition()
{
    return g_state.record == nullptr ? -1 : Position(g_state.step, g_state.record->steps.Count());
}

CrackFront* CurrentFront()
{
    CrackStep* step = CurrentStep();
    if (step == nullptr) return nullptr;
    const int f = Position(g_state.front, step->fronts.Count());
    return f < 0 ? nullptr : &step->fronts[f];
}

const FrontPoint* CurrentPoint()
{
    CrackFront* front = CurrentFront();
    if (front == nullptr) return nullptr;
    const int p = Position(g_state.point, front->points.Count());
    return p < 0 ? nullptr : &front->points[p];
}

/// The current point when it exists and carries the presence bit, else null.
const FrontPoint* CheckedPoint(int bit)
{
    const FrontPoint* p = CurrentPoint();
    return p != nullptr && (p->mask & bit) != 0 ? p : nullptr;
}

/// A new object of class Vec3D of the loaded module "Vec3D"; null with a Python error when that
/// module or class is missing.
PyObject* MakeVec3D(double x, double y, double z)
{
    PyObject* modules = PyImport_GetModuleDict();  // borrowed
    PyObject* module = modules != nullptr ? PyDict_GetItemString(modules, "Vec3D") : nullptr;  // borrowed
    if (module == nullptr) {
        PyErr_SetString(PyExc_RuntimeError, "the module Vec3D is not loaded");
        return nullptr;
    }
    PyObject* cls = PyObject_GetAttrString(module, "Vec3D");
    if (cls == nullptr) return nullptr;
    PyObject* v = PyObject_CallFunction(cls, "ddd", x, y, z);
    Py_DECREF(cls);
    return v;
}

PyObject* MakeVec3D(const KTools::Vec3D& v) { return MakeVec3D(v.x, v.y, v.z); }

/// The first three items of a sequence as floats (an item that is no number gives 0.0); any
/// other object gives zeros.
void ReadVec3Arg(PyObject* object, double out[3])
{
    out[0] = out[1] = out[2] = 0.0;
    if (!PySequence_Check(object) || PySequence_Size(object) < 3) {
        PyErr_Clear();
        return;
    }
    for (int i = 0; i < 3; ++i) {
        PyObject* item = PySequence_GetItem(object, i);
        if (item != nullptr && PyNumber_Check(item)) {
            const double v = PyFloat_AsDouble(item);
            if (!(v == -1.0 && PyErr_Occurred())) out[i] = v;
        }
        Py_XDECREF(item);
        PyErr_Clear();
    }
}

/// Outcome of reading the optional (load step, sub-step) of a per-load-step getter.
enum class IndexResult { kIndex, kNone, kError };

/// The current point's results-step index of the optional (load step, sub-step) arguments, with
/// the point itself. kNone when the point lacks `bit` or the pair names nothing in the step's map;
/// kError (parser error set) when the arguments do not fit.
IndexResult PointValues(PyObject* args, int bit, const FrontPoint*& point, int& index)
{
    point = CheckedPoint(bit);
    if (point == nullptr) return IndexResult::kNone;
    int loadStep = -1;
    int subStep = -1;
    if (!PyArg_ParseTuple(args, "|ii", &loadStep, &subStep)) return IndexResult::kError;
    const LoadStepMap& map = g_state.record->GetLoadStepMap(CurrentStepPosition());
    if (loadStep > 0) {
        if (loadStep > map.NumLoadSteps()) return IndexResult::kNone;
        if (subStep > 0 && subStep >= map.NumSubSteps(loadStep)) return IndexResult::kNone;
    }
    if (loadStep <= 0)
        index = map.GetStepIndex(1);
    else if (subStep < 0)
        index = map.GetStepIndex(loadStep);
    else
        index = map.GetStepIndex(loadStep, subStep);
    return IndexResult::kIndex;
}

template <class T>
T EntryAt(const KTools::List<T>& list, int index)
{
    return index >= 0 && index < list.Count() ? list[index] : T();
}

PyObject* VecList(PyObject* args, int bit, KTools::List<KTools::Vec3D> FrontPoint::*member)
{
    const FrontPoint* point = nullptr;
    int index = 0;
    switch (PointValues(args, bit, point, index)) {
    case IndexResult::kError: return nullptr;
    case IndexResult::kNone: Py_RETURN_NONE;
    case IndexResult::kIndex: break;
    }
    return MakeVec3D(EntryAt(point->*member, index));
}

PyObject* DoubleList(PyObject* args, int bit, KTools::List<double> FrontPoint::*member)
{
    const FrontPoint* point = nullptr;
    int index = 0;
    switch (PointValues(args, bit, point, index)) {
    case IndexResult::kError: return nullptr;
    case IndexResult::kNone: Py_RETURN_NONE;
    case IndexResult::kIndex: break;
    }
    return PyFloat_FromDouble(EntryAt(point->*member, index));
}

// --- Counts and indices ----------------------------------------------------------------------

PyObject* NumCrackSteps(PyObject*, PyObject*)
{
    return PyLong_FromLong(g_state.record == nullptr ? 0 : g_state.record->steps.Count());
}

PyObject* NumCrackFronts(PyObject*, PyObject*)
{
    const CrackStep* step = CurrentStep();
    return PyLong_FromLong(step == nullptr ? 0 : step->fronts.Count());
}

PyObject* NumCrackPoints(PyObject*, PyObject*)
{
    const CrackFront* front = CurrentFront();
    return PyLong_FromLong(front == nullptr ? 0 : front->points.Count());
}

PyObject* NumLoadSteps(PyObject*, PyObject*)
{
    const int s = CurrentStepPosition();
    return PyLong_FromLong(s < 0 ? 0 : g_state.record->GetLoadStepMap(s).NumLoadSteps());
}

PyObject* NumLoadSubsteps(PyObject*, PyObject* args)
{
    int loadStep = -1;
    if (!PyArg_ParseTuple(args, "|i", &loadStep)) return nullptr;
    const int s = CurrentStepPosition();
    if (s < 0) return PyLong_FromLong(0);
    const LoadStepMap& map = g_state.record->GetLoadStepMap(s);
    const int n = map.NumLoadSteps();
    // 0 or below counts from the end: 0 the last load step, -1 the one before.
    const bool names = loadStep > 0 ? loadStep <= n : n + loadStep >= 1;
    return PyLong_FromLong(names ? map.NumSubSteps(loadStep) : 0);
}

PyObject* GetCrackStepNum(PyObject*, PyObject*) { return PyLong_FromLong(g_state.step); }
PyObject* GetCrackFrontNum(PyObject*, PyObject*) { return PyLong_FromLong(g_state.front); }
PyObject* GetCrackPointNum(PyObject*, PyObject*) { return PyLong_FromLong(g_state.point); }

// --- Point values ----------------------------------------------------------------------------

PyObject* GetNPos(PyObject*, PyObject*)
{
    const FrontPoint* p = CheckedPoint(FrontPoint::kNPos);
    if (p == nullptr) Py_RETURN_NONE;
    return PyFloat_FromDouble(p->NPos);
}

PyObject* GetCoord(PyObject*, PyObject*)
{
    const FrontPoint* p = CheckedPoint(FrontPoint::kCoord);
    if (p == nullptr) Py_RETURN_NONE;
    return MakeVec3D(p->Coord);
}

PyObject* Axis(int i)
{
    const FrontPoint* p = CheckedPoint(FrontPoint::kAxes);
    if (p == nullptr) Py_RETURN_NONE;
    return MakeVec3D(p->Axes[i]);
}

PyObject* GetXAxis(PyObject*, PyObject*) { return Axis(0); }
PyObject* GetYAxis(PyObject*, PyObject*) { return Axis(1); }
PyObject* GetZAxis(PyObject*, PyObject*) { return Axis(2); }

PyObject* GetK(PyObject*, PyObject* args) { return VecList(args, FrontPoint::kKs, &FrontPoint::Ks); }
PyObject* GetT(PyObject*, PyObject* args) { return DoubleList(args, FrontPoint::kTs, &FrontPoint::Ts); }
PyObject* GetJ(PyObject*, PyObject* args) { return DoubleList(args, FrontPoint::kJs, &FrontPoint::Js); }
PyObject* GetG(PyObject*, PyObject* args) { return VecList(args, FrontPoint::kGs, &FrontPoint::Gs); }
PyObject* GetCOD(PyObject*, PyObject* args) { return VecList(args, FrontPoint::kCODs, &FrontPoint::CODs); }
PyObject* GetTemp(PyObject*, PyObject* args) { return DoubleList(args, FrontPoint::kTemp, &FrontPoint::Temp); }

PyObject* GetDcPoint(PyObject*, PyObject*)
{
    const FrontPoint* p = CheckedPoint(FrontPoint::kDcPoint);
    if (p == nullptr) Py_RETURN_NONE;
    return MakeVec3D(p->DcPoint);
}

PyObject* GetModuli(PyObject*, PyObject*)
{
    const FrontPoint* p = CheckedPoint(FrontPoint::kModuli);
    if (p == nullptr) Py_RETURN_NONE;
    return Py_BuildValue("(dd)", p->Moduli[0], p->Moduli[1]);
}

PyObject* GetYieldStress(PyObject*, PyObject*)
{
    const FrontPoint* p = CheckedPoint(FrontPoint::kYS);
    if (p == nullptr) Py_RETURN_NONE;
    return PyFloat_FromDouble(p->YS);
}

PyObject* GetDepth(PyObject*, PyObject*)
{
    const FrontPoint* p = CheckedPoint(FrontPoint::kDepth);
    if (p == nullptr) Py_RETURN_NONE;
    return PyFloat_FromDouble(p->DEPTH);
}

PyObject* GetMedianK(PyObject*, PyObject* args)
{
    const FrontPoint* point = nullptr;
    int index = 0;
    switch (PointValues(args, FrontPoint::kKs, point, index)) {
    case IndexResult::kError: return nullptr;
    case IndexResult::kNone: Py_RETURN_NONE;
    case IndexResult::kIndex: break;
    }
    // The point exists, so its front does.
    const CrackFront* front = CurrentFront();
    std::vector<double> ki;
    ki.reserve(static_cast<std::size_t>(front->points.Count()));
    for (int i = 0; i < front->points.Count(); ++i) ki.push_back(EntryAt(front->points[i].Ks, index).x);
    std::sort(ki.begin(), ki.end());
    return PyFloat_FromDouble(ki[ki.size() / 2]);
}

// --- Moving the current point ----------------------------------------------------------------

PyObject* SetIndex(PyObject* args, int& field)
{
    int value = 0;
    if (!PyArg_ParseTuple(args, "i", &value)) return nullptr;
    field = value;
    Py_RETURN_NONE;
}

PyObject* SetCrackStepNum(PyObject*, PyObject* args) { return SetIndex(args, g_state.step); }
PyObject* SetCrackFrontNum(PyObject*, PyObject* args) { return SetIndex(args, g_state.front); }
PyObject* SetCrackPointNum(PyObject*, PyObject* args) { return SetIndex(args, g_state.point); }

// --- Kink angle ------------------------------------------------------------------------------

/// The maximum-tensile-stress kink angle in radians of (KI, KII, KIII); 0 without mode II.
PyObject* MtsKinkAngle(PyObject*, PyObject* args)
{
    PyObject* object = nullptr;
    if (!PyArg_ParseTuple(args, "O", &object)) return nullptr;
    const bool threeItems = PySequence_Check(object) && PySequence_Size(object) >= 3;
    PyErr_Clear();
    if (!threeItems) {
        PyErr_SetString(PyExc_TypeError, "Argument must be a Vec3D or sequence of 3 floats");
        return nullptr;
    }
    double k[3];
    ReadVec3Arg(object, k);
    const double kI = k[0];
    const double kII = k[1];
    if (kII == 0.0) return PyFloat_FromDouble(0.0);
    return PyFloat_FromDouble(2.0 * std::atan((kI - std::sqrt(kI * kI + 8.0 * kII * kII)) / (4.0 * kII)));
}

// --- The host's hand-over --------------------------------------------------------------------

PyObject* SetData(PyObject*, PyObject* args)
{
    PyObject* capsule = nullptr;
    int step = 0, front = 0, point = 0;
    if (!PyArg_ParseTuple(args, "Oiii", &capsule, &step, &front, &point)) return nullptr;
    g_state.record = nullptr;
    g_state.step = step;
    g_state.front = front;
    g_state.point = point;
    // Only a capsule of the host's own name carries a crack-growth record: an unnamed capsule
    // or another module's would be read as one and corrupt memory.
    if (!PyCapsule_IsValid(capsule, kCapsuleName)) {
        PyErr_SetString(PyExc_TypeError, "SetData needs a kelvane.CrackGrowth capsule");
        return nullptr;
    }
    g_state.record = static_cast<CrackGrowth*>(PyCapsule_GetPointer(capsule, kCapsuleName));
    Py_RETURN_NONE;
}

/// Drops the record after a hook: a later call from a kept reference reads nothing freed.
PyObject* ClearData(PyObject*, PyObject*)
{
    g_state.record = nullptr;
    Py_RETURN_NONE;
}

PyMethodDef g_methods[] = {
    {"NumCrackSteps", NumCrackSteps, METH_VARARGS, "Return the number of crack steps"},
    {"NumCrackFronts", NumCrackFronts, METH_VARARGS, "Return the number of crack fronts"},
    {"NumCrackPoints", NumCrackPoints, METH_VARARGS, "Return the number of crack points"},
    {"NumLoadSteps", NumLoadSteps, METH_VARARGS, "Return the number of load steps"},
    {"NumLoadSubsteps", NumLoadSubsteps, METH_VARARGS, "Return the number of load sub-steps"},
    {"GetCrackStepNum", GetCrackStepNum, METH_VARARGS, "Return the crack step number"},
    {"GetCrackFrontNum", GetCrackFrontNum, METH_VARARGS, "Return the crack front number"},
    {"GetCrackPointNum", GetCrackPointNum, METH_VARARGS, "Return the crack front point index number"},
    {"GetNPos", GetNPos, METH_VARARGS, "Return the crack front point normalized coordinate"},
    {"GetCoord", GetCoord, METH_VARARGS, "Return the crack front point coordinate"},
    {"GetXAxis", GetXAxis, METH_VARARGS, "Return the crack front point local X axis"},
    {"GetYAxis", GetYAxis, METH_VARARGS, "Return the crack front point local Y axis"},
    {"GetZAxis", GetZAxis, METH_VARARGS, "Return the crack front point local Z axis"},
    {"GetK", GetK, METH_VARARGS, "Return the crack front point stress intensity factor"},
    {"GetT", GetT, METH_VARARGS, "Return the crack front point T-stress"},
    {"GetJ", GetJ, METH_VARARGS, "Return the crack front point J-integral"},
    {"GetG", GetG, METH_VARARGS, "Return the crack front energy release rate"},
    {"GetCOD", GetCOD, METH_VARARGS, "Return the crack front crack opening displacement"},
    {"GetTemp", GetTemp, METH_VARARGS, "Return the crack front temperature"},
    {"GetDcPoint", GetDcPoint, METH_VARARGS, "Return the displacement correlation point"},
    {"GetModuli", GetModuli, METH_VARARGS, "Return the crack front moduli"},
    {"GetYieldStress", GetYieldStress, METH_VARARGS, "Return the crack front yield stress"},
    {"GetDepth", GetDepth, METH_VARARGS, "Return the crack front depth"},
    {"GetMedianK", GetMedianK, METH_VARARGS, "Return the crack front median KI"},
    {"SetCrackStepNum", SetCrackStepNum, METH_VARARGS, "Set the current crack step number"},
    {"SetCrackFrontNum", SetCrackFrontNum, METH_VARARGS, "Set the current crack front number"},
    {"SetCrackPointNum", SetCrackPointNum, METH_VARARGS, "Set the current crack front point index number"},
    {"MtsKinkAngle", MtsKinkAngle, METH_VARARGS, "Find the maximum tensile stress kink angle"},
    {"SetData", SetData, METH_VARARGS, "For internal use"},
    {"_ClearData", ClearData, METH_NOARGS, "For internal use"},
    {nullptr, nullptr, 0, nullptr},
};

PyModuleDef g_module = {PyModuleDef_HEAD_INIT, "Quillon", "Module to access crack data", -1, g_methods,
                        nullptr, nullptr, nullptr, nullptr};

}  // namespace Quillon

extern "C" __attribute__((visibility("default"))) PyObject* PyInit_Quillon()
{
    return PyModule_Create2(&Quillon::g_module, 1013);
}
