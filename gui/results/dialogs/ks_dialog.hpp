#pragma once
// The stress intensity factors of one crack growth step: K_I, K_II, K_III, J, T-stress and
// temperature along one front, plotted page by page, as a table and as an export, for the chosen
// load step, sub-step, front and crack step. The choices follow one another (a step with fewer
// fronts falls back to front 0; one load step offers no "sum"); the optional pages and export
// entries follow what the chosen step holds. Files are written by the core's SIF writer through
// the frame's "Write file" handler.
#include <functional>
#include <memory>

#include <fx.h>

#include "records/base/sif_comp_params.hpp"
#include "flaws/shapes/flaw_geometry.hpp"
#include "gui/kit/plots/plot_manager.hpp"
#include "gui/base/obs_values.hpp"
#include "gui/results/models/dialogs/front_result_choices.hpp"
#include "gui/results/dialogs/plot_dialog.hpp"
#include "gui/results/dialogs/plot_dialog_levels.hpp"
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
    const CrackGrowth* growth = nullptr;       ///< the core's crack-growth record
    const SifCompParams* sifOptions = nullptr; ///< the core's SIF options; null for the J dialog
    const Units* femUnits = nullptr;
    const Units* displayUnits = nullptr;
    FlawGeometry::LocalSegmentOrientList* frontFrames = nullptr;  ///< may be null (no flaw)
    DisplayObject* display = nullptr;    ///< the model display; may be null
    KCore::KELCore* core = nullptr;
};

/// What the export page needs of its dialog beyond the frame: what the chosen data holds. The
/// plots and the display units are the frame's.
class FrontPageHost {
public:
    virtual ~FrontPageHost() = default;
    virtual const FrontResultAvailability& Available() const = 0;
};

/// One quantity of a plot page: its tab label, title, y label, y unit kind and table flag.
struct FrontQuantity {
    const char* label;
    const char* title;
    const char* yLabel;
    int unitKind;
    int flag;
};
/// The six SIF pages in order: K_I, K_II, K_III, J, T-stress, temperature.
const FrontQuantity* SifQuantities();
constexpr int kSifQuantityCount = 6;

/// The x axis of a plot page: its label (translated when `translate`), its unit kind and whether
/// the front ends are marked "A" at 0 and "B" at 1.
struct FrontXAxis {
    const char* label = "normalized distance along front";
    int unitKind = 0;
    bool translate = true;
    bool endTicks = true;
};

/// One quantity page on the frame's plot item: column 1.. of the dialog's table for the
/// quantity's flag against column 0, with the axis's label (translated when it says so) and end
/// marks; `legend` (not owned, may be null) names the curves.
std::unique_ptr<PlotDialogPlotItem> MakeFrontPlotItem(PlotDialogBase* owner, const FrontQuantity& quantity,
                                                      const FrontXAxis& axis = FrontXAxis(),
                                                      const KTools::List<KTools::String>* legend = nullptr);

/// The table page on the frame's table item: the dialog's table for the flags `flags` gives
/// each time the page is shown (what the chosen data holds may change between two showings).
class FrontTableItem : public PlotDialogTableItem {
public:
    FrontTableItem(PlotDialogBase* owner, std::function<int()> flags);
    std::unique_ptr<FileOutputTable> GetTable() override;
    FX::FXTable* Grid() const;

private:
    std::function<int()> tableFlags;
};

/// The export page: the SIF entries, of which J, T and temperature follow the chosen data.
class FrontExportItem : public PlotDialogExportItem {
public:
    FrontExportItem(PlotDialogBase* owner, FrontPageHost* host);
    ChkItems GetContentItems() override;
    ChkItems GetOptionItems() override;
    void Update() override;

private:
    FrontPageHost* host;
};

/// The frame's copies of what a result dialog's command gives it: the units, the front frames,
/// the camera of its view, the history its fronts are drawn from. Before Build, which lays out
/// the 3-D view on them; the display copy is the dialog's own (ResultDisplayCopy).
void ConnectResultInputs(PlotDialogBase& dialog, const ResultDialogInputs& inputs);
/// A copy of the model display for the dialog's own 3-D view (an empty one without a model):
/// the main view is never drawn into.
std::unique_ptr<DisplayObject> ResultDisplayCopy(const ResultDialogInputs& inputs);

/// The check boxes of a list of export entries, one per row.
PlotDialogExportItem::ChkItems ExportChecks(const KTools::List<ExportCheck>& checks);
class KsDialog : public PlotLoadSubFrontStepDialog, public IntObserver, public FrontPageHost {
    FXDECLARE(KsDialog)
protected:
    KsDialog() = default;

public:
    /// Builds the dialog for its command: the copies of the options, units, front frames and
    /// display, the plot menus (closing `window`), the pages and the choosers; the choices settle
    /// when the window is created.
    KsDialog(FX::FXComposite* parent, FX::FXTopWindow* window, const KELView::Camera& camera, const CrackGrowth* growth,
             const SifCompParams* sifOptions, const Units* femUnits, const Units* displayUnits,
             FlawGeometry::LocalSegmentOrientList* frontFrames, DisplayObject* display, KCore::KELCore* core);
    ~KsDialog() override;

    /// Opens on the newest crack step.
    void create() override;

    std::vector<std::unique_ptr<PlotDialogItem>> CreateItems() override;
    std::unique_ptr<FileOutputTable> GetOutputTable(int flags) override;
    void WriteFile(const KTools::String& fileName, int flags, FileOutputTable* table,
                   const KTools::String& format) override;
    void UpdateItemStates() override { UpdateItemAvailability(); }
    void UpdateItemAvailability();
    void Update(int value, int tag) override;

    ResultDialogInputs inputs;

    const FrontResultAvailability& Available() const override { return available; }
    /// The frame's plot manager.
    PlotManager& Plots() { return GetPlotManager(); }
    const ChooserList& LoadSteps() const { return loadSteps; }
    const ChooserList& SubSteps() const { return subSteps; }
    const ChooserList& Fronts() const { return fronts; }
    const ChooserList& CrackSteps() const { return crackSteps; }
    int ChosenCrackStep() const;

private:
    void CrackStepChanged() override;
    void LoadStepChanged(bool redecideSum);

    FrontResultAvailability available;
    SifCompParams sif;
    bool sumChosen = true;
    bool busy = false;
};
