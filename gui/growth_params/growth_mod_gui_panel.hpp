#pragma once
// The page that edits one crack growth-rate model: the model's name and formula, its stress-ratio
// correction, an optional label and description, its units, and its numbers in one of five
// sub-panels chosen by a helper of the model's data class (growth_mod_helpers.hpp), with a
// "Plot" button. Also the interpolation option groups the table sub-panels share.
//
// The panel owns a private clone of the model it was given, the helper and its header icons; the
// sub-panels are FOX children, the NASGRO ones (indices 3 and 4) with the page as their host.
#include <fx.h>

#include <map>
#include <memory>
#include <string>

#include "gui/base/obs_values.hpp"
#include "gui/growth_params/models/growth_mod_helpers.hpp"
#include "gui/growth_params/models/life_tables/units_codes.hpp"
#include "gui/growth_params/nasgro_panels.hpp"
#include "gui/kit/dialogs/kel_wizard.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"

class GrowthModelData;
class GrowthModGuiPanel;
class KELEqnIcon;
class KELEquation;
class KELRleIcon;
class OneTablePanel;
class ThreeTablePanel;
class TwoTablePanel;
class UnitsDisplay;

/// The in-range and out-of-range choice groups of a table sub-panel, on two observed ints the
/// sub-panel owns: in range 0 "Interpolate", 1 "Closest", 2 "Next highest"; out of range
/// 0 "Extrapolate", 1 "Capped". Owned by the sub-panel; the widgets are FOX children.
class InterpOptionGroups {
public:
    InterpOptionGroups(FX::FXComposite* parent, ObsInt* inRange, ObsInt* outOfRange);

    /// Shows the groups with a title (translated); an empty title hides its group. With both,
    /// `stacked` puts one under the other, otherwise side by side with a 40-pixel gap.
    void SetTitles(bool stacked, const KTools::String& inRangeTitle, const KTools::String& outOfRangeTitle);
    void Hide();

    FX::FXPacker* container = nullptr;
    FX::FXGroupBox* inRangeGroup = nullptr;
    FX::FXFrame* spacer = nullptr;
    FX::FXGroupBox* outOfRangeGroup = nullptr;
};

class GrowthModGuiPanel : public KELWizardPanel, public GrowthModHost, public NasgroPanelHost {
    FXDECLARE(GrowthModGuiPanel)
protected:
    GrowthModGuiPanel();

public:
    enum { ID_PLOT = 55 };

    explicit GrowthModGuiPanel(FX::FXComposite* parent);
    ~GrowthModGuiPanel() override;

    void create() override;

    /// Loads a model: a clone replaces the owned one, the labels, units and description show it,
    /// and a new helper for its data class fills and shows a sub-panel. A model without units of
    /// its own (a new one) shows `startUnits`, the FE model's, and takes them unless changed.
    virtual void SetModel(const GrowthModelData& model);
    bool IsValid() override;
    /// Writes the entries into the owned model; false (after the "Sorting Error" question) while
    /// its tables are not ascending.
    bool Verify() override;
    /// Detaches and deletes the helper (leaving the page backwards).
    void ReleaseHelper();

    // GrowthModHost.
    OneTableView& OneTable() override;
    TwoTableView& TwoTable() override;
    ThreeTableView& ThreeTable() override;
    NasgroView& Nasgro() override;
    NasgroTempView& NasgroTemp() override;
    int CurrentSubPanel() const override { return currentSubPanel; }
    /// Forced: arms the refit; armed: the window two levels up takes its default size; the first
    /// unforced call only arms it.
    void ResizeToContents(bool force) override;

    // NasgroPanelHost (with ResizeToContents above).
    /// Makes sub-panel `index` the shown one (the sub-panels' show operations call this).
    void ShowSubPanel(int index) override;
    ObsUnits* Units() override { return &units; }

    /// One header icon per column key (the panel's cache owns them).
    KTools::List<FX::FXIcon*> MakeColumnIcons(const KTools::List<KTools::String>& keys);
    /// The shared warning sign, made on first use.
    static KELRleIcon* WarningIcon();
    /// Brings the model up to date (Verify, its answer ignored), then opens the material plot
    /// of the model, modal.
    long onCmdPlot(FX::FXObject*, FX::FXSelector, void*);

    std::unique_ptr<GrowthModelData> model;
    std::unique_ptr<GrowthModGuiHelper> helper;
    int rateForm = 0;
    int ratioForm = 0;
    bool tempDependent = false;
    ObsString label;
    KTools::String description;
    ObsUnits units;
    int startUnits = 0;  ///< the FE model's units code, for a model that has none (0: unknown)
    ObsBool pageValid;
    bool refitArmed = false;
    int currentSubPanel = 0;
    std::map<std::string, std::unique_ptr<KELEqnIcon>> iconCache;  ///< header icons by column key

    FX::FXLabel* modelNameLabel = nullptr;
    KELEquation* modelFormula = nullptr;
    FX::FXLabel* ratioNameLabel = nullptr;
    KELEquation* ratioFormula = nullptr;
    FX::FXButton* plotButton = nullptr;
    FX::FXText* descriptionText = nullptr;
    UnitsDisplay* unitsDisplay = nullptr;
    FX::FXSwitcher* switcher = nullptr;
    OneTablePanel* oneTablePanel = nullptr;
    TwoTablePanel* twoTablePanel = nullptr;
    ThreeTablePanel* threeTablePanel = nullptr;
    NasgroPanel* nasgroPanel = nullptr;
    NasgroTempPanel* nasgroTempPanel = nullptr;

private:
    void Build();
};
