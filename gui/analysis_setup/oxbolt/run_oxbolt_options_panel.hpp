#pragma once
// The page "Oxbolt" of the analysis options wizard: the OxBOLT program, the connection to a
// global model and the OxBOLT command line, bound to the wizard's OxboltOptsData. The page goes
// on to the connection page while the model is connected to a global model and finishes
// otherwise; it refuses Next while connected without a global model file. Borrows the wizard and
// the model.
#include <fx.h>

#include "gui/analysis_setup/run_options_panel.hpp"
#include "gui/base/obs_values.hpp"
#include "ktools/base/string.hpp"

namespace KTools {
class FemModel;
}
class OxboltOptsData;
class KELCheckButtonObs;
class KELStringFieldObs;

class RunOxboltOptionsPanel : public RunOptionsPanel, public BoolObserver, public StringObserver {
    FXDECLARE(RunOxboltOptionsPanel)
protected:
    RunOxboltOptionsPanel() {}

public:
    enum {
        ID_BROWSE_EXECUTABLE = FX::FXHorizontalFrame::ID_LAST,
        ID_BROWSE_GLOBAL,
        ID_VIEW_COMMAND,
        ID_LAST
    };

    /// `femModel` is not used by this page; `staticAnalysis` adds "Write files but DO NOT run
    /// analysis".
    RunOxboltOptionsPanel(FX::FXComposite* parent, KELWizard* wizard, OxboltOptsData* model,
                          const KTools::FemModel* femModel, bool staticAnalysis);
    RunOxboltOptionsPanel(const RunOxboltOptionsPanel&) = delete;
    RunOxboltOptionsPanel& operator=(const RunOxboltOptionsPanel&) = delete;

    /// Builds the command afresh (an accepted text is replaced each time the page is shown) and
    /// shows Next or Finish as NextPage will choose.
    void Activate() override;
    /// True unless connected without a global model file.
    bool IsValid() override;
    /// 0 (the connection page) while connected to a global model, else 1 (finish).
    int NextPage() override;
    void LeaveBackwards() override;

    /// The command text built afresh for the wizard's job, replacing any accepted text.
    void RebuildCommand();

    /// A new connect-to-global value (acts only while the page is shown).
    void Update(bool value, int tag) override;
    /// A new executable: the command is built afresh.
    void Update(const KTools::String& value, int tag) override;

    long OnBrowseExecutable(FX::FXObject*, FX::FXSelector, void*);
    long OnBrowseGlobalModel(FX::FXObject*, FX::FXSelector, void*);
    long OnViewCommand(FX::FXObject*, FX::FXSelector, void*);

    OxboltOptsData* model = nullptr;              ///< the wizard's
    const KTools::FemModel* fem_model = nullptr;  ///< the core's, not owned
    bool static_analysis = true;

    KELStringFieldObs* executableField = nullptr;
    FX::FXButton* executableBrowseButton = nullptr;
    KELCheckButtonObs* connectCheck = nullptr;
    KELStringFieldObs* globalField = nullptr;
    FX::FXButton* globalBrowseButton = nullptr;
    FX::FXButton* viewCommandButton = nullptr;
    KELCheckButtonObs* fileOnlyCheck = nullptr;  ///< static-analysis wizard only

private:
    ObsRegistrations registrations;
};
