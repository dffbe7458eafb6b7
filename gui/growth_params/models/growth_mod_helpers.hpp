#pragma once
// The growth-model page's helpers, free of any toolkit: one GrowthModGuiHelper per kind of model
// data lays the model's numbers out as text tables it owns, hands them to one of the page's five
// sub-panels, writes the edited texts back into the model and tells whether the sub-panel holds a
// complete model. The sub-panels and the page are seen only through the small views below, which
// the toolkit panels implement (and the tests fake).
//
// Cells hold the shortest text that reads back as the same double, so a model shown and stored
// without edits keeps every bit. The helpers borrow their host (the page) and own their tables.
#include <array>
#include <cstdint>
#include <memory>

#include "fracture/rates/growth_model_data.hpp"
#include "gui/growth_params/models/life_tables/growth_table_data.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"

using GrowthKeys = KTools::List<KTools::String>;

/// The one-table sub-panel (switcher index 0) as the helpers use it.
class OneTableView {
public:
    virtual ~OneTableView() = default;
    /// Shows `data` (not owned) under the header symbols of `columnKeys`; makes this sub-panel the
    /// shown one and hides the count row, the option groups, the K_crit row and the notes.
    virtual void ShowTable(PropertiesTableData* data, const GrowthKeys& columnKeys) = 0;
    virtual void SetCountLabel(const KTools::String& text) = 0;
    /// An empty title leaves its group hidden; inRangeMode 1..3, capped 0 or 1.
    virtual void SetInterpolation(const KTools::String& inRangeTitle, const KTools::String& outOfRangeTitle,
                                  int inRangeMode, bool capped) = 0;
    virtual int InRangeMode() const = 0;        ///< 1 interpolate, 2 closest, 3 next highest
    virtual bool OutOfRangeCapped() const = 0;
    virtual void ShowKcrit(double value, bool showDeltaKNote, bool showKNote) = 0;
    virtual double KcritValue() const = 0;
    virtual bool KcritUsed() const = 0;
    virtual bool Editing() const = 0;           ///< a cell editor is open
    virtual KTools::List<int> IncompleteRows() const = 0;
    /// The sub-panel forgets its data (and its table shows none).
    virtual void ForgetData() = 0;
};

/// The two-table sub-panel (index 1).
class TwoTableView {
public:
    virtual ~TwoTableView() = default;
    virtual void ShowTables(TwoTableData* data, bool perRowTables, const GrowthKeys& outerKeys,
                            const GrowthKeys& innerKeys) = 0;
    virtual void SetOuterCountLabel(const KTools::String& text) = 0;
    virtual void SetInnerCountLabel(const KTools::String& text) = 0;
    virtual void SetOuterInterpolation(const KTools::String& inRangeTitle, const KTools::String& outOfRangeTitle,
                                       int inRangeMode, bool capped) = 0;
    virtual void SetInnerInterpolation(const KTools::String& inRangeTitle, const KTools::String& outOfRangeTitle,
                                       int inRangeMode, bool capped) = 0;
    virtual int OuterInRangeMode() const = 0;
    virtual bool OuterOutOfRangeCapped() const = 0;
    virtual bool InnerOutOfRangeCapped() const = 0;
    virtual void ShowKcrit(double value, bool showDeltaKNote, bool showKNote, bool showNoRNote) = 0;
    virtual double KcritValue() const = 0;
    virtual bool KcritUsed() const = 0;
    virtual bool Editing() const = 0;           ///< either table has an open cell editor
    virtual KTools::List<int> IncompleteOuter() const = 0;
    virtual void ForgetData() = 0;
};

/// The three-table sub-panel (index 2).
class ThreeTableView {
public:
    virtual ~ThreeTableView() = default;
    virtual void ShowTables(ThreeTableData* data, bool perRowTables, const GrowthKeys& outerKeys,
                            const GrowthKeys& middleKeys, const GrowthKeys& innerKeys) = 0;
    virtual void SetOuterCountLabel(const KTools::String& text) = 0;
    virtual void SetMiddleCountLabel(const KTools::String& text) = 0;
    virtual void SetInnerCountLabel(const KTools::String& text) = 0;
    virtual void SetOuterInterpolation(const KTools::String& inRangeTitle, const KTools::String& outOfRangeTitle,
                                       int inRangeMode, bool capped) = 0;
    virtual void SetMiddleInterpolation(const KTools::String& inRangeTitle, const KTools::String& outOfRangeTitle,
                                        int inRangeMode, bool capped) = 0;
    virtual int OuterInRangeMode() const = 0;
    virtual bool OuterOutOfRangeCapped() const = 0;
    virtual bool MiddleOutOfRangeCapped() const = 0;
    virtual void ShowKcrit(double value, bool showNoRNote) = 0;
    virtual bool Editing() const = 0;           ///< any of the three tables has an open cell editor
    virtual KTools::List<int> IncompleteOuter() const = 0;
    virtual void ForgetData() = 0;
};

