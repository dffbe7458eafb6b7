// The core object itself: its construction and teardown (and its owning handle's), the access to
// its members that creates a member with its defaults on first use, and the record of the last
// integration.
#include <sys/stat.h>

#include <cerrno>
#include <fstream>
#include <ostream>
#include <stdexcept>

#include "core/app/exception_messages.hpp"
#include "core/app/kel_core.hpp"
#include "core/app/load_event_services.hpp"
#include "core/app/state_access.hpp"
#include "core/app/state/core_owner.hpp"
#include "core/app/view_wrapper.hpp"
#include "coupling/map_bc/mesh_tools.hpp"
#include "flaws/shapes/flaw_geometry.hpp"
#include "flaws/recon/geom_recon.hpp"
#include "flaws/readers/register_flaw_mesh_readers.hpp"
#include "fracture/fatigue/mission_file.hpp"
#include "fracture/front_fit/growth_plan.hpp"
#include "fracture/rates/growth_model_catalog.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/results/fem_results.hpp"
#include "ktools/io/platform.hpp"
#include "mesh_common/template_params.hpp"
#include "records/base/file_read_error.hpp"
#include "records/base/load_step_map.hpp"
#include "records/base/sif_comp_params.hpp"
#include "records/fronts/crack_front_ids.hpp"
#include "records/growth/growth_params.hpp"
#include "records/growth/growth_variables.hpp"
#include "records/sif_paths/sif_hist_params.hpp"
#include "records/sif_paths/sif_path.hpp"
#include "records/tractions/crack_traction_list.hpp"

