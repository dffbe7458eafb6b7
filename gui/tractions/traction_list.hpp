#pragma once
// The crack-face traction list: the tractions of the core, with "Add" (the defining wizard),
// "Edit" (the edit wizard of the traction's kind) and "Delete". Every operation reaches the core
// at once through the callback; the bookkeeping (load-step map copy, the tractions added while
// open, the hand-over of the wizard's entries) is TractionListBook's.
#include <memory>

#include <fx.h>

#include "gui/base/obs_values.hpp"
#include "gui/kit/dialogs/kel_dialog_box.hpp"
#include "gui/kit/dialogs/kel_wizard.hpp"
#include "gui/tractions/models/traction_list_logic.hpp"
#include "records/views/view_camera_set.hpp"

namespace KTools {
class FemModel;
}
class KELIntListObs;
class CrackTractionWizard;

/// The wizard entries a finished run offers, read into the values the list hands over; the
/// tables and surfaces come from the wizard's accessors and are filled by the caller.
TractionWizardValues ReadWizardEntries(const KELDataMixin& wizard);
/// Puts `values` of a traction of `kind` into an edit wizard's entries before it runs.
void FillEditEntries(KELDataMixin& wizard, int kind, const TractionWizardValues& values, bool withTemperature);

class CrackTractionPanel : public KELDialogPanel, public IntObserver {
    FXDECLARE(CrackTractionPanel)
protected:
    CrackTractionPanel() = default;

public:
    enum { ID_ADD = 54, ID_EDIT = 55, ID_DELETE = 56 };

    /// Copies the load-step map (null: an empty one) and takes the callback over (`callback` is
    /// emptied). The models stay the caller's.
    CrackTractionPanel(FX::FXComposite* parent, KELDialogBox* dialog, int codeMask, int modelCode,
                       const LoadStepMap* loadSteps, const KTools::FemModel* uncracked,
                       const KTools::FemModel* current, const ViewCameraSet& cameras,
                       std::unique_ptr<CrackTractionCallback>& callback);
    ~CrackTractionPanel() override;

    /// The indices added while the dialog was open, increasing.
    KTools::List<int> AddedIndices() const { return book->AddedIndices(); }
    /// Rebuilds the list text and clears the selection.
    void RefreshList();
    /// Selection changed: "Edit" and "Delete" follow it.
    void Update(int value, int tag) override;
    /// The amplitude of a traction cannot be edited: says so through the prompter.
    void WarnNotEditable();

    /// Hands a finished defining wizard's entries to the core (the steps of "Add" after the run).
    void AddFrom(const CrackTractionWizard& wizard);

    long onCmdAdd(FX::FXObject*, FX::FXSelector, void*);
    long onCmdEdit(FX::FXObject*, FX::FXSelector, void*);
    long onCmdDelete(FX::FXObject*, FX::FXSelector, void*);

    std::unique_ptr<TractionListBook> book;  ///< the list's bookkeeping and the callback
    int code_mask = 0;
    int model_code = 0;
    const KTools::FemModel* uncracked_model = nullptr;  ///< not owned
    const KTools::FemModel* current_model = nullptr;    ///< not owned
    ViewCameraSet camera_set;
    ObsInt selection{-1};
    KELIntListObs* list = nullptr;
    FX::FXButton* addButton = nullptr;
    FX::FXButton* editButton = nullptr;
    FX::FXButton* deleteButton = nullptr;

private:
    /// Whether the current model's only load step carries no load (the next new step takes it).
    bool ReusableFirstStep() const;
};
