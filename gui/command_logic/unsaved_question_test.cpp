/*
 * Checks both halves of leaving a model as tables: state word and kind of leave to question, then
 * question and button id to step. The second table uses questions made by QuestionFor rather than
 * filled in by hand, so the two functions are also tested as a pair. No message box is opened;
 * answers are plain ids.
 */
#include "gui/command_logic/unsaved_question.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/app/kel_core.hpp"

namespace {

using KelLogic::LeaveModel;
using KelLogic::UnsavedStep;
using KCore::KELCore;

// The message box's button ids.
constexpr unsigned kYes = 62, kNo = 63, kOk = 64, kCancel = 65, kSkip = 68;

TEST(UnsavedQuestion, OnlyTheUnsavedBitAsksAndAFailedGrowthRunLeavesOnlyTheQuitWarning)
{
    struct Case {
        std::int32_t state;
        LeaveModel leave;
        bool ask;
        bool offerSave;
        const char* text;
    };
    // Bits of a model with content but without the changed bit. The three words build on each
    // other, so neighbouring cases differ by a single bit.
    const std::int32_t loaded = KELCore::kStateMeshLoaded | KELCore::kStateFlawPatches | KELCore::kStateDisplacements;
    const std::int32_t unsaved = loaded | KELCore::kStateChanged;
    const std::int32_t failedRun = unsaved | KELCore::kStateGrowthAnalysis;
    // The cases set each leave against the loaded, unsaved and failed-run words. The row with
    // kStateChanged alone shows that the question does not depend on a mesh being loaded.
    const std::vector<Case> cases = {
        {0, LeaveModel::kClose, false, false, ""},
        {loaded, LeaveModel::kClose, false, false, ""},
        {loaded, LeaveModel::kOpen, false, false, ""},
        {loaded, LeaveModel::kQuit, false, false, ""},
        // The growth-run bit alone is no unsaved work.
        {loaded | KELCore::kStateGrowthAnalysis, LeaveModel::kQuit, false, false, ""},
        {unsaved, LeaveModel::kClose, true, true, "Model has not been saved. \nSave it before closing?"},
        {unsaved, LeaveModel::kOpen, true, true, "Model has not been saved. \nSave it before opening another model?"},
        {unsaved, LeaveModel::kQuit, true, true, "Model has not been saved. \nSave it before quitting?"},
        {KELCore::kStateChanged, LeaveModel::kClose, true, true, "Model has not been saved. \nSave it before closing?"},
        {failedRun, LeaveModel::kClose, false, false, ""},
        {failedRun, LeaveModel::kOpen, false, false, ""},
        {failedRun, LeaveModel::kQuit, true, false, "Model has not been saved. \nSelect OK to Quit anyway!"},
    };
    for (const Case& c : cases) {
        const KelLogic::UnsavedQuestion q = KelLogic::QuestionFor(c.state, c.leave);
        const std::string where = "state " + std::to_string(c.state) + " leave " + std::to_string(int(c.leave));
        EXPECT_EQ(q.ask, c.ask) << where;
        EXPECT_EQ(q.offerSave, c.offerSave) << where;
        // Compared as std::string, because comparing two const char* would test addresses instead
        // of the words.
        EXPECT_EQ(std::string(q.text), c.text) << where;
        // The title is checked only for a question that is asked: closing after a failed run
        // returns with the title already filled in but ask still false.
        if (q.ask) {
            EXPECT_EQ(std::string(q.title), "Save Model Warning") << where;
        }
    }
}

TEST(UnsavedQuestion, YesSavesFirstNoGoesOnAndEveryOtherAnswerKeepsTheModel)
{
    const KelLogic::UnsavedQuestion saveOffer = KelLogic::QuestionFor(KELCore::kStateChanged, LeaveModel::kClose);
    const KelLogic::UnsavedQuestion warning =
        KelLogic::QuestionFor(KELCore::kStateChanged | KELCore::kStateGrowthAnalysis, LeaveModel::kQuit);
    // With nothing to ask, even Cancel must go on, since the answer is not looked at.
    const KelLogic::UnsavedQuestion none = KelLogic::QuestionFor(0, LeaveModel::kQuit);
    struct Case {
        // Points at the three questions above, which outlive the table.
        const KelLogic::UnsavedQuestion* question;
        unsigned answer;
        UnsavedStep step;
    };
    // Each question is also given buttons it does not offer, such as OK or Skip on the save offer
    // and Yes or No on the warning. They must keep the model, so an unexpected id cannot discard
    // work.
    const std::vector<Case> cases = {
        {&saveOffer, kYes, UnsavedStep::kSaveFirst}, {&saveOffer, kNo, UnsavedStep::kGoOn},
        {&saveOffer, kCancel, UnsavedStep::kStay},   {&saveOffer, kOk, UnsavedStep::kStay},
        {&saveOffer, kSkip, UnsavedStep::kStay},     {&saveOffer, 0, UnsavedStep::kStay},
        {&warning, kOk, UnsavedStep::kGoOn},         {&warning, kCancel, UnsavedStep::kStay},
        {&warning, kYes, UnsavedStep::kStay},        {&warning, kNo, UnsavedStep::kStay},
        {&none, kCancel, UnsavedStep::kGoOn},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KelLogic::StepFor(*c.question, c.answer), c.step) << c.question->text << " answer " << c.answer;
}

}  // namespace
