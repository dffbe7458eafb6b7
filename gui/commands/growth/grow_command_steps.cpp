/*
 * Prepares and carries out a crack growth step for the GUI on top of the state that the core
 * holds. The preparing functions hand their results back through reference parameters and answer
 * false when the command should stop, so a caller has to test each answer before using the
 * outputs. MakeSureOfSifs fetches the growth history, which CheckLoadSteps and
 * MakeSureOfGrowthParams then take as an argument. RunGrowthStep copies the core's records, calls
 * the supplied function under a progress window, and judges success by a bit in the core's state
 * word rather than by a return value. If that bit is missing, the copies go back into the core.
 */
#include "gui/commands/growth/grow_command_steps.hpp"

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "core/app/exception_messages.hpp"
#include "core/app/state/analysis_front.hpp"
#include "core/app/state/growth_front.hpp"
#include "core/app/state/insert_front.hpp"
#include "core/app/state/model_front.hpp"
#include "core/app/state/settings_front.hpp"
#include "core/app/state/fracture_front.hpp"
#include "flaws/shapes/flaw_geometry.hpp"
#include "flaws/recon/geom_recon.hpp"
#include "gui/app/compute_sifs_dialog.hpp"
#include "gui/app/kel_main_window.hpp"
#include "gui/app/kelvane_object.hpp"
#include "gui/commands/growth/grow_wizards.hpp"
#include "gui/command_logic/grow_step_setup.hpp"
#include "gui/commands/base/progress_status.hpp"
#include "gui/kit/dialogs/ask_file.hpp"
#include "gui/kit/plots/kel_canvas.hpp"
#include "gui/kit/dialogs/kel_message_box.hpp"
#include "gui/prefs/kel_view_opt_panel.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/results/fem_results.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "ktools/spatial/search_tree_spline.hpp"
#include "mesh_common/template_params.hpp"
#include "records/base/analysis_meta.hpp"
#include "records/base/load_step_map.hpp"
#include "records/base/sif_comp_params.hpp"
#include "records/growth/growth_params.hpp"
#include "records/growth/growth_variables.hpp"
#include "records/history/crack_growth.hpp"
#include "records/views/view_mngr_base.hpp"

