// The crack-face traction list and its wizards on a display (label gui, under xvfb-run): an Add
// walked through the real step dialogs of the defining wizard hands the entered pressure to the
// callback with the load case worked out by hand, Cancel's take-back deletes the added
// tractions last first, and editing a traction with an amplitude warns first and keeps the
// amplitude and the load case. Captures go to /tmp/tractwin_screens.
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <fx.h>
#include <gtest/gtest.h>

#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/dialogs/ui_prompter.hpp"
#include "gui/tractions/traction_list.hpp"
#include "gui/tractions/traction_pages.hpp"
#include "gui/tractions/traction_wizard.hpp"
#include "ktools/fem/fem_model.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/windows/scripted_prompter.hpp"

namespace {

using namespace FX;

// Adds and replaces constant pressures as the core does (an index equal to the count adds, a
// smaller one replaces, any other is refused), numbering the new ones 1, 2, ...; every other
// kind is refused (the list answered unchanged).
class FakeCallback : public CrackTractionCallback {
public:
    struct Call {
        std::string op;
        int index = 0, loadCase = 0;
        double pressure = 0.0;
        int source = 0;
        std::string amplitude;
    };

    const CrackTractionList* Const(int index, double pressure, int loadCase, const CftTemperature& t,
                                   const KTools::String& amp) override
    {
        calls.push_back({"Const", index, loadCase, pressure, t.temperature_source, amp.CStr()});
        if (index < 0 || index > list.tractions.Count()) return &list;
        auto made = std::make_unique<ConstantCrackTraction>(loadCase, t, amp);
        made->pressure = pressure;
        if (index == list.tractions.Count()) {
            made->id = ++lastId;
            made->name = KTools::String::Format("P%d", made->id);
            list.tractions.Append(std::move(made));
        } else {
            made->id = list.tractions[index]->id;
            made->name = list.tractions[index]->name;
            list.tractions[index] = std::move(made);
        }
        return &list;
    }
    const CrackTractionList* Delete(int index) override
    {
        calls.push_back({"Delete", index, 0, 0.0, 0, ""});
        if (index >= 0 && index < list.tractions.Count()) list.tractions.Remove(index);
        return &list;
    }
    const CrackTractionList* External(int, int, const KTools::String&, const KTools::String&, int, int, double, int,
                                      const CftTemperature&, const KTools::String&) override
    {
        return Refuse("External");
    }
    const CrackTractionList* Surface(int, const KTools::InterpFunc&, int, const KTools::List<int>&,
                                     const CftTemperature&, const KTools::String&) override
    {
        return Refuse("Surface");
    }
    const CrackTractionList* Radial1D(int, int, const KTools::Vec3D&, const KTools::InterpFunc&, int,
                                      const CftTemperature&, const KTools::String&) override
    {
        return Refuse("Radial1D");
    }
    const CrackTractionList* Radial2D(int, int, const KTools::InterpTable&, int, const CftTemperature&,
                                      const KTools::String&) override
    {
        return Refuse("Radial2D");
    }
    const CrackTractionList* Poly1D(int, const KTools::Vec3D&, const KTools::Vec3D&, const KTools::Vec3D&,
                                    const KTools::List<double>&, int, const CftTemperature&,
                                    const KTools::String&) override
    {
        return Refuse("Poly1D");
    }
    const CrackTractionList* GetTractions() override { return &list; }

    const CrackTractionList* Refuse(const char* op)
    {
        calls.push_back({op, 0, 0, 0.0, 0, ""});
        return &list;
    }

    CrackTractionList list;
    int lastId = 0;
    std::vector<Call> calls;
};

// Runs one step on each modal step dialog the code under test opens (every few milliseconds it
// looks for the current modal window); a dialog left without a step, or a step that waits too
// long, ends the modal loop with 0 and counts as a failure, so that a test never hangs.
class StepRunner : public FXObject {
public:
    enum { ID_TICK = 1 };
    using Step = std::function<void(FXDialogBox&)>;

