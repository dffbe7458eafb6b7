// Wizards on a display (label gui, under xvfb-run), driven by their button messages (60 Cancel,
// 61 Finish, 62 Next, 63 Back) on a graph of four pages with one branch:
//
//     start -> choose -> { left, right, "" }      left -> ""      right -> ""
//
// The calls the pages receive and the history are compared with traces written out by hand from
// the navigation rules; the modal results come from execute() with the presses sent from a timer
// inside the modal loop. The three-dimensional wizard's view record is handed from page to page.
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <fx.h>
#include <FXPNGImage.h>
#include <gtest/gtest.h>

#include "gui/kit/dialogs/kel_wizard.hpp"
#include "ktools/base/except.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/windows/scripted_prompter.hpp"

namespace {

using namespace FX;
using Trace = std::vector<std::string>;

// Sends the presses of a script one per timer tick, from inside the modal loop.
class WizardScript : public FXObject {
    FXDECLARE(WizardScript)

public:
    enum { ID_STEP = 1 };
    WizardScript() = default;
    WizardScript(FXApp* app_, std::vector<std::function<void()>> steps_) : app(app_), steps(std::move(steps_)) {}
    void Start() { app->addTimeout(this, ID_STEP, 60); }
    long onStep(FXObject*, FXSelector, void*)
    {
        if (next < steps.size()) {
            // Re-armed first: a step may start a nested modal loop that the later steps run in.
            const std::size_t k = next++;
            if (next < steps.size()) app->addTimeout(this, ID_STEP, 60);
            steps[k]();
        }
        return 1;
    }
    FXApp* app = nullptr;
    std::vector<std::function<void()>> steps;
    std::size_t next = 0;
};

FXDEFMAP(WizardScript) WizardScriptMap[] = {FXMAPFUNC(SEL_TIMEOUT, WizardScript::ID_STEP, WizardScript::onStep)};
FXIMPLEMENT(WizardScript, FXObject, WizardScriptMap, ARRAYNUMBER(WizardScriptMap))

// A page that writes each call it receives into the shared trace.
class TracePage : public KELWizardPanel {
public:
    TracePage(FXComposite* parent, std::string name_, Trace& trace_, KELWizard* wizard_ = nullptr)
        : KELWizardPanel(parent), name(std::move(name_)), trace(trace_), wizard(wizard_)
    {
        new FXLabel(this, ("Page " + name).c_str());
    }
    void Activate() override
    {
        trace.push_back(name + ".Activate");
        if (abortOnActivate && wizard != nullptr) wizard->abortFlag = true;
    }
    bool IsValid() override
    {
        if (recordValid) trace.push_back(name + ".IsValid");
        return valid;
    }
    void Apply() override
    {
        trace.push_back(name + ".Apply");
        if (throwOnApply) throw KTools::ExceptBase(7, "Semi-axis a must be positive");
    }
    bool Verify() override
    {
        trace.push_back(name + ".Verify");
        return true;
    }
    int NextPage() override
    {
        trace.push_back(name + ".NextPage");
        if (throwOnNextPage) throw std::runtime_error("no template for this shape");
        return choice;
    }
    void LeaveBackwards() override { trace.push_back(name + ".LeaveBackwards"); }

