#pragma once
// "UParams": a crack bounded by points the user gives. Until its controls come, a least page:
// always valid, keeps no values and builds nothing (there are no points to build from).
#include <fx.h>

#include "gui/kit/kel_gl_panels.hpp"
#include "records/views/view_camera_set.hpp"

class FlawWizard;
class FlawWizardData;

class UParamsPanel : public KELGlWizardPanel {
    FXDECLARE(UParamsPanel)
protected:
    UParamsPanel() = default;

public:
    UParamsPanel(FX::FXComposite* parent, FlawWizard* wizard, DisplayObject* display,
                 FlawWizardData* data);

    /// 1 ("SymOrient") for a symmetric crack, else 0.
    int NextPage() override;

    FlawWizardData* data = nullptr;
};
