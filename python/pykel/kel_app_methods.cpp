// The methods of KELApp, one for each command row that has one: the command methods, each bound
// to the script command of its own name, and the seven extras (build information, a user setting, the crack-growth history and
// the last integration as Python objects, the growth status, the session record and a
// fatigue-cycle integration over a copy of the growth history).
#include <array>
#include <cstddef>
#include <iostream>
#include <memory>
#include <string_view>
#include <utility>

#include "core/app/exception_messages.hpp"
#include "core/app/state/growth_front.hpp"
#include "core/app/state/settings_front.hpp"
#include "fracture/growth/step_integrator.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/io/settings.hpp"
#include "mesh_common/debug_log_file.hpp"
#include "python/pykel/command_forms.hpp"
#include "python/pykel/crack_data_types.hpp"
#include "python/pykel/kel_app.hpp"
#include "records/base/load_step_map.hpp"
#include "records/growth/growth_params.hpp"
#include "records/history/crack_growth.hpp"

using KTools::List;
using KTools::String;

namespace KELMod {
namespace {

KELAppObject* App(PyObject* self) { return reinterpret_cast<KELAppObject*>(self); }

KCore::GrowthFront& Growth(PyObject* self) { return KCore::GrowthFrontOf(App(self)->core->Core()); }

// ----- The extras -----

PyObject* GetBuildInfo(PyObject* self, PyObject* /*args*/, PyObject* /*keywords*/)
{
    if (!IsInitialised(App(self))) return nullptr;
    const KCore::SettingsFront& settings = KCore::SettingsFrontOf(App(self)->core->Core());
    return PyUnicode_FromFormat("Build Number:%s  Build Date:%s", settings.BuildNumber().CStr(),
                                settings.BuildDate().CStr());
}

PyObject* SetPreference(PyObject* self, PyObject* args, PyObject* /*keywords*/)
{
    if (!IsInitialised(App(self))) return nullptr;
    const char* section = nullptr;
    const char* key = nullptr;
    const char* value = nullptr;
    if (!PyArg_ParseTuple(args, "sss", &section, &key, &value)) return nullptr;
    try {
        const String given(value);
        const String upper = given.ToUpper();
        const String text = upper == "TRUE" ? String("true") : upper == "FALSE" ? String("false") : given;
        KTools::Settings::Instance().WriteString(section, key, text);
        std::cerr << "registry setting for " << key << " in " << section << " is " << value << std::endl;
    } catch (...) {  // Python's C boundary: nothing may cross it
        SetErrorFromCaught();
        return nullptr;
    }
    Py_RETURN_NONE;
}

PyObject* GetQuillon(PyObject* self, PyObject* /*unused*/)
{
    if (!IsInitialised(App(self))) return nullptr;
    try {
        // The history is kept as it was always made here, for what later reads it.
        Growth(self).KeepCrackGrowth();
        return NewQuillon(Growth(self).GetCrackGrowth());
    } catch (...) {  // Python's C boundary: nothing may cross it
        SetErrorFromCaught();
        return nullptr;
    }
}

PyObject* GetIntegrationResults(PyObject* self, PyObject* /*unused*/)
{
    if (!IsInitialised(App(self))) return nullptr;
    return NewIntResults(Growth(self).LastIntegration());
}

PyObject* GetGrowthStatus(PyObject* self, PyObject* /*unused*/)
{
    if (!IsInitialised(App(self))) return nullptr;
    switch (Growth(self).GrowthStatus()) {
    case KCore::kGrowthCritical: return PyUnicode_FromString("CRITICAL");
    case KCore::kGrowthThreshold: return PyUnicode_FromString("THRESHOLD");
    case KCore::kGrowthFrontFailed: return PyUnicode_FromString("FRONT_FAILED");
    case KCore::kGrowthSxTransition: return PyUnicode_FromString("SX_TRANSITION");
    default: return PyUnicode_FromString("NORMAL");
    }
}

// The session record: "py_session.log" in the current directory, opened as a regular file only
// (a link in its place is not followed), replacing the record open before. A file that cannot
// be opened raises and leaves the record open before in place.
PyObject* StartRecording(PyObject* self, PyObject* /*unused*/)
{
    if (!IsInitialised(App(self))) return nullptr;
    static const char* const kRecordName = "py_session.log";
    try {
        auto stream = std::make_unique<Msh3D::DebugLogStream>();
        if (!stream->Open(kRecordName)) {
            String text;
            SetRuntimeError(GetExceptionMessages().Format(text, 101, kRecordName));
            return nullptr;
        }
        KCore::SettingsFrontOf(App(self)->core->Core()).StartSessionRecord(std::move(stream), kRecordName);
    } catch (...) {  // Python's C boundary: nothing may cross it
        SetErrorFromCaught();
        return nullptr;
    }
    Py_RETURN_NONE;
}

// The fatigue cycles of every growth step, integrated over a copy of the growth history. The
// core keeps the growth parameters and load-step map made for it when it had none.
PyObject* Cycles(PyObject* self, PyObject* /*unused*/)
{
    if (!IsInitialised(App(self))) return nullptr;
    List<IntegrationData> records;
    try {
        records = KCore::GrowthFrontOf(App(self)->core->Core()).IntegrateHistoryCopy();
    } catch (const StepIntegrator::MissingData&) {
        SetRuntimeError("Cycles: a growth step lacks the front data the integration needs");
        return nullptr;
    } catch (...) {  // Python's C boundary: nothing may cross it
        SetErrorFromCaught();
        return nullptr;
    }
    // What the integration warned of comes before its result.
    if (!HandOverWarnings()) return nullptr;
    PyObject* list = PyList_New(records.Count());
    if (list == nullptr) return nullptr;
    for (int i = 0; i < records.Count(); ++i) {
        PyObject* cycles = PyLong_FromLongLong(records[i].stepCycles);
        if (cycles == nullptr) {
            Py_DECREF(list);
            return nullptr;
        }
        PyList_SET_ITEM(list, i, cycles);
    }
    return list;
}

// ----- The method table -----

template <std::size_t I>
PyObject* CommandMethod(PyObject* self, PyObject* args, PyObject* keywords)
{
    return RunCommand(App(self), kMethodNames[I], args, keywords);
}

template <std::size_t I>
constexpr PyMethodDef CommandEntry()
{
    return {kMethodNames[I], reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&CommandMethod<I>)),
            METH_VARARGS | METH_KEYWORDS, nullptr};
}

