// The crack-data result types seen from Python: records built here with chosen presence bits and
// values, objects made from them in a fresh module, and every check written as Python code run by
// the embedded interpreter, which reads the objects as a script would.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "core/app/kel_core.hpp"
#include "ktools/io/file_iterator.hpp"
#include "python/pykel/crack_data_types.hpp"
#include "testsupport/log_capture.hpp"

namespace {

// --- The interpreter ------------------------------------------------------------------------------

/// Starts the interpreter once for the process. It is never finalised: the types are static and
/// live as long as the process, as they do in the module.
void StartPython()
{
    // The fixture calls this from every SetUp, so from the second test on it returns here and the
    // tests share one interpreter. Isolation between them comes from the fresh globals and module,
    // not from a restart.
    if (Py_IsInitialized()) return;
    PyConfig config;
    // The isolated configuration ignores the PYTHON* environment variables and the user's site
    // directory, so the checks do not depend on the shell that starts them. Signal handlers stay
    // with the host process, which is why their installation is switched off below.
    PyConfig_InitIsolatedConfig(&config);
    config.install_signal_handlers = 0;
    config.write_bytecode = 0;  // the source tree stays as it is
    const PyStatus status = Py_InitializeFromConfig(&config);
    // The status is a plain value that stays readable after the configuration is cleared. Clearing
    // before the assertion frees the configuration on the failing path too, since ASSERT_FALSE
    // returns from the function.
    PyConfig_Clear(&config);
    ASSERT_FALSE(PyStatus_Exception(status)) << "the embedded interpreter did not start";
}

/// The text of the pending Python error with its traceback; clears the error.
std::string TakeError()
{
    PyObject* type = nullptr;
    PyObject* value = nullptr;
    PyObject* traceback = nullptr;
    // Fetching clears the error indicator and hands over up to three owned references, each of
    // which may be null. Normalising then turns the value into a real exception instance, which
    // the traceback module expects. The references are released at the end of the function.
    PyErr_Fetch(&type, &value, &traceback);
    PyErr_NormalizeException(&type, &value, &traceback);
    std::string text = "(no error text)";
    PyObject* module = PyImport_ImportModule("traceback");
    // A null pointer cannot be passed for an "O" argument, so a missing part is replaced by None.
    // An exception raised directly from C code, for example, may have no traceback.
    PyObject* lines = module != nullptr ? PyObject_CallMethod(module, "format_exception", "OOO", type ? type : Py_None,
                                                              value ? value : Py_None,
                                                              traceback ? traceback : Py_None)
                                        : nullptr;
    PyObject* empty = PyUnicode_FromString("");
    PyObject* joined = lines != nullptr && empty != nullptr ? PyUnicode_Join(empty, lines) : nullptr;
    // The UTF-8 buffer belongs to the joined string object, so its text is copied into the
    // std::string before that object is released.
    if (joined != nullptr) text = PyUnicode_AsUTF8(joined);
    Py_XDECREF(joined);
    Py_XDECREF(empty);
    Py_XDECREF(lines);
    Py_XDECREF(module);
    Py_XDECREF(type);
    Py_XDECREF(value);
    Py_XDECREF(traceback);
    // Importing or formatting may itself have raised. That second error is dropped here, so the
    // caller gets the fallback text and the next Python call starts with no error pending.
    PyErr_Clear();
    return text;
}

/// Runs `code` with `globals`; a raised exception fails the check with its traceback.
::testing::AssertionResult RunPython(PyObject* globals, const char* code)
{
    // The same dictionary serves as globals and locals. Names assigned by one snippet are
    // therefore visible to later snippets, to functions defined in them, and to the C++ code that
    // looks them up.
    PyObject* result = PyRun_String(code, Py_file_input, globals, globals);
    // TakeError both produces the message and clears the error, so a failed snippet does not
    // disturb the next call into the interpreter.
    if (result == nullptr) return ::testing::AssertionFailure() << TakeError();
    Py_DECREF(result);
    return ::testing::AssertionSuccess();
}

/// Binds `value` (a new reference, taken over) under `name`; false when it is null.
bool Bind(PyObject* globals, const char* name, PyObject* value)
{
    // Accepting null lets a call that creates an object be passed straight in: if creation failed,
    // its Python error is still pending and the caller can report it with TakeError.
    if (value == nullptr) return false;
    const int status = PyDict_SetItemString(globals, name, value);
    // The dictionary takes a reference of its own, so the one passed in is released whether or not
    // the insertion worked. The caller must not release the value again.
    Py_DECREF(value);
    return status == 0;
}

// --- The records ----------------------------------------------------------------------------------

/// A map of load steps 1, 2, ... with the given (first, last) sub-step ranges.
LoadStepMap MapOf(const std::vector<std::pair<int, int>>& ranges)
{
    LoadStepMap map;
    // Load steps are numbered from 1 in the order of the list. Only the two ends of each range are
    // added, and the map counts what lies between: {0, 2} gives three sub-steps, so sub-step 1 is
    // valid although it was never added.
    int n = 1;
    for (const auto& [first, last] : ranges) {
        map.AddSubStep(n, first);
        map.AddSubStep(n, last);
        ++n;
    }
    return map;
}

/// The values of results index i, so that a value read names the index it came from.
KTools::Vec3D KAt(int i) { return KTools::Vec3D(10.0 * i + 1.0, 10.0 * i + 2.0, 10.0 * i + 3.0); }
// Each component has its own rule, so a swapped component shows up as well as a wrong index. Index
// 2 gives (-2, 0.5, 4).
KTools::Vec3D GAt(int i) { return KTools::Vec3D(-1.0 * i, 0.5, 2.0 * i); }
// The Python checks compute the same products in double precision, so they can compare with == and
// need no tolerance. Index 5 gives (0.005, 0.01, 0.25).
KTools::Vec3D CodAt(int i) { return KTools::Vec3D(0.001 * i, 0.002 * i, 0.25); }

// Squeezed into a signed 32-bit integer, this value would come out as -1294967289.
constexpr std::int64_t kBigCycles = 3'000'000'007LL;  // beyond a 32-bit signed integer
// The low 32 bits hold just 3, so a cut to 32 bits, signed or unsigned, would read 3 and be
// noticed at once.
constexpr std::int64_t kHugeCycles = (std::int64_t{1} << 40) + 3;

/// Three crack steps. Step 0 (map A: load steps of sub-steps 0..2 and 0..2, results 0..5) holds
/// every field, its front every field, its first point every field with six results each but an
/// empty T-stress list, its second point only section ids (2, 5). Step 1 (map B from it on: sub-
/// steps 1..3 and 1..2, results 0..4) has extension code 6 and a bare front whose point has two
/// SIF entries; step 2 has no fronts.
CrackGrowth HistoryRecord()
{
    CrackGrowth g;
    // A mask bit, not the stored value, decides whether a field is shown. A field whose bit is
    // missing reads as None in Python, whatever the record holds.
    g.mask = CrackGrowth::kStartPoint | CrackGrowth::kStartLen;
    g.StartPoint = KTools::Vec3D(0.5, -0.25, 1.125);
    g.StartLen = 0.0625;

    CrackStep s0;
    s0.mask = CrackStep::kName | CrackStep::kUserIndex | CrackStep::kExtType | CrackStep::kCycles |
              CrackStep::kTime | CrackStep::kFraction;
    s0.Name = "initial";
    s0.UserIndex = 7;
    s0.ExtType = CrackStep::kExtCycles;
    s0.Cycles = kBigCycles;
    s0.Time = 12.5;
    s0.Fraction = 0.375;

    CrackFront f0;
    f0.mask = CrackFront::kID | CrackFront::kStart | CrackFront::kStop | CrackFront::kExtMult | CrackFront::kFitFrt |
              CrackFront::kFitOld | CrackFront::kFitExt;
    f0.ID = 4;
    f0.Start = KTools::Vec3D(1.0, 2.0, 3.0);
    f0.Stop = KTools::Vec3D(4.0, 5.0, 6.0);
    f0.ExtMult = 1.5;
    // Two fitting points are needed here: a check with a class that refuses its second instance
    // relies on the tuple failing halfway. The x of that second point, 0, appears in the error
    // text it expects.
    f0.FitFrt.Append(KTools::Vec3D(0.0, 0.0, 1.0));
    f0.FitFrt.Append(KTools::Vec3D(0.0, 1.0, 0.0));
    f0.FitOld.Append(KTools::Vec3D(7.0, 8.0, 9.0));
    f0.FitExt.Append(0.125);
    f0.FitExt.Append(0.25);

    FrontPoint p0;
    // The T-stress bit is set although no T value is appended below. This separates a present but
    // short list, which reads as 0.0, from an absent one, which reads as None.
    p0.mask = FrontPoint::kNPos | FrontPoint::kKs | FrontPoint::kJs | FrontPoint::kTs | FrontPoint::kTemp |
              FrontPoint::kCoord | FrontPoint::kAxes | FrontPoint::kKAng | FrontPoint::kExt | FrontPoint::kNodeId |
              FrontPoint::kSectId | FrontPoint::kGs | FrontPoint::kCODs;
    p0.NPos = 0.25;
    // Six results match the 3 + 3 sub-steps of map A. Each value carries its index, so J reading
    // 104.0 can only be result 4, and K reading (41, 42, 43) is the same result.
    for (int i = 0; i < 6; ++i) {
        p0.Ks.Append(KAt(i));
        p0.Gs.Append(GAt(i));
        p0.CODs.Append(CodAt(i));
        p0.Js.Append(100.0 + i);
        p0.Temp.Append(20.0 + i);
    }
    p0.Coord = KTools::Vec3D(1.5, 2.5, 3.5);
    // The three axes differ from each other, so a changed order is caught. The -1 also lets the
    // check that uses max as builder tell the third axis, whose largest component is 0, from the
    // other two.
    p0.Axes[0] = KTools::Vec3D(0.0, 0.0, 1.0);
    p0.Axes[1] = KTools::Vec3D(0.0, 1.0, 0.0);
    p0.Axes[2] = KTools::Vec3D(-1.0, 0.0, 0.0);
    p0.KAng = 0.3;
    p0.Ext = 0.01;
    p0.NodeId = 17;
    p0.SectId[0] = 3;
    // A negative second id means there is none, so this point reads as the one-element tuple (3,).
    // The next point, with ids 2 and 5, reads as (2, 5).
    p0.SectId[1] = -1;

    FrontPoint p1;
    p1.mask = FrontPoint::kSectId;
    p1.SectId[0] = 2;
    p1.SectId[1] = 5;
    p1.NPos = 0.75;  // not present: never read

    f0.points.Append(p0);
    f0.points.Append(p1);
    s0.fronts.Append(f0);

    CrackStep s1;
    s1.mask = CrackStep::kExtType;
    s1.ExtType = CrackStep::kExtMedian;  // 6: no name for it
    s1.Cycles = 99;                      // not present
    // No mask bit is set on this front, so its own fields read as None. Its point list has no
    // presence bit and is still shown, with one point.
    CrackFront f1;
    FrontPoint q;
    q.mask = FrontPoint::kKs | FrontPoint::kJs;
    // The K list is shorter than the J list on purpose. With map B, load step 1 as a whole is
    // result 2: J gives 202.0, while K, with only two entries, gives the zero vector instead of
    // None or an error.
    q.Ks.Append(KAt(0));
    q.Ks.Append(KAt(1));
    for (int i = 0; i < 5; ++i) q.Js.Append(200.0 + i);
    f1.points.Append(q);
    s1.fronts.Append(f1);

    // Without fronts the step reads an empty tuple for Front, not None, so scripts can loop over
    // it unconditionally.
    CrackStep s2;
    s2.mask = CrackStep::kExtType | CrackStep::kCycles;
    s2.ExtType = CrackStep::kExtQuasiStatic;
    s2.Cycles = kHugeCycles;

    g.steps.Append(s0);
    g.steps.Append(s1);
    g.steps.Append(s2);
    // The first number is the zero-based crack step from which the map applies, and it stays in
    // force until the next pair. Step 0 therefore uses the first map and steps 1 and 2 the second,
    // which is also the one the history's own load step counts use.
    g.loadStepMaps.Append(LoadStepMapPair{0, MapOf({{0, 2}, {0, 2}})});
    g.loadStepMaps.Append(LoadStepMapPair{1, MapOf({{1, 3}, {1, 2}})});
    return g;
}

/// Python code that loads the system's point class from its file into `Vec3D`, by path.
std::string LoadVec3DCode()
{
    // The file runs in a namespace of its own, so only the class itself reaches the caller's
    // globals. The raw string keeps backslashes in the path intact, and compiling under the file's
    // name makes tracebacks point to it.
    return std::string("_ns = {'__name__': 'Vec3D'}\n"
                       "with open(r'") +
           KEL_VEC3D_FILE +
           "', encoding='utf-8') as _f:\n"
           "    exec(compile(_f.read(), _f.name, 'exec'), _ns)\n"
           "Vec3D = _ns['Vec3D']\n"
           "del _ns, _f\n";
}

/// A fresh Quillon of HistoryRecord() on each call, for the churn checks.
PyObject* MakeHistory(PyObject*, PyObject*) { return KELMod::NewQuillon(HistoryRecord()); }
// A function object made from this entry keeps a pointer to it and does not copy it, so the entry
// must have static lifetime.
PyMethodDef g_makeHistory = {"make_history", MakeHistory, METH_NOARGS, nullptr};

// --- The fixture ----------------------------------------------------------------------------------

class CrackDataTypesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartPython();
        globals_ = PyDict_New();
        ASSERT_NE(globals_, nullptr);
        // PyEval_GetBuiltins returns a borrowed reference and the dictionary adds its own, so
        // nothing is released here.
        ASSERT_EQ(PyDict_SetItemString(globals_, "__builtins__", PyEval_GetBuiltins()), 0);
        // PyModule_New does not enter the module in sys.modules, so each test gets an empty one
        // even though the name repeats. The fixture keeps its own reference beside the one held by
        // the globals.
        module_ = PyModule_New("crack_data_under_test");
        ASSERT_NE(module_, nullptr);
        ASSERT_EQ(PyDict_SetItemString(globals_, "mod", module_), 0);
    }

    void TearDown() override
    {
        // The types keep the class they were last given, and a class defined by a check refers to
        // the check's globals: let go of it so that the objects bound there are released.
        if (module_ != nullptr && !KELMod::AddCrackDataTypes(module_, nullptr)) ADD_FAILURE() << TakeError();
        // TearDown also runs when SetUp stopped at a failed assertion, so either pointer may still
        // be null. The module goes only after the call above, which needs it.
        Py_XDECREF(module_);
        Py_XDECREF(globals_);
        // Functions defined by the checks refer to their globals: collect those cycles.
        PyObject* gc = PyImport_ImportModule("gc");
        // The collection must follow the releases above: until the fixture gives up its reference,
        // the globals are still reachable from outside and the collector leaves their cycles
        // alone.
        PyObject* done = gc != nullptr ? PyObject_CallMethod(gc, "collect", nullptr) : nullptr;
        Py_XDECREF(done);
        Py_XDECREF(gc);
        // An error left by the import or the collection would otherwise still be pending when the
        // next test calls into the interpreter.
        PyErr_Clear();
    }

    /// Registers the types in the fresh module with the class bound to `vec3dName` in the
    /// globals (null: no class).
    void Register(const char* vec3dName)
    {
        // The lookup gives a borrowed reference, held alive by the globals. The registration takes
        // its own reference to the class, which the registration test measures.
        PyObject* cls = vec3dName != nullptr ? PyDict_GetItemString(globals_, vec3dName) : nullptr;
        ASSERT_TRUE(vec3dName == nullptr || cls != nullptr) << vec3dName;
        ASSERT_TRUE(KELMod::AddCrackDataTypes(module_, cls)) << TakeError();
    }

    // A failed ASSERT in a helper marks the test as failed but returns only from the helper. The
    // same holds for the other helpers of this fixture.
    void LoadVec3D() { ASSERT_TRUE(RunPython(globals_, LoadVec3DCode().c_str())); }

    // The message after << is evaluated only when the check fails, so TakeError runs just when
    // there is an error to fetch.
    void BindHistory() { ASSERT_TRUE(Bind(globals_, "q", KELMod::NewQuillon(HistoryRecord()))) << TakeError(); }

    PyObject* globals_ = nullptr;
    PyObject* module_ = nullptr;
};

