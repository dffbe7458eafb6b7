#pragma once
// The load-step selection dialogs a LoadStepDisplay opens: the one-step panel (a load step, its
// sub-step and a load multiplier, or a new external crack-face traction step) and the
// several-steps panel (a table of steps: a sum in single-step mode, an ordered list in
// multi-step mode, one row edited at a time through the one-step dialog). Both work on copies
// of the caller's selection and map; the caller takes them back only after Accept. The entry
// lists, cell texts and row flags are the rules of gui/load_schedule/models/load_step_labels.
#include <fx.h>

#include "gui/base/obs_values.hpp"
#include "gui/kit/dialogs/kel_dialog_box.hpp"
#include "gui/load_schedule/models/load_step_labels.hpp"
#include "records/base/load_step_list.hpp"
#include "records/base/load_step_map.hpp"

class KELIntListBoxObs;
class KELFloatFieldObs;
class KELIntFieldObs;
class KELRleIcon;

/// One load step, its sub-step and multiplier. Not a KELDialogPanel: the dialog holding it
/// never asks it for validity, so its Accept is always enabled.
class LoadStepSinglePanel : public FX::FXVerticalFrame, public IntObserver {
    FXDECLARE(LoadStepSinglePanel)
protected:
    LoadStepSinglePanel() = default;

public:
    LoadStepSinglePanel(FX::FXComposite* parent, int analysisCodes, bool multiMode,
                        FX::FXuint opts = FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y);
    ~LoadStepSinglePanel() override;

    /// Stores the map, code and flag; fills the lists from the first item of `list` (its
    /// `use_max`, step, sub-step and multiplier), or from nothing with `useMax` = maxDefault.
    void Init(const LoadStepList& list, const LoadStepMap& map, int analysisCode, bool allowCft, int maxDefault);
    /// Fills the step list and selects loadStep (the first entry for a step the list does not
    /// hold), then its sub-steps with `subStep` wanted.
    void SetSelection(int loadStep, int subStep);
    /// Fills the sub-step list of `loadStep` and preselects `wanted`.
    void FillSubSteps(int loadStep, int wanted);
    /// The chosen item (step, sub-step, multiplier, `use_max`; every other field default) and
    /// the map; on "Add CFT", or with no step listed, first the external-step dialog, whose
    /// Cancel gives false and leaves `item` and `mapOut` untouched.
    bool GetSelection(LoadStepList::LoadStepItem& item, LoadStepMap& mapOut);

    /// A change of `stepIndex`: the sub-step list follows the chosen step.
    void Update(int value, int tag) override;

    int analysisCodes = 0;
    int multiMode = 0;
    LoadStepMap map;
    LoadStepList::LoadStepItem result;
    int analysisCode = 0;
    bool allowCft = false;
    int useMax = 0;
    ObsInt stepIndex;
    ObsInt subIndex;
    ObsDouble loadMult{1.0};

    KELIntListBoxObs* stepList = nullptr;
    KELIntListBoxObs* subList = nullptr;
    KELFloatFieldObs* multField = nullptr;

private:
    ObsRegistrations registrations_;
    bool filling_ = false;  ///< the step list is being set: no sub-step refill from Update
    int shownStep_ = 0;     ///< the load step whose sub-steps are listed
};

/// A table of load steps, one row per step; Accept only when every row holds a step.
class LoadStepSumPanel : public KELDialogPanel, public IntObserver {
    FXDECLARE(LoadStepSumPanel)
protected:
    LoadStepSumPanel() = default;

public:
    enum { ID_TABLE = FX::FXHorizontalFrame::ID_LAST, ID_LAST };
    static constexpr int kMaxVisibleRows = 10;

    LoadStepSumPanel(FX::FXComposite* parent, KELDataMixin* data, int analysisCodes, bool multiMode,
                     FX::FXuint opts = FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y);
    ~LoadStepSumPanel() override;

    void create() override;

    /// The rows for `list`: one item gives it and a blank row, n >= 2 items n rows, none three
    /// blank rows.
    void Init(const LoadStepList& list, const LoadStepMap& map, int analysisCode, bool allowCft);
    /// Lays the table out for the current rows: size, headings, the attention icon on blank rows.
    void BuildTable();
    void SetRow(int row, const LoadStepList::LoadStepItem& item);
    LoadStepList::LoadStepItem ReadRow(int row) const;
    /// Every row read back, in order, and the map.
    void GetSelection(LoadStepList& stepsOut, LoadStepMap& mapOut);
    bool IsValid() override { return allSet; }

    /// Runs the one-step dialog for row `row`; true when the row was changed.
    bool EditRow(int row);

    /// A change of `numSteps`: the rows follow.
    void Update(int value, int tag) override;

    long onCmdTable(FX::FXObject*, FX::FXSelector, void*);

    int analysisCodes = 0;
    int multiMode = 0;
    LoadStepMap map;
    int analysisCode = 0;
    bool allowCft = false;
    LoadStepList steps;
    ObsInt numSteps{5};
    KelLoad::SumRows rows;
    bool allSet = false;
    bool resizedOnce = false;
    FX::FXTable* table = nullptr;
    KELIntFieldObs* countField = nullptr;
    KELRleIcon* attentionIcon = nullptr;

private:
    void Resize(int n);
    ObsRegistrations registrations_;
};

/// The dialogs' titles and flows, for the display and the tests.
namespace LoadStepDialogs {

/// The external-step dialog "Select external mesh information" for a new CFT step: on Accept
/// the step is added to `map` and its number returned; 0 on Cancel (nothing changes).
int AddExternalStep(FX::FXWindow* owner, int analysisCodes, int analysisCode, LoadStepMap& map);

/// The several-steps dialog "Select load steps" started from `start`; on Accept `stepsOut` and
/// `mapOut` take its result and true is returned.
bool RunSumDialog(FX::FXWindow* owner, int analysisCodes, bool multiMode, const LoadStepList& start,
                  const LoadStepMap& map, int analysisCode, bool allowCft, LoadStepList& stepsOut,
                  LoadStepMap& mapOut);

}  // namespace LoadStepDialogs
