#pragma once
// The page "AnsysConnect" of the analysis options wizard, its last page when the cracked local
// model is connected to the global model: how the two are tied (merged nodes, constraint
// equations or contact), the local and global node components that meet, the parameters of that
// connection, the extra connections and the ANSYS command line. Every control is bound to the
// wizard's AnsysOptsData; the page stores nothing of its own on Finish. Borrows the wizard, the
// option model and the local FE model (which may be null); owns its child widgets.
#include <fx.h>

#include "gui/analysis_setup/models/ansys_connect_rules.hpp"
#include "gui/base/obs_values.hpp"
#include "gui/kit/kel_wizard.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"

namespace KTools {
class FemModel;
}
class AnsysOptsData;
class KELToggleList;
class KELIntListObs;
class KELCheckButtonObs;

class AnsysConnectPanel : public KELWizardPanel, public IntObserver, public BoolObserver {
    FXDECLARE(AnsysConnectPanel)
protected:
    AnsysConnectPanel() {}

public:
    enum {
        ID_CONSTRAINT = FX::FXHorizontalFrame::ID_LAST,
        ID_CONTACT,
        ID_ADD_CONNECTION,
        ID_DELETE_CONNECTION,
        ID_VIEW_COMMAND,
        ID_LAST
    };

    /// `staticAnalysis`: the wizard runs one static analysis (the page then offers "Write files
    /// but DO NOT run analysis").
    AnsysConnectPanel(FX::FXComposite* parent, KELWizard* wizard, AnsysOptsData* model,
                      const KTools::FemModel* femModel, bool staticAnalysis);
    ~AnsysConnectPanel() override;
    AnsysConnectPanel(const AnsysConnectPanel&) = delete;
    AnsysConnectPanel& operator=(const AnsysConnectPanel&) = delete;

    /// Refills the page from the option model, the local model and the global file.
    void Activate() override;
    bool IsValid() override;

    /// Refills the list of extra connections from `connection_labels`; no row is selected.
    void RefreshConnectionList();

    /// A new selected row of the extra connection list.
    void Update(int value, int tag) override;
    /// "Show all labels" switched by the user: the page is refilled.
    void Update(bool value, int tag) override;

    long onCmdConstraint(FX::FXObject*, FX::FXSelector, void*);
    long onCmdContact(FX::FXObject*, FX::FXSelector, void*);
    long onCmdAddConnection(FX::FXObject*, FX::FXSelector, void*);
    long onCmdDeleteConnection(FX::FXObject*, FX::FXSelector, void*);
    long onCmdViewCommand(FX::FXObject*, FX::FXSelector, void*);

    KELWizard* wizard = nullptr;
    const KTools::FemModel* fem_model = nullptr;  ///< the core's, not owned
    KELToggleList* local_list = nullptr;
    KELToggleList* global_list = nullptr;
    KTools::List<KTools::String> global_names;  ///< scratch of the last refill
    AnsysOptsData* model = nullptr;             ///< the wizard's
    bool refill_guard = false;
    ObsBool show_all_labels{false};
    ObsInt selected_connection{-1};
    KTools::List<KTools::String> connection_labels;
    KELIntListObs* connection_list = nullptr;
    bool global_file_read = false;
    FX::FXButton* delete_button = nullptr;

    bool static_analysis = true;
    /// The scans of global files this page made, kept per path and modification time.
    AnsysConnect::GlobalLabelCache label_cache;

    FX::FXButton* constraint_button = nullptr;
    FX::FXButton* contact_button = nullptr;
    FX::FXButton* add_button = nullptr;
    FX::FXButton* command_button = nullptr;
    KELCheckButtonObs* show_all_check = nullptr;
    KELCheckButtonObs* file_only_check = nullptr;  ///< static-analysis wizard only

private:
    ObsRegistrations registrations;
};
