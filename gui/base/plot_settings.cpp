/*
 * Resets a curve's style, name and points, or a whole settings record, in place.
 */
#include "gui/base/plot_settings.hpp"

void PlotCurve::ResetStyle()
{
    flags = 0;
    lineWidth = 2;
    style = kSolid;
    color = 0xffaa0000u;
    name = KTools::String();
    points.Clear();
}

void PlotSettings::SetDefaults()
{
    *this = PlotSettings();
}
