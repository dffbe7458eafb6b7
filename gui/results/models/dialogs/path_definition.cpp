/*
 * Turns a changed step or front choice into refilled choosers and a new path. Each change
 * operation stores the choice, drops the plane and lets the refills narrow the other end through
 * the front graph, before UpdatePath lays the path again. The choosers store rows, not step
 * numbers, so a refill notes the chosen step before clearing its list and looks it up afterwards.
 * Both step lists are empty until InitLists has run, and InitLists leaves the path itself to a
 * later UpdatePath.
 */
#include "gui/results/models/dialogs/path_definition.hpp"

#include "ktools/geometry/planar_polygon.hpp"
#include "records/history/crack_growth.hpp"
#include "records/sif_paths/sif_hist_calc.hpp"

namespace {

bool HasFront(const KTools::List<FrontGraph::Front>& fronts, int front)
{
    for (const FrontGraph::Front& f : fronts)
        if (f.front == front) return true;
    return false;
}

// The row of `step` in `steps`, or -1.
int RowOf(const KTools::List<int>& steps, int step)
{
    for (int i = 0; i < steps.Count(); ++i)
        if (steps[i] == step) return i;
    return -1;
}

}  // namespace

// path_ starts as an empty object rather than null, so Path() can be dereferenced before the first
// UpdatePath.
PathDefinition::PathDefinition(const CrackGrowth& history)
    : history_(history), graph_(FrontGraph::Build(history)), path_(std::make_unique<SifPath>())
{
}

int PathDefinition::StepAtRow(const KTools::List<int>& steps, int row)
{
    const int n = steps.Count();
    // With four steps, rows 0 to 3 and -4 to -1 are valid, while 4 and -5 give -1. An empty list
    // rejects every row, 0 included.
    if (row >= n || row < -n) return -1;
    return steps[row];
}

int PathDefinition::StartStep() const { return StepAtRow(startSteps_, startStepRow_); }
int PathDefinition::FinalStep() const { return StepAtRow(finalSteps_, finalStepRow_); }

bool PathDefinition::StartInfoEnabled() const
{
    const int n = startSteps_.Count();
    // Row -n names the same entry as row 0: with four start steps, -4 is also the first.
    return n > 0 && (startStepRow_ == 0 || startStepRow_ == -n);
}

int PathDefinition::FrontsOfStep(int step) const
{
    if (step < 0 || step >= history_.steps.Count()) return 0;
    return history_.steps[step].fronts.Count();
}

void PathDefinition::InitLists()
{
    startSteps_.Clear();
    // If front 0 of step 0 reaches step 4, the start steps become 0 to 3; step 4 is left out
    // because no final step would remain after it.
    const int last = graph_->FinalFronts(0, 0).step;
    for (int s = 0; s < last; ++s) startSteps_.Append(s);
    startStepRow_ = 0;
    startFrontCount_ = FrontsOfStep(0);
    values_.start_front = 0;
    finalStepRow_ = 0;
    values_.final_front = 0;
    finalSteps_.Clear();
    // No listed step is -1, so RefillFinalSteps finds no earlier choice to keep and takes the last
    // row. The count of -1 equals no real count, so RefillFinalFronts cannot return early on it.
    finalSteps_.Append(-1);
    finalFrontCount_ = -1;
    RefillFinalSteps();
}

void PathDefinition::RefillStartFronts()
{
    if (startSteps_.Count() == 0) {
        values_.start_front = 0;
        return;
    }
    const int count = FrontsOfStep(StartStep());
    if (count == startFrontCount_) return;
    startFrontCount_ = count;
    // Going from three fronts to two keeps front 1 but turns front 2 into front 0.
    if (values_.start_front >= count) values_.start_front = 0;
}

void PathDefinition::RefillFinalFronts()
{
    if (finalSteps_.Count() == 0) {
        values_.final_front = 0;
        return;
    }
    const int count = FrontsOfStep(FinalStep());
    if (count == finalFrontCount_) return;
    finalFrontCount_ = count;
    if (values_.final_front >= count) values_.final_front = 0;
}

void PathDefinition::RefillFinalSteps()
{
    const int start = StartStep();
    const FrontGraph::FrontsAtStep reach = graph_->FinalFronts(start, values_.start_front);
    // Read before the list is cleared, since the row means a step only together with the old list.
    // With final steps 1 to 4 and step 2 chosen, a new start step 1 gives 2 to 4, and the row
    // moves from 1 to 0 to stay on step 2.
    const int noted = FinalStep();
    finalSteps_.Clear();
    for (int s = start + 1; s <= reach.step; ++s) finalSteps_.Append(s);
    const int row = RowOf(finalSteps_, noted);
    finalStepRow_ = row >= 0 ? row : finalSteps_.Count() - 1;
    if (finalStepRow_ < 0) finalStepRow_ = 0;
    RefillFinalFronts();
    if (FrontsOfStep(FinalStep()) > 1 && !HasFront(reach.fronts, values_.final_front) && reach.fronts.Count() > 0)
        values_.final_front = reach.fronts[0].front;
}

void PathDefinition::RefillStartSteps()
{
    const int final = FinalStep();
    const FrontGraph::FrontsAtStep reach = graph_->InitialFronts(final, values_.final_front);
    const int noted = StartStep();
    startSteps_.Clear();
    for (int s = reach.step < 0 ? 0 : reach.step; s < final; ++s) startSteps_.Append(s);
    const int row = RowOf(startSteps_, noted);
    // A noted step that is no longer listed gives way to the step just before the final one; an
    // empty list gives -1 here, which becomes row 0.
    startStepRow_ = row >= 0 ? row : startSteps_.Count() - 1;
    if (startStepRow_ < 0) startStepRow_ = 0;
    RefillStartFronts();
    // Asked only once the start step is settled, because the ancestors depend on it.
    const KTools::List<FrontGraph::Front> ancestors = graph_->AncestorsAtStep(final, values_.final_front, StartStep());
    if (ancestors.Count() == 0)
        values_.start_front = 0;
    else if (!HasFront(ancestors, values_.start_front))
        values_.start_front = ancestors[0].front;
}

