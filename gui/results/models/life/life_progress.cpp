/*
 * Turns progress counts into window updates and tells the caller whether to go on. Start picks the
 * cycle window or the plain dialog, and later reports follow that mode. Both modes share one event
 * clock and one cancel flag, which stays set until the next Start.
 */
#include "gui/results/models/life/life_progress.hpp"

#include "gui/results/models/life/life_summary.hpp"

int ProgressPercent(int done, int total)
{
    if (total <= 0) return 0;
    return static_cast<int>(static_cast<float>(done) * 100.0f / static_cast<float>(total));
}

void IntProgressLogic::Start(bool detailed)
{
    mode_ = detailed ? 1 : 0;
    cancelled_ = false;
    if (mode_ != 0) {
        windows_.OpenCycleWindow();
    } else {
        windows_.OpenPlain();
        plainOpen_ = true;
    }
    // The clock starts after opening, so the first regular event handling is due 30 ms from here.
    lastEvents_ = windows_.NowMs();
}

bool IntProgressLogic::Poll(bool force)
{
    if (cancelled_) return false;
    const double now = windows_.NowMs();
    if (!force && now - lastEvents_ < kEventIntervalMs) return true;
    lastEvents_ = now;
    if (windows_.HandleEvents()) cancelled_ = true;
    return !cancelled_;
}

bool IntProgressLogic::StepProgress(int done, int total)
{
    const int percent = ProgressPercent(done, total);
    if (mode_ == 0) {
        if (!plainOpen_ || cancelled_) return !cancelled_;
        const double now = windows_.NowMs();
        // The closing report ignores the interval, so the bar reaches 100 even right after another
        // update.
        if (done < total && now - lastEvents_ < kEventIntervalMs) return true;
        lastEvents_ = now;
        if (!windows_.PlainProgress(percent)) cancelled_ = true;
        return !cancelled_;
    }
    windows_.SetStepBar(percent);
    return Poll(done >= total);
}

bool IntProgressLogic::PointProgress(int done, int total)
{
    if (mode_ != 1) return true;
    windows_.SetPointBar(ProgressPercent(done, total));
    return Poll(false);
}

bool IntProgressLogic::CyclesProgress(int cycles)
{
    if (mode_ != 1) return true;
    windows_.SetCycles(GroupDigits(cycles));
    return Poll(false);
}

void IntProgressLogic::Finish()
{
    if (plainOpen_) windows_.ClosePlain();
    plainOpen_ = false;
}