/// The NASGRO equation sub-panel (index 3): one parameter set of version 3 or 4, moved in and
/// out as the vector the model stores (its parameters in the equation's order).
class NasgroView {
public:
    virtual ~NasgroView() = default;
    virtual void ShowVersion(int version) = 0;
    /// The panel's set of `version` takes the values of `params` (a longer vector's derived tail
    /// is ignored) and its field checks are updated.
    virtual void SetParamVector(int version, const KTools::List<double>& params) = 0;
    virtual KTools::List<double> ParamVector(int version) const = 0;
    /// Updates the field checks of the entry of `version` and answers whether its set is valid.
    virtual bool CheckParams(int version) = 0;
};

/// The NASGRO temperature sub-panel (index 4).
class NasgroTempView {
public:
    virtual ~NasgroTempView() = default;
    /// Shows `data` (not owned) for `version`; with `readShownSet` the shown set is read from
    /// data->paramSets[0], otherwise it is left as it is.
    virtual void ShowTable(NasgroTempData* data, int version, bool readShownSet) = 0;
    virtual void SetInterpolation(int inRangeMode, bool capped) = 0;
    virtual int InRangeMode() const = 0;
    virtual bool OutOfRangeCapped() const = 0;
    virtual KTools::List<int> IncompleteRows() const = 0;
    /// The vector of a freshly made parameter set of `version`.
    virtual KTools::List<double> DefaultParamVector(int version) const = 0;
    virtual void ForgetData() = 0;
};

/// The page as its helpers see it: its five sub-panels, which one is shown, and the refit.
class GrowthModHost {
public:
    virtual ~GrowthModHost() = default;
    virtual OneTableView& OneTable() = 0;
    virtual TwoTableView& TwoTable() = 0;
    virtual ThreeTableView& ThreeTable() = 0;
    virtual NasgroView& Nasgro() = 0;
    virtual NasgroTempView& NasgroTemp() = 0;
    /// 0 one table, 1 two tables, 2 three tables, 3 NASGRO, 4 NASGRO by temperature.
    virtual int CurrentSubPanel() const = 0;
    virtual void ResizeToContents(bool force) = 0;
};

namespace GrowthModCells {

/// The shortest "%.Ng" text (N from 6 to 17) that reads back as exactly `value`.
KTools::String Text(double value);
/// The cell's number in the "C" locale; a text that is not a number gives 0.0.
double Number(const KTools::String& text);

/// The drawn symbol (TeX-like text) of a column key; empty for a key the table does not hold.
KTools::String ColumnSymbol(const KTools::String& key);
/// Every column key with a symbol, in table order.
const KTools::List<KTools::String>& ColumnKeys();

/// The model's tables need sorting: one of its three ascending-order flags fails.
bool NeedsSorting(const GrowthModelData& model);

}  // namespace GrowthModCells

/// One kind of model data on one sub-panel. SetModel fills the helper's tables from the model
/// (the defaults when it has no data) and shows them; Store writes them back, with the
/// sub-panel's range choices, replacing only the data the helper edits; Detach makes the
/// sub-panel forget the tables before the helper goes.
class GrowthModGuiHelper {
public:
    explicit GrowthModGuiHelper(GrowthModHost* owner) : panel(owner) {}
    virtual ~GrowthModGuiHelper() = default;
    GrowthModGuiHelper(const GrowthModGuiHelper&) = delete;
    GrowthModGuiHelper& operator=(const GrowthModGuiHelper&) = delete;

    virtual void SetModel(GrowthModelData& model) = 0;
    virtual void Detach() = 0;
    virtual void Store(GrowthModelData& model) = 0;
    /// By the shown sub-panel: no open cell editor, a positive K_crit where one is used, and no
    /// incomplete (outer) row; the NASGRO panel (3) and any other index are never valid here.
    virtual bool IsValid();

    GrowthModHost* panel;  ///< not owned
};

/// The helpers whose data is one text table, shown by the one-table sub-panel.
class OneTableGuiHelper : public GrowthModGuiHelper {
public:
    using GrowthModGuiHelper::GrowthModGuiHelper;
    void Detach() override;
    PropertiesTableData table;
};
class TwoTableGuiHelper : public GrowthModGuiHelper {
public:
    using GrowthModGuiHelper::GrowthModGuiHelper;
    void Detach() override;
    TwoTableData table;
};
class ThreeTableGuiHelper : public GrowthModGuiHelper {
public:
    using GrowthModGuiHelper::GrowthModGuiHelper;
    void Detach() override;
    ThreeTableData table;
};

class NoTempListNoneGuiHelper : public OneTableGuiHelper {
public:
    using OneTableGuiHelper::OneTableGuiHelper;
    void SetModel(GrowthModelData& model) override;
    void Store(GrowthModelData& model) override;
};
class NoTempListListGuiHelper : public OneTableGuiHelper {
public:
    using OneTableGuiHelper::OneTableGuiHelper;
    void SetModel(GrowthModelData& model) override;
    void Store(GrowthModelData& model) override;
};
class NoTempListTableGuiHelper : public OneTableGuiHelper {
public:
    using OneTableGuiHelper::OneTableGuiHelper;
    void SetModel(GrowthModelData& model) override;
    void Store(GrowthModelData& model) override;
};
class NoTempTableNoneGuiHelper : public OneTableGuiHelper {
public:
    using OneTableGuiHelper::OneTableGuiHelper;
    void SetModel(GrowthModelData& model) override;
    void Store(GrowthModelData& model) override;
};
class TempListNoneGuiHelper : public OneTableGuiHelper {
public:
    using OneTableGuiHelper::OneTableGuiHelper;
    void SetModel(GrowthModelData& model) override;
    void Store(GrowthModelData& model) override;
};
class TempListListGuiHelper : public OneTableGuiHelper {
public:
    using OneTableGuiHelper::OneTableGuiHelper;
    void SetModel(GrowthModelData& model) override;
    void Store(GrowthModelData& model) override;
};