    std::string name;
    Trace& trace;
    KELWizard* wizard;
    bool valid = true;
    bool recordValid = true;
    bool abortOnActivate = false;
    bool throwOnApply = false;
    bool throwOnNextPage = false;
    int choice = 0;
};

struct FourPages {
    TracePage* start;
    TracePage* choose;
    TracePage* left;
    TracePage* right;
};

FourPages BuildGraph(KELWizard* wizard, Trace& trace)
{
    FourPages p{};
    p.start = new TracePage(wizard->switcher, "start", trace, wizard);
    wizard->AddPage(p.start, "start", "choose");
    p.choose = new TracePage(wizard->switcher, "choose", trace, wizard);
    wizard->AddPage(p.choose, "choose", KELSuccessorList{"left", "right", ""});
    p.left = new TracePage(wizard->switcher, "left", trace, wizard);
    wizard->AddPage(p.left, "left", "");
    p.right = new TracePage(wizard->switcher, "right", trace, wizard);
    wizard->AddPage(p.right, "right", "");
    return p;
}

std::vector<KELWizardPanel*> History(const KELWizard& wizard)
{
    std::vector<KELWizardPanel*> panels;
    for (const auto& item : wizard.history) panels.push_back(item.panel);
    return panels;
}

class WizardTest : public KelTest::KitWindowTest {
protected:
    // What FOX's update cycle does for one button, then whether it is shown and enabled.
    static std::pair<bool, bool> Update(KELWizard* wizard, FXButton* button, FXuint id)
    {
        wizard->handle(button, FXSEL(SEL_UPDATE, id), nullptr);
        return {button->shown() != 0, button->isEnabled() != 0};
    }
    static void Press(KELWizard* wizard, FXuint id) { wizard->handle(nullptr, FXSEL(SEL_COMMAND, id), nullptr); }
    void QuietPages(const FourPages& p, bool record)
    {
        for (TracePage* page : {p.start, p.choose, p.left, p.right}) page->recordValid = record;
    }
};

TEST_F(WizardTest, NavigationCallsThePagesInTheOrderOfTheRules)
{
    app->create();
    Trace trace;
    auto* wizard = new KELWizard(window, "Wizard", DECOR_TITLE | DECOR_BORDER);
    const FourPages p = BuildGraph(wizard, trace);
    QuietPages(p, false);  // the update cycle while the window maps asks IsValid at will
    Show(wizard);
    EXPECT_EQ(trace, Trace{"start.Activate"}) << "creation activates the start page";
    EXPECT_EQ(History(*wizard), (std::vector<KELWizardPanel*>{p.start}));
    QuietPages(p, true);
    trace.clear();

    // Start page: Next shown, disabled while the page is incomplete; Finish hidden; Back off.
    p.start->valid = false;
    EXPECT_EQ(Update(wizard, wizard->nextButton, 62), std::make_pair(true, false));
    EXPECT_FALSE(Update(wizard, wizard->finishButton, 61).first) << "Finish is hidden on a page with successors";
    EXPECT_FALSE(Update(wizard, wizard->backButton, 63).second);
    p.start->valid = true;
    EXPECT_EQ(Update(wizard, wizard->nextButton, 62), std::make_pair(true, true));

    Press(wizard, 62);  // single successor
    EXPECT_TRUE(Update(wizard, wizard->backButton, 63).second);
    p.choose->choice = 0;
    Press(wizard, 62);  // branch: left
    EXPECT_EQ(wizard->GetCurrentPage(), p.left->pageIndex);
    EXPECT_EQ(Update(wizard, wizard->finishButton, 61).first, true) << "a last page shows Finish";
    EXPECT_EQ(Update(wizard, wizard->nextButton, 62).first, false) << "and no Next";
    Press(wizard, 63);  // back to choose
    EXPECT_EQ(wizard->GetCurrentPage(), p.choose->pageIndex);
    p.choose->choice = -2;  // from the end: right
    Press(wizard, 62);
    EXPECT_EQ(wizard->GetCurrentPage(), p.right->pageIndex);
    EXPECT_EQ(History(*wizard), (std::vector<KELWizardPanel*>{p.start, p.choose, p.right}));
    Press(wizard, 63);
    Press(wizard, 63);  // back on the start page
    EXPECT_FALSE(Update(wizard, wizard->backButton, 63).second) << "Back is disabled on the start page";
    Press(wizard, 63);  // a Back sent on the start page anyway changes nothing

    const Trace expected = {
        "start.IsValid", "start.IsValid",
        "start.Apply", "choose.Activate",
        "choose.Apply", "choose.NextPage", "left.Activate",
        "left.IsValid",
        "left.LeaveBackwards", "choose.Activate",
        "choose.Apply", "choose.NextPage", "right.Activate",
        "right.LeaveBackwards", "choose.Activate",
        "choose.LeaveBackwards", "start.Activate",
    };
    EXPECT_EQ(trace, expected);
    EXPECT_EQ(History(*wizard), (std::vector<KELWizardPanel*>{p.start}));
    EXPECT_EQ(wizard->GetCurrentPage(), 0);

    QuietPages(p, false);
    Press(wizard, 62);
    app->forceRefresh();  // the toolkit's own update cycle asks the buttons' targets
    EXPECT_TRUE(wizard->nextButton->shown() && wizard->nextButton->isEnabled());
    EXPECT_TRUE(wizard->backButton->isEnabled());
    EXPECT_FALSE(wizard->finishButton->shown());
    RunIdle();
    FXPNGImage image(app, nullptr, IMAGE_KEEP, wizard->getWidth(), wizard->getHeight());
    Capture(image, wizard);
    Keep(image, "wizard_choose_page.png");
    EXPECT_GT(DarkPixels(image, wizard->nextButton, wizard), 20) << "the Next button with its arrow is drawn";
    delete wizard;
}

TEST_F(WizardTest, AnErrorRaisedLeavingAPageIsShownAndTheWizardStays)
{
    app->create();
    Trace trace;
    auto* wizard = new KELWizard(window, "Wizard", DECOR_TITLE | DECOR_BORDER);
    const FourPages p = BuildGraph(wizard, trace);
    QuietPages(p, false);
    Show(wizard);
    KelTest::ScriptedPrompter prompter;

    // Apply of a single-successor page throws the utility library's exception: the box shows its
    // own text under the default title, and the start page stays current.
    p.start->throwOnApply = true;
    prompter.Answer(MBOX_CLICKED_OK);
    Press(wizard, 62);
    EXPECT_EQ(wizard->GetCurrentPage(), p.start->pageIndex);
    EXPECT_EQ(History(*wizard), (std::vector<KELWizardPanel*>{p.start}));
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].kind, MessageKind::Error);
    EXPECT_EQ(prompter.asked[0].title, "Error");
    EXPECT_EQ(prompter.asked[0].text, "Semi-axis a must be positive");
    EXPECT_EQ(prompter.asked[0].buttons, FXuint(MBOX_OK));

    // A branch page whose NextPage throws a standard exception: its what() under the wizard's
    // own title, and no successor is activated.
    p.start->throwOnApply = false;
    Press(wizard, 62);
    wizard->errorTitle = "Flaw Geometry Error";
    p.choose->throwOnNextPage = true;
    trace.clear();
    prompter.Answer(MBOX_CLICKED_OK);
    Press(wizard, 62);
    EXPECT_EQ(wizard->GetCurrentPage(), p.choose->pageIndex);
    EXPECT_EQ(trace, (Trace{"choose.Apply", "choose.NextPage"}));
    ASSERT_EQ(prompter.asked.size(), 2u);
    EXPECT_EQ(prompter.asked[1].title, "Flaw Geometry Error");
    EXPECT_EQ(prompter.asked[1].text, "no template for this shape");

    // The fault mended, the same Next goes on.
    p.choose->throwOnNextPage = false;
    p.choose->choice = 1;
    Press(wizard, 62);
    EXPECT_EQ(wizard->GetCurrentPage(), p.right->pageIndex);

    // Finish on a last page whose Apply throws: shown, the wizard stays open on the page.
    p.right->throwOnApply = true;
    prompter.Answer(MBOX_CLICKED_OK);
    Press(wizard, FXDialogBox::ID_ACCEPT);
    EXPECT_EQ(wizard->GetCurrentPage(), p.right->pageIndex);
    EXPECT_TRUE(wizard->shown());
    EXPECT_EQ(prompter.asked.size(), 3u);
    delete wizard;
}

