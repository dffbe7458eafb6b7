#pragma once
// Quick x-y plots: a modal "XY Plot" window with one or two curves, placed at the mouse pointer
// and closed with Return or the close button. The settings and curves are made by the two
// builders below, which the pop-ups use as they are.
#include <fx.h>

#include "gui/base/plot_settings.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/tuples.hpp"

namespace KelKit {

using XYPoints = KTools::List<KTools::UPair<double>>;

/// Default settings with the "plot font" of "prog_defs" (default "times") for the title and the
/// axis labels, the axis labels, the title as the one title line unless empty, and the bits 0x1
/// and 0x2 for a logarithmic x and y axis.
PlotSettings XYPlotSettings(const KTools::String& xLabel, const KTools::String& yLabel, const KTools::String& title,
                            bool xLog, bool yLog);

/// Curve 1 from the first points, curve 2 from the second unless they are empty. A curve whose
/// style is given is drawn with line and markers (with lines) or markers only; otherwise it
/// keeps the default solid line.
KTools::List<PlotCurve> XYPlotCurves(const XYPoints& first, bool firstLines, bool firstStyled,
                                     const XYPoints& second, bool secondLines, bool secondStyled);

/// One curve; returns when the window is closed.
void ShowXYPlot(FX::FXApp* app, const XYPoints& points, const KTools::String& xLabel, const KTools::String& yLabel,
                const KTools::String& title, bool xLog, bool yLog);
/// One or two curves (no logarithmic axes); returns when the window is closed.
void ShowXYPlot(FX::FXApp* app, const XYPoints& first, bool firstLines, bool firstStyled, const XYPoints& second,
                bool secondLines, bool secondStyled, const KTools::String& xLabel, const KTools::String& yLabel,
                const KTools::String& title);

}  // namespace KelKit
