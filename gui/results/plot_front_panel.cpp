#include "gui/results/plot_front_panel.hpp"

#include "display/display_object.hpp"
#include "gui/results/models/views/growth_hist_model.hpp"
#include "records/history/crack_growth.hpp"

using namespace FX;

FXIMPLEMENT(PlotFrontPanel, KELGlDialogPanel, nullptr, 0)

PlotFrontPanel::PlotFrontPanel(FXComposite* parent, KELDataMixin* dialog, const ViewCameraSet& view,
                               const CrackGrowth& history)
    : KELGlDialogPanel(parent, dialog, view)
{
    DrawFronts(history);
}

void PlotFrontPanel::DrawFronts(const CrackGrowth& history)
{
    if (display == nullptr) return;
    display->ClearGroup("front");
    display->BeginGroup("front");
    // No colour, width or marker of its own: the display's current attributes apply.
    for (const FrontSegment& segment : FrontPlotSegments(history)) display->AddVector(segment.from, segment.to);
    display->EndGroup();
    // An empty history keeps the camera it was given: there is nothing to fit to.
    if (history.steps.Count() > 0 && viewOpt != nullptr) viewOpt->ResetView(true);
    // Drawn once: the base's first paint neither redraws nor refits.
    displayBuilt = true;
}

void PlotFrontPanel::create()
{
    KELGlDialogPanel::create();
    if (display != nullptr) display->Render();
}