void PathDefinition::ChangeStartStep(int row)
{
    startStepRow_ = row;
    planeDefined_ = false;
    // The start front has to fit the new step before RefillFinalSteps asks the graph what that
    // front reaches.
    RefillStartFronts();
    RefillFinalSteps();
    UpdatePath();
}

void PathDefinition::ChangeStartFront(int front)
{
    values_.start_front = front;
    planeDefined_ = false;
    RefillFinalSteps();
    UpdatePath();
}

void PathDefinition::ChangeFinalStep(int row)
{
    finalStepRow_ = row;
    planeDefined_ = false;
    // The final front is settled first, as RefillStartSteps traces back from it. The final step
    // list is not refilled, so later steps can still be chosen.
    RefillFinalFronts();
    RefillStartSteps();
    UpdatePath();
}

void PathDefinition::ChangeFinalFront(int front)
{
    values_.final_front = front;
    planeDefined_ = false;
    RefillStartSteps();
    UpdatePath();
}

void PathDefinition::SetValues(const SifPathParams& values)
{
    const SifPathParams kept = values_;
    values_ = values;
    // The fronts and the plane belong to the choices and to the Define Plane dialog.
    values_.start_front = kept.start_front;
    values_.final_front = kept.final_front;
    values_.start_step = kept.start_step;
    values_.final_step = kept.final_step;
    values_.plane_normal = kept.plane_normal;
    values_.plane_D = kept.plane_D;
    values_.plane_point = kept.plane_point;
    UpdatePath();
}

SifPathParams PathDefinition::GetParams() const
{
    SifPathParams p = values_;
    // The step fields of values_ do not follow the choosers, so the steps behind the rows replace
    // them here.
    p.start_step = StartStep();
    p.final_step = FinalStep();
    return p;
}

void PathDefinition::SetParams(const SifPathParams& params)
{
    const int startStep = values_.start_step;
    const int finalStep = values_.final_step;
    values_ = params;
    values_.start_step = startStep;
    values_.final_step = finalStep;
    UpdatePath();
}

const KTools::Vec3D& PathDefinition::CrackPlaneNormal()
{
    if (!crackNormalComputed_) {
        KTools::PlanarPolygon points;
        for (const CrackStep& step : history_.steps)
            for (const CrackFront& front : step.fronts)
                for (const FrontPoint& p : front.points)
                    if (p.mask & FrontPoint::kCoord) points.Append(p.Coord);
        crackNormal_ = KTools::Vec3D(0.0, 0.0, 1.0);
        if (points.Count() >= 3) {
            KTools::Vec3D normal;
            double offset = 0.0;
            points.GetPlane(normal, offset);
            if (normal.Length() > 0.0) crackNormal_ = normal;
        }
        // Set for the fallback normal too, so the points are gathered only once.
        crackNormalComputed_ = true;
    }
    return crackNormal_;
}

void PathDefinition::UpdatePath()
{
    if (values_.path_type == SifPathParams::PLANE && !planeDefined_) {
        path_ = std::make_unique<SifPath>();
        return;
    }
    CrackPlaneNormal();
    const bool inside = StartStep() >= 0 && FinalStep() >= 0;
    std::unique_ptr<SifPath> path = inside ? ComputeSifPath(history_, GetParams(), graph_.get()) : nullptr;
    // Replacing the object destroys the old path, so a reference from an earlier Path() call must
    // not be kept across a recompute.
    path_ = path ? std::move(path) : std::make_unique<SifPath>();
}

void PathDefinition::PrepareDefinition()
{
    definition_.startPointDefined = values_.start_type == SifPathParams::POINT;
    definition_.startStep = StartStep();
    definition_.startFront = values_.start_front;
    definition_.finalStep = FinalStep();
    definition_.finalFront = values_.final_front;
}

bool PathDefinition::DefinePlane(const PlaneDefinition& accepted)
{
    // Cleared before the check, so that UpdatePath empties a PLANE path when the points are
    // colinear; the rejected input stays in definition_.
    planeDefined_ = false;
    definition_ = accepted;
    if (definition_.startStep < 0) definition_.startStep = 0;
    if (definition_.finalStep < 0) definition_.finalStep = history_.steps.Count() - 1;
    const PlaneResult plane = PlaneFromDefinition(definition_, history_, values_.start_point, CrackPlaneNormal());
    if (plane.colinear) {
        // No plane: the path of the old one must not stay on show as if it were still valid.
        UpdatePath();
        return false;
    }
    values_.plane_normal = plane.normal;
    values_.plane_point = plane.point;
    values_.plane_D = plane.D;
    // Must precede UpdatePath, which gives an empty PLANE path while this is false.
    planeDefined_ = true;
    UpdatePath();
    return true;
}

bool PathDefinition::GetPlaneDisplay(KTools::Vec3D& first, KTools::Vec3D& last, KTools::Vec3D& normal) const
{
    if (values_.path_type != SifPathParams::PLANE || !planeDefined_ || path_->entries.Count() == 0) return false;
    first = path_->hasStartPoint ? path_->startPoint : path_->entries[0].coord;
    last = path_->entries[-1].coord;
    normal = values_.plane_normal;
    return true;
}
