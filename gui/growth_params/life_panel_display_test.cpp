// The subcritical growth page on a display (label gui, under xvfb-run): built alone and loaded
// from records, walked through the page protocol (Activate, IsValid, Apply, NextPage) as the
// wizard does, with the warning icons, enabled buttons and shown choices checked against the
// records' contents worked out by hand, and a full growth-parameters file handed back byte for
// byte. Captures of the page are kept as PNG in /tmp/life_screens.
#include <algorithm>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <fx.h>
#include <FXPNGImage.h>
#include <gtest/gtest.h>

#include "fracture/rates/growth_model_catalog.hpp"
#include "gui/growth_params/growth_mod_gui_panel.hpp"
#include "gui/growth_params/growth_model_wizard.hpp"
#include "gui/growth_params/life_panel.hpp"
#include "gui/growth_params/tabular_growth_panels.hpp"
#include "gui/growth_params/load_sequence_opts.hpp"
#include "gui/kit/dialogs/kel_dialog_box.hpp"
#include "gui/kit/dialogs/kel_message_box.hpp"
#include "gui/growth_params/units_panels.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/controls/eqn_buttons.hpp"
#include "gui/kit/controls/kel_titled_boxes.hpp"
#include "gui/kit/dialogs/kel_wizard.hpp"
#include "ktools/io/settings.hpp"
#include "records/history/crack_growth.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/windows/scripted_prompter.hpp"
#include "gui/load_schedule/load_schedule_panel.hpp"

namespace {

using namespace FX;

const char* const kScreens = "/tmp/life_screens";

std::string WriteText(const GrowthParams& p)
{
    std::ostringstream out;
    out.precision(6);
    p.Write(out, "");
    return out.str();
}

GrowthParams ReadText(const std::string& text)
{
    std::istringstream in(text);
    KTools::FileIterator it(in, 0);
    GrowthParams p;
    p.Read(it);
    return p;
}

template <class T>
std::vector<T*> All(FXWindow* root)
{
    std::vector<T*> found;
    for (FXWindow* w = root->getFirst(); w != nullptr; w = w->getNext()) {
        if (auto* t = dynamic_cast<T*>(w)) found.push_back(t);
        const std::vector<T*> below = All<T>(w);
        found.insert(found.end(), below.begin(), below.end());
    }
    return found;
}

template <class T>
T* WithText(FXWindow* root, const char* text)
{
    for (T* w : All<T>(root))
        if (w->getText() == text) return w;
    return nullptr;
}

// A complete subcritical record: mm/MPa/C/sec units, one complete cyclic event, and the rate
// model given (a da/dN and/or a da/dt model made by the growth model catalogue).
GrowthParams CompleteRecord(bool cycleModel, bool timeModel, bool holdEvent)
{
    GrowthParams gp;
    gp.growth_type = GrowthParams::GrowthType::SUBCRITICAL;
    gp.fem_units = 0x1233;
    gp.load_schedule_data = std::make_unique<FatigueLoadSchedule>();
    if (holdEvent) {
        auto hold = std::make_unique<HoldEvent>();
        hold->hasHold = true;
        hold->holdTime = 60.0;
        hold->holdCases.AddStep(1, LoadStepList::FINAL, 1.0, 1.0, 0.0, 0);
        gp.load_schedule_data->AddEvent(std::move(hold));
    } else {
        auto cyclic = std::make_unique<SimpleCyclic>();
        cyclic->kmaxCases.AddStep(1, LoadStepList::FINAL, 1.0, 1.0, 0.0, 0);
        gp.load_schedule_data->AddEvent(std::move(cyclic));
    }
    auto rate = std::make_unique<CrackGrowthRate>();
    if (cycleModel) rate->cycleModel = MakeGrowthModel(0, 0, 1, 0, false, false);
    if (timeModel) rate->timeModel = MakeGrowthModel(1, 7, 0, 0, false, false);
    gp.current_growth_model = rate.get();
    gp.growth_models.Insert(GrowthModelKey{0, 0, 0}, std::move(rate));
    return gp;
}

// The K_RSS choice's own radio button (the frame around it keeps the toolkit's flag of its own).
bool RssButtonEnabled(const LifePanel* page)
{
    auto* frame = dynamic_cast<KelKit::EqnButtonFrame*>(page->kRssButton);
    EXPECT_NE(frame, nullptr);
    return frame != nullptr && frame->ButtonChild()->isEnabled() != 0;
}

// The growth model wizard whose step is on show, or null.
GrowthModelWizard* RunningModelWizard(FXApp* app)
{
    for (FXWindow* w = app->getRootWindow()->getFirst(); w != nullptr; w = w->getNext()) {
        auto* step = dynamic_cast<KELWizardDBox*>(w);
        if (step == nullptr || !step->shown()) continue;
        if (auto* wizard = dynamic_cast<GrowthModelWizard*>(step->wizard)) return wizard;
    }
    return nullptr;
}

class LifePanelTest : public KelTest::KitWindowTest {
protected:
    LifePanel* MakePage(bool kRssAllowed = true, CrackGrowth* growth = nullptr, const LoadStepMap* map = nullptr)
    {
        window->resize(900, 640);
        auto* page = new LifePanel(window, 2 | 4, 4, growth, map, 1, kRssAllowed);
        return page;
    }

    // The page protocol of one wizard step: shown, checked, stored, successor chosen.
    static bool Walk(LifePanel* page)
    {
        page->Activate();
        const bool valid = page->IsValid();
        if (valid && page->Verify()) page->Apply();
        EXPECT_EQ(page->NextPage(), 0);
        return valid;
    }

