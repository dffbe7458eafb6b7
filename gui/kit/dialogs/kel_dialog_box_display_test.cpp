// The page dialog and the result windows on a display (label gui, under xvfb-run): the page
// protocol as the buttons drive it through the modal loop (the calls a page sees and the modal
// result), the Accept button following IsValid, the second accept and the extra button, values
// shared through the dialog, enable groups switching real widgets, and the Return and Dismiss
// windows. A capture of the dialog is kept as PNG in the test's working folder.
#include <functional>
#include <string>
#include <vector>

#include <fx.h>
#include <FXPNGImage.h>
#include <gtest/gtest.h>

#include "gui/kit/dialogs/kel_dialog_box.hpp"
#include "gui/kit/dialogs/kel_top_levels.hpp"
#include "testsupport/windows/kit_window_testing.hpp"

namespace {

using namespace FX;

using KelTest::TimedAction;

// A page that records every question of its host and answers as told.
class RecordingPage : public KELDialogPanel {
public:
    // The page hangs below the dialog's container, and `data` is the dialog itself, so a value
    // entered in the dialog is one the page can look up. FOX deletes child windows with their
    // parent, so the tests create pages with new and don't delete them.
    RecordingPage(FXComposite* parent, KELDataMixin* data) : KELDialogPanel(parent, data)
    {
        new FXLabel(this, "A page of the dialog");
    }
    void Activate() override { calls.push_back("Activate"); }
    // Not written to `calls`, so the expected call lists don't depend on how often the host asks
    // this.
    bool IsValid() override { return valid; }
    void Apply() override
    {
        calls.push_back("Apply");
        // The cast relies on DataOfKind giving null for a name entered with another kind. In the
        // tests that enter no "count" the write is skipped.
        if (auto* count = static_cast<ObsInt*>(data->DataOfKind("count", KELDataMixin::kObsInt))) count->Set(7);
    }
    bool Verify() override
    {
        calls.push_back("Verify");
        // The answers are used up in order, and an empty list means yes. With {false, true} the
        // first call refuses, the second agrees, and so does any later one.
        return verifyAnswers.empty() ? true : Take(verifyAnswers);
    }
    bool ConfirmCancel() override
    {
        calls.push_back("ConfirmCancel");
        return cancelAnswers.empty() ? true : Take(cancelAnswers);
    }
    static bool Take(std::vector<bool>& answers)
    {
        // The list must not be empty, since front() needs an element; both callers check that
        // first.
        const bool a = answers.front();
        answers.erase(answers.begin());
        return a;
    }

    std::vector<std::string> calls;
    std::vector<bool> verifyAnswers, cancelAnswers;
    bool valid = true;
};

// A label as the toolkit keeps it: the '&' marking the hot key is taken out of the text.
std::string Shown(const std::string& label)
{
    // "&Accept" gives "Accept", while "Accept & Save View" gives "Accept  Save View" with two
    // spaces, because only the '&' itself is dropped.
    std::string shown;
    for (char c : label)
        if (c != '&') shown += c;
    return shown;
}

void Press(FXButton* button)
{
    // A failed ASSERT leaves only this function; the step that called it goes on.
    ASSERT_NE(button->getTarget(), nullptr);
    // Sends the target the command a click would send, without mouse events. The button's enabled
    // state isn't looked at, so a test has to check that separately.
    button->getTarget()->handle(button, FXSEL(SEL_COMMAND, button->getSelector()), nullptr);
}

void EndModalLoop()
{
    ADD_FAILURE() << "the modal loop did not end";
    // Ends the loop with 99, a result no test expects, so a dialog that stays open becomes a
    // failure instead of a hanging run.
    FXApp::instance()->stopModal(FXApp::instance()->getModalWindow(), 99);
}

class DialogBoxDisplayTest : public KelTest::KitWindowTest {
protected:
    void SetUp() override
    {
        KitWindowTest::SetUp();
        // A fatal failure in the base SetUp returns only from that call, so it is checked here
        // before `app` is used.
        if (HasFatalFailure()) return;
        app->create();
    }

