// The fracture computation commands: stress intensity factors (and J and T) by the chosen
// method, J by element rings, the growth quantities of the last crack step, crack opening
// displacements and the electrostatic energy release rate, all from the current model and
// results into the last crack step of the growth history. Each checks what it needs before it
// stores anything; the scripts call them without raising, so a computation that fails there is
// logged at ERROR and kept for Exit, which then reports "ERROR_STATUS" instead of "SUCCESS".
#include <memory>

#include "core/app/code_wrapper.hpp"
#include "core/app/exception_messages.hpp"
#include "core/app/fracture/kept_sif_results.hpp"
#include "core/app/state_access.hpp"
#include "coupling/map_bc/mesh_tools.hpp"
#include "flaws/shapes/flaw_orient.hpp"
#include "core/app/kel_core.hpp"
#include "core/params/fretting_params.hpp"
#include "fracture/growth/compute_growth.hpp"
#include "fracture/growth/electrostatic_err.hpp"
#include "fracture/growth/step_predictor.hpp"
#include "fracture/params/fracture_driver.hpp"
#include "fracture/params/iterators/fracture_params.hpp"
#include "fracture/params/iterators/layer_iterator_factory.hpp"
#include "fracture/rates/growth_base_model.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/results/fem_results.hpp"
#include "ktools/fem/results/material_table.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "ktools/io/timers.hpp"
#include "mesh_common/template_params.hpp"
#include "records/base/file_read_error.hpp"
#include "records/base/load_step_map.hpp"
#include "records/base/sif_comp_params.hpp"
#include "records/growth/growth_params.hpp"
#include "records/growth/growth_variables.hpp"
#include "records/history/crack_growth.hpp"