    // Paints `widget` and its children as they are now, so that a capture holds every child.
    static void RepaintAll(FXWindow* widget)
    {
        widget->repaint();
        for (FXWindow* child = widget->getFirst(); child != nullptr; child = child->getNext()) RepaintAll(child);
    }

    void KeepPage(const std::string& name)
    {
        std::filesystem::create_directories(kScreens);
        window->resize(std::max(window->getWidth(), window->getDefaultWidth()),
                       std::max(window->getHeight(), window->getDefaultHeight()));
        window->layout();
        ASSERT_TRUE(WaitFor([&] { return window->shown() && !app->hasChore(window, FX::FXShell::ID_LAYOUT); }, "the main window laid out"));
        RepaintAll(window);
        app->flush(true);
        FXPNGImage image(app, nullptr, IMAGE_KEEP, window->getWidth(), window->getHeight());
        Capture(image, window);
        Keep(image, std::string(kScreens) + "/" + name);
    }

    static bool TitleWarns(KELLabelGroupBox* box, const LifePanel* page)
    {
        return box->Title()->getIcon() == page->warningIcon;
    }
};

TEST_F(LifePanelTest, FreshPageIsInvalidAndWarnsEverywhere)
{
    LifePanel* page = MakePage();
    Show();
    EXPECT_FALSE(Walk(page));
    EXPECT_TRUE(TitleWarns(page->unitsGroup, page));
    EXPECT_TRUE(TitleWarns(page->scheduleGroup, page));
    EXPECT_TRUE(TitleWarns(page->modelGroup, page));
    EXPECT_FALSE(page->viewScheduleButton->isEnabled());
    EXPECT_FALSE(page->saveScheduleButton->isEnabled());
    EXPECT_FALSE(page->viewCycleModelButton->isEnabled());
    EXPECT_FALSE(page->viewTimeModelButton->isEnabled());
    EXPECT_FALSE(page->saveModelButton->isEnabled());
    EXPECT_TRUE(page->newScheduleButton->isEnabled());
    // Parameters unset: the icon shows, but the model is not in use, so it and the button are off.
    EXPECT_TRUE(page->interactionIcon->shown());
    EXPECT_FALSE(page->interactionIcon->isEnabled());
    EXPECT_FALSE(page->interactionButton->isEnabled());
    // Without single_crystal the K_RSS choice is absent.
    EXPECT_EQ(page->kRssButton, nullptr);
    // Accelerated counting starts ticked, constant K not.
    EXPECT_TRUE(WithText<KELCheckButtonObs>(page, "Accelerated counting")->getCheck());
    EXPECT_FALSE(WithText<KELCheckButtonObs>(page, "Constant K for time integration")->getCheck());
    EXPECT_FALSE(WithText<KELRadioButtonObs>(page, "always positive")->isEnabled());
    KeepPage("life_panel_fresh.png");

    // Three of four unit kinds known: still warned; all four: the title loses its icon.
    page->params.femUnits.Set(0x0232);
    EXPECT_TRUE(TitleWarns(page->unitsGroup, page));
    page->params.femUnits.Set(0x1232);
    EXPECT_FALSE(TitleWarns(page->unitsGroup, page));
    EXPECT_FALSE(page->IsValid());  // still no schedule
}

TEST_F(LifePanelTest, FullFileGoesThroughThePageUnchanged)
{
    // Without the growth model catalogue registered the file's models are kept as their lines, as
    // the record's own tests read this file: no da/dN or da/dt model for the page.
    const std::string text = KelTest::ReadFile(KelTest::TestData("records/growth_params_v4.txt"));
    const GrowthParams gp = ReadText(text);
    LifePanel* page = MakePage();
    Show();
    page->SetGrowthParams(gp);
    // The file's dynamic pair holds a single spectrum, which is no complete pairing group: the
    // page stays invalid and "View/Edit" carries the warning.
    EXPECT_FALSE(Walk(page));
    EXPECT_TRUE(page->params.hasSchedule.Get());
    EXPECT_FALSE(page->params.scheduleComplete.Get());
    EXPECT_EQ(page->viewScheduleButton->getIcon(), page->warningIcon);
    EXPECT_EQ(page->viewScheduleButton->getIconPosition(), FXuint(ICON_AFTER_TEXT));
    EXPECT_TRUE(page->viewScheduleButton->isEnabled());
    EXPECT_FALSE(TitleWarns(page->scheduleGroup, page));
    EXPECT_FALSE(TitleWarns(page->unitsGroup, page));
    // The file's cyclic and hold events need both models.
    EXPECT_TRUE(page->params.needCycleModel);
    EXPECT_TRUE(page->params.needTimeModel);
    EXPECT_FALSE(page->params.hasCycleModel.Get());
    EXPECT_FALSE(page->params.hasTimeModel.Get());
    EXPECT_TRUE(TitleWarns(page->modelGroup, page));
    EXPECT_EQ(page->newModelButton->getIcon(), nullptr);  // no model present yet
    EXPECT_EQ(std::string(page->modelText->getText().text()), " NEED da/dN MODEL!! NEED da/dt MODEL!!");
    // The choices the file makes, as the widgets show them.
    EXPECT_TRUE(WithText<KELRadioButtonObs>(page, "always negative")->getCheck());
    EXPECT_TRUE(WithText<KELRadioButtonObs>(page, "always negative")->isEnabled());
    EXPECT_FALSE(WithText<KELCheckButtonObs>(page, "Accelerated counting")->getCheck());
    EXPECT_TRUE(WithText<KELCheckButtonObs>(page, "Constant K for time integration")->getCheck());
    EXPECT_TRUE(WithText<KELCheckButtonObs>(page, "Simplified HCF/LCF pairing")->getCheck());
    EXPECT_TRUE(WithText<KELCheckButtonObs>(page, "Use load interaction model")->getCheck());
    EXPECT_FALSE(page->interactionIcon->shown());
    EXPECT_TRUE(page->interactionButton->isEnabled());
    std::vector<KELFloatFieldObs*> fields = All<KELFloatFieldObs>(page);
    ASSERT_EQ(fields.size(), 2u);
    EXPECT_EQ(std::string(fields[0]->getText().text()), "0.8");
    EXPECT_EQ(std::string(fields[1]->getText().text()), "0.65");
    KeepPage("life_panel_file.png");

    GrowthParams out;
    page->GetGrowthParams(out);
    EXPECT_EQ(WriteText(out), text);
}

TEST_F(LifePanelTest, CompleteRecordMakesAValidPage)
{
    LifePanel* page = MakePage();
    Show();
    page->SetGrowthParams(CompleteRecord(true, false, false));
    page->params.cycleModelFile = "rate.txt";
    page->Refresh();
    EXPECT_TRUE(Walk(page));
    EXPECT_FALSE(TitleWarns(page->scheduleGroup, page));
    EXPECT_FALSE(TitleWarns(page->modelGroup, page));
    EXPECT_FALSE(TitleWarns(page->unitsGroup, page));
    EXPECT_EQ(page->viewScheduleButton->getIcon(), nullptr);
    EXPECT_EQ(page->newModelButton->getIcon(), nullptr);
    EXPECT_TRUE(page->viewScheduleButton->isEnabled());
    EXPECT_TRUE(page->saveScheduleButton->isEnabled());
    EXPECT_TRUE(page->viewCycleModelButton->isEnabled());
    EXPECT_FALSE(page->viewTimeModelButton->isEnabled());
    EXPECT_TRUE(page->saveModelButton->isEnabled());
    EXPECT_EQ(std::string(page->modelText->getText().text()), "da/dN:PARIS-WALKER;cfile:rate.txt  ");
    // The schedule group's field shows the schedule the page holds, not nothing.
    const std::string scheduleLine = page->scheduleText->getText().text();
    EXPECT_NE(scheduleLine.find("SimpleCyclic: Kmax("), std::string::npos) << scheduleLine;
    EXPECT_NE(scheduleLine.find("Repeat"), std::string::npos) << scheduleLine;
    KeepPage("life_panel_valid.png");

    // The fatigue-life dialog's path: the record handed back is the one loaded, made subcritical.
    GrowthParams out;
    out.growth_type = GrowthParams::GrowthType::QUASI_STATIC;
    page->GetGrowthParams(out);
    EXPECT_EQ(out.growth_type, GrowthParams::GrowthType::SUBCRITICAL);
    EXPECT_EQ(WriteText(out), WriteText(CompleteRecord(true, false, false)));

    // Taking the schedule away disables its buttons again and resets "View/Edit".
    page->params.schedule.reset();
    page->Refresh();
    EXPECT_FALSE(page->viewScheduleButton->isEnabled());
    EXPECT_FALSE(page->saveScheduleButton->isEnabled());
    EXPECT_EQ(page->viewScheduleButton->getIcon(), nullptr);
    EXPECT_EQ(std::string(page->viewScheduleButton->getText().text()), "View/Edit");
    EXPECT_EQ(std::string(page->scheduleText->getText().text()), "");
    EXPECT_FALSE(page->IsValid());
}

TEST_F(LifePanelTest, HoldOnlyScheduleNeedsOnlyTheTimeModel)
{
    LifePanel* page = MakePage();
    Show();
    page->SetGrowthParams(CompleteRecord(false, true, true));
    EXPECT_TRUE(Walk(page));
    EXPECT_FALSE(TitleWarns(page->modelGroup, page));
    EXPECT_FALSE(page->viewCycleModelButton->isEnabled());
    EXPECT_TRUE(page->viewTimeModelButton->isEnabled());
    EXPECT_TRUE(page->saveModelButton->isEnabled());
    EXPECT_EQ(std::string(page->modelText->getText().text()), "da/dt:POWER_LAW;  ");

    // The same schedule with a da/dN model only: a needed model is missing.
    LifePanel* other = MakePage();
    other->create();
    other->SetGrowthParams(CompleteRecord(true, false, true));
    EXPECT_FALSE(other->IsValid());
    EXPECT_TRUE(TitleWarns(other->modelGroup, other));
    EXPECT_EQ(other->newModelButton->getIcon(), other->warningIcon);
}

TEST_F(LifePanelTest, EquivalentKChoiceSwitchesGammaAndSign)
{
    LifePanel* page = MakePage();
    Show();
    std::vector<FXWindow*> srrWidgets;
    for (KELFloatFieldObs* f : All<KELFloatFieldObs>(page)) srrWidgets.push_back(f);
    for (const char* text : {"always positive", "always negative"})
        srrWidgets.push_back(WithText<KELRadioButtonObs>(page, text));
    for (KELTextAndEqnRadioButtonObs* b : All<KELTextAndEqnRadioButtonObs>(page)) srrWidgets.push_back(b);
    srrWidgets.push_back(WithText<FXLabel>(page, "sign:"));
    ASSERT_EQ(srrWidgets.size(), 8u);
    for (FXWindow* w : srrWidgets) ASSERT_NE(w, nullptr);

    const struct {
        int equivType;
        bool enabled;
    } cases[] = {{1, true}, {0, false}, {1, true}, {2, false}};
    for (const auto& c : cases) {
        page->params.equivType.Set(c.equivType);
        for (FXWindow* w : srrWidgets) EXPECT_EQ(w->isEnabled() != 0, c.enabled) << c.equivType;
    }
}

TEST_F(LifePanelTest, ResolvedShearChoiceFollowsTheSettingAndTheHost)
{
    const struct {
        const char* setting;
        bool allowed;
        bool shown;
        bool enabled;
    } cases[] = {{nullptr, true, false, false}, {"false", true, false, false}, {"true", false, true, false},
                 {"true", true, true, true}};
    for (const auto& c : cases) {
        KTools::Settings::Instance() = KTools::Settings();
        if (c.setting != nullptr) KTools::Settings::Instance().WriteString("prog_defs", "single_crystal", c.setting);
        auto* frame = new FXVerticalFrame(window);
        auto* page = new LifePanel(frame, 2, 2, nullptr, nullptr, 0, c.allowed);
        EXPECT_EQ(page->kRssButton != nullptr, c.shown) << (c.setting ? c.setting : "unset") << c.allowed;
        if (page->kRssButton != nullptr) {
            EXPECT_EQ(RssButtonEnabled(page), c.enabled) << c.allowed;
        }
        delete frame;
    }
    KTools::Settings::Instance() = KTools::Settings();
    KTools::Settings::Instance().WriteString("prog_defs", "single_crystal", "true");
    LifePanel* page = MakePage(false);
    Show();
    KeepPage("life_panel_krss_disabled.png");
    ASSERT_NE(page->kRssButton, nullptr);
    EXPECT_FALSE(RssButtonEnabled(page));
}

TEST_F(LifePanelTest, InteractionWithoutYieldStressOpensUnset)
{
    GrowthParams gp = CompleteRecord(true, false, false);
    gp.load_sequence_alg = GrowthParams::LoadSequenceAlg::GEN_WILLENBORG;
    gp.willenborg_shutoff = 2.5;
    LifePanel* page = MakePage();
    Show();
    page->SetGrowthParams(gp);
    EXPECT_TRUE(WithText<KELCheckButtonObs>(page, "Use load interaction model")->getCheck());
    EXPECT_TRUE(page->interactionIcon->shown());
    EXPECT_TRUE(page->interactionButton->isEnabled());
    EXPECT_FALSE(Walk(page));

    // Once the parameters are set the icon goes and the page is complete.
    page->params.yieldStress.SetValue(20.0, 900.0);
    page->params.loadInteractionSet.Set(true);
    EXPECT_FALSE(page->interactionIcon->shown());
    EXPECT_TRUE(Walk(page));
    GrowthParams out;
    page->GetGrowthParams(out);
    EXPECT_EQ(out.load_sequence_alg, GrowthParams::LoadSequenceAlg::GEN_WILLENBORG);
    EXPECT_EQ(out.willenborg_shutoff, 2.5);
    ASSERT_NE(out.ys_vs_temp, nullptr);
    EXPECT_EQ(out.ys_vs_temp->points.Count(), 1);

    // Unticking the model puts the icon and button out of use and the page stays complete.
    page->params.useLoadInteraction.Set(false);
    EXPECT_FALSE(page->interactionButton->isEnabled());
    EXPECT_TRUE(page->IsValid());
}

TEST_F(LifePanelTest, ModelLoadStepMapComesFromTheGivenMapOrTheHistory)
{
    LoadStepMap three;
    three.EnsureLoadSteps(3);
    LoadStepMap five;
    five.EnsureLoadSteps(5);
    CrackGrowth history;
    history.SetLoadStepMap(0, five);
    const LoadStepMap empty;
    CrackGrowth noSteps;  // no crack step, no map

    const struct {
        const char* name;
        CrackGrowth* growth;
        const LoadStepMap* map;
        int steps;
    } cases[] = {{"given map", &history, &three, 3},
                 {"empty map: the history's", &history, &empty, 5},
                 {"no map: the history's", &history, nullptr, 5},
                 {"history without steps", &noSteps, &empty, 0},
                 {"neither", nullptr, nullptr, 0}};
    for (const auto& c : cases) {
        auto* frame = new FXVerticalFrame(window);
        auto* page = new LifePanel(frame, 2, 2, c.growth, c.map, 0, true);
        ASSERT_NE(page->modelLoadStepMap, nullptr) << c.name;
        EXPECT_EQ(page->modelLoadStepMap->NumLoadSteps(), c.steps) << c.name;
        if (c.map != nullptr) {
            EXPECT_NE(page->modelLoadStepMap.get(), c.map) << c.name;
        }
        delete frame;
    }
}

TEST_F(LifePanelTest, InAWizardStepNextFollowsThePageAndTheButtonsStayOnThePage)
{
    app->create();
    KELVsWizard wizard(window);
    FXComposite* frame = wizard.NewStepFrame();
    auto* page = new LifePanel(frame, 2 | 4, 4, nullptr, nullptr, 1, true);
    wizard.AddPage(page, "Subcritical growth parameters", "subcrit", "");
    KELWizardDBox* step = wizard.steps[0];
    Show(step);
    // The step's Next (here Finish: the page has no successor) follows IsValid on update.
    app->forceRefresh();
    EXPECT_FALSE(step->nextButton->isEnabled());
    page->SetGrowthParams(CompleteRecord(true, false, false));
    app->forceRefresh();
    EXPECT_TRUE(step->nextButton->isEnabled());
    page->params.femUnits.Set(0x0233);  // the time unit unknown again
    app->forceRefresh();
    EXPECT_FALSE(step->nextButton->isEnabled());
    page->params.femUnits.Set(0x1233);
    app->forceRefresh();
    EXPECT_TRUE(step->nextButton->isEnabled());

    // The page's buttons talk to the page, not to the step frame's Next (message 54): pressing
    // them leaves the wizard where it is. "New schedule" opens the schedule editor, the two
    // "Read from file" their file choosers and "Set/Edit parameters" its dialog, each cancelled
    // here; "New model" opens the growth model wizard, cancelled from a timer. The schedule
    // wizard runs its own steps, so its button is only checked for its target.
    KelTest::TimedAction canceller;
    canceller.action = [&] {
        if (GrowthModelWizard* running = RunningModelWizard(app)) {
            running->Cancel();
            return;
        }
        canceller.ran = false;
        app->addTimeout(&canceller, KelTest::TimedAction::ID_RUN, 50);
    };
    app->addTimeout(&canceller, KelTest::TimedAction::ID_RUN, 50);
    KelTest::ScriptedPrompter prompter;
    prompter.Answer(0);
    prompter.CancelFile();
    prompter.CancelFile();
    prompter.Answer(0);
    EXPECT_EQ(page->scheduleWizardButton->getTarget(), page);
    for (FXButton* button : {page->newScheduleButton, page->readScheduleButton, page->newModelButton,
                             page->readModelButton, page->interactionButton}) {
        EXPECT_EQ(button->getTarget(), page);
        button->getTarget()->handle(button, FXSEL(SEL_COMMAND, button->getSelector()), nullptr);
    }
    EXPECT_EQ(KelTest::Titles(prompter),
              (std::vector<std::string>{"Load schedule", "Open File", "Growth rate model", "Load sequence parameters"}));
    EXPECT_TRUE(canceller.ran);
    app->removeTimeout(&canceller, KelTest::TimedAction::ID_RUN);
    // fixed wait: nothing is to happen: the wizard stays up and unfinished once its questions
    // are answered, and no event marks that nothing more will
    PumpFor(100);
    EXPECT_TRUE(step->shown());
    EXPECT_FALSE(wizard.finished);
    EXPECT_TRUE(page->IsValid());

    std::filesystem::create_directories(kScreens);
    step->layout();
    RepaintAll(step);
    app->flush(true);
    FXPNGImage image(app, nullptr, IMAGE_KEEP, step->getWidth(), step->getHeight());
    Capture(image, step);
    Keep(image, std::string(kScreens) + "/life_panel_wizard_step.png");
    step->hide();
}

}  // namespace

