#pragma once
// Widgets bound to the observed functions: tables that show an ObsInterpFunc, a scalar list, an
// ObsInterpTable or one curve of an ObsInterpFunc2D and write the user's edits back into the
// data; plots of the same data; a combo box of a family's parameter values. Each widget stays in
// step with its data through the data's observer interface and removes itself from every list it
// joined when it goes. The toolkit's factory makes them with no data; Attach binds one to its
// data (once, before the user edits it). The data must outlive the widget. GUI thread only.
#include <fx.h>

#include "gui/base/observed/obs_funcs.hpp"
#include "gui/base/obs_values.hpp"
#include "gui/kit/controls/kel_float_table.hpp"
#include "gui/kit/plots/kel_mxy_plot.hpp"
#include "ktools/base/string.hpp"

/// The points of an ObsInterpFunc in rows of (x, y) and an empty last row where a new point is
/// entered (both cells, in either order).
class KELObsgInterpFuncTbl : public KELFloatTable, public InterpFuncObserver {
    FXDECLARE(KELObsgInterpFuncTbl)
public:
    KELObsgInterpFuncTbl(FX::FXComposite* parent, FX::FXObject* target = nullptr, FX::FXSelector sel = 0,
                         FX::FXuint opts = 0, FX::FXint x = 0, FX::FXint y = 0, FX::FXint w = 0, FX::FXint h = 0);
    ~KELObsgInterpFuncTbl() override;

    void Attach(ObsInterpFunc* data, const KTools::String& xTitle, const KTools::String& yTitle);
    void Fill();

    void acceptInput(FX::FXbool notify = FALSE) override;
    long onTimeout(FX::FXObject*, FX::FXSelector, void*) { return 0; }

    void PointChanged(ObsInterpFunc* function, int row, KTools::UPair<double>* point) override;
    void PointAdded(ObsInterpFunc* function, KTools::UPair<double>* point) override;
    void BeginUpdate(ObsInterpFunc* function) override;
    void EndUpdate(ObsInterpFunc* function) override;

    int EntryState() const { return entryState; }

protected:
    KELObsgInterpFuncTbl() {}

private:
    void AcceptCell(int row, int col, double value);
    void AddEntered(int row, double x, double y);

    ObsInterpFunc* data = nullptr;
    bool suspended = false;
    KTools::String xTitle, yTitle;
    int entryState = 0;  // 0 none, 1 x of a new point entered, 2 y entered
};

/// A list of scalars kept as the y values of an ObsInterpFunc whose x values are the positions
/// 0, 1, 2 ...; one column and an empty last row for the next value.
class KELObsgScalarTbl : public KELFloatTable, public InterpFuncObserver {
    FXDECLARE(KELObsgScalarTbl)
public:
    KELObsgScalarTbl(FX::FXComposite* parent, FX::FXObject* target = nullptr, FX::FXSelector sel = 0,
                     FX::FXuint opts = 0, FX::FXint x = 0, FX::FXint y = 0, FX::FXint w = 0, FX::FXint h = 0);
    ~KELObsgScalarTbl() override;

    void Attach(ObsInterpFunc* data, const KTools::String& title);
    void Fill();

    void acceptInput(FX::FXbool notify = FALSE) override;
    long onTimeout(FX::FXObject*, FX::FXSelector, void*) { return 0; }

    void PointChanged(ObsInterpFunc* function, int row, KTools::UPair<double>* point) override;
    void PointAdded(ObsInterpFunc* function, KTools::UPair<double>* point) override;
    void BeginUpdate(ObsInterpFunc* function) override;
    void EndUpdate(ObsInterpFunc* function) override;

protected:
    KELObsgScalarTbl() {}

private:
    ObsInterpFunc* data = nullptr;
    bool suspended = false;
    KTools::String title;
    int entryState = 0;
};

/// Plots the points of an ObsInterpFunc as one curve.
class KELObsgInterpFuncPlot : public KELMXYPlot, public InterpFuncObserver {
    FXDECLARE(KELObsgInterpFuncPlot)
public:
    KELObsgInterpFuncPlot(FX::FXComposite* parent, FX::FXObject* target = nullptr, FX::FXSelector sel = 0,
                          FX::FXuint opts = FX::FRAME_NORMAL, FX::FXint x = 0, FX::FXint y = 0, FX::FXint w = 0,
                          FX::FXint h = 0);
    ~KELObsgInterpFuncPlot() override;

    void Attach(ObsInterpFunc* data);
    void Rebuild();

