#pragma once
// The simple load schedule wizard: a few step dialogs that build a fatigue load schedule of one
// of the common forms on the wizard's own copy of the model's load-step map. The caller runs
// Execute and, after a nonzero answer with a schedule, takes over the schedule and the map. The
// wizard writes no file and calls no core command.
//
// Its first page chooses the analysis code and the schedule type; the type "SCC schedule from
// file" imports a table of held loads from a text file and ends the wizard there. A table whose
// number cells hold something else is shown for correction (HeldLoadTableDialog) instead of
// being read as zeros. The pages of the other types register themselves under the names of the
// type page's successors; a type whose page is not registered keeps Next disabled.
#include <functional>

#include <fx.h>

#include "gui/base/obs_values.hpp"
#include "gui/kit/dialogs/kel_wizard.hpp"
#include "gui/load_schedule/models/simple_schedule_builders.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "records/base/load_step_map.hpp"

class KELRadioButtonObs;
class LoadScheduleWizard;

/// The held-load rows whose number cells are at fault, in an editable table: the rows at fault
/// are marked in their row headers and their faults listed below; Finish stays disabled while
/// any fault remains. "Import again" closes the dialog as Cancel does, with `importAgain` set.
class HeldLoadTableDialog : public FX::FXDialogBox {
    FXDECLARE(HeldLoadTableDialog)
protected:
    HeldLoadTableDialog() {}

public:
    enum { ID_TABLE = FX::FXDialogBox::ID_LAST, ID_IMPORT_AGAIN, ID_LAST };

    HeldLoadTableDialog(FX::FXWindow* owner, const KelLoad::CellRows& rows);
    using FX::FXDialogBox::show;
    void show(FX::FXuint placement) override;

    long onTableEdited(FX::FXObject*, FX::FXSelector, void*);
    long onCmdImportAgain(FX::FXObject*, FX::FXSelector, void*);
    long onCmdAccept(FX::FXObject*, FX::FXSelector, void*);
    long onUpdAccept(FX::FXObject*, FX::FXSelector, void*);

    /// Reads the table's cells back into `rows` and marks the rows at fault.
    void Recheck();

    KelLoad::CellRows rows;  ///< the cells as edited
    KTools::List<KelLoad::CellFault> faults;
    bool importAgain = false;
    FX::FXTable* table = nullptr;
    FX::FXList* faultList = nullptr;
    FX::FXButton* finishButton = nullptr;
    FX::FXButton* importButton = nullptr;
    FX::FXButton* cancelButton = nullptr;
};

/// The first page: the analysis code and the schedule type.
class ScheduleTypePanel : public KELWizardPanel {
    FXDECLARE(ScheduleTypePanel)
protected:
    ScheduleTypePanel() {}

public:
    ScheduleTypePanel(FX::FXComposite* parent, LoadScheduleWizard* wizard, KelLoad::SimpleScheduleData* data,
                      LoadStepMap* map, int codeMask, int currentCode);

    /// The page of the chosen type is registered (always true once every type has its page).
    bool IsValid() override;
    /// For "SCC schedule from file": the table import; nothing for the other types.
    void Apply() override;
    /// The schedule-type choice.
    int NextPage() override { return scheduleType.Get(); }

    /// Disables the type buttons whose page is not registered in the wizard.
    void DisableTypesWithoutPage();
    /// The table import: runs `importTable`, has faulty number cells corrected, and builds the
    /// schedule of held loads on the wizard's map. A cancelled import leaves the schedule.
    void ImportHoldTable();

    /// Runs the import and fills the rows (twelve cells each); false when it was cancelled. By
    /// default the text data column import wizard with the held-load quantities.
    std::function<bool(KelLoad::CellRows&)> importTable;

    ObsInt codeChoice;
    ObsInt scheduleType{0};
    KTools::List<KELRadioButtonObs*> codeButtons;  ///< in the order of the codes offered
    KELRadioButtonObs* typeButtons[6] = {};
    LoadScheduleWizard* wizard = nullptr;
    KelLoad::SimpleScheduleData* data = nullptr;
    LoadStepMap* map = nullptr;

private:
    bool RunTextImport(KelLoad::CellRows& rows);
};

/// The wizard. After Execute the caller reads `data.schedule` (null when no page built one) and
/// `map`.
class LoadScheduleWizard : public KELVsWizard {
public:
    /// `codeMask`: the analysis codes offered (bits 2, 4, 8, 16, 32); `currentCode` the one
    /// preselected; `stepMap` is copied.
    LoadScheduleWizard(FX::FXWindow* owner, int codeMask, int currentCode, const LoadStepMap& stepMap);
    ~LoadScheduleWizard() override;

    /// The name of the type page's successor for each schedule type, in type order.
    static const KELSuccessorList& TypeSuccessors();
    bool HasPage(const KTools::String& name) const { return pages.Lookup(name) != nullptr; }

    KelLoad::SimpleScheduleData data;
    LoadStepMap map;
    ScheduleTypePanel* typePage = nullptr;  ///< a child of its step dialog
};