namespace KCore {

namespace {

// Stop-reason bits of an integration that make the growth critical (KCRIT and its companion)
// and those that put it at the threshold.
constexpr int kCriticalStopBits = 0xc;
constexpr int kThresholdStopBits = 0x30;

template <class T>
T& GetOrCreate(std::unique_ptr<T>& member)
{
    if (!member) member = std::make_unique<T>();
    return *member;
}

template <class T>
void StoreCopy(std::unique_ptr<T>& member, const T& value)
{
    member = std::make_unique<T>(value);
}

template <class T>
std::unique_ptr<T> CopyOf(const T* member)
{
    return member != nullptr ? std::make_unique<T>(*member) : nullptr;
}

}  // namespace

// The holders are made and ended only as parts of the core, here where every type they own is
// complete.
ModelResultsState::ModelResultsState() = default;
ModelResultsState::~ModelResultsState() = default;
FlawInsertState::FlawInsertState() = default;
FlawInsertState::~FlawInsertState() = default;
AnalysisState::AnalysisState() = default;
AnalysisState::~AnalysisState() = default;
GrowthState::GrowthState() = default;
GrowthState::~GrowthState() = default;
SettingsState::SettingsState() = default;
SettingsState::~SettingsState() = default;

struct CommandKeep::Kept {
    std::unique_ptr<KTools::FemResults> results;
    std::unique_ptr<AnalysisMeta> meta;
    std::unique_ptr<CrackGrowth> history;
    std::unique_ptr<SifCompParams> sif;
    std::unique_ptr<LoadStepMap> map;
    std::unique_ptr<AbaqusOutOptions> abaqus;
    std::unique_ptr<AbaqusContactOpts> abaqusContact;
    std::unique_ptr<AnsysOutOptions> ansys;
    std::unique_ptr<AnsysContactOpts> ansysContact;
    std::unique_ptr<AnsysInitialStrainFiles> ansysStrain;
    std::unique_ptr<NastranOutOptions> nastran;
    std::unique_ptr<NastranContactOpts> nastranContact;
    std::unique_ptr<OxboltOutOptions> oxbolt;
    std::unique_ptr<SierraOutOptions> sierra;
    HistorySummary summary;
    KTools::String name;
    std::int32_t state = 0;
    int stepNumber = 0;
};

CommandKeep::CommandKeep(const KELCore& core) : kept_(std::make_unique<Kept>())
{
    Kept& p = *kept_;
    p.results = CopyOf(core.CurrentResults());
    p.meta = CopyOf(core.StaticMeta());
    p.history = CopyOf(core.CrackHistory());
    p.sif = CopyOf(core.StoredSifParams());
    p.map = CopyOf(core.StepMap());
    p.abaqus = CopyOf(core.AbaqusOptions());
    p.abaqusContact = CopyOf(core.AbaqusContactParams());
    p.ansys = CopyOf(core.AnsysOptions());
    p.ansysContact = CopyOf(core.AnsysContactParams());
    p.ansysStrain = CopyOf(core.AnsysInitialStrain());
    p.nastran = CopyOf(core.NastranOptions());
    p.nastranContact = CopyOf(core.NastranContactParams());
    p.oxbolt = CopyOf(core.OxboltOptions());
    p.sierra = CopyOf(core.SierraOptions());
    p.summary = core.StoredHistorySummary();
    p.name = core.modelName;
    p.state = core.modelState;
    p.stepNumber = core.currentStepNumber;
}

CommandKeep::~CommandKeep() = default;

void CommandKeep::PutBack(KELCore& core)
{
    if (!kept_) return;
    Kept& p = *kept_;
    ModelsOf(core).results = std::move(p.results);
    AnalysisOf(core).analysisMeta = std::move(p.meta);
    GrowthOf(core).crackGrowth = std::move(p.history);
    AnalysisOf(core).sifCompParams = std::move(p.sif);
    AnalysisOf(core).loadStepMap = std::move(p.map);
    AnalysisOf(core).abaqusOptions = std::move(p.abaqus);
    AnalysisOf(core).abaqusCfcParams = std::move(p.abaqusContact);
    AnalysisOf(core).ansysOptions = std::move(p.ansys);
    AnalysisOf(core).ansysCfcParams = std::move(p.ansysContact);
    AnalysisOf(core).ansysInitialStrain = std::move(p.ansysStrain);
    AnalysisOf(core).nastranOptions = std::move(p.nastran);
    AnalysisOf(core).nastranCfcParams = std::move(p.nastranContact);
    AnalysisOf(core).oxboltOptions = std::move(p.oxbolt);
    AnalysisOf(core).sierraOptions = std::move(p.sierra);
    GrowthOf(core).historySummary = p.summary;
    core.modelName = p.name;
    core.modelState = p.state;
    core.currentStepNumber = p.stepNumber;
    kept_.reset();
}

// Every member starts in its empty state (the initialisers of the declarations; the meshing
// parameters with their built-in defaults), then in this order: the model reset, the
// configuration variables, the empty crack-face traction list, the configured edge extraction,
// the exception messages, the plain view store and the growth outcome. A step that throws
// destroys what was built and passes the exception to the creator.
KELCore::KELCore()
{
    ResetState();
    RegisterConfigVariables();
    // User mesh flaws are read through the readers of the model formats this program links; the
    // flaw library itself links none, so they are entered here, before any command can need them.
    RegisterFlawMeshReaders();
    // The growth-rate models of a database file are made by the model catalogue: without it a
    // reopened file's models were kept as text only, and a growth resumed from it or its fatigue
    // table integrated with no rate at all (one cycle a step).
    RegisterGrowthModels();
    // A load event with the MNPL equivalent or a temperature analysis reaches the fracture
    // parameters and the analysis codes through these services: every program that builds a core
    // (the main program, its batch mode, the batch player, the Python module) then evaluates them
    // instead of failing with "not built yet".
    RegisterLoadEventServices();
    crackTractions = std::make_unique<CrackTractionList>();
    // The first model's edge extraction is the configured one (150 degrees); a later reset gives
    // its own values.
    edgeExtractParams.kink_angle = ConfigDouble("SetEdgeParameters.kink_angle");
    edgeExtractParams.do_planar_seed = ConfigBool("SetEdgeParameters.do_planar_seed");
    edgeExtractParams.planar_angle = ConfigDouble("SetEdgeParameters.planar_angle");
    edgeExtractParams.planar_facets = ConfigInt("SetEdgeParameters.planar_facets");
    ::FillCoreExceptionMessages();
    viewManager = std::make_unique<BaseViewMngrWrapper>();
    growthStopReasons = 0;
    growthStatus = kGrowthNormal;
}

// The core's own members go first, then the holders in reverse order of their bases, the
// settings' view store first; the recorder closes any session record it holds open. The
// configuration variables and the exception message table are process-wide and stay.
KELCore::~KELCore()
{
    // The session ends: its database is closed, and what its runs held is free.
    ReleaseSessionLocks();
    KTools::ReleaseRunLocksOf(lockOwner);
}

void CoreDeleter::operator()(KELCore* core) const
{
    delete core;
}

CoreHandle MakeCore()
{
    return CoreHandle(new KELCore());
}

int KELCore::GrowthStatusOfStopReason(int stopReason)
{
    if ((stopReason & kCriticalStopBits) != 0) return kGrowthCritical;
    if ((stopReason & kThresholdStopBits) != 0) return kGrowthThreshold;
    return kGrowthNormal;
}

void KELCore::StoreIntegrationResults(const IntegrationResults& record)
{
    lastIntegration = record;
    growthStatus = GrowthStatusOfStopReason(record.stopReason);
}

const CrackGrowth& KELCore::GetCrackGrowth() const
{
    static const CrackGrowth kNone;
    return crackGrowth ? *crackGrowth : kNone;
}

void KELCore::KeepCrackGrowth() { GetOrCreate(crackGrowth); }

CrackGrowth& KELCore::CrackGrowthForChange() { return GetOrCreate(crackGrowth); }

const GrowthParams& KELCore::GetGrowthParams() const
{
    static const GrowthParams kDefault;
    return growthParams ? *growthParams : kDefault;
}

void KELCore::KeepGrowthParams() { GetOrCreate(growthParams); }

GrowthParams& KELCore::GrowthParamsToChange() { return GetOrCreate(growthParams); }

const GrowthVariables& KELCore::GetGrowthVariables() const
{
    static const GrowthVariables kDefault;
    return growthVariables ? *growthVariables : kDefault;
}

GrowthPlan& KELCore::GrowthPlanToChange() { return GetOrCreate(growthPlan); }

void KELCore::ResetGrowthPlan() { growthPlan = std::make_unique<GrowthPlan>(); }

const KTools::List<FitFrontParams::FitData>& KELCore::GetFitDataList() const
{
    static const KTools::List<FitFrontParams::FitData> kNone;
    return frontFitData ? *frontFitData : kNone;
}

void KELCore::ResetFitDataList() { frontFitData = std::make_unique<KTools::List<FitFrontParams::FitData>>(); }

void KELCore::ResetFitFrontParams() { fitFrontParams = std::make_unique<FitFrontParams>(); }

void KELCore::ClearLastStepResults()
{
    if (crackGrowth == nullptr || crackGrowth->steps.Count() == 0) return;
    CrackStep& last = crackGrowth->steps[crackGrowth->steps.Count() - 1];
    for (int f = 0; f < last.fronts.Count(); ++f)
        for (int p = 0; p < last.fronts[f].points.Count(); ++p) last.fronts[f].points[p].ClearResults();
}

const SifCompParams KELCore::GetSifCompParams() const
{
    SifCompParams params = sifCompParams ? *sifCompParams : SifCompParams();
    // Contact and pressure terms need the mid-side displacement correction; the analysis
    // metadata, when there is one, knows better whether the mid-side nodes sit at quarter points.
    if (params.do_crack_face_contact || params.do_press_terms) params.do_midside_dc = true;
    if (analysisMeta) params.do_midside_dc = analysisMeta->notQuarterPoint;
    if (ansysInitialStrain && !ansysInitialStrain->coordFile.IsEmpty() && !ansysInitialStrain->strainFile.IsEmpty())
        params.do_initial_strain = true;
    return params;
}

const TemplateParams& KELCore::GetTemplateParams() const
{
    static const TemplateParams kDefault;
    return templateParams ? *templateParams : kDefault;
}

void KELCore::KeepDefaultTemplates() { GetOrCreate(templateParams); }

TemplateParams& KELCore::TemplateParamsToChange() { return GetOrCreate(templateParams); }

const LoadStepMap& KELCore::GetLoadStepMap() const
{
    static const LoadStepMap kNone;
    if (!loadStepMap) return kNone;
    loadStepMap->NumSteps();  // brings the consecutive step count up to date
    return *loadStepMap;
}

void KELCore::KeepLoadStepMap()
{
    if (!loadStepMap) RebuildLoadStepMap();
}

LoadStepMap& KELCore::LoadStepMapToChange()
{
    KeepLoadStepMap();
    loadStepMap->NumSteps();  // brings the consecutive step count up to date
    return *loadStepMap;
}

const LoadStepMap& KELCore::RebuildLoadStepMap()
{
    loadStepMap = model ? BuildLoadStepMap(*model, results.get()) : std::make_unique<LoadStepMap>();
    loadStepMap->NumSteps();  // brings the consecutive step count up to date
    return *loadStepMap;
}

void KELCore::RebuildGrowthLoadStepMap()
{
    const LoadStepMap& map = RebuildLoadStepMap();
    CrackGrowthForChange().SetLoadStepMap(0, map);
}

void KELCore::SetFlawGeometry(const FlawGeometry& flaw) { StoreCopy(flawGeometry, flaw); }

void KELCore::SetFemModel(const KTools::FemModel& femModel) { StoreCopy(model, femModel); }

void KELCore::SetFemResults(const KTools::FemResults& femResults) { StoreCopy(results, femResults); }

void KELCore::DiscardResults()
{
    results.reset();
    resultsSource.reset();
    modelState &= ~kStateResultBits;
    modelState |= kStateChanged;
    if (analysisMeta) analysisMeta->rsltFile = KTools::String();
}

void KELCore::SetAbaqusOptions(const AbaqusOutOptions& options) { StoreCopy(abaqusOptions, options); }

void KELCore::SetAnsysOptions(const AnsysOutOptions& options) { StoreCopy(ansysOptions, options); }

void KELCore::SetNastranOptions(const NastranOutOptions& options) { StoreCopy(nastranOptions, options); }

void KELCore::SetOxboltOptions(const OxboltOutOptions& options) { StoreCopy(oxboltOptions, options); }

void KELCore::SetSierraOptions(const SierraOutOptions& options) { StoreCopy(sierraOptions, options); }

void KELCore::SetAbaqusCrackContact(const AbaqusContactOpts& contact) { StoreCopy(abaqusCfcParams, contact); }

void KELCore::SetAnsysCrackContact(const AnsysContactOpts& contact) { StoreCopy(ansysCfcParams, contact); }

void KELCore::SetNastranCrackContact(const NastranContactOpts& contact) { StoreCopy(nastranCfcParams, contact); }

void KELCore::SetAnsysInitialStrain(const AnsysInitialStrainFiles& strain) { StoreCopy(ansysInitialStrain, strain); }

void KELCore::SetViewMngrWrapper(std::unique_ptr<KELCoreViewMngrWrapper> wrapper)
{
    // A null store would leave the database writer without one: keep the old store then.
    if (!wrapper) return;
    viewManager = std::move(wrapper);
}

void KELCore::SetBuildInfo(const KTools::String& number, const KTools::String& date)
{
    buildNumber = number;
    buildDate = date;
}

void KELCore::StartSessionRecord(std::unique_ptr<std::ostream> stream, const KTools::String& name)
{
    if (!stream) throw std::invalid_argument("StartSessionRecord: no stream");
    delete recorder.commandStream;
    recorder.commandStream = stream.release();
    recordingOn = true;
    sessionLogName = name;
}

void KELCore::StopSessionRecord()
{
    delete recorder.commandStream;
    recorder.commandStream = nullptr;
    recordingOn = false;
    sessionLogName = KTools::String();
}

void KELCore::StartPythonScript(std::unique_ptr<std::ostream> stream)
{
    if (!stream) throw std::invalid_argument("StartPythonScript: no stream");
    delete recorder.pythonStream;
    recorder.pythonStream = stream.release();
    recorder.WritePythonHeader();
    recorder.pythonStream->flush();
}

void KELCore::StopPythonScript()
{
    if (recorder.pythonStream == nullptr) return;
    recorder.EndPythonScript();
    delete recorder.pythonStream;
    recorder.pythonStream = nullptr;
}

void KELCore::ReloadMeshingParameters() { meshParams.LoadSettings(); }

void KELCore::NameModel(const KTools::String& name) { modelName = name; }

void KELCore::SetCurrentStepNumber(int number) { currentStepNumber = number; }

void KELCore::SetSifCompParams(const SifCompParams& params)
{
    StoreCopy(sifCompParams, params);
    modelState |= kStateSifParams;
}

void KELCore::ClearGrowthRunMark() { modelState &= ~kStateGrowthAnalysis; }

void KELCore::MarkGrowthRunFailed() { modelState |= kStateGrowthAnalysis | kStateChanged; }

void KELCore::ClearGrowthStepMeshed() { modelState &= ~kGrowthStepMeshed; }

void KELCore::RestoreStateAfterFailedGrowthStep(bool withResults, std::int32_t savedState)
{
    // The displacements came back with the results; of the other kinds those the model had.
    constexpr std::int32_t kOtherResultKinds =
        kStateTemperatures | kStateCrackFacePressures | kStateVoltages | kStateContactPressures;
    if (withResults) modelState |= kStateDisplacements | (savedState & kOtherResultKinds);
    modelState &= ~kStateChanged;
}

void OpenInputFile(std::ifstream& in, const KTools::String& fileName)
{
    if (!KTools::FileExists(fileName.CStr())) {
        struct stat st {};
        const int reason = ::stat(fileName.CStr(), &st) != 0 ? errno : S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        throw BadFilename(fileName, reason);
    }
    errno = 0;
    in.open(fileName.CStr(), std::ios::in | std::ios::binary);
    if (!in.is_open()) throw BadFilename(fileName, errno);
}

void CheckOpens(const KTools::String& fileName)
{
    std::ifstream in;
    OpenInputFile(in, fileName);
}

// ----- Named changes of the held state -----

void KELCore::ClearLastStepFrontResults()
{
    if (!crackGrowth || crackGrowth->steps.Count() == 0) return;
    CrackStep& last = crackGrowth->steps[-1];
    for (int f = 0; f < last.fronts.Count(); ++f)
        for (int p = 0; p < last.fronts[f].points.Count(); ++p) last.fronts[f].points[p].ClearResults();
}


bool KELCore::HasTemperatures() const
{
    if (results && results->HasResultType(KTools::FemResults::kTemperature, KTools::FemResults::kNodalGroup))
        return true;
    if (!model) return false;
    if (model->HasTempLoads()) return true;
    double reference = 0.0;
    return model->GetRefTemp(reference) && reference != 0.0;
}

// The reads of the files and model front: what the core holds, as it holds it.
const KTools::FemModel* KELCore::CurrentModel() const { return model.get(); }

const KTools::FemResults* KELCore::CurrentResults() const { return results.get(); }

KTools::FemModel* KELCore::ModelForChange() { return model.get(); }

const KTools::String& KELCore::ModelName() const { return modelName; }

const GeomRecon* KELCore::ModelRecon() const { return geomRecon.get(); }

std::int32_t KELCore::ModelState() const { return modelState; }

int KELCore::ModelType() const { return modelType; }

const GeomRecon* KELCore::OrigGeomRecon() const { return origGeomRecon.get(); }

const KTools::FemModel* KELCore::OrigModel() const { return origModel.get(); }

const KTools::FemModel* KELCore::GlobalFeModel() const { return globalModel.get(); }

const KTools::String& KELCore::OrigModelName() const { return origModelName; }

const AnalysisMeta* KELCore::StaticMeta() const { return analysisMeta.get(); }

int KELCore::CurrentStepNumber() const { return currentStepNumber; }

}  // namespace KCore
