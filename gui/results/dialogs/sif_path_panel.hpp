#pragma once
// The shared part of everything that shows a SIF path in a 3-D view (PlotPathCommon), and the
// SIF path panel: the cracked model with the path, its fronts and the cutting plane in a view of
// its own, the view options, and the path definition panel. The panel draws into its own copy of
// the display, so the owner's view never changes; the owner hands stored path parameters in and
// reads them back through the path definition panel.
#include <memory>

#include <fx.h>

#include "display/display_object.hpp"
#include "gui/base/overlay_handlers.hpp"
#include "gui/results/dialogs/plot_path_base.hpp"
#include "records/views/view_camera_set.hpp"

class KELCanvas;
class KELViewOptPanel;

/// Told after the path was drawn anew.
class PlotPathObserver {
public:
    virtual ~PlotPathObserver() = default;
    virtual void PathChanged() {}
};

class PlotPathCommon {
public:
    /// Draws the path again, then tells the observer.
    class Updater : public PlotPathBase::Updater {
    public:
        Updater(PlotPathCommon* common, PlotPathObserver* observer) : common_(common), observer_(observer) {}
        void Update() override;

    private:
        PlotPathCommon* common_;
        PlotPathObserver* observer_;
    };

    virtual ~PlotPathCommon() = default;

    /// Groups "path", "plane" and "path_fronts" from the path panel's path and choices.
    void DrawPath();

protected:
    std::unique_ptr<Updater> updater;
    PlotPathBase* pathPanel = nullptr;
    const CrackGrowth* history = nullptr;
    DisplayObject* pathDisplay = nullptr;
};

class SifPathPanel : public FX::FXVerticalFrame,
                     public MeshOnOffHandler,
                     public CrackFrontOnOffHandler,
                     public TemplateOnOffHandler,
                     public PlotPathCommon,
                     public PlotPathObserver {
    FXDECLARE(SifPathPanel)
protected:
    SifPathPanel() = default;

public:
    SifPathPanel(FX::FXComposite* parent, const ViewCameraSet& view, const CrackGrowth& growth,
                 const DisplayObject& display);
    ~SifPathPanel() override;

    /// The windows, then the path drawn.
    void create() override;

    void SetMeshOn(bool on, bool redraw) override;
    void SetFrontsOn(bool on, bool redraw) override;
    void SetTemplateOn(bool on, bool redraw) override;

    PlotPathBase* PathPanel() const { return pathPanel; }
    KELViewOptPanel* ViewPanel() const { return viewPanel; }
    DisplayObject& Display() { return *ownDisplay; }

private:
    ViewCameraSet viewRecord;
    std::unique_ptr<DisplayObject> ownDisplay;
    KELCanvas* canvas = nullptr;
    KELViewOptPanel* viewPanel = nullptr;
};
