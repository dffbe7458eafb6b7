#pragma once
// The page "NastranConnect" of the analysis options wizard, its last page when the cracked local
// model is connected to the global NASTRAN model: how the two are tied (merged nodes, constraint
// equations or contact conditions), the local and global node sets that meet, the parameters of
// that connection, the extra connections and the NASTRAN command line. Every control is bound to
// the wizard's NastranOptsData; the page stores nothing of its own on Finish. Borrows the wizard,
// the option model and the local FE model (which may be null); owns its child widgets.
#include <fx.h>

#include "gui/base/obs_values.hpp"
#include "gui/kit/kel_wizard.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"

namespace KTools {
class FemModel;
}
class NastranOptsData;
class KELToggleList;
class KELIntListObs;
class KELCheckButtonObs;

class NastranConnectPanel : public KELWizardPanel, public IntObserver {
    FXDECLARE(NastranConnectPanel)
protected:
    NastranConnectPanel() {}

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
    NastranConnectPanel(FX::FXComposite* parent, KELWizard* wizard, NastranOptsData* model,
                        const KTools::FemModel* femModel, bool staticAnalysis);
    ~NastranConnectPanel() override;
    NastranConnectPanel(const NastranConnectPanel&) = delete;
    NastranConnectPanel& operator=(const NastranConnectPanel&) = delete;

    /// Refills the page from the option model, the local model and the global file.
    void Activate() override;
    bool IsValid() override;

    /// Refills the list of extra connections from `connection_labels`; no row is selected.
    void RefreshConnectionList();

    /// A new selected row of the extra connection list.
    void Update(int value, int tag) override;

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
    NastranOptsData* model = nullptr;           ///< the wizard's
    ObsInt selected_connection{-1};
    KTools::List<KTools::String> connection_labels;
    KELIntListObs* connection_list = nullptr;
    FX::FXButton* add_button = nullptr;
    FX::FXButton* delete_button = nullptr;
    bool global_file_read = false;

    bool static_analysis = true;
    FX::FXButton* constraint_button = nullptr;
    FX::FXButton* contact_button = nullptr;
    FX::FXButton* command_button = nullptr;
    KELCheckButtonObs* file_only_check = nullptr;  ///< static-analysis wizard only

private:
    ObsRegistrations registrations;
};
