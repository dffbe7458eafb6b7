// Automatic crack growth: the driver that repeats growth steps (fit, grow and remesh, analyse,
// SIFs, stopping test, step database file) until a stopping criterion. The stop mask holds one
// cause; each event assigns it. A growth step whose grown flaw does not go in ends the run
// (kStopInsertFailed): the last completed model, flaw and results stay, and nothing is analysed
// under fronts the model does not have. A grown crack the remesh refuses is fitted and grown
// again from the step's start with a smaller extension, then with larger templates, then with
// both, before the step fails naming the stage, the grown front, the retries and the ways on. A
// growth step that fails in any other way (the fit, the
// remeshing, the analysis code, the SIFs, its database) puts the core back to the last completed
// step, as a run asked to stop there would have left it, and raises GrowthStepFailed naming the
// step and its cause: the completed steps' tables can still be written from what the core holds.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "core/app/code_wrapper.hpp"
#include "core/app/exception_messages.hpp"
#include "core/app/kel_core.hpp"
#include "core/app/state_access.hpp"
#include "core/app/view_wrapper.hpp"
#include "flaws/shapes/flaw_geometry.hpp"
#include "flaws/recon/geom_recon.hpp"
#include "fracture/front_fit/growth_plan.hpp"
#include "fracture/growth/compute_growth.hpp"
#include "fracture/growth/growth_checks.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/results/fem_results.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "ktools/io/platform.hpp"
#include "ktools/io/settings.hpp"
#include "ktools/io/timers.hpp"
#include "mesh_common/template_params.hpp"
#include "records/base/analysis_meta.hpp"
#include "records/base/file_read_error.hpp"
#include "records/base/load_step_map.hpp"
#include "records/tractions/crack_traction.hpp"
#include "records/tractions/crack_traction_list.hpp"
#include "records/base/sif_comp_params.hpp"
#include "records/growth/growth_params.hpp"
#include "records/growth/growth_variables.hpp"
#include "records/history/crack_growth.hpp"
#include "records/history/fit_front_params.hpp"
#include "records/fronts/crack_front_ids.hpp"

