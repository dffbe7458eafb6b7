#pragma once
// The page "AbaqusConnect" of the analysis options wizard, its last page when the cracked local
// model is connected to the global ABAQUS model: how the two are joined (merged nodes, a tie or
// contact), the local and global node sets or surfaces that meet, the options of that
// connection, the extra connections and the ABAQUS command line. Every control is bound to the
// wizard's AbaqusOptsData; the page stores nothing of its own on Finish. Borrows the wizard, the
// option model and the local FE model (which may be null); owns its child widgets.
#include <fx.h>

#include "gui/analysis_setup/models/abaqus_connect_rules.hpp"
#include "gui/base/obs_values.hpp"
#include "gui/kit/kel_wizard.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"

namespace KTools {
class FemModel;
}
class AbaqusOptsData;
class KELToggleList;
class KELIntListObs;
class KELCheckButtonObs;

class AbaqusConnectPanel : public KELWizardPanel, public IntObserver, public BoolObserver {
    FXDECLARE(AbaqusConnectPanel)
protected:
    AbaqusConnectPanel() {}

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
    AbaqusConnectPanel(FX::FXComposite* parent, KELWizard* wizard, AbaqusOptsData* model,
                       const KTools::FemModel* femModel, bool staticAnalysis);
    ~AbaqusConnectPanel() override;
    AbaqusConnectPanel(const AbaqusConnectPanel&) = delete;
    AbaqusConnectPanel& operator=(const AbaqusConnectPanel&) = delete;

    /// Refills the page from the option model, the local model and the global deck.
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
    AbaqusOptsData* model = nullptr;              ///< the wizard's
    const KTools::FemModel* fem_model = nullptr;  ///< the core's, not owned
    bool static_analysis = true;
    KELToggleList* local_list = nullptr;
    KELToggleList* global_list = nullptr;
    KTools::List<KTools::String> global_names;       ///< scratch of the last refill
    KTools::List<KTools::String> interaction_names;  ///< of the local model and the global deck
    bool refill_guard = false;
    ObsBool show_all_labels{false};
    ObsInt selected_connection{-1};
    KTools::List<KTools::String> connection_labels;
    KELIntListObs* connection_list = nullptr;
    bool global_file_read = false;
    /// The scans of global decks this page made, kept per path and modification time.
    AbaqusConnect::GlobalDeckCache label_cache;

    FX::FXButton* constraint_button = nullptr;
    FX::FXButton* contact_button = nullptr;
    FX::FXButton* add_button = nullptr;
    FX::FXButton* delete_button = nullptr;
    FX::FXButton* command_button = nullptr;
    KELCheckButtonObs* master_check = nullptr;
    KELCheckButtonObs* show_all_check = nullptr;
    KELCheckButtonObs* file_only_check = nullptr;  ///< static-analysis wizard only

private:
    ObsRegistrations registrations;
};