// One modal run: the presses of `script` are sent from inside execute(); answers its result.
bool RunScripted(FXApp* app, KELWizard* wizard, std::vector<std::function<void()>> script)
{
    WizardScript runner(app, std::move(script));
    runner.Start();
    const bool result = wizard->execute(PLACEMENT_SCREEN) != 0;
    app->removeTimeout(&runner, WizardScript::ID_STEP);
    return result;
}

TEST_F(WizardTest, ModalResultsOfFinishCancelAbortAndTheEmptySuccessor)
{
    app->create();
    struct Case {
        const char* what;
        std::vector<int> presses;  // ids; before the second Next the branch choice is set
        int choice;
        bool abortRight;
        bool abortChoose;
        bool result;
        Trace trace;
    };
    const std::vector<Case> cases = {
        {"Finish on a last page", {62, 62, 61}, 0, false, false, true,
         {"start.Activate", "start.Apply", "choose.Activate", "choose.Apply", "choose.NextPage", "left.Activate",
          "left.Apply"}},
        {"Cancel asks no page", {62, 60}, 0, false, false, false, {"start.Activate", "start.Apply", "choose.Activate"}},
        {"the empty successor finishes after Apply", {62, 62}, -1, false, false, true,
         {"start.Activate", "start.Apply", "choose.Activate", "choose.Apply", "choose.NextPage"}},
        {"abort in a page reached through the branch", {62, 62}, 1, true, false, false,
         {"start.Activate", "start.Apply", "choose.Activate", "choose.Apply", "choose.NextPage", "right.Activate"}},
        {"abort behind a single successor is not heeded", {62, 62, 61}, 0, false, true, true,
         {"start.Activate", "start.Apply", "choose.Activate", "choose.Apply", "choose.NextPage", "left.Activate",
          "left.Apply"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Trace trace;
        auto* wizard = new KELWizard(window, "Wizard");
        const FourPages p = BuildGraph(wizard, trace);
        QuietPages(p, false);
        p.right->abortOnActivate = c.abortRight;
        p.choose->abortOnActivate = c.abortChoose;
        p.choose->choice = c.choice;
        std::vector<std::function<void()>> script;
        for (int id : c.presses) script.push_back([wizard, id] { Press(wizard, id); });
        EXPECT_EQ(RunScripted(app, wizard, script), c.result);
        EXPECT_EQ(trace, c.trace);
        EXPECT_FALSE(wizard->shown());
        if (c.abortChoose) {
            EXPECT_EQ(History(*wizard), (std::vector<KELWizardPanel*>{p.start, p.choose, p.left}));
        }
        delete wizard;
    }
}

TEST_F(WizardTest, SuccessorNamingNoPageIsLoggedAndTheWizardStays)
{
    app->create();
    for (int choice : {0, 5, -4}) {
        SCOPED_TRACE(choice);
        Trace trace;
        auto* wizard = new KELWizard(window, "Wizard");
        auto* start = new TracePage(wizard->switcher, "start", trace, wizard);
        wizard->AddPage(start, "start", choice == 0 ? KELSuccessorList{"nowhere"} : KELSuccessorList{"end", ""});
        auto* end = new TracePage(wizard->switcher, "end", trace, wizard);
        wizard->AddPage(end, "end", "");
        start->choice = choice;
        start->recordValid = false;
        Show(wizard);
        trace.clear();
        KelTest::LogCapture log;
        Press(wizard, 62);
        const std::string text = log.Text();
        EXPECT_NE(text.find(choice == 0 ? "\"nowhere\" is no registered page" : "no such successor"), std::string::npos)
            << text;
        EXPECT_EQ(History(*wizard), (std::vector<KELWizardPanel*>{start}));
        EXPECT_EQ(wizard->GetCurrentPage(), 0);
        EXPECT_TRUE(wizard->shown()) << "the wizard stays open on its page";
        for (const std::string& call : trace) EXPECT_NE(call, "end.Activate");
        delete wizard;
    }
}

TEST_F(WizardTest, ReRegisteringANameReplacesItsRecordButNotTheHistoryCopy)
{
    app->create();
    Trace trace;
    auto* wizard = new KELWizard(window, "Wizard");
    auto* start = new TracePage(wizard->switcher, "start", trace, wizard);
    wizard->AddPage(start, "start", "mid");
    auto* mid = new TracePage(wizard->switcher, "mid", trace, wizard);
    wizard->AddPage(mid, "mid", "");
    start->recordValid = mid->recordValid = false;
    Show(wizard);
    Press(wizard, 62);
    wizard->AddPage(mid, "mid", "other");
    ASSERT_NE(wizard->pages.Lookup("mid"), nullptr);
    EXPECT_EQ(std::string(wizard->pages.Lookup("mid")->successors[0].CStr()), "other");
    ASSERT_EQ(wizard->history.Count(), 2);
    EXPECT_TRUE(wizard->history[1].successors[0].IsEmpty()) << "the history keeps the copy it holds";
    EXPECT_TRUE(Update(wizard, wizard->finishButton, 61).first) << "and the current page is still a last page";
    delete wizard;
}

// A stand-in of a three-dimensional page: its canvas's view is a record of its own, loaded from
// the wizard's on Activate and stored back on Apply and LeaveBackwards.
class ViewPage : public KELWizardPanel {
public:
    ViewPage(FXComposite* parent, KELGlWizard* wizard_) : KELWizardPanel(parent), wizard(wizard_) {}
    void Activate() override { canvasView = wizard->view; }
    void Apply() override { wizard->view = canvasView; }
    void LeaveBackwards() override { wizard->view = canvasView; }
    KELGlWizard* wizard;
    ViewCameraSet canvasView;
};

TEST_F(WizardTest, GlWizardHandsTheCameraOnForwardsAndBackwards)
{
    app->create();
    ViewCameraSet callers;
    callers.current.eye = KTools::Vec3D{3.0, 0.0, 0.0};
    callers.showMesh = true;
    auto* wizard = new KELGlWizard(window, "View wizard", callers);
    EXPECT_EQ(wizard->view.current, callers.current) << "the caller's view is copied";
    EXPECT_TRUE(wizard->view.showMesh);
    auto* first = new ViewPage(wizard->switcher, wizard);
    wizard->AddPage(first, "first", "second");
    auto* second = new ViewPage(wizard->switcher, wizard);
    wizard->AddPage(second, "second", "");
    Show(wizard);
    EXPECT_EQ(first->canvasView.current, callers.current);

    KELView::Camera turned = callers.current;
    turned.eye = KTools::Vec3D{0.0, 4.0, 1.0};
    turned.perspective = false;
    first->canvasView.current = turned;  // the user turns the view on the first page
    Press(wizard, 62);
    EXPECT_EQ(second->canvasView.current, turned) << "the next page shows the camera of the first";

    KELView::Camera zoomed = turned;
    zoomed.fieldOfView = 12.5;
    second->canvasView.current = zoomed;
    Press(wizard, 63);
    EXPECT_EQ(first->canvasView.current, zoomed) << "after Back the first page shows the camera of the second";
    EXPECT_EQ(callers.current.eye.x, 3.0) << "the caller's record is untouched";
    delete wizard;
}

// A step-dialog page: the calls it receives go into the trace.
class StepPage : public KELWizardPanel {
public:
    StepPage(FXComposite* parent, std::string name_, Trace& trace_)
        : KELWizardPanel(parent), name(std::move(name_)), trace(trace_)
    {
        new FXLabel(this, ("Step " + name).c_str());
    }
    void Activate() override { trace.push_back(name + ".Activate"); }
    void Apply() override
    {
        trace.push_back(name + ".Apply");
        if (throwOnApply) throw KTools::ExceptBase(7, "The column holds no number");
    }
    bool Verify() override
    {
        trace.push_back(name + ".Verify");
        return verify;
    }
    void LeaveBackwards() override { trace.push_back(name + ".LeaveBackwards"); }
    std::string name;
    Trace& trace;
    bool verify = true;
    bool throwOnApply = false;
};

TEST_F(WizardTest, StepWizardRunsOneModalLoopPerStep)
{
    app->create();
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> presses;  // (step, id)
        bool result;
        Trace trace;
    };
    const std::vector<Case> cases = {
        {"through to the last step, visiting the first twice", {{0, 62}, {1, 63}, {0, 62}, {1, 62}}, true,
         {"a.Activate", "a.Verify", "a.Apply", "b.Activate", "b.LeaveBackwards", "a.Activate", "a.Verify", "a.Apply",
          "b.Activate", "b.Verify", "b.Apply"}},
        {"cancelled on the second step", {{0, 62}, {1, 60}}, false,
         {"a.Activate", "a.Verify", "a.Apply", "b.Activate"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Trace trace;
        KELVsWizard wizard(window);
        auto* a = new StepPage(wizard.NewStepFrame(), "a", trace);
        wizard.AddPage(a, "First", "a", "b");
        auto* b = new StepPage(wizard.NewStepFrame(), "b", trace);
        wizard.AddPage(b, "Second", "b", "");
        EXPECT_FALSE(wizard.steps[0]->backButton->isEnabled()) << "the first step has no Back";
        std::vector<std::function<void()>> script;
        for (auto [step, id] : c.presses)
            script.push_back([&wizard, step, id] {
                wizard.steps[step]->handle(nullptr, FXSEL(SEL_COMMAND, id), nullptr);
            });
        WizardScript runner(app, script);
        runner.Start();
        EXPECT_EQ(wizard.Execute(), c.result);
        app->removeTimeout(&runner, WizardScript::ID_STEP);
        EXPECT_EQ(trace, c.trace);
        EXPECT_EQ(std::string(wizard.steps[1]->nextButton->getText().text()), "Finish")
            << "the last step's Next reads Finish";
    }
}

// A step whose Apply raises: the error is shown over the step, the step stays (no further step
// is activated), and the user can still cancel; the exception never reaches the event loop.
TEST_F(WizardTest, StepWizardShowsAnErrorOfApplyAndStaysOnTheStep)
{
    app->create();
    Trace trace;
    KELVsWizard wizard(window);
    auto* a = new StepPage(wizard.NewStepFrame(), "a", trace);
    wizard.AddPage(a, "First", "a", "b");
    auto* b = new StepPage(wizard.NewStepFrame(), "b", trace);
    wizard.AddPage(b, "Second", "b", "");
    a->throwOnApply = true;
    KelTest::ScriptedPrompter prompter;
    prompter.Answer(MBOX_CLICKED_OK);
    std::vector<std::function<void()>> script = {
        [&wizard] { wizard.steps[0]->handle(nullptr, FXSEL(SEL_COMMAND, 62), nullptr); },
        [&wizard] { wizard.steps[0]->handle(nullptr, FXSEL(SEL_COMMAND, 60), nullptr); },
    };
    WizardScript runner(app, script);
    runner.Start();
    EXPECT_FALSE(wizard.Execute());
    app->removeTimeout(&runner, WizardScript::ID_STEP);
    EXPECT_EQ(trace, (Trace{"a.Activate", "a.Verify", "a.Apply"}));
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].kind, MessageKind::Error);
    EXPECT_EQ(prompter.asked[0].title, "Error");
    EXPECT_EQ(prompter.asked[0].text, "The column holds no number");
}

}  // namespace
