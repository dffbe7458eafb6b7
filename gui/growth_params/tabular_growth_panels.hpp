/*
 * Declares three FOX frames that stand between a growth-model helper and its table widgets. The
 * helper pushes data, labels, interpolation titles and K_crit in through a view interface
 * (OneTableView, TwoTableView, ThreeTableView) and reads the user's choices back through the same
 * interface. User changes come in by two other paths: observed numbers arrive in the Update
 * overloads, table events in the onTable handlers. The table data is held by raw pointer, so it
 * has to stay alive for as long as a panel refers to it.
 */
#pragma once
// The table sub-panels of the growth-model page: one table (OneTablePanel), an outer and an inner
// table (TwoTablePanel), and an outer, a middle and an inner table (ThreeTablePanel). Each shows
// text tables its page's helper owns (growth_table_data.hpp), keeps each table's row count in an
// observed int with its own field, marks incomplete rows, offers the interpolation option
// groups, pastes rows of numbers from the clipboard and refits the dialog when a table changes
// size. They do not know what the columns mean: the helper says it (growth_mod_helpers.hpp).
#include <fx.h>

#include <memory>

#include "gui/base/obs_values.hpp"
#include "gui/growth_params/models/growth_mod_helpers.hpp"
#include "gui/growth_params/models/life_tables/growth_table_data.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"

// Names alone suffice for the pointers below, which keeps the widget headers out of the files that
// include this one. In return the panel destructors are declared without a body, because deleting
// an InterpOptionGroups through unique_ptr needs its complete type.
class GrowthModGuiPanel;
class InterpOptionGroups;
class KELEquation;
class KELIntFieldObs;
class KELFloatFieldObs;
class PropertiesTable;

class OneTablePanel : public FX::FXHorizontalFrame, public IntObserver, public DoubleObserver, public OneTableView {
    FXDECLARE(OneTablePanel)
protected:
    // FOX makes instances by class name through a default constructor. The member initialisers
    // below leave such a panel with null pointers, so code that can run on it has to test them
    // before use.
    OneTablePanel() = default;

public:
    enum { ID_TABLE = 54 };

    OneTablePanel(FX::FXComposite* parent, GrowthModGuiPanel* owner);
    // Members are destroyed before the frame base, and it is the base that deletes the child
    // widgets. A field bound to countValue or kcritValue therefore still exists when that value
    // goes away.
    ~OneTablePanel() override;
    /// Fits the tables' columns to their texts once the fonts are on the display.
    void create() override;

    // OneTableView.
    void ShowTable(PropertiesTableData* data, const GrowthKeys& columnKeys) override;
    void SetCountLabel(const KTools::String& text) override;
    // The cap is passed as a bool but held in outOfRange as an int, so this setter and
    // OutOfRangeCapped() must agree on the coding.
    void SetInterpolation(const KTools::String& inRangeTitle, const KTools::String& outOfRangeTitle, int inRangeMode,
                          bool capped) override;
    int InRangeMode() const override;
    bool OutOfRangeCapped() const override;
    void ShowKcrit(double value, bool showDeltaKNote, bool showKNote) override;
    // Gives the stored number whatever KcritUsed() says, so a caller has to ask KcritUsed() to
    // know whether the number counts.
    double KcritValue() const override { return kcritValue.Get(); }
    bool KcritUsed() const override { return kcritUsed; }
    bool Editing() const override;
    KTools::List<int> IncompleteRows() const override;
    void ForgetData() override;

    // The two overloads are told apart by the type of the value: Update(3, 0) is a row count,
    // Update(3.0, 0) is K_crit. A count passed as a double would compile and land in the wrong
    // one.
    void Update(int value, int tag) override;     ///< the row count
    void Update(double value, int tag) override;  ///< K_crit

    // The handlers have the signature a FOX message map needs; a nonzero result reports the
    // message as handled.
    long onTableReplaced(FX::FXObject*, FX::FXSelector, void*);
    long onTablePaste(FX::FXObject*, FX::FXSelector, void*);

    GrowthModGuiPanel* owner = nullptr;
    ObsInt countValue;
    ObsDouble kcritValue;
    // A plain flag, unlike kcritValue beside it: writing it notifies nobody.
    bool kcritUsed = false;
    PropertiesTableData* data = nullptr;
    ObsInt inRange;
    ObsInt outOfRange;
    KTools::List<int> incompleteRows;