// --- Registration ---------------------------------------------------------------------------------

TEST_F(CrackDataTypesTest, RegistrationAddsTheFiveTypesInOrderUnderTheirBareNames)
{
    // The class must exist in the globals before it is registered, because Register looks it up
    // there by name.
    LoadVec3D();
    // The count is taken before registration so that the increase of exactly one can be checked.
    // The temporary reference held by getrefcount's own argument is in both readings and cancels
    // out.
    ASSERT_TRUE(RunPython(globals_, "import sys\nbefore = sys.getrefcount(Vec3D)\n"));
    Register("Vec3D");
    EXPECT_TRUE(RunPython(globals_, R"PY(
names = [n for n in vars(mod) if not n.startswith('__')]
assert names == ['Quillon', 'CrackStep', 'CrackFront', 'FrontPoint', 'IntResults'], names
for n in names:
    t = getattr(mod, n)
    assert isinstance(t, type) and t.__name__ == n and t.__qualname__ == n, t
    # What the class holds, in a sentence (the stub and the reference page say the same).
    assert isinstance(t.__doc__, str) and len(t.__doc__) > 20 and t.__doc__.endswith('.'), (n, t.__doc__)
# The class is kept with one reference of the module's own.
assert sys.getrefcount(Vec3D) == before + 1, (sys.getrefcount(Vec3D), before)
)PY"));
}

TEST_F(CrackDataTypesTest, AttributesAndMethodsCarryTheirDocStringsAndAreReadOnly)
{
    // No point class is needed here, since no point value is built. The objects made below hold no
    // record, and the doc strings are read from the descriptors in vars(t), because reading
    // through the object would give the value instead.
    Register(nullptr);
    // Comparing the sorted names of both sides catches a missing member as well as an extra one.
    // The last assertion relies on a type's dictionary keeping insertion order.
    EXPECT_TRUE(RunPython(globals_, R"PY(
docs = {
    'Quillon': {'Step': 'List of crack steps', 'StartPoint': 'Crack start point',
                'StartLength': 'Initial crack length', 'NumLoadSteps': 'number of loads steps',
                'NumSubSteps': 'number of sub-steps in a load step'},
    'CrackStep': {'Front': 'Front data list', 'Name': 'Crack step name', 'UserIndx': 'User crack step index',
                  'ExtensionType': 'Crack step extension type', 'ExtensionCycles': 'Crack step extension cycles',
                  'ExtensionTime': 'Crack step extension time',
                  'ExtensionFraction': 'Crack step extension fraction'},
    'CrackFront': {'Point': 'Front point list', 'Id': 'Crack front Id', 'StartPoint': 'Front start point coordinate',
                   'StopPoint': 'Front end point coordinate', 'FitFront': 'Crack front fitting points',
                   'FitOldFront': 'Old crack front fitting points',
                   'FitExtensions': 'Crack front fitting extensions',
                   'ExtensionMult': 'Fitting extension multiplier'},
    'FrontPoint': {'NPos': 'Normalized Crack Front Coordinate', 'Coord': 'Cartesian coordinate',
                   'Axes': 'Crack Front Coordinate Axes', 'KinkAngle': 'Kink Angle', 'Extension': 'Crack Extension',
                   'NodeId': 'FE Node Id', 'SectId': 'FE Section Id', 'K': 'stress intensity factors',
                   'T': 'T-stress', 'J': 'J-Integral', 'G': 'energy release rate',
                   'COD': 'crack opening displacement', 'Temp': 'crack front temperature'},
    'IntResults': {'reason': 'Integration stop reason', 'step_cycles': 'Growth step integrated cycles',
                   'total_cycles': 'Total integrated cycles', 'step_time': 'Growth step integrated time',
                   'total_time': 'Total integrated time', 'step_fraction': 'Growth step extension fraction',
                   'step_passes': 'Growth step load schedule passes',
                   'total_passes': 'Total load schedule passes'},
}
for tname, members in docs.items():
    t = getattr(mod, tname)
    own = [n for n in vars(t) if not n.startswith('__')]
    assert sorted(own) == sorted(members), (tname, own)
    obj = t()
    for name, doc in members.items():
        assert vars(t)[name].__doc__ == doc, (tname, name, vars(t)[name].__doc__)
        try:
            setattr(obj, name, 1)
        except AttributeError:
            pass
        else:
            raise AssertionError('%s.%s can be set' % (tname, name))
# The method table of FrontPoint in its order.
assert [n for n in vars(mod.FrontPoint) if n in 'K J T G COD Temp'.split()] == ['K', 'J', 'T', 'G', 'COD', 'Temp']
)PY"));
}

// --- A whole history ------------------------------------------------------------------------------

TEST_F(CrackDataTypesTest, HistoryStepsAndFrontsGiveTheirFieldsOrNoneByPresenceBit)
{
    // NumSubSteps is checked at the end of this test with map B: 0 means load step 2 and gives 2,
    // -1 means load step 1 and gives 3. Numbers outside the map, such as -2 and 3, give 0 here,
    // whereas the value methods of a front point raise ValueError for them.
    LoadVec3D();
    Register("Vec3D");
    BindHistory();
    EXPECT_TRUE(RunPython(globals_, R"PY(
assert type(q).__name__ == 'Quillon'
assert q.StartPoint == Vec3D(0.5, -0.25, 1.125) and type(q.StartPoint) is Vec3D
assert q.StartLength == 0.0625
steps = q.Step
assert type(steps) is tuple and len(steps) == 3 and all(type(s) is mod.CrackStep for s in steps)
assert q.Step is steps  # the same tuple on every read

s0, s1, s2 = steps
assert (s0.Name, s0.UserIndx, s0.ExtensionType) == ('initial', 7, 'CYCLES')
assert s0.ExtensionCycles == 3000000007 and type(s0.ExtensionCycles) is int  # beyond 2**31, whole
assert (s0.ExtensionTime, s0.ExtensionFraction) == (12.5, 0.375)
# Code 6 has its bit set but no name; absent fields are None even where the record has a value.
assert s1.ExtensionType is None
assert (s1.Name, s1.UserIndx, s1.ExtensionCycles, s1.ExtensionTime, s1.ExtensionFraction) == (None,) * 5
assert (s2.ExtensionType, s2.ExtensionCycles, s2.Front) == ('QUASI_STATIC', 2**40 + 3, ())

fronts = s0.Front
assert len(fronts) == 1 and type(fronts[0]) is mod.CrackFront and s0.Front is fronts
f = fronts[0]
assert (f.Id, f.ExtensionMult) == (4, 1.5)
assert (f.StartPoint, f.StopPoint) == (Vec3D(1, 2, 3), Vec3D(4, 5, 6))
assert f.FitFront == (Vec3D(0, 0, 1), Vec3D(0, 1, 0)) and f.FitFront is f.FitFront
assert f.FitOldFront == (Vec3D(7, 8, 9),) and f.FitOldFront is f.FitOldFront
assert f.FitExtensions == (0.125, 0.25) and f.FitExtensions is f.FitExtensions
assert len(f.Point) == 2 and f.Point is f.Point and all(type(p) is mod.FrontPoint for p in f.Point)

bare = s1.Front[0]
assert (bare.Id, bare.StartPoint, bare.StopPoint, bare.FitFront, bare.FitOldFront, bare.FitExtensions,
        bare.ExtensionMult) == (None,) * 7
assert len(bare.Point) == 1

p0, p1 = f.Point
assert (p0.NPos, p0.KinkAngle, p0.Extension, p0.NodeId) == (0.25, 0.3, 0.01, 17)
assert p0.Coord == Vec3D(1.5, 2.5, 3.5)
axes = p0.Axes
assert type(axes) is tuple and axes == (Vec3D(0, 0, 1), Vec3D(0, 1, 0), Vec3D(-1, 0, 0))
assert p0.SectId == (3,)  # the second section id is -1
assert p1.SectId == (2, 5)
assert (p1.NPos, p1.Coord, p1.Axes, p1.KinkAngle, p1.Extension, p1.NodeId) == (None,) * 6
assert (p1.K(), p1.J(), p1.T(), p1.G(), p1.COD(), p1.Temp()) == (None,) * 6

# The load-step map in force for the last crack step (map B: sub-steps 1..3 and 1..2).
assert q.NumLoadSteps() == 2
assert [q.NumSubSteps(n) for n in (1, 2, 0, -1, -2, 3)] == [3, 2, 2, 3, 0, 0]
)PY"));
}

TEST_F(CrackDataTypesTest, PerLoadStepValuesFollowTheMapOfTheirStep)
{
    LoadVec3D();
    Register("Vec3D");
    BindHistory();
    // The capture has to start before the first read, because the count checked at the end covers
    // the calls in between. As an example of the index: with map A, load step 2 starts after the
    // three results of load step 1, so K(2, 0) is result 3, (31, 32, 33). With map B the ranges
    // start at 1, so J(1, 2) is result 1, 201.0.
    KelTest::LogCapture log;
    // Map A by hand: load step 1 sub-steps 0, 1, 2 are results 0, 1, 2; load step 2 the same
    // sub-steps are 3, 4, 5. A load step as a whole is its last sub-step. None where the sub-step
    // is not below the load step's sub-step count; 0 counts back from the last load step. A load
    // step the map lacks (3 beyond it, -2 before it) raises, with or without a sub-step.
    EXPECT_TRUE(RunPython(globals_, R"PY(
p0 = q.Step[0].Front[0].Point[0]
def K(i): return Vec3D(10 * i + 1, 10 * i + 2, 10 * i + 3)
def G(i): return Vec3D(-1.0 * i, 0.5, 2.0 * i)
def COD(i): return Vec3D(0.001 * i, 0.002 * i, 0.25)
cases = [((), 2), ((1,), 2), ((1, -1), 2), ((1, 0), 0), ((1, 1), 1), ((1, 2), 2), ((1, 3), None),
         ((2,), 5), ((2, 0), 3), ((2, 2), 5), ((2, 3), None), ((2, 7), None),
         ((0,), 5), ((0, 0), 3), ((-1,), 2), ((-1, 1), 1)]
for args, i in cases:
    expect = {'K': K(i), 'G': G(i), 'COD': COD(i), 'J': 100.0 + i, 'Temp': 20.0 + i,
              'T': 0.0} if i is not None else dict.fromkeys(['K', 'G', 'COD', 'J', 'Temp', 'T'])
    for name, value in expect.items():
        got = getattr(p0, name)(*args)
        assert got == value and type(got) is type(value), (name, args, got, value)
assert p0.K() == p0.K(1) == p0.K(1, -1)
assert p0.K(1, 3) is None  # 3: the sub-step count of load step 1 in map A
for args in [(3,), (3, 0), (-2,), (-2, 0), (7, -1)]:
    for name in ['K', 'G', 'COD', 'J', 'Temp', 'T']:
        try:
            getattr(p0, name)(*args)
        except ValueError as e:
            assert str(e) == ('Load step %d is not in the model: it has load steps 1 to 2 (0 names the last, '
                              'each negative number one further back)' % args[0]), (name, args, str(e))
        else:
            raise AssertionError((name, args, 'no error'))

# Map B: load step 1 sub-steps 1..3 are results 0..2, load step 2 sub-steps 1..2 are 3..4. A sub-
# step below the range (0) gives the load step's last; entries past the point's list give zero.
bare = q.Step[1].Front[0].Point[0]
cases = [((), 2, None), ((1, 1), 0, 0), ((1, 2), 1, 1), ((1, 0), 2, None), ((2,), 4, None), ((2, 1), 3, None),
         ((1, 3), None, None), ((2, 2), None, None)]
for args, j, k in cases:
    if j is None:
        assert bare.J(*args) is None and bare.K(*args) is None, args
        continue
    assert bare.J(*args) == 200.0 + j, (args, bare.J(*args))
    assert bare.K(*args) == (K(k) if k is not None else Vec3D(0, 0, 0)), (args, bare.K(*args))
)PY"));
    // A missing load step is refused before the map is asked, so the map never falls back.
    EXPECT_EQ(log.Warnings("exceeds number of load steps"), 0);
}

TEST_F(CrackDataTypesTest, ExtensionTypeAndStopReasonTablesName)
{
    Register(nullptr);
    CrackGrowth codes;
    // The loop goes one below the lowest named code and two above the highest. The nine steps read
    // None for -1, the six names for 0 to 5, and None again for 6 and 7. Since the presence bit is
    // set on each, only the code decides.
    for (int code = -1; code <= 7; ++code) {
        CrackStep step;
        step.mask = CrackStep::kExtType;
        step.ExtType = code;
        codes.steps.Append(step);
    }
    ASSERT_TRUE(Bind(globals_, "q", KELMod::NewQuillon(codes))) << TakeError();
    // The first twelve codes are single bits, and each has a name. The other seven must give
    // NONE_DEFINED, including sums such as 3 = 1 + 2: a code is matched as a whole, not bit by
    // bit.
    const int reasons[] = {1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048, 0, 3, 12, 48, 4096, -1, -2147483647};
    PyObject* list = PyList_New(0);
    ASSERT_NE(list, nullptr);
    for (const int code : reasons) {
        KCore::KELCore::IntegrationResults r;
        r.stopReason = code;
        // The record lives for one pass of the loop, but the reasons are read after it, so each
        // object must hold its own copy.
        PyObject* item = KELMod::NewIntResults(r);
        ASSERT_NE(item, nullptr) << TakeError();
        // PyList_Append adds a reference instead of taking over the caller's, hence the release
        // after it.
        ASSERT_EQ(PyList_Append(list, item), 0);
        Py_DECREF(item);
    }
    // Bind takes over the list's only reference, so no release follows.
    ASSERT_TRUE(Bind(globals_, "results", list));
    EXPECT_TRUE(RunPython(globals_, R"PY(
got = [s.ExtensionType for s in q.Step]
assert got == [None, 'DIST', 'CYCLES', 'TIME', 'PASS', 'USER', 'QUASI_STATIC', None, None], got
got = [r.reason for r in results]
assert got == ['FULL_SCHED', 'STEP_LENGTH', 'K_CRITICAL', 'TK_CRITICAL', 'THRESHOLD', 'T_THRESHOLD',
               'MAX_STEPS', 'MAX_CYCLES', 'MAX_TIME', 'MAX_DEPTH', 'HCF_THRESH', 'ONE_PASS'] + \
              ['NONE_DEFINED'] * 7, got
)PY"));
}

TEST_F(CrackDataTypesTest, IntegrationResultsGiveTheirWholeValues)
{
    Register(nullptr);
    KCore::KELCore::IntegrationResults r;
    r.stopReason = 128;
    r.stepCycles = (std::int64_t{1} << 33) + 1;
    // A double has 53 significant bits, so near 2^62 it can only step by 1024. If the value passed
    // through a double anywhere, the 5 would be lost.
    r.totalCycles = (std::int64_t{1} << 62) + 5;
    r.stepTime = 2.5;
    r.totalTime = 1.0e9;
    r.stepFraction = 0.125;
    // A negative count beyond 32 bits checks that the sign survives along with the upper half.
    r.stepPasses = -(std::int64_t{1} << 35);
    r.totalPasses = 9'000'000'000LL;
    ASSERT_TRUE(Bind(globals_, "r", KELMod::NewIntResults(r))) << TakeError();
    EXPECT_TRUE(RunPython(globals_, R"PY(
assert type(r) is mod.IntResults
got = (r.reason, r.step_cycles, r.total_cycles, r.step_time, r.total_time, r.step_fraction, r.step_passes,
       r.total_passes)
assert got == ('MAX_CYCLES', 2**33 + 1, 2**62 + 5, 2.5, 1.0e9, 0.125, -2**35, 9000000000), got
)PY"));
}

TEST_F(CrackDataTypesTest, HistoryWithoutStepsHasNoStepsNoLoadStepsAndOnlyTheFieldsItHolds)
{
    Register(nullptr);
    CrackGrowth empty;
    ASSERT_TRUE(Bind(globals_, "q", KELMod::NewQuillon(empty))) << TakeError();
    CrackGrowth lengthOnly;
    // Only the length is marked present and no class is registered. StartPoint must still read as
    // None, which requires the presence bit to be tested before a point is built; otherwise the
    // read would raise TypeError.
    lengthOnly.mask = CrackGrowth::kStartLen;
    lengthOnly.StartLen = 2.0;
    ASSERT_TRUE(Bind(globals_, "ql", KELMod::NewQuillon(lengthOnly))) << TakeError();
    EXPECT_TRUE(RunPython(globals_, R"PY(
assert q.Step == () and q.Step is q.Step
assert (q.NumLoadSteps(), q.NumSubSteps(1), q.NumSubSteps(0)) == (0, 0, 0)
assert (q.StartPoint, q.StartLength) == (None, None)
assert (ql.StartPoint, ql.StartLength) == (None, 2.0)  # None though the builder has no class
)PY"));
}

TEST_F(CrackDataTypesTest, HistoryWithoutMapsReadsWithTheDefaultMapOfItsSifCount)
{
    LoadVec3D();
    Register("Vec3D");
    CrackGrowth g = HistoryRecord();
    g.loadStepMaps.Clear();  // the default: one results step per load step, six load steps
    // With one result per load step, load step 4 is result 3, so K(4) is (31, 32, 33). Its only
    // sub-step is 0, and 1 is not below the count of 1, so K(4, 1) is None.
    ASSERT_TRUE(Bind(globals_, "q", KELMod::NewQuillon(g))) << TakeError();
    EXPECT_TRUE(RunPython(globals_, R"PY(
assert q.NumLoadSteps() == 6 and q.NumSubSteps(4) == 1
p0 = q.Step[0].Front[0].Point[0]
assert [p0.J(n) for n in range(1, 7)] == [100.0 + i for i in range(6)]
assert p0.K(4) == Vec3D(31, 32, 33) and p0.K(4, 1) is None
)PY"));
}

TEST_F(CrackDataTypesTest, HistoryReadFromAGrowthFileShowsWhatTheFileHolds)
{
    LoadVec3D();
    Register("Vec3D");
    // The compiler joins the directory macro and the relative path, which works only while the
    // macro expands to a string literal.
    std::ifstream in(KEL_TESTDATA_DIR "/records/crack_growth.fcg");
    ASSERT_TRUE(in.is_open());
    CrackGrowth g;
    KTools::FileIterator it(in, 0);
    g.Read(it);
    // The first map's single sub-step 1 explains the K checks below. Sub-step 0 lies under the
    // range and falls to the load step's last, so K(1, 0) equals K(1), while 1 is not below the
    // count of 1 and gives None.
    ASSERT_TRUE(Bind(globals_, "q", KELMod::NewQuillon(g))) << TakeError();
    // The values as the file's lines give them; NO_DBL is the largest double. Its first map gives
    // each of two load steps the one sub-step 1; its second map (from crack step 1 on) gives load
    // step 2 no sub-step range.
    EXPECT_TRUE(RunPython(globals_, R"PY(
import sys
NO_DBL = sys.float_info.max
assert (q.StartPoint, q.StartLength) == (Vec3D(0, 0, 0.5), 0.05)
s0, s1 = q.Step
assert (s0.Name, s0.ExtensionType, s0.ExtensionCycles, s0.ExtensionTime, s0.ExtensionFraction) == \
    ('initial crack', 'DIST', 0, 0.0, 1.0)
assert (s1.Name, s1.ExtensionType, s1.ExtensionCycles, s1.ExtensionTime) == ('second step', 'CYCLES', 25000, None)
f0, f1 = s0.Front
assert (f0.Id, f0.StartPoint, f0.StopPoint, f0.ExtensionMult) == (1, Vec3D(0, 0.05, 0), Vec3D(0.05, 0, 0), 1.0)
assert f0.FitFront == (Vec3D(0, 0.06, 0), Vec3D(0.042426407, 0.042426407, 0), Vec3D(0.06, 0, 0))
assert f0.FitOldFront == (Vec3D(0, 0.05, 0), Vec3D(0.035355339, 0.035355339, 0), Vec3D(0.05, 0, 0))
assert f0.FitExtensions == (0.01, 0.0105, 0.011)
assert (f1.Id, f1.StartPoint, f1.FitFront, f1.ExtensionMult, len(f1.Point)) == (2, None, None, None, 1)
p0, p1, p2 = f0.Point
assert p0.K() == p0.K(1) == p0.K(1, 0) == Vec3D(120.5, 3.25, NO_DBL) and p0.K(1, 1) is None
assert p0.K(2) == Vec3D(130.25, 3.5, 0.125) and p0.G(2) == Vec3D(0.08, 0, 0) and p0.COD(2) == Vec3D(0.0011, 0, 0)
assert (p0.J(1), p0.J(2), p0.T(1), p0.T(2), p0.Temp(1), p0.Temp(2)) == (0.07, NO_DBL, -12.5, -13.0, 20.0, 21.0)
assert p0.Axes == (Vec3D(0, 1, 0), Vec3D(-1, 0, 0), Vec3D(0, 0, 1)) and p0.Coord == Vec3D(0, 0.05, 0)
assert (p0.NPos, p0.KinkAngle, p0.Extension, p0.NodeId, p0.SectId) == (0.0, 0.0, 0.01, 101, (1, 2))
# "SectId: 1" is the pair (1, 0) whose 0 the writer left out: a second id that is not negative.
assert (p1.NPos, p1.SectId, p1.KinkAngle, p1.J(), p1.T()) == (0.5, (1, 0), -0.0125, None, None)
assert (p2.Axes, p2.SectId, p2.KinkAngle, p2.NodeId, p2.K(2)) == (None, None, 0.0125, 103, Vec3D(128, -2.75, 0))
assert s1.Front[0].Point[0].K(2) == Vec3D(150, 3.5, 0) and s1.Front[0].Point[0].K(2, 0) == Vec3D(150, 3.5, 0)
assert (q.NumLoadSteps(), q.NumSubSteps(1), q.NumSubSteps(2)) == (2, 1, 1)
)PY"));
}

// --- Copies, ownership, objects without a record ------------------------------------------------

TEST_F(CrackDataTypesTest, ObjectsHoldCopiesAndChildrenOutliveTheirParents)
{
    LoadVec3D();
    Register("Vec3D");
    CrackGrowth g = HistoryRecord();
    ASSERT_TRUE(Bind(globals_, "q", KELMod::NewQuillon(g))) << TakeError();
    // The record changes and goes away; the object shows what it was given.
    g.steps[0].Name = "changed";
    // Result 2 is the one J(1) reads through map A, so an object sharing this list would show -1.0
    // instead of 102.0.
    g.steps[0].fronts[0].points[0].Js[2] = -1.0;
    // Losing the maps would be visible too: with the default map K(2) would be result 1, (11, 12,
    // 13), where map A gives result 5, (51, 52, 53).
    g.loadStepMaps.Clear();
    g = CrackGrowth();
    // After the history is deleted, the point must still find its load step map, and the front its
    // points. Each child therefore has to keep alive whatever it reads from.
    EXPECT_TRUE(RunPython(globals_, R"PY(
p = q.Step[0].Front[0].Point[0]
f = q.Step[0].Front[0]
name = q.Step[0].Name
del q
import gc; gc.collect()
assert name == 'initial' and p.J(1) == 102.0 and p.K(2) == Vec3D(51, 52, 53)
assert f.Point[0].J(2, 0) == 103.0 and f.Id == 4
)PY"));
}

TEST_F(CrackDataTypesTest, ObjectsMadeInPythonHoldNoRecordAndRefuseArguments)
{
    LoadVec3D();
    Register("Vec3D");
    // Objects without a record give empty tuples for their child lists and None for single values.
    // A load step number is not checked either, as there is no map to check it against: K(2, 0) is
    // None here, not a ValueError.
    EXPECT_TRUE(RunPython(globals_, R"PY(
q, s, f, p, r = mod.Quillon(), mod.CrackStep(), mod.CrackFront(), mod.FrontPoint(), mod.IntResults()
assert (q.Step, q.StartPoint, q.StartLength, q.NumLoadSteps(), q.NumSubSteps(1)) == ((), None, None, 0, 0)
assert s.Front == () and all(getattr(s, n) is None for n in
    ('Name', 'UserIndx', 'ExtensionType', 'ExtensionCycles', 'ExtensionTime', 'ExtensionFraction'))
assert f.Point == () and all(getattr(f, n) is None for n in
    ('Id', 'StartPoint', 'StopPoint', 'FitFront', 'FitOldFront', 'FitExtensions', 'ExtensionMult'))
assert all(getattr(p, n) is None for n in ('NPos', 'Coord', 'Axes', 'KinkAngle', 'Extension', 'NodeId', 'SectId'))
assert all(getattr(p, n)(*a) is None for n in ('K', 'J', 'T', 'G', 'COD', 'Temp') for a in ((), (1,), (2, 0)))
assert all(getattr(r, n) is None for n in ('reason', 'step_cycles', 'total_cycles', 'step_time', 'total_time',
                                           'step_fraction', 'step_passes', 'total_passes'))
for t in (mod.Quillon, mod.CrackStep, mod.CrackFront, mod.FrontPoint, mod.IntResults):
    for args, kwargs in (((1,), {}), ((), {'x': 1}), ((None, None), {})):
        try:
            t(*args, **kwargs)
        except TypeError:
            pass
        else:
            raise AssertionError('%s accepted %r %r' % (t.__name__, args, kwargs))
q.__init__()  # no arguments: nothing changes
assert q.Step == ()
)PY"));
}

TEST_F(CrackDataTypesTest, WrongArgumentsRaiseTypeError)
{
    LoadVec3D();
    Register("Vec3D");
    // The full history is bound so that the point has a value for each method. The errors then
    // come from the arguments alone: a float is not converted to an integer, and None does not
    // stand for an omitted sub-step.
    BindHistory();
    EXPECT_TRUE(RunPython(globals_, R"PY(
p = q.Step[0].Front[0].Point[0]
calls = [(q.NumSubSteps, ()), (q.NumSubSteps, ('1',)), (q.NumSubSteps, (1.0,)), (q.NumSubSteps, (1, 2)),
         (q.NumLoadSteps, (1,))]
calls += [(getattr(p, n), a) for n in ('K', 'J', 'T', 'G', 'COD', 'Temp')
          for a in (('1',), (1.5,), (1, None), (1, 2, 3))]
for call, args in calls:
    try:
        call(*args)
    except TypeError:
        pass
    else:
        raise AssertionError('%s%r did not raise' % (call.__name__, args))
)PY"));
}

// --- The point builders ---------------------------------------------------------------------------

TEST_F(CrackDataTypesTest, BuiltInFunctionServesTheFullBuilderOnly)
{
    // The largest component tells which vector was read: the start point (0.5, -0.25, 1.125) gives
    // 1.125 and result 5 of K gives 53.0. The front's start, stop and fitting points go through a
    // builder that accepts only a type, so those reads raise TypeError.
    ASSERT_TRUE(RunPython(globals_, "vec = max\n"));  // a built-in function of three numbers
    Register("vec");
    BindHistory();
    EXPECT_TRUE(RunPython(globals_, R"PY(
p0 = q.Step[0].Front[0].Point[0]
f = q.Step[0].Front[0]
assert q.StartPoint == 1.125 and p0.Coord == 3.5 and p0.K(2) == 53.0 and p0.Axes == (1.0, 1.0, 0.0)
for read in (lambda: f.StartPoint, lambda: f.StopPoint, lambda: f.FitFront, lambda: f.FitOldFront):
    try:
        read()
    except TypeError as e:
        assert str(e) == 'Problem building Vec3D object', str(e)
    else:
        raise AssertionError('type-only builder took a built-in function')
assert f.FitExtensions == (0.125, 0.25) and f.Id == 4  # no points: unaffected
)PY"));
}

TEST_F(CrackDataTypesTest, PointValuesFailWithTypeErrorWithoutAUsableClass)
{
    // No class at all, a built-in function that cannot take three floats, and an object that is
    // neither a type nor a built-in function.
    const char* const setups[] = {nullptr, "bad_builtin", "not_callable"};
    // Each pass registers again in the same module and binds a new history, so nothing cached in
    // one pass can satisfy a read in the next.
    for (const char* setup : setups) {
        // A null pointer cannot be printed as text, so the pass without a class gets a label of
        // its own in failure messages.
        SCOPED_TRACE(setup != nullptr ? setup : "no class");
        ASSERT_TRUE(RunPython(globals_, "bad_builtin = divmod\nnot_callable = 3.0\n"));
        Register(setup);
        BindHistory();
        EXPECT_TRUE(RunPython(globals_, R"PY(
p0 = q.Step[0].Front[0].Point[0]
f = q.Step[0].Front[0]
for read in (lambda: q.StartPoint, lambda: p0.Coord, lambda: p0.Axes, lambda: p0.K(), lambda: p0.G(2),
             lambda: p0.COD(1, 0), lambda: f.StartPoint, lambda: f.FitFront, lambda: f.FitOldFront):
    try:
        read()
    except TypeError as e:
        assert str(e) == 'Problem building Vec3D object', str(e)
    else:
        raise AssertionError('a point was built')
# The failed reads cached nothing, and values that are no points still read.
assert (p0.J(), p0.NPos, f.FitExtensions, q.StartLength) == (102.0, 0.25, (0.125, 0.25), 0.0625)
)PY"));
    }
}

TEST_F(CrackDataTypesTest, ClassInitialisationErrorsPassThroughAndClassesOfBuiltInBasesWork)
{
    // Refusing counts its instances and raises from the second on, so a two-point tuple fails
    // halfway. Its ValueError must reach the script unchanged and not become the general
    // TypeError. DictPoint keeps its values in its dict base, so it works only if the base part is
    // properly created too.
    ASSERT_TRUE(RunPython(globals_, R"PY(
class Refusing:
    calls = 0
    def __init__(self, x, y, z):
        Refusing.calls += 1
        if Refusing.calls > 1:
            raise ValueError('no point %g' % x)
        self.v = (x, y, z)
class DictPoint(dict):
    def __init__(self, x, y, z):
        super().__init__(x=x, y=y, z=z)
)PY"));
    Register("Refusing");
    BindHistory();
    EXPECT_TRUE(RunPython(globals_, R"PY(
f = q.Step[0].Front[0]
try:
    f.FitFront  # the first point builds, the second fails: the whole read fails
except ValueError as e:
    assert str(e) == 'no point 0', str(e)
else:
    raise AssertionError('no error')
# The failed read kept nothing: once the class builds again, so does the tuple.
Refusing.calls = -100
assert [v.v for v in f.FitFront] == [(0.0, 0.0, 1.0), (0.0, 1.0, 0.0)] and f.FitFront is f.FitFront
)PY"));
    // The history bound earlier stays in use. Its points that have not been read yet are built
    // with the newly registered class, which shows that the class is looked up at the time of the
    // read.
    Register("DictPoint");
    EXPECT_TRUE(RunPython(globals_, R"PY(
p0 = q.Step[0].Front[0].Point[0]
c = p0.Coord
assert type(c) is DictPoint and c == {'x': 1.5, 'y': 2.5, 'z': 3.5} and len(c) == 3, c
assert f.StartPoint == {'x': 1.0, 'y': 2.0, 'z': 3.0}
)PY"));
}

TEST_F(CrackDataTypesTest, CyclesThroughCachedPointsAreCollected)
{
    // A plain Python class is used because its instances accept new attributes and weak
    // references, and the check needs both.
    ASSERT_TRUE(RunPython(globals_, R"PY(
class Point:
    def __init__(self, x, y, z):
        self.t = (x, y, z)
)PY"));
    // The cached tuple holds the point, and the point will hold the front. Reference counting
    // alone cannot free such a loop, so the collector must be able to see the references kept in
    // the front's caches. The weak reference observes the point without keeping it alive.
    Register("Point");
    BindHistory();
    // A point value that refers back to its front closes a cycle through the history's caches.
    EXPECT_TRUE(RunPython(globals_, R"PY(
import gc, weakref
f = q.Step[0].Front[0]
kept = weakref.ref(f.FitFront[0])
f.FitFront[0].owner = f
del f, q
gc.collect()
assert kept() is None, 'the cycle was not collected'
)PY"));
}

// --- Reference balance ----------------------------------------------------------------------------

TEST_F(CrackDataTypesTest, ReadsKeepReferencesAndMemoryBalanced)
{
    LoadVec3D();
    Register("Vec3D");
    // Creating histories from within Python lets the script build and drop whole object trees in a
    // loop, so creation and destruction are measured as well as reads.
    ASSERT_TRUE(Bind(globals_, "make_history", PyCFunction_New(&g_makeHistory, nullptr)));
    // The first reads fill the caches before the reference count is taken, and one complete round
    // runs before the memory baseline, so one-time allocations do not count as growth. The limit
    // is tight: two bytes lost per read of q make 20,000 over 10,000 rounds, and 33 bytes lost per
    // new history make 16,500 over 500, both above 16,384. Tracemalloc sees only memory taken
    // through Python's allocators.
    EXPECT_TRUE(RunPython(globals_, R"PY(
import gc, sys, tracemalloc
def reads(q):
    s = q.Step[0]
    f = s.Front[0]
    p = f.Point[0]
    return (q.StartPoint, q.StartLength, q.NumLoadSteps(), q.NumSubSteps(1), s.Name, s.ExtensionCycles,
            f.StartPoint, f.StopPoint, f.FitFront, f.FitOldFront, f.FitExtensions, p.Coord, p.Axes, p.SectId,
            p.K(), p.K(2, 1), p.G(), p.COD(), p.J(), p.T(), p.Temp(), q.Step[1].Front[0].Point[0].K(2))
q = make_history()
reads(q)
gc.collect()
before = sys.getrefcount(Vec3D)
tracemalloc.start()
reads(make_history())
gc.collect()
start = tracemalloc.get_traced_memory()[0]
for i in range(10000):
    reads(q)
for i in range(500):
    reads(make_history())
gc.collect()
grown = tracemalloc.get_traced_memory()[0] - start
tracemalloc.stop()
assert sys.getrefcount(Vec3D) == before, (sys.getrefcount(Vec3D), before)
assert grown < 16384, grown
)PY"));
}

}  // namespace

#if defined(__SANITIZE_ADDRESS__)
// The embedded interpreter is never finalised; what it still holds at exit is not a leak of ours.
// Weak: the hook host's own definition, when linked in, says the same.
extern "C" __attribute__((weak)) const char* __lsan_default_suppressions() { return "leak:libpython3\n"; }
#endif
