#pragma once
// Axis labels of the result plots: the math-text label followed by the unit of the axis's unit
// kind in the display units. Toolkit-free.
#include <utility>

#include "ktools/base/string.hpp"
#include "records/base/units.hpp"

/// Unit kinds of a plot axis.
enum AxisUnitKind : int {
    kAxisNoUnit = 0,
    kAxisLength = 1,
    kAxisStress = 2,
    kAxisTemperature = 3,
    kAxisTime = 4,
    kAxisSif = 6,
    kAxisEnergyRelease = 7,
};

/// Kind 0 gives the label unchanged; kinds 1, 2, 3, 4, 6 and 7 give label + "\ \ " + the math
/// label of that unit in `units`; any other kind gives the empty text.
KTools::String BuildAxisLabel(const KTools::String& label, int unitKind, const Units& units);

/// Both axes at once: (x label, y label).
std::pair<KTools::String, KTools::String> BuildAxisLabels(const KTools::String& xLabel, int xKind,
                                                          const KTools::String& yLabel, int yKind,
                                                          const Units& units);
