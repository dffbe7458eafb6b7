#pragma once
// The life integration's progress reporter, free of any toolkit: it drives two kinds of
// window (a plain progress dialog, or the cycle-by-cycle window with step and point bars and the
// cumulative cycles) through an interface the dialog fills with real windows and tests with a
// fake. Pending events are handled at most every 30 ms: a cancel can only arrive through
// them, so the reports in between answer "go on" without looking.
#include <cstdint>
#include <functional>
#include <memory>

#include "fracture/growth/step_integrator.hpp"
#include "ktools/base/string.hpp"

/// The windows of one integration's progress.
class LifeProgressWindows {
public:
    virtual ~LifeProgressWindows() = default;
    /// Opens the cycle window (bars at 0, its cancel cleared), handling pending events once.
    virtual void OpenCycleWindow() = 0;
    virtual void SetStepBar(int percent) = 0;
    virtual void SetPointBar(int percent) = 0;
    virtual void SetCycles(const KTools::String& grouped) = 0;
    /// Handles every pending event and flushes the display; true when the cycle window's
    /// Cancel has been pressed.
    virtual bool HandleEvents() = 0;
    /// Opens the plain progress dialog at 0.
    virtual void OpenPlain() = 0;
    /// Sets the plain dialog's bar and handles pending events; false once it was cancelled.
    virtual bool PlainProgress(int percent) = 0;
    virtual void ClosePlain() = 0;
    /// A clock in milliseconds.
    virtual double NowMs() = 0;
};

/// done * 100 / total in single precision, truncated; 0 for an empty total.
int ProgressPercent(int done, int total);

class IntProgressLogic : public IntegrationStatus {
public:
    static constexpr double kEventIntervalMs = 30.0;

    explicit IntProgressLogic(LifeProgressWindows& windows) : windows_(windows) {}
    /// The reporter owns its windows (and deletes them last, after its own work).
    explicit IntProgressLogic(std::unique_ptr<LifeProgressWindows> windows)
        : owned_(std::move(windows)), windows_(*owned_)
    {
    }

    /// Mode 1 (cycle by cycle) opens the cycle window, mode 0 the plain dialog.
    void Start(bool detailed) override;
    bool StepProgress(int done, int total) override;
    bool PointProgress(int done, int total) override;
    bool CyclesProgress(int cycles) override;
    /// Closes the plain dialog; the cycle window stays until the reporter goes.
    void Finish() override;

    int Mode() const { return mode_; }

protected:
    LifeProgressWindows& Windows() const { return windows_; }

private:
    /// Handles events when the interval has passed (or `force`); false when cancelled.
    bool Poll(bool force);

    std::unique_ptr<LifeProgressWindows> owned_;
    LifeProgressWindows& windows_;
    int mode_ = 0;
    bool plainOpen_ = false;
    bool cancelled_ = false;
    double lastEvents_ = -1e300;
};
