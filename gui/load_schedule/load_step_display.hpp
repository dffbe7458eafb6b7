#pragma once
// LoadStepDisplay: the compact widget through which a load schedule page shows the load steps a
// load event draws its stresses from, and opens the selection dialogs to change them. Three
// pages: no step (a select button), one step (step, sub-step, multiplier and "Edit"), several
// steps (their list text and "Edit"). The display owns its copies of the selection and of the
// model's load-step map (which a dialog may extend by an external step); owners read `steps`
// and `map` after `changed` was set. Borrows `changed`, which must outlive the display.
#include <fx.h>

#include "gui/base/obs_values.hpp"
#include "records/base/load_step_list.hpp"
#include "records/base/load_step_map.hpp"

class KELRleIcon;

class LoadStepDisplay : public FX::FXSwitcher {
    FXDECLARE(LoadStepDisplay)
protected:
    LoadStepDisplay() = default;

public:
    /// Option bits above the toolkit's own.
    enum Option : FX::FXuint {
        LOADSTEP_MULTIPLE = 0x80000,      ///< the selection is an ordered list of steps
        LOADSTEP_ALLOW_CFT = 0x200000,    ///< external (CFT) steps may be added in the dialogs
        LOADSTEP_SINGLE_ONLY = 0x400000,  ///< the first selection offers no several-steps dialog
        LOADSTEP_MAX = 0x800000,          ///< a first selection offers "MAX" after "FINAL"
    };
    /// The option bits the display takes for itself (0x100000 included: callers may pass it,
    /// the display ignores it); they never reach the toolkit.
    static constexpr FX::FXuint kOwnOptions = 0xF80000;

    enum {
        ID_SELECT = FX::FXSwitcher::ID_LAST,  ///< page 0's button
        ID_SELECT_MAX,                        ///< page 0's button under LOADSTEP_MAX
        ID_EDIT_STEP,                         ///< page 1's "Edit"
        ID_EDIT_STEPS,                        ///< page 2's "Edit"
        ID_LAST
    };

    /// An empty display (page 0) with an empty map and analysis code 0. `changed` may be null.
    LoadStepDisplay(ObsBool* changed, int analysisCodes, FX::FXComposite* parent, FX::FXuint opts = 0,
                    FX::FXint x = 0, FX::FXint y = 0, FX::FXint w = 0, FX::FXint h = 0);
    ~LoadStepDisplay() override;

    void create() override;

    /// The items of `list` (step index emptied), a copy of `map`, the analysis code; refreshes.
    /// Does not touch `changed`.
    void SetLoadSteps(const LoadStepList& list, const LoadStepMap& map, int analysisCode);
    /// One item made of `item`'s step, sub-step, multipliers, offset and `use_max` (its external
    /// code, files and steps are not carried over), or none when its load step is 0 or less;
    /// then as SetLoadSteps.
    void SetLoadStep(const LoadStepList::LoadStepItem& item, const LoadStepMap& map, int analysisCode);

    /// Shows `steps` again: page 0, 1 or 2 by the item count.
    void Refresh();

    /// Enable or disable every window inside the display, and colour the value labels.
    void enable() override;
    void disable() override;

    bool IsMultiple() const { return (options_ & LOADSTEP_MULTIPLE) != 0; }
    bool IsSingleOnly() const { return (options_ & LOADSTEP_SINGLE_ONLY) != 0; }

    long onCmdSelect(FX::FXObject*, FX::FXSelector, void*);
    long onCmdEditStep(FX::FXObject*, FX::FXSelector, void*);
    long onCmdEditSteps(FX::FXObject*, FX::FXSelector, void*);

    ObsBool* changed = nullptr;
    int analysisCodes = 0;
    LoadStepList steps;
    LoadStepMap map;
    int analysisCode = 0;
    bool allowCft = false;
    KELRleIcon* attentionIcon = nullptr;

    // The widgets, for the owner's layout and the tests.
    FX::FXLabel* emptyLabel = nullptr;
    FX::FXButton* selectButton = nullptr;
    FX::FXLabel* stepLabel = nullptr;
    FX::FXLabel* subStepLabel = nullptr;
    FX::FXLabel* multLabel = nullptr;
    FX::FXButton* editStepButton = nullptr;
    FX::FXLabel* listHeading = nullptr;
    FX::FXLabel* listLabel = nullptr;
    FX::FXButton* editStepsButton = nullptr;

private:
    /// The select flow: first dialog, then the several-steps dialog after its second button.
    void RunSelect(bool edit, bool maxDefault);
    /// Colours and enables the sub-step label after the item's sub-step (-1: greyed, disabled).
    void ShowSubStep(int subStep);

    /// Width of the list text on the several-steps page.
    static constexpr FX::FXint kListWidth = 300;

    FX::FXLabel* stepHeading_ = nullptr;
    FX::FXLabel* subHeading_ = nullptr;
    FX::FXLabel* multHeading_ = nullptr;
    FX::FXuint options_ = 0;
};