    // Child widgets belong to their FOX parent, so these pointers carry no ownership.
    FX::FXHorizontalFrame* countRow = nullptr;
    FX::FXLabel* countLabel = nullptr;
    KELIntFieldObs* countField = nullptr;
    FX::FXHorizontalFrame* kcritRow = nullptr;
    FX::FXLabel* kcritWarning = nullptr;
    PropertiesTable* table = nullptr;
    KELEquation* deltaKNote = nullptr;
    KELEquation* kNote = nullptr;
    // Declared after inRange and outOfRange, hence destroyed before them; moving it above them
    // would let the option groups outlive the choices.
    std::unique_ptr<InterpOptionGroups> options;

private:
    void Remark();
};

// Adds a second level to the one-table panel, where the current outer row can decide which inner
// table is in use. Counts, interpolation choices and incomplete rows are therefore kept once per
// level.
class TwoTablePanel : public FX::FXHorizontalFrame, public IntObserver, public DoubleObserver, public TwoTableView {
    FXDECLARE(TwoTablePanel)
protected:
    TwoTablePanel() = default;

public:
    enum { ID_TABLE = 55 };

    TwoTablePanel(FX::FXComposite* parent, GrowthModGuiPanel* owner);
    ~TwoTablePanel() override;
    /// Fits the tables' columns to their texts once the fonts are on the display.
    void create() override;

    // TwoTableView.
    void ShowTables(TwoTableData* data, bool perRowTables, const GrowthKeys& outerKeys,
                    const GrowthKeys& innerKeys) override;
    void SetOuterCountLabel(const KTools::String& text) override;
    void SetInnerCountLabel(const KTools::String& text) override;
    void SetOuterInterpolation(const KTools::String& inRangeTitle, const KTools::String& outOfRangeTitle,
                               int inRangeMode, bool capped) override;
    void SetInnerInterpolation(const KTools::String& inRangeTitle, const KTools::String& outOfRangeTitle,
                               int inRangeMode, bool capped) override;
    // The inner in-range mode is passed to SetInnerInterpolation but has no getter in this class;
    // innerInRange holds it.
    int OuterInRangeMode() const override;
    bool OuterOutOfRangeCapped() const override;
    bool InnerOutOfRangeCapped() const override;
    void ShowKcrit(double value, bool showDeltaKNote, bool showKNote, bool showNoRNote) override;
    double KcritValue() const override { return kcritValue.Get(); }
    bool KcritUsed() const override { return kcritUsed; }
    bool Editing() const override;
    // Hands out the list as last stored, without recounting the rows here.
    KTools::List<int> IncompleteOuter() const override { return incompleteOuter; }
    void ForgetData() override;

    void Update(int value, int tag) override;     ///< tag 0 outer count, 1 inner count
    void Update(double value, int tag) override;  ///< K_crit
    /// The inner table in use: that of the current outer row, or the only one.
    PropertiesTableData* InnerData() const;
    GrowthTables::TwoIncomplete IncompleteRows() const;

    long onTableChanged(FX::FXObject*, FX::FXSelector, void*);
    long onTableReplaced(FX::FXObject*, FX::FXSelector, void*);
    long onTablePaste(FX::FXObject*, FX::FXSelector, void*);

    GrowthModGuiPanel* owner = nullptr;
    // With false, one inner table serves the whole outer table and the current outer row makes no
    // difference to InnerData(). With true, moving from outer row 0 to row 1 changes the table it
    // returns.
    bool perRowTables = false;
    ObsInt outerCount;
    ObsInt innerCount;
    ObsDouble kcritValue;
    bool kcritUsed = false;
    int currentOuterRow = 0;
    TwoTableData* data = nullptr;
    ObsInt outerInRange, outerOutOfRange, innerInRange, innerOutOfRange;
    KTools::List<int> incompleteOuter;
    KTools::List<int> incompleteInner;

    FX::FXHorizontalFrame* outerCountRow = nullptr;
    FX::FXLabel* outerCountLabel = nullptr;
    FX::FXHorizontalFrame* innerCountRow = nullptr;
    FX::FXLabel* innerCountLabel = nullptr;
    PropertiesTable* outerTable = nullptr;
    PropertiesTable* innerTable = nullptr;
    KELEquation* deltaKNote = nullptr;
    KELEquation* kNote = nullptr;
    FX::FXHorizontalFrame* kcritRow = nullptr;
    FX::FXLabel* kcritWarning = nullptr;
    KELEquation* noRNote = nullptr;
    std::unique_ptr<InterpOptionGroups> outerOptions;
    std::unique_ptr<InterpOptionGroups> innerOptions;

private:
    void Remark();
};