// "New schedule" and "View/Edit" open the schedule editor: Cancel keeps the page's schedule,
// Accept hands the edited one back (an empty schedule is written as the empty block).
TEST_F(LifePanelTest, ScheduleButtonsOpenTheEditor)
{
    KelTest::ScriptedPrompter prompter;
    LifePanel* page = MakePage();
    Show();
    page->SetGrowthParams(GrowthParams());
    ASSERT_FALSE(page->params.schedule);
    prompter.Answer(0);
    page->handle(page->newScheduleButton, FXSEL(SEL_COMMAND, LifePanel::ID_NEW_SCHEDULE), nullptr);
    EXPECT_FALSE(page->params.schedule) << "a cancelled editor leaves the page without a schedule";
    EXPECT_FALSE(page->viewScheduleButton->isEnabled());

    prompter.Answer(1);
    page->handle(page->newScheduleButton, FXSEL(SEL_COMMAND, LifePanel::ID_NEW_SCHEDULE), nullptr);
    ASSERT_TRUE(page->params.schedule);
    std::string text;
    for (const KTools::String& line : page->params.schedule->WriteLines()) text += std::string(line.CStr()) + "\n";
    EXPECT_EQ(text, "VERSION: 2\nSCHEDULE (\nREPEAT_COUNT: 1\nNUM_CHILDREN: 0\n)\n");
    EXPECT_TRUE(page->viewScheduleButton->isEnabled());

    // "View/Edit" shows the page's schedule; an edit accepted there reaches the page.
    prompter.fill = [](FXDialogBox& box) {
        auto* editor = dynamic_cast<LoadSchedulePanel*>(static_cast<KELDialogBox&>(box).Page());
        ASSERT_NE(editor, nullptr);
        editor->tree->SelectEvent(editor->tree->schedule->root.get());
        editor->pages->repeatCount.Set(4);
    };
    prompter.Answer(1);
    page->handle(page->viewScheduleButton, FXSEL(SEL_COMMAND, LifePanel::ID_VIEW_SCHEDULE), nullptr);
    EXPECT_EQ(page->params.schedule->root->repeatCount, 4);
    prompter.fill = nullptr;
}

