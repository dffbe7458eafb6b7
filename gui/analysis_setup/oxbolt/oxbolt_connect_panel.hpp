#pragma once
// The page "OxboltConnect" of the analysis options wizard, its last page when the cracked local
// model is connected to the global model: the connection page laid out from the OxBOLT rows (merged
// nodes, constraint equations or contact, the local node sets and surfaces that take part, the
// global list, and the OxBOLT command line), every control bound to the wizard's OxboltOptsData.
// What is OxBOLT's own: the global model is only checked to be a readable global model file; its
// names are not read, so the global list stays empty. Borrows the wizard, the option model and
// the local FE model (which may be null); the toolkit owns the child widgets.
#include <fx.h>

#include "gui/analysis_setup/connection_panel.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"

class OxboltOptsData;

class OxboltConnectPanel : public ConnectionPanel {
    FXDECLARE(OxboltConnectPanel)
protected:
    OxboltConnectPanel() {}

public:
    /// Fills the model's local names from `femModel` (none when it is null), each unticked, and
    /// empties the global flags; the wizard builds the page before it loads the options, so that
    /// the core's choice can tick the local names. `staticAnalysis` adds "Write files but DO NOT
    /// run analysis".
    OxboltConnectPanel(FX::FXComposite* parent, KELWizard* wizard, OxboltOptsData* model,
                       const KTools::FemModel* femModel, bool staticAnalysis);

    /// Checks the connected global model file once per wizard run (an error box when a global
    /// model file cannot be opened) and rebinds the global list.
    void Activate() override;
    /// True once a global model file was found and while at least one local name is ticked.
    bool IsValid() override;

    OxboltOptsData* model = nullptr;  ///< the wizard's
    /// The global names found at the last activation (none: the global file is not read).
    KTools::List<KTools::String> found_global_names;
    bool global_file_found = false;  ///< once set, kept for the rest of the wizard run
};
