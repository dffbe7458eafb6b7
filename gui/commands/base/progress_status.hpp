#pragma once
// The progress windows of the long core operations: flaw insertion, a crack growth step, and
// the automatic crack growth run with the remeshing inside each of its steps. The core reports
// its stages to these handlers; each lights the matching line of its status window, keeps the
// GUI painting and answering while the core works, shows "Please wait ..." in the main
// window's status line, and turns a press of the window's Cancel into an exception at the
// core's next report. A handler serves one operation; the window goes with the handler. While
// a window is up it owns the work (WorkStatusOwner): a meshing inside an automatic growth run
// shows its stages on the run's window instead of opening one over it.
#include <functional>
#include <optional>
#include <string>

#include "core/app/insert/insertion_status.hpp"
#include "core/app/view_wrapper.hpp"
#include "gui/base/work_progress.hpp"

class KELMainWindow;
class KELStatusMessage;

/// The status of one meshing (insertion or the remeshing of a growth step): a window of the
/// three meshing stages, greyed until the core reports them, its progress line naming the stage.
/// The three handlers below differ only in their title and in how the window takes events while
/// the mesher runs. A meshing begun while another pop-up owns the work makes no window: its
/// stages go to that pop-up's progress line, and that pop-up's Cancel is its stop.
class MeshingStageStatus : public KCore::KELCoreStatusHandler {
public:
    ~MeshingStageStatus() override;
    MeshingStageStatus(const MeshingStageStatus&) = delete;
    MeshingStageStatus& operator=(const MeshingStageStatus&) = delete;

    /// Lights the stage's line (1, 4 and 5 have one) and names it in the progress line, lets the
    /// window take events and sets "Please wait ...". Throws KelvaneObject::CancelException once
    /// Cancel has been pressed.
    void Stage(int stage, int count) override;
    void Show() override;
    void Hide() override;
    void ResetStages(const ::FlawGeometry& flaw) override;

    KELMainWindow* mainWindow;  ///< not owned
    WorkStatusPopup* outer;     ///< the pop-up that owns the work, when there was one; not owned
    KELStatusMessage* window;   ///< owned; null when `outer` shows the stages

protected:
    /// `modal`: refreshed modally, so that only the status window takes input; else polled.
    /// `stageName` begins the progress line's stage ("Inserting flaw (surface meshing)").
    MeshingStageStatus(KELMainWindow* owner, const char* title, const char* stageName, bool modal);

private:
    std::string stageName_;
    bool modal_;
    std::optional<WorkStatusOwner> owns_;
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

/// The remeshing inside each step of an automatic growth run: its stages go to the run's own
/// window (made first); "Flaw Extension Status", polled, when there is none.
class AutoGrowInsStatus : public MeshingStageStatus {
public:
    explicit AutoGrowInsStatus(KELMainWindow* owner);
};

/// The step loop of an automatic growth run: "Automatic crack growth status", the step line,
/// the two stages of a step (the analysis, the growth and remeshing) and the progress line; the
/// one window of the run: the work inside it reports there.
/// Follows the automatic growth run's reports (step, stage) and tells when a grown crack has
/// gone into the model: the first report of an analysis (stage 0) after a growth and remeshing
/// (stage 2). The views that frame the crack are then remade, so the current crack is framed
/// after every step, not only at the run's end.
class GrownCrackReports {
public:
    /// True for the report that follows a grown crack's remeshing.
    bool Report(int step, int stage);

private:
    bool remeshed_ = false;
};

class AutoGrowthStatus : public KCore::KELCoreGrowthStatus {
public:
    /// `plannedSteps` of zero or less leaves the number of steps open; `codeName` names the
    /// analysis code in the progress line ("Running analysis (ABAQUS)").
    AutoGrowthStatus(KELMainWindow* owner, int plannedSteps, const std::string& codeName);
    ~AutoGrowthStatus() override;
    AutoGrowthStatus(const AutoGrowthStatus&) = delete;
    AutoGrowthStatus& operator=(const AutoGrowthStatus&) = delete;

    /// Shows step `step` at `stage` (0 the analysis being prepared, 1 the analysis, 2 growth and
    /// remeshing, 3 the SIFs of the analysis). Throws KCore::KELCore::CancelException once
    /// Cancel has been pressed.
    void Step(int step, int stage) override;
    void Show() override;
    void Hide() override;
    /// Greys every line, the step line too.
    void Reset() override;

    int plannedSteps;
    KELMainWindow* mainWindow;  ///< not owned
    KELStatusMessage* window;   ///< owned
    /// Called once a grown crack is in the model, before its analysis (GrownCrackReports).
    std::function<void()> onGrownCrack;

private:
    std::string codeName_;
    GrownCrackReports reports_;
    std::optional<WorkStatusOwner> owns_;
};
