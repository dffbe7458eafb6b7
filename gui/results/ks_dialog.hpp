#pragma once
// The stress intensity factors of one crack growth step: K_I, K_II, K_III, J, T-stress and
// temperature along one front, plotted page by page, as a table and as an export, for the chosen
// load step, sub-step, front and crack step. The choices follow one another (a step with fewer
// fronts falls back to front 0; one load step offers no "sum"); the optional pages and export
// entries follow what the chosen step holds. Files are written by the core's SIF writer through
// the frame's "Write file" handler.
#include <memory>

#include <fx.h>

#include "records/base/sif_comp_params.hpp"
#include "flaws/flaw_geometry.hpp"
#include "gui/kit/plot_manager.hpp"
#include "gui/obs_values.hpp"
#include "gui/results/models/front_result_choices.hpp"
#include "gui/results/plot_dialog.hpp"
#include "records/base/units.hpp"
#include "records/views/camera.hpp"

namespace KCore {
class KELCore;
}
class CrackGrowth;
class DisplayObject;
class KELIntListBoxObs;
class KELMXYPlot;

/// What a result dialog is given by its command (nothing owned; the unit codes are read through
/// their addresses).
struct ResultDialogInputs {
    FX::FXTopWindow* window = nullptr;   ///< the result window holding the dialog
    KELView::Camera camera;              ///< of the dialog's 3-D view
    CrackGrowth* growth = nullptr;       ///< the core's crack-growth record
    SifCompParams* sifOptions = nullptr; ///< the core's SIF options; null for the J dialog
    Units* femUnits = nullptr;
    Units* displayUnits = nullptr;
    FlawGeometry::LocalSegmentOrientList* frontFrames = nullptr;  ///< may be null (no flaw)
    DisplayObject* display = nullptr;    ///< the model display; may be null
    KCore::KELCore* core = nullptr;
};

class KsDialog;

/// One quantity page: a plot of column 1.. against column 0 of the dialog's table for `flag`.
class FrontPlotItem : public PlotDialogItem {
public:
    FrontPlotItem(KsDialog* owner, const KTools::String& label, const KTools::String& title, int yKind,
                  const KTools::String& yLabel, int flag);
    void Create(FX::FXTabBook* book, FX::FXuint tabOptions) override;
    void Update() override;
    int PlotIndex() const { return plotIndex; }

private:
    KsDialog* ks;
    KTools::String title;
    KTools::String yLabel;
    int yKind;
    int flag;
    int plotIndex = -1;
};

/// The table page: the dialog's table for the flags of what the chosen step holds.
class FrontTableItem : public PlotDialogItem {
public:
    explicit FrontTableItem(KsDialog* owner);
    void Create(FX::FXTabBook* book, FX::FXuint tabOptions) override;
    void Update() override;
    FX::FXTable* Grid() const { return grid; }

private:
    KsDialog* ks;
    FX::FXTable* grid = nullptr;
};

/// The export page: the SIF entries, of which J, T and temperature follow the chosen step.
class FrontExportItem : public PlotDialogExportItem {
public:
    explicit FrontExportItem(KsDialog* owner);
    ChkItems GetContentItems() override;
    ChkItems GetOptionItems() override;
    void Update() override;

private:
    KsDialog* ks;
};

class KsDialog : public PlotDialogBase, public IntObserver {
    FXDECLARE(KsDialog)
protected:
    KsDialog() = default;

public:
    /// Builds the dialog for its command: the copies of the options, units, front frames and
    /// display, the plot menus (closing `window`), the pages and the choosers; the choices settle
    /// when the window is created.
    KsDialog(FX::FXComposite* parent, FX::FXTopWindow* window, const KELView::Camera& camera, CrackGrowth* growth,
             SifCompParams* sifOptions, Units* femUnits, Units* displayUnits,
             FlawGeometry::LocalSegmentOrientList* frontFrames, DisplayObject* display, KCore::KELCore* core);
    ~KsDialog() override;

    /// Opens on the newest crack step.
    void create() override;

    std::vector<std::unique_ptr<PlotDialogItem>> CreateItems() override;
    void CreateDataOptions(FX::FXComposite* frame) override;
    std::unique_ptr<FileOutputTable> GetOutputTable(int flags) override;
    void WriteFile(const KTools::String& fileName, int flags, FileOutputTable* table,
                   const KTools::String& format) override;
    void UpdateItemAvailability();
    void Update(int value, int tag) override;

    ResultDialogInputs inputs;
    ObsInt crackStepIndex;
    ObsInt frontIndex;
    ObsInt loadStepIndex;
    ObsInt subStepIndex;

    const FrontResultAvailability& Available() const { return available; }
    PlotManager& Plots() { return GetPlotManager(); }
    const Units& DisplayUnits() const { return GetDisplayUnits(); }
    const ChooserList& LoadSteps() const { return loadSteps; }
    const ChooserList& SubSteps() const { return subSteps; }
    const ChooserList& Fronts() const { return fronts; }
    const ChooserList& CrackSteps() const { return crackSteps; }
    int ChosenCrackStep() const;

private:
    void CrackStepChanged();
    void LoadStepChanged(bool redecideSum);
    void SetFrontCount(int n);
    static void Fill(KELIntListBoxObs* box, const ChooserList& list, int current);

    FrontResultAvailability available;
    SifCompParams sif;
    bool sumChosen = true;
    bool busy = false;
    ChooserList crackSteps, fronts, loadSteps, subSteps;
    KELIntListBoxObs* crackStepBox = nullptr;
    KELIntListBoxObs* frontBox = nullptr;
    KELIntListBoxObs* loadStepBox = nullptr;
    KELIntListBoxObs* subStepBox = nullptr;
};
