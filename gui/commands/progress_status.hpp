#pragma once
// The progress windows of the long core operations: flaw insertion, a crack growth step, and
// the automatic crack growth run with the remeshing inside each of its steps. The core reports
// its stages to these handlers; each lights the matching line of its status window, keeps the
// GUI painting and answering while the core works, shows "Please wait ..." in the main
// window's status line, and turns a press of the window's Cancel into an exception at the
// core's next report. A handler serves one operation; the window goes with the handler.
#include "core/app/insert/flaw_insertion.hpp"
#include "core/app/view_wrapper.hpp"

class KELMainWindow;
class KELStatusMessage;

/// The status of one meshing (insertion or the remeshing of a growth step): a window of the
/// three meshing stages, greyed until the core reports them. The three handlers below differ
/// only in their title and in how the window takes events while the mesher runs.
class MeshingStageStatus : public KCore::KELCoreStatusHandler {
public:
    ~MeshingStageStatus() override;
    MeshingStageStatus(const MeshingStageStatus&) = delete;
    MeshingStageStatus& operator=(const MeshingStageStatus&) = delete;

    /// Lights the stage's line (1, 4 and 5 have one), lets the window take events and sets
    /// "Please wait ...". Throws KelvaneObject::CancelException once Cancel has been pressed.
    void Stage(int stage, int count) override;
    void Show() override;
    void Hide() override;
    void ResetStages(const ::FlawGeometry& flaw) override;

    KELMainWindow* mainWindow;  ///< not owned
    KELStatusMessage* window;   ///< owned

protected:
    /// `modal`: refreshed modally, so that only the status window takes input; else polled.
    MeshingStageStatus(KELMainWindow* owner, const char* title, bool modal);

private:
    bool modal_;
};

/// Flaw insertion: "Flaw Insertion Status", refreshed modally.
class InsertStatus : public MeshingStageStatus {
public:
    explicit InsertStatus(KELMainWindow* owner);
};

/// The remeshing of a crack growth step (grow, merge, read a step): "Flaw Extension Status",
/// refreshed modally.
class GrowStatus : public MeshingStageStatus {
public:
    explicit GrowStatus(KELMainWindow* owner);
};

/// The remeshing inside each step of an automatic growth run: "Flaw Extension Status"; its
/// events are polled, not modal, since the run's own window stays up beside it.
class AutoGrowInsStatus : public MeshingStageStatus {
public:
    explicit AutoGrowInsStatus(KELMainWindow* owner);
};

/// The step loop of an automatic growth run: "Automatic crack growth status", the step line
/// and the two stages of a step (the analysis, the growth and remeshing).
class AutoGrowthStatus : public KCore::KELCoreGrowthStatus {
public:
    /// `plannedSteps` of zero or less leaves the number of steps open.
    AutoGrowthStatus(KELMainWindow* owner, int plannedSteps);
    ~AutoGrowthStatus() override;
    AutoGrowthStatus(const AutoGrowthStatus&) = delete;
    AutoGrowthStatus& operator=(const AutoGrowthStatus&) = delete;

    /// Shows step `step` at `stage` (0 none, 1 the analysis, 2 growth and remeshing). Throws
    /// KCore::KELCore::CancelException once Cancel has been pressed.
    void Step(int step, int stage) override;
    void Show() override;
    void Hide() override;
    /// Greys every line, the step line too.
    void Reset() override;

    int plannedSteps;
    KELMainWindow* mainWindow;  ///< not owned
    KELStatusMessage* window;   ///< owned
};
