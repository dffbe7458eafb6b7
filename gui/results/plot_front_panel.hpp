#pragma once
// The crack-front plot page of the growth history dialog: every front of every crack step of a
// history drawn once as line segments in a 3-D view of its own, the camera fitted to them. The
// page only shows; it keeps no data after construction. The segments are the toolkit-free
// FrontPlotSegments, drawn into the display group "front" (the view's fronts toggle works on the
// group "fronts" of a model display and leaves these alone).
#include <fx.h>

#include "gui/prefs/kel_gl_panels.hpp"
#include "records/views/view_camera_set.hpp"

class CrackGrowth;

class PlotFrontPanel : public KELGlDialogPanel {
    FXDECLARE(PlotFrontPanel)
protected:
    PlotFrontPanel() = default;

public:
    /// Draws the fronts of `history` (read only during construction) into the page's own display
    /// and, when the history has a crack step, fits the camera and keeps it as the reset view.
    PlotFrontPanel(FX::FXComposite* parent, KELDataMixin* dialog, const ViewCameraSet& view,
                   const CrackGrowth& history);

    /// After the toolkit windows exist the display is rendered once.
    void create() override;

private:
    void DrawFronts(const CrackGrowth& history);
};