    void PointChanged(ObsInterpFunc* function, int row, KTools::UPair<double>* point) override;
    void PointAdded(ObsInterpFunc* function, KTools::UPair<double>* point) override;
    void BeginUpdate(ObsInterpFunc* function) override;
    void EndUpdate(ObsInterpFunc* function) override;

    /// How often the curves were rebuilt from the data and laid out.
    int rebuilds = 0;

protected:
    KELObsgInterpFuncPlot() {}

private:
    ObsInterpFunc* data = nullptr;
    bool suspended = false;
};

/// The cells of an ObsInterpTable between its row values (row texts) and column values (column
/// texts); a (row, column) with no stored cell shows empty. Edits are stored in the data.
class KELObsgInterpTableTbl : public KELFloatTable, public InterpTableObserver {
    FXDECLARE(KELObsgInterpTableTbl)
public:
    KELObsgInterpTableTbl(FX::FXComposite* parent, FX::FXObject* target = nullptr, FX::FXSelector sel = 0,
                          FX::FXuint opts = 0, FX::FXint x = 0, FX::FXint y = 0, FX::FXint w = 0, FX::FXint h = 0);
    ~KELObsgInterpTableTbl() override;

    /// The titles of the rows, the columns and the values are kept; the corner title is shown.
    void Attach(ObsInterpTable* data, const KTools::String& rowTitle, const KTools::String& columnTitle,
                const KTools::String& valueTitle, const KTools::String& cornerTitle);
    void Fill();

    void acceptInput(FX::FXbool notify = FALSE) override;
    long onTimeout(FX::FXObject*, FX::FXSelector, void*) { return 0; }

    void CellChanged(ObsInterpTable* table, int row, int column, double value) override;
    void RowValueChanged(ObsInterpTable* table, int row, double value) override;
    void ColumnValueChanged(ObsInterpTable* table, int column, double value) override;
    void Cleared(ObsInterpTable* table) override;
    void BeginUpdate(ObsInterpTable* table) override;
    void EndUpdate(ObsInterpTable* table) override;

protected:
    KELObsgInterpTableTbl() {}

private:
    ObsInterpTable* data = nullptr;
    bool suspended = false;
    KTools::String titles[4];  // row, column, value, corner
};

/// Plots an ObsInterpTable: one curve per column, its points (row value, cell) over the rows.
class KELObsgInterpTablePlot : public KELMXYPlot, public InterpTableObserver {
    FXDECLARE(KELObsgInterpTablePlot)
public:
    KELObsgInterpTablePlot(FX::FXComposite* parent, FX::FXObject* target = nullptr, FX::FXSelector sel = 0,
                           FX::FXuint opts = FX::FRAME_NORMAL, FX::FXint x = 0, FX::FXint y = 0, FX::FXint w = 0,
                           FX::FXint h = 0);
    ~KELObsgInterpTablePlot() override;

    void Attach(ObsInterpTable* data);
    void Rebuild();

    void CellChanged(ObsInterpTable* table, int row, int column, double value) override;
    void RowValueChanged(ObsInterpTable* table, int row, double value) override;
    void ColumnValueChanged(ObsInterpTable* table, int column, double value) override;
    void Cleared(ObsInterpTable* table) override;
    void BeginUpdate(ObsInterpTable* table) override;
    void EndUpdate(ObsInterpTable* table) override;

    int rebuilds = 0;

protected:
    KELObsgInterpTablePlot() {}

private:
    ObsInterpTable* data = nullptr;
    bool suspended = false;
};

/// The points of the curve of an ObsInterpFunc2D that the selected-curve value names, with an
/// empty last row for a new point; edits go into that curve.
class KELObsgInterpFunc2DTbl : public KELFloatTable, public InterpFunc2DObserver, public IntObserver {
    FXDECLARE(KELObsgInterpFunc2DTbl)
public:
    KELObsgInterpFunc2DTbl(FX::FXComposite* parent, FX::FXObject* target = nullptr, FX::FXSelector sel = 0,
                           FX::FXuint opts = 0, FX::FXint x = 0, FX::FXint y = 0, FX::FXint w = 0, FX::FXint h = 0);
    ~KELObsgInterpFunc2DTbl() override;

    void Attach(ObsInterpFunc2D* data, ObsInt* selected, const KTools::String& xTitle, const KTools::String& yTitle,
                const KTools::String& parameterName);
    void Fill();

