// The ANSYS contact parameters and constraint options dialogs on a display (run under
// xvfb-run), opened through their openers and run modally: a prompter of the test runs each
// dialog for real and drives it from timers inside its modal loop with the toolkit's own
// messages (typed characters, pointer presses and releases on the buttons, Accept and Cancel).
// Expected texts, ids and choice values are those the dialogs are defined with, written out here.
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <fx.h>
#include <FXPNGImage.h>
#include <gtest/gtest.h>

#include "gui/analysis_setup/ansys/ansys_constraint_panel.hpp"
#include "gui/analysis_setup/ansys/ansys_contact_dialogs.hpp"
#include "gui/analysis_setup/ansys/ansys_contact_panel.hpp"
#include "gui/kit/dialogs/kel_dialog_box.hpp"
#include "gui/kit/dialogs/ui_prompter.hpp"
#include "testsupport/windows/kit_window_testing.hpp"

using namespace FX;
using KelTest::TimedAction;

namespace {

using Step = std::function<void(KELDialogBox&)>;

// Runs every modal dialog for real: the steps queued for it run one after another from timers
// (each well after the one before, so that a typed field's write-back timer has fired), the
// last one closing it. A dialog nobody queued steps for, or a message, fails the test.
class DrivingPrompter : public UiPrompter {
public:
    // Install hands back the prompter it replaces, and the destructor puts that one back. The
    // scripted prompter therefore serves the openers for the scope of one test and must be
    // constructed before an opener is called.
    DrivingPrompter() : before_(UiPrompter::Install(this)) {}
    ~DrivingPrompter() override
    {
        UiPrompter::Install(before_);
        // A script left over means that an expected dialog did not open. EXPECT is used because a
        // destructor cannot hold a fatal ASSERT.
        EXPECT_TRUE(scripts.empty()) << scripts.size() << " dialog scripts left unused";
    }
    // A copy would hold the same `before_`, and its destructor would reinstall that prompter while
    // the first object is still in use.
    DrivingPrompter(const DrivingPrompter&) = delete;
    DrivingPrompter& operator=(const DrivingPrompter&) = delete;

    FXuint Message(MessageKind, FXWindow*, const KTools::String& title, const FXString& text, FXuint) override
    {
        ADD_FAILURE() << "unexpected message \"" << title.CStr() << "\": " << text.text();
        // ADD_FAILURE marks the test as failed but does not leave the function, so the caller
        // still needs an answer to carry on with.
        return 65;
    }
    FXuint RunModal(FXDialogBox& dialog) override
    {
        // Recorded before any check, so that the failure text below can name the dialog and a test
        // can compare the whole list of dialogs opened.
        titles.push_back(dialog.getTitle().text());
        auto* box = dynamic_cast<KELDialogBox*>(&dialog);
        if (box == nullptr || scripts.empty()) {
            ADD_FAILURE() << "no script for the dialog \"" << titles.back() << "\"";
            // 0 is what the openers read as Cancel. Entering the modal loop without steps would
            // leave nobody to close the dialog.
            return 0;
        }
        // The script is taken off the queue before the loop starts, so the next dialog finds its
        // own script in front. The local `steps` must outlive the loop, since the timed actions
        // refer to it.
        std::vector<Step> steps = std::move(scripts.front());
        scripts.erase(scripts.begin());
        // Each step arms the next one when it is done, so that a step that pumps events itself
        // (a screenshot) never has the next one run inside it.
        std::vector<std::unique_ptr<TimedAction>> timed(steps.size());
        for (std::size_t i = 0; i < steps.size(); ++i) {
            // `i` is captured by value because the for loop has ended long before a timer fires.
            // `steps` and `timed` are captured by reference and stay valid until execute returns.
            timed[i] = std::make_unique<TimedAction>([box, &steps, &timed, i] {
                steps[i](*box);
                // A fatal ASSERT inside a step returns from that step alone, so the next one is
                // still armed and the closing step still runs. A failed check therefore does not
                // leave the dialog open.
                if (i + 1 < timed.size()) FXApp::instance()->addTimeout(timed[i + 1].get(), TimedAction::ID_RUN, 300);
            });
        }
        if (!timed.empty()) FXApp::instance()->addTimeout(timed.front().get(), TimedAction::ID_RUN, 100);
        // Last resort for a script that does not close its dialog. It ends the innermost modal
        // loop with 0, so the opener returns as if cancelled and the test reports a failure
        // instead of hanging.
        TimedAction guard([] {
            ADD_FAILURE() << "the modal loop did not end";
            FXApp::instance()->stopModal(FXApp::instance()->getModalWindow(), 0);
        });
        // The limit grows with the script: three steps give 100 + 900 + 8000 = 9000 ms. The fixed
        // 8000 ms leaves room for steps that wait themselves, as a screenshot does.
        FXApp::instance()->addTimeout(&guard, TimedAction::ID_RUN, 100 + 300 * static_cast<int>(steps.size()) + 8000);
        // Blocks until a step or the guard stops the modal loop; the timers armed above fire
        // inside this call.
        const FXuint result = dialog.execute(PLACEMENT_SCREEN);
        // The application keeps bare pointers to timer targets, and these targets are locals. One
        // still pending after the return, such as the guard after a normal close, would fire into
        // a destroyed object. Removing a timer that has already fired does nothing.
        for (auto& t : timed) FXApp::instance()->removeTimeout(t.get(), TimedAction::ID_RUN);
        FXApp::instance()->removeTimeout(&guard, TimedAction::ID_RUN);
        return result;
    }
    // The contact and constraint dialogs have no business with files, so each file question fails
    // the test and is answered with false, leaving the output argument untouched.
    bool OpenFile(FXWindow*, const FileQuestion&, KTools::String&) override { return Unexpected(); }
    bool OpenFiles(FXWindow*, const FileQuestion&, KTools::List<KTools::String>&) override { return Unexpected(); }
    bool SaveFile(FXWindow*, const FileQuestion&, KTools::String&) override { return Unexpected(); }

