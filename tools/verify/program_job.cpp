// The stages of a case on the program's road. Each calls the core as the program's commands call
// it and turns what the core throws into a ProgramJobError of the stage, the core's code with it.
#include "tools/verify/program_job.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>

#include "core/app/code_wrapper.hpp"
#include "core/app/exception_messages.hpp"
#include "core/app/state/analysis_front.hpp"
#include "core/app/state/fracture_front.hpp"
#include "core/app/state/growth_front.hpp"
#include "core/app/state/insert_front.hpp"
#include "core/app/state/model_front.hpp"
#include "core/app/state/tractions_front.hpp"
#include "core/wrappers/code_wrappers.hpp"
#include "core/wrappers/run_options.hpp"
#include "flaws/shapes/flaw_geometry.hpp"
#include "flaws/shapes/flaw_orient.hpp"
#include "ktools/base/except.hpp"
#include "ktools/io/settings.hpp"
#include "mesh_common/template_params.hpp"
#include "records/base/load_step_map.hpp"
#include "records/base/sif_comp_params.hpp"
#include "records/history/crack_growth.hpp"
#include "records/tractions/crack_traction.hpp"
#include "testsupport/fracture/handbook_sif.hpp"
#include "translators/abaqus/writer/abaqus_out_options.hpp"
#include "translators/abaqus/abaqus_scripts.hpp"