    // Runs `dialog` modally; the steps run one after another from timers inside the loop (each
    // after the events of the one before). Answers the modal result.
    FXuint ExecuteWith(FXDialogBox& dialog, std::vector<std::function<void()>> steps)
    {
        // The application keeps plain pointers to its timer targets, so these objects must live
        // until their timers have fired or been removed below.
        std::vector<std::unique_ptr<TimedAction>> timed;
        int at = 30;
        for (auto& s : steps) {
            timed.push_back(std::make_unique<TimedAction>(std::move(s)));
            // All timers are started before the loop runs: three steps are due at 30, 90 and 150
            // ms.
            app->addTimeout(timed.back().get(), TimedAction::ID_RUN, at);
            at += 60;
        }
        TimedAction guard(EndModalLoop);
        app->addTimeout(&guard, TimedAction::ID_RUN, 8000);
        const FXuint result = dialog.execute(PLACEMENT_SCREEN);
        // A step may end the dialog while later steps or the guard are still waiting. Their timers
        // must go before `timed` and `guard` are destroyed, or the application would call dead
        // objects.
        for (auto& t : timed) app->removeTimeout(t.get(), TimedAction::ID_RUN);
        app->removeTimeout(&guard, TimedAction::ID_RUN);
        EXPECT_FALSE(dialog.shown()) << "the dialog hides when it ends";
        return result;
    }
};

TEST_F(DialogBoxDisplayTest, AcceptAsksVerifyBeforeApplyAndARefusalKeepsTheDialogOpen)
{
    KELDialogBox dialog(window, "Page dialog");
    auto* page = new RecordingPage(dialog.container, &dialog);
    page->verifyAnswers = {false, true};
    ObsInt count(0);
    // The page's Apply finds this entry by name and kind and sets it to 7, which shows that the
    // value travels through the dialog and not through the page's constructor.
    dialog.InsertData("count", KELDataMixin::kObsInt, &count);
    EXPECT_EQ(dialog.Page(), page);
    bool stillOpen = false;
    const FXuint result = ExecuteWith(dialog, {[&] { Press(dialog.acceptButton); },
                                               [&] {
                                                   // Read before the second press, because that press
                                                   // is accepted and hides the dialog.
                                                   stillOpen = dialog.shown();
                                                   Press(dialog.acceptButton);
                                               }});
    EXPECT_TRUE(stillOpen) << "Verify said no";
    EXPECT_EQ(result, 1u);
    EXPECT_EQ(page->calls, (std::vector<std::string>{"Verify", "Verify", "Apply"}))
        << "Activate is the dialog's caller's to make";
    EXPECT_EQ(count.Get(), 7) << "the page wrote the value the dialog shares";
    EXPECT_FALSE(dialog.extraAcceptPressed) << "no second accept button";
}

TEST_F(DialogBoxDisplayTest, CancelAsksConfirmCancelAndNeverApplies)
{
    KELDialogBox dialog(window, "Page dialog");
    auto* page = new RecordingPage(dialog.container, &dialog);
    // The first press is refused and the second agreed to, so ConfirmCancel is expected twice and
    // the modal result is 0.
    page->cancelAnswers = {false, true};
    bool stillOpen = false;
    const FXuint result = ExecuteWith(dialog, {[&] { Press(dialog.cancelButton); },
                                               [&] {
                                                   stillOpen = dialog.shown();
                                                   Press(dialog.cancelButton);
                                               }});
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(result, 0u);
    EXPECT_EQ(page->calls, (std::vector<std::string>{"ConfirmCancel", "ConfirmCancel"}));
}

TEST_F(DialogBoxDisplayTest, AcceptFollowsIsValidWhileTheSecondAcceptStaysEnabledAndSkipsVerify)
{
    KELDialogBox dialog(window, "Page dialog");
    auto* page = new RecordingPage(dialog.container, &dialog);
    page->valid = false;
    page->verifyAnswers = {false};  // would refuse: the second accept must not ask
    // From here on `acceptButton` is the button with the new text and selector 63, and
    // `extraAcceptButton` the one with the plain "Accept" text and selector 64, as the checks
    // below show.
    dialog.AddAcceptButton("Accept & Save View");
    ASSERT_NE(dialog.extraAcceptButton, nullptr);
    EXPECT_EQ(std::string(dialog.extraAcceptButton->getText().text()), Shown("&Accept"));
    EXPECT_EQ(dialog.extraAcceptButton->getSelector(), 64u);
    EXPECT_EQ(std::string(dialog.acceptButton->getText().text()), Shown("Accept & Save View"));
    EXPECT_EQ(dialog.acceptButton->getSelector(), 63u);
    bool acceptEnabled = true, extraEnabled = false, acceptRightOfExtra = false, cancelLeft = false;
    // The empty first step moves the second one from 30 to 90 ms, which gives the loop time to
    // bring the buttons up to date before their state is read.
    const FXuint result = ExecuteWith(dialog, {[&] {}, [&] {
                                                   acceptEnabled = dialog.acceptButton->isEnabled();
                                                   extraEnabled = dialog.extraAcceptButton->isEnabled();
                                                   acceptRightOfExtra = dialog.acceptButton->getX() >
                                                                        dialog.extraAcceptButton->getX();
                                                   cancelLeft = dialog.cancelButton->getX() <
                                                                dialog.extraAcceptButton->getX();
                                                   FXPNGImage shot(app, nullptr, IMAGE_KEEP, dialog.getWidth(),
                                                                   dialog.getHeight());
                                                   // The picture must be taken before the press that
                                                   // follows, which ends the loop and hides the dialog.
                                                   Capture(shot, &dialog);
                                                   Keep(shot, "dialog_box_two_accepts.png");
                                                   Press(dialog.extraAcceptButton);
                                               }});
    EXPECT_FALSE(acceptEnabled) << "IsValid is false";
    EXPECT_TRUE(extraEnabled);
    EXPECT_TRUE(acceptRightOfExtra);
    EXPECT_TRUE(cancelLeft);
    EXPECT_EQ(result, 1u);
    EXPECT_EQ(page->calls, (std::vector<std::string>{"Apply"}));
    EXPECT_FALSE(dialog.extraAcceptPressed) << "only the button with the new text sets it";

    // Valid again: Accept is enabled and, pressed, notes the press beside the second button.
    page->valid = true;
    // The refusal set above was never used up, since the second accept doesn't ask Verify. Left in
    // place, it would refuse the press below.
    page->verifyAnswers.clear();
    bool enabledNow = false;
    EXPECT_EQ(ExecuteWith(dialog, {[&] {}, [&] {
                                       enabledNow = dialog.acceptButton->isEnabled();
                                       Press(dialog.acceptButton);
                                   }}),
              1u);
    EXPECT_TRUE(enabledNow);
    EXPECT_TRUE(dialog.extraAcceptPressed);
}

TEST_F(DialogBoxDisplayTest, TheExtraButtonCancelsAndItsFlagOutlivesTheNextRun)
{
    KELDialogBox dialog(window, "Page dialog");
    auto* page = new RecordingPage(dialog.container, &dialog);
    dialog.AddAcceptButton("Accept more");
    dialog.AddExtraButton("Extra");
    // After AddAcceptButton this is the button with the new text, so the press still goes through
    // Verify and Apply and also sets extraAcceptPressed.
    EXPECT_EQ(ExecuteWith(dialog, {[&] { Press(dialog.acceptButton); }}), 1u);
    EXPECT_TRUE(dialog.extraAcceptPressed);
    // The extra button takes the cancel path: ConfirmCancel is asked, the result is 0, and its own
    // flag tells it from a plain cancel.
    EXPECT_EQ(ExecuteWith(dialog, {[&] { Press(dialog.extraButton); }}), 0u);
    EXPECT_FALSE(dialog.extraAcceptPressed) << "cleared by every run";
    EXPECT_TRUE(dialog.extraButtonPressed);
    EXPECT_EQ(ExecuteWith(dialog, {[&] { Press(dialog.cancelButton); }}), 0u);
    EXPECT_TRUE(dialog.extraButtonPressed) << "never cleared";
    EXPECT_EQ(page->calls, (std::vector<std::string>{"Verify", "Apply", "ConfirmCancel", "ConfirmCancel"}));
}

TEST_F(DialogBoxDisplayTest, WithoutAPageTheDialogIsAPlainAcceptCancelBox)
{
    KELDialogBox dialog(window, "No page");
    // A child that is not a KELDialogPanel doesn't count as a page, so accept and cancel end the
    // loop with nobody to ask.
    new FXLabel(dialog.container, "not a page");
    EXPECT_EQ(dialog.Page(), nullptr);
    EXPECT_EQ(ExecuteWith(dialog, {[&] { Press(dialog.acceptButton); }}), 1u);
    EXPECT_EQ(ExecuteWith(dialog, {[&] { Press(dialog.cancelButton); }}), 0u);
}

TEST_F(DialogBoxDisplayTest, SharedValuesAreReplacedByNameAndReadOnlyOfTheirKind)
{
    KELDialogBox dialog(window, "Shared");
    ObsBool flag(true);
    int plain = 3;
    dialog.InsertData("value", KELDataMixin::kObsBool, &flag);
    // The same name again replaces both kind and address, so the entry now leads to `plain` and no
    // longer to `flag`.
    dialog.InsertData("value", KELDataMixin::kInt, &plain);
    const KELTypedRef* entry = dialog.LookupData("value");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->kind, KELDataMixin::kInt);
    EXPECT_EQ(entry->address, &plain);
    // Asking for the former kind must give null; otherwise a caller would cast the address of an
    // int to ObsBool.
    EXPECT_EQ(dialog.DataOfKind("value", KELDataMixin::kObsBool), nullptr);
    EXPECT_EQ(dialog.LookupData("missing"), nullptr);
}

