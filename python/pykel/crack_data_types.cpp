// The crack-data result types of PyKEL. Each object keeps owned heap copies of its records behind
// plain pointers (the instance memory is Python's, zero-filled at creation, so a null pointer is
// an object made from Python) and its tuple caches, and releases them all in its deallocation.
// No child refers to its parent. The cached tuples may still close a cycle (a point value is an
// instance of a script's class, whose globals can hold the object itself), so the types with
// caches take part in garbage collection over them; FrontPoint and IntResults hold no Python
// object.
//
// No C++ exception leaves this file into the interpreter: every entry point turns one into a
// Python error (MemoryError for std::bad_alloc).
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "python/pykel/crack_data_types.hpp"
#include "python/pykel/kel_app.hpp"
#include "python/pykel/result_docs.hpp"

#include <cstdint>
#include <exception>
#include <iterator>
#include <memory>
#include <new>

#include "ktools/io/logger.hpp"

namespace KELMod {
namespace {

using IntegrationResults = KCore::IntegrationResults;

// --- Errors -------------------------------------------------------------------------------------

constexpr const char* kVecError = "Problem building Vec3D object";

/// The Python error of the C++ exception being handled; always null.
PyObject* RaiseCurrentException()
{
    KTools::LogCaughtException("PyKEL crack data object");
    try {
        throw;
    } catch (const std::bad_alloc&) {
        PyErr_NoMemory();
    } catch (const std::exception& e) {
        SetRuntimeError(e.what());
    } catch (...) {  // foreign code's exception: reported as unknown
        SetRuntimeError("Unknown exception");
    }
    return nullptr;
}

/// Getters and methods as the interpreter calls them, with C++ exceptions turned into Python's.
template <PyObject* (*F)(PyObject*)>
PyObject* Getter(PyObject* self, void*)
{
    try {
        return F(self);
    } catch (...) {  // Python's C boundary: nothing may cross it
        return RaiseCurrentException();
    }
}

template <PyObject* (*F)(PyObject*, PyObject*)>
PyObject* Method(PyObject* self, PyObject* args)
{
    try {
        return F(self, args);
    } catch (...) {  // Python's C boundary: nothing may cross it
        return RaiseCurrentException();
    }
}

/// An owned reference, released on scope exit.
struct Decref {
    void operator()(PyObject* object) const { Py_XDECREF(object); }
};
using Ref = std::unique_ptr<PyObject, Decref>;

// --- Vec3D values -------------------------------------------------------------------------------

/// The point class handed over at registration (owned reference; null when there is none).
PyObject* g_vec3d = nullptr;

enum class Builder { kFull, kTypeOnly };

PyObject* VecError()
{
    PyErr_SetString(PyExc_TypeError, kVecError);
    return nullptr;
}

/// An instance of `type` set up from (x, y, z): allocated and then initialised by the type.
PyObject* InstanceOf(PyTypeObject* type, double x, double y, double z)
{
    Ref args(Py_BuildValue("(ddd)", x, y, z));
    if (args == nullptr) return nullptr;
    Ref made;
    if (type->tp_new == PyBaseObject_Type.tp_new) {
        // A plain class (the point class of the system is one): its generic allocation gives
        // the whole object and its initialisation fills it.
        made.reset(PyType_GenericAlloc(type, 0));
    } else if (type->tp_new != nullptr) {
        // A class whose instances need their own creation step (a subclass of a built-in type,
        // say): bare allocation would leave them half made, so the type creates them.
        made.reset(type->tp_new(type, args.get(), nullptr));
    } else {
        return VecError();
    }
    if (made == nullptr) return nullptr;
    if (PyObject_TypeCheck(made.get(), type) && type->tp_init != nullptr &&
        type->tp_init(made.get(), args.get(), nullptr) < 0)
        return nullptr;
    return made.release();
}

/// A point value from three doubles by the point class; TypeError "Problem building Vec3D
/// object" when there is no class or it cannot build one.
PyObject* MakeVec(Builder builder, double x, double y, double z)
{
    if (g_vec3d == nullptr) return VecError();
    // The class's own code runs below: keep it alive even if that code drops the module's hold.
    Ref cls(Py_NewRef(g_vec3d));
    if (PyType_Check(cls.get())) return InstanceOf(reinterpret_cast<PyTypeObject*>(cls.get()), x, y, z);
    if (builder == Builder::kFull && PyCFunction_Check(cls.get())) {
        PyObject* value = PyObject_CallFunction(cls.get(), "ddd", x, y, z);
        if (value == nullptr) {
            PyErr_Clear();
            return VecError();
        }
        return value;
    }
    return VecError();
}

PyObject* MakeVec(Builder builder, const KTools::Vec3D& v) { return MakeVec(builder, v.x, v.y, v.z); }

/// A tuple with one point value per entry of `points`; null when one cannot be built.
PyObject* VecTuple(Builder builder, const KTools::Vec3D* points, int count)
{
    Ref tuple(PyTuple_New(count));
    if (tuple == nullptr) return nullptr;
    for (int i = 0; i < count; ++i) {
        PyObject* item = MakeVec(builder, points[i]);
        if (item == nullptr) return nullptr;
        PyTuple_SET_ITEM(tuple.get(), i, item);
    }
    return tuple.release();
}

// --- Small conversions --------------------------------------------------------------------------

PyObject* Text(const KTools::String& text)
{
    // A name read from a file of unknown encoding still reads: undecodable bytes are replaced.
    return PyUnicode_DecodeUTF8(text.CStr(), text.Length(), "replace");
}

bool Has(std::int32_t mask, int bit) { return (mask & bit) != 0; }

/// Builds the tuple on the first read and keeps it; later reads give the same object. The build
/// may run Python code that reads the same attribute: the first tuple kept wins.
template <class Build>
PyObject* Cached(PyObject*& slot, Build build)
{
    if (slot == nullptr) {
        PyObject* made = build();
        if (made == nullptr) return nullptr;
        if (slot == nullptr)
            slot = made;
        else
            Py_DECREF(made);
    }
    return Py_NewRef(slot);
}

/// Whether load step `n` (from 1; 0 the last, negative further back) is one the map holds.
bool HoldsLoadStep(const LoadStepMap& map, int n)
{
    const int count = map.NumLoadSteps();
    return n >= 1 ? n <= count : static_cast<std::int64_t>(count) + n >= 1;
}

/// Raises ValueError for load step `n` of a map of `count` load steps that does not hold it,
/// naming the load steps there are.
void RaiseMissingLoadStep(int n, int count)
{
    if (count == 0) {
        PyErr_Format(PyExc_ValueError, "Load step %d is not in the model: it has no load steps", n);
    } else if (count == 1) {
        PyErr_Format(PyExc_ValueError,
                     "Load step %d is not in the model: it has load step 1 (0 names the last)", n);
    } else {
        PyErr_Format(PyExc_ValueError,
                     "Load step %d is not in the model: it has load steps 1 to %d (0 names the last, "
                     "each negative number one further back)",
                     n, count);
    }
}

/// Sub-steps of load step `n`; 0 for a number that names no load step of the map.
int SubStepCount(const LoadStepMap& map, int n) { return HoldsLoadStep(map, n) ? map.NumSubSteps(n) : 0; }

/// Initialisation of every type: no argument of any kind.
int NoArgumentsInit(PyObject* self, PyObject* args, PyObject* kwds)
{
    if ((args != nullptr && PyTuple_GET_SIZE(args) != 0) || (kwds != nullptr && PyDict_GET_SIZE(kwds) != 0)) {
        PyErr_Format(PyExc_TypeError, "%s() takes no arguments", Py_TYPE(self)->tp_name);
        return -1;
    }
    return 0;
}

// --- The objects --------------------------------------------------------------------------------

struct QuillonObject {
    PyObject_HEAD
    CrackGrowth* record;  ///< owned copy; null for an object made from Python
    PyObject* steps;      ///< cached tuple of CrackStep
};

struct StepObject {
    PyObject_HEAD
    CrackStep* step;   ///< owned copy
    LoadStepMap* map;  ///< owned copy of the map in force for the step
    PyObject* fronts;  ///< cached tuple of CrackFront
};

struct FrontObject {
    PyObject_HEAD
    CrackFront* front;  ///< owned copy
    LoadStepMap* map;   ///< owned copy of the step's map
    PyObject* points;   ///< cached tuple of FrontPoint
    PyObject* fitFront;
    PyObject* fitOldFront;
    PyObject* fitExtensions;
};

struct PointObject {
    PyObject_HEAD
    FrontPoint* point;  ///< owned copy
    LoadStepMap* map;   ///< owned copy of the front's map
};

struct IntResultsObject {
    PyObject_HEAD
    int held;  ///< 0 for an object made from Python
    IntegrationResults values;
};

extern PyTypeObject g_quillonType;
extern PyTypeObject g_stepType;
extern PyTypeObject g_frontType;
extern PyTypeObject g_pointType;
extern PyTypeObject g_intResultsType;

template <class Object>
Object* As(PyObject* self)
{
    return reinterpret_cast<Object*>(self);
}

/// A new zero-filled instance of `type`, readied first when the module has not done so.
template <class Object>
Object* Allocate(PyTypeObject& type)
{
    if (PyType_Ready(&type) < 0) return nullptr;
    return reinterpret_cast<Object*>(type.tp_alloc(&type, 0));
}

/// A new object holding `Copy` of `record` and `map`; the copies are made before the object so
/// that a failed copy leaves nothing behind.
template <class Object, class Record>
PyObject* NewWithMap(PyTypeObject& type, Record* Object::*recordField, const Record& record,
                     const LoadStepMap& map)
{
    std::unique_ptr<Record> recordCopy;
    std::unique_ptr<LoadStepMap> mapCopy;
    try {
        recordCopy = std::make_unique<Record>(record);
        mapCopy = std::make_unique<LoadStepMap>(map);
    } catch (...) {  // Python's C boundary: nothing may cross it
        return RaiseCurrentException();
    }
    Object* self = Allocate<Object>(type);
    if (self == nullptr) return nullptr;
    self->*recordField = recordCopy.release();
    self->map = mapCopy.release();
    return reinterpret_cast<PyObject*>(self);
}

PyObject* NewStep(const CrackStep& step, const LoadStepMap& map)
{
    return NewWithMap(g_stepType, &StepObject::step, step, map);
}

PyObject* NewFront(const CrackFront& front, const LoadStepMap& map)
{
    return NewWithMap(g_frontType, &FrontObject::front, front, map);
}

PyObject* NewPoint(const FrontPoint& point, const LoadStepMap& map)
{
    return NewWithMap(g_pointType, &PointObject::point, point, map);
}

/// A tuple of `count` children made by `make(i)`.
template <class Make>
PyObject* ChildTuple(int count, Make make)
{
    Ref tuple(PyTuple_New(count));
    if (tuple == nullptr) return nullptr;
    for (int i = 0; i < count; ++i) {
        PyObject* child = make(i);
        if (child == nullptr) return nullptr;
        PyTuple_SET_ITEM(tuple.get(), i, child);
    }
    return tuple.release();
}

// --- Quillon ------------------------------------------------------------------------------------

int QuillonTraverse(PyObject* self, visitproc visit, void* arg)
{
    Py_VISIT(As<QuillonObject>(self)->steps);
    return 0;
}

int QuillonClear(PyObject* self)
{
    Py_CLEAR(As<QuillonObject>(self)->steps);
    return 0;
}

void QuillonDealloc(PyObject* self)
{
    PyObject_GC_UnTrack(self);
    QuillonClear(self);
    QuillonObject* q = As<QuillonObject>(self);
    delete q->record;
    q->record = nullptr;
    Py_TYPE(self)->tp_free(self);
}

PyObject* QuillonStep(PyObject* self)
{
    QuillonObject* q = As<QuillonObject>(self);
    if (q->record == nullptr) return PyTuple_New(0);
    return Cached(q->steps, [q]() -> PyObject* {
        CrackGrowth& record = *q->record;
        return ChildTuple(record.steps.Count(), [&record](int i) -> PyObject* {
            // A record without maps gets its default one here, in this object's copy.
            const LoadStepMap& map = record.GetLoadStepMap(i);
            return NewStep(record.steps[i], map);
        });
    });
}

PyObject* QuillonStartPoint(PyObject* self)
{
    const CrackGrowth* record = As<QuillonObject>(self)->record;
    if (record == nullptr || !Has(record->mask, CrackGrowth::kStartPoint)) Py_RETURN_NONE;
    return MakeVec(Builder::kFull, record->StartPoint);
}

PyObject* QuillonStartLength(PyObject* self)
{
    const CrackGrowth* record = As<QuillonObject>(self)->record;
    if (record == nullptr || !Has(record->mask, CrackGrowth::kStartLen)) Py_RETURN_NONE;
    return PyFloat_FromDouble(record->StartLen);
}

/// The map in force for the last crack step of the copy (index -1 when there is none, which
/// gives the record's default map).
const LoadStepMap& LastStepMap(CrackGrowth& record) { return record.GetLoadStepMap(record.steps.Count() - 1); }

PyObject* QuillonNumLoadSteps(PyObject* self, PyObject*)
{
    CrackGrowth* record = As<QuillonObject>(self)->record;
    return PyLong_FromLong(record == nullptr ? 0 : LastStepMap(*record).NumLoadSteps());
}

PyObject* QuillonNumSubSteps(PyObject* self, PyObject* args)
{
    int loadStep = 0;
    if (!PyArg_ParseTuple(args, "i", &loadStep)) return nullptr;
    CrackGrowth* record = As<QuillonObject>(self)->record;
    return PyLong_FromLong(record == nullptr ? 0 : SubStepCount(LastStepMap(*record), loadStep));
}

PyGetSetDef g_quillonGetSet[] = {
    {"Step", Getter<QuillonStep>, nullptr, ResultMember("Quillon", "Step"), nullptr},
    {"StartPoint", Getter<QuillonStartPoint>, nullptr, ResultMember("Quillon", "StartPoint"), nullptr},
    {"StartLength", Getter<QuillonStartLength>, nullptr, ResultMember("Quillon", "StartLength"), nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
};

PyMethodDef g_quillonMethods[] = {
    {"NumLoadSteps", Method<QuillonNumLoadSteps>, METH_NOARGS, ResultMember("Quillon", "NumLoadSteps")},
    {"NumSubSteps", Method<QuillonNumSubSteps>, METH_VARARGS, ResultMember("Quillon", "NumSubSteps")},
    {nullptr, nullptr, 0, nullptr},
};

// --- CrackStep ----------------------------------------------------------------------------------

int StepTraverse(PyObject* self, visitproc visit, void* arg)
{
    Py_VISIT(As<StepObject>(self)->fronts);
    return 0;
}

int StepClear(PyObject* self)
{
    Py_CLEAR(As<StepObject>(self)->fronts);
    return 0;
}

void StepDealloc(PyObject* self)
{
    PyObject_GC_UnTrack(self);
    StepClear(self);
    StepObject* s = As<StepObject>(self);
    delete s->step;
    delete s->map;
    s->step = nullptr;
    s->map = nullptr;
    Py_TYPE(self)->tp_free(self);
}

/// The step when it holds the field of `bit`, else null.
const CrackStep* StepWith(PyObject* self, int bit)
{
    const CrackStep* step = As<StepObject>(self)->step;
    return step != nullptr && Has(step->mask, bit) ? step : nullptr;
}

PyObject* StepFront(PyObject* self)
{
    StepObject* s = As<StepObject>(self);
    if (s->step == nullptr) return PyTuple_New(0);
    return Cached(s->fronts, [s]() -> PyObject* {
        return ChildTuple(s->step->fronts.Count(), [s](int i) { return NewFront(s->step->fronts[i], *s->map); });
    });
}

PyObject* StepName(PyObject* self)
{
    const CrackStep* step = StepWith(self, CrackStep::kName);
    if (step == nullptr) Py_RETURN_NONE;
    return Text(step->Name);
}

PyObject* StepUserIndex(PyObject* self)
{
    const CrackStep* step = StepWith(self, CrackStep::kUserIndex);
    if (step == nullptr) Py_RETURN_NONE;
    return PyLong_FromLong(step->UserIndex);
}

PyObject* StepExtensionType(PyObject* self)
{
    const CrackStep* step = StepWith(self, CrackStep::kExtType);
    const KTools::String word = step != nullptr ? CrackStep::kExtTypeWords.WordOf(step->ExtType) : KTools::String();
    if (word.IsEmpty()) Py_RETURN_NONE;
    return PyUnicode_FromString(word.CStr());
}

PyObject* StepCycles(PyObject* self)
{
    const CrackStep* step = StepWith(self, CrackStep::kCycles);
    if (step == nullptr) Py_RETURN_NONE;
    return PyLong_FromLongLong(step->Cycles);
}

PyObject* StepTime(PyObject* self)
{
    const CrackStep* step = StepWith(self, CrackStep::kTime);
    if (step == nullptr) Py_RETURN_NONE;
    return PyFloat_FromDouble(step->Time);
}

PyObject* StepFraction(PyObject* self)
{
    const CrackStep* step = StepWith(self, CrackStep::kFraction);
    if (step == nullptr) Py_RETURN_NONE;
    return PyFloat_FromDouble(step->Fraction);
}

PyGetSetDef g_stepGetSet[] = {
    {"Front", Getter<StepFront>, nullptr, ResultMember("CrackStep", "Front"), nullptr},
    {"Name", Getter<StepName>, nullptr, ResultMember("CrackStep", "Name"), nullptr},
    {"UserIndx", Getter<StepUserIndex>, nullptr, ResultMember("CrackStep", "UserIndx"), nullptr},
    {"ExtensionType", Getter<StepExtensionType>, nullptr, ResultMember("CrackStep", "ExtensionType"), nullptr},
    {"ExtensionCycles", Getter<StepCycles>, nullptr, ResultMember("CrackStep", "ExtensionCycles"), nullptr},
    {"ExtensionTime", Getter<StepTime>, nullptr, ResultMember("CrackStep", "ExtensionTime"), nullptr},
    {"ExtensionFraction", Getter<StepFraction>, nullptr, ResultMember("CrackStep", "ExtensionFraction"), nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
};

// --- CrackFront ---------------------------------------------------------------------------------

int FrontTraverse(PyObject* self, visitproc visit, void* arg)
{
    FrontObject* f = As<FrontObject>(self);
    Py_VISIT(f->points);
    Py_VISIT(f->fitFront);
    Py_VISIT(f->fitOldFront);
    Py_VISIT(f->fitExtensions);
    return 0;
}

int FrontClear(PyObject* self)
{
    FrontObject* f = As<FrontObject>(self);
    Py_CLEAR(f->points);
    Py_CLEAR(f->fitFront);
    Py_CLEAR(f->fitOldFront);
    Py_CLEAR(f->fitExtensions);
    return 0;
}

void FrontDealloc(PyObject* self)
{
    PyObject_GC_UnTrack(self);
    FrontClear(self);
    FrontObject* f = As<FrontObject>(self);
    delete f->front;
    delete f->map;
    f->front = nullptr;
    f->map = nullptr;
    Py_TYPE(self)->tp_free(self);
}

const CrackFront* FrontWith(PyObject* self, int bit)
{
    const CrackFront* front = As<FrontObject>(self)->front;
    return front != nullptr && Has(front->mask, bit) ? front : nullptr;
}

PyObject* FrontPoints(PyObject* self)
{
    FrontObject* f = As<FrontObject>(self);
    if (f->front == nullptr) return PyTuple_New(0);
    return Cached(f->points, [f]() -> PyObject* {
        return ChildTuple(f->front->points.Count(), [f](int i) { return NewPoint(f->front->points[i], *f->map); });
    });
}

PyObject* FrontId(PyObject* self)
{
    const CrackFront* front = FrontWith(self, CrackFront::kID);
    if (front == nullptr) Py_RETURN_NONE;
    return PyLong_FromLong(front->ID);
}

PyObject* FrontStart(PyObject* self)
{
    const CrackFront* front = FrontWith(self, CrackFront::kStart);
    if (front == nullptr) Py_RETURN_NONE;
    return MakeVec(Builder::kTypeOnly, front->Start);
}

PyObject* FrontStop(PyObject* self)
{
    const CrackFront* front = FrontWith(self, CrackFront::kStop);
    if (front == nullptr) Py_RETURN_NONE;
    return MakeVec(Builder::kTypeOnly, front->Stop);
}

PyObject* FrontFitPoints(PyObject* self, int bit, const KTools::List<KTools::Vec3D> CrackFront::*list,
                         PyObject* FrontObject::*slot)
{
    const CrackFront* front = FrontWith(self, bit);
    if (front == nullptr) Py_RETURN_NONE;
    const KTools::List<KTools::Vec3D>& points = front->*list;
    return Cached(As<FrontObject>(self)->*slot,
                  [&points]() { return VecTuple(Builder::kTypeOnly, points.begin(), points.Count()); });
}

PyObject* FrontFitFront(PyObject* self)
{
    return FrontFitPoints(self, CrackFront::kFitFrt, &CrackFront::FitFrt, &FrontObject::fitFront);
}

PyObject* FrontFitOldFront(PyObject* self)
{
    return FrontFitPoints(self, CrackFront::kFitOld, &CrackFront::FitOld, &FrontObject::fitOldFront);
}

PyObject* FrontFitExtensions(PyObject* self)
{
    const CrackFront* front = FrontWith(self, CrackFront::kFitExt);
    if (front == nullptr) Py_RETURN_NONE;
    return Cached(As<FrontObject>(self)->fitExtensions, [front]() -> PyObject* {
        const KTools::List<double>& extensions = front->FitExt;
        Ref tuple(PyTuple_New(extensions.Count()));
        if (tuple == nullptr) return nullptr;
        for (int i = 0; i < extensions.Count(); ++i) {
            PyObject* item = PyFloat_FromDouble(extensions[i]);
            if (item == nullptr) return nullptr;
            PyTuple_SET_ITEM(tuple.get(), i, item);
        }
        return tuple.release();
    });
}

PyObject* FrontExtMult(PyObject* self)
{
    const CrackFront* front = FrontWith(self, CrackFront::kExtMult);
    if (front == nullptr) Py_RETURN_NONE;
    return PyFloat_FromDouble(front->ExtMult);
}

PyGetSetDef g_frontGetSet[] = {
    {"Point", Getter<FrontPoints>, nullptr, ResultMember("CrackFront", "Point"), nullptr},
    {"Id", Getter<FrontId>, nullptr, ResultMember("CrackFront", "Id"), nullptr},
    {"StartPoint", Getter<FrontStart>, nullptr, ResultMember("CrackFront", "StartPoint"), nullptr},
    {"StopPoint", Getter<FrontStop>, nullptr, ResultMember("CrackFront", "StopPoint"), nullptr},
    {"FitFront", Getter<FrontFitFront>, nullptr, ResultMember("CrackFront", "FitFront"), nullptr},
    {"FitOldFront", Getter<FrontFitOldFront>, nullptr, ResultMember("CrackFront", "FitOldFront"), nullptr},
    {"FitExtensions", Getter<FrontFitExtensions>, nullptr, ResultMember("CrackFront", "FitExtensions"), nullptr},
    {"ExtensionMult", Getter<FrontExtMult>, nullptr, ResultMember("CrackFront", "ExtensionMult"), nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
};

// --- FrontPoint ---------------------------------------------------------------------------------

void PointDealloc(PyObject* self)
{
    PointObject* p = As<PointObject>(self);
    delete p->point;
    delete p->map;
    Py_TYPE(self)->tp_free(self);
}

const FrontPoint* PointWith(PyObject* self, int bit)
{
    const FrontPoint* point = As<PointObject>(self)->point;
    return point != nullptr && Has(point->mask, bit) ? point : nullptr;
}

PyObject* PointNPos(PyObject* self)
{
    const FrontPoint* point = PointWith(self, FrontPoint::kNPos);
    if (point == nullptr) Py_RETURN_NONE;
    return PyFloat_FromDouble(point->NPos);
}

PyObject* PointCoord(PyObject* self)
{
    const FrontPoint* point = PointWith(self, FrontPoint::kCoord);
    if (point == nullptr) Py_RETURN_NONE;
    return MakeVec(Builder::kFull, point->Coord);
}

PyObject* PointAxes(PyObject* self)
{
    const FrontPoint* point = PointWith(self, FrontPoint::kAxes);
    if (point == nullptr) Py_RETURN_NONE;
    return VecTuple(Builder::kFull, point->Axes, 3);
}

PyObject* PointKinkAngle(PyObject* self)
{
    const FrontPoint* point = PointWith(self, FrontPoint::kKAng);
    if (point == nullptr) Py_RETURN_NONE;
    return PyFloat_FromDouble(point->KAng);
}

PyObject* PointExtension(PyObject* self)
{
    const FrontPoint* point = PointWith(self, FrontPoint::kExt);
    if (point == nullptr) Py_RETURN_NONE;
    return PyFloat_FromDouble(point->Ext);
}

PyObject* PointNodeId(PyObject* self)
{
    const FrontPoint* point = PointWith(self, FrontPoint::kNodeId);
    if (point == nullptr) Py_RETURN_NONE;
    return PyLong_FromLong(point->NodeId);
}

PyObject* PointSectId(PyObject* self)
{
    const FrontPoint* point = PointWith(self, FrontPoint::kSectId);
    if (point == nullptr) Py_RETURN_NONE;
    if (point->SectId[1] < 0) return Py_BuildValue("(i)", static_cast<int>(point->SectId[0]));
    return Py_BuildValue("(ii)", static_cast<int>(point->SectId[0]), static_cast<int>(point->SectId[1]));
}

/// Where a per-load-step value comes from: the entry `index` of the point's list, or nothing.
struct ValueAt {
    bool none = true;  ///< the call gives None
    int index = 0;
};

/// Parses (load_step = 1, sub_step = -1) and finds the value index; false with the parser's
/// error set, or with the error a script's warning filter made of the map's warning.
bool FindValue(PyObject* self, PyObject* args, int bit, ValueAt& at)
{
    int loadStep = 1;
    int subStep = -1;
    if (!PyArg_ParseTuple(args, "|ii", &loadStep, &subStep)) return false;
    const PointObject* p = As<PointObject>(self);
    if (p->point == nullptr || !Has(p->point->mask, bit)) return true;
    const LoadStepMap& map = *p->map;
    // A load step the model lacks has no value: the map alone would answer with load step 1's,
    // a plausible number a script would take for the one it asked for.
    if (!HoldsLoadStep(map, loadStep)) {
        RaiseMissingLoadStep(loadStep, map.NumLoadSteps());
        return false;
    }
    // 0 is the last load step and each negative number one further back; the map's index lookup
    // knows load steps only by their numbers from 1, so a held load step is named that way.
    if (loadStep <= 0) loadStep += map.NumLoadSteps();
    if (subStep < 0) {
        at.index = map.GetStepIndex(loadStep);
    } else {
        if (subStep >= SubStepCount(map, loadStep)) return true;
        at.index = map.GetStepIndex(loadStep, subStep);
    }
    if (!HandOverWarnings()) return false;
    at.none = false;
    return true;
}

/// The list entry at `index`, a negative index counting back from the end; null when the list
/// has no such entry.
template <class T>
const T* EntryAt(const KTools::List<T>& list, int index)
{
    const std::int64_t at = index < 0 ? static_cast<std::int64_t>(list.Count()) + index : index;
    return at >= 0 && at < list.Count() ? &list[static_cast<int>(at)] : nullptr;
}

PyObject* DoubleValue(PyObject* self, PyObject* args, int bit, const KTools::List<double> FrontPoint::*list)
{
    ValueAt at;
    if (!FindValue(self, args, bit, at)) return nullptr;
    if (at.none) Py_RETURN_NONE;
    const double* value = EntryAt(As<PointObject>(self)->point->*list, at.index);
    return PyFloat_FromDouble(value != nullptr ? *value : 0.0);
}

PyObject* VecValue(PyObject* self, PyObject* args, int bit, const KTools::List<KTools::Vec3D> FrontPoint::*list,
                   bool negativeIsZero)
{
    ValueAt at;
    if (!FindValue(self, args, bit, at)) return nullptr;
    if (at.none) Py_RETURN_NONE;
    const KTools::Vec3D* value =
        negativeIsZero && at.index < 0 ? nullptr : EntryAt(As<PointObject>(self)->point->*list, at.index);
    return MakeVec(Builder::kFull, value != nullptr ? *value : KTools::Vec3D());
}

PyObject* PointK(PyObject* self, PyObject* args) { return VecValue(self, args, FrontPoint::kKs, &FrontPoint::Ks, true); }
PyObject* PointT(PyObject* self, PyObject* args) { return DoubleValue(self, args, FrontPoint::kTs, &FrontPoint::Ts); }
PyObject* PointJ(PyObject* self, PyObject* args) { return DoubleValue(self, args, FrontPoint::kJs, &FrontPoint::Js); }
PyObject* PointG(PyObject* self, PyObject* args) { return VecValue(self, args, FrontPoint::kGs, &FrontPoint::Gs, false); }
PyObject* PointCOD(PyObject* self, PyObject* args)
{
    return VecValue(self, args, FrontPoint::kCODs, &FrontPoint::CODs, false);
}
PyObject* PointTemp(PyObject* self, PyObject* args)
{
    return DoubleValue(self, args, FrontPoint::kTemp, &FrontPoint::Temp);
}

PyGetSetDef g_pointGetSet[] = {
    {"NPos", Getter<PointNPos>, nullptr, ResultMember("FrontPoint", "NPos"), nullptr},
    {"Coord", Getter<PointCoord>, nullptr, ResultMember("FrontPoint", "Coord"), nullptr},
    {"Axes", Getter<PointAxes>, nullptr, ResultMember("FrontPoint", "Axes"), nullptr},
    {"KinkAngle", Getter<PointKinkAngle>, nullptr, ResultMember("FrontPoint", "KinkAngle"), nullptr},
    {"Extension", Getter<PointExtension>, nullptr, ResultMember("FrontPoint", "Extension"), nullptr},
    {"NodeId", Getter<PointNodeId>, nullptr, ResultMember("FrontPoint", "NodeId"), nullptr},
    {"SectId", Getter<PointSectId>, nullptr, ResultMember("FrontPoint", "SectId"), nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
};

PyMethodDef g_pointMethods[] = {
    {"K", Method<PointK>, METH_VARARGS, ResultMember("FrontPoint", "K")},
    {"J", Method<PointJ>, METH_VARARGS, ResultMember("FrontPoint", "J")},
    {"T", Method<PointT>, METH_VARARGS, ResultMember("FrontPoint", "T")},
    {"G", Method<PointG>, METH_VARARGS, ResultMember("FrontPoint", "G")},
    {"COD", Method<PointCOD>, METH_VARARGS, ResultMember("FrontPoint", "COD")},
    {"Temp", Method<PointTemp>, METH_VARARGS, ResultMember("FrontPoint", "Temp")},
    {nullptr, nullptr, 0, nullptr},
};

// --- IntResults ---------------------------------------------------------------------------------

void IntResultsDealloc(PyObject* self) { Py_TYPE(self)->tp_free(self); }

/// The values, or null for an object made from Python.
const IntegrationResults* ResultsOf(PyObject* self)
{
    const IntResultsObject* r = As<IntResultsObject>(self);
    return r->held != 0 ? &r->values : nullptr;
}

PyObject* ResultsReason(PyObject* self)
{
    struct Reason {
        int code;
        const char* name;
    };
    static const Reason kReasons[] = {
        {1, "FULL_SCHED"},   {2, "STEP_LENGTH"}, {4, "K_CRITICAL"},   {8, "TK_CRITICAL"},
        {16, "THRESHOLD"},   {32, "T_THRESHOLD"}, {64, "MAX_STEPS"},   {128, "MAX_CYCLES"},
        {256, "MAX_TIME"},   {512, "MAX_DEPTH"},  {1024, "HCF_THRESH"}, {2048, "ONE_PASS"},
    };
    const IntegrationResults* results = ResultsOf(self);
    if (results == nullptr) Py_RETURN_NONE;
    for (const Reason& reason : kReasons)
        if (reason.code == results->stopReason) return PyUnicode_FromString(reason.name);
    return PyUnicode_FromString("NONE_DEFINED");
}

template <std::int64_t IntegrationResults::*Field>
PyObject* ResultsCount(PyObject* self)
{
    const IntegrationResults* results = ResultsOf(self);
    if (results == nullptr) Py_RETURN_NONE;
    return PyLong_FromLongLong(results->*Field);
}

template <double IntegrationResults::*Field>
PyObject* ResultsReal(PyObject* self)
{
    const IntegrationResults* results = ResultsOf(self);
    if (results == nullptr) Py_RETURN_NONE;
    return PyFloat_FromDouble(results->*Field);
}

PyGetSetDef g_intResultsGetSet[] = {
    {"reason", Getter<ResultsReason>, nullptr,
     ResultMember("IntResults", "reason"), nullptr},
    {"step_cycles", Getter<ResultsCount<&IntegrationResults::stepCycles>>, nullptr,
     ResultMember("IntResults", "step_cycles"), nullptr},
    {"total_cycles", Getter<ResultsCount<&IntegrationResults::totalCycles>>, nullptr,
     ResultMember("IntResults", "total_cycles"), nullptr},
    {"step_time", Getter<ResultsReal<&IntegrationResults::stepTime>>, nullptr,
     ResultMember("IntResults", "step_time"), nullptr},
    {"total_time", Getter<ResultsReal<&IntegrationResults::totalTime>>, nullptr,
     ResultMember("IntResults", "total_time"), nullptr},
    {"step_fraction", Getter<ResultsReal<&IntegrationResults::stepFraction>>, nullptr,
     ResultMember("IntResults", "step_fraction"), nullptr},
    {"step_passes", Getter<ResultsCount<&IntegrationResults::stepPasses>>, nullptr,
     ResultMember("IntResults", "step_passes"), nullptr},
    {"total_passes", Getter<ResultsCount<&IntegrationResults::totalPasses>>, nullptr,
     ResultMember("IntResults", "total_passes"), nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
};

// --- The types ----------------------------------------------------------------------------------

// Static types with the bare names; the fields not named are zero, as Python expects.
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#define KEL_CRACK_DATA_TYPE(name, Object, dealloc, flags, traverse, clear, free, methods, getset) \
    {                                                                                         \
        .ob_base = PyVarObject_HEAD_INIT(nullptr, 0)                                          \
        .tp_name = name,                                                                      \
        .tp_basicsize = sizeof(Object),                                                       \
        .tp_dealloc = dealloc,                                                                \
        .tp_flags = flags,                                                                    \
        .tp_doc = ResultClass(name)->doc,                                                     \
        .tp_traverse = traverse,                                                              \
        .tp_clear = clear,                                                                    \
        .tp_methods = methods,                                                                \
        .tp_getset = getset,                                                                  \
        .tp_init = NoArgumentsInit,                                                           \
        .tp_alloc = PyType_GenericAlloc,                                                      \
        .tp_new = PyType_GenericNew,                                                          \
        .tp_free = free,                                                                      \
    }
#define KEL_WITH_CACHES Py_TPFLAGS_DEFAULT | Py_TPFLAGS_HAVE_GC

PyTypeObject g_quillonType = KEL_CRACK_DATA_TYPE("Quillon", QuillonObject, QuillonDealloc, KEL_WITH_CACHES,
                                                 QuillonTraverse, QuillonClear, PyObject_GC_Del, g_quillonMethods,
                                                 g_quillonGetSet);
PyTypeObject g_stepType = KEL_CRACK_DATA_TYPE("CrackStep", StepObject, StepDealloc, KEL_WITH_CACHES, StepTraverse,
                                              StepClear, PyObject_GC_Del, nullptr, g_stepGetSet);
PyTypeObject g_frontType = KEL_CRACK_DATA_TYPE("CrackFront", FrontObject, FrontDealloc, KEL_WITH_CACHES,
                                               FrontTraverse, FrontClear, PyObject_GC_Del, nullptr, g_frontGetSet);
PyTypeObject g_pointType = KEL_CRACK_DATA_TYPE("FrontPoint", PointObject, PointDealloc, Py_TPFLAGS_DEFAULT, nullptr,
                                               nullptr, PyObject_Free, g_pointMethods, g_pointGetSet);
PyTypeObject g_intResultsType =
    KEL_CRACK_DATA_TYPE("IntResults", IntResultsObject, IntResultsDealloc, Py_TPFLAGS_DEFAULT, nullptr, nullptr,
                        PyObject_Free, nullptr, g_intResultsGetSet);

#undef KEL_WITH_CACHES

#undef KEL_CRACK_DATA_TYPE
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

}  // namespace

bool AddCrackDataTypes(PyObject* module, PyObject* vec3dClass)
{
    Py_XSETREF(g_vec3d, Py_XNewRef(vec3dClass));
    PyTypeObject* const types[] = {&g_quillonType, &g_stepType, &g_frontType, &g_pointType, &g_intResultsType};
    for (PyTypeObject* type : types) {
        if (PyType_Ready(type) < 0) return false;
        if (PyModule_AddObjectRef(module, type->tp_name, reinterpret_cast<PyObject*>(type)) < 0) return false;
    }
    return true;
}

PyObject* NewQuillon(const CrackGrowth& record)
{
    std::unique_ptr<CrackGrowth> copy;
    try {
        copy = std::make_unique<CrackGrowth>(record);
    } catch (...) {  // Python's C boundary: nothing may cross it
        return RaiseCurrentException();
    }
    QuillonObject* self = Allocate<QuillonObject>(g_quillonType);
    if (self == nullptr) return nullptr;
    self->record = copy.release();
    return reinterpret_cast<PyObject*>(self);
}

PyObject* NewIntResults(const KCore::IntegrationResults& results)
{
    IntResultsObject* self = Allocate<IntResultsObject>(g_intResultsType);
    if (self == nullptr) return nullptr;
    self->held = 1;
    self->values = results;
    return reinterpret_cast<PyObject*>(self);
}

}  // namespace KELMod
