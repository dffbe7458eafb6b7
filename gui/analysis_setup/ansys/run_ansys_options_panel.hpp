#pragma once
// The page "Ansys" of the analysis options wizard: the ANSYS run-time options. Least form: the
// page exists with its constructor and finishes the wizard.
#include <fx.h>

#include "gui/kit/kel_wizard.hpp"

class AnsysOptsData;

class RunAnsysOptionsPanel : public KELWizardPanel {
    FXDECLARE(RunAnsysOptionsPanel)
protected:
    RunAnsysOptionsPanel() {}

public:
    RunAnsysOptionsPanel(FX::FXComposite* parent, KELWizard* wizard, AnsysOptsData* model, bool static_analysis);

    int NextPage() override { return 1; }

    KELWizard* wizard = nullptr;
    AnsysOptsData* model = nullptr;  ///< the wizard's
};
