#pragma once
// The "kink" page of the growth-parameter wizard, KinkAnglePanel: the kink-angle criterion with
// an optional limit on the angle, the non-proportional kink parameter, the mixed-mode eta
// factors and the anisotropic fracture toughness, all edited through widgets bound to the
// wizard's ObsGrowthParams (borrowed; the wizard moves the values into and out of the record).
// The toughness values are typed into the "Toughness parameters" dialog, whose page AniParams
// accepts only while every one of its eight cells holds a number.
#include <fx.h>

#include "gui/base/obs_values.hpp"
#include "gui/growth_params/models/obs_growth_params.hpp"
#include "gui/kit/dialogs/kel_dialog_box.hpp"
#include "gui/kit/controls/kel_icons.hpp"
#include "gui/kit/dialogs/kel_wizard.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"

class KELFloatTable;

/// The page of the "Toughness parameters" dialog: one value column of eight titled rows.
class AniParams : public KELDialogPanel {
    FXDECLARE(AniParams)
protected:
    AniParams() {}

public:
    AniParams(FX::FXComposite* parent, KELDataMixin* data = nullptr);

    void create() override;

    /// Writes `values` into the rows from the top ("%.4g"); rows without a value stay empty.
    void SetValues(const KTools::List<double>& values);
    /// The text of a cell, or that of its editor while it is being edited.
    FX::FXString CellText(int row) const;
    /// The eight values in row order; false when any cell is empty or no number.
    bool Values(KTools::List<double>& values) const;

    /// Every cell holds a number (a cell being edited counts with its editor's text).
    bool IsValid() override;
    /// Takes the text of a cell still being edited into the table, then checks as IsValid.
    bool Verify() override;

    KELFloatTable* table = nullptr;  ///< owned by the widget tree

    /// A cell as SetValues wrote it, with the value it stands for: a cell still showing its
    /// text hands back the stored value, not the shorter number the text reads as.
    struct ShownCell {
        KTools::String text;
        double value = 0.0;
    };
    KTools::List<ShownCell> shown;
};

class KinkAnglePanel : public KELWizardPanel, public BoolObserver {
    FXDECLARE(KinkAnglePanel)
protected:
    KinkAnglePanel() {}

public:
    enum { ID_TOUGHNESS = FX::FXHorizontalFrame::ID_LAST, ID_LAST };

    /// Builds the page on `params` (not owned; must outlive the page's use of it). With
    /// `planarOnly` criteria 1 to 4 and the limit's check button stay disabled.
    KinkAnglePanel(FX::FXComposite* parent, ObsGrowthParams* params, bool planarOnly);
    ~KinkAnglePanel() override;

    void create() override;

    /// False while anisotropic toughness is on without values.
    bool IsValid() override;
    /// 0 ("subcrit") for subcritical growth, else 1 ("qs").
    int NextPage() override;

    /// The anisotropic-toughness flag was set: shows or removes the warning on the button.
    void Update(bool value, int tag) override;

    /// Whether the toughness button shows the warning icon.
    bool WarningShown() const;

    /// "Set toughness parameters": the toughness dialog; on Accept its values replace the list.
    long onCmdToughness(FX::FXObject*, FX::FXSelector, void*);

    ObsGrowthParams* params = nullptr;  ///< the wizard's, not owned
    bool planarOnly = false;
    KELEnableGroupObs* userModelGroup = nullptr;  ///< owned
    KELRleIcon* warningIcon = nullptr;            ///< owned, made on first need
    FX::FXButton* toughnessButton = nullptr;      ///< in the widget tree

private:
    void ShowWarning(bool on);
    ObsRegistrations registrations_;
};

/// Runs the "Toughness parameters" dialog over `owner` with `stored` in its cells. On Accept
/// `result` gets the eight values and the answer is true; on Cancel nothing changes.
bool EditToughness(FX::FXWindow* owner, const KTools::List<double>& stored, KTools::List<double>& result);
