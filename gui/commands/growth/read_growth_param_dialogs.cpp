#include "gui/commands/growth/read_growth_param_dialogs.hpp"

#include "display/display_object.hpp"
#include "gui/flaws/dialogs/mesh_params_panel.hpp"
#include "gui/flaws/dialogs/template_configure.hpp"
#include "gui/kit/dialogs/kel_dialog_box.hpp"
#include "gui/kit/dialogs/ui_prompter.hpp"
#include "ktools/io/message_catalog.hpp"

bool FlawParamDialogs::EditMeshParams(FX::FXWindow* owner, Msh3D::MeshParams& params)
{
    KELDialogBox dialog(owner, FX::FXString(KTools::Translate("Meshing parameters")));
    auto* panel = new MeshParamsPanel(dialog.container, &dialog, params, model);
    if (UiPrompter::Current().RunModal(dialog) == 0) return false;
    panel->Store(params);
    return true;
}

bool FlawParamDialogs::EditTemplateParams(FX::FXWindow* owner, TemplateParams& params)
{
    DisplayObject display;
    KELDialogBox dialog(owner, FX::FXString(KTools::Translate("Advanced options")));
    auto* panel = new CrackTemplateConfigure(dialog.container, ViewCameraSet(), &display);
    panel->SetParams(params, false);
    if (UiPrompter::Current().RunModal(dialog) == 0) return false;
    params = panel->GetParams();
    return true;
}
