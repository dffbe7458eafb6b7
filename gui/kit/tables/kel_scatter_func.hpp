#pragma once
// The scatter-data editor: a dialog with a menu bar showing the (x, y) points of an
// ObsScatterFunc in a table and, optionally, a plot, reading them from and saving them to text
// files, and fitting one of seven model curves to them (the fit and its correlation shown in the
// plot). The table, the plot and a change monitor observe the data; the table writes edits back,
// a new point needing both of its cells in the empty last row.
#include <fstream>

#include <fx.h>

#include "gui/base/observed/obs_funcs.hpp"
#include "gui/base/observed/scatter_fits.hpp"
#include "gui/kit/controls/kel_float_table.hpp"
#include "gui/kit/dialogs/kel_menued.hpp"
#include "gui/kit/plots/kel_mxy_plot.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/tuples.hpp"
#include "ktools/numeric/func_fit.hpp"

/// Notes that the data changed: a point was changed or added.
class KELObsgScatterFuncMonitor : public ScatterFuncObserver {
public:
    /// Registers with `data`, which must outlive the monitor.
    explicit KELObsgScatterFuncMonitor(ObsScatterFunc* data);
    ~KELObsgScatterFuncMonitor() override;
    KELObsgScatterFuncMonitor(const KELObsgScatterFuncMonitor&) = delete;
    KELObsgScatterFuncMonitor& operator=(const KELObsgScatterFuncMonitor&) = delete;

    void PointChanged(ObsScatterFunc*, int, KTools::UPair<double>*) override { changed = true; }
    void PointAdded(ObsScatterFunc*, KTools::UPair<double>*) override { changed = true; }
    void BeginUpdate(ObsScatterFunc*) override {}
    void EndUpdate(ObsScatterFunc*) override {}

    ObsScatterFunc* data = nullptr;
    bool changed = false;
};

/// The points in a two-column table with one empty row below them for entering a new point.
class KELObsgScatterFuncTbl : public KELFloatTable, public ScatterFuncObserver {
    FXDECLARE(KELObsgScatterFuncTbl)
public:
    /// Entry states of the last row: nothing entered, x entered, y entered.
    enum { kEntryNone = 0, kEntryX = 1, kEntryY = 2 };

    /// Registers with `data`, which must outlive the table.
    KELObsgScatterFuncTbl(FX::FXComposite* parent, ObsScatterFunc* data, const KTools::String& xTitle,
                          const KTools::String& yTitle, FX::FXObject* target = nullptr, FX::FXSelector sel = 0,
                          FX::FXuint opts = 0, FX::FXint x = 0, FX::FXint y = 0, FX::FXint w = 0, FX::FXint h = 0,
                          FX::FXint pl = DEFAULT_MARGIN, FX::FXint pr = DEFAULT_MARGIN, FX::FXint pt = DEFAULT_MARGIN,
                          FX::FXint pb = DEFAULT_MARGIN);
    ~KELObsgScatterFuncTbl() override;

    /// Commits the edited text, then writes it into the data: into an existing point, or, in
    /// the empty last row, into a new point once both of its cells have been entered.
    void acceptInput(FX::FXbool notify = FALSE) override;

    void PointChanged(ObsScatterFunc* data, int row, KTools::UPair<double>* point) override;
    void PointAdded(ObsScatterFunc* data, KTools::UPair<double>* point) override;
    void BeginUpdate(ObsScatterFunc* data) override;
    void EndUpdate(ObsScatterFunc* data) override;

    /// Typing pauses are not written through: a point changes when its cell is committed.
    long onTypingPause(FX::FXObject*, FX::FXSelector, void*) { return 0; }

    /// Point count + 1 rows, the column titles, the row numbers and every point's cells.
    void Fill();
    int EntryState() const { return entryState; }

protected:
    KELObsgScatterFuncTbl() {}

private:
    void WriteRow(int row, const KTools::UPair<double>& point);
    void AddEnteredPoint(int row, double x, double y);

    ObsScatterFunc* data = nullptr;
    bool suspended = false;
    KTools::String xTitle;
    KTools::String yTitle;
    int entryState = kEntryNone;
};

