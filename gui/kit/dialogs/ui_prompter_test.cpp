// The current prompter of the process and the scripted prompter of the tests, without a display.
#include "gui/kit/dialogs/ui_prompter.hpp"

#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>

#include "gui/kit/dialogs/kel_message_box.hpp"
#include "testsupport/windows/scripted_prompter.hpp"

namespace {

// The ids callers compare with: fixed numbers, counted on from the dialog box's own ids.
static_assert(KELMessageBox::ID_CLICKED_YES == 62 && KELMessageBox::ID_CLICKED_NO == 63 &&
              KELMessageBox::ID_CLICKED_OK == 64 && KELMessageBox::ID_CLICKED_CANCEL == 65 &&
              KELMessageBox::ID_CLICKED_QUIT == 66 && KELMessageBox::ID_CLICKED_SAVE == 67 &&
              KELMessageBox::ID_CLICKED_SKIP == 68 && KELMessageBox::ID_CLICKED_SKIPALL == 69);

// ButtonSet turns a caller's button choice into the set that is shown: 0 leaves the choice to the
// message kind, and a set the caller names comes back unchanged whatever the kind.
TEST(UiPrompter, DefaultButtonSetIsYesNoForAQuestionAndOkOtherwise)
{
    struct Case {
        MessageKind kind;
        FX::FXuint given;
        FX::FXuint shown;
    } cases[] = {
        {MessageKind::Question, 0, FX::MBOX_YES_NO},
        {MessageKind::Error, 0, FX::MBOX_OK},
        {MessageKind::Warning, 0, FX::MBOX_OK},
        {MessageKind::Information, 0, FX::MBOX_OK},
        {MessageKind::Question, FX::MBOX_YES_NO_CANCEL, FX::MBOX_YES_NO_CANCEL},
        {MessageKind::Warning, FX::MBOX_SAVE_CANCEL_DONTSAVE, FX::MBOX_SAVE_CANCEL_DONTSAVE},
    };
    for (const Case& c : cases) EXPECT_EQ(UiPrompter::ButtonSet(c.kind, c.given), c.shown) << c.given;
}

// Compares addresses, so it shows which object is current and not merely that one behaves alike.
// Each scripted prompter takes over when it is made and hands back to the one before it when its
// scope ends.
TEST(UiPrompter, ScriptedPrompterIsCurrentWhileItLivesAndNestsBack)
{
    UiPrompter& production = UiPrompter::Current();
    {
        KelTest::ScriptedPrompter outer;
        EXPECT_EQ(&UiPrompter::Current(), &outer);
        {
            KelTest::ScriptedPrompter inner;
            EXPECT_EQ(&UiPrompter::Current(), &inner);
        }
        // The inner prompter's end must bring back the outer one, not the production prompter.
        EXPECT_EQ(&UiPrompter::Current(), &outer);
    }
    EXPECT_EQ(&UiPrompter::Current(), &production);
}

// Answers are used first in, first out, one per question. The results are compared with plain
// numbers, 63 for No and 67 for Save, so the fixed ids are checked here as well.
TEST(UiPrompter, ScriptedAnswersComeBackInOrderAndEveryQuestionIsRecorded)
{
    KelTest::ScriptedPrompter script;
    script.Answer(KELMessageBox::ID_CLICKED_NO);
    script.Answer(KELMessageBox::ID_CLICKED_SAVE);
    UiPrompter& prompter = UiPrompter::Current();
    EXPECT_EQ(prompter.Message(MessageKind::Question, nullptr, "Overwrite", "Overwrite the file?"), 63u);
    EXPECT_EQ(prompter.Message(MessageKind::Warning, nullptr, "Close", "Save data to a file before closing?",
                               FX::MBOX_SAVE_CANCEL_DONTSAVE),
              67u);
    // An ASSERT, because the lines below index both entries and would read past the end if a
    // question had not been recorded.
    ASSERT_EQ(script.asked.size(), 2u);
    EXPECT_EQ(script.asked[0].kind, MessageKind::Question);
    EXPECT_EQ(script.asked[0].title, "Overwrite");
    EXPECT_EQ(script.asked[0].text, "Overwrite the file?");
    // The first question named no buttons, yet the record holds Yes/No: the default is worked out
    // before the question is recorded.
    EXPECT_EQ(script.asked[0].buttons, FX::FXuint(FX::MBOX_YES_NO));
    EXPECT_EQ(script.asked[1].kind, MessageKind::Warning);
    EXPECT_EQ(script.asked[1].buttons, FX::FXuint(FX::MBOX_SAVE_CANCEL_DONTSAVE));
}

TEST(UiPrompter, AnUnscriptedQuestionFailsTheTestAndAnswersCancel)
{
    static FX::FXuint answer = 0;  // the failure check runs its statement where locals are out of reach
    // Passes only when the statement raises exactly one non-fatal failure containing the given
    // text. The script lives inside the braces, so its destructor runs under the same check.
    EXPECT_NONFATAL_FAILURE(
        {
            KelTest::ScriptedPrompter script;
            answer = UiPrompter::Current().Message(MessageKind::Error, nullptr, "Error", "Cannot read the file");
        },
        "no scripted answer for \"Error\"");
    // 65 is the Cancel id; the starting value 0 would show that no answer was stored.
    EXPECT_EQ(answer, 65u);
}

}  // namespace