namespace {

// A rate file written by the record writer: one entry with the given models.
std::string RateFileText(bool cycle, bool time)
{
    CrackGrowthRate rate;
    if (cycle) rate.cycleModel = MakeGrowthModel(0, 0, 1, 0, false, false);  // Paris with Walker
    if (time) rate.timeModel = MakeGrowthModel(1, 7, 0, 0, false, false);    // power law
    CrackGrowthRate::ModelList list;
    list.Append(std::make_unique<CrackGrowthRate>(rate));
    std::ostringstream out;
    CrackGrowthRate::Write(list, out, "");
    return out.str();
}

// A schedule file written by the record writer: one cyclic event on load step `step`.
std::string ScheduleFileText(int step)
{
    FatigueLoadSchedule schedule;
    auto cyclic = std::make_unique<SimpleCyclic>();
    cyclic->kmaxCases.AddStep(step, LoadStepList::FINAL, 1.0, 1.0, 0.0, 0);
    schedule.AddEvent(std::move(cyclic));
    std::ostringstream out;
    schedule.Write(out, "");
    return out.str();
}

}  // namespace

TEST_F(LifePanelTest, RateFileWithOnlyACycleModelDropsTheTimeModel)
{
    RegisterGrowthModels();
    KelTest::ScriptedPrompter prompter;
    LifePanel* page = MakePage();
    Show();
    page->SetGrowthParams(CompleteRecord(true, true, true));
    ASSERT_TRUE(page->params.rateModel->timeModel);
    EXPECT_TRUE(page->viewTimeModelButton->isEnabled());
    const std::string path = HomeFile("rate.txt", RateFileText(true, false));
    prompter.AnswerFile(path.c_str());
    page->handle(page->readModelButton, FXSEL(SEL_COMMAND, LifePanel::ID_READ_MODEL), nullptr);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].title, "Growth rate model");
    EXPECT_FALSE(page->params.rateModel->timeModel);
    EXPECT_FALSE(page->params.hasTimeModel.Get());
    EXPECT_EQ(std::string(page->params.timeModelFile.CStr()), "");
    EXPECT_FALSE(page->viewTimeModelButton->isEnabled());
    EXPECT_TRUE(page->viewCycleModelButton->isEnabled());
    // The hold event still needs a da/dt model: the summary says so after the file's name.
    EXPECT_EQ(std::string(page->modelText->getText().text()),
              "da/dN:PARIS-WALKER;cfile:rate.txt   NEED da/dt MODEL!!");

    // A file that does not parse: "File Format Error" with the path, nothing changed.
    const std::string bad = HomeFile("bad.txt", "NOTHING_HERE\n");
    prompter.AnswerFile(bad.c_str());
    prompter.Answer(KELMessageBox::ID_CLICKED_OK);
    page->handle(page->readModelButton, FXSEL(SEL_COMMAND, LifePanel::ID_READ_MODEL), nullptr);
    ASSERT_EQ(prompter.asked.size(), 3u);
    EXPECT_EQ(prompter.asked[2].title, "File Format Error");
    EXPECT_EQ(prompter.asked[2].text, "Format error in file (" + bad + ")");
    EXPECT_TRUE(page->params.rateModel->cycleModel);
    EXPECT_EQ(std::string(page->params.cycleModelFile.CStr()), "rate.txt");
}

