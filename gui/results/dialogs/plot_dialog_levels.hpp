#pragma once
// The four levels of the result dialogs, each adding one data chooser to the one below: the
// analysis load step, the crack front, the sub-step and the crack growth step. A level keeps
// what its chooser lists (ChooserList) and the chosen position as an observed value bound to its
// list box. The concrete dialogs observe the choices and call the level operations.
#include <fx.h>

#include "gui/results/models/dialogs/result_choosers.hpp"
#include "gui/results/dialogs/plot_dialog.hpp"

class CrackGrowth;
class KELIntListBoxObs;
class LoadStepMap;

/// Copies `list` into `box`: its entries, whether it is enabled (a single entry never is), its
/// shown rows; `current` is shown without setting the bound value. An empty list shows "--".
void FillChooser(KELIntListBoxObs* box, const ChooserList& list, int current);

class PlotLoadDialog : public PlotDialogBase {
    FXDECLARE(PlotLoadDialog)
protected:
    PlotLoadDialog() = default;

public:
    PlotLoadDialog(FX::FXComposite* parent, const CrackGrowth* growth);
    /// The full form of every level: the frame's copies and the history kept.
    PlotLoadDialog(FX::FXComposite* parent, const ViewCameraSet& view, const CrackGrowth* growth, Units feCode,
          Units displayCode, const FlawGeometry::LocalSegmentOrientList& frames, const DisplayObject& shown);
    void Build() override;
    void CreateDataOptions(FX::FXComposite* controlFrame) override;
    virtual void SetNumLoadSteps(int n);

    ObsInt loadStepChoice;
    ChooserList loadSteps;
    int loadStepCount = -1;
    KELIntListBoxObs* loadStepList = nullptr;

protected:
    void AddLoadStepChooser(FX::FXComposite* row);
    /// Chooses load-step entry `index` without telling the observers and shows it in the list.
    void SelectLoadStep(int index);
    /// Whether the "sum" entry is chosen: there is one (two or more load steps) and the
    /// load-step entry is at or beyond it.
    bool SumEntryChosen() const;
    const CrackGrowth* crackGrowth = nullptr;
};

class PlotLoadFrontDialog : public PlotLoadDialog {
    FXDECLARE(PlotLoadFrontDialog)
protected:
    PlotLoadFrontDialog() = default;

public:
    PlotLoadFrontDialog(FX::FXComposite* parent, const CrackGrowth* growth);
    /// The full form of every level: the frame's copies and the history kept.
    PlotLoadFrontDialog(FX::FXComposite* parent, const ViewCameraSet& view, const CrackGrowth* growth, Units feCode,
          Units displayCode, const FlawGeometry::LocalSegmentOrientList& frames, const DisplayObject& shown);
    void Build() override;
    void CreateDataOptions(FX::FXComposite* controlFrame) override;
    virtual void SetNumFronts(int n);
    /// Aims the view at the front.
    virtual void FrontChanged(int front);

    ObsInt frontChoice;
    ChooserList fronts;
    int frontCount = -1;
    KELIntListBoxObs* frontList = nullptr;

protected:
    void AddFrontChooser(FX::FXComposite* row);
};

class PlotLoadSubFrontDialog : public PlotLoadFrontDialog {
    FXDECLARE(PlotLoadSubFrontDialog)
protected:
    PlotLoadSubFrontDialog() = default;

public:
    PlotLoadSubFrontDialog(FX::FXComposite* parent, const CrackGrowth* growth);
    /// The full form of every level: the frame's copies and the history kept.
    PlotLoadSubFrontDialog(FX::FXComposite* parent, const ViewCameraSet& view, const CrackGrowth* growth, Units feCode,
          Units displayCode, const FlawGeometry::LocalSegmentOrientList& frames, const DisplayObject& shown);
    void Build() override;
    void CreateDataOptions(FX::FXComposite* controlFrame) override;
    virtual void UpdateItemStates() {}
    virtual void SetNumSubSteps(int n);
    virtual void SubStepChanged(int) {}

    ObsInt subStepChoice;
    ChooserList subSteps;
    int subStepCount = -1;
    KELIntListBoxObs* subStepList = nullptr;

protected:
    void AddSubStepChooser(FX::FXComposite* row);
    /// The sub-step list reduced to the one disabled entry `label` (translated; "FINAL" for
    /// "sum", "NA" for a load step without sub-steps) standing for the value 0.
    void SetSingleSubStep(const char* label);
    /// A load-step change over the load steps of `map` (none without one): the load-step list
    /// refilled; with `sumChosen` the "sum" entry (the single load step when there is one) and
    /// the single "FINAL", otherwise the chosen load step (back to the first when beyond the
    /// list) with its sub-steps, or "NA" when it has one; then sub-step 0 and SubStepChanged(0).
    /// The observers are not told.
    void LoadStepChange(const LoadStepMap* map, bool sumChosen);
};

class PlotLoadSubFrontStepDialog : public PlotLoadSubFrontDialog {
    FXDECLARE(PlotLoadSubFrontStepDialog)
protected:
    PlotLoadSubFrontStepDialog() = default;

public:
    PlotLoadSubFrontStepDialog(FX::FXComposite* parent, const CrackGrowth* growth);
    /// The full form of every level: the frame's copies and the history kept.
    PlotLoadSubFrontStepDialog(FX::FXComposite* parent, const ViewCameraSet& view, const CrackGrowth* growth, Units feCode,
          Units displayCode, const FlawGeometry::LocalSegmentOrientList& frames, const DisplayObject& shown);
    void Build() override;
    void CreateDataOptions(FX::FXComposite* controlFrame) override;
    virtual void SetNumCrackSteps(int n);
    /// The fronts of the chosen crack step listed, the front kept when it exists there.
    virtual void CrackStepChanged();
    /// The view aimed at the front, then the chosen front drawn with its end labels.
    void FrontChanged(int front) override;

    ObsInt crackStepChoice;
    ChooserList crackSteps;
    KELIntListBoxObs* crackStepList = nullptr;
};