namespace KCore {

namespace {

using KTools::List;
using KTools::String;

constexpr int kNoMeshData = 151;          // "Cannot compute SIF's because there is no mesh data"
constexpr int kNoDisplacements = 152;     // "... because there are no displacements"
constexpr int kNoTemplate = 153;          // "M-Integral and VCCT cannot be computed because there is no template ..."
constexpr int kWrongParity = 155;         // "... an odd number of elements around the crack front"
constexpr int kNoMaterials = 156;         // "... there are no materials defined"
constexpr int kNoTemperatures = 157;      // "... no temperatures defined for the template nodes"
constexpr int kSifError = 158;            // "Error computing stress intensity factor"
constexpr int kTetTemplate = 160;         // "Cannot compute M-Integral and VCCT SIF's with tet-element template"
constexpr int kBrickTemplate = 161;       // "Cannot compute VCCT SIF's with brick-element template"
constexpr int kErrNoMeshData = 162;       // "Cannot compute energy release rate because there is no mesh data"
constexpr int kErrNoVoltages = 163;       // "... because there are no voltages"
constexpr int kJError = 164;              // "Error computing J-integral"
constexpr int kGrowthDataMissing = 208;   // "Not all data available for crack extension"

[[noreturn]] void Raise(int code) { throw ExceptionBase(code, String()); }

// Runs `command`, the body of a SIF, J or COD command whose record the recorder holds open, and
// then writes that record: as it is after the command ended or failed (a playback meets the
// same failure), or, when the user cancelled it, as comment lines, since the cancel put back
// what the command had done and a playback must not run it to its end.
template <class Command>
void RecordedOnItsEnd(KELCore& core, const Command& command)
{
    const auto write = [&core](bool cancelled) {
        if (!core.IsRecording()) return;
        if (cancelled)
            SettingsOf(core).recorder.EndCancelledCommand();
        else
            SettingsOf(core).recorder.EndCommand();
    };
    try {
        command();
    } catch (const KELCore::CancelException&) {
        write(true);
        throw;
    } catch (...) {  // whatever ends the command: written as failed, then passed on
        write(false);
        throw;
    }
    write(false);
}

// Runs `compute`. An error of the system's family is passed on when `raiseErrors`, else handed
// to `note` and the command ends normally; an error that carries its own text is none of the
// failures converted here and always passes on.
template <class Compute, class Note>
void NotingFailures(bool raiseErrors, const Compute& compute, const Note& note)
{
    try {
        compute();
    } catch (const KTools::TextError&) {
        throw;
    } catch (const KTools::ExceptBase& e) {
        if (raiseErrors) throw;
        note(e);
    }
}

using KTools::ScopedTimer;

void Warn(const char* text) { KTools::Logger::Instance().Warning("%s", KTools::Translate(text)); }

// The preconditions every SIF command shares: the code of the first one missing, a mesh (151)
// or results with displacements (152); 0 with both.
int MissingMeshOrDisplacements(const KELCore& core)
{
    if ((core.ModelState() & KELCore::kStateMeshLoaded) == 0 || !core.CurrentModel()) return kNoMeshData;
    if ((core.ModelState() & KELCore::kStateDisplacements) == 0 || !core.CurrentResults()) return kNoDisplacements;
    return 0;
}

// Whether the model has a load step of its own besides the base step 0.
bool HasAnalysisStep(const KTools::FemModel& model) { return model.loadSteps.Count() > 1; }

// The files, step and scale of one kind of initial tensor (stress or strain) from another
// analysis, with the messages of that kind.
struct InitialFiles {
    int modelType;
    String meshFile;
    String resultsFile;
    int step;
    int substep;
    double scale;
    bool strain;
    const char* errorText;
    const char* invalidTypeText;
};

// An initial field that was asked for and cannot be built would leave the factors without it:
// an error naming what is missing, after any warnings that say why.
[[noreturn]] void RaiseInitialFieldMissing(const String& what)
{
    KTools::Logger::Instance().Error("%s", what.CStr());
    ExceptionBase error(kSifError, String());
    error.reason = what;
    throw error;
}

// Up to ten ids of `ids`, and how many there are in all.
String IdSample(const List<int>& ids)
{
    String text;
    for (int i = 0; i < ids.Count() && i < 10; ++i) {
        if (i > 0) text += ", ";
        text += String(ids[i]);
    }
    if (ids.Count() > 10) text += ", ...";
    return text + " (" + String(ids.Count()) + " in all)";
}

// Fills `table` with the tensors of the other analysis at the template nodes' positions in the
// current model, times the scale. Files that cannot be located, a model type of 0, a reader that
// fails, results without the tensors and template nodes the other mesh does not reach are warned
// about where a warning says why, and end in the error naming what is missing.
void InterpolateInitialTensors(KELCore& core, const KTools::FemModel& model,
                               const List<TemplateNodes::FrontData>& fronts, InitialFiles files,
                               FractureParams::InitialTensorTable& table)
{
    const String kind = files.strain ? "Initial strains" : "Initial stresses";
    const String named = files.meshFile + " and " + files.resultsFile;
    const bool meshFound = core.LocateInputFile(files.meshFile);
    const bool resultsFound = core.LocateInputFile(files.resultsFile);
    KTools::Logger& log = KTools::Logger::Instance();
    if (!meshFound || !resultsFound) {
        Warn(files.errorText);
        String missing;
        if (!meshFound) {
            log.Warning(KTools::Translate("Missing file: %s"), files.meshFile.CStr());
            missing = files.meshFile;
        }
        if (!resultsFound) {
            log.Warning(KTools::Translate("Missing file: %s"), files.resultsFile.CStr());
            missing += (missing.IsEmpty() ? "" : " and ") + files.resultsFile;
        }
        RaiseInitialFieldMissing(kind + " were asked for but their files are missing: " + missing);
    }
    if (files.modelType == 0) {
        Warn(files.invalidTypeText);
        RaiseInitialFieldMissing(kind + " were asked for without the analysis type of " + named);
    }
    std::unique_ptr<CodeWrapper> wrapper = CodeWrapper::Create(files.modelType);
    CodeWrapper::FemModelPtr otherModel;
    CodeWrapper::FemResultsPtr otherResults;
    const bool read =
        wrapper && (files.strain ? wrapper->ReadMeshStrain(files.meshFile, files.resultsFile, otherModel, otherResults)
                                 : wrapper->ReadMeshStress(files.meshFile, files.resultsFile, otherModel, otherResults));
    if (!read || !otherModel || !otherResults) {
        Warn(files.errorText);
        RaiseInitialFieldMissing(kind + " could not be read from " + named);
    }
    const KTools::FemResults::ResultsType type =
        files.strain ? KTools::FemResults::kTotalStrain : KTools::FemResults::kStress;
    if (!otherResults->HasResultType(type, KTools::FemResults::kNodalGroup))
        RaiseInitialFieldMissing(files.resultsFile + " holds no nodal " + (files.strain ? "strains" : "stresses") +
                                 " for the " + (files.strain ? "initial strains" : "initial stresses"));
    KTools::MeshTools queries(*otherModel, otherResults.get());
    const int step[2] = {files.step, files.substep};
    // A node outside the other mesh would take the value at the nearest point of its boundary:
    // within a hundredth of its largest element (the facets of a curved face) that stands, farther
    // off the other analysis does not cover the node.
    const double reach = 0.01 * queries.MaxBoxDiag();
    List<int> outside;
    for (const TemplateNodes::FrontData& front : fronts) {
        for (const int id : front.nodes) {
            const KTools::FemModel::Node* node = model.FindNode(id);
            if (node == nullptr) continue;
            int elem = -1;
            const KTools::ElemClass* shape = nullptr;
            KTools::Vec3D natural;
            double distance = 0.0;
            bool found = queries.FindElement(node->position, elem, shape, natural, distance, -1, true) &&
                         distance <= reach;
            FractureParams::Tensor6 value;
            if (found && files.strain) {
                found = queries.GetStrainAtPoint(node->position, value, step, -1, true);
            } else if (found) {
                double stress[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
                found = queries.GetStressAtPoint(node->position, stress, step, -1, true);
                for (int k = 0; k < 6; ++k) value[k] = stress[k];
            }
            if (!found) {
                outside.AppendUnique(id);
                continue;
            }
            for (int k = 0; k < 6; ++k) value[k] *= files.scale;
            table.Insert(id, value);
        }
    }
    if (outside.Count() > 0)
        RaiseInitialFieldMissing(kind + " of " + named + " do not reach template nodes " + IdSample(outside));
}

// Initial stresses as initial strains of the same state: a body held at zero strain under the
// initial stress s0 carries the elastic strain C^-1 s0, so its initial strain is -C^-1 s0 (C the
// stiffness of the material at the node, at the node's temperature of the first results step or
// else the reference temperature). Added to `strains`, which the fracture methods read, so that
// both kinds of initial field enter as one. A template node whose elements have different
// elasticity has no one such strain: an error naming it.
void AddStrainsOfInitialStresses(const KTools::FemModel& model, const KTools::FemResults& results,
                                 const FractureParams::InitialTensorTable& stresses,
                                 FractureParams::InitialTensorTable& strains)
{
    using R = KTools::FemResults;
    double reference = 0.0;
    if (!model.GetRefTemp(reference)) reference = 0.0;
    KTools::MaterialTable materials(model);
    const KTools::ResultsId first{1, -1};
    List<KTools::FemModel::Elem> elems;
    for (auto it = stresses.Begin(); it.Valid(); it.Next()) {
        const int id = it.Key();
        const KTools::FemModel::Node* node = model.FindNode(id);
        model.GetNodeElems(elems, id);
        if (node == nullptr || elems.Count() == 0)
            RaiseInitialFieldMissing("Initial stress at template node " + String(id) + " has no element to take its material from");
        const double temperature = results.HasResult(id, R::kNodalGroup, R::kTemperature, first)
                                       ? results.GetScalar(id, R::kNodalGroup, R::kTemperature, first)
                                       : reference;
        KTools::MatCompliance compliance;
        for (int e = 0; e < elems.Count(); ++e) {
            bool singular = false;
            const KTools::MatCompliance& c = materials.GetCompliance(elems[e].section, node->position, temperature, &singular);
            if (singular)
                RaiseInitialFieldMissing("Initial stress at template node " + String(id) + ": section " +
                                         String(elems[e].section) + " has no invertible elasticity");
            if (e == 0) {
                compliance = c;
                continue;
            }
            for (int k = 0; k < 36; ++k)
                if (std::fabs(c.m[k] - compliance.m[k]) > 1e-9 * (std::fabs(compliance.m[k]) + std::fabs(c.m[0])))
                    RaiseInitialFieldMissing("Initial stress at template node " + String(id) +
                                             " lies between materials of different elasticity");
        }
        const FractureParams::Tensor6& s0 = it.Value();
        FractureParams::Tensor6& eps = strains.FindOrInsert(id);
        for (int r = 0; r < 6; ++r) {
            double e = 0.0;
            for (int c = 0; c < 6; ++c) e += compliance(r, c) * s0[c];
            eps[r] -= e;
        }
    }
}

// Initial strains from the current results: total minus elastic minus thermal strain at load
// step 1 where the results carry total and elastic strains, else the negated initial strain of
// load step 0, else zeros.
void InitialStrainsFromResults(const KTools::FemResults& results, const List<TemplateNodes::FrontData>& fronts,
                               FractureParams::InitialTensorTable& table)
{
    using R = KTools::FemResults;
    constexpr int kNodal = R::kNodalGroup;
    KTools::Logger& log = KTools::Logger::Instance();
    if (results.HasResultType(R::kTotalStrain, kNodal) && results.HasResultType(R::kElasticStrain, kNodal)) {
        const KTools::ResultsId step{1, -1};
        for (const TemplateNodes::FrontData& front : fronts) {
            for (const int id : front.nodes) {
                FractureParams::Tensor6 strain;
                if (results.HasResult(id, kNodal, R::kTotalStrain, step) &&
                    results.HasResult(id, kNodal, R::kElasticStrain, step)) {
                    const KTools::ColTensor total = results.GetTensor(id, kNodal, R::kTotalStrain, step);
                    const KTools::ColTensor elastic = results.GetTensor(id, kNodal, R::kElasticStrain, step);
                    KTools::ColTensor thermal;
                    if (results.HasResult(id, kNodal, R::kThermalStrain, step))
                        thermal = results.GetTensor(id, kNodal, R::kThermalStrain, step);
                    for (int k = 0; k < 6; ++k) strain[k] = total[k] - elastic[k] - thermal[k];
                } else {
                    log.Warning(KTools::Translate("No strain for node: %d"), id);
                }
                table.Insert(id, strain);
            }
        }
    } else if (results.HasResultType(R::kInitialStrain, kNodal)) {
        const KTools::ResultsId step{0, -1};
        for (const TemplateNodes::FrontData& front : fronts) {
            for (const int id : front.nodes) {
                if (!results.HasResult(id, kNodal, R::kInitialStrain, step)) {
                    log.Warning(KTools::Translate("No initial strain for node: %d"), id);
                    continue;
                }
                const KTools::ColTensor initial = results.GetTensor(id, kNodal, R::kInitialStrain, step);
                FractureParams::Tensor6 strain;
                for (int k = 0; k < 6; ++k) strain[k] = -initial[k];
                table.Insert(id, strain);
            }
        }
    } else {
        for (const TemplateNodes::FrontData& front : fronts)
            for (const int id : front.nodes) table.Insert(id, FractureParams::Tensor6{});
    }
}

}  // namespace

void KELCore::RefuseComputation(const char* command, int code, bool raiseErrors)
{
    if (!raiseErrors) NoteFailedComputation(command, code, String());
    Raise(code);
}

void KELCore::NoteFailedComputation(const char* command, int code, const String& detail, const String& reason)
{
    String text;
    GetExceptionMessages().Format(text, code, detail);
    if (!reason.IsEmpty()) text += ": " + reason;
    KTools::Logger::Instance().Error(KTools::Translate("%s failed: %s"), command, text.CStr());
    KeepFailedComputation(String(command) + ": " + text);
}

void KELCore::KeepFailedComputation(const String& message) { failedComputations.Append(message); }

List<TemplateNodes::FrontData> KELCore::PrepareSifFronts(KTools::FemModel& feModel,
                                                         const KTools::FemResults& feResults)
{
    if (!crackGrowth) crackGrowth = std::make_unique<CrackGrowth>();
    if (crackGrowth->steps.Count() == 0) crackGrowth->steps.Append(CrackStep());
    loadStepMap = BuildLoadStepMap(feModel, &feResults);
    crackGrowth->SetLoadStepMap(-1, *loadStepMap);
    List<TemplateNodes::FrontData> fronts;
    GetTemplateFrontData(feModel, fronts);
    if (fronts.Count() == 0) Warn("Cracks without templates no longer supported");
    return fronts;
}

void KELCore::BuildInitialConditions(KTools::FemModel& feModel, const KTools::FemResults& feResults,
                                     const List<TemplateNodes::FrontData>& fronts, SifCompParams& sif,
                                     KTools::Dict<int, KTools::ColTensor>& strains)
{
    using R = KTools::FemResults;
    FractureParams::InitialTensorTable stresses;
    if (sif.init_stress) {
        if (sif.initial_mesh_file.IsEmpty() || sif.initial_stress_file.IsEmpty())
            RaiseInitialFieldMissing("Initial stresses were asked for but their mesh or results file is not named");
        InterpolateInitialTensors(*this, feModel, fronts,
                                  {sif.initial_model_type, sif.initial_mesh_file, sif.initial_stress_file,
                                   sif.initial_stress_step, sif.initial_stress_substep, sif.initial_stress_scale, false,
                                   "Error applying mesh based initial stresses", "Invalid initial stress analysis type"},
                                  stresses);
    }
    const bool strainFiles = !sif.strain_mesh_file.IsEmpty() && !sif.strain_file.IsEmpty();
    if (sif.do_initial_strain && strainFiles) {
        InterpolateInitialTensors(*this, feModel, fronts,
                                  {sif.strain_model_type, sif.strain_mesh_file, sif.strain_file, sif.strain_step,
                                   sif.strain_substep, sif.strain_scale, true,
                                   "Error applying mesh based initial strains", "Invalid initial strain analysis type"},
                                  strains);
    }
    const KTools::FemModel::LoadStep* base = feModel.GetLoadStep(0);
    const bool startsStressed = base != nullptr && base->values && base->values->Contains("initial_conditions_stress");
    if (startsStressed) sif.do_initial_strain = true;
    if (sif.do_initial_strain && !strainFiles) {
        // A model analysed from initial stresses gives them back in its results only as the
        // difference of total and elastic strains; without those the factors would leave them out
        // unless the stresses themselves are named, and with them as well they would count twice.
        const bool inResults = (feResults.HasResultType(R::kTotalStrain, R::kNodalGroup) &&
                                feResults.HasResultType(R::kElasticStrain, R::kNodalGroup)) ||
                               feResults.HasResultType(R::kInitialStrain, R::kNodalGroup);
        if (startsStressed && !inResults && stresses.Count() == 0)
            RaiseInitialFieldMissing(
                "The model is analysed from initial stresses, but its results hold no elastic or initial strains "
                "to take them from and no initial stress files are named");
        if (startsStressed && inResults && stresses.Count() > 0)
            RaiseInitialFieldMissing(
                "The model is analysed from initial stresses that its results give as initial strains: the named "
                "initial stress files would count them twice");
        InitialStrainsFromResults(feResults, fronts, strains);
    }
    AddStrainsOfInitialStresses(feModel, feResults, stresses, strains);
    // VCCT's crack-tip forces come from the elastic strains alone: an initial field would be left
    // out of its factors without a word.
    if (sif.sif_method == SifCompParams::VCCT) {
        for (auto it = strains.Begin(); it.Valid(); it.Next()) {
            const KTools::ColTensor& e = it.Value();
            for (int k = 0; k < 6; ++k)
                if (e[k] != 0.0)
                    RaiseInitialFieldMissing("VCCT leaves initial stresses and strains out of its crack-tip forces "
                                             "(template node " + String(it.Key()) + "): compute with the M-integral");
        }
    }
}

void KELCore::RaiseFrontFailure(int status) const
{
    const int node = FractureParams::LastMissingNode;
    const int* mapped = nodeMap ? nodeMap->Lookup(node) : nullptr;
    const int resultsNode = mapped != nullptr ? *mapped : -1;
    KTools::Logger& log = KTools::Logger::Instance();
    switch (status) {
    case FractureParams::kNoMaterial: Raise(kNoMaterials);
    case FractureParams::kNoDisplacements:
        log.Warning(KTools::Translate("No displacement at template node %d "), node);
        log.Warning(KTools::Translate("Corresponds with .dtp node %d"), resultsNode);
        Raise(kNoDisplacements);
    case FractureParams::kNoTemperatures:
        log.Warning(KTools::Translate("No temperature at template node %d "), node);
        log.Warning(KTools::Translate("Corresponds with .dtp node %d"), resultsNode);
        Raise(kNoTemperatures);
    default: Warn("Error computing SIFs"); Raise(kSifError);
    }
}

std::int32_t KELCore::SifCompFlagsOf(const SifCompParams& sif)
{
    std::int32_t flags = 0;
    switch (sif.sif_method) {
    case SifCompParams::M_INTEGRAL: flags |= CrackStep::kSifMIntegral; break;
    case SifCompParams::DISP_CORR: flags |= CrackStep::kSifDispCorr; break;
    case SifCompParams::VCCT: flags |= CrackStep::kSifVcct; break;
    default: break;
    }
    if (sif.do_therm_terms) flags |= CrackStep::kSifTherm;
    if (sif.do_press_terms) flags |= CrackStep::kSifCft;
    if (sif.do_crack_face_contact) flags |= CrackStep::kSifCfc;
    if (sif.large_rotations) flags |= CrackStep::kSifLrot;
    if (sif.do_epj) flags |= CrackStep::kSifEpj;
    if (sif.init_stress) flags |= CrackStep::kSifSig0;
    if (sif.do_initial_strain) flags |= CrackStep::kSifEps0;
    return flags;
}

void KELCore::ComputeCOD(double distance, bool atNodes)
{
    KTools::Logger::Instance().Info("%s", KTools::Translate("Compute COD"));
    if (recordingOn) {
        recorder.BeginCommand("ComputeCOD");
        recorder.AddArg(KParams::ComputeCodKeyword(KParams::kCcDistance), distance);
        if (!atNodes) recorder.AddArg(KParams::ComputeCodKeyword(KParams::kCcAtNodes), false);
    }
    RecordedOnItsEnd(*this, [&] {
        if (const int missing = MissingMeshOrDisplacements(*this)) Raise(missing);
        if (!HasAnalysisStep(*model)) Raise(kSifError);
        UndoSifResultsOnCancel(*this, [&] {
            if (!sifCompParams) {
                auto params = std::make_unique<SifCompParams>();
                params->correct_mid_side = params->do_press_terms;
                params->do_midside_dc = params->do_press_terms || params->do_crack_face_contact;
                if (analysisMeta) params->do_midside_dc = analysisMeta->notQuarterPoint;
                if (ansysInitialStrain && !ansysInitialStrain->coordFile.IsEmpty() &&
                    !ansysInitialStrain->strainFile.IsEmpty())
                    params->do_initial_strain = true;
                sifCompParams = std::move(params);
            }
            const List<TemplateNodes::FrontData> fronts = PrepareSifFronts(*model, *results);
            KeepDefaultTemplates();
            const TemplateParams& templates = GetTemplateParams();
            for (int f = 0; f < fronts.Count(); ++f) {
                const int status = FractureParams::ComputeCOD(fronts[f].symmetric, *model, *results, templates, fronts[f],
                                                              *sifCompParams, *crackGrowth, f);
                if (status != FractureParams::kComputed) RaiseFrontFailure(status);
            }
        });
    });
}

void KELCore::PrepareElectrostaticFronts(KTools::FemModel& feModel, const KTools::FemResults& feResults)
{
    if (!crackGrowth) crackGrowth = std::make_unique<CrackGrowth>();
    if (crackGrowth->steps.Count() == 0) crackGrowth->steps.Append(CrackStep());
    loadStepMap = BuildLoadStepMap(feModel, &feResults);
    crackGrowth->SetLoadStepMap(-1, *loadStepMap);
    List<TemplateNodes::FrontData> fronts;
    GetTemplateFrontData(feModel, fronts);
    if (fronts.Count() == 0) Raise(kNoTemplate);
    for (int f = 0; f < fronts.Count(); ++f) {
        if (fronts[f].circ % 2 == 0) Raise(kWrongParity);
        const int status = FractureParams::ComputeElectrostaticERR(feModel, feResults, fronts[f], *crackGrowth, f, -1, true);
        switch (status) {
        case FractureParams::kVoltageNoMaterial: Raise(kNoMaterials);
        case FractureParams::kNoTemperatures: Raise(kNoTemperatures);
        case FractureParams::kNoVoltages: Raise(kErrNoVoltages);
        default: break;
        }
    }
}

void KELCore::ComputeElectrostaticERR()
{
    KTools::Logger::Instance().Info("%s", KTools::Translate("Compute Electrostatic ERR"));
    if (recordingOn) {
        recorder.BeginCommand("ComputeElectrostaticERR");
        recorder.EndCommand();
    }
    if ((modelState & kStateMeshLoaded) == 0 || !model) Raise(kErrNoMeshData);
    if ((modelState & kStateVoltages) == 0 || !results) Raise(kErrNoVoltages);
    if (!HasAnalysisStep(*model)) Raise(kSifError);
    PrepareElectrostaticFronts(*model, *results);
}

void KELCore::ComputeGrowthParams(const SifCompParams& sif, const GrowthParams& growth,
                                  const GrowthVariables& variables, bool raiseErrors)
{
    KTools::Logger::Instance().Info("%s", KTools::Translate("Compute Growth Params"));
    if (recordingOn) {
        recorder.BeginCommand("ComputeGrowthParams");
        RecordArgs(sif);
        RecordArgs(growth);
        RecordArgs(variables);
        recorder.EndCommand();
    }
    if (const int missing = MissingMeshOrDisplacements(*this)) RefuseComputation("ComputeGrowthParams", missing, raiseErrors);
    sifCompParams = std::make_unique<SifCompParams>(sif);
    growthParams = std::make_unique<GrowthParams>(growth);
    growthVariables = std::make_unique<GrowthVariables>(variables);
    modelState |= kStateGrowthParams;
    const auto note = [&](const KTools::ExceptBase& e) {
        NoteFailedComputation("ComputeGrowthParams", e.code, e.message, e.reason);
    };
    NotingFailures(raiseErrors, [&] { RunSifComputation(*model, *results, *sifCompParams, false); }, note);
    NotingFailures(
        raiseErrors,
        [&] {
            if (!crackGrowth || crackGrowth->steps.Count() == 0) Raise(kSifError);
            // The growth routines' own failures as core errors, so that neither the GUI nor a
            // script meets an exception the core does not know.
            try {
                ComputeStepExtensions(*model, *results, *sifCompParams, *growthParams, *growthVariables, 1);
            } catch (const StepPredictor::MissingData&) {
                Raise(kGrowthDataMissing);
            } catch (const GrowthModel::GrowthModelError&) {
                Raise(kGrowthDataMissing);
            }
        },
        note);
}

void KELCore::ComputeJRings(const SifCompParams& params, bool raiseErrors)
{
    ScopedTimer timer("Compute Sif", 0);
    KTools::Logger::Instance().Info("%s", KTools::Translate("Compute Sif"));
    if (recordingOn) {
        recorder.BeginCommand("ComputeJRings");
        RecordArgs(params);
    }
    RecordedOnItsEnd(*this, [&] {
        if (const int missing = MissingMeshOrDisplacements(*this)) RefuseComputation("ComputeJRings", missing, raiseErrors);
        if (!HasAnalysisStep(*model)) RefuseComputation("ComputeJRings", kJError, raiseErrors);
        if (params.do_epj && !results->HasResultType(KTools::FemResults::kPointStress, KTools::FemResults::kElemGroup))
            RefuseComputation("ComputeJRings", kJError, raiseErrors);
        // J-ring mode travels as the computation's jOnly flag; the stored copy is the caller's.
        UndoSifResultsOnCancel(*this, [&] {
            sifCompParams = std::make_unique<SifCompParams>(params);
            if (!crackGrowth) crackGrowth = std::make_unique<CrackGrowth>();
            NotingFailures(
                raiseErrors, [&] { RunSifComputation(*model, *results, *sifCompParams, true); },
                [&](const KTools::ExceptBase& e) { NoteFailedComputation("ComputeJRings", e.code, e.message, e.reason); });
        });
    });
}

void KELCore::ComputeSif(const SifCompParams& params, bool raiseErrors)
{
    ScopedTimer timer("Compute Sif", 0);
    KTools::Logger::Instance().Info("%s", KTools::Translate("Compute Sif"));
    WarnIfResultsUnproven("ComputeSif");
    if (recordingOn) {
        recorder.BeginCommand("ComputeSif");
        RecordArgs(params);
    }
    RecordedOnItsEnd(*this, [&] {
        if (const int missing = MissingMeshOrDisplacements(*this)) RefuseComputation("ComputeSif", missing, raiseErrors);
        KeepDefaultTemplates();
        const TemplateParams& templates = GetTemplateParams();
        const int method = params.sif_method;
        if (templates.front_elem_type == TemplateParams::TET &&
            (method == SifCompParams::M_INTEGRAL || method == SifCompParams::VCCT))
            RefuseComputation("ComputeSif", kTetTemplate, raiseErrors);
        if (templates.front_elem_type == TemplateParams::COLLAPSED_BRICK && method == SifCompParams::VCCT)
            RefuseComputation("ComputeSif", kBrickTemplate, raiseErrors);
        if (!HasAnalysisStep(*model)) RefuseComputation("ComputeSif", kSifError, raiseErrors);
        // A cancel leaves the parameters and the results as they were before the command.
        UndoSifResultsOnCancel(*this, [&] {
            sifCompParams = std::make_unique<SifCompParams>(params);
            if (!crackGrowth) crackGrowth = std::make_unique<CrackGrowth>();
            NotingFailures(
                raiseErrors, [&] { RunSifComputation(*model, *results, *sifCompParams, false); },
                [&](const KTools::ExceptBase& e) { NoteFailedComputation("ComputeSif", e.code, e.message, e.reason); });
        });
    });
}

std::unique_ptr<FractureParams::FrontLayerIterator> KELCore::MakeTemplateLayerWalk(const TemplateParams& params,
                                                                                    const TemplateNodes::FrontData& front,
                                                                                    int options)
{
    return FractureParams::MakeTemplateGeometryIterator(params, front, *model, options);
}

// The reads of the fracture front: what the core holds, as it holds it.
const SifCompParams* KELCore::StoredSifParams() const { return sifCompParams.get(); }

const KTools::List<KTools::String>& KELCore::FailedComputations() const { return failedComputations; }

}  // namespace KCore