TEST_F(LifePanelTest, BothModelsSavedToOneFileShowItsNameOnce)
{
    RegisterGrowthModels();
    KelTest::ScriptedPrompter prompter;
    LifePanel* page = MakePage();
    Show();
    page->SetGrowthParams(CompleteRecord(true, true, false));
    const std::string path = (std::filesystem::path(home) / "all.txt").string();
    prompter.AnswerFile(path.c_str());
    page->handle(page->saveModelButton, FXSEL(SEL_COMMAND, LifePanel::ID_SAVE_MODEL), nullptr);
    EXPECT_EQ(std::string(page->modelText->getText().text()), "da/dN:PARIS-WALKER;  da/dt:POWER_LAW;  file:all.txt");
    // The file holds what the record writer writes for the two models.
    EXPECT_EQ(KelTest::ReadFile(path), RateFileText(true, true));
    std::ifstream in(path);
    KTools::FileIterator it(in, 0);
    CrackGrowthRate::ModelList back = CrackGrowthRate::Read(it);
    ASSERT_EQ(back.Count(), 1);
    EXPECT_TRUE(back[0]->cycleModel);
    EXPECT_TRUE(back[0]->timeModel);
}

// "New model" through the wizard's steps, driven from timers inside their modal loops: a Paris
// model (C = 1e-10, n = 3, SI) is made, the page's "Save" writes it, and the record reader reads
// back a model whose rate is C dK^n; writing what was read gives the same text.
TEST_F(LifePanelTest, NewParisModelIsSavedAndReadsBackAsCTimesDKToTheN)
{
    RegisterGrowthModels();
    LifePanel* page = MakePage();
    Show();
    std::vector<std::string> pages;
    KelTest::TimedAction step;
    step.action = [&] {
        GrowthModelWizard* wizard = RunningModelWizard(app);
        if (wizard == nullptr || pages.size() > 6) return;
        const std::string name = pages.size() == 0 ? "select" : pages.size() == 1 ? "cycles"
                                                        : pages.size() == 2 ? "ctemp" : "cpanel";
        pages.push_back(name);
        if (name == "select") wizard->data.createCyclic.Set(true);
        if (name == "cycles") {
            wizard->data.cyclicKind.Set(0);
            wizard->data.rateModelId.Set(0);
            wizard->data.ratioModelId.Set(0);
        }
        if (name == "cpanel") {
            // The numbers the user keys in (C, n, no threshold, a toughness far above the range),
            // given to the page as the model it shows.
            ASSERT_TRUE(wizard->data.cyclicModel);
            GrowthRow row;
            row.Append(1e-10);
            row.Append(3.0);
            row.Append(0.0);
            row.Append(1000.0);
            wizard->data.cyclicModel->SetParams(0, 0, row);
            wizard->data.cyclicModel->SetUnits(0x1232);
            wizard->cPanelPage->Activate();
        }
        step.ran = false;
        if (name != "cpanel") app->addTimeout(&step, KelTest::TimedAction::ID_RUN, 40);
        wizard->Next();
    };
    app->addTimeout(&step, KelTest::TimedAction::ID_RUN, 40);
    page->handle(page->newModelButton, FXSEL(SEL_COMMAND, LifePanel::ID_NEW_MODEL), nullptr);
    app->removeTimeout(&step, KelTest::TimedAction::ID_RUN);
    EXPECT_EQ(pages, (std::vector<std::string>{"select", "cycles", "ctemp", "cpanel"}));
    ASSERT_TRUE(page->params.rateModel);
    ASSERT_TRUE(page->params.rateModel->cycleModel);
    EXPECT_FALSE(page->params.rateModel->timeModel);

    KelTest::ScriptedPrompter prompter;
    const std::string path = (std::filesystem::path(home) / "paris.txt").string();
    prompter.AnswerFile(path.c_str());
    page->handle(page->saveModelButton, FXSEL(SEL_COMMAND, LifePanel::ID_SAVE_MODEL), nullptr);
    std::ifstream in(path);
    KTools::FileIterator it(in, 0);
    CrackGrowthRate::ModelList back = CrackGrowthRate::Read(it);
    ASSERT_EQ(back.Count(), 1);
    ASSERT_TRUE(back[0]->cycleModel);
    for (int i = 0; i < 20; ++i) {
        const double dK = 5.0 + 45.0 * i / 19.0;
        const double expected = 1e-10 * dK * dK * dK;
        EXPECT_NEAR(back[0]->cycleModel->Rate(dK, 0.0, 0x1232, nullptr).rate, expected, 1e-12 * expected) << dK;
    }
    CrackGrowthRate::ModelList again;
    again.Append(std::make_unique<CrackGrowthRate>(*back[0]));
    std::ostringstream text;
    CrackGrowthRate::Write(again, text, "");
    EXPECT_EQ(text.str(), KelTest::ReadFile(path));
}

