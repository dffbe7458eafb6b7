// The growth commands: automatic growth as a whole (the driver's inputs stored, the driver run
// through the analysis code's wrapper, its stop mask kept for Exit), the growth status of a
// step, closing the model, the growth steps outside the automatic loop, and a debugging dump of
// one front point's growth data.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <fstream>
#include <iostream>
#include <locale>
#include <memory>
#include <string>
#include <vector>

#include "core/app/code_wrapper.hpp"
#include "core/app/exception_messages.hpp"
#include "core/app/insert/flaw_insertion.hpp"
#include "core/app/kel_core.hpp"
#include "core/params/growth_commands_params.hpp"
#include "core/app/view_wrapper.hpp"
#include "core/app/wrapper_support.hpp"
#include "flaws/shapes/flaw_geometry.hpp"
#include "flaws/shapes/flaw_orient.hpp"
#include "flaws/surface/grow_merge_data.hpp"
#include "fracture/front_fit/flaw_front.hpp"
#include "fracture/front_fit/front_file.hpp"
#include "fracture/front_fit/grow_merge.hpp"
#include "fracture/front_fit/growth_plan.hpp"
#include "ktools/base/except.hpp"
#include "ktools/io/run_lock.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/results/fem_results.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "ktools/spatial/search_tree_spline.hpp"
#include "mesh_common/template_params.hpp"
#include "records/base/file_read_error.hpp"
#include "records/base/sif_comp_params.hpp"
#include "records/tractions/crack_traction_list.hpp"
#include "records/growth/growth_params.hpp"
#include "records/growth/growth_variables.hpp"
#include "records/history/crack_growth.hpp"
#include "records/history/crack_propagation_file.hpp"

