#pragma once
// The four option dialogs of the viewer's commands: a modal dialog with one option page, filled
// from the main object's record and, when accepted, copied back into it. The caller redraws what
// the record drives (the plot for the plot options and thresholds, the boundary for its options);
// a dialog that ends otherwise leaves the record as it was.
#include <fx.h>

#include "ktools/base/list.hpp"
#include "viewer/models/viewer_options.hpp"

namespace Viewer {

/// "Plot Display Options"; true when accepted (the record then holds the page's values).
bool RunPlotOptionsDialog(FX::FXWindow* owner, PlotDisplayOptions& record,
                          const KTools::List<KTools::List<Rgba>>& scales);
/// "Contour Threhodld Options".
bool RunThresholdsDialog(FX::FXWindow* owner, ContourThresholds& record);
/// "Boundary Display Options".
bool RunBoundaryOptionsDialog(FX::FXWindow* owner, BoundaryDisplayOptions& record);
/// "Assesment Options".
bool RunAssessmentDialog(FX::FXWindow* owner, AssessmentOptions& record);

}  // namespace Viewer