TEST_F(LifePanelTest, ScheduleOnAMissingLoadStepAsksFirst)
{
    KelTest::ScriptedPrompter prompter;
    LoadStepMap twoSteps;
    twoSteps.EnsureLoadSteps(2);
    LifePanel* page = MakePage(true, nullptr, &twoSteps);
    Show();
    page->SetGrowthParams(CompleteRecord(true, false, false));
    const FatigueLoadSchedule* old = page->params.schedule.get();
    ASSERT_NE(old, nullptr);
    const std::string path = HomeFile("sched.txt", ScheduleFileText(3));
    const std::string text =
        "Load steps/sub-steps referenced in this schedule do not\nmatch those defined for the current model.  All "
        "load step\nreferences will be cleared and will need to be reset.";

    prompter.AnswerFile(path.c_str());
    prompter.Answer(KELMessageBox::ID_CLICKED_CANCEL);
    page->handle(page->readScheduleButton, FXSEL(SEL_COMMAND, LifePanel::ID_READ_SCHEDULE), nullptr);
    ASSERT_EQ(prompter.asked.size(), 2u);
    EXPECT_EQ(prompter.asked[1].title, "Load Step Mismatch");
    EXPECT_EQ(prompter.asked[1].kind, MessageKind::Warning);
    EXPECT_EQ(prompter.asked[1].text, text);
    EXPECT_EQ(page->params.schedule.get(), old) << "Cancel keeps the old schedule";
    EXPECT_TRUE(page->IsValid());

    prompter.AnswerFile(path.c_str());
    prompter.Answer(KELMessageBox::ID_CLICKED_OK);
    page->handle(page->readScheduleButton, FXSEL(SEL_COMMAND, LifePanel::ID_READ_SCHEDULE), nullptr);
    ASSERT_TRUE(page->params.schedule);
    EXPECT_EQ(page->params.schedule->UsedLoadSteps().Count(), 0) << "every load-step reference cleared";
    EXPECT_FALSE(page->params.scheduleComplete.Get());
    EXPECT_FALSE(page->IsValid());
    EXPECT_EQ(page->viewScheduleButton->getIcon(), page->warningIcon);

    // A schedule on load step 2 fits the map and goes in without a question.
    const std::string fits = HomeFile("fits.txt", ScheduleFileText(2));
    prompter.AnswerFile(fits.c_str());
    page->handle(page->readScheduleButton, FXSEL(SEL_COMMAND, LifePanel::ID_READ_SCHEDULE), nullptr);
    EXPECT_EQ(prompter.asked.size(), 5u);
    EXPECT_TRUE(page->IsValid());
}

