#pragma once
// PlotPathBase: the panel in which the user defines a path across the crack fronts of the growth
// steps (its type, start and final step and front, position limits, polynomial fit, crack start).
// Every parameter is an observed value bound to a control; the rules (which steps and fronts can
// be chosen, the path itself) live in PathDefinition, which this panel drives. After a change the
// owner's updater is told. Borrows the history and the updater; owns its path definition.
#include <memory>

#include <fx.h>

#include "gui/base/enable_groups.hpp"
#include "gui/base/obs_values.hpp"
#include "gui/results/models/dialogs/path_definition.hpp"

class KELIntListBoxObs;

class PlotPathBase : public FX::FXVerticalFrame, public IntObserver, public DoubleObserver, public BoolObserver {
    FXDECLARE(PlotPathBase)
protected:
    PlotPathBase() = default;

public:
    enum { ID_DEFINE_PLANE = FX::FXVerticalFrame::ID_LAST, ID_LAST };

    /// Told after every change the owner must react to (redraw the path, refresh plots).
    class Updater {
    public:
        virtual ~Updater() = default;
        virtual void Update() = 0;
    };

    PlotPathBase(FX::FXComposite* parent, const CrackGrowth& history, Updater* updater,
                 FX::FXuint opts = FX::LAYOUT_FILL_X);
    ~PlotPathBase() override;

    /// The first fill of the step and front lists; owners call it once after construction.
    void InitLists();
    void UpdatePath() { model->UpdatePath(); }
    void GetParams(SifPathParams& params) const { params = model->GetParams(); }
    void SetParams(const SifPathParams& params);
    bool GetPlaneDisplay(KTools::Vec3D& first, KTools::Vec3D& last, KTools::Vec3D& normal) const
    {
        return model->GetPlaneDisplay(first, last, normal);
    }
    const SifPath& Path() const { return model->Path(); }
    PathDefinition& Definition() { return *model; }

    void Update(int value, int tag) override;
    void Update(double value, int tag) override;
    void Update(bool value, int tag) override;

    /// Runs the Define Plane dialog; on acceptance the plane is computed and the path redrawn.
    long onCmdDefinePlane(FX::FXObject*, FX::FXSelector, void*);

    ObsInt pathType;
    ObsDouble constN, nearN, minN, maxN;
    ObsBool fit;
    ObsInt order;
    ObsDouble fitMin, fitMax;
    ObsInt startType;
    ObsDouble startX, startY, startZ, startLength;
    ObsInt startStepChoice, startFront, finalStepChoice, finalFront;
    ObsBool reverse;

    KELIntListBoxObs* startStepList = nullptr;
    KELIntListBoxObs* startFrontList = nullptr;
    KELIntListBoxObs* finalStepList = nullptr;
    KELIntListBoxObs* finalFrontList = nullptr;
    FX::FXWindow* startInfoGroup = nullptr;

private:
    enum Tag : int { kStartStep = 1, kStartFront, kFinalStep, kFinalFront, kOther };

    void BuildControls();
    /// The values and lists as the path definition now has them, without reactions.
    void SyncFromModel();
    SifPathParams ValuesFromControls() const;

    const CrackGrowth* history = nullptr;
    Updater* updater = nullptr;
    std::unique_ptr<PathDefinition> model;
    bool updating = false;
    std::vector<std::unique_ptr<KELEnableGroupBase>> groups;
    ObsBool startInfoOn;  ///< the first start step row is chosen
};