    explicit StepRunner(FXApp* app) : app_(app) {}
    ~StepRunner() override { app_->removeTimeout(this, ID_TICK); }

    void Then(Step step) { steps_.push_back(std::move(step)); }
    void Start() { app_->addTimeout(this, ID_TICK, 60); }
    bool Done() const { return steps_.empty() && !forced_; }
    std::vector<std::string> titles;

    long handle(FXObject* sender, FXSelector sel, void* ptr) override
    {
        if (FXSELTYPE(sel) != SEL_TIMEOUT) return FXObject::handle(sender, sel, ptr);
        auto* dialog = dynamic_cast<FXDialogBox*>(app_->getModalWindow());
        if (dialog == nullptr || !dialog->shown()) {
            if (!steps_.empty() && ++waits_ > 100) {
                ADD_FAILURE() << "no dialog came for a step";
                steps_.clear();
                forced_ = true;
                if (app_->getModalWindow() != nullptr) app_->stopModal(app_->getModalWindow(), 0);
            }
            if (!steps_.empty()) app_->addTimeout(this, ID_TICK, 60);
            return 1;
        }
        waits_ = 0;
        if (steps_.empty()) {
            ADD_FAILURE() << "a dialog was left open: " << dialog->getTitle().text();
            forced_ = true;
            app_->stopModal(dialog, 0);
            return 1;
        }
        Step step = std::move(steps_.front());
        steps_.pop_front();
        if (auto* box = dynamic_cast<KELWizardDBox*>(dialog)) titles.push_back(box->getTitle().text());
        // Armed first: a step's Next runs the next step dialog's modal loop inside this call.
        app_->addTimeout(this, ID_TICK, 60);
        step(*dialog);
        return 1;
    }

private:
    FXApp* app_;
    std::deque<Step> steps_;
    int waits_ = 0;
    bool forced_ = false;
};

void Press(FXButton* button)
{
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isEnabled()) << button->getText().text();
    button->getTarget()->handle(button, FXSEL(SEL_COMMAND, button->getSelector()), nullptr);
}

KELRadioButtonObs* FindRadio(FXWindow* root, const char* text)
{
    for (FXWindow* child = root->getFirst(); child != nullptr; child = child->getNext()) {
        auto* radio = dynamic_cast<KELRadioButtonObs*>(child);
        if (radio != nullptr && radio->getText() == text) return radio;
        if (KELRadioButtonObs* found = FindRadio(child, text)) return found;
    }
    return nullptr;
}

template <class Page>
Page* PageOf(FXDialogBox& dialog)
{
    auto* step = dynamic_cast<KELWizardDBox*>(&dialog);
    if (step == nullptr) return nullptr;
    return dynamic_cast<Page*>(step->pageFrame->getFirst());
}

class TractionListTest : public KelTest::KitWindowTest {
protected:
    void SetUp() override
    {
        KitWindowTest::SetUp();
        previous = UiPrompter::Install(&prompter);
        Show();
    }
    void TearDown() override
    {
        UiPrompter::Install(previous);
        KitWindowTest::TearDown();
    }

    // Opens the list in a dialog of its own (not run: the handlers are called as the buttons do).
    CrackTractionPanel* MakePanel(std::unique_ptr<FakeCallback> made, const LoadStepMap& map,
                                  const KTools::FemModel* current = nullptr)
    {
        fake = made.get();
        std::unique_ptr<CrackTractionCallback> callback = std::move(made);
        dialog = new KELDialogBox(window, "Crack-face tractions");
        auto* panel = new CrackTractionPanel(dialog->container, dialog, 2 | 4, 4, &map, nullptr, current,
                                             ViewCameraSet(), callback);
        EXPECT_EQ(callback, nullptr) << "the panel takes the callback over";
        Show(dialog);
        return panel;
    }

