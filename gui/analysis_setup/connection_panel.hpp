#pragma once
// The connection page of the analysis options wizard, one class for every analysis code with a
// global model: its last page when the cracked local model is connected to the global model. It
// lays out its widgets from the code's table of rows (SetupRows::ConnectPage): how the two models
// are joined, the local and global names that meet, the extra connections and the command line,
// every control bound to the code's option model; the page stores nothing of its own on Finish.
// It carries what the codes share: the refill of the two lists from a code's refill result, the
// list of extra connections, "Show all labels" and the command dialog. A code's page adds only
// what truly differs: the refill itself, validity, its dialogs and its extra connection wizard.
// Borrows the wizard, the option model and the local FE model (which may be null); owns its child
// widgets.
#include <vector>

#include <fx.h>

#include "gui/analysis_setup/models/setup_page_rows.hpp"
#include "gui/analysis_setup/setup_page_layout.hpp"
#include "gui/base/obs_values.hpp"
#include "gui/kit/controls/kel_toggle_lists.hpp"
#include "gui/kit/dialogs/kel_wizard.hpp"
#include "gui/kit/dialogs/ui_prompter.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"

namespace KTools {
class FemModel;
}
class KELIntListObs;
class KELCheckButtonObs;

class ConnectionPanel : public KELWizardPanel, public IntObserver, public BoolObserver {
    FXDECLARE(ConnectionPanel)
protected:
    ConnectionPanel() {}

public:
    /// The buttons send these in the order the rows make them; a page with all of them makes
    /// them in this order.
    enum {
        ID_CONSTRAINT = FX::FXHorizontalFrame::ID_LAST,
        ID_CONTACT,
        ID_ADD_CONNECTION,
        ID_DELETE_CONNECTION,
        ID_VIEW_COMMAND,
        ID_LAST
    };

    ConnectionPanel(FX::FXComposite* parent, KELWizard* wizard, const KTools::FemModel* femModel,
                    SetupRows::ConnectPage rows);
    ConnectionPanel(const ConnectionPanel&) = delete;
    ConnectionPanel& operator=(const ConnectionPanel&) = delete;

    /// Refills the list of extra connections from `connection_labels`; no row is selected.
    void RefreshConnectionList();

    /// A new selected row of the extra connection list: "Delete Connection" follows CanDelete.
    void Update(int value, int tag) override;
    /// "Show all labels" switched by the user: the page is refilled.
    void Update(bool value, int tag) override;

    long OnButton(FX::FXObject*, FX::FXSelector, void*);

    KELWizard* wizard = nullptr;
    const KTools::FemModel* fem_model = nullptr;  ///< the core's, not owned
    SetupRows::ConnectPage table;
    KELToggleList* local_list = nullptr;
    KELToggleList* global_list = nullptr;
    KTools::List<KTools::String> global_names;  ///< scratch of the last refill
    bool refill_guard = false;
    ObsBool show_all_labels{false};
    ObsInt selected_connection{-1};
    KTools::List<KTools::String> connection_labels;
    KELIntListObs* connection_list = nullptr;
    bool global_file_read = false;

    FX::FXButton* constraint_button = nullptr;
    FX::FXButton* contact_button = nullptr;
    FX::FXButton* add_button = nullptr;
    FX::FXButton* delete_button = nullptr;
    FX::FXButton* command_button = nullptr;
    KELCheckButtonObs* master_check = nullptr;
    KELCheckButtonObs* show_all_check = nullptr;
    KELCheckButtonObs* file_only_check = nullptr;  ///< static-analysis wizard only

protected:
    /// The code's own work of the constraint and contact buttons.
    virtual void RunAction(SetupRows::Action) {}
    /// "Add Connection": the code's extra connection wizard.
    virtual void AddConnection() {}
    /// "Delete Connection" of extra connection `index`: true when it was removed.
    virtual bool DeleteConnection(int) { return false; }
    /// Whether "Delete Connection" is enabled with row `index` selected.
    virtual bool CanDelete(int index) const { return index >= 0 && connection_labels.Count() > 0; }

    /// The lists refilled from a code's refill result: the local list with its checks; then,
    /// unless the global file could not be read (its error box shown, false returned), the
    /// global file counted as read, "Show all labels" switched on where the rules want it
    /// (without a second refill), and the global list with its checks.
    template <class Refill>
    bool ShowRefill(const Refill& refill)
    {
        local_list->SetItems(table.localFlags, *table.localNames);
        for (int i = 0; i < refill.localChecks.Count(); ++i)
            if (refill.localChecks[i]) local_list->SetItemState(i, true);
        KTools::String error;
        if constexpr (requires { refill.globalFileError; }) error = refill.globalFileError;
        if (refill.globalFileMissing || !error.IsEmpty()) {
            SetupPage::ShowConnectGlobalError(this, refill.globalFileMissing, error);
            return false;
        }
        if (refill.globalFileRead) global_file_read = true;
        if constexpr (requires { refill.switchShowAllOn; }) {
            if (refill.switchShowAllOn) {
                refill_guard = true;
                show_all_labels.Set(true);
                refill_guard = false;
            }
        }
        global_names = *table.globalNames;
        global_list->SetItems(table.globalFlags, *table.globalNames);
        for (int i = 0; i < refill.globalChecks.Count(); ++i)
            if (refill.globalChecks[i]) global_list->SetItemState(i, true);
        return true;
    }

    /// Runs a code's extra connection wizard `extra` started from `model` (with the code's
    /// `cache` of global file scans, where it keeps one); a finished one appends its connection
    /// and its label, and the list is refilled.
    template <class Wizard, class Model, class... Cache>
    void RunExtraConnectionWizard(Wizard& extra, Model& model, Cache*... cache)
    {
        extra.page->InitFromOptions(model, cache...);
        if (UiPrompter::Current().RunModal(extra) != 0 && extra.page->AppendConnection(model, connection_labels))
            RefreshConnectionList();
    }

private:
    void Build();
    FX::FXString Text(const KTools::String& text) const;

    std::vector<int> messages;  ///< per message from ID_CONSTRAINT, what it asks (an ID_ value)
    ObsRegistrations registrations;
};
