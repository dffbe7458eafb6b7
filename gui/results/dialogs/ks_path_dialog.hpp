#pragma once
// The stress intensity factors, J-integral, T-stress and temperature along a crack growth path:
// a line through the fronts of successive crack steps that the user defines on the path page.
// The x axis is the distance along the path; the only choice is the load step (or their "sum").
// A quantity missing at the first point of any crack step is off for the whole dialog; the
// temperature is off while "sum" is chosen. Tables and files come from the core's SIF path
// commands with the path panel's current path.
#include <memory>

#include <fx.h>

#include "gui/results/dialogs/ks_dialog.hpp"
#include "gui/results/dialogs/sif_path_panel.hpp"
#include "records/sif_paths/sif_hist_params.hpp"

class KsPathDialog : public PlotLoadDialog,
                     public PlotPathCommon,
                     public IntObserver,
                     public FrontPageHost {
    FXDECLARE(KsPathDialog)
protected:
    KsPathDialog() = default;

public:
    /// The plot menus this dialog is to offer: those of the others without "Swap A-B", which
    /// has no meaning along a path.
    static constexpr unsigned kMenuMask = kPathResultMenus;

    KsPathDialog(FX::FXComposite* parent, FX::FXTopWindow* window, const KELView::Camera& camera, const CrackGrowth* growth,
                 const SifCompParams* sifOptions, const Units* femUnits, const Units* displayUnits,
                 FlawGeometry::LocalSegmentOrientList* frontFrames, DisplayObject* display, KCore::KELCore* core);
    ~KsPathDialog() override;

    /// Opens on "sum" of the smallest load-step count over the crack steps (or on the single
    /// load step), with the path computed and drawn.
    void create() override;
    /// The frame's pages, then the path panel on the path page and the load-step observer.
    void Build() override;
    std::vector<std::unique_ptr<PlotDialogItem>> CreateItems() override;
    /// The path table for `flags` (SUM_STEPS added for "sum"); none for a path the core cannot
    /// follow (fewer than two entries), so the page stays empty rather than failing.
    std::unique_ptr<FileOutputTable> GetOutputTable(int flags) override;
    /// Writes the path table; the session record gets neither crack step nor front.
    void WriteFile(const KTools::String& fileName, int flags, FileOutputTable* table,
                   const KTools::String& format) override;
    void UpdateItemAvailability();
    void Update(int value, int tag) override;

    ResultDialogInputs inputs;

    const FrontResultAvailability& Available() const override { return available; }
    /// The frame's plot manager.
    PlotManager& Plots() { return GetPlotManager(); }
    const ChooserList& LoadSteps() const { return loadSteps; }
    bool SumChosen() const;
    PlotPathBase* PathPanel() const { return pathPanel; }
    /// The path the tables and files are made for: the defaults with the panel's choices.
    SifPathParams PathParams() const;

private:
    FrontResultAvailability available;
    bool historyTemperature = false;
    SifCompParams sif;
};
