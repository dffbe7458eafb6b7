#pragma once
// The stress intensity factors of every crack growth step at once: K_I, K_II, K_III, J, T-stress
// and temperature along one front, one curve per crack step that carries SIFs, for the chosen
// load step (or their "sum"). The preview holds one table per crack step; a direct "Write file"
// writes the last crack step. The optional pages follow what the first crack step holds, and
// temperature is off while "sum" is chosen. The legend names each curve's crack step, and the 3-D
// view draws each step's fronts in its curve's colour.
#include <memory>

#include <fx.h>

#include "gui/results/dialogs/ks_dialog.hpp"

class KsAllDialog;

/// One quantity page of the all-steps dialog: a curve per crack step that carries SIFs.
class KsAllDialogPlotItem : public PlotDialogPlotItem {
public:
    KsAllDialogPlotItem(KsAllDialog* owner, const FrontQuantity& quantity);
    void Update() override;

    /// The legend's names of the curves last shown, one per crack step with SIFs.
    KTools::List<KTools::String> names;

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
    /// The view panel's fronts switch turns the fronts drawn in the steps' colours.
    void SetFrontsOn(bool on, bool redraw) override;

private:
    /// Every crack step's fronts in the colour of its curve (group "step_fronts"), in place of
    /// the model display's fronts.
    void DrawStepFronts();
    /// Front `front` of the last crack step with its ends named, in its step's colour.
    void DrawChosenFront(int front);
    bool frontsShown = true;
    FrontResultAvailability available;
    bool historyTemperature = false;
    SifCompParams sif;
};