class NoTempTableListGuiHelper : public TwoTableGuiHelper {
public:
    using TwoTableGuiHelper::TwoTableGuiHelper;
    void SetModel(GrowthModelData& model) override;
    void Store(GrowthModelData& model) override;
};
/// R entries beyond the table's row count are dropped on Store: a lowered count would otherwise
/// leave hidden tables feeding later growth computations.
class NoTempTableTableGuiHelper : public TwoTableGuiHelper {
public:
    using TwoTableGuiHelper::TwoTableGuiHelper;
    void SetModel(GrowthModelData& model) override;
    void Store(GrowthModelData& model) override;
};
class TempListTableGuiHelper : public TwoTableGuiHelper {
public:
    using TwoTableGuiHelper::TwoTableGuiHelper;
    void SetModel(GrowthModelData& model) override;
    void Store(GrowthModelData& model) override;
};
class TempTableNoneGuiHelper : public TwoTableGuiHelper {
public:
    using TwoTableGuiHelper::TwoTableGuiHelper;
    void SetModel(GrowthModelData& model) override;
    void Store(GrowthModelData& model) override;
};
class CometGuiHelper : public TwoTableGuiHelper {
public:
    using TwoTableGuiHelper::TwoTableGuiHelper;
    void SetModel(GrowthModelData& model) override;
    void Store(GrowthModelData& model) override;
};

class TempTableListGuiHelper : public ThreeTableGuiHelper {
public:
    using ThreeTableGuiHelper::ThreeTableGuiHelper;
    void SetModel(GrowthModelData& model) override;
    void Store(GrowthModelData& model) override;
};
class TempTableTableGuiHelper : public ThreeTableGuiHelper {
public:
    using ThreeTableGuiHelper::ThreeTableGuiHelper;
    void SetModel(GrowthModelData& model) override;
    void Store(GrowthModelData& model) override;
};

/// NASGRO without temperatures: no table; the NASGRO panel keeps the set.
class NoTempNasGuiHelper : public GrowthModGuiHelper {
public:
    NoTempNasGuiHelper(GrowthModHost* owner, int version) : GrowthModGuiHelper(owner), version_(version) {}
    void SetModel(GrowthModelData& model) override;
    void Detach() override {}
    void Store(GrowthModelData& model) override;
    bool IsValid() override;
    int Version() const { return version_; }

private:
    int version_;
};
class NoTempNas3GuiHelper : public NoTempNasGuiHelper {
public:
    explicit NoTempNas3GuiHelper(GrowthModHost* owner) : NoTempNasGuiHelper(owner, 3) {}
};
class NoTempNas4GuiHelper : public NoTempNasGuiHelper {
public:
    explicit NoTempNas4GuiHelper(GrowthModHost* owner) : NoTempNasGuiHelper(owner, 4) {}
};

/// NASGRO by temperature: a temperature table with one parameter vector per row.
class TempNasGuiHelper : public GrowthModGuiHelper {
public:
    TempNasGuiHelper(GrowthModHost* owner, int version) : GrowthModGuiHelper(owner), version_(version) {}
    void SetModel(GrowthModelData& model) override;
    void Detach() override;
    void Store(GrowthModelData& model) override;
    int Version() const { return version_; }
    NasgroTempData table;

private:
    int version_;
};
class TempNas3GuiHelper : public TempNasGuiHelper {
public:
    explicit TempNas3GuiHelper(GrowthModHost* owner) : TempNasGuiHelper(owner, 3) {}
};
class TempNas4GuiHelper : public TempNasGuiHelper {
public:
    explicit TempNas4GuiHelper(GrowthModHost* owner) : TempNasGuiHelper(owner, 4) {}
};

/// A user hook model: nothing to show or store.
class UserGuiHelper : public GrowthModGuiHelper {
public:
    using GrowthModGuiHelper::GrowthModGuiHelper;
    void SetModel(GrowthModelData&) override {}
    void Detach() override {}
    void Store(GrowthModelData&) override {}
};

/// The helper for the model's data class: by its equation type (5 NASGRO v3, 6 NASGRO v4,
/// 12 COMET, 13 user), whether it depends on temperature (tempInterp not 0), and its rate and
/// stress-ratio forms. Empty tables; SetModel is the caller's.
std::unique_ptr<GrowthModGuiHelper> MakeGrowthModGuiHelper(const GrowthModelData& model, GrowthModHost* owner);