namespace KCore {

namespace {

using KTools::String;

constexpr int kPropagationFailed = 9;  // stop reason of a growth step that could not be completed

void Warn(const char* text, const String& name = String())
{
    std::string message = KTools::Translate(text);
    const std::size_t at = message.find("%s");
    if (at != std::string::npos) message.replace(at, 2, name.CStr());
    KTools::Logger::Instance().Warning("%s", message.c_str());
}

using KTools::ScopedTimer;

// Subcritical growth over load steps that carry an external stress distribution: each becomes
// a crack-face traction of its own load step and an "External Dist CFT" entry of the analysis
// metadata, and the start step is analysed again with them (the caller drops the displacement
// bit). True when any was added.
bool AddExternalDistTractions(KELCore& core, AnalysisOptions& options)
{
    if (!core.StoredGrowthParams() || core.StoredGrowthParams()->growth_type != GrowthParams::GrowthType::SUBCRITICAL)
        return false;
    if (!core.StepMap()) return false;
    const KTools::List<LoadStepCFTInfo> extras = core.StepMap()->GetExtraSteps();
    if (extras.Count() == 0) return false;
    options.crack_face_tractions = true;
    if (!AnalysisOf(core).crackTractions) AnalysisOf(core).crackTractions = std::make_unique<CrackTractionList>();
    if (!AnalysisOf(core).analysisMeta) AnalysisOf(core).analysisMeta = std::make_unique<AnalysisMeta>();
    for (const LoadStepCFTInfo& info : extras) {
        auto traction = std::make_unique<ExternalCrackTraction>();
        traction->load_case = info.loadStep;
        traction->new_load_case = true;
        traction->model_type = info.modelType;
        traction->mesh_file = info.meshFile;
        traction->stress_file = info.stressFile;
        traction->external_step = info.externalStep;
        traction->external_substep = info.externalSubStep;
        traction->modal_analysis = info.modal;
        traction->stress_scale = 1.0;
        traction->second_substep = info.secondSubStep;
        traction->second_load_step = info.loadStep + 1;
        traction->id = AnalysisOf(core).crackTractions->next_id++;
        AnalysisOf(core).crackTractions->tractions.Append(std::move(traction));
        AnalysisMeta::LoadStepInfo entry;
        entry.name = "External Dist CFT";
        entry.source = AnalysisMeta::kSourceKel;
        AnalysisOf(core).analysisMeta->loadSteps.Append(entry);
    }
    return true;
}

template <class T>
std::unique_ptr<T> CopyOf(const T* p)
{
    return p != nullptr ? std::make_unique<T>(*p) : nullptr;
}

bool Readable(const String& name)
{
    std::error_code ec;
    return std::filesystem::is_regular_file(name.CStr(), ec);
}

// The retries of a growth step whose grown crack the remesh does not take, in order: the step's
// extension (its distance, cycles, time or passes) and the first template radius, each as a
// factor of what the user gave. The first two are the ways that most often take such a front
// through (a front end that meets the surface at a grazing angle, templates too fine for the
// model's mesh there); the last joins them.
struct RemeshRetry {
    double extension;
    double templates;
};
constexpr RemeshRetry kRemeshRetries[] = {{0.6, 1.0}, {1.0, 1.5}, {0.6, 1.5}};
constexpr int kRemeshRetryCount = static_cast<int>(sizeof kRemeshRetries / sizeof kRemeshRetries[0]);

// Where the grown crack is: each fitted new front of the last crack step by its two ends, a
// closed one by its centre.
String GrownFrontPlace(const CrackGrowth& history)
{
    std::string text;
    if (history.steps.Count() == 0) return String();
    const CrackStep& last = history.steps[-1];
    for (int f = 0; f < last.fronts.Count(); ++f) {
        const KTools::List<KTools::Vec3D>& p = last.fronts[f].FitFrt;
        if ((last.fronts[f].mask & CrackFront::kFitFrt) == 0 || p.Count() == 0) continue;
        if (!text.empty()) text += ", ";
        if (last.fronts.Count() > 1) text += String::Format("front %d ", f + 1).CStr();
        KTools::Vec3D centre;
        for (const KTools::Vec3D& q : p) centre += q;
        centre = centre * (1.0 / p.Count());
        if ((p[0] - p[-1]).Length() <= 1e-9 * (1.0 + (p[0] - centre).Length()))
            text += String::Format("about (%g, %g, %g)", centre.x, centre.y, centre.z).CStr();
        else
            text += String::Format("from (%g, %g, %g) to (%g, %g, %g)", p[0].x, p[0].y, p[0].z, p[-1].x, p[-1].y,
                                   p[-1].z)
                        .CStr();
    }
    return String(text.c_str());
}

// The failure of a growth step's remesh after its retries: the cause's code and text; as its
// reason the stage, the place of the grown front and the retries made, then the cause's reason
// and the ways on.
ExceptionBase RemeshFailure(const KTools::ExceptBase& cause, const String& place, const std::string& tried,
                            const String& flawFile)
{
    ExceptionBase failure(cause.code, cause.message);
    std::string reason = "growing the crack and remeshing";
    if (!place.IsEmpty()) reason += std::string(" the grown front ") + place.CStr();
    if (!tried.empty()) reason += ", also with " + tried;
    const std::string why = cause.reason.CStr();
    if (!why.empty()) reason += ": " + why;
    if (why.find("ways on: ") != std::string::npos)
        reason += "; or a smaller step (median_step)";
    else
        reason += "; ways on: a smaller step (median_step), another template radius (temp_radius) or a finer mesh "
                  "of the model about the crack";
    if (Readable(flawFile)) reason += std::string("; the grown flaw is kept in ") + flawFile.CStr();
    failure.reason = reason.c_str();
    return failure;
}

}  // namespace

// What a growth step changes in the core, as the last completed step left it; put back when the
// step fails, so that the core holds what a run stopped after that step would hold.
struct KELCore::CompletedStep {
    std::unique_ptr<KTools::FemModel> model;
    std::unique_ptr<KTools::FemResults> results;
    std::unique_ptr<FlawGeometry> flaw;
    std::unique_ptr<CrackFrontIds> ids;
    std::unique_ptr<CrackGrowth> history;
    std::unique_ptr<KTools::List<FitFrontParams::FitData>> fits;
    std::unique_ptr<GrowthVariables> variables;
    std::unique_ptr<TemplateParams> templates;
    std::unique_ptr<SifCompParams> sif;
    std::unique_ptr<LoadStepMap> map;
    std::unique_ptr<AnalysisMeta> meta;
    HistorySummary summary;
    std::int32_t state = 0;
    int stepNumber = 0;