    void Keep(FXTopWindow* top, const std::string& file)
    {
        top->layout();
        app->forceRefresh();
        RunIdle();
        FXPNGImage image(app, nullptr, IMAGE_KEEP, top->getWidth(), top->getHeight());
        Capture(image, top);
        KitWindowTest::Keep(image, file);
        std::error_code ignored;
        std::filesystem::create_directories("/tmp/tractwin_screens", ignored);
        std::filesystem::copy_file(file, "/tmp/tractwin_screens/" + file,
                                   std::filesystem::copy_options::overwrite_existing, ignored);
    }

    // The steps of one Add of a constant pressure: Next on "Type" (constant pressure is the
    // default kind), the pressure on "ConstP" and Next, which finishes (no temperatures).
    void AddPressureSteps(StepRunner& steps, double pressure, bool capture)
    {
        steps.Then([this, capture](FXDialogBox& d) {
            if (capture) Keep(&d, "traction_type_page.png");
            Press(dynamic_cast<KELWizardDBox&>(d).nextButton);
        });
        steps.Then([this, pressure, capture](FXDialogBox& d) {
            auto* page = PageOf<ConstPressPanel>(d);
            ASSERT_NE(page, nullptr);
            page->Pressure().Set(pressure);
            if (capture) Keep(&d, "traction_const_page.png");
            Press(dynamic_cast<KELWizardDBox&>(d).nextButton);
        });
    }

    KelTest::ScriptedPrompter prompter;
    UiPrompter* previous = nullptr;
    FakeCallback* fake = nullptr;
    KELDialogBox* dialog = nullptr;
};

TEST_F(TractionListTest, EmptyListShowsNoneAndDisablesEditAndDelete)
{
    CrackTractionPanel* panel = MakePanel(std::make_unique<FakeCallback>(), LoadStepMap());
    ASSERT_EQ(panel->list->getNumItems(), 1);
    EXPECT_STREQ(panel->list->getItemText(0).text(), "<none defined>");
    EXPECT_FALSE(panel->editButton->isEnabled());
    EXPECT_FALSE(panel->deleteButton->isEnabled());
    EXPECT_TRUE(panel->addButton->isEnabled());
    Keep(dialog, "traction_list_empty.png");
}

// A map of two load steps: the new step of an Add is step 3, and after it step 4.
TEST_F(TractionListTest, AddThroughTheWizardPassesThePressureOnANewLoadStep)
{
    LoadStepMap map;
    map.AddTractionStep();
    map.AddTractionStep();
    ASSERT_EQ(map.NumLoadSteps(), 2);
    CrackTractionPanel* panel = MakePanel(std::make_unique<FakeCallback>(), map);
    StepRunner steps(app);
    AddPressureSteps(steps, 5.0, true);
    AddPressureSteps(steps, 6.5, false);
    steps.Start();
    Press(panel->addButton);
    Press(panel->addButton);
    EXPECT_TRUE(steps.Done());
    EXPECT_EQ(steps.titles, (std::vector<std::string>{"Select Crack Traction Type", "Constant Crack Pressure",
                                                       "Select Crack Traction Type", "Constant Crack Pressure"}));
    ASSERT_EQ(fake->calls.size(), 2u);
    EXPECT_EQ(fake->calls[0].op, "Const");
    EXPECT_EQ(fake->calls[0].index, 0);
    EXPECT_EQ(fake->calls[0].loadCase, 3);
    EXPECT_DOUBLE_EQ(fake->calls[0].pressure, 5.0);
    EXPECT_EQ(fake->calls[0].source, CftTemperature::kNoTemperature);
    EXPECT_EQ(fake->calls[0].amplitude, "");
    EXPECT_EQ(fake->calls[1].index, 1);
    EXPECT_EQ(fake->calls[1].loadCase, 4);
    EXPECT_DOUBLE_EQ(fake->calls[1].pressure, 6.5);

    ASSERT_EQ(panel->list->getNumItems(), 2);
    EXPECT_STREQ(panel->list->getItemText(0).text(), "Traction 1: Constant_Pressure ( P1 )");
    EXPECT_STREQ(panel->list->getItemText(1).text(), "Traction 2: Constant_Pressure ( P2 )");
    EXPECT_EQ(panel->book->step_map.NumLoadSteps(), 4);
    Keep(dialog, "traction_list_two.png");

    // Cancel's take-back: the added ones, the last first.
    const KTools::List<int> added = panel->AddedIndices();
    ASSERT_EQ(added.Count(), 2);
    EXPECT_EQ(added[0], 0);
    EXPECT_EQ(added[1], 1);
    fake->calls.clear();
    DeleteAdded(*panel->book->callback, panel->AddedIndices());
    ASSERT_EQ(fake->calls.size(), 2u);
    EXPECT_EQ(fake->calls[0].op, "Delete");
    EXPECT_EQ(fake->calls[0].index, 1);
    EXPECT_EQ(fake->calls[1].index, 0);
}

