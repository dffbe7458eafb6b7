/*
 * Turns the state word into a question and the pressed button into a step. The two functions share
 * no state: the UnsavedQuestion from QuestionFor is passed to StepFor, which reads only its ask
 * and offerSave, so the texts can change without affecting the outcome.
 */
#include "gui/command_logic/unsaved_question.hpp"

#include "core/app/state/core_flags.hpp"

namespace KelLogic {

namespace {

constexpr unsigned kYes = 62;
constexpr unsigned kNo = 63;
constexpr unsigned kOk = 64;

}  // namespace

UnsavedQuestion QuestionFor(std::int32_t modelState, LeaveModel leave)
{
    UnsavedQuestion question;
    // The growth bit matters only past this point; by itself it asks nothing.
    if ((modelState & KCore::kStateChanged) == 0) return question;
    question.title = "Save Model Warning";
    if ((modelState & KCore::kStateGrowthAnalysis) != 0) {
        // Nothing the user could save: a warning on quitting only.
        if (leave != LeaveModel::kQuit) return question;
        question.ask = true;
        question.text = "Model has not been saved. \nSelect OK to Quit anyway!";
        return question;
    }
    question.ask = true;
    question.offerSave = true;
    switch (leave) {
    case LeaveModel::kClose: question.text = "Model has not been saved. \nSave it before closing?"; break;
    case LeaveModel::kOpen: question.text = "Model has not been saved. \nSave it before opening another model?"; break;
    case LeaveModel::kQuit: question.text = "Model has not been saved. \nSave it before quitting?"; break;
    }
    return question;
}

UnsavedStep StepFor(const UnsavedQuestion& question, unsigned answer)
{
    if (!question.ask) return UnsavedStep::kGoOn;
    // The same button means different things by question: OK (64) stays on a save offer but goes
    // on from the quit warning, where Yes (62) stays.
    if (question.offerSave) {
        if (answer == kYes) return UnsavedStep::kSaveFirst;
        if (answer == kNo) return UnsavedStep::kGoOn;
        return UnsavedStep::kStay;
    }
    return answer == kOk ? UnsavedStep::kGoOn : UnsavedStep::kStay;
}

}  // namespace KelLogic