TEST_F(DialogBoxDisplayTest, PageEnableGroupsSwitchRealWidgetsAndLeaveTheirValuesWithThePage)
{
    // Both values are declared outside the block so that they outlive the dialog, which lets the
    // test see whether the groups took themselves off the observer lists.
    ObsInt choice(0);
    ObsBool on(false);
    {
        KELDialogBox dialog(window, "Groups");
        auto* page = new KELDialogPanel(dialog.container, &dialog);
        auto* field = new FXTextField(page, 8);
        auto* check = new FXCheckButton(page, "check");
        page->AddEnableGroup(choice, 2, -1)->AddWidget(field);
        page->AddEnableGroup(on)->AddWidget(check);
        EXPECT_EQ(page->enableGroups.Count(), 2);
        Show(&dialog);
        // Tries both neighbours of 2 and then returns to 2, so the field has to switch on a second
        // time. No events run between Set and the check: the switch must happen within Set.
        for (int v : {0, 1, 2, 3, 2}) {
            choice.Set(v);
            EXPECT_EQ(field->isEnabled(), v == 2) << v;
        }
        on.Set(true);
        EXPECT_TRUE(check->isEnabled());
        on.Set(false);
        EXPECT_FALSE(check->isEnabled());
    }
    EXPECT_EQ(choice.observers.Count(), 0) << "the groups left with the page";
    choice.Set(2);  // nobody left to tell
    on.Set(true);
}