TEST_F(LifePanelTest, WritesThatFailAreReported)
{
    RegisterGrowthModels();
    KelTest::ScriptedPrompter prompter;
    LifePanel* page = MakePage();
    Show();
    page->SetGrowthParams(CompleteRecord(true, false, false));
    // Nothing can be made in /proc, not even by the superuser: a read-only directory.
    const std::string path = "/proc/kel_life_panel_schedule.txt";
    prompter.AnswerFile(path.c_str());
    prompter.Answer(KELMessageBox::ID_CLICKED_OK);
    page->handle(page->saveScheduleButton, FXSEL(SEL_COMMAND, LifePanel::ID_SAVE_SCHEDULE), nullptr);
    ASSERT_EQ(prompter.asked.size(), 2u);
    EXPECT_EQ(prompter.asked[1].title, "File Save Error");
    EXPECT_EQ(prompter.asked[1].text, "Error writing file (" + path + ")");

    const std::string modelPath = "/proc/kel_life_panel_model.txt";
    prompter.AnswerFile(modelPath.c_str());
    prompter.Answer(KELMessageBox::ID_CLICKED_OK);
    page->handle(page->saveModelButton, FXSEL(SEL_COMMAND, LifePanel::ID_SAVE_MODEL), nullptr);
    ASSERT_EQ(prompter.asked.size(), 4u);
    EXPECT_EQ(prompter.asked[3].text, "Error writing file (" + modelPath + ")");
    EXPECT_EQ(std::string(page->params.cycleModelFile.CStr()), "") << "a failed save names no file";
}

