#include "gui/base/work_watch.hpp"

#include <exception>

#include "gui/base/work_progress.hpp"
#include "ktools/base/except.hpp"
#include "ktools/io/logger.hpp"

namespace {

// The poll is a plain function: the innermost watch answers it.
LongWorkWatch* gInnermost = nullptr;

}  // namespace

LongWorkWatch::LongWorkWatch(LongWorkWindow& window, int gapMs)
    : window_(window),
      gap_(std::chrono::milliseconds(gapMs)),
      previous_(gInnermost),
      scope_(&LongWorkWatch::Poll),
      lines_(&ShowProgramLine)
{
    gInnermost = this;
}

LongWorkWatch::~LongWorkWatch() { gInnermost = previous_; }

bool LongWorkWatch::Poll() { return gInnermost != nullptr && gInnermost->Ask(); }

bool LongWorkWatch::Ask()
{
    if (stopped_ || asking_) return stopped_;
    const auto now = std::chrono::steady_clock::now();
    if (taken_ && now - lastTaken_ < gap_) return false;
    taken_ = true;
    lastTaken_ = now;
    asking_ = true;
    try {
        if (window_.TakeEvents()) stopped_ = true;
    } catch (const KTools::ExceptBase& error) {
        failure_ = error.Message().CStr();  // its what() says nothing
        stopped_ = true;
    } catch (const std::exception& error) {
        failure_ = error.what();
        stopped_ = true;
    } catch (...) {  // foreign code's exception: reported as unknown
        failure_ = "an unknown error";
        stopped_ = true;
    }
    asking_ = false;
    if (!failure_.empty())
        KTools::Logger::Instance().Error("An event handler failed while the work ran, so the work was stopped: %s",
                                         failure_.c_str());
    return stopped_;
}

std::string LongWorkWatch::StopText(const std::string& cancelled) const
{
    if (failure_.empty()) return cancelled;
    return "The work was stopped because the window failed: " + failure_;
}