    std::vector<std::vector<Step>> scripts;  ///< one list of steps per dialog, in opening order
    std::vector<std::string> titles;         ///< the title of every dialog run

private:
    static bool Unexpected()
    {
        ADD_FAILURE() << "unexpected file dialog";
        return false;
    }
    UiPrompter* before_;
};

// The first window below `root` (depth first) that `match` accepts, or null.
FXWindow* Find(FXWindow* root, const std::function<bool(FXWindow*)>& match)
{
    // Each window is tested before its own children, and those before its next sibling. `root`
    // itself is not tested. If several windows match, the first in creation order within each
    // parent wins, unless the windows were reordered.
    for (FXWindow* w = root->getFirst(); w != nullptr; w = w->getNext()) {
        if (match(w)) return w;
        if (FXWindow* below = Find(w, match)) return below;
    }
    return nullptr;
}

// A plain label (not a button, which the toolkit also derives from its label) showing `text`.
FXLabel* FindLabel(FXWindow* root, const std::string& text)
{
    return static_cast<FXLabel*>(Find(root, [&](FXWindow* w) {
        // The exact class is compared, as a cast would also accept derived classes. The text must
        // match in full, with its spaces: "Toler: " ends in one and " make target surface:" starts
        // with one.
        return w->getMetaClass() == FXMETACLASS(FXLabel) && static_cast<FXLabel*>(w)->getText() == text.c_str();
    }));
}

template <class Button>
Button* FindButton(FXWindow* root, const std::string& text)
{
    // Returns null if no such button exists, without a failure of its own. Tests use that to show
    // that a row is absent, so a test that needs the button has to check the result.
    return static_cast<Button*>(Find(root, [&](FXWindow* w) {
        auto* b = dynamic_cast<Button*>(w);
        return b != nullptr && b->getText() == text.c_str();
    }));
}
FXRadioButton* Radio(FXWindow* root, const std::string& text) { return FindButton<FXRadioButton>(root, text); }
FXCheckButton* Check(FXWindow* root, const std::string& text) { return FindButton<FXCheckButton>(root, text); }

// The text field right of the label `label`.
FXTextField* FieldAfter(FXWindow* root, const std::string& label)
{
    FXLabel* l = FindLabel(root, label);
    if (l == nullptr) {
        ADD_FAILURE() << "no label \"" << label << "\"";
        return nullptr;
    }
    // Relies on the panels creating a field directly after its label in the same row, which makes
    // it the label's next sibling. A widget put between the two would break the lookup.
    auto* field = dynamic_cast<FXTextField*>(l->getNext());
    if (field == nullptr) ADD_FAILURE() << "no field after \"" << label << "\"";
    return field;
}

std::string Shown(FXWindow* root, const std::string& label)
{
    FXTextField* field = FieldAfter(root, label);
    return field != nullptr ? field->getText().text() : "<none>";
}

// A press and a release of the left button on `button`, as the server delivers them: an
// enabled toolkit button changes its state and sends its command; a disabled one ignores them.
void Click(FXWindow* button)
{
    ASSERT_NE(button, nullptr);
    FXEvent down{};
    down.type = SEL_LEFTBUTTONPRESS;
    down.code = LEFTBUTTON;
    down.win_x = down.win_y = 3;
    // The events go straight to the button's handler and not through the event queue, so the
    // button's state and the bound record can be checked on the line after the call.
    button->handle(button, FXSEL(SEL_LEFTBUTTONPRESS, 0), &down);
    FXEvent up = down;
    up.type = SEL_LEFTBUTTONRELEASE;
    button->handle(button, FXSEL(SEL_LEFTBUTTONRELEASE, 0), &up);
}

// Replaces the field's text as the keyboard does: select all, delete, one insert per character.
void Retype(FXTextField* field, const std::string& text)
{
    ASSERT_NE(field, nullptr);
    // Setting the text by call would not notify the field's target by default, and the binding
    // would not hear of it. Typing "900" passes through the empty text, "9", "90" and "900". The
    // value reaches the record by a delayed write-back, so tests look at its effects in the next
    // step.
    field->handle(field, FXSEL(SEL_COMMAND, FXTextField::ID_SELECT_ALL), nullptr);
    field->handle(field, FXSEL(SEL_COMMAND, FXTextField::ID_DELETE_SEL), nullptr);
    for (char c : text) {
        // The insert message takes a null-terminated string, hence the two-character array for
        // each character.
        const char one[2] = {c, '\0'};
        field->handle(field, FXSEL(SEL_COMMAND, FXTextField::ID_INSERT_STRING), (void*)one);
    }
}

void Press(FXButton* button)
{
    ASSERT_NE(button, nullptr);
    // Sends the command the button would send when clicked. It goes to the target whatever the
    // button's enabled state, so a test that cares about that state has to check isEnabled()
    // itself.
    button->getTarget()->handle(button, FXSEL(SEL_COMMAND, button->getSelector()), nullptr);
}
// Has the signature of a Step, so that Accept and Cancel can stand by name as the last entry of a
// script.
void Accept(KELDialogBox& dialog) { Press(dialog.acceptButton); }
void Cancel(KELDialogBox& dialog) { Press(dialog.cancelButton); }

// Null if the dialog's page is some other panel, for example the constraint panel.
AnsysContactPanel* ContactPanel(KELDialogBox& dialog) { return dynamic_cast<AnsysContactPanel*>(dialog.Page()); }

// The two radio buttons right of the label " make target surface:", in their order.
void TargetButtons(FXWindow* root, FXRadioButton*& first, FXRadioButton*& second)
{
    // The choices have different texts in different modes, so they are found by position behind
    // the label. An ASSERT here leaves only this helper, and callers start with null pointers so
    // that a lookup that failed can be told.
    FXLabel* label = FindLabel(root, " make target surface:");
    ASSERT_NE(label, nullptr);
    first = dynamic_cast<FXRadioButton*>(label->getNext());
    ASSERT_NE(first, nullptr);
    second = dynamic_cast<FXRadioButton*>(first->getNext());
    ASSERT_NE(second, nullptr);
}

// Counts notifications and ignores the values passed, which shows whether a record was written to
// at all, even where its value would look the same afterwards.
struct CallCounter : IntObserver {
    void Update(int, int) override { ++calls; }
    int calls = 0;
};

class ContactDialogsDisplayTest : public KelTest::KitWindowTest {
protected:
    void SetUp() override
    {
        KitWindowTest::SetUp();
        // A fatal failure in the base SetUp returns from that function only. Without this test the
        // code would go on to use an application that may not have been set up.
        if (HasFatalFailure()) return;
        // Creates the server-side resources of the application and its windows, which the dialogs
        // need before they can be shown.
        app->create();
    }