TEST_F(DialogBoxDisplayTest, ReturnAcceptsAndDismissCancels)
{
    KELModalTopLevel modal(window, "Result");
    new FXLabel(modal.clientFrame, "result text");
    EXPECT_EQ(std::string(modal.returnButton->getText().text()), Shown("&Return"));
    // Both windows pass as FXDialogBox, so the same timed loop drives them: Return ends with 1,
    // Dismiss with 0.
    EXPECT_EQ(ExecuteWith(modal, {[&] { Press(modal.returnButton); }}), 1u);

    KELPopupFrame popup(window, "Popup");
    new FXLabel(popup.contentFrame, "popup text");
    EXPECT_EQ(std::string(popup.dismissButton->getText().text()), Shown("Dismiss"));
    EXPECT_EQ(ExecuteWith(popup, {[&] { Press(popup.dismissButton); }}), 0u);
}

// The owner of a non-modal pop-up, told of its closing.
class PopupOwner : public FXObject {
    FXDECLARE(PopupOwner)

public:
    enum { ID_POPUP = 700 };
    long onClose(FXObject* sender, FXSelector, void*)
    {
        closedBy = sender;
        ++closes;
        return 1;
    }
    FXObject* closedBy = nullptr;
    int closes = 0;
};

// Only a SEL_CLOSE carrying ID_POPUP reaches onClose, so the pop-up needs this same id as its
// selector or `closes` would stay 0.
FXDEFMAP(PopupOwner) PopupOwnerMap[] = {FXMAPFUNC(SEL_CLOSE, PopupOwner::ID_POPUP, PopupOwner::onClose)};
FXIMPLEMENT(PopupOwner, FXObject, PopupOwnerMap, ARRAYNUMBER(PopupOwnerMap))

TEST_F(DialogBoxDisplayTest, DismissOfTheNonModalPopupTellsItsTargetThenDeletesIt)
{
    PopupOwner owner;
    // Made with new because Dismiss deletes it; an object on the stack would be destroyed a second
    // time at the end of the test.
    auto* popup = new KELPopupNonModal(window, "Non-modal");
    popup->setTarget(&owner);
    popup->setSelector(PopupOwner::ID_POPUP);
    new FXLabel(popup->contentFrame, "shown beside the work");
    Show(popup);
    EXPECT_EQ(popup->frame->getParent(), popup);
    Press(popup->dismissButton);
    EXPECT_EQ(owner.closes, 1);
    EXPECT_EQ(owner.closedBy, popup);  // compared as an address only: it is gone now

    auto* lonely = new KELPopupNonModal(window, "No target");
    Show(lonely);
    Press(lonely->dismissButton);  // only deletes it (the sanitizer sees a double delete)
    RunIdle();
}

}  // namespace