// The innermost table has no interpolation choice: setters, observed values and option groups
// exist for the outer and middle tables alone. K_crit can be shown, but unlike the two smaller
// panels this class has neither a getter nor a used flag for it.
class ThreeTablePanel : public FX::FXHorizontalFrame, public IntObserver, public DoubleObserver, public ThreeTableView {
    FXDECLARE(ThreeTablePanel)
protected:
    ThreeTablePanel() = default;

public:
    enum { ID_TABLE = 56 };

    ThreeTablePanel(FX::FXComposite* parent, GrowthModGuiPanel* owner);
    ~ThreeTablePanel() override;
    /// Fits the tables' columns to their texts once the fonts are on the display.
    void create() override;

    // ThreeTableView.
    void ShowTables(ThreeTableData* data, bool perRowTables, const GrowthKeys& outerKeys, const GrowthKeys& middleKeys,
                    const GrowthKeys& innerKeys) override;
    void SetOuterCountLabel(const KTools::String& text) override;
    void SetMiddleCountLabel(const KTools::String& text) override;
    void SetInnerCountLabel(const KTools::String& text) override;
    void SetOuterInterpolation(const KTools::String& inRangeTitle, const KTools::String& outOfRangeTitle,
                               int inRangeMode, bool capped) override;
    void SetMiddleInterpolation(const KTools::String& inRangeTitle, const KTools::String& outOfRangeTitle,
                                int inRangeMode, bool capped) override;
    int OuterInRangeMode() const override;
    bool OuterOutOfRangeCapped() const override;
    bool MiddleOutOfRangeCapped() const override;
    void ShowKcrit(double value, bool showNoRNote) override;
    bool Editing() const override;
    KTools::List<int> IncompleteOuter() const override { return incompleteOuter; }
    void ForgetData() override;

    // Tag 1 is the middle count here but the inner count in TwoTablePanel, so tags cannot be
    // carried over from one panel to the other.
    void Update(int value, int tag) override;     ///< tag 0 outer, 1 middle, 2 inner count
    void Update(double value, int tag) override;  ///< K_crit
    // With per-row tables the result depends on the current row, so fetch it again after a row
    // change instead of keeping the pointer.
    PropertiesTableData* MiddleData() const;
    PropertiesTableData* InnerData() const;
    GrowthTables::ThreeIncomplete IncompleteRows() const;

    long onTableChanged(FX::FXObject*, FX::FXSelector, void*);
    long onTableReplaced(FX::FXObject*, FX::FXSelector, void*);
    long onTablePaste(FX::FXObject*, FX::FXSelector, void*);

    GrowthModGuiPanel* owner = nullptr;
    bool perRowTables = false;
    ObsInt outerCount, middleCount, innerCount;
    ObsDouble kcritValue;
    int currentOuterRow = 0;
    int currentMiddleRow = 0;
    ThreeTableData* data = nullptr;
    ObsInt outerInRange, outerOutOfRange, middleInRange, middleOutOfRange;
    KTools::List<int> incompleteOuter, incompleteMiddle, incompleteInner;

    FX::FXHorizontalFrame* outerCountRow = nullptr;
    FX::FXLabel* outerCountLabel = nullptr;
    FX::FXHorizontalFrame* middleCountRow = nullptr;
    FX::FXLabel* middleCountLabel = nullptr;
    FX::FXHorizontalFrame* innerCountRow = nullptr;
    FX::FXLabel* innerCountLabel = nullptr;
    PropertiesTable* outerTable = nullptr;
    PropertiesTable* middleTable = nullptr;
    PropertiesTable* innerTable = nullptr;
    KELEquation* deltaKNote = nullptr;
    FX::FXHorizontalFrame* kcritRow = nullptr;
    FX::FXLabel* kcritWarning = nullptr;
    KELEquation* noRNote = nullptr;
    // As in the smaller panels, the option groups follow the observed choices and so are destroyed
    // first.
    std::unique_ptr<InterpOptionGroups> outerOptions;
    std::unique_ptr<InterpOptionGroups> middleOptions;

private:
    void Remark();
};
