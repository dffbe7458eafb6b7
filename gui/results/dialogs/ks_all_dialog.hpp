#pragma once
// The stress intensity factors of every crack growth step at once: K_I, K_II, K_III, J, T-stress
// and temperature along one front, one curve per crack step that carries SIFs, for the chosen
// load step (or their "sum"). The preview holds one table per crack step; a direct "Write file"
// writes the last crack step. The optional pages follow what the first crack step holds, and
// temperature is off while "sum" is chosen.
#include <memory>

#include <fx.h>

#include "gui/results/dialogs/ks_dialog.hpp"

class KsAllDialog;

/// One quantity page of the all-steps dialog: a curve per crack step that carries SIFs.
class KsAllDialogPlotItem : public PlotDialogPlotItem {
public:
    KsAllDialogPlotItem(KsAllDialog* owner, const FrontQuantity& quantity);
    void Update() override;

private:
    KsAllDialog* all;
};

class KsAllDialog : public PlotLoadFrontDialog, public IntObserver, public FrontPageHost {
    FXDECLARE(KsAllDialog)
protected:
    KsAllDialog() = default;

public:
    /// Builds the pages and choosers and settles the opening choices: the fronts of the first
    /// crack step, the smallest load-step count over the crack steps, "sum" when that is two or
    /// more, else the first load step.
    KsAllDialog(FX::FXComposite* parent, FX::FXTopWindow* window, const KELView::Camera& camera, const CrackGrowth* growth,
                const SifCompParams* sifOptions, const Units* femUnits, const Units* displayUnits,
                FlawGeometry::LocalSegmentOrientList* frontFrames, DisplayObject* display, KCore::KELCore* core);
    ~KsAllDialog() override;

    /// The fronts shown, front 0 of the last crack step drawn, the current page filled.
    void create() override;
    std::vector<std::unique_ptr<PlotDialogItem>> CreateItems() override;
    /// The table of the current crack step for `flags`, with SUM_STEPS while "sum" is chosen.
    std::unique_ptr<FileOutputTable> GetOutputTable(int flags) override;
    /// Writes the last crack step (or the preview's table) through the core's SIF writer.
    void WriteFile(const KTools::String& fileName, int flags, FileOutputTable* table,
                   const KTools::String& format) override;
    /// One table per crack step, offered under "Crack growth step:".
    FileOutputPreview* MakePreview(int flags, FX::FXComposite* parent) override;
    void UpdateItemAvailability();
    /// A new load step: the temperature page follows "sum"; a new front: the view aims at it and
    /// draws it on the last crack step.
    void Update(int value, int tag) override;

    ResultDialogInputs inputs;
    /// The crack step the tables are asked for; the plot pages and the preview walk it.
    int currentCrackStep = 0;

    const FrontResultAvailability& Available() const override { return available; }
    /// The frame's plot manager.
    PlotManager& Plots() { return GetPlotManager(); }
    const ChooserList& LoadSteps() const { return loadSteps; }
    const ChooserList& Fronts() const { return fronts; }
    bool SumChosen() const;

private:
    FrontResultAvailability available;
    bool historyTemperature = false;
    SifCompParams sif;
};
