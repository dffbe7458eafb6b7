#pragma once
// The growth result dialogs: what drives fatigue crack growth (maximum and minimum SIF, SIF
// range, equivalent, static and hold SIF, threshold range, stress ratio, temperature) for one
// event of the growth parameters' load schedule, plotted page by page, as a table and as an
// export. KsGrowthDialog shows them along one front of one crack growth step, KsPathGrowthDialog
// along a path through the fronts of successive steps. Both share their growth state in
// KsGrowthCommon. The numbers come from the core's growth tables and the files from its growth
// writers; a failed write reaches the frame's write handler, which removes the file and shows
// the error, and the dialog stays open.
#include <memory>
#include <vector>

#include <fx.h>

#include "flaws/shapes/flaw_geometry.hpp"
#include "gui/base/obs_values.hpp"
#include "gui/kit/plots/plot_manager.hpp"
#include "gui/results/models/views/growth_result_rules.hpp"
#include "gui/results/dialogs/plot_dialog.hpp"
#include "gui/results/dialogs/plot_dialog_levels.hpp"
#include "gui/results/dialogs/sif_path_panel.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/tuples.hpp"
#include "records/growth/load_event.hpp"
#include "records/views/view_camera_set.hpp"

namespace KCore {
class KELCore;
}
namespace KTools {
class MaterialTable;
}
class CrackGrowth;
class DisplayObject;
class GrowthParams;
class KELIntListBoxObs;
class Units;

/// The leaf events of a load schedule with their node numbers, as the schedule hands them out.
using GrowthEventList = KTools::List<KTools::Pair<int, const LoadEvent*>>;

/// What the two growth dialogs are given (nothing owned). The frame keeps copies of the units,
/// the view, the front frames and the display: "Convert Units..." changes the dialog's display
/// units only, and its 3-D view never draws into the caller's display.
struct GrowthDialogInputs {
    FX::FXTopWindow* window = nullptr;  ///< the top level holding the dialog
    ViewCameraSet view;                 ///< of the dialog's 3-D view
    const CrackGrowth* growth = nullptr;
    GrowthEventList events;
    const GrowthParams* params = nullptr;
    const Units* femUnits = nullptr;
    const Units* displayUnits = nullptr;
    FlawGeometry::LocalSegmentOrientList* frontFrames = nullptr;  ///< may be null (no flaw)
    KTools::MaterialTable* materials = nullptr;                   ///< the caller's; may be null
    DisplayObject* display = nullptr;                             ///< may be null
    KCore::KELCore* core = nullptr;
};

class KsGrowthCommon;

/// The table page: every column the chosen event gives, in the frame's grid.
class KsGrowthCommonTableItem : public PlotDialogTableItem {
public:
    KsGrowthCommonTableItem(PlotDialogBase* owner, KsGrowthCommon* common);
    /// The dialog's table for KMAX | KMIN | DK | KEQ | KTH | R | CRD and the extras the event has.
    std::unique_ptr<FileOutputTable> GetTable() override;

private:
    KsGrowthCommon* common;
};

/// The export page along a front: the content checks of the growth flags, "Reverse order" and
/// "Units"; "Kstatic", "Khold" and "Temperature" follow the chosen event.
class KsGrowthCommonExportItem : public PlotDialogExportItem {
public:
    KsGrowthCommonExportItem(PlotDialogBase* owner, KsGrowthCommon* common);
    ChkItems GetContentItems() override;
    ChkItems GetOptionItems() override;
    void Update() override;

protected:
    KsGrowthCommon* common;
};

/// The export page along a path: "Units" only.
class KsPathGrowthExportItem : public KsGrowthCommonExportItem {
public:
    using KsGrowthCommonExportItem::KsGrowthCommonExportItem;
    ChkItems GetOptionItems() override;
};

/// The growth state both dialogs share: the records they read, the chosen load event and its
/// list box, the curve names. The plots, the units and the 3-D view are the frame's.
class KsGrowthCommon {
public:
    KsGrowthCommon();
    /// Copies the events and the material table (none when `materials` is null).
    KsGrowthCommon(KCore::KELCore* core, const CrackGrowth* growth, const GrowthEventList& events, const GrowthParams* params,
                   const KTools::MaterialTable* materials);
    virtual ~KsGrowthCommon();
    KsGrowthCommon(const KsGrowthCommon&) = delete;
    KsGrowthCommon& operator=(const KsGrowthCommon&) = delete;

