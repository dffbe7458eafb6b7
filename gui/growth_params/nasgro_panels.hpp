#pragma once
// The NASGRO sub-panels of the growth-model page: NasgroPanel (sub-panel 3) edits one parameter
// set of version 3 or 4 in a switcher of the two entries; NasgroTempPanel (sub-panel 4) edits one
// set per temperature, a one-column temperature table on the left and the entry of the current
// row on the right, each row keeping its parameters as a vector (nasgro_param_vectors.hpp).
//
// The page that holds the panels is reached through NasgroPanelHost: it shows a sub-panel, refits
// the dialog to its contents and holds the units code the version 3 entry's database button
// reads and sets. The page's helpers talk to the panels through their views (NasgroView,
// NasgroTempView of growth_mod_helpers.hpp).
#include <fx.h>

#include <memory>

#include "gui/base/obs_nasgro_params.hpp"
#include "gui/base/obs_values.hpp"
#include "gui/growth_params/models/growth_mod_helpers.hpp"
#include "gui/growth_params/models/life_tables/growth_table_data.hpp"
#include "gui/growth_params/models/life_tables/units_codes.hpp"
#include "ktools/base/list.hpp"

class InterpOptionGroups;
class KELIntFieldObs;
class Nasgro3Entry;
class Nasgro4Entry;
class PropertiesTable;

/// What the NASGRO sub-panels ask of their page.
class NasgroPanelHost {
public:
    virtual ~NasgroPanelHost() = default;
    /// Makes sub-panel `index` the page's current one and shows it.
    virtual void ShowSubPanel(int index) = 0;
    virtual void ResizeToContents(bool force) = 0;
    /// The model's units code (may be null).
    virtual ObsUnits* Units() = 0;
};

class NasgroPanel : public FX::FXHorizontalFrame, public NasgroView {
    FXDECLARE(NasgroPanel)
protected:
    NasgroPanel() = default;

public:
    NasgroPanel(FX::FXComposite* switcher, NasgroPanelHost* owner);

    /// The page shows sub-panel 3; the version 3 entry for 3, the version 4 entry otherwise.
    void ShowVersion(int version) override;
    /// The set of `version` from its vector (values beyond the vector's length are ignored),
    /// then the entry's marks.
    void SetParamVector(int version, const KTools::List<double>& params) override;
    KTools::List<double> ParamVector(int version) const override;
    /// The entry's marks, and whether the set of `version` is valid.
    bool CheckParams(int version) override;

    NasgroPanelHost* owner = nullptr;
    ObsNasgro3Params params3;
    ObsNasgro4Params params4;
    FX::FXSwitcher* entrySwitcher = nullptr;
    Nasgro3Entry* entry3 = nullptr;
    Nasgro4Entry* entry4 = nullptr;
};

class NasgroTempPanel : public FX::FXHorizontalFrame,
                        public IntObserver,
                        public Nasgro3ParamsObserver,
                        public Nasgro4ParamsObserver,
                        public NasgroTempView {
    FXDECLARE(NasgroTempPanel)
protected:
    NasgroTempPanel() = default;

public:
    enum { ID_TABLE = 54, ID_LAST };

    NasgroTempPanel(FX::FXComposite* switcher, NasgroPanelHost* owner);
    ~NasgroTempPanel() override;

    /// Shows `data` (set before by the helper) for `version`: sub-panel 4, the entry of the
    /// version, the count, the table and its marks.
    void ShowTable(int version);
    /// `data` becomes the block shown; with `readShownSet` its first row's vector is read into
    /// the set of the version first.
    void ShowTable(NasgroTempData* block, int version, bool readShownSet) override;
    /// The option titles (shown stacked under the table), inRange := mode - 1 for modes 1 to 3
    /// (others keep it), outOfRange.
    void SetInterpolation(int inRangeMode, bool outOfRangeCapped) override;
    /// 1 "Interpolate", 2 "Closest", 3 "Next highest".
    int InRangeMode() const override;
    bool OutOfRangeCapped() const override;
    /// The rows whose temperature or parameters are incomplete, ascending.
    KTools::List<int> IncompleteRows() const override;
    /// The vector of a fresh set of `version`.
    KTools::List<double> DefaultParamVector(int version) const override;
    /// The panel no longer refers to the helper's block.
    void ForgetData() override { data = nullptr; }

    /// The temperature count changed.
    void Update(int count, int tag) override;
    /// The shown set changed: it is written into the current row's vector.
    void Update(ObsNasgro3Params& set, int tag) override;
    void Update(ObsNasgro4Params& set, int tag) override;

    long onTableReplaced(FX::FXObject*, FX::FXSelector, void*);
    long onTableChanged(FX::FXObject*, FX::FXSelector, void*);

    NasgroPanelHost* owner = nullptr;
    ObsNasgro3Params params3;
    ObsNasgro4Params params4;
    ObsInt tempCount;
    NasgroTempData* data = nullptr;
    int currentRow = 0;
    int version = 3;  ///< the version on show
    ObsInt inRange;
    ObsInt outOfRange;
    KTools::List<int> incompleteRows;
    KTools::String inRangeTitle;
    KTools::String outOfRangeTitle;

    KELIntFieldObs* countField = nullptr;
    PropertiesTable* table = nullptr;
    /// Where the temperature option groups go, under the table.
    FX::FXVerticalFrame* interpHolder = nullptr;
    std::unique_ptr<InterpOptionGroups> options;
    FX::FXSwitcher* entrySwitcher = nullptr;
    Nasgro3Entry* entry3 = nullptr;
    Nasgro4Entry* entry4 = nullptr;

private:
    void MarkIncomplete();
    ObsRegistrations regs_;
};