namespace KelCmd {

namespace {

using KCore::KELCore;

// The core's model, flaw (and results) as they were before the step, and its state word.
struct StepBackup {
    // Copies the records themselves, not the core's pointers, so a step that changes or replaces
    // them cannot touch the backup. A record the core does not have stays null here, and the
    // restore in RunGrowthStep then skips it.
    StepBackup(const KELCore& core, bool withResults)
        : model(KCore::ModelFrontOf(core).CurrentModel()
                    ? std::make_unique<KTools::FemModel>(*KCore::ModelFrontOf(core).CurrentModel())
                    : nullptr),
          flaw(KCore::InsertFrontOf(core).CurrentFlaw()
                   ? std::make_unique<FlawGeometry>(*KCore::InsertFrontOf(core).CurrentFlaw())
                   : nullptr),
          results(withResults && KCore::ModelFrontOf(core).CurrentResults()
                      ? std::make_unique<KTools::FemResults>(*KCore::ModelFrontOf(core).CurrentResults())
                      : nullptr),
          state(KCore::ModelFrontOf(core).ModelState())
    {
    }
    std::unique_ptr<KTools::FemModel> model;
    std::unique_ptr<FlawGeometry> flaw;
    std::unique_ptr<KTools::FemResults> results;
    // Taken whole; which bits go back after a failure is decided by
    // RestoreStateAfterFailedGrowthStep.
    std::int32_t state;
};

}  // namespace

int StoreGrowthModelUnits(KELCore& core, int units)
{
    const int coreUnits = static_cast<int>(KCore::SettingsFrontOf(core).FemUnits().code);
    // When both codes are 0 there is nothing to switch to, so units stay 0 and no warning is
    // logged.
    if (units == 0 && coreUnits != 0) {
        units = coreUnits;
        KTools::Logger::Instance().Warning(
            "%s", KTools::Translate("Unknown growth model units automatically switched to FEM units"));
    }
    units = WithCoreUpperUnits(units, coreUnits);
    // Units are written to the core only on a real difference. With units 0 and a core code of 5,
    // units become 5 above, equal the core's, and SetUnits is not called.
    if (units != coreUnits) KCore::SettingsFrontOf(core).SetUnits(units);
    return units;
}

FX::FXuint GrowthBox(MessageKind kind, FX::FXWindow* owner, const char* title, const char* text, FX::FXuint buttons)
{
    // The answer is compared with KELMessageBox's ID_CLICKED values, not with the FX::MBOX flags
    // that choose the buttons.
    return UiPrompter::Current().Message(kind, owner, KTools::Translate(title), FX::FXString(KTools::Translate(text)),
                                         buttons);
}

bool NewestStepHasSifs(const CrackGrowth* growth)
{
    // Null and empty histories count as having no SIFs, so callers may pass the fetched pointer
    // unchecked.
    if (growth == nullptr || growth->steps.Count() == 0) return false;
    const CrackStep& step = growth->steps[growth->steps.Count() - 1];
    if (step.fronts.Count() == 0 || step.fronts[0].points.Count() == 0) return false;
    // Only the first point of the first front is looked at; it stands for the whole step, and
    // other points or fronts without values go unnoticed.
    return (step.fronts[0].points[0].mask & FrontPoint::kKs) != 0;
}

void ChooseSifOptions(KelvaneObject& app, SifCompParams& sif)
{
    // The silent counterpart of AskSifOptions: no dialog opens, so it suits the case where SIFs
    // already exist and nothing has to be computed.
    if ((KCore::ModelFrontOf(*app.core).ModelState() & KCore::kStateSifParams) != 0)
        sif = KCore::FractureFrontOf(*app.core).GetSifCompParams();
    else app.DefaultSifOptions(sif);
}

bool AskSifOptions(KelvaneObject& app, SifCompParams& sif)
{
    KELCore& core = *app.core;
    if ((KCore::ModelFrontOf(core).ModelState() & KCore::kStateSifParams) != 0) {
        sif = KCore::FractureFrontOf(core).GetSifCompParams();
        return true;
    }
    // The defaults go in first because the dialog edits the same object; after Cancel, sif may
    // therefore no longer hold what the caller passed in.
    app.DefaultSifOptions(sif);
    return RunComputeSifsDialog(app.mainWindow, sif, KCore::InsertFrontOf(core).StoredTemplates());
}

void ComputeNewestSifs(KelvaneObject& app, SifCompParams& sif)
{
    sif.do_epj = false;
    KCore::FractureFrontOf(*app.core).ComputeSif(sif, true);
}

bool ComputeMissingSifs(KelvaneObject& app)
{
    SifCompParams options;
    if (!AskSifOptions(app, options)) return false;
    try {
        // Only the library's own exceptions are turned into an error box and false; any other
        // exception travels on to the caller.
        ComputeNewestSifs(app, options);
    } catch (const KTools::ExceptBase& error) {
        app.ShowError(error);
        return false;
    }
    return true;
}

void OfferToSaveGrowthParams(KelvaneObject& app, const GrowthParams& params)
{
    // Every answer other than Yes leaves without writing, and so does a cancelled file dialog
    // below. Neither is reported to the caller, since saving is optional.
    if (GrowthBox(MessageKind::Question, app.mainWindow, "Save Parameters", "Save growth parameters to a file?",
                  FX::MBOX_YES_NO) != KELMessageBox::ID_CLICKED_YES)
        return;
    std::ofstream out;
    KTools::String path;
    if (!AskSaveFile(app.mainWindow, "txt", KTools::Translate("growth parameters"), out, path)) return;
    std::ostringstream text;
    params.Write(text, "");
    WriteWholeFile(app, out, path, text.str());
}

bool WriteWholeFile(KelvaneObject& app, std::ofstream& out, const KTools::String& path, const std::string& text)
{
    // The stream state is not tested here; FinishWrite judges the outcome and its answer is passed
    // on.
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    return FinishWrite(app.mainWindow, out, path);
}

bool MakeSureOfSifs(KelvaneObject& app, CrackGrowth*& growth, SifCompParams& sif)
{
    KELCore* core = app.core;
    KELMainWindow* window = app.mainWindow;
    growth = app.CrackGrowthForChange();
    // Done before the SIF check, so the map is rebuilt even when the newest step already has its
    // SIFs.
    KCore::AnalysisFrontOf(*core).RebuildLoadStepMap();

    if (NewestStepHasSifs(growth)) {
        ChooseSifOptions(app, sif);
        return true;
    }
    if (!AskSifOptions(app, sif)) return false;
    const TemplateParams* templates = KCore::InsertFrontOf(*core).StoredTemplates();
    // Reached only when SIFs are missing and the options were accepted. Collapsed bricks pass if
    // the front is constrained, and without stored templates the test is skipped.
    if (templates != nullptr && templates->front_elem_type == TemplateParams::COLLAPSED_BRICK &&
        !templates->constrained_front) {
        GrowthBox(MessageKind::Information, window, "SIFs cannot be computed",
                  "SIFs cannot be computed \nwith 'blunt' brick elements.", FX::MBOX_OK);
        return false;
    }
    try {
        ComputeNewestSifs(app, sif);
    } catch (const KTools::ExceptBase&) {
        GrowthBox(MessageKind::Information, window, "No SIFs", "SIFs could not be computed.", FX::MBOX_OK_CANCEL);
        return false;
    }
    // The history is fetched again after the computation, so that the check and the caller work
    // with the current one rather than the pointer taken at the start.
    growth = app.CrackGrowthForChange();
    if (!NewestStepHasSifs(growth)) {
        GrowthBox(MessageKind::Information, window, "No SIFs", "Growth cannot be computed.", FX::MBOX_OK_CANCEL);
        return false;
    }
    return true;
}

bool CheckLoadSteps(KelvaneObject& app, const CrackGrowth& growth, int& loadSteps)
{
    // A negative count marks disagreeing steps, and its size is the number to go on with: -3
    // brings up the warning, and Yes turns it into 3. Zero passes without a question. After a
    // refusal loadSteps stays negative and must not be used.
    loadSteps = growth.LoadStepCountCheck();
    if (loadSteps >= 0) return true;
    if (GrowthBox(MessageKind::Warning, app.mainWindow, "Inconsistent loads",
                  "Inconsistent number of load steps/substeps amoung crack steps.\nComputed crack growth will "
                  "probably be invalid. \nContinue ?",
                  FX::MBOX_YES_NO) != KELMessageBox::ID_CLICKED_YES)
        return false;
    loadSteps = -loadSteps;
    return true;
}

bool MakeSureOfGrowthParams(KelvaneObject& app, const CrackGrowth* growth, GrowthParams& params,
                            GrowthVariables& variables)
{
    KELCore* core = app.core;
    bool complete = false;
    // Stored parameters that turn out incomplete remain in params and become the wizard's starting
    // values. The variables are copied here only; the wizard path leaves them as they are.
    if ((KCore::ModelFrontOf(*core).ModelState() & KCore::kStateGrowthParams) != 0) {
        KCore::GrowthFrontOf(*core).KeepGrowthParams();
        params = KCore::GrowthFrontOf(*core).GetGrowthParams();
        variables = KCore::GrowthFrontOf(*core).GetGrowthVariables();
        complete = GrowthParamsComplete(params);
    }
    if (complete) return true;
    const int coreUnits = static_cast<int>(KCore::SettingsFrontOf(*core).FemUnits().code);
    const int analysisType =
        KCore::ModelFrontOf(*core).StaticMeta() ? KCore::ModelFrontOf(*core).StaticMeta()->analType : 0;
    // Called before the map is read, since the reference taken next points into the core's own
    // record. The wizard gets the address of that record, while params gets a separate copy that
    // it owns.
    KCore::AnalysisFrontOf(*core).KeepLoadStepMap();
    const LoadStepMap& map = KCore::AnalysisFrontOf(*core).GetLoadStepMap();
    GrowthParamWizard wizard(app.mainWindow, app.availableCodes, analysisType, growth, &map, false, true);
    params.load_step_map = std::make_unique<LoadStepMap>(map);
    params.fem_units = coreUnits;
    wizard.SetGrowthParams(params);
    if (!RunGrowthParamWizard(wizard)) return false;
    wizard.GetGrowthParams(params);
    // The wizard may have returned other units, so the core's upper bits are merged in again after
    // reading its values.
    params.fem_units = WithCoreUpperUnits(params.fem_units, coreUnits);
    if (params.saved_file_name.IsEmpty()) OfferToSaveGrowthParams(app, params);
    return true;
}

// The tree stays null when the model has no reconstruction, and context.surfaceTree is then null
// too.
GrowthFitting::GrowthFitting(KELCore& core, const FlawGeometry& flaw, const TemplateParams& templates)
    : surfaceTree_(KCore::ModelFrontOf(core).ModelRecon()
                       ? KCore::InsertFrontOf(core).BuildSurfaceSearchTree(*KCore::ModelFrontOf(core).ModelRecon())
                       : nullptr)
{
    // A borrowed pointer: it is valid only while this object lives, so a copy of context must not
    // outlast it.
    context.surfaceTree = surfaceTree_.get();
    // The square root turns a mean area into a length: a mean patch area of 4 gives a size of 2
    // and a tolerance of 0.02.
    context.lengthTolerance = std::sqrt(flaw.MeanPatchArea()) / 100.0;
    if (templates.radius_type == TemplateParams::ABSOLUTE && templates.radii.Count() > 0)
        context.templateRadius = templates.radii[0];
}

// Defined here because the header only forward-declares SearchTreeSpline, and unique_ptr needs the
// complete type to delete it.
GrowthFitting::~GrowthFitting() = default;

GrowthWizardInputs LoadGrowthWizardInputs(KELCore& core)
{
    GrowthWizardInputs inputs;
    inputs.fits = KCore::GrowthFrontOf(core).GetFitDataList();
    inputs.mesh = KCore::InsertFrontOf(core).MeshingParameters();
    inputs.units = static_cast<int>(KCore::SettingsFrontOf(core).FemUnits().code);
    KCore::FractureFrontOf(core).GetFrontNodeLists(inputs.closed);
    return inputs;
}

ViewCameraSet CurrentViewRecord(KELMainWindow* window)
{
    ViewCameraSet view;
    if (window->Canvas() != nullptr && window->Canvas()->GetViewController() != nullptr &&
        window->Canvas()->GetViewController()->GetViewRecord() != nullptr)
        view = *window->Canvas()->GetViewController()->GetViewRecord();
    return view;
}

void RemakeCrackViews(KelvaneObject& app)
{
    KELViewOptPanel* side = app.mainWindow != nullptr ? app.mainWindow->SidePanel() : nullptr;
    const bool perspective = side != nullptr ? side->GetCamera().perspective : true;
    // The crack view the main view shows, if it shows one: it is to follow the crack as grown,
    // as the view of that name does, rather than stay on the crack as it was.
    ViewMngrBase& views = ViewMngrBase::Instance();
    // The closing bracket is left out on purpose of the match: any view name that begins with this
    // translated text counts as a crack view, whatever follows.
    const std::string crackHead = std::string("(") + KTools::Translate("crack");
    KTools::String shown;
    if (side != nullptr) {
        KTools::List<KTools::String> names;
        views.GetViewNames(names);
        const KELView::Camera current = side->GetCamera();
        // Stops at the first crack view whose camera equals the main view's. This has to happen
        // before the views are remade, as their old cameras are what the main view is compared
        // with.
        for (int i = 0; i < names.Count() && shown.IsEmpty(); ++i) {
            KELView::Camera camera;
            if (std::string(names[i].CStr()).rfind(crackHead, 0) == 0 && views.GetViewCamera(names[i], camera) &&
                camera == current)
                shown = names[i];
        }
    }
    app.MakeCrackNamedViews(perspective);
    KELView::Camera grown;
    // A name in shown implies a side panel, so side needs no null check here.
    if (!shown.IsEmpty() && views.GetViewCamera(shown, grown)) side->SetCamera(grown);
}

KTools::String AskFlawFile(FX::FXWindow* owner, bool wanted)
{
    if (!wanted) return {};
    std::ofstream out;
    KTools::String path;
    if (!AskSaveFile(owner, "crk", KTools::Translate("Flaw definition"), out, path)) return {};
    // Nothing is written: the file is left empty and only its path is handed on.
    out.close();
    return path;
}

bool RunGrowthStep(KelvaneObject& app, const GrowthStepRoad& road,
                   const std::function<void(KCore::KELCoreStatusHandler*)>& grow,
                   const std::function<void()>& afterRebuild)
{
    KELCore* core = app.core;
    KELMainWindow* window = app.mainWindow;
    GrowStatus status(window);
    window->SetStatusText(KTools::Translate(road.statusText));
    StepBackup backup(*core, road.withResults);
    // Only a remesh that the core reports finished counts as a step made.
    KCore::GrowthFrontOf(*core).ClearGrowthStepMeshed();
    // Clears the bit again, so that an exception thrown after the core had reported the mesh still
    // leads to the restore below.
    auto failed = [&] {
        status.Hide();
        KCore::GrowthFrontOf(*core).ClearGrowthStepMeshed();
    };
    try {
        grow(&status);
    } catch (const KTools::ExceptBase& error) {
        failed();
        app.ShowError(error);
    } catch (const KelvaneObject::CancelException&) {
        // A cancel, from the application or from the core, shows no error text of its own, but
        // still ends in the general failure box.
        failed();
    } catch (const KCore::CancelException&) {
        failed();
    } catch (const std::exception& error) {
        failed();
        app.ShowError(error.what());
    }

    // This also catches a grow call that returned normally without producing a mesh.
    if ((KCore::ModelFrontOf(*core).ModelState() & KCore::kGrowthStepMeshed) != 0) {
        app.RebuildDisplay();
        RemakeCrackViews(app);
        // Runs after the display and views are remade but before the results are discarded, so the
        // callback must not count on results staying afterwards.
        if (afterRebuild) afterRebuild();
        KCore::ModelFrontOf(*core).DiscardResults();
        window->ClearStatusText();
        app.UpdateWindowTitle();
        return true;
    }
    if (backup.model) KCore::ModelFrontOf(*core).SetFemModel(*backup.model);
    if (backup.flaw) KCore::InsertFrontOf(*core).SetFlawGeometry(*backup.flaw);
    if (road.withResults && backup.results) KCore::ModelFrontOf(*core).SetFemResults(*backup.results);
    KCore::GrowthFrontOf(*core).ClearLastStepResults();
    // The state word is handled last, after the records are set back and the last step's results
    // cleared.
    KCore::GrowthFrontOf(*core).RestoreStateAfterFailedGrowthStep(road.withResults, backup.state);
    window->ClearStatusText();
    GrowthBox(MessageKind::Information, window, "Crack growth failed!",
              "You can try again with different growth or fitting settings.", FX::MBOX_OK_CANCEL);
    return false;
}

}  // namespace KelCmd
