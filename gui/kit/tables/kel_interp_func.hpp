#pragma once
// KELInterpFunc: the editor of a piecewise-linear function y(x) of one variable, a compound
// widget placed inside dialog pages. Left, a group with the number of points, a two-column table
// of the points, buttons that read the points from a text file and save them to one, and a
// read-only switch; right, an x-y plot of the points as one curve. The widget keeps its own copy
// of the points: an owner hands a function in with SetFunction and takes the edited one back
// with GetFunction. Reading a file switches to read-only; read-only greys the table and the
// number field.
#include <memory>

#include <fx.h>

#include "gui/base/enable_groups.hpp"
#include "gui/base/obs_values.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/tuples.hpp"
#include "ktools/numeric/interp_func.hpp"

class KELFloatTable;
class KELMXYPlot;

class KELInterpFunc : public FX::FXHorizontalFrame, public IntObserver, public BoolObserver {
    FXDECLARE(KELInterpFunc)
public:
    enum { ID_READ_FILE = 64, ID_SAVE_FILE = 65, ID_TABLE = 69 };
    /// The most rows the table shows before it scrolls.
    static constexpr int kMaxVisibleRows = 13;

    /// `xLabel` and `yLabel` head the table's columns and the plot's axes; `legend` goes under
    /// the plot's title lines. Bit 0x1 of `opts` makes the plot's x axis logarithmic, 0x2 its
    /// y axis; the frame takes the options as they are.
    KELInterpFunc(FX::FXComposite* parent, const KTools::String& xLabel, const KTools::String& yLabel,
                  const KTools::String& legend, FX::FXuint opts = 0, FX::FXint x = 0, FX::FXint y = 0,
                  FX::FXint w = 0, FX::FXint h = 0, FX::FXint padLeft = DEFAULT_SPACING,
                  FX::FXint padRight = DEFAULT_SPACING, FX::FXint padTop = DEFAULT_SPACING,
                  FX::FXint padBottom = DEFAULT_SPACING, FX::FXint hSpacing = DEFAULT_SPACING,
                  FX::FXint vSpacing = DEFAULT_SPACING);
    ~KELInterpFunc() override;

    /// Shows the points of `function` in order (at least two rows; missing ones (0, 0)).
    void SetFunction(const KTools::InterpFunc& function);
    /// The first number-of-points rows as a function sorted by x (both log flags off, clamping
    /// mode); an empty row is the point (0, 0), a repeated x keeps the later row's y.
    KTools::InterpFunc GetFunction();

    /// The number of points changed: the table takes the new size and the plot follows.
    void Update(int value, int tag) override;
    /// The read-only flag changed: the table is greyed and disabled, or white and enabled.
    void Update(bool value, int tag) override;

    long onCmdReadFile(FX::FXObject*, FX::FXSelector, void*);
    long onCmdSaveFile(FX::FXObject*, FX::FXSelector, void*);
    long onTableReplaced(FX::FXObject*, FX::FXSelector, void*);

    /// Table texts to points; whether the filled x values ascend.
    bool ReadTable();
    /// Points to table texts ("%g"); every row counts as filled afterwards.
    void FillTable();
    /// The filled rows' points become the plot's curve.
    void UpdatePlot();
    /// The table takes the number of points as its row count, keeping the texts of the rows kept.
    void ResizeTable();

    ObsInt& NumPoints() { return numPoints; }
    ObsBool& ReadOnly() { return readOnly; }
    const KTools::List<KTools::UPair<double>>& Points() const { return points; }
    int FilledRows() const { return filledRows; }
    KELFloatTable* Table() const { return table; }
    KELMXYPlot* Plot() const { return plot; }
    FX::FXWindow* NumberField() const { return numberField; }
    FX::FXButton* ReadButton() const { return readButton; }
    FX::FXButton* SaveButton() const { return saveButton; }

protected:
    /// For the toolkit's class factory: no children, number of points 0.
    KELInterpFunc();

private:
    void SetTableTexts(int rows);
    /// Number of points and point list after a file was read or a function set.
    void TakePoints(const KTools::List<KTools::UPair<double>>& given);

    std::unique_ptr<KELEnableNotGroupObs> enableGroup;
    KTools::List<KTools::Pair<KTools::String, KTools::String>> savedTexts;
    KTools::List<KTools::UPair<double>> points;
    int filledRows = 0;
    ObsInt numPoints{2};
    ObsBool readOnly{false};
    KTools::String xLabel;
    KTools::String yLabel;
    int maxVisibleRows = kMaxVisibleRows;
    unsigned logAxes = 0;  ///< the plot's logarithmic-axis bits the options asked for
    KELFloatTable* table = nullptr;
    KELMXYPlot* plot = nullptr;
    FX::FXWindow* numberField = nullptr;
    FX::FXButton* readButton = nullptr;
    FX::FXButton* saveButton = nullptr;
    ObsRegistrations registrations;
};
