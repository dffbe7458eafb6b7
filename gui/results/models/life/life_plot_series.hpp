#pragma once
// The fatigue life dialog's plot and choices, free of any toolkit: the curves of the life
// against growth step, path length, relative variance or crack area; the names of the plotted
// quantity and of the pass unit; the advanced options' rule; the flaw surface triangles.
#include "fracture/growth/step_integrator.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/vec.hpp"
#include "records/sif_paths/sif_hist_params.hpp"

/// Plotted quantities and abscissas of the dialog.
enum LifeQuantity : int { kLifeCycles = 0, kLifePasses = 1, kLifeTime = 2 };
enum LifeAbscissa : int { kLifeByStep = 0, kLifeByPath = 2, kLifeByVariance = 3, kLifeByArea = 4 };

/// "Passes", "Missions", "Flights" or "Duty Cycles" after a units text such as the
/// "default_display_units" setting; "Passes" for an empty or unreadable text.
KTools::String PassUnitNameOf(const KTools::String& unitsText);
/// "Time", the pass unit name, or "Load Cycles".
KTools::String LifeQuantityName(int quantity, const KTools::String& passUnitName);
/// "Time (sec)" ... when the time field of the units is set and not OTHER, else "Time".
KTools::String LifeTimeAxisLabel(int femUnits);
/// " (in)", " (m)" or " (mm)" (the last two for MPa stresses only), else empty.
KTools::String LifeLengthSuffix(int femUnits);

struct LifeCurve {
    KTools::String name;
    KTools::List<double> x, y;
};

/// One state of the life plot: its curves and labels; a plot without curves shows only its title.
struct LifePlot {
    KTools::List<LifeCurve> curves;
    KTools::String title, xLabel, yLabel;
    bool legend = false;
};

struct LifePlotInput {
    const KTools::List<IntegrationData>* records = nullptr;
    int quantity = kLifeCycles;
    int abscissa = kLifeByStep;
    KTools::String passUnitName = "Passes";
    int femUnits = 0;
    KTools::List<double> crackAreas;  ///< the crack area of each growth step
    SifPathParams path;
    KTools::List<KTools::Vec3D> pathPoints;
    KTools::String areaLabel;         ///< the area label of the units, for the area axis
};

/// The curves for the current choices ("No data to plot" without records, "No Path Defined"
/// for the path abscissa without path points, "No <quantity> to plot: every step counts 0" when
/// no step has a value of the plotted quantity, on every abscissa but the variance).
LifePlot BuildLifePlot(const LifePlotInput& input);

/// The advanced options' rule: 0 <= start <= last, 0 <= lower < upper <= 1.
bool LifeOptionsValid(int startStep, int lastStep, double lower, double upper);

/// The flaw surface as triangles of control-point indices (0..9, row by row) per patch: the nine
/// of the control net for up to 50 patches, one through the corners beyond that.
KTools::List<KTools::List<int>> FlawSurfaceTriangles(int patchCount);