    // Keeps the pixels of the dialog as `file` in the working folder.
    void ScreenshotOf(FXTopWindow& dialog, const std::string& file)
    {
        // The size is read on the next line, so the dialog must be on screen with no layout
        // pending, or the picture could have the size from before the layout.
        ASSERT_TRUE(WaitFor([&] { return dialog.shown() && !app->hasChore(&dialog, FX::FXShell::ID_LAYOUT); }, "the dialog laid out"));
        FXPNGImage image(app, nullptr, IMAGE_KEEP, dialog.getWidth(), dialog.getHeight());
        Capture(image, &dialog);
        Keep(image, file);
    }
};

// The toolkit's factory knows both panels by their class names, over the dialog page class.
TEST_F(ContactDialogsDisplayTest, PanelsAreRegisteredWithTheToolkitByName)
{
    for (const char* name : {"AnsysContactPanel", "AnsysConstraintPanel"}) {
        SCOPED_TRACE(name);
        // The lookup goes by the string that FXIMPLEMENT registers, so renaming a panel class
        // breaks this test even though everything still compiles.
        const FXMetaClass* meta = FXMetaClass::getMetaClassFromName(name);
        ASSERT_NE(meta, nullptr);
        EXPECT_EQ(meta->getBaseClass(), FXMETACLASS(KELDialogPanel));
        EXPECT_STREQ(meta->getClassName(), name);
    }
}

TEST_F(ContactDialogsDisplayTest, CrackFaceDialogShowsTheDefaultsWithFrontNodesAndNoPairRow)
{
    DrivingPrompter prompter;
    AnsysContact record;
    struct Field {
        const char* label;
        int columns;
        const char* shown;  // the record's default as "%d" or "%g" shows it
    };
    // The columns are those of each text field, and the texts are what a default-constructed
    // record must show. The target type id 811 and the contact type id 812 already follow the rule
    // that the second is one above the first.
    const Field fields[] = {{"Material id:", 10, "811"},         {"Friction coef:", 10, "0"},
                            {"Real Constant id:", 10, "811"},    {"Normal penalty stiffness:", 16, "1"},
                            {"Penetration tolerance:", 16, "0.01"}, {"ET 170 id:", 10, "811"},
                            {"ET 174 id:", 10, "812"},           {"Number of substeps:", 8, "4"},
                            {"max", 8, "10"},                    {"min:", 8, "1"}};
    prompter.scripts.push_back({[&](KELDialogBox& d) {
                                    for (const Field& f : fields) {
                                        SCOPED_TRACE(f.label);
                                        FXTextField* field = FieldAfter(&d, f.label);
                                        ASSERT_NE(field, nullptr);
                                        EXPECT_EQ(field->getNumColumns(), f.columns);
                                        EXPECT_STREQ(field->getText().text(), f.shown);
                                        // The contact type id is the one field the user cannot
                                        // type in, because it follows the target type id.
                                        // Comparing with != 0 turns the toolkit's integer answer
                                        // into a bool.
                                        EXPECT_EQ(field->isEnabled() != 0, std::string(f.label) != "ET 174 id:");
                                    }
                                    EXPECT_NE(FindLabel(&d, "Asymmetric Selection:"), nullptr);
                                    FXCheckButton* front = Check(&d, "Include Crack Front Nodes:");
                                    ASSERT_NE(front, nullptr);
                                    EXPECT_TRUE(front->getCheck());
                                    EXPECT_EQ(Check(&d, "Create symmetric pair:"), nullptr);
                                    EXPECT_EQ(FindLabel(&d, " make target surface:"), nullptr);
                                    EXPECT_EQ(Radio(&d, "local"), nullptr);
                                    EXPECT_EQ(Radio(&d, "global"), nullptr);
                                    // No pair rule here: the forced non-symmetric pair leaves the
                                    // asymmetric selection open.
                                    EXPECT_TRUE(Radio(&d, "off")->isEnabled());
                                    EXPECT_TRUE(Radio(&d, "on")->isEnabled());
                                    EXPECT_TRUE(Radio(&d, "off")->getCheck());
                                    EXPECT_TRUE(d.acceptButton->isEnabled()) << "nothing to validate";
                                    ScreenshotOf(d, "ansys_contact_crack_face.png");
                                },
                                [&](KELDialogBox& d) { Click(Check(&d, "Include Crack Front Nodes:")); },
                                Accept});
    EXPECT_TRUE(RunCrackFaceContactDialog(window, record));
    // Comparing the whole vector also proves that exactly one dialog was opened.
    EXPECT_EQ(prompter.titles, std::vector<std::string>{"ANSYS Crack Face Contact Parameters"});
    // The box starts checked and is clicked once, so an accepted false shows that the click
    // reached the record.
    EXPECT_FALSE(record.add_front_nodes.Get());
    EXPECT_FALSE(record.symmetric_pair.Get()) << "the forced value is written back on Accept";
    EXPECT_EQ(record.mat_id.Get(), 811);
    EXPECT_EQ(record.et174_id.Get(), 812);
}

TEST_F(ContactDialogsDisplayTest, TypedTargetTypeIdMakesTheContactTypeIdTheNextOne)
{
    DrivingPrompter prompter;
    AnsysContact record;
    // The check waits for the second step because the typed id is written back by a timer; 900
    // must then give 901. The contact type id is not typed anywhere, so its stored value can come
    // only from that rule.
    prompter.scripts.push_back({[&](KELDialogBox& d) { Retype(FieldAfter(&d, "ET 170 id:"), "900"); },
                                [&](KELDialogBox& d) { EXPECT_EQ(Shown(&d, "ET 174 id:"), "901"); }, Accept});
    EXPECT_TRUE(RunCrackFaceContactDialog(window, record));
    EXPECT_EQ(record.et170_id.Get(), 900);
    EXPECT_EQ(record.et174_id.Get(), 901);
}

TEST_F(ContactDialogsDisplayTest, LoadedContactTypeIdShowsUntilTheTargetTypeIdIsEdited)
{
    DrivingPrompter prompter;
    AnsysContact record;
    // The pair 500 and 777 breaks the rule of one above on purpose: had loading applied the rule,
    // the dialog would show 501. Only the edit to 600 may replace 777, with 601.
    record.et170_id.Set(500);
    record.et174_id.Set(777);
    prompter.scripts.push_back({[&](KELDialogBox& d) {
                                    EXPECT_EQ(Shown(&d, "ET 170 id:"), "500");
                                    EXPECT_EQ(Shown(&d, "ET 174 id:"), "777");
                                    Retype(FieldAfter(&d, "ET 170 id:"), "600");
                                },
                                [&](KELDialogBox& d) { EXPECT_EQ(Shown(&d, "ET 174 id:"), "601"); }, Accept});
    EXPECT_TRUE(RunCrackFaceContactDialog(window, record));
    EXPECT_EQ(record.et170_id.Get(), 600);
    EXPECT_EQ(record.et174_id.Get(), 601);

    EXPECT_FALSE(record.symmetric_pair.Get()) << "Accept writes the forced value back too";

    // Cancelled, a loaded pair that breaks the rule comes back as it was.
    record.et174_id.Set(777);
    // Set back to true, since the accepted run above left it false. Otherwise the last check could
    // not tell a forced copy from a forced record.
    record.symmetric_pair.Set(true);
    prompter.scripts.push_back({[&](KELDialogBox& d) { EXPECT_EQ(Shown(&d, "ET 174 id:"), "777"); },
                                [&](KELDialogBox& d) { Retype(FieldAfter(&d, "ET 170 id:"), "42"); }, Cancel});
    // The typed 42 has time to be written back before Cancel runs, so the panel's own record has
    // changed. The caller's record must still hold 600 and 777.
    EXPECT_FALSE(RunCrackFaceContactDialog(window, record));
    EXPECT_EQ(record.et170_id.Get(), 600);
    EXPECT_EQ(record.et174_id.Get(), 777);
    EXPECT_TRUE(record.symmetric_pair.Get()) << "the crack-face dialog forces its copy only";
}

TEST_F(ContactDialogsDisplayTest, EveryChoiceStoresItsValue)
{
    DrivingPrompter prompter;
    AnsysContact record;
    // A pointer to member names the field of each choice, so one loop can check six different
    // fields of the same record.
    struct ChoiceCase {
        const char* label;
        ObsInt AnsysContact::*field;
        int value;
    };
    // Each row in the order of its choices; the last choice of a row stays selected.
    const ChoiceCase cases[] = {
        {"penalty", &AnsysContact::keyopt_2, 1},
        {"mpc", &AnsysContact::keyopt_2, 2},
        {"lagrange + penalty", &AnsysContact::keyopt_2, 3},
        {"lagrange", &AnsysContact::keyopt_2, 4},
        {"augmented lagrange", &AnsysContact::keyopt_2, 0},
        {"none", &AnsysContact::keyopt_5, 0},
        {"close gap", &AnsysContact::keyopt_5, 1},
        {"reduce pene", &AnsysContact::keyopt_5, 2},
        {"close/reduce", &AnsysContact::keyopt_5, 3},
        {"default/icont", &AnsysContact::keyopt_5, 4},
        {"on", &AnsysContact::keyopt_8, 2},
        {"off", &AnsysContact::keyopt_8, 0},
        {"on", &AnsysContact::keyopt_8, 2},
        {"exclude", &AnsysContact::keyopt_9, 1},
        {"include", &AnsysContact::keyopt_9, 0},
        {"each load step", &AnsysContact::keyopt_10, 1},
        {"each iteration of substep", &AnsysContact::keyopt_10, 2},
        {"each iteration", &AnsysContact::keyopt_10, 0},
        {"rough", &AnsysContact::keyopt_12, 1},
        {"no_separation", &AnsysContact::keyopt_12, 2},
        {"bonded", &AnsysContact::keyopt_12, 3},
        {"standard", &AnsysContact::keyopt_12, 0},
        {"bonded_always", &AnsysContact::keyopt_12, 5},
    };
    prompter.scripts.push_back({[&](KELDialogBox& d) {
                                    AnsysContactPanel* panel = ContactPanel(d);
                                    ASSERT_NE(panel, nullptr);
                                    // Labels are matched in full, which keeps "lagrange" apart
                                    // from "lagrange + penalty". For the asymmetric selection the
                                    // order is on, off, on: "off" is the starting state, so
                                    // clicking it first would prove nothing.
                                    for (const ChoiceCase& c : cases) {
                                        SCOPED_TRACE(c.label);
                                        FXRadioButton* button = Radio(&d, c.label);
                                        ASSERT_NE(button, nullptr);
                                        Click(button);
                                        EXPECT_EQ((panel->contact.*c.field).Get(), c.value);
                                        EXPECT_TRUE(button->getCheck());
                                    }
                                },
                                Accept});
    // The crack-face dialog suits this test because it leaves "on" and "off" enabled without a
    // symmetric pair. In the extra dialog both would be disabled and the clicks on them ignored.
    EXPECT_TRUE(RunCrackFaceContactDialog(window, record));
    // The expected values are those of the last case in each row, for example "augmented lagrange"
    // with 0 after "lagrange" with 4.
    EXPECT_EQ(record.keyopt_2.Get(), 0);
    EXPECT_EQ(record.keyopt_5.Get(), 4);
    EXPECT_EQ(record.keyopt_8.Get(), 2) << "\"on\" stores 2";
    EXPECT_EQ(record.keyopt_9.Get(), 0);
    EXPECT_EQ(record.keyopt_10.Get(), 0);
    EXPECT_EQ(record.keyopt_12.Get(), 5) << "\"bonded_always\" stores 5";
}

TEST_F(ContactDialogsDisplayTest, SymmetricPairSwitchesBetweenTargetChoiceAndAsymmetricSelection)
{
    DrivingPrompter prompter;
    AnsysContact record;
    // Starts from "on" with the default symmetric pair, so that the clearing to 0 in the second
    // step is a visible change.
    record.keyopt_8.Set(2);
    // Declared outside the steps because all three use them. The first step fills them in, and the
    // buttons live as long as the dialog, so the pointers hold for the later steps.
    FXRadioButton *local = nullptr, *global = nullptr;
    prompter.scripts.push_back(
        {[&](KELDialogBox& d) {
             TargetButtons(&d, local, global);
             EXPECT_STREQ(local->getText().text(), "local");
             EXPECT_STREQ(global->getText().text(), "global");
             EXPECT_EQ(Check(&d, "Include Crack Front Nodes:"), nullptr);
             FXCheckButton* pair = Check(&d, "Create symmetric pair:");
             ASSERT_NE(pair, nullptr);
             EXPECT_TRUE(pair->getCheck());
             EXPECT_FALSE(local->isEnabled());
             EXPECT_FALSE(global->isEnabled());
             EXPECT_TRUE(Radio(&d, "on")->isEnabled());
             EXPECT_TRUE(Radio(&d, "on")->getCheck());
             ScreenshotOf(d, "ansys_contact_local_global.png");
             // Unchecking the pair swaps what is open: the target choice becomes enabled, and the
             // asymmetric selection is disabled and reset.
             Click(pair);
         },
         [&](KELDialogBox& d) {
             EXPECT_FALSE(ContactPanel(d)->contact.symmetric_pair.Get());
             EXPECT_TRUE(Radio(&d, "off")->getCheck()) << "no asymmetric selection without a symmetric pair";
             EXPECT_FALSE(Radio(&d, "off")->isEnabled());
             EXPECT_FALSE(Radio(&d, "on")->isEnabled());
             EXPECT_EQ(ContactPanel(d)->contact.keyopt_8.Get(), 0);
             EXPECT_TRUE(local->isEnabled());
             EXPECT_TRUE(global->isEnabled());
             Click(Radio(&d, "on"));  // disabled: no effect
             EXPECT_EQ(ContactPanel(d)->contact.keyopt_8.Get(), 0);
             Click(Check(&d, "Create symmetric pair:"));
         },
         [&](KELDialogBox& d) {
             EXPECT_TRUE(ContactPanel(d)->contact.symmetric_pair.Get());
             EXPECT_TRUE(Radio(&d, "off")->isEnabled());
             EXPECT_TRUE(Radio(&d, "on")->isEnabled());
             // Checking the pair again enables the row but does not bring back the earlier 2. A
             // user has to choose "on" again.
             EXPECT_TRUE(Radio(&d, "off")->getCheck()) << "still on \"off\"";
             EXPECT_FALSE(local->isEnabled());
             EXPECT_FALSE(global->isEnabled());
         },
         Accept});
    EXPECT_TRUE(RunLocalGlobalContactDialog(window, record));
    EXPECT_EQ(prompter.titles, std::vector<std::string>{"ANSYS Contact Parameters"});
    EXPECT_TRUE(record.symmetric_pair.Get());
    // The record went in with 2. Toggling the pair off and on therefore loses the selection for
    // good once the dialog is accepted.
    EXPECT_EQ(record.keyopt_8.Get(), 0);
}

// A stored record without a symmetric pair but with an asymmetric selection: the selection sits
// on buttons the pair rule disables, so the panel clears it; only Accept writes that back.
TEST_F(ContactDialogsDisplayTest, LoadedAsymmetricSelectionWithoutSymmetricPairIsCleared)
{
    DrivingPrompter prompter;
    AnsysContact record;
    record.symmetric_pair.Set(false);
    record.keyopt_8.Set(2);
    // Runs as the first step of both dialogs. The record still holds 2 when the second one opens,
    // because the first was cancelled, so both start from the same state.
    auto expectCleared = [](KELDialogBox& d) {
        EXPECT_EQ(ContactPanel(d)->contact.keyopt_8.Get(), 0);
        EXPECT_TRUE(Radio(&d, "off")->getCheck());
        EXPECT_FALSE(Radio(&d, "on")->getCheck());
        EXPECT_FALSE(Radio(&d, "on")->isEnabled());
    };
    prompter.scripts.push_back({expectCleared, Cancel});
    EXPECT_FALSE(RunLocalGlobalContactDialog(window, record));
    EXPECT_EQ(record.keyopt_8.Get(), 2) << "Cancel writes nothing";
    prompter.scripts.push_back({expectCleared, Accept});
    EXPECT_TRUE(RunLocalGlobalContactDialog(window, record));
    EXPECT_EQ(record.keyopt_8.Get(), 0);
    EXPECT_FALSE(record.symmetric_pair.Get());
}

TEST_F(ContactDialogsDisplayTest, FirstTargetChoiceOfEachModeStoresZero)
{
    // Each case carries its opener as a function pointer, which lets one loop body run both modes.
    struct ModeCase {
        const char* mode;
        const char* first;   // the first choice, value 0
        const char* second;  // value 1
        bool (*open)(FXWindow*, AnsysContact&);
        const char* screenshot;
    };
    const ModeCase cases[] = {{"local_global", "local", "global", RunLocalGlobalContactDialog, nullptr},
                              {"extra", "global", "local", RunExtraContactDialog, "ansys_contact_extra.png"}};
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.mode);
        // Constructed inside the loop, so its destructor checks at the end of each pass that this
        // mode's script was used.
        DrivingPrompter prompter;
        AnsysContact record;
        // In the local/global dialog the target buttons are enabled only without a symmetric pair,
        // and a click on a disabled one would do nothing. The extra opener forces the same value
        // itself.
        record.symmetric_pair.Set(false);
        // Starts on the second choice, so that clicking the first is a real change from 1 to 0.
        record.as_target.Set(1);
        prompter.scripts.push_back({[&](KELDialogBox& d) {
                                        ASSERT_NE(ContactPanel(d), nullptr);
                                        EXPECT_EQ(ContactPanel(d)->mode, c.mode);
                                        FXRadioButton *first = nullptr, *second = nullptr;
                                        TargetButtons(&d, first, second);
                                        EXPECT_STREQ(first->getText().text(), c.first);
                                        EXPECT_STREQ(second->getText().text(), c.second);
                                        EXPECT_TRUE(second->getCheck());
                                        if (c.screenshot != nullptr) ScreenshotOf(d, c.screenshot);
                                        Click(first);
                                        EXPECT_TRUE(first->getCheck());
                                        EXPECT_FALSE(second->getCheck());
                                    },
                                    Accept});
        EXPECT_TRUE(c.open(window, record));
        // The stored number is the position in the row and not a fixed side: 0 means "local" in
        // the local/global dialog but "global" in the extra one. Code that reads the field has to
        // know which mode wrote it.
        EXPECT_EQ(record.as_target.Get(), 0);
    }
}

