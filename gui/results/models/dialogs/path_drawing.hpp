#pragma once
// The drawings of the result dialogs in their 3-D view, free of any toolkit: the path laid
// through the crack fronts (group "path"), the cutting plane of a plane path ("plane"), every
// front of the history with the path's start and final fronts highlighted ("path_fronts"), every
// front in the colour of its crack step ("step_fronts"), and one front with its end labels A and
// B ("labels"). Each replaces its group, pops what it pushed
// and renders the display.
#include "display/display_manager.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/vec.hpp"

class CrackGrowth;
class SifPath;

/// What the path drawing needs besides the path: the plane (when `hasPlane`) and the start and
/// final (step, front).
struct PathDrawChoices {
    bool hasPlane = false;
    KTools::Vec3D planeFirst;
    KTools::Vec3D planeLast;
    KTools::Vec3D planeNormal;
    int startStep = -1;
    int startFront = -1;
    int finalStep = -1;
    int finalFront = -1;
};

/// Groups "path", "plane" and "path_fronts" from the path and the choices, then a render.
void DrawPath(KELView::DisplayManager& display, const SifPath& path, const PathDrawChoices& choices,
              const CrackGrowth& history);
/// Group "plane": a see-through rectangle in the plane through a and b with normal n, reaching
/// 10 % beyond both ends and a third of |b - a| wide, with its outline; then a render.
void DrawPlane(KELView::DisplayManager& display, const KTools::Vec3D& a, const KTools::Vec3D& b,
               const KTools::Vec3D& n);
/// Group "labels": the front from its start point through its points to its stop point, width
/// 3, in `colour` (the main view's colour of a crack front unless given), with "A" at the start
/// and "B" at the stop in dark red; empty for a step or front the history lacks. Then a render.
void DrawFront(KELView::DisplayManager& display, const CrackGrowth& history, int crackStep, int front);
void DrawFront(KELView::DisplayManager& display, const CrackGrowth& history, int crackStep, int front,
               const KELView::Color& colour);

/// A crack step drawn in a colour of its own: the step and its colour.
struct StepColour {
    int step = 0;
    KELView::Color colour;
};
/// Group "step_fronts": every front of every crack step, width 3, in the colour `colours` gives
/// its step, a step they leave out in grey. Then a render.
void DrawStepFronts(KELView::DisplayManager& display, const CrackGrowth& history,
                    const KTools::List<StepColour>& colours);
/// The grey of a crack step that has no colour of its own.
const KELView::Color& UncolouredStepGrey();