TEST_F(LifePanelTest, LoadSequenceDialogStoresOnlyOnAccept)
{
    KelTest::ScriptedPrompter prompter;
    LifePanel* page = MakePage();
    Show();
    page->SetGrowthParams(CompleteRecord(true, false, false));
    prompter.fill = [](FXDialogBox& dialog) {
        auto* opts = dynamic_cast<LoadSequenceOpts*>(dynamic_cast<KELDialogBox&>(dialog).Page());
        ASSERT_NE(opts, nullptr);
        EXPECT_EQ(opts->modelChoice.Get(), 0);
        EXPECT_EQ(opts->shutoffRatio.Get(), 2.0);
        EXPECT_EQ(opts->phi0.Get(), 1.0);
        opts->constantYield.Set(350.0);
    };
    prompter.Answer(0);
    page->handle(page->interactionButton, FXSEL(SEL_COMMAND, LifePanel::ID_SET_INTERACTION), nullptr);
    EXPECT_FALSE(page->params.loadInteractionSet.Get());
    EXPECT_EQ(page->params.yieldStress.points.Count(), 0);

    prompter.Answer(1);
    page->handle(page->interactionButton, FXSEL(SEL_COMMAND, LifePanel::ID_SET_INTERACTION), nullptr);
    EXPECT_TRUE(page->params.loadInteractionSet.Get());
    EXPECT_EQ(page->params.sequenceAlgorithm, 1);
    ASSERT_EQ(page->params.yieldStress.points.Count(), 1);
    EXPECT_EQ(page->params.yieldStress.points[0], (KTools::UPair<double>{1.0, 350.0}));
    ASSERT_EQ(prompter.asked.size(), 2u);
    EXPECT_EQ(prompter.asked[0].title, "Load sequence parameters");
}

namespace {

// Cancels whatever modal dialog runs when its timer fires, noting its title.
class ModalCanceller : public FXObject {
public:
    explicit ModalCanceller(FXApp* app_) : app(app_) { app->addTimeout(this, 1, 300); }
    ~ModalCanceller() override { app->removeTimeout(this, 1); }
    long handle(FXObject* sender, FXSelector sel, void* ptr) override
    {
        if (FXSELTYPE(sel) != SEL_TIMEOUT) return FXObject::handle(sender, sel, ptr);
        if (auto* modal = dynamic_cast<FXTopWindow*>(app->getModalWindow())) {
            titles.push_back(modal->getTitle().text());
            modal->handle(nullptr, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
        } else {
            app->addTimeout(this, 1, 100);
        }
        return 1;
    }
    FXApp* app;
    std::vector<std::string> titles;
};

}  // namespace

TEST_F(LifePanelTest, CancelledScheduleWizardKeepsTheSchedule)
{
    LoadStepMap map;
    map.EnsureLoadSteps(1);
    LifePanel* page = MakePage(true, nullptr, &map);
    Show();
    page->SetGrowthParams(CompleteRecord(true, false, false));
    const FatigueLoadSchedule* old = page->params.schedule.get();
    ModalCanceller canceller(app);
    page->handle(page->scheduleWizardButton, FXSEL(SEL_COMMAND, LifePanel::ID_SCHEDULE_WIZARD), nullptr);
    EXPECT_EQ(canceller.titles.size(), 1u) << "the wizard's first step ran";
    EXPECT_EQ(page->params.schedule.get(), old);
    EXPECT_TRUE(page->IsValid());
}

TEST_F(LifePanelTest, ViewEditOpensTheGrowthModelPage)
{
    RegisterGrowthModels();
    KelTest::ScriptedPrompter prompter;
    LifePanel* page = MakePage();
    Show();
    page->SetGrowthParams(CompleteRecord(true, true, true));
    ASSERT_TRUE(page->params.rateModel->cycleModel);
    // The page shows the Paris-Walker model's one row; the user fills it and accepts (Verify).
    prompter.fill = [](FXDialogBox& box) {
        EXPECT_EQ(std::string(box.getTitle().text()), "Growth rate model");
        auto* editor = dynamic_cast<GrowthModGuiPanel*>(static_cast<KELDialogBox&>(box).Page());
        ASSERT_NE(editor, nullptr);
        ASSERT_EQ(editor->currentSubPanel, 0);
        PropertiesTableData* row = editor->oneTablePanel->data;
        ASSERT_NE(row, nullptr);
        ASSERT_EQ(row->numCols, 6);  // C, n, DKth, Kc, then m_pos, m_neg
        const char* values[6] = {"1.2345678e-10", "3", "2", "60", "0.5", "0.2"};
        for (int j = 0; j < 6; ++j) row->cells[0][j] = values[j];
        EXPECT_TRUE(editor->Verify());
    };
    prompter.Answer(1);
    page->handle(page->viewCycleModelButton, FXSEL(SEL_COMMAND, LifePanel::ID_VIEW_CYCLE_MODEL), nullptr);
    const auto* model = dynamic_cast<const GrowthModelData*>(page->params.rateModel->cycleModel.get());
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(model->tempParams.Count(), 1);
    EXPECT_EQ(model->tempParams[0].ratios[0].params[0], 1.2345678e-10);
    EXPECT_EQ(model->tempParams[0].ratioParams[1], 0.2);

    // Cancel leaves the model as it was.
    prompter.fill = [](FXDialogBox& box) {
        auto* editor = dynamic_cast<GrowthModGuiPanel*>(static_cast<KELDialogBox&>(box).Page());
        ASSERT_NE(editor, nullptr);
        editor->oneTablePanel->data->cells[0][0] = "9";
    };
    prompter.Answer(0);
    page->handle(page->viewCycleModelButton, FXSEL(SEL_COMMAND, LifePanel::ID_VIEW_CYCLE_MODEL), nullptr);
    model = dynamic_cast<const GrowthModelData*>(page->params.rateModel->cycleModel.get());
    EXPECT_EQ(model->tempParams[0].ratios[0].params[0], 1.2345678e-10);
    prompter.fill = nullptr;
}