    explicit CompletedStep(const KELCore& core)
        : model(CopyOf(core.CurrentModel())), results(CopyOf(core.CurrentResults())), flaw(CopyOf(core.CurrentFlaw())),
          ids(CopyOf(core.StoredFrontIds())), history(CopyOf(core.CrackHistory())), fits(CopyOf(core.StoredFitData())),
          variables(CopyOf(core.StoredGrowthVariables())), templates(CopyOf(core.StoredTemplates())),
          sif(CopyOf(core.StoredSifParams())), map(CopyOf(core.StepMap())), meta(CopyOf(core.StaticMeta())),
          summary(core.StoredHistorySummary()), state(core.modelState), stepNumber(core.currentStepNumber)
    {
    }

    void Restore(KELCore& core)
    {
        ModelsOf(core).model = std::move(model);
        ModelsOf(core).results = std::move(results);
        FlawsOf(core).flawGeometry = std::move(flaw);
        FlawsOf(core).crackFrontIds = std::move(ids);
        GrowthOf(core).crackGrowth = std::move(history);
        GrowthOf(core).frontFitData = std::move(fits);
        GrowthOf(core).growthVariables = std::move(variables);
        FlawsOf(core).templateParams = std::move(templates);
        AnalysisOf(core).sifCompParams = std::move(sif);
        AnalysisOf(core).loadStepMap = std::move(map);
        AnalysisOf(core).analysisMeta = std::move(meta);
        GrowthOf(core).historySummary = summary;
        core.modelState = state;
        core.currentStepNumber = stepNumber;
    }
};

int KELCore::AutoGrowthLoop(const String& fileName, const String& modelFileName, CodeWrapper& wrapper,
                            AnalysisOptions& options, int startStep, int stepCount, KELCoreStatusHandler* insertStatus,
                            KELCoreGrowthStatus* growthStatus, bool checkFit)
{
    const bool saveCrkFile = KTools::Settings::Instance().ReadBool("prog_defs", "save_crk_file");
    if ((modelState & KELCore::kStateFlawPatches) == 0) return 0;
    if (growthStatus) growthStatus->Show();

    // Crack-face loads and contact of the analysis that follows, then the analysis itself.
    const auto prepareAndAnalyse = [&](int step, const String& tag, const String& previousTag, int runKind) {
        if (growthStatus) growthStatus->Step(step, 0);
        {
            ScopedTimer timer("Crack-face tractions", 3);
            if (options.crack_face_tractions) ApplyCrackTractions(false);
            if (options.crack_face_contact) ApplyCrackFaceContact();
        }
        if (growthStatus) growthStatus->Step(step, 1);
        int flags = modelState;
        const CodeWrapper::RunScope runScope(wrapper);
        std::unique_ptr<KTools::FemResults> fresh;
        try {
            fresh = wrapper.RunAnalysis(fileName, modelFileName, &options, true, step, tag, previousTag, model.get(),
                                        &flags, this, runKind);
        } catch (const CancelException&) {  // the files the cancelled step's run made go with it
            wrapper.CancelRun();
            throw;
        }
        modelState = flags;
        results = std::move(fresh);
    };
    const auto computeSifs = [&](int step) {
        if (growthStatus) growthStatus->Step(step, 3);
        if (!model || !results) throw ExceptionBase(152, String());
        if (!sifCompParams) sifCompParams = std::make_unique<SifCompParams>();
        RunSifComputation(*model, *results, *sifCompParams, false);
    };
    const auto writeStepDatabase = [&](const String& name) {
        const AnalysisMeta meta = analysisMeta ? *analysisMeta : AnalysisMeta();
        WriteFdbFile(name, meta);
    };

    if (AddExternalDistTractions(*this, options)) modelState &= ~KELCore::kStateDisplacements;

    // The start step. A growth resumed from the start step's own database (the open case) reads
    // that step and writes nothing of it: its deck, results and database are what the resume was
    // opened from. Only the steps it solves are new files.
    const String startTag = NumberFileName(String(), startStep, "STEP");
    String current = NumberFileName(fileName, startStep, "STEP");
    std::error_code sameEc;
    const bool resumed = !caseDatabase.IsEmpty() && Readable(current + ".fdb") &&
                         std::filesystem::equivalent(caseDatabase.CStr(), (current + ".fdb").CStr(), sameEc);
    const bool solveStart = (modelState & KELCore::kStateDisplacements) == 0;
    if (solveStart && resumed) {
        KTools::Logger::Instance().Error(
            "%s",
            String::Format("%s.fdb is the start step of this growth and has no results in the session: solving it "
                           "again would write over the files the growth was opened from; open it with its results "
                           "file to go on from it",
                           current.CStr())
                .CStr());
        throw ExceptionBase(152, String());
    }
    if (solveStart) {
        ScopedTimer timer("Initial analysis", 1);
        prepareAndAnalyse(startStep, startTag, startTag, 2);
    }
    int mask = 0;
    computeSifs(startStep);
    if (crackGrowth && crackGrowth->steps.Count() > 1) IntegrateAndCheckStop(mask);
    if (!resumed && Readable(current + ".fdb")) writeStepDatabase(current + ".fdb");

    bool stop = false;
    if (growthPlan && (growthPlan->checkFlags & GrowthPlan::kMaxCycles) != 0 && crackGrowth) {
        double cycles = 0.0;
        for (const CrackStep& s : crackGrowth->steps)
            if ((s.mask & CrackStep::kCycles) != 0) cycles += static_cast<double>(s.Cycles);
        stop = cycles > growthPlan->maximumCycles;
        if (stop)
            KTools::Logger::Instance().Warning(
                "maximum_cycles: the growth starts after %.17g cycles, beyond its maximum of %.17g; no step is grown",
                cycles, growthPlan->maximumCycles);
    }
    if (!growthVariables) growthVariables = std::make_unique<GrowthVariables>();
    const bool subcritical = growthParams && growthParams->growth_type == GrowthParams::GrowthType::SUBCRITICAL;
    const int limit = subcritical && (!growthPlan || (growthPlan->checkFlags & GrowthPlan::kMaxSteps) == 0) ? -1
                                                                                                            : stepCount;
    const String folder = !workingDirectory.IsEmpty() ? String(".")
                          : fileName.DirName().IsEmpty() ? String(".")
                                                         : fileName.DirName();

    // What each step is doing, on the log as it begins: the terminal of a batch run and a
    // script's logger show it (numbered as the crack steps, as a failed step's message is).
    const auto note = [&](int i, const char* doing) {
        KTools::NoteGrowthStep(startStep + i, limit > 0 ? startStep + limit : 0, doing);
    };
    for (int i = 1; !stop;) {
        ScopedTimer stepTimer(String::Format("Growth step %d", i), 1);
        auto completed = std::make_unique<CompletedStep>(*this);
        try {
            const int n = startStep + i;
            const String tag = NumberFileName(String(), n, "STEP");
            const String flawFile = folder + "/" + tag + ".crk";
            // The step's own size as the user gave it, put back once a retry has grown it less.
            double* stepSize = growthParams ? StepSizeField(*growthParams, *growthVariables) : nullptr;
            const double givenStep = stepSize != nullptr ? *stepSize : 0.0;
            std::string tried;  // the retries made, for the message of a step that still fails
            bool endRun = false;
            for (int attempt = 0;; ++attempt) {
                note(i, "fitting the crack fronts");
                if (!crackGrowth || crackGrowth->steps.Count() == 0) throw ExceptionBase(180, String());

                // Fronts split or removed since the last fit: fitting and extension start over.
                const int lastFronts = crackGrowth->steps[-1].fronts.Count();
                const int flawFronts = flawGeometry ? flawGeometry->fronts.Count() : 0;
                bool reset = false;
                if (flawFronts < lastFronts && flawFronts == 1 &&
                    (!frontFitData || frontFitData->Count() == 0 || (*frontFitData)[0].autoAdjustFit)) {
                    Warn("Reset fitting and extension for split front");
                    if (templateParams && templateParams->radius_type == TemplateParams::ABSOLUTE)
                        templateParams->ScaleRadii(0.75);
                    reset = true;
                } else if (crackGrowth->steps.Count() > 1 && lastFronts < crackGrowth->steps[-2].fronts.Count()) {
                    Warn("Reset fitting and extension for front removed");
                    reset = true;
                }
                if (reset) {
                    frontFitData = std::make_unique<KTools::List<FitFrontParams::FitData>>();
                    for (int f = 0; f < lastFronts; ++f) frontFitData->Append(ResetFitData());
                    for (double& m : growthVariables->front_mult) m = 1.0;
                }

                // The fit of the next fronts; unstable growth and growth above the HCF threshold
                // end the run in order.
                if (!growthParams) throw ExceptionBase(180, String());
                if (!sifCompParams) sifCompParams = std::make_unique<SifCompParams>();
                KTools::List<FitFrontParams::FitData> fits =
                    frontFitData ? *frontFitData : KTools::List<FitFrontParams::FitData>();
                bool fitted = false;
                try {
                    ScopedTimer timer("Fit check", 2);
                    fitted =
                        CheckFit(*model, *results, *sifCompParams, *growthParams, *growthVariables, fits, i, checkFit);
                } catch (const ComputeGrowth::ComputeGrowthUnstable&) {
                    mask = 4;
                    endRun = true;
                    break;
                } catch (const ComputeGrowth::HCFAboveThreshold&) {
                    mask = 1024;
                    endRun = true;
                    break;
                }
                if (!fitted) throw ExceptionBase(180, String());

                // Grow and remesh.
                if (growthStatus) growthStatus->Step(n, 2);
                note(i, "growing the crack and remeshing");
                try {
                    ScopedTimer timer("Extend the crack", 2);
                    GrowAndRemesh(false, insertStatus, flawFile);
                    break;
                } catch (const KTools::TextError&) {
                    throw;
                } catch (const KTools::ExceptBase& cause) {
                    // A grown front the remesh cannot take often goes in a little shorter or with
                    // larger templates: the step starts over from its fit with each in turn, as
                    // the volume mesher restarts at a lower quality, before it stops.
                    const String place = GrownFrontPlace(*crackGrowth);
                    if (attempt == kRemeshRetryCount) throw RemeshFailure(cause, place, tried, flawFile);
                    completed->Restore(*this);
                    completed = std::make_unique<CompletedStep>(*this);
                    stepSize = StepSizeField(*growthParams, *growthVariables);
                    const RemeshRetry& retry = kRemeshRetries[attempt];
                    std::string way;
                    if (retry.extension != 1.0 && stepSize != nullptr) {
                        *stepSize = givenStep * retry.extension;
                        way = String::Format("a smaller extension (a step of %g in place of %g)", *stepSize, givenStep)
                                  .CStr();
                    }
                    if (retry.templates != 1.0 && templateParams && templateParams->radii.Count() > 0) {
                        const double radius = templateParams->radii[0];
                        templateParams->ScaleRadii(retry.templates);
                        if (!way.empty()) way += " and ";
                        way += String::Format("larger templates (a radius of %g in place of %g)",
                                              templateParams->radii[0], radius)
                                   .CStr();
                    }
                    if (way.empty()) throw RemeshFailure(cause, place, tried, flawFile);
                    tried += (tried.empty() ? "" : ", then ") + way;
                    KTools::Logger::Instance().Warning(
                        "%s", String::Format("Growth step %d: the grown crack %s did not go in (%s); trying again "
                                             "with %s",
                                             n, place.CStr(), ExceptionMessageOf(cause).CStr(), way.c_str())
                                  .CStr());
                }
            }
            if (endRun) break;
            if ((modelState & kGrowthStepMeshed) == 0) {
                // The grown flaw did not go in: no analysis under fronts the model does not have.
                mask = kStopInsertFailed;
                crackGrowth->SetStopReason(-1, kPropagationFailed);
                break;
            }
            if (!tried.empty())
                KTools::Logger::Instance().Info(
                    "%s", String::Format("Growth step %d went in with %s", n, tried.c_str()).CStr());
            if (!saveCrkFile && Readable(flawFile)) {
                std::error_code ec;
                if (!std::filesystem::remove(flawFile.CStr(), ec) || ec) Warn("Error executing: %s", flawFile);
            }

            {
                ScopedTimer timer("FEM analysis", 2);
                note(i, "analysis");
                prepareAndAnalyse(n, tag, startTag, 3);
            }
            {
                ScopedTimer timer("Compute SIF's", 2);
                note(i, "computing the stress intensity factors");
                computeSifs(n);
            }
            stop = IntegrateAndCheckStop(mask);
            // The next step grows by the user's step again; this one was integrated over its own.
            if (stepSize != nullptr) *stepSize = givenStep;
            currentStepNumber = n;

            const String stepName = NumberFileName(fileName, n, "STEP");
            {
                ScopedTimer timer("Step database", 2);
                writeStepDatabase(stepName + ".fdb");
            }
            current = stepName;
        } catch (const KTools::TextError&) {
            throw;  // an error that carries its own text is none of the failures converted here
        } catch (const KTools::ExceptBase& cause) {
            // (The user's cancel is no core error: it keeps what the last operation left.)
            completed->Restore(*this);
            if (crackGrowth && crackGrowth->steps.Count() > 0) crackGrowth->SetStopReason(-1, kPropagationFailed);
            modelName = current;
            throw GrowthStepFailed(startStep + i, cause);
        }

        ++i;
        if (limit > 0 && i > limit) {
            stop = true;
            mask = 64;
            crackGrowth->SetStopReason(-1, CrackStep::kStopMaxSteps);
        }
    }

    if (growthStatus) growthStatus->Hide();
    modelName = current;
    return mask;
}

}  // namespace KCore
