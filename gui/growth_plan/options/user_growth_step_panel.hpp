#pragma once
// The "Define growth steps" dialog of the growth plan: UserGrowthStepPanel is its page, a
// number-of-steps field above a one-column table with one increment per growth step. Changing
// the number of steps keeps the rows that stay. Accept is enabled only while every cell holds a
// number: an empty cell or a typo keeps it disabled, so that no text is taken for a step of 0.
#include <fx.h>

#include "gui/base/obs_values.hpp"
#include "gui/kit/dialogs/kel_dialog_box.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"

class KELFloatTable;

class UserGrowthStepPanel : public KELDialogPanel, public IntObserver {
    FXDECLARE(UserGrowthStepPanel)
protected:
    UserGrowthStepPanel() : numSteps(0) {}

public:
    UserGrowthStepPanel(FX::FXComposite* parent, KELDataMixin* data, FX::FXuint opts = 0, FX::FXint x = 0,
                        FX::FXint y = 0, FX::FXint w = 0, FX::FXint h = 0, FX::FXint pl = FX::DEFAULT_SPACING,
                        FX::FXint pr = FX::DEFAULT_SPACING, FX::FXint pt = FX::DEFAULT_SPACING,
                        FX::FXint pb = FX::DEFAULT_SPACING, FX::FXint hs = FX::DEFAULT_SPACING,
                        FX::FXint vs = FX::DEFAULT_SPACING);
    ~UserGrowthStepPanel() override;

    void create() override;

    /// Sizes and labels the table for the current number of steps, its cells emptied.
    void ResetTable();
    /// The number of steps was set (to any value, also the one it had): rows that stay keep
    /// their text, and after the first time the dialog is fitted to the table.
    void Update(int value, int tag) override;

    /// Every cell holds a number (a cell being edited counts with its editor's text).
    bool IsValid() override;
    /// Takes the text of a cell still being edited into the table, then checks as IsValid.
    bool Verify() override;

    /// The steps of the cells in row order; false when any cell is empty or no number.
    bool Steps(KTools::List<double>& steps) const;
    /// The text of a cell, or that of its editor while it is being edited.
    FX::FXString CellText(int row) const;

    ObsInt numSteps;
    int visibleRows = 10;
    bool firstUpdateDone = false;
    KELFloatTable* stepsTable = nullptr;  ///< owned by the widget tree
};

/// Runs the "Define growth steps" dialog over `owner` on `steps` (five empty rows when there
/// are none). On Accept, `result` gets the increments in row order and the answer is true; on
/// Cancel nothing changes.
bool DefineGrowthSteps(FX::FXWindow* owner, const KTools::List<double>& steps, KTools::List<double>& result);