/// A plot whose curve 0 shows the points, redrawn whenever they change.
class KELObsgScatterFuncPlot : public KELMXYPlot, public ScatterFuncObserver {
    FXDECLARE(KELObsgScatterFuncPlot)
public:
    /// Registers with `data`, which must outlive the plot.
    KELObsgScatterFuncPlot(FX::FXComposite* parent, ObsScatterFunc* data, const PlotSettings& settings,
                           const Curve& curve, FX::FXuint opts = FX::FRAME_NORMAL);
    ~KELObsgScatterFuncPlot() override;

    void PointChanged(ObsScatterFunc* data, int row, KTools::UPair<double>* point) override;
    void PointAdded(ObsScatterFunc* data, KTools::UPair<double>* point) override;
    void BeginUpdate(ObsScatterFunc* data) override;
    void EndUpdate(ObsScatterFunc* data) override;

    /// Curve 0 takes the data's points; layout, transform and repaint.
    void ShowPoints();

protected:
    KELObsgScatterFuncPlot() {}

private:
    ObsScatterFunc* data = nullptr;
    bool suspended = false;
};

class KELScatterFunc : public KELMenuedDialog {
    FXDECLARE(KELScatterFunc)
public:
    enum {
        ID_OPEN = 64,
        ID_SAVE = 65,
        ID_SAVE_AS = 66,
        ID_EDIT_MODE = 67,
        ID_FIT_LINEAR = 68,
        ID_FIT_POLY2 = 69,
        ID_FIT_POLY3 = 70,
        ID_FIT_POWER = 72,
        ID_FIT_POWER_C = 73,
        ID_FIT_POWER2 = 74,
        ID_FIT_EXP = 75,
    };

    /// `data` must outlive the dialog. Option bits 0x1 and 0x2 make the plot's x or y axis
    /// logarithmic; the other options, the geometry, paddings and spacings go to the dialog,
    /// which by default the window manager resizes, the table and the plot sharing the room.
    KELScatterFunc(ObsScatterFunc* data, FX::FXWindow* owner, const KTools::String& xLabel,
                   const KTools::String& yLabel, const KTools::String& legend, const FX::FXString& title,
                   int withPlot, FX::FXuint opts = FX::DECOR_TITLE | FX::DECOR_BORDER | FX::DECOR_RESIZE,
                   FX::FXint x = 0, FX::FXint y = 0, FX::FXint w = 0, FX::FXint h = 0, FX::FXint pl = 10,
                   FX::FXint pr = 10, FX::FXint pt = 10, FX::FXint pb = 10, FX::FXint hs = 4, FX::FXint vs = 4);
    ~KELScatterFunc() override;

    long onCmdAccept(FX::FXObject*, FX::FXSelector, void*);
    long onCmdOpen(FX::FXObject*, FX::FXSelector, void*);
    long onCmdSave(FX::FXObject*, FX::FXSelector, void*);
    long onCmdSaveAs(FX::FXObject*, FX::FXSelector, void*);
    long onCmdEditMode(FX::FXObject*, FX::FXSelector, void*);
    long onCmdFit(FX::FXObject*, FX::FXSelector, void*);

    /// Runs the fit of `fitFamily` and `fitKind`; any other pair does nothing.
    void ApplyFit();
    void FitPolynomial(int degree, const char* name);
    void FitNonlinear(KTools::ModelFunction model, int parameterCount, const char* name);
    /// The points of plot curve 0 (the data as plotted); empty without a plot.
    KTools::List<KTools::UPair<double>> GetDataCurve() const;

    KELObsgScatterFuncTbl* Table() const { return table; }
    KELObsgScatterFuncPlot* Plot() const { return plot; }
    bool IsEditable() const { return editable; }
    bool DataChanged() const { return monitor != nullptr && monitor->changed; }

    /// -1 none, 0 polynomial, 1 Levenberg-Marquardt; set before ApplyFit, read after closing.
    int fitFamily = -1;
    /// The model within the family, -1 none; becomes -1 when a fit fails.
    int fitKind = -1;

protected:
    KELScatterFunc() {}

private:
    void RunFit(const ScatterFit::Kind& fit);
    void ShowFitLine(const KTools::String& line);
    void SetEditable(bool on);
    void WritePoints(std::ofstream& out, const KTools::String& path);

    ObsScatterFunc* data = nullptr;
    KTools::String currentFile;
    KELObsgScatterFuncMonitor* monitor = nullptr;
    int withPlot = 0;
    bool editable = true;
    bool lastFitOk = false;
    KELObsgScatterFuncTbl* table = nullptr;
    KELObsgScatterFuncPlot* plot = nullptr;
};
