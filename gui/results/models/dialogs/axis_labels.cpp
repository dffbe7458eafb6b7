/*
 * Builds plot axis labels by joining a label to the math text of a unit taken from the display
 * units. The pair version runs the single one for each axis, so both follow the same rules.
 */
#include "gui/results/models/dialogs/axis_labels.hpp"

KTools::String BuildAxisLabel(const KTools::String& label, int unitKind, const Units& units)
{
    KTools::String unit;
    switch (unitKind) {
    // Returns early so that no separator trails a label without a unit.
    case kAxisNoUnit: return label;
    case kAxisLength: unit = units.LengthTexStr(); break;
    case kAxisStress: unit = units.StressTexStr(); break;
    case kAxisTemperature: unit = units.TemperatureTexStr(); break;
    case kAxisTime: unit = units.TimeTexStr(); break;
    case kAxisSif: unit = units.SifTexStr(); break;
    case kAxisEnergyRelease: unit = units.EnergyReleaseTexStr(); break;
    default: return KTools::String();
    }
    KTools::String out = label;
    out += "\\ \\ ";
    out += unit;
    return out;
}

std::pair<KTools::String, KTools::String> BuildAxisLabels(const KTools::String& xLabel, int xKind,
                                                          const KTools::String& yLabel, int yKind,
                                                          const Units& units)
{
    return {BuildAxisLabel(xLabel, xKind, units), BuildAxisLabel(yLabel, yKind, units)};
}
