#include "gui/commands/growth/growth_page_host.hpp"

#include "core/app/state/analysis_front.hpp"
#include "core/app/state/model_front.hpp"
#include "display/display_object.hpp"
#include "gui/app/kelvane_object.hpp"
#include "gui/commands/sif_results/result_window_steps.hpp"
#include "gui/commands/sif_results/sif_result_commands.hpp"
#include "gui/kit/dialogs/kel_top_levels.hpp"
#include "gui/kit/dialogs/ui_prompter.hpp"
#include "ktools/io/message_catalog.hpp"
#include "records/base/analysis_meta.hpp"

namespace KelCmd {

const LoadStepMap* GrowthPageCommandHost::LoadSteps()
{
    if (app_.core == nullptr) return nullptr;
    KCore::AnalysisFrontOf(*app_.core).KeepLoadStepMap();
    return &KCore::AnalysisFrontOf(*app_.core).GetLoadStepMap();
}

int GrowthPageCommandHost::AnalysisCodes() { return app_.availableCodes; }

int GrowthPageCommandHost::ModelCode()
{
    if (app_.core == nullptr || !KCore::ModelFrontOf(*app_.core).StaticMeta()) return 0;
    return KCore::ModelFrontOf(*app_.core).StaticMeta()->analType;
}

void GrowthPageCommandHost::ShowSifs(GrowthDisplayPanel& page)
{
    if (app_.core == nullptr || page.History() == nullptr) return;
    const KELView::Camera camera = page.display != nullptr ? page.display->GetCamera() : MainViewCamera(app_);
    KELModalTopLevel window(page.getShell(), FX::FXString(KTools::Translate("Stress intensity factors")));
    NewSifDialog(app_, window.clientFrame, &window, camera, page.History(), page.display);
    UiPrompter::Current().RunModal(window);
}

}  // namespace KelCmd
