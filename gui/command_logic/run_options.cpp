/*
 * Builds the five run-option records that an analysis set-up starts from. LoadRunOptions copies
 * each record the core has stored or fills a new one from the global model name, the settings and
 * the crack-front templates. It then lays the state of the current model over all records, copied
 * or new: tractions, contact, initial strain and contour integrals. The results stay in local
 * owners until the last step, when they replace the callers' records together.
 */
#include "gui/command_logic/run_options.hpp"

#include "core/app/code_wrapper.hpp"
#include "core/app/state/analysis_front.hpp"
#include "core/app/state/insert_front.hpp"
#include "core/app/state/model_front.hpp"
#include "core/app/state/settings_front.hpp"
#include "core/app/state/growth_front.hpp"
#include "core/wrappers/run_options.hpp"
#include "ktools/fem/fem_model.hpp"
#include "mesh_common/template_params.hpp"
#include "records/base/analysis_meta.hpp"
#include "records/base/load_step_map.hpp"

namespace KelLogic {

namespace {

/// The global model fields of a record made fresh.
void SetGlobalModel(const KTools::String& globalName, AnalysisOptions& options)
{
    // An empty name clears the switch only; global_model keeps whatever the record held.
    if (globalName.IsEmpty()) {
        options.has_global_model = false;
        return;
    }
    options.global_model = globalName;
    options.has_global_model = true;
}

/// The crack-front template fields while templates are in use. A notch without tetrahedra is
/// meshed with bricks carrying mid-side nodes and a free front, whatever the crack settings say.
void ApplyTemplates(const TemplateParams& templates, bool notchRings, AnalysisOptions& options)
{
    if (!templates.use_templates) return;
    const bool notch = templates.temp_type == TemplateParams::NOTCH;
    // With 6 rings and 9 notch rings, a notch gets 9 contours when notchRings is true and 6 when
    // it is false; a crack gets 6 either way.
    options.num_contours = notch && notchRings ? templates.notch_num_rings : templates.num_rings;
    options.front_elem_type = static_cast<int>(templates.front_elem_type);
    options.quarter_point = templates.use_qrtr_points;
    options.constrained = templates.constrained_front;
    // Has to follow the assignments above, since it overrides three of them. The contour count is
    // left as chosen.
    if (notch && !templates.tet_elems) {
        options.front_elem_type = TemplateParams::COLLAPSED_BRICK;
        options.quarter_point = false;
        options.constrained = false;
    }
}

/// A copy of the core's stored record of the code, or a new one filled by `fill`.
template <class Options, class Fill>
std::unique_ptr<Options> StoredOrNew(const Options* stored, Fill fill)
{
    // The copy skips `fill`, so settings, templates and the current global model name do not touch
    // a stored record.
    if (stored != nullptr) return std::make_unique<Options>(*stored);
    auto fresh = std::make_unique<Options>();
    fill(*fresh);
    return fresh;
}

bool LoadStepsCarryTractions(const LoadStepMap& map)
{
    // Load steps count from 1, hence the inclusive bound; a map without steps gives false.
    for (int n = 1; n <= map.NumLoadSteps(); ++n)
        if (map.IsTractionStep(n)) return true;
    return false;
}

bool HasFeature(const KTools::FemModel& model, const char* name)
{
    // Only the presence of the name counts; its value is not looked at.
    return model.modelValues.Contains(KTools::String(name));
}

}  // namespace

KTools::String RunGlobalModelName(const KCore::KELCore& core)
{
    if (!KCore::ModelFrontOf(core).StaticMeta()) return KTools::String();
    const KTools::String& global = KCore::ModelFrontOf(core).StaticMeta()->globalFile;
    if (global.IsEmpty()) return global;
    // The directories must be equal, not merely nested: with "/w/run" as working directory,
    // "/w/run/g.cdb" becomes "g.cdb" but "/w/run/sub/g.cdb" stays whole.
    if (global.DirName() == KCore::SettingsFrontOf(core).WorkingDirectory()) return global.FileName();
    return global;
}

void LoadRunOptions(std::unique_ptr<AnsysOutOptions>& ansys, std::unique_ptr<AbaqusOutOptions>& abaqus,
                    std::unique_ptr<NastranOutOptions>& nastran, std::unique_ptr<SierraOutOptions>& sierra,
                    std::unique_ptr<OxboltOutOptions>& oxbolt, KCore::KELCore& core,
                    const KTools::Settings& settings, const KTools::FemModel& model)
{
    const KTools::String globalName = RunGlobalModelName(core);
    // Makes the core hold template parameters before the reference below is taken; the fill
    // functions read through that reference.
    KCore::InsertFrontOf(core).KeepDefaultTemplates();
    const TemplateParams& templates = KCore::InsertFrontOf(core).GetTemplateParams();

    // Built whole before any owner changes, so a throw leaves the callers' records as they were.
    auto newAnsys = StoredOrNew(KCore::AnalysisFrontOf(core).AnsysOptions(), [&](AnsysOutOptions& options) {
        SetGlobalModel(globalName, options);
        ReadAnsysSettings(settings, options);
        // Comes after the settings, so the template value stands wherever both write the same
        // field.
        ApplyTemplates(templates, true, options);
    });
    auto newAbaqus = StoredOrNew(KCore::AnalysisFrontOf(core).AbaqusOptions(), [&](AbaqusOutOptions& options) {
        SetGlobalModel(globalName, options);
        KCore::ReadSharedRunSettings(settings, KCore::kModelAbaqus, options);
        ReadAbaqusSettings(settings, options);
        ApplyTemplates(templates, true, options);
    });
    auto newNastran = StoredOrNew(KCore::AnalysisFrontOf(core).NastranOptions(), [&](NastranOutOptions& options) {
        // The NASTRAN loader starts from a fresh record with its own settings defaults, so it
        // runs before the global model is set.
        MakeNastranRunOptions(settings, options);
        SetGlobalModel(globalName, options);
        // With false, NASTRAN takes num_rings even for a notch; SIERRA below does the same.
        ApplyTemplates(templates, false, options);
    });
    auto newSierra = StoredOrNew(KCore::AnalysisFrontOf(core).SierraOptions(), [&](SierraOutOptions& options) {
        SetGlobalModel(globalName, options);
        KCore::ReadSharedRunSettings(settings, KCore::kModelSierra, options);
        ApplyTemplates(templates, false, options);
    });
    auto newOxbolt = StoredOrNew(KCore::AnalysisFrontOf(core).OxboltOptions(), [&](OxboltOutOptions& options) {
        SetGlobalModel(globalName, options);
        KCore::ReadSharedRunSettings(settings, KCore::kModelOxbolt, options);
    });

    // Borrowed pointers to the shared base, good only while the new records are still owned here.
    AnalysisOptions* const all[] = {newAnsys.get(), newAbaqus.get(), newNastran.get(), newSierra.get(),
                                    newOxbolt.get()};

    // Puts the load-step map in place before GetLoadStepMap hands out a reference to it.
    KCore::AnalysisFrontOf(core).KeepLoadStepMap();
    // The flag is only ever switched on here, so a copied record that already has it set keeps it.
    if (LoadStepsCarryTractions(KCore::AnalysisFrontOf(core).GetLoadStepMap()) ||
        KCore::GrowthFrontOf(core).HasCrackFaceTraction())
        for (AnalysisOptions* options : all) options->crack_face_tractions = true;

    if (KCore::GrowthFrontOf(core).HasCrackFaceContact()) {
        newAnsys->crack_face_contact = true;
        newAbaqus->crack_face_contact = true;
        newNastran->crack_face_contact = true;
        newOxbolt->crack_face_contact = true;
        // Without kept definitions the record's own crack_contact stays, be it the default or the
        // stored one; the same holds for the two codes below.
        if (KCore::AnalysisFrontOf(core).AnsysContactParams())
            newAnsys->crack_contact = *KCore::AnalysisFrontOf(core).AnsysContactParams();
        if (KCore::AnalysisFrontOf(core).AbaqusContactParams())
            newAbaqus->crack_contact = *KCore::AnalysisFrontOf(core).AbaqusContactParams();
        if (KCore::AnalysisFrontOf(core).NastranContactParams())
            newNastran->crack_contact = *KCore::AnalysisFrontOf(core).NastranContactParams();
    }

    if (KCore::AnalysisFrontOf(core).AnsysInitialStrain()) {
        newAnsys->initial_strain = true;
        newAnsys->initialStrainFiles = *KCore::AnalysisFrontOf(core).AnsysInitialStrain();
    }

    if (HasFeature(model, "modal_analysis")) newAbaqus->output_frequency = 1;  // every frame
    // The kinds below are looked at only when this main feature is present.
    if (HasFeature(model, "contour_integral")) {
        newAnsys->contour_integral = true;
        newAbaqus->contour_integral = true;
        newNastran->contour_integral = true;
        newAnsys->contour_integral_types = 2;  // J
        // Each kind adds its own power of two, so a sum names one combination: J and K give 2 + 8
        // = 10, and no kind at all gives 0. Only ABAQUS takes the sum; ANSYS has the fixed value
        // above and NASTRAN just the switch.
        int types = 0;
        if (HasFeature(model, "contour_integral_J")) types += 2;
        if (HasFeature(model, "contour_integral_C")) types += 4;
        if (HasFeature(model, "contour_integral_K")) types += 8;
        if (HasFeature(model, "contour_integral_T")) types += 16;
        newAbaqus->contour_integral_types = types;
    }

    // Moving a unique_ptr does not throw, so either all five owners change or none. Each
    // assignment deletes the record held before, so raw pointers a caller kept to the old records
    // are no longer valid.
    ansys = std::move(newAnsys);
    abaqus = std::move(newAbaqus);
    nastran = std::move(newNastran);
    sierra = std::move(newSierra);
    oxbolt = std::move(newOxbolt);
}

}  // namespace KelLogic
