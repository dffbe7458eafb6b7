#pragma once
// PathDefinition: the rules of the path definition panel without its controls. It holds every
// path parameter, the growth steps listed in the start and final step choosers and the fronts of
// the chosen steps, keeps those choices consistent with the front lineage of the history, and
// recomputes the path laid through the fronts whenever a parameter changes. The FOX panel binds
// its controls to these values and calls the change operations.
//
// Borrows the crack growth history (which must outlive it and its path); owns the front graph,
// the current path (never null; empty when the choices admit no path) and the plane of a PLANE
// path. Model units.
#include <memory>

#include "gui/results/models/dialogs/plane_definition.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/vec.hpp"
#include "records/fronts/front_graph.hpp"
#include "records/sif_paths/sif_hist_params.hpp"
#include "records/sif_paths/sif_path.hpp"

class CrackGrowth;

class PathDefinition {
public:
    /// Values at the defaults of a SifPathParams; the front graph is built from `history`.
    explicit PathDefinition(const CrackGrowth& history);
    PathDefinition(const PathDefinition&) = delete;
    PathDefinition& operator=(const PathDefinition&) = delete;

    // --- Step and front lists ---------------------------------------------------------------

    /// The first fill of the step and front lists: start steps 0 up to one below the last step
    /// reachable from front 0 of step 0, final steps after the start step up to that last step,
    /// the last of them chosen.
    void InitLists();
    /// The reactions to a changed choice: lists refilled, the plane undefined, the path
    /// recomputed. Row choices index the step lists (negative counts from the end).
    void ChangeStartStep(int row);
    void ChangeStartFront(int front);
    void ChangeFinalStep(int row);
    void ChangeFinalFront(int front);

    const KTools::List<int>& StartSteps() const { return startSteps_; }
    const KTools::List<int>& FinalSteps() const { return finalSteps_; }
    int StartStepRow() const { return startStepRow_; }
    int FinalStepRow() const { return finalStepRow_; }
    /// The step numbers behind the chosen rows; -1 when the list has no such row.
    int StartStep() const;
    int FinalStep() const;
    int StartFront() const { return values_.start_front; }
    int FinalFront() const { return values_.final_front; }
    int StartFrontCount() const { return startFrontCount_; }
    int FinalFrontCount() const { return finalFrontCount_; }
    /// A front chooser is enabled with two or more fronts.
    bool StartFrontsEnabled() const { return startFrontCount_ >= 2; }
    bool FinalFrontsEnabled() const { return finalFrontCount_ >= 2; }
    /// The crack starting information applies only while the first start step row is chosen.
    bool StartInfoEnabled() const;

    // --- Parameters and path ----------------------------------------------------------------

    /// The parameters other than the steps and fronts (the table of the panel's values). A
    /// change through SetValue recomputes the path.
    const SifPathParams& Values() const { return values_; }
    void SetValues(const SifPathParams& values);
    /// Every field: the step numbers behind the chosen rows (-1 for an empty list) and the plane.
    SifPathParams GetParams() const;
    /// Takes a stored record: every value but the two steps, the plane without marking it
    /// defined; recomputes the path.
    void SetParams(const SifPathParams& params);
    /// Recomputes the path from the current values: empty for a PLANE path without a defined
    /// plane, an empty step list or a row outside its list.
    void UpdatePath();
    const SifPath& Path() const { return *path_; }

    // --- Plane ------------------------------------------------------------------------------

    PlaneDefinition& Definition() { return definition_; }
    /// Fills the definition's choices from the path (start point defined, steps and fronts).
    void PrepareDefinition();
    /// Takes an accepted definition: the plane it defines, the path recomputed. False for
    /// colinear points: the plane is undefined and a PLANE path empty.
    bool DefinePlane(const PlaneDefinition& accepted);
    bool PlaneDefined() const { return planeDefined_; }
    const KTools::Vec3D& PlaneNormal() const { return values_.plane_normal; }
    double PlaneD() const { return values_.plane_D; }
    /// The least-squares plane normal of every front point of the history, computed once;
    /// (0, 0, 1) for a history without points enough to fit.
    const KTools::Vec3D& CrackPlaneNormal();
    /// For a PLANE path with a defined plane and at least one entry: the crack start point or
    /// the first entry, the last entry, and the plane normal.
    bool GetPlaneDisplay(KTools::Vec3D& first, KTools::Vec3D& last, KTools::Vec3D& normal) const;

private:
    int FrontsOfStep(int step) const;
    void RefillStartFronts();
    void RefillFinalFronts();
    void RefillFinalSteps();
    void RefillStartSteps();
    static int StepAtRow(const KTools::List<int>& steps, int row);

    const CrackGrowth& history_;
    std::unique_ptr<FrontGraph> graph_;
    std::unique_ptr<SifPath> path_;
    SifPathParams values_;
    PlaneDefinition definition_;
    KTools::List<int> startSteps_;
    KTools::List<int> finalSteps_;
    int startStepRow_ = 0;
    int finalStepRow_ = 0;
    int startFrontCount_ = 0;
    int finalFrontCount_ = -1;
    bool planeDefined_ = false;
    KTools::Vec3D crackNormal_{0.0, 0.0, 1.0};
    bool crackNormalComputed_ = false;
};