TEST_F(ContactDialogsDisplayTest, ExtraDialogForcesNoPairOnTheRecordItselfEvenWhenCancelled)
{
    DrivingPrompter prompter;
    AnsysContact record;
    // Both a selection and a friction value are set, because Cancel treats them differently: the
    // first is lost, the second is kept.
    record.keyopt_8.Set(2);
    record.mu.Set(0.3);
    prompter.scripts.push_back({[&](KELDialogBox& d) {
                                    EXPECT_FALSE(Check(&d, "Create symmetric pair:")->getCheck());
                                    EXPECT_TRUE(Radio(&d, "off")->getCheck());
                                    EXPECT_FALSE(Radio(&d, "on")->isEnabled());
                                    EXPECT_EQ(Shown(&d, "Friction coef:"), "0.3");
                                    Retype(FieldAfter(&d, "Friction coef:"), "0.5");
                                },
                                Cancel});
    EXPECT_FALSE(RunExtraContactDialog(window, record));
    // The opener changed these two through the setters before the dialog ran, so Cancel has
    // nothing to undo. The friction would be written only after Accept.
    EXPECT_FALSE(record.symmetric_pair.Get());
    EXPECT_EQ(record.keyopt_8.Get(), 0);
    EXPECT_DOUBLE_EQ(record.mu.Get(), 0.3) << "Cancel keeps the typed friction out";
}

