#pragma once
// A dialog page for a tabulated function y(x): the number of values, a two-column table of
// numbers typed or read from a text data file, and a plot of the points (TableFuncPlot, shown
// in a pop-up). The caller fills the table from its points, runs the dialog and reads the rows
// back after Accept. Rows stay in the order given or typed; nothing is sorted.
#include <fx.h>

#include "gui/base/obs_values.hpp"
#include "gui/growth_params/models/life_tables/table_func_values.hpp"
#include "gui/kit/dialogs/kel_dialog_box.hpp"
#include "ktools/base/string.hpp"

class FloatTable;
class KELMXYPlot;

class TableFuncPanel : public KELDialogPanel, public IntObserver {
    FXDECLARE(TableFuncPanel)
protected:
    TableFuncPanel() = default;

public:
    enum { ID_READ_FILE = 54, ID_PLOT, ID_LAST };

    /// Five empty rows under the column names `xName` and `yName`.
    TableFuncPanel(FX::FXComposite* parent, const KTools::String& xName, const KTools::String& yName,
                   KELDataMixin* data = nullptr);
    ~TableFuncPanel() override;

    /// The number of values := the points' count when there are at least two, else 5; point i
    /// written into row i with "%12.6g".
    void Fill(const TableFuncValues::Points& points);
    /// The points of rows 0 to the number of values minus 1 (text without a number gives 0).
    TableFuncValues::Points Points() const;

    /// Every cell holds something that can be a number (the open editor's text counts).
    bool IsValid() override;
    /// The table follows the number of values (kept texts), then the dialog follows the table.
    void Update(int value, int tag) override;

    long onCmdReadFile(FX::FXObject*, FX::FXSelector, void*);
    long onCmdPlot(FX::FXObject*, FX::FXSelector, void*);

    KTools::String xName;
    KTools::String yName;
    ObsInt count{0};
    bool updated = false;  ///< set by the first update
    FloatTable* table = nullptr;
};

/// The plot of a tabulated function: one curve through the points in their order.
class TableFuncPlot : public KELDialogPanel {
    FXDECLARE(TableFuncPlot)
protected:
    TableFuncPlot() = default;

public:
    TableFuncPlot(FX::FXComposite* parent, const KTools::String& xLabel, const KTools::String& yLabel,
                  const TableFuncValues::Points& points);

    KELMXYPlot* plot = nullptr;
};