namespace KelVerify {

namespace fs = std::filesystem;

namespace {

// Runs `body` as stage `stage` of `run`, its time recorded however it ends.
template <class Body>
void Stage(const char* stage, ProgramRun& run, Body body)
{
    const auto start = std::chrono::steady_clock::now();
    struct Clock {
        ProgramRun& run;
        const char* stage;
        std::chrono::steady_clock::time_point start;
        ~Clock()
        {
            run.timings.push_back(
                {stage, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count()});
        }
    } clock{run, stage, start};
    try {
        body();
    } catch (const ProgramJobError&) {
        throw;
    } catch (const KTools::ExceptBase& e) {
        // The message the program shows for the error: its code's text and the detail.
        throw ProgramJobError(stage, "error " + std::to_string(e.code) + ": " + ExceptionMessageOf(e).CStr());
    } catch (const std::exception& e) {
        throw ProgramJobError(stage, e.what());
    }
}

// The crack of the case in its local frame, with the case's templates.
std::unique_ptr<FlawGeometry> CaseFlaw(const JobCase& job, const TemplateParams& params)
{
    std::unique_ptr<FlawGeometry> flaw;
    if (job.flaw) {
        flaw = std::make_unique<FlawGeometry>(*job.flaw);
    } else {
        KTools::List<double> dimensions;
        if (job.dimensions.empty()) dimensions = {job.radius, job.radius};
        for (const double d : job.dimensions) dimensions.Append(d);
        flaw = ParametricFlaw::CreateCrack(job.crackType, dimensions, params);
    }
    if (!flaw || flaw->patches.Count() == 0)
        throw ProgramJobError("InsertParamFlaw", job.flaw ? std::string("the given crack has no surface patches")
                                                 : "the flaw catalogue builds no crack of type " +
                                                       std::to_string(job.crackType) + " with these dimensions");
    flaw->template_params = params;
    return flaw;
}

// The placement of the case: the rotation's columns are the local axes in the model's frame.
FlawOrient CaseOrient(const JobCase& job)
{
    FlawOrient orient;
    const double* r = job.rotation;
    orient.local_x_axis = KTools::Vec3D(r[0], r[3], r[6]);
    orient.local_y_axis = KTools::Vec3D(r[1], r[4], r[7]);
    orient.translation = job.centre;
    return orient;
}

// The points of the last crack step in its fronts' order, each with its factors of the last load
// step (as the last ComputeSif left them).
std::vector<const FrontPoint*> LastStepPoints(const KCore::KELCore& core)
{
    const CrackGrowth* history = KCore::GrowthFrontOf(core).CrackHistory();
    if (!history || history->steps.Count() == 0)
        throw ProgramJobError("ComputeSif", "the crack history holds no crack step");
    std::vector<const FrontPoint*> points;
    for (const CrackFront& f : history->steps[history->steps.Count() - 1].fronts)
        for (const FrontPoint& p : f.points) {
            if (p.Ks.Count() == 0)
                throw ProgramJobError("ComputeSif", "a front point has no stress intensity factors");
            points.push_back(&p);
        }
    if (points.empty()) throw ProgramJobError("ComputeSif", "the crack step holds no front point");
    return points;
}

template <class T>
T Last(const KTools::List<T>& values, T none)
{
    return values.Count() > 0 ? values[values.Count() - 1] : none;
}

}  // namespace

ProgramRun::ProgramRun() = default;
ProgramRun::~ProgramRun() = default;

void RunOnProgram(ProgramRun& run)
{
    const JobCase& job = run.job;
    KCore::InstallCodeWrappers();
    run.core = KCore::MakeCore();
    KCore::ModelFront& model = KCore::ModelFrontOf(*run.core);
    KCore::AnalysisFront& analysis = KCore::AnalysisFrontOf(*run.core);
    KCore::FractureFront& fracture = KCore::FractureFrontOf(*run.core);
    run.front.clear();
    run.timings.clear();
    std::error_code ignored;  // a folder that cannot be made shows as a file that cannot be written
    fs::create_directories(job.outputDir, ignored);
    const fs::path dir = fs::absolute(job.outputDir);
    std::string globalDeck;
    KTools::List<int> retained;
    for (const int id : job.retainedNodes) retained.Append(id);

    if (job.cropInsertMerge) {
        Stage("Submodeler", run, [&] {
            const KTools::Vec3D& lo = job.cropLo;
            const KTools::Vec3D& hi = job.cropHi;
            const std::string local = (dir / (job.jobName + "_local.inp")).string();
            globalDeck = (dir / (job.jobName + "_global.inp")).string();
            // The model slot as the command hands it over: what the core leaves in it is ours.
            KTools::FemModel* slot = nullptr;
            struct SlotGuard {
                KTools::FemModel*& model;
                ~SlotGuard() { delete model; }
            } guard{slot};
            analysis.Submodeler({KCore::kSubXRange, KCore::kSubYRange, KCore::kSubZRange}, KCore::kModelAbaqus,
                             job.deck.c_str(), "", local.c_str(), globalDeck.c_str(), {}, {}, lo.x, hi.x, lo.y, hi.y,
                             lo.z, hi.z, nullptr, &slot);
            if (!fs::is_regular_file(local) || !fs::is_regular_file(globalDeck))
                throw ProgramJobError("Submodeler", "the crop box gave no submodel and rest to merge into");
        });
        Stage("OpenMeshModel", run, [&] {
            model.OpenMeshModel(KCore::kModelAbaqus, (dir / (job.jobName + "_local.inp")).string().c_str(),
                                globalDeck.c_str(), {}, retained, "", false, nullptr, nullptr, true, true, false);
        });
    } else {
        Stage("OpenMeshModel", run, [&] {
            model.OpenMeshModel(KCore::kModelAbaqus, job.deck.c_str(), "", {}, retained, "", false, nullptr, nullptr,
                                true, true, false);
        });
    }

    if (job.kinkAngle > 0.0)
        Stage("SetEdgeParameters", run, [&] {
            KCore::InsertFrontOf(*run.core).SetEdgeParameters(job.kinkAngle, false, 179.0, 5, {}, {}, {});
        });

    Stage("InsertParamFlaw", run, [&] { InsertCase(*run.core, job); });

    if (!job.facePressures.empty())
        Stage("CrackTractConst", run, [&] {
            for (std::size_t i = 0; i < job.facePressures.size(); ++i)
                KCore::TractionsFrontOf(*run.core).CrackTractConst(static_cast<int>(i), job.facePressures[i].pressure,
                                                                   job.facePressures[i].loadCase, CftTemperature(),
                                                                   KTools::String());
        });

    Stage("RunAnalysis", run, [&] {
        // The analysis code as the user configured it, the options the run command gives
        // without keywords of its own.
        KTools::Settings& settings = KTools::Settings::Instance();
        AbaqusOutOptions options;
        ReadAbaqusSettings(settings, options);
        KCore::ReadSharedRunSettings(settings, KCore::kModelAbaqus, options);
        if (run.solve && options.executable.IsEmpty())
            throw ProgramJobError("RunAnalysis",
                                  "no analysis code configured (settings key \"executable\" of kel_abaqus)");
        // The analysis code runs in the deck's folder: a relative path the user configured means
        // the folder the job was started from. A bare name is left to the search path.
        const fs::path code(options.executable.CStr());
        if (code.is_relative() && code.has_parent_path())
            options.executable = KTools::String(fs::absolute(code).string().c_str());
        options.num_procs = SolveThreads(job);
        options.file_only = !run.solve;
        options.crack_face_tractions = !job.facePressures.empty();
        options.merge_tol = -1.0;
        options.connection_type = 0;  // MERGE: the cut surface's nodes shared
        options.global_model = globalDeck.c_str();
        options.has_global_model = !globalDeck.empty();
        run.crackedDeck = (dir / (job.jobName + ".inp")).string();
        // The command names the job after the deck, without its extension.
        AbaqusJobCommand(options.global_model, (dir / job.jobName).string().c_str(), options);
        options.command_args.Clear();
        analysis.RunAnalysis(KCore::kModelAbaqus, run.crackedDeck.c_str(), &options);
        // With a rest to merge into, the code runs the merged deck the wrapper writes beside.
        if (!globalDeck.empty()) run.crackedDeck = (dir / (job.jobName + "_full.inp")).string();
        if (run.solve && !model.CurrentResults())
            throw ProgramJobError("RunAnalysis", "the analysis gave no results for " + run.crackedDeck);
    });

    if (!run.solve) return;
    Stage("ComputeSif", run, [&] {
        // Displacement correlation first, so that the core is left with the values of a
        // ComputeSif without keywords, the M-integral's. Without keywords the command takes the
        // crack-face pressure terms when the faces carry tractions.
        SifCompParams byDc;
        byDc.sif_method = SifCompParams::DISP_CORR;
        fracture.ComputeSif(byDc, true);
        std::vector<KTools::Vec3D> dc;
        for (const FrontPoint* p : LastStepPoints(*run.core)) dc.push_back(Last(p->Ks, KTools::Vec3D()));
        SifCompParams byM;
        byM.sif_method = SifCompParams::M_INTEGRAL;
        if (KCore::GrowthFrontOf(*run.core).HasCrackFaceTraction()) byM.TakePressureTerms();
        fracture.ComputeSif(byM, true);
        const std::vector<const FrontPoint*> points = LastStepPoints(*run.core);
        if (points.size() != dc.size())
            throw ProgramJobError("ComputeSif", "displacement correlation gave " + std::to_string(dc.size()) +
                                                             " front points, the M-integral " +
                                                             std::to_string(points.size()));
        for (size_t i = 0; i < points.size(); ++i) {
            const FrontPoint& p = *points[i];
            ProgramFrontValue v;
            v.position = p.Coord;
            v.nodeId = p.NodeId;
            for (int a = 0; a < 3; ++a) v.axes[a] = p.Axes[a];
            const KTools::Vec3D K = Last(p.Ks, KTools::Vec3D());
            v.kiM = K.x, v.kiiM = K.y, v.kiiiM = K.z;
            v.j = Last(p.Js, std::nan(""));
            v.t = Last(p.Ts, std::nan(""));
            v.kiDc = dc[i].x, v.kiiDc = dc[i].y, v.kiiiDc = dc[i].z;
            run.front.push_back(v);
        }
    });
}

void InsertCase(KCore::KELCore& core, const JobCase& job)
{
    TemplateParams params = job.templateShape;
    params.radii = {job.templateRadius};
    std::unique_ptr<FlawGeometry> flaw = CaseFlaw(job, params);
    KCore::InsertFrontOf(core).InsertParamFlaw(*flaw, CaseOrient(job), 1, nullptr);
}

double ReferenceKI(const JobCase& job, const KTools::Vec3D& point)
{
    return job.reference ? job.reference(point) : KelTest::PennyClosedForm(job.stress, job.radius);
}

int SolveThreads(const JobCase& job)
{
    if (job.processors > 0) return job.processors;
    const unsigned cores = std::thread::hardware_concurrency();
    return cores == 0 ? 1 : static_cast<int>(std::min(8u, cores));
}

std::vector<KTools::Vec3D> LoadStepKs(const ProgramRun& run, int loadStep)
{
    std::vector<KTools::Vec3D> ks;
    const CrackGrowth* history = run.core ? KCore::GrowthFrontOf(*run.core).CrackHistory() : nullptr;
    if (!history || history->steps.Count() == 0) return ks;
    const KTools::List<KTools::UPair<int>> steps = history->FindLoadStepMap(-1).GetStepList();
    int index = -1;
    for (int i = 0; i < steps.Count(); ++i)
        if (steps[i].first == loadStep) index = i;
    if (index < 0) return ks;
    for (const FrontPoint* p : LastStepPoints(*run.core)) {
        if (p->Ks.Count() <= index) return {};
        ks.push_back(p->Ks[index]);
    }
    return ks;
}

double StageSeconds(const ProgramRun& run, const std::string& stage)
{
    for (const ProgramStageTime& t : run.timings)
        if (t.stage == stage) return t.seconds;
    return -1.0;
}

}  // namespace KelVerify
