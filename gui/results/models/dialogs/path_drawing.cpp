/*
 * Draws crack fronts, the path through them and its cutting plane as named groups of a display.
 * Each drawing opens its group, pushes the colours, widths or opacity it needs, adds the shapes,
 * pops those settings again and renders. DrawPath is the widest of them: it replaces the path,
 * hands the plane to DrawPlane and then draws the fronts of the whole history. Every front, in
 * whichever group, goes through AddFrontLines.
 */
#include "gui/results/models/dialogs/path_drawing.hpp"

#include "display/model_display.hpp"
#include "records/history/crack_growth.hpp"
#include "records/sif_paths/sif_path.hpp"

namespace {

// Start point, the points in order, stop point; a front without points adds nothing.
void AddFrontLines(KELView::DisplayManager& display, const CrackFront& front)
{
    const int n = front.points.Count();
    if (n == 0) return;
    display.AddVector(front.Start, front.points[0].Coord);
    // A front with three points gives four lines in all: two here, and one at each end to Start
    // and Stop.
    for (int i = 0; i + 1 < n; ++i) display.AddVector(front.points[i].Coord, front.points[i + 1].Coord);
    display.AddVector(front.points[n - 1].Coord, front.Stop);
}

}  // namespace

void DrawPlane(KELView::DisplayManager& display, const KTools::Vec3D& a, const KTools::Vec3D& b,
               const KTools::Vec3D& n)
{
    const KTools::Vec3D d = b - a;
    const double t = d.Length();
    // w lies in the plane at right angles to d and is a sixth of its length, so +w and -w make the
    // rectangle a third of d wide. For a = (0, 0, 0), b = (6, 0, 0) and n = (0, 0, 1), w is (0,
    // -1, 0), and the corners run from x = -0.6 to 6.6 and from y = -1 to 1.
    const KTools::Vec3D w = d.Cross(n).Normalized() * (t / 6.0);
    // The corners go round the rectangle in order; the outline below joins each to the next and
    // relies on this.
    const KTools::List<KTools::Vec3D> corners{a - 0.1 * d + w, a + 1.1 * d + w, a + 1.1 * d - w, a - 0.1 * d - w};
    display.BeginGroup("plane");
    display.PushOpacity(0.2);
    display.PushPolyColor(KELView::Color{0.0f, 0.0f, 0.5f, 1.0f});
    display.AddPolygon(corners);
    for (int i = 0; i < 4; ++i) display.AddVector(corners[i], corners[(i + 1) % 4]);
    display.EndGroup();
    display.PopOpacity();
    display.PopPolyColor();
    display.Render();
}

void DrawPath(KELView::DisplayManager& display, const SifPath& path, const PathDrawChoices& choices,
              const CrackGrowth& history)
{
    // Cleared outside the check for entries, so that an empty path also removes the one drawn
    // before.
    display.ClearGroup("path");
    const int n = path.entries.Count();
    if (n > 0) {
        display.BeginGroup("path");
        display.PushVectorColor(KELView::Color{1.0f, 0.0f, 0.0f, 1.0f});
        for (int i = 0; i + 1 < n; ++i) {
            display.AddVector(path.entries[i].coord, path.entries[i + 1].coord);
            display.AddMarker(path.entries[i].coord);
        }
        // The loop marks the beginning of each segment, so the last entry needs its own marker. A
        // path of one entry has no segment and gets just this one.
        display.AddMarker(path.entries[n - 1].coord);
        if (path.hasStartPoint) {
            display.AddMarker(path.startPoint);
            display.AddVector(path.startPoint, path.entries[0].coord);
        }
        display.PopVectorColor();
        display.EndGroup();
    }

    // Cleared even without a plane, so that the rectangle of an earlier choice does not remain.
    display.ClearGroup("plane");
    if (choices.hasPlane) DrawPlane(display, choices.planeFirst, choices.planeLast, choices.planeNormal);

    display.ClearGroup("path_fronts");
    display.BeginGroup("path_fronts");
    for (int s = 0; s < history.steps.Count(); ++s)
        for (int f = 0; f < history.steps[s].fronts.Count(); ++f) {
            // Records whether a colour was pushed, so that the pop below stays balanced for fronts
            // drawn in the display's current colour.
            bool pushed = true;
            // Choices left at -1 match no step or front, so nothing is highlighted. If start and
            // final are the same front, the start's green wins.
            if (s == choices.startStep && f == choices.startFront)
                display.PushVectorColor(KELView::Color{0.0f, 0.7f, 0.0f, 1.0f});
            else if (s == choices.finalStep && f == choices.finalFront)
                display.PushVectorColor(KELView::Color{1.0f, 0.0f, 0.0f, 1.0f});
            else
                pushed = false;
            AddFrontLines(display, history.steps[s].fronts[f]);
            if (pushed) display.PopVectorColor();
        }
    display.EndGroup();
    display.Render();
}

void DrawFront(KELView::DisplayManager& display, const CrackGrowth& history, int crackStep, int front)
{
    // The front is drawn as the main view draws fronts, in a colour apart from the model's edges
    // and the crack's faces.
    DrawFront(display, history, crackStep, front, CrackFrontColor());
}

const KELView::Color& UncolouredStepGrey()
{
    // A static object, so the returned reference stays valid after the call.
    static const KELView::Color grey{0.55f, 0.55f, 0.55f, 1.0f};
    return grey;
}

void DrawStepFronts(KELView::DisplayManager& display, const CrackGrowth& history,
                    const KTools::List<StepColour>& colours)
{
    display.ClearGroup("step_fronts");
    display.BeginGroup("step_fronts");
    display.PushLineWidth(3.0);
    for (int s = 0; s < history.steps.Count(); ++s) {
        KELView::Color colour = UncolouredStepGrey();
        // The scan does not stop at a match, so the last entry wins when a step is listed twice.
        for (const StepColour& c : colours)
            if (c.step == s) colour = c.colour;
        display.PushVectorColor(colour);
        for (const CrackFront& f : history.steps[s].fronts) AddFrontLines(display, f);
        display.PopVectorColor();
    }
    display.PopLineWidth();
    display.EndGroup();
    display.Render();
}

void DrawFront(KELView::DisplayManager& display, const CrackGrowth& history, int crackStep, int front,
               const KELView::Color& colour)
{
    display.ClearGroup("labels");
    display.BeginGroup("labels");
    // The ends are named in red, as the plot names them.
    display.PushTextColor(KELView::Color{0.8f, 0.0f, 0.0f, 1.0f});
    display.PushVectorColor(colour);
    display.PushLineWidth(3.0);
    const int steps = history.steps.Count();
    // The step is checked before it is used as an index. The group is opened and the settings are
    // pushed in either case, so an invalid step or front leaves an empty group and the pops still
    // match.
    if (crackStep >= 0 && crackStep < steps && front >= 0 && front < history.steps[crackStep].fronts.Count()) {
        const CrackFront& f = history.steps[crackStep].fronts[front];
        display.AddText(f.Start, "A");
        display.AddText(f.Stop, "B");
        // A front without points still gets its two labels, but no lines.
        AddFrontLines(display, f);
    }
    display.EndGroup();
    display.PopTextColor();
    display.PopVectorColor();
    display.PopLineWidth();
    display.Render();
}
