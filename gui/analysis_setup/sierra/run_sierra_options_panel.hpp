#pragma once
// The page "Sierra" of the analysis options wizard, always its last: the SIERRA program, the
// translate program and a Python script run before the solver, the connection to a global model,
// the element options, the number of processors and the SIERRA command line, all bound to the
// wizard's SierraOptsData. The page makes no checks, so Finish is always offered. Borrows the
// wizard and the model.
#include <fx.h>

#include "gui/analysis_setup/run_options_panel.hpp"
#include "gui/base/obs_values.hpp"
#include "ktools/base/string.hpp"

namespace KTools {
class FemModel;
}
class SierraOptsData;
class KELCheckButtonObs;
class KELIntFieldObs;
class KELStringFieldObs;

class RunSierraOptionsPanel : public RunOptionsPanel, public StringObserver {
    FXDECLARE(RunSierraOptionsPanel)
protected:
    RunSierraOptionsPanel() {}

public:
    enum {
        ID_BROWSE_EXECUTABLE = FX::FXHorizontalFrame::ID_LAST,
        ID_BROWSE_TRANSLATOR,
        ID_BROWSE_SCRIPT,
        ID_BROWSE_GLOBAL,
        ID_VIEW_COMMAND,
        ID_LAST
    };

    /// `femModel` is not used by this page; `staticAnalysis` adds "Write files but DO NOT run
    /// analysis".
    RunSierraOptionsPanel(FX::FXComposite* parent, KELWizard* wizard, SierraOptsData* model,
                          const KTools::FemModel* femModel, bool staticAnalysis);
    RunSierraOptionsPanel(const RunSierraOptionsPanel&) = delete;
    RunSierraOptionsPanel& operator=(const RunSierraOptionsPanel&) = delete;

    /// The command text built afresh for the wizard's job, replacing any accepted text.
    void RebuildCommand();
    /// A new executable or translate program: the command is built afresh.
    void Update(const KTools::String& value, int tag) override;

    long OnBrowseExecutable(FX::FXObject*, FX::FXSelector, void*);
    long OnBrowseTranslator(FX::FXObject*, FX::FXSelector, void*);
    long OnBrowseScript(FX::FXObject*, FX::FXSelector, void*);
    long OnBrowseGlobalModel(FX::FXObject*, FX::FXSelector, void*);
    long OnViewCommand(FX::FXObject*, FX::FXSelector, void*);

    SierraOptsData* model = nullptr;              ///< the wizard's
    const KTools::FemModel* fem_model = nullptr;  ///< the core's, not owned
    bool static_analysis = true;

    KELStringFieldObs* executableField = nullptr;
    KELStringFieldObs* translatorField = nullptr;
    KELStringFieldObs* scriptField = nullptr;
    FX::FXButton* executableBrowseButton = nullptr;
    FX::FXButton* translatorBrowseButton = nullptr;
    FX::FXButton* scriptBrowseButton = nullptr;
    KELCheckButtonObs* connectCheck = nullptr;
    KELStringFieldObs* globalField = nullptr;
    FX::FXButton* globalBrowseButton = nullptr;
    KELCheckButtonObs* compositeCheck = nullptr;
    KELCheckButtonObs* extrapolateCheck = nullptr;
    KELCheckButtonObs* cohesiveCheck = nullptr;
    FX::FXLabel* frontLabel = nullptr;
    KELIntFieldObs* processorsField = nullptr;
    FX::FXButton* viewCommandButton = nullptr;
    KELCheckButtonObs* fileOnlyCheck = nullptr;  ///< static-analysis wizard only

private:
    ObsRegistrations registrations;
};
