#include "gui/commands/sif_results/result_window_steps.hpp"

#include "core/app/exception_messages.hpp"
#include "records/base/file_read_error.hpp"
#include "core/app/state/analysis_front.hpp"
#include "core/app/state/insert_front.hpp"
#include "core/app/state/model_front.hpp"
#include "core/app/state/fracture_front.hpp"
#include "display/display_object.hpp"
#include "gui/app/compute_sifs_dialog.hpp"
#include "gui/command_logic/sif_options.hpp"
#include "gui/commands/sif_results/sif_result_commands.hpp"
#include "mesh_common/template_params.hpp"
#include "records/base/sif_comp_params.hpp"
#include "records/history/crack_growth.hpp"

namespace KelCmd {

namespace {

// The options missing SIFs are computed with: the core's stored ones, or those `start` gives as
// the user adjusts them in "Compute SIFs". False on Cancel.
bool GrowthStepSifOptions(KelvaneObject& app, SifStart start, SifCompParams& options)
{
    KCore::KELCore& core = *app.core;
    options = start == SifStart::kModelDefaults ? KelLogic::StartingSifOptions(core) : SifCompParams();
    if ((KCore::ModelFrontOf(core).ModelState() & KCore::kStateSifParams) != 0) {
        options = KCore::FractureFrontOf(core).GetSifCompParams();
        return true;
    }
    return RunComputeSifsDialog(app.mainWindow, options, KCore::InsertFrontOf(core).StoredTemplates());
}

}  // namespace

KELView::Camera MainViewCamera(KelvaneObject& app)
{
    const DisplayObject* display = app.mainWindow != nullptr ? app.mainWindow->CurrentDisplay() : nullptr;
    return display != nullptr ? display->GetCamera() : KELView::Camera();
}

KELView::Camera FirstCrackCamera(KelvaneObject& app)
{
    const KELView::Camera current = MainViewCamera(app);
    KELView::Camera camera = app.CrackCamera(current.perspective);
    camera.perspective = current.perspective;
    return camera;
}

const CrackGrowth* GrowthStepSifs(KelvaneObject& app, bool forPath, SifStart start)
{
    KCore::KELCore& core = *app.core;
    if (!KCore::ModelFrontOf(core).CurrentModel()) return app.GetCrackGrowth();

    const int fronts = FrontSetCount(*KCore::ModelFrontOf(core).CurrentModel());
    const CrackGrowth* growth = app.GetCrackGrowth();
    bool computed = false;
    if (fronts > 0 && !growth->LastStepHasSifs() &&
        (KCore::ModelFrontOf(core).ModelState() & KCore::kStateDisplacements) != 0) {
        SifCompParams options;
        if (!GrowthStepSifOptions(app, start, options)) return nullptr;
        options.do_epj = false;
        try {
            KCore::FractureFrontOf(core).ComputeSif(options, true);
        } catch (const KCore::ExceptionBase& error) {
            app.ShowError(error);
            return nullptr;
        }
        growth = app.GetCrackGrowth();
        computed = true;
    }
    if (forPath && fronts > 0 && !computed && !KelLogic::HasStepZeroMap(*growth))
        KCore::AnalysisFrontOf(core).RebuildGrowthLoadStepMap();
    return growth;
}

}  // namespace KelCmd