// A current model whose only load step carries no load: the new step of the Add takes that step
// over, so load case 1 is passed and the map keeps one step.
TEST_F(TractionListTest, AddTakesOverTheOnlyUnloadedLoadStep)
{
    KTools::FemModel current;
    current.loadSteps.Append(KTools::FemModel::LoadStep());
    ASSERT_EQ(current.loadSteps.Count(), 2);
    LoadStepMap map;
    map.AddSubStep(1, 1);
    ASSERT_EQ(map.NumLoadSteps(), 1);
    CrackTractionPanel* panel = MakePanel(std::make_unique<FakeCallback>(), map, &current);
    StepRunner steps(app);
    AddPressureSteps(steps, 5.0, false);
    steps.Start();
    Press(panel->addButton);
    EXPECT_TRUE(steps.Done());
    ASSERT_EQ(fake->calls.size(), 1u);
    EXPECT_EQ(fake->calls[0].loadCase, 1);
    EXPECT_DOUBLE_EQ(fake->calls[0].pressure, 5.0);
    EXPECT_EQ(panel->book->step_map.NumLoadSteps(), 1);
}

// A cancelled wizard calls nothing; a refused Add (an external traction here) leaves the list,
// the added flags and the map as they were.
TEST_F(TractionListTest, CancelledOrRefusedAddChangesNothing)
{
    CrackTractionPanel* panel = MakePanel(std::make_unique<FakeCallback>(), LoadStepMap());
    StepRunner steps(app);
    steps.Then([](FXDialogBox& d) { Press(dynamic_cast<KELWizardDBox&>(d).cancelButton); });
    steps.Start();
    Press(panel->addButton);
    EXPECT_TRUE(steps.Done());
    EXPECT_TRUE(fake->calls.empty());

    CrackTractionWizard wizard(panel, ViewCameraSet(), nullptr, 2 | 4, 4);
    wizard.typePage->tract_type.Set(6);
    panel->AddFrom(wizard);
    ASSERT_EQ(fake->calls.size(), 1u);
    EXPECT_EQ(fake->calls[0].op, "External");
    EXPECT_EQ(panel->book->Count(), 0);
    EXPECT_EQ(panel->AddedIndices().Count(), 0);
    EXPECT_EQ(panel->book->step_map.NumLoadSteps(), 0);
}

