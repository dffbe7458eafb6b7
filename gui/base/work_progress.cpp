/*
 * Times the stages of a piece of work and sends what nested work reports to one pop-up. Owners
 * form a stack linked through the owner objects, with the innermost in a file-wide pointer; a
 * lookup walks to the other end, to the first made of those in force. The pointer has no lock, so
 * owners belong on one thread, and they must end in the reverse order of their making, as scoped
 * objects do.
 */
#include "gui/base/work_progress.hpp"

#include "ktools/io/message_catalog.hpp"

namespace {

// The owners in force, innermost first through their `previous_` links.
WorkStatusOwner* gInnermostOwner = nullptr;

long long WholeSeconds(WorkProgress::Clock::duration d)
{
    // The cast drops the fraction: 2999 ms counts as 2.
    const long long s = std::chrono::duration_cast<std::chrono::seconds>(d).count();
    return s > 0 ? s : 0;
}

}  // namespace

WorkProgress::WorkProgress(Clock::time_point start) : start_(start), stageStart_(start) {}

void WorkProgress::SetStage(const std::string& stage, Clock::time_point now)
{
    if (stage == stage_) return;
    stage_ = stage;
    stageStart_ = now;
    note_.clear();
}

std::string WorkProgress::Line(Clock::time_point now) const
{
    const long long total = WholeSeconds(now - start_);
    if (stage_.empty()) return std::string(KTools::Translate("Elapsed")) + ": " + std::to_string(total) + " s";
    const long long stage = WholeSeconds(now - stageStart_);
    std::string line = stage_ + ": " + std::to_string(stage) + " s";
    // Both counts are whole seconds: a stage begun at 500 ms and read at 900 ms compares 0 with 0,
    // so the total stays off.
    if (total > stage) line += " (" + std::to_string(total) + " s " + KTools::Translate("in all") + ")";
    return line;
}

std::string WorkProgress::StageOfLine(const std::string& line)
{
    const size_t first = line.find_first_not_of(' ');
    if (first == std::string::npos) return std::string();
    const size_t last = line.find_last_not_of(". ");
    // A line of dots alone passes the check above and ends here.
    if (last == std::string::npos || last < first) return std::string();
    return line.substr(first, last - first + 1);
}

WorkStatusOwner::WorkStatusOwner(WorkStatusPopup& popup) : previous_(gInnermostOwner), popup_(popup)
{
    gInnermostOwner = this;
}

WorkStatusOwner::~WorkStatusOwner() { gInnermostOwner = previous_; }

WorkStatusPopup* WorkStatusOwner::Current()
{
    const WorkStatusOwner* owner = gInnermostOwner;
    if (owner == nullptr) return nullptr;
    while (owner->previous_ != nullptr) owner = owner->previous_;
    return &owner->popup_;
}

void ShowProgramLine(const std::string& program, const std::string& line)
{
    if (WorkStatusPopup* popup = WorkStatusOwner::Current()) popup->ShowNote(program + ": " + line);
}

NestedWorkStage::NestedWorkStage(const std::string& stage) : owner_(WorkStatusOwner::Current())
{
    if (owner_ == nullptr) return;
    // Read before the next call replaces it; the destructor shows it again.
    before_ = owner_->ShownStage();
    owner_->ShowStage(stage);
}

NestedWorkStage::~NestedWorkStage()
{
    if (owner_ != nullptr) owner_->ShowStage(before_);
}