TEST_F(ContactDialogsDisplayTest, LocalGlobalDialogAlwaysOpensWithItsOwnIds)
{
    DrivingPrompter prompter;
    AnsysContact record;
    const char* idLabels[] = {"Material id:", "Real Constant id:", "ET 170 id:", "ET 174 id:"};
    // Shared by all three runs. It shows that the opening ids do not depend on what the record
    // holds, be it the defaults, the accepted edits or the ids left by a cancelled run.
    auto expectShown = [&](KELDialogBox& d) {
        const char* expected[] = {"711", "711", "711", "712"};
        for (int i = 0; i < 4; ++i) EXPECT_EQ(Shown(&d, idLabels[i]), expected[i]) << idLabels[i];
    };
    prompter.scripts.push_back({[&](KELDialogBox& d) {
                                    expectShown(d);
                                    // Three ids are typed and the fourth follows, 300 + 1 = 301.
                                    // The forced ids are thus a starting point that the user may
                                    // change, and Accept stores the changed ones.
                                    Retype(FieldAfter(&d, "Material id:"), "100");
                                    Retype(FieldAfter(&d, "Real Constant id:"), "200");
                                    Retype(FieldAfter(&d, "ET 170 id:"), "300");
                                },
                                Accept});
    EXPECT_TRUE(RunLocalGlobalContactDialog(window, record));
    EXPECT_EQ(record.mat_id.Get(), 100);
    EXPECT_EQ(record.real_id.Get(), 200);
    EXPECT_EQ(record.et170_id.Get(), 300);
    EXPECT_EQ(record.et174_id.Get(), 301);

    CallCounter heard;
    ObsRegistrations registration;
    // Registered after the first Accept, so the count starts at zero for the two runs that follow.
    registration.Add(record.mat_id, &heard);
    prompter.scripts.push_back({expectShown, Cancel});
    EXPECT_FALSE(RunLocalGlobalContactDialog(window, record));
    EXPECT_EQ(heard.calls, 0) << "the forced ids go to a copy";
    // The dialog showed 711 and 712 in this run, yet the record keeps the ids accepted earlier.
    EXPECT_EQ(record.mat_id.Get(), 100);
    EXPECT_EQ(record.real_id.Get(), 200);
    EXPECT_EQ(record.et170_id.Get(), 300);
    EXPECT_EQ(record.et174_id.Get(), 301);

    prompter.scripts.push_back({expectShown, Accept});
    EXPECT_TRUE(RunLocalGlobalContactDialog(window, record));
    // Accepting without an edit still replaces the ids: the material id goes from 100 to 711 in a
    // single notification. Reopening the dialog and pressing Accept therefore discards ids typed
    // before.
    EXPECT_EQ(heard.calls, 1) << "Accept writes through the setters";
    EXPECT_EQ(record.mat_id.Get(), 711);
    EXPECT_EQ(record.et174_id.Get(), 712);
}

