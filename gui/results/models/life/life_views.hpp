#pragma once
// The fatigue life dialog's crack-front view and its table flags, free of any toolkit: the
// lines of the fronts of every step, the principal frame of the front points that the camera
// fits, the fronts reached where the integration stopped, and the flags of the life table.
#include "flaws/shapes/flaw_geometry.hpp"
#include "fracture/growth/step_integrator.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/vec.hpp"
#include "records/views/camera.hpp"

class CrackGrowth;

/// The core's fatigue table flags for an abscissa and plotted quantity of the dialog, and the
/// delimiter chosen in the preview (0 spaces, 1 tabs, 2 commas).
unsigned LifeTableFlags(int abscissa, int quantity, int delimiter);

using LifeSegment = KTools::UPair<KTools::Vec3D>;

/// The lines of group "front": per front of the steps below `stepCount`, start point to first
/// point, consecutive points with coordinates, last point to stop point. `between` counts the
/// lines between consecutive points.
KTools::List<LifeSegment> LifeFrontLines(const CrackGrowth& history, int stepCount, int* between = nullptr);

/// The lines between consecutive points with coordinates of every front of one step.
KTools::List<LifeSegment> LifeStepLines(const CrackGrowth& history, int step);

/// The principal box of the front points of the steps below `stepCount`: one frame whose axes
/// are the scatter's eigenvectors, centred on the middle of the points' ranges along them.
/// Without any point the frame is the unit box at the origin with the coordinate axes, so
/// that a camera fitted to it stays finite.
FlawGeometry::LocalSegmentOrientList LifeFrontsFrame(const CrackGrowth& history, int stepCount);

/// A camera looking down the frame's third axis at its centre, far enough for the box to fill
/// the view; the projection kind is kept from `start`.
KELView::Camera LifeCameraForFrame(const FlawGeometry::LocalSegmentOrient& frame, const KELView::Camera& start);

/// The fronts reached where the integration stopped, one polyline per front of the step at
/// which the last integrated interval began: each point moved along its growth line to where it
/// meets the next step's fronts, by the fraction of the step the last record reached. Empty when
/// the history lacks the steps or the point data (coordinates, axes, extensions) this needs.
KTools::List<KTools::List<KTools::Vec3D>> LifeFinalFronts(const CrackGrowth& history,
                                                          const KTools::List<IntegrationData>& records, int startStep);
