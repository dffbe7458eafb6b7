#pragma once
// The page "OxboltConnect" of the analysis options wizard, its last page when the cracked local
// model is connected to the global model: how the two are joined (merged nodes, constraint
// equations or contact), the local node sets and surfaces that take part, and the OxBOLT command
// line. The global model is only checked to be a readable global model file; its names are not
// read, so the global list stays empty. Every control is bound to the wizard's OxboltOptsData.
// Borrows the wizard, the option model and the local FE model (which may be null); the toolkit
// owns the child widgets.
#include <fx.h>

#include "gui/kit/kel_wizard.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"

namespace KTools {
class FemModel;
}
class OxboltOptsData;
class KELToggleList;
class KELCheckButtonObs;

class OxboltConnectPanel : public KELWizardPanel {
    FXDECLARE(OxboltConnectPanel)
protected:
    OxboltConnectPanel() {}

public:
    enum { ID_VIEW_COMMAND = FX::FXHorizontalFrame::ID_LAST, ID_LAST };

    /// Fills the model's local names from `femModel` (none when it is null), each unticked, and
    /// empties the global flags; the wizard builds the page before it loads the options, so that
    /// the core's choice can tick the local names. `staticAnalysis` adds "Write files but DO NOT
    /// run analysis".
    OxboltConnectPanel(FX::FXComposite* parent, KELWizard* wizard, OxboltOptsData* model,
                       const KTools::FemModel* femModel, bool staticAnalysis);
    OxboltConnectPanel(const OxboltConnectPanel&) = delete;
    OxboltConnectPanel& operator=(const OxboltConnectPanel&) = delete;

    /// Checks the connected global model file once per wizard run (an error box when a global
    /// model file cannot be opened) and rebinds the global list.
    void Activate() override;
    /// True once a global model file was found and while at least one local name is ticked.
    bool IsValid() override;

    long OnViewCommand(FX::FXObject*, FX::FXSelector, void*);

    KELWizard* wizard = nullptr;
    OxboltOptsData* model = nullptr;              ///< the wizard's
    const KTools::FemModel* fem_model = nullptr;  ///< the core's, not owned
    bool static_analysis = true;
    /// The global names found at the last activation (none: the global file is not read).
    KTools::List<KTools::String> found_global_names;
    bool global_file_found = false;  ///< once set, kept for the rest of the wizard run

    KELToggleList* local_list = nullptr;
    KELToggleList* global_list = nullptr;
    FX::FXButton* viewCommandButton = nullptr;
    KELCheckButtonObs* fileOnlyCheck = nullptr;  ///< static-analysis wizard only
};
