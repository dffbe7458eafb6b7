#pragma once
// Two fields along the fronts of the last crack step, for a load step, sub-step and front:
// - CODDialog: the crack opening, sliding and tearing displacements (the core's COD table and
//   writer);
// - ESERRDialog: the normalised electrostatic energy release rate (the core's electrostatic
//   table and writer).
// Both follow the single-step SIF dialog's choices; a failed write is the frame's to report.
#include <memory>
#include <optional>

#include <fx.h>

#include "gui/results/dialogs/ks_dialog.hpp"
#include "records/base/load_step_map.hpp"

struct ResultFileOptions;

/// What the two dialogs share: the three choosers over the last crack step, the table
/// arguments (ALL_SUBS, SUM_STEPS) and the observer.
class FrontFieldDialog : public PlotLoadSubFrontDialog, public IntObserver, public FrontPageHost {
protected:
    FrontFieldDialog() = default;
    FrontFieldDialog(FX::FXComposite* parent, const ResultDialogInputs& given);

public:
    ~FrontFieldDialog() override;

    void Update(int value, int tag) override;
    /// Aims the view at front `front` and draws it on the last crack step.
    void FrontChanged(int front) override;

    ResultDialogInputs inputs;

    const FrontResultAvailability& Available() const override { return available; }
    /// The frame's plot manager.
    PlotManager& Plots() { return GetPlotManager(); }
    const ChooserList& LoadSteps() const { return loadSteps; }
    const ChooserList& SubSteps() const { return subSteps; }
    const ChooserList& Fronts() const { return fronts; }
    bool SumChosen() const;

protected:
    /// Registers the observer on the choices (front 0, load step 1, sub-step 2).
    void Observe();
    /// The load-step map the dialog's load steps come from, looked up without changing the
    /// history; none when there is none.
    virtual std::optional<LoadStepMap> Map() const = 0;
    /// Whether "sum" counts as chosen in a load-step change with `n` load steps now.
    virtual bool SumCounts(int n) const = 0;
    /// The lists after a load-step change.
    void LoadStepChanged();
    /// The fronts of the last crack step listed, front 0 chosen.
    void ListFronts();
    /// The core's table arguments for `flags` (FrontTableArgs of the choices).
    CoreStepArgs Args(int flags) const;
    /// The options of the file for the choices (crack step -1, sub-step value as chosen).
    ResultFileOptions FileOptions(int flags, FileOutputTable* table, const KTools::String& format) const;

    FrontResultAvailability available;
    bool busy = false;
};

class CODDialog : public FrontFieldDialog {
    FXDECLARE(CODDialog)
protected:
    CODDialog() = default;

public:
    CODDialog(FX::FXComposite* parent, FX::FXTopWindow* window, const KELView::Camera& camera, const CrackGrowth* growth,
              const Units* femUnits, const Units* displayUnits, FlawGeometry::LocalSegmentOrientList* frontFrames,
              DisplayObject* display, KCore::KELCore* core);

    /// Opens on front 0 of the last crack step and on "sum" (or its single load step, "FINAL").
    void create() override;
    std::vector<std::unique_ptr<PlotDialogItem>> CreateItems() override;
    std::unique_ptr<FileOutputTable> GetOutputTable(int flags) override;
    void WriteFile(const KTools::String& fileName, int flags, FileOutputTable* table,
                   const KTools::String& format) override;

protected:
    std::optional<LoadStepMap> Map() const override;
    bool SumCounts(int n) const override;
};

class ESERRDialog : public FrontFieldDialog {
    FXDECLARE(ESERRDialog)
protected:
    ESERRDialog() = default;

public:
    ESERRDialog(FX::FXComposite* parent, FX::FXTopWindow* window, const KELView::Camera& camera, const CrackGrowth* growth,
                const Units* femUnits, const Units* displayUnits, FlawGeometry::LocalSegmentOrientList* frontFrames,
                DisplayObject* display, KCore::KELCore* core);

    /// Opens on front 0 of the last crack step and on "sum", or on its single load step with
    /// that load step's sub-steps.
    void create() override;
    std::vector<std::unique_ptr<PlotDialogItem>> CreateItems() override;
    std::unique_ptr<FileOutputTable> GetOutputTable(int flags) override;
    void WriteFile(const KTools::String& fileName, int flags, FileOutputTable* table,
                   const KTools::String& format) override;

protected:
    std::optional<LoadStepMap> Map() const override;
    bool SumCounts(int n) const override;
};
