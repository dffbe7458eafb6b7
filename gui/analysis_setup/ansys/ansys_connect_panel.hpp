#pragma once
// A page of the analysis options wizard: the ANSYS connection of the cracked local model to the global model;
// the last page of the wizard. Least form until its controls are built: the page exists with its constructor
// and its place in the page graph.
#include <fx.h>

#include "gui/kit/kel_wizard.hpp"

namespace KTools {
class FemModel;
}
class AnsysOptsData;

class AnsysConnectPanel : public KELWizardPanel {
    FXDECLARE(AnsysConnectPanel)
protected:
    AnsysConnectPanel() {}

public:
    AnsysConnectPanel(FX::FXComposite* parent, KELWizard* wizard, AnsysOptsData* model,
                      const KTools::FemModel* femModel, bool staticAnalysis);

    KELWizard* wizard = nullptr;
    AnsysOptsData* model = nullptr;  ///< the wizard's
    const KTools::FemModel* fem_model = nullptr;  ///< the core's, not owned
    bool static_analysis = true;
};