// "Advanced options" on an ABAQUS model without amplitudes: "Add to existing load step" with
// the first item gives load step 1 and no amplitude; the dialog opens again with the defaults.
TEST_F(TractionListTest, AdvancedOptionsSetTheLoadStepAndOpenWithDefaults)
{
    CrackTractionPanel* panel = MakePanel(std::make_unique<FakeCallback>(), LoadStepMap());
    CrackTractionWizard wizard(panel, ViewCameraSet(), nullptr, 2 | 4, 4);
    TractTypePanel* type = wizard.typePage;
    wizard.steps[0]->create();  // the owner of the options dialog
    std::vector<int> modesSeen;
    prompter.fill = [&](FXDialogBox& d) {
        auto* page = dynamic_cast<AdvancedPanel*>(dynamic_cast<KELDialogBox&>(d).Page());
        ASSERT_NE(page, nullptr);
        modesSeen.push_back(page->load_step_mode.Get());
        ASSERT_NE(page->amplitudeList, nullptr);
        EXPECT_STREQ(page->amplitudeList->getItemText(0).text(), "----");
        EXPECT_FALSE(page->has_amplitudes.Get());
        EXPECT_FALSE(page->amplitudeList->isEnabled());
        KELRadioButtonObs* vary = FindRadio(page, "Vary with amplitude function");
        ASSERT_NE(vary, nullptr);
        EXPECT_FALSE(vary->isEnabled()) << "no amplitude to vary with";
        if (modesSeen.size() == 1) {
            Show(&d);
            Keep(&d, "traction_advanced.png");
            d.hide();
        }
        page->load_step_mode.Set(1);
    };
    prompter.Answer(1);
    type->onCmdAdvanced(nullptr, 0, nullptr);
    EXPECT_EQ(type->load_step, 1);
    EXPECT_EQ(type->amplitude, KTools::String());
    EXPECT_EQ(wizard.GetInt("load_step"), 1);

    prompter.Answer(0);  // Cancel keeps the choice
    type->onCmdAdvanced(nullptr, 0, nullptr);
    EXPECT_EQ(type->load_step, 1);
    EXPECT_EQ(modesSeen, (std::vector<int>{0, 0}));
}

// Editing a traction with an amplitude warns first, then passes the new pressure with the
// traction's own load case and amplitude; the list text is kept.
TEST_F(TractionListTest, EditWarnsAboutTheAmplitudeAndKeepsIt)
{
    auto made = std::make_unique<FakeCallback>();
    made->Const(0, 2.0, 7, CftTemperature(), "AMP1");
    made->calls.clear();
    CrackTractionPanel* panel = MakePanel(std::move(made), LoadStepMap());
    panel->selection.Set(0);
    EXPECT_TRUE(panel->editButton->isEnabled());
    prompter.Answer(MBOX_CLICKED_OK);
    StepRunner steps(app);
    steps.Then([this](FXDialogBox& d) {
        auto* page = PageOf<ConstPressPanel>(d);
        ASSERT_NE(page, nullptr);
        EXPECT_DOUBLE_EQ(page->Pressure().Get(), 2.0) << "the edit starts from the traction's pressure";
        page->Pressure().Set(9.0);
        Keep(&d, "traction_edit_const.png");
        auto& step = dynamic_cast<KELWizardDBox&>(d);
        EXPECT_STREQ(step.nextButton->getText().text(), "Finish") << "no temperature page";
        Press(step.nextButton);
    });
    steps.Start();
    Press(panel->editButton);
    EXPECT_TRUE(steps.Done());
    EXPECT_EQ(steps.titles, std::vector<std::string>{"Edit Crack Face Tractions"});
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].title, "Edit CFT");
    EXPECT_EQ(prompter.asked[0].text, "Note that amplitude and load step cannot be edited yet.");
    ASSERT_EQ(fake->calls.size(), 1u);
    EXPECT_EQ(fake->calls[0].index, 0);
    EXPECT_EQ(fake->calls[0].loadCase, 7);
    EXPECT_DOUBLE_EQ(fake->calls[0].pressure, 9.0);
    EXPECT_EQ(fake->calls[0].amplitude, "AMP1");
    EXPECT_EQ(fake->calls[0].source, CftTemperature::kNoTemperature);
    EXPECT_EQ(panel->AddedIndices().Count(), 0) << "an edit adds nothing";
}

}  // namespace