namespace KCore {

namespace {

using KTools::FemModel;
using KTools::List;
using KTools::String;

constexpr int kUnsupportedModelType = 141;  // "Unsupported model type (%s)"
constexpr int kNoMeshData = 151;            // "Cannot compute SIF's because there is no mesh data"
constexpr int kNoDisplacements = 152;       // "Cannot compute SIF's because there are no displacements"
constexpr int kFitFailed = 180;             // "Error fitting curve to crack front points"
constexpr int kNoTemplate = 188;            // "Cracks must have a template with a radius > 0"

// The translated text goes in as an argument of "%s", so a percent sign in a message is printed
// and not read as a format.
void Warn(const char* text) { KTools::Logger::Instance().Warning("%s", KTools::Translate(text)); }

// The growth commands grow templated cracks only.
void CheckGrowthTemplate(const TemplateParams& t)
{
    // Tested before the radii, so a crack without templates gets this message even when its radius
    // list is empty too. Both refusals raise 188, and the logged warning tells them apart.
    if (!t.use_templates) {
        Warn("Cracks without templates no longer supported.");
        throw ExceptionBase(kNoTemplate, String());
    }
    // The count guards the read of the first radius, which is the only one tested.
    if (t.radii.Count() == 0 || t.radii[0] <= 0.0) {
        Warn("Crack template radius must be > 0");
        throw ExceptionBase(kNoTemplate, String());
    }
}

// An unknown status gives an empty word, never a null pointer, so the result can be streamed as it
// is.
const char* GrowthStatusWord(int status)
{
    switch (status) {
    case KELCore::kGrowthNormal: return "NORMAL";
    case KELCore::kGrowthCritical: return "CRITICAL";
    case KELCore::kGrowthThreshold: return "THRESHOLD";
    case KELCore::kGrowthFrontFailed: return "FAILED";
    case KELCore::kGrowthSxTransition: return "SX_TRANSITION";
    default: return "";
    }
}

// A growth whose parameters lack what it needs because a word of their statement was misspelt
// stops here, before its first step and any solve, with the keyword and the word: run on, it
// would fail far away ("Error fitting curve ...") without naming either.
void RefuseMisspeltNeeds(const GrowthParams* params)
{
    // Parameters that were never set pass here; each command decides for itself what their absence
    // means.
    if (params == nullptr || params->misspelt_needs.Count() == 0) return;
    String text;
    for (const String& need : params->misspelt_needs) {
        // The separator goes in only between entries, so two needs read "first; second".
        if (!text.IsEmpty()) text += "; ";
        text += need;
    }
    // Thrown as plain text and not as a numbered core error, because the message has to carry the
    // misspelt words.
    throw KTools::TextError(text + "; the growth stops before its first step");
}

// A step size of exactly 0 in a new set of growth variables keeps the positive one set before.
void KeepEarlierStep(double& fresh, double earlier)
{
    // Only an exact 0 counts as not given: 0 after an earlier 0.2 becomes 0.2, while a new 0.1
    // stays. An earlier value that is not positive is never brought back.
    if (fresh == 0.0 && earlier > 0.0) fresh = earlier;
}

}  // namespace

// Runs the automatic growth loop on stored copies of its inputs. The order matters: an unsupported
// model type is refused before anything is recorded or stored, misspelt parameters and a missing
// mesh after recording but before storing. The geometric reconstruction is rebuilt after a normal
// end, a cancel and a failed step alike.
void KELCore::AutoGrowth(int modelType, int currentStep, const String& fileName, const SifCompParams& sif,
                         const GrowthPlan& plan, const TemplateParams& templates,
                         const List<FitFrontParams::FitData>& fits, const AnalysisOptions& options,
                         KELCoreStatusHandler* status, KELCoreGrowthStatus* growthStatus, bool checkFit)
{
    WrapperSupport::TimerScope timer("Total crack growth", 1);
    KTools::Logger::Instance().Info("AutoGrowth (%s)", fileName.CStr());
    // Codes 0 and 1 have no wrapper to analyse with; refused before anything is stored.
    const std::unique_ptr<CodeWrapper> wrapper = CodeWrapper::Create(modelType);
    if (!wrapper) throw ExceptionBase(kUnsupportedModelType, String::Format("%d", modelType));
    // The run works on its own copy, which is also what gets recorded, so the caller's options
    // stay as given.
    const std::unique_ptr<AnalysisOptions> runOptions = options.Clone();

    if (recordingOn) {
        recorder.BeginCommand("AutoGrowth");
        recorder.AddWordArg(KParams::AutoGrowthKeyword(KParams::kAgModelType), ModelTypeName(modelType));
        recorder.AddArg(KParams::AutoGrowthKeyword(KParams::kAgCurStep), currentStep);
        recorder.AddFileArg(KParams::AutoGrowthKeyword(KParams::kAgFileName), fileName);
        RecordArgs(sif);
        RecordArgs(plan);
        RecordArgs(templates);
        RecordArgs(fits);
        // The wrapper records the options, since which of them matter depends on the analysis code
        // it stands for.
        wrapper->RecordOptions(runOptions.get(), &recorder);
        // A replay checks the fits only when the run did.
        if (!checkFit) recorder.AddArg(KParams::AutoGrowthKeyword(KParams::kAgCheckFit), false);
        recorder.EndCommand();
    }
    RefuseMisspeltNeeds(growthParams.get());
    // Without a model there is nothing to grow: an error as GrowCrack's, not a run that did
    // nothing and ended as if it had grown.
    if ((modelState & kStateMeshLoaded) == 0 || !model) throw ExceptionBase(kNoMeshData, String());

    // The core's own growth parameters are handed in and copied onto themselves, which
    // StoreGrowthInputs allows for; the other inputs come from the caller. The result is the
    // number of steps of the plan.
    const int steps = StoreGrowthInputs(sif, GrowthParamsToChange(), plan, templates, fits);
    // The name is copied out because the loop also receives the options object and could change it
    // while running.
    const String globalModelFile = runOptions->global_model;
    // Cleared before the loop, because the assignment below happens only when the loop returns. A
    // run ended by a cancel or a failed step then shows no stop reasons instead of those of the
    // run before.
    growthStopReasons = 0;
    // The failure of an earlier run holds until a run grows again.
    if (this->growthStatus == kGrowthFrontFailed) this->growthStatus = kGrowthNormal;
    // Every step's job and database stay this growth's until it ends, not the process's.
    const KTools::RunLockScope locks;
    try {
        // The parameter growthStatus, a handler, hides the member of the same name in this method.
        // The member status is therefore always written through this.
        growthStopReasons = AutoGrowthLoop(fileName, globalModelFile, *wrapper, *runOptions, currentStep, steps,
                                           status, growthStatus, checkFit);
    } catch (const CancelException&) {
        // The user's cancel from the growth window ends the run with what the last step left.
    } catch (const GrowthStepFailed&) {
        // The core holds the last completed step again: its reconstruction goes with it, and
        // the growth status says that the run failed.
        this->growthStatus = kGrowthFrontFailed;
        // Done here as well because the rethrow skips the call after the try block.
        RebuildGeomRecon();
        throw;
    }
    RebuildGeomRecon();
}

// Replaces the five stored input sets with copies and returns the number of steps of the new plan.
// The old objects are destroyed on the way, so pointers and references to them taken before the
// call must not be used after it.
int KELCore::StoreGrowthInputs(const SifCompParams& sif, const GrowthParams& growth, const GrowthPlan& plan,
                               const TemplateParams& templates, const List<FitFrontParams::FitData>& fits)
{
    sifCompParams = std::make_unique<SifCompParams>(sif);
    // The copy is made before the old parameters go, so the core's own may be passed.
    growthParams = std::make_unique<GrowthParams>(growth);
    // From here on the parameter growth may refer to the object just destroyed, when the caller
    // passed the core's own; nothing below reads it.
    modelState |= kStateGrowthParams;
    growthPlan = std::make_unique<GrowthPlan>(plan);
    templateParams = std::make_unique<TemplateParams>(templates);
    frontFitData = std::make_unique<List<FitFrontParams::FitData>>(fits);
    return growthPlan->numSteps;
}

// Sets growthStatus by one of three routes and prints it on request. A requested transition check
// goes before the growth type; otherwise subcritical growth is judged by the fatigue table and any
// other type is set to NORMAL.
void KELCore::CheckGrowthStatus(const String& fileName, int step, bool print, bool sxTransition,
                                double transitionLambda, bool debugPairsPlot)
{
    KTools::Logger::Instance().Info("CheckGrowthStatus");
    // Only arguments that differ from their defaults are recorded. A negative step is left out,
    // and the transition value is written only together with its flag.
    if (recordingOn) {
        recorder.BeginCommand("CheckGrowthStatus");
        if (!fileName.IsEmpty()) recorder.AddFileArg(KParams::GrowthStatusKeyword(KParams::kGsFileName), fileName);
        if (step >= 0) recorder.AddArg(KParams::GrowthStatusKeyword(KParams::kGsStep), step);
        if (print) recorder.AddArg(KParams::GrowthStatusKeyword(KParams::kGsPrint), true);
        if (sxTransition) {
            recorder.AddArg(KParams::GrowthStatusKeyword(KParams::kGsSxTransition), true);
            recorder.AddArg(KParams::GrowthStatusKeyword(KParams::kGsTranLambda), transitionLambda);
        }
        if (debugPairsPlot) recorder.AddArg(KParams::GrowthStatusKeyword(KParams::kGsDebugPairsPlot), true);
        recorder.EndCommand();
    }
    // The command is already recorded at this point, so a replay gives the same warning.
    if (!growthParams) {
        Warn("Set growth parameters before using CheckGrowthStatus");
        return;
    }
    if (sxTransition) {
        // Warns and leaves the status alone when no alternate growth model is defined.
        WriteSxGrowthStatus(fileName, step, transitionLambda);
    } else if (growthParams->growth_type == GrowthParams::GrowthType::SUBCRITICAL) {
        WriteFatigueStatusTable(fileName, step, debugPairsPlot ? 1 : 0);
    } else {
        // This overwrites whatever status was held, including the failure left by an automatic
        // growth run.
        Warn("Quasi-static growth is always NORMAL");
        growthStatus = kGrowthNormal;
    }
    // Reads the member after the branch has run. When the transition check left it alone, the
    // earlier status is printed.
    if (print) std::cout << "Growth Status: " << GrowthStatusWord(growthStatus) << '\n';
}

// Grows the crack by one step: SIFs of the current front, a constant-step plan, the fit check,
// then the remeshing. The order is fixed, since CheckFit takes the template parameters and fit
// settings stored just before it, and the remeshing takes the fitted fronts that CheckFit puts
// into the history.
void KELCore::GrowCrack(const SifCompParams& sif, const GrowthVariables& variables, const TemplateParams& templates,
                        const List<FitFrontParams::FitData>& fits, const String& fileName,
                        KELCoreStatusHandler* status, bool checkFit)
{
    WrapperSupport::TimerScope timer("Grow Crack", 1);
    KTools::Logger::Instance().Info("Grow Crack");
    // Comes before the recording, so a crack refused for its template leaves no command in the
    // record.
    CheckGrowthTemplate(templates);
    if (recordingOn) {
        recorder.BeginCommand("GrowCrack");
        RecordArgs(sif);
        RecordArgs(variables);
        RecordArgs(templates);
        RecordArgs(fits);
        // The extension is dropped because the step puts its own on the name: "run.crk" is
        // recorded as "run", and the fitted fronts go to "run.frt" in the run and in a replay.
        if (!fileName.IsEmpty())
            recorder.AddFileArg(KParams::GrowCrackKeyword(KParams::kGcFileName), fileName.StripExtension());
        if (!checkFit) recorder.AddArg(KParams::GrowCrackKeyword(KParams::kGcCheckFit), false);
        recorder.EndCommand();
    }
    RefuseMisspeltNeeds(growthParams.get());
    // The state bit and the pointer must both hold. The objects are dereferenced below without
    // another test.
    if ((modelState & kStateMeshLoaded) == 0 || !model) throw ExceptionBase(kNoMeshData, String());
    if ((modelState & kStateDisplacements) == 0 || !results) throw ExceptionBase(kNoDisplacements, String());

    sifCompParams = std::make_unique<SifCompParams>(sif);
    // Built beside the old variables and swapped in afterwards, because the steps given as 0 are
    // filled from the old ones.
    auto fresh = std::make_unique<GrowthVariables>(variables);
    if (growthVariables) {
        KeepEarlierStep(fresh->dist_step, growthVariables->dist_step);
        KeepEarlierStep(fresh->cycles_step, growthVariables->cycles_step);
        KeepEarlierStep(fresh->time_step, growthVariables->time_step);
        KeepEarlierStep(fresh->passes_step, growthVariables->passes_step);
    }
    growthVariables = std::move(fresh);
    modelState |= kStateGrowthParams;
    RunSifComputation(*model, *results, *sifCompParams, false);

    GrowthPlan& plan = GrowthPlanToChange();
    // The plan is turned into one constant step whose size follows the extension type. Without
    // growth parameters the type is DIST, so dist_step is used.
    plan.stepType = GrowthPlan::SCONST;
    const int extension = growthParams ? growthParams->extension_type : GrowthParams::ExtensionType::DIST;
    plan.constStepSize = extension == GrowthParams::ExtensionType::CYCLES ? growthVariables->cycles_step
                         : extension == GrowthParams::ExtensionType::TIME ? growthVariables->time_step
                                                                          : growthVariables->dist_step;

    // The new settings are stored only after RunSifComputation, which works with the template
    // parameters held at that moment. Stored earlier, the radii meant for the next front would be
    // used on the present one.
    frontFitData = std::make_unique<List<FitFrontParams::FitData>>(fits);
    templateParams = std::make_unique<TemplateParams>(templates);

    // The stored objects themselves are passed, so the corrections to fit settings, multipliers
    // and radii stay in the core for the remeshing. A false result, meaning that all fronts
    // stopped, ends the command with 180.
    if (!CheckFit(*model, *results, *sifCompParams, GrowthParamsToChange(), *growthVariables, *frontFitData, 0, checkFit))
        throw ExceptionBase(kFitFailed, String());
    if (!fileName.IsEmpty()) {
        // Written after the fit, which fills the history, and before the remeshing, so the fitted
        // fronts are on disk even if the remeshing fails.
        const String frtName = fileName.StripExtension() + ".frt";
        if (!WriteCrackPropagationFile(*crackGrowth, frtName)) throw BadFilename(frtName);
    }

    GrowAndRemesh(false, status, fileName);
    // A step whose insertion was cancelled made no new crack step to record.
    if ((modelState & kGrowthStepMeshed) != 0) UpdateStepRecord();
    // Runs whether or not a new step was meshed, so the reconstruction also matches the model
    // after a cancelled insertion.
    RebuildGeomRecon();
}

// Takes the new fronts from files instead of computing extensions. The points read are fitted,
// stored as the fit of the last step and remeshed. The fronts in the table are numbered from 1,
// those in the history from 0.
void KELCore::GrowCrackFromFile(const KTools::Dict<int, String>& frontFiles, const SifCompParams& sif,
                                const TemplateParams& templates, const List<FitFrontParams::FitData>& fits,
                                const String& saveFile, KELCoreStatusHandler* status)
{
    KTools::Logger::Instance().Info("Grow Crack From File");
    CheckGrowthTemplate(templates);
    if (recordingOn) {
        // In front order: the table's own order depends on how it was filled, and a replay
        // fills it from the record.
        std::vector<int> keys;
        for (auto e = frontFiles.Begin(); e.Valid(); e.Next()) keys.push_back(e.Key());
        std::sort(keys.begin(), keys.end());
        List<String> names;
        List<int> indices;
        // Both lists are filled in the same pass, so the name at a position always belongs to the
        // front index at that position.
        for (const int key : keys) {
            indices.Append(key);
            names.Append(*frontFiles.Lookup(key));
        }
        recorder.BeginCommand("GrowCrackFromFile");
        RecordArgs(sif);
        RecordArgs(templates);
        RecordArgs(fits);
        recorder.AddFileArg(KParams::GrowFromFileKeyword(KParams::kGfReadFiles), names);
        recorder.AddArg(KParams::GrowFromFileKeyword(KParams::kGfFrontIndices), indices);
        if (!saveFile.IsEmpty()) recorder.AddFileArg(KParams::GrowFromFileKeyword(KParams::kGfSaveFile), saveFile);
        recorder.EndCommand();
    }
    if ((modelState & kStateMeshLoaded) == 0 || !model) throw ExceptionBase(kNoMeshData, String());
    // Missing displacements only warn and return here, whereas GrowCrack throws 152 for them.
    // Nothing has been stored yet.
    if ((modelState & kStateDisplacements) == 0 || !results) {
        Warn("No SIFs for crack front; ReadCrackGrowth requires SIFs");
        return;
    }
    sifCompParams = std::make_unique<SifCompParams>(sif);
    RunSifComputation(*model, *results, *sifCompParams, false);

    // Every file must open before any is read.
    for (auto e = frontFiles.Begin(); e.Valid(); e.Next()) {
        std::ifstream in;
        OpenInputFile(in, e.Value());
    }
    FrontFileData read;
    ReadFrontFiles(read, frontFiles);
    // The three tables are keyed by front number, and a front may be absent from any of them. Each
    // lookup below is therefore tested on its own.
    FrontFileData::FrontDict oldRead, newRead;
    KTools::Dict<int, bool> closedRead;
    GetFrontLists(read, oldRead, newRead, closedRead);
    if (!crackGrowth || crackGrowth->steps.Count() == 0) {
        Warn("No current crack growth data");
        return;
    }

    // Per front of the last step (files number them from 1): the points read, else its own
    // points, which then do not move.
    const CrackStep& last = crackGrowth->steps[-1];
    List<List<KTools::Vec3D>> newLists, oldLists;
    List<bool> closed, notRead;
    for (int k = 1; k <= last.fronts.Count(); ++k) {
        List<KTools::Vec3D> points;
        const bool given = newRead.Lookup(k) != nullptr;
        if (given) {
            points = *newRead.Lookup(k);
        } else {
            for (const FrontPoint& p : last.fronts[k - 1].points) points.Append(p.Coord);
        }
        // Old points are added only when the files give them, so oldLists can end up shorter than
        // newLists and its positions then no longer match the fronts.
        if (const List<KTools::Vec3D>* old = oldRead.Lookup(k)) oldLists.Append(*old);
        const bool* readClosed = closedRead.Lookup(k);
        // Used when the files do not say whether the front is closed. The comparison is exact, so
        // only an end point repeated with identical coordinates makes a loop.
        const bool ends = points.Count() > 1 && points[0].x == points[-1].x && points[0].y == points[-1].y &&
                          points[0].z == points[-1].z;
        closed.Append(readClosed != nullptr ? *readClosed : ends);
        notRead.Append(!given);
        newLists.Append(points);
    }

    const std::unique_ptr<FlawFront> fitter = MakeFlawFront();
    const std::unique_ptr<KTools::SearchTreeSpline> tree = MakeBoundarySearchTree();
    fitter->SetSurfaceTree(tree.get());
    fitter->refLength = std::sqrt(flawGeometry->MeanPatchArea() / 100.0);
    // Equal counts mean that each front had old points, and only then do the two lists pair up by
    // index. With three new fronts and two old ones the old points are left out altogether.
    if (oldLists.Count() == newLists.Count())
        fitter->SetFronts(oldLists, newLists);
    else
        fitter->SetNewFronts(newLists);
    // Has the same order and length as newLists; true marks a front that kept its own points.
    fitter->unchangedFronts = notRead;
    frontFitData = std::make_unique<List<FitFrontParams::FitData>>(fits);
    templateParams = std::make_unique<TemplateParams>(templates);
    if (templates.radius_type == TemplateParams::ABSOLUTE && templates.radii.Count() > 0)
        fitter->templateRadius = templates.radii[0];

    // A padded copy for the fitter, which gets one entry per front. The settings stored in the
    // core remain those the caller gave.
    List<FitFrontParams::FitData> fitting = fits;
    while (fitting.Count() < newLists.Count()) fitting.Append(FitFrontParams::FitData());
    List<List<KTools::Vec3D>> fitNew, fitOld;
    List<List<double>> fitExt;
    // A fit that fails has no fronts to grow to.
    if (fitter->FitFrontPoints(fitting, closed, fitNew, fitOld, fitExt, true)) throw ExceptionBase(kFitFailed, String());
    // A front that was not read must not grow, whatever extension the fit found between its
    // points.
    for (int k = 0; k < notRead.Count() && k < fitExt.Count(); ++k)
        if (notRead[k])
            for (double& e : fitExt[k]) e = 0.0;

    const int step = crackGrowth->steps.Count() - 1;
    crackGrowth->EnsureFront(step, 0);
    // The count is read again after EnsureFront, so a front added by that call is covered as well.
    for (int j = 0; j < crackGrowth->steps[step].fronts.Count(); ++j) {
        // A front without a result gets empty lists, which clears fit data left from an earlier
        // attempt. CheckFit differs here: it leaves such a front untouched.
        crackGrowth->SetFitFront(step, j, j < fitNew.Count() ? fitNew[j] : List<KTools::Vec3D>());
        crackGrowth->SetFitOldFront(step, j, j < fitOld.Count() ? fitOld[j] : List<KTools::Vec3D>());
        crackGrowth->SetFitExtensions(step, j, j < fitExt.Count() ? fitExt[j] : List<double>());
        crackGrowth->SetFitData(step, j, j < fits.Count() ? fits[j] : FitFrontParams::FitData());
    }

    GrowAndRemesh(true, status, saveFile);
    RebuildGeomRecon();
}

// Computes the step extensions and lets GrowMerge decide whether fronts join. Only when it
// succeeds are the fronts renumbered and the model remeshed; otherwise the command ends with the
// reconstruction alone. Unlike GrowCrack, it takes the growth variables exactly as given, so a
// step of 0 is not filled from the one before.
void KELCore::GrowMergeCrack(const SifCompParams& sif, const GrowthVariables& variables,
                             const TemplateParams& templates, const List<FitFrontParams::FitData>& fits,
                             const String& fileName, KELCoreStatusHandler* status)
{
    KTools::Logger::Instance().Info("Grow and Merge Cracks");
    CheckGrowthTemplate(templates);
    if (recordingOn) {
        recorder.BeginCommand("GrowMergeCrack");
        RecordArgs(sif);
        RecordArgs(variables);
        RecordArgs(templates);
        RecordArgs(fits);
        if (!fileName.IsEmpty())
            recorder.AddFileArg(KParams::GrowMergeKeyword(KParams::kGmFileName), fileName.StripExtension());
        recorder.EndCommand();
    }
    if ((modelState & kStateMeshLoaded) == 0 || !model) throw ExceptionBase(kNoMeshData, String());
    if ((modelState & kStateDisplacements) == 0 || !results) throw ExceptionBase(kNoDisplacements, String());

    sifCompParams = std::make_unique<SifCompParams>(sif);
    growthVariables = std::make_unique<GrowthVariables>(variables);
    modelState |= kStateGrowthParams;
    RunSifComputation(*model, *results, *sifCompParams, false);

    GrowthPlan& plan = GrowthPlanToChange();
    const int extension = growthParams ? growthParams->extension_type : GrowthParams::ExtensionType::DIST;
    // Points into the growth variables stored above, so it has to be taken after they are
    // replaced. An extension type outside these four gives null and leaves the plan as it was.
    const double* step = extension == GrowthParams::ExtensionType::DIST     ? &growthVariables->dist_step
                         : extension == GrowthParams::ExtensionType::CYCLES ? &growthVariables->cycles_step
                         : extension == GrowthParams::ExtensionType::TIME   ? &growthVariables->time_step
                         : extension == GrowthParams::ExtensionType::PASSES ? &growthVariables->passes_step
                                                                            : nullptr;
    if (step != nullptr) {
        plan.stepType = GrowthPlan::SCONST;
        plan.constStepSize = *step;
    }
    frontFitData = std::make_unique<List<FitFrontParams::FitData>>(fits);
    templateParams = std::make_unique<TemplateParams>(templates);
    ComputeStepExtensions(*model, *results, *sifCompParams, GrowthParamsToChange(), *growthVariables, 1);

    if (!fileName.IsEmpty()) {
        // Both refusals must come before the stream is opened, because opening it for output
        // already empties an existing file.
        RefuseWritingOverTheModel(fileName.StripExtension() + ".crk");
        RefuseWritingOverTheCase(fileName.StripExtension() + ".crk");
        std::ofstream crk((fileName.StripExtension() + ".crk").CStr());
        if (!crk) throw BadFilename(fileName, errno);
    }

    // The merge record with the smoothing of the first front's fit.
    const FitFrontParams::FitData first = fits.Count() > 0 ? fits[0] : FitFrontParams::FitData();
    // One record serves all fronts. Extrapolation and discarding come from the start values of the
    // first entry; its end values are not used.
    GrowMergeData merge;
    merge.smoothType = first.fitType;
    merge.polyOrder = first.polyOrder;
    merge.extrapolatePercent = first.extrapolateStart;
    merge.discardCount = first.discardStart;
    const std::unique_ptr<FlawFront> fitter = MakeFlawFront();
    const std::unique_ptr<KTools::SearchTreeSpline> tree = MakeBoundarySearchTree();
    fitter->SetSurfaceTree(tree.get());
    fitter->refLength = std::sqrt(flawGeometry->MeanPatchArea() / 100.0);
    if (templates.radius_type == TemplateParams::ABSOLUTE && templates.radii.Count() > 0)
        fitter->templateRadius = templates.radii[0];
    // The record only borrows the fitter, which this function owns and keeps alive through the
    // merge and the remeshing.
    merge.fitter = fitter.get();
    // A front without a multiplier grows by its full extension; the merge needs one per front.
    List<double> multipliers = growthVariables->front_mult;
    while (multipliers.Count() < fitter->newPoints.Count()) multipliers.Append(1.0);

    // The .frt file is written only for a merge that succeeded, and before the remeshing.
    if (GrowMerge::GrowMergeFronts(merge, multipliers)) {
        if (!fileName.IsEmpty()) {
            const String frtName = fileName.StripExtension() + ".frt";
            if (!WriteCrackPropagationFile(*crackGrowth, frtName)) throw BadFilename(frtName);
        }
        // The merging fronts become the one of the smallest index; the fronts kept are numbered
        // anew in their order.
        int smallest = -1;
        // Stays -1 when no front merged. The lookup below then finds nothing and the map holds
        // just the fronts kept.
        for (const int f : merge.mergedFronts)
            if (smallest < 0 || f < smallest) smallest = f;
        const auto merging = [&merge](int f) {
            for (const int g : merge.mergedFronts)
                if (g == f) return true;
            return false;
        };
        int next = 0;
        // Of four fronts with 0 and 2 merging, this pass maps 0 to 0, 1 to 1 and 3 to 2. The pass
        // below then sends 2 to 0, so every old front has a new number and the numbers have no
        // gap.
        for (int f = 0; f < flawGeometry->fronts.Count(); ++f)
            if (!merging(f) || f == smallest) merge.frontIndexMap.Insert(f, next++);
        if (const int* target = merge.frontIndexMap.Lookup(smallest)) {
            // The value is copied out because the inserts below go into the same map and may move
            // the entry the pointer refers to.
            const int slot = *target;
            for (const int f : merge.mergedFronts)
                if (f != smallest) merge.frontIndexMap.Insert(f, slot);
        }
        GrowMergeAndRemesh(merge, status, templateParams->radii, fileName);
        if ((modelState & kGrowthStepMeshed) != 0) UpdateStepRecord();
    }
    RebuildGeomRecon();
}

// Writes the growth parameters and the SIFs and temperatures of one front point. The section lines
// are written in every case, so a missing point or missing parameters leave empty sections and not
// a shorter file.
void KELCore::DebugDumpGrowthData(const String& fileName, int crackStep, int front, int point)
{
    // The stream below empties an existing file as it opens, so these refusals have to come first.
    RefuseWritingOverTheModel(fileName);
    RefuseWritingOverTheCase(fileName);
    std::ofstream out(fileName.CStr());
    // A dump that cannot be opened is reported on the error stream and does not interrupt the
    // growth with an exception.
    if (!out) {
        std::cerr << "Cannot open debug dump file (" << fileName.CStr() << ")" << std::endl;
        return;
    }
    // Keeps the decimal point and leaves out digit grouping, whatever global locale the process
    // has set.
    out.imbue(std::locale::classic());
    out << "begin growth data:\n";
    out << "    begin growth params:\n";
    if (growthParams) growthParams->Write(out, "        ");
    out << "    end growth params:\n";

    // The point, each index counting from the end when negative; none when out of range.
    const FrontPoint* p = nullptr;
    // With three entries the indices -3 to 2 are accepted and -1 is the last; with none, no index
    // is.
    const auto inRange = [](int i, int count) { return i >= -count && i < count; };
    if (crackGrowth && inRange(crackStep, crackGrowth->steps.Count())) {
        const CrackStep& s = crackGrowth->steps[crackStep];
        if (inRange(front, s.fronts.Count())) {
            const CrackFront& f = s.fronts[front];
            if (inRange(point, f.points.Count())) p = &f.points[point];
        }
    }
    out << "    begin sifs\n";
    out << "       ";
    if (p)
        for (const KTools::Vec3D& k : p->Ks) out << ' ' << k.x << ' ' << k.y << ' ' << k.z;
    out << "\n    end sifs\n";
    out << "    begin temps\n";
    out << "       ";
    if (p)
        for (const double t : p->Temp) out << ' ' << t;
    out << "\n    end temps\n";
    out << "end growth data:\n";
}

// Empties the point lists of one step and keeps its fronts and their other data. A negative index
// counts from the end, and one out of range does nothing.
void KELCore::ClearStepFrontPoints(int crackStep)
{
    if (!crackGrowth || crackGrowth->steps.Count() == 0) return;
    const int count = crackGrowth->steps.Count();
    if (crackStep < -count || crackStep >= count) return;
    for (CrackFront& f : crackGrowth->steps[crackStep].fronts) f.points.Clear();
}

// ----- State queries -----

int KELCore::GetNoCrackRegions(KTools::Set<int>& regions)
{
    // The caller's set is emptied first, so the result holds only the core's regions. A region
    // listed twice counts once: 4, 4 and 7 give 2.
    regions.Clear();
    for (int i = 0; i < noCrackRegions.Count(); ++i) regions.Insert(noCrackRegions[i]);
    return regions.Count();
}

// Asks the cheap questions first: the value in the model answers yes on its own, even without
// results. The results are searched only when the SIF parameters ask for crack face contact.
bool KELCore::HasCrackFaceContact() const
{
    if (!model) return false;
    if (model->modelValues.Contains(String("crack_face_contact"))) return true;
    if (!sifCompParams || !sifCompParams->do_crack_face_contact || !results) return false;
    const int steps = model->loadSteps.Count();
    for (auto it = model->nodeSets.Begin(); it.Valid(); it.Next()) {
        // Only the node sets of the front template are searched, told by the prefix of their
        // names, so contact elsewhere in the model does not count.
        if (!KTools::FemModel::HasSetNamePrefix(it.Value().name, KTools::FemModel::kFrontTempNodesPrefix)) continue;
        List<int> nodes;
        it.Value().GetNodeIds(nodes, false);
        // One contact pressure at one node in one load step is enough and ends the search. A model
        // without load steps finds none.
        for (int n = 0; n < nodes.Count(); ++n)
            for (int ls = 0; ls < steps; ++ls)
                if (results->HasResult(nodes[n], 0, KTools::FemResults::kContactPressure, KTools::ResultsId{ls, -1}))
                    return true;
    }
    return false;
}

// Tractions stored in the core or the value in the model are each enough, but without a model the
// answer is no even when tractions are stored.
bool KELCore::HasCrackFaceTraction() const
{
    if (!model) return false;
    if (crackTractions && crackTractions->tractions.Count() > 0) return true;
    return model->modelValues.Contains(String("crack_face_traction"));
}

// Without results the answer is false; otherwise it depends on point stresses being held per
// element group.
bool KELCore::HasElasticPlasticJData() const
{
    return results && results->HasResultType(KTools::FemResults::kPointStress, KTools::FemResults::kElemGroup);
}

// The reads of the growth front: what the core holds, as it holds it.
const CrackGrowth* KELCore::CrackHistory() const { return crackGrowth.get(); }

// A reference to the core's own member: it shows later changes and must not outlive the core.
const IntegrationResults& KELCore::LastIntegration() const { return lastIntegration; }

int KELCore::GrowthStatus() const { return growthStatus; }

// Null until parameters are set. Storing new growth inputs destroys the object pointed to, so the
// pointer should be fetched again after a growth command.
const GrowthParams* KELCore::StoredGrowthParams() const { return growthParams.get(); }

// Null until variables are set, and replaced as a whole by GrowCrack and GrowMergeCrack, so it
// must not be kept across those calls.
const GrowthVariables* KELCore::StoredGrowthVariables() const { return growthVariables.get(); }

const HistorySummary& KELCore::StoredHistorySummary() const { return historySummary; }

}  // namespace KCore