PyMethodDef WithKeywords(const char* name, PyObject* (*function)(PyObject*, PyObject*, PyObject*))
{
    return {name, reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(function)), METH_VARARGS | METH_KEYWORDS,
            nullptr};
}

PyMethodDef NoArguments(const char* name, PyCFunction function) { return {name, function, METH_NOARGS, nullptr}; }

// The extras, each under the name of its row: one that takes the call's arguments, or one that
// takes none.
struct OwnMethod {
    std::string_view name;
    PyObject* (*withArguments)(PyObject*, PyObject*, PyObject*);
    PyCFunction withoutArguments;
};

constexpr OwnMethod kOwnMethods[] = {
    {"GetBuildInfo", &GetBuildInfo, nullptr},
    {"SetPreference", &SetPreference, nullptr},
    {"GetQuillon", nullptr, &GetQuillon},
    {"GetIntegrationResults", nullptr, &GetIntegrationResults},
    {"GetGrowthStatus", nullptr, &GetGrowthStatus},
    {"StartRecording", nullptr, &StartRecording},
    {"Cycles", nullptr, &Cycles},
};

constexpr std::array<std::string_view, std::size(kOwnMethods)> kOwnMethodNames = [] {
    std::array<std::string_view, std::size(kOwnMethods)> names{};
    for (std::size_t i = 0; i < names.size(); ++i) names[i] = kOwnMethods[i].name;
    return names;
}();

// A row of the module's own method without its function here would be built as a command method
// and fail at its first call; a function here without its row would never be reached.
static_assert(UnpairedOwnMethod(KclRows::kCommandRows, kOwnMethodNames).empty(),
              "each kOwn command row needs its one function in kOwnMethods, and each function there its kOwn row");

// An extra in place of its command entry.
PyMethodDef Extra(std::string_view name, PyMethodDef commandEntry)
{
    for (const OwnMethod& own : kOwnMethods) {
        if (own.name != name) continue;
        return own.withArguments != nullptr ? WithKeywords(commandEntry.ml_name, own.withArguments)
                                            : NoArguments(commandEntry.ml_name, own.withoutArguments);
    }
    return commandEntry;
}

template <std::size_t... I>
std::array<PyMethodDef, sizeof...(I) + 1> BuildTable(std::index_sequence<I...>)
{
    return {Extra(kMethodNames[I], CommandEntry<I>())..., PyMethodDef{nullptr, nullptr, 0, nullptr}};
}

}  // namespace

PyMethodDef* KELAppMethodTable()
{
    static std::array<PyMethodDef, kMethodNames.size() + 1> table =
        BuildTable(std::make_index_sequence<kMethodNames.size()>());
    return table.data();
}

}  // namespace KELMod