TEST_F(ContactDialogsDisplayTest, NewConstraintShowsItsDefaultsAndAcceptsNoDirection)
{
    DrivingPrompter prompter;
    AnsysConstraint record;
    prompter.scripts.push_back({[&](KELDialogBox& d) {
                                    EXPECT_NE(FindLabel(&d, "DOF:"), nullptr);
                                    for (const char* dof : {"UX", "UY", "UZ"}) {
                                        ASSERT_NE(Check(&d, dof), nullptr) << dof;
                                        EXPECT_FALSE(Check(&d, dof)->getCheck()) << dof;
                                    }
                                    EXPECT_EQ(Shown(&d, "Toler: "), "0.25");
                                    EXPECT_EQ(Shown(&d, "MoveTol: "), "0");
                                    // The widths, 16 and 14, are the column counts the panel
                                    // passes when it creates the two fields.
                                    EXPECT_EQ(FieldAfter(&d, "Toler: ")->getNumColumns(), 16);
                                    EXPECT_EQ(FieldAfter(&d, "MoveTol: ")->getNumColumns(), 14);
                                    EXPECT_TRUE(d.acceptButton->isEnabled()) << "nothing to validate";
                                    ScreenshotOf(d, "ansys_constraint_options.png");
                                },
                                Accept});
    EXPECT_TRUE(RunConstraintDialog(window, record)) << "no direction is the pages' to refuse";
    EXPECT_EQ(prompter.titles, std::vector<std::string>{"ANSYS Constraint Options"});
    // Accept succeeded with no direction checked, so callers of the opener cannot take a true
    // answer to mean that something is tied.
    EXPECT_FALSE(record.dofx.Get() || record.dofy.Get() || record.dofz.Get());
    EXPECT_DOUBLE_EQ(record.tol.Get(), 0.25);
    EXPECT_DOUBLE_EQ(record.mov_tol.Get(), 0.0);
}

