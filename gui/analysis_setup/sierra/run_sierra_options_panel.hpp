#pragma once
// A page of the analysis options wizard: the SIERRA run options; the last page of the wizard. Least form
// until its controls are built: the page exists with its constructor and its place in the page graph.
#include <fx.h>

#include "gui/kit/kel_wizard.hpp"

namespace KTools {
class FemModel;
}
class SierraOptsData;

class RunSierraOptionsPanel : public KELWizardPanel {
    FXDECLARE(RunSierraOptionsPanel)
protected:
    RunSierraOptionsPanel() {}

public:
    RunSierraOptionsPanel(FX::FXComposite* parent, KELWizard* wizard, SierraOptsData* model,
                          const KTools::FemModel* femModel, bool staticAnalysis);

    KELWizard* wizard = nullptr;
    SierraOptsData* model = nullptr;  ///< the wizard's
    const KTools::FemModel* fem_model = nullptr;  ///< the core's, not owned
    bool static_analysis = true;
};
