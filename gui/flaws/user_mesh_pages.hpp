#pragma once
// "UmParams" and "UVParams": a crack or a void from a surface mesh file. Until their controls
// come, least pages: always valid, keep no values and build nothing (there is no mesh to build
// from). Each keeps the wizard's default analysis code of mesh files.
#include <fx.h>

#include "gui/kit/kel_gl_panels.hpp"
#include "ktools/base/string.hpp"
#include "records/views/view_camera_set.hpp"

class FlawWizard;
class FlawWizardData;

class UmParamsPanel : public KELGlWizardPanel {
    FXDECLARE(UmParamsPanel)
protected:
    UmParamsPanel() = default;

public:
    /// `meshCode` is the wizard's (settings "prog_defs"/"fe_input"); not owned.
    UmParamsPanel(FX::FXComposite* parent, FlawWizard* wizard, DisplayObject* display,
                  FlawWizardData* data, const KTools::String* meshCode);

    /// 1 ("SymOrient") for a symmetric crack, else 0.
    int NextPage() override;

    FlawWizardData* data = nullptr;
    const KTools::String* meshCode = nullptr;
};

class UvParamsPanel : public KELGlWizardPanel {
    FXDECLARE(UvParamsPanel)
protected:
    UvParamsPanel() = default;

public:
    UvParamsPanel(FX::FXComposite* parent, FlawWizard* wizard, DisplayObject* display,
                  FlawWizardData* data, const KTools::String* meshCode);

    FlawWizardData* data = nullptr;
    const KTools::String* meshCode = nullptr;
};