    void acceptInput(FX::FXbool notify = FALSE) override;
    long onTimeout(FX::FXObject*, FX::FXSelector, void*) { return 0; }

    void PointChanged(ObsInterpFunc2D* function, int curve, int point, double x, double parameter,
                      double y) override;
    void Cleared(ObsInterpFunc2D* function) override;
    void BeginUpdate(ObsInterpFunc2D* function) override;
    void EndUpdate(ObsInterpFunc2D* function) override;
    void Update(int value, int tag) override;

protected:
    KELObsgInterpFunc2DTbl() {}

private:
    int SelectedCurve() const;
    int PointCount() const;
    void Store(double x, double y);

    ObsInterpFunc2D* data = nullptr;
    ObsInt* selected = nullptr;
    ObsRegistrations registrations;  // the selected-curve (and add-allowed) values, left when either goes
    bool suspended = false;
    KTools::String xTitle, yTitle, parameterName;
    int entryState = 0;
};

/// Plots every curve of an ObsInterpFunc2D.
class KELObsgInterpFunc2DPlot : public KELMXYPlot, public InterpFunc2DObserver, public IntObserver {
    FXDECLARE(KELObsgInterpFunc2DPlot)
public:
    KELObsgInterpFunc2DPlot(FX::FXComposite* parent, FX::FXObject* target = nullptr, FX::FXSelector sel = 0,
                            FX::FXuint opts = FX::FRAME_NORMAL, FX::FXint x = 0, FX::FXint y = 0, FX::FXint w = 0,
                            FX::FXint h = 0);
    ~KELObsgInterpFunc2DPlot() override;

    void Attach(ObsInterpFunc2D* data, ObsInt* selected);
    void Rebuild();

    void PointChanged(ObsInterpFunc2D* function, int curve, int point, double x, double parameter,
                      double y) override;
    void Cleared(ObsInterpFunc2D* function) override;
    void BeginUpdate(ObsInterpFunc2D* function) override;
    void EndUpdate(ObsInterpFunc2D* function) override;
    void Update(int value, int tag) override;

    int rebuilds = 0;

protected:
    KELObsgInterpFunc2DPlot() {}

private:
    ObsInterpFunc2D* data = nullptr;
    ObsInt* selected = nullptr;
    ObsRegistrations registrations;  // the selected-curve (and add-allowed) values, left when either goes
    bool suspended = false;
};

/// The parameter values of an ObsInterpFunc2D as items "name = value"; the current item follows
/// the selected-curve value. While the add-allowed value is true a last item asks for a new
/// parameter value, which is sent to the target as SEL_COMMAND with a pointer to the double.
class KELObsgInterpFunc2DCombo : public FX::FXComboBox,
                                 public InterpFunc2DObserver,
                                 public IntObserver,
                                 public BoolObserver {
    FXDECLARE(KELObsgInterpFunc2DCombo)
public:
    KELObsgInterpFunc2DCombo(FX::FXComposite* parent, FX::FXint cols, FX::FXObject* target = nullptr,
                             FX::FXSelector sel = 0, FX::FXuint opts = FX::FXuint(FX::COMBOBOX_STATIC) |
                                                                     FX::FXuint(FX::FRAME_SUNKEN | FX::FRAME_THICK),
                             FX::FXint x = 0, FX::FXint y = 0, FX::FXint w = 0, FX::FXint h = 0);
    ~KELObsgInterpFunc2DCombo() override;

    /// `addAllowed` may be null (never allowed).
    void Attach(ObsInterpFunc2D* data, ObsInt* selected, ObsBool* addAllowed, const KTools::String& parameterName);
    void FillList();

    long onListClicked(FX::FXObject*, FX::FXSelector, void*);

    void PointChanged(ObsInterpFunc2D* function, int curve, int point, double x, double parameter,
                      double y) override;
    void Cleared(ObsInterpFunc2D* function) override;
    void BeginUpdate(ObsInterpFunc2D* function) override;
    void EndUpdate(ObsInterpFunc2D* function) override;
    void Update(int value, int tag) override;
    void Update(bool value, int tag) override;

protected:
    KELObsgInterpFunc2DCombo() {}

private:
    ObsInterpFunc2D* data = nullptr;
    ObsInt* selected = nullptr;
    ObsRegistrations registrations;  // the selected-curve (and add-allowed) values, left when either goes
    ObsBool* addAllowedValue = nullptr;
    bool addAllowed = false;
    bool suspended = false;
    KTools::String parameterName;
};