    /// The "Load event" row: the label and the list box on the event value filling the rest.
    void CreateEventSelector(FX::FXComposite* parent);
    /// The event descriptions into the list box (enabled from two events on, at most 15 rows),
    /// then the event value set again (kept when below the count, else 0).
    void FillEventList();
    /// The chosen event evaluated at step 0, front 0, point 0 (every flag off without one).
    LoadEvent::PointLoading EvaluateEvent();
    /// Which optional pages and checks the chosen event leaves available.
    GrowthResultRules::Availability Available() { return GrowthResultRules::AvailabilityOf(EvaluateEvent()); }
    /// The nine quantity pages: the frame's plot pages on the growth table selectors, named by
    /// the curve names of this state (which outlive the pages' use of them).
    std::vector<std::unique_ptr<PlotDialogItem>> CreatePlotItems(PlotDialogBase* dialog, const KTools::String& xLabel,
                                                                 int xKind);
    /// The schedule node number of the chosen event (a negative choice counts from the end);
    /// -1 without events.
    int EventNode() const;
    /// The index of the chosen event in the list, -1 without events.
    int EventIndex() const;
    KELIntListBoxObs* EventListBox() const { return eventListBox; }
    const KTools::List<KTools::String>& KNames() const { return kNames; }

    ObsInt event;
    GrowthDialogInputs inputs;  ///< what the dialog was given

protected:
    /// The enabled state of the three optional pages from the chosen event.
    void ApplyAvailability(const std::vector<std::unique_ptr<PlotDialogItem>>& items);

    KCore::KELCore* core = nullptr;
    const CrackGrowth* growthHistory = nullptr;
    GrowthEventList events;
    const GrowthParams* growthParams = nullptr;
    std::unique_ptr<KTools::MaterialTable> materialTable;
    KELIntListBoxObs* eventListBox = nullptr;
    KTools::List<KTools::String> kNames, rangeNames, equivNames;
    bool busy = false;  ///< a reaction is under way: nested notifications are ignored
};

class KsGrowthDialog : public PlotLoadSubFrontStepDialog, public KsGrowthCommon, public IntObserver {
    FXDECLARE(KsGrowthDialog)
protected:
    KsGrowthDialog() = default;

public:
    /// The caller allocates the dialog and then executes `window`.
    KsGrowthDialog(FX::FXComposite* parent, FX::FXTopWindow* window, const ViewCameraSet& view, const CrackGrowth* growth,
                   const GrowthEventList& events, const GrowthParams* params, const Units* femUnits,
                   const Units* displayUnits,
                   FlawGeometry::LocalSegmentOrientList* frontFrames, KTools::MaterialTable* materials,
                   DisplayObject* display, KCore::KELCore* core);
    ~KsGrowthDialog() override;

    /// The event list filled, the step settled, the current page drawn, the fronts shown.
    void create() override;
    void Build() override;
    std::vector<std::unique_ptr<PlotDialogItem>> CreateItems() override;
    void CreateDataOptions(FX::FXComposite* frame) override;
    std::unique_ptr<FileOutputTable> GetOutputTable(int flags) override;
    void WriteFile(const KTools::String& fileName, int flags, FileOutputTable* table,
                   const KTools::String& format) override;
    void UpdateItemAvailability();
    void Update(int value, int tag) override;

    /// A new crack step: the fronts it has listed (a front beyond them falls back to 0), the
    /// chosen front drawn.
    void StepChanged();
    /// The crack step behind the chosen entry.
    int ChosenCrackStep() const;
    PlotManager& Plots() { return GetPlotManager(); }
};

class KsPathGrowthDialog : public PlotDialogBase,
                           public PlotPathCommon,
                           public KsGrowthCommon,
                           public IntObserver {
    FXDECLARE(KsPathGrowthDialog)
protected:
    KsPathGrowthDialog() = default;

public:
    KsPathGrowthDialog(FX::FXComposite* parent, FX::FXTopWindow* window, const ViewCameraSet& view,
                       const CrackGrowth* growth, const GrowthEventList& events, const GrowthParams* params,
                       const Units* femUnits, const Units* displayUnits,
                       FlawGeometry::LocalSegmentOrientList* frontFrames,
                       KTools::MaterialTable* materials, DisplayObject* display, KCore::KELCore* core);
    ~KsPathGrowthDialog() override;

    void create() override;
    void Build() override;
    std::vector<std::unique_ptr<PlotDialogItem>> CreateItems() override;
    void CreateDataOptions(FX::FXComposite* frame) override;
    /// The table along the path the panel shows; none for a path of fewer than two entries
    /// (a plane path before its plane is defined has none) or one the core cannot follow.
    std::unique_ptr<FileOutputTable> GetOutputTable(int flags) override;
    void WriteFile(const KTools::String& fileName, int flags, FileOutputTable* table,
                   const KTools::String& format) override;
    virtual void UpdateItemAvailability();
    void Update(int value, int tag) override;

    PlotPathBase* PathPanel() const { return pathPanel; }
    PlotManager& Plots() { return GetPlotManager(); }

private:
    SifPathParams PathParams() const;
};
