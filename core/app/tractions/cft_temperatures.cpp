// Temperature sources of the crack-face traction load steps, handed to the core's mappings
// before a deck is written.
#include "core/app/kel_core.hpp"
#include "core/app/code_wrapper.hpp"
#include "ktools/fem/named_values.hpp"
#include "ktools/io/logger.hpp"

namespace KCore {

using KTools::FemModel;
using KTools::String;

namespace {

// Reads the named values of one load step; remembers the first key that is missing or of
// another kind, so the step can be skipped with one warning.
class StepKeys {
public:
    explicit StepKeys(const FemModel::ValueDict& values) : values_(values) {}

    bool Has(const char* name) const { return values_.Contains(name); }
    String Text(const char* name)
    {
        const auto* v = values_.Lookup(name);
        if (v && (*v)->TypeCode() == FemModel::kValueString) return static_cast<const FemModel::ValueString*>(v->get())->value;
        Missing(name);
        return String();
    }
    int Int(const char* name)
    {
        const auto* v = values_.Lookup(name);
        if (v && (*v)->TypeCode() == FemModel::kValueInt) return static_cast<const FemModel::ValueInt*>(v->get())->value;
        Missing(name);
        return 0;
    }
    const char* missing = nullptr;

private:
    void Missing(const char* name)
    {
        if (!missing) missing = name;
    }
    const FemModel::ValueDict& values_;
};

void SkipStep(int index, const char* key)
{
    // a step written by hand or cut short: its temperatures cannot be found, so none are mapped
    KTools::Logger::Instance().Warning("Load step %d: crack-face temperatures not mapped, \"%s\" missing", index, key);
}

}  // namespace

void CodeWrapper::TransferCftTemperatures(FemModel* model, KELCore* core)
{
    if (!model || !core) return;
    for (int i = 1; i < model->loadSteps.Count(); ++i) {
        const FemModel::LoadStep& step = model->loadSteps[i];
        if (!step.values) continue;
        StepKeys keys(*step.values);
        if (!keys.Has("CFT_new_load_step") || !keys.Has("CFT_temp_source")) continue;
        const String source = keys.Text("CFT_temp_source");
        if (source == "DTP_LS") {
            const String mesh = keys.Text("CFT_ext_mesh");
            const String results = keys.Text("CFT_ext_results");
            const int dtpStep = keys.Int("CFT_dtp_loadstep");
            const int dtpSub = keys.Int("CFT_dtp_substep");
            const bool second = keys.Has("CFT_dtp_second_loadstep");
            const int secondTarget = second ? keys.Int("CFT_dtp_second_loadstep") : 0;
            const int secondSub = second ? keys.Int("CFT_dtp_second_substep") : 0;
            if (keys.missing) {
                SkipStep(i, keys.missing);
                continue;
            }
            core->MapResultTemperatures(mesh, results, dtpStep, dtpSub, i, model);
            if (second) core->MapResultTemperatures(mesh, results, dtpStep, secondSub, secondTarget, model);
        } else if (source == "MESH_FILE" && keys.Has("CFT_file_temp")) {
            const String file = keys.Text("CFT_file_temp");
            const int fileStep = keys.Has("CFT_file_loadstep") ? keys.Int("CFT_file_loadstep") : 1;
            if (keys.missing) {
                SkipStep(i, keys.missing);
                continue;
            }
            core->MapFileTemperatures(i, model, fileStep, file);
        }
    }
}

}  // namespace KCore