TEST_F(ContactDialogsDisplayTest, ConstraintCancelKeepsTheToleranceAndAcceptTakesTheEdits)
{
    DrivingPrompter prompter;
    AnsysConstraint record;
    // One direction is set beforehand, to show that the box is loaded from the record and that
    // Cancel keeps a true value as well as a false one.
    record.dofz.Set(true);
    prompter.scripts.push_back({[&](KELDialogBox& d) {
                                    EXPECT_TRUE(Check(&d, "UZ")->getCheck());
                                    // Cancel comes in the next step, after the write-back has had
                                    // its time. The test thus covers edits that have already
                                    // reached the panel's record, and not just text still waiting
                                    // in the field.
                                    Retype(FieldAfter(&d, "Toler: "), "0.5");
                                    Click(Check(&d, "UX"));
                                },
                                Cancel});
    EXPECT_FALSE(RunConstraintDialog(window, record));
    EXPECT_DOUBLE_EQ(record.tol.Get(), 0.25);
    EXPECT_FALSE(record.dofx.Get());
    EXPECT_TRUE(record.dofz.Get());

    // Typed just before Accept, with no time for the field's write-back: Accept still takes it.
    prompter.scripts.push_back({[&](KELDialogBox& d) {
                                    Click(Check(&d, "UY"));
                                    // UZ was loaded as checked, so this click clears it, while the
                                    // click on UY sets it. Accept must carry changes in both
                                    // directions.
                                    Click(Check(&d, "UZ"));
                                    Retype(FieldAfter(&d, "MoveTol: "), "0.125");
                                    Accept(d);
                                }});
    EXPECT_TRUE(RunConstraintDialog(window, record));
    // The click on UX belonged to the cancelled dialog, so it must not turn up in the second one.
    EXPECT_FALSE(record.dofx.Get());
    EXPECT_TRUE(record.dofy.Get());
    EXPECT_FALSE(record.dofz.Get());
    EXPECT_DOUBLE_EQ(record.tol.Get(), 0.25);
    EXPECT_DOUBLE_EQ(record.mov_tol.Get(), 0.125);
}

}  // namespace
